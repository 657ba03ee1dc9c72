#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tool_error.hpp"
#include "console/console.hpp"

namespace stagegen {
namespace {

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A console as the tests see it: the pieces written to it.
struct RecordingConsole {
  std::vector<std::string> pieces;
  ConsolePieces pieceWriter{[this](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  }};
};

// A large text reaches a console in a few large pieces of whole characters,
// however it is written, and all of it once flushed.
TEST(ConsolePieces, PassesLargePiecesOfWholeCharacters) {
  std::string text;
  while (text.size() < 5 * ConsolePieces::pieceSize) {
    text += "  \"name\": \"森の主🌲\",\n";
  }
  RecordingConsole console;
  for (std::size_t start = 0; start < text.size(); start += 7) {
    console.pieceWriter.write(std::string_view(text).substr(start, 7));
  }
  EXPECT_LE(console.pieces.size(), 5u);
  console.pieceWriter.flush();
  std::string received;
  for (const std::string& piece : console.pieces) {
    ASSERT_FALSE(piece.empty());
    EXPECT_FALSE(isContinuationByte(piece.front()));
    received += piece;
    if (received.size() < text.size()) {
      EXPECT_FALSE(isContinuationByte(text[received.size()])) << "a character cut at " << received.size();
    }
  }
  EXPECT_EQ(received, text);
  EXPECT_LE(console.pieces.size(), 6u);
  console.pieceWriter.flush();
  EXPECT_LE(console.pieces.size(), 6u);
}

TEST(ConsolePieces, AFailedWriteIsAFailureToWrite) {
  ConsolePieces pieces([](std::string_view) { return false; });
  pieces.write("森");
  try {
    pieces.flush();
    FAIL() << "no failure";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.status(), ExitStatus::cannotWrite);
  }
}

// Wide text goes to a console in parts of whole characters: a surrogate pair
// (🌲 is U+D83C U+DF32) that would straddle the end of a part starts the next.
TEST(WidePartEnd, KeepsSurrogatePairsWhole) {
  const std::wstring pair{wchar_t{0xD83C}, wchar_t{0xDF32}};
  const std::wstring straddling = std::wstring(widePartSize - 1, L'a') + pair + L"b";
  EXPECT_EQ(widePartEnd(straddling, 0), widePartSize - 1);
  EXPECT_EQ(widePartEnd(straddling, widePartSize - 1), straddling.size());
  const std::wstring ending = std::wstring(widePartSize - 2, L'a') + pair + L"b";
  EXPECT_EQ(widePartEnd(ending, 0), widePartSize);
  EXPECT_EQ(widePartEnd(L"short", 2), 5u);
}

}  // namespace
}  // namespace stagegen

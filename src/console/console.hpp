#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace stagegen {

enum class ConsoleStream { standardOutput, standardError };

// Writes UTF-8 text to the console. On Windows a console receives it as wide
// text and a redirected stream as code page 932 bytes, which a Japanese
// Windows reads correctly. Returns whether all of it was written.
bool writeConsole(ConsoleStream stream, std::string_view utf8Text);

// The bytes that writeConsole puts on a redirected stream for `utf8Text`:
// code page 932 on Windows, the UTF-8 text itself elsewhere.
std::string redirectedConsoleBytes(std::string_view utf8Text);

// Whether the stream goes to a console that receives text as wide text:
// on Windows, when it is not redirected; never elsewhere.
bool isWideConsole(ConsoleStream stream);

// Where a part of wide text for a console that starts at `start` ends: at
// most widePartSize units on (every console takes that many at once), never
// between the two units of a surrogate pair.
inline constexpr std::size_t widePartSize = 8192;
std::size_t widePartEnd(std::wstring_view wide, std::size_t start);

// Text for a console gathered into pieces of at least pieceSize bytes, each
// cut behind a whole UTF-8 character, for `writePiece`, which writes one
// piece and says whether it could: a console takes a large piece about as
// fast as a file does, and a character byte by byte not at all.
class ConsolePieces {
 public:
  static constexpr std::size_t pieceSize = std::size_t{1} << 16;

  explicit ConsolePieces(std::function<bool(std::string_view utf8Piece)> writePiece)
      : writePiece_(std::move(writePiece)) {}

  // A piece that cannot be written is a ToolError with
  // ExitStatus::cannotWrite, as is every failure to write standard output.
  void write(std::string_view utf8Text);
  // Passes on what is gathered.
  void flush();

 private:
  void pass(std::size_t size);

  std::function<bool(std::string_view)> writePiece_;
  std::string gathered_;
};

// Large text, a document say, for standard output's console (isWideConsole):
// gathered in ConsolePieces and written as wide text. writeConsole passes on
// what is gathered before its own text, so that the console shows both in
// the order they were written.
void writeConsolePieces(std::string_view utf8Text);
void flushConsolePieces();

}  // namespace stagegen

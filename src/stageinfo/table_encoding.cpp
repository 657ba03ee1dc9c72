/*
 * Decides from a table's first bytes, or else from all of them, whether its texts are UTF-8 or
 * Shift_JIS. The UTF-16 marks are tested first and end in an error. The UTF-8 mark comes next and
 * settles the question without a look at the bytes behind it, so only unmarked contents are
 * scanned. The returned contents are a span over the caller's bytes, which must outlive it.
 */
#include "stageinfo/table_encoding.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "codec/input_error.hpp"
#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

constexpr std::array<Byte, 3> utf8ByteOrderMark = {0xEF, 0xBB, 0xBF};
constexpr std::array<Byte, 2> utf16LittleEndianMark = {0xFF, 0xFE};
constexpr std::array<Byte, 2> utf16BigEndianMark = {0xFE, 0xFF};

template <std::size_t size>
bool startsWith(ByteSpan contents, const std::array<Byte, size>& mark) {
  return contents.size() >= size && std::equal(mark.begin(), mark.end(), contents.begin());
}

// Whether the bytes are valid UTF-8 with at least one character of three or
// more bytes.
bool looksLikeUtf8(ByteSpan contents) {
  const std::string_view text(reinterpret_cast<const char*>(contents.data()), contents.size());
  bool longSequence = false;
  for (std::size_t position = 0; position < text.size();) {
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      ++position;
      continue;
    }
    const std::size_t start = position;
    if (!nextUtf8Character(text, position)) {
      return false;
    }
    // nextUtf8Character has moved position behind the character, so the difference is its length.
    // Two bytes prove little: C2 B1 is valid UTF-8, but also two half-width katakana in Shift_JIS.
    longSequence = longSequence || position - start >= 3;
  }
  return longSequence;
}

}  // namespace

TableText tableTextOf(ByteSpan contents, const std::string& fileName) {
  if (startsWith(contents, utf16LittleEndianMark) || startsWith(contents, utf16BigEndianMark)) {
    throw InputError::inFile(fileName,
                             "UTF-16 で保存されたファイルは読めません（Excel の「Unicode テキスト」の形式です）。"
                             "「CSV UTF-8 (コンマ区切り)」か「CSV (コンマ区切り)」の形式で保存し直してください。");
  }
  if (startsWith(contents, utf8ByteOrderMark)) {
    return {TableEncoding::utf8, contents.subspan(utf8ByteOrderMark.size())};
  }
  return {looksLikeUtf8(contents) ? TableEncoding::utf8 : TableEncoding::shiftJis, contents};
}

}  // namespace stagegen

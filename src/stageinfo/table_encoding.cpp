/*
 * Settles how a table's raw bytes are to be read by trying the plainest evidence first. A UTF-16
 * mark is refused, a UTF-8 mark is cut off and believed, and only unmarked contents are scanned.
 * The result views the caller's bytes, so these must outlive it.
 */
#include "stageinfo/table_encoding.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

constexpr std::array<Byte, 3> utf8ByteOrderMark = {0xEF, 0xBB, 0xBF};
constexpr std::array<Byte, 2> utf16LittleEndianMark = {0xFF, 0xFE};
constexpr std::array<Byte, 2> utf16BigEndianMark = {0xFE, 0xFF};

template <std::size_t size>
bool startsWith(ByteSpan contents, const std::array<Byte, size>& mark) {
  // The size is compared first because std::equal would otherwise read past contents shorter than
  // the mark.
  return contents.size() >= size && std::equal(mark.begin(), mark.end(), contents.begin());
}

// Whether the text holds a byte beyond ASCII and is valid UTF-8 throughout.
bool isUtf8BeyondAscii(std::string_view text) {
  bool beyondAscii = false;
  // The head has no step: ASCII moves one byte, and nextUtf8Character has to move position past
  // the character it accepts.
  for (std::size_t position = 0; position < text.size();) {
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      ++position;
      continue;
    }
    if (!nextUtf8Character(text, position)) {
      return false;
    }
    beyondAscii = true;
  }
  return beyondAscii;
}

}  // namespace

TableText tableTextOf(ByteSpan contents, const std::string& fileName, const NoticeSink& notices) {
  if (startsWith(contents, utf16LittleEndianMark) || startsWith(contents, utf16BigEndianMark)) {
    throw InputError::inFile(fileName,
                             "UTF-16 で保存されたファイルは読めません（Excel の「Unicode テキスト」の形式です）。"
                             "「CSV UTF-8 (コンマ区切り)」か「CSV (コンマ区切り)」の形式で保存し直してください。");
  }
  if (startsWith(contents, utf8ByteOrderMark)) {
    return {TableEncoding::utf8, contents.subspan(utf8ByteOrderMark.size())};
  }
  const std::string_view text(reinterpret_cast<const char*>(contents.data()), contents.size());
  // Empty contents come out here too, since the scan never finds a byte beyond ASCII.
  if (!isUtf8BeyondAscii(text)) {
    return {TableEncoding::shiftJis, contents};
  }
  // The bytes 0xC3 0xB1, for instance, are one UTF-8 character but also two half-width katakana.
  // UTF-8 is returned either way; only the notice depends on this test.
  if (isCodePage932Text(text)) {
    report(notices, fileName +
                        ": BOM のない UTF-8 として読みました（Shift_JIS としても読めるバイトです）。確実にするには、"
                        "BOM 付きの UTF-8 か Shift_JIS で保存し直してください（Shift_JIS の表なら、1 行目の見出しに"
                        "かなを入れても確実になります）。\n");
  }
  return {TableEncoding::utf8, contents};
}

}  // namespace stagegen

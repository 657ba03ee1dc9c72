/*
 * Writes texts as JSON values. appendJsonString does the escaping and jsonString wraps it;
 * jsonOfText decodes code page 932 first and, when that gives nothing, writes the raw bytes as hex
 * in an object instead.
 */
#include "json/json_texts.hpp"

#include <optional>

#include "base/bytes.hpp"
#include "codepage/code_page_932.hpp"
#include "json/hex_text.hpp"

namespace stagegen {

void appendJsonString(std::string& out, std::string_view utf8Text) {
  static constexpr char digits[] = "0123456789abcdef";
  out += '"';
  std::size_t plainFrom = 0;
  for (std::size_t index = 0; index < utf8Text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(utf8Text[index]);
    // The byte must be unsigned here: as a negative char, the bytes of a multi-byte character
    // would count as controls.
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      continue;
    }
    // Plain bytes are copied a run at a time. For a"b, the quote at index 1 flushes "a" and sets
    // plainFrom to 2; the append behind the loop adds "b".
    out.append(utf8Text, plainFrom, index - plainFrom);
    plainFrom = index + 1;
    out += '\\';
    switch (byte) {
      case '"':
      case '\\':
        out += static_cast<char>(byte);
        break;
      case '\b':
        out += 'b';
        break;
      case '\f':
        out += 'f';
        break;
      case '\n':
        out += 'n';
        break;
      case '\r':
        out += 'r';
        break;
      case '\t':
        out += 't';
        break;
      default:
        out += "u00";
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
  }
  out.append(utf8Text, plainFrom);
  out += '"';
}

std::string jsonString(std::string_view utf8Text) {
  std::string json;
  json.reserve(utf8Text.size() + 2);
  appendJsonString(json, utf8Text);
  return json;
}

std::string jsonOfText(std::string_view shiftJisBytes) {
  if (const std::optional<std::string> text = decodeCodePage932(shiftJisBytes)) {
    return jsonString(*text);
  }
  const ByteSpan bytes(reinterpret_cast<const Byte*>(shiftJisBytes.data()), shiftJisBytes.size());
  return "{\"sjis\": \"" + hexDigits(bytes) + "\"}";
}

}  // namespace stagegen

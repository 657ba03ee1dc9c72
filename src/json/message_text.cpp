#include "json/message_text.hpp"

namespace stagegen {

std::string quotedInMessage(std::string_view utf8Text, std::size_t longest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string shown;
  const auto escape = [&shown](unsigned char code) {
    shown += "\\u00";
    shown += digits[code >> 4];
    shown += digits[code & 0x0F];
  };
  std::size_t characters = 0;
  for (std::size_t index = 0; index < utf8Text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(utf8Text[index]);
    const bool continues = (byte & 0xC0) == 0x80;
    if (!continues && characters++ == longest) {
      shown += "…";
      break;
    }
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (const std::string_view next = utf8Text.substr(index + 1, 1);
               byte == 0xC2 && !next.empty() && static_cast<unsigned char>(next[0]) >= 0x80 &&
               static_cast<unsigned char>(next[0]) <= 0x9F) {
      // U+0080 to U+009F, the controls that some terminals also obey
      escape(static_cast<unsigned char>(next[0]));
      ++index;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace stagegen

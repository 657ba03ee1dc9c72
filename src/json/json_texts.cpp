#include "json/json_texts.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "base/bytes.hpp"
#include "codepage/code_page_932.hpp"
#include "json/hex_text.hpp"

namespace stagegen {

std::string jsonString(std::string_view utf8Text) {
  return nlohmann::json(utf8Text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string jsonOfText(std::string_view shiftJisBytes) {
  if (const std::optional<std::string> text = decodeCodePage932(shiftJisBytes)) {
    return jsonString(*text);
  }
  const ByteSpan bytes(reinterpret_cast<const Byte*>(shiftJisBytes.data()), shiftJisBytes.size());
  return "{\"sjis\": \"" + hexDigits(bytes) + "\"}";
}

}  // namespace stagegen

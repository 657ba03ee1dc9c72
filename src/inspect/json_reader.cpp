#include "inspect/json_reader.hpp"

#include <algorithm>
#include <optional>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "codepage/look_alikes.hpp"
#include "inspect/hex_text.hpp"
#include "inspect/message_text.hpp"

namespace stagegen {

void TakeMode::fail(const std::string& problem) const {
  throw InputError::inFile(fileName_, path_.text() + ": " + problem, ErrorKind::tableEntry);
}

const JsonDocument& TakeMode::member(const char* name) {
  Level& level = levels_.back();
  const auto found = level.object->find(name);
  if (found == level.object->end()) {
    fail("キー \"" + std::string(name) + "\" がありません");
  }
  level.taken.emplace_back(name);
  return *found;
}

void TakeMode::refuseUnknownKeys() {
  const Level& level = levels_.back();
  if (level.taken.size() == level.object->size()) {
    return;
  }
  for (const auto& [key, value] : level.object->items()) {
    if (std::find(level.taken.begin(), level.taken.end(), key) == level.taken.end()) {
      const JsonPath::Step step(path_, quotedInMessage(key));
      fail("不明なキーです");
    }
  }
}

void TakeMode::requireArray(const JsonDocument& json) {
  if (!json.is_array()) {
    fail("配列でなければなりません");
  }
}

void TakeMode::requireSize(const ByteBuffer& bytes, std::size_t size) {
  if (bytes.size() != size) {
    fail(std::to_string(size) + " バイトでなければなりませんが、" + std::to_string(bytes.size()) + " バイトです");
  }
}

std::int64_t TakeMode::readInteger(const JsonDocument& json, std::int64_t smallest, std::int64_t largest) {
  const std::string range = std::to_string(smallest) + " から " + std::to_string(largest) + " までの整数";
  if (!json.is_number_integer()) {
    fail(range + "でなければなりません");
  }
  const bool fits = json.is_number_unsigned()
                        ? json.get<std::uint64_t>() <= static_cast<std::uint64_t>(largest)
                        : json.get<std::int64_t>() >= smallest && json.get<std::int64_t>() <= largest;
  if (!fits) {
    fail(range + "でなければなりませんが、" + json.dump() + " です");
  }
  return json.get<std::int64_t>();
}

std::int32_t TakeMode::readNegativeCount(const JsonDocument& json) {
  std::int32_t count = 0;
  withObject(json, [&] {
    keyed("count", count);
    if (count >= 0) {
      const JsonPath::Step step(path_, "count");
      fail("負の数でなければなりません (0 個以上の要素は配列で書きます)");
    }
    const JsonDocument& elements = member("elements");
    const JsonPath::Step step(path_, "elements");
    if (!elements.is_array() || !elements.empty()) {
      fail("空の配列でなければなりません");
    }
  });
  return count;
}

ByteBuffer TakeMode::readHexLine(const JsonDocument& json) {
  if (!json.is_string()) {
    fail("16 進数の文字列でなければなりません");
  }
  std::optional<ByteBuffer> bytes = bytesOfHex(json.get_ref<const std::string&>());
  if (!bytes) {
    fail("16 進数の数字が偶数個並んだ文字列でなければなりません");
  }
  return std::move(*bytes);
}

ByteBuffer TakeMode::readHex(const JsonDocument& json) {
  if (!json.is_array()) {
    return readHexLine(json);
  }
  ByteBuffer bytes;
  for (std::size_t index = 0; index < json.size(); ++index) {
    const JsonPath::Step step(path_, index);
    const ByteBuffer line = readHexLine(json[index]);
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

std::string TakeMode::readTextBytes(const JsonDocument& json) {
  if (json.is_string()) {
    std::string bytes;
    if (const std::optional<CodePage932Failure> failure =
            appendCodePage932(json.get_ref<const std::string&>(), bytes)) {
      fail("コードページ 932 (Shift_JIS) で表せない文字があります" +
           (failure->character ? ": " + describeUnencodableCharacter(*failure->character) : std::string()));
    }
    return bytes;
  }
  if (!json.is_object()) {
    fail("文字列か {\"sjis\": \"<16 進数>\"} でなければなりません");
  }
  std::string bytes;
  withObject(json, [&] {
    const JsonDocument& digits = member("sjis");
    const JsonPath::Step step(path_, "sjis");
    const ByteBuffer buffer = readHexLine(digits);
    bytes.assign(buffer.begin(), buffer.end());
  });
  return bytes;
}

void TakeMode::leafFrom(const JsonDocument& json, std::string& text) {
  text = readTextBytes(json);
  if (text.find('\0') != std::string::npos) {
    fail("このテキストにはゼロのバイトを入れられません");
  }
}

void TakeMode::leafFrom(const JsonDocument& json, CountedBlock& block) {
  block = CountedBlock{};
  if (json.is_object() && json.contains("count")) {
    withObject(json, [&] {
      keyed("count", block.count);
      if (block.count > 1) {
        const JsonPath::Step step(path_, "count");
        fail("1 以下でなければなりません (バイトのあるテキストは文字列で書きます)");
      }
    });
    return;
  }
  block.bytes = readTextBytes(json);
  if (block.bytes.size() < 2) {
    fail("2 バイト以上でなければなりません (バイトのないテキストは {\"count\": 0} などと書きます)");
  }
  if (block.bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    fail("テキストが長すぎます");
  }
  block.count = static_cast<std::int32_t>(block.bytes.size());
}

void TakeMode::leafFrom(const JsonDocument& json, CommandPayload& payload) {
  withObject(json, [&] {
    std::int32_t layout = 0;
    keyed("layout", layout);
    if (layout != payload.layoutNumber()) {
      const JsonPath::Step step(path_, "layout");
      fail("この番号のレイアウトは " + std::to_string(payload.layoutNumber()) + " です");
    }
    {
      const JsonDocument& image = member("image");
      const JsonPath::Step step(path_, "image");
      const ByteBuffer bytes = readHex(image);
      requireSize(bytes, payload.imageSize());
      // Bytes that are not stored would be lost on writing.
      const auto requireZero = [&](const ImageRange& range) {
        for (std::size_t offset = range.offset; offset < range.end(); ++offset) {
          if (bytes[offset] != 0) {
            fail(bytePlace(offset) + "のバイトは格納されないので 00 でなければなりません");
          }
        }
      };
      for (const ImageRange& gap : payload.layout().gapRanges()) {
        requireZero(gap);
      }
      if (payload.layout().textKind != PayloadTextKind::none) {
        requireZero(payload.layout().textRange);
      }
      std::copy(bytes.begin(), bytes.end(), payload.mutableImage().begin());
    }
    if (payload.layout().textKind == PayloadTextKind::text) {
      std::string text;
      keyed("text", text);
      payload.setText(text);
    } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      CountedBlock text;
      keyed("text", text);
      payload.setLayout17Text(text);
    }
  });
}

}  // namespace stagegen

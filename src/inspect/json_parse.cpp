#include "inspect/json_parse.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codec/input_error.hpp"
#include "codepage/code_page_932_table.hpp"
#include "inspect/hex_text.hpp"
#include "inspect/message_text.hpp"

namespace stagegen {
namespace {

// A place in the text, as an editor shows it: line and column from 1, the
// column counted in characters.
struct TextPlace {
  int line = 1;
  int column = 1;

  std::string text() const { return std::to_string(line) + ":" + std::to_string(column); }
};

bool isWhitespace(int byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }
bool isNumberByte(int byte) {
  return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' || byte == 'e' || byte == 'E';
}

// The bytes of the text, one at a time as the JSON library reads them, with
// what a refusal needs to know of where reading stands: the place of the
// last byte read, of the string and of the number being read, the bytes
// before it outside strings. The library reads every byte once.
class TrackedText {
 public:
  explicit TrackedText(std::istream& stream) : stream_(&stream) { fill(); }
  explicit TrackedText(std::string_view text) : chunk_(text) {}

  bool atEnd() const { return position_ == chunk_.size(); }
  char current() const { return chunk_[position_]; }
  void advance() {
    note(static_cast<unsigned char>(chunk_[position_]));
    if (++position_ == chunk_.size() && stream_ != nullptr) {
      fill();
    }
  }
  // The byte after the last one read, or -1 at the end.
  int next() const { return atEnd() ? -1 : static_cast<unsigned char>(current()); }

  const TextPlace& lastPlace() const { return last_; }
  const TextPlace& stringStart() const { return stringStart_; }
  const TextPlace& numberStart() const { return numberStart_; }
  int lastByte() const { return lastByte_; }
  bool inString() const { return inString_; }
  // The last byte outside strings, not blank, before the last byte read.
  int significantBefore() const { return significantBefore_; }
  const std::array<int, 2>& firstBytes() const { return first_; }

 private:
  void fill() {
    buffer_.resize(1 << 16);
    stream_->read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.resize(static_cast<std::size_t>(stream_->gcount()));
    chunk_ = buffer_;
    position_ = 0;
  }

  void note(int byte) {
    if (read_ < first_.size()) {
      first_[read_] = byte;
    }
    ++read_;
    const bool continues = (byte & 0xC0) == 0x80 && lastByte_ >= 0x80;
    if (!continues) {
      last_ = next_;
      ++next_.column;
      if (byte == '\n') {
        ++next_.line;
        next_.column = 1;
      }
    }
    if (inString_) {
      if (escaped_) {
        escaped_ = false;
      } else if (byte == '\\') {
        escaped_ = true;
      } else if (byte == '"') {
        inString_ = false;
      }
    } else {
      if (byte == '"') {
        inString_ = true;
        stringStart_ = last_;
      } else if (isNumberByte(byte) && !isNumberByte(lastByte_)) {
        numberStart_ = last_;
      }
      if (!isWhitespace(byte)) {
        significantBefore_ = significant_;
        significant_ = byte;
      }
    }
    lastByte_ = byte;
  }

  std::istream* stream_ = nullptr;
  std::string buffer_;
  std::string_view chunk_;
  std::size_t position_ = 0;
  std::size_t read_ = 0;
  std::array<int, 2> first_{-1, -1};
  TextPlace last_;
  TextPlace next_;
  TextPlace stringStart_;
  TextPlace numberStart_;
  int lastByte_ = -1;
  int significant_ = -1;
  int significantBefore_ = -1;
  bool inString_ = false;
  bool escaped_ = false;
};

// An input iterator over a TrackedText, as the JSON library takes a text.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  TrackedIterator() = default;
  explicit TrackedIterator(TrackedText& text) : text_(&text) {}

  char operator*() const { return text_->current(); }
  TrackedIterator& operator++() {
    text_->advance();
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    text_->advance();
    return before;
  }
  friend bool operator==(const TrackedIterator& first, const TrackedIterator& second) {
    return first.atEnd() == second.atEnd();
  }

 private:
  bool atEnd() const { return text_ == nullptr || text_->atEnd(); }

  TrackedText* text_ = nullptr;
};

bool isHexLine(const JsonDocument& value) {
  return value.is_string() && isHexDigits(value.get_ref<const std::string&>());
}

// Whether the bytes at the place look like Shift_JIS: a lead byte and a trail
// byte, or a half-width katakana.
bool looksLikeShiftJis(int byte, int next) {
  if (byte >= 0xA1 && byte <= 0xDF) {
    return true;
  }
  return cp932::isLeadByte(static_cast<std::uint8_t>(byte)) && next >= cp932::firstTrailByte &&
         next <= cp932::lastTrailByte && next != 0x7F;
}

// Builds the document from the library's events, as its own parser would,
// and refuses what JsonReader could not take with the place in the text.
class DocumentBuilder {
 public:
  using Json = JsonDocument;

  DocumentBuilder(const TrackedText& text, const std::string& fileName) : text_(text), fileName_(fileName) {}

  JsonDocument take() { return std::move(root_); }

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(Json::number_integer_t value) { return add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& token) {
    // An integer that does not fit 64 bits is given as a float.
    if (token.find_first_of(".eE") == std::string::npos) {
      refuseNumber(token);
    }
    return add(value);
  }
  bool string(Json::string_t& value) { return add(std::move(value)); }
  bool binary(Json::binary_t& /*value*/) { return true; }  // not in a JSON text
  bool start_object(std::size_t /*elements*/) {
    open(JsonDocument::object());
    return true;
  }
  bool key(Json::string_t& name) {
    Level& level = levels_.back();
    const auto [earlier, added] = level.keys.emplace(name, text_.stringStart());
    if (!added) {
      level.key = name;
      fail(text_.stringStart(), pathText() + ": キー \"" + quotedInMessage(name) +
                                    "\" がこのオブジェクトに 2 度あります (1 度目は " + earlier->second.text() + ")");
    }
    level.key = std::move(name);
    return true;
  }
  bool end_object() {
    levels_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*elements*/) {
    open(JsonDocument::array());
    return true;
  }
  bool end_array() {
    JsonDocument& array = *levels_.back().value;
    levels_.pop_back();
    // Lines that are not hex stay an array, so that a refusal names the line.
    if (array.size() > 1 && std::all_of(array.begin(), array.end(), isHexLine)) {
      std::string digits;
      for (const JsonDocument& line : array) {
        digits += line.get_ref<const std::string&>();
      }
      array = std::move(digits);
    }
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& token, const Exception& error) {
    constexpr int numberOverflow = 406;
    if (error.id == numberOverflow) {
      refuseNumber(token);
    }
    fail(text_.lastPlace(), syntaxProblem());
  }

 private:
  struct Level {
    JsonDocument* value;
    std::string key;
    std::unordered_map<std::string, TextPlace> keys;
  };

  // Where the next value goes: the root, behind the elements of an array,
  // under the key just read.
  JsonDocument& place() {
    if (levels_.empty()) {
      return root_;
    }
    Level& level = levels_.back();
    if (level.value->is_array()) {
      level.value->push_back(nullptr);
      return level.value->back();
    }
    return (*level.value)[level.key];
  }
  template <class Value>
  bool add(Value&& value) {
    place() = std::forward<Value>(value);
    return true;
  }
  void open(JsonDocument&& container) {
    JsonDocument& value = place();
    value = std::move(container);
    levels_.push_back(Level{&value, {}, {}});
  }

  // The path of the value being read: in an array, behind its elements;
  // the arrays around it hold it as their last element.
  std::string pathText() const {
    std::string path;
    for (const Level& level : levels_) {
      const bool around = &level != &levels_.back();
      path += '/';
      path +=
          level.value->is_array() ? std::to_string(level.value->size() - (around ? 1 : 0)) : quotedInMessage(level.key);
    }
    return path.empty() ? "/" : path;
  }

  std::string syntaxProblem() const {
    const std::string unreadable = "JSON として読めません";
    const std::array<int, 2>& first = text_.firstBytes();
    // Reading may stop at the first byte of a byte order mark.
    const int second = first[1] >= 0 ? first[1] : text_.next();
    if ((first[0] == 0xFF && second == 0xFE) || (first[0] == 0xFE && second == 0xFF) || first[0] == 0 || second == 0) {
      return unreadable + ": UTF-16 で保存されたファイルです (UTF-8 で保存してください)";
    }
    const int byte = text_.lastByte();
    if (byte >= 0x80 && looksLikeShiftJis(byte, text_.next())) {
      return unreadable + ": Shift_JIS で保存されたファイルのようです (UTF-8 で保存してください)";
    }
    if (!text_.inString()) {
      if ((byte == '}' || byte == ']') && text_.significantBefore() == ',') {
        return unreadable + ": 最後の要素の後ろにコンマがあります (JSON では書けません)";
      }
      if (byte == '/') {
        return unreadable + ": コメントがあります (JSON にはコメントを書けません)";
      }
      if (byte == '\'') {
        return unreadable + ": 文字列が ' で囲まれています (JSON の文字列は \" で囲みます)";
      }
    }
    return unreadable + " (構文の誤りか、UTF-8 でないバイトがあります)";
  }

  [[noreturn]] void refuseNumber(const std::string& token) const {
    fail(text_.numberStart(),
         pathText() + ": 数 " + quotedInMessage(token) + " は大きすぎて、どのフィールドにも入りません (範囲外)");
  }
  [[noreturn]] void fail(const TextPlace& place, const std::string& problem) const {
    throw InputError::atLine(fileName_, place.line, place.column, problem);
  }

  const TrackedText& text_;
  const std::string& fileName_;
  JsonDocument root_;
  std::vector<Level> levels_;
};

JsonDocument parsed(TrackedText& text, const std::string& fileName) {
  DocumentBuilder builder(text, fileName);
  JsonDocument::sax_parse(TrackedIterator(text), TrackedIterator(), &builder, nlohmann::json::input_format_t::json,
                          true, false);
  return builder.take();
}

}  // namespace

JsonDocument parseJsonText(std::istream& stream, const std::string& fileName) {
  TrackedText text(stream);
  return parsed(text, fileName);
}

JsonDocument parseJsonText(std::string_view text, const std::string& fileName) {
  TrackedText tracked(text);
  return parsed(tracked, fileName);
}

}  // namespace stagegen

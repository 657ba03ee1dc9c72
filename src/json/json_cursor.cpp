#include "json/json_cursor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "codec/input_error.hpp"
#include "codepage/code_page_932_table.hpp"
#include "codepage/utf8.hpp"
#include "json/hex_text.hpp"
#include "json/message_text.hpp"

namespace stagegen {
namespace {

// Beyond this many members, an object finds a key by its hash.
constexpr std::size_t fewMembers = 16;

bool isBlank(int byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }
bool isDigit(int byte) { return byte >= '0' && byte <= '9'; }
// Whether the bytes at the place look like Shift_JIS: a lead byte and a trail
// byte, or a half-width katakana (never an ASCII byte, nor -1 for none).
bool looksLikeShiftJis(int byte, int next) {
  if (byte >= 0xA1 && byte <= 0xDF) {
    return true;
  }
  return cp932::isLeadByte(static_cast<std::uint8_t>(byte)) && next >= cp932::firstTrailByte &&
         next <= cp932::lastTrailByte && next != 0x7F;
}

std::string syntaxProblem(const StopPlace& stop) {
  const std::string unreadable = "JSON として読めません";
  const int first = stop.firstBytes[0];
  const int second = stop.firstBytes[1];
  if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || first == 0 || second == 0) {
    return unreadable + ": UTF-16 で保存されたファイルです (UTF-8 で保存してください)";
  }
  const int byte = stop.byte;
  if (looksLikeShiftJis(byte, stop.next)) {
    return unreadable + ": Shift_JIS で保存されたファイルのようです (UTF-8 で保存してください)";
  }
  if (!stop.inString) {
    if ((byte == '}' || byte == ']') && stop.significantBefore == ',') {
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

}  // namespace

JsonCursor::JsonCursor(JsonText& text, std::string fileName) : text_(text), fileName_(std::move(fileName)) {
  // A byte order mark of UTF-8 is passed by.
  if (byte() == 0xEF) {
    for (const int expected : {0xEF, 0xBB, 0xBF}) {
      expectByte(expected);
    }
  }
}

int JsonCursor::byte() {
  // Also behind the window: the difference is then beyond any size.
  if (position_ - windowStart_ >= window_.size()) {
    window_ = text_.window(position_);
    windowStart_ = position_;
    if (window_.empty()) {
      return -1;
    }
  }
  return static_cast<unsigned char>(window_[static_cast<std::size_t>(position_ - windowStart_)]);
}

void JsonCursor::expectByte(int expected) {
  const int next = byte();
  if (next < 0) {
    failAtEnd();
  }
  if (next != expected) {
    failAt(position_);
  }
  advance();
}

void JsonCursor::skipBlanks() {
  while (isBlank(byte())) {
    advance();
  }
}

JsonCursor::Kind JsonCursor::peek() {
  skipBlanks();
  const int next = byte();
  switch (next) {
    case '{':
      return Kind::object;
    case '[':
      return Kind::array;
    case '"':
      return Kind::string;
    case 't':
    case 'f':
    case 'n':
      return Kind::literal;
    default:
      break;
  }
  if (next == '-' || isDigit(next)) {
    return Kind::number;
  }
  failUnexpected();
}

JsonCursor::Level& JsonCursor::push(bool object) {
  if (depth_ == levels_.size()) {
    levels_.emplace_back();
  }
  Level& level = levels_[depth_++];
  level.object = object;
  level.members.clear();
  if (!level.byKey.empty()) {
    level.byKey.clear();
  }
  level.untaken = 0;
  level.frontier = position_;
  level.atFrontier = true;
  level.closed = false;
  level.current = noMember;
  level.index = 0;
  level.hasIndex = false;
  return level;
}

void JsonCursor::enterObject() {
  advance();
  push(true);
}

void JsonCursor::syncFrontier(Level& level) {
  if (level.atFrontier) {
    level.frontier = position_;
  } else {
    seek(level.frontier);
    level.atFrontier = true;
  }
}

bool JsonCursor::scanMember(Level& level) {
  skipBlanks();
  int next = byte();
  if (next == '}') {
    advance();
    level.closed = true;
    level.current = noMember;
    return false;
  }
  if (!level.members.empty()) {
    if (next != ',') {
      failUnexpected();
    }
    advance();
    skipBlanks();
    next = byte();
  }
  if (next != '"') {
    failUnexpected();
  }
  const std::uint64_t keyOffset = position_;
  readString(key_);
  level.members.push_back(Member{key_, keyOffset, 0, false});
  addMember(level);
  skipBlanks();
  if (byte() != ':') {
    failUnexpected();
  }
  advance();
  level.members.back().valueOffset = position_;
  return true;
}

void JsonCursor::addMember(Level& level) {
  const std::size_t added = level.members.size() - 1;
  level.current = added;
  ++level.untaken;
  const std::string& key = level.members[added].key;
  if (added < fewMembers) {
    for (std::size_t index = 0; index < added; ++index) {
      if (level.members[index].key == key) {
        failDuplicate(level, index);
      }
    }
    return;
  }
  if (level.byKey.empty()) {
    for (std::size_t index = 0; index < added; ++index) {
      level.byKey.emplace(level.members[index].key, index);
    }
  }
  const auto [earlier, isNew] = level.byKey.emplace(key, added);
  if (!isNew) {
    failDuplicate(level, earlier->second);
  }
}

std::optional<std::size_t> JsonCursor::earlierMember(const Level& level, std::string_view key) const {
  if (!level.byKey.empty()) {
    const auto found = level.byKey.find(std::string(key));
    if (found != level.byKey.end()) {
      return found->second;
    }
    return std::nullopt;
  }
  const auto found = std::find_if(level.members.begin(), level.members.end(),
                                  [key](const Member& member) { return member.key == key; });
  if (found == level.members.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(found - level.members.begin());
}

bool JsonCursor::findMember(std::string_view key) {
  const std::size_t at = depth_ - 1;
  syncFrontier(levels_[at]);
  if (levels_[at].untaken > 0) {
    Level& level = levels_[at];
    if (const std::optional<std::size_t> earlier = earlierMember(level, key)) {
      Member& member = level.members[*earlier];
      if (!member.taken) {
        member.taken = true;
        --level.untaken;
        level.current = *earlier;
        level.atFrontier = false;
        seek(member.valueOffset);
        return true;
      }
    }
  }
  while (!levels_[at].closed && scanMember(levels_[at])) {
    Level& level = levels_[at];
    Member& member = level.members.back();
    if (member.key == key) {
      member.taken = true;
      --level.untaken;
      return true;
    }
    skipValue();
  }
  levels_[at].current = noMember;
  return false;
}

bool JsonCursor::findNearMember(std::string_view key) {
  const std::size_t at = depth_ - 1;
  syncFrontier(levels_[at]);
  if (levels_[at].untaken > 0) {
    Level& level = levels_[at];
    if (const std::optional<std::size_t> earlier = earlierMember(level, key)) {
      Member& member = level.members[*earlier];
      if (!member.taken) {
        member.taken = true;
        --level.untaken;
        level.current = *earlier;
        level.atFrontier = false;
        seek(member.valueOffset);
        return true;
      }
    }
  }
  if (levels_[at].closed || !scanMember(levels_[at])) {
    return false;
  }
  Member& member = levels_[at].members.back();
  if (member.key == key) {
    member.taken = true;
    --levels_[at].untaken;
    return true;
  }
  // Read past, for the findMember that asks for it.
  skipValue();
  levels_[at].current = noMember;
  return false;
}

std::optional<std::string> JsonCursor::leaveObject() {
  const std::size_t at = depth_ - 1;
  syncFrontier(levels_[at]);
  while (!levels_[at].closed && scanMember(levels_[at])) {
    skipValue();
  }
  const std::vector<Member>& members = levels_[at].members;
  const auto unknown = std::find_if(members.begin(), members.end(), [](const Member& member) { return !member.taken; });
  pop();
  if (unknown == members.end()) {
    return std::nullopt;
  }
  return unknown->key;
}

std::optional<std::string> JsonCursor::nextMember() {
  Level& level = levels_[depth_ - 1];
  syncFrontier(level);
  if (level.closed || !scanMember(level)) {
    return std::nullopt;
  }
  Member& member = level.members.back();
  member.taken = true;
  --level.untaken;
  return member.key;
}

void JsonCursor::enterArray() {
  advance();
  push(false);
}

bool JsonCursor::toElement(std::size_t index) {
  Level& level = levels_[depth_ - 1];
  if (level.closed) {
    return false;
  }
  if (level.hasIndex && level.index == index) {
    return true;
  }
  skipBlanks();
  const int next = byte();
  if (next == ']') {
    advance();
    level.closed = true;
    level.hasIndex = false;
    return false;
  }
  if (level.hasIndex) {
    if (next != ',') {
      failUnexpected();
    }
    advance();
    ++level.index;
  } else {
    level.hasIndex = true;
    level.index = 0;
  }
  return true;
}

void JsonCursor::leaveArray() {
  for (;;) {
    const Level& level = levels_[depth_ - 1];
    if (!toElement(level.hasIndex ? level.index + 1 : 0)) {
      break;
    }
    skipValue();
  }
  pop();
}

std::size_t JsonCursor::countElements() {
  const Mark start = mark();
  enterArray();
  std::size_t count = 0;
  while (toElement(count)) {
    skipValue();
    ++count;
  }
  returnTo(start);
  return count;
}

JsonCursor::Mark JsonCursor::mark() {
  skipBlanks();
  return Mark{position_, depth_};
}

void JsonCursor::returnTo(const Mark& mark) {
  depth_ = mark.depth;
  seek(mark.offset);
}

void JsonCursor::readString(std::string& utf8) {
  utf8.clear();
  advance();
  for (;;) {
    if (byte() < 0) {
      failAtEnd();
    }
    // A run of plain bytes at once.
    const char* const begin = window_.data() + (position_ - windowStart_);
    const char* const end = window_.data() + window_.size();
    const char* plain = begin;
    while (plain != end) {
      const auto next = static_cast<unsigned char>(*plain);
      if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\') {
        break;
      }
      ++plain;
    }
    utf8.append(begin, plain);
    position_ += static_cast<std::uint64_t>(plain - begin);
    if (plain == end) {
      continue;
    }
    const auto next = static_cast<unsigned char>(*plain);
    if (next == '"') {
      advance();
      return;
    }
    if (next == '\\') {
      advance();
      const int escaped = byte();
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          utf8 += static_cast<char>(escaped);
          break;
        case 'b':
          utf8 += '\b';
          break;
        case 'f':
          utf8 += '\f';
          break;
        case 'n':
          utf8 += '\n';
          break;
        case 'r':
          utf8 += '\r';
          break;
        case 't':
          utf8 += '\t';
          break;
        case 'u': {
          advance();
          std::uint32_t codePoint = 0;
          readHexEscape(codePoint);
          if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            expectByte('\\');
            expectByte('u');
            std::uint32_t low = 0;
            readHexEscape(low);
            if (low < 0xDC00 || low > 0xDFFF) {
              failAt(position_ - 1);
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
          } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            failAt(position_ - 1);
          }
          appendUtf8(utf8, static_cast<char32_t>(codePoint));
          continue;
        }
        default:
          if (escaped < 0) {
            failAtEnd();
          }
          failAt(position_);
      }
      advance();
      continue;
    }
    // A character of several bytes, well formed; a control character or a
    // byte that starts none stops here.
    int low = 0x80;
    int high = 0xBF;
    int following = 0;
    if (next >= 0xC2 && next <= 0xDF) {
      following = 1;
    } else if (next >= 0xE0 && next <= 0xEF) {
      following = 2;
      low = next == 0xE0 ? 0xA0 : 0x80;
      high = next == 0xED ? 0x9F : 0xBF;
    } else if (next >= 0xF0 && next <= 0xF4) {
      following = 3;
      low = next == 0xF0 ? 0x90 : 0x80;
      high = next == 0xF4 ? 0x8F : 0xBF;
    } else {
      failAt(position_);
    }
    utf8 += static_cast<char>(next);
    advance();
    for (int index = 0; index < following; ++index) {
      const int continuing = byte();
      if (continuing < 0) {
        failAtEnd();
      }
      if (continuing < low || continuing > high) {
        failAt(position_);
      }
      utf8 += static_cast<char>(continuing);
      advance();
      low = 0x80;
      high = 0xBF;
    }
  }
}

void JsonCursor::readHexEscape(std::uint32_t& codePoint) {
  codePoint = 0;
  for (int index = 0; index < 4; ++index) {
    const int next = byte();
    if (next < 0) {
      failAtEnd();
    }
    const int value = hexDigitValue(next);
    if (value < 0) {
      failAt(position_);
    }
    codePoint = codePoint * 16 + static_cast<std::uint32_t>(value);
    advance();
  }
}

JsonCursor::ScannedNumber JsonCursor::scanNumber() {
  ScannedNumber scanned;
  JsonNumber& number = scanned.number;
  number.integer = true;
  const auto requireDigit = [this] {
    const int next = byte();
    if (next < 0) {
      failAtEnd();
    }
    if (!isDigit(next)) {
      failAt(position_);
    }
  };
  if (byte() == '-') {
    number.negative = true;
    advance();
  }
  requireDigit();
  if (byte() == '0') {
    advance();
  } else {
    for (int next = byte(); isDigit(next); next = byte()) {
      const auto digit = static_cast<std::uint64_t>(next - '0');
      if (number.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        scanned.overflow = true;
      }
      number.magnitude = number.magnitude * 10 + digit;
      advance();
    }
  }
  if (byte() == '.') {
    number.integer = false;
    advance();
    requireDigit();
    while (isDigit(byte())) {
      advance();
    }
  }
  if (const int next = byte(); next == 'e' || next == 'E') {
    number.integer = false;
    advance();
    if (const int sign = byte(); sign == '+' || sign == '-') {
      advance();
    }
    requireDigit();
    while (isDigit(byte())) {
      advance();
    }
  }
  return scanned;
}

JsonNumber JsonCursor::readNumber() {
  const std::uint64_t begin = position_;
  const auto [number, overflow] = scanNumber();
  if (number.integer) {
    // What a signed or unsigned 64-bit integer holds.
    if (overflow || (number.negative && number.magnitude > std::uint64_t{1} << 63)) {
      failNumber(begin, position_);
    }
    return number;
  }
  const std::string token = text_.copy(begin, position_);
  if (std::isinf(std::strtod(token.c_str(), nullptr))) {
    failNumber(begin, position_);
  }
  return number;
}

std::string JsonCursor::readNumberText() {
  const std::uint64_t begin = position_;
  readNumber();
  return text_.copy(begin, position_);
}

JsonCursor::Literal JsonCursor::readLiteral() {
  const int first = byte();
  skipLiteral();
  return first == 't' ? Literal::trueValue : first == 'f' ? Literal::falseValue : Literal::null;
}

void JsonCursor::skipLiteral() {
  const int first = byte();
  const char* const word = first == 't' ? "true" : first == 'f' ? "false" : "null";
  for (const char* letter = word; *letter != '\0'; ++letter) {
    expectByte(static_cast<unsigned char>(*letter));
  }
}

void JsonCursor::skipValue() {
  const std::size_t base = depth_;
  for (;;) {
    switch (peek()) {
      case Kind::object:
        enterObject();
        break;
      case Kind::array:
        enterArray();
        break;
      case Kind::string:
        readString(skipped_);
        break;
      case Kind::number:
        readNumber();
        break;
      case Kind::literal:
        skipLiteral();
        break;
    }
    for (;;) {
      if (depth_ == base) {
        return;
      }
      Level& level = levels_[depth_ - 1];
      if (level.object ? scanMember(level) : toElement(level.hasIndex ? level.index + 1 : 0)) {
        break;
      }
      pop();
    }
  }
}

void JsonCursor::finish() {
  skipBlanks();
  if (byte() >= 0) {
    failUnexpected();
  }
}

std::string JsonCursor::levelPath(std::size_t depth) const {
  std::string path;
  for (std::size_t index = 0; index < depth; ++index) {
    const Level& level = levels_[index];
    if (level.object && level.current != noMember) {
      path += '/';
      path += quotedInMessage(level.members[level.current].key);
    } else if (level.hasIndex) {  // only an array has one
      path += '/';
      path += std::to_string(level.index);
    }
  }
  return path;
}

std::string JsonCursor::path() const {
  const std::string path = levelPath(depth_);
  return path.empty() ? std::string("/") : path;
}

std::string JsonCursor::pathWithKey(std::string_view key) const {
  return levelPath(depth_) + "/" + quotedInMessage(key);
}

void JsonCursor::failAt(std::uint64_t offset) {
  const StopPlace stop = stopPlaceOf(text_, &offset);
  throw InputError::atLine(fileName_, stop.place.line, stop.place.column, syntaxProblem(stop));
}

void JsonCursor::failAtEnd() {
  if (text_.size() == 0) {
    const StopPlace stop = stopPlaceOf(text_, nullptr);
    throw InputError::atLine(fileName_, stop.place.line, stop.place.column, syntaxProblem(stop));
  }
  failAt(text_.size() - 1);
}

void JsonCursor::failUnexpected() {
  // The token that is not in its place, read whole, as far as it is one.
  const int next = byte();
  if (next < 0) {
    failAtEnd();
  }
  if (next == '"') {
    readString(skipped_);
    failAt(position_ - 1);
  }
  if (next == '-' || isDigit(next)) {
    scanNumber();
  } else if (next == 't' || next == 'f' || next == 'n') {
    skipLiteral();
    failAt(position_ - 1);
  } else {
    failAt(position_);
  }
  // A number is read up to the byte behind it.
  if (byte() < 0) {
    failAtEnd();
  }
  failAt(position_);
}

void JsonCursor::failNumber(std::uint64_t begin, std::uint64_t end) {
  const StopPlace stop = stopPlaceOf(text_, &begin);
  throw InputError::atLine(fileName_, stop.place.line, stop.place.column,
                           path() + ": 数 " + quotedInMessage(text_.copy(begin, end)) +
                               " は大きすぎて、どのフィールドにも入りません (範囲外)");
}

void JsonCursor::failDuplicate(const Level& level, std::size_t earlier) {
  const Member& member = level.members.back();
  const std::uint64_t earlierOffset = level.members[earlier].keyOffset;
  const StopPlace first = stopPlaceOf(text_, &earlierOffset);
  const StopPlace second = stopPlaceOf(text_, &member.keyOffset);
  throw InputError::atLine(fileName_, second.place.line, second.place.column,
                           path() + ": キー \"" + quotedInMessage(member.key) +
                               "\" がこのオブジェクトに 2 度あります (1 度目は " + first.place.text() + ")");
}

}  // namespace stagegen

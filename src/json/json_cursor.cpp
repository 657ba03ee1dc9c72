#include "json/json_cursor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "codec/input_error.hpp"
#include "codepage/look_alikes.hpp"
#include "codepage/utf8.hpp"
#include "json/hex_text.hpp"
#include "json/message_text.hpp"

namespace stagegen {
namespace {

// Beyond this many members, an object finds a key by its hash.
constexpr std::size_t fewMembers = 16;

bool isBlank(int byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }
bool isDigit(int byte) { return byte >= '0' && byte <= '9'; }
bool isKeyLetter(int byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || isDigit(byte) || byte == '_' || byte == '$';
}
bool startsValue(int byte) {
  return byte == '{' || byte == '[' || byte == '"' || byte == '-' || isDigit(byte) || byte == 't' || byte == 'f' ||
         byte == 'n';
}

// The ASCII character that a full-width or typographic one stands for in
// JSON's syntax, or 0.
char32_t halfWidthOf(char32_t character) {
  switch (character) {
    case U'\u2018':  // ‘
    case U'\u2019':  // ’
    case U'\u201C':  // “
    case U'\u201D':  // ”
    case U'\u201E':  // „
    case U'\u2033':  // ″
      return U'"';
    case U'\u3000':  // the ideographic space
    case U'\u00A0':  // the no-break space
      return U' ';
    case U'\u3001':  // 、
      return U',';
    default:
      break;
  }
  if (character >= 0xFF01 && character <= 0xFF5E) {
    return character - 0xFEE0;
  }
  return 0;
}

}  // namespace

JsonCursor::JsonCursor(JsonText& text, std::string fileName)
    : text_(text), fileName_(std::move(fileName)), problems_(fileName_) {
  // A byte order mark of UTF-8 is passed by.
  if (byte() == 0xEF) {
    for (const int expected : {0xEF, 0xBB, 0xBF}) {
      expectByte(expected);
    }
  }
  skipBlanks();
  documentStart_ = position_;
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
  failUnexpected(Expected::value);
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
  level.start = position_ - 1;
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
      failUnexpected(Expected::memberEnd);
    }
    advance();
    skipBlanks();
    next = byte();
  }
  if (next != '"') {
    failUnexpected(Expected::key);
  }
  const std::uint64_t keyOffset = position_;
  readString(key_);
  level.members.push_back(Member{key_, keyOffset, 0, false});
  addMember(level);
  skipBlanks();
  if (byte() != ':') {
    failUnexpected(Expected::colon);
  }
  advance();
  skipBlanks();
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
        noteDuplicate(level, index);
        return;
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
    noteDuplicate(level, earlier->second);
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

bool JsonCursor::takeEarlierMember(Level& level, std::string_view key) {
  if (level.untaken == 0) {
    return false;
  }
  const std::optional<std::size_t> earlier = earlierMember(level, key);
  if (!earlier || level.members[*earlier].taken) {
    return false;
  }
  Member& member = level.members[*earlier];
  member.taken = true;
  --level.untaken;
  level.current = *earlier;
  level.atFrontier = false;
  seek(member.valueOffset);
  return true;
}

bool JsonCursor::findMember(std::string_view key) {
  const std::size_t at = depth_ - 1;
  syncFrontier(levels_[at]);
  if (takeEarlierMember(levels_[at], key)) {
    return true;
  }
  while (!levels_[at].closed && scanMember(levels_[at])) {
    Level& level = levels_[at];
    Member& member = level.members.back();
    if (member.key == key && !member.taken) {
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
  if (takeEarlierMember(levels_[at], key)) {
    return true;
  }
  if (levels_[at].closed || !scanMember(levels_[at])) {
    return false;
  }
  Member& member = levels_[at].members.back();
  if (member.key == key && !member.taken) {
    member.taken = true;
    --levels_[at].untaken;
    return true;
  }
  // Read past, for the findMember that asks for it.
  skipValue();
  levels_[at].current = noMember;
  return false;
}

std::vector<JsonCursor::KeyAt> JsonCursor::leaveObjectListingUnasked() {
  const std::size_t at = depth_ - 1;
  syncFrontier(levels_[at]);
  while (!levels_[at].closed && scanMember(levels_[at])) {
    skipValue();
  }
  std::vector<KeyAt> unasked;
  if (levels_[at].untaken > 0) {
    for (const Member& member : levels_[at].members) {
      if (!member.taken) {
        unasked.push_back(KeyAt{member.key, member.keyOffset});
      }
    }
  }
  pop();
  return unasked;
}

std::optional<std::string> JsonCursor::leaveObject() {
  std::vector<KeyAt> unasked = leaveObjectListingUnasked();
  if (unasked.empty()) {
    return std::nullopt;
  }
  return std::move(unasked.front().key);
}

std::optional<std::string> JsonCursor::nextMember() {
  Level& level = levels_[depth_ - 1];
  syncFrontier(level);
  if (level.closed || !scanMember(level)) {
    return std::nullopt;
  }
  Member& member = level.members.back();
  if (!member.taken) {  // a key twice, noted, is taken already
    member.taken = true;
    --level.untaken;
  }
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
      failUnexpected(Expected::elementEnd);
    }
    advance();
    skipBlanks();
    ++level.index;
  } else {
    level.hasIndex = true;
    level.index = 0;
  }
  level.elementOffset = position_;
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
  inString_ = true;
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
      inString_ = false;
      return;
    }
    if (next == '\\') {
      readEscape(utf8);
      continue;
    }
    if (next == '\n' || next == '\r') {
      failAt(position_, "文字列の中で改行しています (文字列は同じ行で閉じ、改行は \\n と書きます)");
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

void JsonCursor::readEscape(std::string& utf8) {
  const std::uint64_t begin = position_;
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
      const auto lone = [&] {
        failAt(begin, quotedInMessage(text_.copy(begin, begin + 6)) +
                          " はサロゲートの片方だけです (U+10000 以上の文字は \\uD83D\\uDE00 のように対で書きます)");
      };
      if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
        if (byte() != '\\' || text_.copy(position_ + 1, position_ + 2) != "u") {
          lone();
        }
        advance();
        advance();
        std::uint32_t low = 0;
        readHexEscape(low);
        if (low < 0xDC00 || low > 0xDFFF) {
          lone();
        }
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
      } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
        lone();
      }
      appendUtf8(utf8, static_cast<char32_t>(codePoint));
      return;
    }
    default:
      if (escaped < 0) {
        failAtEnd();
      }
      if (escaped > 0x20 && escaped < 0x7F) {
        std::string problem = "\\";
        problem += static_cast<char>(escaped);
        problem +=
            " は JSON のエスケープではありません (書けるのは \\\" \\\\ \\/ \\b \\f \\n \\r "
            "\\t と \\u に続く 16 進数 4 桁です)";
        failAt(position_, problem);
      }
      failAt(position_);
  }
  advance();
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
      failAt(position_, "\\u の後ろには 16 進数の数字が 4 つ要ります");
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
  const std::uint64_t begin = position_;
  if (byte() == '-') {
    number.negative = true;
    advance();
    // -Infinity, said for what it is; a minus before another letter is no
    // number, which failUnexpected would read as one again.
    constexpr std::string_view infinity = "-Infinity";
    if (byte() == 'I' && text_.copy(begin, begin + infinity.size()) == infinity) {
      seek(begin);
      failUnexpected(Expected::value);
    }
  }
  requireDigit();
  if (byte() == '0') {
    advance();
    if (const int next = byte(); next == 'x' || next == 'X') {
      failAt(begin, "16 進数の数は書けません (10 進数で書きます)");
    } else if (isDigit(next)) {
      failAt(begin, "0 で始まる数は書けません (先頭の 0 を除いて書きます)");
    }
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

JsonNumber JsonCursor::readNumber() { return readNumberAs(true); }

JsonNumber JsonCursor::readNumberAs(bool taken) {
  const std::uint64_t begin = position_;
  const auto [number, overflow] = scanNumber();
  bool fits = true;
  if (number.integer) {
    // What a signed or unsigned 64-bit integer holds.
    fits = !overflow && !(number.negative && number.magnitude > std::uint64_t{1} << 63);
  } else {
    const std::string token = text_.copy(begin, position_);
    fits = !std::isinf(std::strtod(token.c_str(), nullptr));
  }
  if (!fits) {
    noteNumber(begin, position_);
    if (taken) {
      throw JsonValueRefused{};
    }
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
        readNumberAs(false);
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
    failUnexpected(Expected::end);
  }
  finished_ = true;
  if (problems_.count() > 0) {
    refuseNoted();
  }
}

void JsonCursor::skipRest() {
  while (depth_ > 0) {
    const std::size_t at = depth_ - 1;
    if (levels_[at].object) {
      syncFrontier(levels_[at]);
      while (!levels_[at].closed && scanMember(levels_[at])) {
        skipValue();
      }
    } else {
      while (toElement(levels_[at].hasIndex ? levels_[at].index + 1 : 0)) {
        skipValue();
      }
    }
    pop();
  }
  finish();
}

std::uint64_t JsonCursor::valueOffset() const {
  if (depth_ == 0) {
    return documentStart_;
  }
  const Level& level = levels_[depth_ - 1];
  if (level.object && level.current != noMember) {
    return level.members[level.current].valueOffset;
  }
  if (!level.object && level.hasIndex) {
    return level.elementOffset;
  }
  return level.start;
}

void JsonCursor::refuseNoted() {
  finished_ = true;
  const InputError error = problems_.error(text_);
  // Finding the places moved the text's window.
  window_ = {};
  throw error;
}

std::string JsonCursor::levelPath(std::size_t depth) const {
  std::string path = base_;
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

void JsonCursor::failAt(std::uint64_t offset, std::string slip) {
  problems_.addSyntax(offset, stopAt(text_, offset, inString_), std::move(slip));
  refuseNoted();
}

void JsonCursor::failAtEnd() { failAt(text_.size()); }

std::optional<std::string> JsonCursor::characterInSyntaxAt(std::uint64_t offset) {
  const std::string bytes = text_.copy(offset, std::min(offset + 4, text_.size()));
  std::size_t read = 0;
  const std::optional<char32_t> character = nextUtf8Character(bytes, read);
  if (!character || *character < 0x80) {
    return std::nullopt;
  }
  std::string shown = "JSON の構文の中に「" + quotedInMessage(bytes.substr(0, read)) + "」（" +
                      codePointName(*character) + "）があります";
  if (const char32_t half = halfWidthOf(*character); half == U'"') {
    shown += " (JSON の文字列とキーは半角の \" で囲みます)";
  } else if (half == U' ') {
    shown += " (空白は半角で書きます)";
  } else if (half != 0) {
    shown += " (半角の「" + std::string(1, static_cast<char>(half)) + "」で書きます)";
  }
  return shown;
}

void JsonCursor::failUnexpected(Expected expected) {
  const int next = byte();
  if (next < 0) {
    failAtEnd();
  }
  // A character beyond ASCII where the syntax has its own: a curly quote, a
  // full-width letter (not Shift_JIS, whose bytes are no UTF-8).
  if (next >= 0x80) {
    if (std::optional<std::string> character = characterInSyntaxAt(position_)) {
      failAt(position_, std::move(*character));
    }
    failAt(position_);
  }
  const auto spelt = [&](std::string_view word) { return text_.copy(position_, position_ + word.size()) == word; };
  switch (expected) {
    case Expected::value:
      for (const std::string_view word : {"NaN", "Infinity", "-Infinity"}) {
        if (spelt(word)) {
          failAt(position_, std::string(word) + " は JSON では書けません (JSON の数は有限の 10 進数だけです)");
        }
      }
      if (next == '+') {
        failAt(position_, "数の前に + は書けません (正の数は符号なしで書きます)");
      }
      break;
    case Expected::key:
      if (isKeyLetter(next)) {
        failAt(position_, "キーが \" で囲まれていません (JSON のキーは \"wordA\" のように書きます)");
      }
      break;
    case Expected::memberEnd:
    case Expected::elementEnd:
      if (next == '"' || (expected == Expected::elementEnd && startsValue(next))) {
        failAt(position_, "コンマがありません (前の値との間に , が要ります)");
      }
      break;
    case Expected::end:
      if (next != '/' && next != '\'') {
        failAt(position_, "JSON の値の後ろに余計なテキストがあります (ファイルに書ける値は 1 つです)");
      }
      break;
    case Expected::colon:
      break;
  }
  // The token that is not in its place, read whole, as far as it is one.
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

bool JsonCursor::noteOfText(std::uint64_t offset) {
  // Text read again (a member asked for behind others, an array counted) was
  // checked when it was first read, in order, and its mistakes noted then.
  if (offset < textNotedTo_) {
    return false;
  }
  textNotedTo_ = offset + 1;
  return true;
}

void JsonCursor::noteNumber(std::uint64_t begin, std::uint64_t end) {
  if (noteOfText(begin)) {
    problems_.add(begin, path() + ": 数 " + quotedInMessage(text_.copy(begin, end)) +
                             " は大きすぎて、どのフィールドにも入りません (範囲外)");
  }
  if (!goesOn_) {
    refuseNoted();
  }
}

void JsonCursor::noteDuplicate(Level& level, std::size_t earlier) {
  Member& member = level.members.back();
  // Taken, so that it is not also an unknown key.
  member.taken = true;
  --level.untaken;
  if (noteOfText(member.keyOffset)) {
    problems_.addNaming(
        member.keyOffset,
        path() + ": キー \"" + quotedInMessage(member.key) + "\" がこのオブジェクトに 2 度あります (1 度目は ",
        level.members[earlier].keyOffset, ")");
  }
  if (!goesOn_) {
    refuseNoted();
  }
}

}  // namespace stagegen

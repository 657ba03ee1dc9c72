/*
 * Checks and converts the JSON values behind BuildMode's templates and words the Japanese messages
 * for those it refuses. A refused value goes through `failAt`, which notes it in the cursor's
 * problem list and then either throws JsonValueRefused, for `taking` to catch and skip the value,
 * or refuses at once. Missing keys take another path: `enterField` stacks them in `missing_`, and
 * `endRecord` pairs them with the unknown keys of the same object. When JsonBuild's `format` is
 * used, it has to run before `record`, because it enters the document object that `record` then
 * continues in.
 */
#include "inspect/json_reader.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "codepage/look_alikes.hpp"
#include "codepage/utf8.hpp"
#include "json/hex_text.hpp"
#include "json/message_text.hpp"

namespace stagegen {
namespace {

// `detail` matters to two cases: the layout number for `otherLayout` and the position of the byte
// for `unstoredImageByte`. The other cases ignore it.
std::string refusalText(TakeRefusal refusal, std::size_t detail) {
  switch (refusal) {
    case TakeRefusal::zeroByteInText:
      return "このテキストにはゼロのバイトを入れられません";
    case TakeRefusal::blockTooShort:
      return "2 バイト以上でなければなりません (バイトのないテキストは {\"count\": 0} などと書きます)";
    case TakeRefusal::textTooLong:
      return "テキストが長すぎます";
    case TakeRefusal::countWithBytes:
      return "1 以下でなければなりません (バイトのあるテキストは文字列で書きます)";
    case TakeRefusal::otherLayout:
      return "この番号のレイアウトは " + std::to_string(detail) + " です";
    case TakeRefusal::unstoredImageByte:
      return bytePlace(detail) + "のバイトは格納されないので 00 でなければなりません";
    case TakeRefusal::countNotNegative:
      return "負の数でなければなりません (0 個以上の要素は配列で書きます)";
    case TakeRefusal::tooManyElements:
      return "要素が多すぎます";
    case TakeRefusal::storedCountWithBytes:
      return "1 以下でなければなりません (バイトを格納する形は {\"bytesBehind\": \"<16 進数>\"} で書きます)";
    case TakeRefusal::countWithoutText:
      return "1 以下の数はバイトを格納しないので、テキスト (このキーから \".stored\" を除いたキー) "
             "は空でなければなりません (このキーを除くと正規の形で書きます)";
    case TakeRefusal::bytesBehindWithoutZero:
      return "テキストの後ろのバイトは 00 で始まらなければなりません (00 がないとテキストの続きとして読まれます)";
    case TakeRefusal::storedTextOfOneByte:
      return "テキストとその後ろのバイトが合わせて 1 バイトでは格納できません (数 1 はバイトを格納しません)";
  }
  return {};
}

// The characters of a key, to compare spellings by.
std::u32string charactersOf(std::string_view utf8) {
  std::u32string characters;
  for (std::size_t position = 0; position < utf8.size();) {
    const std::optional<char32_t> character = nextUtf8Character(utf8, position);
    // A byte that does not decode stands as a character of its own, and stepping over it keeps the
    // loop moving.
    characters += character ? *character : static_cast<unsigned char>(utf8[position++]);
  }
  return characters;
}

// How many characters to insert, remove, replace or swap with the next one
// turn one text into the other (each character changed once at most).
std::size_t spellingDistance(const std::u32string& first, const std::u32string& second) {
  const std::size_t columns = second.size() + 1;
  // Three rows are enough, since a cell looks back two rows at most (for a swap); `at` reuses them
  // by `row % 3`.
  std::vector<std::size_t> rows(3 * columns);
  const auto at = [&](std::size_t row, std::size_t column) -> std::size_t& {
    return rows[(row % 3) * columns + column];
  };
  for (std::size_t row = 0; row <= first.size(); ++row) {
    for (std::size_t column = 0; column <= second.size(); ++column) {
      if (row == 0 || column == 0) {
        // One of the two is 0 here, so the sum is the length of the other prefix: that many
        // characters to insert or remove.
        at(row, column) = row + column;
        continue;
      }
      const bool same = first[row - 1] == second[column - 1];
      std::size_t best =
          std::min({at(row - 1, column) + 1, at(row, column - 1) + 1, at(row - 1, column - 1) + (same ? 0 : 1)});
      // Two neighbours in swapped order cost one slip instead of two replacements: for "cuont" and
      // "count", the cell at row 3, column 3 takes `at(1, 1) + 1`, which is 1.
      if (row > 1 && column > 1 && first[row - 1] == second[column - 2] && first[row - 2] == second[column - 1]) {
        best = std::min(best, at(row - 2, column - 2) + 1);
      }
      at(row, column) = best;
    }
  }
  return at(first.size(), second.size());
}

}  // namespace

bool isCloseSpelling(std::string_view typed, std::string_view meant) {
  const std::u32string first = charactersOf(typed);
  const std::u32string second = charactersOf(meant);
  // One slip in a short key, two in a longer one; never a key changed
  // as much as it is long.
  const std::size_t shorter = std::min(first.size(), second.size());
  const std::size_t slips = spellingDistance(first, second);
  // Equal keys are no misspelling, hence more than 0 slips. "cuont" for "count" has 1 slip with 5
  // characters and passes; "x" for "y" also has 1 slip, but that is not below its length of 1, so
  // it fails.
  return slips > 0 && slips <= (shorter >= 6 ? 2 : 1) && slips < shorter;
}

// Does not return on either path, so callers go on as if the value were good. The problem is noted
// before the throw because JsonValueRefused carries no message of its own.
void BuildMode::failAt(std::uint64_t offset, const std::string& problem) const {
  in_.problems().add(offset, problem);
  if (in_.goesOnPastMistakes()) {
    throw JsonValueRefused{};
  }
  in_.refuseNoted();
}

void BuildMode::fail(const std::string& problem) const { failAt(in_.valueOffset(), in_.path() + ": " + problem); }

void BuildMode::refuse(TakeRefusal refusal, std::size_t detail) const { fail(refusalText(refusal, detail)); }

// The objects inside the refused value never reach their `endRecord`, so their missing keys are
// reported here; those of the enclosing object stay for its own end. `absent_` is cleared so that
// a flag left from inside the value cannot make the walk pass by the next field.
void BuildMode::skipRefused(const JsonCursor::Mark& start) {
  noteMissing(start.depth + 1);
  absent_ = false;
  in_.returnTo(start);
  in_.skipValue();
}

// Relies on `missing_` being a stack by depth: entries of an inner object lie behind those of the
// objects around it, so the loop can stop at the first shallower one.
void BuildMode::noteMissing(std::size_t depth) {
  while (!missing_.empty() && missing_.back().depth >= depth) {
    const MissingKey& missing = missing_.back();
    in_.problems().add(missing.offset, missing.path + ": キー \"" + missing.key + "\" がありません");
    missing_.pop_back();
  }
}

// Going on past mistakes, a missing key is not reported yet, since `endRecord` may find a
// misspelling of it. `absent_` tells the next hook to pass the field by, and that hook clears it
// through `takeAbsence`.
WalkModeDefaults::NoGuard BuildMode::enterField(const char* name) {
  if (!in_.findMember(name)) {
    missing_.push_back(MissingKey{in_.depth(), name, in_.valueOffset(), in_.path()});
    if (!in_.goesOnPastMistakes()) {
      noteMissing(in_.depth());
      in_.refuseNoted();
    }
    absent_ = true;
  }
  return {};
}

// Moves the cursor and may overwrite `utf8_`. Callers use it just before they refuse the value, so
// the position is not put back here.
std::string BuildMode::found(const JsonCursor::Mark& start) {
  in_.returnTo(start);
  switch (in_.peek()) {
    case JsonCursor::Kind::object:
      return "オブジェクトです";
    case JsonCursor::Kind::array: {
      const std::size_t elements = in_.countElements();
      return elements == 0 ? "空の配列です" : std::to_string(elements) + " 個の要素の配列です";
    }
    case JsonCursor::Kind::string:
      in_.readString(utf8_);
      return "文字列 \"" + quotedInMessage(utf8_) + "\" です";
    case JsonCursor::Kind::number: {
      const std::string number = in_.readNumberText();
      // 12 is shown as it stands, 1.5 is introduced as 小数 and 1e3 as 数, so that the reader sees
      // why an integer was not accepted.
      if (number.find_first_of(".eE") == std::string::npos) {
        return number + " です";
      }
      return (number.find('.') != std::string::npos ? "小数 " : "数 ") + number + " です";
    }
    case JsonCursor::Kind::literal:
      switch (in_.readLiteral()) {
        case JsonCursor::Literal::null:
          return "null です";
        case JsonCursor::Literal::trueValue:
          return "true です";
        case JsonCursor::Literal::falseValue:
          return "false です";
      }
  }
  return {};
}

void BuildMode::beginRecord() {
  const JsonCursor::Mark start = in_.mark();
  if (in_.peek() != JsonCursor::Kind::object) {
    fail("オブジェクトでなければなりませんが、" + found(start));
  }
  in_.enterObject();
}

void BuildMode::endRecord() {
  // Read while still inside the object, to match the depth that `enterField` stored with the
  // missing keys.
  const std::size_t depth = in_.depth();
  const std::vector<JsonCursor::KeyAt> unknown = in_.leaveObjectListingUnasked();
  // This object's missing keys, in the order of its fields.
  std::size_t first = missing_.size();
  while (first > 0 && missing_[first - 1].depth == depth) {
    --first;
  }
  // Marks the missing keys already suggested, so that two unknown keys are not both taken for the
  // same one; the second must match another or is reported as plainly unknown.
  std::vector<bool> meant(missing_.size() - first, false);
  for (const JsonCursor::KeyAt& key : unknown) {
    std::size_t best = meant.size();
    std::size_t fewest = 0;
    for (std::size_t index = 0; index < meant.size(); ++index) {
      const std::string& missing = missing_[first + index].key;
      if (meant[index] || !isCloseSpelling(key.key, missing)) {
        continue;
      }
      const std::size_t slips = spellingDistance(charactersOf(key.key), charactersOf(missing));
      // `best == meant.size()` means no candidate yet. On equal slips the earlier field is kept.
      if (best == meant.size() || slips < fewest) {
        best = index;
        fewest = slips;
      }
    }
    if (best == meant.size()) {
      in_.problems().add(key.offset, in_.pathWithKey(key.key) + ": 不明なキーです");
      continue;
    }
    meant[best] = true;
    in_.problems().add(key.offset, in_.path() + ": \"" + quotedInMessage(key.key) + "\" は不明なキーです。\"" +
                                       missing_[first + best].key + "\" のつもりですか");
  }
  for (std::size_t index = 0; index < meant.size(); ++index) {
    if (!meant[index]) {
      const MissingKey& missing = missing_[first + index];
      in_.problems().add(missing.offset, missing.path + ": キー \"" + missing.key + "\" がありません");
    }
  }
  missing_.resize(first);
  // Missing keys need no check here: without going on, `enterField` has already refused at the
  // first of them.
  if (!unknown.empty() && !in_.goesOnPastMistakes()) {
    in_.refuseNoted();
  }
}

void BuildMode::requireArray() {
  const JsonCursor::Mark start = in_.mark();
  if (in_.peek() != JsonCursor::Kind::array) {
    fail("配列でなければなりませんが、" + found(start));
  }
}

void BuildMode::enterArrayOf(std::size_t size) {
  requireArray();
  const std::size_t elements = in_.countElements();
  if (elements != size) {
    fail(std::to_string(size) + " 個の要素の配列でなければなりませんが、" + std::to_string(elements) + " 個です");
  }
  in_.enterArray();
}

void BuildMode::emptyArray() {
  const JsonCursor::Mark start = in_.mark();
  if (in_.peek() != JsonCursor::Kind::array || in_.countElements() != 0) {
    fail("空の配列でなければなりませんが、" + found(start));
  }
  in_.skipValue();
}

std::int64_t BuildMode::readInteger(std::int64_t smallest, std::int64_t largest) {
  const JsonCursor::Mark start = in_.mark();
  const auto refuse = [&] {
    fail(std::to_string(smallest) + " から " + std::to_string(largest) + " までの整数でなければなりませんが、" +
         found(start));
  };
  if (in_.peek() != JsonCursor::Kind::number) {
    refuse();
  }
  const JsonNumber number = in_.readNumber();
  if (!number.integer) {
    refuse();
  }
  // Adding 1 before negating avoids overflow at the smallest 64-bit value. For -128 the limit is
  // 127 + 1 = 128; for 0 the cast wraps and the sum comes to 0, so -0 passes and -1 does not.
  const bool fits = number.negative ? number.magnitude <= static_cast<std::uint64_t>(-(smallest + 1)) + 1
                                    : number.magnitude <= static_cast<std::uint64_t>(largest);
  if (!fits) {
    refuse();
  }
  // Negates one less than the magnitude and then subtracts 1, as the magnitude of the smallest
  // 64-bit value does not fit the signed type: 128 gives -127 - 1 = -128.
  return number.negative ? -static_cast<std::int64_t>(number.magnitude - 1) - 1
                         : static_cast<std::int64_t>(number.magnitude);
}

// Appends to `bytes` without clearing it, which lets `readHex` join several lines.
void BuildMode::readHexLine(ByteBuffer& bytes) {
  const JsonCursor::Mark start = in_.mark();
  if (in_.peek() != JsonCursor::Kind::string) {
    fail("16 進数の文字列でなければなりませんが、" + found(start));
  }
  in_.readString(utf8_);
  if (!appendBytesOfHex(utf8_, bytes)) {
    fail("16 進数の数字が偶数個並んだ文字列でなければなりません");
  }
}

// Takes one string or an array of strings, the two forms that ShowMode writes. Lines may be of any
// length, but each must hold whole bytes by itself; an empty array gives no bytes.
void BuildMode::readHex(ByteBuffer& bytes) {
  bytes.clear();
  if (in_.peek() != JsonCursor::Kind::array) {
    readHexLine(bytes);
    return;
  }
  in_.enterArray();
  for (std::size_t index = 0; in_.toElement(index); ++index) {
    readHexLine(bytes);
  }
  in_.leaveArray();
}

void BuildMode::hex(std::span<Byte> block) {
  // Kept from before the read, which moves the cursor past the value, so that a wrong length is
  // reported where the block starts.
  const std::uint64_t offset = in_.mark().offset;
  readHex(hexBytes_);
  if (hexBytes_.size() != block.size()) {
    failAt(offset, in_.path() + ": " + std::to_string(block.size()) + " バイトでなければなりませんが、" +
                       std::to_string(hexBytes_.size()) + " バイトです");
  }
  std::copy(hexBytes_.begin(), hexBytes_.end(), block.begin());
}

// Appends to what `bytes` already holds, unlike `text`, which replaces it.
void BuildMode::hexRun(std::string& bytes) {
  readHex(hexBytes_);
  bytes.append(hexBytes_.begin(), hexBytes_.end());
}

// Has to run between the record's last field and `endRecord`: earlier, the bytes would land in
// front of later fields; if it were left out, the key would be refused as unknown.
void BuildMode::bytesBehindRecord() {
  if (in_.findMember(documentBytesBehindKey)) {
    taking([&] {
      readHex(hexBytes_);
      out_.writeBytes(ByteSpan(hexBytes_));
    });
  }
}

void BuildMode::text(std::string& bytes) {
  bytes.clear();
  const JsonCursor::Mark start = in_.mark();
  const JsonCursor::Kind kind = in_.peek();
  if (kind == JsonCursor::Kind::string) {
    in_.readString(utf8_);
    if (const std::optional<CodePage932Failure> failure = appendCodePage932(utf8_, bytes)) {
      fail("コードページ 932 (Shift_JIS) で表せない文字があります" +
           (failure->character ? ": " + describeUnencodableCharacter(*failure->character) : std::string()));
    }
    return;
  }
  if (kind != JsonCursor::Kind::object) {
    fail("文字列か {\"sjis\": \"<16 進数>\"} でなければなりませんが、" + found(start));
  }
  // Raw bytes go in without conversion. `object` also refuses keys other than "sjis"; when "sjis"
  // itself is missing, `bytes` stays empty and the end of the object reports the key.
  object([&] {
    member("sjis", [&] {
      hexBytes_.clear();
      readHexLine(hexBytes_);
      bytes.assign(hexBytes_.begin(), hexBytes_.end());
    });
  });
}

DocumentFormat JsonBuild::format() {
  const auto refuse = [&](std::uint64_t offset, const std::string& problem) {
    cursor_.problems().add(offset, "/" + std::string(documentFormatKey) + ": " + problem);
    // The rest of the text, for a mistake of its own in front of this one.
    cursor_.skipRest();
    cursor_.refuseNoted();
  };
  const std::string unnamed = "形式 (" + formatNames() + ") の名前がありません";
  if (cursor_.peek() != JsonCursor::Kind::object) {
    const std::uint64_t offset = cursor_.valueOffset();
    cursor_.skipValue();
    refuse(offset, unnamed);
  }
  cursor_.enterObject();
  // Tells `record` that the object is already entered and its format key already asked for, so
  // that it does not do either again.
  inDocument_ = true;
  if (!cursor_.findMember(documentFormatKey)) {
    refuse(cursor_.valueOffset(), unnamed);
  }
  formatOffset_ = cursor_.valueOffset();
  if (cursor_.peek() != JsonCursor::Kind::string) {
    cursor_.skipValue();
    refuse(formatOffset_, unnamed);
  }
  std::string name;
  cursor_.readString(name);
  const std::optional<DocumentFormat> format = formatNamed(name);
  if (!format) {
    refuse(formatOffset_, "形式は " + formatNames() + " のどれかでなければなりません");
  }
  return *format;
}

// Uses the offset that `format` stored, so it is meant for a format that `format` has read. The
// rest of the text is read first, as an earlier step of `refuse` in `format` does.
void JsonBuild::refuseFormat(const std::string& problem) {
  cursor_.problems().add(formatOffset_, "/" + std::string(documentFormatKey) + ": " + problem);
  cursor_.skipRest();
  cursor_.refuseNoted();
}

}  // namespace stagegen

#include "inspect/json_reader.hpp"

#include <optional>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "codepage/look_alikes.hpp"
#include "json/hex_text.hpp"
#include "json/message_text.hpp"

namespace stagegen {
namespace {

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

}  // namespace

void BuildMode::fail(const std::string& problem) const {
  throw InputError::inFile(in_.fileName(), in_.path() + ": " + problem, ErrorKind::tableEntry);
}

void BuildMode::refuse(TakeRefusal refusal, std::size_t detail) const { fail(refusalText(refusal, detail)); }

WalkModeDefaults::NoGuard BuildMode::enterField(const char* name) {
  if (!in_.findMember(name)) {
    fail("キー \"" + std::string(name) + "\" がありません");
  }
  return {};
}

void BuildMode::beginRecord() {
  if (in_.peek() != JsonCursor::Kind::object) {
    fail("オブジェクトでなければなりません");
  }
  in_.enterObject();
}

void BuildMode::endRecord() {
  if (const std::optional<std::string> unknown = in_.leaveObject()) {
    throw InputError::inFile(in_.fileName(), in_.pathWithKey(*unknown) + ": 不明なキーです", ErrorKind::tableEntry);
  }
}

void BuildMode::requireArray() {
  if (in_.peek() != JsonCursor::Kind::array) {
    fail("配列でなければなりません");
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
  if (in_.peek() != JsonCursor::Kind::array || in_.countElements() != 0) {
    fail("空の配列でなければなりません");
  }
  in_.skipValue();
}

std::int64_t BuildMode::readInteger(std::int64_t smallest, std::int64_t largest) {
  const auto range = [&] { return std::to_string(smallest) + " から " + std::to_string(largest) + " までの整数"; };
  if (in_.peek() != JsonCursor::Kind::number) {
    fail(range() + "でなければなりません");
  }
  const JsonNumber number = in_.readNumber();
  if (!number.integer) {
    fail(range() + "でなければなりません");
  }
  const bool fits = number.negative ? number.magnitude <= static_cast<std::uint64_t>(-(smallest + 1)) + 1
                                    : number.magnitude <= static_cast<std::uint64_t>(largest);
  if (!fits) {
    fail(range() + "でなければなりませんが、" + (number.negative ? "-" : "") + std::to_string(number.magnitude) +
         " です");
  }
  return number.negative ? -static_cast<std::int64_t>(number.magnitude - 1) - 1
                         : static_cast<std::int64_t>(number.magnitude);
}

void BuildMode::readHexLine(ByteBuffer& bytes) {
  if (in_.peek() != JsonCursor::Kind::string) {
    fail("16 進数の文字列でなければなりません");
  }
  in_.readString(utf8_);
  if (!appendBytesOfHex(utf8_, bytes)) {
    fail("16 進数の数字が偶数個並んだ文字列でなければなりません");
  }
}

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
  readHex(hexBytes_);
  if (hexBytes_.size() != block.size()) {
    fail(std::to_string(block.size()) + " バイトでなければなりませんが、" + std::to_string(hexBytes_.size()) +
         " バイトです");
  }
  std::copy(hexBytes_.begin(), hexBytes_.end(), block.begin());
}

void BuildMode::hexRun(std::string& bytes) {
  readHex(hexBytes_);
  bytes.append(hexBytes_.begin(), hexBytes_.end());
}

void BuildMode::bytesBehindRecord() {
  if (in_.findMember(documentBytesBehindKey)) {
    readHex(hexBytes_);
    out_.writeBytes(ByteSpan(hexBytes_));
  }
}

void BuildMode::text(std::string& bytes) {
  bytes.clear();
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
    fail("文字列か {\"sjis\": \"<16 進数>\"} でなければなりません");
  }
  object([&] {
    member("sjis", [&] {
      hexBytes_.clear();
      readHexLine(hexBytes_);
      bytes.assign(hexBytes_.begin(), hexBytes_.end());
    });
  });
}

DocumentFormat JsonBuild::format() {
  const auto unnamed = [&] {
    return InputError::inFile(
        cursor_.fileName(), "/" + std::string(documentFormatKey) + ": 形式 (" + formatNames() + ") の名前がありません",
        ErrorKind::tableEntry);
  };
  if (cursor_.peek() != JsonCursor::Kind::object) {
    throw unnamed();
  }
  cursor_.enterObject();
  inDocument_ = true;
  if (!cursor_.findMember(documentFormatKey) || cursor_.peek() != JsonCursor::Kind::string) {
    throw unnamed();
  }
  std::string name;
  cursor_.readString(name);
  const std::optional<DocumentFormat> format = formatNamed(name);
  if (!format) {
    throw InputError::inFile(
        cursor_.fileName(),
        "/" + std::string(documentFormatKey) + ": 形式は " + formatNames() + " のどれかでなければなりません",
        ErrorKind::tableEntry);
  }
  return *format;
}

void JsonBuild::checkWholeText() {
  JsonCursor whole(text_, cursor_.fileName());
  whole.skipValue();
  whole.finish();
}

}  // namespace stagegen

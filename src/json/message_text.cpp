/*
 * Words a JSON syntax error for the user and makes quoted user text fit to show in a message.
 * syntaxProblemText returns at the first cause that fits, so the order of its tests matters: the
 * encoding of the whole file, then the reader's own finding, then guesses from the bytes at the
 * stop, and last a general sentence. quotedInMessage works apart from it, in one scan over the
 * bytes.
 */
#include "json/message_text.hpp"

#include "codepage/code_page_932_table.hpp"

namespace stagegen {
namespace {

// Either byte order mark counts, and so does a zero byte, because an ASCII character takes one in
// UTF-16: '{' is 7B 00 or 00 7B. An absent byte is -1 and matches nothing.
bool isUtf16(const StopPlace& stop) {
  const int first = stop.firstBytes[0];
  const int second = stop.firstBytes[1];
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || first == 0 || second == 0;
}

// Whether the bytes at the place look like Shift_JIS: a lead byte and a trail
// byte, or a half-width katakana (never an ASCII byte, nor -1 for none).
bool looksLikeShiftJis(int byte, int next) {
  if (byte >= 0xA1 && byte <= 0xDF) {
    return true;
  }
  // 0x7F is excluded because it is no trail byte, though it lies between the first and the last.
  return cp932::isLeadByte(static_cast<std::uint8_t>(byte)) && next >= cp932::firstTrailByte &&
         next <= cp932::lastTrailByte && next != 0x7F;
}

}  // namespace

std::string syntaxProblemText(const StopPlace& stop, std::string_view slip) {
  const std::string unreadable = "JSON として読めません";
  if (isUtf16(stop)) {
    return unreadable + ": UTF-16 で保存されたファイルです (UTF-8 で保存してください)";
  }
  if (!slip.empty()) {
    return unreadable + ": " + std::string(slip);
  }
  const int byte = stop.byte;
  if (looksLikeShiftJis(byte, stop.next)) {
    return unreadable + ": Shift_JIS で保存されたファイルのようです (UTF-8 で保存してください)";
  }
  // Inside a string these characters are ordinary text and would point to the wrong cause.
  if (!stop.inString) {
    // In [1, 2, ] reading stops at ']' and the last byte before it that is not blank is the comma.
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
    // Only bytes that start a character are counted, so the cut never splits one. A text of
    // exactly `longest` characters stays whole; the next start triggers the "…". An escape counts
    // as one character, however long it is shown.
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
      // The second byte equals the code, as U+0085 is C2 85, and is already shown by the escape;
      // without this step it would also be appended raw.
      ++index;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace stagegen

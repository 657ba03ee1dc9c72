/*
 * Writes a record file as text: its JSON dump, or a text for git that goes over to hex where the
 * file cannot be read. visitFormat turns the format into a record type, and streamDocument sends
 * that record's document to the printer type the caller chose. A malformed file leaves printDump
 * as an InputError, which writeGitText catches to go on from the offset it carries.
 */
#include "inspect/document_text.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "codec/input_error.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/placed_json_printer.hpp"

namespace stagegen {
namespace {

// Offset and bytes, a hex editor's 16 to a line: "00000060: 01 02 ... 0F".
void writeHexLines(ByteSpan bytes, std::size_t firstOffset, const TextSink& out) {
  static constexpr char digits[] = "0123456789ABCDEF";
  constexpr std::size_t lineBytes = 16;
  constexpr std::size_t chunkLines = 4096;
  std::string text;
  for (std::size_t start = 0; start < bytes.size(); start += lineBytes) {
    const std::size_t offset = firstOffset + start;
    // Shifts from 28 down to 0 give eight digits, highest first, so the low 32 bits of the offset
    // are shown.
    for (int shift = 28; shift >= 0; shift -= 4) {
      text += digits[(offset >> shift) & 0x0F];
    }
    text += ':';
    for (std::size_t index = start; index < std::min(start + lineBytes, bytes.size()); ++index) {
      text += ' ';
      text += digits[bytes[index] >> 4];
      text += digits[bytes[index] & 0x0F];
    }
    text += '\n';
    // A full line is 58 characters (8 digits, a colon, 16 times 3, a line end), so the limit of
    // 196608 is reached after 3390 lines. A large file is thus never held as text whole.
    if (text.size() >= chunkLines * lineBytes * 3) {
      out(text);
      text.clear();
    }
  }
  out(text);
}

void writeUnreadBytes(ByteSpan bytes, std::size_t from, const TextSink& out) {
  // An offset behind the end becomes the end: subspan needs a start within the bytes, and the
  // count below would wrap around.
  from = std::min(from, bytes.size());
  out("(" + bytePlace(from) + "からの " + std::to_string(bytes.size() - from) + " バイト、16 進数)\n");
  writeHexLines(bytes.subspan(from), from, out);
}

template <class Printer>
void printDump(ByteSpan bytes, const std::string& fileName, DocumentFormat format, const TextSink& out) {
  visitFormat(format, [&](auto type) {
    using Record = typename decltype(type)::type;
    Printer printer(out);
    try {
      streamDocument<Record>(bytes, fileName, formatName(format), printer);
    } catch (const InputError&) {
      printer.finish();  // what it holds of the document as far as the damage
      throw;
    }
  });
}

}  // namespace

void writeDump(ByteSpan bytes, const std::string& fileName, DocumentFormat format, const TextSink& out) {
  printDump<JsonPrinter>(bytes, fileName, format, out);
}

void writeGitText(ByteSpan bytes, const std::string& fileName, std::optional<DocumentFormat> format, GitTextForm form,
                  const TextSink& out) {
  if (!format) {
    out(fileName + ": 名前から形式がわからないので、バイトを 16 進数で示します。\n");
    writeUnreadBytes(bytes, 0, out);
    return;
  }
  try {
    if (form == GitTextForm::placed) {
      printDump<PlacedJsonPrinter>(bytes, fileName, *format, out);
    } else {
      writeDump(bytes, fileName, *format, out);
    }
  } catch (const InputError& error) {
    // By now printDump has finished its printer, so the message comes behind all of the partial
    // dump.
    out(std::string(error.what()) + "\n");
    // An error that carries no offset has the whole file shown, from its first byte.
    writeUnreadBytes(bytes, error.offset().value_or(0), out);
  }
}

}  // namespace stagegen

/*
 * Sends UTF-8 text to standard output or standard error in the form the receiver takes. Short
 * messages go through writeConsole, which writes and flushes at once; large text collects in a
 * single process-wide ConsolePieces and leaves in big pieces. On a Windows console, writeConsole
 * empties that buffer first to keep the order. Text still gathered at the end needs a call to
 * flushConsolePieces, since no destructor writes it.
 */
#include "console/console.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/tool_error.hpp"

#ifdef _WIN32
#include "process/windows_api.hpp"
#endif

namespace stagegen {
namespace {

[[noreturn]] void failToWriteStandardOutput() {
  throw ToolError(ExitStatus::cannotWrite, "標準出力に書き込めません。");
}

// The length of the text's longest start that ends behind a whole UTF-8
// character: a character cut off at the end waits for its other bytes.
std::size_t wholeCharactersLength(std::string_view text) {
  std::size_t start = text.size();
  // A UTF-8 character has at most four bytes, so its lead byte is found within four steps back.
  for (std::size_t back = 0; back < 4 && start > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[start - 1]);
    if ((byte & 0xC0) != 0x80) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      // With 10 bytes ending in E3 81, the lead byte is at index 8 and needs 3 bytes; 8 + 3
      // exceeds 10, so the result is 8.
      return start - 1 + length <= text.size() ? text.size() : start - 1;
    }
    --start;
  }
  return text.size();  // not UTF-8 there: passed on as it is
}

#ifdef _WIN32
std::wstring toWide(std::string_view utf8Text) {
  if (utf8Text.empty()) {
    return {};
  }
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()), wide.data(), length);
  return wide;
}

std::string toCodePage932(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  constexpr UINT shiftJis = 932;
  // The first call only measures; characters that code page 932 lacks are replaced, not reported.
  const int length =
      WideCharToMultiByte(shiftJis, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(shiftJis, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

// The stream's console, or nothing when the stream is redirected.
HANDLE consoleOf(ConsoleStream stream) {
  const HANDLE handle = GetStdHandle(stream == ConsoleStream::standardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, which makes it the test for a console.
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Text to a console as wide text, in parts that every console takes at once.
bool writeWide(HANDLE console, std::string_view utf8Text) {
  const std::wstring wide = toWide(utf8Text);
  for (std::size_t start = 0; start < wide.size();) {
    const std::size_t end = widePartEnd(wide, start);
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + start, static_cast<DWORD>(end - start), &written, nullptr) ||
        written == 0) {
      return false;
    }
    // The console may take fewer units than offered, so the next part starts behind those it took.
    start += written;
  }
  return true;
}
#endif

// Standard output's console pieces, written as wide text.
ConsolePieces& standardOutputPieces() {
  static ConsolePieces pieces([](std::string_view piece) {
#ifdef _WIN32
    const HANDLE console = consoleOf(ConsoleStream::standardOutput);
    return console != nullptr && writeWide(console, piece);
#else
    return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
#endif
  });
  return pieces;
}

}  // namespace

bool writeConsole(ConsoleStream stream, std::string_view utf8Text) {
  std::FILE* const file = stream == ConsoleStream::standardOutput ? stdout : stderr;
#ifdef _WIN32
  if (const HANDLE console = consoleOf(stream)) {
    try {
      // This also runs before standard error text, since both streams may show in one window.
      flushConsolePieces();
    } catch (const ToolError&) {
      // the message still goes out
    }
    // WriteConsoleW bypasses the C library's buffer, so what waits there must go out first.
    std::fflush(file);
    return writeWide(console, utf8Text);
  }
  const std::string bytes = toCodePage932(toWide(utf8Text));
#else
  const std::string_view bytes = utf8Text;
#endif
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The flush comes first in the condition so that it runs even after a short write.
  return std::fflush(file) == 0 && whole;
}

std::string redirectedConsoleBytes(std::string_view utf8Text) {
#ifdef _WIN32
  return toCodePage932(toWide(utf8Text));
#else
  return std::string(utf8Text);
#endif
}

std::size_t widePartEnd(std::wstring_view wide, std::size_t start) {
  std::size_t end = std::min(wide.size(), start + widePartSize);
  // If unit 8192 is the second half of a pair, a part from 0 ends at 8191 and the pair opens the
  // next.
  if (end < wide.size() && end > start + 1 && wide[end] >= 0xDC00 && wide[end] <= 0xDFFF) {
    --end;
  }
  return end;
}

bool isWideConsole(ConsoleStream stream) {
#ifdef _WIN32
  return consoleOf(stream) != nullptr;
#else
  static_cast<void>(stream);
  return false;
#endif
}

void ConsolePieces::write(std::string_view utf8Text) {
  gathered_ += utf8Text;
  if (gathered_.size() >= pieceSize) {
    // At most three bytes of a cut-off character stay gathered for the next write.
    pass(wholeCharactersLength(gathered_));
  }
}

void ConsolePieces::flush() { pass(gathered_.size()); }

void ConsolePieces::pass(std::size_t size) {
  if (size == 0) {
    return;
  }
  const bool written = writePiece_(std::string_view(gathered_).substr(0, size));
  // Erased before the failure is thrown, so a later flush does not try the same piece again.
  gathered_.erase(0, size);
  if (!written) {
    failToWriteStandardOutput();
  }
}

void writeConsolePieces(std::string_view utf8Text) { standardOutputPieces().write(utf8Text); }

void flushConsolePieces() { standardOutputPieces().flush(); }

}  // namespace stagegen

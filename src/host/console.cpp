/*
 * Writes UTF-8 text to a standard stream and flushes it at once. On Windows the text first becomes
 * UTF-16, which goes directly to a console or is converted again to code page 932 for a redirected
 * stream; elsewhere the bytes pass unchanged.
 */
#include "host/console.hpp"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include "host/windows_api.hpp"
#endif

namespace stagegen {
namespace {

#ifdef _WIN32
std::wstring toWide(std::string_view utf8Text) {
  if (utf8Text.empty()) {
    return {};
  }
  // The first call only measures. The explicit size means no terminator is counted, so the string
  // gets exactly the converted length.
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
  const int length =
      WideCharToMultiByte(shiftJis, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(shiftJis, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}
#endif

}  // namespace

bool writeConsole(ConsoleStream stream, std::string_view utf8Text) {
  std::FILE* const file = stream == ConsoleStream::standardOutput ? stdout : stderr;
#ifdef _WIN32
  const std::wstring wide = toWide(utf8Text);
  HANDLE handle = GetStdHandle(stream == ConsoleStream::standardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, which is how redirection is recognised.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    // WriteConsoleW bypasses the C library's buffer, so text waiting there must go out first to
    // keep its order.
    std::fflush(file);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 &&
           written == wide.size();
  }
  const std::string bytes = toCodePage932(wide);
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

}  // namespace stagegen

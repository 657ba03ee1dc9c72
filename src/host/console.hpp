#pragma once

#include <string>
#include <string_view>

namespace stagegen {

enum class ConsoleStream { standardOutput, standardError };

// Writes UTF-8 text to the console. On Windows a console receives it as wide
// text and a redirected stream as code page 932 bytes, which a Japanese
// Windows reads correctly. Returns whether all of it was written.
bool writeConsole(ConsoleStream stream, std::string_view utf8Text);

// The bytes that writeConsole puts on a redirected stream for `utf8Text`:
// code page 932 on Windows, the UTF-8 text itself elsewhere.
std::string redirectedConsoleBytes(std::string_view utf8Text);

}  // namespace stagegen

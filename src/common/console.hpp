#pragma once

#include <string_view>

namespace stagegen {

enum class ConsoleStream { standardOutput, standardError };

// Writes UTF-8 text to the console. On Windows a console receives it as wide
// text and a redirected stream as code page 932 bytes, which a Japanese
// Windows reads correctly.
void writeConsole(ConsoleStream stream, std::string_view utf8Text);

}  // namespace stagegen

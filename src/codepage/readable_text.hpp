#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stagegen {

// Texts of data files as a one-line message shows them, in UTF-8: every
// character as itself, except that a control character and a byte that is no
// character are written as \xNN, and that a text of more than
// `longestShown` characters shows its first ones and "…".

// Bytes of code page 932.
std::string readableCodePage932(std::string_view bytes, std::size_t longestShown);

// Bytes meant as UTF-8.
std::string readableUtf8(std::string_view bytes, std::size_t longestShown);

}  // namespace stagegen

#pragma once

#include <string>

// Shift_JIS texts of the tests' tables and records, the readable text beside
// each.
namespace stagegen::fixtures::sjis {

inline const std::string forest = "\x90\x58";           // 森
inline const std::string cave = "\x93\xB4\x8C\x41";     // 洞窟
inline const std::string mountain = "\x8E\x52";         // 山
inline const std::string note = "\x94\xF5\x8D\x6C";     // 備考
inline const std::string display = "\x95\x5C\x8E\xA6";  // 表示
// 表: its second byte is 0x5C, the ASCII backslash, which a byte-wise reader
// must not take for an escape.
inline const std::string backslashKanji = "\x95\x5C";
// 仮: the name the palette tools give a stage that its mode leaves unnamed.
inline const std::string placeholder = "\x89\xBC";

}  // namespace stagegen::fixtures::sjis

#pragma once

#include <string_view>

namespace stagegen::fixed_texts {

// The fixed pieces of the page texts, as the Shift_JIS bytes that the stage
// file stores. The readable text stands beside each.

inline constexpr std::string_view lineBreak = "\r\n";

// "　　　　　被ダメ回数:#C"
inline constexpr std::string_view hitsLabel = "\x81@\x81@\x81@\x81@\x81@\x94\xED\x83_\x83\x81\x89\xF1\x90\x94:#C";
// "_2z.回　　g：#C"
inline constexpr std::string_view hitsSuffixAndTimeLabel = "_2z.\x89\xF1\x81@\x81@g\x81\x46#C";
// "_4z.秒"
inline constexpr std::string_view timeSuffix = "_4z.\x95\x62";
// "o:#S"
inline constexpr std::string_view markLabel = "o:#S";
// "　" (ideographic space), eighteen of which and a "." make a blank row
inline constexpr std::string_view fullWidthSpace = "\x81@";
inline constexpr std::string_view blankRowEnd = ".";
inline constexpr int blankRowSpaces = 18;
// "＿" (full-width low line), thirty-eight of which make an underscore row
inline constexpr std::string_view fullWidthLowLine = "\x81Q";
inline constexpr int underscoreRowLength = 38;
// "sW"
inline constexpr std::string_view worldLabel = "sW";
// "合計:#C"
inline constexpr std::string_view worldTotalLabel = "\x8D\x87\x8Cv:#C";
// "_2z./"
inline constexpr std::string_view worldTotalSeparator = "_2z./";
// "s総合計：#C320_3z. / "
inline constexpr std::string_view grandTotalLabel = "s\x91\x8D\x8D\x87\x8Cv\x81\x46#C320_3z. / ";
// "　　無傷クリア数：#C970_3z."
inline constexpr std::string_view flawlessClearsLabel =
    "\x81@\x81@\x96\xB3\x8F\x9D\x83N\x83\x8A\x83\x41\x90\x94\x81\x46#C970_3z.";

}  // namespace stagegen::fixed_texts

# Checks the guide as Notepad (also before Windows 10 1809) reads it: UTF-8
# with a byte-order mark, and CR LF at the end of every line, the last one
# included.
#   cmake -DGUIDE=<説明書.txt> -P check_guide.cmake
file(READ "${GUIDE}" head LIMIT 3 HEX)
if(NOT head STREQUAL "efbbbf")
  message(FATAL_ERROR "${GUIDE} does not start with a UTF-8 byte-order mark")
endif()
# Read as hex: file(READ) as text would hide a CR.
file(READ "${GUIDE}" bytes HEX)
# One "xx " per byte, so that a match can only start at a byte.
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(REPLACE "0d 0a " "" without_line_ends "${bytes}")
if(without_line_ends MATCHES "(^| )0[ad] ")
  message(FATAL_ERROR "${GUIDE} has a line end other than CR LF")
endif()
if(NOT bytes MATCHES "0d 0a $")
  message(FATAL_ERROR "${GUIDE} does not end with CR LF")
endif()
file(READ "${GUIDE}" guide)
# The guide names modes and texts as the messages do.
foreach(word IN ITEMS "ハード" "補足テキスト")
  string(FIND "${guide}" "${word}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${GUIDE} does not use the messages' word ${word}")
  endif()
endforeach()
string(FIND "${guide}" "2 つ目のテキスト" found)
if(NOT found EQUAL -1)
  message(FATAL_ERROR "${GUIDE} names the second text otherwise than the messages do")
endif()
message(STATUS "${GUIDE}: every line ends with CR LF")

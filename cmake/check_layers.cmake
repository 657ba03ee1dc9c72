# The layers of src/: each folder is one library, and a folder includes only
# folders listed before it in src/CMakeLists.txt. Run as a test:
#   cmake -D SOURCE_DIR=<repository> -P check_layers.cmake
# Every include of a folder listed after the including one, or of a folder
# that is not listed, is reported, and the test fails.
file(STRINGS ${SOURCE_DIR}/src/CMakeLists.txt subdirectories REGEX "^add_subdirectory\\(")
set(order)
foreach(line IN LISTS subdirectories)
  string(REGEX REPLACE "^add_subdirectory\\(([a-z0-9_]+)\\).*" "\\1" folder "${line}")
  list(APPEND order ${folder})
endforeach()

set(wrong 0)
foreach(folder IN LISTS order)
  list(FIND order ${folder} level)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.hpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z0-9_]+/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z0-9_]+)/.*" "\\1" used "${include}")
      list(FIND order ${used} usedLevel)
      if(usedLevel EQUAL -1 OR usedLevel GREATER level)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        message("${shown}: ${include}: ${used}/ is not a layer below ${folder}/")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} includes against the layer order of src/CMakeLists.txt")
endif()

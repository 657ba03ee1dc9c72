# The layers of src/: each folder is one library, and a folder includes only
# folders listed before it in src/CMakeLists.txt. Run as a test:
#   cmake -D SOURCE_DIR=<repository> -D GRAPH=<build>/layer_graph.cmake -P check_layers.cmake
# Every include of a folder listed after the including one, or of a folder
# that is not listed, is reported, and the test fails. With the build's
# graph of links (cmake/LayerGraph.cmake), so is every include of a folder
# whose library the including code does not see: a source of a library or
# program includes only the folders of the libraries it links (and their
# public links), a header of src/ only the folders its library passes on.
file(STRINGS ${SOURCE_DIR}/src/CMakeLists.txt subdirectories REGEX "^add_subdirectory\\(")
set(order)
foreach(line IN LISTS subdirectories)
  string(REGEX REPLACE "^add_subdirectory\\(([a-z0-9_]+)\\).*" "\\1" folder "${line}")
  list(APPEND order ${folder})
endforeach()

set(wrong 0)

# Reports each include in `source` of a library's folder not in `folders`
# (apps/, the programs' folder, has no library), and of a header of
# tests/support whose library is not in `targets`.
function(check_includes source folders targets why)
  file(STRINGS ${source} includes REGEX "^#include \"[a-z0-9_]+/")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z0-9_]+)/([^\"]*)\".*" "\\1" used "${include}")
    string(REGEX REPLACE "^#include \"([a-z0-9_]+)/([^\"]*)\".*" "\\2" file "${include}")
    set(problem "")
    list(FIND libraryFolders ${used} library)
    list(FIND folders ${used} allowedAt)
    if(NOT library EQUAL -1 AND allowedAt EQUAL -1)
      set(problem "${why} (it sees ${folders})")
    elseif(used STREQUAL "support")
      string(MAKE_C_IDENTIFIER "${SOURCE_DIR}/tests/support/${file}" key)
      list(FIND targets "${owner_${key}}" ownerAt)
      if(NOT DEFINED owner_${key})
        set(problem "no library lists that header among its sources")
      elseif(ownerAt EQUAL -1)
        set(problem "${why}: ${owner_${key}}")
      endif()
    endif()
    if(problem)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      message("${shown}: ${include}: ${problem}")
      math(EXPR wrong "${wrong} + 1")
      set(wrong ${wrong} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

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

if(DEFINED GRAPH)
  include(${GRAPH})
  foreach(target IN LISTS targets)
    foreach(header IN LISTS ${target}_headers)
      string(MAKE_C_IDENTIFIER "${header}" key)
      set(owner_${key} ${target})
    endforeach()
  endforeach()
  foreach(target IN LISTS targets)
    foreach(source IN LISTS ${target}_sources)
      check_includes(${source} "${${target}_includable}" "${${target}_sees}" "${target} does not link its library")
    endforeach()
    set(headers ${${target}_headers})
    set(folder "${${target}_folder}")
    if(folder)
      file(GLOB folderHeaders ${SOURCE_DIR}/src/${folder}/*.hpp)
      list(APPEND headers ${folderHeaders})
    endif()
    foreach(header IN LISTS headers)
      check_includes(${header} "${${target}_exposed}" "${${target}_passes}"
                     "${target} does not pass its library on to what includes its headers")
    endforeach()
  endforeach()
endif()

if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} includes against the layers of src/ or the links of the build")
endif()

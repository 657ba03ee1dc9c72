# What each target's sources may include of src/, from the targets' links:
# write_layer_graph(<file>) writes, for every library and program of the
# build that has sources in the repository, the folders of src/ whose
# libraries it links (its sources may include those) and the folders that it
# passes on to what links it (its headers may include only those). The test
# of cmake/check_layers.cmake reads the file.

# The targets of `directory` and of the directories below it.
function(_layer_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _layer_targets(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folder of src/ that holds `target`, or "".
function(_layer_folder target out)
  set(folder "")
  get_target_property(directory ${target} SOURCE_DIR)
  cmake_path(GET directory PARENT_PATH parent)
  if(parent STREQUAL "${PROJECT_SOURCE_DIR}/src")
    cmake_path(GET directory FILENAME folder)
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The targets among `links` (a target's links) and those whose usage
# requirements they pass on: their interface links (not those for linking
# only), and theirs.
function(_layer_through out)
  set(through)
  foreach(link IN LISTS ARGN)
    if(TARGET ${link} AND NOT link MATCHES "^\\$<")
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        get_target_property(passed ${link} INTERFACE_LINK_LIBRARIES)
        if(passed)
          _layer_through(further ${passed})
        endif()
        list(APPEND through ${link} ${further})
        set(further)
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES through)
  set(${out} ${through} PARENT_SCOPE)
endfunction()

# The folders of the libraries among `targets`.
function(_layer_folders out)
  set(folders)
  foreach(target IN LISTS ARGN)
    _layer_folder(${target} folder)
    if(folder)
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(write_layer_graph file)
  _layer_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "# Written by cmake/LayerGraph.cmake.\n")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(directory ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files)
    set(headers)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|hpp)$" AND NOT source MATCHES "\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
        if(path MATCHES "\\.hpp$")
          list(APPEND headers ${path})
        else()
          list(APPEND files ${path})
        endif()
      endif()
    endforeach()
    _layer_folder(${target} folder)
    if(NOT files AND NOT headers AND NOT target STREQUAL folder)
      continue()
    endif()
    # What the sources see: each link and what it passes on; what the
    # headers may see: what the target passes on.
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    _layer_through(seen ${links})
    _layer_through(passed ${interface})
    _layer_folders(includable ${seen} ${passed})
    list(APPEND includable ${folder})
    _layer_folders(exposed ${passed})
    list(APPEND exposed ${folder})
    # The folder's own library answers for the folder's headers.
    if(NOT target STREQUAL folder)
      set(folder "")
    endif()
    if(folder)
      string(APPEND text "list(APPEND libraryFolders ${folder})\n")
    endif()
    string(APPEND text "list(APPEND targets ${target})\n"
                       "set(${target}_folder \"${folder}\")\n"
                       "set(${target}_sources \"${files}\")\n"
                       "set(${target}_headers \"${headers}\")\n"
                       "set(${target}_sees \"${target};${seen};${passed}\")\n"
                       "set(${target}_passes \"${target};${passed}\")\n"
                       "set(${target}_includable \"${includable}\")\n"
                       "set(${target}_exposed \"${exposed}\")\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# What a user installs: the tools, the Japanese guide and the README, side by
# side in one folder (the same layout on every platform). On Windows each
# .exe also carries its version information and application manifest.
# `cpack` (or the workflow preset windows-package) makes the ZIP download.

# The programs of the download, with the description Explorer shows for each.
set(stagegen_tools palettegen palettegen-oni worldmapgen)
set(stagegen_description_palettegen "パレットステージ生成（ノーマル）")
set(stagegen_description_palettegen-oni "パレットステージ生成（鬼）")
set(stagegen_description_worldmapgen "ワールドマップ生成")
set(STAGEGEN_GUIDE_STAGEDOC "")
set(STAGEGEN_GUIDE_STAGEDOC_USE "")
if(TARGET stagedoc)
  list(APPEND stagegen_tools stagedoc)
  set(stagegen_description_stagedoc "ステージファイルの内容表示と書き戻し")
  set(STAGEGEN_GUIDE_STAGEDOC "
  stagedoc.exe         ファイルの中身を JSON で表示し、JSON から書き戻します")
  set(STAGEGEN_GUIDE_STAGEDOC_USE "

stagedoc.exe は、コマンドプロンプトか PowerShell で使います
（.\\stagedoc.exe --help で使い方を表示します）。ファイルを 1 つ stagedoc.exe の
上にドラッグ＆ドロップすると、そのファイルの中身を横に「ファイル名.json」として
書き出し、その「ファイル名.json」をドロップすると元のファイルに書き戻します。")
endif()

set(stagegen_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
# Who makes the tools, for Explorer's file properties.
set(STAGEGEN_COMPANY "stagegen-tools の開発者")
set(STAGEGEN_COPYRIGHT "Copyright (C) 2026 stagegen-tools の開発者")

if(WIN32)
  foreach(tool IN LISTS stagegen_tools)
    set(STAGEGEN_TOOL ${tool})
    set(STAGEGEN_TOOL_DESCRIPTION "${stagegen_description_${tool}}")
    set(STAGEGEN_MANIFEST ${stagegen_packaging_dir}/tool.manifest)
    set(resource_script ${PROJECT_BINARY_DIR}/resources/${tool}.rc)
    configure_file(${stagegen_packaging_dir}/tool.rc.in ${resource_script} @ONLY)
    target_sources(${tool} PRIVATE ${resource_script})
    # The manifest is read by the resource compiler, so a change rebuilds the resource.
    set_property(SOURCE ${resource_script} TARGET_DIRECTORY ${tool} APPEND PROPERTY OBJECT_DEPENDS
      ${stagegen_packaging_dir}/tool.manifest)
  endforeach()
endif()

# The guide, for Notepad: UTF-8 with a byte-order mark (kept from the
# source), CR LF at the end of every line, also of the lines that the
# variables above bring in (which configure_file's NEWLINE_STYLE leaves).
set(VERSION ${PROJECT_VERSION})
file(READ ${stagegen_packaging_dir}/説明書.txt.in stagegen_guide)
string(CONFIGURE "${stagegen_guide}" stagegen_guide @ONLY)
string(REPLACE "\r\n" "\n" stagegen_guide "${stagegen_guide}")
string(REPLACE "\n" "\r\n" stagegen_guide "${stagegen_guide}")
set(stagegen_guide_file ${PROJECT_BINARY_DIR}/packaging/説明書.txt)
set(stagegen_guide_written "")
if(EXISTS ${stagegen_guide_file})
  file(READ ${stagegen_guide_file} stagegen_guide_written)
endif()
if(NOT stagegen_guide_written STREQUAL stagegen_guide)
  file(WRITE ${stagegen_guide_file} "${stagegen_guide}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stagegen_packaging_dir}/説明書.txt.in)

install(TARGETS ${stagegen_tools} RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/packaging/説明書.txt ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(stagegen_platform windows-x64)
  else()
    set(stagegen_platform windows-x86)
  endif()
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" stagegen_platform)
endif()

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${stagegen_platform})
# Unpacked, the files are in one folder of the package's name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_SOURCE_GENERATOR "")
# Two builds of one commit give the same ZIP: every time in the archive is
# SOURCE_DATE_EPOCH, which CPack's archive generator takes for the files'
# times; unless the environment gives one, it is the last commit's time.
set(stagegen_source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(stagegen_source_date_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE stagegen_source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT stagegen_source_date_epoch MATCHES "^[0-9]+$")
  # 2026-01-01 00:00 UTC, for a source tree without its history.
  set(stagegen_source_date_epoch 1767225600)
endif()
set(stagegen_cpack_options ${PROJECT_BINARY_DIR}/packaging/cpack_options.cmake)
file(CONFIGURE OUTPUT ${stagegen_cpack_options} @ONLY CONTENT [[
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} @stagegen_source_date_epoch@)
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${stagegen_cpack_options})
include(CPack)

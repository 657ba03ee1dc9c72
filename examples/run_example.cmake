# Writes the example game folder and runs the three tools in it, as a game
# author would in a game's data folder, then lists what each tool wrote.
# Variables: FOLDER, MAKE_EXAMPLE, PALETTEGEN, PALETTEGEN_ONI, WORLDMAPGEN,
# and EMULATOR (a |-separated command that runs the programs, or empty).
string(REPLACE "|" ";" emulator "${EMULATOR}")

file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND ${emulator} "${MAKE_EXAMPLE}" "${FOLDER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make-example-game failed (${status})")
endif()
message("Example game folder: ${FOLDER}")

foreach(run IN ITEMS
    "palettegen|${PALETTEGEN}|Quilldor-1(生成結果).stg4_1010"
    "palettegen-oni|${PALETTEGEN_ONI}|Quilldor_鬼-1(生成結果).stg4_1010"
    "worldmapgen|${WORLDMAPGEN}|WorldMap(生成結果).dat")
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 tool)
  list(GET run 1 program)
  list(GET run 2 result)
  execute_process(COMMAND ${emulator} "${program}" WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} failed with exit status ${status}")
  endif()
  file(SIZE "${FOLDER}/${result}" size)
  message("  ${tool} wrote ${result} (${size} bytes)")
endforeach()

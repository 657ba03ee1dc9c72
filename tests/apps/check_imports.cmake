# Checks that a Windows program needs no DLL but Windows' own KERNEL32.dll and
# msvcrt.dll, as the README says.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<program.exe> -P check_imports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
string(TOUPPER "${imports}" imports)
list(SORT imports)
if(NOT imports STREQUAL "KERNEL32.DLL;MSVCRT.DLL")
  message(FATAL_ERROR "${PROGRAM} imports ${imports}, not only KERNEL32.dll and msvcrt.dll")
endif()

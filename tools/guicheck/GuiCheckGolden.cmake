# Runs "kt7data guicheck PATHS" in WORKDIR and compares its output, byte for
# byte, with GOLDEN; the exit code must be EXPECTED_CODE.
execute_process(COMMAND ${KT7DATA} guicheck ${PATHS}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULT_VARIABLE code)
file(READ ${GOLDEN} expected)
if(NOT code EQUAL EXPECTED_CODE)
  message(FATAL_ERROR "kt7data guicheck exited with ${code}, expected ${EXPECTED_CODE}\n${errors}${actual}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "kt7data guicheck output differs from ${GOLDEN}\n--- actual ---\n${actual}--- expected ---\n${expected}")
endif()

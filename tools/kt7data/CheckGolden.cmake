# Runs "kt7data check fixtures" in WORKDIR and compares its output, byte for
# byte, with GOLDEN; the fixtures hold errors, so the exit code must be 1.
execute_process(COMMAND ${KT7DATA} check fixtures
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULT_VARIABLE code)
file(READ ${GOLDEN} expected)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "kt7data check exited with ${code}, expected 1\n${errors}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "kt7data check output differs from ${GOLDEN}\n--- actual ---\n${actual}--- expected ---\n${expected}")
endif()

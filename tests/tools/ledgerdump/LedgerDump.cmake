# ledgerdump over the tiny world (a copy of DATA in WORK with worldgen's tiny
# world written over it) and a save kt7sim plays for 30 days as Tamsar: each
# line of cases.txt runs it once with its options and compares the output
# with its golden (golden/NAME.txt); BLESS set writes the goldens afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../../source/main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LedgerDumpCases.cmake)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --play TAM --days 30 --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()

ledgerdump_cases(${CMAKE_CURRENT_LIST_DIR}/cases.txt ${WORK}/played.kt7)

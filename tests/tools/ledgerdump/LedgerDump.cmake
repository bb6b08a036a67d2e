# ledgerdump over the tiny world (a copy of DATA in WORK with worldgen's tiny
# world written over it) and a save kt7sim plays for 30 days as Tamsar: each
# line of cases.txt runs it once with its options and compares the output
# with its golden (golden/NAME.txt); BLESS set writes the goldens afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../../source/main/TinyWorldCopy.cmake)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --play TAM --days 30 --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/cases.txt lines)
set(failed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words name)
  execute_process(COMMAND ${LEDGERDUMP} --world ${WORK}/world --load ${WORK}/played.kt7 ${words}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "ledgerdump (${name}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(golden ${CMAKE_CURRENT_LIST_DIR}/golden/${name}.txt)
  if(BLESS)
    file(WRITE ${golden} "${output}")
  endif()
  file(READ ${golden} expected)
  if(NOT output STREQUAL expected)
    string(APPEND failed "${name}:\n${output}\nexpected:\n${expected}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "ledgerdump differs from its goldens\n${failed}")
endif()

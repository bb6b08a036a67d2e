# Plays the sample world (seed 11) for two years as Orrhenland, the Temple
# See's oldest vassal, answering every offer with yes, with the orders of
# ORDERS: the See's demand of annexation reaches the human vassal, which
# accepts, the hook fires for the See and Orrhenland is taken whole.
include(${CMAKE_CURRENT_LIST_DIR}/../commands/OrderRuns.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE
     PATTERN "save games" EXCLUDE)
# Leaders from the history only, as in the orders' own test: the See keeps
# the diplomat its demand needs.
set(ORDER_RUN_GAMEPLAY_OPTIONS "0 0 1 0 0 0 0 0 2 0 1 0 0 1")
set_order_run_options(${WORK}/world)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 11 --play ORH --answer accept --orders ${ORDERS}
                        --months 24 --events ${WORK}/E.txt --debug-log ${WORK}/debug.log
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(STRINGS ${WORK}/E.txt lines REGEX " (diplomacy annexationaction PAP ORH|on_action PAP on_diplomatic_annex|annexed PAP ORH)")
# The demand, then on the answer's day the hook, the annexation and the
# accepted answer.
set(expected "diplomacy annexationaction PAP ORH 0;on_action PAP on_diplomatic_annex 9115;annexed PAP ORH;diplomacy annexationaction PAP ORH 2")
set(seen "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9.]+ " "" line "${line}")
  list(APPEND seen "${line}")
endforeach()
if(NOT seen STREQUAL expected)
  message(FATAL_ERROR "the human vassal's log:\n${lines}\nexpected: ${expected}")
endif()

# Plays the sample world (seed 3) for two years with the command orders of
# ORDERS posted by the authority, in two separate working folders: the two
# saves must be byte-identical, and the orders the game refused must be
# exactly those the orders file marks as refused.
file(REMOVE_RECURSE ${WORK})
foreach(run first second)
  file(MAKE_DIRECTORY ${WORK}/${run})
  file(COPY ${DATA}/ DESTINATION ${WORK}/${run}/world
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE
       PATTERN "save games" EXCLUDE)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/${run}/world --seed 3 --orders ${ORDERS} --months 24
                          --save ${WORK}/${run}/S.kt7 --debug-log ${WORK}/${run}/debug.log
                  WORKING_DIRECTORY ${WORK}/${run}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
file(SHA256 ${WORK}/first/S.kt7 first)
file(SHA256 ${WORK}/second/S.kt7 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs saved different games: ${WORK}/first/S.kt7 ${WORK}/second/S.kt7")
endif()

# Every refused order leaves one Error line naming its keyword; the orders
# file marks each order meant to be refused with a "# refused" comment line
# just above it. Orders refused when posted are logged before those of the
# same day refused when executed, so the two lists are compared sorted.
file(STRINGS ${WORK}/first/debug.log refused_lines REGEX "Refused order ")
set(refused "")
foreach(line IN LISTS refused_lines)
  string(REGEX MATCH "Refused order ([a-z_0-9]+)" found "${line}")
  list(APPEND refused ${CMAKE_MATCH_1})
endforeach()
file(STRINGS ${ORDERS} order_lines)
set(expected "")
set(marked FALSE)
foreach(line IN LISTS order_lines)
  if(line MATCHES "^[ \t]*# refused")
    set(marked TRUE)
  elseif(marked AND line MATCHES "^[ \t]*([a-z_0-9]+)[ \t]*=")
    list(APPEND expected ${CMAKE_MATCH_1})
    set(marked FALSE)
  endif()
endforeach()
list(SORT refused)
list(SORT expected)
if(NOT refused STREQUAL expected)
  message(FATAL_ERROR "refused orders: ${refused}\nexpected: ${expected}")
endif()

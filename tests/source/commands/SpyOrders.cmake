# Plays the sample world (seed 17) for two years with the spies of ORDERS
# posted by the authority, in two separate working folders: the two saves and
# the two event logs must be byte-identical, the event log must hold a "spy"
# line for every order that carried out, and the orders the game refused
# must be exactly those the orders file marks as refused.
file(REMOVE_RECURSE ${WORK})
foreach(run first second)
  file(MAKE_DIRECTORY ${WORK}/${run})
  file(COPY ${DATA}/ DESTINATION ${WORK}/${run}/world
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE
       PATTERN "save games" EXCLUDE)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/${run}/world --seed 17 --orders ${ORDERS} --months 24
                          --events ${WORK}/${run}/E.txt --save ${WORK}/${run}/S.kt7
                          --debug-log ${WORK}/${run}/debug.log
                  WORKING_DIRECTORY ${WORK}/${run}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
foreach(file S.kt7 E.txt)
  file(SHA256 ${WORK}/first/${file} first)
  file(SHA256 ${WORK}/second/${file} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the two runs wrote different files: ${WORK}/first/${file} ${WORK}/second/${file}")
  endif()
endforeach()

# Every refused order leaves one Error line naming its keyword; the orders
# file marks each order meant to be refused with a "# refused" comment line
# just above it. Every other order is a spy sent, and logged as one.
file(STRINGS ${WORK}/first/debug.log refused_lines REGEX "Refused order ")
set(refused "")
foreach(line IN LISTS refused_lines)
  string(REGEX MATCH "Refused order ([a-z_0-9]+)" found "${line}")
  list(APPEND refused ${CMAKE_MATCH_1})
endforeach()
file(STRINGS ${ORDERS} order_lines)
set(expected "")
set(sent 0)
set(marked FALSE)
foreach(line IN LISTS order_lines)
  if(line MATCHES "^[ \t]*# refused")
    set(marked TRUE)
  elseif(line MATCHES "^[ \t]*([a-z_0-9]+)[ \t]*=[ \t]*{")
    if(marked)
      list(APPEND expected ${CMAKE_MATCH_1})
      set(marked FALSE)
    else()
      math(EXPR sent "${sent} + 1")
    endif()
  endif()
endforeach()
list(SORT refused)
list(SORT expected)
if(NOT refused STREQUAL expected)
  message(FATAL_ERROR "refused orders: ${refused}\nexpected: ${expected}")
endif()
file(STRINGS ${WORK}/first/E.txt spy_lines REGEX "^[0-9.]+ spy [A-Z]+ [0-9]+ [a-z_]+ (discovered|secret) (success|failure)$")
list(LENGTH spy_lines logged)
if(NOT logged EQUAL sent)
  message(FATAL_ERROR "${logged} spies logged, ${sent} sent:\n${spy_lines}")
endif()

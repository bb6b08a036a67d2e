# Runs kt7sim's leaf condition cases on a copy of the default world DATA in
# WORK right after the set-up of seed 1 and compares the results and
# condition trees with the golden GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it
# instead). Then twenty years from seed 1 in two processes must dump alike, and a
# country must both hold and lose one of the triggered modifiers whose
# conditions are the economy, force and relation leaves.
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --seed 1 --script ${CASES} --out ${WORK}/leaves.out
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim --script exited with ${code}\n${errors}")
endif()
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/leaves.out ${GOLDEN})
endif()
file(READ ${WORK}/leaves.out written)
file(READ ${GOLDEN} golden)
if(NOT written STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other results than ${GOLDEN}")
endif()
foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 240 --seed 1 --dump ${WORK}/${run}.dump
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
file(READ ${WORK}/first.dump first)
file(READ ${WORK}/second.dump second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two kt7sim dumps of the default world differ")
endif()
# Some country's dump line names one of these modifiers in one month and not
# in another: the lines of each country in month order.
file(STRINGS ${WORK}/first.dump lines REGEX "triggered =")
set(found "")
foreach(modifier merchant_houses trade_dependence standing_levies friends_abroad)
  set(holders "")
  set(losers "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[A-Z][A-Z][A-Z]" tag "${line}")
    if(line MATCHES " ${modifier}( |$)")
      list(APPEND holders ${tag})
    elseif(tag IN_LIST holders)
      list(APPEND losers ${tag})
    endif()
  endforeach()
  if(NOT losers STREQUAL "")
    list(APPEND found ${modifier})
  endif()
endforeach()
if(found STREQUAL "")
  message(FATAL_ERROR "no country both held and lost a triggered modifier of the leaves in twenty years")
endif()
message(STATUS "held and lost: ${found}")

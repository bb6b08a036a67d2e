# Runs kt7sim twice, as two processes, for twenty-five years of seed 3 over
# one copy of DATA in WORK (the second run finds the map caches the first one
# wrote); each run checks the trade every month and fails on a broken check,
# and the two dumps and the two event logs must be byte-identical.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 300 --seed 3 --dump ${WORK}/${run}.dump
                          --events ${WORK}/${run}.events
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
file(READ ${WORK}/first.dump first)
file(READ ${WORK}/second.dump second)
if(first STREQUAL "")
  message(FATAL_ERROR "kt7sim wrote an empty dump")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two kt7sim dumps of the default world differ")
endif()
file(READ ${WORK}/first.events first)
file(READ ${WORK}/second.events second)
if(first STREQUAL "")
  message(FATAL_ERROR "kt7sim wrote an empty event log")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two kt7sim event logs of the default world differ")
endif()

# Fifty years of the default world played as VEL (seed 9), two processes on
# one copy of DATA in WORK: kt7sim checks the world's own processes every
# month (no war past ten years, the pirates' navy at most one fleet past its
# limit, at most eight lucky countries with land under random luck) and ends
# with an error on a fault; both runs must write the same save byte for byte,
# and the sample event that renames the played country must have taken the
# player along to ZAN.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE
     PATTERN "save games" EXCLUDE)

foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world world --play VEL --seed 9 --months 600 --save ${run}.kt7
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run}) exited with ${code}\n${errors}")
  endif()
endforeach()

file(READ ${WORK}/first.kt7 one)
file(READ ${WORK}/second.kt7 two)
if(one STREQUAL "")
  message(FATAL_ERROR "kt7sim wrote an empty save")
endif()
if(NOT one STREQUAL two)
  message(FATAL_ERROR "two processes playing fifty years saved differently")
endif()
if(NOT one MATCHES "\nplayer=\"ZAN\"")
  message(FATAL_ERROR "the player did not follow the played country to ZAN")
endif()

# Runs kt7sim's action cases BLOCKS on a copy of the default world DATA in
# WORK right after the set-up of seed 7, in two processes, and compares both
# results with each other and with the golden GOLDEN (KT7SIM_WRITE_GOLDEN
# set: writes it instead): each case's tooltip and the state lines it changed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --seed 7 --script ${BLOCKS}
                          --out ${WORK}/${run}.out
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim --script (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
file(READ ${WORK}/first.out first)
file(READ ${WORK}/second.out second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two processes wrote other action results")
endif()
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/first.out ${GOLDEN})
endif()
file(READ ${GOLDEN} golden)
if(NOT first STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other action results than ${GOLDEN}")
endif()

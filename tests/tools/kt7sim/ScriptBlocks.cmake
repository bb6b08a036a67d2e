# Runs kt7sim's script cases on a copy of the default world DATA in WORK
# right after the set-up of seed 7 and compares the results and condition
# trees with the golden GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it instead).
# A second run with --months 120 must dump triggered modifiers that countries
# both gain and lose, the same in two processes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --seed 7 --script ${BLOCKS} --out ${WORK}/blocks.out
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim --script exited with ${code}\n${errors}")
endif()
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/blocks.out ${GOLDEN})
endif()
file(READ ${WORK}/blocks.out written)
file(READ ${GOLDEN} golden)
if(NOT written STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other results than ${GOLDEN}")
endif()
foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 120 --seed 7 --dump ${WORK}/${run}.dump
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
# Some country holds a triggered modifier in one month and not in another.
string(REGEX MATCH "triggered = [a-z]" held "${first}")
string(REGEX MATCH "triggered =\n" unheld "${first}")
if(held STREQUAL "" OR unheld STREQUAL "")
  message(FATAL_ERROR "no triggered modifier was both held and not held in ten years")
endif()

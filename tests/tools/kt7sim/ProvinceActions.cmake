# Runs kt7sim's province action cases BLOCKS on a copy of the default world
# DATA in WORK right after the set-up of seed 1 and saves the game:
# - two processes write the same results, and those match the golden GOLDEN
#   (KT7SIM_WRITE_GOLDEN set: writes it instead);
# - the save loaded and saved, and that save loaded and saved again: the
#   last two are byte-identical (entering a loaded game settles it once);
# - two processes loading the save and running one more year write
#   identical saves.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE)

function(province_actions_run name)
  execute_process(COMMAND ${KT7SIM} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${name}) exited with ${code}\n${errors}")
  endif()
endfunction()

function(province_actions_same first second what)
  file(READ ${WORK}/${first} one)
  file(READ ${WORK}/${second} two)
  if(one STREQUAL "")
    message(FATAL_ERROR "kt7sim wrote an empty ${first}")
  endif()
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

foreach(run first second)
  province_actions_run("cases, ${run} run" --world world --months 0 --seed 1 --script ${BLOCKS}
                       --out ${run}.out --save ${run}.save)
endforeach()
province_actions_same(first.out second.out "two processes running the cases")
province_actions_same(first.save second.save "two processes saving after the cases")
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/first.out ${GOLDEN})
endif()
file(READ ${WORK}/first.out results)
file(READ ${GOLDEN} golden)
if(NOT results STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other province action results than ${GOLDEN}")
endif()

province_actions_run("load and save" --world world --load first.save --months 0 --save loaded)
province_actions_run("load and save again" --world world --load loaded --months 0 --save loaded-again)
province_actions_same(loaded loaded-again "a loaded save written again")

province_actions_run("a year, first" --world world --load first.save --seed 1 --months 12 --save year-a)
province_actions_run("a year, second" --world world --load first.save --seed 1 --months 12 --save year-b)
province_actions_same(year-a year-b "two processes running a year from the save")

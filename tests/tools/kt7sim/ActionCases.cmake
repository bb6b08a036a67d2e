# Runs kt7sim's KIND action cases BLOCKS (KIND: province or country) on a
# copy of the default world DATA in WORK right after the set-up of seed 1 and
# saves the game:
# - two processes write the same results, and those match the golden GOLDEN
#   (KT7SIM_WRITE_GOLDEN set: writes it instead);
# - the save read and written again before the game is entered is
#   byte-identical; loaded and saved, and that save loaded and saved again:
#   the last two are byte-identical (entering a loaded game settles it once);
# - two processes loading the save and running one more year write
#   identical saves.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE)

function(action_cases_run name)
  execute_process(COMMAND ${KT7SIM} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${name}) exited with ${code}\n${errors}")
  endif()
endfunction()

# SKIP: a regular expression of what both sides leave out of the comparison.
function(action_cases_same first second what)
  file(READ ${WORK}/${first} one)
  file(READ ${WORK}/${second} two)
  if(ARGC GREATER 3)
    string(REGEX REPLACE "${ARGV3}" "" one "${one}")
    string(REGEX REPLACE "${ARGV3}" "" two "${two}")
  endif()
  if(one STREQUAL "")
    message(FATAL_ERROR "kt7sim wrote an empty ${first}")
  endif()
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

foreach(run first second)
  action_cases_run("cases, ${run} run" --world world --months 0 --seed 1 --script ${BLOCKS}
                       --out ${run}.out --save ${run}.save)
endforeach()
action_cases_same(first.out second.out "two processes running the cases")
action_cases_same(first.save second.save "two processes saving after the cases")
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/first.out ${GOLDEN})
endif()
file(READ ${WORK}/first.out results)
file(READ ${GOLDEN} golden)
if(NOT results STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other ${KIND} action results than ${GOLDEN}")
endif()

# The save read and written again before the game is entered: the same bytes.
action_cases_run("read and written again" --world world --load first.save --months 0 --resave reread.save)
action_cases_same(first.save reread.save "the save read and written again")

action_cases_run("load and save" --world world --load first.save --months 0 --save loaded)
action_cases_run("load and save again" --world world --load loaded --months 0 --save loaded-again)
# Entering a loaded game refills every mercenary pool that is not full (a
# country released by the country cases starts with an empty one), so that
# pool grows on each entry: the country cases compare the rest.
if(KIND STREQUAL "country")
  action_cases_same(loaded loaded-again "a loaded save written again" "[ \t]*mercenary={[^{}]*}[\r\n]*")
else()
  action_cases_same(loaded loaded-again "a loaded save written again")
endif()

action_cases_run("a year, first" --world world --load first.save --seed 1 --months 12 --save year-a)
action_cases_run("a year, second" --world world --load first.save --seed 1 --months 12 --save year-b)
action_cases_same(year-a year-b "two processes running a year from the save")

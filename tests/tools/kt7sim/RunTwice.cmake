# Runs kt7sim twice, as two processes, for twenty-five years of seed 3 over
# one copy of DATA in WORK (the second run finds the map caches the first one
# wrote); each run checks the trade every month and fails on a broken check,
# and the two dumps, event logs and saves must be byte-identical. The dump's
# last strategies (its last 1 January) must show the countries judging the
# world for themselves: more than one personality among them, and some
# country with an interest in the empire or the papacy.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
foreach(run first second)
  kt7sim_run("${run} run" --world world --months 300 --seed 3 --dump ${run}.dump --events ${run}.events
             --save ${run}.save)
endforeach()
kt7sim_same(first.dump second.dump "the two kt7sim dumps of the default world")
kt7sim_same(first.events second.events "the two kt7sim event logs of the default world")
kt7sim_same(first.save second.save "the two saves of the default world")

file(READ ${WORK}/first.dump dump)
string(FIND "${dump}" "\nstrategies " at REVERSE)
if(at EQUAL -1)
  message(FATAL_ERROR "the dump holds no strategies")
endif()
string(SUBSTRING "${dump}" ${at} -1 last)
string(REGEX MATCH "^\nstrategies [0-9.]+" heading "${last}")
set(kinds "")
set(summary "")
set(interests 0)
foreach(personality military capital diplomacy colonial balanced)
  string(REGEX MATCHALL "\npersonality=${personality}\n" found "${last}")
  list(LENGTH found count)
  string(APPEND summary " ${personality} ${count}")
  if(count GREATER 0)
    list(APPEND kinds ${personality})
  endif()
endforeach()
foreach(interest hre_interest papacy_interest)
  string(REGEX MATCHALL "\n${interest}=yes\n" found "${last}")
  list(LENGTH found count)
  string(APPEND summary " ${interest} ${count}")
  math(EXPR interests "${interests} + ${count}")
endforeach()
message(STATUS "${heading}:${summary}")
list(LENGTH kinds distinct)
if(distinct LESS 2 OR interests EQUAL 0)
  message(FATAL_ERROR "the last strategies of the default world (${heading}) hold${summary}")
endif()

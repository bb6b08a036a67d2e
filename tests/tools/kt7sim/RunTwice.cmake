# Runs kt7sim twice, as two processes, for twenty-five years of seed 3 over
# one copy of DATA in WORK (the second run finds the map caches the first one
# wrote); each run checks the trade every month and fails on a broken check,
# and the two dumps, event logs, saves and opponents' views (--ai-dump, one
# block a month) must be byte-identical, as must the tally of the opponents
# each prints at its end, which ends in what the run's diplomacy came to
# (each kind of action by its answers, then the wars declared and ended).
# The debug log says "Starting AI" and has an "AI
# takes control or " line for each opponent the tally counts. The dump's
# last strategies (its last 1 January) must show the countries judging the
# world for themselves: more than one personality among them, and some
# country with an interest in the empire or the papacy.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
foreach(run first second)
  kt7sim_run_output("${run} run" said --world world --months 300 --seed 3 --dump ${run}.dump --events ${run}.events
                    --save ${run}.save --ai-dump ${run}.ai --debug-log ${run}-debug.log)
  kt7sim_opponent_tally("${said}" ${run}_tally ${run}_opponents)
endforeach()
kt7sim_same(first.dump second.dump "the two kt7sim dumps of the default world")
kt7sim_same(first.events second.events "the two kt7sim event logs of the default world")
kt7sim_same(first.save second.save "the two saves of the default world")
kt7sim_same(first.ai second.ai "the two opponents' views of the default world")
if(NOT first_tally STREQUAL second_tally)
  message(FATAL_ERROR "the two runs' tallies of the opponents differ:\n${first_tally}\n${second_tally}")
endif()
message(STATUS "the opponents of the default world:\n${first_tally}")
set(wars "\n  wars declared [0-9]+ ended [0-9]+ white peace [0-9]+ terms [0-9]+ annexation [0-9]+\n$")
if(NOT first_tally MATCHES "\n  diplomacy [a-z_]+ sent [0-9]+ declined [0-9]+ accepted [0-9]+\n"
   OR NOT first_tally MATCHES "${wars}")
  message(FATAL_ERROR "the tally of the default world tells no diplomacy:\n${first_tally}")
endif()

file(STRINGS ${WORK}/first.ai months REGEX "^ai ")
list(LENGTH months monthCount)
if(NOT monthCount EQUAL 300)
  message(FATAL_ERROR "the opponents' view holds ${monthCount} months, not 300")
endif()
file(STRINGS ${WORK}/first-debug.log starting REGEX "Starting AI$")
file(STRINGS ${WORK}/first-debug.log taking REGEX "AI takes control or ")
list(LENGTH starting startCount)
list(LENGTH taking takeCount)
if(NOT startCount EQUAL 1 OR first_opponents EQUAL 0 OR NOT takeCount EQUAL first_opponents)
  message(FATAL_ERROR "the debug log says \"Starting AI\" ${startCount} times and gives ${takeCount} countries to "
                      "the computer; kt7sim counted ${first_opponents} opponents")
endif()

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

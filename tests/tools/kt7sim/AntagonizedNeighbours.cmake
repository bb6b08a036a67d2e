# Two computer-run neighbours of the tiny world, Tamsar and Braskar, are set
# against each other by the events of EVENTS (copied into the world's events
# folder): thirty-six months of seed 53, played twice as two processes, give
# byte-identical event logs, dumps and opponents' views, and the same tally
# of the opponents and of the run's diplomacy, which a third run without an
# event log counts alike. The events fire for
# both countries, and the first strategies dumped after them (1 January)
# hold each as the other's country to antagonize. The world's country of one
# province, Braskar, is of the Temple See's people and faith, and the Temple
# See's strategy protects it.
#
# The course of the quarrel: the event log holds a declaration of war
# between the two and the end of the war it began, and the opponents' view
# names the other as a war target (on the day the target changed); and the
# Temple See guarantees Braskar.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(world)
file(COPY ${EVENTS} DESTINATION ${WORK}/world/events)
foreach(run first second)
  kt7sim_run_output("${run} run" said --world world --seed 53 --months 36 --events ${run}.events --ai-dump ${run}.ai
                    --dump ${run}.dump)
  kt7sim_opponent_tally("${said}" ${run}_tally ${run}_opponents)
endforeach()
kt7sim_run_output("run without an event log" said --world world --seed 53 --months 36 --ai-dump third.ai
                  --dump third.dump)
kt7sim_opponent_tally("${said}" third_tally third_opponents)
if(NOT first_tally STREQUAL second_tally OR NOT first_tally STREQUAL third_tally)
  message(FATAL_ERROR "the tallies of the quarrelling neighbours differ:\n${first_tally}\n${second_tally}\n"
                      "without an event log:\n${third_tally}")
endif()
if(NOT first_tally MATCHES "\n  wars declared [0-9]+ ended [0-9]+ white peace [0-9]+ terms [0-9]+ annexation [0-9]+\n$")
  message(FATAL_ERROR "the tally of the quarrelling neighbours ends in no count of the wars:\n${first_tally}")
endif()
message(STATUS "the quarrelling neighbours' tally:\n${first_tally}")
kt7sim_same(first.ai third.ai "the opponents' views of the quarrelling neighbours with and without an event log")
kt7sim_same(first.events second.events "the two event logs of the quarrelling neighbours")
kt7sim_same(first.ai second.ai "the two opponents' views of the quarrelling neighbours")
kt7sim_same(first.dump second.dump "the two dumps of the quarrelling neighbours")

kt7sim_holds(first.events "the event log" "event 9181 TAM " "event 9182 BRA ")
file(READ ${WORK}/first.events events)

# A country's strategy block of the first strategies the dump holds after
# 1411: from "TAG ai={" to the next country's block or the month's lines.
file(READ ${WORK}/first.dump dump)
string(FIND "${dump}" "\nstrategies 1412.1.1\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the dump holds no strategies of 1 January 1412")
endif()
string(SUBSTRING "${dump}" ${at} -1 strategies)
foreach(pair "TAM;BRA;antagonize" "BRA;TAM;antagonize" "PAP;BRA;protect")
  list(GET pair 0 holder)
  list(GET pair 1 target)
  list(GET pair 2 list)
  string(FIND "${strategies}" "\n${holder} ai={\n" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "the strategies of 1 January 1412 hold no block of ${holder}")
  endif()
  string(SUBSTRING "${strategies}" ${begin} -1 block)
  string(SUBSTRING "${block}" 1 -1 rest)
  string(REGEX MATCH "\n([A-Z][A-Z][A-Z] ai={|month )" next "${rest}")
  if(next)
    string(FIND "${rest}" "${next}" end)
    string(SUBSTRING "${rest}" 0 ${end} block)
  endif()
  string(FIND "${block}" "${list}={\n    id=\"${target}\"\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${holder}'s strategy of 1 January 1412 does not ${list} ${target}:\n${block}")
  endif()
endforeach()

# The declaration between the two, the war it began and that war's end.
string(REGEX MATCH "\n[0-9.]+ diplomacy declarewar (TAM BRA|BRA TAM) " declared "${events}")
if(NOT declared)
  message(FATAL_ERROR "the event log holds no declaration of war between Tamsar and Braskar")
endif()
string(REGEX MATCHALL "\n1[0-9.]+ war start \"[^\"]+\"[^\n]*\n" started "${events}")
set(ended "")
foreach(line ${started})
  if(line MATCHES "^\n1411\\.4\\.1 " OR NOT line MATCHES " (TAM|BRA) .*vs.* (TAM|BRA)")
    continue()
  endif()
  string(REGEX MATCH "\"[^\"]+\"" name "${line}")
  string(FIND "${events}" " war end ${name}\n" at)
  if(NOT at EQUAL -1)
    set(ended "${name}")
  endif()
endforeach()
if(ended STREQUAL "")
  message(FATAL_ERROR "no war between Tamsar and Braskar begun in play ends within the thirty-six months")
endif()
file(READ ${WORK}/first.ai view)
if(NOT view MATCHES "war target[^\n]*(TAM|BRA)")
  message(FATAL_ERROR "the opponents' view names neither Tamsar nor Braskar as a war target")
endif()
if(NOT view MATCHES "(^|\n)[0-9.]+ (TAM war targets[^\n]* BRA|BRA war targets[^\n]* TAM) [0-9]")
  message(FATAL_ERROR "the opponents' view has no day on which Tamsar or Braskar took the other as a war target")
endif()
if(NOT events MATCHES "\n[0-9.]+ diplomacy guaranteeaction PAP BRA ")
  message(FATAL_ERROR "the Temple See never guarantees Braskar")
endif()

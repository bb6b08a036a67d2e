# The default world plays MONTHS months with each of SEEDS, every country
# computer-run, twice per seed: the two saves and the two opponents' views
# are the same bytes. The end summary counts the sea war (blockades,
# patrols, explorations) and the sea transport (landings, escorts,
# invasions); with FULL set the seeds together land at least one army and
# blockade at least one port.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

set(landed 0)
set(blockaded 0)
foreach(seed IN LISTS SEEDS)
  foreach(run first second)
    kt7sim_run_output("seed ${seed} ${run}" said_${run} --world world --seed ${seed} --months ${MONTHS}
                      --save ${seed}-${run}.kt7 --ai-dump ${seed}-${run}.ai)
  endforeach()
  kt7sim_same(${seed}-first.kt7 ${seed}-second.kt7 "the two saves of seed ${seed}")
  kt7sim_same(${seed}-first.ai ${seed}-second.ai "the two opponents' views of seed ${seed}")
  set(counts "")
  foreach(pair "sea war:blockades" "sea war:patrols" "sea war:explorations" "sea transport:landings"
               "sea transport:escorts" "sea transport:invasions")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 line)
    list(GET pair 1 name)
    kt7sim_summary_count("${said_first}" "${line}" ${name} number)
    string(APPEND counts " ${name} ${number}")
    if(name STREQUAL "landings")
      math(EXPR landed "${landed} + ${number}")
    elseif(name STREQUAL "blockades")
      math(EXPR blockaded "${blockaded} + ${number}")
    endif()
  endforeach()
  message(STATUS "seed ${seed}:${counts}")
endforeach()
if(FULL AND (landed LESS 1 OR blockaded LESS 1))
  message(FATAL_ERROR "seeds ${SEEDS} over ${MONTHS} months: landings ${landed}, blockades ${blockaded}")
endif()

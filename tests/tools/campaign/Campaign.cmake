# The computer campaign: the world in DATA (or, with WORLDGEN, the full-size
# world it generates for WORLD_SEED with COUNTRIES countries) played MONTHS
# months with each of SEEDS, every country computer-run, each run a process
# of its own in WORK. kt7sim checks the world's own processes every month
# and exits with an error on a fault; beyond that, each run
# - logs no Error line in its debug log;
# - declares wars and ends wars (its closing tally);
# - hands provinces from one country to another and founds colonies on land
#   nobody owned (its event log);
# - gains technology: the countries' levels summed are higher at the end
#   than at the start (the saves);
# and with SEA set the seeds together land at least one army and blockade
# at least one port.
include(${CMAKE_CURRENT_LIST_DIR}/../kt7sim/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
if(WORLDGEN)
  execute_process(COMMAND ${WORLDGEN} --size full --seed ${WORLD_SEED} --countries ${COUNTRIES} --out ${WORK}/world
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
  endif()
endif()

# The technology levels of every country of the save FILE, summed.
function(campaign_technology file out)
  file(STRINGS ${WORK}/${file} lines REGEX "^        [a-z]+_tech={[0-9]+ ")
  set(sum 0)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "{([0-9]+) " level "${line}")
    math(EXPR sum "${sum} + ${CMAKE_MATCH_1}")
  endforeach()
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

# The start is the history's, whatever the seed.
kt7sim_run("the start" --world world --seed 1 --months 0 --save start.kt7)
campaign_technology(start.kt7 start_technology)

# A count of the closing tally, by the words before it: "wars declared", ...
function(campaign_tally said words out)
  string(REGEX MATCH "\n  [^\n]*${words} ([0-9]+)" found "${said}")
  if(found STREQUAL "")
    message(FATAL_ERROR "kt7sim printed no count of ${words}:\n${said}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

set(landed 0)
set(blockaded 0)
foreach(seed IN LISTS SEEDS)
  string(TIMESTAMP began "%s")
  kt7sim_run_output("seed ${seed}" said --world world --seed ${seed} --months ${MONTHS} --save ${seed}.kt7
                    --events ${seed}.events --ai-dump ${seed}.ai --debug-log ${seed}.log)
  string(TIMESTAMP ended "%s")
  math(EXPR seconds "${ended} - ${began}")

  file(STRINGS ${WORK}/${seed}.log error_lines REGEX "^Error\\[")
  if(error_lines)
    list(SUBLIST error_lines 0 20 error_lines)
    list(JOIN error_lines "\n" error_text)
    message(FATAL_ERROR "seed ${seed} logged Error lines:\n${error_text}")
  endif()

  campaign_tally("${said}" "wars declared" declared)
  campaign_tally("${said}" "wars declared [0-9]+ ended" ended)
  file(STRINGS ${WORK}/${seed}.events changed REGEX "^[0-9.]+ province [0-9]+ owner [A-Z][A-Z][A-Z] [A-Z][A-Z][A-Z]$")
  file(STRINGS ${WORK}/${seed}.events colonies REGEX "^[0-9.]+ province [0-9]+ owner --- [A-Z][A-Z][A-Z]$")
  list(LENGTH changed changed)
  list(LENGTH colonies colonies)
  campaign_technology(${seed}.kt7 technology)
  math(EXPR gained "${technology} - ${start_technology}")
  kt7sim_summary_count("${said}" "sea war" blockades blockades)
  kt7sim_summary_count("${said}" "sea transport" landings landings)
  math(EXPR landed "${landed} + ${landings}")
  math(EXPR blockaded "${blockaded} + ${blockades}")
  message(STATUS "seed ${seed}: ${seconds} s, wars declared ${declared} ended ${ended}, provinces changed hands "
                 "${changed}, colonies ${colonies}, technology levels gained ${gained}, landings ${landings}, "
                 "blockades ${blockades}")
  foreach(check "declared;wars declared" "ended;wars ended" "changed;provinces changing hands"
                "colonies;colonies founded" "gained;technology levels gained")
    list(GET check 0 count)
    list(GET check 1 what)
    if(${count} LESS 1)
      message(FATAL_ERROR "seed ${seed} over ${MONTHS} months: no ${what}")
    endif()
  endforeach()
endforeach()
if(SEA AND (landed LESS 1 OR blockaded LESS 1))
  message(FATAL_ERROR "seeds ${SEEDS} over ${MONTHS} months: landings ${landed}, blockades ${blockaded}")
endif()

# The end summary's block of what the game came to: five years of the
# default world, seed 1, played by kt7sim and by kt7game --headless, each in
# a working folder of its own (copies of DATA in WORK). In both the summary
# line is followed by the block, one "key value" line each, every key once
# and every key of the fixed list there; what certainly happens in five
# years counts above 0. kt7sim's tally counts some of the same things its
# own way: the wars declared, the battles, the sieges won and the opponents'
# orders agree with the block.
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "no start_date in ${DATA}/common/defines.txt")
endif()
math(EXPR end_year "${CMAKE_MATCH_1} + 5")
set(until "${end_year}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")

set(fixed_keys
    wars_declared wars_ended wars_ended_white_peace wars_ended_provinces_ceded wars_ended_annexation
    wars_ended_vassalised wars_ended_succession wars_ended_other_terms wars_ended_rebels_won provinces_changed_hands
    colonies_founded technology_levels_gained buildings_built regiments_raised ships_raised regiments_lost ships_lost
    land_battles naval_battles sieges_won assaults landings blockades risings conversions events_fired
    decisions_taken commands_posted commands_refused bank_loans bankruptcies)
set(above_zero wars_declared wars_ended regiments_raised land_battles risings events_fired decisions_taken
    commands_posted)

foreach(run sim game)
  file(COPY ${DATA}/ DESTINATION ${WORK}/${run}
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE
       PATTERN "save games" EXCLUDE)
endforeach()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/sim --seed 1 --months 60 --save ${WORK}/sim.kt7
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE said_sim ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/game --seed 1 --until ${until}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE said_game ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${said_game}\n${errors}")
endif()

foreach(run sim game)
  set(said "${said_${run}}")
  string(REGEX MATCH "\nkt7game: summary [^\n]*\n(([^\n]*\n)*)kt7game: settings written\n" found "${said}")
  if(found STREQUAL "")
    message(FATAL_ERROR "${run}: no summary line followed by the program's end:\n${said}")
  endif()
  set(block "${CMAKE_MATCH_1}")
  message(STATUS "${run}:\n${block}")
  string(REGEX REPLACE "\n$" "" block "${block}")
  string(REPLACE "\n" ";" lines "${block}")
  set(keys "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([a-z0-9_]+) ([0-9]+)$")
      message(FATAL_ERROR "${run}: the block's line \"${line}\" is no key and count")
    endif()
    set(key ${CMAKE_MATCH_1})
    if(key IN_LIST keys)
      message(FATAL_ERROR "${run}: ${key} comes twice")
    endif()
    list(APPEND keys ${key})
    set(${run}_${key} ${CMAKE_MATCH_2})
  endforeach()
  foreach(key IN LISTS fixed_keys)
    if(NOT key IN_LIST keys)
      message(FATAL_ERROR "${run}: the block holds no ${key}")
    endif()
  endforeach()
  foreach(key IN LISTS above_zero)
    if(NOT ${run}_${key} GREATER 0)
      message(FATAL_ERROR "${run}: ${key} ${${run}_${key}} in five years")
    endif()
  endforeach()
  # The risings by type add up to the risings, the kinds of end to the
  # wars ended.
  set(risings 0)
  set(ended 0)
  foreach(key IN LISTS keys)
    if(key MATCHES "^risings_")
      math(EXPR risings "${risings} + ${${run}_${key}}")
    elseif(key MATCHES "^wars_ended_")
      math(EXPR ended "${ended} + ${${run}_${key}}")
    endif()
  endforeach()
  if(NOT risings EQUAL ${run}_risings OR NOT ended EQUAL ${run}_wars_ended)
    message(FATAL_ERROR "${run}: risings by type ${risings} of ${${run}_risings}, wars ended by kind ${ended} of "
                        "${${run}_wars_ended}")
  endif()
endforeach()

# kt7sim's own tally of the same run.
string(REGEX MATCH "\nopponent commands posted ([0-9]+) refused ([0-9]+)\n" found "${said_sim}")
set(tally_posted ${CMAKE_MATCH_1})
set(tally_refused ${CMAKE_MATCH_2})
string(REGEX MATCH "\n  land war [^\n]* battles ([0-9]+) sieges won ([0-9]+) " found "${said_sim}")
set(tally_battles ${CMAKE_MATCH_1})
set(tally_sieges ${CMAKE_MATCH_2})
string(REGEX MATCH "\n  wars declared ([0-9]+) " found "${said_sim}")
set(tally_declared ${CMAKE_MATCH_1})
math(EXPR battles "${sim_land_battles} + ${sim_naval_battles}")
if(NOT tally_posted EQUAL sim_commands_posted OR NOT tally_refused EQUAL sim_commands_refused
   OR NOT tally_battles EQUAL battles OR NOT tally_sieges EQUAL sim_sieges_won
   OR NOT tally_declared EQUAL sim_wars_declared)
  message(FATAL_ERROR "kt7sim's tally (orders posted ${tally_posted} refused ${tally_refused}, battles "
                      "${tally_battles}, sieges won ${tally_sieges}, wars declared ${tally_declared}) differs from "
                      "its block")
endif()

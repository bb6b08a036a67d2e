# The default world DATA's history names a decision for one country and one
# province; kt7sim's start (seed 7, no months) on a copy in WORK runs both
# without their conditions, so the dump holds what their actions left on
# exactly those two: the country's flag and timed modifier, the province's.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
function(history_decision_holder folder decision result)
  file(GLOB files "${WORK}/world/history/${folder}/*.txt")
  set(found "")
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^decision = \"${decision}\"")
    if(lines)
      get_filename_component(name ${file} NAME)
      string(REGEX MATCH "^[^ ]+" holder "${name}")
      list(APPEND found ${holder})
    endif()
  endforeach()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "history/${folder} names ${decision} ${count} times, not once: ${found}")
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
history_decision_holder(countries found_guild_charter tag)
history_decision_holder(provinces raise_market_roads province)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --seed 7 --dump ${WORK}/start.dump
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/start.dump dump)
foreach(expected
        "\nheld country ${tag} flags guild_charter_founded[^\n]* modifiers guild_charter@"
        "\nheld province ${province} flags market_roads[^\n]* variables road_length=2500 modifiers new_roads@")
  if(NOT dump MATCHES "${expected}")
    message(FATAL_ERROR "the start's dump lacks '${expected}'")
  endif()
endforeach()
# Nobody else founded the charter or raised the roads.
string(REGEX MATCHALL "guild_charter_founded" charters "${dump}")
string(REGEX MATCHALL "market_roads" roads "${dump}")
list(LENGTH charters charterCount)
list(LENGTH roads roadCount)
if(NOT charterCount EQUAL 1 OR NOT roadCount EQUAL 1)
  message(FATAL_ERROR "the decisions' flags are held ${charterCount} and ${roadCount} times, not once each")
endif()

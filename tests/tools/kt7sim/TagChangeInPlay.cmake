# A year of the default world from 1440 played as VEL (seed 6) in WORK, on a
# copy of DATA: the sample event 9106 changes the played country into ZAN,
# a tag in play as the junior of HOL's personal union, sharing HOL's ruler.
# The player must follow the country to ZAN, and every union of the save
# must name, as its junior, a country that shares the senior's ruler: the
# union stays with the ruler (HOL over VEL, where the old ZAN now stands)
# and ZAN, the played country with a ruler of its own, is in none.
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
execute_process(COMMAND ${KT7SIM} --world world --start 1440.1.1 --play VEL --seed 6 --months 12 --save changed.kt7
                        --events events.txt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/events.txt events)
if(NOT events MATCHES "\n[0-9.]+ event 9106 VEL ")
  message(FATAL_ERROR "the sample event 9106 never fired for VEL in the year: choose another seed")
endif()
file(READ ${WORK}/changed.kt7 save)
if(NOT save MATCHES "\nplayer=\"ZAN\"")
  message(FATAL_ERROR "the player did not follow the played country to ZAN")
endif()

# The ruler id a country's block names.
function(ruler_of tag out)
  kt7sim_country_block("${save}" ${tag} rest)
  if(NOT rest MATCHES "\n    monarch={\n        id=([0-9]+)\n")
    message(FATAL_ERROR "${tag} has no ruler in the save")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

string(REGEX MATCHALL "\n    union={\n        first=\"[A-Z]+\"\n        second=\"[A-Z]+\"" unions "${save}")
set(juniors "")
foreach(union IN LISTS unions)
  string(REGEX MATCH "first=\"([A-Z]+)\"\n        second=\"([A-Z]+)\"" pair "${union}")
  set(senior ${CMAKE_MATCH_1})
  set(junior ${CMAKE_MATCH_2})
  list(APPEND juniors ${junior})
  ruler_of(${senior} senior_ruler)
  ruler_of(${junior} junior_ruler)
  if(NOT senior_ruler STREQUAL junior_ruler)
    message(FATAL_ERROR "the union of ${senior} over ${junior} names a junior with a ruler of its own "
                        "(${junior_ruler}, the senior's ${senior_ruler})")
  endif()
endforeach()
if(NOT "VEL" IN_LIST juniors)
  message(FATAL_ERROR "HOL's union did not stay with the country that shares its ruler (unions' juniors: ${juniors})")
endif()
if("ZAN" IN_LIST juniors)
  message(FATAL_ERROR "the played country that took the tag ZAN is named a union's junior")
endif()

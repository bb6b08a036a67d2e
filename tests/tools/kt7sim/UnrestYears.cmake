# Thirty years of the default world (seed 3) play out the rules of unrest and
# faith on their own, from what the world's history leaves at the start
# (land of other peoples and faiths, conquests held without their owner's
# core, a town held by separatists): the event log shows risings of at least
# two rebel types, a province taking another faith and a province passing
# into or out of the rebels' hands; and the final save holds galleys, the
# starting navy of a country whose ports lie on the inland sea.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

kt7sim_run("thirty years" --world world --seed 3 --months 360 --events events --save final.kt7)
file(READ ${WORK}/events log)

# "rising PROVINCE TYPE REGIMENTS OWNER": each type of the rebel types file.
file(READ ${DATA}/common/rebel_types.txt rebel_file)
string(REGEX MATCHALL "\n[0-9.]+ rising [0-9]+ [a-z_]+ [0-9]+ [A-Z]+" risings "${log}")
set(types)
foreach(line IN LISTS risings)
  string(REGEX MATCH "rising [0-9]+ ([a-z_]+) ([0-9]+)" parts "${line}")
  set(type ${CMAKE_MATCH_1})
  set(regiments ${CMAKE_MATCH_2})
  if(NOT rebel_file MATCHES "\n${type} = {" OR regiments LESS 1)
    message(FATAL_ERROR "a rising of no rebel type or without regiments:${line}")
  endif()
  list(APPEND types ${type})
endforeach()
list(REMOVE_DUPLICATES types)
list(LENGTH types type_count)
if(type_count LESS 2)
  message(FATAL_ERROR "thirty years show risings of fewer than two rebel types: ${types}")
endif()

# "province ID religion BEFORE AFTER".
string(REGEX MATCHALL "\n[0-9.]+ province [0-9]+ religion [a-z_]+ [a-z_]+" conversions "${log}")
set(converted FALSE)
foreach(line IN LISTS conversions)
  string(REGEX MATCH "religion ([a-z_]+) ([a-z_]+)$" parts "${line}")
  if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    set(converted TRUE)
  endif()
endforeach()
if(NOT converted)
  message(FATAL_ERROR "no province took another faith in thirty years")
endif()

# "province ID controller BEFORE AFTER", the rebels on one side.
string(REGEX MATCH "\n[0-9.]+ province [0-9]+ controller (REB [A-Z]+|[A-Z]+ REB)\n" rebels "${log}")
if(rebels STREQUAL "" OR rebels MATCHES "REB REB")
  message(FATAL_ERROR "no province passed into or out of the rebels' hands in thirty years")
endif()

# The galley type of the units (the one whose file says "type = galley").
file(GLOB unit_files ${DATA}/common/units/*.txt)
set(galley "")
foreach(unit_file IN LISTS unit_files)
  file(READ ${unit_file} unit)
  if(unit MATCHES "\ntype = galley\r?\n")
    get_filename_component(galley ${unit_file} NAME_WE)
  endif()
endforeach()
if(galley STREQUAL "")
  message(FATAL_ERROR "the units name no galley")
endif()
file(READ ${WORK}/final.kt7 save)
if(NOT save MATCHES "\n[ \t]*type=\"${galley}\"")
  message(FATAL_ERROR "no ship of the galley type ${galley} in the final save")
endif()

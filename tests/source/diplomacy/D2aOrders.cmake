# Plays the sample world (seed 11) for twenty years with the orders of
# ORDERS: guarantees, warnings, military access asked, offered, given up and
# revoked, demands of annexation, vassalage offered, released and broken, all
# among computer-run countries, in two separate working folders. The two
# saves and event logs must be byte-identical, the orders the game refused
# exactly those the orders file marks as refused, and the event log must show
# each kind executed and each kind that asks answered, no answer without its
# proposal. (The log does not tell an ending from an offer: an ending of a
# kind that asks stays listed as open.) Thirty months of the same orders save
# a game with every such tie in play, which a load writes back unchanged.
include(${CMAKE_CURRENT_LIST_DIR}/../commands/OrderRuns.cmake)
# Leaders come from the history only: a computer-run country pays a diplomat
# for every leader it hires, and the Temple See, which gains one a year, would
# have none left for the orders' offers and demands.
set(ORDER_RUN_GAMEPLAY_OPTIONS "0 0 1 0 0 0 0 0 2 0 1 0 0 1")
play_orders_twice(11 240 TRUE)
check_refused_orders()

set(kinds annexationaction vassalaction guaranteeaction warningaction milaccess offermilaccess)
string(REPLACE ";" "|" pattern "${kinds}")
file(STRINGS ${WORK}/first/E.txt lines REGEX "^[0-9.]+ diplomacy (${pattern}) ")
set(open "")
set(executed "")
set(answered "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[0-9.]+ diplomacy ([a-z]+) ([A-Z]+) ([A-Z]+) ([012])$" found "${line}")
  set(pair "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}:${CMAKE_MATCH_3}")
  list(APPEND executed ${CMAKE_MATCH_1})
  list(FIND open ${pair} at)
  if(CMAKE_MATCH_4 STREQUAL "0")
    # Only the kinds that ask leave a proposal open.
    if(CMAKE_MATCH_1 MATCHES "^(annexationaction|milaccess|offermilaccess|vassalaction)$")
      list(APPEND open ${pair})
    endif()
  elseif(at EQUAL -1)
    message(FATAL_ERROR "an answer to nothing open: ${line}")
  else()
    list(REMOVE_AT open ${at})
    list(APPEND answered ${CMAKE_MATCH_1})
  endif()
endforeach()
foreach(kind IN LISTS kinds)
  list(FIND executed ${kind} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${kind} executed:\n${lines}")
  endif()
endforeach()
foreach(kind annexationaction vassalaction milaccess offermilaccess)
  list(FIND answered ${kind} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${kind} answered:\n${lines}")
  endif()
endforeach()

# Thirty months in, a vassal, a guarantee, a warning and military access both
# asked and offered are in play: the save loaded and written again, and that
# written once more, are byte-identical (entering a loaded game settles it
# once by the game's rules).
# (With the world's own options: a loaded game with history leaders runs the
# history again and moves the person counters.)
file(COPY ${DATA}/gameplaysettings.txt DESTINATION ${WORK}/first/world)
orders_world_run(first --seed 11 --orders ${ORDERS} --months 30 --save ${WORK}/first/m30.kt7)
orders_world_run(first --load ${WORK}/first/m30.kt7 --months 0 --save ${WORK}/first/m30b.kt7)
orders_world_run(first --load ${WORK}/first/m30b.kt7 --months 0 --save ${WORK}/first/m30c.kt7)
file(READ ${WORK}/first/m30.kt7 save)
foreach(key "vassal={" "guarantee={" "warning={" "military_access=yes")
  string(FIND "${save}" "${key}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the thirty-month save holds no ${key}")
  endif()
endforeach()
file(SHA256 ${WORK}/first/m30b.kt7 once)
file(SHA256 ${WORK}/first/m30c.kt7 twice)
if(NOT once STREQUAL twice)
  message(FATAL_ERROR "a loaded save written again differs: ${WORK}/first/m30b.kt7 ${WORK}/first/m30c.kt7")
endif()

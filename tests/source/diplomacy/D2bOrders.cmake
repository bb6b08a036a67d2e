# Plays the sample world (seed 11) for twenty years with the orders of
# ORDERS: an insult, a gift, a throne claim, loans offered, war subsidies
# paid and stopped, provinces offered for sale and markets asked open, all
# among computer-run countries, in two separate working folders. The two
# saves and event logs must be byte-identical, the orders the game refused
# exactly those the orders file marks as refused, and the event log must show
# each kind executed and each kind that asks answered once, after its
# proposal. Three months in, a loan taken and subsidies paid are in play: the
# save loaded and written again, and that written once more, are
# byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/../commands/OrderRuns.cmake)
play_orders_twice(11 240 TRUE)
check_refused_orders()

# Every market of the sample world is open from the start, so the first
# market asked open is one of the refused orders; the second is asked of a
# country whose market stands closed towards one come back to life.
set(kinds insultaction giftaction claimaction offerloan warsubsidy sellprov open_market)
set(asking offerloan sellprov open_market)
string(REPLACE ";" "|" pattern "${kinds}")
file(STRINGS ${WORK}/first/E.txt lines REGEX "^[0-9.]+ diplomacy (${pattern}) ")
set(open "")
set(executed "")
set(answered "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[0-9.]+ diplomacy ([a-z_]+) ([A-Z]+) ([A-Z]+) ([012])$" found "${line}")
  if(found STREQUAL "")
    message(FATAL_ERROR "an event line of another shape: ${line}")
  endif()
  set(pair "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}:${CMAKE_MATCH_3}")
  list(APPEND executed ${CMAKE_MATCH_1})
  list(FIND open ${pair} at)
  if(CMAKE_MATCH_4 STREQUAL "0")
    list(FIND asking ${CMAKE_MATCH_1} asks)
    if(NOT asks EQUAL -1)
      list(APPEND open ${pair})
    endif()
  elseif(at EQUAL -1)
    message(FATAL_ERROR "an answer to nothing open: ${line}")
  else()
    list(REMOVE_AT open ${at})
    list(APPEND answered "${CMAKE_MATCH_1}:${CMAKE_MATCH_4}")
  endif()
endforeach()
foreach(kind IN LISTS kinds)
  list(FIND executed ${kind} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${kind} executed:\n${lines}")
  endif()
endforeach()
if(open)
  message(FATAL_ERROR "proposals never answered: ${open}\n${lines}")
endif()
# A loan is taken and one turned down; a province is bought and one not.
foreach(answer offerloan:2 offerloan:1 sellprov:2 sellprov:1)
  list(FIND answered ${answer} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no answer ${answer}:\n${lines}")
  endif()
endforeach()

# Subsidies run while the receiver's war does (a peace ends them), so the
# save is made between the payments' start and their stop.
orders_world_run(first --seed 11 --orders ${ORDERS} --months 3 --save ${WORK}/first/m3.kt7)
orders_world_run(first --load ${WORK}/first/m3.kt7 --months 0 --save ${WORK}/first/m3b.kt7)
orders_world_run(first --load ${WORK}/first/m3b.kt7 --months 0 --save ${WORK}/first/m3c.kt7)
file(READ ${WORK}/first/m3b.kt7 save)
foreach(key "lender=\"DRV\"" "subsidies={")
  string(FIND "${save}" "${key}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the three-month save, loaded and written, holds no ${key}")
  endif()
endforeach()
file(SHA256 ${WORK}/first/m3b.kt7 once)
file(SHA256 ${WORK}/first/m3c.kt7 twice)
if(NOT once STREQUAL twice)
  message(FATAL_ERROR "a loaded save written again differs: ${WORK}/first/m3b.kt7 ${WORK}/first/m3c.kt7")
endif()
# Only the two runs' worlds are large; the saves stay for a failing run.
file(REMOVE_RECURSE ${WORK}/first/world ${WORK}/second/world)

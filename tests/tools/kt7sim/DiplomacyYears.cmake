# Runs kt7sim for ten years of seed 5 with the diplomatic orders ORDERS
# (proposals of marriages, alliances, trade agreements and embargoes among
# computer-run countries) in two working folders, each a copy of DATA in
# WORK: the two saves and event logs must be byte-identical, and the log must
# hold each kind's proposals and one answer to each proposal that asks.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
foreach(run first second)
  kt7sim_copy_world(${run})
  kt7sim_run("${run} run" --world ${run} --seed 5 --orders ${ORDERS} --months 120 --events ${run}.events
             --save ${run}.save)
endforeach()
kt7sim_same(first.save second.save "the two saves of ten years of proposals")
kt7sim_same(first.events second.events "the two event logs of ten years of proposals")
file(STRINGS ${WORK}/first.events executed REGEX " diplomacy ")
# Each proposal of a kind that asks is answered once, the next day; the
# kinds that never ask (the orders' embargoes, the opponents' guarantees and
# crusades among them) leave nothing open. The log writes an alliance or a
# marriage broken off as it writes one proposed: such a line between a pair
# the kind binds (accepted and not broken since) is the bond's end, which
# asks nothing. A call to arms names the war's enemy after its answer
# ("versus TAG"): calls of one pair in two wars are two proposals, and an
# answer pairs with the call of its own war.
set(one_way embargoaction guaranteeaction call_crusade_action declarewar warningaction insultaction giftaction
    claimaction warsubsidy excommunicate_action)
set(bonds allianceaction royal_marriage)
set(open "")
set(bound "")
set(kinds "")
foreach(line IN LISTS executed)
  # A call to arms names the enemy it is called against after its answer.
  if(NOT line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) diplomacy ([a-z_]+) ([A-Z][A-Z][A-Z]) ([A-Z][A-Z][A-Z]) ([012])( versus ([A-Z][A-Z][A-Z]))?$")
    message(FATAL_ERROR "not a diplomacy line: ${line}")
  endif()
  if(NOT "${CMAKE_MATCH_6}" STREQUAL "" AND NOT CMAKE_MATCH_2 STREQUAL "callaction")
    message(FATAL_ERROR "an enemy named outside a call to arms: ${line}")
  endif()
  set(pair "${CMAKE_MATCH_2}:${CMAKE_MATCH_3}:${CMAKE_MATCH_4}")
  if(NOT CMAKE_MATCH_7 STREQUAL "")
    string(APPEND pair ":${CMAKE_MATCH_7}")
  endif()
  # A bond is the same whichever side proposed it.
  if(CMAKE_MATCH_3 STRLESS CMAKE_MATCH_4)
    set(bond "${CMAKE_MATCH_2}:${CMAKE_MATCH_3}:${CMAKE_MATCH_4}")
  else()
    set(bond "${CMAKE_MATCH_2}:${CMAKE_MATCH_4}:${CMAKE_MATCH_3}")
  endif()
  list(FIND bonds ${CMAKE_MATCH_2} binds)
  list(APPEND kinds ${CMAKE_MATCH_2})
  list(FIND open ${pair} at)
  list(FIND bound ${bond} held)
  if(CMAKE_MATCH_5 STREQUAL "0")
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${pair} proposed again before its answer:\n${executed}")
    endif()
    list(FIND one_way ${CMAKE_MATCH_2} asks_nothing)
    if(NOT held EQUAL -1)
      list(REMOVE_AT bound ${held})
    elseif(asks_nothing EQUAL -1)
      list(APPEND open ${pair})
    endif()
  else()
    if(at EQUAL -1)
      message(FATAL_ERROR "an answer to nothing open: ${line}")
    endif()
    list(REMOVE_AT open ${at})
    if(CMAKE_MATCH_5 STREQUAL "2" AND NOT binds EQUAL -1)
      list(APPEND bound ${bond})
    endif()
  endif()
endforeach()
if(open)
  message(FATAL_ERROR "proposals never answered: ${open}\n${executed}")
endif()
foreach(kind royal_marriage allianceaction tradeagreementaction embargoaction)
  list(FIND kinds ${kind} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${kind} executed:\n${executed}")
  endif()
endforeach()

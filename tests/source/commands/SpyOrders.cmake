# Plays the sample world (seed 17) for two years with the spies of ORDERS
# posted by the authority, in two separate working folders: the two saves and
# the two event logs must be byte-identical, the event log must hold a "spy"
# line for every order that carried out, and the orders the game refused
# must be exactly those the orders file marks as refused.
include(${CMAKE_CURRENT_LIST_DIR}/OrderRuns.cmake)
play_orders_twice(17 24 TRUE)
check_refused_orders()
# The computer opponents send spies of their own: only the lines of a spy
# the orders sent (sender, target and work as ordered) are counted.
file(STRINGS ${WORK}/first/E.txt all_spy_lines REGEX "^[0-9.]+ spy [A-Z]+ [0-9]+ [a-z_]+ (discovered|secret) (success|failure)$")
file(READ ${ORDERS} orders)
set(spy_lines "")
foreach(line ${all_spy_lines})
  string(REGEX MATCH "spy ([A-Z]+) ([0-9]+) ([a-z_]+) " fields "${line}")
  if("${orders}" MATCHES "target = ${CMAKE_MATCH_2} action = ${CMAKE_MATCH_3} country = \"${CMAKE_MATCH_1}\"")
    list(APPEND spy_lines "${line}")
  endif()
endforeach()
list(LENGTH spy_lines logged)
if(NOT logged EQUAL CARRIED_OUT)
  message(FATAL_ERROR "${logged} spies logged, ${CARRIED_OUT} sent:\n${spy_lines}")
endif()

# Plays the sample world (seed 3) for two years with the command orders of
# ORDERS posted by the authority, in two separate working folders: the two
# saves must be byte-identical, and the orders the game refused must be
# exactly those the orders file marks as refused.
include(${CMAKE_CURRENT_LIST_DIR}/OrderRuns.cmake)
play_orders_twice(3 24 FALSE)
check_refused_orders()

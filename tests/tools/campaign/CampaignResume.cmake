# The computer campaign of seed 1 resumed from its save at month HALF, each
# run a process of its own on one copy of DATA in WORK.
#
# A loaded game cannot be the straight run's game from the save on: the save
# holds the game state only. The random stream is not in it (a loaded run's
# starts afresh from its --seed), the opponents' agents are not in it (they
# start afresh on the load and think anew from their first day), and
# entering a loaded game settles it once by the game's rules (a province
# nobody owns hides its trade goods). What holds instead:
# - entered from the save, the game is the straight run's game at month
#   HALF but for those goods: the save written again at once differs from
#   it only in provinces whose goods became "unknown";
# - two fresh processes loading the save and playing to month 2 x HALF
#   write byte-identical saves, hash logs (every day's state) and event
#   logs.
include(${CMAKE_CURRENT_LIST_DIR}/../kt7sim/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

kt7sim_run("straight to month ${HALF}" --world world --seed 1 --months ${HALF} --save half.kt7)
kt7sim_run("the save entered" --world world --load half.kt7 --seed 1 --months 0 --save entered.kt7)

# Every province's goods, in province order: the entered game keeps the
# saved ones but for provinces given "unknown" (a province without goods
# gets the line).
file(READ ${WORK}/half.kt7 saved)
file(READ ${WORK}/entered.kt7 entered)
string(REGEX MATCHALL "\n    trade_goods=[a-z_]+" saved_goods "${saved}")
string(REGEX MATCHALL "\n    trade_goods=[a-z_]+" entered_goods "${entered}")
list(LENGTH saved_goods saved_count)
if(saved_count EQUAL 0)
  message(FATAL_ERROR "the month-${HALF} save holds no province's goods")
endif()
set(hidden 0)
set(at 0)
foreach(line IN LISTS entered_goods)
  if(line STREQUAL "\n    trade_goods=unknown")
    math(EXPR hidden "${hidden} + 1")
    continue()
  endif()
  # The next saved line with these goods; those passed were hidden.
  while(at LESS saved_count)
    list(GET saved_goods ${at} saved_line)
    math(EXPR at "${at} + 1")
    if(saved_line STREQUAL line)
      break()
    endif()
  endwhile()
  if(NOT saved_line STREQUAL line)
    message(FATAL_ERROR "entering the month-${HALF} save gave a province goods it did not hold:${line}")
  endif()
endforeach()
string(REGEX REPLACE "\n    trade_goods=[a-z_]+" "" saved "${saved}")
string(REGEX REPLACE "\n    trade_goods=[a-z_]+" "" entered "${entered}")
if(NOT saved STREQUAL entered)
  message(FATAL_ERROR "entering the month-${HALF} save changed more than ownerless provinces' goods "
                      "(half.kt7, entered.kt7)")
endif()
message(STATUS "entering the month-${HALF} save hid the goods of ${hidden} provinces and changed nothing else")

foreach(run first second)
  kt7sim_run("${run} load" --world world --load half.kt7 --seed 1 --months ${HALF} --save ${run}.kt7
             --hash-log ${run}.hash --events ${run}.events)
endforeach()
foreach(file kt7 hash events)
  kt7sim_same(first.${file} second.${file} "two processes resuming the month-${HALF} save")
endforeach()

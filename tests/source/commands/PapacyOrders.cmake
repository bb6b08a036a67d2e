# Plays the sample world (seed 13) for fifty years with the papal orders of
# ORDERS (bribes by cardinal id, crusades, excommunications) posted by the
# authority, in two separate working folders: the two saves and event logs
# must be byte-identical and the orders the game refused exactly those the
# orders file marks as refused. The event log must show cardinals seated and
# dead, bribes, at least three changes of the curia's controller, and a full
# college (seven, the diplomacy define) on every 1 January.
include(${CMAKE_CURRENT_LIST_DIR}/OrderRuns.cmake)
play_orders_twice(13 600 TRUE)
check_refused_orders()

file(STRINGS ${WORK}/first/E.txt lines REGEX "^[0-9]+\\.[0-9]+\\.[0-9]+ (cardinal_made|cardinal_died|bribe|curia) ")
set(college 0)
set(year 0)
set(made 0)
set(died 0)
set(bribes 0)
set(curia 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9]+)\\.[0-9]+\\.[0-9]+ ([a-z_]+)" found "${line}")
  set(line_year ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  # The college as the year turned: the count before the first line of a
  # later year.
  if(year GREATER 0 AND line_year GREATER year AND NOT college EQUAL 7)
    message(FATAL_ERROR "the college held ${college} cardinals on 1 January ${line_year}")
  endif()
  set(year ${line_year})
  if(kind STREQUAL "cardinal_made")
    math(EXPR college "${college} + 1")
    math(EXPR made "${made} + 1")
  elseif(kind STREQUAL "cardinal_died")
    math(EXPR college "${college} - 1")
    math(EXPR died "${died} + 1")
  elseif(kind STREQUAL "bribe")
    math(EXPR bribes "${bribes} + 1")
  else()
    math(EXPR curia "${curia} + 1")
  endif()
endforeach()
if(made EQUAL 0 OR died EQUAL 0 OR bribes EQUAL 0 OR curia LESS 3)
  message(FATAL_ERROR "${made} cardinals seated, ${died} dead, ${bribes} bribes, ${curia} curia changes")
endif()
# A crusade ends after its thirty years and the curia's holder may call the
# next: the Temple See's first, called on the first day, and another called
# in 1441, once it has run out, by whoever holds the curia then.
file(STRINGS ${WORK}/first/E.txt crusades REGEX "^[0-9.]+ crusade ")
list(LENGTH crusades count)
if(count LESS 2)
  message(FATAL_ERROR "no crusade called after the first: ${crusades}")
endif()
list(GET crusades 0 first)
list(GET crusades 1 second)
if(NOT first MATCHES "^1411\\.4\\.1 crusade PAP BRA$"
   OR NOT second MATCHES "^1441\\.([4-9]|1[0-2])\\.([0-9]+) crusade ([A-Z]+) "
   OR second MATCHES "^1441\\.4\\.1 ")
  message(FATAL_ERROR "the crusades called: ${crusades}")
endif()
string(REGEX MATCH "^1441\\.([0-9]+)\\.([0-9]+) crusade ([A-Z]+) " found "${second}")
math(EXPR called "14410000 + ${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
set(caller ${CMAKE_MATCH_3})
file(STRINGS ${WORK}/first/E.txt holders REGEX "^[0-9.]+ curia ")
set(holder PAP)
foreach(line IN LISTS holders)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+) curia [A-Z-]+ ([A-Z-]+)$" found "${line}")
  math(EXPR when "${CMAKE_MATCH_1} * 10000 + ${CMAKE_MATCH_2} * 100 + ${CMAKE_MATCH_3}")
  if(when GREATER called)
    break()
  endif()
  set(holder ${CMAKE_MATCH_4})
endforeach()
if(NOT caller STREQUAL holder)
  message(FATAL_ERROR "the second crusade was called by ${caller}, but ${holder} held the curia: ${second}")
endif()

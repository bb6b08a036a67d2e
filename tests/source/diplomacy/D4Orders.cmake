# Plays the sample world (seed 2) for three years with the orders of ORDERS
# (two alliances at war and a white peace thirteen months on) in two separate working
# folders, Holmgard played with every proposal to it declined and the other
# countries computer-run: the two saves and event logs must be
# byte-identical, no order refused, and the event log must hold the
# declaration, each call to arms and the computer's answer to it (the call's
# enemy named), the peace asked and its answer, in that order of days. Two
# processes loading the twenty-fourth month's save must then reach
# byte-identical saves a year on.
include(${CMAKE_CURRENT_LIST_DIR}/../commands/OrderRuns.cmake)
# A computer-run country at war pays a diplomat for every general it hires,
# which would leave Holmgard none for the declaration and the peace; played,
# it keeps them, and it turns down the peace Braskar may offer first.
set(ORDER_RUN_ARGS --play HOL --answer decline)
play_orders_twice(2 36 TRUE)
check_refused_orders()

file(STRINGS ${WORK}/first/E.txt lines REGEX "^[0-9.]+ (diplomacy (declarewar|callaction|requestpeace) |war (start|end) )")
string(REPLACE ";" "\n" text "${lines}")
# Each line in the order the days bring them; an answer of 1 refuses, 2 accepts.
set(expected
    "1413.2.2 diplomacy callaction HOL ZAN 0 versus BRA"
    "1413.2.2 diplomacy callaction BRA DRV 0 versus HOL"
    "1413.2.2 diplomacy callaction BRA TAM 0 versus HOL"
    "1413.2.2 diplomacy declarewar HOL BRA 0"
    "1413.2.3 diplomacy callaction BRA DRV [12] versus HOL"
    "1413.2.3 diplomacy callaction BRA TAM [12] versus HOL"
    "1413.2.3 diplomacy callaction HOL ZAN [12] versus BRA"
    "1413.2.3 war start \"[^\"]+\" HOL ZAN vs BRA DRV"
    "1414.3.2 diplomacy requestpeace HOL BRA 0"
    "1414.3.3 diplomacy requestpeace HOL BRA 2"
    "1414.3.[34] war end \"[^\"]+\"")
set(rest "${text}")
foreach(pattern IN LISTS expected)
  string(REGEX MATCH "(^|\n)${pattern}(\n|$)" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the event log holds no line \"${pattern}\" after the ones before it:\n${text}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR after "${at} + ${length} - 1")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
# The computer answered each call, once.
foreach(call "BRA DRV" "BRA TAM" "HOL ZAN")
  file(STRINGS ${WORK}/first/E.txt answers REGEX " diplomacy callaction ${call} [12] ")
  list(LENGTH answers count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "the call ${call} was answered ${count} times:\n${text}")
  endif()
endforeach()

# The war in its third month (the game's twenty-fourth), saved, and played
# on a year from the save by two separate processes in two folders.
orders_world_run(first --seed 2 ${ORDER_RUN_ARGS} --orders ${ORDERS} --months 24 --save ${WORK}/first/m24.kt7)
file(READ ${WORK}/first/m24.kt7 save)
string(FIND "${save}" "Holmish War of Aggression" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the twenty-fourth month's save holds no war of Holmgard: ${WORK}/first/m24.kt7")
endif()
orders_world_run(load1 --load ${WORK}/first/m24.kt7 ${ORDER_RUN_ARGS} --months 12 --save ${WORK}/load1/S.kt7)
orders_world_run(load2 --load ${WORK}/first/m24.kt7 ${ORDER_RUN_ARGS} --months 12 --save ${WORK}/load2/S.kt7)
file(SHA256 ${WORK}/load1/S.kt7 one)
file(SHA256 ${WORK}/load2/S.kt7 two)
if(NOT one STREQUAL two)
  message(FATAL_ERROR "two processes loading the same save differ a year on: ${WORK}/load1/S.kt7 ${WORK}/load2/S.kt7")
endif()
# Only the two runs' worlds are large; the saves stay for a failing run.
file(REMOVE_RECURSE ${WORK}/first/world ${WORK}/second/world)

# A year of seed 7 of the default world with both sides of two history wars
# marched into enemy land by ORDERS, in two processes: the same event log
# and save; the log tells battles settled and provinces taken by armies of a
# country at war (not only by rebels). The Temple See is played, declining
# every offer: left to the computer, it and Mirovia would make peace within
# days of the start.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
kt7sim_orders_year_twice("at war" --play PAP --answer decline)
file(STRINGS ${WORK}/first.events battles REGEX " battle [0-9]+ land [A-Z][A-Z][A-Z] [A-Z][A-Z][A-Z] ")
file(STRINGS ${WORK}/first.events taken REGEX " province [0-9]+ controller [A-Z][A-Z][A-Z] (BRA|DRV|HOL|KEL|MIR|ORH|OST|PAP|TAM|VEL|ZAN)$")
if(NOT battles)
  message(FATAL_ERROR "no battle was settled in the year")
endif()
if(NOT taken)
  message(FATAL_ERROR "no army of a country took a province in the year")
endif()

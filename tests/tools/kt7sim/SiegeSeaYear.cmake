# A year of seed 7 of the default world with a history war's army sent into
# an enemy fort and its fleet onto the enemy's by ORDERS, in two processes:
# the same event log and save. The log tells the siege's end (Renunel, 92,
# passing from Mirovia to the Temple See); the fleets' battle at sea is
# still fought at the year's end (early ships hardly hurt one another), so
# the save holds it with the Mirovian fleet (257) in it.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
kt7sim_orders_year_twice("besieging and fighting at sea")
file(STRINGS ${WORK}/first.events taken REGEX " province 92 controller MIR PAP$")
if(NOT taken)
  message(FATAL_ERROR "the siege of Renunel never ended in the year")
endif()
file(READ ${WORK}/first.save save)
string(REPLACE "\r" "" save "${save}")
string(FIND "${save}" "naval_combat={\n        location=179\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the year ends with no sea battle in 179")
endif()
string(SUBSTRING "${save}" ${at} -1 battle)
# The battle's block ends with its terrain.
string(FIND "${battle}" "terrain=" end)
string(SUBSTRING "${battle}" 0 ${end} battle)
if(NOT battle MATCHES "\n                id=257\n                type=43\n")
  message(FATAL_ERROR "the sea battle in 179 is not the Mirovian fleet's")
endif()

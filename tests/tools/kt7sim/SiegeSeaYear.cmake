# A year of seed 7 of the default world with a history war's army sent into
# an enemy fort and its fleet into the sea before it by ORDERS, in two
# processes: the same event log and save. The log tells the siege's end
# (Renunel, 92, passing from Mirovia to the Temple See) and a sea battle of
# the Mirovian fleet settled in the sea before it (179), which early ships no
# longer fight for years. Mirovia is played, declining every offer: left to
# the computer, the two would make peace within days of the start, and the
# Mirovian admiral would bring the fleet home as soon as it reaches the sea.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
set(ORDERS_SEED 7)
kt7sim_orders_year_twice("besieging and fighting at sea" --play MIR --answer decline)
file(STRINGS ${WORK}/first.events taken REGEX " province 92 controller MIR PAP$")
if(NOT taken)
  message(FATAL_ERROR "the siege of Renunel never ended in the year")
endif()
file(STRINGS ${WORK}/first.events settled REGEX " battle 179 naval [A-Z]+ [A-Z]+ (attacker|defender) ")
if(NOT settled MATCHES " battle 179 naval (MIR [A-Z]+|[A-Z]+ MIR) ")
  message(FATAL_ERROR "no sea battle of the Mirovian fleet in 179 was settled in the year")
endif()

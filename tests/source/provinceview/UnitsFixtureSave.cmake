# The unit views' fixture save: the tiny world copied into WORK/world and
# kt7sim playing tests/data/units/orders.txt over it as the Temple See, saved
# as WORK/units.kt7. The save is checked for what the unit views' tests look
# at; a change of the game's course that loses one of them fails here first.
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
set(units_orders ${CMAKE_CURRENT_LIST_DIR}/../../data/units/orders.txt)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 5 --play PAP --orders ${units_orders} --days 110
                        --save ${WORK}/units.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/units.kt7)
  message(FATAL_ERROR "kt7sim (the units fixture save) exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/units.kt7 units_save)
string(REPLACE "\r" "" units_save "${units_save}")
# A unit's block from its id to its location: UNIT is "army" or "navy", the
# indent that of the country's units (4) or of a fleet's cargo (8).
function(units_fixture_expect what pattern)
  if(NOT units_save MATCHES "${pattern}")
    message(FATAL_ERROR "the units fixture save holds no ${what}")
  endif()
endfunction()
set(id_of "={\n[ \t]*id={\n[ \t]*id=")
set(any "([^\n]*\n)*")
set(no_unit_end "([^}\n]*\n|[ \t]+}\n)*")
units_fixture_expect("date of 20 July 1411" "^date=\"1411.7.20\"\nplayer=\"PAP\"\n")
# The Templar Fleet at sea (31): a caravel and two cogs, carrying 900011 and
# 900012 of one regiment each.
units_fixture_expect("fleet at sea with three ships"
  "\n    navy${id_of}7\n[ \t]*type=43\n[ \t]*}\n[ \t]*name=\"Templar Fleet\"\n${no_unit_end}        location=31\n")
foreach(cargo 900011 900012)
  units_fixture_expect("army ${cargo} aboard the fleet" "\n        army${id_of}${cargo}\n[ \t]*type=4713\n")
endforeach()
# The patrolling squadron beside it.
units_fixture_expect("patrolling squadron"
  "\n    navy${id_of}900020\n${no_unit_end}        patrol=yes\n")
# The general 184 leads 900013 in Ostdorul.
units_fixture_expect("general leading 900013"
  "\n    army${id_of}900013\n${no_unit_end}        leader={\n[ \t]*id=184\n")
# Two mercenary regiments, alone in Quenae (3), which nobody owns.
units_fixture_expect("two-regiment army in Quenae"
  "\n    army${id_of}900001\n${no_unit_end}        location=3\n[ \t]*regiment={\n${no_unit_end}[ \t]*mercenary=yes\n${no_unit_end}[ \t]*mercenary=yes\n")
string(REGEX MATCHALL "\n        location=3\n" in_quenae "${units_save}")
list(LENGTH in_quenae in_quenae)
if(NOT in_quenae EQUAL 1)
  message(FATAL_ERROR "the units fixture's army in Quenae is not alone there (${in_quenae} units)")
endif()
# Leaders of all four kinds in the country's list.
foreach(leader 178 180 183 184 265)
  units_fixture_expect("leader ${leader} of the country" "\nPAP={\n${any}    leader={\n        id=${leader}\n")
endforeach()

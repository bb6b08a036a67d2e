# The single-unit panel and the reorganise window in the windowed kt7game on
# SDL's offscreen driver, over the units fixture save (UnitsFixtureSave.cmake,
# the Temple See played).
# - The two mercenary regiments alone in Quenae (3): selected, their panel
#   shows with the colonial orders, a mercenary's band and no load line;
#   every order button of the set is clicked (those the rules allow post
#   their order); a name typed into the first row with a quote and a section
#   sign takes neither, and stepping to the previous unit commits it once.
#   The patrolling squadron then shows only its "stop" face, which posts its
#   patrol; two more steps back the Templar Fleet shows its two transports of
#   three ships, and its patrol button posts its patrol.
# - A save a day later with an empty army raised beside them in Quenae: both
#   selected, the multi-unit panel's reorganise button opens the window; the
#   two regiments are handed over one by one, and closing the window
#   disbands the army left empty. kt7sim, playing the posted orders from the
#   same save, moves both regiments and dissolves the emptied army.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/UnitsFixtureSave.cmake)

function(play save script out)
  file(REMOVE_RECURSE ${WORK}/world/logs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${save} --play PAP --seed 5
                          --ui-script ${script} --fixed-clock 0.02
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The run's probes and its posted orders in one line each, in their order:
# an order as its keyword and the id of what it names first (a rename with
# its name too), a "commands" list as "commands" ... "end".
function(summarise output out)
  string(REGEX REPLACE "\n[ \t]*(tickstamp|istargetasynchronous|identity|type)=[^\n]*" "" output "${output}")
  string(REGEX REPLACE "\n([a-z_]+)={\n[ \t]*[a-z_]+={\n[ \t]*id=([0-9]+)\n[ \t]*}" "\n\\1 \\2" output "${output}")
  string(REGEX REPLACE "\n[ \t]*name=(\"[^\n]*\")" " \\1" output "${output}")
  string(REGEX REPLACE "\n[ \t]*}" "" output "${output}")
  string(REGEX MATCHALL "(^|\n)(selected|visible|field|element|commands|end|[a-z_]+ [0-9]+)[^\n]*" lines "${output}")
  list(TRANSFORM lines STRIP)
  list(JOIN lines "\n" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

function(expect_lines what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what} differs:\n--- actual ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

# The panel's buttons stand in one row 134 below its top; the first row's
# name box at (34, 2) in the list at (8, 8), 150 x 20.
file(WRITE ${WORK}/single.txt
"frames 5
textcommand units - - 3
frames 3
selected
visible single_unitpanel
visible single_unitpanel/attacknatives_button
visible single_unitpanel/scorch_button
visible single_unitpanel/load_capacity
visible subunit_entry#1/band_mercenary_regiment
field subunit_entry#1/subunit_name
element subunit_entry#1/subunit_amount
click single_unitpanel/attacknatives_button
frames 1
click single_unitpanel/burncolony_button
frames 1
click single_unitpanel/seizecolony_button
frames 1
click single_unitpanel/consolidate_button
frames 1
commands
move 117 368
frames 1
down left
frames 1
up left
frames 1
key End
text b\"u§r
frames 1
field subunit_entry#1/subunit_name
click single_unitpanel/prev_unit_button
frames 3
commands
selected
visible single_unitpanel/enable_patrol_button
visible single_unitpanel/disable_patrol_button
visible single_unitpanel/attacknatives_button
click single_unitpanel/disable_patrol_button
frames 1
click single_unitpanel/consolidate_button
frames 1
commands
click single_unitpanel/prev_unit_button
frames 3
click single_unitpanel/prev_unit_button
frames 3
element single_unitpanel/load_capacity
element single_unitpanel/subunitlist
visible single_unitpanel/disable_patrol_button
click single_unitpanel/enable_patrol_button
frames 1
commands
")
play(${WORK}/units.kt7 ${WORK}/single.txt output)
summarise("${output}" single)
expect_lines("the single-unit panel's run" "${single}" "selected 1
visible single_unitpanel yes
visible single_unitpanel/attacknatives_button yes
visible single_unitpanel/scorch_button no
visible single_unitpanel/load_capacity no
visible subunit_entry#1/band_mercenary_regiment yes
field subunit_entry#1/subunit_name Eluvash's 1st Foot
element subunit_entry#1/subunit_amount text 1,000
commands
attack_natives 900001
consolidate 900001
end
field subunit_entry#1/subunit_name Eluvash's 1st Footbur
commands
rename_sub_unit 900002 \"Eluvash's 1st Footbur\"
end
selected 1
visible single_unitpanel/enable_patrol_button no
visible single_unitpanel/disable_patrol_button yes
visible single_unitpanel/attacknatives_button no
commands
patrol 900020
end
element single_unitpanel/load_capacity text Transports: 2
element single_unitpanel/subunitlist size 284 104 rows 3
visible single_unitpanel/disable_patrol_button no
commands
patrol 7
end")

# A day later: an empty army (900030) raised in Quenae beside the two
# regiments.
file(WRITE ${WORK}/raise.txt "1411.7.20 = {\r\n\tcreate_unit = { country = \"PAP\" province = 3 id = { id = 900030 type = 4713 } }\r\n}\r\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/units.kt7 --seed 5 --play PAP --orders ${WORK}/raise.txt
                        --days 1 --save ${WORK}/reorg.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/reorg.kt7)
  message(FATAL_ERROR "kt7sim (the reorganise save) exited with ${code}\n${errors}")
endif()
file(WRITE ${WORK}/reorg.txt
"frames 5
textcommand units - - 3
frames 3
selected
visible single_unitpanel
click multi_unitpanel/reorganizebutton
frames 2
visible reorg_window
element reorg_window/unitname_1
element reorg_window/unitname_2
element reorg_window/left_list
element reorg_window/right_list
element reorg_entry#1/subunit_name
visible reorg_entry#1/band_reorg_mercenary_regiment
visible reorg_entry#1/band_reorg_regiment
click reorg_entry#1/transferbutton
frames 3
element reorg_window/left_list
element reorg_window/right_list
click reorg_entry#1/transferbutton
frames 3
element reorg_window/left_list
element reorg_window/right_list
visible reorg_entry_right#2/band_reorg_mercenary_regiment
click reorg_window/closebutton
frames 1
visible reorg_window
commands
")
play(${WORK}/reorg.kt7 ${WORK}/reorg.txt output)
summarise("${output}" reorg)
expect_lines("the reorganise window's run" "${reorg}" "selected 2
visible single_unitpanel no
visible reorg_window yes
element reorg_window/unitname_1 text 2nd Army
element reorg_window/unitname_2 text 3rd Army
element reorg_window/left_list size 270 296 rows 2
element reorg_window/right_list size 270 296 rows 0
element reorg_entry#1/subunit_name text Eluvash's 1st Foot
visible reorg_entry#1/band_reorg_mercenary_regiment yes
visible reorg_entry#1/band_reorg_regiment no
element reorg_window/left_list size 270 296 rows 1
element reorg_window/right_list size 270 296 rows 1
element reorg_window/left_list size 270 296 rows 0
element reorg_window/right_list size 270 296 rows 2
visible reorg_entry_right#2/band_reorg_mercenary_regiment yes
visible reorg_window no
commands
transfer_subunit 900030
transfer_subunit 900030
disband_unit 900001
end")
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
first_command_block("${output}" posted)
if(NOT posted MATCHES "sub_unit={\n[ \t]*id=900002\n([^\n]*\n)*[ \t]*sub_unit={\n[ \t]*id=900004\n")
  message(FATAL_ERROR "the transfers do not move 900002 and then 900004:\n${posted}")
endif()

# kt7sim plays the posted orders from the same save: both regiments serve
# in 900030, and 900001 is gone.
if(NOT output MATCHES "summary seed [0-9]+ start ([0-9.]+) ")
  message(FATAL_ERROR "no summary line in the reorganise run:\n${output}")
endif()
file(WRITE ${WORK}/posted.txt "${CMAKE_MATCH_1} = {\n${posted}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/reorg.kt7 --seed 5 --play PAP
                        --orders ${WORK}/posted.txt --days 1 --save ${WORK}/after.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim (the posted orders) exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/after.kt7 after)
string(REPLACE "\r" "" after "${after}")
if(after MATCHES "\n    army={\n[ \t]*id={\n[ \t]*id=900001\n")
  message(FATAL_ERROR "after the posted orders the emptied army 900001 is still there")
endif()
if(NOT after MATCHES "\n    army={\n[ \t]*id={\n[ \t]*id=900030\n([^}\n]*\n|[ \t]+}\n)*[ \t]*regiment={\n[ \t]*id={\n[ \t]*id=900002\n([^\n]*\n)*[ \t]*regiment={\n[ \t]*id={\n[ \t]*id=900004\n")
  message(FATAL_ERROR "after the posted orders 900030 does not hold both regiments")
endif()

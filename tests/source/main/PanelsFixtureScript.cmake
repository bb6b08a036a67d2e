# The battle panel and the unit list over the panels' fixture save: kt7sim
# plays the fixture's orders (ORDERS: Mirovia's three armies and galley, a
# battle before its besieged capital) on the tiny world (a copy of DATA in
# WORK with worldgen's tiny world written over it) and saves; the windowed
# kt7game on SDL's offscreen driver loads that save and plays Mirovia,
# driven by a script, with the map on the capital:
# - a box over Elhaha's two armies selects both, the list's panel says
#   "2 armies" and no battle or siege panel opens; its merge button posts one
#   merge of the two;
# - a box over the army fighting before Haae opens the battle panel (the
#   siege there is not shown beside it), the offer bar at the screen's
#   bottom beside the panel (620 wide), and letting it go closes the panel.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptBox.cmake)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 1 --play MIR --orders ${ORDERS} --days 186
                        --save ${WORK}/panels.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/panels.kt7)
  message(FATAL_ERROR "kt7sim (the fixture save) exited with ${code}\n${errors}")
endif()
# The fixture holds what the script looks at: the battle and the siege in
# Haae (18), the split armies and the galley.
file(READ ${WORK}/panels.kt7 save)
foreach(held "land_combat={\r?\n[ \t]*location=18\r?\n" "siege_combat={\r?\n[ \t]*location=18\r?\n"
             "id=900003\r?\n[ \t]*type=4713\r?\n[ \t]*}\r?\n[ \t]*name=\"[^\"]*\"\r?\n([^\n]*\n)*[ \t]*location=18"
             "id=900004\r?\n[ \t]*type=4713\r?\n[ \t]*}\r?\n[ \t]*name=\"[^\"]*\"\r?\n([^\n]*\n)*[ \t]*location=23"
             "navy={\r?\n[ \t]*id={\r?\n[ \t]*id=900001\r?\n")
  if(NOT save MATCHES "${held}")
    message(FATAL_ERROR "the fixture save holds no ${held}")
  endif()
endforeach()

# On the screen's map, centred on Haae: Elhaha's units at (588, 235), the
# battle's at (512, 440).
script_box(560 215 620 255 elhaha)
script_box(490 420 540 460 battle)
file(WRITE ${WORK}/script.txt
"move 900 700
frames 20
paused
${elhaha}selected
element multi_unitpanel/desc
fighting
click multi_unitpanel/mergebutton
frames 2
commands
key escape
frames 2
selected
${battle}selected
fighting
window diplomessageicons_window
key escape
frames 2
selected
fighting
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/panels.kt7 --play MIR
                        --ui-script ${WORK}/script.txt --fixed-clock 0.02
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

file(WRITE ${WORK}/output.txt "${output}")
file(STRINGS ${WORK}/output.txt lines REGEX "^(paused|selected|element|fighting|window diplomessageicons_window) ")
list(JOIN lines "#" joined)
set(expected "paused yes#selected 2#element multi_unitpanel/desc text 2 armies#fighting battle none siege none"
             "selected 0#selected 1#fighting battle open siege none#window diplomessageicons_window 620 736 [0-9]+ [0-9]+ shown"
             "selected 0#fighting battle none siege none")
list(JOIN expected "#" expected)
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the screen should show:\n${joined}\n${output}")
endif()
# One merge of the two armies of Elhaha, and nothing else.
include(${CMAKE_CURRENT_LIST_DIR}/CommandBlocks.cmake)
first_command_block("${output}" posted)
string(REGEX MATCHALL "(^|\n)[a-z_]+={" kinds "${posted}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT posted MATCHES "^merge_units={\n[ \t]*unit={\n[ \t]*id=62\n[^\n]*\n[^\n]*\n[ \t]*unit={\n[ \t]*id=900004\n")
  message(FATAL_ERROR "the merge button did not post one merge of the armies 62 and 900004:\n${posted}")
endif()
file(REMOVE_RECURSE ${WORK})

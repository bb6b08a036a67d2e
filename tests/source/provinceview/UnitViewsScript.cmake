# The unit panel and the leader choice on the offscreen driver over the
# unit views' fixture save (UnitsFixtureSave.cmake): the windowed kt7game
# plays the Temple See on a fixed frame clock, driven by a player's script.
# - The two mercenary regiments alone in Quenae are selected: "unitpanel"
#   shows their strength, place, no leader and no attrition, and a crop of
#   the panel is checked against its golden (8 x 8 block means within 6;
#   BLESS=1 writes it); resting on the strength shows its tooltip.
# - Typing a, a double quote, a section sign and b into the name box adds
#   only a and b.
# - The leader button opens "leader_selection_panel"; the first row's button
#   posts one assign_leader of its leader and hides the window.
# - The new-unit button posts one create_unit; once the day has run, the new
#   army joins the selection and the reorganise window opens; closed a day
#   later with the new army still empty, it disbands it (kt7sim posts a
#   day's orders together, so the disband must not share the new army's
#   day).
# - The panel's remove button takes the army out of the selection and posts
#   its one rename_unit.
# kt7sim, playing the posted orders from the same save and seed on the days
# they were posted, writes the windowed run's hash log, gives the army the
# name and the leader, and makes and disbands the new army.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/UnitsFixtureSave.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)

# The panel stands at "unitlist_start" (310, 420); its name box 36, 8 in
# it, 150 x 20.
file(WRITE ${WORK}/script.txt "move 900 700
frames 20
paused
textcommand units x x 3
frames 3
selected
visible unitpanel
window unitpanel
element unitpanel/unitstrength
element unitpanel/unitlocation
element unitpanel/unitleader
element unitpanel/unitattrition
field unitpanel/unitname
shot ${WORK}/panel.tga
frames 1
move 360 453
frames 3
tooltip
move 421 438
frames 1
down left
frames 1
up left
frames 1
key end
text a\"§b
frames 1
text §
frames 2
field unitpanel/unitname
click unitpanel/leader_button
frames 2
visible leader_selection_panel
click leader_entry#1/leader_button
frames 2
visible leader_selection_panel
click unitpanel/newunitbutton
frames 2
date
commands
click topbar/button_pause
frames 60
click topbar/button_pause
frames 2
selected
visible reorg_window
click topbar/button_pause
frames 400
click topbar/button_pause
frames 2
click reorg_window/closebutton
frames 2
visible reorg_window
click unitpanel#1/remove_unit_from_selection_button
frames 3
selected
date
commands
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
frames 30
")
# The replay's run in a fresh copy: a run leaves its settings and logs
# behind.
file(COPY ${WORK}/world/ DESTINATION ${WORK}/replay)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/units.kt7 --play PAP --seed 9
                        --until 1411.8.1 --ui-script ${WORK}/script.txt --fixed-clock 0.02
                        --hash-log ${WORK}/windowed.hash
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

file(STRINGS ${WORK}/output.txt lines REGEX "^(paused|selected|visible|window|element|field) ")
list(JOIN lines "#" joined)
set(expected "paused yes#selected 1#visible unitpanel yes#window unitpanel 310 420 320 80 shown"
             "element unitpanel/unitstrength text 2,000#element unitpanel/unitlocation text Quenae"
             "element unitpanel/unitleader text No leader#element unitpanel/unitattrition text 0%"
             "field unitpanel/unitname 2nd Army#field unitpanel/unitname 2nd Armyab"
             "visible leader_selection_panel yes#visible leader_selection_panel no#selected 2"
             "visible reorg_window yes#visible reorg_window no#selected 0")
list(JOIN expected "#" expected)
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the panels should show:\n${joined}\n${output}")
endif()

# Resting on the strength's text ("2,000", drawn from 345, 448) explains
# the men and regiments by kind.
if(NOT output MATCHES "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+  \\(Men 0 / 2,000 / 0\\)\n \\(Regiments 0 / 2 / 0\\)\n")
  message(FATAL_ERROR "the strength's tooltip is not the army's men and regiments:\n${output}")
endif()

# The orders, in the two blocks the script listed: the leader and the new
# army, then the name.
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
command_blocks("${output}" blocks)
list(LENGTH blocks block_count)
if(NOT block_count EQUAL 2)
  message(FATAL_ERROR "the script listed ${block_count} blocks of orders\n${output}")
endif()
list(GET blocks 0 first)
list(GET blocks 1 second)
string(REGEX MATCHALL "\n[a-z_]+={" first_kinds "${first}")
string(REGEX MATCHALL "\n[a-z_]+={" second_kinds "${second}")
if(NOT "${first_kinds}" STREQUAL "\nassign_leader={;\ncreate_unit={"
   OR NOT "${second_kinds}" STREQUAL "\ndisband_unit={;\nrename_unit={")
  message(FATAL_ERROR "the orders posted are not one assign_leader and one create_unit, then one disband_unit and "
                      "one rename_unit:\n${first}${second}")
endif()
# The first row is the first land leader of the country's list who leads
# no other army: the conquistador (180).
if(NOT first MATCHES "leader={\n[ \t]*id=180\n[ \t]*type=38\n[ \t]*}\n[ \t]*unit={\n[ \t]*id=900001\n"
   OR NOT first MATCHES "country=\"PAP\"\n[ \t]*province=3\n[ \t]*id={\n[ \t]*id=([0-9]+)\n")
  message(FATAL_ERROR "the leader or the new army's order is not for the army in Quenae:\n${first}")
endif()
set(new_army "${CMAKE_MATCH_1}")
# The reorganise window the new army opened, closed with the army still
# empty, disbands it.
if(NOT second MATCHES "disband_unit={\n([^\n]*\n)*[ \t]*id=${new_army}\n")
  message(FATAL_ERROR "closing the reorganise window did not disband the empty army ${new_army}:\n${second}")
endif()
if(NOT second MATCHES "id=900001\n([^\n]*\n)*[ \t]*name=\"2nd Armyab\"\n")
  message(FATAL_ERROR "the rename is not the typed name of the army in Quenae:\n${second}")
endif()

# The crop of the panel's left part, 128 x 80 from its corner.
block_means(${WORK}/panel.tga 310 420 16 10 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/unit_panel.txt "the unit panel's crop")

# The same orders played by kt7sim from the same save and seed, each block
# on the day the script posted it, to the same end: the same hash log, a
# line a day.
string(REGEX MATCHALL "\ndate [0-9.]+\n" dates "${output}")
list(LENGTH dates date_count)
if(NOT date_count EQUAL 2)
  message(FATAL_ERROR "the script printed ${date_count} dates\n${output}")
endif()
list(GET dates 0 first_date)
list(GET dates 1 second_date)
string(STRIP "${first_date}" first_date)
string(STRIP "${second_date}" second_date)
string(REPLACE "date " "" first_date "${first_date}")
string(REPLACE "date " "" second_date "${second_date}")
file(WRITE ${WORK}/orders.txt "${first_date} = {${first}}\n${second_date} = {${second}}\n")
execute_process(COMMAND ${KT7SIM} --plain --world ${WORK}/replay --load ${WORK}/units.kt7 --seed 9 --play PAP
                        --orders ${WORK}/orders.txt --days 12 --save ${WORK}/replay.kt7 --hash-log ${WORK}/replay.hash
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim (the replay) exited with ${code}\n${errors}")
endif()
file(STRINGS ${WORK}/windowed.hash windowed_hash)
file(STRINGS ${WORK}/replay.hash replay_hash)
list(LENGTH windowed_hash hash_count)
if(hash_count LESS 12 OR NOT "${windowed_hash}" STREQUAL "${replay_hash}")
  message(FATAL_ERROR "the windowed run's hash log (${hash_count} lines) is not kt7sim's replay's:\n${windowed_hash}\n--\n${replay_hash}")
endif()
file(READ ${WORK}/replay.kt7 replay)
string(REPLACE "\r" "" replay "${replay}")
if(NOT replay MATCHES "\n    army={\n        id={\n            id=900001\n            type=4713\n        }\n        name=\"2nd Armyab\"\n([^\n]*\n)*        leader={\n            id=180\n")
  message(FATAL_ERROR "kt7sim's replay did not rename the army in Quenae and give it its leader")
endif()
if(replay MATCHES "\n    army={\n        id={\n            id=${new_army}\n")
  message(FATAL_ERROR "kt7sim's replay kept the army ${new_army}, which the close disbanded")
endif()

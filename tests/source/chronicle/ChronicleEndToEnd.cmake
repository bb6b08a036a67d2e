# A whole game through the screens on the offscreen driver, over the
# chronicle's check world: the front end's single player, Velmar chosen on
# the set-up screen and played (it takes in Orrhenland in its first days),
# saved from the menu's save panel, then resigned; the chronicle follows
# and its Exit returns to the front end, whose exit ends the program with
# 0. The rulers the chronicle lists (names, reigns and paragraphs) are the
# ones kt7sim tells of the saved game.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/SavePanelClicks.cmake)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/world/events/chronicle_end.txt DESTINATION ${WORK}/world/events)
save_as(save_it "whole")
file(WRITE ${WORK}/script.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/single_player_button
until-shown lobby 50
centre VEL
frames 2
move 512 384
frames 1
down left
up left
frames 3
click lobby/play_button
until-shown topbar 300
click topbar/button_pause
text \"++++\"
frames 400
click topbar/button_pause
frames 3
date
${save_it}frames 3
click menubar/menu_button
frames 2
click menu/menu_panel/menu_resign_button
until-shown DefaultDialog 20
click DefaultDialog/AgreeButton
until-shown back_end 50
texts back_end
click back_end/Exit
until-shown mainmenu_panel 50
screen
click mainmenu_panel/exit_button
frames 5
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                        --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "shown back_end\ntexts back_end\nVelmar\n")
  message(FATAL_ERROR "the resigned game did not end on Velmar's chronicle:\n${output}")
endif()
if(NOT output MATCHES "screen frontend players 0\n")
  message(FATAL_ERROR "the chronicle's exit did not reach a new game's front end:\n${output}")
endif()
set(save "${WORK}/world/save games/whole.kt7")
if(NOT EXISTS "${save}")
  message(FATAL_ERROR "the save panel wrote no whole.kt7:\n${output}")
endif()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${save} --play VEL --months 0
                        --chronicle ${WORK}/told.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE sim_output ERROR_VARIABLE sim_errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${sim_output}\n${sim_errors}")
endif()
# The screen's rows after the country's three values, up to the list's end:
# per ruler its name, its two dates and its wrapped paragraph rows.
string(REGEX MATCH "texts back_end\nVelmar\n[^\n]*\n[^\n]*\n(.*)\nend\n" listed "${output}")
set(listed "${CMAKE_MATCH_1}")
file(READ ${WORK}/told.txt told)
string(REPLACE "\r" "" told "${told}")
file(WRITE ${WORK}/listed.txt "${listed}\n")
# Compared word for word: the screen wraps the paragraphs to its box and
# shows a reign's end as its own row, kt7sim writes "start - end"; the
# reigning ruler's end is the window's own text on the screen, nothing in
# kt7sim's.
file(STRINGS ${WORK}/world/localisation/chronicle.csv end_row REGEX "^bg_end_reigning")
string(REGEX MATCH "^bg_end_reigning[^A-Za-z]*([A-Za-z ]+)" end_row "${end_row}")
set(reigning "${CMAKE_MATCH_1}")
if(reigning STREQUAL "")
  message(FATAL_ERROR "no text for the reigning ruler's end in chronicle.csv")
endif()
string(REGEX REPLACE "(, [0-9]+)\n${reigning}\n" "\\1\n" listed "${listed}")
foreach(text listed told)
  string(REPLACE " - " "\n" ${text} "${${text}}")
  string(REGEX REPLACE "[ \t\n]+" " " ${text} "${${text}}")
  string(STRIP "${${text}}" ${text})
endforeach()
if(listed STREQUAL "")
  message(FATAL_ERROR "the chronicle listed no ruler:\n${output}")
endif()
if(NOT listed STREQUAL told)
  message(FATAL_ERROR "the chronicle's rows differ from kt7sim's:\nscreen: ${listed}\nkt7sim: ${told}")
endif()

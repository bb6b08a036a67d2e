# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock: in the player's own city (not the capital) the
# capital's button explains the move, the decisions page opens from the
# overview and its first row takes its decision; kt7sim plays the posted
# order from the same start and the save holds its effect.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)

# The panel stands at the screen's lower left (768 - 500 high): the
# capital's button at (240, 10) in it, the decisions list at (12, 212), its
# first row's button at (270, 2) in the row.
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
pick 570 228
move 570 228
frames 1
down left
frames 1
up left
until-shown provincepanel 2
window provincepanel
move 250 284
frames 2
tooltip
click provincepanel/province_info_window/decision_button
frames 2
visible provincepanel/decisions_view
element provincepanel/decisions_view/decisions_listbox
date
move 300 490
frames 1
down left
frames 1
up left
frames 1
commands
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "pick 570 228 province ([0-9]+) ([^\n]+)\n")
  message(FATAL_ERROR "no province at 570 228\n${output}")
endif()
set(own ${CMAKE_MATCH_1})
foreach(expected
        "window provincepanel 0 268 [0-9]+ [0-9]+ shown\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^\n]*(Move the capital here|Only a province with our core|more than we can bear|Not while)"
        "visible provincepanel/decisions_view yes\n"
        "element provincepanel/decisions_view/decisions_listbox size [0-9]+ [0-9]+ rows [1-9]")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/PostedOrders.cmake)
if(NOT posted_count EQUAL 1 OR NOT posted MATCHES "^execute_decision_command={\n[^}]*decision=\"([a-z_]+)\"\n[^}]*province=${own}\n")
  message(FATAL_ERROR "the row did not post one decision for ${own}:\n${posted}\n${output}")
endif()
set(decision ${CMAKE_MATCH_1})

# kt7sim plays the posted order on the day it was posted, from the same start.
if(NOT output MATCHES "playing ([A-Z]+)")
  message(FATAL_ERROR "the played country is not named\n${output}")
endif()
set(tag ${CMAKE_MATCH_1})
file(WRITE ${WORK}/orders.txt "${date} = {\n${posted}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play ${tag} --orders ${WORK}/orders.txt
                        --days 2 --save ${WORK}/decided.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/decided.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
# The sample's province decisions each set a flag on the province that
# their potential asks to be missing: the first flag the decision's block sets.
file(GLOB decision_files ${WORK}/world/decisions/*.txt)
set(flag "")
foreach(f ${decision_files})
  file(READ ${f} text)
  string(FIND "${text}" "\t${decision} = {" at)
  if(at GREATER -1)
    string(SUBSTRING "${text}" ${at} -1 text)
    if(text MATCHES "set_province_flag = ([a-z_]+)")
      set(flag ${CMAKE_MATCH_1})
    endif()
  endif()
endforeach()
if(flag STREQUAL "")
  message(FATAL_ERROR "the decision ${decision} sets no province flag")
endif()
file(READ ${WORK}/decided.kt7 save)
string(FIND "${save}" "\n${own}={" start)
string(SUBSTRING "${save}" ${start} 20000 block)
# Up to the province block's own end.
string(FIND "${block}" "\n}" end)
string(SUBSTRING "${block}" 0 ${end} block)
if(start LESS 0 OR NOT block MATCHES "\n    flags={[^}]*\n        ${flag}=yes\n")
  message(FATAL_ERROR "the replayed save does not flag ${own} ${flag} (${decision}):\n${block}")
endif()
file(REMOVE_RECURSE ${WORK})

# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, driven by a player's script: a first run reads the name
# of a province away from the screen's centre; a second opens the goto box
# from the menu bar, types that name in capitals and presses Return, and the
# map then shows that province at the centre; the box opened again with a
# second name typed lists it, and its row's click brings that province to
# the centre. Then "close_all" closes the open message log and domestic
# panel, and leaves the open menu.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)

function(run_script name lines out)
  file(WRITE ${WORK}/${name}.txt "${lines}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                          --ui-script ${WORK}/${name}.txt
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${name}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# A province left of and above the capital, and one right of and below it.
run_script(look "move 512 384
until-shown PauseText 1
pick 200 200
pick 800 500
" look)
if(NOT look MATCHES "pick 800 500 province ([0-9]+) ([^\n]+)")
  message(FATAL_ERROR "no province at 800 500\n${look}")
endif()
set(clicked_id "${CMAKE_MATCH_1}")
string(REGEX REPLACE " capital$" "" clicked_name "${CMAKE_MATCH_2}")
string(TOUPPER "${clicked_name}" clicked_typed)
if(NOT look MATCHES "pick 200 200 province ([0-9]+) ([^\n]+)")
  message(FATAL_ERROR "no province at 200 200\n${look}")
endif()
set(id "${CMAKE_MATCH_1}")
string(REGEX REPLACE " capital$" "" name "${CMAKE_MATCH_2}")
if(id STREQUAL "0")
  message(FATAL_ERROR "no province at 200 200\n${look}")
endif()
string(TOUPPER "${name}" typed)

run_script(panels "move 512 384
until-shown PauseText 1
click menubar/button_goto
frames 1
visible goto_box
text \"${typed}\"
frames 1
key return
frames 2
visible goto_box
pick 512 384
click menubar/button_goto
frames 1
text \"${clicked_typed}\"
frames 2
click save_game_entry#1/game
frames 2
visible goto_box
pick 512 384
click topbar/player_shield
frames 1
click menubar/OPENbutton
frames 2
visible menubar/messagelog_window
visible domesticpanel
textcommand close_all
frames 1
visible menubar/messagelog_window
visible domesticpanel
click menubar/menu_button
frames 2
visible menu
textcommand close_all
frames 1
visible menu
" panels)
# The lines joined by "#", which the pattern matches as itself.
string(REGEX MATCHALL "(visible|pick) [^\n]*" lines "${panels}")
list(JOIN lines "#" joined)
set(expected "visible goto_box yes#visible goto_box no#pick 512 384 province ${id} [^#]*#visible goto_box no#pick 512 384 province ${clicked_id} [^#]*#visible menubar/messagelog_window yes#visible domesticpanel yes#visible menubar/messagelog_window no#visible domesticpanel no#visible menu yes#visible menu yes")
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the game should show (province ${id} ${name}):\n${joined}\n${panels}")
endif()

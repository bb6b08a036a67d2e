# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK with worldgen's tiny world written over it), on a
# fixed frame clock, through the screen's panels: each map-mode button
# leaves itself alone at frame 2 and names its mode, the political map
# colours the capital otherwise than the terrain; the zoom buttons move the
# camera; the player's shield opens the country panel on its last tab and a
# tab switches it; the menu pauses the running game and its quit asks first,
# declining closes the question; a right click on the own capital lists its
# options in a list of the computed size; the pointer over the map shows a
# tooltip. Screenshots of the panel, the menu and the options menu are left
# in WORK/shots for a person.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/shots)
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptBox.cmake)
# A box dragged over the capital, at the screen's centre.
script_box(412 284 612 484 box)

set(modes "")
foreach(mode 2 3 4 5 6 7 8 1)
  string(APPEND modes "click menubar/mapmode_${mode}
frames 2
")
  foreach(other 1 2 3 4 5 6 7 8)
    string(APPEND modes "element menubar/mapmode_${other}
")
  endforeach()
  string(APPEND modes "element menubar/mapmode_name
probe 600 460
")
endforeach()
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
click topbar/button_pause
frames 2
${modes}camera
click menubar/zoom_in
frames 1
camera
click menubar/zoom_out
frames 1
click menubar/zoom_out
frames 1
camera
${box}selected
key 1 ctrl
frames 1
key escape
frames 2
selected
text \"1\"
frames 2
selected
move 512 384
frames 1
camera
key left
frames 3
camera
text \"1\"
frames 2
selected
camera
click topbar/player_shield
frames 2
element domesticpanel/domestictext_menuname
click domesticpanel/tab_economy
frames 2
element domesticpanel/tab_economy
element domesticpanel/domestictext_menuname
shot ${WORK}/shots/panel.tga
click topbar/player_shield
frames 1
element domesticpanel/domestictext_menuname
click topbar/player_shield
frames 1
element domesticpanel/domestictext_menuname
click topbar/player_shield
frames 1
paused
click menubar/menu_button
frames 2
paused
click menu/menu_panel/menu_quit_button
until-shown DefaultDialog 5
element DefaultDialog/Title
shot ${WORK}/shots/menu.tga
click DefaultDialog/DeclineButton
frames 2
element DefaultDialog/Title
click menu/menu_panel/menu_close_button
frames 2
paused
click topbar/button_pause
frames 2
move 512 384
frames 1
down right
up right
frames 2
element rightClickMenu/options
shot ${WORK}/shots/options.tga
move 300 300
frames 3
tooltip
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# Each mode's button alone at frame 2, and the mode's name.
set(names 2 Political 3 Religions 4 Empire 5 Trade 6 Diplomacy 7 Regions 8 Cultures 1 Terrain)
string(REGEX MATCHALL "element menubar/mapmode_[1-8] frame [0-9]+\n" frames "${output}")
list(LENGTH frames count)
if(NOT count EQUAL 64)
  message(FATAL_ERROR "eight frames after each of eight modes expected, ${count} found\n${output}")
endif()
set(index 0)
foreach(mode 2 3 4 5 6 7 8 1)
  foreach(other 1 2 3 4 5 6 7 8)
    list(GET frames ${index} line)
    math(EXPR index "${index} + 1")
    if(other EQUAL mode)
      set(want 2)
    else()
      set(want 1)
    endif()
    if(NOT line STREQUAL "element menubar/mapmode_${other} frame ${want}\n")
      message(FATAL_ERROR "after mode ${mode}: ${line}")
    endif()
  endforeach()
endforeach()
string(REGEX MATCHALL "element menubar/mapmode_name text [^\n]*" shown_names "${output}")
list(JOIN shown_names "|" shown_names)
if(NOT shown_names STREQUAL "element menubar/mapmode_name text Political|element menubar/mapmode_name text Religions|element menubar/mapmode_name text Empire|element menubar/mapmode_name text Trade|element menubar/mapmode_name text Diplomacy|element menubar/mapmode_name text Regions|element menubar/mapmode_name text Cultures|element menubar/mapmode_name text Terrain")
  message(FATAL_ERROR "the modes' names: ${shown_names}")
endif()

# A point of the capital beside its city: the political map shows its owner's
# colour (lit, within a few steps), the terrain another.
string(REGEX MATCHALL "probe 600 460 [0-9A-F]+" probes "${output}")
list(GET probes 0 political)
list(GET probes 7 terrain)
string(REGEX REPLACE ".* " "" political "${political}")
string(REGEX REPLACE ".* " "" terrain "${terrain}")
if(political STREQUAL terrain)
  message(FATAL_ERROR "the political and the terrain map show the capital alike (${political})")
endif()
string(REGEX MATCH "kt7game: playing ([A-Z0-9]+)" played "${output}")
set(tag ${CMAKE_MATCH_1})
file(STRINGS ${WORK}/world/common/countries.txt country_line REGEX "^${tag}[ \t]*=")
string(REGEX MATCH "\"(.*)\"" country_file "${country_line}")
string(REPLACE "\\" "/" country_file "${CMAKE_MATCH_1}")
file(STRINGS ${WORK}/world/common/${country_file} colour_line REGEX "^color[ \t]*=")
string(REGEX MATCH "([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)" colour "${colour_line}")
set(owner ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
foreach(channel 0 1 2)
  math(EXPR start "${channel} * 2")
  string(SUBSTRING "${political}" ${start} 2 hex)
  math(EXPR shown "0x${hex}")
  list(GET owner ${channel} wanted)
  math(EXPR difference "${shown} - ${wanted}")
  if(difference LESS -16 OR difference GREATER 16)
    message(FATAL_ERROR "the capital shows ${political} in the political map, not its owner's colour ${owner}")
  endif()
endforeach()

# The zoom buttons: in x 0.8, out twice x 1.2.
string(REGEX MATCHALL "camera [-0-9.]+ [-0-9.]+ zoom [0-9.]+" cameras "${output}")
set(heights ${cameras})
list(TRANSFORM heights REPLACE ".* zoom " "")
if(NOT heights STREQUAL "110.0000;88.0000;126.7200;126.7200;126.7200;126.7200")
  message(FATAL_ERROR "the camera's heights over the zoom buttons: ${heights}")
endif()

# The box takes the army at the capital; Control and 1 store it, Escape lets
# it go, 1 takes it again, and 1 once more centres the map on it: the camera
# scrolled away comes back.
string(REGEX MATCHALL "selected [0-9-]+" selections "${output}")
list(JOIN selections "|" selections)
if(NOT selections STREQUAL "selected 1|selected 0|selected 1|selected 1")
  message(FATAL_ERROR "the unit group: ${selections}")
endif()
list(GET cameras 3 before)
list(GET cameras 4 scrolled)
list(GET cameras 5 centred)
if(before STREQUAL scrolled OR NOT before STREQUAL centred)
  message(FATAL_ERROR "the group's digit again did not centre the map: ${before}, ${scrolled}, ${centred}")
endif()

# The country panel: the overview first, then the economy tab, kept when
# the panel is closed and opened again.
string(REGEX MATCHALL "element domesticpanel/[^\n]*" panel "${output}")
list(JOIN panel "|" panel)
if(NOT panel STREQUAL "element domesticpanel/domestictext_menuname text Overview|element domesticpanel/tab_economy frame 2|element domesticpanel/domestictext_menuname text Economy|element domesticpanel/domestictext_menuname hidden|element domesticpanel/domestictext_menuname text Economy")
  message(FATAL_ERROR "the country panel: ${panel}")
endif()

# The menu pauses the running game; quit asks, and declining closes it.
string(REGEX MATCHALL "(paused [a-z]+|element DefaultDialog/Title [^\n]*)" menu "${output}")
list(JOIN menu "|" menu)
if(NOT menu STREQUAL "paused no|paused yes|element DefaultDialog/Title text Quit the game|element DefaultDialog/Title hidden|paused yes")
  message(FATAL_ERROR "the menu: ${menu}")
endif()

# The options of the own capital: a list as wide as its first row and 20,
# as high as its rows and one more of them, and 7 (14 for three rows).
if(NOT output MATCHES "element rightClickMenu/options size ([0-9]+) ([0-9]+) rows ([0-9]+)")
  message(FATAL_ERROR "the right click on the capital listed no options\n${output}")
endif()
set(width ${CMAKE_MATCH_1})
set(height ${CMAKE_MATCH_2})
set(rows ${CMAKE_MATCH_3})
if(rows EQUAL 3)
  set(extra 14)
else()
  set(extra 7)
endif()
math(EXPR want_height "(${rows} + 1) * 32 + ${extra}")
if(NOT width EQUAL 84 OR NOT height EQUAL want_height)
  message(FATAL_ERROR "the options list is ${width} x ${height} for ${rows} rows")
endif()

# Over the map the pointer's tooltip shows.
if(NOT output MATCHES "\ntooltip [0-9-]+ [0-9-]+ [0-9]+ [0-9]+ [^\n]+")
  message(FATAL_ERROR "the pointer over the map shows no tooltip\n${output}")
endif()

# The shots stay for a person; the world goes.
file(REMOVE_RECURSE ${WORK}/world)

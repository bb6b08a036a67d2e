# Plays kt7game's placement screen on SDL's offscreen driver over the tiny
# world (a copy of DATA in WORK with worldgen's tiny world written over it),
# driven by a player's script: a click on Osbel shows the window with its
# name and the city chosen; x+ three times shows the new x; a click inside
# the province moves the city there (its model shows at the point); the
# port turned -5 shows 355; a click into water moves the port there and
# hides the warning, z- onto the land north of it shows the warning again;
# a click on the sea selects its name; save writes the positions file (equal
# to GOLDEN); the console's fullscreen flips the setting. The program ends
# with exit code 0 and settings.txt keeps the flip and the map's options.
# Started again on the same copy, the city's model stands where it was put.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptAnswers.cmake)

# The section sign, as the player's keyboard types it.
string(ASCII 194 167 section)
# A left click where the pointer was moved, the frame after the move.
set(press "frames 1
down left
up left
frames 2")
# The camera over Osbel's coast, near enough for the city models to show;
# the screen points then: Osbel (province 17) at 700 600 and 700 640 (map
# pixel 147 76), the water of its coast at 480 650 (map pixel 133 76, land
# at 133 75), the sea Renbel at 300 300.
set(camera "move 512 384
camera 136 68
zoom 60
frames 10")
file(WRITE ${WORK}/placement.txt
"${camera}
probe 700 640
move 700 600
${press}
visible nudge_window
element nudge_window/nudge_name
element nudge_window/nudge_selection_city
click nudge_window/nudge_x_plus
frames 1
click nudge_window/nudge_x_plus
frames 1
click nudge_window/nudge_x_plus
frames 1
element nudge_window/nudge_x
move 700 640
${press}
element nudge_window/nudge_x
element nudge_window/nudge_z
move 512 384
frames 2
probe 700 640
click nudge_window/nudge_selection_port
frames 1
click nudge_window/nudge_rotation_minus
frames 1
element nudge_window/nudge_rotation
visible nudge_window/nudge_warning
move 480 650
${press}
element nudge_window/nudge_x
element nudge_window/nudge_z
visible nudge_window/nudge_warning
click nudge_window/nudge_z_minus
frames 1
visible nudge_window/nudge_warning
move 700 600
${press}
visible nudge_window
move 300 300
${press}
element nudge_window/nudge_name
element nudge_window/nudge_selection_text
click nudge_window/nudge_save
frames 1
text \"${section}\"
frames 1
text \"fullscreen\"
key enter
frames 2
console
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --placement --fixed-clock 0.02
                        --ui-script ${WORK}/placement.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game --placement exited with ${code}\n${output}\n${errors}")
endif()

# The script's answers, in order.
file(STRINGS ${WORK}/output.txt lines REGEX "^(visible|element|probe|console|line) ")
set(expected
    "probe 700 640 "
    "visible nudge_window yes"
    "element nudge_window/nudge_name text Osbel"
    "element nudge_window/nudge_selection_city checked yes"
    "element nudge_window/nudge_x text 140.3"
    "element nudge_window/nudge_x text 147"
    "element nudge_window/nudge_z text 76"
    "probe 700 640 "
    "element nudge_window/nudge_rotation text 355"
    "visible nudge_window/nudge_warning yes"
    "element nudge_window/nudge_x text 133"
    "element nudge_window/nudge_z text 76"
    "visible nudge_window/nudge_warning no"
    "visible nudge_window/nudge_warning yes"
    "visible nudge_window no"
    "element nudge_window/nudge_name text Renbel"
    "element nudge_window/nudge_selection_text checked yes"
    "console open"
    "line Positions saved!.")
check_script_answers("${lines}" "${expected}" "${output}" values)
list(GET values 0 ground)
list(GET values 1 city)
if(ground STREQUAL city)
  message(FATAL_ERROR "the moved city shows nothing at its point (${ground} before and after)")
endif()

# The positions file as the save wrote it.
file(READ ${WORK}/world/map/positions.txt written)
file(READ ${GOLDEN} golden)
if(NOT written STREQUAL golden)
  message(FATAL_ERROR "the positions file differs from ${GOLDEN}:\n${written}")
endif()
# A normal end: the settings written back, with the console's flip and the
# map's options as they were.
file(READ ${WORK}/world/settings.txt settings)
if(NOT settings MATCHES "fullScreen=no")
  message(FATAL_ERROR "settings.txt lost the console's fullscreen flip:\n${settings}")
endif()
if(NOT settings MATCHES "mapRenderingOptions={\r?\nrenderTrees=yes\r?\nonmap=yes\r?\nsimpleWater=no")
  message(FATAL_ERROR "settings.txt changed the map's options:\n${settings}")
endif()

# Started again on the same copy: the map reads the positions file, and the
# city stands where it was put.
file(WRITE ${WORK}/restart.txt
"${camera}
probe 700 640 ${city}
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --placement --fixed-clock 0.02
                        --ui-script ${WORK}/restart.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the restart exited with ${code}: the saved city does not show\n${output}\n${errors}")
endif()
file(REMOVE_RECURSE ${WORK})

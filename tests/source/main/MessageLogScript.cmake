# Plays the windowed kt7game on SDL's offscreen driver over the tiny world on
# a fixed frame clock through the message windows: the menu's message
# settings, the first row's map box (the first type shows on the map in this
# copy of the world) and the panel's close, which writes the custom message
# types with that type off the map; the log opened and closed with the
# pending-offer icon bar above it and back on the bottom edge; a message
# whose log line takes two rows, the second of which centres the map on
# the message's place again.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
# The first message type shows on the map.
file(READ ${WORK}/world/interface/messagetypes.txt types)
string(FIND "${types}" "TECH = {" first)
if(first LESS 0)
  message(FATAL_ERROR "the message types do not begin with TECH")
endif()
string(REGEX REPLACE "(TECH = {[^}]*onmap = )no" "\\1yes" types "${types}")
file(WRITE ${WORK}/world/interface/messagetypes.txt "${types}")

file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
click menubar/menu_button
frames 1
click menu_panel/menu_message_button
frames 2
click message_setting_item#1/messageicon_map
frames 1
click menu_message_settings/close
frames 2
window diplomessageicons_window
click menubar/OPENbutton
frames 2
window diplomessageicons_window
message CHATMESSAGE goto \"TEXT=The first line runs on until it wraps around once more\"
frames 2
log
camera
camera 10 10
camera
frames 2
click logtext#2/messagelogbutton
frames 2
camera
click messagelog_window/closebutton
frames 2
window diplomessageicons_window
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The verbs' lines, in order: the bar on the bottom edge of the 768 high
# screen, above the open log, two rows (the long line wraps once across the
# row's width), the camera back where the message's place is after the second
# row's click, the bar on the bottom edge again.
string(REPLACE "\n" ";" lines "${output}")
list(FILTER lines INCLUDE REGEX "^(window|log|row|camera|answer) |^end$")
list(JOIN lines "|" joined)
set(expected "window diplomessageicons_window 0 736 360 32 shown\\|window diplomessageicons_window 0 528 360 32 shown\\|log 2\\|row [^|]*\\|row [^|]*\\|end\\|camera ([0-9.]+ [0-9.]+) zoom [0-9.]+\\|camera 10.0000 10.0000 zoom [0-9.]+\\|answer CHATMESSAGE 0\\|camera ([0-9.]+ [0-9.]+) zoom [0-9.]+\\|window diplomessageicons_window 0 736 360 32 shown")
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the game should show:\n${joined}\n${output}")
endif()
set(before "${CMAKE_MATCH_1}")
set(after "${CMAKE_MATCH_2}")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the log row did not centre the map on the message's place (${before}, ${after})")
endif()

# The panel's close wrote the custom file with the first type off the map.
if(NOT EXISTS ${WORK}/world/messagetypes_custom.txt)
  message(FATAL_ERROR "closing the message settings wrote no messagetypes_custom.txt")
endif()
file(READ ${WORK}/world/messagetypes_custom.txt custom)
if(NOT custom MATCHES "TECH={[^}]*onmap=no")
  message(FATAL_ERROR "messagetypes_custom.txt does not hold TECH off the map:\n${custom}")
endif()

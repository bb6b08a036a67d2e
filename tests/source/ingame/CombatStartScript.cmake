# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (KEL played, on a fixed frame clock) through a battle's start message:
# rebels raised by the console in the capital, where the player's army
# stands, attack it; the attack's popup shows with its two buttons and posts
# one pause order; its second button selects the player's army in the battle
# and centres the map on the battle's province, and the popup closes. Once
# the battle is over, the attack's log row centres the map on the province
# and selects it. Every other message type is kept out of the popups and
# the log by the world's own settings file, which wins over the game's.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)

file(READ ${DATA}/interface/messagetypes.txt types)
string(REGEX MATCH "\nATTACKUS = {[^}]*}" attack "${types}")
if(NOT attack MATCHES "option = yes" OR NOT attack MATCHES "pausepopup = yes")
  message(FATAL_ERROR "the sample world's attack on the player neither asks nor pauses:${attack}")
endif()
string(REPLACE "popup = yes" "popup = no" quiet "${types}")
string(REPLACE "log = yes" "log = no" quiet "${quiet}")
string(REGEX REPLACE "\nATTACKUS = {[^}]*}" "${attack}" quiet "${quiet}")
file(WRITE ${WORK}/world/messagetypes_custom.txt "${quiet}")

# The section sign, as the player's keyboard types it.
string(ASCII 194 167 section)
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
pick 512 384
camera
selected
text \"${section}\"
frames 1
text \"revolt 19\"
key enter
frames 1
text \"${section}\"
frames 1
click topbar/button_pause
frames 1
until-shown DefaultPopup 1500
pauses
popups
element DefaultPopup/Line1
camera 10 10
click DefaultPopup/DeclineButton
frames 2
selected
camera
popups
fighting
click topbar/button_pause
frames 1
text \"++++\"
frames 1500
fighting
key escape
frames 2
selected
click menubar/OPENbutton
frames 2
log
camera 10 10
click logtext#1/messagelogbutton
frames 2
camera
selected
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play KEL --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The capital at the screen's centre: the camera that shows the battle.
if(NOT output MATCHES "pick 512 384 province 19 [^\n]* capital\n(camera [0-9.-]+ [0-9.-]+)")
  message(FATAL_ERROR "the screen's centre is not the player's capital, province 19:\n${output}")
endif()
set(capital "${CMAKE_MATCH_1}")

# The popup: the attack on the player, one pause order of the player's.
command_blocks("${output}" blocks pauses)
list(LENGTH blocks count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one pause answer:\n${output}")
endif()
list(GET blocks 0 posted)
string(REGEX MATCHALL "pausegame=" orders "${posted}")
list(LENGTH orders pauses)
if(NOT pauses EQUAL 1)
  message(FATAL_ERROR "the attack's popup did not post one pause order: ${posted}")
endif()
if(NOT output MATCHES "popup DefaultPopup [0-9-]+ [0-9-]+\nend\nelement DefaultPopup/Line1 text [^\n]* fall upon Kellunmark in Belkavel\\.\n")
  message(FATAL_ERROR "the attack's popup did not show:\n${output}")
endif()

# Its second button: the army selected, the map on the battle, the popup gone.
if(NOT output MATCHES "click DefaultPopup/DeclineButton at [0-9]+ [0-9]+\nselected 1\n(camera [0-9.-]+ [0-9.-]+)[^\n]*\nend\nfighting battle open")
  message(FATAL_ERROR "the attack's second button did not go to the battle and close:\n${output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL capital)
  message(FATAL_ERROR "the second button's camera (${CMAKE_MATCH_1}) is not the battle's province (${capital})")
endif()

# After the battle the log row goes to the province and selects it.
if(NOT output MATCHES "fighting battle none[^\n]*\nselected 0\n[^\n]*\nlog [0-9]+\n(row [^\n]*\n)+end\n[^\n]*messagelogbutton[^\n]*\n(camera [0-9.-]+ [0-9.-]+)[^\n]*\nselected 1\n")
  message(FATAL_ERROR "the attack's log row did not go to the province after the battle:\n${output}")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL capital)
  message(FATAL_ERROR "the log row's camera (${CMAKE_MATCH_2}) is not the battle's province (${capital})")
endif()
file(REMOVE_RECURSE ${WORK})

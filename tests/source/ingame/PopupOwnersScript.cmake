# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (PAP played, on a fixed frame clock) through the messages' answers as the
# countries bind them: a log row of an inheritance abroad centres the map on
# the heir's capital (where a row that centres on DRV's capital puts it), the
# player's own inheritance row does nothing; a bank loan's pause popup posts
# one pause order and its single button closes it; a new ruler's second
# button shows the capital and leaves the popup open, a right click on it
# opens the type's settings on the screen, its first button closes it; a
# land battle's second button selects the player's army in the province and
# closes the popup.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)

file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
pick 512 384
camera
message CHATMESSAGE goto first=DRV TEXT=here
message INHERITOTHER answer=country first=DRV second=OST MESSENGER=M COUNTRY=D INHERITED=O
message INHERITWE answer=none first=PAP second=OST MESSENGER=M COUNTRY=P INHERITED=O
frames 2
click menubar/OPENbutton
frames 2
log
camera 10 10
click logtext#1/messagelogbutton
frames 2
camera
camera 10 10
click logtext#2/messagelogbutton
frames 2
camera
camera 10 10
click logtext#3/messagelogbutton
frames 2
camera
click messagelog_window/closebutton
frames 2
click DefaultPopup/CenterOK
frames 2
popups
click topbar/button_pause
frames 2
pauses
message BANKLOAN answer=none VALUE=200
frames 2
paused
pauses
popups
click DefaultPopup/CenterOK
frames 2
popups
camera 10 10
message NEWMON answer=country
frames 2
click DefaultPopup/DeclineButton
frames 2
popups
camera
rclick DefaultPopup/DeclineButton
frames 2
window MessageSettingWindow
click DefaultPopup/AgreeButton
frames 2
popups
selected
message LANDBATTLEOVER answer=unit at=capital
frames 2
popups
click EndOfLandCombatPopup/DeclineButton
frames 2
popups
selected
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The log: the reference row, the heir's row at the same place, the own
# row leaving the camera where the script put it; the own inheritance's
# popup closes on its button.
string(REGEX MATCHALL "camera [0-9.-]+ [0-9.-]+" cameras "${output}")
list(LENGTH cameras count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "expected five camera lines, got ${count}:\n${output}")
endif()
list(GET cameras 0 start)
list(GET cameras 1 reference)
list(GET cameras 2 heir)
list(GET cameras 3 own)
if(reference STREQUAL "camera 10.0000 10.0000" OR reference STREQUAL start OR NOT heir STREQUAL reference)
  message(FATAL_ERROR "the inheritance row did not centre on the heir's capital (${reference}, ${heir})")
endif()
if(NOT own STREQUAL "camera 10.0000 10.0000")
  message(FATAL_ERROR "the player's own inheritance row moved the map (${own})")
endif()
if(NOT output MATCHES "click DefaultPopup/CenterOK at [0-9]+ [0-9]+\nend\nclick topbar/button_pause")
  message(FATAL_ERROR "the player's own inheritance popup did not close:\n${output}")
endif()
if(NOT output MATCHES "\nrow [^\n]* here\nrow [^\n]* M: D has inherited O\\.\nrow [^\n]* M: P has inherited O\\.\nend\n")
  message(FATAL_ERROR "the log's rows differ:\n${output}")
endif()

# The bank loan: one pause order of the player's, the game paused, the
# popup shown and gone after its button.
command_blocks("${output}" blocks pauses)
list(LENGTH blocks count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two pause answers:\n${output}")
endif()
list(GET blocks 0 before)
list(GET blocks 1 after)
string(REGEX MATCHALL "pausegame=" orders "${after}")
list(LENGTH orders posted)
if(NOT before STREQUAL "\n" OR NOT posted EQUAL 1 OR NOT after MATCHES "value=no\n[^}]*option=yes")
  message(FATAL_ERROR "the bank loan's popup did not post one pause order: ${before} ${after}")
endif()
if(NOT output MATCHES "\npaused yes\npauses\n[^}]*}\nend\npopup DefaultPopup [0-9-]+ [0-9-]+\nend\nclick DefaultPopup/CenterOK at [0-9]+ [0-9]+\nend\n")
  message(FATAL_ERROR "the bank loan's popup did not show and close:\n${output}")
endif()

# The new ruler: the capital (the camera where the game began, the
# player's capital at the screen's centre) with the popup still open; the settings window inside
# the 1024 x 768 screen; the first button closes.
if(NOT output MATCHES "pick 512 384 province [0-9]+ [^\n]* capital\n")
  message(FATAL_ERROR "the screen's centre is not the player's capital:\n${output}")
endif()
list(GET cameras 4 shown)
if(NOT shown STREQUAL start)
  message(FATAL_ERROR "the new ruler's second button did not show the capital (${start}, ${shown})")
endif()
if(NOT output MATCHES "click DefaultPopup/DeclineButton at [0-9]+ [0-9]+\npopup DefaultPopup [0-9-]+ [0-9-]+\nend\n")
  message(FATAL_ERROR "the new ruler's second button closed the popup:\n${output}")
endif()
if(NOT output MATCHES "\nwindow MessageSettingWindow ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) shown\n")
  message(FATAL_ERROR "no settings window opened:\n${output}")
endif()
math(EXPR right "${CMAKE_MATCH_1} + ${CMAKE_MATCH_3}")
math(EXPR bottom "${CMAKE_MATCH_2} + ${CMAKE_MATCH_4}")
if(right GREATER 1024 OR bottom GREATER 768)
  message(FATAL_ERROR "the settings window passes the screen's edge (${right}, ${bottom})")
endif()
if(NOT output MATCHES "click DefaultPopup/AgreeButton at [0-9]+ [0-9]+\nend\nselected 0\n")
  message(FATAL_ERROR "the new ruler's first button did not close the popup:\n${output}")
endif()

# The land battle: the army at the capital selected, the popup closed.
if(NOT output MATCHES "popup EndOfLandCombatPopup [0-9-]+ [0-9-]+\nend\nclick EndOfLandCombatPopup/DeclineButton at [0-9]+ [0-9]+\nend\nselected 1\n")
  message(FATAL_ERROR "the battle's second button did not take the army and close:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})

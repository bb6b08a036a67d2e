# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK with worldgen's tiny world written over it) on a
# fixed frame clock, as the Temple See, through two windows the script hosts
# until their views come: the empire's vote box, whose first shield posts
# one vote and hides the box, and the row of the rebels rising in the
# player's land, whose button asks first in a dialog centred on the screen
# (its four corners alike, the map beside them) and whose agree posts one
# acceptance.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
votebox
frames 2
window hre_vote_box
element hre_vote_box/domestictext_relationlist
click hre_vote_entry#1/hre_vote_shield
frames 2
commands
visible hre_vote_box
rebelrow
frames 2
click rebel_entry/select_button
frames 2
window DefaultConfirm
probe 334 286
probe 689 286
probe 334 481
probe 689 481
probe 329 281
click DefaultConfirm/AgreeButton
frames 2
commands
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The vote box lists the candidates; the first shield's click posts one
# vote of the Temple See and hides the box.
if(NOT output MATCHES "window hre_vote_box [0-9]+ [0-9]+ [0-9]+ [0-9]+ shown\n"
   OR NOT output MATCHES "element hre_vote_box/domestictext_relationlist size [0-9]+ [0-9]+ rows [1-9]")
  message(FATAL_ERROR "the vote box did not open with its candidates\n${output}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/CommandBlocks.cmake)
command_blocks("${output}" found)
list(LENGTH found blocks)
if(NOT blocks EQUAL 2)
  message(FATAL_ERROR "the script printed ${blocks} command lists, not 2\n${output}")
endif()
list(GET found 0 votes)
list(GET found 1 acceptances)
string(REGEX MATCHALL "cast_electoral_vote_command={" vote_count "${votes}")
list(LENGTH vote_count vote_count)
if(NOT vote_count EQUAL 1 OR NOT votes MATCHES "elector=\"PAP\"" OR NOT output MATCHES "visible hre_vote_box no\n")
  message(FATAL_ERROR "the shield's click did not post one vote and hide the box\n${output}")
endif()

# The rebels' row asks in a dialog centred on the 1024 x 768 screen.
if(NOT output MATCHES "rebelrow ([0-9]+)\n")
  message(FATAL_ERROR "no rebels rise in the Temple See's land\n${output}")
endif()
set(faction ${CMAKE_MATCH_1})
if(NOT output MATCHES "window DefaultConfirm ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) shown\n")
  message(FATAL_ERROR "the row's button did not ask first\n${output}")
endif()
math(EXPR centred_x "(1024 - ${CMAKE_MATCH_3}) / 2")
math(EXPR centred_y "(768 - ${CMAKE_MATCH_4}) / 2")
if(NOT CMAKE_MATCH_1 EQUAL centred_x OR NOT CMAKE_MATCH_2 EQUAL centred_y)
  message(FATAL_ERROR "the dialog stands at ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}, not centred at ${centred_x} ${centred_y}")
endif()
string(REGEX MATCHALL "probe [0-9]+ [0-9]+ [0-9A-F]+" probes "${output}")
set(colours "")
foreach(probe ${probes})
  string(REGEX REPLACE "^probe [0-9]+ [0-9]+ " "" colour "${probe}")
  list(APPEND colours ${colour})
endforeach()
list(GET colours 0 corner)
list(GET colours 4 beside)
foreach(index 1 2 3)
  list(GET colours ${index} other)
  if(NOT other STREQUAL corner)
    message(FATAL_ERROR "the dialog's corners differ: ${colours}")
  endif()
endforeach()
if(beside STREQUAL corner)
  message(FATAL_ERROR "the dialog's corner has the colour of what lies beside it: ${colours}")
endif()
string(REGEX MATCHALL "execute_rebel_acceptance_command={" accepted "${acceptances}")
list(LENGTH accepted accepted)
if(NOT accepted EQUAL 1 OR NOT acceptances MATCHES "country=\"PAP\"\n *rebel_faction={\n *id=${faction}\n")
  message(FATAL_ERROR "the agree did not post one acceptance for the row's rebels\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})

# The country panel on the offscreen driver over the tiny world: the
# windowed kt7game loads the panel's fixture save (tests/data/countryview,
# its edits listed beside it) as Tamsar on a fixed frame clock, driven by a
# player's script.
# - The shield in the top bar opens the overview; the leaders, mission and
#   overview tabs each leave their own tab button, and only it, at frame 2.
# - The relations come highest first, lowest first after the relation
#   button (the two of equal value in the countries' order both times), Z
#   to A after the nation button; a crop of the rows is checked against its
#   golden (8 x 8 block means within 6; BLESS=1 writes it).
# - Resting on the reputation shows the badboy and its limit.
# - The vassal button, Zanthir's row and the agree button post one
#   createvassal of Zanthir to Tamsar and disable the button; a day on,
#   Zanthir is among the relations and the dialog is gone.
# - The cancel button posts one cancel_mission_command; the general's
#   button one create_leader, whose row is there after the day it runs.
# - Probes: the current tab's button and the state religion's icon.
# The run logs no missing text key.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/../../data/countryview/start.save DESTINATION ${WORK})

set(tabs tab_overview tab_policies tab_economy tab_court tab_military tab_religion tab_leaders tab_missions)
set(tab_frames "")
foreach(tab ${tabs})
  string(APPEND tab_frames "element domesticpanel/${tab}\n")
endforeach()
# The sample world's eight foreign countries with land before the release.
set(relation_rows "")
foreach(row RANGE 1 8)
  string(APPEND relation_rows "element domesticpanel_relation_entry#${row}/name\n"
                              "element domesticpanel_relation_entry#${row}/value\n")
endforeach()
# The overview stands at (10, 80): its religion icon at (16, 50) in it, 24
# pixels wide; the reputation's label at (300, 84), answering the pointer a
# little above where it is drawn. The overview's tab button is the only one
# the top bar's shield does not cover the pick area of: the overview is
# shown by its text command.
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
click topbar/player_shield
frames 2
window domesticpanel_overview
click domesticpanel/tab_leaders
frames 2
${tab_frames}click domesticpanel/tab_missions
frames 2
${tab_frames}enabled domesticpanel_missions/domestic_mission_window/cancel_mission
click domesticpanel_missions/domestic_mission_window/cancel_mission
frames 1
commands
textcommand overview
frames 2
${tab_frames}probe 124 62 182838
probe 38 142 4C8C3C
frames 1
element domesticpanel_overview/domestictext_relationlist
${relation_rows}click domesticpanel_overview/sortby_relation_button
frames 2
${relation_rows}click domesticpanel_overview/sortby_nation_button
frames 2
${relation_rows}shot ${WORK}/relations.tga
move 320 158
frames 3
tooltip
click domesticpanel_overview/vassalls_button
frames 2
element domesticpanel_vassal_selection_entry#1/name
click domesticpanel_vassal_selection_entry#1/vassal_selection_button
frames 2
window DefaultDiplomacyDialog
click DefaultDiplomacyDialog/AgreeButton
frames 1
enabled domesticpanel_overview/vassalls_button
commands
date
click topbar/button_pause
frames 400
click topbar/button_pause
frames 2
date
visible DefaultDiplomacyDialog
textcommand overview
frames 2
element domesticpanel_overview/domestictext_relationlist
click domesticpanel/tab_leaders
frames 2
element domesticpanel_leaders/leaderlist
click domesticpanel_leaders/button_recruit_general
frames 1
commands
click topbar/button_pause
frames 400
click topbar/button_pause
frames 2
date
element domesticpanel_leaders/leaderlist
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/start.save --play TAM --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

function(expect_output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}:\n${output}")
  endif()
endfunction()
expect_output("\nwindow domesticpanel_overview 10 80 400 510 shown\n" "the shield did not open the overview")

# Each tab click leaves its own button, and only it, at frame 2.
string(REGEX MATCHALL "element domesticpanel/tab_[a-z]+ frame [0-9-]+" frames "${output}")
list(LENGTH frames frame_count)
if(NOT frame_count EQUAL 24)
  message(FATAL_ERROR "the script read ${frame_count} tab buttons, not 3 x 8:\n${output}")
endif()
set(index 0)
foreach(current tab_leaders tab_missions tab_overview)
  set(down "")
  foreach(tab ${tabs})
    list(GET frames ${index} line)
    math(EXPR index "${index} + 1")
    if(line MATCHES "frame 2$")
      list(APPEND down ${tab})
    endif()
  endforeach()
  if(NOT "${down}" STREQUAL "${current}")
    message(FATAL_ERROR "with ${current} current the buttons at frame 2 are: ${down}\n${output}")
  endif()
endforeach()

# The relation rows of each of the three readings, as "name|value".
string(REGEX MATCHALL "element domesticpanel_relation_entry#[0-9]+/(name|value) text [^\n]*" cells "${output}")
list(LENGTH cells cell_count)
if(NOT cell_count EQUAL 48)
  message(FATAL_ERROR "the script read ${cell_count} relation cells, not 3 x 8 x 2:\n${output}")
endif()
foreach(reading 0 1 2)
  set(rows_${reading} "")
  foreach(row RANGE 0 7)
    math(EXPR at "${reading} * 16 + ${row} * 2")
    math(EXPR at_value "${at} + 1")
    list(GET cells ${at} name)
    list(GET cells ${at_value} value)
    string(REGEX REPLACE ".* text @[A-Z][A-Z][A-Z]" "" name "${name}")
    string(REGEX REPLACE ".* text " "" value "${value}")
    list(APPEND rows_${reading} "${name}|${value}")
  endforeach()
endforeach()
# Values never rise down the first reading and never fall down the second.
foreach(reading 0 1)
  set(previous "")
  foreach(row ${rows_${reading}})
    string(REGEX REPLACE ".*\\|" "" value "${row}")
    if(NOT previous STREQUAL "")
      if((reading EQUAL 0 AND value GREATER previous) OR (reading EQUAL 1 AND value LESS previous))
        message(FATAL_ERROR "the relations of reading ${reading} are out of order: ${rows_${reading}}")
      endif()
    endif()
    set(previous "${value}")
  endforeach()
endforeach()
# Kellunmark and Mirovia, of one value, keep the countries' order both ways.
foreach(reading 0 1)
  list(FIND rows_${reading} "Kellunmark|-65" kel)
  list(FIND rows_${reading} "Mirovia|-65" mir)
  if(kel EQUAL -1 OR mir EQUAL -1 OR NOT kel LESS mir)
    message(FATAL_ERROR "the tie of Kellunmark and Mirovia is not in the countries' order: ${rows_${reading}}")
  endif()
endforeach()
# The nation button's first press: Z to A.
set(names "")
foreach(row ${rows_2})
  string(REGEX REPLACE "\\|.*" "" name "${row}")
  list(APPEND names "${name}")
endforeach()
set(sorted ${names})
list(SORT sorted)
list(REVERSE sorted)
if(NOT "${names}" STREQUAL "${sorted}")
  message(FATAL_ERROR "the nation order is not Z to A: ${names}")
endif()

expect_output("\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+\\.[0-9][0-9]/[0-9]+\\.[0-9][0-9]\n"
              "the reputation's tooltip is not the badboy and its limit")
expect_output("\nelement domesticpanel_vassal_selection_entry#1/name text Zanthir\n" "the first releasable is not Zanthir")
expect_output("\nenabled domesticpanel_missions/domestic_mission_window/cancel_mission yes\n"
              "the cancel button is not enabled for the mission")
expect_output("\nenabled domesticpanel_overview/vassalls_button no\n" "the vassal button stays enabled after agreeing")
expect_output("\nvisible DefaultDiplomacyDialog no\n" "the vassal dialog is still shown")
expect_output("\nelement domesticpanel_overview/domestictext_relationlist size [0-9]+ [0-9]+ rows 9\n"
              "Zanthir is not among the relations a day after its release")
expect_output("\nelement domesticpanel_leaders/leaderlist size [0-9]+ [0-9]+ rows 6\n([^\n]*\n)*element domesticpanel_leaders/leaderlist size [0-9]+ [0-9]+ rows 7\n"
              "the new general's row did not come")
expect_output("\nprobe 124 62 182838\nprobe 38 142 4C8C3C\n" "the probes")

# The orders, in the three blocks the script listed.
command_blocks("${output}" blocks)
list(LENGTH blocks block_count)
if(NOT block_count EQUAL 3)
  message(FATAL_ERROR "the script listed ${block_count} blocks of orders\n${output}")
endif()
set(expected_kinds "cancel_mission_command" "createvassal" "create_leader")
foreach(index 0 1 2)
  list(GET blocks ${index} block)
  list(GET expected_kinds ${index} kind)
  string(REGEX MATCHALL "\n[a-z_]+={" kinds "${block}")
  if(NOT "${kinds}" STREQUAL "\n${kind}={")
    message(FATAL_ERROR "block ${index} is not one ${kind}:\n${block}")
  endif()
endforeach()
list(GET blocks 1 release)
if(NOT release MATCHES "\n[ \t]*from=\"ZAN\"\n[ \t]*to=\"TAM\"\n")
  message(FATAL_ERROR "the release is not of Zanthir to Tamsar:\n${release}")
endif()
list(GET blocks 2 recruit)
if(NOT recruit MATCHES "\n[ \t]*type=general\n")
  message(FATAL_ERROR "the recruit is not a general:\n${recruit}")
endif()

# The relation rows after the nation button: 128 x 128 from the list's
# corner (26, 344).
block_means(${WORK}/relations.tga 26 344 16 16 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/relation_rows.txt "the relation rows' crop")

file(GLOB logs ${WORK}/world/logs/*.log)
foreach(log ${logs})
  file(READ ${log} text)
  if(text MATCHES "Missing text-key[^\n]*")
    message(FATAL_ERROR "the run logged a missing text key in ${log}: ${CMAKE_MATCH_0}")
  endif()
endforeach()

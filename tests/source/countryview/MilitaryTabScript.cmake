# The country panel's military tab on the offscreen driver: the windowed
# kt7game loads the military fixture save (tests/data/countryview/
# military.save, kt7sim's "--seed 3 --play TAM --days 2 --save" over the
# tiny world as TinyWorldCopy.cmake writes it, unedited) and plays Tamsar
# paused on a fixed frame clock, driven by a player's script:
# - the player's shield opens the panel, "tab_military" the tab: the land
#   morale icon stands at frame 4 and its picture shows that frame's banner
#   (a probe of the banner's colour);
# - the land slider's knob is dragged from 100 to 50: the maintenance
#   tooltip's total falls from the full to the lowered cost;
# - "cavalry_type_button" opens the choice, one row (the unit type of no
#   group: Tamsar's steppe riders are of another group) whose offensive
#   fire icon gives its value; its button posts one change_prefered_unit
#   of it;
# - once executed the tab fills itself again: the choice is hidden, the tab
#   shown, the button's tooltip names the new type, and the moved land
#   slider stays;
# - leaving the tab posts exactly one change_maintenance with the land at
#   0.500 and the naval setting unmoved at 1.000.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
set(save ${CMAKE_CURRENT_LIST_DIR}/../../data/countryview/military.save)

# The tab window stands at 10, 80 with its children 10 pixels in: the land
# morale icon at 140, 336 (24 x 24), the land slider's bar from 30, 430
# (150 x 16), its knob at 100 centred on x 139, at 50 on x 89; the
# choice's first row from 20, 120, its offensive fire icon 150, 6 in it.
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
frames 2
paused
click topbar/player_shield
frames 2
click domesticpanel/tab_military
frames 3
element domesticpanel_military/domestic_military_morale_value
probe 152 350 903030
move 139 438
frames 3
tooltip
move 139 438
frames 1
down left
frames 1
move 120 438
frames 1
move 89 438
frames 1
up left
frames 3
tooltip
commands
click domesticpanel_military/cavalry_type_button
frames 2
visible domesticpanel_unit_select
element domesticpanel_unit_select/domesticpanel_unit_select_list
move 176 132
frames 3
tooltip
click domesticpanel_unit_selection_entry#1/unit_selection_button
frames 3
commands
visible domesticpanel_unit_select
visible domesticpanel_military
hover domesticpanel_military/cavalry_type_button
frames 3
tooltip
move 89 438
frames 3
tooltip
click domesticpanel/tab_overview
frames 2
commands
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${save} --play TAM --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

file(STRINGS ${WORK}/output.txt lines REGEX "^(paused|visible|element|probe|hover) ")
list(JOIN lines "#" joined)
set(expected "paused yes#element domesticpanel_military/domestic_military_morale_value frame -1 layer 4"
             "probe 152 350 903030#visible domesticpanel_unit_select yes"
             "element domesticpanel_unit_select/domesticpanel_unit_select_list size 380 460 rows 1"
             "visible domesticpanel_unit_select no#visible domesticpanel_military yes"
             "hover domesticpanel_military/cavalry_type_button at 111 184")
list(JOIN expected "#" expected)
if(NOT joined STREQUAL expected)
  message(FATAL_ERROR "the script's lines differ from what the tab should show:\n${joined}\n${output}")
endif()

# The row's offensive fire icon gives its value.
if(NOT output MATCHES "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Offensive fire 0\n")
  message(FATAL_ERROR "the row's fire icon does not give its value:\n${output}")
endif()
string(REGEX REPLACE "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Offensive fire[^\n]*" "" output "${output}")

# The cavalry button's tooltip names the chosen type.
if(NOT output MATCHES "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Preferred type: Mounted Sergeants\n")
  message(FATAL_ERROR "the cavalry button does not name the chosen type:\n${output}")
endif()
string(REGEX REPLACE "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Preferred type[^\n]*" "" output "${output}")

# The maintenance tooltip's total: the full cost at 100, the lowered one at
# 50, kept after the tab filled itself again.
string(REGEX MATCHALL "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^\n]*" tips "${output}")
list(LENGTH tips tip_count)
if(NOT tip_count EQUAL 3)
  message(FATAL_ERROR "three maintenance tooltips expected, ${tip_count} shown:\n${output}")
endif()
set(totals "")
foreach(tip IN LISTS tips)
  if(NOT tip MATCHES "above the force limit: ([0-9]+\\.[0-9][0-9])")
    message(FATAL_ERROR "a maintenance tooltip without its total: ${tip}")
  endif()
  list(APPEND totals ${CMAKE_MATCH_1})
endforeach()
list(GET totals 0 full)
list(GET totals 1 lowered)
list(GET totals 2 kept)
if(NOT lowered LESS full OR NOT kept STREQUAL lowered)
  message(FATAL_ERROR "the maintenance totals ${totals} do not follow the dragged slider")
endif()

command_blocks("${output}" blocks)
list(LENGTH blocks block_count)
if(NOT block_count EQUAL 3)
  message(FATAL_ERROR "three command answers expected, ${block_count} given:\n${output}")
endif()
list(GET blocks 0 dragged)
list(GET blocks 1 chosen)
list(GET blocks 2 left)
if(NOT dragged STREQUAL "\n")
  message(FATAL_ERROR "dragging a slider posted orders:${dragged}")
endif()
string(REGEX MATCHALL "change_prefered_unit=\\{" picks "${chosen}")
list(LENGTH picks pick_count)
if(NOT pick_count EQUAL 1 OR NOT chosen MATCHES "\n    country=\"TAM\"\n    unit=\"mounted_sergeants\"\n}\n$")
  message(FATAL_ERROR "the row's order is not one change_prefered_unit of the mounted sergeants:${chosen}")
endif()
if(NOT left MATCHES "^\nchange_maintenance=\\{\n([^}\n]*\n)*    land_maintenance=0\\.500\n    naval_maintenance=1\\.000\n}\n$")
  message(FATAL_ERROR "leaving the tab did not post exactly one change_maintenance of 0.500 land:${left}")
endif()

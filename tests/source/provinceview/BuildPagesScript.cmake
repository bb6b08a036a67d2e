# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, playing the Temple See from its start save (kt7sim,
# seed 3, no days played), in which the See has production level 4 and
# Brirenren lacks its royal mint, and the See's treasury is full:
# - the own city's buildings page marks the granary built and the refinery
#   and resin works locked; the royal mint asks first, and its Agree posts
#   one constructbuilding, the mint then under way;
# - the regimental camp's banner explains itself (a crop of its first row
#   against its golden) and posts one buildunit with two fresh ids of the
#   local machine;
# - in the capital, Ostdorul, the mercenary camp's first company is hired:
#   one buildunit of the offer's kind;
# - the days pass and Brirenren's queue lists the regiment; its cancel
#   posts one cancel_unit for the first place; the shipyard's banner posts
#   one ship.
# kt7sim --plain, playing the posted orders from the same save, leaves the
# regiment and the mint under construction in Brirenren and the company in
# Ostdorul. BLESS=1 writes the row's golden afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OwnCityClick.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SaveBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartSave.cmake)
# The See's production level 4 allows the royal mint, and 5000 in its
# treasury pay for everything ordered (an order is checked as it is posted,
# so the console's cash could not pay for orders kt7sim posts on the same
# day); Brirenren (16) loses the mint its history built, the first of its
# building lines.
set(save "${start_save}")
save_replace_after(save "\nPAP={" "production_tech={2 " "production_tech={4 " "production level 2 of the Temple See")
save_set_country_value(save PAP treasury 5000.000)
save_replace_after(save "\n16={" "\n    royal_mint=yes" "" "royal mint in Brirenren")
file(WRITE ${WORK}/fixture.kt7 "${save}")

# The start's camera, to come back to the own city after the capital.
start_camera(start_camera)

# The panel stands at the screen's lower left: the buildings'
# first button at (26, 524), the regimental camp's first banner at
# (100, 526) and its row from (10, 500).
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
${open_own_city}date
click provincepanel/province_info_window/build_building_button
frames 2
visible provincepanel/build_buildings
element provincepanel/build_buildings/build_building_overlay_0
element provincepanel/build_buildings/build_building_overlay_5
element provincepanel/build_buildings/build_building_overlay_15
element provincepanel/build_buildings/build_building_overlay_17
move 26 524
frames 40
tooltip
click provincepanel/build_buildings/build_building_button_6
frames 2
visible DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
visible DefaultConfirm
element provincepanel/build_buildings/build_building_overlay_5
click provincepanel/build_buildings/Back_Button
frames 2
click provincepanel/province_info_window/build_landunit_button
frames 2
visible provincepanel/regimental_camp
element provincepanel/regimental_camp/label_buildq
move 100 526
frames 40
tooltip
shot ${WORK}/banner.tga
click provincepanel/regimental_camp/unit0/build_unit_banner
frames 2
commands
click provincepanel/regimental_camp/back_button
frames 2
click menubar/button_goto
frames 1
text \"OSTDORUL\"
frames 1
key return
frames 2
pick 560 430
move 560 430
frames 1
down left
frames 1
up left
until-shown provincepanel 2
click provincepanel/province_info_window/build_merc_button
frames 2
visible provincepanel/mercenary_camp
element provincepanel/mercenary_camp/merc0/unit_name
move 100 526
frames 40
tooltip
click provincepanel/mercenary_camp/merc0/build_unit_banner
frames 2
commands
click provincepanel/mercenary_camp/back_button
frames 2
${start_camera}
frames 2
${open_own_city}click provincepanel/province_info_window/build_landunit_button
frames 2
click topbar/button_pause
frames 1
text \"++++\"
frames 20
click topbar/button_pause
frames 2
paused
element provincepanel/regimental_camp/buildqueue
element provincepanel/regimental_camp/label_buildq
click queue_entry/qband_regiment
frames 2
commands
click provincepanel/regimental_camp/back_button
frames 2
click provincepanel/province_info_window/build_navy_button
frames 2
visible provincepanel/shipyard
click provincepanel/shipyard/naval_unit0/build_unit_banner
frames 2
commands
")
play(${WORK}/script.txt output)
if(NOT output MATCHES "pick 570 228 province ([0-9]+) ")
  message(FATAL_ERROR "no province at 570 228\n${output}")
endif()
set(own ${CMAKE_MATCH_1})
if(NOT output MATCHES "pick 560 430 province ([0-9]+) ")
  message(FATAL_ERROR "no province at 560 430 after the goto box\n${output}")
endif()
set(capital ${CMAKE_MATCH_1})
# The overlays: the granary built (2), the mint ready (4) and then under
# way (3), refinery and resin works locked (1).
foreach(expected
        "visible provincepanel/build_buildings yes\n"
        "overlay_0 frame -?[0-9]+ layer 2\n[^\n]*overlay_5 frame -?[0-9]+ layer 4\n[^\n]*overlay_15 frame -?[0-9]+ layer 1\n[^\n]*overlay_17 frame -?[0-9]+ layer 1\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Granary Hall\nAlready built\n"
        "visible DefaultConfirm yes\n"
        "visible DefaultConfirm no\nelement provincepanel/build_buildings/build_building_overlay_5 frame -?[0-9]+ layer 3\n"
        "visible provincepanel/regimental_camp yes\n"
        "element provincepanel/regimental_camp/label_buildq text In the queue: 0\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Recruit this regiment"
        "paused yes\nelement provincepanel/regimental_camp/buildqueue size [0-9]+ [0-9]+ rows 1\n"
        "element provincepanel/regimental_camp/label_buildq text In the queue: 1\n"
        "visible provincepanel/mercenary_camp yes\nelement provincepanel/mercenary_camp/merc0/unit_name text [A-Z]")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
block_means(${WORK}/banner.tga 10 500 16 4 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/regimental_camp_row.txt "the regimental camp's row")

# The orders of each "commands" answer, in order.
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
command_blocks("${output}" answers)
list(LENGTH answers answer_count)
if(answer_count LESS 4)
  message(FATAL_ERROR "expected four commands answers\n${output}")
endif()
list(GET answers 0 first)
list(GET answers 1 hire)
list(GET answers 2 cancel)
list(GET answers 3 ship)
# The first: the mint, the recruit.
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${first}")
list(JOIN kinds "" kinds)
if(NOT kinds STREQUAL "\nconstructbuilding={\nbuildunit={")
  message(FATAL_ERROR "expected one constructbuilding and one buildunit:\n${first}")
endif()
# The building goes by its index; the replay's save names it.
if(NOT first MATCHES "\nconstructbuilding={\n[^}]*building=[0-9]+\n[ \t]*province=${own}\n")
  message(FATAL_ERROR "the mint's Agree did not order it in ${own}:\n${first}")
endif()
if(NOT first MATCHES "\nbuildunit={\n[^}]*country=\"PAP\"\n[ \t]*province=${own}\n[ \t]*unit=\"[a-z_]+\"\n")
  message(FATAL_ERROR "the banner did not post one buildunit in ${own}:\n${first}")
endif()
# Two ids of the machine's own kind, the unit's and the regiment's.
string(REGEX MATCH "id={\n[ \t]*id=([0-9]+)\n[ \t]*type=([0-9]+)\n[ \t]*}\n[ \t]*regiment={\n[ \t]*id=([0-9]+)\n[ \t]*type=([0-9]+)\n"
       pair "${first}")
if(NOT pair OR CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_3 OR NOT CMAKE_MATCH_2 STREQUAL CMAKE_MATCH_4)
  message(FATAL_ERROR "the buildunit does not carry two fresh ids of one kind:\n${first}")
endif()
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${cancel}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT cancel MATCHES "\ncancel_unit={\n[^}]*province=${own}\n[^}]*count=0\n")
  message(FATAL_ERROR "the queue's cancel did not post one cancel_unit of place 0:\n${cancel}")
endif()
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${ship}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT ship MATCHES "\nbuildunit={\n[^}]*province=${own}\n[ \t]*unit=\"(carrack|caravel|coastal_galley|cog_transport)\"\n")
  message(FATAL_ERROR "the shipyard's banner did not post one ship in ${own}:\n${ship}")
endif()
# The company hired in the capital: one buildunit there, of the offer's
# home.
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${hire}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT hire MATCHES "\nbuildunit={\n[^}]*province=${capital}\n[ \t]*unit=\"[a-z_]+\"\n"
   OR hire MATCHES "mercenary=-1\n")
  message(FATAL_ERROR "the mercenary camp did not post one hire in ${capital}:\n${hire}")
endif()

# kt7sim --plain plays the first answer and the hire on the day they were
# posted, from the same save: Brirenren holds the regiment's and the
# mint's constructions, Ostdorul the company's.
if(NOT output MATCHES "\ndate ([0-9.]+)\n")
  message(FATAL_ERROR "no date before the orders\n${output}")
endif()
set(date "${CMAKE_MATCH_1}")
foreach(answer first hire)
  string(REGEX REPLACE "^\ncommands\n" "" ${answer} "${${answer}}")
  string(REGEX REPLACE "end\n$" "" ${answer} "${${answer}}")
endforeach()
file(WRITE ${WORK}/orders.txt "${date} = {\n${first}${hire}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/fixture.kt7 --seed 3 --plain --play PAP
                        --orders ${WORK}/orders.txt --days 2 --save ${WORK}/built.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/built.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/built.kt7 save)
string(REPLACE "\r\n" "\n" save "${save}")
save_province_block("${save}" ${own} block)
string(REGEX MATCH "constructbuilding={\n[^}]*building=([0-9]+)\n" found "${first}")
set(mint ${CMAKE_MATCH_1})
if(NOT block MATCHES "\n    military_construction={\n"
   OR NOT block MATCHES "\n    building_construction={\n        start_date={\n[^}]*}\n        date={\n[^}]*}\n        country=\"PAP\"\n        building=${mint}\n")
  message(FATAL_ERROR "the replayed save lacks the regiment or the mint under construction in ${own}:\n${block}")
endif()
save_province_block("${save}" ${capital} block)
if(NOT block MATCHES "\n    military_construction={\n")
  message(FATAL_ERROR "the replayed save has no company under construction in ${capital}:\n${block}")
endif()
file(REMOVE_RECURSE ${WORK})

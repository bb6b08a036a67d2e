# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, playing the Temple See from its start save (kt7sim,
# seed 3, no days played) with production level 3 and a full treasury, the
# camera first moved off the capital:
# - the ledger's page button reaches the construction page;
# - a click on the temple's button names it in the title, marks its
#   overlay chosen (3) and lists the provinces that can take it; resting on
#   it shows its name, cost and months and effects in the tooltip;
# - a click on the list's first row (Brirenren) asks first, and Agree posts
#   one constructbuilding of the temple there; executed, Brirenren leaves
#   the list;
# - on the next page (the buildings overview) a click on the workshop's icon
#   of Ostdorul's row asks first, Agree posts one constructbuilding of the
#   workshop there, and the executed order takes the icon away;
# - on the next (province decisions) a click on Brirenren's second icon
#   posts one execute_decision_command of that decision, and the refreshed
#   row shows one icon less;
# - four pages on (the armies) a row click centres the map on the army's
#   province (the capital) and the ledger is gone the next frame;
# - the run logs no missing text key.
# A crop of the button row against its golden (BLESS=1 writes it afresh).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/SaveBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/StartSave.cmake)
set(save "${start_save}")
save_replace_after(save "\nPAP={" "production_tech={2 " "production_tech={3 " "production level 2 of the Temple See")
save_set_country_value(save PAP treasury 5000.000)
file(WRITE ${WORK}/fixture.kt7 "${save}")

# Page 0 to page 10 by the next button.
string(REPEAT "click ledger/next_button\nframes 2\n" 10 ten_pages)
set(next_page "click ledger/next_button\nframes 2\n")
string(REPEAT "${next_page}" 4 four_pages)
# At 1024 x 768 the table frame's corner stands at (132, 124): the buttons
# from (107, 174), one every 44; the list 120 lower, its first row from
# y 274 (its name at x 140). On the overview page the icons stand one every
# 30 from x 383, the rows at y 166 and 196: the workshop's (the eighth
# column) plus sign at (609, 201) in Ostdorul's row. On the decisions page
# the icons stand one every 50 from x 244 (Brirenren's row at y 166); on the
# armies page the first row at y 161.
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
camera 60 40
frames 2
pick 512 384
click menubar/ledger_button
frames 2
frames 2
${ten_pages}element ledger/page_number
element ledger/header
click ledger_temple
frames 2
element ledger/header
element ledger_temple
hover ledger_temple
frames 40
tooltip
shot ${WORK}/row.tga
element TableItemText#1
move 160 289
frames 1
down left
frames 1
up left
frames 2
visible DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
commands
frames 2
element TableItemText#1
${next_page}element ledger/page_number
probe 609 201
move 604 196
frames 1
down left
frames 1
up left
frames 2
visible DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
commands
frames 2
probe 609 201
${next_page}element ledger/page_number
element provdec_16_3
move 294 166
frames 1
down left
frames 1
up left
frames 2
commands
frames 2
element provdec_16_3
${four_pages}element ledger/page_number
move 172 161
frames 1
down left
frames 1
up left
visible ledger
frames 1
visible ledger
pick 512 384
")
play(${WORK}/script.txt output)
foreach(expected
        "element ledger/page_number text 11\n"
        "element ledger/header text Construction \\(Granary Hall\\) \n"
        "element ledger/header text Construction \\(Temple\\) \n"
        "element ledger_temple frame -?[0-9]+ layer 3\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Temple\nCosts [0-9]+\\.[0-9][0-9] . and takes 12 months\n"
        "visible DefaultConfirm yes\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
foreach(expected
        "element TableItemText#1 text Brirenren\nvisible DefaultConfirm yes\n"
        "end\nelement TableItemText#1 text Ostdorul\n"
        "element ledger/page_number text 12\nprobe 609 201 E0B030\n"
        "element ledger/page_number text 13\nelement provdec_16_3 frame -?[0-9]+\n"
        "end\nelement provdec_16_3 hidden\n"
        "element ledger/page_number text 17\nvisible ledger yes\nvisible ledger no\npick 512 384 province 8 Ostdorul capital\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
# The camera stood elsewhere before the army's row was clicked.
if(NOT output MATCHES "pick 512 384 province ([0-9]+) [^\n]*\nclick menubar/ledger_button" OR CMAKE_MATCH_1 EQUAL 8)
  message(FATAL_ERROR "the camera started over the capital\n${output}")
endif()
# The workshop's icon gone once its order executed.
if(NOT output MATCHES "end\nprobe 609 201 ([0-9A-F]+)\n" OR CMAKE_MATCH_1 STREQUAL "E0B030")
  message(FATAL_ERROR "the workshop's icon stayed after its order\n${output}")
endif()
command_blocks("${output}" answers)
list(LENGTH answers answer_count)
if(NOT answer_count EQUAL 3)
  message(FATAL_ERROR "expected three commands answers\n${output}")
endif()
set(wanted "\nconstructbuilding={" "\nconstructbuilding={" "\nexecute_decision_command={")
foreach(k 0 1 2)
  list(GET answers ${k} orders)
  list(GET wanted ${k} want)
  string(REGEX MATCHALL "\n[a-z_]+={" kinds "${orders}")
  list(JOIN kinds "" kinds)
  if(NOT kinds STREQUAL "${want}")
    message(FATAL_ERROR "answer ${k}: expected ${want}:\n${orders}")
  endif()
endforeach()
# The temple is the seventh building of the sample world, ordered in
# Brirenren (16); the workshop the eighth, in Ostdorul (8); the decision
# of Brirenren's second icon.
list(GET answers 0 orders)
if(NOT orders MATCHES "\nconstructbuilding={\n[^}]*building=7\n[ \t]*province=16\n")
  message(FATAL_ERROR "the Agree did not order the temple in Brirenren:\n${orders}")
endif()
list(GET answers 1 orders)
if(NOT orders MATCHES "\nconstructbuilding={\n[^}]*building=8\n[ \t]*province=8\n")
  message(FATAL_ERROR "the overview's Agree did not order the workshop in Ostdorul:\n${orders}")
endif()
list(GET answers 2 orders)
if(NOT orders MATCHES "decision=\"hold_harvest_fair\"\n[^}]*province=16\n")
  message(FATAL_ERROR "the decision icon did not post Brirenren's second decision:\n${orders}")
endif()
file(READ ${WORK}/world/logs/text.log text_log)
if(text_log MATCHES "Missing text-key")
  message(FATAL_ERROR "a text key is missing:\n${text_log}")
endif()
# The button row from x 107, y 174: its first three buttons (128 x 40).
block_means(${WORK}/row.tga 107 174 16 5 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/building_button_row.txt "the building button row")
file(REMOVE_RECURSE ${WORK})

# The peace, empire and papacy views in the windowed kt7game on SDL's
# offscreen driver, over the tiny world (a copy of DATA in WORK with
# worldgen's tiny world written over it), on a fixed frame clock, Tamsar
# played; then its posted orders replayed by kt7sim.
#
# The save: kt7sim plays the fixture's orders (ORDERS: Tamsar's war on
# Braskar, money for both, diplomats for Tamsar) for 45 days, past the
# month in which the declaration's envoy travels; then, by hand, Braskar
# owns Selisis (2) and Quenae (3) and Tamsar's armies hold both, so that
# they may be demanded, and Tamsar follows aurelic, the papacy's faith.
#
# The script: Braskar's province opens the province panel, the "peace"
# command the pre-peace window (its assessment text); "demand_button" the
# peace window; the two provinces' rows checked turn their spots on the
# small map from the loser's red to the ceded green (probes; the map's
# middle against its golden block means, BLESS to write it anew); twice
# "inccash" makes 50; "send" posts a request with both provinces, 50 and
# demand, and hides the view; a white peace sends empty terms. The empire
# view: a member's shield centres the map on its capital (the pick at the
# screen's middle); the emperor's dismantle button stays off. The papacy
# view: a cardinal's bribe button posts the bribe and the view stays.
# kt7sim then replays the printed orders from the save: the peace request
# is answered and the bribe is in the event log.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --play TAM --orders ${ORDERS} --days 45
                        --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the fixture save) exited with ${code}\n${errors}")
endif()
# The hand edits: an owner and a controller for each of the two provinces,
# after its name (CMake reads the save's line ends as line feeds, which the
# game reads as well).
file(READ ${WORK}/played.kt7 save)
foreach(id 2 3)
  string(FIND "${save}" "\n${id}={\n" block)
  if(block EQUAL -1)
    message(FATAL_ERROR "the save has no province ${id}")
  endif()
  string(SUBSTRING "${save}" ${block} -1 rest)
  string(FIND "${rest}" "\n    name=\"" name)
  string(SUBSTRING "${rest}" ${name} -1 after)
  string(FIND "${after}" "\n" line_end)
  string(SUBSTRING "${after}" 1 -1 after)
  string(FIND "${after}" "\n" line_end)
  math(EXPR cut "${block} + ${name} + 1 + ${line_end} + 1")
  string(SUBSTRING "${save}" 0 ${cut} head)
  string(SUBSTRING "${save}" ${cut} -1 tail)
  set(save "${head}    owner=\"BRA\"\n    controller=\"TAM\"\n${tail}")
endforeach()
# Tamsar turns to the faith of the papacy, whose cardinals only its own may
# bribe.
string(FIND "${save}" "\nTAM={\n" block)
string(SUBSTRING "${save}" 0 ${block} head)
string(SUBSTRING "${save}" ${block} -1 tail)
string(FIND "${tail}" "\n    religion=rootbound\n" faith)
if(block EQUAL -1 OR faith EQUAL -1)
  message(FATAL_ERROR "the save has no rootbound Tamsar")
endif()
string(SUBSTRING "${tail}" 0 ${faith} before)
string(LENGTH "\n    religion=rootbound\n" faith_length)
math(EXPR faith_end "${faith} + ${faith_length}")
string(SUBSTRING "${tail}" ${faith_end} -1 after)
set(save "${head}${before}\n    religion=aurelic\n${after}")
file(WRITE ${WORK}/peace.kt7 "${save}")
if(NOT save MATCHES "^date=\"([0-9]+\\.[0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "the save names no date")
endif()
set(save_date ${CMAKE_MATCH_1})

# At camera (46, 15) Braskar's capital Selmar stands at (400, 600); the
# small map shows Selisis and Quenae at (620, 400) and (660, 380).
set(click_selmar "move 400 600
frames 1
down left
frames 1
up left
until-shown provincepanel 3
")
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
camera 46 15
frames 2
pick 400 600
${click_selmar}textcommand peace
frames 2
visible pre_peace_window
element pre_peace_window/desc
click pre_peace_window/demand_button
frames 2
visible peace_window
element secede_province_entry#1/text
element secede_province_entry#2/text
probe 620 400 CC0000
probe 660 380 CC0000
click secede_province_entry#1/select
frames 2
click secede_province_entry#2/select
frames 2
probe 620 400 00FF00
probe 660 380 00FF00
shot ${WORK}/map.tga
click peace_window/inccash
frames 2
click peace_window/inccash
frames 2
element peace_window/cash
click peace_window/send
frames 2
commands
visible peace_window
${click_selmar}textcommand peace
frames 2
click pre_peace_window/whitepeace_button
frames 2
commands
visible pre_peace_window
click menubar/hre_button
frames 2
visible hre_window
click hre_window/Member_0
frames 2
pick 512 384
selected
textcommand papacy
frames 2
visible papacy_window
visible hre_window
click papacy_window/Cardinal_1/bribe_button
frames 2
commands
visible papacy_window
")
file(REMOVE_RECURSE ${WORK}/world/logs)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/peace.kt7 --play TAM --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

if(NOT output MATCHES "pick 400 600 province 1 "
   OR NOT output MATCHES "visible pre_peace_window yes\n"
   OR NOT output MATCHES "element pre_peace_window/desc text [^\n]+\n\nWe lead our side of the war. They lead their side.\n")
  message(FATAL_ERROR "the peace command did not open the pre-peace window on Braskar with its assessment\n${output}")
endif()
if(NOT output MATCHES "element secede_province_entry#1/text text Selisis\n"
   OR NOT output MATCHES "element secede_province_entry#2/text text Quenae\n"
   OR NOT output MATCHES "element peace_window/cash text 50\n")
  message(FATAL_ERROR "the peace window's rows or money differ\n${output}")
endif()

command_blocks("${output}" found)
list(LENGTH found blocks)
if(NOT blocks EQUAL 3)
  message(FATAL_ERROR "the script printed ${blocks} command lists, not 3\n${output}")
endif()
list(GET found 0 demand)
list(GET found 1 white)
list(GET found 2 bribe)
if(NOT demand MATCHES "requestpeace={" OR NOT demand MATCHES "demand=yes" OR NOT demand MATCHES "treasury=50\n"
   OR NOT demand MATCHES "province=2\n" OR NOT demand MATCHES "province=3\n"
   OR NOT output MATCHES "visible peace_window no\n")
  message(FATAL_ERROR "send did not post the demand and hide the view\n${demand}\n${output}")
endif()
if(NOT white MATCHES "requestpeace={" OR NOT white MATCHES "demand=no" OR white MATCHES "province="
   OR NOT white MATCHES "treasury=0\n" OR NOT output MATCHES "visible pre_peace_window no\n")
  message(FATAL_ERROR "the white peace did not post empty terms\n${white}")
endif()

# The member's shield: its capital selected, the map centred on it.
# The first member is the Temple See, whose capital Ostdorul (8) lies in
# the empire.
if(NOT output MATCHES "visible hre_window yes\n" OR NOT output MATCHES "pick 512 384 province 8 [^\n]*\nselected 1\n")
  message(FATAL_ERROR "the member's shield did not select and centre on its capital\n${output}")
endif()
if(NOT bribe MATCHES "bribe_cardinal={" OR NOT bribe MATCHES "country=\"TAM\""
   OR NOT output MATCHES "visible papacy_window yes\nvisible hre_window no\n"
   OR NOT output MATCHES "end\nvisible papacy_window yes\n")
  message(FATAL_ERROR "the bribe button did not post the bribe with the view open\n${bribe}\n${output}")
endif()

# The small map's middle, where the ceded provinces lie.
block_means(${WORK}/map.tga 520 300 16 16 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/peace_map.txt "the peace map")

# kt7sim replays the orders from the same save: the request answered, the
# bribe made.
string(REPLACE "," ";" orders "${demand}${white}${bribe}")
file(WRITE ${WORK}/orders.txt "${save_date} = {${orders}}\n")
file(REMOVE_RECURSE ${WORK}/world/logs)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/peace.kt7 --play TAM --orders ${WORK}/orders.txt
                        --events ${WORK}/events.txt --days 5
                RESULT_VARIABLE code OUTPUT_VARIABLE sim ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim (the replay) exited with ${code}\n${sim}\n${errors}")
endif()
file(READ ${WORK}/events.txt events)
if(NOT events MATCHES "diplomacy requestpeace TAM BRA [12]\n")
  message(FATAL_ERROR "the replayed peace request was not answered\n${events}")
endif()
if(NOT events MATCHES " bribe [^\n]*TAM")
  message(FATAL_ERROR "the replayed bribe is not in the event log\n${events}")
endif()

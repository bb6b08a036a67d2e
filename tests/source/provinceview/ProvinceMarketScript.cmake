# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, the Temple See played from its start save (kt7sim,
# seed 3, no days played) with its treasury, colonists and merchants
# filled:
# - the goto box brings Quenae, a native province, to the screen's middle;
#   its panel shows the colony pane, whose button posts one send_colonist;
# - back in the own city, Brirenren, the create_cot button's confirmation
#   posts one create_cot; the market page then opens from the panel, its
#   send button posts one send_merchant and its priority button one
#   change_cot_priority;
# - some days on, the See's shield in the market explains itself (a
#   tooltip; the frame's picture is kept as market.tga while WORK stays).
# kt7sim --plain plays the posted orders from the same save (those for the
# new centre a day later): its save holds the colonist's record, the centre of trade in Brirenren
# and the See's merchants there.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OwnCityClick.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CommandLists.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SaveBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartSave.cmake)
# Money and envoys for every order (an order is checked as it is posted,
# so the console's cheats could not pay for orders kt7sim posts on the
# same day).
set(save "${start_save}")
save_set_country_value(save PAP treasury 5000.000)
save_set_country_value(save PAP colonists 5.000)
save_set_country_value(save PAP merchants 5.000)
file(WRITE ${WORK}/fixture.kt7 "${save}")

# The start's camera, to come back to the own city after Quenae.
start_camera(start_camera)

# The See's shield stands in the market at (32, 618).
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
date
click menubar/button_goto
frames 1
text \"QUENAE\"
frames 1
key return
frames 2
pick 512 384
move 512 384
frames 1
down left
frames 1
up left
until-shown provincepanel 2
visible colonize
click colonize/colonize_button
frames 2
commands
${start_camera}
frames 2
${open_own_city}click provincepanel/province_info_window/create_cot
frames 2
visible DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
commands
click provincepanel/province_info_window/Center_of_trade_button
frames 2
visible provincepanel/marketplace
click provincepanel/marketplace/send_merchant_button
frames 2
commands
click provincepanel/marketplace/autosend_priorities
frames 2
commands
click topbar/button_pause
frames 1
text \"++++\"
frames 40
click topbar/button_pause
frames 2
paused
move 32 618
frames 40
tooltip
shot ${WORK}/market.tga
")
play(${WORK}/script.txt output)
foreach(expected
        "pick 512 384 province 3 Quenae\n"
        "visible colonize yes\n"
        "pick 570 228 province 16 Brirenren\n"
        "visible DefaultConfirm yes\n"
        "visible provincepanel/marketplace yes\n"
        "paused yes\n(move[^\n]*\n)?tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Temple See\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()

# The command lists in order: the colonist, the centre, the merchant, the
# priority.
command_lists("${output}")
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected four command lists\n${output}")
endif()
foreach(check
        "0;^send_colonist={\n[^}]*location=3\n[^}]*}\n$"
        "1;^create_cot={\n[^}]*location=16\n[^}]*}\n$"
        "2;^send_merchant={\n[^}]*location=16\n[^}]*}\n$"
        "3;^change_cot_priority={\n[^}]*location=16\n[ \t]*priority=[0-9]+\n[^}]*}\n$")
  list(GET check 0 k)
  list(GET check 1 pattern)
  if(NOT list_${k} MATCHES "${pattern}")
    message(FATAL_ERROR "command list ${k} is not as expected (${pattern}):\n${list_${k}}")
  endif()
endforeach()

# kt7sim --plain plays them from the same save: the colonist goes to
# Quenae, Brirenren seats a centre of trade and the See trades there. An
# order is checked as it is posted, and kt7sim posts a day's orders before
# any of them runs: the orders for the new centre go the next day.
if(NOT output MATCHES "\ndate ([0-9]+\\.[0-9]+)\\.([0-9]+)\n")
  message(FATAL_ERROR "no start date\n${output}")
endif()
set(start "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
math(EXPR next "${CMAKE_MATCH_2} + 1")
if(next GREATER 28)
  message(FATAL_ERROR "the start ${start} is too late in its month for the next day's orders")
endif()
file(WRITE ${WORK}/orders.txt "${start} = {\n${list_0}${list_1}}\n${CMAKE_MATCH_1}.${next} = {\n${list_2}${list_3}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/fixture.kt7 --seed 3 --plain --play PAP
                        --orders ${WORK}/orders.txt --days 3 --save ${WORK}/replayed.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/replayed.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/replayed.kt7 save)
string(REPLACE "\r\n" "\n" save "${save}")
save_province_block("${save}" 3 block)
if(NOT block MATCHES "\n    colony_construction={\n        start_date={\n[^}]*}\n        date={\n[^}]*}\n        country=\"PAP\"\n")
  message(FATAL_ERROR "the replayed save has no colonist of the See on the way to Quenae:\n${block}")
endif()
# The centre's row: Brirenren's centre, the See's record in it with the
# priority posted.
string(FIND "${save}" "\ntrade={\n" at)
string(SUBSTRING "${save}" ${at} -1 trade)
string(FIND "${trade}" "\n}\n" end)
string(SUBSTRING "${trade}" 0 ${end} trade)
string(REGEX MATCH "priority=([0-9]+)\n" found "${list_3}")
set(priority "${CMAKE_MATCH_1}")
if(NOT trade MATCHES "\n        location=16\n" OR NOT trade MATCHES "\n        PAP={\n            level=[0-9]+\n([^\n]*\n)*            priority=${priority}\n        }\n"
   OR NOT trade MATCHES "\n            enroute={\n")
  message(FATAL_ERROR "the replayed save has no centre in Brirenren with the See's merchants at priority ${priority}:\n${trade}")
endif()
file(REMOVE_RECURSE ${WORK})

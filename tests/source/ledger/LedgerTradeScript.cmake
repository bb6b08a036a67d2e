# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, the Temple See played from its start save (kt7sim,
# seed 3, no days played) with its treasury and merchants filled:
# - its own city, Brirenren, seats a centre of trade (the create_cot
#   button's confirmation); the market page's "ledger_shortcut" opens the
#   ledger on its trade desk, the box of automatic sending checked as the
#   See's flag stands;
# - a click on the centre's value cell posts one send_merchant, which
#   executes: the refreshed row shows a merchant on its way (the cell's
#   picture changes);
# - four clicks on the autosend icon, each executed before the next, post
#   priorities 1, 2, 3 and 0, and the icon lights one bar more each time
#   and none at the end (probes of its three bars);
# - a click on the box posts one auto_send_merchants with the box's new
#   state, shown unchecked, and after its execution the box stays so;
# - on the country overview a row's click opens that province's panel and
#   closes the ledger.
# The pictures of the desk before and after the merchant and of the
# overview are kept in WORK (desk.tga, sent.tga, overview.tga).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/OwnCityClick.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/SaveBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/StartSave.cmake)
set(save "${start_save}")
save_set_country_value(save PAP treasury 5000.000)
save_set_country_value(save PAP merchants 5.000)
file(WRITE ${WORK}/fixture.kt7 "${save}")

# The table's corner on the 1024 x 768 screen: the middle less "ledger_UL"
# (380, 260); its first row from 30 below it, 30 high. The value cell is
# at table x 200-255, the autosend icon (20 x 20) at 335, the merchants on
# their way at 585-615.
set(row_y 169)
set(value_x 352)
set(icon_x 467)
set(icon_y 154)
set(enroute_x 717)
# The icon's three bars, lit from the left: their inner points.
set(probes "")
foreach(bar 0 1 2)
  math(EXPR x "${icon_x} + 4 + ${bar} * 6")
  math(EXPR y "${icon_y} + 15")
  string(APPEND probes "probe ${x} ${y}\n")
endforeach()
math(EXPR icon_click_x "${icon_x} + 12")
set(click_icon "move ${icon_click_x} ${row_y}\nframes 1\ndown left\nframes 1\nup left\nframes 1\ncommands\nframes 3\n${probes}frames 1\n")

file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
${open_own_city}click provincepanel/province_info_window/create_cot
frames 2
click DefaultConfirm/AgreeButton
frames 3
commands
click provincepanel/province_info_window/Center_of_trade_button
frames 2
click provincepanel/marketplace/ledger_shortcut
frames 2
visible ledger
element ledger/header
element ledger/checkbox_autosend
shot ${WORK}/desk.tga
frames 1
move ${value_x} ${row_y}
frames 1
down left
frames 1
up left
frames 1
commands
frames 3
shot ${WORK}/sent.tga
frames 1
${probes}frames 1
${click_icon}${click_icon}${click_icon}${click_icon}click ledger/checkbox_autosend
frames 1
element ledger/checkbox_autosend
commands
frames 3
element ledger/checkbox_autosend
click ledger/ledger_national_stastistics
frames 2
shot ${WORK}/overview.tga
frames 1
move 180 ${row_y}
frames 1
down left
frames 1
up left
frames 3
visible ledger
visible provincepanel
field provincepanel/provincetext_provincename
selected
")
play(${WORK}/script.txt output)
file(WRITE ${WORK}/output.txt "${output}")
foreach(expected
        "pick 570 228 province 16 Brirenren\n"
        "visible ledger yes\n"
        "element ledger/header text Centres of trade\n"
        "element ledger/checkbox_autosend checked yes\n"
        "element ledger/checkbox_autosend checked no\n(.*\n)?element ledger/checkbox_autosend checked no\n"
        "visible ledger no\nvisible provincepanel yes\nfield provincepanel/provincetext_provincename [^\n]+\nselected [1-9]")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()

# The orders in turn: the centre, the merchant, the four priorities, the
# switch.
command_blocks("${output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "expected seven command answers, not ${count}\n${output}")
endif()
set(k 0)
foreach(pattern
        "^\ncreate_cot={\n[^}]*location=16\n[^}]*}\n$"
        "^\nsend_merchant={\n[^}]*location=16\n[^}]*}\n$"
        "^\nchange_cot_priority={\n[^}]*location=16\n[ \t]*priority=1\n[^}]*}\n$"
        "^\nchange_cot_priority={\n[^}]*location=16\n[ \t]*priority=2\n[^}]*}\n$"
        "^\nchange_cot_priority={\n[^}]*location=16\n[ \t]*priority=3\n[^}]*}\n$"
        "^\nchange_cot_priority={\n[^}]*location=16\n[ \t]*priority=0\n[^}]*}\n$"
        "^\nauto_send_merchants={\n[^}]*country=\"PAP\"\n[ \t]*value=no\n[^}]*}\n$")
  list(GET blocks ${k} block)
  if(NOT block MATCHES "${pattern}")
    message(FATAL_ERROR "command answer ${k} is not as expected (${pattern}):\n${block}")
  endif()
  math(EXPR k "${k} + 1")
endforeach()

# The icon's bars: five probe rounds (before the clicks, then after each).
string(REGEX MATCHALL "probe [0-9]+ [0-9]+ [0-9a-fA-F#x]+" found "${output}")
list(LENGTH found probe_count)
if(NOT probe_count EQUAL 15)
  message(FATAL_ERROR "expected 15 probes, not ${probe_count}\n${output}")
endif()
set(colours "")
foreach(line IN LISTS found)
  string(REGEX REPLACE "^probe [0-9]+ [0-9]+ " "" colour "${line}")
  list(APPEND colours "${colour}")
endforeach()
# Round r, bar b: its colour.
function(bar_colour round bar out)
  math(EXPR at "${round} * 3 + ${bar}")
  list(GET colours ${at} colour)
  set(${out} "${colour}" PARENT_SCOPE)
endfunction()
# Lit bars look alike, unlit bars look alike, and the two differ: priority
# none lights none, low the first, medium two, high three.
bar_colour(0 0 unlit)
bar_colour(1 0 lit)
if(unlit STREQUAL lit)
  message(FATAL_ERROR "the first bar does not light at priority low: ${colours}")
endif()
foreach(check "0;0;0;0" "1;1;0;0" "2;1;1;0" "3;1;1;1" "4;0;0;0")
  list(GET check 0 round)
  foreach(bar 0 1 2)
    math(EXPR at "${bar} + 1")
    list(GET check ${at} on)
    bar_colour(${round} ${bar} colour)
    if(on)
      set(want "${lit}")
    else()
      set(want "${unlit}")
    endif()
    if(NOT colour STREQUAL want)
      message(FATAL_ERROR "after ${round} clicks bar ${bar} shows ${colour}, not ${want}: ${colours}")
    endif()
  endforeach()
endforeach()

# The merchants on their way: the cell shows another figure after the sent
# merchant's order executed.
block_means(${WORK}/desk.tga ${enroute_x} 154 3 3 before)
block_means(${WORK}/sent.tga ${enroute_x} 154 3 3 after)
if(before STREQUAL after)
  message(FATAL_ERROR "the merchants on the way look the same after the send:\n${before}")
endif()
# The shots stay; the world's copy goes.
file(REMOVE_RECURSE ${WORK}/world)

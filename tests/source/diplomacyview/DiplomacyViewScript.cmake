# The windowed kt7game on SDL's offscreen driver over the diplomacy pane's
# world (the tiny world with three more provinces of Tamsar, renamed "Bz",
# "aa" and "ab" by kt7sim's orders into the save it loads), playing Tamsar
# on a fixed frame clock, Braskar's and Dravesh's rulers excommunicated
# (Braskar's with a name that passes the ruler label's 32 characters), and
# Tamsar holding the curia. The console gives cash, a spy and a diplomat.
# Braskar's capital, Selmar: the pane's labels, an alliance confirmed (one
# diplomatic action command), the relation list highest first. Dravesh's
# capital, Nodor: a loan offered at 1 % with the slider dragged from 25 to
# 50. The Temple See's Ostdorul: a confirmation left open goes, unposted,
# when our own "Bz" is clicked; "aa" offered for sale. Selmar again: a spy
# sent from the spy pane, which then hides. Probes: Braskar's shield at its
# centre, an action row that is on and one that is off. Each country gets
# one envoy: the next action to the same country waits for the envoy's
# return. kt7sim plays every posted order from the same save; its event log
# holds the spy.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TamsarRun.cmake)
# Sasasa (7), Quenanvel (11) and Saky (27) are Tamsar's from the start.
foreach(province "7 - Sasasa" "11 - Quenanvel" "27 - Saky")
  file(READ "${WORK}/world/history/provinces/${province}.txt" text)
  file(WRITE "${WORK}/world/history/provinces/${province}.txt"
       "owner = \"TAM\"\r\ncontroller = \"TAM\"\r\nadd_core = \"TAM\"\r\ncitysize = 1000.000\r\n${text}")
endforeach()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play TAM --orders ${ORDERS} --days 1
                        --save ${WORK}/start.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/start.kt7)
  message(FATAL_ERROR "kt7sim (the start save) exited with ${code}\n${errors}")
endif()
# Two excommunicated rulers: Braskar's renamed so that title and name pass
# 32 characters (the pane shows the name alone, uncoloured), Dravesh's in
# red.
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/SaveBlocks.cmake)
file(READ ${WORK}/start.kt7 save)
save_replace_after(save "\nBRA={" "name=\"Fenoumel IV\"" "name=\"Fenoumel Aurelanvash the Unyielding\""
                   "Braskar's ruler")
foreach(tag BRA DRV)
  save_replace_after(save "\n${tag}={" "\n    monarch={" "\n    excommunicated=yes\n    monarch={" "${tag}'s ruler")
endforeach()
# Tamsar holds the curia (long before define 11's year): Braskar's list
# ends in the crusade and, its ruler excommunicated, the lifting of it.
save_replace_after(save "\npapacy={" "controller=\"PAP\"" "controller=\"TAM\"" "the curia's controller")
file(WRITE ${WORK}/start.kt7 "${save}")

# The section sign, as the player's keyboard types it, opens and closes the
# console. At the start camera Selmar stands at (540, 580), Nodor at
# (540, 100), Ostdorul at (940, 280) and "Bz" at (300, 160). The pane's
# action list shows every row: 3 alliance, 14 loan offer, 16 sale. Dialogs
# stand at the panel's background (0, 268): the loan's slider knob at 25 is
# at (80, 328), at 50 at (123, 328). Selmar's third spy action burns its
# docks.
string(ASCII 194 167 section)
string(REPEAT "click OfferLoanDialog/increase_intrest_button\nframes 1\n" 11 interest_presses)
open_at(540 580 open_selmar)
open_at(540 100 open_nodor)
open_at(940 280 open_ostdorul)
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
text \"${section}\"
frames 1
text \"cash\"
key enter
frames 1
text \"spy\"
key enter
frames 1
text \"diplomat\"
key enter
frames 1
text \"${section}\"
frames 1
commands
${open_selmar}probe 32 358
probe 10 358
probe 240 346
probe 240 366
frames 1
state diploactionentry#1/button_diploaction
state diploactionentry#2/button_diploaction
hover provincepanel/diplomacy/countryshield
frames 1
hover diploactionentry#1/button_diploaction
frames 1
hover diploactionentry#2/button_diploaction
frames 1
move 900 700
frames 2
visible provincepanel/diplomacy
element provincepanel/diplomacy/label_nation
element provincepanel/diplomacy/label_relation
element provincepanel/diplomacy/label_ruler
state diploactionentry#17/button_diploaction
state diploactionentry#18/button_diploaction
state diploactionentry#19/button_diploaction
hover diploactionentry#18/button_diploaction
frames 40
tooltip
move 900 700
frames 2
element provincepanel/diplomacy/diploaction_list
click diploactionentry#3/button_diploaction
frames 2
element DefaultDiplomacyDialog/Title
click DefaultDiplomacyDialog/AgreeButton
frames 2
visible DefaultDiplomacyDialog
commands
click provincepanel/diplomacy/toggle_diploview_button
frames 1
visible provincepanel/diplomacy/relation_list_window
element provincepanel/diplomacy/relation_list_window/domestictext_relationlist
element domesticpanel_relation_entry#1/value
element domesticpanel_relation_entry#2/value
element domesticpanel_relation_entry#3/value
${open_nodor}element provincepanel/diplomacy/label_nation
element provincepanel/diplomacy/label_ruler
click diploactionentry#14/button_diploaction
frames 2
element OfferLoanDialog/Title
element OfferLoanDialog/money_value
${interest_presses}element OfferLoanDialog/intrest_value
move 80 328
frames 1
down left
frames 1
move 123 328
frames 1
up left
frames 2
element OfferLoanDialog/money_value
element OfferLoanDialog/intrest_value
element OfferLoanDialog/duration_value
click OfferLoanDialog/AgreeButton
frames 2
visible OfferLoanDialog
commands
${open_ostdorul}element provincepanel/diplomacy/label_nation
element provincepanel/diplomacy/label_relation
click diploactionentry#3/button_diploaction
frames 2
visible DefaultDiplomacyDialog
pick 300 160
move 300 160
frames 1
down left
frames 1
up left
frames 3
visible DefaultDiplomacyDialog
commands
${open_ostdorul}click diploactionentry#16/button_diploaction
frames 2
element sell_province_entry#1/info_text
element sell_province_entry#2/info_text
element sell_province_entry#3/info_text
click sell_province_entry#2/sell_prov_button
frames 2
element SellProvDialog/info_text
element SellProvDialog/money_value
click SellProvDialog/AgreeButton
frames 2
visible SellProvDialog
commands
${open_selmar}click provincepanel/diplomacy/send_spy_button
frames 2
visible provincepanel/spies
element provincepanel/spies/label_sendspyto
click actionentry#3/button_diploaction
frames 2
window DefaultSpyDialog
click DefaultSpyDialog/AgreeButton
frames 2
visible provincepanel/spies
date
commands
")
# Every text the panes and dialogs showed has its key.
run_tamsar_script(${WORK}/start.kt7 output)
expect_output("${output}"
              "pick 540 580 province 1 Selmar\n"
              "visible provincepanel/diplomacy yes\n"
              "element provincepanel/diplomacy/label_nation text Braskar\n"
              "element provincepanel/diplomacy/label_relation text Neutral\n"
              "element provincepanel/diplomacy/label_ruler text Fenoumel Aurelanvash the Unyielding\n"
              "state diploactionentry#17/button_diploaction (enabled|disabled)\nstate diploactionentry#18/button_diploaction (enabled|disabled)\nstate diploactionentry#19/button_diploaction hidden\n"
              "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Lift the excommunication of their ruler"
              "element provincepanel/diplomacy/label_nation text Dravesh\nelement provincepanel/diplomacy/label_ruler text .RKing Norouvel II\n"
              "element DefaultDiplomacyDialog/Title text Offer alliance\n"
              "visible provincepanel/diplomacy/relation_list_window yes\n"
              "pick 540 100 province 13 Nodor\n"
              "element OfferLoanDialog/intrest_value text 1 %\n"
              "pick 940 280 province 8 Ostdorul\n"
              "element provincepanel/diplomacy/label_nation text Temple See\nelement provincepanel/diplomacy/label_relation text Allied with us\n"
              "visible DefaultDiplomacyDialog yes\npick 300 160 province 7 Bz\n"
              "visible DefaultDiplomacyDialog no\ncommands\nend\n"
              "element sell_province_entry#1/info_text text Bz\nelement sell_province_entry#2/info_text text aa\n"
              "element sell_province_entry#3/info_text text ab\n"
              "element SellProvDialog/info_text text [^\n]*aa[^\n]*\n"
              "visible provincepanel/spies yes\nelement provincepanel/spies/label_sendspyto text Send a spy to Selmar, Braskar\n"
              "window DefaultSpyDialog [^\n]* shown\n"
              "visible provincepanel/spies no\n")
# The probes: the shield's centre (where its click point is) shows the
# shield, not the pane's ground beside it; the first row is on, the second
# off, each probed left of its click point, the off row darker.
expect_output("${output}"
              "state diploactionentry#1/button_diploaction enabled\nstate diploactionentry#2/button_diploaction disabled\n"
              "hover provincepanel/diplomacy/countryshield at 32 358\n"
              "hover diploactionentry#1/button_diploaction at [0-9]+ 346\n"
              "hover diploactionentry#2/button_diploaction at [0-9]+ 366\n")
if(NOT output MATCHES "probe 32 358 ([0-9A-F]+)\nprobe 10 358 ([0-9A-F]+)\nprobe 240 346 ([0-9A-F]+)\nprobe 240 366 ([0-9A-F]+)\n")
  message(FATAL_ERROR "the probes are not shown\n${output}")
endif()
set(shield ${CMAKE_MATCH_1})
set(ground ${CMAKE_MATCH_2})
set(enabled ${CMAKE_MATCH_3})
set(disabled ${CMAKE_MATCH_4})
if(shield STREQUAL ground)
  message(FATAL_ERROR "the shield's centre shows the pane's ground (${shield})")
endif()
function(brightness colour out)
  string(SUBSTRING "${colour}" 0 2 r)
  string(SUBSTRING "${colour}" 2 2 g)
  string(SUBSTRING "${colour}" 4 2 b)
  math(EXPR sum "0x${r} + 0x${g} + 0x${b}")
  set(${out} ${sum} PARENT_SCOPE)
endfunction()
brightness(${enabled} on)
brightness(${disabled} off)
if(NOT off LESS on)
  message(FATAL_ERROR "the off row (${disabled}) is not darker than the on row (${enabled})")
endif()
# The relation list opens highest first.
string(REGEX MATCHALL "element domesticpanel_relation_entry#[123]/value text [-0-9]+" values "${output}")
list(LENGTH values shown_values)
if(shown_values LESS 2)
  message(FATAL_ERROR "the relation list shows fewer than two rows\n${output}")
endif()
set(last "")
foreach(entry ${values})
  string(REGEX REPLACE ".* text " "" value "${entry}")
  if(NOT last STREQUAL "" AND value GREATER last)
    message(FATAL_ERROR "the relation list is not highest first: ${values}")
  endif()
  set(last ${value})
endforeach()
# The loan's sum at 25 and, the knob dragged towards 50, a larger one; its
# terms as the dialog showed them.
if(NOT output MATCHES "element OfferLoanDialog/Title text [^\n]*\nelement OfferLoanDialog/money_value text ([0-9]+)\n")
  message(FATAL_ERROR "the loan's first sum is not shown\n${output}")
endif()
set(quarter ${CMAKE_MATCH_1})
if(NOT output MATCHES "element OfferLoanDialog/money_value text ([0-9]+)\nelement OfferLoanDialog/intrest_value text 1 %\nelement OfferLoanDialog/duration_value text 6 ")
  message(FATAL_ERROR "the loan's terms are not shown\n${output}")
endif()
set(loan_amount ${CMAKE_MATCH_1})
math(EXPR low "2 * ${quarter} * 9 / 10")
math(EXPR high "2 * ${quarter} * 11 / 10")
if(quarter LESS 1 OR loan_amount LESS low OR loan_amount GREATER high)
  message(FATAL_ERROR "the slider dragged to about 50 offers ${loan_amount}, not about twice the ${quarter} at 25\n${output}")
endif()
if(NOT output MATCHES "element SellProvDialog/money_value text ([0-9]+)\n")
  message(FATAL_ERROR "the sale's price is not shown\n${output}")
endif()
set(price ${CMAKE_MATCH_1})

command_blocks("${output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected six command lists, got ${count}\n${output}")
endif()
list(GET blocks 0 cheats)
list(GET blocks 1 alliance)
list(GET blocks 2 loan)
list(GET blocks 3 left_open)
list(GET blocks 4 sale)
list(GET blocks 5 spy)
# A list of exactly one order of the kind, matching the pattern.
function(expect_one_order orders kind pattern what)
  string(REGEX MATCHALL "\n[a-z_]+={" kinds "${orders}")
  list(LENGTH kinds n)
  if(NOT n EQUAL 1 OR NOT orders MATCHES "^\n${kind}={" OR NOT orders MATCHES "${pattern}")
    message(FATAL_ERROR "${what}:\n${orders}")
  endif()
endfunction()
expect_one_order("${alliance}" diplomaticactioncommand "allianceaction={[^}]*recipient=\"BRA\""
                 "agreeing did not post one alliance offer to Braskar")
expect_one_order("${loan}" diplomaticactioncommand
                 "offerloan={[^}]*recipient=\"DRV\".*\n *amount=${loan_amount}\n *duration=6\n *interest=1\n"
                 "agreeing did not post one loan of ${loan_amount} at 1 % for 6 months")
if(NOT left_open STREQUAL "\n")
  message(FATAL_ERROR "the dialog left open posted:\n${left_open}")
endif()
expect_one_order("${sale}" diplomaticactioncommand "sellprov={[^}]*recipient=\"PAP\".*\n *province=11\n *amount=${price}\n"
                 "agreeing did not post one sale of province 11 for ${price}")
expect_one_order("${spy}" send_spy "target=1\n" "agreeing did not post one spy to Selmar")

# kt7sim plays the posted orders from the same save: the spy is logged.
string(REGEX MATCH "\ndate ([0-9.]+)\n" found "${output}")
set(date "${CMAKE_MATCH_1}")
# An order is checked as it is posted, before the day's orders run: the spy,
# which needs the console's spy, goes the next day.
string(REPLACE "," ";" orders "${cheats}${alliance}${loan}${sale}")
string(REPLACE "," ";" spy_order "${spy}")
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" parts "${date}")
math(EXPR next_day "${CMAKE_MATCH_3} + 1")
file(WRITE ${WORK}/orders.txt "${date} = {${orders}}\n${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${next_day} = {${spy_order}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/start.kt7 --seed 3 --plain --play TAM
                        --orders ${WORK}/orders.txt --events ${WORK}/events.txt --days 3 --save ${WORK}/replayed.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/replayed.kt7)
  message(FATAL_ERROR "kt7sim (the replay) exited with ${code}\n${errors}")
endif()
file(STRINGS ${WORK}/events.txt spied REGEX "^[0-9.]+ spy TAM 1 burn_the_docks (discovered|secret) (success|failure)$")
if(NOT spied)
  file(READ ${WORK}/events.txt events)
  message(FATAL_ERROR "the replay logged no spy of Tamsar on Selmar:\n${events}")
endif()

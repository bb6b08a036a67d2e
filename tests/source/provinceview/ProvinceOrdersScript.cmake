# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock: with the console's cash the player can afford to move
# the capital to its own city: the capital's button explains the move, opens
# the confirmation in the screen's middle, declining posts nothing and
# agreeing one move; the missionary's button sends one and then recalls it,
# each through its confirmation; the decisions page opens from the overview
# and its first row takes its decision; kt7sim plays the posted orders from
# the same start and the save holds their effects.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OwnCityClick.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CommandLists.cmake)
# The player's own city holds another faith, so a missionary may go there.
file(GLOB city_history "${WORK}/world/history/provinces/16 - *.txt")
if(NOT city_history)
  message(FATAL_ERROR "the tiny world has no province 16")
endif()
file(READ "${city_history}" text)
string(REPLACE "religion = aurelic" "religion = gloaming" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "province 16 is not of the player's faith:\n${text}")
endif()
file(WRITE "${city_history}" "${changed}")

# The section sign, as the player's keyboard types it, opens and closes the
# console.
string(ASCII 194 167 section)
# The panel stands at the screen's lower left (768 - 500 high): the
# capital's button at (240, 10) in it, the decisions list at (12, 212), its
# first row's button at (270, 2) in the row. The province is clicked again
# after the declined dialog: a pressed capital button stays disabled until
# the panel shows the province anew.
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
text \"${section}\"
frames 1
text \"cash\"
key enter
frames 1
text \"missionary\"
key enter
frames 1
text \"${section}\"
frames 1
commands
${open_own_city}window provincepanel
move 250 284
frames 2
tooltip
click provincepanel/move_capital
frames 2
window DefaultConfirm
click DefaultConfirm/DeclineButton
frames 2
visible DefaultConfirm
commands
move 570 228
frames 1
down left
frames 1
up left
frames 2
click provincepanel/move_capital
frames 2
window DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
visible DefaultConfirm
commands
pick 570 228
click provincepanel/province_info_window/send_missionary_window/send_envoy_button
frames 2
element DefaultConfirm/Description
click DefaultConfirm/AgreeButton
frames 2
visible DefaultConfirm
commands
click provincepanel/province_info_window/send_missionary_window/send_envoy_button
frames 2
element DefaultConfirm/Description
click DefaultConfirm/AgreeButton
frames 2
visible DefaultConfirm
commands
click provincepanel/province_info_window/decision_button
frames 2
visible provincepanel/decisions_view
element provincepanel/decisions_view/decisions_listbox
date
move 300 490
frames 1
down left
frames 1
up left
frames 1
commands
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "pick 570 228 province ([0-9]+) ([^\n]+)\n")
  message(FATAL_ERROR "no province at 570 228\n${output}")
endif()
set(own ${CMAKE_MATCH_1})
if(NOT own EQUAL 16)
  message(FATAL_ERROR "570 228 is not province 16, whose faith the test changed\n${output}")
endif()
foreach(expected
        "window provincepanel 0 268 [0-9]+ [0-9]+ shown\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^\n]*Move the capital here\\. It costs [0-9]+"
        "click DefaultConfirm/DeclineButton at [^\n]*\nvisible DefaultConfirm no\ncommands\nend\n"
        "click DefaultConfirm/AgreeButton at [^\n]*\nvisible DefaultConfirm no\ncommands\n"
        "pick 570 228 province ${own} [^\n]* capital\n"
        "visible provincepanel/decisions_view yes\n"
        "element provincepanel/decisions_view/decisions_listbox size [0-9]+ [0-9]+ rows [1-9]")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
# Both confirmations stand in the middle of the 1024 by 768 screen, and
# their buttons are drawn inside them.
foreach(answer Decline Agree)
  if(NOT output MATCHES "\nwindow DefaultConfirm ([-0-9]+) ([-0-9]+) ([0-9]+) ([0-9]+) shown\nclick DefaultConfirm/${answer}Button at ([-0-9]+) ([-0-9]+)\n")
    message(FATAL_ERROR "no confirmation to ${answer}\n${output}")
  endif()
  set(x ${CMAKE_MATCH_1})
  set(y ${CMAKE_MATCH_2})
  math(EXPR centred_x "(1024 - ${CMAKE_MATCH_3}) / 2")
  math(EXPR centred_y "(768 - ${CMAKE_MATCH_4}) / 2")
  math(EXPR right "${x} + ${CMAKE_MATCH_3}")
  math(EXPR bottom "${y} + ${CMAKE_MATCH_4}")
  if(NOT x EQUAL centred_x OR NOT y EQUAL centred_y OR CMAKE_MATCH_5 LESS x OR CMAKE_MATCH_5 GREATER right
     OR CMAKE_MATCH_6 LESS y OR CMAKE_MATCH_6 GREATER bottom)
    message(FATAL_ERROR "the confirmation stands at ${x} ${y}, not ${centred_x} ${centred_y}, or its ${answer} "
                        "button lies outside it\n${output}")
  endif()
endforeach()
# The script's command lists in order: the console's cash and missionary,
# the declined move (empty), the agreed one, the missionary sent, recalled,
# the decision.
command_lists("${output}")
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected six command lists\n${output}")
endif()
set(cash "${list_0}")
set(moved "${list_2}")
if(NOT cash MATCHES "^console_cheat={[^}]*name=\"cash\"")
  message(FATAL_ERROR "the console posted no cash:\n${cash}")
endif()
# A list of exactly one order, matching the pattern.
function(expect_one_order orders pattern what)
  string(REGEX MATCHALL "(^|\n)[a-z_]+={" kinds "${orders}")
  list(LENGTH kinds n)
  if(NOT n EQUAL 1 OR NOT orders MATCHES "${pattern}")
    message(FATAL_ERROR "${what}:\n${orders}")
  endif()
endfunction()
expect_one_order("${moved}" "^move_capital={\n[^}]*location=${own}\n"
                 "agreeing did not post one move of the capital to ${own}")
# The missionary's button sends one, then offers and posts its recall.
expect_one_order("${list_3}" "^send_missionary={\n[^}]*location=${own}\n[^}]*cancel=no\n"
                 "the missionary's dialog did not post one sending")
expect_one_order("${list_4}" "^send_missionary={\n[^}]*location=${own}\n[^}]*cancel=yes\n"
                 "the missionary's dialog did not post one recall")
if(NOT output MATCHES "element DefaultConfirm/Description text [^\n]*send a missionary to [^\n]*\n[^\n]*\nclick DefaultConfirm/AgreeButton[^\n]*\nvisible DefaultConfirm no\ncommands\nsend_missionary={[^}]*cancel=no[^}]*}\nend\nclick[^\n]*\nelement DefaultConfirm/Description text [^\n]*recall the missionary from [^\n]*\n")
  message(FATAL_ERROR "the missionary's dialogs do not send, then recall\n${output}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/PostedOrders.cmake)
if(NOT posted_count EQUAL 1 OR NOT posted MATCHES "^execute_decision_command={\n[^}]*decision=\"([a-z_]+)\"\n[^}]*province=${own}\n")
  message(FATAL_ERROR "the row did not post one decision for ${own}:\n${posted}\n${output}")
endif()
set(decision ${CMAKE_MATCH_1})

# kt7sim plays the posted order on the day it was posted, from the same start.
if(NOT output MATCHES "playing ([A-Z]+)")
  message(FATAL_ERROR "the played country is not named\n${output}")
endif()
set(tag ${CMAKE_MATCH_1})
# The paused game posted all on one day.
file(WRITE ${WORK}/orders.txt "${date} = {\n${cash}${moved}${list_3}${list_4}${posted}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play ${tag} --orders ${WORK}/orders.txt
                        --days 2 --save ${WORK}/decided.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/decided.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
# The sample's province decisions each set a flag on the province that
# their potential asks to be missing: the first flag the decision's block sets.
file(GLOB decision_files ${WORK}/world/decisions/*.txt)
set(flag "")
foreach(f ${decision_files})
  file(READ ${f} text)
  string(FIND "${text}" "\t${decision} = {" at)
  if(at GREATER -1)
    string(SUBSTRING "${text}" ${at} -1 text)
    if(text MATCHES "set_province_flag = ([a-z_]+)")
      set(flag ${CMAKE_MATCH_1})
    endif()
  endif()
endforeach()
if(flag STREQUAL "")
  message(FATAL_ERROR "the decision ${decision} sets no province flag")
endif()
file(READ ${WORK}/decided.kt7 save)
string(FIND "${save}" "\n${own}={" start)
string(SUBSTRING "${save}" ${start} 20000 block)
# Up to the province block's own end.
string(FIND "${block}" "\n}" end)
string(SUBSTRING "${block}" 0 ${end} block)
if(start LESS 0 OR NOT block MATCHES "\n    flags={[^}]*\n        ${flag}=yes\n")
  message(FATAL_ERROR "the replayed save does not flag ${own} ${flag} (${decision}):\n${block}")
endif()
# The played country's own block holds its capital (its history's start
# capital comes first, indented deeper).
string(FIND "${save}" "\n${tag}={" start)
string(SUBSTRING "${save}" ${start} 20000 block)
if(start LESS 0 OR NOT block MATCHES "\n    capital=([0-9]+)\n" OR NOT CMAKE_MATCH_1 EQUAL own)
  message(FATAL_ERROR "the replayed save does not hold ${own} as ${tag}'s capital:\n${block}")
endif()
file(REMOVE_RECURSE ${WORK})

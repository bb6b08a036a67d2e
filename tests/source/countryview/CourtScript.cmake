# The court and religion tabs in the windowed game on SDL's offscreen
# driver, over the tiny world (TinyWorldCopy.cmake) with the fixture save
# tests/data/countryview/court.save (its edits: court-edits.txt beside it),
# played as Tamsar (TAM):
# - the religion tab: the rebel faction's row; the claim posts claimdefender,
#   after which the shield shows and selects our capital;
# - the court tab, with the 20 the claim left: seat 0 opened, the candidates
#   by skill (the too dear one first, its picture disabled), two hire
#   dialogs for the two of equal skill; the one agreed first posts
#   change_advisor for seat 0 and is hired, the second still posts, is
#   refused ("Refused order change_advisor") and changes nothing: the save
#   equals one of a run that never agrees to it;
# - the dismissal of seat 0's advisor asks "CONFIRMSACKGMTITLE" and posts
#   change_advisor without an advisor.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
set(save ${CMAKE_CURRENT_LIST_DIR}/../../data/countryview/court.save)

set(opening
"move 512 384
frames 1
textcommand religion
frames 2
element domesticpanel_religion/rebel_window/rebel_listbox
visible domesticpanel_religion/defender_window
click domesticpanel_religion/defender_of_the_faith_button
frames 1
commands
frames 2
visible domesticpanel_religion/defender_window
selected
click domesticpanel_religion/defender_window/shield_button
frames 1
selected
textcommand court
frames 2
element domesticpanel_court/2/domestictext_greatmen_name
click domesticpanel_court/0/greatmen_button
frames 2
element domesticpanel_greatmen_selection_entry#1/name
element domesticpanel_greatmen_selection_entry#1/purchase_cost
element domesticpanel_greatmen_selection_entry#3/name
element domesticpanel_greatmen_selection_entry#4/name
click domesticpanel_greatmen_selection_entry#3/greatmen_button
frames 1
click domesticpanel_greatmen_selection_entry#4/greatmen_button
frames 1
click DefaultConfirm/AgreeButton
frames 1
commands
frames 2
element domesticpanel_court/2/domestictext_greatmen_name
")
set(refused
"click DefaultConfirm/AgreeButton
frames 1
commands
frames 2
element domesticpanel_court/2/domestictext_greatmen_name
")
set(closing
"click domesticpanel_court/0/greatmen_button
frames 2
element domesticpanel_court/domesticpanel_court_select/domestictext_greatmen_selection_name_current
click domesticpanel_court/domesticpanel_court_select/dismiss_button
frames 1
element DefaultConfirm/Title
click DefaultConfirm/AgreeButton
frames 1
commands
frames 2
element domesticpanel_court/2/domestictext_greatmen_name
")
# The saves are written when the day after the start ends the game.
set(ending
"click topbar/button_pause
until-shown endgame_dialog 2000
frames 5
")
file(WRITE ${WORK}/script.txt "${opening}${refused}${ending}")
file(WRITE ${WORK}/without.txt "${opening}${ending}")
file(WRITE ${WORK}/dismiss.txt "${opening}${refused}${closing}${ending}")

function(run_court script kt7 out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${save} --seed 1 --play TAM --fixed-clock 0.02 --until 1411.4.2
                          --ui-script ${WORK}/${script} --save ${WORK}/${kt7} --debug-log ${WORK}/${kt7}.log
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

run_court(script.txt refused.kt7 output)
# What the run logged: the one refusal, of the second hire.
file(STRINGS ${WORK}/refused.kt7.log refusals REGEX "Refused order ")
if(NOT refusals MATCHES "^[^;]*Refused order change_advisor$")
  message(FATAL_ERROR "the second hire alone is refused, once:\n${refusals}")
endif()
run_court(without.txt without.kt7 without)
file(READ ${WORK}/refused.kt7 refusedSave)
file(READ ${WORK}/without.kt7 withoutSave)
if(NOT refusedSave STREQUAL withoutSave)
  message(FATAL_ERROR "the refused hire changed the game: the saves differ")
endif()
run_court(dismiss.txt dismissed.kt7 output)

file(WRITE ${WORK}/output.txt "${output}")
file(STRINGS ${WORK}/output.txt lines REGEX "^(element|visible|selected) ")
list(JOIN lines "#" joined)
set(expected
    "element domesticpanel_religion/rebel_window/rebel_listbox size [0-9]+ [0-9]+ rows 1"
    "visible domesticpanel_religion/defender_window no"
    "visible domesticpanel_religion/defender_window yes"
    "selected 0" "selected 1"
    "element domesticpanel_court/2/domestictext_greatmen_name text Kelotan Kelaedan"
    "element domesticpanel_greatmen_selection_entry#1/name text Draodan Varalin"
    "element domesticpanel_greatmen_selection_entry#1/purchase_cost text 21.0"
    "element domesticpanel_greatmen_selection_entry#3/name text Oreisin Draeimir"
    "element domesticpanel_greatmen_selection_entry#4/name text Oreisin Eleros"
    "element domesticpanel_court/2/domestictext_greatmen_name text Oreisin Eleros"
    "element domesticpanel_court/2/domestictext_greatmen_name text Oreisin Eleros"
    "element domesticpanel_court/domesticpanel_court_select/domestictext_greatmen_selection_name_current text Bera Tallow"
    "element DefaultConfirm/Title text Dismiss an advisor"
    "element domesticpanel_court/2/domestictext_greatmen_name text No advisor")
list(JOIN expected "#" expected)
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the tabs should show:\n${joined}\n${output}")
endif()
# The claim; the hire of the dialog on top (the second opened, Eleros, 41)
# into seat 0; the refused hire of Draeimir (40), posted all the same; the
# dismissal of seat 0, naming no advisor.
command_blocks("${output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "four commands answers expected, not ${count}:\n${output}")
endif()
list(GET blocks 0 claim)
list(GET blocks 1 hire)
list(GET blocks 2 second)
list(GET blocks 3 dismissal)
if(NOT claim MATCHES "^\nclaimdefender={\n[^\n]*\n[^\n]*\n[^\n]*\n[ \t]*country=\"TAM\"\n}\n$")
  message(FATAL_ERROR "the claim posts one claimdefender of TAM:\n${claim}")
endif()
foreach(pair "hire;41" "second;40")
  list(GET pair 0 name)
  list(GET pair 1 id)
  if(NOT ${name} MATCHES "^\nchange_advisor={\n[^\n]*\n[^\n]*\n[^\n]*\n[ \t]*country=\"TAM\"\n[ \t]*index=0\n[ \t]*advisor={\n[ \t]*id=${id}\n[ \t]*type=39\n[ \t]*}\n}\n$")
    message(FATAL_ERROR "the ${name} hire posts change_advisor of TAM, seat 0, advisor ${id}:\n${${name}}")
  endif()
endforeach()
if(NOT dismissal MATCHES "^\nchange_advisor={\n[^\n]*\n[^\n]*\n[^\n]*\n[ \t]*country=\"TAM\"\n[ \t]*index=0\n}\n$")
  message(FATAL_ERROR "the dismissal posts change_advisor of TAM, seat 0, without an advisor:\n${dismissal}")
endif()
file(REMOVE_RECURSE ${WORK})

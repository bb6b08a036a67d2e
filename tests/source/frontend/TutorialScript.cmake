# The tutorial on the offscreen driver over the tiny world, with a chapter
# of the test's own for a country of that world (the shipped chapters play
# countries the tiny world leaves without land): the main menu's tutorial
# button, the chooser's first button (its second names no loaded chapter),
# the in-game screen with the first page; Next ends it, the second ends by
# its own action and condition, the third waits with its hint for a month's
# taxes (space lifts the pause only there), the last returns to the chooser.
# Back to the main menu, single player's game played 30 days: its save is a
# fresh process's byte for byte, its message log the same.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SinglePlayerClicks.cmake)
file(REMOVE_RECURSE ${WORK}/world/tutorial)
# Braskar starts on 29 April 1453 with a little above 50.5 ducats, and the
# end of the month brings it past 51.
string(REPLACE "\n" "\r\n" chapter
"title = \"TUT_CH1_TITLE\"
country = \"BRA\"
tutorial_window = \"tutorial_page\"
exclusive = \"yes\"
page = {
	text1 = \"TUT_CH1_P1_T1\"
	text2 = \"TUT_CH1_P1_T2\"
}
page = {
	effect = { set_country_flag = tut_script_flag }
	trigger = { has_country_flag = tut_script_flag }
	text1 = \"TUT_CH1_P2_T1\"
}
page = {
	interactive = \"yes\"
	trigger = { treasury = 51 }
	window = \"tutorial_hint\"
	window = \"tutorial_hint_text\"
	text = \"TUT_CH1_P3_HINT\"
	window = \"tutorial_continue\"
	text = \"TUT_CH1_P3_DONE\"
}
page = {
	exclusive = \"no\"
	text1 = \"TUT_CH1_P4_T1\"
}
")
file(WRITE ${WORK}/world/tutorial/chapter1.txt "${chapter}")
file(COPY ${WORK}/world/ DESTINATION ${WORK}/fresh)

function(run_tutorial what world script out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${world} --fixed-clock 0.02 --ui-script ${script} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${what}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

set(thirty_days "${single_player_play}${play_to_the_end}log\n")

file(WRITE ${WORK}/tutorial.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/tutorial_button
until-shown tutorial_panel 5
click tutorial_panel/tutorial_button_1b
frames 3
screen
click tutorial_panel/tutorial_button_1a
until-shown topbar 300
until-shown tutorial_page 20
date
texts tutorial_page
text \" \"
frames 3
paused
click tutorial_page/NextButton
until-shown tutorial_hint 3
visible tutorial_page
visible tutorial_hint_text
treasury
click tutorial_hint/HintButton
frames 2
visible tutorial_hint_text
click tutorial_hint_text/CloseButton
frames 2
visible tutorial_hint_text
visible tutorial_continue
text \" \"
frames 2
paused
text \"++++\"
until-shown tutorial_continue 600
treasury
visible tutorial_hint
click tutorial_continue/NextButton
until-shown tutorial_page 5
texts tutorial_page
click tutorial_page/NextButton
until-shown tutorial_panel 5
screen
click tutorial_panel/back_button
until-shown mainmenu_panel 5
${thirty_days}")
file(WRITE ${WORK}/fresh.txt "until-shown mainmenu_panel 1\n${thirty_days}")
run_tutorial(tutorial ${WORK}/world ${WORK}/tutorial.txt output --seed 5 --until ${end_date} --save ${WORK}/after.kt7)
run_tutorial(fresh ${WORK}/fresh ${WORK}/fresh.txt fresh_output --seed 5 --until ${end_date} --save ${WORK}/fresh.kt7)

string(REGEX MATCHALL "(screen|date|paused|visible|treasury|shown tutorial|text[s]? tutorial)[^\n]*" lines "${output}")
list(JOIN lines "#" joined)
set(expected
  "shown tutorial_panel#screen frontend players 0#shown tutorial_page#date 1453.4.29#texts tutorial_page#"
  "paused yes#shown tutorial_hint#visible tutorial_page no#visible tutorial_hint_text no#"
  "treasury ([0-9]+)#visible tutorial_hint_text yes#visible tutorial_hint_text no#visible tutorial_continue no#"
  "paused no#shown tutorial_continue#treasury ([0-9]+)#visible tutorial_hint no#shown tutorial_page#"
  "texts tutorial_page#shown tutorial_panel#screen frontend players 0$")
string(JOIN "" expected ${expected})
if(NOT joined MATCHES "^${expected}")
  message(FATAL_ERROR "the tutorial's lines differ:\n${joined}\n${output}")
endif()
# The condition held only after the month's taxes: below 51 ducats at the
# page's start, at least 51 when its continue window came.
if(NOT CMAKE_MATCH_1 LESS 51000 OR CMAKE_MATCH_2 LESS 51000)
  message(FATAL_ERROR "the treasury went from ${CMAKE_MATCH_1} to ${CMAKE_MATCH_2}, not across 51000")
endif()
# The pages' own texts, each from its key.
if(NOT output MATCHES "texts tutorial_page\nWelcome to Kellunmark[^\n]*\nPress Next when you are ready.\n"
   OR NOT output MATCHES "texts tutorial_page\nThat is the end of the first chapter.\n")
  message(FATAL_ERROR "the page windows' texts differ:\n${output}")
endif()

# The game after the tutorial is a fresh process's: the save and the
# message log (told again once the tutorial is left).
if(NOT EXISTS ${WORK}/after.kt7 OR NOT EXISTS ${WORK}/fresh.kt7)
  message(FATAL_ERROR "a final save is missing\n${output}\n${fresh_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/after.kt7 ${WORK}/fresh.kt7 RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the game after the tutorial differs from a fresh process's")
endif()
string(REGEX MATCH "log [0-9]+\n(row [^\n]*\n)*end" after_log "${output}")
string(REGEX MATCH "log [0-9]+\n(row [^\n]*\n)*end" fresh_log "${fresh_output}")
if(NOT after_log STREQUAL fresh_log OR fresh_log STREQUAL "")
  message(FATAL_ERROR "the message logs differ:\n${after_log}\n--\n${fresh_log}")
endif()

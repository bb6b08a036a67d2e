# The outliner in the windowed kt7game on SDL's offscreen driver, over the
# tiny world (a copy of DATA in WORK with worldgen's tiny world written over
# it), Mirovia played from the start, whose host stands in Haae:
# - the top bar's outliner button opens "outliner", with nothing listed
#   (only the naval battles are wanted, and there are none);
# - a right click on the button shows the configuration; ticking the
#   armies lists their title and Mirovia's armies the next frame, at the
#   list's end; a click on the first army's row makes it the only
#   selection;
# - the configuration's close button writes the copy's settings.txt at
#   once, holding the open mark and the armies;
# - the rows post nothing;
# - a second run on the same copy finds the panel open again with the
#   armies listed, without a click; the pointer resting on the host's row
#   shows its tooltip (where it stands, who commands);
# - a third, playing to the next month with the rows kept up every frame,
#   writes the hash log kt7game --headless writes for the same seed.
# The host's row, 128 x 24 from (816, 56), is compared with its golden as
# the means of its 8 x 8 blocks (within 6); BLESS=1 writes it afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/NextMonth.cmake)
# A copy for the headless run that the last windowed one is compared with,
# before any run leaves its settings and logs behind.
file(COPY ${WORK}/world/ DESTINATION ${WORK}/headless)

function(play script out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --play MIR --seed 1 --fixed-clock 0.02
                          --ui-script ${script} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(WRITE ${script}.out "${output}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no \"${pattern}\" in\n${output}")
  endif()
endfunction()

# The configuration lists the categories 1 to 14 in order: the armies' box
# is the twelfth row.
file(WRITE ${WORK}/first.txt
"move 900 700
until-shown PauseText 2
visible outliner
click topbar/button_outliner
until-shown outliner 2
element outliner/outliner_list
rclick topbar/button_outliner
until-shown outliner_configuration 2
element outliner_configuration/outliner_configuration_list
element outliner_configuration_entry#12/outliner_list_text
click outliner_configuration_entry#12/outliner_checkbox
frames 1
element outliner_configuration_entry#12/outliner_checkbox
element outliner/outliner_list
element outliner_header_entry#1/entry_text
element outliner_unit_entry#1/entry_text
shot ${WORK}/listed.tga
frames 1
click outliner_configuration/close_button
frames 2
visible outliner_configuration
click outliner_unit_entry#1/outliner_standard
frames 2
selected
commands
")
play(${WORK}/first.txt first)
expect("${first}" "visible outliner no\n" "closed at the start")
expect("${first}" "element outliner/outliner_list size [0-9]+ 0 rows 0\n" "nothing listed by default")
expect("${first}" "element outliner_configuration/outliner_configuration_list size [0-9]+ [0-9]+ rows 14\n"
       "a box per category")
expect("${first}" "element outliner_configuration_entry#12/outliner_list_text text armies\n" "the twelfth box")
expect("${first}" "element outliner_configuration_entry#12/outliner_checkbox checked yes\n" "ticked")
expect("${first}" "element outliner/outliner_list size [0-9]+ [1-9][0-9]* rows [2-9][0-9]*\n"
       "the armies listed the next frame")
expect("${first}" "element outliner_header_entry#1/entry_text text armies\n" "the armies' title first")
if(NOT first MATCHES "element outliner_unit_entry#1/entry_text text ([^\n]+)\n")
  message(FATAL_ERROR "no army row:\n${first}")
endif()
block_means(${WORK}/listed.tga 816 56 16 3 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/outliner_army_row.txt "the host's row")
expect("${first}" "visible outliner_configuration no\n" "the configuration closed")
expect("${first}" "selected 1\n" "the clicked army alone selected")
expect("${first}" "commands\nend\n" "the rows post nothing")

file(READ ${WORK}/world/settings.txt settings)
if(NOT settings MATCHES "outliner[ \t]*=[ \t]*{[ \t\r\n]*15[ \t\r\n]+12[ \t\r\n]*}")
  message(FATAL_ERROR "settings.txt holds no outliner list { 15 12 }:\n${settings}")
endif()

# The same copy again: open from the start, the armies listed.
file(WRITE ${WORK}/second.txt
"move 900 700
until-shown outliner 2
element outliner_header_entry#1/entry_text
element outliner_unit_entry#1/entry_text
move 880 66
frames 3
tooltip
commands
")
play(${WORK}/second.txt second)
expect("${second}" "element outliner_header_entry#1/entry_text text armies\n" "reopened with the armies")
expect("${second}" "element outliner_unit_entry#1/entry_text text [^\n]+\n" "an army listed")
expect("${second}" "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Army in Haae\nNo commander\n" "the host's row explained")
expect("${second}" "commands\nend\n" "nothing posted")

# A month played with the panel open: the rows change nothing of the game.
file(WRITE ${WORK}/third.txt
"move 900 700
until-shown outliner 2
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
frames 5
commands
")
play(${WORK}/third.txt third --until ${end_date} --hash-log ${WORK}/windowed.hash)
expect("${third}" "commands\nend\n" "nothing posted in the month")
execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/headless --play MIR --seed 1 --until ${end_date}
                        --hash-log ${WORK}/headless.hash
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game --headless exited with ${code}\n${output}\n${errors}")
endif()
file(STRINGS ${WORK}/windowed.hash windowed_hash)
file(STRINGS ${WORK}/headless.hash headless_hash)
list(LENGTH windowed_hash hash_count)
if(hash_count LESS 28 OR NOT "${windowed_hash}" STREQUAL "${headless_hash}")
  message(FATAL_ERROR "the windowed month's hash log (${hash_count} lines) is not the headless run's")
endif()

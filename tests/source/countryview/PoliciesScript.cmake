# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, playing Tamsar from the policies fixture (FIXTURES:
# policies.save, and regency.save under a regent; see policies-edits.txt).
# The world's crown rule converts at 0.2 into the merchant league, 1.25 into
# temple rule, 1.5 into the tribal council and 0 into the patriarchal see.
# On the policies tab:
# - the first slider's increasing arrow posts one changepolicies with every
#   slider's value;
# - a slot, an idea and the agreement post changeidea for that slot; a click
#   beside the slots posts nothing;
# - "FOG_button" lists the three governments at costs 1, 2 and 3, a row and
#   the agreement post changefog;
# - under the regency "FOG_button" is disabled;
# - two idea dialogs for one idea in two slots, both agreed: the second
#   posts, is logged as refused and changes nothing (the save equals a run
#   declining it);
# - hovering every arrow saves the same bytes as not hovering.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)

set(governments ${WORK}/world/common/governments.txt)
file(READ ${governments} text)
# (CMake reads the lines without their carriage returns.)
string(REPLACE "\tallowed_conversion = {\n\t\tmerchant_league = 1.0\n\t\ttemple_rule = 0.5\n\t}"
               "\tallowed_conversion = {\n\t\tmerchant_league = 0.2\n\t\ttemple_rule = 1.25\n\t\ttribal_council = 1.5\n\t\tpatriarchal_see = 0\n\t}"
               changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "crown rule's conversions are not the sample world's:\n${text}")
endif()
file(WRITE ${governments} "${changed}")

# play(NAME SAVE SCRIPT_TEXT): runs the script on the fixture, then the game
# to the next day, saving WORK/NAME.kt7 with its debug log WORK/NAME.log; the
# output in NAME_output.
function(play name save script)
  # The game then runs to the next day, where the save is written.
  file(WRITE ${WORK}/${name}.txt "${script}move 512 384
click topbar/button_pause
until-shown endgame_dialog 20000
frames 5
")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${FIXTURES}/${save} --play TAM
                          --seed 3 --until 1411.4.2 --fixed-clock 0.02 --ui-script ${WORK}/${name}.txt
                          --save ${WORK}/${name}.kt7
                          --debug-log ${WORK}/${name}.log
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${name}.kt7)
    message(FATAL_ERROR "kt7game (${name}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${name}_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_match output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}:\n${output}")
  endif()
endfunction()

function(expect_same_saves first second what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${first}.kt7 ${WORK}/${second}.kt7
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${what}")
  endif()
endfunction()

# The panel on the policies tab.
set(open "move 512 384
until-shown PauseText 1
textcommand policies
frames 2
")
set(slider "domesticpanel_policies/slider_window0/policy_slider")

# --- the orders ------------------------------------------------------------------------------
play(orders policies.save "${open}state domesticpanel_policies/FOG_button
element domesticpanel_policies/idea_button3
commands
click ${slider}/ds_downButton
frames 2
commands
click domesticpanel_policies/idea_button1
frames 2
click \"domesticpanel_idea_select/Pilot Guilds\"
frames 2
element DefaultConfirm/Description
click DefaultConfirm/AgreeButton
frames 3
commands
element domesticpanel_policies/idea_button1
click domesticpanel_policies/FOG_button
frames 2
element domesticpanel_fog_selection_entry#1/gov_name
element domesticpanel_fog_selection_entry#1/circle_text
element domesticpanel_fog_selection_entry#2/circle_text
element domesticpanel_fog_selection_entry#3/circle_text
click domesticpanel_fog_selection_entry#2/fog_selection_button
frames 2
element DefaultConfirm/Description
click DefaultConfirm/AgreeButton
frames 3
commands
textcommand policies
frames 2
move 112 144
frames 1
down left
frames 1
up left
frames 2
commands
")
command_blocks("${orders_output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "five commands answers expected:\n${orders_output}")
endif()
list(GET blocks 0 before)
list(GET blocks 1 policies)
list(GET blocks 2 idea)
list(GET blocks 3 government)
list(GET blocks 4 beside)
if(NOT before STREQUAL "\n")
  message(FATAL_ERROR "orders before any click:\n${before}")
endif()
expect_match("${orders_output}" "state domesticpanel_policies/FOG_button enabled" "the government's button is enabled")
expect_match("${orders_output}" "element domesticpanel_policies/idea_button3 frame -1" "the fourth slot holds nothing")
# One order with all three sliders, the first moved right.
string(REGEX MATCHALL "changepolicies=" orders "${policies}")
list(LENGTH orders count)
if(NOT count EQUAL 1 OR NOT policies MATCHES "country=\"TAM\"\n[ \t]*data={\n[ \t]*1 0 0[ \t]*}")
  message(FATAL_ERROR "the increasing arrow posts one changepolicies of every slider:\n${policies}")
endif()
expect_match("${idea}" "^\nchangeidea={\n[^}]*country=\"TAM\"\n[ \t]*value=1\n[ \t]*idea=\"pilot_guilds\"\n}\n$"
             "a slot, an idea and the agreement post changeidea for that slot")
expect_match("${orders_output}" "element domesticpanel_policies/idea_button1 frame 1\n" "the slot shows the idea")
expect_match("${orders_output}"
             "entry#1/gov_name text Merchant League\n[^\n]*entry#1/circle_text text 1\n[^\n]*entry#2/circle_text text 2\n[^\n]*entry#3/circle_text text 3\n"
             "the governments and their costs 1, 2 (from 2.5) and 3")
expect_match("${government}" "^\nchangefog={\n[^}]*country=\"TAM\"\n[ \t]*government=\"temple_rule\"\n}\n$"
             "a row and the agreement post changefog")
if(NOT beside STREQUAL "\n")
  message(FATAL_ERROR "a click beside the slots posted:\n${beside}")
endif()

# --- the regency -----------------------------------------------------------------------------
play(regency regency.save "${open}state domesticpanel_policies/FOG_button
")
expect_match("${regency_output}" "state domesticpanel_policies/FOG_button disabled" "the regent's government button")

# --- two dialogs for one idea ----------------------------------------------------------------
set(two_dialogs "${open}click domesticpanel_policies/idea_button1
frames 2
click \"domesticpanel_idea_select/Pilot Guilds\"
frames 2
click domesticpanel_idea_select/back_button
frames 2
click domesticpanel_policies/idea_button2
frames 2
click \"domesticpanel_idea_select/Pilot Guilds\"
frames 2
click DefaultConfirm#1/AgreeButton
frames 3
")
play(twice policies.save "${two_dialogs}click DefaultConfirm/AgreeButton
frames 3
commands
")
play(once policies.save "${two_dialogs}click DefaultConfirm/DeclineButton
frames 3
commands
")
command_blocks("${twice_output}" blocks)
list(GET blocks 0 second)
# The newest first: the second dialog's order, then the first's.
expect_match("${second}"
             "^\nchangeidea={\n[^}]*value=2\n[ \t]*idea=\"pilot_guilds\"\n}\nchangeidea={\n[^}]*value=1\n[ \t]*idea=\"pilot_guilds\"\n}\n$"
             "both dialogs post")
file(STRINGS ${WORK}/twice.log refused REGEX "Refused order changeidea")
list(LENGTH refused count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the second idea order is refused once: ${refused}")
endif()
expect_same_saves(twice once "the refused idea order changed the game")

# --- tooltips --------------------------------------------------------------------------------
set(hovers "")
set(moves "")
foreach(i 0 1 2)
  foreach(arrow ds_upButton ds_downButton)
    string(APPEND hovers "hover domesticpanel_policies/slider_window${i}/policy_slider/${arrow}\nframes 2\ntooltip\n")
    string(APPEND moves "move 512 384\nframes 1\nframes 2\n")
  endforeach()
endforeach()
play(hovered policies.save "${open}click ${slider}/ds_downButton
frames 2
${hovers}move 512 384
frames 2
")
play(unhovered policies.save "${open}click ${slider}/ds_downButton
frames 2
${moves}move 512 384
frames 2
")
string(REGEX MATCHALL "tooltip [^\n]*" tips "${hovered_output}")
list(LENGTH tips count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "six arrow tooltips expected:\n${hovered_output}")
endif()
expect_same_saves(hovered unhovered "hovering the arrows changed the save")
file(REMOVE_RECURSE ${WORK})

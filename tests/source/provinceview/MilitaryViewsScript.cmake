# The battle and siege windows in the windowed kt7game on SDL's offscreen
# driver, over the tiny world (a copy of DATA in WORK with worldgen's tiny
# world written over it) and the panels' fixture orders (ORDERS): kt7sim
# saves the game on 4 October 1411, Mirovia's small army fighting the
# Orrhenic host before Haae, and in late December, the host besieging Haae
# alone.
# - Mirovia on the first save: a box over the fight opens "combat"; the
#   attacker's front line shows its two regiments in Mirovia's colour among
#   faint white empty places (probes, and a 128 x 32 crop of the line
#   against its golden, as 8 x 8 block means within 6); the day's dice box
#   explains itself; the close button takes the window and the selection
#   the next frame. The regiment's counter names it and whom it fights.
# - Orrhenland on the second: a box over its host before Haae opens
#   "siege"; the assault button posts one assault, which kt7sim, playing
#   the posted order from the same save, carries into its save; the game
#   then runs some days at the top speed, and kt7sim replaying the order
#   for as many days writes the windowed run's hash log.
# - Mirovia on the second: a click on its besieged capital opens "siege"
#   rather than the province panel, and its assault button posts nothing.
# - Ostra in the sea battle of Haven (NAVAL_ORDERS): the battle window's
#   ship rows, one on the left and two on the right, each row's icon
#   naming its ship.
# BLESS=1 writes the crop's golden afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/ScriptBox.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
foreach(fixture "battle;186" "siege;280")
  list(GET fixture 0 name)
  list(GET fixture 1 days)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 1 --play MIR --orders ${ORDERS} --days ${days}
                          --save ${WORK}/${name}.kt7
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${name}.kt7)
    message(FATAL_ERROR "kt7sim (the ${name} save) exited with ${code}\n${errors}")
  endif()
endforeach()
file(READ ${WORK}/battle.kt7 save)
if(NOT save MATCHES "land_combat={\r?\n[ \t]*location=18\r?\n")
  message(FATAL_ERROR "the battle save holds no battle in Haae")
endif()
file(READ ${WORK}/siege.kt7 save)
if(NOT save MATCHES "siege_combat={\r?\n[ \t]*location=18\r?\n" OR save MATCHES "land_combat=")
  message(FATAL_ERROR "the siege save holds no siege of Haae alone")
endif()

function(play save tag script out)
  file(REMOVE_RECURSE ${WORK}/world/logs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${WORK}/${save}.kt7 --play ${tag} --seed 1
                          --ui-script ${script} --fixed-clock 0.02 ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# A pixel of a probe line as three numbers.
function(probe_rgb output x y out)
  if(NOT output MATCHES "probe ${x} ${y} ([0-9A-F][0-9A-F])([0-9A-F][0-9A-F])([0-9A-F][0-9A-F])")
    message(FATAL_ERROR "no probe of ${x} ${y}:\n${output}")
  endif()
  math(EXPR r "0x${CMAKE_MATCH_1}")
  math(EXPR g "0x${CMAKE_MATCH_2}")
  math(EXPR b "0x${CMAKE_MATCH_3}")
  set(${out} "${r};${g};${b}" PARENT_SCOPE)
endfunction()

# The screen is 1024 x 768; "combat" stands at its bottom left (0, 468),
# the attacker's side 40 below its top, the side's front line 84 below
# that, a counter every 13 from 20: place k of the line at x = 20 + 13 k.
# The Mirovian regiment left on the line holds place 15; place 18 is
# empty; below the line lies the side's plain ground.
set(front_y 596)
math(EXPR filled_x "20 + 13 * 15 + 2")
math(EXPR empty_x "20 + 13 * 18 + 2")
set(ground_y 618)
# The day's modifiers are the fight's: two days at the top speed give the
# sides their dice. The attacker's dice box stands at (420, 580).
script_box(490 420 540 460 battle)
file(WRITE ${WORK}/battle.txt
"move 900 700
frames 20
paused
camera
${battle}until-shown combat 5
click topbar/button_pause
move 900 700
text \"++++\"
frames 4
click topbar/button_pause
move 900 700
frames 2
paused
fighting
probe ${filled_x} ${front_y}
probe ${empty_x} ${front_y}
probe ${filled_x} ${ground_y}
shot ${WORK}/battle.tga
move 430 590
frames 40
tooltip
move ${filled_x} ${front_y}
frames 40
tooltip
click combat/closebutton
frames 1
visible combat
selected
commands
")
play(battle MIR ${WORK}/battle.txt output)
string(REGEX MATCHALL "(paused|fighting|tooltip|visible|selected) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined MATCHES "paused yes#paused yes#fighting battle open siege none#tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Dice -?[0-9]+#tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^#]+#visible combat no#selected 0$")
  message(FATAL_ERROR "the battle window's run differs:\n${joined}\n${output}")
endif()
if(NOT output MATCHES "\ncommands\nend\n")
  message(FATAL_ERROR "the battle window posted orders:\n${output}")
endif()
# The regiment's counter names the regiment and whom it fights.
if(NOT output MATCHES "\nManeuver: [0-9]+\n==> [^\n]+\nclick combat/closebutton")
  message(FATAL_ERROR "the regiment's counter gave no tooltip of its fight:\n${output}")
endif()
# Each counter's face (240 of 255) tinted and laid over the side's ground
# at the counter's alpha: an empty place white at 0.2; the regiment's in
# Mirovia's colour (110 110 200) at one alpha of 0.2 .. 1 for all three
# channels (strength x 0.8 + 0.2), each within 6 of what that alpha gives.
probe_rgb("${output}" ${filled_x} ${front_y} filled)
probe_rgb("${output}" ${empty_x} ${front_y} empty)
probe_rgb("${output}" ${filled_x} ${ground_y} ground)
set(colour 110 110 200)
list(GET ground 2 gb)
list(GET filled 2 fb)
# The alpha in thousandths from the blue channel, the widest apart.
math(EXPR alpha "(${fb} - ${gb}) * 1000 / (200 * 240 / 255 - ${gb})")
if(alpha LESS 200 OR alpha GREATER 1000)
  message(FATAL_ERROR "the regiment's counter (${filled}) over the ground (${ground}) gives alpha ${alpha}")
endif()
foreach(k 0 1 2)
  list(GET filled ${k} f)
  list(GET empty ${k} e)
  list(GET ground ${k} g)
  list(GET colour ${k} c)
  math(EXPR want "(${g} * (1000 - ${alpha}) + ${c} * 240 / 255 * ${alpha}) / 1000")
  math(EXPR off "${f} - ${want}")
  if(off LESS -6 OR off GREATER 6)
    message(FATAL_ERROR "channel ${k} of the regiment's counter (${filled}) is not Mirovia's at ${alpha} over ${ground}")
  endif()
  math(EXPR faint "(${g} * 8 + 240 * 2) / 10")
  math(EXPR off "${e} - ${faint}")
  if(off LESS -6 OR off GREATER 6)
    message(FATAL_ERROR "channel ${k} of the empty place (${empty}) is not white at 0.2 over ${ground}")
  endif()
endforeach()

# The crop of the front line's middle, 128 x 32 from (160, 584), as the
# means of its 8 x 8 blocks.
block_means(${WORK}/battle.tga 160 584 16 4 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/combat_front_line.txt "the front line's crop")

# Orrhenland before Haae: its host, selected, opens the siege window (the
# camera on Haae as Mirovia's run found it); the assault is one order.
if(NOT output MATCHES "camera ([0-9.-]+) ([0-9.-]+) zoom")
  message(FATAL_ERROR "no camera line in the battle's run:\n${output}")
endif()
file(WRITE ${WORK}/siege.txt
"move 900 700
frames 20
camera ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}
frames 2
${battle}selected
until-shown siege 5
fighting
frames 2
click siege/assault_button
frames 2
commands
move 900 700
click topbar/button_pause
move 900 700
text \"++++\"
frames 40
")
play(siege ORH ${WORK}/siege.txt output --hash-log ${WORK}/siege.hash)
string(REGEX MATCHALL "(selected|fighting) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined STREQUAL "selected 1#fighting battle none siege open")
  message(FATAL_ERROR "the siege window's run differs:\n${joined}\n${output}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
first_command_block("${output}" posted)
string(REGEX MATCHALL "(^|\n)[a-z_]+={" kinds "${posted}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT posted MATCHES "^assault={\n[ \t]*unit={\n[ \t]*id=44\n")
  message(FATAL_ERROR "the assault button did not post one assault of the host 44:\n${posted}")
endif()
# kt7sim plays the posted order on the same save: the siege is stormed;
# without it, it is not.
if(NOT output MATCHES "summary seed [0-9]+ start ([0-9.]+) ")
  message(FATAL_ERROR "no summary line in the siege's run:\n${output}")
endif()
file(WRITE ${WORK}/assault.txt "${CMAKE_MATCH_1} = {\n${posted}}\n")
file(WRITE ${WORK}/none.txt "")
foreach(run "assault;yes" "none;no")
  list(GET run 0 name)
  list(GET run 1 stormed)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/siege.kt7 --play ORH --orders ${WORK}/${name}.txt
                          --days 1 --save ${WORK}/after_${name}.kt7
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${name}) exited with ${code}\n${errors}")
  endif()
  file(READ ${WORK}/after_${name}.kt7 save)
  if(save MATCHES "assault=yes")
    set(found yes)
  else()
    set(found no)
  endif()
  if(NOT found STREQUAL stormed)
    message(FATAL_ERROR "after the ${name} orders the siege of Haae is stormed: ${found}")
  endif()
endforeach()
# The windowed run played on some days after its order (some twenty, into
# the storming of Haae and before the first event waits for the player's
# choice, which kt7sim makes at once): kt7sim replaying the order from the
# same save for as many days writes the same hash log.
file(STRINGS ${WORK}/siege.hash hash_lines)
list(LENGTH hash_lines hash_days)
if(hash_days LESS 2)
  message(FATAL_ERROR "the siege's windowed run logged ${hash_days} days")
endif()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/siege.kt7 --play ORH --orders ${WORK}/assault.txt
                        --days ${hash_days} --hash-log ${WORK}/replay.hash
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim (the hash log's replay) exited with ${code}\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/siege.hash ${WORK}/replay.hash RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  file(READ ${WORK}/siege.hash windowed)
  file(READ ${WORK}/replay.hash replayed)
  message(FATAL_ERROR "the windowed siege run's hash log differs from kt7sim's replay:\n${windowed}\n--\n${replayed}")
endif()

# Mirovia besieged in its own capital: a click on Haae beside the units
# picks the province, which opens the siege window instead of the province
# panel; the assault is not Mirovia's to order, and its button posts
# nothing.
file(WRITE ${WORK}/own.txt
"move 900 700
frames 20
move 512 360
frames 2
down left
frames 1
up left
frames 3
until-shown siege 5
fighting
visible provincepanel
click siege/assault_button
frames 2
commands
")
play(siege MIR ${WORK}/own.txt output)
string(REGEX MATCHALL "(fighting|visible) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined STREQUAL "fighting battle none siege open#visible provincepanel no" OR NOT output MATCHES "\ncommands\nend\n")
  message(FATAL_ERROR "the besieged capital's run differs:\n${joined}\n${output}")
endif()

# The sea battle of Haven (NAVAL_ORDERS, Ostra played declining every
# offer, so the war goes on): the Ostran fleet, a transport and the galley
# built for it in Kamirtor, meets the Velmaric squadron's one carrack. The
# goto box brings Haven to the screen's middle, a box over the fight takes
# the fleet, "combat" opens with its naval lists, the attacker's one ship on
# the left and the two Ostran on the right; hovering a row's icon gives
# its ship's name.
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 1 --play OST --answer decline --orders ${NAVAL_ORDERS}
                        --days 285 --save ${WORK}/naval.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/naval.kt7)
  message(FATAL_ERROR "kt7sim (the naval save) exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/naval.kt7 save)
if(NOT save MATCHES "naval_combat={\r?\n[ \t]*location=30\r?\n")
  message(FATAL_ERROR "the naval save holds no sea battle in Haven")
endif()
script_box(480 410 560 480 fleet)
file(WRITE ${WORK}/naval.txt
"move 900 700
frames 20
click menubar/button_goto
frames 1
text \"HAVEN\"
frames 1
key return
frames 2
${fleet}selected
until-shown combat 5
fighting
visible combat/naval
element combat/naval/left_side
element combat/naval/right_side
move 332 566
frames 40
tooltip
move 22 540
frames 40
tooltip
shot ${WORK}/naval.tga
commands
")
play(naval OST ${WORK}/naval.txt output)
string(REGEX MATCHALL "(selected|fighting|visible|element|tooltip) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined MATCHES "^selected 1#fighting battle open siege none#visible combat/naval yes#element combat/naval/left_side size [0-9]+ [0-9]+ rows 1#element combat/naval/right_side size [0-9]+ [0-9]+ rows 2#tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Salt Falcon#tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Bold Wake$")
  message(FATAL_ERROR "the sea battle's ship rows differ:\n${joined}\n${output}")
endif()
if(NOT output MATCHES "\ncommands\nend\n")
  message(FATAL_ERROR "the sea battle's window posted orders:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})

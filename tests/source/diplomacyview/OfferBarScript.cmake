# The pending-offer bar in the windowed kt7game on SDL's offscreen driver,
# over the pending-offer world's save (OfferWorld.cmake), Tamsar played, on a
# fixed frame clock, no message popping up. The save's nine open offers
# stand as icons above the message log, named by place, each with its
# actor's flag; the row's first 128 x 32 pixels against their golden block
# means (BLESS to write it anew); the first icon's tooltip. The alliance's
# icon opens its dialog, whose agree posts the alliance accepted; a right
# click on the marriage's declines it and the rest slide left. Unpaused: on
# the day after the save both loans fall due, each repay dialog's agree off
# (90000 is more than Tamsar holds), declining posts the country loan's
# refusal and the bank loan's extension. On at full speed to 1411.5.9: the
# seven offers left decline by themselves, a month after they came, and the
# bar is empty.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/OfferWorld.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TamsarRun.cmake)
file(READ ${WORK}/world/interface/messagetypes.txt types)
string(REPLACE "popup = yes" "popup = no" types "${types}")
file(WRITE ${WORK}/world/interface/messagetypes.txt "${types}")

set(bar diplomessageicons_window)
set(flags "")
foreach(n RANGE 0 9)
  string(APPEND flags "element ${bar}/diploicon_${n}/flag\n")
endforeach()
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
frames 3
window ${bar}
${flags}shot ${WORK}/icons.tga
hover ${bar}/diploicon_0/diplomessageicon_button
frames 40
tooltip
click ${bar}/diploicon_2/diplomessageicon_button
frames 2
element DefaultDialog/Title
click DefaultDialog/AgreeButton
frames 2
commands
rclick ${bar}/diploicon_0/diplomessageicon_button
frames 2
commands
${flags}click topbar/button_pause
until-shown DefaultDialog 2000
click topbar/button_pause
frames 2
date
element DefaultDialog/Description
state DefaultDialog/AgreeButton
click DefaultDialog/DeclineButton
frames 2
element DefaultDialog/Description
state DefaultDialog/AgreeButton
click DefaultDialog/DeclineButton
frames 2
commands
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
date
commands
element ${bar}/diploicon_0/flag
")
run_tamsar_script(${OFFER_SAVE} output --until 1411.5.9)

# The icons in the offers' order, each with its actor's flag; after the two
# answers the rest slid left.
function(flag_lines tags out)
  set(lines "")
  set(n 0)
  foreach(tag ${tags})
    string(APPEND lines "element ${bar}/diploicon_${n}/flag text @${tag}\n")
    math(EXPR n "${n} + 1")
  endforeach()
  foreach(rest RANGE ${n} 9)
    string(APPEND lines "element ${bar}/diploicon_${rest}/flag hidden\n")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
flag_lines("HOL;DRV;BRA;MIR;OST;ORH;VEL;KEL;PAP" before)
flag_lines("DRV;MIR;OST;ORH;VEL;KEL;PAP" after)
expect_output("${output}"
              "window ${bar} 0 736 360 32 shown\n${before}"
              "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ A royal marriage from Holmgard, waiting for our answer until [^\n]*\n"
              "element DefaultDialog/Title text Offer alliance\n"
              "\n${after}"
              "date 1411.4.5\n"
              "element DefaultDialog/Description text [^\n]*Braskar[^\n]*\nstate DefaultDialog/AgreeButton disabled\n"
              "element DefaultDialog/Description text [^\n]*bankers[^\n]*\nstate DefaultDialog/AgreeButton disabled\n"
              "date 1411.5.9\n"
              "element ${bar}/diploicon_0/flag hidden\n")

# The row's first 128 x 32 pixels: three icons, their frames and flags.
block_means(${WORK}/icons.tga 0 736 16 4 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/offer_icons.txt "the icon row")

command_blocks("${output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected four command lists, got ${count}\n${output}")
endif()
list(GET blocks 0 agreed)
list(GET blocks 1 right_click)
list(GET blocks 2 loans)
list(GET blocks 3 expired)
# The kinds of a command list, in order, each with its answer.
function(answered orders out)
  string(REGEX MATCHALL "\n    [a-z_]+={\n        type=[0-9]" found "${orders}")
  string(REGEX REPLACE "\n    ([a-z_]+)={\n        type=([0-9])" "\\1 \\2" found "${found}")
  string(REGEX MATCHALL "\n[a-z_]+={" kinds "${orders}")
  list(LENGTH kinds all)
  list(LENGTH found with_answer)
  if(NOT all EQUAL with_answer)
    set(found "${found};(and ${all} orders in all)")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
answered("${agreed}" kinds)
if(NOT kinds STREQUAL "allianceaction 2" OR NOT agreed MATCHES "actor=\"BRA\"")
  message(FATAL_ERROR "agreeing did not post Braskar's alliance accepted: ${kinds}\n${agreed}")
endif()
answered("${right_click}" kinds)
if(NOT kinds STREQUAL "royal_marriage 1" OR NOT right_click MATCHES "actor=\"HOL\"")
  message(FATAL_ERROR "the right click did not decline Holmgard's marriage: ${kinds}\n${right_click}")
endif()
if(NOT loans MATCHES "^\ncancel_loan={[^}]*country=\"TAM\"\n    loan={\n        id=900002\n[^}]*}\n}\nextend_loan={[^}]*country=\"TAM\"\n    loan={\n        id=900001\n[^}]*}\n}\n$")
  message(FATAL_ERROR "declining did not refuse Braskar's loan and extend the bank's:\n${loans}")
endif()
answered("${expired}" kinds)
set(declined "requestpeace 1;tradeagreementaction 1;milaccess 1;offermilaccess 1;callaction 1;offerloan 1;sellprov 1")
if(NOT kinds STREQUAL declined)
  message(FATAL_ERROR "the offers left did not decline by themselves, each once: ${kinds}\n${expired}")
endif()

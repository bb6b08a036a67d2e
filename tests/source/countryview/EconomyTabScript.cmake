# The economy tab in the windowed kt7game on SDL's offscreen driver, over
# the tiny world (a copy of DATA in WORK, worldgen's tiny world written over
# it), on a fixed frame clock, playing Tamsaria on the economy fixture save
# (SAVE: four bank loans, at war, war taxes 11 months old, stability at +3,
# an estimated income of 20 a month). A first run reads where the budget
# thumbs stand; the second drags the land slider's thumb to the left (the
# others balance the seven sliders back to the income within 0.005),
# right-clicks the trade slider's thumb (locked), hovers the maintenance
# slider's thumb and the war tax button (their tooltips), leaves the tab: exactly
# the budget with its shares and locks, the colonial and the missionary
# maintenance are posted; back on the tab, the loan button posts a bank
# loan. The progress icon of a technology shows a frame, the treasury's
# none, and no text key is missing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)

set(sliders treasury stability land_tech naval_tech trade_tech production_tech government_tech)
function(play script out)
  file(REMOVE_RECURSE ${WORK}/world/logs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${SAVE} --play TAM
                          --ui-script ${script} --fixed-clock 0.02
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/places.txt "frames 5\ntextcommand economy\nframes 3\n"
     "element domesticpanel_economy/land_tech/actual_slider\n"
     "element domesticpanel_economy/trade_tech/actual_slider\n"
     "element domesticpanel_economy/colonial_slider\n")
play(${WORK}/places.txt output)
if(NOT output MATCHES "land_tech/actual_slider value ([0-9.]+) knob ([0-9]+) ([0-9]+)")
  message(FATAL_ERROR "no land slider on the economy tab:\n${output}")
endif()
set(land_before ${CMAKE_MATCH_1})
set(land_x ${CMAKE_MATCH_2})
set(land_y ${CMAKE_MATCH_3})
math(EXPR land_to "${land_x} - 10")
if(NOT output MATCHES "trade_tech/actual_slider value [0-9.]+ knob ([0-9]+) ([0-9]+)")
  message(FATAL_ERROR "no trade slider on the economy tab:\n${output}")
endif()
set(trade_x ${CMAKE_MATCH_1})
set(trade_y ${CMAKE_MATCH_2})
if(NOT output MATCHES "colonial_slider value 100.000 knob ([0-9]+) ([0-9]+)")
  message(FATAL_ERROR "no colonial maintenance slider at the save's 100 percent:\n${output}")
endif()
set(colonial_x ${CMAKE_MATCH_1})
set(colonial_y ${CMAKE_MATCH_2})

set(dump "")
foreach(slider IN LISTS sliders)
  string(APPEND dump "element domesticpanel_economy/${slider}/actual_slider\n")
endforeach()
file(WRITE ${WORK}/script.txt "frames 5\ntextcommand economy\nframes 3\n"
     "move ${land_x} ${land_y}\nframes 1\ndown left\nframes 2\nmove ${land_to} ${land_y}\nframes 2\nup left\nframes 5\n"
     "move ${trade_x} ${trade_y}\nframes 1\ndown right\nframes 1\nup right\nframes 5\n"
     "${dump}"
     "element domesticpanel_economy/land_tech/domesticpanel_slider_progress\n"
     "element domesticpanel_economy/treasury/domesticpanel_slider_progress\n"
     "move ${colonial_x} ${colonial_y}\nframes 60\ntooltip\n"
     "hover domesticpanel_economy/button_raise_war_taxes\nframes 60\ntooltip\n"
     "commands\ntextcommand overview\nframes 2\ncommands\n"
     "textcommand economy\nframes 2\nclick domesticpanel_economy/button_take_loan\nframes 2\ncommands\n")
play(${WORK}/script.txt output)

# The seven values add up to the income again; the dragged one moved.
set(sum 0)
foreach(slider IN LISTS sliders)
  if(NOT output MATCHES "${slider}/actual_slider value ([0-9]+)\\.([0-9][0-9][0-9])( locked)?")
    message(FATAL_ERROR "no value of the ${slider} slider:\n${output}")
  endif()
  math(EXPR sum "${sum} + ${CMAKE_MATCH_1} * 1000 + 1${CMAKE_MATCH_2} - 1000")
  set(${slider}_value "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  set(${slider}_locked "${CMAKE_MATCH_3}")
endforeach()
math(EXPR off "${sum} - 20000")
if(off GREATER 5 OR off LESS -5)
  message(FATAL_ERROR "the sliders add up to ${sum} thousandths, not 20000:\n${output}")
endif()
if(NOT land_tech_value LESS land_before)
  message(FATAL_ERROR "the dragged land slider stayed at ${land_tech_value} (was ${land_before}):\n${output}")
endif()
if(NOT trade_tech_locked STREQUAL " locked" OR NOT stability_locked STREQUAL " locked" OR land_tech_locked)
  message(FATAL_ERROR "the right-clicked trade slider and the maxed stability should be locked, no other:\n${output}")
endif()
# A frame per percent of progress; the treasury has no progress to show.
if(NOT output MATCHES "land_tech/domesticpanel_slider_progress frame -?[0-9]+ layer ([0-9]+)\n")
  message(FATAL_ERROR "no progress frame on the land slider:\n${output}")
endif()
if(CMAKE_MATCH_1 GREATER 99)
  message(FATAL_ERROR "progress frame ${CMAKE_MATCH_1} beyond the 100 frames")
endif()
if(NOT output MATCHES "treasury/domesticpanel_slider_progress hidden")
  message(FATAL_ERROR "the treasury shows a progress icon:\n${output}")
endif()
if(NOT output MATCHES "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ 1 colony costs")
  message(FATAL_ERROR "no colonial maintenance tooltip:\n${output}")
endif()
if(NOT output MATCHES "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ War taxes run for a year")
  message(FATAL_ERROR "no war tax tooltip naming when they can stop:\n${output}")
endif()

command_blocks("${output}" blocks)
list(LENGTH blocks count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three commands answers, got ${count}:\n${output}")
endif()
list(GET blocks 0 moving)
list(GET blocks 1 leaving)
list(GET blocks 2 loan)
if(NOT moving STREQUAL "\n")
  message(FATAL_ERROR "moving the sliders posted orders:\n${moving}")
endif()
# Exactly three orders: the budget (the seven shares, the locks of the
# stability and trade sliders counted from the last), then the colonial
# and the missionary maintenance.
string(REGEX MATCHALL "\n[a-z_]+={" orders "${leaving}")
string(REPLACE "={" "" orders "${orders}")
string(REPLACE "\n" "" orders "${orders}")
if(NOT orders STREQUAL "change_investment,change_colonial_maintenance,change_missionary_maintenance"
   AND NOT orders STREQUAL "change_investment;change_colonial_maintenance;change_missionary_maintenance")
  message(FATAL_ERROR "leaving the tab posted other orders (${orders}):\n${leaving}")
endif()
string(REPEAT "[0-9]\\.[0-9][0-9][0-9] " 7 shares)
if(NOT leaving MATCHES "data={\n +${shares} *}\n +slider_locks={\n +0 0 1 0 0 1 0 +}")
  message(FATAL_ERROR "the budget lacks its shares or locks:\n${leaving}")
endif()
if(NOT loan MATCHES "^\ntake_bank_loan={\n[^\n]*\n[^\n]*\n[^\n]*\n +country=\"TAM\"")
  message(FATAL_ERROR "the loan button posted no bank loan:\n${loan}")
endif()
file(READ ${WORK}/world/logs/text.log text_log)
if(text_log MATCHES "Missing text-key")
  message(FATAL_ERROR "a text key is missing:\n${text_log}")
endif()

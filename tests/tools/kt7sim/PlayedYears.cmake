# Twenty years of the default world played as BRA (seed 2),
# each run a process of its own on one copy of DATA in WORK:
# - the event log shows every kind of sample event: one option (9101), two
#   options told as major news (9102), three weighed options (9103), a
#   province event (9104), the triggered-only one fired the same day by
#   9102's second option (9105), a new ruler's and an election's hook, each
#   drawn event firing after its on_action line; the played country answers
#   events of its own;
# - missions of at least three kinds are done;
# - no Error line in the debug log;
# - two processes write the same log; two processes loading the ten-year
#   save and playing ten more years write the same log.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

# A hook of the played country shows its event in the player's window, which
# is answered by a click or at the window's deadline months later, never the
# same day: the same-day check below holds for every drawn event of the
# other countries, and the played country's drawn events fire later. So the
# seed is one on which the played country draws no hook in the last months,
# which would still wait in its window when the run ends: with seed 2 Tamsar
# makes war on Braskar in 1422, whose host wins and loses battles until
# 1429.2.15 and answers their events later.
set(played BRA)

function(played_run name)
  kt7sim_run("${name}" --world world --play ${played} ${ARGN})
endfunction()

function(played_expect log pattern what)
  string(REGEX MATCH "${pattern}" found "${log}")
  if(found STREQUAL "")
    message(FATAL_ERROR "no ${what} in the log (no line matching ${pattern})")
  endif()
endfunction()

played_run("twenty years" --seed 2 --months 240 --events ea --debug-log ea-debug.log)
played_run("twenty years again" --seed 2 --months 240 --events eb)
kt7sim_same(ea eb "two processes playing twenty years")

# A fresh world folder has no earlier autosave for the first autosave to
# move aside, which is no failure.
file(STRINGS ${WORK}/ea-debug.log error_lines REGEX "^Error\\[")
if(error_lines)
  list(JOIN error_lines "\n" error_text)
  message(FATAL_ERROR "twenty played years logged Error lines:\n${error_text}")
endif()

file(READ ${WORK}/ea log)
played_expect("${log}" "\n[0-9.]+ event 9101 [A-Z]+ 0 option 0\n" "one-option event")
played_expect("${log}" "\n[0-9.]+ event 9102 [A-Z]+ 0 option [01]\n" "two-option event")
played_expect("${log}" "\n[0-9.]+ message MAJOREVENTHAPPEN" "major event message")
played_expect("${log}" "\n[0-9.]+ event 9103 [A-Z]+ 0 option [012]\n" "three-option event")
played_expect("${log}" "\n[0-9.]+ event 9104 [A-Z-]+ [1-9][0-9]* option 0\n" "province event")
played_expect("${log}" "\n[0-9.]+ event [0-9]+ ${played} " "event of the played country")

# The triggered-only event follows the option that fires it, the same day in
# the same country.
string(REGEX MATCH "\n([0-9.]+) event 9102 ([A-Z]+) 0 option 1\n" second_option "${log}")
if(second_option STREQUAL "")
  message(FATAL_ERROR "twenty played years show no 9102 answered with its second option")
endif()
string(REPLACE "." "\\." day "${CMAKE_MATCH_1}")
set(tag ${CMAKE_MATCH_2})
string(REGEX MATCH "\n${day} event 9102 ${tag} 0 option 1\n(${day} [^\n]*\n)*${day} event 9105 ${tag} 0 option 0\n"
       fired "${log}")
if(fired STREQUAL "")
  message(FATAL_ERROR "9102's second option did not fire 9105 the same day:${second_option}")
endif()

# The hooks: a new ruler's and an election's each draw at least once, every
# draw names an event of its hook's list with a weight above 0, and the
# drawn event fires the same day in the same country. Which of a hook's
# events is drawn is left to the stream (the weighted pick has unit tests):
# in twenty years only a few rulers are crowned, too few to expect every
# branch of a 25 % weight.
file(READ ${DATA}/common/on_actions.txt hook_file)
played_expect("${log}" "\n[0-9.]+ on_action [A-Z]+ on_new_monarch [0-9]+\n" "new ruler's hook")
played_expect("${log}" "\n[0-9.]+ on_action [A-Z]+ on_[a-z_]*election [0-9]+\n" "election's hook")
string(REGEX MATCHALL "\n[0-9.]+ on_action [A-Z]+ on_[a-z_]+ [0-9]+" drawn_lines "${log}")
foreach(line IN LISTS drawn_lines)
  string(REGEX MATCH "^\n([0-9.]+) on_action ([A-Z]+) (on_[a-z_]+) ([0-9]+)$" parts "${line}")
  set(day ${CMAKE_MATCH_1})
  set(tag ${CMAKE_MATCH_2})
  set(hook ${CMAKE_MATCH_3})
  set(id ${CMAKE_MATCH_4})
  string(REGEX MATCH "\n${hook} = {[^}]*}" hook_block "\n${hook_file}")
  string(REGEX MATCH "[ \t\r\n]0*[1-9][0-9]* = ${id}[ \t\r\n]" listed "${hook_block}")
  if(listed STREQUAL "")
    message(FATAL_ERROR "${hook} drew ${id}, which its list does not name with a weight above 0:${line}")
  endif()
  string(REPLACE "." "\\." day "${day}")
  if(tag STREQUAL played)
    string(REGEX MATCH "\n${day} on_action ${tag} ${hook} ${id}\n(.*\n)?[0-9.]+ event ${id} ${tag} 0 option [0-9]+\n"
           fired "${log}")
    if(fired STREQUAL "")
      message(FATAL_ERROR "the played country never answered the event drawn by ${hook}:${line}")
    endif()
    continue()
  endif()
  string(REGEX MATCH "\n${day} on_action ${tag} ${hook} ${id}\n(${day} [^\n]*\n)*${day} event ${id} ${tag} 0 option [0-9]+\n"
         fired "${log}")
  if(fired STREQUAL "")
    message(FATAL_ERROR "the event drawn by ${hook} did not fire the same day:${line}")
  endif()
endforeach()

string(REGEX MATCHALL "mission [A-Z]+ done [a-z_]+" done_lines "${log}")
set(done_kinds)
foreach(line IN LISTS done_lines)
  string(REGEX REPLACE "^mission [A-Z]+ done " "" kind "${line}")
  list(APPEND done_kinds ${kind})
endforeach()
list(REMOVE_DUPLICATES done_kinds)
list(LENGTH done_kinds kind_count)
if(kind_count LESS 3)
  message(FATAL_ERROR "twenty played years complete fewer than three kinds of mission: ${done_kinds}")
endif()

played_run("ten years" --seed 2 --months 120 --save y10)
played_run("first load" --load y10 --seed 2 --months 120 --events la)
played_run("second load" --load y10 --seed 2 --months 120 --events lb)
kt7sim_same(la lb "two processes loading the ten-year save")
file(READ ${WORK}/la loaded)
played_expect("${loaded}" "\n[0-9.]+ event [0-9]+ [A-Z-]+ [0-9]+ option [0-9]+\n" "event after the load")

# The steps the kt7sim scripts share: a fresh WORK, copies of the world DATA
# in it (without what a run writes there), runs of KT7SIM in WORK and the
# comparison of two files a run wrote.

# WORK emptied and made again.
function(kt7sim_fresh_work)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
endfunction()

# A copy of DATA in WORK/folder.
function(kt7sim_copy_world folder)
  file(COPY ${DATA}/ DESTINATION ${WORK}/${folder}
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE
       PATTERN "save games" EXCLUDE)
endfunction()

# A copy of DATA in WORK/folder with the tiny world WORLDGEN generates
# written over its map and history.
function(kt7sim_tiny_world folder)
  kt7sim_copy_world(${folder})
  execute_process(COMMAND ${WORLDGEN} --size tiny --out ${WORK}/${folder} RESULT_VARIABLE code OUTPUT_QUIET
                  ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
  endif()
endfunction()

# KT7SIM run in WORK with the arguments after the name; it must exit with 0.
function(kt7sim_run name)
  execute_process(COMMAND ${KT7SIM} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET
                  ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${name}) exited with ${code}\n${errors}")
  endif()
endfunction()

# KT7SIM run in WORK as kt7sim_run, its standard output kept in OUT.
function(kt7sim_run_output name out)
  execute_process(COMMAND ${KT7SIM} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE said
                  ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${name}) exited with ${code}\n${errors}")
  endif()
  set(${out} "${said}" PARENT_SCOPE)
endfunction()

# The closing lines kt7sim printed about the opponents (from "opponents N"
# to the last command type) in OUT, and N in COUNT.
function(kt7sim_opponent_tally said out count)
  string(REGEX MATCH "opponents [0-9]+ proposals answered [0-9]+\nopponent commands posted [0-9]+ refused [0-9]+\n(  [^\n]+\n)*"
         tally "${said}")
  if(tally STREQUAL "")
    message(FATAL_ERROR "kt7sim printed no tally of the opponents:\n${said}")
  endif()
  string(REGEX REPLACE "^opponents ([0-9]+) .*" "\\1" number "${tally}")
  set(${out} "${tally}" PARENT_SCOPE)
  set(${count} ${number} PARENT_SCOPE)
endfunction()

# Two files of WORK hold the same bytes, and the first is not empty. A
# fourth argument: a regular expression of what both leave out of the
# comparison.
function(kt7sim_same first second what)
  file(READ ${WORK}/${first} one)
  file(READ ${WORK}/${second} two)
  if(ARGC GREATER 3)
    string(REGEX REPLACE "${ARGV3}" "" one "${one}")
    string(REGEX REPLACE "${ARGV3}" "" two "${two}")
  endif()
  if(one STREQUAL "")
    message(FATAL_ERROR "${first} is empty")
  endif()
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

# A country's block of a save's text, from its "TAG={" line to the next
# country's (or to the end).
function(kt7sim_country_block text tag out)
  string(FIND "${text}" "\n${tag}={" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the save has no ${tag} block")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(SUBSTRING "${rest}" 1 -1 after)
  string(REGEX MATCH "\n[A-Z][A-Z][A-Z]={" next "${after}")
  if(next)
    string(FIND "${after}" "${next}" end)
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

# KT7GAME --headless over WORK/WORLD loads SAVE (in WORK) and plays to UNTIL
# with the random log on, writing WORK/final.kt7 and the debug log
# WORK/headless.log; the Random channel's lines of that log go to OUT, one
# per line (without a last line break). Arguments after OUT go to KT7GAME.
function(kt7sim_headless_random world save until out)
  execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/${world} --load ${WORK}/${save} --seed 1 --until ${until}
                          --random-log --debug-log ${WORK}/headless.log --save ${WORK}/final.kt7 ${ARGN}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game exited with ${code}\n${errors}")
  endif()
  file(STRINGS ${WORK}/headless.log random REGEX "^Random\\[")
  list(JOIN random "\n" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# RESULT written to WORK/NAME.out must hold the golden GOLDEN's bytes
# (KT7SIM_WRITE_GOLDEN set: it is written as the golden instead); WHAT names
# it in the failure.
function(kt7sim_golden result name what)
  file(WRITE ${WORK}/${name}.out "${result}")
  if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
    file(COPY_FILE ${WORK}/${name}.out ${GOLDEN})
  endif()
  file(READ ${GOLDEN} golden)
  if(NOT result STREQUAL golden)
    message(FATAL_ERROR "${what} differ from ${GOLDEN} (see ${WORK}/${name}.out)")
  endif()
endfunction()

# SAVE (in WORK, played on WORK/WORLD) played three days gives day3.kt7,
# which must match the regular expression PATTERN (the fight still on); that
# save played 30 days by two processes gives one save, and read and written
# again it is byte-identical. WHAT names the fight in failures. Arguments
# after WHAT go to every run (a save keeps no player once loaded without
# --play).
function(kt7sim_played_on_alike world save pattern what)
  kt7sim_run("day three" --world ${world} --load ${save} --seed 1 --days 3 --save day3.kt7 ${ARGN})
  file(READ ${WORK}/day3.kt7 day3)
  if(NOT day3 MATCHES "${pattern}")
    message(FATAL_ERROR "the day-three save holds no ${what}")
  endif()
  foreach(run first second)
    kt7sim_run("${run} from day three" --world ${world} --load day3.kt7 --seed 1 --days 30 --save ${run}.kt7
               ${ARGN})
  endforeach()
  kt7sim_same(first.kt7 second.kt7 "two processes playing on from the ${what}'s day-three save")
  kt7sim_run("day three written again" --world ${world} --load day3.kt7 --seed 1 --months 0 --resave day3again.kt7
             ${ARGN})
  kt7sim_same(day3.kt7 day3again.kt7 "the ${what}'s day-three save read and written again")
endfunction()

# A year of seed ORDERS_SEED (7 unless set) over WORK/world with the orders
# ORDERS, played by two processes: the same event log (first.events) and
# save (first.save). Arguments after WHAT go to both runs.
function(kt7sim_orders_year_twice what)
  if(NOT DEFINED ORDERS_SEED)
    set(ORDERS_SEED 7)
  endif()
  foreach(run first second)
    kt7sim_run("${run} run" --world world --seed ${ORDERS_SEED} --orders ${ORDERS} --months 12 --events ${run}.events
               --save ${run}.save ${ARGN})
  endforeach()
  kt7sim_same(first.events second.events "two processes ${what} for a year (event logs)")
  kt7sim_same(first.save second.save "two processes ${what} for a year (saves)")
endfunction()

# The count NAME of the summary line that starts with LINE ("land war", "sea
# war", "sea transport") in SAID, what kt7sim printed, into OUT.
function(kt7sim_summary_count said line name out)
  string(REGEX MATCH "\n  ${line} [^\n]*\n" found "${said}")
  if(found STREQUAL "")
    message(FATAL_ERROR "kt7sim printed no ${line} line:\n${said}")
  endif()
  string(REGEX MATCH " ${name} ([0-9]+)" count "${found}")
  if(count STREQUAL "")
    message(FATAL_ERROR "the ${line} line holds no count of ${name}:${found}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The opponents' view of the country TAG in WORK/FILE (an --ai-dump), every
# month of it, into OUT.
function(kt7sim_opponent_view file tag out)
  file(STRINGS ${WORK}/${file} lines)
  set(blocks "")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[^ ]")
      set(inside FALSE)
      if(line STREQUAL "opponent ${tag}")
        set(inside TRUE)
      endif()
    endif()
    if(inside)
      string(APPEND blocks "${line}\n")
    endif()
  endforeach()
  set(${out} "${blocks}" PARENT_SCOPE)
endfunction()

# Each text after the file's name must occur in WORK/file (WHAT names the
# file in the message).
function(kt7sim_holds file what)
  file(READ ${WORK}/${file} text)
  foreach(expected IN LISTS ARGN)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} has no \"${expected}\" line")
    endif()
  endforeach()
endfunction()

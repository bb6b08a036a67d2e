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
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE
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

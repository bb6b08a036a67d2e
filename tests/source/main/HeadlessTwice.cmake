# Plays kt7game --headless as separate processes, each in a working folder
# of its own (copies of DATA in WORK; with SIZE tiny, worldgen's tiny world
# written over them): two runs of YEARS years with seed 5 must write the
# same final save, autosave and old autosave byte for byte (on the tiny world
# a third run with --realtime the same final save). With LOAD set,
# a third run stops after five years, and two processes loading its autosave
# and playing a year on must save alike too.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The start date of the world's defines; the end YEARS years later.
file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
set(year ${CMAKE_MATCH_1})
set(rest "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
if(NOT year)
  message(FATAL_ERROR "no start_date in ${DATA}/common/defines.txt")
endif()
math(EXPR end_year "${year} + ${YEARS}")
math(EXPR load_year "${year} + 5")
math(EXPR after_load_year "${year} + 6")

function(make_world name)
  file(COPY ${DATA}/ DESTINATION ${WORK}/${name}
       PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE
       PATTERN "save games" EXCLUDE)
  if(SIZE STREQUAL "tiny")
    execute_process(COMMAND ${WORLDGEN} --size tiny --seed 1 --out ${WORK}/${name}
                    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
    endif()
  endif()
endfunction()

function(play name)
  execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/${name} --seed 5 ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${name}) exited with ${code}\n${output}\n${errors}")
  endif()
  message(STATUS "${name}: ${output}")
endfunction()

function(expect_same first second what)
  file(READ ${first} one HEX)
  file(READ ${second} two HEX)
  if(one STREQUAL "")
    message(FATAL_ERROR "${what}: ${first} is empty or missing")
  endif()
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

foreach(run first second)
  make_world(${run})
  play(${run} --until ${end_year}.${rest} --save ${WORK}/${run}.kt7 --debug-log ${WORK}/${run}-debug.log)
endforeach()

# The default world plays its years without an Error line. (The tiny world
# keeps the sample's native types, which name provinces of the default map.)
if(SIZE STREQUAL "default")
  file(STRINGS ${WORK}/first-debug.log error_lines REGEX "^Error\\[")
  if(error_lines)
    list(JOIN error_lines "\n" error_text)
    message(FATAL_ERROR "the first run logged Error lines:\n${error_text}")
  endif()
endif()
expect_same(${WORK}/first.kt7 ${WORK}/second.kt7 "the final saves")
foreach(file autosave.kt7 oldautosave.kt7)
  expect_same("${WORK}/first/save games/${file}" "${WORK}/second/save games/${file}" "the ${file} files")
endforeach()

# The clock at the real frames' pace posts its days on other frames than a
# day per frame; the game, and so its save, must not tell.
if(SIZE STREQUAL "tiny")
  make_world(realtime)
  play(realtime --until ${end_year}.${rest} --realtime --save ${WORK}/realtime.kt7)
  expect_same(${WORK}/first.kt7 ${WORK}/realtime.kt7 "the final saves of a day per frame and of --realtime")
endif()

if(LOAD)
  # The autosave of the fifth year, as the ten-year runs wrote it then.
  make_world(fifth)
  play(fifth --until ${load_year}.2.1)
  foreach(run first second)
    play(${run} --load "${WORK}/fifth/save games/autosave.kt7" --until ${after_load_year}.2.1
         --save ${WORK}/${run}-loaded.kt7)
  endforeach()
  expect_same(${WORK}/first-loaded.kt7 ${WORK}/second-loaded.kt7 "the saves after the load")
  file(READ "${WORK}/fifth/save games/autosave.kt7" fifth)
  if(NOT fifth MATCHES "date=\"${load_year}.1.2\"")
    message(FATAL_ERROR "the fifth year's autosave does not hold 2 January ${load_year}")
  endif()
endif()

# Steps shared by the scripts that play the sample world with an orders file
# posted by the authority (KT7SIM, DATA, WORK and ORDERS given by the test).

# The new game's options of the world copy in FOLDER become those of
# ORDER_RUN_GAMEPLAY_OPTIONS (the numbers of setgameplayoptions).
function(set_order_run_options folder)
  file(READ ${folder}/gameplaysettings.txt settings)
  string(REGEX REPLACE "setgameplayoptions = {[^}]*}" "setgameplayoptions = { ${ORDER_RUN_GAMEPLAY_OPTIONS} }" settings
         "${settings}")
  file(WRITE ${folder}/gameplaysettings.txt "${settings}")
endfunction()

# Plays DATA for MONTHS months with the seed and ORDERS in two separate
# working folders under WORK ("first", "second"), each writing its save S.kt7
# and debug log, and its event log E.txt when WITH_EVENTS, with the further
# arguments of ORDER_RUN_ARGS when set; the two runs must write
# byte-identical files.
function(play_orders_twice seed months with_events)
  file(REMOVE_RECURSE ${WORK})
  set(compared S.kt7)
  set(events "")
  if(with_events)
    list(APPEND compared E.txt)
  endif()
  foreach(run first second)
    file(MAKE_DIRECTORY ${WORK}/${run})
    file(COPY ${DATA}/ DESTINATION ${WORK}/${run}/world
         PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE
         PATTERN "save games" EXCLUDE)
    if(DEFINED ORDER_RUN_GAMEPLAY_OPTIONS)
      set_order_run_options(${WORK}/${run}/world)
    endif()
    if(with_events)
      set(events --events ${WORK}/${run}/E.txt)
    endif()
    execute_process(COMMAND ${KT7SIM} --world ${WORK}/${run}/world --seed ${seed} --orders ${ORDERS} --months ${months}
                            ${events} ${ORDER_RUN_ARGS} --save ${WORK}/${run}/S.kt7 --debug-log ${WORK}/${run}/debug.log
                    WORKING_DIRECTORY ${WORK}/${run}
                    RESULT_VARIABLE code OUTPUT_FILE ${WORK}/${run}/said.txt ERROR_VARIABLE errors)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
    endif()
  endforeach()
  foreach(file IN LISTS compared)
    file(SHA256 ${WORK}/first/${file} first)
    file(SHA256 ${WORK}/second/${file} second)
    if(NOT first STREQUAL second)
      message(FATAL_ERROR "the two runs wrote different files: ${WORK}/first/${file} ${WORK}/second/${file}")
    endif()
  endforeach()
endfunction()

# Every refused order leaves one Error line naming its keyword; the orders
# file marks each order meant to be refused with a "# refused" comment line
# just above it (the computer opponents' own refusals are AI lines, not
# Error lines, and are not the file's). Orders refused when posted are logged before those of the same
# day refused when executed, so the two lists are compared sorted. The
# number of orders not marked is left in the caller's CARRIED_OUT.
function(check_refused_orders)
  file(STRINGS ${WORK}/first/debug.log refused_lines REGEX "Refused order ")
  set(refused "")
  foreach(line IN LISTS refused_lines)
    string(REGEX MATCH "Refused order ([a-z_0-9]+)" found "${line}")
    list(APPEND refused ${CMAKE_MATCH_1})
  endforeach()
  file(STRINGS ${ORDERS} order_lines)
  set(expected "")
  set(marked FALSE)
  set(carried 0)
  foreach(line IN LISTS order_lines)
    if(line MATCHES "^[ \t]*# refused")
      set(marked TRUE)
    elseif(line MATCHES "^[ \t]*([a-z_0-9]+)[ \t]*=[ \t]*{")
      if(marked)
        list(APPEND expected ${CMAKE_MATCH_1})
        set(marked FALSE)
      else()
        math(EXPR carried "${carried} + 1")
      endif()
    endif()
  endforeach()
  list(SORT refused)
  list(SORT expected)
  if(NOT refused STREQUAL expected)
    message(FATAL_ERROR "refused orders: ${refused}\nexpected: ${expected}")
  endif()
  set(CARRIED_OUT ${carried} PARENT_SCOPE)
endfunction()

# KT7SIM over the first run's world copy, run in WORK/FOLDER (made when
# missing) with the arguments after the folder; it must exit with 0.
function(orders_world_run folder)
  file(MAKE_DIRECTORY ${WORK}/${folder})
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/first/world ${ARGN} WORKING_DIRECTORY ${WORK}/${folder}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim ${ARGN} exited with ${code}\n${errors}")
  endif()
endfunction()

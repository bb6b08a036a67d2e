# The sea war's fixtures, made from the tiny world (WORK/tiny, which the
# caller lays out) with seed 1 on its third day, each edited as a save's text:
# - island.kt7: Velmar, at war with Ostra from the start, and the island
#   Brirenren (16), given to Ostra, that no army reaches by land. The Salt Tax
#   Rising that holds the island at the start is gone (its levy and its
#   faction), Velmar has learnt of the island, Ostra has lost its one fleet
#   (it cannot reinforce the island) and Velmar's squadron at home gets a
#   second galley (an escort beside its explorer's ship) under the next free
#   unit id. At home Velmar keeps its host and its transport.
# - explore.kt7: Tamsar has lost the knowledge of the sea Renbel (31), whose
#   island coast it never knew; it holds an explorer and a squadron at home.
# Included by the scripts that need them; needs Kt7simSteps.cmake.

# TEXT with the first OLD after MARKER replaced by NEW, into OUT; fails
# when either is missing.
function(sea_war_replace_after text marker old new out)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fixture's save holds no ${marker}")
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(SUBSTRING "${text}" ${at} -1 tail)
  string(FIND "${tail}" "${old}" where)
  if(where EQUAL -1)
    message(FATAL_ERROR "the fixture's save holds no ${old} after ${marker}")
  endif()
  string(SUBSTRING "${tail}" 0 ${where} before)
  string(LENGTH "${old}" length)
  math(EXPR after_at "${where} + ${length}")
  string(SUBSTRING "${tail}" ${after_at} -1 after)
  set(${out} "${head}${before}${new}${after}" PARENT_SCOPE)
endfunction()

# TEXT without the block that starts with START and ends with the first END
# after it (END is kept but for its first line break), into OUT.
function(sea_war_cut_block text start end out)
  string(FIND "${text}" "${start}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fixture's save holds no ${start}")
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(SUBSTRING "${text}" ${at} -1 tail)
  string(SUBSTRING "${tail}" 1 -1 searched)
  string(FIND "${searched}" "${end}" where)
  if(where EQUAL -1)
    message(FATAL_ERROR "the block ${start} has no end")
  endif()
  string(LENGTH "${end}" length)
  math(EXPR after_at "${where} + ${length}")
  string(SUBSTRING "${searched}" ${after_at} -1 after)
  set(${out} "${head}\n${after}" PARENT_SCOPE)
endfunction()

# WORK/NAME.kt7 read with bare line ends into OUT.
function(sea_war_read name out)
  file(READ ${WORK}/${name}.kt7 text)
  string(REPLACE "\r" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# TEXT written to WORK/NAME.kt7 with whole line ends.
function(sea_war_write name text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${WORK}/${name}.kt7 "${text}")
endfunction()

function(sea_war_fixtures)
  kt7sim_run("sea war start" --world tiny --seed 1 --days 3 --save start.kt7)
  sea_war_read(start start)
  if(NOT start MATCHES "name=\"Velmar against Ostra\"")
    message(FATAL_ERROR "the tiny world's start holds no war of Velmar against Ostra")
  endif()

  # The island.
  set(text "${start}")
  sea_war_replace_after("${text}" "\n16={\n" "\n    owner=\"PAP\"\n    controller=\"PAP\"\n"
                        "\n    owner=\"OST\"\n    controller=\"OST\"\n" text)
  sea_war_replace_after("${text}" "\n16={\n" "\n    discovered_by={\n        "
                        "\n    discovered_by={\n        VEL OST " text)
  sea_war_cut_block("${text}" "\n    army={\n        id={\n            id=2\n            type=40\n" "\n    }\n" text)
  sea_war_cut_block("${text}" "\nrebel_faction={\n    id={\n        id=1\n        type=40\n" "\n}\n" text)
  sea_war_cut_block("${text}" "\n    navy={\n        id={\n            id=23\n            type=43\n" "\n    }\n" text)
  string(REGEX MATCH "\nunit=([0-9]+)\n" found "${text}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the fixture's save holds no unit id count")
  endif()
  set(id ${CMAKE_MATCH_1})
  math(EXPR next "${id} + 1")
  string(REPLACE "\nunit=${id}\n" "\nunit=${next}\n" text "${text}")
  set(galley "        ship={\n            id={\n                id=${id}\n                type=43\n            }\n")
  string(APPEND galley "            name=\"Second Bold Wake\"\n            home=21\n            type=\"coastal_galley\"\n")
  string(APPEND galley "            morale=1.700\n            strength=1.000\n        }\n        at_sea=")
  # The second galley goes into the navy of Velmar's first galley.
  string(FIND "${text}" "\nVEL={\n" velmar)
  string(SUBSTRING "${text}" 0 ${velmar} head)
  string(SUBSTRING "${text}" ${velmar} -1 tail)
  string(FIND "${tail}" "type=\"coastal_galley\"" ship)
  string(SUBSTRING "${tail}" 0 ${ship} before)
  string(SUBSTRING "${tail}" ${ship} -1 after)
  sea_war_replace_after("${after}" "type=\"coastal_galley\"" "        at_sea=" "${galley}" after)
  sea_war_write(island "${head}${before}${after}")

  # The unknown sea.
  sea_war_replace_after("${start}" "\n31={\n" " DRV TAM ORH " " DRV ORH " text)
  sea_war_write(explore "${text}")
endfunction()

# The sea war's fixtures, made from the tiny world (WORK/tiny, which the
# caller lays out) with seed 1 on its third day, each edited as a save's text:
# - island.kt7: Dravesh, on the inland sea Haven (30), wages the start's war
#   on Ostra in Velmar's stead (Velmar's port opens onto Renbel (31), beside
#   the island, so that its transports would land without a voyage to
#   escort), and the island Brirenren (16), given to Ostra, that no army
#   reaches by land. The Salt Tax Rising that holds the island at the start
#   is gone (its levy and its faction), Ostra has learnt of the island and
#   has lost its one fleet (it cannot reinforce the island). At home Dravesh
#   keeps its host, its two galleys and its transports.
# - explore.kt7: Kellunmark has lost the knowledge of the sea Renbel (31)
#   and of its island coast, Brirenren (16); it holds an explorer and a
#   squadron at home. (Tamsar, on the inland sea, has Renbel out of its
#   range.)
# - ports2.kt7: Kellunmark, at peace, holds a second port city far from its
#   capital Belkavel (19): Habriis (12). Its squadron at home (a carrack and
#   a caravel) gets four galleys (1 big ship, 5 warships besides), a new
#   squadron lies in Habriis with 9 carracks and 5 galleys: 20 warships, two
#   naval bases.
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

# A ship block of TYPE named NAME from HOME under the unit id ID.
function(sea_war_ship id type name home out)
  set(ship "        ship={\n            id={\n                id=${id}\n                type=43\n            }\n")
  string(APPEND ship "            name=\"${name}\"\n            home=${home}\n            type=\"${type}\"\n")
  string(APPEND ship "            morale=1.700\n            strength=1.000\n        }\n")
  set(${out} "${ship}" PARENT_SCOPE)
endfunction()

# The save's next free unit id into OUT.
function(sea_war_unit_id text out)
  string(REGEX MATCH "\nunit=([0-9]+)\n" found "${text}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the fixture's save holds no unit id count")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# TEXT with NEW put before the first FIELD after the first TYPE of the
# country TAG's block, into OUT.
function(sea_war_insert_in_navy text tag type field new out)
  string(FIND "${text}" "\n${tag}={\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fixture's save holds no ${tag}")
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(SUBSTRING "${text}" ${at} -1 tail)
  string(FIND "${tail}" "type=\"${type}\"" ship)
  if(ship EQUAL -1)
    message(FATAL_ERROR "${tag} has no ${type}")
  endif()
  string(SUBSTRING "${tail}" 0 ${ship} before)
  string(SUBSTRING "${tail}" ${ship} -1 after)
  sea_war_replace_after("${after}" "type=\"${type}\"" "${field}" "${new}${field}" after)
  set(${out} "${head}${before}${after}" PARENT_SCOPE)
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
                        "\n    discovered_by={\n        OST " text)
  sea_war_cut_block("${text}" "\n    army={\n        id={\n            id=2\n            type=40\n" "\n    }\n" text)
  sea_war_cut_block("${text}" "\nrebel_faction={\n    id={\n        id=1\n        type=40\n" "\n}\n" text)
  sea_war_cut_block("${text}" "\n    navy={\n        id={\n            id=23\n            type=43\n" "\n    }\n" text)
  # Dravesh takes Velmar's place in the war, under its own name.
  set(war "active_war={\n    name=\"Velmar against Ostra\"\n    history={\n        name=\"Velmar against Ostra\"\n")
  string(FIND "${text}" "${war}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fixture's save holds no war of Velmar against Ostra to hand to Dravesh")
  endif()
  string(REPLACE "${war}" "active_war={\n    name=\"Dravesh against Ostra\"\n    history={\n        name=\"Dravesh against Ostra\"\n"
                 text "${text}")
  sea_war_replace_after("${text}" "name=\"Dravesh against Ostra\"\n    history" "add_attacker=\"VEL\""
                        "add_attacker=\"DRV\"" text)
  sea_war_replace_after("${text}" "name=\"Dravesh against Ostra\"\n    history" "\n    attacker=\"VEL\"\n"
                        "\n    attacker=\"DRV\"\n" text)
  sea_war_write(island "${text}")

  # The unknown sea.
  sea_war_replace_after("${start}" "\n31={\n" " ORH KEL MIR " " ORH MIR " text)
  sea_war_replace_after("${text}" "\n16={\n" " DRV KEL " " DRV " text)
  sea_war_write(explore "${text}")

  # The two ports.
  set(text "${start}")
  sea_war_replace_after("${text}" "\n12={\n" "\n    name=\"Habriis\"\n"
                        "\n    name=\"Habriis\"\n    owner=\"KEL\"\n    controller=\"KEL\"\n    core=\"KEL\"\n    citysize=5000.000\n"
                        text)
  sea_war_unit_id("${text}" id)
  sea_war_ship(${id} coastal_galley "Home Galley 1" 19 home)
  foreach(n 2 3 4)
    math(EXPR id "${id} + 1")
    sea_war_ship(${id} coastal_galley "Home Galley ${n}" 19 ship)
    string(APPEND home "${ship}")
  endforeach()
  sea_war_insert_in_navy("${text}" KEL carrack "        at_sea=" "${home}" text)
  math(EXPR id "${id} + 1")
  set(west "    navy={\n        id={\n            id=${id}\n            type=43\n        }\n")
  string(APPEND west "        name=\"Western Squadron\"\n        movement_progress=0.000\n        location=12\n")
  foreach(n 1 2 3 4 5 6 7 8 9)
    math(EXPR id "${id} + 1")
    sea_war_ship(${id} carrack "Western Carrack ${n}" 12 ship)
    string(APPEND west "${ship}")
  endforeach()
  foreach(n 1 2 3 4 5)
    math(EXPR id "${id} + 1")
    sea_war_ship(${id} coastal_galley "Western Galley ${n}" 12 ship)
    string(APPEND west "${ship}")
  endforeach()
  string(APPEND west "        at_sea=0\n    }\n")
  # It follows the squadron at home.
  sea_war_replace_after("${text}" "name=\"Home Galley 4\"" "\n    }\n" "\n    }\n${west}" text)
  sea_war_unit_id("${start}" first)
  math(EXPR id "${id} + 1")
  string(REPLACE "\nunit=${first}\n" "\nunit=${id}\n" text "${text}")
  sea_war_write(ports2 "${text}")
endfunction()

# The year-5 save of the default world (seed 7) the map's province and unit
# models are seen on, made by ORDERS as kt7sim makes it: at its end a land
# battle and a siege run, fleets lie in port, a colonist is on the way, and
# every kind of construction is under way. Made at test time (a second), so
# only the orders file is kept.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
kt7sim_run("five years" --world world --seed 7 --orders ${ORDERS} --months 60 --play TAM --answer decline
           --save year5.save)
file(READ ${WORK}/year5.save save)
string(REPLACE "\r\n" "\n" save "${save}")
if(NOT save MATCHES "^date=\"1416\\.4\\.1\"\n")
  message(FATAL_ERROR "the save is not of 1 April 1416")
endif()
string(REGEX MATCH "\ncombat={\n.*\n}\n(active|previous)_war={" combat "${save}")
if(NOT combat MATCHES "\n    land_combat={\n        location=133\n")
  message(FATAL_ERROR "no land battle before Brinoren (133) at the end")
endif()
if(NOT combat MATCHES "\n    siege_combat={\n        location=126\n")
  message(FATAL_ERROR "no siege of Anquendor (126) at the end")
endif()
# Each construction kind (a granary hall of the orders among the buildings).
foreach(kind building military colony missionary)
  if(NOT save MATCHES "\n    ${kind}_construction={\n")
    message(FATAL_ERROR "no ${kind} construction under way at the end")
  endif()
endforeach()
# The colonist still walks: a colony whose arrival is after the end.
if(NOT save MATCHES "\n    colony_construction={\n        start_date={\n            year=1416\n            month=2\n")
  message(FATAL_ERROR "no colonist set out in March 1416")
endif()
# The Mirovian squadron lies in its port, Marelae (89).
if(NOT save MATCHES "\n    navy={\n        id={\n            id=24\n[^}]*}\n[^=]*name=\"Mirovian Squadron\"\n(        [^\n]*\n)*        location=89\n")
  message(FATAL_ERROR "the Mirovian squadron is not in port at Marelae (89)")
endif()

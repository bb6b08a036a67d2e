# Makes the sea war's fixtures (SeaWarFixtures.cmake) in WORK: the tiny
# world in WORK/tiny (WORLDGEN over a copy of DATA), island.kt7,
# explore.kt7 and ports2.kt7. For scripts that are not CMake scripts themselves.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SeaWarFixtures.cmake)
file(MAKE_DIRECTORY ${WORK})
kt7sim_tiny_world(tiny)
sea_war_fixtures()

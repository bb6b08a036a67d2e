# The unit views' fixture save made and checked (UnitsFixtureSave.cmake); it
# stays in WORK for the unit views' offscreen scripts to look at by hand.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/UnitsFixtureSave.cmake)
message(STATUS "units fixture: ${WORK}/units.kt7")

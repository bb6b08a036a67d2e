# From a script run's output: the date the script printed (date), the
# commands listed after it (posted) and how many they are (posted_count).
string(REGEX MATCH "date ([0-9.]+)\n" found "${output}")
set(date "${CMAKE_MATCH_1}")
string(FIND "${output}" "\ndate " after_date)
string(SUBSTRING "${output}" ${after_date} -1 after_date)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
first_command_block("${after_date}" posted)
string(REGEX MATCHALL "(^|\n)[a-z_]+={" kinds "${posted}")
list(LENGTH kinds posted_count)

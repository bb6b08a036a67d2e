# The defines' start date of DATA (start_date) and the first day of the
# month after it (end_date), where kt7sim's --months 1 ends too.
file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
set(start_date "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2} + 1")
if(month GREATER 12)
  set(month 1)
  math(EXPR year "${year} + 1")
endif()
set(end_date "${year}.${month}.1")

# The block of province ID in the save text SAVE (CRLF already made LF),
# from its "ID={" line to its closing brace, into the variable named.
function(save_province_block save id out)
  string(FIND "${save}" "\n${id}={" start)
  if(start LESS 0)
    message(FATAL_ERROR "the save has no province ${id}")
  endif()
  string(SUBSTRING "${save}" ${start} -1 block)
  string(FIND "${block}" "\n}\n" end)
  string(SUBSTRING "${block}" 0 ${end} block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

# Where in the save text SAVE the first TEXT after the first MARKER
# starts, into the variable named; WHAT names them in the failure.
function(save_find_after save marker text what out)
  string(FIND "${save}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the save has no ${what}")
  endif()
  string(SUBSTRING "${save}" ${at} -1 tail)
  string(FIND "${tail}" "${text}" found)
  if(found LESS 0)
    message(FATAL_ERROR "the save has no ${what}")
  endif()
  math(EXPR found "${at} + ${found}")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The save text in the variable named SAVE_VAR with the first "KEY=" line of
# country TAG's block set to VALUE (a number).
function(save_set_country_value save_var tag key value)
  set(save "${${save_var}}")
  save_find_after("${save}" "\n${tag}={" "\n    ${key}=" "${key} of ${tag}" line)
  string(LENGTH "\n    ${key}=" skip)
  math(EXPR line "${line} + ${skip}")
  string(SUBSTRING "${save}" 0 ${line} head)
  string(SUBSTRING "${save}" ${line} -1 tail)
  string(REGEX REPLACE "^[0-9.-]+" "${value}" tail "${tail}")
  set(${save_var} "${head}${tail}" PARENT_SCOPE)
endfunction()

# The save text in the variable named SAVE_VAR with the first TEXT after the
# first MARKER replaced by REPLACEMENT; WHAT names them in the failure.
function(save_replace_after save_var marker text replacement what)
  set(save "${${save_var}}")
  save_find_after("${save}" "${marker}" "${text}" "${what}" found)
  string(SUBSTRING "${save}" 0 ${found} head)
  string(LENGTH "${text}" length)
  math(EXPR after "${found} + ${length}")
  string(SUBSTRING "${save}" ${after} -1 tail)
  set(${save_var} "${head}${replacement}${tail}" PARENT_SCOPE)
endfunction()

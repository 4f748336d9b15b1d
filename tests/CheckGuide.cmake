cmake_minimum_required(VERSION 3.25)
# The user's guide shows standin sessions: in a fenced block, a line
# "$ standin ARGS" and the output that follows it, up to the next such line
# or the end of the block. This runs each ARGS with PROGRAM (through
# EMULATOR, "|"-separated, when set) in EXAMPLES, where the guide's example
# shows are, and compares standard output: exactly, or, when the shown
# output begins with a line "...", its end. So the guide's texts, defaults
# and answers stay the actor's.
# Run with -DGUIDE=... -DPROGRAM=... -DEMULATOR=... -DEXAMPLES=... -DSTARTS_PROGRAMS=...
# The text goes through string operations only: CMake lists would split it
# at ";" and group it at square brackets.
file(READ ${GUIDE} text)
include(${CMAKE_CURRENT_LIST_DIR}/Emulator.cmake)
set(prompt "$ standin ")
string(LENGTH "${prompt}" prompt_length)
set(problems "")
set(sessions 0)
while(TRUE)
  string(FIND "${text}" "```\n${prompt}" start)
  if(start EQUAL -1)
    break()
  endif()
  math(EXPR start "${start} + 4")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```\n" end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" 0 ${end} block)
  string(SUBSTRING "${text}" ${end} -1 text)
  while(NOT block STREQUAL "")
    string(FIND "${block}" "\n" line_end)
    math(EXPR args_length "${line_end} - ${prompt_length}")
    string(SUBSTRING "${block}" ${prompt_length} ${args_length} arguments)
    math(EXPR line_end "${line_end} + 1")
    string(SUBSTRING "${block}" ${line_end} -1 block)
    string(FIND "${block}" "\n${prompt}" next)
    if(next EQUAL -1)
      set(expected "${block}")
      set(block "")
    else()
      math(EXPR next "${next} + 1")
      string(SUBSTRING "${block}" 0 ${next} expected)
      string(SUBSTRING "${block}" ${next} -1 block)
    endif()

    # validate runs each test in a process of its own, which a program
    # under qemu-user cannot start (STARTS_PROGRAMS off).
    if(NOT STARTS_PROGRAMS AND arguments MATCHES "^validate ")
      continue()
    endif()
    separate_arguments(args UNIX_COMMAND "${arguments}")
    execute_process(COMMAND ${emulator} ${PROGRAM} ${args} WORKING_DIRECTORY ${EXAMPLES}
                    OUTPUT_VARIABLE actual ERROR_VARIABLE error)
    math(EXPR sessions "${sessions} + 1")
    string(SUBSTRING "${expected}" 0 4 head)
    if(head STREQUAL "...\n")
      string(SUBSTRING "${expected}" 4 -1 expected)
      string(LENGTH "${expected}" expected_length)
      string(LENGTH "${actual}" actual_length)
      if(actual_length GREATER_EQUAL expected_length)
        math(EXPR from "${actual_length} - ${expected_length}")
        string(SUBSTRING "${actual}" ${from} -1 actual)
      endif()
    endif()
    if(NOT actual STREQUAL expected)
      string(APPEND problems "standin ${arguments}\n--- the guide shows\n${expected}"
                             "--- standin prints\n${actual}${error}\n")
    endif()
  endwhile()
endwhile()
if(sessions EQUAL 0)
  message(FATAL_ERROR "${GUIDE} shows no standin session")
endif()
if(problems)
  message(FATAL_ERROR "${GUIDE} differs from what standin prints:\n${problems}")
endif()
message(STATUS "${sessions} sessions in the guide, as standin prints them")

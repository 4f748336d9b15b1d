cmake_minimum_required(VERSION 3.25)
# The manual page and the bash completion against the program's own help,
# so that neither can drift from it: every command of standin --help and
# every option of each command's --help is in the manual page, with the
# value name the help gives it, and the page names no option the program
# lacks; each command's help gives its exit statuses, and so does the page.
# The completion, run by bash, offers the commands, each command's options
# exactly, and the media words the help of --media names.
# Run with -DPROGRAM=... -DEMULATOR=<"|"-separated, or empty> -DMANUAL=<standin.1>
# -DCOMPLETION=<the bash completion script> -DBASH=<bash> -DVERSION=<the project's>
set(command "")
if(EMULATOR)
  string(REPLACE "|" ";" command "${EMULATOR}")
endif()
set(problems "")

function(help_of out)
  execute_process(COMMAND ${command} ${PROGRAM} ${ARGN} --help RESULT_VARIABLE status
                  OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "standin ${ARGN} --help: exit ${status}\n${err}")
  endif()
  string(REPLACE "\r" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# What the completion script offers for the words given (one text, in
# bash's quoting), the last being the one completed, one a line, sorted.
function(completed out cword words)
  execute_process(COMMAND ${BASH} --norc --noprofile -c
    "source \"$1\"; COMP_WORDS=(standin ${words}); COMP_CWORD=${cword}; _standin; printf '%s\\n' \"\${COMPREPLY[@]}\" | sort"
    bash ${COMPLETION} RESULT_VARIABLE status OUTPUT_VARIABLE offered ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR err)
    message(FATAL_ERROR "completing \"${words}\": exit ${status}\n${err}")
  endif()
  string(REGEX REPLACE "\n$" "" offered "${offered}")
  string(REPLACE "\n" ";" offered "${offered}")
  set(${out} "${offered}" PARENT_SCOPE)
endfunction()

function(expect_offered what got wanted)
  list(SORT wanted)
  if(NOT got STREQUAL wanted)
    set(problems "${problems}completion of ${what} offers \"${got}\", not \"${wanted}\"\n"
        PARENT_SCOPE)
  endif()
endfunction()

file(READ ${MANUAL} manual)

# ---- The commands.
help_of(top)
string(REGEX MATCH "\nSubcommands:\n(.*)" listing "${top}")
string(REGEX MATCHALL "\n  [a-z]+ " commands "\n${CMAKE_MATCH_1}")
list(TRANSFORM commands STRIP)
list(LENGTH commands count)
if(count LESS 5)
  message(FATAL_ERROR "standin --help names ${count} commands: ${commands}\n${top}")
endif()
string(REGEX MATCHALL "--[a-z][a-z-]*" top_options "${top}")
list(REMOVE_DUPLICATES top_options)
completed(offered 1 "''")
expect_offered("a command" "${offered}" "${commands};${top_options}")

set(all_options ${top_options})
foreach(name IN LISTS commands)
  if(NOT manual MATCHES "\n\\.B ${name}\n")
    string(APPEND problems "the manual page has no entry for the command ${name}\n")
  endif()
  help_of(help ${name})
  if(NOT help MATCHES "\nExit status: [^\n]*0[^\n]*2 on an error\\.\n")
    string(APPEND problems "standin ${name} --help gives no exit statuses\n")
  endif()
  # Each option line of the help: "  --name VALUE ..." or "  -h,--help ...".
  string(REGEX MATCHALL "\n  (-[a-z],)?--[a-z][a-z-]*( [A-Z]+)?[ \n]" lines "${help}")
  set(options "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "--([a-z][a-z-]*)( ([A-Z]+))?" line "${line}")
    set(option --${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_3}")
    list(APPEND options ${option})
    string(REPLACE "-" "\\\\-" page_option "${option}")
    # "N" is false to if(): the value is compared as a string.
    if(NOT value STREQUAL "" AND NOT value STREQUAL "REQUIRED")
      if(NOT manual MATCHES "\n\\.BI ${page_option} \" ${value}\"\n")
        string(APPEND problems "the manual page has no \"${option} ${value}\"\n")
      endif()
    elseif(NOT manual MATCHES "\n\\.BR? [^\n]*${page_option}( |\n)")
      string(APPEND problems "the manual page has no entry for ${option} (${name})\n")
    endif()
  endforeach()
  list(APPEND all_options ${options})
  completed(offered 2 "${name} -")
  expect_offered("${name}'s options" "${offered}" "${options}")
  if(name STREQUAL "find")
    string(REGEX MATCH "--media TYPE +Media type: ([^\n]*), or 1 to 5" media "${help}")
    string(REPLACE ", " ";" media "${CMAKE_MATCH_1}")
    completed(offered 3 "find --media ''")
    expect_offered("--media" "${offered}" "${media}")
  endif()
endforeach()

# The page names no option the program lacks.
string(REGEX MATCHALL "\\\\-\\\\-[a-z][a-z\\\\-]*" named "${manual}")
list(REMOVE_DUPLICATES named)
foreach(option IN LISTS named)
  string(REPLACE "\\-" "-" option "${option}")
  if(NOT option IN_LIST all_options)
    string(APPEND problems "the manual page names ${option}, which no help gives\n")
  endif()
endforeach()
if(NOT manual MATCHES "^\\.TH STANDIN 1 [0-9-]+ \"Tarvock ${VERSION}\"")
  string(APPEND problems "the manual page's title does not name version ${VERSION}\n")
endif()
foreach(section "NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "EXIT STATUS" "EXAMPLES")
  if(NOT manual MATCHES "\n\\.SH ${section}\n")
    string(APPEND problems "the manual page has no section ${section}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
list(REMOVE_DUPLICATES all_options)
message(STATUS "commands ${commands} and options ${all_options}: in the manual page and the completion")

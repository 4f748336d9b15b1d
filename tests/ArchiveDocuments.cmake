# Included by InstallTest.cmake (MODE archive): what the archive's
# documents must say of the files beside them, from its OBJDUMP,
# BUILT_MODULE and BUILT_PROGRAM, module_name and program_name.
# check_notices and check_reference append to the caller's problems.

# The names a file defines (demangled), one a line, from its symbol table:
# objdump -t's lines but those of names it only uses (ELF's *UND*, PE's
# section 0).
function(defined_names file out)
  execute_process(COMMAND ${OBJDUMP} -t -C ${file} OUTPUT_VARIABLE table ERROR_QUIET)
  string(REGEX REPLACE "[^\n]*(\\*UND\\*|\\(sec +0\\))[^\n]*\n" "" table "${table}")
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

# The notices name, a line "WHAT, in FILES" each, what the module and
# standin hold of the code of others, and nothing else: each WHAT is held
# where a name it alone defines is among the file's symbols (the built
# files: the archive's are stripped of them). A held part's licence is
# there whole; the copyright files' stanzas of what is not held are not.
function(check_notices notices)
  # WHAT=a name (regular expression) that only its code defines.
  set(evidence
      "CLI11=CLI::"
      "nlohmann-json=nlohmann::"
      "the MinGW-w64 runtime=[ \t]_?_pei386_runtime_relocator\n"
      "gdtoa and printf of the MinGW-w64 runtime=[ \t]_?__gdtoa\n"
      "winpthreads=[ \t]_?pthread_mutex_lock\n"
      "crtbegin and crtend of libgcc=[ \t](frame_dummy|_?__gcc_register_frame)\n"
      "libgcc=[ \t](_?__chkstk_ms|__aarch64_[a-z0-9_]+|_?__u?(div|mod)di3)\n"
      "libgcc_eh=[ \t]_?_Unwind_Resume\n"
      "libssp=[ \t]_?__stack_chk_fail\n"
      "libstdc\\+\\+=[ \t]std::")
  defined_names(${BUILT_MODULE} module_names)
  defined_names(${BUILT_PROGRAM} program_names)
  set(expected "")
  foreach(entry IN LISTS evidence)
    string(REGEX MATCH "^([^=]+)=(.*)$" entry "${entry}")
    set(what "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    string(REPLACE "\\+" "+" what "${what}")
    set(holders "")
    if(module_names MATCHES "${name}")
      list(APPEND holders ${module_name})
    endif()
    if(program_names MATCHES "${name}")
      list(APPEND holders ${program_name})
    endif()
    if(holders)
      list(JOIN holders " and " holders)
      list(APPEND expected "${what}, in ${holders}")
    endif()
  endforeach()
  # What the notices' heads (between two rules) say is held.
  set(rule "------------------------------------------------------------------------")
  string(REGEX MATCHALL "${rule}\n[^\n]+(\n[^\n]+)*\n${rule}" heads "${notices}")
  string(REGEX MATCHALL "[^\n]+, in [^\n]+" named "${heads}")
  list(SORT expected)
  list(SORT named)
  if(NOT named STREQUAL expected)
    string(REPLACE ";" "\n  " named_lines "${named}")
    string(REPLACE ";" "\n  " expected_lines "${expected}")
    string(APPEND problems "THIRD-PARTY-NOTICES names\n  ${named_lines}\nbut the files hold\n"
                           "  ${expected_lines}\n")
  endif()
  # Words of each licence, whole, where its code is held.
  set(texts
      "CLI11=Redistributions in binary form must reproduce the above copyright"
      "nlohmann-json=Permission is hereby granted, free of charge"
      "the MinGW-w64 runtime=Redistributions in binary form must reproduce the accompanying"
      "the MinGW-w64 runtime=This file has no copyright assigned and is placed in the Public"
      "gdtoa and printf of the MinGW-w64 runtime=LUCENT DISCLAIMS ALL WARRANTIES"
      "winpthreads=Neither the name of Lockless Inc. nor the names of its"
      "libgcc=You have permission to propagate a work of Target Code formed by"
      "libstdc\\+\\+=You have permission to propagate a work of Target Code formed by")
  foreach(entry IN LISTS texts)
    string(REGEX MATCH "^([^=]+)=(.*)$" entry "${entry}")
    set(what "${CMAKE_MATCH_1}")
    set(words "${CMAKE_MATCH_2}")
    string(FIND "${notices}" "${words}" at)
    if(expected MATCHES "(^|;)${what}, in " AND at EQUAL -1)
      string(REPLACE "\\" "" what "${what}")
      string(APPEND problems "THIRD-PARTY-NOTICES lacks the licence of ${what}: ${words}\n")
    endif()
  endforeach()
  # A licence a stanza names without its text is given in full.
  string(REGEX MATCHALL "\nLicense: [^\n]+\n[^ \t]" short "${notices}")
  foreach(field IN LISTS short)
    string(REGEX REPLACE "^\nLicense: ([^\n]+)\n.$" "\\1" names "${field}")
    string(REGEX REPLACE " (and|or) " ";" names "${names}")
    foreach(licence IN LISTS names)
      string(FIND "${notices}" "\nLicense: ${licence}\n " at)
      if(at EQUAL -1)
        string(APPEND problems "THIRD-PARTY-NOTICES names the licence ${licence} without its text\n")
      endif()
    endforeach()
  endforeach()
  # Nothing of the packages' own packaging, tests, tools or headers.
  foreach(unheld "\nFiles: debian/" "\nFiles: tests/" "\nFiles: tools/" "mingw-w64-headers/"
                 "mingw-w64-tools/" "tests_pthread" "U-OF-I-BSD-LIKE")
    string(FIND "${notices}" "${unheld}" at)
    if(NOT at EQUAL -1)
      string(REPLACE "\n" "" unheld "${unheld}")
      string(APPEND problems "THIRD-PARTY-NOTICES holds what no file holds: ${unheld}\n")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# The command reference is the manual page's text: each of its section
# headings a line of its own, and each option and command it names, in
# the words the page gives them.
function(check_reference reference manual)
  file(READ ${reference} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  file(READ ${manual} page)
  string(REGEX MATCHALL "\n\\.SH [^\n]+" headings "${page}")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n\\.SH \"?([^\"]+)\"?$" "\\1" heading "${heading}")
    string(FIND "${text}" "\n${heading}\n" at)
    if(at EQUAL -1)
      string(APPEND problems "${reference} lacks the manual page's section ${heading}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "\\\\-\\\\-[a-z][a-z-]*" options "${page}")
  string(REGEX MATCHALL "\n\\.B standin [a-z]+" commands "${page}")
  list(APPEND options ${commands})
  list(REMOVE_DUPLICATES options)
  foreach(option IN LISTS options)
    string(REPLACE "\\-" "-" option "${option}")
    string(REPLACE "\n.B " "" option "${option}")
    string(FIND "${text}" "${option}" at)
    if(at EQUAL -1)
      string(APPEND problems "${reference} lacks ${option}, which the manual page gives\n")
    endif()
  endforeach()
  if(headings STREQUAL "" OR options STREQUAL "")
    string(APPEND problems "${manual} read as no manual page\n")
  endif()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

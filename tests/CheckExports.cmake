cmake_minimum_required(VERSION 3.25)
# Checks the built module's export surface: exactly GetActorInfo, under its
# plain name, and no dynamic-initialiser functions (our code runs nothing at
# load); and its linking: it needs the C library alone (Linux: NEEDED is
# libc.so.6, or the sanitizer runtimes in a SANITIZE build; Windows: it
# imports from KERNEL32.dll and msvcrt.dll), and on Linux it is bound at
# load (BIND_NOW) with its relocated data read-only afterwards (GNU_RELRO).
# Then the hardening of the module and of PROGRAM (standin): on Linux both
# bound at load with GNU_RELRO and built with the stack protector (they call
# __stack_chk_fail), the program a position-independent executable that, in
# an optimised build (OPTIMISED), calls the C library's checked functions
# (_FORTIFY_SOURCE); on Windows both marked for address-space randomisation
# and no-execute data (and high-entropy addresses at 64 bits), the program
# large-address-aware and built with the stack protector; the module there
# has none, as its handler would need ADVAPI32.dll.
# Run with -DMODULE=... -DPROGRAM=... -DWINDOWS=... -DSANITIZE=... -DOPTIMISED=...
# -DWIDE=<1 at 64 bits> -DCOMPILER=<CMAKE_CXX_COMPILER_ID> -DHARDENED=<the project's
# hardening added: TARVOCK_HARDENING> and the binutils of the build.

# The names a dump lists: each match of pattern in text, with the part that
# prefix matches taken off.
function(names_in text pattern prefix out)
  string(REGEX MATCHALL "${pattern}" entries "${text}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "${prefix}" "" name "${entry}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

if(WINDOWS)
  execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump -p failed on ${MODULE}")
  endif()
  # The export table lists each name as "[ordinal] name" under "[Ordinal/Name Pointer] Table".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)"
         table "${dump}")
  names_in("${CMAKE_MATCH_1}" "\\][ \t]+[^ \t\n]+" "^\\][ \t]+" exports)
  execute_process(COMMAND ${OBJDUMP} -t ${MODULE} OUTPUT_VARIABLE symbols)
else()
  execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm -D failed on ${MODULE}")
  endif()
  names_in("${dump}" "[^\n]+" "^[0-9a-fA-F]* *[A-Za-z] " exports)
  execute_process(COMMAND ${READELF} -sW ${MODULE} OUTPUT_VARIABLE symbols)
endif()

list(LENGTH exports count)
message(STATUS "exported: ${exports}")
if(NOT count EQUAL 1 OR NOT exports STREQUAL "GetActorInfo")
  message(FATAL_ERROR "${MODULE} must export GetActorInfo alone; it exports ${count}: ${exports}")
endif()

# GCC names a translation unit's dynamic initialiser _GLOBAL__sub_I_<file>.
string(REGEX MATCHALL "_GLOBAL__sub_I_[A-Za-z0-9_.]+" initialisers "${symbols}")
if(initialisers)
  message(FATAL_ERROR "${MODULE} runs code at load: ${initialisers}")
endif()
message(STATUS "no dynamic initialisers")

# Full RELRO: bound at load (BIND_NOW), relocated data read-only afterwards
# (GNU_RELRO), as readelf -dl shows DYNAMIC; a problem is named after WHO.
function(expect_bound_at_load who dynamic)
  if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW")
    set(problems "${problems}${who}no BIND_NOW: symbols are bound lazily (partial RELRO)\n" PARENT_SCOPE)
  endif()
  if(NOT dynamic MATCHES "\n[ \t]*GNU_RELRO[ \t]")
    set(problems "${problems}${who}no GNU_RELRO segment\n" PARENT_SCOPE)
  endif()
endfunction()

# ---- Linking.
set(problems "")
if(WINDOWS)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  list(TRANSFORM imports REPLACE "^DLL Name: " "")
  list(SORT imports)
  message(STATUS "imports from: ${imports}")
  if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
    string(APPEND problems "imports from ${imports}, not KERNEL32.dll and msvcrt.dll alone\n")
  endif()
else()
  execute_process(COMMAND ${READELF} -dlW ${MODULE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf -dl failed on ${MODULE}")
  endif()
  # Each line reads "0x... (NEEDED)  Shared library: [libc.so.6]"; square
  # brackets would group the items of a CMake list, so they go first.
  string(REPLACE "[" "<" names "${dynamic}")
  string(REPLACE "]" ">" names "${names}")
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n<]*<[^>\n]*>" needed "${names}")
  list(TRANSFORM needed REPLACE "^[^<]*<([^>]*)>$" "\\1")
  message(STATUS "needs: ${needed}")
  set(others ${needed})
  list(REMOVE_ITEM others libc.so.6)
  # glibc's dynamic loader is part of the C library: on AArch64 it holds
  # the stack protector's guard value (__stack_chk_guard).
  list(FILTER others EXCLUDE REGEX "^ld-linux-aarch64\\.so\\.1$")
  set(need_libc TRUE)
  if(SANITIZE)
    # The sanitizer runtimes stand in for the C library's calls they watch.
    list(FILTER others EXCLUDE REGEX "^lib(asan|ubsan)\\.so\\.[0-9]+$")
    set(need_libc FALSE)
  endif()
  if(others OR (need_libc AND NOT "libc.so.6" IN_LIST needed))
    string(APPEND problems "needs ${needed}, not libc.so.6 alone\n")
  endif()
  expect_bound_at_load("" "${dynamic}")
endif()
if(problems)
  message(FATAL_ERROR "${MODULE}:\n${problems}")
endif()
message(STATUS "links to the C library alone, bound at load")

# ---- Hardening: the project's own, when the build added it (HARDENED);
# flags a distribution gives are its choice.
if(NOT HARDENED)
  message(STATUS "hardening: the flags the build was given, not the project's (not checked)")
  return()
endif()
set(problems "")
if(WINDOWS)
  foreach(file ${MODULE} ${PROGRAM})
    execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objdump -p failed on ${file}")
    endif()
    set(marks DYNAMIC_BASE NX_COMPAT)
    if(WIDE)
      list(APPEND marks HIGH_ENTROPY_VA)
    endif()
    foreach(mark ${marks})
      if(NOT headers MATCHES "\n[ \t]+${mark}\n")
        string(APPEND problems "${file}: not marked ${mark}\n")
      endif()
    endforeach()
  endforeach()
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers)
  if(NOT headers MATCHES "\nCharacteristics[^\n]*\n([ \t]+[^\n]*\n)*[ \t]+large address aware\n")
    string(APPEND problems "${PROGRAM}: not large-address-aware\n")
  endif()
  execute_process(COMMAND ${OBJDUMP} -t ${PROGRAM} OUTPUT_VARIABLE program_symbols)
  # 32-bit Windows symbols carry one more leading underscore.
  if(NOT program_symbols MATCHES "[ \t]_?__stack_chk_fail\n")
    string(APPEND problems "${PROGRAM}: built without the stack protector (no __stack_chk_fail)\n")
  endif()
  set(hardened "module and program: address-space randomisation, no-execute data, program large-address-aware and with the stack protector")
else()
  foreach(file ${MODULE} ${PROGRAM})
    execute_process(COMMAND ${READELF} -dlW --dyn-syms ${file} OUTPUT_VARIABLE dynamic
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "readelf failed on ${file}")
    endif()
    expect_bound_at_load("${file}: " "${dynamic}")
    if(NOT dynamic MATCHES "UND __stack_chk_fail")
      string(APPEND problems "${file}: built without the stack protector (no __stack_chk_fail)\n")
    endif()
    if(file STREQUAL PROGRAM)
      if(NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]*PIE")
        string(APPEND problems "${file}: not a position-independent executable\n")
      endif()
      # Only g++ shows it in the binary: clang 14 checks the printf family
      # not at all with glibc 2.36's headers, and standin calls no other
      # function it checks with a size unknown at compile time.
      if(OPTIMISED AND COMPILER STREQUAL "GNU" AND NOT dynamic MATCHES "UND __[a-z]+_chk@")
        string(APPEND problems "${file}: calls none of the C library's checked functions "
                               "(_FORTIFY_SOURCE)\n")
      endif()
    endif()
  endforeach()
  set(hardened "module and program: full RELRO and the stack protector, program PIE")
endif()
if(problems)
  message(FATAL_ERROR "hardening:\n${problems}")
endif()
message(STATUS "${hardened}")

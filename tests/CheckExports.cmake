cmake_minimum_required(VERSION 3.25)
# Checks the built module's export surface: exactly GetActorInfo, under its
# plain name, and no dynamic-initialiser functions (our code runs nothing at
# load); and its linking: it needs the C library alone (Linux: NEEDED is
# libc.so.6, or the sanitizer runtimes in a SANITIZE build; Windows: it
# imports from KERNEL32.dll and msvcrt.dll), and on Linux it is bound at
# load (BIND_NOW) with its relocated data read-only afterwards (GNU_RELRO).
# Run with -DMODULE=... -DWINDOWS=... -DSANITIZE=... and the binutils of the
# build.
if(WINDOWS)
  execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump -p failed on ${MODULE}")
  endif()
  # The export table lists each name as "[ordinal] name" under "[Ordinal/Name Pointer] Table".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)"
         table "${dump}")
  string(REGEX MATCHALL "\\][ \t]+[^ \t\n]+" entries "${CMAKE_MATCH_1}")
  set(exports "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\][ \t]+" "" name "${entry}")
    list(APPEND exports "${name}")
  endforeach()
  execute_process(COMMAND ${OBJDUMP} -t ${MODULE} OUTPUT_VARIABLE symbols)
else()
  execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm -D failed on ${MODULE}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(exports "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    list(APPEND exports "${name}")
  endforeach()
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
  set(need_libc TRUE)
  if(SANITIZE)
    # The sanitizer runtimes stand in for the C library's calls they watch.
    list(FILTER others EXCLUDE REGEX "^lib(asan|ubsan)\\.so\\.[0-9]+$")
    set(need_libc FALSE)
  endif()
  if(others OR (need_libc AND NOT "libc.so.6" IN_LIST needed))
    string(APPEND problems "needs ${needed}, not libc.so.6 alone\n")
  endif()
  if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW")
    string(APPEND problems "no BIND_NOW: symbols are bound lazily\n")
  endif()
  if(NOT dynamic MATCHES "\n[ \t]*GNU_RELRO[ \t]")
    string(APPEND problems "no GNU_RELRO segment\n")
  endif()
endif()
if(problems)
  message(FATAL_ERROR "${MODULE}:\n${problems}")
endif()
message(STATUS "links to the C library alone, bound at load")

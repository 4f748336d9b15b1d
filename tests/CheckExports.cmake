cmake_minimum_required(VERSION 3.25)
# Checks the built module's export surface: exactly GetActorInfo, under its
# plain name, and no dynamic-initialiser functions (our code runs nothing at
# load). Run with -DMODULE=... -DWINDOWS=... and the binutils of the build.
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

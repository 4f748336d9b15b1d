cmake_minimum_required(VERSION 3.25)
# Reads the version resource back out of the built tarvock.dll with windres
# and checks it against the project's version: the numeric file and product
# versions and the strings Explorer shows. Run with -DMODULE=... -DWINDRES=...
# -DVERSION=<major.minor.patch>.
execute_process(COMMAND ${WINDRES} -i ${MODULE} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE failed
                ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "windres cannot read the resources of ${MODULE}: ${error}")
endif()
string(REPLACE "." ", " numbers "${VERSION}")
string(REPLACE "." "\\." version_pattern "${VERSION}")
set(problems "")
foreach(expected
    "\n FILEVERSION ${numbers}, 0\n"
    "\n PRODUCTVERSION ${numbers}, 0\n"
    "VALUE \"FileVersion\", \"${VERSION}\"\n"
    "VALUE \"ProductVersion\", \"${VERSION}\"\n"
    "VALUE \"ProductName\", \"Tarvock\"\n"
    "VALUE \"OriginalFilename\", \"tarvock.dll\"\n")
  string(FIND "${rc}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND problems "missing: ${expected}")
  endif()
endforeach()
if(NOT rc MATCHES "VALUE \"FileDescription\", \"[^\"]+\"")
  string(APPEND problems "no FileDescription\n")
endif()
if(problems)
  message(FATAL_ERROR "${MODULE}: the version resource\n${rc}\n${problems}")
endif()
message(STATUS "version resource: ${VERSION}")

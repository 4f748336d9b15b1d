cmake_minimum_required(VERSION 3.25)
# The version and commit each shipped file carries, read back with the
# binutils and checked against the project's version and the commit of the
# source tree (COMMIT when the build was given one, else git's HEAD):
# Windows: the version resources of tarvock.dll and standin.exe as windres
# reads them (numeric file and product versions, the strings Explorer shows,
# the commit); Linux: the module's "Tarvock" note as readelf reads it, in
# the built and the stripped module. Then standin describe must print the
# module's version (and on Linux its commit).
# Run with -DWINDOWS=... -DMODULES=<files, "|"-separated> -DPROGRAM=... -DEMULATOR=...
# -DWINDRES=... -DREADELF=... -DVERSION=<major.minor.patch> -DSOURCE_DIR=... -DCOMMIT=...
# Without COMMIT: git's HEAD when the source folder is its work tree's top,
# else the commit a source archive carries, else "unknown".
if(NOT COMMIT)
  execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(top)
    file(REAL_PATH "${top}" top)
  endif()
  file(REAL_PATH "${SOURCE_DIR}" source)
  file(STRINGS ${SOURCE_DIR}/cmake/SourceCommit.txt archived LIMIT_COUNT 1)
  if(top STREQUAL source)
    execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse HEAD OUTPUT_VARIABLE COMMIT
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(SUBSTRING "${COMMIT}" 0 12 COMMIT)
  elseif(archived MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${archived}" 0 12 COMMIT)
  else()
    set(COMMIT unknown)
  endif()
endif()
string(REPLACE "|" ";" modules "${MODULES}")
set(problems "")
if(WINDOWS)
  string(REPLACE "." ", " numbers "${VERSION}")
  foreach(file ${modules} ${PROGRAM})
    execute_process(COMMAND ${WINDRES} -i ${file} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE failed
                    ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "windres cannot read the resources of ${file}: ${error}")
    endif()
    get_filename_component(name ${file} NAME)
    foreach(expected
        "\n FILEVERSION ${numbers}, 0\n"
        "\n PRODUCTVERSION ${numbers}, 0\n"
        "VALUE \"FileVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductName\", \"Tarvock\"\n"
        "VALUE \"OriginalFilename\", \"${name}\"\n"
        "VALUE \"Commit\", \"${COMMIT}\"\n")
      string(FIND "${rc}" "${expected}" at)
      if(at EQUAL -1)
        string(APPEND problems "${file}: missing in the version resource: ${expected}")
      endif()
    endforeach()
    if(NOT rc MATCHES "VALUE \"FileDescription\", \"[^\"]+\"")
      string(APPEND problems "${file}: no FileDescription\n")
    endif()
  endforeach()
  set(described "\nversion   ${VERSION}.0\ncommit    ${COMMIT}\n")
else()
  # The note's bytes: the version and the commit, each ending in a NUL.
  set(expected_bytes "")
  foreach(text ${VERSION} ${COMMIT})
    string(HEX "${text}" hex)
    string(APPEND expected_bytes "${hex}00")
  endforeach()
  foreach(file ${modules})
    execute_process(COMMAND ${READELF} -nW ${file} OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "readelf -n failed on ${file}")
    endif()
    # readelf writes the data on the line of the note or on the next one.
    if(NOT notes MATCHES "\n  Tarvock +0x[0-9a-f]+[ \t]+NT_VERSION[^\n]*\n?[ \t]*description data: ([0-9a-f ]+)")
      string(APPEND problems "${file}: no Tarvock note\n${notes}\n")
      continue()
    endif()
    string(REPLACE " " "" bytes "${CMAKE_MATCH_1}")
    if(NOT bytes STREQUAL expected_bytes)
      string(APPEND problems "${file}: the note holds ${bytes}, not ${expected_bytes} "
                             "(${VERSION}, ${COMMIT})\n")
    endif()
  endforeach()
  set(described "\nversion   ${VERSION}\ncommit    ${COMMIT}\n")
endif()

set(command "")
if(EMULATOR)
  string(REPLACE "|" ";" command "${EMULATOR}")
endif()
list(GET modules 0 module)
execute_process(COMMAND ${command} ${PROGRAM} describe --module ${module}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "${described}" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  string(APPEND problems "standin describe: exit ${status}, does not print${described}${out}${err}\n")
endif()
# standin --version names its own version and commit.
execute_process(COMMAND ${command} ${PROGRAM} --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^standin \\(Tarvock\\) ([^\n]+)\ncommit ([^\n]+)\n"
   OR NOT CMAKE_MATCH_1 STREQUAL VERSION OR NOT CMAKE_MATCH_2 STREQUAL COMMIT)
  string(APPEND problems "standin --version: exit ${status}, does not name ${VERSION} and "
                         "commit ${COMMIT}:\n${out}${err}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "version ${VERSION}, commit ${COMMIT}, in ${modules} and as standin describe "
               "and standin --version print it")

cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix, both components, then runs the
# installed standin (through EMULATOR, "|"-separated, when set) without
# --module: it must load the installed module from the plug-in folder and
# find a cue in the installed example show. The installed module and
# program are stripped and name their debug files, which the debug
# component puts beside them.
# Run with -DBUILD=... -DPREFIX=... -DEMULATOR=... -DOBJDUMP=... -DMODULE=<file name>
# -DPROGRAM=<file name> -DPLUGINDIR=... -DBINDIR=... -DDOCDIR=...
file(REMOVE_RECURSE ${PREFIX})
foreach(component runtime debug)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                          --component ${component}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "cmake --install --component ${component} failed:\n${out}")
  endif()
endforeach()

set(problems "")
set(module ${PREFIX}/${PLUGINDIR}/${MODULE})
set(program ${PREFIX}/${BINDIR}/${PROGRAM})
foreach(file ${module} ${program} ${module}.debug ${program}.debug ${PREFIX}/${DOCDIR}/GUIDE.md
             ${PREFIX}/${DOCDIR}/LICENSE ${PREFIX}/${DOCDIR}/show.bins)
  if(NOT EXISTS ${file})
    string(APPEND problems "not installed: ${file}\n")
  endif()
endforeach()
foreach(file ${module} ${program})
  execute_process(COMMAND ${OBJDUMP} -h ${file} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_info")
    string(APPEND problems "${file} still holds debug information\n")
  endif()
  if(NOT sections MATCHES "\\.gnu_debuglink")
    string(APPEND problems "${file} names no debug file (.gnu_debuglink)\n")
  endif()
endforeach()

set(command "")
if(EMULATOR)
  string(REPLACE "|" ";" command "${EMULATOR}")
endif()
execute_process(COMMAND ${command} ${program} find --bins ${PREFIX}/${DOCDIR}/show.bins 10
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "\"10\" -> video bin 3 \"10:Thunder\"\n")
  string(APPEND problems "installed standin find: exit ${status}\n${out}${err}\n")
endif()
execute_process(COMMAND ${command} ${program} describe
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[/\\\\]" "." plugin_pattern "${PLUGINDIR}")
if(NOT status EQUAL 0 OR NOT out MATCHES "\nmodule    [^\n]*${plugin_pattern}.${MODULE}\n")
  string(APPEND problems "installed standin describe does not name the installed module: "
                         "exit ${status}\n${out}${err}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "installed into ${PREFIX}; standin there found cue 10 with the module there")

cmake_minimum_required(VERSION 3.25)
# MODE install: installs the build as a distribution's packaging does, with
# --prefix /usr into a DESTDIR, three times: as it is (the module and
# standin must be the very files the build linked), with --strip (no
# symbols, no debug information left), and the debug component (each
# file's debug information under lib/debug/.build-id/, named by the build
# ID of the installed file; on Windows beside the file). Each installed
# standin, run without --module (through EMULATOR, "|"-separated, when set),
# must load the installed module and find a cue in the installed example.
# MODE archive: installs the archives' components as CPack does and checks
# their layout: the top README, the stripped module and standin naming their
# debug files, the documents with the MIT licence and the third-party
# notices; then runs the README's session in the archive's top folder.
# Run with -DMODE=... -DBUILD=... -DSCRATCH=... -DEMULATOR=... -DOBJDUMP=... -DREADELF=...
# -DWINDOWS=... -DBUILT_MODULE=... -DBUILT_PROGRAM=... -DPLUGINDIR=... -DBINDIR=... -DDOCDIR=...
# -DREADME=<file name>
get_filename_component(module_name ${BUILT_MODULE} NAME)
get_filename_component(program_name ${BUILT_PROGRAM} NAME)
include(${CMAKE_CURRENT_LIST_DIR}/Emulator.cmake)
set(problems "")

# install(FOLDER PREFIX ARGS...): cmake --install into FOLDER (a DESTDIR
# when PREFIX is /usr), answering the files installed, relative to FOLDER.
function(install_into folder prefix out)
  file(REMOVE_RECURSE ${folder})
  if(prefix STREQUAL "/usr")
    set(destination ${folder})
    set(env ${CMAKE_COMMAND} -E env DESTDIR=${folder})
  else()
    set(destination "")
    set(env "")
    set(prefix ${folder})
  endif()
  execute_process(COMMAND ${env} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} ${ARGN}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} ${ARGN} failed:\n${output}")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(list_files title)
  string(REPLACE ";" "\n  " listing "${ARGN}")
  message(STATUS "${title}:\n  ${listing}")
endfunction()

function(expect_files folder)
  foreach(file ${ARGN})
    if(NOT EXISTS ${folder}/${file})
      set(problems "${problems}not installed: ${folder}/${file}\n" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# run_standin(PROGRAM FOLDER EXPECTED_MODULE): find and describe with the
# program's own module; describe must name EXPECTED_MODULE (its path, which
# on Windows is written with backslashes alone).
function(run_standin program folder expected_module)
  execute_process(COMMAND ${emulator} ${program} find --bins ${folder}/${DOCDIR}/show.bins 10
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "\"10\" -> video bin 3 \"10:Thunder\"\n")
    set(problems "${problems}${program} find: exit ${status}\n${out}${err}\n" PARENT_SCOPE)
  endif()
  execute_process(COMMAND ${emulator} ${program} describe
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "\nmodule    ([^\n]*)\n" line "${out}")
  set(shown "${CMAKE_MATCH_1}")
  if(WINDOWS)
    string(REPLACE "/" "\\" expected_module "${expected_module}")
    string(FIND "${shown}" "/" slash)
    if(NOT slash EQUAL -1)
      set(problems "${problems}${program} describe writes / in the module's path: ${shown}\n"
          PARENT_SCOPE)
    endif()
  endif()
  string(LENGTH "${expected_module}" length)
  string(LENGTH "${shown}" shown_length)
  set(tail "")
  if(shown_length GREATER_EQUAL length)
    math(EXPR from "${shown_length} - ${length}")
    string(SUBSTRING "${shown}" ${from} -1 tail)
  endif()
  if(NOT status EQUAL 0 OR NOT tail STREQUAL expected_module)
    set(problems "${problems}${program} describe names the module ${shown}, not one ending in "
                 "${expected_module}: exit ${status}\n${err}\n" PARENT_SCOPE)
  endif()
endfunction()

# The sections a file holds, and "has symbols" when its symbol table lists
# one: a line "ADDRESS ..." (ELF) or "[ N](sec ...)" (PE), as GNU's and
# LLVM's objdump -t write them.
function(sections_of file out)
  execute_process(COMMAND ${OBJDUMP} -h ${file} OUTPUT_VARIABLE sections)
  execute_process(COMMAND ${OBJDUMP} -t ${file} OUTPUT_VARIABLE symbols ERROR_QUIET)
  if(symbols MATCHES "\n([0-9a-f]+ |\\[ *[0-9]+\\])")
    string(APPEND sections "\nhas symbols\n")
  endif()
  set(${out} "${sections}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ArchiveDocuments.cmake)

if(MODE STREQUAL "install")
  set(module ${PLUGINDIR}/${module_name})
  set(program ${BINDIR}/${program_name})
  set(documents ${DOCDIR}/GUIDE.md ${DOCDIR}/LICENSE ${DOCDIR}/THIRD-PARTY-NOTICES
                ${DOCDIR}/show.bins)

  # As it is: the files the build linked.
  install_into(${SCRATCH}/plain /usr plain_files)
  list_files("cmake --install --prefix /usr" ${plain_files})
  expect_files(${SCRATCH}/plain usr/${module} usr/${program})
  foreach(document ${documents})
    expect_files(${SCRATCH}/plain usr/${document})
  endforeach()
  # The manual page and the completion, where man and bash look (Linux).
  if(NOT WINDOWS)
    expect_files(${SCRATCH}/plain usr/share/man/man1/standin.1
                 usr/share/bash-completion/completions/standin)
  endif()
  foreach(pair "${BUILT_MODULE}=usr/${module}" "${BUILT_PROGRAM}=usr/${program}")
    string(REGEX MATCH "^([^=]*)=(.*)$" pair "${pair}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_MATCH_1}
                            ${SCRATCH}/plain/${CMAKE_MATCH_2} RESULT_VARIABLE differs)
    if(differs)
      string(APPEND problems "installed ${CMAKE_MATCH_2} is not the file the build linked\n")
    endif()
  endforeach()
  run_standin(${SCRATCH}/plain/usr/${program} ${SCRATCH}/plain/usr ${module})

  # --strip: neither symbols nor debug information.
  install_into(${SCRATCH}/strip /usr strip_files --strip)
  list_files("cmake --install --prefix /usr --strip" ${strip_files})
  foreach(file usr/${module} usr/${program})
    sections_of(${SCRATCH}/strip/${file} sections)
    if(sections MATCHES "\\.debug_info" OR sections MATCHES "\nhas symbols\n")
      string(APPEND problems "${file} installed with --strip still has symbols or debug information\n")
    endif()
  endforeach()
  run_standin(${SCRATCH}/strip/usr/${program} ${SCRATCH}/strip/usr ${module})

  # The debug component, by build ID.
  install_into(${SCRATCH}/debug /usr debug_files --component debug)
  list_files("cmake --install --prefix /usr --component debug" ${debug_files})
  set(expected_debug "")
  if(WINDOWS)
    set(expected_debug usr/${module}.debug usr/${program}.debug)
  else()
    foreach(file ${module} ${program})
      execute_process(COMMAND ${READELF} -nW ${SCRATCH}/plain/usr/${file} OUTPUT_VARIABLE notes)
      if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        string(APPEND problems "${file}: no build ID\n")
        continue()
      endif()
      list(APPEND expected_debug usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
    endforeach()
  endif()
  list(SORT expected_debug)
  if(NOT debug_files STREQUAL expected_debug)
    string(APPEND problems "the debug component installs ${debug_files}, not ${expected_debug}\n")
  endif()
  # A build with debug information (not Release) must have it in them.
  sections_of(${BUILT_PROGRAM} built_sections)
  foreach(file ${debug_files})
    sections_of(${SCRATCH}/debug/${file} sections)
    if(built_sections MATCHES "\\.debug_info" AND NOT sections MATCHES "\\.debug_info")
      string(APPEND problems "${file} holds no debug information\n")
    endif()
    # On Linux each debug section is compressed (readelf's flag C).
    if(NOT WINDOWS AND sections MATCHES "\\.debug_info")
      execute_process(COMMAND ${READELF} -SW ${SCRATCH}/debug/${file} OUTPUT_VARIABLE table)
      # Square brackets would group the items of a CMake list: they go first.
      string(REGEX REPLACE "[][]" " " table "${table}")
      string(REGEX MATCHALL " \\.debug_[a-z_]+ [^\n]*" debug_sections "${table}")
      foreach(section IN LISTS debug_sections)
        # Flags come after the entry size; C marks a compressed section.
        if(NOT section MATCHES " [0-9a-f]+ +[WAXMSILOGTEx]*C[WAXMSILOGTEx]* +[0-9]+ +[0-9]+ +[0-9]+$")
          string(APPEND problems "${file}: a debug section is not compressed: ${section}\n")
        endif()
      endforeach()
    endif()
  endforeach()
else()
  # The archives' components, staged as CPack stages them.
  set(DOCDIR share/doc/tarvock)
  set(top ${SCRATCH}/archive)
  foreach(component archive archive_debug)
    set(folder ${SCRATCH}/${component})
    install_into(${folder} ${folder} files --component ${component})
    list_files("the ${component} component holds" ${files})
    # Each archive holds the README, the licence and the notices.
    expect_files(${folder} ${README} ${DOCDIR}/LICENSE ${DOCDIR}/THIRD-PARTY-NOTICES)
  endforeach()
  expect_files(${top} plugins/${module_name} bin/${program_name} ${DOCDIR}/GUIDE.md
               ${DOCDIR}/CHANGELOG.md ${DOCDIR}/show.bins)
  # On Windows the licence is at the top too, and the command reference
  # among the documents, with CR LF line ends alone.
  if(WINDOWS)
    foreach(file ${top}/LICENSE.txt ${SCRATCH}/archive_debug/LICENSE.txt
                 ${top}/${DOCDIR}/standin.txt)
      if(NOT EXISTS ${file})
        string(APPEND problems "not installed: ${file}\n")
        continue()
      endif()
      # Read as hex, two digits a byte: a line feed is 0a at an even
      # place, and none may stand without its 0d.
      file(READ ${file} text HEX)
      string(REGEX REPLACE "(..)" "\\1 " bytes "${text}")
      string(REPLACE "0d 0a " "" bare "${bytes}")
      string(FIND "${bare}" "0a " lone_lf)
      string(FIND "${bytes}" "0d 0a " crlf)
      if(NOT lone_lf EQUAL -1 OR crlf EQUAL -1)
        string(APPEND problems "${file}: not every line ends with CR LF\n")
      endif()
    endforeach()
    if(EXISTS ${top}/${DOCDIR}/standin.txt)
      check_reference(${top}/${DOCDIR}/standin.txt ${CMAKE_CURRENT_LIST_DIR}/../doc/standin.1)
    endif()
  endif()
  if(NOT WINDOWS)
    expect_files(${top} share/man/man1/standin.1 share/bash-completion/completions/standin)
  endif()
  expect_files(${SCRATCH}/archive_debug plugins/${module_name}.debug bin/${program_name}.debug)
  foreach(file plugins/${module_name} bin/${program_name})
    sections_of(${top}/${file} sections)
    if(sections MATCHES "\\.debug_info")
      string(APPEND problems "${file} still holds debug information\n")
    endif()
    if(NOT sections MATCHES "\\.gnu_debuglink")
      string(APPEND problems "${file} names no debug file (.gnu_debuglink)\n")
    endif()
  endforeach()
  file(READ ${top}/${DOCDIR}/LICENSE licence)
  if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) [0-9]+ the Tarvock developers\n"
     OR NOT licence MATCHES "Permission is hereby granted, free of charge")
    string(APPEND problems "LICENSE is not the MIT licence of the Tarvock developers\n")
  endif()
  file(READ ${top}/${DOCDIR}/THIRD-PARTY-NOTICES notices)
  check_notices("${notices}")

  # The README's session, "    $ bin/standin ARGS" (Windows: "    > bin\standin.exe ARGS")
  # and its output, indented alike, up to a blank line; run in the top folder.
  file(READ ${top}/${README} readme)
  string(REPLACE "\r\n" "\n" readme "${readme}")
  if(WINDOWS)
    set(prompt "    > bin\\standin.exe ")
  else()
    set(prompt "    $ bin/standin ")
  endif()
  string(FIND "${readme}" "\n${prompt}" at)
  if(at EQUAL -1)
    string(APPEND problems "${README} shows no session \"${prompt}...\"\n")
  else()
    string(LENGTH "\n${prompt}" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${readme}" ${at} -1 rest)
    string(FIND "${rest}" "\n\n" end)
    string(SUBSTRING "${rest}" 0 ${end} session)
    string(FIND "${session}" "\n" line_end)
    string(SUBSTRING "${session}" 0 ${line_end} arguments)
    math(EXPR line_end "${line_end} + 1")
    string(SUBSTRING "${session}" ${line_end} -1 shown)
    string(REGEX REPLACE "(^|\n)    " "\\1" shown "${shown}")
    if(WINDOWS)
      separate_arguments(args WINDOWS_COMMAND "${arguments}")
    else()
      separate_arguments(args UNIX_COMMAND "${arguments}")
    endif()
    execute_process(COMMAND ${emulator} ${top}/bin/${program_name} ${args} WORKING_DIRECTORY ${top}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT out STREQUAL "${shown}\n")
      string(APPEND problems "${README}: ${prompt}${arguments}\n--- shows\n${shown}\n"
                             "--- standin prints\n${out}${err}")
    endif()
  endif()
  run_standin(${top}/bin/${program_name} ${top} plugins/${module_name})
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${MODE}: as it should be")

# Install rules, as distributions expect them, and the archives' layout.
#
# cmake --install (component "runtime") puts the module, unstripped as it
# was linked, in the plug-in folder under the prefix (lib/tarvock/plugins by
# default, TARVOCK_INSTALL_PLUGINDIR to choose), standin in bin/, and the
# user's guide, the licence, the third-party notices and the example shows
# in the documents folder, all from GNUInstallDirs; --strip strips the
# module and standin as they are installed, and a distribution's own tools
# may split them as they like. The "debug" component, installed only when
# asked for (--component debug), holds each file's debug information where
# a debugger looks it up by the file's build ID:
# lib/debug/.build-id/xx/yyyy.debug (on Windows, which has no build ID
# here, beside the file, as file.debug, for a file stripped with a link).
#
# The archives (scripts/package, CPack) keep their own layout, one folder
# for any platform: plugins/ with the module, bin/ with standin, both
# stripped and each naming its debug file (.gnu_debuglink),
# share/doc/tarvock/ with the documents and a README at the top; their
# debug archive holds the debug files beside, with the README, the licence
# and the notices. These are the components
# "archive" and "archive_debug", which only CPack installs.
set(CMAKE_INSTALL_DOCDIR share/doc/tarvock CACHE PATH "Folder under the prefix for the user's documents")
include(GNUInstallDirs)
set(tarvock_plugindir_help "Folder under the prefix that receives the module (default: LIBDIR/tarvock/plugins)")
get_property(tarvock_plugindir_old_help CACHE TARVOCK_INSTALL_PLUGINDIR PROPERTY HELPSTRING)
if(tarvock_plugindir_old_help STREQUAL "Folder under the prefix that receives the module, as the host's plug-in folder"
   AND TARVOCK_INSTALL_PLUGINDIR STREQUAL "plugins")
  # A build folder configured before the default followed GNUInstallDirs.
  unset(TARVOCK_INSTALL_PLUGINDIR CACHE)
endif()
set(TARVOCK_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/tarvock/plugins CACHE STRING
    "${tarvock_plugindir_help}")
# The archives' layout, the same for every platform.
set(tarvock_archive_plugindir plugins)
set(tarvock_archive_bindir bin)
set(tarvock_archive_docdir share/doc/tarvock)

# Don't build everything to install what is built by tarvock and standin alone.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# standin finds the installed module from its own folder, by the path
# from bin/ to the plug-in folder, which both sit under the prefix; and the
# archive's, by the archive's path.
foreach(folder TARVOCK_INSTALL_PLUGINDIR CMAKE_INSTALL_BINDIR)
  if(IS_ABSOLUTE "${${folder}}")
    message(FATAL_ERROR "${folder} (${${folder}}) is a folder under the install prefix; choose "
                        "the prefix with --prefix")
  endif()
endforeach()
file(RELATIVE_PATH tarvock_module_from_bin /${CMAKE_INSTALL_BINDIR} /${TARVOCK_INSTALL_PLUGINDIR})
file(RELATIVE_PATH tarvock_archive_module_from_bin /${tarvock_archive_bindir}
     /${tarvock_archive_plugindir})
target_compile_definitions(standin_platform PRIVATE
                           TARVOCK_MODULE_FROM_PROGRAM="${tarvock_module_from_bin}"
                           TARVOCK_ARCHIVE_MODULE_FROM_PROGRAM="${tarvock_archive_module_from_bin}")

# Each file split in two as it is linked: stripped/<file> without debug
# information but with a link to stripped/<file>.debug, which holds it, and
# on Linux the debug file again under its build ID, in
# stripped/build-id/<target>/.build-id/.
set(tarvock_stripped ${CMAKE_BINARY_DIR}/stripped)
file(MAKE_DIRECTORY ${tarvock_stripped})
function(tarvock_split_debug target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DSTRIPPED=${tarvock_stripped}
            -DBUILD_ID_FOLDER=${tarvock_stripped}/build-id/${target} -DOBJCOPY=${CMAKE_OBJCOPY}
            -DREADELF=${CMAKE_READELF} -DWINDOWS=${WIN32}
            -P ${PROJECT_SOURCE_DIR}/cmake/SplitDebug.cmake
    VERBATIM)
endfunction()
tarvock_split_debug(tarvock)
tarvock_split_debug(standin)

set(tarvock_module tarvock${CMAKE_SHARED_MODULE_SUFFIX})
set(tarvock_program standin${CMAKE_EXECUTABLE_SUFFIX})
set(tarvock_documents doc/GUIDE.md CHANGELOG.md LICENSE ${TARVOCK_NOTICES_FILE} examples/show.bins
                      examples/problem-show.bins examples/problem-show.cues examples/desk.mid
                      examples/desk.syx examples/desk.asc)
# Windows has no man: the command reference is the manual page's text, as
# man shows it, rendered by groff at build time with CR LF line ends, so
# that it is the manual page whatever changes, in the documents folder.
if(WIN32)
  find_program(TARVOCK_GROFF groff)
  if(NOT TARVOCK_GROFF)
    message(FATAL_ERROR "the Windows command reference (standin.txt) is the manual page rendered "
                        "by groff: install groff (Debian: groff-base), or set TARVOCK_GROFF")
  endif()
  set(tarvock_reference ${CMAKE_BINARY_DIR}/standin.txt)
  add_custom_command(OUTPUT ${tarvock_reference}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TARVOCK_GROFF} -DINPUT=${PROJECT_SOURCE_DIR}/doc/standin.1
            -DOUTPUT=${tarvock_reference} -P ${PROJECT_SOURCE_DIR}/cmake/ManText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/standin.1 ${PROJECT_SOURCE_DIR}/cmake/ManText.cmake VERBATIM)
  add_custom_target(tarvock_reference ALL DEPENDS ${tarvock_reference})
  add_dependencies(standin tarvock_reference)
  list(APPEND tarvock_documents ${tarvock_reference})
endif()

# ---- cmake --install: runtime, and debug when asked for.
install(TARGETS tarvock LIBRARY DESTINATION ${TARVOCK_INSTALL_PLUGINDIR} COMPONENT runtime)
install(TARGETS standin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${tarvock_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
# The manual page and the bash completion, where a distribution's man and
# bash-completion look for them (Linux alone: Windows has neither).
if(NOT WIN32)
  install(FILES doc/standin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  install(FILES doc/standin.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
          RENAME standin COMPONENT runtime)
endif()
if(WIN32)
  install(FILES ${tarvock_stripped}/${tarvock_module}.debug
          DESTINATION ${TARVOCK_INSTALL_PLUGINDIR} COMPONENT debug EXCLUDE_FROM_ALL)
  install(FILES ${tarvock_stripped}/${tarvock_program}.debug
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug EXCLUDE_FROM_ALL)
else()
  # The debug folder is lib/debug whatever LIBDIR is: where debuggers look.
  foreach(target tarvock standin)
    install(DIRECTORY ${tarvock_stripped}/build-id/${target}/ DESTINATION lib/debug
            COMPONENT debug EXCLUDE_FROM_ALL)
  endforeach()
endif()

# The archive's front door: what it is, which file goes where, how to try
# standin, where the guide is; written for the platform's paths.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(tarvock_width x64)
else()
  set(tarvock_width x86)
endif()
if(WIN32)
  set(tarvock_readme README.txt)
  configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.in ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  # The licence as Windows programs open it, beside the README at the top.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt COPYONLY)
  file(READ ${CMAKE_BINARY_DIR}/LICENSE.txt tarvock_licence)
  string(REPLACE "\n" "\r\n" tarvock_licence "${tarvock_licence}")
  file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${tarvock_licence}")
else()
  set(tarvock_readme README)
  configure_file(${PROJECT_SOURCE_DIR}/doc/README-linux.in ${CMAKE_BINARY_DIR}/README @ONLY)
endif()

# ---- The archives' components.
install(FILES ${tarvock_stripped}/${tarvock_module}
        DESTINATION ${tarvock_archive_plugindir} COMPONENT archive EXCLUDE_FROM_ALL)
install(PROGRAMS ${tarvock_stripped}/${tarvock_program}
        DESTINATION ${tarvock_archive_bindir} COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${tarvock_documents} DESTINATION ${tarvock_archive_docdir}
        COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/${tarvock_readme} DESTINATION . COMPONENT archive
        EXCLUDE_FROM_ALL)
if(WIN32)
  foreach(component archive archive_debug)
    install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION . COMPONENT ${component}
            EXCLUDE_FROM_ALL)
  endforeach()
endif()
if(NOT WIN32)
  install(FILES doc/standin.1 DESTINATION share/man/man1 COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES doc/standin.bash DESTINATION share/bash-completion/completions RENAME standin
          COMPONENT archive EXCLUDE_FROM_ALL)
endif()
# The debug archive carries the licence, the notices and the README too:
# the debug files hold what the licences cover, and either archive may
# travel alone. Unpacked into one folder, the two give the same files.
install(FILES LICENSE ${TARVOCK_NOTICES_FILE} DESTINATION ${tarvock_archive_docdir}
        COMPONENT archive_debug EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/${tarvock_readme} DESTINATION . COMPONENT archive_debug
        EXCLUDE_FROM_ALL)
install(FILES ${tarvock_stripped}/${tarvock_module}.debug
        DESTINATION ${tarvock_archive_plugindir} COMPONENT archive_debug EXCLUDE_FROM_ALL)
install(FILES ${tarvock_stripped}/${tarvock_program}.debug
        DESTINATION ${tarvock_archive_bindir} COMPONENT archive_debug EXCLUDE_FROM_ALL)


# Install rules.
#
# cmake --install puts the module in the plug-in folder under the prefix,
# standin in bin/ and the user's guide, the licence and the example shows in
# the documents folder; all stripped, each with a .gnu_debuglink naming its
# debug file. The debug files are the "debug" component, installed only when
# asked for (--component debug) and beside the files they belong to, where
# a debugger looks for them.
set(CMAKE_INSTALL_DOCDIR share/doc/tarvock CACHE PATH "Folder under the prefix for the user's documents")
include(GNUInstallDirs)
set(TARVOCK_INSTALL_PLUGINDIR plugins CACHE STRING
    "Folder under the prefix that receives the module, as the host's plug-in folder")

# Don't build everything to install what is built by tarvock and standin alone.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# standin finds the installed module from its own folder, by the path
# from bin/ to the plug-in folder, which both sit under the prefix.
if(IS_ABSOLUTE "${TARVOCK_INSTALL_PLUGINDIR}")
  message(FATAL_ERROR "TARVOCK_INSTALL_PLUGINDIR (${TARVOCK_INSTALL_PLUGINDIR}) is a folder under "
                      "the install prefix; choose the prefix with --prefix")
endif()
file(RELATIVE_PATH tarvock_module_from_bin /${CMAKE_INSTALL_BINDIR} /${TARVOCK_INSTALL_PLUGINDIR})
target_compile_definitions(standin_host PRIVATE
                           TARVOCK_MODULE_FROM_PROGRAM="${tarvock_module_from_bin}")

# Each program split in two as it is linked: stripped/<file> without debug
# information but with a link to stripped/<file>.debug, which holds it.
set(tarvock_stripped ${CMAKE_BINARY_DIR}/stripped)
file(MAKE_DIRECTORY ${tarvock_stripped})
function(tarvock_split_debug target)
  set(file $<TARGET_FILE_NAME:${target}>)
  # objcopy stamps a PE file it writes with SOURCE_DATE_EPOCH, or with the
  # time of the copy when that is unset: 0 keeps the linker's empty stamp.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${file}.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${file}.debug
            $<TARGET_FILE:${target}> ${file}
    WORKING_DIRECTORY ${tarvock_stripped}
    VERBATIM)
endfunction()
tarvock_split_debug(tarvock)
tarvock_split_debug(standin)

set(tarvock_module tarvock${CMAKE_SHARED_MODULE_SUFFIX})
set(tarvock_program standin${CMAKE_EXECUTABLE_SUFFIX})
install(FILES ${tarvock_stripped}/${tarvock_module}
        DESTINATION ${TARVOCK_INSTALL_PLUGINDIR} COMPONENT runtime)
install(PROGRAMS ${tarvock_stripped}/${tarvock_program}
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES doc/GUIDE.md LICENSE examples/show.bins examples/problem-show.bins
              examples/problem-show.cues examples/desk.mid examples/desk.syx
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES ${tarvock_stripped}/${tarvock_module}.debug
        DESTINATION ${TARVOCK_INSTALL_PLUGINDIR} COMPONENT debug EXCLUDE_FROM_ALL)
install(FILES ${tarvock_stripped}/${tarvock_program}.debug
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug EXCLUDE_FROM_ALL)

# The source lists of the project's libraries, one list each, shared by the
# main build (with its tests and benchmarks) and the fuzz build.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH tarvock_root)

# The actor and its entry point: the module, and the actor's unit tests.
set(tarvock_actor_sources
  ${tarvock_root}/actor/BinSearch.cpp
  ${tarvock_root}/actor/Lifecycle.cpp
  ${tarvock_root}/actor/Texts.cpp
  ${tarvock_root}/actor/Picture.cpp
  ${tarvock_root}/plugin/GetActorInfo.cpp)
set(tarvock_actor_include_dirs ${tarvock_root}/host ${tarvock_root}/actor)

# The stand-in host's libraries, each seeing its own folder and those below
# it, so that an include running back up does not compile:
#   cli -> check -> show -> host -> platform, and cli -> validate -> host.
# The platform: what differs between the systems and the system services
# (processes, signals, system errors, opening and reading files, UTF-8
# names, the program's paths, memory room, closed pages), and the quoting
# of text for messages that they write.
set(standin_platform_sources
  ${tarvock_root}/standin/platform/ChildRole.cpp
  ${tarvock_root}/standin/platform/Files.cpp
  ${tarvock_root}/standin/platform/OpenFile.cpp
  ${tarvock_root}/standin/platform/Process.cpp
  ${tarvock_root}/standin/platform/ProgramPaths.cpp
  ${tarvock_root}/standin/platform/Quoting.cpp
  ${tarvock_root}/standin/platform/Signals.cpp
  $<IF:$<PLATFORM_ID:Windows>,${tarvock_root}/standin/platform/StandardOutputWindows.cpp,${tarvock_root}/standin/platform/StandardOutputPosix.cpp>
  ${tarvock_root}/standin/platform/SystemError.cpp
  ${tarvock_root}/standin/platform/Utf8Text.cpp)
# What differs between the systems: one file per system for each concern.
if(WIN32)
  set(standin_system Windows)
else()
  set(standin_system Posix)
endif()
foreach(concern Console Crashes Descendants Library MemoryRoom Pages Process ProcessEnd)
  list(APPEND standin_platform_sources
       ${tarvock_root}/standin/platform/${concern}${standin_system}.cpp)
endforeach()
set(standin_platform_include_dirs ${tarvock_root}/standin/platform)

# The stand-in host itself: services, guarded buffers, instances, module
# loading and the module file's exports, the property text reader.
set(standin_host_sources
  ${tarvock_root}/standin/host/ExpectedRecord.cpp
  ${tarvock_root}/standin/host/Exports.cpp
  ${tarvock_root}/standin/host/Guarded.cpp
  ${tarvock_root}/standin/host/Host.cpp
  ${tarvock_root}/standin/host/HostBins.cpp
  ${tarvock_root}/standin/host/HostServices.cpp
  ${tarvock_root}/standin/host/Instance.cpp
  ${tarvock_root}/standin/host/Media.cpp
  ${tarvock_root}/standin/host/Module.cpp
  ${tarvock_root}/standin/host/ModuleCall.cpp
  ${tarvock_root}/standin/host/ModuleFile.cpp
  ${tarvock_root}/standin/host/Properties.cpp
  ${tarvock_root}/standin/host/Session.cpp
  ${tarvock_root}/standin/host/StartedProcesses.cpp)
set(standin_host_include_dirs ${tarvock_root}/host ${tarvock_root}/standin/host)

# Reading a show and its cues: the bins file and cue list, a desk's show
# file, MIDI files and SysEx dumps, MIDI Show Control.
set(standin_show_sources
  ${tarvock_root}/standin/show/AscFile.cpp
  ${tarvock_root}/standin/show/AscLines.cpp
  ${tarvock_root}/standin/show/BinsFile.cpp
  ${tarvock_root}/standin/show/LineReader.cpp
  ${tarvock_root}/standin/show/MidiFile.cpp
  ${tarvock_root}/standin/show/MidiTime.cpp
  ${tarvock_root}/standin/show/Msc.cpp
  ${tarvock_root}/standin/show/SysExStream.cpp)
set(standin_show_include_dirs ${tarvock_root}/standin/show)

# The check: its findings, its worker processes and their protocol,
# look-alike cues, a desk's show file against the bins and a recording.
set(standin_check_sources
  ${tarvock_root}/standin/check/AscPlan.cpp
  ${tarvock_root}/standin/check/Check.cpp
  ${tarvock_root}/standin/check/CheckWorkers.cpp
  ${tarvock_root}/standin/check/LookAlike.cpp
  ${tarvock_root}/standin/check/WorkerProtocol.cpp)
set(standin_check_include_dirs ${tarvock_root}/standin/check)

# The validator: its tests, the host-fault tests, input sequences.
set(standin_validate_sources
  ${tarvock_root}/standin/validate/Sequences.cpp
  ${tarvock_root}/standin/validate/Validate.cpp
  ${tarvock_root}/standin/validate/ValidateHostFaults.cpp
  ${tarvock_root}/standin/validate/ValidateTests.cpp
  ${tarvock_root}/standin/validate/ValidateWalks.cpp)
set(standin_validate_include_dirs ${tarvock_root}/standin/validate)

# The stand-in host's libraries and the one way they depend on each other,
# for the main build and the fuzz build alike (find Threads first).
function(tarvock_standin_libraries)
  add_library(standin_platform STATIC ${standin_platform_sources})
  target_include_directories(standin_platform PUBLIC ${standin_platform_include_dirs})
  target_link_libraries(standin_platform PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
  if(WIN32)
    # The command line in UTF-16, and the version resource of a module file.
    target_link_libraries(standin_platform PUBLIC shell32 version)
  endif()
  add_library(standin_host STATIC ${standin_host_sources})
  target_include_directories(standin_host PUBLIC ${standin_host_include_dirs})
  target_link_libraries(standin_host PUBLIC standin_platform)
  add_library(standin_show STATIC ${standin_show_sources})
  target_include_directories(standin_show PUBLIC ${standin_show_include_dirs})
  target_link_libraries(standin_show PUBLIC standin_host)
  add_library(standin_check STATIC ${standin_check_sources})
  target_include_directories(standin_check PUBLIC ${standin_check_include_dirs})
  target_link_libraries(standin_check PUBLIC standin_show)
  add_library(standin_validate STATIC ${standin_validate_sources})
  target_include_directories(standin_validate PUBLIC ${standin_validate_include_dirs})
  target_link_libraries(standin_validate PUBLIC standin_host)
endfunction()

# The standin program: main and one file per command.
set(standin_cli_sources
  ${tarvock_root}/standin/cli/main.cpp
  ${tarvock_root}/standin/cli/Arguments.cpp
  ${tarvock_root}/standin/cli/AscCues.cpp
  ${tarvock_root}/standin/cli/CheckCommand.cpp
  ${tarvock_root}/standin/cli/CheckJson.cpp
  ${tarvock_root}/standin/cli/CheckText.cpp
  ${tarvock_root}/standin/cli/CheckView.cpp
  ${tarvock_root}/standin/cli/Crash.cpp
  ${tarvock_root}/standin/cli/CueSources.cpp
  ${tarvock_root}/standin/cli/DescribeCommand.cpp
  ${tarvock_root}/standin/cli/FindCommand.cpp
  ${tarvock_root}/standin/cli/Hangs.cpp
  ${tarvock_root}/standin/cli/JsonText.cpp
  ${tarvock_root}/standin/cli/ListCommand.cpp
  ${tarvock_root}/standin/cli/MscCues.cpp
  ${tarvock_root}/standin/cli/Options.cpp
  ${tarvock_root}/standin/cli/Output.cpp
  ${tarvock_root}/standin/cli/Progress.cpp
  ${tarvock_root}/standin/cli/Role.cpp
  ${tarvock_root}/standin/cli/Show.cpp
  ${tarvock_root}/standin/cli/ValidateCommand.cpp)
set(standin_cli_include_dirs ${tarvock_root}/standin/cli)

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

# The stand-in host library: services, guarded buffers, instances, module
# loading, the property text reader. It includes nothing of the tools.
set(standin_host_sources
  ${tarvock_root}/standin/host/ExpectedRecord.cpp
  ${tarvock_root}/standin/host/Host.cpp
  ${tarvock_root}/standin/host/Instance.cpp
  ${tarvock_root}/standin/host/Media.cpp
  ${tarvock_root}/standin/host/Module.cpp
  ${tarvock_root}/standin/host/ModuleCall.cpp
  ${tarvock_root}/standin/host/ModuleFile.cpp
  ${tarvock_root}/standin/host/OpenFile.cpp
  ${tarvock_root}/standin/host/ProgramPaths.cpp
  ${tarvock_root}/standin/host/Properties.cpp
  ${tarvock_root}/standin/host/Quoting.cpp
  ${tarvock_root}/standin/host/Session.cpp
  ${tarvock_root}/standin/host/Signals.cpp
  ${tarvock_root}/standin/host/SystemError.cpp)
set(standin_host_include_dirs ${tarvock_root}/host ${tarvock_root}/standin/host)

# The tools built on it: bins file, a desk's show file, check and its worker protocol,
# validator, sequences, child processes, the export reader.
set(standin_tools_sources
  ${tarvock_root}/standin/tools/AscFile.cpp
  ${tarvock_root}/standin/tools/AscLines.cpp
  ${tarvock_root}/standin/tools/BinsFile.cpp
  ${tarvock_root}/standin/tools/Check.cpp
  ${tarvock_root}/standin/tools/CheckWorkers.cpp
  ${tarvock_root}/standin/tools/Exports.cpp
  ${tarvock_root}/standin/tools/Files.cpp
  ${tarvock_root}/standin/tools/LookAlike.cpp
  ${tarvock_root}/standin/tools/MemoryRoom.cpp
  ${tarvock_root}/standin/tools/MidiFile.cpp
  ${tarvock_root}/standin/tools/Msc.cpp
  ${tarvock_root}/standin/tools/Process.cpp
  ${tarvock_root}/standin/tools/Sequences.cpp
  ${tarvock_root}/standin/tools/Validate.cpp
  ${tarvock_root}/standin/tools/ValidateHostFaults.cpp
  ${tarvock_root}/standin/tools/ValidateTests.cpp
  ${tarvock_root}/standin/tools/WorkerProtocol.cpp)
set(standin_tools_include_dirs ${tarvock_root}/standin/tools)

# The standin program: main and one file per command.
set(standin_cli_sources
  ${tarvock_root}/standin/cli/main.cpp
  ${tarvock_root}/standin/cli/CheckCommand.cpp
  ${tarvock_root}/standin/cli/CheckJson.cpp
  ${tarvock_root}/standin/cli/CheckText.cpp
  ${tarvock_root}/standin/cli/CheckView.cpp
  ${tarvock_root}/standin/cli/Crash.cpp
  ${tarvock_root}/standin/cli/CueSources.cpp
  ${tarvock_root}/standin/cli/DescribeCommand.cpp
  ${tarvock_root}/standin/cli/FindCommand.cpp
  ${tarvock_root}/standin/cli/JsonText.cpp
  ${tarvock_root}/standin/cli/ListCommand.cpp
  ${tarvock_root}/standin/cli/MscCues.cpp
  ${tarvock_root}/standin/cli/Options.cpp
  ${tarvock_root}/standin/cli/Output.cpp
  ${tarvock_root}/standin/cli/Progress.cpp
  ${tarvock_root}/standin/cli/Show.cpp
  ${tarvock_root}/standin/cli/ValidateCommand.cpp)
set(standin_cli_include_dirs ${tarvock_root}/standin/cli)

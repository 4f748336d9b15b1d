# A module that crashes where the system would take the crash for
# something else is named, exit 2, in one process and in a check's workers:
# a stack overflow in a handler (on Windows the thread runs out of stack
# before any report could be written, unless stack is kept for it), and a
# crash in the module's load-time or unload code (on Windows, in DllMain,
# where the loader takes a crash for a failed load or lets it pass).
set(segv "(signal 11 \\(Segmentation fault\\)|exception 0xC0000005)")
cli_case(crash_stack_overflow_find ARGS find --bins overflow.bins ${misbehaving} overflow
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the module crashed: stack overflow in ApplyInputValue\n$")
cli_case(crash_stack_overflow_check ARGS check --bins overflow.bins --jobs 1 ${misbehaving}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the module crashed: stack overflow in ApplyInputValue\n$")
cli_case(crash_stack_overflow_check_workers STARTS_PROGRAMS ARGS check --bins overflow.bins --jobs 2 ${misbehaving}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of video bins 1 to 1 failed: the module crashed: stack overflow in ApplyInputValue\n$")
foreach(load_case
    "find;find|--bins|${show}|10"
    "check;check|--bins|${show}"
    "check_workers;check|--bins|${show}|--jobs|2"
    "list;list|--bins|${show}"
    "describe;describe")
  list(GET load_case 0 tag)
  list(GET load_case 1 load_args)
  string(REPLACE "|" ";" load_args "${load_args}")
  foreach(crash_case "load;crash;its load-time code" "unload;unloadcrash;its unload code")
    list(GET crash_case 0 when)
    list(GET crash_case 1 module)
    list(GET crash_case 2 where)
    # With workers, a worker may tell of its crash before the program
    # meets the same crash in its own unload.
    set(worker_said "")
    set(starts "")
    if(tag STREQUAL "check_workers")
      set(starts STARTS_PROGRAMS)
      set(worker_said "(standin: the check of [a-z]+ bins [0-9]+ to [0-9]+ failed: the module crashed: ${segv} in ${where}\n)?")
    endif()
    cli_case(crash_at_${when}_${tag} ${starts} ARGS ${load_args} --module ${modules}/load_${module}_module.${suffix}
             EXIT 2 STDERR_MATCH "^${worker_said}standin: the module crashed: ${segv} in ${where}\n$")
  endforeach()
endforeach()

# validate carries the child's own reason in a test's verdict, and writes
# nothing of it on standard error: a crash as load-time or unload code, an
# abort, a breakpoint and an end of the process as the commands name them.
set(no_verdict "the test process ended without a verdict: ")
foreach(crash_case "load;crash;its load-time code" "unload;unloadcrash;its unload code")
  list(GET crash_case 0 when)
  list(GET crash_case 1 module)
  list(GET crash_case 2 where)
  cli_case(validate_crash_at_${when} STARTS_PROGRAMS ARGS validate --rounds 10
           --module ${modules}/load_${module}_module.${suffix}
           EXIT 1 STDERR_MATCH "^$"
           STDOUT_MATCH "\nCRASH export surface: \n    ${no_verdict}the module crashed: ${segv} in ${where}\n(.*\n)?CRASH host faults: \n    ${no_verdict}the module crashed: ${segv} in ${where}\n0 passed, 8 failed\n$")
endforeach()
set(crashing_sound --module ${modules}/crashing_sound_module.${suffix})
set(ended_by_abort "the module crashed: signal [0-9]+ \\(Aborted\\)")
set(ended_by_exit "the module ended the process( \\(status 0\\))?")
if(WIN32)
  set(ended_by_breakpoint "the module crashed: exception 0x80000003")
else()
  set(ended_by_breakpoint "signal 5 \\(Trace/breakpoint trap\\)")
endif()
foreach(how abort breakpoint exit)
  cli_case(validate_ended_by_${how} STARTS_PROGRAMS ARGS validate --rounds 10 ${crashing_sound}
           EXIT 1 STDERR_MATCH "^$"
           STDOUT_MATCH "\nCRASH lifecycle: \n    ${no_verdict}${ended_by_${how}}( in CreateActorData)?\n")
  set_tests_properties(cli.validate_ended_by_${how} PROPERTIES ENVIRONMENT CRASH_BY=${how})
endforeach()
# A child's reason is the one it says on its results: a module that writes
# a line like the program's own on standard error and ends the process
# past the program's reports is told by how the child ended, and its line
# stays its own, on standard error.
cli_case(validate_ended_quietly STARTS_PROGRAMS ARGS validate --rounds 10 ${crashing_sound}
         EXIT 1 STDERR_MATCH "^(standin: every test passed\n)+$"
         STDOUT_MATCH "\nCRASH lifecycle: \n    ${no_verdict}exit status 3\n")
set_tests_properties(cli.validate_ended_quietly PROPERTIES ENVIRONMENT CRASH_BY=quiet-end)
# A module that puts the system's crash handling back before it crashes:
# the verdict is how the child ended, and every test gets one, though a
# debugger the system starts at the crash (Wine's) holds the child's pipes
# open after it has ended. What that debugger writes is its own.
cli_case(validate_ended_unhandled STARTS_PROGRAMS ARGS validate --rounds 10 ${crashing_sound}
         EXIT 1
         STDOUT_MATCH "\nCRASH lifecycle: \n    ${no_verdict}${segv}\n(.*\n)?CRASH host faults: \n    ${no_verdict}${segv}\n1 passed, 7 failed\n$")
set_tests_properties(cli.validate_ended_unhandled PROPERTIES ENVIRONMENT CRASH_BY=unhandled)

# A module that does not load is said to: its verdict does not claim an
# unresolved symbol for a missing library or a DllMain that refuses; one
# that another program is writing cannot be loaded by any test, and is an
# error as for every command.
cli_case(validate_missing_dependency STARTS_PROGRAMS ARGS validate --rounds 10
         --module ${modules}/needs_absent_module.${suffix}
         EXIT 1 STDOUT_MATCH "\nFAIL export surface: exported symbols 1 \\(GetActorInfo\\), the load failed\n    cannot load module [^\n]+: [^\n]*absent_dependency\\.${suffix}[^\n]*\n")
if(WIN32)
  cli_case(validate_dllmain_refuses STARTS_PROGRAMS ARGS validate --rounds 10
           --module ${modules}/load_refuse_module.${suffix}
           EXIT 1 STDOUT_MATCH "\nFAIL export surface: exported symbols 1 \\(GetActorInfo\\), the load failed\n    cannot load module [^\n]+: DllMain refused the load \\(the module's, or that of a DLL it needs\\)\n")
  # A file of each case's own: one holder keeps the next out.
  add_custom_target(module_being_written ALL
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock>
            "${CMAKE_CURRENT_BINARY_DIR}/being-written-validate.dll"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock>
            "${CMAKE_CURRENT_BINARY_DIR}/being-written-describe.dll"
    DEPENDS tarvock VERBATIM)
  foreach(written_case "validate;validate|--rounds|10" "describe;describe")
    list(GET written_case 0 tag)
    list(GET written_case 1 written_args)
    string(REPLACE "|" ";" written_args "${written_args}")
    cli_case(${tag}_module_being_written STARTS_PROGRAMS PROGRAM $<TARGET_FILE:hold_file>
             WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
             ARGS --share-read being-written-${tag}.dll $<TARGET_FILE:standin> ${written_args}
                  --module being-written-${tag}.dll
             EXIT 2 STDOUT_MATCH "^$"
             STDERR_MATCH "^standin: cannot load module being-written-${tag}.dll: the file is in use by another program\n$")
  endforeach()
endif()
# A module whose GetActorInfo writes nothing leaves the host's fill where
# the actor's name pointer goes: the record test fails it, and never follows
# that pointer into a crash of the program's own; here the module's unload
# then ends the process, which the verdict tells.
cli_case(validate_record_left_unwritten STARTS_PROGRAMS ARGS validate --rounds 10
         --module ${modules}/load_unload_module.${suffix}
         EXIT 1 STDOUT_MATCH "\nCRASH record: \n    ${no_verdict}the module ended the process( \\(status 0\\))? in its unload code\n")

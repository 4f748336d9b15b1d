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

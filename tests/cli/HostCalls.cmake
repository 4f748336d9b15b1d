# A host service the module calls outside the handlers it was handed the
# services in (from its unload code, with a table it kept) does nothing and
# is named, exit 2: in find, describe and check, in one process and in
# workers. validate names it, and a call from a thread of the module's own,
# in the detail of the test's verdict, in its test processes and in one
# (a thread that outlives its trigger would outlive its module too, and
# crash in the unloaded code).
set(at_unload "the module called QueryMediaBin outside any handler, in its unload code\n$")
set(at_unload_module --module ${modules}/host_fault_callsatunload_module.${suffix})
cli_case(error_calls_at_unload_find ARGS find --bins ${show} 10 1 ${at_unload_module}
         EXIT 2 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n\"1\" -> video bin 1 \"1:Opening\"\n$"
         STDERR_MATCH "^standin: ${at_unload}")
cli_case(error_calls_at_unload_describe ARGS describe ${at_unload_module}
         EXIT 2 STDERR_MATCH "^standin: ${at_unload}")
cli_case(error_calls_at_unload_check ARGS check --bins ${show} --jobs 1 ${at_unload_module}
         EXIT 2 STDERR_MATCH "^standin: ${at_unload}")
cli_case(error_calls_at_unload_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2 ${at_unload_module}
         EXIT 2 STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${at_unload}")

set(in_detail "\n    called QueryMediaBin (outside any handler, in its unload code|from another thread (while [A-Za-z]+ was under way|after [A-Za-z]+ returned))\n")
foreach(where "children|" "in_process|--in-process")
  string(REPLACE "|" ";" where "${where}")
  list(GET where 0 tag)
  list(GET where 1 option)
  foreach(fault callsatunload threadcalls)
    cli_case(validate_${fault}_${tag} STARTS_PROGRAMS ARGS validate ${option} --seed 5 --rounds 10
             --module ${modules}/host_fault_${fault}_module.${suffix}
             EXIT 1 STDOUT_MATCH "\nFAIL lifecycle: [^\n]*${in_detail}")
  endforeach()
endforeach()

# On Windows a handler that ends its thread with ExitThread is named as on
# Linux, not taken for an end of the process, in one process and in workers.
if(WIN32)
  set(ends_thread "the module ended the thread it was called on in ApplyInputValue\n$")
  set(ends_thread_module --module ${modules}/host_fault_endsthread_module.${suffix})
  cli_case(error_exit_thread_find ARGS find --bins ${show} 10 ${ends_thread_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${ends_thread}")
  cli_case(error_exit_thread_check ARGS check --bins ${show} --jobs 1 ${ends_thread_module}
           EXIT 2 STDERR_MATCH "^standin: ${ends_thread}")
  cli_case(error_exit_thread_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2
           ${ends_thread_module}
           EXIT 2 STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${ends_thread}")
endif()

# The host's other faults are the module's too, named in every command as
# validate names them, exit 2: a free of a block it never gave, a changed
# host byte of the actor record, a publication to an output the actor does
# not have or to another instance's, and blocks left when the instance is
# disposed. A worker's comes with the range it was checking. JSON is never
# half written.
set(freeunknown "the module freed a block the host never gave it \\(FreeBlock\\) in ApplyInputValue\n$")
set(recordhostbytes "the module changed byte 36 of its actor record, where a handler may write mActorDataPtr alone \\(bytes [0-9]+ to [0-9]+\\), in ApplyInputValue\n$")
set(output7 "the module published to output 7, which it does not have \\(its outputs are 1 to 2\\) in ApplyInputValue\n$")
set(otherinstance "the module published to output 1 of another instance \\(properties reference [0-9]+; its own is [0-9]+\\) in ApplyInputValue\n$")
set(leak "the module left [0-9]+ blocks? from AllocateBlock unfreed when its instance was disposed \\(the first allocated in ApplyInputValue\\)\n$")
foreach(fault freeunknown recordhostbytes output7 otherinstance leak)
  set(fault_module --module ${modules}/host_fault_${fault}_module.${suffix})
  set(workers "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ")
  cli_case(error_host_${fault}_find ARGS find --bins ${show} 10 1 ${fault_module}
           EXIT 2 STDERR_MATCH "^standin: ${${fault}}")
  cli_case(error_host_${fault}_find_json ARGS find --bins ${show} --json 10 ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${${fault}}")
  cli_case(error_host_${fault}_check ARGS check --bins ${show} --jobs 1 --json ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${${fault}}")
  cli_case(error_host_${fault}_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2 ${fault_module}
           EXIT 2 STDERR_MATCH "${workers}${${fault}}")
endforeach()
# What a module writes to its standard output is never a result: the
# program's results go to a descriptor of its own, and the module's
# descriptor 1 points at standard error. The same report in one process and
# with workers, text and JSON, and when the module points descriptor 1 at
# the null device.
set(fake_answer "\"10\" -> video bin 1 \"fake\"\n")
set(writes_output --module ${modules}/host_fault_writesoutput_module.${suffix})
set(nulls_output --module ${modules}/host_fault_nullsoutput_module.${suffix})
cli_case(module_output_find ARGS find --bins ${show} 10 1 ${writes_output}
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n\"1\" -> video bin 1 \"1:Opening\"\n$"
         STDERR_MATCH "^${fake_answer}${fake_answer}$")
cli_case(module_output_find_json ARGS find --bins ${show} --media audio --json 10 7 ${writes_output}
         EXIT 1 STDOUT expected/find_json.txt STDERR_MATCH "^${fake_answer}${fake_answer}$")
cli_case(module_output_null_find ARGS find --bins ${show} 10 1 ${nulls_output}
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n\"1\" -> video bin 1 \"1:Opening\"\n$")
foreach(jobs 1 2)
  set(jobs_needs "")
  if(jobs GREATER 1)
    set(jobs_needs STARTS_PROGRAMS)
  endif()
  cli_case(module_output_check_jobs_${jobs} ${jobs_needs} ARGS check --bins ${problems} --cues ${problem_cues}
           --jobs ${jobs} ${writes_output} EXIT 1 STDOUT expected/check_problems.txt)
  cli_case(module_output_check_json_jobs_${jobs} ${jobs_needs} ARGS check --bins ${problems} --cues ${problem_cues}
           --jobs ${jobs} --json ${writes_output} EXIT 1 STDOUT expected/check_problems.json)
  cli_case(module_output_null_check_jobs_${jobs} ${jobs_needs} ARGS check --bins ${problems} --cues ${problem_cues}
           --jobs ${jobs} ${nulls_output} EXIT 1 STDOUT expected/check_problems.txt)
endforeach()

# A signal the module sends its own process is the module's, named with
# the handler, exit 2, in one process and in workers; one from outside (a
# kill from another process while the module is in a handler) keeps its
# meaning (SIGINT is ignored by a shell's background job, and stays so). A
# worker ignores SIGPIPE, which there ends nothing.
set(raised_cases "term|15 (Terminated)" "int|2 (Interrupt)")
if(NOT WIN32)
  list(APPEND raised_cases "alarm|14 (Alarm clock)" "killsitself|15 (Terminated)")
endif()
foreach(raised_case ${raised_cases})
  string(REPLACE "|" ";" raised_case "${raised_case}")
  list(GET raised_case 0 raised)
  list(GET raised_case 1 raised_signal)
  string(REPLACE "(" "\\(" raised_signal "${raised_signal}")
  string(REPLACE ")" "\\)" raised_signal "${raised_signal}")
  set(raised_module host_fault_raises${raised}_module)
  if(raised STREQUAL "killsitself")
    set(raised_module host_fault_killsitself_module)
  endif()
  set(raised_module --module ${modules}/${raised_module}.${suffix})
  set(raised_error "the module raised signal ${raised_signal} in ApplyInputValue\n$")
  cli_case(error_raised_${raised}_find ARGS find --bins ${show} 10 ${raised_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${raised_error}")
  cli_case(error_raised_${raised}_check ARGS check --bins ${show} --jobs 1 ${raised_module}
           EXIT 2 STDERR_MATCH "^standin: ${raised_error}")
  cli_case(error_raised_${raised}_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2 ${raised_module}
           EXIT 2 STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${raised_error}")
endforeach()
if(NOT WIN32)
  cli_case(error_raised_pipe_find ARGS find --bins ${show} 10
           --module ${modules}/host_fault_raisespipe_module.${suffix}
           EXIT 2 STDOUT_MATCH "^$"
           STDERR_MATCH "^standin: the module raised signal 13 \\(Broken pipe\\) in ApplyInputValue\n$")
  foreach(outside "TERM|15" "HUP|1")
    string(REPLACE "|" ";" outside "${outside}")
    list(GET outside 0 name)
    list(GET outside 1 number)
    cli_case(signal_from_outside_${name} NATIVE PROGRAM /bin/sh
             ARGS signal-from-outside.sh ${name} $<TARGET_FILE:standin> find --bins ${show} 10
             --module ${modules}/hanging_module.${suffix} --hang-after 60
             EXIT 0 STDOUT_MATCH "^signal ${number}\n$")
    set_tests_properties(cli.signal_from_outside_${name} PROPERTIES ENVIRONMENT HANG_IN=slow-trigger)
  endforeach()
endif()

# A host call from a thread of the module's own is its fault, named with the
# service and where the handlers stood, exit 2, in one process and in
# workers; so is a handler that ends its own thread.
set(thread_calls "the module called QueryMediaBin from another thread while ApplyInputValue was under way\n$")
set(thread_keeps "the module called QueryMediaBin from another thread (while ApplyInputValue was under way|after [A-Za-z]+ returned)\n$")
set(thread_calls_module --module ${modules}/host_fault_threadcalls_module.${suffix})
set(thread_keeps_module --module ${modules}/host_fault_threadkeepscalling_module.${suffix})
cli_case(error_thread_calls_find ARGS find --bins ${show} 10 ${thread_calls_module}
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${thread_calls}")
cli_case(error_thread_calls_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2 ${thread_calls_module}
         EXIT 2 STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${thread_calls}")
cli_case(error_thread_keeps_find ARGS find --bins ${show} 10 1 ${thread_keeps_module}
         EXIT 2 STDERR_MATCH "^standin: ${thread_keeps}")
cli_case(error_thread_keeps_check ARGS check --bins ${show} --jobs 1 ${thread_keeps_module}
         EXIT 2 STDERR_MATCH "^standin: ${thread_keeps}")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(ends_thread "the module ended the thread it was called on in ApplyInputValue\n$")
  cli_case(error_ends_thread_find ARGS find --bins ${show} 10
           --module ${modules}/host_fault_endsthread_module.${suffix}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${ends_thread}")
  cli_case(error_ends_thread_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2
           --module ${modules}/host_fault_endsthread_module.${suffix}
           EXIT 2 STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${ends_thread}")
endif()

# A module that starts a process and leaves it running when its handler
# returns: the process is ended and the module named, exit 2, in one
# process, in a worker and in validate's tests, whether the process holds
# the descriptors it was given (a worker's pipes among them) or none; on
# Windows a process started with CreateProcess, inheriting its handles or
# none. On Linux a script then looks for any process started under the
# program that still runs: there must be none.
set(started "the module left 1 process running after ApplyInputValue: ended\n$")
if(WIN32)
  # Windows tells of a new process a moment after its start, from a thread
  # of its own: a process heard of only once its instance is gone is named
  # without the handler.
  set(started "the module left 1 process running( after ApplyInputValue)?: ended\n$")
endif()
set(started_workers "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${started}")
set(watched ARGS)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(watched PROGRAM /bin/sh ARGS leaves-nothing.sh $<TARGET_FILE:standin>)
endif()
foreach(fault forkssleeps forkskeepspipe)
  set(fault_module --module ${modules}/host_fault_${fault}_module.${suffix})
  cli_case(error_started_${fault}_find NATIVE
           ${watched} find --bins ${show} 10 1 ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${started}")
  cli_case(error_started_${fault}_find_json NATIVE
           ${watched} find --bins ${show} --json 10 ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${started}")
  cli_case(error_started_${fault}_check NATIVE
           ${watched} check --bins ${show} --jobs 1 ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${started}")
  cli_case(error_started_${fault}_check_workers STARTS_PROGRAMS NATIVE
           ${watched} check --bins ${show} --jobs 2 ${fault_module}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${started_workers}")
endforeach()
set(started_module --module ${modules}/host_fault_forkssleeps_module.${suffix})
set(started_verdict "\nFAIL lifecycle: [^\n]*\n    left 1 process running after ApplyInputValue: ended\n")
cli_case(error_started_validate STARTS_PROGRAMS NATIVE
         ${watched} validate ${started_module} --seed 5 --rounds 10
         EXIT 1 STDOUT_MATCH "${started_verdict}" STDERR_MATCH "^$")
cli_case(error_started_validate_in_process NATIVE
         ${watched} validate --in-process ${started_module} --seed 5 --rounds 10
         EXIT 1 STDOUT_MATCH "${started_verdict}" STDERR_MATCH "^$")

# A worker its module stops (SIGSTOP) watches for nothing: the check ends it
# once it has stayed stopped for the --hang-after limit, and says so, exit 2.
# The whole check stopped from outside (here for 3 s of a limit of 2, as
# Ctrl-Z stops a terminal's job) counts no time, and runs to its end.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  cli_case(hang_stopped_worker STARTS_PROGRAMS ARGS check --bins ${show} --jobs 2 --module ${hanging} --hang-after 1
           EXIT 2 STDOUT_MATCH "^$"
           STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: the worker was stopped by signal 19 \\(Stopped \\(signal\\)\\) and stayed stopped for 1 s\n$")
  set_tests_properties(cli.hang_stopped_worker PROPERTIES ENVIRONMENT HANG_IN=stop-trigger)
  cli_case(hang_stopped_check_job STARTS_PROGRAMS NATIVE PROGRAM /bin/sh
           ARGS stopped-job.sh 3 $<TARGET_FILE:standin> check --module ${hanging} --hang-after 2
                --bins crlf.bins --jobs 2
           EXIT 0 STDOUT_MATCH "\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")
  set_tests_properties(cli.hang_stopped_check_job PROPERTIES ENVIRONMENT HANG_IN=slow-trigger)
endif()

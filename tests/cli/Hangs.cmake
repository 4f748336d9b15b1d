# A module that hangs: a handler that makes no host call for the time
# --hang-after gives (1 s here) is reported as hung, with the handler, exit 2,
# whatever the command; validate gives the hang as the test's verdict. A
# trigger that keeps asking the host is slow, not hung: it is left to finish.
set(hanging ${modules}/hanging_module.${suffix})
set(hung "^standin: the module hung: no host call for 1 s in")
foreach(hang_case
    "find;trigger;find|--bins|${show}|10;ApplyInputValue"
    "find_json;trigger;find|--bins|${show}|--json|10;ApplyInputValue"
    "check;trigger;check|--bins|${show}|--jobs|1;ApplyInputValue"
    "check_json;trigger;check|--bins|${show}|--jobs|1|--json;ApplyInputValue"
    "list;GetPropertyText;list|--bins|${show};GetPropertyText"
    "list_json;GetPropertyText;list|--bins|${show}|--json;GetPropertyText"
    "describe;GetPropertyText;describe;GetPropertyText"
    "load;load;find|--bins|${show}|10;its load-time code")
  list(GET hang_case 0 tag)
  list(GET hang_case 1 hang_in)
  list(GET hang_case 2 hang_args)
  list(GET hang_case 3 handler)
  string(REPLACE "|" ";" hang_args "${hang_args}")
  cli_case(hang_${tag} ARGS ${hang_args} --module ${hanging} --hang-after 1
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${hung} ${handler}\n$")
  set_tests_properties(cli.hang_${tag} PROPERTIES ENVIRONMENT HANG_IN=${hang_in})
endforeach()
# In the check's workers too, each of which watches itself: the first to
# find the hang says so, and the check fails.
cli_case(hang_check_workers STARTS_PROGRAMS ARGS check --bins ${show} --jobs 3 --module ${hanging} --hang-after 1
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "the module hung: no host call for 1 s in ApplyInputValue\n")
cli_case(hang_check_workers_json STARTS_PROGRAMS ARGS check --bins ${show} --jobs 3 --json --module ${hanging}
         --hang-after 1
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "the module hung: no host call for 1 s in ApplyInputValue\n")
set_tests_properties(cli.hang_check_workers cli.hang_check_workers_json
                     PROPERTIES ENVIRONMENT HANG_IN=trigger)
cli_case(hang_validate STARTS_PROGRAMS ARGS validate --module ${hanging} --hang-after 1 --seed 5 --rounds 10
         EXIT 1 STDOUT_MATCH "\nHANG host answers: \n    the module hung: no host call for 1 s in ApplyInputValue\n.*\n[0-7] passed, [1-8] failed\n$")
cli_case(hang_validate_json STARTS_PROGRAMS ARGS validate --module ${hanging} --hang-after 1 --seed 5 --rounds 10 --json
         EXIT 1 STDOUT_MATCH "\"name\": \"host answers\",\n      \"verdict\": \"hang\",\n      \"figure\": \"\",\n      \"details\": \\[\n        \"the module hung: no host call for 1 s in ApplyInputValue\"\n")
set_tests_properties(cli.hang_validate cli.hang_validate_json PROPERTIES ENVIRONMENT HANG_IN=trigger)
cli_case(hang_slow_trigger ARGS find --module ${hanging} --hang-after 1 --bins ${show} 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n$")
# Two workers, one bin each, each trigger longer than the limit: the check
# runs to its end.
cli_case(hang_slow_check_workers STARTS_PROGRAMS ARGS check --module ${hanging} --hang-after 1 --bins crlf.bins
         --jobs 2
         EXIT 0 STDOUT_MATCH "\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")
set_tests_properties(cli.hang_slow_trigger cli.hang_slow_check_workers
                     PROPERTIES ENVIRONMENT HANG_IN=slow-trigger)
# Silence starts again at each host call: three triggers in a row, each
# silent for 1 s of a limit of 2, are no hang.
cli_case(hang_pause_triggers ARGS find --module ${hanging} --hang-after 2 --bins ${show} 1 10 100
         EXIT 0 STDOUT_MATCH "^\"1\" -> video bin 1 \"1:Opening\"\n\"10\" -> video bin 3 \"10:Thunder\"\n\"100\" -> video bin 2 \"100:Finale\"\n$")
set_tests_properties(cli.hang_pause_triggers PROPERTIES ENVIRONMENT HANG_IN=pause-trigger)
# A trigger that keeps calling the host but asks for nothing new (bin 1
# over and over) is hung too, in one process and in workers; a walk that
# moves on (the slow trigger above) is not.
set(repeating "the module hung: calling the host without moving on for 1 s in ApplyInputValue\n$")
cli_case(hang_repeat_trigger ARGS find --module ${hanging} --hang-after 1 --bins ${show} 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${repeating}")
cli_case(hang_repeat_check ARGS check --module ${hanging} --hang-after 1 --bins ${show} --jobs 1
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${repeating}")
cli_case(hang_repeat_check_workers STARTS_PROGRAMS ARGS check --module ${hanging} --hang-after 1 --bins ${show}
         --jobs 2
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ${repeating}")
set_tests_properties(cli.hang_repeat_trigger cli.hang_repeat_check cli.hang_repeat_check_workers
                     PROPERTIES ENVIRONMENT HANG_IN=repeat-trigger)
# Time the process spends stopped (here 3 s, in a trigger, with a limit of
# 2) is not the module's silence. On Linux, whose shell stops and continues it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  cli_case(hang_stopped_trigger NATIVE PROGRAM /bin/sh
           ARGS stopped.sh 3 $<TARGET_FILE:standin> find --module ${hanging} --hang-after 2
                --bins ${show} 10
           EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n$")
  set_tests_properties(cli.hang_stopped_trigger PROPERTIES ENVIRONMENT HANG_IN=stop-trigger)
endif()
foreach(number_case "zero;0" "over;3601" "word;soon" "fraction;0.5" "plus;+5" "blank; 5")
  list(GET number_case 0 tag)
  list(GET number_case 1 value)
  string(REGEX REPLACE "([+.])" "[\\1]" value_pattern "${value}")
  cli_case(error_hang_after_${tag} ARGS find --bins ${show} --hang-after ${value} 10
           EXIT 2 STDERR_MATCH "^standin: --hang-after \"${value_pattern}\" is not a whole number from 1 to 3600\n$")
endforeach()
cli_case(help_hang_after ARGS check --help EXIT 0 STDOUT_MATCH "--hang-after[^\n]*no host call")

# Workers within what the system lets the program have. Under a limit on
# its address space the default check of 10,000 bins, or one that asks for
# 64 workers, takes the workers that fit (or none) and gives its report;
# what fits nowhere is "out of memory", exit 2, never an abort. A worker that
# cannot start (too few files may be opened) gives the system's reason, and
# stops the check. On Linux, whose shell sets the limits; the sanitizers
# reserve more address space than any such limit leaves.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TARVOCK_SANITIZE)
  set(standin_file $<TARGET_FILE:standin>)
  set(summary_10000 "summary: 10000 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")
  cli_case(check_memory_limit STARTS_PROGRAMS PROGRAM /bin/sh
           ARGS with-limit.sh -v 400000 10000 ${standin_file} check --bins - --quiet
           EXIT 0 STDOUT_MATCH "^checking 10000 bins in delimited mode, delimiter \":\"\n${summary_10000}")
  cli_case(check_memory_limit_jobs STARTS_PROGRAMS PROGRAM /bin/sh
           ARGS with-limit.sh -v 400000 10000 ${standin_file} check --bins - --quiet --jobs 64
           EXIT 0 STDOUT_MATCH "\n${summary_10000}")
  cli_case(check_memory_limit_json STARTS_PROGRAMS PROGRAM /bin/sh
           ARGS with-limit.sh -v 400000 10000 ${standin_file} check --bins - --quiet --jobs 64 --json
           EXIT 0 STDOUT_MATCH "\"summary\": {\n    \"bins\": 10000,\n    \"shadowed\": 0,\n    \"unreachable\": 0,")
  foreach(oom_case
      "list_json;list|--json"
      "list;list"
      "check;check|--quiet"
      "check_json;check|--quiet|--json"
      "find;find|1")
    list(GET oom_case 0 tag)
    list(GET oom_case 1 oom_args)
    string(REPLACE "|" ";" oom_args "${oom_args}")
    list(INSERT oom_args 1 --bins -)
    cli_case(out_of_memory_${tag} STARTS_PROGRAMS PROGRAM /bin/sh
             ARGS with-limit.sh -v 40000 1000000 ${standin_file} ${oom_args}
             EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: out of memory\n$")
  endforeach()
  # JSON is written as it is produced and the show is held once: 200,000
  # bins listed as JSON, or checked in one process with 199,950 findings,
  # within 100 MB of address space.
  cli_case(list_json_memory_limit STARTS_PROGRAMS PROGRAM /bin/sh
           ARGS with-limit.sh -v 100000 200000 ${standin_file} list --bins - --json
           EXIT 0 STDOUT_MATCH "\"bin\": 200000,\n          \"name\": \"200000:Cue 200000\"\n        }\n      \]\n    }\n  \]\n}\n$")
  cli_case(check_json_memory_limit STARTS_PROGRAMS PROGRAM /bin/sh
           ARGS with-limit.sh -v 100000 200000 ${standin_file} check --bins - --json --jobs 1 --quiet
           EXIT 1 STDOUT_MATCH "\"summary\": {\n    \"bins\": 200000,\n    \"shadowed\": 199950,")
  set_tests_properties(cli.check_json_memory_limit PROPERTIES ENVIRONMENT HEADS=50)
  foreach(format_case "text;--quiet" "json;--json")
    list(GET format_case 0 tag)
    list(GET format_case 1 format)
    cli_case(check_workers_file_limit_${tag} STARTS_PROGRAMS PROGRAM /bin/sh
             ARGS with-limit.sh -n 8 0 ${standin_file} check --bins ${problems} --jobs 3 ${format}
             EXIT 2 STDOUT_MATCH "^$"
             STDERR_MATCH "^standin: the check of (video|audio) bins [0-9]+ to [0-9]+ failed: cannot start [^\n]*standin: Too many open files\n$")
  endforeach()
endif()

# standin check on the example show with one of each problem.
cli_case(check_problems ARGS check --bins ${problems} --cues ${problem_cues}
         EXIT 1 STDOUT expected/check_problems.txt)
# Worker processes, one range of one media type each, give the same report.
cli_case(check_problems_workers STARTS_PROGRAMS ARGS check --bins ${problems} --cues ${problem_cues} --jobs 3
         EXIT 1 STDOUT expected/check_problems.txt)
# The workers check the show the parent read, here from standard input.
cli_case(check_workers_from_input STARTS_PROGRAMS ARGS check --bins - --cues ${problem_cues} --jobs 3
         INPUT ${problems} EXIT 1 STDOUT expected/check_problems.txt)
cli_case(check_workers_from_input_json STARTS_PROGRAMS ARGS check --bins - --cues ${problem_cues} --jobs 3 --json
         INPUT ${problems} EXIT 1 STDOUT expected/check_problems.json)
# A show whose cues the workers answer in several shares, for two media
# types: shadowed and unreachable bins, cues that match, differ between the
# modes or match nothing, in an order that is not the show's. The report is
# the one a single process makes, byte for byte, as text and as JSON.
set(shared_show "[video]\n")
foreach(bin RANGE 1 3000)
  string(APPEND shared_show "${bin}:Cue\n")
  math(EXPR every_500 "${bin} % 500")
  if(every_500 EQUAL 0)
    string(APPEND shared_show "7:Again\n${bin}0\n")
  endif()
endforeach()
string(APPEND shared_show "[audio]\n")
foreach(bin RANGE 1 50)
  string(APPEND shared_show "${bin}:Rain\n")
endforeach()
set(shared_cues "")
foreach(cue RANGE 2999 1 -2)
  string(APPEND shared_cues "${cue}\n")
  math(EXPR every_100 "${cue} % 100")
  if(every_100 EQUAL 1)
    string(APPEND shared_cues "x${cue}\n${cue}:C\n")
  endif()
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/shared.bins "${shared_show}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/shared.cues "${shared_cues}")
foreach(format text json)
  set(format_args "")
  if(format STREQUAL "json")
    set(format_args "|--json")
  endif()
  add_test(NAME cli.check_cues_shared_${format}
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:standin>" "-DEMULATOR=${emulator}" -DJOBS=3
            "-DARGS=check|--bins|${CMAKE_CURRENT_BINARY_DIR}/shared.bins|--cues|${CMAKE_CURRENT_BINARY_DIR}/shared.cues${format_args}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/SameReport.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  cli_needs(STARTS_PROGRAMS cli.check_cues_shared_${format})
endforeach()
# How a worker is told its task is no option of the command line.
cli_case(error_worker_option ARGS check --bins ${problems} --media 1 --worker-range 1-2
         EXIT 2 STDERR_MATCH "^standin: unknown option --worker-range for check\n$")
# Nor is how a validation test's child is told which test to run.
cli_case(error_validate_only_option ARGS validate --only lifecycle
         EXIT 2 STDERR_MATCH "^standin: unknown option --only for validate\n$")
# A child role is the program started with no arguments and the role named
# in TARVOCK_STANDIN_ROLE: a user's command line is a command whatever the
# environment holds, and a child without its task says so.
cli_case(role_with_arguments ARGS list --bins ${show} --media audio
         EXIT 0 STDOUT expected/list_audio.txt)
set_tests_properties(cli.role_with_arguments PROPERTIES ENVIRONMENT TARVOCK_STANDIN_ROLE=check-worker)
# A child says it on its results, for its parent.
foreach(role_task "check-worker;a check worker's task" "validate-test;a validation test's task")
  list(GET role_task 0 role)
  list(GET role_task 1 task)
  cli_case(role_${role}_without_task INPUT ${show} EXIT 2
           STDOUT_MATCH "^failed the input is not ${task}: no header\n$" STDERR_MATCH "^$")
  set_tests_properties(cli.role_${role}_without_task PROPERTIES ENVIRONMENT TARVOCK_STANDIN_ROLE=${role})
endforeach()
cli_case(check_problems_json ARGS check --bins ${problems} --cues ${problem_cues} --json
         EXIT 1 STDOUT expected/check_problems.json)
cli_case(check_prefix_one_media ARGS check --bins ${problems} --prefix --media 1
         EXIT 1 STDOUT expected/check_prefix_video.txt)
cli_case(check_clean ARGS check --bins crlf.bins
         EXIT 0 STDOUT_MATCH "summary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")
# No finding, but a cue that matches nothing: not clean, in one process or
# in workers, as text and as JSON.
set(unmatched_summary "summary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings; 2 cue answers, 0 differ between modes, 1 match nothing\n$")
cli_case(check_unmatched_cue ARGS check --bins crlf.bins --cues unmatched.cues
         EXIT 1 STDOUT_MATCH "\ncue \"7\": video delimited no match, prefix no match: matches nothing\n${unmatched_summary}")
cli_case(check_unmatched_cue_workers STARTS_PROGRAMS ARGS check --bins crlf.bins --cues unmatched.cues --jobs 2
         EXIT 1 STDOUT_MATCH "\n${unmatched_summary}")
cli_case(check_unmatched_cue_json ARGS check --bins crlf.bins --cues unmatched.cues --json
         EXIT 1 STDOUT_MATCH "\"findings\": \\[\\],\n.*\"cuesUnmatched\": 1,\n    \"clean\": false\n  }\n}\n$")
cli_case(check_bad_cues ARGS check --bins crlf.bins --cues bad.cues
         EXIT 2 STDERR_MATCH "^standin: bad.cues:2: bad escape \\\\q")
cli_case(check_missing_cues ARGS check --bins crlf.bins --cues no-such.cues
         EXIT 2 STDERR_MATCH "^standin: cannot read no-such.cues: No such file or directory\n$")
cli_case(help_check ARGS check --help EXIT 0 STDOUT_MATCH "--json.*--bins.*--cues")

# Before a check of many millions of bin queries, one line says how many;
# --quiet keeps it (and the progress a terminal shows) back. 20,000 bins of
# distinct texts: 200,010,000 queries at most.
set(long_show "[video]\n")
foreach(bin RANGE 1 20000)
  string(APPEND long_show "${bin}:Cue\n")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/long.bins "${long_show}")
cli_case(check_long_says_how_long STARTS_PROGRAMS ARGS check --bins ${CMAKE_CURRENT_BINARY_DIR}/long.bins
         EXIT 0 STDERR_MATCH "^standin: checking 20,000 bins takes up to 200,010,000 bin queries\n$")
cli_case(check_long_quiet STARTS_PROGRAMS ARGS check --bins ${CMAKE_CURRENT_BINARY_DIR}/long.bins --quiet
         EXIT 0 STDOUT_MATCH "\nsummary: 20000 bins, 0 shadowed" STDERR_MATCH "^$")

# A media type without bins is checked in no time and finds nothing: the
# check says so rather than look clean.
cli_case(check_media_without_bins ARGS check --bins ${show} --media midi
         EXIT 0 STDOUT_MATCH "^checking 0 bins in delimited mode, delimiter \":\"\nwarning: the bins file holds no midi bins: there is nothing to check\nsummary: 0 bins, ")
cli_case(check_media_without_bins_json ARGS check --bins ${show} --media midi --json
         EXIT 0 STDOUT_MATCH "\n  \"mediaWithoutBins\": \\[\n    \"midi\"\n  \\],\n")
cli_case(check_no_bins ARGS check --bins no-bins.bins
         EXIT 0 STDOUT_MATCH "^checking 0 bins in delimited mode, delimiter \":\"\nwarning: the bins file holds no bins\n")

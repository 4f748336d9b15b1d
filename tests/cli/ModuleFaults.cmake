# One exit rule: a module that cannot be read is an error for validate too,
# and a module that crashes the program is reported, with the handler.
cli_case(error_validate_missing_module ARGS validate --module /no-such-module.${suffix}
         EXIT 2 STDERR_MATCH "^standin: cannot read /no-such-module.${suffix}: No such file or directory\n$")
set(crashed "^standin: the module crashed: (signal 11 \\(Segmentation fault\\)|exception 0xC0000005) in ApplyInputValue\n$")
cli_case(crash_find ARGS find --module ${modules}/segv_module.${suffix} --bins ${show} 10
         EXIT 2 STDERR_MATCH "${crashed}")
cli_case(crash_check ARGS check --module ${modules}/segv_module.${suffix} --bins ${show}
         EXIT 2 STDERR_MATCH "${crashed}")
cli_case(crash_describe ARGS describe --module ${modules}/segv_module.${suffix}
         EXIT 2 STDERR_MATCH "${crashed}")
cli_case(crash_validate_in_process STARTS_PROGRAMS ARGS validate --in-process --module ${modules}/segv_module.${suffix}
         EXIT 2 STDERR_MATCH "${crashed}")
# A worker that writes far more than the parent keeps of its standard error
# (40,000 bytes) before its module crashes: the reason told is what it said
# last, the crash, not the module's first words.
cli_case(crash_check_workers_noise STARTS_PROGRAMS ARGS check --module ${modules}/segv_module.${suffix} --bins ${show}
         --jobs 2
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of video bins [0-9]+ to [0-9]+ failed: the module crashed: (signal 11 \\(Segmentation fault\\)|exception 0xC0000005) in ApplyInputValue\n$")
set_tests_properties(cli.crash_check_workers_noise PROPERTIES ENVIRONMENT SEGV_NOISE=40000)

# A module that publishes a bin the show does not have (past its end, 0 or
# negative), a bin number without
# the found trigger or the trigger without a number gives no answer: it is an
# error that names what was published and the show's size, in find and check,
# text and JSON, in one process and in workers, for bins, names, cue lists
# and MSC cues alike; a worker's error comes with the range it was checking.
# msc/misbehaving.syx holds, in the video format, GO "1000000" to device 1,
# GO "0.1" to device 2, GO "0.2" to device 3, then GO "10" and GO "1000000"
# to device 4, the names on which the module misbehaves as on "far",
# "no-found" and "no-bin".
set(misbehaving --module ${modules}/misbehaving_module.${suffix})
set(far "the module's trigger for \"far\" published bin 1000000, but the show holds 2 video bins\n")
set(no_found "the module's trigger for \"no-found\" published bin 1 without its found trigger\n")
set(no_bin "the module's trigger for \"no-bin\" fired its found trigger without publishing a bin number\n")
set(zero "the module's trigger for \"zero\" published bin 0, but the show holds 2 picture bins\n")
set(negative "the module's trigger for \"negative\" published bin -1, but the show holds 2 picture bins\n")
# Two workers, one bin each: the first to fail is either.
set(zero_or_negative "the module's trigger for \"(zero|negative)\" published bin (0|-1), but the show holds 2 picture bins\n")
set(far_digits "the module's trigger for \"1000000\" published bin 1000000, but the show holds 2 video bins\n")
set(far_digits_show "the module's trigger for \"1000000\" published bin 1000000, but the show holds 7 video bins\n")
set(no_found_digits "the module's trigger for \"0\\.1\" published bin 1 without its found trigger\n")
set(no_bin_digits "the module's trigger for \"0\\.2\" fired its found trigger without publishing a bin number\n")
set(misbehaving_msc msc/misbehaving.syx|--msc-device)
foreach(publish_case
    "find_far;find|--bins|misbehaving.bins|far;far"
    "find_far_json;find|--bins|misbehaving.bins|--json|far;far"
    "find_no_found;find|--bins|misbehaving.bins|--media|audio|no-found;no_found"
    "find_no_bin;find|--bins|misbehaving.bins|--media|3D|no-bin;no_bin"
    "find_no_bin_json;find|--bins|misbehaving.bins|--media|3D|--json|no-bin;no_bin"
    "check_far;check|--bins|misbehaving.bins|--jobs|1;far"
    "check_far_json;check|--bins|misbehaving.bins|--jobs|1|--json;far"
    "check_no_found;check|--bins|misbehaving.bins|--media|audio|--jobs|1;no_found"
    "check_no_bin_json;check|--bins|misbehaving.bins|--media|3D|--jobs|1|--json;no_bin"
    "check_workers_no_found;check|--bins|misbehaving.bins|--media|audio|--jobs|2;no_found"
    "check_workers_far_json;check|--bins|misbehaving.bins|--media|video|--jobs|2|--json;far"
    "find_zero;find|--bins|misbehaving.bins|--media|picture|zero;zero"
    "find_negative_json;find|--bins|misbehaving.bins|--media|picture|--json|negative;negative"
    "check_zero;check|--bins|misbehaving.bins|--media|picture|--jobs|1;zero"
    "check_workers_picture;check|--bins|misbehaving.bins|--media|picture|--jobs|2;zero_or_negative"
    "find_far_digits;find|--bins|misbehaving.bins|1000000;far_digits"
    "find_cues_far_json;find|--bins|misbehaving.bins|--json|--cues|misbehaving.cues;far"
    "find_msc_far;find|--bins|misbehaving.bins|--msc|${misbehaving_msc}|1;far_digits"
    "find_msc_far_json;find|--bins|misbehaving.bins|--json|--msc|${misbehaving_msc}|1;far_digits"
    "find_msc_no_found;find|--bins|misbehaving.bins|--media|audio|--msc|${misbehaving_msc}|2;no_found_digits"
    "find_msc_no_found_json;find|--bins|misbehaving.bins|--media|audio|--json|--msc|${misbehaving_msc}|2;no_found_digits"
    "find_msc_no_bin;find|--bins|misbehaving.bins|--media|3D|--msc|${misbehaving_msc}|3;no_bin_digits"
    "find_msc_after_a_cue_json;find|--bins|misbehaving.bins|--json|--msc|${misbehaving_msc}|4;far_digits"
    "check_msc_far;check|--bins|${show}|--media|video|--jobs|1|--msc|${misbehaving_msc}|1;far_digits_show"
    "check_msc_far_jobs_json;check|--bins|${show}|--media|video|--jobs|2|--json|--msc|${misbehaving_msc}|1;far_digits_show")
  list(GET publish_case 0 tag)
  list(GET publish_case 1 publish_args)
  list(GET publish_case 2 publish_error)
  string(REPLACE "|" ";" publish_args "${publish_args}")
  set(publish_by "^standin: ")
  set(publish_needs "")
  if(tag MATCHES "workers")
    set(publish_by "^standin: the check of [a-z0-9]+ bins [0-9]+ to [0-9]+ failed: ")
  endif()
  if(tag MATCHES "workers|jobs")
    set(publish_needs STARTS_PROGRAMS)
  endif()
  cli_case(error_published_${tag} ${publish_needs} ARGS ${publish_args} ${misbehaving}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${publish_by}${${publish_error}}")
endforeach()
cli_case(error_published_cue ARGS check --bins ${show} --cues misbehaving.cues ${misbehaving}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the module's trigger for \"far\" published bin 1000000, but the show holds 7 video bins\n$")
# In text, what was answered before the fault stands; JSON writes no half
# document (the table's find_msc_after_a_cue_json row).
cli_case(error_published_msc_after_a_cue ARGS find --bins misbehaving.bins --msc ${misbehaving_msc} 4 ${misbehaving}
         EXIT 2 STDOUT_MATCH "^GO \"10\" \\(byte 34\\) -> video bin 1 \"10:Thunder\"\n$"
         STDERR_MATCH "^standin: ${far_digits}$")

# A module that ends the process with status 0, in a handler or as it loads,
# never passes for a clean run: the program knows it had not reached its own
# end. One whose load-time code aborts is blamed, not the program. (Windows
# cannot tell the status exit was given.)
set(ended "^standin: the module ended the process( \\(status 0\\))? in")
foreach(ending_case
    "find;find|--bins|misbehaving.bins|exit;ApplyInputValue"
    "find_json;find|--bins|misbehaving.bins|--json|exit;ApplyInputValue"
    "check;check|--bins|misbehaving.bins|--media|midi|--jobs|1;ApplyInputValue"
    "check_json;check|--bins|misbehaving.bins|--media|midi|--jobs|1|--json;ApplyInputValue")
  list(GET ending_case 0 tag)
  list(GET ending_case 1 ending_args)
  list(GET ending_case 2 handler)
  string(REPLACE "|" ";" ending_args "${ending_args}")
  cli_case(error_exit_${tag} ARGS ${ending_args} ${misbehaving}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${ended} ${handler}\n$")
endforeach()
# A module that fails on the second name takes nothing of the first with
# it: the text answer already made reaches a pipe and a file alike, while
# JSON writes no half document.
set(failed_crash "the module crashed: (signal 11 \\(Segmentation fault\\)|exception 0xC0000005) in ApplyInputValue")
set(failed_abort "the module crashed: [^\n]+ in ApplyInputValue")
set(failed_hang "the module hung: no host call for 1 s in ApplyInputValue")
foreach(failing crash abort hang)
  foreach(sink pipe file)
    set(sink_args "")
    if(sink STREQUAL "file")
      set(sink_args OUTPUT_TO "${CMAKE_CURRENT_BINARY_DIR}/answered-before-${failing}.txt")
    endif()
    cli_case(answered_before_${failing}_${sink}
             ARGS find --bins misbehaving.bins --hang-after 1 ${misbehaving} 10 ${failing} 10
             ${sink_args} EXIT 2 STDOUT_MATCH "^\"10\" -> video bin 1 \"10:Thunder\"\n$"
             STDERR_MATCH "^standin: ${failed_${failing}}\n$")
  endforeach()
  cli_case(answered_before_${failing}_json
           ARGS find --bins misbehaving.bins --hang-after 1 --json ${misbehaving} 10 ${failing}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${failed_${failing}}\n$")
endforeach()
# The same past the C library's exit handlers, and on Windows through the
# system's own call, which runs none of them.
set(ending_names _exit)
if(WIN32)
  list(APPEND ending_names ExitProcess)
endif()
foreach(ending_name ${ending_names})
  cli_case(error_exit_${ending_name}_find ARGS find --bins ending.bins ${misbehaving} ${ending_name}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${ended} ApplyInputValue\n$")
endforeach()
foreach(ending_case "_exit;video" "ExitProcess;audio")
  list(GET ending_case 0 ending_name)
  list(GET ending_case 1 ending_media)
  if(ending_name IN_LIST ending_names)
    cli_case(error_exit_${ending_name}_check ARGS check --bins ending.bins --media ${ending_media}
             --jobs 1 ${misbehaving}
             EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${ended} ApplyInputValue\n$")
    cli_case(error_exit_${ending_name}_check_workers STARTS_PROGRAMS ARGS check --bins ending.bins
             --media ${ending_media} --jobs 2 ${misbehaving}
             EXIT 2 STDOUT_MATCH "^$"
             STDERR_MATCH "^standin: the check of ${ending_media} bins 1 to 1 failed: the module ended the process( \\(status 0\\))? in ApplyInputValue\n$")
  endif()
endforeach()
cli_case(error_exit_check_workers STARTS_PROGRAMS ARGS check --bins misbehaving.bins --media midi --jobs 2 ${misbehaving}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of midi bins 1 to 1 failed: the module ended the process( \\(status 0\\))? in ApplyInputValue\n$")
# A worker's failure is the one it says on its results: a module that
# writes a line like the program's own on standard error and ends the
# process past the program's reports is told by how the worker ended, and
# its line is never taken for the reason.
cli_case(error_quiet_end_check_workers STARTS_PROGRAMS ARGS check --bins quiet-end.bins --jobs 2
         ${misbehaving} EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of video bins 1 to 1 failed: the worker ended with exit status 3\n$")
# A module that writes past a buffer the host hands it is stopped at the
# first byte past the end it touches (the page after it is closed; a
# memset may write its last bytes first), or, where the
# buffer's alignment leaves a few bytes after it or the write is before its
# start, named when the call returns: which buffer, which handler, how far,
# exit 2, in every command that hands that buffer over, in one process and
# with workers. The module of each fault is built in tests/CMakeLists.txt.
set(help_past "^standin: the module wrote past the end of the help text buffer \\(1024 bytes\\) in GetHelpText: stopped at byte [0-9]+ past it\n$")
set(record_past "^standin: the module wrote (past the end of the actor record \\([0-9]+ bytes\\) in GetActorInfo: stopped at byte [0-9]+ past it|4 bytes past the end of the actor record \\([0-9]+ bytes\\) in GetActorInfo)\n$")
set(label_past "^standin: the module wrote past the end of the label buffer \\(8 bytes\\) in FormatInputValue: stopped at byte [0-9]+ past it\n$")
foreach(overrun_case
    "help_8;helppast8;describe;help_past"
    "help_64;helppast64;describe;help_past"
    "record_4_describe;recordpast4;describe;record_past"
    "record_256_describe;recordpast256;describe;record_past"
    "record_256_find;recordpast256;find|--bins|${show}|10;record_past"
    "record_256_list;recordpast256;list|--bins|${show};record_past"
    "record_256_check;recordpast256;check|--bins|${show}|--jobs|1;record_past"
    "record_256_check_workers;recordpast256;check|--bins|${show}|--jobs|2|--json;record_past"
    "label_describe;labelpast;describe;label_past"
    "label_find;labelpast;find|--bins|${show}|--json|10;label_past"
    "label_list;labelpast;list|--bins|${show};label_past"
    "label_check_workers;labelpast;check|--bins|${show}|--jobs|2;label_past")
  list(GET overrun_case 0 tag)
  list(GET overrun_case 1 fault)
  list(GET overrun_case 2 overrun_args)
  list(GET overrun_case 3 overrun_error)
  string(REPLACE "|" ";" overrun_args "${overrun_args}")
  set(overrun_needs NATIVE)
  if(tag MATCHES "workers")
    set(overrun_needs STARTS_PROGRAMS)
  endif()
  cli_case(error_overrun_${tag} ${overrun_needs} ARGS ${overrun_args} --module ${modules}/host_fault_${fault}_module.${suffix}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${${overrun_error}}")
endforeach()
cli_case(error_overrun_help_before ARGS describe --module ${modules}/host_fault_helpbefore_module.${suffix}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the module wrote 4 bytes before the start of the help text buffer \\(1024 bytes\\) in GetHelpText\n$")

# A module that ends the process with status 0 (_Exit, on Windows through
# ExitProcess) as it loads, in GetActorInfo or as it unloads: every command
# that loads it says so.
foreach(load_case
    "find;find|--bins|${show}|10"
    "check;check|--bins|${show}"
    "check_json;check|--bins|${show}|--json"
    "list;list|--bins|${show}"
    "describe;describe")
  list(GET load_case 0 tag)
  list(GET load_case 1 load_args)
  string(REPLACE "|" ";" load_args "${load_args}")
  foreach(ending "exit;its load-time code" "info;GetActorInfo" "unload;its unload code")
    list(GET ending 0 ending_tag)
    list(GET ending 1 ending_where)
    set(ending_name error_exit_at_load_${tag})
    if(NOT ending_tag STREQUAL "exit")
      set(ending_name error_exit_at_${ending_tag}_${tag})
    endif()
    cli_case(${ending_name} ARGS ${load_args} --module ${modules}/load_${ending_tag}_module.${suffix}
             EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${ended} ${ending_where}\n$")
  endforeach()
endforeach()
cli_case(crash_at_load ARGS find --bins ${show} --module ${modules}/load_abort_module.${suffix} 10
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the module crashed: [^\n]+ in its load-time code\n$")

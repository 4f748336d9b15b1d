cli_case(version ARGS --version EXIT 0 STDOUT_MATCH "^standin \\(Tarvock\\) ${PROJECT_VERSION}\ncommit [0-9A-Za-z._+-]+\nCopyright \\(c\\) [0-9]+ the Tarvock developers\nLicence: MIT [^\n]+\n([^\n]+\n)+$")
cli_case(help_find ARGS find --help EXIT 0 STDOUT_MATCH "--bins.*--media.*--prefix.*--delimiter")
cli_case(help_describe ARGS describe --help EXIT 0 STDOUT_MATCH "--module.*--trace")
cli_case(describe ARGS describe EXIT 0
         STDOUT_MATCH "^actor     Tarvock\ncategory  'cntl'\nclass     'uKzd'\n.*area      96 x 48\n.*in 1      media_type  \"mtyp\" int     propdef  1    5    1\n        values: 1 video, 2 audio, 3 midi, 4 picture, 5 3D\n        The type of media bin.*in 4      delimiter   \"del \" int     char     32   126  58\n.*out 2     bin_found   \"otrg\" bool    trig     0    1    0\n        Triggered when a matching bin is found.\n$")
# Output that cannot be written is an error that names the stream, whatever
# the command; so is a trace that cannot be written.
foreach(output_case
    "find;find|--bins|${show}|10"
    "find_json;find|--bins|${show}|--json|10"
    "check_json;check|--bins|${problems}|--json"
    "list_json;list|--bins|${show}|--json"
    "check;check|--bins|${problems}"
    "describe;describe"
    "validate;validate|--seed|5|--rounds|10"
    "help;find|--help"
    "version;--version")
  list(GET output_case 0 tag)
  list(GET output_case 1 output_args)
  string(REPLACE "|" ";" output_args "${output_args}")
  cli_case(write_error_${tag} ARGS ${output_args} OUTPUT_TO /dev/full
           EXIT 2 STDERR_MATCH "^standin: cannot write standard output: [^\n]+\n$")
endforeach()
cli_case(write_error_trace ARGS find --bins ${show} --trace 10 ERROR_TO /dev/full EXIT 2)

# Every option's value: never empty, numbers within their range, names
# within the host's limit; unknown commands and options named as such.
foreach(empty_case
    "media;find|--bins|${show}|--media|{EMPTY}|1;--media"
    "delimiter;find|--bins|${show}|--delimiter|{EMPTY}|1;--delimiter"
    "module;find|--module|{EMPTY}|--bins|${show}|1;--module"
    "bins;check|--bins|{EMPTY};--bins"
    "cues;check|--bins|${show}|--cues|{EMPTY};--cues"
    "media_assigned;find|--media=|--bins|${show}|1;--media"
    "validate_module;validate|--module=;--module")
  list(GET empty_case 0 tag)
  list(GET empty_case 1 empty_args)
  list(GET empty_case 2 empty_option)
  string(REPLACE "|" ";" empty_args "${empty_args}")
  cli_case(error_empty_${tag} ARGS ${empty_args}
           EXIT 2 STDERR_MATCH "^standin: ${empty_option} is given an empty value\n$")
endforeach()
string(REPEAT "n" 999 name_999)
string(REPEAT "n" 1000 name_1000)
cli_case(find_name_of_999_bytes ARGS find --bins ${show} ${name_999}
         EXIT 1 STDOUT_MATCH "^\"n+\" -> no match \\(bin_number stays 0\\)\n$")
cli_case(error_find_name_too_long ARGS find --bins ${show} 10 ${name_1000}
         EXIT 2 STDERR_MATCH "^standin: name 2 is 1000 bytes; the host takes at most 999\n$")
foreach(number_case
    "jobs_word;check|--bins|${show}|--jobs|abc;--jobs \"abc\" is not a whole number from 1 to 256"
    "jobs_zero;check|--bins|${show}|--jobs|0;--jobs \"0\" is not a whole number from 1 to 256"
    "jobs_over;check|--bins|${show}|--jobs|257;--jobs \"257\" is not a whole number from 1 to 256"
    "jobs_trailing;check|--bins|${show}|--jobs|2x;--jobs \"2x\" is not a whole number from 1 to 256"
    "rounds_zero;validate|--rounds|0;--rounds \"0\" is not a whole number from 1 to 10000000"
    "seed_negative;validate|--seed|-1;--seed \"-1\" is not a whole number from 0 to 18446744073709551615"
    "seed_over;validate|--seed|18446744073709551616;--seed \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615")
  list(GET number_case 0 tag)
  list(GET number_case 1 number_args)
  list(GET number_case 2 number_error)
  string(REPLACE "|" ";" number_args "${number_args}")
  cli_case(error_number_${tag} ARGS ${number_args}
           EXIT 2 STDERR_MATCH "^standin: ${number_error}\n$")
endforeach()
cli_case(validate_largest_seed STARTS_PROGRAMS ARGS validate --seed 18446744073709551615 --rounds 10 --json
         EXIT 0 STDOUT_MATCH "\"seed\": 18446744073709551615,")
cli_case(error_unknown_command ARGS bogus
         EXIT 2 STDERR_MATCH "^standin: unknown command \"bogus\" \\(commands: find, list, describe, check or validate\\)\n$")
cli_case(error_unknown_option_first ARGS --bogus
         EXIT 2 STDERR_MATCH "^standin: unknown option --bogus before the command\n$")
cli_case(error_unknown_option ARGS find --bins ${show} --bogus 10
         EXIT 2 STDERR_MATCH "^standin: unknown option --bogus for find\n$")
cli_case(error_unknown_option_value ARGS check --bins ${show} --bogus=3
         EXIT 2 STDERR_MATCH "^standin: unknown option --bogus for check\n$")
cli_case(error_argument_not_taken ARGS describe extra
         EXIT 2 STDERR_MATCH "^standin: describe takes no argument \"extra\"\n$")
cli_case(error_no_arguments EXIT 2
         STDERR_MATCH "^standin: a command is required: find, list, describe, check or validate")
cli_case(help_check_media ARGS check --help
         EXIT 0 STDOUT_MATCH "--media[^\n]*\\(default: every media type the bins file holds\\)")
cli_case(help_find_media ARGS find --help EXIT 0 STDOUT_MATCH "--media[^\n]*\\(default: video\\)")

# After "--" every argument is a name, even one that begins with "-"; a
# command that takes no names takes none there either.
cli_case(find_names_after_dashes ARGS find --bins ${show} -- --x -1
         EXIT 1 STDOUT_MATCH "^\"--x\" -> no match \\(bin_number stays 0\\)\n\"-1\" -> no match \\(bin_number stays 0\\)\n$")
cli_case(find_names_both_sides_of_dashes ARGS find --bins ${show} 10 -- 10 --json
         EXIT 1 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n\"10\" -> video bin 3 \"10:Thunder\"\n\"--json\" -> no match \\(bin_number stays 3\\)\n$")
cli_case(find_names_after_dashes_json ARGS find --bins ${show} --json -- --bins
         EXIT 1 STDOUT_MATCH "\"results\": \\[\n    {\n      \"name\": \"--bins\",\n      \"matched\": false,")
cli_case(find_only_dashes ARGS find --bins ${show} --
         EXIT 2 STDERR_MATCH "^standin: find takes one NAME or more, --cues FILE, --msc FILE or --asc FILE, to look up\n$")
foreach(dashes_case
    "describe;describe|--|--x"
    "list;list|--bins|${show}|--|x"
    "check;check|--bins|${show}|--|--x")
  list(GET dashes_case 0 tag)
  list(GET dashes_case 1 dashes_args)
  string(REPLACE "|" ";" dashes_args "${dashes_args}")
  list(GET dashes_args 0 command)
  list(GET dashes_args -1 operand)
  cli_case(error_operand_after_dashes_${tag} ARGS ${dashes_args}
           EXIT 2 STDERR_MATCH "^standin: ${command} takes no argument \"${operand}\"\n$")
endforeach()

# Every text in a message that is not the program's own is escaped: option
# values, paths, the loader's reason, the byte after a bad escape.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad-escape-control.bins "[video]\n\"1\\${escape}c\"\n")
set(no_escape "[^${escape}]*")
foreach(escape_case
    "seed;validate|--seed|1${escape}c;--seed \"1\\\\x1bc\" is not a whole number"
    "rounds;validate|--rounds|1${escape}c;--rounds \"1\\\\x1bc\" is not a whole number"
    "jobs;check|--bins|${show}|--jobs|1${escape}c;--jobs \"1\\\\x1bc\" is not a whole number"
    "bins_path;find|--bins|no-such${escape}c.bins|1;cannot read no-such<1b>c.bins: "
    "module_path;find|--module|no-such${escape}c|--bins|${show}|1;cannot load module no-such<1b>c: "
    "cues_path;check|--bins|${show}|--cues|no-such${escape}c.cues;cannot read no-such<1b>c.cues: "
    "bad_escape;find|--bins|${CMAKE_CURRENT_BINARY_DIR}/bad-escape-control.bins|1;bad-escape-control.bins:2: bad escape \\\\\\\\x1b "
    "media;find|--bins|${show}|--media|v${escape}c|1;unknown media type \"v\\\\x1bc\""
    "delimiter;find|--bins|${show}|--delimiter|${escape}c|1;the delimiter \"\\\\x1bc\" is not")
  list(GET escape_case 0 tag)
  list(GET escape_case 1 escape_args)
  list(GET escape_case 2 escape_error)
  string(REPLACE "|" ";" escape_args "${escape_args}")
  cli_case(error_escaped_${tag} ARGS ${escape_args}
           EXIT 2 STDERR_MATCH "^standin: ${no_escape}${escape_error}${no_escape}\n$")
endforeach()

# A write that fails is named with the system's reason, however long before
# the end it failed; with SIGPIPE ignored, a closed pipe is "Broken pipe".
if(NOT WIN32)
  foreach(full_case
      "find;find|--bins|${show}|10"
      "check_json;check|--bins|${problems}|--json"
      "list;list|--bins|${show}")
    list(GET full_case 0 tag)
    list(GET full_case 1 full_args)
    string(REPLACE "|" ";" full_args "${full_args}")
    cli_case(write_error_reason_${tag} ARGS ${full_args} OUTPUT_TO /dev/full
             EXIT 2 STDERR_MATCH "^standin: cannot write standard output: No space left on device\n$")
  endforeach()
  # The reader has gone before the show reaches standin (it opens and closes
  # a FIFO that the show waits on), so the first write meets a closed pipe.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/broken-pipe.sh [=[
trap '' PIPE
rm -f gone.fifo && mkfifo gone.fifo || exit 1
{ { cat gone.fifo >/dev/null && cat "$2"; } | "$1" list --bins -; echo "status $?" >&2; } | { exec >gone.fifo; }
]=])
  cli_case(write_error_broken_pipe STARTS_PROGRAMS PROGRAM /bin/sh WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS broken-pipe.sh $<TARGET_FILE:standin> ${CMAKE_CURRENT_SOURCE_DIR}/${show}
           EXIT 0 STDERR_MATCH "^standin: cannot write standard output: Broken pipe\nstatus 2\n$")
endif()

# One rule for a number in every option: decimal digits alone, no sign and
# no blank; leading zeros are digits like any.
foreach(number_rule_case
    "delimiter_blank;find|--bins|${show}|--delimiter| 58|10;the delimiter \" 58\" is not one character or a code from 32 to 126"
    "delimiter_plus;find|--bins|${show}|--delimiter|+58|10;the delimiter \"\\+58\" is not one character or a code from 32 to 126"
    "delimiter_minus;find|--bins|${show}|--delimiter|-58|10;the delimiter \"-58\" is not one character or a code from 32 to 126"
    "jobs_blank;check|--bins|${show}|--jobs| 4;--jobs \" 4\" is not a whole number from 1 to 256"
    "jobs_plus;check|--bins|${show}|--jobs|+4;--jobs \"\\+4\" is not a whole number from 1 to 256"
    "rounds_plus;validate|--rounds|+3;--rounds \"\\+3\" is not a whole number from 1 to 10000000"
    "seed_blank;validate|--seed| 1;--seed \" 1\" is not a whole number from 0 to 18446744073709551615")
  list(GET number_rule_case 0 tag)
  list(GET number_rule_case 1 number_args)
  list(GET number_rule_case 2 number_error)
  string(REPLACE "|" ";" number_args "${number_args}")
  cli_case(error_number_rule_${tag} ARGS ${number_args}
           EXIT 2 STDERR_MATCH "^standin: ${number_error}")
endforeach()
cli_case(find_delimiter_leading_zero ARGS find --bins ${show} --delimiter 058 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n$")
cli_case(check_jobs_leading_zero STARTS_PROGRAMS ARGS check --bins ${problems} --cues ${problem_cues} --jobs 03
         EXIT 1 STDOUT expected/check_problems.txt)

# Standard input is read once: one option at most may be given "-".
foreach(input_case
    "check;check|--bins|-|--cues|-"
    "find;find|--bins|-|--cues|-|10")
  list(GET input_case 0 tag)
  list(GET input_case 1 input_args)
  string(REPLACE "|" ";" input_args "${input_args}")
  cli_case(error_standard_input_twice_${tag} ARGS ${input_args} INPUT ${show}
           EXIT 2 STDERR_MATCH "^standin: --bins and --cues both read standard input \\(\"-\"\\), which can be read once: give one of them a file\n$")
endforeach()
cli_case(check_cues_from_input ARGS check --bins ${problems} --cues - INPUT ${problem_cues}
         EXIT 1 STDOUT expected/check_problems.txt)

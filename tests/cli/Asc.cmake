# --asc: the cue lists of a lighting desk's show file, answered in file order
# with their lists, labels and lines. examples/desk.asc holds list 1 "Main"
# (1.0 "House to half", 10 "Storm" with two parts, 10.5 and 100 "Finale")
# and list 2 "Backups" (7 "Blackout"), then a sub that is no cue. In asc/:
# warnings.asc (CR line ends, no ENDDATA, cue 1 twice in list 1 as 1 and
# 1.0, .5 and 0.50 against forms.bins's 0.5, an unknown keyword on two
# lines, a $SEQUENCE list with 01 and a $CUE), no-cues.asc (a group and a
# sub alone), and one fault each: bad-number.asc (cue 2x on line 4),
# no-number.asc (a Cue line with a comment only, CR LF), utf16.asc.
# copied.asc (cues 10 "Storm" and 100 "Finale", CR LF, no ENDDATA) ends with
# 0x1A, as copy a+b c leaves it.
set(desk_asc ../../examples/desk.asc)
set(desk_warning "standin: warning: cue 1.0 list 1 \"House to half\" \\(line 8\\): the desk may send \"1.0\"; video bin 1 \"1:Opening\" \\(line 6\\) answers to \"1\"\n")
cli_case(find_asc ARGS find --bins ${show} --asc ${desk_asc}
         EXIT 1 STDOUT expected/find_asc.txt STDERR_MATCH "^${desk_warning}$")
cli_case(check_asc ARGS check --bins ${show} --media video --asc ${desk_asc}
         EXIT 1 STDOUT expected/check_asc.txt)
cli_case(check_asc_workers STARTS_PROGRAMS ARGS check --bins ${show} --media video --asc ${desk_asc} --jobs 2
         EXIT 1 STDOUT expected/check_asc.txt)
cli_case(find_asc_list_json ARGS find --bins ${show} --asc ${desk_asc} --cue-list 2 --json
         EXIT 1 STDOUT expected/find_asc_list.json
         STDERR_MATCH "^standin: warning: ../../examples/desk.asc: list 1 \"Main\" \\(line 6\\): 4 cues left out by --cue-list 2\n$")
cli_case(find_asc_from_input ARGS find --bins ${show} --asc - --cue-list 1 100 INPUT ${CMAKE_CURRENT_SOURCE_DIR}/${desk_asc}
         EXIT 1 STDOUT_MATCH "^\"100\" -> video bin 2 \"100:Finale\"\ncue 1.0 list 1 \"House to half\" \\(line 8\\) -> no match \\(bin_number stays 2\\)\n.*\ncue 100 list 1 \"Finale\" \\(line 20\\) -> video bin 2 \"100:Finale\"\nasc: \\(standard input\\): 4 cues of list 1 \"Main\", 1 left out in 1 other list, 2 warnings\n$")
cli_case(check_asc_json ARGS check --bins ${show} --asc ${desk_asc} --json
         EXIT 1 STDOUT_MATCH "\"cue\": \"10\",\n      \"media\": \"audio\",\n      \"delimited\": 2,\n      \"prefix\": 2,\n      \"differs\": false,\n      \"matches\": true,\n      \"asc\": {\n        \"list\": 1,\n        \"number\": \"10\",\n        \"label\": \"Storm\",\n        \"line\": 11\n      }\n.*\"warnings\": 4,.*\"asc\": {\n    \"file\": \"../../examples/desk.asc\",\n    \"cueList\": \"all\",\n    \"cues\": 5,.*\"numberForms\": \\[\n      {\n        \"cue\": {\n          \"list\": 1,\n          \"number\": \"1.0\",.*\"media\": \"audio\",\n        \"bin\": 1,\n        \"binName\": \"1:Overture\",\n        \"answersTo\": \"1\"\n      }\n    \\],\n    \"warnings\": 2\n  }\n}\n$")
# Every warning a show programmer must be told, each counted.
cli_case(check_asc_warnings ARGS check --bins asc/forms.bins --asc asc/warnings.asc
         EXIT 1 STDOUT_MATCH "^checking 3 bins in delimited mode, delimiter \":\"
warning: asc/warnings.asc:6: unknown keyword \"Frobnicate\" skipped, on 2 lines
warning: asc/warnings.asc has no ENDDATA: the file may be cut short after line 12; its 5 cues were read all the same
warning: cue 1.0 list 1 \\(line 7\\) has the number of cue 1 list 1 \\(line 5\\): the same number twice in one list
warning: cue .5 list 1 \"Preset\" \\(line 3\\): the desk may send \".5\"; video bin 2 \"0.5:Preset\" \\(line 3\\) answers to \"0.5\"
warning: cue 1.0 list 1 \\(line 7\\): the desk may send \"1.0\"; video bin 1 \"1:Opening\" \\(line 2\\) answers to \"1\"
warning: cue 01 list 2 \\(line 10\\): the desk may send \"01\"; video bin 1 \"1:Opening\" \\(line 2\\) answers to \"1\"
warning: cue 0.50 list 2 \\(line 11\\): the desk may send \"0.50\"; video bin 2 \"0.5:Preset\" \\(line 3\\) answers to \"0.5\"
cue .5 list 1 \"Preset\" \\(line 3\\): video delimited no match, prefix no match: matches nothing
.*
asc: asc/warnings.asc: 5 cues in 2 lists \\(list 1: 3, list 2 \"Other\": 2\\)
summary: 3 bins, 0 shadowed, 0 unreachable, 0 notes, 7 warnings; 5 cue answers, 0 differ between modes, 4 match nothing\n$")
cli_case(check_asc_warnings_json ARGS check --bins asc/forms.bins --asc asc/warnings.asc --cue-list 2 --json
         EXIT 1 STDOUT_MATCH "\"warnings\": 5,.*\"cueList\": 2,\n    \"cues\": 2,.*\"endData\": false,\n    \"lines\": 12,\n    \"unknownKeywords\": \\[\n      {\n        \"keyword\": \"Frobnicate\",\n        \"line\": 6,\n        \"lines\": 2\n      }\n    \\],\n    \"repeats\": \\[\\],.*\"warnings\": 5\n  }\n}\n$")
# With a recording too: the recorded cues the plan does not hold, and the
# plan's cues the recording never fired.
cli_case(check_asc_msc ARGS check --bins ${show} --media video --asc ${desk_asc} --msc ${desk}
         EXIT 1 STDOUT_MATCH "\nwarning: GO \"100\" list \"2\" \\(track 2, tick 2400, 0:03.000\\) names a cue ../../examples/desk.asc does not hold: the recording and the plan disagree\n.*\ncue 7 list 2 \"Blackout\" \\(line 24\\): video delimited no match, prefix no match: matches nothing\ncue \"1\" \\(GO, track 2, tick 0, 0:00.000\\): .*\nasc: ../../examples/desk.asc: 5 cues in 2 lists \\(list 1 \"Main\": 4, list 2 \"Backups\": 1\\); the recording never fired 2 of them\n.*\nsummary: 7 bins, 1 shadowed, 0 unreachable, 2 notes, 3 warnings; ")
cli_case(check_asc_msc_json ARGS check --bins ${show} --media video --asc ${desk_asc} --msc ${desk} --json
         EXIT 1 STDOUT_MATCH "\"recordedNotInFile\": \\[\n      {\n        \"command\": \"GO\",\n        \"list\": \"2\",\n        \"path\": null,\n        \"device\": 127,\n        \"format\": 48,\n        \"number\": \"100\",\n        \"source\": {\n          \"track\": 2,\n          \"tick\": 2400,\n          \"seconds\": 3.0\n        }\n      }\n    \\],\n    \"neverFired\": 2,\n    \"warnings\": 2\n  },\n  \"msc\": {")
# The final 0x1A of a file joined with copy a+b c is left out, said once in
# a note, and no line: the file ends after line 6.
set(copied_asc_note "^standin: note: asc/copied.asc: its last byte, 0x1A \\(Ctrl-Z\\), is an old end-of-file mark: left out\n")
set(copied_asc_end "asc/copied.asc has no ENDDATA: the file may be cut short after line 6; its 2 cues were read all the same\n")
cli_case(find_asc_end_of_file_mark ARGS find --bins ${show} --asc asc/copied.asc
         EXIT 0 STDOUT_MATCH "^cue 10 list 1 \"Storm\" \\(line 3\\) -> video bin 3 \"10:Thunder\"\ncue 100 list 1 \"Finale\" \\(line 5\\) -> video bin 2 \"100:Finale\"\nasc: asc/copied.asc: 2 cues in 1 list \\(list 1: 2\\), 1 warning\n$"
         STDERR_MATCH "${copied_asc_note}standin: warning: ${copied_asc_end}$")
cli_case(check_asc_end_of_file_mark ARGS check --bins ${show} --media video --asc asc/copied.asc
         EXIT 1 STDOUT_MATCH "\nwarning: ${copied_asc_end}.*\ncue 100 list 1 \"Finale\" \\(line 5\\): video delimited bin 2 \"100:Finale\", prefix bin 2 \"100:Finale\"\nasc: asc/copied.asc: 2 cues in 1 list \\(list 1: 2\\)\n"
         STDERR_MATCH "${copied_asc_note}$")
# A file that keeps no cue looks up nothing: an error alone, a warning beside
# other names; in check a counted warning.
cli_case(error_find_asc_no_cues ARGS find --bins ${show} --asc asc/no-cues.asc
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: asc/no-cues.asc holds no cue: there is nothing to look up\n$")
cli_case(find_asc_no_cues_with_names ARGS find --bins ${show} --asc asc/no-cues.asc 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\nasc: asc/no-cues.asc: 0 cues in 0 lists, 1 warning\n$"
         STDERR_MATCH "^standin: warning: asc/no-cues.asc holds no cue: there is nothing to answer\n$")
cli_case(check_asc_no_cues ARGS check --bins ${show} --media video --asc asc/no-cues.asc
         EXIT 1 STDOUT_MATCH "\nwarning: asc/no-cues.asc holds no cue: there is nothing to answer\n.*\nsummary: 7 bins, 1 shadowed, 0 unreachable, 2 notes, 2 warnings; 0 cue answers,")
# A file that is not a show file, or breaks the format, is an error with its
# line, and nothing is looked up.
foreach(asc_case
    "bad_number;asc/bad-number.asc;asc/bad-number.asc:4: the cue number \"2x\" is not digits with at most one \"\\.\""
    "no_number;asc/no-number.asc;asc/no-number.asc:4: a Cue line without a cue number"
    "utf16;asc/utf16.asc;asc/utf16.asc: the file is UTF-16 text \\(it begins with a UTF-16 byte order mark\\), not a USITT ASCII show file: save it as ASCII or UTF-8"
    "midi;${desk};${desk}: the file is a Standard MIDI File \\(it begins with MThd\\), not a USITT ASCII show file: a recording is read with --msc"
    "bins;${show};${show}: the file does not look like a USITT ASCII show file: its line 1 begins \"# A small show: video an\", which is no keyword of it"
    "empty;asc/empty.asc;asc/empty.asc: the file is empty: it holds no USITT ASCII show"
    "missing;no-such.asc;cannot read no-such.asc: No such file or directory"
    "folder;asc;cannot read asc: Is a directory")
  list(GET asc_case 0 tag)
  list(GET asc_case 1 asc_file)
  list(GET asc_case 2 asc_error)
  cli_case(error_asc_${tag} ARGS check --bins ${show} --asc ${asc_file}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${asc_error}\n$")
endforeach()
cli_case(error_find_asc_bad_number ARGS find --bins ${show} --asc asc/bad-number.asc 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: asc/bad-number.asc:4: the cue number \"2x\" is not")
foreach(asc_option_case
    "cue_list_word;--asc|${desk_asc}|--cue-list|main;--cue-list \"main\" is not a list number from 0 to 2147483647, or all"
    "cue_list_sign;--asc|${desk_asc}|--cue-list|+1;--cue-list \"\\+1\" is not a list number from 0 to 2147483647, or all"
    "cue_list_not_held;--asc|${desk_asc}|--cue-list|3;../../examples/desk.asc holds no list 3: its lists are 1 and 2"
    "cue_list_alone;--cue-list|1;--cue-list is given without --asc, the desk show file whose list it keeps"
    "empty_asc;--asc|{EMPTY};--asc is given an empty value"
    "asc_and_bins_from_input;--bins|-|--asc|-;--bins and --asc both read standard input \\(\"-\"\\), which can be read once: give one of them a file")
  list(GET asc_option_case 0 tag)
  list(GET asc_option_case 1 asc_args)
  list(GET asc_option_case 2 asc_error)
  string(REPLACE "|" ";" asc_args "${asc_args}")
  if(NOT asc_args MATCHES "^--bins")
    list(PREPEND asc_args --bins ${show})
  endif()
  cli_case(error_asc_${tag} ARGS find ${asc_args} 10 EXIT 2 STDERR_MATCH "^standin: ${asc_error}\n$")
endforeach()
cli_case(help_check_asc ARGS check --help EXIT 0 STDOUT_MATCH "\n +--asc [^\n]+\n +--cue-list ")
# check --asc of a file whose name holds Japanese and accented characters:
# on Windows, under Wine, through the wide-character calls, with workers.
file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/${desk_asc} "${unicode_folder}/卓 été.asc")
cli_case(unicode_check_asc STARTS_PROGRAMS PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS check --bins ${CMAKE_CURRENT_SOURCE_DIR}/${show} --media video --asc "卓 été.asc" --jobs 2
         EXIT 1 STDOUT_MATCH "\ncue 10 list 1 \"Storm\" \\(line 11\\): video delimited bin 3 \"10:Thunder\", prefix bin 2 \"100:Finale\": differs between modes\n.*\nasc: 卓 été\\.asc: 5 cues in 2 lists ")
set_tests_properties(cli.unicode_check_asc PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)

# --msc: the cues a show controller sent, from a MIDI file or a SysEx dump,
# looked up in file order with their sources. examples/desk.mid is of format
# 1 at 480 ticks a quarter: its first track holds the tempo map (120 a minute,
# then 60 from tick 1920, 0:02.000), its second a note by running status and
# GO 1, GO 10 (lighting), STOP 10, GO 100 list 2, a GO of the next cue, a
# TIMED_GO 7 and a GO 10 to device 5, half a second apart until the change
# and a second apart after it. examples/desk.syx holds GO 1, GO 10 list 2 to
# device 0x4F, an identity request, GO 100 (projection), a GO of the next
# cue, and GO 7 to group 1 in the all-types format. In msc/: format0.mid, a
# header of 8 bytes, a chunk of unknown type, running status, a tempo change
# to 240 a minute at tick 96 of 96 a quarter, GO 10 sent in two packets
# (tick 192) and an escape holding GO 100 (tick 288); smpte.mid, 25 frames of
# 40 ticks a second and GO 1 at tick 2500; and one fault each: cut-short.mid
# (its last 5 bytes gone), past-chunk.mid (a meta event of 200 bytes in a
# chunk of 13), long-number.mid (a delta time of 5 bytes), no-f7.syx (GO 10
# without its F7, which the next message's F0 ends), bad-cue.mid (GO "1A"),
# not-midi.txt. order.mid is of format 1 at 480 a quarter: GO 1 at 0:00 and
# GO 10 at 0:01 on track 2, GO 7 at 0:00.5 on track 3. wire.mid is of format
# 0: GO 10 split across two escapes after 3 bytes, with a MIDI clock byte in
# its second half, then an F0 event holding another maker's message that the
# F0 of a GO 100 cuts short.
set(desk ../../examples/desk.mid)
set(desk_dump ../../examples/desk.syx)
cli_case(find_msc ARGS find --bins ${show} --msc ${desk}
         EXIT 1 STDOUT expected/find_msc.txt)
cli_case(check_msc ARGS check --bins ${show} --media video --msc ${desk}
         EXIT 1 STDOUT expected/check_msc.txt)
cli_case(check_msc_workers STARTS_PROGRAMS ARGS check --bins ${show} --media video --msc ${desk} --jobs 2
         EXIT 1 STDOUT expected/check_msc.txt)
cli_case(find_msc_smpte_json ARGS find --bins ${show} --msc msc/smpte.mid --json
         EXIT 0 STDOUT expected/find_msc_smpte.json)
cli_case(find_msc_format_0 ARGS find --bins ${show} --msc msc/format0.mid
         EXIT 0 STDOUT_MATCH "^GO \"10\" \\(track 1, tick 192, 0:00.750\\) -> video bin 3 \"10:Thunder\"\nGO \"100\" \\(track 1, tick 288, 0:01.000\\) -> video bin 2 \"100:Finale\"\nmsc: msc/format0.mid: 2 MSC messages \\(2 GO\\), 0 more for other devices or formats, 0 other system-exclusive messages\n$")
# A device hears its own address, all-call, its format and all-types.
cli_case(find_msc_dump_device ARGS find --bins ${show} --msc ${desk_dump} --msc-device 79 --msc-format video
         EXIT 0 STDOUT_MATCH "^GO \"1\" \\(byte 0\\) -> video bin 1 \"1:Opening\"\nGO \"10\" list \"2\" \\(byte 8\\) -> video bin 3 \"10:Thunder\"\nGO of the next cue \\(byte 35\\): names no cue, not looked up\nmsc: ../../examples/desk.syx: 3 MSC messages \\(3 GO\\), 2 more for other devices or formats, 1 other system-exclusive message\n$")
cli_case(find_msc_dump_group ARGS find --bins ${show} --msc ${desk_dump} --msc-device g1 --msc-format projection
         EXIT 1 STDOUT_MATCH "^GO \"100\" \\(byte 25\\) -> video bin 2 \"100:Finale\"\nGO \"7\" \\(byte 42\\) -> no match \\(bin_number stays 2\\)\nmsc: [^\n]+: 2 MSC messages \\(2 GO\\), 3 more for other devices or formats,")
cli_case(find_msc_dump_json ARGS find --bins ${show} --msc ${desk_dump} --msc-device 79 --json
         EXIT 0 STDOUT_MATCH "\"name\": \"10\",\n      \"matched\": true,\n      \"bin\": 3,\n      \"binName\": \"10:Thunder\",\n      \"binNumberOutput\": 3,\n      \"msc\": {\n        \"command\": \"GO\",\n        \"list\": \"2\",\n        \"path\": null,\n        \"device\": 79,\n        \"format\": 48\n      },\n      \"source\": {\n        \"offset\": 8\n      }\n.*\"name\": null,\n      \"matched\": null,.*\"source\": {\n        \"offset\": 35\n      }.*\"kind\": \"sysex dump\",\n    \"device\": 79,\n    \"format\": null,\n    \"messages\": {\n      \"GO\": 4\n    },\n    \"otherDevicesOrFormats\": 1,\n    \"otherSysEx\": 1,")
# After the names given and the cue list's; from standard input as any input.
cli_case(find_msc_from_input ARGS find --bins ${show} --cues ${problem_cues} --msc - 100
         INPUT ${CMAKE_CURRENT_SOURCE_DIR}/${desk_dump}
         EXIT 1 STDOUT_MATCH "^\"100\" -> video bin 2 \"100:Finale\"\n\"1\" -> video bin 1 \"1:Opening\"\n\"10\" -> video bin 3 \"10:Thunder\"\n\"7\" -> no match \\(bin_number stays 3\\)\nGO \"1\" \\(byte 0\\) -> video bin 1 .*\nmsc: \\(standard input\\): 5 MSC messages \\(5 GO\\),")
cli_case(check_msc_json ARGS check --bins ${show} --media video --msc ${desk} --json
         EXIT 1 STDOUT_MATCH "\"cue\": \"100\",\n      \"media\": \"video\",\n      \"delimited\": 2,\n      \"prefix\": 2,\n      \"differs\": false,\n      \"matches\": true,\n      \"msc\": {\n        \"command\": \"GO\",\n        \"list\": \"2\",\n        \"path\": null,\n        \"device\": 127,\n        \"format\": 48\n      },\n      \"source\": {\n        \"track\": 2,\n        \"tick\": 2400,\n        \"seconds\": 3.0\n      }\n.*\"cuesUnmatched\": 1,.*\"msc\": {\n    \"file\": \"../../examples/desk.mid\",\n    \"kind\": \"midi file\",.*\"messages\": {\n      \"GO\": 5,\n      \"STOP\": 1,\n      \"TIMED_GO\": 1\n    },.*\"cues\": 5,\n    \"namingNoCue\": \\[\n      {\n        \"command\": \"GO\",.*\"tick\": 2880,\n          \"seconds\": 4.0\n")
cli_case(check_msc_nothing_heard ARGS check --bins ${show} --media video --msc ${desk_dump} --msc-device 3 --msc-format 65
         EXIT 1 STDOUT_MATCH "\nwarning: ../../examples/desk.syx holds no MSC cue to look up for the device and format given\nmsc: ../../examples/desk.syx: 0 MSC messages, 5 more for other devices or formats, 1 other system-exclusive message\nsummary: 7 bins, 1 shadowed, 0 unreachable, 2 notes, 2 warnings. 0 cue answers, 0 differ between modes, 0 match nothing\n$")
# A recording that names no cue for the device given is a counted warning
# in a check otherwise clean, and the check is not clean.
cli_case(check_msc_nothing_heard_not_clean ARGS check --bins crlf.bins --msc ${desk_dump} --msc-device 3 --msc-format 65
         EXIT 1 STDOUT_MATCH "\nwarning: ../../examples/desk.syx holds no MSC cue to look up for the device and format given\n.*summary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 1 warning; 0 cue answers")
cli_case(check_msc_nothing_heard_not_clean_json ARGS check --bins crlf.bins --msc ${desk_dump} --msc-device 3 --msc-format 65 --json
         EXIT 1 STDOUT_MATCH "\"warnings\": 1,.*\"clean\": false\n")
# Every fault: the file, the place and why; exit 2, no cue.
foreach(msc_case
    "cut_short;cut-short.mid;track 2, byte 36: the file is cut short: a chunk of 15 bytes ends after 10"
    "past_chunk;past-chunk.mid;track 2, byte 47: the length 200 of a meta event runs past the end of its track chunk \\(8 bytes left\\)"
    "long_number;long-number.mid;track 1, byte 22: a variable-length number of more than 4 bytes"
    "no_f7;no-f7.syx;byte 16: byte 0xf0 ends the MSC message begun at byte 8 before its F7"
    "bad_cue;bad-cue.mid;track 2, byte 54: the GO's Q_number holds byte 0x41: a cue is written with the digits 0-9 and \"\\.\""
    "not_midi;not-midi.txt;the file begins with 0x47: the two kinds read are a Standard MIDI File \\(it begins with \"MThd\"\\) and a SysEx dump \\(it begins with F0\\)")
  list(GET msc_case 0 tag)
  list(GET msc_case 1 msc_file)
  list(GET msc_case 2 msc_error)
  cli_case(error_msc_${tag} ARGS check --bins ${show} --msc msc/${msc_file}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: msc/${msc_file}: ${msc_error}\n$")
endforeach()
cli_case(error_find_msc_no_f7 ARGS find --bins ${show} --msc msc/no-f7.syx 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: msc/no-f7.syx: byte 16: byte 0xf0 ends the MSC message begun at byte 8 before its F7\n$")
# The cues of a recording in the order the device heard them, each with its
# track; what the outputs hold after each cue follows that order.
cli_case(find_msc_time_order ARGS find --bins ${show} --msc msc/order.mid
         EXIT 1 STDOUT_MATCH "^GO \"1\" \\(track 2, tick 0, 0:00.000\\) -> video bin 1 \"1:Opening\"\nGO \"7\" \\(track 3, tick 480, 0:00.500\\) -> no match \\(bin_number stays 1\\)\nGO \"10\" \\(track 2, tick 960, 0:01.000\\) -> video bin 3 \"10:Thunder\"\nmsc: ")
# The bytes of system exclusive as one stream: a GO across escapes, a clock
# byte skipped and counted, a GO after another maker's cut message.
cli_case(find_msc_one_stream ARGS find --bins ${show} --msc msc/wire.mid
         EXIT 0 STDOUT_MATCH "^GO \"10\" \\(track 1, tick 0, 0:00.000\\) -> video bin 3 \"10:Thunder\"\nGO \"100\" \\(track 1, tick 960, 0:01.000\\) -> video bin 2 \"100:Finale\"\nmsc: msc/wire.mid: 2 MSC messages \\(2 GO\\), 0 more for other devices or formats, 1 other system-exclusive message, 1 real-time byte skipped inside messages\n$")
cli_case(find_msc_one_stream_json ARGS find --bins ${show} --msc msc/wire.mid --json
         EXIT 0 STDOUT_MATCH "\"otherSysEx\": 1,\n    \"realTimeSkipped\": 1,")
# An endless stream is judged by its first byte, and read no further.
cli_case(error_msc_endless_input ARGS find --bins ${show} --msc - INPUT /dev/zero
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: \\(standard input\\): the file begins with 0x00: the two kinds read are")
cli_case(error_msc_missing ARGS find --bins ${show} --msc no-such.mid
         EXIT 2 STDERR_MATCH "^standin: cannot read no-such.mid: No such file or directory\n$")
foreach(msc_option_case
    "device_over;--msc-device|112;--msc-device \"112\" is not a device number from 0 to 111, a group g1 to g15, or all"
    "device_group;--msc-device|g16;--msc-device \"g16\" is not a device number from 0 to 111, a group g1 to g15, or all"
    "device_word;--msc-device|every;--msc-device \"every\" is not a device number from 0 to 111, a group g1 to g15, or all"
    "format_zero;--msc-format|0;--msc-format \"0\" is not a format number from 1 to 126, video, projection or all"
    "format_word;--msc-format|lighting;--msc-format \"lighting\" is not a format number from 1 to 126, video, projection or all")
  list(GET msc_option_case 0 tag)
  list(GET msc_option_case 1 msc_args)
  list(GET msc_option_case 2 msc_error)
  string(REPLACE "|" ";" msc_args "${msc_args}")
  cli_case(error_msc_${tag} ARGS check --bins ${show} --msc ${desk} ${msc_args}
           EXIT 2 STDERR_MATCH "^standin: ${msc_error}\n$")
endforeach()
# --msc-device and --msc-format select a recording's cues: without --msc
# they are an error, not ignored. An option that takes a value is given
# once; twice is said in the program's words.
foreach(given_case
    "device_without_msc;find|--bins|${show}|--msc-device|3|10;--msc-device is given without --msc, the recording whose cues it selects"
    "format_without_msc;check|--bins|${show}|--msc-format|video;--msc-format is given without --msc, the recording whose cues it selects"
    "msc_twice;find|--bins|${show}|--msc|${desk_dump}|--msc|${desk};--msc is given twice"
    "jobs_twice;check|--bins|${show}|--jobs|1|--jobs|2;--jobs is given twice"
    "bins_three_times;find|--bins|${show}|--bins|${show}|--bins=${show}|10;--bins is given 3 times"
    "seed_twice;validate|--seed|1|--seed|2;--seed is given twice")
  list(GET given_case 0 tag)
  list(GET given_case 1 given_args)
  list(GET given_case 2 given_error)
  string(REPLACE "|" ";" given_args "${given_args}")
  cli_case(error_${tag} ARGS ${given_args}
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ${given_error}\n$")
endforeach()
cli_case(error_empty_msc ARGS find --bins ${show} --msc {EMPTY}
         EXIT 2 STDERR_MATCH "^standin: --msc is given an empty value\n$")
cli_case(help_find_msc ARGS find --help EXIT 0 STDOUT_MATCH "--msc [^\n]+\n +--msc-device [^\n]+\n +--msc-format ")
# Standard input feeds one option only; a recording without a cue the device
# hears looks up nothing, which is an error when nothing else is looked up.
cli_case(error_msc_and_bins_from_input ARGS check --bins - --msc - INPUT ${CMAKE_CURRENT_SOURCE_DIR}/${desk_dump}
         EXIT 2 STDERR_MATCH "^standin: --bins and --msc both read standard input \\(\"-\"\\), which can be read once: give one of them a file\n$")
cli_case(error_find_msc_nothing_heard ARGS find --bins ${show} --msc ${desk_dump} --msc-device 3 --msc-format 65
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: ../../examples/desk.syx holds no MSC cue to look up for the device and format given: there is nothing to look up\n$")
cli_case(find_msc_nothing_heard_with_names ARGS find --bins ${show} --msc ${desk_dump} --msc-device 3 --msc-format 65 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\nmsc: " STDERR_MATCH "^standin: warning: ../../examples/desk.syx holds no MSC cue to look up for the device and format given\n$")

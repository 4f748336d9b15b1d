# What --bins and --cues name is read once, whatever it is, and is a file:
# a folder or a device is an error with the system's reason, never an empty
# show; "-" is standard input; a byte order mark is named or skipped.
cli_case(error_bins_folder ARGS find --bins expected 1
         EXIT 2 STDERR_MATCH "^standin: cannot read expected: Is a directory\n$")
cli_case(error_bins_folder_check ARGS check --bins expected
         EXIT 2 STDERR_MATCH "^standin: cannot read expected: Is a directory\n$")
cli_case(error_cues_folder ARGS check --bins crlf.bins --cues expected
         EXIT 2 STDERR_MATCH "^standin: cannot read expected: Is a directory\n$")
if(NOT WIN32)
  cli_case(error_bins_device ARGS find --bins /dev/zero 1
           EXIT 2 STDERR_MATCH "^standin: cannot read /dev/zero: a device, not a file\n$")
endif()
cli_case(find_bins_from_input ARGS find --bins - 1 10 100 Intro intro 7 INPUT ${show}
         EXIT 1 STDOUT expected/find_delimited.txt)
cli_case(error_bins_from_input ARGS find --bins - 1 INPUT before-section.bins
         EXIT 2 STDERR_MATCH "^standin: \\(standard input\\):2: a bin name before any")
cli_case(find_byte_order_mark ARGS find --bins byte-order-mark.bins 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 1 \"10:Thunder\"\n$")
cli_case(check_cues_byte_order_mark ARGS check --bins byte-order-mark.bins --cues byte-order-mark.cues
         EXIT 0 STDOUT_MATCH "\ncue \"10\": video delimited bin 1 \"10:Thunder\", prefix bin 1 \"10:Thunder\"\n")
cli_case(error_utf16 ARGS find --bins utf16.bins 10
         EXIT 2 STDERR_MATCH "^standin: utf16.bins:1: the file begins with a UTF-16 byte order mark: save it as UTF-8\n$")
cli_case(error_nul_byte ARGS find --bins nul-byte.bins 10
         EXIT 2 STDERR_MATCH "^standin: nul-byte.bins:3: a NUL byte at byte 4 of the line\n$")
cli_case(error_media_word ARGS find --bins ${show} --media lighting 1
         EXIT 2 STDERR_MATCH "unknown media type \"lighting\" \\(known: video, audio, midi, picture, 3D, or 1 to 5\\)")
cli_case(error_delimiter_range ARGS find --bins ${show} --delimiter 127 1
         EXIT 2 STDERR_MATCH "the delimiter \"127\" is not one character or a code from 32 to 126")
cli_case(error_delimiter_word ARGS find --bins ${show} --delimiter ab 1
         EXIT 2 STDERR_MATCH "the delimiter \"ab\" is not")
cli_case(error_prefix_and_delimited ARGS find --bins ${show} --prefix --delimited 1
         EXIT 2 STDERR_MATCH "excludes")
cli_case(error_no_names ARGS find --bins ${show}
         EXIT 2 STDERR_MATCH "^standin: find takes one NAME or more, --cues FILE, --msc FILE or --asc FILE, to look up\n$")
cli_case(error_bad_module ARGS find --module no-such-module --bins ${show} 1
         EXIT 2 STDERR_MATCH "^standin: cannot load module no-such-module")
cli_case(error_no_command ARGS --trace EXIT 2 STDERR_MATCH ".")

# Heads a typed cue cannot tell apart: letter case, invisible or space-like
# characters, shown as escapes; look-alikes warn and leave the status alone.
cli_case(check_look_alike ARGS check --bins look-alike.bins
         EXIT 0 STDOUT expected/check_look_alike.txt)
cli_case(check_look_alike_json ARGS check --bins look-alike.bins --json
         EXIT 0 STDOUT_MATCH "\"lookAlikes\": \\[\n    {\n      \"media\": \"video\",\n      \"bin\": 2,\n      \"name\": \"intro:Lights\",\n      \"line\": 4,\n      \"text\": \"intro\",\n      \"twin\": 1,\n      \"twinName\": \"Intro:Stage\",\n      \"twinLine\": 3,\n      \"twinText\": \"Intro\",\n      \"differsIn\": \"letter case\"\n    },")

# Naming slips a typed cue meets: a head that begins or ends with a blank,
# or a space-like or invisible character (only its start counts in prefix
# mode); a look-alike made by such a character at an end; every warning
# printed is counted in the summary, in text and JSON alike.
cli_case(check_blank_edges ARGS check --bins blank-edges.bins
         EXIT 0 STDOUT expected/check_blank_edges.txt)
cli_case(check_blank_edges_prefix ARGS check --bins blank-edges.bins --prefix
         EXIT 0 STDOUT expected/check_blank_edges_prefix.txt)
# A head that ends with a blank is a slip in delimited mode alone: in prefix
# mode only the start counts.
cli_case(check_blank_end ARGS check --bins blank-end.bins
         EXIT 0 STDOUT_MATCH "\nwarning: video bin 2 \"20 \" \\(line 5\\) answers to \"20 \", which ends with a blank: probably meant for cue \"20\", which never selects it\nsummary: 2 bins, 0 shadowed, 0 unreachable, 1 note, 1 warning\n$")
cli_case(check_blank_end_prefix ARGS check --bins blank-end.bins --prefix
         EXIT 0 STDOUT_MATCH "^checking 2 bins in prefix mode\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")
cli_case(check_blank_end_prefix_json ARGS check --bins blank-end.bins --prefix --json
         EXIT 0 STDOUT_MATCH "\n  \"blankEdges\": \\[\\],\n")
cli_case(check_blank_edges_json ARGS check --bins blank-edges.bins --json
         EXIT 0 STDOUT_MATCH "\"blankEdges\": \\[\n    {\n      \"media\": \"video\",\n      \"bin\": 1,\n      \"name\": \"10 :Thunder\",\n      \"line\": 4,\n      \"text\": \"10 \",\n      \"at\": \"end\",\n      \"meantFor\": \"10\"\n    },\n    {\n      \"media\": \"video\",\n      \"bin\": 2,\n      \"name\": \" 20:Lead\",\n      \"line\": 5,\n      \"text\": \" 20\",\n      \"at\": \"start\",\n      \"meantFor\": \"20\"\n    },.*\"warnings\": 3,")
# The invisible character in the earlier bin: still not a difference of case.
cli_case(check_look_alike_earlier ARGS check --bins look-alike-earlier.bins
         EXIT 0 STDOUT_MATCH "^checking 2 bins[^\n]*\nlook-alike: video bin 2 \"20:Rain\" [^\n]*: they differ only by invisible or space-like characters\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 1 warning\n$")
cli_case(check_look_alike_earlier_json ARGS check --bins look-alike-earlier.bins --json
         EXIT 0 STDOUT_MATCH "\"twin\": 1,\n[^}]*\"differsIn\": \"invisible or space-like characters\"\n")
cli_case(check_look_alike_edge ARGS check --bins look-alike-edge.bins
         EXIT 0 STDOUT expected/check_look_alike_edge.txt)
cli_case(check_look_alike_edge_json ARGS check --bins look-alike-edge.bins --json
         EXIT 0 STDOUT expected/check_look_alike_edge.json)
cli_case(check_look_alike_counted_json ARGS check --bins look-alike.bins --json
         EXIT 0 STDOUT_MATCH "\"notes\": 0,\n    \"warnings\": 4,\n")

# A cue list that holds no cue is never passed over in silence: find with
# nothing else to look up is an error; otherwise it is a warning, counted.
cli_case(error_find_empty_cues ARGS find --bins ${show} --cues empty.cues
         EXIT 2 STDERR_MATCH "^standin: the cue list empty.cues holds no cue: there is nothing to look up\n$")
cli_case(find_names_and_empty_cues ARGS find --bins ${show} --cues empty.cues 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n$"
         STDERR_MATCH "^standin: warning: the cue list empty.cues holds no cue\n$")
cli_case(find_names_and_empty_cues_json ARGS find --bins ${show} --cues empty.cues --json 10
         EXIT 0 STDOUT_MATCH "\"allMatched\": true\n}\n$"
         STDERR_MATCH "^standin: warning: the cue list empty.cues holds no cue\n$")
cli_case(check_empty_cues ARGS check --bins crlf.bins --cues empty.cues
         EXIT 0 STDOUT_MATCH "^checking 2 bins in delimited mode, delimiter \":\"\nwarning: the cue list empty.cues holds no cue: there is nothing to answer\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 1 warning; 0 cue answers, 0 differ between modes, 0 match nothing\n$")
cli_case(check_empty_cues_json ARGS check --bins crlf.bins --cues empty.cues --json
         EXIT 0 STDOUT_MATCH "\"emptyCueList\": true,\n  \"cues\": \\[\\],\n.*\"warnings\": 1,")

# A file that is not text is read only as far as its first error: an
# endless input of NUL bytes ends at line 1, as bins and as cues.
if(NOT WIN32)
  cli_case(error_endless_nul_bins ARGS find --bins - 1 INPUT /dev/zero
           EXIT 2 STDERR_MATCH "^standin: \\(standard input\\):1: a NUL byte at byte 1 of the line\n$")
  cli_case(error_endless_nul_cues ARGS check --bins ${show} --cues - INPUT /dev/zero
           EXIT 2 STDERR_MATCH "^standin: \\(standard input\\):1: a NUL byte at byte 1 of the line\n$")
endif()

# A file whose lines end with CR alone is one line to a reader of lines:
# said so, as bins and as cues, even when it begins with a comment.
cli_case(error_cr_only_bins ARGS find --bins cr-only.bins 10
         EXIT 2 STDERR_MATCH "^standin: cr-only.bins:1: the lines end with CR alone: save the file with LF or CRLF line ends\n$")
cli_case(error_cr_only_cues ARGS check --bins crlf.bins --cues cr-only.cues
         EXIT 2 STDERR_MATCH "^standin: cr-only.cues:1: the lines end with CR alone: save the file with LF or CRLF line ends\n$")

# A file joined with copy a+b c ends with 0x1A, the old end-of-file mark:
# left out, and said once per file; every real bin and cue is there, and no
# phantom one.
set(copied_note "copied.bins: its last byte, 0x1A \\(Ctrl-Z\\), is an old end-of-file mark: left out")
set(copied_cues_note "copied.cues: its last byte, 0x1A \\(Ctrl-Z\\), is an old end-of-file mark: left out")
cli_case(list_end_of_file_mark ARGS list --bins copied.bins
         EXIT 0 STDOUT_MATCH "^video bin 1 \"1:Opening\"\nvideo bin 2 \"10:Thunder\"\naudio bin 1 \"10:Rain\"\n$"
         STDERR_MATCH "^standin: note: ${copied_note}\n$")
cli_case(find_cues_end_of_file_mark ARGS find --bins copied.bins --cues copied.cues
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 2 \"10:Thunder\"\n\"1\" -> video bin 1 \"1:Opening\"\n$"
         STDERR_MATCH "^standin: note: ${copied_cues_note}\nstandin: note: ${copied_note}\n$")
cli_case(check_end_of_file_mark ARGS check --bins copied.bins --cues copied.cues --media video
         EXIT 0 STDOUT_MATCH "\nsummary: 2 bins, 0 shadowed, 0 unreachable, 0 notes, 0 warnings; 2 cue answers, 0 differ between modes, 0 match nothing\n$"
         STDERR_MATCH "^standin: note: ${copied_note}\nstandin: note: ${copied_cues_note}\n$")

# A show saved in a code page (Windows-1252) is read as the bytes it holds,
# and said once to be no UTF-8: a name typed as UTF-8 (café) never matches
# its é, and nothing else would say why. A cue file is told the same way.
set(ansi_tail "not UTF-8 \\(saved in a code page such as Windows-1252\\?\\): names are compared byte for byte, and a name typed on this command line is UTF-8")
cli_case(find_ansi_show ARGS find --bins ansi.bins --prefix "10:Café" 1:
         EXIT 1 STDOUT_MATCH "^\"10:Caf[^\"]+\" -> no match \\(bin_number stays 0\\)\n\"1:\" -> video bin 1 \"1:Opening\"\n$"
         STDERR_MATCH "^standin: note: ansi.bins:4: ${ansi_tail}\n$")
cli_case(check_ansi_cues ARGS check --bins ansi.bins --cues ansi.cues --media video
         EXIT 1 STDOUT_MATCH "\nsummary: 3 bins, .* 2 cue answers, 0 differ between modes, 1 match nothing\n$"
         STDERR_MATCH "^standin: note: ansi.bins:4: ${ansi_tail}\nstandin: note: ansi.cues:2: ${ansi_tail}\n$")

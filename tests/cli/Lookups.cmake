# find, list and describe: the answers to names, the bins of a show, the
# actor's own description.
cli_case(find_delimited ARGS find --bins ${show} 1 10 100 Intro intro 7
         EXIT 1 STDOUT expected/find_delimited.txt)
cli_case(find_prefix ARGS find --bins ${show} --prefix 1 10 Intro In
         EXIT 0 STDOUT expected/find_prefix.txt)
cli_case(find_audio_by_number ARGS find --bins ${show} --media 2 --delimiter 58 10 1
         EXIT 0 STDOUT expected/find_audio.txt)
cli_case(find_json ARGS find --bins ${show} --media audio --json 10 7
         EXIT 1 STDOUT expected/find_json.txt)
# The trace of one lookup: the instance's block, bins 1..n, the two outputs.
cli_case(find_trace ARGS find --bins ${show} --media audio --trace 10
         EXIT 0 STDERR_MATCH "^AllocateBlock\\(size=[0-9]+, flag=1\\) -> block
QueryMediaBin\\(media=2, bin=1\\) -> 1 \"1:Overture\"
QueryMediaBin\\(media=2, bin=2\\) -> 1 \"10:Rain\"
PublishOutput\\(ref=256, output=1, type=2, payload=2\\)
PublishOutput\\(ref=256, output=2, type=1, payload=1\\)
FreeBlock\\(block\\)
$")
cli_case(find_space_delimiter ARGS find --bins ${show} --media audio --delimiter 32 Walk-in
         EXIT 0 STDOUT_MATCH "^\"Walk-in\" -> audio bin 5 \"Walk-in music\"\n$")
cli_case(find_escapes ARGS find --bins escapes.bins --media audio back\\slash "quote\"d" "#hash"
         "  lead" "trail " "plain name"
         EXIT 0 STDOUT expected/find_escapes.txt)
cli_case(find_escapes_prefix ARGS find --bins escapes.bins --media audio --prefix tab cr
         EXIT 0 STDOUT expected/find_escapes_prefix.txt)
cli_case(error_before_section ARGS find --bins before-section.bins 1
         EXIT 2 STDERR_MATCH "^standin: before-section.bins:2: a bin name before any \\[media\\] section\n$")
cli_case(error_unknown_media ARGS find --bins unknown-media.bins 1
         EXIT 2 STDERR_MATCH "^standin: unknown-media.bins:4: unknown media word \"lighting\"")
cli_case(error_bad_escape ARGS find --bins bad-escape.bins 1
         EXIT 2 STDERR_MATCH "^standin: bad-escape.bins:3: bad escape \\\\q")
cli_case(error_unquoted_blank ARGS find --bins unquoted-blank.bins 1
         EXIT 2 STDERR_MATCH "^standin: unquoted-blank.bins:3: .*must be written in double quotes")
cli_case(error_text_after_quote ARGS find --bins text-after-quote.bins 1
         EXIT 2 STDERR_MATCH "^standin: text-after-quote.bins:2: text after the closing double quote\n$")
cli_case(error_unquoted_lead ARGS find --bins unquoted-lead.bins 1
         EXIT 2 STDERR_MATCH "^standin: unquoted-lead.bins:3: .*must be written in double quotes")
cli_case(error_name_too_long ARGS find --bins too-long.bins 1
         EXIT 2 STDERR_MATCH "^standin: too-long.bins:3: the name is 1000 bytes; the host takes at most 999\n$")
cli_case(error_missing_bins_file ARGS find --bins no-such.bins 1
         EXIT 2 STDERR_MATCH "^standin: cannot read no-such.bins: No such file or directory\n$")
# On Windows describe reads the module's file version back from its version
# resource, and its commit, through the system's own calls (under Wine here).
if(WIN32)
  string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
  cli_case(describe_file_version ARGS describe EXIT 0
           STDOUT_MATCH "\nmodule    [^\n]*tarvock\\.dll\nversion   ${version_pattern}\\.0\ncommit    [0-9A-Za-z._+-]+\narea ")
endif()

# 3D is the fifth media type: its section, by word or number, holds the bins
# that the actor searches when media_type is 5.
cli_case(find_3d ARGS find --bins media.bins --media 3D 10 1
         EXIT 0 STDOUT_MATCH "^\"10\" -> 3D bin 2 \"10:Set\"\n\"1\" -> 3D bin 1 \"1:Stage\"\n$")
cli_case(check_3d ARGS check --bins media.bins --media 5
         EXIT 1 STDOUT_MATCH "^checking 3 bins in delimited mode, delimiter \":\"\nshadowed: 3D bin 3 \"10:Set again\" \\(line 10\\) is shadowed by bin 2 \"10:Set\" \\(line 6\\): both answer to \"10\"\nsummary: 3 bins, 1 shadowed, 0 unreachable, 0 notes, 0 warnings\n$")

# Text output escapes every byte that is not printable ASCII, in names and
# cues alike; JSON keeps the exact bytes of a name that is not UTF-8.
string(ASCII 27 escape)
cli_case(find_control_bytes ARGS find --bins control.bins 10 11 12 13 "1${escape}"
         EXIT 1 STDOUT expected/find_control.txt)
cli_case(find_control_bytes_json ARGS find --bins control.bins --json 10 11 12
         EXIT 0 STDOUT expected/find_control.json)
cli_case(check_control_bytes ARGS check --bins control.bins --cues control.cues
         EXIT 1 STDOUT expected/check_control.txt)
cli_case(check_control_bytes_json ARGS check --bins control.bins --cues control.cues --json
         EXIT 1 STDOUT expected/check_control.json)

# standin list: each bin's number and name per media type, from 1 in the
# host's order, escaped as every name in text; exact bytes in JSON.
cli_case(list_audio ARGS list --bins ${show} --media audio EXIT 0 STDOUT expected/list_audio.txt)
cli_case(list_every_media ARGS list --bins media.bins
         EXIT 0 STDOUT_MATCH "^video bin 1 \"10:Video cue\"\naudio bin 1 \"10:Rain\"\n3D bin 1 \"1:Stage\"\n3D bin 2 \"10:Set\"\n3D bin 3 \"10:Set again\"\n$")
cli_case(list_media_without_bins ARGS list --bins ${show} --media midi
         EXIT 0 STDOUT_MATCH "^midi: no bins\n$")
cli_case(list_control_bytes_json ARGS list --bins control.bins --json
         EXIT 0 STDOUT_MATCH "\"bin\": 3,\n          \"name\": \"12:bad[^\"]+\",\n          \"nameBytes\": \"31323a626164ff\"\n")
cli_case(list_control_bytes ARGS list --bins control.bins
         EXIT 0 STDOUT_MATCH "^video bin 1 \"10:\\\\x1b\\[31mRed\"\n")

# find --cues: the cue list's names, after those given, one lookup each.
cli_case(find_cues ARGS find --bins ${problems} --cues ${problem_cues}
         EXIT 1 STDOUT_MATCH "^\"1\" -> video bin 2 \"1:Intro\"\n\"10\" -> video bin 1 \"10:Opening\"\n\"7\" -> no match \\(bin_number stays 1\\)\n$")
cli_case(find_names_then_cues ARGS find --bins ${problems} --cues ${problem_cues} --media audio 10
         EXIT 1 STDOUT_MATCH "^\"10\" -> audio bin 1 \"10:Thunder\"\n\"1\" -> no match")
cli_case(error_find_bad_cues ARGS find --bins ${show} --cues bad.cues
         EXIT 2 STDERR_MATCH "^standin: bad.cues:2: bad escape \\\\q")

# A module's media labels are its texts: text shows them escaped, JSON keeps
# them (an escape as JSON writes it, a byte that is not UTF-8 as U+FFFD with
# the exact bytes beside it). labels_module labels video "\x1b[31mv" and
# midi "caf\xe9"; audio-only.bins holds one audio bin.
set(labels --module ${modules}/labels_module.${suffix} --bins audio-only.bins)
cli_case(labels_find_json ARGS find ${labels} --media 1 --json 1
         EXIT 1 STDOUT_MATCH "^{\n  \"media\": \"\\\\u001b\\[31mv\",\n")
cli_case(labels_find_json_not_utf8 ARGS find ${labels} --media 3 --json 1
         EXIT 1 STDOUT_MATCH "^{\n  \"media\": \"caf�\",\n.*\"mediaBytes\": \"636166e9\"\n}\n$")
cli_case(labels_check_text ARGS check ${labels} --media 3
         EXIT 0 STDOUT_MATCH "\nwarning: the bins file holds no caf\\\\xe9 bins: there is nothing to check\n")
cli_case(error_property_text_null ARGS describe --module ${modules}/null_slot_module.${suffix}
         EXIT 2 STDERR_MATCH "^standin: module [^\n]*null_slot_module[^\n]* has no GetPropertyText handler: its slot in the record is null\n$")

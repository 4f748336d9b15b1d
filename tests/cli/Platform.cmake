# A folder and a show whose names hold Japanese and accented characters: the
# program finds its own module there, reads the show and starts its workers
# (on Windows through the wide-character calls). The arguments reach the
# program in UTF-8 whatever the caller's locale.
set(unicode_folder "${CMAKE_CURRENT_BINARY_DIR}/ショー café")
file(MAKE_DIRECTORY "${unicode_folder}")
file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/../../examples/problem-show.bins
     "${unicode_folder}/番組 été.bins")
add_custom_target(unicode_folder ALL
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin> $<TARGET_FILE:tarvock> "${unicode_folder}"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock> "${unicode_folder}/tärvock.${suffix}"
  DEPENDS standin tarvock VERBATIM)
set(unicode_program "${unicode_folder}/$<TARGET_FILE_NAME:standin>")
cli_case(unicode_find PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS find --bins "番組 été.bins" 10 1
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 1 \"10:Opening\"\n\"1\" -> video bin 2 \"1:Intro\"\n$")
cli_case(unicode_check_workers STARTS_PROGRAMS PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS check --bins "番組 été.bins" --cues ${CMAKE_CURRENT_SOURCE_DIR}/${problem_cues} --jobs 3
         EXIT 1 STDOUT expected/check_problems.txt)
# validate reads the module's file for its exports as the loader opens it:
# in that folder, by default and named with a letter outside ASCII.
cli_case(unicode_validate STARTS_PROGRAMS PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS validate --seed 5 --rounds 50
         EXIT 0 STDOUT_MATCH "\nPASS export surface: exported symbols 1 \\(GetActorInfo\\).*\n8 passed, 0 failed\n$")
cli_case(unicode_validate_module STARTS_PROGRAMS PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS validate --module "tärvock.${suffix}" --seed 5 --rounds 50
         EXIT 0 STDOUT_MATCH "\nPASS export surface: exported symbols 1 \\(GetActorInfo\\).*\n8 passed, 0 failed\n$")
set_tests_properties(cli.unicode_find cli.unicode_check_workers cli.unicode_validate
                     cli.unicode_validate_module PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)

# check --msc from a folder and of a recording whose names hold Japanese and
# accented characters: on Windows, under Wine, through the wide-character
# calls, with workers.
file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/${desk} "${unicode_folder}/卓 été.mid")
cli_case(unicode_check_msc STARTS_PROGRAMS PROGRAM "${unicode_program}" WORKDIR "${unicode_folder}"
         ARGS check --bins ${CMAKE_CURRENT_SOURCE_DIR}/${show} --media video --msc "卓 été.mid" --jobs 2
         EXIT 1 STDOUT_MATCH "\ncue \"100\" \\(GO list \"2\", track 2, tick 2400, 0:03.000\\): video delimited bin 2 \"100:Finale\", prefix bin 2 \"100:Finale\"\n.*\nmsc: 卓 été\\.mid: 7 MSC messages \\(5 GO, 1 STOP, 1 TIMED_GO\\), ")
set_tests_properties(cli.unicode_check_msc PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)

# The progress line on a terminal (a pseudo-terminal of 40 columns here):
# every drawing fits within the width, short of its last column, and an
# error that ends the check stands on a line of its own, the progress
# cleared first. A check of 20,000 bins in one process is drawn a few times.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/long-then-far.bins "${long_show}far:Away\n")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/progress-line.sh [=[
out=$(script -qec "stty cols 40; $* >/dev/null" /dev/null)
printf '%s\n' "$out" | tr '\r' '\n' | awk '
  /^checked / { drawn++; if (length($0) > 39) wide++ }
  /^standin: the module/ { cleared = previous ~ /^ +$/ ? "cleared" : "not cleared" }
  { if ($0 != "") previous = $0 }
  END { printf "%s, %d too wide%s\n", drawn ? "drawn" : "not drawn", wide, cleared ? ", " cleared : "" }'
]=])
  cli_case(progress_fits_the_terminal STARTS_PROGRAMS PROGRAM /bin/sh WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS progress-line.sh $<TARGET_FILE:standin> check --bins long.bins --jobs 1
           EXIT 0 STDOUT_MATCH "^drawn, 0 too wide\n$")
  cli_case(progress_cleared_before_an_error STARTS_PROGRAMS PROGRAM /bin/sh WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS progress-line.sh $<TARGET_FILE:standin> check --bins long-then-far.bins --jobs 1
                --module $<TARGET_FILE_DIR:standin>/misbehaving_module.so
           EXIT 0 STDOUT_MATCH "^drawn, 0 too wide, cleared\n$")
endif()

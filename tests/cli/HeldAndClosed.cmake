# On Windows, a file another program holds open, sharing it with no one (as
# it writes it), is named as in use, not "Permission denied"; and a pipe
# whose reader has gone reads as the broken pipe it is, as on Linux. The
# pipe's case runs the program through the shell, so past cli_case, which
# would run the shell itself through Wine.
if(WIN32)
  file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/${show} ${CMAKE_CURRENT_BINARY_DIR}/held.bins)
  cli_case(error_bins_in_use PROGRAM $<TARGET_FILE:hold_file> WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS held.bins $<TARGET_FILE:standin> find --bins held.bins 10
           EXIT 2 STDOUT_MATCH "^$"
           STDERR_MATCH "^standin: cannot read held.bins: the file is in use by another program\n$")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/broken-pipe-emulated.sh [=[
show=$1
shift
trap '' PIPE
rm -f gone-emulated.fifo && mkfifo gone-emulated.fifo || exit 1
{ { cat gone-emulated.fifo >/dev/null && cat "$show"; } | "$@" list --bins -; echo "status $?" >&2; } | { exec >gone-emulated.fifo; }
]=])
  add_test(NAME cli.write_error_broken_pipe
           COMMAND /bin/sh broken-pipe-emulated.sh ${CMAKE_CURRENT_SOURCE_DIR}/${show}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:standin>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(cli.write_error_broken_pipe PROPERTIES PASS_REGULAR_EXPRESSION
                       "^standin: cannot write standard output: Broken pipe\nstatus 2\n$")
endif()

# A file named with a separator after it is taken for a folder, and is not
# one, on either system (a backslash does not survive the case's own
# argument list; "/" is Windows' separator too); on Windows "/?" asks for
# the help, as "--help".
cli_case(error_bins_trailing_separator ARGS find --bins "${show}/" 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: cannot read [^\n]+: Not a directory\n$")
if(WIN32)
  cli_case(help_slash_question ARGS /? EXIT 0 STDERR_MATCH "^$"
           STDOUT_MATCH "^The stand-in host: [^\n]+\nUsage: [^\n]+ \\[OPTIONS\\] SUBCOMMAND\n")
  cli_case(find_slash_question_after_end ARGS find --bins ${show} -- /? EXIT 1
           STDOUT_MATCH "^\"/\\?\" -> ")
endif()

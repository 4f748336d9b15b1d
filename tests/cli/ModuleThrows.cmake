# A C++ exception a module lets out of a handler is the module's fault,
# named with the handler, in one process and in workers: never the
# program's own error or crash. The module's runtime may say a word of its
# own first; where it ends the process itself (an abort) that is what is
# named.
set(thrown "the module (threw a C\\+\\+ exception out of|crashed: [^\n]+ in) ApplyInputValue\n$")
set(throwing --module ${modules}/throwing_module.${suffix} --bins ${show})
cli_case(error_thrown_find ARGS find ${throwing} 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "(^|\n)standin: ${thrown}")
cli_case(error_thrown_check ARGS check ${throwing} --jobs 1
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "(^|\n)standin: ${thrown}")
cli_case(error_thrown_check_workers STARTS_PROGRAMS ARGS check ${throwing} --jobs 2
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: the check of video bins [0-9]+ to [0-9]+ failed: ${thrown}")

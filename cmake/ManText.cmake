# Run at build time (cmake -P): writes OUTPUT, the command reference of the
# Windows archive, from INPUT, the manual page: its text as man shows it
# (GROFF, 78 columns, no hyphenation, plain ASCII without overstrikes), with
# CR LF line ends.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=78n -rHY=0 ${INPUT}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${GROFF} could not render ${INPUT}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")

# The command that runs a built program, for the scripts that run one: the
# emulator (Wine) as a list, from EMULATOR with "|" between its words, or
# nothing when the program runs natively.
set(emulator "")
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
endif()

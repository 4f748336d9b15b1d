cmake_minimum_required(VERSION 3.25)
# Runs PROGRAM with ARGS ("|"-separated) through EMULATOR (likewise, may be
# empty) twice, with --jobs 1 and with --jobs JOBS, and checks that the two
# give the same exit status and the same standard output, byte for byte.
set(command "")
if(EMULATOR)
  string(REPLACE "|" ";" command "${EMULATOR}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
foreach(jobs 1 ${JOBS})
  execute_process(COMMAND ${command} ${PROGRAM} ${args} --jobs ${jobs} --quiet
                  RESULT_VARIABLE status_${jobs} OUTPUT_VARIABLE out_${jobs} ERROR_VARIABLE err_${jobs})
endforeach()
if(NOT status_1 STREQUAL status_${JOBS})
  message(FATAL_ERROR "exit status ${status_${JOBS}} with --jobs ${JOBS}, ${status_1} with --jobs 1\n"
                      "--jobs ${JOBS} said: ${err_${JOBS}}")
endif()
if(NOT out_1 STREQUAL out_${JOBS})
  message(FATAL_ERROR "the report with --jobs ${JOBS} differs from the one with --jobs 1:\n"
                      "--jobs 1:\n${out_1}\n--jobs ${JOBS}:\n${out_${JOBS}}")
endif()
if(out_1 STREQUAL "")
  message(FATAL_ERROR "no report: ${err_1}")
endif()

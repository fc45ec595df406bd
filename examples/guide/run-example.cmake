# cmake -DPROGRAM=<exe> -DEXPECTED=<file> -DACTUAL=<file> [-DEMULATOR=a|b]
#       [-DARGUMENTS=a|b] [-DEXIT_CODE=n] [-DSTREAM=stdout|stderr] -P run-example.cmake
# Runs the program and fails unless what it prints on STREAM (standard
# output when not given) is the expected file's bytes and it exits with
# EXIT_CODE. What it printed there is left in ACTUAL for a diff.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
execute_process(COMMAND ${emulator} ${PROGRAM} ${arguments}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(STREAM STREQUAL "stderr")
  set(other "${out}")
  set(out "${err}")
  set(err "${other}")
endif()
file(WRITE "${ACTUAL}" "${out}")
file(READ "${EXPECTED}" want)
set(problems "")
if(NOT status STREQUAL "${EXIT_CODE}")
  string(APPEND problems " exited with ${status}, not ${EXIT_CODE};")
endif()
if(NOT out STREQUAL want)
  message("--- printed:\n${out}--- expected (${EXPECTED}):\n${want}---")
  string(APPEND problems " printed other than ${EXPECTED} (diff -u ${EXPECTED} ${ACTUAL});")
endif()
if(NOT problems STREQUAL "")
  if(NOT err STREQUAL "")
    message("--- the other stream:\n${err}---")
  endif()
  message(FATAL_ERROR "${PROGRAM}${problems}")
endif()

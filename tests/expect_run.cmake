# Runs a whole program and judges it by its exit status and, optionally, by
# what it printed:
#   cmake -DEXIT=<status> [-DOUTPUT=<regex>] -P expect_run.cmake -- <command> [arguments]
# The command's output (standard output and error, in order) is printed as it
# was. The run passes only when the command ended with exactly EXIT and, when
# OUTPUT is given, its output matches OUTPUT (a CMake regular expression).
include(${CMAKE_CURRENT_LIST_DIR}/command_after_dashes.cmake)
if(NOT DEFINED EXIT OR NOT command)
    message(FATAL_ERROR "usage: cmake -DEXIT=<status> [-DOUTPUT=<regex>] -P expect_run.cmake -- <command> [arguments]")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status STREQUAL EXIT)
    message(FATAL_ERROR "exit status ${status}, expected ${EXIT}")
endif()
if(DEFINED OUTPUT AND NOT OUTPUT STREQUAL "" AND NOT output MATCHES "${OUTPUT}")
    message(FATAL_ERROR "the output does not match: ${OUTPUT}")
endif()

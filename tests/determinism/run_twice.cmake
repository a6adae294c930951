# Runs a program twice with the same scenario, seed and options, each run in a
# folder of its own, and fails unless both runs printed the same log and wrote
# the same files (screenshots), byte for byte. So that the comparison is not
# empty, the log must match LOG (a CMake regular expression) and the runs must
# write at least PICTURES pictures (default 0). The boards of a scenario of
# several print side by side, each at its own pace on the host: with
# -DBOARDS=ON the logs are compared line by line in sorted order, as where
# one board's lines meet another's is the host's doing, not the boards'.
#   cmake -DWORK=<dir> -DLOG=<regex> [-DPICTURES=<n>] [-DBOARDS=ON] -P run_twice.cmake -- <program> [arguments]
include(${CMAKE_CURRENT_LIST_DIR}/../command_after_dashes.cmake)
cmake_policy(SET CMP0007 NEW)   # a list keeps its empty items (a log's empty lines)
if(NOT DEFINED WORK OR NOT DEFINED LOG OR NOT command)
    message(FATAL_ERROR "usage: cmake -DWORK=<dir> -DLOG=<regex> [-DPICTURES=<n>] [-DBOARDS=ON] -P run_twice.cmake -- <program> [arguments]")
endif()
if(NOT DEFINED PICTURES)
    set(PICTURES 0)
endif()

foreach(run first second)
    file(REMOVE_RECURSE ${WORK}/${run})
    file(MAKE_DIRECTORY ${WORK}/${run})
    execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORK}/${run} RESULT_VARIABLE status
                    OUTPUT_VARIABLE log_${run} ERROR_VARIABLE log_${run})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the ${run} run ended with status ${status}:\n${log_${run}}")
    endif()
    # Which network the run got (a namespace, or whichever lane of the loopback
    # was free) is the machine's, not the program's: it is left out of the comparison.
    string(REGEX REPLACE "(^|\n)network: [^\n]*" "\\1" log_${run} "${log_${run}}")
    if(BOARDS)
        # Lines as list items: a ';' of the log must not split a line.
        string(REPLACE ";" "<semicolon>" lines "${log_${run}}")
        string(REPLACE "\n" ";" lines "${lines}")
        list(SORT lines)
        string(REPLACE ";" "\n" lines "${lines}")
        string(REPLACE "<semicolon>" ";" log_${run} "${lines}")
    endif()
    file(WRITE ${WORK}/${run}.log "${log_${run}}")
    file(GLOB_RECURSE files_${run} RELATIVE ${WORK}/${run} ${WORK}/${run}/*)
    list(SORT files_${run})
endforeach()

if(NOT log_first STREQUAL log_second)
    message(FATAL_ERROR "the two runs printed different logs: compare ${WORK}/first.log and ${WORK}/second.log")
endif()
if(NOT files_first STREQUAL files_second)
    message(FATAL_ERROR "the two runs wrote different files:\n  ${files_first}\n  ${files_second}")
endif()
set(pictures 0)
foreach(file IN LISTS files_first)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file} ${WORK}/second/${file}
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${file} differs between the two runs")
    endif()
    if(file MATCHES "\\.png$")
        math(EXPR pictures "${pictures} + 1")
    endif()
endforeach()
if(pictures LESS PICTURES)
    message(FATAL_ERROR "the runs wrote ${pictures} pictures, fewer than the ${PICTURES} to compare")
endif()
if(NOT log_first MATCHES "${LOG}")
    message(FATAL_ERROR "the log does not show what the runs were to compare (${LOG}):\n${log_first}")
endif()
string(LENGTH "${log_first}" log_bytes)
message("both runs: the same ${log_bytes}-byte log and the same ${pictures} pictures")

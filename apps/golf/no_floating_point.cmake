# Fails when golf's chip image holds a floating-point instruction other than
# the context switch's save and restore of s16 to s31: golf's kernel shares
# the floating-point registers between its threads, so no thread may use them.
#   cmake -DOBJDUMP=<arm-none-eabi-objdump> -DELF=<golf.elf> -P no_floating_point.cmake
execute_process(COMMAND ${OBJDUMP} -d ${ELF} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} failed on ${ELF}")
endif()
string(REGEX MATCHALL "\n[ ]*[0-9a-f]+:\t[0-9a-f ]+\tv[a-z0-9.]+[^\n]*" found "${listing}")
set(offending)
foreach(line IN LISTS found)
    if(NOT line MATCHES "\tv(push|pop)(eq|ne)?[ \t]+\\{s16-s31\\}")
        list(APPEND offending "${line}")
    endif()
endforeach()
if(offending)
    string(REPLACE ";" "" offending "${offending}")
    message(FATAL_ERROR "${ELF} uses floating-point registers outside the context switch:${offending}")
endif()
message("${ELF}: no floating-point instruction outside the context switch")

# Compilers run with transparent huge pages for their working memory.
#
# A compile's working memory is mostly fresh pages, and on a virtual machine
# every page fault costs a trip through the hypervisor: a test program's
# compile took 83,000 faults. With huge pages on the compiler's large
# mappings it takes about 5,000, and the simulator's whole build at 8 jobs
# took about a fifth less time. GCC takes that memory with mmap, which
# compiler_huge_pages.c (preloaded) advises; clang takes it with malloc, which
# glibc's tunable advises. GCC also maps a precompiled header from its file
# and writes to it, a fault and a page copy for each page it writes; the
# preload reads the file into huge pages instead. 24 test compiles loading
# GoogleTest's precompiled header, 8 at a time, took 10.5 s mapped and 2.8 s
# read (6.2 s without the precompiled header). None of this changes what the
# compiler writes.
#
# The preload is built here, with the machine's own C compiler (the chip
# builds' compiler cannot build it), and put in front of every C and C++
# compile as a launcher, before any launcher given already (ccache, say). A
# machine without a C compiler, or without huge pages, builds as before.
option(ZOLKA_COMPILER_HUGE_PAGES "Compilers run with transparent huge pages for their working memory" ON)

function(zolka_compiler_huge_pages)
    if(NOT ZOLKA_COMPILER_HUGE_PAGES OR NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    find_program(ZOLKA_HOST_CC NAMES cc gcc clang)
    find_program(ZOLKA_ENV env)
    if(NOT ZOLKA_HOST_CC OR NOT ZOLKA_ENV)
        return()
    endif()
    set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compiler_huge_pages.c)
    set(preload ${CMAKE_BINARY_DIR}/compiler_huge_pages.so)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    if(NOT EXISTS ${preload} OR ${source} IS_NEWER_THAN ${preload})
        execute_process(COMMAND ${ZOLKA_HOST_CC} -O2 -shared -fPIC -Wall -Wextra -Werror ${source} -o ${preload} -ldl
                        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            file(REMOVE ${preload})
            message(STATUS "compilers run without huge pages: ${ZOLKA_HOST_CC} could not build ${source}:\n${output}")
            return()
        endif()
    endif()
    foreach(lang C CXX)
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${ZOLKA_ENV} LD_PRELOAD=${preload} GLIBC_TUNABLES=glibc.malloc.hugetlb=1
                                            ${CMAKE_${lang}_COMPILER_LAUNCHER} PARENT_SCOPE)
    endforeach()
endfunction()
zolka_compiler_huge_pages()

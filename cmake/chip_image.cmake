# Chip images: zolka_chip_image(<name>) links the object library <name>_firmware
# into <name>.elf for the MSP432P401R memory map and makes <name>.hex, <name>.map
# and a size report: flash and RAM used against the chip's 256 KB and 64 KB,
# printed when the image is built and gathered for every image into
# size_report.txt at the top of the build tree. Objects are compiled with
# -fstack-usage, so each has a .su file of its functions' static stack use.
# Each listed program's image also has a test of its threads' stack headroom
# (scripts/stack_headroom.py), which writes <name>.stack.txt beside it.
#
# This file is also the size-report script itself, run as
#   cmake -DZOLKA_REPORT=image -DSIZE_TOOL=... -DELF=... -DOUT=... -P chip_image.cmake
#   cmake -DZOLKA_REPORT=combine -DOUT=... -DINPUTS=a|b|... -P chip_image.cmake

set(ZOLKA_FLASH_BYTES 262144)
set(ZOLKA_SRAM_BYTES 65536)

# "12345 B of 262144 B (4.7%)"
function(_zolka_usage_text out used total)
    math(EXPR tenths "(${used} * 1000 + ${total} / 2) / ${total}")
    math(EXPR whole "${tenths} / 10")
    math(EXPR frac "${tenths} % 10")
    set(${out} "${used} B of ${total} B (${whole}.${frac}%)" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(ZOLKA_REPORT STREQUAL "image")
        # Berkeley format: text = everything loaded into flash but .data's initial
        # values; data = .data (in flash and in SRAM); bss = .bss and the start-up stack.
        execute_process(COMMAND ${SIZE_TOOL} -B ${ELF} OUTPUT_VARIABLE berkeley RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${SIZE_TOOL} failed on ${ELF}")
        endif()
        string(REGEX MATCH "\n[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)" row "${berkeley}")
        if(NOT row)
            message(FATAL_ERROR "cannot read the size of ${ELF}:\n${berkeley}")
        endif()
        set(text ${CMAKE_MATCH_1})
        set(data ${CMAKE_MATCH_2})
        set(bss ${CMAKE_MATCH_3})
        math(EXPR flash "${text} + ${data}")
        math(EXPR ram "${data} + ${bss}")
        _zolka_usage_text(flash_text ${flash} ${ZOLKA_FLASH_BYTES})
        _zolka_usage_text(ram_text ${ram} ${ZOLKA_SRAM_BYTES})
        get_filename_component(image ${ELF} NAME)
        set(line "${image}: flash ${flash_text}, RAM ${ram_text} (code+const ${text}, data ${data}, bss+stack ${bss})")
        file(WRITE ${OUT} "${line}\n")
        message("${line}")
    elseif(ZOLKA_REPORT STREQUAL "combine")
        set(report "Image sizes (flash 256 KB, SRAM 64 KB; RAM includes the 2 KB start-up stack)\n")
        string(REPLACE "|" ";" inputs "${INPUTS}")
        foreach(input IN LISTS inputs)
            file(READ ${input} line)
            string(APPEND report "${line}")
        endforeach()
        file(WRITE ${OUT} "${report}")
        message("${report}")
    else()
        message(FATAL_ERROR "ZOLKA_REPORT must be image or combine")
    endif()
    return()
endif()

set(ZOLKA_CHIP_IMAGE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
set(ZOLKA_CHIP_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../platform/startup/msp432p401r.ld)
get_filename_component(ZOLKA_CHIP_LINKER_SCRIPT ${ZOLKA_CHIP_LINKER_SCRIPT} ABSOLUTE)

function(zolka_chip_image name)
    get_target_property(type ${name}_firmware TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
        target_compile_options(${name}_firmware PRIVATE -fstack-usage)
    endif()
    zolka_firmware_link_objects(objects ${name})
    add_executable(${name} ${objects})
    set_target_properties(${name} PROPERTIES SUFFIX ".elf" LINK_DEPENDS ${ZOLKA_CHIP_LINKER_SCRIPT})
    target_link_options(${name} PRIVATE -nostartfiles -T${ZOLKA_CHIP_LINKER_SCRIPT}
                        -Wl,-Map=$<TARGET_FILE_DIR:${name}>/${name}.map -Wl,--cref)

    set(dir ${CMAKE_CURRENT_BINARY_DIR})
    add_custom_command(
        OUTPUT ${dir}/${name}.hex ${dir}/${name}.size.txt
        COMMAND ${CMAKE_OBJCOPY} -O ihex $<TARGET_FILE:${name}> ${dir}/${name}.hex
        COMMAND ${CMAKE_COMMAND} -DZOLKA_REPORT=image -DSIZE_TOOL=${CMAKE_SIZE} -DELF=$<TARGET_FILE:${name}>
                -DOUT=${dir}/${name}.size.txt -P ${ZOLKA_CHIP_IMAGE_SCRIPT}
        DEPENDS ${name} ${ZOLKA_CHIP_IMAGE_SCRIPT}
        COMMENT "Making ${name}.hex and its size report"
        VERBATIM)
    add_custom_target(${name}_image ALL DEPENDS ${dir}/${name}.hex ${dir}/${name}.size.txt)
    if(ZOLKA_TARGET STREQUAL "msp432" AND name IN_LIST ZOLKA_PROGRAMS)
        zolka_stack_headroom_test(stack_headroom_${name} ${name} EXIT 0)
    endif()

    set_property(GLOBAL APPEND PROPERTY ZOLKA_CHIP_SIZE_REPORTS ${dir}/${name}.size.txt)
    get_property(deferred GLOBAL PROPERTY ZOLKA_CHIP_REPORT_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY ZOLKA_CHIP_REPORT_DEFERRED TRUE)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zolka_combined_size_report)
    endif()
endfunction()

# zolka_stack_headroom_test(<test> <image> EXIT <status> [OUTPUT <regex>]):
# the image's threads, each with the deepest call path from its entry and the
# interrupt handlers that can nest on it, must stay 10 % below their stack.
function(zolka_stack_headroom_test test name)
    cmake_parse_arguments(PARSE_ARGV 2 T "" "EXIT;OUTPUT" "")
    get_target_property(kernel ${name}_firmware ZOLKA_KERNEL_PART)
    if(NOT kernel)
        set(kernel ${name}_firmware)
    endif()
    set(kernel_object "$<FILTER:$<TARGET_OBJECTS:${kernel}>,INCLUDE,rtos/threads\\.cpp\\.obj$>")
    add_test(NAME ${test}
             COMMAND ${ZOLKA_EXPECT_RUN} --exit=${T_EXIT} "--output=${T_OUTPUT}"
                     -- ${Python3_EXECUTABLE} ${ZOLKA_ROOT}/scripts/stack_headroom.py --elf $<TARGET_FILE:${name}>
                     --kernel-object ${kernel_object} --report ${CMAKE_CURRENT_BINARY_DIR}/${name}.stack.txt
                     --check 10)
endfunction()

# Runs once all directories are read: one report over every image of the
# build, in the order of apps/programs.txt: each program's image (or a note
# that it has no sources yet) and its kernel image, then every other image.
function(_zolka_combined_size_report)
    get_property(images GLOBAL PROPERTY ZOLKA_CHIP_SIZE_REPORTS)
    set(reports)
    foreach(name IN LISTS ZOLKA_PROGRAMS)
        set(found OFF)
        foreach(image ${name} kernel_image_${name})
            foreach(report IN LISTS images)
                get_filename_component(file ${report} NAME)
                if(file STREQUAL "${image}.size.txt")
                    list(APPEND reports ${report})
                    list(REMOVE_ITEM images ${report})
                    set(found ON)
                endif()
            endforeach()
        endforeach()
        if(NOT ZOLKA_PROGRAM_${name}_WRITTEN AND found)
            set(note ${CMAKE_BINARY_DIR}/size_notes/${name}.txt)
            file(CONFIGURE OUTPUT ${note} @ONLY CONTENT "${name}: no program sources yet; its kernel image below\n")
            list(LENGTH reports count)
            math(EXPR at "${count} - 1")
            list(INSERT reports ${at} ${note})
        endif()
    endforeach()
    # Images left out of the default build (the benchmarks, built by their
    # scripts) are left out of the report too: it would build them.
    foreach(report IN LISTS images)
        get_filename_component(image ${report} NAME)
        string(REGEX REPLACE "\\.size\\.txt$" "" image ${image})
        get_target_property(excluded ${image}_image EXCLUDE_FROM_ALL)
        if(NOT excluded)
            list(APPEND reports ${report})
        endif()
    endforeach()
    set(out ${CMAKE_BINARY_DIR}/size_report.txt)
    string(REPLACE ";" "|" inputs "${reports}")
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DZOLKA_REPORT=combine -DOUT=${out} -DINPUTS=${inputs}
                -P ${ZOLKA_CHIP_IMAGE_SCRIPT}
        DEPENDS ${reports} ${ZOLKA_CHIP_IMAGE_SCRIPT}
        COMMENT "Gathering the size report of every image"
        VERBATIM)
    add_custom_target(size_report ALL DEPENDS ${out})
endfunction()

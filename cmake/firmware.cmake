# How a deliverable is built: its own copy of the kernel and of the board
# support that depends on its settings, compiled with its settings folder
# (zolka_settings.h, bsp_settings.h) first on the include path, plus its
# application sources; and the sources that no setting changes (driver-library
# layer, start-up, most of the board support), compiled once and shared by
# every firmware of the build tree. The same sources build for the simulated
# board and the chip.

set(ZOLKA_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(ZOLKA_ROOT ${ZOLKA_ROOT} ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)

set(ZOLKA_KERNEL_SOURCES
    ${ZOLKA_ROOT}/rtos/threads.cpp
    ${ZOLKA_ROOT}/rtos/schedulers.cpp
    ${ZOLKA_ROOT}/rtos/thread_kill.cpp
    ${ZOLKA_ROOT}/rtos/semaphores.cpp
    ${ZOLKA_ROOT}/rtos/events.cpp
    ${ZOLKA_ROOT}/rtos/critical_section.cpp)
set(ZOLKA_FIFO_SOURCES ${ZOLKA_ROOT}/rtos/fifo.cpp)
# Checking builds of the kernel: after every change the kernel checks its
# invariants (rtos/kernel_checks.cpp) and stops the run naming a broken one.
# On for every firmware of the sanitize preset; the kernel's own test programs
# ask for it (KERNEL_CHECKS); never in a chip image.
option(ZOLKA_KERNEL_CHECKS "Every firmware checks the kernel's invariants after every change" OFF)
if(ZOLKA_KERNEL_CHECKS AND NOT ZOLKA_TARGET STREQUAL "sim")
    message(FATAL_ERROR "ZOLKA_KERNEL_CHECKS is for builds on the simulated board, not ${ZOLKA_TARGET}")
endif()
set(ZOLKA_KERNEL_CHECK_SOURCES ${ZOLKA_ROOT}/rtos/kernel_checks.cpp)
# The display and touch driver, for the deliverables with a display; their
# settings folder holds lcd_settings.h.
set(ZOLKA_LCD_SOURCES
    ${ZOLKA_ROOT}/lcd/LCD.cpp
    ${ZOLKA_ROOT}/lcd/TouchPanel.cpp)
# Board support that reads the deliverable's settings: bring-up, and the LED
# driver of interface B.
set(ZOLKA_BRING_UP_SOURCES ${ZOLKA_ROOT}/BoardSupportPackage/src/BSP.cpp)
set(ZOLKA_LED_B_SOURCES ${ZOLKA_ROOT}/BoardSupportPackage/src/lp3943_interface_b.cpp)
# Board support that does not.
set(ZOLKA_BSP_SHARED_SOURCES
    ${ZOLKA_ROOT}/BoardSupportPackage/src/AsciiLib.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/BackChannel.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/bme280_support.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/bmi160_support.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/ClockSys.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/delay.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/i2c_driver.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/Joystick.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/lp3943_bus.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/lp3943_interface_a.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/opt3001.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/tmp007.cpp)
set(ZOLKA_SENSOR_API_SOURCES
    ${ZOLKA_ROOT}/platform/sensors/bme280.cpp
    ${ZOLKA_ROOT}/platform/sensors/bmi160.cpp)
set(ZOLKA_DRIVERLIB_SOURCES
    ${ZOLKA_ROOT}/platform/driverlib/cs.cpp
    ${ZOLKA_ROOT}/platform/driverlib/flashctl.cpp
    ${ZOLKA_ROOT}/platform/driverlib/fpu.cpp
    ${ZOLKA_ROOT}/platform/driverlib/gpio.cpp
    ${ZOLKA_ROOT}/platform/driverlib/i2c.cpp
    ${ZOLKA_ROOT}/platform/driverlib/interrupt.cpp
    ${ZOLKA_ROOT}/platform/driverlib/pcm.cpp
    ${ZOLKA_ROOT}/platform/driverlib/resetctl.cpp
    ${ZOLKA_ROOT}/platform/driverlib/spi.cpp
    ${ZOLKA_ROOT}/platform/driverlib/sysctl_delay.cpp
    ${ZOLKA_ROOT}/platform/driverlib/timer32.cpp
    ${ZOLKA_ROOT}/platform/driverlib/uart.cpp
    ${ZOLKA_ROOT}/platform/driverlib/wdt_a.cpp)
set(ZOLKA_STARTUP_SOURCES
    ${ZOLKA_ROOT}/platform/startup/vector_table.cpp
    ${ZOLKA_ROOT}/platform/startup/system_init.cpp)
set(ZOLKA_WIFI_LINK_SOURCES
    ${ZOLKA_ROOT}/CC3100SupportPackage/cc3100_usage/wifi_bringup.cpp
    ${ZOLKA_ROOT}/CC3100SupportPackage/cc3100_usage/datagram_link.cpp)
set(ZOLKA_WIFI_INCLUDES
    ${ZOLKA_ROOT}/platform/wifi
    ${ZOLKA_ROOT}/CC3100SupportPackage/cc3100_usage)
# The builds that more than one program uses (apps/shared_builds/), which the
# programs' settings headers take by name.
set(ZOLKA_SHARED_BUILDS ${ZOLKA_ROOT}/apps/shared_builds)
set(ZOLKA_COMMON_INCLUDES
    ${ZOLKA_ROOT}/rtos
    ${ZOLKA_ROOT}/platform/include
    ${ZOLKA_ROOT}/platform/startup
    ${ZOLKA_ROOT}/lcd
    ${ZOLKA_ROOT}/platform/sensors
    ${ZOLKA_ROOT}/BoardSupportPackage/inc
    ${ZOLKA_SHARED_BUILDS})

if(ZOLKA_TARGET STREQUAL "sim")
    set(ZOLKA_PORT_SOURCES ${ZOLKA_ROOT}/rtos/port/sim/port_sim.cpp)
    set(ZOLKA_RESET_SOURCES ${ZOLKA_ROOT}/platform/startup/reset_sim.cpp)
    # Every basic block of firmware code calls the simulated CPU's clock; the
    # arc counters make empty loops visible to it (sim/loop_visibility.cpp).
    set(ZOLKA_INSTRUMENT_OPTIONS -fsanitize-coverage=trace-pc -fprofile-arcs)
    # The simulated CPU keeps its cycle counter in this register while the
    # firmware runs (sim/virtual_cpu.cpp): nothing compiled in this build,
    # firmware or simulator, may use it for anything else.
    set(ZOLKA_CYCLE_REGISTER r15)
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffixed-${ZOLKA_CYCLE_REGISTER}>)
    set(ZOLKA_FIRMWARE_OPTIONS ${ZOLKA_INSTRUMENT_OPTIONS} -fno-exceptions -fno-rtti -fno-pie
                               -Wall -Wextra -Wno-unused-parameter)
    set(ZOLKA_FIRMWARE_DEFINITIONS ZOLKA_TARGET_SIM=1)
    # The host driver is the simulator's (sim/network/wifi_host_driver.cpp,
    # in the zolka_sim library); the simulated access point takes its defaults
    # from the deliverable's settings (zolka_board_network below).
    set(ZOLKA_WIFI_SOURCES ${ZOLKA_WIFI_LINK_SOURCES})
else()
    set(ZOLKA_PORT_SOURCES
        ${ZOLKA_ROOT}/rtos/port/cortex_m4/port_cortex_m4.cpp
        ${ZOLKA_ROOT}/rtos/port/cortex_m4/context_switch.cpp)
    set(ZOLKA_RESET_SOURCES ${ZOLKA_ROOT}/platform/startup/reset_msp432.cpp)
    set(ZOLKA_FIRMWARE_OPTIONS -fno-exceptions -fno-rtti -Wall -Wextra -Wno-unused-parameter)
    set(ZOLKA_FIRMWARE_DEFINITIONS ZOLKA_TARGET_CHIP=1)
    set(ZOLKA_WIFI_SOURCES ${ZOLKA_WIFI_LINK_SOURCES} ${ZOLKA_ROOT}/platform/wifi/wifi_host_driver_chip.cpp)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/wifi.cmake)

# zolka_firmware_objects(<name> SETTINGS <dirs> [FIFO] [LCD] [SENSORS] [SOURCES ...] [APP_MAIN <file>]
#                        [WIFI <set> [WIFI_CLIENT_PLACES <n>] [WIFI_OVERRIDES KEY=VALUE ...]] [LISTED]
#                        [KERNEL_CHECKS])
# Library <name>_firmware: the deliverable's kernel, board support, drivers
# and application sources, built with its settings (zolka_settings.h and
# bsp_settings.h; a list of folders is searched in order), with the headers
# and definitions its sources see; an executable made from it also links the
# platform layer and start-up (zolka_firmware_link_objects). WIFI links the Wi-Fi link with the
# named set of network settings (cmake/wifi.cmake); a host takes
# WIFI_CLIENT_PLACES clients (default 1). LISTED: the options are a listed
# program's (apps/programs.txt), and the board support checks that its
# bring-up starts the sensors exactly when SENSORS is given.
# Each part (kernel, FIFOs, board support, LED driver, display driver, Wi-Fi
# link) is compiled once for every deliverable of the build tree whose
# settings of that part are the same (zolka_firmware_part): a deliverable
# still gets exactly the build its settings choose.
# KERNEL_CHECKS: a checking build of the kernel (as every firmware is with
# ZOLKA_KERNEL_CHECKS on), a kernel part of its own.
function(zolka_firmware_objects name)
    cmake_parse_arguments(PARSE_ARGV 1 FW "FIFO;LCD;SENSORS;LISTED;KERNEL_CHECKS" "SETTINGS;APP_MAIN;WIFI;WIFI_CLIENT_PLACES" "SOURCES;WIFI_OVERRIDES")
    zolka_shared_firmware_objects()
    set(includes ${FW_SETTINGS} ${ZOLKA_COMMON_INCLUDES})
    set(definitions)
    set(kernel_sources ${ZOLKA_KERNEL_SOURCES} ${ZOLKA_PORT_SOURCES})
    set(kernel_key "${FW_SETTINGS}")
    set(check_definitions)
    if(ZOLKA_KERNEL_CHECKS OR FW_KERNEL_CHECKS)
        list(APPEND kernel_sources ${ZOLKA_KERNEL_CHECK_SOURCES})
        set(check_definitions ZOLKA_KERNEL_CHECKS=1)
        string(APPEND kernel_key "|checks")
    endif()
    if(FW_LCD)
        # Bring-up starts the display in the deliverables whose sequence has it.
        list(APPEND definitions ZOLKA_DISPLAY_DRIVER_BUILT=1)
    endif()

    # The parts in the order the objects have always been linked in (the
    # order of static constructors and of the image's layout).
    set(parts)
    zolka_firmware_part(kernel kernel "${kernel_key}" SOURCES ${kernel_sources} INCLUDES ${includes}
                        DEFINITIONS ${check_definitions})
    list(APPEND parts ${kernel})
    zolka_firmware_part(part bring_up "${FW_SETTINGS}|${definitions}" SOURCES ${ZOLKA_BRING_UP_SOURCES}
                        INCLUDES ${includes} DEFINITIONS ${definitions})
    if(FW_LISTED)
        # The check that a listed program's bring-up starts the sensors
        # exactly when its line says so changes no code: the first listed
        # program of the part adds it there, one that answers otherwise
        # (and fails the check) gets a part of its own.
        if(FW_SENSORS)
            set(sensors 1)
        else()
            set(sensors 0)
        endif()
        get_target_property(checked ${part} ZOLKA_LISTED_STARTS_SENSORS)
        if(NOT checked)
            set_property(TARGET ${part} APPEND PROPERTY COMPILE_DEFINITIONS ZOLKA_LISTED_STARTS_SENSORS=${sensors})
            set_property(TARGET ${part} PROPERTY ZOLKA_LISTED_STARTS_SENSORS "sensors=${sensors}")
        elseif(NOT checked STREQUAL "sensors=${sensors}")
            zolka_firmware_part(part bring_up "${FW_SETTINGS}|${definitions}|sensors=${sensors}"
                                SOURCES ${ZOLKA_BRING_UP_SOURCES} INCLUDES ${includes}
                                DEFINITIONS ${definitions} ZOLKA_LISTED_STARTS_SENSORS=${sensors})
        endif()
    endif()
    list(APPEND parts ${part})
    zolka_firmware_part(part leds "${FW_SETTINGS}" SOURCES ${ZOLKA_LED_B_SOURCES} INCLUDES ${includes})
    list(APPEND parts ${part})
    if(FW_WIFI)
        if(NOT FW_WIFI_CLIENT_PLACES)
            set(FW_WIFI_CLIENT_PLACES 1)
        endif()
        zolka_wifi_settings_header(${name} ${FW_WIFI} ${FW_WIFI_CLIENT_PLACES} wifi_settings_dir ${FW_WIFI_OVERRIDES})
        list(APPEND includes ${ZOLKA_WIFI_INCLUDES} ${wifi_settings_dir})
    endif()
    # The deliverable's own sources, its main last.
    zolka_app_part(part ${name}_app "${FW_SOURCES}" "${includes}" "${definitions}")
    list(APPEND parts ${part})
    if(FW_FIFO)
        zolka_firmware_part(part fifo "${FW_SETTINGS}" SOURCES ${ZOLKA_FIFO_SOURCES} INCLUDES ${includes})
        list(APPEND parts ${part})
    endif()
    if(FW_LCD)
        zolka_firmware_part(part lcd "${FW_SETTINGS}" SOURCES ${ZOLKA_LCD_SOURCES} INCLUDES ${includes})
        list(APPEND parts ${part})
    endif()
    if(FW_APP_MAIN AND ZOLKA_TARGET STREQUAL "sim")
        # The program's main becomes the firmware's reset entry, beside the simulator's own main.
        set_source_files_properties(${FW_APP_MAIN} PROPERTIES COMPILE_DEFINITIONS main=zolka_firmware_main)
    endif()
    zolka_app_part(part ${name}_main "${FW_APP_MAIN}" "${includes}" "${definitions}")
    list(APPEND parts ${part})
    if(FW_WIFI)
        zolka_firmware_part(part wifi "${FW_SETTINGS}|${wifi_settings_dir}" SOURCES ${ZOLKA_WIFI_SOURCES}
                            INCLUDES ${includes})
        list(APPEND parts ${part})
    endif()
    if(ZOLKA_TARGET STREQUAL "sim" AND FW_WIFI)
        zolka_board_settings(part network "${wifi_settings_dir}" ${ZOLKA_ROOT}/sim/network/built_in_network.cpp
                             ${wifi_settings_dir})
        list(APPEND parts ${part})
    endif()
    if(ZOLKA_TARGET STREQUAL "sim" AND FW_LCD)
        zolka_board_settings(part display "${FW_SETTINGS}" ${ZOLKA_ROOT}/sim/built_in_display.cpp ${FW_SETTINGS})
        list(APPEND parts ${part})
    endif()

    # Test programs that link <name>_firmware get its headers and definitions
    # and link its parts; executables made from it link the shared objects too.
    add_library(${name}_firmware INTERFACE)
    target_include_directories(${name}_firmware INTERFACE ${includes})
    target_compile_definitions(${name}_firmware INTERFACE ${ZOLKA_FIRMWARE_DEFINITIONS} ${definitions}
                                                          ${check_definitions})
    foreach(part IN LISTS parts)
        target_link_libraries(${name}_firmware INTERFACE $<TARGET_OBJECTS:${part}>)
    endforeach()
    set_target_properties(${name}_firmware PROPERTIES ZOLKA_FIRMWARE_PARTS "${parts}" ZOLKA_KERNEL_PART ${kernel})
endfunction()

# zolka_app_part(<out> <target> <sources> <includes> <definitions>): an
# object library of a deliverable's own sources, or nothing when it has none.
function(zolka_app_part out target sources includes definitions)
    set(${out} "" PARENT_SCOPE)
    if(NOT sources)
        return()
    endif()
    zolka_object_library(${target} "${sources}" "${includes}" "${definitions}")
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# zolka_object_library(<target> <sources> <includes> <definitions>): an
# object library of firmware sources, compiled with the firmware's options
# (and, for the chip, the stack use of every function written beside it).
function(zolka_object_library target sources includes definitions)
    add_library(${target} OBJECT ${sources})
    target_include_directories(${target} PRIVATE ${includes})
    target_compile_definitions(${target} PRIVATE ${ZOLKA_FIRMWARE_DEFINITIONS} ${definitions})
    target_compile_options(${target} PRIVATE ${ZOLKA_FIRMWARE_OPTIONS})
    if(NOT ZOLKA_TARGET STREQUAL "sim")
        target_compile_options(${target} PRIVATE -fstack-usage)
    endif()
endfunction()

# zolka_firmware_part(<out> <part> <key> SOURCES <files> INCLUDES <dirs> [DEFINITIONS <definitions>])
# An object library of firmware sources, compiled once for every deliverable
# whose key (what the sources read of its settings) is the same: the first
# call makes it, later calls with the same part and key name it again.
function(zolka_firmware_part out part key)
    cmake_parse_arguments(PARSE_ARGV 3 P "" "" "SOURCES;INCLUDES;DEFINITIONS")
    string(MD5 hash "${key}")
    string(SUBSTRING ${hash} 0 12 hash)
    set(target zolka_${part}_${hash})
    if(NOT TARGET ${target})
        zolka_object_library(${target} "${P_SOURCES}" "${P_INCLUDES}" "${P_DEFINITIONS}")
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# zolka_board_settings(<out> <part> <key> <source> <include dirs>):
# what the simulated board learns from a firmware's settings: the display
# build whose touch conversion its panel inverts (display), the network its
# Wi-Fi link is built for (network). It is simulator code, compiled without
# the firmware's instrumentation, once per key like a firmware part.
function(zolka_board_settings out part key source)
    string(MD5 hash "${key}")
    string(SUBSTRING ${hash} 0 12 hash)
    set(target zolka_board_${part}_${hash})
    if(NOT TARGET ${target})
        add_library(${target} OBJECT ${source})
        target_include_directories(${target} PRIVATE ${ZOLKA_ROOT}/sim ${ZOLKA_ROOT}/lcd ${ZOLKA_SHARED_BUILDS}
                                                    ${ARGN})
        target_compile_options(${target} PRIVATE -fno-pie -Wall -Wextra)
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# The objects every firmware of this build tree shares: compiled once.
function(zolka_shared_firmware_objects)
    if(TARGET zolka_shared_firmware)
        return()
    endif()
    add_library(zolka_shared_firmware OBJECT ${ZOLKA_DRIVERLIB_SOURCES} ${ZOLKA_STARTUP_SOURCES}
                                             ${ZOLKA_RESET_SOURCES} ${ZOLKA_BSP_SHARED_SOURCES}
                                             ${ZOLKA_SENSOR_API_SOURCES})
    target_include_directories(zolka_shared_firmware PRIVATE ${ZOLKA_COMMON_INCLUDES})
    target_compile_definitions(zolka_shared_firmware PRIVATE ${ZOLKA_FIRMWARE_DEFINITIONS})
    target_compile_options(zolka_shared_firmware PRIVATE ${ZOLKA_FIRMWARE_OPTIONS})
    if(NOT ZOLKA_TARGET STREQUAL "sim")
        target_compile_options(zolka_shared_firmware PRIVATE -fstack-usage)
    endif()
endfunction()

# zolka_firmware_link_objects(<out> <name>): the objects an executable made
# from firmware <name> links: its parts and the shared objects, or, for an
# object library <name>_firmware made elsewhere (the QEMU images), its own.
function(zolka_firmware_link_objects out name)
    get_target_property(type ${name}_firmware TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
        set(${out} $<TARGET_OBJECTS:${name}_firmware> PARENT_SCOPE)
        return()
    endif()
    set(objects)
    get_target_property(parts ${name}_firmware ZOLKA_FIRMWARE_PARTS)
    foreach(part IN LISTS parts ITEMS zolka_shared_firmware)
        list(APPEND objects $<TARGET_OBJECTS:${part}>)
    endforeach()
    set(${out} ${objects} PARENT_SCOPE)
endfunction()

# zolka_listed_options(<out> <name>): SETTINGS and driver options of a program
# of apps/programs.txt, as zolka_firmware_objects takes them.
function(zolka_listed_options out name)
    if(NOT name IN_LIST ZOLKA_PROGRAMS)
        message(FATAL_ERROR "'${name}' is not in apps/programs.txt")
    endif()
    set(${out} SETTINGS ${ZOLKA_PROGRAM_${name}_SETTINGS} ${ZOLKA_PROGRAM_${name}_OPTIONS} LISTED PARENT_SCOPE)
endfunction()

# zolka_program(<name> APP_MAIN <main.cpp> [SOURCES ...])
# zolka_program(<name> SETTINGS <dir> APP_MAIN <main.cpp> [FIFO] [LCD] [SOURCES ...] [WIFI <set> ...])
# One deliverable: a simulator executable, or a chip image (.elf, .hex, .map)
# with its size report. A program of apps/programs.txt takes its settings
# folder and drivers from its line there and gives only its sources; other
# images (kernel images, test images) give them here.
function(zolka_program name)
    if(name IN_LIST ZOLKA_PROGRAMS)
        cmake_parse_arguments(PARSE_ARGV 1 P "FIFO;LCD;SENSORS" "SETTINGS;WIFI;WIFI_CLIENT_PLACES" "")
        if(P_SETTINGS OR P_FIFO OR P_LCD OR P_SENSORS OR P_WIFI OR P_WIFI_CLIENT_PLACES)
            message(FATAL_ERROR "${name}: its settings folder and drivers come from its line in apps/programs.txt; "
                                "call zolka_program(${name} APP_MAIN <main> [SOURCES ...]) only")
        endif()
        zolka_listed_options(listed ${name})
        zolka_firmware_objects(${name} ${listed} ${ARGN})
    else()
        zolka_firmware_objects(${name} ${ARGN})
    endif()
    if(ZOLKA_TARGET STREQUAL "sim")
        zolka_firmware_link_objects(objects ${name})
        zolka_program_window(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_window.cpp)
        add_executable(${name} ${objects} ${CMAKE_CURRENT_BINARY_DIR}/${name}_window.cpp)
        target_include_directories(${name} PRIVATE ${ZOLKA_ROOT}/sim/window)
        target_link_libraries(${name} PRIVATE zolka_sim_program)
    else()
        zolka_chip_image(${name})
    endif()
endfunction()

if(ZOLKA_TARGET STREQUAL "msp432" OR ZOLKA_TARGET STREQUAL "qemu")
    include(${CMAKE_CURRENT_LIST_DIR}/chip_image.cmake)
endif()

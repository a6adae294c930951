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
# The display and touch driver, for the deliverables with a display; their
# settings folder holds lcd_settings.h.
set(ZOLKA_LCD_SOURCES
    ${ZOLKA_ROOT}/lcd/LCD.cpp
    ${ZOLKA_ROOT}/lcd/TouchPanel.cpp)
# Board support that reads the deliverable's settings.
set(ZOLKA_BSP_SOURCES
    ${ZOLKA_ROOT}/BoardSupportPackage/src/BSP.cpp
    ${ZOLKA_ROOT}/BoardSupportPackage/src/lp3943_interface_b.cpp)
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
set(ZOLKA_COMMON_INCLUDES
    ${ZOLKA_ROOT}/rtos
    ${ZOLKA_ROOT}/platform/include
    ${ZOLKA_ROOT}/platform/startup
    ${ZOLKA_ROOT}/lcd
    ${ZOLKA_ROOT}/platform/sensors
    ${ZOLKA_ROOT}/BoardSupportPackage/inc)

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
#                        [WIFI <set> [WIFI_CLIENT_PLACES <n>] [WIFI_OVERRIDES KEY=VALUE ...]] [LISTED])
# Object library <name>_firmware: the deliverable's kernel, board support,
# platform layer and start-up, with its settings (zolka_settings.h and
# bsp_settings.h; a list of folders is searched in order), and its application
# sources. WIFI links the Wi-Fi link with the named set of network settings
# (cmake/wifi.cmake); a host takes WIFI_CLIENT_PLACES clients (default 1).
# LISTED: the options are a listed program's (apps/programs.txt), and the board
# support checks that its bring-up starts the sensors exactly when SENSORS is given.
function(zolka_firmware_objects name)
    cmake_parse_arguments(PARSE_ARGV 1 FW "FIFO;LCD;SENSORS;LISTED" "SETTINGS;APP_MAIN;WIFI;WIFI_CLIENT_PLACES" "SOURCES;WIFI_OVERRIDES")
    zolka_shared_firmware_objects()
    set(sources ${ZOLKA_KERNEL_SOURCES} ${ZOLKA_PORT_SOURCES} ${ZOLKA_BSP_SOURCES} ${FW_SOURCES})
    if(FW_FIFO)
        list(APPEND sources ${ZOLKA_FIFO_SOURCES})
    endif()
    if(FW_LCD)
        list(APPEND sources ${ZOLKA_LCD_SOURCES})
    endif()
    if(FW_APP_MAIN)
        list(APPEND sources ${FW_APP_MAIN})
        if(ZOLKA_TARGET STREQUAL "sim")
            # The program's main becomes the firmware's reset entry, beside the simulator's own main.
            set_source_files_properties(${FW_APP_MAIN} PROPERTIES COMPILE_DEFINITIONS main=zolka_firmware_main)
        endif()
    endif()
    if(FW_WIFI)
        list(APPEND sources ${ZOLKA_WIFI_SOURCES})
        if(NOT FW_WIFI_CLIENT_PLACES)
            set(FW_WIFI_CLIENT_PLACES 1)
        endif()
        zolka_wifi_settings_header(${name} ${FW_WIFI} ${FW_WIFI_CLIENT_PLACES} wifi_settings_dir ${FW_WIFI_OVERRIDES})
    endif()
    add_library(${name}_firmware OBJECT ${sources})
    target_include_directories(${name}_firmware PUBLIC ${FW_SETTINGS} ${ZOLKA_COMMON_INCLUDES})
    if(FW_WIFI)
        target_include_directories(${name}_firmware PUBLIC ${ZOLKA_WIFI_INCLUDES} ${wifi_settings_dir})
    endif()
    target_compile_definitions(${name}_firmware PUBLIC ${ZOLKA_FIRMWARE_DEFINITIONS})
    if(FW_LCD)
        # Bring-up starts the display in the deliverables whose sequence has it.
        target_compile_definitions(${name}_firmware PUBLIC ZOLKA_DISPLAY_DRIVER_BUILT=1)
    endif()
    if(FW_LISTED)
        if(FW_SENSORS)
            target_compile_definitions(${name}_firmware PRIVATE ZOLKA_LISTED_STARTS_SENSORS=1)
        else()
            target_compile_definitions(${name}_firmware PRIVATE ZOLKA_LISTED_STARTS_SENSORS=0)
        endif()
    endif()
    target_compile_options(${name}_firmware PRIVATE ${ZOLKA_FIRMWARE_OPTIONS})
    if(ZOLKA_TARGET STREQUAL "sim" AND (FW_WIFI OR FW_LCD))
        set(board_options)
        if(FW_WIFI)
            list(APPEND board_options WIFI)
        endif()
        if(FW_LCD)
            list(APPEND board_options LCD)
        endif()
        zolka_board_settings(${name} ${board_options} SETTINGS ${FW_SETTINGS} ${wifi_settings_dir})
    endif()
    # Executables made from this firmware also link the shared objects.
    set_target_properties(${name}_firmware PROPERTIES ZOLKA_SHARED_OBJECTS ON)
endfunction()

# zolka_board_settings(<name> [WIFI] [LCD] SETTINGS <dirs>):
# what the simulated board learns from a firmware's settings: the network its
# Wi-Fi link is built for and the display build whose touch conversion its
# panel inverts. It is simulator code: compiled without the firmware's
# instrumentation, in an object library of its own that executables linking
# <name>_firmware link too.
function(zolka_board_settings name)
    cmake_parse_arguments(PARSE_ARGV 1 B "WIFI;LCD" "" "SETTINGS")
    set(sources)
    if(B_WIFI)
        list(APPEND sources ${ZOLKA_ROOT}/sim/network/built_in_network.cpp)
    endif()
    if(B_LCD)
        list(APPEND sources ${ZOLKA_ROOT}/sim/built_in_display.cpp)
    endif()
    add_library(${name}_board_settings OBJECT ${sources})
    target_include_directories(${name}_board_settings PRIVATE ${ZOLKA_ROOT}/sim ${ZOLKA_ROOT}/lcd ${B_SETTINGS})
    target_compile_options(${name}_board_settings PRIVATE -fno-pie -Wall -Wextra)
    target_link_libraries(${name}_firmware INTERFACE $<TARGET_OBJECTS:${name}_board_settings>)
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
# from firmware <name> links.
function(zolka_firmware_link_objects out name)
    set(objects $<TARGET_OBJECTS:${name}_firmware>)
    if(TARGET ${name}_board_settings)
        list(APPEND objects $<TARGET_OBJECTS:${name}_board_settings>)
    endif()
    get_target_property(shared ${name}_firmware ZOLKA_SHARED_OBJECTS)
    if(shared)
        list(APPEND objects $<TARGET_OBJECTS:zolka_shared_firmware>)
    endif()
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

# Build settings of the Wi-Fi link. Three sets: Paddlelink's, Paddleduo's, and
# one shared by Fusegrid, chess, golf, Lumetrail, Inkrelay and Rallyon. Each
# set is a group of cache variables ZOLKA_WIFI_<SET>_*; a deliverable that
# links the link names its set, and its generated wifi_settings.h carries the
# values. Change them with -D on the cmake command line.

# zolka_wifi_set(<SET> <ap name> <passphrase> <host address> <mask> <gateway> <dns> <receive wait us>)
macro(zolka_wifi_set set ap_name passphrase host mask gateway dns wait_us)
    set(ZOLKA_WIFI_${set}_AP_NAME "${ap_name}" CACHE STRING "${set}: name of the access point the boards join")
    set(ZOLKA_WIFI_${set}_PASSPHRASE "${passphrase}" CACHE STRING "${set}: WPA/WPA2 passphrase of the access point")
    set(ZOLKA_WIFI_${set}_HOST_ADDRESS "${host}" CACHE STRING "${set}: the host board's fixed IPv4 address")
    set(ZOLKA_WIFI_${set}_MASK "${mask}" CACHE STRING "${set}: the host board's network mask")
    set(ZOLKA_WIFI_${set}_GATEWAY "${gateway}" CACHE STRING "${set}: the host board's gateway (the access point)")
    set(ZOLKA_WIFI_${set}_DNS "${dns}" CACHE STRING "${set}: the host board's DNS server")
    set(ZOLKA_WIFI_${set}_SEND_TO "${ZOLKA_WIFI_${set}_HOST_ADDRESS}" CACHE STRING
        "${set}: the host address a client sends to")
    set(ZOLKA_WIFI_${set}_RECEIVE_WAIT_US "${wait_us}" CACHE STRING
        "${set}: how long ReceiveData waits for a record, in microseconds")
    mark_as_advanced(ZOLKA_WIFI_${set}_PASSPHRASE)
endmacro()

zolka_wifi_set(PADDLELINK zolka-paddlelink pllink4629 192.168.10.10 255.255.255.0 192.168.10.1 192.168.10.1 50000)
zolka_wifi_set(PADDLEDUO zolka-paddleduo paddleduo73519 192.168.20.10 255.255.255.0 192.168.20.1 192.168.20.1
               10050000)
zolka_wifi_set(SHARED zolka-arena 48213795 192.168.30.10 255.255.255.0 192.168.30.1 192.168.30.1 50000)

function(zolka_wifi_ipv4_hex out dotted what)
    if(NOT dotted MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        message(FATAL_ERROR "Wi-Fi setting ${what}: '${dotted}' is not a dotted IPv4 address")
    endif()
    foreach(octet ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
        if(octet GREATER 255)
            message(FATAL_ERROR "Wi-Fi setting ${what}: '${dotted}' has an octet above 255")
        endif()
    endforeach()
    math(EXPR value "(${CMAKE_MATCH_1} << 24) | (${CMAKE_MATCH_2} << 16) | (${CMAKE_MATCH_3} << 8) | ${CMAKE_MATCH_4}"
         OUTPUT_FORMAT HEXADECIMAL)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(zolka_wifi_c_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zolka_wifi_settings_header(<target> <SET> <client places> <out dir variable> [KEY=VALUE ...])
# Writes <build tree>/wifi_settings/<SET>_<key>/wifi_settings.h from the set's cache
# variables; KEY=VALUE pairs (AP_NAME, PASSPHRASE, HOST_ADDRESS, MASK, GATEWAY,
# DNS, SEND_TO, RECEIVE_WAIT_US) replace single values, for test programs that
# need a network of their own.
function(zolka_wifi_settings_header target set places out_dir)
    if(NOT DEFINED ZOLKA_WIFI_${set}_AP_NAME)
        message(FATAL_ERROR "${target}: unknown Wi-Fi settings set '${set}' (PADDLELINK, PADDLEDUO or SHARED)")
    endif()
    foreach(key AP_NAME PASSPHRASE HOST_ADDRESS MASK GATEWAY DNS SEND_TO RECEIVE_WAIT_US)
        set(value_${key} "${ZOLKA_WIFI_${set}_${key}}")
    endforeach()
    foreach(pair ${ARGN})
        if(NOT pair MATCHES "^([A-Z_]+)=(.*)$")
            message(FATAL_ERROR "${target}: '${pair}' is not KEY=VALUE")
        endif()
        if(NOT DEFINED value_${CMAKE_MATCH_1})
            message(FATAL_ERROR "${target}: '${CMAKE_MATCH_1}' is not a Wi-Fi setting")
        endif()
        set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endforeach()

    set(WIFI_SET ${set})
    set(WIFI_CLIENT_PLACES ${places})
    zolka_wifi_c_string(WIFI_AP_NAME_C "${value_AP_NAME}")
    zolka_wifi_c_string(WIFI_PASSPHRASE_C "${value_PASSPHRASE}")
    foreach(key HOST_ADDRESS MASK GATEWAY DNS SEND_TO)
        set(WIFI_${key} ${value_${key}})
        zolka_wifi_ipv4_hex(WIFI_${key}_HEX "${value_${key}}" "${set} ${key}")
    endforeach()
    if(NOT value_RECEIVE_WAIT_US MATCHES "^[0-9]+$" OR value_RECEIVE_WAIT_US EQUAL 0)
        message(FATAL_ERROR "${target}: the receive wait must be a positive number of microseconds")
    endif()
    math(EXPR WIFI_WAIT_SECONDS "${value_RECEIVE_WAIT_US} / 1000000")
    math(EXPR WIFI_WAIT_MICROSECONDS "${value_RECEIVE_WAIT_US} % 1000000")

    # One header for every deliverable with the same values, so that the
    # sources that read it compile once for them all.
    string(MD5 key "${set}|${places}|${ARGN}")
    string(SUBSTRING ${key} 0 12 key)
    set(dir ${CMAKE_BINARY_DIR}/wifi_settings/${set}_${key})
    configure_file(${ZOLKA_ROOT}/cmake/wifi_settings.h.in ${dir}/wifi_settings.h @ONLY)
    set(${out_dir} ${dir} PARENT_SCOPE)
endfunction()

// Our Wi-Fi host driver: the sl_* calls, types and constants the Wi-Fi link
// makes of the network processor, and the event hooks the link provides.
//
// Only what the link needs is here. Addresses inside socket addresses are in
// network order (sl_Htonl, sl_Htons); addresses in configuration records and
// events are 32-bit numbers with the first octet in the most significant byte.
//
// Results: a negative value is an error; otherwise the call's own meaning
// (a role, a socket id, a byte count, a count of ready sockets).
//
// Two implementations: the simulator's (sim/network/wifi_host_driver.cpp)
// drives the simulated board's network processor; wifi_host_driver_chip.cpp
// is the chip's, which has no network processor driver in this project and
// reports that no device answers.
#pragma once
#include <cstdint>

extern "C" {

// ---- Results ---------------------------------------------------------------------
constexpr int16_t SL_RESULT_OK = 0;
constexpr int16_t SL_ERROR_NO_DEVICE = -1;          // no network processor answers
constexpr int16_t SL_ERROR_NOT_STARTED = -2;        // the processor is stopped
constexpr int16_t SL_ERROR_NOT_CONNECTED = -3;      // no connection or no address yet
constexpr int16_t SL_ERROR_BAD_ARGUMENT = -4;
constexpr int16_t SL_ERROR_BAD_SOCKET = -9;         // not an open socket id
constexpr int16_t SL_ERROR_TRY_AGAIN = -11;         // nothing arrived within the socket's time-out
constexpr int16_t SL_ERROR_NO_SOCKETS = -12;        // every socket is in use
constexpr int16_t SL_ERROR_ADDRESS_IN_USE = -98;    // another socket is bound to that port
constexpr int16_t SL_ERROR_ALREADY_DISCONNECTED = -150;

// ---- Device ------------------------------------------------------------------------
// Roles of the processor, as sl_Start returns them and sl_WlanSetMode takes them.
constexpr int16_t SL_ROLE_STATION = 0;
constexpr int16_t SL_ROLE_ACCESS_POINT = 2;
constexpr int16_t SL_ROLE_PEER_TO_PEER = 3;

constexpr uint8_t SL_DEVICE_GENERAL_CONFIGURATION = 1;
constexpr uint8_t SL_DEVICE_GENERAL_VERSION = 12;

// The version record sl_DevGet fills (44 bytes).
struct SlDeviceVersion_t {
    uint32_t ChipId;
    uint32_t FirmwareVersion[4];
    uint8_t PhyVersion[4];
    uint32_t NetworkProcessorVersion[4];
    uint16_t RomVersion;
    uint16_t Reserved;
};
static_assert(sizeof(SlDeviceVersion_t) == 44);

// Starts the processor; returns its role. Already started: returns the role at once.
int16_t sl_Start(const void* interfaceHandle, int8_t* deviceName, const void* initCallback);
// Stops the processor; its sockets are closed and its connection is lost.
int16_t sl_Stop(uint16_t timeout);
int16_t sl_DevGet(uint8_t configId, uint8_t* option, uint8_t* length, uint8_t* values);
// Delivers the processor's pending events to the hooks below. Wait loops call it.
void _SlNonOsMainLoopTask(void);

// ---- Wireless LAN --------------------------------------------------------------------
constexpr uint8_t SL_WLAN_POLICY_CONNECTION = 0x10;
constexpr uint8_t SL_WLAN_POLICY_SCAN = 0x20;
constexpr uint8_t SL_WLAN_POLICY_POWER = 0x30;
constexpr uint8_t SL_WLAN_CONNECTION_AUTO_AND_FAST = 0x11;  // connect on start, to the last network
constexpr uint8_t SL_WLAN_SCAN_OFF = 0;
constexpr uint8_t SL_WLAN_POWER_NORMAL = 0;
constexpr uint8_t SL_WLAN_DELETE_ALL_PROFILES = 0xFF;
constexpr uint16_t SL_WLAN_CONFIG_GENERAL = 1;
constexpr uint16_t SL_WLAN_GENERAL_STATION_TX_POWER = 10;
constexpr uint8_t SL_WLAN_RX_FILTER_REMOVE = 1;
constexpr uint8_t SL_WLAN_SECURITY_WPA_WPA2 = 2;

struct SlSecParams_t {
    uint8_t Type;
    const char* Key;
    uint8_t KeyLen;
};
struct SlSecParamsExt_t;

int16_t sl_WlanSetMode(uint8_t mode);
int16_t sl_WlanPolicySet(uint8_t type, uint8_t policy, uint8_t* values, uint8_t length);
int16_t sl_WlanProfileDel(int16_t index);
// 0 when a connection existed and is being dropped (a disconnect event
// follows); SL_ERROR_ALREADY_DISCONNECTED otherwise.
int16_t sl_WlanDisconnect(void);
int16_t sl_WlanSet(uint16_t configId, uint16_t option, uint16_t length, const uint8_t* value);
int16_t sl_WlanRxFilterSet(uint8_t operation, const uint8_t* filter, uint16_t length);
// The processor's receive filter by sender: from now on it drops, as each
// datagram arrives and before the datagram takes a receive buffer or the host
// hears of it, every datagram whose sender is none of the `count` addresses
// (first octet most significant; at most SL_RX_FILTER_MOST_SENDERS). A count
// of 0 lets every sender through again, as removing all filters does.
constexpr uint8_t SL_RX_FILTER_MOST_SENDERS = 4;
int16_t sl_WlanRxFilterSenders(const uint32_t* senders, uint8_t count);
// Starts joining a network. The result only says the request was taken; the
// connect and address events tell when the board is on the network.
int16_t sl_WlanConnect(const char* name, int16_t nameLength, const uint8_t* bssid,
                       const SlSecParams_t* security, const SlSecParamsExt_t* enterprise);

// ---- Network configuration ---------------------------------------------------------------
constexpr uint8_t SL_NETCFG_IPV4_STATION_DHCP = 4;
constexpr uint8_t SL_NETCFG_IPV4_STATION_STATIC = 5;
constexpr uint8_t SL_NETCFG_ENABLE = 1;

struct SlNetCfgIpV4Args_t {
    uint32_t ipV4;
    uint32_t ipV4Mask;
    uint32_t ipV4Gateway;
    uint32_t ipV4DnsServer;
};
static_assert(sizeof(SlNetCfgIpV4Args_t) == 16);

int16_t sl_NetCfgSet(uint8_t configId, uint8_t configOption, uint8_t length, const uint8_t* value);
int16_t sl_NetAppMDNSUnRegisterService(const char* serviceName, uint8_t nameLength);

// ---- Sockets ---------------------------------------------------------------------------------
constexpr int16_t SL_AF_INET = 2;
constexpr int16_t SL_SOCK_DGRAM = 2;
constexpr int16_t SL_SOL_SOCKET = 1;
constexpr int16_t SL_SO_RCVTIMEO = 20;       // value: SlTimeval_t
constexpr int16_t SL_SO_NONBLOCKING = 24;    // value: uint32, 0 blocking, 1 non-blocking
constexpr uint32_t SL_INADDR_ANY = 0;
constexpr uint32_t SL_MAX_SOCKETS = 8;

struct SlInAddr_t {
    uint32_t s_addr;   // network order
};
struct SlSockAddrIn_t {
    uint16_t sin_family;
    uint16_t sin_port;   // network order
    SlInAddr_t sin_addr;
    uint8_t sin_zero[8];
};
struct SlSockAddr_t {
    uint16_t sa_family;
    uint8_t sa_data[14];
};
static_assert(sizeof(SlSockAddrIn_t) == 16 && sizeof(SlSockAddr_t) == 16);
using SlSocklen_t = uint16_t;

struct SlTimeval_t {
    int32_t tv_sec;
    int32_t tv_usec;
};
static_assert(sizeof(SlTimeval_t) == 8);

// A set of socket ids, one bit each.
struct SlFdSet_t {
    uint32_t fd_array[1];
};
inline void SL_FD_ZERO(SlFdSet_t* set) { set->fd_array[0] = 0; }
inline void SL_FD_SET(int16_t fd, SlFdSet_t* set)
{
    if (fd >= 0 && fd < 32) set->fd_array[0] |= 1u << fd;
}
inline void SL_FD_CLR(int16_t fd, SlFdSet_t* set)
{
    if (fd >= 0 && fd < 32) set->fd_array[0] &= ~(1u << fd);
}
inline int16_t SL_FD_ISSET(int16_t fd, const SlFdSet_t* set)
{
    return fd >= 0 && fd < 32 && (set->fd_array[0] & (1u << fd)) != 0;
}

// Byte order: the board is little-endian, the network big-endian.
inline uint32_t sl_Htonl(uint32_t value) { return __builtin_bswap32(value); }
inline uint16_t sl_Htons(uint16_t value) { return __builtin_bswap16(value); }

int16_t sl_Socket(int16_t domain, int16_t type, int16_t protocol);
int16_t sl_Close(int16_t sd);
int16_t sl_SetSockOpt(int16_t sd, int16_t level, int16_t optionName, const void* optionValue,
                      SlSocklen_t optionLength);
int16_t sl_Bind(int16_t sd, const SlSockAddr_t* address, int16_t addressLength);
// Waits until a socket of readSet has a datagram, or the wait ends (null: no
// end). Returns how many are ready (0 at the end of the wait) and leaves only
// those in readSet. Like the BSD call on some systems, it writes the time
// left of the wait back into *timeout, so a caller can go on waiting for the
// rest of one wait.
int16_t sl_Select(int16_t nfds, SlFdSet_t* readSet, SlFdSet_t* writeSet, SlFdSet_t* exceptSet,
                  SlTimeval_t* timeout);
// Takes one datagram: at most `length` bytes of it are stored, the rest is lost.
// A blocking socket waits up to its receive time-out (SL_ERROR_TRY_AGAIN).
int16_t sl_RecvFrom(int16_t sd, void* buffer, int16_t length, int16_t flags, SlSockAddr_t* from,
                    SlSocklen_t* fromLength);
int16_t sl_SendTo(int16_t sd, const void* buffer, int16_t length, int16_t flags, const SlSockAddr_t* to,
                  SlSocklen_t toLength);

// ---- Events and the hooks that receive them ------------------------------------------------------
constexpr uint32_t SL_WLAN_CONNECT_EVENT = 1;
constexpr uint32_t SL_WLAN_DISCONNECT_EVENT = 2;
constexpr uint32_t SL_NETAPP_IPV4_ACQUIRED_EVENT = 1;

struct SlWlanConnectData_t {
    uint8_t ssid_len;
    uint8_t ssid_name[32];
    uint8_t bssid[6];
};
struct SlWlanDisconnectData_t {
    uint8_t reason_code;
};
struct SlWlanEvent_t {
    uint32_t Event;
    union {
        SlWlanConnectData_t connect;
        SlWlanDisconnectData_t disconnect;
    } EventData;
};

struct SlIpV4AcquiredData_t {
    uint32_t ip;        // first octet most significant
    uint32_t gateway;
    uint32_t dns;
};
struct SlNetAppEvent_t {
    uint32_t Event;
    union {
        SlIpV4AcquiredData_t ipAcquiredV4;
    } EventData;
};

struct SlDeviceEvent_t {
    uint32_t Event;
    int16_t status;
};
struct SlSockEvent_t {
    uint32_t Event;
    int16_t sd;
    int16_t status;
};
struct SlHttpServerEvent_t {
    uint32_t Event;
};
struct SlHttpServerResponse_t {
    uint32_t Response;
};

// Provided by the Wi-Fi link; called by the host driver from inside one of its
// calls, in the calling thread's context.
void SimpleLinkWlanEventHandler(SlWlanEvent_t* pWlanEvent);
void SimpleLinkNetAppEventHandler(SlNetAppEvent_t* pNetAppEvent);
void SimpleLinkHttpServerCallback(SlHttpServerEvent_t* pHttpEvent, SlHttpServerResponse_t* pHttpResponse);
void SimpleLinkGeneralEventHandler(SlDeviceEvent_t* pDevEvent);
void SimpleLinkSockEventHandler(SlSockEvent_t* pSock);

} // extern "C"

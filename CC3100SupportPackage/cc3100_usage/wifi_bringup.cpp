// Wi-Fi bring-up: puts the network processor into a known station state,
// configures the host's fixed address or the client's DHCP, and joins the
// access point. The event hooks keep g_Status and the board's own address.
//
// Bring-up has no way to report a failure to the game: a failed step stops
// the board right there, with whatever the screen showed.
#include <cstring>

#include "wifi_link.h"
#include "wifi_settings.h"

uint8_t g_Status = 0;
uint32_t localIP = 0;

namespace {

// The processor stays in the chosen role until the next sl_Start, which
// ignores its arguments here.
constexpr uint16_t kStopTimeout = 0xFF;

// Bring-up cannot go on and has no one to tell: the board stays here.
[[noreturn]] void stopHere()
{
    for (;;) {
    }
}

bool statusHas(uint8_t bits) { return (g_Status & bits) == bits; }

} // namespace

long configureSimpleLinkToDefaultState(void)
{
    long retVal = sl_Start(nullptr, nullptr, nullptr);
    if (retVal < 0) return retVal;

    if (retVal != SL_ROLE_STATION) {
        if (retVal == SL_ROLE_ACCESS_POINT) {
            // An access point reports its own address once it is up; switch only then.
            while (!statusHas(STATUS_BIT_IP_ACQUIRED)) _SlNonOsMainLoopTask();
        }
        retVal = sl_WlanSetMode(SL_ROLE_STATION);
        if (retVal < 0) return retVal;
        retVal = sl_Stop(kStopTimeout);
        if (retVal < 0) return retVal;
        retVal = sl_Start(nullptr, nullptr, nullptr);
        if (retVal < 0) return retVal;
        if (retVal != SL_ROLE_STATION) return DEVICE_NOT_IN_STATION_MODE;
    }

    SlDeviceVersion_t version;
    uint8_t versionOption = SL_DEVICE_GENERAL_VERSION;
    uint8_t versionLength = sizeof version;
    retVal = sl_DevGet(SL_DEVICE_GENERAL_CONFIGURATION, &versionOption, &versionLength,
                       reinterpret_cast<uint8_t*>(&version));
    if (retVal < 0) return retVal;

    retVal = sl_WlanPolicySet(SL_WLAN_POLICY_CONNECTION, SL_WLAN_CONNECTION_AUTO_AND_FAST, nullptr, 0);
    if (retVal < 0) return retVal;

    retVal = sl_WlanProfileDel(SL_WLAN_DELETE_ALL_PROFILES);
    if (retVal < 0) return retVal;

    // 0 means a connection existed: wait until it is really gone.
    if (sl_WlanDisconnect() == 0) {
        while (statusHas(STATUS_BIT_CONNECTION)) _SlNonOsMainLoopTask();
    }

    const uint8_t dhcpOn = 1;
    retVal = sl_NetCfgSet(SL_NETCFG_IPV4_STATION_DHCP, SL_NETCFG_ENABLE, 1, &dhcpOn);
    if (retVal < 0) return retVal;

    retVal = sl_WlanPolicySet(SL_WLAN_POLICY_SCAN, SL_WLAN_SCAN_OFF, nullptr, 0);
    if (retVal < 0) return retVal;

    const uint8_t maximumPower = 0;
    retVal = sl_WlanSet(SL_WLAN_CONFIG_GENERAL, SL_WLAN_GENERAL_STATION_TX_POWER, 1, &maximumPower);
    if (retVal < 0) return retVal;

    retVal = sl_WlanPolicySet(SL_WLAN_POLICY_POWER, SL_WLAN_POWER_NORMAL, nullptr, 0);
    if (retVal < 0) return retVal;

    retVal = sl_NetAppMDNSUnRegisterService(nullptr, 0);
    if (retVal < 0) return retVal;

    // The first 8 bytes select every filter.
    uint8_t removeAllFilters[20] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    retVal = sl_WlanRxFilterSet(SL_WLAN_RX_FILTER_REMOVE, removeAllFilters, sizeof removeAllFilters);
    if (retVal < 0) return retVal;

    g_Status = 0;
    return 0;
}

long establishConnectionWithAP(void)
{
    SlSecParams_t secParams;
    secParams.Type = SL_WLAN_SECURITY_WPA_WPA2;
    secParams.Key = wifi_settings::kPassphrase;
    secParams.KeyLen = static_cast<uint8_t>(strlen(wifi_settings::kPassphrase));

    const long retVal = sl_WlanConnect(wifi_settings::kAccessPointName,
                                       static_cast<int16_t>(strlen(wifi_settings::kAccessPointName)), nullptr,
                                       &secParams, nullptr);
    if (retVal < 0) return retVal;

    while (!statusHas(STATUS_BIT_CONNECTION | STATUS_BIT_IP_ACQUIRED)) _SlNonOsMainLoopTask();
    return 0;
}

void initCC3100(playerType playerRole)
{
    g_Status = 0;
    LinkSetRole(playerRole);

    if (configureSimpleLinkToDefaultState() < 0) stopHere();

    long retVal = sl_Start(nullptr, nullptr, nullptr);
    if (retVal < 0 || retVal != SL_ROLE_STATION) stopHere();

    if (playerRole == Client) {
        // DHCP takes effect on the next start.
        const uint8_t dhcpOn = 1;
        if (sl_NetCfgSet(SL_NETCFG_IPV4_STATION_DHCP, SL_NETCFG_ENABLE, 1, &dhcpOn) < 0) stopHere();
        if (sl_Stop(kStopTimeout) < 0) stopHere();
        retVal = sl_Start(nullptr, nullptr, nullptr);
        if (retVal < 0 || retVal != SL_ROLE_STATION) stopHere();
    } else {
        SlNetCfgIpV4Args_t ipV4;
        ipV4.ipV4 = wifi_settings::kHostAddress;
        ipV4.ipV4Mask = wifi_settings::kMask;
        ipV4.ipV4Gateway = wifi_settings::kGateway;
        ipV4.ipV4DnsServer = wifi_settings::kDns;
        if (sl_NetCfgSet(SL_NETCFG_IPV4_STATION_STATIC, SL_NETCFG_ENABLE, sizeof ipV4,
                         reinterpret_cast<const uint8_t*>(&ipV4)) < 0) {
            stopHere();
        }
    }

    if (establishConnectionWithAP() < 0) stopHere();
}

// ---- Event hooks -----------------------------------------------------------------

void SimpleLinkWlanEventHandler(SlWlanEvent_t* pWlanEvent)
{
    if (pWlanEvent == nullptr) return;
    switch (pWlanEvent->Event) {
    case SL_WLAN_CONNECT_EVENT:
        g_Status |= STATUS_BIT_CONNECTION;
        break;
    case SL_WLAN_DISCONNECT_EVENT:
        // Whatever the reason, the board is off the network and has no address.
        g_Status &= static_cast<uint8_t>(~(STATUS_BIT_CONNECTION | STATUS_BIT_IP_ACQUIRED));
        break;
    default:
        break;
    }
}

void SimpleLinkNetAppEventHandler(SlNetAppEvent_t* pNetAppEvent)
{
    if (pNetAppEvent == nullptr) return;
    if (pNetAppEvent->Event == SL_NETAPP_IPV4_ACQUIRED_EVENT) {
        g_Status |= STATUS_BIT_IP_ACQUIRED;
        localIP = pNetAppEvent->EventData.ipAcquiredV4.ip;
    }
}

void SimpleLinkHttpServerCallback(SlHttpServerEvent_t*, SlHttpServerResponse_t*) {}

void SimpleLinkGeneralEventHandler(SlDeviceEvent_t*) {}

void SimpleLinkSockEventHandler(SlSockEvent_t*) {}

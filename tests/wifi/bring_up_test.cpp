// Bring-up on one simulated board: the host-driver calls in their order with
// their arguments, the address events and getLocalIP, the processors that
// stop bring-up, the event hooks, and an access point that refuses the join.
#include <cstdio>

#include "wifi_test_support.h"

using namespace wifi_test;

namespace {

// Two lowercase hex digits are written per byte, in memory order with no separators, which is how
// the call log writes buffers such as the 20-byte receive filter. pair holds the two digits and
// the terminator.
std::string hex_bytes(const void* data, size_t length)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<const uint8_t*>(data)[i]);
        text += pair;
    }
    return text;
}

// These are the calls and results after the first start in station role. The -150 from
// sl_WlanDisconnect is part of the expected log, and bring-up still goes on to join after it.
const std::vector<std::string> kStationDefaults = {
    "sl_DevGet(1, 12, 44) = 0",
    "sl_WlanPolicySet(0x10, 0x11, null, 0) = 0",
    "sl_WlanProfileDel(0xff) = 0",
    "sl_WlanDisconnect() = -150",
    "sl_NetCfgSet(4, 1, 1, 01) = 0",
    "sl_WlanPolicySet(0x20, 0x00, null, 0) = 0",
    "sl_WlanSet(1, 10, 1, 00) = 0",
    "sl_WlanPolicySet(0x30, 0x00, null, 0) = 0",
    "sl_NetAppMDNSUnRegisterService(null, 0) = 0",
    "sl_WlanRxFilterSet(1, ffffffffffffffff000000000000000000000000, 20) = 0",
};

// Host and None roles give the processor the settings' fixed address, as the raw bytes of an
// SlNetCfgIpV4Args_t built from the four settings.
std::vector<std::string> fixed_address_and_join()
{
    const SlNetCfgIpV4Args_t args{wifi_settings::kHostAddress, wifi_settings::kMask, wifi_settings::kGateway,
                                  wifi_settings::kDns};
    return {"sl_Start(0, 0, 0) = 0", "sl_NetCfgSet(5, 1, 16, " + hex_bytes(&args, sizeof args) + ") = 0"};
}

// A client sets option 4 and then stops and starts the processor again, where a fixed address
// needs only the one start.
std::vector<std::string> dhcp_restart()
{
    return {"sl_Start(0, 0, 0) = 0", "sl_NetCfgSet(4, 1, 1, 01) = 0", "sl_Stop(0xff) = 0", "sl_Start(0, 0, 0) = 0"};
}

// The log records only the key's type and length, never its bytes. That keeps the passphrase out
// of the log, which the test checks after each join.
std::string connect_call()
{
    const std::string name = wifi_settings::kAccessPointName;
    return "sl_WlanConnect(\"" + name + "\", " + std::to_string(name.size()) + ", null, type 2 key of " +
           std::to_string(std::strlen(wifi_settings::kPassphrase)) + " bytes, null) = 0";
}

// a is taken by value, so chains such as x + y + z append left to right onto a fresh copy, leaving
// the shared tables unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Processor { Normal, StartsAsAccessPoint, StaysAccessPoint, Absent };

struct BringUpCase {
    const char* name;
    playerType role;
    Processor processor;
    bool joins;
    std::vector<std::string> calls;
};

// A start that answers 2, as the processor set to the access-point role does here, is followed by
// sl_WlanSetMode(0), a stop and a second start before the station defaults.
const std::vector<std::string> kFromAccessPoint = {"sl_Start(0, 0, 0) = 2", "sl_WlanSetMode(0) = 0",
                                                   "sl_Stop(0xff) = 0", "sl_Start(0, 0, 0) = 0"};

// Host and None expect identical calls. A processor still answering 2 after the restart ends
// bring-up before any defaults, and one whose start fails ends it after that start.
std::vector<BringUpCase> bring_up_cases()
{
    return {
        {"Host", Host, Processor::Normal, true,
         std::vector<std::string>{"sl_Start(0, 0, 0) = 0"} + kStationDefaults + fixed_address_and_join() +
             std::vector<std::string>{connect_call()}},
        {"RoleNoneIsAHost", None, Processor::Normal, true,
         std::vector<std::string>{"sl_Start(0, 0, 0) = 0"} + kStationDefaults + fixed_address_and_join() +
             std::vector<std::string>{connect_call()}},
        {"Client", Client, Processor::Normal, true,
         std::vector<std::string>{"sl_Start(0, 0, 0) = 0"} + kStationDefaults + dhcp_restart() +
             std::vector<std::string>{connect_call()}},
        {"ProcessorInAccessPointRole", Client, Processor::StartsAsAccessPoint, true,
         kFromAccessPoint + kStationDefaults + dhcp_restart() + std::vector<std::string>{connect_call()}},
        {"ProcessorThatStaysAccessPointStops", Host, Processor::StaysAccessPoint, false,
         {"sl_Start(0, 0, 0) = 2", "sl_WlanSetMode(0) = 0", "sl_Stop(0xff) = 0", "sl_Start(0, 0, 0) = 2"}},
        {"NoProcessorStops", Host, Processor::Absent, false, {"sl_Start(0, 0, 0) = -1"}},
    };
}

// This makes gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const BringUpCase& c, std::ostream* os) { *os << c.name; }

class BringUp : public testing::TestWithParam<BringUpCase> {};

volatile bool brought_up = false;
// The lambdas given to boot_board capture nothing, so the case's role reaches the board through
// this global, set before each boot.
playerType role_to_take = None;

TEST_P(BringUp, CallsTheHostDriverInOrderAndJoins)
{
    const BringUpCase& c = GetParam();
    role_to_take = c.role;
    // The simulated processor's power-on behaviour must be set before boot_board, since bring-up
    // starts with the first sl_Start.
    switch (c.processor) {
    case Processor::Normal: break;
    case Processor::StartsAsAccessPoint: sim::wifi::set_role_at_power_on(sim::wifi::kRoleAccessPoint); break;
    case Processor::StaysAccessPoint:
        sim::wifi::set_role_at_power_on(sim::wifi::kRoleAccessPoint);
        sim::wifi::set_refuses_station_role(true);
        break;
    case Processor::Absent: sim::wifi::set_device_absent(true); break;
    }
    boot_board([] {
        initCC3100(role_to_take);
        brought_up = true;
    }, false);
    // joined stays false when initCC3100 has not returned within the run, which is how a bring-up
    // that stops shows here.
    const bool joined = run_until([] { return brought_up; }, 2000);

    // The call log is compared before the assert on joining, so a wrong sequence is reported even
    // when the case fails to join.
    EXPECT_EQ(sim::wifi::calls(), c.calls);
    ASSERT_EQ(joined, c.joins);
    if (!c.joins) {
        EXPECT_EQ(g_Status & STATUS_BIT_CONNECTION, 0);
        return;
    }
    EXPECT_EQ(g_Status, STATUS_BIT_CONNECTION | STATUS_BIT_IP_ACQUIRED);
    EXPECT_EQ(getLocalIP(), sim::wifi::own_address());
    if (c.role == Client) {
        EXPECT_TRUE(in_dhcp_range(getLocalIP())) << sim::wifi::dotted(getLocalIP());
    } else {
        EXPECT_EQ(getLocalIP(), wifi_settings::kHostAddress);
    }
    // Every logged call is searched for the passphrase, since the connect line gives only its
    // length.
    for (const std::string& call : sim::wifi::calls()) {
        EXPECT_EQ(call.find(wifi_settings::kPassphrase), std::string::npos) << "the passphrase is written down";
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, BringUp, testing::ValuesIn(bring_up_cases()),
                         [](const testing::TestParamInfo<BringUpCase>& info) { return info.param.name; });

// ---- An access point that does not take the board -------------------------------------------

struct RefusedJoin {
    const char* name;
    bool wrong_name;
};

void PrintTo(const RefusedJoin& c, std::ostream* os) { *os << c.name; }

class AccessPointRefuses : public testing::TestWithParam<RefusedJoin> {};

// Either the access point's name gets a suffix or its passphrase gets an extra "0". In both cases
// the board's last call is still its own connect, and no address or status bit follows.
TEST_P(AccessPointRefuses, TheBoardNeverConnects)
{
    if (GetParam().wrong_name) {
        sim::wifi::set_access_point_name(std::string(wifi_settings::kAccessPointName) + "-next-door");
    } else {
        sim::wifi::set_access_point_passphrase(std::string(wifi_settings::kPassphrase) + "0");
    }
    boot_board([] {
        initCC3100(Client);
        brought_up = true;
    }, false);
    EXPECT_FALSE(run_until([] { return brought_up; }, 3000));
    EXPECT_EQ(g_Status, 0);
    EXPECT_EQ(sim::wifi::own_address(), 0u);
    EXPECT_EQ(sim::wifi::calls().back(), connect_call());
}

INSTANTIATE_TEST_SUITE_P(Credentials, AccessPointRefuses,
                         testing::Values(RefusedJoin{"WrongPassphrase", false}, RefusedJoin{"WrongNetworkName", true}),
                         [](const testing::TestParamInfo<RefusedJoin>& info) { return info.param.name; });

// ---- The event hooks ----------------------------------------------------------------------------

struct HookCase {
    const char* what;
    uint8_t status_before;
    int kind;   // 0 wlan, 1 netapp
    uint32_t event;
    uint32_t ip;
    uint8_t status_after;
    uint32_t local_ip_after;
};

// The hooks are called directly, with no board. In the table, the address event turns 0x01 into
// 0x05 and 0x00 into 0x04, a disconnect clears 0x05 to 0x00, and any other event leaves the status
// alone.
TEST(EventHooks, KeepTheStatusBitsAndTheAddress)
{
    const HookCase cases[] = {
        {"connect", 0x00, 0, SL_WLAN_CONNECT_EVENT, 0, 0x01, 0},
        {"disconnect clears both", 0x05, 0, SL_WLAN_DISCONNECT_EVENT, 0, 0x00, 0},
        {"other wlan event", 0x05, 0, 7, 0, 0x05, 0},
        {"address", 0x01, 1, SL_NETAPP_IPV4_ACQUIRED_EVENT, 0x0A010203, 0x05, 0x0A010203},
        {"address after a disconnect", 0x00, 1, SL_NETAPP_IPV4_ACQUIRED_EVENT, 0x0A010204, 0x04, 0x0A010204},
        {"other netapp event", 0x01, 1, 3, 0x0A010205, 0x01, 0},
    };
    for (const HookCase& c : cases) {
        g_Status = c.status_before;
        // localIP is cleared for each case, so an address left by the previous case cannot pass
        // the check. This matters for the other netapp event, which carries an address but must
        // not store it.
        localIP = 0;
        if (c.kind == 0) {
            SlWlanEvent_t e{};
            e.Event = c.event;
            SimpleLinkWlanEventHandler(&e);
        } else {
            SlNetAppEvent_t e{};
            e.Event = c.event;
            e.EventData.ipAcquiredV4.ip = c.ip;
            SimpleLinkNetAppEventHandler(&e);
        }
        EXPECT_EQ(g_Status, c.status_after) << c.what;
        EXPECT_EQ(localIP, c.local_ip_after) << c.what;
    }
    g_Status = 0x05;
    // A null event leaves the status as it was.
    SimpleLinkWlanEventHandler(nullptr);
    SimpleLinkNetAppEventHandler(nullptr);
    EXPECT_EQ(g_Status, 0x05) << "no event";
}

} // namespace

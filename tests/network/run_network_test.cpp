// What ZOLKA_NETWORK may name: the run's own namespace, a lane of the
// machine's loopback (its own port for the air), or nothing (the machine's
// shared loopback); anything else names no network.
#include <gtest/gtest.h>

#include "network/loopback_air.h"

namespace {

using sim::wifi::kAirPort;
using sim::wifi::run_network_named;

TEST(RunNetwork, EachSettingGivesTheAirItsPort)
{
    struct Case {
        const char* setting;
        uint16_t air_port;
        const char* described_as;
    };
    const Case cases[] = {
        {nullptr, kAirPort, "the machine's shared loopback, port 5001"},
        {"namespace", kAirPort, "this run's own network namespace"},
        {"lane 1", kAirPort + 1, "lane 1 of the machine's loopback, port 5002"},
        {"lane 999", kAirPort + 999, "lane 999 of the machine's loopback, port 6000"},
    };
    for (const Case& c : cases) {
        const auto network = run_network_named(c.setting);
        ASSERT_TRUE(network.has_value()) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(network->air_port, c.air_port) << (c.setting ? c.setting : "(unset)");
        EXPECT_NE(network->description.find(c.described_as), std::string::npos) << network->description;
    }
}

TEST(RunNetwork, SettingsThatNameNoNetworkAreRefused)
{
    for (const char* setting : {"", "lane", "lane 0", "lane 1000", "lane -1", "lane 3x", "lane 3 ", "Namespace",
                                "namespace ", "lane 65535", "lane 4294967297"}) {
        EXPECT_FALSE(run_network_named(setting).has_value()) << "'" << setting << "'";
    }
}

} // namespace

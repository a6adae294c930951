// The main of a test program with Wi-Fi. Before any test runs, the program
// takes a network of its own (a network namespace where the machine allows
// one, otherwise a lane of the machine's loopback, chosen as for a scenario
// run), so its boards never meet those of tests or runs side by side. Every
// board a test forks inherits it. Listing the tests needs no network.
#include <gtest/gtest.h>

#include <cstdio>

#include "network/own_network.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        const sim::wifi::OwnNetwork network = sim::wifi::take_own_network();
        if (!network.refusal.empty()) {
            std::fprintf(stderr, "%s\n", network.refusal.c_str());
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}

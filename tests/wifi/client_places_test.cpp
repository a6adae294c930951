// A host with two client places (as the light-trail game's), with the test's
// own sockets on the air as the clients: two joins are taken, a third is not,
// and each peer gets what is sent to it.
#include <cstring>

#include "wifi_test_support.h"

extern long retVal;

using namespace wifi_test;

namespace {

static_assert(wifi_settings::kClientPlaces == 2);

volatile int released = 0;
volatile int finished = 0;
uint32_t joined[3];
uint32_t senders[3];
uint32_t sender_before_any = 1;
int joins_taken = 0;
long refused = 0;
uint8_t record[10];

std::vector<uint8_t> join_from(uint32_t address, uint8_t mark)
{
    std::vector<uint8_t> r(10, mark);
    std::memcpy(r.data(), &address, 4);
    return r;
}

TEST(ClientPlaces, AHostTakesAsManyClientsAsItHasPlaces)
{
    const uint32_t clients[3] = {host_number(150), host_number(151), host_number(152)};
    AirSocket first(clients[0]);
    AirSocket second(clients[1]);
    AirSocket third(clients[2]);
    ASSERT_TRUE(first.ok() && second.ok() && third.ok());
    boot_board([] {
        initCC3100(Host);
        sender_before_any = getLastSenderIP();
        ReceiveData(record, sizeof record);
        finished = 1;
        while (released < 2) zolka_sleep(1);
        // Take records until the link has been handed all three joins.
        while (sim::wifi::delivered_count() < 3) {
            if (ReceiveData(record, sizeof record) == 0 && joins_taken < 3) {
                std::memcpy(&joined[joins_taken], record, 4);
                senders[joins_taken++] = getLastSenderIP();
            }
        }
        SendData(record, host_number(151), sizeof record);
        SendData(record, host_number(150), sizeof record);
        SendData(record, host_number(152), sizeof record);   // not a peer, and no one peer to mean
        refused = retVal;
        finished = 2;
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));
    first.send(wifi_settings::kHostAddress, join_from(clients[0], 1));
    second.send(wifi_settings::kHostAddress, join_from(clients[1], 2));
    third.send(wifi_settings::kHostAddress, join_from(clients[2], 3));
    released = 2;
    ASSERT_TRUE(run_until([] { return finished >= 2; }, 5000));

    EXPECT_EQ(joins_taken, 2);
    EXPECT_EQ(joined[0], clients[0]);
    EXPECT_EQ(joined[1], clients[1]);
    EXPECT_EQ(sender_before_any, 0u) << "no record yet, no sender";
    EXPECT_EQ(senders[0], clients[0]) << "each record's verified sender";
    EXPECT_EQ(senders[1], clients[1]);
    EXPECT_EQ(first.take_all().size(), 1u);
    EXPECT_EQ(second.take_all().size(), 1u);
    EXPECT_EQ(third.take_all().size(), 0u);
    EXPECT_EQ(refused, BSD_UDP_CLIENT_FAILED);
}

} // namespace

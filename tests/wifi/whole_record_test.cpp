// The link's receive of whole records of one size, for games whose phases
// expect records of different sizes: a datagram of any other size is dropped
// whole (never completed by the next one, never cut), and a stranger's
// datagram of another size never takes the host's client place.
#include <cstring>

#include "wifi_test_support.h"

using namespace wifi_test;

namespace {

volatile int records_released = 0;
volatile int records_finished = 0;
uint8_t records[3][13];
long results[3];

std::vector<uint8_t> record_from(uint32_t address, size_t size, uint8_t mark)
{
    std::vector<uint8_t> r(size, mark);
    std::memcpy(r.data(), &address, 4);
    return r;
}

TEST(WholeRecords, OtherSizesAreDroppedWholeAndTakeNoPlace)
{
    static_assert(wifi_settings::kClientPlaces == 1);
    const uint32_t stranger = host_number(160);
    const uint32_t client = host_number(161);
    AirSocket first(stranger);
    AirSocket second(client);
    ASSERT_TRUE(first.ok() && second.ok());
    boot_board([] {
        initCC3100(Host);
        ReceiveWholeRecord(records[0], 13);   // binds the receive socket; nothing has come yet
        records_finished = 1;
        while (records_released == 0) zolka_sleep(1);
        std::memset(records, 0x5A, sizeof records);
        for (int i = 0; i < 3; ++i) {
            results[i] = -1;
            for (int tries = 0; tries < 4 && results[i] < 0; ++tries) {
                results[i] = ReceiveWholeRecord(records[i], 13);
            }
        }
        records_finished = 2;
    }, false);
    ASSERT_TRUE(run_until([] { return records_finished >= 1; }, 2000));
    // A stranger's 12-byte join carrying its own address, then the client's
    // records with a 10-byte and a 56-byte datagram between them, then the
    // stranger's 13-byte join: only the client's two 13-byte records count.
    first.send(wifi_settings::kHostAddress, record_from(stranger, 12, 0x11));
    second.send(wifi_settings::kHostAddress, record_from(client, 13, 0x22));
    second.send(wifi_settings::kHostAddress, record_from(client, 10, 0x33));
    second.send(wifi_settings::kHostAddress, record_from(client, 56, 0x44));
    second.send(wifi_settings::kHostAddress, record_from(client, 13, 0x55));
    first.send(wifi_settings::kHostAddress, record_from(stranger, 13, 0x66));
    records_released = 1;
    ASSERT_TRUE(run_until([] { return records_finished >= 2; }, 5000));

    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(records[0], records[0] + 13), record_from(client, 13, 0x22));
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(std::vector<uint8_t>(records[1], records[1] + 13), record_from(client, 13, 0x55));
    EXPECT_EQ(results[2], -1) << "the stranger's join found the place taken";
    EXPECT_EQ(std::vector<uint8_t>(records[2], records[2] + 13), std::vector<uint8_t>(13, 0x5A));
}

} // namespace

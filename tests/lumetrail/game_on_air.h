// Helpers for the board tests whose sockets on the air stand in for the
// other Lumetrail boards: records as datagrams, and the last record of a kind
// among those waiting.
#pragma once
#include <cstring>
#include <initializer_list>
#include <vector>

#include "../wifi/wifi_test_support.h"
#include "lumetrail.h"

namespace game_on_air {

template <typename Record>
std::vector<uint8_t> Wire(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// The last waiting datagram of the record's size, if any came; the rest are taken too.
template <typename Record>
bool Last(wifi_test::AirSocket& socket, Record* record)
{
    bool got = false;
    for (const std::vector<uint8_t>& d : socket.take_all()) {
        if (d.size() != sizeof *record) continue;
        std::memcpy(record, d.data(), sizeof *record);
        got = true;
    }
    return got;
}

struct ThreadSeen {
    const char* name;
    int32_t priority;
};

// Every thread of the list is alive with its priority.
inline void ExpectThreads(std::initializer_list<ThreadSeen> threads)
{
    for (const ThreadSeen& t : threads) {
        const tcb_t* thread = kernel_test::thread_named(t.name);
        ASSERT_NE(thread, nullptr) << t.name;
        EXPECT_EQ(thread->priority, t.priority) << t.name;
    }
}

} // namespace game_on_air

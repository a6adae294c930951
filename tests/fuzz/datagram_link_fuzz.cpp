// The datagram link's record assembly under any traffic. The input is the
// board's role, then a stream of events: a datagram arrives (from a peer, a
// stranger, the board's own address, a port other than 5001; any size from 0
// to 2,000 bytes), the game reads a record of any size, or the game sends a
// record to any address. A stand-in network processor below hands the link
// the datagrams in the input's order.
//
// Promises checked: a record read lands in the caller's buffer and nowhere
// else (the buffer has exactly the record's size); a read that finds no
// record leaves the buffer as it was; a client sends only to the host address
// it sends to; a host sends only to addresses that joined (sent from port
// 5001 a record starting with their own address) and never to itself.
#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "fuzz_input.h"
#include "wifi_link.h"
#include "wifi_settings.h"

uint8_t g_Status = 0;
uint32_t localIP = 0;

namespace {

constexpr uint16_t kPort = 5001;
constexpr size_t kLongestDatagram = 2000;
constexpr size_t kLongestRead = 600;   // past the link's 512-byte longest record

struct Arrival {
    uint32_t from;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

std::deque<Arrival> air;
std::set<uint32_t> joined;   // senders that could have become peers
playerType role = None;
int16_t nextSocket = 1;

uint32_t networkAddress(uint8_t host) { return (wifi_settings::kHostAddress & 0xFFFFFF00u) | host; }

uint32_t addressOf(uint8_t choice)
{
    switch (choice % 6) {
    case 0: return wifi_settings::kSendTo;
    case 1: return localIP;
    case 2: return networkAddress(100);
    case 3: return networkAddress(101);
    case 4: return 0x0A000005u;   // off the network
    default: return networkAddress(102);
    }
}

} // namespace

extern "C" {

int16_t sl_Socket(int16_t, int16_t, int16_t) { return nextSocket++; }
int16_t sl_Close(int16_t) { return 0; }
int16_t sl_SetSockOpt(int16_t, int16_t, int16_t, const void*, SlSocklen_t) { return 0; }
int16_t sl_Bind(int16_t, const SlSockAddr_t*, int16_t) { return 0; }
// The processor's filter is not modelled: every datagram reaches the link, which checks its sender anyway.
int16_t sl_WlanRxFilterSenders(const uint32_t*, uint8_t) { return 0; }

int16_t sl_Select(int16_t, SlFdSet_t* readSet, SlFdSet_t* writeSet, SlFdSet_t* exceptSet, SlTimeval_t* timeout)
{
    if (writeSet) SL_FD_ZERO(writeSet);
    if (exceptSet) SL_FD_ZERO(exceptSet);
    if (air.empty()) {
        // The whole wait passes with nothing arriving.
        timeout->tv_sec = 0;
        timeout->tv_usec = 0;
        SL_FD_ZERO(readSet);
        return 0;
    }
    return 1;   // the set holds the receive socket only
}

int16_t sl_RecvFrom(int16_t, void* buffer, int16_t length, int16_t, SlSockAddr_t* from, SlSocklen_t* fromLength)
{
    FUZZ_CHECK(length > 0 && buffer != nullptr);
    if (air.empty()) return SL_ERROR_TRY_AGAIN;
    const Arrival a = std::move(air.front());
    air.pop_front();
    const size_t n = std::min<size_t>(static_cast<size_t>(length), a.bytes.size());
    if (n > 0) std::memcpy(buffer, a.bytes.data(), n);
    FUZZ_CHECK(from != nullptr && fromLength != nullptr && *fromLength >= sizeof(SlSockAddrIn_t));
    SlSockAddrIn_t in{};
    in.sin_family = SL_AF_INET;
    in.sin_port = sl_Htons(a.port);
    in.sin_addr.s_addr = sl_Htonl(a.from);
    std::memcpy(from, &in, sizeof in);
    *fromLength = sizeof in;
    // A datagram from 5001 that starts with its sender's address may be a join.
    if (a.port == kPort && a.bytes.size() >= 4 &&
        (a.bytes[0] | a.bytes[1] << 8 | a.bytes[2] << 16 | static_cast<uint32_t>(a.bytes[3]) << 24) == a.from) {
        joined.insert(a.from);
    }
    return static_cast<int16_t>(n);
}

int16_t sl_SendTo(int16_t, const void* buffer, int16_t length, int16_t, const SlSockAddr_t* to, SlSocklen_t toLength)
{
    FUZZ_CHECK(buffer != nullptr && length >= 0 && to != nullptr && toLength == sizeof(SlSockAddrIn_t));
    SlSockAddrIn_t in;
    std::memcpy(&in, to, sizeof in);
    FUZZ_CHECK(sl_Htons(in.sin_port) == kPort);
    const uint32_t destination = sl_Htonl(in.sin_addr.s_addr);
    if (role == Client) {
        FUZZ_CHECK(destination == wifi_settings::kSendTo);
    } else {
        FUZZ_CHECK(destination != localIP && joined.count(destination) == 1);
    }
    return length;
}

} // extern "C"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    role = (in.byte() & 1) ? Host : Client;
    const uint8_t clientPlace = in.byte() & 3;
    localIP = role == Host ? wifi_settings::kHostAddress : networkAddress(static_cast<uint8_t>(100 + clientPlace));
    nextSocket = 1;   // the link makes its sockets afresh after each role
    LinkSetRole(role);
    air.clear();
    joined.clear();

    while (in.more()) {
        const uint8_t event = in.byte();
        if (event % 4 < 2) {
            const uint8_t sender = in.byte();
            Arrival a{addressOf(sender & 0x3F), static_cast<uint16_t>((sender & 0x80) ? 6000 : kPort), {}};
            a.bytes.resize(in.word() % (kLongestDatagram + 1));
            size_t filled = 0;
            if ((sender & 0x40) && a.bytes.size() >= 4) {
                // Starts as a join would: the sender's own address.
                for (int i = 0; i < 4; ++i) a.bytes[i] = static_cast<uint8_t>(a.from >> (8 * i));
                filled = 4;
            }
            in.bytes(a.bytes.data() + filled, std::min<size_t>(a.bytes.size() - filled, event >> 2));
            air.push_back(std::move(a));
        } else if (event % 4 == 2) {
            const uint16_t wanted = static_cast<uint16_t>(in.word() % kLongestRead);
            // Exactly the record's size, so a byte written past it is caught.
            std::vector<uint8_t> record(wanted, 0xEE);
            const std::vector<uint8_t> before = record;
            uint8_t none = 0xEE;
            const long result = ReceiveData(wanted > 0 ? record.data() : &none, wanted);
            FUZZ_CHECK(result == 0 || result == -1);
            if (result == -1) FUZZ_CHECK(record == before);
        } else {
            uint8_t payload[8] = {};
            in.bytes(payload, sizeof payload);
            SendData(payload, addressOf(in.byte()), static_cast<uint16_t>(in.byte() % sizeof payload));
        }
    }
    return 0;
}

// Two and three simulated boards, each in a process of its own, meeting on
// the loopback air as they would on the access point's network: bring-up as
// host and as client, a record each way, the empty wait, long and short
// datagrams, and the sender check against third boards and a spoofed join.
#include <cstring>

#include "wifi_test_support.h"

using namespace wifi_test;

namespace {

constexpr uint64_t kBoardLimitMs = 20000;

std::vector<uint8_t> pattern(size_t n, uint8_t first)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}
bool same(const uint8_t* data, const std::vector<uint8_t>& expected)
{
    return std::memcmp(data, expected.data(), expected.size()) == 0;
}
std::vector<uint8_t> as_vector(const uint8_t* data, size_t n) { return std::vector<uint8_t>(data, data + n); }

// What a board saw, written by its firmware thread and checked by its harness.
volatile bool up = false;
volatile bool done = false;
uint8_t status_after_bring_up = 0;
uint32_t own_ip = 0;
void bring_up(playerType role)
{
    initCC3100(role);
    status_after_bring_up = g_Status;
    own_ip = getLocalIP();
    up = true;
}

// Datagrams from senders other than `peer` that reached this board: those
// the processor's receive filter dropped and those the link was handed.
uint64_t reached_from_others(uint32_t peer)
{
    return sim::wifi::filtered_count() + sim::wifi::delivered_count() - sim::wifi::delivered_from(peer);
}

// ---- A join and a record each way ------------------------------------------------------------

const std::vector<uint8_t> kLong = pattern(92, 0x80);
const std::vector<uint8_t> kFirstHalf = pattern(5, 0x10);
const std::vector<uint8_t> kSecondHalf = pattern(5, 0x20);
const std::vector<uint8_t> kState = pattern(92, 0x40);

JoinRecord join;
uint8_t long_cut[10];
uint8_t short_pair[10];
uint8_t quiet_buffer[10];
long quiet_result = 0;
uint64_t quiet_ns = 0;
uint8_t state[92];

TEST(TwoBoards, JoinAndARecordEachWay)
{
    OtherBoard client("client", [](const Channel&) {
        boot_board([] {
            bring_up(Client);
            join.playerNumber = 2;
            client_join(join);
            SendData(kLong.data(), wifi_settings::kSendTo, 92);
            SendData(kFirstHalf.data(), wifi_settings::kSendTo, 5);
            SendData(kSecondHalf.data(), wifi_settings::kSendTo, 5);
            while (ReceiveData(state, sizeof state) < 0) {
            }
            done = true;
        }, true);
        ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs));
        EXPECT_EQ(status_after_bring_up, STATUS_BIT_CONNECTION | STATUS_BIT_IP_ACQUIRED);
        EXPECT_TRUE(in_dhcp_range(own_ip)) << sim::wifi::dotted(own_ip);
        EXPECT_EQ(own_ip, sim::wifi::own_address());
        EXPECT_EQ(as_vector(state, 92), kState);
    });

    boot_board([] {
        bring_up(Host);
        host_join(join);
        while (ReceiveData(long_cut, sizeof long_cut) < 0) {
        }
        while (ReceiveData(short_pair, sizeof short_pair) < 0) {
        }
        // The client now waits for the state: nothing comes.
        std::memset(quiet_buffer, 0x5A, sizeof quiet_buffer);
        const uint64_t start = sim::now_ns();
        quiet_result = ReceiveData(quiet_buffer, sizeof quiet_buffer);
        quiet_ns = sim::now_ns() - start;
        SendData(kState.data(), join.IP_address, sizeof state);
        done = true;
    }, true);
    ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs));

    EXPECT_EQ(status_after_bring_up, STATUS_BIT_CONNECTION | STATUS_BIT_IP_ACQUIRED);
    EXPECT_EQ(own_ip, wifi_settings::kHostAddress);
    EXPECT_TRUE(in_dhcp_range(join.IP_address)) << sim::wifi::dotted(join.IP_address);
    EXPECT_EQ(sim::wifi::delivered_from(join.IP_address), sim::wifi::delivered_count()) << "a stranger got through";
    EXPECT_EQ(as_vector(long_cut, 10), pattern(10, 0x80)) << "a long datagram gives its first bytes";
    std::vector<uint8_t> halves = kFirstHalf;
    halves.insert(halves.end(), kSecondHalf.begin(), kSecondHalf.end());
    EXPECT_EQ(as_vector(short_pair, 10), halves) << "two short datagrams make one record";
    EXPECT_EQ(quiet_result, -1);
    EXPECT_EQ(as_vector(quiet_buffer, 10), std::vector<uint8_t>(10, 0x5A));
    EXPECT_GE(quiet_ns, 50'000'000u);
    EXPECT_LT(quiet_ns, 51'000'000u);
    EXPECT_TRUE(client.passed()) << "the client board's checks";
}

// ---- A client hears only its host ---------------------------------------------------------------

const std::vector<uint8_t> kGo = pattern(10, 0xC0);
const std::vector<uint8_t> kFromHost = pattern(10, 0xE0);
const std::vector<uint8_t> kFromStranger = pattern(10, 0xB0);
volatile uint32_t target = 0;
volatile bool stop_requested = false;
uint64_t taken_while_host_silent = 0;
uint8_t record[10];

// A board that sends the same record to `target` every 10 ms, straight
// through the host driver, as any device on the network could.
void keep_sending(const std::vector<uint8_t>& bytes)
{
    while (target == 0) zolka_sleep(1);
    const int16_t sd = sl_Socket(SL_AF_INET, SL_SOCK_DGRAM, 0);
    SlSockAddrIn_t to{};
    to.sin_family = SL_AF_INET;
    to.sin_port = sl_Htons(5001);
    to.sin_addr.s_addr = sl_Htonl(target);
    for (;;) {
        sl_SendTo(sd, bytes.data(), static_cast<int16_t>(bytes.size()), 0, reinterpret_cast<SlSockAddr_t*>(&to),
                  sizeof to);
        zolka_sleep(10);
    }
}

// Runs another board until the test tells it to stop; the first word it gets is its target.
void run_until_stopped(const Channel& test)
{
    run_until([] { return stop_requested; }, 3 * kBoardLimitMs, [&test] {
        if (const auto word = test.poll()) {
            if (target == 0) {
                target = *word;
            } else {
                stop_requested = true;
            }
        }
    });
}

TEST(TwoBoards, AClientDropsRecordsFromAThirdAddress)
{
    OtherBoard host("host", [](const Channel&) {
        boot_board([] {
            bring_up(Host);
            host_join(join);
            do {
                while (ReceiveData(record, sizeof record) < 0) {
                }
            } while (!same(record, kGo));
            SendData(kFromHost.data(), join.IP_address, sizeof record);
            done = true;
        }, true);
        ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs));
    });
    OtherBoard stranger("stranger", [](const Channel& test) {
        boot_board([] {
            bring_up(Client);
            keep_sending(kFromStranger);
        }, true);
        run_until_stopped(test);
    });

    boot_board([] {
        bring_up(Client);
        client_join(join);
        // The host is silent until told to go; the stranger keeps sending.
        while (reached_from_others(wifi_settings::kSendTo) < 5) {
            std::memset(record, 0x5A, sizeof record);
            if (ReceiveData(record, sizeof record) >= 0 || !same(record, std::vector<uint8_t>(10, 0x5A))) {
                ++taken_while_host_silent;
            }
        }
        SendData(kGo.data(), wifi_settings::kSendTo, sizeof record);
        while (ReceiveData(record, sizeof record) < 0) {
        }
        done = true;
    }, true);
    bool told = false;
    ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs, [&] {
        if (up && !told) {
            stranger.channel().send(own_ip);
            told = true;
        }
    }));
    stranger.channel().send(0);

    EXPECT_EQ(taken_while_host_silent, 0u) << "a record from the stranger was taken";
    EXPECT_GE(reached_from_others(wifi_settings::kSendTo), 5u);
    EXPECT_GE(sim::wifi::filtered_count(), 5u) << "the client's receive filter drops the stranger's datagrams";
    EXPECT_EQ(as_vector(record, 10), kFromHost);
    EXPECT_TRUE(host.passed()) << "the host board's checks";
    EXPECT_TRUE(stranger.passed()) << "the stranger board's checks";
}

// ---- A host with its client takes no third board ---------------------------------------------------

const std::vector<uint8_t> kFinal = pattern(10, 0xF0);
volatile bool third_board_joined = false;
uint64_t taken_from_third_board = 0;

TEST(TwoBoards, AHostWhosePlaceIsTakenDropsAThirdBoardsJoin)
{
    OtherBoard client("client", [](const Channel&) {
        boot_board([] {
            bring_up(Client);
            client_join(join);
            while (ReceiveData(record, sizeof record) < 0) {
            }
            done = true;
        }, true);
        ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs));
        EXPECT_EQ(as_vector(record, 10), kFinal);
    });
    OtherBoard third("third", [](const Channel& test) {
        boot_board([] {
            bring_up(Client);
            while (target == 0) zolka_sleep(1);
            // A proper join, carrying this board's own address, over and over.
            JoinRecord mine{};
            for (;;) {
                mine.IP_address = getLocalIP();
                mine.playerNumber = 3;
                mine.joined = 0;
                SendRecord(mine, wifi_settings::kSendTo);
                ReceiveRecord(mine);
                if (mine.joined) third_board_joined = true;
            }
        }, true);
        run_until_stopped(test);
        EXPECT_FALSE(third_board_joined);
    });

    boot_board([] {
        bring_up(Host);
        host_join(join);
        up = false;
        done = false;
        // The client waits for the final record; the third board keeps joining.
        while (reached_from_others(join.IP_address) < 5) {
            if (ReceiveData(record, sizeof record) >= 0) ++taken_from_third_board;
        }
        SendData(kFinal.data(), join.IP_address, sizeof record);
        done = true;
    }, true);
    bool told = false;
    ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs, [&] {
        if (join.acknowledge && !told) {
            third.channel().send(1);   // the host's place is taken: the third board may start
            told = true;
        }
    }));
    third.channel().send(0);

    EXPECT_TRUE(in_dhcp_range(join.IP_address));
    EXPECT_EQ(taken_from_third_board, 0u) << "a record from the third board was taken";
    EXPECT_GE(reached_from_others(join.IP_address), 5u);
    EXPECT_GE(sim::wifi::filtered_count(), 5u) << "with its place taken, the host's filter drops the third board's";
    EXPECT_TRUE(client.passed()) << "the client board's checks";
    EXPECT_TRUE(third.passed()) << "the third board's checks";
}

// ---- A join that carries another address than its sender's ----------------------------------------

constexpr int kSpoofedJoins = 5;
constexpr uint8_t kSpoofMark = 9;
constexpr uint8_t kPlayMark = 0x77;
const std::vector<uint8_t> kReply = pattern(10, 0xA0);
uint64_t delivered_when_joined = 0;
uint32_t foreign_address = 0;

TEST(TwoBoards, AHostDropsAJoinWhoseAddressIsNotItsSenders)
{
    OtherBoard spoofer("spoofer", [](const Channel& test) {
        boot_board([] {
            bring_up(Client);
            while (target == 0) zolka_sleep(1);
            JoinRecord spoof{};
            spoof.IP_address = getLocalIP() + 1;   // somebody else's address
            spoof.playerNumber = kSpoofMark;
            for (int i = 0; i < kSpoofedJoins; ++i) {
                SendRecord(spoof, wifi_settings::kSendTo);
                zolka_sleep(5);
            }
            client_join(join);
            // A play record that carries somebody else's address: the host answers it.
            JoinRecord play = join;
            play.IP_address = getLocalIP() + 1;
            play.playerNumber = kPlayMark;
            SendRecord(play, wifi_settings::kSendTo);
            while (ReceiveData(record, sizeof record) < 0) {
            }
            done = true;
        }, true);
        run_until([] { return done; }, kBoardLimitMs, [&test] {
            if (const auto word = test.poll()) target = *word;
        });
        EXPECT_TRUE(done);
        EXPECT_EQ(as_vector(record, 10), kReply) << "the host's answer reaches the board that joined";
    });

    boot_board([] {
        bring_up(Host);
        ReceiveData(record, sizeof record);   // the receive socket is bound from here on
        up = false;
        while (ReceiveRecord(join) < 0) {
        }
        delivered_when_joined = sim::wifi::delivered_from(join.IP_address);
        join.joined = 1;
        SendRecord(join, join.IP_address);
        JoinRecord play{};
        do {
            ReceiveRecord(play);
        } while (play.playerNumber != kPlayMark);
        foreign_address = play.IP_address;
        // The game answers the address in the record; the link keeps the verified one.
        SendData(kReply.data(), play.IP_address, sizeof record);
        done = true;
    }, true);
    bool told = false;
    ASSERT_TRUE(run_until([] { return done; }, kBoardLimitMs, [&] {
        if (own_ip != 0 && !up && !told) {
            spoofer.channel().send(1);   // the host listens: the spoofer may start
            told = true;
        }
    }));

    EXPECT_TRUE(in_dhcp_range(join.IP_address));
    EXPECT_NE(join.playerNumber, kSpoofMark) << "the spoofed join was taken";
    EXPECT_GE(delivered_when_joined, static_cast<uint64_t>(kSpoofedJoins + 1)) << "the spoofed joins never arrived";
    EXPECT_NE(foreign_address, join.IP_address);
    EXPECT_EQ(sim::wifi::sent_to(foreign_address), 0u);
    EXPECT_EQ(sim::wifi::sent_to(join.IP_address), 2u);
    EXPECT_TRUE(spoofer.passed()) << "the spoofer board's checks";
}

} // namespace

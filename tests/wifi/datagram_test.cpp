// The datagram link on one simulated board, with the test's own sockets on
// the air standing in for the other boards: a record that never completes,
// sends that go only to verified peers, and the air's faults.
#include <cstring>

#include "wifi_test_support.h"

extern long retVal;

using namespace wifi_test;

namespace {

// Steps of a board's script, released one at a time by the test.
volatile int released = 0;
volatile int finished = 0;
void step_done() { finished = finished + 1; }
void wait_release(int step)
{
    while (released < step) zolka_sleep(1);
}
void release_and_run(int step)
{
    released = step;
    ASSERT_TRUE(run_until([step] { return finished >= step; }, 10000)) << "step " << step;
}

std::vector<uint8_t> pattern(size_t n, uint8_t first)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

uint8_t record[10];
long result = 0;
uint64_t waited_ns = 0;

// A client whose host is the test: it binds its receive socket, then waits.
void start_client()
{
    initCC3100(Client);
    ReceiveData(record, sizeof record);
    step_done();
}

TEST(Datagrams, ARecordWhoseRestNeverComesEndsTheReceiveWithoutARecord)
{
    AirSocket host(wifi_settings::kSendTo);
    ASSERT_TRUE(host.ok());
    boot_board([] {
        start_client();
        wait_release(2);
        std::memset(record, 0x5A, sizeof record);
        const uint64_t start = sim::now_ns();
        result = ReceiveData(record, sizeof record);
        waited_ns = sim::now_ns() - start;
        step_done();
        wait_release(3);
        while ((result = ReceiveData(record, sizeof record)) < 0) {
        }
        step_done();
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));

    host.send(getLocalIP(), pattern(5, 1));   // half a record, and nothing after it
    release_and_run(2);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 10), std::vector<uint8_t>(10, 0x5A)) << "the buffer changed";
    // The half record arrives at once; the socket's time-out then ends the wait for the rest.
    EXPECT_GE(waited_ns, 50'000'000u);
    EXPECT_LT(waited_ns, 55'000'000u);

    host.send(getLocalIP(), pattern(10, 101));
    release_and_run(3);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 10), pattern(10, 101)) << "the next record starts afresh";
}

// A stranger floods the board while one receive waits: `role` is the board's,
// `to` the address flooded. Returns the board time the receive took.
uint64_t FloodedReceive(playerType role)
{
    static playerType board_role;
    board_role = role;
    AirSocket stranger(host_number(170));
    EXPECT_TRUE(stranger.ok());
    boot_board([] {
        initCC3100(board_role);
        ReceiveData(record, sizeof record);   // the receive socket is made
        step_done();
        wait_release(2);
        std::memset(record, 0x5A, sizeof record);
        const uint64_t start = sim::now_ns();
        result = ReceiveData(record, sizeof record);
        waited_ns = sim::now_ns() - start;
        step_done();
    }, false);
    EXPECT_TRUE(run_until([] { return finished >= 1; }, 2000));
    released = 2;
    // More datagrams every board millisecond than the board can look at.
    EXPECT_TRUE(run_until([] { return finished >= 2; }, board_ms() + 500, [&stranger] {
        for (int i = 0; i < 60; ++i) stranger.send(getLocalIP(), pattern(10, 1));
    }));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 10), std::vector<uint8_t>(10, 0x5A));
    return waited_ns;
}

TEST(Datagrams, AClientsReceiveFilterKeepsAStrangersFloodAwayFromTheLink)
{
    const uint64_t waited = FloodedReceive(Client);
    // The processor drops the flood as it arrives: the receive waits exactly its wait.
    EXPECT_GE(waited, 50'000'000u);
    EXPECT_LT(waited, 50'100'000u);
    EXPECT_EQ(sim::wifi::delivered_from(host_number(170)), 0u) << "the flood reached the link";
    EXPECT_GT(sim::wifi::filtered_count(), 100u) << "the flood never reached the board";
}

TEST(Datagrams, AStrangersFloodDoesNotHoldAHostsReceivePastItsWaitWhileAPlaceIsFree)
{
    const uint64_t waited = FloodedReceive(Host);
    // A host with a free place lets strangers through (a join may come from
    // any of them) and drops each itself. Only the waits count against the
    // wait, not the taking and dropping of each datagram, so a flood
    // stretches the receive, but never without end.
    EXPECT_GE(waited, 50'000'000u);
    EXPECT_LT(waited, 150'000'000u);
    EXPECT_GT(sim::wifi::delivered_from(host_number(170)), 100u) << "the flood never reached the link";
}

TEST(Datagrams, AClientSendsOnlyToItsHost)
{
    AirSocket host(wifi_settings::kSendTo);
    AirSocket stranger(host_number(160));
    ASSERT_TRUE(host.ok() && stranger.ok());
    boot_board([] {
        start_client();
        wait_release(2);
        std::memcpy(record, pattern(10, 1).data(), 10);
        SendData(record, host_number(160), sizeof record);   // an address out of some record
        SendData(record, wifi_settings::kSendTo, sizeof record);
        step_done();
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));
    release_and_run(2);

    EXPECT_EQ(stranger.take_all().size(), 0u);
    EXPECT_EQ(host.take_all(), (std::vector<std::vector<uint8_t>>{pattern(10, 1), pattern(10, 1)}));
}

uint32_t joined_address = 0;

TEST(Datagrams, AHostSendsOnlyToTheClientItVerified)
{
    constexpr uint32_t kClient = host_number(150);
    constexpr uint32_t kElsewhere = host_number(151);
    AirSocket client(kClient);
    AirSocket elsewhere(kElsewhere);
    ASSERT_TRUE(client.ok() && elsewhere.ok());
    static long refused = 0;
    boot_board([] {
        initCC3100(Host);
        ReceiveData(record, sizeof record);
        step_done();
        wait_release(2);   // before any join
        SendData(record, kClient, sizeof record);
        refused = retVal;
        SendData(record, kElsewhere, sizeof record);
        step_done();
        wait_release(3);   // the client joins
        while (ReceiveData(record, sizeof record) < 0) {
        }
        std::memcpy(&joined_address, record, 4);
        step_done();
        wait_release(4);   // the game answers an address it found in a record, then the client's
        SendData(record, kElsewhere, sizeof record);
        SendData(record, kClient, sizeof record);
        step_done();
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));

    release_and_run(2);
    EXPECT_EQ(refused, BSD_UDP_CLIENT_FAILED);
    EXPECT_EQ(sim::wifi::sent_count(), 0u) << "sent before any client was verified";

    std::vector<uint8_t> join = pattern(10, 0);
    std::memcpy(join.data(), &kClient, 4);
    client.send(wifi_settings::kHostAddress, join);
    release_and_run(3);
    EXPECT_EQ(joined_address, kClient);

    release_and_run(4);
    EXPECT_EQ(client.take_all().size(), 2u);
    EXPECT_EQ(elsewhere.take_all().size(), 0u);
    EXPECT_EQ(sim::wifi::sent_to(kElsewhere), 0u);

    // One send socket and one receive socket, each made once.
    int sockets = 0;
    int binds = 0;
    for (const std::string& call : sim::wifi::calls()) {
        sockets += call.rfind("sl_Socket(2, 2, 0)", 0) == 0;
        binds += call.rfind("sl_Bind(", 0) == 0;
    }
    EXPECT_EQ(sockets, 2);
    EXPECT_EQ(binds, 1);
}

// A join is taken only from port 5001, every board's, and never from the host's
// own address: forged joins from the host's address and from another port of a
// client's address come first, then an empty datagram, and the host still
// takes the real client.
TEST(Datagrams, AHostTakesNoJoinFromItsOwnAddressOrAnotherPort)
{
    constexpr uint32_t kClient = host_number(150);
    constexpr uint16_t kOtherPort = 6001;
    AirSocket client(kClient);
    AirSocket forger_at_host(wifi_settings::kHostAddress, kOtherPort);
    AirSocket forger_at_client(kClient, kOtherPort);
    ASSERT_TRUE(client.ok() && forger_at_host.ok() && forger_at_client.ok());
    boot_board([] {
        initCC3100(Host);
        ReceiveData(record, sizeof record);
        step_done();
        wait_release(2);
        while (ReceiveData(record, sizeof record) < 0) {
        }
        std::memcpy(&joined_address, record, 4);
        SendData(record, joined_address, sizeof record);
        SendData(record, wifi_settings::kHostAddress, sizeof record);
        step_done();
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));

    const auto join_from = [](uint32_t address, uint8_t mark) {
        std::vector<uint8_t> join = pattern(10, mark);
        std::memcpy(join.data(), &address, 4);
        return join;
    };
    forger_at_host.send(wifi_settings::kHostAddress, join_from(wifi_settings::kHostAddress, 10));
    forger_at_client.send(wifi_settings::kHostAddress, join_from(kClient, 20));
    client.send(wifi_settings::kHostAddress, {});   // an empty datagram is dropped (nothing to copy)
    client.send(wifi_settings::kHostAddress, join_from(kClient, 30));
    release_and_run(2);
    EXPECT_EQ(joined_address, kClient);
    EXPECT_EQ(record[4], 34) << "a forged join was taken";
    // Both sends reach the client: the host never became its own peer.
    EXPECT_EQ(client.take_all().size(), 2u);
    EXPECT_EQ(forger_at_host.take_all().size(), 0u);
    EXPECT_EQ(sim::wifi::sent_to(wifi_settings::kHostAddress), 0u);
}

// ---- Faults on the air, set by the simulator's command-line options ----------------------------

struct FaultCase {
    const char* name;
    std::vector<std::string> options;
    size_t sent;
    size_t least_received;
    size_t most_received;
    uint64_t least_delay_ms;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AirFaults : public testing::TestWithParam<FaultCase> {};

volatile size_t received = 0;
volatile uint64_t first_record_ms = 0;

TEST_P(AirFaults, ShapeWhatArrives)
{
    const FaultCase& c = GetParam();
    sim::SimulatorOptions options;
    ASSERT_EQ(sim::read_options(c.options, sim::kByUser, options), std::nullopt);
    sim::wifi::set_faults(options.faults);
    AirSocket host(wifi_settings::kSendTo);
    ASSERT_TRUE(host.ok());
    boot_board([] {
        start_client();
        for (;;) {
            if (ReceiveData(record, sizeof record) == 0) {
                if (received == 0) first_record_ms = board_ms();
                received = received + 1;
            }
        }
    }, false);
    ASSERT_TRUE(run_until([] { return finished >= 1; }, 2000));
    const uint64_t sent_ms = board_ms();
    for (size_t i = 0; i < c.sent; ++i) host.send(getLocalIP(), pattern(10, static_cast<uint8_t>(i)));
    run_until([] { return false; }, sent_ms + 300);

    EXPECT_GE(received, c.least_received);
    EXPECT_LE(received, c.most_received);
    if (received != 0) {
        EXPECT_GE(first_record_ms - sent_ms, c.least_delay_ms);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, AirFaults,
    testing::Values(FaultCase{"None", {}, 20, 20, 20, 0},
                    FaultCase{"DropAll", {"--net-drop", "1"}, 20, 0, 0, 0},
                    FaultCase{"DropHalf", {"--net-drop", "0.5", "--net-seed", "7"}, 40, 8, 32, 0},
                    FaultCase{"DuplicateAll", {"--net-duplicate", "1"}, 20, 40, 40, 0},
                    FaultCase{"DelayAll", {"--net-delay", "1:30"}, 20, 20, 20, 30}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(AirFaults, BadOptionValuesAreRefused)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--net-drop", "1.5"}, {"--net-drop", "x"}, {"--net-duplicate", "-0.1"},
        {"--net-delay", "0.5"}, {"--net-delay", "0.5:"}, {"--net-seed", "seven"}, {"--net-drop"},
        {"--net-drop", "nan"}, {"--net-delay", "0.5:-5"}, {"--net-delay", "0.5:9999999999999999999"},
        {"--net-seed", "-1"}, {"--net-seed", "4294967296"}, {"--net-duplicate", "0.5x"},
    };
    for (const std::vector<std::string>& args : bad) {
        sim::SimulatorOptions options;
        const std::optional<std::string> refused = sim::read_options(args, sim::kByUser, options);
        ASSERT_TRUE(refused.has_value()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(refused->rfind(args[0], 0), 0u) << *refused;
    }
}

} // namespace

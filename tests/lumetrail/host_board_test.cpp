// Lumetrail's host on the simulated board, with the game's own sources and
// the test's own sockets on the air as the two clients: the join, play with
// one client silent, and hostile client records.
#include "game_on_air.h"
#include "board_io.h"
#include "board.h"
#include "board_models.h"
#include "lumetrail.h"

using namespace wifi_test;
using game_on_air::Last;
using game_on_air::Wire;

namespace {

const uint32_t kClient0 = host_number(150);
const uint32_t kClient1 = host_number(151);
const uint32_t kStranger = host_number(152);

// The host chooses its role and joins the two test clients, each asking
// until acknowledged, then confirming until the game is ready.
void HostJoinsBothClients(AirSocket& first, AirSocket& second)
{
    kernel_test::boot([] {
        RestartButtonInit();
        tp.x = 40;
        flag = 1;
        ZOLKA_AddThread(CreateGame, 100, "create");
    });
    AirSocket* sockets[2] = {&first, &second};
    const uint32_t addresses[2] = {kClient0, kClient1};
    for (uint32_t i = 0; i < 2; ++i) {
        SpecificPlayerInfo_t record{addresses[i], 0, 0, 0, 1, 0, 0};
        bool acknowledged = false;
        ASSERT_TRUE(run_until([&] { return acknowledged; }, 10000, [&] {
            if (board_ms() % 20 == 0) sockets[i]->send(wifi_settings::kHostAddress, Wire(record));
            GameState_t state;
            if (Last(*sockets[i], &state) && state.activePlayers == i && state.clients[i].acknowledge == 1 &&
                state.clients[i].IP_address == addresses[i]) {
                acknowledged = true;
            }
        })) << "client " << i << " acknowledged";
        record.joined = 0;
        record.clientNumber = static_cast<int8_t>(i);
        sockets[i]->send(wifi_settings::kHostAddress, Wire(record));
    }
    ASSERT_TRUE(run_until([] { return kernel_test::thread_named("drawobj") != nullptr; }, 12000))
        << "the host plays";
    EXPECT_EQ(joinedAddress[0], kClient0);
    EXPECT_EQ(joinedAddress[1], kClient1);
    EXPECT_EQ(game.activePlayers, 2);
    EXPECT_EQ(game.ready, 1);
    game_on_air::ExpectThreads({{"idle", 255}, {"drawobj", 175}, {"rjh", 200}, {"sendC", 150}, {"recieveC", 150}});
    EXPECT_EQ(kernel_test::thread_named("create"), nullptr) << "the join thread has ended";
}

TEST(LumetrailHost, JoinsTwoClientsAndKeepsPlayingWithOneSilent)
{
    AirSocket first(kClient0);
    AirSocket second(kClient1);
    ASSERT_TRUE(first.ok() && second.ok());
    HostJoinsBothClients(first, second);
    // Client 0 steers its head left; client 1 says nothing at all.
    const SpecificPlayerInfo_t left{kClient0, -1, 0, 0, 0, 0, 0};
    const uint64_t start = board_ms();
    run_until([&] { return board_ms() >= start + 300; }, 30000, [&] {
        if (board_ms() % 2 == 0) first.send(wifi_settings::kHostAddress, Wire(left));
    });
    EXPECT_EQ(game.players[1].velocityX, -1);
    EXPECT_EQ(game.players[1].velocityY, 0);
    // The heads went on at one pixel per 10 ms, give or take a pass.
    EXPECT_GE(game.players[0].positionX, 100 + 25);
    EXPECT_LE(game.players[0].positionX, 100 + 31);
    EXPECT_EQ(game.players[2].velocityX, -1) << "client 1's start direction stays";
    GameState_t state;
    EXPECT_TRUE(Last(second, &state)) << "the silent client still gets the state";
}

TEST(LumetrailHost, HostileClientRecordsChangeNothingButTheirOwnClientsDirection)
{
    AirSocket first(kClient0);
    AirSocket second(kClient1);
    AirSocket stranger(kStranger);
    ASSERT_TRUE(first.ok() && second.ok() && stranger.ok());
    HostJoinsBothClients(first, second);

    const SpecificPlayerInfo_t hostile[] = {
        {kClient0, 1, 0, 0, 0, 0, 1},          // client 0 naming client 1's slot
        {kClient0, 1, 0, 0, 0, 0, 2},          // a slot past the places
        {kClient0, 1, 0, 0, 0, 0, -1},
        {kClient0, 1, 0, 0, 0, 0, 127},
        {kClient0, 100, 0, 0, 0, 0, 0},        // a velocity no head can take
        {kClient0, 1, 1, 0, 0, 0, 0},          // a diagonal
        {0xDEADBEEF, 0, 0, 0, 0, 0, 0},        // a stranger's address carried in a record
    };
    const SpecificPlayerInfo_t fromStranger{kStranger, 1, 0, 0, 1, 0, 0};
    const uint64_t start = board_ms();
    uint32_t n = 0;
    run_until([&] { return board_ms() >= start + 200; }, 30000, [&] {
        // A flood: every hostile record, and the stranger's join, each board millisecond.
        for (const SpecificPlayerInfo_t& r : hostile) first.send(wifi_settings::kHostAddress, Wire(r));
        stranger.send(wifi_settings::kHostAddress, Wire(fromStranger));
        ++n;
    });
    ASSERT_GT(n, 100u);
    EXPECT_EQ(joinedAddress[0], kClient0);
    EXPECT_EQ(joinedAddress[1], kClient1);
    EXPECT_EQ(game.clients[0].IP_address, kClient0) << "the verified address is kept";
    EXPECT_EQ(game.clients[1].IP_address, kClient1);
    // Client 1's head goes on left, client 0's down: nothing hostile was applied.
    EXPECT_EQ(game.players[2].velocityX, -1);
    EXPECT_EQ(game.players[2].velocityY, 0);
    EXPECT_EQ(game.players[1].velocityX, 0);
    EXPECT_EQ(game.players[1].velocityY, 1);
    EXPECT_GE(game.players[0].positionX, 100 + 15) << "the heads kept moving";
    EXPECT_TRUE(stranger.take_all().empty()) << "nothing is sent to a third address";
}

TEST(LumetrailHost, DuringPlayThePenReadsNoTouchAndTheRestartButtonIsKept)
{
    AirSocket first(kClient0);
    AirSocket second(kClient1);
    ASSERT_TRUE(first.ok() && second.ok());
    HostJoinsBothClients(first, second);
    const uint64_t conversions = sim::board().touch.conversions();
    const uint16_t touchedX = tp.x;
    // Pen down on the screen while the heads are drawn and probed, and a P4.4
    // press while the pen is still down.
    sim::board().touch.touch(200, 200);
    run_until([&] { return false; }, board_ms() + 50);
    sim::io::press(sim::io::Button::Up);
    run_until([&] { return false; }, board_ms() + 50);
    sim::io::release(sim::io::Button::Up);
    sim::board().touch.lift();
    run_until([&] { return false; }, board_ms() + 50);
    EXPECT_EQ(sim::board().touch.conversions(), conversions) << "the touch controller was left alone";
    EXPECT_EQ(tp.x, touchedX);
    EXPECT_EQ(restart, 1) << "the press is kept for the end of the game";
    EXPECT_EQ(game.players[0].alive, 1);
    EXPECT_EQ(game.alive, 3);
}

TEST(LumetrailHost, AfterARestartEveryHeadStartsAgainWhateverAcknowledgementsWait)
{
    AirSocket first(kClient0);
    AirSocket second(kClient1);
    ASSERT_TRUE(first.ok() && second.ok());
    HostJoinsBothClients(first, second);
    // Client 0 steers left until the game ends (nobody else steers).
    const SpecificPlayerInfo_t left{kClient0, -1, 0, 0, 0, 0, 0};
    bool ended = false;
    ASSERT_TRUE(run_until([&] { return ended; }, 30000, [&] {
        if (board_ms() % 2 == 0) first.send(wifi_settings::kHostAddress, Wire(left));
        GameState_t state;
        if (Last(first, &state) && state.gameDone == 1) ended = true;
        second.take_all();
    }));
    // Client 0 never hears the answer to its acknowledgement, so it repeats it,
    // with its last direction, every 50 ms until the restart reaches it; client
    // 1 acknowledges until answered. They queue while the host waits for P4.4.
    const SpecificPlayerInfo_t ack0{kClient0, -1, 0, 0, 0, 1, 0};
    const SpecificPlayerInfo_t ack1{kClient1, -1, 0, 0, 0, 1, 1};
    bool answered1 = false;
    bool restarted = false;
    const auto acknowledge = [&] {
        if (board_ms() % 50 == 0) first.send(wifi_settings::kHostAddress, Wire(ack0));
        if (board_ms() % 50 == 0 && !answered1) second.send(wifi_settings::kHostAddress, Wire(ack1));
        for (const std::vector<uint8_t>& d : first.take_all()) {
            GameState_t state;
            if (d.size() != sizeof state) continue;
            std::memcpy(&state, d.data(), sizeof state);
            if (state.ready == 1 && state.gameDone == 0) restarted = true;
        }
        GameState_t state;
        if (Last(second, &state) && state.clients[1].acknowledge == 1) answered1 = true;
    };
    const uint64_t acknowledging = board_ms();
    run_until([&] { return board_ms() >= acknowledging + 600; }, 60000, acknowledge);
    ASSERT_TRUE(answered1);
    EXPECT_EQ(game.gameDone, 1) << "the host waits for P4.4";
    sim::io::press(sim::io::Button::Up);
    run_until([&] { return false; }, board_ms() + 30, acknowledge);
    sim::io::release(sim::io::Button::Up);
    // Acknowledgements already on their way still come in after the restart.
    ASSERT_TRUE(run_until([&] { return restarted; }, board_ms() + 1000, acknowledge));
    run_until([&] { return false; }, board_ms() + 100, acknowledge);
    run_until([] { return game.players[1].positionY > 80 + 20 || game.players[1].positionX != 260; },
              board_ms() + 2000);

    // Blue starts down from (260, 80) as at every start, green left from (260, 160).
    EXPECT_EQ(game.players[1].velocityX, 0);
    EXPECT_EQ(game.players[1].velocityY, 1);
    EXPECT_EQ(game.players[1].positionX, 260);
    EXPECT_EQ(game.players[1].positionY, 80 + 21);
    EXPECT_EQ(game.players[2].velocityX, -1);
    EXPECT_EQ(game.players[2].velocityY, 0);
    EXPECT_EQ(game.players[2].positionY, 160);
    EXPECT_EQ(game.alive, 3);
}

} // namespace

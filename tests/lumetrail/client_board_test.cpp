// Lumetrail's client on the simulated board, with the game's own sources and
// the test's own socket on the air as the host: the join, a join answer meant
// for another place, hostile state records during play, and late records at
// the end of a game.
#include "game_on_air.h"
#include "board.h"
#include "board_models.h"
#include "lumetrail.h"

#include <random>

using namespace wifi_test;
using game_on_air::Last;
using game_on_air::Wire;

namespace {

GameState_t StartState(void)
{
    GameState_t state{};
    for (uint32_t k = 0; k < 3; ++k) {
        state.players[k] = {initialVeloX[k], initialVeloY[k], initialX[k], initialY[k], 0, playerColors[k], 1};
    }
    state.alive = 3;
    return state;
}

uint8_t BoardLeds(void) { return static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) & 0x07); }

// The client chooses its role; the test's host takes it as client `slot`
// after answering once for the other place, and starts the game.
uint32_t ClientJoinsAs(AirSocket& host, uint32_t slot)
{
    kernel_test::boot([] {
        tp.x = 300;
        flag = 1;
        ZOLKA_AddThread(CreateGame, 100, "create");
    });
    SpecificPlayerInfo_t request{};
    EXPECT_TRUE(run_until([&] { return Last(host, &request) && request.joined == 1; }, 10000))
        << "the client asks to join";
    const uint32_t address = request.IP_address;

    // An acknowledgement for a place this board was not given: not its answer.
    GameState_t other = StartState();
    other.activePlayers = 1;
    other.clients[1] = {address + 1, 0, 0, 0, 1, 1, 0};
    host.send(address, Wire(other));
    // A count past the last place: never this board's.
    GameState_t past = StartState();
    past.activePlayers = 7;
    host.send(address, Wire(past));
    run_until([] { return false; }, board_ms() + 100);
    EXPECT_EQ(client.joined, 1) << "still asking";

    GameState_t answer = StartState();
    answer.activePlayers = static_cast<uint8_t>(slot);
    answer.clients[slot] = request;
    answer.clients[slot].acknowledge = 1;
    SpecificPlayerInfo_t confirmation{};
    EXPECT_TRUE(run_until([&] { return Last(host, &confirmation) && confirmation.joined == 0; }, 15000,
                          [&] {
                              if (board_ms() % 50 == 0) host.send(address, Wire(answer));
                          }))
        << "the client confirms";
    EXPECT_EQ(confirmation.clientNumber, static_cast<int8_t>(slot));

    GameState_t ready = StartState();
    ready.activePlayers = 2;
    ready.ready = 1;
    // The client's play threads are added one after another, and a board
    // millisecond may end between two of them: wait for the last one added.
    EXPECT_TRUE(run_until([] { return kernel_test::thread_named("recieveH") != nullptr; }, 20000, [&] {
        if (board_ms() % 5 == 0) host.send(address, Wire(ready));
    })) << "the client plays";
    return address;
}

TEST(LumetrailClient, JoinsOnlyOnItsOwnAcknowledgementAndTakesItsPlace)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    ClientJoinsAs(host, 1);
    EXPECT_EQ(client.clientNumber, 1);
    EXPECT_EQ(BoardLeds(), 0x02) << "client 1 lights green (P2.1)";
    EXPECT_EQ(client.velocityX, -1) << "client 1 starts moving left";
    EXPECT_EQ(client.velocityY, 0);
    game_on_air::ExpectThreads({{"idle", 255}, {"drawobj", 175}, {"rjc", 149}, {"sendH", 149}, {"recieveH", 150}});
}

TEST(LumetrailClient, HostileStateRecordsDrawNothingOffThePanelAndKeepItsPlace)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t address = ClientJoinsAs(host, 0);
    ASSERT_EQ(client.clientNumber, 0);

    GameState_t hostile = StartState();
    hostile.ready = 1;
    hostile.activePlayers = 2;
    hostile.players[0].positionX = -32768;
    hostile.players[0].positionY = 32767;
    hostile.players[1].positionX = 318;    // its square would reach x 320
    hostile.players[1].positionY = 120;
    hostile.players[2].positionX = 100;
    hostile.players[2].positionY = 1;      // its square would start above the panel
    hostile.players[1].color = 0x1234;
    hostile.players[2].color = 0x4321;
    GameState_t unsound = hostile;
    unsound.activePlayers = 200;
    unsound.players[0].positionX = 200;
    unsound.players[0].positionY = 200;
    unsound.players[0].color = 0xABCD;
    const auto flood = [&] {
        host.send(address, Wire(hostile));
        host.send(address, Wire(unsound));
    };
    // The records of the start still waiting are taken first.
    ASSERT_TRUE(run_until([] { return game.players[0].positionX == -32768; }, board_ms() + 2000, flood));
    run_until([] { return false; }, board_ms() + 20, flood);
    // From here on only the hostile records are drawn from.
    sim::board().display.fill_gram(0x0000);
    const uint64_t clipped = sim::board().display.pixels_clipped();
    run_until([] { return false; }, board_ms() + 200, flood);
    EXPECT_EQ(client.clientNumber, 0) << "its place stays";
    EXPECT_NE(game.activePlayers, 200) << "an unsound record is not taken";
    EXPECT_EQ(sim::board().display.pixels_clipped(), clipped) << "nothing was drawn past the panel";
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint16_t p = sim::board().display.pixel(x, y);
            ASSERT_TRUE(p == 0x0000) << "pixel " << x << "," << y << " is " << std::hex << p;
        }
    }
    EXPECT_NE(kernel_test::thread_named("drawobj"), nullptr) << "the client still plays";
}

// What forged state records must not reach: the score labels and the
// separator (x 0..30), and the trails a client drew from genuine states (a
// forged head in a player's colour may lie over a trail, never erase it).
TEST(LumetrailClient, ForgedStateRecordsLeaveTheLabelsAndTrailsAsTheyWere)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t address = ClientJoinsAs(host, 0);

    // Genuine play: each head one pixel further every 10 ms, for 300 ms.
    GameState_t genuine = StartState();
    genuine.ready = 1;
    genuine.activePlayers = 2;
    const auto play = [&] {
        if (board_ms() % 10 == 0) {
            for (GeneralPlayerInfo_t& p : genuine.players) {
                p.positionX = static_cast<int16_t>(p.positionX + p.velocityX);
                p.positionY = static_cast<int16_t>(p.positionY + p.velocityY);
            }
        }
        if (board_ms() % 5 == 0) host.send(address, Wire(genuine));
    };
    run_until([] { return false; }, board_ms() + 300, play);
    std::vector<uint16_t> before;
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) before.push_back(sim::board().display.pixel(x, y));
    }

    // Records from the host's address: heads anywhere, over the labels and the
    // trails, in any colour (black among them); then the same with flags no
    // game sends (a game's are 0 or 1).
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 319);
    std::uniform_int_distribution<int> y(0, 239);
    std::uniform_int_distribution<int> byte(0, 255);
    const uint64_t flags_from = board_ms() + 200;
    run_until([] { return false; }, board_ms() + 400, [&] {
        GameState_t forged = genuine;
        for (GeneralPlayerInfo_t& p : forged.players) {
            p.positionX = static_cast<int16_t>(x(random));
            p.positionY = static_cast<int16_t>(y(random));
            p.color = static_cast<uint16_t>(byte(random) < 128 ? 0x0000 : byte(random) << 8);
            p.alive = static_cast<uint8_t>(byte(random) & 1);
        }
        if (board_ms() >= flags_from) {
            forged.gameDone = static_cast<uint8_t>(byte(random) | 2);
            forged.ready = static_cast<uint8_t>(byte(random) | 2);
            forged.players[1].alive = static_cast<uint8_t>(byte(random) | 2);
        }
        host.send(address, Wire(forged));
    });
    run_until([] { return false; }, board_ms() + 500, play);

    EXPECT_NE(kernel_test::thread_named("drawobj"), nullptr) << "the client still plays";
    uint32_t lost = 0;
    uint32_t marked = 0;
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint16_t was = before[y * 320 + x];
            const uint16_t now = sim::board().display.pixel(x, y);
            if (was != 0x0000 && now == 0x0000) ++lost;
            if (x <= 30 && now != was) ++marked;
        }
    }
    EXPECT_EQ(lost, 0u) << "pixels of the labels, the separator or the trails erased";
    EXPECT_EQ(marked, 0u) << "pixels drawn left of the arena";
}

// A game that green won ends on a client whose late datagrams include
// records from before the end: the first ones of the game, which still held
// its acknowledgement of the join and say ready. They end neither its wait
// for the host's answer to its acknowledgement nor its wait for the
// restart; the host's answer and the restart that counts green's win do.
TEST(LumetrailClient, RecordsFromBeforeTheEndEndNeitherOfItsWaits)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t address = ClientJoinsAs(host, 0);
    const SpecificPlayerInfo_t acknowledged{address, 0, 1, 0, 0, 1, 0};

    GameState_t start = StartState();
    start.ready = 1;
    start.activePlayers = 2;
    start.clients[0] = acknowledged;
    GameState_t ended = start;
    ended.clients[0].acknowledge = 0;
    ended.players[0].alive = 0;
    ended.players[1].alive = 0;
    ended.alive = 1;
    ended.gameDone = 1;
    GameState_t answer = ended;
    answer.ready = 0;
    answer.clients[0] = acknowledged;
    GameState_t restart = start;
    restart.overallScores[2] = 1;

    uint32_t acknowledgements = 0;
    const auto send_each_5_ms = [&](const GameState_t& state) {
        return [&, state] {
            SpecificPlayerInfo_t mine{};
            if (Last(host, &mine) && mine.acknowledge == 1) ++acknowledgements;
            if (board_ms() % 5 == 0) host.send(address, Wire(state));
        };
    };
    ASSERT_TRUE(run_until([&] { return acknowledgements > 0; }, board_ms() + 1000, send_each_5_ms(ended)))
        << "the client acknowledges the end";
    acknowledgements = 0;
    run_until([] { return false; }, board_ms() + 300, send_each_5_ms(start));
    EXPECT_GE(acknowledgements, 4u) << "a record of the game's start is no answer: the client goes on asking";

    run_until([] { return false; }, board_ms() + 100, send_each_5_ms(answer));
    acknowledgements = 0;
    run_until([] { return false; }, board_ms() + 300, send_each_5_ms(start));
    EXPECT_EQ(acknowledgements, 0u) << "the host's answer ended the acknowledgements";
    EXPECT_EQ(kernel_test::thread_named("ReceiveFromHost"), nullptr)
        << "a record of the game's start is no restart: the client still waits";
    EXPECT_EQ(game.overallScores[2], 0);

    EXPECT_TRUE(run_until([] { return kernel_test::thread_named("Draw") != nullptr; }, board_ms() + 1000,
                          send_each_5_ms(restart)))
        << "the restart that counts green's win starts the next game";
    EXPECT_EQ(game.overallScores[2], 1);
}

} // namespace

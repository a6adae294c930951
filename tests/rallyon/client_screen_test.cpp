// Rallyon's client on the simulated board, with the game's own sources and
// the test's own socket on the air as the host: once the client's result
// screen is up, only the host's choice moves it on. Records of the match that
// has ended, arriving late, change nothing; play again restarts the board and
// a goodbye shows "BYE" for good. While it waits, the result shown is the one
// the host's finished state holds.
#include <cstring>

#include "../wifi/wifi_test_support.h"
#include "board.h"
#include "board_models.h"
#include "models/reset_controller.h"
// The C library's pause() shares its name with the game's fast-mode flag,
// which these tests do not use.
#define pause rallyon_charge_flag
#include "game_rules.h"
#undef pause
#include "LCD.h"

using namespace wifi_test;

namespace {

using Screen = std::vector<uint16_t>;

// Pixels of the screen now that differ from `screen`.
uint32_t DifferingFrom(const Screen& screen)
{
    const Screen now = sim::board().display.picture().pixels;
    uint32_t n = 0;
    for (size_t i = 0; i < now.size(); ++i) n += now[i] != screen[i] ? 1 : 0;
    return n;
}

constexpr GeneralPlayerInfo_t kCat = {CAT_START_X, CAT_REST_Y, BOTTOM, RIGHT, 0, 0, PLAIN, 0, 0};

// The host's record: the cat at rest, no shots, and the match's flags.
GameState_t HostRecord(uint8_t gameDone, uint8_t winy, uint8_t bye = 0)
{
    GameState_t state{};
    state.players[1] = kCat;
    state.gameDone = gameDone;
    state.winy = winy;
    state.bye = bye;
    return state;
}

volatile bool reset_requested = false;

// The client joins the test's host and plays; returns its address.
uint32_t ClientJoins(AirSocket& host)
{
    sim::set_restart_handler([] { reset_requested = true; });
    kernel_test::boot([] {
        LCD_Init(false);
        State = Client;
        ZOLKA_InitSemaphore(&ScreenMutex, 1);
        ZOLKA_InitSemaphore(&I2CMutex, 1);
        ZOLKA_InitSemaphore(&WifiMutex, 1);
        ZOLKA_AddThread(IdleThread, 1, "idle");
        ZOLKA_AddThread(JoinGame, 9, "Client");
    });
    uint32_t address = 0;
    EXPECT_TRUE(run_until([&] {
        for (const auto& d : host.take_all()) {
            if (d.size() == sizeof address) std::memcpy(&address, d.data(), sizeof address);
        }
        return address != 0;
    }, 20000)) << "the client sends its join pair";
    EXPECT_TRUE(run_until([] { return kernel_test::thread_named("DrawObj") != nullptr; }, board_ms() + 5000, [&] {
        if (board_ms() % 20 == 0) host.send(address, wire(kCat));
    })) << "the client plays";
    return address;
}

// The host's `record` every 10 ms for `ms`.
void Send(AirSocket& host, uint32_t client, const GameState_t& record, uint64_t ms)
{
    run_until([] { return false; }, board_ms() + ms, [&] {
        if (board_ms() % 10 == 0) host.send(client, wire(record));
    });
}

// `late` and `current` by turns, one every 5 ms, for `ms`: the host's records
// with records of the match before them arriving late among them. Returns
// how many of the board's milliseconds `screen` was not what it showed, or
// its play threads ran.
uint32_t SendAmongLate(AirSocket& host, uint32_t client, const GameState_t& late, const GameState_t& current,
                       uint64_t ms, const Screen& screen)
{
    uint32_t off = 0;
    run_until([] { return false; }, board_ms() + ms, [&] {
        if (board_ms() % 10 == 0) host.send(client, wire(late));
        if (board_ms() % 10 == 5) host.send(client, wire(current));
        const bool playing = kernel_test::thread_named("DrawObj") != nullptr;
        if (playing || DifferingFrom(screen) != 0) ++off;
    });
    return off;
}

const GameState_t kPlaying = HostRecord(0, 0);
const GameState_t kEnded = HostRecord(1, CLIENT_LOST);
const GameState_t kPlayAgain = HostRecord(0, CLIENT_LOST);
const GameState_t kBye = HostRecord(1, CLIENT_LOST, 1);

// The client joins and plays, the robot loses, and the result screen is up:
// green with "Please Wait For Host". (A whole screen takes the board about
// 150 ms to fill.)
Screen ToTheEndScreen(AirSocket& host, uint32_t client)
{
    Send(host, client, kPlaying, 300);
    Send(host, client, kEnded, 1000);
    EXPECT_EQ(kernel_test::thread_named("DrawObj"), nullptr) << "the play threads ended";
    const Screen waiting = sim::board().display.picture().pixels;
    EXPECT_EQ(waiting[5 * 320 + 5], 0x07E0) << "the result colour";
    return waiting;
}

TEST(RallyonClient, TheEndScreenWaitsThroughLateRecordsAndLeavesOnPlayAgain)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t client = ClientJoins(host);
    const Screen waiting = ToTheEndScreen(host, client);

    // Play records of the match that ended, late among the host's own.
    EXPECT_EQ(SendAmongLate(host, client, kPlaying, kEnded, 600, waiting), 0u)
        << "board ms the end screen was left or played on";
    EXPECT_FALSE(reset_requested) << "the board restarted";

    // Another result, then the host's own: its result again.
    Send(host, client, HostRecord(1, HOST_LOST), 20);
    Send(host, client, kEnded, 1000);
    EXPECT_EQ(DifferingFrom(waiting), 0u) << "pixels differ from the end screen";
    EXPECT_FALSE(reset_requested) << "the board restarted";

    // Play again: the finished state with gameDone cleared.
    Send(host, client, kPlayAgain, 100);
    EXPECT_TRUE(reset_requested) << "play again restarts the board";
}

TEST(RallyonClient, ByeIsFinal)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t client = ClientJoins(host);
    ToTheEndScreen(host, client);
    Send(host, client, kBye, 300);
    const Screen bye = sim::board().display.picture().pixels;
    EXPECT_EQ(bye[5 * 320 + 5], BACKGROUND) << "the goodbye screen";

    // The finished state and play records arriving late, then even a play
    // again: "BYE" stays.
    EXPECT_EQ(SendAmongLate(host, client, kEnded, kPlaying, 600, bye), 0u) << "board ms \"BYE\" was not shown";
    Send(host, client, HostRecord(1, HOST_LOST), 100);
    Send(host, client, kPlayAgain, 100);
    EXPECT_EQ(DifferingFrom(bye), 0u) << "pixels differ from the goodbye screen";
    EXPECT_FALSE(reset_requested) << "the board restarted";
}

} // namespace

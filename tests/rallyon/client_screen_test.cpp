// Rallyon's client on the simulated board, with the game's own sources and
// the test's own socket on the air as the host: whatever state records come
// from the host's address, in play and on the end screen, the host's next
// record puts the right screen back, and only the host's play-again restarts
// the board.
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

TEST(RallyonClient, TheHostsNextRecordPutsTheRightScreenBack)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t client = ClientJoins(host);
    const GameState_t playing = HostRecord(0, 0);
    const GameState_t ended = HostRecord(1, CLIENT_LOST);
    Send(host, client, playing, 300);
    const Screen play = sim::board().display.picture().pixels;

    // In play, a record that says the robot lost; then the host's play
    // records. (A whole screen takes the board about 150 ms to fill.)
    Send(host, client, ended, 600);
    EXPECT_EQ(sim::board().display.pixel(5, 5), 0x07E0) << "the result screen";
    Send(host, client, playing, 1000);
    EXPECT_FALSE(reset_requested) << "the board restarted";
    EXPECT_EQ(DifferingFrom(play), 0u) << "pixels differ from the playfield";
    EXPECT_NE(kernel_test::thread_named("DrawObj"), nullptr) << "the client plays again";

    // The match really ends: green and "Please Wait For Host".
    Send(host, client, ended, 1000);
    const Screen waiting = sim::board().display.picture().pixels;
    EXPECT_EQ(waiting[5 * 320 + 5], 0x07E0);

    // On the end screen: a play record, a goodbye and the other result, each
    // followed by the host's own record.
    for (const GameState_t& forged : {playing, HostRecord(1, CLIENT_LOST, 1), HostRecord(1, HOST_LOST)}) {
        Send(host, client, forged, 20);
        Send(host, client, ended, 1000);
        EXPECT_FALSE(reset_requested) << "the board restarted";
        EXPECT_EQ(DifferingFrom(waiting), 0u) << "pixels differ from the end screen";
    }

    // Play again: the finished state with gameDone cleared.
    Send(host, client, HostRecord(0, CLIENT_LOST), 100);
    EXPECT_TRUE(reset_requested) << "play again restarts the board";
}

} // namespace

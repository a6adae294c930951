// Paddleduo's client on the simulated board, with the game's own sources and
// the test's own socket on the air as the host: whatever state records come
// from the host's address, and however they pass the checks, the next
// genuine state leaves the screen as genuine states alone would have.
#include <array>
#include <random>

#include "../wifi/wifi_test_support.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "game_rules.h"
#include "paddleduo.h"

using namespace wifi_test;

namespace {

using Screen = std::vector<uint16_t>;

Screen ScreenNow() { return sim::board().display.picture().pixels; }

// Where two screens differ, as "x,y: got want" for the first few pixels.
std::string Differences(const Screen& got, const Screen& want)
{
    std::string text;
    uint32_t count = 0;
    for (uint32_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (++count <= 5) {
            char line[64];
            std::snprintf(line, sizeof line, " %u,%u: %04x not %04x;", i % 320, i / 320, got[i], want[i]);
            text += line;
        }
    }
    return std::to_string(count) + " pixels differ:" + text;
}

// A play record the host could send: its paddle where it starts, the balls given.
GameState_t GenuineState(std::initializer_list<Ball_t> live)
{
    GameState_t state{};
    state.players[0] = {160, PLAYER_RED, BOTTOM};
    uint32_t i = 0;
    for (const Ball_t& b : live) state.balls[i++] = b;
    return state;
}

// The client joins the test's host and plays; returns its address.
uint32_t ClientJoins(AirSocket& host)
{
    kernel_test::boot([] {
        LCD_Init(false);
        ZOLKA_InitSemaphore(&LCDMutex, 1);
        ZOLKA_AddThread(JoinGame, 0, "JoinGame");
    });
    sim::pace_to_wall_clock(false);
    SpecificPlayerInfo_t request{};
    EXPECT_TRUE(run_until([&] {
        for (const auto& d : host.take_all()) {
            if (d.size() == sizeof request) std::memcpy(&request, d.data(), sizeof request);
        }
        return request.IP_address != 0;
    }, 20000)) << "the client asks to join";
    SpecificPlayerInfo_t answer = request;
    answer.acknowledge = 1;
    const GameState_t play = GenuineState({});
    // The acknowledgement, then play records (which end the client's join).
    EXPECT_TRUE(run_until([] { return kernel_test::thread_named("Draw") != nullptr; }, board_ms() + 30000, [&] {
        if (board_ms() % 20 == 0) host.send(request.IP_address, wire(answer));
        if (board_ms() % 20 == 10) host.send(request.IP_address, wire(play));
    })) << "the client plays";
    return request.IP_address;
}

TEST(PaddleduoClient, AGenuineStateErasesWhatForgedStatesDrew)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    const uint32_t client = ClientJoins(host);

    // Genuine play: one ball in the middle of the field, in the host's view.
    const GameState_t genuine = GenuineState({{150, 100, WHITE, 1, 1, 1}});
    run_until([] { return false; }, board_ms() + 200, [&] {
        if (board_ms() % 5 == 0) host.send(client, wire(genuine));
    });
    const Screen before = ScreenNow();

    // Records from the host's address that pass every check: balls coming
    // and going anywhere on and near the screen, paddles anywhere, one record
    // every 2 ms, so that some are drawn only once.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> x(-16, 335);
    std::uniform_int_distribution<int> y(-16, 255);
    std::uniform_int_distribution<int> coin(0, 1);
    run_until([] { return false; }, board_ms() + 600, [&] {
        if (board_ms() % 2 != 0) return;
        GameState_t forged = genuine;
        forged.players[0].currentCenter = static_cast<int16_t>(x(random));
        for (Ball_t& b : forged.balls) {
            b = {static_cast<int16_t>(x(random)), static_cast<int16_t>(y(random)),
                 coin(random) ? uint16_t{PLAYER_RED} : WHITE, 1, 1, static_cast<uint8_t>(coin(random))};
        }
        host.send(client, wire(forged));
    });

    // The genuine state again (once the forged records still waiting are
    // taken): the screen is as it was.
    run_until([] { return false; }, board_ms() + 1500, [&] {
        if (board_ms() % 5 == 0) host.send(client, wire(genuine));
    });
    const Screen after = ScreenNow();
    EXPECT_TRUE(after == before) << Differences(after, before);
}

} // namespace

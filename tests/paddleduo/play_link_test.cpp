// Paddleduo's play link on the simulated board, the test's own socket as the
// other board: each side sends faster than the other takes one record a
// pass, and each side acts on the newest record waiting, whatever backlog
// has built up, so it shows the other board as it is now; a late copy of the
// join's answer is not taken for a play record.
#include <cstring>

#include "../wifi/wifi_test_support.h"
#include "game_rules.h"
#include "paddleduo.h"

using namespace wifi_test;

namespace {

constexpr int kBacklog = 40;
volatile bool up = false;
playerType role = Host;

template <typename Record>
std::vector<uint8_t> Wire(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Powers the board on in `role` and runs the role's receive thread of play.
void BootReceiving(playerType chosen)
{
    role = chosen;
    boot_board([] {
        ZOLKA_InitSemaphore(&cc3100, 1);
        initCC3100(role);
        up = true;
        if (role == Host) {
            ReceiveDataFromClient();
        } else {
            ReceiveDataFromHost();
        }
    }, false);
    ASSERT_TRUE(run_until([] { return up; }, 5000));
}

TEST(PlayLink, TheHostTakesTheNewestPaddleWaiting)
{
    const uint32_t client = host_number(150);
    AirSocket socket(client);
    ASSERT_TRUE(socket.ok());
    BootReceiving(Host);
    // The client's join record made it the host's peer.
    const SpecificPlayerInfo_t join = {client, 0, 1, 0, 0, 0};
    socket.send(wifi_settings::kHostAddress, Wire(join));
    run_until([] { return false; }, board_ms() + 20);

    // A backlog of paddle records, the newest at centre 100 + 2 x 39.
    for (int i = 0; i < kBacklog; ++i) {
        const GeneralPlayerInfo_t paddle = {static_cast<int16_t>(100 + 2 * i), PLAYER_BLUE, BOTTOM};
        socket.send(wifi_settings::kHostAddress, Wire(paddle));
    }
    run_until([] { return false; }, board_ms() + 5);
    EXPECT_EQ(player_2.currentCenter, 100 + 2 * (kBacklog - 1)) << "the paddle shown is a stale one";
}

TEST(PlayLink, TheClientTakesTheNewestStateWaiting)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    BootReceiving(Client);
    const uint32_t client = getLocalIP();
    // A backlog of state records, the newest with the host's paddle at 100 + 2 x 39
    // and its ball at row 150 (row 90 on the client).
    for (int i = 0; i < kBacklog; ++i) {
        GameState_t state = {};
        state.players[0] = {static_cast<int16_t>(100 + 2 * i), PLAYER_RED, BOTTOM};
        state.balls[0] = {160, static_cast<int16_t>(110 + i), 0xFFFF, 1, 1, 1};
        state.LEDScores[1] = i < kBacklog - 1 ? 0 : 0x80;
        host.send(client, Wire(state));
    }
    run_until([] { return false; }, board_ms() + 10);
    EXPECT_EQ(player_2.currentCenter, 100 + 2 * (kBacklog - 1)) << "the host's paddle shown is a stale one";
    EXPECT_EQ(balls[0].currentCenterY, 240 - (110 + kBacklog - 1));
    EXPECT_EQ(LEDScores[1], 0x80);
}

TEST(PlayLink, TheClientTakesNoLateJoinAnswerForAState)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    BootReceiving(Client);
    const uint32_t client = getLocalIP();
    GameState_t state = {};
    state.players[0] = {120, PLAYER_RED, BOTTOM};
    host.send(client, Wire(state));
    run_until([] { return false; }, board_ms() + 10);
    ASSERT_EQ(player_2.currentCenter, 120);

    // A copy of the join's last answer, 10 bytes, arrives late, just before
    // the next play record: the link puts the two together into one record of
    // play size, whose paddle is the play record's first (empty) bytes.
    const SpecificPlayerInfo_t answer = {client, 0, 1, 1, 1, 1};
    state.players[0].currentCenter = 124;
    host.send(client, Wire(answer));
    host.send(client, Wire(state));
    run_until([] { return false; }, board_ms() + 10);
    EXPECT_EQ(player_2.currentCenter, 120) << "the host's paddle moved by a record put together with a join answer";

    host.send(client, Wire(state));
    run_until([] { return false; }, board_ms() + 10);
    EXPECT_EQ(player_2.currentCenter, 124) << "the play records after it are taken";
}

} // namespace

// A Fusegrid client on the simulated board, with the test's own socket on
// the air as its host: the test answers the join and sends a board, then
// floods the client with garbage from the host's address (datagrams of every
// size, state records with cells off the grid and random flags). The client
// keeps playing; its cells stay on the grid or parked, its board keeps every
// pillar, and nothing is drawn over the arena's frame.
#include <cstring>
#include <random>

#include "board.h"
#include "board_models.h"
#include "game_board_harness.h"
#include "game_rules.h"

using namespace wifi_test;
using namespace fusegrid_test;

namespace {

constexpr uint64_t kFloodMs = 1500;

TEST(HostileRecords, AFloodedClientKeepsItsTablesAndItsFrame)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    BootInRole(Client, JoinGame);
    Board_t board;
    BoardWithBricks(board, 4, 0, 2, 3);

    std::mt19937 random(2026);
    uint32_t client = 0;
    bool playing = false;
    uint64_t flood_until = 0;
    uint64_t sent = 0;
    // The flood, then a quiet half second for the blasts it started to end.
    const bool finished = run_until([&] { return playing && board_ms() >= flood_until + 500; }, 30000, [&] {
        for (const auto& datagram : host.take_all()) {
            if (datagram.size() != sizeof(SpecificPlayerInfo_t)) continue;
            SpecificPlayerInfo_t record;
            std::memcpy(&record, datagram.data(), sizeof record);
            client = record.IP_address;
            if (record.joined && !record.acknowledge) {
                const GameState_t answer = JoinAnswer();
                host.send(client, Bytes(&answer, sizeof answer));
            } else if (record.joined && record.acknowledge) {
                host.send(client, Bytes(board, sizeof board));
            } else if (!playing) {
                playing = true;
                flood_until = board_ms() + kFloodMs;
            }
        }
        if (!playing || board_ms() >= flood_until) return;
        for (int i = 0; i < 6; ++i) {
            std::vector<uint8_t> garbage;
            switch (random() % 3) {
            case 0: garbage.resize(random() % 600); break;   // any size, 0 included
            case 1: garbage.resize(sizeof(GameState_t)); break;
            default: garbage.resize(sizeof(Board_t)); break;
            }
            for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
            if (garbage.size() == sizeof(GameState_t)) {
                // The game goes on, so the play threads take every state.
                GameState_t state;
                std::memcpy(&state, garbage.data(), sizeof state);
                state.gameDone = 0;
                garbage = Bytes(&state, sizeof state);
            }
            host.send(client, garbage);
            ++sent;
        }
    });
    ASSERT_TRUE(finished) << "the client never joined";
    EXPECT_GT(sent, 1000u);
    for (const GeneralPlayerInfo_t& p : GState.players) {
        EXPECT_TRUE(InGrid(p.positionX, p.positionY)) << p.positionX << "," << p.positionY;
    }
    for (const Bomb_t& b : GState.bombs) {
        EXPECT_TRUE(InGrid(b.positionX, b.positionY) || (b.positionX == PARKED && b.positionY == PARKED))
            << b.positionX << "," << b.positionY;
    }
    for (int16_t x = 0; x < GRID_COLUMNS; ++x) {
        for (int16_t y = 0; y < GRID_ROWS; ++y) {
            EXPECT_LE(bricks[x][y], 1) << x << "," << y;
            if (IsPillar(x, y)) {
                EXPECT_EQ(bricks[x][y], 1) << x << "," << y;
            }
        }
    }
    const auto& display = sim::board().display;
    for (uint32_t x = 0; x < 320; ++x) {
        ASSERT_EQ(display.pixel(x, 0), 0x0000) << x;
        ASSERT_EQ(display.pixel(x, 239), 0x0000) << x;
    }
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x : {0u, 6u, 313u, 319u}) ASSERT_EQ(display.pixel(x, y), 0x0000) << x << "," << y;
    }
}

} // namespace

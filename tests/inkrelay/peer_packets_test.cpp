// Inkrelay's peer list and drawing on the simulated board: hostile packets
// (unknown headers, any size and position) draw nothing outside the canvas,
// and a flood that fills the peer list still leaves undo and clear working.
#include <random>

#include "../kernel/kernel_harness.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "inkrelay.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kHostilePackets = 3000;
std::mt19937 random_bytes(2024);
// fed is written by the feeding thread inside the simulation and read by the test body between
// run_for_ms slices; the flood test reuses it as a phase marker.
volatile uint32_t fed = 0;

// The three semaphores start at count 1 and the board is set to PEER_BOARD before Draw and the
// idle thread are added.
void StartPeerView()
{
    LCD_Init(false);
    ZOLKA_InitSemaphore(&cc3100, 1);
    ZOLKA_InitSemaphore(&lcdLock, 1);
    ZOLKA_InitSemaphore(&globalState, 1);
    state.currentBoard = PEER_BOARD;
    ZOLKA_AddThread(Draw, 3, "Draw");
    ZOLKA_AddThread(IdleThread, 254, "idle");
}

void FeedHostile()
{
    for (;;) {
        if (fed < kHostilePackets) {
            Packet_t p{};
            auto* bytes = reinterpret_cast<uint8_t*>(&p);
            // Every byte is random, so size and position can take any value; only the header is
            // overwritten below.
            for (size_t i = 0; i < sizeof p; ++i) bytes[i] = static_cast<uint8_t>(random_bytes());
            // Mostly strokes, with undos, clears and unknown headers among them.
            const uint32_t kind = random_bytes() % 10;
            // kind 0..6 gives header 0 (stroke, 70%), 7 gives 1 (undo), 8 gives 2 (clear), and 9
            // gives 3..255, e.g. 3 + 252 = 255.
            const uint32_t header = kind < 7 ? 0u : kind == 7 ? 1u : kind == 8 ? 2u : 3u + random_bytes() % 253u;
            p.header = static_cast<PacketType>(header);
            TakePacket(&p);
            fed = fed + 1;
        }
        sleep(1);
    }
}

uint16_t Pixel(uint32_t x, uint32_t y) { return sim::board().display.pixel(x, y); }

bool OutsideCanvasBlack()
{
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            // The canvas is x 27..286 by y 16..219; every other pixel must stay 0x0000.
            const bool canvas = x >= 27 && x <= 286 && y >= 16 && y <= 219;
            if (!canvas && Pixel(x, y) != 0x0000) return false;
        }
    }
    return true;
}

TEST(PeerPackets, HostilePacketsDrawNothingOutsideTheCanvas)
{
    kernel_test::boot([] {
        StartPeerView();
        ZOLKA_AddThread(FeedHostile, 5, "feed");
    });
    sim::run_for_ms(500);
    EXPECT_TRUE(OutsideCanvasBlack());
    // Checking every 100 ms ties a stray pixel to the packet count at which it appeared.
    while (fed < kHostilePackets) {
        sim::run_for_ms(100);
        ASSERT_TRUE(OutsideCanvasBlack()) << "after " << fed << " packets";
    }
    sim::run_for_ms(200);
    EXPECT_TRUE(OutsideCanvasBlack());
    EXPECT_LE(state.friendStackPos, MAX_STROKES);
}

void FloodThenUndoThenClear()
{
    for (uint32_t i = 0; i < MAX_STROKES + 500; ++i) {
        // Stroke i sits at x = i % 250 and y = (i / 250) * 8; for example, i = 260 gives (10, 8).
        Packet_t p{point, {{{255}, 2}, {static_cast<uint8_t>(i % 250), static_cast<uint8_t>((i / 250) * 8)}}};
        TakePacket(&p);
    }
    // Phases: 1 after the flood, 2 after the undo, 3 after the clear; the test waits on each.
    fed = 1;
    sleep(2000);
    Packet_t u{undo, {}};
    TakePacket(&u);
    fed = 2;
    sleep(500);
    Packet_t c{clear, {}};
    TakePacket(&c);
    fed = 3;
    for (;;) sleep(100);
}

TEST(PeerPackets, AFullPeerListStillTakesUndoAndClear)
{
    // fed is shared with the hostile test, which leaves it at 3000, so it is reset before boot.
    fed = 0;
    kernel_test::boot([] {
        StartPeerView();
        ZOLKA_AddThread(FloodThenUndoThenClear, 5, "flood");
    });
    while (fed < 1) sim::run_for_ms(10);
    EXPECT_EQ(state.friendStackPos, MAX_STROKES) << "strokes past the list's end are dropped";
    while (fed < 2) sim::run_for_ms(10);
    EXPECT_EQ(state.friendStackPos, MAX_STROKES - 1);
    while (fed < 3) sim::run_for_ms(10);
    EXPECT_EQ(state.friendStackPos, 0);
    // This gives Draw time to repaint after the clear; then every third canvas pixel must be
    // white.
    sim::run_for_ms(1500);
    for (uint32_t y = 16; y <= 219; y += 3) {
        for (uint32_t x = 27; x <= 286; x += 3) ASSERT_EQ(Pixel(x, y), 0xFFFF) << x << "," << y;
    }
    EXPECT_TRUE(OutsideCanvasBlack());
}

} // namespace

// Inkrelay's drawing thread and peer list on the simulated board: hostile
// packets (unknown headers, any size and position) draw nothing outside the
// canvas, a flood that fills the peer list still leaves undo and clear
// working, an undo erases its strokes without writing the list, and after an
// undo either view shows exactly the strokes that remain, also when a new
// stroke comes between the same two passes of the drawing thread.
#include <string>
#include <random>

#include "../kernel/kernel_harness.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "inkrelay.h"
#include "stroke_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kHostilePackets = 3000;
std::mt19937 random_bytes(2024);
volatile uint32_t fed = 0;

void StartDrawing(uint8_t board)
{
    LCD_Init(false);
    ZOLKA_InitSemaphore(&cc3100, 1);
    ZOLKA_InitSemaphore(&lcdLock, 1);
    ZOLKA_InitSemaphore(&globalState, 1);
    state.currentBoard = board;
    state.currentBrush = {{255}, 8};
    ZOLKA_AddThread(Draw, 3, "Draw");
    ZOLKA_AddThread(IdleThread, 254, "idle");
}

void StartPeerView() { StartDrawing(PEER_BOARD); }

void FeedHostile()
{
    for (;;) {
        if (fed < kHostilePackets) {
            Packet_t p{};
            auto* bytes = reinterpret_cast<uint8_t*>(&p);
            for (size_t i = 0; i < sizeof p; ++i) bytes[i] = static_cast<uint8_t>(random_bytes());
            // Mostly strokes, with undos, clears and unknown headers among them.
            const uint32_t kind = random_bytes() % 10;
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
    for (int ms = 0; ms < 5000 && Pixel(286, 219) != 0xFFFF; ms += 10) sim::run_for_ms(10);
    EXPECT_TRUE(OutsideCanvasBlack());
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
        Packet_t p{point, {{{255}, 2}, {static_cast<uint8_t>(i % 250), static_cast<uint8_t>((i / 250) * 8)}}};
        TakePacket(&p);
    }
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
    sim::run_for_ms(1500);
    for (uint32_t y = 16; y <= 219; y += 3) {
        for (uint32_t x = 27; x <= 286; x += 3) ASSERT_EQ(Pixel(x, y), 0xFFFF) << x << "," << y;
    }
    EXPECT_TRUE(OutsideCanvasBlack());
}

bool AreaIs(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint16_t colour)
{
    for (uint32_t y = y0; y <= y1; ++y) {
        for (uint32_t x = x0; x <= x1; ++x) {
            if (Pixel(x, y) != colour) return false;
        }
    }
    return true;
}

TEST(DrawThread, UndoErasesWithoutWritingTheList)
{
    kernel_test::boot([] {
        // Three black size-8 strokes apart from each other, all sent.
        selfQueue.strokes[0] = {{{255}, 8}, {73, 84}};    // x 96..103, y 96..103
        selfQueue.strokes[1] = {{{255}, 8}, {173, 84}};   // x 196..203
        selfQueue.strokes[2] = {{{255}, 8}, {73, 150}};   // y 162..169
        state.stackPos = 3;
        state.lastSentStroke = 3;
        StartDrawing(OWN_BOARD);
    });
    // The first pass draws the canvas, then the strokes.
    for (int ms = 0; ms < 5000 && !(Pixel(286, 219) == 0xFFFF && Pixel(96, 169) == 0x0000); ms += 10) {
        sim::run_for_ms(10);
    }
    sim::run_for_ms(50);
    ASSERT_TRUE(AreaIs(96, 103, 96, 103, 0x0000));
    ASSERT_TRUE(AreaIs(196, 203, 96, 103, 0x0000));
    ASSERT_TRUE(AreaIs(96, 103, 162, 169, 0x0000));
    state.stackPos = 1;   // two undos
    sim::run_for_ms(100);
    EXPECT_TRUE(AreaIs(96, 103, 96, 103, 0x0000));
    EXPECT_TRUE(AreaIs(196, 203, 96, 103, 0xFFFF));
    EXPECT_TRUE(AreaIs(96, 103, 162, 169, 0xFFFF));
    // The entries past the list's end are as they were: a stroke stored there
    // meanwhile keeps its colour.
    EXPECT_EQ(selfQueue.strokes[1].brush.color.c, 255);
    EXPECT_EQ(selfQueue.strokes[2].brush.color.c, 255);
}

// ---- The picture after an undo --------------------------------------------------------------

// A large older stroke A; B, newer, over A's right edge; E, the newest, small,
// inside A with its centre 20 from A's and away from B; N, elsewhere.
const BrushStroke_t kA = {{{128}, 64}, {100, 100}};   // x 95..158, y 84..147
const BrushStroke_t kB = {{{200}, 16}, {130, 100}};   // x 149..164, y 108..123
const BrushStroke_t kE = {{{255}, 8}, {80, 100}};     // x 103..110, y 112..119
const BrushStroke_t kN = {{{60}, 8}, {200, 40}};      // x 223..230, y 52..59

uint8_t board_under_test = OWN_BOARD;
volatile bool swap_now = false;
volatile bool swapped = false;

BrushStroke_t* ListUnderTest() { return board_under_test == OWN_BOARD ? selfQueue.strokes : friendQueue.strokes; }

// True when the canvas shows `count` strokes of `strokes` painted in order on
// white; otherwise where it first differs.
bool CanvasShows(const BrushStroke_t* strokes, uint16_t count, std::string* where)
{
    static uint16_t expected[240][320];
    for (uint32_t y = 16; y <= 219; ++y) {
        for (uint32_t x = 27; x <= 286; ++x) expected[y][x] = 0xFFFF;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const StrokeArea a = StrokeFill(strokes[i]);
        if (a.empty) continue;
        for (int32_t y = a.y0; y <= a.y1; ++y) {
            for (int32_t x = a.x0; x <= a.x1; ++x) expected[y][x] = ColourOfIndex(strokes[i].brush.color.c);
        }
    }
    for (uint32_t y = 16; y <= 219; ++y) {
        for (uint32_t x = 27; x <= 286; ++x) {
            if (Pixel(x, y) == expected[y][x]) continue;
            *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(Pixel(x, y)) +
                     ", not " + std::to_string(expected[y][x]);
            return false;
        }
    }
    return true;
}

// Shows A, B and E in the view under test, drawn as the first pass draws them.
void BootWithThreeStrokes(void (*feeder)(void))
{
    static void (*start_feeder)(void);
    start_feeder = feeder;
    kernel_test::boot([] {
        BrushStroke_t* list = ListUnderTest();
        list[0] = kA;
        list[1] = kB;
        list[2] = kE;
        if (board_under_test == OWN_BOARD) {
            state.stackPos = 3;
            state.lastSentStroke = 3;
        } else {
            state.friendStackPos = 3;
        }
        StartDrawing(board_under_test);
        if (start_feeder != nullptr) ZOLKA_AddThread(start_feeder, 5, "feed");
    });
    for (int ms = 0; ms < 5000 && !(Pixel(286, 219) == 0xFFFF && Pixel(110, 119) == 0x0000); ms += 10) {
        sim::run_for_ms(10);
    }
    sim::run_for_ms(50);
}

// The undo and a new stroke, back to back: both between two passes of Draw.
void UndoThenNewStroke()
{
    for (;;) {
        if (swap_now && !swapped) {
            if (board_under_test == OWN_BOARD) {
                const int32_t mask = StartCriticalSection();   // the undo button's handler
                StrokeCounts counts = OwnCounts();
                TakeBackStroke(&counts);
                SetOwnCounts(counts);
                EndCriticalSection(mask);
                ZOLKA_WaitSemaphore(&globalState);   // a touch sample
                AppendOwnStroke(kN);
                ZOLKA_SignalSemaphore(&globalState);
            } else {
                const Packet_t undone{undo, {}};
                const Packet_t stroke{point, kN};
                TakePacket(&undone);
                TakePacket(&stroke);
            }
            swapped = true;
        }
        sleep(1);
    }
}

class UndoPicture : public testing::TestWithParam<uint8_t> {};

TEST_P(UndoPicture, AnUndoLeavesExactlyThePictureOfTheStrokesThatRemain)
{
    board_under_test = GetParam();
    BootWithThreeStrokes(nullptr);
    std::string where;
    ASSERT_TRUE(CanvasShows(ListUnderTest(), 3, &where)) << where;
    if (board_under_test == OWN_BOARD) {
        state.stackPos = 2;
    } else {
        state.friendStackPos = 2;
    }
    sim::run_for_ms(100);
    EXPECT_TRUE(CanvasShows(ListUnderTest(), 2, &where)) << "A and B, with no hole and nothing over B: " << where;
}

TEST_P(UndoPicture, AnUndoAndANewStrokeBetweenTwoPassesLeaveNoStalePicture)
{
    board_under_test = GetParam();
    BootWithThreeStrokes(UndoThenNewStroke);
    swap_now = true;
    while (!swapped) sim::run_for_ms(1);
    const BrushStroke_t* list = ListUnderTest();
    ASSERT_EQ(std::memcmp(&list[2], &kN, sizeof kN), 0) << "the new stroke took the undone one's place";
    // The canvas may be drawn afresh meanwhile; then it must show the list.
    std::string where;
    bool shown = false;
    for (int ms = 0; ms < 3000 && !shown; ms += 50) {
        sim::run_for_ms(50);
        shown = CanvasShows(list, 3, &where);
    }
    EXPECT_TRUE(shown) << "A, B and the new stroke, without the undone one: " << where;
    sim::run_for_ms(200);
    EXPECT_TRUE(CanvasShows(list, 3, &where)) << where;
}

INSTANTIATE_TEST_SUITE_P(Views, UndoPicture, testing::Values(OWN_BOARD, PEER_BOARD),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             return std::string(info.param == OWN_BOARD ? "Own" : "Peer");
                         });

} // namespace

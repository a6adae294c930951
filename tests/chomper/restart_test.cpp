// Chomper's restart on the simulated board, with the game's own sources (its
// main under another name): the last dot and a catch both end every thread
// and start the game again with the whole tile map, the score at 0, the
// eight game threads and a working LCD lock.
#include <unistd.h>  // before the kernel's header: the kernel's sleep is zolka_sleep here

#include <cstring>
#include <set>
#include <string>

#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "chomper.h"
#include "driverlib.h"
#include "harness.h"
#include "msp432_registers.h"

#include <gtest/gtest.h>

int chomper_main(void);

namespace {

const std::multiset<std::string> kGameThreads = {"Mode", "idle", "joystick", "chomper", "cyano", "scarlo", "rosko", "ambro"};

std::multiset<std::string> live_threads()
{
    std::multiset<std::string> names;
    for (const tcb_t& t : threadControlBlocks) {
        if (t.alive) names.insert(std::string(t.name, strnlen(t.name, sizeof t.name)));
    }
    return names;
}

bool alive(const std::string& name) { return live_threads().count(name) > 0; }

// Runs in steps of 1 ms until `done` holds; false after `limit_ms`.
template <typename Done>
bool run_until(Done done, int limit_ms)
{
    for (int ms = 0; ms < limit_ms; ++ms) {
        if (done()) return true;
        sim::run_for_ms(1);
    }
    return done();
}

bool game_running() { return !alive("init") && !alive("initGame") && live_threads() == kGameThreads; }

// Over half a second of play the LCD lock keeps coming back to 1 and never
// counts more waiters than there are drawing threads.
void expect_lock_in_use()
{
    bool free_seen = false;
    for (int ms = 0; ms < 500; ++ms) {
        sim::run_for_ms(1);
        ASSERT_GE(LCD, -5);
        ASSERT_LE(LCD, 1);
        free_seen = free_seen || LCD == 1;
    }
    EXPECT_TRUE(free_seen);
}

// One dot left, on tile (12, 25) just left of the player, the score of all
// the others, and the stick pushed left.
void leave_the_last_dot_and_go_for_it()
{
    for (int r = 0; r < chomper::kRows; ++r) {
        for (int c = 0; c < chomper::kColumns; ++c) {
            if (tileMap[r][c] == chomper::DOT && !(r == 25 && c == 12)) tileMap[r][c] = chomper::EMPTY;
        }
    }
    score = 2550;
    sim::io::set_joystick(-1, 0);
}

void power_on_game()
{
    sim::power_on([] { (void)chomper_main(); });
    ASSERT_TRUE(run_until(game_running, 5000));
    sim::run_for_ms(100);   // every thread past its start
}

TEST(Restart, TheLastDotStartsTheGameAgainWithEveryDot)
{
    power_on_game();
    leave_the_last_dot_and_go_for_it();
    ASSERT_TRUE(run_until([] { return alive("init"); }, 1000));
    sim::io::set_joystick(0, 0);
    ASSERT_TRUE(run_until(game_running, 2000));
    sim::run_for_ms(20);   // the new player past its start, not yet at the next tile
    EXPECT_EQ(std::memcmp(tileMap, chomper::masterTileMap, sizeof tileMap), 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(NumberOfThreads, 8u);
    EXPECT_EQ(sim::board().display.pixel(44, 44), 0xFDBA);
    expect_lock_in_use();
}

TEST(Restart, ACatchEndsEveryThreadAndStartsEightNewOnes)
{
    power_on_game();
    const threadId_t old_player = [] {
        for (const tcb_t& t : threadControlBlocks) {
            if (t.alive && std::strncmp(t.name, "chomper", sizeof t.name) == 0) return t.id;
        }
        return threadId_t{0};
    }();
    // The player stands at its start: a chaser reaches it within a minute.
    ASSERT_TRUE(run_until([] { return alive("init"); }, 60000));
    ASSERT_TRUE(run_until(game_running, 2000));
    EXPECT_EQ(NumberOfThreads, 8u);
    for (const tcb_t& t : threadControlBlocks) {
        if (t.alive) {
            EXPECT_NE(t.id, old_player) << t.name;
        }
    }
    expect_lock_in_use();
    // Play goes on: the new player answers the stick.
    sim::io::set_joystick(1, 0);
    ASSERT_TRUE(run_until([] { return chomperTileCenter.x == 149; }, 3000));
}

// A drawing thread of the game's kind that spends most of its time inside
// long bursts to the right of the maze (x 200..319, y 30..99 and y 100..239)
// holding the LCD lock, so that the restart comes while a burst is open.
volatile bool burst_open = false;

void burst(int16_t y_start, int16_t y_end)
{
    constexpr uint16_t kMagenta = 0xF81F;
    ZOLKA_WaitSemaphore(&LCD);
    burst_open = true;
    LCD_OpenWindowBurst(200, 319, y_start, y_end);
    for (int i = 0; i < 120 * (y_end - y_start + 1); ++i) LCD_Write_Data_Only(kMagenta);
    LCD_CloseWindowBurst();
    burst_open = false;
    ZOLKA_SignalSemaphore(&LCD);
}

void long_bursts(void)
{
    for (;;) {
        burst(30, 99);
        burst(100, 239);
        sleep(1);
    }
}

void game_with_long_bursts(void)
{
    WDT_A_CTL = WDT_A_CTL_PW | WDT_A_CTL_HOLD;
    ZOLKA_Init();
    ZOLKA_AddThread(initializeGame, 1, "initGame");
    ZOLKA_AddThread(long_bursts, 5, "bursts");
    ZOLKA_Launch();
}

TEST(Restart, NoBurstIsLeftOpenAcrossARestart)
{
    sim::power_on(&game_with_long_bursts);
    ASSERT_TRUE(run_until([] { return alive("bursts") && alive("ambro") && !alive("initGame"); }, 5000));
    ASSERT_TRUE(run_until([] { return sim::board().display.pixel(250, 200) == 0xF81F; }, 1000));
    sim::run_for_ms(100);
    leave_the_last_dot_and_go_for_it();
    ASSERT_TRUE(run_until([] { return alive("init"); }, 3000));
    ASSERT_TRUE(run_until(game_running, 2000));
    EXPECT_FALSE(alive("bursts"));
    EXPECT_FALSE(burst_open) << "the restart ended a thread in the middle of its burst";
    // The new board: cleared right of the maze, the maze's first row whole.
    for (uint32_t y = 30; y < 240; y += 7) {
        for (uint32_t x = 200; x < 320; x += 7) ASSERT_EQ(sim::board().display.pixel(x, y), 0x0000) << x << "," << y;
    }
    for (uint32_t x = 6; x <= 190; ++x) ASSERT_EQ(sim::board().display.pixel(x, 0), 0x091B) << x;
    EXPECT_EQ(sim::board().display.pixel(44, 44), 0xFDBA);
}

} // namespace

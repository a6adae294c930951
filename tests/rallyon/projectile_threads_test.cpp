// Rallyon's projectile threads on the simulated board: the live count is the
// live slots, a mover with nothing to serve or no slot ends without touching
// the table, a thirteenth fire event waits for a free slot, and every live
// slot has exactly one mover. Hostile records, taken as the game takes them,
// are drawn without a fault and change nothing they may not.
#include <cstring>
#include <random>

#include "../kernel/kernel_harness.h"
// The C library's pause() shares its name with the game's charge flag, which
// these tests do not use.
#define pause rallyon_charge_flag
#include "game_rules.h"
#undef pause
#include "LCD.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kIdle = 1;
Ball_t before[MAX_NUM_OF_BALLS];
PrevBall_t drawn_before[MAX_NUM_OF_BALLS];
volatile uint32_t host_presses = 0;
volatile uint32_t client_presses = 0;

uint32_t threads_named(const char* name)
{
    uint32_t n = 0;
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && kernel_test::name_of(&t) == name) ++n;
    }
    return n;
}

void AtRest(void)
{
    State = Host;
    Player[1] = {CAT_START_X, CAT_REST_Y, BOTTOM, RIGHT, 0, 0, PLAIN, 0, 0};
    Player[0] = {ROBOT_START_X, ROBOT_REST_Y, TOP, LEFT, 0, 0, PLAIN, 0, 0};
    tempfire = 0;
}

void Snapshot(void)
{
    std::memcpy(before, Ball, sizeof before);
    std::memcpy(drawn_before, PrevBall, sizeof drawn_before);
}

// Presses both fire buttons, 20 times each, every 40 ms: far more than the table holds.
void Presser(void)
{
    for (uint32_t i = 0; i < 20; ++i) {
        Player[1].fire = Player[1].fire + 1;
        Player[0].fire = Player[0].fire + 1;
        host_presses = host_presses + 1;
        client_presses = client_presses + 1;
        sleep(40);
    }
    for (;;) {
        sleep(1000);
    }
}

TEST(ProjectileThreads, AMoverWithNothingToServeEndsAndWritesNothing)
{
    kernel_test::boot([] {
        AtRest();
        Snapshot();
        ZOLKA_AddThread(MoveBall, 5, "MovBall");
        ZOLKA_AddThread(&kernel_test::spin_forever, kIdle, "idle");
    });
    sim::run_for_ms(100);
    EXPECT_EQ(threads_named("MovBall"), 0u);
    EXPECT_EQ(std::memcmp(before, Ball, sizeof before), 0) << "no phantom projectile";
    EXPECT_EQ(std::memcmp(drawn_before, PrevBall, sizeof drawn_before), 0);
}

TEST(ProjectileThreads, AMoverThatFindsNoSlotEndsAndTheEventWaits)
{
    kernel_test::boot([] {
        AtRest();
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            Ball[i] = {static_cast<int16_t>(50 + i), 100, 0xFFFF, 0, 0, 0, 1, PLAIN, 0, FROM_HOST};
            PrevBall[i] = {static_cast<int16_t>(50 + i), 100};
        }
        Player[1].fire = 1;
        Snapshot();
        ZOLKA_AddThread(MoveBall, 5, "MovBall");
        ZOLKA_AddThread(&kernel_test::spin_forever, kIdle, "idle");
    });
    sim::run_for_ms(100);
    EXPECT_EQ(threads_named("MovBall"), 0u);
    EXPECT_EQ(std::memcmp(before, Ball, sizeof before), 0);
    EXPECT_EQ(std::memcmp(drawn_before, PrevBall, sizeof drawn_before), 0);
    EXPECT_EQ(Player[1].fakefire, 0u) << "the fire event is still pending";
}

// The drawing pass of slot 0 once the display is up, then one more host shot.
void EraseThenFireAgain(void)
{
    LCD_Init(false);
    sleep(20);
    ProjectileStep(0);
    Player[1].fire = Player[1].fire + 1;
    ZOLKA_AddThread(MoveBall, 5, "MovBall");
    for (;;) {
        sleep(1000);
    }
}

TEST(ProjectileThreads, ASlotWhoseLastSquareIsNotErasedYetIsPassedOver)
{
    // Slot 0's projectile has just hit: the pass that found the hit drew its
    // square at (221, 181), which the next drawing pass erases.
    kernel_test::boot([] {
        AtRest();
        Ball[0] = {221, 181, 0xFFFF, 8, 0, 0, 0, PLAIN, 0, FROM_HOST};
        PrevBall[0] = {221, 181};
        Player[1].fire = 1;
        Snapshot();
        ZOLKA_AddThread(MoveBall, 5, "MovBall");
        ZOLKA_AddThread(EraseThenFireAgain, 4, "Drawer");
        ZOLKA_AddThread(&kernel_test::spin_forever, kIdle, "idle");
    });
    sim::run_for_ms(10);
    EXPECT_EQ(std::memcmp(&before[0], &Ball[0], sizeof before[0]), 0) << "the ended slot is left alone";
    EXPECT_EQ(PrevBall[0].CenterX, 221) << "so its square is still erased where it is";
    EXPECT_EQ(PrevBall[0].CenterY, 181);
    EXPECT_EQ(Ball[1].alive, 1) << "the shot takes the next free slot";
    EXPECT_EQ(Ball[1].origin, FROM_HOST);
    EXPECT_EQ(Player[1].fakefire, 1u);

    // Once the drawing pass has erased it, the slot takes shots again.
    for (int ms = 0; ms < 2000 && Ball[0].alive == 0; ms += 10) sim::run_for_ms(10);
    EXPECT_EQ(Ball[0].alive, 1);
    EXPECT_EQ(Player[1].fakefire, 2u);
    EXPECT_EQ(LiveProjectiles(), 2);
}

TEST(ProjectileThreads, TwelveFlyTheRestWaitAndEachHasOneMover)
{
    kernel_test::boot([] {
        AtRest();
        ZOLKA_AddThread(GenerateBall, 5, "NewBall");
        ZOLKA_AddThread(Presser, 4, "Presser");
        ZOLKA_AddThread(&kernel_test::spin_forever, kIdle, "idle");
    });
    for (uint32_t ms = 0; ms < 1200; ms += 10) {
        sim::run_for_ms(10);
        ASSERT_LE(LiveProjectiles(), MAX_NUM_OF_BALLS);
        ASSERT_LE(threads_named("MovBall"), MAX_NUM_OF_BALLS);
    }
    EXPECT_EQ(host_presses, 20u);
    EXPECT_EQ(LiveProjectiles(), MAX_NUM_OF_BALLS);
    EXPECT_EQ(threads_named("MovBall"), MAX_NUM_OF_BALLS) << "one mover per live slot, none left over";
    EXPECT_TRUE(Player[1].fakefire < Player[1].fire || tempfire < Player[0].fire) << "a fire event waits";
    uint32_t from_host = 0;
    for (const Ball_t& b : Ball) {
        ASSERT_EQ(b.alive, 1);
        if (b.origin == FROM_HOST) ++from_host;
        EXPECT_NE(kernel_test::thread_named("MovBall"), nullptr);
        EXPECT_NE(ZOLKA_GetThread(b.ThreadID), nullptr) << "each slot names its live mover";
    }
    EXPECT_GT(from_host, 0u);
    EXPECT_LT(from_host, MAX_NUM_OF_BALLS) << "both players' shots fly";
}

// ---- Hostile records -----------------------------------------------------------------------

constexpr uint32_t kHostileRecords = 1500;
std::mt19937 random_bytes(1818);
volatile uint32_t taken = 0;
volatile uint32_t fed = 0;

template <typename Record>
void Randomise(Record* record)
{
    auto* bytes = reinterpret_cast<uint8_t*>(record);
    for (size_t i = 0; i < sizeof *record; ++i) bytes[i] = static_cast<uint8_t>(random_bytes());
}

// The client's side: random states, half of them with the zero first
// character that lets them through, taken and drawn as the client does.
void FeedStates(void)
{
    for (;;) {
        if (fed < kHostileRecords) {
            GameState_t s;
            Randomise(&s);
            if (fed % 2 == 0) std::memset(&s.players[0], 0, sizeof s.players[0]);
            if (CheckStateRecord(&s)) {
                taken = taken + 1;
                Gamestate = s;
                Player[1] = s.players[1];
                std::memcpy(Ball, s.balls, sizeof Ball);
            }
            // The robot stays the board's own: only the push may move it.
            Player[0].currentCenter = ROBOT_START_X;
            for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) ProjectileStep(i);
            UpdatePlayerOnScreen(&Player[1], &PrevPlayer[1]);
            UpdatePlayerOnScreen(&Player[0], &PrevPlayer[0]);
            fed = fed + 1;
        }
        sleep(1);
    }
}

TEST(HostileRecords, RandomStatesAreDrawnWithinTheScreenWithoutAFault)
{
    kernel_test::boot([] {
        State = Client;
        LCD_Init(false);
        AtRest();
        State = Client;
        ZOLKA_InitSemaphore(&ScreenMutex, 1);
        ZOLKA_InitSemaphore(&WifiMutex, 1);
        ZOLKA_AddThread(FeedStates, 5, "Feed");
        ZOLKA_AddThread(&kernel_test::spin_forever, kIdle, "idle");
    });
    while (fed < kHostileRecords) sim::run_for_ms(100);
    EXPECT_GT(taken, kHostileRecords / 3);
    EXPECT_EQ(Player[1].position, BOTTOM) << "the host's character stays the cat";
    for (const Ball_t& b : Ball) {
        EXPECT_LE(b.alive, 1);
        EXPECT_LE(b.msize, MAX_CHARGE_SIZE);
        EXPECT_TRUE(b.normal == PLAIN || b.normal == CHARGED);
    }
}

TEST(HostileRecords, OnlySaneClientRecordsPass)
{
    GeneralPlayerInfo_t kept = {ROBOT_START_X, ROBOT_REST_Y, TOP, LEFT, 3, 0, PLAIN, 0, 0};
    uint32_t accepted = 0;
    for (uint32_t n = 0; n < 20000; ++n) {
        GeneralPlayerInfo_t r;
        Randomise(&r);
        if (n % 4 == 0) {   // plausible records with one field at its extreme
            r = kept;
            const uint32_t field = random_bytes() % 4;
            if (field == 0) r.direction = static_cast<uint8_t>(random_bytes());
            if (field == 1) r.clientlose = static_cast<uint8_t>(random_bytes());
            if (field == 2) r.currentCenter = static_cast<int16_t>(random_bytes());
            if (field == 3) r.position = static_cast<playerPosition>(random_bytes() & 0xFF);
        }
        if (!CheckClientRecord(&r)) continue;
        ++accepted;
        EXPECT_LE(r.direction, RIGHT);
        EXPECT_LE(r.clientlose, 1);
        EXPECT_EQ(r.position, TOP);
        EXPECT_GE(r.currentCenter, -32);
        EXPECT_LE(r.currentCenter, 351);
        EXPECT_GE(r.ccentery, -48);
        EXPECT_LE(r.ccentery, 240);
    }
    EXPECT_GT(accepted, 0u);
}

} // namespace

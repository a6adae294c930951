// Fusegrid's received-record checks as tables of cases: what a hostile or
// garbled record can and cannot bring into the game's tables.
#include <gtest/gtest.h>

#include <cstring>

#include "game_rules.h"
#include "record_checks.h"

namespace {

// Both players sit on the grid, bomb 0 is alive at 2,2 and bomb 1 is parked; the tests start both
// the held and the received state from this, so a refused cell falls back to these values, for
// example player 0 at 1,0.
GameState_t GoodState()
{
    GameState_t gs = {};
    gs.players[0] = {1, 0, RIGHT, PLAYER_BLUE};
    gs.players[1] = {8, 5, UP, PLAYER_RED};
    gs.bombs[0] = {2, 2, NONE, PLAYER_BLUE, 12, 1};
    gs.bombs[1] = {PARKED, PARKED, NONE, PLAYER_RED, 0, 0};
    return gs;
}

TEST(StateRecord, OffGridCellsAreIgnoredAndTheRestTaken)
{
    // Each case sets player 0's cell and direction and bomb 1's cell, then gives what should be
    // held. Per these rows, x 9 and y 7 are off the grid, and so are -1 and the far values. A
    // refused player cell keeps the held cell. A bomb with either coordinate off the grid is held
    // as parked on both. A direction that is not one of the named values becomes NONE.
    const struct {
        const char* what;
        int16_t p0x, p0y, b1x, b1y;
        uint8_t direction;
        int16_t p0x_taken, p0y_taken, b1x_taken, b1y_taken;
        Direction_t direction_taken;
    } cases[] = {
        {"all on the grid", 3, 4, 5, 6, LEFT, 3, 4, 5, 6, LEFT},
        {"a parked bomb is taken", 3, 4, PARKED, PARKED, DOWN, 3, 4, PARKED, PARKED, DOWN},
        {"player far off the grid", 30000, -30000, 5, 6, UP, 1, 0, 5, 6, UP},
        {"player one past the edge", 9, 0, 5, 6, UP, 1, 0, 5, 6, UP},
        {"player at -1, -1", -1, -1, 5, 6, UP, 1, 0, 5, 6, UP},
        {"bomb half parked", 3, 4, PARKED, 3, UP, 3, 4, PARKED, PARKED, UP},
        {"bomb past the bottom", 3, 4, 0, 7, UP, 3, 4, PARKED, PARKED, UP},
        {"unknown direction", 3, 4, 5, 6, 0x7F, 3, 4, 5, 6, NONE},
    };
    for (const auto& c : cases) {
        GameState_t held = GoodState();
        GameState_t received = GoodState();
        received.players[0].positionX = c.p0x;
        received.players[0].positionY = c.p0y;
        received.players[0].direction = static_cast<Direction_t>(c.direction);
        received.bombs[1].positionX = c.b1x;
        received.bombs[1].positionY = c.b1y;
        // The score and gameDone are not checked cells, so they are copied as received, even 200;
        // the expectations below confirm this for every case.
        received.overallScores[1] = 200;
        received.gameDone = 1;
        TakeStateRecord(received, &held);
        EXPECT_EQ(held.players[0].positionX, c.p0x_taken) << c.what;
        EXPECT_EQ(held.players[0].positionY, c.p0y_taken) << c.what;
        EXPECT_EQ(held.bombs[1].positionX, c.b1x_taken) << c.what;
        EXPECT_EQ(held.bombs[1].positionY, c.b1y_taken) << c.what;
        EXPECT_EQ(held.players[0].direction, c.direction_taken) << c.what;
        EXPECT_EQ(held.overallScores[1], 200) << c.what;
        EXPECT_EQ(held.gameDone, 1) << c.what;
        // Whatever was taken can be drawn: every cell on the grid or parked.
        for (const GeneralPlayerInfo_t& p : held.players) EXPECT_TRUE(InGrid(p.positionX, p.positionY)) << c.what;
    }
}

// The bytes come from a fixed-seed linear congruential step, so a failing round repeats exactly.
// The held state carries over between rounds, so each record lands on whatever the one before
// left.
TEST(StateRecord, RandomBytesNeverLeaveACellOffTheGrid)
{
    GameState_t held = GoodState();
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        GameState_t received;
        auto* bytes = reinterpret_cast<uint8_t*>(&received);
        for (size_t i = 0; i < sizeof received; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes[i] = static_cast<uint8_t>(seed >> 16);
        }
        TakeStateRecord(received, &held);
        for (const GeneralPlayerInfo_t& p : held.players) ASSERT_TRUE(InGrid(p.positionX, p.positionY));
        for (const Bomb_t& b : held.bombs) {
            ASSERT_TRUE(InGrid(b.positionX, b.positionY) || (b.positionX == PARKED && b.positionY == PARKED));
            Cell cells[5];
            // BlastCells fills this five-cell array, so a count above 5 would mean a parked or
            // garbled bomb wrote past it.
            ASSERT_LE(BlastCells(b.positionX, b.positionY, cells), 5);
        }
    }
}

TEST(BoardRecord, OnlyABoardWithEveryPillarAndNoOtherValues)
{
    // Pillars stand at every odd x from 1 to 7 and every odd y from 1 to 5; one extra brick sits
    // at 4,0.
    Board_t good = {};
    for (int16_t x = 1; x < 9; x += 2)
        for (int16_t y = 1; y < 7; y += 2) good[x][y] = 1;
    good[4][0] = 1;
    const struct {
        const char* what;
        int16_t x, y;
        unsigned char value;
        bool valid;
    } cases[] = {
        {"as generated", 4, 0, 1, true},
        {"a free cell", 4, 0, 0, true},
        {"a pillar missing", 1, 1, 0, false},
        {"the last pillar missing", 7, 5, 0, false},
        {"a byte of 2", 2, 2, 2, false},
        {"a byte of 255", 8, 6, 255, false},
    };
    for (const auto& c : cases) {
        Board_t board;
        std::memcpy(board, good, sizeof board);
        board[c.x][c.y] = c.value;
        EXPECT_EQ(BoardRecordValid(board), c.valid) << c.what;
    }
    // An all-zero board lacks every pillar, so it is refused like any board with a pillar missing.
    Board_t zeros = {};
    EXPECT_FALSE(BoardRecordValid(zeros)) << "nothing received yet";
}

// The held address must survive a record carrying another one. The direction goes through the same
// check as in state records, and other fields such as clientDroppedBomb are copied.
TEST(ClientRecord, TheCarriedAddressIsNeverTakenAndDirectionsAreChecked)
{
    const struct {
        uint8_t direction;
        Direction_t taken;
    } cases[] = {{UP, UP}, {DOWN, DOWN}, {LEFT, LEFT}, {RIGHT, RIGHT}, {NONE, NONE}, {1, NONE}, {255, NONE}, {86, NONE}};
    for (const auto& c : cases) {
        SpecificPlayerInfo_t held = {};
        held.IP_address = 0xC0A81E64;
        SpecificPlayerInfo_t received = {};
        received.IP_address = 0x01020304;
        received.direction = static_cast<Direction_t>(c.direction);
        received.clientDroppedBomb = 1;
        received.joined = 1;
        TakeClientRecord(received, &held);
        EXPECT_EQ(held.IP_address, 0xC0A81E64u);
        EXPECT_EQ(held.direction, c.taken) << int(c.direction);
        EXPECT_EQ(held.clientDroppedBomb, 1);
    }
}

TEST(ClientRecord, WhatARecordAsksFor)
{
    const struct {
        uint8_t joined, acknowledge;
        bool join, board;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {1, 1, false, true}, {0, 1, false, false}, {7, 9, false, true}};
    for (const auto& c : cases) {
        SpecificPlayerInfo_t r = {};
        r.joined = c.joined;
        r.acknowledge = c.acknowledge;
        EXPECT_EQ(AsksToJoin(r), c.join) << int(c.joined) << "," << int(c.acknowledge);
        EXPECT_EQ(AsksForBoard(r), c.board) << int(c.joined) << "," << int(c.acknowledge);
    }
}

TEST(StateRecord, AnEndIsTakenOnlyWhenItEndsTheGameUnderWay)
{
    // This game's records carry 2 and 5 games won.
    const uint8_t gamesWon[2] = {2, 5};
    const struct {
        const char* what;
        uint8_t gameDone, tie, host, client;
        bool bombSeen, taken;
    } cases[] = {
        {"a win for the host", 1, 0, 3, 5, false, true},
        {"a win for the client", 1, 0, 2, 6, true, true},
        {"a late end that keeps the scores", 1, 0, 2, 5, true, false},
        {"a tie once a bomb was seen", 1, 1, 2, 5, true, true},
        {"a tie before any bomb of this game", 1, 1, 2, 5, false, false},
        {"a record of a game in play", 0, 0, 3, 5, true, false},
    };
    for (const auto& c : cases) {
        GameState_t received = GoodState();
        received.gameDone = c.gameDone;
        received.tie = c.tie;
        received.overallScores[0] = c.host;
        received.overallScores[1] = c.client;
        EXPECT_EQ(EndsThisGame(received, gamesWon, c.bombSeen), c.taken) << c.what;
    }
}

TEST(StateRecord, ARecordWithFewerGamesWonIsAGameBeforesUntilARunOfThemShowsAFreshHost)
{
    // This game's records carry 2 and 5 games won.
    const struct {
        const char* what;
        uint8_t host, client;
        bool taken;
    } cases[] = {
        {"this game's", 2, 5, true},
        {"the game before, won by the client", 2, 4, false},
        {"the game before, won by the host", 1, 5, false},
        {"two games before", 1, 4, false},
        {"this game's end, a win counted", 3, 5, true},
        {"fewer on one side, more on the other: not a game before's", 1, 6, true},
        {"a tie before kept the counts: cannot be told apart", 2, 5, true},
    };
    for (const auto& c : cases) {
        // The second field is the run count of refused records; it starts at 0.
        GameUnderWay game = {{2, 5}, 0};
        GameState_t received = GoodState();
        received.overallScores[0] = c.host;
        received.overallScores[1] = c.client;
        EXPECT_EQ(OfGameUnderWay(&game, received), c.taken) << c.what;
        EXPECT_EQ(game.gamesWon[0], 2) << c.what;
        EXPECT_EQ(game.gamesWon[1], 5) << c.what;
    }

    // Late records of a game before come between this game's: none of them
    // is taken, however many.
    GameUnderWay game = {{2, 5}, 0};
    GameState_t before = GoodState();
    before.overallScores[0] = 2;
    before.overallScores[1] = 4;
    GameState_t now = before;
    now.overallScores[1] = 5;
    // A record of this game comes after every FRESH_HOST_RUN/2 records of the game before, so the
    // run of refused records never reaches FRESH_HOST_RUN and the game before's counts are never
    // followed.
    for (uint32_t i = 0; i < 10 * FRESH_HOST_RUN; ++i) {
        ASSERT_FALSE(OfGameUnderWay(&game, before)) << i;
        if (i % (FRESH_HOST_RUN / 2) == 0) {
            ASSERT_TRUE(OfGameUnderWay(&game, now)) << i;
        }
    }
    // A host started afresh counts from 0: after a run of its records with
    // none of this game's between, its counts are followed.
    ASSERT_TRUE(OfGameUnderWay(&game, now));
    GameState_t fresh = GoodState();
    for (uint32_t i = 1; i < FRESH_HOST_RUN; ++i) ASSERT_FALSE(OfGameUnderWay(&game, fresh)) << i;
    EXPECT_TRUE(OfGameUnderWay(&game, fresh));
    EXPECT_EQ(game.gamesWon[0], 0);
    EXPECT_EQ(game.gamesWon[1], 0);
    EXPECT_TRUE(OfGameUnderWay(&game, fresh)) << "then every one of its records";
}

} // namespace

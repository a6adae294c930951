// Lumetrail's rules and received-record checks, as tables of cases.
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "trail_rules.h"

namespace {

// ---- Records -------------------------------------------------------------------------

TEST(LumetrailRecords, FieldsSitAtTheirWireOffsets)
{
    // Each case pairs the offset the compiler gives a field with the byte offset the record has on
    // the wire. The field string names the case in a failure message.
    struct Case {
        size_t actual, expected;
        const char* field;
    };
    // The expected offsets leave no padding. SpecificPlayerInfo_t's four-byte address is followed
    // by one-byte fields up to clientNumber at 9. The two client records fill GameState_t's first
    // 20 bytes, and the 30 bytes from players to winner fit three ten-byte player records.
    // overallScores takes the three bytes from 54 up to activePlayers at 57.
    const Case cases[] = {
        {offsetof(SpecificPlayerInfo_t, IP_address), 0, "IP_address"},
        {offsetof(SpecificPlayerInfo_t, velocityX), 4, "velocityX"},
        {offsetof(SpecificPlayerInfo_t, velocityY), 5, "velocityY"},
        {offsetof(SpecificPlayerInfo_t, ready), 6, "ready"},
        {offsetof(SpecificPlayerInfo_t, joined), 7, "joined"},
        {offsetof(SpecificPlayerInfo_t, acknowledge), 8, "acknowledge"},
        {offsetof(SpecificPlayerInfo_t, clientNumber), 9, "clientNumber"},
        {offsetof(GeneralPlayerInfo_t, velocityX), 0, "player velocityX"},
        {offsetof(GeneralPlayerInfo_t, velocityY), 1, "player velocityY"},
        {offsetof(GeneralPlayerInfo_t, positionX), 2, "positionX"},
        {offsetof(GeneralPlayerInfo_t, positionY), 4, "positionY"},
        {offsetof(GeneralPlayerInfo_t, playerNumber), 6, "playerNumber"},
        {offsetof(GeneralPlayerInfo_t, color), 7, "color"},
        {offsetof(GeneralPlayerInfo_t, alive), 9, "player alive"},
        {offsetof(GameState_t, clients), 0, "clients"},
        {offsetof(GameState_t, players), 20, "players"},
        {offsetof(GameState_t, winner), 50, "winner"},
        {offsetof(GameState_t, gameDone), 51, "gameDone"},
        {offsetof(GameState_t, ready), 52, "ready"},
        {offsetof(GameState_t, alive), 53, "alive"},
        {offsetof(GameState_t, overallScores), 54, "overallScores"},
        {offsetof(GameState_t, activePlayers), 57, "activePlayers"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
}

TEST(LumetrailRecords, ClientRecordIsLittleEndianOnTheWire)
{
    // The initializer follows field order: address, velocityX -1, velocityY 1, ready 0, joined 1,
    // acknowledge 0, clientNumber 1.
    SpecificPlayerInfo_t r{0xC0A81E64u, -1, 1, 0, 1, 0, 1};
    uint8_t bytes[sizeof r];
    // Copying the object's bytes shows them as they sit in memory, which is what the expected
    // bytes are checked against.
    std::memcpy(bytes, &r, sizeof r);
    // The address's bytes come lowest first (0x64 first, 0xC0 last) and velocityX's -1 comes out
    // as 0xFF, so these bytes assume a little-endian host with two's-complement bytes.
    const uint8_t expected[] = {0x64, 0x1E, 0xA8, 0xC0, 0xFF, 0x01, 0, 1, 0, 1};
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

// ---- Role and steering -------------------------------------------------------------------

TEST(LumetrailRules, TouchChoosesTheRoleByScreenHalf)
{
    // The split lies between 160 and 161: x 160 still gives Host and 161 gives Client, while 0 and
    // 319 are the ends of the range tried.
    const struct {
        int32_t x;
        playerType role;
    } cases[] = {{0, Host}, {159, Host}, {160, Host}, {161, Client}, {319, Client}};
    for (const auto& c : cases) EXPECT_EQ(RoleForTouch(c.x), c.role) << "x " << c.x;
}

TEST(LumetrailRules, SteeringTurnsByTheLargerAxisBeyondTheThresholdAndNeverReverses)
{
    // Velocity is x then y, with +1 on y meaning down, as the case labels use it.
    const Velocity right{1, 0}, left{-1, 0}, down{0, 1}, up{0, -1};
    const struct {
        Velocity now;
        int32_t x, y;
        Velocity expected;
        const char* what;
    } cases[] = {
        {down, 4000, 0, down, "at the threshold: no turn"},
        {down, 0, -4000, down, "at the threshold on y: no turn"},
        {down, 4001, 0, left, "positive x turns left"},
        {down, -4001, 0, right, "negative x turns right"},
        {right, 0, 4001, down, "positive y turns down"},
        {right, 0, -4001, up, "negative y turns up"},
        {right, 8000, 100, right, "left while moving right: no reversal"},
        {left, -8000, 100, left, "right while moving left: no reversal"},
        {up, 100, 8000, up, "down while moving up: no reversal"},
        {down, 100, -8000, down, "up while moving down: no reversal"},
        {right, -8000, 100, right, "along the current direction"},
        {down, 6000, -6000, down, "equal deflection on both axes"},
        {right, 3000, 5000, down, "y the larger axis"},
        {down, 5000, 4999, left, "x the larger axis by one"},
        {down, 0, 0, down, "at rest"},
    };
    // In the cases, a reading must exceed 4000 in magnitude and the axis with the larger magnitude
    // decides. Equal magnitudes turn nowhere, positive x gives left and negative y gives up, and a
    // turn onto the reverse of the current direction keeps the current one. For example, down with
    // (5000, 4999) has x larger by one and past 4000, so it turns left.
    for (const auto& c : cases) {
        const Velocity v = Steer(c.now, c.x, c.y);
        EXPECT_EQ(v.x, c.expected.x) << c.what;
        EXPECT_EQ(v.y, c.expected.y) << c.what;
    }
}

// ---- Probe, panel and bounds -------------------------------------------------------------------

TEST(LumetrailRules, ProbeIsTheCornerOfTheLineTheHeadHasEntered)
{
    // With the head centred at (100, 80), moving left or up probes two pixels back on both axes at
    // (98, 78), and moving right or down probes two pixels on at (102, 82).
    const struct {
        Velocity v;
        int32_t x, y;
        const char* what;
    } cases[] = {
        {{-1, 0}, 98, 78, "left: top-left"},
        {{0, -1}, 98, 78, "up: top-left"},
        {{1, 0}, 102, 82, "right: bottom-right"},
        {{0, 1}, 102, 82, "down: bottom-right"},
    };
    for (const auto& c : cases) {
        const PixelPoint p = ProbePoint(100, 80, c.v);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(LumetrailRules, ArenaBoundsAndPanel)
{
    const struct {
        int32_t x, y;
        bool out, headOnPanel;
    } cases[] = {
        {30, 0, false, false},   {29, 120, true, true},    {320, 240, false, false}, {321, 120, true, false},
        {100, -1, true, false},  {100, 241, true, false},  {32, 120, false, true},   {317, 237, false, true},
        {318, 120, false, false}, {100, 2, false, true},   {100, 1, false, false},
    };
    // The cases fit an arena of x 30 to 320 and y 0 to 240 inclusive. A head counts as on the
    // panel when two pixels each side of its centre stay within OnPanel's range. (318, 120)
    // reaches x 320 and (100, 1) reaches y -1, so both are off, while (29, 120) is out of the
    // arena yet its head is on the panel.
    for (const auto& c : cases) {
        EXPECT_EQ(OutOfArena(c.x, c.y), c.out) << c.x << "," << c.y;
        EXPECT_EQ(HeadOnPanel(c.x, c.y), c.headOnPanel) << c.x << "," << c.y;
    }
    const struct {
        int32_t x, y;
        bool on;
    } points[] = {{0, 0, true}, {319, 239, true}, {-1, 0, false}, {0, -1, false}, {320, 0, false}, {0, 240, false}};
    // OnPanel accepts x 0 to 319 and y 0 to 239, and each edge is tried one inside and one
    // outside.
    for (const auto& p : points) EXPECT_EQ(OnPanel(p.x, p.y), p.on) << p.x << "," << p.y;
}

TEST(LumetrailRules, LateReadBackIsPutTogetherFromTheReadBefore)
{
    // A read returns the pixel's low byte, then the next pixel's high byte.
    const struct {
        uint16_t before, at, expected;
    } cases[] = {
        {0x0000, 0x0007, 0x0000},   // black probe, green pixel after it
        {0x00F8, 0x0001, 0xF800},   // red probe (low byte 00), blue after it
        {0x0001, 0x9700, 0x0197},   // blue probe, black after it
        {0xE0FF, 0xFF00, 0xFFFF},   // white probe after green
    };
    // The result's high byte is the earlier read's low byte and its low byte is the later read's
    // high byte, so 0x0001 and 0x9700 give 0x0197.
    for (const auto& c : cases) EXPECT_EQ(PixelFromLateReads(c.before, c.at), c.expected);

    const struct {
        int32_t x, y, bx, by;
    } before[] = {{10, 5, 9, 5}, {0, 5, 319, 4}, {0, 0, 319, -1}};
    // PixelBefore steps one pixel left and wraps column 0 to column 319 of the row above, with no
    // clamp at the top: (0, 0) gives (319, -1).
    for (const auto& c : before) {
        const PixelPoint p = PixelBefore({c.x, c.y});
        EXPECT_EQ(p.x, c.bx);
        EXPECT_EQ(p.y, c.by);
    }
}

TEST(LumetrailRules, OnlyTheFourDirectionsAreUnitSteps)
{
    const struct {
        int8_t x, y;
        bool unit;
    } cases[] = {{1, 0, true},  {-1, 0, true}, {0, 1, true},    {0, -1, true},   {0, 0, false},
                 {1, 1, false}, {2, 0, false}, {0, -100, false}, {127, 0, false}, {-128, -128, false}};
    // An int8_t would stream as a character, so each value is cast to int to print as a number.
    for (const auto& c : cases) EXPECT_EQ(IsUnitStep(c.x, c.y), c.unit) << int(c.x) << "," << int(c.y);
}

// ---- Winner and scores ------------------------------------------------------------------------------

TEST(LumetrailRules, WinnerIsTheFirstPlayerStillAliveInIndexOrder)
{
    const struct {
        uint8_t alive[3];
        int32_t winner;
    } cases[] = {
        {{1, 1, 1}, 0}, {{0, 1, 1}, 1}, {{0, 0, 1}, 2}, {{1, 0, 0}, 0}, {{0, 1, 0}, 1}, {{0, 0, 0}, -1}, {{2, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        // Value-initialising the state zeroes every other field, so only the alive flags vary
        // between cases.
        GameState_t state{};
        for (uint32_t k = 0; k < 3; ++k) state.players[k].alive = c.alive[k];
        // An alive of 2 does not count as alive here: {2, 0, 1} gives 2 rather than 0, and nobody
        // alive gives -1.
        EXPECT_EQ(WinnerIndex(state), c.winner);
    }
}

TEST(LumetrailRules, ScoreTextIsTwoCharactersFromTheTensAndUnits)
{
    const struct {
        uint8_t score;
        const char* text;
    } cases[] = {{0, "00"}, {7, "07"}, {10, "10"}, {99, "99"}, {100, ":0"}, {255, "I5"}};
    for (const auto& c : cases) {
        // The buffer holds two characters and a terminator, and EXPECT_STREQ depends on ScoreText
        // writing that terminator.
        char text[3];
        ScoreText(c.score, text);
        EXPECT_STREQ(text, c.text) << int(c.score);
    }
}

// ---- Received-record checks --------------------------------------------------------------------------

constexpr uint32_t kClient0 = 0xC0A81E64u;
// The three addresses differ only in their lowest byte, and kStranger is in no slot table below.
constexpr uint32_t kClient1 = 0xC0A81E65u;
constexpr uint32_t kStranger = 0xC0A81E66u;

TEST(LumetrailChecks, ClientRecordBelongsToTheSlotItNamesOnlyFromThatSlotsAddress)
{
    const uint32_t joined[2] = {kClient0, kClient1};
    // halfJoined leaves slot 1 at 0, as a slot no client has taken.
    const uint32_t halfJoined[2] = {kClient0, 0};
    const struct {
        int8_t number;
        uint32_t sender;
        const uint32_t* table;
        int32_t slot;
        const char* what;
    } cases[] = {
        {0, kClient0, joined, 0, "client 0"},
        {1, kClient1, joined, 1, "client 1"},
        {1, kClient0, joined, -1, "client 0 naming client 1"},
        {0, kClient1, joined, -1, "client 1 naming client 0"},
        {2, kClient1, joined, -1, "number past the places"},
        {-1, kClient0, joined, -1, "negative number"},
        {127, kClient0, joined, -1, "largest number"},
        {0, kStranger, joined, -1, "a third address"},
        {1, 0, halfJoined, -1, "a slot not yet joined"},
    };
    for (const auto& c : cases) {
        // The record carries the sender's own address and only clientNumber varies, so the result
        // rests on the number and the slot table.
        SpecificPlayerInfo_t r{c.sender, 1, 0, 0, 0, 0, c.number};
        // The cases give a slot only when the number is 0 or 1 and the table holds the sender at
        // that index. A 0 in the table matches nothing, not even a sender of 0.
        EXPECT_EQ(ClientRecordSlot(r, c.sender, c.table), c.slot) << c.what;
    }
}

TEST(LumetrailChecks, JoinRequestComesFromTheAddressItCarriesAndNoEarlierSlot)
{
    const uint32_t joined[2] = {kClient0, 0};
    const struct {
        uint32_t carried, sender;
        uint8_t joinedFlag;
        uint32_t slot;
        bool request;
        const char* what;
    } cases[] = {
        {kClient0, kClient0, 1, 0, true, "first request"},
        {kClient1, kClient1, 1, 1, true, "second client"},
        {kClient0, kClient0, 1, 1, false, "client 0 again for slot 1"},
        {kClient1, kClient0, 1, 1, false, "carried address is not the sender's"},
        {kClient1, kClient1, 0, 1, false, "not asking to join"},
        {0, 0, 1, 0, false, "no sender"},
    };
    for (const auto& c : cases) {
        // The aggregate sets the carried address and the joined flag, and every other field is 0.
        SpecificPlayerInfo_t r{c.carried, 0, 0, 0, c.joinedFlag, 0, 0};
        // A request needs a nonzero sender equal to the carried address, the joined flag set, and
        // the sender absent from the slots before the asked one. kClient0 asking for slot 1 finds
        // itself in slot 0 and is refused.
        EXPECT_EQ(IsJoinRequest(r, c.sender, joined, c.slot), c.request) << c.what;
    }
}

TEST(LumetrailChecks, StateRecordAndTheSlotItGivesThisBoard)
{
    const struct {
        uint8_t active;
        uint32_t address;   // in clients[active] when active < 2
        uint8_t ack;
        bool sound;
        int32_t slot;
        const char* what;
    } cases[] = {
        {0, kClient0, 1, true, 0, "slot 0 for this board"},
        {1, kClient0, 1, true, 1, "slot 1 for this board"},
        {0, kClient0, 0, true, -1, "not acknowledged"},
        {0, kClient1, 1, true, -1, "acknowledged for another address"},
        {2, kClient0, 1, true, -1, "both places taken: not this board's"},
        {3, kClient0, 1, false, -1, "count past the places"},
        {255, kClient0, 1, false, -1, "largest count"},
    };
    for (const auto& c : cases) {
        GameState_t state{};
        // Only the slot named by the count gets the address and acknowledgement, so the other slot
        // stays zero.
        if (c.active < 2) {
            state.clients[c.active].IP_address = c.address;
            state.clients[c.active].acknowledge = c.ack;
        } else {
            // With a count of 2 or more, both slots get the address and acknowledgement, so a -1
            // there comes from the count alone.
            state.clients[0] = state.clients[1] = {c.address, 0, 0, 0, 0, c.ack, 0};
        }
        state.activePlayers = c.active;
        // A count up to 2 is sound, while 3 and 255 are not. AcceptedSlot gives the counted slot
        // only when that slot holds kClient0 with acknowledge 1, so a full count of 2 gives -1
        // though the record is sound.
        EXPECT_EQ(StateRecordIsSound(state), c.sound) << c.what;
        EXPECT_EQ(AcceptedSlot(state, kClient0), c.slot) << c.what;
    }
}

TEST(LumetrailChecks, StateRecordFlagsAreZeroOrOne)
{
    const struct {
        uint8_t gameDone, ready, alive;
        bool sound;
    } cases[] = {
        {0, 0, 0, true}, {1, 1, 1, true}, {2, 1, 1, false}, {255, 0, 1, false}, {1, 2, 1, false}, {0, 1, 2, false},
    };
    for (const auto& c : cases) {
        GameState_t state{};
        state.gameDone = c.gameDone;
        state.ready = c.ready;
        // Only player 2's alive flag is set, so its check alone decides each case among the
        // players.
        state.players[2].alive = c.alive;
        // Unary plus promotes the uint8_t flags to int so they print as numbers.
        EXPECT_EQ(StateRecordIsSound(state), c.sound) << +c.gameDone << " " << +c.ready << " " << +c.alive;
    }
}

TEST(LumetrailChecks, ARecordWithAWinNotYetCountedIsFromAnEarlierGame)
{
    // This game started at red 3, blue 0, green 5.
    const uint8_t start[3] = {3, 0, 5};
    const struct {
        uint8_t scores[3];
        bool earlier;
        const char* what;
    } cases[] = {
        {{3, 0, 5}, false, "this game's scores"},
        {{3, 0, 4}, true, "green's last win not yet counted"},
        {{2, 0, 5}, true, "red's last win not yet counted"},
        {{3, 1, 5}, false, "a win counted since: a later record"},
        {{2, 1, 5}, false, "one below and one above: not an earlier game's"},
        {{0, 0, 0}, true, "the first game's"},
    };
    for (const auto& c : cases) {
        GameState_t state{};
        std::memcpy(state.overallScores, c.scores, sizeof c.scores);
        // The cases fit a record being earlier when no score is above the start and at least one
        // is below it. {2, 1, 5} has blue above, so it is not earlier, while {0, 0, 0} is below on
        // two and above on none.
        EXPECT_EQ(FromEarlierGame(state, start), c.earlier) << c.what;
    }
}

// A client at the end of a game: which records end its wait for the host's
// answer to its acknowledgement, and which its wait for the restart.
TEST(LumetrailChecks, OnlyTheHostsAnswerAndRestartEndAClientsWaitsAtTheEnd)
{
    // The game ended with red 3, blue 0, green 5 and (unless said) green
    // alone left; this is client 1 (green).
    const uint8_t played[3] = {3, 0, 5};
    // Play and Ready build the same record (ready set, gameDone clear), so only the scores and the
    // acknowledgement separate those cases.
    enum Kind : uint8_t { Play, Done, Answer, Ready };
    const struct {
        Kind kind;         // what the host's record is: play (ready), the end (done), its answer (done, not ready), a restart (ready)
        uint8_t ack;       // clients[1].acknowledge
        uint8_t scores[3];
        int32_t winner;    // of the game that ended, -1 for nobody left
        bool answer;
        bool restart;
        const char* what;
    } cases[] = {
        {Answer, 1, {3, 0, 5}, 2, true, false, "the host's answer"},
        {Answer, 0, {3, 0, 5}, 2, false, false, "the end, not yet acknowledged"},
        {Answer, 1, {3, 0, 4}, 2, false, false, "the answer at the end of the game before"},
        {Ready, 1, {3, 0, 6}, 2, true, true, "the restart with green's win counted"},
        {Ready, 0, {3, 0, 6}, 2, false, false, "a new game's record that no longer holds the acknowledgement"},
        {Play, 1, {3, 0, 5}, 2, false, false, "this game's start, still holding the join's acknowledgement"},
        {Play, 1, {3, 0, 4}, 2, false, false, "the start of the game before"},
        {Ready, 1, {4, 0, 5}, 2, false, false, "another player's win counted"},
        {Ready, 1, {4, 0, 6}, 2, false, false, "two wins counted"},
        {Done, 1, {3, 0, 5}, 2, false, false, "the end, still holding the acknowledgement of the game's start"},
        {Ready, 1, {3, 0, 0}, 2, false, false, "green's score below the game's"},
        {Ready, 1, {3, 0, 5}, -1, true, true, "nobody left: the restart..."},
        {Play, 1, {3, 0, 5}, -1, true, true, "...and this game's start cannot be told apart"},
        {Play, 1, {3, 0, 4}, -1, true, true, "nor the start of a game before"},
    };
    for (const auto& c : cases) {
        GameState_t state{};
        state.activePlayers = 2;
        state.gameDone = c.kind == Done || c.kind == Answer;
        state.ready = c.kind != Answer;
        state.clients[1].acknowledge = c.ack;
        std::memcpy(state.overallScores, c.scores, sizeof c.scores);
        // GameEnd holds the ended game's winner and scores, taken from played rather than from the
        // record under test.
        GameEnd end{c.winner, {}};
        std::memcpy(end.scores, played, sizeof played);
        // In the cases, the answer takes a done, not-ready record with clients[1].acknowledge set
        // and the ended game's scores, and a restart counts as the answer too. The restart takes a
        // ready, not-done record with the acknowledgement and only the winner's score one above,
        // so {3, 0, 6} passes where {4, 0, 6} and {3, 0, 0} do not.
        EXPECT_EQ(AnswersAcknowledgement(state, 1, end), c.answer) << c.what;
        // With a winner of -1, both {3, 0, 5} and {3, 0, 4} pass as the restart, so a start record
        // cannot be told from it.
        EXPECT_EQ(IsRestartFor(state, 1, end), c.restart) << c.what;
        // activePlayers is 2 here, and a client index of 2 is refused whatever the record holds.
        EXPECT_FALSE(IsRestartFor(state, 2, end)) << "no third client: " << c.what;
    }
}

TEST(LumetrailChecks, TheEndOfAGameKeepsItsWinnerAndScoresAndAWinAt255WrapsAsTheHostCountsIt)
{
    GameState_t ended{};
    ended.players[1].alive = 1;
    ended.players[2].alive = 1;
    ended.overallScores[1] = 255;
    ended.gameDone = 1;
    // EndOf takes the first player still alive as the winner (index 1, since player 0 is clear)
    // and keeps the scores.
    const GameEnd end = EndOf(ended);
    EXPECT_EQ(end.winner, 1) << "the first player left";
    EXPECT_EQ(end.scores[1], 255);
    // Only ready, clients[0].acknowledge and the winner's score are set, and the other scores stay
    // 0 as in end.scores.
    GameState_t restart{};
    restart.ready = 1;
    restart.clients[0].acknowledge = 1;
    // The cast wraps 255 + 1 to 0, and IsRestartFor still takes that as the winner's one counted
    // win.
    restart.overallScores[1] = static_cast<uint8_t>(ended.overallScores[1] + 1);
    EXPECT_TRUE(IsRestartFor(restart, 0, end));

    // Clearing both remaining alive flags leaves nobody, which EndOf reports as -1.
    ended.players[1].alive = 0;
    ended.players[2].alive = 0;
    EXPECT_EQ(EndOf(ended).winner, -1) << "nobody left";
}

TEST(LumetrailChecks, AHeadIsDrawnOnlyRightOfTheSeparator)
{
    // The separator covers x 29..30; a head covers its centre +-2.
    EXPECT_FALSE(HeadRightOfSeparator(-100));
    EXPECT_FALSE(HeadRightOfSeparator(5));
    // A centre of 32 reaches back to x 30, the separator's last column, while 33 reaches only to
    // 31, the first clear column.
    EXPECT_FALSE(HeadRightOfSeparator(32));
    EXPECT_TRUE(HeadRightOfSeparator(33));
    EXPECT_TRUE(HeadRightOfSeparator(300));
}

} // namespace

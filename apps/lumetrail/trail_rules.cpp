// The game's rules: steering, probe pixels, bounds, winner, score text and
// the received-record checks.
#include "trail_rules.h"

#include <cstring>

namespace {
int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }
} // namespace

playerType RoleForTouch(int32_t x) { return x > SCREEN_WIDTH / 2 ? Client : Host; }

Velocity Steer(Velocity current, int32_t x, int32_t y)
{
    // Steer compares magnitudes, so a push of -5000 counts the same as +5000; only the sign picks
    // the direction.
    const int32_t ax = Magnitude(x);
    const int32_t ay = Magnitude(y);
    // Both axes at or under the threshold leave the direction as it is, so a joystick near centre
    // never turns the head.
    if (ax <= STEER_THRESHOLD && ay <= STEER_THRESHOLD) return current;
    if (ay < ax) {
        // Moving {1, 0}, a push with x > 0 asks for the reverse {-1, 0} and is ignored; from {0,
        // -1} the same push turns the head to {-1, 0}.
        if (x > 0) return current.x == 1 ? current : Velocity{-1, 0};
        return current.x == -1 ? current : Velocity{1, 0};
    }
    if (ax < ay) {
        if (y > 0) return current.y == -1 ? current : Velocity{0, 1};
        return current.y == 1 ? current : Velocity{0, -1};
    }
    // Equal magnitudes above the threshold, such as 5000 and -5000, land here.
    return current;
}

PixelPoint ProbePoint(int32_t x, int32_t y, Velocity v)
{
    // Any negative component picks the top-left corner: a head at (100, 50) with v {-1, 0} probes
    // (98, 48), and with {0, 1} probes (102, 52).
    if (v.x < 0 || v.y < 0) return {x - HEAD_HALF, y - HEAD_HALF};
    return {x + HEAD_HALF, y + HEAD_HALF};
}

PixelPoint PixelBefore(PixelPoint p)
{
    if (p.x > 0) return {p.x - 1, p.y};
    // At (0, 0) this gives (319, -1), which ReadProbe's OnPanel check turns into a black read.
    return {SCREEN_WIDTH - 1, p.y - 1};
}

uint16_t PixelFromLateReads(uint16_t readBefore, uint16_t readAt)
{
    // The earlier read's low byte becomes the high byte and the later read's high byte becomes the
    // low byte: 0x12AB and 0xCD34 give 0xABCD.
    return static_cast<uint16_t>(((readBefore & 0x00FFu) << 8) | (readAt >> 8));
}

bool OnPanel(int32_t x, int32_t y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

// Both corners on the panel puts the whole square on it, so centres run from x 2 to 317 and y 2 to
// 237.
bool HeadOnPanel(int32_t x, int32_t y) { return OnPanel(x - HEAD_HALF, y - HEAD_HALF) && OnPanel(x + HEAD_HALF, y + HEAD_HALF); }

bool OutOfArena(int32_t x, int32_t y)
{
    // The bounds are inclusive, so a centre at x 320 or y 240 is still in the arena.
    return x < ARENA_LEFT || x > ARENA_RIGHT || y < ARENA_TOP || y > ARENA_BOTTOM;
}

bool IsUnitStep(int8_t x, int8_t y)
{
    // Stopped {0, 0} and diagonal steps such as {1, 1} both fail this check.
    return (x == 0 && (y == 1 || y == -1)) || (y == 0 && (x == 1 || x == -1));
}

int32_t WinnerIndex(const GameState_t& state)
{
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        // When more than one player is alive, the lowest index is returned.
        if (state.players[k].alive == 1) return static_cast<int32_t>(k);
    }
    return -1;
}

void ScoreText(uint8_t score, char text[3])
{
    text[0] = static_cast<char>('0' + score / 10);
    text[1] = static_cast<char>('0' + score % 10);
    text[2] = '\0';
}

int32_t ClientRecordSlot(const SpecificPlayerInfo_t& record, uint32_t sender,
                         const uint32_t joined[MAX_NUM_OF_CLIENTS])
{
    // The number is checked before it indexes joined.
    if (record.clientNumber != 0 && record.clientNumber != 1) return -1;
    const int32_t slot = record.clientNumber;
    // A zero address marks a slot that nobody has joined, so it can match no sender.
    if (joined[slot] == 0 || sender != joined[slot]) return -1;
    return slot;
}

bool IsJoinRequest(const SpecificPlayerInfo_t& record, uint32_t sender, const uint32_t joined[MAX_NUM_OF_CLIENTS],
                   uint32_t slot)
{
    if (record.joined == 0 || sender == 0 || record.IP_address != sender) return false;
    for (uint32_t i = 0; i < slot && i < MAX_NUM_OF_CLIENTS; ++i) {
        if (joined[i] == sender) return false;
    }
    return true;
}

bool HeadRightOfSeparator(int32_t x) { return x - HEAD_HALF > ARENA_LEFT; }

bool StateRecordIsSound(const GameState_t& state)
{
    if (state.activePlayers > MAX_NUM_OF_CLIENTS || state.gameDone > 1 || state.ready > 1) return false;
    for (const GeneralPlayerInfo_t& p : state.players) {
        if (p.alive > 1) return false;
    }
    return true;
}

GameEnd EndOf(const GameState_t& ended)
{
    GameEnd end{WinnerIndex(ended), {}};
    std::memcpy(end.scores, ended.overallScores, sizeof end.scores);
    return end;
}

bool IsRestartFor(const GameState_t& state, uint32_t slot, const GameEnd& end)
{
    // With winner 1 and end scores {3, 2, 4}, only overall scores of {3, 3, 4} count as the
    // restart.
    if (slot >= MAX_NUM_OF_CLIENTS || state.ready == 0 || state.clients[slot].acknowledge == 0) return false;
    if (end.winner < 0) return true;
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        const uint8_t counted = k == static_cast<uint32_t>(end.winner) ? static_cast<uint8_t>(end.scores[k] + 1)
                                                                        : end.scores[k];
        if (state.overallScores[k] != counted) return false;
    }
    return true;
}

bool AnswersAcknowledgement(const GameState_t& state, uint32_t slot, const GameEnd& end)
{
    if (slot >= MAX_NUM_OF_CLIENTS || state.clients[slot].acknowledge == 0) return false;
    const bool sameScores = std::memcmp(state.overallScores, end.scores, sizeof end.scores) == 0;
    if (state.gameDone != 0 && state.ready == 0 && sameScores) return true;
    return IsRestartFor(state, slot, end);
}

bool FromEarlierGame(const GameState_t& state, const uint8_t startScores[MAX_NUM_OF_PLAYERS])
{
    bool below = false;
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        // With start scores {2, 1, 0}, a record with {2, 0, 0} is earlier, while {1, 2, 0} is not,
        // because one of its scores is higher.
        if (state.overallScores[k] > startScores[k]) return false;
        if (state.overallScores[k] < startScores[k]) below = true;
    }
    return below;
}

int32_t AcceptedSlot(const GameState_t& state, uint32_t ownAddress)
{
    // The count is checked before it indexes clients.
    if (state.activePlayers >= MAX_NUM_OF_CLIENTS) return -1;
    const SpecificPlayerInfo_t& mine = state.clients[state.activePlayers];
    if (mine.acknowledge == 0 || mine.IP_address != ownAddress) return -1;
    return state.activePlayers;
}

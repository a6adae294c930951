// Lumetrail's received records, in any order: join requests and client
// records as the host takes them, state records as a client takes them. What
// passes must be what the tables and the drawing rely on: a client slot
// inside the client tables, a player index inside the player table, the
// directions the host applies unit steps, heads that are drawn or probed on
// the panel, live heads inside the arena.
#include "fuzz_input.h"
#include "trail_rules.h"

namespace {

uint32_t Address(FuzzInput& in) { return static_cast<uint32_t>(in.word()) | static_cast<uint32_t>(in.word()) << 16; }

bool SameVelocity(Velocity a, Velocity b) { return a.x == b.x && a.y == b.y; }

// A head drawn at centre (x, y) puts its whole square on the panel.
void CheckDrawnHead(int32_t x, int32_t y)
{
    if (!HeadOnPanel(x, y)) return;
    FUZZ_CHECK(OnPanel(x - HEAD_HALF, y - HEAD_HALF));
    FUZZ_CHECK(OnPanel(x + HEAD_HALF, y + HEAD_HALF));
}

// The probe and the pixel read before it, as the host reads them back: only
// pixels on the panel are read, and each lies next to its head.
void CheckProbe(const GeneralPlayerInfo_t& player)
{
    const PixelPoint p = ProbePoint(player.positionX, player.positionY, {player.velocityX, player.velocityY});
    const int32_t dx = p.x - player.positionX;
    const int32_t dy = p.y - player.positionY;
    FUZZ_CHECK((dx == HEAD_HALF && dy == HEAD_HALF) || (dx == -HEAD_HALF && dy == -HEAD_HALF));
    if (!OnPanel(p.x, p.y)) return;
    const PixelPoint before = PixelBefore(p);
    FUZZ_CHECK(before.y == p.y || (p.x == 0 && before.y == p.y - 1 && before.x == SCREEN_WIDTH - 1));
    if (OnPanel(before.x, before.y)) {
        FUZZ_CHECK(before.x >= 0 && before.x < SCREEN_WIDTH && before.y >= 0 && before.y < SCREEN_HEIGHT);
    }
}

// One pass of the host's movement: every live head steps, is probed, and
// leaves the game outside the arena.
void MoveHeads(GeneralPlayerInfo_t (&players)[MAX_NUM_OF_PLAYERS])
{
    for (GeneralPlayerInfo_t& player : players) {
        if (player.alive != 1) continue;
        player.positionX = static_cast<int16_t>(player.positionX + player.velocityX);
        player.positionY = static_cast<int16_t>(player.positionY + player.velocityY);
        CheckProbe(player);
        if (OutOfArena(player.positionX, player.positionY)) {
            player.alive = 0;
            continue;
        }
        FUZZ_CHECK(player.positionX >= ARENA_LEFT && player.positionX <= ARENA_RIGHT);
        FUZZ_CHECK(player.positionY >= ARENA_TOP && player.positionY <= ARENA_BOTTOM);
        CheckDrawnHead(player.positionX, player.positionY);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    // The host: the addresses its two client places joined from (none yet),
    // and three live heads somewhere in the arena, each moving one step.
    uint32_t joined[MAX_NUM_OF_CLIENTS] = {0, 0};
    GeneralPlayerInfo_t heads[MAX_NUM_OF_PLAYERS]{};
    for (GeneralPlayerInfo_t& head : heads) {
        head.positionX = static_cast<int16_t>(ARENA_LEFT + in.word() % (ARENA_RIGHT - ARENA_LEFT + 1));
        head.positionY = static_cast<int16_t>(ARENA_TOP + in.word() % (ARENA_BOTTOM - ARENA_TOP + 1));
        head.velocityX = 1;
        head.alive = 1;
    }
    uint32_t nextSlot = 0;

    while (in.more()) {
        const uint8_t kind = in.byte() % 3;
        if (kind == 0) {
            // A join request, from some sender, while the host fills a place
            // (or with a place number past the table).
            SpecificPlayerInfo_t request;
            in.bytes(reinterpret_cast<uint8_t*>(&request), sizeof request);
            const uint32_t sender = Address(in);
            const uint32_t slot = in.byte() % 4 == 0 ? in.byte() : nextSlot;
            if (!IsJoinRequest(request, sender, joined, slot)) continue;
            FUZZ_CHECK(sender != 0 && request.IP_address == sender && request.joined != 0);
            for (uint32_t i = 0; i < slot && i < MAX_NUM_OF_CLIENTS; ++i) FUZZ_CHECK(joined[i] != sender);
            if (slot == nextSlot && nextSlot < MAX_NUM_OF_CLIENTS) joined[nextSlot++] = sender;
        } else if (kind == 1) {
            // A client record during play: the host applies its direction
            // to that client's head, then moves every head some passes.
            SpecificPlayerInfo_t record;
            in.bytes(reinterpret_cast<uint8_t*>(&record), sizeof record);
            const uint32_t sender = in.byte() % 2 == 0 && nextSlot > 0 ? joined[in.byte() % nextSlot] : Address(in);
            const int32_t slot = ClientRecordSlot(record, sender, joined);
            if (slot >= 0) {
                FUZZ_CHECK(slot < static_cast<int32_t>(MAX_NUM_OF_CLIENTS));
                FUZZ_CHECK(joined[slot] != 0 && joined[slot] == sender && record.clientNumber == slot);
                const uint32_t player = static_cast<uint32_t>(slot) + 1;
                FUZZ_CHECK(player < MAX_NUM_OF_PLAYERS);
                if (IsUnitStep(record.velocityX, record.velocityY)) {
                    FUZZ_CHECK((record.velocityX == 0) != (record.velocityY == 0));
                    FUZZ_CHECK(record.velocityX >= -1 && record.velocityX <= 1);
                    FUZZ_CHECK(record.velocityY >= -1 && record.velocityY <= 1);
                    heads[player].velocityX = record.velocityX;
                    heads[player].velocityY = record.velocityY;
                }
            }
            // The host steers its own head with the joystick.
            const int32_t jx = static_cast<int16_t>(in.word());
            const int32_t jy = static_cast<int16_t>(in.word());
            const Velocity now{heads[0].velocityX, heads[0].velocityY};
            const Velocity steered = Steer(now, jx, jy);
            FUZZ_CHECK(SameVelocity(steered, now) || IsUnitStep(steered.x, steered.y));
            heads[0].velocityX = steered.x;
            heads[0].velocityY = steered.y;
            for (uint32_t pass = in.byte() % 64; pass > 0; --pass) MoveHeads(heads);
        } else {
            // A state record as a client takes it: during the join, in play
            // (its own direction steered, every head drawn) and at the end.
            GameState_t state;
            in.bytes(reinterpret_cast<uint8_t*>(&state), sizeof state);
            const uint32_t own = Address(in);
            if (!StateRecordIsSound(state)) continue;
            FUZZ_CHECK(state.activePlayers <= MAX_NUM_OF_CLIENTS);
            const int32_t accepted = AcceptedSlot(state, own);
            if (accepted >= 0) {
                FUZZ_CHECK(accepted < static_cast<int32_t>(MAX_NUM_OF_CLIENTS));
                FUZZ_CHECK(state.clients[accepted].IP_address == own && state.clients[accepted].acknowledge != 0);
                const GeneralPlayerInfo_t& mine = state.players[accepted + 1];
                const Velocity current{mine.velocityX, mine.velocityY};
                const Velocity steered =
                    Steer(current, static_cast<int16_t>(in.word()), static_cast<int16_t>(in.word()));
                FUZZ_CHECK(SameVelocity(steered, current) || IsUnitStep(steered.x, steered.y));
            }
            for (const GeneralPlayerInfo_t& player : state.players) CheckDrawnHead(player.positionX, player.positionY);
            const int32_t winner = WinnerIndex(state);
            FUZZ_CHECK(winner >= -1 && winner < static_cast<int32_t>(MAX_NUM_OF_PLAYERS));
            if (winner >= 0) FUZZ_CHECK(state.players[winner].alive == 1);
            for (const uint8_t score : state.overallScores) {
                char text[3];
                ScoreText(score, text);
                FUZZ_CHECK(text[2] == '\0');
            }
        }
    }
    return 0;
}

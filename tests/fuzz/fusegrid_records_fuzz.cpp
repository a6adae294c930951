// Fusegrid's received records, in any order: client records as the host
// takes them, state records as the client takes them into its copy, and
// board records. What passes must be what the drawing and the grid's tables
// rely on: every player on the grid, every bomb on the grid or parked, every
// direction one of the five, every board byte 0 or 1.
#include "fuzz_input.h"
#include "fusegrid.h"
#include "record_checks.h"

namespace {

bool OnGrid(int16_t x, int16_t y) { return x >= 0 && x < GRID_COLUMNS && y >= 0 && y < GRID_ROWS; }
bool KnownDirection(Direction_t d) { return d == UP || d == DOWN || d == LEFT || d == RIGHT || d == NONE; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    // The client's copy and the host's view of the client, as a game starts.
    GameState_t copy{};
    copy.players[0] = {HOST_START_X, HOST_START_Y, NONE, PLAYER_BLUE};
    copy.players[1] = {CLIENT_START_X, CLIENT_START_Y, NONE, PLAYER_RED};
    copy.bombs[0] = {PARKED, PARKED, NONE, PLAYER_BLUE, 0, 0};
    copy.bombs[1] = {PARKED, PARKED, NONE, PLAYER_RED, 0, 0};
    SpecificPlayerInfo_t client{};
    while (in.more()) {
        const uint8_t kind = in.byte() % 3;
        if (kind == 0) {
            SpecificPlayerInfo_t received;
            in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
            TakeClientRecord(received, &client);
            FUZZ_CHECK(KnownDirection(client.direction));
        } else if (kind == 1) {
            GameState_t received;
            in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
            TakeStateRecord(received, &copy);
            for (const GeneralPlayerInfo_t& player : copy.players) {
                FUZZ_CHECK(OnGrid(player.positionX, player.positionY));
                FUZZ_CHECK(KnownDirection(player.direction));
            }
            for (const Bomb_t& bomb : copy.bombs) {
                const bool parked = bomb.positionX == PARKED && bomb.positionY == PARKED;
                FUZZ_CHECK(parked || OnGrid(bomb.positionX, bomb.positionY));
                FUZZ_CHECK(KnownDirection(bomb.direction));
            }
        } else {
            Board_t board;
            in.bytes(&board[0][0], sizeof board);
            if (BoardRecordValid(board)) {
                for (const auto& column : board) {
                    for (const unsigned char cell : column) FUZZ_CHECK(cell <= 1);
                }
            }
        }
    }
    return 0;
}

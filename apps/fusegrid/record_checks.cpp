// Checks of received records: client records on the host, state and board
// records on the client.
#include "record_checks.h"

#include "game_rules.h"

Direction_t CheckedDirection(uint8_t value)
{
    switch (value) {
    case UP: return UP;
    case DOWN: return DOWN;
    case LEFT: return LEFT;
    case RIGHT: return RIGHT;
    default: return NONE;
    }
}

void TakeClientRecord(const SpecificPlayerInfo_t& received, SpecificPlayerInfo_t* into)
{
    // The address in the received record is dropped, and the one `into` already held stays.
    const uint32_t kept = into->IP_address;
    *into = received;
    into->IP_address = kept;
    // The direction comes off the wire as a raw byte; any byte that is not one of the four
    // directions becomes NONE.
    into->direction = CheckedDirection(received.direction);
}

namespace {

bool BombCellTakeable(int16_t x, int16_t y) { return InGrid(x, y) || (x == PARKED && y == PARKED); }

} // namespace

void TakeStateRecord(const GameState_t& received, GameState_t* into)
{
    // Checks run on a copy. Each rejected cell falls back to the one `into` held, and the whole
    // record is written over `into` only at the end.
    GameState_t checked = received;
    for (uint32_t i = 0; i < 2; ++i) {
        GeneralPlayerInfo_t& player = checked.players[i];
        if (!InGrid(player.positionX, player.positionY)) {
            player.positionX = into->players[i].positionX;
            player.positionY = into->players[i].positionY;
        }
        player.direction = CheckedDirection(player.direction);
        Bomb_t& bomb = checked.bombs[i];
        if (!BombCellTakeable(bomb.positionX, bomb.positionY)) {
            bomb.positionX = into->bombs[i].positionX;
            bomb.positionY = into->bombs[i].positionY;
        }
        bomb.direction = CheckedDirection(bomb.direction);
    }
    *into = checked;
}

bool EndsThisGame(const GameState_t& received, const uint8_t gamesWon[2], bool bombSeen)
{
    if (received.gameDone == 0) return false;
    if (received.tie != 0) return bombSeen;
    // With gamesWon {2,1}, a record ending at {3,1} ends this game. One ending at {2,1} is the
    // game before's end, repeated.
    return received.overallScores[0] != gamesWon[0] || received.overallScores[1] != gamesWon[1];
}

bool OfGameUnderWay(GameUnderWay* game, const GameState_t& received)
{
    const uint8_t* won = received.overallScores;
    // With gamesWon {2,1}, a record at {3,0} has more on one side and is taken, and {2,1} is taken
    // too. A record at {1,1} is only fewer, so it is passed over until the FRESH_HOST_RUN-th one
    // in a row.
    const bool more = won[0] > game->gamesWon[0] || won[1] > game->gamesWon[1];
    const bool fewer = won[0] < game->gamesWon[0] || won[1] < game->gamesWon[1];
    if (more || !fewer) {
        game->fewerInARow = 0;
        return true;
    }
    game->fewerInARow += 1;
    if (game->fewerInARow < FRESH_HOST_RUN) return false;
    game->gamesWon[0] = won[0];
    game->gamesWon[1] = won[1];
    game->fewerInARow = 0;
    return true;
}

bool BoardRecordValid(const Board_t board)
{
    for (int16_t x = 0; x < GRID_COLUMNS; ++x) {
        for (int16_t y = 0; y < GRID_ROWS; ++y) {
            // Any byte above 1 rejects the board, as does a pillar cell that is not 1.
            if (board[x][y] > 1) return false;
            if (IsPillar(x, y) && board[x][y] != 1) return false;
        }
    }
    return true;
}

bool AsksToJoin(const SpecificPlayerInfo_t& record) { return record.joined != 0 && record.acknowledge == 0; }

// The acknowledge byte alone tells this request from AsksToJoin: the two never both hold for one
// record.
bool AsksForBoard(const SpecificPlayerInfo_t& record) { return record.joined != 0 && record.acknowledge != 0; }

// The mate search thread: every 200 ms it searches a private copy of the
// position and raises gameDone when either side is mated.
#include "chess.h"
#include "mate_search.h"
#include "move_rules.h"

namespace {
constexpr uint32_t kSearchPeriodMs = 200;
}

void CheckCheckMate(void)
{
    static MateSearch search;
    for (;;) {
        // The copy is taken whole, so a move being applied is seen before or after, never halfway.
        const int32_t state = StartCriticalSection();
        search.players[WHITE] = game.players[WHITE];
        search.players[BLACK] = game.players[BLACK];
        EndCriticalSection(state);
        search.checker = -1;
        uint8_t mated[2] = {0, 0};
        isCheckmate(search, mated);
        if (search.checker >= 0) game.player.checker = PieceReference(search.checker);
        if (mated[WHITE] == 1 || mated[BLACK] == 1) game.player.gameDone = 1;
        sleep(kSearchPeriodMs);
    }
}

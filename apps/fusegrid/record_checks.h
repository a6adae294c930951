// Checks of every record a board receives, as plain functions: what they
// let through is all the game uses of a record. The link has already held
// the sender against the board's peer and the datagram's size against the
// record's.
#pragma once
#include "fusegrid.h"

// A direction as the game takes it: one of the five values, anything else NONE.
Direction_t CheckedDirection(uint8_t value);

// Host: a client record taken into `into`: its direction checked; the address
// it carries is not taken (the host sends only to its verified peer).
void TakeClientRecord(const SpecificPlayerInfo_t& received, SpecificPlayerInfo_t* into);

// Client: a state record taken into `into`. A player's cell off the grid, and
// a bomb's cell off the grid other than the parked one, are ignored (the last
// good cell stays); directions are checked.
void TakeStateRecord(const GameState_t& received, GameState_t* into);

// Client: whether a state record that ends a game (gameDone set) ends the
// game this board plays, and not the one before: the host repeats a game's end
// until the client rejoins, and a late copy can still arrive once the next
// game is on. `gamesWon` are the scores this game's records carry (the
// scores the game before ended with); `bombSeen` says this game's records
// have shown a bomb. A game won ends with one more win for one side, so an
// end that keeps the scores and is no tie is the game before's. A tie keeps
// the scores either way; it can end this game only after a bomb of this game
// went off, and a bomb is seen alive in the records for the whole fuse
// before.
bool EndsThisGame(const GameState_t& received, const uint8_t gamesWon[2], bool bombSeen);

// Client: what the records of the game under way carry, to tell them from
// late ones of a game before: the games won they carry (those the game before
// ended with), and how many records in a row have carried fewer.
struct GameUnderWay {
    uint8_t gamesWon[2];
    uint32_t fewerInARow;
};
// A host started afresh counts games won from 0 again: a run this long of
// records with fewer games won, none of this game's between them, comes from
// such a host (late records of a game before come between this game's), and
// the client follows its counts from then on.
constexpr uint32_t FRESH_HOST_RUN = 20;

// Client, during a game: whether a state record belongs to the game under
// way. Games won only grow, and the end of a won game counts one more, so a
// record with fewer games won on one side and no more on the other is a late
// one of a game before (its figures, bombs and blasts are not this game's)
// and is passed over. A game that ended in a tie changed no count: its late
// records cannot be told from this game's by their counts.
bool OfGameUnderWay(GameUnderWay* game, const GameState_t& received);

// Client: a board record fit to draw and play on: every byte 0 or 1 and
// every pillar cell 1.
bool BoardRecordValid(const Board_t board);

// What a client record asks the host for.
bool AsksToJoin(const SpecificPlayerInfo_t& record);       // joined, not yet answered
bool AsksForBoard(const SpecificPlayerInfo_t& record);     // joined and acknowledged: waits for the board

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

// Client: a board record fit to draw and play on: every byte 0 or 1 and
// every pillar cell 1.
bool BoardRecordValid(const Board_t board);

// What a client record asks the host for.
bool AsksToJoin(const SpecificPlayerInfo_t& record);       // joined, not yet answered
bool AsksForBoard(const SpecificPlayerInfo_t& record);     // joined and acknowledged: waits for the board

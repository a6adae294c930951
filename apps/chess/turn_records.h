// Checks of the turn records a board receives from its peer. A record is
// received into scratch and used only once these pass; the checker a peer
// sends is never used.
#pragma once
#include "chess.h"

// Every field within its range: enumerations, squares on the board or
// (-1, -1), piece references naming one of the 32 pieces or none.
bool IsWellFormedTurnRecord(const SpecificPlayerInfo_t& record);
// The peer's acknowledgement of the hand-over `sent`: acknowledge set and the
// same side to move, piece and squares. The castling is not compared: the
// peer clears it in its record once it has drawn the move.
bool IsAcknowledgementOf(const SpecificPlayerInfo_t& record, const SpecificPlayerInfo_t& sent);
// A record that passes the turn to `me` with a move of the sender's: both
// squares on the board, the piece alive, the sender's, standing on the start
// square, and a castling (if any) of the sender's side.
bool IsNewTurnFor(const SpecificPlayerInfo_t& record, PlayerPosition_enum me, Player_t* players);

// What a board waiting for its peer's move does with a received record: a
// new turn, only the peer's mate flag (a well-formed record that keeps the
// peer to move), or nothing.
enum class PeerRecord : uint8_t { Drop, GameDoneOnly, NewTurn };
PeerRecord ClassifyPeerRecord(const SpecificPlayerInfo_t& record, PlayerPosition_enum me, Player_t* players);

/*
 * Checks each turn record a board receives from its peer before any field of it is used.
 * IsWellFormedTurnRecord bounds every field, and the other three tests build on it.
 * IsAcknowledgementOf recognises the peer's reply to a hand-over. IsNewTurnFor recognises a move
 * that passes the turn, checked against the local pieces. ClassifyPeerRecord tries the new-turn
 * test first, then accepts a well-formed record that keeps the peer to move, from which only the
 * mate flag is taken.
 */
#include "turn_records.h"

#include "move_rules.h"

namespace {
// (-1, -1) marks a square the record leaves empty; the well-formed test accepts it beside on-board
// squares.
bool IsNone(Square_t s) { return s.x == -1 && s.y == -1; }

bool CastlingOf(CastleType_enum castle, PlayerPosition_enum side)
{
    // No castling belongs to either side, so a plain move passes.
    if (castle == NO_CASTLE) return true;
    return side == WHITE ? (castle == WHITE_KING || castle == WHITE_QUEEN)
                         : (castle == BLACK_KING || castle == BLACK_QUEEN);
}
} // namespace

bool IsWellFormedTurnRecord(const SpecificPlayerInfo_t& record)
{
    // The index is scratch: both references are resolved only for their validity, and the second
    // call overwrites the first result.
    int32_t index = 0;
    if (record.whoseMove != WHITE && record.whoseMove != BLACK) return false;
    if (record.castleType > BLACK_QUEEN) return false;
    if (record.acknowledge > 1 || record.gameDone > 1) return false;
    const Square_t start = record.moveStart, end = record.moveEnd;
    if (!(IsOnBoard(start) || IsNone(start)) || !(IsOnBoard(end) || IsNone(end))) return false;
    return ResolvePieceReference(record.pieceSelected, &index) && ResolvePieceReference(record.checker, &index);
}

bool IsAcknowledgementOf(const SpecificPlayerInfo_t& record, const SpecificPlayerInfo_t& sent)
{
    return IsWellFormedTurnRecord(record) && record.acknowledge == 1 && record.whoseMove == sent.whoseMove &&
           record.pieceSelected == sent.pieceSelected && record.moveStart.x == sent.moveStart.x &&
           record.moveStart.y == sent.moveStart.y && record.moveEnd.x == sent.moveEnd.x &&
           record.moveEnd.y == sent.moveEnd.y;
}

bool IsNewTurnFor(const SpecificPlayerInfo_t& record, PlayerPosition_enum me, Player_t* players)
{
    if (!IsWellFormedTurnRecord(record) || record.whoseMove != me) return false;
    const Square_t start = record.moveStart, end = record.moveEnd;
    // A new turn must name two real squares, so the (-1, -1) that a well-formed record may carry
    // is refused here.
    if (!IsOnBoard(start) || !IsOnBoard(end)) return false;
    int32_t index = -1;
    // A reference to no piece resolves true with -1, so that case needs the separate index < 0
    // test.
    if (!ResolvePieceReference(record.pieceSelected, &index) || index < 0) return false;
    const Piece_t* piece = PieceByIndex(players, static_cast<uint32_t>(index));
    const auto sender = static_cast<PlayerPosition_enum>(me == WHITE ? BLACK : WHITE);
    return piece->isAlive == 1 && piece->playerColor == sender && piece->x == start.x && piece->y == start.y &&
           CastlingOf(record.castleType, sender);
}

PeerRecord ClassifyPeerRecord(const SpecificPlayerInfo_t& record, PlayerPosition_enum me, Player_t* players)
{
    if (IsNewTurnFor(record, me, players)) return PeerRecord::NewTurn;
    // Example: a white board gets a well-formed record naming BLACK to move; the peer keeps the
    // turn and only gameDone is taken. A record naming WHITE that failed the new-turn test is
    // dropped.
    if (IsWellFormedTurnRecord(record) && record.whoseMove != me) return PeerRecord::GameDoneOnly;
    return PeerRecord::Drop;
}

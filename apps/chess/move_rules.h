// Chess move rules as plain functions on a position (both sides' pieces).
//
// The rules are those of chess for the piece moves, with these simplifications:
// no en passant; castling tests only the king's path and destination (not the
// rook, earlier moves or check); a move may leave the mover's own king
// attacked, and a king may be captured like any other piece.
#pragma once
#include <cstdint>

#include "chess.h"

// The fixed piece order every scan walks (the first match wins): white
// pawn[0..7] 0..7, knight[0..1] 8..9, bishop[0..1] 10..11, rook[0..1] 12..13,
// queen 14, king 15; black the same at 16..31.
Piece_t* PieceByIndex(Player_t* players, uint32_t index);
// The index of a piece record of `players`, or -1 when it is none of them.
int32_t PieceIndex(const Player_t* players, const Piece_t* piece);

// A piece reference on the wire: a fixed tag in the upper half, the piece's
// index + 1 in the lower half; 0 means no piece.
constexpr uint32_t kPieceReferenceTag = 0x43480000u;
constexpr uint32_t kNoPiece = 0;
uint32_t PieceReference(int32_t index);
// The index a reference names: true with -1 for no piece, true with 0..31 for
// a piece, false when the value names neither.
bool ResolvePieceReference(uint32_t reference, int32_t* index);

bool IsOnBoard(Square_t square);
// The first live piece on the square, in piece order; null when it is empty.
Piece_t* returnPieceAtSquare(Player_t* players, Square_t square);
bool isBishopDiagonalOpen(Player_t* players, const Piece_t* piece, Square_t dest);
bool isRookHorVertOpen(Player_t* players, const Piece_t* piece, Square_t dest, Move_SE_enum axis);
// Whether `piece` may move to `dest`. An accepted castling move stores its
// kind in *castle (when castle is not null); nothing else changes.
bool isValidMove(Player_t* players, const Piece_t* piece, Square_t dest, CastleType_enum* castle);

// A move applied to the pieces: the piece on `end` (if any) is captured and
// keeps its square, the mover goes to `end`, a pawn reaching row 0 or 7
// becomes a queen, and a castling's rook goes to column 5 (king side) or 3
// (queen side) of its row. Returns the rook that moved, with its old square.
struct AppliedMove {
    Piece_t* rook;
    Square_t rookFrom;
};
AppliedMove ApplyMove(Player_t* players, uint32_t moverIndex, Square_t end, CastleType_enum castle);

// Places both sides' pieces on their starting squares.
void SetUpPieces(Player_t* players);

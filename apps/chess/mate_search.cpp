// Check and checkmate search: a king move, a capture of the checking piece
// and a block between the checking piece and the king are the ways out of a
// check; there is no stalemate test.
#include "mate_search.h"

#include "move_rules.h"

namespace {
int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
int32_t Direction(int32_t from, int32_t to) { return to > from ? 1 : (to < from ? -1 : 0); }

Square_t SquareOf(const Piece_t& piece) { return {static_cast<int8_t>(piece.x), static_cast<int8_t>(piece.y)}; }

// Null while no checker is recorded (-1); otherwise the piece at that index in the search's own
// copy.
Piece_t* Checker(MateSearch& search)
{
    return search.checker < 0 ? nullptr : PieceByIndex(search.players, static_cast<uint32_t>(search.checker));
}

// Steps from the checker towards the king, storing each square reached.
void StoreSteps(const Piece_t& checker, int32_t xDir, int32_t yDir, int32_t steps, Square_t out[kBlockSquares])
{
    int32_t x = checker.x, y = checker.y;
    // The cap keeps out from being written past its end; a step count of zero or less writes
    // nothing.
    for (int32_t i = 0; i < steps && i < static_cast<int32_t>(kBlockSquares); ++i) {
        x += xDir;
        y += yDir;
        out[i] = {static_cast<int8_t>(x), static_cast<int8_t>(y)};
    }
}

bool AnyKingMoveEscapes(MateSearch& search, uint32_t side)
{
    // The king is moved in place in the search's copy and put back after each try, so the position
    // is unchanged on return.
    Piece_t& king = search.players[side].king;
    const uint8_t homeX = king.x, homeY = king.y;
    bool escapes = false;
    for (int32_t a = -1; a <= 1; ++a) {
        for (int32_t b = -1; b <= 1; ++b) {
            const Square_t dest = {static_cast<int8_t>(homeX + a), static_cast<int8_t>(homeY + b)};
            // For offset (0, 0) IsAcceptable finds the king itself on dest and refuses it, so
            // staying put never counts as an escape.
            if (!isValidMove(search.players, &king, dest, nullptr)) continue;
            // A piece standing on dest stays on the board during the test.
            king.x = static_cast<uint8_t>(dest.x);
            king.y = static_cast<uint8_t>(dest.y);
            uint8_t attacked[2] = {0, 0};
            // changeChecker is false, so search.checker keeps the piece found by isCheckmate's own
            // call.
            isKingInCheck(search, attacked, false);
            if (attacked[side] == 0) escapes = true;
            king.x = homeX;
            king.y = homeY;
        }
    }
    return escapes;
}

bool IsProtected(MateSearch& search, Piece_t& checker, Square_t square)
{
    const PlayerPosition_enum own = checker.playerColor;
    // isValidMove refuses a square held by the mover's side. With the checker's colour flipped,
    // pieces of its own side see an enemy there and count as defenders, while the king's side sees
    // its own colour and is refused.
    checker.playerColor = own == WHITE ? BLACK : WHITE;   // so that its own side may take it
    bool isProtected = false;
    for (uint32_t i = 0; i < kPieceCount && !isProtected; ++i) {
        const Piece_t* piece = PieceByIndex(search.players, i);
        if (piece->isAlive == 1 && isValidMove(search.players, piece, square, nullptr)) isProtected = true;
    }
    checker.playerColor = own;
    return isProtected;
}

bool CheckerCanBeTaken(MateSearch& search)
{
    // Both sides use the one checker, found over both kings.
    Piece_t* checker = Checker(search);
    if (checker == nullptr) return false;
    const Square_t square = SquareOf(*checker);
    // No side filter is needed: isValidMove refuses a capture by the checker's own side.
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        const Piece_t* piece = PieceByIndex(search.players, i);
        if (piece->isAlive != 1 || !isValidMove(search.players, piece, square, nullptr)) continue;
        // A king may take the checker only when no piece of the checker's side could then move
        // onto that square.
        if (piece->piece == KING && IsProtected(search, *checker, square)) continue;
        return true;
    }
    return false;
}

bool CheckCanBeBlocked(MateSearch& search, uint32_t side)
{
    const Piece_t* checker = Checker(search);
    if (checker == nullptr) return false;
    Square_t file[kBlockSquares];
    // Entries not filled below stay (-1, -1) and are skipped.
    for (Square_t& s : file) s = {-1, -1};
    const Square_t kingSquare = SquareOf(search.players[side].king);
    switch (checker->piece) {
    case BISHOP: returnCheckFileBishop(search, kingSquare, file); break;
    case ROOK: returnCheckFileRook(search, kingSquare, file); break;
    case QUEEN: {
        // If the copy reaches the king as a bishop, the check runs along a diagonal; otherwise the
        // straight file is used.
        Piece_t tempPiece = *checker;   // the queen as a bishop: does it check along a diagonal?
        tempPiece.piece = BISHOP;
        if (isValidMove(search.players, &tempPiece, kingSquare, nullptr)) {
            returnCheckFileBishop(search, kingSquare, file);
        } else {
            returnCheckFileRook(search, kingSquare, file);
        }
        break;
    }
    default: break;   // a pawn, knight or king check has no squares between
    }
    for (const Square_t& square : file) {
        if (square.x == -1 || square.y == -1) continue;
        for (uint32_t i = 0; i < kPieceCount; ++i) {
            const Piece_t* piece = PieceByIndex(search.players, i);
            // Only the checked side's non-king pieces may block; king moves are tried in
            // AnyKingMoveEscapes.
            if (piece->isAlive != 1 || piece->playerColor != side || piece->piece == KING) continue;
            if (isValidMove(search.players, piece, square, nullptr)) return true;
        }
    }
    return false;
}
} // namespace

// Entries are only ever set to 1, never cleared, so callers pass a zeroed array. Each live piece
// is tested against both kings; a piece of the king's own side fails because isValidMove refuses a
// square held by its side.
void isKingInCheck(MateSearch& search, uint8_t result[2], bool changeChecker)
{
    const Square_t kings[2] = {SquareOf(search.players[WHITE].king), SquareOf(search.players[BLACK].king)};
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        const Piece_t* piece = PieceByIndex(search.players, i);
        if (piece->isAlive != 1) continue;
        for (uint32_t side = 0; side < 2; ++side) {
            if (!isValidMove(search.players, piece, kings[side], nullptr)) continue;
            result[side] = 1;
            if (changeChecker) search.checker = static_cast<int32_t>(i);
        }
    }
}

void isCheckmate(MateSearch& search, uint8_t result[2])
{
    uint8_t currentlyInCheck[2] = {0, 0};
    // changeChecker records the checker that CheckerCanBeTaken and CheckCanBeBlocked use below.
    isKingInCheck(search, currentlyInCheck, true);
    for (uint32_t side = 0; side < 2; ++side) {
        if (currentlyInCheck[side] != 1) continue;
        // Each way out is tried only while the side still looks mated. A side not in check keeps
        // its entry as passed in.
        result[side] = AnyKingMoveEscapes(search, side) ? 0 : 1;
        if (result[side] == 1 && CheckerCanBeTaken(search)) result[side] = 0;
        if (result[side] == 1 && CheckCanBeBlocked(search, side)) result[side] = 0;
    }
}

void returnCheckFileBishop(const MateSearch& search, Square_t kingSquare, Square_t out[kBlockSquares])
{
    if (search.checker < 0) return;
    const Piece_t& checker = *PieceByIndex(const_cast<Player_t*>(search.players), static_cast<uint32_t>(search.checker));
    const int32_t xDir = checker.x <= kingSquare.x ? 1 : -1;
    const int32_t yDir = checker.y <= kingSquare.y ? 1 : -1;
    // On a diagonal the column distance equals the row distance. Example: checker (2, 5) and king
    // (5, 2) give step (1, -1) and store (3, 4) and (4, 3).
    StoreSteps(checker, xDir, yDir, Abs(kingSquare.x - checker.x) - 1, out);
}

void returnCheckFileRook(const MateSearch& search, Square_t kingSquare, Square_t out[kBlockSquares])
{
    if (search.checker < 0) return;
    const Piece_t& checker = *PieceByIndex(const_cast<Player_t*>(search.players), static_cast<uint32_t>(search.checker));
    const int32_t xDir = Direction(checker.x, kingSquare.x);
    const int32_t yDir = Direction(checker.y, kingSquare.y);
    // Example: rook (0, 3) and king (0, 7) give step (0, 1) and count 4, storing (0, 4), (0, 5)
    // and (0, 6).
    const int32_t count = yDir == 0 ? Abs(kingSquare.x - checker.x) : Abs(kingSquare.y - checker.y);
    StoreSteps(checker, xDir, yDir, count - 1, out);
}

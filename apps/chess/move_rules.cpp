// Move validation and the piece order.
#include "move_rules.h"

namespace {
constexpr uint32_t kPiecesPerSide = 16;
// The low 16 bits of a reference hold index + 1; the bits above hold the tag.
constexpr uint32_t kIndexMask = 0x0000FFFFu;

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
int32_t Direction(int32_t from, int32_t to) { return to > from ? 1 : (to < from ? -1 : 0); }

// Empty, or holding a piece of the other side.
bool IsAcceptable(Player_t* players, const Piece_t* mover, Square_t dest)
{
    const Piece_t* there = returnPieceAtSquare(players, dest);
    return there == nullptr || there->playerColor != mover->playerColor;
}

bool HoldsOwnPiece(Player_t* players, const Piece_t* mover, Square_t dest)
{
    const Piece_t* there = returnPieceAtSquare(players, dest);
    return there != nullptr && there->playerColor == mover->playerColor;
}

bool HoldsOtherSide(Player_t* players, const Piece_t* mover, Square_t dest)
{
    const Piece_t* there = returnPieceAtSquare(players, dest);
    return there != nullptr && there->playerColor != mover->playerColor;
}

bool IsEmpty(Player_t* players, int32_t x, int32_t y)
{
    return returnPieceAtSquare(players, {static_cast<int8_t>(x), static_cast<int8_t>(y)}) == nullptr;
}

bool PawnMove(Player_t* players, const Piece_t* pawn, Square_t dest)
{
    const int32_t x = pawn->x, y = pawn->y;
    const bool white = pawn->playerColor == WHITE;
    // White moves towards row 0 and black towards row 7. Example: a white pawn on (4, 6) may reach
    // (4, 5), or (4, 4) when both squares are empty.
    const int32_t step = white ? -1 : 1;
    const int32_t startRow = white ? 6 : 1;
    if (dest.x == x && dest.y == y + step && IsEmpty(players, x, y + step)) return true;
    if (y == startRow && dest.x == x && dest.y == y + 2 * step && IsEmpty(players, x, y + step) &&
        IsEmpty(players, x, y + 2 * step)) {
        return true;
    }
    // A diagonal step is allowed only onto a piece of the other side.
    return (dest.x == x + 1 || dest.x == x - 1) && dest.y == y + step && HoldsOtherSide(players, pawn, dest);
}

bool KnightMove(Player_t* players, const Piece_t* knight, Square_t dest)
{
    if (HoldsOwnPiece(players, knight, dest)) return false;
    const int32_t dx = Abs(dest.x - knight->x), dy = Abs(dest.y - knight->y);
    // Only the shape is checked; a knight's path is never tested.
    return (dx == 2 && dy == 1) || (dx == 1 && dy == 2);
}

bool BishopMove(Player_t* players, const Piece_t* piece, Square_t dest)
{
    // A zero distance passes the first two tests, but the mover then stands on dest and
    // IsAcceptable refuses it.
    return Abs(dest.x - piece->x) == Abs(dest.y - piece->y) && isBishopDiagonalOpen(players, piece, dest) &&
           IsAcceptable(players, piece, dest);
}

bool RookMove(Player_t* players, const Piece_t* piece, Square_t dest)
{
    if (HoldsOwnPiece(players, piece, dest)) return false;
    // A dest in the same column counts steps along Y and one in the same row along X; a dest in
    // neither fails both.
    if (dest.x == piece->x && isRookHorVertOpen(players, piece, dest, Y)) return true;
    return dest.y == piece->y && isRookHorVertOpen(players, piece, dest, X);
}

struct Castling {
    PlayerPosition_enum side;
    Square_t dest;
    CastleType_enum type;
};
// The king's castling destination for each side, with the type ApplyMove uses to pick and move the
// matching rook.
constexpr Castling kCastlings[] = {
    {WHITE, {6, 7}, WHITE_KING},
    {WHITE, {2, 7}, WHITE_QUEEN},
    {BLACK, {6, 0}, BLACK_KING},
    {BLACK, {2, 0}, BLACK_QUEEN},
};

bool KingMove(Player_t* players, const Piece_t* king, Square_t dest, CastleType_enum* castle)
{
    // An ordinary king step of one square; this is tried before castling.
    if (Abs(dest.x - king->x) <= 1 && Abs(dest.y - king->y) <= 1 && IsAcceptable(players, king, dest)) return true;
    for (const Castling& c : kCastlings) {
        if (c.side != king->playerColor || c.dest.x != dest.x || c.dest.y != dest.y) continue;
        // For castling, the row squares between the king and dest must be empty, and dest itself
        // too.
        if (!isRookHorVertOpen(players, king, dest, X) || !IsEmpty(players, dest.x, dest.y)) return false;
        // castle may be null when only validity matters, as in the mate search.
        if (castle != nullptr) *castle = c.type;
        return true;
    }
    return false;
}

// Whether any square of `count` - 1 steps of (xDir, yDir) from the piece is occupied.
bool PathOpen(Player_t* players, const Piece_t* piece, int32_t xDir, int32_t yDir, int32_t count)
{
    int32_t x = piece->x, y = piece->y;
    for (int32_t i = 0; i < count - 1; ++i) {
        x += xDir;
        y += yDir;
        if (!IsEmpty(players, x, y)) return false;
    }
    return true;
}
} // namespace

Piece_t* PieceByIndex(Player_t* players, uint32_t index)
{
    if (index >= kPieceCount) return nullptr;
    // index / 16 picks the side and index % 16 the piece: pawns 0 to 7, knights 8 and 9, bishops
    // 10 and 11, rooks 12 and 13, queen 14, king 15. Example: 24 is black's knight[0].
    Player_t& p = players[index / kPiecesPerSide];
    const uint32_t k = index % kPiecesPerSide;
    if (k < 8) return &p.pawn[k];
    if (k < 10) return &p.knight[k - 8];
    if (k < 12) return &p.bishop[k - 10];
    if (k < 14) return &p.rook[k - 12];
    if (k == 14) return &p.queen;
    return &p.king;
}

int32_t PieceIndex(const Player_t* players, const Piece_t* piece)
{
    // This is a search by address; -1 when the pointer is none of the 32 pieces.
    auto* all = const_cast<Player_t*>(players);
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        if (PieceByIndex(all, i) == piece) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t PieceReference(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kPieceCount)) return kNoPiece;
    // Index + 1 keeps index 0 apart from kNoPiece. Example: index 0 gives tag | 1 and index 31
    // gives tag | 32; an index outside 0 to 31 gives kNoPiece.
    return kPieceReferenceTag | static_cast<uint32_t>(index + 1);
}

bool ResolvePieceReference(uint32_t reference, int32_t* index)
{
    if (reference == kNoPiece) {
        *index = -1;
        return true;
    }
    const uint32_t slot = reference & kIndexMask;
    // A reference without the tag, or with a slot outside 1 to 32, is refused, and *index is left
    // untouched.
    if ((reference & ~kIndexMask) != kPieceReferenceTag || slot == 0 || slot > kPieceCount) return false;
    *index = static_cast<int32_t>(slot - 1);
    return true;
}

bool IsOnBoard(Square_t square) { return square.x >= 0 && square.x <= 7 && square.y >= 0 && square.y <= 7; }

Piece_t* returnPieceAtSquare(Player_t* players, Square_t square)
{
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        Piece_t* piece = PieceByIndex(players, i);
        // Captured pieces keep their last square, so only live pieces count; the first in piece
        // order wins.
        if (piece->isAlive == 1 && piece->x == square.x && piece->y == square.y) return piece;
    }
    return nullptr;
}

bool isBishopDiagonalOpen(Player_t* players, const Piece_t* piece, Square_t dest)
{
    // When the distance is zero the direction is +1, but PathOpen then tests no square.
    const int32_t xDir = piece->x <= dest.x ? 1 : -1;
    const int32_t yDir = piece->y <= dest.y ? 1 : -1;
    return PathOpen(players, piece, xDir, yDir, Abs(dest.x - piece->x));
}

bool isRookHorVertOpen(Player_t* players, const Piece_t* piece, Square_t dest, Move_SE_enum axis)
{
    const int32_t xDir = Direction(piece->x, dest.x);
    const int32_t yDir = Direction(piece->y, dest.y);
    // axis chooses which distance counts the steps.
    const int32_t count = axis == X ? Abs(dest.x - piece->x) : Abs(dest.y - piece->y);
    return PathOpen(players, piece, xDir, yDir, count);
}

bool isValidMove(Player_t* players, const Piece_t* piece, Square_t dest, CastleType_enum* castle)
{
    // Checked first, so every piece rule may assume dest lies within 0 to 7.
    if (!IsOnBoard(dest)) return false;
    switch (piece->piece) {
    case PAWN: return PawnMove(players, piece, dest);
    case KNIGHT: return KnightMove(players, piece, dest);
    case BISHOP: return BishopMove(players, piece, dest);
    case ROOK: return RookMove(players, piece, dest);
    case QUEEN: return BishopMove(players, piece, dest) || RookMove(players, piece, dest);
    case KING: return KingMove(players, piece, dest, castle);
    }
    return false;
}

AppliedMove ApplyMove(Player_t* players, uint32_t moverIndex, Square_t end, CastleType_enum castle)
{
    AppliedMove applied{nullptr, {-1, -1}};
    Piece_t* mover = PieceByIndex(players, moverIndex);
    if (mover == nullptr || !IsOnBoard(end)) return applied;
    // The mover still stands on its start square, so a piece found here is the captured one.
    Piece_t* captured = returnPieceAtSquare(players, end);
    // captured != mover keeps a move onto the mover's own square from marking the mover captured.
    if (captured != nullptr && captured != mover) captured->isAlive = 0;
    mover->x = static_cast<uint8_t>(end.x);
    mover->y = static_cast<uint8_t>(end.y);
    // Pawns only move forward, so a white pawn can reach only row 0 and a black pawn only row 7.
    if (mover->piece == PAWN && (mover->y == 0 || mover->y == 7)) mover->piece = QUEEN;
    uint8_t rookColumn = 0;
    // The rook moves along its own row to column 5 on the king side or column 3 on the queen side.
    // Example: WHITE_KING moves rook[1] from (7, 7) to (5, 7), and rookFrom reports (7, 7).
    switch (castle) {
    case WHITE_KING: applied.rook = &players[WHITE].rook[1]; rookColumn = 5; break;
    case WHITE_QUEEN: applied.rook = &players[WHITE].rook[0]; rookColumn = 3; break;
    case BLACK_KING: applied.rook = &players[BLACK].rook[1]; rookColumn = 5; break;
    case BLACK_QUEEN: applied.rook = &players[BLACK].rook[0]; rookColumn = 3; break;
    default: break;
    }
    if (applied.rook != nullptr) {
        applied.rookFrom = {static_cast<int8_t>(applied.rook->x), static_cast<int8_t>(applied.rook->y)};
        applied.rook->x = rookColumn;
    }
    return applied;
}

void SetUpPieces(Player_t* players)
{
    // Indexed by column. White takes rows 7 and 6 and black rows 0 and 1; every piece starts alive
    // and tagged with its side.
    constexpr Piece_enum kBackRow[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (uint32_t side = 0; side < 2; ++side) {
        const auto colour = static_cast<PlayerPosition_enum>(side);
        const uint16_t rgb = side == WHITE ? 0xFFFF : 0x0000;
        const uint8_t backRow = side == WHITE ? 7 : 0;
        const uint8_t pawnRow = side == WHITE ? 6 : 1;
        Player_t& p = players[side];
        p.color = rgb;
        for (uint8_t i = 0; i < 8; ++i) p.pawn[i] = {PAWN, rgb, i, pawnRow, 1, colour};
        p.knight[0] = {kBackRow[1], rgb, 1, backRow, 1, colour};
        p.knight[1] = {kBackRow[6], rgb, 6, backRow, 1, colour};
        p.bishop[0] = {kBackRow[2], rgb, 2, backRow, 1, colour};
        p.bishop[1] = {kBackRow[5], rgb, 5, backRow, 1, colour};
        p.rook[0] = {kBackRow[0], rgb, 0, backRow, 1, colour};
        p.rook[1] = {kBackRow[7], rgb, 7, backRow, 1, colour};
        p.queen = {kBackRow[3], rgb, 3, backRow, 1, colour};
        p.king = {kBackRow[4], rgb, 4, backRow, 1, colour};
    }
}

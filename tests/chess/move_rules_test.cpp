// Move validation per piece, the piece order and references, and moves applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position.h"

namespace {

// One isValidMove question: the pieces to place, which piece moves where, the expected verdict,
// and the castling kind reported, which is NO_CASTLE unless a case sets it.
struct MoveCase {
    std::string name;
    std::vector<Placed> pieces;
    uint32_t mover;
    Square_t dest;
    bool valid;
    CastleType_enum castle = NO_CASTLE;
};

void Check(const std::vector<MoveCase>& cases)
{
    // Each case starts from an empty Position holding only its listed pieces, so no unlisted piece
    // can block a path or be captured.
    for (const MoveCase& c : cases) {
        Position pos;
        for (const Placed& p : c.pieces) pos.put(p.index, p.x, p.y);
        // castle starts as NO_CASTLE, so a case expecting NO_CASTLE also passes when isValidMove
        // writes nothing to it.
        CastleType_enum castle = NO_CASTLE;
        // The question is asked a second time with nullptr for the castle output. isValidMove must
        // accept that pointer and give the same verdict without it.
        EXPECT_EQ(isValidMove(pos.players, pos.piece(c.mover), c.dest, &castle), c.valid) << c.name;
        EXPECT_EQ(castle, c.castle) << c.name;
        // The same question gives the same answer.
        EXPECT_EQ(isValidMove(pos.players, pos.piece(c.mover), c.dest, nullptr), c.valid) << c.name;
    }
}

TEST(MoveRules, Pawn)
{
    // White pawns move towards row 0 and black towards row 7. A two-square step needs the start
    // row (6 for white, 1 for black) and both squares ahead empty. A diagonal step needs an
    // opposing piece on it, and a straight step may never capture.
    Check({
        {"white one step", {{W_PAWN, 3, 6}}, W_PAWN, Sq(3, 5), true},
        {"white two steps from row 6", {{W_PAWN, 3, 6}}, W_PAWN, Sq(3, 4), true},
        {"piece ahead blocks one step", {{W_PAWN, 3, 6}, {B_PAWN, 3, 5}}, W_PAWN, Sq(3, 5), false},
        {"piece ahead blocks two steps", {{W_PAWN, 3, 6}, {W_KNIGHT, 3, 5}}, W_PAWN, Sq(3, 4), false},
        {"piece two ahead: one step still", {{W_PAWN, 3, 6}, {B_PAWN, 3, 4}}, W_PAWN, Sq(3, 5), true},
        {"piece two ahead blocks two steps", {{W_PAWN, 3, 6}, {B_PAWN, 3, 4}}, W_PAWN, Sq(3, 4), false},
        {"two steps only from the start row", {{W_PAWN, 3, 5}}, W_PAWN, Sq(3, 3), false},
        {"never backwards", {{W_PAWN, 3, 5}}, W_PAWN, Sq(3, 6), false},
        {"captures diagonally", {{W_PAWN, 3, 6}, {B_KNIGHT, 4, 5}}, W_PAWN, Sq(4, 5), true},
        {"captures to the left too", {{W_PAWN, 3, 6}, {B_KNIGHT, 2, 5}}, W_PAWN, Sq(2, 5), true},
        {"no diagonal onto an empty square", {{W_PAWN, 3, 6}}, W_PAWN, Sq(4, 5), false},
        {"no diagonal onto its own side", {{W_PAWN, 3, 6}, {W_KNIGHT, 4, 5}}, W_PAWN, Sq(4, 5), false},
        {"no capture straight ahead", {{W_PAWN, 3, 6}, {B_KNIGHT, 3, 5}}, W_PAWN, Sq(3, 5), false},
        {"black one step down", {{B_PAWN, 3, 1}}, B_PAWN, Sq(3, 2), true},
        {"black two steps from row 1", {{B_PAWN, 3, 1}}, B_PAWN, Sq(3, 3), true},
        {"black never up", {{B_PAWN, 3, 1}}, B_PAWN, Sq(3, 0), false},
        {"black captures down", {{B_PAWN, 3, 1}, {W_PAWN, 2, 2}}, B_PAWN, Sq(2, 2), true},
    });
}

TEST(MoveRules, Knight)
{
    // From (1, 7) the knight reaches (3, 6), (2, 5) and (0, 5): offsets of two and one in either
    // order and either direction. The pawns on (0, 6), (1, 6) and (2, 6) do not stop it.
    Check({
        {"two across one up", {{W_KNIGHT, 1, 7}}, W_KNIGHT, Sq(3, 6), true},
        {"one across two up", {{W_KNIGHT, 1, 7}}, W_KNIGHT, Sq(2, 5), true},
        {"one left two up", {{W_KNIGHT, 1, 7}}, W_KNIGHT, Sq(0, 5), true},
        {"straight is not a knight move", {{W_KNIGHT, 1, 7}}, W_KNIGHT, Sq(1, 5), false},
        {"diagonal is not a knight move", {{W_KNIGHT, 1, 7}}, W_KNIGHT, Sq(3, 5), false},
        {"jumps over pieces", {{W_KNIGHT, 1, 7}, {W_PAWN, 1, 6}, {W_PAWN + 1, 2, 6}, {W_PAWN + 2, 0, 6}}, W_KNIGHT,
         Sq(2, 5), true},
        {"captures", {{W_KNIGHT, 1, 7}, {B_QUEEN, 2, 5}}, W_KNIGHT, Sq(2, 5), true},
        {"not onto its own side", {{W_KNIGHT, 1, 7}, {W_PAWN, 2, 5}}, W_KNIGHT, Sq(2, 5), false},
    });
}

TEST(MoveRules, BishopRookQueen)
{
    // The three rook cases with a piece on (0, 6), (0, 5) and (0, 4) cover every square strictly
    // between (0, 7) and (0, 3), from the one next to the start to the one next to the
    // destination. An opposing piece on the destination itself is a capture, while one of the
    // mover's own side makes the move invalid.
    Check({
        {"bishop on an open diagonal", {{W_BISHOP, 2, 7}}, W_BISHOP, Sq(5, 4), true},
        {"bishop blocked", {{W_BISHOP, 2, 7}, {B_PAWN, 4, 5}}, W_BISHOP, Sq(5, 4), false},
        {"bishop captures", {{W_BISHOP, 2, 7}, {B_PAWN, 5, 4}}, W_BISHOP, Sq(5, 4), true},
        {"bishop not onto its own side", {{W_BISHOP, 2, 7}, {W_PAWN, 5, 4}}, W_BISHOP, Sq(5, 4), false},
        {"bishop not straight", {{W_BISHOP, 2, 7}}, W_BISHOP, Sq(2, 4), false},
        {"rook up an open file", {{W_ROOK, 0, 7}}, W_ROOK, Sq(0, 3), true},
        {"rook blocked on (0, 6)", {{W_ROOK, 0, 7}, {W_PAWN, 0, 6}}, W_ROOK, Sq(0, 3), false},
        {"rook blocked on (0, 5)", {{W_ROOK, 0, 7}, {B_PAWN, 0, 5}}, W_ROOK, Sq(0, 3), false},
        {"rook blocked on (0, 4)", {{W_ROOK, 0, 7}, {B_PAWN, 0, 4}}, W_ROOK, Sq(0, 3), false},
        {"rook captures on (0, 3)", {{W_ROOK, 0, 7}, {B_PAWN, 0, 3}}, W_ROOK, Sq(0, 3), true},
        {"rook along a row", {{W_ROOK, 0, 7}}, W_ROOK, Sq(3, 7), true},
        {"rook not diagonal", {{W_ROOK, 0, 7}}, W_ROOK, Sq(2, 5), false},
        {"queen diagonal", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(6, 4), true},
        {"queen straight", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(3, 1), true},
        {"queen blocked", {{W_QUEEN, 3, 7}, {B_PAWN, 3, 4}}, W_QUEEN, Sq(3, 1), false},
        {"queen not a knight move", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(4, 5), false},
    });
}

TEST(MoveRules, KingAndCastling)
{
    // Castling is recognised from the destination: (6, 7) or (2, 7) for white, (6, 0) or (2, 0)
    // for black. In these cases the king may start off its home row and no rook need stand in the
    // corner. King side needs (5, 7) and (6, 7) empty, while queen side checks (3, 7) only, so a
    // knight on (1, 7) does not stop it. A white king on row 0 gets no castling, and two columns
    // is no plain king move, so (6, 0) is refused.
    Check({
        {"one step", {{W_KING, 4, 7}}, W_KING, Sq(4, 6), true},
        {"one diagonal step", {{W_KING, 4, 7}}, W_KING, Sq(5, 6), true},
        {"captures", {{W_KING, 4, 7}, {B_PAWN, 3, 6}}, W_KING, Sq(3, 6), true},
        {"not onto its own side", {{W_KING, 4, 7}, {W_PAWN, 3, 6}}, W_KING, Sq(3, 6), false},
        {"two steps up is no move", {{W_KING, 4, 7}}, W_KING, Sq(4, 5), false},
        {"white king side", {{W_KING, 4, 7}, {W_ROOK + 1, 7, 7}}, W_KING, Sq(6, 7), true, WHITE_KING},
        {"white queen side: only (3, 7) is tested", {{W_KING, 4, 7}, {W_KNIGHT, 1, 7}}, W_KING, Sq(2, 7), true,
         WHITE_QUEEN},
        {"king side path blocked", {{W_KING, 4, 7}, {W_BISHOP + 1, 5, 7}}, W_KING, Sq(6, 7), false},
        {"king side destination taken", {{W_KING, 4, 7}, {W_KNIGHT + 1, 6, 7}}, W_KING, Sq(6, 7), false},
        {"no rook needed in the corner", {{W_KING, 4, 7}}, W_KING, Sq(6, 7), true, WHITE_KING},
        {"from off the home row", {{W_KING, 4, 5}}, W_KING, Sq(6, 7), true, WHITE_KING},
        {"black king side", {{B_KING, 4, 0}}, B_KING, Sq(6, 0), true, BLACK_KING},
        {"black queen side", {{B_KING, 4, 0}}, B_KING, Sq(2, 0), true, BLACK_QUEEN},
        {"white has no castling on row 0", {{W_KING, 4, 0}}, W_KING, Sq(6, 0), false},
    });
}

TEST(MoveRules, QuirksAndBounds)
{
    // isValidMove judges only the piece's own movement. It does not ask whether the mover's king
    // is left attacked, and it treats a king like any capturable piece. A destination equal to the
    // start square, (-1, -1), or column or row 8 is refused.
    Check({
        {"a move may leave its own king attacked", {{W_KING, 4, 7}, {W_BISHOP, 4, 6}, {B_ROOK, 4, 0}}, W_BISHOP,
         Sq(5, 5), true},
        {"a king may be captured", {{W_QUEEN, 3, 7}, {B_KING, 3, 2}}, W_QUEEN, Sq(3, 2), true},
        {"not onto its own square", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(3, 7), false},
        {"no square", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(-1, -1), false},
        {"below the board", {{W_QUEEN, 3, 7}}, W_QUEEN, Sq(3, 8), false},
        {"right of the board", {{W_ROOK, 0, 7}}, W_ROOK, Sq(8, 7), false},
    });
}

TEST(MoveRules, CapturedPiecesAreNotOnTheBoard)
{
    Position pos;
    // The captured pawn keeps its square (0, 5), but it neither blocks the rook's path nor is
    // returned by returnPieceAtSquare.
    pos.put({{W_ROOK, 0, 7}, {B_PAWN, 0, 5}});
    pos.piece(B_PAWN)->isAlive = 0;
    EXPECT_TRUE(isValidMove(pos.players, pos.piece(W_ROOK), Sq(0, 3), nullptr));
    EXPECT_EQ(returnPieceAtSquare(pos.players, Sq(0, 5)), nullptr);
}

TEST(PieceOrder, IndexAndStartingSquares)
{
    Player_t players[2]{};
    SetUpPieces(players);
    struct Slot {
        uint32_t index;
        Piece_enum kind;
        PlayerPosition_enum side;
        int x, y;
    };
    // In index order: 0..7 are white pawns (0 on column 0, 7 on column 7), then 8..9 knights,
    // 10..11 bishops, 12..13 rooks, 14 queen and 15 king. 16, 30 and 31 are black's first pawn,
    // queen and king, 16 slots after white's, on rows 1 and 0 instead of 6 and 7.
    for (const Slot& s : std::vector<Slot>{{0, PAWN, WHITE, 0, 6}, {7, PAWN, WHITE, 7, 6}, {8, KNIGHT, WHITE, 1, 7},
                                           {9, KNIGHT, WHITE, 6, 7}, {10, BISHOP, WHITE, 2, 7}, {11, BISHOP, WHITE, 5, 7},
                                           {12, ROOK, WHITE, 0, 7}, {13, ROOK, WHITE, 7, 7}, {14, QUEEN, WHITE, 3, 7},
                                           {15, KING, WHITE, 4, 7}, {16, PAWN, BLACK, 0, 1}, {30, QUEEN, BLACK, 3, 0},
                                           {31, KING, BLACK, 4, 0}}) {
        const Piece_t* p = PieceByIndex(players, s.index);
        EXPECT_EQ(p->piece, s.kind) << s.index;
        EXPECT_EQ(p->playerColor, s.side) << s.index;
        EXPECT_EQ(p->color, s.side == WHITE ? 0xFFFF : 0x0000) << s.index;
        EXPECT_EQ(p->x, s.x) << s.index;
        EXPECT_EQ(p->y, s.y) << s.index;
        EXPECT_EQ(p->isAlive, 1) << s.index;
        // PieceIndex gives back the index PieceByIndex took, for every slot checked.
        EXPECT_EQ(PieceIndex(players, p), static_cast<int32_t>(s.index));
    }
    // Indexes stop at 31, so 32 gives null. A piece outside players gives -1.
    EXPECT_EQ(PieceByIndex(players, 32), nullptr);
    Piece_t stranger{};
    EXPECT_EQ(PieceIndex(players, &stranger), -1);
}

TEST(PieceReferences, WireEncoding)
{
    struct Case {
        uint32_t wire;
        bool resolves;
        int32_t index;
    };
    // A reference is either 0, meaning no piece and resolving to -1, or has 0x4348 in its upper 16
    // bits and index + 1 in its lower 16. So 0x43480001 is index 0 and 0x43480020 is index 31. A
    // low half of 0 or 0x21, any other upper half, or a pointer-like value is refused.
    for (const Case& c : std::vector<Case>{{0, true, -1},
                                           {0x43480001u, true, 0},
                                           {0x43480020u, true, 31},
                                           {0x43480000u, false, 0},
                                           {0x43480021u, false, 0},
                                           {0x20001234u, false, 0},   // a memory address
                                           {0x00000001u, false, 0},
                                           {0xFFFFFFFFu, false, 0}}) {
        // index starts at 99, so an index left unwritten by a successful resolution fails the
        // check below.
        int32_t index = 99;
        EXPECT_EQ(ResolvePieceReference(c.wire, &index), c.resolves) << std::hex << c.wire;
        if (c.resolves) {
            EXPECT_EQ(index, c.index) << std::hex << c.wire;
        }
    }
    for (int32_t i = 0; i < 32; ++i) {
        int32_t back = -2;
        // Every index 0..31 comes back unchanged after encoding and resolving.
        ASSERT_TRUE(ResolvePieceReference(PieceReference(i), &back));
        EXPECT_EQ(back, i);
    }
    // Indexes outside 0..31 encode to kNoPiece.
    EXPECT_EQ(PieceReference(-1), kNoPiece);
    EXPECT_EQ(PieceReference(32), kNoPiece);
}

TEST(ApplyMove, CapturePromotionAndCastling)
{
    {
        SCOPED_TRACE("capture: the captured piece keeps its square");
        Position pos;
        pos.put({{W_BISHOP, 2, 7}, {B_KNIGHT, 5, 4}});
        // In a plain capture the taken piece is marked not alive but keeps (5, 4), the mover takes
        // its square, and no rook is reported.
        const AppliedMove m = ApplyMove(pos.players, W_BISHOP, Sq(5, 4), NO_CASTLE);
        EXPECT_EQ(m.rook, nullptr);
        EXPECT_EQ(pos.piece(B_KNIGHT)->isAlive, 0);
        EXPECT_EQ(pos.piece(B_KNIGHT)->x, 5);
        EXPECT_EQ(pos.piece(W_BISHOP)->x, 5);
        EXPECT_EQ(pos.piece(W_BISHOP)->y, 4);
    }
    {
        SCOPED_TRACE("a white pawn reaching row 0 becomes a queen and moves as one");
        Position pos;
        pos.put(W_PAWN + 2, 2, 1);
        // Promotion happens inside ApplyMove: the pawn's kind becomes QUEEN, so a later
        // isValidMove lets it slide five squares diagonally from (2, 0) to (7, 5).
        ApplyMove(pos.players, W_PAWN + 2, Sq(2, 0), NO_CASTLE);
        EXPECT_EQ(pos.piece(W_PAWN + 2)->piece, QUEEN);
        EXPECT_TRUE(isValidMove(pos.players, pos.piece(W_PAWN + 2), Sq(7, 5), nullptr));
    }
    {
        SCOPED_TRACE("a black pawn reaching row 7");
        Position pos;
        pos.put(B_PAWN, 0, 6);
        ApplyMove(pos.players, B_PAWN, Sq(0, 7), NO_CASTLE);
        EXPECT_EQ(pos.piece(B_PAWN)->piece, QUEEN);
    }
    struct Castle {
        CastleType_enum type;
        uint32_t king, rook;
        Square_t kingTo, rookFrom;
        int rookColumn;
    };
    // Castling puts the rook on column 5 for king side and column 3 for queen side, on its own
    // row. The king goes to column 6 or 2, and the applied move reports which rook moved and the
    // square it came from.
    for (const Castle& c : std::vector<Castle>{{WHITE_KING, W_KING, W_ROOK + 1, Sq(6, 7), Sq(7, 7), 5},
                                               {WHITE_QUEEN, W_KING, W_ROOK, Sq(2, 7), Sq(0, 7), 3},
                                               {BLACK_KING, B_KING, B_ROOK + 1, Sq(6, 0), Sq(7, 0), 5},
                                               {BLACK_QUEEN, B_KING, B_ROOK, Sq(2, 0), Sq(0, 0), 3}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Position pos;
        // put returns the Position, so the king on column 4 of the castling row and its rook are
        // placed in one chain.
        pos.put(c.king, 4, c.kingTo.y).put(c.rook, c.rookFrom.x, c.rookFrom.y);
        const AppliedMove m = ApplyMove(pos.players, c.king, c.kingTo, c.type);
        EXPECT_EQ(m.rook, pos.piece(c.rook));
        EXPECT_EQ(m.rookFrom.x, c.rookFrom.x);
        EXPECT_EQ(pos.piece(c.rook)->x, c.rookColumn);
        EXPECT_EQ(pos.piece(c.rook)->y, c.rookFrom.y);
        EXPECT_EQ(pos.piece(c.king)->x, c.kingTo.x);
    }
    {
        SCOPED_TRACE("castling after the corner rook was captured: it stays captured");
        Position pos;
        pos.put({{W_KING, 4, 7}, {W_ROOK + 1, 7, 7}});
        pos.piece(W_ROOK + 1)->isAlive = 0;
        // Castling does not bring back a captured corner rook, yet rookFrom still reports column
        // 7.
        const AppliedMove m = ApplyMove(pos.players, W_KING, Sq(6, 7), WHITE_KING);
        EXPECT_EQ(m.rookFrom.x, 7);
        EXPECT_EQ(pos.piece(W_ROOK + 1)->isAlive, 0);
    }
}

} // namespace

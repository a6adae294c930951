// The check and mate search on positions, including the ways out of a check
// and the block squares between a checker and a king.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mate_search.h"
#include "position.h"

namespace {

// One position with the mate flag expected for each side; an empty piece list stands for the full
// starting setup.
struct MateCase {
    std::string name;
    std::vector<Placed> pieces;
    uint8_t whiteMated;
    uint8_t blackMated;
};

// A back rank: white king (6, 7) behind pawns (5..7, 6), black rook on (0, 7).
const std::vector<Placed> kBackRank = {
    {W_KING, 6, 7}, {W_PAWN + 5, 5, 6}, {W_PAWN + 6, 6, 6}, {W_PAWN + 7, 7, 6}, {B_ROOK, 0, 7}, {B_KING, 4, 0}};

// base is taken by value, so the shared back-rank list stays unchanged while each case appends its
// own pieces.
std::vector<Placed> With(std::vector<Placed> base, std::initializer_list<Placed> more)
{
    base.insert(base.end(), more);
    return base;
}

TEST(MateSearch, Positions)
{
    // In the back rank, the rook on (0, 7) checks along row 7 and the king's own pawns fill every
    // flight square. A white piece helps only by reaching a square in between, as the rook on (3,
    // 3) reaches (3, 7), or by taking the checker, as the knight on (1, 5) reaches (0, 7).
    const std::vector<MateCase> cases = {
        {"start position", {}, 0, 0},
        {"back-rank mate", kBackRank, 1, 0},
        {"a white rook can block on (3, 7)", With(kBackRank, {{W_ROOK, 3, 3}}), 0, 0},
        {"a captured rook does not block", With(kBackRank, {{W_ROOK, 3, 3}}), 1, 0},   // rook taken below
        {"a white knight can take the checking rook", With(kBackRank, {{W_KNIGHT, 1, 5}}), 0, 0},
        {"smothered: a knight check has no block squares",
         {{W_KING, 7, 7}, {W_ROOK, 6, 7}, {W_PAWN + 6, 6, 6}, {W_PAWN + 7, 7, 6}, {B_KNIGHT, 5, 6}, {B_KING, 0, 0}},
         1, 0},
        {"a white bishop can take the checking knight",
         {{W_KING, 7, 7}, {W_ROOK, 6, 7}, {W_PAWN + 6, 6, 6}, {W_PAWN + 7, 7, 6}, {B_KNIGHT, 5, 6}, {B_KING, 0, 0},
          {W_BISHOP, 3, 4}},
         0, 0},
        {"the king takes an unprotected checker", {{W_KING, 7, 7}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 6, 6}, {B_KING, 0, 0}},
         0, 0},
        {"a protected checker is not taken by the king",
         {{W_KING, 7, 7}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 6, 6}, {B_BISHOP, 4, 4}, {B_KING, 0, 0}}, 1, 0},
        {"a queen on a diagonal: a block on the diagonal helps",
         {{W_KING, 7, 7}, {W_BISHOP, 6, 7}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 4, 4}, {B_KING, 0, 0}, {W_KNIGHT, 4, 7}}, 0,
         0},
        {"a queen on a diagonal: no block",
         {{W_KING, 7, 7}, {W_BISHOP, 6, 7}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 4, 4}, {B_KING, 0, 0}, {W_KNIGHT, 0, 7}}, 1,
         0},
        {"a queen on a row: a block on the row helps",
         {{W_KING, 7, 7}, {W_PAWN + 6, 6, 6}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 3, 7}, {B_KING, 0, 0}, {W_KNIGHT, 6, 5}}, 0,
         0},
        {"a queen on a row: a piece reaching only off the row does not",
         {{W_KING, 7, 7}, {W_PAWN + 6, 6, 6}, {W_PAWN + 7, 7, 6}, {B_QUEEN, 3, 7}, {B_KING, 0, 0}, {W_BISHOP, 3, 3}}, 1,
         0},
        {"not in check is never mate (no stalemate test)",
         {{W_KING, 0, 7}, {B_QUEEN, 1, 5}, {B_KING, 2, 6}}, 0, 0},
        {"black mated on its back rank",
         {{B_KING, 6, 0}, {B_PAWN + 5, 5, 1}, {B_PAWN + 6, 6, 1}, {B_PAWN + 7, 7, 1}, {W_ROOK, 0, 0}, {W_KING, 4, 7}}, 0,
         1},
    };
    for (const MateCase& c : cases) {
        MateSearch search;
        if (c.pieces.empty()) {
            SetUpPieces(search.players);
        } else {
            Position pos;
            for (const Placed& p : c.pieces) pos.put(p.index, p.x, p.y);
            // This case is recognised by its name: it places the same rook as the block case, then
            // marks it captured, so the expected result flips to mate.
            if (c.name == "a captured rook does not block") pos.piece(W_ROOK)->isAlive = 0;
            // The search works on its own copy of the players; pos only builds the position.
            std::memcpy(search.players, pos.players, sizeof search.players);
        }
        Player_t before[2];
        // A byte copy of both players is compared after the search, so any trial change the search
        // makes to pieces must be undone before isCheckmate returns.
        std::memcpy(before, search.players, sizeof before);
        uint8_t mated[2] = {0, 0};
        // isCheckmate writes one flag per side into mated, indexed by WHITE and BLACK.
        isCheckmate(search, mated);
        EXPECT_EQ(mated[WHITE], c.whiteMated) << c.name;
        EXPECT_EQ(mated[BLACK], c.blackMated) << c.name;
        // Kings and colours are back where they were.
        EXPECT_EQ(std::memcmp(before, search.players, sizeof before), 0) << c.name;
    }
}

TEST(MateSearch, CheckerIsTheLastAttackerOverBothKings)
{
    Position pos;
    // The white king on (4, 7) is attacked by the rook down column 4 and by the knight on (3, 5),
    // which is one column and two rows away. The white queen on (7, 3) attacks the black king on
    // (4, 0) along a diagonal.
    pos.put({{W_KING, 4, 7}, {B_KING, 4, 0}, {B_ROOK, 4, 3}, {B_KNIGHT, 3, 5}, {W_QUEEN, 7, 3}});
    MateSearch search;
    std::memcpy(search.players, pos.players, sizeof search.players);
    uint8_t check[2] = {0, 0};
    isKingInCheck(search, check, true);
    EXPECT_EQ(check[WHITE], 1);
    EXPECT_EQ(check[BLACK], 1);   // the white queen on (7, 3) sees (4, 0)
    // Of the three attackers over both kings, the recorded checker is the black rook, not the
    // knight that also checks the white king and not the white queen.
    EXPECT_EQ(search.checker, static_cast<int32_t>(B_ROOK));
    search.checker = -1;
    // With false as the last argument the call leaves checker alone, so the -1 set just before
    // survives.
    isKingInCheck(search, check, false);
    EXPECT_EQ(search.checker, -1);
}

TEST(MateSearch, BlockSquares)
{
    // Each case lists the squares strictly between checker and king, in order from the checker
    // towards the king, leaving out both end squares.
    struct Case {
        std::string name;
        bool diagonal;
        Square_t checker, king;
        std::vector<Square_t> squares;
    };
    const std::vector<Case> cases = {
        {"diagonal, corner to corner", true, Sq(0, 0), Sq(7, 7),
         {Sq(1, 1), Sq(2, 2), Sq(3, 3), Sq(4, 4), Sq(5, 5), Sq(6, 6)}},
        {"diagonal, towards the top left", true, Sq(5, 5), Sq(2, 2), {Sq(4, 4), Sq(3, 3)}},
        {"row, right to left", false, Sq(7, 7), Sq(3, 7), {Sq(6, 7), Sq(5, 7), Sq(4, 7)}},
        {"column, downwards", false, Sq(2, 1), Sq(2, 4), {Sq(2, 2), Sq(2, 3)}},
        {"neighbours: none", false, Sq(2, 1), Sq(2, 2), {}},
        {"a square off the board stops at six", false, Sq(0, 0), Sq(0, 100),
         {Sq(0, 1), Sq(0, 2), Sq(0, 3), Sq(0, 4), Sq(0, 5), Sq(0, 6)}},
    };
    for (const Case& c : cases) {
        Position pos;
        // Only the checking queen is placed; the walk starts from its square, found through
        // search.checker, and heads towards the king square passed in.
        pos.put(B_QUEEN, c.checker.x, c.checker.y);
        MateSearch search;
        std::memcpy(search.players, pos.players, sizeof search.players);
        search.checker = B_QUEEN;
        // The array has one slot more than kBlockSquares, and every slot is filled with (-1, -1),
        // so a write past the last block square is caught.
        Square_t out[kBlockSquares + 1];
        for (Square_t& s : out) s = Sq(-1, -1);
        // Diagonal lines go to returnCheckFileBishop and rows or columns to returnCheckFileRook;
        // the caller chooses which, not the queen's square.
        if (c.diagonal) {
            returnCheckFileBishop(search, c.king, out);
        } else {
            returnCheckFileRook(search, c.king, out);
        }
        for (size_t i = 0; i < kBlockSquares; ++i) {
            // Slots after the listed squares must keep their (-1, -1) fill. In the (0, 100) case
            // the walk down column 0 ends after six squares, even though the king lies far off the
            // board.
            const Square_t want = i < c.squares.size() ? c.squares[i] : Sq(-1, -1);
            EXPECT_EQ(out[i].x, want.x) << c.name << " " << i;
            EXPECT_EQ(out[i].y, want.y) << c.name << " " << i;
        }
        EXPECT_EQ(out[kBlockSquares].x, -1) << c.name << ": written past the block squares";
    }
}

} // namespace

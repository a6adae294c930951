// Record layouts on the wire, and the checks of records from the peer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "position.h"
#include "turn_records.h"

namespace {

TEST(Records, Layout)
{
    // Piece_t's fields sit at fixed byte offsets with playerColor at 6 as the last byte, so a
    // piece is seven bytes, as the Player_t offsets below confirm.
    EXPECT_EQ(offsetof(Piece_t, piece), 0u);
    EXPECT_EQ(offsetof(Piece_t, color), 1u);
    EXPECT_EQ(offsetof(Piece_t, x), 3u);
    EXPECT_EQ(offsetof(Piece_t, y), 4u);
    EXPECT_EQ(offsetof(Piece_t, isAlive), 5u);
    EXPECT_EQ(offsetof(Piece_t, playerColor), 6u);
    // Player_t has two bytes before the pawns; with seven-byte pieces, eight pawns end at 2 + 56 =
    // 58, two knights at 72, two bishops at 86, two rooks at 100 and the queen at 107.
    EXPECT_EQ(offsetof(Player_t, pawn), 2u);
    EXPECT_EQ(offsetof(Player_t, knight), 58u);
    EXPECT_EQ(offsetof(Player_t, bishop), 72u);
    EXPECT_EQ(offsetof(Player_t, rook), 86u);
    EXPECT_EQ(offsetof(Player_t, queen), 100u);
    EXPECT_EQ(offsetof(Player_t, king), 107u);
    // The turn record has no padding: three four-byte fields at 0, 4 and 8, two two-byte squares
    // at 12 and 14, then four one-byte fields at 16 to 19, 20 bytes in all.
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, IP_address), 0u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, checker), 4u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, pieceSelected), 8u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, moveStart), 12u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, moveEnd), 14u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, whoseMove), 16u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, castleType), 17u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, acknowledge), 18u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, gameDone), 19u);
    // Game_t's players start right after its first 20 bytes.
    EXPECT_EQ(offsetof(Game_t, players), 20u);
    // The second player starts at 134, so Player_t is 114 bytes: the king at 107 plus its seven.
    EXPECT_EQ(offsetof(Game_t, players) + sizeof(Player_t), 134u);
    // squareSelected follows both players directly: 20 + 2 × 114 = 248.
    EXPECT_EQ(offsetof(Game_t, squareSelected), 248u);
}

// Black's e7-e5, handed over to white.
SpecificPlayerInfo_t BlackE5(void)
{
    // Most cases below start from this record: the fifth black pawn (slot 16 + 4 = 20, file x 4)
    // moving two rows from y 1 to y 3, with the move passed to white.
    SpecificPlayerInfo_t r{};
    r.IP_address = 0x0A000064;
    r.pieceSelected = PieceReference(B_PAWN + 4);
    r.moveStart = Sq(4, 1);
    r.moveEnd = Sq(4, 3);
    r.whoseMove = WHITE;
    return r;
}

// Only the record's own fields are judged here, with no board: each case edits a copy of BlackE5
// and states whether IsWellFormedTurnRecord must accept it.
TEST(TurnRecords, WellFormed)
{
    struct Case {
        std::string name;
        void (*change)(SpecificPlayerInfo_t&);
        bool ok;
    };
    // The cases fix what passes: side 0 or 1, acknowledge and gameDone 0 or 1, squares on 0..7 or
    // both coordinates -1 for none, piece and checker only as PieceReference values; castling
    // value 5 is refused, and an all-zero record with only an address set still passes.
    const std::vector<Case> cases = {
        {"a move", [](SpecificPlayerInfo_t&) {}, true},
        {"no squares, no piece", [](SpecificPlayerInfo_t& r) { r = {}; r.moveStart = Sq(-1, -1); r.moveEnd = Sq(-1, -1); }, true},
        {"the join record (address only)", [](SpecificPlayerInfo_t& r) { r = {}; r.IP_address = 0x0A000064; }, true},
        {"side to move 2", [](SpecificPlayerInfo_t& r) { r.whoseMove = static_cast<PlayerPosition_enum>(2); }, false},
        {"castling 5", [](SpecificPlayerInfo_t& r) { r.castleType = static_cast<CastleType_enum>(5); }, false},
        {"acknowledge 2", [](SpecificPlayerInfo_t& r) { r.acknowledge = 2; }, false},
        {"gameDone 7", [](SpecificPlayerInfo_t& r) { r.gameDone = 7; }, false},
        {"start square off the board", [](SpecificPlayerInfo_t& r) { r.moveStart = Sq(8, 0); }, false},
        {"end square half none", [](SpecificPlayerInfo_t& r) { r.moveEnd = Sq(-1, 3); }, false},
        {"end square far off", [](SpecificPlayerInfo_t& r) { r.moveEnd = Sq(100, -100); }, false},
        {"piece reference an address", [](SpecificPlayerInfo_t& r) { r.pieceSelected = 0x20000800; }, false},
        {"piece reference past the pieces", [](SpecificPlayerInfo_t& r) { r.pieceSelected = 0x43480021; }, false},
        {"checker reference an address", [](SpecificPlayerInfo_t& r) { r.checker = 0x20000800; }, false},
        {"checker a piece", [](SpecificPlayerInfo_t& r) { r.checker = PieceReference(3); }, true},
    };
    for (const Case& c : cases) {
        SpecificPlayerInfo_t r = BlackE5();
        c.change(r);
        // The case name is streamed so a failing expectation says which edit broke it.
        EXPECT_EQ(IsWellFormedTurnRecord(r), c.ok) << c.name;
    }
}

// Taking a turn also checks the record against white's board: it must hand the move to white, name
// a live black piece standing on moveStart, end on the board and castle only on black's side.
TEST(TurnRecords, NewTurn)
{
    struct Case {
        std::string name;
        void (*change)(SpecificPlayerInfo_t&, Position&);
        bool taken;
    };
    // A record already applied is refused by its start square: once the pawn stands on y 3, the
    // repeated hand-over no longer matches moveStart y 1.
    const std::vector<Case> cases = {
        {"black's move to white", [](SpecificPlayerInfo_t&, Position&) {}, true},
        {"still black to move", [](SpecificPlayerInfo_t& r, Position&) { r.whoseMove = BLACK; }, false},
        {"a white piece moved by black", [](SpecificPlayerInfo_t& r, Position&) { r.pieceSelected = PieceReference(W_PAWN + 4); r.moveStart = Sq(4, 6); }, false},
        {"a captured piece", [](SpecificPlayerInfo_t&, Position& p) { p.piece(B_PAWN + 4)->isAlive = 0; }, false},
        {"an old hand-over: the pawn already left e7", [](SpecificPlayerInfo_t&, Position& p) { p.piece(B_PAWN + 4)->y = 3; }, false},
        {"no piece", [](SpecificPlayerInfo_t& r, Position&) { r.pieceSelected = 0; }, false},
        {"a leftover join record", [](SpecificPlayerInfo_t& r, Position&) { r = {}; r.IP_address = 0x0A000064; }, false},
        {"no end square", [](SpecificPlayerInfo_t& r, Position&) { r.moveEnd = Sq(-1, -1); }, false},
        {"end square off the board", [](SpecificPlayerInfo_t& r, Position&) { r.moveEnd = Sq(4, 9); }, false},
        {"black castles its own rook", [](SpecificPlayerInfo_t& r, Position&) { r.castleType = BLACK_KING; }, true},
        {"black castles white's rook", [](SpecificPlayerInfo_t& r, Position&) { r.castleType = WHITE_QUEEN; }, false},
    };
    for (const Case& c : cases) {
        Position pos;
        // The Position constructor leaves every piece captured; setting up again restores the full
        // opening board, which the first case needs for the pawn move to be taken.
        SetUpPieces(pos.players);
        SpecificPlayerInfo_t r = BlackE5();
        c.change(r, pos);
        EXPECT_EQ(IsNewTurnFor(r, WHITE, pos.players), c.taken) << c.name;
    }
}

// The mover keeps what it sent and matches the reply against it: acknowledge must be 1 and the
// piece, end square and side to move must match, while checker, gameDone and a castling cleared to
// NO_CASTLE may differ; a bad reference still refuses it.
TEST(TurnRecords, AcknowledgementOfThisMove)
{
    SpecificPlayerInfo_t sent = BlackE5();   // as the mover sends it: white to move now
    // A castling is set so one case can show the peer clearing it.
    sent.castleType = BLACK_KING;
    struct Case {
        std::string name;
        void (*change)(SpecificPlayerInfo_t&);
        bool ack;
    };
    const std::vector<Case> cases = {
        {"the move repeated back with acknowledge", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; }, true},
        {"with the peer's checker and gameDone", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.gameDone = 1; r.checker = PieceReference(30); }, true},
        {"the peer has drawn the castling and cleared it", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.castleType = NO_CASTLE; }, true},
        {"acknowledge 0", [](SpecificPlayerInfo_t&) {}, false},
        {"another end square", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.moveEnd = Sq(4, 2); }, false},
        {"another piece", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.pieceSelected = PieceReference(B_PAWN + 3); }, false},
        {"the previous turn's record", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.whoseMove = BLACK; }, false},
        {"a leftover join record", [](SpecificPlayerInfo_t& r) { r = {}; r.IP_address = 0x0A000064; }, false},
        {"a bad reference", [](SpecificPlayerInfo_t& r) { r.acknowledge = 1; r.checker = 0x20000000; }, false},
    };
    for (const Case& c : cases) {
        SpecificPlayerInfo_t r = sent;
        c.change(r);
        EXPECT_EQ(IsAcknowledgementOf(r, sent), c.ack) << c.name;
    }
}

} // namespace

namespace {

// ClassifyPeerRecord sorts what white's waiting board receives: a proper hand-over is a new turn,
// a record still giving black the move but with gameDone set carries only the end of the game, and
// a record with a square off the board is dropped.
TEST(TurnRecords, WaitingBoard)
{
    Position pos;
    SetUpPieces(pos.players);
    SpecificPlayerInfo_t idle = BlackE5();
    idle.whoseMove = BLACK;   // the peer still to move, sending its turn record
    idle.gameDone = 1;
    SpecificPlayerInfo_t garbled = BlackE5();
    // Nine is past the 0..7 board on both axes.
    garbled.moveEnd = Sq(9, 9);
    EXPECT_EQ(ClassifyPeerRecord(BlackE5(), WHITE, pos.players), PeerRecord::NewTurn);
    EXPECT_EQ(ClassifyPeerRecord(idle, WHITE, pos.players), PeerRecord::GameDoneOnly);
    EXPECT_EQ(ClassifyPeerRecord(garbled, WHITE, pos.players), PeerRecord::Drop);
}

// A flood of random and half-random records, each taken as the waiting board
// takes it: whatever comes, the pieces stay on the board and only a move of
// one of the sender's live pieces from its own square changes any of them.
TEST(TurnRecords, FloodOfGarbledRecords)
{
    // A fixed seed makes every run the same; the generator is a 32-bit linear congruential step.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so only the top 24 bits are handed out.
        return seed >> 8;
    };
    Position pos;
    SetUpPieces(pos.players);
    uint32_t taken = 0;
    for (int i = 0; i < 200000; ++i) {
        SpecificPlayerInfo_t r{};
        auto* bytes = reinterpret_cast<uint8_t*>(&r);
        // Every byte of the record starts random, so fields take values far outside their ranges.
        for (size_t b = 0; b < sizeof r; ++b) bytes[b] = static_cast<uint8_t>(next());
        if (i % 2 == 0) {
            // Half of them close to real moves: a valid reference and small squares.
            r.pieceSelected = PieceReference(static_cast<int32_t>(next() % 33) - 1);
            // The checker is cleared so only the fields set here decide whether these records
            // pass.
            r.checker = 0;
            // Squares run from -1 to 8, one past the board on each side.
            r.moveStart = Sq(static_cast<int>(next() % 10) - 1, static_cast<int>(next() % 10) - 1);
            r.moveEnd = Sq(static_cast<int>(next() % 10) - 1, static_cast<int>(next() % 10) - 1);
            int32_t named = -1;
            // When the reference names a real piece, half the time its own square becomes the
            // start, so the ownership and position checks can pass and some records are taken.
            if (next() % 2 == 0 && ResolvePieceReference(r.pieceSelected, &named) && named >= 0) {
                const Piece_t* p = pos.piece(static_cast<uint32_t>(named));
                r.moveStart = Sq(p->x, p->y);   // the piece's own square, as a real move has
            }
            // Each range includes one value past what is accepted: side 2 and castling 5.
            r.whoseMove = static_cast<PlayerPosition_enum>(next() % 3);
            r.castleType = static_cast<CastleType_enum>(next() % 6);
            r.acknowledge = static_cast<uint8_t>(next() % 2);
            r.gameDone = static_cast<uint8_t>(next() % 2);
        }
        // The receiving side alternates between 0 and 1 so records aimed at both boards are tried.
        const auto me = static_cast<PlayerPosition_enum>(i % 2);
        Player_t before[2];
        std::memcpy(before, pos.players, sizeof before);
        // Anything not taken as a new turn must leave both players byte for byte unchanged.
        if (ClassifyPeerRecord(r, me, pos.players) != PeerRecord::NewTurn) {
            ASSERT_EQ(std::memcmp(before, pos.players, sizeof before), 0);
            continue;
        }
        ++taken;
        int32_t index = -1;
        // A taken record must resolve to a real piece of the sender, standing on the column of
        // moveStart.
        ASSERT_TRUE(ResolvePieceReference(r.pieceSelected, &index));
        ASSERT_GE(index, 0);
        const Piece_t* mover = pos.piece(static_cast<uint32_t>(index));
        ASSERT_NE(mover->playerColor, me);
        ASSERT_EQ(mover->x, r.moveStart.x);
        // Applying the move must keep every coordinate on the board; x and y are unsigned bytes,
        // so a wrapped -1 would read as 255 and fail too.
        ApplyMove(pos.players, static_cast<uint32_t>(index), r.moveEnd, r.castleType);
        for (uint32_t p = 0; p < kPieceCount; ++p) {
            ASSERT_LE(pos.piece(p)->x, 7);
            ASSERT_LE(pos.piece(p)->y, 7);
        }
        // Every twentieth taken move resets the board, so captures and moved pieces do not leave
        // too few records that can be taken.
        if (taken % 20 == 0) SetUpPieces(pos.players);   // a fresh board now and then keeps moves possible
    }
    // More than 1000 taken moves shows the near-real half really reaches the path that changes the
    // board.
    EXPECT_GT(taken, 1000u);
}

} // namespace

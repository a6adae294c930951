// Chess's received turn records, in any order, against the pieces of a game:
// each record taken as the board waiting for its peer's move takes it (a new
// turn is applied to the pieces, as the drawing thread applies it), or
// compared as the acknowledgement of the last hand-over; after each move the
// mate search runs on a copy, as the mate thread runs it. What passes must be
// what the drawing and the piece tables rely on: every piece on the board,
// every reference naming one of the 32 pieces or none, and the squares
// between a checker and a king stored inside their array.
#include <memory>

#include "chess.h"
#include "fuzz_input.h"
#include "mate_search.h"
#include "move_rules.h"
#include "turn_records.h"

namespace {

bool OnBoard(const Piece_t& piece) { return piece.x <= 7 && piece.y <= 7; }
bool IsNone(Square_t s) { return s.x == -1 && s.y == -1; }

// A reference that resolves names a piece of the 32 or none, and is what the
// sender would have written for it.
void CheckReference(uint32_t reference)
{
    int32_t index = -2;
    if (!ResolvePieceReference(reference, &index)) return;
    FUZZ_CHECK(index >= -1 && index < static_cast<int32_t>(kPieceCount));
    FUZZ_CHECK(PieceReference(index) == reference);
}

void CheckAllOnBoard(Player_t* players)
{
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        const Piece_t* piece = PieceByIndex(players, i);
        FUZZ_CHECK(piece != nullptr);
        FUZZ_CHECK(OnBoard(*piece));
        FUZZ_CHECK(piece->isAlive <= 1);
    }
}

// The squares between the checker and each king, into an array of exactly
// kBlockSquares (on the heap, so a step past it is a finding). When the
// checker does attack that king along its line, every stored square is on
// the board.
void CheckBlockSquares(MateSearch& search, uint32_t side)
{
    if (search.checker < 0) return;
    const Piece_t& checker = *PieceByIndex(search.players, static_cast<uint32_t>(search.checker));
    const Piece_t& king = search.players[side].king;
    const Square_t kingSquare = {static_cast<int8_t>(king.x), static_cast<int8_t>(king.y)};
    const bool attacks = isValidMove(search.players, &checker, kingSquare, nullptr);
    for (const bool diagonal : {true, false}) {
        std::unique_ptr<Square_t[]> file(new Square_t[kBlockSquares]);
        for (uint32_t i = 0; i < kBlockSquares; ++i) file[i] = {-1, -1};
        if (diagonal) {
            returnCheckFileBishop(search, kingSquare, file.get());
        } else {
            returnCheckFileRook(search, kingSquare, file.get());
        }
        Piece_t asLine = checker;
        asLine.piece = diagonal ? BISHOP : ROOK;
        const bool alongLine = (checker.piece == QUEEN || checker.piece == asLine.piece) && attacks &&
                               isValidMove(search.players, &asLine, kingSquare, nullptr);
        if (!alongLine) continue;
        for (uint32_t i = 0; i < kBlockSquares; ++i) FUZZ_CHECK(IsNone(file[i]) || IsOnBoard(file[i]));
    }
}

// The mate thread's search on a copy of the pieces; the checker it finds is
// sent in the turn records, so its reference must resolve back to it.
void RunMateSearch(Player_t* players)
{
    MateSearch search;
    search.players[WHITE] = players[WHITE];
    search.players[BLACK] = players[BLACK];
    search.checker = -1;
    uint8_t mated[2] = {0, 0};
    isCheckmate(search, mated);
    FUZZ_CHECK(mated[WHITE] <= 1 && mated[BLACK] <= 1);
    FUZZ_CHECK(search.checker >= -1 && search.checker < static_cast<int32_t>(kPieceCount));
    if (search.checker >= 0) {
        int32_t index = -2;
        FUZZ_CHECK(ResolvePieceReference(PieceReference(search.checker), &index));
        FUZZ_CHECK(index == search.checker);
    }
    // The search works on its copy only; the copy's pieces stay on the board.
    CheckAllOnBoard(search.players);
    CheckBlockSquares(search, WHITE);
    CheckBlockSquares(search, BLACK);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    Player_t players[2];
    SetUpPieces(players);
    SpecificPlayerInfo_t sent{};   // the last hand-over, whose acknowledgement is awaited
    while (in.more()) {
        const uint8_t op = in.byte();
        const auto me = static_cast<PlayerPosition_enum>(op & 1);
        const uint8_t kind = static_cast<uint8_t>((op >> 1) % 4);
        if (kind == 3) {   // a new game
            SetUpPieces(players);
            continue;
        }
        SpecificPlayerInfo_t received;
        in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
        CheckReference(received.pieceSelected);
        CheckReference(received.checker);
        if (IsWellFormedTurnRecord(received)) {
            int32_t index = -2;
            FUZZ_CHECK(ResolvePieceReference(received.pieceSelected, &index));
            FUZZ_CHECK(index >= -1 && index < static_cast<int32_t>(kPieceCount));
            FUZZ_CHECK(received.whoseMove == WHITE || received.whoseMove == BLACK);
            FUZZ_CHECK(received.castleType <= BLACK_QUEEN);
        }
        if (kind == 2) {   // an acknowledgement of the last hand-over
            if (IsAcknowledgementOf(received, sent)) {
                FUZZ_CHECK(received.acknowledge == 1);
                FUZZ_CHECK(received.pieceSelected == sent.pieceSelected);
            }
            sent = received;   // the next hand-over
            sent.acknowledge = 0;
            continue;
        }
        Player_t before[2];
        __builtin_memcpy(before, players, sizeof before);
        const PeerRecord what = ClassifyPeerRecord(received, me, players);
        FUZZ_CHECK(__builtin_memcmp(before, players, sizeof before) == 0);   // checks change nothing
        if (what == PeerRecord::GameDoneOnly) {
            FUZZ_CHECK(received.gameDone <= 1);   // what the board takes into its own record
            continue;
        }
        if (what != PeerRecord::NewTurn) continue;
        // The move as the drawing thread applies it, and the squares it repaints.
        const SpecificPlayerInfo_t move = received;
        FUZZ_CHECK(IsOnBoard(move.moveStart) && IsOnBoard(move.moveEnd));
        int32_t index = -1;
        FUZZ_CHECK(ResolvePieceReference(move.pieceSelected, &index) && index >= 0 &&
                   index < static_cast<int32_t>(kPieceCount));
        const Piece_t* mover = PieceByIndex(players, static_cast<uint32_t>(index));
        FUZZ_CHECK(mover != nullptr && mover->isAlive == 1 && mover->playerColor != me);
        const AppliedMove castling = ApplyMove(players, static_cast<uint32_t>(index), move.moveEnd, move.castleType);
        if (castling.rook != nullptr) {
            FUZZ_CHECK(PieceIndex(players, castling.rook) >= 0);
            FUZZ_CHECK(IsOnBoard(castling.rookFrom));
            FUZZ_CHECK(OnBoard(*castling.rook));
        }
        CheckAllOnBoard(players);
        RunMateSearch(players);
    }
    return 0;
}

// The board and its pieces on the screen, and the move entry: two touches,
// a piece of the side to move and then its destination, make a move.
#include "LCD.h"
#include "board_geometry.h"
#include "chess.h"
#include "move_rules.h"
#include "piece_pictures.h"

namespace {
static_assert(kPictureSide == kPictureSize, "the pictures are drawn kPictureSize pixels square");
constexpr uint8_t kDarkBelow = 70;    // grey levels below are drawn black
constexpr uint8_t kLightAbove = 175;  // above, white; between, the square shows through
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
// After a touch is handled, debounceHandler sleeps this long before re-arming the pen interrupt,
// so one press is taken only once.
constexpr uint32_t kTouchGuardMs = 100;

// Only a networked game in which this board plays black turns the board; local play is never
// rotated, so both drawing and touch stay in board coordinates.
bool IsRotated(void) { return !isLocal && playerTypeWB == BLACK; }

const uint8_t* PictureOf(const Piece_t& piece)
{
    // Any kind past KING gets the pawn picture, so the table index never goes beyond KING.
    const uint32_t kind = piece.piece <= KING ? piece.piece : PAWN;
    return kPiecePictures[piece.playerColor == WHITE ? 0 : 1][kind];
}

void FillSquare(Square_t square, uint16_t colour)
{
    // The board square is mapped to its screen square first; the board starts kBoardLeft pixels
    // from the left and at the top edge.
    const Square_t s = ScreenSquare(square, IsRotated());
    const auto x = static_cast<int16_t>(kSquareSize * s.x + kBoardLeft);
    const auto y = static_cast<int16_t>(kSquareSize * s.y);
    LCD_DrawRectangle(x, static_cast<int16_t>(x + kSquareSize), y, static_cast<int16_t>(y + kSquareSize), colour);
}

Square_t SquareOf(const Piece_t& piece) { return {static_cast<int8_t>(piece.x), static_cast<int8_t>(piece.y)}; }

Piece_t* SelectedPiece(void)
{
    int32_t index = -1;
    // A failed lookup and a negative index both mean nothing is selected.
    if (!ResolvePieceReference(game.player.pieceSelected, &index) || index < 0) return nullptr;
    return PieceByIndex(game.players, static_cast<uint32_t>(index));
}

void Select(Piece_t* piece)
{
    const Square_t square = SquareOf(*piece);
    ZOLKA_WaitSemaphore(&LCD_BUS);
    FillSquare(square, kHighlight);
    drawPiece(*piece, false);
    ZOLKA_SignalSemaphore(&LCD_BUS);
    // The copy lets CancelSelection redraw the piece and its square even after the shared record
    // has changed.
    selectedPieceCopy = *piece;
    game.player.pieceSelected = PieceReference(PieceIndex(game.players, piece));
    // A set localStart tells debounceHandler that the next touch is the destination.
    localStart = square;
    game.player.moveStart = square;
    game.squareSelected = square;
}

void CancelSelection(void)
{
    ZOLKA_WaitSemaphore(&LCD_BUS);
    // The square gets its own colour back and the piece is drawn over it, undoing Select's
    // highlight.
    FillSquare(SquareOf(selectedPieceCopy), SquareColour(SquareOf(selectedPieceCopy)));
    drawPiece(selectedPieceCopy, false);
    ZOLKA_SignalSemaphore(&LCD_BUS);
    clearSquare(&game.squareSelected);
    clearSquare(&localStart);
}

void EnterMove(Square_t dest)
{
    game.player.moveEnd = dest;
    clearSquare(&localStart);
    // The drawing works from its own copy of the move: the record itself is
    // rewritten by the hand-over and by the peer's records.
    moveToDraw = game.player;
    // While localShouldDraw or changeWhoseMove is set, debounceHandler ignores touches until the
    // move has been drawn or handed over.
    localShouldDraw = true;
    if (isLocal) {
        flipWhoseMove();
        // In a local game, one board plays both sides, so the side it answers for flips with the
        // move.
        playerTypeWB = static_cast<uint8_t>(1 - playerTypeWB);   // the other player now moves here
    } else {
        changeWhoseMove = true;
    }
}
} // namespace

void boardInit(void)
{
    game.player.whoseMove = WHITE;
    clearSquare(&game.squareSelected);
    clearSquare(&game.player.moveStart);
    game.player.gameDone = 0;
    SetUpPieces(game.players);
    // pieceArray holds pointers into game.players, not copies.
    for (uint32_t i = 0; i < kPieceCount; ++i) pieceArray[i] = PieceByIndex(game.players, i);

    ZOLKA_WaitSemaphore(&LCD_BUS);
    // Row by row from the top; the colour pattern is the same in both views.
    for (int8_t y = 0; y < 8; ++y) {
        for (int8_t x = 0; x < 8; ++x) LCD_clearSquare({x, y});
    }
    for (Piece_t* piece : pieceArray) drawPiece(*piece, false);
    ZOLKA_SignalSemaphore(&LCD_BUS);
}

void drawPiece(Piece_t piece, bool isSquareSelected)
{
    // Callers hold LCD_BUS around this, as boardInit and Select do; a captured piece leaves its
    // square untouched.
    if (piece.isAlive == 0) return;
    const Square_t s = ScreenSquare(SquareOf(piece), IsRotated());
    const uint8_t* picture = PictureOf(piece);
    const int32_t left = kSquareSize * s.x + kBoardLeft + kPictureInset;
    const int32_t top = kSquareSize * s.y + kPictureInset;
    // A selected piece's dark pixels are drawn in the highlight colour.
    const uint16_t dark = isSquareSelected ? kHighlight : kBlack;
    for (int32_t r = 0; r < kPictureSize; ++r) {
        for (int32_t c = 0; c < kPictureSize; ++c) {
            // The picture is row-major: r=1, c=2 reads byte kPictureSize + 2.
            const uint8_t grey = picture[r * kPictureSize + c];
            const auto px = static_cast<uint16_t>(left + c);
            const auto py = static_cast<uint16_t>(top + r);
            if (grey < kDarkBelow) {
                LCD_SetPoint(px, py, dark);
            } else if (grey > kLightAbove) {
                LCD_SetPoint(px, py, kWhite);
            }
        }
    }
}

// No lock is taken here; boardInit holds LCD_BUS around its calls.
void LCD_clearSquare(Square_t square) { FillSquare(square, SquareColour(square)); }

void DrawText(uint16_t x, uint16_t y, const char* text, uint16_t colour)
{
    ZOLKA_WaitSemaphore(&LCD_BUS);
    LCD_Text(x, y, text, colour);
    ZOLKA_SignalSemaphore(&LCD_BUS);
}

void debounceHandler(void)
{
    ZOLKA_WaitSemaphore(&LCD_BUS);
    Point p = TP_ReadXY();
    ZOLKA_SignalSemaphore(&LCD_BUS);
    // On a rotated board the touch is mirrored back into board coordinates.
    if (IsRotated()) p = MirrorTouch(p);

    if (game.player.whoseMove == playerTypeWB && !changeWhoseMove && !localShouldDraw) {
        // A localStart of (-1, -1) means no piece has been chosen yet.
        if (localStart.x == -1 && localStart.y == -1) {
            Piece_t* piece = getPressedPiece(game.players, p);
            if (piece != nullptr && piece->playerColor == game.player.whoseMove) {
                Select(piece);
            } else {
                clearSquare(&game.squareSelected);
            }
        } else {
            const Square_t dest = getSquarePointIsIn(p);
            const Piece_t* piece = SelectedPiece();
            // isValidMove works on a copy of the castle type, which is stored only when the move
            // is valid.
            CastleType_enum castle = game.player.castleType;
            if (piece != nullptr && isValidMove(game.players, piece, dest, &castle)) {
                game.player.castleType = castle;
                EnterMove(dest);
            } else {
                CancelSelection();
            }
        }
    }
    // The handler runs as its own thread: it waits, re-arms the pen interrupt, then ends itself.
    sleep(kTouchGuardMs);
    RearmPenInterrupt();
    ZOLKA_KillSelf();
}

// The turn exchange between the boards, the drawing of each move, and the
// mate screen.
//
// The board to move sends its turn record every 20 ms. A move entered on it
// is handed over: the record, now naming the peer as side to move and
// carrying the move, is sent again after every receive until the peer's
// acknowledgement of that move comes back (no limit). The peer checks the
// record, takes the turn, draws the move and acknowledges 30 times.
#include "LCD.h"
#include "board_geometry.h"
#include "chess.h"
#include "driverlib.h"
#include "move_rules.h"
#include "msp432_registers.h"
#include "turn_records.h"
#include "wifi_link.h"

namespace {
constexpr uint32_t kTurnRecordPeriodMs = 20;
constexpr uint32_t kAfterHandOverMs = 30;
constexpr uint32_t kAfterEmptyReceiveMs = 1;
constexpr uint32_t kAfterRecordMs = 5;
constexpr uint32_t kAcknowledgements = 30;
constexpr uint32_t kAcknowledgementGapMs = 10;
constexpr uint32_t kDrawPollMs = 200;
constexpr uint32_t kRestartPromptMs = 3000;
constexpr uint32_t kCyclesPerMs = 48000;
constexpr uint8_t kPen = 0x01;   // P4.0, low while the screen is touched

void Send(SpecificPlayerInfo_t* record) { SendRecord(*record, sending_ip_addr); }

// Waits without giving up the processor (three cycles per delay iteration).
void BusyDelayMs(uint32_t ms) { SysCtlDelay(ms * kCyclesPerMs / 3); }

void HandOver(void)
{
    flipWhoseMove();
    game.player.acknowledge = 0;
    for (;;) {
        game.player.acknowledge = 0;
        Send(&game.player);
        SpecificPlayerInfo_t received;
        if (ReceiveRecord(received) == 0 && IsAcknowledgementOf(received, game.player)) {
            game.player = received;
            break;
        }
    }
    changeWhoseMove = false;   // releases the drawing on this board
    sleep(kAfterHandOverMs);
}

void TakeTurn(const SpecificPlayerInfo_t& record)
{
    game.player = record;
    moveToDraw = record;
    localShouldDraw = true;
    game.player.acknowledge = 1;
    // The acknowledgement repeats the peer's move back to it.
    SpecificPlayerInfo_t acknowledgement = record;
    acknowledgement.acknowledge = 1;
    for (uint32_t i = 0; i < kAcknowledgements; ++i) {
        Send(&acknowledgement);
        BusyDelayMs(kAcknowledgementGapMs);
    }
}

void DrawMove(const SpecificPlayerInfo_t& move)
{
    // The pieces change at once, so the mate search's copy never sees half a move.
    const int32_t state = StartCriticalSection();
    int32_t index = -1;
    AppliedMove castling{nullptr, {-1, -1}};
    if (ResolvePieceReference(move.pieceSelected, &index) && index >= 0) {
        castling = ApplyMove(game.players, static_cast<uint32_t>(index), move.moveEnd, move.castleType);
    }
    EndCriticalSection(state);

    ZOLKA_WaitSemaphore(&LCD_BUS);
    LCD_clearSquare(move.moveStart);
    LCD_clearSquare(move.moveEnd);
    if (ResolvePieceReference(move.pieceSelected, &index) && index >= 0) {
        drawPiece(*PieceByIndex(game.players, static_cast<uint32_t>(index)), false);
    }
    if (castling.rook != nullptr) {
        // A captured rook's last square is repainted empty and nothing is drawn for it.
        LCD_clearSquare(castling.rookFrom);
        drawPiece(*castling.rook, false);
    }
    ZOLKA_SignalSemaphore(&LCD_BUS);
    localShouldDraw = false;
    game.player.castleType = NO_CASTLE;
}

[[noreturn]] void MateScreen(void)
{
    DrawText(0, 0, "Mate!", kMateRed);
    sleep(kRestartPromptMs);
    DrawText(60, 120, "Touch Anywhere to Restart", kMateRed);
    while ((GPIO_PORT_REG8(4, GPIO_IN_OFS) & kPen) != 0) {
    }
    RestartBoard();
    for (;;) {
    }
}
} // namespace

void flipWhoseMove(void) { game.player.whoseMove = game.player.whoseMove == WHITE ? BLACK : WHITE; }

void WiFiThread(void)
{
    for (;;) {
        while (game.player.whoseMove == playerTypeWB) {
            if (changeWhoseMove) {
                HandOver();
            } else {
                Send(&game.player);
                sleep(kTurnRecordPeriodMs);
            }
        }
        // The peer is to move: its records are received into scratch and checked.
        SpecificPlayerInfo_t received;
        while (ReceiveRecord(received) < 0) {
            sleep(kAfterEmptyReceiveMs);
        }
        switch (ClassifyPeerRecord(received, static_cast<PlayerPosition_enum>(playerTypeWB), game.players)) {
        case PeerRecord::NewTurn: TakeTurn(received); break;
        case PeerRecord::GameDoneOnly:
            game.player.gameDone = received.gameDone;   // the peer's search result travels in its records
            break;
        case PeerRecord::Drop: break;
        }
        sleep(kAfterRecordMs);
    }
}

void DrawObjects(void)
{
    for (;;) {
        if (game.player.gameDone == 1) {
            MateScreen();
        } else if (localShouldDraw && !changeWhoseMove) {
            const SpecificPlayerInfo_t move = moveToDraw;
            DrawMove(move);
        } else {
            sleep(kDrawPollMs);
        }
    }
}

void RestartBoard(void) { ResetCtl_initiateHardReset(); }

// Chess: local play at one touch screen, or two boards over the Wi-Fi link
// with the host as white and the client as black.
//
// Each board validates only its own player's moves; the boards hand each
// move over in a 20-byte turn record and acknowledge it. Squares are (x, y),
// x the column 0..7 from the left and y the row 0..7 from the top as white
// sees the board; white starts on rows 6 and 7, black on rows 0 and 1.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstdint>

#include "zolka.h"

// ---- Enumerations (one byte each in every record) ---------------------------------
enum Piece_enum : uint8_t { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5 };
enum PlayerPosition_enum : uint8_t { WHITE = 0, BLACK = 1 };
enum CastleType_enum : uint8_t { NO_CASTLE = 0, WHITE_KING = 1, WHITE_QUEEN = 2, BLACK_KING = 3, BLACK_QUEEN = 4 };
enum Move_SE_enum : uint8_t { X = 0, Y = 1 };

// ---- Records --------------------------------------------------------------------------
// A square; (-1, -1) is no square.
struct __attribute__((packed)) Square_t {
    int8_t x;
    int8_t y;
};
static_assert(sizeof(Square_t) == 2);

struct __attribute__((packed)) Piece_t {
    Piece_enum piece;                  // a pawn reaching the far row becomes QUEEN in place
    uint16_t color;                    // 0xFFFF white, 0x0000 black (not used for drawing)
    uint8_t x;                         // column 0..7
    uint8_t y;                         // row 0..7
    uint8_t isAlive;                   // 0 once captured; the piece keeps its last square
    PlayerPosition_enum playerColor;   // owning side
};
static_assert(sizeof(Piece_t) == 7);

// One side's pieces; rook[0] starts in column 0, rook[1] in column 7.
struct __attribute__((packed)) Player_t {
    uint16_t color;
    Piece_t pawn[8];
    Piece_t knight[2];
    Piece_t bishop[2];
    Piece_t rook[2];
    Piece_t queen;
    Piece_t king;
};
static_assert(sizeof(Player_t) == 114);

// The turn record the boards exchange (also the client's join record).
// Piece references are encoded by PieceReference (rules.h): a fixed tag and
// the piece's place in the piece order, 0 for none.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;      // the client's own address, from the join on
    uint32_t checker;         // the piece last found giving check; never read from a peer
    uint32_t pieceSelected;   // the selected piece, and after a move the piece that moved
    Square_t moveStart;
    Square_t moveEnd;
    PlayerPosition_enum whoseMove;
    CastleType_enum castleType;   // the castling this record's move performs
    uint8_t acknowledge;          // the receiver of a hand-over confirms it; also the join answer
    uint8_t gameDone;             // a side is checkmated
};
static_assert(sizeof(SpecificPlayerInfo_t) == 20);

// The whole game state; it crosses the link once, as the host's join answer.
struct __attribute__((packed)) Game_t {
    SpecificPlayerInfo_t player;
    Player_t players[2];      // [WHITE], [BLACK]
    Square_t squareSelected;  // the local player's selected square, (-1, -1) for none
};
static_assert(sizeof(Game_t) == 250);

constexpr uint32_t kPieceCount = 32;

// ---- Globals --------------------------------------------------------------------------------
extern Game_t game;
extern Piece_t* pieceArray[kPieceCount];
extern volatile uint8_t playerTypeWB;      // online: this board's side; local: the side to move
extern volatile bool isLocal;
extern volatile bool isStartOfGame;
extern volatile uint8_t screenSide;        // last start-screen touch: 0 none, 1 left, 2 right
extern Square_t localStart;
extern volatile bool localShouldDraw;
extern volatile bool changeWhoseMove;
extern SpecificPlayerInfo_t clientData;
extern uint32_t sending_ip_addr;
extern Piece_t selectedPieceCopy;
// The move waiting to be drawn on this board, copied when it was entered or received.
extern SpecificPlayerInfo_t moveToDraw;
// The display and the touch controller share one bus: threads hold this
// lock around every touch read and every drawing sequence.
extern semaphore_t LCD_BUS;

// ---- Start-up, menus and connection (main.cpp) ----------------------------------------------
void buttons_init(void);
void clearSquare(Square_t* square);
void GameStartDebounceHandler(void);
void DecidePlayerTypes(void);
void CreateGame(void);
void JoinGame(void);
void IdleThread(void);
// Re-arms the pen interrupt at the end of a touch thread.
void RearmPenInterrupt(void);
extern "C" void PORT4_IRQHandler(void);

// ---- Board, pieces and touch selection (board_and_touch.cpp) --------------------------------
void boardInit(void);
void drawPiece(Piece_t piece, bool isSquareSelected);
void LCD_clearSquare(Square_t square);
void debounceHandler(void);
// A string in the 8 x 16 font, under the bus lock.
void DrawText(uint16_t x, uint16_t y, const char* text, uint16_t colour);

// ---- Check and mate (mate_thread.cpp) --------------------------------------------------------
void CheckCheckMate(void);

// ---- Turn exchange, move drawing and mate screen (turn_exchange.cpp) -------------------------
void WiFiThread(void);
void DrawObjects(void);
void flipWhoseMove(void);
// Restarts the board from power-up.
void RestartBoard(void);

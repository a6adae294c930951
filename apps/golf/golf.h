// Golf: two boards race their own balls into the hole of an identical course.
//
// Both boards run this program; the role screen makes one the host (Up) and
// the other the client (Down). Each board aims its own ball with the joystick
// (a line in eight directions), shoots it with the LED power meter and the
// Down button, and finds the hole by reading the screen back. Ball positions
// never cross between the boards: only the join, each board's in-the-hole
// flag and the next-round handshake do. The host starts every round with Up.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations ---------------------------------------------------------------
// Aim directions; no direction has the value 6.
enum direction_t : uint8_t { N = 0, NW = 1, W = 2, SW = 3, S = 4, SE = 5, E = 7, NE = 8 };
enum playerColor : uint16_t { PLAYER_RED = 0xF800, PLAYER_BLUE = 0x0197, PLAYER_PURPLE = 0xF11F };
enum playerPosition_t : uint8_t { PLAYER0 = 0, PLAYER1 = 1 };

// ---- Records ----------------------------------------------------------------------
// The client's record (client to host), and the first member of the host's
// state record.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;    // client: its own address; host: the host address setting (never read)
    int16_t displacement;   // always 0
    uint8_t playerNumber;   // client 0, host 1; never read
    uint8_t ready;          // host: the client may leave its join wait; client: it has seen that
    uint8_t joined;         // client: 1 in every record; host: its player started the first round
    uint8_t acknowledge;    // host: it has seen the client's join; client: it has seen the host's
                            // acknowledge, or (end of round) the host's start of the next round
    uint8_t playerNum;      // the round the record belongs to: 0 during the join, then 1, 2, ...
                            // (wraps at 256); the peer takes win flags and the start of a round
                            // only from records of the round it expects
    uint8_t buttonPress;    // never written (0)
    uint8_t win;            // the sender's ball has fallen into the hole in this round
};
static_assert(sizeof(SpecificPlayerInfo_t) == 13);

struct __attribute__((packed)) GeneralPlayerInfo_t {
    uint16_t color;   // RGB565
};
static_assert(sizeof(GeneralPlayerInfo_t) == 2);

// The host's state record (host to client).
struct __attribute__((packed)) GameState_t {
    SpecificPlayerInfo_t player;      // the host's own record
    GeneralPlayerInfo_t players[2];   // end-of-round colours: [0] client won 0xF11F, [1] host won 0xFFE0
    uint8_t winner;                   // never written (0)
    uint8_t gameDone;                 // 1 from the end of a round on the host until its next start
};
static_assert(sizeof(GameState_t) == 19);

// This board's ball (not on the wire).
struct __attribute__((packed)) Ball_t {
    int16_t currentCenterX;
    int16_t currentCenterY;
    int8_t xVel;   // -1, 0 or +1 pixel per step
    int8_t yVel;
    uint16_t color;
    uint8_t alive;   // 1 while the ball moves
};
static_assert(sizeof(Ball_t) == 9);

// The centre at which the ball was last drawn.
struct PrevBall_t {
    int16_t CenterX;
    int16_t CenterY;
};

// ---- Colours and screen positions -----------------------------------------------------
constexpr uint16_t COURSE_GREEN = 0x07E0;
constexpr uint16_t HOLE_WHITE = 0xFFFF;
constexpr uint16_t BLACK = 0x0000;
constexpr uint16_t BALL_COLOR = 0xF81F;
constexpr uint16_t HOST_WON_COLOR = 0xFFE0;
constexpr int16_t BALL_START_X = 150;
constexpr int16_t BALL_START_Y = 120;

// ---- Globals ------------------------------------------------------------------------------
extern volatile uint8_t isHost;
extern volatile uint8_t inHole;
extern volatile uint16_t power;
extern volatile direction_t direction;
extern volatile uint8_t winnerCol;
extern volatile playerPosition_t playerPosition;
extern SpecificPlayerInfo_t client;
extern GameState_t gameState;
extern Ball_t yourBall;
extern semaphore_t LCDLock;
extern semaphore_t WifiLock;
// The host's peer: the address the link verified with the client's first join record.
extern uint32_t clientAddress;

// ---- Start-up, join and thread sets (main.cpp) ---------------------------------------------
void GetPlayerRole(void);
void CreateGame(void);
void JoinGame(void);
void IdleThread(void);
void buttonPress(void);
// Draws a fresh course and adds the play threads of this board's role; the
// caller (a one-shot thread) then ends itself.
void StartThreadSet(void);
// Buttons read 0 when pressed.
bool UpPressed(void);
bool DownPressed(void);

// ---- Radio threads (radio_threads.cpp) -------------------------------------------------------
void SendDataToClient(void);
void ReceiveDataFromClient(void);
void SendDataToHost(void);
void ReceiveDataFromHost(void);
// One record from the peer within the link's wait, taken only when its checks
// pass: the host's from its verified client, the client's from the host.
bool ReceiveClientRecord(SpecificPlayerInfo_t* record);
bool ReceiveStateRecord(GameState_t* record);
// A checked state record into the client's copy; the end-of-round colours
// stay the ones set at start-up.
void TakeStateRecord(const GameState_t* record);
// This board's own record to its peer (host: the state record to its client).
void SendOwnRecord(void);

// ---- Aiming line (aiming_line.cpp) -----------------------------------------------------------
void drawLine(void);
extern "C" {
void LCD_DrawLine(int x0, int y0, int x1, int y1, uint16_t color);
void LCD_Ball(int16_t xPos, int16_t yPos, uint16_t Color);
}

// ---- Meter, flight and hole test (ball_threads.cpp) -------------------------------------------
void setLEDs(void);
void MoveBall(void);
void DrawObjects(void);
void setBallDirection(void);
void UpdateBallOnScreen(PrevBall_t* previousBall, Ball_t* currentBall);

// ---- Course and end of round (course_and_end.cpp) ---------------------------------------------
void drawBackground(void);
void setupBall(uint16_t Color);
void clearGameScreen(void);
void EndOfGameHost(void);
void EndOfGameClient(void);
// A rectangle (inclusive ends) cut to the panel; nothing when none of it is on the panel.
void FillOnPanel(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t color);
// The colour at a point, or black for a point off the panel.
uint16_t ReadOnPanel(int32_t x, int32_t y);

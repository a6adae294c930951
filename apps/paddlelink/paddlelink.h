// Paddlelink: the two-board ball-and-paddle game.
//
// Both boards run this program; the start screen makes one the host and the
// other the client. The host owns the game state: it spawns and moves up to
// eight balls, moves its own paddle (bottom, red) from its joystick and the
// client's paddle (top, blue) from the client's input records, and scores.
// The client reads its joystick, sends its input record and draws the state
// it receives. Both boards draw the playfield, show the points of the current
// game on the LEDs and, after a game, the next-or-end menu.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations ---------------------------------------------------------------
enum playerPosition : uint8_t { BOTTOM = 0, TOP = 1, RIGHT = 2, LEFT = 3 };
enum playerColor : uint16_t {
    PLAYER_RED = 0xF800,
    PLAYER_BLUE = 0x0197,
    PLAYER_GREEN = 0x07E0,
    PLAYER_YELLOW = 0xFFE0,
};
enum gameNextState : uint8_t { NextGame = 0, EndGame = 1, NA = 2 };

// ---- Records ----------------------------------------------------------------------
// The client's record: its join record, and its input record during play.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;    // the client's own address (getLocalIP); the host answers only its verified peer
    int16_t displacement;   // the client's paddle step for this record; 0 while joining
    uint8_t playerNumber;   // the client's playerCount at join time (2)
    uint8_t ready;          // 1 while the client shows the end-of-game menu, else 0
    uint8_t joined;         // set by the host when it accepts the client
    uint8_t acknowledge;    // set by the client once it has seen joined
};
static_assert(sizeof(SpecificPlayerInfo_t) == 10);

// One paddle.
struct __attribute__((packed)) GeneralPlayerInfo_t {
    int16_t currentCenter;   // screen column of the paddle's centre
    uint16_t color;          // RGB565
    playerPosition position;
};
static_assert(sizeof(GeneralPlayerInfo_t) == 5);

// One ball slot.
struct __attribute__((packed)) Ball_t {
    int16_t currentCenterX;   // leftmost column of the 5 x 5 ball
    int16_t currentCenterY;   // top row
    uint16_t color;           // white until a paddle hits it, then that paddle's colour
    uint8_t alive;            // the slot holds a ball (moving, or waiting to be erased)
    uint8_t kill;             // the ball has left the field and waits to be erased
};
static_assert(sizeof(Ball_t) == 8);

constexpr uint32_t MAX_NUM_OF_PLAYERS = 2;
constexpr uint32_t MAX_NUM_OF_BALLS = 8;

// The whole game state; the host's copy is authoritative and goes to the client whole.
struct __attribute__((packed)) GameState_t {
    SpecificPlayerInfo_t player;                     // host: the client's last record; client: its own
    GeneralPlayerInfo_t players[MAX_NUM_OF_PLAYERS]; // [0] host, bottom, red; [1] client, top, blue
    Ball_t balls[MAX_NUM_OF_BALLS];
    uint16_t numberOfBalls;                          // 0 (set at the start of each game)
    uint8_t winner;                                  // the host's choice after a game: 1 End Game, 0 Next Game
    uint8_t gameDone;                                // 1 from a side's 8th point until the next game starts
    uint8_t LEDScores[2];                            // points of the current game: [0] host, [1] client
    uint8_t overallScores[2];                        // games won: [0] host, [1] client
};
static_assert(sizeof(GameState_t) == 92);

// A ball's last drawn position, and a paddle's last drawn centre (not on the wire).
struct PrevBall_t {
    int16_t CenterX;
    int16_t CenterY;
};
struct PrevPlayer_t {
    int16_t Center;
};

// A ball or paddle that has not been drawn yet has this position.
constexpr int16_t NOT_DRAWN = -1;

// ---- Constants of the game -----------------------------------------------------------
constexpr uint8_t WINNING_SCORE = 8;
constexpr int16_t PADDLE_START_CENTER = 160;
constexpr uint32_t MAX_DISPLACEMENT = 10;   // the largest step of the joystick table

// ---- Globals ------------------------------------------------------------------------------
extern GameState_t gamestate;
extern PrevBall_t previousBalls[MAX_NUM_OF_BALLS];
extern uint8_t playerCount;
extern uint8_t ballCount;
extern volatile gameNextState nextState;
extern volatile playerType myPlayerType;
extern volatile uint8_t GameInitMode;
extern semaphore_t CC3100_SEMAPHORE;
extern semaphore_t LCDREADY;
extern semaphore_t LEDREADY;
// The host's verified peer: the address the link took the client's join from.
extern uint32_t clientAddress;

// ---- Start-up and join (main.cpp) ----------------------------------------------------------
void buttons_init(void);
void writeMainMenu(uint16_t Color);
void CreateGame(void);
void JoinGame(void);
void addHostThreads(void);
void addClientThreads(void);
void GetPlayerRole(void);
void fillPacket(GameState_t* gs, GameState_t* packet);
void emptyPacket(GameState_t* gs, GameState_t* packet);
// On-board LED2 pins P2.0 to P2.2 as outputs, all low; then one of them high.
void OnboardLedsInit(void);
void OnboardLedOn(uint8_t pin_mask);
constexpr uint8_t HOST_JOINED_LED = 0x02;     // P2.1
constexpr uint8_t CLIENT_JOINED_LED = 0x04;   // P2.2

extern "C" {
void PORT4_IRQHandler(void);
void PORT5_IRQHandler(void);
}

// ---- Host play threads (host_threads.cpp) ------------------------------------------------
void GenerateBall(void);
void MoveBall(void);
void ReadJoystickHost(void);
void ReceiveDataFromClient(void);
void SendDataToClient(void);

// ---- Client play threads, drawing and LEDs (client_and_drawing.cpp) ------------------------
void ReceiveDataFromHost(void);
void SendDataToHost(void);
void ReadJoystickClient(void);
void DrawObjects(void);
void MoveLEDs(void);
void IdleThread(void);
void InitBoardState(void);
void DrawPlayer(GeneralPlayerInfo_t* player);
void UpdatePlayerOnScreen(PrevPlayer_t* prevPlayerIn, GeneralPlayerInfo_t* outPlayer);
void UpdateBallOnScreen(PrevBall_t* previousBall, Ball_t* currentBall, uint16_t outColor);
// Takes a received state record into gamestate once its fields are checked:
// a state the host cannot send (StateRecordValid) is dropped and false
// returned; otherwise the client's own record stays, paddle centres and ball
// positions are clipped to the screen, points are kept within the LED bars.
bool TakeStateRecord(const GameState_t* received);

// Whether a received state counts the same games won as this board. The host
// counts a game before its choice and before the next game's first state, so
// every state of the game this board plays carries its counts; a state that
// differs comes from a game that has already ended (a late or repeated
// datagram).
bool CountsSameGamesWon(const GameState_t* received);

// ---- End of game (end_of_game.cpp) --------------------------------------------------------------
void EndOfGameHost(void);
void EndOfGameClient(void);
void writeGameMenu(uint16_t Color);

// Lumetrail: the light-trail game for three boards, one host and two clients.
//
// Every board runs this program; a touch on the role screen makes it the host
// (left half) or a client (right half). The host joins two clients one after
// the other, then owns the game: it moves the three heads one pixel every
// 10 ms, finds collisions by reading one pixel back from its own screen, and
// sends the whole state to both clients every 5 ms. Each client sends its
// player's requested direction every 2 ms and draws the heads it receives.
// Player 0 is the host (red), player 1 client 0 (blue), player 2 client 1
// (green).
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstdint>

#include "LCD.h"
#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations ---------------------------------------------------------------
enum playerNumber : uint8_t { ONE = 0, TWO = 1, THREE = 2 };
enum playerColor : uint16_t {
    TOKEN = 0xFFE0,
    PLAYER_RED = 0xF800,
    PLAYER_BLUE = 0x0197,
    PLAYER_MAGENTA = 0xF81F,
    PLAYER_GREEN = 0x07E0,
};

// ---- Records ----------------------------------------------------------------------
// A client's record (client to host): its join request and confirmation, its
// requested direction during play, its acknowledgement at the end of a game.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;   // the client's own address (getLocalIP)
    int8_t velocityX;      // requested direction: -1, 0 or +1 pixel per step
    int8_t velocityY;
    uint8_t ready;         // always 0
    uint8_t joined;        // 1 while asking to join; 0 in the confirmation and the first game; 1 after a restart
    uint8_t acknowledge;   // 1 in the records that acknowledge the end of a game
    int8_t clientNumber;   // 0 or 1, assigned at the join
};
static_assert(sizeof(SpecificPlayerInfo_t) == 10);

// One player's head.
struct __attribute__((packed)) GeneralPlayerInfo_t {
    int8_t velocityX;        // -1, 0 or +1 pixel per step
    int8_t velocityY;        // y grows down the screen
    int16_t positionX;       // head centre
    int16_t positionY;
    uint8_t playerNumber;    // never written (0)
    uint16_t color;          // RGB565 of the head and the trail
    uint8_t alive;           // 1 while the player is in the game
};
static_assert(sizeof(GeneralPlayerInfo_t) == 10);

constexpr uint32_t MAX_NUM_OF_CLIENTS = 2;
constexpr uint32_t MAX_NUM_OF_PLAYERS = 3;

// The host's state record (host to each client).
struct __attribute__((packed)) GameState_t {
    SpecificPlayerInfo_t clients[MAX_NUM_OF_CLIENTS];   // the host's copies of the client records
    GeneralPlayerInfo_t players[MAX_NUM_OF_PLAYERS];
    uint8_t winner;                                      // never written (0)
    uint8_t gameDone;                                    // 1 from the end of a game until the restart
    uint8_t ready;                                       // 1 once the join is done and at every restart
    uint8_t alive;                                       // players alive
    uint8_t overallScores[MAX_NUM_OF_PLAYERS];           // games won since power-up
    uint8_t activePlayers;                               // clients accepted so far in the join, 0 to 2
};
static_assert(sizeof(GameState_t) == 58);

// ---- Start tables, indexed by player (the fourth entry is never used) ------------------
extern const int16_t initialX[4];
extern const int16_t initialY[4];
extern const int8_t initialVeloX[4];
extern const int8_t initialVeloY[4];
extern const uint16_t playerColors[4];

// ---- Globals ------------------------------------------------------------------------------
extern GameState_t game;             // host: the game; client: the last sound state record
extern SpecificPlayerInfo_t client;  // client: its own record; host: the receive buffer of play and end
extern SpecificPlayerInfo_t clients[MAX_NUM_OF_CLIENTS];   // host: the receive buffers of the join
// Host: the address each client joined from; the only ones it sends to or
// takes that client's records from.
extern uint32_t joinedAddress[MAX_NUM_OF_CLIENTS];
extern volatile int flag;
extern volatile Point tp;
extern volatile int restart;
extern semaphore_t Wifi;
extern semaphore_t LCD;
extern semaphore_t LED;
extern semaphore_t PLAYER;

// ---- Start-up, role and join (main.cpp) --------------------------------------------------------
// P4.4, the restart button: input with pull-up, interrupt on the falling edge.
void RestartButtonInit(void);
playerType GetPlayerRole(void);
void CreateGame(void);
void JoinGame(void);
void AddHostThreads(void);
// Resets every player from the start tables.
void ResetPlayers(void);
// Lights this board's colour on the on-board RGB LED (P2.0 red, P2.1 green, P2.2 blue).
void LightBoardLed(uint8_t pin_mask);
constexpr uint8_t HOST_LED = 0x01;       // P2.0
constexpr uint8_t CLIENT_1_LED = 0x02;   // P2.1
constexpr uint8_t CLIENT_0_LED = 0x04;   // P2.2

extern "C" void PORT4_IRQHandler(void);

// ---- Radio threads (radio_threads.cpp) -----------------------------------------------------------
void SendDataToClient(void);
void ReceiveDataFromClient(void);
void SendDataToHost(void);
void ReceiveDataFromHost(void);
// Host: sends the state record to client slot i.
void SendStateTo(uint32_t i);
// Host: one bounded receive into `client`; the client slot the record came
// from when it is sound, else -1.
int32_t ReceiveClientRecord(void);
// Client: one bounded receive; true and the record in `game` when a sound one came.
bool ReceiveStateRecord(void);
// The handshakes' repeats: a record is sent again at most every 50 ms of
// board time, however short the link's receive wait, so a board waiting for
// an answer does not flood the other.
struct Repeater {
    bool started;
    uint32_t lastMs;
};
constexpr uint32_t HANDSHAKE_REPEAT_MS = 50;
// True (and the time noted) on the first call and once the repeat time has passed.
bool RepeatDue(Repeater* repeater);

// ---- Steering, movement and drawing (play_threads.cpp) -------------------------------------------
void ReadJoystickHost(void);
void ReadJoystickClient(void);
void DrawHost(void);
void DrawClient(void);
void IdleThread(void);

// ---- Board, end of game and restart (end_of_game.cpp) --------------------------------------------
void InitBoardState(void);
void updateOverallScores(void);
void EndOfGameHost(void);
void EndOfGameClient(void);

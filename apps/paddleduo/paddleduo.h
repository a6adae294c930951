// Paddleduo: the two-board ball-and-paddle game in which each board moves its
// own paddle.
//
// Both boards run this program; the role menu makes one the host and the
// other the client. Each board moves its own paddle from its own joystick and
// draws it at the bottom of its screen. The host owns the balls and the score
// bars and sends its paddle, the balls and the bars; the client sends only its
// paddle and shows the host's field with the rows mirrored, so that its own
// paddle is at the bottom too. Scores are LED bars only; play never ends.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations ---------------------------------------------------------------
enum playerColor : uint16_t { PLAYER_RED = 0xF800, PLAYER_BLUE = 0x0197 };
enum playerPosition : uint8_t { BOTTOM = 0, TOP = 1 };

// ---- Records ----------------------------------------------------------------------
// The join record, both ways.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;    // the client's own address (getLocalIP); the host replies to it
    int16_t displacement;   // 0 in the join record; in `self`, this board's last joystick step
    uint8_t playerNumber;   // 1
    uint8_t ready;          // set by the host as the last step of the join
    uint8_t joined;         // set by the client once it has seen acknowledge
    uint8_t acknowledge;    // set by the host when the first client record arrives
};
static_assert(sizeof(SpecificPlayerInfo_t) == 10);

// One paddle; also the client's play record.
struct __attribute__((packed)) GeneralPlayerInfo_t {
    int16_t currentCenter;   // screen column of the paddle's centre
    playerColor color;
    playerPosition position;   // BOTTOM in a board's own paddle, TOP in the other's
};
static_assert(sizeof(GeneralPlayerInfo_t) == 5);

struct __attribute__((packed)) Ball_t {
    int16_t currentCenterX;
    int16_t currentCenterY;   // the host's view; the client mirrors it
    uint16_t color;           // white until a paddle touches it, then that paddle's colour
    int16_t x_velocity;       // columns per step
    int16_t y_velocity;       // rows per step
    uint8_t alive;            // 1 while the ball is on the field
};
static_assert(sizeof(Ball_t) == 11);

constexpr uint32_t MAX_NUM_OF_BALLS = 8;

// The host's play record. Only players[0], balls and LEDScores are filled.
struct __attribute__((packed)) GameState_t {
    SpecificPlayerInfo_t player;
    GeneralPlayerInfo_t players[2];   // [0] the host's paddle
    Ball_t balls[MAX_NUM_OF_BALLS];
    uint16_t numberOfBalls;
    uint8_t winner;
    uint8_t gameDone;
    uint8_t LEDScores[2];   // [0] the client's bar, [1] the host's
    uint8_t overallScores[2];
};
static_assert(sizeof(GameState_t) == 116);
static_assert(offsetof(GameState_t, players) == 10);
static_assert(offsetof(GameState_t, balls) == 20);
static_assert(offsetof(GameState_t, LEDScores) == 112);

// A ball's last drawn state (not on the wire).
struct PrevBall_t {
    int16_t CenterX;
    int16_t CenterY;
    uint8_t alive;
};

// ---- Globals ------------------------------------------------------------------------------
extern SpecificPlayerInfo_t clientInfo;   // the join record; the host keeps the client's address in it
extern SpecificPlayerInfo_t self;         // self.displacement: this board's last joystick step
extern GeneralPlayerInfo_t player_1;      // this board's own paddle, drawn at the bottom
extern GeneralPlayerInfo_t player_2;      // the other board's paddle, drawn at the top
extern Ball_t balls[MAX_NUM_OF_BALLS];
extern uint8_t LEDScores[2];
extern GameState_t receivedState;
extern uint16_t numberOfBalls;
extern semaphore_t LCDMutex;   // paddle drawing, paddle centre updates, joystick reads
extern semaphore_t cc3100;     // every send and receive during play

// ---- Start-up and join (main.cpp) ----------------------------------------------------------
void hostClientSelect(void);
void CreateGame(void);
void JoinGame(void);
void InitBoardState(playerColor own, playerColor other);
// P2.2 (host) and P2.1 (client) go high when the join is done.
constexpr uint8_t HOST_JOINED_LED = 0x04;
constexpr uint8_t CLIENT_JOINED_LED = 0x02;

// ---- Balls and paddles (ball_threads.cpp) -------------------------------------------------
void GenerateBall(void);
void MoveBall(void);
void ReadJoystickHost(void);
void ReadJoystickClient(void);

// ---- Play link (play_link.cpp) -------------------------------------------------------------
void SendDataToClient(void);
void ReceiveDataFromClient(void);
void SendDataToHost(void);
void ReceiveDataFromHost(void);

// ---- Drawing, LEDs and idle (drawing.cpp) ---------------------------------------------------
void DrawObjects(void);
void MoveLEDs(void);
void Idle(void);

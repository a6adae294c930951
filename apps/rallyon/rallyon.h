// Rallyon: the two-board platform duel.
//
// Both boards run this program; at the menu one becomes the host (its
// character is the cat) and the other the client (the robot). Each board
// walks and jumps its own character from its own joystick. The host turns
// both players' fire buttons into projectiles, moves them, finds hits by
// reading the screen back, counts damage and decides the end of the match;
// every 10 ms it sends the whole state to the client, which draws it and
// applies the pushes its robot receives. A match ends when a character falls
// off the platform or takes 50 damage; playing again restarts both boards.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations (one byte each on the wire) ------------------------------------
enum dir : uint8_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };
enum playerPosition : uint8_t { BOTTOM = 0, TOP = 1 };   // BOTTOM the cat (host), TOP the robot (client)
enum ScreenTypes : uint8_t { MENU = 0, HOSTWAIT = 1, CLIENTWAIT = 2, RESETSCREEN = 3, RESETSCREENC = 4 };

// ---- Records ----------------------------------------------------------------------
// One character: the client's join and play record, the host's join answer,
// and the host's character inside the state record.
struct __attribute__((packed)) GeneralPlayerInfo_t {
    int16_t currentCenter;    // x of the reference point
    int16_t ccentery;         // y of the reference point
    playerPosition position;  // BOTTOM in the host's record, TOP in the client's
    uint8_t direction;        // dir: facing
    uint32_t fire;            // fire events of this player so far
    uint32_t fakefire;        // host: its fire events already turned into projectiles
    uint8_t normal;           // host: 3 while a released charged shot waits, else 2
    uint32_t update;          // client: the hit counter it has applied last
    uint8_t clientlose;       // client: 1 once its robot fell off the platform
};
static_assert(sizeof(GeneralPlayerInfo_t) == 20);

// One projectile slot.
struct __attribute__((packed)) Ball_t {
    int16_t currentCenterX;
    int16_t currentCenterY;
    uint16_t color;     // 0xFFFF
    int16_t SpdX;       // pixels per move
    int16_t SpdY;
    uint32_t ThreadID;  // the host thread that moves it
    uint8_t alive;      // 1 while it flies
    uint8_t normal;     // 2 plain, 3 charged
    uint8_t msize;      // charged size 1..6; 0 for a plain shot
    uint8_t origin;     // 2 host's shot, 3 client's shot
};
static_assert(sizeof(Ball_t) == 18);

constexpr uint32_t MAX_NUM_OF_PLAYERS = 2;
constexpr uint32_t MAX_NUM_OF_BALLS = 12;

// The host's state record.
struct __attribute__((packed)) GameState_t {
    GeneralPlayerInfo_t players[MAX_NUM_OF_PLAYERS];   // [0] all zero; [1] the host's character
    Ball_t balls[MAX_NUM_OF_BALLS];
    uint16_t numberOfBalls;
    uint16_t LEDScores[2];       // always 0
    uint16_t overallScores[2];   // always 0
    uint8_t gameDone;            // 1 once the match has ended; 0 in the play-again record
    uint8_t bye;                 // 1 after the host chose not to play again
    uint8_t winy;                // 1 the robot lost, 2 the cat lost
    uint8_t clienthit;           // last hit on the robot: 255 travelling left, 1 right; 0 after a hit on the cat
    uint8_t hosthit;             // the same for the cat
    uint8_t hostdamage;
    uint8_t clientdamage;
    uint8_t hostlives;           // always 0
    uint8_t clientlives;         // always 0
    uint32_t update;             // hit counter
};
static_assert(sizeof(GameState_t) == 279);

// Where a character or projectile was last drawn (not on the wire).
struct PrevPlayer_t {
    int16_t Center;
    int16_t Centery;
    uint8_t pdir;
};
struct PrevBall_t {
    int16_t CenterX;   // (0, 0): nothing drawn for the slot
    int16_t CenterY;
};

// ---- Board state ----------------------------------------------------------------------
extern int State;   // the board's role: Host or Client
extern GeneralPlayerInfo_t Player[MAX_NUM_OF_PLAYERS];   // [0] the robot, [1] the cat
extern PrevPlayer_t PrevPlayer[MAX_NUM_OF_PLAYERS];
extern Ball_t Ball[MAX_NUM_OF_BALLS];
extern PrevBall_t PrevBall[MAX_NUM_OF_BALLS];
extern GameState_t Gamestate;
extern uint16_t BallsAlive;
extern uint32_t client_ip;
extern volatile int16_t XJoy, YJoy;
extern volatile uint8_t pause;   // host: charging; client: fast mode
extern volatile uint32_t ballsize, finalsize;
extern uint32_t tempfire;
extern uint8_t stop;
extern uint16_t lcdval;
extern char str[10];
extern uint32_t ID;
extern semaphore_t ScreenMutex;
extern semaphore_t WifiMutex;
extern semaphore_t I2CMutex;

// ---- Start-up, menu and join (main.cpp) --------------------------------------------------
playerType GetPlayerRole(void);
void ScreenOptions(ScreenTypes option);
void InitBoardState(void);
void CreateGame(void);
void JoinGame(void);
void IdleThread(void);
// The damage counters, each cleared and printed as "%02d".
void DrawHostDamage(void);
void DrawClientDamage(void);
// On-board LED P2.0 (red) and P2.2 (blue).
constexpr uint8_t RED_LED = 0x01;
constexpr uint8_t BLUE_LED = 0x04;
void OnboardLedOn(uint8_t pin);
void OnboardLedToggle(uint8_t pin);
// Clears the P5.4 and P5.5 flags and enables their interrupts and line 39.
void ArmButtons(void);

// ---- Exchange threads (record_link.cpp) ----------------------------------------------------
void SendDataToClient(void);
void ReceiveDataFromClient(void);
void SendDataToHost(void);
void ReceiveDataFromHost(void);
// The client's join pair (its address, then its record), sent until the host answers.
void SendJoinPair(void);

// ---- Movement and drawing (movement_and_drawing.cpp) ---------------------------------------
void JoyReadHost(void);
void JoyReadClient(void);
void DrawObjects(void);
void DrawPlayer(const GeneralPlayerInfo_t* player);
void UpdatePlayerOnScreen(const GeneralPlayerInfo_t* player, PrevPlayer_t* PPlayer);
void drawcat(int16_t center, int16_t centery, uint8_t direction);
void ecat(int16_t center, int16_t centery, uint8_t direction);
void DrawRobot2(int16_t centerx, int16_t centery, uint8_t direction);
void eDrawRobot2(int16_t centerx, int16_t centery, uint8_t direction);

// ---- Projectiles (projectiles.cpp) -------------------------------------------------------------
extern "C" void PORT5_IRQHandler(void);
void GenerateBall(void);
void MoveBall(void);
void UpdateBallOnScreen(Ball_t* currentBall, PrevBall_t* PBall);
// The projectile step of one slot in the drawing pass.
void ProjectileStep(uint32_t slot);
// Live projectiles, counted from the slots.
uint16_t LiveProjectiles(void);

// ---- End of match (end_of_match.cpp) ---------------------------------------------------------
void EndOfGameHost(void);
void EndOfGameClient(void);
// Host: the match ends with this loser unless it has already ended; the
// first decision stands.
void EndMatch(uint8_t winy);
// Adds the board's end thread the first time the match is seen ended.
void StartEndOfMatch(void);

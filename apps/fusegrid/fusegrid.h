// Fusegrid: the two-board bomb arena.
//
// Both boards run this program; the role screen makes one the host (up
// button, P4.4) and the other the client (down button, P5.4). Two players walk
// a 9 x 7 grid of fixed pillars and random bricks, each with one bomb; a bomb
// goes off about 1.4 s after its drop over its own cell and the four cells
// next to it, destroying bricks and killing players. The host computes the
// whole game and sends its state; the client sends its joystick direction, its
// bomb request and its blast acknowledgements and draws the state it gets.
//
// Records are packed and little-endian and go on the wire byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Enumerations ---------------------------------------------------------------
// A joystick direction, a player's facing and a bomb's slide direction; these
// values cross the wire.
enum Direction_t : uint8_t { UP = 87, DOWN = 65, RIGHT = 68, LEFT = 83, NONE = 0 };
enum playerColor : uint16_t { PLAYER_RED = 0xF800, PLAYER_BLUE = 0x0197 };

// ---- Grid -----------------------------------------------------------------------------
constexpr int16_t GRID_COLUMNS = 9;
constexpr int16_t GRID_ROWS = 7;
constexpr int16_t PARKED = -1;   // a bomb's cell before its first drop of a game
constexpr int16_t HOST_START_X = 0, HOST_START_Y = 0;
constexpr int16_t CLIENT_START_X = GRID_COLUMNS - 1, CLIENT_START_Y = GRID_ROWS - 1;   // the opposite corner
static_assert(CLIENT_START_X == 8 && CLIENT_START_Y == 6);
constexpr uint16_t FUSE_PASSES = 40;

// ---- Records ----------------------------------------------------------------------
// The client's record, and the join fields of the state record.
struct __attribute__((packed)) SpecificPlayerInfo_t {
    uint32_t IP_address;        // the client's own address (getLocalIP)
    uint8_t playerNumber;       // 0; not read
    Direction_t direction;      // the client's joystick direction
    uint8_t clientDroppedBomb;  // 1 while the client asks for a bomb
    uint8_t clientCleared;      // 1 while the client shows its own bomb's blast
    uint8_t hostCleared;        // 1 while the client shows the host bomb's blast
    uint8_t ready;              // not read
    uint8_t joined;             // 1 while the client asks to join or rejoin
    uint8_t acknowledge;        // host: answers a join; client: has the answer and waits for the board
    uint8_t done;               // always 0
};
static_assert(sizeof(SpecificPlayerInfo_t) == 13);

// One player.
struct __attribute__((packed)) GeneralPlayerInfo_t {
    int16_t positionX;      // column 0 to 8
    int16_t positionY;      // row 0 to 6
    Direction_t direction;  // joystick direction, and the facing of the figure
    uint16_t color;
};
static_assert(sizeof(GeneralPlayerInfo_t) == 7);

// One player's bomb.
struct __attribute__((packed)) Bomb_t {
    int16_t positionX;      // PARKED before the first drop of a game
    int16_t positionY;
    Direction_t direction;  // slide direction; NONE at rest
    uint16_t color;         // the owner's colour, set at each drop
    uint16_t kaboomTime;    // bomb-thread passes left until it goes off
    uint8_t alive;          // 1 from the drop until it goes off
};
static_assert(sizeof(Bomb_t) == 10);

// The whole game state; the host's copy is authoritative and is the state record.
struct __attribute__((packed)) GameState_t {
    SpecificPlayerInfo_t player;     // join fields; the host sets only acknowledge and ready
    GeneralPlayerInfo_t players[2];  // [0] host, blue; [1] client, red
    Bomb_t bombs[2];                 // [0] the host's; [1] the client's
    uint8_t clearClientBomb;         // 1 from the client bomb's blast until the client shows it
    uint8_t clearHostBomb;           // the same for the host's bomb
    uint8_t hostDead;
    uint8_t clientDead;
    uint8_t winner;                  // 0 the host, 1 the client
    uint8_t tie;                     // both died in the game
    uint8_t gameDone;                // 1 from a death until the next game starts
    uint8_t overallScores[2];        // games won since power-up, 8 bits: [0] host, [1] client
};
static_assert(sizeof(GameState_t) == 56);
static_assert(offsetof(GameState_t, players) == 13);
static_assert(offsetof(GameState_t, bombs) == 27);

// The board record: 1 for a pillar or a brick, indexed [x][y] (byte 7x + y).
using Board_t = unsigned char[GRID_COLUMNS][GRID_ROWS];
static_assert(sizeof(Board_t) == 63);

// Last drawn figure and bomb of each player (never on the wire).
struct PrevPlayer_t {
    int16_t positionX;
    int16_t positionY;
    Direction_t direction;
};
struct PrevBomb_t {
    int16_t positionX;
    int16_t positionY;
};

// ---- Globals ------------------------------------------------------------------------------
extern GameState_t GState;
extern SpecificPlayerInfo_t clientSpecific;
extern Board_t bricks;
extern PrevPlayer_t prevHostLocation, prevClientLocation;
extern PrevBomb_t prevHostBomb, prevClientBomb;
extern uint8_t movedHost, movedClient;
extern volatile uint8_t hostDroppedBomb;
extern volatile uint8_t endGameFlag;
extern unsigned char overallBlueScore[16], overallRedScore[16];
extern semaphore_t LCD_semaphore, WIFI_semaphore, LED_semaphore;
// The host's peer: the address its join record was verified from. Every
// record the host sends goes there, whatever later records carry.
extern uint32_t clientAddress;

// ---- Start-up and thread sets (main.cpp) ------------------------------------------------
playerType GetPlayerRole(void);
void IdleThread(void);
void AddHostPlaySet(void);
void AddClientPlaySet(void);
// Clear the button's interrupt flag, select the falling edge and enable it.
void ArmHostButton(void);
void ArmClientButton(void);
// Every lock free again: after a kill, a thread that was handed a lock just
// before it died would otherwise keep it into the next game.
void FreeAllLocks(void);

// ---- Join and exchange (join_and_exchange.cpp) -------------------------------------------
void CreateGame(void);
void JoinGame(void);
void SendDataToClient(void);
void ReceiveDataFromClient(void);
void SendDataToHost(void);
void ReceiveDataFromHost(void);
// Host: the board record to the peer.
void SendBoard(void);
// Host: one client record, whole and from the peer, taken into clientSpecific;
// a record that asks for the board is answered with it. False when none came.
bool ReceiveClientRecord(void);
// Client: its record to the host; and waits for the board, asking for it
// again after every empty wait, until a board that passes its check is in `bricks`.
void SendClientRecord(void);
void AwaitBoard(void);

// ---- Arena drawing (arena_drawing.cpp) ----------------------------------------------------
void Generateboard(void);
void GenerateboardClient(void);
void drawperm(int16_t x, int16_t y);
void drawvolatile(int16_t x, int16_t y);
void UpdatePlayerOnScreen(PrevPlayer_t* prevPlayerIn, GeneralPlayerInfo_t* outPlayer);
void DrawBomb(int16_t positionX, int16_t positionY, uint16_t outColor);
void UpdateBombOnScreen(PrevBomb_t* previousBomb, Bomb_t* currentBomb);
void DrawObjects(void);
void LCD_drawSprite(int xStart, int xEnd, int yStart, int yEnd, const uint16_t* sprite);
// An inclusive pixel range filled (the driver takes exclusive ends).
void FillInclusive(int16_t x0, int16_t x1, int16_t y0, int16_t y1, uint16_t colour);
// A whole cell filled.
void FillCell(int16_t x, int16_t y, uint16_t colour);

// ---- Movement, buttons and bombs (play_threads.cpp) ---------------------------------------
void ReadJoystickHost(void);
void ReadJoystickClient(void);
void MovePlayers(void);
void MoveBomb(void);
void HostButton(void);
void ClientButton(void);
void DebounceHost(void);
void DebounceClient(void);

// ---- Blasts (blasts.cpp) ----------------------------------------------------------------
void ExplodeHost(void);
void ExplodeClient(void);
void ExplodeHost_C(void);
void ExplodeClient_C(void);
void Explosion(void);

// ---- End of game (end_of_game.cpp) -------------------------------------------------------
void EndOfGameHost(void);
void EndOfGameClient(void);

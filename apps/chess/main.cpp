// Chess's start-up: the pen interrupt, the start menus by touch, and the
// set-up threads that join the two boards (online) and start play.
//
//   start screen   "Local" (left half) / "Online" (right half)
//   online         "White" (left: the host) / "Black" (right: the client)
//   set-up         host_create_game (local play and the host) or join_game
//   play           wifi_thread (online), draw_objects, check_mate, idle
#include "LCD.h"
#include "board_geometry.h"
#include "chess.h"
#include "msp432_registers.h"
#include "nvic.h"
#include "wifi_link.h"
#include "wifi_settings.h"

Game_t game;
Piece_t* pieceArray[kPieceCount];
volatile uint8_t playerTypeWB = WHITE;
volatile bool isLocal = false;
volatile bool isStartOfGame = false;
volatile uint8_t screenSide = 0;
Square_t localStart;
volatile bool localShouldDraw = false;
volatile bool changeWhoseMove = false;
SpecificPlayerInfo_t clientData;
uint32_t sending_ip_addr = 0;
Piece_t selectedPieceCopy;
SpecificPlayerInfo_t moveToDraw;
semaphore_t LCD_BUS = 1;

namespace {
constexpr uint8_t kPen = 0x01;             // P4.0, low while the screen is touched
constexpr uint8_t kJoinLed = 0x02;         // P2.1, lit while a join is in progress
constexpr uint8_t kP4Inputs = 0x30;        // P4.4 and P4.5
constexpr uint32_t kPenInterruptPriority = 4;
constexpr uint32_t kStartTouchGuardMs = 500;
constexpr uint16_t kBlack = 0x0000;

void SetBits(uint32_t port, uint32_t offset, uint8_t bits)
{
    GPIO_PORT_REG8(port, offset) = static_cast<uint8_t>(GPIO_PORT_REG8(port, offset) | bits);
}
void ClearBits(uint32_t port, uint32_t offset, uint8_t bits)
{
    GPIO_PORT_REG8(port, offset) = static_cast<uint8_t>(GPIO_PORT_REG8(port, offset) & ~bits);
}

void JoinLed(bool on)
{
    if (on) {
        SetBits(2, GPIO_OUT_OFS, kJoinLed);
    } else {
        ClearBits(2, GPIO_OUT_OFS, kJoinLed);
    }
}

void ClearScreen(void)
{
    ZOLKA_WaitSemaphore(&LCD_BUS);
    LCD_Clear(kBlack);
    ZOLKA_SignalSemaphore(&LCD_BUS);
}

// Waits, without sleeping, for a start-screen choice; the more urgent touch thread sets it.
uint8_t AwaitMenuChoice(void)
{
    for (;;) {
        const uint8_t side = screenSide;
        if (side == 1 || side == 2) return side;
    }
}

// Everything as at power-up (the chip's start-up zeroes it; the simulated
// board's hard reset does not lay statics out again).
void PowerUpState(void)
{
    game = {};
    for (Piece_t*& piece : pieceArray) piece = nullptr;
    playerTypeWB = WHITE;
    isLocal = false;
    isStartOfGame = false;
    screenSide = 0;
    localStart = {};
    localShouldDraw = false;
    changeWhoseMove = false;
    clientData = {};
    sending_ip_addr = 0;
    selectedPieceCopy = {};
    moveToDraw = {};
}

void AddGameThreads(bool wifiFirst)
{
    if (!isLocal && wifiFirst) ZOLKA_AddThread(WiFiThread, 30, "wifi_thread");
    if (wifiFirst) {
        ZOLKA_AddThread(DrawObjects, 20, "draw_objects");
        ZOLKA_AddThread(CheckCheckMate, 40, "check_mate");
    } else {
        ZOLKA_AddThread(WiFiThread, 30, "wifi_thread");
        ZOLKA_AddThread(CheckCheckMate, 40, "check_mate");
        ZOLKA_AddThread(DrawObjects, 20, "draw_objects");
    }
    ZOLKA_AddThread(IdleThread, 254, "idle");
}
} // namespace

void clearSquare(Square_t* square)
{
    square->x = -1;
    square->y = -1;
}

// ---- Pen input ---------------------------------------------------------------------------------

void buttons_init(void)
{
    ClearBits(4, GPIO_DIR_OFS, kPen);
    ClearBits(4, GPIO_IFG_OFS, kPen);
    SetBits(4, GPIO_IE_OFS, kPen);
    SetBits(4, GPIO_IES_OFS, kPen);
    SetBits(4, GPIO_REN_OFS, kPen);
    SetBits(4, GPIO_OUT_OFS, kPen);   // pulled up, in place of the display driver's pull-down
    __NVIC_SetPriority(PORT4_IRQn, 0);
    __NVIC_EnableIRQ(PORT4_IRQn);
}

// One touch starts one touch thread; the pen interrupt stays masked until it re-arms.
extern "C" void PORT4_IRQHandler(void)
{
    ClearBits(4, GPIO_IE_OFS, kPen);
    ClearBits(4, GPIO_IFG_OFS, kPen);
    if (isStartOfGame) {
        ZOLKA_AddThread(GameStartDebounceHandler, 0, "start_debounce_thread");
    } else {
        ZOLKA_AddThread(debounceHandler, 9, "debounce_thread");
    }
}

void RearmPenInterrupt(void)
{
    ClearBits(4, GPIO_IFG_OFS, kPen);
    SetBits(4, GPIO_IE_OFS, kPen);
    ClearBits(4, GPIO_IFG_OFS, kPen);
}

void GameStartDebounceHandler(void)
{
    ZOLKA_WaitSemaphore(&LCD_BUS);
    const Point p = TP_ReadXY();
    ZOLKA_SignalSemaphore(&LCD_BUS);
    screenSide = MenuSide(p.x);
    sleep(kStartTouchGuardMs);
    RearmPenInterrupt();
    ZOLKA_KillSelf();
}

// ---- Menus --------------------------------------------------------------------------------------

void DecidePlayerTypes(void)
{
    isStartOfGame = true;
    DrawText(15, 120, "Local", kMenuGreen);
    DrawText(220, 120, "Online", kMenuGreen);
    if (AwaitMenuChoice() == 1) {
        isLocal = true;
        ZOLKA_AddThread(CreateGame, 2, "host_create_game");
    } else {
        screenSide = 0;
        ClearScreen();
        DrawText(15, 120, "White", kMenuGreen);
        DrawText(220, 120, "Black", kMenuGreen);
        if (AwaitMenuChoice() == 1) {
            ZOLKA_AddThread(CreateGame, 2, "host_create_game");
        } else {
            ZOLKA_AddThread(JoinGame, 2, "join_game");
        }
    }
    ClearScreen();
    isStartOfGame = false;
    ZOLKA_KillSelf();
}

// ---- Set-up ---------------------------------------------------------------------------------------

void CreateGame(void)
{
    playerTypeWB = WHITE;
    if (!isLocal) {
        initCC3100(Host);
        // The link takes only a join record that carries its sender's address.
        while (ReceiveRecord(game.player) < 0) {
            JoinLed(true);
        }
        JoinLed(false);
        // Only the client's address is used from its join record; the rest
        // of the turn state starts empty.
        sending_ip_addr = game.player.IP_address;
        game.player = {};
        game.player.IP_address = sending_ip_addr;
        game.player.acknowledge = 1;
        // The answer goes before this board is set up: every byte after the
        // first 20 is still zero, and the client uses only `acknowledge`.
        SendRecord(game, sending_ip_addr);
    }
    boardInit();
    clearSquare(&localStart);
    AddGameThreads(true);
    ZOLKA_KillSelf();
}

void JoinGame(void)
{
    playerTypeWB = BLACK;
    initCC3100(Client);
    sending_ip_addr = wifi_settings::kSendTo;
    game.player.IP_address = getLocalIP();
    clientData.IP_address = getLocalIP();
    while (game.player.acknowledge == 0) {
        SendRecord(clientData, wifi_settings::kSendTo);
        // Received into scratch: only its acknowledge byte is used. The answer
        // is taken only as the one datagram it was sent in: the host sends it
        // once, and a late answer that reached a receive putting the host's
        // turn records together would be cut into that record and lost.
        static Game_t answer;
        if (ReceiveWholeRecord(answer) == 0 && answer.player.acknowledge == 1) {
            game.player.acknowledge = 1;
        }
        JoinLed(true);
    }
    JoinLed(false);
    boardInit();
    clearSquare(&localStart);
    AddGameThreads(false);
    ZOLKA_KillSelf();
}

void IdleThread(void) { ZOLKA_Idle(); }

// ---- Start-up ---------------------------------------------------------------------------------------

int main(void)
{
    PowerUpState();
    SetBits(2, GPIO_DIR_OFS, kJoinLed);
    JoinLed(false);
    ClearBits(4, GPIO_DIR_OFS, kP4Inputs);
    ZOLKA_Init();
    LCD_Init(true);
    buttons_init();
    ZOLKA_InitSemaphore(&LCD_BUS, 1);
    ZOLKA_AddThread(DecidePlayerTypes, 1, "decide_player_types");
    ZOLKA_AddAPeriodicEvent(PORT4_IRQHandler, kPenInterruptPriority, PORT4_IRQn);
    ZOLKA_Launch();
    for (;;) {
    }
}

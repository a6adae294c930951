// Rallyon's start-up: the ports, the menu and its role buttons, the
// playfield a match starts from, and the join on each side.
//
//   menu    "Welcome to RALLYON"; P4.4 ("Up") makes the board the host, P4.5
//           ("Right") the client; P4.4 wins when both are held
//   join    host: "Host" (9); client: "Client" (9); both end themselves once
//           the play threads are added
#include <cstdio>

#include "ClockSys.h"
#include "LCD.h"
#include "game_rules.h"
#include "msp432_registers.h"
#include "nvic.h"
#include "rallyon.h"
#include "wifi_settings.h"

int State = Client;
GeneralPlayerInfo_t Player[MAX_NUM_OF_PLAYERS];
PrevPlayer_t PrevPlayer[MAX_NUM_OF_PLAYERS];
Ball_t Ball[MAX_NUM_OF_BALLS];
PrevBall_t PrevBall[MAX_NUM_OF_BALLS];
GameState_t Gamestate;
uint16_t BallsAlive = 0;
uint32_t client_ip = 0;
volatile int16_t XJoy = 0;
volatile int16_t YJoy = 0;
volatile uint8_t pause = 0;
volatile uint32_t ballsize = 0;
volatile uint32_t finalsize = 0;
uint32_t tempfire = 0;
uint8_t stop = 0;
uint16_t lcdval = 0;
char str[10];
uint32_t ID = 0;
semaphore_t ScreenMutex = 1;
semaphore_t WifiMutex = 1;
semaphore_t I2CMutex = 1;

namespace {
constexpr uint8_t kOnboardLeds = RED_LED | BLUE_LED;   // P2.0, P2.2
constexpr uint8_t kRoleButtons = 0x38;                 // P4.3, P4.4, P4.5
constexpr uint8_t kUp = 0x10;                          // P4.4
constexpr uint8_t kRight = 0x20;                       // P4.5
constexpr uint8_t kFightButtons = 0x30;                // P5.4 fire, P5.5 charge or fast mode
constexpr uint16_t kYellow = 0xFFE0;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kWhite = 0xFFFF;
constexpr int32_t kPort5Line = 39;
constexpr uint32_t kButtonEventPriority = 5;
constexpr int32_t kJoinPriority = 9;
constexpr int32_t kIdlePriority = 1;

void Set8(uint32_t port, uint32_t offset, uint8_t bits)
{
    GPIO_PORT_REG8(port, offset) = static_cast<uint8_t>(GPIO_PORT_REG8(port, offset) | bits);
}

void Clear8(uint32_t port, uint32_t offset, uint8_t bits)
{
    GPIO_PORT_REG8(port, offset) = static_cast<uint8_t>(GPIO_PORT_REG8(port, offset) & ~bits);
}

void InitPorts(void)
{
    Set8(2, GPIO_DIR_OFS, kOnboardLeds);
    Clear8(2, GPIO_OUT_OFS, kOnboardLeds);
    Clear8(4, GPIO_DIR_OFS, kRoleButtons);
    Set8(4, GPIO_REN_OFS, kRoleButtons);
    Set8(4, GPIO_OUT_OFS, kRoleButtons);
    Clear8(5, GPIO_DIR_OFS, kFightButtons);
    Set8(5, GPIO_REN_OFS, kFightButtons);
    Set8(5, GPIO_OUT_OFS, kFightButtons);
    Set8(5, GPIO_IES_OFS, kFightButtons);
    Clear8(5, GPIO_IFG_OFS, kFightButtons);
    Set8(5, GPIO_IE_OFS, kFightButtons);
}

// A rectangle drawn only where it is on the screen.
void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t colour)
{
    if (!ClipToScreen(&x0, &x1, &y0, &y1)) return;
    LCD_DrawRectangle(static_cast<int16_t>(x0), static_cast<int16_t>(x1), static_cast<int16_t>(y0),
                      static_cast<int16_t>(y1), colour);
}

void DrawCounter(uint8_t value, int32_t areaX0, int32_t areaX1, uint16_t x, uint16_t colour)
{
    Fill(areaX0, areaX1, 210, 240, BACKGROUND);
    std::snprintf(str, sizeof str, "%02d", static_cast<int>(value));
    LCD_Text(x, 220, str, colour);
}

// The last step of either join: the buttons' event, and the join thread ends.
[[noreturn]] void EndJoin(void)
{
    ZOLKA_AddAperiodicEvent_Priority(PORT5_IRQHandler, kButtonEventPriority, kPort5Line);
    ZOLKA_KillSelf();
    for (;;) {
    }
}
} // namespace

// ---- Buttons and on-board LEDs ----------------------------------------------------------------

void ArmButtons(void)
{
    Clear8(5, GPIO_IFG_OFS, kFightButtons);
    Set8(5, GPIO_IE_OFS, kFightButtons);
    __NVIC_EnableIRQ(PORT5_IRQn);
}

void OnboardLedOn(uint8_t pin) { Set8(2, GPIO_OUT_OFS, pin); }

void OnboardLedToggle(uint8_t pin)
{
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) ^ pin);
}

playerType GetPlayerRole(void)
{
    for (;;) {
        const uint8_t in = GPIO_PORT_REG8(4, GPIO_IN_OFS);
        if ((in & kUp) == 0) return Host;
        if ((in & kRight) == 0) return Client;
    }
}

// ---- Screens ---------------------------------------------------------------------------------------

void ScreenOptions(ScreenTypes option)
{
    switch (option) {
    case MENU:
        LCD_Text(95, 30, "Welcome to RALLYON", kYellow);
        LCD_Text(138, 80, "Host", kGreen);
        LCD_Text(133, 92, "Press", kGreen);
        LCD_Text(145, 104, "Up", kGreen);
        LCD_Text(210, 130, "Client", kRed);
        LCD_Text(214, 142, "Press", kRed);
        LCD_Text(216, 154, "Right", kRed);
        break;
    case HOSTWAIT:
        LCD_Clear(BLACK);
        LCD_Text(90, 100, "Waiting for Players", kWhite);
        break;
    case CLIENTWAIT:
        LCD_Clear(BLACK);
        LCD_Text(90, 100, "Connecting to Host", kWhite);
        break;
    case RESETSCREEN:
        LCD_Text(105, 80, "Play Again?", BACKGROUND);
        LCD_Text(105, 100, "Yes (Up)", BACKGROUND);
        LCD_Text(105, 110, "No (Right)", BACKGROUND);
        break;
    case RESETSCREENC:
        LCD_Text(80, 80, "Please Wait For Host", BACKGROUND);
        LCD_Text(80, 100, "Waiting......", BACKGROUND);
        break;
    }
}

void DrawHostDamage(void) { DrawCounter(Gamestate.hostdamage, 30, 140, 80, HOST_COUNTER_COLOUR); }

void DrawClientDamage(void) { DrawCounter(Gamestate.clientdamage, 180, 290, 200, CLIENT_COUNTER_COLOUR); }

void InitBoardState(void)
{
    LCD_Clear(BACKGROUND);
    Player[1] = {CAT_START_X, CAT_REST_Y, BOTTOM, RIGHT, 0, 0, PLAIN, 0, 0};
    Player[0] = {ROBOT_START_X, ROBOT_REST_Y, TOP, LEFT, 0, 0, PLAIN, 0, 0};
    if (State == Host) {
        Gamestate.hostdamage = 0;
        Gamestate.clientdamage = 0;
        Gamestate.update = 0;
    }
    LCD_Clear(BACKGROUND);
    DrawPlayer(&Player[1]);
    DrawPlayer(&Player[0]);
    Fill(45, 285, 200, 240, PLATFORM_COLOUR);
    Fill(30, 140, 210, 240, BACKGROUND);
    Fill(180, 290, 210, 240, BACKGROUND);
    DrawHostDamage();
    DrawClientDamage();
    // What is on the screen now is what the drawing pass erases next.
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        PrevPlayer[k] = {Player[k].currentCenter, Player[k].ccentery, Player[k].direction};
    }
    for (PrevBall_t& b : PrevBall) b = {0, 0};
}

// ---- Join --------------------------------------------------------------------------------------------

void CreateGame(void)
{
    InitBoardState();
    initCC3100(Host);
    OnboardLedOn(RED_LED);
    // The address, then the record that follows it. A client repeats the
    // pair until it has the answer, so a lost record costs one round.
    for (;;) {
        uint32_t address = 0;
        if (ReceiveRecord(address) != 0) continue;
        if (client_ip == 0) client_ip = address;   // the link took it only from its own sender
        if (address != client_ip) continue;
        GeneralPlayerInfo_t record;
        if (ReceiveRecord(record) == 0 && CheckClientRecord(&record)) {
            Player[0] = record;
            break;
        }
    }
    SendRecord(Player[1], client_ip);

    ZOLKA_AddThread(JoyReadHost, 3, "Joystick");
    ZOLKA_AddThread(SendDataToClient, 7, "SndClient");
    ZOLKA_AddThread(ReceiveDataFromClient, 8, "RcvClient");
    ZOLKA_AddThread(DrawObjects, 6, "DrawObj");
    ZOLKA_AddThread(GenerateBall, 5, "NewBall");
    EndJoin();
}

void JoinGame(void)
{
    InitBoardState();
    initCC3100(Client);
    OnboardLedOn(BLUE_LED);
    client_ip = getLocalIP();
    // The pair goes again after every wait without the host's answer. Once
    // the host plays, its state records come instead; their first 20 bytes,
    // always zero, are no answer, and the host answers each repeated pair.
    for (;;) {
        SendJoinPair();
        GeneralPlayerInfo_t answer;
        if (ReceiveRecord(answer) == 0 && CheckHostAnswer(&answer)) {
            Player[1] = answer;
            break;
        }
    }

    ZOLKA_AddThread(JoyReadClient, 3, "Joystick");
    ZOLKA_AddThread(SendDataToHost, 7, "SndHost");
    ZOLKA_AddThread(ReceiveDataFromHost, 8, "RcvHost");
    ZOLKA_AddThread(DrawObjects, 6, "DrawObj");
    EndJoin();
}

void IdleThread(void) { ZOLKA_Idle(); }

// ---- Start-up ---------------------------------------------------------------------------------------------

int main(void)
{
    InitPorts();
    ClockSys_SetMaxFreq();
    ZOLKA_Init();
    LCD_Init(false);
    ZOLKA_InitSemaphore(&ScreenMutex, 1);
    ZOLKA_InitSemaphore(&I2CMutex, 1);
    ZOLKA_InitSemaphore(&WifiMutex, 1);
    ZOLKA_AddThread(IdleThread, kIdlePriority, "idle");
    ScreenOptions(MENU);
    State = GetPlayerRole();
    if (State == Host) {
        ZOLKA_AddThread(CreateGame, kJoinPriority, "Host");
    } else {
        ZOLKA_AddThread(JoinGame, kJoinPriority, "Client");
    }
    ZOLKA_Launch();
    for (;;) {
    }
}

// Fusegrid's start-up: the globals, the role screen, the Wi-Fi link in the
// chosen role, and the thread set of each role.
//
//   role screen  "Press up for Host" / "Press down for Client": P4.4 (up)
//                makes the board the host, P5.4 (down) the client; both held: host
//   join         host: CreateGame ("Host", 1); client: JoinGame ("Client", 1)
//   play         AddHostPlaySet, AddClientPlaySet
#include "LCD.h"
#include "driverlib.h"
#include "fusegrid.h"

GameState_t GState;
SpecificPlayerInfo_t clientSpecific;
Board_t bricks;
PrevPlayer_t prevHostLocation, prevClientLocation;
PrevBomb_t prevHostBomb, prevClientBomb;
uint8_t movedHost, movedClient;
volatile uint8_t hostDroppedBomb;
volatile uint8_t endGameFlag;
unsigned char overallBlueScore[16], overallRedScore[16];
semaphore_t LCD_semaphore, WIFI_semaphore, LED_semaphore;
uint32_t clientAddress;

namespace {
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint32_t kButtonPin = GPIO_PIN4;   // P4.4 up, P5.4 down; a pressed button reads 0

void ShowRole(const char* role, uint16_t colour)
{
    FillInclusive(90, 299, 100, 149, kBlack);
    LCD_Text(130, 100, role, colour);
}

void ArmButton(uint32_t port)
{
    GPIO_clearInterruptFlag(port, kButtonPin);
    GPIO_enableInterrupt(port, kButtonPin);
    GPIO_interruptEdgeSelect(port, kButtonPin, GPIO_HIGH_TO_LOW_TRANSITION);
}
} // namespace

playerType GetPlayerRole(void)
{
    LCD_Text(90, 100, "Press up for Host", kWhite);
    LCD_Text(90, 130, "Press down for Client", kWhite);
    for (;;) {
        if (GPIO_getInputPinValue(GPIO_PORT_P4, kButtonPin) == 0) {
            ZOLKA_AddThread(CreateGame, 1, 0xFFFFFFFF, "Host");
            ShowRole("HOST", PLAYER_BLUE);
            return Host;
        }
        if (GPIO_getInputPinValue(GPIO_PORT_P5, kButtonPin) == 0) {
            ZOLKA_AddThread(JoinGame, 1, 0xFFFFFFFF, "Client");
            ShowRole("CLIENT", PLAYER_RED);
            return Client;
        }
    }
}

void IdleThread(void) { ZOLKA_Idle(); }

namespace {
struct PlayThread {
    void (*entry)(void);
    int32_t priority;
    const char* name;
};

// Each role's play set, in the order the threads are added.
constexpr PlayThread kHostPlaySet[] = {
    {IdleThread, 255, "IDLE"},
    {SendDataToClient, 50, "SendDataToClient"},
    {ReceiveDataFromClient, 50, "RecieveDataFromClient"},
    {ReadJoystickHost, 48, "ReadJoystickH"},
    {DrawObjects, 45, "DrawObjects"},
    {MovePlayers, 47, "MovePlayers"},
    {MoveBomb, 46, "MoveBomb"},
};
constexpr PlayThread kClientPlaySet[] = {
    {IdleThread, 255, "IDLE"},
    {SendDataToHost, 50, "SendDataToHost"},
    {ReceiveDataFromHost, 50, "RecieveDataFromHost"},
    {DrawObjects, 45, "DrawObjects"},
    {ReadJoystickClient, 47, "ReadJoystick"},
};

template <size_t N>
void AddPlaySet(const PlayThread (&set)[N])
{
    for (const PlayThread& t : set) ZOLKA_AddThread(t.entry, t.priority, 0xFFFFFFFF, t.name);
}
} // namespace

void AddHostPlaySet(void) { AddPlaySet(kHostPlaySet); }

void AddClientPlaySet(void) { AddPlaySet(kClientPlaySet); }

void ArmHostButton(void) { ArmButton(GPIO_PORT_P4); }

void ArmClientButton(void) { ArmButton(GPIO_PORT_P5); }

void FreeAllLocks(void)
{
    ZOLKA_InitSemaphore(&LCD_semaphore, 1);
    ZOLKA_InitSemaphore(&WIFI_semaphore, 1);
    ZOLKA_InitSemaphore(&LED_semaphore, 1);
}

int main(void)
{
    ZOLKA_Init();
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P4, kButtonPin);
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P5, kButtonPin);
    FreeAllLocks();
    LCD_Init(false);
    initCC3100(GetPlayerRole());
    ZOLKA_Launch();
    for (;;) {
    }
}

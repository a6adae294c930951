// Lumetrail's start-up: the restart button and the touch pen on port 4, the
// role screen, the join of two clients on the host and the join on each
// client, and the thread sets of play.
//
//   role screen   "Host" | "Client"; a touch left of x 161 makes the host
//   join          host: "create" (100) takes client 0, then client 1;
//                 client: "join" (255) asks until the host answers
//   play          the role's thread set (AddHostThreads, AddClientThreads)
#include "driverlib.h"
#include "lumetrail.h"
#include "msp432_registers.h"
#include "trail_rules.h"
#include "wifi_settings.h"

GameState_t game;
SpecificPlayerInfo_t client;
SpecificPlayerInfo_t clients[MAX_NUM_OF_CLIENTS];
uint32_t joinedAddress[MAX_NUM_OF_CLIENTS];
volatile int flag = 0;
volatile Point tp;
volatile int restart = 0;
semaphore_t Wifi = 1;
semaphore_t LCD = 1;
semaphore_t LED = 1;
semaphore_t PLAYER = 1;

const int16_t initialX[4] = {100, 260, 260, 100};
const int16_t initialY[4] = {80, 80, 160, 160};
const int8_t initialVeloX[4] = {1, 0, -1, 0};
const int8_t initialVeloY[4] = {0, 1, 0, -1};
const uint16_t playerColors[4] = {PLAYER_RED, PLAYER_BLUE, PLAYER_GREEN, TOKEN};

namespace {
constexpr uint8_t kPen = 0x01;                // P4.0
constexpr uint8_t kRestartButton = 0x10;      // P4.4
constexpr uint8_t kBoardLedPins = 0x07;       // P2.0 to P2.2
constexpr uint32_t kSettleLoops = 15999;      // about 1 ms at 48 MHz

// Set once the role screen is drawn, cleared when its touch is taken: the
// only time the pen interrupt reads the touch controller, which shares the
// display's bus with every drawing thread.
volatile bool choosingRole = false;

} // namespace

// ---- Port 4: the touch pen (P4.0) and the restart button (P4.4) ------------------------------

extern "C" void PORT4_IRQHandler(void)
{
    const uint32_t pending = GPIO_getEnabledInterruptStatus(GPIO_PORT_P4);
    // Let the contact settle.
    volatile uint32_t settle = 0;
    while (settle < kSettleLoops) {
        settle = settle + 1;
    }
    // Outside the role screen a pen on the panel is not read, and does not
    // hide a restart press.
    if (choosingRole && GPIO_getInputPinValue(GPIO_PORT_P4, kPen) == 0) {
        const Point touched = TP_ReadXY();
        tp.x = touched.x;
        tp.y = touched.y;
        choosingRole = false;
        flag = 1;
    } else if (GPIO_getInputPinValue(GPIO_PORT_P4, kRestartButton) == 0) {
        restart = 1;
    }
    GPIO_clearInterruptFlag(GPIO_PORT_P4, pending);
}

// ---- Role, LED and players ----------------------------------------------------------------------

playerType GetPlayerRole(void) { return RoleForTouch(tp.x); }

void LightBoardLed(uint8_t pin_mask)
{
    GPIO_PORT_REG8(2, GPIO_SEL0_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_SEL0_OFS) & ~pin_mask);
    GPIO_PORT_REG8(2, GPIO_SEL1_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_SEL1_OFS) & ~pin_mask);
    GPIO_PORT_REG8(2, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_DIR_OFS) | pin_mask);
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(pin_mask & kBoardLedPins);
}

void ResetPlayers(void)
{
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        GeneralPlayerInfo_t& p = game.players[k];
        p.alive = 1;
        p.color = playerColors[k];
        p.velocityX = initialVeloX[k];
        p.velocityY = initialVeloY[k];
        p.positionX = initialX[k];
        p.positionY = initialY[k];
    }
}

// ---- Thread sets -----------------------------------------------------------------------------------

void AddHostThreads(void)
{
    ZOLKA_AddThread(IdleThread, 255, "idle");
    ZOLKA_AddThread(DrawHost, 175, "drawobj");
    ZOLKA_AddThread(ReadJoystickHost, 200, "rjh");
    ZOLKA_AddThread(SendDataToClient, 150, "sendC");
    ZOLKA_AddThread(ReceiveDataFromClient, 150, "recieveC");
}

namespace {
void AddClientThreads(void)
{
    ZOLKA_AddThread(IdleThread, 255, "idle");
    ZOLKA_AddThread(DrawClient, 175, "drawobj");
    ZOLKA_AddThread(ReadJoystickClient, 149, "rjc");
    ZOLKA_AddThread(SendDataToHost, 149, "sendH");
    ZOLKA_AddThread(ReceiveDataFromHost, 150, "recieveH");
}

// The host takes client slot i: the first join request from an address no
// earlier slot holds, then its answer repeated until that address confirms.
void TakeClient(uint32_t i)
{
    for (;;) {
        clients[i].joined = 0;
        if (ReceiveRecord(clients[i]) < 0) continue;
        if (IsJoinRequest(clients[i], getLastSenderIP(), joinedAddress, i)) break;
    }
    joinedAddress[i] = getLastSenderIP();
    game.clients[i] = clients[i];
    game.clients[i].acknowledge = 1;
    game.activePlayers = static_cast<uint8_t>(i);
    SendStateTo(i);
    Repeater answer{};
    RepeatDue(&answer);
    SendStateTo(i);
    // The answer goes again at the handshake pace until that client's
    // confirmation comes: a lost answer or a lost confirmation costs a
    // round, not the game.
    for (;;) {
        if (RepeatDue(&answer)) SendStateTo(i);
        if (ReceiveRecord(clients[i]) < 0) continue;
        if (getLastSenderIP() != joinedAddress[i]) continue;
        if (clients[i].joined == 0 && clients[i].clientNumber == static_cast<int8_t>(i)) break;
    }
    game.activePlayers = static_cast<uint8_t>(i + 1);
}
} // namespace

// ---- Role screen and join --------------------------------------------------------------------------

void CreateGame(void)
{
    LCD_Text(70, 100, "Host", WHITE);
    LCD_Text(215, 100, "Client", WHITE);
    LCD_DrawRectangle(SCREEN_WIDTH / 2 - 1, SCREEN_WIDTH / 2 + 1, 0, SCREEN_HEIGHT, WHITE);   // the divider, columns 159..161
    choosingRole = true;
    while (flag == 0) {
    }
    choosingRole = false;
    if (GetPlayerRole() == Client) {
        ZOLKA_AddThread(JoinGame, 255, "join");
        ZOLKA_KillSelf();
        for (;;) {
        }
    }

    initCC3100(Host);
    ResetPlayers();
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) game.overallScores[k] = 0;
    game.gameDone = 0;
    game.alive = MAX_NUM_OF_PLAYERS;
    for (uint32_t i = 0; i < MAX_NUM_OF_CLIENTS; ++i) TakeClient(i);

    game.ready = 1;
    for (uint32_t i = 0; i < MAX_NUM_OF_CLIENTS; ++i) {
        SendStateTo(i);
        SendStateTo(i);
    }
    LightBoardLed(HOST_LED);
    InitBoardState();
    AddHostThreads();
    ZOLKA_KillSelf();
    for (;;) {
    }
}

void JoinGame(void)
{
    initCC3100(Client);
    client = {getLocalIP(), 0, 0, 0, 1, 0, 0};
    int32_t slot = -1;
    Repeater request{};
    while (slot < 0) {
        if (RepeatDue(&request)) SendRecord(client, wifi_settings::kSendTo);
        if (ReceiveStateRecord()) slot = AcceptedSlot(game, client.IP_address);
    }
    client.clientNumber = static_cast<int8_t>(slot);
    game.clients[slot].acknowledge = 0;
    client.joined = 0;
    SendRecord(client, wifi_settings::kSendTo);

    // Until the host says the game is ready; an answer repeated for this
    // board means the confirmation was lost, so it goes again.
    game.ready = 0;
    for (;;) {
        if (!ReceiveStateRecord()) continue;
        if (game.ready) break;
        if (AcceptedSlot(game, client.IP_address) == slot) {
            SendRecord(client, wifi_settings::kSendTo);
        }
    }
    client.velocityX = game.players[slot + 1].velocityX;
    client.velocityY = game.players[slot + 1].velocityY;
    LightBoardLed(slot == 0 ? CLIENT_0_LED : CLIENT_1_LED);
    ZOLKA_InitSemaphore(&Wifi, 1);
    ZOLKA_InitSemaphore(&LCD, 1);
    ZOLKA_InitSemaphore(&PLAYER, 1);
    InitBoardState();
    AddClientThreads();
    ZOLKA_KillSelf();
    for (;;) {
    }
}

// ---- Start-up ----------------------------------------------------------------------------------------

void RestartButtonInit(void)
{
    GPIO_PORT_REG8(4, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_DIR_OFS) & ~kRestartButton);
    GPIO_PORT_REG8(4, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IFG_OFS) & ~kRestartButton);
    GPIO_PORT_REG8(4, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IE_OFS) | kRestartButton);
    GPIO_PORT_REG8(4, GPIO_IES_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IES_OFS) | kRestartButton);
    GPIO_PORT_REG8(4, GPIO_REN_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_REN_OFS) | kRestartButton);
    GPIO_PORT_REG8(4, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_OUT_OFS) | kRestartButton);
}

int main(void)
{
    RestartButtonInit();
    ZOLKA_Init();
    ZOLKA_InitSemaphore(&Wifi, 1);
    ZOLKA_InitSemaphore(&LCD, 1);
    ZOLKA_InitSemaphore(&LED, 1);
    ZOLKA_InitSemaphore(&PLAYER, 1);
    ZOLKA_AddThread(CreateGame, 100, "create");
    ZOLKA_Launch();
    for (;;) {
    }
}

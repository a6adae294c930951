// Golf's start-up: the role screen, the join on each side, and the thread
// set that starts every round.
//
//   role screen   "Up for Host" / "Down for Client"; Up (P4.4) makes the board
//                 the host, Down (P5.4) the client; with both held, the host
//   join          host: Creator (4); client: Join1 (4), four steps: joined,
//                 acknowledge, ready, and the host's start of the first round
//   play          StartThreadSet: the course, then the play threads of the role
#include "BackChannel.h"
#include "LCD.h"
#include "driverlib.h"
#include "golf.h"
#include "golf_rules.h"
#include "msp432_registers.h"
#include "uart_console.h"
#include "wifi_settings.h"

volatile uint8_t isHost = 0;
volatile uint8_t inHole = 0;
volatile uint16_t power = 0;
volatile direction_t direction = N;
volatile uint8_t winnerCol = 0;
volatile playerPosition_t playerPosition = PLAYER0;
SpecificPlayerInfo_t client;
GameState_t gameState;
Ball_t yourBall;
semaphore_t LCDLock = 1;
semaphore_t WifiLock = 1;
uint32_t clientAddress = 0;

namespace {
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kHostText = PLAYER_BLUE;
constexpr uint16_t kClientText = PLAYER_RED;

// The join screens' text box.
constexpr int16_t kBoxLeft = 109;
constexpr int16_t kBoxRight = 230;
constexpr int16_t kBoxTop = 109;
constexpr int16_t kBoxBottom = 140;

// The join screens' box cleared, then its first line at (x, 110).
void JoinScreen(uint16_t x, const char* first, uint16_t color)
{
    FillOnPanel(kBoxLeft, kBoxRight, kBoxTop, kBoxBottom, BLACK);
    LCD_Text(x, 110, first, color);
}

// The waiting screen, the role's on-board LED (P1.0 host, P2.0 client) lit,
// both locks free, and the Wi-Fi link up in the role.
void StartJoin(playerType role, const char* name, const char* waiting, uint16_t color, uint32_t ledPort)
{
    JoinScreen(110, name, color);
    LCD_Text(110, 123, waiting, color);
    GPIO_setAsOutputPin(ledPort, GPIO_PIN0);
    GPIO_setOutputHighOnPin(ledPort, GPIO_PIN0);
    ZOLKA_InitSemaphore(&LCDLock, 1);
    ZOLKA_InitSemaphore(&WifiLock, 1);
    initCC3100(role);
}

// The client's join pass: one record to the host, then up to the link's wait for an answer.
void ClientJoinPass(void)
{
    SendOwnRecord();
    GameState_t answer;
    if (ReceiveStateRecord(&answer)) TakeStateRecord(&answer);
}
} // namespace

bool UpPressed(void) { return GPIO_getInputPinValue(GPIO_PORT_P4, GPIO_PIN4) == GPIO_INPUT_PIN_LOW; }

bool DownPressed(void) { return GPIO_getInputPinValue(GPIO_PORT_P5, GPIO_PIN4) == GPIO_INPUT_PIN_LOW; }

// ---- Role screen ------------------------------------------------------------------------------

void GetPlayerRole(void)
{
    LCD_Clear(BLACK);
    LCD_Text(120, 110, "Up for Host", kWhite);
    LCD_Text(109, 123, "Down for Client", kWhite);
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P4, GPIO_PIN4 | GPIO_PIN5);
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P5, GPIO_PIN4 | GPIO_PIN5);
    // Polled without sleeping; P5.5 and P4.5 are read and not used.
    for (;;) {
        const bool up = UpPressed();
        const bool down = DownPressed();
        (void)GPIO_getInputPinValue(GPIO_PORT_P5, GPIO_PIN5);
        (void)GPIO_getInputPinValue(GPIO_PORT_P4, GPIO_PIN5);
        if (up) {
            isHost = 1;
            ZOLKA_AddThread(CreateGame, 4, "Creator");
            playerPosition = PLAYER0;
            break;
        }
        if (down) {
            isHost = 0;
            ZOLKA_AddThread(JoinGame, 4, "Join1");
            playerPosition = PLAYER1;
            break;
        }
    }
    ZOLKA_KillSelf();
}

// ---- Join ----------------------------------------------------------------------------------------

void CreateGame(void)
{
    StartJoin(Host, "Host", "Awaiting Client", kHostText, GPIO_PORT_P1);
    gameState.player = {wifi_settings::kHostAddress, 0, 1, 0, 0, 0, 0, 0, 0};

    // The first record the link accepts is a join carrying its sender's
    // address: that client is the peer, and the only address answered.
    SpecificPlayerInfo_t record;
    for (;;) {
        if (ReceiveRecord(record) < 0) continue;
        if (record.joined == 1 && ClientRecordUsable(&record, record.IP_address)) break;
    }
    clientAddress = record.IP_address;
    client = record;

    // Every client record that has not yet acknowledged is answered again, so
    // a lost answer costs one more pass and not the join.
    gameState.player.acknowledge = 1;
    SendOwnRecord();
    for (;;) {
        if (!ReceiveClientRecord(&record)) continue;
        client = record;
        if (client.acknowledge == 1) break;
        SendOwnRecord();
    }
    gameState.player.ready = 1;
    SendOwnRecord();

    GPIO_setOutputLowOnPin(GPIO_PORT_P1, GPIO_PIN0);
    JoinScreen(95, "Connected, Host", kHostText);
    LCD_Text(90, 122, "Press Up to Start", kHostText);
    while (!UpPressed()) {
    }
    gameState.player.joined = 1;
    gameState.player.playerNum = NextRound(0);
    playerPosition = PLAYER1;
    inHole = 0;
    client.win = 0;
    gameState.player.win = 0;
    SendOwnRecord();
    StartThreadSet();
}

void JoinGame(void)
{
    StartJoin(Client, "Client", "Awaiting Host", kClientText, GPIO_PORT_P2);
    client = {getLocalIP(), 0, 0, 0, 1, 0, 0, 0, 0};
    playerPosition = PLAYER0;
    gameState.player.acknowledge = 0;
    inHole = 0;
    client.win = 0;
    gameState.player.win = 0;

    while (gameState.player.acknowledge != 1) ClientJoinPass();
    client.acknowledge = 1;
    while (gameState.player.ready != 1) ClientJoinPass();
    client.ready = 1;
    GPIO_setOutputLowOnPin(GPIO_PORT_P2, GPIO_PIN0);
    JoinScreen(95, "Connected, Client", kClientText);
    while (gameState.player.joined != 1) ClientJoinPass();
    // The round the host started: the client's records carry it from now on.
    client.playerNum = gameState.player.playerNum;
    StartThreadSet();
}

// ---- Thread sets ----------------------------------------------------------------------------------

void StartThreadSet(void)
{
    clearGameScreen();
    ZOLKA_AddThread(setLEDs, 4, "setLEDS");
    ZOLKA_AddThread(DrawObjects, 3, "DrawAll");
    ZOLKA_AddThread(MoveBall, 4, "MoveBall");
    ZOLKA_AddThread(drawLine, 4, "Line");
    ZOLKA_AddThread(IdleThread, 255, "idle");
    if (isHost == 1) {
        ZOLKA_AddThread(SendDataToClient, 7, "tx2Client");
        ZOLKA_AddThread(ReceiveDataFromClient, 7, "rxFrmClient");
    } else {
        ZOLKA_AddThread(SendDataToHost, 6, "tx2Host");
        ZOLKA_AddThread(ReceiveDataFromHost, 6, "rxFrmHost");
    }
    ZOLKA_KillSelf();
}

void IdleThread(void) { ZOLKA_Idle(); }

// A thread entry no build starts: the course, then a ball thread once Up is pressed.
void buttonPress(void)
{
    clearGameScreen();
    while (!UpPressed()) {
    }
    ZOLKA_AddThread(MoveBall, 6, "MoveBall");
    ZOLKA_KillSelf();
}

// ---- Start-up ---------------------------------------------------------------------------------------

int main(void)
{
    uartInit();
    LCD_Init(false);
    gameState.players[0].color = PLAYER_PURPLE;
    gameState.players[1].color = HOST_WON_COLOR;
    ZOLKA_InitSemaphore(&LCDLock, 1);
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P5, GPIO_PIN4);
    ZOLKA_Init();
    ZOLKA_AddThread(GetPlayerRole, 4, "Role");
    ZOLKA_AddThread(IdleThread, 255, "idle");
    FPU_enableModule();
    FPU_disableStacking();
    ZOLKA_Launch();
    for (;;) {
    }
}

// Paddleduo's start-up: the polled role menu, the three-step join on each
// side (acknowledge, joined, ready), the empty field, and each role's thread
// set.
//
//   role menu   "UP = Host RIGHT = Client"; UP (P4.4) makes the board the
//               host, RIGHT (P4.5) the client; with both down the host wins
//   join        host: CreateGame (priority 0); client: JoinGame (0)
//   play        the role's thread set, for as long as the board is on
#include <cstddef>

#include "LCD.h"
#include "game_rules.h"
#include "msp432_registers.h"
#include "paddleduo.h"
#include "wifi_settings.h"

SpecificPlayerInfo_t clientInfo;
SpecificPlayerInfo_t self;
GeneralPlayerInfo_t player_1;
GeneralPlayerInfo_t player_2;
Ball_t balls[MAX_NUM_OF_BALLS];
uint8_t LEDScores[2];
GameState_t receivedState;
uint16_t numberOfBalls;
semaphore_t LCDMutex;
semaphore_t cc3100;

namespace {
constexpr uint8_t kUpButton = 0x10;      // P4.4
constexpr uint8_t kRightButton = 0x20;   // P4.5
constexpr uint8_t kOnboardLedPins = 0x07;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kTextX = 5;
constexpr uint16_t kTextY = 110;

void OnboardLedOn(uint8_t pin)
{
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) | pin);
}

// Inclusive ranges onto this display's exclusive rectangle ends.
void Fill(int16_t x0, int16_t x1, int16_t y0, int16_t y1, uint16_t color)
{
    LCD_DrawRectangle(x0, static_cast<int16_t>(x1 + 1), y0, static_cast<int16_t>(y1 + 1), color);
}

struct ThreadEntry {
    void (*entry)(void);
    int32_t priority;
    const char* name;
};

// Each role's play threads, in the order they are added.
constexpr ThreadEntry kHostThreads[] = {
    {GenerateBall, 3, "idle"},       {DrawObjects, 2, "DrawObjects"}, {ReadJoystickHost, 2, "ReadJoystickHost"},
    {SendDataToClient, 1, "Send"},   {ReceiveDataFromClient, 1, "Receive"}, {MoveLEDs, 3, "LEDs"},
    {Idle, 255, "idle"},
};
constexpr ThreadEntry kClientThreads[] = {
    {ReadJoystickClient, 2, "ReadJoystick"}, {SendDataToHost, 2, "Send"}, {ReceiveDataFromHost, 1, "Receive"},
    {DrawObjects, 2, "Draw"},                {MoveLEDs, 3, "LEDs"},       {Idle, 255, "idle"},
};

// The field, the role's threads and the play locks; then the join's thread ends.
template <size_t N>
void StartPlay(playerColor own, playerColor other, const ThreadEntry (&threads)[N])
{
    InitBoardState(own, other);
    for (const ThreadEntry& t : threads) ZOLKA_AddThread(t.entry, t.priority, t.name);
    ZOLKA_InitSemaphore(&LCDMutex, 1);
    ZOLKA_InitSemaphore(&cc3100, 1);
    ZOLKA_KillSelf();
}
} // namespace

// ---- Role menu --------------------------------------------------------------------------

void hostClientSelect(void)
{
    GPIO_PORT_REG8(4, GPIO_REN_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_REN_OFS) | kUpButton | kRightButton);
    GPIO_PORT_REG8(4, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_OUT_OFS) | kUpButton | kRightButton);
    LCD_Text(kTextX, kTextY, "UP = Host RIGHT = Client", WHITE);
    uint8_t pins = 0;
    do {
        pins = GPIO_PORT_REG8(4, GPIO_IN_OFS);
    } while ((pins & kUpButton) && (pins & kRightButton));

    // One role only: with both buttons down in the same poll the board hosts.
    LCD_Clear(kBlack);
    if (!(pins & kUpButton)) {
        LCD_Text(kTextX, kTextY, "Waiting for client to connect", WHITE);
        ZOLKA_AddThread(CreateGame, 0, "CreateGame");
    } else {
        LCD_Text(kTextX, kTextY, "Waiting for host to connect", WHITE);
        ZOLKA_AddThread(JoinGame, 0, "JoinGame");
    }
}

// ---- Join -------------------------------------------------------------------------------------

void CreateGame(void)
{
    initCC3100(Host);

    // The link takes a stranger's record only when it carries its sender's
    // address, so the first record names the client for the whole game.
    clientInfo.IP_address = 0;
    while (clientInfo.IP_address == 0) {
        ReceiveRecord(clientInfo);
    }
    const uint32_t client = clientInfo.IP_address;

    // Every reply carries the acknowledgement, even after a client record
    // that has not seen it yet, so a lost reply costs one more round only.
    clientInfo.acknowledge = 1;
    while (clientInfo.joined == 0) {
        SendRecord(clientInfo, client);
        SpecificPlayerInfo_t record;
        if (ReceiveRecord(record) == 0 && record.IP_address == client) clientInfo = record;
        clientInfo.acknowledge = 1;
    }

    OnboardLedOn(HOST_JOINED_LED);
    clientInfo.ready = 1;
    SendRecord(clientInfo, client);

    player_1 = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
    player_2 = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    StartPlay(PLAYER_RED, PLAYER_BLUE, kHostThreads);
}

void JoinGame(void)
{
    initCC3100(Client);
    const uint32_t own = getLocalIP();
    clientInfo = {own, 0, 1, 0, 0, 0};

    // A receive that finds nothing returns after the link's wait, which
    // paces the repeats.
    for (;;) {
        SendRecord(clientInfo, wifi_settings::kSendTo);
        SpecificPlayerInfo_t answer;
        if (ReceiveRecord(answer) != 0) continue;
        if (ClassifyJoinAnswer(answer, own) != JoinAnswer::Other) break;
    }
    OnboardLedOn(CLIENT_JOINED_LED);
    clientInfo.joined = 1;

    // The ready record comes once; should it be lost, the host's first play
    // record (which starts with no address) ends the join as well.
    for (;;) {
        SendRecord(clientInfo, wifi_settings::kSendTo);
        SpecificPlayerInfo_t answer;
        if (ReceiveRecord(answer) != 0) continue;
        const JoinAnswer kind = ClassifyJoinAnswer(answer, own);
        if (kind == JoinAnswer::Ready || kind == JoinAnswer::PlayStarted) break;
    }
    clientInfo.ready = 1;

    player_1 = {PADDLE_START_CENTER, PLAYER_BLUE, BOTTOM};
    player_2 = {PADDLE_START_CENTER, PLAYER_RED, TOP};
    StartPlay(PLAYER_BLUE, PLAYER_RED, kClientThreads);
}

// ---- The empty field --------------------------------------------------------------------------

void InitBoardState(playerColor own, playerColor other)
{
    LCD_Clear(kBlack);
    Fill(LEFT_WALL, LEFT_WALL, 0, FIELD_ROWS - 1, WHITE);
    Fill(RIGHT_WALL, RIGHT_WALL, 0, FIELD_ROWS - 1, WHITE);
    Fill(PADDLE_START_CENTER - PADDLE_HALF_WIDTH, PADDLE_START_CENTER + PADDLE_HALF_WIDTH - 1, OWN_PADDLE_TOP,
         OWN_PADDLE_TOP + PADDLE_ROWS - 1, own);
    Fill(PADDLE_START_CENTER - PADDLE_HALF_WIDTH, PADDLE_START_CENTER + PADDLE_HALF_WIDTH - 1, OTHER_PADDLE_TOP,
         OTHER_PADDLE_TOP + PADDLE_ROWS - 1, other);
    // Drawn once; they never change.
    LCD_Text(10, 220, "00", own);
    LCD_Text(10, 8, "00", other);
}

// ---- Start-up -----------------------------------------------------------------------------------

int main(void)
{
    ZOLKA_Init();
    LCD_Init(false);
    GPIO_PORT_REG8(2, GPIO_DIR_OFS) = kOnboardLedPins;
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) & ~kOnboardLedPins);
    ZOLKA_InitSemaphore(&LCDMutex, 1);
    hostClientSelect();
    ZOLKA_Launch();
    for (;;) {
    }
}

// Inkrelay's start-up: the role screen and the buttons, the join on each
// side, and the drawing threads both boards run.
//
//   start screen   "Up for Host" / "Down for Client"; Up (P4.4) makes the board
//                  the host, Down (P5.4) the client
//   "Connecting"   the join inside WaitInit
//   drawing        the seven threads; WaitInit has ended
#include "LCD.h"
#include "inkrelay.h"
#include "msp432_registers.h"
#include "nvic.h"
#include "stroke_rules.h"
#include "wifi_settings.h"

GameState_t state;
StrokeQueue_t selfQueue;
StrokeQueue_t friendQueue;
volatile uint8_t isHost = 0;
volatile uint8_t isClient = 0;
volatile uint8_t connected = 0;
semaphore_t cc3100 = 1;
semaphore_t lcdLock = 1;
semaphore_t globalState = 1;

namespace {
constexpr uint8_t kP3 = 0x08;
constexpr uint8_t kP4 = 0x10;
constexpr uint8_t kP5 = 0x20;
constexpr uint8_t kPort4Buttons = kP3 | kP4 | kP5;   // P4.3 brush reset, P4.4 Up, P4.5 size up
constexpr uint8_t kPort5Buttons = kP4 | kP5;         // P5.4 Down, P5.5 size down
constexpr uint8_t kHostLed = 0x01;                   // P2.0, red
constexpr uint8_t kClientLed = 0x04;                 // P2.2, blue
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
// After answering the client, the host keeps answering repeats of its address
// until this many receive waits in a row bring nothing.
constexpr uint32_t kJoinQuietWaits = 4;

void ButtonsOnPort(uint32_t port, uint8_t pins)
{
    GPIO_PORT_REG8(port, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_DIR_OFS) & ~pins);
    GPIO_PORT_REG8(port, GPIO_REN_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_REN_OFS) | pins);
    GPIO_PORT_REG8(port, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_OUT_OFS) | pins);
    GPIO_PORT_REG8(port, GPIO_IES_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IES_OFS) | pins);
    GPIO_PORT_REG8(port, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IFG_OFS) & ~pins);
    GPIO_PORT_REG8(port, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IE_OFS) | pins);
}

void ClearFlags(uint32_t port, uint8_t pins)
{
    GPIO_PORT_REG8(port, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IFG_OFS) & ~pins);
}

// The buttons that act on the own drawing: P4.3, P4.4, P4.5 and P5.5.
void OwnDrawingButtons(bool enabled)
{
    if (enabled) {
        GPIO_PORT_REG8(4, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IE_OFS) | kPort4Buttons);
        GPIO_PORT_REG8(5, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(5, GPIO_IE_OFS) | kP5);
    } else {
        GPIO_PORT_REG8(4, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IE_OFS) & ~kPort4Buttons);
        GPIO_PORT_REG8(5, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(5, GPIO_IE_OFS) & ~kP5);
    }
}

void LightLed(uint8_t pin)
{
    GPIO_PORT_REG8(2, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_DIR_OFS) | pin);
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) | pin);
}

void SendAnswer(void)
{
    uint8_t answer = JOIN_ANSWER;
    SendRecord(answer, state.ip);
}

// An undo press on the own drawing (the handler runs with interrupts masked).
void UndoPressed(void)
{
    StrokeCounts counts = OwnCounts();
    TakeBackStroke(&counts);
    SetOwnCounts(counts);
}
} // namespace

StrokeCounts OwnCounts(void)
{
    return StrokeCounts{state.stackPos, state.lastSentStroke, state.undo};
}

void SetOwnCounts(const StrokeCounts& counts)
{
    state.stackPos = counts.stackPos;
    state.lastSentStroke = counts.lastSentStroke;
    state.undo = counts.undo;
}

// ---- Buttons ------------------------------------------------------------------------------

void initInterrupts(void)
{
    ButtonsOnPort(4, kPort4Buttons);
    ButtonsOnPort(5, kPort5Buttons);
    __NVIC_EnableIRQ(PORT4_IRQn);
    __NVIC_EnableIRQ(PORT5_IRQn);
}

extern "C" void PORT4_IRQHandler(void)
{
    const int32_t mask = StartCriticalSection();
    const uint8_t flags = GPIO_PORT_REG8(4, GPIO_IFG_OFS);
    if ((flags & kP4) && !connected) {
        isHost = 1;
        connected = 1;
        ClearFlags(4, kP4);
    } else if (flags & kP4) {
        state.currentBoard = PEER_BOARD;
        OwnDrawingButtons(false);
        ClearFlags(4, kP4);
    } else if ((flags & kP5) && state.currentBoard == OWN_BOARD) {
        state.currentBrush.size = SizeUp(state.currentBrush.size);
        ClearFlags(4, kP5);
    } else if ((flags & kP3) && state.currentBoard == OWN_BOARD) {
        state.currentBrush = StartBrush();
        ClearFlags(4, kP3);
    }
    EndCriticalSection(mask);
}

extern "C" void PORT5_IRQHandler(void)
{
    const int32_t mask = StartCriticalSection();
    const uint8_t flags = GPIO_PORT_REG8(5, GPIO_IFG_OFS);
    if ((flags & kP4) && !connected) {
        isClient = 1;
        connected = 1;
        ClearFlags(5, kP4);
    } else if ((flags & kP4) && state.currentBoard != OWN_BOARD) {
        state.currentBoard = OWN_BOARD;
        OwnDrawingButtons(true);
        ClearFlags(4, kPort4Buttons);
        ClearFlags(5, kPort5Buttons);
    } else if (flags & kP4) {
        UndoPressed();
        ClearFlags(5, kP4);
    } else if ((flags & kP5) && state.currentBoard == OWN_BOARD) {
        state.currentBrush.size = SizeDown(state.currentBrush.size);
        ClearFlags(5, kP5);
    }
    EndCriticalSection(mask);
}

// ---- Join -------------------------------------------------------------------------------------

void InitHost(void)
{
    initCC3100(Host);
    while (ReceiveRecord(state.ip) == -1) {
    }
    SendAnswer();
    // An answer lost on the way makes the client send its address again:
    // answer every repeat until the client has gone quiet.
    uint32_t quiet = 0;
    while (quiet < kJoinQuietWaits) {
        uint32_t again = 0;
        if (ReceiveRecord(again) == -1) {
            ++quiet;
            continue;
        }
        if (again != state.ip) break;   // the client has its answer and is already sending
        quiet = 0;
        SendAnswer();
    }
    LightLed(kHostLed);
}

void InitClient(void)
{
    initCC3100(Client);
    state.ip = getLocalIP();
    uint32_t own = state.ip;
    state.ip = wifi_settings::kSendTo;
    // The address goes again after every receive wait without an answer, so a
    // lost address or answer, or a host not yet listening, costs one more round.
    for (;;) {
        SendRecord(own, state.ip);
        uint8_t answer = 0;
        if (ReceiveRecord(answer) != -1) break;
    }
    LightLed(kClientLed);
}

// ---- Threads ------------------------------------------------------------------------------------

void CreateThreadsAndStart(void)
{
    state.currentBrush = StartBrush();
    state.friendStackPos = 0;
    ZOLKA_AddThread(Send, 6, "sendData");
    ZOLKA_AddThread(Receive, 5, "receiveData");
    ZOLKA_AddThread(IdleThread, 254, "idle");
    ZOLKA_AddThread(Draw, 3, "Draw");
    ZOLKA_AddThread(ProcessTouch, 4, "processTouch");
    ZOLKA_AddThread(ReadJoystick, 7, "Joystick");
    ZOLKA_AddThread(Accel, 8, "Accel");
    ZOLKA_KillSelf();
}

void WaitInit(void)
{
    initInterrupts();
    LCD_Init(false);
    LCD_Text(120, 110, "Up for Host", kWhite);
    LCD_Text(109, 123, "Down for Client", kWhite);
    while (!isHost && !isClient) {
    }
    LCD_Clear(kBlack);
    LCD_Text(120, 110, "Connecting", kWhite);
    ZOLKA_InitSemaphore(&cc3100, 1);
    ZOLKA_InitSemaphore(&lcdLock, 1);
    ZOLKA_InitSemaphore(&globalState, 1);
    if (isHost) {
        InitHost();
    } else {
        InitClient();
    }
    CreateThreadsAndStart();
}

void IdleThread(void) { ZOLKA_Idle(); }

int main(void)
{
    WDT_A_CTL = static_cast<uint16_t>(WDT_A_CTL_PW | WDT_A_CTL_HOLD);
    ZOLKA_Init();
    ZOLKA_AddThread(WaitInit, 1, "");
    ZOLKA_Launch();
    for (;;) {
    }
}

// Paddlelink's start-up: the role menu and the button interrupts, the join
// on each side, and the thread set of each role.
//
//   start screen   "B0 -> HOST" / "B2 -> CLIENT"; P4.4 makes the board the host,
//                  P4.5, P5.4 or P5.5 the client
//   join           host: CREATE_GAME_____ (priority 0); client: JOIN_GAME_______ (0)
//   play           the role's thread set (addHostThreads, addClientThreads)
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "LCD.h"
#include "msp432_registers.h"
#include "nvic.h"
#include "paddlelink.h"
#include "wifi_settings.h"

// Every thread shares this without a lock. On the client, TakeStateRecord replaces all of it
// except the board's own player record.
GameState_t gamestate;
// Per ball slot, the corner drawn last, or NOT_DRAWN when the slot has nothing on the screen to
// erase.
PrevBall_t previousBalls[MAX_NUM_OF_BALLS];
uint8_t playerCount = 2;
// GenerateBall raises this when it starts a mover, and DrawObjects lowers it once a killed ball is
// erased. It also sets the length of GenerateBall's pause.
uint8_t ballCount = 0;
// Set by the port 4 interrupt and polled in EndOfGameHost's loop. It is volatile so that loop sees
// the press.
volatile gameNextState nextState = NA;
volatile playerType myPlayerType = None;
// Stays 1 until the first role press. While it is 1 the buttons choose the role; afterwards B0 and
// B2 on port 4 choose the next game or the end.
volatile uint8_t GameInitMode = 1;
// Each semaphore starts free at 1. The end-of-game threads take all three, kill every other thread
// and set them back to 1.
semaphore_t CC3100_SEMAPHORE = 1;
semaphore_t LCDREADY = 1;
semaphore_t LEDREADY = 1;
// Stays 0 until CreateGame takes the first join. From then on it is the only address the host
// answers.
uint32_t clientAddress = 0;

namespace {
constexpr uint8_t kGameButtons = 0x30;        // bits 4 and 5 of ports 4 and 5
constexpr uint8_t kB0 = 0x10;                 // P4.4
constexpr uint8_t kB2 = 0x20;                 // P4.5
constexpr uint8_t kOnboardLed2Pins = 0x07;    // P2.0 to P2.2
constexpr uint16_t kMenuYellow = 0xFFE0;
constexpr uint16_t kBlack = 0x0000;

void ButtonsOnPort(uint32_t port)
{
    // Pending flags are cleared before the interrupt is enabled, so an old flag does not fire at
    // once. IES set, with REN and OUT set, gives a pull-up and an interrupt on the high-to-low
    // edge.
    GPIO_PORT_REG8(port, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_DIR_OFS) & ~kGameButtons);
    GPIO_PORT_REG8(port, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IFG_OFS) & ~kGameButtons);
    GPIO_PORT_REG8(port, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IE_OFS) | kGameButtons);
    GPIO_PORT_REG8(port, GPIO_IES_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_IES_OFS) | kGameButtons);
    GPIO_PORT_REG8(port, GPIO_REN_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_REN_OFS) | kGameButtons);
    GPIO_PORT_REG8(port, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(port, GPIO_OUT_OFS) | kGameButtons);
}

void DisableButtonInterrupts(void)
{
    // A press turns both ports off so that one press acts only once. buttons_init turns them on
    // again for the end-of-game menu.
    __NVIC_DisableIRQ(PORT4_IRQn);
    __NVIC_DisableIRQ(PORT5_IRQn);
}

} // namespace

// ---- Buttons ------------------------------------------------------------------------------

void buttons_init(void)
{
    ButtonsOnPort(4);
    __NVIC_SetPriority(PORT4_IRQn, 0);
    __NVIC_EnableIRQ(PORT4_IRQn);
    ButtonsOnPort(5);
    __NVIC_SetPriority(PORT5_IRQn, 0);
    __NVIC_EnableIRQ(PORT5_IRQn);
}

extern "C" void PORT4_IRQHandler(void)
{
    const uint8_t flags = GPIO_PORT_REG8(4, GPIO_IFG_OFS);
    // While GameInitMode is 1, B0 makes the host and B2 the client; after that the same buttons
    // set nextState. B0 is tested first when both flags are set.
    if ((flags & kB0) && GameInitMode == 1) {
        DisableButtonInterrupts();
        myPlayerType = Host;
        GameInitMode = 0;
    } else if ((flags & kB2) && GameInitMode == 1) {
        DisableButtonInterrupts();
        myPlayerType = Client;
        GameInitMode = 0;
    } else if (flags & kB0) {
        DisableButtonInterrupts();
        nextState = NextGame;
    } else if (flags & kB2) {
        DisableButtonInterrupts();
        nextState = EndGame;
    }
    // Both buttons' flags are cleared whatever was chosen, so the interrupt does not repeat.
    GPIO_PORT_REG8(4, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(4, GPIO_IFG_OFS) & ~kGameButtons);
}

extern "C" void PORT5_IRQHandler(void)
{
    const uint8_t flags = GPIO_PORT_REG8(5, GPIO_IFG_OFS);
    // Either game button on port 5 makes the client, but only at the role menu. Later presses
    // there are only cleared.
    if ((flags & kGameButtons) && GameInitMode == 1) {
        __NVIC_DisableIRQ(PORT5_IRQn);
        __NVIC_DisableIRQ(PORT4_IRQn);
        myPlayerType = Client;
        GameInitMode = 0;
    }
    GPIO_PORT_REG8(5, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(5, GPIO_IFG_OFS) & ~kGameButtons);
}

// ---- Menu and on-board LEDs ------------------------------------------------------------------

void writeMainMenu(uint16_t Color)
{
    LCD_Text(0, 0, "B0 -> HOST", Color);
    LCD_Text(0, 16, "B2 -> CLIENT", Color);
    // Seeds rand, which MoveBall uses for each ball's start and velocity.
    srand(static_cast<unsigned>(time(0)));
}

void OnboardLedsInit(void)
{
    GPIO_PORT_REG8(2, GPIO_DIR_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_DIR_OFS) | kOnboardLed2Pins);
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) & ~kOnboardLed2Pins);
}

void OnboardLedOn(uint8_t pin_mask)
{
    GPIO_PORT_REG8(2, GPIO_OUT_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(2, GPIO_OUT_OFS) | pin_mask);
}

// ---- Join -------------------------------------------------------------------------------------

void CreateGame(void)
{
    gamestate.players[0] = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
    gamestate.players[1] = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    OnboardLedsInit();
    initCC3100(Host);

    // The first record the link accepts is a join whose address is its
    // sender's: that client is the peer, and the only address answered.
    while (ReceiveRecord(gamestate.player) < 0) {
    }
    // The first valid record fixes the peer. Every receive after this drops records that name
    // another address.
    clientAddress = gamestate.player.IP_address;
    gamestate.player.joined = 1;
    SendRecord(gamestate.player, clientAddress);

    // Until the acknowledgement, every further join record is answered again,
    // so a lost answer costs one more round and not the game.
    for (;;) {
        SpecificPlayerInfo_t record;
        if (ReceiveRecord(record) < 0 || record.IP_address != clientAddress) continue;
        // The acknowledgement ends the join, and its record becomes the host's copy of the
        // client's player record.
        if (record.acknowledge != 0) {
            gamestate.player = record;
            break;
        }
        record.joined = 1;
        SendRecord(record, clientAddress);
    }
    OnboardLedOn(HOST_JOINED_LED);
    InitBoardState();
    addHostThreads();
    ZOLKA_KillSelf();
}

void JoinGame(void)
{
    initCC3100(Client);
    // The paddles start where the host starts them, until its state says otherwise.
    gamestate.players[0] = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
    gamestate.players[1] = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    gamestate.player = {getLocalIP(), 0, playerCount, 0, 0, 0};
    OnboardLedsInit();
    for (;;) {
        SendRecord(gamestate.player, wifi_settings::kSendTo);
        SpecificPlayerInfo_t answer;
        // A receive that gets nothing waits 50 ms, which paces the loop.
        if (ReceiveRecord(answer) < 0) continue;
        // Only an answer that carries this board's own address with joined set ends the loop. Any
        // other answer is ignored and the join is sent again.
        if (answer.IP_address == gamestate.player.IP_address && answer.joined != 0) break;
    }
    gamestate.player.joined = 1;
    gamestate.player.acknowledge = 1;
    // The acknowledgement is sent once. If it is lost, the record that SendDataToHost keeps
    // sending has acknowledge set too, so the host's wait still ends.
    SendRecord(gamestate.player, wifi_settings::kSendTo);
    OnboardLedOn(CLIENT_JOINED_LED);
    InitBoardState();
    addClientThreads();
    ZOLKA_KillSelf();
}

// ---- Thread sets ---------------------------------------------------------------------------------

void addHostThreads(void)
{
    ZOLKA_AddThread(GenerateBall, 20, 0xFFFFFFFF, "GENERATE_BALL___");
    ZOLKA_AddThread(DrawObjects, 10, 0xFFFFFFFF, "DRAW_OBJECTS____");
    ZOLKA_AddThread(ReadJoystickHost, 20, 0xFFFFFFFF, "READ_JOYSTICK___");
    ZOLKA_AddThread(MoveLEDs, 20, 0xFFFFFFFF, "MOVE_LEDS_______");
    ZOLKA_AddThread(IdleThread, 255, 0xFFFFFFFF, "IDLE____________");
    ZOLKA_AddThread(ReceiveDataFromClient, 15, 0xFFFFFFFF, "RECEIVE_DATA____");
    ZOLKA_AddThread(SendDataToClient, 15, 0xFFFFFFFF, "SEND_DATA_______");
}

void addClientThreads(void)
{
    ZOLKA_AddThread(ReadJoystickClient, 20, 0xFFFFFFFF, "READ_JOYSTICK___");
    ZOLKA_AddThread(SendDataToHost, 15, 0xFFFFFFFF, "SEND_DATA_______");
    ZOLKA_AddThread(ReceiveDataFromHost, 15, 0xFFFFFFFF, "RECEIVE_DATA____");
    ZOLKA_AddThread(DrawObjects, 10, 0xFFFFFFFF, "DRAW_OBJECTS____");
    ZOLKA_AddThread(MoveLEDs, 20, 0xFFFFFFFF, "MOVE_LEDS_______");
    ZOLKA_AddThread(IdleThread, 255, 0xFFFFFFFF, "IDLE____________");
}

// ---- Helpers no part of the game calls ------------------------------------------------------------

void GetPlayerRole(void) {}

void fillPacket(GameState_t* gs, GameState_t* packet)
{
    packet->player = gs->player;
    for (uint32_t i = 0; i < MAX_NUM_OF_PLAYERS; ++i) packet->players[i] = gs->players[i];
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) packet->balls[i] = gs->balls[i];
    packet->numberOfBalls = gs->numberOfBalls;
    packet->winner = gs->winner;
    packet->gameDone = gs->gameDone;
    packet->LEDScores[0] = gs->LEDScores[0];
    packet->LEDScores[1] = gs->LEDScores[1];
    packet->overallScores[0] = gs->overallScores[0];
    packet->overallScores[1] = gs->overallScores[1];
}

// The arguments are swapped, so this copies packet into gs.
void emptyPacket(GameState_t* gs, GameState_t* packet) { fillPacket(packet, gs); }

// ---- Start-up ---------------------------------------------------------------------------------------

int main(void)
{
    WDT_A_CTL = static_cast<uint16_t>(WDT_A_CTL_PW | WDT_A_CTL_HOLD);
    ZOLKA_Init();
    buttons_init();
    LCD_Init(false);
    writeMainMenu(kMenuYellow);
    ZOLKA_InitSemaphore(&CC3100_SEMAPHORE, 1);
    ZOLKA_InitSemaphore(&LCDREADY, 1);
    ZOLKA_InitSemaphore(&LEDREADY, 1);
    // Spins until a port interrupt sets the role.
    while (myPlayerType != Host && myPlayerType != Client) {
    }
    if (myPlayerType == Host) {
        ZOLKA_AddThread(CreateGame, 0, 0xFFFFFFFF, "CREATE_GAME_____");
    } else {
        ZOLKA_AddThread(JoinGame, 0, 0xFFFFFFFF, "JOIN_GAME_______");
    }
    // Drawing the menu again in black erases its text before the join starts.
    writeMainMenu(kBlack);
    ZOLKA_Launch_Priority();
    for (;;) {
    }
}

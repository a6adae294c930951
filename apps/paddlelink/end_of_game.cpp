// End of a game: each board runs one end-of-game thread that stops every
// other thread, counts the game, shows the winner's colour and the
// next-or-end menu, and then starts the next game or ends the match. The host
// chooses with its buttons; its choice reaches the client in a state record.
//
// Neither the end nor the choice may be lost on the air, so each is repeated
// until the client's records show it has arrived: the client's `ready` is 1
// while it shows the end-of-game menu and 0 again once it has the choice.
#include "LCD.h"
#include "lp3943_interface_a.h"
#include "paddlelink.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kWinnerPauseLoops = 100000;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;

// Holds the end of one game; volatile so the loop is not folded away.
void PauseWithWinnerColour(void)
{
    volatile uint32_t i = 0;
    while (i < kWinnerPauseLoops) {
        i = i + 1;
    }
}

void CountGame(void)
{
    if (gamestate.LEDScores[0] >= WINNING_SCORE) {
        gamestate.overallScores[0] = static_cast<uint8_t>(gamestate.overallScores[0] + 1);
        LCD_Clear(PLAYER_RED);
    } else if (gamestate.LEDScores[1] >= WINNING_SCORE) {
        gamestate.overallScores[1] = static_cast<uint8_t>(gamestate.overallScores[1] + 1);
        LCD_Clear(PLAYER_BLUE);
    }
}

void ClearBalls(void)
{
    gamestate.LEDScores[0] = 0;
    gamestate.LEDScores[1] = 0;
    for (Ball_t& ball : gamestate.balls) {
        ball.alive = 0;
        ball.kill = 0;
    }
    ballCount = 0;
    playerCount = 2;
}

void LedsOff(void)
{
    setLedMode_lp3943(RED, 0);
    setLedMode_lp3943(BLUE, 0);
}

// The host: one record from its client, if one came within the link's wait.
bool ReceiveFromClient(SpecificPlayerInfo_t* record)
{
    return ReceiveRecord(*record) >= 0 && record->IP_address == clientAddress;
}

// The host sends `state` until a record from the client has `ready` equal to `until_ready`.
void SendUntilClientReady(GameState_t* state, uint8_t until_ready)
{
    for (;;) {
        SendRecord(*state, clientAddress);
        SpecificPlayerInfo_t record;
        if (ReceiveFromClient(&record) && record.ready == until_ready) return;
    }
}
} // namespace

void writeGameMenu(uint16_t Color)
{
    LCD_Clear(kBlack);
    ZOLKA_WaitSemaphore(&LCDREADY);
    LCD_Text(160, 112, "B0 -> Next Game", Color);
    LCD_Text(160, 128, "B2 -> End Game", Color);
    ZOLKA_SignalSemaphore(&LCDREADY);
}

void EndOfGameHost(void)
{
    ZOLKA_WaitSemaphore(&LCDREADY);
    ZOLKA_WaitSemaphore(&LEDREADY);
    ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
    ZOLKA_KillAllOthers();
    ZOLKA_InitSemaphore(&LCDREADY, 1);
    ZOLKA_InitSemaphore(&LEDREADY, 1);
    ZOLKA_InitSemaphore(&CC3100_SEMAPHORE, 1);

    // The state that ended the game, for the client until it shows the menu.
    GameState_t endState = gamestate;

    CountGame();
    ClearBalls();
    gamestate.players[0] = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
    gamestate.players[1] = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    LedsOff();
    PauseWithWinnerColour();
    writeGameMenu(kWhite);

    nextState = NA;
    buttons_init();
    bool clientAtMenu = false;
    while (nextState == NA || !clientAtMenu) {
        if (!clientAtMenu) SendRecord(endState, clientAddress);
        SpecificPlayerInfo_t record;
        if (ReceiveFromClient(&record) && record.ready == 1) clientAtMenu = true;
    }
    gamestate.gameDone = 0;

    if (nextState == EndGame) {
        gamestate.winner = 1;
        SendUntilClientReady(&gamestate, 0);
        ZOLKA_KillSelf();   // the only thread: it stays, and the board keeps showing the menu
        ZOLKA_Idle();
    }
    gamestate.winner = 0;
    SendUntilClientReady(&gamestate, 0);
    OnboardLedOn(HOST_JOINED_LED);
    InitBoardState();
    addHostThreads();
    ZOLKA_KillSelf();
    ZOLKA_Idle();
}

void EndOfGameClient(void)
{
    ZOLKA_WaitSemaphore(&LCDREADY);
    ZOLKA_WaitSemaphore(&LEDREADY);
    ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
    ZOLKA_KillAllOthers();
    ZOLKA_InitSemaphore(&LEDREADY, 1);
    ZOLKA_InitSemaphore(&LCDREADY, 1);
    ZOLKA_InitSemaphore(&CC3100_SEMAPHORE, 1);

    CountGame();
    ClearBalls();
    // The paddles start the next game where the host starts them, so the
    // first drawing of the next game does not begin at the old positions.
    gamestate.players[0] = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
    gamestate.players[1] = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    LedsOff();
    PauseWithWinnerColour();
    writeGameMenu(kWhite);   // the client's buttons stay disabled: only the host chooses

    // Tell the host the menu is up until its choice comes; states that still
    // carry the end of the game are passed over.
    gamestate.player.ready = 1;
    for (;;) {
        SendRecord(gamestate.player, wifi_settings::kSendTo);
        GameState_t received;
        if (ReceiveRecord(received) < 0) continue;
        // The host's choice comes after it counted the same game as this
        // board: a state whose games won differ from this board's is not it.
        if (received.gameDone != 1 && CountsSameGamesWon(&received) && TakeStateRecord(&received)) break;
    }
    gamestate.player.ready = 0;

    if (gamestate.winner == 1) {
        // The match is over. The host repeats its choice until it hears that
        // it arrived; each repeat is answered.
        ZOLKA_KillSelf();
        SendRecord(gamestate.player, wifi_settings::kSendTo);
        for (;;) {
            GameState_t received;
            if (ReceiveRecord(received) >= 0 && received.gameDone == 0) {
                SendRecord(gamestate.player, wifi_settings::kSendTo);
            }
        }
    }
    OnboardLedOn(CLIENT_JOINED_LED);
    InitBoardState();
    addClientThreads();
    ZOLKA_KillSelf();
    ZOLKA_Idle();
}


// The game's rules as plain functions of their inputs: steering, the probe
// pixel and the arena bounds, the winner, the score text, and the checks a
// received record passes before the game uses it. The threads call them;
// tests call them with tables of cases.
#pragma once
#include <cstdint>

#include "lumetrail.h"

constexpr int16_t SCREEN_WIDTH = 320;
constexpr int16_t SCREEN_HEIGHT = 240;
constexpr int16_t HEAD_HALF = 2;            // a head covers centre - 2 .. centre + 2
// A centre outside x 30..320, y 0..240 is out: the arena runs from the
// separator (columns 29..30) to one past the screen's right and bottom edges.
constexpr int16_t ARENA_LEFT = 30;
constexpr int16_t ARENA_RIGHT = SCREEN_WIDTH;
constexpr int16_t ARENA_TOP = 0;
constexpr int16_t ARENA_BOTTOM = SCREEN_HEIGHT;
static_assert(ARENA_RIGHT == 320 && ARENA_BOTTOM == 240);
constexpr int32_t STEER_THRESHOLD = 4000;   // joystick deflection that turns a head
constexpr uint16_t BLACK = 0x0000;
constexpr uint16_t WHITE = 0xFFFF;

// The role a touch on the role screen chooses: the host left of x 161 (the
// screen's left half and its middle column).
playerType RoleForTouch(int32_t x);

struct Velocity {
    int8_t x;
    int8_t y;
};

struct PixelPoint {
    int32_t x;
    int32_t y;
};

// The direction after a joystick reading (centred x and y; positive x is a
// push towards the left edge, positive y towards the bottom). Beyond the
// threshold the larger axis turns the head; a reversal, a push along the
// current direction and a diagonal with equal axes change nothing.
Velocity Steer(Velocity current, int32_t x, int32_t y);

// The pixel read back for a head at (x, y) moving with v: the top-left corner
// of its square when it moves left or up, the bottom-right one otherwise.
PixelPoint ProbePoint(int32_t x, int32_t y, Velocity v);

// The pixel read before p in the display's address order (along x, then
// down a line); off the panel before (0, 0).
PixelPoint PixelBefore(PixelPoint p);
// A pixel's colour from two read-backs that each arrive one byte late (the
// low byte of the pixel read, then the high byte of the next one): the read
// at the pixel before it and the read at it.
uint16_t PixelFromLateReads(uint16_t readBefore, uint16_t readAt);

// A point on the 320 x 240 panel.
bool OnPanel(int32_t x, int32_t y);
// A whole head square at centre (x, y) lies on the panel.
bool HeadOnPanel(int32_t x, int32_t y);

// A head centre outside the arena.
bool OutOfArena(int32_t x, int32_t y);
// A head square at centre x lies wholly right of the separator (x 29..30):
// every head the host draws does, as one moving left is out at x 32.
bool HeadRightOfSeparator(int32_t x);

// One of the four directions a head can take: one axis +1 or -1, the other 0.
bool IsUnitStep(int8_t x, int8_t y);

// The first player, in index order, still alive; -1 when none is.
int32_t WinnerIndex(const GameState_t& state);

// A score as the board shows it: '0' + score / 10 then '0' + score % 10.
void ScoreText(uint8_t score, char text[3]);

// Host: the client slot a received client record belongs to, or -1. The
// record must name slot 0 or 1 and come from the address that slot joined from.
int32_t ClientRecordSlot(const SpecificPlayerInfo_t& record, uint32_t sender,
                         const uint32_t joined[MAX_NUM_OF_CLIENTS]);

// Host, during the join: a join request from an address no earlier slot
// holds, sent by the address it carries.
bool IsJoinRequest(const SpecificPlayerInfo_t& record, uint32_t sender, const uint32_t joined[MAX_NUM_OF_CLIENTS],
                   uint32_t slot);

// Client: a state record the game may take: its count of accepted clients is
// one the join can have, and its flags (game done, ready, each player's alive)
// are 0 or 1.
bool StateRecordIsSound(const GameState_t& state);

// Client: what the record that ended its game says of it, kept through the
// end-of-game wait: the player that won (-1 when nobody was left) and the
// scores the game was played for, which the host has not yet counted the
// win in.
struct GameEnd {
    int32_t winner;
    uint8_t scores[MAX_NUM_OF_PLAYERS];
};
GameEnd EndOf(const GameState_t& ended);

// Client, waiting at the end of a game: the host's restart (or a record of
// the game it started), which says the game is ready and still holds this
// client's acknowledgement of the game that ended. The host keeps that
// acknowledgement until this client's first record of the new game reaches
// it, and the client sends none before it restarts. A record of the game
// that ended, or of its start (which held the acknowledgement of the end or
// join before it), says ready too and may hold the acknowledgement; after a
// won game only the restart carries the scores with that win counted, the
// winner's one higher and the others as they were. After a game with nobody
// left no score changed, and such a record cannot be told from the restart.
bool IsRestartFor(const GameState_t& state, uint32_t slot, const GameEnd& end);

// Client, waiting at the end of a game: the host's answer to this client's
// acknowledgement, which says the game is done and not ready and holds the
// acknowledgement, with the scores of the game that ended; or the restart
// itself, when that answer was lost. A play record of the game's end that
// still held the acknowledgement of its start is no answer.
bool AnswersAcknowledgement(const GameState_t& state, uint32_t slot, const GameEnd& end);

// Client, during a game: a record from a game before the one that started
// with `startScores` (a late one of the game that ended). Scores change only
// when the host counts a win at the end of a game, after this client has
// left play, so every record of this game carries the scores it started
// with; one with no score above those and one below is older. A game that
// ended with nobody left changed no score, and its records cannot be told
// from this game's by their scores.
bool FromEarlierGame(const GameState_t& state, const uint8_t startScores[MAX_NUM_OF_PLAYERS]);

// Client, during the join: the slot the host has just given this board
// (acknowledged, holding this board's address), or -1 when the record is not
// meant for it. A count past the last client place is never this board's.
int32_t AcceptedSlot(const GameState_t& state, uint32_t ownAddress);

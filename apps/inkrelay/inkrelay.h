// Inkrelay: a sketch pad shared by two boards.
//
// Each board draws on its own touch screen with a square brush (colour from
// the joystick, size from two buttons). Every stroke, one brush square at one
// touch sample, goes into the board's own stroke list and, as a 5-byte
// packet, to the other board, which keeps it in its peer list. Up shows the
// peer's drawing and Down goes back; Down on the own drawing undoes the last
// stroke on both boards; shaking the board clears the own drawing on both.
//
// The boards are symmetric except at the join: the start screen makes one
// the host and the other the client. Records are packed and go on the wire
// byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "wifi_link.h"
#include "zolka.h"

// ---- Records ----------------------------------------------------------------------
enum PacketType : uint8_t { point = 0, undo = 1, clear = 2 };

// An index into colorwheel.
struct __attribute__((packed)) Color_t {
    uint8_t c;
};
static_assert(sizeof(Color_t) == 1);

// A position relative to the canvas origin (27, 16).
struct __attribute__((packed)) ScreenPos_t {
    uint8_t x;
    uint8_t y;
};
static_assert(sizeof(ScreenPos_t) == 2);

// Brush colour and square size in pixels (even, 2 to 64).
struct __attribute__((packed)) Brush_t {
    Color_t color;
    uint8_t size;
};
static_assert(sizeof(Brush_t) == 2);

// One stroke: colour index, size, x, y.
struct __attribute__((packed)) BrushStroke_t {
    Brush_t brush;
    ScreenPos_t pos;
};
static_assert(sizeof(BrushStroke_t) == 4);

constexpr uint16_t MAX_STROKES = 6000;

struct StrokeQueue_t {
    BrushStroke_t strokes[MAX_STROKES];
};

// What goes between the boards: one datagram of exactly 5 bytes. In undo and
// clear packets the stroke bytes carry no meaning.
struct __attribute__((packed)) Packet_t {
    PacketType header;
    BrushStroke_t stroke;
};
static_assert(sizeof(Packet_t) == 5);
static_assert(offsetof(Packet_t, stroke) == 1);

// The join: the client's address (4 bytes, little-endian, as getLocalIP gives
// it) to the host, and one answer byte back. The answer is no packet type, so
// a stray repeated answer read where a packet is expected is dropped.
constexpr uint8_t JOIN_ANSWER = 0xA5;

// The board's own state; it never leaves the board.
struct GameState_t {
    uint32_t ip;                     // the peer's address
    Brush_t currentBrush;            // the brush for new strokes
    volatile uint16_t stackPos;      // strokes in selfQueue
    volatile uint16_t friendStackPos;   // strokes in friendQueue
    volatile uint8_t currentBoard;   // 0 the own drawing is shown, 1 the peer's
    volatile int16_t lastSentStroke; // own strokes the peer has been sent
    volatile uint16_t undo;          // undo packets still to send
};

// What went out around the own drawing's clears (stroke_rules.h): the last
// stroke or undo packet, and whether a shake's clear packet is owed.
struct ClearOrder {
    bool strokeSent;
    uint32_t strokeSentAtMs;   // SystemTime then
    bool clearOwed;
};

// ---- Brush and canvas constants -------------------------------------------------------
constexpr uint8_t BLACK_INDEX = 255;
constexpr uint8_t WHITE_INDEX = 0;
constexpr uint8_t START_SIZE = 8;
constexpr uint8_t MIN_SIZE = 2;
constexpr uint8_t MAX_SIZE = 64;
constexpr uint8_t SIZE_STEP = 2;
constexpr int16_t CANVAS_LEFT = 27;
constexpr int16_t CANVAS_RIGHT = 286;
constexpr int16_t CANVAS_TOP = 16;
constexpr int16_t CANVAS_BOTTOM = 219;
constexpr uint8_t OWN_BOARD = 0;
constexpr uint8_t PEER_BOARD = 1;

// ---- Globals ---------------------------------------------------------------------------
extern GameState_t state;
extern StrokeQueue_t selfQueue;
extern StrokeQueue_t friendQueue;
extern const uint16_t colorwheel[256];
extern volatile uint8_t isHost;
extern volatile uint8_t isClient;
extern volatile uint8_t connected;
extern semaphore_t cc3100;
extern semaphore_t lcdLock;   // drawing and touch reads (the display and touch share one bus)
extern semaphore_t globalState;
extern ClearOrder clearOrder;   // kept by the threads that send, under cc3100

// ---- Start-up, join and buttons (main.cpp) ---------------------------------------------
// The own list's counts (stackPos, lastSentStroke, undo) taken together and
// put back together. Handlers and threads both change them: callers outside
// a handler mask interrupts around the read, change and write.
struct StrokeCounts;
StrokeCounts OwnCounts(void);
void SetOwnCounts(const StrokeCounts& counts);
void WaitInit(void);
void initInterrupts(void);
void InitHost(void);
void InitClient(void);
void CreateThreadsAndStart(void);
void IdleThread(void);
extern "C" {
void PORT4_IRQHandler(void);
void PORT5_IRQHandler(void);
}

// ---- Stroke link (stroke_link.cpp) -------------------------------------------------------
void Send(void);
void Receive(void);
void SendStroke(const BrushStroke_t* stroke);
void Undo(void);
// Waits for one packet, and takes it with the ones already waiting behind it.
void ReceiveStroke(void);
// Sends a clear packet (the caller holds cc3100).
void SendClear(void);
// Applies one received packet, once checked, to the peer list.
void TakePacket(const Packet_t* packet);

// ---- Brush input (brush_input.cpp) -------------------------------------------------------
// Stores a stroke at the end of the own list when there is room (the caller holds globalState).
void AppendOwnStroke(const BrushStroke_t& stroke);
void ProcessTouch(void);
void ReadJoystick(void);
void Accel(void);
// Takes the own drawing back on this board (the caller sends the clear).
void ClearOwnStrokes(void);

// ---- Drawing (drawing.cpp) ------------------------------------------------------------------
// What Draw shows of a stroke list: how many of its strokes, and whether a
// writer has stored a stroke over one of those since (an undo and a new
// stroke between two of Draw's passes): Draw cannot know what to erase then,
// and draws the shown list afresh.
struct ShownStrokes {
    volatile uint16_t drawn;
    volatile uint8_t rewritten;
};
extern ShownStrokes ownShown;
extern ShownStrokes peerShown;
void Draw(void);
void DrawBoard(void);
// Draws every stroke of the shown list; returns how many it drew.
uint16_t RedrawStrokes(void);
void DrawStroke(const BrushStroke_t* stroke);
// Paints the strokes of the shown list again, in order, within `erased`: the
// square an erase has just painted in the canvas colour.
struct StrokeArea;
void RedrawStrokesNear(const StrokeArea& erased);
void DrawInfo(void);

// The squares module: small coloured squares drift across the screen the way
// the board is tilted; a touch near a square removes it, a touch elsewhere
// adds one there (up to 20); the count stands in the top-left corner. Each
// square is moved by a thread of its own, and FIFO 0 hands a new square's
// thread its starting point.
//
// The program around the module starts AccelBlocks, WaitforTap and idle,
// sets the semaphores up (SensorMutex and ScreenMutex free, FlagMutex taken)
// and signals FlagMutex from its touch interrupt.
#pragma once
#include <cstdint>

#include "LCD.h"
#include "zolka.h"

struct sqr_t {
    uint16_t Xcoor;   // left column
    uint16_t Ycoor;   // top row
    int16_t Xvel;     // columns per step
    int16_t Yvel;     // rows per step
    int Alive;        // 1 while the slot holds a square
    uint32_t ThreadID;
    uint16_t color;
};

constexpr uint32_t kMaxSquares = 20;
constexpr uint16_t kBackgroundColour = 0x2104;
constexpr uint16_t kCountColour = 0x0197;

extern sqr_t Squares[kMaxSquares];
extern volatile int NumOfSquares;
extern int Mode;
extern const uint16_t COLOR[12];
extern semaphore_t SensorMutex;
extern semaphore_t ScreenMutex;
extern semaphore_t FlagMutex;
extern Point TP_val;
extern volatile int16_t accelerometerX;
extern volatile int16_t accelerometerY;
extern volatile int16_t velx;
extern volatile int16_t vely;

// Polls the tilt every 250 ms.
void AccelBlocks(void);
// Waits for a touch, then removes the square near it or adds one there.
void WaitforTap(void);
// One square: claims a slot, takes its start from FIFO 0, moves every 30 ms.
void SquareThread(void);
void idle(void);
// A raw touch point to screen pixels, in place.
void MapTP(Point* p);

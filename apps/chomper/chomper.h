// Chomper: a single-board maze chase. The player steers a yellow disc through
// a 28 x 34 tile maze and eats its 256 dots while four chasers hunt it; a
// catch, or the last dot, starts the whole game again.
//
// Threads (priority: 0 most urgent)
//   initGame / init  1    draws the board, starts the others, ends itself
//   Mode             5    scatter or chase by the clock, every 500 ms
//   idle             255  never sleeps
//   joystick         4    samples the stick every 50 ms
//   chomper          2    the player, every 12 ms
//   cyano 2, scarlo 3, rosko 4, ambro 3   the chasers, every 13 ms
//
// The globals below are shared without a lock; each has one writer. Every
// drawing during play is bracketed by the LCD lock.
#pragma once
#include <cstdint>

#include "LCD.h"
#include "maze_rules.h"
#include "zolka.h"

using chomper::direction;
using chomper::mode;

extern chomper::TileMap tileMap;
extern volatile mode MODE;
extern volatile direction chomperDir;
extern volatile Point chomperTileCenter;
extern volatile uint8_t tileIndex_X, tileIndex_Y;
extern volatile Point scarlo_position;
extern volatile uint16_t score;
extern volatile int16_t x, y;
extern semaphore_t LCD;

// Thread entries.
void initializeGame(void);
void idleThread(void);
void joystick(void);
void moveChomper(void);
void ghostModeCheck(void);
void moveScarlo(void);
void moveRosko(void);
void moveCyano(void);
void moveAmbro(void);

// Ends every other thread and starts the game again from initializeGame;
// called by the thread that saw the catch or the last dot. Never returns.
[[noreturn]] void restartGame(void);

// Drawing helpers (the caller holds the LCD lock during play).
void fillBox(chomper::Box box, uint16_t colour);   // clipped to the maze
void drawDot(int column, int row);

// The three sprite routines of this game's display driver. Windows are
// inclusive; each draws nothing unless 0 <= xStart <= xEnd <= 319 and
// 0 <= yStart <= yEnd <= 239. None takes a lock.
void LCD_DrawSpriteCompressed(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* compressed);
void LCD_DrawSpriteByte(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint8_t* bitmap);
void LCD_DrawSprite(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* bitmap);

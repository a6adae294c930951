// Chomper's maze picture and sprite images, generated into chomper_images.cpp
// by tools/make_chomper_images.cpp from the tile map. They live in flash.
//
// The picture: run-length records of two words, the RGB565 colour and the
// run's length minus one (0xFFFF: no pixel), rows of 196 pixels from the top.
// A sprite: two bytes a pixel, the RGB565 value's high byte first, rows from
// the top, each from the left.
#pragma once
#include <cstdint>

constexpr int kMazeRecords = 5791;
constexpr int kMazeWords = 2 * kMazeRecords;   // 11582
constexpr int kPlayerSide = 7;
constexpr int kChaserSide = 9;
constexpr int kPlayerBytes = 2 * kPlayerSide * kPlayerSide;    // 98
constexpr int kChaserBytes = 2 * kChaserSide * kChaserSide;    // 162

extern const uint16_t maze[kMazeWords];

extern const uint8_t chomper_closed[kPlayerBytes];
extern const uint8_t chomper_L_1[kPlayerBytes], chomper_R_1[kPlayerBytes], chomper_U_1[kPlayerBytes],
    chomper_D_1[kPlayerBytes];
extern const uint8_t chomper_L_Open[kPlayerBytes], chomper_R_Open[kPlayerBytes], chomper_U_Open[kPlayerBytes],
    chomper_D_Open[kPlayerBytes];
extern const uint8_t scarlo_L[kChaserBytes], scarlo_R[kChaserBytes], scarlo_U[kChaserBytes], scarlo_D[kChaserBytes];
extern const uint8_t rosko_L[kChaserBytes], rosko_R[kChaserBytes], rosko_U[kChaserBytes], rosko_D[kChaserBytes];
extern const uint8_t cyano_L[kChaserBytes], cyano_R[kChaserBytes], cyano_U[kChaserBytes], cyano_D[kChaserBytes];
extern const uint8_t ambro_L[kChaserBytes], ambro_R[kChaserBytes], ambro_U[kChaserBytes], ambro_D[kChaserBytes];

// The arena on the screen: the random board and its drawing on both roles,
// the pillar and brick tiles, the player figure in its four facings, the bomb
// disc, and the drawing thread that redraws what moved. Every rectangle here
// is an inclusive pixel range inside the screen.
#include <cstdlib>

#include "LCD.h"
#include "game_rules.h"

namespace {
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kBackground = 0x84CA;
constexpr uint16_t kPillarFace = 0x634C, kPillarShadow = 0x52AA, kPillarLight = 0x9CF3;
constexpr uint16_t kBrick = 0x83ED, kMortar = 0x4227, kBrickLight = 0x94B1;
constexpr uint16_t kSkin = 0xF652;
// Pause between redraw passes of DrawObjects; a pass therefore repeats at most 25 times a second.
constexpr uint32_t kDrawPeriodMs = 40;

// A rectangle of a tile or figure, relative to the cell's top-left pixel.
struct Part {
    // Inclusive on both ends, like every rectangle in the file.
    int16_t x0, x1, y0, y1;
    uint16_t colour;   // kOwner: the player's or bomb's own colour
};
constexpr uint16_t kOwner = 0x0001;   // no tile uses this colour itself

// Parts draw in order and later ones overwrite: the face first, then shadow on the left and bottom
// edges and light on the right and top, all within 0..33 on both axes.
constexpr Part kPillar[] = {
    {0, 33, 0, 33, kPillarFace},    {0, 1, 0, 33, kPillarShadow}, {0, 33, 32, 33, kPillarShadow},
    {32, 33, 0, 33, kPillarLight},  {0, 33, 0, 1, kPillarLight},
};

// A full brick fill first, then mortar lines and highlights drawn over it.
constexpr Part kBrickTile[] = {
    {0, 33, 0, 33, kBrick},        {0, 33, 11, 11, kMortar},      {0, 33, 22, 22, kMortar},
    {0, 0, 0, 10, kMortar},        {13, 13, 12, 21, kMortar},     {24, 24, 23, 33, kMortar},
    {0, 33, 0, 0, kMortar},        {0, 33, 33, 33, kMortar},      {2, 33, 1, 1, kBrickLight},
    {33, 33, 1, 10, kBrickLight},  {0, 12, 12, 12, kBrickLight},  {15, 33, 12, 12, kBrickLight},
    {12, 12, 12, 21, kBrickLight}, {0, 23, 23, 23, kBrickLight},  {23, 23, 23, 33, kBrickLight},
    {26, 33, 23, 23, kBrickLight},
};

// A facing paints only its own parts and never clears the rest; the previous facing is wiped by
// kFigureBox, which covers 12..21 by 6..25 and so every part of every facing.
constexpr Part kFacingUp[] = {
    {14, 19, 6, 11, kSkin},  {13, 20, 10, 18, kOwner}, {13, 20, 19, 21, kBlack}, {21, 21, 14, 17, kSkin},
    {12, 12, 14, 17, kSkin}, {19, 20, 22, 25, kSkin},  {13, 14, 22, 25, kSkin},
};
constexpr Part kFacingRight[] = {
    {14, 19, 10, 18, kOwner}, {14, 19, 19, 21, kBlack}, {14, 19, 6, 11, kSkin},
    {19, 19, 7, 8, kBlack},   {16, 17, 14, 17, kSkin},  {16, 17, 22, 25, kSkin},
};
constexpr Part kFacingLeft[] = {
    {14, 19, 10, 18, kOwner}, {14, 19, 19, 21, kBlack}, {14, 19, 6, 11, kSkin},
    {14, 14, 7, 8, kBlack},   {16, 17, 14, 17, kSkin},  {16, 17, 22, 25, kSkin},
};
constexpr Part kFacingDown[] = {
    {13, 20, 10, 18, kOwner}, {13, 20, 19, 21, kBlack}, {14, 19, 6, 11, kSkin},
    {15, 15, 7, 8, kBlack},   {18, 18, 7, 8, kBlack},   {21, 21, 14, 17, kSkin},
    {12, 12, 14, 17, kSkin},  {19, 20, 22, 25, kSkin},  {13, 14, 22, 25, kSkin},
};
// Every part takes the owner colour, so the same table draws the disc in the bomb's colour or
// erases it in the background colour.
constexpr Part kBomb[] = {
    {12, 21, 12, 21, kOwner}, {11, 11, 13, 20, kOwner}, {10, 10, 15, 18, kOwner},
    {13, 20, 11, 11, kOwner}, {15, 18, 10, 10, kOwner}, {22, 22, 13, 20, kOwner},
    {23, 23, 15, 18, kOwner}, {13, 20, 22, 22, kOwner}, {15, 18, 23, 23, kOwner},
};
// The box every facing of a figure lies in.
constexpr Part kFigureBox[] = {{12, 21, 6, 25, kBackground}};

// The array-size template lets the range loop walk a fixed table; owner replaces only parts marked
// kOwner.
template <size_t N>
void DrawParts(const Part (&parts)[N], int16_t px, int16_t py, uint16_t owner)
{
    for (const Part& p : parts) {
        FillInclusive(static_cast<int16_t>(px + p.x0), static_cast<int16_t>(px + p.x1),
                      static_cast<int16_t>(py + p.y0), static_cast<int16_t>(py + p.y1),
                      p.colour == kOwner ? owner : p.colour);
    }
}

void DrawFigure(const GeneralPlayerInfo_t& player)
{
    if (!InGrid(player.positionX, player.positionY)) return;
    const int16_t px = CellLeft(player.positionX);
    const int16_t py = CellTop(player.positionY);
    // Any direction other than UP, RIGHT or LEFT, NONE included, draws the down facing.
    switch (player.direction) {
    case UP: DrawParts(kFacingUp, px, py, player.color); break;
    case RIGHT: DrawParts(kFacingRight, px, py, player.color); break;
    case LEFT: DrawParts(kFacingLeft, px, py, player.color); break;
    default: DrawParts(kFacingDown, px, py, player.color); break;
    }
}

void ArenaBackgroundAndFrame(void)
{
    LCD_Clear(kBackground);
    // A one-pixel black row at the top and bottom, and seven-pixel columns 0..6 and 313..319 at
    // the sides.
    FillInclusive(0, 319, 0, 0, kBlack);
    FillInclusive(0, 319, 239, 239, kBlack);
    FillInclusive(0, 6, 0, 239, kBlack);
    FillInclusive(313, 319, 0, 239, kBlack);
}

void PlacePlayersAndDraw(void)
{
    PutInCell(&GState.players[0], HOST_START_X, HOST_START_Y);
    GState.players[0].color = PLAYER_BLUE;
    PutInCell(&GState.players[1], CLIENT_START_X, CLIENT_START_Y);
    GState.players[1].color = PLAYER_RED;
    // A null prev erases nothing and records nothing; DrawObjects later resets its own records to
    // these start cells.
    UpdatePlayerOnScreen(nullptr, &GState.players[0]);
    UpdatePlayerOnScreen(nullptr, &GState.players[1]);
}

void DrawPillars(bool onlyWhereSet)
{
    // Pillars stand on cells with both indices odd, drawn after any brick so they cover a brick
    // tile in the same cell; the host draws all of them, the client only where bricks is set.
    for (int16_t x = 1; x < GRID_COLUMNS; x += 2) {
        for (int16_t y = 1; y < GRID_ROWS; y += 2) {
            if (onlyWhereSet && bricks[x][y] == 0) continue;
            drawperm(CellLeft(x), CellTop(y));
            // Marks the pillar cell occupied, even when the random fill left it clear.
            bricks[x][y] = 1;
        }
    }
}

bool SameCell(const PrevPlayer_t& prev, const GeneralPlayerInfo_t& player)
{
    return prev.positionX == player.positionX && prev.positionY == player.positionY;
}

void RedrawIfMovedOrTurned(PrevPlayer_t* prev, GeneralPlayerInfo_t* player)
{
    // Redraws on a cell change, or on a turn to a real direction; a change to NONE in place keeps
    // the last facing on screen.
    if (!SameCell(*prev, *player) || (player->direction != prev->direction && player->direction != NONE)) {
        UpdatePlayerOnScreen(prev, player);
    }
}
} // namespace

void FillInclusive(int16_t x0, int16_t x1, int16_t y0, int16_t y1, uint16_t colour)
{
    // Adds one to each end for the LCD call, so 0..319 becomes 0..320.
    LCD_DrawRectangle(x0, static_cast<int16_t>(x1 + 1), y0, static_cast<int16_t>(y1 + 1), colour);
}

void FillCell(int16_t x, int16_t y, uint16_t colour)
{
    if (!InGrid(x, y)) return;
    FillInclusive(CellLeft(x), static_cast<int16_t>(CellLeft(x) + CELL_SIZE - 1), CellTop(y),
                  static_cast<int16_t>(CellTop(y) + CELL_SIZE - 1), colour);
}

// Owner 0 never shows, as neither tile has a kOwner part.
void drawperm(int16_t x, int16_t y) { DrawParts(kPillar, x, y, 0); }

void drawvolatile(int16_t x, int16_t y) { DrawParts(kBrickTile, x, y, 0); }

void Generateboard(void)
{
    ArenaBackgroundAndFrame();
    for (int16_t x = 0; x < GRID_COLUMNS; ++x) {
        for (int16_t y = 0; y < GRID_ROWS; ++y) {
            if (IsStartCell(x, y)) continue;
            // Each non-start cell gets a brick when rand() is odd, so start cells are never
            // bricked.
            if (rand() % 2 == 1) {
                bricks[x][y] = 1;
                drawvolatile(CellLeft(x), CellTop(y));
            }
        }
    }
    DrawPillars(false);
    PlacePlayersAndDraw();
}

void GenerateboardClient(void)
{
    ArenaBackgroundAndFrame();
    for (int16_t x = 0; x < GRID_COLUMNS; ++x) {
        for (int16_t y = 0; y < GRID_ROWS; ++y) {
            // The client reads bricks as already filled and draws only set cells.
            if (!IsStartCell(x, y) && bricks[x][y] != 0) drawvolatile(CellLeft(x), CellTop(y));
        }
    }
    DrawPillars(true);
    PlacePlayersAndDraw();
}

void UpdatePlayerOnScreen(PrevPlayer_t* prevPlayerIn, GeneralPlayerInfo_t* outPlayer)
{
    if (prevPlayerIn != nullptr && InGrid(prevPlayerIn->positionX, prevPlayerIn->positionY)) {
        const int16_t px = CellLeft(prevPlayerIn->positionX);
        const int16_t py = CellTop(prevPlayerIn->positionY);
        // Clearing the old box would wipe a second figure standing there, so the other player,
        // picked by the mover's colour, is drawn again.
        DrawParts(kFigureBox, px, py, 0);
        // The other player standing in the cell just left is drawn again.
        const Cell left = {prevPlayerIn->positionX, prevPlayerIn->positionY};
        if (outPlayer->color == PLAYER_BLUE && PlayerIn(GState.players[1], left)) {
            DrawFigure(GState.players[1]);
        } else if (outPlayer->color == PLAYER_RED && PlayerIn(GState.players[0], left)) {
            DrawFigure(GState.players[0]);
        }
    }
    DrawFigure(*outPlayer);
    // The record is copied after drawing, so the next pass compares against what is on screen.
    if (prevPlayerIn != nullptr) {
        prevPlayerIn->positionX = outPlayer->positionX;
        prevPlayerIn->positionY = outPlayer->positionY;
        prevPlayerIn->direction = outPlayer->direction;
    }
}

void DrawBomb(int16_t positionX, int16_t positionY, uint16_t outColor)
{
    // Parked or off-grid bombs are not drawn.
    if (positionX == PARKED || positionY == PARKED || !InGrid(positionX, positionY)) return;
    DrawParts(kBomb, CellLeft(positionX), CellTop(positionY), outColor);
}

void UpdateBombOnScreen(PrevBomb_t* previousBomb, Bomb_t* currentBomb)
{
    // A bomb that is not alive is neither erased nor drawn.
    if (!currentBomb->alive) return;
    if (InGrid(previousBomb->positionX, previousBomb->positionY)) {
        DrawParts(kBomb, CellLeft(previousBomb->positionX), CellTop(previousBomb->positionY), kBackground);
    }
    DrawBomb(currentBomb->positionX, currentBomb->positionY, currentBomb->color);
}

void DrawObjects(void)
{
    prevHostLocation.positionX = HOST_START_X;
    prevHostLocation.positionY = HOST_START_Y;
    prevClientLocation.positionX = CLIENT_START_X;
    prevClientLocation.positionY = CLIENT_START_Y;
    for (Bomb_t& bomb : GState.bombs) {
        bomb.positionX = PARKED;
        bomb.positionY = PARKED;
    }
    prevHostBomb = {PARKED, PARKED};
    prevClientBomb = {PARKED, PARKED};
    for (;;) {
        // The whole pass holds LCD_semaphore so other screen users cannot draw between an erase
        // and its redraw.
        ZOLKA_WaitSemaphore(&LCD_semaphore);
        UpdateBombOnScreen(&prevHostBomb, &GState.bombs[0]);
        // The previous position is recorded after every update, alive or not, so the next erase
        // uses the latest cell.
        prevHostBomb = {GState.bombs[0].positionX, GState.bombs[0].positionY};
        UpdateBombOnScreen(&prevClientBomb, &GState.bombs[1]);
        prevClientBomb = {GState.bombs[1].positionX, GState.bombs[1].positionY};
        RedrawIfMovedOrTurned(&prevHostLocation, &GState.players[0]);
        RedrawIfMovedOrTurned(&prevClientLocation, &GState.players[1]);
        ZOLKA_SignalSemaphore(&LCD_semaphore);
        sleep(kDrawPeriodMs);
    }
}

// The sprite's elements hold one byte of colour each, high byte first; the
// window is x xStart..xEnd-1, y yStart..yEnd-1.
void LCD_drawSprite(int xStart, int xEnd, int yStart, int yEnd, const uint16_t* sprite)
{
    // A window reaching past 320 by 240 is refused whole; the exclusive ends are passed minus one.
    if (xStart < 0 || xEnd > 320 || yStart < 0 || yEnd > 240) return;
    LCD_BlitWindowBytePairs(xStart, xEnd - 1, yStart, yEnd - 1, sprite);
}

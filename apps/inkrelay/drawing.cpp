// Drawing: Draw owns the screen once the threads run. It draws new strokes as
// they appear, erases strokes taken back by an undo or a clear and paints the
// strokes that remain again where an erased one was, redraws the whole canvas
// when the view switches between the own and the peer's drawing (or when a
// stroke it shows was written over between two of its passes), and refreshes
// the brush panel.

#include "LCD.h"
#include "decimal_text.h"
#include "inkrelay.h"
#include "stroke_rules.h"

namespace {
constexpr uint32_t kDrawPeriodMs = 10;
constexpr uint8_t kNothingShown = 255;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

// The driver reads right and bottom ends as exclusive: fill x0..x1, y0..y1 inclusive.
void Fill(int16_t x0, int16_t x1, int16_t y0, int16_t y1, uint16_t colour)
{
    LCD_DrawRectangle(x0, static_cast<int16_t>(x1 + 1), y0, static_cast<int16_t>(y1 + 1), colour);
}

// The shown list and its count; false for a board number that names no list.
bool ShownList(const StrokeQueue_t** list, uint16_t* count)
{
    if (state.currentBoard == OWN_BOARD) {
        *list = &selfQueue;
        *count = state.stackPos;
        return true;
    }
    if (state.currentBoard == PEER_BOARD) {
        *list = &friendQueue;
        *count = state.friendStackPos;
        return true;
    }
    return false;
}

// Brings the screen in step with one list: draws what was added since the
// last pass, erases what was taken back (from a copy painted in the canvas
// colour, never the list's own entry, which a new stroke may already hold)
// and paints the strokes that remain again where the erased one was.
void FollowList(const StrokeQueue_t& list, volatile uint16_t& count, ShownStrokes& shown)
{
    while (shown.drawn < count) {
        const BrushStroke_t stroke = list.strokes[shown.drawn];
        ZOLKA_WaitSemaphore(&lcdLock);
        DrawStroke(&stroke);
        ZOLKA_SignalSemaphore(&lcdLock);
        shown.drawn = static_cast<uint16_t>(shown.drawn + 1);
    }
    while (shown.drawn > count) {
        BrushStroke_t erased = list.strokes[shown.drawn - 1];
        erased.brush.color.c = WHITE_INDEX;
        ZOLKA_WaitSemaphore(&lcdLock);
        DrawStroke(&erased);
        ZOLKA_SignalSemaphore(&lcdLock);
        RedrawStrokesNear(StrokeFill(erased));
        shown.drawn = static_cast<uint16_t>(shown.drawn - 1);
    }
}

// The canvas drawn from scratch with the shown list, as at a switch of the view.
void DrawAfresh(uint8_t board)
{
    ownShown.rewritten = 0;
    peerShown.rewritten = 0;
    DrawBoard();
    const uint16_t drawn = RedrawStrokes();
    ownShown.drawn = board == OWN_BOARD ? drawn : state.stackPos;
    peerShown.drawn = board == PEER_BOARD ? drawn : state.friendStackPos;
}

void DrawStrokeWithin(const BrushStroke_t* stroke, const StrokeArea& area)
{
    const StrokeArea part = StrokeFillWithin(*stroke, area);
    if (part.empty) return;
    Fill(part.x0, part.x1, part.y0, part.y1, colorwheel[stroke->brush.color.c]);
}
} // namespace

ShownStrokes ownShown;
ShownStrokes peerShown;

const uint16_t colorwheel[256] = {
#define W4(i) ColourOfIndex(i), ColourOfIndex(i + 1), ColourOfIndex(i + 2), ColourOfIndex(i + 3)
#define W16(i) W4(i), W4(i + 4), W4(i + 8), W4(i + 12)
#define W64(i) W16(i), W16(i + 16), W16(i + 32), W16(i + 48)
    W64(0), W64(64), W64(128), W64(192)
#undef W64
#undef W16
#undef W4
};

void DrawStroke(const BrushStroke_t* stroke)
{
    const StrokeArea area = StrokeFill(*stroke);
    if (area.empty) return;
    Fill(area.x0, area.x1, area.y0, area.y1, colorwheel[stroke->brush.color.c]);
}

void DrawInfo(void)
{
    if (state.currentBoard != OWN_BOARD) return;
    const Brush_t brush = state.currentBrush;
    Fill(0, 19, 0, 19, kWhite);
    Fill(6, 13, 6, 13, colorwheel[brush.color.c]);
    Fill(0, 63, 220, 239, kBlack);
    char text[16];
    PrefixedDecimalText(text, sizeof text, "Size: ", brush.size);
    LCD_Text(0, 220, text, kWhite);
}

void DrawBoard(void)
{
    ZOLKA_WaitSemaphore(&lcdLock);
    LCD_Clear(kBlack);
    Fill(CANVAS_LEFT, CANVAS_RIGHT, CANVAS_TOP, CANVAS_BOTTOM, kWhite);
    DrawInfo();
    ZOLKA_SignalSemaphore(&lcdLock);
}

uint16_t RedrawStrokes(void)
{
    ZOLKA_WaitSemaphore(&globalState);
    const StrokeQueue_t* list = nullptr;
    uint16_t count = 0;
    if (ShownList(&list, &count)) {
        ZOLKA_WaitSemaphore(&lcdLock);
        for (uint16_t i = 0; i < count; ++i) DrawStroke(&list->strokes[i]);
        ZOLKA_SignalSemaphore(&lcdLock);
    }
    ZOLKA_SignalSemaphore(&globalState);
    return count;
}

void RedrawStrokesNear(const StrokeArea& erased)
{
    if (erased.empty) return;
    ZOLKA_WaitSemaphore(&globalState);
    const StrokeQueue_t* list = nullptr;
    uint16_t count = 0;
    if (ShownList(&list, &count)) {
        ZOLKA_WaitSemaphore(&lcdLock);
        for (uint16_t i = 0; i < count; ++i) DrawStrokeWithin(&list->strokes[i], erased);
        ZOLKA_SignalSemaphore(&lcdLock);
    }
    ZOLKA_SignalSemaphore(&globalState);
}

void Draw(void)
{
    uint8_t prevBoard = kNothingShown;
    Brush_t prevBrush{};
    for (;;) {
        const uint8_t board = state.currentBoard;
        const bool rewritten = (board == OWN_BOARD && ownShown.rewritten) || (board == PEER_BOARD && peerShown.rewritten);
        if (board != prevBoard || rewritten) {
            DrawAfresh(board);
            prevBoard = board;
        } else if (board == OWN_BOARD) {
            FollowList(selfQueue, state.stackPos, ownShown);
        } else if (board == PEER_BOARD) {
            FollowList(friendQueue, state.friendStackPos, peerShown);
        }
        const Brush_t brush = state.currentBrush;
        if (brush.color.c != prevBrush.color.c || brush.size != prevBrush.size) {
            prevBrush = brush;
            ZOLKA_WaitSemaphore(&lcdLock);
            DrawInfo();
            ZOLKA_SignalSemaphore(&lcdLock);
        }
        sleep(kDrawPeriodMs);
    }
}

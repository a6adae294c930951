// Inkrelay's rules: stroke geometry, touches, colour wheel, brush size, shake,
// undo and sent-mark bookkeeping, received-packet checks, late strokes around
// a clear.
#include "stroke_rules.h"

namespace {
// Touches strictly inside 27 < x < 287, 16 < y < 220: on the canvas, but not
// on its left column or its top row.
constexpr int16_t kTouchLeft = CANVAS_LEFT;
// The touch test below is strict, so x < 287 still admits x = 286, the canvas's right column; the
// bottom end works the same way.
constexpr int16_t kTouchRight = CANVAS_RIGHT + 1;
constexpr int16_t kTouchTop = CANVAS_TOP;
constexpr int16_t kTouchBottom = CANVAS_BOTTOM + 1;
static_assert(kTouchLeft == 27 && kTouchRight == 287 && kTouchTop == 16 && kTouchBottom == 220);
// A joystick reading outside these limits counts as a far push; the left and up limits differ from
// the right and down one.
constexpr int32_t kFarPushPositive = 8000;
constexpr int32_t kFarPushLeftX = -6800;
constexpr int32_t kFarPushUpY = -8000;
// A shake needs both axes beyond this magnitude at once.
constexpr int32_t kShakeCount = 14000;
constexpr uint8_t kPositionLimit = 255;

int32_t Absolute(int32_t v) { return v < 0 ? -v : v; }
int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }
} // namespace

// Centres a square of side 2·(size/2) on the canvas position and clips it to the canvas, with
// inclusive ends. Size 8 at (0,0): h = 4, centre (27,16), x 27..30 and y 16..19 after clipping.
// Size 0 or 1 gives h = 0 and an empty area.
StrokeArea StrokeFill(const BrushStroke_t& stroke)
{
    const int32_t h = stroke.brush.size / 2;
    const int32_t cx = stroke.pos.x + CANVAS_LEFT;
    const int32_t cy = stroke.pos.y + CANVAS_TOP;
    StrokeArea area{};
    const int32_t x0 = Larger(CANVAS_LEFT, cx - h);
    const int32_t x1 = Smaller(CANVAS_RIGHT, cx + h - 1);
    const int32_t y0 = Larger(CANVAS_TOP, cy - h);
    const int32_t y1 = Smaller(CANVAS_BOTTOM, cy + h - 1);
    area.empty = h == 0 || x0 > x1 || y0 > y1;
    if (area.empty) return area;
    area.x0 = static_cast<int16_t>(x0);
    area.x1 = static_cast<int16_t>(x1);
    area.y0 = static_cast<int16_t>(y0);
    area.y1 = static_cast<int16_t>(y1);
    return area;
}

// Converts a touch to a canvas-relative position, so a touch at (28,17) becomes (1,1); touches
// outside the strict bounds give no stroke.
bool TouchToStroke(uint16_t x, uint16_t y, Brush_t brush, BrushStroke_t* stroke)
{
    if (!(x > kTouchLeft && x < kTouchRight && y > kTouchTop && y < kTouchBottom)) return false;
    const int32_t cx = x - CANVAS_LEFT;
    const int32_t cy = y - CANVAS_TOP;
    stroke->brush = brush;
    stroke->pos.x = static_cast<uint8_t>(Smaller(cx, kPositionLimit));
    stroke->pos.y = static_cast<uint8_t>(Smaller(cy, kPositionLimit));
    return true;
}

// Away from a far push the current colour stays. Otherwise x/256 is OR'd with |y|/4096 and masked
// to a byte; x = 9000, y = 0 gives 35.
uint8_t ColourFromJoystick(int16_t x, int16_t y, uint8_t current)
{
    const bool far = x > kFarPushPositive || y > kFarPushPositive || x < kFarPushLeftX || y < kFarPushUpY;
    if (!far) return current;
    const int32_t sx = static_cast<int32_t>(x) >> 8;
    const int32_t sy = Absolute(y) >> 12;
    return static_cast<uint8_t>((sx | sy) & 0xFF);
}

// Sizes start at 8 and step by 2, so they stay even and stop at 64.
uint8_t SizeUp(uint8_t size)
{
    return size < MAX_SIZE ? static_cast<uint8_t>(size + SIZE_STEP) : size;
}

uint8_t SizeDown(uint8_t size)
{
    return size > MIN_SIZE ? static_cast<uint8_t>(size - SIZE_STEP) : size;
}

Brush_t StartBrush(void)
{
    return Brush_t{{BLACK_INDEX}, START_SIZE};
}

bool IsShake(int16_t x, int16_t y)
{
    return Absolute(x) > kShakeCount && Absolute(y) > kShakeCount;
}

// Drops the last own stroke; nothing happens on an empty list. Only a stroke the peer was already
// sent costs an undo packet. With stackPos 5 and lastSentStroke 5 the result is 4, 4 and one undo.
// With lastSentStroke 3 only stackPos falls, and the unsent stroke is never sent.
void TakeBackStroke(StrokeCounts* counts)
{
    if (counts->stackPos == 0) return;
    counts->stackPos = static_cast<uint16_t>(counts->stackPos - 1);
    if (counts->lastSentStroke > static_cast<int16_t>(counts->stackPos)) {
        counts->lastSentStroke = static_cast<int16_t>(counts->stackPos);
        counts->undo = static_cast<uint16_t>(counts->undo + 1);
    }
}

void ClearCounts(StrokeCounts* counts)
{
    counts->stackPos = 0;
    counts->lastSentStroke = 0;
    counts->undo = 0;
}

// At MAX_STROKES the stroke is refused and the counts stay as they are.
bool AppendStroke(StrokeCounts* counts)
{
    if (counts->stackPos >= MAX_STROKES) return false;
    counts->stackPos = static_cast<uint16_t>(counts->stackPos + 1);
    return true;
}

// Undos go before strokes. After an undo, a new stroke takes the freed slot. If it went first, the
// peer would append it and then its undo would remove the new stroke instead of the old one.
NextSend PickNextSend(StrokeCounts* counts, uint16_t* index)
{
    if (counts->undo > 0) {
        counts->undo = static_cast<uint16_t>(counts->undo - 1);
        return NextSend::UndoPacket;
    }
    if (counts->lastSentStroke >= 0 && counts->lastSentStroke < static_cast<int16_t>(counts->stackPos)) {
        *index = static_cast<uint16_t>(counts->lastSentStroke);
        counts->lastSentStroke = static_cast<int16_t>(counts->lastSentStroke + 1);
        return NextSend::Stroke;
    }
    return NextSend::Nothing;
}

// Point sizes are clamped to 2..64. Any header that is not a packet type is ignored, and the
// stroke is then left untouched.
PeerAction CheckPacket(const Packet_t& received, BrushStroke_t* stroke)
{
    switch (received.header) {
    case point: {
        *stroke = received.stroke;
        const uint8_t size = stroke->brush.size;
        stroke->brush.size = size < MIN_SIZE ? MIN_SIZE : size > MAX_SIZE ? MAX_SIZE : size;
        return PeerAction::AddStroke;
    }
    case undo: return PeerAction::TakeBack;
    case clear: return PeerAction::ClearAll;
    default: return PeerAction::Ignore;
    }
}

// Returns true only when the caller should store the stroke at *friendStackPos. On a full list the
// stroke is dropped, and an undo on an empty list does nothing.
bool ApplyPeerAction(PeerAction action, uint16_t* friendStackPos)
{
    switch (action) {
    case PeerAction::AddStroke:
        return *friendStackPos < MAX_STROKES;
    case PeerAction::TakeBack:
        if (*friendStackPos > 0) *friendStackPos = static_cast<uint16_t>(*friendStackPos - 1);
        return false;
    case PeerAction::ClearAll:
        *friendStackPos = 0;
        return false;
    case PeerAction::Ignore: return false;
    }
    return false;
}

void NoteStrokeSent(ClearOrder* order, uint32_t nowMs)
{
    order->strokeSent = true;
    order->strokeSentAtMs = nowMs;
}

namespace {
// Unsigned subtraction keeps the age right across a wrap of the millisecond time.
bool StrokeMayBeOnItsWay(const ClearOrder& order, uint32_t nowMs)
{
    return order.strokeSent && nowMs - order.strokeSentAtMs < LONGEST_LATE_MS;
}
} // namespace

// A false result leaves the clear owed; StepAfterClear then holds strokes back until the late
// window has passed.
bool ClearGoesNow(ClearOrder* order, uint32_t nowMs)
{
    order->clearOwed = StrokeMayBeOnItsWay(*order, nowMs);
    return !order->clearOwed;
}

AfterClear StepAfterClear(const ClearOrder& order, uint32_t nowMs)
{
    if (!order.clearOwed) return AfterClear::SendStrokes;
    return StrokeMayBeOnItsWay(order, nowMs) ? AfterClear::Wait : AfterClear::SendOwedClear;
}

void NoteOwedClearSent(ClearOrder* order)
{
    order->clearOwed = false;
}

// A store below drawn overwrites a stroke Draw already shows. With drawn 5, an undo to 4 and a new
// stroke at slot 4, 4 < 5 marks the list for a full redraw.
void NoteStored(ShownStrokes* shown, uint16_t index)
{
    if (index < shown->drawn) shown->rewritten = 1;
}

// Intersects the stroke's square with the area, so x 27..30 within 29..40 becomes 29..30.
StrokeArea StrokeFillWithin(const BrushStroke_t& stroke, const StrokeArea& area)
{
    StrokeArea fill = StrokeFill(stroke);
    if (fill.empty || area.empty) return StrokeArea{0, 0, 0, 0, true};
    fill.x0 = static_cast<int16_t>(Larger(fill.x0, area.x0));
    fill.x1 = static_cast<int16_t>(Smaller(fill.x1, area.x1));
    fill.y0 = static_cast<int16_t>(Larger(fill.y0, area.y0));
    fill.y1 = static_cast<int16_t>(Smaller(fill.y1, area.y1));
    fill.empty = fill.x0 > fill.x1 || fill.y0 > fill.y1;
    return fill;
}

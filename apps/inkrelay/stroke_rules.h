// Inkrelay's rules as plain functions of their inputs: the square a stroke
// fills, touches turned into strokes, the colour wheel from the joystick, the
// brush size steps, the shake test, the undo and sent-mark bookkeeping, and
// the checks on a received packet. The threads and button handlers call them;
// tests call them with tables of cases.
#pragma once
#include <cstdint>

#include "inkrelay.h"

// The pixels a stroke fills, inclusive; nothing when empty.
struct StrokeArea {
    int16_t x0, x1, y0, y1;
    bool empty;
};
// Centre (x + 27, y + 16), half-size h = size / 2; fills cx - h .. cx + h - 1
// on both axes, cut to the canvas. A half-size of 0, or a square wholly off
// the canvas, fills nothing.
StrokeArea StrokeFill(const BrushStroke_t& stroke);

// A touch at screen (x, y) with the brush: a stroke when it lies in the
// canvas (x 28..286, y 17..219). Positions past the 8-bit range (x 283..286)
// are held at 255.
bool TouchToStroke(uint16_t x, uint16_t y, Brush_t brush, BrushStroke_t* stroke);

// The brush colour after one joystick reading: changed only by a push far
// enough along an axis (x > 8000, y > 8000, x < -6800, y < -8000), to the low
// 8 bits of (x >> 8) | (|y| >> 12).
uint8_t ColourFromJoystick(int16_t x, int16_t y, uint8_t current);

uint8_t SizeUp(uint8_t size);     // +2, up to 64
uint8_t SizeDown(uint8_t size);   // -2, down to 2
Brush_t StartBrush(void);         // black, size 8

// A shake: both axes beyond 14000 in the same reading.
bool IsShake(int16_t x, int16_t y);

// The own list's counts as the send and undo rules see them.
struct StrokeCounts {
    uint16_t stackPos;        // strokes in the own list
    int16_t lastSentStroke;   // how many of them the peer has been sent (never above stackPos)
    uint16_t undo;            // undo packets still to send
};
// An undo press: the newest stroke leaves the list. An undo packet is owed
// only when the peer was sent that stroke, and the sent mark follows the list.
void TakeBackStroke(StrokeCounts* counts);
// A clear: the list and the sent mark at 0; pending undos are covered by the clear.
void ClearCounts(StrokeCounts* counts);
// A new stroke joins the list when there is room.
bool AppendStroke(StrokeCounts* counts);
enum class NextSend : uint8_t { Nothing, UndoPacket, Stroke };
// What the link sends next, at most one packet: owed undos first, then the
// oldest stroke not yet sent (its index in *index). Marks it as sent.
NextSend PickNextSend(StrokeCounts* counts, uint16_t* index);

// What a received packet asks of the peer list.
enum class PeerAction : uint8_t { AddStroke, TakeBack, ClearAll, Ignore };
// Checks a received packet: an unknown header is ignored; a stroke's size is
// held to the brush's range (its position is cut to the canvas when drawn).
PeerAction CheckPacket(const Packet_t& received, BrushStroke_t* stroke);
// Applies an undo or a clear to the peer list's count. For a stroke, true when
// the list has room: the caller stores it at the count, then counts it. A
// full list drops new strokes only; undos and clears still apply.
bool ApplyPeerAction(PeerAction action, uint16_t* friendStackPos);

// Datagrams can arrive late, behind ones sent after them. A stroke or undo
// sent just before a clear could then reach the peer after that clear and
// put a stroke of the cleared drawing back on its view. The packets carry no
// order, so the sender keeps them on their side of a clear: a shake clears
// the own drawing at once, but while a stroke or undo sent less than
// LONGEST_LATE_MS before may still be on its way its clear packet is owed,
// and goes once that time is over; strokes drawn meanwhile wait behind it. A
// shake after a pause in drawing sends its clears at once, as it always did,
// and a receiver takes every packet as it comes.
constexpr uint32_t LONGEST_LATE_MS = 500;
// A stroke or undo went out now.
void NoteStrokeSent(ClearOrder* order, uint32_t nowMs);
// A shake: true when its clear packet may go now; otherwise it is owed.
bool ClearGoesNow(ClearOrder* order, uint32_t nowMs);
enum class AfterClear : uint8_t { SendStrokes, Wait, SendOwedClear };
// What the sending thread may do now.
AfterClear StepAfterClear(const ClearOrder& order, uint32_t nowMs);
// The owed clear went out.
void NoteOwedClearSent(ClearOrder* order);

// Called by a list's writer as it stores a stroke at `index` of that list:
// a stroke stored over one that Draw still shows marks the list rewritten.
void NoteStored(ShownStrokes* shown, uint16_t index);

// The part of a stroke's square inside `area` (inclusive); empty when they do
// not meet. After an erase the strokes that remain are painted again only
// where the erased stroke was: every one that meets it, so none keeps a hole,
// and only there, so none covers a later stroke elsewhere.
StrokeArea StrokeFillWithin(const BrushStroke_t& stroke, const StrokeArea& area);

// colorwheel entry i: (255 - i) x 257, both bytes 255 - i.
constexpr uint16_t ColourOfIndex(uint8_t index)
{
    return static_cast<uint16_t>((255u - index) * 257u);
}

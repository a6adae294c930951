// Inkrelay's rules as tables: the packet layout, stroke geometry, touches,
// the colour wheel, brush sizes, the shake test, the undo and sent-mark
// bookkeeping against a model of the peer, received-packet checks, and a
// model of the link with late datagrams around clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "stroke_rules.h"

namespace {

TEST(InkrelayRecords, PacketBytesOnTheWire)
{
    EXPECT_EQ(offsetof(Packet_t, header), 0u);
    EXPECT_EQ(offsetof(Packet_t, stroke) + offsetof(BrushStroke_t, brush) + offsetof(Brush_t, color), 1u);
    EXPECT_EQ(offsetof(Packet_t, stroke) + offsetof(BrushStroke_t, brush) + offsetof(Brush_t, size), 2u);
    EXPECT_EQ(offsetof(Packet_t, stroke) + offsetof(BrushStroke_t, pos) + offsetof(ScreenPos_t, x), 3u);
    EXPECT_EQ(offsetof(Packet_t, stroke) + offsetof(BrushStroke_t, pos) + offsetof(ScreenPos_t, y), 4u);
    EXPECT_EQ(sizeof(StrokeQueue_t), 24000u);
    // The join answer is no packet type.
    for (uint8_t type : {point, undo, clear}) EXPECT_NE(JOIN_ANSWER, type);
}

TEST(InkrelayRules, ColourWheel)
{
    EXPECT_EQ(ColourOfIndex(0), 0xFFFF);
    EXPECT_EQ(ColourOfIndex(255), 0x0000);
    EXPECT_EQ(ColourOfIndex(224), 0x1F1F);
    EXPECT_EQ(ColourOfIndex(1), 0xFEFE);
}

struct FillCase {
    const char* what;
    uint8_t size, x, y;
    bool empty;
    int16_t x0, x1, y0, y1;
};

TEST(InkrelayRules, StrokeFillsItsSquareCutToTheCanvas)
{
    const FillCase cases[] = {
        {"size 8 at (1, 1), cut at the top-left corner", 8, 1, 1, false, 27, 31, 16, 20},
        {"size 8 in the open", 8, 73, 84, false, 96, 103, 96, 103},
        {"size 2 is two by two", 2, 100, 100, false, 126, 127, 115, 116},
        {"size 64 at the bottom-right corner", 64, 255, 203, false, 250, 286, 187, 219},
        {"size 64 at the origin", 64, 0, 0, false, 27, 58, 16, 47},
        {"odd size 9 fills as 8", 9, 73, 84, false, 96, 103, 96, 103},
        {"size 1 has half-size 0", 1, 50, 50, true, 0, 0, 0, 0},
        {"size 0", 0, 50, 50, true, 0, 0, 0, 0},
        {"below the canvas", 8, 50, 255, true, 0, 0, 0, 0},
        {"largest y still touching the canvas", 8, 50, 207, false, 73, 80, 219, 219},
        {"size 255 at the far corner", 255, 255, 255, false, 155, 286, 144, 219},
    };
    for (const FillCase& c : cases) {
        const StrokeArea a = StrokeFill(BrushStroke_t{{{255}, c.size}, {c.x, c.y}});
        EXPECT_EQ(a.empty, c.empty) << c.what;
        if (c.empty || a.empty) continue;
        EXPECT_EQ(a.x0, c.x0) << c.what;
        EXPECT_EQ(a.x1, c.x1) << c.what;
        EXPECT_EQ(a.y0, c.y0) << c.what;
        EXPECT_EQ(a.y1, c.y1) << c.what;
    }
}

// Any received stroke, after its checks, fills only canvas pixels.
TEST(InkrelayRules, NoReceivedStrokeFillsOutsideTheCanvas)
{
    for (uint32_t size = 0; size < 256; ++size) {
        for (uint32_t x = 0; x < 256; x += 3) {
            for (uint32_t y = 0; y < 256; y += 3) {
                Packet_t p{point, {{{7}, static_cast<uint8_t>(size)}, {static_cast<uint8_t>(x), static_cast<uint8_t>(y)}}};
                BrushStroke_t s{};
                ASSERT_EQ(CheckPacket(p, &s), PeerAction::AddStroke);
                const StrokeArea a = StrokeFill(s);
                if (a.empty) continue;
                ASSERT_TRUE(a.x0 >= CANVAS_LEFT && a.x0 <= a.x1 && a.x1 <= CANVAS_RIGHT) << size << " " << x << " " << y;
                ASSERT_TRUE(a.y0 >= CANVAS_TOP && a.y0 <= a.y1 && a.y1 <= CANVAS_BOTTOM) << size << " " << x << " " << y;
            }
        }
    }
}

struct TouchCase {
    uint16_t x, y;
    bool stroke;
    uint8_t px, py;
};

TEST(InkrelayRules, TouchesBecomeStrokesInsideTheCanvas)
{
    const TouchCase cases[] = {
        {28, 17, true, 1, 1},      {27, 17, false, 0, 0},     {28, 16, false, 0, 0},
        {286, 219, true, 255, 203}, {287, 100, false, 0, 0},  {100, 220, false, 0, 0},
        {282, 100, true, 255, 84}, {283, 100, true, 255, 84}, {285, 100, true, 255, 84},
        {100, 100, true, 73, 84},  {65506, 65516, false, 0, 0},   // the panel untouched
    };
    const Brush_t brush{{200}, 12};
    for (const TouchCase& c : cases) {
        BrushStroke_t s{};
        EXPECT_EQ(TouchToStroke(c.x, c.y, brush, &s), c.stroke) << c.x << "," << c.y;
        if (!c.stroke) continue;
        EXPECT_EQ(s.pos.x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(s.pos.y, c.py) << c.x << "," << c.y;
        EXPECT_EQ(s.brush.color.c, 200);
        EXPECT_EQ(s.brush.size, 12);
    }
}

TEST(InkrelayRules, ColourFromBothJoystickAxes)
{
    struct Case {
        int16_t x, y;
        uint8_t expected;
    };
    const uint8_t current = 99;
    const Case cases[] = {
        {0, 0, current},       {-7000, 0, 228},      {-6800, 0, current},  {-6801, 0, 229},
        {-6000, 0, current},   {8000, 0, current},   {8001, 0, 31},        {-8191, 0, 224},
        {8192, 0, 32},         {0, 8192, 2},         {0, 8001, 1},         {0, -8000, current},
        {0, -8001, 1},         {0, -8191, 1},        {8100, -8191, 31},    {-8191, 8192, 226},
        {5000, 8100, 19 | 1},  {-3000, 9000, static_cast<uint8_t>((-3000 >> 8) | 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(ColourFromJoystick(c.x, c.y, current), c.expected) << c.x << "," << c.y;
}

TEST(InkrelayRules, BrushSizeSteps)
{
    uint8_t size = StartBrush().size;
    EXPECT_EQ(size, 8);
    EXPECT_EQ(StartBrush().color.c, 255);
    std::vector<int> up;
    for (int i = 0; i < 30; ++i) up.push_back(size = SizeUp(size));
    EXPECT_EQ(up.front(), 10);
    EXPECT_EQ(up[26], 62);
    EXPECT_EQ(up[27], 64);
    EXPECT_EQ(up.back(), 64);
    for (int i = 0; i < 40; ++i) size = SizeDown(size);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(SizeDown(4), 2);
    EXPECT_EQ(SizeUp(62), 64);
}

TEST(InkrelayRules, ShakeNeedsBothAxes)
{
    struct Case {
        int16_t x, y;
        bool shake;
    };
    const Case cases[] = {{14001, 14001, true}, {-14001, 14001, true}, {14001, -32768, true}, {14000, 20000, false},
                          {20000, 14000, false}, {30000, 0, false},    {0, -30000, false},    {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(IsShake(c.x, c.y), c.shake) << c.x << "," << c.y;
}

// ---- Undo and the sent mark, against a model of the peer ------------------------------

// The own board's list (each stroke a number) and its counts, as touches and
// the undo button change them.
struct OwnBoard {
    std::vector<int> own;
    StrokeCounts counts{};
    int next_id = 0;

    void Touch()
    {
        if (AppendStroke(&counts)) {
            own.resize(counts.stackPos);
            own.back() = next_id++;
        }
    }
    void UndoPress()
    {
        TakeBackStroke(&counts);
        own.resize(counts.stackPos);
    }
};

// The own board and the peer's copy, with packets passed in order as the
// link thread sends them.
struct Boards : OwnBoard {
    std::vector<int> peer;
    std::string sent;

    void Shake()
    {
        ClearCounts(&counts);
        own.clear();
        Deliver(PeerAction::ClearAll, 0);
        sent += 'C';
    }
    void SendPass()
    {
        uint16_t index = 0;
        switch (PickNextSend(&counts, &index)) {
        case NextSend::UndoPacket: Deliver(PeerAction::TakeBack, 0); sent += 'U'; break;
        case NextSend::Stroke: Deliver(PeerAction::AddStroke, own.at(index)); sent += 'S'; break;
        case NextSend::Nothing: break;
        }
    }
    void Deliver(PeerAction action, int id)
    {
        uint16_t count = static_cast<uint16_t>(peer.size());
        if (ApplyPeerAction(action, &count)) {
            peer.push_back(id);
        } else {
            peer.resize(count);
        }
    }
    void SendAll()
    {
        for (int i = 0; i < 20000; ++i) SendPass();
    }
};

struct UndoCase {
    const char* what;
    const char* steps;   // t touch, u undo, s one send pass, c shake, a send everything
    uint16_t stackPos;
    int16_t lastSentStroke;
    uint16_t undo;
    const char* sent;
};

TEST(InkrelayRules, UndoOwesAPacketOnlyForAStrokeThePeerHas)
{
    const UndoCase cases[] = {
        {"three undos after ten sent strokes", "ttttttttttauuu", 7, 7, 3, "SSSSSSSSSS"},
        {"the undos go before a new stroke", "ttttttttttauuuta", 8, 8, 0, "SSSSSSSSSSUUUS"},
        {"undo of a stroke not yet sent sends nothing", "ttsu", 1, 1, 0, "S"},
        {"and the rest still goes", "tttsuta", 3, 3, 0, "SSS"},
        {"undo with an empty list", "u", 0, 0, 0, ""},
        {"undo of sent and unsent", "tttssuuu", 0, 0, 2, "SS"},
        {"a stroke after an undo is sent", "tsutsa", 1, 1, 0, "SUS"},
        {"a shake takes pending undos along", "ttauuc", 0, 0, 0, "SSC"},
        {"strokes after a shake go from the start", "ttacta", 1, 1, 0, "SSCS"},
    };
    for (const UndoCase& c : cases) {
        Boards b;
        for (const char* p = c.steps; *p; ++p) {
            switch (*p) {
            case 't': b.Touch(); break;
            case 'u': b.UndoPress(); break;
            case 's': b.SendPass(); break;
            case 'c': b.Shake(); break;
            case 'a': b.SendAll(); break;
            }
        }
        EXPECT_EQ(b.counts.stackPos, c.stackPos) << c.what;
        EXPECT_EQ(b.counts.lastSentStroke, c.lastSentStroke) << c.what;
        EXPECT_EQ(b.counts.undo, c.undo) << c.what;
        EXPECT_EQ(b.sent, c.sent) << c.what;
    }
}

// Whatever the order of touches, undos, shakes and send passes, once
// everything is sent the peer holds exactly the own list.
TEST(InkrelayRules, PeerFollowsTheOwnListThroughAnyMix)
{
    std::mt19937 random(12345);
    for (int run = 0; run < 300; ++run) {
        Boards b;
        const int steps = 1 + static_cast<int>(random() % 200);
        for (int i = 0; i < steps; ++i) {
            const uint32_t r = random() % 100;
            if (r < 45) b.Touch();
            else if (r < 65) b.UndoPress();
            else if (r < 67) b.Shake();
            else b.SendPass();
        }
        b.SendAll();
        ASSERT_EQ(b.peer, b.own) << "run " << run << " sent " << b.sent;
        ASSERT_EQ(b.counts.lastSentStroke, static_cast<int16_t>(b.counts.stackPos));
    }
}

TEST(InkrelayRules, OwnListHoldsAtMostSixThousand)
{
    StrokeCounts counts{MAX_STROKES - 1, 0, 0};
    EXPECT_TRUE(AppendStroke(&counts));
    EXPECT_EQ(counts.stackPos, MAX_STROKES);
    EXPECT_FALSE(AppendStroke(&counts));
    EXPECT_EQ(counts.stackPos, MAX_STROKES);
}

// ---- Received packets -------------------------------------------------------------------

TEST(InkrelayRules, ReceivedPacketsChecked)
{
    struct Case {
        uint8_t header, size;
        PeerAction action;
        uint8_t checked_size;
    };
    const Case cases[] = {
        {0, 8, PeerAction::AddStroke, 8},   {0, 0, PeerAction::AddStroke, 2},    {0, 1, PeerAction::AddStroke, 2},
        {0, 64, PeerAction::AddStroke, 64}, {0, 65, PeerAction::AddStroke, 64},  {0, 255, PeerAction::AddStroke, 64},
        {1, 0, PeerAction::TakeBack, 0},    {2, 99, PeerAction::ClearAll, 0},    {3, 8, PeerAction::Ignore, 0},
        {JOIN_ANSWER, 8, PeerAction::Ignore, 0}, {255, 8, PeerAction::Ignore, 0}, {100, 8, PeerAction::Ignore, 0},
    };
    for (const Case& c : cases) {
        Packet_t p{};
        p.header = static_cast<PacketType>(c.header);
        p.stroke = {{{17}, c.size}, {250, 251}};
        BrushStroke_t s{};
        EXPECT_EQ(CheckPacket(p, &s), c.action) << int(c.header) << " " << int(c.size);
        if (c.action != PeerAction::AddStroke) continue;
        EXPECT_EQ(s.brush.size, c.checked_size);
        EXPECT_EQ(s.brush.color.c, 17);
        EXPECT_EQ(s.pos.x, 250);
        EXPECT_EQ(s.pos.y, 251);
    }
}

TEST(InkrelayRules, PeerListActions)
{
    struct Case {
        PeerAction action;
        uint16_t before, after;
        bool store;
    };
    const Case cases[] = {
        {PeerAction::AddStroke, 0, 0, true},          {PeerAction::AddStroke, 5999, 5999, true},
        {PeerAction::AddStroke, 6000, 6000, false},   // full: the stroke is dropped...
        {PeerAction::TakeBack, 6000, 5999, false},    // ...but undos and clears still apply
        {PeerAction::ClearAll, 6000, 0, false},       {PeerAction::TakeBack, 0, 0, false},
        {PeerAction::ClearAll, 0, 0, false},          {PeerAction::Ignore, 17, 17, false},
    };
    for (const Case& c : cases) {
        uint16_t count = c.before;
        EXPECT_EQ(ApplyPeerAction(c.action, &count), c.store) << int(c.action) << " " << c.before;
        EXPECT_EQ(count, c.after) << int(c.action) << " " << c.before;
    }
}

TEST(InkrelayRules, RepaintedOnlyWhereTheErasedStrokeWas)
{
    // An erased size-8 stroke at (80, 100): x 103..110, y 112..119.
    const StrokeArea erased = StrokeFill({{{255}, 8}, {80, 100}});
    ASSERT_FALSE(erased.empty);
    struct Case {
        BrushStroke_t stroke;
        StrokeArea part;
    };
    const Case cases[] = {
        // A larger, older stroke around it, its centre 20 away: the whole erased square.
        {{{{128}, 64}, {100, 100}}, {103, 110, 112, 119, false}},
        // One that meets it at a corner: only the corner.
        {{{{9}, 8}, {86, 106}}, {109, 110, 118, 119, false}},
        // One beside it: nothing.
        {{{{9}, 8}, {88, 100}}, {0, 0, 0, 0, true}},
        // The erased stroke itself, and one of size 0.
        {{{{255}, 8}, {80, 100}}, {103, 110, 112, 119, false}},
        {{{{255}, 0}, {80, 100}}, {0, 0, 0, 0, true}},
    };
    for (const Case& c : cases) {
        const StrokeArea part = StrokeFillWithin(c.stroke, erased);
        EXPECT_EQ(part.empty, c.part.empty) << int(c.stroke.pos.x);
        if (part.empty || c.part.empty) continue;
        EXPECT_EQ(part.x0, c.part.x0) << int(c.stroke.pos.x);
        EXPECT_EQ(part.x1, c.part.x1) << int(c.stroke.pos.x);
        EXPECT_EQ(part.y0, c.part.y0) << int(c.stroke.pos.x);
        EXPECT_EQ(part.y1, c.part.y1) << int(c.stroke.pos.x);
    }
    EXPECT_TRUE(StrokeFillWithin({{{9}, 8}, {80, 100}}, StrokeArea{0, 0, 0, 0, true}).empty);
}

// ---- Late datagrams around a clear --------------------------------------------------------

// Both boards in board milliseconds, as the link runs: the player touches,
// undoes or shakes at any millisecond (a shake clears at once and every 6 ms
// while it lasts), the own board sends at most one packet every 10 ms, and
// each packet reaches the peer 5 ms later, or `late` ms later still. The peer
// takes what arrives in the order it arrives. A sender that keeps no order
// around its clears (`ordered` false) sends as the plain link does.
struct LateLink : OwnBoard {
    struct InFlight {
        uint32_t due;
        uint32_t order;
        PeerAction action;
        int id;
        int clears_before;   // clear packets sent before this one
    };
    bool ordered = true;
    ClearOrder clearOrder{};
    std::vector<int> peer;
    std::vector<InFlight> flying;
    int clears_sent = 0;
    int clears_taken = 0;   // the newest clear the peer has taken, by its place
    uint32_t strokes_behind_a_clear = 0;   // taken by the peer after a later clear
    uint32_t now = 0;
    uint32_t order = 0;

    void Post(PeerAction action, int id, uint32_t late)
    {
        flying.push_back({now + 5 + late, order++, action, id, clears_sent});
        if (action == PeerAction::ClearAll) ++clears_sent;
    }
    void Shake(uint32_t late)
    {
        ClearCounts(&counts);
        own.clear();
        if (!ordered || ClearGoesNow(&clearOrder, now)) Post(PeerAction::ClearAll, 0, late);
    }
    void SendPass(uint32_t late)
    {
        const AfterClear step = ordered ? StepAfterClear(clearOrder, now) : AfterClear::SendStrokes;
        if (step == AfterClear::SendOwedClear) {
            Post(PeerAction::ClearAll, 0, late);
            NoteOwedClearSent(&clearOrder);
        }
        if (step != AfterClear::SendStrokes) return;
        uint16_t index = 0;
        const NextSend next = PickNextSend(&counts, &index);
        if (next == NextSend::Stroke) Post(PeerAction::AddStroke, own.at(index), late);
        if (next == NextSend::UndoPacket) Post(PeerAction::TakeBack, 0, late);
        if (next != NextSend::Nothing) NoteStrokeSent(&clearOrder, now);
    }
    void Deliver()
    {
        std::stable_sort(flying.begin(), flying.end(), [](const InFlight& a, const InFlight& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        size_t n = 0;
        for (; n < flying.size() && flying[n].due <= now; ++n) {
            const InFlight& packet = flying[n];
            if (packet.action == PeerAction::ClearAll) {
                clears_taken = std::max(clears_taken, packet.clears_before + 1);
            } else if (packet.action == PeerAction::AddStroke && packet.clears_before < clears_taken) {
                ++strokes_behind_a_clear;
            }
            uint16_t count = static_cast<uint16_t>(peer.size());
            if (ApplyPeerAction(packet.action, &count)) {
                peer.push_back(packet.id);
            } else {
                peer.resize(count);
            }
        }
        flying.erase(flying.begin(), flying.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// A player who draws for a while, pauses, undoes now and then and shakes,
// for 20 s of board time; then everything still owed is sent and arrives.
// `late` is the delay of a third of the packets, 0 for none.
void Play(LateLink* link, std::mt19937& random, uint32_t late)
{
    uint32_t shaking = 0;
    uint32_t shaken = 0;
    uint32_t drawing = 0;
    for (; link->now < 20000; ++link->now) {
        if (shaking == 0 && drawing == 0) {
            const uint32_t r = random() % 1000;
            if (r < 2) {
                shaking = 1 + random() % 800;
                shaken = 0;
            } else if (r < 10) {
                drawing = 10 + random() % 600;
            } else if (r < 12) {
                link->UndoPress();
            }
        }
        const uint32_t packet_late = late > 0 && random() % 3 == 0 ? late : 0;
        if (shaking > 0) {
            --shaking;
            if (shaken++ % 6 == 0) link->Shake(packet_late);
        } else if (drawing > 0) {
            --drawing;
            if (link->now % 10 == 3) link->Touch();
        }
        if (link->now % 10 == 0) link->SendPass(packet_late);
        link->Deliver();
    }
    for (uint32_t end = link->now + 60000; link->now < end; ++link->now) {
        if (link->now % 10 == 0) link->SendPass(late > 0 && random() % 3 == 0 ? late : 0);
        link->Deliver();
    }
}

// Without faults every stroke, undo and clear reaches the peer in its order,
// from a sender that keeps the order around its clears and from one that
// does not: the peer ends with the own list exactly.
TEST(InkrelayRules, WithoutFaultsThePeerGetsEveryStrokeInOrder)
{
    std::mt19937 random(4242);
    for (bool ordered : {true, false}) {
        for (int run = 0; run < 100; ++run) {
            LateLink link;
            link.ordered = ordered;
            Play(&link, random, 0);
            ASSERT_EQ(link.peer, link.own) << "run " << run << (ordered ? "" : ", plain sender");
            ASSERT_EQ(link.strokes_behind_a_clear, 0u) << "run " << run;
        }
    }
}

// With a third of the packets 250 to 495 ms late, no stroke sent before a
// clear reaches the peer after it, so none of a cleared drawing comes back. A
// sender that keeps no order around its clears lets some through.
TEST(InkrelayRules, LatePacketsBringNoStrokeBackAfterAClear)
{
    std::mt19937 random(777);
    for (int run = 0; run < 200; ++run) {
        LateLink link;
        const uint32_t late = 250 + random() % (LONGEST_LATE_MS - 5 - 250 + 1);
        Play(&link, random, late);
        ASSERT_EQ(link.strokes_behind_a_clear, 0u) << "run " << run << ", " << late << " ms late";
    }
    uint32_t plain_behind = 0;
    for (int run = 0; run < 50; ++run) {
        LateLink link;
        link.ordered = false;
        Play(&link, random, 300);
        plain_behind += link.strokes_behind_a_clear;
    }
    EXPECT_GT(plain_behind, 0u) << "the model never put a stroke behind a clear";
}

TEST(InkrelayRules, AClearWaitsForAStrokeThatMayStillBeOnItsWay)
{
    struct Case {
        const char* what;
        bool strokeSent;
        uint32_t strokeAt, shakeAt;
        bool goesNow;
        uint32_t now;
        AfterClear step;
    };
    const Case cases[] = {
        {"a shake before any stroke", false, 0, 1000, true, 1000, AfterClear::SendStrokes},
        {"a shake long after the last stroke", true, 1000, 1500, true, 1500, AfterClear::SendStrokes},
        {"a shake just after a stroke: its clear waits", true, 1000, 1100, false, 1100, AfterClear::Wait},
        {"while that stroke can still be late", true, 1000, 1100, false, 1499, AfterClear::Wait},
        {"then the clear goes", true, 1000, 1100, false, 1500, AfterClear::SendOwedClear},
        {"across the clock's turn", true, 0xFFFFFF00u, 0x10, false, 0x20, AfterClear::Wait},
    };
    for (const Case& c : cases) {
        ClearOrder order{};
        if (c.strokeSent) NoteStrokeSent(&order, c.strokeAt);
        EXPECT_EQ(ClearGoesNow(&order, c.shakeAt), c.goesNow) << c.what;
        EXPECT_EQ(StepAfterClear(order, c.now), c.step) << c.what;
    }
    // A shake still going on once the stroke can be late no more sends its
    // clear itself, and nothing is owed after it.
    ClearOrder order{};
    NoteStrokeSent(&order, 1000);
    EXPECT_FALSE(ClearGoesNow(&order, 1100));
    EXPECT_TRUE(ClearGoesNow(&order, 1500));
    EXPECT_EQ(StepAfterClear(order, 1500), AfterClear::SendStrokes);
    // The owed clear sent, strokes go again.
    EXPECT_FALSE(ClearGoesNow(&order, 1200));
    NoteOwedClearSent(&order);
    EXPECT_EQ(StepAfterClear(order, 1510), AfterClear::SendStrokes);
}

} // namespace

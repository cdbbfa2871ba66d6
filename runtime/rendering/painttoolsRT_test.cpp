// The paint tools driven through their entry points with a track of mouse points, in a card of the
// headless player: what each tool leaves in an 8-bit bitmap and in a one-bit one (turned into 8 bits
// when it is opened) as golden images, the bucket's area against a breadth-first model, the selection
// moved and the lasso's mask, and the painted pixels stored and read back byte for byte.
#include "runtime/rendering/painttoolsRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/errors.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Colour indexes of the standard 8-bit table.
constexpr int16_t kRed = 215, kBlue = 210;

// Bitmap "eight": 8-bit and white, 96 × 64 at (10, 10); bitmap "one": one-bit, a black frame and a
// diagonal, 96 × 64 at (10, 120).
std::string manifest() {
    return "project\nwindow \"Paint\" rect 100,100,300,420\nbackground \"B\"\n"
           "card \"C\" background \"B\" script card.script\n"
           "graphic bitmap eight rect 10,10,74,106 pixels eight.hex depth 8\n"
           "graphic bitmap one rect 10,120,74,216 pixels one.hex depth 1\n";
}
std::string eighthex() {
    std::string s;
    for (int y = 0; y < 64; y++) s += std::string(96 * 2, '0') + "\n";
    return s;
}
std::string onehex() {
    std::string s;
    for (int y = 0; y < 64; y++) {
        std::string row(96, '0');
        for (int x = 0; x < 96; x++)
            if (y == 0 || y == 63 || x == 0 || x == 95 || x == y + 16) row[size_t(x)] = '1';
        for (int x = 0; x < 96; x += 4) {
            const int nibble = (row[size_t(x)] - '0') * 8 + (row[size_t(x) + 1] - '0') * 4 +
                               (row[size_t(x) + 2] - '0') * 2 + (row[size_t(x) + 3] - '0');
            s += "0123456789ABCDEF"[nibble];
        }
        s += "\n";
    }
    return s;
}

// A track of mouse points for the next tool; the button is up once the last is read.
struct Track {
    std::vector<Point> points;
    explicit Track(std::vector<Point> p, uint16_t modifiers = 0) : points(std::move(p)) {
        PaintState& s = mainglobals.rendering.paint;
        s.track = points.data();
        s.trackcount = int32_t(points.size());
        s.tracknext = 0;
        s.trackmodifiers = modifiers;
    }
    ~Track() {
        PaintState& s = mainglobals.rendering.paint;
        s.track = nullptr;
        s.trackcount = s.tracknext = 0;
        s.trackmodifiers = 0;
    }
};

Point pt(int16_t h, int16_t v) {
    return Point{v, h};
}

int16_t spotnamed(int16_t left) {
    const Handle list = mainglobals.appshell.currwind.cardspots;
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        if (spotbounds(&s).left == left) return i;
    }
    return -1;
}

std::vector<uint8_t> layer() {
    const PaintState& s = mainglobals.rendering.paint;
    const uint8_t* p = HandlePtr(s.sourcebits);
    return std::vector<uint8_t>(p, p + s.sourcesize);
}

// The open bitmap through the standard colour table, compared with the golden image.
std::string goldenlayer(const std::string& name) {
    const PaintState& s = mainglobals.rendering.paint;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    GWorldPtr world = 0;
    NewGWorldFromPtr(&world, 8, &s.sourcerect, nilhandle, 0, 0, HandlePtr(s.sourcebits), s.rowbytes);
    SetGWorld(world, 0);
    const std::string result = golden::compare(name);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    return result;
}

void paintprops() {
    AppShellState& a = mainglobals.appshell;
    a.fillfore = kRed, a.fillback = 0, a.penfore = 255, a.penback = 0;
    a.penwidth = a.penheight = 2;
    a.showpen = 1, a.filled = 1, a.createPaint = 1, a.allowEmptyPaint = 0;
    a.brush = 0, a.textalign = -2;
    mainglobals.rendering.paint.patterns = nilhandle;  // solid patterns
    mainglobals.rendering.paint.brushes = nilhandle;
}

struct PaintRun {
    playerkit::TempProject project{
        "paint", manifest(), {{"card.script", ""}, {"eight.hex", eighthex()}, {"one.hex", onehex()}}};
    playerkit::PlayerRun run;
    bool started = false;
    PaintRun() {
        if (project.built) started = playerkit::startplayer(project.file);
        paintprops();
    }
    Handle list() const { return mainglobals.appshell.currwind.cardspots; }
    // The text tool's click at (24,40), the mouse not moved: it opens the bitmap "eight".
    int16_t clicktext() const {
        Track t({});
        return dotext(list(), pt(24, 40));
    }
    // The rectangle tool's square from (20,20) to (40,40), and the selection tool's drag around it.
    int16_t drawsquare() const {
        Track t({pt(40, 40)});
        return genericrect(list(), pt(20, 20), kShapeRect);
    }
    int16_t selectsquare() const {
        Track t({pt(42, 42)});
        return doselect(list(), pt(18, 18));
    }
};

TEST(PaintTools, EachToolPaintsTheOpenEightBitBitmap) {
    PaintRun p;
    ASSERT_TRUE(p.project.built) << p.project.error;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    // The pencil opens the bitmap at the click and draws the fill colour along the track.
    {
        Track t({pt(20, 20), pt(40, 24), pt(60, 20)});
        ASSERT_EQ(genericpen(list, pt(14, 16), kPenPencil), 0);
    }
    ASSERT_EQ(s.paintspot, spotnamed(10));
    EXPECT_EQ(s.bitsdirty, 1);
    {
        Track t({pt(90, 60), pt(92, 62)});
        ASSERT_EQ(genericbrush(list, pt(80, 60), kBrushBrush), 0);
        Track t2({pt(30, 60), pt(40, 62)});
        ASSERT_EQ(genericbrush(list, pt(20, 60), kBrushSpray), 0);
    }
    {
        Track t({pt(60, 40), pt(100, 70)});
        ASSERT_EQ(genericline(list, pt(14, 70)), 0);
    }
    {
        Track t({pt(40, 40), pt(50, 55)});
        ASSERT_EQ(genericrect(list, pt(20, 30), kShapeRect), 0);
        Track t2({pt(80, 50)});
        ASSERT_EQ(genericrect(list, pt(60, 28), kShapeRoundRect), 0);
    }
    mainglobals.appshell.showpen = 0;
    {
        Track t({pt(100, 42)});
        ASSERT_EQ(genericrect(list, pt(84, 28), kShapeOval), 0);
        // Without the pen the line and the polygon draw nothing.
        const std::vector<uint8_t> before = layer();
        Track t2({pt(30, 30)});
        EXPECT_EQ(genericline(list, pt(12, 12)), 0);
        EXPECT_EQ(layer(), before);
    }
    mainglobals.appshell.showpen = 1;
    {
        // Clicks of the polygon; the last is near the start and closes it.
        Track t({pt(70, 12), pt(76, 26), pt(60, 26), pt(57, 15)});
        ASSERT_EQ(genericpoly(list, pt(56, 12)), 0);
    }
    {
        Track t({});
        mainglobals.appshell.msgtextinactive = 0;
        ASSERT_EQ(dotext(list, pt(24, 40)), 0);
        EXPECT_EQ(s.texting, 1);
        EXPECT_EQ(mainglobals.appshell.msgtextinactive, 1);  // the keys go to the bitmap, not the box
        for (const char c : std::string("Hj\bi")) EXPECT_EQ(bmapkey(int16_t(c)), 0);
        EXPECT_EQ(bmapkey(28), 28);  // an arrow is not the text's
        killtext();
        EXPECT_EQ(s.texting, 0);
    }
    // The bucket fills exactly the white area connected to the click (a solid pattern: all fillFore).
    {
        const std::vector<uint8_t> before = layer();
        const int32_t w = s.sourcerect.right - s.sourcerect.left, h = s.sourcerect.bottom - s.sourcerect.top;
        const Point seed = pt(45, 45);  // inside the rectangle's frame, on its fill
        const int32_t sx = seed.h - s.sourcerect.left, sy = seed.v - s.sourcerect.top;
        const uint8_t colour = before[size_t(sy) * s.rowbytes + size_t(sx)];
        mainglobals.appshell.fillfore = kBlue;
        Track t({});
        ASSERT_EQ(dobucket(list, seed), 0);
        const std::vector<uint8_t> after = layer();
        std::vector<uint8_t> in(before.size(), 0);
        std::deque<int32_t> q{sy * s.rowbytes + sx};
        in[size_t(q.front())] = 1;
        while (!q.empty()) {
            const int32_t i = q.front();
            q.pop_front();
            const int32_t x = i % s.rowbytes, y = i / s.rowbytes;
            const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const size_t j = size_t(n[1]) * s.rowbytes + size_t(n[0]);
                if (in[j] || before[j] != colour) continue;
                in[j] = 1;
                q.push_back(int32_t(j));
            }
        }
        int32_t bad = 0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const size_t i = size_t(y) * s.rowbytes + size_t(x);
                bad += after[i] != (in[i] ? uint8_t(kBlue) : before[i]);
            }
        EXPECT_EQ(bad, 0);
        mainglobals.appshell.fillfore = kRed;
    }
    // The eraser clears its square at the click even without a move.
    {
        Track t({});
        ASSERT_EQ(genericpen(list, pt(86, 56), kPenEraser), 0);
    }
    EXPECT_EQ(goldenlayer("paint_tools8"), "");
    // Put down, the pixels stay the spot's own.
    const std::vector<uint8_t> painted = layer();
    EXPECT_EQ(putdownbmap(), 0);
    EXPECT_EQ(s.paintspot, -1);
    SpotRecord spot;
    getspotat(list, spotnamed(10), &spot);
    ASSERT_EQ(GetHandleSize(spotdata(&spot)), Size(painted.size()));
    EXPECT_EQ(std::memcmp(HandlePtr(spotdata(&spot)), painted.data(), painted.size()), 0);
}

// Keys that reach the card window while the text tool types go into the bitmap's text; the open
// bitmap is the card's bitmap being painted until it is put down, with "closePaint".
TEST(PaintTools, TheCardWindowsKeysTypeIntoThePaintText) {
    PaintRun r;
    ASSERT_TRUE(r.started);
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(r.clicktext(), 0);
    ASSERT_EQ(s.texting, 1);
    EXPECT_EQ(liveobjects().bitmap.index, s.paintspot);
    for (const char c : std::string("Ab\bc")) EXPECT_EQ(charcase(int16_t(c)), 0);
    ASSERT_EQ(GetHandleSize(s.textbits), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(s.textbits)), 2), "Ac");
    EXPECT_EQ(putdownmodes(), 0);
    EXPECT_EQ(s.paintspot, -1);
    EXPECT_EQ(liveobjects().bitmap.index, -1);
}

std::vector<uint32_t> windowpixels() {
    return cardkit::portpixels(GetWindowPort(mainglobals.appshell.currwind.window));
}

// The ants' eight phases are one diagonal stripe pattern moved down a row per phase.
TEST(PaintIdle, TheAntsPhasesAreOneStripeMovedDownARowEach) {
    constexpr uint8_t kPhase0[8] = {0xC7, 0xE3, 0xF1, 0xF8, 0x7C, 0x3E, 0x1F, 0x8F};
    PaintState& s = mainglobals.rendering.paint;
    s.patcount = -1;
    for (int k = 0; k < 9; k++) {
        advanceglide();
        for (int row = 0; row < 8; row++)
            EXPECT_EQ(s.lastglide[row], kPhase0[(row - k % 8 + 8) % 8]) << "phase " << k << " row " << row;
    }
}

// Each paint tool's cursor, the arrow outside the open bitmap when createPaint is off, and nothing
// while the cursor is locked.
TEST(PaintIdle, EveryPaintToolHasItsCursor) {
    PaintRun r;
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.clicktext(), 0);  // the bitmap "eight" is open
    const Point in = pt(30, 30), out = pt(300, 150);
    const struct {
        int16_t tool;
        int32_t cursor;
    } cases[] = {
        {kToolBucket, kOwnCursorBase + kCursBucket}, {kToolEraser, kOwnCursorBase + kCursEraser},
        {kToolLasso, kOwnCursorBase + kCursLasso},   {kToolPencil, kOwnCursorBase + kCursPencil},
        {kToolSelect, kOwnCursorBase + kCursSelect}, {kToolSpray, kOwnCursorBase + kCursSpray},
        {kToolPaintText, kThemeIBeamCursor},         {kToolLine, kThemeCrossCursor},
        {kToolRoundRect, kThemeCrossCursor},         {kToolBrush, kImageCursor},
    };
    for (const auto& c : cases) {
        paintcurs(c.tool, in);
        EXPECT_EQ(CurrentCursor(), c.cursor) << c.tool;
    }
    uint8_t image[32], mask[32], dab[32];
    Point hot{1, 1};
    ASSERT_TRUE(CursorImage(image, mask, &hot));
    dabshape(kBrushBrush, dab);
    EXPECT_EQ(std::memcmp(image, dab, 32), 0);
    EXPECT_EQ(hot.h, 0);
    mainglobals.appshell.createPaint = 0;
    paintcurs(kToolPencil, out);
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    mainglobals.appshell.lockCursor = 1;
    paintcurs(kToolPencil, in);
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    mainglobals.appshell.lockCursor = 0;
}

// The idle step draws the selection's ants and the typed text's caret into the window once their
// time has come, and nothing before.
TEST(PaintIdle, TheIdleStepAnimatesTheSelectionAndTheCaret) {
    PaintRun r;
    ASSERT_TRUE(r.started);
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(r.clicktext(), 0);
    killtext();
    selallbits();
    ASSERT_EQ(s.selecting, 1);
    const std::vector<uint32_t> plain = windowpixels();
    s.nextime = TickCount() + 1000;
    bmapidle();
    EXPECT_EQ(windowpixels(), plain);  // not yet
    s.nextime = 0;
    const int16_t phase = s.patcount;
    QDFlushPortBuffer(GetWindowPort(mainglobals.appshell.currwind.window), RgnHandle{});  // nothing left
    const int32_t flushes = QDFlushCount();
    bmapidle();
    const std::vector<uint32_t> ants = windowpixels();
    EXPECT_NE(ants, plain);
    EXPECT_GT(QDFlushCount(), flushes);  // and they reached the screen
    EXPECT_EQ(s.patcount, phase + 1);
    EXPECT_GE(s.nextime, TickCount() + kAntsTicks - 1);
    s.nextime = 0;
    bmapidle();
    EXPECT_NE(windowpixels(), ants);  // the ants marched
    killselect();

    ASSERT_EQ(r.clicktext(), 0);
    for (const char c : std::string("Hi")) EXPECT_EQ(bmapkey(int16_t(c)), 0);
    const std::vector<uint32_t> typed = windowpixels();
    s.nextime = 0;
    bmapidle();
    const std::vector<uint32_t> blink = windowpixels();
    EXPECT_NE(blink, typed);  // the caret toggled
    s.nextime = 0;
    bmapidle();
    EXPECT_NE(windowpixels(), blink);
    killtext();
}

// What a tool paints while the mouse moves is shown in the window at once, only where asked.
TEST(PaintIdle, PaintedPixelsAreShownWhileTheToolRuns) {
    PaintRun r;
    ASSERT_TRUE(r.started);
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(r.clicktext(), 0);
    killtext();
    const CGrafPtr port = GetWindowPort(mainglobals.appshell.currwind.window);
    QDFlushPortBuffer(port, RgnHandle{});  // what the text tool drew is shown first
    const std::vector<uint32_t> before = windowpixels();
    std::memset(HandlePtr(s.sourcebits), 255, size_t(s.sourcesize));  // all black, not yet drawn
    const Rect part = strokerect(pt(20, 20), pt(30, 25), 1, 1);
    showbits(&part);
    const std::vector<uint32_t> after = windowpixels();
    const int32_t width = GetPortPixMap(port)->bounds.right - GetPortPixMap(port)->bounds.left;
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); i++) {
        if (after[i] == before[i]) continue;
        changed++;
        const Point at = pt(int16_t(int32_t(i) % width), int16_t(int32_t(i) / width));
        EXPECT_TRUE(PtInRect(at, &part)) << at.h << "," << at.v;
    }
    EXPECT_EQ(changed, size_t(part.right - part.left) * size_t(part.bottom - part.top));
}

// Brush 12 of a new project's list is a square 3 a side: a click paints that square, a stroke across a
// band 3 rows high.
TEST(PaintTools, TheBrushPaintsTheShapeOfANewProjectsBrush) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    PaintState& s = mainglobals.rendering.paint;
    s.brushes = newprojectbrushes();
    mainglobals.appshell.brush = 12;
    // The painted pixels' count and the rows and columns they span.
    auto painted = [&](const std::vector<uint8_t>& before) {
        const std::vector<uint8_t> after = layer();
        int count = 0, top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
        for (size_t i = 0; i < after.size(); i++) {
            if (after[i] == before[i]) continue;
            const int row = int(i / size_t(s.rowbytes)), col = int(i % size_t(s.rowbytes));
            count++, top = std::min(top, row), bottom = std::max(bottom, row);
            left = std::min(left, col), right = std::max(right, col);
        }
        return std::array<int, 3>{count, bottom - top + 1, right - left + 1};
    };
    {
        Track t({pt(30, 30)});
        ASSERT_EQ(genericpen(list, pt(30, 30), kPenPencil), 0);  // opens the bitmap
    }
    std::vector<uint8_t> before = layer();
    {
        Track t({});
        ASSERT_EQ(genericbrush(list, pt(80, 60), kBrushBrush), 0);
    }
    EXPECT_EQ(painted(before), (std::array<int, 3>{9, 3, 3}));
    before = layer();
    {
        Track t({pt(70, 50)});
        ASSERT_EQ(genericbrush(list, pt(50, 50), kBrushBrush), 0);
    }
    const std::array<int, 3> stroke = painted(before);
    EXPECT_EQ(stroke[1], 3);
    EXPECT_GE(stroke[2], 20);             // the 20 pixels dragged and the square's own width
    EXPECT_EQ(stroke[0], 3 * stroke[2]);  // a solid band, no gaps
    DisposeHandle(s.brushes);
    s.brushes = nilhandle;
}

TEST(PaintTools, AOneBitBitmapIsEightBitsOnceOpened) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    {
        Track t({pt(200, 60)});
        ASSERT_EQ(genericline(list, pt(130, 20)), 0);
    }
    SpotRecord spot;
    getspotat(list, spotnamed(120), &spot);
    EXPECT_EQ(spotcolorbits(&spot), 1);
    // The frame's corner is black (255), inside is white (0).
    EXPECT_EQ(layer()[0], 255);
    EXPECT_EQ(layer()[size_t(s.rowbytes) * 5 + 40], 0);
    {
        Track t({pt(190, 50)});
        mainglobals.appshell.showpen = 0;
        ASSERT_EQ(genericrect(list, pt(150, 30), kShapeOval), 0);
        mainglobals.appshell.showpen = 1;
        mainglobals.appshell.fillfore = kBlue;
        Track t2({});
        ASSERT_EQ(dobucket(list, pt(125, 60)), 0);
        mainglobals.appshell.fillfore = kRed;
    }
    EXPECT_EQ(goldenlayer("paint_tools1"), "");
    // Another bitmap's click puts this one down and opens that one.
    {
        Track t({pt(30, 30)});
        ASSERT_EQ(genericpen(list, pt(30, 30), kPenPencil), 0);
    }
    EXPECT_EQ(s.paintspot, spotnamed(10));
    EXPECT_EQ(putdownbmap(), 0);
}

// A selection lifted and dragged is seen at its new place in the card window once the drag has redrawn
// the card, before it is committed (the bitmap does not hold it there yet); a lasso through its mask.
TEST(PaintSelection, AFloatingSelectionShowsWhereItIsBeforeItIsCommitted) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(p.drawsquare(), 0);
    const CGrafPtr port = GetWindowPort(mainglobals.appshell.currwind.window);
    const int32_t width = GetPortPixMap(port)->bounds.right - GetPortPixMap(port)->bounds.left;
    auto shown = [&](int16_t h, int16_t v) { return windowpixels()[size_t(v) * size_t(width) + size_t(h)]; };
    const uint32_t white = shown(100, 70), square = shown(30, 30);
    ASSERT_NE(square, white);
    for (const bool lasso : {false, true}) {
        {
            Track t(lasso ? std::vector<Point>{pt(44, 16), pt(44, 44), pt(16, 44)}
                          : std::vector<Point>{pt(42, 42)});
            ASSERT_EQ((lasso ? dolasso : doselect)(list, pt(16, 16)), 0);
        }
        ASSERT_EQ(lasso ? s.lassoing : s.selecting, 1) << lasso;
        {
            Track t({pt(40, 30), pt(60, 30)});
            ASSERT_EQ((lasso ? dolasso : doselect)(list, pt(30, 30)), 0);
        }
        const uint8_t* bits = HandlePtr(s.sourcebits);
        EXPECT_EQ(bits[size_t(30 - s.sourcerect.top) * size_t(s.rowbytes) + size_t(60 - s.sourcerect.left)],
                  0)
            << lasso;  // still floating
        EXPECT_EQ(shown(60, 30), square) << lasso;
        EXPECT_EQ(shown(30, 30), white) << lasso;
        // Back where it came from, committed.
        {
            Track t({pt(50, 30), pt(30, 30)});
            ASSERT_EQ((lasso ? dolasso : doselect)(list, pt(60, 30)), 0);
        }
        lasso ? killasso() : killselect();
    }
}

// What a marquee, a selection's drag, a lasso, a shape and a pen tell the window's program at each step:
// the marquee from the press to the pointer, clipped to the bitmap; the dragged selection's place, kept
// inside the bitmap with its size; the lasso's path's bounds; the shape's rectangle; the pen's point.
using Sides = std::array<int16_t, 4>;  // top, left, bottom, right
std::vector<Sides> tracked;
void notetrack(const Rect* r) {
    tracked.push_back(Sides{r->top, r->left, r->bottom, r->right});
}

TEST(PaintSelection, AMarqueeAndADragReportEachRectangleTheyReach) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    KeepState<ToolHooks> keep{mainglobals.hooks.tools};
    mainglobals.hooks.tools.painttrack = notetrack;
    auto run = [&](int16_t (*tool)(Handle, Point), Point from, std::vector<Point> points,
                   uint16_t modifiers = 0) {
        tracked.clear();
        Track t(std::move(points), modifiers);
        EXPECT_EQ(tool(list, from), 0);
        return tracked;
    };
    auto sides = [](const Rect& r) { return Sides{r.top, r.left, r.bottom, r.right}; };
    // The bitmap is (10, 10, 74, 106).
    const std::vector<Sides> wide = run(doselect, pt(20, 20), {pt(40, 30), pt(40, 30), pt(200, 100)});
    EXPECT_EQ(wide, (std::vector<Sides>{{20, 20, 20, 20}, {20, 20, 30, 40}, {20, 20, 74, 106}}));
    EXPECT_EQ(sides(s.selectrect), (Sides{20, 20, 74, 106}));
    killselect();
    run(doselect, pt(20, 20), {pt(40, 30)});
    ASSERT_EQ(s.selecting, 1);
    const std::vector<Sides> dragged = run(doselect, pt(25, 25), {pt(35, 25), pt(300, 20)});
    EXPECT_EQ(dragged, (std::vector<Sides>{{20, 20, 30, 40}, {20, 30, 30, 50}, {15, 86, 25, 106}}));
    EXPECT_EQ(sides(s.selectrect), (Sides{15, 86, 25, 106}));
    // A new lasso: the bounds of its path so far, past the bitmap too.
    killselect();
    const std::vector<Sides> lassoed = run(dolasso, pt(44, 14), {pt(80, 14), pt(80, 14), pt(120, 50)});
    EXPECT_EQ(lassoed, (std::vector<Sides>{{14, 44, 14, 44}, {14, 44, 14, 80}, {14, 44, 50, 120}}));
    // A shape: its rectangle from the press to the pointer, squared with Shift.
    killasso();
    const auto oval = [](Handle l, Point at) { return genericrect(l, at, kShapeOval); };
    EXPECT_EQ(run(oval, pt(20, 20), {pt(30, 40), pt(30, 40), pt(50, 30)}),
              (std::vector<Sides>{{20, 20, 40, 30}, {20, 20, 30, 50}}));
    EXPECT_EQ(run(oval, pt(20, 20), {pt(30, 40)}, shiftKey), (std::vector<Sides>{{20, 20, 40, 40}}));
    // The pencil and the eraser: the point the pen has reached, as an empty rectangle there.
    const auto pencil = [](Handle l, Point at) { return genericpen(l, at, kPenPencil); };
    const auto eraser = [](Handle l, Point at) { return genericpen(l, at, kPenEraser); };
    for (int16_t (*pen)(Handle, Point) : {+pencil, +eraser})
        EXPECT_EQ(run(pen, pt(20, 20), {pt(30, 25), pt(30, 25), pt(32, 40)}),
                  (std::vector<Sides>{{20, 20, 20, 20}, {25, 30, 25, 30}, {40, 32, 40, 32}}));
}

// A marquee's outline marches while it is drawn: at each place reached the rectangle is framed on
// screen over the bitmap in the ants' next phase (some of the frame inked, its inside as it was), and
// once the button is up the frame is gone. With Shift the rectangle is a square of its shorter side.
std::vector<std::vector<uint32_t>> shownat;
void noteshown(const Rect*) {
    shownat.push_back(windowpixels());
}

TEST(PaintSelection, AMarqueesOutlineMarchesWhileItIsDrawn) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const PaintState& s = mainglobals.rendering.paint;
    KeepState<ToolHooks> keep{mainglobals.hooks.tools};
    mainglobals.hooks.tools.painttrack = noteshown;
    const CGrafPtr port = GetWindowPort(mainglobals.appshell.currwind.window);
    const int32_t width = GetPortPixMap(port)->bounds.right - GetPortPixMap(port)->bounds.left;
    // The colour alone: the window's alpha is not the card's.
    auto at = [&](const std::vector<uint32_t>& px, int16_t h, int16_t v) {
        return px[size_t(v * width + h)] & 0xFFFFFFu;
    };
    shownat.clear();
    const int16_t phase = s.patcount;
    {
        Track t({pt(40, 30), pt(60, 50)});
        ASSERT_EQ(doselect(p.list(), pt(20, 20)), 0);
    }
    ASSERT_EQ(shownat.size(), 3u);  // the press, then each place
    const std::vector<uint32_t> plain = shownat[0];
    const Rect places[] = {{20, 20, 30, 40}, {20, 20, 50, 60}};
    for (int i = 0; i < 2; i++) {
        const Rect& r = places[i];
        const std::vector<uint32_t>& px = shownat[size_t(i) + 1];
        int32_t inked = 0, frame = 0;
        for (int16_t h = r.left; h < r.right; h++)
            for (int16_t v : {r.top, int16_t(r.bottom - 1)})
                frame++, inked += at(px, h, v) != at(plain, h, v);
        EXPECT_GT(inked, 0) << i;
        EXPECT_LT(inked, frame) << i;
        EXPECT_EQ(at(px, int16_t(r.left + 5), int16_t(r.top + 5)),
                  at(plain, int16_t(r.left + 5), int16_t(r.top + 5)));
    }
    EXPECT_GE(s.patcount, phase + 2);
    const std::vector<uint32_t> after = windowpixels();
    for (int16_t h = 20; h < 60; h++) EXPECT_EQ(at(after, h, 49), at(plain, h, 49)) << h;
    EXPECT_EQ(s.selectrect.bottom, 50);
    killselect();
    {
        Track t({pt(40, 30)}, shiftKey);
        ASSERT_EQ(doselect(p.list(), pt(20, 20)), 0);
    }
    EXPECT_EQ(s.selectrect.top, 20);
    EXPECT_EQ(s.selectrect.left, 20);
    EXPECT_EQ(s.selectrect.bottom, 30);
    EXPECT_EQ(s.selectrect.right, 30);
    killselect();
}

TEST(PaintSelection, ARectangleMovesAndALassoTakesWhatItEncloses) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(p.drawsquare(), 0);
    const std::vector<uint8_t> square = layer();
    // Select the square and drag it right by 30: its old place is white, the new one holds it.
    ASSERT_EQ(p.selectsquare(), 0);
    EXPECT_EQ(s.selecting, 1);
    EXPECT_EQ(s.newselect, 1);
    {
        Track t({pt(40, 30), pt(60, 30)});
        ASSERT_EQ(doselect(list, pt(30, 30)), 0);
    }
    EXPECT_EQ(s.selectrect.left, 48);
    killselect();
    const std::vector<uint8_t> moved = layer();
    auto at = [&](const std::vector<uint8_t>& px, int16_t h, int16_t v) {
        return px[size_t(v - s.sourcerect.top) * s.rowbytes + size_t(h - s.sourcerect.left)];
    };
    EXPECT_NE(at(square, 30, 30), 0);
    EXPECT_EQ(at(moved, 30, 30), 0);
    EXPECT_EQ(at(moved, 60, 30), at(square, 30, 30));
    // The lasso around the moved square: the mask is the square shrink-wrapped, the region its pixels.
    {
        Track t({pt(80, 14), pt(80, 50), pt(44, 50)});
        ASSERT_EQ(dolasso(list, pt(44, 14)), 0);
    }
    EXPECT_EQ(s.lassoing, 1);
    EXPECT_EQ(ptinlasso(list, pt(60, 30)), 1);
    EXPECT_EQ(ptinlasso(list, pt(90, 60)), 0);
    RgnHandle rgn = NewRgn();
    ASSERT_EQ(lassoregion(rgn), noErr);
    Rect box;
    GetRegionBounds(rgn, &box);
    EXPECT_TRUE(EqualRect(&box, &s.selectrect));
    DisposeRgn(rgn);
    // Clearing the lasso selection leaves the bitmap white, and a white bitmap goes when put down.
    clearbits();
    EXPECT_EQ(s.lassoing, 0);
    const std::vector<uint8_t> cleared = layer();
    EXPECT_EQ(at(cleared, 60, 30), 0);
    const int16_t before = spotcount(list);
    EXPECT_EQ(putdownbmap(), 0);
    EXPECT_EQ(spotcount(list), before - 1);
}

// A selection dragged with Option leaves its copy where it was; with Command too it is stamped at each
// place it passes, a trail of copies between the two.
TEST(PaintSelection, OptionCommandDragsLeaveATrailOfCopies) {
    for (const uint16_t mods : {uint16_t(optionKey), uint16_t(optionKey | cmdKey)}) {
        PaintRun p;
        ASSERT_TRUE(p.started);
        const Handle list = p.list();
        const PaintState& s = mainglobals.rendering.paint;
        ASSERT_EQ(p.drawsquare(), 0);
        ASSERT_EQ(p.selectsquare(), 0);
        {
            Track t({pt(40, 30), pt(50, 30), pt(60, 30)}, mods);
            ASSERT_EQ(doselect(list, pt(30, 30)), 0);
        }
        killselect();
        const std::vector<uint8_t> px = layer();
        auto at = [&](int16_t h, int16_t v) {
            return px[size_t(v - s.sourcerect.top) * s.rowbytes + size_t(h - s.sourcerect.left)];
        };
        EXPECT_NE(at(30, 30), 0) << mods;  // the copy left where it was
        EXPECT_NE(at(60, 30), 0) << mods;  // the selection where it was put down
        // Between them (the square is 20 wide, moved by 30), only the trail.
        if (mods & cmdKey)
            EXPECT_NE(at(45, 30), 0);
        else
            EXPECT_EQ(at(45, 30), 0);
    }
}

// A clipboard of flavours in memory, in place of the installed one for the length of a test.
class MemoryClipboard : public fakes::BlankClipboard {
  public:
    std::map<OSType, std::vector<uint8_t>> flavours;
    KeepState<ClipboardSeam*> keep{mainglobals.seams.clipboard};
    MemoryClipboard() { mainglobals.seams.clipboard = this; }
    int16_t ClearCurrentScrap() override {
        flavours.clear();
        return 0;
    }
    int16_t PutScrapFlavor(OSType f, const void* data, int32_t size) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        flavours[f].assign(p, p + size);
        return 0;
    }
    int16_t GetScrapFlavor(OSType f, Handle* out) override {
        *out = nilhandle;
        const auto it = flavours.find(f);
        if (it == flavours.end()) return 1;
        *out = NewHandle(Size(it->second.size()));
        std::memcpy(HandlePtr(*out), it->second.data(), it->second.size());
        return 0;
    }
};

// The bitmap as the tools' mouse is read: what the rubber band has drawn so far.
std::vector<std::vector<uint8_t>> gSeen;
void (*gRealGetmouse)(Point*) = nullptr;
void watchingmouse(Point* where) {
    gSeen.push_back(layer());
    gRealGetmouse(where);
}

// A polygon drawn with the mouse: the segment from the last vertex follows the mouse between the
// presses, and a second press near the last vertex ends it only within the double-click time.
TEST(PaintTools, APolygonRubberBandsAndADoubleClickNeedsItsTime) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    KeepState<ToolHooks> keep{mainglobals.hooks.tools};
    gRealGetmouse = mainglobals.hooks.tools.getmouse;
    mainglobals.hooks.tools.getmouse = watchingmouse;
    const Rect window = WindowBounds(mainglobals.appshell.currwind.window);
    auto post = [&](uint16_t what, Point card, uint32_t when, uint32_t message = 0) {
        const EventRecord e{what, message, when,
                            Point{int16_t(card.v + window.top), int16_t(card.h + window.left)}, 0};
        PostHeadlessEvent(&e);
    };
    auto at = [&](const std::vector<uint8_t>& px, Point q) {
        return px[size_t(q.v - s.sourcerect.top) * s.rowbytes + size_t(q.h - s.sourcerect.left)];
    };
    mainglobals.appshell.filled = 0;
    // The second press comes 5 ticks after the first (a double-click) or 100 (two clicks).
    for (const uint32_t gap : {5u, 100u}) {
        SCOPED_TRACE(gap);
        if (s.paintspot >= 0) {
            ASSERT_EQ(putdownbmap(), 0);
        }
        gSeen.clear();
        const uint32_t t = TickCount();
        post(osEvt, pt(30, 40), t, mouseMovedMessage);  // the band follows the mouse to (30, 40)
        post(mouseDown, pt(70, 12), t + 1);
        post(mouseUp, pt(70, 12), t + 1);
        post(mouseDown, pt(76, 26), t + 40);
        post(mouseUp, pt(76, 26), t + 40);
        post(mouseDown, pt(77, 27), t + 40 + gap);
        post(mouseUp, pt(77, 27), t + 40 + gap);
        post(mouseDown, pt(57, 13), t + 200);  // near the start: closes what is still open
        post(mouseUp, pt(57, 13), t + 200);
        ASSERT_EQ(genericpoly(list, pt(56, 12)), 0);
        EXPECT_EQ(HeadlessEventCount(), 0);
        // While the first vertex was awaited the band ran from the click to the mouse at (30, 40).
        const bool banded = std::any_of(gSeen.begin(), gSeen.end(), [&](const std::vector<uint8_t>& px) {
            return at(px, pt(43, 26)) != at(px, pt(43, 20));
        });
        EXPECT_TRUE(banded);
        const std::vector<uint8_t> done = layer();
        EXPECT_EQ(at(done, pt(43, 26)), at(done, pt(43, 20)));  // and the band is gone at the end
        EXPECT_NE(at(done, pt(73, 19)), at(done, pt(80, 19)));  // the segment between the two vertices
        // The double-click ends the open polygon (not filled); two slow clicks go on to the close.
        const bool closing = at(done, pt(66, 19)) != at(done, pt(66, 30));
        EXPECT_EQ(closing, gap == 100u);
    }
    mainglobals.appshell.filled = 1;
}

TEST(PaintClipboard, ACopiedSelectionPastesCentredAndALassoStaysALasso) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    MemoryClipboard clipboard;
    const Handle list = p.list();
    PaintState& s = mainglobals.rendering.paint;
    ASSERT_EQ(p.drawsquare(), 0);
    ASSERT_EQ(p.selectsquare(), 0);
    const std::vector<uint8_t> original = layer();
    auto at = [&](const std::vector<uint8_t>& px, int16_t h, int16_t v) {
        return px[size_t(v - s.sourcerect.top) * s.rowbytes + size_t(h - s.sourcerect.left)];
    };
    copybits();
    ASSERT_EQ(clipboard.flavours.count(FourCC("PICT")), 1u);
    // With a TIFF of the same picture beside it.
    ASSERT_EQ(clipboard.flavours.count(FourCC("TIFF")), 1u);
    const std::vector<uint8_t>& tiff = clipboard.flavours[FourCC("TIFF")];
    ASSERT_GE(tiff.size(), 4u);
    EXPECT_TRUE((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'));
    killselect();
    pastebits();
    // A 24-pixel square centred on the 96 × 64 bitmap at (10, 10): its top-left at (46, 30).
    EXPECT_EQ(s.selecting, 1);
    EXPECT_EQ(s.newselect, 0);
    EXPECT_EQ(s.pastekind, kPastedRect);
    const Rect centred{30, 46, 54, 70};
    EXPECT_TRUE(EqualRect(&s.selectrect, &centred));
    killselect();
    const std::vector<uint8_t> pasted = layer();
    for (const Point q : {pt(20, 20), pt(25, 25), pt(39, 39), pt(30, 20)})
        EXPECT_EQ(at(pasted, int16_t(q.h + 28), int16_t(q.v + 12)), at(original, q.h, q.v))
            << q.h << "," << q.v;
    // A lasso selection's picture comes back as a lasso selection, shrink-wrapped to its pixels.
    {
        Track t({pt(44, 14), pt(44, 44), pt(14, 44)});
        ASSERT_EQ(dolasso(list, pt(14, 14)), 0);
    }
    ASSERT_EQ(s.lassoing, 1);
    Handle pic = selectionpicture();
    ASSERT_TRUE(HandleValid(pic));
    clearbits();
    pastepicture(pic);
    DisposeHandle(pic);
    EXPECT_EQ(s.lassoing, 1);
    EXPECT_EQ(s.pastekind, kPastedLasso);
    EXPECT_EQ(ptinlasso(list, pt(58, 42)), 1);
    EXPECT_EQ(putdownbmap(), 0);
}

TEST(PaintOpen, AnOpeningShortOfMemoryLeavesTheSpotAsItWas) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    const int16_t index = spotnamed(10), count = spotcount(list);
    SpotRecord spot;
    getspotat(list, index, &spot);
    const std::vector<uint8_t> pixels(HandlePtr(spotdata(&spot)),
                                      HandlePtr(spotdata(&spot)) + GetHandleSize(spotdata(&spot)));
    // Each of the opening's four layers failing in turn: 37, nothing open, the blank spot kept.
    for (uint32_t n = 1; n <= 4; n++) {
        MemTestFailAllocation(n);
        const int16_t result = putupbits(list, index, 0);
        MemTestFailAllocation(0);
        EXPECT_EQ(result, kErrNoMemory) << n;
        EXPECT_EQ(s.paintspot, -1) << n;
        EXPECT_EQ(spotcount(list), count) << n;
        getspotat(list, index, &spot);
        ASSERT_EQ(GetHandleSize(spotdata(&spot)), Size(pixels.size()));
        EXPECT_EQ(std::memcmp(HandlePtr(spotdata(&spot)), pixels.data(), pixels.size()), 0);
    }
    EXPECT_EQ(putupbits(list, index, 0), 0);
    EXPECT_EQ(s.paintspot, index);
    mainglobals.appshell.allowEmptyPaint = 1;
    EXPECT_EQ(putdownbmap(), 0);
    EXPECT_EQ(spotcount(list), count);
}

// A drag outside every bitmap makes a new one, square while Shift is down; opening it leaves no other
// object of the list selected.
TEST(PaintOpen, ANewBitmapIsDraggedOutAndOpeningDeselectsTheRest) {
    PaintRun p;
    ASSERT_TRUE(p.started);
    const Handle list = p.list();
    const PaintState& s = mainglobals.rendering.paint;
    const int16_t count = spotcount(list);
    SpotRecord one;
    getspotat(list, spotnamed(120), &one);
    setspotselect(&one, 1);
    putspotat(list, spotnamed(120), &one);
    const struct {
        uint16_t modifiers;
        Rect want;
    } drags[] = {{0, Rect{100, 230, 120, 270}}, {shiftKey, Rect{100, 230, 140, 270}}};
    for (const auto& d : drags) {
        {
            Track t({pt(250, 110), pt(270, 120)}, d.modifiers);
            ASSERT_EQ(firstbits(list, pt(230, 100)), kPaintNewBitmap) << d.modifiers;
        }
        ASSERT_EQ(spotcount(list), count + 1);
        EXPECT_EQ(s.paintspot, count);
        SpotRecord made;
        getspotat(list, count, &made);
        const Rect r = spotbounds(&made);
        EXPECT_TRUE(EqualRect(&r, &d.want))
            << d.modifiers << ": " << r.top << "," << r.left << "," << r.bottom << "," << r.right;
        getspotat(list, spotnamed(120), &one);
        EXPECT_EQ(spotselect(&one), 0);
        EXPECT_EQ(putdownbmap(), 0);
        EXPECT_EQ(spotcount(list), count);  // left blank, it goes
    }
}

TEST(PaintStore, ThePaintedBitmapIsStoredAndReadBackByteForByte) {
    playerkit::TempProject project("paintstore", manifest(),
                                   {{"card.script", ""}, {"eight.hex", eighthex()}, {"one.hex", onehex()}});
    ASSERT_TRUE(project.built) << project.error;
    std::vector<uint8_t> painted;
    {
        playerkit::PlayerRun run;
        ASSERT_TRUE(playerkit::startplayer(project.file));
        paintprops();
        const Handle list = mainglobals.appshell.currwind.cardspots;
        Track t({pt(90, 60)});
        ASSERT_EQ(genericrect(list, pt(14, 14), kShapeOval), 0);
        Track t2({});
        ASSERT_EQ(dotext(list, pt(30, 30)), 0);
        bmapkey('T');
        painted = layer();
        ASSERT_EQ(putdownbmap(), 0);
        SpotRecord spot;
        getspotat(list, spotnamed(10), &spot);
        painted.assign(HandlePtr(spotdata(&spot)),
                       HandlePtr(spotdata(&spot)) + GetHandleSize(spotdata(&spot)));
        playerkit::typed("save project");
    }
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    SpotRecord spot;
    ASSERT_TRUE(getspotat(mainglobals.appshell.currwind.cardspots, spotnamed(10), &spot));
    EXPECT_EQ(spotcolorbits(&spot), 1);
    ASSERT_EQ(GetHandleSize(spotdata(&spot)), Size(painted.size()));
    EXPECT_EQ(std::memcmp(HandlePtr(spotdata(&spot)), painted.data(), painted.size()), 0);
}

}  // namespace

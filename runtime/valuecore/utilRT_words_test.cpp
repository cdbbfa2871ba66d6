/*
 * Exercises the word, number, wait, field and date services by direct calls and compares them with
 * results worked out by hand. The tests write to the shared mainglobals, so each runs on a fixture
 * that holds the text state and the value hooks for its duration. Where a service reaches into
 * another subsystem, the test puts a small lambda in the hook and counts its calls or chooses its
 * answer. Results that depend on the time zone or the random generator are computed again inside
 * the test, so they hold on any machine.
 */
#include "runtime/valuecore/utilRT_words.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/pstring_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include "runtime/valuecore/port_testkit.h"
#include "runtime/valuecore/textstate_testkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using pstringkit::pstr;
using pstringkit::setp;

// Built afresh for each test. A test that replaces a hook relies on `savedhooks`, and one that
// changes the open field relies on `saved`; other globals need a KeepState of their own, as the
// current window record does below.
struct Words : ::testing::Test {
    SavedTextState saved;
    KeepState<ValueHooks> savedhooks{mainglobals.hooks.value};
};
}  // namespace

TEST_F(Words, TruthWords) {
    Str255 s;
    booltostring(1, s);
    EXPECT_EQ(pstr(s), "true");
    booltostring(0, s);
    EXPECT_EQ(pstr(s), "false");
    // Any non-zero flag counts as set, so -1 reads as "down".
    fooltostring(-1, s);
    EXPECT_EQ(pstr(s), "down");
    fooltostring(0, s);
    EXPECT_EQ(pstr(s), "up");

    struct Case {
        std::string text;
        int16_t err, flag;
    } cases[] = {
        {"true", 0, 1},   {"TRUE", 0, 1},   {"True", 0, 1}, {"false", 0, 0}, {"FaLsE", 0, 0},
        {" true", 15, 0}, {"true ", 15, 0}, {"yes", 15, 0}, {"", 15, 0},     {"tru", 15, 0},
    };
    for (const Case& c : cases) {
        setp(s, c.text);
        // 7 is neither answer, so a flag left unwritten would show in the error cases, which
        // expect 0.
        int16_t flag = 7;
        uint8_t flag8 = 7;
        EXPECT_EQ(stringtobool(s, &flag), c.err) << c.text;
        EXPECT_EQ(flag, c.flag) << c.text;
        EXPECT_EQ(stringtobool8(s, &flag8), c.err) << c.text;
        EXPECT_EQ(flag8, c.flag) << c.text;
    }
    // A null string is an error like any wrong word, and the flag is cleared all the same.
    int16_t flag = 7;
    EXPECT_EQ(stringtobool(nullptr, &flag), 15);
    EXPECT_EQ(flag, 0);
}

TEST_F(Words, ToolAndDepthNames) {
    Str255 s;
    struct {
        int16_t tool;
        const char* name;
    } tools[] = {{100, "browse tool"},
                 {208, "draw curve tool"},
                 {310, "regular polygon tool"},
                 {408, "button round tool"},
                 {410, "button slider tool"},
                 {432, "button searchfield tool"},
                 {503, "field scrollingList tool"},
                 {605, "text tool"},
                 {606, "paint tool"},
                 {409, ""},
                 {424, ""},
                 {99, ""},
                 {700, ""}};
    for (const auto& t : tools) {
        // The old text tells the two functions apart: a number without a tool empties the string,
        // while an unknown depth further down leaves "old" standing.
        setp(s, "old");
        lowtooltotext(t.tool, s);
        EXPECT_EQ(pstr(s), t.name) << t.tool;
    }
    struct {
        int16_t depth;
        const char* name;
    } depths[] = {{1, "bw"},         {2, "4"},         {4, "16"},  {8, "256"},
                  {16, "thousands"}, {32, "millions"}, {3, "old"}, {0, "old"}};
    for (const auto& d : depths) {
        setp(s, "old");
        modetostring(d.depth, s);
        EXPECT_EQ(pstr(s), d.name) << d.depth;
    }
}

TEST_F(Words, TokenText) {
    const uint8_t script[] = "put offset(x) into y";
    const uint8_t literal[] = "\x05hello";
    Atom a{};
    // Counting from 0, the six bytes from offset 4 of the script are "offset".
    a.offset = 4;
    a.length = 6;
    Str255 s;
    atomtostring(&a, script, s);
    EXPECT_EQ(pstr(s), "offset");
    // The span is still set here, so this shows that literal text takes precedence over it.
    a.text = literal;
    atomtostring(&a, script, s);
    EXPECT_EQ(pstr(s), "hello");
    std::string longscript(400, 'q');
    a = Atom{};
    // 300 bytes do not fit a length byte; the copy has to stop at 255 instead of wrapping to 44.
    a.length = 300;
    atomtostring(&a, reinterpret_cast<const uint8_t*>(longscript.data()), s);
    EXPECT_EQ(s[0], 255);
}

TEST_F(Words, PointAndRectTexts) {
    struct PointCase {
        std::string text;
        bool ok;
        int16_t h, v;
    } points[] = {
        {"10,20", true, 10, 20},     {"7", false, 0, 0},  {"1,x", true, 1, 0},
        {"-5,300,9", true, -5, 300}, {"12", false, 0, 0}, {"100", false, 0, 0},
        {"99999,1", true, 32767, 1},
    };
    for (const PointCase& c : points) {
        // The parser writes zeros over commas, so it gets a copy and the case's text stays whole
        // for the failure message.
        std::string buf = c.text;
        // Starting from 3,3 shows that a refused text clears the point as well.
        Point pt{3, 3};
        EXPECT_EQ(textopoint(buf.data(), &pt), c.ok) << c.text;
        EXPECT_EQ(pt.h, c.h) << c.text;
        EXPECT_EQ(pt.v, c.v) << c.text;
    }
    struct RectCase {
        std::string text;
        bool ok;
        Rect r;
    } rects[] = {
        {"1,2,3,4", true, {2, 1, 4, 3}},  // top, left, bottom, right
        {"1,2,3", false, {}},
        {"10,20,30,40,50", true, {20, 10, 40, 30}},
        {"1,2,3,", false, {}},
    };
    for (const RectCase& c : rects) {
        std::string buf = c.text;
        Rect r{9, 9, 9, 9};
        EXPECT_EQ(textorect(buf.data(), &r), c.ok) << c.text;
        // A Rect is four 16-bit edges without padding, so comparing the bytes compares the edges.
        EXPECT_EQ(std::memcmp(&r, &c.r, sizeof r), 0) << c.text;
    }
    // The odd height checks the rounding: half of 5 is taken as 2, so the top is 50 - 2 = 48 and
    // the bottom 48 + 5 = 53.
    Rect r{0, 0, 5, 10};  // 10 wide, 5 high
    loctorect(100, 50, &r);
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(r.right, 105);
    EXPECT_EQ(r.bottom, 53);
    EXPECT_TRUE(CFRangeEqual(CFRangeMake(3, 4), CFRangeMake(3, 4)));
    EXPECT_FALSE(CFRangeEqual(CFRangeMake(3, 4), CFRangeMake(3, 5)));
    EXPECT_FALSE(CFRangeEqual(CFRangeMake(2, 4), CFRangeMake(3, 4)));
}

TEST_F(Words, RandomRangeStaysInRange) {
    int32_t v = 0;
    // A fixed seed makes every run draw the same numbers.
    srandom(11);
    for (int i = 0; i < 200; i++) {
        randomrange(1, &v);
        ASSERT_EQ(v, 1);
        randomrange(0, &v);
        ASSERT_EQ(v, 1);
    }
    // Large bounds: a 32-bit product would wrap and give numbers outside 1..n.
    for (int32_t n : {6, 1000, 70000, 2000000000, INT32_MAX}) {
        // Seeded again for each bound, so that all bounds are tried on the same 2000 draws.
        srandom(5);
        bool above = false;
        for (int i = 0; i < 2000; i++) {
            randomrange(n, &v);
            ASSERT_GE(v, 1) << n;
            ASSERT_LE(v, n) << n;
            above |= v > n / 2;
        }
        EXPECT_TRUE(above) << n;  // the upper half is reached
    }
    // The first draw is read, then the generator is put back to the same seed, so randomrange
    // works from the same `r`. Division by 2^31 equals the shift here because the product is never
    // negative.
    srandom(5);
    const int64_t r = random();
    srandom(5);
    randomrange(2000000000, &v);
    EXPECT_EQ(v, int32_t(r * 2000000000 / 2147483648LL + 1));
}

TEST_F(Words, KeysAndLetters) {
    for (int code : {0, 56, 127, 128}) EXPECT_FALSE(isPressed(uint16_t(code))) << code;  // no key map yet
    for (int b : {int('a'), int('Z'), int('_'), 0x80, 0xD8}) EXPECT_TRUE(isalphachar(uint8_t(b))) << b;
    for (int b : {int('1'), int(' '), int('"'), int('-'), 0xD9, 0})
        EXPECT_FALSE(isalphachar(uint8_t(b))) << b;
}

TEST_F(Words, WaitsServiceTheQueuesAndCanBeCancelled) {
    // Static because a lambda without captures, which is what converts to a plain function
    // pointer, can still reach static variables.
    static int flushes, aborts;
    flushes = aborts = 0;
    mainglobals.hooks.value.flush = [](int32_t) { flushes++; };
    mainglobals.hooks.value.abort = [](int32_t) -> int16_t { return ++aborts >= 3 ? 48 : 0; };
    mainglobals.appshell.flushpending = 1;
    // 10 ms is shorter than a tick, so neither hook may be called.
    EXPECT_EQ(mdelay(10), 0);  // a short wait only sleeps
    EXPECT_EQ(flushes + aborts, 0);
    // Each pass flushes and then asks for the cancel, so the third ask, which answers 48, comes
    // after the third flush. The flush lambda leaves `flushpending` at 1, which keeps every pass
    // flushing.
    EXPECT_EQ(mdelay(5000), 48);  // cancelled on the third look, long before the end
    EXPECT_EQ(aborts, 3);
    EXPECT_EQ(flushes, 3);
    EXPECT_EQ(mdelay(0), 0);
    EXPECT_EQ(mdelay(-4), 0);
    // Compared with the count before the call, since the beeps of earlier tests may be in it.
    const uint32_t beeps = BeepCount();
    DebugBeep(0);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(Words, EmptyFieldFont) {
    PortOfItsOwn port;
    TextFont(4);
    TextSize(9);
    TextFace(0);
    uint8_t trailer[14] = {};
    // Font 21, size 12 and face 1 go to bytes 4, 6 and 8, where fixtext reads them.
    int16_t words[3] = {21, 12, 1};
    std::memcpy(trailer + 4, words, 6);
    Handle h = NewHandle(14);
    std::memcpy(HandlePtr(h), trailer, 14);
    fixtext(h);
    EXPECT_EQ(port.style(), "21 12 1");
    // Sets the font back to 4, so that a fixtext that did nothing could not pass on the result of
    // the call before.
    TextFont(4);
    SetHandleSize(h, 16);  // two bytes of style count before the trailer: still only a trailer
    std::memmove(HandlePtr(h) + 2, trailer, 14);
    fixtext(h);
    EXPECT_EQ(port.style(), "21 12 1");
    TextFont(4);
    SetHandleSize(h, 17);  // a field with text leaves the port alone
    fixtext(h);
    // Font 4 was set just before and must survive; size 12 and face 1 remain from the earlier
    // call.
    EXPECT_EQ(port.style(), "4 12 1");
    SetHandleSize(h, 3);  // too short to hold a trailer
    fixtext(h);
    EXPECT_EQ(port.style(), "4 12 1");
    DisposeHandle(h);
}

TEST_F(Words, OpenFieldAndScrolls) {
    uint8_t spot[98] = {};
    const uint32_t ref = 0x9000;
    std::memcpy(spot + 78, &ref, 4);
    mainglobals.appshell.openfield = 2;
    mainglobals.appshell.openfieldtext = ref;
    EXPECT_TRUE(havefield(spot));
    // Another instance is open, so the spot's own reference no longer matches.
    mainglobals.appshell.openfieldtext = 0x9004;
    EXPECT_FALSE(havefield(spot));
    uint8_t none[98] = {};  // a nil live reference is never the open field
    mainglobals.appshell.openfieldtext = 0;
    EXPECT_FALSE(havefield(none));

    // The tool is the current window record's; with no window current (a cleared record) it is the
    // browse tool. Only the text tool with no field open forgets the remembered instance.
    KeepState keep(mainglobals.appshell.currwind);
    mainglobals.appshell.currwind = WindRecord{};
    EXPECT_EQ(currenttool(), kToolBrowse);
    mainglobals.appshell.openfield = -1;
    mainglobals.appshell.openfieldtext = ref;
    mainglobals.appshell.openfieldchanged = 1;
    // With no field open the instance is kept for these tools, though the spot is not reported as
    // open in any of them.
    for (int16_t tool : {int16_t(0), kToolBrowse, kToolPointer}) {
        mainglobals.appshell.currwind.thetool = tool;
        EXPECT_FALSE(havefield(spot));
        EXPECT_EQ(mainglobals.appshell.openfieldtext, ref) << tool;
    }
    mainglobals.appshell.currwind.thetool = kToolText;
    EXPECT_EQ(currenttool(), kToolText);
    EXPECT_FALSE(havefield(spot));
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 0u);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 0);

    Handle spots = NewHandleClear(3 * 98);
    const int16_t styles[3] = {301, 300, 301};
    for (int i = 0; i < 3; i++) {
        uint8_t* s = HandlePtr(spots) + i * 98;
        std::memcpy(s, &styles[i], 2);
        // The scrolls start as 40, 41 and 42. The middle record has style 300, so its 41 must
        // remain while its neighbours go to 0.
        const int32_t scroll = 40 + i;
        std::memcpy(s + 72, &scroll, 4);
    }
    mainglobals.appshell.openfield = 1;
    mainglobals.appshell.openfieldtext = ref;
    resetbgfields(spots);
    int32_t scrolls[3];
    for (int i = 0; i < 3; i++) std::memcpy(&scrolls[i], HandlePtr(spots) + i * 98 + 72, 4);
    EXPECT_EQ(scrolls[0], 0);
    EXPECT_EQ(scrolls[1], 41);
    EXPECT_EQ(scrolls[2], 0);
    EXPECT_EQ(mainglobals.appshell.openfieldtext, ref);  // a field is open: kept
    mainglobals.appshell.openfield = -1;
    // No handle to walk, yet with no field open the instance is still dropped.
    resetbgfields(nilhandle);
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 0u);
    DisposeHandle(spots);
}

TEST_F(Words, DatesNeedTheDateReader) {
    fred cell{};
    // A non-null start value proves that the failing call writes null itself.
    CFDateRef date = reinterpret_cast<CFDateRef>(1);
    EXPECT_EQ(fredtocfdate(nullptr, &date), 87);
    EXPECT_EQ(date, nullptr);
    mainglobals.hooks.value.longdate = [](fred*, int64_t* ldt, int16_t) -> int16_t {
        *ldt = 3061152000LL + 86400;  // 2 January 2001, 00:00 local time
        return 0;
    };
    ASSERT_EQ(fredtocfdate(&cell, &date), 0);
    ASSERT_NE(date, nullptr);
    // 978307200 is 1 January 2001 in Unix seconds. The expected offset is taken from the machine's
    // own zone for that day, so the check does not assume one.
    const time_t unixtime = time_t(978307200 + 86400);
    struct tm local {};
    localtime_r(&unixtime, &local);
    EXPECT_DOUBLE_EQ(CFDateGetAbsoluteTime(date), 86400.0 - double(local.tm_gmtoff));
    CFRelease(date);
    mainglobals.hooks.value.longdate = [](fred*, int64_t*, int16_t) -> int16_t { return 1; };
    // The cell is the same as before; the reader's non-zero answer alone turns it into error 87.
    EXPECT_EQ(fredtocfdate(&cell, &date), 87);
}

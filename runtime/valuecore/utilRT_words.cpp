// Value words, point and rectangle texts, and the small shared services.
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/types/errors.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/chartables.h"
#include "runtime/types/atom.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {
constexpr int32_t kSpotSize = int32_t(sizeof(SpotRecord));
// 1,000,000 / 60 is 16,666.67, rounded up. The beep's wait, the tick count and the long-wait test
// share it, so they agree on the length of a tick.
constexpr int32_t kTickMicros = 16667;
// Seconds from 1 January 1904 (the long date-time's epoch) to 1 January 2001 (the absolute time's).
constexpr int64_t kSeconds1904To2001 = 3061152000;

// Writes a length byte and at most 255 characters, with no closing zero; the destination needs
// room for both.
void setpstr(StringPtr dst, const char* s) {
    const size_t n = std::min<size_t>(std::strlen(s), 255);
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, s, n);
}

struct ToolName {
    int16_t tool;
    const char* name;
};
// The numbers have gaps, such as 409 and 424. Lookup is a linear search by number, so the order of
// the rows does not matter, but a repeated number would answer only its first row.
constexpr ToolName kToolNames[] = {
    {100, "browse tool"},
    {200, "draw text tool"},
    {201, "draw straight tool"},
    {202, "draw line tool"},
    {203, "draw rectangle tool"},
    {204, "draw roundRect tool"},
    {205, "draw oval tool"},
    {206, "draw polygon tool"},
    {207, "draw arc tool"},
    {208, "draw curve tool"},
    {300, "brush tool"},
    {301, "bucket tool"},
    {302, "eraser tool"},
    {303, "lasso tool"},
    {304, "line tool"},
    {305, "curve tool"},
    {306, "oval tool"},
    {307, "pencil tool"},
    {308, "polygon tool"},
    {309, "rectangle tool"},
    {310, "regular polygon tool"},
    {311, "roundRect tool"},
    {312, "select tool"},
    {313, "spray tool"},
    {314, "paint text tool"},
    {400, "button rectangle tool"},
    {401, "button polygon tool"},
    {402, "button roundRect tool"},
    {403, "button radiobutton tool"},
    {404, "button checkbox tool"},
    {405, "button bevel tool"},
    {406, "button popupmenu tool"},
    {407, "button popuparrow tool"},
    {408, "button round tool"},
    {410, "button slider tool"},
    {411, "button tabs tool"},
    {412, "button imagewell tool"},
    {413, "button disclosure tool"},
    {414, "button scrollbar tool"},
    {415, "button progressbar tool"},
    {416, "button indeterminatebar tool"},
    {417, "button relevancebar tool"},
    {418, "button littlearrows tool"},
    {419, "button chasingarrows tool"},
    {420, "button disclosuretriangle tool"},
    {421, "button primarygroup tool"},
    {422, "button secondarygroup tool"},
    {423, "button placard tool"},
    {425, "button listheader tool"},
    {426, "button windowheader tool"},
    {427, "button browser tool"},
    {428, "button separator tool"},
    {429, "button dataBrowser tool"},
    {430, "button segmented tool"},
    {431, "button combobox tool"},
    {432, "button searchfield tool"},
    {500, "field rect tool"},
    {501, "field scroll tool"},
    {502, "field list tool"},
    {503, "field scrollingList tool"},
    {600, "universal tool"},
    {601, "pointer tool"},
    {602, "field tool"},
    {603, "button tool"},
    {604, "graphic tool"},
    {605, "text tool"},
    {606, "paint tool"},
};

struct DepthName {
    int16_t depth;
    const char* name;
};
constexpr DepthName kDepthNames[] = {{1, "bw"},  {2, "4"},          {4, "16"},
                                     {8, "256"}, {16, "thousands"}, {32, "millions"}};

// Cuts the text at its commas, in place, and reads up to `want` fields as decimal integers (empty
// fields are passed over, as the standard tokenizer does). Answers the number of fields read.
int cutandread(char* text, int16_t* out, int want) {
    int got = 0;
    char* p = text;
    while (got < want && *p) {
        while (*p == ',') p++;
        // Trailing commas end here without counting as a field, so "1,2,3," holds three.
        if (!*p) break;
        char* field = p;
        while (*p && *p != ',') p++;
        // The comma becomes the field's closing zero and the scan steps past it. After the last
        // field `p` stays on the text's own zero, which ends the loop.
        if (*p) *p++ = 0;
        // Conversion stops at the first character that is no digit, so the second field of "1,x"
        // reads 0 and still counts as read.
        const long v = std::strtol(field, nullptr, 10);
        // Clamped rather than cut to 16 bits: 99999 becomes 32767, where a plain cast would give
        // -31073.
        out[got++] = int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX));
    }
    return got;
}

// The steady clock does not jump when the system time is set, so deadlines hold. Its origin is
// arbitrary: only differences between two readings mean anything.
int64_t nowmicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds east of GMT of the local time zone at the given time.
int64_t localoffset(time_t at) {
    struct tm local {};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

}  // namespace

// ---- value words ----

void booltostring(int16_t flag, StringPtr dst) {
    setpstr(dst, flag ? "true" : "false");
}
void fooltostring(int16_t flag, StringPtr dst) {
    setpstr(dst, flag ? "down" : "up");
}

int16_t stringtobool(ConstStr255Param s, int16_t* flag) {
    // A local byte takes the answer, so `flag` may be null. The caller's flag is written on an
    // error too, as 0.
    uint8_t f = 0;
    const int16_t err = stringtobool8(s, &f);
    if (flag) *flag = f;
    return err;
}

int16_t stringtobool8(ConstStr255Param s, uint8_t* flag) {
    if (flag) *flag = 0;
    if (!s) return errorvalue(kErrNotTrueOrFalse, nullptr);
    // The length is compared before the letters, so "true " with its trailing space has length 5,
    // is tried against "false" and ends as an error.
    if (s[0] == 4 && equalchars(s + 1, "true", 4)) {
        if (flag) *flag = 1;
        return 0;
    }
    if (s[0] == 5 && equalchars(s + 1, "false", 5)) return 0;
    return errorvalue(kErrNotTrueOrFalse, s);
}

int32_t plaindigits(const Atom* atom, const uint8_t* script) {
    constexpr int32_t kMostDigits = 9;  // below 2^31 whatever the digits
    // An atom with literal text of its own is refused, since its value is not in the script. The
    // length limit also keeps the sum below from overflowing.
    if (atom->text || !script || atom->offset < 0 || atom->length < 1 || atom->length > kMostDigits) return 0;
    const uint8_t* p = script + atom->offset;
    int32_t v = 0;
    for (int32_t i = 0; i < atom->length; i++) {
        // One other character spoils the whole atom: "407" builds 4, 40, 407, while "40x" answers
        // 0 and not 40.
        if (p[i] < '0' || p[i] > '9') return 0;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

void atomtostring(const Atom* atom, const uint8_t* script, StringPtr dst) {
    if (!dst) return;
    dst[0] = 0;
    if (!atom) return;
    // Literal text wins over the span; offset and length are then not looked at.
    if (atom->text) {
        pstrcpy(dst, atom->text);
        return;
    }
    // A negative length becomes 0 and leaves the string empty. The script's own length is not
    // known here, so the caller must pass an atom whose span lies inside the script.
    const int32_t n = std::clamp<int32_t>(atom->length, 0, 255);
    if (!script || n == 0 || atom->offset < 0) return;
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, script + atom->offset, size_t(n));
}

void lowtooltotext(int16_t tool, StringPtr dst) {
    for (const ToolName& t : kToolNames)
        if (t.tool == tool) return setpstr(dst, t.name);
    dst[0] = 0;
}

void modetostring(int16_t depth, StringPtr dst) {
    for (const DepthName& d : kDepthNames)
        if (d.depth == depth) return setpstr(dst, d.name);
}

// ---- points, rectangles, ranges, dates ----

bool textopoint(char* text, Point* pt) {
    *pt = Point{};
    // The shortest valid text, such as "1,2", has three characters. A shorter one is refused
    // before the cutting starts and so stays unchanged; "100" passes this test and fails on the
    // field count.
    if (!text || std::strlen(text) <= 2) return false;
    int16_t v[2];
    if (cutandread(text, v, 2) != 2) return false;
    pt->h = v[0];
    pt->v = v[1];
    return true;
}

bool textorect(char* text, Rect* r) {
    *r = Rect{};
    // Four one-digit fields and three commas make seven characters, the least that can hold a
    // rectangle.
    if (!text || std::strlen(text) <= 6) return false;
    int16_t v[4];
    if (cutandread(text, v, 4) != 4) return false;
    r->left = v[0];
    r->top = v[1];
    r->right = v[2];
    r->bottom = v[3];
    return true;
}

void loctorect(int16_t h, int16_t v, Rect* r) {
    // The size is taken before any edge moves, and in 32 bits, because the distance between two
    // 16-bit edges can exceed 32767.
    const int32_t height = r->bottom - r->top, width = r->right - r->left;
    // Floor halves, also for the sizes of inverted rectangles.
    auto half = [](int32_t x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); };
    // A height of 5 centred on 50 gives 50 - 2 = 48 and a bottom of 53. An inverted height of -5
    // has the half -3, so the top is 53 and the bottom 48.
    r->top = int16_t(v - half(height));
    r->bottom = int16_t(r->top + height);
    r->left = int16_t(h - half(width));
    r->right = int16_t(r->left + width);
}

bool CFRangeEqual(CFRange a, CFRange b) {
    return a.location == b.location && a.length == b.length;
}

int16_t fredtocfdate(fred* cell, CFDateRef* out) {
    if (!out) return kErrNotADate;
    *out = nullptr;
    int64_t longdate = 0;
    // The output is already null here, so a caller that ignores the error finds no stale date.
    if (!cell || mainglobals.hooks.value.longdate(cell, &longdate, 1) != 0) return kErrNotADate;
    // The long date-time is local time.
    int64_t seconds = longdate - kSeconds1904To2001;
    // The offset is looked up for the date itself, not for the present, so a summer date gets the
    // summer offset. For 2 January 2001, 00:00, the reader gives 3061238400 and `seconds` is
    // 86400; in a zone one hour east of GMT the result is 82800.
    const time_t unixlocal = time_t(seconds + int64_t(kCFAbsoluteTimeIntervalSince1970));
    seconds -= localoffset(unixlocal);
    *out = CFDateCreate(kCFAllocatorDefault, CFAbsoluteTime(seconds));
    return *out ? 0 : kErrNotADate;
}

// ---- services ----

void randomrange(int32_t n, int32_t* out) {
    // With n = 6 the middle draw 2^30 gives 3 + 1 = 4, and the largest draw gives 5 + 1 = 6.
    const int64_t r = random();  // 0 .. 2^31 - 1
    // An arithmetic shift floors, also for a negative bound.
    *out = int32_t(((r * int64_t(n)) >> 31) + 1);
}

bool isPressed(uint16_t keycode) {
    // The program reads no key map of its own: every key reads as up.
    const uint8_t keys[16] = {};
    const uint16_t byte = keycode / 8;
    // The bounds test has to come first: code 128 gives byte 16, one past the end of the map.
    return byte < 16 && (keys[byte] >> (keycode % 8) & 1) != 0;
}

bool isalphachar(uint8_t byte) {
    return tokentable[byte] == charword;
}

void DebugBeep(int16_t ticks) {
    SysBeep();
    // The wait blocks the thread and polls nothing, unlike mdelay. A count of 0 or less beeps
    // without waiting.
    if (ticks > 0) std::this_thread::sleep_for(std::chrono::microseconds(int64_t(ticks) * kTickMicros));
}

int32_t tickcount() {
    return int32_t(nowmicros() / kTickMicros);
}

int16_t mdelay(int32_t ms) {
    if (ms <= 0) return 0;
    // The deadline is fixed once, so the time spent in the polls below counts towards the wait
    // instead of lengthening it.
    const int64_t end = nowmicros() + int64_t(ms) * 1000;
    const ValueHooks& hooks = mainglobals.hooks.value;
    for (;;) {
        // Each pass aims to last a millisecond: the sleep at its end only makes up what the polls
        // left of it.
        const int64_t next = nowmicros() + 1000;
        // Polling stops once a tick or less remains, so that a slow poll is not started just
        // before the end. The same test is repeated before the later polls because each one uses
        // up time.
        if (ms > 16 && end - nowmicros() > kTickMicros) {
            if (mainglobals.appshell.flushpending) hooks.flush(0);
            // The sounds' poll, itself at most every few ticks. It reads the platform's tick count: its
            // last pass is stamped on that clock.
            if (end - nowmicros() > kTickMicros) mediaseam().checksound(0);
            // And the movies', with a null event.
            if (end - nowmicros() > kTickMicros) {
                const EventRecord idle{};
                mediaseam().checkmovies(&idle);
            }
            if (end - nowmicros() > kTickMicros) {
                // The cancel test comes last in the pass, after the drawing has had its turn, and
                // gets the current tick count. A non-zero answer leaves without the pass's sleep.
                const int16_t cancel = hooks.abort(tickcount());
                if (cancel) return cancel;
            }
        }
        const int64_t now = nowmicros();
        if (next > now) std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        if (nowmicros() >= end) return 0;
    }
}

void fixtext(Handle packedtext) {
    const Size n = GetHandleSize(packedtext);
    // Only 14 to 16 bytes pass. A longer handle holds text with styles of its own, and a shorter
    // one has no complete trailer.
    if (!validhandle(packedtext) || n > 16 || n < 14) return;
    // The trailer is counted from the end: it starts at byte 0 of a 14-byte handle and at byte 2
    // of a 16-byte one.
    const uint8_t* trailer = HandlePtr(packedtext) + n - 14;
    int16_t font, size, face;
    std::memcpy(&font, trailer + 4, 2);
    std::memcpy(&size, trailer + 6, 2);
    std::memcpy(&face, trailer + 8, 2);
    TextFont(font);
    TextSize(size);
    TextFace(uint8_t(face));
}

bool havefield(const uint8_t* spot) {
    const int16_t tool = currenttool();
    // This runs before the null test, so a call with no spot still drops a stale instance.
    if (tool == kToolText && mainglobals.appshell.openfield < 0) {
        mainglobals.appshell.openfieldtext = 0;
        mainglobals.appshell.openfieldchanged = 0;
    }
    if (!spot) return false;
    // Copied bytewise because offset 78 is not a multiple of 4, so the field may be unaligned for
    // a direct read.
    uint32_t ref;
    std::memcpy(&ref, spot + offsetof(SpotRecord, runtime78), 4);
    // The zero test keeps a spot without a live reference from matching an open field whose
    // instance is also 0.
    return mainglobals.appshell.openfield >= 0 && ref != 0 && ref == mainglobals.appshell.openfieldtext;
}

void resetbgfields(Handle spots) {
    if (validhandle(spots)) {
        // The division drops an incomplete record at the end, so the loop stays inside the handle.
        const Size n = GetHandleSize(spots) / kSpotSize;
        uint8_t* base = HandlePtr(spots);
        for (Size i = 0; i < n; i++) {
            uint8_t* spot = base + i * kSpotSize;
            if (peek16(spot, offsetof(SpotRecord, style)) == spotscrollingfield)
                poke32(spot, offsetof(SpotRecord, scroll72), 0);
        }
    }
    // Outside the handle test on purpose of order: a nil handle skips the scrolls but still has
    // the instance forgotten.
    if (mainglobals.appshell.openfield < 0) {
        mainglobals.appshell.openfieldtext = 0;
        mainglobals.appshell.openfieldchanged = 0;
    }
}

int16_t currenttool() {
    const int16_t tool = mainglobals.appshell.currwind.thetool;
    return tool != 0 ? tool : kToolBrowse;
}

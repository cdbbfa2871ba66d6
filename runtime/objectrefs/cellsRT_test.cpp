// Setters between value cells, numbers and text handles.
#include "testing/handles/handles.h"
#include "runtime/objectrefs/cellsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

class CellSetters : public ::testing::Test {
  protected:
    void SetUp() override { fredkit::bridgeup(); }
};

TEST_F(CellSetters, StoresKeepTheKindAndRefuseConstants) {
    fred c{};
    // The text is long enough to need a handle of its own, and the checks below use that handle to
    // show that a setter leaves storage alone.
    ASSERT_EQ(textonewfred("some text that needs a handle of its own", &c), 0);
    const Handle held = c.texthand;
    // Passing 2 instead of 1 shows that the flag is normalised: the cell must hold 1, not the
    // number given.
    EXPECT_EQ(booltofred(2, &c), 0);
    EXPECT_EQ(c.type, kFredBool);
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.kind, kFredOwner);
    EXPECT_EQ(c.texthand, held);  // never released by a setter
    EXPECT_EQ(booltofred(0, &c), 0);
    EXPECT_EQ(c.flag, 0);
    EXPECT_EQ(longtofred(-7, &c), 0);
    EXPECT_EQ(c.type, kFredInteger);
    EXPECT_EQ(fredkit::plain(c.number), "-7");
    // The largest 32-bit unsigned value would come out as -1 if it passed through a signed 32-bit
    // number on its way into the cell.
    EXPECT_EQ(ulongtofred(4294967295u, &c), 0);
    EXPECT_EQ(fredkit::plain(c.number), "4294967295");
    // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point would
    // end in 992 instead of 993.
    EXPECT_EQ(longlongtofred(-9007199254740993LL, &c), 0);
    EXPECT_EQ(fredkit::plain(c.number), "-9007199254740993");
    disposfred(&c);

    Handle k = newvarcell(true);
    fred* constant = handfred(k);
    // Comparing the whole cell byte by byte catches a write to any field, not just to the type and
    // the payload.
    const fred before = *constant;
    EXPECT_EQ(booltofred(1, constant), 270);
    EXPECT_EQ(longtofred(1, constant), 270);
    EXPECT_EQ(ulongtofred(1, constant), 270);
    EXPECT_EQ(longlongtofred(1, constant), 270);
    EXPECT_EQ(std::memcmp(&before, constant, sizeof before), 0);
    NSDecimal half = fredkit::dec("2.5");
    // This call has to follow the byte comparison, because it does change the constant.
    EXPECT_EQ(nsdecimaltofredaslong(&half, constant), 0);  // no read-only check here
    EXPECT_EQ(constant->type, kFredInteger);
    killfred(k);
}

TEST_F(CellSetters, FractionsHexAndOctal) {
    // "3.0" is written with a decimal place but has no fractional part, so it counts as whole.
    for (auto [text, frac] : {std::pair{"2.5", 1}, {"3", 0}, {"3.0", 0}, {"-0.5", 1}}) {
        NSDecimal d = fredkit::dec(text);
        EXPECT_EQ(nsdecimalfinfo(&d), frac) << text;
    }
    struct Hex {
        const char* text;
        uint32_t v;
    } hex[] = {{"FF", 255}, {"ff", 255}, {"7fffffff", 2147483647u}, {"123456789", 0},
               {"1g", 0},   {"", 0},     {"ffffffff", 4294967295u}};
    for (const Hex& h : hex) EXPECT_EQ(xtoi(h.text), h.v) << h.text;
    EXPECT_EQ(isoctaldigit('0'), 1);
    EXPECT_EQ(isoctaldigit('7'), 1);
    EXPECT_EQ(isoctaldigit('8'), 0);
}

TEST_F(CellSetters, TextAddressOfBothForms) {
    fred c{};
    ASSERT_EQ(textonewfred("abc", &c), 0);
    formatfred(&c, kFredShortText);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fredaddr(&c)), 3), "abc");
    formatfred(&c, kFredHandText);
    EXPECT_EQ(fredaddr(&c), HandlePtr(c.texthand));
    disposfred(&c);
}

TEST_F(CellSetters, HandleWriters) {
    Handle h = DebugNewHandle(10);
    EXPECT_EQ(longtohand(-1, h), 0);
    EXPECT_EQ(tvhandles::text(h), "-1");
    EXPECT_EQ(booltohand(1, h), 0);
    EXPECT_EQ(tvhandles::text(h), "true");
    EXPECT_EQ(booltohand(0, h), 0);
    EXPECT_EQ(tvhandles::text(h), "false");
    EXPECT_EQ(doubletohand(0, h), 0);
    EXPECT_EQ(tvhandles::text(h), "0");
    EXPECT_EQ(longtohand(5, nilhandle), 1);
    {
        KeepState keep(mainglobals.hooks.memory.nomemory);
        // A non-zero answer from this hook makes the memory request fail. The inner block ends the
        // life of `keep` before the handle is disposed.
        mainglobals.hooks.memory.nomemory = [](int32_t) -> int16_t { return 1; };
        EXPECT_EQ(booltohand(1, h), 37);
    }
    DebugDisposeHandle(h);
}

TEST_F(CellSetters, AbsoluteTimeThroughTheDateReader) {
    fred c{};
    double at = -1;
    KeepState keep(mainglobals.hooks.value.longdate);
    // 1 January 2001 00:00 local time, in seconds since 1904
    mainglobals.hooks.value.longdate = [](fred*, int64_t* d, int16_t) -> int16_t {
        *d = 3061152000LL;
        return 0;
    };
    EXPECT_EQ(fredtoabsolutetime(&c, &at), 0);
    // The stub's 3061152000 is 35430 days of 86400 seconds, the span from 1904 to 2001. Local time
    // equal to GMT would give 0, and any other zone shifts the result by its offset.
    EXPECT_LT(std::fabs(at), 86400.0);  // within a day of the reference date, whatever the zone
    // The reader's own error 1 is not passed on: the caller sees 87.
    mainglobals.hooks.value.longdate = [](fred*, int64_t*, int16_t) -> int16_t { return 1; };
    EXPECT_EQ(fredtoabsolutetime(&c, &at), 87);
}

}  // namespace

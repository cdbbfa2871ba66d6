#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/types/errors.h"

#include "platform/text/LongDate.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atomids.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fredkit::hand;

// A small evaluator: a number or a word is its own text, a quoted literal its contents; anything else
// is an error.
int16_t evaluate(ScriptContext*, Atom* atoms, const uint8_t* script, void*, int32_t* count, fred* cell) {
    *count = 1;
    // An atom holds an offset into the script rather than a pointer, so the script passed in must
    // be the text that the atoms were lexed from.
    const Atom& a = atoms[0];
    const char* t = reinterpret_cast<const char*>(script) + a.offset;
    if (a.id == atom_numdata || a.id == atom_unknown) return charstonewfred(t, a.length, cell);
    // Skips the opening quote and leaves out both quotes: "left" with its quotes is 6 bytes long
    // and gives the 4 in between.
    if (a.id == atom_strdata) return charstonewfred(t + 1, a.length - 2, cell);
    // A lone "(" ends here. getoken turns the error into atom_unknown, while getRGBColor would
    // hand it on.
    return 17;
}

// Lexes the text into a token list the test owns.
struct Tokens {
    // The atoms refer to the text by offset, so both handles live until the destructor disposes
    // them.
    Handle text{}, list{};
    explicit Tokens(const std::string& source) {
        text = hand(source);
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(tokenize(text, &list), 0);
    }
    ~Tokens() {
        DebugDisposeHandle(text);
        DebugDisposeHandle(list);
    }
    Atom* atoms() { return reinterpret_cast<Atom*>(HandlePtr(list)); }
    const uint8_t* script() { return HandlePtr(text); }
};

// Owns the cell that the tests share and the hooks that they run with. A test that needs the date
// hook sets it itself; TearDown clears that one as well, so no test inherits it.
struct TokenFixture : ::testing::Test {
    fred cell{};
    void SetUp() override {
        fredkit::bridgeup();
        mainglobals.hooks.expression.list = evaluate;
        startupkit::install({"lexhooks"});
    }
    void TearDown() override {
        disposfred(&cell);
        mainglobals.hooks.expression.list = nullptr;
        mainglobals.hooks.lex = LexHooks{};
        mainglobals.hooks.value.longdate = nullptr;
    }
    // A failing ASSERT leaves only this helper, so the test that called it goes on with the cell
    // as it is.
    void settext(const std::string& t) { ASSERT_EQ(charstonewfred(t.data(), int32_t(t.size()), &cell), 0); }
};

TEST_F(TokenFixture, KeywordsLiteralOrSpelledByAnExpression) {
    const struct {
        const char* source;
        int16_t id;
        int32_t count;
    } cases[] = {
        {"textFont", atom_textfont, 1},  // a property token stands for itself
        {"\"left\"", atom_left, 1},      // an expression whose value spells a keyword
        {"\"nothing here\"", atom_unknown, 1},
        {"(", atom_unknown, 1},  // an expression that fails
    };
    for (const auto& c : cases) {
        Tokens t(c.source);
        // Starts at -1, a value that getoken does not produce for these cases, so the check shows
        // that the count was written.
        int32_t count = -1;
        EXPECT_EQ(getoken(nullptr, t.atoms(), t.script(), nullptr, &count), c.id) << c.source;
        EXPECT_EQ(count, c.count) << c.source;
    }
}

TEST_F(TokenFixture, TokenizeLexesTheCellsText) {
    settext("put 1 into x");
    Handle list{};
    // Called without a text argument, so the lexed copy is already freed here and only the ids of
    // the atoms may be looked at.
    ASSERT_EQ(tokenizefred(&cell, &list), 0);
    const Atom* a = reinterpret_cast<const Atom*>(HandlePtr(list));
    EXPECT_EQ(a[0].id, atom_put);
    EXPECT_EQ(a[1].id, atom_numdata);
    EXPECT_EQ(a[2].id, atom_into);
    EXPECT_EQ(fredkit::celltext(cell), "put 1 into x");  // the cell's own text is untouched
    DebugDisposeHandle(list);
}

TEST_F(TokenFixture, EveryAtomLiesInTheLexedTextHandedBack) {
    // The end atoms stand on the stop, one byte past the cell's own text: a reader of the atoms' text
    // reads the lexed copy.
    for (const char* source : {"", " ", "   ", "card 2", "field"}) {
        settext(source);
        Handle list{}, text{};
        ASSERT_EQ(tokenizefred(&cell, &list, &text), 0) << source;
        ASSERT_TRUE(validhandle(text)) << source;
        const Atom* a = reinterpret_cast<const Atom*>(HandlePtr(list));
        for (int32_t i = 0;; i++) {
            // Checked before the break, so that the end atom is covered too. For the empty source
            // the cell has no bytes at all, and the atoms can lie only within the appended stop.
            EXPECT_LE(a[i].offset + a[i].length, GetHandleSize(text)) << source << " atom " << i;
            if (a[i].id == atom_endofhand) break;
        }
        DebugDisposeHandle(list);
        DebugDisposeHandle(text);
    }
}

TEST_F(TokenFixture, UUIDs) {
    const std::string id = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8";
    const struct {
        std::string text;
        // The error expected with strict on and with strict off. They differ only for the text
        // that goes on with a colon; a trailing space is refused both ways.
        int16_t strict, loose;
    } cases[] = {
        {id, 0, 0},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", 0, 0},
        {id + ":ABPerson", kErrNotAUUID, 0},
        {id + " ", kErrNotAUUID, kErrNotAUUID},
        {id.substr(0, 35), kErrNotAUUID, kErrNotAUUID},
        {"6BA7B810-9DAD-11D1-80B4-00C04FD430CG", kErrNotAUUID, kErrNotAUUID},
        {"6BA7B810x9DAD-11D1-80B4-00C04FD430C8", kErrNotAUUID, kErrNotAUUID},
    };
    for (const auto& c : cases) {
        settext(c.text);
        EXPECT_EQ(validateuuidfred(&cell, 1), c.strict) << c.text;
        EXPECT_EQ(validateuuidfred(&cell, 0), c.loose) << c.text;
    }
    // A cell that is not text is formatted first; "5" is then far shorter than 36 characters.
    ASSERT_EQ(longtonewfred(5, &cell), 0);
    EXPECT_EQ(validateuuidfred(&cell, 0), kErrNotAUUID);
}

TEST_F(TokenFixture, ColoursOfThreeComponents) {
    // In the case with the quoted "1 2" the evaluated text has two commas and so passes the item
    // count, but the token after 1 is 2 instead of a comma. Red has been read by then and is
    // stored as 1 * 256 - 1 = 255.
    const struct {
        const char* source;
        int16_t err;
        RGBColor colour;
    } cases[] = {
        {"255,0,128", 0, {65279, 0, 32767}},
        {"1,0,0", 0, {255, 0, 0}},
        {"256,0,0", kErrColourRange, {0, 0, 0}},
        {"0,7,300", kErrColourRange, {0, 1791, 0}},  // written up to the failing component
        {"1,2", kErrBadParameter, {9, 9, 9}},        // not written at all
        {"\"1 2\",3,4", kErrNoComma, {255, 0, 0}},
        {"x,2,3", 13, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Tokens t(c.source);
        // The 9s show whether the colour was written: they survive only in the case with two
        // items, which returns early.
        RGBColor out{9, 9, 9};
        int32_t count = 0;
        EXPECT_EQ(getRGBColor(nullptr, t.atoms(), t.script(), nullptr, &count, &out), c.err) << c.source;
        EXPECT_EQ(out.red, c.colour.red) << c.source;
        EXPECT_EQ(out.green, c.colour.green) << c.source;
        EXPECT_EQ(out.blue, c.colour.blue) << c.source;
    }
}

// The date reader: "YYYY-MM-DD" with an optional " HH:MM", as local time.
int16_t readdate(fred* cell, int64_t* out, int16_t) {
    formatfred(cell, kFredHandText);
    std::string t = fredkit::text(cell->texthand);
    LongDateRec d{};
    // Hour and minute stay 0 when the text has none, so a bare date reads as midnight and the
    // 23:59:59 expected below can come only from the code under test.
    int h = 0, m = 0, y, mo, da;
    // Three fields make a date; with fewer the nonzero result reaches the caller as kErrNotADate.
    if (std::sscanf(t.c_str(), "%d-%d-%d %d:%d", &y, &mo, &da, &h, &m) < 3) return 1;
    d.year = int16_t(y), d.month = int16_t(mo), d.day = int16_t(da), d.hour = int16_t(h),
    d.minute = int16_t(m);
    LongDateToSeconds(&d, out);
    return 0;
}

// The expected absolute time for a moment given in UTC. No time zone enters into it: both numbers
// count seconds, and the subtraction moves the starting point to 2001.
double utcabsolute(int y, int mo, int d, int h, int mi, int s) {
    LongDateRec r{};
    r.year = int16_t(y), r.month = int16_t(mo), r.day = int16_t(d), r.hour = int16_t(h),
    r.minute = int16_t(mi), r.second = int16_t(s);
    LongDateTime t;
    LongDateToSeconds(&r, &t);
    return double(t - kLongDate2001);
}

TEST_F(TokenFixture, DatesWithoutATimeEndOrStartTheirDay) {
    const char* saved = std::getenv("TZ");
    // Copied because the setenv below may invalidate the pointer from getenv; after that, saved
    // only tells whether TZ was set at all.
    std::string keep = saved ? saved : "";
    setenv("TZ", "EST5", 1);  // five hours behind UTC, no summer time
    // Makes the C library take up the new TZ; the same call at the end does so for the restored
    // one.
    tzset();
    mainglobals.hooks.value.longdate = readdate;
    CFDateRef date = nullptr;
    settext("2024-05-01");
    ASSERT_EQ(fredtocinderellatime(&cell, &date), 0);
    // 23:59:59 on 1 May, five hours behind UTC, is 04:59:59 UTC on 2 May.
    EXPECT_EQ(CFDateGetAbsoluteTime(date), utcabsolute(2024, 5, 2, 4, 59, 59));
    CFRelease(date);
    settext("2024-05-01");
    ASSERT_EQ(fredtowitchinghour(&cell, &date), 0);
    EXPECT_EQ(CFDateGetAbsoluteTime(date), utcabsolute(2024, 5, 1, 5, 0, 0));
    CFRelease(date);
    settext("2024-05-01 13:30");  // a time of day is kept
    ASSERT_EQ(fredtocinderellatime(&cell, &date), 0);
    EXPECT_EQ(CFDateGetAbsoluteTime(date), utcabsolute(2024, 5, 1, 18, 30, 0));
    CFRelease(date);
    // date still holds the released pointer from the case before, so finding null afterwards shows
    // that the output is cleared on failure as well.
    settext("no date");
    EXPECT_EQ(fredtowitchinghour(&cell, &date), kErrNotADate);
    EXPECT_EQ(date, nullptr);
    if (saved)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(TokenFixture, GlobalSize) {
    KeepState keep(mainglobals.valuecore.globalvars);
    // A valid but empty table gives no records and a size of 0; count and size start at -1 to show
    // that both are written.
    mainglobals.valuecore.globalvars = DebugNewHandle(0);
    int32_t count = -1, size = -1;
    EXPECT_EQ(getglobalsize(&count, &size), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(size, 0);
    // Builds one global: the value goes into a new cell of its own and the source is disposed, so
    // the fixture's cell can be filled again for the next one.
    auto add = [](const std::string& name, fred* value) {
        VarRecord v{};
        v.flag = -2;
        v.name = hand(name);
        v.cell = newvarcell(false);
        fredtofred(value, handfred(v.cell));
        disposfred(value);
        ASSERT_EQ(addvars(mainglobals.valuecore.globalvars, &v), 0);
    };
    settext("0123456789");
    add("abc", &cell);
    ASSERT_EQ(longtonewfred(5, &cell), 0);
    add("n", &cell);
    EXPECT_EQ(getglobalsize(&count, &size), 0);
    EXPECT_EQ(count, 2);
    // The text of 10 bytes named "abc" gives 165 and the number 5, counted as one byte, named "n"
    // gives 154: 319 in all.
    EXPECT_EQ(size, 10 + 3 + 152 + 1 + 1 + 152);
    dumpvars(mainglobals.valuecore.globalvars);
}

TEST_F(TokenFixture, PreferenceValuesByType) {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tvfredprefsXXXXXX";
    std::filesystem::path folder = mkdtemp(tmpl);
    KeepEnv env;
    // Sends the preference files to the temporary folder, away from the user's own settings.
    env.set("XDG_CONFIG_HOME", folder);
    CFPreferencesResetForTests();
    CFStringRef app = CFSTR("fredprefs");
    CFStringRef key = CFSTR("k");
    // Follows the Copy rule of Core Foundation: the caller releases what comes back, unless the
    // key is missing and it is null.
    auto stored = [&]() {
        CFPreferencesResetForTests();  // read back from the file
        return CFPreferencesCopyValue(key, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    };
    auto set = [&](int16_t asdata) {
        return CFPreferencesSetFredValue(key, &cell, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost,
                                         asdata);
    };

    ASSERT_EQ(longtonewfred(7, &cell), 0);
    ASSERT_EQ(set(0), 1);
    CFPropertyListRef v = stored();
    ASSERT_EQ(CFGetTypeID(v), CFNumberGetTypeID());
    EXPECT_FALSE(CFNumberIsFloatType(static_cast<CFNumberRef>(v)));
    int32_t n = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n);
    EXPECT_EQ(n, 7);
    CFRelease(v);

    ASSERT_EQ(longlongtonewfred(5000000000, &cell), 0);  // beyond 32 bits: nothing is cut off
    ASSERT_EQ(set(0), 1);
    v = stored();
    int64_t wide = 0;
    // 5000000000 is above 2147483647, so it is read back as 64 bits; a 32-bit read could not hold
    // it.
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &wide);
    EXPECT_EQ(wide, 5000000000);
    CFRelease(v);

    ASSERT_EQ(doubletonewfred(2.5, &cell), 0);
    ASSERT_EQ(set(0), 1);
    v = stored();
    double d = 0;
    ASSERT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(v)));
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberFloat64Type, &d);
    EXPECT_EQ(d, 2.5);
    CFRelease(v);

    ASSERT_EQ(booltonewfred(1, &cell), 0);
    ASSERT_EQ(set(0), 1);
    // Compared by address, which works because the two truth values are shared constants.
    EXPECT_EQ(stored(), kCFBooleanTrue);

    settext("abc");
    ASSERT_EQ(set(1), 1);  // as data: the text's bytes
    v = stored();
    ASSERT_EQ(CFGetTypeID(v), CFDataGetTypeID());
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(v)), 3);
    CFRelease(v);

    // The key still holds the data from the step before, so the null read back shows a real
    // removal.
    settext("");
    ASSERT_EQ(set(0), 1);  // empty text removes the key
    EXPECT_EQ(stored(), nullptr);
    // A null cell returns 1 at once, before the preferences are touched.
    EXPECT_EQ(
        CFPreferencesSetFredValue(key, nullptr, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost, 0), 1);

    settext("v");  // a domain that names another file is refused
    EXPECT_EQ(CFPreferencesSetFredValue(key, &cell, CFSTR("../x"), kCFPreferencesCurrentUser,
                                        kCFPreferencesAnyHost, 0),
              0);
    // The cached preferences go first, then the environment is put back, and the folder is deleted
    // last, when nothing refers to it any more.
    CFPreferencesResetForTests();
    env.restore();
    std::filesystem::remove_all(folder);
}

}  // namespace

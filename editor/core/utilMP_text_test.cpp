// The editor's text helpers: strings and searches, numbers both ways, encodings, the engine's flags
// and the new script's trailer.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/pellamy/startupMP.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/types/layouts.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pellamy {
namespace {

// The length byte ends the text, so a NUL inside the string survives into the comparison.
std::string str(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The text must be at most 255 bytes: the length byte would wrap, while the copy still writes the
// full size past the end of a Str255. A literal passed here ends at its first NUL.
void setstr(StringPtr s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}

TEST(EditorText, ContainsIgnoresTheCaseOfLettersOnly) {
    Str255 a, b;
    setstr(a, "the CARD of the day");
    setstr(b, "Card");
    EXPECT_TRUE(contains(a, b));
    setstr(b, "");
    EXPECT_FALSE(contains(a, b));
    // One byte longer than a (20 against 19), so it can't occur in it although the first 19 bytes
    // agree.
    setstr(b, "the CARD of the day!");
    EXPECT_FALSE(contains(a, b));
    // Bytes beyond ASCII fold to nothing but themselves.
    setstr(a, "\x8E");
    // In Mac Roman these two bytes are the small and capital E with an acute accent, a case pair
    // that must still differ.
    setstr(b, "\x83");
    EXPECT_FALSE(contains(a, b));
}

TEST(EditorText, SearchesForwardAndBackward) {
    const Handle text = tvhandles::hand("abc ABC");
    const uint8_t* p = reinterpret_cast<const uint8_t*>("abc");
    // Starting at 1 passes over the exact match at 0, so the answer 4 depends on "ABC" matching
    // with its case ignored.
    EXPECT_EQ(handsearch(text, 1, p, 3), 4);
    EXPECT_EQ(handsearch(text, 5, p, 3), -1);  // start + length passes the end
    EXPECT_EQ(handsearchbackward(text, 3, p, 3), 0);
    // The text has 7 bytes: offsets 6 and 5 would need 9 and 8, while 4 + 3 = 7 just fits and
    // matches.
    EXPECT_EQ(handsearchbackward(text, 6, p, 3), 4);  // offsets past the end are skipped
    EXPECT_EQ(handsearchbackward(text, -1, p, 3), -1);
    EXPECT_EQ(handsearch(Handle{}, 0, p, 3), -1);
    DisposeHandle(text);
}

TEST(EditorText, SplitsAtTheDelimiterByMode) {
    struct Case {
        const char* text;
        int16_t mode;
        bool found;
        const char* after;
    } cases[] = {
        {"key=value", 0, true, "key"},
        {"key=value", 1, true, "value"},
        {"key=\rvalue", 2, true, "value"},
        {"key=\rvalue", 1, true, "\rvalue"},
        {"novalue", 1, false, "novalue"},
        {"", 0, false, ""},
        {"key=", 1, true, ""},
    };
    for (const Case& c : cases) {
        Str255 s;
        setstr(s, c.text);
        // The split edits the string in place, so every case starts from a new copy. For "key="
        // the result is empty yet found, and the return value is what tells that from a missing
        // delimiter.
        EXPECT_EQ(splitstring(s, c.mode, '='), c.found) << c.text;
        EXPECT_EQ(str(s), c.after) << c.text << " mode " << c.mode;
    }
}

TEST(EditorText, StringsAndHandles) {
    Str255 s, add;
    setstr(s, std::string(250, 'x'));
    setstr(add, "0123456789");
    // 250 bytes leave room for 5 of the 10, and the count returned is what was appended, not what
    // was asked for.
    EXPECT_EQ(appendstring(add, s), 5);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(appendstring(add, nullptr), 0);
    // The explicit length 5 carries the two NULs in; without it the text would end after "a".
    setstr(s, std::string("a\0b\0c", 5));
    StripNulls(s);
    EXPECT_EQ(str(s), "abc");

    Handle h;
    ASSERT_EQ(stringtonewh(s, &h), 0);
    EXPECT_FALSE(diffstring(h, s));
    // The same length as "abc", so the difference has to come from comparing bytes.
    setstr(add, "abd");
    EXPECT_TRUE(diffstring(h, add));
    Handle copy = NewHandle(0);
    EXPECT_EQ(handtohand(h, copy), 0);
    EXPECT_FALSE(diffhand(h, copy));
    // The destination held "abc"; a missing source counts as empty text and not as an error, so
    // the old bytes must go.
    EXPECT_EQ(handtohand(Handle{}, copy), 0);  // no source: empty
    EXPECT_EQ(GetHandleSize(copy), 0);
    EXPECT_TRUE(diffhand(h, copy));
    handtostring(Handle{}, s);
    EXPECT_EQ(s[0], 0);
    DisposeHandle(h);
    DisposeHandle(copy);
}

TEST(EditorText, ReadsOnlyPlainDecimalNumbers) {
    KeepState keep(coreown().decimalseparator);
    // With a comma as the system's separator, "12,5" and "-12.5" both read as numbers, but "1,2.3"
    // has two separators and gives 0.
    coreown().decimalseparator = ',';
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  -12.5  ", -12.5},
        {"12,5", 12.5},
        {"7", 7},
        {"1.2.3", 0},
        {"1,2.3", 0},
        {"+5", 0},
        {"-", 0},
        {".", 0},
        {"", 0},
        {"   ", 0},
        {"1e5", 0},
        {"-.5", -0.5},
    };
    for (const Case& c : cases) {
        Str255 s;
        setstr(s, c.text);
        // No case expects 99, so a rejected text passes only if the call really writes 0.
        double v = 99;
        stringtodouble(s, &v);
        EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
}

TEST(EditorText, WritesNumbersWithoutAnExponent) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.05, "0.05"}, {12, "12"},     {1.5e20, "150000000000000000000"}, {1e-300, "Overflow"},
        {-0.0, "0"},    {-2.5, "-2.5"}, {1.0 / 3, "0.333333333333333"},    {1e300, "Overflow"},
    };
    for (const Case& c : cases) {
        Str255 s;
        // 1.5e20 is written out as 21 digits, and a third stops at 15 significant ones. 1e300 puts
        // the point 301 places after its first digit, past the limit of 255, hence "Overflow".
        doubletostring(c.value, s);
        EXPECT_EQ(str(s), c.text) << c.value;
    }
    Str255 s;
    doubletostring(-__builtin_inf(), s);
    EXPECT_EQ(str(s), "-INF");
}

TEST(EditorText, ConvertsNamesByTheInterfaceState) {
    // The script codes and the interface flag set below are shared by the whole editor, so they
    // are kept first.
    KeepState keep(editorglobals.core);
    Str255 s;
    setstr(s, "\x8E");
    EXPECT_EQ(macroman2utfstr(s), 0);
    EXPECT_EQ(str(s), "\xC3\xA9");
    EXPECT_EQ(utf2macromanstr(s), 0);
    EXPECT_EQ(str(s), "\x8E");

    // Japanese: names go to Shift_JIS and back, but only while the interface flag is set.
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
    editorglobals.core.scriptcode = editorglobals.core.scriptcode16 = kScriptJapanese;
    setstr(s, nihon);
    // The call returns 0 even when it converts nothing, so the text has to be checked as well.
    EXPECT_EQ(utf2twobytestr(s), 0);
    EXPECT_EQ(str(s), nihon);
    editorglobals.core.twobyteinterface = 1;
    // With the flag set, this takes the two-byte branch instead of Mac Roman: six UTF-8 bytes
    // become four.
    EXPECT_EQ(utf2legacystr(s), 0);
    EXPECT_EQ(str(s), "\x93\xFA\x96\x7B");
    EXPECT_EQ(twobyte2utfstr(s), 0);
    EXPECT_EQ(str(s), nihon);

    // A character Shift_JIS lacks keeps its Mac Roman byte, as the multi-script conversion gives.
    setstr(s, "\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(utf2twobytestr(s), 0);
    EXPECT_EQ(str(s), "\x8E\x93\xFA");

    // Without a script code the two-byte text is left.
    editorglobals.core.scriptcode = editorglobals.core.scriptcode16 = kScriptNone;
    setstr(s, "\x93\xFA");
    EXPECT_EQ(twobyte2utfstr(s), 0);
    EXPECT_EQ(str(s), "\x93\xFA");
}

using EditorEngine = wetest::EngineFixture;

TEST_F(EditorEngine, ConfigureSetsTheFlagsWord) {
    const WEReference we = make("some text");
    weconfigure(true, true, true, true, we);
    // The mask limits the check to the four bits weconfigure is responsible for; other bits of the
    // word don't matter here.
    EXPECT_EQ(rec(we)->refValue & (kWEReturnsOnly | kWEScrollHook | kWEHorizontalHook | kWEAllowObjects),
              kWEReturnsOnly | kWEScrollHook | kWEHorizontalHook | kWEAllowObjects);
    EXPECT_EQ(GetMultiColumnListFlag(we), 1);
    EXPECT_EQ(WEFeatureFlag(featureAutoScroll, weBitTest, we), 1);
    uint32_t stored = 0;
    int32_t size = 0;
    // The flags can also be read as a four-byte property of the instance; stored starts at 0, so
    // the bit tested next must come from there.
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("dont"), 4, &size, &stored, we), noErr);
    EXPECT_TRUE(stored & kWEReturnsOnly);
    // Scrolling off takes the horizontal hook with it.
    weconfigure(false, false, true, false, we);
    EXPECT_EQ(rec(we)->refValue & (kWEReturnsOnly | kWEScrollHook | kWEHorizontalHook | kWEAllowObjects), 0u);
    EXPECT_EQ(WEFeatureFlag(featureAutoScroll, weBitTest, we), 0);
    // Set directly, the horizontal bit goes on while scrolling is still off, which weconfigure
    // would not allow.
    SetMultiColumnListFlag(we, true);
    SetAllowObjectsFlag(we, true);
    EXPECT_EQ(rec(we)->refValue & (kWEHorizontalHook | kWEAllowObjects), kWEHorizontalHook | kWEAllowObjects);
}

TEST_F(EditorEngine, InsertKeepsTheViewAndMarksTheText) {
    KeepState keep(::mainglobals.seams);
    ASSERT_EQ(findstartupinstall("textengineseam")->install(), 0);
    const WEReference we = make("first");
    // Offset 5 is the end of "first", so the insertion appends: 5 + 13 = 18 bytes.
    WESetSelection(5, 5, we);
    LongRect before{};
    WEGetDestRect(&before, we);
    weinsert("\rsecond\rthird", 13, we);
    EXPECT_EQ(WEGetTextLength(we), 18);
    LongRect after{};
    WEGetDestRect(&after, we);
    // Scrolling moves the destination rectangle, so an unchanged top shows that the view stayed
    // put.
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(GetWERecDirtyFlag(we), 1);
}

TEST(EditorText, NewScriptsEndInTheirEditingTrailer) {
    KeepState keep(editorglobals.core.scriptfont, editorglobals.core.scripttextsize);
    editorglobals.core.scriptfont = 22;
    editorglobals.core.scripttextsize = 10;
    // Indexed by kind: none, button, menu item. The value is expected in the trailer's fifth
    // place.
    const int16_t insertion[] = {0, 11, 14};
    for (int16_t kind = 0; kind <= 2; kind++) {
        Handle h = newscript(kind);
        ASSERT_TRUE(HandleValid(h));
        // Checked before the subtraction below, which would otherwise point ahead of the block.
        ASSERT_GE(GetHandleSize(h), Size(sizeof(ScriptTail)));
        ScriptTail tail;
        // The trailer is the last bytes of the handle, after script text whose length varies with
        // the kind, so it is found from the end and copied out rather than read through a cast
        // pointer.
        std::memcpy(&tail, HandlePtr(h) + GetHandleSize(h) - sizeof tail, sizeof tail);
        const ScriptTail want{{13, 22, 10, 2, insertion[kind], 0, 0, 0, 60, 20, 322, 532}};
        EXPECT_EQ(std::memcmp(&tail, &want, sizeof tail), 0) << kind;
        DisposeHandle(h);
    }
}

}  // namespace
}  // namespace pellamy

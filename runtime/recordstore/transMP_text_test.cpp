#include "runtime/recordstore/transMP_text.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/weseamRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fakes::logged;

bool hasentry(const fakes::Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

using tvhandles::hand;
using tvhandles::text;

TextTrailer trailerof(Handle packed) {
    TextTrailer t;
    std::memcpy(&t, HandlePtr(packed) + GetHandleSize(packed) - 14, 14);
    return t;
}

// The value of a user property, or "<none>".
std::string prop(Handle list, const char* name) {
    Str255 s;
    s[0] = uint8_t(std::strlen(name));
    std::memcpy(s + 1, name, s[0]);
    int16_t index = -1;
    if (!findprop(list, &index, s)) return "<none>";
    return text(peekhandle(HandlePtr(list), size_t(index) * 12 + 8));
}

// The stored bytes are those of the real text engine, watched by the recording engine; windows, fields
// and lists are the fakes.
struct TextFixture : ::testing::Test {
    startupkit::DrawingHooks drawing;
    fakes::FakeSeams seams;
    fakes::RecordingTextEngine te{weengine()};
    Handle userprops{};
    std::vector<uint8_t> spot = std::vector<uint8_t>(98, 0);
    const WETextStyle geneva12{3, 0, 0, 12, {0, 0, 0}};
    const WETextStyle palatinobold{21, bold, 0, 18, {0xFFFF, 0x8000, 0}};

    void SetUp() override {
        setfatalhook(throwingfatalhook);
        startupkit::install({"variablehooks"});
        mainglobals.seams.textengine = &te;  // FakeSeams puts back what was there before
    }
    void TearDown() override {
        mainglobals.hooks.variables.namekey = nullptr;
        dumprop(userprops);
        Handle contents = peekhandle(spot.data(), 62);
        if (validhandle(contents)) DebugDisposeHandle(contents);
        dumprop(peekhandle(spot.data(), 86));
        clearalt(spot.data());
    }
    uint8_t* field(int16_t style) {
        poke16(spot.data(), 0, style);
        poke16(spot.data(), 2, 2);
        return spot.data();
    }
};

TEST(PackedColour, PacksTenBitsAComponent) {
    const struct {
        RGBColor in;
        uint32_t word;
        RGBColor out;
    } cases[] = {
        {{0xFFFF, 0x8000, 0}, 0x000803FF, {0xFFC0, 0x8000, 0}},
        {{0, 0, 0xFFFF}, 0x3FF00000, {0, 0, 0xFFC0}},
        {{0x003F, 0x0040, 0x0041}, 0x00100400, {0, 0x0040, 0x0040}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packreserve(&c.in), c.word);
        RGBColor out;
        unpackreserve(&c.word, &out);
        EXPECT_EQ(out.red, c.out.red);
        EXPECT_EQ(out.green, c.out.green);
        EXPECT_EQ(out.blue, c.out.blue);
    }
}

TEST_F(TextFixture, OldFormSingleStyle) {
    WEReference we = te.make("abc", palatinobold);
    te.inner.WESetAlignment(1, we);    // centred
    _WERecOf(we)->refValue = 0x20005;  // the field flags above, the stored word below
    Handle dest = DebugNewHandle(0);
    ASSERT_EQ(wepacktext(dest, &userprops, we, 1), 0);
    ASSERT_EQ(GetHandleSize(dest), 19);  // count, three characters, trailer
    EXPECT_EQ(peek16(HandlePtr(dest), 0), 0);
    EXPECT_EQ(text(dest).substr(2, 3), "abc");
    TextTrailer t = trailerof(dest);
    EXPECT_EQ(t.just, 1);
    EXPECT_EQ(t.word2, 5);
    EXPECT_EQ(t.font, 21);
    EXPECT_EQ(t.size, 18);
    EXPECT_EQ(t.face, bold);
    EXPECT_EQ(uint32_t(t.color), 0x000803FFu);
    EXPECT_EQ(prop(userprops, "__textFont"), "Palatino");
    EXPECT_EQ(GetWERecDirtyFlag(we), 0);

    // The system font is stored as 0 and loses its name; so is the application font, as 1.
    seams.window.sysfont = 3;
    WEReference sys = te.make("abc", geneva12);
    ASSERT_EQ(wepacktext(dest, &userprops, sys, 1), 0);
    EXPECT_EQ(trailerof(dest).font, 0);
    EXPECT_EQ(prop(userprops, "__textFont"), "<none>");

    // Loading it back: one style from the trailer, font by name, characters, caret at the end.
    ASSERT_EQ(wepacktext(dest, &userprops, we, 1), 0);
    poke16(HandlePtr(dest), size_t(GetHandleSize(dest) - 14 + 4), 99);  // a font id this machine lacks
    WEReference back = te.make("", geneva12);
    weunpacktext(dest, &userprops, back, 1);
    EXPECT_EQ(te.textof(back), "abc");
    WETextStyle s = te.styleat(back, 1);
    EXPECT_EQ(s.tsFont, 21);  // "__textFont" named Palatino
    EXPECT_EQ(s.tsSize, 18);
    EXPECT_EQ(s.tsColor.red, 0xFFC0);
    EXPECT_EQ(te.selstart(back), 3);
    EXPECT_EQ(te.alignment(back), 1);
    DebugDisposeHandle(dest);
}

TEST_F(TextFixture, OldFormEmptyTextAndDamagedCounts) {
    WEReference we = te.make("", geneva12);
    Handle dest = DebugNewHandle(0);
    wepacktext(dest, &userprops, we, 0);
    ASSERT_EQ(GetHandleSize(dest), 16);
    WEReference back = te.make("", geneva12);
    weunpacktext(dest, &userprops, back, 1);
    EXPECT_EQ(te.textof(back), "");
    EXPECT_EQ(te.selstart(back), 0);
    EXPECT_FALSE(logged(te.log, "WEInsert"));

    // A negative count means no elements: the characters start at 2.
    std::string packed = std::string("\xFB\xFF", 2) + "xyz" + std::string(14, '\0');
    Handle damaged = hand(packed);
    EXPECT_EQ(packedtextstart(damaged), 2);
    WEReference d = te.make("", geneva12);
    weunpacktext(damaged, nullptr, d, 1);
    EXPECT_EQ(te.textof(d), "xyz");
    // A count that claims more elements than the block holds is read the same way.
    poke16(HandlePtr(damaged), 0, 400);
    EXPECT_EQ(packedtextstart(damaged), 2);
    DebugDisposeHandle(damaged);
    DebugDisposeHandle(dest);
}

TEST_F(TextFixture, OldFormRunsRoundTrip) {
    WEReference we = te.make("Hello world", geneva12);
    te.inner.WESetSelection(0, 5, we);
    te.inner.WESetStyle(weDoAll, &palatinobold, we);
    Handle dest = DebugNewHandle(0);
    wepacktext(dest, &userprops, we, 1);
    EXPECT_EQ(peek16(HandlePtr(dest), 0), 2);
    EXPECT_EQ(GetHandleSize(dest), 2 + 40 + 11 + 14);
    EXPECT_EQ(uint32_t(trailerof(dest).color), 0u);
    EXPECT_EQ(trailerof(dest).font, 21);  // the first run's
    EXPECT_EQ(prop(userprops, "__textFont"), "<none>");
    EXPECT_NE(prop(userprops, "__fontTable"), "<none>");

    // Fonts that moved on this machine are rewritten in the stored elements, and drawing is told.
    seams.window.fonts.erase(21);
    seams.window.fonts[22] = "Palatino";
    WEReference back = te.make("", geneva12);
    weunpacktext(dest, &userprops, back, 0);
    EXPECT_EQ(te.textof(back), "Hello world");
    EXPECT_EQ(te.styleat(back, 0).tsFont, 22);
    EXPECT_EQ(te.styleat(back, 6).tsFont, 3);
    EXPECT_EQ(peek16(HandlePtr(dest), 2 + 8), 22);
    EXPECT_TRUE(logged(seams.field.log, "setdirtyflag 1"));
    EXPECT_EQ(seams.window.penhidden, 0);
    DebugDisposeHandle(dest);
}

TEST_F(TextFixture, NewFormRoundTripsWithTwoRuns) {
    // The style runs of the new form travel in the engine's style streams: this round trip runs on the
    // fake engine's own streams, whose alignment the test sets directly.
    mainglobals.seams.textengine = &seams.te;
    uint8_t* s = field(301);
    poke16(s, 14, 5);  // bounds top
    poke16(s, 16, 8);  // bounds left
    WEReference we = seams.te.make("Hello world", geneva12);
    seams.te.WESetSelection(0, 5, we);
    seams.te.WESetStyle(weDoAll, &palatinobold, we);
    seams.te.at(we).alignment = -1;
    SetWERecDirtyFlag(we, 1);
    wenewpacktext(s, we);
    EXPECT_EQ(GetWERecDirtyFlag(we), 0);
    Handle contents = peekhandle(s, 62);
    ASSERT_EQ(GetHandleSize(contents), 2 + 20 + 11 + 14);  // only the first character's style
    EXPECT_EQ(peek16(HandlePtr(contents), 0), 1);
    EXPECT_EQ(trailerof(contents).just, -1);
    EXPECT_EQ(prop(peekhandle(s, 86), "__textFont"), "Palatino");
    Handle alt = peekhandle(s, 94);
    for (int32_t kind : {102, 103, 104, 105}) EXPECT_TRUE(validhandle(getaltdata(alt, kind))) << kind;

    seams.field.dest = LongRect{9, 12, 100, 200};
    WEReference back = seams.te.make("", geneva12);
    seams.te.at(back).dest = seams.field.dest;
    wenewunpacktext(s, back);
    EXPECT_EQ(seams.te.at(back).text, "Hello world");
    EXPECT_EQ(seams.te.styleat(back, 0).tsFont, 21);
    EXPECT_EQ(seams.te.styleat(back, 4).tsFace, bold);
    EXPECT_EQ(seams.te.styleat(back, 5).tsFont, 3);
    EXPECT_EQ(seams.te.at(back).alignment, -1);              // from the trailer
    EXPECT_TRUE(hasentry(seams.te.log, "WEPut WEcf WEst"));  // no 'styl', no 'FISH'
    EXPECT_TRUE(logged(seams.te.log, "weconfigure 01000"));  // a scrolling field
    int32_t margin = -1;
    EXPECT_TRUE(GetWERecSpotMargin(back, &margin));
    EXPECT_EQ(margin, (4 << 16) | 4);  // 9 - 5 down, 12 - 8 across
    EXPECT_EQ(seams.te.at(back).selstart, 11);
}

TEST_F(TextFixture, NewFormWithoutStreamsBuildsAStyleFromTheTrailer) {
    uint8_t* s = field(300);
    std::string packed = std::string(2, '\0') + "hi";
    TextTrailer t{};
    t.font = 21, t.size = 14, t.face = italic, t.color = 0x000803FF;
    packed.append(reinterpret_cast<const char*>(&t), 14);
    pokehandle(s, 62, hand(packed));
    WEReference we = te.make("", geneva12);
    wenewunpacktext(s, we);
    EXPECT_TRUE(hasentry(te.log, "WEPut styl"));
    WETextStyle got = te.styleat(we, 0);
    EXPECT_EQ(got.tsFont, 21);
    EXPECT_EQ(got.tsSize, 14);
    EXPECT_EQ(got.tsFace, italic);
    EXPECT_EQ(got.tsColor.red, 0xFFC0);
    // Nothing happens without an instance.
    te.log.clear();
    wenewunpacktext(s, 0);
    EXPECT_TRUE(te.log.empty());
}

TEST_F(TextFixture, CreateListInstanceWithTabsFromTheLongestColumn) {
    uint8_t* s = field(302);
    poke32(s, 10, int32_t(0x40000000));
    std::string packed = std::string(2, '\0') + "ab\tabcd\rx";
    TextTrailer t{};
    t.font = 3, t.size = 12;
    packed.append(reinterpret_cast<const char*>(&t), 14);
    pokehandle(s, 62, hand(packed));
    LongRect d{0, 0, 100, 100};
    seams.window.charwidth = 11;
    WEReference we = createwerec(s, &d, &d);
    ASSERT_NE(we, 0u);
    EXPECT_TRUE(logged(te.log, "WEInstallTabHooks 56"));  // 4 x 11 + 12
    EXPECT_TRUE(logged(seams.window.log, "CharWidthIn W 3"));
    EXPECT_EQ(te.textof(we), "ab\tabcd\rx");  // the old form for lists
    EXPECT_EQ(peek32(s, 78), 0);              // createwerec keeps nothing in the spot

    te.failnew = true;
    seams.window.fore = RGBColor{1, 2, 3};
    EXPECT_EQ(createwerec(s, &d, &d), 0u);
    EXPECT_EQ(seams.window.fore.red, 1);  // the colour is put back
}

TEST_F(TextFixture, CreateTextFieldMapsItsFontByName) {
    uint8_t* s = field(300);
    poke32(s, 10, 0x04000000);  // allows embedded objects
    std::string packed = std::string(2, '\0');
    TextTrailer t{};
    t.font = 99, t.size = 10;
    packed.append(reinterpret_cast<const char*>(&t), 14);
    pokehandle(s, 62, hand(packed));
    Handle props = peekhandle(s, 86);
    seams.field.lowdefineprop(&props, reinterpret_cast<const uint8_t*>("\x0A__textFont"));
    DebugPtrToXHand("Palatino", peekhandle(HandlePtr(props), 8), 8);
    pokehandle(s, 86, props);
    LongRect d{0, 0, 50, 50};
    WEReference we = createwerec(s, &d, &d);
    ASSERT_NE(we, 0u);
    EXPECT_EQ(trailerof(peekhandle(s, 62)).font, 21);  // written back into the stored trailer
    EXPECT_TRUE(logged(te.log, "InstallIotaObject"));
    // An empty text types in the trailer's style.
    EXPECT_EQ(te.styleat(we, 0).tsFont, 21);
    EXPECT_EQ(te.styleat(we, 0).tsSize, 10);
}

TEST_F(TextFixture, InstanceTags) {
    EXPECT_EQ(GetWERecDirtyFlag(0), 0);
    WEReference we = te.make("", geneva12);
    EXPECT_EQ(GetWERecDirtyFlag(we), 0);  // no tag yet
    te.WESetUserInfo(tagDIRT, 256, we);
    EXPECT_EQ(GetWERecDirtyFlag(we), 1);
    SetWERecDirtyFlag(we, -1);
    int32_t raw = 0;
    te.WEGetUserInfo(tagDIRT, &raw, we);
    EXPECT_EQ(raw, -1);  // widened with its sign
    int32_t margin = 5;
    EXPECT_FALSE(GetWERecSpotMargin(we, &margin));
    EXPECT_EQ(margin, 0);
    SetWERecSpotMargin(we, 0x00030002);
    EXPECT_TRUE(GetWERecSpotMargin(we, &margin));
    EXPECT_EQ(margin, 0x00030002);
    EXPECT_TRUE(GetWERecSpotMargin(0, &margin));
    EXPECT_EQ(margin, 0);
}

// A background spot list: field 5 (text "abc" and second alternate data), button 7 (per card, version 4,
// live control 77), field 9 without a text.
Handle backspots() {
    Handle list = DebugNewHandleClear(3 * 98);
    uint8_t* p = HandlePtr(list);
    poke16(p, 0, 300), poke16(p, 2, 2), poke32(p, 6, 5);
    pokehandle(p, 62, hand(std::string(2, '\0') + "abc" + std::string(14, '\0')));
    Handle alt = DebugNewHandle(0);
    setaltdata(alt, hand("cf"), 104);
    pokehandle(p, 94, alt);
    p += 98;
    poke16(p, 0, 201), poke16(p, 2, 1), poke32(p, 6, 7);
    poke32(p, 10, 0x800000 | 0x200000 | 0x40000 | 0x40);
    poke16(p, 34, 3);
    poke32(p, 46, 77);
    p += 98;
    poke16(p, 0, 300), poke16(p, 2, 2), poke32(p, 6, 9);
    return list;
}

void dumpspots(Handle list) {
    for (int i = 0; i < 3; i++) {
        uint8_t* p = HandlePtr(list) + 98 * i;
        Handle c = peekhandle(p, 62);
        if (validhandle(c)) DebugDisposeHandle(c);
        clearalt(p);
    }
    DebugDisposeHandle(list);
}

TEST_F(TextFixture, BackgroundTextsOfACard) {
    Handle spots = backspots();
    Handle dest = hand("stale");
    ASSERT_EQ(getbacktext(spots, dest), 0);
    std::string t = text(dest);
    ASSERT_EQ(t.size(), 8 + 19 + 8u);
    EXPECT_EQ(peek32(t.data(), 0), 5);
    EXPECT_EQ(peek32(t.data(), 4), 19);
    EXPECT_EQ(t.substr(10, 3), "abc");
    EXPECT_EQ(peek32(t.data(), 27), 9);
    EXPECT_EQ(peek32(t.data(), 31), 0);
    DebugDisposeHandle(dest);
    dumpspots(spots);
}

TEST_F(TextFixture, PerCardExtrasComeBackFromTheCard) {
    Handle spots = backspots();
    Handle cardalt{};
    ASSERT_EQ(getbacktextextras(spots, &cardalt), 0);  // what the card keeps of its background
    ASSERT_TRUE(validhandle(getaltdata(cardalt, 201)));
    // The background moves on: the field loses its extras, the button its hilite and value.
    uint8_t* p = HandlePtr(spots);
    clearalt(p);
    poke32(p + 98, 10, 0x800000 | 0x200000 | 0x40000);
    poke16(p + 98, 34, 0);
    ASSERT_EQ(putbacktextextras(spots, &cardalt), 0);
    p = HandlePtr(spots);
    EXPECT_EQ(text(getaltdata(peekhandle(p, 94), 104)), "cf");
    EXPECT_TRUE(validhandle(peekhandle(p + 2 * 98, 94)));  // every text field gets a list, maybe empty
    EXPECT_TRUE(peek32(p + 98, 10) & 0x40);
    EXPECT_EQ(peek16(p + 98, 34), 3);
    EXPECT_TRUE(logged(seams.list.log, "SetControlValue 77 3"));
    EXPECT_TRUE(logged(seams.list.log, "HiliteControl 77 2"));

    // A button the card has no record of loses its hilite; without a 201 block hilites stay.
    poke32(p + 98, 6, 8);
    ASSERT_EQ(putbacktextextras(spots, &cardalt), 0);
    p = HandlePtr(spots);
    EXPECT_FALSE(peek32(p + 98, 10) & 0x40);
    EXPECT_TRUE(logged(seams.list.log, "HiliteControl 77 0"));
    deletealt(cardalt, 201);
    poke32(p + 98, 10, 0x800000 | 0x40);
    ASSERT_EQ(putbacktextextras(spots, &cardalt), 0);
    EXPECT_TRUE(peek32(HandlePtr(spots) + 98, 10) & 0x40);
    dumpalt(cardalt);
    dumpspots(spots);
}

}  // namespace

// The text range of a packed text is checked against the handle: a damaged style count never puts the
// start past the trailer.
TEST(PackedTextRange, StyleCountIsCheckedAgainstTheHandle) {
    struct Case {
        int16_t count;
        int32_t size;  // the handle's size
        int16_t err;
        int32_t start, end;
    } cases[] = {
        {0, 2 + 3 + 14, 0, 2, 5},         // no styles, three characters
        {-4, 2 + 14, 0, 2, 2},            // a negative count is none
        {1, 2 + 20 + 1 + 14, 0, 22, 23},  // one style, one character
        {1, 2 + 20 + 14, 0, 22, 22},      // one style, no characters
        {2, 2 + 20 + 14, kErrDamagedRecord, -1, -1},
        {32767, 64, kErrDamagedRecord, -1, -1},  // the start would lie far past the end
        {0, 10, kErrDamagedRecord, -1, -1},      // no room for the trailer
    };
    for (const Case& c : cases) {
        Handle h = NewHandleClear(c.size);
        std::memcpy(HandlePtr(h), &c.count, 2);
        int32_t start = -1, end = -1;
        EXPECT_EQ(packedtextrange(h, &start, &end), c.err) << c.count << " " << c.size;
        EXPECT_EQ(start, c.start) << c.count;
        EXPECT_EQ(end, c.end) << c.count;
        DisposeHandle(h);
    }
    int32_t start = -1, end = -1;
    EXPECT_EQ(packedtextrange(nilhandle, &start, &end), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

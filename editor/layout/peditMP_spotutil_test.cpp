// The layout window's spot-list helpers: colours remapped to the edited card's table, the selected
// objects' script windows closed, and a field's live record fitted to its moved and resized object.
#include "editor/layout/peditMP_spotutil.h"

#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/shell/objectsMP.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pellamy {
namespace {

// The nearly red colour lies 1535 + 900 = 2435 from red but 64000 + 64635 = 128635 from green, so
// red must win.
constexpr RGBColor kRed{65535, 0, 0}, kGreen{0, 65535, 0}, kNearRed{64000, 900, 0};

// Builds a list handle with one record per object. The records carry their data handles along, so
// a test disposes of pixels and member lists itself, apart from the list.
Handle spotlist(const std::vector<SpotRecord>& spots) {
    Handle h = NewHandle(Size(spots.size() * sizeof(SpotRecord)));
    for (size_t i = 0; i < spots.size(); i++) putspotat(h, int16_t(i), &spots[i]);
    return h;
}

// All four colour bytes start out equal, so whichever one a test reads back shows what the map did
// to that index. The rest of the record is zero: no data handle and no colour-bitmap flag.
SpotRecord object(int16_t style, int16_t kind, uint8_t colour) {
    SpotRecord s{};
    setspottype(&s, style);
    setspotkind(&s, kind);
    setspotfillfore(&s, colour);
    setspotpenfore(&s, colour);
    setspotfillback(&s, colour);
    setspotpenback(&s, colour);
    return s;
}

// The card's layout stands in for a background record too, because the helper reads the setting at
// the same offset in both. Everything but the setting is zero.
Handle record(int16_t setting) {
    Handle h = NewHandle(sizeof(CardObject));
    std::memset(HandlePtr(h), 0, sizeof(CardObject));
    poke16(HandlePtr(h), offsetof(CardObject, reserved14), setting);
    return h;
}

// Gives each test an old colour table and two possible targets in which red sits at different
// indices, so the index an object ends up with tells which table was used.
struct ChangeColor : ::testing::Test {
    KeepState<LayoutEditorData> keep{mirror()};
    CTabHandle source = NewCTable(256), card = NewCTable(256), back = NewCTable(256);
    void SetUp() override {
        // The old table: 1 red, 2 green, 3 nearly red. The card's: red at 7 and again at 200, green at
        // 9; the background's: red at 4.
        SetCTabEntry(source, 1, &kRed);
        SetCTabEntry(source, 2, &kGreen);
        SetCTabEntry(source, 3, &kNearRed);
        SetCTabEntry(card, 7, &kRed);
        SetCTabEntry(card, 200, &kRed);
        SetCTabEntry(card, 9, &kGreen);
        SetCTabEntry(back, 4, &kRed);
        mirror().cardclut = card;
        mirror().backclut = back;
        // Equal settings, so the card's table is the target unless a test changes them.
        mirror().cardrecord = record(1);
        mirror().backrecord = record(1);
    }
    void TearDown() override {
        // The tables are disposed of through the fixture's own members, not through the mirror, so
        // a test may set the mirror's table to nil without losing the handle. The two records are
        // taken from the mirror.
        for (Handle h : {source, card, back, mirror().cardrecord, mirror().backrecord}) DisposeHandle(h);
    }
};

TEST_F(ChangeColor, ObjectsBitmapsAndGroupMembersTakeTheNearestColoursOfTheCardsTable) {
    // Both bitmaps get the same pixels 1, 2, 3 and the same colour 2; only the flag set below
    // tells them apart.
    Handle colourpixels = NewHandle(3), plainpixels = NewHandle(3);
    const uint8_t px[3] = {1, 2, 3};
    std::memcpy(HandlePtr(colourpixels), px, 3);
    std::memcpy(HandlePtr(plainpixels), px, 3);
    SpotRecord colourbitmap = object(spotbitmap, spotgraphic, 2),
               plainbitmap = object(spotbitmap, spotgraphic, 2);
    setspotcolorbits(&colourbitmap, int16_t(kColourBitmapFlag));
    setspotdata(&colourbitmap, colourpixels);
    setspotdata(&plainbitmap, plainpixels);
    // The members use 3 and 2 while the group itself uses 1, so a mapped member cannot be mistaken
    // for a mapped group.
    Handle members = spotlist({object(1, spotgraphic, 3), object(1, spotgraphic, 2)});
    SpotRecord group = object(spotgroup, spotgraphic, 1);
    setspotdata(&group, members);
    Handle spots =
        spotlist({object(1, spotgraphic, 1), colourbitmap, plainbitmap, group, object(1, spotgraphic, 1)});

    pedit::changecolor(spots, 0, 4, source);  // the last object is past the end
    SpotRecord s;
    getspotat(spots, 0, &s);
    EXPECT_EQ(spotfillfore(&s), 7);  // the first exact red, not the one at 200
    EXPECT_EQ(spotpenback(&s), 7);
    getspotat(spots, 1, &s);
    EXPECT_EQ(spotfillfore(&s), 2);  // a colour bitmap maps its pixels, not its colours
    // Pixel 1 (red) goes to 7, 2 (green) to 9, and 3 (nearly red) to 7 as well.
    EXPECT_EQ(std::vector<uint8_t>(HandlePtr(colourpixels), HandlePtr(colourpixels) + 3),
              (std::vector<uint8_t>{7, 9, 7}));
    getspotat(spots, 2, &s);
    EXPECT_EQ(spotfillfore(&s), 9);  // a plain bitmap maps its colours, not its pixels
    EXPECT_EQ(HandlePtr(plainpixels)[0], 1);
    getspotat(spots, 3, &s);
    EXPECT_EQ(spotfillfore(&s), 1);  // a group's members are mapped, not the group
    SpotRecord m;
    getspotat(members, 0, &m);
    EXPECT_EQ(spotfillfore(&m), 7);  // nearly red goes to red
    getspotat(members, 1, &m);
    EXPECT_EQ(spotpenfore(&m), 9);
    getspotat(spots, 4, &s);
    // The end is exclusive: with 0 and 4, record 4 keeps its old index 1.
    EXPECT_EQ(spotfillfore(&s), 1);
    for (Handle h : {spots, members, colourpixels, plainpixels}) DisposeHandle(h);
}

TEST_F(ChangeColor, TheTableIsTheBackgroundsOnlyWhenItsSettingIsBelowTheCards) {
    struct Case {
        int16_t back, card;
        uint8_t red;
    };
    // Below, equal and above: 0 against 1 takes the background's red at 4, while 1 against 1 and 2
    // against 1 take the card's red at 7.
    for (const Case c : {Case{0, 1, 4}, Case{1, 1, 7}, Case{2, 1, 7}}) {
        poke16(HandlePtr(mirror().backrecord), offsetof(CardObject, reserved14), c.back);
        poke16(HandlePtr(mirror().cardrecord), offsetof(CardObject, reserved14), c.card);
        Handle spots = spotlist({object(1, spotgraphic, 1)});
        pedit::changecolor(spots, 0, 1, source);
        SpotRecord s;
        getspotat(spots, 0, &s);
        EXPECT_EQ(spotfillfore(&s), c.red) << c.back << " " << c.card;
        DisposeHandle(spots);
    }
    // Without the card's table (no colour mode) nothing changes.
    mirror().cardclut = nilhandle;
    // The settings left by the last case, 2 and 1, still choose the card's table. That is now nil,
    // so changecolor returns before it touches the list.
    Handle spots = spotlist({object(1, spotgraphic, 1)});
    pedit::changecolor(spots, 0, 1, source);
    SpotRecord s;
    getspotat(spots, 0, &s);
    EXPECT_EQ(spotfillfore(&s), 1);
    DisposeHandle(spots);
}

// A card with a field and two buttons. The tests reach them by list position: the field is record
// 0, the buttons are 1 and 2.
struct SpotUtil : LayoutFixture {
    std::string manifest() const override {
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,260\n"
               "card first background back\n"
               "field Words rect 20,20,120,200 text \"Some words here\"\n"
               "button Go rect 200,260,230,360\n"
               "button Stop rect 200,100,230,200\n";
    }
};

TEST_F(SpotUtil, OnlyTheSelectedObjectsScriptWindowsCloseInListOrder) {
    ASSERT_NE(openlayout(0), 0u);
    Handle spots = mirror().layerspots;
    std::vector<WindowRef> scripts;
    for (int16_t i = 0; i < 3; i++) {
        SpotRecord s;
        getspotat(spots, i, &s);
        Handle data = NewHandle(10);
        std::memset(HandlePtr(data), 0, 10);
        poke16(HandlePtr(data), kScriptKindOffset, kObjectSpot);
        std::memcpy(HandlePtr(data) + kScriptIdOffset, &mirror().layerid, 4);
        const int32_t id = spotid(&s);
        std::memcpy(HandlePtr(data) + kScriptSecondIdOffset, &id, 4);
        DeskEntry e;
        e.kind = kScriptEditor;
        // The window references are plain numbers with no window behind them, so the test watches
        // the messages sent to them.
        e.window = WindowRef(0x5100 + i);
        e.privatedata = data;
        e.project = project.get();
        ASSERT_EQ(addwind(&e), 0);
        scripts.push_back(e.window);
        // Records 0 and 2 are selected and 1 is not, which checks both the choice and the order of
        // closing.
        setspotselect(&s, i == 1 ? 0 : 1);
        putspotat(spots, i, &s);
    }
    // Drops whatever was noted while the windows were being set up, so that only the messages of
    // the call below are counted.
    notedmessages().clear();
    pedit::descriptspot(spots);
    std::vector<WindowRef> closed;
    for (const NotedMessage& n : notedmessages())
        if (n.message == kMsgClose) closed.push_back(n.window);
    EXPECT_EQ(closed, (std::vector<WindowRef>{scripts[0], scripts[2]}));
    for (WindowRef w : scripts) {
        DeskEntry e;
        // The entry is looked up first because the data handle can only be reached through it; it
        // is disposed of before the entry is dropped.
        if (getwind(w, &e)) DisposeHandle(e.privatedata);
        dumpwind(w);
    }
}

TEST_F(SpotUtil, AFieldsRecordFollowsItsObjectMovedAndResized) {
    ::mainglobals.hooks.textengine.scrolled = [](uint32_t) {};
    ASSERT_NE(openlayout(0), 0u);
    Handle spots = mirror().layerspots;
    const WERecHandle we = westupidestext(spots, 0);
    ASSERT_NE(we, 0u);
    TextEngineSeam& te = textengine();
    // The first rectangle is 100 high and 180 wide like the field in the manifest, so it only
    // moves the object; the second keeps that corner and grows to 160 by 270, which covers the
    // resized case.
    for (const Rect r : {Rect{40, 60, 140, 240}, Rect{40, 60, 200, 330}}) {
        SpotRecord s;
        getspotat(spots, 0, &s);
        setspotbounds(&s, r);
        putspotat(spots, 0, &s);
        // resyncwe reads the bounds from the record passed in, so the copy must already hold the
        // new rectangle.
        EXPECT_EQ(pedit::resyncwe(&s, we), we);
        LongRect dest{}, view{}, gotdest{}, gotview{};
        // The expected rectangles come from the same ldestview the helper uses. It leaves the left
        // margin out, which is why the margin is added to the expected destination below.
        pedit::ldestview(spotbytes(&s), &dest, &view);
        Rect margins{};
        const int16_t left = pedit::fldmargins(spotbytes(&s), &margins);
        te.WEGetViewRect(&gotview, we);
        te.WEGetDestRect(&gotdest, we);
        EXPECT_EQ((std::vector<int32_t>{gotview.top, gotview.left, gotview.bottom, gotview.right}),
                  (std::vector<int32_t>{view.top, view.left, view.bottom, view.right}));
        EXPECT_EQ(gotdest.left, dest.left + left);
        // The margin shifts the destination without narrowing it.
        EXPECT_EQ(gotdest.right - gotdest.left, dest.right - dest.left);
        EXPECT_EQ(te.WEGetPort(we), GrafPtr(currport()));
        // Redrawing and the line breaks are allowed again.
        EXPECT_EQ(te.WEFeatureFlag(weFInhibitRedraw, weBitTest, we), 0);
    }
}

}  // namespace
}  // namespace pellamy

// The icon picker: the lists built from a project's resource directory (each id once, 'icns' over
// 'cicn' over 'ICON', the default selected, the list shown first), the grid's keys, clicks and scroll
// bar as tables of moves, and a golden image of the picker with its grid.
#include "runtime/dialogmenus/iconpickRT.h"

#include "platform/quickdraw/Icons_testkit.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/project/resourceproject.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp = tvproject;

namespace {

constexpr OSType kICON = FourCC("ICON"), kCicn = FourCC("cicn"), kIcns = FourCC("icns");

// The resources of icons given as {type, id}.
std::vector<tp::ProjectResource> iconresources(const std::vector<std::pair<OSType, int32_t>>& icons) {
    std::vector<tp::ProjectResource> out;
    for (size_t i = 0; i < icons.size(); i++) {
        iconkit::Bytes data;
        if (icons[i].first == kICON) data = iconkit::bwicon();
        if (icons[i].first == kCicn)
            data = iconkit::coloricon(32, 32, {0xFFFFFF, 0xE02020, 0x2050E0},
                                      [](int x, int y) { return (x + y) % 16 < 8 ? 1 : 2; });
        if (icons[i].first == kIcns)
            data = iconkit::iconfamily(
                {{"ICN#", iconkit::discmaskicn()}, {"il32", iconkit::il32(0x20, 0xA0, 0x40)}});
        out.push_back({icons[i].first, icons[i].second, data, "icon " + std::to_string(i)});
    }
    return out;
}

// A project whose resource directory holds the icons given as {type, id}.
struct IconsProject : tp::OpenResourceProject {
    explicit IconsProject(const std::vector<std::pair<OSType, int32_t>>& icons, const char* name = "icons.tv")
        : tp::OpenResourceProject(iconresources(icons), name) {}
};

// A shown list of n entries (system-like, nothing held).
IconPicker pickerof(int32_t n, int32_t selection = -1) {
    IconPicker p;
    p.layer = kIconListSystem;
    for (int32_t i = 0; i < n; i++) p.lists[kIconListSystem].push_back({0, i, kIcns, nilhandle, nullptr});
    p.selections[kIconListSystem] = selection;
    return p;
}

TEST(IconPicker, EachIdOnceFamiliesOverColourOverBlackAndWhite) {
    IconsProject project({{kICON, 128},
                          {kIcns, 128},
                          {kCicn, 129},
                          {kICON, 129},
                          {kICON, 130},
                          {kCicn, 130},
                          {kIcns, 130},
                          {kIcns, 131},
                          {kCicn, 131}});
    ASSERT_TRUE(project.ctx);
    IconPicker p;
    buildlow(&p, kIconListProject, project.ctx, 130);
    const std::vector<IconListEntry>& l = p.lists[kIconListProject];
    ASSERT_EQ(l.size(), 4u);
    const std::pair<int32_t, OSType> want[] = {{128, kIcns}, {129, kCicn}, {130, kIcns}, {131, kIcns}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(l[i].id, want[i].first) << i;
        EXPECT_EQ(l[i].type, want[i].second) << i;
        EXPECT_TRUE(HandleIsLive(l[i].data)) << i;
    }
    EXPECT_EQ(p.selections[kIconListProject], 2);
    releaseiconlists(&p);
    EXPECT_TRUE(p.lists[kIconListProject].empty());
}

TEST(IconPicker, TheListShownFirstFollowsTheDefault) {
    IconsProject mine({{kICON, 128}}, "mine.tv"), shared({{kICON, 128}, {kICON, 200}}, "shared.tv");
    ASSERT_TRUE(mine.ctx && shared.ctx);
    KeepState keep(mainglobals.recordstore.sharedproject);
    mainglobals.recordstore.sharedproject = shared.ctx;
    struct Case {
        int32_t id;
        int16_t layer;
        int32_t selection;
    };
    for (const Case c : {Case{128, kIconListProject, 0}, Case{200, kIconListShared, 1},
                         Case{int32_t(FourCC("trsh")), kIconListSystem, 18}, Case{5, kIconListProject, -1}}) {
        IconPicker p;
        buildiconlists(&p, mine.ctx, c.id);
        EXPECT_TRUE(p.sharedbuilt);
        EXPECT_EQ(p.layer, c.layer) << c.id;
        EXPECT_EQ(iconselection(p), c.selection) << c.id;
        if (c.layer == kIconListSystem) {
            EXPECT_EQ(iconcaption(p), "icns Creator = 'macs', Type = 'trsh'");
        }
        releaseiconlists(&p);
    }
    // An application file never offers the shared project's icons.
    mine.ctx->appfile = 1;
    IconPicker p;
    buildiconlists(&p, mine.ctx, 200);
    EXPECT_FALSE(p.sharedbuilt);
    EXPECT_EQ(p.layer, kIconListProject);
    int16_t item = 0;
    EXPECT_FALSE(iconkey(&p, '2', true, &item));  // its button is hidden
    releaseiconlists(&p);
    mine.ctx->appfile = 0;
}

TEST(IconPicker, TheAnswerNamesTheIconItsProjectAndACollision) {
    IconsProject mine({{kCicn, 200}, {kICON, 300}}, "mine.tv"),
        shared({{kICON, 200}, {kICON, 300}, {kIcns, 400}}, "shared.tv");
    ASSERT_TRUE(mine.ctx && shared.ctx);
    KeepState keep(mainglobals.recordstore.sharedproject);
    mainglobals.recordstore.sharedproject = shared.ctx;
    IconPicker p;
    buildiconlists(&p, mine.ctx, 200);
    EXPECT_EQ(iconanswer(p, kIconItemOK), "200\rcicn\rmine.tv");
    EXPECT_EQ(iconanswer(p, kIconItemCancel), "0");
    EXPECT_EQ(iconanswer(p, kIconItemNone), "");
    // From the shared project: an 'ICON' 200 where the project has a 'cicn' 200 collides; so does an
    // 'ICON' over an 'ICON'; an id the project lacks does not.
    showiconlist(&p, kIconListShared);
    struct Case {
        int32_t selection;
        const char* answer;
    };
    for (const Case c :
         {Case{0, "200\rICON\rshared.tv\rcollision"}, Case{1, "300\rICON\rshared.tv\rcollision"},
          Case{2, "400\ricns\rshared.tv"}, Case{-1, "0"}}) {
        p.selections[kIconListShared] = c.selection;
        EXPECT_EQ(iconanswer(p, kIconItemOK), c.answer) << c.selection;
    }
    showiconlist(&p, kIconListSystem);
    p.selections[kIconListSystem] = 18;
    EXPECT_EQ(iconanswer(p, kIconItemOK), "trsh\ricns");
    releaseiconlists(&p);
}

TEST(IconPicker, ScrollMaximumCountsRowsBeyondTheFourShown) {
    for (const auto& [count, max] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {25, 0}, {40, 0}, {41, 1}, {100, 6}})
        EXPECT_EQ(iconscrollmax(pickerof(count)), max) << count;
}

TEST(IconPicker, KeysMoveTheSelectionAndScrollItIntoView) {
    struct Case {
        int32_t count, selection, scroll;
        uint8_t key;
        int32_t wantselection, wantscroll;
    };
    const Case cases[] = {
        {12, 11, 0, 31, 11, 0},    // down on the last row stops at the last icon
        {12, 11, 0, 29, 11, 0},    // right on the last icon stays
        {12, -1, 0, 31, 0, 0},     // down with no selection takes the first
        {0, -1, 0, 31, -1, 0},     // an empty list keeps no selection
        {0, -1, 0, 28, -1, 0},     // ... whatever the key
        {100, 35, 0, 31, 45, 1},   // down from 35 to 45 puts row 1 on top
        {100, 45, 1, 30, 35, 1},   // up stays in view
        {100, 12, 1, 30, 2, 0},    // up above the first shown row scrolls to it
        {100, 5, 0, 12, 5, 4},     // page down moves the grid 4 rows and keeps the selection
        {100, 5, 4, 12, 5, 6},     // ... no further than the maximum
        {100, 5, 6, 11, 5, 2},     // page up
        {100, 5, 3, 1, 5, 0},      // home
        {100, 5, 0, 4, 5, 6},      // end
        {100, 0, 0, 28, 0, 0},     // left at the first stays
        {100, 50, 5, 'x', 50, 5},  // another key does nothing
    };
    for (const Case& c : cases) {
        IconPicker p = pickerof(c.count, c.selection);
        p.scroll = c.scroll;
        int16_t item = 0;
        EXPECT_FALSE(iconkey(&p, c.key, false, &item));
        EXPECT_EQ(iconselection(p), c.wantselection) << c.count << " " << c.selection << " " << int(c.key);
        EXPECT_EQ(p.scroll, c.wantscroll) << c.count << " " << c.selection << " " << int(c.key);
    }
    // Return, Enter, Escape and Command-period end the dialog; Command-3 picks the system list and
    // leaves the list it came from without a selection.
    struct End {
        uint8_t key;
        bool command;
        int16_t item;
    };
    for (const End e :
         {End{13, false, kIconItemOK}, End{3, false, kIconItemOK}, End{27, false, kIconItemCancel},
          End{'.', true, kIconItemCancel}, End{'3', true, 8}, End{'1', true, 6}}) {
        IconPicker p = pickerof(12, 4);
        int16_t item = 0;
        EXPECT_TRUE(iconkey(&p, e.key, e.command, &item)) << int(e.key);
        EXPECT_EQ(item, e.item) << int(e.key);
        if (e.command && e.key != '.') {
            EXPECT_EQ(iconselection(p), -1);
        }
    }
}

// The filter and the scroll action of the callback table work on the picker that runs, and on none
// while none does.
TEST(IconPicker, TheTablesFilterAndScrollActionWorkOnThePickerThatRuns) {
    IconPicker p = pickerof(100, 5);
    EventRecord down{keyDown, 31, 0, {}, 0}, ret{keyDown, 13, 0, {}, 0}, repeat{autoKey, 29, 0, {}, 0};
    int16_t item = 0;
    EXPECT_FALSE(PdialogRTfiltericon(0, &ret, &item)) << "no picker runs";
    PdialogRTiconscroll(0, 21);
    KeepState<IconPicker*> keep{dialogmenusown().iconpicker};
    dialogmenusown().iconpicker = &p;
    EXPECT_FALSE(PdialogRTfiltericon(0, &down, &item));
    EXPECT_EQ(iconselection(p), 15);
    EXPECT_FALSE(PdialogRTfiltericon(0, &repeat, &item));
    EXPECT_EQ(iconselection(p), 16);
    EXPECT_TRUE(PdialogRTfiltericon(0, &ret, &item));
    EXPECT_EQ(item, kIconItemOK);
    PdialogRTiconscroll(0, 21);
    EXPECT_EQ(p.scroll, 1);
    PdialogRTiconscroll(0, 23);
    EXPECT_EQ(p.scroll, 4);
}

TEST(IconPicker, ClicksSelectCellsOfTheListAndADoubleClickConfirms) {
    IconPicker p = pickerof(12);
    auto at = [](int16_t column, int16_t row) {
        return Point{int16_t(kIconGrid.top + row * kIconCell + 20),
                     int16_t(kIconGrid.left + column * kIconCell + 20)};
    };
    int16_t item = 0;
    EXPECT_FALSE(iconclick(&p, at(5, 1), false, &item));  // index 15 lies past the 12 icons
    EXPECT_EQ(iconselection(p), -1);
    EXPECT_FALSE(iconclick(&p, at(1, 1), false, &item));
    EXPECT_EQ(iconselection(p), 11);
    EXPECT_FALSE(iconclick(&p, Point{10, 10}, true, &item));  // outside the grid
    EXPECT_TRUE(iconclick(&p, at(3, 0), true, &item));
    EXPECT_EQ(item, kIconItemOK);
    EXPECT_EQ(iconselection(p), 3);
    // The scroll bar: arrows by one row, page parts by three, kept within the range; the wheel too.
    IconPicker q = pickerof(100);
    for (const auto& [part, want] :
         std::vector<std::pair<int16_t, int32_t>>{{20, 0}, {21, 1}, {23, 4}, {23, 6}, {22, 3}}) {
        iconscroll(&q, part);
        EXPECT_EQ(q.scroll, want) << part;
    }
    iconwheel(&q, -10);
    EXPECT_EQ(q.scroll, 6);
    iconwheel(&q, 2);
    EXPECT_EQ(q.scroll, 4);
}

TEST(IconPicker, TheScrollBarsPagePartsLieEitherSideOfItsThumbAndTheThumbDrags) {
    IconPicker p = pickerof(100);  // 10 rows, 4 shown: rows 0 to 6
    const int16_t h = int16_t(kIconScrollLeft + kIconScrollWidth / 2);
    const int16_t top = int16_t(kIconScrollTop + kIconScrollWidth),
                  bottom = int16_t(kIconScrollBottom - kIconScrollWidth);
    struct Case {
        int32_t scroll;
        int16_t v, part;
    };
    for (const Case& c : std::vector<Case>{{0, int16_t(kIconScrollTop + 2), 20},
                                           {0, int16_t(kIconScrollBottom - 2), 21},
                                           {0, int16_t(top + 5), 129},  // the thumb at the top
                                           {0, int16_t(bottom - 5), 23},
                                           {6, int16_t(top + 5), 22},
                                           {6, int16_t(bottom - 5), 129},
                                           // below the bar's middle but above the thumb
                                           {6, int16_t((top + bottom) / 2 + 5), 22},
                                           {0, int16_t((top + bottom) / 2 - 5), 23}}) {
        p.scroll = c.scroll;
        EXPECT_EQ(iconbarpart(p, Point{c.v, h}), c.part) << c.scroll << " at " << c.v;
    }
    EXPECT_EQ(iconbarpart(p, Point{int16_t(top + 5), int16_t(kIconScrollLeft - 1)}), 0);
    EXPECT_EQ(iconbarpart(pickerof(40), Point{int16_t(top + 5), h}), 0);  // every row shown: no range
    // The thumb's middle follows the pointer, and the rows stay in their range past either end.
    for (const auto& [v, want] : std::vector<std::pair<int16_t, int32_t>>{
             {bottom, 6}, {int16_t(bottom + 40), 6}, {top, 0}, {int16_t((top + bottom) / 2), 3}}) {
        icondragthumb(&p, Point{v, h});
        EXPECT_EQ(p.scroll, want) << v;
    }
}

TEST(IconPicker, GoldenPickerWithItsGrid) {
    IconsProject project({{kICON, 128}, {kCicn, 129}, {kIcns, 130}, {kICON, 131}, {kCicn, 132}});
    ASSERT_TRUE(project.ctx);
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GetGWorld(&savedport, &saveddevice);
    GWorldPtr world = 0;
    const Rect bounds{0, 0, kIconDialogHeight, kIconDialogWidth};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nilhandle, 0, 0), 0);
    SetGWorld(world, 0);
    IconPicker p;
    p.prompt = "Choose the button's icon:";
    buildiconlists(&p, project.ctx, 130);
    EXPECT_EQ(iconcaption(p), "icns ID = 130  icon 2");
    drawiconpicker(p);
    EXPECT_EQ(golden::compare("iconpicker"), "");
    // The system list scrolled to its second row, with the trash selected.
    showiconlist(&p, kIconListSystem);
    p.selections[kIconListSystem] = 18;
    p.scroll = 1;
    drawiconpicker(p);
    EXPECT_EQ(golden::compare("iconpickersystem"), "");
    releaseiconlists(&p);
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
}

}  // namespace

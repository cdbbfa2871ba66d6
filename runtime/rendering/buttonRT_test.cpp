// Buttons: every style plain, highlighted and disabled in a golden image; icons ('ICON', 'cicn',
// 'icns' and the "iconData" property) in a second; where names go by alignment; the grey outline of a
// button that shows nothing; the icon-family bit; the icon rectangle of a family; and icon look-ups in
// a project's resources.
#include "runtime/rendering/buttonRT.h"

#include "platform/quickdraw/Icons_testkit.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/ThemeControls.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/project/projectbuilder.h"
#include "testing/project/resourceproject.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace tp = tvproject;

namespace {

using cardkit::Card;

constexpr int32_t kIcon = 128, kColourIcon = 129, kFamily = 130, kShortIcon = 131, kBigColourIcon = 132;

Handle texthandle(const std::string& s) {
    Handle h = NewHandle(Size(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

// A button as the button tool makes one: black pen, white fill, showName, 12-point text centred; a
// theme style carries control values.
SpotRecord button(int16_t style, Rect r, const std::string& name, uint32_t flags = 0) {
    static int32_t id = 100;
    tp::Spot s(style, spotbutton, id++);
    s.flags(uint32_t(spotflagvisible | spotflagshowname | spotflagautohilite) | flags)
        .bounds(r.top, r.left, r.bottom, r.right);
    SpotRecord spot;
    std::memcpy(&spot, s.rec.data(), sizeof spot);
    cardkit::blackpen(&spot);
    setspotshowfill(&spot, 1);
    setspottextfont(&spot, 3);
    setspottextsize(&spot, 12);
    if (style == spotrectbutton || style == spotpolygon2) {
        Pattern white;
        std::memset(white.pat, 0, 8);
        setspotfillpat(&spot, white);
    } else {
        setspotflags(&spot, int32_t(uint32_t(spotflags(&spot)) | spotflagversion4));
        const int16_t values[4] = {30, 0, 100, 20};  // value, minimum, maximum, view size
        std::memcpy(spotbytes(&spot) + spotcontrolvalueoff, values, sizeof values);
        spotbytes(&spot)[spottickmarksoff] = 5;
    }
    if (!name.empty()) setspotname(&spot, texthandle(name));
    return spot;
}

// Gives the spot one user property, of the name and the value (which the property takes).
void setuserprop(SpotRecord* spot, const char* name, Handle value) {
    uint8_t key[256];
    key[0] = uint8_t(std::min<size_t>(std::strlen(name), 255));
    std::memcpy(key + 1, name, key[0]);
    Handle props = NewHandle(sizeof(UserPropEntry));
    const UserPropEntry e{int32_t(namekey(key)), texthandle(name), value};
    std::memcpy(HandlePtr(props), &e, sizeof e);
    setspotuserprops(spot, props);
}

// A headless window of the bounds (a document window's kind), the current card window for the scope.
struct CardWindow {
    WindowRef window;
    explicit CardWindow(const char* title, Rect bounds = Rect{0, 0, 400, 600})
        : window(NewHeadlessWindow(&bounds, 114, title)) {
        mainglobals.appshell.currwind.window = window;
    }
    ~CardWindow() {
        mainglobals.appshell.currwind.window = 0;
        DisposeWindow(window);
    }
    CardWindow(const CardWindow&) = delete;
    CardWindow& operator=(const CardWindow&) = delete;
    operator WindowRef() const { return window; }
};

// Disposes of the names and user properties of the card's buttons (the kit disposes of the rest).
void disposebuttons(Handle list) {
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        if (HandleValid(spotname(&s))) DisposeHandle(spotname(&s));
        if (HandleValid(spotuserprops(&s))) {
            const int32_t n = GetHandleSize(spotuserprops(&s)) / int32_t(sizeof(UserPropEntry));
            for (int32_t k = 0; k < n; k++) {
                UserPropEntry e;
                std::memcpy(&e, HandlePtr(spotuserprops(&s)) + size_t(k) * sizeof e, sizeof e);
                DisposeHandle(e.name);
                DisposeHandle(e.value);
            }
            DisposeHandle(spotuserprops(&s));
        }
    }
}

struct StyleName {
    int16_t style;
    const char* name;
};
constexpr StyleName kStyles[] = {
    {200, "Rect"},    {201, "Push"},  {202, "Polygon"}, {203, "Radio"}, {204, "Check"},   {205, "Bevel"},
    {206, "Popup"},   {207, ""},      {209, ""},        {210, "Tab"},   {211, ""},        {212, ""},
    {213, ""},        {214, ""},      {215, ""},        {216, ""},      {217, ""},        {218, ""},
    {219, "Details"}, {220, "Group"}, {221, "Second"},  {222, ""},      {223, "Placard"}, {225, ""},
    {226, "Header"},  {228, ""},      {229, ""},        {230, "Seg"},   {231, "Combo"},   {232, "Search"},
};

// A polygon button's points inside the cell: a wide arrow pointing right.
Handle arrowpolygon(Rect r) {
    const int16_t t = r.top, l = r.left, b = r.bottom, rt = r.right, m = int16_t((t + b) / 2);
    return cardkit::polygondata(
        {{t, l}, {t, int16_t(rt - 14)}, {m, rt}, {b, int16_t(rt - 14)}, {b, l}, {t, l}});
}

void add(Card& card, SpotRecord s) {
    cardkit::append(card.card(), s);
}

// ---- a project holding the icons ----

struct IconProject : tp::OpenResourceProject {
    IconProject()
        : tp::OpenResourceProject(
              {{FourCC("ICON"), kIcon, iconkit::bwicon()},
               {FourCC("cicn"), kColourIcon,
                iconkit::coloricon(
                    24, 24, {0xFFFFFF, 0xE02020, 0x2050E0, 0xF0C000},
                    [](int x, int y) { return (x < 12 ? 1 : 2) + ((y / 6) % 2 == 0 && x % 6 < 3 ? 1 : 0); })},
               {FourCC("icns"), kFamily,
                iconkit::iconfamily(
                    {{"ICN#", iconkit::discmaskicn()}, {"il32", iconkit::il32(0x20, 0xA0, 0x40)}})},
               {FourCC("ICON"), kShortIcon, iconkit::Bytes(127, 0xFF)},
               {FourCC("cicn"), kBigColourIcon,
                iconkit::coloricon(48, 48, {0xFFFFFF, 0x2050E0}, [](int, int) { return 1; })}}) {}
    Handle familydata() {
        Handle h{};
        lowicns(ctx, kFamily, &h);
        return h;
    }
};

TEST(ButtonGolden, EveryStylePlainHighlightedAndDisabled) {
    constexpr int16_t kCellW = 104, kCellH = 30, kGap = 6;
    Card card(2 * 3 * (kCellW + kGap) + kGap, 15 * (kCellH + kGap) + kGap, 32);
    const uint32_t variants[3] = {0, uint32_t(spotflaghilite), uint32_t(spotflagdisabled)};
    int16_t n = 0;
    for (const StyleName& s : kStyles) {
        const int16_t row = int16_t(n % 15), group = int16_t(n / 15);
        n++;
        for (int16_t v = 0; v < 3; v++) {
            const int16_t left = int16_t(kGap + (group * 3 + v) * (kCellW + kGap)),
                          top = int16_t(kGap + row * (kCellH + kGap));
            const Rect r{top, left, int16_t(top + kCellH), int16_t(left + kCellW)};
            SpotRecord b = button(s.style, r, s.name, variants[v]);
            if (s.style == spotpolygon2) setspotdata(&b, arrowpolygon(r));
            add(card, b);
        }
    }
    card.draw();
    EXPECT_EQ(golden::compare("buttons32"), "");
    disposebuttons(card.card());
}

// Native controls drawn through their live controls in a card window, in each state: enabled,
// highlighted, mixed, disabled, and the valued kinds at their minimum, middle and maximum. After the
// draw each control is parked (or live, for the kinds that stay on the card), never lost.
TEST(ButtonGolden, ControlStatesThroughTheLiveControls) {
    constexpr int16_t kCellW = 120, kCellH = 26, kGap = 6;
    Card card(4 * (kCellW + kGap) + kGap, 9 * (kCellH + kGap) + kGap, 32);
    const CardWindow window("controls");
    ASSERT_TRUE(window);
    const uint32_t hilite = uint32_t(spotflaghilite), mixed = uint32_t(spotflagmixedvalue | spotflaghilite),
                   off = uint32_t(spotflagdisabled);
    struct Row {
        int16_t style;
        const char* name;
        uint32_t flags[4];
        int16_t values[4];  // the value of each cell (when the kind has a range 0 to 100)
    };
    const Row rows[] = {
        {204, "Check", {0, hilite, mixed, off}, {0, 0, 0, 0}},
        {203, "Radio", {0, hilite, mixed, off | hilite}, {0, 0, 0, 0}},
        {201, "Push", {0, hilite, uint32_t(spotflagdefault), off}, {0, 0, 0, 0}},
        {209, "", {0, 0, 0, off}, {0, 50, 100, 50}},
        {213, "", {0, 0, 0, off}, {0, 50, 100, 50}},
        {214, "", {0, 0, 0, off}, {0, 50, 100, 50}},
        {216, "", {0, 0, 0, off}, {0, 50, 100, 50}},
        {205, "Bevel", {0, hilite, 0, off}, {0, 0, 0, 0}},
        {210, "Tab", {0, 0, 0, off}, {1, 2, 1, 1}},
    };
    int16_t row = 0;
    for (const Row& r : rows) {
        for (int16_t k = 0; k < 4; k++) {
            const int16_t left = int16_t(kGap + k * (kCellW + kGap)),
                          top = int16_t(kGap + row * (kCellH + kGap));
            SpotRecord b = button(r.style, Rect{top, left, int16_t(top + kCellH - 4), int16_t(left + kCellW)},
                                  r.name, r.flags[k]);
            poke16(&b, spotcontrolvalueoff, r.values[k]);
            if (r.style == buttontabs) poke16(&b, spotcontrolmaxoff, 2);
            add(card, b);
        }
        row++;
    }
    card.draw();
    EXPECT_EQ(golden::compare("controlstates32"), "");
    for (int16_t i = 0; i < spotcount(card.card()); i++) {
        SpotRecord s;
        getspotat(card.card(), i, &s);
        const ControlRef c = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
        EXPECT_TRUE(IsValidControlHandle(c)) << i;
    }
    // Every control goes with its values back in its spot before the card is left.
    putdowncontrols(card.card());
    for (int16_t i = 0; i < spotcount(card.card()); i++) {
        SpotRecord s;
        getspotat(card.card(), i, &s);
        EXPECT_EQ(peek32(&s, spotcontroloff), 0) << i;
    }
    disposebuttons(card.card());
}

// Radio groups from "radioData" (stacked in a tall rectangle, side by side in a row, disabled) and the
// two group boxes, drawn through their live controls in a card window.
TEST(ButtonGolden, RadioGroupsAndGroupBoxes) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    Card card(420, 180, 32);
    const CardWindow window("groups");
    ASSERT_TRUE(window);
    const auto radios = [](Rect r, const char* lines, int16_t value, uint32_t flags) {
        SpotRecord b = button(buttonradio, r, "Group", flags);
        poke16(&b, spotcontrolvalueoff, value);
        setuserprop(&b, "radioData", texthandle(lines));
        return b;
    };
    add(card, radios(Rect{10, 10, 110, 130}, "Red\rGreen\r\rBlue", 2, 0));  // the empty line is skipped
    add(card, radios(Rect{120, 10, 144, 200}, "Yes\rNo", 1, 0));
    add(card, radios(Rect{10, 140, 60, 260}, "On\rOff", 2, uint32_t(spotflagdisabled)));
    add(card, button(buttonprimarygroup, Rect{10, 280, 90, 410}, "Primary"));
    add(card, button(buttonsecondarygroup, Rect{100, 280, 170, 410}, "Secondary"));
    card.draw();
    EXPECT_EQ(golden::compare("radiogroups32"), "");

    // Three buttons stacked in a rectangle 100 pixels tall (rows of 18: 12-point text + 4, at least
    // 18) start 0, 41 and 82 below its top; the group's value turns its second button on.
    SpotRecord s;
    ASSERT_TRUE(getspotat(card.card(), 0, &s));
    const ControlRef group = docontrolup(&s, 0);
    ASSERT_TRUE(IsValidControlHandle(group));
    uint16_t n = 0;
    ASSERT_EQ(CountSubControls(group, &n), noErr);
    ASSERT_EQ(n, 3);
    const int16_t tops[3] = {10, 51, 92};
    for (uint16_t k = 1; k <= n; k++) {
        ControlRef b = 0;
        ASSERT_EQ(GetIndexedSubControl(group, k, &b), noErr);
        Rect r;
        GetControlBounds(b, &r);
        EXPECT_EQ(r.top, tops[k - 1]) << k;
        EXPECT_EQ(GetControl32BitValue(b), k == 2 ? 1 : 0) << k;
        EXPECT_EQ(int32_t(GetControlReference(b)), spotid(&s)) << k;
    }
    EXPECT_EQ(GetControl32BitValue(group), 2);
    // Two buttons in a row 24 pixels tall stand side by side, each at its best width and the width
    // left over shared between them.
    SpotRecord row;
    ASSERT_TRUE(getspotat(card.card(), 1, &row));
    const ControlRef pair = docontrolup(&row, 0);
    ControlRef yes = 0, no = 0;
    ASSERT_EQ(GetIndexedSubControl(pair, 1, &yes), noErr);
    ASSERT_EQ(GetIndexedSubControl(pair, 2, &no), noErr);
    Rect a, b, besta, bestb;
    GetControlBounds(yes, &a);
    GetControlBounds(no, &b);
    GetBestControlRect(yes, &besta, nullptr);
    GetBestControlRect(no, &bestb, nullptr);
    const int16_t gap = int16_t(190 - (besta.right - besta.left) - (bestb.right - bestb.left));
    EXPECT_EQ(a.left, 10);
    EXPECT_EQ(b.left, 10 + (besta.right - besta.left) + gap);
    EXPECT_EQ(b.right, 200);
    EXPECT_EQ(a.bottom - a.top, 24) << "the row's whole height";
    docontroldown(&row);
    putspotat(card.card(), 1, &row);
    // A click's choice: the group's value turns the other buttons off; the value goes back to the spot.
    SetControl32BitValue(group, 3);
    ControlRef third = 0;
    GetIndexedSubControl(group, 3, &third);
    EXPECT_EQ(GetControl32BitValue(third), 1);
    putspotat(card.card(), 0, &s);
    putdowncontrols(card.card());
    ASSERT_TRUE(getspotat(card.card(), 0, &s));
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 3);
    EXPECT_FALSE(IsValidControlHandle(third)) << "the buttons go with their group";
    disposebuttons(card.card());
}

// Data browsers drawn through their live controls (made by the builders, as the player installs them):
// the header shows the columns of "columnData" sharing its width and at their justifications, the rows below
// are striped; a browser without columns shows its header empty; a disabled one in light greys.
TEST(ButtonGolden, DataBrowserRows) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    Card card(420, 200, 32);
    const CardWindow window("browsers");
    ASSERT_TRUE(window);
    const auto browser = [](Rect r, const char* columns, uint32_t flags) {
        SpotRecord b = button(buttondatabrowser, r, "", flags);
        setDataBrowserBehavior(spotbytes(&b), kBrowserListView);
        if (columns) setuserprop(&b, "columnData", texthandle(columns));
        return b;
    };
    add(card,
        browser(Rect{10, 10, 120, 260}, "Name\ttext\t40\t120\tleft\rSize\tnumber\t20\t60\tright\rKind", 0));
    add(card, browser(Rect{10, 270, 120, 410}, nullptr, 0));
    add(card,
        browser(Rect{130, 10, 190, 260}, "Done\tcheckbox\t20\t50\tcenter\rTask", uint32_t(spotflagdisabled)));
    card.draw();
    EXPECT_EQ(golden::compare("databrowsers32"), "");
    SpotRecord s;
    ASSERT_TRUE(getspotat(card.card(), 0, &s));
    ThemeBrowserColumn columns[4];
    Str255 titles[4];
    const ControlRef made = docontrolup(&s, 0);
    EXPECT_EQ(GetControlProcID(made), kControlDataBrowserProc);
    ASSERT_EQ(browsercolumns(&s, columns, titles, 4), 3);
    EXPECT_EQ(columns[0].width, 105);  // the three share the 250 pixels between their limits
    EXPECT_EQ(columns[1].justification, -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(titles[2] + 1), titles[2][0]), "Kind");
    EXPECT_EQ(browsercolumns(&s, columns, titles, 2), 2) << "no more than the room";
    putspotat(card.card(), 0, &s);
    putdowncontrols(card.card());
    disposebuttons(card.card());
}

// Tabs and segmented controls drawn through their live controls show their items side by side, the
// selected one in blue: three tabs with the second selected, two segments with the first, and disabled
// tabs in greys.
TEST(ButtonGolden, TabsAndSegmentsShowTheirItems) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    Card card(420, 170, 32);
    const CardWindow window("tabs");
    ASSERT_TRUE(window);
    const auto control = [](int16_t style, Rect r, const char* prop, const char* items, int16_t value,
                            uint32_t flags) {
        SpotRecord b = button(style, r, "Name", flags);
        setuserprop(&b, prop, texthandle(items));
        make4spot(spotbytes(&b));
        poke16(&b, spotcontrolvalueoff, value);
        return b;
    };
    add(card, control(buttontabs, Rect{10, 10, 70, 410}, "tabData", "One\rTwo\rThree", 2, 0));
    add(card, control(buttonsegmented, Rect{80, 10, 104, 250}, "segmentData", "Left\rRight", 1, 0));
    add(card, control(buttontabs, Rect{110, 10, 160, 260}, "tabData", "Alpha\rBeta", 1,
                      uint32_t(spotflagdisabled)));
    card.draw();
    EXPECT_EQ(golden::compare("tabsegments32"), "");
    putdowncontrols(card.card());
    disposebuttons(card.card());
}

TEST(ButtonGolden, IconsOfTheThreeKindsAndTheirLooks) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    IconProject project;
    ASSERT_TRUE(project.ctx);
    struct Cell {
        int32_t icon;
        const char* name;
        uint32_t flags;
        bool fill;
    } cells[] = {
        {kIcon, "", 0, true},
        {kIcon, "Ring", uint32_t(spotflaghilite), false},
        {kIcon, "Ring", uint32_t(spotflagdisabled), true},
        {kColourIcon, "", 0, true},
        {kColourIcon, "Colour", uint32_t(spotflaghilite), true},
        {kColourIcon, "Colour", uint32_t(spotflagdisabled), true},
        {kFamily, "", 0, true},
        {kFamily, "Family", 0, true},
        {kFamily, "Family", uint32_t(spotflaghilite), true},
        {kFamily, "Family", uint32_t(spotflagdisabled), true},
        {0, "iconData", 0, true},
        {0, "Menu", uint32_t(spotflagpoparrow), true},
        {kColourIcon, "Polygon", 0, true},
        {kIcon, "", uint32_t(spotflaghilite), false},
        {kFamily, "Polygon", uint32_t(spotflagdisabled), true},
    };
    for (int16_t depth : {32, 8}) {
        Card card(6 * 90 + 10, 3 * 74 + 10, depth);
        mainglobals.appshell.currwind.path = project.ctx;
        int16_t n = 0;
        for (const Cell& c : cells) {
            const int16_t left = int16_t(10 + (n % 6) * 90), top = int16_t(10 + (n / 6) * 74);
            n++;
            const Rect r{top, left, int16_t(top + 64), int16_t(left + 80)};
            // The third row: polygon buttons.
            SpotRecord b = button(n > 12 ? spotpolygon2 : spotrectbutton, r, c.name, c.flags);
            if (n > 12) setspotdata(&b, arrowpolygon(r));
            setspoticonid(&b, c.icon);
            setspotshowfill(&b, c.fill);
            if (c.name == std::string("iconData")) {
                setuserprop(&b, "iconData", project.familydata());
            }
            if (c.flags & spotflagpoparrow) setspottextalign(&b, -2);
            add(card, b);
        }
        card.draw();
        EXPECT_EQ(golden::compare(depth == 32 ? "buttonicons32" : "buttonicons8"), "");
        // The family buttons and the iconData one keep the icon-family bit; the others have it clear.
        for (int16_t i = 0; i < n; i++) {
            SpotRecord s;
            getspotat(card.card(), i, &s);
            const bool family = cells[i].icon == kFamily || i == 10;  // 10: iconData
            EXPECT_EQ((spotflags2(&s) & spotflag2iconfamily) != 0, family) << i;
        }
        disposebuttons(card.card());
        mainglobals.appshell.currwind.path = nullptr;
    }
}

bool same(const Rect& a, const Rect& b) {
    return EqualRect(&a, &b);
}

// The leftmost column with a dark pixel in the rows of the rectangle; -1 for none.
int16_t leftmostdark(const Card& card, Rect r) {
    for (int16_t h = r.left; h < r.right; h++)
        for (int16_t v = r.top; v < r.bottom; v++) {
            const RGBColor c = card.pixel(h, v);
            if (c.red < 0x8000 && c.green < 0x8000) return h;
        }
    return -1;
}

TEST(Buttons, NamesGoWhereTheirAlignmentPutsThem) {
    const std::string name = "Wide name";
    struct Case {
        int16_t align;
        int16_t (*left)(int16_t w);
    } cases[] = {{-2, [](int16_t) { return int16_t(7); }},
                 {-1, [](int16_t w) { return int16_t(93 - w); }},
                 {0, [](int16_t w) { return int16_t(50 - (w >> 1)); }}};
    for (const Case& c : cases) {
        Card card(100, 40, 32);
        SpotRecord b = button(spotrectbutton, Rect{0, 0, 40, 100}, name);
        setspotshowpen(&b, 0);
        setspottextalign(&b, c.align);
        add(card, b);
        card.draw();
        TextFont(3);
        TextSize(12);
        const int16_t w = TextWidth(name.data(), 0, int16_t(name.size()));
        const int16_t at = leftmostdark(card, Rect{1, 1, 39, 99});
        EXPECT_GE(at, c.left(w)) << c.align;
        EXPECT_LE(at, c.left(w) + 2) << c.align;
        disposebuttons(card.card());
    }
}

TEST(Buttons, AButtonShowingNothingIsOutlinedOnlyUnderTheObjectTools) {
    struct Case {
        int16_t tool;
        bool pen;
        bool outlined;
    } cases[] = {{100, false, false}, {603, false, true}, {600, false, true}, {603, true, false}};
    for (const Case& c : cases) {
        Card card(60, 40, 32, c.tool);
        SpotRecord b = button(spotrectbutton, Rect{10, 10, 30, 50}, "");
        setspotshowfill(&b, 0);
        setspotshowpen(&b, c.pen);
        add(card, b);
        card.draw();
        // The frame's top edge: the grey pattern leaves every other pixel white; the pen none.
        int whites = 0, darks = 0;
        for (int16_t h = 12; h < 48; h++) (card.white(h, 10) ? whites : darks)++;
        if (c.pen)
            EXPECT_EQ(whites, 0) << c.tool;
        else if (c.outlined)
            EXPECT_TRUE(whites > 10 && darks > 10) << c.tool;
        else
            EXPECT_EQ(darks, 0) << c.tool;
        disposebuttons(card.card());
    }
}

TEST(Buttons, TheIconFamilyBitFollowsTheIconDataProperty) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    IconProject project;
    ASSERT_TRUE(project.ctx);
    Card card(100, 80, 32);
    mainglobals.appshell.currwind.path = project.ctx;
    SpotRecord b = button(spotrectbutton, Rect{0, 0, 80, 100}, "");
    setuserprop(&b, "iconData", project.familydata());
    add(card, b);
    card.draw();
    SpotRecord s;
    getspotat(card.card(), 0, &s);
    EXPECT_TRUE(spotflags2(&s) & spotflag2iconfamily);
    // Without the property the next drawing clears the bit (the button has no icon at all then).
    disposebuttons(card.card());
    setspotuserprops(&s, nilhandle);
    setspoticonid(&s, kIcon);
    setspotname(&s, nilhandle);
    putspotat(card.card(), 0, &s);
    card.draw();
    getspotat(card.card(), 0, &s);
    EXPECT_FALSE(spotflags2(&s) & spotflag2iconfamily);
    mainglobals.appshell.currwind.path = nullptr;
}

// A transparent rectangle button (no name, fill or pen) showing an icon family is hit under the browse
// tool exactly where its icon paints, and anywhere in its bounds under any other tool.
TEST(Buttons, ATransparentIconButtonIsHitOnItsIconUnderTheBrowseTool) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    IconProject project;
    ASSERT_TRUE(project.ctx);
    Card card(100, 80, 32);
    mainglobals.appshell.currwind.path = project.ctx;
    SpotRecord b = button(spotrectbutton, Rect{0, 0, 80, 100}, "");
    setspotshowfill(&b, 0);
    setspotshowpen(&b, 0);
    setspotflags(&b, int32_t(uint32_t(spotflags(&b)) & ~uint32_t(spotflagshowname)));
    setuserprop(&b, "iconData", project.familydata());
    add(card, b);
    KeepState keep(mainglobals.appshell.currwind.thetool);
    mainglobals.appshell.currwind.thetool = kToolBrowse;
    card.draw();
    int32_t painted = 0, wrong = 0;
    for (int16_t v = 0; v < 80; v++)
        for (int16_t h = 0; h < 100; h++) {
            const bool ink = !card.white(h, v);
            painted += ink;
            wrong += ink != (ptinspot(card.card(), 0, Point{v, h}) != 0);
        }
    EXPECT_GT(painted, 300);  // the icon's disc
    EXPECT_EQ(wrong, 0);
    mainglobals.appshell.currwind.thetool = kToolButton;
    EXPECT_EQ(ptinspot(card.card(), 0, Point{2, 2}), 1);
    mainglobals.appshell.currwind.thetool = kToolBrowse;
    EXPECT_EQ(ptinspot(card.card(), 0, Point{2, 2}), 0);
    disposebuttons(card.card());
    mainglobals.appshell.currwind.path = nullptr;
}

TEST(Buttons, AnIconFamilysRectangleInAButton) {
    const iconkit::Bytes big = iconkit::iconfamily({{"it32", iconkit::Bytes(8)}});
    const iconkit::Bytes huge = iconkit::iconfamily({{"ic09", iconkit::Bytes(8)}});
    Handle family = cardkit::handleof(big), largest = cardkit::handleof(huge);
    SpotRecord b = button(spotrectbutton, Rect{0, 0, 60, 100}, "");
    Rect r{};
    calcicnsrect(&b, nullptr, &r, nullptr, family);
    EXPECT_TRUE(same(r, Rect{4, 24, 56, 76}));  // 52 pixels (60 - 8), centred
    const NameMetrics m{10, 3};
    int16_t gap = -1;
    calcicnsrect(&b, &m, &r, &gap, family);
    EXPECT_EQ(gap, 5);                          // (60 - 13 - 31) / 3
    EXPECT_TRUE(same(r, Rect{9, 34, 40, 65}));  // 31 pixels, at top + 5 + 4
    // Without room nothing is written; with room the largest family draws at 512.
    SpotRecord tiny = button(spotrectbutton, Rect{0, 0, 8, 100}, "");
    Rect untouched{1, 2, 3, 4};
    calcicnsrect(&tiny, nullptr, &untouched, nullptr, family);
    EXPECT_TRUE(same(untouched, Rect{1, 2, 3, 4}));
    SpotRecord wide = button(spotrectbutton, Rect{0, 0, 600, 600}, "");
    calcicnsrect(&wide, nullptr, &r, nullptr, largest);
    EXPECT_EQ(r.right - r.left, 512);
    DisposeHandle(family);
    DisposeHandle(largest);
}

TEST(Buttons, APopUpArrowMovesTheNameLeftAndEndsSevenPixelsInside) {
    int16_t left[2] = {0, 0}, right = 0;
    for (bool arrow : {false, true}) {
        Card card(160, 30, 32);
        SpotRecord b =
            button(spotrectbutton, Rect{0, 0, 30, 160}, "Choose", arrow ? uint32_t(spotflagpoparrow) : 0);
        setspotshowpen(&b, 0);
        add(card, b);
        card.draw();
        left[arrow] = leftmostdark(card, Rect{1, 1, 29, 159});
        if (arrow)
            for (int16_t h = 158; h > 0 && !right; h--)
                for (int16_t v = 1; v < 29; v++)
                    if (!card.white(h, v)) right = h;
        disposebuttons(card.card());
    }
    TextFont(3);
    TextSize(12);
    const int16_t w = TextWidth("Choose", 0, 6), grown = int16_t(w + CharWidth('m') + CharWidth(' '));
    EXPECT_EQ(left[0] - left[1], (grown >> 1) - (w >> 1));
    EXPECT_LE(right, 160 - 7 - 1);  // the last painted column
    EXPECT_GE(right, 160 - 7 - 2);
}

TEST(Buttons, AHitOnAnIconFamilyFollowsItsShape) {
    // A 32-pixel disc: black bits, the disc as its mask.
    iconkit::Bytes icn(256, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy < 196) {
                icn[size_t(y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
                icn[size_t(128 + y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        }
    Handle family = cardkit::handleof(iconkit::iconfamily({{"ICN#", icn}}));
    const SpotRecord b = button(spotrectbutton, Rect{0, 0, 60, 100}, "");
    // The icon lies at (14, 34) to (46, 66): its centre is on the disc, its corner is not.
    EXPECT_EQ(testicnsbtn(Point{30, 50}, &b, family), 1);
    EXPECT_EQ(testicnsbtn(Point{15, 35}, &b, family), 0);
    EXPECT_EQ(testicnsbtn(Point{30, 10}, &b, family), 0);
    EXPECT_EQ(testicnsbtn(Point{30, 50}, &b, nilhandle), 0);
    DisposeHandle(family);
}

TEST(Buttons, IconLookupsInTheProjectsResources) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    mainglobals.appshell.currwind = WindRecord{};
    mainglobals.appshell.currwind.path = project.ctx;
    uint8_t bits[kBWIconBytes];
    EXPECT_EQ(geticon(kIcon, bits), 1);
    EXPECT_EQ(bits[4 * 4], 0x0F);
    // Missing, and truncated: 128 zero bytes and 0.
    for (int32_t id : {999, kShortIcon}) {
        std::memset(bits, 0xEE, sizeof bits);
        EXPECT_EQ(geticon(id, bits), 0) << id;
        EXPECT_EQ(std::count(bits, bits + kBWIconBytes, 0), kBWIconBytes) << id;
    }
    CIconHandle cicon{};
    ASSERT_EQ(getcicon(kColourIcon, &cicon), 1);
    EXPECT_EQ(ciconimage(cicon).width, 24);
    DisposeHandle(cicon);
    EXPECT_EQ(getcicon(kIcon, &cicon), 0);  // no 'cicn' of that id
    IconFamilyRef family{};
    ASSERT_EQ(geticns(kFamily, &family), 1);
    DisposeHandle(family);
    EXPECT_EQ(geticns(FourCC("fold"), &family), 0);  // no system icons here
    mainglobals.appshell.currwind = WindRecord{};
}

// The box of the pixels within r that are not white (or, with `blue`, that are the icon's blue).
Rect inkbox(const Card& card, Rect r, bool blue = false) {
    Rect box{32767, 32767, -32767, -32767};
    for (int16_t v = r.top; v < r.bottom; v++)
        for (int16_t h = r.left; h < r.right; h++) {
            const RGBColor c = card.pixel(h, v);
            if (blue ? (c.blue > 0xC000 && c.red < 0x4000) : !card.white(h, v)) {
                box.top = std::min(box.top, v), box.left = std::min(box.left, h);
                box.bottom = std::max<int16_t>(box.bottom, int16_t(v + 1));
                box.right = std::max<int16_t>(box.right, int16_t(h + 1));
            }
        }
    return box;
}

TEST(Buttons, AColourIconKeepsItsOwnSizeAboveTheName) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    for (bool named : {false, true}) {
        Card card(120, 100, 32);
        mainglobals.appshell.currwind.path = project.ctx;
        SpotRecord b = button(spotrectbutton, Rect{0, 0, 100, 120}, named ? "Big" : "");
        setspoticonid(&b, kBigColourIcon);
        setspotshowpen(&b, 0);
        if (!named) setspotflags(&b, spotflags(&b) & ~spotflagshowname);
        add(card, b);
        card.draw();
        // 48 by 48 less its clear corner pixels, centred on (60, 50), 6 higher with the name.
        const int16_t top = int16_t(named ? 20 : 26);
        const Rect ink = inkbox(card, Rect{1, 1, 99, 119}, true);
        EXPECT_TRUE(same(ink, Rect{top, 36, int16_t(top + 48), 84}))
            << named << ": " << ink.top << "," << ink.left << "," << ink.bottom << "," << ink.right;
        disposebuttons(card.card());
        mainglobals.appshell.currwind.path = nullptr;
    }
}

TEST(Buttons, DisabledNamesAreGreyOnDeepBuffersAndPatternedOnShallowOnes) {
    for (int16_t buffer : {32, 1}) {
        Card card(100, 30, 32);
        mainglobals.rendering.offscreen.gScreenDepth = buffer;
        SpotRecord b = button(spotrectbutton, Rect{0, 0, 30, 100}, "MMMM", uint32_t(spotflagdisabled));
        setspotshowpen(&b, 0);
        setspottextface(&b, 1);  // bold: solid strokes
        add(card, b);
        card.draw();
        int black = 0, grey = 0;
        for (int16_t v = 1; v < 29; v++)
            for (int16_t h = 1; h < 99; h++) {
                const RGBColor c = card.pixel(h, v);
                if (c.red == 0) black++;
                if (c.red > 30000 && c.red < 40000) grey++;
            }
        if (buffer == 32) {
            EXPECT_EQ(black, 0);
            EXPECT_GT(grey, 20);
        } else {
            EXPECT_GT(black, 20);  // the strokes, every other pixel of them cleared
            const Rect ink = inkbox(card, Rect{1, 1, 29, 99});
            int cleared = 0;
            for (int16_t h = ink.left; h < ink.right; h++)
                if (card.white(h, int16_t((ink.top + ink.bottom) / 2))) cleared++;
            EXPECT_GT(cleared, (ink.right - ink.left) / 3);
        }
        disposebuttons(card.card());
    }
}

TEST(Buttons, TheHighlightTakesTheWindowsHighlightColour) {
    for (int16_t hilitecolor : {0, 3}) {
        Card card(60, 30, 32);
        mainglobals.appshell.currwind.hilitecolor = hilitecolor;
        SpotRecord b = button(spotrectbutton, Rect{0, 0, 30, 60}, "", uint32_t(spotflaghilite));
        add(card, b);
        card.draw();
        RGBColor want{0, 0, 0};
        if (hilitecolor) {
            CTabHandle t = GetCTable(8);
            CTabEntry(t, int16_t(hilitecolor - 1), &want);
            DisposeCTable(t);
        }
        const RGBColor got = card.pixel(30, 15);
        EXPECT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue) << hilitecolor;
        disposebuttons(card.card());
    }
}

TEST(Buttons, TinyCheckBoxesDrawNothing) {
    for (auto [w, h, drawn] : {std::tuple{14, 20, false}, {20, 11, false}, {15, 12, true}}) {
        Card card(40, 30, 32);
        SpotRecord b = button(buttoncheckbox, Rect{2, 2, int16_t(2 + h), int16_t(2 + w)}, "");
        setspotflags(&b, spotflags(&b) | spotflaghilite);
        add(card, b);
        card.draw();
        bool any = false;
        for (int16_t v = 0; v < 30; v++)
            for (int16_t x = 0; x < 40; x++) any = any || !card.white(x, v);
        EXPECT_EQ(any, drawn) << w << "x" << h;
        disposebuttons(card.card());
    }
}

}  // namespace

// The graphics of bevel buttons, round buttons and image wells, drawn through their live controls:
// a bevel button's title below, right of and left of its graphic by its alignment, or the graphic
// alone; the black-and-white icon as a picture (content type 4), a colour icon (2) and an icon family
// (5); highlighted and disabled; a bevel button whose icon is not found keeps its plain face. Each
// control's content goes with it.
TEST(ButtonGolden, BevelRoundAndImageWellGraphics) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    Card card(5 * 96 + 8, 3 * 72 + 8, 32);
    const CardWindow window("graphics");
    ASSERT_TRUE(window);
    mainglobals.appshell.currwind.path = project.ctx;
    struct Cell {
        int16_t style;
        const char* name;
        int32_t icon;
        int16_t contenttype, align;
        uint32_t flags;
    } cells[] = {
        {buttonbevel, "Below", kIcon, 4, 1, 0},
        {buttonbevel, "Right", kColourIcon, 2, -2, 0},
        {buttonbevel, "Left", kFamily, 5, -1, 0},
        {buttonbevel, "", kFamily, 5, 0, uint32_t(spotflaghilite)},
        {buttonbevel, "Gone", 4000, 5, 0, 0},
        {buttonround, "", kFamily, 0, 0, 0},
        {buttonround, "", kFamily, 5, 0, uint32_t(spotflagdisabled)},
        {buttonround, "", kColourIcon, 2, 0, 0},  // a round button shows icon families only
        {buttonimagewell, "", kIcon, 4, 0, 0},
        {buttonimagewell, "", kIcon, 4, 0, uint32_t(spotflagdisabled)},
        {buttonimagewell, "", kColourIcon, 2, 0, 0},
        {buttonimagewell, "", kFamily, 5, 0, 0},
        {buttonbevel, "Off", kColourIcon, 2, 1, uint32_t(spotflagdisabled)},
    };
    int16_t n = 0;
    for (const Cell& c : cells) {
        const int16_t left = int16_t(8 + (n % 5) * 96), top = int16_t(8 + (n / 5) * 72);
        n++;
        SpotRecord b =
            button(c.style, Rect{top, left, int16_t(top + 64), int16_t(left + 88)}, c.name, c.flags);
        setspoticonid(&b, c.icon);
        setContentType(spotbytes(&b), c.contenttype);
        setspottextalign(&b, c.align);
        add(card, b);
    }
    card.draw();
    EXPECT_EQ(golden::compare("controlgraphics32"), "");
    // The parked controls keep their content until they are disposed of, and it goes with them.
    std::vector<Handle> contents;
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        getspotat(card.card(), i, &s);
        const ControlRef c = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
        uint8_t bytes[6] = {};
        int32_t size = 0;
        int16_t kind = 0;
        if (GetControlData(c, 0, kControlContentTag, 6, bytes, &size) == noErr) std::memcpy(&kind, bytes, 2);
        const bool has = kind != 0;
        const bool want = i != 4 && i != 7;  // the icon not found; a colour icon in a round button
        EXPECT_EQ(has, want) << i;
        // The image the desktop's widget shows: the content at its natural size (32 pixels, a colour
        // icon its own 24; the room is 80 by 56), opaque where the icon is; none without content.
        const int16_t natural = cells[i].icon == kColourIcon ? 24 : 32;
        std::vector<uint8_t> image(4 + size_t(natural * natural * 4));
        size = 0;
        GetControlData(c, 0, kControlContentImageTag, int32_t(image.size()), image.data(), &size);
        EXPECT_EQ(size, has ? int32_t(image.size()) : 0) << i;
        if (has) {
            int16_t side[2];
            std::memcpy(side, image.data(), 4);
            EXPECT_EQ(side[0], natural) << i;
            EXPECT_EQ(side[1], natural) << i;
            bool dark = false;
            for (size_t p = 4; p < image.size(); p += 4) {
                uint32_t px;
                std::memcpy(&px, image.data() + p, 4);
                dark = dark || ((px >> 24) == 0xFF && (px & 0xFF) < 0x80);
            }
            EXPECT_TRUE(dark) << i;
            Handle h;
            std::memcpy(&h.id, bytes + 2, 4);
            contents.push_back(h);
        }
    }
    // Content taken away takes the image with it.
    SpotRecord first;
    getspotat(card.card(), 0, &first);
    const ControlRef withcontent = ControlRef(uint32_t(peek32(&first, spotcontroloff)));
    disposecontent(withcontent);
    int32_t left = -1;
    GetControlData(withcontent, 0, kControlContentImageTag, 0, nullptr, &left);
    EXPECT_EQ(left, 0);
    contents.erase(contents.begin());
    putdowncontrols(card.card());
    for (Handle h : contents) EXPECT_FALSE(HandleValid(h));
    mainglobals.appshell.currwind.path = nullptr;
    disposebuttons(card.card());
}

// A push button's icon: its icon family, else its colour icon, held by its control as a handle (none
// for an icon that is not found) and drawn at the right end of its face, or at the left end for
// right-aligned text, with the title beside it; the widget is told which side.
TEST(Buttons, PushButtonIconsSitBesideTheTitle) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    Card card(4 * 130 + 8, 48, 32);
    const CardWindow window("push icons");
    ASSERT_TRUE(window);
    mainglobals.appshell.currwind.path = project.ctx;
    struct Cell {
        int32_t icon;
        int16_t align, kind, placement;
    } cells[] = {
        {kFamily, 0, kControlContentIconRef, kControlPushButtonIconOnRight},
        {kColourIcon, 0, kControlContentCIconHandle, kControlPushButtonIconOnRight},
        {kFamily, -1, kControlContentIconRef, kControlPushButtonIconOnLeft},
        {4000, 0, 0, kControlPushButtonIconOnRight},
    };
    int16_t n = 0;
    for (const Cell& c : cells) {
        const int16_t left = int16_t(8 + n * 130);
        n++;
        SpotRecord b = button(buttonpush, Rect{8, left, 40, int16_t(left + 120)}, "OK", 0);
        setspoticonid(&b, c.icon);
        setspottextalign(&b, c.align);
        add(card, b);
    }
    card.draw();
    // The icons' coloured pixels in a strip at either end of a face; the face and the title "OK" are
    // grey.
    auto colourin = [](int16_t from, int16_t to) {
        for (int16_t v = 14; v < 34; v++)
            for (int16_t h = from; h < to; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                const int32_t hi = std::max({c.red, c.green, c.blue}),
                              lo = std::min({c.red, c.green, c.blue});
                if (hi - lo > 0x4000) return true;
            }
        return false;
    };
    for (int16_t i = 0; i < n; i++) {
        const Cell& c = cells[i];
        SpotRecord s;
        getspotat(card.card(), i, &s);
        const ControlRef control = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
        uint8_t bytes[6] = {};
        int32_t size = 0;
        int16_t kind = 0;
        if (GetControlData(control, 0, kControlContentTag, 6, bytes, &size) == noErr)
            std::memcpy(&kind, bytes, 2);
        EXPECT_EQ(kind, c.kind) << i;
        int16_t placement = 0;
        GetControlData(control, 0, kControlPushButtonContentPlacementTag, 2, &placement, &size);
        EXPECT_EQ(placement, c.placement) << i;
        const int16_t left = int16_t(8 + i * 130);
        const bool onright = colourin(int16_t(left + 90), int16_t(left + 116));
        const bool onleft = colourin(int16_t(left + 4), int16_t(left + 30));
        EXPECT_EQ(onright, c.kind && c.placement == kControlPushButtonIconOnRight) << i;
        EXPECT_EQ(onleft, c.kind && c.placement == kControlPushButtonIconOnLeft) << i;
    }
    putdowncontrols(card.card());
    mainglobals.appshell.currwind.path = nullptr;
    disposebuttons(card.card());
}

// The icon as a picture: 32 by 32, the icon's black bits black, a disabled spot's faded; nothing for an
// icon that is not found or is damaged.
TEST(ControlIconPicture, TheIconAt32By32AndItsDisabledLook) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    mainglobals.appshell.currwind.path = project.ctx;
    SpotRecord b = button(buttonbevel, Rect{0, 0, 40, 40}, "");
    const auto pixels = [](PicHandle pic) {
        Card canvas(32, 32, 32);
        const Rect r{0, 0, 32, 32};
        DrawPicture(pic, &r);
        return golden::capture();
    };
    setspoticonid(&b, kIcon);
    const PicHandle plain = GetIconAsPICT(&b);
    ASSERT_TRUE(plain);
    Rect frame;
    QDGetPictureBounds(plain, &frame);
    const Rect side{0, 0, 32, 32};
    EXPECT_TRUE(EqualRect(&frame, &side));
    setspotflags(&b, int32_t(uint32_t(spotflags(&b)) | spotflagdisabled));
    const PicHandle faded = GetIconAsPICT(&b);
    ASSERT_TRUE(faded);
    const golden::Image a = pixels(plain), d = pixels(faded);
    int32_t black = 0, darker = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        if (a.rgb[i] == 0) black++;
        if (a.rgb[i] < d.rgb[i]) darker++;
    }
    EXPECT_GT(black, 0);
    EXPECT_EQ(black, darker) << "every black pixel of the icon is lighter when disabled";
    KillPicture(plain);
    KillPicture(faded);
    for (int32_t id : {4000, kShortIcon}) {
        setspoticonid(&b, id);
        EXPECT_FALSE(GetIconAsPICT(&b)) << id;
        EXPECT_FALSE(GetIconResourceAsPICT(&b)) << id;
    }
    mainglobals.appshell.currwind.path = nullptr;
}

// A focused pop-up's ring shows all round it, above its bounds too; without focus nothing is drawn
// above it.
TEST(ButtonGolden, AFocusedPopUpShowsItsRingAboveItsBounds) {
    const CardWindow window("popupfocus", Rect{0, 0, 200, 300});
    ASSERT_TRUE(window);
    for (const uint32_t flags : {uint32_t(spotflagfocushilite), uint32_t(0)}) {
        SCOPED_TRACE(flags);
        Card card(200, 100, 32);
        add(card, button(buttonpopupmenu, Rect{30, 20, 50, 160}, "", flags));
        card.draw();
        int marked = 0;
        for (int16_t h = 30; h < 150; h++) {
            const RGBColor c = card.pixel(h, 28);
            if (c.red != 0xFFFF || c.green != 0xFFFF || c.blue != 0xFFFF) marked++;
        }
        EXPECT_EQ(marked > 0, flags != 0);
        putdowncontrols(card.card());
        disposebuttons(card.card());
    }
}

// A focused control's ring lies 2 pixels outside its bounds, beyond the pixel round them the control
// itself may draw in: it is drawn whole, on every side.
TEST(ButtonGolden, AFocusRingIsNotCutAtTheControlsEdge) {
    const CardWindow window("ringedge", Rect{0, 0, 200, 300});
    ASSERT_TRUE(window);
    Card card(200, 100, 32);
    const Rect r{30, 40, 50, 160};
    add(card, button(buttoncheckbox, r, "Check", uint32_t(spotflagfocushilite)));
    card.draw();
    const auto white = [&](int16_t h, int16_t v) {
        const RGBColor c = card.pixel(h, v);
        return c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF;
    };
    EXPECT_FALSE(white(int16_t(r.left - 2), 40)) << "left";
    EXPECT_FALSE(white(int16_t(r.right + 1), 40)) << "right";
    EXPECT_FALSE(white(100, int16_t(r.top - 2))) << "top";
    EXPECT_FALSE(white(100, int16_t(r.bottom + 1))) << "bottom";
    EXPECT_TRUE(white(int16_t(r.left - 3), 40));
    putdowncontrols(card.card());
    disposebuttons(card.card());
}

// Focus rings by kind, drawn through the live controls: a push button's pill reaching below it, a
// combo box's and a search field's rounded frames, a relevance bar's frame grown by 1, a check box's
// bounds.
TEST(ButtonGolden, FocusRingsByKind) {
    Card card(5 * 100 + 10, 50, 32);
    const CardWindow window("focus");
    ASSERT_TRUE(window);
    const int16_t styles[] = {buttonpush, buttoncombobox, buttonsearchfield, 216, buttoncheckbox};
    int16_t n = 0;
    for (int16_t style : styles) {
        const int16_t left = int16_t(10 + n++ * 100);
        add(card, button(style, Rect{14, left, 36, int16_t(left + 88)},
                         style == buttoncheckbox ? "Check" : "", uint32_t(spotflagfocushilite)));
    }
    card.draw();
    EXPECT_EQ(golden::compare("focusrings32"), "");
    putdowncontrols(card.card());
    disposebuttons(card.card());
}

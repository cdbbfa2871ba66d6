// Script dialogs drawn and keyed: a golden image of a dialog with an item of every kind and the six
// figures and text of user items; the picture fitted with its proportions; and the display filter's
// keys (Return, Enter, Escape, Command keys of buttons, typing and Tab between edit items) as a table.
#include "runtime/dialogmenus/scriptdrawRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/resources/ResourceFiles.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

DialogItem item(int16_t type, DialogRect r, const std::string& text = std::string()) {
    DialogItem i;
    i.type = type;
    i.rect = r;
    i.text = text;
    return i;
}

// A 32-bit offscreen world of the bounds, current while the object lives (`made` when it could be
// made); the world current before is made current again at its end.
struct DrawnWorld {
    explicit DrawnWorld(const Rect& bounds) {
        GetGWorld(&savedport, &saveddevice);
        made = NewGWorld(&world, 32, &bounds, nilhandle, 0, 0) == 0;
        if (made) SetGWorld(world, 0);
    }
    ~DrawnWorld() {
        if (!made) return;
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    DrawnWorld(const DrawnWorld&) = delete;
    DrawnWorld& operator=(const DrawnWorld&) = delete;
    bool made = false;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GWorldPtr world = 0;
};

// The colour of the current port's pixel.
RGBColor pixel(int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    return c;
}

// A dialog record over its own variable table (disposed with it), the variables' hooks installed.
struct Dialog {
    ScriptDialogRecord d;
    KeepState<VariableHooks> keep{mainglobals.hooks.variables};
    Dialog() {
        startupkit::install({"variablehooks", "hashtokens", "lexhooks"});
        d.vars = newvartable(0);
    }
    ~Dialog() { dumpvars(d.vars); }
    void add(const DialogItem& i) {
        d.model.items.push_back(i);
        d.model.itemdraws.push_back(0);
        d.count = int16_t(d.model.items.size());
    }
    void setvar(int16_t n, const std::string& text) {
        VarRecord rec{};
        ASSERT_EQ(getitemvars(d.vars, n, &rec, true), 0);
        Str255 s;
        s[0] = uint8_t(text.size());
        std::memcpy(s + 1, text.data(), text.size());
        ASSERT_EQ(stringtofred(s, handfred(rec.cell)), 0);
    }
    // Every item's variable holds its current state.
    void mirror() {
        for (int16_t n = 1; n <= d.count; n++) setvar(n, getitemstring(d, n));
    }
};

TEST(ScriptDialogDrawing, GoldenDialogOfEveryKindAndTheUserItemFigures) {
    Dialog g;
    g.d.model.dialog.bounds = {0, 0, 250, 420};
    g.add(item(kItemButton, {210, 330, 230, 400}, "OK"));
    g.add(item(kItemButton, {210, 250, 230, 320}, "Cancel"));
    DialogItem check = item(kItemCheckBox, {20, 20, 36, 120}, "Bold");
    check.value = 1;
    g.add(check);
    g.add(item(kItemRadio, {40, 20, 56, 120}, "Small"));
    DialogItem large = item(kItemRadio, {60, 20, 76, 120}, "Large");
    large.value = 1;
    g.add(large);
    g.add(item(kItemStaticText, {90, 20, 106, 70}, "Name:"));
    g.add(item(kItemEditText, {90, 80, 106, 200}, "Joe"));
    DialogItem bar = item(kItemControl, {120, 20, 136, 200});
    bar.minimum = 0, bar.maximum = 20, bar.value = 5;
    g.add(bar);
    DialogItem list = item(kItemControl, {20, 220, 86, 400});
    list.definition = kControlListDefinition;
    list.lines = {"Red", "Green", "Blue", "Grey"};
    list.selected = {false, true, false, false};
    g.add(list);
    // The six figures, then a text and an erased area over a filled one.
    for (int16_t f = 0; f < 6; f++) {
        const int16_t left = int16_t(220 + (f % 3) * 62), top = int16_t(100 + (f / 3) * 34);
        DialogItem u = item(kItemUser, {top, left, int16_t(top + 26), int16_t(left + 54)});
        u.procslot = int16_t(kSlotDrawBox + f);
        g.add(u);
    }
    DialogItem text = item(kItemUser, {150, 20, 200, 200});
    text.procslot = kSlotUserAction;
    g.add(text);
    g.mirror();
    g.setvar(g.d.count, "uvet\\User items draw their own text at size nine, wrapped to the item.");
    g.d.model.focus = 7;

    const Rect bounds{0, 0, 250, 420};
    const DrawnWorld drawn(bounds);
    ASSERT_TRUE(drawn.made);
    drawscriptdialog(g.d);
    EXPECT_EQ(golden::compare("scriptdialog"), "");
    // A user item whose variable went missing, or whose figure is unknown, draws nothing.
    const RGBColor before = pixel(22, 152);
    dumpvars(g.d.vars);
    g.d.vars = newvartable(0);
    g.d.model.items.back().procslot = kSlotUserAction;
    drawuseritem(g.d, g.d.count);
    const RGBColor after = pixel(22, 152);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// A picture of the size filled with one colour, as stored bytes.
tvproject::Bytes solidpicture(int16_t width, int16_t height, RGBColor colour) {
    PictWriter w;
    const Rect frame{0, 0, height, width};
    PictOpen(&w, &frame);
    PictRGBFore(&w, &colour);
    PictRect(&w, kQDGrafVerbPaint, &frame);
    PicHandle pic = PictClose(&w);
    tvproject::Bytes b(HandlePtr(pic), HandlePtr(pic) + GetHandleSize(pic));
    KillPicture(pic);
    return b;
}

// A user item's picture is read from its variable when it is drawn: stretched into the item, fitted
// with its proportions for ",p", another picture as soon as the variable names it.
TEST(ScriptDialogDrawing, UserItemPicturesFollowTheirVariable) {
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    ResFileRefNum ref = 0;
    ASSERT_EQ(OpenResourceBytes(
                  tvproject::makeresourcefork({{FourCC("PICT"), 128, "", solidpicture(200, 100, red)},
                                               {FourCC("PICT"), 129, "", solidpicture(50, 50, blue)}}),
                  &ref),
              noErr);
    Dialog g;
    DialogItem u = item(kItemUser, {10, 10, 110, 110});
    u.procslot = kSlotUserAction;
    g.add(u);
    const Rect bounds{0, 0, 120, 120};
    const DrawnWorld drawn(bounds);
    ASSERT_TRUE(drawn.made);
    auto at = [](int16_t h, int16_t v) {
        const RGBColor c = pixel(h, v);
        if (c.green > 0x8000) return '-';  // white, or anything light
        return c.red > 0x8000 ? 'r' : c.blue > 0x8000 ? 'b' : '-';
    };
    struct Case {
        const char* text;
        char top, middle;  // the item's pixels near its top and in its middle
    };
    for (const Case& c : {Case{"uvep\\128,p", '-', 'r'}, Case{"uvep\\128", 'r', 'r'},
                          Case{"uvep\\129", 'b', 'b'}, Case{"uvep\\130", '-', '-'}}) {
        EraseRect(&bounds);
        g.setvar(1, c.text);
        drawuseritem(g.d, 1);
        EXPECT_EQ(at(60, 20), c.top) << c.text;
        EXPECT_EQ(at(60, 60), c.middle) << c.text;
    }
    CloseResFile(ref);
}

TEST(ScriptDialogDrawing, PictureFittedWithItsProportions) {
    struct Case {
        Rect frame, item, want;
    };
    for (const Case& c : {
             Case{{0, 0, 100, 200}, {10, 10, 110, 110}, {35, 10, 85, 110}},  // 200 by 100 into 100 square
             Case{{0, 0, 200, 100}, {10, 10, 110, 110}, {10, 35, 110, 85}},  // 100 by 200
             Case{{0, 0, 50, 50}, {0, 0, 40, 80}, {0, 20, 40, 60}},          // a square into a wide item
             Case{{0, 0, 0, 0}, {0, 0, 40, 80}, {0, 0, 40, 80}},             // an empty frame is stretched
         }) {
        const Rect r = fitpicture(c.frame, c.item);
        EXPECT_TRUE(EqualRect(&r, &c.want)) << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    }
}

TEST(ScriptDialogClicks, AScrollBarsPagePartsLieEitherSideOfItsThumb) {
    // A bar 16 wide and 200 high: arrows 16 high, a track of 168.
    DialogItem bar = item(kItemControl, {0, 0, 200, 16});
    bar.minimum = 0, bar.maximum = 100;
    struct Case {
        int16_t value, v, part;
    };
    for (const Case& c : std::vector<Case>{{0, 5, 20},
                                           {0, 195, 21},
                                           {0, 20, 129},  // the thumb at the top
                                           {0, 90, 23},   // above the middle, below the thumb
                                           {100, 110, 22},
                                           {100, 180, 129},
                                           {50, 100, 129},
                                           {50, 30, 22},
                                           {50, 170, 23}}) {
        bar.value = c.value;
        EXPECT_EQ(scrollbarpart(bar, 8, c.v), c.part) << c.value << " at " << c.v;
    }
    EXPECT_EQ(scrollbarpart(bar, 20, 100), 0);
    // Across: the arrows at the ends of its width.
    DialogItem across = item(kItemControl, {0, 0, 16, 200});
    across.maximum = 10;
    EXPECT_EQ(scrollbarpart(across, 5, 8), 20);
    EXPECT_EQ(scrollbarpart(across, 150, 8), 23);
}

TEST(ScriptDialogKeys, TheDisplayFilterAsATableOfKeys) {
    // Item 1 OK, item 2 Cancel, 3 a Save button with Command-s, 4 and 6 edit items, 5 a button with
    // Command-/, 7 a static text.
    struct Key {
        const char* name;
        uint8_t c;
        bool command;
        bool ends;
        int16_t item;
    };
    const Key keys[] = {
        {"return", 13, false, true, 1},     {"enter", 3, false, true, 1},   {"escape", 27, false, true, 2},
        {"cmd-period", '.', true, true, 2}, {"cmd-s", 's', true, true, 3},  {"cmd-S", 'S', true, false, 0},
        {"cmd-/", '/', true, true, 5},      {"cmd-q", 'q', true, false, 0}, {"typed a", 'a', false, false, 0},
    };
    for (const Key& k : keys) {
        Dialog g;
        g.add(item(kItemButton, {100, 200, 120, 260}, "OK"));
        g.add(item(kItemButton, {100, 120, 120, 180}, "Cancel"));
        g.add(item(kItemButton, {100, 20, 120, 80}, "Save"));
        g.add(item(kItemEditText, {20, 20, 36, 200}, "one"));
        g.add(item(kItemButton, {60, 200, 80, 260}, "Slash"));
        g.add(item(kItemEditText, {40, 20, 56, 200}, "two"));
        g.add(item(kItemStaticText, {80, 20, 96, 200}, "x"));
        g.mirror();
        g.setvar(3, "bves\\Save");
        g.setvar(5, "bve/\\Slash");
        int16_t hit = 0;
        EXPECT_EQ(displaykey(&g.d, k.c, k.command, &hit), k.ends) << k.name;
        EXPECT_EQ(hit, k.item) << k.name;
    }
    // Return with item 1 disabled, or a static text, does nothing; without cancelling Escape does
    // nothing either.
    for (int16_t way = 0; way < 3; way++) {
        Dialog g;
        g.add(item(way == 1 ? kItemStaticText : kItemButton, {100, 200, 120, 260}, "OK"));
        g.add(item(kItemButton, {100, 120, 120, 180}, "Cancel"));
        if (way == 0) g.d.model.items[0].hilite = kControlInactive;
        g.mirror();
        int16_t hit = 0;
        if (way == 2) {
            mainglobals.dialogmenus.nocancel = 1;
            EXPECT_FALSE(displaykey(&g.d, 27, false, &hit));
            mainglobals.dialogmenus.nocancel = 0;
        } else {
            EXPECT_FALSE(displaykey(&g.d, 13, false, &hit)) << way;
        }
        EXPECT_EQ(hit, 0) << way;
    }
}

// The filters, the scroll action and the user items as the callback table holds them find the dialog
// by its number: keys and clicks end it by the same rules, the figures draw in the item, and a number
// that names no live dialog leaves everything alone.
TEST(ScriptDialogSlots, TheFiltersAndUserItemsFindTheDialogByItsNumber) {
    Dialog g;
    g.add(item(kItemButton, {100, 200, 120, 260}, "OK"));
    DialogItem bar = item(kItemControl, {10, 240, 90, 256});
    bar.maximum = 100;
    bar.value = 50;
    g.add(bar);
    DialogItem u = item(kItemUser, {10, 10, 50, 60});
    g.add(u);
    g.mirror();
    g.d.number = 7;
    g.d.model.dialog.bounds = {100, 300, 230, 570};  // left 300, top 100 on the screen
    auto live = std::shared_ptr<ScriptDialogRecord>(&g.d, [](ScriptDialogRecord*) {});
    dialogmenusown().scriptdialogs.push_back(live);
    struct Unregister {
        ~Unregister() { dialogmenusown().scriptdialogs.pop_back(); }
    } unregister;

    auto key = [](uint8_t c) { return EventRecord{keyDown, c, 0, {}, 0}; };
    auto click = [](int16_t h, int16_t v) { return EventRecord{mouseDown, 0, 0, Point{v, h}, 0}; };
    int16_t hit = 0;
    EventRecord e = key(13);
    EXPECT_FALSE(PdialogRTmystdialog(8, &e, &hit)) << "no such dialog";
    EXPECT_EQ(hit, 0);
    EXPECT_TRUE(PdialogRTmystdialog(7, &e, &hit));
    EXPECT_EQ(hit, 1);
    // Return with item 1 disabled ends nothing and becomes a null event.
    g.d.model.items[0].hilite = kControlInactive;
    hit = 0;
    e = key(13);
    EXPECT_FALSE(PdialogRTmystdialog(7, &e, &hit));
    EXPECT_EQ(e.what, nullEvent);
    EXPECT_EQ(hit, 0);
    // The scroll bar's lower arrow moves it by one and reports it; the title strip is not an item.
    e = click(300 + 248, 100 + 85);
    EXPECT_TRUE(PdialogRTmystdialog(7, &e, &hit));
    EXPECT_EQ(hit, 2);
    EXPECT_EQ(g.d.model.items[1].value, 51);
    hit = 0;
    e = click(300 + 20, 100 - 10);
    EXPECT_FALSE(PdialogRTmystdialog(7, &e, &hit));
    EXPECT_EQ(e.what, nullEvent);
    EXPECT_EQ(hit, 0);
    PdialogRTtxtscroll(&g.d.model.items[1], 23);
    EXPECT_EQ(g.d.model.items[1].value, 61);
    // Two views in a row both end at once.
    for (int i = 0; i < 2; i++) {
        EXPECT_FALSE(PdialogRTviewproc(0, nullptr, nullptr));
        EXPECT_TRUE(PdialogRTviewproc(0, nullptr, nullptr));
    }

    // The frame is drawn in the user item's rectangle for the live dialog only.
    const Rect bounds{0, 0, 70, 70};
    const DrawnWorld drawn(bounds);
    ASSERT_TRUE(drawn.made);
    auto dark = [](int16_t h, int16_t v) { return pixel(h, v).red < 0x8000; };
    EraseRect(&bounds);
    PdialogRTdrawBox(8, 3);
    PdialogRTdrawBox(7, 9);
    EXPECT_FALSE(dark(10, 10));
    PdialogRTdrawBox(7, 3);
    EXPECT_TRUE(dark(10, 10));
    EXPECT_TRUE(dark(59, 49));
    EXPECT_FALSE(dark(30, 30));
    EraseRect(&bounds);
    PdialogRTdrawGrayBox(7, 3);
    EXPECT_TRUE(dark(10, 10));
    g.setvar(3, "uvee\\");
    PdialogRTdialoguseraction(7, 3);
    EXPECT_FALSE(dark(10, 10)) << "erased";
}

}  // namespace

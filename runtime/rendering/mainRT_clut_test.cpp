// Colour tables of cards and backgrounds, the palette, the 8-bit painting device and palette windows.
#include "runtime/rendering/mainRT_clut.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/World_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace tp = tvproject;

namespace {

// Windows as the palette code sees them.
struct Windows : fakes::BlankWindow {
    std::vector<WindRecord> records;
    std::map<WindowRef, int16_t> styles, own;
    std::map<WindowRef, bool> usesopacity;
    std::map<WindowRef, float> alpha;
    WindowRef under = 0;
    int activations = 0;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    Windows() { mainglobals.seams.window = this; }
    const WindRecord* topwindowrecord() override { return records.empty() ? nullptr : &records[0]; }
    const WindRecord* windowrecord(int16_t i) override {
        return i < int16_t(records.size()) ? &records[size_t(i)] : nullptr;
    }
    int16_t windowcount() override { return int16_t(records.size()); }
    void ActivatePalette(WindowRef) override { activations++; }
    int16_t windowstylecode(WindowRef w) override { return styles[w]; }
    void windowtranslucency(WindowRef w, int16_t* p, bool* uses) override {
        *p = own[w];
        *uses = usesopacity[w];
    }
    float GetWindowAlpha(WindowRef w) override { return alpha.count(w) ? alpha[w] : 1.0f; }
    void SetWindowAlpha(WindowRef w, float a) override { alpha[w] = a; }
    bool mouseinstructure(WindowRef w) override { return w == under; }
    WindowRef windowundermouse() override { return under; }
};

// A card or background record whose palette mode is the word after its rectangle.
Handle recordwithmode(int16_t mode) {
    Handle h = NewHandleClear(int32_t(sizeof(CardObject)));
    std::memcpy(HandlePtr(h) + offsetof(CardObject, reserved14), &mode, 2);
    return h;
}

Handle table(uint16_t red) {
    Handle t = NewCTable(256);
    for (int16_t i = 0; i < 256; i++) {
        RGBColor c{red, uint16_t(i * 256), 0};
        SetCTabEntry(t, i, &c);
    }
    return t;
}

struct Palette : ::testing::Test {
    Windows ws;
    void SetUp() override {
        WindRecord w{};
        w.window = 0x500;
        w.cardata = recordwithmode(1);
        w.backdata = recordwithmode(3);
        w.cardclut = table(0x1111);
        w.backclut = table(0x2222);
        ws.records.push_back(w);
    }
    void TearDown() override {
        for (WindRecord& w : ws.records)
            for (Handle h : {w.cardata, w.backdata, w.cardclut, w.backclut}) DisposeHandle(h);
        DisposeHandle(mainglobals.rendering.palette256);
        mainglobals.rendering.palette256 = nilhandle;
    }
    ColorInfo entry(int i) {
        ColorInfo ci;
        std::memcpy(&ci, HandlePtr(mainglobals.rendering.palette256) + i * sizeof ci, sizeof ci);
        return ci;
    }
};

TEST_F(Palette, SmallerModeWinsAndSecondBuildChangesNothing) {
    buildpalette();
    EXPECT_EQ(entry(0).ciUsage, pmTolerant);
    EXPECT_EQ(entry(0).ciTolerance, 0x1000);
    EXPECT_EQ(entry(5).ciRGB.red, 0x1111);  // the card's table
    EXPECT_EQ(ws.activations, 1);
    buildpalette();
    EXPECT_EQ(ws.activations, 1);
}

TEST_F(Palette, ModeTable) {
    struct Case {
        int16_t mode, usage, tolerance;
    } cases[] = {{0, pmTolerant, 0},     {1, pmTolerant, 0x1000}, {3, pmTolerant, 0x4000},
                 {4, pmCourteous, 0},    {2, pmTolerant, 0x2000}, {-1, pmTolerant, 0x2000},
                 {9, pmTolerant, 0x2000}};
    int16_t highest = 32767;  // the background never wins
    std::memcpy(HandlePtr(ws.records[0].backdata) + offsetof(CardObject, reserved14), &highest, 2);
    for (const Case& c : cases) {
        std::memcpy(HandlePtr(ws.records[0].cardata) + offsetof(CardObject, reserved14), &c.mode, 2);
        buildpalette();
        EXPECT_EQ(entry(0).ciUsage, c.usage) << c.mode;
        EXPECT_EQ(entry(0).ciTolerance, c.tolerance) << c.mode;
    }
}

TEST(Cluts, DefaultIdFollowsTheScreenDepth) {
    Rect r{0, 0, 480, 640};
    for (auto [depth, id] : {std::pair<int16_t, int16_t>{2, 1002}, {4, 1001}, {8, 1000}, {32, 1000}}) {
        QDConfigureScreens(&r, 1, depth);
        EXPECT_EQ(defclutid(), id) << depth;
    }
    // A card without a table on a 4-bit screen gets a copy of the 16-entry default.
    QDConfigureScreens(&r, 1, 4);
    Handle t{};
    EXPECT_EQ(getclut(nullptr, 77, &t), 0);
    EXPECT_EQ(CTabCount(t), 16);
    DisposeHandle(t);
    r = Rect{0, 0, 768, 1024};
    QDConfigureScreens(&r, 1, 32);
}

// A project whose second resource is the 'clut' 5 (the resource's name given) of two entries, stored
// big-endian with seed 9: entry 0 white, entry 1 of the red alone. Its rack lists the 'STR ' 128 first
// when `withstring`. Fatal errors throw while it lives; the project is written to the folder as the file
// and opened, its context in `ctx`.
struct ClutProject {
    FatalThrows fatal;
    ScratchFolder folder;
    tp::Project project;
    ProjectContext* ctx = nullptr;
};
void openclutproject(ClutProject* c, const char* file, const char* name, uint16_t red, bool withstring) {
    tp::Project& p = c->project;
    p = tp::makeproject(tp::Shape{2, 1, 0, 2, 3});
    tp::Bytes clut = {0,    0,    0,    9,    0, 0, 0, 1, 0, 0, 0xFF, 0xFF,
                      0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0,    0};
    clut[18] = uint8_t(red >> 8);
    clut[19] = uint8_t(red);
    p.records[size_t(p.resources[1])] = tp::stored(tp::xresrecord(name, clut));
    std::vector<std::vector<int32_t>> rack;
    if (withstring) rack.push_back({p.resources[0], 128, 0, int32_t(FourCC("STR "))});
    rack.push_back({p.resources[1], 5, 0, int32_t(FourCC("clut"))});
    p.records[size_t(p.racks[2])] = tp::rackrecord(rack);
    ASSERT_EQ(tp::writeproject(p, c->folder.vrefnum, c->folder.dirid, PName(file)), 0);
    c->ctx = newprojectcontext();
    ASSERT_EQ(openvir(c->folder.vrefnum, c->folder.dirid, PName(file), c->ctx), 0);
}

TEST(Cluts, LowclutCopiesTheProjectsTableInHostOrder) {
    ClutProject made;
    ASSERT_NO_FATAL_FAILURE(openclutproject(&made, "c.tv", "colours", 0x1234, true));
    ProjectContext* const ctx = made.ctx;
    Handle t{};
    EXPECT_EQ(lowclut(ctx, 5, &t), 1);
    ASSERT_EQ(CTabCount(t), 2);
    RGBColor c;
    CTabEntry(t, 1, &c);
    EXPECT_EQ(c.red, 0x1234);
    int32_t seed;
    std::memcpy(&seed, HandlePtr(t), 4);
    EXPECT_NE(seed, 9);  // a fresh seed
    DisposeHandle(t);
    Handle none{};
    EXPECT_EQ(lowclut(ctx, 6, &none), 0);
    EXPECT_FALSE(none);
    EXPECT_EQ(getclut(ctx, 5, &t), 1);
    DisposeHandle(t);
    EXPECT_EQ(closevir(ctx), 0);
}

TEST(Cluts, AddsearchBracketsAnEightBitDevice) {
    GDHandle before = GetGDevice();
    addsearch(0);
    EXPECT_EQ(GetGDevice(), before);
    addsearch(1);
    EXPECT_NE(GetGDevice(), before);
    EXPECT_EQ(getdepth(), 8);
    RGBColor fg;
    GetForeColor(&fg);
    EXPECT_EQ(fg.red, 0);
    delsearch(1);
    EXPECT_EQ(GetGDevice(), before);
}

TEST(PaletteWindows, OpacityAndOwnTranslucency) {
    Windows ws;
    WindRecord a{}, b{};
    a.window = 0x10, b.window = 0x20;
    ws.records = {a, b};
    ws.styles[0x10] = 6, ws.styles[0x20] = 9;
    ws.usesopacity[0x10] = true;
    ws.own[0x20] = 40;
    mainglobals.rendering.paletteopacity = 30;
    const qdtest::World w(1, 1, 1);
    SetPort(0);           // whatever port the tests before left current
    checkpalettealpha();  // no valid port: nothing
    EXPECT_TRUE(ws.alpha.empty());
    w.use();
    checkpalettealpha();
    EXPECT_FLOAT_EQ(ws.alpha[0x10], 0.7f);
    EXPECT_FLOAT_EQ(ws.alpha[0x20], 0.6f);
    ws.under = 0x10;
    checkpalettealpha();
    EXPECT_FLOAT_EQ(ws.alpha[0x10], 1.0f);
    ws.under = 0x20;  // its own translucency stays under the mouse
    checkpalettealpha();
    EXPECT_FLOAT_EQ(ws.alpha[0x20], 0.6f);
    // checkwindowalpha leaves the window under the mouse alone.
    ws.alpha[0x20] = 1.0f;
    checkwindowalpha(&ws.records[1]);
    EXPECT_FLOAT_EQ(ws.alpha[0x20], 1.0f);
    ws.under = 0;
    checkwindowalpha(&ws.records[1]);
    EXPECT_FLOAT_EQ(ws.alpha[0x20], 0.6f);
    mainglobals.rendering.paletteopacity = 0;
}

TEST(GroupText, UnderlinesOnlyWhileGroupsShow) {
    const qdtest::World w(1, 60, 20);
    TextFont(22);
    TextFace(0x80);
    const uint8_t text[] = "xx";
    auto underline = [&]() {
        int n = 0;
        for (int16_t h = 0; h < 60; h++) n += GetCPixelValue(h, 13) != 0;
        return n;
    };
    MoveTo(2, 11);
    PmainRTdrawgrouproc(0, 2, text, nilhandle);
    EXPECT_EQ(underline(), 0);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 2 + TextWidth(text, 0, 2));
    mainglobals.rendering.showgroups = 1;
    MoveTo(2, 11);
    PmainRTdrawgrouproc(0, 2, text, nilhandle);
    EXPECT_GT(underline(), 0);
    GetPen(&pen);
    EXPECT_EQ(pen.h, 2 + TextWidth(text, 0, 2));  // the pen where the text left it
    mainglobals.rendering.showgroups = 0;
}

}  // namespace

// Giving a card a colour table: its spots' colour indexes move to the nearest colours of the new
// table, the window record's table takes the new colours in place, and the card record keeps the id.
TEST(Cluts, ApplyclutRemapsTheSpotsAndKeepsTheId) {
    ClutProject made;
    // 'clut' 5: entry 0 white, entry 1 a dark red.
    ASSERT_NO_FATAL_FAILURE(openclutproject(&made, "a.tv", "reds", 0x8000, false));
    ProjectContext* const ctx = made.ctx;
    const tp::Project& p = made.project;
    ObjectDescriptor d{};
    d.kind = kObjectCard;
    d.wind.path = ctx;
    d.wind.cardid = p.cards[0];
    ASSERT_EQ(getvir(ctx, d.wind.cardid, &d.wind.cardata), 0);
    // The old table: index 7 red, index 9 white; one spot's pen colour is index 7, its fill index 9.
    CTabHandle old = NewCTable(256);
    for (int16_t i = 0; i < 256; i++) {
        RGBColor c{0, 0, 0};
        if (i == 7) c = RGBColor{0xA000, 0, 0};
        if (i == 9) c = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        SetCTabEntry(old, i, &c);
    }
    d.wind.cardclut = old;
    d.wind.cardspots = NewHandleClear(int32_t(sizeof(SpotRecord)));
    HandlePtr(d.wind.cardspots)[27] = 7, HandlePtr(d.wind.cardspots)[29] = 9;
    mainglobals.rendering.remapcolor = 1;
    EXPECT_EQ(applyclut(&d, 5), 0);
    EXPECT_EQ(HandlePtr(d.wind.cardspots)[27], 1);
    EXPECT_EQ(HandlePtr(d.wind.cardspots)[29], 0);
    EXPECT_EQ(d.wind.cardclut, old);  // the same handle, every copy of the record sees the new colours
    EXPECT_EQ(CTabCount(old), 2);
    int32_t id = 0;
    std::memcpy(&id, HandlePtr(d.wind.cardata) + offsetof(CardObject, clutid), sizeof id);
    EXPECT_EQ(id, 5);
    d.kind = kObjectWindow;
    EXPECT_EQ(applyclut(&d, 5), kErrBadParameter);
    mainglobals.rendering.remapcolor = 0;
    DisposeHandle(d.wind.cardspots);
    DisposeCTable(old);
    EXPECT_EQ(putvir(ctx, d.wind.cardid), 0);
    EXPECT_EQ(closevir(ctx), 0);
}

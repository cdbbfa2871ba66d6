// Visual effects: the frames of every effect from an old to a new image (golden strips of five frames
// at fixed points of the transition, the first the old image and the last the new one), and the play
// in a card window of the headless player: the queue played in order on a card change and on unlock
// screen, paced on the virtual clock, ending on the card.
#include "runtime/rendering/effectRT.h"

#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kW = 48, kH = 32, kGap = 2, kFrames = 5;

struct World {
    GWorldPtr world = 0;
    explicit World(int16_t w, int16_t h) {
        const Rect r{0, 0, h, w};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
    }
    ~World() { DisposeGWorld(world); }
    EffectImage image() const {
        PixMapHandle pm = GetGWorldPixMap(world);
        return EffectImage{GetPixBaseAddr(pm), PixRowBytes(pm), int16_t(pm->bounds.right - pm->bounds.left),
                           int16_t(pm->bounds.bottom - pm->bounds.top)};
    }
    bool same(const World& other) const {
        const EffectImage a = image(), b = other.image();
        for (int16_t y = 0; y < a.height; y++)
            if (std::memcmp(a.base + y * a.rowbytes, b.base + y * b.rowbytes, size_t(a.width) * 4) != 0)
                return false;
        return true;
    }
};

// The old image: white with a black frame and a black oval; the new one: gray with a black bar.
void drawold(const World& w) {
    SetGWorld(w.world, 0);
    const Rect r{0, 0, kH, kW}, oval{6, 10, 26, 38};
    EraseRect(&r);
    FrameRect(&r);
    PaintOval(&oval);
}
void drawnew(const World& w) {
    SetGWorld(w.world, 0);
    const Rect r{0, 0, kH, kW}, bar{12, 4, 20, 44};
    Pattern gray;
    GetQDGlobalsGray(&gray);
    FillRect(&r, &gray);
    PaintRect(&bar);
}

struct SavedPort {
    CGrafPtr port;
    GDHandle device;
    SavedPort() { GetGWorld(&port, &device); }
    ~SavedPort() { SetGWorld(port, device); }
};

TEST(EffectFrames, EveryEffectGoesFromTheOldImageToTheNewOne) {
    SavedPort saved;
    World a(kW, kH), b(kW, kH), out(kW, kH);
    drawold(a);
    drawnew(b);
    const struct {
        const char* name;
        OSType type;
    } effects[] = {
        {"dissolve", kEffectDissolve},
        {"wipe left", kEffectWipeLeft},
        {"wipe right", kEffectWipeRight},
        {"wipe up", kEffectWipeUp},
        {"wipe down", kEffectWipeDown},
        {"scroll left", kEffectScrollLeft},
        {"scroll right", kEffectScrollRight},
        {"scroll up", kEffectScrollUp},
        {"scroll down", kEffectScrollDown},
        {"barn door open", kEffectBarnOpen},
        {"barn door close", kEffectBarnClose},
        {"iris open", kEffectIrisOpen},
        {"iris close", kEffectIrisClose},
        {"zoom open", kEffectZoomOpen},
        {"zoom close", kEffectZoomClose},
        {"venetian blinds", kEffectBlinds},
        {"checkerboard", kEffectChecker},
        {"shrink to top", kEffectShrinkTop},
        {"shrink to bottom", kEffectShrinkBottom},
        {"shrink to center", kEffectShrinkCenter},
        {"stretch from top", kEffectStretchTop},
        {"stretch from bottom", kEffectStretchBottom},
        {"stretch from center", kEffectStretchCenter},
    };
    // 24 frames: the strip shows frames 0, 6, 12, 18 and 24 (at 0, 25, 50, 75 and 100 ms of a
    // transition paced at 1/240 s).
    const int32_t count = 24;
    const int16_t stripwidth = kFrames * kW + (kFrames - 1) * kGap;
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(appeffecttype(reinterpret_cast<const uint8_t*>(e.name), int32_t(std::strlen(e.name))),
                  e.type);
        World strip(stripwidth, kH);
        SetGWorld(strip.world, 0);
        const Rect all{0, 0, kH, stripwidth};
        EraseRect(&all);
        for (int32_t i = 0; i < kFrames; i++) {
            const int32_t frame = i * count / (kFrames - 1);
            ASSERT_EQ(composeeffect(e.type, frame, count, a.image(), b.image(), out.image()), 0);
            if (frame == 0) {
                EXPECT_TRUE(out.same(a)) << "frame 0 is the old image";
            }
            if (frame == count) {
                EXPECT_TRUE(out.same(b)) << "the last frame is the new image";
            }
            const Rect from{0, 0, kH, kW};
            const Rect to{0, int16_t(i * (kW + kGap)), kH, int16_t(i * (kW + kGap) + kW)};
            SetGWorld(strip.world, 0);
            CopyBits(GetPortBitMapForCopyBits(out.world), GetPortBitMapForCopyBits(strip.world), &from, &to,
                     srcCopy, nilhandle);
        }
        std::string file = std::string("effect_") + e.name;
        for (char& c : file)
            if (c == ' ') c = '_';
        EXPECT_EQ(golden::compare(file), "");
    }
    // Names are matched without regard to case and spacing; an unknown type draws nothing.
    const char* spaced = " Wipe   LEFT ";
    EXPECT_EQ(appeffecttype(reinterpret_cast<const uint8_t*>(spaced), int32_t(std::strlen(spaced))),
              kEffectWipeLeft);
    EXPECT_EQ(appeffecttype(reinterpret_cast<const uint8_t*>("scrollup"), 8), OSType(0));
    EXPECT_EQ(composeeffect(FourCC("xxxx"), 1, 2, a.image(), b.image(), out.image()), 1);
}

// ---- finding an effect ----

// A project whose resources hold two 'tran' effects: "My Wipe" (id 1001, a wipe to the left) and
// "Odd" (id 1002, a type this system cannot draw).
struct TranProject {
    ScratchFolder folder;
    ProjectContext* ctx = nullptr;
    FatalHook savedhook = nullptr;
    ProjectContext* savedpath = mainglobals.appshell.currwind.path;
    TranProject() {
        namespace tp = tvproject;
        savedhook = setfatalhook(throwingfatalhook);
        tp::Project p = tp::makeproject(tp::Shape{1, 1, 0, 2, 1});
        auto tran = [](const char* type) {
            tp::Bytes b(kEffectHeader, 0);
            std::memcpy(b.data() + kEffectTypeOffset, type, 4);
            return b;
        };
        p.records[size_t(p.resources[0])] = tp::stored(tp::xresrecord("My Wipe", tran("wplf")));
        p.records[size_t(p.resources[1])] = tp::stored(tp::xresrecord("Odd", tran("zzzz")));
        p.records[size_t(p.racks[2])] =
            tp::rackrecord({{p.resources[0], 1001, tp::namekey("My Wipe"), int32_t(FourCC("tran"))},
                            {p.resources[1], 1002, tp::namekey("Odd"), int32_t(FourCC("tran"))}});
        if (tp::writeproject(p, folder.vrefnum, folder.dirid, PName("trans.tv")) != 0) return;
        ctx = newprojectcontext();
        if (openvir(folder.vrefnum, folder.dirid, PName("trans.tv"), ctx) != 0) ctx = nullptr;
        mainglobals.appshell.currwind.path = ctx;
    }
    ~TranProject() {
        mainglobals.appshell.currwind.path = savedpath;
        if (ctx) closevir(ctx);
        setfatalhook(savedhook);
    }
};

// The type of the effect the name finds, or 0 when nothing holds it.
OSType foundtype(const char* text) {
    Str255 name;
    name[0] = uint8_t(std::strlen(text));
    std::memcpy(name + 1, text, name[0]);
    Handle data{};
    if (getran(name, &data) != 0) return 0;
    OSType type = 0;
    int16_t order = 0;
    int32_t length = 0;
    Handle params{};
    unFlattenEffectInfo(data, &type, &order, &length, &params);
    if (HandleValid(params)) DisposeHandle(params);
    DisposeHandle(data);
    return type;
}

TEST(EffectLookup, TheProjectsTranResourcesComeBeforeTheProgramsOwn) {
    TranProject project;
    ASSERT_NE(project.ctx, nullptr);
    const struct {
        const char* name;
        OSType type;
    } cases[] = {
        {"my wipe", kEffectWipeLeft},   // by name, case and spacing aside
        {"1001", kEffectWipeLeft},      // a number is an id
        {"1002", FourCC("zzzz")},       // found; playing it falls back to a plain copy
        {"dissolve", kEffectDissolve},  // the program's own
        {"1003", 0},                    // no resource of that id, and numbers are never names
        {"sideways", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(foundtype(c.name), c.type) << c.name;
}

// ---- the play in the headless player ----

std::string twocards() {
    return "project\nwindow \"Effects\" rect 100,100,260,340\nbackground \"B\"\n"
           "card \"One\" background \"B\" script card.script\nbutton \"Left\" rect 20,20,60,120\n"
           "card \"Two\" background \"B\" script card.script\nbutton \"Right\" rect 80,120,140,220\n";
}

// The window's pixels.
std::vector<uint32_t> windowpixels() {
    return cardkit::portpixels(GetWindowPort(playerkit::lookedat()));
}

TEST(EffectPlay, TheQueueIsPlayedOnTheCardChangeAndEndsOnTheCard) {
    const std::string script =
        "on flip\n  visual effect wipe left very slow to black\n  visual dissolve\n"
        "  go next\nend flip\n"
        "on many\n  repeat 11\n    visual iris open\n  end repeat\n  go next\nend many\n"
        "on locked\n  lock screen\n  go next\n  unlock screen with visual barn door open "
        "slow\nend locked\n"
        "on unknown\n  visual effect \"no such effect\"\n  visual 1001\n  go next\nend unknown\n";
    playerkit::TempProject project("effects", twocards(), {{"card.script", script}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    RenderingState& r = mainglobals.rendering;
    const int32_t transtep = mainglobals.appshell.transtep;
    ASSERT_EQ(transtep, 6);
    // What card two looks like when plainly shown, and card one.
    playerkit::typed("go to card 2");
    const std::vector<uint32_t> two = windowpixels();
    playerkit::typed("go to card 1");
    const std::vector<uint32_t> one = windowpixels();
    ASSERT_NE(one, two);

    // Very slow to black, then a dissolve at speed 0 to the card: 42 and 6 frames of 1/240 s each,
    // paced by the real clock.
    int32_t frames = renderingown().effectframes;
    uint64_t clock = Microseconds() * 1000;
    playerkit::typed("flip");
    EXPECT_EQ(renderingown().effectframes - frames, (6 + 1) * transtep + (0 + 1) * transtep);
    EXPECT_GE(Microseconds() * 1000 - clock, uint64_t((6 + 1) * transtep + transtep) * kEffectPeriodNs);
    EXPECT_EQ(windowpixels(), two);
    EXPECT_FALSE(effectsqueued());
    EXPECT_EQ(r.effectcount, 0);

    // Eleven effects: ten play, the eleventh was dropped.
    frames = renderingown().effectframes;
    playerkit::typed("many");
    EXPECT_EQ(renderingown().effectframes - frames, 10 * transtep);
    EXPECT_EQ(windowpixels(), one);

    // trandelay makes each frame last that many ticks.
    playerkit::typed("set the trandelay to 2");
    clock = Microseconds() * 1000;
    playerkit::typed("locked");
    EXPECT_GE(Microseconds() * 1000 - clock, uint64_t((4 + 1) * transtep) * 2 * kEffectTickNs);
    EXPECT_EQ(windowpixels(), two);
    playerkit::typed("set the trandelay to 0");

    // Effects that nothing holds show the card at once.
    frames = renderingown().effectframes;
    playerkit::typed("unknown");
    EXPECT_EQ(renderingown().effectframes, frames);
    EXPECT_EQ(windowpixels(), one);

    // A locked screen leaves the queue for the unlock.
    playerkit::typed("lock screen");
    playerkit::typed("visual dissolve");
    draweffect(1, nilhandle);
    EXPECT_TRUE(effectsqueued());
    cleareffect(0);
    playerkit::typed("unlock screen");
}

// A play greys the interior right of and below a card smaller than it, and with the grow flag of a
// card change draws the grow box again; an unlock's play does not.
int gGrows = 0;
void (*gShellGrow)(const WindRecord*) = nullptr;
void countinggrow(const WindRecord* w) {
    gGrows++;
    gShellGrow(w);
}

TEST(EffectPlay, ASmallCardsMarginsAreGreyAndACardChangeDrawsTheGrowBox) {
    const std::string manifest = "project\nwindow \"Effects\" rect 100,100,260,340\n"
                                 "background \"B\" cardsize 200,100\n"
                                 "card \"One\" background \"B\" script card.script\n"
                                 "button \"Left\" rect 20,20,60,120\n"
                                 "card \"Two\" background \"B\" script card.script\n";
    const std::string script =
        "on flip\n  visual dissolve\n  go next\nend flip\n"
        "on unlocked\n  lock screen\n  unlock screen with visual dissolve\nend unlocked\n";
    playerkit::TempProject project("margins", manifest, {{"card.script", script}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    KeepState keep(mainglobals.hooks.rendershell);
    gShellGrow = mainglobals.hooks.rendershell.drawgrow;
    mainglobals.hooks.rendershell.drawgrow = countinggrow;
    const CGrafPtr port = GetWindowPort(mainglobals.appshell.currwind.window);
    PixMapHandle pm = GetPortPixMap(port);
    const int32_t width = pm->bounds.right - pm->bounds.left;
    auto pixel = [&](int32_t x, int32_t y) {
        uint32_t p = 0;
        std::memcpy(&p, GetPixBaseAddr(pm) + y * PixRowBytes(pm) + x * 4, 4);
        return p & 0xFFFFFF;
    };
    // The window white all over before each play, so that only the play can grey it.
    auto whiten = [&] {
        for (int32_t y = 0; y < pm->bounds.bottom - pm->bounds.top; y++)
            std::memset(GetPixBaseAddr(pm) + y * PixRowBytes(pm), 0xFF, size_t(width) * 4);
    };
    struct At {
        int32_t x, y;
    };
    const At margins[] = {{220, 50}, {201, 150}, {239, 0}, {100, 130}, {0, 101}, {200, 159}};
    for (const char* line : {"flip", "unlocked"}) {
        whiten();
        gGrows = 0;
        playerkit::typed(line);
        for (const At& m : margins) EXPECT_EQ(pixel(m.x, m.y), 0xA0A0A0u) << line << " " << m.x << "," << m.y;
        EXPECT_EQ(pixel(150, 50), 0xFFFFFFu) << line;  // the card itself
        EXPECT_EQ(gGrows, std::string(line) == "flip" ? 1 : 0) << line;
    }
}

// Reverting and going to the card already shown draw the card again, through the queued effects.
TEST(EffectPlay, RevertAndTheCardAlreadyShownPlayTheQueue) {
    const std::string script = "on rev\n  visual dissolve\n  revert\nend rev\n"
                               "on again\n  visual dissolve\n  go this card\nend again\n";
    playerkit::TempProject project("effects", twocards(), {{"card.script", script}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    const int32_t transtep = mainglobals.appshell.transtep;
    for (const char* line : {"rev", "again"}) {
        const int32_t frames = renderingown().effectframes;
        playerkit::typed(line);
        EXPECT_EQ(renderingown().effectframes - frames, transtep) << line;
        EXPECT_FALSE(effectsqueued()) << line;
    }
}

}  // namespace

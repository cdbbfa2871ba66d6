// Picture sequences, films and the poof in the headless player: a sequence of ten frames recorded from
// the card and played back (the card window's pixels at frames 1, 5 and 10 against the card as it was
// recorded, and the frame delay in ticks), the order in which film options show frames, the sounds,
// tracking and abort test of a film, the flush at the end, the poof's frames and what it asks of the
// desktop, and the frame geometry of films.
#include "runtime/filesystem/accesRT.h"

#include "platform/media/LayerState.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/LayerState.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

// The card window's pixels inside the rectangle (the port's local coordinates), top byte dropped.
Pixels pixelsof(const Rect& r) {
    const CGrafPtr port = GetWindowPort(mainglobals.appshell.currwind.window);
    PixMapHandle pm = GetPortPixMap(port);
    Rect bounds;
    GetPortBounds(port, &bounds);
    Pixels px;
    for (int32_t y = r.top; y < r.bottom; y++)
        for (int32_t x = r.left; x < r.right; x++) {
            uint32_t p = 0;
            std::memcpy(&p, GetPixBaseAddr(pm) + (y - bounds.top) * PixRowBytes(pm) + (x - bounds.left) * 4,
                        4);
            px.push_back(p & 0xFFFFFF);
        }
    return px;
}

// The abort test stood in for by one that notes each call a play makes (with its tick count) and
// answers 48 from the `stopat`-th call on; the installed one is put back at the end.
struct AbortWatch {
    KeepState<InterpHooks> keep{mainglobals.hooks.interp};
    std::function<void()> look;
    std::vector<uint32_t> ticks;
    int32_t stopat = 0;
    static AbortWatch*& current() {
        static AbortWatch* w = nullptr;
        return w;
    }
    AbortWatch() {
        current() = this;
        mainglobals.hooks.interp.isabort = [](uint32_t t) -> int16_t {
            AbortWatch* w = current();
            if (t == 0) return 0;  // the statement loop's calls
            w->ticks.push_back(t);
            if (w->look) w->look();
            return w->stopat && int32_t(w->ticks.size()) >= w->stopat ? kErrAborted : int16_t(0);
        };
    }
    ~AbortWatch() { current() = nullptr; }
};

std::string manifest() {
    return "project\nwindow \"W\" rect 100,100,300,400\nbackground \"B\"\n"
           "card \"C\" background \"B\" script card.script\nbutton \"Go\" rect 20,20,60,120\n";
}

struct Scratch {
    std::string dir = std::filesystem::temp_directory_path() / ("tv_acces_" + std::to_string(getpid()));
    Scratch() { std::filesystem::create_directories(dir); }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

std::string typedresult(const std::string& line) {
    playerkit::typed(line);
    return playerkit::typedfresh("put the result");
}

// ---- picture sequences ----

TEST(PictureSequence, TenFramesRecordedFromTheCardPlayBackAsTheyWere) {
    Scratch scratch;
    playerkit::ProjectPlayer player("pics", manifest(), {{"card.script", ""}});
    ASSERT_TRUE(player.started) << player.project.error;
    const std::string path = scratch.file("moves.pics");
    const Rect pictrect{0, 0, 120, 160};
    ASSERT_EQ(typedresult("open pics file \"" + path + "\" at \"0,0,160,120\""), "");
    std::vector<Pixels> recorded;
    for (int i = 1; i <= 10; i++) {
        playerkit::typed(playerkit::printed("set the rect of button 1 to %d,%d,%d,%d", i * 10, i * 8,
                                            i * 10 + 40, i * 8 + 30));
        recorded.push_back(pixelsof(pictrect));
        playerkit::typed("record pics");
        if (i == 3) {
            EXPECT_EQ(mainglobals.filesystem.picsframe, kFirstPicsFrame + 3);
        }
    }
    EXPECT_EQ(typedresult("play pics file \"" + path + "\""),
              "A picture sequence cannot be played while one is being recorded.");
    EXPECT_EQ(typedresult("open pics file \"" + scratch.file("other.pics") + "\""),
              "Too many files are open.");
    EXPECT_EQ(typedresult("close pics"), "");
    EXPECT_EQ(typedresult("close pics"), "No picture sequence is open.");
    EXPECT_EQ(typedresult("record pics"), "No picture sequence is open.");
    playerkit::typed("set the rect of button 1 to 200,150,260,190");
    const Pixels card = pixelsof(pictrect);
    ASSERT_NE(card, recorded[0]);

    // Played "fast": each frame is in the window when the abort test looks, and 6 ticks pass between
    // frames (within a tick).
    std::vector<Pixels> shown;
    {
        AbortWatch watch;
        watch.look = [&] { shown.push_back(pixelsof(pictrect)); };
        EXPECT_EQ(typedresult("play pics file \"" + path + "\" fast"), "");
        ASSERT_EQ(shown.size(), 10u);
        for (int frame : {1, 5, 10}) {
            const Pixels& a = shown[size_t(frame - 1)];
            const Pixels& b = recorded[size_t(frame - 1)];
            size_t diff = 0, first = 0;
            for (size_t k = 0; k < a.size(); k++)
                if (a[k] != b[k] && !diff++) first = k;
            EXPECT_EQ(diff, 0u) << frame << " first at " << first % 160 << "," << first / 160 << " "
                                << std::hex << a[first] << " " << b[first];
        }
        for (size_t i = 1; i < watch.ticks.size(); i++) {
            EXPECT_GE(watch.ticks[i] - watch.ticks[i - 1], uint32_t(kDelayFast)) << i;
            EXPECT_LE(watch.ticks[i] - watch.ticks[i - 1], uint32_t(kDelayFast + 1)) << i;
        }
    }
    // The card is drawn again over the last frame.
    EXPECT_TRUE(pixelsof(pictrect) == card);

    // One frame three times; frame 0 and repeat 0 show nothing; keep pict leaves the last frame.
    struct Case {
        const char* options;
        std::vector<int> frames;
    } cases[] = {
        {" frame 2 repeat 3", {2, 2, 2}},
        {" frame 0", {}},
        {" repeat 0", {}},
        {" repeat 2 times frame 10", {10, 10}},
    };
    for (const Case& c : cases) {
        AbortWatch watch;
        shown.clear();
        watch.look = [&] { shown.push_back(pixelsof(pictrect)); };
        EXPECT_EQ(typedresult("play pics \"" + path + "\"" + c.options), "") << c.options;
        ASSERT_EQ(shown.size(), c.frames.size()) << c.options;
        for (size_t i = 0; i < shown.size(); i++)
            EXPECT_TRUE(shown[i] == recorded[size_t(c.frames[i] - 1)]) << c.options << " " << i;
    }
    playerkit::typed("play pics \"" + path + "\" frame 10 keep picture");
    EXPECT_TRUE(pixelsof(pictrect) == recorded[9]);
    EXPECT_EQ(GetKeepPicture(mainglobals.appshell.currwind.window), 1);
    SetKeepPicture(mainglobals.appshell.currwind.window, 0, 1);
    EXPECT_TRUE(pixelsof(pictrect) == card);

    // The refusals.
    EXPECT_EQ(typedresult("play pics \"" + scratch.file("none.pics") + "\""), "The file cannot be opened.");
    EXPECT_EQ(playerkit::typederror("play pics \"" + path + "\" very"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play pics \"" + path + "\" sideways"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play pics \"" + path + "\" keep sideways"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play pics \"" + path + "\" until sideways"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("open pics \"" + path + "\" at \"10,10,10,40\""), kErrEmptyRect);
    EXPECT_EQ(playerkit::typederror("open pics \"" + path + "\" now"), kErrExpectedEndOfLine);
    EXPECT_EQ(mainglobals.filesystem.picsopen, 0);
    // Opening over the sequence replaces it: the new file has no frames.
    playerkit::typed("open pics \"" + path + "\"");
    playerkit::typed("close pics");
    AbortWatch watch;
    EXPECT_EQ(typedresult("play pics \"" + path + "\""), "");
    EXPECT_TRUE(watch.ticks.empty());
}

TEST(PictureSequence, AScriptErrorClosesTheOpenSequence) {
    Scratch scratch;
    playerkit::ProjectPlayer player(
        "picserror", manifest(), {{"card.script", "on fail\n  record pics\n  put 1 + into x\nend fail\n"}});
    ASSERT_TRUE(player.started) << player.project.error;
    playerkit::typed("open pics \"" + scratch.file("e.pics") + "\"");
    EXPECT_NE(playerkit::typederror("fail"), 0);
    EXPECT_EQ(mainglobals.filesystem.picsopen, 0);
    // The frame recorded before the error was written with the file.
    AbortWatch watch;
    playerkit::typed("play pics \"" + scratch.file("e.pics") + "\"");
    EXPECT_EQ(watch.ticks.size(), 1u);
}

// ---- films ----

// A sheet of four 20 by 20 frames in a row, red, green, blue and black, as a picture file.
const RGBColor kFrameColours[] = {{65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}, {0, 0, 0}};
std::string writesheet(const Scratch& scratch) {
    PictWriter w;
    const Rect frame{0, 0, 20, 80};
    PictOpen(&w, &frame);
    for (int i = 0; i < 4; i++) {
        PictRGBFore(&w, &kFrameColours[i]);
        const Rect r{0, int16_t(i * 20), 20, int16_t(i * 20 + 20)};
        PictRect(&w, kQDGrafVerbPaint, &r);
    }
    PicHandle pic = PictClose(&w);
    const std::string path = scratch.file("sheet.pict");
    std::ofstream out(path, std::ios::binary);
    const std::string header(kPictFileHeader, '\0');
    out.write(header.data(), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(HandlePtr(pic)), GetHandleSize(pic));
    DisposeHandle(pic);
    return path;
}

// The frame (1 to 4) whose colour the pixel has; 0 for another colour.
int frameat(int16_t h, int16_t v) {
    const Pixels p = pixelsof(Rect{v, h, int16_t(v + 1), int16_t(h + 1)});
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    for (int i = 0; i < 4; i++)
        if (p[0] == colours[i]) return i + 1;
    return 0;
}

struct FilmPlayer {
    Scratch scratch;
    playerkit::ProjectPlayer player{"films", manifest(), {{"card.script", ""}}};
    std::string sheet = writesheet(scratch);
};

TEST(Film, OptionsShowTheFramesInTheirOrder) {
    FilmPlayer f;
    ASSERT_TRUE(f.player.started) << f.player.project.error;
    EXPECT_EQ(typedresult("open film file \"" + f.sheet + "\" using 20,20"), "");
    EXPECT_EQ(playerkit::typedfresh("put it"), "0,0,80,20");
    EXPECT_EQ(typedresult("open film file \"" + f.sheet + "\""),
              "The file is busy, locked or not permitted.");
    struct Case {
        const char* options;
        std::vector<int> frames;
    } cases[] = {
        {"", {1}},
        {" frame 1 to 4 palindrome", {1, 2, 3, 4, 3, 2, 1}},
        {" frame 1 to 4 palindrome repeat 2", {1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3, 2, 1}},
        {" frame 1 to 3 repeat 2", {1, 2, 3, 1, 2, 3}},
        {" frame 1 to 3 descending", {3, 2, 1}},
        {" frame 1 to 3 repeat 0", {1, 2, 3}},
        {" frame 5", {4}},
        {" frame list \"2,9,1\"", {2, 4, 1}},
        {" frame 2 to 3 with transparent", {2, 3}},  // composed in the offscreen buffer
        {" frame 1 to 2 dissolve with transparent at 50,50", {1, 2}},
    };
    for (const Case& c : cases) {
        AbortWatch watch;
        std::vector<int> shown;
        const bool at = std::strstr(c.options, " at ") != nullptr;
        watch.look = [&] { shown.push_back(at ? frameat(50, 50) : frameat(10, 10)); };
        EXPECT_EQ(typedresult("play film \"" + f.sheet + "\"" + c.options), "") << c.options;
        EXPECT_EQ(shown, c.frames) << c.options;
        // Without keep picture the card is drawn again over the frames.
        EXPECT_EQ(frameat(10, 10), 0) << c.options;
    }
    // "wait 3 ticks" waits 3 ticks after each frame.
    {
        AbortWatch watch;
        playerkit::typed("play film \"" + f.sheet + "\" frame 1 to 4 wait 3 ticks");
        ASSERT_EQ(watch.ticks.size(), 4u);
        for (size_t i = 1; i < 4; i++) {
            EXPECT_GE(watch.ticks[i] - watch.ticks[i - 1], 3u);
            EXPECT_LE(watch.ticks[i] - watch.ticks[i - 1], 4u);
        }
    }
    playerkit::typed("play film \"" + f.sheet + "\" frame 3 keep pict");
    EXPECT_EQ(frameat(10, 10), 3);
    SetKeepPicture(mainglobals.appshell.currwind.window, 0, 1);

    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" frame list \"1,2\" frame 3"),
              kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" with nosuchink"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" keep sideways"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" until sideways"), kErrBadParameter);
    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" mouseTrack card 1"), kErrNotASpot);
    EXPECT_EQ(playerkit::typederror("play film \"" + f.sheet + "\" sound sideways \"x\""), kErrBadParameter);
    EXPECT_EQ(typedresult("play film \"nothing\""), "No film is open under that name.");
    EXPECT_EQ(playerkit::typederror("open film container \"\" nah"), kErrExpectedAs);
    EXPECT_EQ(playerkit::typederror("close film \"" + f.sheet + "\" now"), kErrExpectedEndOfLine);
    EXPECT_TRUE(typedresult("play film \"" + f.sheet + "\"").empty());  // still open
    EXPECT_EQ(typedresult("close film \"" + f.sheet + "\""), "");
    EXPECT_EQ(typedresult("close film \"" + f.sheet + "\""), "No film is open under that name.");
    EXPECT_EQ(typedresult("open film file \"" + f.scratch.file("none.png") + "\""),
              "The file cannot be opened.");
    EXPECT_EQ(typedresult("open film \"no such picture\""), "No such resource.");
}

// A format 2 'snd ' resource of a short square wave, as the manifest's hex.
std::string beephex() {
    std::vector<uint8_t> b = {0, 2, 0, 0, 0, 1, 0x80, 0x51, 0, 0, 0, 0, 0, 20};
    const uint32_t count = 2205;
    const uint8_t header[22] = {0,
                                0,
                                0,
                                0,
                                uint8_t(count >> 24),
                                uint8_t(count >> 16),
                                uint8_t(count >> 8),
                                uint8_t(count),
                                0x2B,
                                0x11,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                60};
    b.insert(b.end(), header, header + 22);
    for (uint32_t i = 0; i < count; i++) b.push_back(i % 20 < 10 ? 40 : 216);
    std::string hex;
    char two[3];
    for (uint8_t c : b) std::snprintf(two, sizeof two, "%02x", c), hex += two;
    return hex;
}

TEST(Film, SoundsAndTrackingPlayUntilTheAbortTestStopsIt) {
    Scratch scratch;
    setenv(kAudioSinkVariable, ("wav:" + scratch.file("sink.wav")).c_str(), 1);
    const std::string m = manifest() + "projectresource \"snd \" 9000 beep.hex name Beep\n";
    playerkit::ProjectPlayer player("filmsound", m, {{"card.script", ""}, {"beep.hex", beephex()}});
    ASSERT_TRUE(player.started) << player.project.error;
    const std::string sheet = writesheet(scratch);
    playerkit::typed("open film file \"" + sheet + "\" using 20,20");
    // The button is held down inside button 1 (20,20 to 120,60).
    Point inside{40, 70};
    LocalToGlobal(GetWindowPort(mainglobals.appshell.currwind.window), &inside);
    NoteMousePosition(inside);
    KeepState<bool> button{plattoolbox.buttondown};
    plattoolbox.buttondown = true;
    // A key and a click wait: the key is flushed at the end, the click stays for the card.
    EventRecord key{keyDown, 'x', TickCount(), inside, 0}, click{mouseDown, 0, TickCount(), inside, 0};
    PostHeadlessEvent(&key);
    PostHeadlessEvent(&click);
    AbortWatch watch;
    std::vector<int> shown;
    int32_t channels = 0;
    watch.look = [&] {
        shown.push_back(frameat(10, 10));
        channels = std::max(channels, platmedia.mixer.get().live);
    };
    watch.stopat = 8;
    playerkit::typed(
        "play film \"" + sheet +
        "\" frame 1 to 4 sound down \"Beep\" sound up Beep mouseTrack button 1 pause frame 2 for 2 ticks");
    // Frame 1, then frame 2 held while the button stays down inside, until the abort test stops it.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], 1);
    for (size_t i = 1; i < shown.size(); i++) EXPECT_EQ(shown[i], 2) << i;
    EXPECT_EQ(watch.ticks.size(), 8u);
    EXPECT_GE(channels, 2);                    // the two sounds had their channels
    EXPECT_EQ(platmedia.mixer.get().live, 0);  // and both were released with the play
    EXPECT_EQ(HeadlessEventCount(), 1);
    EventRecord left{};
    EXPECT_TRUE(WaitNextEvent(everyEvent, &left, 0));
    EXPECT_EQ(left.what, mouseDown);
    unsetenv(kAudioSinkVariable);
    // Films stay open until they are closed by name, whatever else closes.
    playerkit::typed("close film \"" + sheet + "\"");
}

TEST(Film, ReleasingTheTrackedButtonEndsThePlay) {
    FilmPlayer f;
    ASSERT_TRUE(f.player.started) << f.player.project.error;
    playerkit::typed("open film file \"" + f.sheet + "\" using 20,20");
    KeepState<bool> button{plattoolbox.buttondown};
    plattoolbox.buttondown = false;
    AbortWatch watch;
    // Forever on, but the button is up when the range ends: one pass, which stops at its last frame
    // before the abort test looks.
    EXPECT_EQ(typedresult("play film \"" + f.sheet + "\" frame 1 to 3 mouseTrack button 1"), "");
    EXPECT_EQ(watch.ticks.size(), 2u);
    // Pause forever at frame 2 with the button up: the play ends there and keeps the picture.
    watch.ticks.clear();
    playerkit::typed("play film \"" + f.sheet + "\" frame 1 to 3 mouseTrack button 1 pause frame 2 forever");
    EXPECT_EQ(watch.ticks.size(), 1u);
    EXPECT_EQ(frameat(10, 10), 2);
    EXPECT_EQ(GetKeepPicture(mainglobals.appshell.currwind.window), 1);
    playerkit::typed("close film \"" + f.sheet + "\"");
}

TEST(Film, FrameGeometry) {
    struct Case {
        int16_t pw, ph;
        int32_t w, h;
        int16_t fw, fh, perrow, last;
    } cases[] = {
        {320, 64, 32, 32, 32, 32, 10, 19},
        {100, 20, 30, 20, 30, 20, 3, 2},           // the last 11 columns are never shown
        {100, 20, 0, 0, 101, 21, 1, 0},            // no size: one frame of the whole picture
        {100, 20, 500, 500, 101, 21, 1, 0},        // larger than the picture: the same
        {100, 20, -5, -5, 101, 21, 1, 0},          // negative: the same
        {0, 0, 0, 0, 1, 1, 1, 0},                  // an empty picture still has a frame of 1 by 1
        {32767, 32767, 0, 0, 32767, 32767, 1, 0},  // the widest picture: a frame of the widest size
    };
    for (const Case& c : cases) {
        FilmEntry e{};
        filmgeometry(c.pw, c.ph, c.w, c.h, &e);
        EXPECT_EQ(e.framewidth, c.fw) << c.pw << " " << c.w;
        EXPECT_EQ(e.frameheight, c.fh) << c.pw << " " << c.w;
        EXPECT_EQ(e.perrow, c.perrow) << c.pw << " " << c.w;
        EXPECT_EQ(e.lastframe, c.last) << c.pw << " " << c.w;
    }
    FilmEntry e{};
    filmgeometry(320, 64, 32, 32, &e);
    const Rect r = filmframe(e, 13);
    EXPECT_TRUE(r.left == 96 && r.top == 32 && r.right == 128 && r.bottom == 64);
}

// ---- the poof ----

TEST(Poof, TheFramesSpreadAndFade) {
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const int16_t side = 48, gap = 2;
    const Rect strip{0, 0, side, int16_t(kPoofFrames * (side + gap) - gap)};
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorld(&world, 32, &strip, nilhandle, 0, 0), noErr);
    SetGWorld(world, 0);
    EraseRect(&strip);
    for (int16_t i = 0; i < kPoofFrames; i++) {
        const Rect r{0, int16_t(i * (side + gap)), side, int16_t(i * (side + gap) + side)};
        DrawPoofFrame(i, &r);
    }
    EXPECT_EQ(golden::compare("poof"), "");
    DisposeGWorld(world);
    SetGWorld(saved, device);
}

TEST(Poof, PlayPoofAsksForThePuffAtTheScreenPoint) {
    playerkit::ProjectPlayer player("poof", manifest(), {{"card.script", ""}});
    ASSERT_TRUE(player.started) << player.project.error;
    Rect screen;
    GetPortBounds(GetWindowManagerPort(), &screen);
    Point global{100, 100};
    LocalToGlobal(GetWindowPort(mainglobals.appshell.currwind.window), &global);
    const int16_t flipped = int16_t(screen.bottom - screen.top - global.v);
    struct Case {
        const char* line;
        int16_t width, height;
    } cases[] = {
        {"play poof at 100,100", 0, 0},
        {"play poof effect at 100,100 using 64", 64, 64},
        {"play vanish at 100,100 using -5", 0, 0},
        {"play vanish effect at 100,100 using 40000", 32767, 32767},
        {"play poof at 100,100 using 30,20", 30, 20},
    };
    for (const Case& c : cases) {
        const uint32_t before = AnimationEffectCount(nullptr, nullptr, nullptr);
        playerkit::typed(c.line);
        int32_t effect = 0;
        Point centre{}, size{};
        EXPECT_EQ(AnimationEffectCount(&effect, &centre, &size), before + 1) << c.line;
        EXPECT_EQ(effect, kPoofEffect);
        EXPECT_EQ(centre.h, global.h) << c.line;
        EXPECT_EQ(centre.v, flipped) << c.line;
        EXPECT_EQ(size.h, c.width) << c.line;
        EXPECT_EQ(size.v, c.height) << c.line;
    }
    EXPECT_EQ(playerkit::typederror("play poof 100,100"), kErrPopUpNeedsAt);
    EXPECT_EQ(playerkit::typederror("play poof at 100,100 now"), kErrExpectedEndOfLine);
}

}  // namespace

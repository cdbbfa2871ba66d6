// What a movie's matrix and shape do to the card's pixels: a turned movie covers its box turned about
// the box's centre, a quadrilateral distorts it (and replaces a turn, as a turn replaces it), a region
// "using … and scale" is scaled onto the movie's box, a new box maps the shape along, and a closed
// movie leaves the card where its turned frame was, and a copy of the frame is the frame as drawn.
#include "runtime/media/PmovieRT.h"

#include "platform/memory/Memory.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/movies/movies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

constexpr uint32_t kGreen = 0x00C000;

// The card window's pixel at local (h, v), top byte dropped.
uint32_t pixelat(int16_t h, int16_t v) {
    const CGrafPtr port = GetWindowPort(lookedat());
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(port);
    const uint32_t p = GetCPixelValue(h, v) & 0xFFFFFF;
    SetPort(saved);
    return p;
}
// Mostly the movie's green: a turned or distorted frame's edge pixels are blended with the card.
bool green(int16_t h, int16_t v) {
    const uint32_t p = pixelat(h, v);
    return (p >> 16) < 0x80 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x80;
}
// The box "left,top,right,bottom" of the card's green pixels in the window's first 300 by 200.
std::string greenbox() {
    int left = 1000, top = 1000, right = -1, bottom = -1;
    for (int16_t v = 0; v < 200; v++)
        for (int16_t h = 0; h < 300; h++)
            if (green(h, v))
                left = std::min<int>(left, h), top = std::min<int>(top, v),
                right = std::max<int>(right, h + 1), bottom = std::max<int>(bottom, v + 1);
    return right < 0 ? "none"
                     : std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                           std::to_string(bottom);
}

// A picture file read back: its frame "width,height" and its pixels (top byte dropped) at the points.
struct PictFile {
    std::string size = "none";
    std::vector<uint32_t> pixels;
};
PictFile readpict(const std::string& path, const std::vector<Point>& at) {
    PictFile out;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() <= 512) return out;
    const PicHandle pic = PicHandle(NewHandle(Size(bytes.size() - 512)));
    std::memcpy(HandlePtr(Handle(pic)), bytes.data() + 512, bytes.size() - 512);
    Rect frame{};
    QDGetPictureBounds(pic, &frame);
    out.size = std::to_string(frame.right - frame.left) + "," + std::to_string(frame.bottom - frame.top);
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &frame, CTabHandle{}, GDHandle{}, 0) == noErr) {
        CGrafPtr port = 0;
        GDHandle device{};
        GetGWorld(&port, &device);
        SetGWorld(world, GDHandle{});
        DrawPicture(pic, &frame);
        for (const Point& p : at) out.pixels.push_back(GetCPixelValue(p.h, p.v) & 0xFFFFFF);
        SetGWorld(port, device);
        DisposeGWorld(world);
    }
    KillPicture(pic);
    return out;
}

struct MovieCard {
    ProjectPlayer run;
    std::string movie;
    explicit MovieCard(const std::string& graphic)
        : run("movieshape", onecardmanifest("Movies") + graphic, {{"card.script", ""}}) {
        movie = (std::filesystem::path(run.project.file).parent_path() / "green.mov").string();
    }
    // Plays the movie with an invisible controller and the options; answers its number.
    std::string play(const std::string& options) {
        typed("play movie \"" + movie + "\" with invisible controller " + options);
        return typed("put it");
    }
};

TEST(MovieShape, ATurnAndAQuadrilateralMoveTheFramesPixels) {
    MovieCard card("");
    ASSERT_TRUE(card.run.started) << card.run.project.error;
    ASSERT_TRUE(maketestmovie(card.movie, 3, kGreen, 32, 24));
    // A box of 64 by 48 whose centre is 72,64.
    const std::string m = card.play("within \"40,40,104,88\"");
    auto set = [&](const std::string& what) { return typed("get movie(" + m + ", set, " + what + ")"); };
    auto get = [&](const std::string& what) { return typed("put movie(" + m + ", get, " + what + ")"); };
    set("rotation, 0");
    EXPECT_EQ(greenbox(), "40,40,104,88");
    struct Case {
        const char* set;
        const char* box;
        const char* stored;  // what get answers after
    } cases[] = {
        // A quarter turn either way stands the box on its end about its centre.
        {"rotation, 90", "48,32,96,96", "90"},
        {"rotation, -450", "48,32,96,96", "-90"},
        {"rotation, 180", "40,40,104,88", "180"},
        // The undistorted quadrilateral, given at the origin, puts the frame back in its box, replacing
        // the turn; so does one at the box's own place.
        {"rotation, 90", "48,32,96,96", "90"},
        {"quad, \"0,0,64,0,64,48,0,48\"", "40,40,104,88", "0,0,64,0,64,48,0,48"},
        {"quad, \"40,40,104,40,104,88,40,88\"", "40,40,104,88", "40,40,104,40,104,88,40,88"},
        // Each coordinate of the list is an expression of its own.
        {"quad, \"0,0,32*2,0,64,48 , 0,50-2\"", "40,40,104,88", "0,0,64,0,64,48,0,48"},
        // Half as wide, centred on the box's centre.
        {"quad, \"0,0,32,0,32,48,0,48\"", "56,40,88,88", "0,0,32,0,32,48,0,48"},
        // The empty quadrilateral takes the distortion away and keeps the points.
        {"quad, \"0,0,0,0,0,0,0,0\"", "40,40,104,88", "0,0,32,0,32,48,0,48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(set(c.set), "");
        EXPECT_EQ(greenbox(), c.box);
        EXPECT_EQ(get(std::string(c.set).substr(0, std::string(c.set).find(','))), c.stored);
    }
    // Three points are no quadrilateral.
    EXPECT_EQ(typederror("get movie(" + m + ", set, quad, \"0,0,32,0,32,48\")"), kErrBadParameter);
    // A trapezoid narrow at the top: green in the middle of its top row, the card at that row's ends.
    set("quad, \"16,0,48,0,64,48,0,48\"");
    EXPECT_TRUE(green(72, 41));
    EXPECT_FALSE(green(44, 41));
    EXPECT_TRUE(green(44, 86));
    // An eighth of a turn: the box's corner is the card, above the middle of its top edge is green.
    set("rotation, 45");
    EXPECT_FALSE(green(41, 41));
    EXPECT_TRUE(green(72, 36));
    // A new place keeps the turn about the box's centre.
    set("rotation, 90");
    set("loc, \"172,64\"");
    EXPECT_EQ(get("rect"), "140,40,204,88");
    EXPECT_EQ(greenbox(), "148,32,196,96");
    // Closed, the movie leaves the card white where its turned frame was, beyond its box too.
    typed("get movie(" + m + ", remove)");
    typed("put 1 into x");
    EXPECT_EQ(greenbox(), "none");
}

TEST(MovieShape, ACopyOfTheFrameIsTheFrameAsDrawn) {
    MovieCard card("");
    ASSERT_TRUE(card.run.started) << card.run.project.error;
    ASSERT_TRUE(maketestmovie(card.movie, 3, kGreen, 32, 24));
    const std::string m = card.play("within \"40,40,104,88\"");
    const std::string file = (std::filesystem::path(card.movie).parent_path() / "frame.pict").string();
    auto green = [](uint32_t p) { return (p >> 16) < 0x80 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x80; };
    struct Case {
        const char* set;
        const char* size;
        Point inside, corner;  // (v, h) in the picture
        bool cornergreen;
    } cases[] = {
        // Upright it fills the box, not the movie's natural 32 by 24.
        {"rotation, 0", "64,48", {24, 32}, {1, 1}, true},
        // A quarter turn stands it on its end.
        {"rotation, 90", "48,64", {32, 24}, {1, 1}, true},
        // An eighth of a turn covers a wider square, white at its corners.
        {"rotation, 45", "80,80", {40, 40}, {1, 1}, false},
        // A trapezoid narrow at the top: white at the top row's ends, green at its middle.
        {"quad, \"16,0,48,0,64,48,0,48\"", "64,48", {1, 32}, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        typed("get movie(" + m + ", set, " + std::string(c.set) + ")");
        std::filesystem::remove(file);
        EXPECT_EQ(typed("get movie(" + m + ", copy, \"" + file + "\")"), "");
        const PictFile pict = readpict(file, {c.inside, c.corner});
        EXPECT_EQ(pict.size, c.size);
        ASSERT_EQ(pict.pixels.size(), 2u);
        EXPECT_TRUE(green(pict.pixels[0])) << std::hex << pict.pixels[0];
        EXPECT_EQ(green(pict.pixels[1]), c.cornergreen) << std::hex << pict.pixels[1];
    }
    typed("get movie(" + m + ", remove)");
}

TEST(MovieShape, AShapeScaledOntoTheBoxAndMappedOntoANewOne) {
    // A small oval far from the movies: its outline is the shape.
    MovieCard card("graphic oval Oval rect 180,250,192,266\n");
    ASSERT_TRUE(card.run.started) << card.run.project.error;
    ASSERT_TRUE(maketestmovie(card.movie, 3, kGreen, 32, 24));
    struct Case {
        const char* options;
        int16_t inh, inv;    // inside the shape
        int16_t outh, outv;  // inside the box, outside the shape
    } cases[] = {
        // Centred, the 16 by 12 oval shows the middle of the box alone.
        {"within \"40,40,104,88\" using card graphic \"Oval\"", 72, 64, 50, 64},
        // Scaled, it fills the box: its left edge is near the box's, its corners are the card.
        {"within \"40,40,104,88\" using card graphic \"Oval\" and scale", 44, 64, 42, 42},
        // Without at or within the box is the movie's own at the window's top left.
        {"using card graphic \"Oval\" and scale", 3, 12, 1, 1},
        {"using card graphic \"Oval\" centered at 8,6", 8, 6, 20, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string m = card.play(c.options);
        EXPECT_EQ(typed("put the result"), "");
        typed("get movie(" + m + ", set, rotation, 0)");
        EXPECT_TRUE(green(c.inh, c.inv));
        EXPECT_FALSE(green(c.outh, c.outv));
        typed("get movie(" + m + ", remove)");
    }
    // A box twice the size maps the scaled shape along: its left edge moves out with the box's.
    const std::string m = card.play("within \"40,40,104,88\" using card graphic \"Oval\" and scale");
    typed("get movie(" + m + ", set, rect, \"40,40,168,136\")");
    EXPECT_TRUE(green(46, 88));
    EXPECT_TRUE(green(104, 88));
    EXPECT_FALSE(green(44, 44));
}

}  // namespace

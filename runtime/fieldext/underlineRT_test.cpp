// The extra underline styles: the geometry of each drawer on the row below the baseline (a table of
// runs and the pixels they draw), colours and thickness, the port left as it was, the attribute read
// from a run, and a golden image of a field with every style drawn by the engine's own draw routine.
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldext_testkit.h"
#include "runtime/fieldext/underlineRT.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <string>

namespace {

using fieldexttest::row;
using fieldexttest::World;

constexpr int16_t kBase = 10;  // the baseline of the drawn runs

OSType fourcc(const char* s) {
    const char code[5] = {s[0], s[1], s[2], s[3], 0};
    return FourCC(code);
}

std::string drawn(OSType tag, int16_t width, const std::string& text = "") {
    World w(60, 20);
    const Point start{kBase, 0}, end{kBase, width};
    DrawExtraUnderline(tag, start, end, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                       0);
    return row(kBase + 1, 0, int16_t(width + 2));
}

TEST(Underline, EachStyleDrawsItsPatternBelowTheBaseline) {
    struct Case {
        const char* tag;
        int16_t width;
        const char* pixels;  // columns 0 to width + 2 of the row below the baseline
    } cases[] = {
        {"deft", 10, "............."},
        {"sngl", 10, "###########.."},
        {"thck", 10, "###########.."},
        {"rsng", 6, "#######.."},
        // Dashes of 2 (3 pixels with the pen) every 5; the part after the last whole period stays empty.
        {"-   ", 17, "###..###..###......."},
        {"hdsh", 12, "####.####......"},
        // A dashed run of 5 pixels or less is solid.
        {"-   ", 5, "######.."},
        // Dot-dash over 20: groups at 0, 7 and 14, each a dash to +3 and a dot at +5, then solid to the end.
        {".-  ", 20, "####.#.####.#.####.##.."},
        {"..- ", 20, "####.#.#.####.#.#####.."},
        // Dotted: every 2 pixels while short of the end by 2; nothing under 3 pixels.
        {".   ", 10, "#.#.#.#......"},
        {".   ", 2, "....."},
    };
    for (const Case& c : cases) EXPECT_EQ(drawn(fourcc(c.tag), c.width), c.pixels) << c.tag << " " << c.width;
}

TEST(Underline, TheOtherShapesDoubleWaveWordAndUnknownTags) {
    {
        World w(60, 20);
        DrawExtraUnderline(FourCC("dubl"), Point{kBase, 0}, Point{kBase, 8}, nullptr, 0, 0);
        EXPECT_EQ(row(kBase + 1, 0, 9), "#########.");
        EXPECT_EQ(row(kBase + 2, 0, 9), "..........");
        EXPECT_EQ(row(kBase + 3, 0, 9), "#########.");
    }
    {
        // A wave under less than 5 pixels is a straight line 2 pixels high on the baseline.
        World w(60, 20);
        DrawExtraUnderline(FourCC("wave"), Point{kBase, 0}, Point{kBase, 4}, nullptr, 0, 0);
        EXPECT_EQ(row(kBase, 0, 6), "#####..");
        EXPECT_EQ(row(kBase + 1, 0, 6), "#####..");
        EXPECT_EQ(row(kBase + 2, 0, 6), ".......");
    }
    {
        // A longer wave goes down 2 and back in periods of 4, rows v to v + 3.
        World w(60, 20);
        DrawExtraUnderline(FourCC("wave"), Point{kBase, 0}, Point{kBase, 12}, nullptr, 0, 0);
        EXPECT_TRUE(fieldexttest::inked(0, kBase));
        EXPECT_TRUE(fieldexttest::inked(2, kBase + 3));
        EXPECT_FALSE(fieldexttest::inked(2, kBase - 1));
        EXPECT_TRUE(fieldexttest::inked(4, kBase));
        EXPECT_TRUE(fieldexttest::inked(12, kBase));
        EXPECT_FALSE(fieldexttest::inked(17, kBase));  // never more than 2 pixels past the end
    }
    {
        // Word: a line under each word, none under the two spaces between them.
        World w(100, 20);
        const std::string text = "ab  cd";
        const int16_t c = CharWidth('a');
        DrawExtraUnderline(FourCC("word"), Point{kBase, 0}, Point{kBase, int16_t(6 * c)},
                           reinterpret_cast<const uint8_t*>(text.data()), 6, 0);
        EXPECT_TRUE(fieldexttest::inked(0, kBase + 1));
        EXPECT_TRUE(fieldexttest::inked(int16_t(2 * c - 1), kBase + 1));
        EXPECT_FALSE(fieldexttest::inked(int16_t(2 * c + 1), kBase + 1));
        EXPECT_FALSE(fieldexttest::inked(int16_t(4 * c - 1), kBase + 1));
        EXPECT_TRUE(fieldexttest::inked(int16_t(4 * c), kBase + 1));
        EXPECT_TRUE(fieldexttest::inked(int16_t(6 * c), kBase + 1));
    }
    EXPECT_EQ(drawn(0, 10), ".............");
    EXPECT_EQ(drawn(FourCC("zzzz"), 10), ".............");
}

TEST(Underline, ColoursThicknessAndThePortLeftAsItWas) {
    World w(60, 20);
    const RGBColor blue{0, 0, 0xFFFF};
    RGBForeColor(&blue);
    PenSize(3, 3);
    MoveTo(40, 5);
    DrawExtraUnderline(FourCC("thdr"), Point{kBase, 0}, Point{kBase, 12}, nullptr, 0, 0);
    RGBColor c;
    GetCPixel(0, kBase + 1, &c);
    EXPECT_EQ(c.red, 0xDDDD);
    EXPECT_EQ(c.blue, 0);
    EXPECT_TRUE(fieldexttest::inked(0, kBase + 2));  // 2 pixels high
    EXPECT_FALSE(fieldexttest::inked(0, kBase + 3));
    EXPECT_EQ(row(kBase + 1, 0, 12), "####.####....");  // dashes of 3 every 5
    RGBColor fore;
    GetForeColor(&fore);
    EXPECT_EQ(fore.blue, 0xFFFF);
    EXPECT_EQ(fore.red, 0);
    PenState pen;
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 3);
    EXPECT_EQ(pen.pnLoc.h, 40);
    EXPECT_EQ(pen.pnLoc.v, 5);
    // A style without a colour draws in the foreground colour.
    DrawExtraUnderline(FourCC("sngl"), Point{16, 0}, Point{16, 5}, nullptr, 0, 0);
    GetCPixel(2, 17, &c);
    EXPECT_EQ(c.blue, 0xFFFF);
    EXPECT_EQ(c.red, 0);
}

struct UnderlinedField : wetest::EngineFixture {
    KeepState<FieldExtHooks> keep{mainglobals.hooks.fieldext};
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(startupkit::install({"fieldexthooks"}), 0);
    }
};

TEST_F(UnderlinedField, EveryStyleUnderAFieldsRunsThroughTheEnginesDrawing) {
    static const char* const kTags[] = {"sngl", "word", "dubl", ".   ", "-   ", ".-  ", "..- ",
                                        "thck", "wave", "blkw", "redw", "grnw", "gryw", "rsng",
                                        "rthk", "rdsh", "rthd", "hdsh", "hdrd", "thdr", "deft"};
    std::string text;
    for (const char* t : kTags) text += std::string("under ") + t + " style\r";
    World w(200, 400);
    WEReference we = make(text, 200);
    int32_t at = 0;
    for (const char* t : kTags) {
        const int32_t length = int32_t(std::string("under ").size() + 4 + std::string(" style").size());
        const OSType tag = fourcc(t);
        ASSERT_EQ(WESetOneAttribute(at, at + length, FourCC("unds"), &tag, 4, we), noErr) << t;
        OSType back = 0;
        EXPECT_EQ(WEGetOneAttribute(at + 1, FourCC("unds"), &back, 4, we), noErr);
        EXPECT_EQ(back, tag);
        EXPECT_EQ(RunUnderlineTag(HandlePtr(WEGetText(we)) + at + 1, we), tag);
        at += length + 1;
    }
    // A little leading between the lines shows each underline apart.
    RulerRecord spaced{};
    spaced.spaceAfter = 4 * kFixedOne;
    ASSERT_EQ(_WESetRulerRange(0, WEGetTextLength(we), weDoSpaceAfter, &spaced, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    WERec* r = rec(we);
    GetPort(&r->hostPort);
    ASSERT_EQ(_WEDrawLines(0, r->lineTotal - 1, true, we), noErr);
    EXPECT_EQ(golden::compare("underlines", 48), "");
}

}  // namespace

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/ProcessFonts_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qdtest::World;

const uint8_t* P(const char* s) {
    static uint8_t buf[8][256];
    static int next = 0;
    uint8_t* b = buf[next++ % 8];
    b[0] = uint8_t(std::strlen(s));
    std::memcpy(b + 1, s, b[0]);
    return b;
}

TEST(Fonts, ClassicNamesAndNumbers) {
    struct Case {
        const char* name;
        int16_t id;
    } cases[] = {{"Times", 20}, {"helvetica", 21}, {"Courier", 22}, {"Geneva", 3}, {"Monaco", 4}};
    for (const Case& c : cases) {
        int16_t id = -1;
        GetFNum(P(c.name), &id);
        EXPECT_EQ(id, c.id) << c.name;
    }
    int16_t none = -1;
    GetFNum(P("No Such Family Anywhere"), &none);
    EXPECT_EQ(none, 0);
    Str255 name;
    GetFontName(22, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Courier");
    GetFontName(999, name);
    EXPECT_EQ(name[0], 0);
    // An installed family that is not in the classic table gets a number of its own, stably.
    int16_t a = 0, b = 0;
    GetFNum(P("DejaVu Serif"), &a);
    GetFNum(P("DejaVu Serif"), &b);
    EXPECT_GE(a, 1024);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(RealFont(20, 12));
}

// A font the process adds draws and is matched until its container goes; while another container holds
// it too it stays; a block that is no font is refused.
TEST(Fonts, AProcessFontDrawsUntilItsLastContainerGoes) {
    const std::vector<uint8_t> font = processfontstest::renamedfont();
    if (font.empty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    int16_t id = -1;
    GetFNum(P(processfontstest::kFamily), &id);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(AddProcessFonts("junk", {{1, 2, 3, 4}}), kFontNotFoundErr);
    EXPECT_TRUE(ProcessFontFiles().empty());
    ASSERT_EQ(AddProcessFonts("first", {font}), noErr);
    GetFNum(P(processfontstest::kFamily), &id);
    ASSERT_GT(id, 0);
    // Monospaced: an i is as wide as an M, which the proportional fallback's is not.
    EXPECT_EQ(CharWidthIn('i', id, 12, 0), CharWidthIn('M', id, 12, 0));
    ASSERT_EQ(AddProcessFonts("second", {font}), noErr);
    const std::vector<std::string> files = ProcessFontFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(RemoveProcessFonts("first"));
    EXPECT_EQ(ProcessFontFiles(), std::vector<std::string>{files[1]});
    EXPECT_EQ(CharWidthIn('i', id, 12, 0), CharWidthIn('M', id, 12, 0));
    EXPECT_TRUE(RemoveProcessFonts("second"));
    EXPECT_TRUE(ProcessFontFiles().empty());
    EXPECT_LT(CharWidthIn('i', id, 12, 0), CharWidthIn('M', id, 12, 0));
    EXPECT_FALSE(RemoveProcessFonts("second"));
    // Gone, its name finds no number; back again, it has the one it had.
    int16_t again = -1;
    GetFNum(P(processfontstest::kFamily), &again);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(AddProcessFonts("third", {font}), noErr);
    GetFNum(P(processfontstest::kFamily), &again);
    EXPECT_EQ(again, id);
    EXPECT_TRUE(RemoveProcessFonts("third"));
}

TEST(Fonts, WidthsAddUpAndFacesChangeThem) {
    World w(32, 10, 10);
    TextFont(22);  // monospaced: every character as wide as the next
    TextSize(12);
    int16_t one = CharWidth('m');
    EXPECT_GT(one, 0);
    EXPECT_EQ(CharWidth('i'), one);
    EXPECT_EQ(StringWidth(P("mmmmm")), 5 * one);
    TextFont(20);
    const char* s = "Hello, world";
    int16_t sum = 0;
    for (const char* c = s; *c; c++) sum = int16_t(sum + CharWidth(uint8_t(*c)));
    EXPECT_EQ(StringWidth(P(s)), sum);
    int16_t plain = StringWidth(P(s));
    TextFace(condense);
    EXPECT_EQ(StringWidth(P(s)), plain - 12);
    TextFace(extend);
    EXPECT_EQ(StringWidth(P(s)), plain + 12);
    TextFace(shadow);
    EXPECT_EQ(StringWidth(P(s)), plain + 24);
    TextFace(bold);
    EXPECT_GT(StringWidth(P(s)), plain);
    EXPECT_EQ(CharWidthIn('W', 20, 12, bold), CharWidth('W'));
    FontInfo fi;
    TextFace(0);
    GetFontInfo(&fi);
    EXPECT_GT(fi.ascent, 7);
    EXPECT_GT(fi.descent, 1);
    EXPECT_LE(fi.ascent + fi.descent, 16);
}

TEST(Fonts, DrawingMovesThePenAndHonoursTheClip) {
    World w(1, 60, 20);
    TextFont(21);
    TextSize(14);
    MoveTo(2, 15);
    Rect clip{0, 0, 20, 10};
    ClipRect(&clip);
    DrawString(P("WWWW"));
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 2 + StringWidth(P("WWWW")));
    int inside = 0, outside = 0;
    for (int16_t v = 0; v < 20; v++)
        for (int16_t h = 0; h < 60; h++) (h < 10 ? inside : outside) += GetCPixelValue(h, v) != 0;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// Symbol's bytes are its own characters: its "p" is the pi that MacRoman has at 0xB9, drawn by the
// same installed family as Geneva's.
TEST(Fonts, SymbolDrawsItsOwnCharacters) {
    const auto drawn = [](int16_t font, const char* text) {
        World w(8, 30, 30);
        TextFont(font);
        TextSize(18);
        MoveTo(4, 22);
        DrawString(P(text));
        std::vector<uint32_t> pixels;
        for (int16_t v = 0; v < 30; v++)
            for (int16_t h = 0; h < 30; h++) pixels.push_back(GetCPixelValue(h, v));
        return pixels;
    };
    const std::vector<uint32_t> symbolp = drawn(23, "p");
    EXPECT_EQ(symbolp, drawn(3, "\xB9"));
    EXPECT_NE(symbolp, drawn(3, "p"));
    TextFont(23);
    TextSize(18);
    const int16_t pi = StringWidth(P("p"));
    TextFont(3);
    EXPECT_EQ(pi, StringWidth(P("\xB9")));
}

// A line at the largest size costs only what can be seen: 2,000 characters at 32767 draw in a small
// world (their underline crossing it) without the whole run's coverage ever being made.
TEST(Fonts, HugeSizesDrawOnlyWhatIsSeen) {
    World w(32, 120, 60);
    TextFont(21);
    TextSize(32767);
    TextFace(underline);
    const std::string line(2000, 'W');
    MoveTo(0, 30);
    DrawText(line.data(), 0, int16_t(line.size()));
    for (int16_t h = 0; h < 120; h++) EXPECT_NE(GetCPixelValue(h, 31), GetCPixelValue(h, 59)) << h;
}

// Text drawn through a small clip gives, inside it, exactly the pixels of the same text drawn whole:
// cached sizes and the larger ones rendered into the visible window, with the faces whose edges look
// past a glyph's own pixels.
TEST(Fonts, ClippedTextIsTheWholeTextCut) {
    struct Case {
        int16_t size;
        uint8_t face;
    } cases[] = {{24, 0}, {24, outline | shadow}, {200, 0}, {200, bold | italic}, {200, outline | underline}};
    const Rect window{40, 37, 61, 181};
    for (const Case& c : cases) {
        std::vector<uint32_t> whole, cut;
        for (std::vector<uint32_t>* into : {&whole, &cut}) {
            World w(32, 400, 240);
            if (into == &cut) ClipRect(&window);
            TextFont(20);
            TextSize(c.size);
            TextFace(c.face);
            MoveTo(3, c.size < 100 ? 50 : 190);
            DrawString(P("Wavy QgA"));
            for (int16_t v = window.top; v < window.bottom; v++)
                for (int16_t h = window.left; h < window.right; h++) into->push_back(GetCPixelValue(h, v));
        }
        EXPECT_EQ(whole, cut) << c.size << " " << int(c.face);
        EXPECT_NE(std::count(whole.begin(), whole.end(), whole.front()), ptrdiff_t(whole.size()))
            << "nothing drawn in the window at " << c.size;
    }
}

// Text in each face; anti-aliased, so compared within a tolerance.
TEST(Golden, TextFaces) {
    World w(32, 200, 9 * 18 + 4);
    TextFont(20);
    TextSize(14);
    const uint8_t faces[] = {0, bold, italic, underline, outline, shadow, condense, extend, bold | italic};
    int16_t y = 16;
    for (uint8_t f : faces) {
        TextFace(f);
        MoveTo(4, y);
        DrawString(P("Tolvane Qq 123"));
        y = int16_t(y + 18);
    }
    EXPECT_EQ(golden::compare("textfaces", 48), "");
}

TEST(Golden, TextModesOnOneBit) {
    World w(1, 120, 40);
    Rect half{0, 60, 40, 120};
    PaintRect(&half);
    TextFont(22);
    TextSize(12);
    const int16_t modes[] = {srcOr, srcXor, srcBic};
    int16_t y = 12;
    for (int16_t m : modes) {
        TextMode(m);
        MoveTo(4, y);
        DrawString(P("ABCDEFGHIJKLMNOP"));
        y = int16_t(y + 12);
    }
    EXPECT_EQ(golden::compare("textmodes1"), "");
}

}  // namespace

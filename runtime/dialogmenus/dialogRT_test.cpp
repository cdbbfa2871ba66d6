// Tests of the answer and ask dialogs' fitting to their prompt and of the answer buttons' widths.
#include "runtime/dialogmenus/dialogRT.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/World_testkit.h"
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/DialogSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

// n lines separated by returns.
std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += i ? "\rline" : "line";
    return s;
}

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(DialogFitting, LinesBreakAtReturnsAndWrapAtTheWidth) {
    EXPECT_EQ(getlines(bytes(""), 0, 300), 1);
    EXPECT_EQ(getlines(bytes(lines(3)), lines(3).size(), 300), 3);
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    EXPECT_EQ(getlines(bytes(words), words.size(), 2000), 1);
    EXPECT_GT(getlines(bytes(words), words.size(), 80), 3);
    // A word wider than the line breaks where it must.
    const std::string word(60, 'm');
    EXPECT_GT(getlines(bytes(word), word.size(), 100), 2);
}

TEST(DialogFitting, AnswerGrowsSixteenALineUpToFourteen) {
    struct Case {
        int lines, growth;
    };
    for (const Case c : {Case{1, 0}, Case{3, 32}, Case{14, 208}, Case{30, 208}}) {
        AnswerLayout l = answerlayout();
        const AnswerLayout before = l;
        const std::string p = lines(c.lines);
        adjustanswer(&l, bytes(p), p.size());
        EXPECT_EQ(l.height - before.height, c.growth) << c.lines;
        for (int i = 0; i < 3; i++) EXPECT_EQ(l.items[i].top - before.items[i].top, c.growth) << c.lines;
        EXPECT_EQ(l.items[3].top, before.items[3].top);
        EXPECT_EQ(l.items[3].bottom - before.items[3].bottom, c.growth);
    }
}

TEST(DialogFitting, AskSharesFourteenLinesBetweenPromptAndAnswer) {
    struct Case {
        int prompt, answer, growth, answermoves, answertaller;
    };
    for (const Case c :
         {Case{1, 1, 0, 0, 0}, Case{20, 5, 192, 192, 0}, Case{1, 3, 32, 0, 32}, Case{4, 12, 192, 48, 144}}) {
        AskLayout l = asklayout();
        const AskLayout before = l;
        const std::string p = lines(c.prompt), a = lines(c.answer);
        adjustask(&l, bytes(p), p.size(), bytes(a), a.size());
        EXPECT_EQ(l.height - before.height, c.growth) << c.prompt << "/" << c.answer;
        EXPECT_EQ(l.items[0].top - before.items[0].top, c.growth) << c.prompt << "/" << c.answer;
        EXPECT_EQ(l.items[3].top - before.items[3].top, c.answermoves) << c.prompt << "/" << c.answer;
        const int taller =
            (l.items[3].bottom - l.items[3].top) - (before.items[3].bottom - before.items[3].top);
        EXPECT_EQ(taller, c.answertaller) << c.prompt << "/" << c.answer;
        EXPECT_EQ(l.items[2].top, before.items[2].top);
    }
}

TEST(DialogFitting, AnswerButtonsShrinkIntoTheRoom) {
    // One button never grows beyond the window less 48.
    int16_t one[3] = {900, 0, 0};
    answerbuttons(420, 1, one);
    EXPECT_EQ(one[0], 372);
    // Two that fit keep their widths; the default wider than half the room shares the excess.
    int16_t fit[3] = {100, 80, 0};
    answerbuttons(420, 2, fit);
    EXPECT_EQ(fit[0], 100);
    EXPECT_EQ(fit[1], 80);
    int16_t wide[3] = {80, 400, 0};  // room 362, half 181: item 1 fits in half, item 2 loses it all
    answerbuttons(420, 2, wide);
    EXPECT_EQ(wide[0] + wide[1], 362);
    EXPECT_EQ(wide[0], 80);
    // Three: when all are wider than a third, the first two lose a third of the excess each.
    int16_t three[3] = {200, 200, 200};  // room 352, excess 248
    answerbuttons(420, 3, three);
    EXPECT_EQ(three[0], 118);
    EXPECT_EQ(three[1], 118);
    EXPECT_EQ(three[0] + three[1] + three[2], 352);
}

TEST(DialogText, MacRomanReturnsBecomeLineEndsAndBack) {
    const uint8_t s[] = {6, 'c', 'a', 'f', 0x8E, '\r', 'x'};
    EXPECT_EQ(toplatform(s), "caf\xC3\xA9\nx");
    EXPECT_EQ(fromplatform("caf\xC3\xA9\nx"), std::string("caf\x8E\rx"));
}

// The line splitter: one line a call, the cursor left on the return that ended it; a long line is cut.
// A theme string stands on the pen's baseline from one pixel left of the pen, black in the always
// active form and grey in a port of no highlighted window; the pen stays.
TEST(DialogText, ThemeStringsStandOnThePen) {
    for (const bool always : {true, false}) {
        qdtest::World w(32, 60, 40);
        const Rect all{0, 0, 40, 60};
        EraseRect(&all);
        MoveTo(10, 30);
        const uint8_t text[] = "\x02HH";
        ASSERT_EQ(always ? PSThemeTextBox(text, kThemeSystemFont)
                         : DrawThemePascalString(text, kThemeSystemFont),
                  0);
        PenState pen;
        GetPenState(&pen);
        EXPECT_EQ(pen.pnLoc.h, 10);
        EXPECT_EQ(pen.pnLoc.v, 30);
        int16_t lowest = -1, leftmost = 99;
        uint16_t darkest = 0xFFFF;
        for (int16_t v = 0; v < 40; v++)
            for (int16_t h = 0; h < 60; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                if (c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF) continue;
                lowest = std::max(lowest, v);
                leftmost = std::min(leftmost, h);
                darkest = std::min(darkest, c.red);
            }
        EXPECT_EQ(lowest, 29) << always;
        EXPECT_GE(leftmost, 9) << always;
        EXPECT_LE(leftmost, 11) << always;
        if (always)
            EXPECT_LT(darkest, 0x4000);
        else
            EXPECT_GE(darkest, kThemeTextInactive.red);
    }
    EXPECT_EQ(PSThemeTextBox(nullptr, kThemeSystemFont), paramErr);
}

TEST(DialogLines, CollectoreturnTakesOneLineACall) {
    const std::string text = std::string("one\rtwo") + '\0';
    const uint8_t* at = bytes(text);
    Str255 line;
    bool over = true;
    EXPECT_TRUE(collectoreturn(&at, line, &over));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]), "one");
    EXPECT_FALSE(over);
    EXPECT_EQ(*at, '\r');
    at++;
    EXPECT_FALSE(collectoreturn(&at, line, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]), "two");
    const std::string longline = std::string(300, 'x') + '\0';
    at = bytes(longline);
    EXPECT_FALSE(collectoreturn(&at, line, &over));
    EXPECT_EQ(line[0], 255);
    EXPECT_TRUE(over);
    EXPECT_EQ(at, bytes(longline) + 300);
}

}  // namespace

namespace {

// The project chooser offers folders and project files only, unless the Option key is down; a scripted
// answer it would not offer is passed over as a user could not have picked it.
TEST(ProjectChooser, OffersFoldersAndProjectsUnlessOptionIsDown) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "tvchooser";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Folder");
    for (const char* name : {"notes.txt", "Stack.TV45", "b.proj", "README"})
        std::ofstream(root / name) << "x";
    // A project named without a project extension is known by its header; zeros are no header.
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    ASSERT_EQ(FSFolderForPath(root.c_str(), &vrefnum, &dirid), noErr);
    ASSERT_EQ(createstar(vrefnum, dirid, reinterpret_cast<const uint8_t*>("\x07My work")), 0);
    std::ofstream(root / "zeros", std::ios::binary) << std::string(2048, '\0');
    for (const auto& [name, offered] : {std::pair<const char*, bool>{"Folder", true},
                                        {"Stack.TV45", true},
                                        {"b.proj", true},
                                        {"My work", true},
                                        {"notes.txt", false},
                                        {"zeros", false},
                                        {"README", false}})
        EXPECT_EQ(isprojectfile((root / name).string()), offered) << name;

    std::string path;
    NavScriptAnswer((root / "notes.txt").string());
    NavScriptAnswer((root / "Stack.TV45").string());
    ASSERT_EQ(runtimedialogs().myNavGetProjectDialogReply("Where is it?", &path), 0);
    EXPECT_EQ(path, (root / "Stack.TV45").string());
    NavScriptAnswer((root / "README").string());
    EXPECT_NE(runtimedialogs().myNavGetProjectDialogReply("Where is it?", &path), 0);
    NoteKeyModifiers(optionKey);
    NavScriptAnswer((root / "README").string());
    ASSERT_EQ(runtimedialogs().myNavGetProjectDialogReply("Where is it?", &path), 0);
    EXPECT_EQ(path, (root / "README").string());
    NoteKeyModifiers(0);
    std::filesystem::remove_all(root);
}

}  // namespace

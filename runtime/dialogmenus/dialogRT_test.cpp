// Tests of the answer and ask dialogs' fitting to their prompt and of the answer buttons' widths.
#include "runtime/dialogmenus/dialogRT.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace

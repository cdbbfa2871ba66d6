// The text under the mouse over a styled field: at every point of a grid over the field, mouseChar,
// mouseText and mouseChunk answer what the engine's own hit test puts under the point; and the spots
// and places where they answer empty text.
#include "runtime/mousetools/mousetextRT.h"

#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;
using namespace mousekit;

const char kManifest[] = "project\n"
                         "window \"Mouse\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"Styled\" rect 10,10,150,250\n"
                         "button \"Go\" rect 160,10,190,100\n";

std::string under(Point card, int16_t form) {
    NoteMousePosition(global(card));
    Handle h = nilhandle;
    EXPECT_EQ(mousechunk(form, &h), 0);
    std::string s =
        h ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))) : "";
    if (h) DisposeHandle(h);
    return s;
}

bool blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

class MouseText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("put \"The quick brown fox\" & return & \"jumps over\" && \"the lazy dog\" & return & "
              "\"and runs away\" into card field \"Styled\"");
        typed("set the textSize of word 2 of card field \"Styled\" to 24");
        typed("set the textStyle of word 3 of card field \"Styled\" to bold");
        typed("set the textSize of line 3 of card field \"Styled\" to 18");
        list = mainglobals.appshell.currwind.cardspots;
        text = "The quick brown fox\rjumps over the lazy dog\rand runs away";
    }
    const TempProject project{"mousetext", kManifest};
    const PlayerRun run;
    Handle list{};
    std::string text;
};

TEST_F(MouseText, AGridOverAStyledFieldAnswersWhatTheEngineHitsThere) {
    // A field whose text was not loaded keeps the instance the first question made.
    under(Point{20, 20}, kMouseChar);
    SpotRecord s;
    ASSERT_TRUE(getspotat(list, 0, &s));
    const WEReference we = spottextinstance(&s);
    ASSERT_NE(we, 0u);
    const std::string reference = typed("put the long id of card field 1");
    LongRect d, v;
    ldestview(spotbytes(&s), &d, &v);
    int checked = 0, words = 0;
    for (int16_t y = int16_t(v.top); y < v.bottom; y += 5) {
        for (int16_t x = int16_t(v.left); x < v.right; x += 7) {
            const Point p{y, x};
            const LongPt lp{y, x};
            int8_t edge = 0;
            const int32_t offset = textengine().WEGetOffset(&lp, &edge, we);
            SCOPED_TRACE(std::to_string(y) + "," + std::to_string(x) + " offset " + std::to_string(offset));
            std::string ch, word, chunk;
            if (offset >= 0 && offset < int32_t(text.size())) {
                ch = text.substr(size_t(offset), 1);
                size_t start = size_t(offset), end = start + 1;
                if (!blank(text[start])) {
                    while (end < text.size() && !blank(text[end])) end++;
                    while (start > 0 && !blank(text[start - 1])) start--;
                    word = text.substr(start, end - start);
                    words++;
                }
                chunk =
                    "char " + std::to_string(start + 1) + " to " + std::to_string(end) + " of " + reference;
            }
            EXPECT_EQ(under(p, kMouseChar), ch);
            EXPECT_EQ(under(p, kMouseText), word);
            EXPECT_EQ(under(p, kMouseChunk), chunk);
            checked++;
        }
    }
    EXPECT_GT(words, 20);
    EXPECT_GT(checked, 500);
    // The instance's selection is put back after every question.
    int32_t a = -1, b = -1;
    textengine().WEGetSelection(&a, &b, we);
    EXPECT_EQ(b, a);
}

TEST_F(MouseText, OtherSpotsPlacesAndToolsAnswerEmptyText) {
    // A button: its reference for mouseObject, nothing for the text forms.
    EXPECT_EQ(under(Point{170, 50}, kMouseObject), typed("put the long id of card button 1"));
    EXPECT_EQ(under(Point{170, 50}, kMouseChar), "");
    EXPECT_EQ(under(Point{170, 50}, kMouseChunk), "");
    // Below the last line of the field: no character there.
    EXPECT_EQ(under(Point{145, 30}, kMouseChar), "");
    EXPECT_EQ(under(Point{145, 30}, kMouseObject), typed("put the long id of card field 1"));
    // Empty card space, and outside every window.
    EXPECT_EQ(under(Point{195, 280}, kMouseObject), "");
    NoteMousePosition(Point{5, 5});
    Handle h = nilhandle;
    EXPECT_EQ(mousechunk(kMouseChar, &h), 0);
    EXPECT_EQ(h, nilhandle);
    // Another tool than the browse tool.
    typed("choose pointer tool");
    EXPECT_EQ(under(Point{20, 20}, kMouseObject), "");
    typed("choose browse tool");
}

TEST_F(MouseText, AGroupIsAnsweredWholeAndALongWordCutTo255Bytes) {
    typed("set the textStyle of char 5 to 15 of card field \"Styled\" to group");
    under(Point{20, 20}, kMouseChar);
    const std::string reference = typed("put the long id of card field 1");
    SpotRecord s;
    getspotat(list, 0, &s);
    const WEReference we = spottextinstance(&s);
    LongPt p{};
    int16_t height = 0;
    textengine().WEGetPoint(6, 0, &p, &height, we);
    const Point at{int16_t(p.v + height / 2), int16_t(p.h + 1)};
    EXPECT_EQ(under(at, kMouseText), "quick brown");
    EXPECT_EQ(under(at, kMouseChunk), "char 5 to 15 of " + reference);
    // A word of 300 letters: mouseText has its first 255 bytes, mouseChunk the whole word.
    typed("put empty into w");
    for (int i = 0; i < 3; i++) typed("put \"" + std::string(100, 'x') + "\" after w");
    typed("put w into card field \"Styled\"");
    typed("set the dontWrap of card field \"Styled\" to false");
    EXPECT_EQ(under(Point{20, 30}, kMouseText), std::string(255, 'x'));
    EXPECT_EQ(under(Point{20, 30}, kMouseChunk), "char 1 to 300 of " + reference);
}

}  // namespace

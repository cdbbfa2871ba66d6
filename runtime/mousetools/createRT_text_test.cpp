// The draw text tool through scripted clicks and drags: a new text graphic opened for typing, keys that
// grow and shrink it, clicks that open an existing one or close it, and its text kept by the project.
#include "runtime/mousetools/createRT_text.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_textclip.h"
#include "runtime/commands/clipRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

const char kLogger[] = "on newGraphic\n  global log\n  put \"newGraphic,\" after log\nend newGraphic\n";

constexpr uint8_t kReturn = 13, kBackspace = 8;

// A click (from == to) or a drag with the draw text tool, in card coordinates.
int16_t drawtext(Point from, Point to) {
    mainglobals.appshell.dragSpeed = 0;
    mainglobals.appshell.currwind.thetool = kToolDrawText;
    return simulateclick(from, to, from.v == to.v && from.h == to.h ? 1 : 2, 0);
}

// Keys typed through the headless event queue and the main loop.
void press(const std::string& keys) {
    for (char c : keys) {
        const EventRecord e{keyDown, uint32_t(uint8_t(c)), TickCount(), Point{0, 0}, 0};
        PostHeadlessEvent(&e);
        while (HeadlessEventCount() > 0) looppass();
    }
}

Handle cardspots() {
    return mainglobals.appshell.currwind.cardspots;
}

Rect boundsof(int16_t index) {
    SpotRecord s;
    getspotat(cardspots(), index, &s);
    return spotbounds(&s);
}

int16_t height(int16_t index) {
    const Rect r = boundsof(index);
    return int16_t(r.bottom - r.top);
}

const LiveObject& opengraphic() {
    return liveobjects().graphic;
}

// The line height of the global text style.
FontInfo textline() {
    TextFont(mainglobals.rendering.textfont);
    TextSize(mainglobals.rendering.textsize);
    TextFace(uint8_t(mainglobals.rendering.textstyle));
    FontInfo f{};
    GetFontInfo(&f);
    return f;
}

// A text graphic dragged out along the line at 40 from 20 to 220, and the keys typed into it.
void typednew(const std::string& keys) {
    ASSERT_EQ(drawtext(Point{40, 20}, Point{40, 220}), 0);
    press(keys);
}

struct Started {
    TempProject project{"drawtext", onecardmanifest("Text", "100,100,400,500"), {{"card.script", kLogger}}};
    PlayerRun run;
    bool ok = project.built && startplayer(project.file);
};

TEST(TextGraphics, ADragMakesATextGraphicOpenForTyping) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    const FontInfo f = textline();
    ASSERT_EQ(drawtext(Point{40, 20}, Point{60, 220}), 0);
    ASSERT_EQ(spotcount(cardspots()), 1);
    SpotRecord s;
    getspotat(cardspots(), 0, &s);
    EXPECT_EQ(spottype(&s), spottextgraphic);
    EXPECT_EQ(spotflags(&s), 0x08100001);
    // One line high at the pointer's line, as wide as dragged.
    const Rect b = spotbounds(&s);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.right, 220);
    EXPECT_EQ(b.top, 60 - f.ascent);
    EXPECT_EQ(b.bottom, 60 + f.descent + f.leading);
    EXPECT_EQ(typed("put log"), "newGraphic,");
    EXPECT_EQ(opengraphic().index, 0);
    EXPECT_EQ(opengraphic().list, cardspots());
    // Typing refits it to its text: a return adds a line, deleting it takes the line away again.
    press("Hello");
    const int16_t one = height(0);
    EXPECT_GT(one, 0);
    EXPECT_EQ(boundsof(0).top, b.top);
    press(std::string(1, char(kReturn)) + "world");
    const int16_t two = height(0);
    EXPECT_GT(two, one);
    EXPECT_EQ(boundsof(0).right, 220);  // the width never changes by typing
    press(std::string(6, char(kBackspace)));
    EXPECT_EQ(height(0), one);
    press(std::string(1, char(kReturn)) + "there");
    // A click elsewhere with the tool closes it, its text in its record; nothing new is made.
    EXPECT_EQ(drawtext(Point{250, 300}, Point{250, 300}), 0);
    EXPECT_EQ(opengraphic().index, -1);
    EXPECT_EQ(spotcount(cardspots()), 1);
    EXPECT_EQ(typed("put replace(the textData of card graphic 1, return, \"|\")"), "Hello|there");
    EXPECT_EQ(typed("put log"), "newGraphic,");
}

TEST(TextGraphics, ClicksAndShortDragsMakeNothing) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    struct Row {
        const char* what;
        Point from, to;
    } rows[] = {
        {"a click on the empty card", Point{50, 50}, Point{50, 50}},
        {"a drag of 9 pixels across", Point{50, 50}, Point{59, 59}},
        {"a drag of 9 pixels up and left", Point{50, 50}, Point{41, 41}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(drawtext(r.from, r.to), 0);
        EXPECT_EQ(spotcount(cardspots()), 0);
        EXPECT_EQ(opengraphic().index, -1);
    }
    // Ten pixels one way is enough; a narrow one is widened to the widest character.
    const FontInfo f = textline();
    ASSERT_EQ(drawtext(Point{50, 50}, Point{60, 52}), 0);
    ASSERT_EQ(spotcount(cardspots()), 1);
    EXPECT_EQ(boundsof(0).right - boundsof(0).left, f.widMax);
    EXPECT_EQ(typed("put log"), "newGraphic,");
}

TEST(TextGraphics, AClickOnATextGraphicOpensIt) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    ASSERT_NO_FATAL_FAILURE(typednew("abc"));
    ASSERT_EQ(drawtext(Point{200, 20}, Point{200, 220}), 0);  // a second graphic: the first closes
    ASSERT_EQ(spotcount(cardspots()), 2);
    EXPECT_EQ(opengraphic().index, 1);
    typed("put empty into log");
    // A click on the first opens it with the insertion point where it landed: no new graphic.
    EXPECT_EQ(drawtext(Point{40, 21}, Point{40, 21}), 0);
    EXPECT_EQ(spotcount(cardspots()), 2);
    EXPECT_EQ(opengraphic().index, 0);
    press("X");
    EXPECT_EQ(drawtext(Point{300, 300}, Point{300, 300}), 0);
    EXPECT_EQ(typed("put the textData of card graphic 1"), "Xabc");
    EXPECT_EQ(typed("put log"), "");
}

TEST(TextGraphics, AFramedGraphicIsItsTextHeightAndThePen) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    AppShellState& a = mainglobals.appshell;
    a.showpen = 1;
    a.penwidth = 3;
    a.penheight = 2;
    ASSERT_EQ(drawtext(Point{40, 20}, Point{40, 220}), 0);
    a.showpen = 0;
    a.penwidth = a.penheight = 1;
    press("a");
    const int16_t framed = height(0);
    ASSERT_EQ(drawtext(Point{200, 20}, Point{200, 220}), 0);
    press("a");
    EXPECT_EQ(framed, height(1) + 3 + 2);
}

// Scripts read the text typed so far, and what they set is not undone when the graphic closes.
TEST(TextGraphics, ScriptsSeeAndChangeTheOpenGraphic) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    ASSERT_NO_FATAL_FAILURE(typednew("typed"));
    EXPECT_EQ(typed("put the textData of card graphic 1"), "typed");
    EXPECT_EQ(opengraphic().index, 0);  // reading leaves it open
    typed("set the textData of card graphic 1 to \"set\"");
    EXPECT_EQ(drawtext(Point{300, 300}, Point{300, 300}), 0);
    EXPECT_EQ(typed("put the textData of card graphic 1"), "set");
    EXPECT_EQ(drawtext(Point{40, 21}, Point{40, 21}), 0);  // open again
    EXPECT_EQ(opengraphic().index, 0);
    typed("set the textStyle of card graphic 1 to bold");
    EXPECT_EQ(drawtext(Point{300, 300}, Point{300, 300}), 0);
    EXPECT_EQ(typed("put the textStyle of card graphic 1 && the textData of card graphic 1"), "bold set");
}

// A text property set on the open graphic goes into its instance, which stays open, and the graphic is
// refitted to its text at once; the style is in its record once it closes.
TEST(TextGraphics, ATextPropertyOfTheOpenGraphicRefitsIt) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    ASSERT_NO_FATAL_FAILURE(typednew("Hello"));
    const int16_t small = height(0);
    EXPECT_EQ(typed("set the textSize of card graphic 1 to 36"), "");
    EXPECT_EQ(opengraphic().index, 0);
    const int16_t large = height(0);
    EXPECT_GT(large, small + 20);
    EXPECT_EQ(boundsof(0).right - boundsof(0).left, 200);
    press("!");  // typing goes on in the same instance, in the new size
    EXPECT_EQ(height(0), large);
    EXPECT_EQ(drawtext(Point{300, 300}, Point{300, 300}), 0);
    EXPECT_EQ(height(0), large);
    EXPECT_EQ(typed("put the textSize of card graphic 1 && the textData of card graphic 1"), "36 Hello!");
    // Back to the small size while open again: it shrinks.
    EXPECT_EQ(drawtext(Point{40, 21}, Point{40, 21}), 0);
    typed("set the textSize of card graphic 1 to 12");
    EXPECT_EQ(opengraphic().index, 0);
    EXPECT_LT(height(0), large);
}

// The open graphic's instance draws nothing itself: a click in it and an edit of its text that leaves its
// height draw the graphic again in its window, so that the selection and the new text show.
TEST(TextGraphics, ClicksAndEditsThatKeepTheHeightDrawItAgain) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    ASSERT_NO_FATAL_FAILURE(typednew("Hello brave world"));
    const int16_t line = height(0);
    const auto drawsgraphic = [&](const char* what, auto&& action) {
        SCOPED_TRACE(what);
        const int32_t before = drawcount();
        action();
        EXPECT_EQ(height(0), line);
        EXPECT_GT(drawcount(), before);
        Rect drawn = lastdrawnarea(), b = boundsof(0), both;
        UnionRect(&drawn, &b, &both);
        EXPECT_TRUE(EqualRect(&both, &drawn))
            << drawn.top << "," << drawn.left << "," << drawn.bottom << "," << drawn.right;
    };
    drawsgraphic("a click in it", [] { drawtext(Point{40, 30}, Point{40, 30}); });
    textengine().WESetSelection(6, 12, opengraphic().text);
    drawsgraphic("a cut", [] { EXPECT_EQ(textedit(kTextCut, 1), 1); });
    drawsgraphic("a paste", [] { EXPECT_EQ(textedit(kTextPaste, 1), 1); });
    textengine().WESetSelection(0, 6, opengraphic().text);
    drawsgraphic("a clear", [] { EXPECT_EQ(textedit(kTextClear, 1), 1); });
    EXPECT_EQ(typed("put the textData of card graphic 1"), "brave world");
}

// The idle step of the window gives the open text graphic's caret its blink, as it does the open
// field's.
TEST(TextGraphics, TheOpenGraphicsCaretBlinksAtTheIdleStep) {
    TempProject project("drawtextblink", onecardmanifest("Blink", "100,100,400,500"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    ASSERT_EQ(drawtext(Point{40, 20}, Point{40, 220}), 0);
    WERec* r = _WERecOf(WEReference(opengraphic().text));
    ASSERT_TRUE(r && (r->statusWord & statusActive));
    for (int turn = 0; turn < 2; turn++) {
        const bool shown = (r->statusWord & statusCaretShown) != 0;
        r->caretStamp = TickCount() - 2 * kWECaretTicks;
        runedit(kStepIdle, 0, mainglobals.appshell.currwind.window);
        EXPECT_NE((r->statusWord & statusCaretShown) != 0, shown) << turn;
    }
}

TEST(TextGraphics, TypedTextIsKept) {
    TempProject project("drawtextkept", onecardmanifest("Kept", "100,100,400,500"),
                        {{"card.script", kLogger}});
    ASSERT_TRUE(project.built) << project.error;
    {
        const PlayerRun run;
        ASSERT_TRUE(startplayer(project.file));
        ASSERT_NO_FATAL_FAILURE(typednew("kept"));
        ASSERT_EQ(drawtext(Point{200, 20}, Point{200, 220}), 0);
        press("still");
        typed("save project");  // the save ends the editing first: what was typed is saved
        EXPECT_LT(opengraphic().index, 0);
        ASSERT_EQ(drawtext(Point{120, 20}, Point{120, 220}), 0);
        press("open");  // the project closes with this one open: its text is kept too
    }
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    EXPECT_EQ(typed("put the number of card graphics"), "3");
    EXPECT_EQ(typed("put the textData of card graphic 1 & \"/\" & the textData of card graphic 2 & \"/\" & "
                    "the textData of card graphic 3"),
              "kept/still/open");
    EXPECT_EQ(typed("put the style of card graphic 1"), "text");
}

}  // namespace

// The script editor: its tail, its colouring rules over the lexer's tokens, the window opened on a
// script through a holder that records its calls, the text tools on it, and the shell command tool.
#include "editor/wescript/wescriptMP.h"

#include "editor/core/fatalMP_testkit.h"
#include "runtime/core/installs.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/starMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "editor/wescript/wescriptMP_dialogs.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/wescript/wescriptMP_edit.h"
#include "editor/wescript/wescriptMP_field.h"
#include "editor/wescript/wescriptMP_fonts.h"
#include "editor/wescript/wescriptMP_shell.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace pellamy {
namespace {

std::string withtail(const std::string& text, ScriptSettings s = {}) {
    ScriptTail t{};
    packtail(s, &t);
    std::string out = text;
    out.append(reinterpret_cast<const char*>(&t), sizeof t);
    return out;
}

TEST(ScriptTail, SplitsHalvesAndClampsTheIndentation) {
    ScriptSettings s;
    s.selstart = 0x12345;
    s.scroll = 0x70001;
    s.indentsize = 12;
    ScriptTail t{};
    packtail(s, &t);
    EXPECT_EQ(t.words[3], 8);
    EXPECT_EQ(uint16_t(t.words[4]), 0x2345);
    EXPECT_EQ(t.words[6], 1);
    EXPECT_EQ(t.words[5], 1);
    EXPECT_EQ(t.words[7], 7);
    ScriptSettings back;
    t.words[3] = -3;
    unpacktail(t, &back);
    EXPECT_EQ(back.selstart, 0x12345);
    EXPECT_EQ(back.scroll, 0x70001);
    EXPECT_EQ(back.indentsize, 0);
    const ScriptTail fresh = defaulttail();
    EXPECT_EQ(fresh.words[0], 13);
    EXPECT_EQ((std::vector<int16_t>{fresh.words[8], fresh.words[9], fresh.words[10], fresh.words[11]}),
              (std::vector<int16_t>{60, 20, 322, 532}));
}

TEST(ScriptTail, TrimsControlCharactersAtTheEndKeepingTheTail) {
    Handle h = tvhandles::hand(withtail(std::string("on a\r") + "\t\x01\x1f\x7f"));
    const std::string tail = tvhandles::text(h).substr(GetHandleSize(h) - kScriptTailSize);
    EXPECT_EQ(trimscriptend(h), 3);  // the tab is white space and stays
    EXPECT_EQ(tvhandles::text(h), "on a\r\t" + tail);
    Handle high = tvhandles::hand(withtail("x\xC9"));
    EXPECT_EQ(trimscriptend(high), 0);
    DisposeHandle(h);
    DisposeHandle(high);
}

// ---- colouring ----

struct ColourFixture : ::testing::Test {
    startupkit::DrawingHooks drawing;
    void SetUp() override {
        runinstalls(std::span(findstartupinstall("textengineseam"), 1));
        std::memcpy(editorglobals.script.colors, defaultColors, sizeof defaultColors);
        editorglobals.script.usesyntaxcolor = 1;
        editorglobals.script.longcode = ScriptSettings{};
        editorglobals.script.longcode.font = 4;
        editorglobals.script.longcode.size = 12;
    }
    // The categories of the words of a one-line text, in order.
    std::vector<int16_t> categories(const std::string& text) {
        Handle t = tvhandles::hand(text + "\r");
        SetHandleSize(t, GetHandleSize(t) + 1);
        HandlePtr(t)[GetHandleSize(t) - 1] = 0;
        Handle list = NewHandle(Size(64 * sizeof(Atom)));
        EXPECT_EQ(atomize(t, list, nullptr), 0);
        std::vector<int16_t> out;
        const Atom* a = reinterpret_cast<const Atom*>(HandlePtr(list));
        const int32_t n = GetHandleSize(list) / int32_t(sizeof(Atom));
        for (int32_t i = 0; i < n && a[i].id != atom_endofhand; i++) {
            if (a[i].id == atom_endofline) continue;
            out.push_back(tokencategory(i ? &a[i - 1] : nullptr, a[i], i + 1 < n ? &a[i + 1] : nullptr,
                                        HandlePtr(t), 0));
        }
        DisposeHandle(t);
        DisposeHandle(list);
        return out;
    }
};

TEST_F(ColourFixture, ChoosesEachTokensCategory) {
    const struct {
        const char* text;
        std::vector<int16_t> want;
    } cases[] = {
        {"put x into y", {kColourCommand, kColourWord, kColourControl, kColourWord}},
        {"go the foo", {kColourCommand, kColourControl, kColourAfterThe}},
        {"go foo(1)",
         {kColourCommand, kColourCommandWord, kColourParenthesis, kColourNumber, kColourParenthesis}},
        {"go abs(1)",
         {kColourCommand, kColourFunctionCall, kColourParenthesis, kColourNumber, kColourParenthesis}},
        {"go the abs", {kColourCommand, kColourControl, kColourFunction}},
        {"if x is in y", {kColourControl, kColourWord, kColourOperator, kColourOperator, kColourWord}},
        {"put 1 in y", {kColourCommand, kColourNumber, kColourControl, kColourWord}},
        {"foo \"a\", [", {kColourBlack, kColourQuoted, kColourComma, kColourWord}},
        {"on frob", {kColourControl, kColourCommandWord}},
        {"-- a comment", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(categories(c.text), c.want) << c.text;
    EXPECT_EQ(categoryColor(19).red, defaultColors[2].red);
    EXPECT_EQ(categoryColor(kColourBlack).red, 0);
}

TEST_F(ColourFixture, OptionBackspaceDeletesAWordOnlyWithAutoIndentation) {
    const LongRect r{0, 0, 400, 400};
    for (const bool indenting : {true, false}) {
        WEReference we = 0;
        ASSERT_EQ(WENew(&r, &r, 0, &we), noErr);
        WEUseText(tvhandles::hand("put word"), we);
        WECalText(we);
        SetScriptEditorFieldFlag(we, true);
        SetAutoIndentFlag(we, indenting);
        WESetSelection(8, 8, we);
        WEKey(8, 0x800, we);
        EXPECT_EQ(tvhandles::text(WEGetText(we)), indenting ? "put " : "put wor");
        WEDispose(we);
    }
}

TEST_F(ColourFixture, ColoursOnlyTheLinesOfTheRange) {
    const LongRect r{0, 0, 400, 400};
    WEReference we = 0;
    ASSERT_EQ(WENew(&r, &r, 0, &we), noErr);
    WEUseText(tvhandles::hand("put 1 into x\rput 2 into y\r"), we);
    WECalText(we);
    ASSERT_EQ(colorize(-1, -1, we), 0);
    auto colourat = [&](int32_t offset) {
        WERunInfo info{};
        WEGetRunInfo(offset, &info, we);
        return info.textColor.red;
    };
    EXPECT_EQ(colourat(1), defaultColors[kColourCommand].red);
    EXPECT_EQ(colourat(4), defaultColors[kColourNumber].red);
    EXPECT_EQ(colourat(3), defaultColors[kColourBase].red);  // the space
    // A changed table takes effect only on the lines coloured again.
    editorglobals.script.colors[kColourCommand] = RGBColor{0x1234, 0, 0};
    ASSERT_EQ(colorize(15, 16, we), 0);
    EXPECT_EQ(colourat(14), 0x1234);
    EXPECT_EQ(colourat(1), defaultColors[kColourCommand].red);
    // The whole text again: the runs depend on the tokens only.
    colorize(-1, -1, we);
    const int32_t runs = WECountRuns(we);
    colorize(-1, -1, we);
    EXPECT_EQ(WECountRuns(we), runs);
    WEDispose(we);
}

// ---- the window ----

struct Calls {
    int hold = 0, release = 0, changed = 0;
};
Calls calls;
const ScriptHolder kRecordingHolder{
    [](ProjectContext*, int32_t) {
        ++calls.hold;
        return int16_t(0);
    },
    [](ProjectContext*, int32_t) {
        ++calls.release;
        return int16_t(0);
    },
    [](ProjectContext*, int32_t) {
        ++calls.changed;
        return int16_t(0);
    },
};

struct WindowFixture : ColourFixture {
    Handle script{};
    WindowRef window = 0;
    FatalHook oldfatal{};
    void SetUp() override {
        ColourFixture::SetUp();
        oldfatal =
            setfatalhook([](int16_t, const char*, const char* f, int) { throw std::runtime_error(f); });
        editorglobals.script.prefsread = 1;  // the fixture's settings, not the user's
        editorglobals.script.noautowrap = 0;
        calls = Calls{};
    }
    void TearDown() override {
        if (window && loadscriptwindow(window)) runscript(kMsgClose, 0, window);
        if (script) DisposeHandle(script);
        clearwindlist();
        setfatalhook(oldfatal);
    }
    void open(const std::string& text, ScriptSettings s = {}) {
        s.font = 4;
        script = tvhandles::hand(withtail(text, s));
        ScriptOpenRequest request;
        request.ownerkind = kScriptOwnerObject;
        request.holderid = 9;
        request.secondkey = 3;
        request.script = script;
        ASSERT_EQ(doOpenWith(nullptr, &request, kRecordingHolder), 0);
        DeskEntry e;
        ASSERT_EQ(windat(0, &e), 1);
        window = e.window;
        ASSERT_EQ(loadscriptwindow(window), 1);
    }
    std::string text() { return tvhandles::text(WEGetText(currentinstance())); }
    std::string stored() {
        return tvhandles::text(script).substr(0, size_t(GetHandleSize(script) - kScriptTailSize));
    }
    void select(int32_t a, int32_t b) { WESetSelection(a, b, currentinstance()); }
    std::pair<int32_t, int32_t> selection() {
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, currentinstance());
        return {a, b};
    }
    void setsearch(const char* find, const char* replace = "") {
        editorglobals.script.searchstring[0] = uint8_t(std::strlen(find));
        std::memcpy(editorglobals.script.searchstring + 1, find, std::strlen(find));
        editorglobals.script.replacestring[0] = uint8_t(std::strlen(replace));
        std::memcpy(editorglobals.script.replacestring + 1, replace, std::strlen(replace));
    }
    // The item dragged from (100, 100) and dropped at (60, 120) of the window, in its text below a
    // first line; the window's record loaded again.
    void dropintext(const DragFakeItem& item) {
        Point at{60, 120}, from{100, 100};
        LocalToGlobal(GetWindowPort(window), &at);
        LocalToGlobal(GetWindowPort(window), &from);
        EXPECT_EQ(DragFakeArrive({item}, {from, at}, 0), noErr);
        ResetDragForTesting();
        loadscriptwindow(window);
    }
};

TEST_F(WindowFixture, OpensUnindentedAndEnterSavesTheIndentedTextAndTail) {
    ScriptSettings s;
    s.selstart = 4;
    s.indentsize = 3;
    open("on a\r   put 1\rend a\r", s);
    EXPECT_EQ(calls.hold, 1);
    EXPECT_EQ(text(), "on a\rput 1\rend a\r");  // the window shows the levels, the text holds none
    EXPECT_EQ(selection().first, 4);
    select(0, 0);
    runscript(kMsgKey, 'x', window);
    EXPECT_GE(calls.changed, 1);
    EXPECT_EQ(stored(), "on a\r   put 1\rend a\r");  // nothing goes back before a save
    runscript(kMsgKey, 3, window);                   // Enter closes as the close box does
    window = 0;
    EXPECT_EQ(calls.release, 1);
    EXPECT_EQ(stored(), "xon a\rput 1\rend a\r");
    ScriptTail t{};
    std::memcpy(&t, HandlePtr(script) + GetHandleSize(script) - kScriptTailSize, sizeof t);
    EXPECT_EQ(t.words[3], 3);
    EXPECT_EQ(t.words[4], 1);  // the insertion offset after the typed x
}

TEST_F(WindowFixture, ClosingKeepsTheTailsRectangleOrTheOneBeforeTiling) {
    for (const bool tiled : {false, true}) {
        ScriptSettings s;
        s.window = Rect{70, 30, 300, 500};
        open("x", s);
        const Rect before{100, 110, 400, 600};
        if (tiled) SetWindowProperty(window, FourCC("ZIRI"), FourCC("tile"), sizeof before, &before);
        runscript(kMsgClose, 0, window);
        window = 0;
        ScriptTail t{};
        std::memcpy(&t, HandlePtr(script) + GetHandleSize(script) - kScriptTailSize, sizeof t);
        const Rect want = tiled ? before : s.window;
        EXPECT_EQ((std::vector<int16_t>{t.words[8], t.words[9], t.words[10], t.words[11]}),
                  (std::vector<int16_t>{want.top, want.left, want.bottom, want.right}));
        DisposeHandle(script);
        script = {};
    }
}

// The cursor: the arrow over the popup strip, the instance's own choice over the text (the arrow over
// a selection it can drag once the click has settled), the I-beam while a drag is tracked over it.
TEST_F(WindowFixture, TheCursorIsTheInstancesOwnOverTheText) {
    open("on mouseUp\r  beep\rend mouseUp\r");
    const WEReference w = currentinstance();
    select(0, 10);
    _WERecOf(w)->clickStamp = 0;
    LongPt p{};
    WEGetPoint(3, 0, &p, nullptr, w);
    const auto at = [](int32_t v, int32_t h) { return intptr_t((v << 16) | (h & 0xFFFF)); };
    const intptr_t over = at(p.v + 2, p.h);
    runscript(kMsgCursor, over, window);
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    runscript(kMsgCursor, at(p.v + 2, p.h + 300), window);
    EXPECT_EQ(CurrentCursor(), kThemeIBeamCursor);
    runscript(kMsgCursor, at(5, 40), window);
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    const uint8_t on = 1;
    WESetProperty(kWEPropertyCreator, kWEPropDragTracking, 1, &on, w);
    runscript(kMsgCursor, over, window);
    EXPECT_EQ(CurrentCursor(), kThemeIBeamCursor);
}

// A tail narrower than the popup strip (the player's new scripts keep 472 pixels) opens the window
// wide enough for the strip, and the tail keeps its own rectangle; a wider one opens as it is.
TEST_F(WindowFixture, TheWindowOpensWideEnoughForItsPopupStrip) {
    for (const Rect kept : {Rect{60, 20, 322, 492}, Rect{60, 20, 322, 700}}) {
        ScriptSettings s;
        s.window = kept;
        open("x", s);
        Rect port{};
        GetWindowPortBounds(window, &port);
        EXPECT_EQ(port.right - port.left, std::max(kept.right - kept.left, int(kPopupStripWidth)));
        EXPECT_LE(editorglobals.script.templang.popups[4].right, port.right - kScrollBarWidth);
        runscript(kMsgClose, 0, window);
        window = 0;
        ScriptTail t{};
        std::memcpy(&t, HandlePtr(script) + GetHandleSize(script) - kScriptTailSize, sizeof t);
        EXPECT_EQ(t.words[11], kept.right);
        DisposeHandle(script);
        script = {};
    }
}

TEST_F(WindowFixture, CommentsAtTheLinesLevelAndUncommentsOnePrefix) {
    ScriptSettings s;
    s.indentsize = 3;
    open("on a\rif x then\rput 1\rend if\rend a\r", s);
    const int32_t line = lineoffset(3);  // "put 1" at level 2
    select(line, line);
    commentit(true);
    EXPECT_EQ(text(), "on a\rif x then\r--      put 1\rend if\rend a\r");  // "-- " and 2 * 3 - 1 spaces
    select(line, line);
    commentit(true);  // a commented line gets a second prefix before its "--"
    EXPECT_EQ(text(), "on a\rif x then\r-- --      put 1\rend if\rend a\r");
    WERunInfo info{};
    WEGetRunInfo(line + 12, &info, currentinstance());  // the commented "put" takes the comments' colour
    EXPECT_EQ(info.textColor.red, defaultColors[kColourBase].red);
    colorize(-1, -1, currentinstance());
    WEGetRunInfo(line + 12, &info, currentinstance());
    EXPECT_EQ(info.textColor.red, defaultColors[kColourBase].red);
    select(line, line);
    commentit(false);
    commentit(false);
    EXPECT_EQ(text(), "on a\rif x then\rput 1\rend if\rend a\r");
}

TEST_F(WindowFixture, AContinuedLineStartsWithoutSpacesWhileIndenting) {
    // Option-Return before "   into x": the continuation, and a new line that keeps no spaces of its own
    // while the engine indents, but keeps them when it does not.
    for (const bool indenting : {true, false}) {
        open("put 1   into x\r");
        if (!indenting) {
            editorglobals.shell.event.modifiers = 0x800;
            runscript(kMsgKey, 9, window);  // option-Tab: indentation off
        }
        loadscriptwindow(window);
        select(5, 5);
        editorglobals.shell.event.modifiers = 0x800;
        runscript(kMsgKey, 13, window);
        editorglobals.shell.event.modifiers = 0;
        loadscriptwindow(window);
        EXPECT_EQ(text(), indenting ? "put 1\xC2\rinto x\r" : "put 1\xC2\r   into x\r") << indenting;
        EXPECT_EQ(selection(), std::make_pair(7, 7)) << indenting;
        runscript(kMsgClose, 0, window);
        window = 0;
        DisposeHandle(script);
        script = Handle{};
    }
}

TEST_F(WindowFixture, TypedLinesCommentedTakeTheCommentsColour) {
    open("");
    for (const char* line : {"on mouseUp\r", "put \"sum\" && 6 * 7\r", "put \"old\"\r", "end mouseUp"})
        for (const char* c = line; *c; c++) runscript(kMsgKey, uint8_t(*c), window);
    gotoline(3);
    editorglobals.shell.event.modifiers = 0x100;
    runscript(kMsgKey, '-', window);
    editorglobals.shell.event.modifiers = 0;
    loadscriptwindow(window);
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    {
        DialogLines lines("type sum\ntab\ntype total\n1\ntype 4\n1\n");
        runscript(kMsgMenu5, 10, window);
        runscript(kMsgMenu5, 31, window);
    }
    for (const char* c = "get abs\r"; *c; c++) runscript(kMsgKey, uint8_t(*c), window);
    runscript(kMsgKey, 28, window);
    editorglobals.shell.event.modifiers = 0x200;
    for (int i = 0; i < 3; i++) runscript(kMsgKey, 28, window);
    editorglobals.shell.event.modifiers = 0x100;
    runscript(kMsgKey, ';', window);
    editorglobals.shell.event.modifiers = 0;
    runscript(kMsgKey, '2', window);
    loadscriptwindow(window);
    EXPECT_EQ(text(), "on mouseUp\rput \"total\" && 6 * 7\r--  put \"old\"\rget abs(2)\rend mouseUp");
    const int32_t line = lineoffset(3);
    ASSERT_EQ(text().substr(size_t(line), 4), "--  ");
    for (int32_t k = line; k < line + 13; k++) {
        WERunInfo info{};
        WEGetRunInfo(k, &info, currentinstance());
        EXPECT_EQ(info.textColor.red, defaultColors[kColourBase].red) << k - line;
    }
}

TEST_F(WindowFixture, FindDialogsBoxStopsTheSearchAtTheEnd) {
    KeepState<int16_t> wrap{editorglobals.script.noautowrap};
    editorglobals.script.noautowrap = 0;
    open("put a\rput b\r");
    setsearch("");
    select(9, 9);
    {
        // Find without a search text leaves the dialog up; with the box on nothing lies after.
        DialogLines lines("1\ntype put\n3\n1\n");
        runscript(kMsgMenu5, 7, window);
    }
    EXPECT_EQ(editorglobals.script.noautowrap, 1);
    EXPECT_EQ(selection(), std::make_pair(9, 9));
    {
        DialogLines lines("3\n1\n");  // the box off again: the search wraps around
        runscript(kMsgMenu5, 7, window);
    }
    EXPECT_EQ(editorglobals.script.noautowrap, 0);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    {
        // Cancel keeps the text typed and the box as it was, and the selection.
        DialogLines lines("type zz\n3\n2\n");
        runscript(kMsgMenu5, 7, window);
    }
    loadscriptwindow(window);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(editorglobals.script.searchstring + 1),
                          editorglobals.script.searchstring[0]),
              "zz");
    EXPECT_EQ(editorglobals.script.noautowrap, 0);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
}

TEST_F(WindowFixture, FindsWrapsAndReplacesAllWithoutLooping) {
    open("put ab into x\rput AB\r");
    select(0, 0);
    setsearch("aB", "xaBx");
    EXPECT_EQ(findagain(false), 4);
    EXPECT_EQ(findagain(false), 18);
    EXPECT_EQ(findagain(false), 4);  // wrapped
    EXPECT_EQ(findagain(true), 18);
    setsearch("");
    EXPECT_EQ(findagain(false), -1);
    // The only occurrence being the selection is none.
    setsearch("into");
    select(7, 11);
    EXPECT_EQ(findagain(false), -1);
    EXPECT_EQ(selection(), std::make_pair(7, 11));
    setsearch("ab", "xabx");
    EXPECT_EQ(replaceall(), 2);
    EXPECT_EQ(text(), "put xabx into x\rput xabx\r");
    setsearch("zz", "y");
    select(2, 3);
    EXPECT_EQ(replaceall(), 0);
    EXPECT_EQ(selection(), std::make_pair(2, 3));
    setsearch("\xE9");  // an accented letter matches only itself
    EXPECT_EQ(findagain(false), -1);
}

TEST_F(WindowFixture, AScriptOfSpacesLosesThemOnAFontChangeAndShortTextsDoNotScroll) {
    open("    ");
    runscript(kMsgKey, 1, window);  // Home and Page Down on a text shorter than the view
    runscript(kMsgKey, 12, window);
    EXPECT_EQ(GetControl32BitValue(editorglobals.script.templang.vbar), 0);
    runscript(kMsgTextAttrs, 0, window);
    EXPECT_EQ(text(), "");
}

TEST_F(WindowFixture, GoesToTheFirstAndLastLinesAtTheLimits) {
    open("a\rb\rc");
    gotoline(0);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    gotoline(2);
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    gotoline(99);
    EXPECT_EQ(selection(), std::make_pair(4, 4));
}

TEST_F(WindowFixture, SkipsAnUnclosedPlaceholder) {
    open("go \xC7one\rput \xC7two\xC8 x\r");
    select(0, 0);
    EXPECT_EQ(findproxy(false), 12);
    EXPECT_EQ(selection(), std::make_pair(12, 17));
    EXPECT_EQ(findproxy(false), -1);  // the only one is the selection
}

TEST_F(WindowFixture, ReturnLeavesNoLeadingSpacesAndTheLineIsIndentedOnScreen) {
    ScriptSettings s;
    s.indentsize = 2;
    open("on a\rend a");
    select(4, 4);
    runscript(kMsgKey, 13, window);
    runscript(kMsgKey, ' ', window);
    runscript(kMsgKey, 'x', window);
    EXPECT_EQ(text().substr(0, 8), "on a\r x\r");
    const WERec* r = _WERecOf(currentinstance());
    EXPECT_EQ(_WELine(r, 1)->lineIndentCount, 1);
    EXPECT_GT(_WEScriptLineIndent(r, _WELine(r, 1)), 0);
}

// A typed key widens the text to its widest line and 4 pixels, and by a space more with the block
// caret, so that the caret after the last character of the widest line can be scrolled to.
TEST_F(WindowFixture, TypingLeavesRoomForTheBlockCaret) {
    open("put 1");
    KeepState<int16_t> block{editorglobals.script.blockcursor};
    for (const int16_t on : {0, 1}) {
        editorglobals.script.blockcursor = on;
        select(int32_t(text().size()), int32_t(text().size()));
        runscript(kMsgKey, '2', window);
        int32_t widest = 0;
        ASSERT_TRUE(GetEditorFieldMaxWidth(currentinstance(), &widest));
        LongRect d{};
        WEGetDestRect(&d, currentinstance());
        EXPECT_EQ(d.right - d.left, widest + 4 + (on ? CharWidthIn(' ', scriptfont(), scriptsize(), 0) : 0))
            << "block caret " << on;
    }
}

TEST_F(WindowFixture, PaintsEveryTokenClassInItsColour) {
    ScriptSettings s;
    s.window = Rect{60, 20, 250, 560};
    editorglobals.script.showlinenumbers = 1;
    open("on mouseUp pValue\r"
         "put the length of line 1 of field \"a\" into x -- a note\r"
         "if x is in \"abc\" then answer abs(x) & the abs, 3rd\r"
         "put [\xC7tag\xC8] into y\r"
         "get the short name of me\r"
         "doSomething(1)\r"
         "end mouseUp\r",
         s);
    scriptrect();
    redrawcontents();
    editorglobals.script.showlinenumbers = 0;
    EXPECT_EQ(golden::compare("script_tokens", 48), "");
}

TEST_F(WindowFixture, InsertsHelpTemplatesAndHandlerSkeletons) {
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    open("go abs\ron mouseUp x\rput name\r");
    select(3, 6);
    ASSERT_TRUE(dohelptemplate());
    EXPECT_EQ(text().substr(0, 14), "go abs(number)");
    EXPECT_EQ(selection(), std::make_pair(7, 13));  // the part to type next
    const int32_t on = lineoffset(2);
    select(on, on + 2);
    ASSERT_TRUE(dohelptemplate());
    EXPECT_EQ(text().substr(size_t(on)), "on mouseUp x\r\rend mouseUp\rput name\r");
    EXPECT_EQ(selection(), std::make_pair(on + 13, on + 13));  // the empty body line
    const int32_t put = lineoffset(5);
    select(put + 4, put + 8);
    ASSERT_TRUE(dohelptemplate());
    EXPECT_EQ(text().substr(size_t(put)), "put the name of object \r");  // a property's template and a space
    select(put + 1, put + 3);                                            // a selection that cuts a word
    EXPECT_FALSE(dohelptemplate());
}

TEST_F(WindowFixture, CommandTemplatesAreFoundByTheNameBeforeTheirPoint) {
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    // "PUT" finds "put.into" in any case; "sort.lines" skips the return after its "="; "beep", a
    // command of the popup alone, and "put.into" typed whole find none.
    open("PUT\rsort\rbeep\rput.into\r");
    select(0, 3);
    ASSERT_TRUE(dohelptemplate());
    EXPECT_EQ(text().substr(0, 25), "put value into container\r");
    EXPECT_EQ(selection(), std::make_pair(4, 9));
    const int32_t sort = lineoffset(2);
    select(sort, sort + 4);
    ASSERT_TRUE(dohelptemplate());
    EXPECT_EQ(text().substr(size_t(sort), 24), "sort lines of container\r");
    EXPECT_EQ(selection(), std::make_pair(sort + 14, sort + 23));
    const int32_t beep = lineoffset(3);
    select(beep, beep + 4);
    EXPECT_FALSE(dohelptemplate());
    const int32_t dotted = lineoffset(4);
    select(dotted, dotted + 8);
    EXPECT_FALSE(dohelptemplate());
    EXPECT_EQ(text().substr(size_t(beep)), "beep\rput.into\r");
}

TEST_F(WindowFixture, BalanceWidensStepByStep) {
    open("on a\rput abs(12) into x\rend a\r");
    const int32_t line = lineoffset(2);
    select(line + 9, line + 9);
    const std::pair<int32_t, int32_t> steps[] = {
        {line + 7, line + 11},  // the parentheses with what lies between them
        {line, line + 19},      // the line
        {0, 30},                // no continued lines: the enclosing block
    };
    for (const auto& want : steps) {
        runscript(kMsgMenu5, 22, window);
        EXPECT_EQ(selection(), want);
    }
}

TEST_F(WindowFixture, MenuDialogsGoToLinesReplaceAndSetTheFont) {
    open("put a\rput b\rput a\r");
    {
        // Go without a number leaves the dialog up.
        DialogLines lines("1\ntype 3\n1\n");
        runscript(kMsgMenu5, 31, window);
    }
    EXPECT_EQ(selection(), std::make_pair(12, 12));
    {
        // One dialog with both texts: the next "a" after the insertion point.
        DialogLines lines("type a\ntab\ntype zz\n1\n");
        runscript(kMsgMenu5, 10, window);
    }
    EXPECT_EQ(text(), "put a\rput b\rput zz\r");
    {
        // A cancelled Replace changes nothing and marks nothing.
        const int32_t changed = calls.changed;
        DialogLines lines("type b\ntab\ntype yy\n2\n");
        runscript(kMsgMenu5, 10, window);
        EXPECT_EQ(calls.changed, changed);
    }
    EXPECT_EQ(text(), "put a\rput b\rput zz\r");
    KeepState<EditorPrefs> prefs{editorglobals.shell.prefs};
    {
        // The script's own font (Courier, the 14th), size (14, the 8th) and indentation (8, the 9th).
        DialogLines lines("12 14\n13 8\n14 9\n1\n");
        runscript(kMsgMenu5, 1, window);
    }
    loadscriptwindow(window);
    EXPECT_EQ(editorglobals.script.longcode.font, 22);
    EXPECT_EQ(editorglobals.script.longcode.size, 14);
    EXPECT_EQ(editorglobals.script.longcode.indentsize, 8);
    WERunInfo info{};
    WEGetRunInfo(1, &info, currentinstance());
    EXPECT_EQ(info.fontFamily, 22);
    EXPECT_GE(calls.changed, 1);
}

TEST_F(WindowFixture, CopiesWithTheScriptsIndentation) {
    fakes::MemoryClipboard clip;
    KeepState<ClipboardSeam*> keep{::mainglobals.seams.clipboard};
    ::mainglobals.seams.clipboard = &clip;
    ScriptSettings s;
    s.indentsize = 3;
    open("on a\rif x then\rput 1\rend if\rend a\r", s);
    select(0, WEGetTextLength(currentinstance()));
    KeepState<int16_t> colouring{editorglobals.script.usesyntaxcolor};
    editorglobals.script.usesyntaxcolor = 0;
    runscript(kMsgEditMenu, 11, window);
    EXPECT_EQ(clip.flavours[FourCC("TEXT")], "on a\r   if x then\r      put 1\r   end if\rend a\r");
    EXPECT_EQ(text(), "on a\rif x then\rput 1\rend if\rend a\r");  // the window's text holds none
    EXPECT_EQ(clip.flavours.count(FourCC("styl")), 0u);
    // With colouring on the copy carries the colours too: "put" in the commands' colour.
    clip.flavours.clear();
    editorglobals.script.usesyntaxcolor = 1;
    runscript(kMsgEditMenu, 11, window);
    EXPECT_EQ(clip.flavours[FourCC("TEXT")], "on a\r   if x then\r      put 1\r   end if\rend a\r");
    ASSERT_EQ(clip.flavours.count(FourCC("styl")), 1u);
    const std::string& styl = clip.flavours[FourCC("styl")];
    ASSERT_GE(styl.size(), 2u);
    EXPECT_GT((uint8_t(styl[0]) << 8) | uint8_t(styl[1]), 2);  // more than one run
}

// Paste is offered only while the clipboard holds text; Undo says whether there is one.
TEST_F(WindowFixture, TheEditMenuFollowsTheClipboardAndTheChanges) {
    fakes::MemoryClipboard clip;
    KeepState<ClipboardSeam*> keep{::mainglobals.seams.clipboard};
    ::mainglobals.seams.clipboard = &clip;
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    open("put 1\r");
    auto itemtext = [](int16_t item) {
        Str255 t{};
        GetMenuItemText(GetMenuHandle(kEditMenu), item, t);
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    };
    runscript(kMsgMenuSetup, 0, window);
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kEditMenu), 6));
    EXPECT_EQ(itemtext(1), "Can't Undo");
    EXPECT_EQ(itemtext(2), "Can't Redo");
    clip.PutScrapFlavor(FourCC("TEXT"), "put 2", 5);
    select(0, 0);
    runscript(kMsgKey, 'x', window);
    runscript(kMsgMenuSetup, 0, window);
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kEditMenu), 6));
    EXPECT_EQ(itemtext(1), "Undo");
    // Undo is command-Z and Redo option-command-Z (Control-Z and Control-Alt-Z on this desktop).
    EXPECT_EQ(MenuKey('z', 0), int32_t(kEditMenu) << 16 | 1);
    runscript(kMsgEditMenu, 1, window);
    runscript(kMsgMenuSetup, 0, window);
    EXPECT_EQ(itemtext(2), "Redo");
    EXPECT_EQ(MenuKey('z', optionKey), int32_t(kEditMenu) << 16 | 2);
}

// The File menu's items and their modifiers, the Script menu's modifiers, and the Window menu's last
// item, as another window left them.
TEST_F(WindowFixture, TheFileAndScriptMenusTakeTheirItemsAndModifiers) {
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    open("put 1\r");
    // The editor's menu bar, and the window in front with its menus; a text to find, which the find
    // items need.
    ASSERT_EQ(initmenus(), 0);
    runscript(kMsgActivate, 0, window);
    uint8_t(&search)[256] = editorglobals.script.searchstring;
    uint8_t kept[256];
    std::memcpy(kept, search, sizeof kept);
    search[0] = 3;
    std::memcpy(search + 1, "put", 3);
    const MenuRef file = GetMenuHandle(kFileMenu), script = GetMenuHandle(kFirstWindowMenu);
    ASSERT_TRUE(file && script);
    for (int16_t item = 1; item <= CountMenuItems(file); item++) {
        DisableMenuItem(file, item);
        SetMenuItemModifiers(file, item, 0);
    }
    runscript(kMsgMenuSetup, 0, window);
    for (int16_t item : {1, 2, 3, 4, 9, 10, 19, 21, 22}) EXPECT_TRUE(IsMenuItemEnabled(file, item)) << item;
    for (int16_t item : {11, 13, 17, 20}) EXPECT_FALSE(IsMenuItemEnabled(file, item)) << item;
    for (int16_t item : {5, 8, 12, 18})
        EXPECT_EQ(GetMenuItemModifiers(file, item), kMenuOptionModifier) << item;
    for (int16_t item : {6, 14, 15, 16})
        EXPECT_EQ(GetMenuItemModifiers(file, item), kMenuShiftModifier) << item;
    for (int16_t item : {9, 10, 13, 25, 28, 30})
        EXPECT_EQ(GetMenuItemModifiers(script, item), kMenuOptionModifier) << item;
    EXPECT_EQ(GetMenuItemModifiers(script, 19), kMenuShiftModifier);
    EXPECT_EQ(GetMenuItemModifiers(script, 18), 0);
    // The previous of each pair is its next's key with option: Find Previous, Replace and Find
    // Previous, Previous Placeholder; Replace is Control-Alt-H.
    EXPECT_EQ(MenuKey('g', 0), int32_t(kFirstWindowMenu) << 16 | 8);
    EXPECT_EQ(MenuKey('g', optionKey), int32_t(kFirstWindowMenu) << 16 | 9);
    EXPECT_EQ(MenuKey('y', optionKey), int32_t(kFirstWindowMenu) << 16 | 13);
    EXPECT_EQ(MenuKey('u', optionKey), int32_t(kFirstWindowMenu) << 16 | 25);
    EXPECT_EQ(MenuKey('h', optionKey), int32_t(kFirstWindowMenu) << 16 | 10);
    const MenuRef windows = GetMenuHandle(kWindowMenu);
    ASSERT_TRUE(windows && CountMenuItems(windows) > 0);
    EXPECT_FALSE(IsMenuItemEnabled(windows, CountMenuItems(windows)));
    // Going behind gives the Window menu its last item back; coming to the front takes it again.
    runscript(kMsgDeactivate, 0, window);
    EXPECT_TRUE(IsMenuItemEnabled(windows, CountMenuItems(windows)));
    runscript(kMsgActivate, 0, window);
    EXPECT_FALSE(IsMenuItemEnabled(windows, CountMenuItems(windows)));
    std::memcpy(search, kept, sizeof kept);
}

// The window shows its project's file as its proxy; an untitled project's shows none.
TEST_F(WindowFixture, TheProxyIsTheProjectsFile) {
    char path[] = "/tmp/scriptproxyXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const bool untitled : {false, true}) {
        ProjectContext project{};
        project.untitled = untitled;
        ASSERT_EQ(FSPathMakeRef(path, &project.store.fsref, nullptr), noErr);
        script = tvhandles::hand(withtail("put 1\r"));
        ScriptOpenRequest request;
        request.ownerkind = kScriptOwnerObject;
        request.holderid = 9;
        request.script = script;
        ASSERT_EQ(doOpenWith(&project, &request, kRecordingHolder), 0);
        DeskEntry e;
        ASSERT_EQ(windat(0, &e), 1);
        EXPECT_EQ(GetWindowProxyPath(e.window), untitled ? "" : path);
        runscript(kMsgClose, 0, e.window);
        DisposeHandle(script);
        script = {};
    }
    unlink(path);
}

// Escape or Command-period waiting in the queue stops the open before a window is made.
TEST_F(WindowFixture, AnAbortWaitingStopsTheOpen) {
    script = tvhandles::hand(withtail("put 1\r"));
    ScriptOpenRequest request;
    request.ownerkind = kScriptOwnerObject;
    request.holderid = 9;
    request.script = script;
    EventRecord escape{};
    escape.what = keyDown;
    escape.message = kEscapeCharacter;
    PostHeadlessEvent(&escape);
    EXPECT_EQ(doOpenWith(nullptr, &request, kRecordingHolder), 1);
    FlushEvents(everyEvent);
    DeskEntry e;
    EXPECT_EQ(windat(0, &e), 0);
    EXPECT_EQ(calls.hold, 0);
}

TEST_F(WindowFixture, ScrollsByTheStoredStepWithinTheBar) {
    std::string many;
    for (int i = 0; i < 200; i++) many += "put " + std::to_string(i) + "\r";
    open(many);
    const Rect port{0, 0, 262, 512};
    EXPECT_EQ(scrollstep(kControlPageDownPart, false, false, port), 252);  // the window's height less 10
    EXPECT_EQ(scrollstep(kControlUpButtonPart, false, true, port), -1);
    const ControlRef bar = editorglobals.script.templang.vbar;
    const int32_t step = 10;
    SetControlProperty(bar, kStepCreator, kStepTag, sizeof step, &step);
    ScrollProc(bar, kControlUpButtonPart);  // already at the top
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    ScrollProc(bar, kControlDownButtonPart);
    EXPECT_EQ(GetControl32BitValue(bar), 10);
    LongRect v{}, d{};
    WEGetViewRect(&v, currentinstance());
    WEGetDestRect(&d, currentinstance());
    EXPECT_EQ(v.top - d.top, 10);  // the text followed the bar
}

TEST_F(WindowFixture, TheBarsOwnActionStepsByArrowsAndPagesAndAFlushedBarIsNew) {
    std::string many;
    for (int i = 0; i < 200; i++) many += "put " + std::to_string(i) + "\r";
    open(many);
    Rect p{};
    GetWindowPortBounds(window, &p);
    const ControlRef bar = editorglobals.script.templang.vbar;
    const int32_t page = p.bottom - p.top - kScrollBarWidth - 36;
    txtscroll(bar, kControlDownButtonPart);
    EXPECT_EQ(GetControl32BitValue(bar), 10);
    txtscroll(bar, kControlPageDownPart);
    EXPECT_EQ(GetControl32BitValue(bar), 10 + page);
    txtscroll(bar, kControlPageUpPart);
    txtscroll(bar, kControlPageUpPart);  // clipped at the top
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    LongRect v{}, d{};
    WEGetViewRect(&v, currentinstance());
    WEGetDestRect(&d, currentinstance());
    EXPECT_EQ(v.top - d.top, 0);  // the text followed the bar
    // The horizontal bar pages by the window's width, within its range.
    const ControlRef hbar = editorglobals.script.templang.hbar;
    SetControl32BitMaximum(hbar, 5000);
    txtscroll(hbar, kControlPageDownPart);
    EXPECT_EQ(GetControl32BitValue(hbar), p.right - p.left);
    txtscroll(hbar, kControlUpButtonPart);
    EXPECT_EQ(GetControl32BitValue(hbar), p.right - p.left - 10);
    // A bar flushed is replaced by a fresh one in the same place at the next fixtop.
    Rect was{}, now{};
    GetControlBounds(bar, &was);
    editorglobals.script.flushvcontrol = 1;
    fixtop(false);
    const ControlRef fresh = editorglobals.script.templang.vbar;
    EXPECT_NE(fresh, bar);
    EXPECT_EQ(editorglobals.script.flushvcontrol, 0);
    GetControlBounds(fresh, &now);
    EXPECT_EQ(std::make_tuple(now.top, now.left, now.bottom, now.right),
              std::make_tuple(was.top, was.left, was.bottom, was.right));
    EXPECT_GT(GetControl32BitMaximum(fresh), 0);
}

TEST_F(WindowFixture, DraggingASelectionPastTheTextScrollsTowardsTheMouse) {
    std::string many;
    for (int i = 0; i < 200; i++) many += "put " + std::to_string(i) + "\r";
    open(many);
    const WEReference w = currentinstance();
    ASSERT_EQ(_WERecOf(w)->clickLoopHook, &PscriMPautotext);
    const ControlRef bar = editorglobals.script.templang.vbar;
    Rect p{};
    GetWindowPortBounds(window, &p);
    Point kept{};
    GetMouse(&kept);
    // The mouse held at a local point of the window while the selection is dragged.
    auto at = [&](int16_t v, int16_t h) {
        Point g{v, h};
        LocalToGlobal(GetWindowPort(window), &g);
        NoteMousePosition(g);
        EXPECT_TRUE(PscriMPautotext(w));
        return GetControl32BitValue(bar);
    };
    EXPECT_EQ(at(int16_t(p.bottom + 5), 60), 10);
    EXPECT_EQ(at(int16_t(p.bottom + 5), 60), 20);
    EXPECT_EQ(at(int16_t(p.top + 60), 60), 20) << "over the text nothing scrolls";
    EXPECT_EQ(at(int16_t(p.top + 10), 60), 10) << "over the strip it scrolls back";
    NoteMousePosition(kept);
}

TEST_F(WindowFixture, TheWheelScrollsTheWindowUnderThePointerByLines) {
    std::string many;
    for (int i = 0; i < 400; i++) many += "put " + std::to_string(i) + "\r";
    open(many);
    WheelProc kept = nullptr;
    ASSERT_EQ(GetWindowProperty(window, kRedrawCreator, kWheelTag, sizeof kept, &kept), noErr);
    ASSERT_EQ(kept, &PscriRThandlemousewheelproc);
    const ControlRef bar = editorglobals.script.templang.vbar;
    const int32_t line = lineheight();
    ASSERT_GT(line, 0);
    const Rect b = WindowBounds(window);
    // One notch towards the user (a negative delta) with each set of modifiers; one back.
    struct Notch {
        int16_t delta;
        uint16_t modifiers;
        int32_t lines;
    };
    for (const Notch n : {Notch{-1, 0, 2}, Notch{-1, optionKey, 5}, Notch{-1, cmdKey, 10},
                          Notch{-1, uint16_t(cmdKey | optionKey), 20}, Notch{1, 0, -2}}) {
        const int32_t before = GetControl32BitValue(bar);
        EventRecord e{};
        e.message = uint32_t(1) << 16 | uint16_t(n.delta);
        e.where = Point{int16_t(b.top + 100), int16_t(b.left + 100)};
        e.modifiers = n.modifiers;
        EXPECT_EQ(PscriRThandlemousewheelproc(&e), noErr);
        ASSERT_EQ(loadscriptwindow(window), 1);
        EXPECT_EQ(GetControl32BitValue(bar) - before, n.lines * line) << n.modifiers;
    }
    // Back past the top stops at it; outside every window, or with no turn, the wheel is not handled.
    EventRecord up{};
    up.message = uint32_t(1) << 16 | uint16_t(int16_t(100));
    up.where = Point{int16_t(b.top + 100), int16_t(b.left + 100)};
    EXPECT_EQ(PscriRThandlemousewheelproc(&up), noErr);
    ASSERT_EQ(loadscriptwindow(window), 1);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    up.where = Point{int16_t(b.bottom + 500), int16_t(b.right + 500)};
    EXPECT_EQ(PscriRThandlemousewheelproc(&up), eventNotHandledErr);
    up.where = Point{int16_t(b.top + 100), int16_t(b.left + 100)};
    up.message = uint32_t(1) << 16;
    EXPECT_EQ(PscriRThandlemousewheelproc(&up), eventNotHandledErr);
}

TEST_F(WindowFixture, KeepsEachWindowsStateApart) {
    open("one\r");
    const WindowRef first = window;
    select(2, 2);
    storescriptwindow();
    Handle firstscript = script;
    script = {};
    open("second\r");
    DeskEntry e;
    ASSERT_EQ(windat(1, &e), 1);
    window = e.window;
    ASSERT_EQ(loadscriptwindow(window), 1);
    select(5, 5);
    runscript(kMsgKey, 'x', window);
    const uint32_t edited = editorglobals.script.templang.changetime;  // a packed field: read by value
    EXPECT_NE(edited, 0u);
    ASSERT_EQ(loadscriptwindow(first), 1);
    EXPECT_EQ(text(), "one\r");
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    const uint32_t other = editorglobals.script.templang.changetime;
    EXPECT_EQ(other, 0u);  // the other window's pending colouring
    runscript(kMsgClose, 0, first);
    DisposeHandle(firstscript);
}

// ---- the handler list and templates ----

TEST(ScriptHandlers, ListsInTextOrderAndSortsByFoldedName) {
    const std::string t = "on Open\r  x\rfunction close a\ron openCard\ron -x\r";
    auto list = handlerlist(reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size()));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].style, 2);
    auto name = [&](const HandlerEntry& e) { return t.substr(size_t(e.start), size_t(e.end - e.start)); };
    EXPECT_EQ(name(list[0]), "Open");
    std::sort(list.begin(), list.begin() + 3, [&](const HandlerEntry& a, const HandlerEntry& b) {
        return popcomp(reinterpret_cast<const uint8_t*>(t.data()) + a.start, a.end - a.start,
                       reinterpret_cast<const uint8_t*>(t.data()) + b.start, b.end - b.start) < 0;
    });
    EXPECT_EQ(name(list[0]) + name(list[1]) + name(list[2]), "closeOpenopenCard");
    std::string many;
    for (int i = 0; i < 1100; i++) many += "on h\r";
    EXPECT_EQ(handlerlist(reinterpret_cast<const uint8_t*>(many.data()), int32_t(many.size())).size(), 1024u);
}

TEST(ScriptHandlers, TemplateBarsMarkTheSelection) {
    int32_t a = 0, b = 0;
    EXPECT_EQ(processbars("put |x| into", &a, &b), "put x into");
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, 5));
    EXPECT_EQ(processbars("on x|\rend x", &a, &b), "on x \rend x");
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, -1));
}

TEST(ScriptFonts, DropsTheFontsNoMenuOffers) {
    auto p = [](const char* s) {
        std::array<uint8_t, 256> out{};
        out[0] = uint8_t(std::strlen(s));
        std::memcpy(out.data() + 1, s, out[0]);
        return out;
    };
    for (const char* name : {"Source Han Sans", "source han serif", "?? Symbols", "Old Trattatello",
                             "YuKyokasho Bold", "Telugu MN"})
        EXPECT_TRUE(extraneousfontname(p(name).data())) << name;
    for (const char* name : {"Source Hanx", "Monaco", "Courier", "Noto Sans Telugu"})
        EXPECT_FALSE(extraneousfontname(p(name).data())) << name;
}

// ---- the shell command ----

TEST(ShellCommand, FiltersMoreThanAPipeHoldsBothWays) {
    std::string big;
    for (int i = 0; i < 40000; i++) big += "line " + std::to_string(i) + "\r";
    std::string out;
    ASSERT_TRUE(runshellcommand("  | cat", big, &out));
    EXPECT_EQ(out, big);  // read to the end, returns back from line feeds
    ASSERT_TRUE(runshellcommand("|tr a-z A-Z", "ab\rc", &out));
    EXPECT_EQ(out, "AB\rC");
    ASSERT_TRUE(runshellcommand("printf 'caf\\303\\251'", "", &out));
    EXPECT_EQ(out, "caf\x8E");  // UTF-8 from the command, MacRoman back
}

TEST(ShellCommand, AFailedCommandAnswersFalse) {
    std::string out = "kept";
    EXPECT_FALSE(runshellcommand("|exit 3", "text", &out));
    EXPECT_FALSE(runshellcommand("|kill -9 $$", "text", &out));
    EXPECT_FALSE(runshellcommand("   ", "text", &out));
    EXPECT_FALSE(runshellcommand("sleep 5", "", &out, 200));
    std::string empty;
    EXPECT_TRUE(runshellcommand("true", "", &empty));
    EXPECT_EQ(empty, "");
}

TEST_F(WindowFixture, TheContextualMenuTakesTheClickedWordAndDoesTheChosenItem) {
    open("put alpha into beta\rput alpha\r");
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    select(0, 0);
    KeepState<EventRecord> event{editorglobals.shell.event};
    editorglobals.shell.event.what = mouseDown;
    editorglobals.shell.event.modifiers = controlKey;
    // The point of the middle of a word: offset, then a few pixels right and down into its line.
    auto at = [&](int32_t offset) {
        LongPt p{};
        int16_t height = 0;
        WEGetPoint(offset, 0, &p, &height, currentinstance());
        return intptr_t((int32_t(p.v + height / 2) << 16) | uint16_t(p.h + 2));
    };
    SetPopUpChoice(1);  // find the clicked word forwards: the second "alpha"
    runscript(kMsgClick, at(5), window);
    loadscriptwindow(window);
    EXPECT_EQ(selection(), std::make_pair(24, 29));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(editorglobals.script.searchstring + 1),
                          editorglobals.script.searchstring[0]),
              "alpha");
    SetPopUpChoice(10);  // a click inside the selection keeps it: its line commented
    runscript(kMsgClick, at(26), window);
    loadscriptwindow(window);
    EXPECT_EQ(text(), "put alpha into beta\r-- put alpha\r");
    EXPECT_GE(calls.changed, 1);
    SetPopUpChoice(0);  // no choice changes nothing
    runscript(kMsgClick, at(1), window);
    loadscriptwindow(window);
    EXPECT_EQ(text(), "put alpha into beta\r-- put alpha\r");
    EXPECT_EQ(selection(), std::make_pair(0, 3));
}

// The Handlers button lists the script's order; a contextual click (or the option key) sorts the list.
TEST_F(WindowFixture, TheHandlerListIsSortedByAContextualClick) {
    open("on zeta\rend zeta\ron alpha\rend alpha\r");
    KeepState<EventRecord> event{editorglobals.shell.event};
    editorglobals.shell.event.what = mouseDown;
    const intptr_t button = intptr_t((int32_t(kHandlerRect.top + 5) << 16) | uint16_t(kHandlerRect.left + 5));
    for (const auto& [keys, name] :
         {std::pair<uint16_t, std::string>{0, "zeta"}, {controlKey, "alpha"}, {optionKey, "alpha"}}) {
        editorglobals.shell.event.modifiers = keys;
        SetPopUpChoice(1);
        runscript(kMsgClick, button, window);
        loadscriptwindow(window);
        const auto [a, b] = selection();
        EXPECT_EQ(text().substr(size_t(a), size_t(b - a)), name) << "keys " << keys;
    }
}

// A dropped file goes in as its path, in the system's own form.
TEST_F(WindowFixture, ADroppedFileGoesInAsItsPath) {
    char path[] = "/tmp/scriptdropXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    open("put 1\r");
    KeepState<DragSeam*> keep{::mainglobals.seams.drag};
    runinstalls(std::span(findstartupinstall("layoutdrops"), 1));
    dropintext(DragFakeItem{{{FourCC("hfs "), path, 0}}});
    EXPECT_EQ(text().substr(0, 6), "put 1\r");
    EXPECT_NE(text().find(std::string(":") + (path + 5)), std::string::npos) << text();  // the system's form
    unlink(path);
}

TEST_F(WindowFixture, ADroppedTextGoesInColouredAndMarksTheRecord) {
    open("put 1\r");
    KeepState<DragSeam*> keep{::mainglobals.seams.drag};
    runinstalls(std::span(findstartupinstall("layoutdrops"), 1));
    const int32_t changed = calls.changed;
    dropintext(DragFakeItem{{{FourCC("TEXT"), "beep", 0}}});
    EXPECT_EQ(text(), "put 1\rbeep");
    EXPECT_GT(calls.changed, changed);
    WERunInfo info{};
    WEGetRunInfo(7, &info, currentinstance());  // the dropped command takes the commands' colour
    EXPECT_EQ(info.textColor.red, defaultColors[kColourCommand].red);
}

// ---- the settings dialogs ----

TEST_F(WindowFixture, TextAttributesSetTheScriptsOwnOrTheGlobalSettings) {
    open("on a\rend a\r");
    KeepState<int16_t> use{editorglobals.shell.prefs.useglobalscriptfont};
    KeepState<int16_t> size{editorglobals.shell.prefs.globalscriptsize};
    KeepState<int16_t> tab{editorglobals.shell.prefs.globalscripttab};
    editorglobals.shell.prefs.useglobalscriptfont = 0;
    editorglobals.shell.prefs.globalscriptsize = 9;
    editorglobals.shell.prefs.globalscripttab = 2;
    KeepState<Handle> font{editorglobals.shell.prefs.globalscriptfont};
    editorglobals.shell.prefs.globalscriptfont = tvhandles::hand("Monaco");
    bool every = true;
    {
        // Cancel changes nothing.
        DialogLines lines("14 5\n2\n");
        EXPECT_EQ(dlogtext(&every), 0);
        EXPECT_EQ(editorglobals.script.longcode.indentsize, 2);
    }
    {
        // The script's own indentation (entry 5: 4 spaces) and size (entry 8: 14) alone: this window only.
        DialogLines lines("14 5\n13 8\n1\n");
        EXPECT_EQ(dlogtext(&every), 1);
        EXPECT_FALSE(every);
        EXPECT_EQ(editorglobals.script.longcode.indentsize, 4);
        EXPECT_EQ(editorglobals.script.longcode.size, 14);
        EXPECT_EQ(editorglobals.shell.prefs.useglobalscriptfont, 0);
    }
    {
        // The global switch and size: every window applies them, and this one shows the global size.
        DialogLines lines("7\n10 1\n1\n");
        EXPECT_EQ(dlogtext(&every), 1);
        EXPECT_TRUE(every);
        EXPECT_EQ(editorglobals.shell.prefs.useglobalscriptfont, 1);
        EXPECT_EQ(editorglobals.shell.prefs.globalscriptsize, 7);
        EXPECT_EQ(scriptsize(), 7);
        EXPECT_EQ(editorglobals.script.longcode.size, 14);  // the tail keeps the script's own
    }
    DisposeHandle(editorglobals.shell.prefs.globalscriptfont);
}

TEST_F(WindowFixture, ColourDialogSetsSwatchesDefaultsAndCancelKeepsTheTable) {
    open("put 1\r");
    // Each swatch's colour is typed into the colour picker's question.
    {
        DialogLines lines("5\nFF0000\n2\n");  // a swatch changed, then Cancel
        EXPECT_FALSE(dlogcolors());
        EXPECT_EQ(editorglobals.script.colors[0].red, defaultColors[0].red);
    }
    {
        DialogLines lines("5\nFF0000\n7\n12\n1\n");  // the chunk words' swatch red; a refused answer keeps
                                                     // the comments' colour
        EXPECT_TRUE(dlogcolors());
        EXPECT_EQ(editorglobals.script.colors[0].red, 0xFFFF);
        EXPECT_EQ(editorglobals.script.colors[0].green, 0);
        EXPECT_EQ(editorglobals.script.colors[2].red, defaultColors[2].red);
    }
    {
        DialogLines lines("3\n1\n");  // Defaults
        EXPECT_TRUE(dlogcolors());
        EXPECT_EQ(editorglobals.script.colors[0].red, defaultColors[0].red);
    }
    const RGBColor two[2] = {{0xB6B3, 0x81A4, 0x137A}, {0, 0, 0}};
    EXPECT_EQ(
        colorsettingstext(two, 2),
        "RGBColor defaultColors[] = {\r\t{0xB6B3, 0x81A4, 0x137A},\r\t{0x0000, 0x0000, 0x0000},\r\t{}\r};\r");
}

}  // namespace
}  // namespace pellamy

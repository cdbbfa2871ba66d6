/*
 * Exercises the user-property window from its name rules up to whole sessions fed as terminal
 * input, and compares the pane, selection, scroll bars and stored list with what each step should
 * leave. The tests work on the one shared record, editorglobals.uprop, so a window must be open
 * before the helpers that read or edit the pane are called. Edits, additions and deletions live in
 * the window's own model, and the caller's list takes them when OK is chosen. The PropWindow
 * fixture builds that list, opens the window on it, and closes the window before it disposes the
 * list.
 */
#include "editor/uprop/upropMP.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/core/utilMP_lists.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/userpropsMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "editor/uprop/upropMP_script.h"
#include "editor/uprop/upropMP_tools.h"
#include "editor/uprop/upropMP_window.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/textengine/weRT.h"

#include <gtest/gtest.h>

#include <array>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pellamy {
namespace {

// Builds a Pascal string: S("run.ascr") is the length 8, the eight characters, then zeros. The
// text may hold 255 bytes at most, since the length is one byte and the copy has no bound of its
// own. The result is a temporary, so S(x).data() may be passed to a call but not kept after it.
std::array<uint8_t, 256> S(const std::string& s) {
    std::array<uint8_t, 256> p{};
    p[0] = uint8_t(s.size());
    std::memcpy(p.data() + 1, s.data(), s.size());
    return p;
}

// A UserPropList of (name, value) pairs.
Handle makelist(const std::vector<std::pair<std::string, std::string>>& props) {
    // The caller owns the list and disposes it with dumprop.
    Handle list = myNewHandle(0);
    for (const auto& [name, value] : props) {
        EXPECT_EQ(defineprop(&list, S(name).data()), 1);
        // The value goes to the last entry, which is the new one while the list is shorter than
        // kPropInsertLimit. Past that a new name goes in at the limit instead, so a longer list
        // should give its entries equal values, as the tests here do. The pointer is taken again
        // after each defineprop, which changes the list.
        const UserPropEntry* e =
            reinterpret_cast<const UserPropEntry*>(HandlePtr(list)) + (propcount(list) - 1);
        SetHandleSize(e->value, Size(value.size()));
        std::memcpy(HandlePtr(e->value), value.data(), value.size());
    }
    return list;
}

std::string value(Handle list, const std::string& name) {
    Handle v{};
    if (proputil(list, S(name).data(), &v) != 0) return "<none>";
    return std::string(reinterpret_cast<const char*>(HandlePtr(v)), size_t(GetHandleSize(v)));
}

// Copies the pane's bytes, so the result stays good after later edits. The length is the text
// engine's count, and lines end in returns, not line feeds.
std::string pane() {
    const WEReference we = editorglobals.uprop.propedit;
    return std::string(reinterpret_cast<const char*>(HandlePtr(WEGetText(we))), size_t(WEGetTextLength(we)));
}

// The two ends are byte offsets into the text; equal ends are a caret.
std::pair<int32_t, int32_t> selection() {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, editorglobals.uprop.propedit);
    return {a, b};
}

// Replaces the whole text by selecting it and inserting over it, so that the size limit, the line
// measuring and the bars are dealt with as for a user's insertion. The caret ends after the new
// text.
void settext(const std::string& t) {
    WESetSelection(0, WEGetTextLength(editorglobals.uprop.propedit), editorglobals.uprop.propedit);
    upinsertext(t.data(), int32_t(t.size()), false);
}

void select(int32_t a, int32_t b) {
    WESetSelection(a, b, editorglobals.uprop.propedit);
}

// Owns the list of a test. A test either calls open, or sets list itself and calls run, which
// opens the window on it; both leave the disposal to TearDown.
struct PropWindow : BrowserFixture {
    Handle list{};
    void SetUp() override {
        BrowserFixture::SetUp();
        // The window's fields, hooks and texts come from these four startup installs, so they run
        // before a test opens anything.
        runinstalls(std::span(findstartupinstall("variablehooks"), 1));
        runinstalls(std::span(findstartupinstall("fieldexthooks"), 1));
        runinstalls(std::span(findstartupinstall("editorfieldobjects"), 1));
        runinstalls(std::span(findstartupinstall("editorresources"), 1));
    }
    void TearDown() override {
        // The window goes first, while the list it was opened on still exists, then the script
        // components, which stay cached from one script to the next.
        closeprop();
        closescriptcomponents();
        // A test that works through the browsers, or on a list of its own, leaves this one empty.
        if (list) pellamy::dumprop(list);
        BrowserFixture::TearDown();
    }
    void open(const std::vector<std::pair<std::string, std::string>>& props) {
        list = makelist(props);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_EQ(openprop(list), 0);
    }
    // Runs the window on the terminal with the lines as the user's input.
    int16_t run(const std::string& lines, std::string* out = nullptr) {
        // The stream reads the string's own bytes, so lines must outlive it. Mode "r" does not
        // write, which makes the const_cast harmless.
        FILE* in = fmemopen(const_cast<char*>(lines.data()), lines.size(), "r");
        char* text = nullptr;
        size_t size = 0;
        // The memory stream sets text and size when it is flushed or closed, so they are read
        // after the fclose below and not before.
        FILE* said = open_memstream(&text, &size);
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, said, &oldin, &oldout);
        const int16_t r = dlogprop(list, nullptr);
        // The former streams are put back before these two are closed, so the dialogs do not keep
        // a closed file.
        SetDialogTerminal(oldin, oldout);
        std::fclose(in);
        std::fclose(said);
        if (out) *out = std::string(text, size);
        // The stream allocated this buffer with malloc and leaves it to the caller.
        std::free(text);
        return r;
    }
};

// ---- names ----

TEST(PropNames, NewNamesAndScriptNames) {
    // The two long names have 32 and 31 characters, so 31 is the longest name taken. One leading
    // underscore is allowed, while two mark a private name that the user cannot make.
    const std::pair<const char*, bool> names[] = {{"colour", true},
                                                  {"a_b.c9", true},
                                                  {"9lives", false},
                                                  {"__secret", false},
                                                  {"has space", false},
                                                  {"", false},
                                                  {"_x", true},
                                                  {"abcdefghijabcdefghijabcdefghijab", false},
                                                  {"abcdefghijabcdefghijabcdefghija", true}};
    for (const auto& [name, good] : names) EXPECT_EQ(goodpropname(S(name).data()), good) << name;
    // Kind 1 is ".ascr", 2 is ".jscr" and 0 is no script. Case does not matter, the ending must be
    // the last part of the name, and something must stand before it.
    const std::pair<const char*, int> scripts[] = {{"run.ascr", 1}, {"X.JsCr", 2},      {"a.ASCR", 1},
                                                   {".ascr", 0},    {"my.ascr.txt", 0}, {"ascrjscr", 0}};
    for (const auto& [name, kind] : scripts) {
        bool apple = false;
        const bool script = isscriptprop(S(name).data(), &apple);
        EXPECT_EQ(script ? (apple ? 1 : 2) : 0, kind) << name;
    }
    // strrncmp compares from the end backwards: the last four letters of both words are "ello".
    // When one string runs out first, the result is the difference of the lengths compared, 0 - 3
    // and 2 - 5 below.
    EXPECT_EQ(strrncmp("hello", "jello", 4), 0);
    EXPECT_LT(strrncmp("hellx", "helly", 1), 0);
    EXPECT_EQ(strrncmp("", "abc", 3), -3);
    EXPECT_EQ(strrncmp("lo", "hello", 5), 2 - 5);
}

TEST(PropNames, TheNameFieldsKeyFilter) {
    // A name already at its longest: one more letter is refused at the caret, but taken when it
    // replaces the selection.
    const std::string full(31, 'a');
    // A field's text with its selection, a key, and whether the filter lets it through. The filter
    // judges the name the key would make: a digit is refused at the start and taken after a
    // letter, and "__" takes no third character unless the selection covers it. Backspace (8) and
    // the left arrow (28) pass, since they add nothing.
    struct Case {
        std::string text;
        int16_t start, end;
        uint8_t key;
        bool taken;
    } cases[] = {{"", 0, 0, '7', false},   {"a", 1, 1, '7', true},  {"ab", 0, 0, '7', false},
                 {"a", 1, 1, ' ', false},  {"a", 1, 1, '.', true},  {full, 31, 31, 'b', false},
                 {full, 0, 31, 'b', true}, {full, 31, 31, 8, true}, {"__", 2, 2, 'x', false},
                 {"__", 0, 2, 'x', true},  {"a", 1, 1, 28, true}};
    for (const Case& c : cases)
        EXPECT_EQ(newpropkey(S(c.text).data(), c.start, c.end, c.key), c.taken) << c.text;
}

// ---- the window's model ----

TEST_F(PropWindow, NoPropertiesOpensEmptyAndNewAddsTheFirst) {
    open({});
    EXPECT_EQ(proprowcount(), 0);
    // -1 stands for no entry being edited, which also leaves the pane inactive.
    EXPECT_EQ(editorglobals.uprop.lasthitid, -1);
    EXPECT_FALSE(editorglobals.uprop.deleteenabled);
    EXPECT_FALSE(WEIsActive(editorglobals.uprop.propedit));
    // newpropname answers -1 for a name that is not allowed, 1 for one added and 0 for one that is
    // already there.
    EXPECT_EQ(newpropname(S("9x").data()), -1);
    EXPECT_EQ(newpropname(S("__x").data()), -1);
    EXPECT_EQ(newpropname(S("first").data()), 1);
    EXPECT_EQ(newpropname(S("first").data()), 0);
    // Building the rows again must show one row: the refused duplicate added nothing.
    initproplist();
    EXPECT_EQ(proprowcount(), 1);
}

TEST_F(PropWindow, TheWindowsAlertsHaveTheirTexts) {
    for (const auto& [list, item] :
         {std::pair{kPropAlertList, kMsgValueTooLarge}, std::pair{kMemoryAlertList, kMsgNoMemoryForValue}}) {
        // A string the resources lack comes back with length 0, which would give the user a blank
        // alert.
        Str255 text{};
        GetIndString(text, list, item);
        EXPECT_GT(text[0], 0) << list << " " << item;
    }
}

TEST_F(PropWindow, PrivateNamesAreNotListedAndEditsAreSavedOnSwitching) {
    open({{"__hidden", "x"}, {"one", "1"}, {"two", "2"}});
    ASSERT_EQ(proprowcount(), 2);
    // lasthitid is an index into all entries, not a row number: "__hidden" is entry 0 without a
    // row, so the first row is entry 1.
    EXPECT_EQ(editorglobals.uprop.lasthitid, 1);
    EXPECT_EQ(pane(), "1");
    // Loading a property selects its whole value, so typing replaces it.
    EXPECT_EQ(selection(), std::make_pair(0, 1));
    settext("uno");
    // The edit is not saved by any call of its own; leaving row 0 must store "uno" in the model
    // before "two" is loaded.
    clickpropRow(1);
    EXPECT_EQ(pane(), "2");
    // OK answers 1 and copies the model into the list, private entries included.
    EXPECT_EQ(propitem(kPropOK, list), 1);
    EXPECT_EQ(value(list, "one"), "uno");
    EXPECT_EQ(value(list, "__hidden"), "x");
    // A private entry loaded directly is not edited.
    editprop(0);
    EXPECT_EQ(editorglobals.uprop.lasthitid, -1);
}

TEST_F(PropWindow, CancelLeavesTheListAndDeletingAllEmptiesIt) {
    open({{"a", "1"}, {"b", "2"}});
    settext("changed");
    // Deletes the selected "a" with its unsaved edit; the next row, "b", is loaded in its place.
    propitem(kPropDelete, list);
    EXPECT_EQ(proprowcount(), 1);
    EXPECT_EQ(pane(), "2");
    // Cancel answers 0 and copies nothing. It does not close the window here, so the model still
    // holds "b" alone for the steps below.
    EXPECT_EQ(propitem(kPropCancel, list), 0);
    EXPECT_EQ(value(list, "a"), "1");
    EXPECT_EQ(propcount(list), 2);
    propitem(kPropDelete, list);
    EXPECT_EQ(proprowcount(), 0);
    EXPECT_FALSE(editorglobals.uprop.deleteenabled);
    // OK with an empty model must empty the list, not leave it as it was.
    EXPECT_EQ(propitem(kPropOK, list), 1);
    EXPECT_EQ(propcount(list), 0);
}

TEST_F(PropWindow, NewGoesInAtTheLimitOfALongList) {
    std::vector<std::pair<std::string, std::string>> many;
    // Two entries more than the limit, so that the index kPropInsertLimit lies inside the list and
    // an entry added at the end would be told apart from one put in at the limit.
    for (int i = 0; i < kPropInsertLimit + 2; i++) many.push_back({"p" + std::to_string(i), ""});
    Handle l = makelist(many);
    EXPECT_EQ(defineprop(&l, S("late").data()), 1);
    Str255 name;
    propname(l, kPropInsertLimit, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "late");
    // This list is not the fixture's, so it is disposed here.
    pellamy::dumprop(l);
}

// ---- layout and scrolling ----

TEST_F(PropWindow, TheSmallestWindowShowsWholeRowsAndBothBars) {
    open({{"a", "1"}});
    // The rectangle is top, left, bottom, right: the smallest height comes before the smallest
    // width.
    adjust(Rect{0, 0, kPropMinHeight, kPropMinWidth});
    const EditorUpropState& u = editorglobals.uprop;
    // The list's height is a multiple of the row height, so no row is cut off at the bottom.
    EXPECT_EQ((u.listview.bottom - u.listview.top) % kPropRowHeight, 0);
    EXPECT_GT(u.listview.bottom - u.listview.top, 0);
    EXPECT_GT(u.vcontrol.rect.bottom, u.vcontrol.rect.top);
    EXPECT_LE(u.hcontrol.rect.bottom, kPropMinHeight);
    EXPECT_LE(u.vcontrol.rect.right, kPropMinWidth);
}

TEST_F(PropWindow, BarsFollowTheText) {
    open({{"a", "short"}});
    EditorUpropState& u = editorglobals.uprop;
    // A maximum of 0 means there is nothing to scroll in that direction.
    EXPECT_EQ(u.vcontrol.max, 0);
    EXPECT_EQ(u.hcontrol.max, 0);
    // 200 characters without a return are one line, which makes the text 200 character widths wide
    // while it is not wrapped.
    settext(std::string(200, 'x'));
    EXPECT_EQ(longestline(), 200);
    EXPECT_GT(u.hcontrol.max, 0);
    EXPECT_EQ(u.destright - u.destleft, 200 * u.propCharWidth);
    // Wrapping breaks the line at the view's edge, so the sideways range goes back to 0.
    propitem(kPropWrap, list);
    EXPECT_EQ(u.hcontrol.max, 0);
    std::string lines;
    for (int i = 0; i < 100; i++) lines += "line\r";
    settext(lines);
    EXPECT_GT(u.vcontrol.max, 0);
    // Ten steps of the wheel with Command and Option for one without.
    Point over{int16_t(u.viewtop + 5), int16_t(u.viewleft + 5)};
    // Both turns start from the top, so that their distances can be compared.
    livetracking(&u.vcontrol, 0);
    wheelprop(over, kWheelVertical, -1, 0, true);
    const int32_t plain = u.vcontrol.value;
    livetracking(&u.vcontrol, 0);
    wheelprop(over, kWheelVertical, -1, kWheelCommand | kWheelOption, true);
    // The larger step is cut at the end of the bar, hence the smaller of the two numbers.
    EXPECT_EQ(u.vcontrol.value, std::min(plain * 10, u.vcontrol.max));
    EXPECT_EQ(wheelprop(over, kWheelVertical, -1, 0, false), kWheelNotHandled);
}

TEST_F(PropWindow, PageKeysStepAViewLessALineOrTheOverhang) {
    open({{"a", ""}});
    EditorUpropState& u = editorglobals.uprop;
    // Gets the window's result when a key ends it; -1 stays while the window goes on.
    int16_t ended = -1;
    const int32_t view = u.viewbottom - u.viewtop;
    // Text shorter than the view: the keys move nothing.
    settext("one\rtwo");
    // 12 is Page Down and 4 is End; below, 11 is Page Up and 1 is Home.
    for (uint8_t key : {uint8_t(12), uint8_t(4)}) {
        propkey(key, false, false, list, &ended);
        EXPECT_EQ(u.vcontrol.value, 0) << int(key);
    }
    // A few lines more than the view: Page Down steps the overhang, not to the bar's end.
    std::string lines;
    const int32_t line = WEGetHeight(0, 1, u.propedit);
    // Overfills the view by a line or two. With a view of 100 and lines of 12 this makes 100 / 12
    // + 2 = 10 lines, 120 high, which is 20 over the view and well under a page of 88.
    for (int32_t i = 0; i < view / line + 2; i++) lines += "line\r";
    settext(lines);
    livetracking(&u.vcontrol, 0);
    const int32_t overhang = proptextheight() - view;
    // These two conditions make the case the one meant: some overhang, but less than a page.
    // Without them the check of Page Down below would prove nothing.
    ASSERT_GT(overhang, 0);
    ASSERT_LT(overhang, view - line);
    propkey(12, false, false, list, &ended);
    EXPECT_EQ(u.vcontrol.value, overhang);
    propkey(11, false, false, list, &ended);
    EXPECT_EQ(u.vcontrol.value, 0);
    // A long text: a page is the view less one line; End and Home go to the ends of the range.
    lines.clear();
    for (int i = 0; i < 200; i++) lines += "line\r";
    settext(lines);
    livetracking(&u.vcontrol, 0);
    propkey(12, false, false, list, &ended);
    // One line of the old page stays in view, so the reader keeps the place.
    EXPECT_EQ(u.vcontrol.value, view - line);
    propkey(4, false, false, list, &ended);
    EXPECT_EQ(u.vcontrol.value, u.vcontrol.max);
    propkey(1, false, false, list, &ended);
    EXPECT_EQ(u.vcontrol.value, 0);
}

TEST_F(PropWindow, TypedLinesKeepTheCaretInView) {
    open({{"a", ""}});
    EditorUpropState& u = editorglobals.uprop;
    int16_t ended = -1;
    for (int i = 0; i < 30; i++) {
        for (char c : std::string("line " + std::to_string(i)))
            propkey(uint8_t(c), false, false, list, &ended);
        propkey(13, false, false, list, &ended);
    }
    EXPECT_EQ(WEGetTextLength(u.propedit), int32_t(30 * 7 - 10 + 30));
    EXPECT_GT(u.vcontrol.max, 0);
    LongPt caret{};
    int16_t height = 0;
    // The caret's whole height must lie in the view, not only its top.
    WEGetPoint(WEGetTextLength(u.propedit), 0, &caret, &height, u.propedit);
    EXPECT_GE(caret.v, u.viewtop);
    EXPECT_LE(caret.v + height, u.viewbottom);
    LongRect d{};
    WEGetDestRect(&d, u.propedit);
    // Ties the text to the bar: the text starts 2 below the view's top and moves up by the bar's
    // value. If the two drift apart, later scrolling jumps.
    EXPECT_EQ(d.top, u.viewtop + 2 - u.vcontrol.value);
}

// The dark pixels of the pane as the window draws it.
int32_t inkinpane() {
    const EditorUpropState& u = editorglobals.uprop;
    const int16_t w = int16_t(u.bounds.right), h = int16_t(u.bounds.bottom);
    // One 32-bit pixel for each point of the window, row by row, w to a row.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    drawtopixels(
        w, h, [](void*) { DrawContents(); }, nullptr, pixels.data());
    int32_t n = 0;
    // One pixel along each edge is left out so that the pane's frame is not counted as text. A
    // pixel is dark when its lowest byte is under 128.
    for (int32_t y = u.viewtop + 1; y < u.viewbottom - 1; y++)
        for (int32_t x = u.viewleft + 1; x < u.viewright - 1; x++)
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] & 0xFF) < 0x80) n++;
    return n;
}

TEST_F(PropWindow, TypedTextIsDrawn) {
    open({});
    // Draws once with no property, so the typing below follows a draw whose offscreen is already
    // gone.
    inkinpane();
    ASSERT_EQ(newpropname(S("a").data()), 1);
    initproplist();
    // Choosing the row loads the property and makes the pane take keys.
    clickpropRow(0);
    int16_t ended = -1;
    for (char c : std::string("first")) propkey(uint8_t(c), false, false, list, &ended);
    const int32_t one = inkinpane();
    EXPECT_GT(one, 0);
    for (char c : std::string("line 1\rline 2")) propkey(uint8_t(c), false, false, list, &ended);
    const int32_t two = inkinpane();
    // Seventeen more glyphs and blanks follow the five of "first"; half as much ink again is a
    // loose bound that does not depend on the font.
    EXPECT_GT(two, one + one / 2);
    // The window draws after every key into an offscreen it then disposes: the engine keeps its own
    // port, and the keys typed between draws still show.
    const GrafPtr own = _WERecOf(editorglobals.uprop.propedit)->hostPort;
    for (char c : std::string(" and a longer third line typed fast")) {
        propkey(uint8_t(c), false, false, list, &ended);
        inkinpane();
        // Stops at the first key after which the engine's port has changed; the letter tells which
        // one.
        ASSERT_EQ(_WERecOf(editorglobals.uprop.propedit)->hostPort, own) << c;
    }
    EXPECT_GT(inkinpane(), two + one);
}

TEST_F(PropWindow, TheWindowsHelpMenuLooksUpTheSelectedProperty) {
    // The word the help looks a property up by.
    const std::pair<const char*, const char*> terms[] = {
        {"popupData", "popupData"},
        {"TOOLTIP", "toolTip"},
        {"favoriteHFSFlavors", "favoriteHFSFlavors"},
        {"myData", "userProperties"},
        {"popupDat", "userProperties"},
        {"", "userProperties"},
    };
    // A known name is found whatever its case and gives the help's own spelling. Part of a name,
    // as "popupDat", does not count as a match.
    for (const auto& [name, term] : terms) EXPECT_EQ(prophelpterm(S(name).data()), term) << name;
    // The title pulls the menu down over the window; Escape puts it up and leaves the window open, and a
    // click anywhere chooses the item under it or none.
    open({{"tabData", "1"}});
    EditorUpropState& u = editorglobals.uprop;
    int16_t ended = -1;
    const Rect title = prophelptitle(u.bounds);
    EXPECT_GT(title.left, propitemrect(kPropHeader, u.bounds).left);
    // False means that the window stays open.
    EXPECT_FALSE(propclick(Point{int16_t(title.top + 4), int16_t(title.left + 4)}, false, list, &ended));
    EXPECT_EQ(u.helpopen, 1);
    EXPECT_FALSE(propkey(27, false, false, list, &ended));
    EXPECT_EQ(u.helpopen, 0);
    EXPECT_EQ(ended, -1);
    propclick(Point{int16_t(title.top + 4), int16_t(title.left + 4)}, false, list, &ended);
    const Rect lookup = prophelpitemrect(1, u.bounds);
    EXPECT_GE(lookup.top, title.bottom);
    // A click on an item goes to the menu, not to the window under it.
    const int32_t row = u.selrow;
    // The menu lies over the window, so the click must choose from the menu and leave the selected
    // row alone.
    propclick(Point{int16_t(lookup.top + 4), int16_t(lookup.left + 4)}, false, list, &ended);
    EXPECT_EQ(u.helpopen, 0);
    EXPECT_EQ(u.selrow, row);
    EXPECT_EQ(ended, -1);
    // Only the lookup item, four before the last, looks up; the help pages are not opened from here.
    const uint32_t beeps = BeepCount();
    // With five items the lookup is item 5 - 4 = 1, so items 5 and 3 only beep, once each.
    EXPECT_EQ(prophelp(5, 5, false), 0);
    EXPECT_EQ(prophelp(3, 5, true), 0);
    EXPECT_EQ(BeepCount(), beeps + 2);
}

TEST_F(PropWindow, TheWheelOverTheListScrollsTheList) {
    std::vector<std::pair<std::string, std::string>> many;
    // Sixty rows are more than the list shows, so it has room to scroll.
    for (int i = 0; i < 60; i++) many.push_back({"p" + std::to_string(i), "v"});
    open(many);
    EditorUpropState& u = editorglobals.uprop;
    wheelprop(Point{int16_t(u.listview.top + 3), int16_t(u.listview.left + 3)}, kWheelVertical, -2, 0, true);
    // A turn of -2 moves the list four rows, two for each step, and must not move the text's bar.
    EXPECT_EQ(u.toprow, 4);
    EXPECT_EQ(u.vcontrol.value, 0);
}

TEST_F(PropWindow, ZoomingTwiceReturns) {
    open({});
    EditorUpropState& u = editorglobals.uprop;
    const Rect before = u.upropwdrect;
    const Rect screen{20, 0, 1000, 1600};
    const Rect zoomed = zoomWindow(screen);
    // The screen is 1000 - 20 = 980 high, so the zoomed window is 978.
    EXPECT_EQ(zoomed.bottom - zoomed.top, screen.bottom - screen.top - 2);
    // The second call takes the window back to the rectangle it had before the first.
    const Rect back = zoomWindow(screen);
    EXPECT_EQ(std::make_pair(back.top, back.left), std::make_pair(before.top, before.left));
    EXPECT_EQ(std::make_pair(back.bottom, back.right), std::make_pair(before.bottom, before.right));
}

// ---- text tools ----

TEST_F(PropWindow, TransformsOfTheSelection) {
    open({{"a", "Hello, World"}});
    select(0, 5);
    uprot13();
    EXPECT_EQ(pane(), "Uryyb, World");
    // The result stays selected at its new length, so a second transform works on it and undoes
    // the first.
    EXPECT_EQ(selection(), std::make_pair(0, 5));
    uprot13();
    EXPECT_EQ(pane(), "Hello, World");
    select(0, 12);
    upUUEncoder(true);
    // Twelve bytes make exactly sixteen characters, so no padding is needed.
    EXPECT_EQ(pane(), "SGVsbG8sIFdvcmxk");
    upUUEncoder(false);
    EXPECT_EQ(pane(), "Hello, World");
    upCompressor(true);
    // The compressed bytes are not fixed by the test; only the way back must give the same text.
    EXPECT_NE(pane(), "Hello, World");
    upCompressor(false);
    EXPECT_EQ(pane(), "Hello, World");
    // Nothing selected: the transformed copy of the whole text goes in at the caret.
    select(12, 12);
    uprot13();
    EXPECT_EQ(pane(), "Hello, WorldUryyb, Jbeyq");
    settext("a\rb");
    select(0, 3);
    upConvertLineDelimiters(true);
    EXPECT_EQ(pane(), "a\nb");
}

// A file inserted as text is converted by the type its extension gives: a text file from its own
// encoding to MacRoman with returns, a property list made XML text with returns; a file of another type,
// or one inserted unchanged, goes in as its bytes.
TEST_F(PropWindow, AFileInsertedAsTextIsConvertedByItsType) {
    // The process number keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("upropinsert" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The accented letter is 8E in MacRoman, whichever encoding it came from. The UTF-16 text
    // holds zero bytes, so its length, 8, is given; without it the string would end at the first
    // zero.
    const struct {
        const char* name;
        std::string bytes;
        bool astext;
        std::string want;
    } cases[] = {
        {"utf8.txt", "caf\xC3\xA9\nend", true, "caf\x8E\rend"},
        {"utf16.txt",
         std::string("\xFF\xFE"
                     "a\0\xE9\0\n\0",
                     8),
         true, "a\x8E\r"},
        {"plain.txt", "caf\xC3\xA9\nend", false, "caf\xC3\xA9\nend"},
        {"data.bin", "a\nb", true, "a\nb"},
        {"xml.plist", "<plist>\n</plist>", true, "<plist>\r</plist>"},
    };
    open({{"a", ""}});
    for (const auto& c : cases) {
        const std::string path = (folder / c.name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Emptied each time, so the pane then holds the inserted file and nothing else.
        settext("");
        ASSERT_TRUE(upInsertFileContents(path, c.astext)) << c.name;
        EXPECT_EQ(pane(), c.want) << c.name;
    }
    // A binary property list comes in as its XML text.
    const std::string binary(
        "bplist00\xd1\x01\x02\x51\x61\x51\x62\x08\x0b\x0d\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0"
        "\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0f",
        50);
    const std::string path = (folder / "binary.plist").string();
    std::ofstream(path, std::ios::binary) << binary;
    settext("");
    ASSERT_TRUE(upInsertFileContents(path, true));
    // Only the key is looked for, so the test does not depend on how the converter lays out its
    // XML.
    EXPECT_NE(pane().find("<key>a</key>"), std::string::npos) << pane();
    EXPECT_EQ(pane().find('\n'), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(PropWindow, TheContextualMenuRunsTheChosenTool) {
    open({{"a", "abc"}});
    // The choice set here serves one menu. The second menu gets none, answers 0 and leaves the
    // text alone.
    SetPopUpChoice(kToolROT13);
    EXPECT_EQ(contextuprop(Point{100, 100}), kToolROT13);
    // The value was selected when the window opened, so the result replaces it and does not follow
    // it.
    EXPECT_EQ(pane(), "nop");
    EXPECT_EQ(contextuprop(Point{100, 100}), 0);
    EXPECT_EQ(pane(), "nop");
}

TEST_F(PropWindow, ShellCommandsAndFilters) {
    open({{"a", "one\rtwo"}});
    select(0, 7);
    // Blanks before the "|" are allowed: the command still works as a filter on the selection.
    EXPECT_TRUE(upInsertShellResult("  | tr a-z A-Z", false));
    EXPECT_EQ(pane(), "ONE\rTWO");
    // The last result is still selected, so an empty output replaces it and leaves an empty pane.
    EXPECT_TRUE(upInsertShellResult("printf ''", false));
    EXPECT_EQ(pane(), "");
    EXPECT_TRUE(upInsertShellResult("printf 'x\\ny'", false));
    // The command's line feed arrives as the pane's return.
    EXPECT_EQ(pane(), "x\ry");
    EXPECT_FALSE(upInsertShellResult("   ", false));
    // A filter's input larger than a pipe holds comes back whole; a failing command keeps the text.
    const std::string big(200000, 'q');
    settext(big);
    // settext leaves a caret at the end, so the whole text is selected again for the filter.
    select(0, int32_t(big.size()));
    EXPECT_TRUE(upInsertShellResult("| cat", false));
    EXPECT_EQ(pane().size(), big.size());
    select(0, 5);
    EXPECT_FALSE(upInsertShellResult("| exit 2", false));
    EXPECT_EQ(pane(), big);
}

TEST_F(PropWindow, FindWrapsOnlyWhenAskedAndReplaceAllEnds) {
    open({{"a", "cat dog cat"}});
    EditorUpropState& u = editorglobals.uprop;
    // A Pascal string: the length byte 3 and three letters, four bytes in all.
    std::memcpy(u.searchstring, "\3cat", 4);
    // The caret is after the last "cat", so a forward search finds nothing unless it goes round to
    // the start.
    select(11, 11);
    u.wrapsearch = 0;
    EXPECT_LT(propfindagain(false), 0);
    u.wrapsearch = 1;
    EXPECT_EQ(propfindagain(false), 0);
    // The first "cat" is selected, so the search goes on from 3 and finds the one at 8; the
    // backward search then returns to 0.
    EXPECT_EQ(propfindagain(false), 8);
    EXPECT_EQ(propfindagain(true), 0);
    // The replacement contains the search text, so a loop that searched its own output would never
    // end.
    std::memcpy(u.replacestring, "\6catcat", 7);
    propreplaceall();
    EXPECT_EQ(pane(), "catcat dog catcat");
}

TEST_F(PropWindow, CommentingAScriptLine) {
    open({{"go.ascr", "say hi\rsay bye"}});
    ASSERT_TRUE(editorglobals.uprop.gEditingScript);
    // A caret inside the line is enough to comment the whole of it, and no other line.
    select(2, 2);
    propcommentit(true);
    EXPECT_EQ(pane(), "-- say hi\rsay bye");
    propcommentit(false);
    EXPECT_EQ(pane(), "say hi\rsay bye");
    // 6 letters, the return and 7 letters: all 14 bytes, so both lines are taken.
    select(0, 14);
    propcommentit(true);
    EXPECT_EQ(pane(), "-- say hi\r-- say bye");
}

// ---- scripts ----

TEST_F(PropWindow, AppleScriptAnswersTheMissingComponent) {
    open({{"go.ascr", "return 1"}});
    Handle error{};
    // 1 says that the check could not start, and the reason is in the handle.
    EXPECT_EQ(upCheckScript(&error), 1);
    ASSERT_TRUE(HandleValid(error));
    // The message is a Pascal string in a handle: its length in the first byte, then the
    // characters.
    const std::string text(reinterpret_cast<const char*>(HandlePtr(error) + 1), HandlePtr(error)[0]);
    EXPECT_EQ(text.rfind("Error: ", 0), 0u);
    EXPECT_EQ(pane(), "return 1");
    DisposeHandle(error);
}

TEST_F(PropWindow, JavaScriptPropertiesCompileAndRun) {
    open({{"sum.jscr", "1 + 2"}});
    Handle error{};
    EXPECT_EQ(upRunScript(&error), 0);
    ASSERT_TRUE(HandleValid(error));
    // A run that works puts the script's result into the same handle that would hold an error.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(error) + 1), HandlePtr(error)[0]), "3");
    DisposeHandle(error);
    const uint32_t component = editorglobals.uprop.gScriptComponent;
    settext("var = ;");
    // The old handle was disposed, so the variable is emptied before the next call can be judged
    // by it.
    error = Handle{};
    EXPECT_NE(upCheckScript(&error), 0);
    EXPECT_TRUE(HandleValid(error));
    if (HandleValid(error)) DisposeHandle(error);
    // A second script in the same language uses the component already open, even after a compile
    // error.
    EXPECT_EQ(editorglobals.uprop.gScriptComponent, component);
}

// ---- the window as the user runs it ----

TEST_F(PropWindow, TheTerminalWindowAddsEditsRenamesAndDeletes) {
    // The list is set without open, because the session opens the window itself.
    list = makelist({{"old", "1"}, {"gone", "2"}});
    // New "colour" (the name dialog: type it, OK), give it a value, delete "gone", OK.
    std::string said;
    // "select" counts rows from 1 in list order: old, gone, colour. The text typed before it goes
    // to "colour", which is selected once it has been made.
    const int16_t r = run("new\ntype colour\nreturn\ntext red\nselect 2\ndelete\nok\n", &said);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(value(list, "colour"), "red");
    EXPECT_EQ(value(list, "gone"), "<none>");
    EXPECT_EQ(value(list, "old"), "1");
    EXPECT_NE(said.find("colour"), std::string::npos);
}

TEST_F(PropWindow, TheBrowsersHookStoresTheEditedList) {
    // Puts the real window behind the browsers' hook, so the call below runs the whole path from
    // the browser to the stored object.
    editorglobals.hooks.browsers.editprops = editpropsMP;
    browseproject(project.get());
    const std::string lines = "new\ntype size\nreturn\ntext 12\nok\n";
    FILE* in = fmemopen(const_cast<char*>(lines.data()), lines.size(), "r");
    // What the window prints is not looked at here.
    FILE* sink = std::fopen("/dev/null", "w");
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, sink, &oldin, &oldout);
    EXPECT_EQ(upropwind(0, editorglobals.hooks.browsers.editprops), 0);
    SetDialogTerminal(oldin, oldout);
    std::fclose(in);
    std::fclose(sink);
    Handle w{};
    ASSERT_EQ(getvir(project.get(), kWindA, &w), 0);
    // Reads the property list's handle out of the window object by its offset. The list belongs to
    // the object, so the test does not dispose it.
    Handle props = peekhandle(HandlePtr(w), offsetof(WindObject, userprops));
    EXPECT_EQ(value(props, "size"), "12");
    // Gives back the object that getvir fetched above.
    EXPECT_EQ(putvir(project.get(), kWindA), 0);
}

}  // namespace
}  // namespace pellamy

// The set value parsing helpers: points and rectangles written out or given as one value, the rectangle
// moves, alignments, list styles, transfer modes, delimiters, dates, graphic references, user-property
// values for externals and the contents slot.
#include "runtime/setters/setparseRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/flagpropRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/userprops_testkit.h"
#include "runtime/interpreter/evalRT_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/textstate_testkit.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using evalkit::Line;
using evalkit::Vars;

namespace {

// Tests that need the script evaluator use this fixture, which brings it up before each one and
// takes it down afterwards. The two hook sets go in once the evaluator is up. The plain TEST cases
// further down do without it and install what they need themselves.
struct Parse : ::testing::Test {
    void SetUp() override {
        evalkit::evalup();
        // A fatal failure in SetUp makes the framework skip the test body but still run TearDown,
        // so no test runs with only part of its hooks.
        ASSERT_EQ(startupkit::install({"lexhooks", "evalhooks"}), 0);
    }
    void TearDown() override { evalkit::evaldown(); }
};

// The handle holds just the characters, with no length byte and no terminator, and the caller must
// dispose of it. An empty string gives a handle of size 0, which is not the same as nilhandle; the
// alias test relies on having both.
Handle text(const char* s) {
    Handle h = NewHandle(Size(std::strlen(s)));
    if (*s) std::memcpy(HandlePtr(h), s, std::strlen(s));
    return h;
}

// The caller owns the value and passes it to disposfred. The check is an EXPECT because the ASSERT
// macros return without a value and so can't be used in a function that returns one.
fred cell(const char* s) {
    fred v{};
    EXPECT_EQ(charstonewfred(s, int32_t(std::strlen(s)), &v), 0);
    return v;
}

}  // namespace

// On success getloc also reports how many atoms it used, so a caller can step past the point. A
// point written out counts each atom: "10,20" is 3 and "-4, 7 * 2" is 6, as the minus sign is an
// atom of its own. A variable holding the whole point counts as 1, however long its text.
TEST_F(Parse, PointsWrittenOutOrGivenAsOneValue) {
    Vars vars;
    vars.set("p", "10,20");
    vars.set("q", "10,20,30");
    vars.set("r", "10 20");
    vars.set("w", "a,b");  // the words of a value are read as script words
    vars.set("a", "3");
    vars.set("b", "4");
    vars.set("x", "1");
    vars.set("y", "2");
    struct Case {
        const char* source;
        int16_t err;
        int32_t h, v, count;
    };
    // A value with more than two items gives its first two ("q"), and a fraction is rounded, 2.6
    // to 3. Without a comma there is no point, whether the numbers stand in the script or in a
    // variable.
    const Case cases[] = {
        {"10,20", 0, 10, 20, 3},       {"p", 0, 10, 20, 1},
        {"x + 5, y", 0, 6, 2, 5},      {"q", 0, 10, 20, 1},
        {"r", kErrNoComma, -1, -1, 0}, {"w", 0, 3, 4, 1},
        {"-4, 7 * 2", 0, -4, 14, 6},   {"10 20", kErrNoComma, -1, -1, 0},
        {"2.6,1", 0, 3, 1, 3},
    };
    for (const Case& c : cases) {
        evalkit::Line l(c.source);
        // Starting at -1 shows whether the outputs were written: the kErrNoComma rows expect both
        // coordinates still at -1.
        int32_t h = -1, v = -1, count = 0;
        EXPECT_EQ(getloc(nullptr, l.atoms(), l.script(), vars.table, &count, &h, &v), c.err) << c.source;
        EXPECT_EQ(h, c.h) << c.source;
        EXPECT_EQ(v, c.v) << c.source;
        // The count has a meaning only on success; the 0 in the failing rows is a filler and is
        // not compared.
        if (!c.err) {
            EXPECT_EQ(count, c.count) << c.source;
        }
    }
}

// The script order is left, top, right, bottom, while a Rect is laid out top, left, bottom, right,
// so "1,2,3,4" is expected as {2, 1, 4, 3}.
TEST_F(Parse, RectanglesStoreEachValueAsRead) {
    Vars vars;
    vars.set("t", "1,2,3");
    vars.set("u", "1,2,3,4,5");
    struct Case {
        const char* source;
        int16_t err;
        Rect r;  // top, left, bottom, right
    };
    // Each value goes into the rectangle as soon as it is read, so a failure leaves it partly
    // changed: "1,2,3" sets left, top and right and then fails, with bottom still at the -9 it
    // started with. Values are cut to 16 bits rather than limited, so 70000 becomes 70000 - 65536
    // = 4464.
    const Case cases[] = {
        {"1,2,3,4", 0, {2, 1, 4, 3}},
        {"u", 0, {2, 1, 4, 3}},
        {"t", kErrNoComma, {2, 1, -9, 3}},
        {"70000,0,0,0", 0, {0, 4464, 0, 0}},
    };
    for (const Case& c : cases) {
        evalkit::Line l(c.source);
        Rect r{-9, -9, -9, -9};
        int32_t count = 0;
        EXPECT_EQ(getrect(nullptr, l.atoms(), l.script(), vars.table, &count, &r), c.err) << c.source;
        EXPECT_EQ(r.top, c.r.top) << c.source;
        EXPECT_EQ(r.left, c.r.left) << c.source;
        EXPECT_EQ(r.bottom, c.r.bottom) << c.source;
        EXPECT_EQ(r.right, c.r.right) << c.source;
    }
}

// Setting a corner or an edge moves the whole rectangle and keeps its size; only height and width
// resize it, and they do so about its middle.
TEST(MakeARect, EachPartMovesOrResizes) {
    struct Case {
        int16_t which;
        int32_t h, v, n;
        Rect before, after;  // top, left, bottom, right
    };
    // The loc is the centre: a 10 by 20 rectangle put at 50,50 gets left 45 and top 40. For a new
    // width, half of it, rounded down, is taken from the middle: width 3 about 5 gives 5 - 1 = 4
    // to 7. The row from -3 to 0 fixes the rounding of a negative middle: -1.5 counts as -2, so
    // width 4 runs from -4 to 0. The last row names no part of a rectangle and must change
    // nothing.
    const Case cases[] = {
        {atom_loc, 50, 50, 0, {0, 0, 20, 10}, {40, 45, 60, 55}},
        {atom_topleft, 5, 6, 0, {0, 0, 20, 10}, {6, 5, 26, 15}},
        {atom_topright, 5, 6, 0, {0, 0, 20, 10}, {6, -5, 26, 5}},
        {atom_bottomleft, 5, 6, 0, {0, 0, 20, 10}, {-14, 5, 6, 15}},
        {atom_botright, 5, 6, 0, {0, 0, 20, 10}, {-14, -5, 6, 5}},
        {atom_top, 0, 0, 7, {0, 0, 20, 10}, {7, 0, 27, 10}},
        {atom_bottom, 0, 0, 7, {0, 0, 20, 10}, {-13, 0, 7, 10}},
        {atom_left, 0, 0, 7, {0, 0, 20, 10}, {0, 7, 20, 17}},
        {atom_right, 0, 0, 7, {0, 0, 20, 10}, {0, -3, 20, 7}},
        {atom_height, 0, 0, 11, {0, 0, 20, 10}, {5, 0, 16, 10}},
        {atom_width, 0, 0, 3, {0, 0, 20, 10}, {0, 4, 20, 7}},
        {atom_width, 0, 0, 4, {0, -3, 20, 0}, {0, -4, 20, 0}},
        {atom_thin, 1, 2, 3, {0, 0, 20, 10}, {0, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        Rect r = c.before;
        makearect(c.which, c.h, c.v, c.n, &r);
        EXPECT_EQ(r.top, c.after.top) << c.which;
        EXPECT_EQ(r.left, c.after.left) << c.which;
        EXPECT_EQ(r.bottom, c.after.bottom) << c.which;
        EXPECT_EQ(r.right, c.after.right) << c.which;
    }
}

TEST_F(Parse, AlignmentsAndListStyles) {
    // Case doesn't matter in the words. The code 99 marks a word that must be refused, and is also
    // the value the output starts with, so a refused word has to leave the output alone.
    const std::pair<const char*, int16_t> aligns[] = {
        {"Default", kAlignDefault},
        {"RIGHT", kAlignRight},
        {"left", kAlignLeft},
        {"center", kAlignCenter},
        {"full", kAlignFull},
        {"middle", 99},
        {"", 99},
    };
    for (auto [word, code] : aligns) {
        Handle h = text(word);
        int16_t got = 99;
        EXPECT_EQ(getalign(h, &got), code == 99 ? kErrBadParameter : 0) << word;
        EXPECT_EQ(got, code) << word;
        DisposeHandle(h);
    }
    struct StyleCase {
        const char* text;
        int16_t err, flags;
    };
    // Words may be separated by commas, spaces or both, and their bits add up: selOne is 0x80 and
    // selExtend brings it to 0xC0. Reading stops at the first word that is no style, and the flags
    // gathered so far are still stored, so "selFlip 5 selOne" gives 0x04 without the 0x80. Empty
    // text is valid and stores 0 over the initial -1.
    const StyleCase styles[] = {
        {"selOne, selExtend", 0, 0xC0},
        {"onlyOne,noDisjoint noExtend", 0, 0xB0},
        {"useSense noNilHilite draw", 0, 0x106},
        {"selReset plain", 0, 0},
        {"", 0, 0},
        {"selOne banana", kErrNotListStyle, 0x80},
        {"selFlip 5 selOne", kErrNotListStyle, 0x04},
    };
    for (const StyleCase& c : styles) {
        Handle h = text(c.text);
        int16_t flags = -1;
        EXPECT_EQ(getliststyles(h, &flags), c.err) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
        DisposeHandle(h);
    }
}

TEST_F(Parse, ModesUnderlinesAndDelimiters) {
    struct ModeCase {
        const char* text;
        int16_t shaded, style, err, mode;
    };
    // The shaded argument chooses which words are known. A shad number gives the mode one below
    // it, shad1 being 0 and shad10 being 9, and shad0 is refused. The whole word must match, so
    // "srcCopyX" fails. The style matters too: "mask" is refused for style 200 and accepted for
    // 105.
    const ModeCase modes[] = {
        {"gray3", 1, 200, 0, 12},
        {"SHAD10", 1, 200, 0, 9},
        {"shad1", 1, 300, 0, 0},
        {"shad0", 1, 200, kErrBadParameter, -7},
        {"gray6", 1, 200, kErrBadParameter, -7},
        {"gray", 1, 200, kErrBadParameter, -7},
        {"grey2", 1, 200, kErrBadParameter, -7},
        {"mask", 0, 200, kErrBadParameter, -7},
        {"mask", 0, 105, 0, -1},
        {"Transparent", 0, 100, 0, 36},
        {"alphaBlack", 0, 100, 0, 258},
        {"srcCopyX", 0, 100, kErrBadParameter, -7},
    };
    for (const ModeCase& c : modes) {
        fred v = cell(c.text);
        // No accepted row expects -7, so finding it afterwards shows that a refused word left the
        // mode unwritten.
        int16_t mode = -7;
        EXPECT_EQ(fredtomode(&v, c.shaded, c.style, &mode), c.err) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
        disposfred(&v);
    }
    struct LineCase {
        const char* text;
        int16_t err;
        OSType code;
    };
    // Unlike fredtomode, a refused word here does write its output: the code starts at 1 and must
    // come back as 0.
    const LineCase lines[] = {
        {"none", 0, FourCC("deft")},
        {"DotDash", 0, FourCC(".-  ")},
        {"thickheavydashred", 0, FourCC("thdr")},
        {"squiggle", kErrBadParameter, 0},
    };
    for (const LineCase& c : lines) {
        fred v = cell(c.text);
        OSType code = 1;
        EXPECT_EQ(fredtoulinestyle(&v, &code), c.err) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        disposfred(&v);
    }
    const SavedTextState saved;
    struct DelimCase {
        const char* text;  // nullptr: the number 5
        bool twobyte;
        int16_t err;
        uint16_t ch;
    };
    // With one-byte text the first character is taken and the rest ignored, so ";x" gives 59. With
    // two-byte text a pair is joined with its first byte high, 0x82 and 0xA0 giving 0x82A0; a
    // single byte stands for itself, and three bytes are refused.
    const DelimCase delims[] = {
        {",", false, 0, 44},
        {";x", false, 0, 59},
        {"", false, kErrBadParameter, 0},
        {nullptr, false, kErrBadParameter, 0},
        {"\x82\xA0", true, 0, 0x82A0},
        {"a", true, 0, 97},
        {"abc", true, kErrBadParameter, 0},
    };
    for (const DelimCase& c : delims) {
        mainglobals.valuecore.twobyte = c.twobyte;
        mainglobals.valuecore.scriptcode = c.twobyte ? 1 : 0;
        fred v{};
        if (c.text)
            v = cell(c.text);
        else
            longtonewfred(5, &v);
        uint16_t ch = 0;
        EXPECT_EQ(getchardel(&v, &ch), c.err) << (c.text ? c.text : "5");
        EXPECT_EQ(ch, c.ch) << (c.text ? c.text : "5");
        disposfred(&v);
    }
}

TEST_F(Parse, DatesAndGraphicReferences) {
    Vars vars;
    vars.set("e", "");
    vars.set("d", "1/2/2020");
    evalkit::Line empty("e");
    fred v{};
    int32_t count = -1;
    // An empty value is no date, and the count keeps its -1, so a caller must not step on by it
    // after an error.
    EXPECT_EQ(evaldate(nullptr, empty.atoms(), empty.script(), vars.table, &count, &v), kErrNotADate);
    EXPECT_EQ(count, -1);
    evalkit::Line date("d");
    ASSERT_EQ(evaldate(nullptr, date.atoms(), date.script(), vars.table, &count, &v), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(evalkit::text(&v), "1/2/2020");
    disposfred(&v);
    // The answer depends on the kind of object named first: a card or background counts only when
    // a graphic follows it, in the long or the short spelling.
    const std::pair<const char*, bool> refs[] = {
        {"graphic 3", true}, {"grc 1", true},         {"card graphic 3", true}, {"bg grc 2", true},
        {"card 3", false},   {"background 1", false}, {"button 1", false},
    };
    for (auto [source, yes] : refs) {
        evalkit::Line l(source);
        EXPECT_EQ(isgrcont(l.atoms()), yes) << source;
    }
}

TEST_F(Parse, UserPropertyValuesForExternals) {
    // The list starts with two named properties whose values are empty; the calls below may change
    // the values but must not add an entry.
    userpropskit::PropList props{{"color", ""}, {"size", ""}};
    const Handle list = props.list;
    Str255 name;
    fredkit::tostr("size", name);
    fred v = cell("12");
    EXPECT_EQ(modproperty(list, name, &v), 0);
    fred got{};
    ASSERT_EQ(proputil(list, name, &got), 0);
    EXPECT_EQ(evalkit::text(&got), "12");
    disposfred(&got);
    fredkit::tostr("weight", name);
    EXPECT_EQ(modproperty(list, name, &v), kErrNoSuchUserProperty);
    EXPECT_EQ(GetHandleSize(list), Size(2 * sizeof(UserPropEntry)));  // nothing created
    // Indexes count from 0, so in this list of two, 2 is already past the end. The same value is
    // stored a second time here, which shows that modproperty leaves it usable by its caller.
    EXPECT_EQ(modpropertyidx(list, 0, &v), 0);
    ASSERT_EQ(proputilidx(list, 0, &got), 0);
    EXPECT_EQ(evalkit::text(&got), "12");
    disposfred(&got);
    EXPECT_EQ(modpropertyidx(list, 2, &v), kErrNoSuchUserProperty);
    EXPECT_EQ(modpropertyidx(list, -1, &v), kErrNoSuchUserProperty);
    EXPECT_EQ(modpropertyidx(nilhandle, 0, &v), kErrNoSuchUserProperty);
    disposfred(&v);
}

// The slot is passed by address because contentutil may change the handle itself: text leaves a
// live handle with the new bytes, while empty text leaves the slot nil.
TEST_F(Parse, ContentsReplaceOrEmptyTheSlot) {
    Handle slot = text("old");
    fred v = cell("new text");
    ASSERT_EQ(contentutil(&v, &slot), 0);
    ASSERT_TRUE(HandleIsLive(slot));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(slot)), size_t(GetHandleSize(slot))),
              "new text");
    disposfred(&v);
    fred e = cell("");
    ASSERT_EQ(contentutil(&e, &slot), 0);
    EXPECT_FALSE(slot);
    // Emptying a slot that is already nil must succeed as well.
    ASSERT_EQ(contentutil(&e, &slot), 0);
    EXPECT_FALSE(slot);
    disposfred(&e);
}

// A statement restated as another property's (*set the rotation of graphic "Big Logo" to v* as *set the
// pictureinfo of graphic "Big Logo" to rotation=v*) keeps quoted names whole and a long value entire.
TEST_F(Parse, RestatedStatementsKeepQuotesAndLength) {
    // At 300 characters the value is longer than the 255 a Str255 can hold, so any step that
    // passed through one would cut it short.
    const std::string value(300, 'v');
    evalkit::Line l("set the rotation of graphic \"Big Logo\" to \"" + value + "\"");
    Atom* atoms = l.atoms();
    Handle out = NewHandle(0);
    PtrAndHand("set the pictureinfo ", out, 20);
    // The end atom is not included. Counting from 0, "of" is atom 3 and the quoted value atom 7,
    // so 3 to 7 takes the words between property and value, and 7 to 8 the value alone.
    ASSERT_EQ(atomstohand(atoms + 3, atoms + 7, l.script(), out), 0);  // of graphic "Big Logo" to
    PtrAndHand("rotation=", out, 9);
    ASSERT_EQ(atomstohand(atoms + 7, atoms + 8, l.script(), out), 0);
    const std::string rebuilt(reinterpret_cast<const char*>(HandlePtr(out)), size_t(GetHandleSize(out)));
    // The space before rotation= and the one at the very end come from atomstohand, which puts a
    // space after an atom; the pieces added by hand must allow for that.
    EXPECT_EQ(rebuilt, "set the pictureinfo of graphic \"Big Logo\" to rotation=\"" + value + "\" ");
    // Lexed again, the name is one literal and the value is all there.
    evalkit::Line again(rebuilt);
    EXPECT_EQ(again.atoms()[5].id, atom_strdata);
    // A literal's length includes its quotes: 8 characters and 2 quotes here, and 300 and 2 for
    // the value below.
    EXPECT_EQ(again.atoms()[5].length, 10);
    EXPECT_EQ(again.atoms()[9].id, atom_strdata);
    EXPECT_EQ(again.atoms()[9].length, 302);
    DisposeHandle(out);
}

TEST(MinMaxValues, NativeControlButtonsByStyle) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    userpropskit::PropList props{{"checkbox", ""}};
    struct Case {
        int16_t kind, style;
        int32_t flags;
        bool withprops, yes;
    };
    // Kind, style and flags all count: the slider style passes for a button with the version 4
    // flag, but fails without the flag or on a field.
    const Case cases[] = {
        {spotbutton, buttonslider, spotflagversion4, false, true},
        {spotbutton, 228, spotflagversion4, false, true},  // separator
        {spotbutton, buttoncheckbox, spotflagversion4, false, false},
        {spotbutton, buttonslider, 0, false, false},
        {spotfieldkind, buttonslider, spotflagversion4, false, false},
        {spotbutton, 220, spotflagversion4, false, false},  // primaryGroup
        {spotbutton, 221, spotflagversion4, true, true},    // secondaryGroup holding "checkbox"
    };
    for (const Case& c : cases) {
        SpotRecord spot{};
        spot.kind = c.kind;
        spot.style = c.style;
        spot.flags = c.flags;
        // The spot stores only the id of the property list, so props has to outlive the loop.
        spot.userprops = c.withprops ? props.list.id : 0;
        EXPECT_EQ(hasMinMaxValues(reinterpret_cast<const uint8_t*>(&spot)), c.yes) << c.style;
    }
}

namespace {

// A front card window, or none.
class FrontWindowFake : public fakes::BlankWindow {
  public:
    const WindRecord* topwindowrecord() override { return shown ? &record : nullptr; }
    WindRecord record{};
    bool shown = false;
};

}  // namespace

TEST(WindowServices, ClicksThatDoNotActivateAndTheCursorTimer) {
    OpaqueEventRef event;
    // The event first carries 7, so the value read back shows that the handler replaced it.
    uint32_t choice = 7;
    SetEventParameter(&event, kEventParamClickActivation, typeClickActivationResult, sizeof choice, &choice);
    EXPECT_EQ(dontActivateProc(nullptr, &event, nullptr), 0);
    ASSERT_EQ(GetEventParameter(&event, kEventParamClickActivation, typeClickActivationResult, sizeof choice,
                                &choice),
              0);
    EXPECT_EQ(choice, kActivateAndIgnoreClick);

    FrontWindowFake window;
    // Locals are destroyed in reverse order, so keep goes before window, while the object the seam
    // points at still exists.
    KeepState keep(mainglobals.seams.window, mainglobals.interpreter.isfront);
    mainglobals.seams.window = &window;
    TMTask task;
    task.tmAddr = spincursor;
    InsTime(&task);
    struct Step {
        uint8_t front;
        bool cardwindow;
        uint8_t step;  // the cursor step afterwards
        int16_t armed;
    };
    const Step steps[] = {
        {1, true, 1, 1},   // a card window in front: the step is raised, the timer runs on
        {1, false, 0, 1},  // another window in front: no step, the timer runs on
        {0, true, 0, 0},   // the program is behind: nothing, and the timer stops
    };
    for (const Step& s : steps) {
        mainglobals.interpreter.isfront = s.front;
        mainglobals.interpreter.cursorstep = 0;
        window.shown = s.cardwindow;
        window.record.window = s.cardwindow ? WindowRef(0x9000) : WindowRef(0);
        // Clearing armed by hand means that a 1 after the direct call can only come from
        // spincursor arming the task again.
        task.armed = 0;
        spincursor(&task);
        EXPECT_EQ(mainglobals.interpreter.cursorstep, s.step);
        EXPECT_EQ(task.armed, s.armed);
    }
    // Armed, it fires only once due.
    mainglobals.interpreter.isfront = 1;
    // The last step left the program behind, where the callback would not arm itself again, so
    // isfront was set back to 1 first. A delay of 0 makes the task due at once: the first run
    // fires it, and the second finds it waiting.
    PrimeTime(&task, 0);
    EXPECT_EQ(RunTimeTasks(), 1);
    EXPECT_EQ(task.armed, 1);  // re-armed for 500 ms
    EXPECT_EQ(RunTimeTasks(), 0);
    // The timer queue keeps the address of this local task, so it must be removed before the
    // function returns.
    RmvTime(&task);
    mainglobals.interpreter.cursorstep = 0;
}

namespace {

// Names "old:link" an alias of "home:ann:Target".
class AliasFiles : public fakes::BlankFile {
  public:
    void resolvepath(Handle path) override {
        const std::string p(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
        // The text is replaced inside the caller's handle, which grows from 8 bytes to 15. Other
        // paths are left as they are, which is how the resolver shows that a name is no alias.
        if (p == "old:link") PtrToXHand("home:ann:Target", path, 15);
    }
};

}  // namespace

// The name is rewritten in place, and the caller still owns the handle. A name that is no alias is
// a success and keeps its 14 bytes.
TEST(AliasNames, ReplacedOnlyWhenTheyNameAnAlias) {
    AliasFiles files;
    KeepState keep(mainglobals.seams.file);
    mainglobals.seams.file = &files;
    Handle alias = text("old:link");
    EXPECT_EQ(resolvenamethrualias(alias), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(alias)), size_t(GetHandleSize(alias))),
              "home:ann:Target");
    Handle plain = text("home:ann:Plain");
    EXPECT_EQ(resolvenamethrualias(plain), 0);
    EXPECT_EQ(GetHandleSize(plain), 14);
    Handle empty = text("");
    // A live handle without characters and a nil handle are different inputs, and both must give
    // kErrNoSuchPath.
    EXPECT_EQ(resolvenamethrualias(empty), kErrNoSuchPath);
    EXPECT_EQ(resolvenamethrualias(nilhandle), kErrNoSuchPath);
    DisposeHandle(alias);
    DisposeHandle(plain);
    DisposeHandle(empty);
}

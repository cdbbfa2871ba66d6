#include "runtime/valuecore/utilRT_put.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/objdesc.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fredkit::celltext;
using fredkit::hand;
using fredkit::text;

// The records marked changed through the record hooks, and the calls of the text packers.
std::vector<int32_t> gChanged;
std::vector<std::string> gPackerCalls;

int16_t recordchanged(ProjectContext*, int32_t id) {
    gChanged.push_back(id);
    return 0;
}

struct PutFixture : ::testing::Test {
    fakes::FakeSeams seams;
    Handle var{};  // a variable's own value cell
    fred value{};
    ObjectDescriptor desc{};

    void SetUp() override {
        fredkit::bridgeup();
        gChanged.clear();
        gPackerCalls.clear();
        RecordTextHooks hooks{};
        hooks.changevir = recordchanged;
        hooks.SetWERecDirtyFlag = [](WEReference, int16_t f) {
            gPackerCalls.push_back("dirty " + std::to_string(f));
        };
        hooks.weunpacktext = [](Handle, Handle*, WEReference we, int16_t) {
            gPackerCalls.push_back("weunpacktext");
            textengine().WESetSelection(0, 0, we);
            textengine().weinsert("styled", 6, we);
        };
        hooks.wepacktext = [](Handle dest, Handle*, WEReference we, int16_t) -> int16_t {
            gPackerCalls.push_back("wepacktext " + fredkit::text(textengine().WEGetText(we)));
            return 0;
        };
        hooks.wenewunpacktext = [](uint8_t*, WEReference) { gPackerCalls.push_back("wenewunpacktext"); };
        hooks.wenewpacktext = [](uint8_t*, WEReference) { gPackerCalls.push_back("wenewpacktext"); };
        mainglobals.hooks.recordtext = hooks;
        mainglobals.valuecore.linedelimiter = 13;
        mainglobals.valuecore.itemdelimiter = 44;
        mainglobals.appshell.openfield = -1;
        mainglobals.appshell.updatesoff = 0;
        desc.wind.cardid = 40;
        desc.wind.backid = 50;
        desc.spotowner = 40;
    }
    void TearDown() override {
        disposfred(&value);
        if (var) killfred(var);
        mainglobals.hooks.recordtext = RecordTextHooks{};
        mainglobals.valuecore.linedelimiter = 13;
        mainglobals.valuecore.itemdelimiter = 44;
        if (validhandle(mainglobals.appshell.msgboxtext)) DebugDisposeHandle(mainglobals.appshell.msgboxtext);
        mainglobals.appshell.msgboxtext = nilhandle;
        if (validhandle(desc.spotlist)) DebugDisposeHandle(desc.spotlist);
    }

    // The destination is a variable holding the text; the container cell is a copy of its cell.
    void variable(const std::string& text) {
        var = newvarcell(false);
        Handle h = hand(text);
        ASSERT_EQ(handtofred(h, handfred(var)), 0);
        DebugDisposeHandle(h);
        desc.destkind = destvariable;
        desc.cell = *handfred(var);
    }
    void setvalue(const std::string& text) {
        ASSERT_EQ(charstonewfred(text.data(), int32_t(text.size()), &value), 0);
    }
    // A list field of the lines "a" and "b" in window 3, the put of "c" over its characters 2 to 5.
    void listfieldput();
    std::string varvalue() {
        fred copy = *handfred(var);
        formatfred(&copy, kFredHandText);
        std::string s = celltext(copy);
        *handfred(var) = copy;
        return s;
    }

    // A spot list of one spot whose contents are the packed text; the container cell views it.
    uint8_t* spot(int16_t style, int16_t kind, const std::string& packed) {
        desc.destkind = destspot;
        desc.spotlist = DebugNewHandleClear(98);
        desc.spotindex = 0;
        uint8_t* s = HandlePtr(desc.spotlist);
        poke16(s, 0, style);
        poke16(s, 2, kind);
        Handle contents = hand(packed);
        pokehandle(s, 62, contents);
        desc.cell = fred{};
        desc.cell.kind = kFredView;
        desc.cell.type = kFredHandText;
        desc.cell.texthand = contents;
        return s;
    }
    std::string contents() { return text(peekhandle(HandlePtr(desc.spotlist), 62)); }
    void dropcontents() { DebugDisposeHandle(peekhandle(HandlePtr(desc.spotlist), 62)); }
    // Puts the value into the chunk of the variable from `start` to `end` (all of it when `chunk` is 0)
    // with the preposition: the value is released and the variable holds `result`. The variable goes
    // afterwards.
    void putinto(int16_t chunk, int32_t start, int32_t end, int16_t prep, const std::string& result) {
        desc.chunkflag = chunk;
        desc.start = start;
        desc.end = end;
        EXPECT_EQ(pututil(&desc, &value, prep), 0);
        EXPECT_EQ(value.kind, kFredReleased);
        EXPECT_EQ(varvalue(), result) << prep << " " << start;
        killfred(var);
        var = {};
    }
};

// A packed text with no style elements: count 0, the characters, a 14-byte trailer.
std::string plainpacked(const std::string& text) {
    return std::string(2, '\0') + text + std::string(14, 'T');
}

void PutFixture::listfieldput() {
    spot(303, 2, plainpacked("a\rb"));
    desc.wind.window = 3;
    setvalue("c");
    desc.chunkflag = 0;
    desc.start = 2;
    desc.end = 5;
}

// One style element (host order): the characters start at 22.
std::string styledpacked(const std::string& text) {
    int16_t one = 1;
    return std::string(reinterpret_cast<const char*>(&one), 2) + std::string(20, '\0') + text +
           std::string(14, 'T');
}

TEST_F(PutFixture, VariableChunksAndPrepositions) {
    const struct {
        int16_t prep;
        int16_t chunk;
        int32_t start, end;
        const char* result;
    } cases[] = {
        {atom_into, 1, 6, 11, "hello X"},       {atom_before, 1, 6, 11, "hello Xworld"},
        {atom_after, 1, 6, 11, "hello worldX"}, {atom_before, 0, 0, 0, "Xhello world"},
        {atom_after, 0, 0, 11, "hello worldX"}, {atom_into, 1, 20, 30, "hello worldX"},  // range past the end
    };
    for (const auto& c : cases) {
        variable("hello world");
        setvalue("X");
        putinto(c.chunk, c.start, c.end, c.prep, c.result);
    }
}

// An inline text goes into a variable's chunks from its own bytes, as a handle's text would: all of it
// (up to the 31 bytes it can hold), at the place the preposition gives, and the value is released.
TEST_F(PutFixture, InlineTextsGoIntoVariablesAsTheyAre) {
    const std::string longest(31, 'y');
    const struct {
        int16_t prep;
        int32_t start, end;
        std::string value, result;
    } cases[] = {
        {atom_into, 6, 11, "X", "hello X"},
        {atom_before, 0, 0, "ab", "abhello world"},
        {atom_after, 0, 11, longest, "hello world" + longest},
        {atom_into, 0, 11, "", ""},
        {atom_into, 5, 6, std::string("\0", 1), std::string("hello\0world", 11)},
    };
    for (const auto& c : cases) {
        variable("hello world");
        value = fred{};
        value.kind = kFredOwner;
        value.type = kFredShortText;
        value.text[0] = uint8_t(c.value.size());
        std::memcpy(value.text + 1, c.value.data(), c.value.size());
        putinto(1, c.start, c.end, c.prep, c.result);
    }
}

TEST_F(PutFixture, WholeVariableTakesTheValueAsItIs) {
    variable("old");
    ASSERT_EQ(longtonewfred(42, &value), 0);
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(handfred(var)->type, kFredInteger);
    EXPECT_EQ(fredkit::plain(handfred(var)->number), "42");

    // A number in the variable is replaced to its end: before and after work on its text.
    desc.cell = *handfred(var);
    setvalue("X");
    desc.destkind = destvariable;
    desc.start = desc.end = 0;
    ASSERT_EQ(pututil(&desc, &value, atom_after), 0);
    EXPECT_EQ(varvalue(), "42X");
}

TEST_F(PutFixture, MissingDelimitersArePaddedInFront) {
    const struct {
        uint16_t line, item;
        int32_t lines, items;
        std::string result;
    } cases[] = {
        {13, 44, 2, 0, "a\r\rX"},                  // line 3 of a one-line text
        {13, 44, 1, 3, "a\r,,,X"},                 // item 4 of line 2: lines, then items
        {13, 0x8140, 0, 2, "a\x81\x40\x81\x40X"},  // a two-byte item delimiter, whole
        {0x8145, 44, 1, 1, "a\x81\x45,X"},
    };
    for (const auto& c : cases) {
        mainglobals.valuecore.linedelimiter = c.line;
        mainglobals.valuecore.itemdelimiter = c.item;
        variable("a");
        setvalue("X");
        desc.chunkflag = 1;
        desc.start = desc.end = 1;
        desc.linestoadd = c.lines;
        desc.itemstoadd = c.items;
        ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
        EXPECT_EQ(varvalue(), c.result);
        killfred(var);
        var = {};
    }
}

TEST_F(PutFixture, ConstantsAndTheSizeCapRefuse) {
    var = newvarcell(true);
    desc.destkind = destvariable;
    desc.cell = *handfred(var);
    setvalue("X");
    EXPECT_EQ(pututil(&desc, &value, atom_into), kErrReadOnly);
    EXPECT_EQ(value.kind, kFredOwner);  // nothing released
    killfred(var);
    var = {};

    // Padding that would take the text past 600,000,000 bytes answers 37 without allocating it.
    variable("abc");
    desc.chunkflag = 1;
    desc.start = desc.end = 3;
    desc.linestoadd = 700000000;
    EXPECT_EQ(pututil(&desc, &value, atom_into), 37);
    EXPECT_EQ(value.kind, kFredReleased);
    disposfred(&desc.cell);
    EXPECT_EQ(varvalue(), "abc");
}

TEST_F(PutFixture, MessageBoxTakesTheWholeTextAndHearsPutMessage) {
    mainglobals.appshell.msgboxtext = hand("old text");
    seams.msg.sendresult = 0;
    for (int16_t prep : {atom_into, atom_after, atom_before}) {
        setvalue("new");
        desc.destkind = destmessagebox;
        desc.cell = fred{kFredView, kFredHandText};
        desc.cell.texthand = mainglobals.appshell.msgboxtext;
        desc.start = 2;
        desc.end = 3;
        ASSERT_EQ(pututil(&desc, &value, prep), 0);
        EXPECT_EQ(text(mainglobals.appshell.msgboxtext), "new");
    }
    EXPECT_EQ(fakes::countlogged(seams.msg.log, "cardsend putMessage 2"), 3u);
    seams.msg.sendresult = 219;  // a handler's error is answered
    setvalue("x");
    desc.cell.kind = kFredView;
    EXPECT_EQ(pututil(&desc, &value, atom_into), 219);
}

TEST_F(PutFixture, SelectionOfTheEditedFieldAndScreenUpdateNesting) {
    WEReference we = seams.te.make("abcdef", seams.te.defaultstyle);
    mainglobals.appshell.openfieldtext = we;
    seams.window.cardwindow = 7;
    auto selection = [&](const std::string& v) {
        setvalue(v);
        desc.destkind = destselection;
        desc.cell = fred{kFredView, kFredHandText};
        desc.cell.texthand = seams.te.WEGetText(we);
        desc.start = 2;
        desc.end = 4;
        return pututil(&desc, &value, atom_into);
    };
    ASSERT_EQ(selection("XY"), 0);
    EXPECT_EQ(seams.te.at(we).text, "abXYef");
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    EXPECT_EQ(fakes::countlogged(seams.window.log, "DisableScreenUpdates"), 1u);
    EXPECT_EQ(seams.window.disabled, 0);
    EXPECT_EQ(seams.window.port, 1u);  // the caller's port is back
    EXPECT_TRUE(fakes::logged(seams.window.log, "SetPort 107"));
    // Inside an outer put the counter only goes up and down again.
    seams.window.log.clear();
    mainglobals.appshell.updatesoff = 1;
    ASSERT_EQ(selection("Z"), 0);
    EXPECT_EQ(mainglobals.appshell.updatesoff, 1);
    EXPECT_FALSE(fakes::logged(seams.window.log, "DisableScreenUpdates"));
    EXPECT_FALSE(fakes::logged(seams.window.log, "EnableScreenUpdates"));
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldchanged = 0;
    mainglobals.appshell.updatesoff = 0;
}

TEST_F(PutFixture, PlainFieldTextChangesInPlace) {
    uint8_t* s = spot(301, 2, plainpacked("abc"));
    poke32(s, 72, 55);  // scrolled
    setvalue("XY");
    desc.chunkflag = 1;
    desc.start = 3;  // after "a"
    desc.end = 4;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(contents(), plainpacked("aXYc"));
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 72), 55);  // a chunk keeps the scroll
    EXPECT_EQ(gChanged, std::vector<int32_t>{40});
    EXPECT_TRUE(fakes::logged(seams.field.log, "drawput"));
    EXPECT_EQ(seams.field.log.back(), "writeobj");

    // Into the whole scrolling field: scrolled to the top.
    setvalue("new");
    desc.cell = fred{kFredView, kFredHandText};
    desc.cell.texthand = peekhandle(HandlePtr(desc.spotlist), 62);
    desc.chunkflag = 0;
    desc.start = 2;
    desc.end = 2 + 4;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(contents(), plainpacked("new"));
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 72), 0);
    dropcontents();
}

TEST(PutFit, PlainTextsTakeOnlyWhatEndsThemAtTheCap) {
    const struct {
        int32_t size, start, end, n, fits;
    } cases[] = {
        {100, 10, 20, 50, 50},           // far below the cap: all of it
        {maxputtext - 5, 0, 0, 10, 5},   // only up to the cap
        {maxputtext - 5, 0, 5, 10, 10},  // what is replaced makes room
        {maxputtext, 3, 3, 1, 0},        // already full
        {maxputtext + 7, 0, 2, 4, 0},    // over the cap already: nothing more
        {maxputtext - 1, maxputtext - 1, maxputtext - 1, 1, 1},
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(putfit(c.size, c.start, c.end, c.n), c.fits) << c.size << " " << c.start << " " << c.n;
}

TEST_F(PutFixture, LiveInstanceTakesTheChangeAndIsPackedBack) {
    std::string packed = styledpacked("hello");
    uint8_t* s = spot(300, 2, packed);
    WEReference we = seams.te.make("hello", seams.te.defaultstyle);
    seams.te.at(we).features[6] = true;  // it keeps edits for undo
    poke32(s, 78, int32_t(we));
    setvalue("EY");
    desc.chunkflag = 1;
    desc.start = 23;
    desc.end = 25;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(seams.te.at(we).text, "hEYlo");
    EXPECT_TRUE(fakes::logged(seams.te.log, "WEFeatureFlag 12 on"));
    EXPECT_TRUE(fakes::logged(seams.te.log, "WEFeatureFlag 12 off"));
    // The script's change is not kept for undo, and what undo held of the old text goes.
    const fakes::Log& te = seams.te.log;
    const auto off = std::find(te.begin(), te.end(), "WEFeatureFlag 6 off");
    const auto deleted =
        std::find_if(te.begin(), te.end(), [](const std::string& l) { return l.rfind("WEDelete", 0) == 0; });
    ASSERT_NE(off, te.end());
    EXPECT_LT(off, deleted);
    EXPECT_TRUE(fakes::logged(seams.te.log, "WEClearUndo"));
    EXPECT_TRUE(seams.te.at(we).features[6]);
    // Packed back and kept, laid out, in the record that went back into the list.
    EXPECT_TRUE(fakes::logged(seams.field.log, "putdownspotwerec 0"));
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 78), int32_t(we));
    EXPECT_EQ(gChanged, (std::vector<int32_t>{40, 40, 50}));
    EXPECT_EQ(fakes::countlogged(seams.window.log, "InvalWindowRect"), 2u);

    // Putting empty text marks the instance changed instead of inserting.
    WEReference again = seams.te.make("ab", seams.te.defaultstyle);
    poke32(HandlePtr(desc.spotlist), 78, int32_t(again));
    setvalue("");
    desc.cell = fred{kFredView, kFredHandText};
    desc.cell.texthand = peekhandle(HandlePtr(desc.spotlist), 62);
    desc.start = 22;
    desc.end = 23;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(seams.te.at(again).text, "b");
    EXPECT_EQ(gPackerCalls, std::vector<std::string>{"dirty 1"});
    dropcontents();
}

// The engine the record hooks' instance maker makes its instances in.
fakes::FakeTextEngine* gEngine = nullptr;

TEST_F(PutFixture, AFieldOfTheCardShownKeepsTheInstanceItsFirstPutMakes) {
    uint8_t* s = spot(301, 2, styledpacked("old"));
    poke32(s, 72, 40);  // scrolled
    WindRecord shown{};
    shown.window = 7;
    shown.cardnum = 3;
    shown.cardspots = desc.spotlist;
    seams.window.records.push_back(shown);
    desc.wind.window = 7;
    desc.wind.cardnum = 3;
    gEngine = &seams.te;
    mainglobals.hooks.recordtext.createwerec = [](uint8_t*, const LongRect*, const LongRect*) {
        gPackerCalls.push_back("createwerec");
        return gEngine->make("old", gEngine->defaultstyle);
    };
    setvalue("new");
    desc.chunkflag = 0;
    desc.start = 22;
    desc.end = 25;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    const WEReference we = WEReference(peek32(HandlePtr(desc.spotlist), 78));
    ASSERT_NE(we, 0u);
    EXPECT_EQ(seams.te.at(we).text, "new");
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 72), 0);  // the whole field: back to the top
    EXPECT_FALSE(fakes::logged(seams.te.log, "WENew"));  // no temporary instance

    // The next change goes into the same instance, laid out once more only where it changed.
    setvalue(" more");
    desc.cell = fred{kFredView, kFredHandText};
    desc.cell.texthand = peekhandle(HandlePtr(desc.spotlist), 62);
    desc.start = desc.end = 25;
    ASSERT_EQ(pututil(&desc, &value, atom_after), 0);
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 78), int32_t(we));
    EXPECT_EQ(seams.te.at(we).text, "new more");
    EXPECT_EQ(std::count(gPackerCalls.begin(), gPackerCalls.end(), "createwerec"), 1);

    // The same field of a card not shown now gets a temporary instance, and keeps none.
    seams.window.records[0].cardnum = 4;
    poke32(HandlePtr(desc.spotlist), 78, 0);
    setvalue("x");
    desc.cell = fred{kFredView, kFredHandText};
    desc.cell.texthand = peekhandle(HandlePtr(desc.spotlist), 62);
    desc.start = 22, desc.end = 23;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_TRUE(fakes::logged(seams.te.log, "WENew"));
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 78), 0);
    EXPECT_EQ(std::count(gPackerCalls.begin(), gPackerCalls.end(), "createwerec"), 1);
    dropcontents();
}

TEST_F(PutFixture, StyledTextWithoutInstanceGoesThroughATemporaryOne) {
    std::string packed = styledpacked("styled");
    spot(106, 0, packed);  // a text graphic: the older packed form
    setvalue("S");
    desc.chunkflag = 1;
    desc.start = 22;
    desc.end = 23;
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(gPackerCalls, (std::vector<std::string>{"weunpacktext", "wepacktext Styled"}));
    EXPECT_TRUE(fakes::logged(seams.te.log, "WENew 4096"));
    EXPECT_TRUE(fakes::logged(seams.te.log, "WEDispose"));
    EXPECT_EQ(seams.window.penhidden, 0);
    EXPECT_EQ(gChanged, std::vector<int32_t>{40});

    // A text field uses the newer form; an instance that cannot be made answers 37.
    gPackerCalls.clear();
    dropcontents();
    DebugDisposeHandle(desc.spotlist);
    spot(300, 2, packed);
    setvalue("S");
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(gPackerCalls, (std::vector<std::string>{"wenewunpacktext", "wenewpacktext"}));
    seams.te.failnew = true;
    setvalue("S");
    desc.cell = fred{kFredView, kFredHandText};
    desc.cell.texthand = peekhandle(HandlePtr(desc.spotlist), 62);
    EXPECT_EQ(pututil(&desc, &value, atom_into), 37);
    EXPECT_EQ(seams.window.penhidden, 0);
    dropcontents();
}

TEST_F(PutFixture, EditedFieldIsClosedAfterThePut) {
    uint8_t* s = spot(301, 2, plainpacked("abc"));
    poke32(s, 72, 30);
    WEReference we = seams.te.make("abc", seams.te.defaultstyle);
    seams.te.at(we).dest = LongRect{-30, 0, 70, 100};
    mainglobals.appshell.openfieldtext = we;
    seams.field.isedited = true;
    seams.field.putdownresult = 5;
    setvalue("whole");
    desc.chunkflag = 0;
    desc.start = 0;
    desc.end = 3;
    EXPECT_EQ(pututil(&desc, &value, atom_into), 5);  // the closing message's error
    EXPECT_EQ(seams.te.at(we).text, "whole");
    EXPECT_TRUE(fakes::logged(seams.te.log, "WESetDestRect 0"));  // scrolled back by its offset
    EXPECT_EQ(peek32(HandlePtr(desc.spotlist), 72), 0);
    EXPECT_EQ(seams.field.log,
              (fakes::Log{"recalcfldscroll", "putdownfield", "putdownspotwerec 1", "writeobj"}));
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldchanged = 0;
    dropcontents();
}

TEST_F(PutFixture, ListFieldIsRebuiltOutsideTheTextTool) {
    listfieldput();
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_EQ(seams.list.log, (fakes::Log{"forcelistload", "scrolltostored"}));
    EXPECT_EQ(fakes::countlogged(seams.window.log, "swapcurrentwindow"), 2u);
    dropcontents();
}

// Under the text tool a list field is edited as text: its live list is not rebuilt.
TEST_F(PutFixture, ListFieldStaysTextUnderTheTextTool) {
    KeepState keep(mainglobals.appshell.currwind);
    mainglobals.appshell.currwind.thetool = kToolText;
    listfieldput();
    ASSERT_EQ(pututil(&desc, &value, atom_into), 0);
    EXPECT_TRUE(seams.list.log.empty());
    EXPECT_EQ(fakes::countlogged(seams.window.log, "swapcurrentwindow"), 0u);
    dropcontents();
}

}  // namespace

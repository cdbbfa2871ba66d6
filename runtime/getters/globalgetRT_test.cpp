// The global getter: "the" required, the atoms it does not serve, and the values that are more than a
// field read plainly (names, menu sets, delimiters, stored texts, the line size).
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/globalget_testkit.h"

#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/getters/propRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/textstate_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

using comkit::CommandTest;
using globalgetkit::get;

namespace {

// Checks the text a global property reads as after a test has written its field in mainglobals
// directly, without a setter. Reads go mainly through get, which calls lowglobal, turns the value
// into text and frees it; the first test also runs whole `get` commands, and the backdrop test has
// its own reader for long texts. The fields are shared by the whole program, so a test declares a
// keeper object before it writes or, for lockmessages, resets the field by hand.
class GlobalGetTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Fatal on purpose: a failed ASSERT in SetUp makes GoogleTest skip the test body, so no
        // script line runs with the hooks only partly installed.
        ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "commandhooks"}), 0);
    }
};

}  // namespace

TEST_F(GlobalGetTest, TheIsRequiredAndOnlyGlobalsAnswer) {
    // The field is put back to 0 by hand below. The checks in between are EXPECTs, which do not
    // leave the test, so the reset is reached even when one of them fails.
    mainglobals.interpreter.lockmessages = 1;
    EXPECT_EQ(kit.call("get the lockMessages"), 0);
    EXPECT_EQ(kit.var("it"), "true");
    mainglobals.interpreter.lockmessages = 0;
    EXPECT_EQ(kit.call("get lockMessages of window 1"), kErrGlobalWithoutThe);
    EXPECT_EQ(kit.call("get the backColor"), kErrNoSuchProperty);
    // Outside the served range, and in it but no global.
    for (int32_t id : {int32_t(atom_firstproperty), int32_t(atom_lastproperty), int32_t(atom_lockscreen),
                       int32_t(atom_backcolor), int32_t(atom_hilite), int32_t(atom_the)}) {
        // A fresh value for each atom, so the type compared below shows that the refused read left
        // it as it was.
        fred v{};
        EXPECT_EQ(lowglobal(id, &v), kErrNoSuchProperty) << id;
        EXPECT_EQ(v.type, fred{}.type) << id;
    }
}

TEST_F(GlobalGetTest, ValuesBeyondAPlainField) {
    MainGlobals& g = mainglobals;
    const KeepState keep(g.valuecore, g.appshell, g.rendering);
    // 7 rather than 1, to show that a nonzero switch other than 1 reads true as well.
    g.valuecore.allowlossy = 7;
    EXPECT_EQ(get(atom_allowlossyconversion), "true");
    g.valuecore.allowlossy = 0;
    EXPECT_EQ(get(atom_allowlossyconversion), "false");
    struct Case {
        int32_t id;
        int16_t* field;
        int16_t stored;
        const char* reads;
    };
    // A stored menu set is 0-based: 0 reads 1 and 9 reads 10, while 12 reads x3. A palette opacity
    // of 70 reads 30, which is 100 - 70. The text for a stored -1 depends on the property: none,
    // unknown, auto or right.
    const Case cases[] = {
        {atom_menuset, &mainglobals.appshell.menuSet, 0, "1"},
        {atom_menuset, &mainglobals.appshell.menuSet, 9, "10"},
        {atom_menuset, &mainglobals.appshell.menuSet, 12, "x3"},
        {atom_paletteopacity, &mainglobals.rendering.paletteopacity, 70, "30"},
        {atom_pictcompression, &mainglobals.appshell.pictCompression, 100, "100"},
        {atom_pictcompression, &mainglobals.appshell.pictCompression, 1024, "lossless"},
        {atom_pictcompression, &mainglobals.appshell.pictCompression, -1, "none"},
        {atom_interpolation, &mainglobals.appshell.interpolation, 2, "low"},
        {atom_interpolation, &mainglobals.appshell.interpolation, 9, "unknown"},
        {atom_translucentdragopacity, &mainglobals.appshell.translucentDragOpacity, 3, "maximum"},
        {atom_translucentdragopacity, &mainglobals.appshell.translucentDragOpacity, -1, "unknown"},
        {atom_twobytescript, &mainglobals.valuecore.scriptcode, 25, "Chinese Simplified"},
        {atom_twobytescript, &mainglobals.valuecore.scriptcode, 0, "none"},
        {atom_textheight, &mainglobals.appshell.textheight, -1, "auto"},
        {atom_textheight, &mainglobals.appshell.textheight, 14, "14"},
        {atom_textalign, &mainglobals.appshell.textalign, -1, "right"},
        {atom_textalign, &mainglobals.appshell.textalign, 2, "full"},
        {atom_textstyle, &mainglobals.rendering.textstyle, 0, "plain"},
        {atom_fillfore, &mainglobals.appshell.fillfore, 255, "256"},
        {atom_brush, &mainglobals.appshell.brush, 0, "1"},
    };
    // Each row stores before it reads, so rows on the same field do not depend on what an earlier
    // row left there.
    for (const Case& c : cases) {
        *c.field = c.stored;
        EXPECT_EQ(get(c.id), c.reads) << c.id << " " << c.stored;
    }
    g.rendering.offscreen.gScreenDepth = 16;
    EXPECT_EQ(get(atom_buffermode), "thousands");
    // A depth without a name reads as empty text and is no error; get would have shown an error as
    // a number in angle brackets.
    g.rendering.offscreen.gScreenDepth = 3;
    EXPECT_EQ(get(atom_buffermode), "");
    g.appshell.appleEventTimeout = -1;
    EXPECT_EQ(get(atom_appleeventtimeout), "default");
    g.appshell.appleEventTimeout = -2;
    EXPECT_EQ(get(atom_appleeventtimeout), "forever");
    g.appshell.appleEventTimeout = 600;
    EXPECT_EQ(get(atom_appleeventtimeout), "600");
    // The line size is the mean of the pen's sides, truncated.
    g.appshell.penwidth = 2, g.appshell.penheight = 3;
    EXPECT_EQ(get(atom_linesize), "2");
    EXPECT_EQ(get(atom_language), "English");
}

TEST_F(GlobalGetTest, StoredTextsAreCutAndLoseTrailingNuls) {
    KeepState keep(mainglobals.appshell.printlabel);
    EXPECT_EQ(get(atom_printlabel), "");
    mainglobals.appshell.printlabel = DebugNewHandle(0);
    // Seven bytes: five letters and the two NULs written out in the literal, which must not show
    // in the text.
    PtrToXHand("label\0\0", mainglobals.appshell.printlabel, 7);
    EXPECT_EQ(get(atom_printlabel), "label");
    const std::string longtext(300, 'a');
    // PtrToXHand replaces the handle's contents, so the read starts from 300 letters and keeps
    // 255, the most a Str255's length byte can count.
    PtrToXHand(longtext.data(), mainglobals.appshell.printlabel, Size(longtext.size()));
    EXPECT_EQ(get(atom_printlabel), std::string(255, 'a'));
    DebugDisposeHandle(mainglobals.appshell.printlabel);
}

TEST_F(GlobalGetTest, DelimitersReadTwoBytesOnlyInATwoByteScript) {
    const SavedTextState saved;
    struct Case {
        uint16_t stored;
        int16_t twobyte, script;
        const char* reads;
    };
    // 0x82A0 has the high byte 0x82 and the low byte 0xA0: both are read with the two settings on,
    // and only 0xA0 when either is off. 0x003B has a zero high byte, so it reads as one character
    // even with both on.
    const Case cases[] = {
        {0x82A0, 1, 1, "\x82\xA0"}, {0x82A0, 0, 1, "\xA0"}, {0x82A0, 1, 0, "\xA0"},
        {0x003B, 1, 1, ";"},        {0x0009, 0, 0, "\t"},
    };
    for (const Case& c : cases) {
        mainglobals.valuecore.twobyte = c.twobyte, mainglobals.valuecore.scriptcode = c.script;
        mainglobals.valuecore.itemdelimiter = mainglobals.valuecore.linedelimiter =
            mainglobals.valuecore.worddelimiter = c.stored;
        for (int32_t id : {atom_itemdel, atom_linedel, atom_worddel})
            EXPECT_EQ(get(id), c.reads) << std::hex << c.stored << " " << c.twobyte << c.script;
    }
}

TEST_F(GlobalGetTest, TheBackdropReadsAsThePhraseThatSetsIt) {
    KeepState keep(mainglobals.appshell.backDrop);
    mainglobals.appshell.backDrop = 0;
    EXPECT_EQ(get(atom_backdrop), "none");
    const Rect bounds{0, 0, 8, 8};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, -1, &bounds);
    ASSERT_NE(w, 0u);
    mainglobals.appshell.backDrop = w;
    // get cannot serve here, as it goes through a Str255 and holds at most 255 characters. This
    // reader takes the text into a handle and uses the handle's size as the length. The value and
    // the handle are freed separately.
    const auto read = [] {
        fred v{};
        Handle h = nilhandle;
        EXPECT_EQ(lowglobal(atom_backdrop, &v), 0);
        EXPECT_EQ(fredtonewh(&v, &h), 0);
        disposfred(&v);
        std::string text(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return text;
    };
    BackdropRecord r{};
    r.flags = kBackdropTheme;
    struct Case {
        int16_t brush;
        const char* reads;
    };
    for (const Case& c : {Case{kBrushBlack, "black"}, Case{kBrushWhite, "white"}, Case{3, "themeFill 3"}}) {
        r.brush = c.brush;
        // The getter is given only the atom and reads what the window carries, not the local r, so
        // r is written to the window after each change and before the read.
        SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r);
        EXPECT_EQ(read(), c.reads) << c.brush;
    }
    // A picture's path is given whole, past the 255 bytes of a short text, and read twice alike.
    r.flags = kBackdropPicture;
    r.placement = kPlaceFit;
    const std::string path = "/tmp/" + std::string(300, 'p') + ".png";
    r.path = DebugNewHandle(0);
    PtrToXHand(path.data(), r.path, Size(path.size()));
    SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r);
    EXPECT_EQ(read(), "file \"" + path + "\" aspect fit");
    EXPECT_EQ(read(), "file \"" + path + "\" aspect fit");
    DebugDisposeHandle(r.path);
    // The record on the window still holds the freed handle, so a nil path is written over it
    // before the next read. Without a path the placement, still set to fit, does not appear in the
    // text.
    r.path = nilhandle;
    SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r);
    EXPECT_EQ(read(), "file none");
    r.flags = kBackdropPicture | kBackdropFill;
    SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r);
    EXPECT_EQ(read(), "none");
    DisposeWindow(w);
}

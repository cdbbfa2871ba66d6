// Scripts set and read back, the tail kept, what an empty script leaves, the compiled script dropped so
// that the message box runs the new handlers (also when a handler replaces its own script), a failed
// set that keeps the old script; contents, title bars and menu items' keyboard equivalents.
#include "runtime/setters/setscriptRT.h"

#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/setters/objset_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"

#include <cstring>

using objset::ObjectSetTest;

namespace {

class ScriptTest : public ObjectSetTest {
  protected:
    const WindRecord& current() { return *world.windows.currentwindowrecord(); }
    Handle cardslot(size_t off) { return peekhandle(HandlePtr(current().cardata), off); }
    Handle spotslot(int16_t index, size_t off) {
        return peekhandle(HandlePtr(current().cardspots) + size_t(index) * sizeof(SpotRecord), off);
    }
    // A line typed into the message box of the current window.
    int16_t typed(const std::string& line) {
        Handle h = ScriptKit::maketext(line);
        const int16_t r = msgboxline(h, current().window);
        DebugDisposeHandle(h);
        return r;
    }
    // Sets the card's script to the text, built with `return` between the lines.
    int16_t setcardscript(const std::string& joined) {
        return run("set the script of this card to " + joined);
    }
};

constexpr const char* kTwoHandlers =
    "\"on hello\" & return & \"global said\" & return & \"put \" & quote & \"first\" & quote & \" into "
    "said\" & "
    "return & \"end hello\" & return & \"on twice x\" & return & \"global said\" & return & "
    "\"put x * 2 into said\" & return & \"end twice\"";

}  // namespace

TEST_F(ScriptTest, TheScriptIsReplacedAndItsTailKept) {
    uint8_t tail[kScriptTrailer];
    Handle old = cardslot(offsetof(CardObject, script));
    ASSERT_TRUE(HandleIsLive(old));
    std::memcpy(tail, HandlePtr(old) + GetHandleSize(old) - kScriptTrailer, kScriptTrailer);
    EXPECT_EQ(run("set the script of this card to \"on x\" & return & \"end x\""), 0);
    EXPECT_EQ(get("the script of this card"), "on x\rend x");
    Handle now = cardslot(offsetof(CardObject, script));
    ASSERT_EQ(GetHandleSize(now), Size(10 + kScriptTrailer));
    EXPECT_EQ(std::memcmp(HandlePtr(now) + 10, tail, kScriptTrailer), 0);
    // Empty: a card keeps a handle of the tail alone, a spot keeps none.
    EXPECT_EQ(run("set the script of this card to empty"), 0);
    EXPECT_EQ(GetHandleSize(cardslot(offsetof(CardObject, script))), Size(kScriptTrailer));
    EXPECT_EQ(run("set the script of button 1 to \"on mouseUp\""), 0);
    EXPECT_EQ(GetHandleSize(spotslot(0, offsetof(SpotRecord, script))), Size(10 + kScriptTrailer));
    EXPECT_EQ(get("the script of button 1"), "on mouseUp");
    EXPECT_EQ(run("set the script of button 1 to empty"), 0);
    EXPECT_FALSE(HandleIsLive(spotslot(0, offsetof(SpotRecord, script))));
    // Text that does not compile is stored as it is.
    EXPECT_EQ(run("set the script of card 2 to \"on on on\""), 0);
    EXPECT_EQ(get("the script of card 2"), "on on on");
    EXPECT_EQ(run("set the script of the application to x"), kErrBadParameter);
}

TEST_F(ScriptTest, AFailedSetKeepsTheOldScript) {
    Handle script = ScriptKit::makescript("on keep");
    const Handle before = script;
    fred value{};
    ASSERT_EQ(textonewfred("on other", &value), 0);
    MemTestFailAllocation(1, 1000);
    const int16_t err = replacescript(&script, &value, false);
    MemTestFailAllocation(0);
    EXPECT_EQ(err, kErrNoMemory);
    EXPECT_EQ(script.id, before.id);
    ASSERT_EQ(GetHandleSize(script), Size(7 + kScriptTrailer));
    EXPECT_EQ(std::memcmp(HandlePtr(script), "on keep", 7), 0);
    EXPECT_EQ(replacescript(&script, &value, false), 0);
    EXPECT_EQ(GetHandleSize(script), Size(8 + kScriptTrailer));
    disposfred(&value);
    DebugDisposeHandle(script);
}

TEST_F(ScriptTest, TheMessageBoxRunsTheNewHandlers) {
    ASSERT_EQ(setcardscript(kTwoHandlers), 0);
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "first");
    EXPECT_EQ(typed("twice 21"), 0);
    EXPECT_EQ(kit->global("said"), "42");
    // The compiled script is cached now; a new text replaces it.
    ASSERT_EQ(
        setcardscript("\"on hello\" & return & \"global said\" & return & \"put 2 into said\" & return & "
                      "\"end hello\""),
        0);
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "2");
    // The old handler is gone: the line is no message anybody handles.
    EXPECT_NE(typed("twice 1"), 0);
    EXPECT_EQ(kit->global("said"), "2");
}

TEST_F(ScriptTest, AHandlerThatReplacesItsOwnScript) {
    // The running handler's script is held while it runs: the set dooms it, the handler goes on with the
    // old text, and the next message runs the new one.
    ASSERT_EQ(typed("put \"on hello\" & return & \"global said\" & return & \"put 9 into said\" & return & "
                    "\"end hello\" into newscript"),
              0);
    ASSERT_EQ(setcardscript(
                  "\"on hello\" & return & \"global said, newscript\" & return & "
                  "\"set the script of this card to newscript\" & return & \"put 1 into said\" & return & "
                  "\"end hello\""),
              0);
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "1");
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "9");
}

// The handler that replaces its script inside a loop goes on with the structures of its old text to its
// end: the loop's later passes, the if and else parts.
TEST_F(ScriptTest, AHandlerThatReplacesItsOwnScriptInALoopRunsOnToItsEnd) {
    ASSERT_EQ(typed("put \"on hello\" & return & \"global said\" & return & \"put 9 into said\" & return & "
                    "\"end hello\" into newscript"),
              0);
    ASSERT_EQ(setcardscript("\"on hello\" & return & \"global said, newscript\" & return & "
                            "\"repeat with i = 1 to 3\" & return & \"if i = 2 then\" & return & "
                            "\"set the script of this card to newscript\" & return & \"else\" & return & "
                            "\"put i after said\" & return & \"end if\" & return & \"end repeat\" & return & "
                            "\"end hello\""),
              0);
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "13");
    EXPECT_EQ(typed("hello"), 0);
    EXPECT_EQ(kit->global("said"), "9");
}

TEST_F(ScriptTest, ContentsAndTitleBars) {
    EXPECT_EQ(run("set the contents of card 1 to \"notes\""), 0);
    EXPECT_EQ(get("the contents of card 1"), "notes");
    EXPECT_EQ(run("set the contents of card 1 to empty"), 0);
    EXPECT_FALSE(HandleIsLive(cardslot(offsetof(CardObject, block40))));
    EXPECT_EQ(get("the contents of card 1"), "");
    EXPECT_EQ(run("set the contents of this window to 5"), 0);
    EXPECT_EQ(get("the contents of this window"), "5");
    EXPECT_EQ(run("set the contents of the application to x"), kErrBadParameter);

    auto flags = [&] { return peek32(HandlePtr(current().windata), offsetof(WindObject, flags)); };
    const int32_t others = flags() & ~0x30;
    const std::pair<const char*, int32_t> bars[] = {
        {"left", 0x10}, {"invisible", 0x30}, {"inv", 0x30}, {"none", 0x20}, {"top", 0}};
    for (auto [word, bits] : bars) {
        EXPECT_EQ(run(std::string("set the titleBar of this window to ") + word), 0) << word;
        EXPECT_EQ(flags(), others | bits) << word;
    }
    EXPECT_EQ(run("set the titleBar of this window to bottom"), kErrBadParameter);
    EXPECT_EQ(run("set the titleBar of card 1 to top"), kErrBadParameter);
    EXPECT_EQ(flags(), others);
}

// An open window takes its title bar at once and keeps its class and size.
TEST_F(ScriptTest, AnOpenWindowTakesItsTitleBar) {
    const Rect bounds{40, 40, 240, 340};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, -1, &bounds);
    ASSERT_TRUE(IsValidWindowRef(w));
    const WindowRef fake = world.windows.current.window;
    auto use = [&](WindowRef from, WindowRef to) {
        world.windows.current.window = to;
        for (WindRecord& r : world.windows.table)
            if (r.window == from) r.window = to;
    };
    use(fake, w);
    constexpr uint32_t kBars = kWindowSideTitlebarAttribute | kWindowNoTitleBarAttribute;
    const std::pair<const char*, uint32_t> bars[] = {{"none", kWindowNoTitleBarAttribute},
                                                     {"left", kWindowSideTitlebarAttribute},
                                                     {"invisible", kWindowNoTitleBarAttribute},
                                                     {"top", 0}};
    for (auto [word, attribute] : bars) {
        EXPECT_EQ(run(std::string("set the titleBar of this window to ") + word), 0) << word;
        EXPECT_EQ(GetWindowAttributes(w) & kBars, attribute) << word;
        EXPECT_TRUE(GetWindowAttributes(w) & kWindowCloseBoxAttribute) << word;
        EXPECT_EQ(GetWindowClass(w), kDocumentWindowClass) << word;
        Rect port{};
        GetWindowPortBounds(w, &port);
        EXPECT_EQ(port.right - port.left, 300) << word;
    }
    use(w, fake);
    DisposeWindow(w);
}

// Counts the flushes of every live control.
class FlushCount : public PendingDrawing {
  public:
    int flushes = 0;
    int16_t lowflush(const ObjectDescriptor*, bool all) override {
        flushes += all ? 1 : 0;
        return 0;
    }
};

// A shown search field takes its new contents as its text: its live control is built anew.
TEST_F(ScriptTest, ASearchFieldShowsItsNewContents) {
    ASSERT_EQ(run("set the style of button 1 to searchField"), 0);
    FlushCount counted;
    KeepState keep(mainglobals.seams.draw);
    mainglobals.seams.draw = &counted;
    int& gFlushes = counted.flushes;
    EXPECT_EQ(run("set the contents of button 1 to \"find me\""), 0);
    EXPECT_EQ(gFlushes, 1);
    EXPECT_EQ(get("the contents of button 1"), "find me");
    EXPECT_EQ(run("set the contents of button 1 to empty"), 0);
    EXPECT_EQ(gFlushes, 2);
    // Another button's contents are no text of a control.
    ASSERT_EQ(run("set the style of button 1 to checkBox"), 0);
    gFlushes = 0;
    EXPECT_EQ(run("set the contents of button 1 to x"), 0);
    EXPECT_EQ(gFlushes, 0);
}

TEST_F(ScriptTest, MenuItemsKeyboardEquivalents) {
    additems(1, {"New", "Open", "Quit"});
    EXPECT_EQ(get("the number of item 3 of menu 1"), "3");
    EXPECT_EQ(get("the commandChar of item 2 of menu 1"), "");
    EXPECT_EQ(run("set the cmdChar of item 3 of menu 1 to Quit"), 0);
    EXPECT_EQ(get("the commandChar of item 3 of menu 1"), "Q");
    EXPECT_EQ(run("set the cmdChar of item 3 of menu 1 to empty"), 0);
    EXPECT_EQ(get("the commandChar of item 3 of menu 1"), "");
    EXPECT_EQ(run("set the cmdChar of card 1 to x"), kErrBadParameter);

    struct Case {
        const char* words;
        int16_t err;
        const char* after;  // the commandModifiers read back
    };
    const Case cases[] = {
        {"shiftKey, optionKey", 0, "shiftKey,optionKey"},
        {"optionKey, controlKey", 0, "optionKey,controlKey"},
        {"shiftKey,", 0, "shiftKey"},
        {"controlKey, shiftKey, optionKey", 0, "shiftKey,optionKey,controlKey"},
        {"none", 0, ""},
        {"commandKey", kErrBadParameter, ""},
        {"shiftKey, commandKey", kErrBadParameter, ""},
        {"", kErrBadParameter, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string("set the cmdModifiers of item 2 of menu 1 to ") + c.words), c.err)
            << c.words;
        EXPECT_EQ(get("the commandModifiers of item 2 of menu 1"), c.after) << c.words;
    }
    EXPECT_EQ(run("set the cmdModifiers of card 1 to shiftKey"), kErrBadParameter);

    // Items carry names, scripts and user properties too.
    EXPECT_EQ(run("set the name of item 1 of menu 1 to \"Fresh\""), 0);
    EXPECT_EQ(get("the short name of item 1 of menu 1"), "Fresh");
    EXPECT_EQ(run("set the script of item 1 of menu 1 to \"on menuPick\""), 0);
    EXPECT_EQ(get("the script of item 1 of menu 1"), "on menuPick");
    define("item 2 of menu 1", "price");
    EXPECT_EQ(run("set the price of item 2 of menu 1 to 5"), 0);
    EXPECT_EQ(get("the price of item 2 of menu 1"), "5");
}

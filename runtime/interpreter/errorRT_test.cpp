// Script error reporting: the first position, the scriptError message, the dialog and its quit path,
// and the transition location.
#include "runtime/interpreter/errorRT.h"

#include "platform/resources/AppResources.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string errorobject() {
    Handle h = mainglobals.interpreter.errorobject;
    if (!validhandle(h) || GetHandleSize(h) == 0) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

std::string listitem(int16_t n, int16_t list = kScriptErrorList) {
    Str255 s;
    GetIndString(s, list, n);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// An item with "^0" and "^1" put in by hand.
std::string withwords(std::string item, const std::string& zero, const std::string& one) {
    for (size_t at; (at = item.find("^0")) != std::string::npos;) item.replace(at, 2, zero);
    for (size_t at; (at = item.find("^1")) != std::string::npos;) item.replace(at, 2, one);
    return item;
}

// What the hooks saw.
struct Seen {
    std::vector<std::pair<int16_t, std::string>> sends;
    std::vector<std::string> titles;
    std::vector<std::string> messages;
    int16_t sendanswer = 0;
    int16_t alertanswer = kDialogGoOn;
    int quits = 0;
    bool reenter = false;
};
Seen seen;

// The error hooks the start-up installs, with the send, the dialog and the quit standing in.
struct WithHooks {
    KeepState<ErrorHooks> keep{mainglobals.hooks.error};
    WithHooks() {
        seen = Seen{};
        EXPECT_EQ(startupkit::install({"errorhooks"}), 0);
        ErrorHooks& h = mainglobals.hooks.error;
        h.sendscripterror = [](int16_t where, const uint8_t* m, int32_t n) {
            seen.sends.emplace_back(where, std::string(reinterpret_cast<const char*>(m), size_t(n)));
            if (seen.reenter) {
                EXPECT_EQ(doerror(7), 7);  // the builder of this send reports its result: nothing happens
            }
            return seen.sendanswer;
        };
        h.alert = [](ConstStr255Param title, ConstStr255Param message) {
            seen.titles.emplace_back(reinterpret_cast<const char*>(title + 1), title[0]);
            seen.messages.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
            return seen.alertanswer;
        };
        h.quit = [] { seen.quits++; };
    }
    ~WithHooks() {
        mainglobals.interpreter.lockmessages = 0;
        mainglobals.interpreter.lockerrordialogs = 0;
    }
};

// The first error of a pass is the one recorded: the failing statement of the inner handler, in the
// script of the object that holds it, not the call that led there.
TEST(ErrorRT, TheFirstPositionIsKept) {
    ControlKit ck;
    ck.kit().load("on t\rinner\rthrow 9\rend t\ron inner\rput 1 into x\rthrow 6\rend inner\r", 3,
                  "card id 7");
    EXPECT_EQ(ck.kit().call("t"), 6);
    EXPECT_EQ(mainglobals.interpreter.erroroffset, 47);  // "throw 6"
    EXPECT_EQ(errorobject(), "card id 7");

    // A text that is not the slot's own script posts nothing.
    mainglobals.interpreter.erroroffset = -1;
    HierSlot slot{};
    const uint8_t other[] = "x";
    Atom a{};
    a.offset = 3;
    posterror(&slot, &a, other);
    EXPECT_EQ(mainglobals.interpreter.erroroffset, -1);
    slot.text = other;
    posterror(&slot, &a, other);
    EXPECT_EQ(mainglobals.interpreter.erroroffset, 3);
    EXPECT_EQ(errorobject(), "");
}

// The scriptError message goes to the object whose script failed while it can hear it (its window open,
// its menu in the menu set or the Dock menu), to the shared project when that was the object and it has
// no window open, and to the current card otherwise: also when the object is gone.
TEST(ErrorRT, ScriptErrorGoesToTheObjectThatCanHearIt) {
    ControlKit ck;
    WithHooks hooks;
    reftest::World world;
    world.write(reftest::fixture(), "Main");
    world.write(reftest::fixture(), "Other");
    ProjectContext* project = world.open("Main");
    ProjectContext* other = world.open("Other");
    world.openwindow(project, 1, 2);
    world.installmenu(project, 2);
    KeepState keep(mainglobals.recordstore.sharedproject, mainglobals.hooks.sender.dockmenuline);
    mainglobals.recordstore.sharedproject = other;
    static ProjectContext* dockproject;
    dockproject = project;
    mainglobals.hooks.sender.dockmenuline = [](MenuLine* line) {
        line->path = dockproject;
        line->menunum = 3;  // Tools
        return true;
    };
    struct Case {
        const char* object;
        int16_t where;
    } cases[] = {
        {"card \"Intro\"", kErrorToObject},  // another card of the open window
        {"card 2", kErrorToObject},          // the card it shows
        {"bkgnd \"Q\"", kErrorToObject},
        {"window \"Main\"", kErrorToObject},
        {"window \"Second\"", kErrorToCard},  // not open
        {"card 1 of window \"Second\"", kErrorToCard},
        {"project \"Main\"", kErrorToObject},
        {"project \"Other\"", kErrorToShared},
        {"menu \"Edit\"", kErrorToObject},   // in the menu set
        {"menu \"Tools\"", kErrorToObject},  // the Dock menu
        {"menu \"Help\"", kErrorToCard},
        {"card \"Nowhere\"", kErrorToCard},  // deleted by the failing script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        seen.sends.clear();
        clearposterror();
        ck.kit().load("on t\rthrow 5\rend t\r", 3, c.object);
        EXPECT_EQ(doerror(ck.kit().call("t")), 0);
        ASSERT_EQ(seen.sends.size(), 1u);
        EXPECT_EQ(seen.sends[0].first, c.where);
        EXPECT_EQ(seen.sends[0].second, c.where == kErrorToObject
                                            ? "send \"scriptError 5\" to " + std::string(c.object)
                                            : std::string("scriptError 5"));
    }

    // With nothing posted the card gets it, whatever the object was.
    clearposterror();
    seen.sends.clear();
    EXPECT_EQ(doerror(5), 0);
    ASSERT_EQ(seen.sends.size(), 1u);
    EXPECT_EQ(seen.sends[0].first, kErrorToCard);
    EXPECT_EQ(seen.sends[0].second, "scriptError 5");
    EXPECT_TRUE(seen.titles.empty());
    EXPECT_EQ(world.windows.table.size(), 1u);
}

// The send command that carries scriptError to the object empties the result; the report gives back
// what the failing statement left there, unless a scriptError handler set another.
TEST(ErrorRT, TheReportKeepsTheFailingStatementsResult) {
    ControlKit ck;
    WithHooks hooks;
    reftest::World world;
    world.write(reftest::fixture(), "Main");
    world.openwindow(world.open("Main"), 1, 1);
    static const char* handlerresult;
    mainglobals.hooks.error.sendscripterror = [](int16_t where, const uint8_t*, int32_t) {
        EXPECT_EQ(where, kErrorToObject);
        stringtohand(reinterpret_cast<const uint8_t*>(handlerresult), mainglobals.valuecore.resulttext);
        return int16_t(0);
    };
    for (const char* set : {"\0", "\4mine"}) {
        handlerresult = set;
        clearposterror();
        ck.kit().load("on t\rthrow 5\rend t\r", 3, "card 1");
        const int16_t err = ck.kit().call("t");
        stringtohand(reinterpret_cast<const uint8_t*>("\4card"), mainglobals.valuecore.resulttext);
        EXPECT_EQ(doerror(err), 0);
        EXPECT_EQ(ck.kit().result(), set[0] ? "mine" : "card");
    }
}

TEST(ErrorRT, AFailedScriptErrorSendShowsItsOwnError) {
    WithHooks hooks;
    seen.sendanswer = 41;
    seen.reenter = true;
    EXPECT_EQ(doerror(5), kDialogGoOn);
    EXPECT_EQ(seen.sends.size(), 1u);
    ASSERT_EQ(seen.titles.size(), 1u);
    EXPECT_EQ(seen.titles[0], "Vedudaz Error Number 41:");
    EXPECT_EQ(interpreterown().doerrorrunning, 0);
}

// The modifier keys held are those of the last event the platform gave.
void holdmodifiers(uint16_t modifiers) {
    const EventRecord key{keyDown, 'a', TickCount(), Point{0, 0}, modifiers};
    PostHeadlessEvent(&key);
    EventRecord e{};
    WaitNextEvent(everyEvent, &e, 0);
}

TEST(ErrorRT, OptionOnlyErrorAndNoError) {
    WithHooks hooks;
    holdmodifiers(shiftKey);
    EXPECT_EQ(doerror(0), 0);
    EXPECT_EQ(doerror(kErrFileNotFound), 0);
    EXPECT_TRUE(seen.sends.empty());
    holdmodifiers(optionKey);
    EXPECT_EQ(doerror(kErrFileNotFound), 0);
    EXPECT_EQ(seen.sends.size(), 1u);
    holdmodifiers(0);
}

// A message nobody takes goes straight to the dialog, which shows the number and its text and goes on.
TEST(ErrorRT, AnUntakenMessageGoesToTheDialog) {
    WithHooks hooks;
    seen.sendanswer = kErrNotHandled;
    clearposterror();
    EXPECT_EQ(doerror(kErrNoEndRepeat), 0);
    EXPECT_EQ(seen.sends.size(), 1u);

    EXPECT_EQ(errordialog(kErrorDialogCode, 300, 1), kDialogGoOn);
    const std::string fallback = listitem(kErrUnknownError);
    EXPECT_FALSE(fallback.empty());
    EXPECT_EQ(seen.titles,
              (std::vector<std::string>{"Vedudaz Error Number 36:", "Vedudaz Error Number 300:"}));
    EXPECT_EQ(seen.messages, (std::vector<std::string>{listitem(kErrNoEndRepeat), fallback}));

    mainglobals.interpreter.lockerrordialogs = 1;
    EXPECT_EQ(showerrordialog(5), kDialogQuit);
    EXPECT_EQ(seen.titles.size(), 2u);
}

// An error is shown with its words only when they are its own and every word its text names is known;
// otherwise its plain text is.
TEST(ErrorRT, TheMessageNamesTheErrorsOwnWords) {
    const std::string named = listitem(kErrNoSuchVariable, kScriptErrorWordList);
    const std::string plain = listitem(kErrNoSuchVariable);
    ASSERT_NE(named.find("^1"), std::string::npos);
    ASSERT_EQ(plain.find('^'), std::string::npos);

    errortexts(kErrNoSuchVariable, "\"zz\"", "\"+\"");
    EXPECT_EQ(errormessage(kErrNoSuchVariable), withwords(named, "\"zz\"", "\"+\""));
    EXPECT_EQ(errormessage(kErrBadParameter), listitem(kErrBadParameter));  // another error's words
    errortexts(kErrNoSuchVariable, "\"zz\"", nullptr);
    EXPECT_EQ(errormessage(kErrNoSuchVariable), plain);  // ^1 unknown
    errortexts(kErrNoSuchVariable, "\"zz\"", "\"+\"");
    clearerrorwords();
    EXPECT_EQ(errormessage(kErrNoSuchVariable), plain);
    // An error without a text naming words, and a number past the list.
    errortexts(kErrNoMemory, "\"zz\"", nullptr);
    EXPECT_EQ(errormessage(kErrNoMemory), listitem(kErrNoMemory));
    EXPECT_EQ(errormessage(300), listitem(kErrUnknownError));
    clearerrorwords();
}

// Every number of the script-error list has a message to show; one without a text of its own shows
// the text of a number past the list.
TEST(ErrorRT, EveryListedNumberHasAMessage) {
    for (int16_t n = kFirstScriptError; n <= kLastScriptError; n++) {
        const std::string own = listitem(n);
        EXPECT_EQ(errormessage(n), own.empty() ? listitem(kErrUnknownError) : own) << n;
    }
}

// A program whose own lists take the ids of the script-error lists (the editor's do) still shows the
// script errors' texts.
TEST(ErrorRT, TheMessagesAreTheApplicationsUnderAProgramsLists) {
    static const uint8_t kList[] = {0, 1, 4, 'M', 'i', 'n', 'e'};
    static const AppResource kMine[] = {{FourCC("STR#"), kScriptErrorList, "", kList, sizeof kList},
                                        {FourCC("STR#"), kScriptErrorWordList, "", kList, sizeof kList}};
    const std::string plain = listitem(kErrNoEndIf);
    SetProgramResources(kMine, 2);
    EXPECT_EQ(errormessage(kErrNoEndIf), plain);
    SetProgramResources(nullptr, 0);
}

// The scriptError message runs scripts before the built-in command shows the dialog; what they do to
// the parameter texts does not change the words of the error being reported.
TEST(ErrorRT, TheReportKeepsTheErrorsWords) {
    WithHooks hooks;
    clearposterror();
    mainglobals.hooks.error.sendscripterror = [](int16_t, const uint8_t*, int32_t) {
        errortexts(kErrUnknownCommand, "\"other\"", nullptr);
        clearerrorwords();
        return showerrordialog(kErrUnknownCommand) == kDialogGoOn ? int16_t(0) : kErrNotHandled;
    };
    errortexts(kErrUnknownCommand, "\"frobnicate\"", nullptr);
    EXPECT_EQ(doerror(kErrUnknownCommand), 0);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0],
              withwords(listitem(kErrUnknownCommand, kScriptErrorWordList), "\"frobnicate\"", ""));
    EXPECT_EQ(interpreterown().reportwords, nullptr);
    clearerrorwords();
}

TEST(ErrorRT, TheDialogsButtons) {
    WithHooks hooks;
    // Cancel goes on for an error without a position (a line of the message box) and for one posted in
    // a plain script.
    clearposterror();
    interpreterown().errorsecure = 2;
    EXPECT_EQ(showerrordialog(5), kDialogGoOn);
    mainglobals.interpreter.erroroffset = 10;
    interpreterown().errorsecure = 0;
    EXPECT_EQ(showerrordialog(5), kDialogGoOn);
    EXPECT_EQ(seen.quits, 0);
    // An error posted in a secured script (of a known variant or not) never goes on: Cancel quits.
    for (int16_t secure : {int16_t(2), int16_t(3), int16_t(-1)}) {
        mainglobals.interpreter.lockmessages = 0;
        interpreterown().errorsecure = secure;
        EXPECT_EQ(showerrordialog(5), kDialogQuit) << secure;
        EXPECT_EQ(mainglobals.interpreter.lockmessages, 1);
    }
    interpreterown().errorsecure = 0;
    EXPECT_EQ(seen.quits, 3);
    // Error 85 never goes on: Cancel quits as well.
    EXPECT_EQ(showerrordialog(kErrCannotGoOn), kDialogQuit);
    EXPECT_EQ(seen.quits, 4);
    EXPECT_EQ(mainglobals.interpreter.lockmessages, 1);
    // Quit quits.
    mainglobals.interpreter.lockmessages = 0;
    seen.alertanswer = kDialogQuit;
    EXPECT_EQ(showerrordialog(5), kDialogQuit);
    EXPECT_EQ(seen.quits, 5);
    EXPECT_EQ(mainglobals.interpreter.lockmessages, 1);
    // Another answer of the alert is handed back.
    seen.alertanswer = 3;
    EXPECT_EQ(showerrordialog(5), 3);
    EXPECT_EQ(seen.quits, 5);
    clearposterror();
}

TEST(ErrorRT, TransitionLocation) {
    WindObject w{};
    w.rect = RectBE{100, 200, 300, 600};
    Handle wind = DebugNewHandleClear(Size(sizeof w));
    std::memcpy(HandlePtr(wind), &w, sizeof w);
    SpotRecord spots[2]{};
    spots[1].bounds = RectBE{110, 210, 131, 251};  // stored in the window's own coordinates
    Handle list = DebugNewHandleClear(Size(sizeof spots));
    std::memcpy(HandlePtr(list), spots, sizeof spots);

    ObjectDescriptor d{};
    d.kind = kObjectSpot;
    d.wind.windata = wind;
    d.spotlist = list;
    d.spotindex = 1;
    setranloctoread(&d);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.v, 20);  // 10 + 21 / 2
    EXPECT_EQ(mainglobals.interpreter.transitionloc.h, 30);  // 10 + 41 / 2

    d.kind = kObjectCard;
    setranloctoread(&d);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.v, 200);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.h, 400);

    for (uint16_t kind : {kObjectMenuItem, kObjectApplication}) {
        d.kind = kind;
        setranloctoread(&d);
        EXPECT_EQ(mainglobals.interpreter.transitionloc.v, 0);
        EXPECT_EQ(mainglobals.interpreter.transitionloc.h, 0);
    }
    d.kind = kObjectSpot;
    d.spotindex = 2;  // past the list
    setranloctoread(&d);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.v, 0);
    d.spotindex = 1;
    interpreterown().quitclosingwindows = 1;
    setranloctoread(&d);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.v, 0);
    interpreterown().quitclosingwindows = 0;
    setranloctoread(nullptr);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.h, 0);
    DebugDisposeHandle(wind);
    DebugDisposeHandle(list);
}

}  // namespace

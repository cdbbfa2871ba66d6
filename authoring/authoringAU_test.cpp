// The authoring program headless, on a small project started with its own start-up table: the script
// window opened by `edit`, edited and handed back into the running object; the debugger's breakpoints,
// steps and stop; the message watcher's list; the variable watcher's globals; and the player's table,
// which leaves all of it out; and the script window's texts, the editor's beside the runtime's.
#include "authoring/authoringown.h"
#include "authoring/debugAU.h"
#include "authoring/filtersAU.h"
#include "authoring/handoffAU.h"
#include "authoring/scriptAU.h"
#include "authoring/startupAU.h"
#include "authoring/watchAU.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/runMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_dialogs.h"
#include "editor/wescript/wescriptMP_edit.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/cf/CFPreferences.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_menus.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using playerkit::PlayerRun;
using playerkit::TempProject;
using playerkit::typedfresh;

constexpr const char* kManifest = "project\n"
                                  "window \"Demo\" rect 60,100,360,500\n"
                                  "background \"B\"\n"
                                  "card \"One\" background \"B\" script card.script\n"
                                  "button \"Go\" rect 100,100,130,200 script go.script\n"
                                  "field \"Out\" rect 150,20,200,380\n"
                                  "graphic rectangle Pic rect 20,250,80,350\n"
                                  "menu File\n"
                                  "item New script new.script\n";

// Each line leaves its mark in the field, so that how far a run went shows there.
constexpr const char* kGoScript = "on mouseUp\r"                                    // 1
                                  "  put 1 into x\r"                                // 2
                                  "  put x into card field \"Out\"\r"               // 3
                                  "  put x + 1 into x\r"                            // 4
                                  "  put x into card field \"Out\"\r"               // 5
                                  "  tellit x * 10\r"                               // 6
                                  "end mouseUp\r"                                   // 7
                                  "\r"                                              // 8
                                  "on tellit n\r"                                   // 9
                                  "  put \"total\" && n into card field \"Out\"\r"  // 10
                                  "end tellit\r";                                   // 11

// The card's handlers give and read a global.
constexpr const char* kCardScript = "on setg v\r  global g\r  put v into g\rend setg\r"
                                    "on showg\r  global g\r  put g\rend showg\r";

struct Authoring : ::testing::Test {
    TempProject project{
        "authoring",
        kManifest,
        {{"go.script", kGoScript},
         {"card.script", kCardScript},
         {"new.script", "on itemSelect\r  put \"new\" into card field \"Out\"\rend itemSelect\r"}}};
    PlayerRun run;
    std::string program = "Tolvane", headless = "--headless";
    char* argv[4] = {};
    std::vector<StartupInstall> table = authoringinstalls();

    void SetUp() override {
        ASSERT_TRUE(project.built) << project.error;
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        argv[0] = program.data(), argv[1] = headless.data(), argv[2] = project.file.data();
        ASSERT_EQ(tvstartup(3, argv, table), 0);
        ASSERT_TRUE(mainglobals.appshell.currwind.window);
    }
    void TearDown() override {
        FlushInternalQueue();
        clearbreakpoints();
    }
    std::string out() { return typedfresh("put card field \"Out\""); }
    // Types the line with standard input reading the lines given (from a file in the project's folder)
    // and the standard output held back; standard input is /dev/null again afterwards.
    void typedwithinput(const std::string& lines, const std::string& typed) {
        const std::filesystem::path input = project.dir / "input.txt";
        std::ofstream(input) << lines;
        ASSERT_TRUE(std::freopen(input.c_str(), "r", stdin));
        testing::internal::CaptureStdout();
        typedfresh(typed);
        testing::internal::GetCapturedStdout();
        std::freopen("/dev/null", "r", stdin);
    }
    // The owner text the sends key the button's script with.
    std::string buttonowner() {
        for (const ScriptSession& s : authoringown().sessions)
            if (s.window) return s.owner;
        return {};
    }
};

void postkey(uint8_t c, uint16_t modifiers = 0) {
    const EventRecord e{keyDown, c, TickCount(), Point{0, 0}, modifiers};
    PostEventToInternalQueue(&e);
}

std::string windowtext(WindowRef w) {
    if (!pellamy::loadscriptwindow(w)) return {};
    const WEReference we = pellamy::currentinstance();
    return std::string(reinterpret_cast<const char*>(HandlePtr(WEGetText(we))), size_t(WEGetTextLength(we)));
}

TEST_F(Authoring, EditOpensTheScriptAndASavedChangeRunsAtTheNextClick) {
    typedfresh("edit the script of button \"Go\"");
    ASSERT_EQ(authoringown().sessions.size(), 1u);
    const WindowRef w = authoringown().sessions[0].window;
    ASSERT_TRUE(w);
    EXPECT_EQ(WindowKind(w), kScriptEditorKind);
    EXPECT_TRUE(windowkind(w, kClassScriptEditor));
    EXPECT_NE(windowtext(w).find("put x + 1 into x"), std::string::npos);
    // Opening it again brings the same window forward.
    typedfresh("edit script of button \"Go\"");
    EXPECT_EQ(authoringown().sessions.size(), 1u);

    // The person changes "x + 1" to "x + 5" in the window and saves.
    ASSERT_TRUE(pellamy::loadscriptwindow(w));
    const WEReference we = pellamy::currentinstance();
    const int32_t at = int32_t(windowtext(w).find("x + 1")) + 4;
    WESetSelection(at, at + 1, we);
    WEInsert("5", 1, nilhandle, nilhandle, we);
    pellamy::storescriptwindow();
    ASSERT_EQ(savesession(&authoringown().sessions[0]), 0);
    typedfresh("send mouseUp to button \"Go\"");
    EXPECT_EQ(out(), "total 60");
    // The whole script came back, its other handler too.
    EXPECT_EQ(typedfresh("put the number of lines of the script of button \"Go\""), "11");

    // Closing hands the script back once more and ends the session.
    pellamy::runmain(pellamy::kMsgClose, 0, w);
    EXPECT_TRUE(authoringown().sessions.empty());
    typedfresh("send mouseUp to button \"Go\"");
    EXPECT_EQ(out(), "total 60");
}

TEST_F(Authoring, EditAnswersAnErrorForNoScriptAndThePlayerKeepsItAMessage) {
    EXPECT_NE(playerkit::typederror("edit the script of button \"Nothing\""), 0);
    EXPECT_TRUE(authoringown().sessions.empty());
}

TEST_F(Authoring, ClickAndTypeInTheScriptWindowEditOnlyAtTheClick) {
    typedfresh("edit the script of button \"Go\"");
    const WindowRef w = authoringown().sessions.at(0).window;
    ASSERT_TRUE(pellamy::loadscriptwindow(w));
    // A click at the start of line 2's text, as the platform gives it (global coordinates).
    const WEReference we = pellamy::currentinstance();
    const int32_t line2 = int32_t(windowtext(w).find("put 1"));
    LongPt p{};
    int16_t height = 0;
    WEGetPoint(line2, 0, &p, &height, we);
    const Rect b = WindowBounds(w);
    const Point where{int16_t(b.top + p.v + 2), int16_t(b.left + p.h + 1)};
    const EventRecord down{mouseDown, 0, TickCount(), where, 0};
    const EventRecord up{mouseUp, 0, TickCount(), where, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&up);
    const EventRecord key{keyDown, uint32_t('#'), TickCount(), where, 0};
    PostHeadlessEvent(&key);
    while (HeadlessEventCount() > 0) looppass();
    const std::string text = windowtext(w);
    EXPECT_NE(text.find("#put 1 into x"), std::string::npos) << text;
    EXPECT_NE(text.find("end tellit"), std::string::npos) << text;
}

// A click at a point of the script window's strip (local coordinates), through the main loop.
void clickstrip(WindowRef w, int16_t v, int16_t h) {
    const Rect b = WindowBounds(w);
    const Point where{int16_t(b.top + v), int16_t(b.left + h)};
    const EventRecord down{mouseDown, 0, TickCount(), where, 0};
    const EventRecord up{mouseUp, 0, TickCount(), where, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&up);
    while (HeadlessEventCount() > 0) looppass();
}

std::pair<int32_t, int32_t> windowselection(WindowRef w) {
    int32_t a = 0, b = 0;
    if (pellamy::loadscriptwindow(w)) WEGetSelection(&a, &b, pellamy::currentinstance());
    return {a, b};
}

// The script window's strip, lists and notes are the editor's texts, though the runtime's lists of
// the same ids answer the running project: the buttons' titles, the handler list (the second handler
// chosen), the first snippet of the commands' pop-up (inserted with its word selected), the help
// templates, Check Script's note and the text attributes dialog; and the runtime's result texts of
// list 1007 stay its own.
// The property window shows the editor's help items itself (Tolvane's menu bar is the project's):
// they are the editor's own menu, whatever the program's resources hold.
TEST_F(Authoring, ThePropertyWindowsHelpItemsAreTheEditorsOwn) {
    const MenuRef menu = pellamy::loadeditormenu(pellamy::kHelpItemsResource, pellamy::kHelpItemsMenu);
    ASSERT_TRUE(menu);
    ASSERT_EQ(CountMenuItems(menu), 5);
    Str255 t;
    GetMenuItemText(menu, int16_t(CountMenuItems(menu) + pellamy::kHelpLookup), t);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 1), t[0]), "Syntax Lookup");
    EXPECT_TRUE(IsMenuItemSeparator(menu, 2));
    DisposeMenu(menu);
}

TEST_F(Authoring, TheScriptWindowShowsTheEditorsTextsAndTheRuntimeKeepsItsOwn) {
    typedfresh("edit the script of button \"Go\"");
    const WindowRef w = authoringown().sessions.at(0).window;
    ASSERT_TRUE(w);
    const char* titles[] = {"Handlers", "Commands", "Functions", "Properties", "Messages", "Controls"};
    for (int16_t i = 0; i < 6; i++) {
        Str255 t;
        pellamy::popuptitle(i, t);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 1), t[0]), titles[i]);
    }

    SetPopUpChoice(2);
    clickstrip(w, 10, 20);  // the handler button
    const std::string text = windowtext(w);
    const int32_t tellit = int32_t(text.find("tellit n"));
    EXPECT_EQ(windowselection(w), std::make_pair(tellit, tellit + 6));

    ASSERT_TRUE(pellamy::loadscriptwindow(w));
    const int32_t end = int32_t(text.size());
    WESetSelection(end, end, pellamy::currentinstance());
    pellamy::storescriptwindow();
    SetPopUpChoice(1);
    clickstrip(w, 10, 100);  // the commands' pop-up, the first at the handler button's right
    const std::string inserted = windowtext(w);
    EXPECT_EQ(inserted.substr(size_t(end)), "put value into container");
    const int32_t value = int32_t(inserted.find("value", size_t(end)));
    EXPECT_EQ(windowselection(w), std::make_pair(value, value + 5));

    // The handler template's bar before a return leaves a space there.
    struct Template {
        int16_t list;
        const char* word;
        const char* text;
    };
    for (const Template& c :
         {Template{5001, "ABS", "abs(number)"}, Template{5002, "name", "the name of object"},
          Template{5003, "on mouseUp...", "on mouseUp\r   \rend mouseUp"}}) {
        std::string word = c.word;
        int32_t a = 0, b = 0;
        EXPECT_TRUE(pellamy::myfinditem(c.list, &word, &a, &b)) << c.word;
        EXPECT_EQ(word, c.text);
    }

    // Check Script's note on the dialogs' terminal: the editor's text and explanation.
    FILE* in = std::fopen("/dev/null", "r");
    FILE* said = std::tmpfile();
    FILE *wasin = nullptr, *wasout = nullptr;
    SetDialogTerminal(in, said, &wasin, &wasout);
    ASSERT_TRUE(pellamy::loadscriptwindow(w));
    pellamy::runscript(pellamy::kMsgMenu5, 33, w);
    SetDialogTerminal(wasin, wasout);
    std::rewind(said);
    std::string note;
    for (int c; (c = std::fgetc(said)) != EOF;) note += char(c);
    std::fclose(said);
    std::fclose(in);
    EXPECT_NE(note.find("The script has no errors."), std::string::npos) << note;
    EXPECT_NE(note.find("Every handler compiled without an error."), std::string::npos) << note;

    // Its dialogs are the editor's too: the text attributes dialog with its fourteen items.
    pellamy::InfoDialog attributes;
    ASSERT_TRUE(pellamy::loadinfodialog(pellamy::kScriptTextDialog, &attributes));
    EXPECT_GE(attributes.model.items.size(), 14u);

    // The runtime's result text of an id the editor's list has too.
    typedfresh("close file \"/nonexistent/tolvane\"");
    EXPECT_EQ(typedfresh("put the result"), "No file is open under that name.");
}

// How far a click on the button runs with the debugger's keys typed ahead: what the field shows.
struct Steps {
    int32_t breakline;
    const char* keys;  // the keys typed at the stops, in order
    const char* shown;
    int32_t lastline;  // the line of the last stop
};

TEST_F(Authoring, BreakpointsAndStepsStopWhereTheyShould) {
    typedfresh("edit the script of button \"Go\"");
    const std::string key = buttonowner();
    ASSERT_FALSE(key.empty());
    const Steps cases[] = {
        {2, ".", "", 2},             // stopped before line 2 and ended there: nothing ran
        {2, "ss.", "1", 4},          // lines 2 and 3 ran, then the stop at line 4 ended the handler
        {2, "r", "total 20", 2},     // run on to the end
        {6, "i.", "2", 10},          // into tellit, stopped at its first line
        {6, "s.", "total 20", 6},    // over tellit: the handler ends with it, no stop is left
        {10, "o.", "total 20", 10},  // out of tellit: nothing of the caller is left to stop at
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.keys);
        typedfresh("put empty into card field \"Out\"");
        ASSERT_TRUE(togglebreakpoint(key, c.breakline));
        EXPECT_TRUE(debuglistening());
        for (const char* k = c.keys; *k; k++) postkey(uint8_t(*k));
        typedfresh("send mouseUp to button \"Go\"");
        EXPECT_EQ(out(), c.shown);
        EXPECT_FALSE(authoringown().stopped);
        // The stopped line is no longer selected once the run has ended: the insertion is at its start.
        const WindowRef w = authoringown().sessions[0].window;
        const auto [from, to] = windowselection(w);
        EXPECT_EQ(from, to);
        EXPECT_EQ(insertionline(w), c.lastline);
        FlushInternalQueue();
        ASSERT_FALSE(togglebreakpoint(key, c.breakline));
    }
    // No breakpoint, no watcher: the executor is not asked.
    closewatcher(authoringown().variablewatcher);
    EXPECT_FALSE(debuglistening());
}

TEST_F(Authoring, TheMessageWatcherListsTheMessagesInOrderAndFilters) {
    openmessagewatcher();
    EXPECT_TRUE(debuglistening());
    typedfresh("send mouseUp to button \"Go\"");
    std::vector<std::string> names;
    for (const WatchedMessage& m : filteredmessages()) names.push_back(m.name);
    const std::vector<std::string> expected = {"mouseUp", "tellit"};
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), expected);
    EXPECT_NE(filteredmessages().back().target.find("button"), std::string::npos);
    authoringown().filter = "TELL";
    ASSERT_EQ(filteredmessages().size(), 1u);
    EXPECT_EQ(filteredmessages()[0].name, "tellit");
    // A click on the button: mouseDown and mouseUp to the button, then the handler's own tellit, in
    // that order among whatever else the pass sends.
    authoringown().filter.clear();
    authoringown().messages.clear();
    typedfresh("click at 150,115");
    const std::vector<WatchedMessage> clicked = filteredmessages();
    auto at = [&](const char* name) {
        return std::find_if(clicked.begin(), clicked.end(),
                            [&](const WatchedMessage& m) { return m.name == name; });
    };
    const auto down = at("mouseDown"), up = at("mouseUp"), tell = at("tellit");
    ASSERT_NE(down, clicked.end());
    ASSERT_NE(up, clicked.end());
    ASSERT_NE(tell, clicked.end());
    EXPECT_LT(down, up);
    EXPECT_LT(up, tell);
    EXPECT_EQ(down->target, up->target);
    EXPECT_NE(up->target.find("button"), std::string::npos) << up->target;
    closewatcher(authoringown().messagewatcher);
    EXPECT_FALSE(debuglistening());
    EXPECT_TRUE(authoringown().messages.empty());
}

TEST_F(Authoring, TheVariableWatcherShowsAndEditsTheGlobals) {
    typedfresh("setg 41");
    readvariables();
    const auto& list = authoringown().variables;
    const auto g =
        std::find_if(list.begin(), list.end(), [](const WatchedVariable& v) { return v.name == "g"; });
    ASSERT_NE(g, list.end());
    EXPECT_EQ(g->value, "41");
    ASSERT_EQ(setvariable(size_t(g - list.begin()), "42"), 0);
    EXPECT_EQ(typedfresh("showg"), "42");
    EXPECT_NE(setvariable(list.size(), "1"), 0);
}

TEST_F(Authoring, AScriptErrorOpensTheScriptAtTheFailingLine) {
    typedfresh("set the script of button \"Go\" to \"on mouseUp\" & return & \"put 1 into x\" & return & "
               "\"put x / zork() into x\" & return & \"end mouseUp\"");
    // With the variable watcher open the debugger hears the failure too, and shows where it was.
    openvariablewatcher();
    testing::internal::CaptureStderr();
    typedfresh("click at 150,115");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(authoringown().sessions.size(), 1u);
    EXPECT_EQ(insertionline(authoringown().sessions[0].window), 3);
    EXPECT_EQ(authoringown().failure.rfind("line 3 of ", 0), 0u) << authoringown().failure;
    closewatcher(authoringown().variablewatcher);
}

TEST_F(Authoring, TheVariableWatcherKnowsWhenTheHandlerHasEnded) {
    openvariablewatcher();
    typedfresh("set the script of button \"Go\" to \"on mouseUp\" & return & \"put 1 into x\" & return & "
               "\"end mouseUp\"");
    typedfresh("click at 150,115");
    EXPECT_FALSE(authoringown().running) << "the watcher would say Running with nothing running";
    EXPECT_TRUE(authoringown().failure.empty());
    closewatcher(authoringown().variablewatcher);
}

TEST(AuthoringTable, ThePlayerTableKeepsItsStandInsAndTolvaneReplacesThem) {
    const std::vector<StartupInstall> table = authoringinstalls();
    for (const char* name :
         {"debughooks", "editinghooks", "errorhooks", "commandtable", "filtereditorhooks"}) {
        SCOPED_TRACE(name);
        const StartupInstall* player = findstartupinstall(name);
        ASSERT_TRUE(player);
        const auto mine = std::find_if(table.begin(), table.end(), [&](const StartupInstall& r) {
            return std::string_view(r.name) == name;
        });
        ASSERT_NE(mine, table.end());
        EXPECT_NE(mine->install, player->install);
    }
    EXPECT_EQ(table.size(), startupinstalls().size() + 1);
}

}  // namespace

namespace {

// The list of the filters' rows as the editor shows them.
std::vector<std::string> rows(Handle filters) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < countfilters(filters); i++) out.push_back(filterrow(filters, i));
    return out;
}

TEST(FilterEditor, TheListOperationsKeepEveryOtherFilterAsStored) {
    Handle filters = nilhandle;
    const std::string params("\x00\x01\xFE\x7F", 4);
    ASSERT_EQ(addnewfilter(&filters, "soft", FourCC("blur"), params), 0);
    ASSERT_EQ(addnewfilter(&filters, "crisp", FourCC("shrp"), params), 0);
    ASSERT_EQ(addnewfilter(&filters, "odd", FourCC("zzzz"), std::string(200, 'x')), 0);
    EXPECT_EQ(rows(filters),
              (std::vector<std::string>{"on  soft  'blur'  4 bytes", "on  crisp  'shrp'  4 bytes",
                                        "on  odd  'zzzz'  200 bytes  (not drawn here)"}));
    // The last to the front, then the first back to the end: the order goes round and comes back.
    ASSERT_EQ(movefilter(&filters, 2, 0), 0);
    EXPECT_EQ(rows(filters)[0], "on  odd  'zzzz'  200 bytes  (not drawn here)");
    EXPECT_EQ(rows(filters)[1], "on  soft  'blur'  4 bytes");
    ASSERT_EQ(movefilter(&filters, 0, 2), 0);
    EXPECT_EQ(rows(filters)[2], "on  odd  'zzzz'  200 bytes  (not drawn here)");
    EXPECT_NE(movefilter(&filters, 0, 3), 0);
    ASSERT_EQ(renamefilter(&filters, 1, "sharp"), 0);
    ASSERT_EQ(retypefilter(&filters, 1, FourCC("edge")), 0);
    ASSERT_EQ(redatafilter(&filters, 0, "\x05"), 0);
    EXPECT_NE(redatafilter(&filters, 0, ""), 0);  // a filter without data could not be read back
    enablefilterbyidx(filters, 2, 0);
    EXPECT_EQ(rows(filters),
              (std::vector<std::string>{"on  soft  'blur'  1 bytes", "on  sharp  'edge'  4 bytes",
                                        "off odd  'zzzz'  200 bytes  (not drawn here)"}));
    Handle entry = getfilterbyidx(filters, 1);
    Handle data = nilhandle;
    OSType effect = 0;
    uint8_t reserved = 0;
    int16_t on = 0;
    Str255 name{};
    int32_t length = 0;
    ASSERT_TRUE(unFlattenFilterInfo(entry, &effect, &reserved, &on, name, &length, &data));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(data)), size_t(length)), params);
    DisposeHandle(entry);
    DisposeHandle(data);
    DisposeHandle(filters);
}

TEST(FilterEditor, ParametersAreTypedAsHexadecimal) {
    std::string bytes;
    EXPECT_EQ(tohex(std::string("\x00\xAB\x10", 3)), "00AB10");
    ASSERT_TRUE(fromhex("00 ab 10", &bytes));
    EXPECT_EQ(bytes, std::string("\x00\xAB\x10", 3));
    for (const char* bad : {"0", "0g", "12 3"}) EXPECT_FALSE(fromhex(bad, &bytes)) << bad;
}

TEST_F(Authoring, EditFiltersOpensTheEditorOnAGraphicThatShowsAPicture) {
    EXPECT_NE(playerkit::typederror("edit the filters of button \"Go\""), 0);
    EXPECT_EQ(playerkit::typederror("edit the filters of graphic \"Pic\""), kErrNoPictureToFilter);
    EXPECT_FALSE(authoringown().filterwindow);
    const std::string png = std::string(TV_PICTURES_TESTDATA) + "/pict_fill.png";
    typedfresh("set the picture of graphic \"Pic\" to file \"" + png + "\"");
    typedfresh("edit filter 1 of graphic \"Pic\"");
    ASSERT_TRUE(authoringown().filterwindow);
    EXPECT_EQ(WindowKind(authoringown().filterwindow), kFilterEditorKind);
    EXPECT_EQ(authoringown().filterselected, 0);
    // Two filters in the spot's list, then a click on Remove with the first selected.
    ObjectDescriptor d{};
    ASSERT_EQ(resolveowner(authoringown().filterowner, &d), 0);
    SpotRecord spot{};
    ASSERT_TRUE(getspotat(d.spotlist, d.spotindex, &spot));
    Handle filters = GetPictFilterHandle(spotpictalt(&spot));
    const Handle before = filters;
    ASSERT_EQ(addnewfilter(&filters, "first", FourCC("blur"), "abcd"), 0);
    ASSERT_EQ(addnewfilter(&filters, "second", FourCC("solr"), "abcd"), 0);
    if (filters != before) SetPictFilterHandle(spotpictalt(&spot), filters);
    writeobj(&d);
    const Rect b = WindowBounds(authoringown().filterwindow);
    const EventRecord click{mouseDown, 0, TickCount(),
                            Point{int16_t(b.top + 12), int16_t(b.left + 6 + 56 + 20)}, 0};
    ASSERT_EQ(editingevent(&click), 1);
    EXPECT_EQ(typedfresh("put the filters of graphic \"Pic\""), "second");
    // By name, letter case aside, the filter chosen; a name the graphic has not, none.
    typedfresh("edit filter \"SECOND\" of graphic \"Pic\"");
    EXPECT_EQ(authoringown().filterselected, 0);
    typedfresh("edit the filters of graphic \"Pic\"");
    EXPECT_EQ(authoringown().filterselected, -1);
    closefilters();
    EXPECT_FALSE(authoringown().filterwindow);
    // With the player's stand-ins in the hook's place the same command opens nothing and answers 0.
    KeepState keep(mainglobals.hooks.filtereditor);
    findstartupinstall("filtereditorhooks")->install();
    EXPECT_EQ(playerkit::typederror("edit filter 1 of graphic \"Pic\""), 0);
    EXPECT_FALSE(authoringown().filterwindow);
}

}  // namespace

namespace {

TEST_F(Authoring, EditUserPropsEditsTheRunningObjectsProperties) {
    typedfresh("define colour of button \"Go\"");
    typedfresh("set the colour of button \"Go\" to \"red\"");
    // Without a display the property window reads its moves on the terminal: select, retype, OK.
    typedwithinput("select 1\ntext blue\nok\n", "edit the userProps of button \"Go\"");
    EXPECT_EQ(typedfresh("put the colour of button \"Go\""), "blue");
}

}  // namespace

namespace {

TEST_F(Authoring, AtAStopALocalTakesTheValueTheUserGivesIt) {
    typedfresh("edit the script of button \"Go\"");
    const std::string key = buttonowner();
    ASSERT_TRUE(togglebreakpoint(key, 3));
    // At the stop before line 3 the watcher lists x = 1; a click on its row asks for a new value (on the
    // terminal without a display), then the run goes on.
    const Rect watcher{370, 520, 660, 1000};
    const EventRecord click{mouseDown, 0, TickCount(),
                            Point{int16_t(watcher.top + 44), int16_t(watcher.left + 10)}, 0};
    PostEventToInternalQueue(&click);
    postkey('r');
    typedwithinput("7\n", "send mouseUp to button \"Go\"");
    EXPECT_EQ(out(), "total 80");
    ASSERT_FALSE(togglebreakpoint(key, 3));
}

}  // namespace

namespace {

TEST_F(Authoring, AShiftChoiceOfAMenuItemOpensItsScriptWhereThePlayerRunsIt) {
    KeepState keep(mainglobals.appshell.theevent, mainglobals.appshell.editScripts,
                   mainglobals.hooks.editing);
    typedfresh("insert menu \"File\"");
    mainglobals.appshell.editScripts = 1;
    mainglobals.appshell.theevent.modifiers = shiftKey;
    EXPECT_EQ(docommand(1 << 16 | 1), 0);
    ASSERT_EQ(authoringown().sessions.size(), 1u);
    EXPECT_NE(windowtext(authoringown().sessions[0].window).find("put \"new\""), std::string::npos);
    EXPECT_EQ(out(), "") << "the item did not run";
    // Shift with Command, or editScripts false, is a choice as any other.
    mainglobals.appshell.theevent.modifiers = shiftKey | cmdKey;
    EXPECT_EQ(docommand(1 << 16 | 1), 0);
    EXPECT_EQ(out(), "new");
    typedfresh("put empty into card field \"Out\"");
    mainglobals.appshell.theevent.modifiers = shiftKey;
    mainglobals.appshell.editScripts = 0;
    EXPECT_EQ(docommand(1 << 16 | 1), 0);
    EXPECT_EQ(out(), "new");
    // The player's stand-in: no script editor opens, and the item is not chosen either.
    typedfresh("put empty into card field \"Out\"");
    mainglobals.appshell.editScripts = 1;
    findstartupinstall("editinghooks")->install();
    EXPECT_EQ(docommand(1 << 16 | 1), 0);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(authoringown().sessions.size(), 1u);
}

}  // namespace

// ---- the editor's hand-off at start-up ----

namespace {

// A project of two windows, the second of three cards, and the program started without it: the
// hand-off in the runtime's domain names what opens.
struct HandOff : ::testing::Test {
    TempProject project{
        "handoff",
        "project\n"
        "window \"First\" rect 60,100,360,500\nbackground \"A\"\ncard \"a1\" background \"A\"\n"
        "window \"Second\" rect 80,120,380,520\nbackground \"B\"\n"
        "card \"b1\" background \"B\"\ncard \"b2\" background \"B\"\ncard \"b3\" background \"B\"\n"};
    PlayerRun run;
    std::string program = "Tolvane", headless = "--headless";
    char* argv[3] = {};
    std::vector<StartupInstall> table = authoringinstalls();
    CFStringRef domain = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
    static constexpr const char* kKeys[] = {"trantime", "tranfile", "tranwind", "trancard",
                                            "tranPYapplication"};

    void SetUp() override {
        ASSERT_TRUE(project.built) << project.error;
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        argv[0] = program.data(), argv[1] = headless.data();
        ASSERT_EQ(tvstartup(2, argv, table), 0);
        ASSERT_EQ(mainglobals.appshell.windcount, 0);
    }
    void TearDown() override {
        for (const char* key : kKeys) set(key, nullptr);
        CFPreferencesAppSynchronize(domain);
        CFRelease(domain);
    }
    void set(const char* key, CFPropertyListRef value) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(k, value, domain);
        CFRelease(k);
    }
    void setnumber(const char* key, int32_t n) {
        CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
        set(key, v);
        CFRelease(v);
    }
    // What the editor's Run writes, with the time given and the editor named by no program.
    void handoff(uint32_t when, int32_t wind, int32_t card) {
        CFDataRef alias = CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(project.file.data()),
                                       CFIndex(project.file.size()));
        set("tranfile", alias);
        CFRelease(alias);
        setnumber("tranwind", wind);
        setnumber("trancard", card);
        setnumber("trantime", int32_t(when));
        CFPreferencesAppSynchronize(domain);
    }
    static uint32_t now() {
        uint32_t s = 0;
        GetDateTime(&s);
        return s;
    }
};

TEST(HandOffTime, FreshMeansNonZeroAndAtMostFiveSecondsOld) {
    const uint32_t at = 3000000000u;
    const struct {
        uint32_t when;
        bool fresh;
    } cases[] = {{at, true}, {at - 5, true}, {at - 6, false}, {at + 1, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(pellamy::freshtrantime(c.when, at), c.fresh) << c.when;
}

TEST_F(HandOff, AFreshHandOffOpensItsWindowAndCardAndMarksTheRuntime) {
    handoff(now(), 2, 3);
    EXPECT_EQ(readtranfile(), 1);
    ASSERT_EQ(mainglobals.appshell.windcount, 1);
    EXPECT_EQ(mainglobals.appshell.currwind.windnum, 2);
    EXPECT_EQ(mainglobals.appshell.currwind.cardnum, 3);
    EXPECT_EQ(mainglobals.appshell.fromeditor, 1);
}

TEST_F(HandOff, NoPlaceNamedOpensTheFirstCardOfTheFirstWindow) {
    handoff(now(), 0, 0);
    EXPECT_EQ(readtranfile(), 1);
    EXPECT_EQ(mainglobals.appshell.currwind.windnum, 1);
    EXPECT_EQ(mainglobals.appshell.currwind.cardnum, 1);
}

TEST_F(HandOff, AStaleFutureOrMissingTimeOpensNothing) {
    for (const uint32_t when : {now() - 6, now() + 60, 0u}) {
        handoff(when, 2, 1);
        EXPECT_EQ(readtranfile(), 0) << when;
    }
    handoff(now(), 2, 1);
    set("trantime", nullptr);
    EXPECT_EQ(readtranfile(), 0);
    EXPECT_EQ(mainglobals.appshell.windcount, 0);
    EXPECT_EQ(mainglobals.appshell.fromeditor, 0);
}

TEST_F(HandOff, TheEditorIsStartedAgainOnlyWhenItsPathIsAProgram) {
    EXPECT_FALSE(relaunchwhendone(""));
    EXPECT_FALSE(relaunchwhendone("relative/Pellamy"));
    EXPECT_FALSE(relaunchwhendone(project.file));  // a file, not a program
}

}  // namespace

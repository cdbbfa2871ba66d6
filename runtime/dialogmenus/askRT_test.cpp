// The ask dialog as externals call it: the typed answer, the password's key, a cancel, and the file to
// save with its folder, answered on the terminal; the alert and answer commands' texts and their refusal
// behind another program.
#include "runtime/dialogmenus/askRT.h"

#include "runtime/dialogmenus/answerRT.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::string text(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
void put(uint8_t* p, const std::string& s) {
    p[0] = uint8_t(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

struct Asked {
    int16_t item;
    std::string answer, result;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
};

// Runs xask with the terminal typing `typed`.
Asked ask(int16_t form, const char* typed, const std::string& start, int16_t password) {
    FILE* in = fmemopen(const_cast<char*>(typed), std::strlen(typed), "r");
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, out, &oldin, &oldout);
    Str255 answer{}, result{};
    put(answer, start);
    put(result, "untouched");
    Asked a;
    a.item = xask(form, reinterpret_cast<const uint8_t*>("\x05Name?"), answer, kDialogNoPlace, kDialogNoPlace,
                  result, password, &a.vrefnum, &a.dirid);
    SetDialogTerminal(oldin, oldout);
    std::fclose(in);
    std::fclose(out);
    a.answer = text(answer), a.result = text(result);
    return a;
}

TEST(ExternalsAsk, TypedAnswersPasswordsAndCancels) {
    Asked a = ask(0, "Bob\n", "Ann", 0);
    EXPECT_EQ(a.item, 1);
    EXPECT_EQ(a.answer, "Bob");
    EXPECT_EQ(a.result, "untouched");
    a = ask(0, "secret\n", "", 1);
    EXPECT_EQ(a.item, 1);
    Str255 s{};
    put(s, "secret");
    uint32_t key = 0;
    getkey(s, &key);
    EXPECT_EQ(a.answer, std::to_string(int32_t(key)));
    a = ask(0, "", "Ann", 0);  // the end of input cancels
    EXPECT_EQ(a.item, 2);
    EXPECT_EQ(a.answer, "");
    EXPECT_EQ(a.result, "Cancel");
}

TEST(ExternalsAsk, TheFileToSaveAndItsFolder) {
    char tmpl[] = "/tmp/tvxaskXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string typed = dir + "/Notes.txt\n";
    Asked a = ask(kAskFileForm, typed.c_str(), "Untitled", 0);
    EXPECT_EQ(a.item, 1);
    EXPECT_EQ(a.result, "Notes.txt");
    std::string folder;
    ASSERT_EQ(FSFolderPath(a.vrefnum, a.dirid, &folder), noErr);
    EXPECT_EQ(folder, dir);
    a = ask(kAskFileForm, "", "Untitled", 0);
    EXPECT_EQ(a.item, 0);
    EXPECT_EQ(a.answer, "");
    EXPECT_EQ(a.result, "Cancel");
    std::remove(dir.c_str());
}

// The externals' file and folder choosers on the terminal: the chosen item's name and its folder, or
// "Cancel" in the name.
TEST(ExternalsAnswer, FilesAndFoldersByNameAndFolder) {
    char tmpl[] = "/tmp/tvxanswerXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::fclose(std::fopen((dir + "/Caf\xc3\xa9.txt").c_str(), "w"));
    struct Case {
        int kind;  // 0 file, 1 long file, 2 folder
        std::string typed;
        int16_t answer;
        std::string name, folder;
    } cases[] = {
        {0, dir + "/Caf\xc3\xa9.txt\n", 1, "Caf\x8e.txt", dir},
        {1, dir + "/Caf\xc3\xa9.txt\n", 1, "Caf\x8e.txt", dir},
        {2, dir + "\n", 1, dir.substr(dir.rfind('/') + 1), dir},
        {0, "", 0, "Cancel", ""},
        {1, "", 0, "Cancel", ""},
        {2, "", 0, "", ""},
    };
    const uint8_t* prompt = reinterpret_cast<const uint8_t*>("\x05Pick:");
    const uint8_t* none = reinterpret_cast<const uint8_t*>("");
    for (const Case& c : cases) {
        FILE* in = fmemopen(const_cast<char*>(c.typed.c_str()), c.typed.size(), "r");
        FILE* out = std::tmpfile();
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, out, &oldin, &oldout);
        Str255 name{};
        put(name, "stale");
        int16_t vol = 0;
        int32_t folder = 0;
        const int16_t got = c.kind == 0   ? xanswerfile(prompt, none, none, none, name, &vol, &folder)
                            : c.kind == 1 ? xanswerfilelong(prompt, none, none, none,
                                                            reinterpret_cast<const uint8_t*>("\x03txt"), none,
                                                            none, name, &vol, &folder)
                                          : xanswerfolder(prompt, name, &vol, &folder);
        SetDialogTerminal(oldin, oldout);
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(got, c.answer) << c.kind << " " << c.typed;
        EXPECT_EQ(text(name), c.name) << c.kind << " " << c.typed;
        if (c.answer) {
            std::string path;
            ASSERT_EQ(FSFolderPath(vol, folder, &path), noErr);
            EXPECT_EQ(path, c.folder);
        }
    }
    std::remove((dir + "/Caf\xc3\xa9.txt").c_str());
    std::remove(dir.c_str());
}

// Runs the line with the terminal typing `typed`: what the terminal showed.
std::string onterminal(ScriptKit& kit, const std::string& line, std::string typed) {
    FILE* in = fmemopen(typed.data(), typed.size(), "r");
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, out, &oldin, &oldout);
    EXPECT_EQ(kit.call(line), 0) << line;
    SetDialogTerminal(oldin, oldout);
    std::rewind(out);
    std::string said;
    for (int c; (c = std::fgetc(out)) != EOF;) said += char(c);
    std::fclose(in);
    std::fclose(out);
    return said;
}

// On a system that wants them, the instrument picker's prompt ends in the Asian ellipsis, as the other
// dialogs' prompts do.
TEST(AskInstrument, ThePromptTakesTheAsianEllipsis) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    KeepState<int16_t> keep{mainglobals.appshell.needAsianEllipses};
    for (const int16_t asian : {0, 1}) {
        mainglobals.appshell.needAsianEllipses = asian;
        ScriptKit kit;
        const std::string said = onterminal(kit, "ask instrument \"Pick\" & numToChar(201)", "cancel\n");
        // MacRoman's ellipsis (0xC9) and the Asian one (0xFF, a caron in MacRoman) as the terminal shows
        // them.
        EXPECT_EQ(said.rfind(asian ? "Pick\u02C7\n" : "Pick\u2026\n", 0), 0u) << asian << ": " << said;
    }
}

// Where the system wants its own ellipsis, the prompt, explanation and buttons show it (0xFF, a caron in
// MacRoman), and the button pressed goes into `it` with the ordinary one (0xC9) again.
TEST(AlertAndAnswer, TheirTextsShowTheAsianEllipsis) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    KeepState<int16_t> keep{mainglobals.appshell.needAsianEllipses};
    for (const int16_t asian : {0, 1}) {
        mainglobals.appshell.needAsianEllipses = asian;
        const std::string dots = asian ? "\u02C7" : "\u2026";
        ScriptKit kit;
        std::string said = onterminal(kit,
                                      "alert \"Wait\" & numToChar(201) explain \"Why\" & numToChar(201) "
                                      "with (\"Stop\" & numToChar(201)) or \"Go\"",
                                      "1\n");
        EXPECT_NE(said.find("Wait" + dots), std::string::npos) << asian << ": " << said;
        EXPECT_NE(said.find("Why" + dots + " [Stop" + dots + "/*Go]"), std::string::npos) << said;
        EXPECT_EQ(kit.var("it"), "Stop\xC9");
        said = onterminal(kit, "answer \"Wait\" & numToChar(201) with (\"Stop\" & numToChar(201)) or \"Go\"",
                          "1\n");
        EXPECT_NE(said.find("Wait" + dots + " [Stop" + dots + "/*Go]"), std::string::npos) << said;
        EXPECT_EQ(kit.var("it"), "Stop\xC9");
    }
}

// After the prompt, ask and answer take "at h,v" once and "without cancel", in either order; a second
// place is refused.
TEST(AskAndAnswer, ThePlaceAndWithoutCancelInEitherOrderAndOnePlaceOnly) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    KeepState<int16_t> keep{mainglobals.dialogmenus.nocancel};
    for (const char* line :
         {"ask \"Name?\" at 10,20 without cancel", "ask \"Name?\" without cancel at 10,20"}) {
        ScriptKit kit;
        onterminal(kit, line, "Ann\n");
        EXPECT_EQ(kit.var("it"), "Ann") << line;
        EXPECT_EQ(mainglobals.dialogmenus.nocancel, 0) << line;  // cleared after the dialog
    }
    for (const char* line : {"ask \"Name?\" at 1,2 at 3,4", "answer folder \"Where?\" at 1,2 at 3,4"}) {
        ScriptKit kit;
        EXPECT_NE(kit.call(line), 0) << line;
        EXPECT_EQ(mainglobals.dialogmenus.nocancel, 0) << line;
    }
}

// Behind another program while a drop is being received, alert and answer show nothing: `it` is
// empty and the result says why. Either alone does not stop them.
TEST(AlertAndAnswer, NothingIsShownBehindWhileADropIsReceived) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    KeepState<int16_t> behind{mainglobals.appshell.inbackground};
    KeepState<int32_t> drag{mainglobals.appshell.curdrag};
    const std::string refused(reinterpret_cast<const char*>(resultstr(kResultBehindDuringDrop) + 1),
                              resultstr(kResultBehindDuringDrop)[0]);
    ASSERT_FALSE(refused.empty());
    for (const char* line : {"alert \"Go on?\"", "answer \"Go on?\" with \"No\" or \"Yes\"",
                             "answer folder \"Where?\"", "answer program \"Which?\""}) {
        mainglobals.appshell.inbackground = 1, mainglobals.appshell.curdrag = 7;
        ScriptKit kit;
        kit.setvar("it", "before");
        EXPECT_EQ(onterminal(kit, line, "\n"), "") << line;
        EXPECT_EQ(kit.var("it"), "") << line;
        EXPECT_EQ(kit.result(), refused) << line;
    }
    for (const auto& [back, dragging] : {std::pair<int16_t, int32_t>{1, 0}, {0, 7}}) {
        mainglobals.appshell.inbackground = back, mainglobals.appshell.curdrag = dragging;
        ScriptKit kit;
        EXPECT_NE(onterminal(kit, "alert \"Go on?\"", "\n"), "") << back;
        EXPECT_EQ(kit.var("it"), "OK") << back;
    }
}

}  // namespace

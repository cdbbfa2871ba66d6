// Tests of the dialogs on the terminal: what they write and how they read the answer line.
#include "platform/toolbox/Dialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The terminal fed with the input text; what the dialogs wrote is read back by `written`.
class Terminal {
  public:
    // The input goes into a temporary file that is rewound, so the dialogs read it from the start
    // and meet end of file once it is used up; a case with "" therefore tests the end of input.
    // The streams in use until now are kept for the destructor.
    explicit Terminal(const std::string& input) {
        in_ = tmpfile();
        out_ = tmpfile();
        std::fputs(input.c_str(), in_);
        std::rewind(in_);
        SetDialogTerminal(in_, out_, &oldin_, &oldout_);
    }
    // The former streams go back before the temporary files are closed, so the dialogs are not
    // left holding closed files. A Terminal made inside a loop is gone by the next turn, and one
    // made after the loop replaces the original streams again.
    ~Terminal() {
        SetDialogTerminal(oldin_, oldout_);
        std::fclose(in_);
        std::fclose(out_);
    }
    // Output may still sit in the stream's buffer, hence the flush before the rewind. Reading
    // stops at the end of the file, where later output is appended, so a second call gives the
    // whole text again.
    std::string written() {
        std::fflush(out_);
        std::rewind(out_);
        std::string s;
        for (int c; (c = std::fgetc(out_)) != EOF;) s += char(c);
        return s;
    }

  private:
    FILE *in_, *out_, *oldin_ = nullptr, *oldout_ = nullptr;
};

// The items count from the last button backwards: "Save" answers as the default item, "Don't Save"
// as the cancel item and the first button, though titled "Cancel", as the other item.
ButtonDialog threebuttons(bool cancel = true) {
    ButtonDialog d;
    d.prompt = "Save changes?";
    d.buttons[0] = "Cancel", d.buttons[1] = "Don't Save", d.buttons[2] = "Save";
    d.count = 3;
    d.cancel = cancel;
    return d;
}

TEST(TerminalDialogs, ButtonsAnswerByTitleNumberDefaultOrEnd) {
    struct Case {
        const char* input;
        bool cancel;
        int16_t count;
        int16_t item;
    };
    // Titles match in any letter case, and typed numbers count from 1 in the order shown, so "1"
    // is the first button. In "9\nnope\n2\n" the first two lines fit no button and are passed over
    // until "2" answers. End of input gives the cancel item, or the default when cancelling is off
    // or there is one button.
    for (const Case c :
         {Case{"save\n", true, 3, kDialogItemDefault}, Case{"DON'T SAVE\n", true, 3, kDialogItemCancel},
          Case{"1\n", true, 3, kDialogItemOther}, Case{"\n", true, 3, kDialogItemDefault},
          Case{"", true, 3, kDialogItemCancel}, Case{"", false, 3, kDialogItemDefault},
          Case{"", true, 1, kDialogItemDefault}, Case{"9\nnope\n2\n", true, 3, kDialogItemCancel}}) {
        Terminal t(c.input);
        ButtonDialog d = threebuttons(c.cancel);
        if (c.count == 1) d.buttons[0] = "OK", d.count = 1;
        EXPECT_EQ(RunButtonDialog(d), c.item) << c.input;
    }
    // The loop's terminals are gone by now, so this one holds a single dialog's output. The star
    // in the expected text marks the default button.
    Terminal t("\n");
    RunButtonDialog(threebuttons());
    EXPECT_EQ(t.written(), "Save changes? [Cancel/Don't Save/*Save]\n");
}

TEST(TerminalDialogs, AskTakesTheLineTheDefaultOrCancels) {
    AskDialog d;
    d.prompt = "Name?";
    d.answer = "Anne";
    struct Case {
        const char* input;
        int16_t item;
        const char* answer;
    };
    for (const Case c : {Case{"Bob\n", 1, "Bob"}, Case{"\n", 1, "Anne"}, Case{"", 2, "-"}}) {
        Terminal t(c.input);
        // The dash is a marker: it survives the end of input, which shows that cancelling leaves
        // the caller's string untouched.
        std::string answer = "-";
        EXPECT_EQ(RunAskDialog(d, &answer), c.item) << c.input;
        EXPECT_EQ(answer, c.answer) << c.input;
    }
    // A password's default is never shown, nor the typed text.
    d.password = true;
    Terminal t("hunter2\n");
    std::string answer;
    EXPECT_EQ(RunAskDialog(d, &answer), 1);
    EXPECT_EQ(answer, "hunter2");
    EXPECT_EQ(t.written(), "Name?\n");
}

TEST(TerminalDialogs, TheColourPickerTakesSixHexDigits) {
    struct Case {
        const char* input;
        bool picked;
        RGBColor colour;
    };
    // From 0x1280 0x3400 0xFFFF; an empty line keeps the colour (made whole bytes); a wrong answer or
    // the end of input leave it as it was.
    for (const Case& c :
         {Case{"ff8000\n", true, {0xFFFF, 0x8080, 0}}, Case{"\n", true, {0x1212, 0x3434, 0xFFFF}},
          Case{"12345\n", false, {0x1280, 0x3400, 0xFFFF}}, Case{"12345G\n", false, {0x1280, 0x3400, 0xFFFF}},
          Case{"", false, {0x1280, 0x3400, 0xFFFF}}}) {
        Terminal t(c.input);
        // The prompt shows the high byte of each part, giving 1234FF. A typed byte is doubled to
        // fill 16 bits, 80 becoming 0x8080, and an empty line does the same to the shown bytes:
        // 0x1280 becomes 0x1212. A refused answer keeps 0x1280 exactly.
        RGBColor colour{0x1280, 0x3400, 0xFFFF};
        EXPECT_EQ(GetColor(Point{50, 40}, "Comments", &colour), c.picked) << c.input;
        EXPECT_EQ(colour.red, c.colour.red) << c.input;
        EXPECT_EQ(colour.green, c.colour.green) << c.input;
        EXPECT_EQ(colour.blue, c.colour.blue) << c.input;
        EXPECT_EQ(t.written(), "Comments (red, green, blue as six hex digits): [1234FF]\n");
    }
}

TEST(TerminalDialogs, ListSelectsTheNumberedLines) {
    ListDialog d;
    d.lines = {"a", "b", "c", "d", "e"};
    d.buttons[0] = "Cancel", d.buttons[1] = "OK";
    d.count = 2;
    d.selected = {1, 3};
    struct Case {
        const char* input;
        bool onlyone;
        int16_t item;
        std::vector<int32_t> chosen;
    };
    // Line numbers count from 1 and come back ascending, so "5, 2" gives 2 and 5; 9 and 0 lie
    // outside the five lines and are dropped. When one line is allowed, "5, 2" gives 5. An empty
    // line or a cancel gives back the starting selection, 1 and 3.
    for (const Case& c :
         {Case{"5, 2\n", false, 1, {2, 5}}, Case{"5 2 9 0\n", false, 1, {2, 5}}, Case{"5, 2\n", true, 1, {5}},
          Case{"\n", false, 1, {1, 3}}, Case{"cancel\n", false, 2, {1, 3}}, Case{"", false, 2, {1, 3}}}) {
        Terminal t(c.input);
        d.onlyone = c.onlyone;
        std::vector<int32_t> chosen;
        EXPECT_EQ(RunListDialog(d, &chosen), c.item) << c.input;
        EXPECT_EQ(chosen, c.chosen) << c.input;
    }
}

TEST(ListDialogKeys, KeysTypedTogetherSelectTheFirstLineBeginningWithThem) {
    const std::vector<std::string> lines{"", "apple", "Banana", "band", "banner"};
    TypeSelect t;
    struct Key {
        char c;
        uint32_t at;
        int32_t row;
        const char* text;
    };
    // The keys share one TypeSelect, so their order matters. Rows count from 0 here, and -1 means
    // no line fits, though the text is still kept: "banx" matches nothing. Gaps of up to 50 ticks
    // extend the text; the gap from 1200 to 1300 starts it afresh, otherwise 'B' would give
    // "banxB".
    for (const Key& k : std::vector<Key>{{'b', 1000, 3, "b"},  // letter case counts: not Banana
                                         {'a', 1050, 3, "ba"},
                                         {'n', 1100, 3, "ban"},
                                         {'n', 1150, 4, "bann"},
                                         {'\b', 1160, 3, "ban"},
                                         {'x', 1200, -1, "banx"},
                                         {'B', 1300, 2, "B"},  // 100 ticks later: a new text
                                         {'a', 1310, 2, "Ba"},
                                         {'\b', 1320, 2, "B"}}) {
        EXPECT_EQ(TypeSelectKey(&t, lines, k.c, k.at), k.row) << k.text;
        EXPECT_EQ(t.text, k.text);
    }
    // Every line begins with an empty text, and row 0 is itself empty, so a plain prefix search
    // would answer 0 here instead of -1.
    EXPECT_EQ(TypeSelectKey(&t, lines, '\b', 1330), -1);  // an empty text selects nothing
    EXPECT_EQ(t.text, "");
}

TEST(ListDialogKeys, TheWheelScrollsMoreRowsWithModifierKeys) {
    EXPECT_EQ(ListWheelRows(false, false), 1);
    EXPECT_EQ(ListWheelRows(true, false), 5);
    EXPECT_EQ(ListWheelRows(false, true), 10);
    // Both keys together have a step of their own: 20 is neither the sum nor the product of 5 and
    // 10.
    EXPECT_EQ(ListWheelRows(true, true), 20);
}

// Makes a new folder from the template (its last six letters XXXXXX) and gives its path resolved.
void newfolder(char* folder, std::string* resolvedpath) {
    // mkdtemp writes the real name over the template, so the caller's array can later be given to
    // rmdir. A failed ASSERT returns from this function alone, which is why callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(mkdtemp(folder));
    char resolved[PATH_MAX];
    // Choosers answer with resolved paths, so the expected ones must be built from a resolved base
    // too, or a link on the way to the folder would make them differ. realpath needs a buffer of
    // PATH_MAX bytes.
    ASSERT_TRUE(realpath(folder, resolved));
    *resolvedpath = resolved;
}

TEST(TerminalDialogs, ChoosersTakeOnlyWhatTheirKindMayChoose) {
    char folder[] = "/tmp/tvdialogsXXXXXX";
    // The chosen path comes resolved: no "." or ".." and no link among its folders.
    std::string base;
    ASSERT_NO_FATAL_FAILURE(newfolder(folder, &base));
    std::ofstream(base + "/a.txt") << "x";
    std::ofstream(base + "/p.png") << "x";
    ASSERT_EQ(mkdir((base + "/s").c_str(), 0700), 0);
    struct Case {
        ChooserKind kind;
        const char* input;
        int16_t result;
        const char* path;
    };
    // An unfit answer is asked again: "." is a folder, so the file chooser goes on to "missing"
    // and then takes a.txt. An empty line or the end of input cancels. A save may name a file that
    // does not exist yet, but its folder must: "nowhere/new.txt" is refused. The picture is told
    // by its name, since p.png holds just an "x".
    for (const Case& c :
         {Case{ChooserKind::file, "a.txt\n", 0, "/a.txt"},
          Case{ChooserKind::file, "missing\n\n", kDialogCancelled, ""},
          Case{ChooserKind::file, ".\nmissing\na.txt\n", 0, "/a.txt"},
          Case{ChooserKind::folder, "a.txt\n.\n", 0, ""}, Case{ChooserKind::folder, "s/..\n", 0, ""},
          Case{ChooserKind::file, "s/../a.txt\n", 0, "/a.txt"},
          Case{ChooserKind::file, "./s/.././a.txt\n", 0, "/a.txt"},
          Case{ChooserKind::save, "s/../new.txt\n", 0, "/new.txt"},
          Case{ChooserKind::picture, "a.txt\np.png\n", 0, "/p.png"},
          Case{ChooserKind::save, "new.txt\n", 0, "/new.txt"},
          Case{ChooserKind::save, "nowhere/new.txt\n", kDialogCancelled, ""},
          Case{ChooserKind::file, "", kDialogCancelled, ""}}) {
        Terminal t(c.input);
        Chooser ch;
        ch.kind = c.kind;
        ch.startfolder = base;
        std::string path;
        EXPECT_EQ(RunChooser(ch, &path), c.result) << c.input;
        // For a folder the expected path is the base itself, hence the empty path in those cases;
        // a cancelled chooser leaves the string empty.
        EXPECT_EQ(path, c.result == 0 ? base + c.path : "") << c.input;
    }
    // Only the extensions offered.
    Terminal t("a.txt\n");
    Chooser ch;
    ch.startfolder = base;
    // Extensions are given without the dot. The one line of input is refused, and the end of input
    // then cancels.
    ch.extensions = {"png"};
    std::string path;
    EXPECT_EQ(RunChooser(ch, &path), kDialogCancelled);
    EXPECT_NE(t.written().find("not of a kind offered here"), std::string::npos);
    // rmdir removes empty folders only, so the files and the inner folder go first.
    std::remove((base + "/a.txt").c_str());
    std::remove((base + "/p.png").c_str());
    rmdir((base + "/s").c_str());
    rmdir(folder);
}

// The panels' settings on the terminal: several items one a line up to an empty line, each judged by
// the panel's test, and the extension check box named in the prompt and kept.
TEST(TerminalDialogs, PanelsTakeSeveralItemsAndTestEachOne) {
    char folder[] = "/tmp/tvpanelXXXXXX";
    std::string base;
    ASSERT_NO_FATAL_FAILURE(newfolder(folder, &base));
    for (const char* f : {"/a.txt", "/b.txt", "/no.txt"}) std::ofstream(base + f) << "x";
    struct Case {
        const char* input;
        bool multiple;
        int16_t result;
        std::vector<std::string> paths;
        const char* said;
    };
    // With several allowed, an empty line ends the list, but as the first answer it cancels. End
    // of input before that line cancels too and drops what was taken, as the last case shows with
    // a.txt. With one allowed, the first good line ends the dialog and b.txt is not read.
    for (const Case& c :
         {Case{"a.txt\nb.txt\n\n", true, 0, {"/a.txt", "/b.txt"}, "Which? [files] [extension hidden]"},
          Case{"a.txt\nb.txt\n", false, 0, {"/a.txt"}, "Which? [file] [extension hidden]"},
          Case{"no.txt\nb.txt\n\n", true, 0, {"/b.txt"}, "no.txt cannot be chosen here."},
          Case{"\n", true, kDialogCancelled, {}, "[files]"},
          Case{"a.txt\n", true, kDialogCancelled, {}, "[files]"}}) {
        Terminal t(c.input);
        Chooser ch;
        ch.prompt = "Which?";
        ch.startfolder = base;
        ch.multiple = c.multiple;
        ch.extensionbox = true;
        ch.hideextension = true;
        ch.enable = [](const std::string& path) { return path.find("no.txt") == std::string::npos; };
        ChooserAnswer answer;
        EXPECT_EQ(RunChooser(ch, &answer), c.result) << c.input;
        std::vector<std::string> expected;
        for (const std::string& p : c.paths) expected.push_back(base + p);
        EXPECT_EQ(answer.paths, expected) << c.input;
        // The box is set in every case, but the answer reports it only when something was chosen;
        // a cancelled chooser leaves it false.
        EXPECT_EQ(answer.extensionhidden, c.result == 0) << c.input;
        // The expected text is a fragment, because the prompt and any refusals stand together in
        // the output.
        EXPECT_NE(t.written().find(c.said), std::string::npos) << t.written();
    }
    for (const char* f : {"/a.txt", "/b.txt", "/no.txt"}) std::remove((base + f).c_str());
    rmdir(folder);
}

}  // namespace

// The no-argument functions that list things: their call forms, the machine's lists (well-formed and
// the same between calls, whatever this machine has), the locale's code lists, the printer and paper
// forms, the seams' answers, and the window, menu, history and selected-graphic lists.
#include "platform/print/Printers.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Script expressions are evaluated as text through the fixture, and a failed one comes back as a
// value that starts with "error", so most checks are plain string comparisons. Lists arrive as
// return-separated text, which one helper splits and another searches by whole line. What depends
// on the machine is checked by shape, by repeated calls, or against what the machine reports
// elsewhere. The later tests put fakes or hand-built handles into the shared globals, evaluate,
// and then clear or restore those globals, because they outlive the test.
class ZeroListsTest : public funkit::FunctionScriptTest {};

// Splits at each return and keeps empty pieces: "a\r" gives "a" and "", and an empty text gives
// one empty line. The result therefore has at least one element, so callers may index [0] without
// asking.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The comparison includes start == size, which is how a closing return produces its empty last
    // line: for "a\r" the second round starts at 2, finds no return and adds the empty rest.
    while (start <= text.size()) {
        const size_t end = text.find('\r', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Compares whole lines, so a longer line that merely contains the wanted text does not count as a
// match.
bool haslineof(const std::string& text, const std::string& line) {
    for (const std::string& l : lines(text))
        if (l == line) return true;
    return false;
}

}  // namespace

TEST_F(ZeroListsTest, CallFormsAndTheirErrors) {
    struct Case {
        const char* expr;
        const char* sameas;  // the form whose value this one equals; nullptr: an error is expected
        // When this is set, sameas is not looked at. The whole value must equal it, not just begin
        // with it.
        const char* error;
    } cases[] = {
        {"windows()", "the windows", nullptr},
        {"windows(id)", "the windows", nullptr},
        {"windows(long)", nullptr, "error 88"},
        {"xWindows()", "the xWindows", nullptr},
        {"menus(id)", "the menus", nullptr},
        {"menus(name)", nullptr, "error 88"},
        {"countryCodes()", "the countryCodes", nullptr},
        {"countryCodes(user)", nullptr, "error 88"},
        {"paperSize(points)", nullptr, "error 88"},
        {"paperSizes(name)", "paperSizes(name)", nullptr},
        {"volumes()", "the volumes", nullptr},
        {"volumes(1)", nullptr, "error 88"},
        {"soundDevices()", "the soundDevices", nullptr},
        {"address()", "the address", nullptr},
        {"address(1)", "the address", nullptr},
        {"address(0)", nullptr, "error 209"},
        {"address(1", nullptr, "error 8"},
        {"backList()", "the backList", nullptr},
        {"sound(x)", nullptr, "error 88"},
        {"mouseChunk()", "the mouseChunk", nullptr},
        {"selectedGraphic()", "the selectedGraphic", nullptr},
    };
    for (const Case& c : cases) {
        const std::string v = eval(c.expr);
        if (c.error) {
            EXPECT_EQ(v, c.error) << c.expr;
        } else {
            // Without this check two forms that fail with the same error would compare equal below
            // and pass. Searching backwards from position 0 tests only the start of the text.
            EXPECT_EQ(v.rfind("error", 0), std::string::npos) << c.expr << ": " << v;
            // The second form is evaluated afresh, so the value must also hold still between two
            // calls. The row that names itself, paperSizes(name), checks only that and the absence
            // of an error.
            EXPECT_EQ(v, eval(c.sameas)) << c.expr;
        }
    }
}

// Each list of this machine is well-formed and the same at the next call (but the running programs,
// which come and go).
TEST_F(ZeroListsTest, MachineListsAreWellFormedAndStable) {
    struct Case {
        const char* expr;
        const char* line;  // every line matches this (ECMAScript regex)
        // False makes an empty value a failure. True accepts one, and the line pattern is then not
        // applied.
        bool empty;        // the list may be empty
        bool stable = true;
    } cases[] = {
        {"the applications", "[^:\\r][^\\r]*:[^:\\r]+\\.desktop", true},
        {"the programs", "[^\\r\\n]+", false, false},
        // The root volume first (its name is empty), then the other volumes' names.
        {"the volumes", "[^\\r\\n/]*", true},
        {"the soundDevices", "none|.+: .*", false},
        {"the voices", ".+", true},
        {"the address", "eppc://[0-9a-fA-F.:\\[\\]]+/[A-Za-z0-9%!$&'()*+,\\-./:;=?@_~#]+|[^\\r]+", false},
        {"the printers", ".+", true},
        {"the printer", ".+", true},
        {"the bkgndTasks", "[0-9]+\t[0-9]+\t.*", true},
        {"the files", ".*", true},
    };
    for (const Case& c : cases) {
        const std::string v = eval(c.expr);
        if (c.stable) {
            EXPECT_EQ(eval(c.expr), v) << c.expr;
        }
        // Splitting an empty value would give one empty line, which patterns such as ".+" reject,
        // so an empty list is settled here. It also keeps back() below from being called on an
        // empty string.
        if (v.empty()) {
            EXPECT_TRUE(c.empty) << c.expr;
            continue;
        }
        // The patterns for the volumes and the files accept an empty line, so a stray return at
        // the end would get past the line check and has to be caught here.
        EXPECT_NE(v.back(), '\r') << c.expr;
        for (const std::string& l : lines(v))
            EXPECT_TRUE(std::regex_match(l, std::regex(c.line))) << c.expr << ": " << l;
    }
    // The index is valid even without volumes, since splitting an empty text still gives one empty
    // line; that case passes too.
    EXPECT_EQ(lines(eval("the volumes"))[0], "");
    // This test program is among the running programs.
    std::ifstream comm("/proc/self/comm");
    // The kernel keeps at most 15 characters of the name in comm, so a longer program name is
    // looked for in its shortened form. Reading with getline drops the newline that ends it.
    std::string self;
    std::getline(comm, self);
    EXPECT_TRUE(haslineof(eval("the programs"), self)) << self;
    // Without voices the value is empty and the result says why.
    if (eval("the voices").empty()) {
        // The result belongs to the evaluation in the condition just above; another eval in
        // between could replace it.
        EXPECT_EQ(kit.result(), "Speech is not available on this machine.");
    }
}

// The applications are their desktop entries' HFS paths in ASCII-case-insensitive order, whatever
// order the bytes would give.
TEST_F(ZeroListsTest, ApplicationsInCaseInsensitiveOrder) {
    namespace fs = std::filesystem;
    // The parent and the child process must work out the same path, because the child fills this
    // directory and the parent removes it.
    const fs::path data = fs::path(testing::TempDir()) / "appsdata";
    // GLib reads XDG_DATA_HOME once, on its first use in a process, and an earlier test in this one may
    // have used it: the list is taken in a fresh process of its own.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Only the child process runs this, so its change to the environment does not reach the tests
    // that follow. The files it writes do stay on disk after it ends.
    auto run = [&] {
        // A run that was broken off may have left entries here, and these would show up in the
        // list.
        fs::remove_all(data);
        fs::create_directories(data / "applications");
        // The names are chosen so that the two orders differ: by bytes they sort A, C, b, but
        // without regard to case A, b, C. The check that b comes before C is the one that tells
        // them apart.
        for (const char* name : {"b", "A", "C"})
            std::ofstream(data / "applications" / (std::string(name) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        const std::string all = eval("the applications");
        // Builds the HFS form of the directory: "/tmp/appsdata" loses its leading slash, gains
        // ":applications:", and after the loop below reads "tmp:appsdata:applications:".
        std::string prefix = data.string().substr(1) + ":applications:";
        for (char& c : prefix) c = c == '/' ? ':' : c;
        // Searching with the full prefix keeps entries of the same name from the machine's other
        // application directories from being taken for these.
        const size_t a = all.find(prefix + "A.desktop"), b = all.find(prefix + "b.desktop"),
                     c = all.find(prefix + "C.desktop"), none = std::string::npos;
        // Written to stderr because the death test matches its pattern against that stream. Each
        // comparison also asks that both entries were found: npos is the largest size_t, so a
        // missing entry would otherwise count as coming after the rest.
        std::fprintf(stderr, "found A %d b %d C %d, A before b %d, b before C %d in <%s>\n", a != none,
                     b != none, c != none, a != none && b != none && a < b, b != none && c != none && b < c,
                     all.c_str());
        // Ends the child at once without running destructors or exit handlers, with the code the
        // expectation asks for.
        std::_Exit(0);
    };
    // The pattern stops before the list itself, which depends on the machine but is still printed
    // for a failed run.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "found A 1 b 1 C 1, A before b 1, b before C 1 in");
    // The child leaves by _Exit and cleans up nothing, so the directory is removed here.
    fs::remove_all(data);
}

TEST_F(ZeroListsTest, LocaleCodeLists) {
    const std::string countries = eval("the countryCodes"), currencies = eval("the currencyCodes"),
                      languages = eval("the languageCodes"), locales = eval("the localeCodes");
    struct Case {
        const std::string* list;
        const char* line;
    } cases[] = {
        {&countries, "US\tUnited States"},
        {&countries, "FR\tFrance"},
        {&currencies, "USD\tUS Dollar"},
        // Fixed names win over the locale data's own.
        {&currencies, "CNX\tChinese People's Bank Dollar"},
        {&currencies, "TOP\tPa'anga"},
        {&languages, "fr\tFrench"},
        {&languages, "gwi\tGwich'in"},
        {&locales, "en_US\tEnglish (United States)"},
        // More than one underscore: the first becomes a hyphen.
        {&locales, "zh-Hant_TW\tChinese (Traditional, Taiwan)"},
    };
    for (const Case& c : cases) EXPECT_TRUE(haslineof(*c.list, c.line)) << c.line;
    for (const std::string* list : {&countries, &currencies, &languages, &locales}) {
        EXPECT_GT(lines(*list).size(), 100u);
        EXPECT_NE(list->back(), '\r');
        // Returns alone separate the lines; a newline would mean that raw locale data or a foreign
        // separator had slipped in.
        EXPECT_EQ(list->find('\n'), std::string::npos);
    }
    // The user's preferred languages, most preferred first.
    const char* saved = std::getenv("LANGUAGE");
    // Copied before the variable is changed, because setenv may invalidate the text that getenv
    // pointed to. After that, saved only serves to tell whether the variable was set.
    const std::string keep = saved ? saved : "";
    setenv("LANGUAGE", "fr_FR:de", 1);
    // The order follows the variable. The underscore of fr_FR becomes a hyphen, while the name
    // beside it is that of the language alone.
    EXPECT_EQ(eval("languageCodes(user)"), "fr-FR\tFrench\rde\tGerman");
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (saved)
        setenv("LANGUAGE", keep.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

TEST_F(ZeroListsTest, PrintSettingsAndPaperForms) {
    check({{"the printCopies", "1"}, {"the printOrientation", "portrait"}, {"the printRange", "1,32000"}});
    const std::string points = eval("the paperSize"), inches = eval("paperSize(inches)");
    // The matches point into the string that was searched, so that string has to be a named one
    // that lives as long as they are read.
    std::smatch m;
    // Fatal, because the groups are converted to numbers next and stoi throws on an empty text.
    ASSERT_TRUE(std::regex_match(points, m, std::regex("([0-9]+)x([0-9]+)"))) << points;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    char expect[40];
    // There are 72 points to an inch, so 612x792 becomes "8.50x11.00".
    std::snprintf(expect, sizeof expect, "%.2fx%.2f", w / 72.0, h / 72.0);
    EXPECT_EQ(inches, expect);
    EXPECT_FALSE(eval("paperSize(name)").empty());
    EXPECT_TRUE(std::regex_match(eval("the printableRect"), std::regex("0,0,[0-9]+,[0-9]+")));
    // The expectations below turn on this: without a printer the model and driver give error 217
    // and the list of sizes is empty, and with one neither may happen.
    const bool printers = !ListPrinters().empty();
    for (const char* fn : {"the printerModel", "the printerDriver"}) {
        // Compares two truth values, so the test fails both when the error is missing on a machine
        // without printers and when it appears on one with them.
        EXPECT_EQ(eval(fn).rfind("error 217", 0) == 0, !printers) << fn;
    }
    EXPECT_EQ(eval("the paperSizes").empty(), !printers);

    // Paper names match within two points in either orientation; the nearest item wins.
    struct NameCase {
        int32_t w, h;
        // Null means that no paper may match. 597x840 lies exactly two points from A4 in each
        // direction and still has to match, which fixes the edge of the tolerance.
        const char* name;
    } names[] = {{612, 792, "US Letter"}, {611, 793, "US Letter"}, {792, 612, "US Letter"},
                 {595, 842, "A4"},        {597, 840, "A4"},        {600, 600, nullptr}};
    for (const NameCase& c : names) {
        std::string name;
        // The return value tells whether a name was found, and the name is looked at only in that
        // case.
        EXPECT_EQ(pixelstosizename(205, c.w, c.h, &name), c.name != nullptr) << c.w << "x" << c.h;
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
}

namespace {

// Answers three questions with fixed texts and leaves the rest to the blank base, so a value seen
// in the script must have come through this seam.
struct FakeMedia : fakes::BlankMedia {
    void soundname(StringPtr s) override { set(s, "Boing"); }
    void getmoovfileplaytime(StringPtr s) override { set(s, "0:01:05"); }
    void getrecogstate(StringPtr s) override { set(s, "listening"); }
    // Writes a Pascal string: the length in byte 0, then the characters without a terminator, so
    // "Boing" takes six bytes. The length is one byte, so the text may have at most 255
    // characters.
    static void set(StringPtr s, const char* text) {
        s[0] = uint8_t(std::strlen(text));
        std::memcpy(s + 1, text, s[0]);
    }
};

struct FakeEngine : fakes::BlankTextEngine {
    // The form number indexes the table directly, so it must be 0 to 3. The test below shows the
    // pairing: mouseChar asks for 0, mouseText for 1, mouseObject for 2 and mouseChunk for 3.
    int16_t mousechunk(int16_t form, Handle* text) override {
        static const char* const kForms[] = {"a", "word", "card field 1", "char 3 to 6 of card field 1"};
        // PtrToHand makes a new handle and returns nonzero on failure, which is passed on as the
        // memory error.
        return PtrToHand(kForms[form], text, Size(std::strlen(kForms[form]))) ? kErrNoMemory : 0;
    }
};

struct FakeFiles : fakes::BlankFile {
    bool listUserFiles(Handle* list) override {
        static const char kLine[] = "3\tRW\t0\t10\t/tmp/notes.txt\r\r";  // one more return after the last
        // The size leaves out the literal's terminating zero, which would otherwise become part of
        // the list.
        PtrToHand(kLine, list, Size(sizeof kLine - 1));
        return true;
    }
};

}  // namespace

TEST_F(ZeroListsTest, WhatTheSeamsGive) {
    // Nothing plays, recognition is off, no field is under the mouse and no file is open.
    check({{"the sound", "done"},
           {"the filePlayTime", ""},
           {"the qtFilePlayTime", ""},
           {"the recognitionState", "off"},
           {"the mouseChar", ""},
           {"the mouseChunk", ""},
           {"the files", ""}});
    FakeMedia media;
    FakeEngine engine;
    FakeFiles files;
    // Declared after the fakes and so destroyed before them, which means the seams are given up
    // while the objects they point to still exist.
    KeepState keep(mainglobals.seams.media, mainglobals.seams.textengine, mainglobals.seams.file);
    mainglobals.seams.media = &media;
    mainglobals.seams.textengine = &engine;
    mainglobals.seams.file = &files;
    // The file list comes through exactly as the seam gave it, with both closing returns.
    check({{"the sound", "Boing"},
           {"filePlayTime()", "0:01:05"},
           {"the recogState", "listening"},
           {"the mouseChar", "a"},
           {"the mouseText", "word"},
           {"the mouseObject", "card field 1"},
           {"mouseChunk()", "char 3 to 6 of card field 1"},
           {"the files", "3\tRW\t0\t10\t/tmp/notes.txt\r\r"}});
}

TEST_F(ZeroListsTest, HistoryListsAndBackgroundTasks) {
    // Builds a history in its stored form: for each entry a two-byte length in the machine's own
    // byte order, then the text without a terminator. "card id 7" takes 2 + 9 = 11 bytes.
    auto stack = [](std::initializer_list<const char*> entries) {
        Handle h = NewHandle(0);
        for (const char* e : entries) {
            const uint16_t len = uint16_t(std::strlen(e));
            PtrAndHand(&len, h, 2);
            PtrAndHand(e, h, len);
        }
        return h;
    };
    mainglobals.commands.recentcards = stack({"card id 1000", "card id 1002"});
    mainglobals.commands.pushcards = stack({"card id 7"});
    // Entries come out in stored order, and every one ends with a return, the last included. A
    // history that was never filled gives an empty value.
    check({{"the backList", "card id 1000\rcard id 1002\r"},
           {"the forthList", ""},
           {"pushList()", "card id 7\r"},
           {"the backgroundTasks", ""}});
    DisposeHandle(mainglobals.commands.recentcards);
    DisposeHandle(mainglobals.commands.pushcards);
    // Cleared because the globals would otherwise go on pointing to freed handles.
    mainglobals.commands.recentcards = mainglobals.commands.pushcards = nilhandle;
}

TEST(WindowKinds, ClassesOfKinds) {
    struct Case {
        // A kind may belong to several classes: 118 is in both 100 and 110, and 119 in both 112
        // and 107. A class code without kinds, such as 99, answers false and does not fail.
        int16_t kind, classcode;
        bool in;
    } cases[] = {
        {114, 100, true},  {115, 100, true},   {118, 100, true},  {116, 100, false}, {116, 103, true},
        {117, 103, true},  {118, 110, true},   {114, 110, false}, {119, 112, true},  {132, 109, true},
        {133, 109, false}, {112, 108, true},   {120, 108, false}, {134, 108, true},  {119, 107, true},
        {116, 107, false}, {20001, 135, true}, {114, 99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindinclass(c.kind, c.classcode), c.in) << c.kind << " " << c.classcode;
    EXPECT_FALSE(windowkind(0, 100));
}

TEST_F(ZeroListsTest, WindowsMenusAndTheSelectedGraphic) {
    reftest::World world;
    world.write(reftest::fixture(), "Demo");
    ProjectContext* project = world.open("Demo");
    world.openwindow(project, 1, 1);
    world.openwindow(project, 2, 1, false);
    // The path is held in a handle without a terminator, so its length has to come from the
    // handle's size.
    const std::string demo = "project \"" +
                             std::string(reinterpret_cast<const char*>(HandlePtr(project->pathtext)),
                                         size_t(GetHandleSize(project->pathtext))) +
                             "\"";
    const Rect r{0, 0, 100, 100};
    // Front to back after the layering below: card window 2, a titled palette, the message box, card
    // window 1, a card window missing from the window table, an untitled palette; then a hidden palette.
    WindowRef one = NewHeadlessWindow(&r, 114, "Main"), two = NewHeadlessWindow(&r, 114, "Second"),
              lost = NewHeadlessWindow(&r, 114, "Lost"), box = NewHeadlessWindow(&r, 118, "Message"),
              tools = NewHeadlessWindow(&r, 116, "Tools"), bare = NewHeadlessWindow(&r, 117, "Bare"),
              hidden = NewHeadlessWindow(&r, 116, "Hidden");
    // Takes the title bar from the palette, so it must appear in the list as an empty line
    // although it was created with a name.
    ChangeWindowAttributes(bare, kWindowNoTitleBarAttribute, 0);
    // Each window goes in front of those before it, so the last one named ends up frontmost. The
    // hidden palette is never shown or raised.
    for (WindowRef w : {bare, lost, one, box, tools, two}) {
        ShowWindow(w);
        BringToFront(w);
    }
    // Only these two windows get a table entry. The third window of kind 114 stays without one and
    // must therefore be missing from the windows.
    world.windows.table[0].window = one;
    world.windows.table[1].window = two;
    // Front to back, not in table order: the window of the second entry, ID 101, comes first
    // because it was raised last.
    EXPECT_EQ(eval("windows(id)"), "window ID 101 of " + demo + "\rwindow ID 100 of " + demo + "\r");
    const std::vector<std::string> names = lines(eval("the windows"));
    // Two windows give three lines, because each name ends with a return and the split adds the
    // empty rest.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[0].find("Second"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find("Main"), std::string::npos) << names[1];
    EXPECT_EQ(names[2], "");
    // The empty middle line is the palette without a title bar. Unlike the windows, this list has
    // no closing return, and it names the hidden palette last.
    EXPECT_EQ(eval("the xWindows"), "Tools\r\rHidden");

    // The selected graphic: the second graphic of the card's spot list, counted past a button.
    check({{"the selectedGraphic", ""}});
    Handle spots = NewHandle(Size(3 * sizeof(SpotRecord)));
    // Zeroing gives all three records kind 0, the graphic, so only the middle one has to be
    // changed below.
    std::memset(HandlePtr(spots), 0, size_t(GetHandleSize(spots)));
    const int16_t button = 1;
    std::memcpy(HandlePtr(spots) + sizeof(SpotRecord) + offsetof(SpotRecord, kind), &button, 2);
    // A zero-based index into the records, not the graphic's number. The kinds are 0, 1, 0, so
    // record 2 is the second graphic, and the button between them is not counted.
    mainglobals.appshell.selgraphic = 2;
    mainglobals.appshell.selgraphiclist = spots;
    mainglobals.appshell.selgraphicwind = two;
    const std::string graphic = eval("the selectedGraphic");
    EXPECT_EQ(graphic.rfind("bkgnd grc 2 of window ", 0), 0u) << graphic;
    EXPECT_NE(graphic.find("Second"), std::string::npos) << graphic;
    // The selection is taken back before the handle is disposed of, so the globals never point to
    // freed records.
    mainglobals.appshell.selgraphic = -1;
    mainglobals.appshell.selgraphiclist = nilhandle;
    mainglobals.appshell.selgraphicwind = 0;
    DisposeHandle(spots);

    // Menus in set order, the one of kind 6 moved to the end.
    for (int32_t n = 1; n <= 3; n++) world.installmenu(project, n);
    const std::string ids = eval("menus(id)");
    ASSERT_EQ(lines(ids).size(), 3u) << ids;
    EXPECT_EQ(lines(ids)[0].rfind("menu ID ", 0), 0u) << ids;
    Handle menu = NewHandle(Size(sizeof(MenuObject)));
    std::memset(HandlePtr(menu), 0, sizeof(MenuObject));
    const int16_t moved = 6;
    std::memcpy(HandlePtr(menu) + offsetof(MenuObject, kind), &moved, 2);
    world.menus.lines[0].menudata = menu;
    const std::vector<std::string> after = lines(eval("menus(id)"));
    ASSERT_EQ(after.size(), 3u);
    // The first menu goes to the end and the other two keep their order: 1, 2, 3 becomes 2, 3, 1.
    EXPECT_EQ(after[2], lines(ids)[0]);
    EXPECT_EQ(after[0], lines(ids)[1]);
    EXPECT_EQ(lines(eval("the menus")).size(), 3u);
    // Detached before it is freed, so that the menu line does not keep a dead handle.
    world.menus.lines[0].menudata = nilhandle;
    DisposeHandle(menu);

    for (WindowRef w : {one, two, lost, box, tools, bare, hidden}) DisposeWindow(w);
    world.closeall();
}

namespace {

// An open field's instance: "ab\rcd\ref" with "d\re" selected, at 35,20, with an action to undo.
struct OpenFieldEngine : fakes::BlankTextEngine {
    // Owned by the engine from constructor to destructor. WEGetText hands out this very handle and
    // not a copy, so whoever receives it must not dispose of it.
    Handle text = nilhandle;
    OpenFieldEngine() { PtrToHand("ab\rcd\ref", &text, 8); }
    ~OpenFieldEngine() override { DisposeHandle(text); }
    // Offsets count from 0 and the end is not included: bytes 4, 5 and 6 are "d", the return and
    // "e".
    void WEGetSelection(int32_t* start, int32_t* end, WEReference) override { *start = 4, *end = 7; }
    Handle WEGetText(WEReference) override { return text; }
    // The horizontal position grows with the offset, so the answer shows which offset was asked
    // for: the selection's start, 4, gives 35 + 4 = 39.
    void WEGetPoint(int32_t offset, int16_t, LongPt* where, int16_t* height, WEReference) override {
        *where = LongPt{20, int32_t(35 + offset)};
        *height = 12;
    }
    int16_t WEGetUndoInfo(bool* redo, WEReference) override {
        *redo = false;
        return 1;
    }
};

// Gives the chunk hook the same text and offsets as the engine above; the two must agree, since
// the functions under test may draw on either. The text is a literal, so nothing has to be freed.
bool openselection(OpenFieldSelection* out) {
    *out = OpenFieldSelection{4, 7, reinterpret_cast<const uint8_t*>("ab\rcd\ref"), 8};
    return true;
}

}  // namespace

TEST_F(ZeroListsTest, TheOpenFieldsSelection) {
    // No field open: every selection function is empty, and nothing can be undone.
    check({{"the selectedField", ""},
           {"the selectedChunk", ""},
           {"the selectedLine", ""},
           {"the selectedLoc", ""},
           {"the canUndo", "false"},
           {"the canRedo", "false"}});
    reftest::World world;
    world.write(reftest::fixture(), "Demo");
    ProjectContext* project = world.open("Demo");
    world.openwindow(project, 1, 1);
    const std::string window = "window ID 100 of project \"" +
                               std::string(reinterpret_cast<const char*>(HandlePtr(project->pathtext)),
                                           size_t(GetHandleSize(project->pathtext))) +
                               "\"";
    // Fields, a button and a field: the open one is the second field.
    Handle spots = NewHandle(Size(3 * sizeof(SpotRecord)));
    std::memset(HandlePtr(spots), 0, size_t(GetHandleSize(spots)));
    // The kinds become 2, 1, 2, with 2 for a field and 1 for a button, so the record at index 2 is
    // the second field.
    for (auto [i, kind] : {std::pair{0, 2}, {1, 1}, {2, 2}}) {
        const int16_t k = int16_t(kind);
        std::memcpy(HandlePtr(spots) + size_t(i) * sizeof(SpotRecord) + offsetof(SpotRecord, kind), &k, 2);
    }
    OpenFieldEngine engine;
    KeepState keep(mainglobals.seams.textengine, mainglobals.hooks.chunk);
    mainglobals.seams.textengine = &engine;
    mainglobals.hooks.chunk.getselection = openselection;
    mainglobals.appshell.openfield = 2;
    mainglobals.appshell.openfieldtext = 1;
    mainglobals.appshell.openfieldlist = spots;
    check({{"the selectedField", "bkgnd field 2 of " + window},
           {"the selectedChunk", "char 5 to 7 of bkgnd field 2 of " + window},
           {"selectedLine()", "line 2 of bkgnd field 2 of " + window},
           {"the selectedLoc", "39,20"},
           {"the selectedText", "d\re"},
           {"the canUndo", "true"},
           {"the canRedo", "false"}});
    const Handle cardspots = world.windows.current.cardspots;
    // With the open field's list now also the current card's own, the same record has to be called
    // a card field and no longer a background one.
    world.windows.current.cardspots = spots;
    check({{"the selectedField", "card field 2 of " + window}});
    // Put back before the test's handle is disposed of, so the window has its own list again when
    // the world is closed.
    world.windows.current.cardspots = cardspots;
    mainglobals.appshell.openfield = -1;
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldlist = nilhandle;
    DisposeHandle(spots);
    world.closeall();
}

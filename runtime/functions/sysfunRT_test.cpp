// The function dispatcher and the functions built so far: call forms, scriptHierarchy, exists and
// errorText, the error position and the list builders.
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/functions/functionsown.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using scriptkit::celltext;

// Objects for exists: "card N" of a window of three cards, and "btn 1".
int16_t fakereadobj(HierSlot*, Atom* atom, const uint8_t* script, Handle, int32_t* count,
                    ObjectDescriptor* desc) {
    if (atom[1].id != atom_numdata) return kErrNotASpot;
    const int n = std::atoi(reinterpret_cast<const char*>(script + atom[1].offset));
    const bool found = (atom->id == atom_card && n >= 1 && n <= 3) || (atom->id == atom_btn && n == 1);
    if (!found) return kErrNotASpot;
    desc->kind = atom->id == atom_card ? 4 : 3;
    *count = 2;
    return 0;
}

class FunctionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install(
            {"evalhooks", "commandtable", "functiontable", "interphooks", "fileseam", "functionhooks"});
        mainglobals.hooks.eval.readobj = fakereadobj;
    }
    void TearDown() override {
        mainglobals.seams.file = nullptr;
        mainglobals.hooks.interp = InterpHooks{};
        mainglobals.hooks.function = FunctionHooks{};
    }
    std::string eval(const std::string& expr) { return funkit::evalput(kit, expr); }
    ScriptKit kit;
};

}  // namespace

TEST_F(FunctionTest, CallFormsAndTheirErrors) {
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"errorText(48)", "The script was stopped."},
        {"the errorText of 48", "The script was stopped."},
        {"errorText of 48 & \"!\"", "The script was stopped.!"},
        {"the errorText in 48", "The script was stopped."},
        {"the errorText 48", "error 5"},
        {"exists(x", "error 8"},
        // Functions not built yet, and words no built-in function computes.
        {"the length of \"abc\"", "3"},
        {"xfcn(1)", "error 41"},
        {"the identifier", "error 41"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    // The handlers' own checks of the forms, for calls that reach them as they stand.
    struct Direct {
        const char* call;
        int16_t answer;
    } direct[] = {
        {"errorText 48", kErrNoOpenParen},    {"errorText(48 1)", kErrNoCloseParen},
        {"scriptHierarchy", kErrNoOpenParen}, {"scriptHierarchy(true false)", kErrNoCloseParen},
        {"exists x", kErrNoOpenParen},        {"exists(card 1 2)", kErrNoCloseParen},
    };
    for (const Direct& d : direct) {
        std::string value;
        EXPECT_EQ(kit.callfunction(d.call, &value), d.answer) << d.call;
    }
    EXPECT_STREQ(functionname(atom_long), "funcase");
    EXPECT_STREQ(functionname(atom_len), "funsing");
    EXPECT_STREQ(functionname(atom_contact), "neverfunproc");
    EXPECT_STREQ(functionname(3280), "neverfunproc");
    EXPECT_STREQ(functionname(atom_number), "funumbr");
    EXPECT_EQ(functionproc(atom_scripthierarchy), listlevels);
}

// A library's row for a function word outside the function range (script's word is a property's) is
// merged, and every row after it still is; a word that is no function at all is refused.
TEST_F(FunctionTest, MergesRowsOutsideTheFunctionRange) {
    FunctionsOwn& own = functionsown();
    KeepState keep(own.procs, own.outside, own.outsidecount);
    const FunctionRow rows[] = {{atom_script, listlevels, "listlevels"},
                                {atom_number, listlevels, "listlevels"}};
    EXPECT_EQ(mergefunctions(rows), 0);
    EXPECT_EQ(functionproc(atom_script), listlevels);
    EXPECT_EQ(functionproc(atom_number), listlevels);
    const size_t merged = own.outsidecount;
    EXPECT_EQ(mergefunctions(rows), 0);
    EXPECT_EQ(own.outsidecount, merged);
    const FunctionRow bad[] = {{atom_comma, listlevels, "listlevels"}};
    EXPECT_EQ(mergefunctions(bad), kErrBadParameter);
    initfunctiontable();
    EXPECT_NE(functionproc(atom_script), listlevels);
}

TEST_F(FunctionTest, ArgumentListsOfSeveralArguments) {
    // Two required arguments and one optional, as the multi-argument functions read them.
    struct Case {
        const char* call;
        int16_t answer;
        int16_t given;
        int32_t count;
    } cases[] = {
        {"f(1, 2)", 0, 2, 6},
        {"f(1, 2, 3)", 0, 3, 8},
        {"f(1 + 1, \"a\" & \"b\")", 0, 2, 10},
        {"f(1 2)", kErrNoComma, 0, 0},
        {"f(1, 2 3)", kErrNoCloseParen, 0, 0},
        {"f 1, 2", kErrNoOpenParen, 0, 0},
        {"f(1, 2, 3, 4)", kErrNoCloseParen, 0, 0},
        {"f(1)", kErrNoComma, 0, 0},
    };
    for (const Case& c : cases) {
        Handle text = ScriptKit::maketext(c.call);
        Handle list = nilhandle;
        ASSERT_EQ(tokenize(text, &list), 0);
        fred values[3] = {};
        int16_t given = -1;
        int32_t count = 0;
        EXPECT_EQ(arguments(nullptr, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text),
                            kit.callervars(), 2, 1, values, &given, &count),
                  c.answer)
            << c.call;
        EXPECT_EQ(given, c.given) << c.call;
        if (c.answer == 0) {
            EXPECT_EQ(count, c.count) << c.call;
            EXPECT_EQ(celltext(&values[1]), std::string(c.call).find("&") != std::string::npos ? "ab" : "2");
        }
        for (int16_t i = 0; i < given; i++) disposfred(&values[i]);
        DebugDisposeHandle(list);
        DebugDisposeHandle(text);
    }
}

TEST_F(FunctionTest, ExistsOfObjectsVariablesFilesAndFolders) {
    const std::string dir = ::testing::TempDir();
    const std::string file = dir + "/exists_probe.txt";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    kit.setvar("x", "1");
    kit.setvar("path", file);
    kit.setvar("dir", dir);
    // The same file as a colon path: no leading "/", and "/" and ":" exchanged.
    std::string colon = file.substr(1);
    for (char& ch : colon) ch = ch == '/' ? ':' : ch;
    kit.setvar("colonpath", colon);
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"exists(card 2)", "true"},
        {"exists(card 5)", "false"},
        {"exists(btn 1)", "true"},
        {"exists(card 1 2)", "error 88"},
        {"exists(x)", "true"},
        {"exists(nosuch)", "false"},
        {"exists(a b)", "false"},
        {"exists(a, b)", "error 2"},
        {"exists(file path)", "true"},
        {"exists(file colonpath)", "true"},
        {"exists(folder path)", "false"},
        {"exists(folder dir)", "true"},
        {"exists(file dir)", "false"},
        {"exists(file (path & \"x\"))", "false"},
        {"exists(file \"\")", "false"},
        {"exists(volume dir)", "false"},
        // The path must follow the kind word.
        {"exists(file)", "error 3"},
        {"exists(file, path)", "error 3"},
        {"exists(file path stray)", "error 88"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    std::filesystem::remove(file);

    // The file system's own probes take over once installed.
    mainglobals.hooks.function = FunctionHooks{.isvolume = [](ConstStr255Param name) {
        return name[0] == 4 && std::memcmp(name + 1, "Disk", 4) == 0;
    }};
    EXPECT_EQ(eval("exists(folder \"Disk\")"), "true");
    EXPECT_EQ(eval("exists(volume \"Disk\")"), "true");
    EXPECT_EQ(eval("exists(volume \"Other\")"), "false");
}

TEST_F(FunctionTest, ScriptHierarchyListsTheLevelsOfThePath) {
    kit.load(
        "on mouseUp\rend mouseUp\rfunction beta\rend beta\ron Alpha\rend Alpha\rfunction aaa\rend aaa\r");
    EXPECT_EQ(eval("scriptHierarchy()"), "<Bcard id 1\nAlpha\nmouseUp\n<Iaaa\n<Ibeta\n");
    // With the shared project's level and in the plain form: a separator line before it.
    EXPECT_EQ(eval("scriptHierarchy(true, true)"), "card id 1\rAlpha\rmouseUp\raaa()\rbeta()\r-\r\r");
    EXPECT_EQ(eval("scriptHierarchy(false, true)"), "card id 1\rAlpha\rmouseUp\raaa()\rbeta()\r");

    // A secured script shows its title only, disabled and bold.
    std::string secured = "TVSC";
    secured.append(4, '\0');
    for (char c : std::string("on mouseUp\rend mouseUp\r")) {
        const uint8_t b = uint8_t(c);
        secured.push_back(char(uint8_t((b << 3) | (b >> 5)) ^ secureplainmask));
    }
    kit.load(secured);
    EXPECT_EQ(eval("scriptHierarchy()"), "(<Bcard id 1\n");
    EXPECT_EQ(eval("scriptHierarchy(true, true)"), "card id 1\r-\r\r");
}

TEST_F(FunctionTest, ErrorPositionCountsLinesUpToTheOffset) {
    mainglobals.hooks.function = FunctionHooks{.objectscript = [](Handle, Handle* script) -> int16_t {
        *script = ScriptKit::maketext("0123456789\r" + std::string(19, 'b') + "\rccc");
        return 0;
    }};
    mainglobals.interpreter.errorobject = ScriptKit::maketext("card id 1");
    struct Case {
        int32_t offset;
        const char* value;
        int32_t line;
    } cases[] = {
        {25, "2,11,25", 2}, {-1, "1,0,-1", 1}, {10, "2,11,10", 2}, {9, "1,0,9", 1}, {500, "3,31,500", 3}};
    for (const Case& c : cases) {
        mainglobals.interpreter.erroroffset = c.offset;
        fred cell{};
        ASSERT_EQ(geterroroff(&cell), 0);
        EXPECT_EQ(celltext(&cell), c.value) << c.offset;
        disposfred(&cell);
        EXPECT_EQ(errorline(), c.line) << c.offset;
    }
    DebugDisposeHandle(mainglobals.interpreter.errorobject);
    mainglobals.interpreter.errorobject = nilhandle;
    mainglobals.interpreter.erroroffset = -1;
    EXPECT_EQ(errorline(), 0);
}

TEST_F(FunctionTest, ListBuilders) {
    fred cell{};
    ASSERT_EQ(globaltofred(&cell), 0);
    EXPECT_EQ(celltext(&cell), "");
    disposfred(&cell);
    kit.load("on g\r  global a, b, c\r  put 1 into a\rend g\r");
    ASSERT_EQ(kit.call("g"), 0);
    ASSERT_EQ(globaltofred(&cell), 0);
    EXPECT_EQ(celltext(&cell), "a,b,c");
    disposfred(&cell);

    const uint8_t bytes[] = {2, 0, 'h', 'i', 0, 0, 3, 0, 'a', 'b', 'c', 9, 0, 'x'};  // a damaged last entry
    Handle list = DebugNewHandle(sizeof bytes);
    std::memcpy(HandlePtr(list), bytes, sizeof bytes);
    ASSERT_EQ(longstacktofred(list, &cell), 0);
    EXPECT_EQ(celltext(&cell), "hi\r\rabc\r");
    disposfred(&cell);
    DebugDisposeHandle(list);
}

TEST(ParamText, CaretDigitsTakeTheAlertParameters) {
    std::memcpy(mainglobals.appshell.paramtext[0], "\x03one", 4);
    std::memcpy(mainglobals.appshell.paramtext[3],
                "\x04"
                "four",
                5);
    EXPECT_EQ(paramsubstitute(reinterpret_cast<const uint8_t*>("\x0e^0 and ^3 ^9x^")), "one and four x");
    mainglobals.appshell.paramtext[0][0] = mainglobals.appshell.paramtext[3][0] = 0;
}

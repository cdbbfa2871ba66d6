// Handler invocation and the statement executor, end to end over scripts lexed by the cache.
#include "runtime/interpreter/sendRT.h"

#include "platform/time/Timing.h"
#include "runtime/interpreter/interpreterown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/fakes/seamfakes.h"
#include "testing/script/scriptkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>

#include <string>
#include <vector>

namespace {

// A random call of the handler spelled `name`: a command ("name a, b") or a function ("name(a, b)") of
// fewer than `most` arguments drawn from `args`.
template <size_t N>
std::string randomcall(std::mt19937& rng, const std::string& name, bool command, const char* const (&args)[N],
                       uint32_t most) {
    std::string line = name + (command ? " " : "(");
    const int32_t count = int32_t(rng() % most);
    for (int32_t i = 0; i < count; i++) {
        if (i) line += ", ";
        line += args[rng() % N];
    }
    return command ? line : line + ")";
}

// A stand-in for the built-in commands: "put EXPR into NAME" stores into an existing variable (270 for a
// constant), and "probe" calls the test's probe with the running handler's slot.
std::function<void(HierSlot*)> probe;

int16_t testsyscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const uint8_t* p;
    int32_t n;
    atomchars(atom, text, &p, &n);
    std::string word(reinterpret_cast<const char*>(p), size_t(n));
    if (word == "probe") {
        if (probe) probe(context);
        return 0;
    }
    if (word != "put") return kErrNotHandled;
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &value)) return err;
    Atom* into = atom + 1 + used;
    VarRecord rec{};
    int16_t err = findvars(into + 1, text, vars, &rec);
    if (err == 0) {
        Handle h = nilhandle;
        fredtonewh(&value, &h);
        err = givehandtofred(h, handfred(rec.cell));
        if (err) DebugDisposeHandle(h);
    }
    disposfred(&value);
    return err;
}

// The start-up's hooks with the stand-in for the built-in commands.
struct WithCommands {
    StartupHooks hooks;
    WithCommands() { mainglobals.hooks.interp.syscom = testsyscom; }
    ~WithCommands() { probe = nullptr; }
};

// One row: a script, a message, what the send answers, the value (function) or result text (command),
// and caller variables or globals that must hold given texts afterwards ("g:" names a global).
struct Row {
    const char* what;
    const char* script;
    const char* message;
    bool function;
    int16_t error;
    const char* value;
    std::vector<std::pair<std::string, std::string>> vars = {};
};

void runrows(const std::vector<Row>& rows) {
    WithCommands commands;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptKit kit;
        kit.setvar("v", "7");
        kit.load(row.script);
        std::string value;
        int16_t err = row.function ? kit.callfunction(row.message, &value) : kit.call(row.message);
        EXPECT_EQ(err, row.error);
        if (row.value) {
            EXPECT_EQ(row.function ? value : kit.result(), row.value);
        }
        for (const auto& [name, want] : row.vars) {
            std::string got = name.rfind("g:", 0) == 0 ? kit.global(name.substr(2)) : kit.var(name);
            EXPECT_EQ(got, want) << name;
        }
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
}

TEST(SendRT, HandlersRunAndReturn) {
    runrows({
        {"function value", "function add a, b\rreturn a + b\rend add\r", "add(1, 2)", true, 0, "3"},
        {"command return sets the result", "on greet x\rreturn \"hi\" & x\rend greet\r", "greet 5", false, 0,
         "hi5"},
        {"function without return is empty", "function nothing\rend nothing\r", "nothing()", true, 0, ""},
        {"handler calls handler",
         "function twice n\rreturn n * 2\rend twice\rfunction quad n\rreturn twice(twice(n))\rend quad\r",
         "quad(3)", true, 0, "12"},
        {"names compare without case", "FUNCTION Add a\rRETURN a\rEND add\r", "aDD(4)", true, 0, "4"},
        {"two command arguments without a comma", "on two a, b\rreturn a & \"/\" & b\rend two\r", "two 1 2",
         false, 0, "1/2"},
        {"missing formals are empty locals", "function f a, b, c\rreturn a & \"|\" & b & \"|\" & c\rend f\r",
         "f(1)", true, 0, "1||"},
        {"by value leaves the caller's variable",
         "on bump x\rput 1 into x\rend bump\r",
         "bump v",
         false,
         0,
         nullptr,
         {{"v", "7"}}},
        {"by reference changes it",
         "on bump x\rput x + 1 into x\rend bump\r",
         "bump @v",
         false,
         0,
         nullptr,
         {{"v", "8"}}},
        {"a reference and a value side by side",
         "on two a, b\rput a & b into a\rend two\r",
         "two @v, v",
         false,
         0,
         nullptr,
         {{"v", "77"}}},
        {"an unhandled command in a handler ends it", "on f\rnosuch 1\rreturn 2\rend f\r", "f", false, -1000,
         ""},
    });
}

TEST(SendRT, BindingErrors) {
    runrows({
        {"function without (", "function f a\rreturn a\rend f\r", "f 1", true, kErrNoOpenParen, nullptr},
        {"arguments without comma", "function f a, b\rreturn a\rend f\r", "f(1 2)", true, kErrBadParameter,
         nullptr},
        {"no end line", "on f\rreturn 1\r", "f", false, kErrNoEndLine, nullptr},
        {"end names another handler", "on f\rreturn 1\rend g\r", "f", false, kErrNoEndLine, nullptr},
        {"formals without commas", "on f a b\rend f\r", "f", false, kErrExpectedEndOfLine, nullptr},
        {"by reference to no variable", "on f x\rend f\r", "f @nosuch", false, kErrBadParameter, nullptr},
        {"malformed formal", "on f __x\rend f\r", "f", false, 18, nullptr},
    });
}

// A handler's block and each statement's end are found on the first call and kept in its compiled form:
// later calls of the same list take the same lines, whatever the arguments; a handler whose block has
// no end keeps failing, and a handler beside it is not disturbed.
TEST(SendRT, LaterCallsTakeTheSameLines) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function pick n\rif n > 2 then return \"big\"\rif n > 1 then\rreturn \"two\"\relse\r"
             "return \"one\"\rend if\rend pick\r"
             "function count n\rlocal t = 0\rrepeat with i = 1 to n\rput t + i into t\rend repeat\r"
             "return t\rend count\r"
             "function nothing\rend nothing\r"
             "on broken\rreturn 1\rend other\r");
    const struct {
        const char* call;
        const char* value;
    } kCalls[] = {{"pick(1)", "one"}, {"pick(2)", "two"}, {"pick(3)", "big"},  {"pick(1)", "one"},
                  {"count(3)", "6"},  {"count(0)", "0"},  {"count(10)", "55"}, {"nothing()", ""},
                  {"pick(2)", "two"}, {"nothing()", ""},  {"count(4)", "10"}};
    for (const auto& c : kCalls) {
        SCOPED_TRACE(c.call);
        std::string value;
        EXPECT_EQ(kit.callfunction(c.call, &value), 0);
        EXPECT_EQ(value, c.value);
    }
    for (int i = 0; i < 3; i++) EXPECT_EQ(kit.call("broken"), kErrNoEndLine);
    std::string value;
    EXPECT_EQ(kit.callfunction("count(2)", &value), 0);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
}

TEST(SendRT, UnhandledGoesToTheBuiltins) {
    StartupHooks hooks;
    static std::vector<std::string> offered;
    offered.clear();
    mainglobals.hooks.interp.syscom = [](HierSlot*, Atom* atom, const uint8_t* text, Handle) -> int16_t {
        const uint8_t* p;
        int32_t n;
        atomchars(atom, text, &p, &n);
        offered.emplace_back(reinterpret_cast<const char*>(p), size_t(n));
        return kErrNotHandled;
    };
    ScriptKit kit;
    kit.load("on other\rend other\r");
    EXPECT_EQ(kit.call("nobody 1"), kErrNotHandled);
    EXPECT_EQ(offered, std::vector<std::string>{"nobody"});
}

// The handler's table as the binding builds it: entry 0 the message name, then the arguments by
// position (named by the formals), then the formals beyond the arguments as empty locals.
TEST(SendRT, HandlerTableLayout) {
    WithCommands commands;
    ScriptKit kit;
    std::vector<std::string> seen;
    probe = [&](HierSlot*) {
        Handle table = addlevel(0)->variables;
        int32_t n = int32_t(GetHandleSize(table) / Size(sizeof(VarRecord)));
        for (int32_t i = 0; i < n; i++) {
            VarRecord r;
            std::memcpy(&r, HandlePtr(table) + size_t(i) * sizeof r, sizeof r);
            std::string name(reinterpret_cast<const char*>(HandlePtr(r.name)), size_t(GetHandleSize(r.name)));
            seen.push_back(std::to_string(r.flag) + ":" + name + "=" +
                           vartext(table, name.empty() ? "\x01" : name));
        }
    };
    kit.load("on Greet alpha, beta, gamma\rprobe\rend greet\r");
    ASSERT_EQ(kit.call("GREET 1, 2, 3, 4"), 0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0:=<none>", "1:alpha=1", "2:beta=2", "3:gamma=3", "4:=<none>"}));
    seen.clear();
    ASSERT_EQ(kit.call("greet 9"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:=<none>", "1:alpha=9", "-1:beta=", "-1:gamma="}));
}

// Each handler that receives a message evaluates its arguments anew: a handler that passes, then the
// next one up the path.
TEST(SendRT, PassGoesOnWithFreshArguments) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function count\rglobal n\rput n & \"x\" into n\rreturn n\rend count\r"
             "on show a\rglobal seen1\rput a into seen1\rpass show\rend show\r");
    Handle second = ScriptKit::makescript("on show a\rglobal seen2\rput a into seen2\rend show\r");
    HierPath path{};
    ASSERT_EQ(makehier(kit.script(), 3, nilhandle, &path.slots[0]), 0);
    ASSERT_EQ(makehier(second, 5, nilhandle, &path.slots[1]), 0);
    ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path.slots[2]), 0);
    Handle stop = nilhandle, list = nilhandle;
    Handle msg = ScriptKit::maketext("show count()");
    buildlongmess(msg, &stop, &list);
    // count() runs in the card's script from the first slot (the message's own path).
    EXPECT_EQ(sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop),
                      kit.callervars(), nullptr, 1),
              0);
    EXPECT_EQ(kit.global("seen1"), "x");
    EXPECT_EQ(kit.global("seen2"), "xx");
    dumphier(&path);
    for (Handle h : {stop, list, msg, second}) DebugDisposeHandle(h);
}

TEST(SendRT, StatementsAndDeclarations) {
    runrows({
        {"pass with the handler's name reaches the built-ins", "on f\rpass f\rend f\r", "f", false, -1000,
         nullptr},
        {"pass with another name", "on f\rpass g\rend f\r", "f", false, kErrPassOther, nullptr},
        {"exit with the name ends the handler",
         "on f\rreturn 1\rend f\rfunction g\rexit g\rreturn 2\rend g\r", "g()", true, 0, ""},
        {"bare exit", "on f\rexit\rend f\r", "f", false, kErrExitOther, nullptr},
        {"exit to the top", "on f\rexit to tolvane\rend f\r", "f", false, kRunExitToTop, nullptr},
        {"exit to the top with more", "on f\rexit to tolvane now\rend f\r", "f", false, kErrExpectedEndOfLine,
         nullptr},
        {"exit script", "function f\rexit script\rend f\r", "f()", true, 0, ""},
        {"accept drop outside a drop", "function f\raccept drop\rreturn 1\rend f\r", "f()", true, 0, "1"},
        {"drop verdict with more", "on f\rrefuse drop now\rend f\r", "f", false, kErrExpectedEndOfLine,
         nullptr},
        {"global with a value",
         "on f\rglobal gx = 5, gy\rend f\r",
         "f",
         false,
         0,
         nullptr,
         {{"g:gx", "5"}, {"g:gy", ""}}},
        {"global of a parameter's name", "on f p\rglobal p\rend f\r", "f 1", false, kErrAlreadyLocal,
         nullptr},
        {"declarations need commas", "on f\rlocal a b\rend f\r", "f", false, kErrNoComma, nullptr},
        {"constant needs a kind", "on f\rconstant x = 1\rend f\r", "f", false, kErrConstantForm, nullptr},
        {"constant local refuses a store", "on f\rconstant local x = 5\rput 6 into x\rend f\r", "f", false,
         kErrReadOnly, nullptr},
        {"constant local it stays writable",
         "function f\rconstant local it = 5\rput 6 into it\rreturn it\rend f\r", "f()", true, 0, "6"},
        {"enum counts on from a given value",
         "function f\renum aa, bb = 10, cc\rreturn aa & \",\" & bb & \",\" & cc\rend f\r", "f()", true, 0,
         "1,10,11"},
        {"local with a value", "function f\rlocal x = 4\rreturn x * 2\rend f\r", "f()", true, 0, "8"},
    });
}

// Globals: the first declaration with a value makes it; later ones import it unchanged; a constant
// global refuses stores everywhere; "globals" imports every global.
TEST(SendRT, GlobalsAreShared) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("on one\rglobal g = 1\rend one\r"
             "function two\rglobal g = 2\rreturn g\rend two\r"
             "on three\rconstant global k = 3\rend three\r"
             "on four\rglobal k\rput 4 into k\rend four\r"
             "function five\rglobals\rreturn g & k\rend five\r"
             "on six\rlocal g\rend six\r"
             "on seven\rglobal g\rlocal g\rend seven\r");
    ASSERT_EQ(kit.call("one"), 0);
    std::string value;
    EXPECT_EQ(kit.callfunction("two()", &value), 0);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(kit.call("three"), 0);
    EXPECT_EQ(kit.call("four"), kErrReadOnly);
    EXPECT_EQ(kit.callfunction("five()", &value), 0);
    EXPECT_EQ(value, "13");
    EXPECT_EQ(kit.call("six"), 0);  // a local hides the global
    EXPECT_EQ(kit.call("seven"), kErrBadParameter);
    EXPECT_EQ(kit.global("g"), "1");
}

// A message whose name is a built-in command no lexed script defines skips the walk, however long the
// path: with the flag cleared under a cached script that has the handler, the handler is not found.
TEST(SendRT, HandlerFlagsSkipTheWalk) {
    WithCommands commands;
    ScriptKit kit;
    int probes = 0;
    probe = [&](HierSlot*) { probes++; };
    kit.load("on beep\rprobe\rend beep\r");
    EXPECT_EQ(kit.call("beep"), 0);
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(interpreterown().comhandlerflags[atom_beep - 2001], 1);
    interpreterown().comhandlerflags[atom_beep - 2001] = 0;
    EXPECT_EQ(kit.call("beep"), kErrNotHandled);
    EXPECT_EQ(probes, 1);
}

// The executor's straight send of a built-in command line against the walk every other line takes.
// Random handlers of command lines (some caught by a handler of the script that passes them on or keeps
// them, some failing or left unhandled), in loops left and resumed by exit repeat and next repeat, run
// once as they are and once with every command word marked as some script's handler name, which sends
// every line along the whole walk, and once more with the pacing reading the clock at every send, which
// leaves the executor's inline send and takes every line through the out-of-line one: the built-ins see
// the same lines with the same level record in the same order, and the answers, results and posted
// errors agree. The clock stands still throughout, so that the pacing has nothing to do.
std::vector<std::string>* heard = nullptr;

uint64_t stillclock() {
    return 0;
}

int16_t loggingsyscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const uint8_t* p;
    int32_t n;
    atomchars(atom, text, &p, &n);
    std::string word(reinterpret_cast<const char*>(p), size_t(n));
    const LevelRecord* level = addlevel(0);
    heard->push_back(word + "@" + std::to_string(atom->offset) + " depth " +
                     std::to_string(mainglobals.interpreter.leveldepth) + " kind " +
                     std::to_string(level->kind) + (level->atoms == atom ? " atom" : "") +
                     (level->context == context ? " context" : "") +
                     (level->variables == vars ? " vars" : "") + (level->text == text ? " text" : ""));
    if (word == "answer") return atom[1].length == 1 && text[atom[1].offset] == '1' ? kErrBadParameter : 0;
    if (word == "wait") return kErrNotHandled;
    return 0;
}

void loggingposterror(HierSlot*, const Atom* atom, const uint8_t*) {
    heard->push_back("error at " + std::to_string(atom->offset));
}

TEST(SendRT, BuiltinLinesAnswerAsTheWalk) {
    StartupHooks hooks;
    mainglobals.hooks.interp.syscom = loggingsyscom;
    mainglobals.hooks.interp.posterror = loggingposterror;
    uint32_t seed = 2026;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* const kWords[] = {"beep", "show", "hide", "answer 2", "helper"};
    std::function<std::string(int, bool)> block = [&](int depth, bool inloop) {
        std::string b;
        for (uint32_t k = 0, lines = 1 + next(5); k < lines; k++) {
            const uint32_t r = next(12);
            if (r < 6)
                b += std::string(kWords[next(5)]) + "\r";
            else if (r == 6)
                b += next(4) == 0 ? "answer 1\r" : next(3) == 0 ? "wait\r" : "beep\r";
            else if (r == 7 && depth < 2)
                b += "repeat " + std::to_string(1 + next(3)) + " times\r" + block(depth + 1, true) +
                     "end repeat\r";
            else if (r == 8 && inloop)
                b += next(2) ? "exit repeat\r" : "next repeat\r";
            else if (r == 9)
                b += next(2) ? "if 1 < 2 then show else hide\r" : "if 2 < 1 then beep\r";
            else
                b += "\r";
        }
        return b;
    };
    for (int round = 0; round < 300; round++) {
        std::string script = "on run\r" + block(0, false) + "end run\ron helper\rhide\rbeep\rend helper\r";
        if (next(2)) script += "on beep\rshow\r" + std::string(next(2) ? "pass beep\r" : "") + "end beep\r";
        if (next(2)) script += "on show\rhide\rend show\r";
        std::vector<std::string> logs[3];
        int16_t answers[3] = {};
        std::string results[3];
        for (int walk = 0; walk < 3; walk++) {
            heard = &logs[walk];
            ScriptKit kit;
            kit.load(script);
            if (walk == 1)
                std::memset(interpreterown().comhandlerflags, 1, sizeof interpreterown().comhandlerflags);
            SetMicrosecondsClock(stillclock);
            interpreterown().pacingclockcalls = walk == 2 ? 1 : kPacingClockCalls;
            interpreterown().lastticks = 0;
            interpreterown().nextpoll = 0;
            answers[walk] = kit.call("run");
            results[walk] = kit.result();
            EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
            EXPECT_EQ(interpreterown().lastticks, 0u);
            interpreterown().pacingclockcalls = kPacingClockCalls;
            SetMicrosecondsClock(nullptr);
        }
        for (int walk = 1; walk < 3; walk++) {
            ASSERT_EQ(answers[0], answers[walk]) << walk << script;
            ASSERT_EQ(results[0], results[walk]) << walk << script;
            ASSERT_EQ(logs[0], logs[walk]) << walk << script;
        }
    }
    heard = nullptr;
}

// The pacing reads the clock once in kPacingClockCalls sends, the executor's inline ones counted too:
// each read that finds the tick moved asks for the timed flush, and a read past the next poll's tick
// polls and sets the next foregroundScriptTime ticks on (backgroundScriptTime behind), asking for the
// flush again; the flush-pending flag is left to the drawing. The clock moves one tick at each read.
uint64_t steppedreads = 0;
uint64_t steppingclock() {
    return (1000 + steppedreads++) * kMicrosecondsPerTick;
}
int pacingflushes = 0, pacingpolls = 0;

TEST(SendRT, PacingFlushesEachTickAndPollsByTheScriptTimes) {
    KeepState keep(mainglobals.interpreter.foregroundscripttime, mainglobals.interpreter.backgroundscripttime,
                   mainglobals.interpreter.isfront, mainglobals.appshell.flushpending);
    StartupHooks hooks;
    mainglobals.hooks.interp.syscom = [](HierSlot*, Atom*, const uint8_t*, Handle) -> int16_t { return 0; };
    // The pacing's flushes give the tick; the executor's give 0.
    mainglobals.hooks.interp.checkflush = [](uint32_t ticks) { pacingflushes += ticks != 0; };
    mainglobals.hooks.interp.pollevents = [] { pacingpolls++; };
    // The user abort reads no clock: every read is the pacing's.
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t { return 0; };
    mainglobals.interpreter.foregroundscripttime = 10;
    mainglobals.interpreter.backgroundscripttime = 5;
    SetMicrosecondsClock(steppingclock);
    struct Case {
        uint8_t front;
        int polls;  // at the reads 0, 11, 22 … 99 in front; 0, 6, 12 … 96 behind
    } cases[] = {{1, 10}, {0, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.front));
        mainglobals.interpreter.isfront = c.front;
        ScriptKit kit;
        kit.load("on run\rrepeat 6399 times\rbeep\rend repeat\rend run\r");
        steppedreads = 0;
        pacingflushes = pacingpolls = 0;
        mainglobals.appshell.flushpending = 0;
        interpreterown().pacedsends = 0;
        interpreterown().lastticks = 0;
        interpreterown().nextpoll = 0;
        EXPECT_EQ(kit.call("run"), 0);  // 6,400 sends: the call and its lines
        EXPECT_EQ(steppedreads, 100u);
        EXPECT_EQ(pacingpolls, c.polls);
        EXPECT_EQ(pacingflushes, 100 + c.polls);
        EXPECT_EQ(mainglobals.appshell.flushpending, 0);
    }
    SetMicrosecondsClock(nullptr);
}

// After each statement the executor calls the installed abort check with no tick count, whatever the
// check does with it (counting and reading the clock now and then is the check's own business), and
// once in kStatementServiceCalls statements gives the sound poll its turn while a sound plays and the
// timed flush while a window waits for it, each with no tick count (they read the clock themselves).
// 255 passes of beep and the end repeat line taken with it: 256 statements that go on, and the last.
std::vector<uint32_t> abortcalls;
int executorflushes = 0;
TEST(SendRT, StatementsCallTheInstalledAbortCheckAndPollSoundAndFlush) {
    StartupHooks hooks;
    fakes::PolledMedia media;
    KeepState keep(mainglobals.seams.media, mainglobals.appshell.flushpending);
    mainglobals.seams.media = &media;
    mainglobals.hooks.interp.syscom = [](HierSlot*, Atom*, const uint8_t*, Handle) -> int16_t { return 0; };
    mainglobals.hooks.interp.isabort = [](uint32_t ticks) -> int16_t {
        abortcalls.push_back(ticks);
        return 0;
    };
    // The flush leaves the flag up, as a window whose stamp is still young does; the pacing's flushes
    // (given the tick) are not counted.
    mainglobals.hooks.interp.checkflush = [](uint32_t ticks) { executorflushes += ticks == 0; };
    ScriptKit kit;
    kit.load("on run\rrepeat 255 times\rbeep\rend repeat\rend run\r");
    const size_t turns = 256 / kStatementServiceCalls;
    struct Case {
        int16_t playing;
        uint8_t pending;
    } cases[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << " " << int(c.pending));
        media.playing = c.playing;
        media.polls.clear();
        mainglobals.appshell.flushpending = c.pending;
        executorflushes = 0;
        abortcalls.clear();
        EXPECT_EQ(kit.call("run"), 0);
        EXPECT_GE(abortcalls.size(), 256u);
        EXPECT_LE(abortcalls.size(), 258u);
        EXPECT_EQ(std::count(abortcalls.begin(), abortcalls.end(), 0u), ptrdiff_t(abortcalls.size()));
        EXPECT_GE(media.polls.size(), c.playing ? turns - 1 : 0);
        EXPECT_LE(media.polls.size(), c.playing ? turns + 1 : 0);
        EXPECT_EQ(std::count(media.polls.begin(), media.polls.end(), 0u), ptrdiff_t(media.polls.size()));
        EXPECT_GE(size_t(executorflushes), c.pending ? turns - 1 : 0);
        EXPECT_LE(size_t(executorflushes), c.pending ? turns + 1 : 0);
    }
}

// An abort the check answers stops the loop after the statement it follows, posted at the next one.
TEST(SendRT, AnAbortTheCheckAnswersStopsTheHandler) {
    StartupHooks hooks;
    mainglobals.hooks.interp.syscom = [](HierSlot*, Atom*, const uint8_t*, Handle) -> int16_t { return 0; };
    mainglobals.hooks.interp.isabort = [](uint32_t ticks) -> int16_t {
        abortcalls.push_back(ticks);
        return abortcalls.size() == 10 ? kErrAborted : int16_t(0);
    };
    ScriptKit kit;
    kit.load("on run\rrepeat 255 times\rbeep\rend repeat\rend run\r");
    abortcalls.clear();
    EXPECT_EQ(kit.call("run"), kErrAborted);
    EXPECT_EQ(abortcalls.size(), 10u);
}

// A call that binds into the table kept from an earlier call of its handler, with other arguments,
// answers what the same call answers into a new table: its value or result, its error and the caller's
// variable passed by reference. Calls are drawn at random: handlers of 0 to 3 formals, functions and
// commands, 0 to 5 arguments of numbers, texts, empty, a variable by value or by reference and a
// nested call of a handler.
TEST(SendRT, KeptTablesAnswerAsNewOnes) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function h0\rreturn \"none\"\rend h0\r"
             "function h1 a\rput a & \"w\" into a\rreturn a\rend h1\r"
             "function h2 a, b\rput a & b into a\rreturn a & \"|\" & b\rend h2\r"
             "function h3 a, b, c\rreturn a & \"|\" & b & \"|\" & c & \"|\" & h1(c)\rend h3\r"
             "on c2 a, b\rput b & a into a\rreturn a & \"/\" & b\rend c2\r");
    std::mt19937 rng(20261228);
    const char* const kArgs[] = {"1", "\"t\"", "empty", "v", "@v", "h1(2)", "h2(v, 3)", "-4.5"};
    const char* const kHandlers[] = {"h0", "h1", "h2", "h3", "c2"};
    auto draw = [&](const char* handler) { return randomcall(rng, handler, handler[0] == 'c', kArgs, 6); };
    struct Answer {
        int16_t err;
        std::string value, v;
    };
    auto run = [&](const std::string& line) {
        kit.setvar("v", "7");
        Answer a{};
        if (line[0] == 'c') {
            a.err = kit.call(line);
            a.value = kit.result();
        } else {
            a.err = kit.callfunction(line, &a.value);
        }
        a.v = kit.var("v");
        return a;
    };
    for (int32_t round = 0; round < 300; round++) {
        const char* handler = kHandlers[rng() % std::size(kHandlers)];
        const std::string warm = draw(handler), line = draw(handler);
        SCOPED_TRACE(warm + " then " + line);
        run(warm);
        const Answer kept = run(line);
        dropsparetables();
        const Answer fresh = run(line);
        EXPECT_EQ(kept.err, fresh.err);
        EXPECT_EQ(kept.value, fresh.value);
        EXPECT_EQ(kept.v, fresh.v);
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
}

// A kept table's message record holds the name of its last call until the next call names it again:
// the params of a call read that call's own spelling of the name, one longer than a cell holds in line
// as well as a short one, called in turn in other cases and after another handler's calls.
TEST(SendRT, KeptMessagesNameTheirOwnCall) {
    WithCommands commands;
    ScriptKit kit;
    const std::string longname = "aHandlerWhoseNameIsLongerThanACellHolds";
    ASSERT_GT(longname.size(), size_t(kFredInlineMax));
    kit.load("function " + longname + " a\rreturn the params\rend " + longname +
             "\rfunction sh a\rreturn the params\rend sh\r");
    std::string upper = longname, lower = longname;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string kCalls[] = {longname + "(1)", upper + "(\"two\")", "sh(3)", lower + "(4)",
                                  "SH(5)",          longname + "(6)",    "sH(7)"};
    for (const std::string& call : kCalls) {
        SCOPED_TRACE(call);
        std::string warm, cold;
        EXPECT_EQ(kit.callfunction(call, &warm), 0);
        dropsparetables();
        EXPECT_EQ(kit.callfunction(call, &cold), 0);
        EXPECT_EQ(warm, cold);
        EXPECT_EQ(warm.substr(0, call.find('(')), call.substr(0, call.find('(')));
    }
    dropsparetables();
}

// A kept table's formals hold the values of the call it was kept from until the next call binds into
// it: each call reads its own arguments (texts longer than a cell holds in line, numbers, short texts)
// and an empty value for each formal it passes none for, after every other call of the handler, as a
// call into a new table reads them; a formal made a constant keeps no table.
TEST(SendRT, KeptFormalsHoldOnlyTheirOwnCallsValues) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function f a, b, c\rreturn a & \"|\" & b & \"|\" & the length of c\rend f\r"
             "function k a\rconstant local a = 9\rreturn a\rend k\r");
    kit.setvar("long", std::string(80, 'x'));
    const std::string kCalls[] = {
        "f(long, long, long)", "f(1, 2.5, 3)",    "f()",  "f(\"s\", long)", "f(long & \"y\")",
        "f(empty, 7, long)",   "f(4 * 2, \"t\")", "k(1)", "k(long)"};
    auto fresh = [&](const std::string& call) {
        dropsparetables();
        std::string value;
        EXPECT_EQ(kit.callfunction(call, &value), 0);
        return value;
    };
    for (const std::string& before : kCalls)
        for (const std::string& call : kCalls) {
            SCOPED_TRACE(before + " then " + call);
            const std::string cold = fresh(call);
            fresh(before);
            std::string warm;
            EXPECT_EQ(kit.callfunction(call, &warm), 0);
            EXPECT_EQ(warm, cold);
        }
    dropsparetables();
}

// A parameter bound to a row of a word and a whole literal, into a table kept from the handler's last
// call (every call of g after the first in relay's line): a small whole result, one past the small whole
// numbers, a fraction, a parameter that held a long text and was emptied when its call returned, and a
// word holding a text, which fails as the row does.
TEST(SendRT, KeptFormalsTakeAWordsRow) {
    WithCommands commands;
    // Math results off, as the player starts: the rows are worked in the evaluator's own steps.
    KeepState keep(mainglobals.valuecore.allowmathresults);
    mainglobals.valuecore.allowmathresults = 0;
    ScriptKit kit;
    kit.load("function g a\rreturn a & \"|\" & (a + 0)\rend g\r"
             "function relay n, p, q, w\rput g(w) into w\r"
             "return g(n + 1) & \",\" & g(n * 3) & \",\" & g(n - 100) & \",\" & g(p - 1) & \",\" & "
             "g(q * 2) & \",\" & g(n + 1)\rend relay\r"
             "function bad t\rreturn g(5) & g(t + 1)\rend bad\r");
    kit.setvar("longtext", "12" + std::string(80, '0'));
    dropsparetables();
    std::string value;
    EXPECT_EQ(kit.callfunction("relay(5, 2.5, 3000000000000000000, longtext)", &value), 0);
    EXPECT_EQ(value, "6|6,15|15,-95|-95,1.5|1.5,6000000000000000000|6000000000000000000,6|6");
    EXPECT_EQ(kit.callfunction("bad(\"abc\")", &value), kErrNotDecimal);
    dropsparetables();
}

// A lone word passed to a handler called again binds into its kept table: a number goes straight into the
// kept formal's emptied cell, any other value as the evaluator reads it. A whole number, a fraction, one too
// big for eight bytes, a text, a text too long for a cell's own bytes and the numbers again after it (into
// a cell whose text handle went when the call before returned) each come back as they were passed, read as
// a text and as a number; a text read as a number fails as before.
TEST(SendRT, KeptFormalsTakeAWordsNumber) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function h a\rreturn a & \"|\"\rend h\r"
             "function num a\rreturn (a + 0) & \"|\"\rend num\r"
             "function relay n, f, big, txt, longer\r"
             "return h(n) & num(f) & h(big) & num(n) & h(txt) & h(longer) & num(n) & h(f) & num(big) & h(n)\r"
             "end relay\r");
    kit.setvar("longtext", "ab" + std::string(80, 'c'));
    dropsparetables();
    std::string value;
    EXPECT_EQ(kit.callfunction("relay(7, 2.5, 123456789012345678901234, \"abc\", longtext)", &value), 0);
    EXPECT_EQ(value, "7|2.5|123456789012345678901234|7|abc|ab" + std::string(80, 'c') +
                         "|7|2.5|123456789012345678901234|7|");
    EXPECT_EQ(kit.callfunction("relay(7, \"x\", 1, \"abc\", longtext)", &value), kErrNotDecimal);
    dropsparetables();
}

// A handler's line of formal parameters is checked in the strictVariableNames mode of each call, as it
// stands: a name that is a reserved word only in the strict mode ("card", "field", which the bodies do
// not read: the test installs no objects) fails each strict call and passes each other one, whichever mode
// the calls before it ran in, in a handler of one formal and of three; a line that failed in a mode fails
// there again, and a handler of plain names answers each call's own arguments, empty past them, in either
// mode.
TEST(SendRT, FormalNamesAnswerTheModeOfEachCall) {
    WithCommands commands;
    KeepState keep(mainglobals.interpreter.strictvariablenames);
    ScriptKit kit;
    kit.load("function one card\rreturn \"one\" & the paramCount\rend one\r"
             "function three a, b, field\rreturn a & b\rend three\r"
             "function plain pa, pb, pc\rreturn pa & pb & pc\rend plain\r"
             "function unended pa, pb pc\rreturn pa\rend unended\r");
    struct Step {
        int16_t strict;
        const char* call;
        int16_t error;
        const char* value;
    };
    const Step steps[] = {
        {1, "one(4)", kErrReservedName, nullptr},
        {1, "one(4)", kErrReservedName, nullptr},
        {0, "one(5)", 0, "one1"},
        {0, "one(6)", 0, "one1"},
        {1, "one(7)", kErrReservedName, nullptr},
        {0, "one()", 0, "one0"},
        {0, "three(1, 2, 3)", 0, "12"},
        {1, "three(1, 2, 3)", kErrReservedName, nullptr},
        {0, "three(8)", 0, "8"},
        {1, "three(8)", kErrReservedName, nullptr},
        {0, "three(1, 2)", 0, "12"},
        {1, "plain(1, 2, 3)", 0, "123"},
        {0, "plain(4)", 0, "4"},
        {1, "plain(5, 6)", 0, "56"},
        {1, "plain()", 0, ""},
        {1, "unended(1)", kErrExpectedEndOfLine, nullptr},
        {1, "unended(1)", kErrExpectedEndOfLine, nullptr},
        {0, "unended(1)", kErrExpectedEndOfLine, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.call) + (step.strict ? " strict" : ""));
        mainglobals.interpreter.strictvariablenames = step.strict;
        std::string value;
        EXPECT_EQ(kit.callfunction(step.call, &value), step.error);
        if (step.value) {
            EXPECT_EQ(value, step.value);
        }
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
    dropsparetables();
}

// A recursive handler's calls bind into the tables its returned calls left, several of them kept at once:
// each call reads its own arguments, never a sibling's. A tree of calls answers the path to each leaf
// and each level's own number, as the same recursion builds them here.
TEST(SendRT, RecursiveCallsBindIntoTheirOwnTables) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("function tree n, trail\r"
             "if n < 2 then return trail & n\r"
             "return tree(n - 1, trail & n & \"a\") & \",\" & tree(n - 2, trail & n & \"b\") & \"/\" & n\r"
             "end tree\r");
    std::function<std::string(int, const std::string&)> tree = [&](int n, const std::string& trail) {
        if (n < 2) return trail + std::to_string(n);
        const std::string left = tree(n - 1, trail + std::to_string(n) + "a");
        return left + "," + tree(n - 2, trail + std::to_string(n) + "b") + "/" + std::to_string(n);
    };
    for (const int n : {1, 2, 5, 9, 3, 9}) {
        SCOPED_TRACE(n);
        std::string value;
        EXPECT_EQ(kit.callfunction("tree(" + std::to_string(n) + ", empty)", &value), 0);
        EXPECT_EQ(value, tree(n, ""));
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
    // A recursion deeper than the tables kept at once gives the oldest up; another handler's calls
    // between its calls keep their own.
    kit.load("function deep n, s\r"
             "if n = 0 then return s\r"
             "return deep(n - 1, s & n & \",\") & other(n)\r"
             "end deep\r"
             "function other n\rreturn n mod 10\rend other\r");
    for (const int n : {40, 3, 40}) {
        SCOPED_TRACE(n);
        std::string want, tail;
        for (int k = n; k > 0; k--) want += std::to_string(k) + ",";
        for (int k = 1; k <= n; k++) tail += std::to_string(k % 10);
        std::string value;
        EXPECT_EQ(kit.callfunction("deep(" + std::to_string(n) + ", empty)", &value), 0);
        EXPECT_EQ(value, want + tail);
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
    dropsparetables();
}

// A running handler's table as text: its count of records, then each variable's name, value type and
// value (a record of a variable not made yet is its name alone).
std::string tablelog(Handle table) {
    const int32_t n = int32_t(GetHandleSize(table) / Size(sizeof(VarRecord)));
    std::string log = std::to_string(n) + ":";
    for (int32_t i = 0; i < n; i++) {
        VarRecord r;
        std::memcpy(&r, HandlePtr(table) + size_t(i) * sizeof r, sizeof r);
        if (r.cell == nilhandle) {
            log +=
                std::string(reinterpret_cast<const char*>(HandlePtr(r.name)), size_t(GetHandleSize(r.name)));
            log += ";";
            continue;
        }
        const uint8_t* name = HandleIsLive(r.name) ? HandlePtr(r.name) : nullptr;
        log += std::string(reinterpret_cast<const char*>(name), name ? size_t(GetHandleSize(r.name)) : 0);
        fred* cell = handfred(r.cell);
        log += "=" + std::to_string(cell ? cell->type : -1) + ":" + scriptkit::celltext(cell) + ";";
    }
    return log + "|";
}

// Calls answer the same warm as cold: a run of random calls into one loaded script, whose calls find
// their names' walk keys kept in the atoms and bind into the tables kept from earlier calls, against
// each call made alone into the script lexed anew with no table kept. Handlers of 0 to 3 formals,
// functions and a command, called with 0 to 4 arguments (by value or by reference) and their names in
// any case, some calling others or themselves; each body's probe records its whole table (the message's
// record, which the params and the paramCount read, and every parameter), and the answers, values,
// results and the caller's variable compare.
TEST(SendRT, WarmCallsAnswerAsColdOnes) {
    WithCommands commands;
    std::mt19937 rng(20261228);
    std::string log;
    probe = [&](HierSlot*) { log += tablelog(addlevel(0)->variables); };
    auto spell = [&](std::string name) {
        for (char& c : name)
            if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    const std::string script =
        "function h0\rprobe\rreturn \"none\"\rend h0\r"
        "function h1 a\rprobe\rput a & \"w\" into a\rreturn a\rend h1\r"
        "function h2 a, b\rprobe\rreturn a & \"|\" & H1(b)\rend h2\r"
        "function h3 a, b, c\rput c into d\rprobe\rreturn a & b & h2(c, a) & d\rend h3\r"
        "function rec n\rprobe\rif n > 0 then return rEc(n - 1) & n\rreturn \"r\"\rend rec\r"
        "on c2 a, b\rprobe\rreturn h1(a) & \"/\" & b\rend c2\r";
    const char* const kArgs[] = {"1", "\"t\"", "empty", "v", "@v", "h1(2)", "h2(v, 3)", "-4.5", "3"};
    const char* const kHandlers[] = {"h0", "h1", "h2", "h3", "rec", "c2"};
    auto draw = [&] {
        const std::string handler = kHandlers[rng() % std::size(kHandlers)];
        return randomcall(rng, spell(handler), handler == "c2", kArgs, 5);
    };
    struct Answer {
        int16_t err;
        std::string value, probes, v;
    };
    auto run = [&](ScriptKit& kit, const std::string& line) {
        kit.setvar("v", "7");
        log.clear();
        Answer a{};
        if (line[0] == 'c' || line[0] == 'C') {
            a.err = kit.call(line);
            a.value = kit.result();
        } else {
            a.err = kit.callfunction(line, &a.value);
        }
        a.probes = log;
        a.v = kit.var("v");
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
        return a;
    };
    for (int32_t round = 0; round < 30; round++) {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < 12; i++) lines.push_back(draw());
        std::vector<Answer> warm;
        {
            ScriptKit kit;
            kit.load(script);
            for (const std::string& line : lines) warm.push_back(run(kit, line));
        }
        for (size_t i = 0; i < lines.size(); i++) {
            SCOPED_TRACE(lines[i]);
            dropsparetables();
            ScriptKit kit;
            kit.load(script);
            const Answer cold = run(kit, lines[i]);
            EXPECT_EQ(warm[i].err, cold.err);
            EXPECT_EQ(warm[i].value, cold.value);
            EXPECT_EQ(warm[i].probes, cold.probes);
            EXPECT_EQ(warm[i].v, cold.v);
        }
    }
    dropsparetables();
}

// A call reaches the handler its name names, whatever the case of either: scripts of functions whose
// names are alike but for a letter or their length (2 to 16 letters), written in random case, called in
// random case from the test, then from a handler of the script, so that a call compares its name with
// every handler's of its length; a call answers the name its handler was written with, or finds none.
TEST(SendRT, CallsReachTheHandlerTheyName) {
    WithCommands commands;
    std::mt19937 rng(20261230);
    auto spell = [&](std::string name) {
        for (char& c : name)
            if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    for (int32_t round = 0; round < 60; round++) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < 8; i++) {
            std::string name = "zq";
            for (uint32_t k = 0, n = rng() % 15; k < n; k++) name += char('a' + rng() % 2);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        std::string script, calls, want;
        std::vector<std::string> written(names.size());
        for (size_t i = 0; i < names.size(); i++) {
            if (rng() % 3 == 0) continue;
            written[i] = spell(names[i]);
            script +=
                "function " + written[i] + "\rreturn \"" + written[i] + "\"\rend " + spell(names[i]) + "\r";
            calls += std::string(calls.empty() ? "" : " & \",\" & ") + spell(names[i]) + "()";
            want += std::string(want.empty() ? "" : ",") + written[i];
        }
        if (calls.empty()) continue;
        script += "function go\rreturn " + calls + "\rend go\r";
        ScriptKit kit;
        kit.load(script);
        for (int32_t call = 0; call < 12; call++) {
            const size_t i = rng() % names.size();
            const std::string line = call >= 10 ? "go()" : spell(names[i]) + "()";
            SCOPED_TRACE(script + " called " + line);
            std::string value;
            const int16_t err = kit.callfunction(line, &value);
            if (line == "go()") {
                EXPECT_EQ(err, 0);
                EXPECT_EQ(value, want);
            } else if (written[i].empty()) {
                EXPECT_NE(err, 0);
            } else {
                EXPECT_EQ(err, 0);
                EXPECT_EQ(value, written[i]);
            }
        }
    }
    dropsparetables();
}

// An argument that is one word naming a variable is read as the evaluator reads it. Random calls of
// handlers that pass their own parameters on (numbers, truth values, short and long texts, empty) with
// arguments of plain words, words that name no variable, constants, rows and calls, run once as they
// are and once with each argument but a reference in parentheses (every argument then goes through the
// evaluator), answer alike: the answer, the value, the caller's variables and every table a body sees.
TEST(SendRT, PlainArgumentsAnswerAsTheEvaluator) {
    WithCommands commands;
    std::string log;
    probe = [&](HierSlot*) { log += tablelog(addlevel(0)->variables); };
    ScriptKit kit;
    kit.load("function h2 a, b\rprobe\rput a & \"w\" into a\rreturn a & \"|\" & b\rend h2\r"
             "function relay a, b, c\rprobe\rreturn h2(a, b) & h2(c) & h2(b, c, a) & h2(d, a)\rend relay\r"
             "on c2 a, b\rprobe\rreturn relay(b, a, b)\rend c2\r");
    std::mt19937 rng(20261229);
    const char* const kArgs[] = {"n",     "t",   "long",  "nothing", "empty", "n + 1", "@n",
                                 "t & n", "(n)", "2 < 3", "-n",      "h2(n)", "4.25",  "n * 0.5"};
    auto draw = [&] {
        const bool command = rng() % 4 == 0;
        std::string lines[2] = {command ? "c2 " : "relay(", command ? "c2 " : "relay("};
        const int32_t count = int32_t(rng() % 5);
        for (int32_t i = 0; i < count; i++) {
            const std::string arg = kArgs[rng() % std::size(kArgs)];
            for (int32_t way = 0; way < 2; way++) {
                if (i) lines[way] += ", ";
                lines[way] += way && arg[0] != '@' ? "(" + arg + ")" : arg;
            }
        }
        if (!command)
            for (std::string& l : lines) l += ")";
        return std::array<std::string, 2>{lines[0], lines[1]};
    };
    for (int32_t round = 0; round < 300; round++) {
        const std::array<std::string, 2> lines = draw();
        SCOPED_TRACE(lines[0]);
        std::string answers[2];
        for (int32_t way = 0; way < 2; way++) {
            const std::string& line = lines[size_t(way)];
            kit.setvar("n", "12");
            kit.setvar("t", "abc");
            kit.setvar("long", "a text longer than a cell holds in itself, in a handle");
            log.clear();
            std::string value;
            const int16_t err = line[0] == 'c' ? kit.call(line) : kit.callfunction(line, &value);
            answers[way] = std::to_string(err) + "/" + (line[0] == 'c' ? kit.result() : value) + "/" +
                           kit.var("n") + "/" + kit.var("t") + "/" + kit.var("long") + "/" + log;
            EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
        }
        EXPECT_EQ(answers[0], answers[1]);
    }
    dropsparetables();
}

// Recursion without end stops at the stack floor with 50, every level unwound.
TEST(SendRT, RecursionStopsAtTheStackFloor) {
    WithCommands commands;
    ScriptKit kit;
    kit.load("on deep n\rdeep n + 1\rend deep\rfunction plunge n\rreturn plunge(n + 1)\rend plunge\r");
    EXPECT_EQ(kit.call("deep 1"), kErrNoStack);
    EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    std::string value;
    EXPECT_EQ(kit.callfunction("plunge(1)", &value), kErrNoStack);
    EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
}

TEST(SendRT, NostackMeasuresAboveTheFloor) {
    KeepState keep(mainglobals.interpreter.stackfloor);
    uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    mainglobals.interpreter.stackfloor = here - 100000;
    EXPECT_EQ(nostack(kStackReserve), 0);
    EXPECT_EQ(nostack(200000), 1);
    mainglobals.interpreter.stackfloor = here + 4096;  // below the floor: nothing left
    EXPECT_EQ(nostack(1), 1);
}

// The level stack grows one record at a time past its first 30 and keeps its storage.
TEST(SendRT, LevelStackGrowsByOne) {
    ScriptKit kit;
    for (int i = 0; i < 31; i++) ASSERT_NE(addlevel(1), nullptr);
    EXPECT_EQ(interpreterown().levelcount, 31);
    EXPECT_EQ(addlevel(0)->itemdelimiter, 44);
    for (int i = 0; i < 31; i++) deletelevel(1);
    EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    EXPECT_EQ(addlevel(0), nullptr);
}

// With localDelimiters a handler starts with the default delimiters and the caller's come back after.
TEST(SendRT, LocalDelimiters) {
    WithCommands commands;
    ScriptKit kit;
    uint16_t inside = 0;
    probe = [&](HierSlot*) {
        inside = mainglobals.valuecore.itemdelimiter;
        mainglobals.valuecore.itemdelimiter = '/';
    };
    kit.load("on f\rprobe\rend f\r");
    mainglobals.valuecore.itemdelimiter = ';';
    ASSERT_EQ(kit.call("f"), 0);
    EXPECT_EQ(inside, ',');
    EXPECT_EQ(mainglobals.valuecore.itemdelimiter, ';');
    mainglobals.interpreter.localdelimiters = 0;
    ASSERT_EQ(kit.call("f"), 0);
    EXPECT_EQ(inside, ';');
    EXPECT_EQ(mainglobals.valuecore.itemdelimiter, '/');
    mainglobals.valuecore.itemdelimiter = ',';
}
}  // namespace

// A call's span is scanned once and then read from its opening bracket: random expressions of calls
// nested in calls and in parentheses, some with a bracket left open or one too many, each returned by
// a handler of one script called three times (the later calls read the spans kept), against each
// handler called once from the script lexed anew; every answer and value compares, and the spans were
// kept.
TEST(SendRT, KeptCallSpansAnswerAsTheScan) {
    StartupHooks hooks;
    std::mt19937 rng(20261229);
    std::function<std::string(int32_t)> gen = [&](int32_t depth) -> std::string {
        const uint32_t pick = depth > 3 ? rng() % 2 : rng() % 6;
        if (pick == 0) return std::to_string(rng() % 10);
        if (pick == 1) return "\"s\"";
        if (pick == 2) return "(" + gen(depth + 1) + ")";
        if (pick == 3) return gen(depth + 1) + " & " + gen(depth + 1);
        std::string call = pick == 4 ? "f(" : "G(";
        const uint32_t count = rng() % 4;
        for (uint32_t i = 0; i < count; i++) call += (i ? ", " : "") + gen(depth + 1);
        return call + ")";
    };
    auto mutate = [&](std::string e) {
        const uint32_t pick = rng() % 6;
        if (pick == 0) {
            const size_t at = e.rfind(')');
            if (at != std::string::npos) e.erase(at, 1);
        } else if (pick == 1) {
            e.insert(rng() % (e.size() + 1), ")");
        } else if (pick == 2) {
            e.insert(0, "f(");
        }
        return e;
    };
    const std::string handlers = "function f a, b\rreturn \"f[\" & a & \"|\" & b & \"]\"\rend f\r"
                                 "function g a\rreturn \"g[\" & a & \"]\"\rend g\r";
    struct Answer {
        int16_t err;
        std::string value;
    };
    int32_t kept = 0, openerrors = 0, answered = 0;
    for (int32_t round = 0; round < 40; round++) {
        std::vector<std::string> exprs;
        std::string script = handlers;
        for (int32_t i = 0; i < 8; i++) {
            exprs.push_back(mutate(gen(0)));
            script += "function e" + std::to_string(i) + "\rreturn " + exprs.back() + "\rend e" +
                      std::to_string(i) + "\r";
        }
        std::vector<Answer> warm;
        {
            ScriptKit kit;
            kit.load(script);
            for (int32_t pass = 0; pass < 3; pass++)
                for (size_t i = 0; i < exprs.size(); i++) {
                    Answer a{};
                    a.err = kit.callfunction("e" + std::to_string(i) + "()", &a.value);
                    warm.push_back(a);
                }
            // The spans the compiled forms of the cached scripts hold.
            for (const auto& [list, compiled] : interpreterown().compiled)
                for (const auto& form : compiled.handlers)
                    for (const CompiledAtom& a : form->atoms) kept += a.span > 0;
        }
        for (size_t i = 0; i < exprs.size(); i++) {
            SCOPED_TRACE(exprs[i]);
            dropsparetables();
            ScriptKit kit;
            kit.load(script);
            Answer cold{};
            cold.err = kit.callfunction("e" + std::to_string(i) + "()", &cold.value);
            if (cold.err == kErrOpenCall) openerrors++;
            if (cold.err == 0 && cold.value.find('[') != std::string::npos) answered++;
            for (size_t pass = 0; pass < 3; pass++) {
                EXPECT_EQ(warm[pass * exprs.size() + i].err, cold.err);
                EXPECT_EQ(warm[pass * exprs.size() + i].value, cold.value);
            }
        }
    }
    dropsparetables();
    EXPECT_GT(kept, 100);
    EXPECT_GT(openerrors, 5);
    EXPECT_GT(answered, 50);
}

namespace {

// A function call inside a handler takes its handler from its own script's list as the walk found it
// there, or goes on past the script at once when the walk found none: random scripts of handlers of 0
// to 3 formals that call later ones (with literal, parameter, row and nested-call arguments, their names
// in any case), a handler of two definitions, one that passes, one without return, one that exits, a
// recursion, a global's handler, a body that fails and calls of functions no script defines, each line
// run as compiled and again in a kit whose probe, at the start of every body, takes the handler the
// compiler found for each call out of every form (so that every call walks). The answers, values, every
// table a body sees, the caller's variable and the global compare.
TEST(SendRT, KeptWalksAnswerAsTheWalk) {
    WithCommands commands;
    std::mt19937 rng(20261231);
    std::string log;
    bool walkall = false;
    probe = [&](HierSlot*) {
        log += tablelog(addlevel(0)->variables);
        if (!walkall) return;
        for (auto& [list, script] : interpreterown().compiled)
            for (const std::unique_ptr<CompiledHandler>& form : script.handlers)
                for (CompiledAtom& note : form->atoms) note.handler = -1;
    };
    auto spell = [&](std::string name) {
        for (char& c : name)
            if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    constexpr int32_t kHandlers = 6;
    const char* const kFixed[] = {"dup(", "pa(", "nr(", "ex(", "rec(", "gl(", "bad(", "nothere("};
    std::vector<int32_t> formals(kHandlers);
    // A call of a handler after `from` (or of a fixed one), of up to three arguments over `params`.
    std::function<std::string(int32_t, int32_t, int32_t)> call = [&](int32_t from, int32_t params,
                                                                     int32_t depth) -> std::string {
        std::string line;
        const int32_t to = from + 1 + int32_t(rng() % uint32_t(kHandlers));
        if (to < kHandlers && rng() % 3) {
            line = spell("h" + std::to_string(to)) + "(";
        } else {
            line = spell(kFixed[rng() % std::size(kFixed)]);
        }
        const int32_t count = int32_t(rng() % 4);
        for (int32_t i = 0; i < count; i++) {
            if (i) line += ", ";
            const uint32_t pick = rng() % (depth < 2 ? 6 : 5);
            if (pick == 0) line += std::to_string(rng() % 9);
            if (pick == 1) line += "\"t\"";
            if (pick == 2) line += params ? "p" + std::to_string(1 + rng() % uint32_t(params)) : "v";
            if (pick == 3) line += params ? "p1 * 2" : "3 + 4";
            if (pick == 4) line += "empty";
            if (pick == 5) line += call(from, params, depth + 1);
        }
        return line + ")";
    };
    struct Answer {
        int16_t err;
        std::string value, probes, v, g;
    };
    auto run = [&](ScriptKit& kit, const std::string& line) {
        kit.setvar("v", "7");
        log.clear();
        Answer a{};
        a.err = kit.callfunction(line, &a.value);
        a.probes = log;
        a.v = kit.var("v");
        a.g = kit.global("g");
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
        return a;
    };
    for (int32_t round = 0; round < 40; round++) {
        std::string script =
            "function dup a\rprobe\rreturn \"first\" & a\rend dup\r"
            "function pa a\rprobe\rpass pa\rend pa\r"
            "function nr a\rprobe\rend nr\r"
            "function ex a\rprobe\rexit ex\rend ex\r"
            "function rec n\rprobe\rif n > 0 then return rEc(n - 1) & n\rreturn \"r\"\rend rec\r"
            "function gl a\rglobal g\rprobe\rput a into g\rreturn g & h5(a)\rend gl\r"
            "function bad a\rprobe\rreturn a +\rend bad\r"
            "function dup a\rprobe\rreturn \"second\" & a\rend dup\r";
        for (int32_t k = kHandlers - 1; k >= 0; k--) {
            formals[size_t(k)] = int32_t(rng() % 4);
            std::string head = "function h" + std::to_string(k);
            for (int32_t f = 1; f <= formals[size_t(k)]; f++)
                head += (f > 1 ? ", p" : " p") + std::to_string(f);
            std::string body = "return \"" + std::to_string(k) + "\"";
            for (uint32_t c = 0, n = rng() % 3; c < n; c++) body += " & " + call(k, formals[size_t(k)], 0);
            script += head + "\rprobe\r" + body + "\rend h" + std::to_string(k) + "\r";
        }
        std::vector<std::string> lines;
        for (int32_t i = 0; i < 10; i++) lines.push_back(call(-1, 0, 0));
        std::vector<Answer> answers[2];
        for (int32_t way = 0; way < 2; way++) {
            walkall = way == 1;
            dropsparetables();
            ScriptKit kit;
            kit.load(script);
            kit.setvar("g", "");
            for (const std::string& line : lines) answers[way].push_back(run(kit, line));
        }
        for (size_t i = 0; i < lines.size(); i++) {
            SCOPED_TRACE(script + " called " + lines[i]);
            EXPECT_EQ(answers[0][i].err, answers[1][i].err);
            EXPECT_EQ(answers[0][i].value, answers[1][i].value);
            EXPECT_EQ(answers[0][i].probes, answers[1][i].probes);
            EXPECT_EQ(answers[0][i].v, answers[1][i].v);
            EXPECT_EQ(answers[0][i].g, answers[1][i].g);
        }
    }
    walkall = false;
    dropsparetables();
}

}  // namespace

namespace {

// The sends' pushes take the level stack's block at the address they looked it up at until the stack
// grows or is made anew: random recursions of 1 to 70 calls (past the records the stack starts with,
// so that it grows while calls run), the stack made anew between some rounds, run once as they are and
// once with the address forgotten at every probe (every push then looks the block up); each probe
// records the whole level stack (each record's kind, table, text, slot and atom), and the records, the
// answers and the values compare.
TEST(SendRT, PushesAnswerAsLookedUpOnes) {
    WithCommands commands;
    std::mt19937 rng(20261232);
    std::string log;
    bool forget = false;
    probe = [&](HierSlot*) {
        const InterpreterState& in = mainglobals.interpreter;
        log += std::to_string(in.leveldepth) + "/" + std::to_string(interpreterown().levelcount) + ":";
        for (int16_t i = 0; i <= in.leveldepth; i++) {
            LevelRecord r;
            std::memcpy(&r, HandlePtr(in.levels) + size_t(i) * sizeof r, sizeof r);
            const auto* text = r.text;
            log += std::to_string(r.kind) + "," + std::to_string(r.variables.id != 0) + "," +
                   std::to_string(text != nullptr) + "," + std::to_string(r.context != nullptr) + "," +
                   std::to_string(r.atoms ? r.atoms->id : -1) + ";";
        }
        if (forget) interpreterown().levelsat = nullptr;
    };
    const std::string script = "function down n\rprobe\rif n > 1 then return down(n - 1) & \".\" & n\r"
                               "return \"end\"\rend down\r"
                               "on cdown n\rprobe\rif n > 1 then cdown n - 1\rreturn n\rend cdown\r";
    for (int32_t round = 0; round < 30; round++) {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < 4; i++) {
            const std::string n = std::to_string(1 + rng() % 70);
            lines.push_back(rng() % 3 ? "down(" + n + ")" : "cdown " + n);
        }
        const bool anew = rng() % 2;
        std::string answers[2];
        for (int32_t way = 0; way < 2; way++) {
            forget = way == 1;
            ScriptKit kit;
            kit.load(script);
            if (anew) initlevels();
            for (const std::string& line : lines) {
                log.clear();
                std::string value;
                const int16_t err = line[0] == 'c' ? kit.call(line) : kit.callfunction(line, &value);
                answers[way] +=
                    std::to_string(err) + "/" + (line[0] == 'c' ? kit.result() : value) + "/" + log + "|";
                EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
            }
        }
        EXPECT_EQ(answers[0], answers[1])
            << lines[0] << " " << lines[1] << " " << lines[2] << " " << lines[3];
    }
    forget = false;
    dropsparetables();
}

}  // namespace

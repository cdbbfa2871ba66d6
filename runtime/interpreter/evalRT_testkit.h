// Test helpers for the evaluator and destinations: script lines lexed by the real lexer, a variable
// table to evaluate them against, and the evaluator set up by the shell's own start-up rows (keyword
// hash, operand stack, chunk scanners and evaluators, the evaluator's hooks with the built-in functions'
// table) over the bound decimal bridge. A constant hook answers true and false as boolean cells and
// empty as text, so that the evaluator's own handling of boolean operands is under test (the getters'
// `constant` answers every constant as text).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace evalkit {

// true, false and empty.
inline int16_t testconstant(Atom* atom, int32_t* count, fred* value) {
    *count = 1;
    switch (atom->id) {
    case atom_true:
        return booltonewfred(1, value);
    case atom_false:
        return booltonewfred(0, value);
    case atom_empty:
        return charstonewfred("", 0, value);
    default:
        return kErrNoSuchProperty;
    }
}

// Sets up the evaluator once per test; the hooks are cleared again at the end.
inline void evalup() {
    fredkit::bridgeup();
    ASSERT_EQ(startupkit::install({"hashtokens", "lexhooks", "initeval", "chunkhooks", "expressionhooks",
                                   "functiontable", "evalhooks", "refevaluators", "interpreterhooks"}),
              0);
    mainglobals.hooks.eval.constant = testconstant;
    mainglobals.interpreter.barewords = 0;
    mainglobals.interpreter.explicitvars = 0;
}
inline void evaldown() {
    mainglobals.hooks.eval = EvalHooks{};
    reseteval();
}

// One line of script lexed into atoms; the text and the list live as long as the line.
struct Line {
    Handle text{}, list{};
    explicit Line(const std::string& source) {
        text = NewHandle(Size(source.size()));
        if (!source.empty()) std::memcpy(HandlePtr(text), source.data(), source.size());
        EXPECT_EQ(tokenize(text, &list), 0) << source;
    }
    ~Line() {
        if (validhandle(list)) DisposeHandle(list);
        DisposeHandle(text);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    Atom* atoms() { return reinterpret_cast<Atom*>(HandlePtr(list)); }
    const uint8_t* script() { return HandlePtr(text); }
};

// A variable table the test owns; values are set as texts.
struct Vars {
    Handle table = NewHandle(0);
    ~Vars() { dumpvars(table); }
    Vars() = default;
    Vars(const Vars&) = delete;
    Vars& operator=(const Vars&) = delete;
    void set(const std::string& name, const std::string& value, int16_t flag = -1) {
        Str255 n;
        fredkit::tostr(name, n);
        VarRecord rec{};
        ASSERT_EQ(lowcreate(n, &rec, 0), 0) << name;
        rec.flag = flag;
        fred* cell = handfred(rec.cell);
        Handle h = tvhandles::hand(value);
        ASSERT_EQ(handtofred(h, cell), 0);
        DisposeHandle(h);
        ASSERT_EQ(addvars(table, &rec), 0);
    }
    // The variable's value as text, or "<none>".
    std::string get(const std::string& name) {
        Line line(name);
        VarRecord rec{};
        if (findvars(line.atoms(), line.script(), table, &rec) != 0) return "<none>";
        fred copy = *handfred(rec.cell);
        Str255 s;
        fredtotext(&copy, s);
        return fredkit::pstr(s);
    }
};

// The value as the formatter writes it.
inline std::string text(fred* value) {
    Str255 s;
    fredtostring(value, s);
    return fredkit::pstr(s);
}

struct Result {
    int16_t err;
    std::string value;  // empty after an error
    int32_t count;
};
// Evaluates the whole line as one expression.
inline Result evaluate(const std::string& source, Handle table = nilhandle) {
    Line line(source);
    fred v{};
    int32_t count = 0;
    const int16_t err = expression(nullptr, line.atoms(), line.script(), table, &count, &v);
    Result r{err, "", count};
    if (!err) r.value = text(&v);
    if (!err) disposfred(&v);
    return r;
}

}  // namespace evalkit

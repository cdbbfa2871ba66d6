// Test helpers for chunks and comparisons: script lines lexed by the real lexer, a variable table, and
// a small stand-in for the evaluator's `expression` and `factor` (number literals, quoted literals,
// variables, parentheses and chunks) that counts its calls.
#pragma once
#include "testing/handles/handles.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace chunkkit {

inline int gFactorCalls = 0;

inline int16_t testfactor(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                          fred* value);

inline int16_t testexpression(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                              fred* value) {
    return testfactor(ctx, atom, script, vars, count, value);
}

inline int16_t testfactor(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                          fred* value) {
    gFactorCalls++;
    *count = 1;
    const int32_t id = atom->id;
    if (id == atom_numdata) {
        Str255 s;
        atomtostring(atom, script, s);
        NSDecimal d;
        if (stringtonsdecimal(s, &d, nullptr) != 0) return atomtonewfred(atom, script, value);
        return nsdecimaltonewfred(&d, value);
    }
    if (id == atom_strdata) return quotetonewfred(atom, script, value);
    if (id == atom_leftparn) {
        int32_t used = 0;
        if (int16_t err = testexpression(ctx, atom + 1, script, vars, &used, value)) return err;
        *count = used + 2;
        return 0;
    }
    if (ischunktype(id) || (isordinal(id) && ischunktype(atom[1].id))) {
        return sourcechunk(ctx, atom, script, vars, count, value);
    }
    VarRecord rec;
    if (int16_t err = findvars(atom, script, vars, &rec)) return err;
    *value = *handfred(rec.cell);
    return 0;
}

// The lexer's and the object references' hooks that setup() installs (the keyword lookup and the
// spelling among them), put back when a fixture holding this goes: with the dictionary left installed,
// later tests of the same program would find their names reserved words.
struct KeepLexHooks {
    KeepState<LexHooks, RefHooks> keep{mainglobals.hooks.lex, mainglobals.hooks.refs};
};

// The dictionary, the hooks of the variables and the chunk scanners, and the stand-in evaluator.
inline void setup() {
    fredkit::bridgeup();
    tokenhashtable();
    startupkit::install({"lexhooks", "chunkhooks", "refhooks"});
    mainglobals.hooks.interpreter.chunkexpression = testexpression;
    mainglobals.hooks.interpreter.chunkfactor = testfactor;
    mainglobals.valuecore.linedelimiter = 13;
    mainglobals.valuecore.itemdelimiter = 44;
    mainglobals.valuecore.worddelimiter = 32;
    mainglobals.valuecore.twobyte = 0;
    mainglobals.valuecore.scriptcode = 0;
    if (!validhandle(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = DebugNewHandle(0);
}

// One script line lexed: its text (a stop handle) and its atoms.
struct Line {
    Handle text{};
    Handle list{};
    explicit Line(const std::string& source) {
        text = tvhandles::hand(source);
        EXPECT_EQ(tokenize(text, &list), 0) << source;
    }
    ~Line() {
        DisposeHandle(list);
        DisposeHandle(text);
    }
    Atom* atoms() { return reinterpret_cast<Atom*>(HandlePtr(list)); }
    const uint8_t* script() { return HandlePtr(text); }
    int32_t atomcount() {  // the atoms before the line's end
        int32_t n = 0;
        while (atoms()[n].id > 1) n++;
        return n;
    }
};

// A variable table owned by a test.
struct Vars {
    Handle table = DebugNewHandle(0);
    ~Vars() { dumpvars(table); }
    // Creates the variable (or finds it) and gives it the text.
    Handle set(const std::string& name, const std::string& text) {
        Line l(name);
        VarRecord rec;
        EXPECT_EQ(createvars(l.atoms(), l.script(), table, &rec), 0) << name;
        fred* c = handfred(rec.cell);
        if (!c) return nilhandle;
        Handle h = tvhandles::hand(text);
        uint16_t kind = c->kind;
        c->kind = kFredBound;
        EXPECT_EQ(handtofred(h, c), 0);
        c->kind = kind;
        DebugDisposeHandle(h);
        return rec.cell;
    }
    std::string get(const std::string& name) {
        Line l(name);
        VarRecord rec;
        if (findvars(l.atoms(), l.script(), table, &rec) != 0) return "<none>";
        fred copy = *handfred(rec.cell);
        Str255 s;
        fredtotext(&copy, s);
        return fredkit::pstr(s);
    }
};

// The text a cell reads as (numbers and truth values in their text form), without changing it.
inline std::string text(const fred& c) {
    if (c.type == kFredHandText) return tvhandles::text(c.texthand);
    Str255 s;
    fredtotext(&c, s);
    return fredkit::pstr(s);
}

}  // namespace chunkkit

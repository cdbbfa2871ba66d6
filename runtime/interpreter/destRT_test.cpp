// Destinations: resolving variables, chunks of them, the message box and fields into descriptors, and
// storing through them with the put core.
#include "runtime/interpreter/destRT.h"

#include "runtime/interpreter/evalRT_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_put.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

using evalkit::Line;
using evalkit::Vars;

// Runs each test on fake seams with the evaluator set up around it. Tests resolve a source line
// into a descriptor and then either inspect it and free its cell, or hand it to `pututil`.
class Dest : public ::testing::Test {
  protected:
    fakes::FakeSeams seams;
    void SetUp() override { evalkit::evalup(); }
    void TearDown() override {
        evalkit::evaldown();
        // The message box text is a global that a test sets or a resolve creates, so it is freed
        // and cleared here lest the next test start with a dead handle.
        if (validhandle(mainglobals.appshell.msgboxtext)) DisposeHandle(mainglobals.appshell.msgboxtext);
        mainglobals.appshell.msgboxtext = nilhandle;
    }

    // What a resolve leaves behind. The descriptor is meaningful only when `err` is 0, and then
    // the test has to release it or put through it.
    struct Resolved {
        int16_t err;
        int32_t count;
        ObjectDescriptor desc;
    };
    // The context is null, so "me" would be taken as a variable here. By default a missing
    // variable is created and a quoted literal is refused. The tokenized line lives only for this
    // call.
    Resolved resolve(const std::string& source, Vars& vars, int16_t create = 1, int16_t itflag = 0) {
        Line line(source);
        Resolved r{0, 0, {}};
        r.err =
            destination(nullptr, line.atoms(), line.script(), vars.table, &r.count, &r.desc, create, itflag);
        return r;
    }
    // Resolves and puts the value with the preposition; the put's answer.
    int16_t put(const std::string& source, Vars& vars, const std::string& value, int16_t preposition) {
        Resolved r = resolve(source, vars);
        // On an error nothing is put, so the expected code can come from the resolve or from the
        // put.
        if (r.err) return r.err;
        fred v{};
        textonewfred(value.c_str(), &v);
        return pututil(&r.desc, &v, preposition);
    }
};

TEST_F(Dest, PutIntoBeforeAndAfterVariablesAndTheirChunks) {
    const struct {
        const char* initial;
        const char* destination;
        int16_t preposition;
        const char* value;
        const char* after;
    } cases[] = {
        {"abc", "x", atom_into, "Z", "Z"},
        {"abc", "x", atom_before, "Z", "Zabc"},
        {"abc", "x", atom_after, "Z", "abcZ"},
        {"a,b,c", "item 2 of x", atom_into, "Z", "a,Z,c"},
        {"a,b,c", "item 2 of x", atom_before, "Z", "a,Zb,c"},
        {"a,b,c", "item 2 of x", atom_after, "Z", "a,bZ,c"},
        {"a,b,c", "item 5 of x", atom_into, "Z", "a,b,c,,Z"},
        {"a\rb", "line 5 of x", atom_into, "E", "a\rb\r\r\rE"},
        {"a\rb", "line 1 of x", atom_after, "!", "a!\rb"},
        {"one two three", "word 2 of x", atom_into, "2", "one 2 three"},
        {"one two three", "the last word of x", atom_before, "3", "one two 3three"},
        {"abc", "char 2 of x", atom_into, "X", "aXc"},
        {"abc", "char 10 of x", atom_into, "Z", "abcZ"},
        {"one two", "char 2 to 3 of word 2 of x", atom_into, "X", "one tX"},
        {"a b\rc d e f", "word 3 of line 2 of x", atom_into, "Z", "a b\rc d Z f"},
        {"a b\rc d e f", "line 2 of word 3 of x", atom_into, "Z", "a b\rc d Z f"},
        {"p,q r,s", "word 2 of item 2 of x", atom_into, "Z", "p,q Z,s"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that one put cannot feed the next.
        Vars vars;
        vars.set("x", c.initial);
        EXPECT_EQ(put(c.destination, vars, c.value, c.preposition), 0) << c.destination;
        EXPECT_EQ(vars.get("x"), c.after) << c.destination << " " << c.initial;
    }
}

TEST_F(Dest, ChunkRangesAndDelimiterCounts) {
    // Ranges are byte offsets with the end excluded: in "one two three" word 2 is 4 to 7. `lines`
    // and `items` are the delimiters to add, and `following` is what `delcount` should hold. A
    // word or char beyond the end adds no delimiters, so "word 10" of "abc" is an empty range at 3
    // with zero counts.
    const struct {
        const char* initial;
        const char* destination;
        int32_t start, end, lines, items, following;
    } cases[] = {
        {"a\rb", "line 5 of x", 3, 3, 3, 0, 0},  {"one two three", "word 2 of x", 4, 7, 0, 0, 1},
        {"abc", "char 10 of x", 3, 3, 0, 0, 0},  {"abc", "word 10 of x", 3, 3, 0, 0, 0},
        {"a,b,c", "item 5 of x", 5, 5, 0, 2, 0}, {"a,b,c", "item 2 of x", 2, 3, 0, 0, 1},
    };
    for (const auto& c : cases) {
        Vars vars;
        vars.set("x", c.initial);
        Resolved r = resolve(c.destination, vars);
        ASSERT_EQ(r.err, 0) << c.destination;
        EXPECT_EQ(r.desc.destkind, destvariable);
        EXPECT_EQ(r.desc.chunkflag, 1);
        EXPECT_EQ(r.desc.start, c.start) << c.destination;
        EXPECT_EQ(r.desc.end, c.end) << c.destination;
        EXPECT_EQ(r.desc.linestoadd, c.lines) << c.destination;
        EXPECT_EQ(r.desc.itemstoadd, c.items) << c.destination;
        EXPECT_EQ(r.desc.delcount, c.following) << c.destination;
        // Nothing is put through this descriptor, so the test itself frees the bound cell.
        disposfred(&r.desc.cell);
    }
}

TEST_F(Dest, WhatCannotReceiveAValue) {
    Vars vars;
    // The last argument is the record's flag, which makes this parameter 1. It is the only one, so
    // "param 2" below finds no record.
    vars.set("p1", "first", 1);
    // "missing" fails because create is 0; the same word with create 1 would be made. "word 2 of
    // true" shows that the container's error comes back through the chunk. The two selection cases
    // fail as no field is being edited.
    const struct {
        const char* destination;
        int16_t create, itflag;
        int16_t err;
    } cases[] = {
        {"true", 1, 0, kErrCannotReceive},          {"\"text\"", 1, 0, kErrCannotReceive},
        {"missing", 0, 0, kErrCannotReceive},       {"selection", 1, 0, kErrNoEditedField},
        {"the selection", 1, 0, kErrNoEditedField}, {"param 2", 1, 0, kErrBadParameter},
        {"card field 1", 1, 0, kErrNoSuchCard},     {"word 2 of true", 1, 0, kErrCannotReceive},
    };
    for (const auto& c : cases) {
        Resolved r = resolve(c.destination, vars, c.create, c.itflag);
        EXPECT_EQ(r.err, c.err) << c.destination;
        if (!r.err) disposfred(&r.desc.cell);
    }
    // explicitVars: a put never makes a variable.
    mainglobals.interpreter.explicitvars = 1;
    // The default create flag is 1 here, so the refusal comes from explicitvars alone. The check
    // of the table after it shows that the failed resolve left no variable behind.
    EXPECT_EQ(resolve("fresh", vars).err, kErrCannotReceive);
    mainglobals.interpreter.explicitvars = 0;
    EXPECT_EQ(vars.get("fresh"), "<none>");
    // A parameter and the it flag's literal are variables.
    EXPECT_EQ(put("param 1", vars, "changed", atom_into), 0);
    EXPECT_EQ(vars.get("p1"), "changed");
    // With the it flag on, the literal's own text plays no part: the value goes into "it", not
    // into a variable called "x".
    Resolved it = resolve("\"x\"", vars, 1, 1);
    ASSERT_EQ(it.err, 0);
    fred v{};
    textonewfred("answer", &v);
    ASSERT_EQ(pututil(&it.desc, &v, atom_into), 0);
    EXPECT_EQ(vars.get("it"), "answer");
}

TEST_F(Dest, TheMessageBox) {
    Vars vars;
    mainglobals.appshell.msgboxtext = tvhandles::hand("one,two");
    Resolved r = resolve("the message box", vars);
    ASSERT_EQ(r.err, 0);
    // "the", "message" and "box" are three atoms, and the end below is the seven characters of
    // "one,two".
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.desc.destkind, destmessagebox);
    EXPECT_EQ(r.desc.end, 7);
    disposfred(&r.desc.cell);
    Resolved chunk = resolve("item 2 of msg", vars);
    ASSERT_EQ(chunk.err, 0);
    // The second item starts after "one," at offset 4 and runs to the end at 7.
    EXPECT_EQ(chunk.desc.start, 4);
    EXPECT_EQ(chunk.desc.end, 7);
    // The put core gives the message box the whole value, whatever the range, and tells the card.
    fred v{};
    textonewfred("2", &v);
    EXPECT_EQ(pututil(&chunk.desc, &v, atom_into), 0);
    EXPECT_EQ(tvhandles::text(mainglobals.appshell.msgboxtext), "2");
    EXPECT_TRUE(fakes::logged(seams.msg.log, "cardsend putMessage"));
}

// A resolver standing in for the object references: the descriptor of one spot of a test list.
Handle gSpots{};
uint16_t gKind = 3;
int16_t testreadobj(HierSlot*, Atom* atom, const uint8_t*, Handle, int32_t* count, ObjectDescriptor* desc) {
    *count = atom[0].id == atom_card ? 3 : 2;
    desc->kind = gKind;
    // The list stays the test's own: the descriptor just points at it, always at record 0.
    desc->spotlist = gSpots;
    desc->spotindex = 0;
    return 0;
}

TEST_F(Dest, AFieldsStoredTextBetweenItsStylesAndItsTrailer) {
    mainglobals.hooks.eval.readobj = testreadobj;
    // Cleared memory makes the contents handle start out nil, so the first `setspot` has no old
    // text to dispose of.
    gSpots = NewHandleClear(Size(sizeof(SpotRecord)));
    // Builds a field's stored form: a 16-bit style count, the text from offset 2, and zeros up to
    // `bytes`. The text is written whatever the count claims, which lets a case hold a count that
    // does not fit its size.
    auto setspot = [](int16_t kind, int16_t stylecount, const std::string& text, int32_t bytes) {
        uint8_t* spot = HandlePtr(gSpots);
        const int16_t style = spotfield;
        std::memcpy(spot + offsetof(SpotRecord, style), &style, 2);
        std::memcpy(spot + offsetof(SpotRecord, kind), &kind, 2);
        Handle packed = NewHandleClear(Size(bytes));
        std::memcpy(HandlePtr(packed), &stylecount, 2);
        if (!text.empty()) std::memcpy(HandlePtr(packed) + 2, text.data(), text.size());
        Handle old;
        std::memcpy(&old, spot + offsetof(SpotRecord, contents), 4);
        if (validhandle(old)) DisposeHandle(old);
        std::memcpy(HandlePtr(gSpots) + offsetof(SpotRecord, contents), &packed, 4);
    };
    Vars vars;
    // The sizes are count + body + trailer. With 2 + 5 + 14 the text is 2 to 7. One style element
    // takes 20 bytes, so 2 + 20 + 14 puts both ends at 22 and the text is empty. Five elements
    // would need 100 bytes where 21 are there in all, and 8 bytes are fewer than the 16 that the
    // count and the trailer take.
    const struct {
        uint16_t objectkind;
        int16_t spotkind, stylecount;
        int32_t bytes;
        int16_t err;
        int32_t start, end;
    } cases[] = {
        {3, spotfieldkind, 0, 2 + 5 + 14, 0, 2, 7},
        {3, spotfieldkind, -3, 2 + 5 + 14, 0, 2, 7},                 // a negative count has no elements
        {3, spotfieldkind, 1, 2 + 20 + 14, 0, 22, 22},               // one style element, no text
        {3, spotfieldkind, 5, 2 + 5 + 14, kErrDamagedRecord, 0, 0},  // the count claims more than is there
        {3, spotfieldkind, 0, 8, kErrDamagedRecord, 0, 0},           // shorter than the trailer
        {3, spotbutton, 0, 2 + 5 + 14, kErrNotAField, 0, 0},
        {4, spotfieldkind, 0, 2 + 5 + 14, kErrNotASpot, 0, 0},
    };
    for (const auto& c : cases) {
        gKind = c.objectkind;
        setspot(c.spotkind, c.stylecount, "hello", c.bytes);
        // The log is cleared for each case, so a "writeobj" found below belongs to this resolve.
        seams.field.log.clear();
        Resolved r = resolve("card field 1", vars);
        EXPECT_EQ(r.err, c.err) << c.stylecount << " " << c.bytes;
        EXPECT_EQ(fakes::logged(seams.field.log, "writeobj"), c.err != 0) << "released only on an error";
        if (c.err) continue;
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(r.desc.destkind, destspot);
        EXPECT_EQ(r.desc.cell.kind, kFredView);
        EXPECT_EQ(r.desc.start, c.start);
        EXPECT_EQ(r.desc.end, c.end);
    }
    // A chunk of the field narrows inside the text.
    gKind = 3;
    setspot(spotfieldkind, 0, "ab,cd", 2 + 5 + 14);
    Resolved r = resolve("item 2 of field 1", vars);
    ASSERT_EQ(r.err, 0);
    // "ab,cd" starts at offset 2 of the packed handle, so the item that is at 3 in the text is at
    // 5 here and ends at 7. The style count in front is part of the offsets.
    EXPECT_EQ(r.desc.start, 5);
    EXPECT_EQ(r.desc.end, 7);
    Handle packed;
    std::memcpy(&packed, HandlePtr(gSpots) + offsetof(SpotRecord, contents), 4);
    // `setspot` frees only the text it replaces, so the last one is freed by hand, before the list
    // that holds its handle.
    DisposeHandle(packed);
    DisposeHandle(gSpots);
    gSpots = nilhandle;
}

TEST_F(Dest, HelpersAndLoweval) {
    Vars vars;
    // The last argument is the parameter number that `getparam` looks for; number 3 is left out on
    // purpose to get the 0 answer.
    vars.set("a", "1", 1);
    vars.set("b", "2", 2);
    VarRecord rec{};
    EXPECT_EQ(getparam(vars.table, &rec, 2), 1);
    EXPECT_EQ(rec.flag, 2);
    EXPECT_EQ(getparam(vars.table, &rec, 3), 0);
    Line fields("card field 1");
    Line plain("card 1");
    EXPECT_EQ(isfieldcont(fields.atoms()), 1);
    EXPECT_EQ(isfieldcont(plain.atoms()), 0);
    ObjectDescriptor desc{};
    fred v{};
    // The three kinds chosen all return before the sender's hook is called: 10 is refused, 3 fails
    // on the window that the zeroed descriptor lacks, and 7 answers 0 at once.
    desc.kind = 10;
    EXPECT_EQ(loweval(fields.atoms(), fields.script(), vars.table, &v, &desc), kErrBadParameter);
    desc.kind = 3;
    EXPECT_EQ(loweval(fields.atoms(), fields.script(), vars.table, &v, &desc), kErrWindowNotOpen);
    desc.kind = 7;
    EXPECT_EQ(loweval(fields.atoms(), fields.script(), vars.table, &v, &desc), 0);
}

}  // namespace

// Set target resolution over the reference fixture: what dofront consumes with and without "the", its
// errors, the atom stack balanced after every row, the holds released, and the value step doback.
#include "runtime/setters/setfrontRT.h"

#include "platform/process/SystemLog.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/objrefs_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace reftest;

namespace {

// Filled by the sink that SetUp installs. It sits outside the fixture because that lambda captures
// nothing, and it is cleared before each test.
std::vector<std::string> logged;
uint32_t beeps = 0;  // the platform's count of alert sounds when the test began

// Opens a spotted fixture project and installs the real evaluator, then checks on both sides of
// each test that the atom stack is empty. A test that leaves an entry behind therefore fails in
// TearDown even if its own checks pass.
struct Front : ::testing::Test {
    World world;
    ProjectContext* ctx = nullptr;
    void SetUp() override {
        ctx = openspotted(world, "Main");
        // The real evaluator in place of the fixture's, with the constants.
        ASSERT_EQ(
            startupkit::install({"initeval", "chunkhooks", "expressionhooks", "refevaluators", "evalhooks",
                                 "interpreterhooks", "commandtable", "functiontable", "commandhooks"}),
            0);
        logged.clear();
        beeps = BeepCount();
        SetSystemLogSink([](int16_t priority, const char* line) {
            EXPECT_EQ(priority, kSystemLogNotice);
            logged.push_back(line);
        });
        ASSERT_EQ(atomstackdepth(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(atomstackdepth(), 0);
        // The sink and the hooks are process-wide, so they are put back here; otherwise later
        // tests would run with this fixture's evaluator and log capture.
        SetSystemLogSink(nullptr);
        mainglobals.hooks.eval = EvalHooks{};
        mainglobals.hooks.interpreter = InterpreterHooks{};
        mainglobals.hooks.command = CommandHooks{};
        reseteval();
        undoinstalls();
    }
};

}  // namespace

// Runs each phrase through dofront with keep 0 and compares the error, the atom count, the stack
// depth and the holds. Rows pushed with success are then resolved twice more from the stack, once
// read and once popped.
TEST_F(Front, ConsumesThePhraseAndLeavesTheStackAsItWas) {
    struct Case {
        const char* source;  // the statement after "set"
        int16_t mode;
        int16_t err;
        // Atoms up to and including "to": "the hilite of button 1 to" is 6. The failing rows leave
        // this and kind out, so both are zero there.
        int32_t consumed;
        uint16_t kind;
    };
    const Case cases[] = {
        {"the hilite of button 1 to true", kFrontPlain, 0, 6, kObjectSpot},
        {"hilite of button 1 to true", kFrontPlain, 0, 5, kObjectSpot},
        {"the hilite in button \"Go\" of card 2 to true", kFrontPlain, 0, 9, kObjectSpot},
        {"the name of card 2 to x", kFrontPush, 0, 6, kObjectCard},
        {"the textStyle of word 2 of field 1 to bold", kFrontPush, 0, 9, kObjectSpot},
        {"hilite button 1 to true", kFrontPush, kErrChunkNoOf},
        {"the hilite", kFrontPush, kErrChunkNoOf},
        {"the", kFrontPush, kErrChunkNoOf},
        {"the hilite of button 1 true", kFrontPush, kErrChunkBadIndex},
        {"the hilite of button 1", kFrontPush, kErrChunkBadIndex},
        {"the hilite of button \"Nope\" to true", kFrontPush, kErrNotASpot},
        {"the name of item 3 of menu 1 to Open", kFrontPush, kErrNoSuchMenuItem},
        {"the hilite of button 1 of card 9 to true", kFrontPlain, kErrNoSuchCard},
    };
    const Holds before = holds();
    for (const Case& c : cases) {
        Lexed l(c.source);
        ObjectDescriptor desc{};
        // A stale nonzero value, as a reused descriptor might carry; dofront zeroes the field
        // before it parses.
        desc.chunkflag = 5;
        // Starts at -1 so that the 0 expected on failure shows that dofront wrote it.
        int32_t consumed = -1;
        const int16_t err = dofront(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &desc, 0, c.mode);
        EXPECT_EQ(err, c.err) << c.source;
        // A push that fails later in the parse is popped again, so only a successful push row
        // leaves one entry.
        const int32_t pushed = c.mode == kFrontPush && err == 0 ? 1 : 0;
        EXPECT_EQ(atomstackdepth(), pushed) << c.source;
        if (err == 0) {
            EXPECT_EQ(consumed, c.consumed) << c.source;
            EXPECT_EQ(desc.kind, c.kind) << c.source;
            EXPECT_EQ(l.atoms()[consumed - 1].id, atom_to) << c.source;
            // Released: the descriptor names no record the release let go.
            EXPECT_FALSE(desc.wind.cardata) << c.source;
            EXPECT_FALSE(desc.wind.cardspots) << c.source;
            EXPECT_FALSE(desc.spotlist) << c.source;
        } else {
            EXPECT_EQ(consumed, 0) << c.source;
        }
        if (pushed) {
            // Read again from the stack (kept), then taken off it: the same phrase.
            ObjectDescriptor again{};
            int32_t n = 0;
            EXPECT_EQ(dofront(nullptr, nullptr, l.script(), nilhandle, &n, &again, 0, kFrontRead), 0);
            EXPECT_EQ(n, c.consumed);
            EXPECT_EQ(atomstackdepth(), 1);
            again = ObjectDescriptor{};
            EXPECT_EQ(dofront(nullptr, nullptr, l.script(), nilhandle, &n, &again, 1, kFrontPop), 0);
            EXPECT_EQ(n, c.consumed);
            EXPECT_EQ(atomstackdepth(), 0);
            // The pop call used keep 1, so the object is still held here and must be released
            // before the holds are compared.
            writeobj(&again);
        }
        EXPECT_EQ(holds(), before) << c.source;
    }
    // The failing rows are ordinary parse or lookup errors, not misuse of the stack, so none of
    // them may log a line.
    EXPECT_TRUE(logged.empty());
}

TEST_F(Front, KeepHoldsTheObjectUntilTheCallerReleasesIt) {
    const Holds before = holds();
    Lexed l("the hilite of button 1 of card 2 to true");
    ObjectDescriptor desc{};
    int32_t n = 0;
    ASSERT_EQ(dofront(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc, 1, kFrontPlain), 0);
    // With keep 1 the descriptor's handles are left in place, in contrast to the released rows of
    // the test above.
    EXPECT_NE(holds(), before);
    EXPECT_TRUE(desc.spotlist);
    writeobj(&desc);
    EXPECT_EQ(holds(), before);
}

// Makes three wrong uses in turn: reading an empty stack, pushing no atom, popping an empty stack.
// Each gives one beep and one line, hence the count of 3 and the order of the lines below.
TEST_F(Front, MisuseOfTheStackBeepsAndLogsOnce) {
    ObjectDescriptor desc{};
    int32_t n = 0;
    EXPECT_EQ(dofront(nullptr, nullptr, nullptr, nilhandle, &n, &desc, 0, kFrontRead), kErrBadParameter);
    // dofront reports the missing atom itself and pushes nothing, so its failure path does not pop
    // and adds no second line.
    EXPECT_EQ(dofront(nullptr, nullptr, nullptr, nilhandle, &n, &desc, 0, kFrontPush), kErrBadParameter);
    popatom(nullptr);
    EXPECT_EQ(BeepCount() - beeps, 3u);
    const std::vector<std::string> lines = {"Attempted to read empty atomstack!\n",
                                            "Attempted to push empty atomptr!\n",
                                            "Attempted to pop empty atomstack!\n"};
    EXPECT_EQ(logged, lines);
    EXPECT_EQ(atomstackdepth(), 0);
}

// A pushed phrase of the running script is kept as its list and index: it is found again after the list
// moved, and reads as no position once the list is gone.
TEST_F(Front, PushedPhrasesAreLookedUpAgain) {
    Lexed l("the hilite of button 1 to true");
    HierSlot slot{};
    slot.atoms = l.list;
    // Index 1 rather than 0, so that finding the atom again depends on the stored index as well as
    // on the list.
    pushatom(&slot, l.atoms() + 1);
    // The list gets a new block under the same handle (the old block is freed).
    const Size size = GetHandleSize(l.list);
    // The bytes are saved first because EmptyHandle frees the block and the reallocated one does
    // not bring the old contents back.
    std::vector<uint8_t> bytes(HandlePtr(l.list), HandlePtr(l.list) + size);
    EmptyHandle(l.list);
    ReallocateHandle(l.list, size);
    std::memcpy(HandlePtr(l.list), bytes.data(), bytes.size());
    EXPECT_EQ(readatom(), l.atoms() + 1);
    // A list that is gone reads as no position, and resolving from it answers 2 and pops it.
    Handle gone = l.list;
    // HandToHand puts a copy's handle in gone, so disposing of it leaves l.list, which the first
    // entry names, alive.
    ASSERT_EQ(HandToHand(&gone), noErr);
    HierSlot other{};
    other.atoms = gone;
    pushatom(&other, reinterpret_cast<Atom*>(HandlePtr(gone)));
    DisposeHandle(gone);
    EXPECT_EQ(readatom(), nullptr);
    ObjectDescriptor desc{};
    int32_t n = 0;
    // The pop removes the entry although its list is dead; the lookup then gives no position,
    // which dofront answers with kErrBadParameter.
    EXPECT_EQ(dofront(nullptr, nullptr, l.script(), nilhandle, &n, &desc, 0, kFrontPop), kErrBadParameter);
    Atom* top = nullptr;
    // The first entry was underneath and still resolves. Taking it off also empties the stack, as
    // TearDown requires.
    popatom(&top);
    EXPECT_EQ(top, l.atoms() + 1);
}

// Follows the sequence a setter uses: dofront with kFrontPush and keep 0, then doback on the atoms
// after "to". The rows cover a constant, a computed value, words left over after the value and an
// expression that does not parse.
TEST_F(Front, BackEvaluatesTheValueAndResolvesAgainHeld) {
    struct Case {
        const char* source;
        // A negative entry stands for some positive error whose exact code is not checked.
        int16_t err;
        const char* value;
    };
    const Case cases[] = {
        {"the hilite of button 1 of card 2 to true", 0, "true"},
        {"the hilite of button 1 of card 2 to 2 + 3", 0, "5"},
        {"the hilite of button 1 to true false", kErrExpectedEndOfLine},
        {"the hilite of button 1 to (", -1},
    };
    const Holds before = holds();
    for (const Case& c : cases) {
        Lexed l(c.source);
        ObjectDescriptor desc{};
        int32_t n = 0;
        ASSERT_EQ(dofront(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc, 0, kFrontPush), 0);
        fred value{};
        const int16_t err = doback(nullptr, l.atoms() + n, l.script(), nilhandle, &value, &desc);
        // doback removes the pushed entry on success and on both kinds of failure.
        EXPECT_EQ(atomstackdepth(), 0) << c.source;
        if (c.err < 0) {
            EXPECT_GT(err, 0) << c.source;
        } else {
            EXPECT_EQ(err, c.err) << c.source;
        }
        if (err == 0) {
            Str255 s;
            fredtostring(&value, s);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 1), s[0]), c.value);
            // On success the caller owns the value and holds the object, so both are released
            // here: the cell by disposfred and the object by writeobj.
            disposfred(&value);
            EXPECT_NE(holds(), before) << c.source;
            EXPECT_EQ(desc.kind, kObjectSpot);
            writeobj(&desc);
        }
        // Holds for failing rows as well, where doback must leave nothing held for the caller.
        EXPECT_EQ(holds(), before) << c.source;
    }
}

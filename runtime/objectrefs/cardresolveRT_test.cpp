// Card reference resolution on the fixture project: numbers, positions and wrap-round, names, the
// per-background walks, other windows and projects, and what lowcard gives a descriptor.
#include "runtime/objectrefs/cardresolveRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using namespace reftest;

namespace {

struct Resolve : MainProject {
    // Resolves the text: the error, and the window and card numbers through the out-parameters.
    int16_t resolve(const std::string& source, int32_t* window, int32_t* card,
                    ProjectContext** project = nullptr) {
        Lexed l(source);
        CardForm form{};
        int32_t consumed = 0;
        int16_t err = buildform(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &form, 1);
        ProjectContext* p = nullptr;
        if (!err) err = formtonums(&form, &p, card, window, 0);
        if (project) *project = p;
        disposeform(&form);
        return err;
    }
};

struct ResolveCase {
    const char* source;
    int16_t err;
    int32_t window, card;
};

// The current window shows card 4 (background P) of window 1.
TEST_F(Resolve, NumbersPositionsAndNames) {
    world.openwindow(ctx, 1, 4);
    const ResolveCase cases[] = {
        {"card 2", 0, 1, 2},
        {"card", 0, 1, 4},
        {"card 0", kErrNoSuchCard, 0, 0},
        {"card 6", kErrNoSuchCard, 0, 0},
        {"window 0", kErrNoSuchWindow, 0, 0},
        {"window 3", kErrNoSuchWindow, 0, 0},
        {"card 5 of window 2", kErrNoSuchCard, 0, 0},  // window 2 has 3 cards
        {"last card", 0, 1, 5},
        {"middle card", 0, 1, 3},  // 5 cards: 5/2 + 1
        {"middle card of window 2", 0, 2, 2},
        {"middle window", 0, 2, 1},  // 2 windows: window 2, its first card
        {"next card", 0, 1, 5},
        {"prev card", 0, 1, 3},
        {"card id 1003", 0, 1, 3},
        {"card id 9", kErrNoSuchCard, 0, 0},
        {"card \"intro\"", 0, 1, 1},  // names match whatever their case
        {"card \"FIVE\"", 0, 1, 5},
        {"card \"nobody\"", kErrNoSuchCard, 0, 0},
        {"card 1 of window \"second\"", 0, 2, 1},
        {"card 1 of window id 101", 0, 2, 1},
        {"window \"nowhere\"", kErrNoSuchWindow, 0, 0},
        {"this card", 0, 1, -99},
        // Background parts: numbers follow first use (P 1, Q 2, R 3).
        {"card 2 of bkgnd 1", 0, 1, 2},
        {"card 3 of bkgnd 1", 0, 1, 4},
        {"card 1 of bkgnd 3", 0, 1, 5},
        {"card 2 of bkgnd 3", kErrNoSuchCard, 0, 0},
        {"bkgnd 4", kErrNoSuchBackground, 0, 0},
        {"card 1 of bkgnd \"q\"", 0, 1, 3},
        {"card 1 of bkgnd id 2001", 0, 1, 3},
        {"bkgnd id 2009", kErrNoSuchBackground, 0, 0},
        {"bkgnd 1", 0, 1, 4},               // window 1 shows background P: its shown card
        {"bkgnd 2", 0, 1, 3},               // another background: its first card
        {"next card of bkgnd 1", 0, 1, 1},  // card 4 is P's third and last: wraps to its first
        {"prev card of bkgnd 1", 0, 1, 2},
        {"next card of bkgnd 2", 0, 1, 3},  // card 4 is not Q's: the first Q card after it, wrapping
        {"prev card of bkgnd 3", 0, 1, 5},  // searching backwards from card 4 wraps to card 5
        {"last card of bkgnd 1", 0, 1, 4},
        {"middle card of bkgnd 1", 0, 1, 2},
        {"next bkgnd", 0, 1, 3},  // background 2 (Q), not shown: its first card
        {"prev bkgnd", 0, 1, 5},  // wraps to background 3 (R)
    };
    for (const ResolveCase& c : cases) {
        int32_t window = 0, card = 0;
        int16_t err = resolve(c.source, &window, &card);
        EXPECT_EQ(err, c.err) << c.source;
        if (!err && !c.err) {
            EXPECT_EQ(window, c.window) << c.source;
            EXPECT_EQ(card, c.card) << c.source;
        }
    }
}

TEST_F(Resolve, NextAndPreviousWrapRound) {
    const struct {
        int32_t shown;
        const char* source;
        int32_t card;
    } cases[] = {{5, "next card", 1}, {1, "prev card", 5}, {5, "card 3", 3}};
    for (const auto& c : cases) {
        world.closeall();
        ctx = world.open("Main");
        world.openwindow(ctx, 1, c.shown);
        int32_t window = 0, card = 0;
        ASSERT_EQ(resolve(c.source, &window, &card), 0) << c.source;
        EXPECT_EQ(card, c.card) << c.source;
    }
}

TEST_F(Resolve, MiddleOfFourIsThree) {
    world.closeall();
    ProjectSpec s = cards(4);
    world.write(s, "Four");
    ctx = world.open("Four");
    world.openwindow(ctx, 1, 1);
    int32_t window = 0, card = 0;
    ASSERT_EQ(resolve("middle card", &window, &card), 0);
    EXPECT_EQ(card, 3);
}

TEST_F(Resolve, EmptyWindowHasNoCards) {
    world.closeall();
    ProjectSpec s = fixture();
    s.windows.push_back({"Empty", 102, {}});
    world.write(s, "WithEmpty");
    ctx = world.open("WithEmpty");
    world.openwindow(ctx, 1, 1);
    int32_t window = 0, card = 0;
    EXPECT_EQ(resolve("card 1 of window 3", &window, &card), kErrNoCards);
}

// Another project, named by a folder-relative path: opened for the reference, found again by name.
TEST_F(Resolve, OtherProjectByRelativePath) {
    world.openwindow(ctx, 1, 2);
    world.write(cards(7), "Sub/Demo");
    int32_t window = 0, card = 0;
    ProjectContext* other = nullptr;
    ASSERT_EQ(resolve("card 6 of project \":Sub:Demo\"", &window, &card, &other), 0);
    ASSERT_NE(other, ctx);
    EXPECT_EQ(card, 6);
    EXPECT_EQ(window, 1);  // no window of it is open: window 1
    EXPECT_EQ(mainglobals.recordstore.projects, other);
    // Found again among the open projects by its name.
    ProjectContext* again = nullptr;
    ASSERT_EQ(resolve("card 1 of project \"Demo\"", &window, &card, &again), 0);
    EXPECT_EQ(again, other);
    dumpfile(other);  // nothing of it is held: it closes
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
}

// A project that cannot be found or opened is a script error; the running project stays as it was.
TEST_F(Resolve, MissingOrDamagedProjectIsAScriptError) {
    world.openwindow(ctx, 1, 2);
    int32_t window = 0, card = 0;
    EXPECT_EQ(resolve("card 1 of project \"Nowhere\"", &window, &card), kErrFileNotFound);
    EXPECT_EQ(resolve("card 1 of project \":Sub:Nowhere\"", &window, &card), kErrFileNotFound);
    std::vector<uint8_t> junk(2048, 0x5A);
    writefile(world.folder.file("Junk"), junk);
    int16_t err = resolve("card 1 of project \":Junk\"", &window, &card);
    EXPECT_NE(err, 0);
    EXPECT_TRUE(err == kErrNotAProject || err == kErrProjectDamaged || err == kErrProjectNotFound) << err;
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    EXPECT_EQ(ctx->next, nullptr);
    EXPECT_EQ(resolve("card 2", &window, &card), 0);
}

// A failed resolution closes the project it opened.
TEST_F(Resolve, FailureClosesWhatItOpened) {
    world.openwindow(ctx, 1, 2);
    world.write(cards(3), "Small");
    int32_t window = 0, card = 0;
    EXPECT_EQ(resolve("card 9 of project \":Small\"", &window, &card), kErrNoSuchCard);
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    EXPECT_EQ(ctx->next, nullptr);
}

// A project another program has open for writing: the file check finds it busy; when this user may
// only read it anyway, it opens read-only and the result says that another program writes it.
TEST_F(Resolve, AProjectAnotherProgramWritesIsBusyOrOpensReadOnlyAndSaysSo) {
    world.openwindow(ctx, 1, 2);
    world.write(cards(3), "Busy");
    ProjectContext writer{};
    ASSERT_EQ(openstar(world.folder.vrefnum, world.folder.dirid, PName("Busy"), &writer), 0);
    ASSERT_EQ(writer.cantmodify, 0);
    KeepState keep(mainglobals.valuecore.resulttext);
    mainglobals.valuecore.resulttext = tvhandles::hand("old");
    int32_t window = 0, card = 0;
    ProjectContext* other = nullptr;
    EXPECT_EQ(resolve("card 2 of project \":Busy\"", &window, &card, &other), kErrProjectNotFound);
    EXPECT_EQ(tvhandles::text(mainglobals.valuecore.resulttext), "old");
    ASSERT_EQ(chmod(world.folder.file("Busy").c_str(), 0444), 0);
    ASSERT_EQ(resolve("card 2 of project \":Busy\"", &window, &card, &other), 0);
    EXPECT_EQ(card, 2);
    EXPECT_EQ(other->cantmodify, 1);
    EXPECT_EQ(other->writtenelsewhere, 1);
    EXPECT_EQ(tvhandles::text(mainglobals.valuecore.resulttext),
              "The project is open for writing in another program: it is open read-only here.");
    dumpfile(other);
    // The same file with no one writing it opens read-only without a word.
    closestar(&writer);
    SetHandleSize(mainglobals.valuecore.resulttext, 0);
    ASSERT_EQ(resolve("card 2 of project \":Busy\"", &window, &card, &other), 0);
    EXPECT_EQ(other->cantmodify, 1);
    EXPECT_EQ(other->writtenelsewhere, 0);
    EXPECT_EQ(tvhandles::text(mainglobals.valuecore.resulttext), "");
    dumpfile(other);
    DebugDisposeHandle(mainglobals.valuecore.resulttext);
}

struct LowCard : Resolve {
    int16_t low(const std::string& source, ObjectDescriptor* desc) {
        Lexed l(source);
        int32_t consumed = 0;
        return lowcard(nullptr, l.atoms(), l.script(), nilhandle, &consumed, desc, 1);
    }
};

TEST_F(LowCard, ShownCardIsTheWindowsOwnRecord) {
    world.openwindow(ctx, 1, 4);
    ObjectDescriptor desc{};
    ASSERT_EQ(low("this card", &desc), 0);
    EXPECT_EQ(desc.wind.cardnum, 4);
    EXPECT_EQ(desc.wind.window, world.windows.table[0].window);
    EXPECT_EQ(desc.wind.cardata.id, world.windows.table[0].cardata.id);
}

// Another card of an open window: its card and background are loaded into an offscreen copy.
TEST_F(LowCard, OtherCardOfOpenWindow) {
    world.openwindow(ctx, 1, 4);
    ObjectDescriptor desc{};
    ASSERT_EQ(low("card 3", &desc), 0);
    EXPECT_EQ(desc.wind.cardnum, 3);
    EXPECT_EQ(desc.wind.window, 0u);
    EXPECT_EQ(desc.wind.thetool, 100);
    EXPECT_EQ(desc.wind.cardid, built.cardrecs[0][2]);
    EXPECT_EQ(desc.wind.carduser, cardid(1, 3));
    EXPECT_EQ(desc.wind.backid, built.backrecs[1]);
    EXPECT_EQ(desc.wind.backuser, 2001);
    world.release(&desc);
}

// A window that is not open: the copy is built from the project; "this card" has no card to show.
TEST_F(LowCard, WindowNotOpen) {
    world.openwindow(ctx, 1, 4);
    ObjectDescriptor desc{};
    EXPECT_EQ(low("this card of window 2", &desc), kErrNoSuchCard);
    ASSERT_EQ(low("card 2 of window 2", &desc), 0);
    EXPECT_EQ(desc.wind.windnum, 2);
    EXPECT_EQ(desc.wind.winduser, 101);
    EXPECT_EQ(desc.wind.windid, built.windrecs[1]);
    EXPECT_EQ(desc.wind.cardnum, 2);
    EXPECT_EQ(desc.wind.carduser, cardid(2, 2));
    EXPECT_TRUE(validhandle(desc.wind.windlib));
    world.release(&desc);
    // Only a check: nothing stays held.
    EXPECT_EQ(low("card 3 of window 2", nullptr), 0);
    world.openwindow(ctx, 2, 1, false);
    ObjectDescriptor shown{};
    ASSERT_EQ(low("this card of window 2", &shown), 0);
    EXPECT_EQ(shown.wind.cardnum, 1);
}

// With colour on, the offscreen copy gets its own copies of the card's and the background's colour
// tables, never the shown window's; with colour off it gets none.
TEST_F(LowCard, OffscreenCopyTakesItsOwnColourTables) {
    KeepState<int16_t, RefHooks> keep{mainglobals.rendering.hascolor, mainglobals.hooks.refs};
    static std::vector<int16_t> asked;
    asked.clear();
    mainglobals.hooks.refs.getclut = [](ProjectContext*, int16_t id, Handle* out) -> int16_t {
        asked.push_back(id);
        *out = DebugNewHandleClear(8);
        return 1;
    };
    world.openwindow(ctx, 1, 4);
    mainglobals.rendering.hascolor = 0;
    ObjectDescriptor plain{};
    ASSERT_EQ(low("card 3", &plain), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(validhandle(plain.wind.cardclut));
    world.release(&plain);
    mainglobals.rendering.hascolor = 1;
    for (const char* source : {"card 3", "card 2 of window 2"}) {
        SCOPED_TRACE(source);
        asked.clear();
        ObjectDescriptor desc{};
        ASSERT_EQ(low(source, &desc), 0);
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_TRUE(validhandle(desc.wind.cardclut));
        EXPECT_TRUE(validhandle(desc.wind.backclut));
        EXPECT_NE(desc.wind.cardclut, desc.wind.backclut);
        EXPECT_NE(desc.wind.cardclut, world.windows.table[0].cardclut);
        DebugForgetHandle(&desc.wind.cardclut);
        DebugForgetHandle(&desc.wind.backclut);
        world.release(&desc);
    }
}

// With a second, disposed window in the table, haswind passes over it.
TEST_F(LowCard, DisposedWindowIsNotOpen) {
    world.openwindow(ctx, 1, 4);
    world.openwindow(ctx, 2, 1, false);
    world.windows.disposed.push_back(world.windows.table[1].window);
    ObjectDescriptor desc{};
    EXPECT_EQ(low("this card of window 2", &desc), kErrNoSuchCard);
}

}  // namespace

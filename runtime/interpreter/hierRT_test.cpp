// The compiled-script cache: sharing, holds, doomed entries, eviction, refused scripts, secured scripts.
#include "runtime/interpreter/hierRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/errors.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "testing/script/scriptkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

HierSlot* entry(int32_t i) {
    return reinterpret_cast<HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache)) + i;
}

Handle text(const std::string& s) {
    return ScriptKit::maketext(s);
}

// The owner texts "card id 0" to "card id n-1", each in a handle of its own.
std::vector<Handle> ownertexts(int n) {
    std::vector<Handle> owners;
    for (int i = 0; i < n; i++) owners.push_back(text("card id " + std::to_string(i)));
    return owners;
}

std::function<void(HierSlot*)> probe;

int16_t probecom(HierSlot* context, Atom* atom, const uint8_t* t, Handle vars) {
    if (atom->length == 5 && std::memcmp(t + atom->offset, "probe", 5) == 0) {
        if (probe) probe(context);
        return 0;
    }
    return kErrNotHandled;
}

// The start-up's hooks with the probe as the built-in commands.
struct WithProbe {
    StartupHooks hooks;
    WithProbe() { mainglobals.hooks.interp.syscom = probecom; }
    ~WithProbe() { probe = nullptr; }
};

// The plain variant's securing step (the inverse of the restore).
Handle secured(const std::string& plain, uint32_t variant) {
    std::string body = plain;
    if (variant == 0) {
        for (char& c : body) {
            uint8_t b = uint8_t(c);
            c = char(uint8_t((b << 3) | (b >> 5)) ^ secureplainmask);
        }
    } else {
        uint8_t state = securechainseed;
        for (char& c : body) {
            uint8_t stored = uint8_t(uint8_t(c) ^ state);
            c = char(stored);
            state = uint8_t(state * 5 + stored + 1);
        }
    }
    std::string head = "TVSC";
    for (int i = 3; i >= 0; i--) head += char((variant >> (8 * i)) & 0xFF);
    return ScriptKit::makescript(head + body);
}

// Two sends to the same object make one entry, held once during each send and unused after.
TEST(HierRT, OneEntryHeldDuringEachSend) {
    WithProbe hooks;
    ScriptKit kit;
    kit.load("on f\rprobe\rend f\r");
    std::vector<int32_t> counts;
    probe = [&](HierSlot*) { counts.push_back(entry(0)->usecount); };
    ASSERT_EQ(kit.call("f"), 0);
    ASSERT_EQ(kit.call("f"), 0);
    // The object's entry and the empty script's level-7 entry.
    EXPECT_EQ(interpreterown().scriptcachecount, 2);
    // The running handler holds its own entry besides the path's hold.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(entry(0)->usecount, 0);
    EXPECT_EQ(entry(1)->usecount, 0);
}

// The key is the level and the owner text: a button and a menu (both level 2) never share.
TEST(HierRT, KeyIsLevelAndOwner) {
    ScriptKit kit;
    Handle script = ScriptKit::makescript("on f\rend f\r");
    Handle button = text("card button id 1 of card id 2"), menu = text("menu id 1");
    HierSlot a{}, b{}, c{}, d{};
    ASSERT_EQ(makehier(script, 2, button, &a), 0);
    ASSERT_EQ(makehier(script, 2, menu, &b), 0);
    ASSERT_EQ(makehier(script, 3, menu, &c), 0);
    ASSERT_EQ(makehier(script, 2, button, &d), 0);
    EXPECT_EQ(interpreterown().scriptcachecount, 3);
    EXPECT_EQ(a.created, d.created);
    EXPECT_EQ(entry(0)->usecount, 2);
    EXPECT_NE(a.created, b.created);
    for (HierSlot* s : {&a, &b, &c, &d}) releasehier(s);
    for (Handle h : {script, button, menu}) DebugDisposeHandle(h);
}

// The stamp counter shared with the record cache runs past 2^31, and past 2^32 to 0, while entries are
// made and used: a live entry never reads as doomed (a release keeps it cached, a send after the wrap
// leaves its entry cached), and eviction takes the entry used longest ago across the wrap.
TEST(HierRT, StampsWrapWithoutDoomingOrMisorderingEntries) {
    // Eight entries are made, then used again in order: the counter wraps between entry 0's last use
    // and entry 1's.
    for (const uint32_t start : {0x7FFFFFF6u, 0xFFFFFFF6u}) {
        ScriptKit kit;
        setscriptcache(8);
        mainglobals.recordstore.virstamp = int32_t(start);
        Handle script = ScriptKit::makescript("on f\rend f\r");
        std::vector<Handle> owners = ownertexts(9);
        HierSlot s{};
        for (int round = 0; round < 2; round++)
            for (int i = 0; i < 8; i++) {
                ASSERT_EQ(makehier(script, 3, owners[size_t(i)], &s), 0);
                releasehier(&s);
            }
        ASSERT_EQ(interpreterown().scriptcachecount, 8) << start;
        for (int32_t i = 0; i < 8; i++) {
            EXPECT_EQ(entry(i)->doomed, 0) << start << " " << i;
            EXPECT_EQ(entry(i)->usecount, 0) << start << " " << i;
        }
        ASSERT_EQ(makehier(script, 3, owners[8], &s), 0);
        releasehier(&s);
        EXPECT_EQ(interpreterown().scriptcachecount, 8);
        for (int32_t i = 0; i < 8; i++) EXPECT_FALSE(equalme("card id 0", 9, entry(i)->owner)) << start;
        // A handler sent to twice after the wrap runs from one entry that stays cached.
        kit.load("on g\rend g\r", 3, "card id 99");
        ASSERT_EQ(kit.call("g"), 0);
        const int32_t count = interpreterown().scriptcachecount;
        ASSERT_EQ(kit.call("g"), 0);
        EXPECT_EQ(interpreterown().scriptcachecount, count);
        for (int32_t i = 0; i < count; i++) EXPECT_EQ(entry(i)->doomed, 0) << start << " " << i;
        for (Handle h : owners) DebugDisposeHandle(h);
        DebugDisposeHandle(script);
    }
}

TEST(HierRT, ScriptCacheLimitIsClamped) {
    ScriptKit kit;
    for (auto [set, stored] : {std::pair{100, 31}, {31, 31}, {30, 30}, {8, 8}, {3, 8}, {-5, 8}}) {
        setscriptcache(set);
        EXPECT_EQ(mainglobals.interpreter.scriptcachelimit, stored) << set;
    }
}

// At the limit a new entry evicts the unused entry used longest ago; while every entry is held the
// cache grows past the limit and shrinks back through later evictions.
TEST(HierRT, EvictsTheOldestUnusedEntry) {
    ScriptKit kit;
    setscriptcache(8);
    Handle script = ScriptKit::makescript("on f\rend f\r");
    std::vector<Handle> owners = ownertexts(10);
    HierSlot s{};
    for (int i = 0; i < 8; i++) {
        ASSERT_EQ(makehier(script, 3, owners[size_t(i)], &s), 0);
        releasehier(&s);
    }
    // Touch entry 0 so that entry 1 is the oldest.
    ASSERT_EQ(makehier(script, 3, owners[0], &s), 0);
    releasehier(&s);
    ASSERT_EQ(makehier(script, 3, owners[8], &s), 0);
    releasehier(&s);
    EXPECT_EQ(interpreterown().scriptcachecount, 8);
    for (int i = 0; i < 8; i++) EXPECT_FALSE(equalme("card id 1", 9, entry(i)->owner)) << i;

    // Every entry held: a ninth is cached anyway.
    std::vector<HierSlot> held(9);
    for (int i = 0; i < 9; i++) ASSERT_EQ(makehier(script, 3, owners[size_t(i)], &held[size_t(i)]), 0);
    EXPECT_EQ(interpreterown().scriptcachecount, 9);
    EXPECT_EQ(cleanhier(), 0);  // through the record store's hook
    for (HierSlot& h : held) releasehier(&h);
    ASSERT_EQ(makehier(script, 3, owners[9], &s), 0);
    releasehier(&s);
    EXPECT_EQ(interpreterown().scriptcachecount, 9);  // one eviction per new entry

    EXPECT_EQ(cleanhiers(), 1);
    EXPECT_EQ(interpreterown().scriptcachecount, 0);
    EXPECT_EQ(cleanhiers(), 0);
    for (Handle h : owners) DebugDisposeHandle(h);
    DebugDisposeHandle(script);
}

// A script changed while its handler runs: the running handler keeps its atoms, a send made before it
// ends still runs the old script, and the first send after it lexes the new one. A handler that marks
// its own entry and empties the cache keeps running (the running slot holds its entry).
TEST(HierRT, DoomedEntryServesTheRunningSend) {
    WithProbe hooks;
    ScriptKit kit;
    kit.load("on f\rprobe\rprobe\rreturn \"old\"\rend f\ron g\rreturn \"old g\"\rend g\r", 3, "card id 1");
    Handle owner = text("card id 1");
    int calls = 0;
    std::string inner;
    probe = [&](HierSlot*) {
        if (calls++ > 0) return;
        markhier(3, owner);
        EXPECT_EQ(entry(0)->doomed, 1);
        cleanhiers();
        cleanhier();
        // A nested send to the same object before the handler ends shares the doomed entry.
        HierPath path{};
        Handle changed = ScriptKit::makescript("on g\rreturn \"new g\"\rend g\r");
        ASSERT_EQ(makehier(changed, 3, owner, &path.slots[0]), 0);
        ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, 7, nilhandle, &path.slots[1]), 0);
        Handle stop = nilhandle, list = nilhandle;
        buildmess(reinterpret_cast<const uint8_t*>("\x01g"), &stop, &list);
        EXPECT_EQ(sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop),
                          nilhandle, nullptr, 1),
                  0);
        dumphier(&path);
        for (Handle h : {stop, list, changed}) DebugDisposeHandle(h);
    };
    ASSERT_EQ(kit.call("f"), 0);
    EXPECT_EQ(kit.result(), "old");
    EXPECT_EQ(calls, 2);
    // Gone with its last holder; the next send lexes what the object holds now.
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++)
        EXPECT_FALSE(equalme("card id 1", 9, entry(i)->owner));
    kit.load("on g\rreturn \"new g\"\rend g\r");
    ASSERT_EQ(kit.call("g"), 0);
    EXPECT_EQ(kit.result(), "new g");
    DebugDisposeHandle(owner);
}

// A handler called from its own script shares its caller's hold: one that marks the entry and empties the
// cache returns to a caller that keeps running on the old atoms, and the entry leaves when the caller
// returns.
TEST(HierRT, HandlerCalledFromItsOwnScriptRunsOnTheCallersHold) {
    WithProbe hooks;
    ScriptKit kit;
    kit.load("function g n\rprobe\rreturn n * 2\rend g\ron f\rif g(1) = 2 then probe\rreturn g(2)\rend f\r",
             3, "card id 1");
    int calls = 0;
    std::vector<int32_t> counts;
    probe = [&](HierSlot*) {
        counts.push_back(entry(0)->usecount);
        if (calls++ > 0) return;
        Handle owner = text("card id 1");
        markhier(3, owner);
        cleanhiers();
        DebugDisposeHandle(owner);
    };
    ASSERT_EQ(kit.call("f"), 0);
    EXPECT_EQ(kit.result(), "4");
    // The path's hold and the caller's, at each probe.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 2}));
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++)
        EXPECT_FALSE(equalme("card id 1", 9, entry(i)->owner));
}

// The caller's hold shared all the same when the caller's entry was found by a scan of the cache (no
// hold found it last, and the hint lies elsewhere): each call of g from f adds no hold of its own.
TEST(HierRT, HandlerSharesAHoldItsCallerFoundByTheScan) {
    WithProbe hooks;
    ScriptKit kit;
    kit.load("function g n\rprobe\rreturn n * 2\rend g\ron f\rif g(1) = 2 then probe\rreturn g(2)\rend f\r",
             3, "card id 1");
    std::vector<int32_t> counts;
    probe = [&](HierSlot*) { counts.push_back(entry(0)->usecount); };
    for (int32_t hint : {-1, 5}) {
        counts.clear();
        interpreterown().lasthold = InterpreterOwn::LastHold{};
        interpreterown().scriptcachehint = hint;
        ASSERT_EQ(kit.call("f"), 0) << "hint " << hint;
        EXPECT_EQ(kit.result(), "4");
        EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 2})) << "hint " << hint;
    }
}

// A front script whose entry is let go while its handler runs (it removes itself), and the cache then
// emptied: the handler's own hold keeps its atoms and text, and the entry leaves when it returns.
TEST(HierRT, FrontScriptThatRemovesItselfKeepsRunning) {
    WithProbe hooks;
    ScriptKit kit;
    Handle script = ScriptKit::makescript("on f\rprobe\rprobe\rreturn \"still here\"\rend f\r");
    Handle owner = text("card button id 9");
    HierSlot& front = mainglobals.interpreter.prehiers[0];
    ASSERT_EQ(makehier(script, 2, owner, &front), 0);
    front.origin = &front;
    HierPath path{};
    path.slots[0] = front;
    ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, 7, nilhandle, &path.slots[1]), 0);
    bool removed = false;
    probe = [&](HierSlot*) {
        if (removed) return;
        removed = true;
        releasehier(&front);
        front = mainglobals.interpreter.emptyhier;
        front.origin = &front;
        cleanhiers();
    };
    Handle stop = nilhandle, list = nilhandle;
    buildmess(reinterpret_cast<const uint8_t*>("\x01"
                                               "f"),
              &stop, &list);
    EXPECT_EQ(sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop), nilhandle,
                      nullptr, 1),
              0);
    EXPECT_EQ(kit.result(), "still here");
    dumphier(&path);
    cleanhiers();
    EXPECT_EQ(interpreterown().scriptcachecount, 0);
    for (Handle h : {stop, list, script, owner}) DebugDisposeHandle(h);
}

// A memory shortage caches an empty entry under the object's key and answers 37: later sends find it
// and run nothing until the object's script changes (or the entry is evicted). A secured script of
// unknown variant is not cached and makes a level-7 slot that still ends the walk.
TEST(HierRT, ShortageCachesAnEmptyEntryAndUnknownSecuredScriptsAreNotCached) {
    ScriptKit kit;
    Handle script = ScriptKit::makescript("function f\rreturn 1\rend f\r");
    Handle owner = text("card id 5");
    HierSlot s{};
    {
        KeepState keep(mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.memory.nomemory = [](int32_t) -> int16_t { return 1; };
        EXPECT_EQ(makehier(script, 3, owner, &s), kErrNoMemory);
    }
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.firstfunction, -1);
    EXPECT_EQ(s.usecount, 1);
    EXPECT_EQ(GetHandleSize(s.script), 0);
    EXPECT_EQ(interpreterown().scriptcachecount, 1);
    releasehier(&s);
    ASSERT_EQ(makehier(script, 3, owner, &s), 0);  // the empty entry is found
    EXPECT_EQ(s.firstfunction, -1);
    releasehier(&s);
    EXPECT_EQ(markhier(3, owner), 0);  // the script changed: the unused entry goes
    EXPECT_EQ(interpreterown().scriptcachecount, 0);
    ASSERT_EQ(makehier(script, 3, owner, &s), 0);
    EXPECT_GT(s.firstfunction, 0);
    releasehier(&s);
    cleanhiers();

    Handle unknown = secured("function f\rreturn 1\rend f\r", 0x12345678u);
    EXPECT_EQ(securescript(unknown), kScriptUnknown);
    HierPath path{};
    EXPECT_EQ(makehier(unknown, 7, nilhandle, &path.slots[0]), 0);
    EXPECT_EQ(path.slots[0].level, 7);
    EXPECT_EQ(path.slots[0].firstfunction, -1);
    EXPECT_EQ(interpreterown().scriptcachecount, 0);
    dumphier(&path);
    for (Handle h : {script, owner, unknown}) DebugDisposeHandle(h);
}

// killhier takes an entry out of the table and leaves its handles to whoever has them.
TEST(HierRT, KillhierClosesTheGapAndKeepsTheHandles) {
    ScriptKit kit;
    Handle script = ScriptKit::makescript("on f\rend f\r");
    Handle one = text("card id 1"), two = text("card id 2");
    HierSlot a{}, b{};
    ASSERT_EQ(makehier(script, 3, one, &a), 0);
    ASSERT_EQ(makehier(script, 3, two, &b), 0);
    releasehier(&a);
    releasehier(&b);
    EXPECT_EQ(killhier(2), paramErr);
    EXPECT_EQ(killhier(0), noErr);
    ASSERT_EQ(interpreterown().scriptcachecount, 1);
    EXPECT_EQ(reinterpret_cast<HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache))[0].created,
              b.created);
    EXPECT_EQ(GetHandleSize(mainglobals.interpreter.scriptcache), Size(sizeof(HierSlot)));
    for (Handle h : {a.script, a.atoms, a.owner}) EXPECT_TRUE(HandleIsLive(h));
    dropcompiled(a.atoms);
    for (Handle h : {a.script, a.atoms, a.owner, script, one, two}) DebugDisposeHandle(h);
    cleanhiers();
}

// The 24-byte trailer is never lexed: handler text in it finds nothing.
TEST(HierRT, TrailerIsNotLexed) {
    ScriptKit kit;
    std::string trailer = "\ron zz\rend zz\r";
    trailer.resize(kScriptTrailer, ' ');
    Handle script = ScriptKit::maketext("on f\rend f\r" + trailer);
    HierSlot s{};
    ASSERT_EQ(makehier(script, 3, nilhandle, &s), 0);
    const Atom* atoms = s.atomptr;
    int names = 0;
    for (int32_t i = s.firstcommand; i > 0; i = atoms[i].link) names++;
    EXPECT_EQ(names, 1);
    releasehier(&s);
    DebugDisposeHandle(script);
}

// An external's handler text runs through the wrapper script; its entry leaves with the send's path.
TEST(HierRT, BuildhandleWrapsAndDooms) {
    ScriptKit kit;
    StartupHooks hooks;
    Handle body = text("return 41 + 1\r");
    HierPath path{};
    ASSERT_EQ(buildhandle(&path.slots[0], body), 0);
    ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, 7, nilhandle, &path.slots[1]), 0);
    EXPECT_TRUE(equalme("XCMD/XFCN Run Handler Script", 28, path.slots[0].owner));
    Handle stop = nilhandle, list = nilhandle;
    buildmess(reinterpret_cast<const uint8_t*>("\x0EXcomRunHandler"), &stop, &list);
    EXPECT_EQ(sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop), nilhandle,
                      nullptr, 1),
              0);
    EXPECT_EQ(kit.result(), "42");
    dumphier(&path);
    EXPECT_EQ(interpreterown().scriptcachecount, 1);  // only the empty script's
    for (Handle h : {stop, list, body}) DebugDisposeHandle(h);
}

// The usecount of every cache entry, by index.
std::vector<int32_t> usecounts() {
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) counts.push_back(entry(i)->usecount);
    return counts;
}

// Random makes, holds, releases, marks and evictions over a dozen owners: each hold or release changes
// exactly the entry whose stamp a scan of the cache finds, by one (a doomed entry's last release removes
// it and nothing else), whichever entry the previous one touched and however entries moved since; and
// no two entries ever share a stamp. A release that answers its entry still held is right.
TEST(HierRT, HoldsReachTheEntryOfTheirStamp) {
    ScriptKit kit;
    setscriptcache(8);
    Handle script = ScriptKit::makescript("on f\rend f\r");
    std::vector<Handle> owners = ownertexts(12);
    std::vector<HierSlot> held;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto find = [](uint32_t stamp) {
        for (int32_t i = 0; i < interpreterown().scriptcachecount; i++)
            if (entry(i)->created == stamp) return i;
        return -1;
    };
    int32_t stillheld = 0;
    for (int step = 0; step < 4000; step++) {
        const uint32_t op = next(6);
        if (op == 0 || held.empty()) {
            HierSlot s{};
            ASSERT_EQ(makehier(script, 3, owners[next(12)], &s), 0);
            held.push_back(s);
        } else if (op <= 2) {
            const HierSlot& s = held[next(uint32_t(held.size()))];
            const int32_t at = find(s.created);
            std::vector<int32_t> want = usecounts();
            if (at >= 0) want[size_t(at)] += 1;
            holdhier(&s);
            ASSERT_EQ(usecounts(), want) << step;
            if (at >= 0) held.push_back(s);
        } else if (op <= 4) {
            const size_t k = next(uint32_t(held.size()));
            const HierSlot s = held[k];
            held.erase(held.begin() + std::ptrdiff_t(k));
            const int32_t at = find(s.created);
            std::vector<int32_t> want = usecounts();
            if (at >= 0 && --want[size_t(at)] <= 0) {
                if (entry(at)->doomed)
                    want.erase(want.begin() + at);
                else
                    want[size_t(at)] = 0;
            }
            // A release that answers the entry still held leaves it cached with a holder, and the
            // slot's atom list and text live.
            if (releasehierheld(&s)) {
                ASSERT_GE(find(s.created), 0) << step;
                EXPECT_GT(want[size_t(find(s.created))], 0) << step;
                EXPECT_TRUE(HandleIsLive(s.atoms) && HandleIsLive(s.script)) << step;
                stillheld++;
            }
            ASSERT_EQ(usecounts(), want) << step;
        } else if (next(2) == 0) {
            markhier(3, owners[next(12)]);
        } else {
            evicthier();
        }
        for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) {
            ASSERT_NE(entry(i)->created, 0u);
            ASSERT_EQ(find(entry(i)->created), i) << step;
        }
    }
    EXPECT_GT(stillheld, 100);
    for (HierSlot& s : held) releasehier(&s);
    cleanhiers();
    for (Handle h : owners) DebugDisposeHandle(h);
    DebugDisposeHandle(script);
}

// The same random makes, holds, releases, marks and evictions, with the hint moved at random (in range,
// past the end, negative), run once through holdhier and releasehier, once through a plain scan of the
// cache for every hold and release, and once through holdhierkept and releasehierkept (while the cache
// has not moved, a hold at the address the last such hold found and a release at the address its hold
// found): after every step the runs leave the same entries, with the same stamps, counts and doomed
// flags, and the same hint.
TEST(HierRT, InlineHoldsAnswerAsTheScan) {
    ScriptKit kit;
    setscriptcache(8);
    Handle script = ScriptKit::makescript("on f\rend f\r");
    std::vector<Handle> owners = ownertexts(12);
    const int32_t startstamp = mainglobals.recordstore.virstamp;
    enum class Way { inlined, scan, kept };
    int32_t keptreleases = 0;
    auto run = [&](Way way, uint32_t seed) {
        mainglobals.recordstore.virstamp = startstamp;
        interpreterown().scriptcachehint = 0;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        std::vector<std::string> trace;
        std::vector<HierSlot> held;
        std::vector<KeptHold> holds;
        for (int step = 0; step < 3000; step++) {
            const uint32_t op = next(8);
            if (op == 0 || held.empty()) {
                HierSlot s{};
                EXPECT_EQ(makehier(script, 3, owners[next(12)], &s), 0);
                held.push_back(s);
                holds.push_back(KeptHold{});
            } else if (op <= 2) {
                const HierSlot s = held[next(uint32_t(held.size()))];
                KeptHold hold{};
                if (way == Way::inlined)
                    holdhier(&s);
                else if (way == Way::scan)
                    holdhierat(scanhier(s.created));
                else
                    hold = holdhierkept(&s);
                held.push_back(s);
                holds.push_back(hold);
            } else if (op <= 5) {
                const size_t k = next(uint32_t(held.size()));
                const HierSlot s = held[k];
                const KeptHold hold = holds[k];
                held.erase(held.begin() + std::ptrdiff_t(k));
                holds.erase(holds.begin() + std::ptrdiff_t(k));
                if (way == Way::inlined)
                    releasehier(&s);
                else if (way == Way::kept) {
                    if (hold.entry && hold.moves == interpreterown().scriptcachemoves) keptreleases++;
                    releasehierkept(&s, hold);
                } else if (s.created != 0)
                    releasehierat(scanhier(s.created));
            } else if (op == 6) {
                const uint32_t n = uint32_t(interpreterown().scriptcachecount);
                interpreterown().scriptcachehint = int32_t(next(n + 3)) - 1;
            } else if (next(2) == 0) {
                markhier(3, owners[next(12)]);
            } else {
                evicthier();
            }
            std::string line = std::to_string(interpreterown().scriptcachehint) + ":";
            for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) {
                const HierSlot* e = entry(i);
                line += " " + std::to_string(e->created) + "/" + std::to_string(e->usecount) +
                        (e->doomed ? "d" : "");
            }
            trace.push_back(line);
        }
        for (HierSlot& s : held) releasehier(&s);
        cleanhiers();
        return trace;
    };
    for (uint32_t seed : {1u, 77u, 4242u}) {
        const std::vector<std::string> fast = run(Way::inlined, seed), scan = run(Way::scan, seed),
                                       kept = run(Way::kept, seed);
        ASSERT_EQ(fast.size(), scan.size());
        ASSERT_EQ(kept.size(), scan.size());
        for (size_t i = 0; i < fast.size(); i++) {
            ASSERT_EQ(fast[i], scan[i]) << "seed " << seed << " step " << i;
            ASSERT_EQ(kept[i], scan[i]) << "seed " << seed << " step " << i;
        }
    }
    EXPECT_GT(keptreleases, 100);
    for (Handle h : owners) DebugDisposeHandle(h);
    DebugDisposeHandle(script);
}

// A new entry never takes 0 or a stamp an entry holds, even when the shared counter comes round to it.
TEST(HierRT, NewEntrySkipsStampsInUse) {
    ScriptKit kit;
    Handle script = ScriptKit::makescript("on f\rend f\r");
    Handle one = text("card id 1"), two = text("card id 2"), three = text("card id 3");
    HierSlot a{}, b{}, c{};
    ASSERT_EQ(makehier(script, 3, one, &a), 0);
    mainglobals.recordstore.virstamp = int32_t(a.created) - 1;  // the next stamp is a's
    ASSERT_EQ(makehier(script, 3, two, &b), 0);
    EXPECT_NE(b.created, a.created);
    mainglobals.recordstore.virstamp = -1;  // the next stamp is 0
    ASSERT_EQ(makehier(script, 3, three, &c), 0);
    EXPECT_NE(c.created, 0u);
    // Holds and releases reach each entry's own count.
    holdhier(&b);
    EXPECT_EQ(usecounts(), (std::vector<int32_t>{1, 2, 1}));
    for (HierSlot* s : {&a, &b, &b, &c}) releasehier(s);
    EXPECT_EQ(usecounts(), (std::vector<int32_t>{0, 0, 0}));
    cleanhiers();
    for (Handle h : {script, one, two, three}) DebugDisposeHandle(h);
}

// Secured scripts: the classes, the restore of both variants, and a secured script that runs from the
// cache with its header in front of its plain text.
TEST(SecureRT, ClassesAndRestore) {
    struct Case {
        std::string bytes;
        int16_t cls;
    } cases[] = {
        {"TVSC\0\0\0", kScriptPlain},  // 7 bytes
        {std::string("TVSX\0\0\0\0", 8), kScriptPlain},
        {std::string("TVSC\0\0\0\0", 8), kScriptSecured},
        {std::string("TVSC\xFF\xFF\xFF\xFF", 8), kScriptChained},
        {std::string("TVSC\0\0\0\1", 8), kScriptUnknown},
    };
    for (const Case& c : cases) {
        Handle h = text(c.bytes);
        EXPECT_EQ(securescript(h), c.cls) << c.bytes.size();
        DebugDisposeHandle(h);
    }
    EXPECT_EQ(securescript(nilhandle), kScriptPlain);

    for (uint32_t variant : {0u, 0xFFFFFFFFu}) {
        std::string plain = "on f\rreturn \"secret\"\rend f\r";
        Handle h = secured(plain, variant);
        std::string before(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        EXPECT_EQ(before.find("secret"), std::string::npos);
        codescript(h, variant ? kCodeChained : kCodePlain);
        std::string after(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
        EXPECT_EQ(after.substr(8, plain.size()), plain);
        codescript(h, 7);  // no such variant: unchanged
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))), after);
        DebugDisposeHandle(h);
    }
    // 32 bytes: header and trailer only, nothing restored.
    Handle empty = secured("", 0);
    std::string was(reinterpret_cast<const char*>(HandlePtr(empty)), 32);
    codescript(empty, kCodePlain);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(empty)), 32), was);
    DebugDisposeHandle(empty);
}

TEST(SecureRT, SecuredScriptRunsFromTheCache) {
    ScriptKit kit;
    for (uint32_t variant : {0u, 0xFFFFFFFFu}) {
        Handle h = secured("function f\rreturn 5\rend f\r", variant);
        std::string stored(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        HierPath path{};
        ASSERT_EQ(makehier(h, 3, nilhandle, &path.slots[0]), 0);
        ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, 7, nilhandle, &path.slots[1]), 0);
        // Header in front of the plain text; atom offsets count the header's 8 bytes.
        const HierSlot& s = path.slots[0];
        EXPECT_EQ(std::memcmp(s.text, "TVSC", 4), 0);
        EXPECT_EQ(std::memcmp(s.text + 8, "function f", 10), 0);
        EXPECT_EQ(s.atomptr[s.firstfunction].offset, 8 + 9);
        Handle stop = nilhandle, list = nilhandle;
        buildmess(reinterpret_cast<const uint8_t*>("\x03"
                                                   "f()"),
                  &stop, &list);
        fred value{};
        EXPECT_EQ(sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop),
                          nilhandle, &value, 1),
                  0);
        disposfred(&value);
        dumphier(&path);
        // The stored script is untouched.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))), stored);
        markhier(3, nilhandle);
        for (Handle x : {stop, list, h}) DebugDisposeHandle(x);
    }
}

}  // namespace

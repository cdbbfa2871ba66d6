// Front and back scripts over a project on disk: refreshing a stale entry from its object's new script.
#include "runtime/interpreter/usingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"

#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

std::string scripttext(const HierSlot& e) {
    if (!HandleIsLive(e.script)) return "<none>";
    Size n = GetHandleSize(e.script);
    return n >= kScriptTrailer
               ? std::string(reinterpret_cast<const char*>(HandlePtr(e.script)), size_t(n - kScriptTrailer))
               : "<short>";
}

// Gives the card record's script a new text, as the script setter does.
void setcardscript(const WindRecord& w, const std::string& text) {
    Handle script = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, script));
    Handle fresh = ScriptKit::makescript(text);
    DebugSetHandleSize(script, GetHandleSize(fresh));
    std::memcpy(HandlePtr(script), HandlePtr(fresh), size_t(GetHandleSize(fresh)));
    DebugDisposeHandle(fresh);
}

// Opens the demo project's window in the world, gives its card the script and puts the card in front of
// every path.
WindRecord frontcard(reftest::World& world, const std::string& script) {
    world.write(reftest::fixture(), "Demo");
    ProjectContext* project = world.open("Demo");
    world.openwindow(project, 1, 2);
    const WindRecord w = world.windows.current;
    setcardscript(w, script);
    ObjectDescriptor card{};
    card.kind = kObjectCard;
    card.wind = w;
    usingscript(kUsingFront, nullptr, &card, 1);
    return w;
}

TEST(FrontScripts, AStaleEntryIsRebuiltFromItsObjectsNewScriptInTheNextPass) {
    ScriptKit kit;
    StartupHooks hooks;
    {
        reftest::World world;
        const WindRecord w = frontcard(world, "on mouseUp\rend mouseUp\r");
        HierSlot& e = mainglobals.interpreter.prehiers[5];
        ASSERT_EQ(e.level, 3);
        EXPECT_EQ(scripttext(e), "on mouseUp\rend mouseUp\r");

        mainglobals.interpreter.refreshinsertedscripts = 1;
        setcardscript(w, "on openCard\rend openCard\r");
        markhier(3, e.owner);
        EXPECT_EQ(interpreterown().prehierstale[5], 1);
        checkusings();
        EXPECT_EQ(interpreterown().prehierstale[5], 0);
        EXPECT_EQ(e.level, 3);
        EXPECT_EQ(e.origin, &e);
        EXPECT_EQ(scripttext(e), "on openCard\rend openCard\r");

        killusings(kUsingFront, nullptr);
        mainglobals.interpreter.refreshinsertedscripts = 0;
    }
}

// A path's front slots follow their entries between two sends from the same first slot: a front script
// that goes after the first send is no longer asked by the second, and the built-ins know no such
// function.
TEST(FrontScripts, ASendAfterAFrontScriptWentNoLongerFindsItsHandler) {
    ScriptKit kit;
    StartupHooks hooks;
    {
        reftest::World world;
        frontcard(world, "function seven\rreturn 7\rend seven\r");
        ASSERT_EQ(mainglobals.interpreter.prehiers[5].level, 3);

        HierPath path{};
        copyfronts(&path);
        ASSERT_EQ(makehier(mainglobals.interpreter.emptyscript, 7, nilhandle, &path.slots[10]), 0);
        Handle stop = nilhandle, list = nilhandle;
        buildmess(reinterpret_cast<const uint8_t*>("\x07seven()"), &stop, &list);
        auto send = [&](std::string* value) {
            fred result{};
            const int16_t r = sendmes(&path.slots[0], reinterpret_cast<Atom*>(HandlePtr(list)),
                                      HandlePtr(stop), nilhandle, &result, kLevelFunction);
            Str255 s{};
            if (r == 0) fredtostring(&result, s);
            *value = std::string(reinterpret_cast<const char*>(s + 1), s[0]);
            disposfred(&result);
            return r;
        };
        std::string value;
        EXPECT_EQ(send(&value), 0);
        EXPECT_EQ(value, "7");
        killusings(kUsingFront, nullptr);
        EXPECT_EQ(send(&value), kErrNoSuchFunction);
        dumphier(&path);
        for (Handle h : {stop, list}) DebugDisposeHandle(h);
    }
}

}  // namespace

// Front and back scripts over a project on disk: refreshing a stale entry from its object's new script.
#include "runtime/interpreter/usingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"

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

TEST(FrontScripts, AStaleEntryIsRebuiltFromItsObjectsNewScriptInTheNextPass) {
    ScriptKit kit;
    mainglobals.hooks.interpreter.staleentry = markstale;
    {
        reftest::World world;
        world.write(reftest::fixture(), "Demo");
        ProjectContext* project = world.open("Demo");
        world.openwindow(project, 1, 2);
        const WindRecord w = world.windows.current;
        setcardscript(w, "on mouseUp\rend mouseUp\r");
        ObjectDescriptor card{};
        card.kind = kObjectCard;
        card.wind = w;
        usingscript(kUsingFront, nullptr, &card, 1);
        HierSlot& e = mainglobals.interpreter.prehiers[5];
        ASSERT_EQ(e.level, 3);
        EXPECT_EQ(scripttext(e), "on mouseUp\rend mouseUp\r");

        mainglobals.interpreter.refreshinsertedscripts = 1;
        setcardscript(w, "on openCard\rend openCard\r");
        markhier(3, e.owner);
        EXPECT_EQ(mainglobals.interpreter.prehierstale[5], 1);
        checkusings();
        EXPECT_EQ(mainglobals.interpreter.prehierstale[5], 0);
        EXPECT_EQ(e.level, 3);
        EXPECT_EQ(e.origin, &e);
        EXPECT_EQ(scripttext(e), "on openCard\rend openCard\r");

        killusings(kUsingFront, nullptr);
        mainglobals.interpreter.refreshinsertedscripts = 0;
    }
    mainglobals.hooks.interpreter.staleentry = nullptr;
}

}  // namespace

// The fixture of the object setter tests: the spotted reference project open on card 1 of window 1,
// the real evaluator, the built-in commands and functions and the property getters and setters
// installed, and a script kit whose statements run as messages (so "set" and "put" reach the
// dispatchers). `define` stands in for the define command: it adds a user property to an object.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/commands/comRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/objrefs_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <initializer_list>
#include <string>

namespace objset {

class ObjectSetTest : public ::testing::Test {
  protected:
    KeepState<Seams> keepseams{mainglobals.seams};
    void SetUp() override {
        ctx = reftest::openspotted(world, "Main");
        kit = std::make_unique<ScriptKit>();
        ASSERT_EQ(startupkit::install({"initeval", "chunkhooks", "expressionhooks", "refevaluators",
                                       "evalhooks", "commandtable", "functiontable", "interphooks",
                                       "interpreterhooks", "errorhooks", "commandhooks", "initmenusets",
                                       "setterhooks", "drawseam", "menubarseam"}),
                  0);
    }
    void TearDown() override {
        kit.reset();
        mainglobals.hooks.command = CommandHooks{};
        mainglobals.hooks.setter = SetterHooks{};
        mainglobals.hooks.eval = EvalHooks{};
        mainglobals.hooks.interpreter = InterpreterHooks{};
        mainglobals.hooks.error = ErrorHooks{};
        reseteval();
        reftest::undoinstalls();
    }

    // Runs a statement; the answer.
    int16_t run(const std::string& statement) { return kit->call(statement); }
    // The value of an expression as text ("<error N>" when it fails).
    std::string get(const std::string& expression) {
        const int16_t err = kit->call("put " + expression + " into tvvalue");
        return err ? "<error " + std::to_string(err) + ">" : kit->var("tvvalue");
    }

    // Adds the user property `name` (empty value) to the object the reference names.
    void define(const std::string& reference, const std::string& name) {
        reftest::Lexed l(reference);
        ObjectDescriptor desc{};
        int32_t used = 0;
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &used, &desc), 0) << reference;
        ObjSlot slot{};
        ASSERT_EQ(objectslot(&desc, ObjSlotKind::userprops, &slot), 0) << reference;
        Handle list = slothandle(slot);
        if (!HandleIsLive(list)) {
            list = DebugNewHandle(0);
            setslothandle(slot, list);
        }
        Str255 s{};
        s[0] = uint8_t(name.size());
        std::memcpy(s + 1, name.data(), name.size());
        uint32_t key = 0;
        getkey(s, &key);
        UserPropEntry e{int32_t(key), DebugNewHandle(0), DebugNewHandle(0)};
        PtrToXHand(name.data(), e.name, Size(name.size()));
        PtrAndHand(&e, list, Size(sizeof e));
        EXPECT_EQ(changevir(slot.project, slot.record), 0);
        writeobj(&desc);
    }

    // Gives menu `menu` (from 1) items with these names.
    void additems(int32_t menu, std::initializer_list<const char*> names) {
        reftest::Lexed l("menu " + std::to_string(menu));
        ObjectDescriptor desc{};
        int32_t used = 0;
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &used, &desc), 0);
        Handle items = desc.menuline.items;
        ASSERT_TRUE(HandleIsLive(items));
        for (const char* name : names) {
            uint8_t entry[sizeof(MenuItemEntry)] = {};
            Handle n = DebugNewHandle(0);
            PtrToXHand(name, n, Size(std::strlen(name)));
            pokehandle(entry, offsetof(MenuItemEntry, name), n);
            pokehandle(entry, offsetof(MenuItemEntry, script), ScriptKit::makescript(""));
            PtrAndHand(entry, items, Size(sizeof entry));
        }
        EXPECT_EQ(changevir(desc.menuline.path, desc.menuline.menurecord), 0);
        writeobj(&desc);
    }

    reftest::World world;
    ProjectContext* ctx = nullptr;
    std::unique_ptr<ScriptKit> kit;
};

}  // namespace objset

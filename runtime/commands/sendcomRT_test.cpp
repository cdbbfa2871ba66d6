// Tests of the variables put into a literal message by send.
#include "runtime/commands/sendcomRT.h"

#include "runtime/core/mainglobals.h"

#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A table of the variables (name, value) in order.
Handle table(std::initializer_list<std::pair<const char*, const char*>> vars) {
    Handle t = DebugNewHandle(0);
    for (const auto& [name, value] : vars) {
        Str255 n, v;
        n[0] = uint8_t(std::strlen(name));
        std::memcpy(n + 1, name, n[0]);
        v[0] = uint8_t(std::strlen(value));
        std::memcpy(v + 1, value, v[0]);
        VarRecord r{};
        EXPECT_EQ(lowcreate(n, &r, 0), 0);
        fred cell{};
        EXPECT_EQ(stringtonewfred(v, &cell), 0);
        std::memcpy(HandlePtr(r.cell), &cell, sizeof cell);
        EXPECT_EQ(addvars(t, &r), 0);
    }
    return t;
}

std::string substituted(const std::string& message, Handle vars) {
    Handle h = DebugNewHandle(Size(message.size()));
    std::memcpy(HandlePtr(h), message.data(), message.size());
    EXPECT_EQ(putinvariables(h, vars), 0);
    std::string out(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return out;
}

TEST(SendWords, VariablesArePutIntoTheWordsOfALiteralMessage) {
    KeepState keep(mainglobals.hooks);
    ASSERT_EQ(startupkit::install({"variablehooks", "hashtokens", "lexhooks"}), 0);
    Handle vars = table({{"total", "12"}, {"Qty", "first"}, {"qty", "last"}});
    struct Case {
        const char* message;
        const char* sent;
    };
    const Case cases[] = {
        {"setTotal total", "setTotal 12"},
        {"setTotal  ,total,", "setTotal  ,12"},  // separators in front stay, trailing ones go
        {"setTotal", "setTotal"},
        {"  ,", ""},
        {"QTY,total totals", "last,12 totals"},  // the last entry with the name, without regard to case
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(substituted(c.message, vars), c.sent) << c.message;
    // A word longer than any name is left as it stands.
    const std::string longword(300, 'x');
    EXPECT_EQ(substituted("go " + longword, vars), "go " + longword);
    dumpvars(vars);
}

// Externals that take the message "ext", pass "put" on, and know nothing else.
class OneExternal final : public ExternalsSeam {
  public:
    std::string offered;
    void xinit(ProjectContext*) override {}
    void xdump(ProjectContext*) override {}
    int16_t xlookup(HierSlot*, Atom* atom, const uint8_t* text, Handle, int16_t* handled, fred*) override {
        const std::string word(reinterpret_cast<const char*>(text) + atom->offset, size_t(atom->length));
        offered += word + ";";
        *handled = word == "ext" || word == "put";
        return word == "put" ? kErrNotHandled : int16_t(0);
    }
    int16_t xload(HierSlot*, Atom*, const uint8_t*, Handle) override { return 0; }
    void idle() override {}
    int16_t sendxrtnevent(uint32_t, int32_t, void*) override { return 0; }
    void sendxrtnposted() override {}
};

// A message run as a command goes to the externals first, then to the built-in commands.
TEST(SendWords, AMessageRunAsACommandIsOfferedToTheExternalsFirst) {
    KeepState keep(mainglobals.hooks);
    KeepState<ExternalsSeam*> seam{mainglobals.seams.externals};
    ASSERT_EQ(startupkit::install({"variablehooks", "hashtokens", "lexhooks", "initqueues", "commandtable",
                                   "functiontable", "interphooks"}),
              0);
    OneExternal ext;
    mainglobals.seams.externals = &ext;
    auto run = [](const char* text) {
        Handle h = DebugNewHandle(Size(std::strlen(text)));
        std::memcpy(HandlePtr(h), text, std::strlen(text));
        const int16_t err = runascommand(h, nullptr, nilhandle);
        DebugDisposeHandle(h);
        return err;
    };
    EXPECT_EQ(run("ext 1,2"), 0);  // the external ran it: no built-in command is asked
    EXPECT_EQ(ext.offered, "ext;");
    EXPECT_NE(run("put"), 0);  // passed on: the built-in put refuses to put nothing
    EXPECT_EQ(ext.offered, "ext;put;");
}

}  // namespace

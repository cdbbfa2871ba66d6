// The math and list functions, iif, and the memory and handle probes.
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/functions/probesRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class MathFunctionTest : public funkit::FunctionScriptTest {};

int32_t gAsked = -1;
// Notes the largest request and refuses those above a gigabyte when asked to.
bool gRefuseBig = false;
int16_t recordask(int32_t bytes) {
    if (bytes > gAsked) gAsked = bytes;
    return gRefuseBig && bytes > (1 << 30) ? 1 : 0;
}

}  // namespace

TEST_F(MathFunctionTest, RoundingModesAndPlaces) {
    check({
        {"round(2.5)", "2"},
        {"round(3.5)", "4"},
        {"round(-2.5)", "-2"},
        {"round(-3.5)", "-4"},
        {"round(2.5, \"up\")", "3"},
        {"round(2.5, \"plain\")", "3"},
        {"round(-2.5, \"plain\")", "-3"},
        {"round(2.7, \"down\")", "2"},
        {"round(1.25, 1)", "1.2"},
        {"round(1.25, 1, \"plain\")", "1.3"},
        {"round(1.25, \"plain\", 1)", "1.3"},
        {"round(1250, -2)", "1200"},
        // Places past 16 bits are clamped, not cut to their low bits (65537 is not 1).
        {"round(1.25, 65537)", "1.25"},
        {"round(1.25, -65535)", "0"},
        {"round(1.25, 1, sideways)", "error 254"},
        {"round(1.25, \"up\", \"down\")", "error 254"},
        {"round(1.25, 1 2)", "error 88"},
        {"the round of 2.5", "2"},
        {"round(\"x\")", "error 9"},
        {"trunc(2.7)", "2"},
        {"trunc(-2.7)", "-2"},
    });
}

TEST_F(MathFunctionTest, OneAndTwoArgumentFunctions) {
    check({
        {"abs(-3)", "3"},
        {"abs(3.5)", "3.5"},
        {"abs(0)", "0"},
        {"sqrt(16)", "4"},
        {"sqrt(-1)", "error 56"},
        {"the sqrt of 9", "3"},
        {"factorial(5)", "120"},
        {"exp2(10)", "1024"},
        {"round(exp1(-3), 4)", "-0.9502"},
        {"round(exp1(1e-20) * 1e20, 4)", "1"},
        {"log2(8)", "3"},
        {"sin(0)", "0"},
        {"ln(1)", "0"},
        {"nthRoot(27, 3)", "3"},
        {"compound(0.1, 2)", "1.21"},
        {"hypotenuse(3, 4)", "5"},
        {"hypotenuse(3)", "error 39"},
        {"hypotenuse(3, 4 5)", "error 88"},
        {"hypotenuse(3, \"x\")", "error 9"},
    });
    // Minus infinity loses its sign; plus infinity and the other numbers keep what they are.
    kit.setvar("x", "-1e200");
    EXPECT_EQ(eval("abs(x * x * x) > 0"), "true");
}

TEST_F(MathFunctionTest, ListFunctionsAndIif) {
    kit.setvar("x", "1,2,3");
    check({
        {"sum(1, 2, 3)", "6"},
        {"sum(x)", "6"},
        {"average(1, 2)", "1.5"},
        {"avg(x)", "2"},
        {"min(3, 1, 2)", "1"},
        {"max(3, 1, 2)", "3"},
        {"min(-1.5, 2)", "-1.5"},
        {"sum(7)", "7"},
        {"average(7)", "7"},
        {"max(7)", "7"},
        {"sum(1, 2 3)", "error 88"},
        {"sum(1, \"a\")", "error 9"},
        {"iif(true, 1, 1/0)", "1"},
        {"iif(false, nosuchfunction(), 2)", "2"},
        {"iif(1 < 2, \"yes\", \"no\")", "yes"},
        {"iif(false, (1, 2), max(3, 4))", "4"},
        {"iif(maybe, 1, 2)", "error 15"},
        {"iif(true 1, 2)", "error 39"},
        {"iif(true, 1)", "error 39"},
        {"iif(true, 1, 2, 3)", "error 88"},
        {"iif(false, 1)", "error 39"},
        {"iif(false, 1, 2 3)", "error 88"},
    });
}

TEST_F(MathFunctionTest, MemoryAndHandleProbes) {
    {
        KeepState keep(mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.memory.nomemory = recordask;
        check({
            {"hasMemory(1000)", "true"},
            {"the hasMemory of 10", "true"},
        });
        gAsked = -1;
        EXPECT_EQ(eval("hasMemory(-1)"), "true");
        EXPECT_EQ(gAsked, 2147483647);
        gAsked = -1;
        EXPECT_EQ(eval("hasMemory(\"lots\")"), "true");
        EXPECT_EQ(gAsked, 2147483647);
        gRefuseBig = true;
        EXPECT_EQ(eval("hasMemory(2000000000)"), "false");
        EXPECT_EQ(eval("hasMemory(5)"), "true");
        gRefuseBig = false;
    }

    EXPECT_EQ(eval("callStack(maybe)"), "error 15");
    EXPECT_EQ(eval("callStack(true 1)"), "error 88");

    // Probing off (validateUserProps false): switching is refused and every handle is trusted.
    Handle live = DebugNewHandle(8);
    Handle gone = DebugNewHandle(8);
    DebugDisposeHandle(gone);
    mainglobals.appshell.validateUserProps = 0;
    EXPECT_EQ(installsigcatchers(1), 0);
    EXPECT_TRUE(ishandlevalid(gone));
    EXPECT_TRUE(ishandlevalid(Handle{0xFFFFFFFFu}));
    EXPECT_FALSE(safeishandlevalid(gone));
    EXPECT_FALSE(ispointervalid(reinterpret_cast<const void*>(uintptr_t(100))));
    // Probing on: the handle table decides, without any signal action.
    mainglobals.appshell.validateUserProps = 1;
    EXPECT_EQ(installsigcatchers(1), 0);
    EXPECT_TRUE(ishandlevalid(live));
    EXPECT_FALSE(ishandlevalid(gone));
    EXPECT_FALSE(ishandlevalid(nilhandle));
    Ptr p = NewPtr(16);
    EXPECT_TRUE(ispointervalid(p));
    int local = 0;
    EXPECT_FALSE(ispointervalid(&local));
    DisposePtr(p);
    EXPECT_EQ(installsigcatchers(0), 1);
    mainglobals.appshell.validateUserProps = 0;
    DebugDisposeHandle(live);
}

// The call stack: each running level's statement, innermost first, one a line with no return after
// the last; the detailed form adds each level's frame and variables and ends with the global variables.
TEST_F(MathFunctionTest, TheCallStackListsEachLevelsStatement) {
    const std::string longline = "put callStack() & \"" + std::string(300, 'x') + "\" into y";
    kit.load("function inner\r  put 3 into x\r  return the callStack & \"|\" & callStack() & \"|\" & "
             "callStack(true)\rend inner\r"
             "on outer a\r  global g\r  put inner() into g\rend outer\r"
             "function deep\r  " +
             longline +
             "\r  return y\rend deep\r"
             "on cut\r  global g\r  put deep() into g\rend cut\r");
    ASSERT_EQ(kit.call("outer 7"), 0);
    const std::string g = kit.global("g");
    const std::string line = "return the callStack & \"|\" & callStack() & \"|\" & callStack(true)";
    const std::string plain = line + "\rput inner() into g\router 7";
    ASSERT_EQ(g.rfind(plain + "|" + plain + "|", 0), 0u) << g;
    const std::string full = g.substr(2 * (plain.size() + 1));
    // inner: its local x, which held the number 3, counts 1 + 1 + 152 bytes; outer: the global g
    // (1 + 152) and the parameter a holding 7 (1 + 1 + 152).
    EXPECT_EQ(full.rfind(line + "\tFrame: ", 0), 0u) << full;
    const std::string innerline = full.substr(0, full.find('\r'));
    EXPECT_NE(innerline.find("\tGlobals: 0 @ 0 bytes\tLocals: 1 @ 154 bytes\tParams: 0 @ 0 bytes"),
              std::string::npos)
        << innerline;
    const size_t outer = full.find("\rput inner() into g\tFrame: ");
    ASSERT_NE(outer, std::string::npos) << full;
    EXPECT_NE(full.find("\tGlobals: 1 @ 153 bytes\tLocals: 0 @ 0 bytes\tParams: 1 @ 154 bytes", outer),
              std::string::npos)
        << full;
    const size_t summary = full.find("\r\rGlobals: ");
    ASSERT_NE(summary, std::string::npos) << full;
    EXPECT_NE(full.find(" bytes\rTotal: ", summary), std::string::npos) << full;
    EXPECT_EQ(full.substr(full.size() - 6), " bytes");

    // A statement longer than 250 bytes is listed as its first 250.
    ASSERT_EQ(kit.call("cut"), 0);
    const std::string cut = kit.global("g");
    EXPECT_EQ(cut.substr(0, cut.find('\r')), longline.substr(0, 250));
    EXPECT_EQ(cut.substr(cut.find('\r')), "\rput deep() into g\rcut" + std::string(300, 'x'));
}

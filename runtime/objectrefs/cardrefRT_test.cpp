// Card reference parsing over lexed texts, and background numbering by first use.
#include "runtime/objectrefs/cardrefRT.h"

#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <string>

using namespace reftest;

namespace {

// Checks the parser by lexing short reference texts, running `buildform` or `viewstack` over them
// and comparing each part with a compact "how:value" string. The parsing tests share the `Parse`
// fixture, whose open window and script variable supply what relative parts and variable names
// read. The last test does not parse: it converts background numbers to record ids and back on a
// held window record. Forms and names that a parse fills are owned by the test and disposed after
// the checks.
std::string text(Handle h) {
    return validhandle(h) ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
                          : std::string("-");
}

// The expected values depend on this set-up: window 1 at card 4 is why a bare `card` gives 6:4 and
// `next card` 5:4, and the variable n holding 3 is why `card n` gives 6:3.
struct Parse : ::testing::Test {
    World world;
    ProjectContext* ctx = nullptr;
    void SetUp() override {
        world.write(fixture(), "Main");
        ctx = world.open("Main");
        world.openwindow(ctx, 1, 4);  // current: window 1, card 4 (background P)
        world.variables["n"] = "3";
    }
};

// Each case: the text, the atoms consumed, then how/value (or name) of the card, background, window and
// project parts.
struct FormCase {
    // A project column of "-" means the part has no name handle, which stands for the current
    // project.
    const char* source;
    int32_t consumed;
    std::string card, back, wind, proj;
};

// For last, middle and any, the number after the colon is carried by the parse, but `position` in
// the resolver ignores it.
std::string part(const FormPart& p) {
    if (p.how == howname) return "8:" + text(p.name);
    return std::to_string(p.how) + ":" + std::to_string(p.value);
}

TEST_F(Parse, BuildFormTable) {
    // `card 3 bkgnd 2` uses only 2 atoms, since a later part must begin with "of" and the parse
    // stops before `bkgnd`. In `card 3 of window 2 of bkgnd 1` the words after the window can only
    // be a project, so they become the name "bkgnd 1".
    const FormCase cases[] = {
        {"card", 1, "6:4", "0:0", "0:0", "-"},
        {"window", 1, "0:0", "0:0", "6:1", "-"},
        {"this card", 2, "6:-99", "0:0", "0:0", "-"},
        {"this bkgnd", 2, "0:0", "6:-99", "0:0", "-"},
        {"this window", 2, "0:0", "0:0", "6:1", "-"},
        {"first card", 2, "6:1", "0:0", "0:0", "-"},
        {"tenth card", 2, "6:10", "0:0", "0:0", "-"},
        {"last card", 2, "1:11", "0:0", "0:0", "-"},
        {"mid card", 2, "2:13", "0:0", "0:0", "-"},
        {"any card", 2, "3:12", "0:0", "0:0", "-"},
        {"next card", 2, "5:4", "0:0", "0:0", "-"},
        {"prev bkgnd", 2, "0:0", "4:1", "0:0", "-"},
        {"card \"12\"", 2, "6:12", "0:0", "0:0", "-"},
        {"card \"Intro\"", 2, "8:Intro", "0:0", "0:0", "-"},
        {"card Intro", 2, "8:Intro", "0:0", "0:0", "-"},
        {"card n", 2, "6:3", "0:0", "0:0", "-"},
        {"card \"\"", 2, "6:0", "0:0", "0:0", "-"},
        {"card id 1042", 3, "7:1042", "0:0", "0:0", "-"},
        {"next card of window 2", 5, "5:4", "0:0", "6:2", "-"},
        {"card 3 bkgnd 2", 2, "6:3", "0:0", "0:0", "-"},
        {"card 2 of bkgnd 3 of window 1", 8, "6:2", "6:3", "6:1", "-"},
        {"card 3 of window 2 of bkgnd 1", 8, "6:3", "0:0", "6:2", "bkgnd 1"},
        {"card 1 of project \"Other\"", 5, "6:1", "0:0", "0:0", "Other"},
        {"card 1 of this stack", 5, "6:1", "0:0", "0:0", "-"},
        {"project My Projects:Demo", 5, "0:0", "0:0", "0:0", "My Projects:Demo"},
    };
    for (const FormCase& c : cases) {
        Lexed l(c.source);
        CardForm form{};
        // Starting at -1 makes a parse that never sets the count fail the comparison.
        int32_t consumed = -1;
        ASSERT_EQ(buildform(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &form, 1), 0) << c.source;
        EXPECT_EQ(consumed, c.consumed) << c.source;
        EXPECT_EQ(part(form.card), c.card) << c.source;
        EXPECT_EQ(part(form.back), c.back) << c.source;
        EXPECT_EQ(part(form.wind), c.wind) << c.source;
        EXPECT_EQ(text(form.proj.name), c.proj) << c.source;
        disposeform(&form);
    }
}

TEST_F(Parse, ThisMustNameTheProject) {
    Lexed l("card 1 of window 2 of this card");
    CardForm form{};
    int32_t consumed = 0;
    EXPECT_EQ(buildform(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &form, 1), kErrBadParameter);
    disposeform(&form);
}

// A reference that begins at its "of" (the card of a field): direct 0.
TEST_F(Parse, IndirectFormBeginsAtOf) {
    Lexed l("of card 2 of window 1");
    CardForm form{};
    int32_t consumed = 0;
    ASSERT_EQ(buildform(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &form, 0), 0);
    EXPECT_EQ(consumed, 6);
    EXPECT_EQ(part(form.card), "6:2");
    EXPECT_EQ(part(form.wind), "6:1");
    disposeform(&form);
}

// A folder-relative project path is joined to the current project's folder.
TEST_F(Parse, RelativeProjectPath) {
    Lexed l("project \":Sub:Demo\"");
    FormPart p{};
    int32_t consumed = 0;
    ASSERT_EQ(viewstack(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &p), 0);
    // Only the text after the last colon is cut, so a path of the form A:B:Main gives A:B, and the
    // expected name is A:B:Sub:Demo.
    std::string path = text(ctx->pathtext);
    EXPECT_EQ(text(p.name), path.substr(0, path.rfind(':')) + ":Sub:Demo");
    DisposeHandle(p.name);
}

// Backgrounds are numbered by first use: P, P, Q, P, R gives P 1, Q 2, R 3.
TEST_F(Parse, BackgroundNumbersFollowFirstUse) {
    Built b = build(fixture());
    Handle w{};
    ASSERT_EQ(getvir(ctx, b.windrecs[0], &w), 0);
    for (int32_t n = 1; n <= 3; n++) {
        int32_t id = 0, back = 0;
        ASSERT_EQ(backnumtoid(ctx, w, n, &id), 0);
        // Background numbers start at 1 and the fixture's array at 0, hence n - 1.
        EXPECT_EQ(id, b.backrecs[size_t(n - 1)]);
        ASSERT_EQ(backidtobacknum(ctx, w, id, &back), 0);
        EXPECT_EQ(back, n);
    }
    int32_t id = 0, n = 0;
    EXPECT_EQ(backnumtoid(ctx, w, 4, &id), kErrNoSuchBackground);
    EXPECT_EQ(backidtobacknum(ctx, w, b.backrecs[3], &n), kErrNoSuchBackground);  // S is window 2's
    // Gives back the window record that `getvir` held above.
    putvir(ctx, b.windrecs[0]);
}

}  // namespace

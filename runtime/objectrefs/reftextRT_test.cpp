// Reference texts of resolved objects in every form, the id fallback of unnamed objects, and texts of
// names the language cannot quote, which must still read back to the same object.
#include "runtime/objectrefs/reftextRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/objrefs_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <string>

using namespace reftest;

namespace {

std::string build(const char* source, Builder builder, int16_t form) {
    Lexed l(source);
    ObjectDescriptor desc{};
    int32_t n = 0;
    EXPECT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0) << source;
    return builtreference(builder, &desc, form);
}

std::string text(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

struct Texts : ::testing::Test {
    World world;
    ProjectContext* ctx = nullptr;
    void SetUp() override { ctx = openspotted(world, "Main"); }
    void TearDown() override { undoinstalls(); }
};

TEST_F(Texts, FormsAndChains) {
    struct Case {
        const char* source;
        Builder builder;
        int16_t form;
        std::string want;  // "$PATH" stands for the project's full path
    };
    const int16_t intl = atom_intl, lng = atom_long, abbr = atom_abbr, shrt = atom_short;
    const Case cases[] = {
        {"card 1", buildcardid, intl, "card ID 1001 of window ID 100 of project \"Main\""},
        {"card 1", buildcardid, lng, "card ID 1001 of window ID 100 of project \"$PATH\""},
        {"card 1", buildcardid, abbr, "card ID 1001"},
        {"card 1", buildcardid, shrt, "1001"},
        {"field \"Total\"", buildspotid, intl,
         "bkgnd field ID 10 of bkgnd ID 2000 of window ID 100 of project \"Main\""},
        {"card field 1", buildspotid, intl,
         "card field ID 2 of card ID 1001 of window ID 100 of project \"Main\""},
        {"card field 1", buildspotid, abbr, "card field ID 2"},
        {"button 1", buildspotname, intl,
         "card button \"OK\" of card \"Intro\" of window \"Main\" of project \"Main\""},
        {"button 1 of card 2", buildspotname, intl,
         "card button \"Go\" of card \"two\" of window \"Main\" of project \"Main\""},
        {"button 1", buildspotname, lng,
         "card button \"OK\" of card \"Intro\" of window \"Main\" of project \"$PATH\""},
        {"card graphic 1", buildspotname, abbr, "card graphic \"Logo\""},
        {"button 2", buildspotname, intl,
         "card button ID 3 of card ID 1001 of window ID 100 of project \"Main\""},
        {"button 2", buildspotname, shrt, ""},
        {"button 1", buildspotname, shrt, "OK"},
        {"card 1 of window 2", buildcardname, intl, "card ID 2001 of window ID 101 of project \"Main\""},
        {"card 2 of window 2", buildcardname, intl, "card \"b\" of window \"Second\" of project \"Main\""},
        {"card 1", buildbackname, abbr, "bkgnd \"P\""},
        {"card 1", buildbackid, intl, "bkgnd ID 2000 of window ID 100 of project \"Main\""},
        {"window 2", buildwindname, abbr, "window \"Second\""},
        {"window 2", buildwindid, shrt, "101"},
        {"menu 1", buildmenuname, intl, "menu \"File\" of project \"Main\""},
        {"menu 2", buildmenuid, intl, "menu ID 301 of project \"Main\""},
    };
    const std::string path = text(ctx->pathtext);
    for (const Case& c : cases) {
        std::string want = c.want;
        if (size_t at = want.find("$PATH"); at != std::string::npos) want.replace(at, 5, path);
        EXPECT_EQ(build(c.source, c.builder, c.form), want) << c.source << " form " << c.form;
    }
    Handle h = NewHandle(0);
    buildfilename(ctx, shrt, h);
    EXPECT_EQ(text(h), "Main");
    buildfilename(nullptr, intl, h);
    EXPECT_EQ(text(h), "Main") << "no project appends nothing";
    DisposeHandle(h);
}

// Names are cut to 255 bytes and lose trailing zero bytes.
TEST(TextNames, CutAndTrimmed) {
    const std::string longname(300, 'x');
    for (const auto& [name, want] : {std::pair{longname, longname.substr(0, 255)},
                                     std::pair{std::string("Go\0\0", 4), std::string("Go")}}) {
        World world;
        openspotted(world, "Main", "Intro", name);
        EXPECT_EQ(build("button 1", buildspotname, atom_short), want);
        undoinstalls();
    }
}

// The constants the project texts use, as the property layer will answer them.
int16_t constants(Atom* atom, int32_t* count, fred* value) {
    *count = 1;
    const uint8_t c = atom->id == atom_quote ? 34 : 13;
    return charstonewfred(&c, 1, value);
}

// A quote in a name cannot be quoted: the texts fall back to ids, the project to an expression of its
// pieces, and every text reads back to the object it was built from.
TEST(TextNames, UnquotableNamesReadBack) {
    World world;
    ProjectContext* ctx = openspotted(world, "Q\"uote", "Say \"hi\"", "a\"b");
    const std::string project = "project (\"Q\" & quote & \"uote\")";
    EXPECT_EQ(build("button 1", buildspotname, atom_intl),
              "card button ID 1 of card ID 1001 of window ID 100 of " + project);
    EXPECT_EQ(build("card 1", buildcardname, atom_intl), "card ID 1001 of window ID 100 of " + project);
    EXPECT_EQ(build("button 1", buildspotname, atom_short), "a\"b");
    EXPECT_EQ(build("card 1", buildcardname, atom_abbr), "card ID 1001");

    // Read back with the evaluator, which joins the project's pieces.
    ASSERT_EQ(startupkit::install(
                  {"initeval", "chunkhooks", "expressionhooks", "refevaluators", "interpreterhooks"}),
              0);
    mainglobals.hooks.eval.constant = constants;
    for (Builder b : {buildspotname, buildspotid}) {
        const std::string t = build("button 1", b, atom_intl);
        Lexed l(t);
        ObjectDescriptor desc{};
        int32_t n = 0;
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0) << t;
        EXPECT_EQ(desc.wind.path, ctx) << t;
        EXPECT_EQ(desc.spotindex, 0) << t;
        EXPECT_EQ(desc.wind.carduser, 1001) << t;
        writeobj(&desc);
    }
    mainglobals.hooks.eval = EvalHooks{};
    mainglobals.hooks.interpreter = InterpreterHooks{};
    undoinstalls();
}

}  // namespace

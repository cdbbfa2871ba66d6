// The text extractor: the walk's order and texts for a fixture project, the header flags that keep fields
// or scripts out, secured scripts, and files that are not read.
#include "plugins/importPL.h"
#include "plugins/plugins_testkit.h"
#include "plugins/startupPL.h"

#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pluginkit::Folder;

// Two backgrounds; cards 1 and 2 on A, 3 on B and 4 on A again; a menu with one item. Card 1's own field
// holds two blanks, "Hello", a MacRoman e acute, a blank and a return; card 2's script is secured and its
// text of A's field only blanks.
constexpr const char* kWalk = R"(project script p.script
window W script w.script
background A script a.script
button AB rect 10,10,30,90 script ab.script
field AF rect 40,10,90,190
background B script b.script
card C1 background A script c1.script
field CF rect 100,10,150,190 text "  Hello )"
                              "\x8E"
                              R"( |"
bgtext AF "first"
card C2 background A script secured.script
bgtext AF "   "
card C3 background B
card C4 background A
menu M script m.script
item I script i.script
)";

const std::vector<std::pair<std::string, std::string>> kScripts = {
    {"p.script", "-- P\n"},   {"w.script", "-- W\n"}, {"a.script", "  -- A\n\n"},
    {"ab.script", "-- AB\n"}, {"b.script", "-- B\n"}, {"c1.script", "-- C1\n"},
    {"m.script", "-- M\n"},   {"i.script", "-- I\n"}, {"secured.script", std::string("TVSC\0\0\0\0-- S", 12)},
};

std::string walkproject(const Folder& f, const std::string& name, uint32_t flags = 0) {
    const std::string path = pluginkit::makeproject(f, name, kWalk, {}, kScripts);
    if (flags) {
        const pluginkit::StoreName at = pluginkit::storename(f, name);
        auto ctx = std::make_unique<ProjectContext>();
        EXPECT_EQ(openstar(at.vrefnum, at.dirid, at.name, ctx.get()), 0);
        ctx->head.flags |= flags;
        ctx->headchanged = 1;
        EXPECT_EQ(flushstar(ctx.get()), 0);
        EXPECT_EQ(closestar(ctx.get()), 0);
    }
    return path;
}

TEST(Extractor, WalksTheProjectInOrder) {
    Folder f;
    ProjectMetadata m;
    ASSERT_TRUE(collectProjectText(walkproject(f, "walk").c_str(), &m));
    // The background's scripts come again after card 4, which returns to A after B.
    EXPECT_EQ(m.kMDItemTextContent,
              "-- P\r\r-- W\r\r-- C1\r\rHello \xC3\xA9\r\r-- A\r\r-- AB\r\rfirst\r\r-- B\r\r-- A\r\r-- AB\r\r"
              "-- M\r\r-- I\r\r");
    EXPECT_EQ(
        metadatajson(m),
        "{\"kMDItemTextContent\": \"-- P\\r\\r-- W\\r\\r-- C1\\r\\rHello \xC3\xA9\\r\\r-- A\\r\\r-- AB\\r\\r"
        "first\\r\\r-- B\\r\\r-- A\\r\\r-- AB\\r\\r-- M\\r\\r-- I\\r\\r\"}\n");
}

TEST(Extractor, HeaderFlagsKeepFieldsOrScriptsOut) {
    Folder f;
    struct Case {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {kStarDontIndexScripts, "Hello \xC3\xA9\r\rfirst\r\r"},
        {kStarDontIndexFields,
         "-- P\r\r-- W\r\r-- C1\r\r-- A\r\r-- AB\r\r-- B\r\r-- A\r\r-- AB\r\r-- M\r\r-- I\r\r"},
        {kStarDontIndexFields | kStarDontIndexScripts, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        ProjectMetadata m;
        ASSERT_TRUE(collectProjectText(walkproject(f, "flags" + std::to_string(++n), c.flags).c_str(), &m));
        EXPECT_EQ(m.kMDItemTextContent, c.text) << c.flags;
    }
}

TEST(Extractor, TheJSONEscapesQuotesBackslashesAndControlCharacters) {
    ProjectMetadata m;
    m.kMDItemTextContent = "say \"hi\"\\\n\t\x01\x1F end \xC3\xA9";
    EXPECT_EQ(metadatajson(m),
              "{\"kMDItemTextContent\": \"say \\\"hi\\\"\\\\\\n\\t\\u0001\\u001f end \xC3\xA9\"}\n");
}

// A damaged record ends the walk; what came before it is kept.
TEST(Extractor, ADamagedCardListEndsTheWalk) {
    Folder f;
    ProjectMetadata m;
    const std::string p = pluginkit::makeproject(f, "cyclic", kWalk, {}, kScripts, pluginkit::cyclicpages);
    ASSERT_TRUE(collectProjectText(p.c_str(), &m));
    EXPECT_EQ(m.kMDItemTextContent, "-- P\r\r-- W\r\r");
}

// A walk out of time stops before its next record: with no time at all, nothing is read but the project
// still counts as read.
TEST(Extractor, AWalkOutOfTimeKeepsWhatItHad) {
    Folder f;
    const std::string p = walkproject(f, "late");
    ProjectMetadata m;
    DoInitialize();
    EXPECT_TRUE(projecttext(p.c_str(), &m, 0));
    EXPECT_EQ(m.kMDItemTextContent, "");
    EXPECT_TRUE(projecttext(p.c_str(), &m));
    EXPECT_NE(m.kMDItemTextContent, "");
    DoRelease();
}

// The project's metadata, read by the extractor, with some text in it.
void readwithtext(const std::string& path, ProjectMetadata* m) {
    ASSERT_TRUE(collectProjectText(path.c_str(), m));
    ASSERT_NE(m->kMDItemTextContent, "");
}

// Gives the project at the path the password key `key` in record 0.
void setpasswordkey(const Folder& f, const std::string& name, int32_t key) {
    const pluginkit::StoreName at = pluginkit::storename(f, name);
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(at.vrefnum, at.dirid, at.name, ctx), 0);
    Handle head{};
    ASSERT_EQ(getvir(ctx, 0, &head), 0);
    poke32(HandlePtr(head), offsetof(HeadObject, passwordkey), key);
    EXPECT_EQ(changevir(ctx, 0), 0);
    EXPECT_EQ(putvir(ctx, 0), 0);
    EXPECT_EQ(closevir(ctx), 0);
}

TEST(Extractor, AProjectWithAPasswordIsNotRead) {
    Folder f;
    const std::string path = walkproject(f, "locked");
    ProjectMetadata m;
    ASSERT_NO_FATAL_FAILURE(readwithtext(path, &m));
    setpasswordkey(f, "locked", 0x1234567);
    EXPECT_FALSE(collectProjectText(path.c_str(), &m));
    EXPECT_EQ(m.kMDItemTextContent, "");
    setpasswordkey(f, "locked", 0);
    EXPECT_TRUE(collectProjectText(path.c_str(), &m));
}

// The older versions 0x20001 and 0x20003 are read as they stand: the same text as the current version,
// and the file is left byte for byte as it was (no conversion).
TEST(Extractor, OlderVersionsAreReadAndLeftAsTheyWere) {
    Folder f;
    const std::string current = walkproject(f, "current.tv");
    ProjectMetadata want;
    ASSERT_NO_FATAL_FAILURE(readwithtext(current, &want));
    for (const char version : {'\x01', '\x03'}) {
        std::string bytes = pluginkit::readfile(current);
        bytes[0] = 0, bytes[1] = 2, bytes[2] = 0, bytes[3] = version;
        const std::string older = f.file(std::string("older") + char('0' + version) + ".tv");
        pluginkit::writefile(older, bytes);
        ProjectMetadata m;
        EXPECT_TRUE(collectProjectText(older.c_str(), &m)) << int(version);
        EXPECT_EQ(m.kMDItemTextContent, want.kMDItemTextContent) << int(version);
        EXPECT_EQ(pluginkit::readfile(older), bytes) << int(version);
    }
}

TEST(Extractor, FilesThatAreNotRead) {
    Folder f;
    const std::string example = pluginkit::readfile(TV_EXAMPLE_PROJECT);
    std::string old = example;
    old[1] = 1, old[2] = 0, old[3] = 0;  // version 0x10000
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""}, {"header", example.substr(0, 1024)}, {"half", example.substr(0, example.size() / 2)},
        {"old", old},  {"garbage", std::string(5000, 'x')},
    };
    ProjectMetadata m;
    EXPECT_FALSE(collectProjectText(f.file("nothing").c_str(), &m));
    for (const auto& [name, bytes] : files) {
        pluginkit::writefile(f.file(name), bytes);
        EXPECT_FALSE(collectProjectText(f.file(name).c_str(), &m)) << name;
        EXPECT_EQ(m.kMDItemTextContent, "") << name;
    }
}

}  // namespace

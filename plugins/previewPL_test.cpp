// The thumbnailer: the preview card chosen by "previewCard", thumbnails of the example project as golden
// images, and files that give no thumbnail.
#include "plugins/plugins_testkit.h"
#include "plugins/previewPL.h"
#include "plugins/readerPL.h"
#include "plugins/startupPL.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using pluginkit::Folder;

// Two windows: the first of three cards, each with a field of its own text; the second of one card.
constexpr const char* kThreeCards = R"(project
window One rect 0,0,100,200
background B
card C1 background B
field F rect 10,10,90,190 text "one"
card C2 background B
field F rect 10,10,90,190 text "two"
card C3 background B
field F rect 10,10,90,190 text "three"
window Two rect 0,0,100,200
background B2
card D1 background B2
graphic rectangle G rect 10,10,90,190 fill on fillfore 5
)";

// The thumbnail of the file at 64: its PNG read back, or an empty image when none was written.
golden::Image thumbnail(const std::string& project, const Folder& f, int16_t* result) {
    const std::string out = f.file("out.png");
    std::remove(out.c_str());
    *result = writethumbnail(project.c_str(), out.c_str(), 64);
    golden::Image im;
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0) {
        EXPECT_TRUE(golden::readpng(out, &im));
    }
    return im;
}

TEST(PreviewCard, ParsedFromTheLoweredValue) {
    struct Case {
        const char* value;
        int16_t result;
        int16_t cardhow;
        int32_t card;
        int16_t windhow;
        int32_t wind;
    } cases[] = {
        {"card id 2001 of window 1", 0, howid, 2001, hownumber, 1},
        {"cd 3 of wd 2", 0, hownumber, 3, hownumber, 2},
        {"  card   id  7 of   wind id 9 and more", 0, howid, 7, howid, 9},
        {"card 3", 2, 0, 0, 0, 0},
        {" none", 2, 0, 0, 0, 0},
        {"card 0 of window 1", 1, 0, 0, 0, 0},
        {"card 1 of window x", 1, 0, 0, 0, 0},
        {"button 1 of window 1", 1, 0, 0, 0, 0},
        {"card 2 of 1", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CardForm form{};
        EXPECT_EQ(parsepreviewcard(c.value, &form), c.result) << c.value;
        if (c.result != 0) continue;
        EXPECT_EQ(form.card.how, c.cardhow) << c.value;
        EXPECT_EQ(form.card.value, c.card) << c.value;
        EXPECT_EQ(form.wind.how, c.windhow) << c.value;
        EXPECT_EQ(form.wind.value, c.wind) << c.value;
    }
}

// The card drawn is the one "previewCard" names; a card that does not resolve falls back to card 1 of
// window 1, "none" (in any case) gives no thumbnail, and a value that breaks the rules gives none either.
TEST(Thumbnail, DrawsThePreviewCard) {
    Folder f;
    int16_t result = 0;
    const golden::Image first = thumbnail(pluginkit::makeproject(f, "plain", kThreeCards), f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.height, 32);
    const golden::Image third =
        thumbnail(pluginkit::makeproject(f, "third", kThreeCards,
                                         {{"previewCard", tvproject::bytes("card 3 of window 1")}}),
                  f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(third.rgb, first.rgb);
    const golden::Image other = thumbnail(
        pluginkit::makeproject(f, "other", kThreeCards, {{"previewCard", tvproject::bytes("CD 1 OF WD 2")}}),
        f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(other.rgb, first.rgb);
    EXPECT_NE(other.rgb, third.rgb);
    const golden::Image missing =
        thumbnail(pluginkit::makeproject(f, "missing", kThreeCards,
                                         {{"previewCard", tvproject::bytes("card 9 of window 1")}}),
                  f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(missing.rgb, first.rgb);
    int n = 0;
    for (const char* value : {"None", "NONE", "card 0 of window 1"}) {
        const std::string p = pluginkit::makeproject(f, "refused" + std::to_string(++n), kThreeCards,
                                                     {{"previewCard", tvproject::bytes(value)}});
        EXPECT_EQ(thumbnail(p, f, &result).width, 0) << value;
        EXPECT_EQ(result, 1) << value;
    }
}

// The example project's first card at the desktop's two thumbnail sizes.
TEST(Thumbnail, ExampleProjectAtTheDesktopSizes) {
    Folder f;
    for (int16_t size : {128, 256}) {
        const std::string out = f.file("thumb.png");
        ASSERT_EQ(writethumbnail(TV_EXAMPLE_PROJECT, out.c_str(), size), 0);
        golden::Image now, want;
        ASSERT_TRUE(golden::readpng(out, &now));
        EXPECT_EQ(std::max(now.width, now.height), size);
        const std::string name = std::string(TV_QD_TESTDATA) + "/example_" + std::to_string(size) + ".png";
        const char* regen = std::getenv("TV_REGEN_GOLDEN");
        if (regen && *regen == '1') {
            ASSERT_TRUE(golden::writepng(name, now));
            continue;
        }
        ASSERT_TRUE(golden::readpng(name, &want))
            << "no golden image " << name << " (run with TV_REGEN_GOLDEN=1)";
        ASSERT_EQ(now.width, want.width);
        ASSERT_EQ(now.height, want.height);
        int32_t bad = 0;
        for (size_t i = 0; i < now.rgb.size(); i++) bad += std::abs(int(now.rgb[i]) - int(want.rgb[i])) > 0;
        if (bad)
            golden::writepng(std::string(TV_QD_TESTDATA) + "/example_" + std::to_string(size) + ".actual.png",
                             now);
        EXPECT_EQ(bad, 0) << size;
    }
}

// The project file is opened for reading only: a writable file keeps its bytes and its time, and no
// journal or other file appears beside it.
TEST(Thumbnail, LeavesTheProjectAsItWas) {
    Folder f;
    const std::string p = pluginkit::makeproject(f, "kept", kThreeCards);
    const std::string before = pluginkit::readfile(p);
    struct stat st1 {
    }, st2{};
    ASSERT_EQ(::stat(p.c_str(), &st1), 0);
    const std::string out = f.file("kept.png");
    ASSERT_EQ(writethumbnail(p.c_str(), out.c_str(), 64), 0);
    ASSERT_EQ(::stat(p.c_str(), &st2), 0);
    EXPECT_EQ(pluginkit::readfile(p), before);
    EXPECT_EQ(st1.st_mtim.tv_sec, st2.st_mtim.tv_sec);
    EXPECT_EQ(st1.st_mtim.tv_nsec, st2.st_mtim.tv_nsec);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);  // the project and the thumbnail
}

// Files that are no project, or a damaged one, give no thumbnail and a non-zero answer: a card list that
// leads back to its window, a missing file, an empty one, a header alone, the example cut short at
// several places, a header of an unknown or an old version, and a header whose store claims far more
// than the file holds.
TEST(Thumbnail, DamagedFilesGiveNone) {
    Folder f;
    const std::string example = pluginkit::readfile(TV_EXAMPLE_PROJECT);
    ASSERT_GT(example.size(), 2048u);
    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"short", example.substr(0, 100)},
        {"header", example.substr(0, 1024)},
        {"half", example.substr(0, example.size() / 2)},
        {"lasttail", example.substr(0, example.size() - 1)},
        {"garbage", std::string(4096, '\xA5')},
    };
    std::string old = example;
    old[1] = 1, old[2] = 0, old[3] = 0;  // version 0x10000
    files.push_back({"old", old});
    std::string unknown = example;
    unknown[3] = 9;
    files.push_back({"unknown", unknown});
    std::string huge = example;
    huge[4] = '\x7F';  // the store's size
    files.push_back({"huge", huge});
    int16_t result = 0;
    const std::string cyclic =
        pluginkit::makeproject(f, "cyclic", kThreeCards, {}, {}, pluginkit::cyclicpages);
    EXPECT_EQ(thumbnail(cyclic, f, &result).width, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(thumbnail(f.file("nothing"), f, &result).width, 0);
    EXPECT_EQ(result, 1);
    // A pipe named as the project gives none at once, as a folder does.
    ASSERT_EQ(mkfifo(f.file("pipe").c_str(), 0600), 0);
    for (const std::string& path : {f.file("pipe"), f.path.string()}) {
        EXPECT_EQ(thumbnail(path, f, &result).width, 0) << path;
        EXPECT_EQ(result, 1) << path;
    }
    for (const auto& [name, bytes] : files) {
        pluginkit::writefile(f.file(name), bytes);
        EXPECT_EQ(thumbnail(f.file(name), f, &result).width, 0) << name;
        EXPECT_NE(result, 0) << name;
    }
}

// A link to a project is followed to it.
TEST(Thumbnail, FollowsALink) {
    Folder f;
    std::filesystem::create_symlink(TV_EXAMPLE_PROJECT, f.file("link"));
    int16_t result = 1;
    EXPECT_GT(thumbnail(f.file("link"), f, &result).width, 0);
    EXPECT_EQ(result, 0);
}

// A request that takes too long ends the process with the time limit's status.
TEST(TimeLimit, EndsTheProcess) {
    EXPECT_EXIT(
        {
            settimelimit(1);
            for (;;) pause();
        },
        ::testing::ExitedWithCode(kPluginTimeoutStatus), "too long");
}

}  // namespace

// The thumbnailer: the preview card chosen by "previewCard", thumbnails of the example project as golden
// images, and files that give no thumbnail.
#include "plugins/plugins_testkit.h"
#include "plugins/previewPL.h"
#include "plugins/readerPL.h"
#include "plugins/startupPL.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/types/layouts.h"
#include "testing/project/projectbuilder.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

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

// The three-card project of that name whose "previewCard" is `card`: the path it was written to.
std::string previewing(const Folder& f, const std::string& name, const char* card) {
    return pluginkit::makeproject(f, name, kThreeCards, {{"previewCard", tvproject::bytes(card)}});
}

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

// The placeholder of the reason for a request of `size`, fitted into size × size, as the thumbnail's
// PNG holds it.
golden::Image placeholder(int16_t reason, int16_t size) {
    PreviewState state;
    state.refused = reason == kPlaceholderRefused;
    state.resources = reason == kPlaceholderResources || reason == kPlaceholderResourcesAndMenus;
    state.menus = reason == kPlaceholderMenus || reason == kPlaceholderResourcesAndMenus;
    state.error = reason == kPlaceholderDamaged ? int16_t(1001) : int16_t(0);
    Folder f;
    const std::string out = f.file("placeholder.png");
    EXPECT_EQ(DoInitialize(), 0);
    GWorldPtr picture = dummypict(false, size, state);
    GWorldPtr fitted = picture ? scaletofit(picture, size, size) : 0;
    EXPECT_NE(fitted, GWorldPtr(0));
    golden::Image im;
    if (fitted && gworldtoimagefile(out, fitted, FourCC("PNGf"), 0, nullptr) == 0) {
        EXPECT_TRUE(golden::readpng(out, &im));
    }
    if (fitted) DisposeGWorld(fitted);
    if (picture) DisposeGWorld(picture);
    DoRelease();
    return im;
}

// A project that gives no card: its windows' directory emptied after it is built.
void nowindows(tvproject::Project* p) {
    p->records[windowsdirectoryid] = tvproject::librecord(0, 100, {});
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
    const golden::Image third = thumbnail(previewing(f, "third", "card 3 of window 1"), f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(third.rgb, first.rgb);
    const golden::Image other = thumbnail(previewing(f, "other", "CD 1 OF WD 2"), f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(other.rgb, first.rgb);
    EXPECT_NE(other.rgb, third.rgb);
    const golden::Image missing = thumbnail(previewing(f, "missing", "card 9 of window 1"), f, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(missing.rgb, first.rgb);
    // A refusal in any case, and a value that breaks the rules, give a placeholder of the thumbnail's
    // square, the refusal's own.
    int n = 0;
    for (const char* value : {"None", "NONE", "card 0 of window 1"}) {
        const std::string p = previewing(f, "refused" + std::to_string(++n), value);
        const golden::Image im = thumbnail(p, f, &result);
        EXPECT_EQ(result, 0) << value;
        EXPECT_EQ(im.width, 64) << value;
        EXPECT_EQ(im.height, 64) << value;
        EXPECT_EQ(im.rgb == placeholder(kPlaceholderRefused, 64).rgb, n < 3) << value;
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

// Files that are no project, or a damaged one, give the placeholder of their reason: a card list that
// leads back to its window, an empty file, one cut short at several places, garbage, a header of an
// unknown or an old version, and a header whose store claims far more than the file holds. A path that
// names no file (a missing one, a pipe, a folder) gives nothing at all.
TEST(Thumbnail, DamagedFilesGetAPlaceholder) {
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
    const golden::Image damaged = placeholder(kPlaceholderDamaged, 64),
                        empty = placeholder(kPlaceholderEmpty, 64);
    ASSERT_EQ(damaged.width, 64);
    EXPECT_NE(damaged.rgb, empty.rgb);
    int16_t result = 0;
    const std::string cyclic =
        pluginkit::makeproject(f, "cyclic", kThreeCards, {}, {}, pluginkit::cyclicpages);
    const golden::Image im = thumbnail(cyclic, f, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(im.width, 64);
    for (const auto& [name, bytes] : files) {
        pluginkit::writefile(f.file(name), bytes);
        const golden::Image got = thumbnail(f.file(name), f, &result);
        EXPECT_EQ(result, 0) << name;
        EXPECT_TRUE(got.rgb == damaged.rgb || got.rgb == empty.rgb) << name;
    }
    // The version the store does not read is refused above 1000, a file cut short at its end.
    pluginkit::writefile(f.file("unknown"), unknown);
    EXPECT_EQ(thumbnail(f.file("unknown"), f, &result).rgb, damaged.rgb);
    EXPECT_EQ(thumbnail(f.file("nothing"), f, &result).width, 0);
    EXPECT_EQ(result, kNoPicture);
    // A pipe named as the project gives none at once, as a folder does.
    ASSERT_EQ(mkfifo(f.file("pipe").c_str(), 0600), 0);
    for (const std::string& path : {f.file("pipe"), f.path.string()}) {
        EXPECT_EQ(thumbnail(path, f, &result).width, 0) << path;
        EXPECT_EQ(result, kNoPicture) << path;
    }
}

// Projects without a window get the placeholder of what they hold instead: menus, resources, both,
// or nothing.
TEST(Thumbnail, ProjectsWithoutWindowsGetThePlaceholderOfWhatTheyHold) {
    Folder f;
    pluginkit::writefile(f.file("r.hex"), "00 01 02 03\n");
    const std::string window = "window One rect 0,0,100,200\nbackground B\ncard C1 background B\n";
    const std::string menu = "menu M\nitem I\n", resource = "projectresource clut 5 r.hex\n";
    struct Case {
        const char* name;
        std::string manifest;
        int16_t reason;
    } cases[] = {
        {"menus", "project\n" + window + menu, kPlaceholderMenus},
        {"both", "project\n" + window + menu + resource, kPlaceholderResourcesAndMenus},
        {"resources", "project\n" + window + resource, kPlaceholderResources},
        {"nothing", "project\n" + window, kPlaceholderEmpty},
    };
    std::vector<std::vector<uint8_t>> seen;
    for (const Case& c : cases) {
        const std::string p =
            pluginkit::makeproject(f, c.name, c.manifest, {}, {{"r.hex", "00 01 02 03\n"}}, nowindows);
        int16_t result = 1;
        const golden::Image im = thumbnail(p, f, &result);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(im.rgb, placeholder(c.reason, 64).rgb) << c.name;
        for (const auto& other : seen) EXPECT_NE(im.rgb, other) << c.name;
        seen.push_back(im.rgb);
    }
}

// The placeholders' classes and reasons.
TEST(Thumbnail, PlaceholderClassesAndReasons) {
    for (auto [size, cls] : {std::pair{64, 1}, {199, 1}, {200, 2}, {299, 2}, {300, 3}, {400, 3}})
        EXPECT_EQ(placeholderclass(int16_t(size)), cls) << size;
    PreviewState s;
    EXPECT_EQ(placeholderreason(s), kPlaceholderEmpty);
    for (int16_t e : {int16_t(-39), int16_t(-40), int16_t(1001)}) {
        s.error = e;
        EXPECT_EQ(placeholderreason(s), kPlaceholderDamaged) << e;
    }
    s.error = 1000;
    EXPECT_EQ(placeholderreason(s), kPlaceholderEmpty);
    s.menus = 2;
    EXPECT_EQ(placeholderreason(s), kPlaceholderMenus);
    s.resources = 1;
    EXPECT_EQ(placeholderreason(s), kPlaceholderResourcesAndMenus);
    s.refused = 1;
    EXPECT_EQ(placeholderreason(s), kPlaceholderRefused);
}

// The generator's own thumbnail: nothing at 128 × 128 or less; a placeholder chosen for the smaller
// side and fitted into the box; a card fitted into it, enlarged.
TEST(Thumbnail, SizedRequestsKeepTheSmallSizeRule) {
    Folder f;
    const std::string out = f.file("sized.png");
    const std::string card = pluginkit::makeproject(f, "card", kThreeCards);
    const std::string bare = pluginkit::makeproject(f, "bare", kThreeCards, {}, {}, nowindows);
    for (auto [w, h] : {std::pair{128, 128}, {64, 100}, {1, 1}}) {
        EXPECT_EQ(writesizedthumbnail(card.c_str(), out.c_str(), int16_t(w), int16_t(h)), kNoPicture) << w;
        EXPECT_FALSE(std::filesystem::exists(out)) << w;
    }
    golden::Image im;
    ASSERT_EQ(writesizedthumbnail(bare.c_str(), out.c_str(), 512, 64), 0);
    ASSERT_TRUE(golden::readpng(out, &im));
    EXPECT_EQ(im.width, 64);
    EXPECT_EQ(im.height, 64);
    EXPECT_EQ(im.rgb, placeholder(kPlaceholderEmpty, 64).rgb);
    ASSERT_EQ(writesizedthumbnail(card.c_str(), out.c_str(), 300, 129), 0);
    ASSERT_TRUE(golden::readpng(out, &im));
    EXPECT_EQ(im.width, 258);  // 200 × 100 enlarged by 129 / 100
    EXPECT_EQ(im.height, 129);
}

// The preview: the card at its own size within a margin of 10 pixels, and a placeholder's square of
// 600 with its grey frame within the same margin.
TEST(Preview, TheCardOrThePlaceholderWithinAMargin) {
    Folder f;
    const std::string out = f.file("preview.png");
    golden::Image im;
    ASSERT_EQ(writepreview(pluginkit::makeproject(f, "card", kThreeCards).c_str(), out.c_str()), 0);
    ASSERT_TRUE(golden::readpng(out, &im));
    EXPECT_EQ(im.width, 200 + 20);
    EXPECT_EQ(im.height, 100 + 20);
    const std::string bare = pluginkit::makeproject(f, "bare", kThreeCards, {}, {}, nowindows);
    ASSERT_EQ(writepreview(bare.c_str(), out.c_str()), 0);
    ASSERT_TRUE(golden::readpng(out, &im));
    ASSERT_EQ(im.width, 620);
    ASSERT_EQ(im.height, 620);
    const auto at = [&](int x, int y) {
        return std::vector<uint8_t>(&im.rgb[size_t(3 * (y * im.width + x))],
                                    &im.rgb[size_t(3 * (y * im.width + x) + 3)]);
    };
    EXPECT_EQ(at(10, 10), (std::vector<uint8_t>{0x50, 0x50, 0x50}));
    EXPECT_EQ(at(609, 300), (std::vector<uint8_t>{0x50, 0x50, 0x50}));
    EXPECT_EQ(at(5, 5), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(writepreview(f.file("nothing").c_str(), out.c_str()), kNoPicture);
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

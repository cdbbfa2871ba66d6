#include "editor/store/passwordMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/store_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include "platform/toolbox/Feedback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

namespace pellamy {
namespace {

std::deque<std::pair<int16_t, std::string>> gTyped;
int gAsked = 0;
int16_t typed(std::string* text) {
    gAsked++;
    if (gTyped.empty()) return 2;
    auto [item, t] = gTyped.front();
    gTyped.pop_front();
    *text = t;
    return item;
}

struct ProjectPassword : ::testing::Test {
    ScratchFolder folder;
    EditorHooks saved = editorglobals.hooks;
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        editorglobals.hooks.store.askpassword = typed;
        editorglobals.hooks.store.availwork = plenty;
        gTyped.clear();
        gAsked = 0;
    }
    void TearDown() override {
        editorglobals.hooks = saved;
        setfatalhook(nullptr);
    }
    // A small project whose head record carries the key; the answer of checkpassword.
    int16_t check(uint32_t key) {
        tvproject::Shape shape;
        shape.cards = 3;
        tvproject::Project p = tvproject::makeproject(shape);
        std::memcpy(p.records[0].data() + kPasswordKeyAt, &key, 4);
        EXPECT_EQ(tvproject::writeproject(p, folder.vrefnum, folder.dirid, PName("p.tv45")), 0);
        auto ctx = std::make_unique<ProjectContext>();
        std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
        EXPECT_EQ(openvir(ctx.get()), 0);
        EXPECT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("p.tv45"), ctx.get()), 0);
        int16_t answer = checkpassword(ctx.get());
        dumpvir(ctx.get());
        closevir(ctx.get());
        closestar(ctx.get());
        pellamy::deletestar(folder.vrefnum, folder.dirid, PName("p.tv45"));
        return answer;
    }
};

TEST_F(ProjectPassword, TheTypedPasswordOpensOnlyWhenItsKeyMatches) {
    EXPECT_EQ(check(0), 0);
    EXPECT_EQ(gAsked, 0);  // no password: no dialog

    gTyped = {{1, "wrong"}, {1, "also wrong"}, {1, ""}, {1, "Secret"}};
    SetThemeCursor(kThemeWatchCursor);
    EXPECT_EQ(check(passwordkey("secret")), 0);
    EXPECT_EQ(gAsked, 4);
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);  // the question shows the arrow

    gAsked = 0;
    gTyped = {{1, "wrong"}, {2, ""}};
    EXPECT_EQ(check(passwordkey("secret")), 1);
    EXPECT_EQ(gAsked, 2);
}

// The info dialog keeps a password's first 29 characters: typed in full, a longer one still matches.
TEST_F(ProjectPassword, ALongPasswordIsCheckedAsItIsKept) {
    const std::string full = "a password of forty characters, typed in";
    const std::string kept = full.substr(0, kPasswordKept);
    EXPECT_EQ(passwordkey(full), passwordkey(kept));
    gTyped = {{1, full}};
    EXPECT_EQ(check(passwordkey(kept)), 0);
    gTyped = {{1, kept + std::string(300, 'x')}};
    EXPECT_EQ(check(passwordkey(kept)), 0);
    gTyped = {{1, kept.substr(0, 28)}, {2, ""}};
    EXPECT_EQ(check(passwordkey(kept)), 1);
}

// What the README tells of the key: texts that differ only in case, accents, the characters that are no
// letter or digit, or a digit 5 to 9 for its letter, open the same project; a length or a letter does not.
TEST_F(ProjectPassword, TheKeyIgnoresWhatTheReadmeSays) {
    const char* const same[][2] = {
        {"Secret", "sECRET"}, {"caf\x8E", "cafe"}, {"my pass", "my-pass"},
        {"a.b!c", "a b?c"},   {"pass5", "passq"},  {"x6789", "xxzjv"},
    };
    for (const auto& pair : same) EXPECT_EQ(passwordkey(pair[0]), passwordkey(pair[1])) << pair[0];
    const char* const other[][2] = {{"password", "pass word"}, {"pass1", "passq"}, {"secret", "secreu"}};
    for (const auto& pair : other) EXPECT_NE(passwordkey(pair[0]), passwordkey(pair[1])) << pair[0];
}

}  // namespace
}  // namespace pellamy

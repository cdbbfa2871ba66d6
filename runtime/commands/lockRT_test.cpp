// The screen lock nests: the card window is drawn once, at the unlock that takes the last level, and
// not at the unlocks before it.
#include "runtime/commands/lockRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/seams/DrawSeam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the whole-window redraws and hands every call on to the installed drawing.
class CountingDraw : public DrawSeam {
  public:
    explicit CountingDraw(DrawSeam* inner) : inner(inner) {}
    void calcspot(Handle list, int16_t index, Rect* out) override { inner->calcspot(list, index, out); }
    void mapspot(Handle list, int16_t index, Rect* r, int16_t scale) override {
        inner->mapspot(list, index, r, scale);
    }
    void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) override {
        inner->arcbounds(oval, start, arc, out);
    }
    void hilitespot(Handle list, int16_t mode, int16_t paint) override {
        inner->hilitespot(list, mode, paint);
    }
    void drawedit(const WindRecord* record, const Rect* area) override {
        if (!area) whole++;
        inner->drawedit(record, area);
    }
    void resetwindow(const WindRecord* record) override { inner->resetwindow(record); }
    void limitwindowrect(const WindRecord* record, Rect* rect) override {
        inner->limitwindowrect(record, rect);
    }
    void movewindow(const WindRecord* record, const Rect* rect) override { inner->movewindow(record, rect); }
    void showwindow(const WindRecord* record, int16_t show) override { inner->showwindow(record, show); }
    DrawSeam* inner;
    int whole = 0;
};

TEST(LockScreen, NestedLocksDrawOnceAtTheLastUnlock) {
    playerkit::TempProject project("lockscreen", playerkit::onecardmanifest("Locks"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    CountingDraw counting(mainglobals.seams.draw);
    mainglobals.seams.draw = &counting;
    const struct {
        const char* line;
        int draws;  // whole redraws so far
    } steps[] = {{"lock screen", 0},   {"lock screen", 0},   {"lock screen", 0},  {"unlock screen", 0},
                 {"unlock screen", 0}, {"unlock screen", 1}, {"unlock screen", 1}};
    for (const auto& s : steps) {
        playerkit::typed(s.line);
        EXPECT_EQ(counting.whole, s.draws) << s.line;
    }
    mainglobals.seams.draw = counting.inner;
}

}  // namespace

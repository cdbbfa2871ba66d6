// The visual effect clause, of visual and of unlock screen: the name (over several words), the speed words or
// ticks and the target image go into the effect queue, which takes ten and drops the rest.
#include "runtime/commands/showRT.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/objectrefs/cardrefRT.h"

#include "platform/toolbox/Dialogs.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using comkit::CommandTest;

namespace {

std::string effectname(const EffectEntry& e) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(e.name)), size_t(GetHandleSize(e.name)));
}

TEST(VisualEffect, TheClauseIsQueuedAndTheEleventhDropped) {
    playerkit::TempProject project("visual", playerkit::onecardmanifest("Effects"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    RenderingState& r = mainglobals.rendering;
    const struct {
        const char* line;
        const char* name;
        int16_t speed, image;
    } cases[] = {
        {"visual effect dissolve very slow to black", "dissolve", 6, 0},
        {"visual wipe left for 30 ticks", "wipe left", 30, 1},
        {"visual effect iris open fast to inverse", "iris open", 2, 3},
        {"visual \"scroll\" & \"up\" very fast to grey", "scrollup", 0, 2},
        {"unlock screen with visual effect iris close slowly", "iris close", 4, 1},
    };
    for (const auto& c : cases) {
        const int16_t before = r.effectcount;
        playerkit::typed(c.line);
        ASSERT_EQ(r.effectcount, before + 1) << c.line;
        const EffectEntry& e = r.effects[before];
        EXPECT_EQ(effectname(e), c.name);
        EXPECT_EQ(e.speed, c.speed) << c.line;
        EXPECT_EQ(e.image, c.image) << c.line;
    }
    for (int i = 0; i < 7; i++) playerkit::typed("visual dissolve");
    EXPECT_EQ(r.effectcount, kMaxEffects);
    EXPECT_EQ(effectname(r.effects[kMaxEffects - 1]), "dissolve");
}

// The about box without a display is written on the dialog terminal: its version is the runtime's
// own, the one the crash log names too.
TEST(AboutBox, ShowsTheRuntimesVersion) {
    playerkit::TempProject project("about", playerkit::onecardmanifest("About"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(stdin, out, &oldin, &oldout);
    playerkit::typed("display about box");
    SetDialogTerminal(oldin, oldout);
    std::rewind(out);
    std::string shown;
    for (int c; (c = std::fgetc(out)) != EOF;) shown += char(c);
    std::fclose(out);
    EXPECT_NE(shown.find("Version " + std::string(kShortVersion) + "\n"), std::string::npos) << shown;
}

// show cards goes from card to card with messages locked until a click or the abort key stops it,
// and either stop is no error; a count goes that many cards.
int32_t cardsgone = 0, clickat = 0, abortat = 0;
TEST_F(CommandTest, ShowCardsGoesOnUntilAClickOrTheAbortKey) {
    KeepState keep(mainglobals.seams.windowcommand, mainglobals.interpreter.lockmessages);
    mainglobals.interpreter.lockmessages = 0;
    struct CountedCards : PendingWindowCommands {
        int16_t gotowindow(CardForm* form) override {
            EXPECT_EQ(form->card.how, hownext);
            EXPECT_EQ(mainglobals.interpreter.lockmessages, 1);
            cardsgone++;
            return 0;
        }
    } windows;
    mainglobals.seams.windowcommand = &windows;
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t {
        return cardsgone == abortat ? kErrAborted : int16_t(0);
    };
    mainglobals.hooks.interp.isclick = []() -> int16_t {
        return cardsgone == clickat ? kErrAborted : int16_t(0);
    };
    const struct {
        const char* line;
        int32_t click, abort, gone;
    } cases[] = {{"show cards", 25, -1, 25},
                 {"show cards", -1, 7, 7},
                 {"show 3 cards", -1, -1, 3},
                 {"show 0 cards", 1, -1, 0},
                 {"show 3 cards", 2, -1, 2}};
    for (const auto& c : cases) {
        cardsgone = 0, clickat = c.click, abortat = c.abort;
        EXPECT_EQ(kit.call(c.line), 0) << c.line;
        EXPECT_EQ(cardsgone, c.gone) << c.line;
        EXPECT_EQ(mainglobals.interpreter.lockmessages, 0) << c.line;
    }
}

}  // namespace

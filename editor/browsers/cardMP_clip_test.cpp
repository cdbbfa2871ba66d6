#include "editor/browsers/cardMP_clip.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/mainloopMP.h"
#include "platform/toolbox/Scrap.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

using Ids = std::vector<std::pair<int32_t, int32_t>>;

struct CardClip : BrowserFixture {
    void TearDown() override {
        killcardclip();
        BrowserFixture::TearDown();
    }
    void select(std::initializer_list<int32_t> rows) {
        uint8_t* f = HandlePtr(editorglobals.browsers.card.selflags);
        std::memset(f, 0, size_t(GetHandleSize(editorglobals.browsers.card.selflags)));
        for (int32_t r : rows) f[r] = 1;
    }
    void browse(ProjectContext* ctx, int32_t wind) {
        if (editorglobals.browsers.card.project)
            putvir(editorglobals.browsers.card.project, editorglobals.browsers.card.windrecord);
        browsecards(ctx, wind);
        Handle& f = editorglobals.browsers.card.selflags;
        f = myNewHandleClear(Size(cardentries()));
    }
    int32_t windfield(size_t off) { return peek32(HandlePtr(editorglobals.browsers.card.wind), off); }
    int32_t workrecords() { return work->store.head.idcount - work->store.head.delcount; }
    std::string cardname(int32_t position) {
        CardListEntry e{};
        EXPECT_EQ(getword(position, &e), 0);
        Handle obj{};
        EXPECT_EQ(getvir(editorglobals.browsers.card.project, e.cardrecord, &obj), 0);
        Handle name = peekhandle(HandlePtr(obj), offsetof(CardObject, name));
        std::string text(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
        EXPECT_EQ(putvir(editorglobals.browsers.card.project, e.cardrecord), 0);
        return text;
    }
};

TEST_F(CardClip, CopiesEachBackgroundOnceAndPastesIntoAnotherWindow) {
    browse(project.get(), kWindA);
    select({0, 1, 2});
    const int32_t before = workrecords();
    ASSERT_TRUE(cardcopy());
    EXPECT_EQ(workrecords() - before, 5);  // three cards, two backgrounds
    EXPECT_EQ(editorglobals.browsers.addir, 6);

    browse(project.get(), kWindB);
    ASSERT_EQ(cardpaste(), 0);
    // Free ids keep their numbers and move the counter past them.
    EXPECT_EQ(cardids(), (Ids{{3, 1}, {4, 1}, {5, 2}}));
    EXPECT_EQ(windfield(offsetof(WindObject, backgrounds)), 2);
    EXPECT_EQ(windfield(offsetof(WindObject, nextid)), 6);
    CardListEntry a{}, b{}, c{};
    getword(0, &a), getword(1, &b), getword(2, &c);
    EXPECT_EQ(a.backrecord, b.backrecord);
    EXPECT_NE(a.backrecord, c.backrecord);
    EXPECT_EQ(cardname(2), "c");
    const uint8_t* sel = HandlePtr(editorglobals.browsers.card.selflags);
    EXPECT_EQ(std::vector<uint8_t>(sel, sel + 3), (std::vector<uint8_t>{1, 1, 1}));
}

// Another program's clipboard empties the card clipboard at the main loop's next pass: its records
// leave the work file and Paste pastes nothing.
TEST_F(CardClip, AnotherProgramsClipboardEmptiesIt) {
    KeepState<ClipboardHooks> keep{editorglobals.hooks.clipboards};
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("loophooks"), 1)), 0);
    browse(project.get(), kWindA);
    select({0, 1, 2});
    const int32_t before = workrecords();
    ASSERT_TRUE(cardcopy());
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    editorglobals.shell.scrapcount = scrap;
    ClearCurrentScrap();  // as another program taking the clipboard
    mainpass();
    EXPECT_EQ(workrecords(), before);
    EXPECT_EQ(editorglobals.browsers.cardclip.count, 0);
}

// A copy damaged in the work file (a card's first block running past its record): Paste says so and
// pastes nothing, neither the sound cards before it nor their backgrounds; the project is unchanged.
TEST_F(CardClip, ADamagedCopyIsNotPasted) {
    notealerts();
    browse(project.get(), kWindA);
    select({0, 1, 2});
    ASSERT_TRUE(cardcopy());
    CardListEntry e;
    std::memcpy(&e, HandlePtr(editorglobals.browsers.cardclip.entries) + sizeof e, sizeof e);
    damagefirstblock(work.get(), e.cardrecord, RecordKind::card);

    browse(project.get(), kWindB);
    const int32_t cards = cardentries();
    EXPECT_EQ(cardpaste(), 1);
    EXPECT_EQ(notedalerts(),
              std::vector<std::string>{
                  "What was copied cannot be pasted: its copy in Pellamy's work file is damaged."});
    EXPECT_EQ(cardentries(), cards);
    EXPECT_FALSE(project->changed);
}

TEST_F(CardClip, PastingBackUsesTheBackgroundsStillThere) {
    browse(project.get(), kWindA);
    select({0, 2});
    ASSERT_TRUE(cardcopy());
    editorglobals.browsers.card.insertrow = 3;
    ASSERT_EQ(cardpaste(), 0);
    // Taken card ids get the window's next ids; no background is added.
    EXPECT_EQ(cardids(), (Ids{{3, 1}, {4, 1}, {5, 2}, {6, 1}, {7, 2}}));
    EXPECT_EQ(windfield(offsetof(WindObject, backgrounds)), 2);
    CardListEntry first{}, pasted{};
    getword(0, &first), getword(3, &pasted);
    EXPECT_EQ(pasted.backrecord, first.backrecord);
    // A new copy replaces the clipboard and its records in the work file.
    const int32_t held = workrecords();
    select({1});
    ASSERT_TRUE(cardcopy());
    EXPECT_EQ(workrecords(), held - 4 + 2);
    EXPECT_EQ(editorglobals.browsers.cardclip.count, 1);
}

TEST_F(CardClip, ClearDropsEmptyPagesAndUnusedBackgrounds) {
    browse(project.get(), kWindA);
    editorglobals.browsers.card.insertrow = 2;
    select({0, 2});  // card 3 shares background 1 with card 4; card 5 was alone on background 2
    cardclear();
    EXPECT_EQ(cardids(), (Ids{{4, 1}}));
    EXPECT_EQ(editorglobals.browsers.card.insertrow, 1);
    EXPECT_EQ(windfield(offsetof(WindObject, backgrounds)), 1);
    EXPECT_EQ(peek16(HandlePtr(editorglobals.browsers.card.wind), offsetof(WindObject, pages)), 1);
    Handle h{};
    EXPECT_EQ(getvir(project.get(), 11, &h), kVirMissing);  // background 2 is deleted
    EXPECT_EQ(getvir(project.get(), 8, &h), 0);
    EXPECT_EQ(putvir(project.get(), 8), 0);
    select({0});
    cardclear();
    EXPECT_EQ(cardentries(), 0);
    EXPECT_EQ(peek16(HandlePtr(editorglobals.browsers.card.wind), offsetof(WindObject, pages)), 0);
    EXPECT_EQ(windfield(offsetof(WindObject, backgrounds)), 0);
}

TEST_F(CardClip, CutAndPasteIntoAnotherProjectSurvivesSave) {
    ASSERT_EQ(tvproject::writeproject(sample(), folder.vrefnum, folder.dirid, PName("q.tv")), 0);
    auto other = open("q.tv");
    browse(project.get(), kWindA);
    select({1, 2});
    ASSERT_TRUE(cardcopy());
    cardclear();
    EXPECT_EQ(cardids(), (Ids{{3, 1}}));
    ASSERT_EQ(putvir(project.get(), kWindA), 0);
    editorglobals.browsers.card.project = nullptr;
    closevir(project.get());  // the source goes; the clipboard stays in the work file
    pellamy::closestar(project.get());
    project = open("p.tv");

    browse(other.get(), kWindA);
    editorglobals.browsers.card.insertrow = 0;
    ASSERT_EQ(cardpaste(), 0);
    // Each taken id takes the counter, the background before its card.
    EXPECT_EQ(cardids(), (Ids{{7, 6}, {9, 8}, {3, 1}, {4, 1}, {5, 2}}));
    EXPECT_EQ(cardname(1), "c");
    ASSERT_EQ(putvir(other.get(), kWindA), 0);
    editorglobals.browsers.card.project = nullptr;
    ASSERT_EQ(savevir(other.get()), 0);
    closevir(other.get());
    pellamy::closestar(other.get());

    ::ProjectContext player{};
    ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("q.tv"), &player), 0);
    Handle h = NewHandle(0);
    ASSERT_EQ(::getstar(&player, kWindA, h), 0);
    EXPECT_EQ(peek32(HandlePtr(h), offsetof(WindObject, cards)), 5);
    EXPECT_EQ(peek32(HandlePtr(h), offsetof(WindObject, backgrounds)), 4);
    DisposeHandle(h);
    ::closestar(&player);
}

}  // namespace
}  // namespace pellamy

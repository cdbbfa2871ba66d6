/*
 * Checks the card search on a small project by comparing three results of findcards: the position
 * it answers, the selection bytes and the insertion row. Scripts are first written into the
 * project's records through the same load, change and release calls the editor uses, so the search
 * reads them from the store. A second test covers numbers, which clamp to the list and count runs
 * of backgrounds rather than background ids.
 */
#include "editor/browsers/cardMP_find.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/store/userpropsMP.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

struct FindCard : BrowserFixture {
    void SetUp() override {
        BrowserFixture::SetUp();
        browsecards(project.get(), kWindA);
        // The tests read one byte for each card from this handle, so it starts at the list's
        // length with nothing selected.
        editorglobals.browsers.card.selflags = myNewHandleClear(Size(cardentries()));
    }
    // Gives a record's script the text, keeping its trailer.
    void setscript(int32_t record, size_t slot, const std::string& text) {
        Handle obj{};
        ASSERT_EQ(getvir(project.get(), record, &obj), 0);
        Handle script = peekhandle(HandlePtr(obj), slot);
        uint8_t tail[sizeof(ScriptTail)];
        // The trailer is saved before the handle is cut to the text and appended afterwards;
        // without it scriptmatches would take the last bytes of the text for the trailer.
        getail(script, tail, sizeof tail);
        mySetHandleSize(script, Size(text.size()));
        std::memcpy(HandlePtr(script), text.data(), text.size());
        putail(script, tail, sizeof tail);
        ASSERT_EQ(changevir(project.get(), record), 0);
        ASSERT_EQ(putvir(project.get(), record), 0);
    }
    std::vector<int> selected() {
        const uint8_t* f = HandlePtr(editorglobals.browsers.card.selflags);
        return std::vector<int>(f, f + cardentries());
    }
};

TEST_F(FindCard, SelectsByNameIdAndScript) {
    // Record 10 is the card at position 1, and record 11 the background of the card at position 2.
    setscript(10, offsetof(CardObject, script), "on mouseUp\rGo Next\rend mouseUp");
    setscript(11, offsetof(BackObject, script), "beep");
    struct Case {
        int16_t kind, scope;
        const char* text;
        int32_t found;
        std::vector<int> selection;
    };
    const Case cases[] = {
        {kFindName, kFindCards, "B", 1, {0, 1, 0}},   // case ignored
        {kFindName, kFindBacks, "on", 1, {1, 1, 0}},  // "one"
        {kFindId, kFindCards, "5", 2, {0, 0, 1}},
        {kFindId, kFindBacks, "1", 1, {1, 1, 0}},
        {kFindScript, kFindCards, "go next", 1, {0, 1, 0}},
        {kFindScript, kFindCards, "", 1, {0, 1, 0}},  // any non-empty script
        {kFindScript, kFindCards, "nowhere", -1, {0, 0, 0}},
        {kFindNoScript, kFindCards, "", 2, {1, 0, 1}},
        {kFindNoScript, kFindBacks, "", 0, {1, 0, 0}},  // one look a background run
        {kFindName, kFindCards, "zz", -1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A match among three cards can only give 0 to 2, so a 3 left here proves that a failed
        // search doesn't move the insertion row.
        editorglobals.browsers.card.insertrow = 3;
        EXPECT_EQ(findcards(c.kind, c.scope, PName(c.text)), c.found) << c.kind << c.text;
        EXPECT_EQ(selected(), c.selection) << c.kind << c.text;
        EXPECT_EQ(editorglobals.browsers.card.insertrow, c.found >= 0 ? c.found : 3);
    }
    // The settings are those of the last case, kept although it found nothing: a name search for
    // the two letters "zz".
    EXPECT_EQ(editorglobals.browsers.findradio, kFindName);
    EXPECT_EQ(editorglobals.browsers.searchstring[0], 2);
}

TEST_F(FindCard, NumbersNameCardsAndBackgroundRuns) {
    // The backgrounds of the cards: 1, 1, 2, 1.
    editorglobals.browsers.card.insertrow = 3;
    ASSERT_EQ(newcard(), 0);
    CardListEntry e{};
    ASSERT_EQ(getword(3, &e), 0);
    // Changes the background id in the list entry alone, which is what the run count reads. The
    // fourth card then starts a third run.
    e.backid = 1;
    ASSERT_EQ(putword(3, &e), 0);
    struct Case {
        int16_t scope;
        const char* text;
        int32_t found;
    };
    for (Case c : {Case{kFindCards, "0", 0}, Case{kFindCards, "-3", 0}, Case{kFindCards, "2", 1},
                   Case{kFindCards, "9", 3}, Case{kFindBacks, "2", 2}, Case{kFindBacks, "3", 3},
                   Case{kFindBacks, "5", 3}}) {
        EXPECT_EQ(findcards(kFindNumber, c.scope, PName(c.text)), c.found) << c.scope << c.text;
        std::vector<int> only(4, 0);
        // A number search selects the one card it lands on, even for a background with several
        // cards.
        only[size_t(c.found)] = 1;
        EXPECT_EQ(selected(), only);
    }
}

}  // namespace
}  // namespace pellamy

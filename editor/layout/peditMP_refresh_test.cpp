#include "editor/layout/peditMP_refresh.h"

#include "editor/layout/layout_testkit.h"
#include "editor/store/hintMP.h"
#include "editor/store/transMP.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellamy {
namespace {

using namespace pedit;

struct CardEntry : LayoutFixture {
    // The held page record and the place of the card's entry in it (nullptr when the card is not listed).
    uint8_t* entry(int32_t cardid, int32_t* pageid) {
        Handle wind{};
        EXPECT_EQ(getvir(project.get(), built.windows.at(0), &wind), 0);
        uint8_t* found = nullptr;
        const int16_t pages = peek16(HandlePtr(wind), offsetof(WindObject, pages));
        for (int16_t i = 0; i < pages && !found; i++) {
            const size_t ref = sizeof(WindObject) + sizeof(PageRef) * size_t(i);
            *pageid = peek32(HandlePtr(wind), ref + offsetof(PageRef, recordid));
            Handle held{};
            EXPECT_EQ(getvir(project.get(), *pageid, &held), 0);
            for (int16_t j = 0; j < peek16(HandlePtr(wind), ref); j++) {
                uint8_t* row = HandlePtr(held) + 2 + sizeof(CardListEntry) * size_t(j);
                if (peek32(row, 0) == cardid) found = row;
            }
            EXPECT_EQ(putvir(project.get(), *pageid), 0);
        }
        EXPECT_EQ(putvir(project.get(), built.windows.at(0)), 0);
        return found;
    }
    // The layout window of card n, and that card's entry in the window's list with its page.
    WindowRef w = 0;
    int32_t page = 0;
    uint8_t* e = nullptr;
    void opencard(size_t n) {
        w = openlayout(n);
        ASSERT_NE(w, 0u);
        e = entry(built.cards.at(n), &page);
        ASSERT_NE(e, nullptr);
    }
    static std::vector<uint8_t> signature(const char* text) {
        std::vector<uint8_t> s(kSearchHintBytes);
        hash(s.data(), reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
        return s;
    }
};

TEST_F(CardEntry, SaveWritesTheSizesAndTheSignatureOfTheTextsShownNow) {
    ASSERT_NO_FATAL_FAILURE(opencard(0));
    uint8_t before[sizeof(CardListEntry)];
    std::memset(e + kCardEntrySizes, 0xEE, sizeof before - kCardEntrySizes);
    std::memcpy(before, e, sizeof before);

    ASSERT_EQ(changevir(project.get(), built.cards.at(0)), 0);  // an edit of the card
    runedit(kMsgSave, 0, w);
    e = entry(built.cards.at(0), &page);
    const LayoutEditorData d = data(w);
    EXPECT_EQ(peek32(e, kCardEntrySizes), getsize(d.cardrecord) + getsize(d.backrecord));
    EXPECT_EQ(std::memcmp(e, before, kCardEntrySizes), 0) << "the entry's other bytes are kept";
    // The background field holds this card's notes: a find for them must not skip the card.
    EXPECT_TRUE(hintmatches(e + kCardEntryHint, signature("notes").data()));
    EXPECT_TRUE(hintmatches(e + kCardEntryHint, signature("first").data()));
    EXPECT_FALSE(hintmatches(e + kCardEntryHint, signature("zebra").data()));
}

TEST_F(CardEntry, ACardMissingFromTheListWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(opencard(1));
    // The entry names another record: the layout window's card is no longer listed.
    poke32(e, 0, 999999);
    uint8_t before[sizeof(CardListEntry)];
    std::memcpy(before, e, sizeof before);
    runedit(kMsgActivate, 0, w);  // loads the window's state
    ASSERT_EQ(changevir(project.get(), built.cards.at(1)), 0);
    EXPECT_EQ(updateword(), 1);
    e = entry(999999, &page);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::memcmp(e, before, sizeof before), 0);
}

// A card only looked at: saving and closing its layout window write nothing into its entry, and its
// project keeps no modified mark.
TEST_F(CardEntry, ACardOnlyLookedAtLeavesItsEntryAndItsProjectUnchanged) {
    ASSERT_NO_FATAL_FAILURE(opencard(0));
    uint8_t before[sizeof(CardListEntry)];
    std::memcpy(before, e, sizeof before);
    ASSERT_EQ(project->changed, 0);
    runedit(kMsgSave, 0, w);
    runedit(kMsgClose, 0, w);
    EXPECT_EQ(project->changed, 0);
    e = entry(built.cards.at(0), &page);
    EXPECT_EQ(std::memcmp(e, before, sizeof before), 0);
}

}  // namespace
}  // namespace pellamy

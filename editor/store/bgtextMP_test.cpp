// A card's texts and extras of its background's spots, collected and put back.
#include "editor/store/bgtextMP.h"

#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "editor/store/userpropsMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tp = tvproject;
using tvhandles::hand;
using tvhandles::handbytes;
using tvhandles::text;

namespace {

struct BackTexts : EditorStoreFixture {
    fakes::FakeSeams seams;
    void TearDown() override {
        pellamy::dumpspot(spots);
        EditorStoreFixture::TearDown();
    }

    // A background's spots, unpacked: text field 1, list field 2, unshared native button 3, shared
    // button 4, unshared button 5.
    Handle spots = [] {
        tp::Spot text(spotfield, spotfieldkind, 1), list(spotlistfield, spotfieldkind, 2);
        text.contents = tp::packedtext("first card", {{0, 21, 18, 1}, {5, 3, 12, 0}});
        list.contents = tp::packedtext("a\rb");
        tp::Spot native(spotrectbutton, spotbutton, 3), shared(spotrectbutton, spotbutton, 4),
            plain(spotrectbutton, spotbutton, 5);
        native.flags(spotflagpercardhilite | spotflagversion4 | spotflaghilite)
            .set16(spotcontrolvalueoff, 42);
        shared.flags(spotflaghilite);
        plain.flags(spotflagpercardhilite);
        Handle h = hand(tp::storedspots({text, list, native, shared, plain}));
        pellamy::unpackspot(h);
        return h;
    }();
    uint8_t* spot(int i) { return HandlePtr(spots) + 98 * i; }
    int32_t flags(int i) { return peek32(spot(i), spotflagsoff); }
};

TEST_F(BackTexts, TextsCollectedAndPutBackAreByteForByte) {
    tp::Bytes texts[2] = {handbytes(peekhandle(spot(0), spotdataoff)),
                          handbytes(peekhandle(spot(1), spotdataoff))};
    Handle list = NewHandle(0);
    ASSERT_EQ(pellamy::getbacktext(spots, list), 0);
    EXPECT_EQ(GetHandleSize(list), int32_t(8 + texts[0].size() + 8 + texts[1].size()));
    for (int i = 0; i < 2; i++) SetHandleSize(peekhandle(spot(i), spotdataoff), 0);
    ASSERT_EQ(pellamy::putbacktext(spots, list), 0);
    for (int i = 0; i < 2; i++) EXPECT_EQ(handbytes(peekhandle(spot(i), spotdataoff)), texts[i]) << i;

    // A new card: empty texts keeping the first run's font, face and size.
    Handle clean = NewHandle(0);
    pellamy::cleanbacktext(list, clean);
    ASSERT_EQ(GetHandleSize(clean), 2 * (8 + 16));
    const uint8_t* first = HandlePtr(clean) + 8;
    EXPECT_EQ(peek32(HandlePtr(clean), 4), 16);
    EXPECT_EQ(peek16(first, 0), 0);
    EXPECT_EQ(peek16(first, 2 + offsetof(TextTrailer, font)), 21);
    EXPECT_EQ(peek16(first, 2 + offsetof(TextTrailer, size)), 18);
    EXPECT_EQ(peek16(first, 2 + offsetof(TextTrailer, face)), 1);

    // A card without a text for the field shows it empty, left-justified.
    SetHandleSize(list, 0);
    ASSERT_EQ(pellamy::putbacktext(spots, list), 0);
    Handle empty = peekhandle(spot(0), spotdataoff);
    ASSERT_EQ(GetHandleSize(empty), 16);
    EXPECT_EQ(peek16(HandlePtr(empty), 0), 0);
    EXPECT_EQ(peek16(HandlePtr(empty), 2 + offsetof(TextTrailer, just)), -2);
    DisposeHandle(list);
    DisposeHandle(clean);
}

TEST_F(BackTexts, ACollectionThatRunsOutOfMemorySaysSo) {
    for (uint32_t k = 1; k <= 3; k++) {
        Handle list = NewHandle(0);
        MemTestFailAllocation(k);
        int16_t err = pellamy::getbacktext(spots, list);
        MemTestFailAllocation(0);
        EXPECT_EQ(err, memFullErr) << "allocation " << k;
        DisposeHandle(list);
    }
}

TEST_F(BackTexts, ExtrasGoToTheCardAndComeBack) {
    Handle alt = NewHandle(0);
    pellamy::setaltdata(alt, hand("cf"), altcharformats);
    pellamy::setaltdata(alt, hand("a kind of its own"), 5555);
    pokehandle(spot(0), spotpictaltoff, alt);
    Handle cardalt = nilhandle;
    ASSERT_EQ(pellamy::getbacktextextras(spots, &cardalt), 0);
    ASSERT_TRUE(cardalt);
    EXPECT_EQ(pellamy::numberalthandles(cardalt), 2);
    Handle hilites = pellamy::getaltdata(cardalt, altunsharedhilites);
    ASSERT_EQ(GetHandleSize(hilites), 2 * 16) << "the two unshared buttons, not the shared one";
    EXPECT_EQ(peek32(HandlePtr(hilites), 0), 3);
    EXPECT_EQ(peek16(HandlePtr(hilites), 8), 64);
    EXPECT_EQ(peek16(HandlePtr(hilites), 10), 42);
    EXPECT_EQ(peek32(HandlePtr(hilites), 16), 5);

    // Another card's state, then this card's back.
    pellamy::clearalt(spot(0));
    poke32(spot(2), spotflagsoff, flags(2) & ~spotflaghilite);
    poke16(spot(2), spotcontrolvalueoff, 0);
    poke32(spot(3), spotflagsoff, flags(3) & ~spotflaghilite);
    poke32(spot(4), spotflagsoff, flags(4) | spotflaghilite);
    ASSERT_EQ(pellamy::putbacktextextras(spots, cardalt), 0);
    Handle back = peekhandle(spot(0), spotpictaltoff);
    EXPECT_EQ(text(pellamy::getaltdata(back, altcharformats)), "cf");
    EXPECT_EQ(text(pellamy::getaltdata(back, 5555)), "a kind of its own");
    EXPECT_TRUE(flags(2) & spotflaghilite);
    EXPECT_EQ(peek16(spot(2), spotcontrolvalueoff), 42);
    EXPECT_FALSE(flags(3) & spotflaghilite) << "a shared hilite is the background's";
    EXPECT_FALSE(flags(4) & spotflaghilite);

    // A button the card has no entry for keeps its state.
    pellamy::deletealt(cardalt, altunsharedhilites);
    Handle one = NewHandle(16);
    std::memset(HandlePtr(one), 0, 16);
    poke32(HandlePtr(one), 0, 3), poke32(HandlePtr(one), 4, 8);
    pellamy::setaltdata(cardalt, one, altunsharedhilites);
    poke32(spot(4), spotflagsoff, flags(4) | spotflaghilite);
    ASSERT_EQ(pellamy::putbacktextextras(spots, cardalt), 0);
    EXPECT_TRUE(flags(4) & spotflaghilite);
    EXPECT_FALSE(flags(2) & spotflaghilite);
    pellamy::dumpalt(cardalt);
}

TEST_F(BackTexts, ACardWithNothingOfItsOwnKeepsNoList) {
    // No streams and no unshared buttons: the old extras go and so does the list.
    for (int i : {2, 4}) poke32(spot(i), spotflagsoff, flags(i) & ~spotflagpercardhilite);
    Handle cardalt = NewHandle(0);
    pellamy::setaltdata(cardalt, hand("old extras"), altbacktextextras);
    ASSERT_EQ(pellamy::getbacktextextras(spots, &cardalt), 0);
    EXPECT_FALSE(cardalt);
    // Showing such a card gives the text fields empty lists and leaves the list field's alone.
    Handle listalt = NewHandle(0);
    pellamy::setaltdata(listalt, hand("list"), altcharformats);
    pokehandle(spot(1), spotpictaltoff, listalt);
    ASSERT_EQ(pellamy::putbacktextextras(spots, nilhandle), 0);
    EXPECT_EQ(GetHandleSize(peekhandle(spot(0), spotpictaltoff)), 0);
    EXPECT_EQ(peekhandle(spot(1), spotpictaltoff), listalt);
}

}  // namespace

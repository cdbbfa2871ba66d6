// Field text packed by the editor and read by the player's field code; the instance's tags.
#include "editor/store/fieldtextMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "editor/store/userpropsMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "platform/quickdraw/QDText.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/textengine/weseamRT.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tp = tvproject;
using tvhandles::hand;
using tvhandles::handbytes;

namespace {

struct FieldText : EditorStoreFixture {
    startupkit::DrawingHooks drawing;
    fakes::FakeSeams seams;
    fakes::RecordingTextEngine te{weengine()};
    const WETextStyle geneva12{3, 0, 0, 12, {0, 0, 0}};
    const WETextStyle palatinobold{21, bold, 0, 18, {0xFFFF, 0x8000, 0}};
    void SetUp() override {
        EditorStoreFixture::SetUp();
        startupkit::install({"variablehooks"});
    }
    void TearDown() override {
        mainglobals.hooks.variables.namekey = nullptr;
        EditorStoreFixture::TearDown();
    }
};

tp::Record cardwithspots(std::vector<tp::Spot> spots) {
    tp::Record r = tp::cardrecord("c");
    r.spots = std::move(spots);
    return r;
}

// The first spot of a card's spot list.
uint8_t* firstspot(Handle card) {
    return HandlePtr(peekhandle(HandlePtr(card), offsetof(CardObject, spots)));
}

TEST_F(FieldText, AFieldPackedByTheEditorReadsBackInThePlayerWithItsStyles) {
    // The runs travel in the engine's streams: the fake engine's own, whose runs the test reads back.
    mainglobals.seams.textengine = &seams.te;
    tp::Spot field(spotscrollingfield, spotfieldkind, 4);
    field.bounds(5, 8, 60, 200);
    field.contents = tp::packedtext("");
    Handle card = hand(tp::stored(cardwithspots({field})));
    ASSERT_EQ(pellamy::unpack(card), 0);

    WEReference we = seams.te.make("Hello world", geneva12);
    seams.te.WESetSelection(0, 5, we);
    seams.te.WESetStyle(weDoAll, &palatinobold, we);
    pellamy::wenewpacktext(firstspot(card), we);
    ASSERT_EQ(pellamy::pack(card), 0);

    // The player's store and field code from here on.
    ASSERT_EQ(::unpack(card), 0);
    uint8_t* spot = firstspot(card);
    WEReference back = seams.te.make("", geneva12);
    ::wenewunpacktext(spot, back);
    EXPECT_EQ(seams.te.at(back).text, "Hello world");
    EXPECT_EQ(seams.te.styleat(back, 0).tsFont, 21);
    EXPECT_EQ(seams.te.styleat(back, 4).tsFace, bold);
    EXPECT_EQ(seams.te.styleat(back, 6).tsFont, 3);
    ::dump(card);
}

// The characters of a packed field text: after the style count and its runs, before the trailer.
std::string packedchars(Handle text) {
    const uint8_t* p = HandlePtr(text);
    const int16_t runs = peek16(p, 0);
    const size_t begin = 2 + (runs > 0 ? size_t(runs) * 20 : 0), end = size_t(GetHandleSize(text)) - 14;
    return std::string(reinterpret_cast<const char*>(p) + begin, end > begin ? end - begin : 0);
}

// A copy of a card whose second field is being edited (the canvas holds a live record for it) takes
// that field's live text; the other field, and the source, keep their stored texts, and the live record
// stays marked as changed so that a later put-down still writes it into the source.
TEST_F(FieldText, AFieldBeingEditedIsCopiedWithItsLiveText) {
    mainglobals.seams.textengine = &seams.te;
    tp::Spot a(spotfield, spotfieldkind, 1), b(spotscrollingfield, spotfieldkind, 2);
    a.contents = tp::packedtext("stored a");
    b.contents = tp::packedtext("stored b");
    Handle card = hand(tp::stored(cardwithspots({a, b})));
    ASSERT_EQ(pellamy::unpack(card), 0);
    static Handle source;
    static WEReference live;
    source = peekhandle(HandlePtr(card), offsetof(CardObject, spots));
    live = seams.te.make("typed in the window", geneva12);
    ::SetWERecDirtyFlag(live, 1);
    pellamy::editorglobals.hooks.store.livetext = [](Handle spots, int16_t i) -> uint32_t {
        return spots == source && i == 1 ? live : 0;
    };
    Handle copy = card;
    ASSERT_EQ(pellamy::dupe(&copy), 0);
    const auto text = [](Handle obj, int i) {
        const uint8_t* spot = HandlePtr(peekhandle(HandlePtr(obj), offsetof(CardObject, spots))) + 98 * i;
        return packedchars(peekhandle(spot, spotdataoff));
    };
    EXPECT_EQ(text(copy, 1), "typed in the window");
    EXPECT_EQ(text(copy, 0), "stored a");
    EXPECT_EQ(text(card, 1), "stored b");
    EXPECT_EQ(::GetWERecDirtyFlag(live), 1);
    pellamy::dump(copy);
    pellamy::dump(card);
}

TEST_F(FieldText, AListFieldGetsOnlyItsPackedText) {
    mainglobals.seams.textengine = &seams.te;
    uint8_t spot[98] = {};
    poke16(spot, spottypeoff, spotlistfield);
    poke16(spot, spotkindoff, spotfieldkind);
    Handle alt = NewHandle(0);
    pellamy::setaltdata(alt, hand("old"), altcharformats);
    pokehandle(spot, spotpictaltoff, alt);
    WEReference we = seams.te.make("one\rtwo", geneva12);
    pellamy::wenewpacktext(spot, we);
    EXPECT_EQ(pellamy::numberalthandles(alt), 1);
    EXPECT_EQ(tvhandles::text(pellamy::getaltdata(alt, altcharformats)), "old");
    Handle list = NewHandle(0);
    PtrAndHand(spot, list, 98);
    pellamy::dumpspot(list);
}

// A field that allows embedded objects is read from the ten kinds of its alternate data in the editor,
// from six in the player; 'FISH' is left out once 'WEcf' and 'WEst' are there, and a field that allows no
// objects reads only 'WEcf', 'WEst' and 'FISH'.
TEST_F(FieldText, TheEditorReadsTenStreamKinds) {
    mainglobals.seams.textengine = &seams.te;
    auto put = [&](int32_t flags, bool editor) {
        uint8_t spot[98] = {};
        poke16(spot, spottypeoff, spotfield);
        poke16(spot, spotkindoff, spotfieldkind);
        poke32(spot, offsetof(SpotRecord, flags), flags);
        std::string packed = std::string(2, '\0') + "hi" + std::string(14, '\0');
        pokehandle(spot, offsetof(SpotRecord, contents), hand(packed));
        Handle alt = NewHandle(0);
        for (int32_t kind : {109, 108, 107, 106, 100, 101, 102, 103, 104, 105})
            pellamy::setaltdata(alt, hand(std::string(120, char(kind))), kind);
        pokehandle(spot, offsetof(SpotRecord, altdata2), alt);
        seams.te.log.clear();
        WEReference we = seams.te.make("", geneva12);
        if (editor)
            pellamy::wenewunpacktext(spot, we);
        else
            ::wenewunpacktext(spot, we);
        std::string got;
        for (const std::string& line : seams.te.log)
            if (line.rfind("WEPut", 0) == 0) got = line;
        Handle list = NewHandle(0);
        PtrAndHand(spot, list, 98);
        pellamy::dumpspot(list);
        return got;
    };
    EXPECT_EQ(put(spotflagallowobjects, true), "WEPut WEcf WEst SOUP WEpf WEru WEft PREC WEpg MARG");
    EXPECT_EQ(put(spotflagallowobjects, false), "WEPut WEcf WEst SOUP WEpf WEru");
    EXPECT_EQ(put(0, true), "WEPut WEcf WEst");
}

// A styled text-edit record packs as the stored field text and unpacks back: one run without
// elements (the application font as 1), several with their elements and the default trailer style.
TEST_F(FieldText, TextEditRecordsPackAndUnpack) {
    seams.window.appfont = 3;
    const Rect r{0, 0, 100, 150};
    TEHandle te = TEStyleNew(&r, &r);
    TESetText("Hello world", 11, te);
    const TextStyle app{3, italic, 0, 14, {0xFFFF, 0, 0}};
    TESetSelect(0, 11, te);
    TESetStyle(doAll, &app, te);
    TESetAlignment(teCenter, te);
    TESetLineHeight(17, te);
    TESetSelect(2, 3, te);
    Handle packed = NewHandle(0);
    ASSERT_EQ(packtext(packed, te), 0);
    ASSERT_EQ(GetHandleSize(packed), 2 + 11 + 14);
    EXPECT_EQ(peek16(HandlePtr(packed), 0), 0);
    TextTrailer t;
    std::memcpy(&t, HandlePtr(packed) + 13, 14);
    EXPECT_EQ(int16_t{t.just}, teCenter);
    EXPECT_EQ(int16_t{t.word2}, 17);
    EXPECT_EQ(int16_t{t.font}, applFont);
    EXPECT_EQ(int16_t{t.size}, 14);
    EXPECT_EQ(int16_t{t.face}, italic);
    EXPECT_EQ(uint32_t{t.color}, 0x3FFu);
    int32_t a = 0, b = 0;
    TEGetSelection(te, &a, &b);
    EXPECT_EQ(std::pair(a, b), std::pair(2, 3));  // the selection is put back

    TEHandle back = TEStyleNew(&r, &r);
    ASSERT_EQ(pellamy::unpacktext(packed, back), 0);
    EXPECT_EQ(tvhandles::text(TEGetText(back)), "Hello world");
    EXPECT_EQ(TEGetAlignment(back), teCenter);
    EXPECT_EQ(TEGetLineHeight(back), 17);
    TESetSelect(0, 11, back);
    int16_t mode = doAll;
    TextStyle got;
    EXPECT_TRUE(TEContinuousStyle(&mode, &got, back));
    EXPECT_EQ(got.tsFont, 3);
    EXPECT_EQ(got.tsSize, 14);
    EXPECT_EQ(got.tsColor.red, 0xFFC0);

    // Two runs: the elements travel, the trailer takes the default style.
    const TextStyle palatino{21, bold, 0, 18, {}};
    TESetSelect(0, 5, te);
    TESetStyle(doAll, &palatino, te);
    ASSERT_EQ(packtext(packed, te), 0);
    EXPECT_EQ(peek16(HandlePtr(packed), 0), 2);
    ASSERT_EQ(GetHandleSize(packed), 2 + 40 + 11 + 14);
    std::memcpy(&t, HandlePtr(packed) + 53, 14);
    EXPECT_EQ(uint32_t{t.color}, 0u);
    EXPECT_EQ(int16_t{t.size}, 12);
    ASSERT_EQ(pellamy::unpacktext(packed, back), 0);
    EXPECT_EQ(tvhandles::text(TEGetText(back)), "Hello world");
    TESetSelect(0, 5, back);
    mode = doAll;
    EXPECT_TRUE(TEContinuousStyle(&mode, &got, back));
    EXPECT_EQ(got.tsFont, 21);
    TESetSelect(6, 11, back);
    EXPECT_TRUE(TEContinuousStyle(&mode, &got, back));
    EXPECT_EQ(got.tsFont, 3);

    // A count that the block cannot hold is refused, the record left as it was.
    poke16(HandlePtr(packed), 0, 30);
    EXPECT_EQ(pellamy::unpacktext(packed, back), kErrDamagedRecord);
    EXPECT_EQ(tvhandles::text(TEGetText(back)), "Hello world");
    EXPECT_EQ(packtext(nilhandle, te), paramErr);
    DisposeHandle(packed);
    TEDispose(te);
    TEDispose(back);
}

TEST_F(FieldText, ASingleStyledTextInTheApplicationFontUnpacksInIt) {
    mainglobals.seams.textengine = &te;
    // This machine's application font is Palatino; the text is stored with font 1 whatever names the
    // spot's properties still hold.
    seams.window.appfont = 21;
    WEReference we = te.make("abc", WETextStyle{21, 0, 0, 12, {0, 0, 0}});
    Handle props = NewHandle(0);
    Handle dest = NewHandle(0);
    ASSERT_EQ(pellamy::wepacktext(dest, &props, we, 1), 0);
    EXPECT_EQ(peek16(HandlePtr(dest), size_t(GetHandleSize(dest) - 14 + 4)), applFont);
    WEReference back = te.make("", geneva12);
    pellamy::weunpacktext(dest, &props, back);
    EXPECT_EQ(te.textof(back), "abc");
    WEReference inappfont = te.make("x", WETextStyle{applFont, 0, 0, 12, {0, 0, 0}});
    EXPECT_EQ(te.styleat(back, 1).tsFont, te.styleat(inappfont, 0).tsFont);
    EXPECT_EQ(pellamy::wepacktext(nilhandle, &props, we, 1), 0);
    DisposeHandle(dest);
    pellamy::dumprop(props);
}

TEST_F(FieldText, InstanceTags) {
    WEReference we = te.make("", geneva12);
    pellamy::SetWERecColumnWidth(we, 120);
    EXPECT_EQ(pellamy::GetWERecColumnWidth(we), 120);
    pellamy::RemoveWERecColumnWidth(we);
    EXPECT_EQ(pellamy::GetWERecColumnWidth(we), 0);
    pellamy::SetWEFixedColumnWidthFlag(we, true);
    EXPECT_TRUE(pellamy::GetWEFixedColumnWidthFlag(we));
    pellamy::RemoveWEFixedColumnWidthFlag(we);
    EXPECT_FALSE(pellamy::GetWEFixedColumnWidthFlag(we));
    pellamy::SetWEIsTable(we, true);
    EXPECT_TRUE(pellamy::GetWEIsTable(we));
    pellamy::SetWEIsTable(we, false);
    EXPECT_FALSE(pellamy::GetWEIsTable(we));
    int32_t margin = 5;
    EXPECT_FALSE(pellamy::GetWERecSpotMargin(we, &margin));
    EXPECT_TRUE(pellamy::GetWERecSpotMargin(0, &margin));
    EXPECT_EQ(margin, 0);
    // A missing instance: nothing set, the getters answer 0.
    pellamy::SetWERecColumnWidth(0, 7);
    EXPECT_EQ(pellamy::GetWERecColumnWidth(0), 0);
    EXPECT_FALSE(pellamy::GetWEIsTable(0));
}

}  // namespace

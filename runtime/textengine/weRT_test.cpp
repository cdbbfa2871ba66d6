// The styled-text engine's instances and tables, the owner's information, the hooks and their standard
// routines, style and ruler copy with the continuity queries, and the font tables.
#include "runtime/textengine/weRT_testkit.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wetest;
using tvhandles::hand;
using tvhandles::handbytes;

using Instance = EngineFixture;

// A "styl" scrap of runs {start, font, size, face}.
Handle stylscrap(const std::vector<std::vector<int32_t>>& runs) {
    // The scrap is a two-byte count followed by packed elements of kStylElementSize bytes, so
    // element i begins at 2 + i * kStylElementSize. That start need not be aligned for a 32-bit
    // field, which is why the bytes are copied and not written through a StyleElement pointer. One
    // run gives 22 bytes: 2 for the count and 20 for the element.
    std::vector<uint8_t> b(2 + runs.size() * kStylElementSize, 0);
    const int16_t n = int16_t(runs.size());
    std::memcpy(b.data(), &n, 2);
    for (size_t i = 0; i < runs.size(); i++) {
        // Value-initialised, so the fields that a run does not name go into the scrap as zero and
        // not as stack contents.
        StyleElement e{};
        e.start = runs[i][0];
        e.font = int16_t(runs[i][1]);
        e.size = int16_t(runs[i][2]);
        e.face = uint8_t(runs[i][3]);
        std::memcpy(b.data() + 2 + i * kStylElementSize, &e, sizeof e);
    }
    // The handle belongs to the caller; the tests below dispose of it after the scrap has been
    // applied.
    return hand(b);
}

// An empty text still has entry 0 in the line, style-run and paragraph-run tables. Run code can
// therefore look at the first entry without asking for the length first, and the sentinel follows
// as entry 1.
TEST_F(Instance, ANewInstanceHasOneOfEverything) {
    const LongRect dest{0, 0, 100, 200}, view{0, 0, 100, 200};
    WEReference we = 0;
    ASSERT_EQ(WENew(&dest, &view, 0, &we), noErr);
    // Made with WENew directly and not through make(), so it is entered in the fixture's list by
    // hand. The list is emptied after the WEDispose below, so that it does not keep a reference to
    // an instance that is gone.
    made.push_back(we);
    const WERec* r = rec(we);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(WECountLines(we), 1);
    EXPECT_EQ(WECountRuns(we), 1);
    EXPECT_EQ(WECountParaRuns(we), 1);
    EXPECT_EQ(WEGetTextLength(we), 0);
    int32_t a = -1, b = -1;
    WEGetSelection(&a, &b, we);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(_WEStyleRun(r, 1)->runStart, 1);  // the sentinels start past the text
    EXPECT_EQ(_WEParaRun(r, 1)->runStart, 1);
    // The sentinel starts at 1, yet the run ends at 0: the end of the last run is held to the
    // text's length and is not read straight from the next entry.
    WEGetRunRange(0, &a, &b, we);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_NE(r->statusWord & statusPortFreeMetrics, 0u);
    EXPECT_EQ(r->statusWord & statusManyScripts, 0u);
    // Offset 0 is a real position even in an empty text, so these two fields use -1 for "none".
    // Code that tests them against 0 would take a position at the start of the text for no
    // position.
    EXPECT_EQ(r->inputFrom, -1);
    EXPECT_EQ(r->dragCaretAt, -1);
    // The first style is the port's font and size, in the port's colour, white behind.
    WERunInfo info{};
    WEGetRunInfo(0, &info, we);
    EXPECT_EQ(info.fontFamily, kCourier);
    EXPECT_EQ(info.pointSize, 12);
    FontInfo fi;
    myFetchFontInfo(kCourier, 12, 0, &fi);
    EXPECT_EQ(info.runAscent, fi.ascent);
    EXPECT_EQ(_WEStyleEntry(r, 0)->style.ts.patternCode, 1);
    EXPECT_EQ(_WEStyleEntry(r, 0)->style.ts.backColor.red, 0xFFFF);
    WEParaInfo para{};
    WEGetParaInfo(0, &para, we);
    EXPECT_EQ(para.ruler.paraDirection, 1);
    EXPECT_EQ(WEVersion(), 0x02006003);

    WEDispose(we);
    made.clear();
    // The reference value is still held here after the disposal. Looking it up must give null, the
    // accessors must then answer 0, and disposing of it again, or of reference 0, must return
    // quietly.
    EXPECT_EQ(_WERecOf(we), nullptr);  // a disposed instance answers nothing
    EXPECT_EQ(WEGetTextLength(we), 0);
    WEDispose(we);
    WEDispose(0);
}

// A new instance takes its first style from the current port, so the port has to be set before
// make(). The designator applFont must come out as the real family that GetAppFont answers, and
// size 0 as 12; neither placeholder may stay in the style table.
TEST_F(Instance, ThePortsDesignatorsAndSizeZeroResolve) {
    TextFont(applFont);
    TextSize(0);
    WEReference we = make("x");
    WERunInfo info{};
    WEGetRunInfo(0, &info, we);
    EXPECT_EQ(info.fontFamily, GetAppFont());
    EXPECT_EQ(info.pointSize, 12);
}

// The rows are cumulative: each starts from the feature word the row before left. Action -1 only
// reads, 0 clears, 1 sets, weBitInvert flips, and another value such as 7 leaves the word alone.
// The answer is the bit as it was before the action. The feature number wraps at 32, so 37
// addresses bit 5: clearing 37 takes away what setting 5 put there.
TEST_F(Instance, FeatureFlagsSetClearInvertAndRead) {
    WEReference we = make("");
    const struct {
        int16_t feature, action, before;
        uint32_t after;
    } steps[] = {
        {5, -1, 0, 0},
        {5, 1, 0, 1u << 5},
        {5, -1, 1, 1u << 5},
        {37, 0, 1, 0},
        {37, 1, 0, 1u << 5},
        {12, weBitInvert, 0, (1u << 5) | (1u << 12)},
        {12, weBitInvert, 1, 1u << 5},
        {12, 7, 0, 1u << 5},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(WEFeatureFlag(s.feature, s.action, we), s.before) << s.feature << " " << s.action;
        EXPECT_EQ(rec(we)->featureWord, s.after) << s.feature << " " << s.action;
    }
}

// The text has 13 characters with the return at 7, so the lines are 0 to 8 and 8 to 13, and the
// scrap puts runs at 0, 4 and 8. The expected numbers below all follow from these.
TEST_F(Instance, AccessorsReadTheTablesAndPinTheirIndexes) {
    WEReference we = make("one two\rthree");
    Handle styl = stylscrap({{0, kCourier, 12, 0}, {4, kCourier, 12, bold}, {8, kMonaco, 14, 0}});
    ASSERT_EQ(_WEApplyTextEditStyleScrap(0, 13, styl, we), noErr);
    DebugDisposeHandle(styl);
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(WECountRuns(we), 3);
    EXPECT_EQ(WECountLines(we), 2);
    EXPECT_EQ(WEGetChar(0, we), 'o');
    // Valid offsets are 0 to 12. The length itself and negative offsets answer 0 and read nothing
    // from the text.
    EXPECT_EQ(WEGetChar(13, we), 0);
    EXPECT_EQ(WEGetChar(-1, we), 0);
    int32_t a, b;
    WEGetRunRange(2, &a, &b, we);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 13);  // the text's length, not the sentinel's start
    WEGetRunRange(99, &a, &b, we);
    EXPECT_EQ(a, 8);
    WEGetLineRange(-5, &a, &b, we);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(WEOffsetToLine(500, we), 1);
    EXPECT_EQ(WEOffsetToLine(-3, we), 0);
    EXPECT_EQ(WEOffsetToRun(5, we), 1);
    EXPECT_EQ(_WEPixelToLine(WEGetHeight(0, 1, we), we), 1);
    // The two line numbers may come in either order; the height between them is the same.
    EXPECT_EQ(WEGetHeight(2, 0, we), WEGetHeight(0, 2, we));
    WEExtRunInfo x{};
    // This call refuses a bad index where WEGetIndRunInfo below pins it. With three runs numbered
    // 0 to 2, index 3 is the first refused, although the sentinel entry sits there; x keeps the
    // zero it was initialised with.
    EXPECT_EQ(_WEGetIndStyle(3, &x, we), kErrWENoSuchRun);
    EXPECT_EQ(x.style.ts.fontFamily, 0);
    EXPECT_EQ(_WEGetIndStyle(1, &x, we), noErr);
    EXPECT_EQ(x.style.ts.faceBits, bold);
    WERunInfo info{};
    WEGetIndRunInfo(7, &info, we);
    EXPECT_EQ(info.fontFamily, kMonaco);
    EXPECT_EQ(info.pointSize, 14);
    // Styles are shared: the three runs use three entries, each counted once.
    const WERec* r = rec(we);
    // The sum runs over every entry of the style table, not just those in use. A count left behind
    // by a run that has been replaced would push it above 3, and a missed increment would leave it
    // below.
    int32_t counted = 0;
    for (int32_t i = 0; i < r->styleTotal; i++) counted += _WEStyleEntry(r, i)->styleRefCount;
    EXPECT_EQ(counted, 3);
}

// Two ways back to a single run: WEUseText with new text, and WEReset with the text kept. Both
// start from three runs, 0 to 2, 2 to 4 and 4 to 6, so the extra runs have to be removed and their
// styles released.
TEST_F(Instance, UseTextAndResetKeepOneStyleAndOneRuler) {
    WEReference we = make("abcdef");
    const RunStyle big = style(kCourier, 20);
    ASSERT_EQ(_WESetStyleRange(2, 4, weDoPointSize, &big, we), noErr);
    EXPECT_EQ(WECountRuns(we), 3);
    ASSERT_EQ(WEUseText(hand(""), we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(WECountRuns(we), 1);
    EXPECT_EQ(WECountLines(we), 1);
    // For the empty text the line table closes at the length itself, 0, while the style-run table
    // closes one past it, at 1. The two kinds of sentinel must not be mixed up.
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(_WEStyleRun(rec(we), 1)->runStart, 1);

    WEReference other = make("abcdef");
    ASSERT_EQ(_WESetStyleRange(2, 4, weDoPointSize, &big, other), noErr);
    ASSERT_EQ(WEReset(other), noErr);
    const WERec* r = rec(other);
    // After the reset one style remains, counted once by the one run. Its font is family 0 and not
    // the Courier it had before. The six characters are still there, so the sentinel is at 6 + 1 =
    // 7.
    EXPECT_EQ(r->styleTotal, 1);
    EXPECT_EQ(r->styleRunTotal, 1);
    EXPECT_EQ(_WEStyleEntry(r, 0)->styleRefCount, 1);
    EXPECT_EQ(_WEStyleEntry(r, 0)->style.ts.fontFamily, 0);
    EXPECT_EQ(_WEStyleRun(r, 1)->runStart, 7);
}

// The arguments after the data are a size change and a position. A positive change inserts that
// many bytes, a negative one removes them starting at the position, and position -1 means the end
// of the handle.
TEST_F(Instance, SpliceGrowsAndShrinksAtAPosition) {
    Handle h = hand("abcdef");
    EXPECT_EQ(_WESplice(h, "XY", 2, 3), noErr);
    EXPECT_EQ(tvhandles::text(h), "abcXYdef");
    // Removes three bytes from offset 2 on: "c", "X" and "Y" leave "abcXYdef" as "abdef".
    EXPECT_EQ(_WESplice(h, nullptr, -3, 2), noErr);
    EXPECT_EQ(tvhandles::text(h), "abdef");
    EXPECT_EQ(_WESplice(h, "!", 1, -1), noErr);
    EXPECT_EQ(tvhandles::text(h), "abdef!");
    // Four bytes from offset 3 would end at 7, but the handle has 6, so the removal is refused
    // before anything moves.
    EXPECT_EQ(_WESplice(h, nullptr, -4, 3), paramErr);  // unchanged
    EXPECT_EQ(tvhandles::text(h), "abdef!");
    // Position 9 lies past the 6 bytes. The answer is paramErr, but the handle is 8 bytes long
    // afterwards, so after a refused insertion a caller cannot take the old size for granted.
    EXPECT_EQ(_WESplice(h, "zz", 2, 9), paramErr);  // grown at its end
    EXPECT_EQ(GetHandleSize(h), 8);
    DebugDisposeHandle(h);
    // The range is upside down here, low 10 and high 3. Testing high first gives 3; testing low
    // first would give 10. The order of the tests matters as soon as a caller passes an empty
    // range.
    EXPECT_EQ(_WEPinInRange(5, 10, 3), 3);  // high is tested first
    EXPECT_EQ(_WEPinInRange(-1, 0, 9), 0);
    int32_t x = 9, y = 2;
    _WEReorder(&x, &y);
    EXPECT_EQ(x, 2);
    uint8_t name[256];
    maketiffname(name, 12);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "picture12.tiff");
}

// ---- information ----

TEST_F(Instance, SelectorsAddressTheirFieldsAndRefillTheStandardHooks) {
    WEReference we = make("abc");
    WERec* r = rec(we);
    const uint32_t refc = 0x12345678;
    EXPECT_EQ(WESetInfo(FourCC("refc"), &refc, we), noErr);
    uint32_t back = 0;
    EXPECT_EQ(WEGetInfo(FourCC("refc"), &back, we), noErr);
    EXPECT_EQ(back, refc);
    // The port has no selector in either direction: reading is refused here and setting is refused
    // below with the same status.
    EXPECT_EQ(WEGetInfo(FourCC("port"), &back, we), paramErr);
    // An empty standard slot is filled again, even by a refused selector; the scroll hook has no
    // standard routine and stays empty.
    r->eraseHook = nullptr;
    EXPECT_EQ(WESetInfo(FourCC("port"), &refc, we), paramErr);
    EXPECT_EQ(r->eraseHook, _WEStdErase);
    // Storing null in a slot that has a standard routine puts the standard one back, so an owner
    // removes its own hook this way and the slot does not stay null.
    WEDrawTextProcPtr none = nullptr;
    EXPECT_EQ(WESetInfo(FourCC("draw"), &none, we), noErr);
    EXPECT_EQ(r->drawTextHook, _WEStdDrawText);
    WEScrollProcPtr noscroll = nullptr;
    EXPECT_EQ(WESetInfo(FourCC("tvrl"), &noscroll, we), noErr);
    EXPECT_EQ(r->scrollHook, nullptr);
    // "text" only stores the handle: the length and the runs stay as they were.
    Handle old = WEGetText(we), other = hand("longer text");
    EXPECT_EQ(WESetInfo(FourCC("text"), &other, we), noErr);
    EXPECT_EQ(WEGetText(we), other);
    EXPECT_EQ(WEGetTextLength(we), 3);
    // The instance must have its own handle back before the other one is disposed of, or it would
    // go on pointing at freed text. In between, the handle holds 11 bytes while the instance still
    // reports 3.
    EXPECT_EQ(WESetInfo(FourCC("text"), &old, we), noErr);
    DebugDisposeHandle(other);
    const uint32_t slot = 77;
    for (const char* s : {"ausd", "tluc", "hidn", "undo", "prep"}) {
        // FourCC takes a reference to an array of five characters, and the literals have decayed
        // to pointers in the list. The cast restores the array type, so every string in the list
        // must have exactly four letters and its closing zero.
        const OSType sel = FourCC(*reinterpret_cast<const char(*)[5]>(s));
        EXPECT_EQ(WESetInfo(sel, &slot, we), noErr);
        uint32_t v = 0;
        EXPECT_EQ(WEGetInfo(sel, &v, we), noErr);
        EXPECT_EQ(v, slot);
    }
}

TEST_F(Instance, UserInformationIsAListOfTaggedValues) {
    WEReference we = make("");
    EXPECT_EQ(WESetUserInfo(FourCC("TSIZ"), 4, we), noErr);
    EXPECT_EQ(WESetUserInfo(FourCC("DIRT"), 1, we), noErr);
    EXPECT_EQ(WESetUserInfo(FourCC("TSIZ"), 8, we), noErr);  // replaced in place
    const std::vector<uint8_t> list = handbytes(rec(we)->userInfoList);
    // Two tags are stored, yet the list holds three pairs: it is one pair longer than its tags.
    // Setting "TSIZ" a second time added nothing and kept its place at the front.
    ASSERT_EQ(list.size(), 3 * sizeof(WEUserInfoPair));
    WEUserInfoPair first;
    std::memcpy(&first, list.data(), sizeof first);
    EXPECT_EQ(first.tag, FourCC("TSIZ"));
    EXPECT_EQ(first.value, 8u);
    uint32_t v = 99;
    EXPECT_EQ(WEGetUserInfo(FourCC("none"), &v, we), paramErr);
    EXPECT_EQ(v, 99u);  // left as it was
    // "TSIZ" stands before "DIRT" in the list, so finding "DIRT" afterwards shows that removing an
    // earlier pair does not cut off the ones behind it.
    EXPECT_EQ(WERemoveUserInfo(FourCC("TSIZ"), we), noErr);
    EXPECT_EQ(WEGetUserInfo(FourCC("TSIZ"), &v, we), paramErr);
    EXPECT_EQ(WEGetUserInfo(FourCC("DIRT"), &v, we), noErr);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(WERemoveUserInfo(FourCC("TSIZ"), we), paramErr);
    // Zero is not accepted as a tag.
    EXPECT_EQ(WESetUserInfo(0, 1, we), paramErr);
}

TEST_F(Instance, PropertiesAreSizedBlocksByTagAndId) {
    WEReference we = make("");
    uint8_t buffer[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    int32_t size = -1;
    // A property that is not found must leave both outputs alone. The size starts at -1 and the
    // buffer at sevens so that a stray write would show.
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("marg"), 8, &size, buffer, we),
              kErrCollectionItemNotFound);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(buffer[0], 7);
    const uint8_t three[3] = {1, 2, 3};
    // The three-byte block goes in before the four-byte one, so an odd length must not disturb a
    // property set after it.
    EXPECT_EQ(WESetProperty(kWEPropertyCreator, FourCC("odd "), 3, three, we), noErr);
    const int32_t one = 1, two = 2;
    EXPECT_EQ(WESetProperty(kWEPropertyCreator, FourCC("tabs"), 4, &one, we), noErr);
    EXPECT_EQ(WESetProperty(kWEPropertyCreator, FourCC("tabs"), 4, &two, we), noErr);
    // Asking for 0 bytes with no buffer is the way to learn the size; the stored size comes back,
    // not the number of bytes copied.
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("odd "), 0, &size, nullptr, we), noErr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("odd "), 2, &size, buffer, we), noErr);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 7);  // no more than asked
    int32_t v = 0;
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("tabs"), 4, nullptr, &v, we), noErr);
    EXPECT_EQ(v, 2);
    // The creator is part of the key: the same tag under another creator is a different property.
    EXPECT_EQ(WEGetProperty(FourCC("Info"), FourCC("tabs"), 4, nullptr, &v, we), kErrCollectionItemNotFound);
    EXPECT_EQ(WERemoveProperty(kWEPropertyCreator, FourCC("odd "), we), noErr);
    EXPECT_EQ(WERemoveProperty(kWEPropertyCreator, FourCC("odd "), we), kErrCollectionItemNotFound);
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("tabs"), 4, nullptr, &v, we), noErr);
}

// ---- hooks ----

TEST_F(Instance, TheStandardHooksFillTheirSlots) {
    // The line-break slot is compared with _WERomanLineBreak and not with a member of the table
    // like its neighbours. The scroll, flux and font-name slots have no standard routine and are
    // null in a new instance, so they have to be tested before a call.
    WEReference we = make("");
    const WERec* r = rec(we);
    const WEStandardHooks& h = _WEStandardHooks();
    EXPECT_EQ(r->drawTextHook, h.drawText);
    EXPECT_EQ(r->pixelToCharHook, h.pixelToChar);
    EXPECT_EQ(r->charToPixelHook, h.charToPixel);
    EXPECT_EQ(r->lineBreakHook, _WERomanLineBreak);
    EXPECT_EQ(r->wordBreakHook, h.wordBreak);
    EXPECT_EQ(r->charByteHook, h.charByte);
    EXPECT_EQ(r->charTypeHook, h.charType);
    EXPECT_EQ(r->clickLoopHook, h.clickLoop);
    EXPECT_EQ(r->hiliteDropAreaHook, h.hiliteDropArea);
    EXPECT_EQ(r->eraseHook, h.erase);
    EXPECT_EQ(r->drawTSMHiliteHook, h.drawTSMHilite);
    EXPECT_EQ(r->scrollHook, nullptr);
    EXPECT_EQ(r->fluxHook, nullptr);
    EXPECT_EQ(r->fontNameToFamilyHook, nullptr);
}

// Every hook kind has an invoke wrapper that calls the routine with the arguments in their order and
// hands its answer back.
std::string gInvoked;
// The routines are lambdas without captures, since only those convert to plain function pointers.
// They cannot hold on to a local variable, so those that return nothing leave their trace in
// gInvoked, which is compared once at the end.
TEST(HookKinds, EveryKindCanBeInvokedThroughItsWrapper) {
    gInvoked.clear();
    // This is not a live instance. The wrappers may only pass the reference through; one that
    // looked it up would not deliver 0x77, which appears as 119 in the trace.
    const WEReference we = WEReference(0x77);
    InvokeWETSMPreUpdateUPP(
        we, NewWETSMPreUpdateUPP([](WEReference w) { gInvoked += std::to_string(intptr_t(w)) + ";"; }));
    InvokeWETSMPostUpdateUPP(
        we, 1, 2, 3, 4, 5, [](WEReference, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
            // Each argument takes its own decimal place, so 1, 2, 3, 4, 5 give 12345 and any swap
            // gives another number.
            gInvoked += std::to_string(a * 10000 + b * 1000 + c * 100 + d * 10 + e) + ";";
        });
    EXPECT_EQ(InvokeWEPreTrackDragUPP(DragRef(0), we, [](DragRef, WEReference) -> OSErr { return -128; }),
              -128);
    EXPECT_EQ(
        InvokeWETranslateDragUPP(DragRef(0), DragItemRef(9), FourCC("TEXT"), nilhandle, 12, we,
                                 [](DragRef, DragItemRef item, OSType f, Handle, int32_t at, WEReference) {
                                     // Item 9 and offset 12 give 9 * 100 + 12 = 912. A flavour
                                     // that arrives wrong gives 0.
                                     return OSErr(f == FourCC("TEXT") ? int32_t(item) * 100 + at : 0);
                                 }),
        912);
    EXPECT_EQ(InvokeWEHiliteDropAreaUPP(DragRef(0), true, we,
                                        [](DragRef, bool show, WEReference) { return OSErr(show ? 1 : 2); }),
              1);
    Str255 name{};
    EXPECT_EQ(InvokeWEFontIDToNameUPP(22, name,
                                      [](int16_t f, StringPtr n) {
                                          n[0] = 1;
                                          n[1] = uint8_t('A' + f - 22);
                                          return OSErr(0);
                                      }),
              0);
    EXPECT_EQ(name[1], 'A');
    int16_t family = 0;
    EXPECT_EQ(InvokeWEFontNameToIDUPP(name, 3, &family,
                                      [](ConstStr255Param, int16_t old, int16_t* f) {
                                          *f = int16_t(old + 1);
                                          return OSErr(0);
                                      }),
              0);
    EXPECT_EQ(family, 4);
    Fixed width = 5;
    int32_t at = 0;
    // The width is both input and output, and the offset is returned through a pointer. The
    // routine adds up all the numbers it receives: 10 + 2 + 8 + 5 = 25.
    EXPECT_EQ(InvokeWELineBreakUPP(
                  nullptr, 10, 2, 8, &width, &at, we,
                  [](const uint8_t*, int32_t n, int32_t from, int32_t to, Fixed* w, int32_t* o, WEReference) {
                      *o = n + from + to + *w;
                      return uint8_t(weBreakOverflow);
                  }),
              weBreakOverflow);
    EXPECT_EQ(at, 25);
    InvokeWEFluxUPP(7, -3, we,
                    [](int32_t o, int32_t d, WEReference) { gInvoked += std::to_string(o * d) + ";"; });
    const WEObjectReference object = WEObjectReference(0x55);
    Point size{};
    EXPECT_EQ(InvokeWENewObjectUPP(&size, object,
                                   [](Point* p, WEObjectReference) {
                                       *p = Point{10, 20};
                                       return OSErr(0);
                                   }),
              0);
    EXPECT_EQ(size.h, 20);
    EXPECT_EQ(InvokeWEDisposeObjectUPP(object, [](WEObjectReference o) { return OSErr(intptr_t(o) & 0xFF); }),
              0x55);
    const Rect box{1, 2, 3, 4};
    EXPECT_EQ(
        InvokeWEDrawObjectUPP(&box, object, [](const Rect* r, WEObjectReference) { return OSErr(r->right); }),
        4);
    EXPECT_TRUE(InvokeWEClickObjectUPP(
        Point{0, 0}, 0x0100, 60, object,
        [](Point, uint16_t m, uint32_t t, WEObjectReference) { return m == 0x0100 && t == 60; }));
    OSType flavour = 0;
    EXPECT_EQ(InvokeWEStreamObjectUPP(2, &flavour, nilhandle, object,
                                      [](int16_t kind, OSType* f, Handle, WEObjectReference) {
                                          *f = FourCC("PICT");
                                          return OSErr(kind);
                                      }),
              2);
    EXPECT_EQ(flavour, FourCC("PICT"));
    EXPECT_EQ(InvokeWEHoverObjectUPP(
                  3, Point{0, 0}, nilhandle, object,
                  [](int16_t action, Point, RgnHandle, WEObjectReference) { return OSErr(action); }),
              3);
    EXPECT_EQ(gInvoked, "119;12345;-21;");
}

TEST_F(Instance, StandardMeasuringAnswersOffsetsAndPixels) {
    WEReference we = make("");
    const int32_t w = cw('a');
    const uint8_t* text = reinterpret_cast<const uint8_t*>("abcd");
    // The width goes in as the pixel and comes out as the distance past the right edge of the
    // character hit, or of the whole text when the pixel lies beyond it. The leading half of a
    // character answers its own offset, the trailing half the next one. Pixel 2w - 1 is in the
    // trailing half of character 1: offset 2, with 2w - 1 - 2w = -1 left. Pixel 10w is past four
    // characters: 10w - 4w = 6w.
    const struct {
        Fixed pixel;
        int16_t offset;
        bool leading;
        Fixed remaining;
    } hits[] = {
        {0, 0, true, -w * kFixedOne},
        {(w / 2 - 1) * kFixedOne, 0, true, -(w - w / 2 + 1) * kFixedOne},
        {(w + w - 1) * kFixedOne, 2, false, -kFixedOne},
        {10 * w * kFixedOne, 4, false, 6 * w * kFixedOne},
        {10 * w * kFixedOne + 0x9000, 4, false, (6 * w + 1) * kFixedOne},  // rounded to a whole pixel
    };
    for (const auto& c : hits) {
        Fixed width = c.pixel;
        bool leading = false;
        EXPECT_EQ(_WEStdPixelToChar(text, 4, 0, &width, &leading, 0, 0, we), c.offset) << c.pixel;
        EXPECT_EQ(leading, c.leading) << c.pixel;
        EXPECT_EQ(width, c.remaining) << c.pixel;
    }
    EXPECT_EQ(_WEStdCharToPixel(text, 4, 0, 3, 0, 0, 0, we), 3 * w);
    // Slop goes to the spaces: the character after a space moves right by the space's share.
    const uint8_t* spaced = reinterpret_cast<const uint8_t*>("a b c");
    // Ten pixels of slop over two spaces make 5 for each. Both spaces lie before offset 4, so it
    // moves by 10; offset 2 has only the first before it and moves by 5.
    EXPECT_EQ(_WEStdCharToPixel(spaced, 5, 10 * kFixedOne, 4, 0, 0, 0, we), 4 * w + 10);
    EXPECT_EQ(_WEStdCharToPixel(spaced, 5, 10 * kFixedOne, 2, 0, 0, 0, we), 2 * w + 5);
    WEOffsetTable breaks;
    const uint8_t* words = reinterpret_cast<const uint8_t*>("hello, big world");
    // Offset 8 is the "i" of "big", which runs from 7 to 10; the spaces on either side are not
    // part of the word.
    _WEStdWordBreak(words, 16, 8, 1, &breaks, smRoman, we);
    EXPECT_EQ(breaks.pairs[0].offFirst, 7);
    EXPECT_EQ(breaks.pairs[0].offSecond, 10);
    // The comma at 5 must not carry the blank subtype, while the space at 6 is punctuation with
    // that subtype. This is what tells a blank from other punctuation.
    EXPECT_EQ(_WEStdCharType(words, 5, smRoman, we) & smPunctBlank, 0);
    EXPECT_EQ(_WEStdCharType(words, 6, smRoman, we), smCharPunct | smPunctBlank);
    EXPECT_EQ(_WEStdCharType(words, 0, smRoman, we), smCharAscii);
}

// The step is half the distance from the view's edge, rounded down, plus 1 and at most 50, and
// then no more than the text still hidden on that side plus a margin. Below: with the text's top
// at -790 its bottom is at 210, 10 past the view, and 10 + 3 = 13. Above: (100 - 50) / 2 + 1 = 26,
// but only 20 + 2 = 22 remain.
TEST_F(Instance, DraggingPastTheViewScrollsAtMostFiftyPixelsAndNotPastTheText) {
    WEReference we = make("");
    WERec* r = rec(we);
    r->viewBounds = LongRect{100, 0, 200, 300};
    r->destBounds = LongRect{100, 0, 1100, 300};  // 900 pixels of text below the view
    const struct {
        int16_t v, h;
        int32_t desttop, dh, dv;
    } cases[] = {
        {150, 150, 100, 0, 0},     // inside the view
        {207, 150, 100, 0, -3},    // (200 - 207) / 2 + 1
        {900, 150, 100, 0, -50},   // far below: at most 50
        {900, 150, -790, 0, -13},  // near the end: only what is left below, with the 2 + 3 margins
        {50, 150, 100, 0, 2},      // above the top: only the top margin is hidden above
        {50, 150, 80, 0, 22},      // only what is hidden above
        {90, 150, -500, 0, 6},    {150, 350, 100, 0, 0},  // no text to the right
    };
    for (const auto& c : cases) {
        // Top and bottom move together, so the text stays 1000 pixels high in every case.
        r->destBounds.top = c.desttop;
        r->destBounds.bottom = c.desttop + 1000;
        // Both outputs start at 99, so a path that returns without setting them fails the zero
        // cases.
        int32_t dh = 99, dv = 99;
        _WEAutoScrollStep(r, Point{c.v, c.h}, 2, 3, &dh, &dv);
        EXPECT_EQ(dh, c.dh) << c.v << "," << c.h << " " << c.desttop;
        EXPECT_EQ(dv, c.dv) << c.v << "," << c.h << " " << c.desttop;
    }
}

// Hiding the highlight removes the "trak" property and does not store a 0, so its absence is what
// means "not shown". Code that asks for it has to accept the not-found status as an ordinary
// answer.
TEST_F(Instance, TheDropHighlightNotesThatItIsShown) {
    WEReference we = make("");
    EXPECT_EQ(_WEStdHiliteDropArea(0, true, we), noErr);
    uint8_t on = 0;
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("trak"), 1, nullptr, &on, we), noErr);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(_WEStdHiliteDropArea(0, false, we), noErr);
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, FourCC("trak"), 1, nullptr, &on, we),
              kErrCollectionItemNotFound);
}

// Draws into a small 32-bit world and answers how many pixels are not white.
struct Canvas {
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    // The current port and device are saved before the new world takes over. The pixels of a new
    // world are not defined, so they are erased to white before anything is counted. Font and size
    // belong to the port, hence they are set only after the switch.
    Canvas() {
        GetGWorld(&savedport, &saveddevice);
        const Rect r{0, 0, 20, 40};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        EraseRect(&r);
        TextFont(kCourier);
        TextSize(12);
    }
    // The saved port goes back first: the world must not be the current port while it is disposed
    // of.
    ~Canvas() {
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    // Rows are stepped by the pixel map's own row bytes, which may be more than the 40 * 4 = 160
    // that are used.
    int32_t inked() const {
        PixMapHandle pm = GetGWorldPixMap(world);
        const uint8_t* base = GetPixBaseAddr(pm);
        const int32_t rowbytes = PixRowBytes(pm);
        int32_t n = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 40; x++) {
                uint32_t px;
                std::memcpy(&px, base + y * rowbytes + x * 4, 4);
                // The mask drops the top byte, which carries no colour, so its contents cannot
                // make a white pixel count as inked.
                if ((px & 0xFFFFFF) != 0xFFFFFF) n++;
            }
        return n;
    }
};

TEST_F(Instance, StandardTextDrawingSharesTheSlopAndMarksGroups) {
    WEReference we = make("");
    const int32_t w = cw('a');
    const uint8_t* spaced = reinterpret_cast<const uint8_t*>("a b c");
    {
        Canvas canvas;
        MoveTo(2, 12);
        _WEStdDrawText(spaced, 5, 9 * kFixedOne, kOnlySegment, we);
        Point pen;
        GetPen(&pen);
        // Nine pixels do not divide into two equal whole shares, but the pen must still end
        // exactly 9 further on; no pixel may be lost to rounding between the two spaces.
        EXPECT_EQ(pen.h, 2 + 5 * w + 9);  // the slop moved the pen on at the two spaces
    }
    const uint8_t* text = reinterpret_cast<const uint8_t*>("ab");
    const uint8_t* cr = reinterpret_cast<const uint8_t*>("\rb");
    KeepState keep(mainglobals.rendering.showgroups);
    // Draws two bytes with the group face bit set and answers the pixels inked; *face is the port's face
    // after the drawing.
    auto drawgrouped = [&](const uint8_t* bytes, int16_t showgroups, uint8_t* face) {
        // A fresh canvas for each call, so the count covers one drawing only. It is also why the
        // face must be read inside this function: at the return the port is gone.
        Canvas canvas;
        TextFace(0x80);
        MoveTo(2, 12);
        mainglobals.rendering.showgroups = showgroups;
        _WEStdDrawText(bytes, 2, 0, kOnlySegment, we);
        GrafPtr port;
        GetPort(&port);
        int16_t f, z;
        GetPortTextStyle(port, &f, &z, face);
        return canvas.inked();
    };
    uint8_t faceafter = 0, face = 0;
    // The counts are compared with each other and not with fixed numbers, because the ink depends
    // on the font's glyphs. The first drawing, with the marks off, is the baseline for the same
    // two letters.
    const int32_t plain = drawgrouped(text, 0, &faceafter);
    const int32_t marked = drawgrouped(text, 1, &face);
    const int32_t markedcr = drawgrouped(cr, 1, &face);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(faceafter, 0x80);   // the group bit is given back to the port
    EXPECT_GT(marked, plain);     // the grey mark under the text
    EXPECT_LT(markedcr, marked);  // no mark for a segment that begins with a return
}

TEST_F(Instance, TheInputHighlightDrawsAThinOrThickLine) {
    WEReference we = make("");
    // The segment is 20 pixels wide and the line is 2 shorter, 18. The thin line inks one row of
    // it and the thick one two rows, 36. Styles 1 and 6 draw nothing.
    const Rect segment{2, 5, 12, 25};
    const struct {
        int16_t style;
        int32_t inked;
    } cases[] = {{1, 0}, {2, 18}, {3, 36}, {4, 18}, {5, 36}, {6, 0}};
    for (const auto& c : cases) {
        Canvas canvas;
        _WEStdDrawTSMHilite(&segment, c.style, we);
        EXPECT_EQ(canvas.inked(), c.inked) << c.style;
    }
}

// ---- style and ruler copy ----

TEST(StyleCopy, TheModeChoosesTheFieldsAndTheirRules) {
    // The byte t holds the face bits that the whole range has in common, and decides which way a
    // toggle goes. The same bold source on the same bold italic text gives italic when t has bold,
    // and leaves bold italic when t is 0. Condense and extend exclude each other, so setting one
    // clears the other, even without weDoReplaceFace.
    const struct {
        const char* what;
        RunStyle source, dest;
        uint8_t t;
        uint32_t mode;
        int16_t size;
        uint8_t face;
        int16_t shift;
    } cases[] = {
        {"size 0 counts as 12", style(3, 0), style(3, 9), 0, weDoPointSize, 12, 0, 0},
        {"adding sizes stops at 32767", style(3, 0), style(3, 32760), 0, weDoPointSize | weDoAddSize, 32767,
         0, 0},
        {"merge", style(3, 12, bold), style(3, 12, italic), 0, weDoFaceMerge, 12, bold | italic, 0},
        {"toggle off a common bold", style(3, 12, bold), style(3, 12, bold | italic), bold,
         weDoFaceMerge | weDoToggleFace, 12, italic, 0},
        {"toggle with no common face", style(3, 12, bold), style(3, 12, bold | italic), 0,
         weDoFaceMerge | weDoToggleFace, 12, bold | italic, 0},
        {"plain replaces", style(3, 12, 0), style(3, 12, bold), 0, weDoFaceMerge, 12, 0, 0},
        {"condense takes extend away", style(3, 12, kFaceCondense), style(3, 12, kFaceExtend | bold), 0,
         weDoFaceMerge, 12, kFaceCondense | bold, 0},
        {"extend takes condense away under replace", style(3, 12, kFaceExtend), style(3, 12, kFaceCondense),
         0, weDoFaceMerge | weDoReplaceFace, 12, kFaceExtend, 0},
    };
    for (const auto& c : cases) {
        RunStyle d = c.dest;
        // Set beforehand so that the clearing of the highlight style can be seen; a copy that
        // merely left the field alone would end with 3.
        d.inputHiliteStyle = 3;
        _WECopyStyle(&c.source, &d, c.t, c.mode);
        EXPECT_EQ(d.pointSize, c.size) << c.what;
        EXPECT_EQ(d.faceBits, c.face) << c.what;
        EXPECT_EQ(d.inputHiliteStyle, 0) << c.what;  // cleared unless copied
    }
    RunStyle s = style(applFont, 12, bold | underline), d = style(0, 12, italic);
    // With weDoMaskedFace the source's runFlags say which face bits change, and those bits take
    // the source's values outright. Here bold and italic are in the mask: bold is on in the source
    // and italic is off. The toggle bit passed along with it does not alter this.
    s.runFlags = bold | italic;  // the face mask of a masked change
    _WECopyStyle(&s, &d, 0, weDoFontFamily | weDoMaskedFace | weDoToggleFace);
    EXPECT_EQ(d.fontFamily, GetAppFont());
    EXPECT_EQ(d.faceBits, bold);  // italic cleared by the mask, underline outside it
    // The shift is held to -8192 to 8191, and the three steps build on one another: 9000 stops at
    // 8191, then 8191 - 9000 = -809, then -809 - 9000 = -9809 stops at -8192.
    s.baselineShift = 9000;
    _WECopyStyle(&s, &d, 0, weDoSetShift);
    EXPECT_EQ(d.baselineShift, 8191);
    s.baselineShift = -9000;
    _WECopyStyle(&s, &d, 0, weDoAddShift);
    EXPECT_EQ(d.baselineShift, -809);
    _WECopyStyle(&s, &d, 0, weDoAddShift);
    EXPECT_EQ(d.baselineShift, -8192);
    s.inputHiliteStyle = 4;
    s.extraFaceBits = 0x0F;
    s.extraFaceMask = 0x03;
    d.extraFaceBits = 0x30;
    // Only the bits in the mask 0x03 come from the source: 0x30 keeps its upper bits and takes
    // 0x03, giving 0x33. When weDoExtraFace is asked as well, it wins and the whole value 0x0F is
    // copied.
    _WECopyStyle(&s, &d, 0, weDoInputHilite | weDoMaskedExtraFace);
    EXPECT_EQ(d.inputHiliteStyle, 4);
    EXPECT_EQ(d.extraFaceBits, 0x33);
    _WECopyStyle(&s, &d, 0, weDoExtraFace | weDoMaskedExtraFace);
    EXPECT_EQ(d.extraFaceBits, 0x0F);
    EXPECT_EQ(d.textEncoding, 0u);  // never copied

    RulerRecord from{}, to{};
    from.alignment = 1;
    from.leftIndent = 5;
    from.paraFlags = 3;
    from.borderStyle = 2;
    // Four fields of the source are set but the mode names only two of them, so the left indent
    // and the flags must stay 0 in the destination.
    _WECopyRuler(&from, &to, weDoAlignment | weDoBorderStyle | weDoTabs);
    EXPECT_EQ(to.alignment, 1);
    EXPECT_EQ(to.borderStyle, 2);
    EXPECT_EQ(to.leftIndent, 0);
    EXPECT_EQ(to.paraFlags, 0);
}

TEST_F(Instance, ContinuityIsAskedOfTheSelection) {
    WEReference we = make("aaaabbbbcccc");
    WERec* r = rec(we);
    const RunStyle bi = style(kCourier, 12, bold | italic), b = style(kCourier, 12, bold);
    ASSERT_EQ(_WESetStyleRange(0, 4, weDoFaceMerge, &bi, we), noErr);
    ASSERT_EQ(_WESetStyleRange(4, 8, weDoFaceMerge, &b, we), noErr);
    // The selection is written straight into the record; the continuity queries read it from
    // there.
    r->selFrom = 0;
    r->selTo = 8;
    // The mode goes in as the question and comes out as the answer: bits of attributes that vary
    // over the selection are cleared, and the result is true when none had to be. Bold italic next
    // to bold counts as continuous, because bold is common to both, and that common face is what
    // is returned.
    int16_t mode = weDoFontFamily | weDoFaceMerge | weDoPointSize | weDoTextColor;
    WETextStyle ts{};
    EXPECT_TRUE(WEContinuousStyle(&mode, &ts, we));
    EXPECT_EQ(ts.tsFace, bold);
    EXPECT_EQ(ts.tsFont, kCourier);
    r->selTo = 12;  // bold and plain: the face is not continuous, the union of faces is bold + italic
    mode = int16_t(weDoFaceMerge | weDoMaskedFace);
    EXPECT_FALSE(WEContinuousStyle(&mode, &ts, we));
    EXPECT_EQ(mode, int16_t(weDoMaskedFace));
    EXPECT_EQ(ts.filler, bold | italic);
    // At an insertion point the typing style answers: the style of the character before.
    r->selFrom = r->selTo = 6;
    mode = weDoFaceMerge;
    EXPECT_TRUE(WEContinuousStyle(&mode, &ts, we));
    EXPECT_EQ(ts.tsFace, bold);

    RulerRecord centred{};
    centred.alignment = 1;
    WEReference paras = make("one\rtwo\rthree");
    WERec* p = rec(paras);
    // The range 4 to 4 is empty, yet the whole paragraph holding offset 4 changes. Its neighbours
    // keep the old format, so the paragraph runs go from one to three.
    ASSERT_EQ(_WESetRulerRange(4, 4, weDoAlignment, &centred, paras), noErr);
    EXPECT_EQ(WECountParaRuns(paras), 3);
    uint32_t rmode = weDoAlignment | weDoTabs | weDoLeftIndent;
    RulerRecord out{};
    p->selFrom = p->selTo = 5;  // an insertion point compares only its own paragraph
    EXPECT_TRUE(WEContinuousRuler(&rmode, &out, paras));
    EXPECT_EQ(rmode, weDoAlignment | weDoLeftIndent);  // the tab bit is never reported
    EXPECT_EQ(out.alignment, 1);
    // From 0 to 6 the selection touches the first two paragraphs, aligned 0 and 1. The alignment
    // bit is dropped and the equal indent stays. The ruler output may be null when only the mode
    // is wanted.
    p->selFrom = 0;
    p->selTo = 6;
    rmode = weDoAlignment | weDoLeftIndent;
    EXPECT_FALSE(WEContinuousRuler(&rmode, nullptr, paras));
    EXPECT_EQ(rmode, weDoLeftIndent);
}

TEST_F(Instance, TheTypingStyleFollowsTheKeyboardScript) {
    // The script has to be set before the text is made: the two bytes in the middle are one
    // Japanese character only under a Japanese system. They occupy offsets 2 to 4, and "cd"
    // follows at 4 to 6.
    SetSystemScript(smJapanese);
    WEReference we = make("ab\x82\xA0"
                          "cd");
    WERec* r = rec(we);
    const RunStyle osaka = style(kOsaka, 12);
    ASSERT_EQ(_WESetStyleRange(2, 4, weDoFontFamily, &osaka, we), noErr);
    ASSERT_NE(r->statusWord & statusManyScripts, 0u);
    // After the Roman "cd" with the keyboard in Japanese: the nearest earlier Japanese run's font.
    r->selFrom = r->selTo = 6;
    _WESynchNullStyle(we);
    EXPECT_EQ(r->typingStyle.ts.fontFamily, kOsaka);
    // With no Japanese run before, the script's own font.
    r->statusWord &= ~statusTypingStyleValid;
    // Offset 1 lies before the Japanese run at 2, so a search towards the start finds none. The
    // valid bit is cleared before each new case; otherwise the typing style found for offset 6
    // would still stand.
    r->selFrom = r->selTo = 1;
    _WESynchNullStyle(we);
    EXPECT_EQ(r->typingStyle.ts.fontFamily, ScriptFirstFont(smJapanese));
    // The owner can switch the synchronising off.
    r->statusWord &= ~statusTypingStyleValid;
    // With the feature on, the typing style stays that of the Roman text around the insertion
    // point, whatever the keyboard's script.
    WEFeatureFlag(featureNoKeyboardSync, 1, we);
    _WESynchNullStyle(we);
    EXPECT_EQ(r->typingStyle.ts.fontFamily, kCourier);
}

// ---- run tables ----

TEST_F(Instance, StyleChangesSplitMergeAndCountTheirRuns) {
    // Adjacent runs of equal style must be one run. Bold on 3 to 6 makes three runs, and bold on 6
    // to 8 moves the boundary from 6 to 8 without adding a fourth. Plain over everything brings
    // the table back to one run, and the reference counts must add up to 1 again.
    WEReference we = make("0123456789");
    const WERec* r = rec(we);
    const RunStyle b = style(kCourier, 12, bold), plain = style(kCourier, 12, 0);
    ASSERT_EQ(_WESetStyleRange(3, 6, weDoFaceMerge, &b, we), noErr);
    EXPECT_EQ(WECountRuns(we), 3);
    ASSERT_EQ(_WESetStyleRange(3, 6, weDoFaceMerge, &b, we), noErr);  // no change
    EXPECT_EQ(WECountRuns(we), 3);
    ASSERT_EQ(_WESetStyleRange(6, 8, weDoFaceMerge, &b, we), noErr);  // joins the run before
    EXPECT_EQ(WECountRuns(we), 3);
    int32_t a, e;
    WEGetRunRange(1, &a, &e, we);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(e, 8);
    ASSERT_EQ(_WESetStyleRange(0, 10, weDoFaceMerge | weDoReplaceFace, &plain, we), noErr);
    EXPECT_EQ(WECountRuns(we), 1);
    int32_t used = 0;
    for (int32_t i = 0; i < r->styleTotal; i++) used += _WEStyleEntry(r, i)->styleRefCount;
    EXPECT_EQ(used, 1);
    // Deleting everything leaves one run, and the typing style of the first deleted character.
    ASSERT_EQ(_WESetStyleRange(0, 2, weDoFaceMerge, &b, we), noErr);
    // The first two characters were made bold just before, so the style kept for typing can be
    // told from the plain style of the rest.
    ASSERT_EQ(_WEDeleteRange(0, 10, we), noErr);
    EXPECT_EQ(WECountRuns(we), 1);
    EXPECT_EQ(WECountParaRuns(we), 1);
    EXPECT_EQ(_WEStyleRun(r, 0)->runStart, 0);
    EXPECT_EQ(_WEStyleRun(r, 1)->runStart, 1);
    EXPECT_NE(r->statusWord & statusTypingStyleValid, 0u);
    EXPECT_EQ(r->typingStyle.ts.faceBits, bold);
    // Typed after the deletion, the text takes that style.
    ASSERT_EQ(_WEInsertText(0, "xy", 2, we), noErr);
    WERunInfo info{};
    WEGetRunInfo(0, &info, we);
    EXPECT_EQ(info.faceBits, bold);
}

TEST_F(Instance, DeletingAReturnJoinsTheParagraphInTheFirstOnesFormat) {
    WEReference we = make("one\rtwo\rthree");
    RulerRecord centred{};
    centred.alignment = 1;
    RulerRecord right{};
    right.alignment = -1;
    ASSERT_EQ(_WESetRulerRange(4, 4, weDoAlignment, &centred, we), noErr);
    ASSERT_EQ(_WESetRulerRange(9, 9, weDoAlignment, &right, we), noErr);
    EXPECT_EQ(WECountParaRuns(we), 3);
    // Removing the return at 3 joins "one" and "two" into a paragraph of 0 to 7, its own return
    // included. The centred format goes with the joined paragraph, and the right-aligned one
    // stays, leaving two runs.
    ASSERT_EQ(_WEDeleteRange(3, 4, we), noErr);  // "onetwo" keeps the first paragraph's format
    EXPECT_EQ(WECountParaRuns(we), 2);
    WEParaInfo p{};
    WEGetParaInfo(2, &p, we);
    EXPECT_EQ(p.ruler.alignment, 0);
    EXPECT_EQ(p.paraEnd, 7);
    // Text with returns pasted inside a paragraph shares its format.
    ASSERT_EQ(_WEInsertText(1, "a\rb\r", 4, we), noErr);
    EXPECT_EQ(WECountParaRuns(we), 2);
}

// ---- font tables ----

struct FontTable {
    // Reads a copy of a font table. A 16-byte header has the signature, the version and, at 8, the
    // count of entries. Entries of 16 bytes follow: two family numbers, the encoding at 4 and the
    // name's offset at 12. The names come after the entries.
    std::vector<uint8_t> bytes;
    int32_t count() const {
        int32_t n;
        std::memcpy(&n, bytes.data() + 8, 4);
        return n;
    }
    // Index 0 is the family number as written with the table, index 1 the one it maps to on this
    // machine; mapping is seen by reading the second.
    int16_t family(int32_t i, int which) const {
        int16_t f;
        std::memcpy(&f, bytes.data() + 16 + 16 * i + 2 * which, 2);
        return f;
    }
    // The offset counts from the start of the table, not of the entry, and points at the length
    // byte, so the letters begin one byte later.
    std::string name(int32_t i) const {
        int32_t off;
        std::memcpy(&off, bytes.data() + 16 + 16 * i + 12, 4);
        return std::string(reinterpret_cast<const char*>(bytes.data() + off + 1), bytes[size_t(off)]);
    }
};

OSErr shortname(int16_t, StringPtr name) {
    // Four bytes are copied: the length and three letters. The escape ends at "Z" because that is
    // not a hexadecimal digit; a name beginning with A to F would be swallowed by it.
    std::memcpy(name, "\x03Zed", 4);
    return noErr;
}
OSErr refusename(int16_t, StringPtr) {
    return kErrWENotFound;
}

TEST_F(Instance, TheFontTableListsEachFamilyOnceWithItsName) {
    WEReference we = make("aaaabbbbccccdddd");
    const RunStyle trebuchet = style(166, 14), times = style(20, 12), times2 = style(20, 18, bold);
    ASSERT_EQ(_WESetStyleRange(4, 8, weDoFontFamily | weDoPointSize, &trebuchet, we), noErr);
    ASSERT_EQ(_WESetStyleRange(8, 12, weDoFontFamily | weDoPointSize, &times, we), noErr);
    ASSERT_EQ(_WESetStyleRange(12, 16, weDoFontFamily | weDoPointSize | weDoFaceMerge, &times2, we), noErr);
    Handle table = DebugNewHandle(0);
    ASSERT_EQ(WEBuildFontTable(table, nullptr, we), noErr);
    const FontTable t{handbytes(table)};
    // Four styled stretches use three families, since the last two share family 20. The entries
    // stand in the order in which the families first occur in the text.
    ASSERT_EQ(t.count(), 3);
    EXPECT_EQ(t.name(0), "Courier");
    EXPECT_EQ(t.name(1), "Trebuchet MS");
    EXPECT_EQ(t.name(2), "Times");
    // Names take their length and one byte, rounded up to 4: 8 + 16 + 8 after 16 + 3 x 16.
    EXPECT_EQ(t.bytes.size(), size_t(16 + 48 + 8 + 16 + 8));
    EXPECT_EQ(std::string(t.bytes.begin(), t.bytes.begin() + 4), std::string("HSIF"));  // host order
    bool changed = true;
    // Built on this machine, every name maps back to the number beside it, so nothing changes and
    // a caller can skip rewriting its style scrap.
    ASSERT_EQ(WEUpdateFontTable(table, nullptr, &changed), noErr);
    EXPECT_FALSE(changed);
    // One family in several styles is listed once.
    Handle one = DebugNewHandle(0);
    ASSERT_EQ(_WEBuildFontTableForRange(8, 16, one, nullptr, we), noErr);
    EXPECT_EQ(FontTable{handbytes(one)}.count(), 1);
    EXPECT_EQ(_WEBuildFontTableForRange(0, 4, nilhandle, nullptr, we), nilHandleErr);
    // The family-to-name hook may rename: a name of three letters takes 4 bytes; a status stops it.
    ASSERT_EQ(_WEBuildFontTableForRange(0, 4, one, shortname, we), noErr);
    EXPECT_EQ(FontTable{handbytes(one)}.name(0), "Zed");
    EXPECT_EQ(GetHandleSize(one), 16 + 16 + 4);
    EXPECT_EQ(_WEBuildFontTableForRange(0, 4, one, refusename, we), kErrWENotFound);
    DebugDisposeHandle(table);
    DebugDisposeHandle(one);
}

// A table of one entry naming `name`, written as family `written` in the encoding.
Handle onefont(const char* name, int16_t written, uint32_t encoding, uint32_t version = kFontTableVersion) {
    // Header and single entry fill 32 bytes, so the name starts at offset 32. "Times" takes 1 + 5
    // = 6 bytes and is padded to 8, for a table of 40. Both family numbers are set to the written
    // one, so a mapping that finds another family shows up as a change.
    std::vector<uint8_t> b(32, 0);
    const uint32_t head[4] = {kFontTableSignature, version, 1, 0};
    std::memcpy(b.data(), head, 16);
    const int16_t ids[2] = {written, written};
    std::memcpy(b.data() + 16, ids, 4);
    std::memcpy(b.data() + 20, &encoding, 4);
    const int32_t off = 32;
    std::memcpy(b.data() + 28, &off, 4);
    const size_t n = std::strlen(name);
    b.push_back(uint8_t(n));
    b.insert(b.end(), name, name + n);
    while (b.size() % 4) b.push_back(0);
    return hand(b);
}

TEST(FontTables, NamesMapToThisMachinesFamilies) {
    // Family 9000 agrees with none of the results, so the mapping has to come from the name, and
    // changed must be true in each case. Upper and lower case do not matter, and an unknown name
    // falls back to a script's font and is not refused.
    const struct {
        const char* name;
        uint32_t encoding;
        int16_t mapped;
    } cases[] = {
        {"Helvetica", 0, 21},        {"helvetica", 0, 21},
        {"No Such Font Here", 0, 3},  // the Roman script's application font, Geneva
        {"No Such Font Here", 1, 3},  // Japanese is not enabled: the system script's
        {"Chicago", 0, 0},            // the name of family 0 is family 0
    };
    for (const auto& c : cases) {
        Handle t = onefont(c.name, 9000, c.encoding);
        bool changed = false;
        EXPECT_EQ(WEUpdateFontTable(t, nullptr, &changed), noErr) << c.name;
        EXPECT_EQ(FontTable{handbytes(t)}.family(0, 1), c.mapped) << c.name;
        EXPECT_TRUE(changed);
        DebugDisposeHandle(t);
    }
    SetSystemScript(smJapanese);
    Handle t = onefont("No Such Font Here", 9000, 1);
    EXPECT_EQ(WEUpdateFontTable(t, nullptr, nullptr), noErr);
    EXPECT_EQ(FontTable{handbytes(t)}.family(0, 1), ScriptFirstFont(smJapanese));
    DebugDisposeHandle(t);
    // The script is global and this test has no fixture around it, so it is put back by hand for
    // the tests that follow.
    SetSystemScript(smRoman);
}

TEST(FontTables, DamagedTablesAreRefused) {
    EXPECT_EQ(WEUpdateFontTable(nilhandle, nullptr, nullptr), nilHandleErr);
    // A higher major version is refused, as its layout cannot be known, while a lower one is
    // accepted. The accepted table then serves as the sound original for the copies below, each
    // damaged in a single place.
    Handle newer = onefont("Times", 20, 0, 0x02000000), older = onefont("Times", 20, 0, 0x01000000);
    EXPECT_EQ(WEUpdateFontTable(newer, nullptr, nullptr), kErrAENewerVersion);
    EXPECT_EQ(WEUpdateFontTable(older, nullptr, nullptr), noErr);
    // Twelve bytes hold the count but not the whole 16-byte header, so the size must be checked
    // before any field is used.
    Handle shortone = hand(std::vector<uint8_t>(12, 0));
    EXPECT_EQ(WEUpdateFontTable(shortone, nullptr, nullptr), kErrAECorruptData);
    std::vector<uint8_t> unsigned_(handbytes(older));
    unsigned_[0] ^= 1;
    Handle nosig = hand(unsigned_);
    EXPECT_EQ(WEUpdateFontTable(nosig, nullptr, nullptr), kErrAECorruptData);
    std::vector<uint8_t> lying(handbytes(older));
    // Fifty entries would need 16 + 50 * 16 = 816 bytes, and the table has 40. The count has to be
    // measured against the handle before the entries are walked.
    const int32_t many = 50;
    std::memcpy(lying.data() + 8, &many, 4);
    Handle toomany = hand(lying);
    EXPECT_EQ(WEUpdateFontTable(toomany, nullptr, nullptr), kErrAECorruptData);
    std::vector<uint8_t> outside(handbytes(older));
    // The name would start at 4000, far past the end of the 40 bytes, so even its length byte must
    // not be read.
    const int32_t far = 4000;
    std::memcpy(outside.data() + 28, &far, 4);
    Handle badname = hand(outside);
    EXPECT_EQ(WEUpdateFontTable(badname, nullptr, nullptr), kErrAECorruptData);
    for (Handle h : {newer, older, shortone, nosig, toomany, badname}) DebugDisposeHandle(h);
}

OSErr renumber(ConstStr255Param, int16_t, int16_t* family) {
    *family = 777;
    return noErr;
}

TEST(FontTables, AMappedTableRewritesTheStyleScrapInOrder) {
    // Entries 20 -> 21 and then 21 -> 22: a family renumbered by the first is renumbered again.
    std::vector<uint8_t> b(16 + 32, 0);
    const uint32_t head[4] = {kFontTableSignature, kFontTableVersion, 2, 0};
    std::memcpy(b.data(), head, 16);
    const int16_t first[2] = {20, 21}, second[2] = {21, 22};
    std::memcpy(b.data() + 16, first, 4);
    std::memcpy(b.data() + 32, second, 4);
    Handle table = hand(b);
    Handle styl = stylscrap({{0, 20, 12, 0}, {3, 5, 12, 0}, {6, 21, 12, 0}});
    // The entries are applied one after the other over the scrap. Font 20 becomes 21 and then 22,
    // 21 becomes 22, and 5 has no entry and stays. The names are not needed here: this table has
    // none.
    EXPECT_EQ(WEUpdateStyleScrap(styl, table), noErr);
    const std::vector<uint8_t> s = handbytes(styl);
    auto font = [&](int i) {
        int16_t f;
        std::memcpy(&f, s.data() + 2 + 20 * i + offsetof(StyleElement, font), 2);
        return f;
    };
    EXPECT_EQ(font(0), 22);
    EXPECT_EQ(font(1), 5);
    EXPECT_EQ(font(2), 22);
    // A hook has the last word on each name.
    Handle t = onefont("Helvetica", 21, 0);
    bool changed = false;
    // Helvetica would map to 21, the number already in the entry, so without the hook nothing
    // would change.
    EXPECT_EQ(WEUpdateFontTable(t, renumber, &changed), noErr);
    EXPECT_EQ(FontTable{handbytes(t)}.family(0, 1), 777);
    for (Handle h : {table, styl, t}) DebugDisposeHandle(h);
}

TEST_F(Instance, StyleScrapsAreCheckedBeforeTheyApply) {
    WEReference we = make("abcdef");
    Handle good = stylscrap({{0, kMonaco, 12, 0}});
    EXPECT_EQ(GetHandleSize(good), 22);
    EXPECT_EQ(_WEApplyTextEditStyleScrap(0, 6, good, we), noErr);
    // One byte more makes 23, which is not 2 plus a whole number of 20-byte elements.
    std::vector<uint8_t> odd = handbytes(good);
    odd.push_back(0);
    Handle bad = hand(odd);
    EXPECT_EQ(_WEApplyTextEditStyleScrap(0, 6, bad, we), kErrAECorruptData);
    std::vector<uint8_t> counted = handbytes(good);
    // The low byte of the count now says two elements, which need 42 bytes, while the scrap still
    // has 22. Size and count must agree before an element is read.
    counted[0] = 2;
    Handle lying = hand(counted);
    EXPECT_EQ(_WEApplyTextEditStyleScrap(0, 6, lying, we), kErrAECorruptData);
    // An element whose run starts where the next one starts is skipped.
    Handle skip = stylscrap({{0, kCourier, 12, 0}, {2, 20, 12, 0}, {2, kMonaco, 12, 0}});
    // The second element would cover 2 to 2 and leaves no run behind. Courier on 0 to 2 and Monaco
    // on 2 to 6 remain, hence two runs from three elements.
    EXPECT_EQ(_WEApplyTextEditStyleScrap(0, 6, skip, we), noErr);
    EXPECT_EQ(WECountRuns(we), 2);
    for (Handle h : {good, bad, lying, skip}) DebugDisposeHandle(h);
}

}  // namespace

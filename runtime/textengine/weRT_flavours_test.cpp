// The flavours as a whole: every flavour of a styled range with an embedded object, a two-byte run and
// two paragraph formats streams out, goes into an empty instance and streams out again byte for byte;
// "STXT", the Unicode forms and the copy's flavours have their layouts; a damaged flavour is refused
// before the text changes.
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace wetest;

constexpr OSType kText = FourCC("TEXT"), kStyl = FourCC("styl"), kFish = FourCC("FISH"),
                 kCharRuns = FourCC("WEcf"), kStyles = FourCC("WEst"), kParaRuns = FourCC("WEpf"),
                 kRulers = FourCC("WEru"), kSoup = FourCC("SOUP"), kPict = FourCC("PICT");
// "WEst" as the record packer asks for it: with the objects, for a stored copy.
constexpr uint32_t kStoredStyles = kWEStreamObjects | uint32_t(kObjectDestCopy);

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

std::string streamof(WEReference we, OSType flavour, uint32_t flags = 0, int32_t start = 0,
                     int32_t end = -2) {
    const WERec* r = _WERecOf(we);
    Handle h = DebugNewHandle(0);
    EXPECT_EQ(WEStreamRange(start, end == -2 ? r->textByteCount : end, flavour, flags, h, we), noErr)
        << std::string(reinterpret_cast<const char*>(&flavour), 4);
    std::string out = tvhandles::text(h);
    DisposeHandle(h);
    return out;
}

struct Flavours : EngineFixture {
    // An empty instance that takes objects and paragraph formats.
    WEReference empty() {
        WEReference we = make("");
        rec(we)->refValue |= kRefObjectsAllowed;
        return we;
    }
    // Puts the text of `from` with the flavours into an empty instance.
    WEReference putinto(WEReference from, const std::vector<std::pair<OSType, uint32_t>>& flavours) {
        WEReference to = empty();
        std::vector<OSType> types;
        std::vector<Handle> handles;
        for (const auto& [flavour, flags] : flavours) {
            types.push_back(flavour);
            handles.push_back(tvhandles::hand(streamof(from, flavour, flags)));
        }
        const std::string text = textof(from);
        EXPECT_EQ(WEPut(0, 0, text.data(), int32_t(text.size()), kWEEncodingOwnText, 0, int32_t(types.size()),
                        types.data(), handles.data(), to),
                  noErr);
        for (Handle h : handles) DisposeHandle(h);
        return to;
    }
    // "Hello", an object, " wörld", a return, two Japanese characters, a return, "end": bold, the object
    // (20 high, 30 wide, baseline 2, its data "abc"), Osaka for the Japanese, the second paragraph centred
    // and indented.
    WEReference source() {
        SetSystemScript(smJapanese);
        const std::string text = "Hello\x01 w\x9Arld\r\x82\xA0\x82\xA2\rend";
        WEReference we = make(text);
        WERec* r = rec(we);
        r->refValue |= kRefObjectsAllowed;
        const RunStyle bold = style(kCourier, 12, 1), osaka = style(kOsaka, 14);
        EXPECT_EQ(_WESetStyleRange(0, 5, weDoFaceMerge | weDoReplaceFace, &bold, we), noErr);
        EXPECT_EQ(_WESetStyleRange(13, 17, weDoFontFamily | weDoPointSize, &osaka, we), noErr);
        RunStyle red = style(kCourier, 12);
        red.textColor = RGBColor{0xFFFF, 0, 0};
        red.underlineStyle = 2;
        EXPECT_EQ(_WESetStyleRange(18, 21, weDoTextColor | weDoUnderlineStyle, &red, we), noErr);
        WEObjectReference object = 0;
        EXPECT_EQ(_WENewObject(kPict, tvhandles::hand("abc"), 5, we, &object), noErr);
        WEObjectDesc* d = _WEObjectOf(object);
        d->objectHeight = 20;
        d->objectWidth = 30;
        d->objectBaseline = 2;
        RunStyle holder{};
        holder.embeddedObject = object;
        EXPECT_EQ(_WESetStyleRange(5, 6, kWEModeObject, &holder, we), noErr);
        RulerRecord centred{};
        centred.alignment = 1;
        centred.paraDirection = 1;
        centred.leftIndent = 10 * kFixedOne;
        centred.spaceBefore = 3 * kFixedOne;
        EXPECT_EQ(_WESetRulerRange(13, 17, weDoAllRuler, &centred, we), noErr);
        return we;
    }
};

TEST_F(Flavours, EveryFlavourRoundTripsThroughAnEmptyInstance) {
    const WEReference s = source();
    const std::vector<std::pair<OSType, uint32_t>> formatted = {
        {kCharRuns, 0}, {kStyles, kStoredStyles}, {kParaRuns, 0}, {kRulers, 0}};
    // The first put makes an instance whose tables are in the order a put makes them; the second must
    // give the same bytes back in every flavour.
    const WEReference a = putinto(s, formatted), b = putinto(a, formatted);
    ASSERT_EQ(textof(b), textof(s));
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(5, &object, b), noErr);
    EXPECT_EQ(WEGetObjectType(object), kPict);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(object)), "abc");
    EXPECT_EQ(WEGetObjectSize(object).h, 30);
    EXPECT_EQ(WEGetObjectBaseline(object), 2);
    struct Case {
        OSType flavour;
        uint32_t flags;
    };
    const Case cases[] = {{kText, 0},          {kStyl, 0},          {kFish, 0},
                          {kCharRuns, 0},      {kStyles, 0},        {kStyles, kStoredStyles},
                          {kParaRuns, 0},      {kRulers, 0},        {kSoup, 2},
                          {FourCC("STXT"), 0}, {FourCC("utxt"), 0}, {FourCC("utf8"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(streamof(a, c.flavour, c.flags), streamof(b, c.flavour, c.flags))
            << std::string(reinterpret_cast<const char*>(&c.flavour), 4);
    // The two-byte run keeps its encoding and the object its character in the Unicode forms.
    const std::string utxt = streamof(b, FourCC("utxt"));
    std::u16string units(utxt.size() / 2, u'\0');
    std::memcpy(units.data(), utxt.data(), utxt.size());
    EXPECT_EQ(units, u"Hello\uFFFC w\u00F6rld\u2029\u3042\u3044\u2029end");

    // The older path: text with "styl", its "FISH" and "SOUP" gives the same text, style scrap and objects.
    const WEReference c = putinto(a, {{kStyl, 0}, {kFish, 0}, {kSoup, 2}});
    for (OSType f : {kText, kStyl, kSoup}) EXPECT_EQ(streamof(c, f, 2), streamof(a, f, 2));

    // The whole text as Unicode into a Roman instance: nothing is lost, the Japanese characters take a
    // font of their script.
    const WEReference whole = empty();
    ASSERT_EQ(WEPut(0, 0, units.data(), int32_t(units.size() * 2), kWEEncodingUnicode, 0, 0, nullptr, nullptr,
                    whole),
              noErr);
    EXPECT_EQ(textof(whole), textof(b));
    EXPECT_EQ(streamof(whole, FourCC("utxt")), utxt);
    WERunInfo info{};
    WEGetRunInfo(13, &info, whole);
    EXPECT_EQ(info.fontFamily, kOsaka);
    // Unicode with its character and paragraph runs (their offsets made those of the UTF-16) and its
    // style streams: each run's characters in its style's encoding, every flavour as before.
    Handle cf = tvhandles::hand(streamof(a, kCharRuns)), pf = tvhandles::hand(streamof(a, kParaRuns)),
           u16 = DebugNewHandle(0);
    ASSERT_EQ(
        WEGetTextRangeAsUnicode(0, int32_t(textof(a).size()), u16, cf, pf, 0, kWEUnicodeFormatUTF16, 0, a),
        noErr);
    Handle st = tvhandles::hand(streamof(a, kStyles, kStoredStyles)),
           ru = tvhandles::hand(streamof(a, kRulers));
    const OSType types[] = {kCharRuns, kStyles, kParaRuns, kRulers};
    const Handle handles[] = {cf, st, pf, ru};
    const WEReference styled = empty();
    ASSERT_EQ(WEPut(0, 0, HandlePtr(u16), int32_t(GetHandleSize(u16)), kWEEncodingUnicode, 0, 4, types,
                    handles, styled),
              noErr);
    for (const Case& c : cases)
        EXPECT_EQ(streamof(styled, c.flavour, c.flags), streamof(a, c.flavour, c.flags))
            << "from Unicode: " << std::string(reinterpret_cast<const char*>(&c.flavour), 4);
    for (Handle h : {cf, pf, u16, st, ru}) DisposeHandle(h);

    // Unicode put into an instance streams the same Unicode again: the Roman paragraph into a Roman
    // instance, the Japanese one into an instance of the Japanese font (a put of Unicode takes the
    // encoding of the font where it goes), each as UTF-16 and as UTF-8.
    for (const auto& [from, to, font] : {std::tuple{0, 12, kCourier}, std::tuple{12, 17, kOsaka}}) {
        TextFont(font);
        for (OSType form : {FourCC("utxt"), FourCC("utf8")}) {
            const std::string bytes = streamof(b, form, 0, from, to);
            std::u16string put;
            if (form == FourCC("utxt")) {
                put.assign(bytes.size() / 2, u'\0');
                std::memcpy(put.data(), bytes.data(), bytes.size());
            } else {
                ASSERT_TRUE(TextDecodeToUTF16(
                    kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &put));
            }
            const WEReference u = empty();
            ASSERT_EQ(WEPut(0, 0, put.data(), int32_t(put.size() * 2), kWEEncodingUnicode, 0, 0, nullptr,
                            nullptr, u),
                      noErr);
            EXPECT_EQ(streamof(u, form), bytes) << from;
        }
    }
}

TEST_F(Flavours, STXTAndUnicodeHaveTheirLayouts) {
    const WEReference we = make("abcde\r\x01z");
    // Five bytes of one run: 5 + 1 + 22 + 32 bytes, the "ksty" key after the padded text.
    const std::string stxt = streamof(we, FourCC("STXT"), 0, 0, 5);
    ASSERT_EQ(stxt.size(), 60u);
    int32_t word;
    std::memcpy(&word, stxt.data(), 4);
    EXPECT_EQ(word, 2);
    std::memcpy(&word, stxt.data() + 26, 4);
    EXPECT_EQ(OSType(word), FourCC("ksty"));
    std::memcpy(&word, stxt.data() + 34, 4);
    EXPECT_EQ(word, 22);
    // UTF-16 maps the return and the object byte; UTF-8 keeps them. A byte-order mark moves the run
    // offsets by its size; swapped UTF-16 has the other order's mark first.
    const std::string u16 = streamof(we, FourCC("utxt"), 0, 5, 8);
    EXPECT_EQ(u16, std::string("\x29\x20\xFC\xFF\x7A\x00", 6));
    EXPECT_EQ(streamof(we, FourCC("utf8"), 0, 5, 8), "\r\x01z");
    Handle out = DebugNewHandle(0),
           runsA = tvhandles::hand(std::string("\0\0\0\0\0\0\0\0\2\0\0\0\1\0\0\0", 16)),
           runsB = tvhandles::hand(std::string("\1\0\0\0\0\0\0\0", 8));
    ASSERT_EQ(WEGetTextRangeAsUnicode(5, 8, out, runsA, runsB, 0, kWEUnicodeFormatUTF8,
                                      kWEUnicodeByteOrderMark, we),
              noErr);
    EXPECT_EQ(tvhandles::text(out), "\xEF\xBB\xBF\r\x01z");
    const std::vector<uint8_t> a = tvhandles::handbytes(runsA), b = tvhandles::handbytes(runsB);
    EXPECT_EQ(a[0], 3);  // offsets 0, 2 and 1 of the range, moved past the mark
    EXPECT_EQ(a[8], 5);
    EXPECT_EQ(b[0], 4);
    ASSERT_EQ(WEGetTextRangeAsUnicode(7, 8, out, nilhandle, nilhandle, 0, kWEUnicodeFormatUTF16,
                                      kWEUnicodeByteOrderMark | kWEUnicodeSwapped, we),
              noErr);
    EXPECT_EQ(tvhandles::text(out), std::string("\xFE\xFF\x00\x7A", 4));
    EXPECT_EQ(WEGetTextRangeAsUnicode(5, 3, out, nilhandle, nilhandle, 0, 0, 0, we), paramErr);
    EXPECT_EQ(WEStreamRange(0, 1, kPict, 0, out, we), kErrBadFlavour);
    for (Handle h : {out, runsA, runsB}) DisposeHandle(h);
}

// A flavour damaged in one way, put with the text: the put is refused and the text is what it was.
TEST_F(Flavours, ASymbolRunReadsAsItsOwnCharacters) {
    constexpr int16_t kSymbol = 23;
    EXPECT_EQ(_WEFontFamilyToTextEncoding(kSymbol), kTextEncodingMacSymbol);
    // Zapf Dingbats is a family of its own, in its own encoding.
    Str255 dingbats{13, 'Z', 'a', 'p', 'f', ' ', 'D', 'i', 'n', 'g', 'b', 'a', 't', 's'};
    int16_t zapf = 0;
    GetFNum(dingbats, &zapf);
    ASSERT_NE(zapf, 0);
    EXPECT_EQ(_WEFontFamilyToTextEncoding(zapf), kTextEncodingMacDingbats);
    EXPECT_EQ(_WEFontFamilyToTextEncoding(kCourier), kTextEncodingMacRoman);
    const WEReference we = make("x abg\xA5");
    const RunStyle symbol = style(kSymbol, 12);
    ASSERT_EQ(_WESetStyleRange(2, 6, weDoFontFamily, &symbol, we), noErr);
    const std::string utxt = streamof(we, FourCC("utxt"));
    std::u16string units(utxt.size() / 2, u'\0');
    std::memcpy(units.data(), utxt.data(), utxt.size());
    EXPECT_EQ(units, u"x \u03B1\u03B2\u03B3\u221E");
    EXPECT_EQ(streamof(we, FourCC("utf8")), "x \u03B1\u03B2\u03B3\u221E");
}

TEST_F(Flavours, AFamilyOfAScriptNotInstalledTakesItsRegionsEncoding) {
    const struct {
        int16_t script, region;
        uint32_t encoding;
    } cases[] = {{0, 20, 6},   {0, 47, 37},   {0, 68, 36},  {0, 81, 40}, {4, 48, 140},
                 {7, 62, 152}, {28, 78, 236}, {0, -128, 0}, {4, 62, 0},  {7, 48, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(_WERegionTextEncoding(c.script, c.region), c.encoding) << c.script << " " << c.region;
    // An Arabic family on a Roman system: no region is the system's, so MacRoman.
    SetSystemScript(smRoman);
    EXPECT_EQ(_WEFontFamilyToScript(0x4600), 4);
    EXPECT_EQ(_WEFontFamilyToTextEncoding(0x4600), kTextEncodingMacRoman);
    SetSystemScript(smJapanese);
    EXPECT_EQ(_WEFontFamilyToTextEncoding(kOsaka), kTextEncodingMacJapanese);
}

TEST_F(Flavours, ADamagedFlavourIsRefusedBeforeTheTextChanges) {
    const WEReference s = source();
    const std::string styles = streamof(s, kStyles, kStoredStyles), runs = streamof(s, kCharRuns),
                      soup = streamof(s, kSoup, 2), styl = streamof(s, kStyl), rulers = streamof(s, kRulers);
    auto poke = [](std::string bytes, size_t at, int32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<OSType, std::string>> flavours;
        OSErr err;
    };
    const Case cases[] = {
        {"a stream cut short",
         {{kCharRuns, runs}, {kStyles, styles.substr(0, styles.size() - 7)}},
         kErrAECorruptData},
        {"a record longer than the stream",
         {{kCharRuns, runs}, {kStyles, poke(styles, 28, 0x7FFFFFF0)}},
         kErrAECorruptData},
        {"an item longer than its record",
         {{kCharRuns, runs}, {kStyles, poke(styles, 48, 0x7FFF)}},
         kErrAECorruptData},
        {"a record count beyond the records",
         {{kCharRuns, runs}, {kStyles, poke(styles, 16, 1000)}},
         kErrAECorruptData},
        {"a reserved word set", {{kCharRuns, runs}, {kStyles, poke(styles, 20, 1)}}, kErrAEBadContainer},
        {"a record that is not a record",
         {{kCharRuns, runs}, {kStyles, poke(styles, 24, int32_t(FourCC("list")))}},
         kErrAECorruptData},
        {"a run index beyond the styles",
         {{kCharRuns, poke(runs, 12, 99)}, {kStyles, styles}},
         kErrAECorruptData},
        {"runs of a broken entry",
         {{kCharRuns, runs.substr(0, runs.size() - 3)}, {kStyles, styles}},
         kErrAECorruptData},
        {"runs out of order", {{kCharRuns, poke(runs, 8, -4)}, {kStyles, styles}}, kErrAECorruptData},
        {"a ruler stream cut short",
         {{kParaRuns, streamof(s, kParaRuns)}, {kRulers, rulers.substr(0, 30)}},
         kErrAECorruptData},
        {"an object longer than the soup", {{kSoup, poke(soup, 12, 4096)}}, kErrAECorruptData},
        {"a soup element cut short", {{kSoup, soup.substr(0, 20)}}, kErrAECorruptData},
        {"a style scrap whose count is wrong",
         {{kStyl, styl.substr(0, styl.size() - 20)}},
         kErrAECorruptData},
    };
    for (const Case& c : cases) {
        const WEReference to = make("keep");
        rec(to)->refValue |= kRefObjectsAllowed;
        WEFeatureFlag(featureUndo, weBitSet, to);
        std::vector<OSType> types;
        std::vector<Handle> handles;
        for (const auto& [type, bytes] : c.flavours) {
            types.push_back(type);
            handles.push_back(tvhandles::hand(bytes));
        }
        const std::string text = textof(s);
        EXPECT_EQ(WEPut(4, 4, text.data(), int32_t(text.size()), kWEEncodingOwnText, 0, int32_t(types.size()),
                        types.data(), handles.data(), to),
                  c.err)
            << c.what;
        EXPECT_EQ(textof(to), "keep") << c.what;
        EXPECT_EQ(WEGetModCount(to), 0) << c.what;
        EXPECT_EQ(WEFindNextObject(-1, nullptr, to), -1) << c.what;
        for (Handle h : handles) DisposeHandle(h);
    }
}

// ---- the clipboard copy ----

using fakes::MemoryClipboard;

struct Copying : Flavours {
    Standin<MemoryClipboard, ClipboardSeam> clip{mainglobals.seams.clipboard};
};

TEST_F(Copying, ACopyPutsTheFlavourListAndASelectedObjectItsOwnFlavour) {
    const WEReference s = source();
    WESetSelection(0, 8, s);
    ASSERT_EQ(WECopy(s), noErr);
    // Rich text comes last, from the field code's writer.
    EXPECT_EQ(clip.order, (std::vector<OSType>{kText, kStyl, kFish, kParaRuns, kRulers, kCharRuns, kStyles,
                                               kSoup, FourCC("RTF ")}));
    EXPECT_EQ(clip.flavours[FourCC("RTF ")].rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(clip.flavours[kText], "Hello\x01 w");
    EXPECT_EQ(clip.flavours[kSoup].size(), size_t(kSoupHeaderSize + 3));
    // The scratch handle is empty between copies.
    EXPECT_EQ(GetHandleSize(textengineown().copyscratch), 0);
    WESetSelection(5, 6, s);
    ASSERT_EQ(WECopy(s), noErr);
    EXPECT_EQ(clip.order, std::vector<OSType>{kPict});
    EXPECT_EQ(clip.flavours[kPict], "abc");
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetSelectedObject(&object, s), noErr);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(object)), "abc");  // the object keeps its data
    // The paste brings the object back into a field that allows objects, as a new object.
    const WEReference to = empty();
    WESetSelection(0, 8, s);
    ASSERT_EQ(WECopy(s), noErr);
    ASSERT_EQ(WEPaste(to), noErr);
    WEObjectReference pasted = 0;
    ASSERT_EQ(WEGetObjectAtOffset(5, &pasted, to), noErr);
    EXPECT_NE(pasted, object);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(pasted)), "abc");
}

}  // namespace

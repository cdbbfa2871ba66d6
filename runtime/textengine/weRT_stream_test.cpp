// Typed data streams: the writer's layout (headers, counts, odd items padded), the readers' walk and
// their refusals, the style and ruler streams parsed into styles and formats, and text put with its
// character and paragraph runs.
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <random>
#include <string>

namespace {

using namespace wetest;

constexpr OSType kList = FourCC("list"), kReco = FourCC("reco");

int32_t wordat(Handle h, int32_t at) {
    int32_t v;
    std::memcpy(&v, HandlePtr(h) + at, 4);
    return v;
}

// A stream of records, each a list of {key, type, bytes}.
struct Item {
    OSType key, type;
    std::string data;
};
Handle streamof(const std::vector<std::vector<Item>>& records, OSType recordtype = kReco) {
    Handle h = DebugNewHandle(0);
    WEStream s;
    EXPECT_EQ(_WEStream_Open(h, &s), noErr);
    EXPECT_EQ(_WEStream_OpenList(&s), noErr);
    for (const auto& items : records) {
        EXPECT_EQ(_WEStream_OpenRecord(&s, recordtype), noErr);
        for (const Item& i : items)
            EXPECT_EQ(_WEStream_WriteKeyDesc(&s, i.key, i.type, i.data.data(), int32_t(i.data.size())),
                      noErr);
        _WEStream_CloseRecord(&s);
    }
    _WEStream_CloseList(&s);
    EXPECT_EQ(_WEStream_Close(&s), noErr);
    return h;
}

template <class T> std::string bytes(T v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST(Streams, TheWriterLaysOutHeadersCountsAndPads) {
    Handle empty = streamof({});
    ASSERT_EQ(GetHandleSize(empty), 24);
    EXPECT_EQ(wordat(empty, 8), 24);
    EXPECT_EQ(OSType(wordat(empty, 12)), kList);
    const WEDataDesc whole{kList, empty, 0};
    int32_t count = -1;
    ASSERT_EQ(_WEDataDesc_CountItems(&whole, &count), noErr);
    EXPECT_EQ(count, 0);
    WEDataDesc item{};
    EXPECT_EQ(_WEDataDesc_GetNthItem(&whole, 0, nullptr, &item), kErrAENoSuchItem);
    int32_t n = 0;
    EXPECT_EQ(_WEDataDesc_GetData(&whole, &n), HandlePtr(empty));  // the whole handle, header included
    EXPECT_EQ(n, 24);

    // One record: a one-byte item is padded, and the record length and the next item count the pad.
    Handle h = streamof(
        {{{FourCC("bold"), FourCC("bool"), "\x01"}, {FourCC("ptsz"), FourCC("fixd"), bytes(12 << 16)}}});
    ASSERT_EQ(GetHandleSize(h), 24 + 16 + 12 + 2 + 12 + 4);
    EXPECT_EQ(wordat(h, 16), 1);                // records
    EXPECT_EQ(wordat(h, 24 + 4), 8 + 14 + 16);  // the record's length
    EXPECT_EQ(wordat(h, 24 + 8), 2);            // its items
    const WEDataDesc list{kList, h, 0};
    WEDataDesc record{};
    OSType key = 1;
    ASSERT_EQ(_WEDataDesc_GetNthItem(&list, 0, &key, &record), noErr);
    EXPECT_EQ(key, 0u);  // a list's items have no key
    EXPECT_EQ(record.type, kReco);
    ASSERT_EQ(_WEDataDesc_GetNthItem(&record, 1, &key, &item), noErr);
    EXPECT_EQ(key, FourCC("ptsz"));
    EXPECT_EQ(item.type, FourCC("fixd"));
    int32_t size = 0;
    uint8_t small[2] = {};
    _WEDataDesc_CopyData(&item, &size, small, 2);  // only the buffer's bytes, the whole length told
    EXPECT_EQ(size, 4);
    EXPECT_EQ(small[1], (12 << 16) >> 8 & 0xFF);
    ASSERT_EQ(_WEDataDesc_GetKeyItem(&record, FourCC("bold"), &item), noErr);
    EXPECT_EQ(item.type, FourCC("bool"));
    EXPECT_EQ(_WEDataDesc_GetKeyItem(&record, FourCC("ital"), &item), kErrAENoSuchItem);
    EXPECT_EQ(_WEDataDesc_GetNthItem(&record, 2, &key, &item), kErrAENoSuchItem);
    EXPECT_EQ(_WEDataDesc_GetNthItem(&record, -1, &key, &item), kErrAENoSuchItem);
    EXPECT_EQ(_WEDataDesc_CountItems(&item, &count), kErrAEWrongDataType);
    // A reserved word that is not zero, or a length past the end, is refused.
    const int32_t one = 1;
    std::memcpy(HandlePtr(h) + 24 + 12, &one, 4);
    EXPECT_EQ(_WEDataDesc_GetNthItem(&record, 0, &key, &item), kErrAEBadContainer);
    EXPECT_EQ(_WEDataDesc_GetKeyItem(&record, FourCC("bold"), &item), kErrAEBadContainer);
    const int32_t none = 0;  // even with no items to walk
    std::memcpy(HandlePtr(h) + 24 + 8, &none, 4);
    EXPECT_EQ(_WEDataDesc_GetKeyItem(&record, FourCC("bold"), &item), kErrAEBadContainer);
    const int32_t two = 2;
    std::memcpy(HandlePtr(h) + 24 + 8, &two, 4);
    std::memcpy(HandlePtr(h) + 24 + 12, "\0\0\0\0", 4);
    const int32_t huge = 1 << 20;
    std::memcpy(HandlePtr(h) + 24 + 16 + 8, &huge, 4);
    EXPECT_EQ(_WEDataDesc_GetNthItem(&record, 0, &key, &item), kErrAECorruptData);
    EXPECT_EQ(_WEDataDesc_GetNthItem(&record, 1, &key, &item), kErrAECorruptData);
    DisposeHandle(empty);
    DisposeHandle(h);
}

struct StyleStreams : EngineFixture {
    std::string monaco() {
        Str255 name;
        GetFontName(kMonaco, name);
        return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    // A style record as the writer puts one: encoding, family, name, size, then the rest.
    std::vector<Item> stylerecord(int16_t size, std::vector<Item> more = {}) {
        std::vector<Item> items = {{FourCC("ptxe"), FourCC("long"), bytes(uint32_t(0))},
                                   {FourCC("fnt#"), FourCC("shor"), bytes(int16_t(kMonaco))},
                                   {FourCC("font"), FourCC("TEXT"), monaco()},
                                   {FourCC("ptsz"), FourCC("fixd"), bytes(int32_t(size) << 16)}};
        items.insert(items.end(), more.begin(), more.end());
        return items;
    }
};

TEST_F(StyleStreams, StylesAndFormatsAreParsedFromTheirStreams) {
    const std::string red = bytes(RGBColor{0xFFFF, 0, 0});
    Handle st = streamof({stylerecord(18, {{FourCC("bold"), FourCC("bool"), "\x01"},
                                           {FourCC("smcp"), FourCC("bool"), "\x01"},
                                           {FourCC("colr"), FourCC("cRGB"), red}}),
                          stylerecord(9)});
    Handle styles = nilhandle;
    ASSERT_EQ(_WEParseStyleScrap(st, &styles, 0, nullptr), noErr);
    ASSERT_EQ(GetHandleSize(styles), Size(2 * sizeof(RunStyle)));
    RunStyle s[2];
    std::memcpy(s, HandlePtr(styles), sizeof s);
    EXPECT_EQ(s[0].fontFamily, kMonaco);
    EXPECT_EQ(s[0].pointSize, 18);
    EXPECT_EQ(s[0].faceBits, 1);
    EXPECT_EQ(s[0].extraFaceBits, 0);  // only strike-through is read of the extra styles
    EXPECT_EQ(s[0].textColor.red, 0xFFFF);
    EXPECT_EQ(s[1].pointSize, 9);
    EXPECT_EQ(s[1].backColor.blue, 0xFFFF);  // no "pbcl": white
    EXPECT_EQ(s[1].patternCode, 1);
    DisposeHandle(styles);
    // The name needs the encoding before it; records are "reco".
    Handle early = streamof({{{FourCC("font"), FourCC("TEXT"), monaco()}}});
    EXPECT_EQ(_WEParseStyleScrap(early, &styles, 0, nullptr), kErrAECorruptData);
    EXPECT_EQ(styles, nilhandle);
    Handle wrong = streamof({stylerecord(12)}, FourCC("list"));
    EXPECT_EQ(_WEParseStyleScrap(wrong, &styles, 0, nullptr), kErrAECorruptData);
    EXPECT_EQ(_WEParseStyleScrap(nilhandle, &styles, 0, nullptr), nilHandleErr);

    Handle ru = streamof({{{FourCC("pjst"), FourCC("enum"), bytes(FourCC("cent"))},
                           {FourCC("lein"), FourCC("fixd"), bytes(int32_t(20 << 16))}},
                          {{FourCC("pjst"), FourCC("enum"), bytes(FourCC("deft"))},
                           {FourCC("LDIR"), FourCC("enum"), bytes(FourCC("R->L"))},
                           {FourCC("BBRD"), FourCC("enum"), bytes(FourCC("DTDL"))}}});
    Handle rulers = nilhandle;
    ASSERT_EQ(_WEParseRulerScrap(ru, &rulers), noErr);
    RulerRecord r[2];
    ASSERT_EQ(GetHandleSize(rulers), Size(sizeof r));
    std::memcpy(r, HandlePtr(rulers), sizeof r);
    EXPECT_EQ(r[0].alignment, 1);
    EXPECT_EQ(r[0].paraDirection, 1);  // no "LDIR": the default
    EXPECT_EQ(r[0].leftIndent, 20 << 16);
    EXPECT_EQ(r[1].alignment, 0);
    EXPECT_EQ(r[1].paraDirection, -1);
    EXPECT_EQ(r[1].borderStyle, 2);
    for (Handle h : {st, early, wrong, ru, rulers}) DisposeHandle(h);
}

TEST_F(StyleStreams, PutTextTakesItsCharacterAndParagraphRuns) {
    Handle st = streamof({stylerecord(18, {{FourCC("ital"), FourCC("bool"), "\x01"}}), stylerecord(9)});
    const RunEntry cruns[2] = {{0, 1}, {2, 0}};
    Handle cf = tvhandles::hand(std::string(reinterpret_cast<const char*>(cruns), sizeof cruns));
    Handle ru = streamof({{{FourCC("pjst"), FourCC("enum"), bytes(FourCC("rght"))}}});
    const RunEntry pruns[1] = {{0, 0}};
    Handle pf = tvhandles::hand(std::string(reinterpret_cast<const char*>(pruns), sizeof pruns));
    const OSType types[] = {FourCC("WEcf"), FourCC("WEst"), FourCC("WEpf"), FourCC("WEru")};
    const Handle handles[] = {cf, st, pf, ru};
    for (bool objects : {false, true}) {
        WEReference we = make("old\r");
        WERec* r = rec(we);
        if (objects) r->refValue |= kRefObjectsAllowed;
        ASSERT_EQ(WEPut(4, 4, "new\r", 4, kWEEncodingOwnText, 0, 4, types, handles, we), noErr);
        WERunInfo info{};
        WEGetRunInfo(4, &info, we);
        EXPECT_EQ(info.pointSize, 9);
        WEGetRunInfo(6, &info, we);
        EXPECT_EQ(info.pointSize, 18);
        EXPECT_EQ(info.faceBits, 2);
        EXPECT_EQ(info.fontFamily, kMonaco);
        WEParaInfo para{};
        WEGetParaInfo(4, &para, we);
        // The paragraph format comes only into a field that allows objects.
        EXPECT_EQ(para.ruler.alignment, objects ? -1 : 0) << objects;
        WEGetParaInfo(0, &para, we);
        EXPECT_EQ(para.ruler.alignment, 0);
    }
    for (Handle h : {st, cf, ru, pf}) DisposeHandle(h);
}

TEST_F(StyleStreams, RangesStreamAsRunsAndDistinctStyles) {
    WEReference we = make("aaabbbaaa\rccc");
    RunStyle b = style(kMonaco, 18, 1);
    b.extraFaceBits = 0x05;  // strike-through and small capitals
    ASSERT_EQ(_WESetStyleRange(3, 6, weDoFontFamily | weDoPointSize | weDoFaceMerge | weDoExtraFace, &b, we),
              noErr);
    RulerRecord centred{};
    centred.alignment = 1;
    centred.leftIndent = 5 << 16;
    centred.paraDirection = 1;  // the default: written as no "LDIR"
    ASSERT_EQ(_WESetRulerRange(10, 10, weDoAllRuler, &centred, we), noErr);
    Handle cf = DebugNewHandle(0), st = DebugNewHandle(0), pf = DebugNewHandle(0), ru = DebugNewHandle(0);
    // Inside one run: one entry {0, 0} and one record.
    ASSERT_EQ(WEStreamRange(1, 2, FourCC("WEcf"), 0, cf, we), noErr);
    ASSERT_EQ(GetHandleSize(cf), 8);
    EXPECT_EQ(wordat(cf, 0), 0);
    EXPECT_EQ(wordat(cf, 4), 0);
    // Runs A, B, A from inside the first: starts 0, 2, 5 and two records, A's index twice.
    ASSERT_EQ(WEStreamRange(1, 8, FourCC("WEcf"), 0, cf, we), noErr);
    ASSERT_EQ(GetHandleSize(cf), 24);
    EXPECT_EQ(wordat(cf, 8), 2);
    EXPECT_EQ(wordat(cf, 16), 5);
    EXPECT_EQ(wordat(cf, 4), wordat(cf, 20));
    EXPECT_NE(wordat(cf, 4), wordat(cf, 12));
    ASSERT_EQ(WEStreamRange(1, 8, FourCC("WEst"), 0, st, we), noErr);
    Handle styles = nilhandle;
    ASSERT_EQ(_WEParseStyleScrap(st, &styles, 0, nullptr), noErr);
    ASSERT_EQ(GetHandleSize(styles), Size(2 * sizeof(RunStyle)));
    RunStyle parsed;
    std::memcpy(&parsed, HandlePtr(styles) + size_t(wordat(cf, 12)) * sizeof parsed, sizeof parsed);
    EXPECT_EQ(parsed.fontFamily, kMonaco);
    EXPECT_EQ(parsed.pointSize, 18);
    EXPECT_EQ(parsed.faceBits, 1);
    EXPECT_EQ(parsed.extraFaceBits, 1);  // small capitals do not travel
    // Paragraph runs and formats, written and read back.
    ASSERT_EQ(WEStreamRange(0, 13, FourCC("WEpf"), 0, pf, we), noErr);
    ASSERT_EQ(GetHandleSize(pf), 16);
    EXPECT_EQ(wordat(pf, 8), 10);
    ASSERT_EQ(WEStreamRange(0, 13, FourCC("WEru"), 0, ru, we), noErr);
    Handle rulers = nilhandle;
    ASSERT_EQ(_WEParseRulerScrap(ru, &rulers), noErr);
    RulerRecord back;
    std::memcpy(&back, HandlePtr(rulers) + size_t(wordat(pf, 12)) * sizeof back, sizeof back);
    EXPECT_EQ(back.alignment, 1);
    EXPECT_EQ(back.leftIndent, 5 << 16);
    EXPECT_EQ(back.paraDirection, 1);
    EXPECT_EQ(WEStreamRange(0, 1, FourCC("JUNK"), 0, cf, we), kErrBadFlavour);
    EXPECT_EQ(WEStreamRange(5, 2, FourCC("TEXT"), 0, cf, we), paramErr);
    EXPECT_EQ(WEStreamRange(0, 1, FourCC("TEXT"), 0, nilhandle, we), nilHandleErr);
    for (Handle h : {cf, st, pf, ru, styles, rulers}) DisposeHandle(h);
}

// An empty range gives the run that holds it (none on the boundary of two runs, where the style stream
// still has the style that begins there); put with an empty text, that run is the style an empty text
// starts in, and into a text it adds no run.
TEST_F(StyleStreams, AnEmptyRangeStreamsTheRunThatHoldsIt) {
    WEReference we = make("aaabbb");
    RunStyle b = style(kMonaco, 18, 1);
    ASSERT_EQ(_WESetStyleRange(3, 6, weDoFontFamily | weDoPointSize | weDoFaceMerge, &b, we), noErr);
    Handle cf = DebugNewHandle(0), st = DebugNewHandle(0);
    ASSERT_EQ(WEStreamRange(1, 1, FourCC("WEcf"), 0, cf, we), noErr);
    EXPECT_EQ(GetHandleSize(cf), 8);
    ASSERT_EQ(WEStreamRange(3, 3, FourCC("WEcf"), 0, cf, we), noErr);
    EXPECT_EQ(GetHandleSize(cf), 0);
    ASSERT_EQ(WEStreamRange(3, 3, FourCC("WEst"), 0, st, we), noErr);
    Handle styles = nilhandle;
    ASSERT_EQ(_WEParseStyleScrap(st, &styles, 0, nullptr), noErr);
    ASSERT_EQ(GetHandleSize(styles), Size(sizeof(RunStyle)));
    EXPECT_EQ(reinterpret_cast<const RunStyle*>(HandlePtr(styles))->pointSize, 18);
    DisposeHandle(styles);

    WEReference empty = make("");
    ASSERT_EQ(_WESetStyleRange(0, 0, weDoFontFamily | weDoPointSize, &b, empty), noErr);
    ASSERT_EQ(WEStreamRange(0, 0, FourCC("WEcf"), 0, cf, empty), noErr);
    ASSERT_EQ(GetHandleSize(cf), 8);
    ASSERT_EQ(WEStreamRange(0, 0, FourCC("WEst"), 0, st, empty), noErr);
    const OSType types[] = {FourCC("WEcf"), FourCC("WEst")};
    const Handle handles[] = {cf, st};
    WEReference fresh = make("");
    ASSERT_EQ(WEPut(0, 0, "", 0, kWEEncodingOwnText, 0, 2, types, handles, fresh), noErr);
    WERunInfo info{};
    WEGetRunInfo(0, &info, fresh);
    EXPECT_EQ(info.fontFamily, kMonaco);
    EXPECT_EQ(info.pointSize, 18);
    const int32_t runs = rec(we)->styleRunTotal;
    ASSERT_EQ(WEPut(1, 1, "", 0, kWEEncodingOwnText, 0, 2, types, handles, we), noErr);
    EXPECT_EQ(rec(we)->styleRunTotal, runs);
    WEGetRunInfo(1, &info, we);
    EXPECT_EQ(info.pointSize, 12);
    for (Handle h : {cf, st}) DisposeHandle(h);
}

TEST_F(StyleStreams, DamagedStreamsAreRefusedWithoutReadingPastTheirEnd) {
    // A good style stream and a good ruler stream, cut at every length and with bytes changed at
    // random: each parse succeeds or answers an error, and a refused one leaves no array.
    Handle st = streamof({stylerecord(18, {{FourCC("bold"), FourCC("bool"), "\x01"}}), stylerecord(9)});
    Handle ru = streamof({{{FourCC("pjst"), FourCC("enum"), bytes(FourCC("cent"))}}});
    std::mt19937 rng(7);
    for (Handle good : {st, ru}) {
        const std::string whole = tvhandles::text(good);
        for (size_t cut = 0; cut <= whole.size(); cut++) {
            for (int variant = 0; variant < 4; variant++) {
                std::string bad = whole.substr(0, cut);
                if (variant > 0 && !bad.empty())
                    for (int k = 0; k < variant; k++) bad[rng() % bad.size()] = char(rng());
                Handle h = tvhandles::hand(bad);
                Handle out = nilhandle;
                const OSErr err =
                    good == st ? _WEParseStyleScrap(h, &out, 0, nullptr) : _WEParseRulerScrap(h, &out);
                if (err != noErr) {
                    EXPECT_EQ(out, nilhandle);
                }
                if (out) DisposeHandle(out);
                DisposeHandle(h);
            }
        }
    }
    DisposeHandle(st);
    DisposeHandle(ru);
}

}  // namespace

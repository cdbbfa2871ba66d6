// Packed field text: packing an instance in the old and new forms, loading both forms, creating a
// field's instance, the instance tags, and the background-field texts and extras of a card.
#include "runtime/recordstore/transMP_text.h"
#include "runtime/core/mainglobals.h"

#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr OSType kCreatorDAVA = FourCC("DAVA");
constexpr OSType kTagFtyp = FourCC("ftyp");
constexpr uint32_t kPutEncoding = 0x0FFF;
constexpr uint32_t kInstanceFlags = 0x1000;

// Both names are Pascal strings with the length in the first byte: 0x0A for the ten characters of
// __textFont and 0x0B for the eleven of __fontTable. A changed name needs its length byte changed
// too.
const uint8_t kTextFont[] = "\x0A__textFont";
const uint8_t kFontTable[] = "\x0B__fontTable";

// What a packed text holds, read defensively: a damaged block never leads past its end.
struct Packed {
    // The layout is a 2-byte count, that many elements, the characters, then the trailer at the
    // very end. With two elements the characters start at 2 + 2 * kPackedTextElement.
    int16_t count = 0;      // style elements (0 when none or when they do not fit)
    int32_t textstart = 2;  // offset of the characters
    int32_t textlength = 0;
    TextTrailer trailer{};  // zero when the block has none
};

// No length is stored for the characters; it is whatever the handle holds between the elements and
// the trailer. A handle with no block or fewer than 2 bytes gives the defaults: no elements, no
// characters, a zero trailer and a start of 2.
Packed readpacked(Handle h) {
    Packed p;
    const Size size = GetHandleSize(h);
    const uint8_t* b = HandlePtr(h);
    if (!b || size < 2) return p;
    int16_t n = peek16(b, 0);
    if (n < 1) n = 0;
    // The sum is taken in 64 bits and includes the trailer, so a count that passes leaves room for
    // both. A count that fails is treated as 0, and the characters then start at byte 2.
    if (int64_t(2) + int64_t(n) * kPackedTextElement + kPackedTextTrailer > size)
        n = 0;  // elements that cannot be there
    p.count = n;
    p.textstart = 2 + kPackedTextElement * n;
    if (size >= p.textstart + kPackedTextTrailer) {
        p.textlength = size - p.textstart - kPackedTextTrailer;
        std::memcpy(&p.trailer, b + size - kPackedTextTrailer, kPackedTextTrailer);
    }
    return p;
}

// Only the low byte counts, read as signed: 0xFFFF and 0x00FF both give -1, and 0x0100 gives 0.
int8_t trailerjust(const TextTrailer& t) {
    return int8_t(uint8_t(t.just));
}

StyleElement element(Handle h, int32_t i) {
    StyleElement e;
    std::memcpy(&e, HandlePtr(h) + 2 + kPackedTextElement * i, sizeof e);
    return e;
}

// The justification word of the instance's paragraph attribute.
int16_t justification(WEReference we) {
    // The range 0 to 0 asks at the start of the text, so one value stands for the whole instance.
    // A failed query or an unlisted value gives 0, and the other values fit the signed low byte
    // that trailerjust reads back.
    OSType j = 0;
    if (textengine().WEGetOneAttribute(0, 0, FourCC("pjst"), &j, 4, we) != 0) return 0;
    switch (j) {
    case FourCC("cent"):
        return 1;
    case FourCC("rght"):
        return -1;
    case FourCC("left"):
        return -2;
    case FourCC("full"):
        return 2;
    default:
        return 0;
    }
}

// The font id stored for a font: the system font as 0 and the application font as 1.
int16_t storedfont(int16_t font) {
    WindowSeam& w = windowseam();
    if (font == w.GetSysFont()) return systemFont;
    if (font == w.GetAppFont()) return applFont;
    return font;
}

// The value handle of a user property, nil when the list or the property is missing.
Handle propvalue(Handle list, const uint8_t* name) {
    int16_t index = -1;
    if (!findprop(list, &index, name)) return nilhandle;
    return peekhandle(HandlePtr(list),
                      size_t(index) * sizeof(UserPropEntry) + offsetof(UserPropEntry, value));
}

// Defines the property and gives it the bytes as its value.
void setprop(Handle* list, const uint8_t* name, const void* bytes, Size n) {
    fieldseam().lowdefineprop(list, name);
    int16_t index = -1;
    if (!findprop(*list, &index, name)) return;
    // An offset is kept and not a pointer, because DebugNewHandle below may move the list's block;
    // HandlePtr(*list) is taken again for the store.
    const size_t at = size_t(index) * sizeof(UserPropEntry) + offsetof(UserPropEntry, value);
    Handle value = peekhandle(HandlePtr(*list), at);
    if (!validhandle(value)) {
        value = DebugNewHandle(0);
        pokehandle(HandlePtr(*list), at, value);
    }
    DebugPtrToXHand(bytes, value, n);
}

void removeprop(Handle* list, const uint8_t* name) {
    int16_t index = -1;
    if (findprop(*list, &index, name)) fieldseam().lowundefineprop(list, name);
}

// The font of a property's name on this machine; false when the name is missing or unknown.
bool fontbyname(Handle userprops, int16_t* font) {
    Handle value = propvalue(userprops, kTextFont);
    Str255 name;
    // The characters are appended to the string, so its length byte has to start at 0. It stays 0
    // when the property is missing, and then GetFNum is not asked and *font keeps its value.
    name[0] = 0;
    if (validhandle(value)) appendtruncatehandtostring(value, name);
    return name[0] != 0 && windowseam().GetFNum(name, font);
}

// "__textFont": removed for the system and application fonts, else defined with the font's name.
void keeptextfont(Handle* userprops, int16_t stored) {
    if (stored == systemFont || stored == applFont) {
        removeprop(userprops, kTextFont);
        return;
    }
    Str255 name;
    windowseam().GetFontName(stored, name);
    setprop(userprops, kTextFont, name + 1, name[0]);
}

// Writes scrap, characters and trailer into the destination.
void writepacked(Handle dest, const uint8_t* scrap, Size scrapsize, WEReference we,
                 const TextTrailer& trailer) {
    // Builds the layout readpacked expects, so the trailer has to come last: it is found by
    // counting back from the end. For a 2-byte scrap and 5 characters the size is 2 + 5 +
    // kPackedTextTrailer. If the resize fails nothing is written.
    const Handle text = textengine().WEGetText(we);
    const int32_t t = std::min<int32_t>(textengine().WEGetTextLength(we), GetHandleSize(text));
    const Size total = scrapsize + t + kPackedTextTrailer;
    if (DebugSetHandleSize(dest, total) != noErr) return;
    uint8_t* p = HandlePtr(dest);
    std::memcpy(p, scrap, size_t(scrapsize));
    if (t > 0) std::memcpy(p + scrapsize, HandlePtr(text), size_t(t));
    std::memcpy(p + scrapsize + t, &trailer, kPackedTextTrailer);
}

// The style scrap of a range as a new handle.
Handle copyscrap(int32_t start, int32_t end, WEReference we) {
    Handle scrap = DebugNewHandle(0);
    textengine().WECopyRange(start, end, nilhandle, scrap, nilhandle, we);
    return scrap;
}

int16_t scrapcount(Handle scrap) {
    if (GetHandleSize(scrap) < 2) return 0;
    const int16_t n = peek16(HandlePtr(scrap), 0);
    // The count is cut to the elements that are really there: a count of 3 in a handle with room
    // for 2 gives 2, and a negative one gives 0.
    return std::clamp<int16_t>(n, 0, int16_t((GetHandleSize(scrap) - 2) / kPackedTextElement));
}

// Font, size and face of the first run, or of the null style of an empty instance.
void firstrunstyle(Handle scrap, WEReference we, TextTrailer* t) {
    WETextStyle null{};
    // An empty text has no first character to take a style from, so the null style is stored for
    // it. If neither source answers, t keeps what the caller put there.
    if (textengine().WEGetTextLength(we) == 0 && textengine().WEGetNullStyle(&null, we)) {
        t->font = null.tsFont;
        t->size = null.tsSize;
        t->face = null.tsFace;
    } else if (scrapcount(scrap) > 0) {
        StyleElement e = element(scrap, 0);
        t->font = e.font;
        t->size = e.size;
        t->face = e.face;
    }
}

WETextStyle trailerstyle(const TextTrailer& t) {
    WETextStyle s{};
    s.tsFont = t.font;
    s.tsFace = uint8_t(t.face);
    s.tsSize = t.size;
    unpackreserve(&t.color, &s.tsColor);
    return s;
}

// Moves the destination rectangle so that its top is back where it was noted.
void restoretop(WEReference we, int32_t top) {
    LongRect d;
    textengine().WEGetDestRect(&d, we);
    const int32_t dv = top - d.top;
    d.top += dv;
    d.bottom += dv;
    textengine().WESetDestRect(&d, we);
}

void setftyp(WEReference we, int16_t kind) {
    textengine().WESetProperty(kCreatorDAVA, kTagFtyp, 2, &kind, we);
}

// The longest run of characters between tabs and returns.
int32_t longestcolumn(const uint8_t* text, int32_t n) {
    int32_t longest = 0, run = 0;
    for (int32_t i = 0; i < n; i++) {
        if (text[i] == 9 || text[i] == 13) {
            longest = std::max(longest, run);
            run = 0;
        } else {
            run++;
        }
    }
    return std::max(longest, run);
}

// A new handle holding a copy of the bytes.
Handle newcopy(const void* bytes, Size n) {
    Handle h = DebugNewHandle(n);
    if (n > 0) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return h;
}

}  // namespace

// ---- the stored form ----

int32_t packedtextstart(Handle packed) {
    return readpacked(packed).textstart;
}

uint32_t packreserve(const RGBColor* c) {
    // Keeps the top 10 bits of each component: red in bits 0 to 9, green in 10 to 19, blue in 20
    // to 29. Red 0xFFFF with green 0x8000 and blue 0 gives 0x3FF | 0x200 << 10 = 0x803FF.
    return uint32_t(c->red >> 6) | uint32_t(c->green >> 6) << 10 | uint32_t(c->blue >> 6) << 20;
}

void unpackreserve(const uint32_t* word, RGBColor* c) {
    uint32_t v;
    std::memcpy(&v, word, 4);  // a trailer's word need not be aligned
    // The cast to 16 bits drops the neighbouring components. The 6 low bits are gone for good, so
    // 0xFFFF comes back as 0xFFC0, which packs to the same word again.
    c->red = uint16_t(v << 6);
    c->green = uint16_t((v >> 10) << 6);
    c->blue = uint16_t((v >> 20) << 6);
}

int16_t packtext(Handle dest, TEHandle te) {
    if (!validhandle(dest) || !te) return paramErr;
    // The record's style scrap of its whole text, the selection put back after.
    int32_t selstart = 0, selend = 0;
    TEGetSelection(te, &selstart, &selend);
    const int32_t length = TEGetTextLength(te);
    // TextEdit reports the style scrap and the continuous style for the selection, so everything
    // is selected for the two queries. The selection goes back before the first return that
    // follows.
    TESetSelect(0, length, te);
    Handle scrap = TEGetStyleScrapHandle(te);
    TextStyle style;
    int16_t mode = doAll;
    TEContinuousStyle(&mode, &style, te);
    TESetSelect(selstart, selend, te);
    if (!scrap) return memFullErr;
    const int16_t runs = GetHandleSize(scrap) >= 2 ? peek16(HandlePtr(scrap), 0) : int16_t(0);
    TextTrailer t{};
    t.just = TEGetAlignment(te);
    t.word2 = TEGetLineHeight(te);
    Size scrapsize = 2;
    if (runs < 2) {
        t.font = storedfont(style.tsFont);
        t.size = style.tsSize;
        t.face = style.tsFace;
        t.color = packreserve(&style.tsColor);
    } else {
        scrapsize = std::min<Size>(GetHandleSize(scrap), 2 + Size(runs) * kPackedTextElement);
        uint8_t def[kPackedTextTrailer];
        // writedefaultail works on raw bytes, so the trailer goes through a buffer and back. Its
        // colour is then zeroed, because with two or more runs the colours are in the elements.
        std::memcpy(def, &t, kPackedTextTrailer);
        writedefaultail(def);
        std::memcpy(&t, def, kPackedTextTrailer);
        t.color = 0;
    }
    const Handle text = TEGetText(te);
    const int32_t chars = std::min<int32_t>(length, GetHandleSize(text));
    int16_t err = DebugSetHandleSize(dest, scrapsize + chars + kPackedTextTrailer);
    if (!err) {
        uint8_t* p = HandlePtr(dest);
        if (runs < 2)
            poke16(p, 0, 0);
        else
            std::memcpy(p, HandlePtr(scrap), size_t(scrapsize));
        if (chars > 0) std::memcpy(p + scrapsize, HandlePtr(text), size_t(chars));
        std::memcpy(p + scrapsize + chars, &t, kPackedTextTrailer);
    }
    // Runs on both paths, so the scrap is released even when dest could not be resized; the resize
    // error is then the one answered.
    const int16_t freed = DebugDisposeHandle(scrap);
    return err ? err : freed;
}

// ---- tags ----

void SetWERecDirtyFlag(WEReference we, int16_t flag) {
    if (we) textengine().WESetUserInfo(tagDIRT, int32_t(flag), we);
}

void SetWERecSpotMargin(WEReference we, int32_t margin) {
    if (we) textengine().WESetUserInfo(tagRECT, margin, we);
}

bool GetWERecSpotMargin(WEReference we, int32_t* margin) {
    *margin = 0;
    // No instance counts as an answer, true with a margin of 0, while a failed tag query gives
    // false, also with 0.
    if (!we) return true;
    int32_t v = 0;
    if (textengine().WEGetUserInfo(tagRECT, &v, we) != 0) return false;
    *margin = v;
    return true;
}

void WEInstallObjectHandlers(WEReference we) {
    TextEngineSeam& te = textengine();
    te.InstallPictureObject(we);
    te.InstallTIFFObject(we);
    te.InstallHyperlinkObjects(we);
    te.InstallIotaObject(we);
}

// ---- old form ----

int16_t wepacktext(Handle dest, Handle* userprops, WEReference we, int16_t fontnames) {
    // Writes fewer than two runs as a zero count plus a style in the trailer, and two or more as
    // the scrap. With fontnames set at most one of the two font properties is meant to remain:
    // __fontTable for several runs, __textFont for one, and neither for the system or application
    // font.
    TextEngineSeam& te = textengine();
    const int32_t length = te.WEGetTextLength(we);
    Handle scrap = copyscrap(0, length, we);
    SetWERecDirtyFlag(we, 0);
    TextTrailer t{};
    t.just = justification(we);
    t.word2 = int16_t(te.WEGetFieldFlags(we) & 0xFFFF);
    const int16_t runs = scrapcount(scrap);
    if (runs < 2) {
        if (fontnames) removeprop(userprops, kFontTable);
        int32_t selstart, selend;
        te.WEGetSelection(&selstart, &selend, we);
        te.WESetSelection(0, length, we);
        int16_t mode = weDoAll;
        WETextStyle style{};
        te.WEContinuousStyle(&mode, &style, we);
        te.WESetSelection(selstart, selend, we);
        t.font = storedfont(style.tsFont);
        t.size = style.tsSize;
        t.face = style.tsFace;
        t.color = packreserve(&style.tsColor);
        if (fontnames) keeptextfont(userprops, t.font);
        const int16_t zero = 0;
        writepacked(dest, reinterpret_cast<const uint8_t*>(&zero), 2, we, t);
    } else {
        if (fontnames) {
            removeprop(userprops, kTextFont);
            Handle table = DebugNewHandle(0);
            te.WEBuildFontTable(table, we);
            setprop(userprops, kFontTable, HandlePtr(table), GetHandleSize(table));
            DebugDisposeHandle(table);
        }
        firstrunstyle(scrap, we, &t);
        t.color = 0;
        writepacked(dest, HandlePtr(scrap), 2 + kPackedTextElement * runs, we, t);
    }
    return DebugDisposeHandle(scrap);
}

void weunpacktext(Handle packed, Handle* userprops, WEReference we, int16_t finish) {
    TextEngineSeam& te = textengine();
    WindowSeam& w = windowseam();
    // Feature 5 is the read-only state: it is noted, cleared so that the calls below may change
    // the text, and put back at the end.
    const bool readonly = te.WEFeatureFlag(5, weBitTest, we) != 0;
    LongRect dest;
    te.WEGetDestRect(&dest, we);
    w.HidePen();
    te.WEFeatureFlag(12, weBitSet, we);
    te.WEFeatureFlag(9, weBitSet, we);
    te.WEFeatureFlag(5, weBitClear, we);
    SetWERecDirtyFlag(we, 0);
    setftyp(we, 1);
    const Packed p = readpacked(packed);
    const Handle props = userprops ? *userprops : nilhandle;
    if (p.count < 1) {
        te.WESetAlignment(trailerjust(p.trailer), we);
        WETextStyle plain{};
        te.WESetStyle(weDoFace, &plain, we);
        WETextStyle style = trailerstyle(p.trailer);
        style.tsFace = uint8_t(p.trailer.face);
        // Font ids can differ from machine to machine, so the name in __textFont decides when it
        // is known here. The two fixed ids need no lookup.
        if (style.tsFont != systemFont && style.tsFont != applFont) fontbyname(props, &style.tsFont);
        // The style is set on an empty selection at the start, so the characters inserted next
        // take it. WEInsert adds at the selection and does not replace the rest, so this path
        // expects an empty instance.
        te.WESetSelection(0, 0, we);
        te.WESetStyle(weDoAll, &style, we);
        if (p.textlength > 0) te.WEInsert(HandlePtr(packed) + p.textstart, p.textlength, we);
        te.WESetSelection(p.textlength, p.textlength, we);
        // With finish zero this path returns with features 9 and 12 still set, 5 still clear and
        // no WECalText done, so that is left to the caller. A text with elements is finished
        // whatever the argument says.
        if (finish) {
            te.WEFeatureFlag(9, weBitClear, we);
            te.WECalText(we);
            te.WEFeatureFlag(5, readonly ? weBitSet : weBitClear, we);
            te.WEFeatureFlag(12, weBitClear, we);
        }
        w.ShowPen();
        return;
    }
    // Elements: map the stored font ids to this machine's first when the font table says they moved.
    Handle table = propvalue(props, kFontTable);
    if (validhandle(table) && GetHandleSize(table) > 0) {
        bool changed = false;
        te.WEUpdateFontTable(table, &changed);
        if (changed) {
            // WEUpdateStyleScrap works on a handle, so the count and elements are copied into one.
            // They go back only at the same size, because the characters start right behind them;
            // the dirty flag records that the stored block was rewritten.
            Handle scrap{};
            scrap = newcopy(HandlePtr(packed), p.textstart);
            te.WEUpdateStyleScrap(scrap, table);
            if (GetHandleSize(scrap) == p.textstart)
                std::memcpy(HandlePtr(packed), HandlePtr(scrap), size_t(p.textstart));
            DebugDisposeHandle(scrap);
            fieldseam().setdirtyflag(1);
        }
    }
    te.WESetAlignment(trailerjust(p.trailer), we);
    Handle text{}, scrap{};
    text = newcopy(HandlePtr(packed) + p.textstart, p.textlength);
    scrap = newcopy(HandlePtr(packed), p.textstart);
    te.WEUseText(text, we);  // the instance owns the text handle from here on
    te.WESetSelection(0, p.textlength, we);
    te.WEUseStyleScrap(scrap, we);
    DebugDisposeHandle(scrap);
    restoretop(we, dest.top);
    te.WEFeatureFlag(9, weBitClear, we);
    te.WECalText(we);
    te.WESetSelection(p.textlength, p.textlength, we);
    te.WEFeatureFlag(5, readonly ? weBitSet : weBitClear, we);
    te.WEFeatureFlag(12, weBitClear, we);
    w.ShowPen();
}

// ---- new form ----

void wenewpacktext(uint8_t* spot, WEReference we) {
    // The characters and a style table go into the spot's contents; for fields the formatting also
    // goes as engine streams into the second alternate data, where wenewunpacktextfrom looks for
    // it. The two list kinds get no streams.
    TextEngineSeam& te = textengine();
    Handle contents = peekhandle(spot, offsetof(SpotRecord, contents));
    if (!validhandle(contents)) {
        contents = DebugNewHandle(0);
        pokehandle(spot, offsetof(SpotRecord, contents), contents);
    }
    // The first character's style is all the style table keeps when the engine's streams carry the
    // formatting; an engine that gives no streams keeps every run there, so that nothing is lost.
    const int16_t kind = peek16(spot, 0);
    // List kinds count as streamed, so they too keep just the first character's style. Other kinds
    // find out by trying one WEst stream into a handle that is thrown away.
    bool streamed = kind == spotlistfield || kind == spotscrollinglist;
    if (!streamed) {
        Handle probe = DebugNewHandle(0);
        streamed = validhandle(probe) &&
                   te.WEStreamRange(0, te.WEGetTextLength(we), FourCC("WEst"), 0x102, probe, we) == noErr;
        if (validhandle(probe)) DebugDisposeHandle(probe);
    }
    Handle scrap = copyscrap(0, streamed ? 1 : std::max<int32_t>(te.WEGetTextLength(we), 1), we);
    Handle userprops = peekhandle(spot, offsetof(SpotRecord, userprops));
    if (validhandle(userprops)) removeprop(&userprops, kFontTable);
    SetWERecDirtyFlag(we, 0);
    TextTrailer t{};
    t.just = justification(we);
    t.word2 = int16_t(te.WEGetFieldFlags(we) & 0xFFFF);
    firstrunstyle(scrap, we, &t);
    t.color = 0;
    const int16_t runs = scrapcount(scrap);
    // Unlike the old form, a single run is stored as an element and not as a zero count with the
    // style in the trailer alone.
    if (runs > 0) {
        writepacked(contents, HandlePtr(scrap), 2 + kPackedTextElement * runs, we, t);
    } else {
        const int16_t zero = 0;
        writepacked(contents, reinterpret_cast<const uint8_t*>(&zero), 2, we, t);
    }
    DebugDisposeHandle(scrap);
    keeptextfont(&userprops, t.font);
    // Defining or removing a property works through a pointer to the list handle and may replace
    // it, so the spot's slot is written again.
    pokehandle(spot, offsetof(SpotRecord, userprops), userprops);
    const int16_t style = peek16(spot, 0);
    if (style == spotlistfield || style == spotscrollinglist) return;
    Handle alt = peekhandle(spot, offsetof(SpotRecord, altdata2));
    if (!validhandle(alt)) {
        alt = DebugNewHandle(0);
        pokehandle(spot, offsetof(SpotRecord, altdata2), alt);
    }
    static const struct {
        OSType flavour;
        uint32_t options;
        int32_t kind;
    } streams[] = {{FourCC("WEcf"), 2, altcharformats},
                   {FourCC("WEst"), 0x102, altstyles},
                   {FourCC("WEpf"), 2, altparaformats},
                   {FourCC("WEru"), 2, altrulers}};
    const int32_t length = te.WEGetTextLength(we);
    for (const auto& s : streams) {
        // setaltdata takes the block over when it succeeds; when it or the stream fails, the block
        // still belongs to this loop and is released.
        Handle block = DebugNewHandle(0);
        // A stream the engine cannot give is not stored, and an older one of that kind would describe
        // other text: it goes.
        if (te.WEStreamRange(0, length, s.flavour, s.options, block, we) != noErr) {
            DebugDisposeHandle(block);
            deletealt(alt, s.kind);
        } else if (setaltdata(alt, block, s.kind) != noErr) {
            DebugDisposeHandle(block);
        }
    }
}

void givefieldtabsize(const uint8_t* spot, WEReference we) {
    const int32_t own = spot[spottabsizeoff];
    textengine().WESetUserInfo(kTagTabSize, own ? own : mainglobals.appshell.tabSize, we);
}

void wenewunpacktext(uint8_t* spot, WEReference we) {
    wenewunpacktextfrom(spot, we, kObjectFieldStreams);
}

void wenewunpacktextfrom(uint8_t* spot, WEReference we, std::span<const TextStream> streams) {
    // Collects the stored streams, adds a styl scrap when they are not complete, and hands
    // characters and formats to the engine in one WEPut. The streams are borrowed from the spot's
    // list and must not be disposed here; styl is the one block this function owns.
    Handle contents = peekhandle(spot, offsetof(SpotRecord, contents));
    if (!we || !validhandle(contents)) return;
    TextEngineSeam& te = textengine();
    WindowSeam& w = windowseam();
    FieldSeam& fs = fieldseam();
    const bool readonly = te.WEFeatureFlag(5, weBitTest, we) != 0;
    const bool objects = fs.allowsobjects(spot);
    static constexpr TextStream plain[] = {
        {altcharformats, FourCC("WEcf")}, {altstyles, FourCC("WEst")}, {altfonttable, FourCC("FISH")}};
    setftyp(we, objects ? 2 : 1);
    std::vector<OSType> flavours;
    std::vector<Handle> blocks;
    bool cf = false, st = false;
    const Handle alt = peekhandle(spot, offsetof(SpotRecord, altdata2));
    if (validhandle(alt)) {
        const std::span<const TextStream> rows = objects ? streams : std::span<const TextStream>(plain);
        for (size_t i = 0; i < rows.size(); i++) {
            // The font table is skipped once both character formats and styles were found. This
            // works only while its row comes after theirs.
            if (rows[i].flavour == FourCC("FISH") && cf && st) continue;
            Handle block = getaltdata(alt, rows[i].kind);
            if (!validhandle(block)) continue;
            flavours.push_back(rows[i].flavour);
            blocks.push_back(block);
            cf = cf || rows[i].flavour == FourCC("WEcf");
            st = st || rows[i].flavour == FourCC("WEst");
        }
    }
    te.WEFeatureFlag(9, weBitSet, we);
    LongRect dest;
    te.WEGetDestRect(&dest, we);
    w.HidePen();
    te.WEFeatureFlag(12, weBitSet, we);
    const Packed p = readpacked(contents);
    te.WESetAlignment(trailerjust(p.trailer), we);
    Handle styl{};
    // Both streams are needed to do without the style table. A stored table goes in as it is; with
    // none, one element starting at character 0 is built from the trailer, its height being the
    // sum of the font's measures: ascent 12, descent 3 and leading 1 give 16.
    if (!(cf && st)) {
        if (p.count >= 1) {
            styl = newcopy(HandlePtr(contents), p.textstart);
        } else {
            const WETextStyle ts = trailerstyle(p.trailer);
            FontInfo fi;
            te.myFetchFontInfo(ts.tsFont, ts.tsSize, ts.tsFace, &fi);
            StyleElement e{0,
                           int16_t(fi.ascent + fi.descent + fi.leading),
                           fi.ascent,
                           ts.tsFont,
                           ts.tsFace,
                           0,
                           ts.tsSize,
                           ts.tsColor.red,
                           ts.tsColor.green,
                           ts.tsColor.blue};
            uint8_t one[2 + kPackedTextElement];
            poke16(one, 0, 1);
            std::memcpy(one + 2, &e, sizeof e);
            styl = newcopy(one, sizeof one);
        }
        flavours.push_back(FourCC("styl"));
        blocks.push_back(styl);
    }
    const int32_t flags = peek32(spot, offsetof(SpotRecord, flags));
    te.weconfigure((flags & 0x800) != 0, peek16(spot, 0) == spotscrollingfield, objects,
                   fs.fieldisreadonly(spot), fs.fieldismonostyle(spot), we);
    te.WEInstallScrollCallbackHook(we);
    // Cleared after weconfigure, which is given the read-only state, and before WEPut, which has
    // to write. The state noted on entry returns near the end.
    te.WEFeatureFlag(5, weBitClear, we);
    // The characters are copied out first: the put may allocate and so move the contents block.
    std::vector<uint8_t> chars(HandlePtr(contents) + p.textstart,
                               HandlePtr(contents) + p.textstart + p.textlength);
    // The range covers all existing text, so loading again replaces it. Entry i of flavours
    // describes entry i of blocks, which is why the two vectors have to grow together.
    te.WEPut(0, te.WEGetTextLength(we), chars.data(), int32_t(chars.size()), kPutEncoding, 0,
             int32_t(flavours.size()), flavours.data(), blocks.data(), we);
    restoretop(we, dest.top);
    te.WEFeatureFlag(9, weBitClear, we);
    if (validhandle(styl)) DebugDisposeHandle(styl);
    te.WECalText(we);
    LongRect now;
    te.WEGetDestRect(&now, we);
    const RectBE bounds = [&] {
        RectBE b;
        std::memcpy(&b, spot + offsetof(SpotRecord, bounds), sizeof b);
        return b;
    }();
    // The top offset goes in the low word and the left offset in the high one: 4 and 3 give
    // 0x00030004. The casts through uint16_t keep a negative top from filling the left half.
    SetWERecSpotMargin(we, int32_t(uint32_t(uint16_t(now.top - bounds.top)) |
                                   uint32_t(uint16_t(now.left - bounds.left)) << 16));
    te.SetFieldMargins(spot, we);
    const int32_t end = te.WEGetTextLength(we);
    te.WESetSelection(end, end, we);
    te.WEFeatureFlag(5, readonly ? weBitSet : weBitClear, we);
    te.WEFeatureFlag(12, weBitClear, we);
    te.WEResetModCount(we);
    w.ShowPen();
}

WEReference createwerec(uint8_t* spot, const LongRect* dest, const LongRect* view) {
    return createwerecfrom(spot, dest, view, kObjectFieldStreams);
}

WEReference createwerecfrom(uint8_t* spot, const LongRect* dest, const LongRect* view,
                            std::span<const TextStream> streams) {
    // Sets the port to the stored style, makes the instance, switches its features, then loads the
    // text in the form the spot's kind uses: wenewunpacktextfrom for the two field kinds,
    // weunpacktext for the rest. Returns 0 when no instance could be made, with the port's text
    // style and colour put back.
    TextEngineSeam& te = textengine();
    WindowSeam& w = windowseam();
    FieldSeam& fs = fieldseam();
    w.PenNormal();
    RGBColor oldfore, black{0, 0, 0};
    w.GetForeColor(&oldfore);
    w.RGBForeColor(&black);
    const Handle contents = peekhandle(spot, offsetof(SpotRecord, contents));
    const Handle userprops = peekhandle(spot, offsetof(SpotRecord, userprops));
    const int16_t style = peek16(spot, 0);
    const bool textfield = style == spotfield || style == spotscrollingfield;
    const bool list = style == spotlistfield || style == spotscrollinglist;
    Packed p;
    const bool hastext = validhandle(contents) && GetHandleSize(contents) > 15;
    int16_t portfont = 0, portsize = 0;
    uint8_t portface = 0;
    if (hastext) {
        p = readpacked(contents);
        RGBColor c;
        unpackreserve(&p.trailer.color, &c);
        w.RGBForeColor(&c);
        int16_t font = 0;
        // The id found by name is also written into the stored trailer, where the font word is at
        // offset 4, because the load functions below read the block again.
        if (p.trailer.font != systemFont && p.trailer.font != applFont && fontbyname(userprops, &font)) {
            p.trailer.font = font;
            poke16(HandlePtr(contents), size_t(GetHandleSize(contents) - kPackedTextTrailer + 4), font);
        }
        w.GetPortTextStyle(&portfont, &portsize, &portface);
        w.TextFont(p.trailer.font);
        w.TextSize(p.trailer.size);
        w.TextFace(uint8_t(p.trailer.face));
    }
    WEReference we = 0;
    const OSErr err = te.WENew(dest, view, kInstanceFlags, &we);
    // Put back before the error check, so both outcomes leave the port's text style as it was.
    if (hastext) {
        w.TextFont(portfont);
        w.TextSize(portsize);
        w.TextFace(portface);
    }
    if (err != 0 || !we) {
        w.RGBForeColor(&oldfore);
        return 0;
    }
    // The changed mark is read on every read of the field's text: it is the list's first pair.
    SetWERecDirtyFlag(we, 0);
    te.WEFeatureFlag(2, weBitClear, we);
    te.WEFeatureFlag(7, weBitSet, we);
    te.WEFeatureFlag(10, weBitSet, we);
    const int32_t flags = peek32(spot, offsetof(SpotRecord, flags));
    // The tab width of a converted list is its longest column measured in the letter W, plus 12: 8
    // characters of width 10 give 8 * 10 + 12 = 92. The first element's style is used when there
    // is one, otherwise the trailer's.
    if (list && (flags & spotflaglistconverted) && hastext && p.textlength > 0) {
        const int32_t longest = longestcolumn(HandlePtr(contents) + p.textstart, p.textlength);
        int16_t font = p.trailer.font, size = p.trailer.size;
        uint8_t face = uint8_t(p.trailer.face);
        if (p.count >= 1) {
            StyleElement e = element(contents, 0);
            font = e.font, size = e.size, face = e.face;
        }
        const int32_t width = w.CharWidthIn('W', font, size, face);
        te.WEInstallTabHooks(we, int16_t(longest * width + 12));
    } else if (flags & 0x400000) {
        te.WEInstallTabHooks(we, int16_t(spot[28]));
    } else {
        givefieldtabsize(spot, we);
    }
    te.WEFeatureFlag(6, weBitSet, we);
    te.WEFeatureFlag(14, weBitSet, we);
    // Set before the text is loaded; the load functions note the state, lift it while they write
    // and set it again.
    if (fs.fieldisreadonly(spot)) te.WEFeatureFlag(5, weBitSet, we);
    if (fs.fieldismonostyle(spot)) te.WEFeatureFlag(13, weBitSet, we);
    if (fs.fieldcanscroll(spot)) {
        te.WEFeatureFlag(0, weBitSet, we);
        te.WEInstallScrollCallbackHook(we);
        te.SetScrollBarFlag(we, true);
    }
    te.SetFieldMargins(spot, we);
    if (textfield) {
        const bool objects = fs.allowsobjects(spot);
        te.SetAllowObjectsFlag(we, objects);
        if (objects) WEInstallObjectHandlers(we);
        wenewunpacktextfrom(spot, we, streams);
    } else if (validhandle(contents)) {
        Handle props = userprops;
        weunpacktext(contents, &props, we, 1);
        pokehandle(spot, offsetof(SpotRecord, userprops), props);
    }
    w.RGBForeColor(&oldfore);
    // An empty text has no characters to carry the stored style, so it is set from the trailer for
    // the next typing. When a character-format stream is stored, the style that the load left is
    // kept.
    if (hastext && te.WEGetTextLength(we) == 0 &&
        !validhandle(getaltdata(peekhandle(spot, offsetof(SpotRecord, altdata2)), altcharformats))) {
        WETextStyle typing = trailerstyle(p.trailer);
        te.WESetStyle(weDoAll, &typing, we);
    }
    return we;
}

// ---- background fields ----

int16_t getbacktext(Handle spots, Handle dest) {
    if (OSErr err = DebugSetHandleSize(dest, 0)) return err;
    // A field gives an 8-byte head of id and length followed by its text, unpadded. Id 7 with 20
    // bytes and id 9 with none make 28 + 8 = 36 bytes; the empty field keeps its head.
    const int32_t n = GetHandleSize(spots) / int32_t(sizeof(SpotRecord));
    for (int32_t i = 0; i < n; i++) {
        // Taken anew on each turn and read before the appends, which may move blocks.
        const uint8_t* spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
        if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) continue;
        const int32_t id = peek32(spot, offsetof(SpotRecord, id));
        const Handle text = peekhandle(spot, offsetof(SpotRecord, contents));
        const int32_t length = validhandle(text) ? GetHandleSize(text) : 0;
        int32_t head[2] = {id, length};
        // Under a policy whose failed requests come back (the editor's), a list missing a text would
        // lose it at the next save: the failure is answered.
        if (OSErr err = DebugPtrAndHand(head, dest, sizeof head)) return err;
        if (length) {
            if (OSErr err = DebugHandAndHand(text, dest)) return err;
        }
    }
    return 0;
}

bool findextra(Handle block, int32_t id, int32_t* at, int32_t* length) {
    if (!validhandle(block)) return false;
    const int32_t size = GetHandleSize(block);
    // Walks records of an 8-byte head and its data. An id whose head follows a 20-byte first
    // record is found at 28, so *at is 36. The 64-bit sum keeps off + 8 from overflowing, and the
    // length check keeps off inside the block.
    for (int32_t off = 0; int64_t(off) + 8 <= size;) {
        const int32_t rid = peek32(HandlePtr(block), size_t(off));
        const int32_t len = peek32(HandlePtr(block), size_t(off) + 4);
        if (len < 0 || len > size - off - 8) return false;  // runs past the block
        if (rid == id) {
            *at = off + 8;
            *length = len;
            return true;
        }
        off += 8 + len;
    }
    return false;
}

int16_t putbacktextextras(Handle spots, Handle* cardalt) {
    // Works in two passes: text fields get their extra data, then buttons with a highlight per
    // card get theirs. Both blocks stay owned by the card's list. The first pass runs even without
    // an extras block: findextra then answers false, and a text field ends with an empty list in
    // place of its old one.
    const Handle extras = getaltdata(*cardalt, altbacktextextras);
    const Handle hilites = getaltdata(*cardalt, altunsharedhilites);
    const int32_t n = GetHandleSize(spots) / int32_t(sizeof(SpotRecord));
    for (int32_t i = 0; i < n; i++) {
        uint8_t* spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
        const int16_t style = peek16(spot, 0);
        if (style != spotfield && style != spotscrollingfield) continue;
        clearalt(spot);
        Handle list = DebugNewHandle(0);
        // The two calls above may free or allocate and so move the spots block, so the pointer is
        // taken again.
        spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
        pokehandle(spot, offsetof(SpotRecord, altdata2), list);
        int32_t at = 0, length = 0;
        if (findextra(extras, peek32(spot, offsetof(SpotRecord, id)), &at, &length)) {
            DebugPtrToXHand(HandlePtr(extras) + at, list, length);
            unpackalt(list);
        }
    }
    if (!validhandle(hilites)) return 0;
    FieldSeam& fs = fieldseam();
    for (int32_t i = 0; i < n; i++) {
        uint8_t* spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
        int32_t flags = peek32(spot, offsetof(SpotRecord, flags));
        if (peek16(spot, offsetof(SpotRecord, kind)) != spotbutton || !(flags & spotflagpercardhilite))
            continue;
        int32_t at = 0, length = 0;
        int16_t hilite = 0, value = 0;
        // A button with no record, or with one shorter than the two words, gets 0 for both, so no
        // highlight is carried over from before.
        if (findextra(hilites, peek32(spot, offsetof(SpotRecord, id)), &at, &length) && length >= 4) {
            hilite = peek16(HandlePtr(hilites), size_t(at));
            value = peek16(HandlePtr(hilites), size_t(at) + 2);
        }
        flags = hilite ? flags | spotflaghilite : flags & ~spotflaghilite;
        poke32(spot, offsetof(SpotRecord, flags), flags);
        if (!fs.isversion4spot(spot)) continue;
        poke16(spot, offsetof(SpotRecord, value34), value);
        const ControlRef control = ControlRef(peek32(spot, offsetof(SpotRecord, control46)));
        if (!control) continue;
        listseam().SetControlValue(control, value);
        listseam().HiliteControl(control, hilite ? ((flags & 0x40000) ? 2 : 1) : 0);
    }
    return 0;
}

// Fields and the cache of text-engine records (drawMP.h).
#include "editor/canvas/drawMP.h"

#include "editor/canvas/drawMP_own.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/store/fieldtextMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/fieldRT.h"
#include "runtime/rendering/graphicRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pellamy {

namespace {

constexpr OSType kColumnCount = FourCC("#col");
constexpr OSType kWindowCreator = FourCC("ZIRi"), kWindowTag = FourCC("wind");
// The feature that stops a record's line recalculation, besides redraw inhibition.
constexpr int16_t kFeatureInhibitRecal = 9;
// WENew's option flags of list fields and of the others.
constexpr uint32_t kListRecordFlags = 0x8001000, kTextRecordFlags = 0x1000;
constexpr uint8_t kTab = 9, kReturn = 13;

Handle& cache() {
    return editorglobals.layout.mirror.fieldcache;
}

// The null test matters when a layer has no array: an unset cardspots or backspots would otherwise
// match a null handle.
bool layerarray(Handle spots) {
    const LayoutEditorData& d = editorglobals.layout.mirror;
    return spots && (spots == d.cardspots || spots == d.backspots);
}

bool textobject(const SpotRecord* spot) {
    return spotkind(spot) == spotfieldkind ||
           (spotkind(spot) == spotgraphic && spottype(spot) == spottextgraphic);
}

// A record is valid while its handle is live and the port it draws into is a valid one.
bool validrecord(WERecHandle we) {
    // The handle is checked before the text engine is asked for the port, so a dead record never
    // reaches it. A record without a port counts as valid.
    if (!we || !HandleValid(Handle{we})) return false;
    const GrafPtr port = textengine().WEGetPort(we);
    return !port || IsValidPort(CGrafPtr(port));
}

// The handle's size is the only count kept. A dead or null handle gives 0, so loops over the cache
// then do nothing.
int32_t entrycount(Handle h) {
    return HandleIsLive(h) ? int32_t(GetHandleSize(h) / Size(sizeof(WeqEntry))) : 0;
}
WeqEntry entryat(Handle h, int32_t i) {
    WeqEntry e;
    std::memcpy(&e, HandlePtr(h) + size_t(i) * sizeof e, sizeof e);
    return e;
}
void putentry(Handle h, int32_t i, const WeqEntry& e) {
    std::memcpy(HandlePtr(h) + size_t(i) * sizeof e, &e, sizeof e);
}
void deleteentry(Handle h, int32_t i) {
    // Only the entry goes; the record it names is not disposed, which is the caller's part.
    // Deleting entry 1 of 4 moves two entries down and shrinks the handle to three. The index must
    // be in range.
    const int32_t n = entrycount(h);
    uint8_t* p = HandlePtr(h);
    std::memmove(p + size_t(i) * sizeof(WeqEntry), p + size_t(i + 1) * sizeof(WeqEntry),
                 size_t(n - i - 1) * sizeof(WeqEntry));
    SetHandleSize(h, Size(size_t(n - 1) * sizeof(WeqEntry)));
}

// The record made with the layout window's property, redraw and recalculation allowed.
void finishrecord(WERecHandle we) {
    TextEngineSeam& te = textengine();
    te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    te.WEFeatureFlag(kFeatureInhibitRecal, weBitClear, we);
    const uint32_t window = editorglobals.layout.window;
    te.WESetProperty(kWindowCreator, kWindowTag, sizeof window, &window, we);
    // This runs for each new record before it is offered to the cache, so records that are then
    // refused are counted too.
    editorglobals.canvas.recordsmade++;
}

// Brings a cached record in line with its object: the current port, the rectangles from the object,
// the text laid out again when the view's size changed.
void resync(SpotRecord* spot, WERecHandle we) {
    TextEngineSeam& te = textengine();
    // A cached record outlives single drawings and may still point at the port of an earlier one,
    // so the port is set on every reuse.
    te.WESetPort(GrafPtr(currport()), we);
    LongRect dest{}, view{}, olddest{}, oldview{};
    ldestview(spotbytes(spot), &dest, &view);
    te.WEGetDestRect(&olddest, we);
    te.WEGetViewRect(&oldview, we);
    // Only a change of width or height counts as resized. An object that was merely moved gets new
    // rectangles without the cost of laying out its text again.
    const bool resized = oldview.right - oldview.left != view.right - view.left ||
                         oldview.bottom - oldview.top != view.bottom - view.top;
    if (std::memcmp(&oldview, &view, sizeof view) != 0) te.WESetViewRect(&view, we);
    // The destination keeps the text's own height (its scroll moves it); only its place and width follow.
    LongRect moved = olddest;
    // A destination from 0 to 500 whose object now starts at 20 becomes 20 to 520; the height
    // stays that of the text.
    const int32_t height = olddest.bottom - olddest.top;
    moved.left = dest.left;
    moved.right = dest.right;
    moved.top = dest.top;
    moved.bottom = dest.top + height;
    if (std::memcmp(&moved, &olddest, sizeof moved) != 0) te.WESetDestRect(&moved, we);
    if (resized) {
        // The margins are set before the layout so that the lines are calculated with them.
        te.SetFieldMargins(spotbytes(spot), we);
        te.WECalText(we);
    }
}

}  // namespace

// An entry matches only by array and id together. Stale entries are dropped without disposing
// their record, which is no longer valid.
WERecHandle weqgetbyid(Handle spots, int32_t id) {
    Handle h = cache();
    for (int32_t i = 0; i < entrycount(h);) {
        const WeqEntry e = entryat(h, i);
        if (e.spots == spots && e.id == id) {
            if (validrecord(e.record)) return e.record;
            deleteentry(h, i);
            // The index is not advanced, because the next entry has just moved into this place;
            // the count is read again by the loop condition.
            continue;
        }
        i++;
    }
    return 0;
}

WERecHandle weqgetbynum(Handle spots, int16_t index) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return 0;
    // Entries are keyed by id and not by index, so a record is still found after the objects of
    // the array change their order.
    return weqgetbyid(spots, spotid(&spot));
}

WERecHandle getwe(Handle spots, int16_t index) {
    return weqgetbynum(spots, index);
}

int16_t weqput(Handle spots, const SpotRecord* spot, WERecHandle record) {
    // 1 is returned only here. A 0 does not prove the record was stored: a non-text object, a
    // missing cache or a lack of memory give 0 as well, which is why the makers below look the
    // record up again.
    if (!layerarray(spots)) return 1;
    if (!textobject(spot) || !record) return 0;
    Handle h = cache();
    if (!HandleIsLive(h)) return 0;
    const int32_t n = entrycount(h);
    for (int32_t i = 0; i < n; i++) {
        WeqEntry e = entryat(h, i);
        if (e.spots == spots && e.id == spotid(spot)) {
            // There is one entry per object: a second record replaces the first and the old one is
            // disposed, unless the same record is put again.
            if (e.record != record && validrecord(e.record)) textengine().WEDispose(e.record);
            e.record = record;
            putentry(h, i, e);
            return 0;
        }
    }
    SetHandleSize(h, Size(size_t(n + 1) * sizeof(WeqEntry)));
    if (MemError() != noErr) return 0;
    putentry(h, n, WeqEntry{spots, spotid(spot), record});
    return 0;
}

int16_t weqcut(Handle spots, const SpotRecord* spot) {
    if (!textobject(spot)) return 0;
    // The look-up also clears stale entries for the object met before the valid one, so the first
    // match in the loop below is the entry holding this live record.
    const WERecHandle we = weqgetbyid(spots, spotid(spot));
    if (!we) return 0;
    Handle h = cache();
    for (int32_t i = 0; i < entrycount(h); i++) {
        const WeqEntry e = entryat(h, i);
        if (e.spots == spots && e.id == spotid(spot)) {
            textengine().WEDispose(e.record);
            deleteentry(h, i);
            break;
        }
    }
    return 0;
}

void weqclean(Handle h) {
    for (int32_t i = 0; i < entrycount(h); i++) {
        const WeqEntry e = entryat(h, i);
        // Records that are no longer valid are passed over; their entries still go when the handle
        // is emptied below.
        if (validrecord(e.record)) textengine().WEDispose(e.record);
    }
    if (HandleIsLive(h)) SetHandleSize(h, 0);
}

int16_t weqdump(Handle h) {
    weqclean(h);
    if (HandleIsLive(h)) DisposeHandle(h);
    return MemError();
}

int32_t weqmadecount() {
    return editorglobals.canvas.recordsmade;
}

WERecHandle westupidestext(Handle spots, int16_t index) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return 0;
    // A hit is still brought in line with the object's present rectangles and port before it is
    // handed out.
    if (const WERecHandle we = weqgetbyid(spots, spotid(&spot))) {
        resync(&spot, we);
        return we;
    }
    LongRect dest{}, view{};
    ldestview(spotbytes(&spot), &dest, &view);
    // The old value is kept and put back instead of clearing the setting, so a caller that had
    // already set it finds it unchanged.
    const uint8_t saved = ::mainglobals.interpreter.lockmessages;
    ::mainglobals.interpreter.lockmessages = 1;
    const WERecHandle we = pellamy::createwerec(spotbytes(&spot), &dest, &view);
    ::mainglobals.interpreter.lockmessages = saved;
    if (!we) return 0;
    TextEngineSeam& te = textengine();
    te.WESetPort(GrafPtr(currport()), we);
    if (spothasflag(&spot, spotflagdontwrap)) {
        te.SetDontWrapFlag(we, true);
        te.WEInstallCrOnlyHook(we);
    }
    te.SetScrollBarFlag(we, fieldcanscroll(spotbytes(&spot)) != 0);
    // Flags, wrapping hook and margins come before WECalText so that the first layout already
    // takes them into account.
    te.SetFieldMargins(spotbytes(&spot), we);
    te.WECalText(we);
    finishrecord(we);
    // Outside the card's and the background's arrays the record is not kept: the caller's drawing
    // works with it uncached and the next drawing makes another.
    if (weqput(spots, &spot, we) != 0 || weqgetbyid(spots, spotid(&spot)) != we) {
        // A non-zero result is therefore always a record held by the cache, which the caller must
        // not dispose. When the record was not kept, it is released here and the caller gets 0.
        te.WEDispose(we);
        return 0;
    }
    return we;
}

// A text graphic's record as the runtime's drawing makes one; a cached one whose rectangle no longer
// fits the object (moved, resized, its pen changed) is made again.
WERecHandle textgraphicrecord(Handle spots, const SpotRecord* spot) {
    TextEngineSeam& te = textengine();
    if (const WERecHandle we = weqgetbyid(spots, spotid(spot))) {
        const Rect r = TextGrcRect(spot);
        LongRect view{};
        te.WEGetViewRect(&view, we);
        // All four edges must agree. Unlike a field's record, which resync adjusts, a graphic's
        // record is replaced even if the object only moved by one pixel.
        if (view.top == r.top && view.left == r.left && view.bottom == r.bottom && view.right == r.right)
            return we;
        // Cutting disposes the old record and frees its entry, so the new one made below is the
        // only one for this object.
        weqcut(spots, spot);
    }
    const WERecHandle we = NewTextGrcInstance(spot);
    if (!we) return 0;
    finishrecord(we);
    if (weqput(spots, spot, we) != 0 || weqgetbyid(spots, spotid(spot)) != we) {
        te.WEDispose(we);
        return 0;
    }
    return we;
}

WERecHandle westupidatext(Handle spots, int16_t index) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return 0;
    const int16_t type = spottype(&spot);
    // Text graphics branch off before resync, since their records are replaced and not adjusted.
    if (type == spottextgraphic) return textgraphicrecord(spots, &spot);
    if (const WERecHandle we = weqgetbyid(spots, spotid(&spot))) {
        resync(&spot, we);
        return we;
    }
    const bool islistfield = type == 302 || type == 303;
    LongRect dest{}, view{};
    ldestview(spotbytes(&spot), &dest, &view);
    TextEngineSeam& te = textengine();
    WERecHandle we = 0;
    if (te.WENew(&dest, &view, islistfield ? kListRecordFlags : kTextRecordFlags, &we) != noErr || !we)
        return 0;
    te.WESetPort(GrafPtr(currport()), we);
    te.SetDontWrapFlag(we, true);
    Handle props = spotuserprops(&spot);
    // The text goes in before the table set-up, because initable measures the cells of the text
    // already in the record.
    if (HandleIsLive(spotdata(&spot))) weunpacktext(spotdata(&spot), &props, we);
    // An empty list, or one without the hilite flag, stays a plain record without table columns.
    if (islistfield && spothasflag(&spot, spotflaghilite) && te.WEGetTextLength(we) > 0)
        pellamy::initable(&spot, we);
    finishrecord(we);
    if (weqput(spots, &spot, we) != 0 || weqgetbyid(spots, spotid(&spot)) != we) {
        te.WEDispose(we);
        return 0;
    }
    return we;
}

void LowDrawField(SpotRecord* spot, int16_t mode, Handle spots, int16_t index) {
    CanvasWindow window;
    const bool textfield = spottype(spot) == spotfield || spottype(spot) == spotscrollingfield;
    // A record the copy already carries is used as it is; the cache is asked only when there is
    // none. The old value returns after drawing, so the cached record does not stay behind in the
    // caller's copy.
    const uint32_t own = spottextinstance(spot);
    if (textfield && !own)
        if (const WERecHandle we = pellamy::westupidestext(spots, index)) setspottextinstance(spot, we);
    const CGrafPtr port = currport();
    ::LowDrawField(spot, mode, spots, index, GetPixDepth(GetPortPixMap(port)), port);
    setspottextinstance(spot, own);
}

void wefakecontrol(SpotRecord* spot, WERecHandle record) {
    CanvasWindow window;
    ::wefakecontrol(spot, record);
}

void textstyleat(int32_t offset, WERecHandle record) {
    TextEngineSeam& te = textengine();
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    GetPortTextStyle(currport(), &font, &size, &face);
    // The text engine gives the size as a fixed-point number with 16 fraction bits: 12 points is
    // 786432. Shifting back drops the fraction, so 12.5 becomes 12.
    int32_t runsize = int32_t(size) << 16;
    te.WEGetOneAttribute(offset, offset, FourCC("font"), &font, sizeof font, record);
    te.WEGetOneAttribute(offset, offset, FourCC("ptsz"), &runsize, sizeof runsize, record);
    // The face starts plain and not from the port, so only attributes the record reports as on are
    // set.
    uint8_t runface = 0;
    const OSType faces[] = {FourCC("bold"), FourCC("ital"), FourCC("undl"), FourCC("outl"),
                            FourCC("shad"), FourCC("cond"), FourCC("pexp")};
    // The order of the array is that of QuickDraw's style bits, so the position gives the bit:
    // bold is 1 and underline 4, and a run with both gives 5. Reordering the list would mix up the
    // faces.
    for (size_t bit = 0; bit < std::size(faces); bit++) {
        uint8_t on = 0;
        if (te.WEGetOneAttribute(offset, offset, faces[bit], &on, sizeof on, record) == noErr && on)
            runface = uint8_t(runface | (1u << bit));
    }
    TextFont(font);
    TextSize(int16_t(runsize >> 16));
    TextFace(runface);
}

int16_t getColumnPad(const SpotRecord* spot) {
    return ::getColumnPad(spotbytes(spot));
}

int16_t getColumnFixedWidth(const SpotRecord* spot) {
    return ::getColumnFixedWidth(spotbytes(spot));
}

void calcols(const uint8_t* text, int32_t length, int32_t* rows, int32_t* columns, int16_t* widest) {
    // For "a", tab, "bb", return, "c" the cells are "a" and "bb" in the first row and "c" in the
    // second: 2 rows, 2 columns. An empty text gives 1 row, 0 columns and width 0.
    int32_t rowcount = 0, mostcells = 0, cells = 0, cellstart = 0;
    int16_t wide = 0;
    for (int32_t i = 0; i < length && rowcount < kListRowLimit; i++) {
        const bool rowend = text[i] == kReturn, last = i == length - 1;
        if (text[i] == kTab || rowend || last) {
            // A separator is not part of its cell, but a last character that is no separator is,
            // hence the end one further on.
            const int32_t end = (text[i] == kTab || rowend) ? i : i + 1;
            // Measuring is skipped when no width is asked for, so the port's font matters only to
            // callers that pass `widest`.
            if (widest) wide = std::max(wide, TextWidth(text, int16_t(cellstart), int16_t(end - cellstart)));
            cells++;
            cellstart = i + 1;
            if (rowend || last) {
                mostcells = std::max(mostcells, cells);
                cells = 0;
                if (rowend) rowcount++;
            }
        }
    }
    // The count is of returns, so the row after the last one is added: a text ending in a return
    // has an empty final row. The limit applies after that addition.
    if (rows) *rows = std::min(rowcount + 1, kListRowLimit);
    if (columns) *columns = mostcells;
    if (widest) *widest = wide;
}

void initable(const SpotRecord* spot, WERecHandle record) {
    TextEngineSeam& te = textengine();
    const int16_t pad = pellamy::getColumnPad(spot), fixed = pellamy::getColumnFixedWidth(spot);
    SetWEIsTable(record, true);
    // An earlier set-up may have left the fixed-width flag on; it is removed first and set again
    // only in the branch for a fixed width.
    RemoveWEFixedColumnWidthFlag(record);
    const int32_t length = te.WEGetTextLength(record);
    Handle text = te.WEGetText(record);
    int32_t columns = 0;
    int16_t width = 0;
    if (fixed <= 0) {
        // The cells are measured in the text's own type: its first style run's font, size and face.
        const CGrafPtr port = currport();
        int16_t font = 0, size = 0;
        uint8_t face = 0;
        // The port's own type is remembered here and restored after measuring, because textstyleat
        // changes the current port.
        GetPortTextStyle(port, &font, &size, &face);
        textstyleat(0, record);
        pellamy::calcols(HandleIsLive(text) ? HandlePtr(text) : nullptr, HandleIsLive(text) ? length : 0,
                         nullptr, &columns, &width);
        TextFont(font);
        TextSize(size);
        TextFace(face);
        // A widest cell of 80 with the default pad of 12 gives columns of 92. A fixed width is
        // taken as it stands, without the pad.
        width = int16_t(width + pad);
    } else {
        SetWEFixedColumnWidthFlag(record, true);
        pellamy::calcols(HandleIsLive(text) ? HandlePtr(text) : nullptr, HandleIsLive(text) ? length : 0,
                         nullptr, &columns, nullptr);
        width = fixed;
    }
    te.WEInstallTabHooks(record, width);
    SetWERecColumnWidth(record, width);
    te.WESetUserInfo(kColumnCount, columns, record);
    if (spothasflag(spot, spotflaglistconverted)) {
        LongRect dest;
        te.WEGetDestRect(&dest, record);
        int16_t hscroll = 0;
        std::memcpy(&hscroll, spotbytes(spot) + spotfieldhscrolloff, sizeof hscroll);
        // The stored horizontal scroll counts columns, not pixels: with a width of 92 and a scroll
        // of 2 the text moves 184 to the left. Both sides move, so its width is kept.
        const int32_t by = int32_t(width) * hscroll;
        dest.left -= by;
        dest.right -= by;
        te.WESetDestRect(&dest, record);
    }
    SetWERecDirtyFlag(record, 1);
}

void WERemoveColumnCount(WERecHandle record) {
    // The entry is set to 0 and not taken out of the record.
    textengine().WESetUserInfo(kColumnCount, 0, record);
}

void fieldscrolled(WERecHandle record) {
    const OpenObject& f = editorglobals.canvas.openfield;
    // Other records, such as that of a text graphic, are ignored, as is an open index beyond the
    // end of its array.
    if (!record || f.index < 0 || record != f.record || f.index >= spotcount(f.spots)) return;
    // The runtime works out the scroll, so the layout window's record must be current before
    // recalcfldscroll is called.
    CanvasWindow window;
    recalcfldscroll(f.spots, f.index, record, 0, 0, nullptr, nullptr, nullptr, nullptr);
    pellamy::invalspot(f.spots, f.index);
}

void detable(WERecHandle record) {
    // The scroll bar flag is cleared too, although initable does not set it; the column settings
    // and the table mark that follow are the ones made there.
    textengine().SetScrollBarFlag(record, false);
    RemoveWEFixedColumnWidthFlag(record);
    RemoveWERecColumnWidth(record);
    pellamy::WERemoveColumnCount(record);
    SetWEIsTable(record, false);
}

}  // namespace pellamy

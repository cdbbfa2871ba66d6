// List fields: the row record, the list's life, the list update, the cell definition and drawing a list
// field into a card (see listfieldRT.h).
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tag takes four bytes with no terminator, so it is compared with memcmp. getshim accepts a
// list's refCon as a row record when the handle has the record's size and starts with these bytes.
constexpr char kShimTag[4] = {'S', 'H', 'I', 'M'};
// Procedure addresses at or below this are no code: a column table holding one draws nothing by it.
constexpr uintptr_t kLowestProcAddress = 0x7FFF;
// The window classes whose lists without a root control are live only in the front non-floating
// window (the palettes and dialogs of the runtime, windows of a kind property, card windows).
constexpr int16_t kListDimByFrontClasses[] = {121, 122, 123, 120, 106};
constexpr uint8_t kReturn = kShimRowEnd, kTab = 9;
// The ellipsis of the character set, which marks where a cell's text was cut.
constexpr uint8_t kEllipsis = 201;
// The selected cell's background while its window is active and when it is dimmed, and the dimmed
// frame pen.
constexpr RGBColor kSelectedBack{0x3800, 0x7400, 0xD800}, kDimmedSelectedBack{0xC800, 0xC800, 0xC800};
constexpr RGBColor kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr ThemeBrush kDimmedListPen = kThemeBrushScaleInactive;

ListGeometryState& geometry() {
    return mainglobals.rendering.listgeometry;
}

ShimRecord* shimof(Handle shim) {
    return reinterpret_cast<ShimRecord*>(HandlePtr(shim));
}

// The index is not checked here. The caller makes sure that entry k lies in the table, as
// shimrowrange does by requiring row + 1 to be below the entry count.
int32_t entry(Handle starts, int32_t k) {
    int32_t v;
    std::memcpy(&v, HandlePtr(starts) + size_t(k) * 4, 4);
    return v;
}

bool ismulticolumn(const uint8_t* spot) {
    return (peek32(spot, spotflagsoff) & kListMulticolumn) != 0;
}
int16_t styleof(const uint8_t* spot) {
    return peek16(spot, spottypeoff);
}
const SpotRecord* asrecord(const uint8_t* spot) {
    return reinterpret_cast<const SpotRecord*>(spot);
}

// The field's font, size and face: its first style element's, else its trailer's, else the
// runtime's text font for an empty text block.
void fieldfont(const uint8_t* spot, int16_t* font, int16_t* size, uint8_t* face) {
    const Handle packed = spotdata(asrecord(spot));
    *font = mainglobals.rendering.textfont;
    *size = mainglobals.rendering.textsize;
    *face = uint8_t(mainglobals.rendering.textstyle);
    int32_t start = 0, end = 0;
    // A packed text holds at least its 16-bit element count and its trailer. For a smaller or
    // unreadable one the runtime's text font set above stays as the answer.
    if (!HandleValid(packed) || GetHandleSize(packed) < 2 + int32_t(sizeof(TextTrailer)) ||
        packedtextrange(packed, &start, &end) != 0)
        return;
    const uint8_t* p = HandlePtr(packed);
    int16_t count;
    std::memcpy(&count, p, 2);
    // The first style element decides for the whole list, since a list draws its cells in one
    // font. With no elements the trailer is used instead.
    if (count > 0) {
        StyleElement e;
        std::memcpy(&e, p + 2, sizeof e);
        *font = e.font;
        *size = e.size;
        *face = e.face;
        return;
    }
    // The trailer is the last sizeof(TextTrailer) bytes of the block, so it is found from the end
    // whatever the length of the text. It is copied out because its place need not be aligned.
    TextTrailer t;
    std::memcpy(&t, p + GetHandleSize(packed) - sizeof t, sizeof t);
    *font = t.font;
    *size = t.size;
    *face = uint8_t(t.face);
}

// The field's alignment: the first word of its text trailer.
int16_t fieldalign(Handle packed) {
    // The extra 2 bytes are the element count at the front. A handle too small for count and
    // trailer has no alignment of its own and answers 0, which the cell drawing treats as left.
    if (!HandleValid(packed) || GetHandleSize(packed) < int32_t(sizeof(TextTrailer)) + 2) return 0;
    int16_t just;
    std::memcpy(&just, HandlePtr(packed) + GetHandleSize(packed) - sizeof(TextTrailer), 2);
    return just;
}

// Changes the current port and puts nothing back. A caller that must keep the port's old font
// brackets this with GetTextFont and SetTextFont, as shimfield does.
void setportfont(int16_t font, int16_t size, uint8_t face) {
    TextFont(font);
    TextFace(face);
    TextSize(size);
}

int16_t lineheightof(FontInfo* info) {
    GetFontInfo(info);
    return int16_t(info->ascent + info->descent + info->leading);
}

// The port set to the field's font, size and face: a line's height in it, with the font's measures in
// *info.
int16_t fieldlineheight(const uint8_t* spot, FontInfo* info) {
    int16_t font, size;
    uint8_t face;
    fieldfont(spot, &font, &size, &face);
    setportfont(font, size, face);
    return lineheightof(info);
}

// A user property read as a decimal integer kept to 0..32767: the default when absent, 0 when it does
// not read as a number.
int16_t numericprop(const uint8_t* spot, const char* name, int16_t absent) {
    // The key is built as a Pascal string, with its length in byte 0. A failed lookup gives the
    // default, while a property that is found without a valid value handle gives 0.
    const Handle props = spotuserprops(asrecord(spot));
    Str255 key{};
    key[0] = uint8_t(std::strlen(name));
    std::memcpy(key + 1, name, key[0]);
    Handle value{};
    if (!HandleValid(props) || prophandutil(props, key, &value) != 0) return absent;
    if (!HandleValid(value)) return 0;
    const uint8_t* p = HandlePtr(value);
    const int32_t n = GetHandleSize(value);
    int32_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == kTab)) i++;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    // The running value is capped at 1000000 after each digit, so a long run of digits cannot
    // overflow. "40000" passes this step as 40000 and is cut to 32767 at the end.
    int64_t v = 0;
    const int32_t digits = i;
    while (i < n && p[i] >= '0' && p[i] <= '9') v = std::min<int64_t>(v * 10 + (p[i++] - '0'), 1000000);
    // A sign alone, no digits at all or a minus sign reads as 0. So " 120 " gives 120, while "-5"
    // and "abc" give 0.
    if (i == digits || negative) return 0;
    while (i < n && (p[i] == ' ' || p[i] == kTab || p[i] == 0)) i++;
    // Something other than blanks, tabs or zero bytes after the digits makes the value unreadable
    // as a number: "12px" gives 0, not 12.
    if (i != n) return 0;
    return int16_t(std::min<int64_t>(v, 32767));
}

// The characters of a record's text: the handle's bytes after the style elements (field) or from the
// start (dialog), and how many there are now.
bool shimtext(const ShimRecord& r, const uint8_t** chars, int32_t* available) {
    // The record refers to the live text handle and not to a copy, so the count is taken afresh
    // here. It can differ from the length the row table was built for, which is why readers also
    // limit by textlen.
    const Handle text = r.text;
    if (!HandleValid(text)) return false;
    if (r.mode == kShimFieldMode) {
        int32_t start = 0, end = 0;
        if (packedtextrange(text, &start, &end) != 0) return false;
        *chars = HandlePtr(text) + start;
        *available = end - start;
    } else {
        *chars = HandlePtr(text);
        *available = GetHandleSize(text);
    }
    return true;
}

// Scans the text for row starts: entry 0 is 0, each return ends a row, and the scan stops at the end or
// at the return that would start row 32001. With items, it also counts the tab-separated items of the
// widest row and measures the widest item (unless fixed is above 0). Answers the row count.
int32_t scanrows(const uint8_t* text, int32_t length, std::vector<int32_t>* starts, bool items, bool measure,
                 int16_t* widestitems, int32_t* widestwidth) {
    // Entries after the first hold the position of the return itself, not of the character after
    // it, and one more entry marks the end. "ab", return, "cd" gives 0, 2, 5: row 0 is bytes 0 to
    // 2 and row 1 is bytes 3 to 5, once the reader has stepped over the return.
    starts->assign(1, 0);
    int32_t rowitems = 1, itemstart = 0, i = 0;
    *widestitems = 0;
    *widestwidth = 0;
    // Empty items are not measured. Start and length are capped at 32767 because TextWidth takes
    // them as 16-bit values.
    auto enditem = [&](int32_t endat) {
        if (measure && endat > itemstart)
            *widestwidth =
                std::max<int32_t>(*widestwidth, TextWidth(text, int16_t(std::min(itemstart, 32767)),
                                                          int16_t(std::min(endat - itemstart, 32767))));
    };
    for (; i < length; i++) {
        const uint8_t c = text[i];
        if (items && c == kTab) {
            enditem(i);
            rowitems++;
            itemstart = i + 1;
        } else if (c == kReturn) {
            if (items) {
                enditem(i);
                *widestitems = int16_t(std::max<int32_t>(*widestitems, rowitems));
                rowitems = 1;
                itemstart = i + 1;
            }
            // The row limit: the last row ends at this return.
            if (int32_t(starts->size()) >= kListRowLimit) break;
            starts->push_back(i);
        }
    }
    // The last row has no return to close it, so its final item is counted here. After a stop at
    // the row limit i is still below length, and that row was already counted at its return.
    if (items && i >= length && length > 0) {
        enditem(length);
        *widestitems = int16_t(std::max<int32_t>(*widestitems, rowitems));
    }
    const int32_t rows = std::min<int32_t>(int32_t(starts->size()), kListRowLimit);
    starts->resize(size_t(rows));
    // The closing entry gives the last row its end: the text's length, or the return where the
    // scan stopped at the limit. The table thus has one entry more than there are rows, and
    // readers rely on entry row + 1 existing.
    starts->push_back(std::min(i, length));
    return rows;
}

// Makes the record and its row table over the text: 0, or kErrListNoMemory (nothing attached).
int16_t attachshim(ListHandle list, int32_t mode, Handle text, int32_t textlen,
                   const std::vector<int32_t>& starts, int32_t selflags, int32_t widest, Handle userprops) {
    const Handle shim = NewHandleClear(kShimRecordSize);
    // Both handles are requested before either is checked, so the failure path can release
    // whichever one was made and leave the list's refCon untouched.
    const Handle table = NewHandle(int32_t(starts.size() * 4));
    if (!shim || !table) {
        if (shim) DisposeHandle(shim);
        if (table) DisposeHandle(table);
        return kErrListNoMemory;
    }
    std::memcpy(HandlePtr(table), starts.data(), starts.size() * 4);
    ShimRecord* r = shimof(shim);
    std::memcpy(r->tag, kShimTag, 4);
    r->mode = mode;
    r->selflags = selflags;
    // The text and the user properties are referred to, not copied, and killshim does not dispose
    // of them. The row table, by contrast, belongs to the record.
    r->text = text;
    r->textlen = textlen;
    r->linestarts = table;
    r->widest = widest;
    r->userprops = userprops;
    // The refCon keeps the handle's id, from which getshim rebuilds the handle. A record already
    // there would be lost, so both callers run killshim first.
    SetListRefCon(list, shim.id);
    return 0;
}

bool samerect(const Rect& a, const Rect& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The list keeps its scroll bar controls, but they are hidden and given the empty rectangle. The
// bars seen on the card are painted by drawthelist with DrawScrollBarInPort from the list's own
// numbers.
void parkbars(ListHandle list) {
    for (ControlRef bar : {GetListVerticalScrollBar(list), GetListHorizontalScrollBar(list)}) {
        if (!bar) continue;
        HideControl(bar);
        SetControlBounds(bar, &kEmptyControlRect);
    }
}

// The widest tab- or return-separated segment of the field's text in the port's font.
int32_t widestsegment(const uint8_t* text, int32_t length) {
    int32_t widest = 0, start = 0;
    // The loop runs one step past the text so that the last segment is closed without a separator.
    // The test for i == length comes first, which keeps text[length] from being read.
    for (int32_t i = 0; i <= length; i++)
        if (i == length || text[i] == kTab || text[i] == kReturn) {
            if (i > start)
                widest = std::max<int32_t>(widest, TextWidth(text, int16_t(std::min(start, 32767)),
                                                             int16_t(std::min(i - start, 32767))));
            start = i + 1;
        }
    return widest;
}

bool isblank(uint8_t c) {
    return c == ' ' || c == kTab || c == kReturn || c == 10 || c == 0 || c == 0xCA;
}

// Cuts the text to the room, marking the cut with the ellipsis: in the middle or at the end.
std::string truncated(const uint8_t* text, int16_t length, int16_t room, bool middle) {
    const std::string whole(reinterpret_cast<const char*>(text), size_t(length));
    const char mark = char(kEllipsis);
    auto width = [](const std::string& s) { return TextWidth(s.data(), 0, int16_t(s.size())); };
    if (!middle) {
        // The caller has found the whole text too wide, so the search starts with one character
        // dropped and takes off one more until the rest and the ellipsis fit.
        for (int16_t keep = int16_t(length - 1); keep >= 0; keep--) {
            std::string s = whole.substr(0, size_t(keep)) + mark;
            if (width(s) <= room) return s;
        }
        return std::string(1, mark);
    }
    for (int16_t keep = int16_t(length - 1); keep >= 0; keep--) {
        // The odd character goes to the head. For "abcde", keep 4 gives "ab" and "de" around the
        // mark, and keep 3 gives "ab" and "e".
        const size_t head = size_t((keep + 1) / 2), tail = size_t(keep / 2);
        std::string s = whole.substr(0, head) + mark + whole.substr(whole.size() - tail);
        if (width(s) <= room) return s;
    }
    // Reached when not even the mark fits the room. MyListDefinition checks that the mark fits
    // before it asks for a cut.
    return std::string(1, mark);
}

// The cell data handed to the definition for a list without a record: the cell's own bytes.
void drawcells(ListHandle list) {
    ListRec* lp = GetListRec(list);
    if (!lp) return;
    // The frame and content rectangles come from the shared geometry, so listsetup must have run
    // for this same list first. myLUpdate and drawthelist call it just before, and refreshlist
    // draws the list that the geometry names.
    ListGeometryState& g = geometry();
    ListDefProcPtr def = lp->listDefProc ? lp->listDefProc : MyListDefinition;
    // A multi-column list draws through its column table's procedure, when that is a usable address;
    // a table that names none (0, a low number or -1) falls back to the list field's definition.
    if (isListTabHandle(lp->userHandle)) {
        const ListDefProcPtr proc = tabptr(lp->userHandle)->listDefProc;
        const uintptr_t address = reinterpret_cast<uintptr_t>(proc);
        def = address > kLowestProcAddress && address != ~uintptr_t(0) ? proc : MyListDefinition;
    }
    RgnHandle& saveclip = renderingown().listsaveclip;
    // The region is made once and kept for later drawings, which is why it is not disposed of
    // here. A drawing of another list started from within a cell's definition would overwrite the
    // saved clip.
    if (!saveclip) saveclip = NewRgn();
    GetClip(saveclip);
    listbackground(lp->port);
    ClipRect(&g.frame);
    EraseRect(&g.frame);
    Handle shim{};
    const bool hasshim = getshim(list, &shim);
    // The visible range can reach past the last row or column when the list is shorter than its
    // view, so it is limited to the cells that exist.
    const int16_t lastrow = std::min(lp->visible.bottom, lp->dataBounds.bottom);
    const int16_t lastcol = std::min(lp->visible.right, lp->dataBounds.right);
    for (int16_t row = lp->visible.top; row < lastrow; row++)
        for (int16_t col = lp->visible.left; col < lastcol; col++) {
            Rect cell;
            // Cells are placed relative to the first visible one. With the frame's top at 10, rows
            // 12 high and row 3 first, row 5 runs from 34 to 46. The bottom and right edges are
            // cut at the content rectangle, so a partly visible last row stays inside the view.
            cell.top = int16_t(g.frame.top + (row - lp->visible.top) * lp->cellSize.v);
            cell.bottom = std::min<int16_t>(g.rContent.bottom, int16_t(cell.top + lp->cellSize.v));
            cell.left = int16_t(g.frame.left + (col - lp->visible.left) * lp->cellSize.h);
            cell.right = std::min<int16_t>(g.rContent.right, int16_t(cell.left + lp->cellSize.h));
            ClipRect(&cell);
            // Selection is asked for by row, so the cells of a multicolumn row are highlighted
            // together.
            const bool selected = LGetRowSelect(row, list);
            int16_t offset = 0, len = 0;
            // With a row record the offset and length stay 0, because the definition takes the
            // text from the record through getshimdata. Without one they come from the cell's
            // stored data.
            if (!hasshim) LGetCellDataLocation(&offset, &len, Cell{row, col}, list);
            def(lDrawMsg, selected, &cell, Cell{row, col}, offset, len, list);
            // The definition may have disposed or changed the list.
            lp = GetListRec(list);
            if (!lp) return;
        }
    // The bars lie outside the view: they are drawn under the port's own clip, not the last cell's.
    SetClip(saveclip);
    if (lp->vScroll) {
        SetControl32BitValue(lp->vScroll, lp->visible.top);
        Draw1Control(lp->vScroll);
    }
    if (lp->hScroll) {
        SetControl32BitValue(lp->hScroll, lp->visible.left);
        Draw1Control(lp->hScroll);
    }
}

}  // namespace

// ---- the record ----

bool getshim(ListHandle list, Handle* shim) {
    // The result is cleared first, so a caller that gets false holds no handle. The pointer may be
    // null when the answer alone is wanted.
    if (shim) *shim = nilhandle;
    const Handle h{GetListRefCon(list)};
    // The refCon is a plain number that may hold something other than a row record. Validity and
    // size are tested before the bytes are read, so the tag comparison stays inside the handle.
    if (!IsValidList(list) || !HandleValid(h) || GetHandleSize(h) != kShimRecordSize ||
        std::memcmp(HandlePtr(h), kShimTag, 4) != 0)
        return false;
    if (shim) *shim = h;
    return true;
}

void killshim(ListHandle list) {
    Handle shim{};
    if (!getshim(list, &shim)) return;
    const ShimRecord* r = shimof(shim);
    const Handle table = r->linestarts;
    // The table goes with records of the field and dialog modes; for another mode it is left
    // alone. The text and property handles are not touched in any mode.
    if ((r->mode == kShimFieldMode || r->mode == kShimDialogMode) && HandleValid(table)) DisposeHandle(table);
    DisposeHandle(shim);
    // Clearing the refCon makes getshim answer false from here on, so a second killshim, such as
    // the one for the list's close message, does nothing.
    SetListRefCon(list, 0);
}

// The spot keeps its list as a 32-bit reference. A value that no longer names a valid list answers
// 0, so callers treat a stale reference as no list.
ListHandle spotlist(const uint8_t* spot) {
    const ListHandle list = uint32_t(peek32(spot, spottextinstanceoff));
    return IsValidList(list) ? list : 0;
}

int16_t shimfield(uint8_t* spot) {
    const ListHandle list = spotlist(spot);
    if (!islist(spot) || !list) return 0;
    // The old record goes first: its row table describes the earlier text, and attaching a new one
    // would lose the only reference to it.
    killshim(list);
    SetListSelectionFlags(list, uint8_t(peek16(spot, spotliststyleoff) & 0xFF));
    const bool multi = ismulticolumn(spot);
    const bool table303 = multi && styleof(spot) == spotscrollinglist;
    const Handle packed = spotdata(asrecord(spot));
    int32_t start = 0, end = 0;
    // With no text the list ends up without a record, rows or columns, and its stored scrolls
    // return to 0. A count of 0 tells LDelRow and LDelColumn to remove everything.
    if (!HandleValid(packed) || GetHandleSize(packed) == 0 || packedtextrange(packed, &start, &end) != 0 ||
        end <= start) {
        setfieldscroll(spot, 0);
        if (table303) setfieldhscroll(spot, 0);
        LDelRow(0, 0, list);
        LDelColumn(0, 0, list);
        return 0;
    }
    const uint8_t* text = HandlePtr(packed) + start;
    int32_t textlen = end - start;
    // One closing return ends the last row and does not open an empty one: "a", return, "b",
    // return gives two rows. A text of just one return becomes length 0 and gets a record but no
    // rows.
    if (text[textlen - 1] == kReturn) textlen--;
    const int16_t fixed = multi ? getColumnFixedWidth(spot) : int16_t(0);
    int16_t font, size;
    uint8_t face;
    fieldfont(spot, &font, &size, &face);
    // Item widths must be measured in the field's font, so the port's own font is put aside and
    // restored once the scan is done.
    TextFontRecord saved;
    GetTextFont(&saved);
    setportfont(font, size, face);
    std::vector<int32_t> starts;
    int16_t widestitems = 0;
    int32_t widest = 0;
    // Items are counted for a multicolumn list, and measured when no fixed column width is set,
    // since a fixed width replaces the measured one below.
    const int32_t rows = scanrows(text, textlen, &starts, multi, multi && fixed == 0, &widestitems, &widest);
    SetTextFont(&saved);
    if (multi && fixed > 0) widest = fixed;
    const int32_t selflags = int32_t(peek16(spot, spotliststyleoff));
    // The record must be attached before setcellsize runs, because that looks it up to find the
    // column width of a multicolumn list.
    if (int16_t err = attachshim(list, kShimFieldMode, packed, textlen, starts, selflags, multi ? widest : 0,
                                 spotuserprops(asrecord(spot))))
        return err;
    setcellsize(spot);
    LDelRow(0, 0, list);
    if (multi) {
        LDelColumn(0, 0, list);
        // The column count is the item count of the widest row: rows of 2, 4 and 3 items give 4
        // columns, and shorter rows show empty cells. A text that yields no items still gets one
        // column.
        LAddColumn(std::max<int16_t>(widestitems, 1), 0, list);
    } else {
        // Without the flag a row is one cell, also when the list had the columns of a multicolumn text.
        Rect data;
        GetListDataBounds(list, &data);
        if (data.right != 1) {
            LDelColumn(0, 0, list);
            LAddColumn(1, 0, list);
        }
    }
    // Rows are added empty. Their text is looked up in the record when a cell is drawn, so it is
    // not copied into the list's cells.
    if (textlen != 0) LAddRow(int16_t(rows), 0, list);
    // This comes last because the stored scroll can be applied only once the rows exist.
    if (styleof(spot) == spotscrollinglist) bringlistback(spot);
    return 0;
}

int16_t shimasklist(ListHandle list, Handle text) {
    if (!IsValidList(list)) return 0;
    killshim(list);
    SetListSelectionFlags(list, 0);
    int32_t length = HandleValid(text) ? GetHandleSize(text) : 0;
    // A dialog's text ends at its first zero byte, or at the handle's end when it has none.
    if (length > 0) {
        const void* nul = std::memchr(HandlePtr(text), 0, size_t(length));
        if (nul) length = int32_t(static_cast<const uint8_t*>(nul) - HandlePtr(text));
    }
    if (length <= 0) {
        LDelRow(0, 0, list);
        LDelColumn(0, 0, list);
        return 0;
    }
    std::vector<int32_t> starts;
    int16_t items = 0;
    int32_t widest = 0;
    const int32_t rows = scanrows(HandlePtr(text), length, &starts, false, false, &items, &widest);
    if (int16_t err = attachshim(list, kShimDialogMode, text, length, starts, 0, 0, nilhandle)) return err;
    LDelRow(0, 0, list);
    Rect data;
    GetListDataBounds(list, &data);
    // An earlier empty text removed the columns, so one is added back when there is none.
    // Otherwise the existing columns are kept.
    if (data.right == 0) LAddColumn(1, 0, list);
    // The scan also counts the row after the last return, and that one is not added. "a", return,
    // "b", return scans as three rows, and two are added.
    LAddRow(int16_t(rows - 1), 0, list);
    return 0;
}

namespace {

// The row's range of the record's text: false when the list has no record of a known mode or no such
// row. The text may have changed under a stale record: nothing past what the handle holds is given.
bool shimrowrange(ListHandle list, int32_t row, ShimRecord* r, Rect* data, const uint8_t** chars,
                  int32_t* from, int32_t* to) {
    Handle shim{};
    if (!getshim(list, &shim)) return false;
    *r = *shimof(shim);
    if (r->mode != kShimFieldMode && r->mode != kShimDialogMode && r->mode != kShimDialogMode16) return false;
    GetListDataBounds(list, data);
    const Handle table = r->linestarts;
    const int32_t entries = HandleValid(table) ? GetHandleSize(table) / 4 : 0;
    // The list's row count and the table are checked separately, since either may be out of step
    // with the other. Entry row + 1 must exist because it holds the row's end.
    if (row < 0 || row >= data->bottom || row + 1 >= entries) return false;
    int32_t available = 0;
    if (!shimtext(*r, chars, &available)) return false;
    // The smaller of the present text and the length at the time of building bounds both ends, so
    // a text that has shrunk gives a shortened or empty row.
    const int32_t limit = std::min(available, r->textlen);
    *from = entry(table, row);
    *to = entry(table, row + 1);
    // Past row 0 the entry is the position of the preceding return, which is not part of the row.
    if (row > 0) ++*from;
    *from = std::clamp(*from, int32_t(0), limit);
    *to = std::clamp(*to, *from, limit);
    return true;
}

}  // namespace

// The answer is the whole row, tabs included. It points into the text handle itself, so it holds
// only as long as that text is neither changed nor disposed of.
bool getshimrow(ListHandle list, int32_t row, const uint8_t** text, int32_t* length) {
    ShimRecord r{};
    Rect data{};
    const uint8_t* chars = nullptr;
    int32_t from = 0, to = 0;
    if (!shimrowrange(list, row, &r, &data, &chars, &from, &to)) return false;
    *text = chars + from;
    *length = to - from;
    return true;
}

bool getshimdata(ListHandle list, Cell cell, const uint8_t** text, int16_t* length, int16_t* align) {
    ShimRecord r{};
    Rect data{};
    const uint8_t* chars = nullptr;
    int32_t from = 0, to = 0;
    if (!shimrowrange(list, cell.v, &r, &data, &chars, &from, &to)) return false;
    // Tabs split a row only in a field list with more than one column. In a list of one column, or
    // of a dialog, the column number is ignored and the cell is the whole row.
    if (r.mode == kShimFieldMode && data.right > 1) {
        int32_t item = 0, at = from;
        // Steps over as many tabs as the column number. For "a", tab, "bb", tab, "c" and column 1
        // it stops at offset 2, and the item then runs to the next tab at offset 4: "bb".
        while (item < cell.h && at < to) {
            if (chars[at++] == kTab) item++;
        }
        // A row with fewer items gives an empty cell and still succeeds. A false answer would make
        // the definition fall back to the cell's own bytes.
        if (item < cell.h) {
            to = from;
        } else {
            from = at;
            int32_t stop = from;
            while (stop < to && chars[stop] != kTab) stop++;
            to = stop;
        }
    }
    *text = chars + from;
    *length = int16_t(std::min<int32_t>(to - from, 32767));
    if (align) *align = r.mode == kShimFieldMode ? fieldalign(r.text) : int16_t(0);
    return true;
}

// 0 means no fixed width, and columns are then measured from the text. A value that does not read
// as a number also gives 0.
int16_t getColumnFixedWidth(const uint8_t* spot) {
    return numericprop(spot, "columnWidth", 0);
}

// The default applies when the property is absent. One that is present but unreadable as a number
// counts as no padding.
int16_t getColumnPad(const uint8_t* spot) {
    return numericprop(spot, "columnPad", kDefaultColumnPad);
}

Rect listviewrect(const uint8_t* spot) {
    Rect view = spotbounds(asrecord(spot));
    if (styleof(spot) == spotscrollinglist) {
        const int16_t width = fieldbarwidth(spot);
        // The vertical bar's width comes off the right side. A multicolumn list also gives up room
        // at the bottom, one pixel less than that width, for its horizontal bar.
        view.right = int16_t(view.right - width);
        if (ismulticolumn(spot)) view.bottom = int16_t(view.bottom - width + 1);
    }
    InsetRect(&view, spotpenwidth(asrecord(spot)), spotpenheight(asrecord(spot)));
    if (view.right == view.left) view.right++;
    return view;
}

void setcellsize(uint8_t* spot) {
    const ListHandle list = spotlist(spot);
    if (!mainglobals.appshell.currwind.window || !list) return;
    FontInfo info{};
    // This also leaves the port in the field's font, which the column measuring further down
    // depends on, so it has to come first.
    const int16_t rowheight = std::max<int16_t>(fieldlineheight(spot, &info), 0);
    const Rect view = listviewrect(spot);
    Rect old;
    GetListViewBounds(list, &old);
    if (!samerect(view, old)) {
        SetListViewBounds(list, &view);
        if (styleof(spot) == spotscrollinglist) {
            if (const ControlRef bar = GetListVerticalScrollBar(list)) {
                HideControl(bar);
                Rect r;
                controlrect(spot, &r);
                SetControlBounds(bar, &r);
            }
        }
    }
    int32_t width = view.right - view.left;
    Handle shim{};
    // Without a record there is no text range to measure, so the column takes the view's full
    // width, as in a list of one column.
    if (ismulticolumn(spot) && getshim(list, &shim)) {
        const int16_t fixed = getColumnFixedWidth(spot);
        // A fixed width is used as it is, without the padding that is added to a measured one.
        if (fixed > 0) {
            width = fixed;
        } else {
            const uint8_t* chars = nullptr;
            int32_t available = 0;
            const ShimRecord r = *shimof(shim);
            int32_t sum = 0;
            if (shimtext(r, &chars, &available)) sum = widestsegment(chars, std::min(available, r.textlen));
            // The column is the widest segment plus the padding: 80 pixels and a padding of 10
            // make 90. A sum of 0 keeps the view's width.
            sum += getColumnPad(spot);
            if (sum > 0) width = sum;
        }
    }
    LCellSize(Point{rowheight, int16_t(std::clamp<int32_t>(width, 1, 32767))}, list);
}

// Disposing of the list sends its definition the close message, on which MyListDefinition releases
// the row record. The spot's reference is not touched, so the caller clears or replaces it.
void disposefieldlist(ListHandle list) {
    if (!IsValidList(list)) return;
    LSetDrawingMode(false, list);
    LDispose(list);
}

int16_t forcelistload(uint8_t* spot, bool reuse) {
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (!window) return 0;
    const bool scrolling = styleof(spot) == spotscrollinglist;
    ListHandle list = spotlist(spot);
    // A list kept from before a change of style lacks or has the wrong scroll bars: it is made again.
    if (list && reuse &&
        ((GetListVerticalScrollBar(list) != 0) != scrolling ||
         (GetListHorizontalScrollBar(list) != 0) != (scrolling && ismulticolumn(spot)))) {
        disposefieldlist(list);
        list = 0;
    }
    // Without reuse a new list simply overwrites the spot's reference. A list still held there
    // must be disposed of beforehand, as setlistmode does.
    if (!reuse || !list) {
        const Rect view = listviewrect(spot);
        // The list starts with one column and no rows; shimfield fills in the rows from the
        // field's text.
        const Rect data{0, 0, 0, 1};
        list = LNew(&view, &data, Point{0, 0}, MyListDefinition, window, false, false,
                    scrolling && ismulticolumn(spot), scrolling);
        poke32(spot, spottextinstanceoff, int32_t(list));
        if (!list) return 0;
    }
    const Rect view = listviewrect(spot);
    SetListViewBounds(list, &view);
    FontInfo info{};
    const int16_t height = std::max<int16_t>(fieldlineheight(spot, &info), 1);
    LCellSize(Point{height, int16_t(view.right - view.left)}, list);
    // The baseline is set so that the font is centred in the cell. For a height of 16, an ascent
    // of 10 and a descent of 3 it lies at 10 + 3 / 2 = 11.
    SetListCellIndent(
        list, Point{int16_t(info.ascent + (height - info.ascent - info.descent) / 2), kCellTextIndent});
    if (scrolling) parkbars(list);
    // Drawing stays off between updates, so rebuilding rows and scrolling do not paint.
    // drawthelist switches it on around the actual drawing.
    LSetDrawingMode(false, list);
    return shimfield(spot);
}

int16_t setlistmode(uint8_t* spot, bool on, int16_t style) {
    // A spot of another kind is left as it is, and the answer is still the requested state.
    if (peek16(spot, spotkindoff) != spotfieldkind) return on;
    auto dispose = [&] {
        if (const ListHandle list = spotlist(spot)) disposefieldlist(list);
        poke32(spot, spottextinstanceoff, 0);
    };
    if (on) {
        // The old state is read before the type is overwritten, and the old list goes before the
        // new type is stored.
        const bool waslist = islist(spot) != 0;
        if (waslist) dispose();
        poke16(spot, spottypeoff, style);
        // A field that was no list may hold some other reference here. It is cleared without being
        // disposed of, so that it is not taken for a list.
        if (!waslist) poke32(spot, spottextinstanceoff, 0);
        forcelistload(spot, false);
        if (!waslist) {
            setfieldscroll(spot, 0);
            if (const ListHandle list = spotlist(spot))
                SetListSelectionFlags(list, uint8_t(peek16(spot, spotliststyleoff) & 0xFF));
        }
        return on;
    }
    // Switching off removes the list but leaves the spot's type as it was, and the style is not
    // used. If the type is still a list style, the next drawthelist makes a new list.
    if (islist(spot)) dispose();
    return on;
}

void bringlistback(uint8_t* spot) {
    const ListHandle list = spotlist(spot);
    ListRec* lp = GetListRec(list);
    if (!lp || styleof(spot) != spotscrollinglist) return;
    // The list goes to the row the spot keeps, as far as its rows reach; the spot keeps where it went.
    fieldlists().scrolltostored(spot);
    setfieldscroll(spot, lp->visible.top);
    if (ismulticolumn(spot)) setfieldhscroll(spot, lp->visible.left);
    // Closes the gap below the last row after the text got shorter or the view taller. A view 100
    // high with rows of 20 fits 5; if rows 8 and 9 of 10 are shown, the list scrolls by 2 - 5 = -3
    // and starts at row 5.
    if (lp->cellSize.v > 0) {
        const int32_t fit = (lp->rView.bottom - lp->rView.top) / lp->cellSize.v;
        const int32_t shown = std::min(lp->visible.bottom, lp->dataBounds.bottom) - lp->visible.top;
        if (fit >= shown && getfieldscroll(spot) != 0) {
            LScroll(0, int16_t(shown - fit), list);
            // The record is fetched again after the scroll, and the spot then keeps the row the
            // list really reached.
            lp = GetListRec(list);
            setfieldscroll(spot, lp->visible.top);
        }
    }
    if (lp->cellSize.h > 0) {
        const int32_t fit = (lp->rView.right - lp->rView.left) / lp->cellSize.h;
        const int32_t shown = std::min(lp->visible.right, lp->dataBounds.right) - lp->visible.left;
        if (fit >= shown && lp->visible.left != 0) {
            LScroll(int16_t(shown - fit), 0, list);
            lp = GetListRec(list);
            setfieldhscroll(spot, lp->visible.left);
        }
    }
}

// ---- drawing ----

void MyListDefinition(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t dataOffset,
                      int16_t dataLen, ListHandle list) {
    // Sent while the list is being disposed of: the row record is released here, so whoever
    // disposes of the list need not do it.
    if (message == lCloseMsg) {
        killshim(list);
        return;
    }
    // A highlight message redraws the whole cell in its new state, just as a draw message does.
    if (message != lDrawMsg && message != lHiliteMsg) return;
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    if (saved != lp->port) SetPort(lp->port);
    RgnHandle oldclip = NewRgn(), cellclip = NewRgn();
    GetClip(oldclip);
    RectRgn(cellclip, cellRect);
    // The cell is intersected with the clip found on entry, so drawing stays inside both. Clip,
    // pen, colours and port are put back at the end, since the next cell and the caller rely on
    // them.
    SectRgn(oldclip, cellclip, cellclip);
    SetClip(cellclip);
    PenState pen;
    GetPenState(&pen);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    PenNormal();
    const bool dimmed = listShouldBeGrayed(lp->window);
    RGBBackColor(selected ? (dimmed ? &kDimmedSelectedBack : &kSelectedBack) : &kWhite);
    // White text goes with the active selection's background alone. A dimmed selection keeps black
    // text on its grey.
    RGBForeColor(selected && !dimmed ? &kWhite : &kBlack);
    EraseRect(cellRect);
    FontInfo info{};
    GetFontInfo(&info);
    const int16_t height = int16_t(cellRect->bottom - cellRect->top);
    // The list's cell height is used and not the rectangle's, because the last row's rectangle may
    // be cut short by the view. Its text then keeps the same baseline and is clipped.
    const int16_t down =
        int16_t(info.ascent + (GetListRec(list)->cellSize.v - info.ascent - info.descent) / 2);
    SetListCellIndent(list, Point{down, kCellTextIndent});
    (void)height;
    const uint8_t* text = nullptr;
    int16_t length = 0, align = 0;
    // No record, or no such row in it, leads to the cell's own bytes, limited by the length the
    // caller passed.
    if (!getshimdata(list, cell, &text, &length, &align)) {
        text = nullptr;
        length = 0;
        align = 0;
        int16_t len = 0;
        const uint8_t* own = LGetCellData(cell, list, &len);
        (void)dataOffset;
        if (own && dataLen > 0) {
            text = own;
            length = std::min(len, dataLen);
        }
    }
    while (length > 0 && isblank(text[length - 1])) length--;
    // Trailing blanks are gone by now, so a cell of nothing but blanks shows just its background.
    // Trimming also keeps blanks from shifting right-aligned or centred text.
    if (text && length > 0) {
        const int16_t width = std::max<int16_t>(TextWidth(text, 0, length), 0);
        const int16_t room =
            std::max<int16_t>(int16_t(cellRect->right - cellRect->left - 2 * kCellTextIndent), 0);
        const uint8_t mark = kEllipsis;
        // A cell too narrow for the ellipsis draws no text at all. Text that is too wide is cut in
        // the middle when the alignment is -1 or 1, and at the end otherwise.
        if (room >= TextWidth(&mark, 0, 1)) {
            std::string shown(reinterpret_cast<const char*>(text), size_t(length));
            if (width > room) shown = truncated(text, length, room, align == -1 || align == 1);
            const int16_t w = TextWidth(shown.data(), 0, int16_t(shown.size()));
            // Alignment -1 sets the text against the right indent, 1 centres it in the room, and
            // other values start it at the left indent.
            int32_t x;
            if (align == -1)
                x = cellRect->right - kCellTextIndent - w;
            else if (align == 1)
                x = cellRect->left + (room - w) / 2;
            else
                x = cellRect->left + kCellTextIndent;
            // Keeps the text from starting left of the indent, whatever the alignment worked out.
            x = std::max<int32_t>(x, cellRect->left + kCellTextIndent);
            MoveTo(int16_t(x), int16_t(cellRect->top + down));
            if (w > 0) DrawText(shown.data(), 0, int16_t(shown.size()));
        }
    }
    RGBForeColor(&fore);
    RGBBackColor(&back);
    SetClip(oldclip);
    SetPenState(&pen);
    DisposeRgn(oldclip);
    DisposeRgn(cellclip);
    SetPort(saved);
}

void listsetup(ListHandle list) {
    ListGeometryState& g = geometry();
    const ListRec* lp = GetListRec(list);
    // The state is reset first, so a list that no longer exists leaves empty rectangles and not
    // those of the list before it.
    g = ListGeometryState{};
    g.lh = list;
    if (!lp) return;
    g.selFlags = lp->selFlags;
    g.frame = g.rContent = g.rTrack = lp->rView;
    g.contentHeight = int16_t(lp->rView.bottom - lp->rView.top);
    // At least 1, because the view's height is divided by it.
    const int16_t cell = std::max<int16_t>(lp->cellSize.v, 1);
    g.numWholeRows = g.numVisibleRows = int16_t(g.contentHeight / cell);
    g.totalRows = int16_t(lp->dataBounds.bottom - lp->dataBounds.top);
    // A partly visible row at the bottom counts as visible. A view 100 high with rows of 30 has 3
    // whole rows and 4 visible ones, and the row total goes up by one as well.
    if (g.numWholeRows != 0 && g.contentHeight % cell != 0) {
        g.numVisibleRows++;
        g.totalRows++;
    }
    // A negative inset enlarges the tracking rectangle by 15 pixels on each side.
    InsetRect(&g.rTrack, -15, -15);
    if (lp->vScroll)
        g.rVBar = Rect{lp->rView.top, lp->rView.right, lp->rView.bottom, int16_t(lp->rView.right + 15)};
}

void myLUpdate(RgnHandle region, ListHandle list) {
    GrafPtr saved = 0;
    GetPort(&saved);
    // drawcells reads the frame from the shared geometry, so it has to be filled for this list
    // first.
    listsetup(list);
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    SetPort(lp->port);
    lockscreen();
    drawcells(list);
    unlockscreen();
    // A port that belongs to no window is drawn but has nothing to invalidate. For a window the
    // region's bounding box is marked, not its exact shape.
    if (region && GetWindowFromPort(lp->port)) {
        Rect box;
        GetRegionBounds(region, &box);
        InvalWindowRect(GetWindowFromPort(lp->port), &box);
    }
    SetPort(saved);
}

void refreshlist(bool flush) {
    // Redraws the list that listsetup saw last, with the geometry recorded then; nothing is
    // measured again. The list's port stays the current one afterwards.
    const ListHandle list = geometry().lh;
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    SetPort(lp->port);
    lockscreen();
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    listbackground(lp->port);
    EraseRect(&lp->rView);
    RgnHandle& rgn = renderingown().listrgn;
    if (!rgn) rgn = NewRgn();
    GetPortVisibleRegion(lp->port, rgn);
    drawcells(list);
    SetThemeDrawingState(state, true);
    unlockscreen();
    if (flush) QDFlushPortBuffer(lp->port, rgn);
}

bool listShouldBeGrayed(WindowRef window) {
    // The tests run from the most specific to the most general, and the first that applies
    // decides. Printing comes first: a printed list is not dimmed, whatever the windows are doing.
    if (renderingown().printing) return false;
    // listspot is set while drawthelist runs. A spot there that is not a field and lacks the
    // autodim flag stays undimmed.
    if (const uint8_t* spot = mainglobals.rendering.listspot;
        spot && peek16(spot, spotkindoff) != spotfieldkind && !(peek32(spot, spotflagsoff) & spotflagautodim))
        return false;
    if (!window) window = mainglobals.appshell.currwind.window;
    const bool dimmed = mainglobals.appshell.inbackground != 0;
    WindowRef front = 0;  // the front non-floating window
    for (const WindowRef w : WindowsFrontToBack())
        if (GetWindowClass(w) != kFloatingWindowClass) {
            front = w;
            break;
        }
    // An alert or modal dialog of the runtime in front (a modal window that is none of the runtime's
    // own windows) is what is judged: its lists are live while it holds the user.
    if (front) {
        const int16_t cls = GetWindowClass(front);
        if ((cls == kModalWindowClass || cls == kMovableModalWindowClass) &&
            !windowkind(front, kClassRuntimeWindows))
            window = front;
    }
    if (!window) return dimmed;
    // Where the window has a root control, its active state settles the matter, and neither the
    // front window nor the background state is looked at.
    if (ControlRef root = 0; GetRootControl(window, &root) == noErr && root) return !IsControlActive(root);
    for (const int16_t classcode : kListDimByFrontClasses)
        if (windowkind(window, classcode)) return window != front;
    return dimmed;
}

// Leaves the port's theme background and pattern changed. refreshlist and drawthelist save the
// theme drawing state before calling it and restore it when they are done.
void listbackground(GrafPtr port) {
    NormalizeThemeDrawingState();
    SetThemeBackground(kThemeBrushDocumentWindowBackground, GetPixDepth(GetPortPixMap(port)), true);
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
}

int16_t drawthelist(SpotRecord* spot, Handle spots, int16_t index) {
    // The bytes are a view of the same record, so scrolls and references written through b also
    // change the caller's spot.
    uint8_t* b = spotbytes(spot);
    if (!mainglobals.appshell.currwind.window || !islist(b)) return 0;
    ListHandle list = spotlist(b);
    if (!list) {
        forcelistload(b, false);
        list = spotlist(b);
        if (!list) return 0;
    }
    // The spot list keeps the list made for the spot (here or by the caller).
    SpotRecord stored;
    // The stored spot is a separate copy. If it names a different valid list, that one is disposed
    // of before its reference is replaced, since nothing would hold it afterwards.
    if (getspotat(spots, index, &stored) && spottextinstance(&stored) != list) {
        if (const ListHandle other = spotlist(spotbytes(&stored))) disposefieldlist(other);
        setspottextinstance(&stored, list);
        putspotat(spots, index, &stored);
    }
    setcellsize(b);
    int16_t font, size;
    uint8_t face;
    fieldfont(b, &font, &size, &face);
    GrafPtr port = 0;
    GetPort(&port);
    lockscreen();
    // The list is pointed at the current port, so it draws wherever the card is being drawn.
    SetListPort(list, port);
    const Rect view = listviewrect(b);
    Rect old;
    GetListViewBounds(list, &old);
    if (!samerect(view, old)) SetListViewBounds(list, &view);
    // Set for the time of the drawing, so that listShouldBeGrayed can judge the spot. It points
    // into the caller's record and is therefore cleared as soon as the cells are drawn.
    mainglobals.rendering.listspot = b;
    mainglobals.rendering.listbusy = list;
    setportfont(font, size, face);
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    listbackground(port);
    if (spothasflag(spot, spotflagautodim) && listShouldBeGrayed(0))
        SetThemePen(kDimmedListPen, GetPixDepth(GetPortPixMap(port)), true);
    EraseRect(&view);
    const bool scrolling = spottype(spot) == spotscrollinglist;
    if (scrolling) {
        fieldlists().scrolltostored(b);
        bringlistback(b);
    }
    // The scrolling above ran with drawing off, so the list paints once, at its final place.
    LSetDrawingMode(true, list);
    RgnHandle region = NewRgn();
    GetPortVisibleRegion(port, region);
    listsetup(list);
    // A multicolumn list is drawn by the list's own update, every other one by the program's; both
    // draw each visible cell through the list's definition.
    if (ismulticolumn(b))
        LUpdate(region, list);
    else
        drawcells(list);
    LSetDrawingMode(false, list);
    mainglobals.rendering.listspot = nullptr;
    mainglobals.rendering.listbusy = 0;
    if (spothasflag(spot, spotflagshowframe)) {
        Rect frame = spotbounds(spot);
        if (spotshowpen(spot)) InsetRect(&frame, 1, 1);
        const WindowRef w = mainglobals.appshell.currwind.window;
        DrawThemeEditTextFrame(&frame, windowseam().IsWindowHilited(w));
    }
    if (scrolling) {
        const ListRec* lp = GetListRec(list);
        const int16_t barwidth = fieldbarwidth(b);
        if (lp && barwidth > 0) {
            Rect bar;
            controlrect(b, &bar);
            // The vertical bar gives up its lowest part so that it does not overlap the horizontal
            // one in the corner.
            if (ismulticolumn(b)) bar.bottom = int16_t(bar.bottom - barwidth);
            const int32_t rows = lp->dataBounds.bottom, h = std::max<int16_t>(lp->cellSize.v, 1);
            // The pixels that do not fit are turned into a scroll range by rounding up to whole
            // rows. Ten rows of 20 in a view of 90 hide 110 pixels, so the maximum is (110 + 19) /
            // 20 = 6.
            const int32_t hidden = std::max<int32_t>(0, rows * h - (lp->rView.bottom - lp->rView.top));
            const int32_t maximum = (hidden + h - 1) / h;
            const bool active = !listShouldBeGrayed(0);
            DrawScrollBarInPort(&bar, std::clamp<int32_t>(lp->visible.top, 0, maximum), 0, maximum,
                                rows - hidden / h + 1, active);
            if (ismulticolumn(b) && lp->hScroll) {
                Rect hbar;
                hcontrolrect(b, &hbar);
                const int32_t cols = lp->dataBounds.right, w = std::max<int16_t>(lp->cellSize.h, 1);
                const int32_t hhidden = std::max<int32_t>(0, cols * w - (lp->rView.right - lp->rView.left));
                const int32_t hmax = (hhidden + w - 1) / w;
                DrawScrollBarInPort(&hbar, std::clamp<int32_t>(lp->visible.left, 0, hmax), 0, hmax,
                                    cols - hhidden / w + 1, active);
            }
        }
        parkbars(list);
    }
    DisposeRgn(region);
    SetThemeDrawingState(state, true);
    // The scrolls the list came back to belong to the stored spot too.
    if (scrolling && getspotat(spots, index, &stored)) {
        setfieldscroll(spotbytes(&stored), getfieldscroll(b));
        setfieldhscroll(spotbytes(&stored), getfieldhscroll(b));
        putspotat(spots, index, &stored);
    }
    return unlockscreen();
}

void cleanspots(Handle spots) {
    const int16_t n = spotcount(spots);
    lockscreen();
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || !islist(spotbytes(&s))) continue;
        const ListHandle list = spotlist(spotbytes(&s));
        if (!list) continue;
        uint8_t* b = spotbytes(&s);
        if (ismulticolumn(b) && spottype(&s) == spotscrollinglist) {
            // The scroll is relative, so going back by the stored amount reaches the start when
            // the list stands where the spot says. Drawing and bringlistback keep the two in step.
            LScroll(int16_t(-getfieldhscroll(b)), 0, list);
            setfieldhscroll(b, 0);
        }
        LScroll(0, int16_t(-getfieldscroll(b)), list);
        setfieldscroll(b, 0);
        const uint8_t flags = GetListSelectionFlags(list);
        // The flag excludes empty cells from highlighting, and the cells of a list with a row
        // record hold no bytes of their own. It is off while the rows are deselected, and the old
        // flags then come back.
        SetListSelectionFlags(list, uint8_t(flags & ~lNoNilHilite));
        Rect data;
        GetListDataBounds(list, &data);
        for (int16_t row = 0; row < data.bottom; row++) LSetSelect(false, Cell{row, 0}, list);
        SetListSelectionFlags(list, flags);
        // The spot was changed as a local copy, so the cleared scrolls reach the spot list only
        // through this call.
        putspotat(spots, i, &s);
    }
    unlockscreen();
}

void cleanlist() {
    cleanspots(mainglobals.appshell.currwind.cardspots);
    cleanspots(mainglobals.appshell.currwind.backspots);
}

void putdownlists(Handle spots) {
    // Scrolls and selection are reset while the lists still exist, because cleanspots skips a spot
    // whose list is gone.
    cleanspots(spots);
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotfieldkind || !spottextinstance(&s)) continue;
        const int16_t style = spottype(&s);
        if (style != spotlistfield && style != spotscrollinglist) continue;
        setlistmode(spotbytes(&s), false, 0);
        // Stores the cleared reference. The type remains a list style, so the list is made again
        // when the field is next drawn.
        putspotat(spots, i, &s);
    }
}

// ---- text settings ----

void GetTextFont(TextFontRecord* record) {
    // Reads the current port, so the matching SetTextFont must run with that same port set.
    GrafPtr port = 0;
    GetPort(&port);
    *record = TextFontRecord{};
    GetPortTextStyle(port, &record->font, &record->size, &record->face);
}

void SetTextFont(const TextFontRecord* record) {
    TextFont(record->font);
    TextFace(record->face);
    TextSize(record->size);
}

// ---- the seam ----

namespace {

// Passes the seam's calls on to the functions above and to the toolbox, narrowing wide numbers to
// the 16-bit cells they take. The leading :: reaches the global function where a method has the
// same name; without it the method would call itself.
class FieldLists final : public ListSeam {
  public:
    void forcelistload(uint8_t* spot, int16_t flag) override { ::forcelistload(spot, flag != 0); }
    void scrolltostored(uint8_t* spot) override {
        const ListHandle list = spotlist(spot);
        const ListRec* lp = GetListRec(list);
        if (!lp) return;
        // LScroll takes a distance, not a position: a stored row of 12 with row 5 on top scrolls
        // by 7. The limits keep the difference within 16 bits.
        const int32_t dv = getfieldscroll(spot) - lp->visible.top;
        const int32_t dh = getfieldhscroll(spot) - lp->visible.left;
        LScroll(int16_t(std::clamp<int32_t>(dh, -32767, 32767)),
                int16_t(std::clamp<int32_t>(dv, -32767, 32767)), list);
    }
    bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) override {
        // Numbers outside 0 to 32767 are refused, since narrowing them could name a different
        // cell.
        if (v < 0 || h < 0 || v > 32767 || h > 32767) return false;
        int16_t len = 0;
        if (!::getshimdata(list, Cell{int16_t(v), int16_t(h)}, text, &len, nullptr)) return false;
        *length = len;
        return true;
    }
    void listsize(uint32_t list, int32_t* rows, int32_t* columns) override {
        Rect data;
        GetListDataBounds(list, &data);
        *rows = data.bottom;
        *columns = data.right;
    }
    void listcellsize(uint32_t list, int16_t* width, int16_t* height) override {
        Point size;
        GetListCellSize(list, &size);
        *width = size.h;
        *height = size.v;
    }
    bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t list) override {
        Cell c{int16_t(std::clamp<int32_t>(*v, 0, 32767)), int16_t(std::clamp<int32_t>(*h, 0, 32767))};
        const bool found = ::LGetSelect(next, &c, list);
        // The position is written back only when a search for the next selected cell found one. A
        // plain test of a cell leaves the caller's numbers alone.
        if (next && found) {
            *v = c.v;
            *h = c.h;
        }
        return found;
    }
    void LSetSelect(bool on, int32_t v, int32_t h, uint32_t list) override {
        if (v < 0 || h < 0 || v > 32767 || h > 32767) return;
        ::LSetSelect(on, Cell{int16_t(v), int16_t(h)}, list);
    }
    uint8_t listselflags(uint32_t list) override { return GetListSelectionFlags(list); }
    void setlistselflags(uint32_t list, uint8_t flags) override { SetListSelectionFlags(list, flags); }
    bool IsValidControlHandle(ControlRef control) override { return ::IsValidControlHandle(control); }
    OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size,
                                void* buffer) override {
        uint32_t actual = 0;
        return ::GetControlProperty(control, creator, tag, size, &actual, buffer);
    }
    void SetControlValue(ControlRef control, int16_t value) override { SetControl32BitValue(control, value); }
    void HiliteControl(ControlRef control, int16_t part) override { ::HiliteControl(control, part); }
};

FieldLists gFieldLists;

}  // namespace

ListSeam& fieldlists() {
    return gFieldLists;
}

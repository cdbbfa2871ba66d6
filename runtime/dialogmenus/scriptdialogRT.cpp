// Script dialogs (see scriptdialogRT.h).
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/memory/Memory.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ThemeControls.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr ResType kDialogType = 0x444C4F47;   // 'DLOG'
constexpr ResType kItemsType = 0x4449544C;    // 'DITL'
constexpr ResType kControlType = 0x434E544C;  // 'CNTL'
constexpr ResType kListType = 0x6C646573;     // 'ldes': a list box's rows and columns
constexpr ResType kMenuType = 0x4D454E55;     // 'MENU'
// Byte offsets of big-endian words in the two resources: an 'ldes' has its row count at bytes 2
// and 3, and a 'CNTL' has its value at bytes 8 and 9, after the 8-byte rectangle.
constexpr size_t kListRows = 2;
constexpr size_t kControlValue =
    8;  // the value's word of a 'CNTL'               // the rows' word of an 'ldes'
constexpr int32_t kViewTicks = 60;  // the view filter's deadline after its first call
// The first four codes are consecutive and in the order of kPartNames. click adds an index to
// kPartUp and clickondisplay subtracts kPartUp to get one, so the two lists must change together.
constexpr int16_t kPartUp = 20, kPartDown = 21, kPartPageUp = 22, kPartPageDown = 23, kPartThumb = 129;
constexpr int16_t kPage = 10;
constexpr uint8_t kEscape = 27, kReturn = 13, kEnter = 3, kTab = 9, kBackspace = 8;
constexpr const char* kPartNames[] = {"up", "down", "pageup", "pagedown"};  // the terminal's scroll parts
// Kept out of kPartNames on purpose of the lookup in click: no name there matches it, so the bar
// ends the display without being stepped.
constexpr const char* kThumbName = "thumb";
// The title bar's strip above a dialog's content: from 23 to 5 pixels above its top, 8 pixels wider
// on each side.
constexpr int16_t kTitleStripTop = 23, kTitleStripBottom = 5, kTitleStripSide = 8;
// An item's state text starts with five characters: kind, visible, enabled, value and a backslash.
// "bve-\OK" is a visible, enabled button without a Command key, titled OK; what follows the
// backslash is the item's own text.
constexpr int16_t kHeader = 5;
constexpr int32_t kMaxListRows =
    32000;  // the most rows a list holds  // the item state text's header characters

DialogMenusOwn& state() {
    return dialogmenusown();
}

// Lower-cases the ASCII letters only; bytes above 127 come back unchanged, so accented letters
// compare exactly.
uint8_t folded(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}

// The first character of a state text. An unknown kind gives 0, for which getitemstring returns an
// empty text, and applyvariables passes over a text that short.
char kindletter(int16_t kind) {
    switch (kind) {
    case kItemUser:
        return 'u';
    case kItemButton:
        return 'b';
    case kItemCheckBox:
        return 'x';
    case kItemRadio:
        return 'r';
    case kItemControl:
        return 'c';
    case kItemStaticText:
        return 's';
    case kItemEditText:
        return 'e';
    case kItemIcon:
        return 'i';
    case kItemPicture:
        return 'p';
    default:
        return 0;
    }
}

std::string pstring(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Cuts the text at 255 bytes, the most the length byte can count.
void tostr255(const std::string& s, Str255 out) {
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = uint8_t(n);
    if (n) std::memcpy(out + 1, s.data(), n);
}

// The text of a variable's value, at most 255 bytes.
std::string vartext(const VarRecord& rec) {
    // Starting from the empty string makes a variable without a cell read as empty text instead of
    // leaving the buffer unset.
    Str255 s = {0};
    if (fred* cell = handfred(rec.cell)) fredtostring(cell, s);
    return pstring(s);
}

int16_t storevar(const VarRecord& rec, const std::string& text) {
    fred* cell = handfred(rec.cell);
    if (!cell) return kErrNoMemory;
    Str255 s;
    tostr255(text, s);
    return stringtofred(s, cell);
}

// A table handle that is not live counts as no variables, so the loops over the table do nothing
// and a lookup ends as not found.
int32_t countvars(Handle table) {
    return HandleIsLive(table) ? int32_t(GetHandleSize(table) / Size(sizeof(VarRecord))) : 0;
}

// The pointer goes into the handle's own block. Callers ask for it again at each access rather
// than keep it, since adding a variable may resize the table and move the block.
VarRecord* records(Handle table) {
    return reinterpret_cast<VarRecord*>(HandlePtr(table));
}

// The open projects' resource forks join the resource chain the first time a dialog looks there
// (read only; a project without a resource fork stays without).
void openprojectresources() {
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) joinresources(p);
}

// A resource of the open resource files (the chain from the top), then of the application.
Handle getresource(ResType type, int16_t id) {
    // The caller owns the handle it gets and disposes of it once the bytes are read.
    if (Handle h = GetChainResource(type, id)) return h;
    return GetAppResourceHandle(type, id);
}

// The bytes belong to the handle, so whatever is needed from them has to be read out before the
// handle is disposed of.
const uint8_t* bytesof(Handle h, size_t* length) {
    *length = size_t(GetHandleSize(h));
    return reinterpret_cast<const uint8_t*>(HandlePtr(h));
}

// Fills the resource controls from their 'CNTL' (and a list box's rows from its 'ldes'); false when
// one is missing or damaged.
bool readcontrols(std::vector<DialogItem>* items) {
    for (DialogItem& item : *items) {
        if (ItemKind(item) != kItemControl) continue;
        Handle h = getresource(kControlType, item.resource);
        if (!h) return false;
        size_t n = 0;
        const uint8_t* p = bytesof(h, &n);
        const bool ok = ReadControlTemplate(p, n, &item);
        // A list box's value names its 'ldes' (before the value is kept within the range).
        const int16_t listid = ok ? int16_t(uint16_t(p[kControlValue] << 8 | p[kControlValue + 1])) : 0;
        // The template and the 'ldes' number have both been copied out by now, so the handle can
        // go before the result is tested and no path keeps it.
        DisposeHandle(h);
        if (!ok) return false;
        if (item.definition != kControlListDefinition) continue;
        Handle l = getresource(kListType, listid);
        // A missing 'ldes' does not fail the load: the item goes on without the rows set up below.
        // A damaged one does fail it.
        if (!l) continue;
        p = bytesof(l, &n);
        // The row word must lie inside the resource, which takes at least 4 bytes.
        const bool sound = n >= kListRows + 2;
        // Bytes 00 0C give 12 rows. The word is read as signed, so FF FF is -1 and is refused
        // below, as is anything above kMaxListRows.
        const int32_t rows = sound ? int16_t(uint16_t(p[kListRows] << 8 | p[kListRows + 1])) : 0;
        DisposeHandle(l);
        if (!sound || rows < 0 || rows > kMaxListRows) return false;
        // The two vectors run in parallel, a text and a selected flag for each row; click and
        // hilitedlines use the flags' size as the row count.
        item.lines.assign(size_t(rows), std::string());
        item.selected.assign(size_t(rows), false);
        // The value only served to name the 'ldes', so it is cleared once the rows are set up.
        item.value = 0;
    }
    return true;
}

// ---- applying the item variables ----

void applyuser(DialogItem* item, const std::string& t) {
    // Reads the fourth character without a length test; applyvariables only passes on texts longer
    // than four characters.
    const uint8_t c = folded(uint8_t(t[3]));
    if (c == 'a') {
        // With 'a' the number after the header picks the figure: "uvea\2" sets the slot
        // kSlotDrawBox + 2. A missing number, or one outside 0 to kUserFigures - 1, leaves the
        // slot as it was.
        long n = -1;
        if (std::sscanf(t.c_str() + kHeader, "%ld", &n) == 1 && n >= 0 && n < kUserFigures)
            item->procslot = int16_t(kSlotDrawBox + n);
    } else if (c == 'e' || c == 'p' || c == 't') {
        // The three letters share one slot, so the slot alone does not tell which of them was set.
        item->procslot = kSlotUserAction;
    } else if (c == 'z') {
        item->procslot = 0;
    }
}

// Applies one changed variable text to its item; an error from storing the edit item's new state.
int16_t applyitem(ScriptDialogRecord* d, int16_t n, const std::string& t) {
    // Item numbers count from 1 while the vector counts from 0. The caller keeps n within 1 to the
    // dialog's count.
    DialogItem& item = d->model.items[size_t(n - 1)];
    const int16_t kind = ItemKind(item);
    // The text has at least the five header characters here; a shorter one would make substr
    // throw. A text of just the header gives an empty value.
    const std::string value = t.substr(kHeader);
    switch (kind) {
    case kItemButton:
    case kItemCheckBox:
    case kItemRadio:
        item.text = value;
        break;
    case kItemControl: {
        long lo = 0, v = 0, hi = 0;
        // A control's value is "minimum,value,maximum" and takes effect only when all three
        // numbers are there. "0,3,10" sets the range 0 to 10 and the value 3; "0,3" changes
        // nothing.
        if (std::sscanf(value.c_str(), "%ld,%ld,%ld", &lo, &v, &hi) == 3) {
            item.minimum = int16_t(lo);
            // The maximum never ends up below the minimum: "5,3,2" gives the range 5 to 5. Both
            // ends are set before SetItemValue gets the value.
            item.maximum = int16_t(std::max(lo, hi));
            SetItemValue(&item, int32_t(v));
        }
        break;
    }
    case kItemStaticText:
    case kItemEditText:
        item.text = value;
        if (kind == kItemEditText) {
            // A new text leaves the insertion point at its end; "s" selects it whole.
            const bool whole = folded(uint8_t(t[3])) == 's';
            // The selection ends are 16-bit, so the position stops at 32767 for a longer text.
            item.selend = int16_t(std::min<size_t>(item.text.size(), 32767));
            item.selstart = whole ? 0 : item.selend;
            // The variable is written again from the item's state, which has '-' as the fourth
            // character of an edit item. That uses up the 's', so the request to select the text
            // is not left standing in the variable.
            if (whole) {
                VarRecord rec{};
                if (int16_t err = getitemvars(d->vars, n, &rec, true)) return err;
                if (int16_t err = storevar(rec, getitemstring(*d, n))) return err;
            }
        }
        break;
    case kItemUser:
        applyuser(&item, t);
        break;
    default:
        break;
    }
    // The letters are taken in either case; a button's Command key is kept as it was typed.
    const uint8_t visible = folded(uint8_t(t[1])), enabled = folded(uint8_t(t[2])),
                  valuechar = folded(uint8_t(t[3]));
    if (kind != kItemUser) {
        if (visible == 'i')
            HideDialogItem(&item);
        else
            ShowDialogItem(&item);
    }
    // Controls keep their enabled state in the hilite, other items in the kItemDisable bit of the
    // type, and getitemstring reads each from the same place. The defaults differ too: here only
    // 'd' disables, while below only 'e' enables, so '-' leaves a button active but disables a
    // text item.
    if (ItemIsControl(kind)) item.hilite = enabled == 'd' ? kControlInactive : 0;
    // The Command key lives in the button's refcon, from where getitemstring puts it back into the
    // fourth character.
    if (kind == kItemButton) item.refcon = uint8_t(t[3]);
    // Only 'c' turns the item off; any other letter, '-' included, turns it on.
    if (kind == kItemCheckBox || kind == kItemRadio) item.value = valuechar == 'c' ? 0 : 1;
    if (kind == kItemStaticText || kind == kItemEditText || kind == kItemIcon || kind == kItemPicture ||
        kind == kItemUser) {
        if (enabled == 'e')
            item.type = int16_t(item.type & ~kItemDisable);
        else
            item.type = int16_t(item.type | kItemDisable);
    }
    // Counts a redraw for this item alone; the dialog's own count goes up once in applyvariables.
    if (size_t(n - 1) < d->model.itemdraws.size()) d->model.itemdraws[size_t(n - 1)]++;
    return 0;
}

// Brings the items up to date with what the script wrote into item1, item2 and so on since the
// last store. It stops at the first error, and the items before that one keep their new state.
int16_t applyvariables(ScriptDialogRecord* d) {
    int16_t err = 0;
    for (int16_t n = 1; n <= d->count; n++) {
        VarRecord rec{};
        // Does not create the variable: preload made one for each item, so a missing one is
        // reported as an error.
        if (getitemvars(d->vars, n, &rec, false) != 0) {
            err = kErrNoSuchVariable;
            break;
        }
        const std::string t = vartext(rec);
        // Four characters or fewer cannot hold a whole header, so the item is left alone.
        if (t.size() <= 4) continue;
        // A text equal to the item's present state changes nothing. Skipping it keeps an edit
        // item's insertion point, which applyitem would move to the end of the text.
        if (t == getitemstring(*d, n)) continue;
        if ((err = applyitem(d, n, t)) != 0) break;
    }
    // Reached after an error too, so the dialog counts as shown and drawn even when an item could
    // not be applied.
    d->model.shown = true;
    d->model.modal = true;
    d->model.draws++;
    return err;
}

// The reverse of applyvariables: writes each item's state into its variable, creating those that
// are missing, and stops at the first error.
int16_t storeall(ScriptDialogRecord* d) {
    for (int16_t n = 1; n <= d->count; n++) {
        VarRecord rec{};
        if (int16_t err = getitemvars(d->vars, n, &rec, true)) return err;
        if (int16_t err = storevar(rec, getitemstring(*d, n))) return err;
    }
    return 0;
}

// ---- the display loop on the terminal ----

bool enabled(const DialogItem& item) {
    // Hidden items count as disabled whatever their other flags say, so click refuses them.
    if (ItemHidden(item)) return false;
    if (ItemIsControl(ItemKind(item))) return item.hilite == 0;
    return (item.type & kItemDisable) == 0;
}

// Replaces the focused item's selection with the typed text and puts the insertion point after it.
// In "Hello" with 1 to 3 selected, typing "X" gives "HXlo" with the insertion point at 2. Without
// a focused item the typing is dropped.
void typetext(ScriptDialogRecord* d, const std::string& typed) {
    if (d->model.focus < 1 || d->model.focus > d->count) return;
    DialogItem& item = d->model.items[size_t(d->model.focus - 1)];
    // Both ends are brought into the text, and the end is kept at or after the start, because the
    // text may have become shorter than the stored selection and substr throws beyond the end.
    const size_t a = std::min<size_t>(size_t(std::max<int16_t>(item.selstart, 0)), item.text.size());
    const size_t b =
        std::min<size_t>(std::max<size_t>(size_t(std::max<int16_t>(item.selend, 0)), a), item.text.size());
    item.text = item.text.substr(0, a) + typed + item.text.substr(b);
    item.selstart = item.selend = int16_t(a + typed.size());
}

// Tab: the focus goes to the next shown edit item, its whole text selected.
void nextfocus(ScriptDialogRecord* d) {
    FocusNextEditItem(&d->model, d->count);
}

// A valid focus is kept, so a dialog displayed again goes on in the same field; otherwise the
// search starts from no focus.
void firstfocus(ScriptDialogRecord* d) {
    if (d->model.focus >= 1 && d->model.focus <= d->count) return;
    d->model.focus = 0;
    nextfocus(d);
}

void describe(const ScriptDialogRecord& d) {
    for (const std::string& line : DescribeScriptDialog(d.model))
        SayOnDialogTerminal(toplatform(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

// A click on item n (with what follows its number): true with *item when the loop ends.
bool click(ScriptDialogRecord* d, int16_t n, const std::string& rest, int16_t* hit) {
    // The number may come straight from a typed line, so it is checked here before it indexes the
    // items.
    if (n < 1 || n > d->count) return false;
    DialogItem& item = d->model.items[size_t(n - 1)];
    // A disabled or hidden item takes no click, and the display goes on.
    if (!enabled(item)) return false;
    if (ItemKind(item) == kItemControl && item.definition == kControlListDefinition) {
        // The click replaces the whole selection. The rest lists rows from 1, separated by commas:
        // "2,5" selects rows 2 and 5, and an empty rest leaves none selected.
        std::fill(item.selected.begin(), item.selected.end(), false);
        for (size_t i = 0; i < rest.size();) {
            const long row = std::strtol(rest.c_str() + i, nullptr, 10);
            // Rows outside the list are ignored, so a click below the last row only clears the
            // selection.
            if (row >= 1 && size_t(row) <= item.selected.size()) item.selected[size_t(row - 1)] = true;
            const size_t comma = rest.find(',', i);
            if (comma == std::string::npos) break;
            i = comma + 1;
        }
    } else if (ItemKind(item) == kItemControl && !rest.empty()) {
        // The thumb is tracked with no action: the display ends with the bar's item as the thumb left it.
        for (int16_t p = 0; p < 4; p++)
            if (rest == kPartNames[p]) txtscroll(&item, int16_t(kPartUp + p));
    } else if (ItemKind(item) == kItemEditText) {
        // Clicking a field moves the focus to it and still ends the display with the field's
        // number, as for any other enabled item.
        d->model.focus = n;
    }
    *hit = n;
    return true;
}

// ---- the display loop on a display: the dialog drawn in its own window ----

struct OnDisplay {
    // The context handed to the window's callbacks as an untyped pointer. It lives on the stack of
    // whoever runs the window or the filter, and the dialog must outlive it.
    ScriptDialogRecord* dialog;
    // Counts from 1; it stays 0 until a click or key ends the display, and runmodal hands that 0
    // on as no item.
    int16_t item = 0;
    DialogItem* thumb = nullptr;  // the scroll bar whose thumb it went down on
};

ThemeControlInfo barinfo(const DialogItem& item) {
    ThemeControlInfo info;
    info.value = item.value, info.minimum = item.minimum, info.maximum = item.maximum;
    return info;
}

// The thumb's middle follows the pointer along the bar.
void dragthumb(DialogItem* item, int16_t h, int16_t v) {
    const DialogRect& b = item->rect;
    const Rect r{b.top, b.left, b.bottom, b.right};
    const ThemeControlInfo info = barinfo(*item);
    // A bar at least as wide as it is tall runs across, so the horizontal position counts;
    // scrollbarpart uses the same test, and the two must agree.
    SetItemValue(item, ThemeScrollBarValueAt(&r, &info, b.right - b.left >= b.bottom - b.top ? h : v));
}

void drawondisplay(void* p) {
    drawscriptdialog(*static_cast<OnDisplay*>(p)->dialog);
}

// Turns a point in the dialog's own coordinates into a click on the first item whose rectangle
// holds it, adding the row or the scroll part as the text that click expects after the number.
bool clickondisplay(void* p, int16_t h, int16_t v, bool) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    ScriptDialogRecord* d = o->dialog;
    for (int16_t n = 1; n <= d->count; n++) {
        const DialogItem& item = d->model.items[size_t(n - 1)];
        const DialogRect& r = item.rect;
        // Left and top belong to the rectangle, right and bottom do not, so items that share an
        // edge never both claim a point.
        if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) continue;
        std::string rest;
        // A list box has one pixel above its first line, hence the - 1. With lines L pixels high,
        // the point at top + 1 is row 1 and the point at top + 1 + L is row 2.
        if (ItemKind(item) == kItemControl && item.definition == kControlListDefinition)
            rest = std::to_string((v - r.top - 1) / kDialogListLineHeight + 1);
        else if (ItemKind(item) == kItemControl) {
            const int16_t part = scrollbarpart(item, h, v);
            // Keeps a point on no part from giving a negative index into kPartNames.
            if (part == 0) return false;
            rest = part == kPartThumb ? kThumbName : kPartNames[part - kPartUp];
        }
        // The first item under the point decides. When it is disabled, click answers false and
        // items below it are not tried.
        return click(d, n, rest, &o->item);
    }
    return false;
}

// The scroll bar item whose thumb the press took, or null.
DialogItem* thumbat(ScriptDialogRecord* d, int16_t h, int16_t v) {
    for (int16_t n = 1; n <= d->count; n++) {
        DialogItem& item = d->model.items[size_t(n - 1)];
        const DialogRect& r = item.rect;
        if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) continue;
        // As with clicks, a disabled item covers whatever lies under it.
        if (!enabled(item)) return nullptr;
        return scrollbarpart(item, h, v) == kPartThumb ? &item : nullptr;
    }
    return nullptr;
}

// A press taken at its release: one that went down on a scroll bar's thumb has followed the pointer
// (below) and ends the display there; any other is a click where it went down.
bool pressondisplay(void* p, int16_t h, int16_t v, int16_t uph, int16_t upv, bool doubleclick, bool) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    DialogItem* thumb = o->thumb;
    // Cleared before anything else, so the next press does not inherit this thumb.
    o->thumb = nullptr;
    if (!thumb) return clickondisplay(p, h, v, doubleclick);
    dragthumb(thumb, uph, upv);
    // The item's number comes from its place in the vector: a pointer to the third element gives
    // 3. This holds only while the vector is not resized during the display.
    return click(o->dialog, int16_t(thumb - o->dialog->model.items.data() + 1), kThumbName, &o->item);
}

// Runs first in a press: it notes the thumb, if any, for dragondisplay to move and pressondisplay
// to finish.
void downondisplay(void* p, int16_t h, int16_t v) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    o->thumb = thumbat(o->dialog, h, v);
}

void dragondisplay(void* p, int16_t h, int16_t v) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    if (o->thumb) dragthumb(o->thumb, h, v);
}

bool keyondisplay(void* p, uint8_t c, bool command) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    ScriptDialogRecord* d = o->dialog;
    // Tab and Backspace are taken here because displaykey would type them into the field as
    // characters.
    if (c == kTab && !command) {
        nextfocus(d);
        return false;
    }
    if (c == kBackspace && !command) {
        if (d->model.focus >= 1 && d->model.focus <= d->count) {
            DialogItem& item = d->model.items[size_t(d->model.focus - 1)];
            // With nothing selected, the selection is stretched one character to the left, and
            // typing nothing over it deletes that character: in "Hello" with the insertion point
            // at 3 it leaves "Helo". At the start of the text nothing is deleted.
            if (item.selend <= item.selstart && item.selstart > 0) item.selstart--;
            typetext(d, std::string());
        }
        return false;
    }
    return displaykey(d, c, command, &o->item);
}

// Runs the display in a window of its own when there is a display: true with *item.
bool runondisplay(ScriptDialogRecord* d, int16_t* item) {
    // The window's callbacks all reach this object through the context pointer, so it has to stay
    // alive until RunDrawnDialog returns.
    OnDisplay o{d};
    DrawnDialog w;
    const DialogRect& b = d->model.dialog.bounds;
    w.title = toplatform(reinterpret_cast<const uint8_t*>(d->model.dialog.title.data()),
                         d->model.dialog.title.size());
    w.width = int16_t(b.right - b.left), w.height = int16_t(b.bottom - b.top);
    // The window gets its middle point rather than its corner: bounds from 100 to 300 across give
    // 200.
    w.h = (b.left + b.right) / 2, w.v = (b.top + b.bottom) / 2;
    w.context = &o;
    w.draw = [](void* p, uint32_t* pixels) {
        const OnDisplay* o = static_cast<OnDisplay*>(p);
        const DialogRect& r = o->dialog->model.dialog.bounds;
        drawtopixels(int16_t(r.right - r.left), int16_t(r.bottom - r.top), drawondisplay, p, pixels);
    };
    w.click = clickondisplay;
    w.press = pressondisplay;
    w.down = downondisplay;
    w.drag = dragondisplay;
    w.key = keyondisplay;
    // False sends runmodal on to the terminal form of the display.
    if (!RunDrawnDialog(w)) return false;
    *item = o.item;
    return true;
}

// Runs the display until an item ends it and returns that item's number, or 0 for none. The window
// is tried first, then the terminal, where each line stands for a key, a click or a move.
int16_t runmodal(ScriptDialogRecord* d) {
    // Has to come before either form, so that typed text has a field to go to from the start.
    firstfocus(d);
    int16_t shown = 0;
    if (runondisplay(d, &shown)) return shown;
    describe(*d);
    for (;;) {
        SayOnDialogTerminal("[item number, return, enter, escape, tab, cmd-KEY, type TEXT or drag H,V]");
        std::string line;
        const bool more = ReadDialogTerminal(&line);
        int16_t item = 0;
        // The end of the input acts as Escape. If cancelling is off and no button claims the key,
        // the answer is 0; asking again would loop forever on an input that has ended.
        if (!more) return displaykey(d, kEscape, false, &item) ? item : 0;
        if (line.empty() || line == "return") {
            if (displaykey(d, kReturn, false, &item)) return item;
        } else if (line == "enter") {
            if (displaykey(d, kEnter, false, &item)) return item;
        } else if (line == "escape") {
            if (displaykey(d, kEscape, false, &item)) return item;
        } else if (line == "tab") {
            // Exactly one character may follow "cmd-", and it reaches displaykey in the case it
            // was typed.
            nextfocus(d);
        } else if (line.size() == 5 && line.compare(0, 4, "cmd-") == 0) {
            if (displaykey(d, uint8_t(line[4]), true, &item)) return item;
        } else if (line.compare(0, 5, "type ") == 0) {
            typetext(d, line.substr(5));
        } else if (line.compare(0, 5, "drag ") == 0) {
            int h = 0, v = 0;
            if (std::sscanf(line.c_str() + 5, "%d,%d", &h, &v) == 2) {
                // Both edges move by the same amount, so the size stays. The new rectangle is
                // built whole from the old values before it is assigned.
                DialogRect& b = d->model.dialog.bounds;
                b = {int16_t(b.top + v), int16_t(b.left + h), int16_t(b.bottom + v), int16_t(b.right + h)};
            }
        } else {
            char* end = nullptr;
            const long n = std::strtol(line.c_str(), &end, 10);
            // A line starting with a number is a click, and what follows is the detail: "3 2,5"
            // selects rows 2 and 5 of list box 3, and "4 pagedown" pages scroll bar 4. A line
            // without a number is ignored and the prompt comes again.
            if (end != line.c_str()) {
                while (*end == ' ') end++;
                if (click(d, int16_t(n), end, &item)) return item;
            }
        }
    }
}

// After the click: a check box toggles, a radio button turns on and its run of neighbours off.
void afterhit(ScriptDialogRecord* d, int16_t hit) {
    // Also covers a display that ended with no item, 0.
    if (hit < 1 || hit > d->count) return;
    std::vector<DialogItem>& items = d->model.items;
    DialogItem& item = items[size_t(hit - 1)];
    if (ItemKind(item) == kItemCheckBox) {
        item.value = item.value == 0 ? 1 : 0;
    } else if (ItemKind(item) == kItemRadio) {
        item.value = 1;
        // A radio group is an unbroken run of radio items by number; any other kind ends it. With
        // radio buttons 3, 4 and 5 and a button 6, a hit on 4 turns 3 and 5 off and goes no
        // further.
        for (int16_t n = int16_t(hit - 1); n >= 1 && ItemKind(items[size_t(n - 1)]) == kItemRadio; n--)
            items[size_t(n - 1)].value = 0;
        for (int16_t n = int16_t(hit + 1); n <= d->count && ItemKind(items[size_t(n - 1)]) == kItemRadio; n++)
            items[size_t(n - 1)].value = 0;
    }
}

// ---- the dialog function's keywords ----

int16_t preload(fred* arg, Handle vars, fred* value) {
    // Comes before the lookups, so that dialogs, items and controls kept in the open projects can
    // be found.
    openprojectresources();
    int32_t id = 0;
    int16_t resid = 0;
    Handle dlog = nilhandle;
    // An argument that reads as a number is a resource id; anything else is taken as the
    // resource's name, and the lookup then gives the id.
    if (fredtolong(arg, &id) == 0) {
        dlog = getresource(kDialogType, int16_t(id));
        resid = int16_t(id);
    } else {
        Str255 name = {0};
        fredtostring(arg, name);
        dlog = GetChainNamedResource(kDialogType, name, &resid);
    }
    if (!dlog) return kErrNoDialogResource;
    size_t n = 0;
    const uint8_t* p = bytesof(dlog, &n);
    DialogTemplate t;
    const bool ok = ReadDialogTemplate(p, n, &t);
    DisposeHandle(dlog);
    if (!ok) return kErrNoDialogResource;
    // The 'DLOG' only names its item list, which is a resource of its own; a dialog without it
    // cannot be loaded.
    Handle ditl = getresource(kItemsType, t.itemsid);
    if (!ditl) return kErrNoDialogResource;
    p = bytesof(ditl, &n);
    std::vector<DialogItem> items;
    const bool read = ReadDialogItems(p, n, &items);
    DisposeHandle(ditl);
    if (!read || !readcontrols(&items)) return kErrNoDialogResource;

    auto record = std::make_shared<ScriptDialogRecord>();
    record->resid = resid;
    record->count = int16_t(items.size());
    // The record keeps the caller's variable table for its whole life: display, view and the key
    // handling look up the item variables in it later.
    record->vars = vars;
    // The dialog writes the items' variables into the table after this call: it is not kept for reuse.
    keepvartable(vars);
    record->model.dialog = t;
    record->model.items = std::move(items);
    record->model.itemdraws.assign(record->model.items.size(), 0);
    record->model.shown = t.visible;
    DialogMenusOwn& s = state();
    // Dialog numbers stay positive, because 0 marks a free slot and is no dialog to scriptdialog.
    if (++s.nextscriptdialog <= 0) s.nextscriptdialog = 1;
    record->number = s.nextscriptdialog;
    s.scriptdialogs.push_back(record);
    // Takes the first free slot. The dialog is already in the list by which scriptdialog finds it,
    // so it can be used even when no slot is free.
    for (int32_t& slot : s.scriptdialogslots)
        if (slot == 0) {
            slot = record->number;
            break;
        }
    if (int16_t err = longtonewfred(record->number, value)) return err;
    // Gives the script item1, item2 and so on with the starting states before it first displays
    // the dialog.
    return storeall(record.get());
}

// Drops the record from the list and frees its slot. A pointer got from scriptdialog for this
// number must not be used afterwards.
void dispose(int32_t number) {
    DialogMenusOwn& s = state();
    s.scriptdialogs.erase(std::remove_if(s.scriptdialogs.begin(), s.scriptdialogs.end(),
                                         [&](const auto& r) { return r->number == number; }),
                          s.scriptdialogs.end());
    for (int32_t& slot : s.scriptdialogslots)
        if (slot == number) slot = 0;
}

int16_t hilitedlines(ScriptDialogRecord* d, fred* itemarg, fred* value) {
    int32_t n = 0;
    if (int16_t err = fredtolong(itemarg, &n)) return err;
    if (n < 1 || n > d->count) return kErrNoSuchMenuItem;
    const DialogItem& item = d->model.items[size_t(n - 1)];
    if (ItemKind(item) != kItemControl || item.definition != kControlListDefinition) return kErrNotAListBox;
    std::string out;
    // Rows are reported from 1, in the form that click takes: flags set at indexes 1 and 4 give
    // "2,5". With nothing selected the answer is empty.
    for (size_t row = 0; row < item.selected.size(); row++)
        if (item.selected[row]) out += (out.empty() ? "" : ",") + std::to_string(row + 1);
    Str255 s;
    tostr255(out, s);
    return stringtofred(s, value);
}

bool isend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// ---- setDialogItem ----

bool isattribute(int32_t id) {
    switch (id) {
    case atom_enabled:
    case atom_disabled:
    case atom_visible:
    case atom_invisible:
    case atom_set:
    case atom_clear:
    case atom_cmdkey:
    case atom_contents:
    case atom_menu:
    case atom_box:
    case atom_doubleline:
    case atom_grayline:
    case atom_modalbox:
    case atom_graybox:
    case atom_graylinebox:
    case atom_picture:
    case atom_text:
    case atom_erase:
    case atom_reset:
    case atom_graphic:
        return true;
    default:
        return false;
    }
}

// These words are followed by an expression; the others stand alone, so the next atom is already
// the next attribute.
bool takesvalue(int32_t id) {
    return id == atom_cmdkey || id == atom_contents || id == atom_menu || id == atom_picture ||
           id == atom_text;
}

// The menu form: the 'MENU' of the current resource file gets the value's items.
int16_t setmenuitems(int16_t id, const std::string& items) {
    openprojectresources();
    // Only tests that the menu exists; its contents are not read, and the new items go into the
    // list kept in the state.
    Handle h = Get1Resource(kMenuType, id);
    if (!h) return kErrNoSuchMenu;
    DisposeHandle(h);
    std::vector<std::string> list;
    std::string one;
    // "Cut;;Paste" gives three items, the middle one empty. The text after the last separator is
    // added below only when there is some, so "Cut;" is one item.
    for (char c : items) {
        if (c == ';' || c == '\r' || c == '\n') {
            list.push_back(one);
            one.clear();
        } else {
            one += c;
        }
    }
    if (!one.empty()) list.push_back(one);
    auto& menus = state().dialogmenus;
    // An entry with this id is replaced, so the list holds one entry for each menu.
    for (auto& m : menus)
        if (m.first == id) {
            m.second = std::move(list);
            return 0;
        }
    menus.emplace_back(id, std::move(list));
    return 0;
}

// Applies one attribute to the working text.
int16_t applyattribute(int32_t id, const std::string& value, std::string* t) {
    const bool user = id == atom_box || id == atom_doubleline || id == atom_grayline || id == atom_modalbox ||
                      id == atom_graybox || id == atom_graylinebox || id == atom_picture || id == atom_text ||
                      id == atom_erase || id == atom_reset || id == atom_graphic;
    // The drawing words need a state text that starts with 'u'. The placeholder text "----\" that
    // stands in for a short variable is refused here as well.
    if (user && folded(uint8_t((*t)[0])) != 'u') return kErrNotAUserItem;
    // Replaces the text after the header and sets the fourth character, keeping the other four.
    // The "2" of a gray line turns "uve-\" into "uvea\2", which applyuser reads as the third
    // figure.
    auto header = [&](char c4, const std::string& tail) {
        *t = t->substr(0, kHeader) + tail;
        (*t)[3] = c4;
        // Keeps the state text within the length that getitemstring gives too.
        if (t->size() > size_t(kItemStateMax)) t->resize(kItemStateMax);
    };
    switch (id) {
    case atom_enabled:
        (*t)[2] = 'e';
        break;
    case atom_disabled:
        (*t)[2] = 'd';
        break;
    case atom_visible:
        (*t)[1] = 'v';
        break;
    case atom_invisible:
        (*t)[1] = 'i';
        break;
    case atom_set:
        (*t)[3] = 's';
        break;
    case atom_clear:
        (*t)[3] = 'c';
        break;
    // Only the first character counts, and an empty value takes the key away. The title after the
    // header stays.
    case atom_cmdkey:
        (*t)[3] = value.empty() ? '-' : value[0];
        break;
    case atom_contents:
        // Passes the present fourth character back in, so new contents do not disturb the Command
        // key or the set state.
        header((*t)[3], value);
        break;
    case atom_box:
        // The digits 0 to 5 are the figure numbers that applyuser adds to kSlotDrawBox, so they
        // must keep the order of those slots.
        header('a', "0");
        break;
    case atom_doubleline:
        header('a', "1");
        break;
    case atom_grayline:
        header('a', "2");
        break;
    case atom_modalbox:
        header('a', "3");
        break;
    case atom_graybox:
        header('a', "4");
        break;
    case atom_graylinebox:
        header('a', "5");
        break;
    case atom_picture:
        header('p', value);
        break;
    case atom_text:
        header('t', value);
        break;
    case atom_erase:
        (*t)[3] = 'e';
        break;
    case atom_reset:
        (*t)[3] = 'z';
        break;
    // Also catches the 0 that stands for a word that could not be evaluated.
    default:
        return kErrBadParameter;
    }
    return 0;
}

}  // namespace

// The list keeps ownership; the pointer is good until the dialog is disposed of. The tag is
// checked besides the number before a record is handed out.
ScriptDialogRecord* scriptdialog(int32_t number) {
    if (number == 0) return nullptr;
    for (const auto& r : state().scriptdialogs)
        if (r->number == number && r->tag == kScriptDialogTag) return r.get();
    return nullptr;
}

// Writes an item's state in the form that applyitem reads. applyvariables compares against this
// text to find changes, so both sides must agree on the format.
std::string getitemstring(const ScriptDialogRecord& d, int16_t n) {
    if (n < 1 || n > int16_t(d.model.items.size())) return std::string();
    const DialogItem& item = d.model.items[size_t(n - 1)];
    const int16_t kind = ItemKind(item);
    const char k = kindletter(kind);
    if (!k) return std::string();
    const char vis = ItemHidden(item) ? 'i' : 'v';
    char en = (item.type & kItemDisable) ? 'd' : 'e';
    char v = '-';
    std::string text;
    if (ItemIsControl(kind)) {
        // For a control the hilite replaces the type's disable bit, and any hilite other than 0
        // reads as disabled.
        en = item.hilite != 0 ? 'd' : 'e';
        if (kind == kItemButton) {
            v = item.refcon == 0 ? '-' : char(uint8_t(item.refcon));
            text = item.text;
        } else if (kind == kItemControl) {
            text = std::to_string(item.minimum) + "," + std::to_string(item.value) + "," +
                   std::to_string(item.maximum);
        } else {
            v = item.value != 0 ? 's' : 'c';
            text = item.text;
        }
    } else if (kind == kItemStaticText || kind == kItemEditText) {
        // Icons, pictures and user items get the bare header. A user item's figure is therefore
        // not in its text, which reads "uve-\" after the next store.
        text = item.text.substr(0, kItemTextMax);
    }
    std::string out{k, vis, en, v, '\\'};
    out += text;
    if (out.size() > size_t(kItemStateMax)) out.resize(kItemStateMax);
    return out;
}

// Finds the variable "item" followed by n, or creates it when asked. It fills a copy of the record
// and, if wanted, its index in the table.
int16_t getitemvars(Handle table, int16_t n, VarRecord* out, bool create, int32_t* index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "item%d", n);
    Str255 name;
    tostr255(buf, name);
    uint32_t key = 0;
    getkey(name, &key);
    const int32_t count = countvars(table);
    // Searches from the end, so of two variables with the same name the later one is found.
    for (int32_t i = count - 1; i >= 0; i--) {
        const VarRecord& r = records(table)[i];
        // The cheap tests come first: the key, a place without a cell, and the length, which also
        // makes the byte comparison below stay inside the name.
        if (r.key != key || r.cell == nilhandle || !HandleIsLive(r.name) || GetHandleSize(r.name) != name[0])
            continue;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(HandlePtr(r.name));
        bool same = true;
        // Upper and lower case are the same here. The stored name has no length byte while the
        // Str255 does, hence k against k + 1.
        for (int k = 0; k < name[0] && same; k++) same = folded(p[k]) == folded(name[k + 1]);
        if (!same) continue;
        *out = r;
        if (index) *index = i;
        return 0;
    }
    if (!create) return kErrNoSuchVariable;
    VarRecord rec{};
    if (int16_t err = lowcreate(name, &rec, 0)) return err;
    // If the table does not take the new variable, its name and cell still belong to this function
    // and are freed here.
    if (int16_t err = placevar(table, &rec)) {
        killhand(&rec.name);
        killhand(&rec.cell);
        return err;
    }
    *out = rec;
    // Its index: where it took a place of its name, else the new last.
    if (index) {
        *index = count;
        // The cell's handle identifies the new record, wherever placevar put it.
        for (int32_t i = count - 1; i >= 0; i--)
            if (records(table)[i].cell == rec.cell) *index = i;
    }
    return 0;
}

// Returns true with the item number when the key ends the display. Other keys are typed into the
// focused field or ignored, and the display goes on.
bool displaykey(ScriptDialogRecord* d, uint8_t c, bool command, int16_t* item) {
    // Escape becomes Command-period, so a button with '.' as its Command key answers both.
    if (c == kEscape) {
        command = true;
        c = '.';
    }
    if (command) {
        // The keys are read from the variables, not from the items. The comparison is exact, so
        // 'S' and 's' are different keys, and the lowest-numbered matching button wins.
        for (int16_t n = 1; n <= d->count; n++) {
            VarRecord rec{};
            if (getitemvars(d->vars, n, &rec, false) != 0) break;
            const std::string t = vartext(rec);
            if (t.size() >= 4 && t[0] == 'b' && uint8_t(t[3]) == c) {
                *item = n;
                return true;
            }
        }
        // The standard editing keys: Command-period is the cancel item unless cancelling is off.
        if (c == '.' && mainglobals.dialogmenus.nocancel == 0) {
            *item = kDialogItemCancel;
            return true;
        }
        return false;
    }
    if (c == kReturn || c == kEnter) {
        if (d->count >= 1) {
            // Return and Enter choose item 1 only when it is a visible, active button. Otherwise
            // the key does nothing and is not typed into a field either.
            const DialogItem& first = d->model.items[0];
            if (ItemKind(first) == kItemButton && first.hilite == 0 && !ItemHidden(first)) {
                *item = kDialogItemDefault;
                return true;
            }
        }
        return false;
    }
    typetext(d, std::string(1, char(c)));
    return false;
}

// The first call sets the state and returns false; the next one clears it and returns true. A loop
// on it therefore runs its body once, and the state is ready for the next view.
bool viewfilter() {
    uint32_t& running = state().viewdeadline;
    const uint32_t now = TickCount();
    if (running == 0) {
        running = now + kViewTicks;
        // 0 means that no view is running, so a tick sum that wraps round to exactly 0 is stored
        // as 1.
        if (running == 0) running = 1;
        return false;
    }
    // Past the deadline the loop ends too: a view never turns into a wait for the user.
    running = 0;
    return true;
}

int16_t scrollbarpart(const DialogItem& bar, int16_t h, int16_t v) {
    const DialogRect& b = bar.rect;
    if (h < b.left || h >= b.right || v < b.top || v >= b.bottom) return 0;
    const bool across = b.right - b.left >= b.bottom - b.top;
    const int32_t at = across ? h - b.left : v - b.top, length = across ? b.right - b.left : b.bottom - b.top;
    // The arrows are square, as the theme draws them; a bar too short for them is all arrows.
    const int32_t arrow = std::min<int32_t>(across ? b.bottom - b.top : b.right - b.left, length / 2);
    // A vertical bar 16 wide and 100 high has its up arrow at 0 to 15 and its down arrow at 84 to
    // 99. At only 20 high the arrows shrink to 10 each and meet in the middle.
    if (at < arrow) return kPartUp;
    if (at >= length - arrow) return kPartDown;
    const Rect r{b.top, b.left, b.bottom, b.right};
    const ThemeControlInfo info = barinfo(bar);
    Rect thumb;
    // With no range there is no thumb, and the track pages (the value stays put).
    if (!ThemeScrollBarThumb(&r, &info, &thumb)) return at < length / 2 ? kPartPageUp : kPartPageDown;
    // The thumb's rectangle is in the dialog's coordinates, as the bar's is, so it is compared
    // with the point itself and not with the offset used for the arrows.
    const int16_t t0 = across ? thumb.left : thumb.top, t1 = across ? thumb.right : thumb.bottom;
    const int16_t p = across ? h : v;
    if (p < t0) return kPartPageUp;
    if (p >= t1) return kPartPageDown;
    return kPartThumb;
}

// The arrows step by 1 and stop at the ends of the range; the track steps by 10, so a page up from
// 95 asks for 85. Any other part, the thumb included, leaves the value alone.
void txtscroll(DialogItem* control, int16_t part) {
    const int32_t v = control->value;
    switch (part) {
    case kPartUp:
        if (v > control->minimum) SetItemValue(control, v - 1);
        break;
    case kPartDown:
        if (v < control->maximum) SetItemValue(control, v + 1);
        break;
    case kPartPageUp:
        SetItemValue(control, v - kPage);
        break;
    case kPartPageDown:
        SetItemValue(control, v + kPage);
        break;
    default:
        break;
    }
}

// An event filter for a script dialog, whose reference carries the dialog's number. True means
// that the loop ends with *item; false leaves the event to the caller, sometimes turned into a
// null event first.
bool PdialogRTmystdialog(DialogRef dialog, EventRecord* event, int16_t* item) {
    ScriptDialogRecord* d = scriptdialog(int32_t(dialog));
    if (!d || !event || !item) return false;
    switch (event->what) {
    case keyDown:
    case autoKey: {
        const uint8_t c = uint8_t(event->message & charCodeMask);
        const bool command = (event->modifiers & cmdKey) != 0;
        if (displaykey(d, c, command, item)) return true;
        // Return or Enter without an active default button is blanked, so that whoever handles the
        // event next does not act on the key.
        if (!command && (c == kReturn || c == kEnter)) {
            event->what = nullEvent;
            event->message = 0;
        }
        return false;
    }
    case updateEvt:
        drawscriptdialog(*d);
        return false;
    case mouseDown: {
        const DialogRect& b = d->model.dialog.bounds;
        // The click is made relative to the dialog's top left corner, as the item rectangles are.
        // A negative v lies above the content.
        const int16_t h = int16_t(event->where.h - b.left), v = int16_t(event->where.v - b.top);
        if (v < 0) {
            // The strip above the content that the title bar takes.
            if (v >= -kTitleStripTop && v < -kTitleStripBottom && h >= -kTitleStripSide &&
                h < b.right - b.left + kTitleStripSide) {
                // With the constants above, the strip covers v from -23 to -6 and h from -8 to 7
                // past the width. A click there is blanked; any other click above the content is
                // passed on unchanged.
                event->what = nullEvent;
                event->message = 0;
            }
            return false;
        }
        OnDisplay o{d};
        // The click has already had its effect, such as a new focus, even when the kind test below
        // makes the filter answer false.
        if (!clickondisplay(&o, h, v, false)) return false;
        // Only controls end the loop from the filter; other items are the loop's to handle.
        const DialogItem& hit = d->model.items[size_t(o.item - 1)];
        if (ItemKind(hit) != kItemControl) return false;
        *item = o.item;
        return true;
    }
    default:
        return false;
    }
}

// Uses the same state as the view keyword and looks at neither the dialog nor the event.
bool PdialogRTviewproc(DialogRef, EventRecord*, int16_t*) {
    return viewfilter();
}

void PdialogRTtxtscroll(DialogItem* control, int16_t part) {
    if (control) txtscroll(control, part);
}

void checkdialogs() {
    DialogMenusOwn& s = state();
    for (int32_t& slot : s.scriptdialogslots) {
        // Free slots and numbers whose dialog is already gone are passed over; dispose clears the
        // slot of each one it removes.
        if (slot == 0 || !scriptdialog(slot)) continue;
        const int32_t number = slot;
        dispose(number);
    }
}

// The dialog function: an opening parenthesis, a keyword, its argument, for hilitedLines also an
// item number, and a closing parenthesis. The argument is a resource for preload and a dialog
// number otherwise. The count tells the caller how many atoms were used, the function's own and
// the closing parenthesis included.
int16_t fundialog(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value) {
    Atom* a = atom + 1;
    if (a->id != atom_leftparn) return kErrNoOpenParen;
    a++;
    const int32_t keyword = a->id;
    if (keyword != atom_preload && keyword != atom_display && keyword != atom_view &&
        keyword != atom_dispose && keyword != atom_hilitedlines)
        return kErrBadParameter;
    a++;
    if (a->id == atom_comma) a++;
    fred first{}, second{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, text, vars, &used, &first)) return err;
    a += used;
    bool hassecond = false;
    if (keyword == atom_hilitedlines) {
        if (a->id == atom_comma) a++;
        // Each value got from expression has to be disposed of on every way out, so the first is
        // freed here when the second fails.
        if (int16_t err = expression(context, a, text, vars, &used, &second)) {
            disposfred(&first);
            return err;
        }
        a += used;
        hassecond = true;
    }
    if (a->id != atom_rightparn) {
        disposfred(&first);
        if (hassecond) disposfred(&second);
        return kErrNoCloseParen;
    }
    *count = int32_t(a + 1 - atom);
    // Handled before the number lookup, since its argument names a resource and no dialog exists
    // for it yet.
    if (keyword == atom_preload) {
        const int16_t err = preload(&first, vars, value);
        disposfred(&first);
        return err;
    }
    int32_t number = 0;
    const int16_t converr = fredtolong(&first, &number);
    disposfred(&first);
    ScriptDialogRecord* d = converr ? nullptr : scriptdialog(number);
    if (!d) {
        if (hassecond) disposfred(&second);
        return kErrNoSuchDialog;
    }
    switch (keyword) {
    case atom_display: {
        if (int16_t err = applyvariables(d)) return err;
        int16_t hit = runmodal(d);
        // The order matters: the toggled check box or radio group must be in the items before
        // storeall writes them to the variables the script reads.
        afterhit(d, hit);
        if (int16_t err = storeall(d)) return err;
        return longtonewfred(hit, value);
    }
    // Shows the dialog without waiting for the user, so nothing can have been clicked: the result
    // is 0 and the variables are not written back.
    case atom_view: {
        if (int16_t err = applyvariables(d)) return err;
        while (!viewfilter()) d->model.draws++;
        return longtonewfred(0, value);
    }
    case atom_dispose:
        dispose(number);
        return longtonewfred(0, value);
    default: {
        const int16_t err = hilitedlines(d, &second, value);
        disposfred(&second);
        return err;
    }
    }
}

// Changes the text of the variable for item n, not a dialog; a dialog takes the change up at its
// next display or view. The attributes build up in a working copy that is stored once at the end,
// so an error on the way leaves the variable as it was.
int16_t comsetdialogitem(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    int32_t used = 0;
    int32_t n = 0;
    if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
    a += used;
    if (a->id == atom_comma) a++;
    VarRecord rec{};
    int32_t index = -1;
    std::string t;
    bool found = false;
    // Before the word "menu" the number is a menu's id and not an item, so no variable is looked
    // up.
    if (a->id != atom_menu) {
        if (getitemvars(vars, int16_t(n), &rec, false, &index) != 0) return kErrNoSuchMenuItem;
        found = true;
        t = vartext(rec);
        // Gives applyattribute the five header characters that it writes to by index.
        if (t.size() <= 4) t = "----\\";
    }
    while (!isend(a)) {
        if (a->id == atom_comma) {
            a++;
            continue;
        }
        int32_t id = 0;
        const int32_t aid = a->id;
        // Known words are taken by their atom, without evaluating them. Anything else is evaluated
        // below, so a variable holding "disabled" works like the word itself.
        if (isattribute(aid) || isatomobject(aid) || isatomproperty(aid) || isatomconstant(aid) ||
            isatomnameform(aid)) {
            id = aid;
            a++;
        } else {
            fred word{};
            if (expression(context, a, text, vars, &used, &word) == 0) {
                Str255 s = {0};
                fredtostring(&word, s);
                id = stringtotoken(s + 1, s[0]);
                a += used;
            } else {
                // Steps over an atom that cannot be evaluated; the id stays 0, which is refused as
                // an attribute.
                a++;
            }
            disposfred(&word);
        }
        std::string v;
        if (takesvalue(id)) {
            if (a->id == atom_comma) a++;
            fred val{};
            if (int16_t err = expression(context, a, text, vars, &used, &val)) return err;
            a += used;
            Str255 s = {0};
            fredtostring(&val, s);
            disposfred(&val);
            v = pstring(s);
        }
        // The menu form ends the command; atoms after its value are not looked at.
        if (id == atom_menu) return setmenuitems(int16_t(n), v);
        if (!found) return kErrNoSuchMenuItem;
        if (int16_t err = applyattribute(id, v, &t)) return err;
    }
    if (!found) return kErrNoSuchMenuItem;
    if (int16_t err = storevar(rec, t)) return err;
    const int32_t count = countvars(vars);
    // Leaves the mark on the variable just changed and clears it on the rest of the table.
    for (int32_t i = 0; i < count; i++) records(vars)[i].unused = i == index ? 1 : 0;
    return 0;
}

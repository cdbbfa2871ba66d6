// The modal item dialogs of the info and preferences dialogs (see dialogMP_items.h).
#include "editor/shell/dialogMP_items.h"

#include "editor/core/resourcesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/screenMP.h"

#include "platform/text/TextEncoding.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/picturesio/rtfdecodeRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pellamy {

namespace {

constexpr ResType kDialogType = 0x444C4F47;  // 'DLOG'
constexpr ResType kItemsType = 0x4449544C;   // 'DITL'
constexpr uint8_t kPeriod = '.';
constexpr int16_t kRefusedKeyBeep = 5;  // the beep's length for a key a number item refuses
constexpr size_t kMaxDialogText = 255;
// A pop-up as a display draws it: its corners, its text's size and its inset.
constexpr int16_t kPopupCorner = 6, kPopupTextSize = 11, kPopupInset = 4;

// The model keeps its texts in MacRoman, one byte a character, so they are converted here on their
// way to the terminal and to the window's title.
std::string toutf8(const std::string& macroman) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                       reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size());
}
// Typed input is turned to MacRoman before it meets the model, so that one byte is one character
// for typeinto's selection offsets and its 255-byte limit.
std::string tomacroman(const std::string& utf8) {
    return TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman,
                       reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

// A static text with ^0 to ^3 replaced by the dialog's parameters.
std::string withparams(const InfoDialog& d, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // A caret at the end of the text, or before anything but 0 to 3, is copied as it stands.
        // The text put in isn't scanned again: with params[0] "^1", "Save ^0?" becomes "Save ^1?".
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += d.params[text[i + 1] - '0'];
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

void describe(InfoDialog* d) {
    // The parameters go into a copy, so that the model keeps its ^0 to ^3 marks and a later
    // description can use parameters changed since.
    ScriptDialogModel shown = d->model;
    for (DialogItem& it : shown.items)
        if (ItemKind(it) == kItemStaticText) it.text = withparams(*d, it.text);
    for (const std::string& line : DescribeScriptDialog(shown)) SayOnDialogTerminal(toutf8(line));
    d->described = true;
}

// Controls carry their inactive state in hilite, other items in the disable bit of their type;
// enableinfo writes by the same split, so the two must change together. A hidden item counts as
// disabled whatever its state.
bool enabled(const DialogItem& item) {
    if (ItemHidden(item)) return false;
    if (ItemIsControl(ItemKind(item))) return item.hilite == 0;
    return (item.type & kItemDisable) == 0;
}

// Puts `put` over the focused edit item's selection, or with `backspace` and no selection takes the
// character before the insertion point away; the text keeps at most 255 bytes, a dialog text's limit.
void typeinto(InfoDialog* d, const std::string& put, bool backspace) {
    DialogItem* item = infoitem(d, d->model.focus);
    if (!item || ItemKind(*item) != kItemEditText) return;
    // The stored selection is brought within the text first: a negative start becomes 0, an end
    // before the start becomes the start, and neither passes the text's end. The substr calls
    // below rely on this.
    const size_t a = std::min<size_t>(size_t(std::max<int16_t>(item->selstart, 0)), item->text.size());
    const size_t b =
        std::min<size_t>(std::max<size_t>(size_t(std::max<int16_t>(item->selend, 0)), a), item->text.size());
    // With "abcd", an insertion point at 2 and a backspace, from is 1 and b is 2: the text becomes
    // "acd" with the insertion point at 1. With 1 to 3 selected a backspace takes "bc" alone, as
    // typing nothing over it does.
    const size_t from = backspace && a == b && a > 0 ? a - 1 : a;
    std::string t = item->text.substr(0, from) + put + item->text.substr(b);
    // The cut is made at the end of the joined text, so a long insertion in the middle pushes the
    // old tail out. The insertion point below is therefore held to the new length.
    if (t.size() > kMaxDialogText) t.resize(kMaxDialogText);
    item->text = t;
    item->selstart = item->selend = int16_t(std::min(from + put.size(), t.size()));
}

void typechar(InfoDialog* d, uint8_t c) {
    if (c == kInfoBackspace)
        typeinto(d, std::string(), true);
    else
        typeinto(d, std::string(1, char(c)), false);
}

// Tab: the focus goes to the next shown edit item, its whole text selected.
void nextfocus(InfoDialog* d) {
    FocusNextEditItem(&d->model, int16_t(d->model.items.size()));
}

// The standard handling of a key the filter left: *item when it ends the step. Return and Enter do
// nothing while item 1 is a control made inactive; Escape cancels only through a cancel item that is
// shown and active, Command-period always.
bool standardkey(InfoDialog* d, uint8_t c, bool command, bool shift, int16_t* item) {
    // Command keys are taken before the others, so that Command-Return doesn't count as pressing
    // item 1.
    if (command) return dialogedit(d, c, shift, item);
    if (c == kInfoReturn || c == kInfoEnter) {
        const DialogItem* ok = infoitem(d, kInfoOK);
        // Just an inactive control holds the key back; when item 1 is missing or is no control,
        // Return still answers 1.
        if (ok && ItemIsControl(ItemKind(*ok)) && ok->hilite != 0) return false;
        *item = kInfoOK;
        return true;
    }
    if (c == kInfoEscape) {
        const DialogItem* cancel = infoitem(d, kInfoCancel);
        if (!cancel || !enabled(*cancel)) return false;
        *item = kInfoCancel;
        return true;
    }
    if (c == kInfoTab) {
        nextfocus(d);
        return false;
    }
    // Typing changes the text but doesn't end the step. The terminal's loop in modalinfodialog
    // answers the edit item itself, after a whole typed line.
    typechar(d, c);
    return false;
}

// The item under a point, from the last (the topmost) down; 0 when none.
int16_t itemat(const InfoDialog& d, int16_t h, int16_t v) {
    for (size_t i = d.model.items.size(); i > 0; i--) {
        const DialogRect& r = d.model.items[i - 1].rect;
        // The right and bottom edges belong to the neighbour, so items that merely touch don't
        // both claim a point. The answer counts from 1, as infoitem does.
        if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return int16_t(i);
    }
    return 0;
}

// A click on item n: true with *item when it ends the step.
bool clickitem(InfoDialog* d, int16_t n, int16_t* item) {
    DialogItem* it = infoitem(d, n);
    if (!it || !enabled(*it)) return false;
    // Besides the focus nothing changes here: a check box or radio button keeps its value, and the
    // caller that gets the item number sets it. browserclick, by contrast, turns a check box over
    // itself.
    if (ItemKind(*it) == kItemEditText) d->model.focus = n;
    *item = n;
    return true;
}

// A list's row to select or a pop-up's item to choose, as a click's choice names it.
void choose(DialogItem* item, long n) {
    if (ItemKind(*item) != kItemControl) return;
    if (item->definition == kControlListDefinition) {
        // A list has a single selected row here. The old selection is cleared before the range
        // test, so a row of 0 or one past the end leaves nothing selected.
        std::fill(item->selected.begin(), item->selected.end(), false);
        if (n >= 1 && size_t(n) <= item->selected.size()) item->selected[size_t(n - 1)] = true;
    } else {
        SetItemValue(item, int32_t(n));
    }
}

// The entry a press on a pop-up steps to: the one after its chosen entry, round to the first, passing
// over separator lines ("-"), as a menu's separators can't be chosen.
int32_t nextentry(const DialogItem& item) {
    const int32_t n = int32_t(item.lines.size());
    int32_t next = item.value;
    // For the lines "A", "-", "B" and value 1, next becomes 2, a separator, then 3, which is the
    // answer; from 3 the remainder leads back to 1. Without lines the loop doesn't run, so there
    // is no division by zero, and with nothing but separators the old value stays.
    for (int32_t k = 0; k < n; k++) {
        next = next % n + 1;
        if (item.lines[size_t(next - 1)] != "-") return next;
    }
    return item.value;
}

bool point(const char* s, int16_t* h, int16_t* v) {
    int a = 0, b = 0;
    // The results are written only when both numbers are read; otherwise the caller's point keeps
    // its earlier value.
    if (std::sscanf(s, "%d,%d", &a, &b) != 2) return false;
    *h = int16_t(a), *v = int16_t(b);
    return true;
}

// ---- on a display ----

// A pop-up: a rounded box with its chosen line and a mark that it opens.
void drawpopup(const DialogItem& it) {
    const Rect r{it.rect.top, it.rect.left, it.rect.bottom, it.rect.right};
    EraseRoundRect(&r, kPopupCorner, kPopupCorner);
    FrameRoundRect(&r, kPopupCorner, kPopupCorner);
    // The value counts the lines from 1; 0 or a value past the last line draws the box without a
    // text.
    const std::string text =
        it.value >= 1 && size_t(it.value) <= it.lines.size() ? it.lines[size_t(it.value - 1)] : std::string();
    TextSize(kPopupTextSize);
    MoveTo(int16_t(r.left + kPopupInset), int16_t(r.bottom - kPopupInset));
    DrawText(text.data(), 0, int16_t(text.size()));
    const int16_t mid = int16_t((r.top + r.bottom) / 2), right = int16_t(r.right - kPopupInset);
    // The mark is four lines, one below the other, each a pixel shorter at both ends: with the
    // inset of 4 they span 8, 6, 4 and 2 pixels, a triangle pointing down.
    for (int16_t k = 0; k < kPopupInset; k++) {
        MoveTo(int16_t(right - 2 * kPopupInset + k), int16_t(mid - kPopupInset / 2 + k));
        LineTo(int16_t(right - k), int16_t(mid - kPopupInset / 2 + k));
    }
}

// The items with the parameters in their static texts, the pop-ups, then the dialog's own drawing.
void drawitems(void* p) {
    const InfoDialog* d = static_cast<const InfoDialog*>(p);
    ScriptDialogRecord shown;
    // The model is copied for the same reason as in describe: the parameters must not be written
    // into the dialog's own texts.
    shown.model = d->model;
    shown.count = int16_t(shown.model.items.size());
    for (DialogItem& it : shown.model.items)
        if (ItemKind(it) == kItemStaticText) it.text = withparams(*d, it.text);
    // The order makes the layers: the pop-ups are drawn over what drawscriptdialog put in their
    // place, and the dialog's own procedure comes last so that it can draw over both.
    drawscriptdialog(shown);
    for (const DialogItem& it : d->model.items)
        if (ItemKind(it) == kItemControl && it.definition != kControlListDefinition && !it.lines.empty() &&
            !ItemHidden(it))
            drawpopup(it);
    if (d->drawing) d->drawing(d);
}

// One run of the dialog in a window, each move handed to `take` (true ends the window): false without
// a display.
using TakeMove = bool (*)(void* context, const InfoDialogEvent& event);
// The callbacks below capture nothing and reach the dialog through a pointer to this record. It
// lives on runondisplay's stack, so it must not be used once that has returned.
struct OnDisplay {
    InfoDialog* dialog;
    TakeMove take;
    void* context;
    std::vector<Point> way;  // of the press being dragged
};
// Tells whether the window needs a wheel callback for scrolling; a hidden list counts too.
bool haslist(const InfoDialog& d) {
    for (const DialogItem& it : d.model.items)
        if (ItemKind(it) == kItemControl && it.definition == kControlListDefinition) return true;
    return false;
}
bool runondisplay(InfoDialog* d, TakeMove take, void* context) {
    OnDisplay o{d, take, context};
    DrawnDialog w;
    // The window takes just its size from the template's bounds; their position isn't passed on.
    const DialogRect& b = d->model.dialog.bounds;
    w.title = toutf8(d->model.dialog.title);
    w.width = int16_t(b.right - b.left), w.height = int16_t(b.bottom - b.top);
    w.context = &o;
    // The model is read again at each drawing, so what a move or a filter changed in the items
    // shows at the next one.
    w.draw = [](void* p, uint32_t* pixels) {
        InfoDialog* d = static_cast<OnDisplay*>(p)->dialog;
        const DialogRect& r = d->model.dialog.bounds;
        drawtopixels(int16_t(r.right - r.left), int16_t(r.bottom - r.top), drawitems, d, pixels);
    };
    w.click = [](void* p, int16_t h, int16_t v, bool twice) {
        OnDisplay* o = static_cast<OnDisplay*>(p);
        InfoDialogEvent e;
        e.kind = InfoDialogEvent::mouse;
        e.h = e.uph = h, e.v = e.upv = v;
        e.doubleclick = twice;
        return o->take(o->context, e);
    };
    // A press is one move with the point of its release, as the items and the editors' grids take it.
    w.press = [](void* p, int16_t h, int16_t v, int16_t uph, int16_t upv, bool twice, bool shift) {
        OnDisplay* o = static_cast<OnDisplay*>(p);
        InfoDialogEvent e;
        e.kind = InfoDialogEvent::mouse;
        e.h = h, e.v = v, e.uph = uph, e.upv = upv;
        e.doubleclick = twice;
        e.shift = shift;
        // The points gathered by the drag callback go to this press alone. A moved-from vector has
        // no promised content, hence the clear before the next press collects its own.
        e.way = std::move(o->way);
        o->way.clear();
        return o->take(o->context, e);
    };
    // A Point holds the vertical coordinate first, the reverse of the callback's arguments.
    w.drag = [](void* p, int16_t h, int16_t v) { static_cast<OnDisplay*>(p)->way.push_back(Point{v, h}); };
    // The wheel scrolls a list under the pointer, or goes to the filter of a dialog that takes it.
    if (d->takeswheel || haslist(*d))
        w.wheel = [](void* p, int16_t h, int16_t v, int16_t axis, int32_t delta, bool, bool) {
            OnDisplay* o = static_cast<OnDisplay*>(p);
            InfoDialogEvent e;
            e.kind = InfoDialogEvent::wheel;
            e.h = e.uph = h, e.v = e.upv = v;
            e.axis = axis;
            e.delta = delta;
            // The answer is dropped, so a turn of the wheel doesn't close the window, whatever the
            // filter makes of it.
            o->take(o->context, e);
        };
    w.key = [](void* p, uint8_t c, bool command) {
        OnDisplay* o = static_cast<OnDisplay*>(p);
        // The kind is left at InfoDialogEvent's default. Keys reach standardkey and browserkey
        // only as long as that default is the key kind; the events modalinfodialog builds for
        // typed text and for the end of the input depend on it too.
        InfoDialogEvent e;
        e.character = c;
        e.command = command;
        return o->take(o->context, e);
    };
    // A false answer makes modalinfodialog and runbrowserdialog go on with the terminal instead.
    return RunDrawnDialog(w);
}

// ---- on the terminal ----

// One line of the terminal's input as a move: a key, text typed, a click on an item (with a list's
// row or a pop-up's choice when one follows its number), a press of the mouse, or describing again.
struct TerminalMove {
    enum Kind : int16_t { none, key, type, click, mouse, show } kind = none;
    InfoDialogEvent event;
    std::string text;  // typed, in the dialog's encoding
    int16_t item = 0;
    // Holds 0 when no number followed the item; haschoice tells that from a 0 that was typed.
    long choice = 0;
    bool haschoice = false;
};

// The next move; false at the end of the input. A line that names nothing is a move of kind none.
bool readmove(const InfoDialog& d, TerminalMove* m) {
    std::string line;
    *m = TerminalMove{};
    if (!ReadDialogTerminal(&line)) return false;
    // An empty line is Return, as someone at a terminal would press it; it takes the last branch
    // of the choice below.
    if (line.empty() || line == "return" || line == "enter" || line == "escape" || line == "tab") {
        m->kind = TerminalMove::key;
        m->event.character = line == "enter"    ? kInfoEnter
                             : line == "escape" ? kInfoEscape
                             : line == "tab"    ? kInfoTab
                                                : kInfoReturn;
    } else if (line == "show") {
        m->kind = TerminalMove::show;
    } else if (line.size() == 5 && line.compare(0, 4, "cmd-") == 0) {
        m->kind = TerminalMove::key;
        m->event.character = uint8_t(line[4]);
        m->event.command = true;
    } else if (line.compare(0, 5, "type ") == 0) {
        m->kind = TerminalMove::type;
        m->text = tomacroman(line.substr(5));
    } else if (line.compare(0, 6, "click ") == 0 || line.compare(0, 6, "press ") == 0 ||
               line.compare(0, 12, "shift-click ") == 0 || line.compare(0, 12, "shift-press ") == 0) {
        InfoDialogEvent& e = m->event;
        e.kind = InfoDialogEvent::mouse;
        e.shift = line[0] == 's';
        // Taking "shift-" off leaves "click " or "press ", both six characters long, so one offset
        // finds the point in all four forms.
        if (e.shift) line.erase(0, 6);
        // Without a readable point the kind is still none, so the loops pass over the line and
        // read the next.
        if (!point(line.c_str() + 6, &e.h, &e.v)) return true;
        e.uph = e.h, e.upv = e.v;
        // Every " to H,V" but the last is a point of the way; the last is the release.
        bool first = true;
        for (size_t to = line.find(" to "); to != std::string::npos; to = line.find(" to ", to + 4)) {
            // "press 10,10 to 20,20 to 30,30" starts at 10,10. The first " to " just sets the
            // release to 20,20; the second puts that on the way and makes 30,30 the release.
            // Without any " to " the release is the press itself.
            if (!first) e.way.push_back(Point{e.upv, e.uph});
            first = false;
            point(line.c_str() + to + 4, &e.uph, &e.upv);
        }
        m->kind = TerminalMove::mouse;
    } else if (line.compare(0, 6, "wheel ") == 0) {
        InfoDialogEvent& e = m->event;
        char* end = nullptr;
        // The form is "wheel 3 at 50,60": the steps, then the point under the pointer. If either
        // can't be read, the line names nothing.
        const long steps = std::strtol(line.c_str() + 6, &end, 10);
        const size_t at = line.find(" at ");
        if (end == line.c_str() + 6 || at == std::string::npos || !point(line.c_str() + at + 4, &e.h, &e.v))
            return true;
        // The cast is there because infoitem takes a dialog that may be changed; the item is just
        // read here.
        const DialogItem* over = infoitem(const_cast<InfoDialog*>(&d), itemat(d, e.h, e.v));
        const bool list =
            over && ItemKind(*over) == kItemControl && over->definition == kControlListDefinition;
        if (!d.takeswheel && !list) return true;
        e.kind = InfoDialogEvent::wheel;
        e.uph = e.h, e.upv = e.v;
        e.axis = 1;
        e.delta = int32_t(steps);
        // The move's kind is mouse though its event's kind is wheel: the loops handle both in one
        // case, and move and runbrowserdialog tell them apart by the event.
        m->kind = TerminalMove::mouse;
    } else {
        char* end = nullptr;
        const long n = std::strtol(line.c_str(), &end, 10);
        // The range is checked here, so a click's item number is an existing item for the code
        // that follows.
        if (end == line.c_str() || n < 1 || n > long(d.model.items.size())) return true;
        m->kind = TerminalMove::click;
        m->item = int16_t(n);
        char* after = nullptr;
        // "3 2" clicks item 3 with choice 2. When no number follows, strtol gives 0 and sets after
        // back to end, which is how haschoice becomes false.
        m->choice = std::strtol(end, &after, 10);
        m->haschoice = after != end;
        // The press is at the item's middle.
        const DialogRect& r = d.model.items[size_t(n - 1)].rect;
        m->event.kind = InfoDialogEvent::mouse;
        m->event.h = m->event.uph = int16_t((r.left + r.right) / 2);
        m->event.v = m->event.upv = int16_t((r.top + r.bottom) / 2);
    }
    return true;
}

// ---- the modal step ----

struct Step {
    InfoDialog* dialog;
    InfoDialogFilter filter;
    void* context;
    int16_t item = 0;
};

// One move: offered to the filter, then handled as standard. True with *item when the step ends.
// A turn of the wheel over a list item scrolls its lines by the turn's steps (up for a turn up), kept
// within the lines: true when it was over a list.
bool wheellist(InfoDialog* d, const InfoDialogEvent& e) {
    if (e.kind != InfoDialogEvent::wheel || e.axis != 1) return false;
    DialogItem* it = infoitem(d, itemat(*d, e.h, e.v));
    if (!it || ItemKind(*it) != kItemControl || it->definition != kControlListDefinition) return false;
    // At least one row counts as shown, so that a very low list doesn't divide the scrolling
    // wrongly. With 10 lines and 4 rows shown the last top row is 6: from top row 5 a delta of -3
    // gives 8, held to 6. A list that fits whole stays at 0.
    const int32_t shown = std::max(1, (it->rect.bottom - it->rect.top - 2) / kDialogListLineHeight);
    const int32_t last = std::max<int32_t>(0, int32_t(it->lines.size()) - shown);
    it->toprow = std::clamp<int32_t>(it->toprow - e.delta, 0, last);
    return true;
}

bool move(InfoDialog* d, InfoDialogFilter filter, void* context, const InfoDialogEvent& e, int16_t* item) {
    *item = 0;
    // A filter that answers true has used up the move. The step then ends only if it also set an
    // item; true with item 0 swallows the move and the dialog goes on.
    if (filter && filter(context, d, e, item)) return *item != 0;
    if (e.kind == InfoDialogEvent::wheel) {
        wheellist(d, e);
        return false;
    }
    if (e.kind == InfoDialogEvent::key) return standardkey(d, e.character, e.command, e.shift, item);
    const int16_t n = itemat(*d, e.h, e.v);
    // Press and release must fall on the same item, so sliding off before letting go takes a click
    // back. The tests run in this order because clickitem already moves the focus and sets the
    // item.
    if (n == 0 || itemat(*d, e.uph, e.upv) != n || !clickitem(d, n, item)) return false;
    // A pop-up takes its next entry, as a press on it shows it.
    DialogItem* it = infoitem(d, n);
    // The entry changes after clickitem has found the item enabled, so a dimmed pop-up keeps its
    // value. A list's row isn't chosen here; hitinfolist does that from a point.
    if (ItemKind(*it) == kItemControl && it->definition != kControlListDefinition && !it->lines.empty())
        choose(it, nextentry(*it));
    return true;
}

// Gives move the signature a window's moves need, and keeps the item in the step for
// modalinfodialog.
bool takestep(void* p, const InfoDialogEvent& e) {
    Step* s = static_cast<Step*>(p);
    return move(s->dialog, s->filter, s->context, e, &s->item);
}

// ---- the hit-procedure run ----

bool ends(BrowserDialog* d, int16_t item, int16_t* ended) {
    // The hit procedure is called without a test, so it must be set before the dialog runs; the
    // filter, in contrast, may be absent. It is told of the item after the model has changed and
    // decides alone whether the dialog ends.
    if (d->hit(d, item)) {
        *ended = item;
        return true;
    }
    return false;
}

// A click on item n as the user makes it, with a list's row or a pop-up's choice (0: none): true with
// *ended when the dialog ends.
bool browserclick(BrowserDialog* d, int16_t n, int32_t choice, int16_t* ended) {
    DialogItem* item = infoitem(d, n);
    if (!item || !enabled(*item)) return false;
    // The definition is tested before the item's kind. A choice of 0 or past the last line leaves
    // the value as it is, yet the hit procedure is still told.
    if (item->definition == kDialogPopupDefinition) {
        if (choice >= 1 && size_t(choice) <= item->lines.size()) item->value = int16_t(choice);
        return ends(d, n, ended);
    }
    switch (ItemKind(*item)) {
    case kItemCheckBox:
        // The box is turned over before the hit procedure runs, which therefore sees the new
        // value. Radio buttons aren't set here; the hit procedure can do it with chooseradio.
        item->value = item->value ? 0 : 1;
        break;
    case kItemEditText:
        d->model.focus = n;
        break;
    case kItemControl:
        // A click from the terminal without a row number has choice 0, which clears the list's
        // selection.
        if (item->definition == kControlListDefinition) choose(item, choice);
        break;
    default:
        break;
    }
    return ends(d, n, ended);
}

// Text typed into the focused edit item, told to the hit procedure as that item.
bool browsertype(BrowserDialog* d, const std::string& text, bool backspace, int16_t* ended) {
    const DialogItem* focus = infoitem(d, d->model.focus);
    // Without a focused edit item the text is dropped and the hit procedure hears nothing.
    if (!focus || ItemKind(*focus) != kItemEditText) return false;
    // The whole text goes in at once, followed by a single call of the hit procedure;
    // modalinfodialog instead passes typed text on character by character.
    typeinto(d, text, backspace);
    return ends(d, d->model.focus, ended);
}

bool browserkey(BrowserDialog* d, uint8_t c, bool command, int16_t* ended) {
    if (d->filter) {
        int16_t item = 0;
        // The filter sees the key first. When it answers that the key ends the dialog, its item is
        // the result and the hit procedure isn't asked; any answer besides these two lets the
        // standard handling go on.
        switch (d->filter(d, c, command, &item)) {
        case kKeySwallow:
            return false;
        case kKeyEnds:
            *ended = item;
            return true;
        default:
            break;
        }
    }
    const int16_t count = int16_t(d->model.items.size());
    // Return and Enter need item 1 to exist and be enabled, while Escape and Command-period below
    // just need item 2 to exist. The count tests keep the hit procedure from being told of an item
    // the dialog doesn't have.
    if ((c == kInfoReturn || c == kInfoEnter) && !command)
        return count >= 1 && infoenabled(d, 1) && ends(d, 1, ended);
    if (c == kInfoEscape || (command && c == kPeriod)) return count >= 2 && ends(d, 2, ended);
    if (command) {
        // Cut, copy and paste; a cut or a paste is typing into the focused item for the hit procedure.
        const uint8_t key = uint8_t(std::tolower(c));
        // Paste is handled here and not by dialogedit, which would end the dialog by itself with
        // the focused item; here that is the hit procedure's decision.
        if (key == 'v') {
            std::string pasted;
            if (!TEFromScrapExtended(false, &pasted)) return false;
            // Too long a paste is refused whole with a beep. Shorter ones may still be cut by
            // typeinto, to the 255 bytes of a dialog text.
            if (pasted.size() > kDialogPasteLimit) {
                PYBeep(1);
                return false;
            }
            return browsertype(d, pasted, false, ended);
        }
        int16_t item = 0;
        // Period and v were dealt with above, so dialogedit can only copy or cut here and its
        // answer and item have no use. A cut changes the text, hence the call of the hit procedure
        // for x and not for c.
        dialogedit(d, c, false, &item);
        const DialogItem* focus = infoitem(d, d->model.focus);
        return key == 'x' && focus && ItemKind(*focus) == kItemEditText && ends(d, d->model.focus, ended);
    }
    if (c == kInfoTab) {
        nextfocus(d);
        return false;
    }
    if (c == kInfoBackspace) return browsertype(d, std::string(), true, ended);
    // Control characters that have no meaning above are ignored and don't reach the text.
    if (c >= ' ') return browsertype(d, std::string(1, char(c)), false, ended);
    return false;
}

// A press of the mouse: on an item it is a click on it, a list's row or a pop-up's next entry chosen
// by where it fell.
bool browserpress(BrowserDialog* d, const InfoDialogEvent& e, int16_t* ended) {
    const int16_t n = itemat(*d, e.h, e.v);
    if (n == 0 || itemat(*d, e.uph, e.upv) != n) return false;
    const DialogItem& item = *infoitem(d, n);
    int32_t choice = 0;
    // The row under the point counts from 1 and is shifted by the rows scrolled away: a press in
    // the first line shown with toprow 2 chooses row 3. On the item's top pixel the division of -1
    // gives 0, so it belongs to the first line.
    if (ItemKind(item) == kItemControl && item.definition == kControlListDefinition)
        choice = (e.v - item.rect.top - 1) / kDialogListLineHeight + 1 + item.toprow;
    else if (item.definition == kDialogPopupDefinition)
        choice = item.lines.empty() ? 1 : nextentry(item);
    // The flag is up just while the hit procedure handles this press. It is lowered afterwards so
    // that a later key or typed text isn't taken for a double click.
    d->doubleclick = e.doubleclick;
    const bool done = browserclick(d, n, choice, ended);
    d->doubleclick = false;
    return done;
}

struct Run {
    BrowserDialog* dialog;
    int16_t ended = 0;
};

// Serves the whole run of a browser dialog, where takestep serves one step: true comes only when
// the hit procedure or the filter ended the dialog, and the item is left in the run's record.
bool takerun(void* p, const InfoDialogEvent& e) {
    Run* r = static_cast<Run*>(p);
    if (e.kind == InfoDialogEvent::key) return browserkey(r->dialog, e.character, e.command, &r->ended);
    if (e.kind == InfoDialogEvent::wheel) {
        wheellist(r->dialog, e);
        return false;
    }
    return browserpress(r->dialog, e, &r->ended);
}

}  // namespace

bool loadinfodialog(int16_t id, InfoDialog* d) {
    *d = InfoDialog{};
    d->id = id;
    Size n = 0;
    const uint8_t* p = editorresourcedata(kDialogType, id, &n);
    if (!p || !ReadDialogTemplate(p, size_t(n), &d->model.dialog)) return false;
    // The template names its item list by id, so it must be read before the items. If either fails
    // the answer is false and the dialog may be partly filled.
    p = editorresourcedata(kItemsType, d->model.dialog.itemsid, &n);
    if (!p || !ReadDialogItems(p, size_t(n), &d->model.items)) return false;
    d->model.itemdraws.assign(d->model.items.size(), 0);
    return true;
}

// Items are numbered from 1. A number outside the dialog gives null, which the accessors below
// take as nothing to do or as an empty value. The pointer goes into a vector, so it lasts only
// until items are added or removed.
DialogItem* infoitem(InfoDialog* d, int16_t n) {
    if (n < 1 || size_t(n) > d->model.items.size()) return nullptr;
    return &d->model.items[size_t(n - 1)];
}

std::string infotext(InfoDialog* d, int16_t n) {
    const DialogItem* it = infoitem(d, n);
    return it ? it->text : std::string();
}

void setinfotext(InfoDialog* d, int16_t n, const std::string& text, bool select) {
    DialogItem* it = infoitem(d, n);
    if (!it) return;
    it->text = text;
    // With select the whole text is selected, and an edit item also gets the focus, so that typing
    // replaces it; without, the insertion point stands at the end.
    it->selstart = select ? 0 : int16_t(text.size());
    it->selend = int16_t(text.size());
    if (select && ItemKind(*it) == kItemEditText) d->model.focus = n;
}

int16_t infovalue(InfoDialog* d, int16_t n) {
    const DialogItem* it = infoitem(d, n);
    return it ? it->value : int16_t(0);
}

void setinfovalue(InfoDialog* d, int16_t n, int16_t value) {
    if (DialogItem* it = infoitem(d, n)) SetItemValue(it, value);
}

void getext(InfoDialog* d, int16_t n, uint8_t* buffer, int16_t size) {
    // With no room even for the length byte the buffer is left untouched.
    if (size <= 0) return;
    std::memset(buffer, 0, size_t(size));
    const std::string t = infotext(d, n);
    // The result is a length byte followed by the text, so a buffer of 32 bytes takes at most 31
    // characters. The rest of the buffer is zero from the memset.
    const size_t length = std::min<size_t>({t.size(), size_t(size - 1), kMaxDialogText});
    buffer[0] = uint8_t(length);
    if (length) std::memcpy(buffer + 1, t.data(), length);
}

void setext(InfoDialog* d, int16_t n, ConstStr255Param text) {
    setinfotext(d, n, std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

double getdouble(InfoDialog* d, int16_t n) {
    Str255 text;
    getext(d, n, text, int16_t(sizeof text));
    // Zero is the answer when stringtodouble stores nothing, as it may for a text that is no
    // number.
    double x = 0;
    stringtodouble(text, &x);
    return x;
}

int16_t getnum(InfoDialog* d, int16_t n) {
    // The fraction is dropped towards zero: "2.7" gives 2 and "-2.7" gives -2. The value is held
    // to the 16-bit range before the cast, since casting a double outside it is undefined: "70000"
    // gives 32767. An infinite value or one that is no number gives 0.
    const double x = std::trunc(getdouble(d, n));
    return std::isfinite(x) ? int16_t(std::clamp<double>(x, INT16_MIN, INT16_MAX)) : int16_t(0);
}

void setnum(InfoDialog* d, int16_t n, int16_t number) {
    setinfotext(d, n, std::to_string(number));
}

void setdouble(InfoDialog* d, int16_t n, double number) {
    Str255 text;
    doubletostring(number, text);
    setext(d, n, text);
}

void setvalue(InfoDialog* d, int16_t n) {
    setinfovalue(d, n, 1);
}

void clearvalue(InfoDialog* d, int16_t n) {
    setinfovalue(d, n, 0);
}

int16_t getvalue(InfoDialog* d, int16_t n) {
    return infovalue(d, n);
}

// Turns 0 to 1 and 1 to 0; a value of -1 goes to 0.
void docheck(InfoDialog* d, int16_t n) {
    const int16_t v = infovalue(d, n);
    setinfovalue(d, n, v == 1 ? 0 : v + 1);
}

// Goes round three states: 0 to 1, 1 to -1 and -1 to 0. notoggle sets the -1 directly.
void dotoggle(InfoDialog* d, int16_t n) {
    const int16_t v = infovalue(d, n);
    setinfovalue(d, n, v == 1 ? -1 : v + 1);
}

void notoggle(InfoDialog* d, int16_t n) {
    setinfovalue(d, n, -1);
}

void toggleinfo(InfoDialog* d, int16_t n) {
    // Any value but 0 becomes 0. The value is stored directly, without SetItemValue.
    if (DialogItem* it = infoitem(d, n)) it->value = it->value ? 0 : 1;
}

void liteitems(InfoDialog* d, int16_t first, int16_t last) {
    // The test n > 0 ends the loop when n wraps round after 32767. It also means that a range
    // starting at 0 or below does nothing.
    for (int16_t n = first; n <= last && n > 0; n++) enableinfo(d, n, true);
}

void dullitems(InfoDialog* d, int16_t first, int16_t last) {
    for (int16_t n = first; n <= last && n > 0; n++) enableinfo(d, n, false);
}

void asianizebtn(InfoDialog* d, int16_t n) {
    DialogItem* it = infoitem(d, n);
    // The title is written back only when asianizeStringEllipses reports a change, so other
    // buttons keep their text as it was. The routine works on a Pascal string, hence the copy with
    // its length held to 255.
    if (!it || it->text.empty() || !needAsianEllipses()) return;
    Str255 title;
    title[0] = uint8_t(std::min<size_t>(it->text.size(), 255));
    std::memcpy(title + 1, it->text.data(), title[0]);
    if (asianizeStringEllipses(title, 1)) it->text.assign(reinterpret_cast<const char*>(title + 1), title[0]);
}

void enableinfo(InfoDialog* d, int16_t n, bool on) {
    DialogItem* it = infoitem(d, n);
    if (!it) return;
    if (ItemIsControl(ItemKind(*it)))
        it->hilite = on ? 0 : kControlInactive;
    else
        it->type = int16_t(on ? it->type & ~kItemDisable : it->type | kItemDisable);
}

bool infoenabled(InfoDialog* d, int16_t n) {
    const DialogItem* it = infoitem(d, n);
    return it && enabled(*it);
}

void showinfo(InfoDialog* d, int16_t n, bool shown) {
    DialogItem* it = infoitem(d, n);
    // Showing and hiding are done only on a change of state, so calling this again with the same
    // value has no effect.
    if (!it || ItemHidden(*it) == !shown) return;
    if (shown)
        ShowDialogItem(it);
    else
        HideDialogItem(it);
}

// True for the two keys that standardkey answers with item 1, whatever that item is at the moment.
bool keyabort(uint8_t c) {
    return c == kInfoReturn || c == kInfoEnter;
}

bool keynumber(uint8_t c, bool point) {
    // The test goes by character alone and doesn't look at the text: a sign is let through at any
    // place. The decimal point passes only when the caller asks for it.
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == kInfoBackspace || c == kInfoTab ||
        c == kInfoReturn || (point && c == '.'))
        return true;
    PYBeep(kRefusedKeyBeep);
    return false;
}

void doradio(InfoDialog* d, int16_t first, int16_t last, int16_t item) {
    // Each button of the range is written, so the others go off in the same pass; an item outside
    // the range turns them all off.
    for (int16_t n = first; n <= last; n++) setinfovalue(d, n, n == item ? 1 : 0);
}

bool TextFromUTFScrap(ScrapFlavorType flavour, TextEncoding encoding, std::string* text) {
    ScrapRef scrap = 0;
    std::string bytes;
    // An empty flavour and one that converts to nothing both count as failures, so that
    // TEFromScrapExtended tries the next kind. The caller's text is then unchanged.
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorBytes(scrap, flavour, &bytes) != noErr ||
        bytes.empty())
        return false;
    std::string converted = TextConvert(encoding, kTextEncodingMacRoman,
                                        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (converted.empty()) return false;
    *text = std::move(converted);
    return true;
}

bool TextFromRTFScrap(std::string* text) {
    ScrapRef scrap = 0;
    std::string rtf;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorBytes(scrap, kScrapFlavorTypeRTF, &rtf) != noErr ||
        rtf.empty())
        return false;
    Handle packed = nilhandle;
    RTFState state;
    if (RTFInitialize(&packed, &state) != 0) return false;
    bool made = false;
    if (RTFDecode(packed, reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()), &state) == 0) {
        // The packed text: the count of style elements, the elements, the text and the trailer.
        const size_t total = size_t(GetHandleSize(packed));
        int16_t count = 0;
        if (total >= sizeof count) std::memcpy(&count, HandlePtr(packed), sizeof count);
        // With a count of 2 the text starts after the two count bytes and two style elements. A
        // negative count is taken as 0.
        const size_t at = sizeof count + size_t(std::max<int16_t>(count, 0)) * sizeof(StyleElement);
        // The size is checked before the subtraction below, which is unsigned and would wrap to a
        // huge length for a block that is too short.
        if (total >= at + sizeof(TextTrailer)) {
            text->assign(reinterpret_cast<const char*>(HandlePtr(packed)) + at,
                         total - at - sizeof(TextTrailer));
            made = true;
        }
    }
    // Called whether decoding worked or not, and after the text has been copied out of the packed
    // block.
    RTFDone(packed, &state);
    return made;
}

bool TEFromScrapExtended(bool shift, std::string* text) {
    ScrapRef scrap = 0;
    if (GetCurrentScrap(&scrap) != noErr) return false;
    if (!shift) {
        std::string plain;
        // Plain text is taken as it is, even when empty, and no other kind is then looked at. With
        // shift it is passed over, so the paste comes from the Unicode or RTF form.
        if (GetScrapFlavorBytes(scrap, kScrapFlavorTypeText, &plain) == noErr) {
            *text = std::move(plain);
            return true;
        }
    }
    std::string found;
    if (!TextFromUTFScrap(kScrapFlavorTypeUTF8, kTextEncodingUTF8, &found) &&
        !TextFromUTFScrap(kScrapFlavorTypeUnicode, kTextEncodingUnicodeDefault, &found) &&
        !TextFromRTFScrap(&found))
        return false;
    // Text from these kinds is cut to the paste limit, while plain text above is not; the callers'
    // length check and beep therefore concern plain text.
    if (found.size() > kDialogPasteLimit) found.resize(kDialogPasteLimit);
    *text = std::move(found);
    return true;
}

bool dialogedit(InfoDialog* d, uint8_t c, bool shift, int16_t* item) {
    const uint8_t key = uint8_t(std::tolower(c));
    if (c == kPeriod) {
        *item = kInfoCancel;
        return true;
    }
    DialogItem* focus = infoitem(d, d->model.focus);
    const bool text = focus && ItemKind(*focus) == kItemEditText;
    if ((key == 'x' || key == 'c') && text) {
        const size_t a = std::min<size_t>(size_t(std::max<int16_t>(focus->selstart, 0)), focus->text.size());
        const size_t b = std::min<size_t>(std::max<size_t>(size_t(std::max<int16_t>(focus->selend, 0)), a),
                                          focus->text.size());
        const std::string selected = focus->text.substr(a, b - a);
        // The scrap's reference is fetched after the clearing, because clearing starts a new scrap
        // and an older reference no longer stands for it.
        ClearCurrentScrap();
        ScrapRef scrap = 0;
        if (GetCurrentScrap(&scrap) == noErr)
            PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(selected.size()),
                           selected.data());
        // Typing nothing over the selection removes it, which completes the cut.
        if (key == 'x') typeinto(d, std::string(), false);
        return false;
    }
    if (key == 'v') {
        std::string pasted;
        if (!TEFromScrapExtended(shift, &pasted)) return false;
        if (pasted.size() > kDialogPasteLimit) {
            PYBeep(1);
            return false;
        }
        // The focus is tested after the length, so a paste that is too long beeps even when no
        // edit item could take it.
        if (!text) return false;
        typeinto(d, pasted, false);
        *item = d->model.focus;
        return true;
    }
    return false;
}

int16_t getradio(InfoDialog* d, int16_t first, int16_t last) {
    if (last < first) return first;
    // The answer is a position from 0, not an item number: of buttons 5 to 8 with 7 on it is 2.
    // When none is on it is last + 1, here 9, which chosenradio turns into 0.
    for (int16_t n = first; n <= last; n++)
        if (infovalue(d, n)) return int16_t(n - first);
    return int16_t(last + 1);
}

int16_t chosenradio(InfoDialog* d, int16_t first, int16_t last) {
    const int16_t at = getradio(d, first, last);
    return at >= 0 && at <= last - first ? at : int16_t(0);
}

int32_t infonumber(InfoDialog* d, int16_t n) {
    const std::string t = infotext(d, n);
    // Reads the leading whole number and keeps its low 16 bits: "12 pt" gives 12, a text without
    // digits 0. "70000" gives 4464, where getnum gives 32767.
    return int16_t(std::strtol(t.c_str(), nullptr, 10));
}

int16_t hitinfolist(InfoDialog* d, int16_t n, int16_t h, int16_t v) {
    DialogItem* it = infoitem(d, n);
    if (!it || ItemKind(*it) != kItemControl || it->definition != kControlListDefinition) return 0;
    const DialogRect& r = it->rect;
    if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) return 0;
    const long row = (v - r.top - 1) / kDialogListLineHeight + 1;
    choose(it, row);
    // A row past the last one has cleared the selection in choose and is answered with 0, the same
    // answer as for a point outside the item.
    return row >= 1 && size_t(row) <= it->selected.size() ? int16_t(row) : int16_t(0);
}

int16_t modalinfodialog(InfoDialog* d, InfoDialogFilter filter, void* context) {
    // A dialog that failed to load has no items and answers Cancel at once, so a caller's loop
    // ends without a window.
    if (d->model.items.empty()) return kInfoCancel;
    d->model.shown = d->model.modal = true;
    // This runs one step and returns the item hit; the caller acts on it and calls again. The
    // focus is therefore set only when there is none, or the user would be thrown back to the
    // first edit item after each step.
    if (d->model.focus == 0) nextfocus(d);
    Step s{d, filter, context};
    if (runondisplay(d, takestep, &s)) return s.item;
    // Later steps of the same dialog don't print it again; the word "show" does that on request.
    if (!d->described) describe(d);
    for (;;) {
        TerminalMove m;
        int16_t item = 0;
        // The end of the input counts as Escape, offered to the filter like any key. Whatever
        // comes of it the function returns, since waiting for more input would never end.
        if (!readmove(*d, &m)) {
            InfoDialogEvent e;
            e.character = kInfoEscape;
            return move(d, filter, context, e, &item) ? item : kInfoCancel;
        }
        switch (m.kind) {
        case TerminalMove::key:
        case TerminalMove::mouse:
            if (move(d, filter, context, m.event, &item)) return item;
            break;
        case TerminalMove::show:
            describe(d);
            break;
        case TerminalMove::type: {
            InfoDialogEvent e;
            // Each character goes through move, so the filter can refuse or change it as it would
            // a pressed key, and one of them may end the step before the rest is typed.
            for (const char c : m.text) {
                e.character = uint8_t(c);
                if (move(d, filter, context, e, &item)) return item;
            }
            // As after a key, the edit item typed into is the item hit.
            if (const DialogItem* focus = infoitem(d, d->model.focus);
                focus && ItemKind(*focus) == kItemEditText)
                return d->model.focus;
            break;
        }
        case TerminalMove::click:
            // The item itself is hit even where a later item overlaps its middle.
            if (filter && filter(context, d, m.event, &item)) {
                if (item) return item;
                break;
            }
            if (!clickitem(d, m.item, &item)) break;
            // The choice is made after clickitem has accepted the item, so a disabled list or
            // pop-up doesn't change. Without a choice a pop-up keeps its entry here, unlike a
            // press with the mouse, which steps it.
            if (m.haschoice) choose(infoitem(d, m.item), m.choice);
            return item;
        case TerminalMove::none:
            break;
        }
    }
}

bool loadbrowserdialog(int16_t id, BrowserDialog* d) {
    if (!loadinfodialog(id, d)) return false;
    // Loading cleared the focus, so it is set here; runbrowserdialog doesn't do it.
    nextfocus(d);
    return true;
}

// No range check: n must lie between 1 and the number of items. Where an item may be missing,
// infoitem with its null answer is the one to use.
DialogItem& dialogitem(BrowserDialog* d, int16_t n) {
    return d->model.items[size_t(n - 1)];
}

int16_t runbrowserdialog(BrowserDialog* d) {
    d->model.shown = true;
    d->model.modal = true;
    // Unlike modalinfodialog this runs the dialog to its end in one call; the hit procedure does
    // between moves what a caller's loop does there.
    Run r{d};
    if (runondisplay(d, takerun, &r)) return r.ended;
    describe(d);
    for (;;) {
        SayOnDialogTerminal("[item number, type TEXT, tab, return or escape]");
        TerminalMove m;
        int16_t ended = 0;
        // At the end of the input Escape is played once, so the hit procedure hears of item 2; if
        // it doesn't end the dialog, Cancel is the answer all the same.
        if (!readmove(*d, &m)) return browserkey(d, kInfoEscape, false, &ended) ? ended : kInfoCancel;
        bool done = false;
        switch (m.kind) {
        case TerminalMove::key:
            done = browserkey(d, m.event.character, m.event.command, &ended);
            break;
        case TerminalMove::type:
            done = browsertype(d, m.text, false, &ended);
            break;
        case TerminalMove::click:
            done = browserclick(d, m.item, int32_t(m.choice), &ended);
            break;
        case TerminalMove::mouse:
            if (m.event.kind == InfoDialogEvent::wheel)
                wheellist(d, m.event);
            else
                done = browserpress(d, m.event, &ended);
            break;
        // Nothing to do for either: the dialog is described after every move that doesn't end it.
        case TerminalMove::show:
        case TerminalMove::none:
            break;
        }
        if (done) return ended;
        describe(d);
    }
}

int16_t runwithoutmenus(BrowserDialog* d) {
    // The state from before is kept and handed back after the run, so a menu bar that was already
    // disabled isn't simply switched on.
    const uint32_t menus = DisableMenuBar();
    const int16_t item = runbrowserdialog(d);
    ReEnableMenuBar(menus);
    return item;
}

void getdialogtext(BrowserDialog* d, int16_t n, StringPtr text) {
    const std::string& t = dialogitem(d, n).text;
    // The text is written behind its length byte, so the caller's buffer needs up to 256 bytes.
    text[0] = uint8_t(std::min<size_t>(t.size(), kMaxDialogText));
    std::memcpy(text + 1, t.data(), text[0]);
}

void setdialogtext(BrowserDialog* d, int16_t n, ConstStr255Param text) {
    DialogItem& item = dialogitem(d, n);
    item.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    // The whole text becomes selected, but the focus stays where it was, unlike setinfotext with
    // its select.
    item.selstart = 0;
    item.selend = int16_t(item.text.size());
}

void enableitem(BrowserDialog* d, int16_t n, bool on) {
    // This sets the control state alone, so it works for controls; static and edit texts are
    // judged by their type's disable bit, which enableinfo changes.
    dialogitem(d, n).hilite = on ? 0 : kControlInactive;
}

void chooseradio(BrowserDialog* d, int16_t n, int16_t first, int16_t last) {
    // The chosen button comes before the range in this function's arguments and after it in
    // doradio's.
    doradio(d, first, last, n);
}

}  // namespace pellamy

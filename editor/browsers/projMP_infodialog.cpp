// The modal item dialogs of the info and preferences dialogs (see projMP_infodialog.h).
#include "editor/browsers/projMP_infodialog.h"

#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pellamy {

namespace {

constexpr ResType kDialogType = 0x444C4F47;  // 'DLOG'
constexpr ResType kItemsType = 0x4449544C;   // 'DITL'
constexpr uint8_t kPeriod = '.';
// A pop-up as a display draws it: its corners, its text's size and its inset.
constexpr int16_t kPopupCorner = 6, kPopupTextSize = 11, kPopupInset = 4;

std::string toutf8(const std::string& macroman) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                       reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size());
}
std::string tomacroman(const std::string& utf8) {
    return TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman,
                       reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

// A static text with ^0 to ^3 replaced by the dialog's parameters.
std::string withparams(const InfoDialog& d, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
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
    ScriptDialogModel shown = d->model;
    for (DialogItem& it : shown.items)
        if (ItemKind(it) == kItemStaticText) it.text = withparams(*d, it.text);
    for (const std::string& line : DescribeScriptDialog(shown)) SayOnDialogTerminal(toutf8(line));
    d->described = true;
}

bool enabled(const DialogItem& item) {
    if (ItemHidden(item)) return false;
    if (ItemIsControl(ItemKind(item))) return item.hilite == 0;
    return (item.type & kItemDisable) == 0;
}

void typechar(InfoDialog* d, uint8_t c) {
    DialogItem* item = infoitem(d, d->model.focus);
    if (!item || ItemKind(*item) != kItemEditText) return;
    const size_t a = std::min<size_t>(size_t(std::max<int16_t>(item->selstart, 0)), item->text.size());
    size_t b =
        std::min<size_t>(std::max<size_t>(size_t(std::max<int16_t>(item->selend, 0)), a), item->text.size());
    size_t from = a;
    std::string put;
    if (c == kInfoBackspace) {
        if (a == b && a > 0) from = a - 1;
    } else {
        put.assign(1, char(c));
    }
    item->text = item->text.substr(0, from) + put + item->text.substr(b);
    item->selstart = item->selend = int16_t(from + put.size());
}

// Tab: the focus goes to the next shown edit item, its whole text selected.
void nextfocus(InfoDialog* d) {
    const int16_t count = int16_t(d->model.items.size());
    for (int16_t step = 1; step <= count; step++) {
        const int16_t n = int16_t((std::max<int16_t>(d->model.focus, 0) + step - 1) % count + 1);
        DialogItem& item = d->model.items[size_t(n - 1)];
        if (ItemKind(item) == kItemEditText && !ItemHidden(item)) {
            d->model.focus = n;
            item.selstart = 0;
            item.selend = int16_t(item.text.size());
            return;
        }
    }
}

// The standard handling of a key the filter left: *item when it ends the step.
bool standardkey(InfoDialog* d, uint8_t c, bool command, int16_t* item) {
    if (c == kInfoReturn || c == kInfoEnter) {
        *item = kInfoOK;
        return true;
    }
    if (c == kInfoEscape || (command && c == kPeriod)) {
        *item = kInfoCancel;
        return true;
    }
    if (command) return false;
    if (c == kInfoTab) {
        nextfocus(d);
        return false;
    }
    typechar(d, c);
    return false;
}

// The item under a point, from the last (the topmost) down; 0 when none.
int16_t itemat(const InfoDialog& d, int16_t h, int16_t v) {
    for (size_t i = d.model.items.size(); i > 0; i--) {
        const DialogRect& r = d.model.items[i - 1].rect;
        if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return int16_t(i);
    }
    return 0;
}

// A click on item n: true with *item when it ends the step.
bool clickitem(InfoDialog* d, int16_t n, int16_t* item) {
    DialogItem* it = infoitem(d, n);
    if (!it || !enabled(*it)) return false;
    if (ItemKind(*it) == kItemEditText) d->model.focus = n;
    *item = n;
    return true;
}

// One move: offered to the filter, then handled as standard. True with *item when the step ends.
bool move(InfoDialog* d, InfoDialogFilter filter, void* context, const InfoDialogEvent& e, int16_t* item) {
    *item = 0;
    if (filter && filter(context, d, e, item)) return *item != 0;
    if (e.kind == InfoDialogEvent::key) return standardkey(d, e.character, e.command, item);
    const int16_t n = itemat(*d, e.h, e.v);
    if (n == 0 || itemat(*d, e.uph, e.upv) != n) return false;
    return clickitem(d, n, item);
}

// What follows a control's number on the terminal: a pop-up's item to choose, a list's row to select.
void choose(DialogItem* item, const char* rest) {
    char* end = nullptr;
    const long n = std::strtol(rest, &end, 10);
    if (ItemKind(*item) != kItemControl || end == rest) return;
    if (item->definition == kControlListDefinition) {
        std::fill(item->selected.begin(), item->selected.end(), false);
        if (n >= 1 && size_t(n) <= item->selected.size()) item->selected[size_t(n - 1)] = true;
    } else {
        SetItemValue(item, int32_t(n));
    }
}

bool point(const char* s, int16_t* h, int16_t* v) {
    int a = 0, b = 0;
    if (std::sscanf(s, "%d,%d", &a, &b) != 2) return false;
    *h = int16_t(a), *v = int16_t(b);
    return true;
}

// ---- on a display ----

struct OnDisplay {
    InfoDialog* dialog;
    InfoDialogFilter filter;
    void* context;
    int16_t item = 0;
};

// A pop-up: a rounded box with its chosen line and a mark that it opens.
void drawpopup(const DialogItem& it) {
    const Rect r{it.rect.top, it.rect.left, it.rect.bottom, it.rect.right};
    EraseRoundRect(&r, kPopupCorner, kPopupCorner);
    FrameRoundRect(&r, kPopupCorner, kPopupCorner);
    const std::string text =
        it.value >= 1 && size_t(it.value) <= it.lines.size() ? it.lines[size_t(it.value - 1)] : std::string();
    TextSize(kPopupTextSize);
    MoveTo(int16_t(r.left + kPopupInset), int16_t(r.bottom - kPopupInset));
    DrawText(text.data(), 0, int16_t(text.size()));
    const int16_t mid = int16_t((r.top + r.bottom) / 2), right = int16_t(r.right - kPopupInset);
    for (int16_t k = 0; k < kPopupInset; k++) {
        MoveTo(int16_t(right - 2 * kPopupInset + k), int16_t(mid - kPopupInset / 2 + k));
        LineTo(int16_t(right - k), int16_t(mid - kPopupInset / 2 + k));
    }
}

// The items with the parameters in their static texts, the pop-ups, then the dialog's own drawing.
void drawondisplay(void* p) {
    const OnDisplay* o = static_cast<const OnDisplay*>(p);
    ScriptDialogRecord shown;
    shown.model = o->dialog->model;
    shown.count = int16_t(shown.model.items.size());
    for (DialogItem& it : shown.model.items)
        if (ItemKind(it) == kItemStaticText) it.text = withparams(*o->dialog, it.text);
    drawscriptdialog(shown);
    for (const DialogItem& it : o->dialog->model.items)
        if (ItemKind(it) == kItemControl && it.definition != kControlListDefinition && !it.lines.empty() &&
            !ItemHidden(it))
            drawpopup(it);
    if (o->dialog->drawing) o->dialog->drawing(o->dialog);
}

// Runs one step in a window: true with *item, false without a display.
bool runondisplay(InfoDialog* d, InfoDialogFilter filter, void* context, int16_t* item) {
    OnDisplay o{d, filter, context};
    DrawnDialog w;
    const DialogRect& b = d->model.dialog.bounds;
    w.title = toutf8(d->model.dialog.title);
    w.width = int16_t(b.right - b.left), w.height = int16_t(b.bottom - b.top);
    w.context = &o;
    w.draw = [](void* p, uint32_t* pixels) {
        const DialogRect& r = static_cast<OnDisplay*>(p)->dialog->model.dialog.bounds;
        drawtopixels(int16_t(r.right - r.left), int16_t(r.bottom - r.top), drawondisplay, p, pixels);
    };
    w.click = [](void* p, int16_t h, int16_t v, bool) {
        OnDisplay* o = static_cast<OnDisplay*>(p);
        InfoDialogEvent e;
        e.kind = InfoDialogEvent::mouse;
        e.h = e.uph = h, e.v = e.upv = v;
        return move(o->dialog, o->filter, o->context, e, &o->item);
    };
    w.key = [](void* p, uint8_t c, bool command) {
        OnDisplay* o = static_cast<OnDisplay*>(p);
        InfoDialogEvent e;
        e.character = c;
        e.command = command;
        return move(o->dialog, o->filter, o->context, e, &o->item);
    };
    if (!RunDrawnDialog(w)) return false;
    *item = o.item;
    return true;
}

}  // namespace

bool loadinfodialog(int16_t id, InfoDialog* d) {
    *d = InfoDialog{};
    d->id = id;
    Size n = 0;
    const uint8_t* p = GetAppResource(kDialogType, id, &n);
    if (!p || !ReadDialogTemplate(p, size_t(n), &d->model.dialog)) return false;
    p = GetAppResource(kItemsType, d->model.dialog.itemsid, &n);
    if (!p || !ReadDialogItems(p, size_t(n), &d->model.items)) return false;
    d->model.itemdraws.assign(d->model.items.size(), 0);
    return true;
}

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

void toggleinfo(InfoDialog* d, int16_t n) {
    if (DialogItem* it = infoitem(d, n)) it->value = it->value ? 0 : 1;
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
    if (!it || ItemHidden(*it) == !shown) return;
    if (shown)
        ShowDialogItem(it);
    else
        HideDialogItem(it);
}

void doradio(InfoDialog* d, int16_t first, int16_t last, int16_t item) {
    for (int16_t n = first; n <= last; n++) setinfovalue(d, n, n == item ? 1 : 0);
}

int16_t getradio(InfoDialog* d, int16_t first, int16_t last) {
    for (int16_t n = first; n <= last; n++)
        if (infovalue(d, n)) return int16_t(n - first);
    return -1;
}

int32_t infonumber(InfoDialog* d, int16_t n) {
    const std::string t = infotext(d, n);
    return int16_t(std::strtol(t.c_str(), nullptr, 10));
}

int16_t modalinfodialog(InfoDialog* d, InfoDialogFilter filter, void* context) {
    if (d->model.items.empty()) return kInfoCancel;
    d->model.shown = d->model.modal = true;
    if (d->model.focus == 0) nextfocus(d);
    if (int16_t shown = 0; runondisplay(d, filter, context, &shown)) return shown;
    if (!d->described) describe(d);
    for (;;) {
        std::string line;
        InfoDialogEvent e;
        int16_t item = 0;
        if (!ReadDialogTerminal(&line)) {
            e.character = kInfoEscape;
            return move(d, filter, context, e, &item) ? item : kInfoCancel;
        }
        if (line.empty() || line == "return" || line == "enter" || line == "escape" || line == "tab") {
            e.character = line == "enter"    ? kInfoEnter
                          : line == "escape" ? kInfoEscape
                          : line == "tab"    ? kInfoTab
                                             : kInfoReturn;
            if (move(d, filter, context, e, &item)) return item;
        } else if (line == "show") {
            describe(d);
        } else if (line.size() == 5 && line.compare(0, 4, "cmd-") == 0) {
            e.character = uint8_t(line[4]);
            e.command = true;
            if (move(d, filter, context, e, &item)) return item;
        } else if (line.compare(0, 5, "type ") == 0) {
            for (const char c : tomacroman(line.substr(5))) {
                e.character = uint8_t(c);
                if (move(d, filter, context, e, &item)) return item;
            }
            // As after a key, the edit item typed into is the item hit.
            if (const DialogItem* focus = infoitem(d, d->model.focus);
                focus && ItemKind(*focus) == kItemEditText)
                return d->model.focus;
        } else if (line.compare(0, 6, "click ") == 0 || line.compare(0, 6, "press ") == 0) {
            e.kind = InfoDialogEvent::mouse;
            if (!point(line.c_str() + 6, &e.h, &e.v)) continue;
            e.uph = e.h, e.upv = e.v;
            if (const size_t to = line.find(" to "); to != std::string::npos)
                point(line.c_str() + to + 4, &e.uph, &e.upv);
            if (move(d, filter, context, e, &item)) return item;
        } else {
            char* end = nullptr;
            const long n = std::strtol(line.c_str(), &end, 10);
            if (end != line.c_str() && n >= 1 && n <= long(d->model.items.size())) {
                const DialogRect& r = d->model.items[size_t(n - 1)].rect;
                e.kind = InfoDialogEvent::mouse;
                e.h = e.uph = int16_t((r.left + r.right) / 2);
                e.v = e.upv = int16_t((r.top + r.bottom) / 2);
                // The item itself is hit even where a later item overlaps its middle.
                if (filter && filter(context, d, e, &item)) {
                    if (item) return item;
                    continue;
                }
                if (!clickitem(d, int16_t(n), &item)) continue;
                choose(&d->model.items[size_t(n - 1)], end);
                return item;
            }
        }
    }
}

}  // namespace pellamy

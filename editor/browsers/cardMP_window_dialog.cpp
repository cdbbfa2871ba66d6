// The browsers' modal dialogs (see cardMP_window_dialog.h).
#include "editor/browsers/cardMP_window_dialog.h"

#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pellamy {
namespace {

// Runs a modal dialog from its resources, on a display if one can be had and otherwise as text on
// a terminal. Mouse clicks, keys and typed lines all end in dialogclick, dialogkey or dialogtype,
// which change the dialog's model and then ask its hit function whether that ends the dialog. The
// model, with its focus and each item's value and text, is the state both ways of running share.
// loadbrowserdialog must fill it before runbrowserdialog is called. Item numbers count from 1
// throughout.
constexpr ResType kDialogType = FourCC("DLOG"), kItemsType = FourCC("DITL");
constexpr uint8_t kReturn = 13, kEnter = 3, kEscape = 27, kTab = 9, kBackspace = 8;

bool enabled(const DialogItem& item) {
    if (ItemHidden(item)) return false;
    // Controls show their state in hilite, where 0 means active; other items carry it as a bit in
    // their type. A hidden item counts as disabled in either case.
    if (ItemIsControl(ItemKind(item))) return item.hilite == 0;
    return (item.type & kItemDisable) == 0;
}

int16_t itemcount(const BrowserDialog* d) {
    return int16_t(d->model.items.size());
}

void nextfocus(BrowserDialog* d) {
    const int16_t n = itemcount(d);
    for (int16_t step = 1; step <= n; step++) {
        // Looks from the item after the focus and wraps round: with 5 items and focus 3 it tries
        // 4, 5, 1, 2 and then 3 itself, so a lone text field is found again. Focus 0 starts at
        // item 1, and without items the loop doesn't run.
        const int16_t k = int16_t((std::max<int16_t>(d->model.focus, 0) + step - 1) % n + 1);
        DialogItem& item = dialogitem(d, k);
        if (ItemKind(item) == kItemEditText && !ItemHidden(item)) {
            d->model.focus = k;
            // The whole text is selected, so the next typing replaces it. If no text field is
            // found, the focus stays as it was.
            item.selstart = 0;
            item.selend = int16_t(item.text.size());
            return;
        }
    }
}

bool ends(BrowserDialog* d, int16_t item, int16_t* ended) {
    // Without a hit function no item ends the dialog this way. The caller's ended is written only
    // when the answer is true.
    if (d->hit && d->hit(d, item)) {
        *ended = item;
        return true;
    }
    return false;
}

void describe(const BrowserDialog& d) {
    for (const std::string& line : DescribeScriptDialog(d.model))
        SayOnDialogTerminal(toplatform(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

// ---- on a display ----

struct OnDisplay {
    // Handed to the display callbacks as their untyped context; ended brings the final item back
    // to runondisplay.
    BrowserDialog* dialog;
    int16_t ended = 0;
};

void drawmodel(void* p) {
    ScriptDialogRecord record;
    // Draws from a copy of the model, taken anew for each drawing.
    record.model = static_cast<OnDisplay*>(p)->dialog->model;
    record.count = int16_t(record.model.items.size());
    drawscriptdialog(record);
}

bool clickondisplay(void* p, int16_t h, int16_t v, bool twice) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    BrowserDialog* d = o->dialog;
    for (int16_t n = 1; n <= itemcount(d); n++) {
        const DialogItem& item = dialogitem(d, n);
        const DialogRect& r = item.rect;
        // The first item in number order that holds the point takes the click, and the search
        // stops there even if that item is disabled. The right and bottom edges lie outside.
        if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) continue;
        // A list turns the height within it into a line number, counting from 1. A pop-up steps to
        // its next line instead: with 5 lines, value 2 gives 3 and value 5 wraps to 1.
        int32_t choice = 0;
        if (ItemKind(item) == kItemControl && item.definition == kControlListDefinition)
            choice = (v - r.top - 1) / kDialogListLineHeight + 1;
        else if (item.definition == kDialogPopupDefinition)
            choice = item.value % std::max<int32_t>(int32_t(item.lines.size()), 1) + 1;
        // Set only around this call, so the hit function can read it and later keys or clicks
        // don't see an old double click.
        d->doubleclick = twice;
        const bool done = dialogclick(d, n, choice, &o->ended);
        d->doubleclick = false;
        return done;
    }
    return false;
}

bool keyondisplay(void* p, uint8_t c, bool command) {
    OnDisplay* o = static_cast<OnDisplay*>(p);
    return dialogkey(o->dialog, c, command, &o->ended);
}

bool runondisplay(BrowserDialog* d, int16_t* ended) {
    OnDisplay o{d};
    DrawnDialog w;
    const DialogRect& b = d->model.dialog.bounds;
    w.title = toplatform(reinterpret_cast<const uint8_t*>(d->model.dialog.title.data()),
                         d->model.dialog.title.size());
    w.width = int16_t(b.right - b.left), w.height = int16_t(b.bottom - b.top);
    w.context = &o;
    w.draw = [](void* p, uint32_t* pixels) {
        const OnDisplay* o = static_cast<OnDisplay*>(p);
        const DialogRect& r = o->dialog->model.dialog.bounds;
        drawtopixels(int16_t(r.right - r.left), int16_t(r.bottom - r.top), drawmodel, p, pixels);
    };
    w.click = clickondisplay;
    w.key = keyondisplay;
    // False means the dialog could not be run on a display; ended is then left alone and the
    // caller turns to the terminal.
    if (!RunDrawnDialog(w)) return false;
    *ended = o.ended;
    return true;
}

}  // namespace

DialogItem& dialogitem(BrowserDialog* d, int16_t n) {
    // The number is not checked here, so callers must keep n between 1 and the item count.
    return d->model.items[size_t(n - 1)];
}

bool loadbrowserdialog(int16_t id, BrowserDialog* d) {
    Size n = 0;
    const uint8_t* p = GetAppResource(kDialogType, id, &n);
    if (!p || !ReadDialogTemplate(p, size_t(n), &d->model.dialog)) return false;
    // The dialog template names its item list, so it has to be read first.
    const uint8_t* q = GetAppResource(kItemsType, d->model.dialog.itemsid, &n);
    if (!q || !ReadDialogItems(q, size_t(n), &d->model.items)) return false;
    // Focus 0 makes the search begin at item 1, which puts the focus on the first visible text
    // field, if there is one.
    d->model.focus = 0;
    nextfocus(d);
    return true;
}

// Returns true when the click ends the dialog. Numbers out of range and disabled items are ignored
// without asking the hit function.
bool dialogclick(BrowserDialog* d, int16_t n, int32_t choice, int16_t* ended) {
    if (n < 1 || n > itemcount(d)) return false;
    DialogItem& item = dialogitem(d, n);
    if (!enabled(item)) return false;
    if (item.definition == kDialogPopupDefinition) {
        // A choice outside the lines keeps the old value, but the hit function is still asked.
        if (choice >= 1 && size_t(choice) <= item.lines.size()) item.value = int16_t(choice);
        return ends(d, n, ended);
    }
    switch (ItemKind(item)) {
    case kItemCheckBox:
        item.value = item.value ? 0 : 1;
        break;
    case kItemEditText:
        d->model.focus = n;
        break;
    case kItemControl:
        if (item.definition == kControlListDefinition) {
            // One line at most stays selected: all are cleared first, so a choice of 0 or past the
            // end leaves none.
            std::fill(item.selected.begin(), item.selected.end(), false);
            if (choice >= 1 && size_t(choice) <= item.selected.size())
                item.selected[size_t(choice - 1)] = true;
        } else if (item.definition == kDialogPopupDefinition && choice >= 1) {
            item.value = int16_t(choice);
        }
        break;
    default:
        break;
    }
    return ends(d, n, ended);
}

bool dialogtype(BrowserDialog* d, const std::string& text, int16_t* ended) {
    if (d->model.focus < 1 || d->model.focus > itemcount(d)) return false;
    DialogItem& item = dialogitem(d, d->model.focus);
    // Both ends of the selection are brought inside the text, and b never lies before a, so substr
    // gets valid positions. With "Card" selected from 1 to 3, typing "o" gives "Cod" and puts the
    // caret at 2.
    const size_t a = std::min<size_t>(size_t(std::max<int16_t>(item.selstart, 0)), item.text.size());
    const size_t b =
        std::min<size_t>(std::max<size_t>(size_t(std::max<int16_t>(item.selend, 0)), a), item.text.size());
    std::string t = item.text.substr(0, a) + text + item.text.substr(b);
    // 255 is the most that getdialogtext can hand over with its length byte.
    if (t.size() > 255) t.resize(255);
    item.text = t;
    item.selstart = item.selend = int16_t(std::min(a + text.size(), t.size()));
    return ends(d, d->model.focus, ended);
}

bool dialogkey(BrowserDialog* d, uint8_t c, bool command, int16_t* ended) {
    // The dialog's own filter sees each key first. It can swallow the key or end the dialog with
    // an item of its choosing, without the hit function being asked.
    if (d->filter) {
        int16_t item = 0;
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
    if ((c == kReturn || c == kEnter) && !command) {
        // Return and Enter stand for item 1, and do nothing while it is disabled or hidden.
        if (itemcount(d) >= 1 && enabled(dialogitem(d, 1))) return ends(d, 1, ended);
        return false;
    }
    // Escape and Command-period stand for item 2, provided the dialog has one.
    if (c == kEscape || (command && c == '.')) return itemcount(d) >= 2 && ends(d, 2, ended);
    if (command) return false;
    if (c == kTab) {
        nextfocus(d);
        return false;
    }
    if (c == kBackspace) {
        if (d->model.focus < 1 || d->model.focus > itemcount(d)) return false;
        DialogItem& item = dialogitem(d, d->model.focus);
        // With no selection, the character before the caret is selected and then replaced by
        // nothing: "abc" with the caret at 3 becomes "ab" with the caret at 2. At the start of the
        // text nothing is removed.
        if (item.selend <= item.selstart && item.selstart > 0) item.selstart--;
        return dialogtype(d, std::string(), ended);
    }
    // c is unsigned, so characters above 127 count as text too.
    if (c >= ' ') return dialogtype(d, std::string(1, char(c)), ended);
    return false;
}

int16_t runbrowserdialog(BrowserDialog* d) {
    d->model.shown = true;
    d->model.modal = true;
    int16_t ended = 0;
    if (runondisplay(d, &ended)) return ended;
    describe(*d);
    for (;;) {
        SayOnDialogTerminal("[item number, type TEXT, tab, return or escape]");
        std::string line;
        // When input has ended, Escape is tried first; if that doesn't end the dialog, 2 is
        // returned, so the loop can't go on without input.
        if (!ReadDialogTerminal(&line)) {
            if (dialogkey(d, kEscape, false, &ended)) return ended;
            return 2;
        }
        bool done = false;
        if (line.empty() || line == "return")
            done = dialogkey(d, kReturn, false, &ended);
        else if (line == "escape")
            done = dialogkey(d, kEscape, false, &ended);
        else if (line == "tab")
            done = dialogkey(d, kTab, false, &ended);
        else if (line.compare(0, 5, "type ") == 0)
            done = dialogtype(d, fromplatform(line.substr(5)), &ended);
        else {
            char* end = nullptr;
            // A line such as "4 2" clicks item 4 with choice 2, and "4" alone gives choice 0. A
            // line that doesn't start with a number changes nothing, and the dialog is described
            // again.
            const long n = std::strtol(line.c_str(), &end, 10);
            if (end != line.c_str()) {
                const long choice = std::strtol(end, nullptr, 10);
                done = dialogclick(d, int16_t(n), int32_t(choice), &ended);
            }
        }
        if (done) return ended;
        describe(*d);
    }
}

void getdialogtext(BrowserDialog* d, int16_t n, StringPtr text) {
    // text must have room for the length byte and up to 255 characters.
    const std::string& t = dialogitem(d, n).text;
    text[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(text + 1, t.data(), text[0]);
}

void setdialogtext(BrowserDialog* d, int16_t n, ConstStr255Param text) {
    DialogItem& item = dialogitem(d, n);
    // Sets the text and selects all of it, without asking the hit function.
    item.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    item.selstart = 0;
    item.selend = int16_t(item.text.size());
}

void enableitem(BrowserDialog* d, int16_t n, bool on) {
    // Takes effect for controls; enabled judges other items by their type bit.
    dialogitem(d, n).hilite = on ? 0 : kControlInactive;
}

void chooseradio(BrowserDialog* d, int16_t n, int16_t first, int16_t last) {
    // Exactly the items from first to last form the group: with n 4 in 3 to 5 the values become 0,
    // 1, 0. An n outside the range turns them all off.
    for (int16_t k = first; k <= last; k++) dialogitem(d, k).value = k == n ? 1 : 0;
}

}  // namespace pellamy

// The text attributes dialog; see attribMP.h.
#include "editor/paint/attribMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextCompare.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pellamy::paint {

namespace {

// Runs the text attributes dialog over the layout state's record and writes the answer back into
// it. A bit set in the record's mask means that the attribute is determined: editattrib fills the
// items from the determined ones, attribhit answers each hit while the dialog runs, and confirm
// rebuilds mask and values from the items. AttribRun lives on editattrib's stack and reaches
// attribhit through the dialog's context pointer. The size list has to be built before a size is
// selected in it, since building clears the selection. A cancelled run skips confirm, so the
// record keeps its contents.
constexpr int16_t kFaces = kAttribFaceLast - kAttribFaceFirst + 1;
// The alignment of each radio button from kAttribAlignFirst.
constexpr int16_t kAlignOf[] = {pedit::kAlignLeft, pedit::kAlignCentre, pedit::kAlignRight, pedit::kAlignFull,
                                pedit::kAlignDefault};
// The window's reference value: the text attributes dialog.
constexpr int32_t kAttribRefcon = int32_t('t') << 24 | int32_t('e') << 16 | int32_t('x') << 8 | int32_t('t');
// A face check box's mixed value.
constexpr int16_t kMixed = -1;

// The first byte is the length, so the text needs no terminator.
std::string pascal(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void topascal(const std::string& s, Str255 out) {
    // The length byte can count no further than 255; the rest of a longer text is cut.
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, s.data(), n);
}

std::string autotext() {
    Str255 s{};
    GetIndString(s, kAttribMessages, kAttribAutoText);
    return pascal(s);
}

// What the run keeps: which faces were determined at opening.
struct AttribRun {
    // Fixed for the whole run: a face determined at opening never gains the mixed state, however
    // often it is clicked.
    bool determined[kFaces]{};
    int16_t values[kFaces]{};  // the mixed faces' values as the three-state cycle left them
};

DialogItem& sizelist(BrowserDialog* d) {
    return dialogitem(d, kAttribSizeList);
}

// The list's row of the size selected; the selection stays when the list offers no such size.
void selectsize(BrowserDialog* d, int32_t size) {
    DialogItem& list = sizelist(d);
    // Rows are read back as numbers, so each line must be decimal text as buildsize makes it, and
    // selected must be as long as lines.
    for (size_t k = 0; k < list.lines.size(); k++)
        if (std::stol(list.lines[k]) == size) {
            std::fill(list.selected.begin(), list.selected.end(), false);
            list.selected[k] = true;
        }
}

// The size of the selected row; 0 when none is.
int16_t selectedsize(BrowserDialog* d) {
    DialogItem& list = sizelist(d);
    for (size_t k = 0; k < list.lines.size(); k++)
        if (list.selected[k]) return int16_t(std::stol(list.lines[k]));
    // Zero can stand for no row because the listed sizes start at 9.
    return 0;
}

// True ends the run with this item as its answer; false keeps the dialog open.
bool attribhit(BrowserDialog* d, int16_t item) {
    AttribRun* run = static_cast<AttribRun*>(d->context);
    if (item >= kAttribFaceFirst && item <= kAttribFaceLast) {
        // A face mixed at opening goes mixed, off, on and mixed again; the run itself turns a
        // determined one between off and on.
        const int16_t k = int16_t(item - kAttribFaceFirst);
        if (!run->determined[k]) {
            int16_t& v = run->values[k];
            v = v == kMixed ? int16_t(0) : v == 0 ? int16_t(1) : kMixed;
            dialogitem(d, item).value = v;
        }
        return false;
    }
    if (item >= kAttribAlignFirst && item <= kAttribAlignMixed) {
        chooseradio(d, item, kAttribAlignFirst, kAttribAlignMixed);
        return false;
    }
    if (item == kAttribSize) {
        // A typed size moves the list's selection along: 14 selects the sixth row (9 + 5), while
        // 80 leaves the former row selected.
        selectsize(d, infonumber(d, kAttribSize));
        return false;
    }
    if (item == kAttribSizeList) {
        // A double click on a row ends the run with the list's own item number, which editattrib
        // counts as a confirmation.
        if (d->doubleclick && selectedsize(d)) return true;
        if (const int16_t size = selectedsize(d)) setinfotext(d, kAttribSize, std::to_string(size), true);
        return false;
    }
    return item == kInfoOK || item == kInfoCancel;
}

// The faces, the alignment, the size and the line height rewritten from the dialog.
void confirm(BrowserDialog* d, TextAttributeState* t) {
    // The mask is rebuilt from nothing, so an attribute comes out determined only when a step
    // below sets its bit.
    t->mask = 0;
    const DialogItem& font = dialogitem(d, kAttribFont);
    Str255 name{};
    // The pop-up's value counts rows from 1; a value outside the rows leaves the name empty.
    if (font.value >= 1 && size_t(font.value) <= font.lines.size())
        topascal(font.lines[size_t(font.value - 1)], name);
    int16_t number = 0;
    GetFNum(name, &number);
    t->font = number;
    t->mask = int16_t(t->mask | pedit::kAttrFont);
    if (const int16_t size = selectedsize(d)) {
        t->size = size;
        t->mask = int16_t(t->mask | pedit::kAttrSize);
    }
    // Read after the row so that a typed size wins: row 12 with 14 typed gives 14, but with 1
    // typed, below the range, 12 stays.
    const int32_t typed = infonumber(d, kAttribSize);
    if (typed >= kTypedSizeFirst && typed <= kTypedSizeLast) {
        t->size = int16_t(typed);
        t->mask = int16_t(t->mask | pedit::kAttrSize);
    }
    t->style = 0;
    for (int16_t k = 0; k < kFaces; k++) {
        // Face k has bit k in both mask and style. Item 5 (k = 2) at 1 sets the bit worth 4 in
        // each, at 0 in the mask alone, at -1 in neither.
        const int16_t v = infovalue(d, int16_t(kAttribFaceFirst + k));
        if (v >= 0) t->mask = int16_t(t->mask | (1 << k));
        if (v == 1) t->style = int16_t(t->style | (1 << k));
    }
    const int16_t align = getradio(d, kAttribAlignFirst, kAttribAlignLast);
    // The answer is an offset from the first button: item 12 gives 1, centre. With the mixed
    // button on, none of items 11 to 15 is, the answer lies past 4 and the alignment stays
    // undetermined.
    if (align <= kAttribAlignLast - kAttribAlignFirst) {
        t->align = kAlignOf[align];
        t->mask = int16_t(t->mask | pedit::kAttrAlign);
    }
    const int32_t line = infonumber(d, kAttribLineHeight);
    Str255 text{}, automatic{};
    topascal(infotext(d, kAttribLineHeight), text);
    topascal(autotext(), automatic);
    // The number is tried first; only a text outside 5 to 200 is compared with the automatic one,
    // without regard to case or accents. So 30 gives 30, "aUTo" gives -1, and 4 matches neither
    // and stays undetermined.
    if (line >= kLineHeightFirst && line <= kLineHeightLast) {
        t->lineheight = int16_t(line);
        t->mask = int16_t(t->mask | pedit::kAttrLineHeight);
    } else if (RelString(text, automatic, false, false) == 0) {
        t->lineheight = -1;
        t->mask = int16_t(t->mask | pedit::kAttrLineHeight);
    }
}

}  // namespace

void buildsize(BrowserDialog* d, int16_t) {
    // The platform's fonts are outlines: every size of the range is offered for each.
    DialogItem& list = sizelist(d);
    list.definition = kControlListDefinition;
    list.lines.clear();
    for (int16_t size = kListedSizeFirst; size <= kListedSizeLast; size++)
        list.lines.push_back(std::to_string(size));
    // Every row starts off, so a caller selects its size after this, not before.
    list.selected.assign(list.lines.size(), false);
}

int16_t editattrib() {
    SetThemeCursor(kThemeArrowCursor);
    TextAttributeState& t = pedit::layoutstate().textattrs;
    GrafPtr port;
    GetPort(&port);
    BrowserDialog d;
    if (!loadbrowserdialog(kAttribDialog, &d)) return 0;
    d.model.dialog.refcon = kAttribRefcon;
    // The font pop-up: the platform's font menu, the font's name chosen when it is determined.
    DialogItem& font = dialogitem(&d, kAttribFont);
    font.definition = kDialogPopupDefinition;
    font.lines.clear();
    // The menu serves only to collect the font names in menu order; its title is an empty Pascal
    // string.
    if (MenuRef menu = NewMenu(kFontMenuID, reinterpret_cast<ConstStr255Param>("\0"))) {
        AppendFontMenu(menu);
        for (int16_t k = 1; k <= CountMenuItems(menu); k++) {
            Str255 text{};
            GetMenuItemText(menu, k, text);
            font.lines.push_back(pascal(text));
        }
        DisposeMenu(menu);
    }
    font.minimum = 1;
    font.maximum = int16_t(font.lines.size());
    if (t.mask & pedit::kAttrFont) {
        Str255 name{};
        GetFontName(t.font, name);
        for (size_t k = 0; k < font.lines.size(); k++)
            if (font.lines[k] == pascal(name)) {
                font.value = int16_t(k + 1);
                break;
            }
    }
    buildsize(&d, 1);
    if (t.mask & pedit::kAttrSize) {
        if (t.mask & pedit::kAttrFont) buildsize(&d, t.font);
        // A stored size 0 is shown as 12, so confirming writes 12 in its place.
        const int16_t size = t.size ? t.size : kAttribDefaultSize;
        selectsize(&d, size);
        setinfotext(&d, kAttribSize, std::to_string(size), true);
    }
    if (t.mask & pedit::kAttrAlign) {
        for (int16_t k = 0; k < int16_t(std::size(kAlignOf)); k++)
            if (kAlignOf[k] == t.align)
                chooseradio(&d, int16_t(kAttribAlignFirst + k), kAttribAlignFirst, kAttribAlignMixed);
        // With a determined alignment the mixed button is hidden, so the user can't turn it back
        // to mixed.
        showinfo(&d, kAttribAlignMixed, false);
    } else {
        chooseradio(&d, kAttribAlignMixed, kAttribAlignFirst, kAttribAlignMixed);
    }
    // Heights below 1 show as the automatic text, which confirm reads as -1; a stored 0 therefore
    // comes back as -1.
    if (t.mask & pedit::kAttrLineHeight)
        setinfotext(&d, kAttribLineHeight, t.lineheight < 1 ? autotext() : std::to_string(t.lineheight));
    AttribRun run;
    for (int16_t k = 0; k < kFaces; k++) {
        run.determined[k] = (t.mask & (1 << k)) != 0;
        run.values[k] = run.determined[k] ? int16_t((t.style >> k) & 1) : kMixed;
        dialogitem(&d, int16_t(kAttribFaceFirst + k)).value = run.values[k];
    }
    d.model.focus = kAttribSize;
    d.context = &run;
    d.hit = attribhit;
    // The returned value has to reach ReEnableMenuBar, so no return may be put between the two
    // calls.
    const uint32_t menus = DisableMenuBar();
    const int16_t item = runbrowserdialog(&d);
    const bool confirmed = item == kInfoOK || item == kAttribSizeList;
    if (confirmed) confirm(&d, &t);
    SetPort(port);
    if (const WindowRef w = GetWindowFromPort(port)) {
        Rect whole;
        GetWindowPortBounds(w, &whole);
        // Moves the bounds to start at 0,0: 100 to 500 across becomes 0 to 400. The window is
        // redrawn after a cancel too.
        OffsetRect(&whole, int16_t(-whole.left), int16_t(-whole.top));
        InvalWindowRect(w, &whole);
    }
    ReEnableMenuBar(menus);
    return confirmed ? 1 : 0;
}

}  // namespace pellamy::paint

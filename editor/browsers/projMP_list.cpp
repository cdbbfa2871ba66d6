// The project browser's list (see projMP_list.h).
#include "editor/browsers/projMP_list.h"

#include "editor/browsers/cardMP_find.h"
#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_window.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/resources/Resources.h"
#include "platform/text/DateText.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/DialogItems.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// Goes to checkerr with a step name and the line. The step is not always the enclosing function:
// entryname reports as drawslot and clearselection as findobj, whoever called them.
const char* const kModule = "projMP";

// The browser's string lists: the header's and the columns' texts, the find dialogs' labels, and the
// print formats.
constexpr int16_t kBrowserTexts = 1001, kFindLabels = 1003, kPrintFormats = 1011;
// Item 16 plus the list mode is that list's title, used both in the header and on the buttons, so
// these items must stay in the order of the modes.
constexpr int16_t kTextColumnFirst = 16, kTextNumberColumn = 20, kTextNameColumn = 21, kTextTypeColumn = 22,
                  kTextSize = 23, kTextFree = 24, kTextModified = 25, kTextKilobytes = 29;
// Labels follow the radio order: object kinds count up from item 19, resource kinds from item 24.
constexpr int16_t kFindLabelFirst = 19, kFindResLabelFirst = 24;
constexpr int16_t kPrintResources = 1, kPrintWindows = 2, kPrintMenus = 3;
// The name of an object that has none: item 6 of list 1000.
constexpr int16_t kEditorMessages = 1000, kUntitledName = 6;
// The columns, the row's baseline below its top, and how far the rows are erased to the right.
constexpr int16_t kColumnFirst = 56, kColumnId = 106, kColumnName = 156, kBaseline = 12, kFarRight = 20000;
constexpr RGBColor kLightGrey{0xCC00, 0xCC00, 0xCC00}, kMidGrey{0xAA00, 0xAA00, 0xAA00}, kBlack{0, 0, 0};
// The find dialogs' templates and item lists.
constexpr ResType kDialogType = 0x444C4F47, kItemsType = 0x4449544C;  // 'DLOG', 'DITL'
// Seconds from 1904 to 1970.
constexpr uint32_t kMacEpochOffset = 2082844800u;

ProjectBrowserData& four() {
    return tempfour();
}

// The rectangle the rows may show in: below the header, right of the buttons, clear of the scroll
// bar and the bottom strip. It is worked out afresh on each call, so it follows the window's size.
Rect listarea() {
    const Rect r = browserbounds();
    return Rect{kBrowserHeaderHeight, kBrowserListLeft, int16_t(r.bottom - kBrowserBar),
                int16_t(r.right - kBrowserBar)};
}

// Opens the clip to the whole 16-bit coordinate range. Drawing code that narrows the clip ends
// with this, or later drawing would be cut off.
void clipall() {
    const Rect all{-32768, -32768, 32767, 32767};
    ClipRect(&all);
}

void drawat(int16_t h, int16_t v, ConstStr255Param s) {
    MoveTo(h, v);
    DrawString(s);
}

// Appends to a Pascal string, whose byte 0 is its length, and drops what passes 255 bytes: a
// string of 250 given 10 more takes 5.
void append(StringPtr s, const std::string& more) {
    const size_t n = std::min<size_t>(more.size(), size_t(255 - s[0]));
    std::memcpy(s + 1 + s[0], more.data(), n);
    s[0] = uint8_t(s[0] + n);
}

void pstr(const std::string& t, StringPtr out) {
    out[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(out + 1, t.data(), out[0]);
}

// Leaves the foreground black whatever colour was asked for; the text drawn afterwards counts on
// that.
void hline(int16_t v, int16_t from, int16_t to, const RGBColor& colour) {
    RGBForeColor(&colour);
    MoveTo(from, v);
    LineTo(to, v);
    RGBForeColor(&kBlack);
}

// The name shown for an entry: its object's name, or the untitled name.
void entryname(int32_t recordid, StringPtr name) {
    checkerr(namevir(four().project, recordid, name), kModule, "drawslot", __LINE__);
    if (name[0] == 0) editorstring(kEditorMessages, kUntitledName, name);
}

// Splits a type into its four characters, highest byte first: 0x444C4F47 gives D, L, O, G. There
// is no terminating zero, so callers must pass the length 4 on.
void typechars(OSType type, char out[4]) {
    for (int k = 0; k < 4; k++) out[k] = char((type >> (24 - 8 * k)) & 0xFF);
}

// Clears every flag, sized to the list.
void clearselection() {
    // One flag byte per entry. Resizing comes first because the list may have changed length since
    // the last search, and the searches write flags by row index.
    mySetHandleSize(four().selflags, Size(browserentries()));
    checkerr(MemError(), kModule, "findobj", __LINE__);
    if (browserentries()) std::memset(browserflags(), 0, size_t(browserentries()));
}

// The found entry: the insertion row at it, revealed.
void showfound(int32_t p) {
    // Sets the flag here as well, so a row reached by number or id, which findentries passes on
    // unflagged, ends up selected too. The row must be a valid index; nothing checks it here.
    browserflags()[p] = 1;
    four().insertrow = p;
    revealinsertion();
}

// The object's script handle, of a window or a menu record.
Handle objectscript(Handle record) {
    // The two record types keep their script at different offsets. Any mode but kListMenus is read
    // as a window record.
    const size_t slot =
        four().listmode == kListMenus ? offsetof(MenuObject, script) : offsetof(WindObject, script);
    return peekhandle(HandlePtr(record), slot);
}

// Copies the bytes as they are, without the length byte and without conversion; MacRoman text
// needs fromroman instead.
std::string utf8(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A dialog resource's text (MacRoman) as UTF-8.
std::string fromroman(const std::string& macroman) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                       reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size());
}

// Asks for the kind of search and its text: 1 with them, 0 when cancelled. The Linux form of the find
// dialogs: the radio items as a list to pick one line of, then the text with the chosen kind's label
// (no text for a kind that takes none).
int16_t askfind(int16_t dialog, int16_t first, int16_t last, int16_t labels, int16_t* radio, StringPtr text,
                bool (*needstext)(int16_t)) {
    std::vector<DialogItem> items;
    int32_t n = 0;
    const uint8_t* p = GetAppResource(kItemsType, dialog, &n);
    // A missing, unreadable or too short item list counts as a cancel. The length check comes
    // before the radio items are indexed below.
    if (!p || !ReadDialogItems(p, size_t(n), &items) || int16_t(items.size()) < kFindLabel) return 0;
    DialogTemplate t;
    std::string title;
    // Without a template the title stays empty and the dialogs still run.
    if (const uint8_t* d = GetAppResource(kDialogType, dialog, &n); d && ReadDialogTemplate(d, size_t(n), &t))
        title = fromroman(t.title);
    ListDialog kinds;
    kinds.title = title;
    for (int16_t i = first; i <= last; i++) kinds.lines.push_back(fromroman(items[size_t(i - 1)].text));
    kinds.selected = {*radio - first + 1};
    kinds.buttons[0] = fromroman(items[1].text);
    kinds.buttons[1] = fromroman(items[0].text);
    kinds.count = 2;
    std::vector<int32_t> chosen;
    if (RunListDialog(kinds, &chosen) != kDialogItemDefault || chosen.empty()) return 0;
    *radio = int16_t(first + chosen.front() - 1);
    // The empty text is handed back as the answer, and runfind remembers it in place of the
    // previous search text.
    if (!needstext(*radio)) {
        text[0] = 0;
        return 1;
    }
    AskDialog ask;
    ask.title = title;
    // With `labels` at 19, the first kind gets item 19, the next item 20, and so on.
    ask.prompt = editortext(kFindLabels, int16_t(labels + *radio - first));
    ask.answer = utf8(text);
    std::string typed;
    if (RunAskDialog(ask, &typed) != kDialogItemDefault) return 0;
    pstr(typed, text);
    return 1;
}

bool objecttext(int16_t radio) {
    return radio != kFindNoScript;
}

bool resourcetext(int16_t) {
    return true;
}

// The find dialogs' loop: asked until a search matches or the user cancels; no match beeps.
void runfind(bool resources) {
    // Each kind of search keeps its own last choice and text in the globals, which fill in the
    // dialog the next time it opens.
    EditorBrowsersState& s = editorglobals.browsers;
    mySetThemeCursor(kThemeArrowCursor);
    // Cleared and redrawn before the first question, so a cancelled search still leaves nothing
    // selected.
    clearselection();
    drawviewlist();
    int16_t& radio = resources ? s.findradioxres : s.projfindradio;
    uint8_t* text = resources ? s.searchstringxres : s.projsearchstring;
    if (radio == 0) radio = kFindName;
    for (;;) {
        // Works on copies, since askfind may already have changed the kind when the text dialog is
        // cancelled. The globals change only once an answer is usable.
        int16_t chosen = radio;
        Str255 typed;
        std::memcpy(typed, text, size_t(text[0]) + 1);
        const int16_t asked = resources ? askfind(kFindResourceDialog, kFindResName, kFindResId,
                                                  kFindResLabelFirst, &chosen, typed, resourcetext)
                                        : askfind(kFindObjectDialog, kFindName, kFindNoScript,
                                                  kFindLabelFirst, &chosen, typed, objecttext);
        if (!asked) return;
        // A resource type must be exactly four bytes long, and other resource searches need some
        // text. Object kinds from kFindScript up may go without, so this test depends on the order
        // of the radio constants.
        const bool usable = resources ? (chosen == kFindResType ? typed[0] == 4 : typed[0] > 0)
                                      : (chosen >= kFindScript || typed[0] > 0);
        // The rejected entry is dropped: the next round starts again from the remembered kind and
        // text.
        if (!usable) {
            PYBeep(5);
            continue;
        }
        // Stored before searching, so that after a miss the dialog comes back with what was just
        // typed.
        radio = chosen;
        std::memcpy(text, typed, size_t(typed[0]) + 1);
        mySetThemeCursor(kThemeWatchCursor);
        const int16_t found = resources ? findresources(chosen, typed) : findentries(chosen, typed);
        mySetThemeCursor(kThemeArrowCursor);
        if (found) {
            invalwhole(four().window);
            return;
        }
        PYBeep(5);
    }
}

}  // namespace

// ---- drawing ----

void drawviewlist() {
    // Paints the whole window from the header down. The clip is narrowed to the part below the
    // header for the buttons and strip, and must be set again after drawinterior, which leaves it
    // fully open.
    ProjectBrowserData& b = four();
    const Rect port = browserbounds();
    const Rect header{0, 0, kBrowserHeaderHeight, port.right};
    RGBForeColor(&kLightGrey);
    PaintRect(&header);
    RGBForeColor(&kBlack);
    // The project's icon: a page with its corner turned.
    const Rect icon{6, 10, 36, 34};
    EraseRect(&icon);
    FrameRect(&icon);
    MoveTo(26, 6);
    LineTo(34, 14);
    hline(55, 0, port.right, kBlack);
    hline(57, 0, port.right, kBlack);

    // The header's texts: sizes, date and column titles.
    const bool hasfile = !b.project->untitled;
    // Rounds up to whole kilobytes: 1025 bytes show as 2, and 0 stays 0. An untitled project shows
    // 0 for both figures.
    const uint32_t size = hasfile ? (b.project->store.head.storesize + 1023) / 1024 : 0;
    const uint32_t freebytes = hasfile ? (b.project->store.head.freetotal + 1023) / 1024 : 0;
    Str255 s, unit;
    editorstring(kBrowserTexts, kTextKilobytes, unit);
    editorstring(kBrowserTexts, kTextSize, s);
    append(s, std::to_string(size));
    append(s, utf8(unit));
    drawat(kColumnFirst, 16, s);
    editorstring(kBrowserTexts, kTextFree, s);
    append(s, std::to_string(freebytes));
    append(s, utf8(unit));
    drawat(kColumnName, 16, s);
    editorstring(kBrowserTexts, kTextModified, s);
    Str255 date;
    DateString(b.project->modtime, abbrevDate, date);
    append(s, utf8(date));
    drawat(kColumnFirst, 32, s);
    // Moves the count from the 1904 epoch to the 1970 one in 64 bits, so a time before 1970
    // becomes negative instead of wrapping. For example, 2082848400 becomes 3600.
    const time_t unixtime = time_t(int64_t(b.project->modtime) - int64_t(kMacEpochOffset));
    struct tm local {};
    localtime_r(&unixtime, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    pstr(clock, s);
    drawat(192, 32, s);
    editorstring(kBrowserTexts, kTextTypeColumn, s);
    drawat(12, 50, s);
    editorstring(kBrowserTexts, int16_t(kTextColumnFirst + b.listmode), s);
    drawat(kColumnFirst, 50, s);
    editorstring(kBrowserTexts, kTextNumberColumn, s);
    drawat(kColumnId, 50, s);
    editorstring(kBrowserTexts, kTextNameColumn, s);
    drawat(kColumnName, 50, s);

    // The list buttons, the shown one inverted in the hilite colour.
    const Rect below{kBrowserHeaderHeight, 0, port.bottom, port.right};
    ClipRect(&below);
    const Rect column{kBrowserHeaderHeight, 0, port.bottom, kBrowserButtonsRight};
    RGBForeColor(&kLightGrey);
    PaintRect(&column);
    RGBForeColor(&kBlack);
    MoveTo(kBrowserButtonsRight, kBrowserHeaderHeight);
    LineTo(kBrowserButtonsRight, port.bottom);
    // Each button is labelled with its list's column title; the shown one is pressed (grey).
    for (int16_t k = kListWindows; k <= kListResources; k++) {
        const int16_t top = int16_t(20 + kBrowserButtonHeight * k);
        const Rect button{int16_t(top + 2), 2, int16_t(top + kBrowserButtonHeight - 2),
                          int16_t(kBrowserButtonsRight - 2)};
        if (k == b.listmode) {
            RGBForeColor(&kMidGrey);
            PaintRect(&button);
            RGBForeColor(&kBlack);
        } else {
            EraseRect(&button);
        }
        FrameRect(&button);
        Str255 label{};
        editorstring(kBrowserTexts, int16_t(kTextColumnFirst + k), label);
        // Cut to eight bytes before it is measured, so the centring below uses the width really
        // drawn.
        label[0] = std::min<uint8_t>(label[0], 8);
        drawat(int16_t(button.left + (button.right - button.left - StringWidth(label)) / 2),
               int16_t(button.top + 21), label);
    }

    // The grow strip, the scroll bar, the rows and the bottom rule.
    const Rect strip{int16_t(port.bottom - kBrowserBar), 0, port.bottom, port.right};
    EraseRect(&strip);
    Draw1Control(b.scrollbar);
    clipall();
    drawinterior();
    ClipRect(&below);
    hline(int16_t(port.bottom - kBrowserBar), 0, int16_t(port.right - kBrowserBar), kMidGrey);
    clipall();
}

void drawinterior() {
    const Rect area = listarea();
    ClipRect(&area);
    // Goes one row past visrows, to fill a row that shows only in part at the bottom; the clip
    // trims the rest.
    for (int32_t i = 0; i <= four().visrows; i++) drawslot(i);
    // Comes after the rows because the mark is inverted onto the pixels already there. It shows
    // only while this window is in front.
    if (FrontWindow() == four().window) drawinsert();
    clipall();
}

void drawslot(int32_t i) {
    // Draws one row, where `i` is its place on screen and `p` its entry. It sets no clip of its
    // own, though its rectangles run far to the right, so callers clip to the list area first.
    ProjectBrowserData& b = four();
    const int32_t p = b.toprow + i;
    const int16_t top = int16_t(kBrowserHeaderHeight + kBrowserRowHeight * i);
    const Rect row{top, kBrowserListLeft, int16_t(top + kBrowserRowHeight), kFarRight};
    // Places past the end of the list are blanked, which removes rows left from a longer list.
    if (p >= browserentries()) {
        EraseRect(&row);
        return;
    }
    BookEntry e{};
    checkerr(getbook(p, &e), kModule, "drawslot", __LINE__);
    for (const Rect& r :
         {Rect{top, kBrowserListLeft, row.bottom, kColumnId}, Rect{top, kColumnId, row.bottom, kColumnName},
          Rect{top, kColumnName, row.bottom, kFarRight}})
        EraseRect(&r);
    Str255 s;
    if (b.listmode == kListResources) {
        char t[4];
        typechars(e.restype, t);
        pstr(std::string(t, 4), s);
    } else {
        // Numbered from 1, the same number that a kFindNumber search takes.
        pstr(std::to_string(p + 1), s);
    }
    // Bold for the first column only; the face must go back to plain before the id and name are
    // drawn.
    TextFace(1);
    drawat(kColumnFirst, int16_t(top + kBaseline), s);
    TextFace(0);
    pstr(std::to_string(e.objectid), s);
    drawat(kColumnId, int16_t(top + kBaseline), s);
    entryname(e.recordid, s);
    drawat(kColumnName, int16_t(top + kBaseline), s);
    hline(top, kBrowserListLeft, kFarRight, kLightGrey);
    // Inverted last, over the finished text. Starting one pixel down keeps the grey rule at the
    // row's top out of it.
    if (browserselected(p) && i >= 0 && i <= b.visrows) {
        const Rect inv{int16_t(top + 1), kBrowserListLeft, int16_t(top + 16), kFarRight};
        InvertRect(&inv);
    }
}

// Draws by inverting, so a second call at the same place removes the mark. fourscrollist relies on
// this to take it off and put it back.
void drawinsert() {
    ProjectBrowserData& b = four();
    const int32_t k = b.insertrow - b.toprow;
    // The mark sits on the boundary above row k, so it can also stand below the last row drawn.
    if (k < 0 || k > b.visrows + 1) return;
    const Rect area = listarea();
    ClipRect(&area);
    const int16_t v = int16_t(kBrowserRowHeight * k);
    PolyHandle mark = OpenPoly();
    // A triangle pointing right, its tip level with the boundary: for k = 0 its corners are
    // (44,53), (49,58) and (44,63).
    MoveTo(44, int16_t(v + 53));
    LineTo(49, int16_t(v + 58));
    LineTo(44, int16_t(v + 63));
    LineTo(44, int16_t(v + 53));
    ClosePoly();
    InvertPoly(mark);
    KillPoly(mark);
    clipall();
}

// Draws nothing itself: it marks the selected rows on screen and the insertion mark as needing an
// update.
void drawact() {
    ProjectBrowserData& b = four();
    const int32_t n = browserentries();
    for (int32_t i = 0; i <= b.visrows; i++)
        if (browserselected(b.toprow + i) && b.toprow + i < n) {
            const int16_t top = int16_t(kBrowserHeaderHeight + kBrowserRowHeight * i);
            const Rect r{top, kBrowserListLeft, int16_t(top + kBrowserRowHeight), kFarRight};
            InvalWindowRect(b.window, &r);
        }
    const int16_t v = int16_t(kBrowserRowHeight * (b.insertrow - b.toprow));
    // One pixel beyond the triangle's far corners, 63 and 49, because a rectangle leaves out its
    // bottom and right edges.
    const Rect mark{int16_t(v + 53), 44, int16_t(v + 64), 50};
    InvalWindowRect(b.window, &mark);
}

// ---- scrolling ----

void fourscrollist(ControlRef control, int16_t part) {
    ProjectBrowserData& b = four();
    // `over` is the last useful top row: 30 entries with 12 visible give 18. It is zero or
    // negative when everything fits.
    const int32_t n = browserentries(), over = n - b.visrows;
    const Rect area = listarea();
    const int32_t before = b.toprow;
    switch (part) {
    case 20:
    case 21: {
        const bool up = part == 20;
        if (up ? b.toprow <= 0 : b.toprow >= over) break;
        // Taken off before the pixels move, while toprow still gives its old place; the call after
        // scrolling draws it at the new one.
        drawinsert();
        RgnHandle uncovered = NewRgn();
        ScrollRect(&area, 0, int16_t(up ? kBrowserRowHeight : -kBrowserRowHeight), uncovered);
        DisposeRgn(uncovered);
        // Must change before drawslot, which works out its entry from toprow.
        b.toprow += up ? -1 : 1;
        ClipRect(&area);
        if (up) {
            drawslot(0);
        } else {
            // Scrolling down uncovers the last full row and completes the partial one below it, so
            // both are drawn.
            drawslot(b.visrows - 1);
            drawslot(b.visrows);
        }
        clipall();
        drawinsert();
        break;
    }
    case 22:
        // A page is one row less than visrows, so one row stays in view: with 12 visible, row 30
        // goes to 19.
        b.toprow = std::max(b.toprow - b.visrows + 1, int32_t(0));
        drawinterior();
        break;
    case 23:
        // The limit to 0 comes last because `over` is negative for a short list.
        b.toprow = std::max(std::min(over, b.toprow + b.visrows - 1), int32_t(0));
        drawinterior();
        break;
    case 129:
        if (over > 0) {
            // The whole-number step can carry the result past the end, hence the limit. Were the
            // scale 1000 and `over` 300, the step would be 3 and a full value would give 333, held
            // to 300.
            const int32_t step = std::max<int32_t>(kBrowserScrollScale / over, 1);
            b.toprow = std::min(GetControl32BitValue(control) / step, over);
            if (b.toprow != before) drawinterior();
        }
        break;
    default:
        break;
    }
    // Sets the thumb to match the row really shown. The product is taken in 64 bits against
    // overflow, and a list that fits is skipped, as it would divide by zero or less.
    if (over > 0) SetControl32BitValue(b.scrollbar, int32_t(int64_t(b.toprow) * kBrowserScrollScale / over));
}

// ---- keys ----

void dochar(int16_t key) {
    ProjectBrowserData& b = four();
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    const int32_t n = browserentries();
    switch (key) {
    case 8:
        h.doedit(7);
        return;
    case 30:
    case 31: {
        if (n == 0) return;
        // These starting values also serve an empty selection: up then goes to the last row, down
        // to the first.
        int32_t top = n, bottom = -1;
        for (int32_t p = 0; p < n; p++)
            if (browserselected(p)) {
                top = std::min(top, p);
                bottom = p;
            }
        const int32_t p = key == 30 ? std::max(top - 1, int32_t(0)) : std::min(bottom + 1, n - 1);
        rangelist(p, p);
        // The arrow keys put the insertion row below the row they reach, while a search puts it at
        // the found row.
        b.insertrow = p + 1;
        revealinsertion();
        drawinterior();
        return;
    }
    case 3:
    case 13: {
        const bool zoom = editorglobals.shell.prefs.usezoomrects;
        if (!zoom) {
            lockscreen();
            if (b.listmode != kListResources) lockscreen();
        }
        const BrowserRowHook open = b.listmode == kListWindows ? h.openwind
                                    : b.listmode == kListMenus ? h.openmenu
                                                               : h.openxres;
        // Opens the selected rows from the top down and stops at the first hook that returns
        // nonzero.
        for (int32_t p = 0; p < n; p++)
            if (browserselected(p) && open(p) != 0) break;
        if (!zoom) unlockscreen();
        return;
    }
    default:
        return;
    }
}

// ---- find ----

namespace {

// 1 after the row was made the insertion row and revealed; 0 for no row (-1).
int16_t foundat(int32_t last) {
    if (last < 0) return 0;
    showfound(last);
    return 1;
}

// Selects every one of the first n rows whose entry `match` takes, the last of them found (foundat).
template <typename Match> int16_t selectmatches(int32_t n, const char* step, Match match) {
    // The caller must have run clearselection, which sizes the flags and removes old ones. `last`
    // stays -1 when nothing matches, and foundat turns that into 0.
    int32_t last = -1;
    BookEntry e{};
    for (int32_t p = 0; p < n; p++) {
        checkerr(getbook(p, &e), kModule, step, __LINE__);
        if (!match(e)) continue;
        browserflags()[p] = 1;
        last = p;
    }
    return foundat(last);
}

}  // namespace

int16_t findentries(int16_t radio, const uint8_t* text) {
    ProjectBrowserData& b = four();
    clearselection();
    const int32_t n = browserentries();
    // Must come before the clamp below, whose upper bound would otherwise fall under its lower
    // one.
    if (n == 0) return 0;
    const int32_t number = textnumber(text);
    // Out-of-range numbers go to the nearest end: with 12 entries, 0 gives the first row and 99
    // the twelfth.
    if (radio == kFindNumber) return foundat(std::clamp(number, int32_t(1), n) - 1);
    if (radio == kFindId) {
        // The first entry with the id, found but not selected.
        BookEntry e{};
        for (int32_t p = 0; p < n; p++) {
            checkerr(getbook(p, &e), kModule, "findobj", __LINE__);
            if (e.objectid == number) return foundat(p);
        }
        return 0;
    }
    return selectmatches(n, "findobj", [&](const BookEntry& e) {
        if (radio == kFindName) {
            Str255 name;
            checkerr(namevir(b.project, e.recordid, name), kModule, "findobj", __LINE__);
            return contains(name, text);
        }
        // The script is compared between getvir and putvir, while the record is held; each getvir
        // needs its putvir, match or not.
        Handle record{};
        checkerr(getvir(b.project, e.recordid, &record), kModule, "findobj", __LINE__);
        const bool match = scriptmatches(objectscript(record), radio, text);
        checkerr(putvir(b.project, e.recordid), kModule, "findobj", __LINE__);
        return match;
    });
}

int16_t findresources(int16_t radio, const uint8_t* text) {
    ProjectBrowserData& b = four();
    clearselection();
    const int32_t n = browserentries();
    OSType type = 0;
    // Packs the four characters highest byte first, the reverse of typechars: TEXT becomes
    // 0x54455854. Any other length leaves 0, and the type test checks the length again.
    if (text[0] == 4) type = OSType(text[1]) << 24 | OSType(text[2]) << 16 | OSType(text[3]) << 8 | text[4];
    const int32_t number = textnumber(text);
    return selectmatches(n, "findxres", [&](const BookEntry& e) {
        if (radio == kFindResName) {
            Str255 name;
            checkerr(namevir(b.project, e.recordid, name), kModule, "findxres", __LINE__);
            return contains(name, text);
        }
        if (radio == kFindResType) return text[0] == 4 && e.restype == type;
        return e.objectid == number;
    });
}

void findobj() {
    runfind(false);
}

void findxres() {
    runfind(true);
}

// ---- print ----

void printlist() {
    ProjectBrowserData& b = four();
    const int32_t n = browserentries();
    bool any = false;
    // With no row selected the whole list is printed, otherwise just the selected rows.
    for (int32_t p = 0; p < n && !any; p++) any = browserselected(p);
    Str255 format;
    // This text serves as the printf format below, so its conversions must fit the arguments: four
    // characters, a number and a string for resources, two numbers and a string for windows and
    // menus.
    editorstring(kPrintFormats,
                 b.listmode == kListWindows ? kPrintWindows
                 : b.listmode == kListMenus ? kPrintMenus
                                            : kPrintResources,
                 format);
    const std::string f = utf8(format);
    BookEntry e{};
    for (int32_t p = 0; p < n; p++) {
        if (any && !browserselected(p)) continue;
        checkerr(getbook(p, &e), kModule, "printlist", __LINE__);
        Str255 name;
        entryname(e.recordid, name);
        const std::string nm = utf8(name);
        // snprintf ends the line within 512 bytes, and pstr then cuts it to the 255 a Pascal
        // string holds.
        char line[512];
        if (b.listmode == kListResources) {
            char t[4];
            typechars(e.restype, t);
            std::snprintf(line, sizeof line, f.c_str(), t[0], t[1], t[2], t[3], int(e.objectid), nm.c_str());
        } else {
            std::snprintf(line, sizeof line, f.c_str(), int(p + 1), int(e.objectid), nm.c_str());
        }
        Str255 out;
        pstr(line, out);
        // A nonzero result ends the rows, but the closing line below is still sent.
        if (printline(kReportLine, out) != 0) break;
    }
    Str255 space;
    pstr(" ", space);
    // Sent on every path, even for an empty list, to close the report.
    printline(kReportLastLine, space);
}

}  // namespace pellamy

// The menu editor's window (see menuMP_window.h).
#include "editor/browsers/menuMP_window.h"

#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/menuMP_find.h"
#include "editor/browsers/menuMP_items.h"
#include "editor/browsers/projMP_info.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/fatalMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pellamy {
namespace {

// The item count is never stored: menuitemcount divides the size of the items handle by this, so a
// block of 3 * kEntry bytes is three items.
constexpr int32_t kEntry = sizeof(MenuItemEntry);
// QuickDraw colour channels run to 0xFFFF, so these greys are about 80 and 66 percent of white.
constexpr uint16_t kHeaderGrey = 0xCC00, kStripGrey = 0xAA00;
// The window's frame: document window with close, zoom and collapse boxes, resizable and live resized.
constexpr uint32_t kMenuEditorAttributes = kWindowCloseBoxAttribute | kWindowFullZoomAttribute |
                                           kWindowCollapseBoxAttribute | kWindowResizableAttribute |
                                           kWindowLiveResizeAttribute;
// The header's texts: the baselines and left edges.
constexpr int16_t kHeaderLine1 = 16, kHeaderLine2 = 32, kColumnTitleLine = 50, kNumberTextLeft = 62,
                  kIdTextLeft = 122;
// The ticks within which a second click on the same row is a double click.
constexpr uint32_t kDoubleClickTicks = 30;
// The Edit items that carry the option modifier.
constexpr int16_t kEditOptionItems[] = {kMenuScript, kMenuInfo};
// The text in kReportStrings that printitems hands to snprintf as its format.
constexpr int16_t kPrintFormatItem = 6;

// The working copy of one window's data. runmenu fills it through loadcopy before handling a
// message and writes it back through storecopy, so it belongs to whichever window was loaded last.
MenuEditorData& me() {
    return editorglobals.browsers.menu;
}
WindowRef win() {
    return editorglobals.browsers.menuwindow;
}
ControlRef bar() {
    return ControlRef(me().scrollbar);
}
Rect portrect() {
    Rect r{};
    GetWindowPortBounds(win(), &r);
    return r;
}
void invalall() {
    const Rect p = portrect();
    InvalWindowRect(win(), &p);
}
bool hilited() {
    return FrontWindow() == win();
}
// The index is checked against the flags' own size, not the item count, so an index past a flags
// block that has not yet been resized reads as unselected.
bool selected(int32_t index) {
    return ishandlevalid(me().selflags) && index >= 0 && index < int32_t(GetHandleSize(me().selflags)) &&
           HandlePtr(me().selflags)[index] != 0;
}
// Does no range check, so callers compare the index with menuitemcount first. The pointer leads
// into the handle's block: fetch it again after anything that may resize the items.
uint8_t* entryat(int32_t index) {
    return HandlePtr(me().items) + size_t(index) * kEntry;
}
// Marks the menu's record as changed in its project. Call it after writing to the record; resized
// and closeeditor do so only when there is something new to keep.
void changed() {
    checkerr(changevir(editorglobals.browsers.menuproject, me().menurecord), "menuMP", "changevir", __LINE__);
}
void setgrey(uint16_t level) {
    const RGBColor c{level, level, level};
    RGBForeColor(&c);
}
void setblack() {
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}
void drawat(int16_t h, int16_t v, ConstStr255Param s) {
    MoveTo(h, v);
    DrawString(s);
}
void drawnumber(int16_t h, int16_t v, int32_t n) {
    Str255 s;
    s[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(s + 1), 255, "%ld", long(n)));
    drawat(h, v, s);
}
// The shown name of a name handle: the nameless text for an empty name, the ellipsis as the system
// shows it.
void shownname(Handle name, StringPtr s) {
    pellamy::handtostring(name, s);
    if (!s[0]) editorstring(kEditorMessages, kNoNameText, s);
    const bool asian = editorglobals.core.twobyteinterface && editorglobals.core.scriptcode16 != kScriptNone;
    // Only the last byte is looked at, so a five-byte name has s[5] swapped if it is the ellipsis
    // code of the other script system. An ellipsis elsewhere in the name stays as it is.
    if (s[0] && asian && s[s[0]] == 201) s[s[0]] = 255;
    if (s[0] && !asian && s[s[0]] == 255) s[s[0]] = 201;
}
Rect listarea() {
    const Rect p = portrect();
    return Rect{int16_t(p.top + kMenuHeaderHeight), p.left, int16_t(p.bottom - kMenuStripHeight),
                int16_t(p.right - kMenuStripHeight)};
}
// The largest top row. lastrow is the number of whole rows that fit, so 20 items with lastrow 8
// give 12, and whole rows 12 to 19 are then in view.
int32_t highestrow() {
    return std::max<int32_t>(0, menuitemcount() - me().lastrow);
}
// Inverting twice restores the pixels, so a call switches the highlight on or off. It must run
// once for each change of a flag, or the screen and selflags disagree. Rows scrolled out of view
// are skipped.
void invertrow(int32_t index) {
    const int32_t r = index - me().toprow;
    if (r < 0 || r > me().lastrow) return;
    const Rect row{int16_t(59 + kMenuRowHeight * r), 0, int16_t(74 + kMenuRowHeight * r), 20000};
    InvertRect(&row);
}
// The insertion mark, a triangle pointing right at the gap, drawn by inversion one line at a time.
void drawinsert() {
    // The mark has no "is shown" flag: a second call at the same place wipes it out. insertrow,
    // toprow and the front window must therefore be the same for the call that erases it as for
    // the one that drew it.
    const int32_t r = me().insertrow - me().toprow;
    if (!hilited() || r < 0 || r > me().lastrow) return;
    for (int16_t y = 0; y < 10; y++) {
        // The widths run 0, 1, 2, 3, 4, 5, 4, 3, 2, 1 for y from 0 to 9, and the rectangle adds
        // one, so the lines are 1 to 6 pixels wide with the point at y = 5.
        const int16_t width = int16_t(y <= 5 ? y : 10 - y);
        const Rect line{int16_t(53 + kMenuRowHeight * r + y), 0, int16_t(54 + kMenuRowHeight * r + y),
                        int16_t(width + 1)};
        InvertRect(&line);
    }
}
// r counts from the top of the view, not from the first item. A row past the last item is only
// erased, which clears what was left there after a scroll or a deletion.
void drawrow(int32_t r) {
    const int32_t index = me().toprow + r;
    const int16_t top = int16_t(kMenuHeaderHeight + kMenuRowHeight * r);
    const Rect p = portrect();
    if (index >= menuitemcount()) {
        const Rect all{top, 0, int16_t(top + kMenuRowHeight), p.right};
        EraseRect(&all);
        return;
    }
    const uint8_t* e = entryat(index);
    const int16_t base = int16_t(top + 12);
    const Rect number{top, 0, int16_t(top + kMenuRowHeight), kMenuIdColumn};
    const Rect id{top, 58, int16_t(top + kMenuRowHeight), kMenuNameColumn};
    const Rect name{top, 108, int16_t(top + kMenuRowHeight), p.right};
    EraseRect(&number);
    EraseRect(&id);
    EraseRect(&name);
    TextFace(1);
    drawnumber(kMenuNumberColumn, base, index + 1);
    TextFace(0);
    drawnumber(kMenuIdColumn, base, peek32(e, offsetof(MenuItemEntry, itemid)));
    Str255 s;
    shownname(peekhandle(e, offsetof(MenuItemEntry, name)), s);
    drawat(kMenuNameColumn, base, s);
    setgrey(kHeaderGrey);
    MoveTo(0, top);
    DrawLineTo(p.right, top);
    setblack();
    // Comes last because the highlight is an inversion: the row has just been erased and redrawn
    // plain, so one inversion gives the selected look.
    if (selected(index)) invertrow(index);
}
void drawinterior() {
    const Rect area = listarea();
    ClipRect(&area);
    // Runs up to and including lastrow. That extra row is the one the bottom edge cuts off, and
    // the clip to the list area keeps it from painting over the bottom strip and the scroll bar.
    for (int32_t r = 0; r <= me().lastrow; r++) drawrow(r);
    // After the rows, since they erase the old mark; drawn earlier, it would be painted over.
    drawinsert();
    // Opens the clip again, because the header, the strip and the bar are drawn outside the list
    // area.
    const Rect all{-32000, -32000, 32000, 32000};
    ClipRect(&all);
}
void drawwindow() {
    const Rect p = portrect();
    const Rect header{p.top, p.left, int16_t(p.top + kMenuHeaderHeight), p.right};
    const RGBColor grey{kHeaderGrey, kHeaderGrey, kHeaderGrey};
    RGBForeColor(&grey);
    PaintRect(&header);
    setblack();
    for (int16_t y : {int16_t(55), int16_t(57)}) {
        MoveTo(0, y);
        DrawLineTo(p.right, y);
    }
    Str255 s, t;
    TextFace(0);
    editorstring(kMenuEditorList, kMenuNumberText, s);
    drawat(kNumberTextLeft, kHeaderLine1, s);
    // Each number starts where its label ends, so labels of other lengths need no change here. The
    // font and size set earlier on the port decide the width.
    drawnumber(int16_t(kNumberTextLeft + StringWidth(s)), kHeaderLine1, me().menunumber);
    editorstring(kMenuEditorList, kMenuIdText, s);
    drawat(kIdTextLeft, kHeaderLine1, s);
    drawnumber(int16_t(kIdTextLeft + StringWidth(s)), kHeaderLine1, me().menuid);
    editorstring(kMenuEditorList, kMenuProjectText, s);
    std::memcpy(t, editorglobals.browsers.menuproject->legacyname, sizeof(Str255));
    appendstring(t, s);
    drawat(kNumberTextLeft, kHeaderLine2, s);
    const int16_t columns[] = {kMenuNumberColumn, kMenuIdColumn, kMenuNameColumn};
    for (int16_t c = 0; c < 3; c++) {
        editorstring(kMenuEditorList, int16_t(kMenuColumnTitles + c), s);
        drawat(columns[c], kColumnTitleLine, s);
    }
    const Rect strip{int16_t(p.bottom - kMenuStripHeight), p.left, p.bottom, p.right};
    EraseRect(&strip);
    if (IsValidControlHandle(bar())) Draw1Control(bar());
    drawinterior();
    setgrey(kStripGrey);
    MoveTo(0, int16_t(p.bottom - kMenuStripHeight));
    DrawLineTo(int16_t(p.right - kMenuStripHeight), int16_t(p.bottom - kMenuStripHeight));
    setblack();
}
// The whole rows between header and strip, rounded down, and 0 when the window is too low for one.
// It has to be run again after a change of size, before highestrow, menufixbar or a redraw uses
// lastrow.
void computelastrow() {
    const Rect p = portrect();
    me().lastrow =
        std::max<int32_t>(0, (p.bottom - p.top - kMenuHeaderHeight - kMenuStripHeight) / kMenuRowHeight);
}
void placebar() {
    const Rect p = portrect();
    const Rect r{int16_t(p.top + kMenuHeaderHeight), int16_t(p.right - kMenuStripHeight),
                 int16_t(p.bottom - (kMenuStripHeight - 1)), int16_t(p.right + 1)};
    SetControlBounds(bar(), &r);
}
// Erases the mark by inverting it at the old place, moves it, then draws it. The row is a gap, not
// an item: 0 is before the first item and the item count is after the last.
void setinsert(int32_t row) {
    drawinsert();
    me().insertrow = std::clamp<int32_t>(row, 0, menuitemcount());
    drawinsert();
}
// Scrolls so that the first shown row is `row` (kept in range) and redraws the list when it changed.
void scrollto(int32_t row) {
    row = std::clamp<int32_t>(row, 0, highestrow());
    if (row == me().toprow) return;
    // The new top row is set before the redraw because drawrow and drawinsert work out their
    // positions from it.
    me().toprow = row;
    SetControl32BitValue(bar(), row);
    drawinterior();
}
void scrollaction(ControlRef, int16_t part) {
    switch (part) {
    case kControlUpButtonPart:
        scrollto(me().toprow - 1);
        break;
    case kControlDownButtonPart:
        scrollto(me().toprow + 1);
        break;
    case kControlPageUpPart:
        // A page keeps one row in common. With toprow 10 and lastrow 8 the whole rows shown are 10
        // to 17: page up goes to 3, leaving row 10 at the bottom, and page down goes to 17,
        // putting that row at the top.
        scrollto(me().toprow - me().lastrow + 1);
        break;
    case kControlPageDownPart:
        scrollto(me().toprow + me().lastrow - 1);
        break;
    case kControlIndicatorPart:
        // While the thumb is dragged the control's value has already moved, so the list follows
        // the control here, where the other parts move the control after the list.
        scrollto(GetControl32BitValue(bar()));
        break;
    default:
        break;
    }
}
// The selection after an arrow key: the item before the first selected (the last with none), or after
// the last selected (the first with none); the ends stay.
void arrowkey(uint8_t key) {
    const int32_t n = menuitemcount();
    if (n == 0) return;
    int32_t first = -1, last = -1;
    // With items 2 and 3 of five selected (counted from 0), first is 2 and last is 3, so the up
    // arrow gives 1 and the down arrow 4. A selection of several items thus shrinks to one.
    for (int32_t i = 0; i < n; i++)
        if (selected(i)) {
            if (first < 0) first = i;
            last = i;
        }
    int32_t target = 0;
    if (key == kUpArrowCharacter)
        target = first < 0 ? n - 1 : std::max<int32_t>(0, first - 1);
    else
        target = last < 0 ? 0 : std::min<int32_t>(n - 1, last + 1);
    menurangelist(target, target);
    setinsert(target + 1);
    // This may change toprow without drawing, which leaves the highlight and mark on screen at old
    // positions. The full redraw that follows is needed to put them right.
    menuviewinsert();
    menudrawrows();
}
// Opens the info dialog for the selected items in turn and stops at the first that returns
// nonzero. The count is read again on each pass, as the list may change meanwhile.
void infoselected() {
    for (int32_t i = 0; i < menuitemcount(); i++)
        if (selected(i) && lowitem(i) != 0) break;
}
bool doubleclicked(Point where, int32_t index) {
    EditorBrowsersState& b = editorglobals.browsers;
    const uint32_t now = TickCount();
    // The unsigned subtraction stays right when the tick counter wraps round. The second click
    // must also lie less than 4 pixels from the first in both directions.
    const bool twice = b.menulastrow == index && now - b.menulasttick <= kDoubleClickTicks &&
                       std::abs(where.h - b.menulastclick.h) < 4 && std::abs(where.v - b.menulastclick.v) < 4;
    // A completed pair is forgotten by storing -1, so a third quick click starts a new pair and
    // does not count as another double click.
    b.menulastrow = twice ? -1 : index;
    b.menulasttick = now;
    b.menulastclick = where;
    return twice;
}
// Whether the button is still down, letting the platform report the mouse's moves meanwhile.
bool stilldown() {
    if (!Button()) return false;
    EventRecord e{};
    // Asks for mouse-up events alone, so key presses and others stay queued for the main loop. The
    // wait of one tick keeps the tracking loop from spinning.
    if (WaitNextEvent(uint16_t(1u << mouseUp), &e, 1)) return false;
    // With no real mouse behind it, an empty headless event queue counts as a release; otherwise
    // track would never end.
    return !(toolbox().headless() && HeadlessEventCount() == 0);
}
// While the button stays down the selection follows the mouse: the row under it alone, or the range
// from the anchor to it; above or below the list, the list scrolls a row.
void track(int32_t anchor, bool range) {
    // Needs at least one item, which click ensures, since the row is clamped to menuitemcount() -
    // 1. With range set and anchor 3, moving to row 7 selects 3 to 7 and moving back to row 1
    // selects 1 to 3.
    int32_t last = -1;
    while (stilldown()) {
        Point g{};
        GetMouse(&g);
        const Rect bounds = WindowBounds(win());
        const int16_t v = int16_t(g.v - bounds.top);
        const Rect area = listarea();
        if (v < area.top)
            scrollaction(0, kControlUpButtonPart);
        else if (v >= area.bottom)
            scrollaction(0, kControlDownButtonPart);
        // The mouse is held inside the list for choosing the row, so above the list the new top
        // row is taken and below it the one at the bottom edge. As scrolling changes toprow, the
        // row changes too and the selection grows.
        const int16_t inside = std::clamp<int16_t>(v, area.top, int16_t(area.bottom - 1));
        const int32_t row = std::clamp<int32_t>(me().toprow + (inside - kMenuHeaderHeight) / kMenuRowHeight,
                                                0, menuitemcount() - 1);
        if (row == last) continue;
        last = row;
        if (range)
            menurangelist(std::min(anchor, row), std::max(anchor, row));
        else
            menurangelist(row, row);
        const Rect all = portrect();
        // The loop runs inside a single click message, and runmenu flushes the port only when that
        // ends. Without a flush here the highlight would not be seen to move during the drag.
        QDAddRectToDirtyRegion(GetWindowPort(win()), &all);
        QDFlushPortBuffer(GetWindowPort(win()), nilhandle);
    }
}
void resized();
void layoutitems();
bool loadcopy(WindowRef window);
void storecopy();

// The contextual pop-up at the point (local): menu kPopupMenu with the items of message 5 of list 8000
// (separated by ";"); the item chosen, 0 for none.
int16_t contextpopup(Point where) {
    Str255 text;
    editorstring(kPopupList, kMenuPopupText, text);
    const MenuRef menu = NewMenu(kPopupMenu, reinterpret_cast<ConstStr255Param>("\x00"));
    // Walks the Pascal string from index 1. For the text "ab;cde" the first item is bytes 1 to 2,
    // from becomes 4, and the second is bytes 4 to 6; then from is 8, past the length, and the
    // loop ends.
    for (int16_t from = 1; from <= text[0];) {
        int16_t to = from;
        while (to <= text[0] && text[to] != ';') to++;
        Str255 item;
        item[0] = uint8_t(to - from);
        std::memcpy(item + 1, text + from, item[0]);
        // A placeholder first, so that no character of the text acts as a menu metacharacter.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        SetMenuItemText(menu, CountMenuItems(menu), item);
        from = int16_t(to + 1);
    }
    // PopUpMenuSelect needs the menu in the menu list, and the hierarchical position keeps it off
    // the menu bar. It must leave the list again before it is disposed of.
    InsertMenu(menu, kInsertHierarchicalMenu);
    // The pop-up wants global coordinates, so the window's origin is added to the local point.
    const Rect bounds = WindowBounds(win());
    const int32_t choice =
        PopUpMenuSelect(menu, int16_t(bounds.top + where.v), int16_t(bounds.left + where.h), 0);
    DeleteMenu(kPopupMenu);
    DisposeMenu(menu);
    // The low word of the choice is the item and the high word the menu's number. The whole value
    // is 0 when nothing was picked, so the result is 0 as well.
    return int16_t(choice & 0xFFFF);
}
// The header's pop-up: the menu's info dialog, script and user properties through the project's
// browser (nothing when it is closed).
void headerpopup(Point where) {
    const int16_t item = contextpopup(where);
    const WindowRef window = win();
    ProjectContext* const project = editorglobals.browsers.menuproject;
    const int32_t row = me().menunumber - 1;
    // The dialogs and editors below may let messages reach another menu editor, and its loadcopy
    // would replace the working copy. So the data is stored first and loaded again after each call
    // that is followed by more use of it; window, project and row are held in locals for the same
    // reason.
    storecopy();
    int16_t result = 0;
    switch (item) {
    case 1:
        result = dlogmenucrutch(me().menu, me().menuid, me().menurecord, me().menunumber, project);
        loadcopy(window);
        if (result != kInfoCancel) changed();
        menurenamed(window);
        storecopy();
        // The script opens only after the dialog's changes are marked and stored, because the
        // dialog reports the wish for it as its result.
        if (result == kMinfoScript) codemenucrutch(row, project);
        break;
    case 2:
        codemenucrutch(row, project);
        break;
    case 3:
        upropmenucrutch(row, project);
        break;
    default:
        break;
    }
    loadcopy(window);
    SetPort(GetWindowPort(window));
    invalall();
}
// An item's pop-up: its info dialog, script and user properties.
void itempopup(Point where, int32_t index) {
    menurangelist(index, index);
    switch (contextpopup(where)) {
    case 1:
        lowitem(index);
        break;
    case 2:
        codeitem(me().items, index);
        break;
    case 3:
        upropitem(index);
        break;
    default:
        break;
    }
    SetPort(GetWindowPort(win()));
    invalall();
    // The item's dialog or editors may have changed the list, so the bar and top row are fitted
    // again before the redraw.
    resized();
    drawwindow();
}
void click(Point where, uint16_t modifiers) {
    ControlRef control = 0;
    if (FindControl(where, win(), &control) && control == bar()) {
        // Returns only when the button is released; scrollaction does the scrolling meanwhile.
        TrackControl(control, where, scrollaction);
        return;
    }
    const bool contextual = IsShowContextualMenuClick(&editorglobals.shell.event);
    if (where.v < kMenuHeaderHeight) {
        // The header has no row of its own, so its double clicks are remembered under -2, which is
        // neither an item's index nor the -1 that stands for no earlier click.
        if (contextual)
            headerpopup(where);
        else if (doubleclicked(where, -2))
            newitem(), installdummy();
        return;
    }
    const int32_t n = menuitemcount();
    if (where.h < kMenuInsertColumn) {
        // Counts from 50, above the first row, so the gap changes partway down a row and not at
        // its edge. If rows were 16 high, v = 64 would give gap 0 and v = 66 gap 1, relative to
        // the top row. setinsert clamps a click far below the items.
        setinsert(me().toprow + (where.v - 50) / kMenuRowHeight);
        return;
    }
    const int32_t index = me().toprow + (where.v - kMenuHeaderHeight) / kMenuRowHeight;
    if (index < 0 || index >= n) {
        // The range 0 to -1 holds no item, so this clears the selection.
        menurangelist(0, -1);
        return;
    }
    if (contextual) {
        itempopup(where, index);
        return;
    }
    if (doubleclicked(where, index)) {
        if (modifiers & kShiftKey)
            codeitem(me().items, index);
        else
            lowitem(index);
        return;
    }
    if (modifiers & kCommandKey) {
        // Flips one flag and one highlight together and leaves the other items alone. There is no
        // tracking afterwards, so a drag with command held selects nothing more.
        HandlePtr(me().selflags)[index] ^= 1;
        invertrow(index);
        return;
    }
    if (modifiers & kShiftKey) {
        int32_t anchor = -1;
        // The anchor is the first selected item above the click, else the last selected one below
        // it, else the clicked item. With 2 and 4 selected, a click on 6 gives 2 to 6; with 5 and
        // 8 selected, a click on 3 gives 3 to 8.
        for (int32_t k = 0; k < index && anchor < 0; k++)
            if (selected(k)) anchor = k;
        for (int32_t k = n - 1; k > index && anchor < 0; k--)
            if (selected(k)) anchor = k;
        if (anchor < 0) anchor = index;
        menurangelist(std::min(anchor, index), std::max(anchor, index));
        track(anchor, true);
        return;
    }
    menurangelist(index, index);
    track(index, false);
}
void activate() {
    // The two locks are matched by two unlocks at the end. A return added between them would have
    // to undo both.
    lockscreen();
    lockscreen();
    TextSize(9);
    installmenu(kMenuEditorMenuResource, kFirstWindowMenu);
    installdummy();
    deletemenu(kFirstWindowMenu + 1);
    deletemenu(kLastWindowMenu);
    redrawmenubar();
    // Only a window that was really widened needs a new layout here; menufixbar runs either way
    // because the bar is enabled only in the front window.
    if (widentomenubar(win())) layoutitems();
    menufixbar();
    unlockscreen();
    unlockscreen();
    invalall();
}
void deactivate() {
    lockscreen();
    for (int16_t id = kFirstWindowMenu; id <= kLastWindowMenu; id++) deletemenu(id);
    deletedummy();
    redrawmenubar();
    menufixbar();
    unlockscreen();
    invalall();
}
void setupmenus() {
    checkwindow(win());
    installmenu(kMenuEditMenuResource, kEditMenu);
    const MenuRef edit = GetMenuHandle(kEditMenu);
    // The Edit menu has just been installed from its resource, so the modifiers, set here and
    // further down, and the disabled items are applied again on each setup.
    SetMenuItemModifiers(edit, 2, kMenuOptionModifier);
    bool any = false;
    for (int32_t i = 0; i < menuitemcount() && !any; i++) any = selected(i);
    // The clipboard counts as filled when it holds at least one item, independently of the
    // selection.
    comeditmenu(any, 0, 0, editorglobals.browsers.itemclipcount > 0);
    if (!any) {
        DisableMenuItem(edit, kMenuItemScripts);
        DisableMenuItem(edit, kMenuItemInfos);
    }
    if (menuitemcount() == 0) DisableMenuItem(edit, kMenuSelectAll);
    for (int16_t item : kEditOptionItems) SetMenuItemModifiers(edit, item, kMenuOptionModifier);
    const MenuRef file = GetMenuHandle(kFileMenu);
    applymenuflags(file, kFileFlagsBrowser);
    setsaveitem(editorglobals.browsers.menuproject->store.cantmodify ? 0 : 1);
    setsaveasitem(editorglobals.shell.opencount);
    setrunitem();
    filemodifiers();
    if (const MenuRef window = GetMenuHandle(kWindowMenu)) EnableMenuItem(window, CountMenuItems(window));
    asianizeMenuEllipses(file);
}
// The item list and its bar at the window's size.
void layoutitems() {
    invalall();
    // The order matters: the row count depends on the window's size, and the top row and the bar's
    // maximum depend on the row count.
    computelastrow();
    placebar();
    // A taller window can leave the top row too far down. With 20 items and toprow 12, lastrow
    // growing from 8 to 10 lowers the limit to 10, and toprow follows so that no empty rows
    // appear.
    if (highestrow() < me().toprow) {
        me().toprow = highestrow();
        SetControl32BitValue(bar(), me().toprow);
    }
    menufixbar();
}
void resized() {
    const Rect now = WindowBounds(win());
    uint8_t* m = HandlePtr(me().menu);
    const size_t at = offsetof(MenuObject, rect);
    const Rect stored{peek16(m, at), peek16(m, at + 2), peek16(m, at + 4), peek16(m, at + 6)};
    // The frame is kept in the menu's record, and writing it marks the record as changed. The
    // comparison keeps calls without a move or resize, such as the one in itempopup, from marking
    // it.
    if (std::memcmp(&now, &stored, sizeof(Rect)) != 0) {
        poke16(m, at, now.top);
        poke16(m, at + 2, now.left);
        poke16(m, at + 4, now.bottom);
        poke16(m, at + 6, now.right);
        changed();
    }
    layoutitems();
}
void printitems() {
    Str255 line;
    const std::string title = WindowTitle(win());
    line[0] = uint8_t(std::min<size_t>(title.size(), 255));
    std::memcpy(line + 1, title.data(), line[0]);
    // A nonzero result means the report did not start, so nothing more is printed, not even the
    // closing line.
    if (printline(kReportStart, line) != 0) return;
    Str255 format;
    editorstring(kReportStrings, kPrintFormatItem, format);
    char fmt[256];
    // Turns the Pascal string into a C string. 255 bytes at most plus the terminator fit in the
    // 256.
    std::memcpy(fmt, format + 1, format[0]);
    fmt[format[0]] = 0;
    bool any = false;
    for (int32_t i = 0; i < menuitemcount() && !any; i++) any = selected(i);
    for (int32_t i = 0; i < menuitemcount(); i++) {
        // With a selection only the selected items are printed; with none, the whole list.
        if (any && !selected(i)) continue;
        Str255 name;
        shownname(peekhandle(entryat(i), offsetof(MenuItemEntry, name)), name);
        char cname[256];
        std::memcpy(cname, name + 1, name[0]);
        cname[name[0]] = 0;
        char text[600];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The arguments are the item's number counted from 1, its id and its name, so the format
        // text must take two longs and a string, in that order.
        const int n = std::snprintf(text, sizeof text, fmt, long(i + 1),
                                    long(peek32(entryat(i), offsetof(MenuItemEntry, itemid))), cname);
#pragma GCC diagnostic pop
        // snprintf returns the length it wanted, which may exceed a Pascal string, or a negative
        // value on failure. A result of 300 is cut to 255 and a negative one becomes an empty
        // line.
        line[0] = uint8_t(std::clamp(n, 0, 255));
        std::memcpy(line + 1, text, line[0]);
        if (printline(kReportLine, line) != 0) break;
    }
    printline(kReportLastLine, reinterpret_cast<ConstStr255Param>("\x01 "));
}
// Selects the first item with the wanted id and brings it into view; if no item has it, selection
// and scroll position stay. insertrow is set directly since the whole list is redrawn anyway.
void reveal(const RevealRecord* r) {
    for (int32_t i = 0; i < menuitemcount(); i++) {
        if (peek32(entryat(i), offsetof(MenuItemEntry, itemid)) != r->firstid) continue;
        menurangelist(i, i);
        me().insertrow = i + 1;
        menuviewinsert();
        menudrawrows();
        return;
    }
}
void key(uint8_t c) {
    switch (c) {
    case kBackspaceCharacter:
        doeditmenu(kMenuClear);
        break;
    case kUpArrowCharacter:
    case kDownArrowCharacter:
        arrowkey(c);
        break;
    case kEnterCharacter:
    case kReturnCharacter:
        infoselected();
        break;
    default:
        break;
    }
}

int32_t wheelhandler(const EventRecord* wheel);

int32_t openeditor(ProjectContext* project, const MenuEditorRequest* rq) {
    if (nomemory(kMenuEditorRoom)) {
        domessage(kMenuEditorList, kMenuNoRoomText, kStopAlert);
        return 1;
    }
    // These checks come before the window is made, so a refusal leaves no window, list entry or
    // working copy behind. A result of 1 means nothing was opened and 0 that the editor is up.
    if (isabort()) return 1;
    // A menu damaged in its data opens no window: the project goes on.
    if (unreadablerecord(project, checkvir(project, rq->menurecord, RecordKind::menu))) return 1;
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, kMenuEditorAttributes, -1, &kMenuEditorBounds);
    if (!w) return 1;
    ControlRef root = 0;
    CreateRootControl(w, &root);
    const Rect zero{};
    const ControlRef scroll = NewControl(w, &zero, "", true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    EmbedControl(scroll, root);
    DeskEntry e;
    e.kind = kMenuEditor;
    e.window = w;
    e.privatedata = myNewHandleClear(Size(sizeof(MenuEditorData)));
    e.project = project;
    e.own1 = int32_t(scroll);
    e.own2 = 0;
    checkerr(MemError(), "menuMP", "openeditor", __LINE__);
    // From here on getwind can find the window, and loadcopy takes the project and the private
    // data from this entry.
    checkerr(addwind(&e), "menuMP", "addwind", __LINE__);
    EditorBrowsersState& b = editorglobals.browsers;
    b.menuwindow = w;
    b.menuproject = project;
    b.menuhandle = e.privatedata;
    // The working copy starts afresh for the new window. What was in it for another window is lost
    // unless storecopy ran first, as headerpopup does before it calls out.
    me() = MenuEditorData{};
    me().menurecord = rq->menurecord;
    me().menunumber = rq->menunumber;
    me().menuid = rq->menuid;
    me().browser = rq->browser;
    me().scrollbar = scroll;
    checkerr(getvir(project, rq->menurecord, &me().menu), "menuMP", "getvir", __LINE__);
    // The items handle belongs to the menu's record and is only borrowed, so closeeditor does not
    // dispose of it. selflags, made next, is the window's own and is disposed of there.
    me().items = peekhandle(HandlePtr(me().menu), offsetof(MenuObject, items));
    me().selflags = myNewHandleClear(0);
    const uint8_t* m = HandlePtr(me().menu);
    const size_t at = offsetof(MenuObject, rect);
    clampWindowToAvailablePositioningBounds(
        w, Rect{peek16(m, at), peek16(m, at + 2), peek16(m, at + 4), peek16(m, at + 6)});
    staggerwindow(w);
    maketitle(peekhandle(m, offsetof(MenuObject, name)), kTitleMenuEditor, 0, w, me().menuid);
    SetPort(GetWindowPort(w));
    TextFont(GetAppFont());
    TextSize(9);
    computelastrow();
    // One byte per item, set to zero, so the editor opens with nothing selected.
    mySetHandleSize(me().selflags, Size(menuitemcount()));
    if (menuitemcount()) std::memset(HandlePtr(me().selflags), 0, size_t(menuitemcount()));
    placebar();
    menufixbar();
    me().insertrow = menuitemcount();
    // The window stands for the project's file as its browser does.
    if (rq->browser && IsValidWindowRef(rq->browser)) SetWindowProxyPath(w, GetWindowProxyPath(rq->browser));
    // The property holds the function pointer itself, copied from this local, so the wheel can be
    // handled without going through runmenu. closeeditor removes it before the window goes.
    const WheelProc wheel = wheelhandler;
    SetWindowProperty(w, kRedrawCreator, kWheelTag, sizeof wheel, &wheel);
    myTransitionWindow(w, true);
    buildwindmenu();
    // Shown in front, the window is the active one: its menus go up as an activation puts them (the
    // desktop sends no activation for a window that opens in front).
    if (hilited()) activate();
    invalall();
    // runmenu returns straight after an open without calling storecopy, so the new data has to be
    // written to its handle here for the next message to find it.
    std::memcpy(HandlePtr(b.menuhandle), &me(), sizeof(MenuEditorData));
    return 0;
}

void closeeditor() {
    EditorBrowsersState& b = editorglobals.browsers;
    uint8_t tile[8];
    // If the window carries the tile property, its eight bytes replace the frame in the record, so
    // that frame is what the menu keeps and not the current bounds.
    if (GetWindowProperty(win(), kZoomCreator, kTileTag, sizeof tile, tile) == 0) {
        std::memcpy(HandlePtr(me().menu) + offsetof(MenuObject, rect), tile, sizeof tile);
        changed();
    }
    // The script windows of this menu's items.
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) {
        // The size is checked before the kind and id are read, so private data too short to hold
        // them is passed over.
        if (e.kind != kScriptEditor || e.project != b.menuproject || !ishandlevalid(e.privatedata) ||
            GetHandleSize(e.privatedata) < kScriptIdOffset + 4)
            continue;
        const uint8_t* d = HandlePtr(e.privatedata);
        if (peek16(d, kScriptKindOffset) == kObjectMenuItem &&
            peek32(d, kScriptIdOffset) == me().menurecord) {
            const int16_t before = editorglobals.shell.windcount;
            editorglobals.hooks.windows.runscript(kMsgClose, 0, e.window);
            // The walk steps back over a window that left the list.
            if (editorglobals.shell.windcount < before) i--;
        }
    }
    // Ends the hold taken by getvir in openeditor. It comes after the script windows are closed
    // and the frame is written, since both still use the record.
    checkerr(putvir(b.menuproject, me().menurecord), "menuMP", "putvir", __LINE__);
    DisposeHandle(me().selflags);
    DisposeHandle(b.menuhandle);
    // An empty handle makes a later storecopy do nothing instead of writing into the freed block.
    b.menuhandle = Handle{};
    for (int16_t id = kFirstWindowMenu; id <= kLastWindowMenu; id++) deletemenu(id);
    deletedummy();
    redrawmenubar();
    const WindowRef w = win();
    RemoveWindowProperty(w, kRedrawCreator, kWheelTag);
    DisposeWindow(w);
    // The reference now serves only as the key of the list entry. The Window menu is rebuilt after
    // that, so it no longer shows the window.
    dumpwind(w);
    buildwindmenu();
    me() = MenuEditorData{};
    b.menuwindow = 0;
}

// Loads the window's data into the working copy: false when the window is not a listed menu editor.
bool loadcopy(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kMenuEditor || !ishandlevalid(e.privatedata)) return false;
    EditorBrowsersState& b = editorglobals.browsers;
    b.menuwindow = window;
    b.menuproject = e.project;
    b.menuhandle = e.privatedata;
    std::memcpy(&me(), HandlePtr(e.privatedata), sizeof(MenuEditorData));
    return true;
}
void storecopy() {
    EditorBrowsersState& b = editorglobals.browsers;
    if (ishandlevalid(b.menuhandle)) std::memcpy(HandlePtr(b.menuhandle), &me(), sizeof(MenuEditorData));
}

// The mouse wheel over a menu editor, which may not be the window whose data is the working copy: that
// copy is kept aside while the wheel's window is scrolled. The vertical wheel in the list's interior
// scrolls by 1 row a step, 2 with option, 4 with command, 8 with both; 0 when it scrolled or every item
// fits, else eventNotHandledErr.
int32_t wheelhandler(const EventRecord* wheel) {
    // The high word of the message is the axis and the low word a signed step: 0x0001FFFF is axis
    // 1 with delta -1. The window itself travels in the event's when field.
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    const WindowRef window = WindowRef(wheel->when);
    DeskEntry e;
    if (axis != 1 || delta == 0 || !getwind(window, &e) || e.kind != kMenuEditor) return eventNotHandledErr;
    const Rect bounds = WindowBounds(window);
    const Point local{int16_t(wheel->where.v - bounds.top), int16_t(wheel->where.h - bounds.left)};
    EditorBrowsersState& b = editorglobals.browsers;
    // The window, project, handle and port are saved along with the data, because win(), changed()
    // and storecopy read them and must all refer to the same editor.
    const MenuEditorData saved = me();
    const WindowRef savedwindow = b.menuwindow;
    ProjectContext* const savedproject = b.menuproject;
    const Handle savedhandle = b.menuhandle;
    GrafPtr savedport = 0;
    GetPort(&savedport);
    loadcopy(window);
    SetPort(GetWindowPort(window));
    const Rect p = portrect();
    const Rect interior{p.top, int16_t(p.left + 21), int16_t(p.bottom - kMenuStripHeight),
                        int16_t(p.right - kMenuStripHeight)};
    bool handled = false;
    if (local.h >= interior.left && local.h < interior.right && local.v >= interior.top &&
        local.v < interior.bottom) {
        handled = true;
        if (menuitemcount() > me().lastrow) {
            const bool option = wheel->modifiers & kOptionKey, command = wheel->modifiers & kCommandKey;
            const int32_t step = option && command ? 8 : command ? 4 : option ? 2 : 1;
            // Only the sign of delta counts, not its size; scrollto keeps the result in range, so
            // a step past either end stops there.
            scrollto(delta > 0 ? me().toprow - step : me().toprow + step);
            const Rect all = portrect();
            QDAddRectToDirtyRegion(GetWindowPort(window), &all);
            QDFlushPortBuffer(GetWindowPort(window), nilhandle);
        }
        // The new top row must reach the window's handle before the saved copy is put back, or the
        // scroll would be forgotten at the next message.
        storecopy();
    }
    me() = saved;
    b.menuwindow = savedwindow;
    b.menuproject = savedproject;
    b.menuhandle = savedhandle;
    SetPort(savedport);
    return handled ? 0 : eventNotHandledErr;
}

}  // namespace

// Gives code outside this unnamed namespace a way to call the wheel handler.
int32_t PmenuRThandlemousewheelproc(const EventRecord* wheel) {
    return wheelhandler(wheel);
}

int32_t menuitemcount() {
    return ishandlevalid(me().items) ? int32_t(GetHandleSize(me().items) / kEntry) : 0;
}

// Makes the selection exactly the items first to last, both included; last below first selects
// none. If the item count has changed, the flags are resized and the old selection is dropped.
void menurangelist(int32_t first, int32_t last) {
    const int32_t n = menuitemcount();
    if (!ishandlevalid(me().selflags)) return;
    if (int32_t(GetHandleSize(me().selflags)) != n) {
        mySetHandleSize(me().selflags, Size(n));
        checkerr(MemError(), "menuMP", "menurangelist", __LINE__);
        if (n) std::memset(HandlePtr(me().selflags), 0, size_t(n));
    }
    for (int32_t i = 0; i < n; i++) {
        const uint8_t want = (i >= first && i <= last) ? 1 : 0;
        // Rows that already have the wanted state are left alone. With items 1 and 2 selected, a
        // call for 2 to 3 inverts only rows 1 and 3.
        if (HandlePtr(me().selflags)[i] == want) continue;
        HandlePtr(me().selflags)[i] = want;
        invertrow(i);
    }
}

void menufixbar() {
    if (!IsValidControlHandle(bar())) return;
    const int32_t maximum = std::max<int32_t>(0, menuitemcount() - me().lastrow);
    SetControl32BitMaximum(bar(), maximum);
    // The bar is live only in the front window and only when there is something to scroll. The
    // view size makes the thumb's length show how much of the list is in sight.
    if (hilited() && maximum > 0) {
        SetControlViewSize(bar(), me().lastrow);
        HiliteControl(bar(), 0);
    } else {
        HiliteControl(bar(), kControlInactivePart);
    }
}

// Moves the top row so that the insertion mark can be seen, but draws nothing: callers follow it
// with menudrawrows. A list that fits entirely is left alone.
void menuviewinsert() {
    if (menuitemcount() <= me().lastrow) return;
    const int32_t d = me().insertrow - me().toprow;
    int32_t row = me().toprow;
    // With lastrow 8 and 30 items, a mark at 20 seen from toprow 5 is 15 rows down, so the top
    // becomes 13 and the mark sits 7 rows down. A mark at 4 seen from toprow 6 gives 2, leaving
    // two rows above it.
    if (d <= 0)
        row = me().insertrow - 2;
    else if (d >= me().lastrow)
        row = me().insertrow - me().lastrow + 1;
    row = std::clamp<int32_t>(row, 0, highestrow());
    me().toprow = row;
    if (IsValidControlHandle(bar())) SetControl32BitValue(bar(), row);
}

void menudrawrows() {
    if (!win() || !IsValidWindowRef(win())) return;
    // A caller may have another port current, for instance after a dialog, so the window's own is
    // set before drawing.
    SetPort(GetWindowPort(win()));
    drawinterior();
}

// The index is not checked: an item scrolled out of view gets a rectangle above or below the list
// area.
Rect menuitemrect(int32_t index) {
    const int16_t top = int16_t(kMenuHeaderHeight + kMenuRowHeight * (index - me().toprow));
    const Rect p = win() ? portrect() : Rect{};
    return Rect{top, 0, int16_t(top + kMenuRowHeight), int16_t(p.right - p.left - kMenuStripHeight)};
}

int32_t runmenu(int16_t message, intptr_t parameter, WindowRef window) {
    // Comes before loadcopy because a window being opened has no list entry yet; the window
    // argument is not used for it.
    if (message == kMsgOpen) {
        const auto* open = reinterpret_cast<const BrowserOpenRequest*>(parameter);
        return openeditor(open->project, static_cast<const MenuEditorRequest*>(open->request));
    }
    // A window that is not a listed menu editor is ignored, and the working copy stays as it was.
    if (!loadcopy(window)) return 0;
    SetPort(GetWindowPort(window));
    switch (message) {
    case kMsgClose:
        closeeditor();
        updatemodifieds();
        // Returns at once, as the window and its data are gone: the flush and store at the end
        // would have nothing to work on.
        return 0;
    case kMsgUpdate:
        disableupdates();
        drawwindow();
        enableupdates();
        break;
    case kMsgClick: {
        // The parameter packs v in the high word and h in the low one: 0x0064000A is v = 100, h =
        // 10. The casts to int16_t bring back negative coordinates.
        const Point where{int16_t(uint32_t(parameter) >> 16), int16_t(uint32_t(parameter) & 0xFFFF)};
        click(where, editorglobals.shell.event.modifiers);
        break;
    }
    case kMsgResized:
        resized();
        break;
    case kMsgEditMenu:
        doeditmenu(int16_t(parameter));
        break;
    case kMsgMenu5:
        if (parameter == 1) menufind();
        break;
    case kMsgKey:
        key(uint8_t(parameter & 0xFF));
        break;
    case kMsgActivate:
        activate();
        break;
    case kMsgDeactivate:
        deactivate();
        break;
    case kMsgCursor:
        mySetThemeCursor(kThemeArrowCursor);
        break;
    case kMsgMenuSetup:
        setupmenus();
        break;
    case kMsgDeskClick:
        menurangelist(0, -1);
        break;
    case kMsgMenu101:
        // The parameter counts items from 1 and the list from 0. The item is selected first
        // because the Edit command that follows acts on the selection.
        menurangelist(int32_t(parameter) - 1, int32_t(parameter) - 1);
        if (editorglobals.shell.event.modifiers & kShiftKey)
            doeditmenu(kMenuItemScripts);
        else
            doeditmenu(kMenuItemInfos);
        break;
    case kMsgPrint:
        printitems();
        break;
    case kMsgReveal:
        reveal(reinterpret_cast<const RevealRecord*>(parameter));
        break;
    default:
        break;
    }
    // What the message drew reaches the screen (idling, the cursor and the menus' state draw nothing).
    if (message != kMsgIdle && message != kMsgCursor && message != kMsgMenuSetup &&
        IsValidWindowRef(window)) {
        const Rect all = portrect();
        QDAddRectToDirtyRegion(GetWindowPort(window), &all);
        QDFlushPortBuffer(GetWindowPort(window), nilhandle);
    }
    // Keeps what the handling changed in the working copy, such as the top row and the insertion
    // mark. A handler that lets other windows' messages run must have loaded this window again by
    // now, as headerpopup does, or the wrong data would be stored.
    storecopy();
    updatemodifieds();
    return 0;
}

}  // namespace pellamy

// The user-property window's drawing and loop (see upropMP_window.h).
#include "editor/uprop/upropMP_window.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/uprop/upropMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "editor/uprop/upropMP_theme.h"
#include "editor/uprop/upropMP_tools.h"
#include "editor/shell/menusMP.h"
#include "editor/wescript/wescriptMP_edit.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/textengine/weRT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pellamy {
namespace {

// Gives the one shared window state by reference, so a change made by a click or key handler is
// what the next draw reads. Nothing here keeps a copy of it.
EditorUpropState& U() {
    return editorglobals.uprop;
}

constexpr uint8_t kReturn = 13, kEnter = 3, kEscape = 27, kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12;

// The right and bottom edges are outside, as QuickDraw counts rectangles, so two rectangles that
// touch never both claim a point. A click exactly on the bottom of help item 1 belongs to item 2.
bool inrect(Point p, const Rect& r) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// Builds a Pascal string: the length goes in byte 0 and the characters follow with no terminating
// zero. One byte holds the length, so the text must have at most 255 bytes. Draws in the current
// font and colour, with v as the baseline.
void drawlabel(const char* text, int16_t h, int16_t v) {
    Str255 s;
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    MoveTo(h, v);
    DrawString(s);
}

void drawbar(const UpropBar& bar) {
    if (!bar.hidden) drawpropbar(bar.rect, bar.min, bar.max, bar.value, bar.viewsize);
}

// The title and place come from the caller and propitemrect, so the drawn button and the area
// propclick tests are the same. Wrap is drawn as a checkbox showing wraptext and ignores enabled;
// the others are push buttons, with OK marked by the last argument.
void drawbutton(int16_t item, const char* title, bool enabled) {
    const EditorUpropState& u = U();
    const Rect r = propitemrect(item, u.bounds);
    Str255 t;
    t[0] = uint8_t(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    if (item == kPropWrap)
        drawpropcheckbox(r, t, u.wraptext != 0);
    else
        drawpropbutton(r, t, enabled, item == kPropOK);
}

// Draws the rows from toprow down, as many whole rows as fit, and then the scroll bar. The
// background is painted first, so the space below the last row stays white.
void drawlist() {
    const EditorUpropState& u = U();
    const Rect& l = u.listview;
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0}, hilite{0xB000, 0xD000, 0xFFFF};
    RGBForeColor(&white);
    PaintRect(&l);
    TextFont(0), TextSize(12);
    const int32_t rows = proprowcount();
    // The division drops a partly visible row. propclick computes its page the same way, so the
    // two must change together.
    const int32_t shown = (l.bottom - l.top) / kPropRowHeight;
    for (int32_t k = 0; k < shown && u.toprow + k < rows; k++) {
        const int32_t row = u.toprow + k;
        const Rect r{int16_t(l.top + k * kPropRowHeight), l.left, int16_t(l.top + (k + 1) * kPropRowHeight),
                     l.right};
        if (row == u.selrow) {
            RGBForeColor(&hilite);
            PaintRect(&r);
        }
        RGBForeColor(&black);
        Str255 name;
        propname(u.globprops, rowentry(row), name);
        // Clipping to the row cuts a long name at the row's edge. The clip goes back to the whole
        // window before the next row, and the scroll bar drawn after the loop needs that too.
        ClipRect(&r);
        MoveTo(int16_t(r.left + 4), int16_t(r.top + 14));
        DrawString(name);
        ClipRect(&u.bounds);
    }
    // The list's scroll bar.
    UpropBar bar;
    // This 15 pixel strip must match list_bar in propclick, or clicks would miss the bar that is
    // drawn.
    bar.rect = Rect{u.listrect.top, int16_t(u.listrect.right - 15), u.listview.bottom, u.listrect.right};
    // The largest first row that still fills the list: 30 rows with 8 shown give 22. When the rows
    // all fit it is 0, so there is nowhere to scroll.
    bar.max = std::max<int32_t>(rows - shown, 0);
    bar.value = u.toprow;
    bar.viewsize = shown;
    drawbar(bar);
}

void drawpixels(void* context) {
    (void)context;
    DrawContents();
}

struct OnDisplay {
    Handle list;
    // Stays -1 until a click or key ends the window. runpropwindow then reports 1 for 1 and 0 for
    // anything else.
    int16_t ended = -1;
};

// The names of the properties the syntax help describes one by one.
constexpr std::string_view kHelpedProps[] = {
    "popupData", "tabData",  "segmentData", "radioData",   "anchorData",      "iconData",
    "toolTip",   "checkbox", "minimumSize", "maximumSize", "favoriteFlavors", "favoriteHFSFlavors"};
constexpr int16_t kHelpItemHeight = 18, kHelpMenuWidth = 170;

// The editor's help items: the menu the menu bar shows them from, or (before the menus are made, and in
// a program whose bar is not the editor's) a copy of the editor's own that *made tells the caller to
// dispose.
MenuRef helpitems(bool* made) {
    *made = false;
    if (editorglobals.shell.helpitems) return editorglobals.shell.helpitems;
    *made = true;
    return loadeditormenu(kHelpItemsResource, kHelpItemsMenu);
}

// Draws the title, and below it the items while the menu is down. Positions come from
// prophelptitle and prophelpitemrect, which the clicks use as well, so a drawn item is hit where
// it is seen.
void drawhelpmenu() {
    const EditorUpropState& u = U();
    const Rect title = prophelptitle(u.bounds);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF}, hilite{0x3000, 0x6000, 0xD000},
        gray{0x8000, 0x8000, 0x8000};
    TextFont(0), TextSize(12);
    if (u.helpopen) {
        RGBForeColor(&hilite);
        PaintRect(&title);
        RGBForeColor(&white);
    } else {
        RGBForeColor(&black);
    }
    drawlabel("Help", int16_t(title.left + 10), int16_t(title.top + 15));
    if (!u.helpopen) return;
    bool made = false;
    const MenuRef menu = helpitems(&made);
    // A missing menu counts as having no items, so just the title is drawn and the loop does not
    // run.
    const int16_t count = menu ? CountMenuItems(menu) : 0;
    if (count > 0) {
        // The white box spans the first item's top to the last item's bottom and hides what was
        // drawn beneath it. It must be painted before the item texts.
        Rect whole = prophelpitemrect(1, u.bounds);
        whole.bottom = prophelpitemrect(count, u.bounds).bottom;
        RGBForeColor(&white);
        PaintRect(&whole);
        RGBForeColor(&gray);
        FrameRect(&whole);
    }
    for (int16_t i = 1; i <= count; i++) {
        const Rect r = prophelpitemrect(i, u.bounds);
        if (IsMenuItemSeparator(menu, i)) {
            RGBForeColor(&gray);
            MoveTo(int16_t(r.left + 1), int16_t((r.top + r.bottom) / 2));
            LineTo(int16_t(r.right - 2), int16_t((r.top + r.bottom) / 2));
            continue;
        }
        Str255 text;
        GetMenuItemText(menu, i, text);
        RGBForeColor(&black);
        MoveTo(int16_t(r.left + 12), int16_t(r.top + 13));
        DrawString(text);
    }
    // Just a copy made for this draw is disposed. The menu bar's own menu is borrowed and has to
    // survive.
    if (made && menu) DisposeMenu(menu);
}

// A click while the Help menu is down: on an item it is chosen, anywhere the menu goes up again.
void helpclick(Point where) {
    EditorUpropState& u = U();
    // The menu is closed before the item runs, so it is up again whichever way the click turns
    // out. A click on a separator or outside the items leaves chosen at 0 and does nothing more.
    u.helpopen = 0;
    bool made = false;
    const MenuRef menu = helpitems(&made);
    const int16_t count = menu ? CountMenuItems(menu) : 0;
    int16_t chosen = 0;
    for (int16_t i = 1; i <= count && !chosen; i++)
        if (inrect(where, prophelpitemrect(i, u.bounds)) && !IsMenuItemSeparator(menu, i)) chosen = i;
    // The count was taken earlier, so prophelp can still use it once the menu is gone.
    if (made && menu) DisposeMenu(menu);
    if (chosen) prophelp(chosen, count, (GetCurrentKeyModifiers() & shiftKey) != 0);
}

}  // namespace

// Measured from the top right corner, so the title follows the right edge as the window grows.
// With P from 0, 0 and 600 wide it runs from 536 to 590 across and from 8 to 28 down.
Rect prophelptitle(const Rect& P) {
    return Rect{int16_t(P.top + 8), int16_t(P.right - 64), int16_t(P.top + 28), int16_t(P.right - 10)};
}

// Items count from 1 and hang below the title, their right edges in line with it. For a window 600
// wide at 0, 0, item 3 has its top at 28 + 2 * 18 = 64, its bottom at 82, and runs from 420 to 590
// across.
Rect prophelpitemrect(int16_t item, const Rect& P) {
    const Rect t = prophelptitle(P);
    const int16_t top = int16_t(t.bottom + (item - 1) * kHelpItemHeight);
    return Rect{top, int16_t(t.right - kHelpMenuWidth), int16_t(top + kHelpItemHeight), t.right};
}

// Compares lengths before characters, so a name that merely begins like a helped one does not
// match. A null, empty or unlisted name gives the general term instead.
std::string prophelpterm(ConstStr255Param name) {
    for (std::string_view n : kHelpedProps)
        if (name && name[0] == n.size() && equalchars(name + 1, n.data(), name[0])) return std::string(n);
    return "userProperties";
}

// Items are identified by their distance from the end of the menu, so entries added at the top do
// not shift them. In a menu of 10, item 10 is 0 and item 8 is -2. The caller must therefore pass
// the count of the same menu the item came from.
int16_t prophelp(int16_t item, int16_t count, bool shift) {
    const EditorUpropState& u = U();
    if (item - count != kHelpLookup) {
        openhelppage(int16_t(item - count));
        return 0;
    }
    Str255 name{};
    // With no property selected the name stays empty, and prophelpterm then falls back to its
    // general term.
    if (u.lasthitid >= 0) propname(u.globprops, u.lasthitid, name);
    const bool front = editorglobals.shell.prefs.helpinbackground == 0;
    // Shift reverses the preference for this one lookup: if help normally opens in front, it now
    // opens behind, and the other way round.
    return doSyntaxLookup(prophelpterm(name), shift ? !front : front);
}

// OK and Cancel hang on the right edge, Delete, New and Wrap on the left, and these five on the
// bottom, so a resize needs no stored positions. In a window 600 wide at 0, OK spans 501 to 571
// and Cancel 417 to 487. An unknown item gives an empty rectangle, which no click can hit.
Rect propitemrect(int16_t item, const Rect& P) {
    const int16_t top = int16_t(P.bottom - 28), bottom = int16_t(P.bottom - 8);
    switch (item) {
    case kPropOK:
        return Rect{top, int16_t(P.right - 99), bottom, int16_t(P.right - 29)};
    case kPropCancel:
        return Rect{top, int16_t(P.right - 183), bottom, int16_t(P.right - 113)};
    case kPropDelete:
        return Rect{top, int16_t(P.left + 26), bottom, int16_t(P.left + 96)};
    case kPropNew:
        return Rect{top, int16_t(P.left + 108), bottom, int16_t(P.left + 188)};
    case kPropWrap:
        return Rect{int16_t(P.bottom - 26), int16_t(P.left + 201), int16_t(P.bottom - 8),
                    int16_t(P.left + 301)};
    case kPropHeader:
        return Rect{int16_t(P.top + 2), int16_t(P.left + 4), int16_t(P.top + 34), int16_t(P.right - 4)};
    default:
        return Rect{};
    }
}

void drawframe() {
    const EditorUpropState& u = U();
    Rect r{u.datarect.top, u.datarect.left, int16_t(u.viewbottom + 16), int16_t(u.viewright + 15)};
    const RGBColor gray{0x8000, 0x8000, 0x8000};
    RGBForeColor(&gray);
    FrameRect(&r);
    Rect l = u.listrect;
    l.bottom = u.listview.bottom;
    // FrameRect draws its line inside the rectangle, so growing it by one pixel puts the line
    // around the list instead of over it. The view's rectangle below is grown for the same reason.
    InsetRect(&l, -1, -1);
    FrameRect(&l);
    Rect v{int16_t(u.viewtop - 1), int16_t(u.viewleft - 1), int16_t(u.viewbottom + 1),
           int16_t(u.viewright + 1)};
    const RGBColor active{0x3000, 0x6000, 0xD000};
    // The pane's frame turns blue while a property is selected, which is also when the pane takes
    // typing and clicks.
    if (u.lasthitid >= 0) RGBForeColor(&active);
    FrameRect(&v);
}

// Erases the view and has the text engine redraw into the current port, then draws the corner and
// both scroll bars. Without an edit record the view is left blank.
void drawterec() {
    EditorUpropState& u = U();
    Rect v{int16_t(u.viewtop), int16_t(u.viewleft), int16_t(u.viewbottom), int16_t(u.viewright)};
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
    RGBBackColor(&white);
    EraseRect(&v);
    if (WERec* r = _WERecOf(u.propedit)) {
        // The pane draws into the port it is drawn in (the window's offscreen, gone once the window
        // has its pixels): the engine keeps its own port, which its keys and measures use between draws.
        GrafPtr port{};
        GetPort(&port);
        // The engine's port is saved here and must be restored after the update, because the
        // drawing port is valid just for this draw.
        const GrafPtr own = r->hostPort;
        r->hostPort = port;
        RGBForeColor(&black);
        // The engine normally runs with redrawing switched off, so that edits between draws paint
        // nothing by themselves. It is switched on around this one update; without that the update
        // could not show the text.
        WEFeatureFlag(featureNoRedraw, weBitClear, u.propedit);
        WEUpdate(RgnHandle{}, u.propedit);
        WEFeatureFlag(featureNoRedraw, weBitSet, u.propedit);
        r->hostPort = own;
    }
    RGBForeColor(&white);
    PaintRect(&u.cornerect);
    drawbar(u.vcontrol);
    drawbar(u.hcontrol);
}

// Paints the whole window from the state, back to front. The background has to come first, and the
// Help menu last because an open menu lies over the header, list or pane. A window with no height
// draws nothing.
void DrawContents() {
    EditorUpropState& u = U();
    if (u.bounds.bottom <= u.bounds.top) return;
    ClipRect(&u.bounds);
    const RGBColor back{0xEEEE, 0xEEEE, 0xEEEE}, black{0, 0, 0};
    RGBForeColor(&back);
    PaintRect(&u.bounds);
    RGBForeColor(&black);
    TextFont(0), TextSize(12);
    fixpropbar();
    const Rect header = propitemrect(kPropHeader, u.bounds);
    drawlabel("User Properties", int16_t(header.left + 6), int16_t(header.top + 20));
    drawlabel("Name", u.listrect.left, int16_t(u.listrect.top - 4));
    drawlabel("Value", int16_t(u.viewleft), int16_t(u.viewtop - 4));
    drawbutton(kPropOK, "OK", true);
    drawbutton(kPropCancel, "Cancel", true);
    drawbutton(kPropDelete, "Delete", u.deleteenabled);
    drawbutton(kPropNew, "New", true);
    drawbutton(kPropWrap, "Wrap lines", true);
    drawlist();
    drawterec();
    drawframe();
    drawhelpmenu();
}

// Handles a click in window coordinates, testing areas in order and stopping at the first hit.
// True means the window ends and *ended holds the result; false keeps it open and leaves *ended
// alone.
bool propclick(Point where, bool twice, Handle list, int16_t* ended) {
    (void)twice;
    EditorUpropState& u = U();
    // An open Help menu takes the click wherever it lands, so a button under the menu is not
    // pressed by accident.
    if (u.helpopen) {
        helpclick(where);
        return false;
    }
    if (inrect(where, prophelptitle(u.bounds))) {
        u.helpopen = 1;
        return false;
    }
    for (int16_t item : {kPropOK, kPropCancel, kPropDelete, kPropNew, kPropWrap}) {
        if (!inrect(where, propitemrect(item, u.bounds))) continue;
        if (item == kPropDelete && !u.deleteenabled) return false;
        const int16_t r = propitem(item, list);
        // A negative result from propitem means the item did its work and the window stays open.
        // Zero or more ends it.
        if (r < 0) return false;
        *ended = r;
        return true;
    }
    if (inrect(where, u.listview)) {
        clickpropRow(u.toprow + (where.v - u.listview.top) / kPropRowHeight);
        return false;
    }
    const Rect list_bar{u.listrect.top, int16_t(u.listrect.right - 15), u.listview.bottom, u.listrect.right};
    if (inrect(where, list_bar)) {
        // A page is at least one row, so a click still moves the list when it is shorter than a
        // row.
        const int32_t shown = std::max<int32_t>((u.listview.bottom - u.listview.top) / kPropRowHeight, 1);
        // The upper half of the bar pages up and the lower half down. With 30 rows, 8 shown and
        // toprow 20, a click below the middle asks for 28 and is held at 22.
        const int32_t step = where.v < (list_bar.top + list_bar.bottom) / 2 ? -shown : shown;
        u.toprow = std::clamp<int32_t>(u.toprow + step, 0, std::max<int32_t>(proprowcount() - shown, 0));
        return false;
    }
    for (UpropBar* bar : {&u.vcontrol, &u.hcontrol}) {
        if (!inrect(where, bar->rect)) continue;
        const bool vertical = bar == &u.vcontrol;
        const int32_t at = vertical ? where.v - bar->rect.top : where.h - bar->rect.left;
        const int32_t length = vertical ? bar->rect.bottom - bar->rect.top : bar->rect.right - bar->rect.left;
        // The first and last 16 pixels act as arrows. Between them the click position maps to a
        // value in proportion: on a bar 232 long running from 0 to 1000, a click at 116 gives 1000
        // * 100 / 200 = 500. The 64-bit product keeps a long text from overflowing.
        if (at < 16)
            upropscroll(bar, kPartUp);
        else if (at >= length - 16)
            upropscroll(bar, kPartDown);
        else
            livetracking(
                bar, bar->min + int32_t(int64_t(bar->max - bar->min) * (at - 16) / std::max(length - 32, 1)));
        return false;
    }
    const Rect v{int16_t(u.viewtop), int16_t(u.viewleft), int16_t(u.viewbottom), int16_t(u.viewright)};
    if (inrect(where, v) && u.lasthitid >= 0 && u.propedit) {
        WEClick(where, 0, TickCount(), u.propedit);
        viewinsert();
    }
    return false;
}

// Handles one key, with the same result rule as propclick. Command keys are dealt with first and
// never reach the text as typing.
bool propkey(uint8_t c, bool command, bool option, Handle list, int16_t* ended) {
    EditorUpropState& u = U();
    if (command) {
        if (c == 'n' || c == 'N') {
            propitem(kPropNew, list);
            return false;
        }
        int16_t item = 0;
        // True from propcontedit means the key stands for a button, such as Command-period for
        // Cancel, and the window ends with that button's result.
        if (propcontedit(c, option, &item)) {
            *ended = propitem(item, list);
            return true;
        }
        return false;
    }
    // With the Help menu down, Escape just closes the menu. This test must stay before the next
    // one, or Escape would cancel the window instead.
    if (c == kEscape && u.helpopen) {
        u.helpopen = 0;
        return false;
    }
    if (c == kEscape) {
        *ended = propitem(kPropCancel, list);
        return true;
    }
    // Enter confirms the window, while Return is a different character and goes on to the text as
    // a line end.
    if (c == kEnter) {
        *ended = propitem(kPropOK, list);
        return true;
    }
    if (u.lasthitid < 0 || !u.propedit) return false;
    // A page is the view less one line, or the text's overhang when that is less.
    const int32_t overhang = proptextheight() - (u.viewbottom - u.viewtop);
    // In a view 200 high with lines of 15, a page is 185; if the text is 250 high the overhang is
    // 50, so the page is 50. Text that fits gives zero or less, and the tests below then do not
    // scroll.
    const int32_t page = std::min(u.viewbottom - u.viewtop - WEGetHeight(0, 1, u.propedit), overhang);
    switch (c) {
    // Home, End and the page keys move the scroll bar and return before wekey, so the selection is
    // not changed here.
    case kHome:
        if (overhang > 0) livetracking(&u.vcontrol, u.vcontrol.min);
        return false;
    case kEnd:
        if (overhang > 0) livetracking(&u.vcontrol, u.vcontrol.max);
        return false;
    case kPageUp:
        if (page > 0) livetracking(&u.vcontrol, u.vcontrol.value - page);
        return false;
    case kPageDown:
        if (page > 0) livetracking(&u.vcontrol, u.vcontrol.value + page);
        return false;
    default:
        break;
    }
    wekey(c, u.propedit);
    // Return changes the line layout, so the lines are recalculated before adjust works with them.
    if (c == kReturn) WECalText(u.propedit);
    adjust(u.bounds);
    return false;
}

// Prints the window's state for the terminal form: the numbered property names, a mark at the
// selected one, and the pane's text with its selection. Rows are numbered from 1, as the select
// command expects.
void describeprop() {
    const EditorUpropState& u = U();
    const int32_t rows = proprowcount();
    SayOnDialogTerminal("User properties: " + std::to_string(rows) +
                        (rows == 1 ? " property" : " properties"));
    for (int32_t r = 0; r < rows; r++) {
        Str255 name;
        propname(u.globprops, rowentry(r), name);
        SayOnDialogTerminal((r == u.selrow ? "> " : "  ") + std::to_string(r + 1) + " " +
                            toplatform(name + 1, name[0]));
    }
    if (u.lasthitid >= 0 && u.propedit) {
        Handle text = WEGetText(u.propedit);
        // The text is copied, so changing its returns to line feeds for the terminal leaves the
        // pane's own text as it was.
        std::string t(reinterpret_cast<const char*>(HandlePtr(text)), size_t(WEGetTextLength(u.propedit)));
        std::replace(t.begin(), t.end(), '\r', '\n');
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, u.propedit);
        SayOnDialogTerminal("Value (selection " + std::to_string(a) + " to " + std::to_string(b) + "):");
        SayOnDialogTerminal(toplatform(reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    } else {
        SayOnDialogTerminal("No property selected.");
    }
}

// Runs one typed command through the same routines as the clicks and keys, with the same result:
// true ends the window, with *ended set. Unknown commands are ignored.
bool propline(const std::string& line, Handle list, int16_t* ended) {
    EditorUpropState& u = U();
    auto rest = [&](size_t n) { return line.size() > n ? line.substr(n) : std::string(); };
    if (line == "ok" || line == "return") return propkey(kEnter, false, false, list, ended);
    if (line == "cancel" || line == "escape") return propkey(kEscape, false, false, list, ended);
    // The comma runs the item, drops its result and returns false, so the terminal loop carries
    // on.
    if (line == "new") return propitem(kPropNew, list), false;
    if (line == "delete") return u.deleteenabled ? (propitem(kPropDelete, list), false) : false;
    if (line == "wrap") return propitem(kPropWrap, list), false;
    if (line.compare(0, 5, "help ") == 0) {
        bool made = false;
        const MenuRef menu = helpitems(&made);
        // The menu is opened just for its count, which prophelp needs to tell the items apart from
        // the end.
        const int16_t count = menu ? CountMenuItems(menu) : 0;
        if (made && menu) DisposeMenu(menu);
        prophelp(int16_t(std::atoi(rest(5).c_str())), count, false);
        return false;
    }
    if (line.compare(0, 7, "select ") == 0) {
        clickpropRow(std::atoi(rest(7).c_str()) - 1);
        return false;
    }
    if (line.compare(0, 5, "text ") == 0 && u.lasthitid >= 0) {
        std::string t = fromplatform(rest(5));
        // The pane separates lines with returns, so line feeds are changed before the text goes
        // in. Selecting everything first makes the insertion replace the whole value, where the
        // type command replaces just the selection.
        std::replace(t.begin(), t.end(), '\n', '\r');
        WESetSelection(0, WEGetTextLength(u.propedit), u.propedit);
        upinsertext(t.data(), int32_t(t.size()), false);
        return false;
    }
    if (line.compare(0, 5, "type ") == 0 && u.lasthitid >= 0) {
        const std::string t = fromplatform(rest(5));
        upinsertext(t.data(), int32_t(t.size()), false);
        return false;
    }
    if (line.compare(0, 7, "select ") == 0) return false;
    if (line.compare(0, 5, "sel ") == 0 && u.propedit) {
        char* end = nullptr;
        const long a = std::strtol(line.c_str() + 4, &end, 10);
        const long b = std::strtol(end, nullptr, 10);
        WESetSelection(int32_t(a), int32_t(b), u.propedit);
        return false;
    }
    if (line.compare(0, 5, "tool ") == 0) {
        const int16_t item = int16_t(std::atoi(rest(5).c_str()));
        // Checks the same enabling rule as the menu, so a typed number cannot run a tool that is
        // disabled at the moment.
        if (proptoolenabled(item))
            proptool(item);
        else
            PYBeep(1);
        return false;
    }
    if (line.compare(0, 4, "key ") == 0 && line.size() >= 5) {
        const bool option = line.size() >= 7 && line.compare(5, 2, " o") == 0;
        // The character after "key " is sent as a Command key. "key c" is Command-c, and "key c o"
        // adds Option.
        return propkey(uint8_t(line[4]), true, option, list, ended);
    }
    return false;
}

// Runs the window to its end and returns 1 for OK or 0 for another ending. It tries a drawn dialog
// first and falls back to typed commands when RunDrawnDialog returns false.
int16_t runpropwindow(Handle list, const EditorObjectRequest* descriptor) {
    EditorUpropState& u = U();
    OnDisplay o{list};
    DrawnDialog w;
    w.title = "User Properties";
    if (descriptor && HandleValid(descriptor->name) && GetHandleSize(descriptor->name) > 0)
        w.title += " of \"" +
                   toplatform(HandlePtr(descriptor->name),
                              size_t(std::min<Size>(GetHandleSize(descriptor->name), 255))) +
                   "\"";
    w.width = int16_t(u.bounds.right - u.bounds.left), w.height = int16_t(u.bounds.bottom - u.bounds.top);
    // The desk places a dialog by its centre: the window comes back where it was last.
    w.h = u.upropwdrect.left + w.width / 2, w.v = u.upropwdrect.top + w.height / 2;
    w.context = &o;
    w.draw = [](void* p, uint32_t* pixels) {
        (void)p;
        // The bounds are read anew at each draw, so the picture has the current size after a
        // resize.
        const Rect& b = editorglobals.uprop.bounds;
        drawtopixels(int16_t(b.right - b.left), int16_t(b.bottom - b.top), drawpixels, nullptr, pixels);
    };
    w.click = [](void* p, int16_t h, int16_t v, bool twice) {
        OnDisplay* d = static_cast<OnDisplay*>(p);
        return propclick(Point{v, h}, twice, d->list, &d->ended);
    };
    w.key = [](void* p, uint8_t c, bool command) {
        OnDisplay* d = static_cast<OnDisplay*>(p);
        return propkey(c, command, false, d->list, &d->ended);
    };
    w.contextclick = [](void* p, int16_t h, int16_t v, int16_t globalh, int16_t globalv) {
        (void)p;
        const EditorUpropState& u = editorglobals.uprop;
        const Point where{v, h};
        const Rect pane{int16_t(u.viewtop), int16_t(u.viewleft), int16_t(u.viewbottom), int16_t(u.viewright)};
        // The hit test uses window coordinates, but the menu pops up at the global point. It opens
        // just over the pane and with a property selected; the click never ends the window.
        if (inrect(where, pane) && u.lasthitid >= 0) contextuprop(Point{globalv, globalh});
        return false;
    };
    w.wheel = [](void* p, int16_t h, int16_t v, int16_t axis, int32_t delta, bool command, bool option) {
        (void)p;
        wheelprop(Point{v, h}, axis == 1 ? kWheelVertical : kWheelHorizontal, delta,
                  uint16_t((command ? kWheelCommand : 0) | (option ? kWheelOption : 0)), true);
    };
    // The window grows from the smallest size its items fit in up to the screen's, each new size laid
    // out live; zooming is the desktop's.
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    w.minwidth = kPropMinWidth, w.minheight = kPropMinHeight;
    w.maxwidth = int16_t(screen.right - screen.left), w.maxheight = int16_t(screen.bottom - screen.top);
    w.resize = [](void*, int16_t width, int16_t height) {
        const EditorUpropState& now = editorglobals.uprop;
        // The top left corner stays where it is, and the new width and height set the other two
        // edges before the layout runs.
        const Rect content{now.upropwdrect.top, now.upropwdrect.left, int16_t(now.upropwdrect.top + height),
                           int16_t(now.upropwdrect.left + width)};
        Rect largest{};
        GetDeviceRect(GetMainDevice(), &largest);
        liveresize(content, largest);
    };
    w.moved = [](void*, int32_t left, int32_t top) {
        Rect& r = editorglobals.uprop.upropwdrect;
        // Shifting by the difference moves the saved rectangle without changing its size, so later
        // resizes start from the right corner.
        OffsetRect(&r, int16_t(left - r.left), int16_t(top - r.top));
    };
    if (RunDrawnDialog(w)) return o.ended == 1 ? 1 : 0;
    describeprop();
    for (;;) {
        SayOnDialogTerminal("[select N, new, delete, wrap, text TEXT, type TEXT, sel A B, tool N, key "
                            "C [o], help N, ok, cancel]");
        std::string line;
        // When no more input can be read, the window is cancelled, so the loop cannot run on
        // forever.
        if (!ReadDialogTerminal(&line)) return propitem(kPropCancel, list);
        int16_t ended = -1;
        if (propline(line, list, &ended)) return ended == 1 ? 1 : 0;
        describeprop();
    }
}

}  // namespace pellamy

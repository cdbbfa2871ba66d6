// The Window menu: the open windows by kind, and Tile, Minimize, Zoom and Zoom All (see menusMP.h).
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {

namespace {

// The kinds in the Window menu's order.
constexpr int16_t kWindowMenuKinds[] = {kProjectBrowser, kCardBrowser, kMenuEditor, kLayoutEditor,
                                        kScriptEditor};
// More visible windows than this are not tiled.
constexpr int32_t kMostTiledWindows = 120;
// A window is at its cell when no coordinate differs by more than this.
constexpr int16_t kTileSlack = 2;

// Adds a blank item first and sets its text afterwards, because AppendMenu reads characters such
// as ; and ( as commands: a window titled "A;B" would otherwise become two items.
void appenditem(MenuRef menu, const std::string& text) {
    Str255 s;
    // A Pascal string has one length byte, so a longer title is cut at 255 bytes.
    s[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(s + 1, text.data(), s[0]);
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
    SetMenuItemText(menu, CountMenuItems(menu), s);
}

void appendtext(MenuRef menu, int16_t list, int16_t item) {
    Str255 s;
    editorstring(list, item, s);
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
    SetMenuItemText(menu, CountMenuItems(menu), s);
}

// Item numbers start at 1 and each entry takes four bytes, so item 3 is at offset 8. An item
// beyond the handle is dropped without notice.
void setentry(int16_t item, WindowRef window) {
    Handle h = editorglobals.shell.wmenhand;
    if (!h || item < 1 || Size(item) * 4 > GetHandleSize(h)) return;
    const uint32_t w = window;
    std::memcpy(HandlePtr(h) + (item - 1) * 4, &w, 4);
}

// Here AppendMenu's special characters are wanted: "(-" makes a disabled dividing line. The entry
// of 0 makes windmenuwindow answer that no window belongs to the item.
void separator(MenuRef menu) {
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
    DisableMenuItem(menu, CountMenuItems(menu));
    setentry(CountMenuItems(menu), 0);
}

// Appends the titles of every window of the kind (a separator before the group, but for project
// browsers), recording each window in wmenhand.
void lowappend(MenuRef menu, int16_t kind) {
    DeskEntry e;
    bool first = true;
    for (int16_t i = 0; windat(i, &e); i++) {
        if (e.kind != kind) continue;
        if (first && kind != kProjectBrowser) separator(menu);
        first = false;
        appenditem(menu, WindowTitle(e.window));
        setentry(CountMenuItems(menu), e.window);
    }
}

// The content rectangle with the title bar added on top, since tiling cells hold whole windows.
Rect structureof(WindowRef w) {
    Rect r = WindowBounds(w);
    r.top = int16_t(r.top - titleheight(w));
    return r;
}

bool near(const Rect& a, const Rect& b) {
    return std::abs(a.top - b.top) <= kTileSlack && std::abs(a.left - b.left) <= kTileSlack &&
           std::abs(a.bottom - b.bottom) <= kTileSlack && std::abs(a.right - b.right) <= kTileSlack;
}

void resizedandredrawn(WindowRef w) {
    runmain(kMsgResized, 0, w);
    runmain(kMsgUpdate, 0, w);
}

}  // namespace

void buildwindmenu() {
    // Loading the menu anew drops the items of the last build, so the appends below start from the
    // resource's own menu.
    installmenu(kWindowMenuResource, kWindowMenu);
    const MenuRef menu = GetMenuHandle(kWindowMenu);
    if (!menu) return;
    EditorShellState& shell = editorglobals.shell;
    if (shell.windcount == 0) {
        appendtext(menu, kEditorMessages, kNoWindowsText);
        DisableMenuItem(menu, CountMenuItems(menu));
        return;
    }
    // Four bytes for each window and six spare entries, enough for the separators: at most one
    // before each of four kinds and one before the commands. Four windows give 40 bytes, or items
    // 1 to 10.
    const Size size = Size(shell.windcount) * 4 + 24;
    if (!shell.wmenhand) shell.wmenhand = NewHandleClear(size);
    if (!shell.wmenhand) return;
    SetHandleSize(shell.wmenhand, size);
    // The handle is reused between builds, so entries of windows since closed must be wiped.
    std::memset(HandlePtr(shell.wmenhand), 0, size_t(size));
    for (int16_t kind : kWindowMenuKinds) lowappend(menu, kind);
    separator(menu);
    appendtext(menu, kEditorErrors, kTileText);
    SetMenuItemModifiers(menu, CountMenuItems(menu), kMenuShiftModifier);
    appendtext(menu, kEditorErrors, kCollapseText);
    SetMenuItemModifiers(menu, CountMenuItems(menu), kMenuControlModifier);
    appendtext(menu, kEditorErrors, kZoomText);
    SetMenuItemModifiers(menu, CountMenuItems(menu), kMenuControlModifier);
    SetItemCmd(menu, CountMenuItems(menu), 'Z');
    appendtext(menu, kEditorErrors, kZoomAllText);
    SetMenuItemModifiers(menu, CountMenuItems(menu), kMenuControlModifier);
    SetItemCmd(menu, CountMenuItems(menu), kZoomAllKey);
    asianizeMenuEllipses(menu);
}

WindowRef windmenuwindow(int16_t item) {
    const Handle h = editorglobals.shell.wmenhand;
    // Commands past the end of the handle answer 0, just as separators do.
    if (!h || item < 1 || Size(item) * 4 > GetHandleSize(h)) return 0;
    uint32_t w = 0;
    std::memcpy(&w, HandlePtr(h) + (item - 1) * 4, 4);
    return WindowRef(w);
}

void checkwindow(WindowRef window) {
    const MenuRef menu = GetMenuHandle(kWindowMenu);
    if (!menu) return;
    // Leaves out the last two items, Zoom and Zoom All. With only the "No Windows" item, last is
    // -1 and neither loop runs.
    const int16_t last = int16_t(CountMenuItems(menu) - 2);
    for (int16_t i = 1; i <= last; i++) CheckMenuItem(menu, i, false);
    DeskEntry e;
    // The old marks are already cleared here, so with fewer than two windows no item is checked.
    if (editorglobals.shell.windcount < 2 || !getwind(window, &e)) return;
    for (int16_t i = 1; i <= last; i++)
        if (windmenuwindow(i) == window) {
            CheckMenuItem(menu, i, true);
            return;
        }
}

void tilewindows() {
    std::vector<RotationEntry> order;
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) order.push_back({e.kind, e.window});
    int32_t visible = 0;
    for (const RotationEntry& r : order) visible += IsWindowCollapsed(r.window) ? 0 : 1;
    if (visible == 0) return;
    // The front window chooses the screen for all the windows: they are tiled on the device that
    // holds most of it.
    const WindowRef front = FrontWindow() ? FrontWindow() : order.front().window;
    const Rect fs = structureof(front);
    GDHandle d = GetRectGreatestAreaDevice(&fs);
    if (!d) d = GetMainDevice();
    const Rect bounds = availablebounds(d);
    std::stable_sort(order.begin(), order.end(),
                     [](const RotationEntry& a, const RotationEntry& b) { return windcomp(&a, &b) < 0; });
    if (visible > kMostTiledWindows) {
        SysBeep();
        return;
    }
    // Rows grow with the power of two: 1 to 3 windows give one row, 4 to 7 two, 8 to 15 three.
    int32_t rows = 1;
    while ((1 << (rows + 1)) <= visible) rows++;
    // Rounds up so that every window has a cell: 8 windows in 3 rows need (8 + 2) / 3 = 3 columns,
    // and one cell stays empty. The cell sizes below round down, leaving spare pixels at the right
    // and bottom.
    const int32_t columns = (visible + rows - 1) / rows;
    const int32_t cellw = (bounds.right - bounds.left) / columns, cellh = (bounds.bottom - bounds.top) / rows;
    std::vector<std::pair<WindowRef, Rect>> cells;
    int32_t i = 0;
    for (const RotationEntry& r : order) {
        if (IsWindowCollapsed(r.window)) continue;
        // One pixel in from each edge, which leaves a gap of two between neighbours.
        Rect cell{int16_t(1), int16_t(1), int16_t(cellh - 1), int16_t(cellw - 1)};
        const int16_t dh = int16_t(bounds.left + (i % columns) * cellw),
                      dv = int16_t(bounds.top + (i / columns) * cellh);
        OffsetRect(&cell, dh, dv);
        cells.push_back({r.window, cell});
        i++;
    }
    lockscreen();
    bool tiled = true;
    // One window away from its cell is enough to tile them all again.
    for (const auto& [w, cell] : cells) tiled = tiled && near(structureof(w), cell);
    if (tiled) {
        for (const auto& [w, cell] : cells) {
            Rect saved{};
            // A window that has no saved rectangle stays where it is.
            if (GetWindowProperty(w, kZoomCreator, kTileTag, sizeof saved, &saved) != noErr) continue;
            // ZoomWindow with inZoomIn goes to the user state, so the saved rectangle must be put
            // there first. Removing the property lets the next tiling save a fresh one.
            SetWindowUserState(w, &saved);
            RemoveWindowProperty(w, kZoomCreator, kTileTag);
            ZoomWindow(w, inZoomIn, false);
        }
        for (const auto& [w, cell] : cells) resizedandredrawn(w);
    } else {
        for (const auto& [w, cell] : cells) {
            Rect content = cell;
            content.top = int16_t(content.top + titleheight(w));
            const Rect now = WindowBounds(w);
            Rect saved{};
            // Saves the bounds only if none are kept yet, so tiling again after a move still leads
            // back to the place before the first tiling.
            if (GetWindowProperty(w, kZoomCreator, kTileTag, sizeof saved, &saved) != noErr)
                SetWindowProperty(w, kZoomCreator, kTileTag, sizeof now, &now);
            SetWindowUserState(w, &now);
            // inZoomOut goes to the standard state, which holds the content area; the cell's top
            // is therefore lowered by the title bar.
            SetWindowStandardState(w, &content);
            ZoomWindow(w, inZoomOut, false);
        }
        // The messages go out only after every window has been moved.
        for (const auto& [w, cell] : cells) resizedandredrawn(w);
    }
    unlockscreen();
}

void zoomall() {
    lockscreen();
    bool all = true;
    DeskEntry e;
    // The call stands to the left of &&, so a false result from one window does not keep the later
    // ones from being zoomed.
    for (int16_t i = 0; windat(i, &e); i++) all = doZoomWindow(e.window, true, false) && all;
    if (!all) return;  // the main loop's idle pass releases the screen
    // Reached only if every call returned true; the windows then go back to their unzoomed places.
    for (int16_t i = 0; windat(i, &e); i++) {
        const Rect now = WindowBounds(e.window);
        // Both states start as the present bounds, so the ZoomWindow below leaves a window without
        // a kept rectangle in place.
        SetWindowStandardState(e.window, &now);
        SetWindowUserState(e.window, &now);
        Rect unzoomed{};
        if (GetWindowProperty(e.window, kZoomCreator, kUnzoomedTag, sizeof unzoomed, &unzoomed) == noErr) {
            SetWindowUserState(e.window, &unzoomed);
            RemoveWindowProperty(e.window, kZoomCreator, kUnzoomedTag);
        }
        ZoomWindow(e.window, inZoomIn, false);
        resizedandredrawn(e.window);
    }
}

}  // namespace pellamy

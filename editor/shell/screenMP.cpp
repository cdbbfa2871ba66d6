// The screen, menu-bar and window helpers (see screenMP.h).
#include "editor/shell/screenMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstdlib>

namespace pellamy {

namespace {

// The menus the editor disables for a dialog: ids 0 to 31.
constexpr MenuID kMaskedMenus = 32;
// Menus with ids at or below this are the system's.
constexpr MenuID kSystemMenuIDs = -16000;

// Quit is looked up by its command id, so the item is found in whichever menu holds it; with no
// such item nothing changes.
void setquitenabled(bool on) {
    MenuRef menu = 0;
    int16_t item = 0;
    if (!GetIndMenuItemWithCommandID(kHICommandQuit, &menu, &item)) return;
    on ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
}

// DisableMenuBar leaves menu 1 enabled as a whole, so its two items have to be switched one by
// one.
void setapplicationitems(bool on) {
    if (const MenuRef menu = GetMenuHandle(kApplicationMenu))
        for (const int16_t item : {kAboutItem, kPreferencesItem})
            on ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
}

// The window property of a window's last flush: nanoseconds of the monotonic clock.
constexpr OSType kFlushCreator = FourCC("DAVA"), kFlushTag = FourCC("FTIM");

// updateBehind asks this before it calls a window's redraw procedure, so the property on a window
// of another class is not acted on.
bool isdialogwindow(WindowRef window) {
    const int16_t c = GetWindowClass(window);
    return c == kModalWindowClass || c == kMovableModalWindowClass;
}

// Converts through the current port, so the caller must have set the port whose coordinates are
// meant. The corners are shifted separately and the size stays: with the port's origin at global v
// 120, h 60, LocalToGlobal turns {0, 0, 10, 10} into {120, 60, 130, 70}.
void convertrect(Rect* r, void (*convert)(CGrafPtr, Point*)) {
    GrafPtr port = 0;
    GetPort(&port);
    Point tl{r->top, r->left}, br{r->bottom, r->right};
    convert(port, &tl);
    convert(port, &br);
    *r = Rect{tl.v, tl.h, br.v, br.h};
}

}  // namespace

int16_t lockscreen() {
    int16_t& count = editorglobals.shell.screenlock;
    return ++count;
}

int16_t unlockscreen() {
    int16_t& count = editorglobals.shell.screenlock;
    // Surplus releases stop here, so the count cannot go negative and swallow a later lockscreen:
    // from -3 the next lock would answer -2 and screenupdatesoff would still say false.
    if (count <= 0) return count = 0;
    return --count;
}

bool screenislocked() {
    return editorglobals.shell.screenlock != 0;
}

void disableupdates() {
    editorglobals.shell.updatesoff = 1;
}

void enableupdates() {
    editorglobals.shell.updatesoff = 0;
}

bool screenupdatesoff() {
    return editorglobals.shell.screenlock > 0 || editorglobals.shell.updatesoff;
}

uint32_t DisableMenuBar() {
    uint32_t mask = 0;
    for (MenuID id = 0; id < kMaskedMenus; id++) {
        const MenuRef menu = GetMenuHandle(id);
        if (!menu) continue;
        const bool enabled = IsMenuItemEnabled(menu, 0);
        // The bit is taken before the exceptions below are applied, so menu 1 is in the mask
        // although it stays enabled. With menus 1 to 3 enabled and 4 disabled the mask is 2 + 4 +
        // 8 = 14.
        if (enabled) mask |= uint32_t(1) << id;
        if (id != kApplicationMenu && GetMenuID(menu) > kSystemMenuIDs && enabled) DisableMenuItem(menu, 0);
    }
    HiliteMenu(0);
    setquitenabled(false);
    setapplicationitems(false);
    // Drawn last, so that the bar shows the states set above.
    DrawMenuBar();
    return mask;
}

// A menu whose bit is clear is left as it is, so one that was disabled before the dialog stays
// disabled. Quit and the two items of menu 1 have no bit: they come back enabled whatever they
// were before.
void ReEnableMenuBar(uint32_t mask) {
    for (MenuID id = 0; id < kMaskedMenus; id++)
        if (const MenuRef menu = GetMenuHandle(id); menu && (mask & (uint32_t(1) << id)))
            EnableMenuItem(menu, 0);
    HiliteMenu(0);
    setquitenabled(true);
    setapplicationitems(true);
    DrawMenuBar();
}

void MakeAppleLeaveCmdTildeAlone(bool flag) {
    constexpr uint32_t kCommands[] = {FourCC("rotw"), FourCC("rotb")};
    constexpr uint8_t kBackQuote = 96;
    int16_t& key = editorglobals.shell.tildekey;
    // A negative key means not looked up yet. The key is read once, before the loop below removes
    // it; a later reading would find 0 and the back-quote could not be put back. When neither item
    // exists the key stays negative and the next set flag looks again.
    if (flag && key < 0)
        for (const uint32_t command : kCommands) {
            MenuRef menu = 0;
            int16_t item = 0;
            if (GetIndMenuItemWithCommandID(command, &menu, &item)) {
                key = GetItemCmd(menu, item);
                break;
            }
        }
    // Also ends a call with a clear flag that comes before the first set one, as the key is still
    // negative then.
    if (key != kBackQuote) return;
    for (const uint32_t command : kCommands) {
        MenuRef menu = 0;
        int16_t item = 0;
        if (GetIndMenuItemWithCommandID(command, &menu, &item)) SetItemCmd(menu, item, flag ? 0 : kBackQuote);
    }
}

// The two handles are overwritten, not freed, so an earlier drag must have been ended by
// disposedragvars first.
void initdragvars(uint32_t drag, WindowRef window) {
    EditorShellState& shell = editorglobals.shell;
    shell.dragref = drag;
    shell.dragwindow = window;
    shell.draghilite = nilhandle;
    shell.dragbits = nilhandle;
}

void disposedragvars() {
    EditorShellState& shell = editorglobals.shell;
    if (HandleIsLive(shell.draghilite)) DisposeRgn(shell.draghilite);
    if (HandleIsLive(shell.dragbits)) DisposeHandle(shell.dragbits);
    shell.dragref = 0;
    shell.dragwindow = 0;
    // With the handles set to nil a second call finds nothing live to free.
    shell.draghilite = nilhandle;
    shell.dragbits = nilhandle;
}

Rect* LocalRectToGlobalRect(Rect* r) {
    convertrect(r, LocalToGlobal);
    return r;
}

Rect* GlobalRectToLocalRect(Rect* r) {
    convertrect(r, GlobalToLocal);
    return r;
}

// The widths are taken in 64 bits because a difference of two 32-bit edges can overflow: from
// -2000000000 to 2000000000 the width is 4000000000.
bool LongRectsAreSameWidth(const LongRect* a, const LongRect* b) {
    return int64_t(a->right) - a->left == int64_t(b->right) - b->left;
}

bool iscardwd(WindowRef window) {
    DeskEntry e;
    return getwind(window, &e) && e.kind == kLayoutEditor;
}

void EconomyFlush(WindowRef window, RgnHandle region) {
    EditorShellState& shell = editorglobals.shell;
    // One scratch region, made at the first call and kept in the shell state for the later ones.
    if (!HandleIsLive(shell.economyregion)) shell.economyregion = NewRgn();
    const CGrafPtr port = GetWindowPort(window);
    // This flush leaves the window's time property alone, so it does not hold back the next timed
    // one.
    if (!window || Button()) {
        QDFlushPortBuffer(port, region);
        return;
    }
    if (QDIsPortBuffered(port) && QDIsPortBufferDirty(port)) {
        const uint64_t now = Microseconds() * 1000;
        uint64_t last = 0;
        if (GetWindowProperty(window, kFlushCreator, kFlushTag, sizeof last, &last) != noErr ||
            now - last > kEconomyFlushNanoseconds) {
            QDFlushPortBuffer(port, region);
            SetWindowProperty(window, kFlushCreator, kFlushTag, sizeof now, &now);
        } else {
            // Too early: a flush 5 ms ago is 5000000 ns, within 16666666. The drawing stays in the
            // port's dirty region and checkflush shows it later.
            shell.flushpending = 1;
        }
        return;
    }
    // Reached by an unbuffered port and by a buffered one with nothing unflushed. Without a region
    // there is nothing to add and the flag is left alone.
    if (HandleIsLive(region)) {
        QDGetDirtyRegion(port, shell.economyregion);
        // The port's own dirty region is fetched first and joined with the new one, since setting
        // the region replaces it and would otherwise lose drawing that still waits.
        UnionRgn(shell.economyregion, region, shell.economyregion);
        QDSetDirtyRegion(port, shell.economyregion);
        shell.flushpending = 1;
    }
}

void checkflush() {
    EditorShellState& shell = editorglobals.shell;
    if (!shell.flushpending) return;
    // One reading serves the whole pass, so all windows are judged and stamped by the same time.
    const uint64_t now = Microseconds() * 1000;
    bool waiting = false;
    for (const WindowRef window : WindowsFrontToBack()) {
        const CGrafPtr port = GetWindowPort(window);
        if (!QDIsPortBuffered(port) || !QDIsPortBufferDirty(port)) continue;
        uint64_t last = 0;
        if (GetWindowProperty(window, kFlushCreator, kFlushTag, sizeof last, &last) == noErr &&
            now - last <= kEconomyFlushNanoseconds) {
            // A window still within its frame keeps the flag set for the next pass, even when
            // others are flushed in this one.
            waiting = true;
            continue;
        }
        QDFlushPortBuffer(port, nilhandle);
        SetWindowProperty(window, kFlushCreator, kFlushTag, sizeof now, &now);
    }
    shell.flushpending = waiting ? 1 : 0;
}

void myTransitionWindow(WindowRef window, bool show) {
    show ? ShowWindow(window) : HideWindow(window);
}

Rect clampWindowToAvailablePositioningBounds(WindowRef window, Rect r) {
    // The screen that holds the greatest part of the window, the main screen when none does.
    const Rect bounds = WindowBounds(window);
    // The main screen is the start value and a screen must beat the largest overlap so far, so
    // equal overlaps keep the earlier choice. The overlap is measured with the window's present
    // bounds, not with the rectangle asked for.
    GDHandle best = GetMainDevice();
    int32_t most = 0;
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect s{};
        GetDeviceRect(d, &s);
        const int32_t h =
            std::max(0, std::min<int32_t>(s.right, bounds.right) - std::max<int32_t>(s.left, bounds.left));
        const int32_t v =
            std::max(0, std::min<int32_t>(s.bottom, bounds.bottom) - std::max<int32_t>(s.top, bounds.top));
        if (h * v > most) most = h * v, best = d;
    }
    Rect area{};
    GetDeviceRect(best, &area);
    // Only the main screen gives up height to the menu bar, and only while the bar is shown.
    if (best == GetMainDevice() && IsMenuBarVisible()) area.top = int16_t(area.top + kMenuBarHeight);
    // Less the window's frame (its title bar above the content) and 1 pixel.
    const int16_t title =
        (GetWindowAttributes(window) & kWindowNoTitleBarAttribute) ? int16_t(0) : kTitleBarHeight;
    area.top = int16_t(area.top + title + 1);
    area.left = int16_t(area.left + 1);
    area.bottom = int16_t(area.bottom - 1);
    area.right = int16_t(area.right - 1);
    const int16_t height = int16_t(r.bottom - r.top), width = int16_t(r.right - r.left);
    // The rectangle is moved, not shrunk. Bottom and right are checked after top and left and so
    // win when it does not fit: in an area from 41 to 767, a rectangle 800 high ends with its
    // bottom at 767 and its top at -33.
    if (r.top < area.top) r.top = area.top, r.bottom = int16_t(r.top + height);
    if (r.left < area.left) r.left = area.left, r.right = int16_t(r.left + width);
    if (r.bottom > area.bottom) r.bottom = area.bottom, r.top = int16_t(r.bottom - height);
    if (r.right > area.right) r.right = area.right, r.left = int16_t(r.right - width);
    SetWindowBounds(window, &r);
    return r;
}

namespace {

// Whether another listed window's top-left corner is near the rectangle's.
bool placetaken(WindowRef window, const Rect& r) {
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) {
        // The window itself may be in the list already and would count as its own neighbour.
        if (e.window == window || !e.window) continue;
        const Rect other = WindowBounds(e.window);
        if (std::abs(other.top - r.top) < kStaggerNear && std::abs(other.left - r.left) < kStaggerNear)
            return true;
    }
    return false;
}

}  // namespace

// Each step also moves the window, through the clamp. With others at 40, 40 and 60, 60, a window
// opened at 40, 40 goes to 60, 60 and then 80, 80, given room. The walk ends after 32 steps even
// if the place is still taken.
Rect staggerwindow(WindowRef window) {
    Rect r = WindowBounds(window);
    // Each step moves on from the last place; one the screen's edge holds back ends the walk.
    for (int16_t step = 0; step < 32 && placetaken(window, r); step++) {
        Rect next = r;
        OffsetRect(&next, kStaggerStep, kStaggerStep);
        next = clampWindowToAvailablePositioningBounds(window, next);
        if (next.top == r.top && next.left == r.left) break;
        r = next;
    }
    return r;
}

bool widentomenubar(WindowRef window) {
    const Rect r = WindowBounds(window);
    const int16_t need = WindowMenuBarWidth(window);
    if (need <= r.right - r.left) return false;
    clampWindowToAvailablePositioningBounds(window, Rect{r.top, r.left, r.bottom, int16_t(r.left + need)});
    // The bounds are read back from the window, so the answer tells what it really became and not
    // what was asked for.
    const Rect now = WindowBounds(window);
    return now.right - now.left != r.right - r.left;
}

void setwindowalpha(WindowRef window, bool hilited) {
    SetWindowAlpha(window, hilited ? 1.0f : float(editorglobals.shell.prefs.inactiveopacity) / 100.0f);
}

int16_t updateBehind(WindowRef dialog, const EventRecord* event) {
    const WindowRef target = WindowRef(event->message);
    if (target == dialog) return 0;
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(GetWindowPort(target));
    // The lock is held over the redraw and released after EndUpdate; each path from here must
    // reach unlockscreen, or updates stay off.
    lockscreen();
    BeginUpdate(target);
    RedrawProc redraw = nullptr;
    DeskEntry e;
    // A dialog's own procedure goes first; other windows must be in the editor's list to get the
    // message. A window with neither is not drawn, but still passes BeginUpdate and EndUpdate,
    // which clear its update region so that the event does not come again at once.
    if (GetWindowProperty(target, kRedrawCreator, kRedrawTag, sizeof redraw, &redraw) == noErr && redraw &&
        isdialogwindow(target))
        redraw(target);
    else if (getwind(target, &e) && IsValidWindowRef(target))
        runmain(kMsgUpdate, 0, target);
    EndUpdate(target);
    // A count that remains belongs to an outer lock; the port is then flushed here so that the
    // redraw shows without waiting for that lock's release.
    if (unlockscreen() != 0) QDFlushPortBuffer(GetWindowPort(target), nilhandle);
    SetPort(saved);
    return 1;
}

}  // namespace pellamy

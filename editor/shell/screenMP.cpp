// The screen, menu-bar and window helpers (see screenMP.h).
#include "editor/shell/screenMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"

namespace pellamy {

namespace {

// The menus the editor disables for a dialog: ids 0 to 31.
constexpr MenuID kMaskedMenus = 32;
// Menus with ids at or below this are the system's.
constexpr MenuID kSystemMenuIDs = -16000;

void setquitenabled(bool on) {
    MenuRef menu = 0;
    int16_t item = 0;
    if (!GetIndMenuItemWithCommandID(kHICommandQuit, &menu, &item)) return;
    on ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
}

void setapplicationitems(bool on) {
    if (const MenuRef menu = GetMenuHandle(kApplicationMenu))
        for (const int16_t item : {kAboutItem, kPreferencesItem})
            on ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
}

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
    int16_t& count = mainglobals.shell.screenlock;
    return ++count;
}

int16_t unlockscreen() {
    int16_t& count = mainglobals.shell.screenlock;
    if (count <= 0) return count = 0;
    return --count;
}

bool screenislocked() {
    return mainglobals.shell.screenlock != 0;
}

void disableupdates() {
    mainglobals.shell.updatesoff = 1;
}

void enableupdates() {
    mainglobals.shell.updatesoff = 0;
}

bool screenupdatesoff() {
    return mainglobals.shell.screenlock > 0 || mainglobals.shell.updatesoff;
}

uint32_t DisableMenuBar() {
    uint32_t mask = 0;
    for (MenuID id = 0; id < kMaskedMenus; id++) {
        const MenuRef menu = GetMenuHandle(id);
        if (!menu) continue;
        const bool enabled = IsMenuItemEnabled(menu, 0);
        if (enabled) mask |= uint32_t(1) << id;
        if (id != kApplicationMenu && GetMenuID(menu) > kSystemMenuIDs && enabled) DisableMenuItem(menu, 0);
    }
    HiliteMenu(0);
    setquitenabled(false);
    setapplicationitems(false);
    DrawMenuBar();
    return mask;
}

void ReEnableMenuBar(uint32_t mask) {
    for (MenuID id = 0; id < kMaskedMenus; id++)
        if (const MenuRef menu = GetMenuHandle(id); menu && (mask & (uint32_t(1) << id)))
            EnableMenuItem(menu, 0);
    HiliteMenu(0);
    setquitenabled(true);
    setapplicationitems(true);
    DrawMenuBar();
}

Rect* LocalRectToGlobalRect(Rect* r) {
    convertrect(r, LocalToGlobal);
    return r;
}

Rect* GlobalRectToLocalRect(Rect* r) {
    convertrect(r, GlobalToLocal);
    return r;
}

bool LongRectsAreSameWidth(const LongRect* a, const LongRect* b) {
    return int64_t(a->right) - a->left == int64_t(b->right) - b->left;
}

bool iscardwd(WindowRef window) {
    DeskEntry e;
    return getwind(window, &e) && e.kind == kLayoutEditor;
}

}  // namespace pellamy

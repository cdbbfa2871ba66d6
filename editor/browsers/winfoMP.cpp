// The window info dialog (see winfoMP.h).
#include "editor/browsers/winfoMP.h"

#include "editor/shell/procsMP.h"

#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/pagedMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/browsers/tilesMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/layouts.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr size_t kWindFixed = sizeof(WindObject);
constexpr int32_t kWindowsDirectory = 1;  // the record id of the windows' directory
// The extreme 16-bit coordinates cover a window of any size, so the browser's real bounds need not
// be known.
constexpr Rect kWholeWindow{-32768, -32768, 32767, 32767};

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}

void invalbrowser() {
    if (four().window) InvalWindowRect(four().window, &kWholeWindow);
}

int32_t windowcount(ProjectContext* project) {
    Handle lib{};
    checkerr(getvir(project, kWindowsDirectory, &lib), "winfoMP", "dlogwind", __LINE__);
    // The count is taken out while the directory is held, before putvir gives it back.
    const int32_t n = peek32(HandlePtr(lib), offsetof(LibRecord, entries));
    checkerr(putvir(project, kWindowsDirectory), "winfoMP", "dlogwind", __LINE__);
    return n;
}

// The window's entry in the windows' directory takes the new name's key.
void renameentry(ProjectContext* project, int32_t number, ConstStr255Param name) {
    Handle lib{};
    checkerr(getvir(project, kWindowsDirectory, &lib), "winfoMP", "dlogwind", __LINE__);
    const PagedList l = racklist(project, lib, kWindowsDirectory, "dlogwind");
    BookEntry e{};
    // Windows are numbered from 1 and rows from 0, so window 3 is row 2. When getrow fails the
    // entry keeps its old key, and the directory is still released below.
    if (getrow(l, number - 1, &e) == 0) {
        uint32_t key = 0;
        getkey(name, &key);
        e.namekey = int32_t(key);
        putrow(l, number - 1, &e);
    }
    checkerr(putvir(project, kWindowsDirectory), "winfoMP", "dlogwind", __LINE__);
}

// Around the sub-dialogs: the dialog's controls go inactive and the browser is redrawn behind.
void leavedialog(InfoDialog* d) {
    lockscreen();
    d->model.shown = false;
    invalbrowser();
    unlockscreen();
}
void backtodialog(InfoDialog* d) {
    d->model.shown = true;
    updatetile(d);
}

bool isattribute(int16_t item) {
    for (const WindowAttributeItem& a : kWindowAttributes)
        if (a.item == item) return true;
    return false;
}

}  // namespace

// Edits gather in the stack copy of the fixed part, in a copy of the user properties and in the
// dialog's own values with the chosen tile; a confirming item writes them back and Cancel drops
// them. `wind` must stay held throughout, because the result goes through it at the end.
int16_t dlogwind(Handle wind, int32_t windid, int32_t windrecord, int32_t number) {
    ProjectBrowserData& b = four();
    uint8_t fixed[kWindFixed];
    std::memcpy(fixed, HandlePtr(wind), kWindFixed);
    // Copying the fixed part copies handles, not their contents: name and props are still the
    // record's own, so the properties need propcopy to be editable without touching the record.
    Handle name = peekhandle(fixed, offsetof(WindObject, name));
    Handle props = peekhandle(fixed, offsetof(WindObject, userprops));
    Handle propcopy = myNewHandle(0);
    if (!propcopy) checkerr(memFullErr, "winfoMP", "dlogwind", __LINE__);
    copyprop(props, propcopy);

    InfoDialog d;
    // A dialog that can't be loaded counts as cancelled. This comes before the screen lock and the
    // menu bar change, so propcopy is all there is to release.
    if (!loadinfodialog(kWindowInfoDialog, &d)) {
        dumprop(propcopy);
        return kInfoCancel;
    }
    d.drawing = reinterpret_cast<InfoDialogDrawing>(getproc(kTileRedrawSlot));
    d.params[0] = std::to_string(number);
    d.params[1] = std::to_string(windowcount(b.project));
    d.params[2] = std::to_string(peek32(fixed, offsetof(WindObject, cards)));
    d.params[3] = std::to_string(peek32(fixed, offsetof(WindObject, backgrounds)));
    lockscreen();
    const uint32_t flags = uint32_t(peek32(fixed, offsetof(WindObject, flags)));
    // The comparison with `inverted` turns a bit into a check mark: item 9 is inverted, so with
    // 0x200 clear it gives false != true and the box is checked.
    for (const WindowAttributeItem& a : kWindowAttributes)
        setinfovalue(&d, a.item, ((flags & a.bit) != 0) != a.inverted ? 1 : 0);
    const int16_t style = peek16(fixed, offsetof(WindObject, style));
    // The hit rectangles and thetile must be set before updatetile draws the picker and before the
    // filter gets a click.
    if (const DialogItem* box = infoitem(&d, kWinfoTiles)) placetiles(Point{box->rect.top, box->rect.left});
    editorglobals.browsers.thetile = wdstyle2tilenum(style);
    Str255 text;
    pellamy::handtostring(name, text);
    setinfotext(&d, kWinfoName, std::string(reinterpret_cast<const char*>(text + 1), text[0]), true);
    setchecks(&d, style);
    setinfotext(&d, kWinfoId, std::to_string(windid));
    const uint32_t menus = DisableMenuBar();
    updatetile(&d);
    unlockscreen();

    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, reinterpret_cast<InfoDialogFilter>(getproc(kTileFilterSlot)), nullptr);
        if (item == kInfoOK || item == kInfoCancel || item == kWinfoScript || item == kWinfoOpen) break;
        if (isattribute(item)) {
            toggleinfo(&d, item);
        } else if (item == kWinfoProps) {
            leavedialog(&d);
            EditorTarget target{};
            target.kind = kObjectWindow;
            target.thirdid = windid;
            target.name = name;
            editorglobals.hooks.editors.dlogprop(propcopy, &target);
            backtodialog(&d);
        } else if (item == kWinfoSize) {
            leavedialog(&d);
            // The size goes into `fixed`, not the record, so cancelling this dialog drops it too.
            // The tile passed is the one chosen now, which may differ from the saved style.
            editorglobals.hooks.editors.windowinfosize(fixed, editorglobals.browsers.thetile);
            backtodialog(&d);
        }
    }
    if (item == kInfoCancel) {
        dumprop(propcopy);
        invalbrowser();
        ReEnableMenuBar(menus);
        return item;
    }

    // The attributes and the style go into the copy of the fixed part, which goes back whole.
    uint32_t newflags = flags;
    // Starting from the old flags keeps the bits that have no check box. Item 13 is inverted:
    // checked gives true != true, so 0x100 stays clear.
    for (const WindowAttributeItem& a : kWindowAttributes) {
        newflags &= ~a.bit;
        if ((infovalue(&d, a.item) != 0) != a.inverted) newflags |= a.bit;
    }
    poke32(fixed, offsetof(WindObject, flags), int32_t(newflags));
    poke16(fixed, offsetof(WindObject, style), tilenum2wdstyle(editorglobals.browsers.thetile));
    // A window without properties gets a handle only when there is something to store. Its id must
    // be in `fixed` before the copy back, or the record would not refer to it.
    if (!ishandlevalid(props) && GetHandleSize(propcopy) > 0) {
        props = myNewHandle(0);
        if (!props) checkerr(memFullErr, "winfoMP", "dlogwind", __LINE__);
        poke32(fixed, offsetof(WindObject, userprops), int32_t(props.id));
    }
    if (ishandlevalid(props)) copyprop(propcopy, props);

    std::string typed = infotext(&d, kWinfoName);
    // A Str255 has one length byte, so a typed name of 300 bytes is cut to 255.
    if (typed.size() > 255) typed.resize(255);
    Str255 newname;
    newname[0] = uint8_t(typed.size());
    std::memcpy(newname + 1, typed.data(), typed.size());
    if (pellamy::diffstring(name, newname)) {
        renameentry(b.project, number, newname);
        if (const WindowRef cards = haswind(kCardBrowser, b.project, windrecord, 0, 0)) {
            // The name is stored early here because maketitle reads it from the handle; with the
            // old text still there the title would not change.
            pellamy::stringtohand(newname, name);
            maketitle(name, kCardBrowser, 0, cards, windid);
            buildwindmenu();
        }
    }
    pellamy::stringtohand(newname, name);
    // The handle is dereferenced afresh, since its block may have moved during the dialog. Bytes
    // past the fixed part are left alone.
    std::memcpy(HandlePtr(wind), fixed, kWindFixed);
    dumprop(propcopy);

    invalbrowser();
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++)
        if (e.kind == kLayoutEditor && e.project == b.project) runmain(kMsgUpdate, 0, e.window);
    ReEnableMenuBar(menus);
    return item;
}

}  // namespace pellamy

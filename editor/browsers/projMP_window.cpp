// The project browser window (see projMP_window.h).
#include "editor/browsers/projMP_window.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_list.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/memoryMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

// The one working copy that the functions here read and change through four(). A message loads it
// from the window's private handle with loadbrowser, works on it, and writes it back with
// storebrowser. It holds one browser at a time, so code that visits another browser in passing
// must put the old state back with savebrowser and restorebrowser.
ProjectBrowserData& tempfour() {
    return editorglobals.browsers.four;
}

namespace {

// The window's first frame, the scroll bar's control definition (live tracking) and the menu the
// browser adds to the bar, with its items.
constexpr Rect kFirstFrame{60, 40, 256, 290};
constexpr int16_t kLiveScrollBarProc = 386;
constexpr int16_t kListMenu = 5, kListMenuResource = 5, kListMenuFind = 5;
// The Edit menus of the three lists (20 + the list kind) and the items the menu state sets.
constexpr int16_t kBrowserEditMenus = 20;
constexpr int16_t kEditNew = 11, kEditOpen = 12, kEditScript = 13, kEditInfo = 14, kEditSelectAll = 9;
// Clicks closer in time than this (ticks) at the same row make a double click.
constexpr uint32_t kDoubleClickTicks = 30;
// The modifier bits of the event record.
constexpr uint16_t kCommandBit = 0x0100, kShiftBit = 0x0200, kOptionBit = 0x0800;

const char* const kModule = "projMP";

// The contextual menus: pop-up menu 8000 made from a message of list 8000 (items separated by ';'):
// the project's (header), a window's, a menu's, a resource's with a built-in editor and another's.
constexpr int16_t kPopUpProject = 1, kPopUpWindow = 2, kPopUpMenuRow = 4, kPopUpBuiltIn = 10,
                  kPopUpResource = 11;
// The resource types with a built-in editor.
constexpr OSType kBuiltInTypes[] = {0x49434F4E, 0x43555253, 0x636C7574, 0x736E6420};  // ICON CURS clut 'snd '

ProjectBrowserData& four() {
    return tempfour();
}

// The window's private data handle when it is still one the module may use.
Handle privatedata(WindowRef window) {
    // The checks run from the desk entry inward: the window must be registered as a project
    // browser before its handle is looked at, and the handle must be valid before its size is
    // asked for.
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kProjectBrowser) return Handle{};
    if (!e.privatedata || !ishandlevalid(e.privatedata) || !HandleValid(e.privatedata)) return Handle{};
    // loadbrowser and storebrowser copy sizeof(ProjectBrowserData) bytes through this handle, so a
    // shorter block is refused.
    if (size_t(GetHandleSize(e.privatedata)) < sizeof(ProjectBrowserData)) return Handle{};
    return e.privatedata;
}

// Shows what the module drew (it draws outside updates too): the whole port.
void flush() {
    const CGrafPtr port = GetWindowPort(four().window);
    const Rect r = browserbounds();
    // QDFlushPortBuffer passes on only what lies in the port's dirty region, so the bounds are
    // added to it first.
    QDAddRectToDirtyRegion(port, &r);
    QDFlushPortBuffer(port, nilhandle);
}

void redrawrows() {
    drawinterior();
    flush();
}

// The head record's rectangle as a global frame.
Rect headframe() {
    // The header handle must be valid here. The fields are converted one by one because the record
    // keeps its rectangle as a RectBE, not as a Rect.
    HeadObject h{};
    std::memcpy(&h, HandlePtr(four().header), sizeof h);
    return Rect{h.rect.top, h.rect.left, h.rect.bottom, h.rect.right};
}

Rect globalframe() {
    Rect r = browserbounds();
    // The conversion works in the current port, so the browser's port is set first; it is still
    // the current port on return.
    SetPort(GetWindowPort(four().window));
    LocalRectToGlobalRect(&r);
    return r;
}

// ---- open and close ----

void openbrowser(ProjectContext* project) {
    const WindowRef w = CreateNewWindow(kDocumentWindowClass,
                                        kWindowCloseBoxAttribute | kWindowFullZoomAttribute |
                                            kWindowCollapseBoxAttribute | kWindowResizableAttribute,
                                        -1, &kFirstFrame);
    SetPort(GetWindowPort(w));
    lockscreen();
    ControlRef root = 0;
    // The root control has to exist before the scroll bar is made and embedded in it.
    CreateRootControl(w, &root);
    // Only a provisional place: placebar gives the bar its real rectangle once the window has its
    // final size.
    const Rect barplace{kBrowserHeaderHeight, 0, 100, kBrowserBar + 1};
    const ControlRef bar =
        NewControl(w, &barplace, "", true, 0, 0, kBrowserScrollScale, kLiveScrollBarProc, 0);
    EmbedControl(bar, root);
    ChangeWindowAttributes(w, kWindowLiveResizeAttribute, 0);

    DeskEntry e;
    e.kind = kProjectBrowser;
    e.window = w;
    e.privatedata = myNewHandleClear(Size(sizeof(ProjectBrowserData)));
    if (!e.privatedata) checkerr(memFullErr, kModule, "runlist", __LINE__);
    e.project = project;
    // The desk entry carries the scroll bar as an integer; loadbrowser reads it back from own1 on
    // each load.
    e.own1 = int32_t(bar);
    e.own2 = 0;
    // The entry must be registered before storebrowser runs below, because privatedata finds the
    // handle through it.
    checkerr(addwind(&e), kModule, "runlist", __LINE__);

    ProjectBrowserData& b = four();
    b = ProjectBrowserData{};
    b.project = project;
    b.window = w;
    b.scrollbar = bar;
    // One byte for each row, nonzero when selected. It starts empty and gets its size below, when
    // the list is known.
    b.selflags = myNewHandleClear(0);

    // The proxy: the project's file; an untitled project has none yet.
    if (std::string path; !project->untitled && FSRefMakePath(&project->store.fsref, &path) == noErr)
        SetWindowProxyPath(w, path);
    // The header (number 0) and the list's book stay held from here on; listclose gives both back
    // with putvir.
    checkerr(getvir(project, 0, &b.header), kModule, "runlist", __LINE__);
    b.listmode = kListWindows;
    checkerr(getvir(project, kListWindows, &b.curlib), kModule, "runlist", __LINE__);
    const Rect stored = headframe();
    // A stored frame without height or width, such as 0, 0, 0, 0, is passed over and the window
    // stays at kFirstFrame.
    if (stored.bottom > stored.top && stored.right > stored.left)
        clampWindowToAvailablePositioningBounds(w, stored);
    staggerwindow(w);

    // The name is a Pascal string: byte 0 is the length and the text starts at byte 1. If the
    // handle can't be made, the title is skipped and the window still opens.
    Handle name = myNewHandle(project->name[0]);
    if (name) {
        std::memcpy(HandlePtr(name), project->name + 1, project->name[0]);
        maketitle(name, kTitleProjectBrowser, 0, w, 0);
        DisposeHandle(name);
    }
    TextFont(applFont);
    TextSize(9);

    // The wheel's handler, which the main loop finds on the window.
    const WheelProc wheel = PfourRThandlemousewheelproc;
    // The property holds the value of the function pointer itself, hence the address of a local
    // variable. listclose removes it before the window is disposed of.
    SetWindowProperty(w, kRedrawCreator, kWheelTag, sizeof wheel, &wheel);

    b.visrows = browserrowsfit();
    // The flags are cleared by hand because growing a handle does not promise zeroed bytes. With
    // no entries there is nothing to clear.
    mySetHandleSize(b.selflags, Size(browserentries()));
    if (browserentries()) std::memset(browserflags(), 0, size_t(browserentries()));
    placebar();
    fixbar();
    // The insertion mark starts below the last row: with 7 entries it is 7, one past the last
    // index.
    b.insertrow = browserentries();

    // Shown in front: the window in front before is deactivated and this one activated, as the shell
    // does when it brings a window forward.
    storebrowser();
    // The activate and deactivate messages may load another browser into the shared copy. So the
    // new state is stored before this call, and loadbrowser fetches it again after.
    showinfront(w, FrontWindow());
    loadbrowser(w);
    if (unlockscreen()) flush();
    buildwindmenu();
}

// Closes the project's card browsers, menu editors and script windows; with 0 the browser too.
void listclose(int16_t keep) {
    ProjectBrowserData& b = four();
    // The index moves on only past an entry that is left alone or that stayed open. When a window
    // closes, its entry goes and the next one takes its index: after entry 1 closes, the former
    // entry 2 is read as entry 1.
    for (int16_t k = 0;;) {
        DeskEntry e;
        if (!windat(k, &e)) break;
        if (e.project == b.project &&
            (e.kind == kCardBrowser || e.kind == kMenuEditor || e.kind == kScriptEditor)) {
            runmain(kMsgClose, 0, e.window);
            DeskEntry again;
            if (windat(k, &again) && again.window == e.window) k++;  // it stayed open
            continue;
        }
        k++;
    }
    // With a nonzero keep the browser stays open and its handles and shared copy are left as they
    // are.
    if (keep) return;
    // These match the two getvir calls of openbrowser. They need b.project and b.listmode, so they
    // come before the copy is emptied.
    if (ishandlevalid(b.header)) checkerr(putvir(b.project, 0), kModule, "listclose", __LINE__);
    if (ishandlevalid(b.curlib)) checkerr(putvir(b.project, b.listmode), kModule, "listclose", __LINE__);
    if (ishandlevalid(b.selflags)) DisposeHandle(b.selflags);
    DeskEntry e;
    const WindowRef w = b.window;
    // The private handle is reached through the desk entry, so it is disposed of before dumpwind
    // removes that entry.
    if (getwind(w, &e) && ishandlevalid(e.privatedata)) DisposeHandle(e.privatedata);
    RemoveWindowProperty(w, kRedrawCreator, kWheelTag);
    dumpwind(w);
    DisposeWindow(w);
    // Emptied so that the shared copy keeps no reference to the disposed window and handles.
    b = ProjectBrowserData{};
    buildwindmenu();
}

// ---- clicks ----

// Whether this click at the row makes a double click with the last one.
bool doubleclicked(int32_t row, uint32_t when) {
    // Rows below 0 stand for places outside the list: click passes -1 for the header and -2 for
    // the button column. Clicks at ticks 100 and 130 on one row make a pair; at 100 and 131 they
    // don't.
    EditorBrowsersState& s = editorglobals.browsers;
    const bool twice = s.lastclickwindow == four().window && s.lastclickrow == row &&
                       when - s.lastclicktime <= kDoubleClickTicks;
    // A completed pair clears the window, so a third quick click counts as a first click and not
    // as another double click.
    s.lastclickwindow = twice ? 0 : four().window;
    s.lastclickrow = row;
    s.lastclicktime = when;
    return twice;
}

// Division rounds toward zero, so a point just above the list would come out as the top row; the
// extra 1 makes it the row before. The result can be negative or past the last entry, and callers
// must check or clamp it.
int32_t rowat(int16_t v) {
    return four().toprow + (v - kBrowserHeaderHeight) / kBrowserRowHeight -
           (v < kBrowserHeaderHeight ? 1 : 0);
}

// Inverting the same row a second time restores it, which lets callers switch a highlight without
// redrawing the list. It draws in the current port and does not touch the selection flags.
void invertrow(int32_t p) {
    const int32_t i = p - four().toprow;
    // A row index equal to visrows is let through: it is the row partly visible at the bottom, and
    // the clip below cuts it off at the list's edge.
    if (i < 0 || i > four().visrows) return;
    const Rect r = browserbounds();
    Rect row{int16_t(kBrowserHeaderHeight + 1 + kBrowserRowHeight * i), kBrowserListLeft,
             int16_t(kBrowserHeaderHeight + 16 + kBrowserRowHeight * i), 20000};
    const Rect clip{kBrowserHeaderHeight, kBrowserListLeft, int16_t(r.bottom - kBrowserBar),
                    int16_t(r.right - kBrowserBar)};
    ClipRect(&clip);
    InvertRect(&row);
    // The clip belongs to the port and outlasts this call, so it is opened wide again for later
    // drawing.
    const Rect all{-32768, -32768, 32767, 32767};
    ClipRect(&all);
}

// Opens row p by list and modifiers (option before shift).
void openrow(int32_t p, uint16_t modifiers) {
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    const bool option = modifiers & kOptionBit, shift = modifiers & kShiftBit;
    switch (four().listmode) {
    case kListWindows:
        (option ? h.lowind : shift ? h.codewind : h.openwind)(p);
        break;
    case kListMenus:
        (option ? h.lowmenu : shift ? h.codemenu : h.openmenu)(p);
        break;
    // Shift plays no part for a resource row; it opens as with no key held.
    default:
        (option ? h.lowxres : h.openxres)(p);
        break;
    }
}

// Follows the mouse while the button is held: the selection from the anchor to the row under it
// (a single row when there is no anchor), scrolling a row when the mouse is above or below the list.
void trackselection(int32_t anchor, int32_t first, bool single) {
    // The caller has already selected and drawn the first row, so nothing is redrawn until the
    // mouse reaches another one.
    int32_t last = first;
    const ControlRef bar = four().scrollbar;
    while (WaitMouseUp()) {
        Point m{};
        GetMouse(&m);
        const Rect r = browserbounds();
        // Dragging past an edge goes through the same action routine that TrackControl gets in
        // click.
        if (m.v < kBrowserHeaderHeight)
            fourscrollist(bar, 20);
        else if (m.v > r.bottom - kBrowserBar)
            fourscrollist(bar, 21);
        const int32_t n = browserentries();
        // Taken after the scroll, since rowat depends on toprow. A mouse above or below the rows
        // is held to the first or last entry, so the result can index the flags.
        const int32_t p = std::clamp(rowat(m.v), int32_t(0), std::max(n - 1, int32_t(0)));
        if (p == last) continue;
        // A moving single selection changes two rows, so inverting them is enough. A range can
        // gain or lose many rows at once and has the list redrawn.
        if (single) {
            invertrow(last);
            browserflags()[last] = 0;
            invertrow(p);
            browserflags()[p] = 1;
        } else {
            rangelist(std::min(anchor, p), std::max(anchor, p));
            drawinterior();
        }
        last = p;
        flush();
    }
}

// After a pop-up's item: the window handled as resized and redrawn.
void afterpopup() {
    invalwhole(four().window);
    runmain(kMsgResized, 0, four().window);
    // The resize message above ran through runlist, which loads and stores the state itself, so it
    // is fetched again before drawing.
    loadbrowser(four().window);
    drawviewlist();
}

// The list area in global coordinates: what the dialogs opened for the browser grow from.
Rect globallist() {
    const Rect r = browserbounds();
    Rect area{kBrowserHeaderHeight, kBrowserListLeft, int16_t(r.bottom - kBrowserBar),
              int16_t(r.right - kBrowserBar)};
    SetPort(GetWindowPort(four().window));
    LocalRectToGlobalRect(&area);
    return area;
}

}  // namespace

// Answers 0 while no valid book is held, so loops over the rows simply don't run.
int32_t browserentries() {
    return ishandlevalid(four().curlib) ? bookentries() : 0;
}

// Points into the handle's block, so fetch it again after anything that may resize or replace
// selflags.
uint8_t* browserflags() {
    return HandlePtr(four().selflags);
}

// Answers false for a row outside the flags, -1 included, so callers need no range check of their
// own.
bool browserselected(int32_t p) {
    return p >= 0 && p < int32_t(GetHandleSize(four().selflags)) && browserflags()[p] != 0;
}

Rect browserbounds() {
    Rect r{};
    GetWindowPortBounds(four().window, &r);
    return r;
}

// Takes the window as an argument and so does not depend on which browser the shared copy holds.
void invalwhole(WindowRef window) {
    Rect r{};
    GetWindowPortBounds(window, &r);
    InvalWindowRect(window, &r);
}

// Takes the point in the window's local coordinates and answers the chosen item, counted from 1,
// or 0 when nothing was chosen.
int16_t browserpopup(int16_t message, WindowRef window, Point where) {
    Str255 text;
    editorstring(kPopUpTexts, message, text);
    Str255 title{};
    const MenuRef menu = NewMenu(kPopUpMenu, title);
    // Cuts the text at each ';'. For "Open;Info" the first pass takes bytes 1 to 4 and the next
    // starts at 6, behind the separator. A ';' at the very end adds no empty item. The index is 16
    // bits wide because it can reach 256 with a full string.
    for (int16_t at = 1; at <= text[0];) {
        int16_t end = at;
        while (end <= text[0] && text[end] != ';') end++;
        Str255 item;
        item[0] = uint8_t(end - at);
        std::memcpy(item + 1, text + at, item[0]);
        AppendMenu(menu, item);
        at = int16_t(end + 1);
    }
    // PopUpMenuSelect needs the menu in the menu list; inserted this way it gets no title in the
    // menu bar.
    InsertMenu(menu, kInsertHierarchicalMenu);
    LocalToGlobal(GetWindowPort(window), &where);
    const int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 1);
    // Taken out of the menu list before it is disposed of, so that the list never refers to a dead
    // menu.
    DeleteMenu(kPopUpMenu);
    DisposeMenu(menu);
    // The high word is the menu's id and the low word the item: 0x1F400003 is item 3 of menu 8000.
    // With no choice the high word doesn't match and the answer is 0.
    return int16_t(choice >> 16 == kPopUpMenu ? choice & 0xFFFF : 0);
}

void upropfile() {
    ProjectBrowserData& b = four();
    Handle head{};
    checkerr(getvir(b.project, 0, &head), kModule, "upropfile", __LINE__);
    const size_t slot = offsetof(HeadObject, userprops);
    // The dialog edits this copy, and the header's own properties are written only when it reports
    // a change.
    Handle copy = myNewHandle(0);
    if (!copy) checkerr(memFullErr, kModule, "upropfile", __LINE__);
    copyprop(peekhandle(HandlePtr(head), slot), copy);
    EditorTarget target{};
    target.kind = kObjectProject;
    target.name = myNewHandle(b.project->name[0]);
    if (target.name) std::memcpy(HandlePtr(target.name), b.project->name + 1, b.project->name[0]);
    target.zoomfrom = globallist();
    const bool changed = editorglobals.hooks.editors.dlogprop(copy, &target) != 0;
    // The slot is read again after the dialog. A header without a property block gets one only if
    // the edited copy holds something, and the new handle's id is then written into the slot.
    Handle props = peekhandle(HandlePtr(head), slot);
    if (!ishandlevalid(props) && GetHandleSize(copy) > 0) {
        props = myNewHandle(0);
        if (!props) checkerr(memFullErr, kModule, "upropfile", __LINE__);
        poke32(HandlePtr(head), slot, int32_t(props.id));
    }
    if (changed && ishandlevalid(props)) copyprop(copy, props);
    dumprop(copy);
    if (target.name) DisposeHandle(target.name);
    // The header is marked as changed while it is still held; putvir then gives it back.
    if (changed) checkerr(changevir(b.project, 0), kModule, "upropfile", __LINE__);
    checkerr(putvir(b.project, 0), kModule, "upropfile", __LINE__);
}

namespace {

void projectmenu(Point where) {
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    const int16_t item = browserpopup(kPopUpProject, four().window, where);
    if (item == 1) h.infofile();
    if (item == 2) h.scriptfile();
    if (item == 3) h.upropfile();
    if (item) afterpopup();
}

// A row's pop-up of the windows or menus list: the row alone selected first.
void rowmenu(int32_t r, Point where) {
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    const bool windows = four().listmode == kListWindows;
    // The selection is drawn and flushed before the pop-up opens, so the user sees which row the
    // menu is for.
    rangelist(r, r);
    drawinterior();
    flush();
    const int16_t item = browserpopup(windows ? kPopUpWindow : kPopUpMenuRow, four().window, where);
    // The tables follow the item order of the two pop-up texts, with item 1 at index 0: item 4 is
    // windowsize for a window but openmenu for a menu. A change of order in a text needs the same
    // change here.
    const BrowserRowHook wind[] = {h.lowind, h.codewind, h.upropwind, h.windowsize, h.openwind};
    const BrowserRowHook menu[] = {h.lowmenu, h.codemenu, h.upropmenu, h.openmenu};
    if (windows && item >= 1 && item <= 5) wind[item - 1](r);
    if (!windows && item >= 1 && item <= 4) menu[item - 1](r);
    if (item) afterpopup();
}

// A row's pop-up of the resources list: the selection stays.
void resourcemenu(int32_t r, Point where) {
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    BookEntry e{};
    // An entry that can't be read counts as having no built-in editor. The choice affects only the
    // menu text, as items 1 and 2 call the same hooks in both.
    const bool found = getbook(r, &e) == 0;
    const bool builtin = found && std::find(std::begin(kBuiltInTypes), std::end(kBuiltInTypes), e.restype) !=
                                      std::end(kBuiltInTypes);
    const int16_t item = browserpopup(builtin ? kPopUpBuiltIn : kPopUpResource, four().window, where);
    if (item == 1) h.lowxres(r);
    if (item == 2) h.openxres(r);
    if (item) afterpopup();
}

// The areas are tested in a fixed order, and each test relies on the ones before: scroll bar,
// header, button column, insertion strip, then the rows. The point is in local coordinates.
void click(Point where, uint16_t modifiers, bool contextual, uint32_t when) {
    ProjectBrowserData& b = four();
    ControlRef control = 0;
    if (FindControl(where, b.window, &control) && control == b.scrollbar) {
        TrackControl(control, where, fourscrollist);
        return;
    }
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    const int32_t n = browserentries();
    if (where.v < kBrowserHeaderHeight) {
        if (contextual)
            projectmenu(where);
        else if (doubleclicked(-1, when))
            h.doedit(kEditNew);
        return;
    }
    if (where.h <= kBrowserButtonsRight) {
        if (doubleclicked(-2, when)) {
            h.doedit(kEditNew);
            return;
        }
        // The first button gives 1, so the result is compared directly with the list kinds. A
        // click below the last button falls outside the range and does nothing.
        const int16_t k = int16_t((where.v - kBrowserHeaderHeight) / kBrowserButtonHeight + 1);
        if (k >= kListWindows && k <= kListResources) {
            switchsee(k);
            // The new list can have another number of entries, so the row count and the bar are
            // set again before the redraw.
            b.visrows = browserrowsfit();
            fixbar();
            invalwhole(b.window);
        }
        return;
    }
    if (where.h <= kBrowserInsertRight) {
        // The first call acts on the mark's old row and the second on the new one, so insertrow
        // may change only between them.
        drawinsert();
        // The upper limit is n and not n - 1, because the mark can also stand below the last row.
        b.insertrow = std::clamp(b.toprow + (where.v - 50) / kBrowserRowHeight, int32_t(0), n);
        drawinsert();
        flush();
        return;
    }
    const int32_t r = rowat(where.v);
    const bool twice = doubleclicked(r, when);
    if (r < 0 || r >= n) {
        // The range from 0 to -1 holds no row, so this clears the selection.
        rangelist(0, -1);
        redrawrows();
        return;
    }
    if (contextual) {
        if (b.listmode == kListResources)
            resourcemenu(r, where);
        else
            rowmenu(r, where);
        // Drops events that queued up while the pop-up and its command were running, so they don't
        // act on the list afterwards.
        FlushEvents(everyEvent);
        return;
    }
    if (twice) {
        openrow(r, modifiers);
        FlushEvents(everyEvent);
        return;
    }
    if (modifiers & kCommandBit) {
        // Only the clicked row changes, so its flag is flipped and the one row inverted, with no
        // tracking after it.
        browserflags()[r] = browserflags()[r] ? 0 : 1;
        invertrow(r);
        flush();
        return;
    }
    if (modifiers & kShiftBit) {
        // The anchor is the topmost selected row above the click, else the lowest selected one
        // below it, else the row itself. With rows 2 and 5 selected, a click at 8 selects 2 to 8,
        // at 4 it selects 2 to 4, and at 1 it selects 1 to 5.
        int32_t anchor = -1;
        for (int32_t k = 0; k < r && anchor < 0; k++)
            if (browserflags()[k]) anchor = k;
        for (int32_t k = n - 1; k > r && anchor < 0; k--)
            if (browserflags()[k]) anchor = k;
        if (anchor < 0) anchor = r;
        rangelist(std::min(anchor, r), std::max(anchor, r));
        redrawrows();
        trackselection(anchor, r, false);
        return;
    }
    rangelist(r, r);
    redrawrows();
    trackselection(r, r, true);
}

// ---- size, menus ----

// The list, its rows and its bar at the window's size.
void layoutlist() {
    ProjectBrowserData& b = four();
    invalwhole(b.window);
    // Comes first because the scroll limit and the bar below are both worked out from visrows.
    b.visrows = browserrowsfit();
    placebar();
    const int32_t n = browserentries();
    // Keeps a taller window from showing empty space under the list. With 20 entries and toprow
    // 12, growing from 8 to 15 rows moves toprow to 5; when all entries fit it becomes 0.
    if (b.toprow > n - b.visrows) b.toprow = std::max(n - b.visrows, int32_t(0));
    fixbar();
}

void resized() {
    ProjectBrowserData& b = four();
    const Rect now = globalframe();
    const Rect stored = headframe();
    // The header is written and marked only when the frame differs, so a resize message sent just
    // for a redraw, as by afterpopup, doesn't count as a change to the project.
    if (now.top != stored.top || now.left != stored.left || now.bottom != stored.bottom ||
        now.right != stored.right) {
        HeadObject h{};
        std::memcpy(&h, HandlePtr(b.header), sizeof h);
        h.rect = RectBE{now.top, now.left, now.bottom, now.right};
        std::memcpy(HandlePtr(b.header), &h, sizeof h);
        checkerr(changevir(b.project, 0), kModule, "runlist", __LINE__);
    }
    layoutlist();
}

void activate() {
    lockscreen();
    TextFont(applFont);
    TextSize(9);
    installmenu(kListMenuResource, kListMenu);
    deletemenu(kFirstWindowMenu + 1);
    deletemenu(kLastWindowMenu);
    deletedummy();
    redrawmenubar();
    // The window's width may change here, and then the rows and the bar have to be laid out again.
    if (widentomenubar(four().window)) layoutlist();
    fixbar();  // the bar is live only in the front window
    drawact();
    unlockscreen();
}

void deactivate() {
    lockscreen();
    for (int16_t m = kFirstWindowMenu; m <= kLastWindowMenu; m++) deletemenu(m);
    deletedummy();
    redrawmenubar();
    // The window is no longer in front, so fixbar dims the bar.
    fixbar();
    drawact();
    unlockscreen();
}

void menusetup() {
    ProjectBrowserData& b = four();
    checkwindow(b.window);
    installmenu(int16_t(kBrowserEditMenus + b.listmode), kEditMenu);
    const MenuRef edit = GetMenuHandle(kEditMenu);
    bool any = false;
    const int32_t n = browserentries();
    // Stops at the first selected row; the menu only needs to know whether there is one.
    for (int32_t p = 0; p < n && !any; p++) any = browserselected(p);
    const BrowserClipboard& clip = editorglobals.browsers.fourclip;
    // The last argument is true only when the clipboard holds entries of the same kind as the list
    // on show.
    comeditmenu(any, 0, 0, clip.count > 0 && clip.kind == b.listmode);
    if (edit) {
        SetMenuItemModifiers(edit, 2, kMenuOptionModifier);
        if (!any)
            for (int16_t i : {kEditOpen, kEditScript, kEditInfo}) DisableMenuItem(edit, i);
        if (n == 0) DisableMenuItem(edit, kEditSelectAll);
        // The pair of items given the option modifier sits one place earlier in the resources
        // list's menu: 15 and 16 there, 16 and 17 in the other two.
        const int16_t first = b.listmode == kListResources ? 15 : 16;
        SetMenuItemModifiers(edit, first, kMenuOptionModifier);
        SetMenuItemModifiers(edit, int16_t(first + 1), kMenuOptionModifier);
        EnableMenuItem(edit, int16_t(first + 1));
        SetItemCmd(edit, kEditOpen, kDownArrowCharacter);
    }
    if (const MenuRef file = GetMenuHandle(kFileMenu)) {
        applymenuflags(file, kFileFlagsBrowser);
        setsaveitem(int16_t(!b.project->store.cantmodify));
        setsaveasitem(editorglobals.shell.opencount);
        setrunitem();
        filemodifiers();
    }
    // Each of the list items is set, not just the current one, so the mark of the previous list
    // goes away.
    if (const MenuRef list = GetMenuHandle(kListMenu))
        for (int16_t i = kListWindows; i <= kListResources; i++) CheckMenuItem(list, i, i == b.listmode);
    if (const MenuRef window = GetMenuHandle(kWindowMenu)) EnableMenuItem(window, CountMenuItems(window));
}

void printbrowser() {
    Str255 title;
    const std::string t = WindowTitle(four().window);
    // The length byte of a Pascal string can't exceed 255, so a longer title is cut. The list is
    // printed only if the opening report line answers 0.
    title[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(title + 1, t.data(), title[0]);
    if (printline(kReportStart, title) == 0) printlist();
}

// Selects the entry with the record id alone and shows it.
int16_t revealrecord(int32_t recordid) {
    const int32_t n = browserentries();
    BookEntry e{};
    for (int32_t p = 0; p < n; p++) {
        // An entry that can't be read is passed over and the search goes on. The answer is 0 when
        // the record was found and 1 when it was not.
        if (getbook(p, &e) != 0 || e.recordid != recordid) continue;
        rangelist(p, p);
        // revealinsertion scrolls by the insertion mark, so the mark is put directly below the
        // found row to bring that row into view.
        four().insertrow = p + 1;
        revealinsertion();
        redrawrows();
        return 0;
    }
    return 1;
}

}  // namespace

// Answers 0 and leaves the shared copy alone when the window is no project browser.
int16_t loadbrowser(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kProjectBrowser) return 0;
    ProjectBrowserData& b = tempfour();
    if (Handle h = privatedata(window); h) std::memcpy(static_cast<void*>(&b), HandlePtr(h), sizeof b);
    // These three come from the desk entry and the argument, and replace whatever the private data
    // held for them.
    b.project = e.project;
    b.window = window;
    b.scrollbar = uint32_t(e.own1);
    return 1;
}

// The window named in the copy decides where it goes. If that window has closed or its handle is
// gone, nothing is written, so it can be called after a command that closed the browser.
void storebrowser() {
    const ProjectBrowserData& b = tempfour();
    if (Handle h = privatedata(b.window); h)
        std::memcpy(HandlePtr(h), static_cast<const void*>(&b), sizeof b);
}

ProjectBrowserData savebrowser() {
    return tempfour();
}

void restorebrowser(const ProjectBrowserData& saved) {
    tempfour() = saved;
}

int32_t browserrowsfit() {
    const Rect r = browserbounds();
    // Counts whole rows only, and gives 0 for a window too low to hold one.
    return std::max<int32_t>((r.bottom - kBrowserBar - kBrowserHeaderHeight) / kBrowserRowHeight, 0);
}

void placebar() {
    const Rect r = browserbounds();
    const Rect place{kBrowserHeaderHeight, int16_t(r.right - kBrowserBar), int16_t(r.bottom - 14),
                     int16_t(r.right + 1)};
    SetControlBounds(four().scrollbar, &place);
}

// The bar runs over a fixed scale and not over row numbers. With 30 entries and 20 visible rows,
// over is 10, and toprow 5 puts the thumb at half the scale. The products are taken in 64 bits so
// that a long list can't overflow them.
void fixbar() {
    ProjectBrowserData& b = four();
    const int32_t n = browserentries(), over = n - b.visrows;
    SetControl32BitMaximum(b.scrollbar, over > 0 ? kBrowserScrollScale : 0);
    // When all rows fit, over is 0 or less: the maximum is 0, the bar is dimmed and the divisions
    // by over are not reached.
    if (over > 0 && FrontWindow() == b.window) {
        SetControl32BitValue(b.scrollbar, int32_t(int64_t(b.toprow) * kBrowserScrollScale / over));
        SetControlViewSize(b.scrollbar, int32_t(int64_t(b.visrows) * kBrowserScrollScale / over));
        HiliteControl(b.scrollbar, 0);
    } else {
        HiliteControl(b.scrollbar, 255);
    }
}

void revealinsertion() {
    ProjectBrowserData& b = four();
    const int32_t n = browserentries(), rows = b.visrows;
    // Besides having nothing to scroll, this keeps n - rows above 0 for the clamp and the division
    // below.
    if (n <= rows) return;
    // With 50 entries, 10 visible rows and toprow 0, a mark at 20 moves toprow to 11, leaving the
    // mark nine rows down. With toprow 8, a mark at 5 moves it to 3. The clamp handles marks near
    // either end.
    const int32_t d = b.insertrow - b.toprow;
    if (d <= 0)
        b.toprow = b.insertrow - 2;
    else if (d >= rows)
        b.toprow = b.insertrow - rows + 1;
    b.toprow = std::clamp(b.toprow, int32_t(0), n - rows);
    SetControl32BitValue(b.scrollbar, int32_t(int64_t(b.toprow) * kBrowserScrollScale / (n - rows)));
}

int16_t selectbyrecord(int16_t kind, int32_t recordid) {
    // Kind 0 names no list: the window comes to the front and its selection stays as it is.
    if (kind == 0) {
        BringToFront(four().window);
        return 0;
    }
    // revealrecord searches only the list on show, so the switch has to come first.
    switchsee(kind);
    four().visrows = browserrowsfit();
    fixbar();
    invalwhole(four().window);
    return revealrecord(recordid);
}

int32_t PfourRThandlemousewheelproc(const EventRecord* wheel) {
    // The wheel event uses the record's fields in its own way: the axis is in the high word of
    // message, the signed delta in the low word, and the window is in when.
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    const WindowRef window = WindowRef(wheel->when);
    // Still while a plug-in resource editor runs.
    if (editorglobals.browsers.pluginbusy || axis != 1 || delta == 0 || !privatedata(window))
        return eventNotHandledErr;
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(GetWindowPort(window));
    Point where = wheel->where;
    GlobalToLocal(GetWindowPort(window), &where);
    Rect inside = Rect{};
    GetWindowPortBounds(window, &inside);
    inside.left = int16_t(inside.left + 21);
    inside.right = int16_t(inside.right - kBrowserBar);
    inside.bottom = int16_t(inside.bottom - kBrowserBar);
    int32_t answer = eventNotHandledErr;
    // The wheel can turn over a browser other than the one the shared copy holds. The old copy is
    // kept here and restored below, and the port with it, so no path in between may return early.
    const ProjectBrowserData before = savebrowser();
    if (PtInRect(where, &inside) && loadbrowser(window)) {
        ProjectBrowserData& b = four();
        const int32_t n = browserentries(), over = n - b.visrows;
        if (ishandlevalid(b.curlib) && over > 0) {
            const uint16_t m = wheel->modifiers;
            // Command and option together scroll 8 rows a notch, command alone 4 and option alone
            // 2. With toprow 10 and command held, a delta of 1 gives 6 and a delta of -1 gives 14,
            // limited to over.
            const int32_t step = delta * ((m & kOptionBit) && (m & kCommandBit) ? 8
                                          : (m & kCommandBit)                   ? 4
                                          : (m & kOptionBit)                    ? 2
                                                                                : 1);
            b.toprow = delta > 0 ? std::max(b.toprow - step, int32_t(0)) : std::min(b.toprow - step, over);
            drawinterior();
            SetControl32BitValue(b.scrollbar, int32_t(int64_t(b.toprow) * kBrowserScrollScale / over));
            flush();
            // Stored before the old copy comes back, or the new toprow would be lost with it.
            storebrowser();
            answer = 0;
        }
    }
    restorebrowser(before);
    SetPort(saved);
    return answer;
}

int16_t browserrowunbuilt(int32_t) {
    return 1;
}
void browseritemunbuilt(int16_t) {}
int16_t browsernewunbuilt() {
    return 0;
}
void browserprojectunbuilt() {}
void browsermenuunbuilt(int32_t, int16_t) {}

int32_t runlist(int16_t message, intptr_t parameter, WindowRef window) {
    // Handled before loadbrowser because there is no window yet to load from.
    if (message == kMsgOpen) {
        openbrowser(reinterpret_cast<ProjectContext*>(parameter));
        updatemodifieds();
        return 0;
    }
    // Also turns away messages for windows that are not project browsers.
    if (!loadbrowser(window)) return 0;
    SetPort(GetWindowPort(window));
    ProjectBrowserData& b = four();
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    switch (message) {
    case kMsgClose:
        // Returns without storebrowser: a full close has disposed of the private handle and
        // emptied the shared copy.
        listclose(int16_t(parameter));
        updatemodifieds();
        return 0;
    case kMsgUpdate:
        lockscreen();
        drawviewlist();
        if (unlockscreen()) flush();
        break;
    case kMsgClick: {
        const EventRecord& e = editorglobals.shell.event;
        // The parameter packs the point with v in the high word: 0x00640032 is v 100, h 50.
        const Point where{int16_t(parameter >> 16), int16_t(parameter & 0xFFFF)};
        click(where, e.modifiers, IsShowContextualMenuClick(&e), e.when);
        break;
    }
    case kMsgResized:
        resized();
        break;
    case kMsgEditMenu:
        h.doedit(int16_t(parameter));
        break;
    case kMsgMenu5:
        if (parameter >= kListWindows && parameter <= kListResources) {  // item 4 is a separator
            switchsee(int16_t(parameter));
            b.visrows = browserrowsfit();
            fixbar();
            invalwhole(window);
        } else if (parameter >= kListMenuFind) {
            (b.listmode == kListResources ? findxres : findobj)();
        }
        break;
    case kMsgKey:
        dochar(int16_t(parameter & 0xFF));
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
        menusetup();
        break;
    case kMsgDeskClick:
        rangelist(0, -1);
        redrawrows();
        break;
    case kMsgPrint:
        printbrowser();
        break;
    case kMsgOpenInfo:
        h.babymenu(int32_t(parameter), 0);
        break;
    case kMsgOpenScript:
        h.babymenu(int32_t(parameter), 1);
        break;
    case kMsgGoTo:
        // The parameter counts windows from 1 while rows count from 0, so window 3 opens row 2.
        // Other lists and numbers out of range are ignored.
        if (b.listmode == kListWindows && parameter >= 1 && parameter <= browserentries()) {
            drawviewlist();
            h.openwind(int32_t(parameter - 1));
        }
        break;
    case kMsgNew:
        if (b.listmode == kListWindows) {
            drawviewlist();
            // Row 0 is opened only when newind answers nonzero.
            if (h.newind()) h.openwind(0);
        }
        break;
    case kMsgReveal: {
        // The request: the list kind (0 none), a field not read here and the object's record id.
        RevealRecord r{};
        // The parameter is the address of the request, which must be a whole RevealRecord, as all
        // of it is copied.
        std::memcpy(&r, reinterpret_cast<const void*>(parameter), sizeof r);
        selectbyrecord(r.target, r.secondid);
        break;
    }
    default:
        break;
    }
    // The handlers above change only the shared copy, and this is where it reaches the window's
    // handle. A case that returns instead of breaking out skips the store, the flush and the
    // update below.
    storebrowser();
    flush();
    updatemodifieds();
    return 0;
}

}  // namespace pellamy

// The project browser's Edit menu and new entries (see projMP_edit.h).
#include "editor/browsers/projMP_edit.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/DialogItems.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {
namespace {

constexpr ResType kDialogType = 0x444C4F47;  // 'DLOG'
constexpr ResType kItemsType = 0x4449544C;   // 'DITL'
// The new resource dialog's items: OK, Cancel, the radio buttons of the types, the prompt.
constexpr int16_t kOkItem = 1, kCancelItem = 2, kFirstTypeItem = 3, kPromptItem = 6;
constexpr OSType kNewTypes[] = {kTypeIcon, kTypeCursor, kTypeColourTable};

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}

// Passes a non-zero result to checkerr. __LINE__ is the same for each call made through here, so
// the step name is what tells the callers apart.
void check(int16_t err, const char* step) {
    if (err) checkerr(err, "fourMP", step, __LINE__);
}

// The first test keeps a browser without a project from matching a shared project that is also
// null.
bool inshared() {
    return four().project && four().project == editorglobals.shell.sharedproject;
}

Handle emptyhandle(const char* step) {
    Handle h = myNewHandle(0);
    if (!h) check(memFullErr, step);
    return h;
}

// Stores a handle in the field at byte offset `off` of an object. The object's pointer is taken
// here, after the caller has made `h`, so it cannot date from before that allocation.
void setslot(Handle obj, size_t off, Handle h) {
    pokehandle(HandlePtr(obj), off, h);
}

// The project browser's frame as the header record keeps it.
RectBE browserframe() {
    ProjectBrowserData& b = four();
    Handle head{};
    // The header is held from getvir to putvir, and the frame is copied out in between, because
    // the pointer is good only while the record is held.
    check(getvir(b.project, headrecordid, &head), "browserframe");
    RectBE r;
    std::memcpy(&r, HandlePtr(head) + offsetof(HeadObject, rect), sizeof r);
    check(putvir(b.project, headrecordid), "browserframe");
    return r;
}

RectBE offset(RectBE r, int16_t by) {
    // The same distance is added to all four edges, so the size stays: 50, 10, 250, 300 moved by
    // 60 gives 110, 70, 310, 360.
    return RectBE{int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom + by), int16_t(r.right + by)};
}

// Takes the directory's next free user number for a new entry, and enters the new object under it.
void enter(int32_t recordid, OSType type) {
    ProjectBrowserData& b = four();
    uint8_t* lib = HandlePtr(b.curlib);
    // The number is advanced even if lower ones are free, so a deleted entry's number is not given
    // out again here.
    const int32_t id = peek32(lib, offsetof(LibRecord, nextid));
    poke32(lib, offsetof(LibRecord, nextid), id + 1);
    // The directory's record number is the list mode. It is marked as changed right after the
    // poke, so that the new next number is saved with the project.
    check(changevir(b.project, b.listmode), "addutil");
    addutil(recordid, id, type);
    bumprack();
}

void invalbrowser() {
    if (four().window) InvalWindowRect(four().window, nullptr);
}

std::string utf8(const std::string& macroman) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                       reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size());
}

// Dialog 650: the type of the new resource, or 0 when the user cancelled (or the dialog's resources
// cannot be read). Its radio buttons are the lines of a list of which one is chosen.
OSType asknewtype() {
    Size n = 0;
    DialogTemplate dialog;
    std::vector<DialogItem> items;
    const uint8_t* t = GetAppResource(kDialogType, kNewResourceDialog, &n);
    if (!t || !ReadDialogTemplate(t, size_t(n), &dialog)) return 0;
    const uint8_t* p = GetAppResource(kItemsType, kNewResourceDialog, &n);
    // The texts below are read by item number up to the prompt, item 6, so a shorter item list is
    // refused before it is indexed.
    if (!p || !ReadDialogItems(p, size_t(n), &items) || items.size() < size_t(kPromptItem)) return 0;
    ListDialog d;
    d.title = utf8(dialog.title);
    d.prompt = utf8(items[kPromptItem - 1].text);
    for (size_t k = 0; k < std::size(kNewTypes); k++)
        d.lines.push_back(utf8(items[kFirstTypeItem - 1 + k].text));
    // Lines count from 1, so the icon, the first of kNewTypes, is chosen when the dialog opens.
    d.selected = {1};
    d.onlyone = true;
    // Cancel goes in the first button and OK in the second, the reverse of their item numbers in
    // the resource.
    d.buttons[0] = utf8(items[kCancelItem - 1].text);
    d.buttons[1] = utf8(items[kOkItem - 1].text);
    d.count = 2;
    // doedit has set the watch cursor, which would otherwise stay while the user is choosing.
    mySetThemeCursor(kThemeArrowCursor);
    std::vector<int32_t> chosen;
    const int16_t item = RunListDialog(d, &chosen);
    invalbrowser();
    if (item != kDialogItemDefault || chosen.size() != 1) return 0;
    return kNewTypes[std::clamp<size_t>(size_t(chosen.front()), 1, std::size(kNewTypes)) - 1];
}

// The data of a new resource of the type: zeros for an icon and a cursor, a copy of the default
// colour table for the screen (stored big-endian, as every resource's data in a project).
Handle newdata(OSType type) {
    if (type != kTypeColourTable) {
        Handle h = myNewHandleClear(type == kTypeIcon ? kNewIconBytes : kNewCursorBytes);
        if (!h) check(memFullErr, "newxres");
        return h;
    }
    Handle h{};
    // The id chooses the application's table and also, when that is missing, the depth of the
    // standard one: 1002 gives 2 bits, 1001 gives 4 and any other id 8.
    const int16_t id = defclutid();
    Size n = 0;
    // The application's resource is already big-endian and is copied byte for byte. Only the
    // fallback below, which is in the host's order, goes through endianswapclut.
    if (const uint8_t* p = GetAppResource(kTypeColourTable, id, &n); p && n > 0) {
        h = myNewHandle(n);
        if (!h) check(memFullErr, "newxres");
        std::memcpy(HandlePtr(h), p, size_t(n));
        return h;
    }
    // Without the application's table the platform's standard one of the depth serves.
    CTabHandle table = GetCTable(id == 1002 ? 2 : id == 1001 ? 4 : 8);
    if (!HandleValid(table)) check(memFullErr, "newxres");
    // The table is copied into a handle from myNewHandle, which the new object will own, and the
    // platform's table is then disposed of here.
    h = myNewHandle(GetHandleSize(table));
    if (!h) check(memFullErr, "newxres");
    std::memcpy(HandlePtr(h), HandlePtr(table), size_t(GetHandleSize(table)));
    DisposeHandle(table);
    check(endianswapclut(HandlePtr(h), uint32_t(GetHandleSize(h)), 1), "newxres");
    return h;
}

// One operation of a walk over the selection, on the entry at a row: 0 to go on.
using RowOperation = BrowserRowHook;

// The walks' operations of a list mode: the editors, scripts and info dialogs of its entries (the
// resources have no scripts).
struct ListOperations {
    RowOperation open, script, info;
};
// The null script operation of the resources is not reached from doedit, since fouritem turns no
// item of their menu into kFourScript. Any mode other than windows and menus gets the resources'
// operations, so doedit rejects unknown modes first.
ListOperations operations(int16_t mode) {
    const ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    if (mode == kListWindows) return {h.openwind, h.codewind, h.lowind};
    if (mode == kListMenus) return {h.openmenu, h.codemenu, h.lowmenu};
    return {h.openxres, nullptr, h.lowxres};
}

// Calls the operation on each selected entry in list order, until one answers non-zero.
void walk(RowOperation op) {
    ProjectBrowserData& b = four();
    // There is one flag byte to a row; the smaller of the two counts keeps the walk inside both
    // the list and the flags.
    const int32_t n = std::min<int32_t>(bookentries(), int32_t(GetHandleSize(b.selflags)));
    // The flags are copied because an operation may open a browser or change the selection while
    // the walk is still running. The rows visited are those selected at the start.
    std::vector<uint8_t> selected(HandlePtr(b.selflags), HandlePtr(b.selflags) + n);
    for (int32_t row = 0; row < n; row++)
        if (selected[size_t(row)] && op(row) != 0) return;
}

void newentry() {
    ProjectBrowserData& b = four();
    if (b.listmode == kListWindows) {
        newind();
    } else if (b.listmode == kListMenus) {
        newmenu();
    } else if (b.listmode == kListResources) {
        newxres();
    }
}

}  // namespace

void addutil(int32_t recordid, int32_t idnumber, OSType type) {
    ProjectBrowserData& b = four();
    // The row is kept before the insert, because the insertion row moves on past the new entry and
    // would then point one row too far.
    const int32_t at = b.insertrow;
    const BookEntry e{recordid, idnumber, 0, type};
    insertbook(&e);
    // The old selection is cleared only after the insert, and then the new row alone is marked, so
    // the next Open or Info acts on the new object.
    clearfourflags();
    HandlePtr(b.selflags)[at] = 1;
    showfourlist(true);
}

int16_t newind() {
    ProjectBrowserData& b = four();
    // Memory is tested before anything is made or numbered, so a refusal leaves the project and
    // its directory as they were.
    if (nomemory(kNewEntryMemory)) {
        domessage(kProjectMessages, kMsgNoMemoryForNew, kStopAlert);
        return 0;
    }
    const EditorPrefs& prefs = editorglobals.shell.prefs;
    WindObject w{};
    w.kind = int16_t(RecordKind::wind);
    w.flags = kNewWindowFlags;
    w.nextid = kNewWindowNextId;
    // With a card height of 280 and a width of 420 the frame is 60, 40, 340, 460 (top, left,
    // bottom, right).
    w.rect = RectBE{kNewWindowTop, kNewWindowLeft, int16_t(kNewWindowTop + prefs.cardheight),
                    int16_t(kNewWindowLeft + prefs.cardwidth)};
    RectBE browser = browserframe();
    // The card browser's frame is widened on its right edge first and then moved: a project
    // browser from 10 to 300 across gives 70 to 366.
    browser.right = int16_t(browser.right + kCardBrowserWider);
    w.rect2 = offset(browser, kNewFrameOffset);
    Handle obj = myNewHandleClear(Size(sizeof(WindObject)));
    if (!obj) check(memFullErr, "newind");
    // The whole record is copied before its handles are set. In the other order the zeros of `w`
    // would wipe out the name and script handles.
    std::memcpy(HandlePtr(obj), &w, sizeof w);
    setslot(obj, offsetof(WindObject, name), emptyhandle("newind"));
    setslot(obj, offsetof(WindObject, script), newscript(0));
    int32_t id = 0;
    // addvir gives the object its record id, which the directory entry needs, so the object must
    // be in the project before enter() lists it.
    check(addvir(b.project, &id, obj), "newind");
    enter(id, 0);
    return 1;
}

void newmenu() {
    ProjectBrowserData& b = four();
    if (nomemory(kNewEntryMemory)) {
        domessage(kProjectMessages, kMsgNoMemoryForNew, kStopAlert);
        return;
    }
    MenuObject m{};
    m.kind = int16_t(RecordKind::menu);
    // Unlike a window's second frame, this one keeps the project browser's width and is only
    // moved.
    m.rect = offset(browserframe(), kNewFrameOffset);
    Handle obj = myNewHandleClear(Size(sizeof(MenuObject)));
    if (!obj) check(memFullErr, "newmenu");
    std::memcpy(HandlePtr(obj), &m, sizeof m);
    setslot(obj, offsetof(MenuObject, name), emptyhandle("newmenu"));
    setslot(obj, offsetof(MenuObject, script), newscript(0));
    // A menu without items still has a valid handle of size 0 here, so readers of the object find
    // an empty list and not a null handle.
    setslot(obj, offsetof(MenuObject, items), emptyhandle("newmenu"));
    int32_t id = 0;
    check(addvir(b.project, &id, obj), "newmenu");
    enter(id, 0);
}

void newxres() {
    ProjectBrowserData& b = four();
    if (nomemory(kNewEntryMemory)) {
        domessage(kProjectMessages, kMsgNoMemoryForNew, kStopAlert);
        return;
    }
    // The type is asked before anything is allocated or added, so a cancelled dialog has nothing
    // to undo.
    const OSType type = asknewtype();
    if (!type) return;
    XresObject x{};
    x.kind = int16_t(RecordKind::xres);
    Handle obj = myNewHandleClear(Size(sizeof(XresObject)));
    if (!obj) check(memFullErr, "newxres");
    std::memcpy(HandlePtr(obj), &x, sizeof x);
    setslot(obj, offsetof(XresObject, name), emptyhandle("newxres"));
    setslot(obj, offsetof(XresObject, data), newdata(type));
    int32_t id = 0;
    check(addvir(b.project, &id, obj), "newxres");
    // The type is handed to the directory entry; the object itself is given only its kind, its
    // name and its data.
    enter(id, type);
}

int16_t fouritem(int16_t mode, int16_t item) {
    // On the resources list 13 becomes 14 (Info), and 15 and 16 become the two project items. Item
    // 14 becomes 15, which no case of doedit handles, so it does nothing.
    return mode == kListResources && item >= kFourResourcesFirstShifted ? int16_t(item + 1) : item;
}

void projMP::doedit(int16_t item) {
    ProjectBrowserData& b = four();
    mySetThemeCursor(kThemeWatchCursor);
    // Modes outside the three lists stop here, before the item is translated and the operations
    // are chosen.
    if (b.listmode < kListWindows || b.listmode > kListResources) return;
    item = fouritem(b.listmode, item);
    const ListOperations ops = operations(b.listmode);
    // The screen is locked only when the zoom rectangles are switched off, and not for resources.
    const bool lock = !editorglobals.shell.prefs.usezoomrects && b.listmode != kListResources;
    switch (item) {
    case kFourCut:
        // Cut asks only in the shared project, whereas Clear below asks in any project, having no
        // copy to paste back.
        if (inshared() && !dowarning(kProjectMessages, kMsgClearSharedObjects, kCautionAlert)) break;
        // The objects are removed only if the copy succeeded; otherwise a failed Cut would lose
        // them.
        if (fourcopy()) fourclear();
        break;
    case kFourCopy:
        fourcopy();
        break;
    case kFourPaste:
        fourpaste();
        break;
    case kFourClear:
        if (dowarning(kProjectMessages, inshared() ? kMsgClearSharedObjects : kMsgClearObjects,
                      kCautionAlert))
            fourclear();
        break;
    case kFourSelectAll:
        // Old flags are cleared before the range is set. On an empty list the range is 0 to -1 and
        // selects nothing.
        clearfourflags();
        rangelist(0, bookentries() - 1);
        showfourlist(false);
        break;
    case kFourNew:
        newentry();
        break;
    case kFourOpen:
    case kFourScript:
        // The shell's main loop releases the lock these walks leave.
        if (lock) lockscreen();
        walk(item == kFourOpen ? ops.open : ops.script);
        break;
    case kFourInfo:
        // Info locks the screen for menus only, and it releases the lock itself once the walk is
        // over, also when an operation stopped it early.
        if (lock && b.listmode == kListMenus) lockscreen();
        walk(ops.info);
        if (lock && b.listmode == kListMenus) unlockscreen();
        break;
    case kFourProjectScript:
        // The two project items act on the project as a whole, so they call their hook directly
        // and ignore the selection.
        editorglobals.hooks.projbrowser.scriptfile();
        break;
    case kFourProjectInfo:
        editorglobals.hooks.projbrowser.infofile();
        break;
    default:
        break;
    }
}

}  // namespace pellamy

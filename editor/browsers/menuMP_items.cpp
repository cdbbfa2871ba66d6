// The menu editor's item operations (see menuMP_items.h).
#include "editor/browsers/menuMP_items.h"

#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/menuMP_dialog.h"
#include "editor/browsers/menuMP_window.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy {
namespace {

// Edits a menu's items as one handle of fixed-size entries, each owning further handles for its
// name, script and user properties. doeditmenu routes the Edit commands to the operations, which
// change the list, mark the record through changed() and redraw; installdummy then rebuilds the
// preview from the list. The item list, the selection flags and the insertion row are shared
// state: after items are added or removed, the flags must be sized again before they are indexed
// by the new positions. Entries are moved as raw bytes, so ownership of their handles moves with
// the bytes unless dupentry gives the copy its own.
constexpr int32_t kEntry = sizeof(MenuItemEntry);
// The handles an entry owns, but for its user properties.
constexpr size_t kEntryHandles[] = {offsetof(MenuItemEntry, name), offsetof(MenuItemEntry, script),
                                    offsetof(MenuItemEntry, block26), offsetof(MenuItemEntry, block34),
                                    offsetof(MenuItemEntry, block38)};
// The preview's spacer menus are titled with ten blanks.
constexpr uint8_t kSpacerTitle[] = "\x0A          ";

MenuEditorData& me() {
    return editorglobals.browsers.menu;
}
// The pointer leads into the handle's block and goes stale once the list is resized or moved.
// Callers therefore copy the entry out or fetch the pointer again after a call that may do either.
uint8_t* entryat(Handle list, int32_t index) {
    return HandlePtr(list) + size_t(index) * kEntry;
}
// An invalid handle counts as an empty list, so loops over a clipboard that was never filled
// simply do not run.
int32_t countof(Handle list) {
    return ishandlevalid(list) ? int32_t(GetHandleSize(list) / kEntry) : 0;
}
void changed() {
    checkerr(changevir(editorglobals.browsers.menuproject, me().menurecord), "menuMP", "changevir", __LINE__);
}
// An index past the end of the flags reads as not selected, which covers flags that are shorter
// than the list.
bool selected(int32_t index) {
    return ishandlevalid(me().selflags) && index < int32_t(GetHandleSize(me().selflags)) &&
           HandlePtr(me().selflags)[index] != 0;
}
// Sizes the selection flags to the item count, all clear.
void clearflags() {
    // The size follows the current item count, so this has to run after the list has grown or
    // shrunk, not before.
    const int32_t n = menuitemcount();
    mySetHandleSize(me().selflags, Size(n));
    checkerr(MemError(), "menuMP", "selflags", __LINE__);
    if (n) std::memset(HandlePtr(me().selflags), 0, size_t(n));
}
bool needasian() {
    return editorglobals.core.twobyteinterface && editorglobals.core.scriptcode16 != kScriptNone;
}
// The item's name as shown: the nameless text for an empty one.
void shownname(Handle name, StringPtr text) {
    pellamy::handtostring(name, text);
    if (!text[0]) editorstring(kEditorMessages, kNoNameText, text);
}
// Makes every handle of the entry (and its user properties) its own copy: 0, or 1 when memory ran out
// (the handles not copied yet are cleared, so that the entry owns only copies).
int16_t dupentry(uint8_t* entry) {
    // The first error sticks: later handles are no longer copied but still overwritten with null.
    // If they kept their old values, the copy and its source would both own them, and disposing of
    // one entry would break the other.
    int16_t err = 0;
    for (size_t off : kEntryHandles) {
        const Handle h = peekhandle(entry, off);
        Handle copy{};
        if (ishandlevalid(h) && !err) err = handtonewh(h, &copy);
        pokehandle(entry, off, copy);
    }
    const Handle props = peekhandle(entry, offsetof(MenuItemEntry, userprops));
    Handle copy{};
    if (ishandlevalid(props) && !err) {
        copy = myNewHandle(0);
        // A list that could not be filled completely is still stored in the entry, so dumpentry
        // can dispose of it later.
        if (!copy || copyprop(props, copy) != 0) err = 1;
    }
    pokehandle(entry, offsetof(MenuItemEntry, userprops), copy);
    return err;
}
// Frees what the entry owns but leaves the handle values in its bytes, so the entry must be
// dropped or overwritten afterwards.
void dumpentry(const uint8_t* entry) {
    for (size_t off : kEntryHandles)
        if (const Handle h = peekhandle(entry, off); ishandlevalid(h)) DisposeHandle(h);
    if (const Handle props = peekhandle(entry, offsetof(MenuItemEntry, userprops)); ishandlevalid(props))
        dumprop(props);
}
bool hasid(int32_t id) {
    for (int32_t i = 0; i < menuitemcount(); i++)
        if (peek32(entryat(me().items, i), offsetof(MenuItemEntry, itemid)) == id) return true;
    return false;
}
// Inserts a copy of the 42 bytes at the insertion row and moves the row past it.
void insertentry(const uint8_t* entry) {
    // The entry's handles pass to the list, so the caller must not dispose of them afterwards.
    // qadd takes the position by address, and the entry is written at the index it leaves there.
    // An insertion at row 2 moves the row to 3, so a run of insertions keeps its order.
    int32_t at = me().insertrow;
    checkerr(qadd(me().items, &at, int16_t(kEntry)), "menuMP", "qadd", __LINE__);
    std::memcpy(entryat(me().items, at), entry, kEntry);
    me().insertrow = at + 1;
}
// Copies a stored short string into a text item with the Asian ellipsis rule (direction 1 shows 255).
void asiantext(StringPtr text, int16_t direction) {
    if (needasian()) asianizeStringEllipses(text, direction);
}
void closeitemscript(int32_t itemid) {
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) {
        // The size is tested before the ids are read, since private data that is too short has no
        // second id at that offset.
        if (e.kind != kScriptEditor || e.project != editorglobals.browsers.menuproject ||
            !ishandlevalid(e.privatedata) || GetHandleSize(e.privatedata) < kScriptSecondIdOffset + 4)
            continue;
        const uint8_t* d = HandlePtr(e.privatedata);
        // Item ids are unique only within one menu, so the menu record has to match as well.
        if (peek32(d, kScriptIdOffset) == me().menurecord && peek32(d, kScriptSecondIdOffset) == itemid) {
            editorglobals.hooks.windows.runscript(kMsgClose, 0, e.window);
            return;
        }
    }
}

}  // namespace

// ---- the info dialog's state ----

void itemdialogfill(const uint8_t* entry, ItemDialogState* d) {
    *d = ItemDialogState{};
    const int32_t flags = peek32(entry, offsetof(MenuItemEntry, flags));
    // Box and bit differ by 5: flags of 17 have bits 0 and 4 set, which check items 5 and 9.
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++) {
        d->checked[item] = (flags >> (item - kItemFirstCheck)) & 1;
        d->enabled[item] = 1;
    }
    // A separator opens with boxes 7 to 12 dimmed and clear, the same state itemdialoghit produces
    // when the separator box is turned on.
    if (flags & itemdivideline)
        for (int16_t item = kItemFirstStyle; item <= kItemLastStyle; item++)
            d->enabled[item] = d->checked[item] = 0;
    pellamy::handtostring(peekhandle(entry, offsetof(MenuItemEntry, name)), d->name);
    asiantext(d->name, 1);
    if (const int16_t key = peek16(entry, offsetof(MenuItemEntry, cmdchar))) {
        d->key[0] = 1;
        d->key[1] = uint8_t(key);
    }
}

// Hits outside the check boxes and hits on dimmed boxes change nothing.
void itemdialoghit(ItemDialogState* d, int16_t item) {
    if (item < kItemFirstCheck || item > kItemLastCheck || !d->enabled[item]) return;
    d->checked[item] ^= 1;
    if (item != kItemSeparatorCheck) return;
    for (int16_t k = kItemFirstStyle; k <= kItemLastStyle; k++) {
        d->enabled[k] = d->checked[item] ? 0 : 1;
        if (d->checked[item]) d->checked[k] = 0;
    }
    // Turning the separator on replaces the typed name. Turning it off again only enables the
    // style boxes: the name stays "-" and the disabled box stays checked.
    if (d->checked[item]) {
        d->checked[kItemFirstCheck] = 1;
        d->name[0] = 1;
        d->name[1] = kSeparatorName;
    }
}

// The field holds one character, so an empty field takes whatever is typed, and a filled one takes
// a new character only when that replaces the selection.
bool itemkeyaccepted(const ItemDialogState* d, uint8_t character, bool selection) {
    if (character == kBackspaceCharacter || character == kReturnCharacter) return true;
    return d->key[0] == 0 || selection;
}

// The flags are rebuilt from zero, the reverse of itemdialogfill: items 5 and 9 checked give 1 +
// 16 = 17.
void itemdialogstore(const ItemDialogState* d, uint8_t* entry) {
    int32_t flags = 0;
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++)
        if (d->checked[item]) flags |= int32_t(1) << (item - kItemFirstCheck);
    poke32(entry, offsetof(MenuItemEntry, flags), flags);
    poke16(entry, offsetof(MenuItemEntry, cmdchar), d->key[0] ? int16_t(d->key[1]) : int16_t(0));
    Str255 name;
    // The dialog state is const, so the ellipsis conversion works on a local copy. The length byte
    // is copied too: "New" takes 4 bytes.
    std::memcpy(name, d->name, size_t(d->name[0]) + 1);
    asiantext(name, 0);
    Handle h = peekhandle(entry, offsetof(MenuItemEntry, name));
    if (!ishandlevalid(h)) {
        h = myNewHandle(0);
        pokehandle(entry, offsetof(MenuItemEntry, name), h);
    }
    // An existing name handle is refilled in place, so an entry in the list that holds the same
    // handle gets the new name at once; flags and key reach the list only when the caller copies
    // the entry back.
    pellamy::stringtohand(name, h);
}

// ---- the operations ----

int32_t nextitemid() {
    // Starting at 99 makes an empty list, or one with only smaller ids, give 100. Ids 100 and 105
    // give 106; gaps are not filled.
    int32_t largest = kFirstItemId - 1;
    for (int32_t i = 0; i < menuitemcount(); i++)
        largest = std::max(largest, peek32(entryat(me().items, i), offsetof(MenuItemEntry, itemid)));
    return largest + 1;
}

// Runs the dialog on a byte copy of the entry that shares its handles with the list. An index out
// of range answers 1, as Cancel does, which ends the loop over the selected items in doeditmenu.
int16_t lowitem(int32_t index) {
    if (index < 0 || index >= menuitemcount()) return 1;
    uint8_t entry[kEntry];
    std::memcpy(entry, entryat(me().items, index), kEntry);
    // The user properties are edited on a copy, which only OK and Script keep.
    Handle props = myNewHandle(0);
    const Handle own = peekhandle(entry, offsetof(MenuItemEntry, userprops));
    if (props && ishandlevalid(own)) copyprop(own, props);
    ItemDialogState d;
    itemdialogfill(entry, &d);
    Str255 menuname;
    shownname(peekhandle(HandlePtr(me().menu), offsetof(MenuObject, name)), menuname);
    if (needasian()) asianizeStringEllipsesWithPeriods(menuname);
    const int16_t hit =
        runitemdialog(&d, props, menuname, index + 1, peek32(entry, offsetof(MenuItemEntry, itemid)));
    if (hit == kItemOK || hit == kItemScript) {
        itemdialogstore(&d, entry);
        if (!props) {
            // No copy could be made: the item's own list stays as it was.
        } else if (ishandlevalid(own)) {
            // The item's own list is refilled in place, so the handle stored in the entry stays
            // the same.
            copyprop(props, own);
        } else if (GetHandleSize(props) > 0) {
            Handle list = myNewHandle(0);
            copyprop(props, list);
            pokehandle(entry, offsetof(MenuItemEntry, userprops), list);
        }
    }
    if (props) dumprop(props);
    // The list may have moved while the dialog ran: the entry goes back by its index.
    std::memcpy(entryat(me().items, index), entry, kEntry);
    // A cancelled dialog stored nothing: no mark, so that Quit does not ask to save an unchanged menu.
    if (hit == kItemOK || hit == kItemScript) changed();
    menudrawrows();
    // The script opens after the entry is back in the list, because codeitem reads the id, name
    // and script from there.
    if (hit == kItemScript) {
        codeitem(me().items, index);
        return 1;
    }
    return hit == kItemOK ? 0 : 1;
}

// Brings an open script window forward, or asks the script hook to open one. Both an index out of
// range and a window that was already open answer 0, so a loop over several items goes on.
int16_t codeitem(Handle items, int32_t index) {
    if (index < 0 || index >= countof(items)) return 0;
    const int32_t itemid = peek32(entryat(items, index), offsetof(MenuItemEntry, itemid));
    if (const WindowRef w =
            haswind(kScriptEditor, editorglobals.browsers.menuproject, me().menurecord, itemid, 0)) {
        selectwind(w);
        return 0;
    }
    EditorTarget target;
    target.kind = kObjectMenuItem;
    target.firstid = me().menurecord;
    target.secondid = itemid;
    target.thirdid = itemid;
    target.name = peekhandle(entryat(items, index), offsetof(MenuItemEntry, name));
    target.script = peekhandle(entryat(items, index), offsetof(MenuItemEntry, script));
    Rect global = menuitemrect(index);
    LocalRectToGlobalRect(&global);
    target.zoomfrom = global;
    // The request and its target live on this stack frame, so their addresses are valid only
    // during the call.
    BrowserOpenRequest open{editorglobals.browsers.menuproject, &target};
    const int32_t result =
        editorglobals.hooks.windows.runscript(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0);
    // Makes the menu window's port current again, so that later drawing goes there and not to the
    // window just opened.
    SetPort(GetWindowPort(editorglobals.browsers.menuwindow));
    return int16_t(result);
}

int16_t upropitem(int32_t index) {
    if (index < 0 || index >= menuitemcount()) return 0;
    mySetThemeCursor(kThemeArrowCursor);
    uint8_t* e = entryat(me().items, index);
    Handle copy = myNewHandle(0);
    // Without a working copy there is nothing to edit: the item is left alone and 0 is returned.
    if (!copy) return 0;
    const Handle own = peekhandle(e, offsetof(MenuItemEntry, userprops));
    if (ishandlevalid(own)) copyprop(own, copy);
    EditorTarget target;
    target.kind = kObjectMenuItem;
    // Unlike codeitem, only the third id is filled in here; the first and second keep the target's
    // defaults.
    target.thirdid = peek32(e, offsetof(MenuItemEntry, itemid));
    target.name = peekhandle(e, offsetof(MenuItemEntry, name));
    Rect global = menuitemrect(index);
    LocalRectToGlobalRect(&global);
    target.zoomfrom = global;
    const int16_t result = editorglobals.hooks.editors.dlogprop(copy, &target);
    // The list may have moved while the editor ran.
    e = entryat(me().items, index);
    if (Handle list = peekhandle(e, offsetof(MenuItemEntry, userprops)); ishandlevalid(list)) {
        copyprop(copy, list);
    } else if (GetHandleSize(copy) > 0) {
        list = myNewHandle(0);
        copyprop(copy, list);
        pokehandle(e, offsetof(MenuItemEntry, userprops), list);
    }
    dumprop(copy);
    if (result) changed();
    return result;
}

void newitem() {
    // The room is tested before anything is allocated, so a refusal leaves the list, the flags and
    // the insertion row untouched.
    if (nomemory(kMenuEditorRoom)) {
        domessage(kMenuEditorList, kMenuNoRoomItemText, kStopAlert);
        return;
    }
    // Zeroed bytes give the new item no flags, no command key and null handles for the fields not
    // set below.
    uint8_t entry[kEntry] = {};
    poke32(entry, offsetof(MenuItemEntry, itemid), nextitemid());
    pokehandle(entry, offsetof(MenuItemEntry, name), myNewHandle(0));
    pokehandle(entry, offsetof(MenuItemEntry, script), newscript(kScriptMenuItem));
    insertentry(entry);
    // The flags are sized for the longer list first. insertentry has already moved the row past
    // the item, so an item inserted at row 2 is flagged at 3 - 1 = 2.
    clearflags();
    HandlePtr(me().selflags)[me().insertrow - 1] = 1;
    changed();
    menufixbar();
    menuviewinsert();
    menudrawrows();
}

void killitemclip() {
    EditorBrowsersState& b = editorglobals.browsers;
    // The entries' handles go first, while the array that lists them still exists. The clipboard
    // handle is then nulled, so a second call finds nothing to dispose of.
    for (int32_t i = 0; i < countof(b.itemclip); i++) dumpentry(entryat(b.itemclip, i));
    if (ishandlevalid(b.itemclip)) DisposeHandle(b.itemclip);
    b.itemclip = Handle{};
    b.itemclipcount = 0;
}

void menucopy() {
    killitemclip();
    EditorBrowsersState& b = editorglobals.browsers;
    b.itemclip = myNewHandle(0);
    checkerr(MemError(), "menuMP", "menucopy", __LINE__);
    for (int32_t i = 0; i < menuitemcount(); i++) {
        if (!selected(i)) continue;
        uint8_t entry[kEntry];
        std::memcpy(entry, entryat(me().items, i), kEntry);
        // An entry that was only partly copied is still added, so that killitemclip can free what
        // it owns. Copying then stops and the clipboard holds fewer items than were selected.
        const int16_t err = dupentry(entry);
        checkerr(PtrAndHand(entry, b.itemclip, kEntry), "menuMP", "menucopy", __LINE__);
        b.itemclipcount++;
        if (err) break;
    }
}

void menuclear() {
    int32_t removed = 0;
    const int32_t before = menuitemcount();
    // The flags keep their old positions while the list shrinks, so `was` indexes the flags and
    // `at` the list. With 5 items, flags 1 and 3 set and insertion row 4, the removals happen at 1
    // and then at 2, and the row goes from 4 to 3 to 2, still before the same item.
    for (int32_t was = 0; was < before; was++) {
        if (!ishandlevalid(me().selflags) || !HandlePtr(me().selflags)[was]) continue;
        const int32_t at = was - removed;
        if (at < me().insertrow) me().insertrow--;
        uint8_t entry[kEntry];
        std::memcpy(entry, entryat(me().items, at), kEntry);
        // The script window is closed before dumpentry disposes of the item's script handle.
        closeitemscript(peek32(entry, offsetof(MenuItemEntry, itemid)));
        dumpentry(entry);
        checkerr(qdelete(me().items, at, int16_t(kEntry)), "menuMP", "qdelete", __LINE__);
        removed++;
    }
    changed();
    clearflags();
    // Keeps the top row from lying too far down the shorter list: with 12 items left and lastrow
    // 8, a top row of 6 becomes 4. With fewer items than lastrow it becomes 0.
    const int32_t highest = std::max<int32_t>(0, menuitemcount() - me().lastrow);
    if (me().toprow > highest) me().toprow = highest;
    menufixbar();
    menudrawrows();
}

void menupaste() {
    EditorBrowsersState& b = editorglobals.browsers;
    // Noted before the insertions move the row: pasting 3 items at row 2 leaves the row at 5, so
    // the range selected at the end is 2 to 4.
    const int32_t first = me().insertrow;
    const int32_t n = countof(b.itemclip);
    for (int32_t i = 0; i < n; i++) {
        uint8_t entry[kEntry];
        std::memcpy(entry, entryat(b.itemclip, i), kEntry);
        // The check runs against the list as it grows, so ids given to items pasted earlier in
        // this loop count as taken too.
        if (hasid(peek32(entry, offsetof(MenuItemEntry, itemid))))
            poke32(entry, offsetof(MenuItemEntry, itemid), nextitemid());
        // The clipboard keeps its own handles, so it can be pasted again and later emptied without
        // touching the pasted items.
        const int16_t err = dupentry(entry);
        insertentry(entry);
        if (err) break;
    }
    changed();
    clearflags();
    menufixbar();
    menuviewinsert();
    menudrawrows();
    if (n) menurangelist(first, me().insertrow - 1);
}

void installdummy() {
    // The same three menu ids are used on each rebuild, so the earlier preview menus have to go
    // first.
    deletedummy();
    const MenuRef left = NewMenu(kFirstPreviewMenu, kSpacerTitle);
    const MenuRef right = NewMenu(kLastPreviewMenu, kSpacerTitle);
    Str255 title;
    shownname(peekhandle(HandlePtr(me().menu), offsetof(MenuObject, name)), title);
    const MenuRef menu = NewMenu(kPreviewMenu, title);
    // Item 0 stands for the whole menu, title included.
    if (peek32(HandlePtr(me().menu), offsetof(MenuObject, flags)) & menudisabled) DisableMenuItem(menu, 0);
    for (int32_t i = 0; i < menuitemcount(); i++) {
        const uint8_t* e = entryat(me().items, i);
        const int32_t flags = peek32(e, offsetof(MenuItemEntry, flags));
        // A separator takes none of the settings below. In the appended text "(" is the
        // metacharacter that disables the item and "-" draws the line.
        if (flags & itemdivideline) {
            AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
            continue;
        }
        // A placeholder first, so that no character of the name acts as a menu metacharacter.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        // The item just appended is the last one, so the count is its number; separators are
        // counted as well.
        const int16_t item = CountMenuItems(menu);
        Str255 text;
        shownname(peekhandle(e, offsetof(MenuItemEntry, name)), text);
        SetMenuItemText(menu, item, text);
        if (const int16_t key = peek16(e, offsetof(MenuItemEntry, cmdchar)))
            SetItemCmd(menu, item, uint8_t(key));
        if (flags & itemdisabled) DisableMenuItem(menu, item);
        if (flags & itemcheckmark) CheckMenuItem(menu, item, true);
        if (flags & (itemshiftkey | itemoptionkey | itemcontrolkey)) {
            uint8_t m = 0;
            if (flags & itemshiftkey) m |= kMenuShiftModifier;
            if (flags & itemoptionkey) m |= kMenuOptionModifier;
            if (flags & itemcontrolkey) m |= kMenuControlModifier;
            SetMenuItemModifiers(menu, item, m);
        }
        // The style bits start at bit 3 of the flags: 16 shifted right by 3 gives 2, the
        // platform's italic.
        if (flags & itemstylemask) SetItemStyle(menu, item, uint8_t((flags & itemstylemask) >> 3));
    }
    asianizeMenuEllipses(menu);
    // Inserting before menu 0 appends to the bar, so this order puts the edited menu between the
    // two spacers.
    InsertMenu(left, 0);
    InsertMenu(menu, 0);
    InsertMenu(right, 0);
}

void menurenamed(WindowRef editor) {
    if (editor == editorglobals.browsers.menuwindow && FrontWindow() == editor) installdummy();
}

void doeditmenu(int16_t command) {
    bool any = false;
    for (int32_t i = 0; i < menuitemcount() && !any; i++) any = selected(i);
    switch (command) {
    case kMenuCut:
        // The copy has to come first: menuclear disposes of the selected entries' handles, and the
        // clipboard must own its duplicates by then.
        menucopy();
        menuclear();
        installdummy();
        break;
    case kMenuCopy:
        menucopy();
        break;
    case kMenuPaste:
        menupaste();
        installdummy();
        break;
    case kMenuClear:
        // Clear asks before it removes anything; Cut does not, as its items stay in the clipboard.
        if (!dowarning(kMenuEditorList, kMenuClearText, kCautionAlert)) return;
        menuclear();
        installdummy();
        break;
    case kMenuSelectAll:
        menurangelist(0, menuitemcount() - 1);
        break;
    case kMenuNewItem:
        newitem();
        installdummy();
        break;
    case kMenuItemScripts:
        for (int32_t i = 0; any && i < menuitemcount(); i++)
            if (selected(i) && codeitem(me().items, i) != 0) break;
        break;
    case kMenuItemInfos:
        if (!any) break;
        // Cancel or Script in one dialog ends the round. The preview is still rebuilt, because
        // dialogs answered with OK before it have already changed the list.
        for (int32_t i = 0; i < menuitemcount(); i++)
            if (selected(i) && lowitem(i) != 0) break;
        installdummy();
        break;
    case kMenuScript:
    case kMenuInfo:
        // Only while the project browser that opened the editor is still open.
        if (DeskEntry e; me().browser && getwind(me().browser, &e)) {
            // The editor window is noted before the hook runs; menurenamed then rebuilds the
            // preview only if that window is still the current editor and in front.
            const WindowRef self = editorglobals.browsers.menuwindow;
            editorglobals.hooks.windows.runlist(command == kMenuScript ? kMsgOpenScript : kMsgOpenInfo,
                                                me().menurecord, me().browser);
            if (command == kMenuInfo) menurenamed(self);
        }
        break;
    default:
        break;
    }
}

}  // namespace pellamy

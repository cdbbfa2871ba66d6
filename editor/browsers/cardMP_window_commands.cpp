// The card browser window's messages after opening: clicks with their tracking, keys, the menus and
// their state, printing, and the requests of the layout editor; and the opening of a card, a script or
// user properties in the editors the browser hands them to.
#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/cardMP_info.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/projMP_info.h"
#include "editor/browsers/projMP_window.h"
#include "editor/browsers/winfoMP.h"
#include "editor/browsers/winfoMP_size.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/dialogmenus/menubarRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pellamy {

// Carries out the messages the card browser window gets once it is open, through the single entry
// cardmessage, whose parameter means something else for each message: a packed point, a menu item,
// a key, a record number or a pointer. Clicks, keys, menu choices and requests from other editors
// end in the same few calls, which take a zero-based row of the card list. The window, its first
// visible row, the selection flags and the insertion row live in the shared browser data reached
// by card(). Code that opens an editor tests the window again before drawing, because that editor
// may have closed it.
int32_t cardmessage(int16_t message, intptr_t parameter);

namespace {

CardBrowserData& card() {
    return editorglobals.browsers.card;
}

void check(int16_t err, const char* step) {
    if (err) checkerr(err, "cardMP", step, __LINE__);
}

// The high word is the vertical and the low word the horizontal coordinate: 0x00500064 gives v 80
// and h 100. The casts to int16_t bring back negative coordinates.
Point pointof(intptr_t parameter) {
    return Point{int16_t(uint32_t(parameter) >> 16), int16_t(uint32_t(parameter) & 0xFFFF)};
}

Rect port() {
    Rect r{};
    GetWindowPortBounds(card().window, &r);
    return r;
}

// The row under a local point, kept within the cards.
int32_t rowat(Point local) {
    // Rows are 16 pixels high, hence the shift by 4: with toprow 10, a point 35 pixels below
    // kListTop gives 10 + 2 = 12. An empty list gives 0, which is then no valid row; the inner max
    // keeps the upper bound of the clamp from falling below the lower one.
    return std::clamp<int32_t>(card().toprow + ((local.v - kListTop) >> 4), 0,
                               std::max<int32_t>(cardentries() - 1, 0));
}

// Follows the mouse while its button stays down: a plain click moves the one selected card with it, a
// Shift-click stretches the range from the anchor; above or below the list it scrolls a row.
void track(int32_t anchor, bool extend) {
    // Starts at the anchor, so a plain click that stays on its row selects nothing anew.
    int32_t last = anchor;
    while (WaitMouseUp()) {
        Point mouse{};
        GetMouse(&mouse);
        GlobalToLocal(GetWindowPort(card().window), &mouse);
        const Rect p = port();
        // The scroll comes before the row is worked out, so that rowat uses toprow as it stands
        // after the scroll.
        if (mouse.v < p.top + kHeaderHeight)
            scrollist(card().scrollbar, kControlUpButtonPart);
        else if (mouse.v > p.bottom - kBottomStrip)
            scrollist(card().scrollbar, kControlDownButtonPart);
        const int32_t row = rowat(mouse);
        // Ordering the two ends lets the range grow both ways: with anchor 5 and the mouse on row
        // 2, rows 2 to 5 are selected. The anchor itself stays put.
        if (extend)
            cardrangelist(std::min(anchor, row), std::max(anchor, row));
        else if (row != last)
            cardrangelist(row, row);
        last = row;
    }
}

// Marks the browser's window record changed, holding it for the call.
void windowchanged(const char* step) {
    CardBrowserData& c = card();
    Handle wind{};
    // The handle is not read here. getvir and putvir form a pair around changevir and must stay
    // one, each with the same record.
    check(getvir(c.project, c.windrecord, &wind), step);
    check(changevir(c.project, c.windrecord), step);
    check(putvir(c.project, c.windrecord), step);
}

// The header's pop-up: the window's info dialog, script, user properties and size, as the project
// browser opens them.
void windowmenu(Point where) {
    CardBrowserData& c = card();
    ProjectContext* project = c.project;
    // windnumber counts from 1 and the calls that take a row count from 0, so window 3 is row 2.
    const int32_t row = c.windnumber - 1;
    switch (browserpopup(kCardWindowPopUp, c.window, where)) {
    case 1: {
        Handle wind{};
        // The record stays held while the dialog works on wind. It is marked changed and given
        // back before the script editor is opened, so the two uses of the record don't overlap.
        check(getvir(project, c.windrecord, &wind), "lowind");
        const int16_t item = dlogwindcrutch(project, wind, c.windid, c.windrecord, c.windnumber);
        check(changevir(project, c.windrecord), "lowind");
        check(putvir(project, c.windrecord), "lowind");
        if (item == kWinfoScript) codewindcrutch(row, project);
        break;
    }
    case 2:
        codewindcrutch(row, project);
        windowchanged("lowcodewind");
        break;
    case 3:
        upropwindcrutch(row, project, editorglobals.hooks.browsers.editprops);
        windowchanged("lowupropwind");
        break;
    case 4:
        windowsizerecord(project, c.windrecord, "lowsizewind");
        break;
    // Nothing was chosen, so nothing needs drawing again.
    default:
        return;
    }
    // The window is read afresh and tested, since the commands above run other editors.
    if (IsValidWindowRef(card().window)) {
        const Rect all = port();
        InvalWindowRect(card().window, &all);
    }
}

void click(Point where) {
    // The tests go from the special to the general: scroll bar, header, empty space, context menu,
    // double click, and last the plain selection click. Each case that handles the click returns,
    // so a later test can rely on the earlier ones having failed.
    const EventRecord& event = editorglobals.shell.event;
    ControlRef control = 0;
    if (FindControl(where, card().window, &control) && control == card().scrollbar) {
        TrackControl(control, where, scrollist);
        return;
    }
    // Asked for every click outside the scroll bar, before it is known whether the answer is
    // needed, so that header and list clicks are judged alike.
    const bool twice = ::dclick(event.where, event.when) != 0;
    const bool contextual = IsShowContextualMenuClick(&event);
    if (where.v < kListTop) {
        if (contextual)
            windowmenu(where);
        else if (twice)
            newcard();
        return;
    }
    // Only clicks right of the margin can open a card or its menu. A click in the margin goes
    // straight on to cardclick, even below the last card.
    if (where.h >= kMarginWidth) {
        const int32_t p = card().toprow + ((where.v - kListTop) >> 4);
        if (p < 0 || p >= cardentries()) {
            // A range whose end lies before its start selects nothing, so a click below the last
            // card clears the selection.
            cardrangelist(0, -1);
            return;
        }
        if (contextual) {
            contextcard(p, where);
            return;
        }
        if (twice) {
            // Option is tested before Shift, so with both keys down locard runs.
            if (event.modifiers & kOptionKey)
                locard(p);
            else if (event.modifiers & kShiftKey)
                codecard(p);
            else
                opencard(p, 0);
            return;
        }
    }
    // Copied because event refers to the shell's shared record, while the value is needed again
    // after cardclick has run.
    const uint16_t modifiers = event.modifiers;
    const int32_t from = cardclick(where, modifiers);
    // A negative row from cardclick means there is nothing to track. Shift alone stretches the
    // range; Shift with Command moves a single selected row, as a plain click does.
    if (from >= 0) track(from, (modifiers & kShiftKey) && !(modifiers & kCommandKey));
}

// The Edit menu's and the File menu's state while the browser is in front.
void menusetup() {
    const CardBrowserData& c = card();
    checkwindow(c.window);
    // The browser's own Edit menu has to be installed before its handle is fetched, as the
    // modifiers and flags below are set on that handle.
    installmenu(kBrowserEditResource, kEditMenu);
    const MenuRef edit = GetMenuHandle(kEditMenu);
    for (int16_t item : kCardEditOptionItems) SetMenuItemModifiers(edit, item, kMenuOptionModifier);
    for (int16_t item : {kEditOpenCards, kEditOpenBacks}) SetItemCmd(edit, item, kDownArrowCharacter);
    const CardMenuState state = cardmenustate();
    applymenuflags(edit, state.edit);
    applymenuflags(GetMenuHandle(kFirstWindowMenu), state.browser);
    applymenuflags(GetMenuHandle(kFileMenu), kFileFlagsBrowser);
    filemodifiers();
    // A project that can't be modified has its Save item set to 0, while Save As is set to 1 in
    // either case.
    setsaveitem(c.project->store.cantmodify ? 0 : 1);
    setsaveasitem(1);
    setrunitem();
    // The count of items is also the number of the last one, so this enables the Window menu's
    // last item.
    if (const MenuRef window = GetMenuHandle(kWindowMenu)) EnableMenuItem(window, CountMenuItems(window));
    for (int16_t id : {kFileMenu, kFirstWindowMenu})
        if (const MenuRef menu = GetMenuHandle(id)) asianizeMenuEllipses(menu);
}

// One line a card, of the selected cards or of all when none is selected.
int16_t printlist() {
    const int32_t n = cardentries();
    // This pass only finds out whether a card is selected at all; if none is, the loop below takes
    // every card.
    const uint8_t* flags = HandlePtr(card().selflags);
    bool any = false;
    for (int32_t p = 0; p < n; p++) any = any || flags[p];
    Str255 format;
    editorstring(kReportStrings, kCardReportFormat, format);
    char cformat[256];
    // The string carries its length in the first byte and no terminator, while snprintf needs one.
    // At 255 characters at most, it fits the 256 bytes with the zero added.
    std::memcpy(cformat, format + 1, format[0]);
    cformat[format[0]] = 0;
    int16_t err = 0;
    // The first error from printline ends the list and is returned.
    for (int32_t p = 0; p < n && err == 0; p++) {
        // The flags are reached through the handle again on each pass instead of through the
        // pointer from above, because the calls in the loop may move the block.
        if (any && !HandlePtr(card().selflags)[p]) continue;
        const CardListEntry e = entryat(p, "printlist");
        Str255 cardname, backname;
        check(namevir(card().project, e.cardrecord, cardname), "printlist");
        check(namevir(card().project, e.backrecord, backname), "printlist");
        // The list holds pointers to the two arrays, so the replacement text for an empty name
        // lands in cardname or backname itself.
        for (StringPtr s : {cardname, backname})
            if (s[0] == 0) editorstring(kEditorMessages, kNoNameText, s);
        char cn[256], bn[256];
        std::memcpy(cn, cardname + 1, cardname[0]);
        cn[cardname[0]] = 0;
        std::memcpy(bn, backname + 1, backname[0]);
        bn[backname[0]] = 0;
        char line[512];
        // The format text must take its values in exactly this order and of these types: long,
        // long, string, long, string. The position is printed counting from 1.
        const int len =
            std::snprintf(line, sizeof line, cformat, long(p + 1), long(e.cardid), cn, long(e.backid), bn);
        Str255 text;
        // snprintf returns the length the full text would have had, or a negative number on
        // failure. The clamp turns 300 into 255 and -1 into 0, so the length byte is right and the
        // copy stays inside both buffers.
        text[0] = uint8_t(std::clamp(len, 0, 255));
        std::memcpy(text + 1, line, text[0]);
        err = printline(kReportLine, text);
    }
    return err;
}

void printcards() {
    Str255 title;
    // The title is cut at 255 bytes, the most a length byte can tell.
    const std::string t = WindowTitle(card().window);
    title[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(title + 1, t.data(), title[0]);
    printline(kReportStart, title);
    printlist();
    // A string of length 1 holding one space; the last call gives printline a line to end the
    // report with.
    const uint8_t space[2] = {1, ' '};
    printline(kReportLastLine, space);
}

// Closes the requesting layout editor and opens the card the request steps to.
void cyclecard(const CycleRequest* request) {
    const int32_t n = cardentries();
    // With fewer than two cards there is no other card to step to, and the editor stays open. The
    // same holds when the card is not in the list or the target is the card itself.
    if (n < 2) return;
    const int32_t p = findrecord(request->cardrecord, false);
    if (p < 0) return;
    const int32_t t = cycletarget(request->direction, p, n);
    if (t == p) return;
    // What is needed from the request is read by now. Closing the editor that made it comes last
    // among its uses, and from here on only t counts.
    runmain(kMsgClose, 0, request->editor);
    SetPort(GetWindowPort(card().window));
    cardrangelist(t, t);
    // The insertion row lies just after the card: for row 4 it is 5.
    card().insertrow = t + 1;
    revealrow(card().insertrow);
    carddrawinterior();
    opencard(t, 0);
}

// The object's user properties in the property editor; the object is marked changed when they changed.
void uprop(int32_t position, bool background) {
    // Tested before the record is taken, so this early return leaves no getvir without its putvir.
    if (unreadablerow(position)) return;
    const CardListEntry e = entryat(position, background ? "upropback" : "upropcard");
    const char* step = background ? "upropback" : "upropcard";
    const int32_t record = background ? e.backrecord : e.cardrecord;
    ProjectContext* project = card().project;
    Handle obj{};
    check(getvir(project, record, &obj), step);
    mySetThemeCursor(kThemeArrowCursor);
    // The offsets of the two fields are all that differs between a card and a background here, so
    // one body serves both kinds of record.
    const size_t propsoff = background ? offsetof(BackObject, userprops) : offsetof(CardObject, userprops);
    const size_t nameoff = background ? offsetof(BackObject, name) : offsetof(CardObject, name);
    Handle props = peekhandle(HandlePtr(obj), propsoff);
    // The editor works on a copy, so the object's own list keeps its contents unless the editor
    // reports a change.
    Handle copy = myNewHandle(0);
    if (!copy) check(memFullErr, step);
    if (ishandlevalid(props)) check(copyprop(props, copy), step);
    EditorObjectRequest r{};
    r.kind = background ? kObjectBackground : kObjectCard;
    r.id = background ? e.backid : e.cardid;
    r.name = peekhandle(HandlePtr(obj), nameoff);
    r.zoomfrom = rowrect(position);
    const bool changed = editorglobals.hooks.browsers.editprops(r, copy) != 0;
    // An object without a list whose copy came back with properties gets one, changed or not.
    if (!ishandlevalid(props) && GetHandleSize(copy) > 0) {
        props = myNewHandle(0);
        if (!props) check(memFullErr, step);
        // The record stores the handle as its 32-bit id, in the field that peekhandle read above.
        poke32(HandlePtr(obj), propsoff, int32_t(props.id));
    }
    if (changed) {
        // copyprop takes the source first, so this is the reverse of the copy made before editing.
        // The record is marked changed while it is still held.
        if (ishandlevalid(props)) check(copyprop(copy, props), step);
        check(changevir(project, record), step);
    }
    // The working copy is dropped whether or not anything changed, and the record is given back
    // last.
    dumprop(copy);
    check(putvir(project, record), step);
}

}  // namespace

// Returns 1 for a row that can't be read, 0 when the card's layout was already open and has come
// to the front, and otherwise what the layout editor returns. The context menu passes mode 0 for
// the card and 1 for its background.
int16_t opencard(int32_t position, int16_t mode) {
    if (unreadablerow(position)) return 1;
    const CardListEntry e = entryat(position, "opencard");
    CardBrowserData& c = card();
    if (WindowRef open = cardlayout(c.project, e.cardrecord)) {
        selectwind(open);
        return 0;
    }
    LayoutEditorRequest r;
    r.mode = mode;
    r.packedsize = e.memsize;
    r.cardrecord = e.cardrecord, r.backrecord = e.backrecord, r.windrecord = c.windrecord;
    r.cardid = e.cardid, r.backid = e.backid, r.windid = c.windid;
    r.browser = c.window;
    r.zoomfrom = rowrect(position);
    // Kept in a local because c refers to shared data that the editor may change. The port goes
    // back to the browser only if that window still exists.
    const WindowRef browser = c.window;
    const int16_t result = editorglobals.hooks.browsers.openlayout(c.project, &r);
    if (IsValidWindowRef(browser)) SetPort(GetWindowPort(browser));
    return result;
}

namespace {
int16_t codeobject(int32_t position, bool background) {
    const char* step = background ? "codeback" : "codecard";
    CardListEntry e;
    if (!openablerow(position, step, &e)) return 1;
    CardBrowserData& c = card();
    const int16_t kind = background ? kObjectBackground : kObjectCard;
    const int32_t record = background ? e.backrecord : e.cardrecord;
    // The kind belongs to the search, so a card's script and its background's script count as
    // different windows.
    if (WindowRef open = haswind(kScriptEditor, c.project, record, c.windrecord, kind)) {
        selectwind(open);
        return 0;
    }
    Handle obj{};
    // Held until the editor has returned, since the request's name and script handles come out of
    // this record.
    check(getvir(c.project, record, &obj), step);
    if (background) mySetThemeCursor(kThemeArrowCursor);
    EditorObjectRequest r{};
    r.kind = kind;
    r.record = record;
    r.windrecord = c.windrecord;
    r.id = background ? e.backid : e.cardid;
    r.name = peekhandle(HandlePtr(obj), background ? offsetof(BackObject, name) : offsetof(CardObject, name));
    r.script =
        peekhandle(HandlePtr(obj), background ? offsetof(BackObject, script) : offsetof(CardObject, script));
    r.zoomfrom = rowrect(position);
    const WindowRef browser = c.window;
    ProjectContext* project = c.project;
    const int16_t result = editorglobals.hooks.browsers.openscript(project, &r);
    check(putvir(project, record), step);
    if (IsValidWindowRef(browser)) SetPort(GetWindowPort(browser));
    return result;
}
}  // namespace

int16_t codecard(int32_t position) {
    return codeobject(position, false);
}
int16_t codeback(int32_t position) {
    return codeobject(position, true);
}
void upropcard(int32_t position) {
    uprop(position, false);
}
void upropback(int32_t position) {
    uprop(position, true);
}

// Selects and draws the row first, so the user sees which card the menu is for. Returns 0 in every
// case.
int16_t contextcard(int32_t position, Point where) {
    cardrangelist(position, position);
    carddrawinterior();
    MenuRef menu = loadmenu(kCardContextMenuResource, kContextMenu);
    if (!menu) return 0;
    MenuRef subs[2] = {loadmenu(kContextCardMenu, kContextCardMenu),
                       loadmenu(kContextBackMenu, kContextBackMenu)};
    // Item 1 of the menu gets the card submenu and item 2 the background submenu. Both must be
    // inserted before the pop-up runs, as items find their submenus by menu ID.
    for (int16_t k = 0; k < 2; k++)
        if (subs[k]) {
            InsertMenu(subs[k], kInsertHierarchicalMenu);
            SetMenuItemHierarchicalID(menu, int16_t(k + 1), GetMenuID(subs[k]));
        }
    Point global = where;
    LocalToGlobal(GetWindowPort(card().window), &global);
    // The result has the ID of the chosen menu in its high word and the item in its low word, so
    // item 2 of a submenu is told apart by that ID. Zero means no choice and ends in the outer
    // default.
    const int32_t choice = PopUpMenuSelect(menu, global.v, global.h, 0);
    // The menus are disposed of before the command runs; by then the choice is a plain number.
    for (MenuRef sub : subs)
        if (sub) DisposeMenu(sub);
    DisposeMenu(menu);
    const int16_t item = int16_t(choice & 0xFFFF);
    switch (int16_t(choice >> 16)) {
    case kContextCardMenu:
        switch (item) {
        case 1:
            locard(position);
            break;
        case 2:
            codecard(position);
            break;
        case 3:
            upropcard(position);
            break;
        case 4:
            opencard(position, 0);
            break;
        default:
            break;
        }
        break;
    case kContextBackMenu:
        switch (item) {
        case 1:
            loback(position);
            break;
        case 2:
            codeback(position);
            break;
        case 3:
            upropback(position);
            break;
        case 4:
            opencard(position, 1);
            break;
        default:
            break;
        }
        break;
    default:
        return 0;
    }
    if (IsValidWindowRef(card().window)) {
        const Rect all = port();
        InvalWindowRect(card().window, &all);
        drawcardlist();
    }
    return 0;
}

namespace {

// Cards cut, pasted or cleared: the bar takes the new count and the list is drawn again around the
// insertion row (a paste's cards are its selection).
void relist() {
    // The bar is set to the new count before the insertion row is revealed, and drawing comes last
    // so that it shows the final position.
    if (!IsValidWindowRef(card().window)) return;
    cardfixbar();
    revealrow(card().insertrow);
    carddrawinterior();
}

}  // namespace

int32_t cardmessage(int16_t message, intptr_t parameter) {
    CardBrowserData& c = card();
    switch (message) {
    case kMsgClick:
        click(pointof(parameter));
        break;
    case kMsgEditMenu:
        doedit(int16_t(parameter));
        // Of the Edit commands, these three change the number of cards and therefore need the bar
        // and list brought up to date; the Delete key below needs the same.
        if (parameter == kEditCut || parameter == kEditPaste || parameter == kEditClear) relist();
        break;
    case kMsgMenu5:
        if (parameter == kMenuReplaceBackground)
            replback();
        else if (parameter == kMenuFind)
            cardfindobj();
        break;
    case kMsgKey: {
        const uint8_t key = uint8_t(parameter & 0xFF);
        // Return and Enter take the path of the Edit menu's open command, so both behave alike.
        if (key == kEnterChar || key == kKeyReturn) {
            doedit(kEditOpenCards);
        } else {
            cardkey(key);
            if (key == kKeyDelete) relist();
        }
        break;
    }
    case kMsgCursor:
        mySetThemeCursor(kThemeArrowCursor);
        break;
    case kMsgMenuSetup:
        menusetup();
        break;
    case kMsgDeskClick:
        cardrangelist(0, -1);
        break;
    case kMsgPrint:
        printcards();
        break;
    case kMsgOpenInfo:
    case kMsgOpenScript:
    case kMsgBgInfo:
    case kMsgBgScript: {
        const bool background = message == kMsgBgInfo || message == kMsgBgScript;
        const int32_t p = findrecord(int32_t(parameter), background);
        // The parameter is a record number, not a row. A record that is not in the list is passed
        // over.
        if (p < 0) break;
        if (message == kMsgOpenInfo) locard(p);
        if (message == kMsgOpenScript) codecard(p);
        if (message == kMsgBgInfo) loback(p);
        if (message == kMsgBgScript) codeback(p);
        break;
    }
    case kMsgGoTo:
        // The parameter counts from 1: 3 opens row 2. Numbers outside the list do nothing.
        if (parameter >= 1 && parameter <= cardentries()) {
            drawcardlist();
            opencard(int32_t(parameter - 1), 0);
        }
        break;
    case kMsgNew:
        drawcardlist();
        newcard();
        opencard(0, 0);
        break;
    case kMsgCycleCards:
        cyclecard(reinterpret_cast<const CycleRequest*>(parameter));
        break;
    case kMsgReveal:
        // A null pointer is passed over, as is a record whose card is not listed.
        if (const auto* r = reinterpret_cast<const RevealRecord*>(parameter)) {
            const int32_t p = findrecord(r->firstid, false);
            if (p >= 0) {
                cardrangelist(p, p);
                c.insertrow = p + 1;
                revealrow(c.insertrow);
                carddrawinterior();
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace pellamy

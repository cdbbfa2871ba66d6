// The user-property window's model: the working copy, its rows, loading and saving the pane, the items
// and the new-property dialog (see upropMP.h).
#include "editor/uprop/upropMP.h"

#include "editor/shell/dialogMP_items.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/store/userpropsMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "editor/uprop/upropMP_window.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pellamy {
namespace {

// The font of the pane (Monaco at 12 points) and the width of a space in it.
constexpr int16_t kPaneFont = 4, kPaneSize = 12, kPaneSpaceWidth = 7;

// The one state shared by everything here. `globprops` is the working copy of the list; `rows`
// holds one 32-bit entry index per visible row. `selrow` counts rows, while `lasthitid` is the
// index of the entry being edited in the pane, or -1 when the pane must not be saved. The two
// differ as soon as a private entry is skipped, so rowentry and entryrow convert between them.
EditorUpropState& U() {
    return editorglobals.uprop;
}

// Answers a copy and does no range check, so callers test the index first. A change to the copy
// reaches the list only when written back, as saveprop does.
UserPropEntry entryat(Handle list, int32_t index) {
    UserPropEntry e{};
    std::memcpy(&e, HandlePtr(list) + size_t(index) * sizeof e, sizeof e);
    return e;
}

// Makes a Pascal string, length byte first, cut at kMaxShownName bytes; a missing name gives the
// empty string.
void handlename(Handle h, StringPtr name) {
    name[0] = 0;
    if (!HandleValid(h)) return;
    const Size n = std::min<Size>(GetHandleSize(h), kMaxShownName);
    name[0] = uint8_t(n);
    std::memcpy(name + 1, HandlePtr(h), size_t(n));
}

// The key is a quick filter and the bytes decide, so two names that share a key are still told
// apart. The first match wins, and -1 means none.
int32_t findname(Handle list, ConstStr255Param name) {
    const int32_t n = propcount(list);
    uint32_t key = 0;
    getkey(name, &key);
    for (int32_t i = 0; i < n; i++) {
        const UserPropEntry e = entryat(list, i);
        if (uint32_t(e.key) != key) continue;
        Str255 s;
        handlename(e.name, s);
        if (s[0] == name[0] && std::memcmp(s + 1, name + 1, name[0]) == 0) return i;
    }
    return -1;
}

// WESetStyle acts on the selection, so the whole text is selected for it and the user's own
// selection is put back afterwards.
void setpanestyle(WEReference we) {
    RunStyle style{};
    style.fontFamily = kPaneFont;
    style.pointSize = kPaneSize;
    const int32_t length = WEGetTextLength(we);
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    WESetSelection(0, length, we);
    WESetStyle(weDoFontFamily | weDoPointSize, &style, we);
    WESetSelection(a, b, we);
}

// The pane emptied and inactive, nothing edited.
void emptypane() {
    EditorUpropState& u = U();
    // Set before the pane test, so that a later saveprop(lasthitid) does nothing even when there
    // is no pane.
    u.lasthitid = -1;
    if (!u.propedit) return;
    WEDeactivate(u.propedit);
    WESetSelection(0, WEGetTextLength(u.propedit), u.propedit);
    WEDelete(u.propedit);
    // Otherwise an undo could bring the deleted text back into a pane that belongs to no entry.
    WEClearUndo(u.propedit);
    fixpropbar();
}

// Takes an entry index, not a row. An entry without a row, such as a private one, empties the
// pane. The delete state is read after editprop because that call can reset `lasthitid`.
void selectentry(int32_t index) {
    EditorUpropState& u = U();
    u.selrow = entryrow(index);
    editprop(u.selrow >= 0 ? index : -1);
    u.deleteenabled = u.lasthitid >= 0;
}

}  // namespace

// ---- names ----

int32_t strrncmp(const char* a, const char* b, int32_t n) {
    // Compares backwards from the last characters, at most n of them: `x.ascr` against `.ascr`
    // with n = 5 matches in all five places and gives 0. When a string runs out before n
    // characters, the difference in length is the answer.
    const int32_t la = int32_t(std::strlen(a)), lb = int32_t(std::strlen(b));
    if (la == 0 || lb == 0) return la - lb;
    int32_t i = la - 1, j = lb - 1;
    for (int32_t k = 0; k < n; k++, i--, j--) {
        if (i < 0 || j < 0) return la - lb;
        if (a[i] != b[j]) return int32_t(int8_t(a[i])) - int32_t(int8_t(b[j]));
    }
    return 0;
}

// Folds copies of both strings to lower case first. The uint8_t cast matters because tolower is
// undefined for negative char values.
int32_t strrncasecmp(const char* a, const char* b, int32_t n) {
    std::string x(a), y(b);
    for (char& c : x) c = char(std::tolower(uint8_t(c)));
    for (char& c : y) c = char(std::tolower(uint8_t(c)));
    return strrncmp(x.c_str(), y.c_str(), n);
}

// A script name needs something before its five-character suffix: `.ascr` alone is refused,
// `x.ascr` passes. For names of five characters or fewer *applescript is not written, so the
// caller sets it beforehand.
bool isscriptprop(ConstStr255Param name, bool* applescript) {
    if (name[0] <= 5) return false;
    const std::string s(reinterpret_cast<const char*>(name + 1), name[0]);
    const bool a = strrncasecmp(s.c_str(), ".ascr", 5) == 0;
    const bool j = strrncasecmp(s.c_str(), ".jscr", 5) == 0;
    if (applescript) *applescript = a;
    return a || j;
}

// Names that begin with two underscores get no row in the window, are not loaded into the pane and
// cannot be created in the dialog.
bool isprivateprop(ConstStr255Param name) {
    return name[0] >= 2 && name[1] == '_' && name[2] == '_';
}

// Accepts ASCII letters, digits, `_` and `.`, with no digit in front: `a.b_1` passes, `1a` and
// `__x` fail. The 0x80 test keeps out high bytes that a locale might count as letters.
bool goodpropname(ConstStr255Param name) {
    if (name[0] < 1 || name[0] > kMaxPropName) return false;
    if (std::isdigit(name[1]) || isprivateprop(name)) return false;
    for (int i = 1; i <= name[0]; i++)
        if (!std::isalnum(name[i]) || name[i] >= 0x80)
            if (name[i] != '_' && name[i] != '.') return false;
    return true;
}

// ---- the list operations ----

int32_t propcount(Handle list) {
    // A missing list counts 0, so loops over it need no test of their own; a partial entry at the
    // end is not counted.
    if (!HandleValid(list)) return 0;
    return int32_t(GetHandleSize(list) / kPropEntrySize);
}

void propname(Handle list, int32_t index, StringPtr name) {
    name[0] = 0;
    if (index < 0 || index >= propcount(list)) return;
    handlename(entryat(list, index).name, name);
}

// Answers 1 when an entry was added, 0 when the name exists already, and memFullErr on failure. A
// missing list is created through the pointer, which is how the first property comes back after
// the last was deleted.
int16_t defineprop(Handle* list, ConstStr255Param name) {
    if (!HandleValid(*list)) {
        *list = myNewHandle(0);
        if (!*list) return memFullErr;
    }
    if (findname(*list, name) >= 0) return 0;
    UserPropEntry e{};
    uint32_t key = 0;
    getkey(name, &key);
    e.key = int32_t(key);
    // Both handles are made before the list is touched, so running out of memory here leaves its
    // entries as they were.
    e.name = myNewHandle(name[0]);
    e.value = myNewHandle(0);
    if (!e.name || !e.value) {
        if (e.name) DisposeHandle(e.name);
        if (e.value) DisposeHandle(e.value);
        return memFullErr;
    }
    std::memcpy(HandlePtr(e.name), name + 1, name[0]);
    const int32_t n = propcount(*list);
    // Normally the end of the list. With 20,005 entries the new one goes to position 20,000 and
    // the last 5 move up by one.
    const int32_t at = n > kPropInsertLimit ? kPropInsertLimit : n;
    SetHandleSize(*list, Size(n + 1) * kPropEntrySize);
    if (MemError() != noErr) {
        DisposeHandle(e.name);
        DisposeHandle(e.value);
        return memFullErr;
    }
    // Taken after the resize, which may have moved the block.
    uint8_t* p = HandlePtr(*list);
    std::memmove(p + size_t(at + 1) * kPropEntrySize, p + size_t(at) * kPropEntrySize,
                 size_t(n - at) * kPropEntrySize);
    std::memcpy(p + size_t(at) * kPropEntrySize, &e, sizeof e);
    return 1;
}

// Removes the first entry of that name and answers 1, or 0 when there is none. Removing the last
// entry leaves an empty list, which the caller may dispose.
int16_t removeprop(Handle list, ConstStr255Param name) {
    const int32_t i = findname(list, name);
    if (i < 0) return 0;
    const UserPropEntry e = entryat(list, i);
    if (HandleValid(e.name)) DisposeHandle(e.name);
    if (HandleValid(e.value)) DisposeHandle(e.value);
    const int32_t n = propcount(list);
    uint8_t* p = HandlePtr(list);
    // Closes the gap before the shrink: with 5 entries and i = 1, the 3 after it move down by one.
    std::memmove(p + size_t(i) * kPropEntrySize, p + size_t(i + 1) * kPropEntrySize,
                 size_t(n - i - 1) * kPropEntrySize);
    SetHandleSize(list, Size(n - 1) * kPropEntrySize);
    return 1;
}

// ---- rows ----

int32_t proprowcount() {
    return HandleValid(U().rows) ? int32_t(GetHandleSize(U().rows) / 4) : 0;
}

// Any row outside the list gives -1, so callers can pass a selection of none straight through.
int32_t rowentry(int32_t row) {
    if (row < 0 || row >= proprowcount()) return -1;
    int32_t index = 0;
    std::memcpy(&index, HandlePtr(U().rows) + size_t(row) * 4, 4);
    return index;
}

int32_t entryrow(int32_t index) {
    const int32_t n = proprowcount();
    for (int32_t r = 0; r < n; r++)
        if (rowentry(r) == index) return r;
    return -1;
}

void initproplist() {
    EditorUpropState& u = U();
    if (!HandleValid(u.rows)) u.rows = myNewHandle(0);
    if (!u.rows) return;
    const int32_t n = propcount(u.globprops);
    // Sized for every entry first and cut to the visible ones at the end. With 4 entries of which
    // entry 1 is private, 16 bytes are reserved, indices 0, 2 and 3 are stored, and 12 bytes
    // remain.
    SetHandleSize(u.rows, Size(n) * 4);
    int32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        Str255 name;
        propname(u.globprops, i, name);
        if (isprivateprop(name)) continue;
        std::memcpy(HandlePtr(u.rows) + size_t(count) * 4, &i, 4);
        count++;
    }
    SetHandleSize(u.rows, Size(count) * 4);
    // A selection past the end falls back to the last row, or to -1 when no rows are left.
    if (u.selrow >= count) u.selrow = count - 1;
    // The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs its low
    // bound not above its high one.
    u.toprow = std::clamp<int32_t>(u.toprow, 0, std::max<int32_t>(count - 1, 0));
}

// ---- the pane ----

void editprop(int32_t index) {
    EditorUpropState& u = U();
    const int32_t n = propcount(u.globprops);
    u.lasthitid = n == 0 ? -1 : index;
    if (u.lasthitid < 0 || u.lasthitid >= n || !u.propedit) {
        emptypane();
        return;
    }
    const UserPropEntry e = entryat(u.globprops, index);
    Str255 name;
    handlename(e.name, name);
    // Reached when the index was not taken from a row; emptypane also resets `lasthitid`, so the
    // value cannot be overwritten.
    if (isprivateprop(name)) {
        emptypane();
        return;
    }
    Size length = HandleValid(e.value) ? GetHandleSize(e.value) : 0;
    bool readonly = false;
    // Only the first kMaxPropValue bytes are shown. The pane becomes read only and `lasthitid`
    // becomes -1 below, so the cut text is not saved over the full value.
    if (length > kMaxPropValue) {
        domessage(kPropAlertList, kMsgValueTooLarge, kStopAlert);
        readonly = true;
        length = kMaxPropValue;
    }
    if (nomemory(length * 2)) {
        domessage(kMemoryAlertList, kMsgNoMemoryForValue, kStopAlert);
        emptypane();
        return;
    }
    const WEReference we = u.propedit;
    // The script state of the property shown before must not carry over to one that is not a
    // script.
    u.gEditingScript = u.gEditingAppleScript = u.gEditingJavaScript = 0;
    u.gScriptComponentName[0] = 0;
    bool applescript = false;
    if (isscriptprop(name, &applescript)) {
        u.gEditingScript = 1;
        u.gEditingAppleScript = applescript;
        u.gEditingJavaScript = !applescript;
        const char* component = applescript ? "AppleScript" : "JavaScript";
        u.gScriptComponentName[0] = uint8_t(std::strlen(component));
        std::memcpy(u.gScriptComponentName + 1, component, u.gScriptComponentName[0]);
        u.gCommentChar = applescript ? '-' : '/';
    }
    // An oversized value shown earlier leaves the pane read only, so the flag goes off before the
    // text is replaced; it is set again below only for another such value.
    WEFeatureFlag(featureReadOnly, weBitClear, we);
    WESetSelection(0, WEGetTextLength(we), we);
    WEDelete(we);
    WEFeatureFlag(featureMonoStyled, u.gEditingScript ? weBitClear : weBitSet, we);
    WEFeatureFlag(featureNoColor, u.gEditingScript ? weBitClear : weBitSet, we);
    u.destleft = u.viewleft;
    // Without wrapping, the destination is made 32,000 wide so that lines run on past the view;
    // with it, lines end 4 short of the right edge.
    u.destright = u.wraptext ? u.viewright - 4 : u.destleft + 32000;
    LongRect dest{u.desttop, u.destleft, u.destbottom, u.destright};
    WESetDestRect(&dest, we);
    if (length > 0) WEInsert(HandlePtr(e.value), int32_t(length), Handle{}, Handle{}, we);
    setpanestyle(we);
    if (readonly) {
        u.lasthitid = -1;
        WEFeatureFlag(featureReadOnly, weBitSet, we);
    }
    // An editable value is fully selected, so typing replaces it; a read-only one gets the
    // insertion point at its start.
    if (u.lasthitid < 0)
        WESetSelection(0, 0, we);
    else
        WESetSelection(0, WEGetTextLength(we), we);
    u.vcontrol.value = u.hcontrol.value = 0;
    adjust(u.bounds);
    // Loading is not an edit: it must be neither undoable nor counted as a change.
    WEClearUndo(we);
    WEResetModCount(we);
    if (u.lasthitid >= 0)
        WEActivate(we);
    else
        WEDeactivate(we);
}

void saveprop(int32_t index) {
    EditorUpropState& u = U();
    // An index of -1 does nothing, so callers pass `lasthitid` without testing it first.
    if (index < 0 || index >= propcount(u.globprops) || !u.propedit) return;
    UserPropEntry e = entryat(u.globprops, index);
    const int32_t length = WEGetTextLength(u.propedit);
    if (!HandleValid(e.value)) {
        e.value = myNewHandle(0);
        if (!e.value) return;
        // `e` is a copy, so the new value handle must be written into the list or the entry would
        // not own it.
        std::memcpy(HandlePtr(u.globprops) + size_t(index) * sizeof e, &e, sizeof e);
    }
    SetHandleSize(e.value, length);
    // The text is copied only after a successful resize; on failure the entry keeps its earlier
    // value.
    if (MemError() != noErr) return;
    Handle text = WEGetText(u.propedit);
    if (length > 0) std::memcpy(HandlePtr(e.value), HandlePtr(text), size_t(length));
    WEClearUndo(u.propedit);
    WEResetModCount(u.propedit);
}

// ---- opening, items, closing ----

int16_t openprop(Handle list) {
    EditorUpropState& u = U();
    // Releases what an earlier opening left, so the handles below do not replace live ones.
    closeprop();
    u.globprops = myNewHandle(0);
    if (!u.globprops) return memFullErr;
    // Edits go to this copy, and the caller's list is changed only by the OK item.
    copyprop(list, u.globprops);
    u.lasthitid = -1;
    u.selrow = -1;
    u.toprow = 0;
    u.inliveresize = 0;
    // closeprop keeps the window's rectangle, so a later opening reuses it; the default is for an
    // empty one.
    if (u.upropwdrect.bottom <= u.upropwdrect.top) u.upropwdrect = kPropWindowBounds;
    u.bounds = Rect{0, 0, int16_t(u.upropwdrect.bottom - u.upropwdrect.top),
                    int16_t(u.upropwdrect.right - u.upropwdrect.left)};
    initproplist();
    u.propCharWidth = kPaneSpaceWidth;
    LongRect view{0, 0, 100, 100}, dest{2, 4, 98, 96};
    WEReference we = 0;
    // The working copy and rows are still held on this failure; dlogprop calls closeprop to
    // release them.
    if (WENew(&dest, &view, 0, &we) != noErr) return memFullErr;
    u.propedit = we;
    // The pane draws only when the window draws it (drawterec): its redrawing stays inhibited.
    for (int16_t f : {featureNoRedraw, featureMonoStyled, featureNoColor, featureAutoScroll, featureDragDrop,
                      featureUndo, featureMultiUndo})
        WEFeatureFlag(f, weBitSet, we);
    weconfigure(!u.wraptext, true, !u.wraptext, false, we);
    adjust(u.bounds);
    u.open = 1;
    // Starts on the first visible entry, which need not be entry 0 when private ones precede it.
    if (proprowcount() > 0) {
        u.selrow = 0;
        editprop(rowentry(0));
    } else {
        editprop(-1);
    }
    u.deleteenabled = u.lasthitid >= 0;
    return 0;
}

// Works on a partly opened state and may run twice, since each handle is tested and then cleared.
// The rectangle is recorded only if the window had really opened.
void closeprop() {
    EditorUpropState& u = U();
    if (u.globprops) dumprop(u.globprops);
    u.globprops = Handle{};
    if (HandleValid(u.rows)) DisposeHandle(u.rows);
    u.rows = Handle{};
    if (u.propedit) WEDispose(u.propedit);
    u.propedit = 0;
    if (u.open) u.lastrect = u.upropwdrect;
    u.open = 0;
}

void clickpropRow(int32_t row) {
    EditorUpropState& u = U();
    if (row >= proprowcount()) row = -1;
    // A click on the selected row must not reload the pane, which would throw away unsaved typing.
    if (row == u.selrow && row >= 0) return;
    // Must come before editprop, which replaces both the pane's text and `lasthitid`.
    saveprop(u.lasthitid);
    u.selrow = row;
    editprop(row >= 0 ? rowentry(row) : -1);
    u.deleteenabled = u.selrow >= 0;
    if (u.selrow < 0 && u.propedit) WEDeactivate(u.propedit);
}

// Answers 1 for OK, 0 for Cancel and -1 for the other items, which leave the editing under way.
int16_t propitem(int16_t item, Handle list) {
    EditorUpropState& u = U();
    switch (item) {
    case kPropOK:
        saveprop(u.lasthitid);
        // After the last deletion the working copy is gone or empty. The list's names and values
        // are then disposed before it is cut to 0, because copyprop with no source only sets the
        // size.
        if (propcount(u.globprops) > 0)
            copyprop(u.globprops, list);
        else
            clearprop(list), SetHandleSize(list, 0);
        return 1;
    case kPropCancel:
        return 0;
    case kPropDelete: {
        const int32_t row = u.selrow;
        const int32_t index = rowentry(row);
        if (index < 0) break;
        Str255 name;
        propname(u.globprops, index, name);
        removeprop(u.globprops, name);
        if (propcount(u.globprops) == 0) {
            DisposeHandle(u.globprops);
            u.globprops = Handle{};
        }
        // Indices after the removed entry have shifted, so the old one must not be used for a
        // save.
        u.lasthitid = -1;
        initproplist();
        // The row that moves up takes the selection: of rows 0 to 3, deleting 1 selects 1 and
        // deleting 3 selects 2. Deleting the only row gives -1, which empties the pane.
        u.selrow = std::min(row, proprowcount() - 1);
        editprop(rowentry(u.selrow));
        u.deleteenabled = u.lasthitid >= 0;
        break;
    }
    case kPropNew:
        // Saved before the dialog, because selecting the new entry replaces the pane's text.
        saveprop(u.lasthitid);
        if (dlognewprop()) {
            // The new row is the list's last (or the one at the insert limit).
            initproplist();
            // The same position that defineprop chose: with 20,006 entries now, the new one is at
            // 20,000, not at 20,005.
            selectentry(std::min(propcount(u.globprops) - 1, kPropInsertLimit));
        }
        break;
    case kPropWrap:
        u.wraptext = !u.wraptext;
        if (u.propedit) weconfigure(!u.wraptext, true, !u.wraptext, false, u.propedit);
        adjust(u.bounds);
        break;
    default:
        break;
    }
    return -1;
}

// ---- the new-property dialog ----

int16_t newpropname(ConstStr255Param name) {
    // A refused name answers -1, which keeps the dialog open. A good one answers 1 when added, and
    // 0 when it exists or could not be added.
    if (!goodpropname(name)) {
        PYBeep(1);
        return -1;
    }
    return defineprop(&U().globprops, name) == 1 ? 1 : 0;
}

bool newpropkey(ConstStr255Param text, int16_t start, int16_t end, uint8_t key) {
    constexpr uint8_t kBackspace = 8, kDelete = 127;
    const bool deleting = key == kBackspace || key == kDelete;
    const bool arrow = key >= 28 && key <= 31;
    // Typing over a selection replaces it, so a name that is full or already starts with two
    // underscores still accepts a character then. A digit is refused at the start of the name. OK
    // tests the whole name again through goodpropname.
    const bool over = end > start;
    bool ok;
    if (deleting || arrow)
        ok = true;
    else if (!(std::isalnum(key) && key < 0x80) && key != '_' && key != '.')
        ok = false;
    else if (std::isdigit(key) && (text[0] == 0 || start == 0))
        ok = false;
    else if (text[0] >= kMaxPropName || isprivateprop(text))
        ok = over;
    else
        ok = true;
    if (!ok) PYBeep(1);
    return ok;
}

bool dlognewprop() {
    BrowserDialog d;
    if (!loadbrowserdialog(kNewPropDialog, &d)) return false;
    // Stays off until the name field holds at least one character.
    enableitem(&d, kNewPropOK, false);
    int16_t added = 0;
    // The callbacks capture nothing, so the result travels through this pointer to a local that
    // outlives the dialog's run.
    d.context = &added;
    d.hit = [](BrowserDialog* dialog, int16_t item) {
        if (item == kNewPropCancel) return true;
        if (item == kNewPropName) {
            Str255 name;
            getdialogtext(dialog, kNewPropName, name);
            enableitem(dialog, kNewPropOK, name[0] > 0);
            return false;
        }
        if (item != kNewPropOK) return false;
        Str255 name;
        getdialogtext(dialog, kNewPropName, name);
        const int16_t r = newpropname(name);
        if (r < 0) return false;
        *static_cast<int16_t*>(dialog->context) = r;
        return true;
    };
    d.filter = [](BrowserDialog* dialog, uint8_t c, bool command, int16_t* item) -> int16_t {
        (void)item;
        // Command keys, Return, Enter, Escape and Tab go to the dialog itself, untouched by the
        // name rules.
        if (command || c == 13 || c == 3 || c == 27 || c == 9) return kKeyPass;
        if (dialog->model.focus != kNewPropName) return kKeyPass;
        const DialogItem& field = dialogitem(dialog, kNewPropName);
        Str255 text;
        getdialogtext(dialog, kNewPropName, text);
        return newpropkey(text, field.selstart, field.selend, c) ? kKeyPass : kKeySwallow;
    };
    runbrowserdialog(&d);
    // False also for a name that existed already, so propitem then keeps the current selection.
    return added == 1;
}

// ---- the window ----

int16_t dlogprop(Handle list, const EditorObjectRequest* descriptor) {
    // Failure may come after some handles were made, so closeprop runs here too; the answer 0 is
    // the same as for Cancel.
    if (openprop(list) != 0) {
        closeprop();
        return 0;
    }
    const int16_t result = runpropwindow(list, descriptor);
    closeprop();
    return result;
}

int16_t editpropsMP(const EditorObjectRequest& request, Handle list) {
    return dlogprop(list, &request);
}

int16_t dlogproptarget(Handle list, EditorTarget* target) {
    const EditorObjectRequest request{target->kind, target->firstid, target->secondid, target->thirdid,
                                      target->name, target->script,  target->zoomfrom};
    return dlogprop(list, &request);
}

}  // namespace pellamy

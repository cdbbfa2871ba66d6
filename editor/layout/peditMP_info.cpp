// The info run over the selected objects and the field info dialog (see peditMP_info.h), with what the
// three object info dialogs share (peditMP_info_own.h).
#include "editor/layout/peditMP_info.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/hooksMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_info_own.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/recordstore/transMP_text.h"

#include <cstdlib>
#include <cstring>

namespace pellamy::pedit {

namespace {

// The list handle is a plain array of records, so object i starts at byte i * kSpot.
constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
// These values also index the counters in infospot, so they have to stay 0 to 2 without gaps.
constexpr int16_t kGraphicKind = 0, kButtonKind = 1, kFieldKind = 2;

// The field info dialog's items.
constexpr int16_t kFieldRect = 4, kFieldShadow = 5, kFieldProps = 6, kFieldName = 24, kFieldTabLabel = 37,
                  kFieldTabSize = 38, kFieldFirstStyle = 40, kFieldLastStyle = 43, kFieldBarLabel = 44,
                  kFieldFirstBar = 45, kFieldLastBar = 47, kFieldReadOnly = 48;
// The four styles are consecutive, 300 to 303, in the order of the style radio buttons 40 to 43.
// Style and item are converted by adding or subtracting the bases, so neither range can be
// reordered alone.
constexpr int16_t kRectangleField = 300, kScrollingField = 301, kScrollingList = 303;
constexpr uint32_t kLockedFlag = 0x1000, kAllowObjectsFlag = 0x4000000;
// A bit of the second flags byte, not of the flags word, which is why the read only box is missing
// from kFieldFlags and handled by itself.
constexpr uint8_t kReadOnlyBit = 4;
// A packed text of one style element: its characters begin after the count and that element.
constexpr int32_t kOneRunStart = 2 + 20;

// The check boxes of the field dialog and their bits, in the flags or the list style word.
constexpr FlagCheck kFieldFlags[] = {
    {7, 0x8},        {8, 0x10},        {9, 0x100},      {10, 0x20},     {11, 0x800},
    {12, 0x4000},    {13, 0x2000000},  {14, 0x1},       {22, 0x10000},  {23, 0x20000},
    {33, 0x8000000}, {34, 0x10000000}, {35, 0x4000000}, {36, 0x400000}, {49, 0x40000000},
};
constexpr FlagCheck kListStyles[] = {{15, 0x08}, {16, 0x04}, {17, 0x10}, {18, 0x80},
                                     {19, 0x02}, {20, 0x40}, {21, 0x20}};
// The items of the text styles alone, and of the list styles alone.
constexpr int16_t kTextItems[] = {
    7, 8, 9, 10, 11, 12, 22, 23, 35, 36, kFieldTabLabel, kFieldTabSize, kFieldReadOnly};
constexpr int16_t kListItems[] = {15, 16, 17, 18, 19, 20, 21, 49};

bool istextstyle(int16_t style) {
    return style == kRectangleField || style == kScrollingField;
}
bool isscrolling(int16_t style) {
    return style == kScrollingField || style == kScrollingList;
}

// Items in neither table, such as 13, 14, 33 and 34, are left as they are for every style. Style
// 302 shows the list items but no scroll bar sizes. Hidden boxes keep their values, and these are
// still read when the dialog is confirmed.
void fieldvisibility(InfoDialog* d, int16_t style) {
    const bool text = istextstyle(style);
    for (const int16_t n : kTextItems) showinfo(d, n, text);
    for (const int16_t n : kListItems) showinfo(d, n, !text);
    for (int16_t n = kFieldBarLabel; n <= kFieldLastBar; n++) showinfo(d, n, isscrolling(style));
}

// A tab size typed: optional blanks and a sign, then digits; no digits is 0.
int32_t typednumber(const std::string& t) {
    // Reading stops at the first character that is not a digit: " -12x" gives -12, "12.5" gives 12
    // and "abc" gives 0.
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') i++;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int32_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; i++) v = v * 10 + (t[i] - '0');
    return negative ? -v : v;
}

}  // namespace

// ---- what the info dialogs share ----

Handle spotslot(const SpotRecord& s, size_t offset) {
    return peekhandle(&s, offset);
}
void setspotslot(SpotRecord& s, size_t offset, Handle h) {
    pokehandle(&s, offset, h);
}

// Fills the dialog's four text parameters: the object's number among its kind, its id, the name of
// the card or background followed by a closing phrase, and the style text. The field dialog passes
// an empty style.
void infoparams(InfoDialog* d, const SpotRecord& s, int32_t number, const std::string& style) {
    const LayoutEditorData& m = mirror();
    const bool back = m.layer == kLayerBackground;
    Str255 name{};
    Handle record = back ? m.backrecord : m.cardrecord;
    if (HandleIsLive(record))
        pellamy::handtostring(
            peekhandle(HandlePtr(record), back ? offsetof(BackObject, name) : offsetof(CardObject, name)),
            name);
    // An empty name here means either that no record is loaded or that the record has no name;
    // both get the untitled text.
    if (name[0] == 0) editorstring(kEditorMessages, kUntitledText, name);
    Str255 tail{};
    editorstring(kLayoutMessages, back ? kOfBackgroundText : kOfCardText, tail);
    d->params[0] = std::to_string(number);
    d->params[1] = std::to_string(s.id);
    d->params[2] = std::string(reinterpret_cast<const char*>(name + 1), name[0]) +
                   std::string(reinterpret_cast<const char*>(tail + 1), tail[0]);
    d->params[3] = style;
}

// Gives a nameless object an empty name handle so that there is always one to read. Every way out
// of the dialog therefore has to reach dropemptyname, directly or through takename.
void shownname(InfoDialog* d, int16_t item, SpotRecord* s) {
    Handle name = spotslot(*s, offsetof(SpotRecord, name));
    if (!HandleIsLive(name)) {
        name = NewHandle(0);
        setspotslot(*s, offsetof(SpotRecord, name), name);
    }
    Str255 text{};
    pellamy::handtostring(name, text);
    setinfotext(d, item, std::string(reinterpret_cast<const char*>(text + 1), text[0]), true);
}

// An object without a name holds a null handle, not an empty one. The slot is cleared along with
// the disposal so the record doesn't keep a dead handle.
void dropemptyname(SpotRecord* s) {
    Handle name = spotslot(*s, offsetof(SpotRecord, name));
    if (HandleIsLive(name) && GetHandleSize(name) == 0) {
        DisposeHandle(name);
        setspotslot(*s, offsetof(SpotRecord, name), nilhandle);
    }
}

void showchecks(InfoDialog* d, std::span<const FlagCheck> checks, uint32_t word) {
    for (const FlagCheck& c : checks) setinfovalue(d, c.item, (word & c.bit) ? 1 : 0);
}

// Bits that no table entry names pass through from the word given, so the caller decides what
// survives: from 0x1000, with only item 7 (bit 0x8) ticked, the result is 0x1008.
uint32_t takechecks(InfoDialog* d, std::span<const FlagCheck> checks, uint32_t word) {
    for (const FlagCheck& c : checks) word = infovalue(d, c.item) ? word | c.bit : word & ~c.bit;
    return word;
}

void takename(InfoDialog* d, int16_t item, SpotRecord* s) {
    std::string typed = infotext(d, item);
    // The length of a Str255 is one byte, so a typed name of 300 characters is cut to its first
    // 255 before the copy.
    if (typed.size() > 255) typed.resize(255);
    Str255 text;
    text[0] = uint8_t(typed.size());
    std::memcpy(text + 1, typed.data(), typed.size());
    Handle name = spotslot(*s, offsetof(SpotRecord, name));
    // The handle can be gone by now even though shownname made one, because the dialog drops an
    // empty name after the property editor closes.
    if (!HandleIsLive(name)) {
        name = NewHandle(0);
        setspotslot(*s, offsetof(SpotRecord, name), name);
    }
    pellamy::stringtohand(text, name);
    // A script editor window open on this object carries its name, so the title and the windows
    // menu are renewed. This comes before dropemptyname, which may dispose of the handle the title
    // is made from.
    if (const WindowRef script =
            haswind(kScriptEditor, layoutstate().project, mirror().layerid, s->id, kObjectSpot)) {
        maketitle(name, kTitleScriptEditor, kObjectSpot, script, s->id);
        buildwindmenu();
    }
    dropemptyname(s);
}

// The dialog edits this working copy, so dropping it leaves the object's own properties alone. An
// object without properties gives an empty handle; the result is null when no handle could be
// made.
Handle copyprops(const SpotRecord& s) {
    Handle copy = NewHandle(0);
    Handle props = spotslot(s, offsetof(SpotRecord, userprops));
    if (copy && HandleIsLive(props)) copyprop(props, copy);
    return copy;
}

// The request carries a name handle, so a nameless object gets an empty one first; the caller has
// to call dropemptyname afterwards. Edits go to the working copy and reach the object only through
// takeprops.
void editprops(SpotRecord* s, Handle copy) {
    if (!HandleIsLive(spotslot(*s, offsetof(SpotRecord, name))))
        setspotslot(*s, offsetof(SpotRecord, name), NewHandle(0));
    EditorObjectRequest r{};
    r.kind = kObjectSpot;
    r.record = mirror().layerid;
    r.windrecord = mirror().windrecord;
    r.id = s->id;
    r.name = spotslot(*s, offsetof(SpotRecord, name));
    r.script = nilhandle;
    r.zoomfrom = Rect{s->bounds.top, s->bounds.left, s->bounds.bottom, s->bounds.right};
    editorglobals.hooks.browsers.editprops(r, copy);
}

void takeprops(SpotRecord* s, Handle copy) {
    Handle props = spotslot(*s, offsetof(SpotRecord, userprops));
    // A properties handle is made only when there is something to store. An object that already
    // has one is given even an empty copy, so that removed properties are carried over too.
    if (!HandleIsLive(props) && HandleIsLive(copy) && GetHandleSize(copy) > 0) {
        props = NewHandle(0);
        setspotslot(*s, offsetof(SpotRecord, userprops), props);
    }
    if (HandleIsLive(props)) copyprop(copy, props);
}

void releaseprops(Handle copy) {
    if (HandleIsLive(copy)) dumprop(copy);
}

// Reduces packed text to its first style element. With three elements the characters start at 2 +
// 3 * 20 = 62; in a text of 100 bytes the 38 bytes from there move down to 22 and the size becomes
// 60. Text with one element or none, or whose range can't be read, stays as it is.
void onestylerun(SpotRecord* s) {
    Handle text = spotslot(*s, offsetof(SpotRecord, contents));
    int32_t start = 0, end = 0;
    if (!HandleIsLive(text) || packedtextrange(text, &start, &end) != 0 || start <= kOneRunStart) return;
    const int32_t size = GetHandleSize(text);
    // Source and destination may overlap, hence memmove. The bytes after the characters move
    // along, and the handle shrinks only afterwards, since shrinking first would cut off the end.
    std::memmove(HandlePtr(text) + kOneRunStart, HandlePtr(text) + start, size_t(size - start));
    poke16(HandlePtr(text), 0, 1);
    SetHandleSize(text, size - (start - kOneRunStart));
}

// ---- the field info dialog ----

int16_t dlogfield(SpotRecord* copy, int32_t number, Handle list) {
    // Works on the caller's copy of the record; the list entry changes only when infospot writes
    // the copy back. When the dialog can't be loaded the result is the same as a drop, which ends
    // the run.
    InfoDialog d;
    if (!loadinfodialog(kFieldInfoDialog, &d)) return kInfoDrop;
    infoparams(&d, *copy, number, std::string());
    const uint32_t flags = uint32_t(copy->flags);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(copy);
    const uint16_t liststyle = uint16_t(peek16(raw, spotliststyleoff));
    showchecks(&d, kFieldFlags, flags);
    showchecks(&d, kListStyles, liststyle);
    setinfovalue(&d, kFieldReadOnly, (raw[spotflags2off] & kReadOnlyBit) ? 1 : 0);
    setinfotext(&d, kFieldTabSize, std::to_string(raw[spottabsizeoff]));
    const int16_t oldstyle = copy->style;
    // A style outside 300 to 303 has no radio button and is shown as 300, which is then what a
    // confirmation stores.
    const int16_t shownstyle =
        oldstyle >= kRectangleField && oldstyle <= kScrollingList ? oldstyle : kRectangleField;
    doradio(&d, kFieldFirstStyle, kFieldLastStyle, int16_t(kFieldFirstStyle + shownstyle - kRectangleField));
    // There are three size buttons, so a size above 2 selects the last one.
    doradio(&d, kFieldFirstBar, kFieldLastBar,
            int16_t(kFieldFirstBar + std::min<int16_t>(getScrollBarSize(raw), 2)));
    fieldvisibility(&d, shownstyle);
    shownname(&d, kFieldName, copy);
    // The shadow dialog changes these two locals, which are stored in the record only after
    // confirmation.
    int16_t mode = peek16(raw, spotmodeoff), shadow = peek16(raw, spotshadowoff);
    Handle props = copyprops(*copy);
    // The returned state has to go back to ReEnableMenuBar on both ways out below.
    const uint32_t menus = DisableMenuBar();

    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        // Asking for the script also ends the dialog, and from here on it counts as a
        // confirmation: the settings are stored and only the returned item differs.
        if (item == kInfoConfirm || item == kInfoDrop || item == kInfoScript) break;
        if (item == kFieldRect) {
            dlogrect(copy, 1);
        } else if (item == kFieldShadow) {
            dlogshad(&mode, &shadow);
        } else if (item == kFieldProps) {
            editprops(copy, props);
            dropemptyname(copy);
        } else if (item >= kFieldFirstStyle && item <= kFieldLastStyle) {
            doradio(&d, kFieldFirstStyle, kFieldLastStyle, item);
            fieldvisibility(&d, int16_t(kRectangleField + item - kFieldFirstStyle));
        } else if (item >= kFieldFirstBar && item <= kFieldLastBar) {
            doradio(&d, kFieldFirstBar, kFieldLastBar, item);
        } else if (const DialogItem* it = infoitem(&d, item); it && ItemKind(*it) == kItemCheckBox) {
            toggleinfo(&d, item);
        }
    }
    // Frees what the dialog made for itself: an empty name and the property copy. The record copy
    // may already hold a changed rectangle, but infospot discards it.
    if (item == kInfoDrop) {
        dropemptyname(copy);
        releaseprops(props);
        ReEnableMenuBar(menus);
        return item;
    }

    uint8_t* bytes = reinterpret_cast<uint8_t*>(copy);
    // Starts from the locked bit alone, because it has no check box here and would otherwise be
    // lost. Other bits without a box end up clear.
    copy->flags = int32_t(takechecks(&d, kFieldFlags, flags & kLockedFlag));
    bytes[spotflags2off] =
        uint8_t((bytes[spotflags2off] & ~kReadOnlyBit) | (infovalue(&d, kFieldReadOnly) ? kReadOnlyBit : 0));
    const uint16_t newlist = uint16_t(takechecks(&d, kListStyles, 0));
    const int16_t newstyle = int16_t(kRectangleField + chosenradio(&d, kFieldFirstStyle, kFieldLastStyle));
    takename(&d, kFieldName, copy);
    // The tab size is a single byte, so the low eight bits are kept: 260 is stored as 4.
    bytes[spottabsizeoff] = uint8_t(typednumber(infotext(&d, kFieldTabSize)) & 0xFF);
    poke16(bytes, spotmodeoff, mode);
    poke16(bytes, spotshadowoff, shadow);
    takeprops(copy, props);
    releaseprops(props);

    // The field's live text goes back into its record and the record leaves the cache, so that it is
    // made again from the new settings; a text field that becomes a list keeps one style run and
    // loses its embedded objects.
    weqcut(list, copy);
    putdownspotwerec(list, copy, 1);
    if (istextstyle(oldstyle) && !istextstyle(newstyle)) {
        onestylerun(copy);
        clearalt(bytes);
        // The box for this bit is hidden for list styles but keeps its tick, so takechecks may
        // just have set it; a list must not keep it.
        copy->flags = int32_t(uint32_t(copy->flags) & ~kAllowObjectsFlag);
    }
    copy->style = newstyle;
    // The list style word shares its place with the text instance of the text styles: it is a list's
    // alone.
    if (!istextstyle(newstyle)) poke16(bytes, spotliststyleoff, int16_t(newlist));
    if (isscrolling(newstyle))
        setScrollBarSize(bytes, int16_t(chosenradio(&d, kFieldFirstBar, kFieldLastBar)));
    ReEnableMenuBar(menus);
    return item;
}

// ---- the run ----

int16_t infospot(Handle list) {
    // An open field or graphic is selected and put down before the run, so that it is among the
    // objects visited and its record in the list is up to date when copied.
    if (openfield().index >= 0 && openfield().spots == list) {
        selone(list, openfield().index);
        putdownfield(list);
    }
    if (opengraph().index >= 0 && opengraph().spots == list) {
        selone(list, opengraph().index);
        putdowngraph(list);
    }
    spotdo(list);
    int32_t counts[3] = {0, 0, 0};
    // The list is checked, measured and dereferenced anew on each pass, because the dialogs run in
    // between and its block may move or change size.
    for (int32_t i = 0; HandleIsLive(list) && i < GetHandleSize(list) / kSpot; i++) {
        SpotRecord copy;
        std::memcpy(&copy, HandlePtr(list) + i * kSpot, kSpot);
        // Other kinds are skipped and not counted; they would index outside counts.
        if (copy.kind < kGraphicKind || copy.kind > kFieldKind) continue;
        // Counted before the selection test, so the number is the object's place among all of its
        // kind: in the order button, field, button, the last one is button 2 even if it alone is
        // selected.
        const int32_t number = ++counts[copy.kind];
        if (copy.selected == 0) continue;
        int16_t result = kInfoDrop;
        if (copy.kind == kButtonKind)
            result = dlogbutton(&copy, number, mirror().layer == kLayerBackground);
        else if (copy.kind == kFieldKind)
            result = dlogfield(&copy, number, list);
        else
            result = dlograph(&copy, number, list, i);
        // A drop ends the whole run, not just this object. Objects confirmed earlier keep their
        // changes, as they are already in the list.
        if (result == kInfoDrop) return -1;
        // An object that was made invisible doesn't stay selected.
        if ((uint32_t(copy.flags) & kVisibleFlag) == 0) copy.selected = 0;
        std::memcpy(HandlePtr(list) + i * kSpot, &copy, kSpot);
        // The layer is marked as changed for each object written back, so a later drop can't leave
        // earlier changes unrecorded.
        checkerr(changevir(layoutstate().project, mirror().layerid), "PinfoMP", "infospot", __LINE__);
        invalspot(list, int16_t(i));
        // The script opens only after the settings are stored, and the selected objects after this
        // one get no dialog.
        if (result == kInfoScript) return codespot(list, i);
    }
    return 0;
}

}  // namespace pellamy::pedit

// The card and background info dialogs (see cardMP_info.h).
#include "editor/browsers/cardMP_info.h"

#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/core/fatalMP.h"
#include "editor/core/layoutdataMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pellamy {
namespace {

// The spot list is a plain array with this many bytes to a record.
constexpr int32_t kSpotSize = 98;
// The kinds as stored in a spot. The dialogs count in another order: buttons, fields, graphics.
constexpr int16_t kSpotGraphic = 0, kSpotButton = 1, kSpotField = 2;

CardBrowserData& card() {
    return editorglobals.browsers.card;
}

void check(int16_t err, const char* step) {
    if (err) checkerr(err, "cardMP", step, __LINE__);
}

// Makes a Pascal string, whose length byte allows 255 characters: a 300-byte handle gives its
// first 255, an invalid one the empty string.
void handletostr(Handle h, StringPtr s) {
    const size_t n = ishandlevalid(h) ? std::min<size_t>(size_t(GetHandleSize(h)), 255) : 0;
    s[0] = uint8_t(n);
    if (n) std::memcpy(s + 1, HandlePtr(h), n);
}

// Resizes the existing handle instead of making a new one, so the record that refers to it needs
// no update. The pointer is taken after the resize, which can move the block.
void strtohandle(ConstStr255Param s, Handle h, const char* step) {
    mySetHandleSize(h, Size(s[0]));
    check(MemError(), step);
    if (s[0]) std::memcpy(HandlePtr(h), s + 1, s[0]);
}

std::string str(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string number(int32_t n) {
    return std::to_string(n);
}

// The window's name as the dialogs show it.
void windowname(StringPtr name) {
    // The fallback for a nameless window is put in last, after the ellipsis conversion, so the
    // message text is shown as it is.
    handletostr(peekhandle(HandlePtr(card().wind), offsetof(WindObject, name)), name);
    if (needAsianEllipses()) ::asianizeStringEllipsesWithPeriods(name);
    if (name[0] == 0) editorstring(kEditorMessages, kNoNameText, name);
}

// Every layout window of the project that edits the background (its background layer) takes the
// background's new name in its title.
void retitlelayouts(ProjectContext* project, int32_t backrecord, Handle name) {
    DeskEntry w;
    for (int16_t k = 0; windat(k, &w); k++) {
        // The private data is copied out only when the handle is live and large enough for a
        // LayoutEditorData; the copy would otherwise read past its end.
        if (w.kind != kLayoutEditor || w.project != project || !HandleIsLive(w.privatedata) ||
            GetHandleSize(w.privatedata) < Size(sizeof(LayoutEditorData)))
            continue;
        LayoutEditorData d;
        std::memcpy(static_cast<void*>(&d), HandlePtr(w.privatedata), sizeof d);
        // A layout window on the same background but showing another layer keeps its title.
        if (d.layer == kLayerBackground && d.backid == backrecord)
            maketitle(name, kTitleLayoutEditor, kObjectBackground, w.window, d.backnumber);
    }
}

// The name item: the name in Asian ellipsis form when needed, all of it selected.
void showname(BrowserDialog* d, int16_t item, Handle name) {
    // Only the shown string is converted, not the record's handle, and typedname turns the text
    // back when it is read. In the Asian form, button titles that end in byte 0xC9 get 0xFF there
    // too.
    Str255 s;
    handletostr(name, s);
    if (needAsianEllipses()) ::asianizeStringEllipses(s, 1);
    setdialogtext(d, item, s);
    d->model.focus = item;
    if (needAsianEllipses())
        for (DialogItem& i : d->model.items)
            if (ItemKind(i) == kItemButton && !i.text.empty() && uint8_t(i.text.back()) == 0xC9)
                i.text.back() = char(0xFF);
}

// Fills six items in a row from first: visible buttons, fields and graphics, then the hidden ones
// in the same order. Hidden fields, for instance, go to first + 4.
void showcounts(BrowserDialog* d, int16_t first, Handle spots) {
    const SpotCounts n = countspots(spots);
    for (int16_t k = 0; k < 3; k++) {
        dialogitem(d, int16_t(first + k)).text = number(n.visible[k]);
        dialogitem(d, int16_t(first + 3 + k)).text = number(n.hidden[k]);
    }
}

// The user-property list of the object stored from the dialog's copy.
void storeprops(Handle obj, size_t offset, Handle copy, const char* step) {
    // An object without a list gets one only when the copy has content, and the new handle's id is
    // then written into the record at offset. An existing list is overwritten even by an empty
    // copy, so that removing all properties takes effect.
    Handle props = peekhandle(HandlePtr(obj), offset);
    if (!ishandlevalid(props) && GetHandleSize(copy) > 0) {
        props = myNewHandle(0);
        if (!props) check(memFullErr, step);
        poke32(HandlePtr(obj), offset, int32_t(props.id));
    }
    if (ishandlevalid(props)) check(copyprop(copy, props), step);
}

// The property editor works on this copy, so Cancel leaves the object's list untouched. The result
// is a valid handle even for an object without properties; the caller must release it with
// dumprop.
Handle copyof(Handle props, const char* step) {
    Handle copy = myNewHandle(0);
    if (!copy) check(memFullErr, step);
    if (ishandlevalid(props)) check(copyprop(props, copy), step);
    return copy;
}

// The name typed, its ellipsis back in the ordinary form.
void typedname(BrowserDialog* d, int16_t item, StringPtr name) {
    getdialogtext(d, item, name);
    ::asianizeStringEllipses(name, 0);
}

void invalbrowser() {
    const WindowRef w = card().window;
    if (!IsValidWindowRef(w)) return;
    // The bounds are moved to the window's own coordinates, which start at 0: a top of 40 and a
    // bottom of 340 become 0 and 300.
    Rect all = WindowBounds(w);
    all = Rect{0, 0, int16_t(all.bottom - all.top), int16_t(all.right - all.left)};
    InvalWindowRect(w, &all);
}

// The key is unsigned, but the list entries hold it as a signed number; the cast is meant to keep
// the bits. It stays 0 if getkey sets nothing.
int32_t uint32ofkey(ConstStr255Param name) {
    uint32_t key = 0;
    getkey(name, &key);
    return int32_t(key);
}

// ---- the card dialog ----

struct CardDialog {
    // The working copy of the user properties, stored into the card unless the dialog is
    // cancelled.
    Handle copy;
    EditorObjectRequest request;
};

// Answering true ends the dialog, and the item that ended it tells locard what to open next. The
// properties button edits the copy and leaves the dialog open.
bool cardhit(BrowserDialog* d, int16_t item) {
    auto* c = static_cast<CardDialog*>(d->context);
    switch (item) {
    case kInfoOK:
    case kInfoCancel:
    case kInfoScript:
    case kInfoLayout:
    case kInfoBackground:
        return true;
    case kInfoProps:
        editorglobals.hooks.browsers.editprops(c->request, c->copy);
        return false;
    default:
        return false;
    }
}

// ---- the background dialog ----

struct BackDialog {
    Handle copy;
    EditorObjectRequest request;
    // A byte copy of the background's fixed part, used as scratch for flags and size. Its handle
    // fields still refer to the object's own data, so they must not be released through it.
    BackObject tempback;
    // In the order of the popup's lines; popup value v stands for entry v - 1.
    std::vector<BackSize> sizes;
    int16_t windwidth, windheight;
};

// Makes the popup follow the size in tempback. The value counts from 1 and is 1 even when there
// are no sizes, hence the bounds test before a line is read.
void showsize(BrowserDialog* d, BackDialog* b) {
    DialogItem& popup = dialogitem(d, kBackSizes);
    popup.value = sizechoice(b->sizes, b->tempback.width, b->tempback.height);
    if (popup.value >= 1 && size_t(popup.value) <= popup.lines.size())
        popup.text = popup.lines[size_t(popup.value - 1)];
}

// Called when the dialog opens and when a size is picked, but not while one is typed, so the text
// under the cursor isn't rewritten.
void showsizetexts(BrowserDialog* d, const BackDialog* b) {
    Str255 s;
    longtostring(b->tempback.height, s);
    setdialogtext(d, kBackHeight, s);
    longtostring(b->tempback.width, s);
    setdialogtext(d, kBackWidth, s);
}

bool backhit(BrowserDialog* d, int16_t item) {
    auto* b = static_cast<BackDialog*>(d->context);
    switch (item) {
    case kInfoOK:
    case kInfoCancel:
    case kInfoScript:
    case kInfoLayout:
        return true;
    case kInfoProps:
        editorglobals.hooks.browsers.editprops(b->request, b->copy);
        return false;
    case kBackHeight:
    case kBackWidth: {
        Str255 s;
        getdialogtext(d, item, s);
        // Here -1 means no number: "12a" goes 1, 12, -1, and an empty text starts there. Once v
        // exceeds kMostBackSize another digit also gives -1, so a long row of digits can't
        // overflow.
        int64_t v = s[0] ? 0 : -1;
        for (uint8_t k = 1; k <= s[0] && v >= 0; k++)
            v = (s[k] >= '0' && s[k] <= '9' && v <= kMostBackSize) ? v * 10 + (s[k] - '0') : -1;
        // A size out of range is ignored rather than reported, so tempback keeps the last valid
        // one. This lets the user pass through short values while typing.
        if (v >= kLeastBackSize && v <= kMostBackSize) {
            (item == kBackHeight ? b->tempback.height : b->tempback.width) = int16_t(v);
            showsize(d, b);
        }
        return false;
    }
    case kBackSizes: {
        const int16_t v = dialogitem(d, kBackSizes).value;
        // Choice 1 has no size of its own and changes nothing. Choice 2 takes the window size
        // measured when the dialog opened.
        if (v >= 1 && size_t(v) <= b->sizes.size() && v != 1) {
            if (v == 2) {
                b->tempback.width = b->windwidth;
                b->tempback.height = b->windheight;
            } else {
                b->tempback.width = b->sizes[size_t(v - 1)].width;
                b->tempback.height = b->sizes[size_t(v - 1)].height;
            }
            showsizetexts(d, b);
        }
        // Runs for choice 1 too, putting the popup back on the entry that fits the current size.
        // As sizechoice takes the first fit, the popup can settle on an earlier line than the one
        // picked.
        showsize(d, b);
        return false;
    }
    default:
        return false;
    }
}

// The size items take the number keys; Return, Enter and Escape end the dialog as in any other item.
int16_t backfilter(BrowserDialog* d, uint8_t c, bool command, int16_t*) {
    // Command combinations and the keys that end the dialog must pass even in a size item, or the
    // keyboard could not leave it.
    if (!command && (d->model.focus == kBackHeight || d->model.focus == kBackWidth) && !keyabort(c) &&
        c != kInfoEscape && !keynumber(c, false))
        return kKeySwallow;
    return kKeyPass;
}

// The index counts from 0, so "Window size" at index 1 is popup choice 2, the one backhit treats
// specially.
std::string sizelabel(size_t index, const BackSize& s) {
    if (index == 0) return "Custom";
    if (index == 1) return "Window size";
    return number(s.width) + " x " + number(s.height);
}

}  // namespace

SpotCounts countspots(Handle spots) {
    SpotCounts n;
    if (!ishandlevalid(spots)) return n;
    // Whole records only: 200 bytes count as two spots and the last 4 are ignored.
    const int32_t count = int32_t(GetHandleSize(spots)) / kSpotSize;
    const uint8_t* p = HandlePtr(spots);
    for (int32_t k = 0; k < count; k++) {
        SpotRecord s;
        // Copied out instead of read in place, since steps of 98 bytes don't keep the records
        // aligned.
        std::memcpy(&s, p + size_t(k) * kSpotSize, sizeof s);
        const int kind = s.kind == kSpotButton    ? 0
                         : s.kind == kSpotField   ? 1
                         : s.kind == kSpotGraphic ? 2
                                                  : -1;
        // A spot of another kind is left out of both the visible and the hidden counts.
        if (kind < 0) continue;
        (s.flags & 1 ? n.visible : n.hidden)[kind]++;
    }
    return n;
}

// The number is the count of background runs up to the position, while cards counts the whole
// list. For backgrounds 1, 1, 2, 1 and position 3 the number is 3 and the cards are 3.
void backgroundplace(int32_t position, int32_t* number, int32_t* cards) {
    const int32_t n = cardentries();
    const CardListEntry mine = entryat(position, "loback");
    int32_t last = -1, runs = 0, same = 0;
    for (int32_t p = 0; p < n; p++) {
        const CardListEntry e = entryat(p, "loback");
        if (p <= position && e.backid != last) runs++;
        if (p <= position) last = e.backid;
        if (e.backid == mine.backid) same++;
    }
    *number = runs;
    *cards = same;
}

std::vector<BackSize> backsizes() {
    // The resource holds pairs of big-endian 16-bit numbers, width first: bytes 02 00 01 56 give
    // 512 by 342. An incomplete last pair is skipped, and a missing resource gives an empty list.
    std::vector<BackSize> sizes;
    Size n = 0;
    if (const uint8_t* p = GetAppResource(kSizeListType, kSizeList, &n))
        for (Size k = 0; k + 4 <= n; k += 4)
            sizes.push_back(BackSize{int16_t(p[k] << 8 | p[k + 1]), int16_t(p[k + 2] << 8 | p[k + 3])});
    // The second entry is a placeholder for the browsed window's current size; a shorter list has
    // no place for it.
    if (sizes.size() >= 2) {
        RectBE r;
        std::memcpy(&r, HandlePtr(card().wind) + offsetof(WindObject, rect), sizeof r);
        sizes[1] = BackSize{int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
    }
    return sizes;
}

// Answers from 1, as popup values do. No fit also gives 1, the line labelled "Custom".
int16_t sizechoice(const std::vector<BackSize>& sizes, int16_t width, int16_t height) {
    for (size_t k = 0; k < sizes.size(); k++)
        if (sizes[k].width == width && sizes[k].height == height) return int16_t(k + 1);
    return 1;
}

// The card's record stays loaded from getvir to putvir, with the dialog running in between, and is
// released before another editor opens. Answers 0 for OK, or for a background dialog opened from
// here that ended with OK, and 1 otherwise.
int16_t locard(int32_t position) {
    CardBrowserData& c = card();
    CardListEntry e;
    if (!openablerow(position, "locard", &e)) return 1;
    Handle obj{};
    check(getvir(c.project, e.cardrecord, &obj), "locard");
    Str255 wname;
    windowname(wname);
    BrowserDialog d;
    // A dialog that fails to load is thus treated as cancelled.
    int16_t item = kInfoCancel;
    CardDialog state{copyof(peekhandle(HandlePtr(obj), offsetof(CardObject, userprops)), "locard"),
                     EditorObjectRequest{}};
    state.request.kind = kObjectCard;
    state.request.id = e.cardid;
    // This is the card's own name handle, not a copy, so it must not be released with the state.
    state.request.name = peekhandle(HandlePtr(obj), offsetof(CardObject, name));
    if (loadbrowserdialog(kCardInfoDialog, &d)) {
        // Positions count from 0 but are shown from 1.
        d.params[0] = number(position + 1), d.params[1] = number(e.cardid), d.params[2] = number(e.backid);
        d.params[3] = str(wname);
        showname(&d, kCardName, peekhandle(HandlePtr(obj), offsetof(CardObject, name)));
        dialogitem(&d, kCardCantDelete).value =
            int16_t(peek32(HandlePtr(obj), offsetof(CardObject, flags)) & 1);
        showcounts(&d, kCardCounts, peekhandle(HandlePtr(obj), offsetof(CardObject, spots)));
        d.context = &state;
        d.hit = cardhit;
        item = runwithoutmenus(&d);
    }
    // Leaving for the script, the layout or the background stores the changes just as OK does.
    if (item == kInfoOK || item == kInfoScript || item == kInfoLayout || item == kInfoBackground) {
        uint8_t* o = HandlePtr(obj);
        poke32(o, offsetof(CardObject, flags), dialogitem(&d, kCardCantDelete).value ? kFlagCantDelete : 0);
        storeprops(obj, offsetof(CardObject, userprops), state.copy, "locard");
        Str255 name;
        typedname(&d, kCardName, name);
        Handle namehandle = peekhandle(HandlePtr(obj), offsetof(CardObject, name));
        if (diffstring(namehandle, name)) {
            // The handle must hold the new name before maketitle reads it, and the window menu is
            // rebuilt after the title.
            strtohandle(name, namehandle, "locard");
            if (WindowRef w = haswind(kScriptEditor, c.project, e.cardrecord, c.windrecord, kObjectCard)) {
                maketitle(namehandle, kTitleScriptEditor, kObjectCard, w, e.cardid);
                buildwindmenu();
            }
            CardListEntry changed = e;
            // The list entry carries a key made from the name, so a rename has to renew it.
            changed.cardkey = uint32ofkey(name);
            check(putword(position, &changed) ? paramErr : noErr, "locard");
        }
        invalbrowser();
    }
    // Released on Cancel as well; storeprops has copied the contents, so the card doesn't depend
    // on this handle.
    dumprop(state.copy);
    check(changevir(c.project, e.cardrecord), "locard");
    check(putvir(c.project, e.cardrecord), "locard");
    switch (item) {
    case kInfoOK:
        return 0;
    case kInfoScript:
        codecard(position);
        return 1;
    case kInfoLayout:
        opencard(position, 0);
        return 1;
    case kInfoBackground:
        return loback(position) == 0 ? 0 : 1;
    default:
        return 1;
    }
}

// Works like locard, but on a record that several cards can share, so a new name also reaches the
// list entries of the other cards and the titles of open layout windows.
int16_t loback(int32_t position) {
    CardBrowserData& c = card();
    CardListEntry e;
    if (!openablerow(position, "loback", &e)) return 1;
    Handle obj{};
    check(getvir(c.project, e.backrecord, &obj), "loback");
    Str255 wname;
    windowname(wname);
    int32_t place = 0, cards = 0;
    backgroundplace(position, &place, &cards);
    BackDialog state{};
    state.copy = copyof(peekhandle(HandlePtr(obj), offsetof(BackObject, userprops)), "loback");
    state.request.kind = kObjectBackground;
    state.request.id = e.backid;
    state.request.name = peekhandle(HandlePtr(obj), offsetof(BackObject, name));
    std::memcpy(&state.tempback, HandlePtr(obj), sizeof state.tempback);
    state.sizes = backsizes();
    RectBE wr;
    std::memcpy(&wr, HandlePtr(c.wind) + offsetof(WindObject, rect), sizeof wr);
    state.windwidth = int16_t(wr.right - wr.left);
    state.windheight = int16_t(wr.bottom - wr.top);
    BrowserDialog d;
    int16_t item = kInfoCancel;
    if (loadbrowserdialog(kBackInfoDialog, &d)) {
        d.params[0] = number(place), d.params[1] = number(e.backid), d.params[2] = number(cards);
        d.params[3] = str(wname);
        showname(&d, kBackName, peekhandle(HandlePtr(obj), offsetof(BackObject, name)));
        const int32_t flags = state.tempback.flags;
        dialogitem(&d, kBackCantDelete).value = int16_t(flags & kFlagCantDelete ? 1 : 0);
        dialogitem(&d, kBackAutoResize).value = int16_t(flags & kFlagAutoResize ? 1 : 0);
        dialogitem(&d, kBackAutoSize).value = int16_t(flags & kFlagAutoBackgroundSize ? 1 : 0);
        DialogItem& popup = dialogitem(&d, kBackSizes);
        popup.definition = kDialogPopupDefinition;
        popup.lines.clear();
        // One line for each size, in the same order. They must be in place before showsize, which
        // takes the popup's text from them.
        for (size_t k = 0; k < state.sizes.size(); k++) popup.lines.push_back(sizelabel(k, state.sizes[k]));
        showsizetexts(&d, &state);
        showsize(&d, &state);
        showcounts(&d, kBackCounts, peekhandle(HandlePtr(obj), offsetof(BackObject, spots)));
        d.model.focus = kBackName;
        d.context = &state;
        d.hit = backhit;
        d.filter = backfilter;
        item = runwithoutmenus(&d);
    }
    if (item == kInfoOK || item == kInfoScript || item == kInfoLayout) {
        // The check boxes are read only now, while backhit has kept the size in tempback current
        // during the dialog.
        state.tempback.flags = (dialogitem(&d, kBackCantDelete).value ? kFlagCantDelete : 0) |
                               (dialogitem(&d, kBackAutoResize).value ? kFlagAutoResize : 0) |
                               (dialogitem(&d, kBackAutoSize).value ? kFlagAutoBackgroundSize : 0);
        storeprops(obj, offsetof(BackObject, userprops), state.copy, "loback");
        Str255 name;
        typedname(&d, kBackName, name);
        Handle namehandle = peekhandle(HandlePtr(obj), offsetof(BackObject, name));
        if (diffstring(namehandle, name)) {
            const int32_t key = uint32ofkey(name);
            const int32_t n = cardentries();
            for (int32_t p = 0; p < n; p++) {
                CardListEntry other = entryat(p, "loback");
                // Compares records, so cards anywhere in the list are reached: with backgrounds 1,
                // 1, 2, 1, renaming the first updates entries 0, 1 and 3.
                if (other.backrecord != e.backrecord) continue;
                other.backkey = key;
                check(putword(p, &other) ? paramErr : noErr, "loback");
            }
            strtohandle(name, namehandle, "loback");
            if (WindowRef w =
                    haswind(kScriptEditor, c.project, e.backrecord, c.windrecord, kObjectBackground))
                maketitle(namehandle, kTitleScriptEditor, kObjectBackground, w, e.backid);
            // Reads the new name from the handle, so it must follow strtohandle. The menu is
            // rebuilt once, after the last title has changed.
            retitlelayouts(c.project, e.backrecord, namehandle);
            buildwindmenu();
        }
        // The fixed part goes back with the new flags and size; its handles are the object's own.
        BackObject fixed;
        // Read again rather than written from tempback: storeprops may have given the object a new
        // property handle since that copy was made, and writing tempback back would lose it.
        std::memcpy(&fixed, HandlePtr(obj), sizeof fixed);
        fixed.flags = state.tempback.flags;
        fixed.height = state.tempback.height;
        fixed.width = state.tempback.width;
        std::memcpy(HandlePtr(obj), &fixed, sizeof fixed);
        invalbrowser();
    }
    dumprop(state.copy);
    check(changevir(c.project, e.backrecord), "loback");
    // The background is released before codeback or opencard starts on the same card.
    check(putvir(c.project, e.backrecord), "loback");
    switch (item) {
    case kInfoOK:
        return 0;
    case kInfoScript:
        codeback(position);
        return 1;
    case kInfoLayout:
        opencard(position, 1);
        return 1;
    default:
        return 1;
    }
}

}  // namespace pellamy

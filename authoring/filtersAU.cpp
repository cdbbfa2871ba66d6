// The picture-filter editor (see filtersAU.h).
#include "authoring/filtersAU.h"

#include "authoring/authoringown.h"
#include "authoring/scriptAU.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kFont = 4;  // Monaco
constexpr int16_t kSize = 10;
// Together with kStripHeight this sets where the rows lie. draw places them with these two numbers
// and filterevent turns a click back into a row with the same two, so a new layout has to reach
// both.
constexpr int16_t kRowHeight = 14;
constexpr int16_t kStripHeight = 24;
constexpr int16_t kButtonWidth = 52;
// A label's place here is the button number that pressed switches on, so moving or inserting a
// label means renumbering the cases there. Name, Type and Data are 5, 6 and 7 and share the code
// after the switch.
constexpr const char* kButtons[] = {"Add", "Remove", "Up", "Down", "On/Off", "Name", "Type", "Data"};
constexpr int16_t kButtonCount = int16_t(std::size(kButtons));
// A new filter's parameters until the user gives others: an empty atom container's 4 bytes (a filter
// without data cannot be read back).
constexpr char kNewFilterData[] = {0, 0, 0, 0};

// The caller owns the handle and has to test it with HandleIsLive, since a failed allocation is
// passed straight back. Empty input gives a handle of size 0 with nothing copied into it.
Handle bytestohandle(const std::string& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    if (HandleIsLive(h) && !bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    return h;
}

// A length byte and then the characters, so text beyond 255 bytes is cut: 300 bytes in give out[0]
// = 255. No zero byte is added at the end.
void tostr255(std::string_view text, Str255 out) {
    out[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(out + 1, text.data(), out[0]);
}

// The highest byte comes first, so 0x626C7572 gives "blur". effectof is the way back.
std::string fourcc(OSType t) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; i++) s[size_t(i)] = char((t >> (24 - 8 * i)) & 0xFF);
    return s;
}

// One entry read out: false when it cannot be read.
struct Filter {
    OSType effect = 0;
    int16_t enabled = 0;
    // A Pascal string: name[0] is the length and the characters start at name[1], which is how
    // filterrow and pressed read it.
    Str255 name{};
    std::string data;
};
// Both handles met on the way, the entry and its unpacked data, are disposed here. The bytes are
// copied into f->data before that, so f stays usable after the list is changed or written back. On
// false f may be partly filled and should not be used.
bool readfilter(Handle filters, int16_t index, Filter* f) {
    Handle entry = getfilterbyidx(filters, index);
    if (!HandleIsLive(entry)) return false;
    uint8_t reserved = 0;
    int32_t length = 0;
    Handle data = nilhandle;
    const bool ok = unFlattenFilterInfo(entry, &f->effect, &reserved, &f->enabled, f->name, &length, &data);
    if (ok) f->data.assign(reinterpret_cast<const char*>(HandlePtr(data)), size_t(length));
    if (HandleIsLive(data)) DisposeHandle(data);
    DisposeHandle(entry);
    return ok;
}

// Packs f into a new entry and puts it at index; the temporary handles are disposed on each path,
// so the caller owns nothing new. addnewfilter passes the count as index, one past the last entry,
// to append. The list goes by address because the call may put another handle into the variable,
// which apply checks for.
int16_t writefilter(Handle* filters, int16_t index, const Filter& f) {
    Handle data = bytestohandle(f.data);
    if (!HandleIsLive(data)) return kErrNoMemory;
    Handle entry = flattenFilterInfo(f.effect, f.enabled, f.name, data);
    DisposeHandle(data);
    if (!HandleIsLive(entry)) return kErrNoMemory;
    const int16_t err = setfilterbyidx(filters, entry, index);
    DisposeHandle(entry);
    return err;
}

// Reads the whole filter, lets change alter one part and writes it all back, which is how a rename
// keeps the type, state and data. An index outside 0 to count - 1 or an unreadable entry is
// refused before anything is written.
template <class Change> int16_t changefilter(Handle* filters, int16_t index, Change change) {
    Filter f;
    if (index < 0 || index >= countfilters(*filters) || !readfilter(*filters, index, &f))
        return kErrBadParameter;
    change(&f);
    return writefilter(filters, index, f);
}

// ---- the window ----

Rect buttonrect(int16_t i) {
    // Buttons are 52 wide with a gap of 4, starting at 6: button 0 covers 6 to 58 and button 7
    // covers 398 to 450, inside the window's 500. draw and filterevent both use this, so what is
    // drawn is what can be hit.
    const int16_t left = int16_t(6 + i * (kButtonWidth + 4));
    return Rect{4, left, int16_t(kStripHeight - 4), int16_t(left + kButtonWidth)};
}

void drawtext(int16_t h, int16_t v, const std::string& text) {
    Str255 s{};
    tostr255(text, s);
    MoveTo(h, v);
    DrawString(s);
}

// The spot the editor is on, resolved and held (the caller writes it back): false when it is gone or
// shows no picture.
bool heldspot(ObjectDescriptor* d, SpotRecord* spot) {
    // The owner is kept as text and resolved anew on each call, so nothing stays held between
    // events. After true the caller must call writeobj on d when done with the spot; after false
    // there is nothing left to write back.
    const AuthoringOwn& own = authoringown();
    if (own.filterowner.empty() || resolveowner(own.filterowner, d) != 0) return false;
    if (d->kind == kObjectSpot && getspotat(d->spotlist, d->spotindex, spot) &&
        spotkind(spot) == spotgraphic && spottype(spot) != spotline && HandleIsLive(spotpictalt(spot)))
        return true;
    // The object was resolved but is no spot with a picture. The caller gets false and will not
    // write it back, so it is done here.
    writeobj(d);
    return false;
}

void draw() {
    const AuthoringOwn& own = authoringown();
    const WindowRef w = own.filterwindow;
    if (!w) return;
    // The caller's port is put back at the end, because drawing happens in the middle of other
    // work such as apply or an event.
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(GetWindowPort(w));
    Rect port{};
    GetWindowPortBounds(w, &port);
    EraseRect(&port);
    TextFont(kFont);
    TextSize(kSize);
    TextFace(0);
    for (int16_t i = 0; i < kButtonCount; i++) {
        const Rect r = buttonrect(i);
        FrameRect(&r);
        drawtext(int16_t(r.left + 5), int16_t(r.bottom - 5), kButtons[i]);
    }
    ObjectDescriptor d{};
    SpotRecord spot{};
    if (heldspot(&d, &spot)) {
        const Handle filters = GetPictFilterHandle(spotpictalt(&spot));
        // DrawString takes a baseline, so row 0 is drawn at 24 + 14 = 38 and fills the band from
        // 24 to 38, the same band that filterevent counts as row 0.
        int16_t v = int16_t(kStripHeight + kRowHeight);
        for (int16_t i = 0; i < countfilters(filters); i++) {
            const std::string row = (i == own.filterselected ? "> " : "  ") + filterrow(filters, i);
            drawtext(6, v, row);
            v = int16_t(v + kRowHeight);
        }
        if (countfilters(filters) == 0) drawtext(6, v, "No filters: Add makes one.");
        // Pairs with the heldspot above, and belongs in this branch because the failing case has
        // nothing held.
        writeobj(&d);
    } else {
        drawtext(6, int16_t(kStripHeight + kRowHeight), "The graphic is gone or shows no picture.");
    }
    FlushWindowRect(w, &port);
    SetPort(saved);
}

// Asks for a text: false when cancelled.
bool ask(const std::string& prompt, std::string* answer) {
    AskDialog dialog;
    // The answer passed in is offered as the starting text, so callers fill it with a default or
    // the present value.
    dialog.prompt = prompt;
    dialog.answer = *answer;
    int16_t item = 0;
    std::string typed;
    // A failed dialog counts as cancelled, as does any item but 1, and *answer then keeps what it
    // had.
    if (dialogseam().askdialog(dialog, &item, &typed) != 0 || item != 1) return false;
    *answer = typed;
    return true;
}

OSType effectof(const std::string& text) {
    // Short text is padded with spaces and long text cut to four bytes: "ab" becomes "ab  " and
    // "blurry" becomes "blur". The casts to uint8_t keep a character above 127 from spreading its
    // sign into the higher bytes.
    std::string t = text;
    t.resize(4, ' ');
    return OSType(uint8_t(t[0])) << 24 | OSType(uint8_t(t[1])) << 16 | OSType(uint8_t(t[2])) << 8 |
           uint8_t(t[3]);
}

// Runs an operation on the spot's list, then stores the list, marks the record and draws the spot.
template <class Op> void apply(Op op) {
    // op gets the address of a local handle variable and returns 0 or an error. The spot is held
    // from heldspot to writeobj, so op should do its work on the list and leave questions to the
    // user to the time before apply is called.
    AuthoringOwn& own = authoringown();
    ObjectDescriptor d{};
    SpotRecord spot{};
    if (!heldspot(&d, &spot)) return;
    const Handle list = spotpictalt(&spot);
    Handle filters = GetPictFilterHandle(list);
    // Kept to tell whether op replaced the handle or changed the bytes inside it. movefilter, for
    // one, keeps the handle, and then there is nothing to store in the spot.
    const Handle before = filters;
    const int16_t err = op(&filters);
    if (err == 0) {
        if (filters != before) SetPictFilterHandle(list, filters);
        // The record is marked even when the handle is the same, since the bytes in it may have
        // changed.
        checkerr(changevir(d.wind.path, d.spotowner), "filtersAU", "apply", __LINE__);
        // The buffered picture was made with the old filters, so it is dropped before the spot is
        // drawn; otherwise the drawing could show the old effect.
        killpictbuffer(&spot);
        fieldseam().drawread(&d);
    } else {
        // A handle that op made before it failed was not stored in the spot, so it belongs to this
        // function and is disposed here.
        if (filters != before && HandleIsLive(filters)) DisposeHandle(filters);
        showerrordialog(err);
    }
    const int16_t n = countfilters(GetPictFilterHandle(list));
    // Keeps the selection inside the list after a removal: with row 2 of 3 removed, n is 2 and the
    // selection becomes 1. An emptied list gives -1, which means none.
    own.filterselected = int16_t(std::min<int32_t>(own.filterselected, n - 1));
    writeobj(&d);
    // Comes after writeobj because draw resolves and holds the same spot itself.
    draw();
}

void pressed(int16_t button) {
    AuthoringOwn& own = authoringown();
    // The selection is copied first, and the operations below work on this index even though they
    // set own.filterselected along the way.
    const int16_t at = own.filterselected;
    switch (button) {
    case 0: {  // Add
        std::string name = "Filter", type = "blur";
        // Both questions are asked before apply holds the spot, and cancelling either one adds
        // nothing.
        if (!ask("Name of the new filter:", &name) || !ask("Its effect type (four characters):", &type))
            return;
        apply([&](Handle* f) {
            const int16_t err =
                addnewfilter(f, name, effectof(type), std::string(kNewFilterData, sizeof kNewFilterData));
            // The new filter is the last one, so it becomes the selected one; apply's limit of n -
            // 1 leaves that as it is.
            if (err == 0) own.filterselected = int16_t(countfilters(*f) - 1);
            return err;
        });
        return;
    }
    case 1:  // Remove
        // With nothing selected the error makes apply show a dialog and leave the list alone.
        apply([&](Handle* f) { return at < 0 ? int16_t(kErrBadParameter) : killfilterbyidx(*f, at); });
        return;
    case 2:  // Up
    case 3:  // Down
        apply([&](Handle* f) {
            const int16_t to = int16_t(button == 2 ? at - 1 : at + 1);
            // Moving the first row up, the last row down, or no row at all is answered with 0, so
            // the user gets no error dialog for it.
            if (at < 0 || to < 0 || to >= countfilters(*f)) return int16_t(0);
            const int16_t err = movefilter(f, at, to);
            // The selection follows the filter to its new place, so that pressing Up again moves
            // the same one further.
            if (err == 0) own.filterselected = to;
            return err;
        });
        return;
    case 4:  // On/Off
        apply([&](Handle* f) {
            // The present state is read first and its opposite written. An index that has no
            // filter makes the read fail, and this becomes the error shown.
            int16_t on = 0;
            if (!getfilterenablebyidx(*f, at, &on)) return int16_t(kErrBadParameter);
            enablefilterbyidx(*f, at, on ? 0 : 1);
            return int16_t(0);
        });
        return;
    default:
        break;
    }
    // Name, Type and Data edit the selected filter.
    ObjectDescriptor d{};
    SpotRecord spot{};
    if (at < 0 || !heldspot(&d, &spot)) return;
    Filter f;
    // The filter is copied out and the object written back before the question is asked, so the
    // spot is not held while the dialog is up. apply then resolves the owner again, and
    // changefilter checks the index against the list as it is by then.
    const bool read = readfilter(GetPictFilterHandle(spotpictalt(&spot)), at, &f);
    writeobj(&d);
    if (!read) return;
    if (button == 5) {
        std::string name(reinterpret_cast<const char*>(f.name + 1), f.name[0]);
        if (ask("Name of the filter:", &name)) apply([&](Handle* l) { return renamefilter(l, at, name); });
    } else if (button == 6) {
        std::string type = fourcc(f.effect);
        if (ask("Effect type (four characters):", &type))
            apply([&](Handle* l) { return retypefilter(l, at, effectof(type)); });
    } else {
        std::string hex = tohex(f.data), bytes;
        if (!ask("Parameters as stored (hexadecimal bytes):", &hex)) return;
        // fromhex accepts empty or blank text and gives no bytes, so emptiness is tested
        // separately. The error is shown from here because apply has not been reached.
        if (!fromhex(hex, &bytes) || bytes.empty()) {
            showerrordialog(kErrBadParameter);
            return;
        }
        apply([&](Handle* l) { return redatafilter(l, at, bytes); });
    }
}

// The descriptor stays the caller's: it is read here but not written back. The checks come before
// any change to the editor's state, so a refused object leaves an open editor on the spot it had.
int16_t openon(const ObjectDescriptor* desc, int16_t index) {
    AuthoringOwn& own = authoringown();
    SpotRecord spot{};
    // What is wrong is said: an object that cannot show a picture, or a graphic that shows none yet.
    if (!desc || desc->kind != kObjectSpot || !getspotat(desc->spotlist, desc->spotindex, &spot) ||
        spotkind(&spot) != spotgraphic || spottype(&spot) == spotline)
        return kErrNotAnImageSpot;
    if (!HandleIsLive(spotpictalt(&spot))) return kErrNoPictureToFilter;
    own.filterowner = ownerof(desc);
    own.filterselected = index;
    // One window serves all spots; opening the editor on another spot changes the owner, the
    // selection and the title and brings the same window forward.
    if (!own.filterwindow) {
        // Top, left, bottom, right: 500 wide, which holds the eight buttons, and 280 high.
        const Rect bounds{120, 140, 400, 640};
        own.filterwindow = CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, -1, &bounds);
        SetWindowKind(own.filterwindow, kFilterEditorKind);
        ShowWindow(own.filterwindow);
    }
    SetWindowTitle(own.filterwindow, "Filters of " + own.filterowner);
    BringToFront(own.filterwindow);
    draw();
    return 0;
}

}  // namespace

// A name over 255 bytes is cut by tostr255. With an empty list the count is 0, so the filter
// becomes entry 0.
int16_t addnewfilter(Handle* filters, std::string_view name, OSType effect, const std::string& data) {
    Filter f;
    f.effect = effect;
    f.enabled = 1;
    tostr255(name, f.name);
    f.data = data;
    return writefilter(filters, countfilters(*filters), f);
}

int16_t movefilter(Handle* filters, int16_t from, int16_t to) {
    const int16_t n = countfilters(*filters);
    if (from < 0 || from >= n || to < 0 || to >= n) return kErrBadParameter;
    if (from == to) return 0;
    // The entries in their new order into a new list, which takes the old one's place only when whole.
    std::vector<Handle> entries;
    // getfilterbyidx gives handles that this function has to dispose, which the loop below does
    // for all of them, even after an error.
    for (int16_t i = 0; i < n; i++) entries.push_back(getfilterbyidx(*filters, i));
    // Rotates just the stretch between the two places, which keeps the others in order. For A B C,
    // moving 0 to 2 rotates the whole stretch by one to B C A; moving 2 to 0 brings the last to
    // the front, C A B.
    std::rotate(from < to ? entries.begin() + from : entries.begin() + to,
                from < to ? entries.begin() + from + 1 : entries.begin() + from,
                from < to ? entries.begin() + to + 1 : entries.begin() + from + 1);
    Handle made = nilhandle;
    int16_t err = 0;
    for (Handle e : entries) {
        // After the first error nothing more is added, but the loop goes on so that the remaining
        // entries are disposed. A dead entry counts as lack of memory.
        if (!err) err = HandleIsLive(e) ? addfilter(&made, e) : int16_t(kErrNoMemory);
        if (HandleIsLive(e)) DisposeHandle(e);
    }
    if (err) {
        if (HandleIsLive(made)) DisposeHandle(made);
        return err;
    }
    // The list keeps its handle: the new bytes go into it.
    SetHandleSize(*filters, GetHandleSize(made));
    // The size is compared as well as MemError, because the copy below writes the full size of
    // made into this handle.
    if (MemError() != noErr || GetHandleSize(*filters) != GetHandleSize(made)) {
        DisposeHandle(made);
        return kErrNoMemory;
    }
    std::memcpy(HandlePtr(*filters), HandlePtr(made), size_t(GetHandleSize(made)));
    DisposeHandle(made);
    return 0;
}

int16_t renamefilter(Handle* filters, int16_t index, std::string_view name) {
    return changefilter(filters, index, [&](Filter* f) { tostr255(name, f->name); });
}

int16_t retypefilter(Handle* filters, int16_t index, OSType effect) {
    return changefilter(filters, index, [&](Filter* f) { f->effect = effect; });
}

int16_t redatafilter(Handle* filters, int16_t index, const std::string& data) {
    // Refused before the list is touched, for the reason given at kNewFilterData.
    if (data.empty()) return kErrBadParameter;
    return changefilter(filters, index, [&](Filter* f) { f->data = data; });
}

std::string tohex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // unsigned char matters: a signed byte of 0x80 or more would give a negative index into
    // kDigits. The byte 0xAF gives "AF".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

bool fromhex(std::string_view text, std::string* bytes) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    // Holds the first digit of a pair, or -1 between pairs. A space does not end a pair, so "4 1"
    // reads as the single byte 0x41.
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        const int d = digit(c);
        if (d < 0) return false;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(char(high << 4 | d));
            high = -1;
        }
    }
    // A digit left without its partner, as in "ABC", makes the whole text invalid. *bytes is set
    // after this test, so on false it keeps its old value.
    if (high >= 0) return false;
    *bytes = out;
    return true;
}

std::string filterrow(Handle filters, int16_t index) {
    Filter f;
    if (!readfilter(filters, index, &f)) return "(a filter that cannot be read)";
    // A filter just added with the defaults reads: on  Filter  'blur'  4 bytes. The note at the
    // end appears when filterdrawn says no to the effect type.
    return std::string(f.enabled ? "on  " : "off ") +
           std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]) + "  '" + fourcc(f.effect) +
           "'  " + std::to_string(f.data.size()) + " bytes" +
           (filterdrawn(f.effect) ? "" : "  (not drawn here)");
}

int16_t openfilters(const ObjectDescriptor* desc) {
    return openon(desc, -1);
}

int16_t openfilterat(const ObjectDescriptor* desc, int16_t index) {
    return openon(desc, index);
}

bool filtereditor(WindowRef window) {
    // The test for null matters because filterwindow is 0 while the editor is closed, and two
    // nulls would otherwise match.
    return window && window == authoringown().filterwindow;
}

// May be called with no editor open. Clearing the owner makes heldspot fail until openon sets a
// new one, and a cleared filterwindow makes openon create a window again.
void closefilters() {
    AuthoringOwn& own = authoringown();
    if (!own.filterwindow) return;
    DisposeWindow(own.filterwindow);
    own.filterwindow = 0;
    own.filterowner.clear();
    own.filterselected = -1;
}

int16_t filterevent(WindowRef window, const EventRecord* e) {
    AuthoringOwn& own = authoringown();
    switch (e->what) {
    case mouseDown: {
        WindowRef hit = 0;
        const int16_t part = FindWindow(e->where, &hit);
        if (part == inGoAway) {
            // TrackBox follows the mouse until it is released; the click is taken either way, but
            // the window closes just when it says yes.
            if (TrackBox(window, e->where, inGoAway)) closefilters();
            return 1;
        }
        if (part == inDrag) {
            DragWindow(window, e->where, nullptr);
            return 1;
        }
        BringToFront(window);
        // The event's point is in screen coordinates, while buttonrect and the rows count from the
        // window's top left.
        const Rect b = WindowBounds(window);
        const Point local{int16_t(e->where.v - b.top), int16_t(e->where.h - b.left)};
        for (int16_t i = 0; i < kButtonCount; i++) {
            const Rect r = buttonrect(i);
            if (PtInRect(local, &r)) {
                pressed(i);
                return 1;
            }
        }
        const int32_t row = (local.v - kStripHeight) / kRowHeight;
        // Division rounds toward zero, so a click at 20 in the strip gives (20 - 24) / 14 = 0 and
        // would pass for row 0 without the test on local.v. A click at 40 gives 16 / 14 = 1. The
        // row is limited by kMaxFilters and not by the list's count, so later operations check the
        // index themselves.
        if (local.v >= kStripHeight && row >= 0 && row < kMaxFilters) own.filterselected = int16_t(row);
        draw();
        return 1;
    }
    case keyDown:
        // Command-W closes the editor. Other keys are reported as taken too and do nothing.
        if ((e->modifiers & cmdKey) && (e->message & charCodeMask) == 'w') closefilters();
        return 1;
    case updateEvt:
        // Drawing between BeginUpdate and EndUpdate settles the pending update, so that the same
        // event does not keep coming back.
        BeginUpdate(window);
        draw();
        EndUpdate(window);
        return 1;
    default:
        return 0;
    }
}

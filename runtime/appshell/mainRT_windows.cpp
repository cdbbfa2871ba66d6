// The window table and the window seam over it (see mainRT_windows.h).
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/appshellown.h"

#include "runtime/rendering/pdfcacheRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstddef>
#include <cstring>

namespace {

// Keeps the records of the open card windows in one resizable memory block and serves them to the
// lower layers through a window seam, together with the current record and the platform's window
// calls. Lookups scan for an index, which is turned into an address only when the record is read
// or written. Adding and removing set the count first and then fit the block to it. Storing a
// changed card in the project is a separate path, which works on the record it is given and not on
// the table.
constexpr uint32_t kDiskReserve = 20000;  // bytes beyond a card's size the volume must keep free

// A table whose handle is not live counts as empty whatever windcount says, so the scans never
// touch a dead block, and addwind then starts again at one record.
int16_t count() {
    return HandleIsLive(mainglobals.appshell.windtable) ? mainglobals.appshell.windcount : int16_t(0);
}

// The address holds only until the table is next resized, since that may move the block. No range
// check: callers pass an index below the count.
WindRecord* slot(int16_t i) {
    return reinterpret_cast<WindRecord*>(HandlePtr(mainglobals.appshell.windtable)) + i;
}

// Expects windcount to hold the new count already. With a count of 0 the block stays live at size
// 0. Failure to get the memory is fatal.
void resizetable() {
    if (!HandleIsLive(mainglobals.appshell.windtable)) mainglobals.appshell.windtable = NewHandle(0);
    SetHandleSize(mainglobals.appshell.windtable, Size(sizeof(WindRecord)) * mainglobals.appshell.windcount);
    if (MemError() != 0) CHECKERR(kErrNoMemory, "mainRT");
}

template <typename Match> int16_t find(Match match) {
    for (int16_t i = 0, n = count(); i < n; i++) {
        if (match(*slot(i))) return i;
    }
    return -1;
}

// The window seam over the table: the current record, the table's records and the headless windows.
// What the window and drawing subsystems will serve (the pen, the port's text state, fonts, palettes,
// translucency, the display fade) is still the not-available windows'.
class ShellWindows : public PendingWindows {
  public:
    WindowRef currentcardwindow() override {
        const WindRecord* r = currentwindowrecord();
        return r ? r->window : 0;
    }
    // The incoming record is copied first, so the swap also works when record and saved are the
    // same object: writing saved would otherwise destroy the record before it was installed.
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {
        const WindRecord incoming = *record;
        *saved = mainglobals.appshell.currwind;
        mainglobals.appshell.currwind = incoming;
    }
    void putwind(WindowRef window, const WindRecord* record) override { ::putwind(window, record); }
    bool IsValidWindowPtr(WindowRef window) override { return IsValidWindowRef(window); }
    // Gives the address of the separate current copy, not of its table slot, so callers also see
    // changes that putwind has not stored yet. Null when the table is empty or the platform window
    // is gone.
    const WindRecord* currentwindowrecord() override {
        const WindRecord& c = mainglobals.appshell.currwind;
        return count() > 0 && c.window && IsValidWindowRef(c.window) ? &c : nullptr;
    }
    const WindRecord* topwindowrecord() override { return currentwindowrecord(); }
    // Unlike windat this points into the table itself, so the result must not be kept across an
    // addwind or dumpwind.
    const WindRecord* windowrecord(int16_t index) override {
        return index >= 0 && index < count() ? slot(index) : nullptr;
    }
    int16_t windowcount() override { return count(); }
    GrafPtr GetWindowPort(WindowRef window) override { return ::GetWindowPort(window); }
    WindowRef GetWindowFromPort(GrafPtr port) override { return ::GetWindowFromPort(port); }
    // The seam's port is a value of its own: setting it leaves the platform's current port alone,
    // and GetMouse below depends on it.
    GrafPtr GetPort() override { return appshellown().seamport; }
    void SetPort(GrafPtr p) override { appshellown().seamport = p; }
    bool IsWindowVisible(WindowRef window) override { return IsWindowShown(window); }
    int16_t GetWindowKind(WindowRef window) override { return WindowKind(window); }
    // The current card window is drawn active, unless the program is behind.
    bool IsWindowHilited(WindowRef window) override {
        return window && window == currentcardwindow() && !mainglobals.appshell.inbackground;
    }
    void getinterior(WindowRef window, Rect* r) override {
        if (window && window == mainglobals.appshell.currwind.window) {
            lowgetinterior(r);  // the current card window's, less its scroll bars
            return;
        }
        const Rect b = WindowBounds(window);
        *r = Rect{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    }
    OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               void* buffer) override {
        return ::GetWindowProperty(window, creator, tag, size, buffer);
    }
    OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               const void* buffer) override {
        return ::SetWindowProperty(window, creator, tag, size, buffer);
    }
    bool StillDown() override { return ::Button(); }
    // True while the button is still held. The mask lets through mouse-up events only, so the
    // release is taken from the queue and other events stay there. Without a screen an empty queue
    // also ends the wait, because no release could arrive and a tracking loop would never finish.
    bool WaitMouseUp() override {
        if (!::Button()) return false;
        EventRecord e{};
        if (WaitNextEvent(uint16_t(1u << mouseUp), &e, 0)) return false;
        return !(toolbox().headless() && HeadlessEventCount() == 0);
    }
    bool Button() override { return ::Button(); }
    // The platform's mouse position, in the coordinates of the seam's current port (global without one).
    void GetMouse(Point* where) override {
        Point p;
        ::GetMouse(&p);
        if (const GrafPtr port = appshellown().seamport) ::GlobalToLocal(port, &p);
        *where = p;
    }
    void GlobalToLocal(GrafPtr p, Point* where) override { ::GlobalToLocal(p, where); }
    bool QDIsPortBuffered(GrafPtr port) override { return ::QDIsPortBuffered(port); }
    void QDFlushPortBuffer(GrafPtr port, RgnHandle region) override { ::QDFlushPortBuffer(port, region); }
    void QDGetDirtyRegion(GrafPtr port, RgnHandle region) override { ::QDGetDirtyRegion(port, region); }
    void QDSetDirtyRegion(GrafPtr port, RgnHandle region) override { ::QDSetDirtyRegion(port, region); }
    // Microseconds become nanoseconds: 5 gives 5000.
    uint64_t UpTime() override { return Microseconds() * 1000; }
    // Fonts by name through the installed fonts: a name no font has is not found.
    void GetFontName(int16_t font, StringPtr name) override { ::GetFontName(font, name); }
    bool GetFNum(ConstStr255Param name, int16_t* font) override {
        int16_t id = 0;
        ::GetFNum(name, &id);
        Str255 back;
        ::GetFontName(id, back);
        // Number 0 is both a real font's number and the answer for an unknown name. Reading the
        // name of font 0 back tells them apart, and on a miss the caller's number stays untouched.
        if (id == 0 && !myequalstring(back, name)) return false;
        *font = id;
        return true;
    }
};

ShellWindows gShellWindows;

}  // namespace

void addwind(const WindRecord* record) {
    // The record may itself lie in the table, as one from windowrecord does, and the resize may
    // move that block, so it is copied beforehand.
    const WindRecord copy = *record;
    mainglobals.appshell.windcount = int16_t(count() + 1);
    resizetable();
    *slot(int16_t(mainglobals.appshell.windcount - 1)) = copy;
}

int16_t getwind(WindowRef window, WindRecord* record) {
    // Without this a null window would match a record whose window field is 0.
    if (!window) return 0;
    const int16_t i = find([&](const WindRecord& r) { return r.window == window; });
    if (i < 0) return 0;
    *record = *slot(i);
    return 1;
}

int16_t putwind(WindowRef window, const WindRecord* record) {
    const int16_t i = find([&](const WindRecord& r) { return r.window == window; });
    if (i < 0) return 0;
    *slot(i) = *record;
    return 1;
}

// A stamp still finds its record after putwindowref has exchanged the platform window, which a
// search by window would not.
int16_t getflip(int32_t stamp, WindRecord* record) {
    const int16_t i = find([&](const WindRecord& r) { return r.windflip == stamp; });
    if (i < 0) return 0;
    *record = *slot(i);
    return 1;
}

int16_t putwindowref(WindowRef oldwindow, WindowRef newwindow) {
    const int16_t i = find([&](const WindRecord& r) { return r.window == oldwindow; });
    if (i < 0) return 0;
    // Only the table changes here; a caller whose current record shows the old window has to
    // update that copy itself.
    slot(i)->window = newwindow;
    return 1;
}

int16_t dumpwind(WindowRef window) {
    const int16_t i = find([&](const WindRecord& r) { return r.window == window; });
    if (i < 0) return 0;
    mediaseam().dumpmoovs(window, 0);  // its movies go without a redraw
    // Must come before the records move up: afterwards slot i holds the next window's record, and
    // that window's renderings would be dropped instead.
    pdqdump(slot(i)->cardspots);       // the window's renderings go with it
    pdqdump(slot(i)->backspots);
    const int16_t n = count();
    // Closes the gap before the block shrinks, or the last record would be cut off. Removing index
    // 1 of 3 moves 3 - 1 - 1 = 1 record; removing the last moves none.
    if (i + 1 < n) std::memmove(slot(i), slot(int16_t(i + 1)), sizeof(WindRecord) * size_t(n - i - 1));
    mainglobals.appshell.windcount = int16_t(n - 1);
    resizetable();
    return 1;
}

bool windat(int16_t index, WindRecord* record) {
    if (index < 0 || index >= count()) return false;
    *record = *slot(index);
    return true;
}

int32_t newflip() {
    // Counts up before returning, so a counter at 41 gives 42 and the counter always equals the
    // newest stamp.
    return ++mainglobals.appshell.flipcount;
}

void updateword(WindRecord* record, std::optional<bool>* locked) {
    // Without both records loaded nothing is stored, and locked is left as the caller set it.
    if (!validhandle(record->cardata) || !validhandle(record->backdata)) return;
    ProjectContext* project = record->path;
    const int32_t size = getsize(record->cardata) + getsize(record->backdata);
    const bool cantwrite = islocked(project);
    if (locked) *locked = cantwrite;
    // Disk space is asked about only when the project can be written. A card and background of
    // 5000 bytes together need 25000 free.
    if (cantwrite || nodiskspace(project, uint32_t(size) + kDiskReserve)) {
        const StringPtr text = resultstr(kResultNotSaved);
        stringtohand(text, mainglobals.valuecore.resulttext);
        // With the pending changes given up, the tests below find neither record changed, and the
        // method ends before it writes anything.
        clearvir(project);
    }
    int16_t carddirty = 0, backdirty = 0;
    CHECKERR(testvir(project, record->cardid, &carddirty), "mainRT");
    CHECKERR(testvir(project, record->backid, &backdirty), "mainRT");
    if (!carddirty && !backdirty) return;
    uint32_t mask[8] = {};
    // Both spot lists go into the same 256-bit mask, so the one signature covers the card's and
    // the background's contents.
    buildhash(mask, record->cardspots);
    buildhash(mask, record->backspots);
    CardListEntry entry{};
    // The stored entry is read first so that its other fields survive; only the size and the
    // signature are replaced.
    CHECKERR(getword(project, record->windata, record->cardnum, &entry), "mainRT");
    entry.memsize = size;
    std::memcpy(entry.hint.bits, mask, sizeof mask);
    CHECKERR(putword(project, record->windata, record->cardnum, &entry), "mainRT");
    const Handle backtexts = peekhandle(HandlePtr(record->cardata), offsetof(CardObject, backtexts));
    if (validhandle(backtexts)) CHECKERR(getbacktext(record->backspots, backtexts), "mainRT");
    Handle alt = peekhandle(HandlePtr(record->cardata), offsetof(CardObject, altdata));
    CHECKERR(getbacktextextras(record->backspots, &alt), "mainRT");
    // The call above got the handle's address and may have put another handle there, so it is
    // written back into the card record.
    pokehandle(HandlePtr(record->cardata), offsetof(CardObject, altdata), alt);
    // The card is marked changed even when only its background was, because its record has just
    // received the background field texts. This comes last, once those are in place.
    CHECKERR(changevir(project, record->cardid), "mainRT");
}

WindowSeam& shellwindows() {
    return gShellWindows;
}

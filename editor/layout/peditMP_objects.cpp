// The object commands of the layout window (see peditMP_objects.h).
#include "editor/layout/peditMP_objects.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy::pedit {

namespace {

// A script of this size or less is its tail alone: no text.
constexpr int32_t kScriptTail = 24;
// Runs the commands that open, close, edit and resize a single object of a spot list. Each works
// on a local SpotRecord: copyout checks the index and copies the record, an editor or dialog hook
// works from that copy, and the result goes back into the list through copyback or, for a resize,
// mapspot. No pointer into the list is therefore held while a hook runs. The editors get live
// handles even for an object without a name or script, and tidy removes those left empty.
constexpr int16_t kLineStyle = 103, kBitmapStyle = 105;
// A resized bitmap without memory for its bits: message 62 of list 1004.
constexpr int16_t kMemoryList = 1004, kNoMemoryForBits = 62;
// The bitmap's colour flag.
constexpr uint16_t kColourBitmap = 0x8000;

// Refuses a dead list, a negative index and a record that would reach past the end of the handle;
// `s` is then left unfilled.
bool copyout(Handle spots, int32_t index, SpotRecord* s) {
    if (!HandleIsLive(spots) || index < 0 || (index + 1) * int32_t(sizeof(SpotRecord)) > GetHandleSize(spots))
        return false;
    std::memcpy(s, HandlePtr(spots) + index * sizeof(SpotRecord), sizeof *s);
    return true;
}
// Makes no check of its own: the index must have passed copyout on the same list.
void copyback(Handle spots, int32_t index, const SpotRecord& s) {
    std::memcpy(HandlePtr(spots) + index * sizeof(SpotRecord), &s, sizeof s);
}
uint8_t* bytes(SpotRecord& s) {
    return reinterpret_cast<uint8_t*>(&s);
}
Handle slot(SpotRecord& s, size_t offset) {
    return peekhandle(bytes(s), offset);
}
void setslot(SpotRecord& s, size_t offset, Handle h) {
    pokehandle(bytes(s), offset, h);
}
Rect bounds(const SpotRecord& s) {
    return Rect{s.bounds.top, s.bounds.left, s.bounds.bottom, s.bounds.right};
}
void setbounds(SpotRecord& s, const Rect& r) {
    s.bounds = RectBE{r.top, r.left, r.bottom, r.right};
}

// An empty name handle goes, and with `dropscript` a script without text.
void tidy(SpotRecord& s, bool dropscript) {
    Handle name = slot(s, offsetof(SpotRecord, name));
    if (HandleIsLive(name) && GetHandleSize(name) == 0) {
        DisposeHandle(name);
        setslot(s, offsetof(SpotRecord, name), nilhandle);
    }
    Handle script = slot(s, offsetof(SpotRecord, script));
    if (dropscript && HandleIsLive(script) && GetHandleSize(script) <= kScriptTail) {
        DisposeHandle(script);
        setslot(s, offsetof(SpotRecord, script), nilhandle);
    }
}

// The object's rectangle in global coordinates, clipped to the card view when asked.
Rect globalrect(const SpotRecord& s, bool clip) {
    Rect r = bounds(s);
    const Point origin = cardpoint(Point{0, 0});
    OffsetRect(&r, int16_t(-origin.h), int16_t(-origin.v));
    if (clip) {
        const Rect view = cardview();
        SectRect(&r, &view, &r);
    }
    Point tl{r.top, r.left}, br{r.bottom, r.right};
    LocalToGlobal(GetWindowPort(layoutstate().window), &tl);
    LocalToGlobal(GetWindowPort(layoutstate().window), &br);
    return Rect{tl.v, tl.h, br.v, br.h};
}

// The editors' request for the object: an object of the edited layer's record, its id, name and
// script, the rectangle it opens from (clipped to the card view for the script editor).
EditorObjectRequest objectrequest(SpotRecord& s, bool script) {
    EditorObjectRequest r{};
    r.kind = kObjectSpot;
    r.record = mirror().layerid;
    r.windrecord = mirror().windrecord;
    r.id = s.id;
    r.name = slot(s, offsetof(SpotRecord, name));
    r.script = script ? slot(s, offsetof(SpotRecord, script)) : nilhandle;
    r.zoomfrom = globalrect(s, script);
    return r;
}

WindowRef scriptwindow(int32_t objectid) {
    return haswind(kScriptEditor, layoutstate().project, mirror().layerid, objectid, kObjectSpot);
}

}  // namespace

// An object has at most one script window: if one is found it is brought to the front, and the
// record stays untouched. Returns 0 then, 1 for a bad index, and otherwise the editor's result.
int16_t codespot(Handle spots, int32_t index) {
    SpotRecord s;
    if (!copyout(spots, index, &s)) return 1;
    if (const WindowRef open = scriptwindow(s.id)) {
        BringToFront(open);
        return 0;
    }
    if (!HandleIsLive(slot(s, offsetof(SpotRecord, name))))
        setslot(s, offsetof(SpotRecord, name), NewHandle(0));
    if (!HandleIsLive(slot(s, offsetof(SpotRecord, script))))
        setslot(s, offsetof(SpotRecord, script), newscript(0));
    const EditorObjectRequest request = objectrequest(s, true);
    const int16_t result = editorglobals.hooks.browsers.openscript(layoutstate().project, &request);
    // Only a failed open drops a script without text. After a successful one the window is working
    // on that handle, and decodespot does the tidying when it closes.
    tidy(s, result != 0);
    copyback(spots, index, s);
    SetPort(GetWindowPort(layoutstate().window));
    return result;
}

void decodespot(Handle spots, int32_t index) {
    SpotRecord s;
    if (!copyout(spots, index, &s)) return;
    const WindowRef open = scriptwindow(s.id);
    if (!open) return;
    editorglobals.hooks.windows.runscript(kMsgClose, 0, open);
    // Comes after the close, when the script has its final size and the window no longer needs the
    // handle.
    tidy(s, true);
    copyback(spots, index, s);
    SetPort(GetWindowPort(layoutstate().window));
}

// The editor changes a working copy of the properties, so a cancelled edit leaves the object's own
// untouched. The result is 1 on all paths, whether or not the edit was accepted.
int16_t upropspot(Handle spots, int32_t index) {
    GrafPtr saved;
    GetPort(&saved);
    Handle working = NewHandle(0);
    SpotRecord s;
    if (!working || !copyout(spots, index, &s)) {
        if (working) DisposeHandle(working);
        SetPort(saved);
        return 1;
    }
    if (!HandleIsLive(slot(s, offsetof(SpotRecord, name))))
        setslot(s, offsetof(SpotRecord, name), NewHandle(0));
    Handle props = slot(s, offsetof(SpotRecord, userprops));
    if (HandleIsLive(props)) copyprop(props, working);
    const EditorObjectRequest request = objectrequest(s, false);
    const int16_t accepted = editorglobals.hooks.browsers.editprops(request, working);
    tidy(s, false);
    if (accepted) {
        // An object without properties gets a handle only when there is something to store. If
        // that handle cannot be made, the test below skips the copy.
        if (!HandleIsLive(props) && GetHandleSize(working) > 0) {
            props = NewHandle(0);
            setslot(s, offsetof(SpotRecord, userprops), props);
        }
        if (HandleIsLive(props)) copyprop(working, props);
    }
    dumprop(working);
    copyback(spots, index, s);
    SetPort(saved);
    return 1;
}

// Returns 0 when the object was remapped and its area invalidated, and 1 when that was not done:
// bad index, unchanged rectangle, a bitmap that only moved, or too little memory.
int16_t size_spot(Handle spots, int32_t index) {
    SpotRecord s;
    if (!copyout(spots, index, &s)) return 1;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(layoutstate().window));
    const Rect old = bounds(s);
    // The dialog writes into the local copy, so the list still holds the old geometry when the two
    // rectangles are compared.
    editorglobals.hooks.layout.dlogrect(bytes(s), s.style != kLineStyle ? 1 : 0);
    const Rect now = bounds(s);
    if (std::memcmp(&old, &now, sizeof old) == 0) {
        SetPort(saved);
        return 1;
    }
    if (s.style == kBitmapStyle) {
        // A bitmap that keeps its size needs no new pixels: going from left 10, right 60 to left
        // 30, right 80 it stays 50 wide. Only the bounds are stored, in a fresh copy of the listed
        // record.
        if (now.right - now.left == old.right - old.left && now.bottom - now.top == old.bottom - old.top) {
            SpotRecord listed;
            copyout(spots, index, &listed);
            setbounds(listed, now);
            copyback(spots, index, listed);
            SetPort(saved);
            return 1;
        }
        int32_t bytes = 0;
        int16_t rowbytes = 0;
        calcsizewidth(&now, &bytes, &rowbytes, (uint16_t(s.depth70) & kColourBitmap) != 0 ? 8 : 1);
        // Checked before anything is invalidated or mapped, so a refusal leaves the object as it
        // was.
        if (nomemory(bytes)) {
            domessage(kMemoryList, kNoMemoryForBits, kStopAlert);
            SetPort(saved);
            return 1;
        }
    }
    // The object's drawing goes, and it takes the new rectangle with its geometry: a line's ends, a
    // polygon's points, an arc's oval, a group's members, a field's text, a bitmap's pixels.
    invalspot(spots, int16_t(index));
    mapspot(spots, index, now, 0);
    const Point origin = cardpoint(Point{0, 0});
    Rect both;
    // Covers the old place and the new one, with 3 pixels to spare on each side, then shifts from
    // card to window coordinates for the invalidation.
    UnionRect(&old, &now, &both);
    InsetRect(&both, -3, -3);
    OffsetRect(&both, int16_t(-origin.h), int16_t(-origin.v));
    InvalWindowRect(layoutstate().window, &both);
    SetPort(saved);
    return 0;
}

}  // namespace pellamy::pedit

// The window services of native externals: their own windows (kinds 116 and 117), shown, hidden,
// moved, sized, closed, found by title and moved within their layer.
#include "runtime/externalhost/xrtnRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/valuecore/utilRT_compare.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The kind is what `windowkind` later goes by to tell these windows from card windows, so a new
// window must get one of the two before anything looks it up by class.
constexpr int16_t kNativeDocumentKind = 116, kNativeFloatingKind = 117;
constexpr int16_t kClassNativeFloating = 105, kClassDocumentCards = 101, kClassPaletteCards = 102,
                  kClassDocumentLayer = 106, kClassFloatingLayer = 107;
// Both sorts can be closed and resized; only document windows also get the zoom box.
constexpr uint32_t kFloatingAttributes = kWindowCloseBoxAttribute | kWindowResizableAttribute;
constexpr uint32_t kDocumentAttributes = kFloatingAttributes | kWindowFullZoomAttribute;

// Both ranges include their ends. The answer decides the window class only; the kind and the
// attributes follow the caller's `floating` flag, so the two can differ for one window.
bool floatingdefinition(int16_t procid) {
    return (procid >= 1985 && procid <= 1999) || (procid >= 1057 && procid <= 1087);
}

// The last window of the floating layer among the card windows and the message box, or 0.
WindowRef lastfloatingcardwindow() {
    // The walk goes from front to back and keeps overwriting, so the last match, the rearmost one,
    // remains.
    WindowRef last = 0;
    for (WindowRef w : WindowsFrontToBack())
        if (windowkind(w, kClassCardOrMessage) && windowkind(w, kClassFloatingLayer)) last = w;
    return last;
}

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

WindowRef PNewWin(const Rect* bounds, const unsigned char* title, uint8_t visible, int16_t procid, int32_t,
                  uint8_t floating) {
    // A document window must not cover the floating card windows, so it goes behind the rearmost
    // of them. A floating window, or a document window when there is no such card window, goes to
    // the front.
    const WindowRef behind = floating ? 0 : lastfloatingcardwindow();
    const WindowRef w = CreateNewWindow(kDocumentWindowClass,
                                        floating ? kFloatingAttributes : kDocumentAttributes, procid, bounds);
    if (!w) return 0;
    if (behind)
        SendBehind(w, behind);
    else
        BringToFront(w);
    SetWindowTitle(w, text(title));
    if (floatingdefinition(procid)) SetWindowClass(w, kToolbarWindowClass);
    SetWindowKind(w, floating ? kNativeFloatingKind : kNativeDocumentKind);
    // Showing comes last, so the window appears with its title, class, kind and place already set.
    if (visible) ShowWindow(w);
    return w;
}
void PShowWin(WindowRef w) {
    if (IsValidWindowRef(w)) ShowWindow(w);
}
void PHideWin(WindowRef w) {
    if (IsValidWindowRef(w)) HideWindow(w);
}
void PMoveWin(WindowRef w, int32_t where, uint8_t centre) {
    if (!IsValidWindowRef(w)) return;
    // One 32-bit word carries the point, with the horizontal part in the high half: 0x00640032 is
    // h = 100, v = 50.
    const int16_t v = int16_t(where & 0xFFFF), h = int16_t(where >> 16);
    const Rect r = WindowBounds(w);
    if (!centre) {
        MoveWindow(w, h, v, false);
    } else if (r.right > r.left && r.bottom > r.top) {
        // The point becomes the middle of the window: one 200 wide and 100 high, centred on (100,
        // 50), gets its top left corner at (0, 0). A window with empty bounds is not moved when
        // centring is asked for.
        MoveWindow(w, int16_t(h - (r.right - r.left) / 2), int16_t(v - (r.bottom - r.top) / 2), false);
    }
}
void PSizeWin(WindowRef w, int16_t width, int16_t height, uint8_t centre) {
    if (!IsValidWindowRef(w)) return;
    if (!centre) {
        SizeWindow(w, width, height, true);
        return;
    }
    Rect r = WindowBounds(w);
    // The middle stays where it was. With left 40, right 240 and a new width of 100, the middle is
    // 140, so left becomes 90 and right 190. The right edge is computed from the new left, so the
    // width is exact even when halving rounds.
    r.left = int16_t(((r.left + r.right) >> 1) - (width >> 1));
    r.right = int16_t(r.left + width);
    r.top = int16_t(((r.top + r.bottom) >> 1) - (height >> 1));
    r.bottom = int16_t(r.top + height);
    SetWindowBounds(w, &r);
}
void PCloseWin(WindowRef w) {
    if (!IsValidWindowRef(w)) return;
    DisposeWindow(w);
    // After the disposal `w` serves only as the number to match against registration targets. A
    // second close of the same number stops at the check above.
    forgetwindowevents(w);
}

// The window's own number in the window list, front first, counting every window shown or hidden,
// and the numbers of the first and last shown windows of each layer.
void locatepositions(WindowRef w, int16_t* firstdoc, int16_t* lastdoc, int16_t* firstfloat,
                     int16_t* lastfloat, int16_t* own) {
    *firstdoc = *lastdoc = *firstfloat = *lastfloat = -1;
    // This list includes hidden windows, which is why numbers do not change when a window is
    // hidden.
    const std::vector<WindowRef> list = WindowLayering();
    for (size_t i = 0; i < list.size(); i++) {
        const int16_t n = int16_t(i);
        // `own` is written only when the window is found, so callers must give it a starting
        // value.
        if (list[i] == w) *own = n;
        // Hidden windows use up a number but never mark the start or end of a layer. A layer
        // without shown windows keeps -1 for both, a range that no list number falls into.
        if (!IsWindowShown(list[i])) continue;
        if (windowkind(list[i], kClassDocumentLayer)) {
            if (*firstdoc < 0) *firstdoc = n;
            *lastdoc = n;
        } else if (windowkind(list[i], kClassFloatingLayer)) {
            if (*firstfloat < 0) *firstfloat = n;
            *lastfloat = n;
        }
    }
}

void PGetWinPosition(WindowRef w, int16_t* position, int16_t* floating) {
    *floating = 0;
    int16_t fd, ld, ff, lf, own = 0;
    locatepositions(w, &fd, &ld, &ff, &lf, &own);
    // The position counts from the first shown window of the layer: with floating windows at 0 and
    // 1 and documents at 2 to 4, the window numbered 3 has position 1. A window hidden outside
    // both ranges leaves `*position` as the caller set it.
    if (own >= fd && own <= ld) {
        *position = int16_t(own - fd);
    } else if (own >= ff && own <= lf) {
        *floating = 1;
        *position = int16_t(own - ff);
    }
}

void PSetWinPosition(WindowRef w, int16_t delta) {
    if (!IsValidWindowRef(w)) return;
    // Zero does not mean "stay": it brings the window to the front.
    if (delta == 0) {
        BringToFront(w);
        return;
    }
    int16_t fd, ld, ff, lf, own = -1;
    locatepositions(w, &fd, &ld, &ff, &lf, &own);
    if (own < 0) return;
    int16_t t = own;
    for (const auto& [first, last] : {std::pair{fd, ld}, std::pair{ff, lf}}) {
        if (own < first || own > last) continue;
        // `t` is the number of the window to go behind. Moving forward needs one more step, since
        // passing a window means going behind the one before it: from 2 by 1 gives 0. Moving back
        // does not: from 0 by -1 gives 1, behind the next window.
        t = int16_t(own - delta - (delta > 0 ? 1 : 0));
        // There is no window of the layer left to go behind, as when number 1 moves forward by 1
        // in a layer that starts at 0 (t = -1).
        if (t < first) {
            BringToFront(w);
            return;
        }
        // Moving back too far stops behind the last shown window of the same layer, so it cannot
        // slip into the other one.
        if (t > last) t = last;
        break;
    }
    const std::vector<WindowRef> list = WindowLayering();
    const WindowRef at = t >= 0 && size_t(t) < list.size() ? list[size_t(t)] : 0;
    // `t` still names the window itself when it lies in neither range or is already last in its
    // layer; then nothing moves.
    if (at != w) SendBehind(w, at);
}

void showhide(int16_t show, int16_t classcode) {
    for (WindowRef w : ListWindows())
        if (windowkind(w, classcode)) show == 1 ? ShowWindow(w) : HideWindow(w);
}
void PShowHidePalettes(int16_t show) {
    showhide(show, kClassNativeFloating);
}
void PShowHideTVPalettes(int16_t show) {
    showhide(show, kClassPaletteCards);
}

WindowRef findbytitle(ConstStr255Param title, int16_t classcode) {
    // Among windows with equal titles the frontmost wins.
    for (WindowRef w : WindowsFrontToBack()) {
        if (!windowkind(w, classcode)) continue;
        Str255 t{};
        const std::string s = WindowTitle(w);
        // The comparison takes strings with a length byte, so a longer title is compared by its
        // first 255 bytes only.
        t[0] = uint8_t(s.size() > 255 ? 255 : s.size());
        std::memcpy(t + 1, s.data(), t[0]);
        if (myequalstring(t, title)) return w;
    }
    return 0;
}
WindowRef PGetWindowPtr(const unsigned char* title) {
    return findbytitle(title, kClassXWindows);
}
WindowRef PGetTVWindowPtr(const unsigned char* title) {
    return findbytitle(title, kClassCardOrMessage);
}

// The window's record among the open card windows; false when it is none of them.
bool cardwindowrecord(WindowRef w, WindRecord* out) {
    WindowSeam& ws = windowseam();
    for (int16_t i = 0, n = ws.windowcount(); i < n; i++) {
        // A record can be null, so the index alone does not promise a window.
        const WindRecord* r = ws.windowrecord(i);
        if (r && r->window == w) {
            *out = *r;
            return true;
        }
    }
    return false;
}

// The long id text of the card window ("window ID 3 of project ..."), in a new handle: 0, -9996 for a
// window that is no open card window, or a memory error.
int16_t longwindowid(WindowRef w, Handle* out) {
    ObjectDescriptor d{};
    d.kind = kObjectWindow;
    if (!cardwindowrecord(w, &d.wind)) return kErrNotACardWindow;
    // Until it is handed over, the handle belongs to this function, which disposes of it if
    // building the text fails. On success it belongs to the caller; on an error `*out` is not
    // written.
    Handle text = NewHandle(0);
    if (!validhandle(text)) return kErrNoMemory;
    if (const int16_t err = buildwindid(&d, atom_long, text)) {
        DisposeHandle(text);
        return err;
    }
    *out = text;
    return 0;
}

int16_t PGetTVWindowID(WindowRef w, TVHandle* out) {
    Handle text{};
    const int16_t err = longwindowid(w, &text);
    // The out parameter is set on success only, so the external must look at the answer first.
    if (!err) *out = tvhandle(text);
    return err;
}

void PGetFrontMostWindInfo(TVFrontWindowInfo* info, uint8_t palettes) {
    // When no window qualifies, this is the only field written; the others keep what the external
    // had in them.
    info->found = 0;
    WindowRef front = 0;
    // Document cards are searched through before palettes, so a palette is reported only if it was
    // asked for and no document card window exists, even when the palette lies further forward.
    for (const int16_t classcode : {kClassDocumentCards, kClassPaletteCards}) {
        if (classcode == kClassPaletteCards && !palettes) break;
        for (WindowRef w : WindowsFrontToBack())
            if (windowkind(w, classcode)) {
                front = w;
                break;
            }
        if (front) break;
    }
    if (!front) return;
    info->found = 1;
    info->window = front;
    const Rect r = WindowBounds(front);
    info->content = TVRect{r.top, r.left, r.bottom, r.right};
    info->visible = IsWindowShown(front) ? 1 : 0;
    // The record's own position is the starting value, because `PGetWinPosition` may leave it
    // unwritten.
    int16_t position = info->position, floating = 0;
    PGetWinPosition(front, &position, &floating);
    info->position = position, info->floating = floating;
    Handle text{};
    // If the id cannot be built, the external finds an empty string here. A longer id is cut to
    // 255 bytes, the most the length byte can count.
    info->longid[0] = 0;
    if (longwindowid(front, &text) == 0) {
        const Size n = GetHandleSize(text);
        info->longid[0] = uint8_t(n > 255 ? 255 : n);
        std::memcpy(info->longid + 1, HandlePtr(text), info->longid[0]);
        DisposeHandle(text);
    }
}

// The parameter types are lost in the table, so a slot and its function must agree on the
// signature: the compiler cannot check the pairing.
template <class F> void put(void (**table)(), int slot, F* f) {
    table[slot] = reinterpret_cast<void (*)()>(f);
}

}  // namespace

// Externals are compiled separately and read this record by offset, so a changed layout must stop
// the build. The content's four 16-bit sides fill bytes 4 to 11, and the id's 256 bytes bring the
// end to 18 + 256 = 274.
static_assert(offsetof(TVFrontWindowInfo, position) == 2 && offsetof(TVFrontWindowInfo, content) == 4 &&
                  offsetof(TVFrontWindowInfo, window) == 12 && offsetof(TVFrontWindowInfo, found) == 16 &&
                  offsetof(TVFrontWindowInfo, visible) == 17 && offsetof(TVFrontWindowInfo, longid) == 18 &&
                  sizeof(TVFrontWindowInfo) == 274,
              "the front window info record");

void initxrtnwindows(void (**t)()) {
    put(t, xprocNewWin, PNewWin);
    put(t, xprocShowWin, PShowWin);
    put(t, xprocHideWin, PHideWin);
    put(t, xprocMoveWin, PMoveWin);
    put(t, xprocSizeWin, PSizeWin);
    put(t, xprocCloseWin, PCloseWin);
    put(t, xprocSetWinPosition, PSetWinPosition);
    put(t, xprocGetWinPosition, PGetWinPosition);
    put(t, xprocShowHidePalettes, PShowHidePalettes);
    put(t, xprocGetWindowPtr, PGetWindowPtr);
    put(t, xprocShowHideTVPalettes, PShowHideTVPalettes);
    put(t, xprocGetTVWindowPtr, PGetTVWindowPtr);
    put(t, xprocGetFrontMostWindInfo, PGetFrontMostWindInfo);
    put(t, xprocGetTVWindowID, PGetTVWindowID);
}

// ---- drawing into a native window: the platform's drawing calls exported to externals ----

namespace {

// The default visibility lets externals loaded at run time find these functions by name, and the C
// linkage below keeps the names unmangled.
#define TV_EXPORTED __attribute__((visibility("default")))

// The window's whole content in its port's local coordinates, marked changed so that it is shown.
void dirtywhole(WindowRef w) {
    Rect r{};
    GetWindowPortBounds(w, &r);
    QDAddRectToDirtyRegion(GetWindowPort(w), &r);
}

// Copies side by side because the externals' rectangle is a type of its own. False for a null
// pointer, which makes the drawing functions below do nothing.
bool rect(const TVRect* r, Rect* out) {
    if (!r) return false;
    *out = Rect{r->top, r->left, r->bottom, r->right};
    return true;
}

}  // namespace

extern "C" {

// The colour, pen, shape and text calls below name no window: they act on the current port, so
// this or `TVBeginUpdate` must come first.
TV_EXPORTED void TVSetPortWindow(TVWindowRef w) {
    if (IsValidWindowRef(w)) SetPort(GetWindowPort(w));
}
TV_EXPORTED void TVBeginUpdate(TVWindowRef w) {
    if (!IsValidWindowRef(w)) return;
    SetPort(GetWindowPort(w));
    BeginUpdate(w);
}
TV_EXPORTED void TVEndUpdate(TVWindowRef w) {
    if (!IsValidWindowRef(w)) return;
    // This must come before EndUpdate, which then shows what was drawn; the whole content is
    // marked because the shapes drawn are not tracked here.
    dirtywhole(w);
    EndUpdate(w);
}
// For drawing done outside an update, which no EndUpdate would bring to the screen. The empty
// region handle adds no limit to the area marked just before.
TV_EXPORTED void TVFlushWindow(TVWindowRef w) {
    if (!IsValidWindowRef(w)) return;
    dirtywhole(w);
    QDFlushPortBuffer(GetWindowPort(w), RgnHandle{});
}
// Draws nothing itself: the content becomes due for an update, and the external draws when that
// event reaches it.
TV_EXPORTED void TVInvalWindow(TVWindowRef w) {
    if (!IsValidWindowRef(w)) return;
    Rect r{};
    GetWindowPortBounds(w, &r);
    InvalWindowRect(w, &r);
}
TV_EXPORTED void TVForeColor(uint16_t red, uint16_t green, uint16_t blue) {
    const RGBColor c{red, green, blue};
    RGBForeColor(&c);
}
TV_EXPORTED void TVBackColor(uint16_t red, uint16_t green, uint16_t blue) {
    const RGBColor c{red, green, blue};
    RGBBackColor(&c);
}
TV_EXPORTED void TVPenSize(int16_t width, int16_t height) {
    PenSize(width, height);
}
TV_EXPORTED void TVMoveTo(int16_t h, int16_t v) {
    MoveTo(h, v);
}
// Draws from the pen's position and leaves the pen at the new point, so successive calls make a
// connected line.
TV_EXPORTED void TVLineTo(int16_t h, int16_t v) {
    DrawLineTo(h, v);
}
TV_EXPORTED void TVFrameRect(const TVRect* r) {
    if (Rect q; rect(r, &q)) FrameRect(&q);
}
TV_EXPORTED void TVPaintRect(const TVRect* r) {
    if (Rect q; rect(r, &q)) PaintRect(&q);
}
TV_EXPORTED void TVEraseRect(const TVRect* r) {
    if (Rect q; rect(r, &q)) EraseRect(&q);
}
TV_EXPORTED void TVInvertRect(const TVRect* r) {
    if (Rect q; rect(r, &q)) InvertRect(&q);
}
TV_EXPORTED void TVFrameOval(const TVRect* r) {
    if (Rect q; rect(r, &q)) FrameOval(&q);
}
TV_EXPORTED void TVPaintOval(const TVRect* r) {
    if (Rect q; rect(r, &q)) PaintOval(&q);
}
TV_EXPORTED void TVTextSize(int16_t size) {
    TextSize(size);
}
// The text starts with its length byte, not a C string, and is drawn from the current pen
// position.
TV_EXPORTED void TVDrawString(const unsigned char* text) {
    if (text) DrawString(text);
}

}  // extern "C"

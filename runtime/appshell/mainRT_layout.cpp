// Spot layout on window resize, window zooming and window dragging; see mainRT_layout.h.
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/appshellown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- user properties ----

void pname(Str255 out, const char* name) {
    out[0] = uint8_t(std::strlen(name));
    std::memcpy(out + 1, name, out[0]);
}

// The value of the list's property as text; false when it has none.
bool propvalue(Handle list, const char* name, std::string* text) {
    Str255 n;
    pname(n, name);
    int16_t index = -1;
    if (!HandleValid(list) || !findprop(list, &index, n)) return false;
    const Handle value =
        peekhandle(HandlePtr(list), size_t(index) * sizeof(UserPropEntry) + offsetof(UserPropEntry, value));
    text->clear();
    if (HandleValid(value))
        text->assign(reinterpret_cast<const char*>(HandlePtr(value)), size_t(GetHandleSize(value)));
    return true;
}

// "width,height" as two integers; false unless both read.
bool readsize(const std::string& text, int32_t* width, int32_t* height) {
    int w = 0, h = 0;
    if (std::sscanf(text.c_str(), " %d , %d", &w, &h) != 2) return false;
    *width = w, *height = h;
    return true;
}

// Writes "W,H" into the property (which must exist).
int16_t writesize(Handle list, int32_t width, int32_t height) {
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", int(width), int(height));
    Str255 n;
    pname(n, "referenceSize");
    fred v{};
    int16_t err = textonewfred(text, &v);
    if (!err) err = modproperty(list, n, &v);
    disposfred(&v);
    return err;
}

// ---- anchors ----

struct EdgeRule {
    char code;
    bool edges[4];  // usable for the left, top, right, bottom edge
};
constexpr EdgeRule kEdgeRules[] = {
    {'L', {true, false, true, false}}, {'T', {false, true, false, true}}, {'R', {true, false, true, false}},
    {'B', {false, true, false, true}}, {'C', {true, true, true, true}},   {'S', {true, true, true, true}},
    {'P', {true, true, true, true}},   {'-', {true, true, true, true}},   {'~', {true, true, true, true}},
};

const EdgeRule* rulefor(char code) {
    for (const EdgeRule& r : kEdgeRules)
        if (r.code == code) return &r;
    return nullptr;
}

// The numbers of a piece: the first run of digits, and after a colon that follows it at once, the next.
void piecenumbers(const uint8_t* p, size_t n, SpotAnchor* a) {
    size_t i = 0;
    while (i < n && !std::isdigit(p[i])) i++;
    int32_t v = 0;
    bool any = false;
    while (i < n && std::isdigit(p[i])) v = v * 10 + (p[i++] - '0'), any = true;
    if (!any) return;
    a->first = v;
    if (i < n && p[i] == ':') {
        i++;
        int32_t s = 0;
        while (i < n && std::isdigit(p[i])) s = s * 10 + (p[i++] - '0');
        a->second = s;
    }
}

// ---- the layout of one list ----

struct Layout {
    int32_t W, H, Wr, Hr;
    Handle list;
    std::vector<Rect> before;  // every spot's rectangle before the layout (empty without memory)
};

// The present and the before rectangle of the spot with the id; false when the list has none.
bool otherspot(const Layout& L, int32_t id, Rect* present, Rect* before) {
    const int16_t n = spotcount(L.list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(L.list, i, &s) || spotid(&s) != id) continue;
        if (size_t(i) >= L.before.size()) return false;
        *present = spotbounds(&s);
        *before = L.before[size_t(i)];
        return true;
    }
    return false;
}

// An edge anchored to the window (`old` its place, size the window's extent and ref the reference
// extent): to its left or top ("L", "T") it stays, to its right or bottom ("R", "B") it moves with the
// window's growth, to its centre ("C") with half of it. Other codes leave it to the caller.
void windowedge(char code, int32_t old, int32_t size, int32_t ref, int32_t* edge) {
    switch (code) {
    case 'L':
    case 'T':
        *edge = old;
        break;
    case 'R':
    case 'B':
        *edge = old + size - ref;
        break;
    case 'C':
        *edge = old + (size >> 1) - (ref >> 1);
        break;
    default:
        break;
    }
}

// One axis of the layout: the low edge (left or top) and then the high one (right or bottom).
// lo/hi are the edges of the new rectangle, o/m the old and mapped ones, size the window's extent and
// ref the reference extent along the axis; `horizontal` picks the other spot's edges for "~".
void axis(const Layout& L, const SpotAnchor& low, const SpotAnchor& high, int32_t olo, int32_t ohi,
          int32_t mlo, int32_t mhi, int32_t size, int32_t ref, bool horizontal, int32_t* lo, int32_t* hi) {
    const int32_t len = ohi - olo;
    auto proportional = [&] { return ((mlo + mhi) >> 1) - (len >> 1); };
    switch (low.code) {
    case 'S':
        *lo = mlo;
        break;
    case 'P':
        *lo = proportional();
        *hi = *lo + len;
        break;
    case '-':
        *lo = std::max(proportional(), low.first);
        if (low.second != 0) *lo = std::min(*lo, low.second);
        *hi = *lo + len;
        break;
    case '~': {
        Rect present, before;
        if (otherspot(L, low.first, &present, &before))
            *lo = olo + (horizontal ? present.right - before.right : present.bottom - before.bottom);
        break;
    }
    default:
        windowedge(low.code, olo, size, ref, lo);
        break;
    }
    switch (high.code) {
    case '-':
        *hi = std::min(mlo + len, size - high.first);
        if (high.second != 0) *hi = std::max(*hi, size - high.second);
        *lo = *hi - len;
        break;
    case '~': {
        Rect present, before;
        if (otherspot(L, high.first, &present, &before))
            *hi = ohi + (horizontal ? present.left - before.left : present.top - before.top);
        break;
    }
    default:  // the window's edges; "S" and "P" keep what the low edge reached
        windowedge(high.code, ohi, size, ref, hi);
        break;
    }
}

int16_t clamp16(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, -32767, 32767));
}

// Lays the list out: true when a spot moved.
bool layoutlist(Layout& L) {
    const int16_t n = spotcount(L.list);
    L.before.clear();
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        getspotat(L.list, i, &s);
        L.before.push_back(spotbounds(&s));
    }
    const Rect from{0, 0, clamp16(L.Hr), clamp16(L.Wr)}, to{0, 0, clamp16(L.H), clamp16(L.W)};
    bool moved = false;
    for (int16_t i = int16_t(n - 1); i >= 0; i--) {
        SpotRecord s;
        if (!getspotat(L.list, i, &s)) continue;
        std::string text;
        SpotAnchor a[4];
        if (!propvalue(spotuserprops(&s), "anchorData", &text) ||
            !parseanchors(reinterpret_cast<const uint8_t*>(text.data()), text.size(), a))
            continue;
        const Rect O = spotbounds(&s);
        Rect M = O;
        MapRect(&M, &from, &to);
        if (M.right - M.left != O.right - O.left || M.bottom - M.top != O.bottom - O.top)
            pdqcut(L.list, spotid(&s));
        int32_t left = M.left, top = M.top, right = M.right, bottom = M.bottom;
        axis(L, a[0], a[2], O.left, O.right, M.left, M.right, L.W, L.Wr, true, &left, &right);
        axis(L, a[1], a[3], O.top, O.bottom, M.top, M.bottom, L.H, L.Hr, false, &top, &bottom);
        Rect r{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
        if (std::memcmp(&r, &O, sizeof r) == 0) continue;
        mapspot(L.list, i, &r, 1);
        moved = true;
    }
    return moved;
}

// The owner of a list: its record's handle, the offset of its user properties and its record id.
struct Owner {
    Handle data;
    size_t propsoffset;
    int32_t id;
    Handle spots;
    bool layout = false;   // its spots need a layout
    bool created = false;  // its reference size was just defined
    int32_t Wr = 0, Hr = 0;
};

// Makes sure the owner has a "referenceSize": reads it, or defines it as the window's size. False
// when it can be neither read nor made.
bool referencesize(Owner* o, int32_t W, int32_t H) {
    o->Wr = W, o->Hr = H;
    Handle list = peekhandle(HandlePtr(o->data), o->propsoffset);
    std::string text;
    if (propvalue(list, "referenceSize", &text)) {
        int32_t w, h;
        if (readsize(text, &w, &h) && !(w == 0 && h == 0)) o->Wr = w, o->Hr = h;
        return true;
    }
    Str255 n;
    pname(n, "referenceSize");
    Handle out{};
    int16_t changed = 0;
    if (comodproperty(list, &out, &changed, int16_t(atom_define), n) != 0 || !HandleValid(out)) return false;
    if (out != list) pokehandle(HandlePtr(o->data), o->propsoffset, out);
    o->created = true;
    return writesize(out, W, H) == 0;
}

}  // namespace

bool parseanchors(const uint8_t* text, size_t length, SpotAnchor out[4]) {
    for (int k = 0; k < 4; k++) out[k] = SpotAnchor{0, 0, 0};
    while (length > 0 && text[length - 1] == 0) length--;
    if (length == 4) {
        for (int k = 0; k < 4; k++) out[k].code = char(std::toupper(text[k]));
    } else {
        size_t i = 0;
        for (int k = 0; k < 4 && i < length; k++) {
            while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) i++;
            const size_t start = i;
            // The first piece also ends at a blank, return or tab; the later ones only at a comma.
            while (i < length && text[i] != ',' &&
                   (k > 0 || (text[i] != ' ' && text[i] != '\r' && text[i] != '\t')))
                i++;
            if (i == start) return false;
            out[k].code = char(std::toupper(text[start]));
            if (out[k].code == '-' || out[k].code == '~') piecenumbers(text + start, i - start, &out[k]);
            if (i < length) i++;  // the separator
        }
    }
    for (int k = 0; k < 4; k++) {
        const EdgeRule* r = rulefor(out[k].code);
        if (!r || !r->edges[k]) return false;
    }
    return true;
}

void resizespots(WindRecord* w, int16_t layers, int16_t keep, int16_t force) {
    if (!w || !HandleValid(w->windata) || !HandleValid(w->backdata) || !HandleValid(w->cardata)) return;
    const uint8_t* obj = HandlePtr(w->windata);
    const size_t at = offsetof(WindObject, rect);
    const int32_t W = peek16(obj, at + 6) - peek16(obj, at + 2), H = peek16(obj, at + 4) - peek16(obj, at);
    const int16_t style = peek16(obj, offsetof(WindObject, style));
    const int32_t backflags = peek32(HandlePtr(w->backdata), offsetof(BackObject, flags));
    if (backflags & backautosize) {
        const int16_t bars = style == windscrolling ? mainglobals.appshell.scrollbarwidth : int16_t(0);
        poke16(HandlePtr(w->backdata), offsetof(BackObject, width), clamp16(W - bars));
        poke16(HandlePtr(w->backdata), offsetof(BackObject, height), clamp16(H - bars));
        checkerr(changevir(w->path, w->backid), "mainRT", "resizespots", __LINE__);
    }
    if (!(backflags & backautoresize)) return;
    Owner owners[2] = {{w->backdata, offsetof(BackObject, userprops), w->backid, w->backspots},
                       {w->cardata, offsetof(CardObject, userprops), w->cardid, w->cardspots}};
    const bool wanted[2] = {layers == kLayoutBoth || layers == kLayoutBackground,
                            layers == kLayoutBoth || layers == kLayoutCard};
    bool any = false;
    for (int k = 0; k < 2; k++) {
        if (!wanted[k]) continue;
        Owner& o = owners[k];
        if (!referencesize(&o, W, H)) return;
        o.layout = spotcount(o.spots) > 0 && !keep && (o.Wr != W || o.Hr != H);
        if (force & (k == 0 ? kForceBackground : kForceCard)) o.layout = true;
        any = any || o.layout;
    }
    if (!any) {
        // Reference sizes just defined are stored with their records.
        for (int k = 0; k < 2; k++)
            if (wanted[k] && owners[k].created)
                checkerr(changevir(w->path, owners[k].id), "mainRT", "resizespots", __LINE__);
        return;
    }
    // Painting and text-graphic editing end before their spots move (the card redrawn when one did).
    putdownmodes();
    if (mainglobals.appshell.openfield >= 0 && (mainglobals.appshell.openfieldlist == w->backspots ||
                                                mainglobals.appshell.openfieldlist == w->cardspots))
        putdownfield();
    GrafPtr saved;
    GetPort(&saved);
    if (IsValidWindowRef(w->window)) {
        SetPort(GetWindowPort(w->window));
        const Rect b = WindowBounds(w->window);
        const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
        InvalWindowRect(w->window, &whole);
    }
    for (int k = 0; k < 2; k++) {
        Owner& o = owners[k];
        if (!wanted[k]) continue;
        bool moved = false;
        if (o.layout) {
            Layout L{W, H, o.Wr, o.Hr, o.spots, {}};
            moved = layoutlist(L);
        }
        Handle list = peekhandle(HandlePtr(o.data), o.propsoffset);
        if (o.layout && (o.created || moved || o.Wr != W || o.Hr != H)) {
            if (HandleValid(list)) writesize(list, W, H);
            checkerr(changevir(w->path, o.id), "mainRT", "resizespots", __LINE__);
        }
    }
    SetPort(saved);
}

// ---- zooming ----

namespace {

// The frame's widths on each side (top, left, bottom, right): the title bar above the content.
Rect framewidths(WindowRef window) {
    const bool titled = !(GetWindowAttributes(window) & kWindowNoTitleBarAttribute);
    return Rect{titled ? kTitleBarHeight : int16_t(0), 0, 0, 0};
}

// The usable area of the main screen for a window's content: below the menu bar, no larger than the
// offscreen buffer, less the window's frame.
Rect usablearea(WindowRef window) {
    Rect a{0, 0, 768, 1024};
    if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &a);
    a.top = int16_t(a.top + kMenuBarHeight);
    const Rect& buffer = mainglobals.rendering.offscreen.gLimitBounds;
    if (buffer.right > buffer.left)
        a.right = int16_t(std::min<int32_t>(a.right, a.left + (buffer.right - buffer.left)));
    if (buffer.bottom > buffer.top)
        a.bottom = int16_t(std::min<int32_t>(a.bottom, a.top + (buffer.bottom - buffer.top)));
    const Rect f = framewidths(window);
    return Rect{int16_t(a.top + f.top), int16_t(a.left + f.left), int16_t(a.bottom - f.bottom),
                int16_t(a.right - f.right)};
}

// A "minimumSize" or "maximumSize" of the background, else of the window: false when neither reads.
bool sizeproperty(const WindRecord& w, const char* name, int32_t* width, int32_t* height) {
    std::string text;
    for (auto [data, offset] : {std::pair{w.backdata, offsetof(BackObject, userprops)},
                                std::pair{w.windata, offsetof(WindObject, userprops)}}) {
        if (!HandleValid(data)) continue;
        if (propvalue(peekhandle(HandlePtr(data), offset), name, &text) && readsize(text, width, height) &&
            *width > 0 && *height > 0)
            return true;
    }
    return false;
}

bool limited(const WindRecord& w) {
    if (!mainglobals.appshell.dontLimitWindows) return true;
    return HandleValid(w.windata) &&
           (peek32(HandlePtr(w.windata), offsetof(WindObject, flags)) & kWindDoLimitWindow);
}

bool hastablerecord(WindowRef window) {
    WindRecord r;
    return window && getwind(window, &r);
}

// The window's content rectangle into its stored record; the scroll values pulled back so that the
// content does not pass the background's size.
void storelimited(WindowRef window) {
    WindRecord& c = mainglobals.appshell.currwind;
    storewindrect(&c);
    if (!HandleValid(c.backdata)) return;
    const Rect b = WindowBounds(window);
    const bool hbar = IsControlVisible(c.horcontrol), vbar = IsControlVisible(c.vercontrol);
    const int32_t vw = (b.right - b.left) - (vbar ? mainglobals.appshell.scrollbarwidth : 0),
                  vh = (b.bottom - b.top) - (hbar ? mainglobals.appshell.scrollbarwidth : 0);
    const int32_t bw = peek16(HandlePtr(c.backdata), offsetof(BackObject, width)),
                  bh = peek16(HandlePtr(c.backdata), offsetof(BackObject, height));
    if (c.horcontrol && GetControl32BitValue(c.horcontrol) > std::max(0, bw - vw))
        SetControl32BitValue(c.horcontrol, std::max(0, bw - vw));
    if (c.vercontrol && GetControl32BitValue(c.vercontrol) > std::max(0, bh - vh))
        SetControl32BitValue(c.vercontrol, std::max(0, bh - vh));
}

// The steps both zooms share: the message (which -998 refuses), the move, the stored rectangle or the
// resize step. False when the zoom was refused or the window went.
bool zoomto(WindowRef window, const Rect& target, const char* message) {
    if (sendtocard(message, window) == kRunExitToTop) return false;
    if (!IsValidWindowRef(window) || !makewindowcurrent(window)) return false;
    lockscreen();
    SetWindowBounds(window, &target);
    if (limited(mainglobals.appshell.currwind)) {
        storelimited(window);
        putwind(window, &mainglobals.appshell.currwind);
    } else {
        runedit(kStepResize, 1, window);
    }
    return true;
}

}  // namespace

void CalculateZoomInRect(WindowRef window, Rect* out) {
    if (!hastablerecord(window)) return;
    Rect u = GetWindowUserState(window);
    const Rect s = GetWindowStandardState(window);
    int32_t w, h;
    if (u.bottom - u.top == s.bottom - s.top && u.right - u.left == s.right - s.left &&
        sizeproperty(mainglobals.appshell.currwind, "minimumSize", &w, &h)) {
        u.right = clamp16(u.left + w);
        u.bottom = clamp16(u.top + h);
        SetWindowUserState(window, &u);
    }
    *out = u;
}

void CalculateZoomOutRect(WindowRef window, Rect* out) {
    Rect r = usablearea(window);
    int32_t w, h;
    if (hastablerecord(window) && sizeproperty(mainglobals.appshell.currwind, "maximumSize", &w, &h)) {
        r.right = clamp16(std::min<int32_t>(r.right, r.left + w));
        r.bottom = clamp16(std::min<int32_t>(r.bottom, r.top + h));
    }
    *out = r;
}

void ConstrainZoomRect(Rect* r) {
    const WindRecord& c = mainglobals.appshell.currwind;
    const Rect& g = mainglobals.appshell.growlimits;
    int32_t height = r->bottom - r->top, width = r->right - r->left;
    if (g.bottom > 0) height = std::min<int32_t>(height, g.bottom);
    if (g.right > 0) width = std::min<int32_t>(width, g.right);
    if (limited(c) && HandleValid(c.backdata)) {
        const uint8_t* b = HandlePtr(c.backdata);
        height = std::min<int32_t>(
            height, peek16(b, offsetof(BackObject, height)) +
                        (IsControlVisible(c.horcontrol) ? mainglobals.appshell.scrollbarwidth : 0));
        width = std::min<int32_t>(
            width, peek16(b, offsetof(BackObject, width)) +
                       (IsControlVisible(c.vercontrol) ? mainglobals.appshell.scrollbarwidth : 0));
    }
    Rect sized{r->top, r->left, clamp16(r->top + height), clamp16(r->left + width)};
    const Rect a = usablearea(c.window);
    if (!SectRect(&sized, &a, r)) *r = Rect{};
}

int16_t myZoomIn(WindowRef window, Rect target) {
    GrafPtr saved;
    GetPort(&saved);
    if (!zoomto(window, target, "zoomWindow zoomin")) return 0;
    SetWindowUserState(window, &target);
    drawedit(&mainglobals.appshell.currwind, nullptr);
    movebars(window);
    unlockscreen();
    SetPort(saved);
    if (IsValidWindowRef(window)) ValidWindow(window);
    return 0;
}

int16_t myZoomOut(WindowRef window, Rect target) {
    GrafPtr saved;
    GetPort(&saved);
    if (!zoomto(window, target, "zoomWindow zoomout")) return 0;
    const Rect b = WindowBounds(window);
    const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    InvalWindowRect(window, &whole);
    SetWindowStandardState(window, &target);
    drawedit(&mainglobals.appshell.currwind, nullptr);
    movebars(window);
    unlockscreen();
    SetPort(saved);
    return 0;
}

void movebars(WindowRef window) {
    if (!makewindowcurrent(window)) return;
    const WindRecord& c = mainglobals.appshell.currwind;
    const bool hvis = IsControlVisible(c.horcontrol), vvis = IsControlVisible(c.vercontrol);
    lowrectbar();
    lowfixbar();
    if (vvis) ShowControl(c.vercontrol);
    if (hvis) ShowControl(c.horcontrol);
    sendtocard("resizeWindow", window);
    if (!makewindowcurrent(window)) return;
    const WindRecord& after = mainglobals.appshell.currwind;
    lowrectbar();
    lowfixbar();
    if (vvis && !IsControlVisible(after.vercontrol)) ShowControl(after.vercontrol);
    if (hvis && !IsControlVisible(after.horcontrol)) ShowControl(after.horcontrol);
}

// ---- growing ----

namespace {

// Draws both scroll bars of the current card window, in window coordinates, vertical first.
void drawscrollbars() {
    const WindRecord& c = mainglobals.appshell.currwind;
    clipdown();
    if (c.vercontrol) Draw1Control(c.vercontrol);
    if (c.horcontrol) Draw1Control(c.horcontrol);
    clipup();
}

}  // namespace

// Each size on the way of a live grow: the window's stored rectangle takes the bounds, its spots are
// laid out again (with no "presizeWindow"), the card hears "resizeWindow" with liveResizeMsg, and the
// card and its scroll bars are drawn; the current record is put back afterwards.
void PeditRTRedrawForLiveResize(WindowRef window, const Rect* bounds, void*) {
    const WindRecord saved = mainglobals.appshell.currwind;
    enterCarbonEvent(0, 0, 0);
    if (makewindowcurrent(window)) {
        const int32_t flags = windowflags(mainglobals.appshell.currwind);
        if (flags & (windliveresize | kWindResizable)) {
            lockscreen();
            setwindrect(mainglobals.appshell.currwind.windata, bounds);
            runedit(kStepResize, 3, window);
            if (flags & windliveresizemessages) {
                unlockscreen();
                sendtocard("resizeWindow", window);
                lockscreen();
            }
            if (makewindowcurrent(window)) {
                runedit(kStepRedraw, 0, window);
                if (IsControlVisible(mainglobals.appshell.currwind.horcontrol)) drawscrollbars();
            }
            unlockscreen();
            if (IsValidWindowRef(window)) EconomyFlush(GetWindowPort(window), nilhandle);
        }
    }
    mainglobals.appshell.currwind = saved;
    exitCarbonEvent();
}

namespace {

// The least and the greatest size a card window may be grown to (top, left: the least height and
// width; bottom, right: the greatest): the growing limits, "minimumSize" and "maximumSize" (the
// background's before the window's), and a limited window's background unless it sizes itself to the
// window.
Rect growsizes(const WindRecord& r) {
    const Rect& g = mainglobals.appshell.growlimits;
    int32_t minw = g.left, minh = g.top;
    int32_t maxw = g.right > 0 ? g.right : 32767, maxh = g.bottom > 0 ? g.bottom : 32767;
    int32_t w, h;
    if (sizeproperty(r, "minimumSize", &w, &h)) minw = w, minh = h;
    if (sizeproperty(r, "maximumSize", &w, &h)) maxw = w, maxh = h;
    const int16_t bar = mainglobals.appshell.scrollbarwidth;
    if (limited(r) && HandleValid(r.backdata) &&
        !(peek32(HandlePtr(r.backdata), offsetof(BackObject, flags)) & backautosize)) {
        const bool hbar = IsControlVisible(r.horcontrol), vbar = IsControlVisible(r.vercontrol);
        maxh = std::min<int32_t>(maxh, peek16(HandlePtr(r.backdata), offsetof(BackObject, height)) +
                                           (hbar ? bar : 0));
        maxw = std::min<int32_t>(maxw, peek16(HandlePtr(r.backdata), offsetof(BackObject, width)) +
                                           (vbar ? bar : 0));
    }
    return Rect{clamp16(std::max<int32_t>(minh, 1)), clamp16(std::max<int32_t>(minw, 1)), clamp16(maxh),
                clamp16(maxw)};
}

}  // namespace

bool limitgrownwindow(WindowRef window) {
    WindRecord r;
    if (!getwind(window, &r) || !(windowflags(r) & kWindResizable)) return false;
    const Rect sizes = growsizes(r);
    const Rect b = WindowBounds(window);
    const int16_t w = int16_t(b.right - b.left), h = int16_t(b.bottom - b.top);
    const int16_t cw = std::clamp(w, sizes.left, std::max(sizes.left, sizes.right));
    const int16_t ch = std::clamp(h, sizes.top, std::max(sizes.top, sizes.bottom));
    if (cw == w && ch == h) return false;
    SizeWindow(window, cw, ch, true);
    return true;
}

void HandleGrowClick(WindowRef window) {
    const auto& t = mainglobals.appshell.theevent;
    EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
    if (externalsseam().sendxrtnevent(window, kXGrow, &e)) return;
    WindRecord r;
    if (!getwind(window, &r) || !(windowflags(r) & kWindResizable)) return;
    mainglobals.appshell.currwind = r;
    const Rect& g = mainglobals.appshell.growlimits;
    const bool limit = limited(r) && HandleValid(r.backdata);
    const int16_t bar = mainglobals.appshell.scrollbarwidth;
    const Rect sizes = growsizes(r);
    mainglobals.cocoabridge.bridgebusy++;
    const int32_t size = GrowWindowLive(window, mainglobals.appshell.theevent.where, &sizes,
                                        PeditRTRedrawForLiveResize, nullptr);
    if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    if (!size || !IsValidWindowRef(window) || !makewindowcurrent(window)) return;
    const int16_t gw = g.right > 0 ? g.right : 32767, gh = g.bottom > 0 ? g.bottom : 32767;
    SizeWindow(window, std::min<int16_t>(int16_t(size & 0xFFFF), gw),
               std::min<int16_t>(int16_t(size >> 16), gh), false);
    WindRecord& c = mainglobals.appshell.currwind;
    if (limit) {
        storewindrect(&c);
        const Rect b = WindowBounds(window);
        const bool bars = IsControlVisible(c.horcontrol) || IsControlVisible(c.vercontrol);
        const int32_t vw = (b.right - b.left) - (bars ? bar : 0), vh = (b.bottom - b.top) - (bars ? bar : 0);
        const int32_t bw = peek16(HandlePtr(c.backdata), offsetof(BackObject, width)),
                      bh = peek16(HandlePtr(c.backdata), offsetof(BackObject, height));
        // A scroll value is only pulled back, so that the card ends at the background's edge.
        if (c.horcontrol) {
            const int32_t over = GetControl32BitValue(c.horcontrol) + vw - bw;
            if (over > 0)
                SetControl32BitValue(c.horcontrol, std::max(0, GetControl32BitValue(c.horcontrol) - over));
            SetControlViewSize(c.horcontrol, vw + 1);
        }
        if (c.vercontrol) {
            const int32_t over = GetControl32BitValue(c.vercontrol) + vh - bh;
            if (over > 0)
                SetControl32BitValue(c.vercontrol, std::max(0, GetControl32BitValue(c.vercontrol) - over));
            SetControlViewSize(c.vercontrol, vh + 1);
        }
        putwind(window, &c);
    }
    runedit(kStepResize, 1, window);
    if (!makewindowcurrent(window)) return;
    drawscrollbars();
    sendtocard("resizeWindow", window);
    if (!makewindowcurrent(window)) return;
    // The card is drawn once more at its final size, with no messages sent while it is.
    auto& lock = mainglobals.interpreter.lockmessages;
    const auto was = lock;
    lock = 1;
    drawedit(&mainglobals.appshell.currwind, nullptr);
    lock = was;
    EconomyFlush(GetWindowPort(window), nilhandle);
}

// ---- collapsing ----

void PappRTExpandCollapseWindowProc(WindowRef window, bool collapsed) {
    enterCarbonEvent(0, 0, 0);
    WindRecord r;
    if (getwind(window, &r)) {
        sendtocard(collapsed ? "collapseWindow" : "expandWindow", window);
        if (!collapsed) PeditRTRedrawScrollbarsAfterExpand(window);
    }
    exitCarbonEvent();
}

void PeditRTRedrawScrollbarsAfterExpand(WindowRef window) {
    enterCarbonEvent(0, 0, 0);
    WindRecord r;
    if (getwind(window, &r) && IsControlVisible(r.horcontrol)) {
        const WindRecord saved = mainglobals.appshell.currwind;
        if (makewindowcurrent(window)) drawscrollbars();
        if (saved.window != window) {
            WindRecord back;
            if (saved.window && getwind(saved.window, &back)) mainglobals.appshell.currwind = back;
        }
    }
    exitCarbonEvent();
}

// ---- dragging ----

// Each position of a live drag: the dragged window's record is made current for the message, its
// stored rectangle takes the bounds, and its card hears "resizeWindow"; the current record is put
// back afterwards.
void PeditRTRedrawForDrag(WindowRef window, const Rect* bounds, void*) {
    const WindRecord saved = mainglobals.appshell.currwind;
    enterCarbonEvent(0, 0, 0);
    if (makewindowcurrent(window)) {
        WindRecord& c = mainglobals.appshell.currwind;
        if (HandleValid(c.windata) && GetHandleSize(c.windata) >= Size(sizeof(WindObject))) {
            uint8_t* p = HandlePtr(c.windata);
            const size_t at = offsetof(WindObject, rect);
            poke16(p, at, bounds->top), poke16(p, at + 2, bounds->left), poke16(p, at + 4, bounds->bottom),
                poke16(p, at + 6, bounds->right);
        }
        lockscreen();
        sendtocard("resizeWindow", window);
        unlockscreen();
        if (IsValidWindowRef(window)) EconomyFlush(GetWindowPort(window), nilhandle);
    }
    mainglobals.appshell.currwind = saved;
    exitCarbonEvent();
}

bool lowdrag(WindowRef window, Point start, int16_t locked) {
    if (locked || !IsValidWindowRef(window)) return false;
    // A picture the window kept is dropped before it moves: the card is drawn again and shown.
    SetKeepPicture(window, 0, 1);
    GrafPtr port = 0;
    GetPort(&port);
    if (port) QDFlushPortBuffer(CGrafPtr(port), nilhandle);
    // A button already up is no drag; its release stays for the caller.
    if (!Button()) return false;
    const Rect before = WindowBounds(window);
    WindRecord r;
    const bool live = getwind(window, &r) && (windowflags(r) & windlivedragmessages);
    if (live)
        DragWindowLive(window, start, &kDragLimit, PeditRTRedrawForDrag, nullptr);
    else
        DragWindow(window, start, &kDragLimit);
    const Rect after = WindowBounds(window);
    return std::memcmp(&before, &after, sizeof before) != 0;
}

bool mydragwindow(WindowRef window, int16_t locked) {
    return lowdrag(window, mainglobals.appshell.theevent.where, locked);
}

void windowmanagermove(WindowRef window, const Rect* previous) {
    auto& d = appshellown().wmdrag;
    if (d.window && d.window != window) finishwindowmanagerdrag(1);
    if (!d.window) {
        d.window = window;
        d.start = *previous;
    }
    d.lastmove = TickCount();
    WindRecord r;
    if (getwind(window, &r) && (windowflags(r) & windlivedragmessages)) {
        lockscreen();
        sendtocard("resizeWindow", window);
        unlockscreen();
        if (IsValidWindowRef(window)) EconomyFlush(GetWindowPort(window), nilhandle);
    }
}

void finishwindowmanagerdrag(int16_t force) {
    auto& d = appshellown().wmdrag;
    if (!d.window) return;
    if (!force && !toolbox().headless() && (Button() || TickCount() - d.lastmove < kDragSettleTicks)) return;
    const WindowRef window = d.window;
    const Rect start = d.start;
    d = {};
    WindRecord r;
    if (!IsValidWindowRef(window) || !getwind(window, &r)) return;
    const Rect now = WindowBounds(window);
    if (now.top == start.top && now.left == start.left) return;  // back where it began
    sendtocard("dragWindow", window);
}

void autosizespots(const WindRecord* record, int16_t kind) {
    if (!record || !IsValidWindowRef(record->window)) return;
    WindRecord w{};
    if (!getwind(record->window, &w)) return;
    int16_t layers = kLayoutBoth, force = kForceBackground | kForceCard;
    if (kind == kObjectBackground) layers = kLayoutBackground, force = kForceBackground;
    if (kind == kObjectCard) layers = kLayoutCard, force = kForceCard;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(w.window));
    HidePen();
    resizespots(&w, layers, 0, force);
    SetPort(GetWindowPort(w.window));
    ShowPen();
    SetPort(saved);
    drawedit(&w, nullptr);
}

// Controls of windows: records, drawing and tracking (see Controls.h).
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ThemeControls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using Control = PlatToolboxState::Control;
using Registry = PlatToolboxState::ControlRegistry;

Registry& registry() {
    return plattoolbox.controls.get();
}

// Drops the controls of windows that are gone.
void purge() {
    // Erasing inside the loop is sound because erase returns the iterator after the removed entry.
    // The window tables are swept as well as the controls; the focus table is not, which is why
    // GetKeyboardFocus checks its entry with lookup.
    Registry& r = registry();
    for (auto it = r.controls.begin(); it != r.controls.end();)
        it = IsValidWindowRef(it->second.owner) ? std::next(it) : r.controls.erase(it);
    for (auto it = r.roots.begin(); it != r.roots.end();)
        it = IsValidWindowRef(it->first) ? std::next(it) : r.roots.erase(it);
    for (auto it = r.autodragtracking.begin(); it != r.autodragtracking.end();)
        it = IsValidWindowRef(it->first) ? std::next(it) : r.autodragtracking.erase(it);
}

// A record whose window is gone counts as missing even before purge has removed it. The pointer
// leads into the registry itself, so look the control up again after any callback that could
// dispose of it, as trackbutton and SetUpControlBackground do.
Control* lookup(ControlRef ref) {
    Registry& r = registry();
    auto it = r.controls.find(ref);
    if (it == r.controls.end() || !IsValidWindowRef(it->second.owner)) return nullptr;
    return &it->second;
}
// A field of the control, or the field's empty value where there is no such control.
template <typename T> T controlfield(ControlRef control, T Control::*field) {
    const Control* c = lookup(control);
    // T{} is 0, false or null according to the field, so the getters built on this give a plain
    // answer for a stale reference and report no error.
    return c ? c->*field : T{};
}
// Sets a field of the control, where there is such a control.
template <typename T, typename V>
void setcontrolfield(ControlRef control, T Control::*field, const V& value) {
    if (Control* c = lookup(control)) c->*field = value;
}

// The definition the control shows as: a native definition's own id, else the look a control of a
// button kind was given, else 0.
int16_t lookof(const Control& c) {
    // A definition procedure wins over any stored look: such a control is drawn and tracked
    // through its procedure.
    if (c.def) return 0;
    if (IsNativeControlProc(c.procid)) return c.procid;
    auto it = c.data.find({int16_t(0), kControlLookTag});
    // The look arrives through SetControlData as raw bytes of any length, so the size is checked
    // before the copy.
    if (it == c.data.end() || it->second.size() != sizeof(int16_t)) return 0;
    int16_t look = 0;
    std::memcpy(&look, it->second.data(), sizeof look);
    // A stored look that names no native kind counts as none, so setting it to such a value takes
    // the native look away again.
    return IsNativeControlProc(look) ? look : int16_t(0);
}

// Tells the backend that a native control changed, so that its widget follows.
void changed(ControlRef ref) {
    // Setters may call this without checking the reference first: a missing control, or one
    // without a native look, simply sends nothing.
    if (const Control* c = lookup(ref); c && lookof(*c)) toolbox().controlchanged(ref);
}

bool isscrollbar(const Control& c) {
    return c.procid == kControlScrollBarLiveProc;
}
// A square control counts as vertical.
bool vertical(const Control& c) {
    return c.bounds.bottom - c.bounds.top >= c.bounds.right - c.bounds.left;
}
// A scroll bar with nothing to scroll counts as inactive too. The test on the range also lets
// thumb divide by maximum minus minimum without meeting zero.
bool active(const Control& c) {
    return c.hilite != kControlInactivePart && c.maximum > c.minimum;
}

// The arrow boxes' side: the bar's thickness.
int16_t arrowside(const Control& c) {
    return int16_t(vertical(c) ? c.bounds.right - c.bounds.left : c.bounds.bottom - c.bounds.top);
}

// Take a vertical bar 16 wide from 0 to 132, with values 0 to 100. The arrows leave a track of 100
// starting at 16. At value 50 with no view size the thumb is 16 long and starts at 16 + 84 * 50 /
// 100 = 58. With a view size of 100 it is 100 * 100 / 200 = 50 long and starts at 41.
Rect thumb(const Control& c) {
    if (!isscrollbar(c) || !active(c)) return Rect{};
    const bool v = vertical(c);
    const int16_t side = arrowside(c);
    const int32_t start = (v ? c.bounds.top : c.bounds.left) + side;
    const int32_t track = (v ? c.bounds.bottom : c.bounds.right) - side - start;
    if (track <= 0) return Rect{};
    const int64_t range = int64_t(c.maximum) - c.minimum;
    const int64_t view = std::max<int64_t>(c.viewsize, 0);
    int32_t length = view > 0 ? int32_t(int64_t(track) * view / (range + view)) : side;
    // The thumb is at least as long as the bar is thick, unless the track itself is shorter.
    // Taking the smaller of the two as the lower bound keeps it from passing the upper one, which
    // std::clamp requires.
    length = std::clamp<int32_t>(length, std::min<int32_t>(side, track), track);
    // Only the track less the thumb is free to move in, so the maximum puts the thumb's end
    // exactly against the far arrow. The product is taken in 64 bits because a large range would
    // overflow 32.
    const int32_t at = start + int32_t(int64_t(track - length) * (int64_t(c.value) - c.minimum) / range);
    return v ? Rect{int16_t(at), c.bounds.left, int16_t(at + length), c.bounds.right}
             : Rect{c.bounds.top, int16_t(at), c.bounds.bottom, int16_t(at + length)};
}

bool isgroupcheck(int16_t procid) {
    return procid == kControlGroupBoxCheckBoxProc || procid == kControlGroupBoxSecondaryCheckBoxProc;
}
bool isgrouppopup(int16_t procid) {
    return procid == kControlGroupBoxPopupButtonProc || procid == kControlGroupBoxSecondaryPopupButtonProc;
}

// Kinds above kControlNativeKindProcBase count as buttons unless they look like a slider.
// TrackControl relies on that exception to send sliders to trackslider and not to trackbutton.
bool isbutton(const Control& c) {
    return c.procid == kControlPushButtonProc || c.procid == kControlCheckBoxAutoToggleProc ||
           c.procid == kControlRadioButtonAutoToggleProc || c.procid == kControlLittleArrowsProc ||
           c.procid == kControlCheckBoxProc || c.procid == kControlRadioButtonProc ||
           (c.procid > kControlNativeKindProcBase && lookof(c) != kControlSliderProc);
}

// The part of a button control under the point: its one part, or an arrow of little arrows.
int16_t buttonpart(const Control& c, Point p) {
    if (!c.visible || c.hilite == kControlInactivePart || !PtInRect(p, &c.bounds)) return kControlNoPart;
    // The middle line belongs to the lower arrow: with top 10 and bottom 33 the middle is 21, so v
    // 20 is up and v 21 is down.
    if (c.procid == kControlLittleArrowsProc)
        return p.v < (c.bounds.top + c.bounds.bottom) / 2 ? kControlUpButtonPart : kControlDownButtonPart;
    if (c.procid == kControlCheckBoxAutoToggleProc || c.procid == kControlRadioButtonAutoToggleProc ||
        c.procid == kControlCheckBoxProc || c.procid == kControlRadioButtonProc)
        return kControlCheckBoxPart;
    return kControlButtonPart;
}

// A custom control's part under the point, from its definition (an inactive one has none).
int16_t custompart(ControlRef ref, const Control& c, Point p) {
    if (!c.visible || !PtInRect(p, &c.bounds) || c.hilite == kControlInactivePart) return kControlNoPart;
    // The point travels in one integer, v in the high 16 bits and h in the low. Going through
    // uint16_t stops a negative h from spilling its sign into v: v 2 and h -1 pack to 0x0002FFFF.
    const intptr_t packed = intptr_t((uint32_t(uint16_t(p.v)) << 16) | uint16_t(p.h));
    return int16_t(c.def(kControlMsgTestCntl, ref, packed));
}

int16_t nativepart(const Control& c, Point p);

// The visible member of a radio group under the point (0 none) and its number.
ControlRef memberat(ControlRef group, Point p, uint16_t* index);

int16_t partat(const Control& c, Point p) {
    // A radio group has no part of its own: it is hit only where one of its usable members is, and
    // the space between them answers no part. The member's number is not needed here.
    if (c.procid == kControlRadioGroupProc) {
        uint16_t index = 0;
        return c.visible && c.hilite != kControlInactivePart && memberat(c.self, p, &index)
                   ? kControlCheckBoxPart
                   : kControlNoPart;
    }
    // The order of the tests matters: buttons and native looks are settled first, and what passes
    // both can only be hit if it is an active scroll bar.
    if (isbutton(c)) return buttonpart(c, p);
    if (lookof(c)) return nativepart(c, p);
    if (!c.visible || !PtInRect(p, &c.bounds) || !isscrollbar(c) || !active(c)) return kControlNoPart;
    const bool v = vertical(c);
    const int16_t side = arrowside(c);
    const int16_t pos = v ? p.v : p.h;
    // For a vertical bar from 0 to 132 that is 16 thick, v 15 is still the up arrow, 16 is the
    // first row of the track and 116 the first of the down arrow.
    if (pos < (v ? c.bounds.top : c.bounds.left) + side) return kControlUpButtonPart;
    if (pos >= (v ? c.bounds.bottom : c.bounds.right) - side) return kControlDownButtonPart;
    // The thumb is tested before the page areas, so any track point left over lies clearly before
    // or after it.
    const Rect t = thumb(c);
    if (PtInRect(p, &t)) return kControlIndicatorPart;
    return pos < (v ? t.top : t.left) ? kControlPageUpPart : kControlPageDownPart;
}

void setrgb(uint16_t grey) {
    const RGBColor c{grey, grey, grey};
    RGBForeColor(&c);
}

// An arrow box with its triangle pointing up (or left) when `first`.
void drawarrow(const Rect& box, bool isvertical, bool first, bool pressed, bool enabled) {
    setrgb(pressed ? 0x9000 : 0xE800);
    PaintRect(&box);
    setrgb(0);
    FrameRect(&box);
    setrgb(enabled ? 0x2000 : 0xA000);
    // The triangle is four lines around the box's centre, with half widths 0, 1, 2, 3 for the
    // first arrow and 3, 2, 1, 0 for the last. In a vertical bar with a box from 0 to 16 they fall
    // on rows 6 to 9. The lines need a pen one pixel wide, which drawscrollbarnormal sets.
    const int16_t cx = int16_t((box.left + box.right) / 2), cy = int16_t((box.top + box.bottom) / 2);
    for (int16_t k = 0; k < 4; k++) {
        const int16_t d = int16_t(first ? k : 3 - k);  // the row's half width
        if (isvertical) {
            const int16_t y = int16_t(cy - 2 + k);
            MoveTo(int16_t(cx - d), y);
            LineTo(int16_t(cx + d), y);
        } else {
            const int16_t x = int16_t(cx - 2 + k);
            MoveTo(x, int16_t(cy - d));
            LineTo(x, int16_t(cy + d));
        }
    }
}

void drawscrollbar(const Control& c) {
    const bool v = vertical(c), on = active(c);
    const int16_t side = arrowside(c);
    Rect track = c.bounds;
    setrgb(on ? 0xD000 : 0xF000);
    PaintRect(&track);
    setrgb(0);
    FrameRect(&track);
    // Both arrow boxes are squares cut from the ends of the bar. They go over the painted track,
    // so the track has to be drawn before them.
    Rect first = c.bounds, last = c.bounds;
    if (v)
        first.bottom = int16_t(first.top + side), last.top = int16_t(last.bottom - side);
    else
        first.right = int16_t(first.left + side), last.left = int16_t(last.right - side);
    drawarrow(first, v, true, c.hilite == kControlUpButtonPart, on);
    drawarrow(last, v, false, c.hilite == kControlDownButtonPart, on);
    Rect t = thumb(c);
    // The thumb is empty when the bar is inactive or too short to leave any track; then only the
    // track and arrows show.
    if (EmptyRect(&t)) return;
    setrgb(c.hilite == kControlIndicatorPart ? 0x6000 : 0x8000);
    PaintRect(&t);
    setrgb(0);
    FrameRect(&t);
}

// Draws the scroll bar with a normal pen and puts the pen and foreground colour back.
void drawscrollbarnormal(const Control& c) {
    // DrawScrollBarInPort draws into whatever port is current, so the pen and colour found there
    // belong to someone else. They are saved before PenNormal, which sets a one pixel pen in copy
    // mode; an xor pen left in force would spoil the painting.
    PenState pen;
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    PenNormal();
    drawscrollbar(c);
    RGBForeColor(&fore);
    SetPenState(&pen);
}

// The control data tags a control without a definition keeps.
bool standardtag(OSType tag) {
    // For a control that has neither a definition nor a native procid, SetControlData and
    // GetControlData accept just these tags and answer errDataNotSupported for others.
    return tag == kControlSizeTag || tag == kControlPushButtonDefaultTag || tag == kControlAnimatingTag ||
           tag == kControlTriangleLastValueTag || tag == kControlLookTag || tag == kControlContentTag ||
           tag == kControlContentImageTag;
}

// The mouse point of an event in the window's coordinates.
Point inwindow(Point global, WindowRef window) {
    const Rect b = WindowBounds(window);
    // With the window's top at 50 and left at 20, the global point v 70, h 25 becomes v 20, h 5.
    return Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
}

}  // namespace

namespace {

// The part of a native control under the point: a slider's thumb (the whole slider tracks the thumb),
// the tab or segment under it (the items share the width, or the height of tabs facing east or west),
// the check box part of the plain check boxes and radio buttons, the button part of every other kind.
int16_t nativepart(const Control& c, Point p) {
    if (!c.visible || c.hilite == kControlInactivePart || !PtInRect(p, &c.bounds)) return kControlNoPart;
    if (lookof(c) == kControlSliderProc) return kControlIndicatorPart;
    if (isgroupcheck(c.procid)) {
        // Only the title of such a group box works as a check box. A point elsewhere in the box
        // falls through to the button part at the end, so trackbutton does not toggle for it.
        Rect t;
        if (GetGroupBoxTitleRect(c.self, &t) && PtInRect(p, &t)) return kControlCheckBoxPart;
    }
    if (c.procid == kControlCheckBoxProc || c.procid == kControlRadioButtonProc) return kControlCheckBoxPart;
    const bool tabs = c.procid >= kControlTabLargeNorthProc && c.procid <= kControlTabLargeWestProc + 1;
    if (tabs || c.procid == kControlSegmentedProc) {
        // The maximum serves as the number of tabs or segments, and at least one is assumed so
        // that the clamp below has a valid range.
        const int32_t n = std::max<int32_t>(1, c.maximum);
        const bool across = !(tabs && c.procid >= kControlTabLargeEastProc);
        const int32_t length = across ? c.bounds.right - c.bounds.left : c.bounds.bottom - c.bounds.top;
        const int32_t at = across ? p.h - c.bounds.left : p.v - c.bounds.top;
        // Parts are numbered from 1. Three items across 90 pixels give part 1 for offsets 0 to 29,
        // part 2 from 30 and part 3 up to 89, where 1 + 89 * 3 / 90 is 3. The clamp holds the
        // answer within the items.
        return int16_t(std::clamp<int32_t>(length > 0 ? 1 + at * n / length : 1, 1, n));
    }
    return kControlButtonPart;
}

}  // namespace

ControlRef NewControl(WindowRef window, const Rect* bounds, const std::string& title, bool visible,
                      int32_t value, int32_t minimum, int32_t maximum, int16_t procid, uint32_t refcon) {
    if (!IsValidWindowRef(window) || !bounds) return 0;
    purge();
    Registry& r = registry();
    Control c;
    c.owner = window, c.bounds = *bounds, c.title = title, c.visible = visible;
    // A maximum below the minimum is raised to it, since std::clamp needs its bounds in order:
    // minimum 10, maximum 5 and value 7 become 10, 10 and 10.
    c.minimum = minimum, c.maximum = std::max(minimum, maximum);
    c.value = std::clamp(value, c.minimum, c.maximum);
    c.procid = procid, c.refcon = refcon;
    // References only count upward. FindControl depends on that to try newer controls first, and
    // the members of a radio group are numbered in the same order.
    const ControlRef ref = r.next++;
    c.self = ref;
    r.controls[ref] = c;
    // This must follow the insertion, because changed finds the control through the registry.
    changed(ref);
    return ref;
}

OSStatus CreateRootControl(WindowRef window, ControlRef* root) {
    *root = 0;
    if (!IsValidWindowRef(window)) return paramErr;
    // A window has one root: a second call returns the existing reference and reports success.
    if (GetRootControl(window, root) == 0) return 0;
    // With empty bounds the root contains no point, so FindControl passes over it.
    const Rect none{};
    *root = NewControl(window, &none, std::string(), true, 0, 0, 0, kControlRootProc, 0);
    registry().roots[window] = *root;
    return 0;
}

OSStatus GetRootControl(WindowRef window, ControlRef* root) {
    *root = 0;
    const Registry& r = registry();
    auto it = r.roots.find(window);
    // The caller's reference is already 0 here, so a window without a root gives both an error and
    // a usable empty value.
    if (it == r.roots.end() || !IsValidWindowRef(window)) return paramErr;
    *root = it->second;
    return 0;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) {
    Control* c = lookup(control);
    const Control* k = lookup(container);
    // Both controls must exist and share a window. Embedding records only the link: the control
    // keeps its bounds, which stay in window coordinates.
    if (!c || !k || c->owner != k->owner) return paramErr;
    c->container = container;
    return 0;
}

OSStatus ActivateControl(ControlRef control) {
    Control* c = lookup(control);
    if (!c) return paramErr;
    // Only the inactive mark is cleared; a part that is highlighted as pressed keeps its
    // highlight.
    if (c->hilite == kControlInactivePart) c->hilite = 0;
    return 0;
}

void DisposeControl(ControlRef control) {
    if (const Control* c = lookup(control); c && c->procid == kControlRadioGroupProc) {
        // The members are listed first because each nested call erases from the registry, which
        // would invalidate a loop still running over it. Only radio groups take their embedded
        // controls with them.
        std::vector<ControlRef> members;
        for (const auto& [ref, m] : registry().controls)
            if (m.container == control) members.push_back(ref);
        for (ControlRef m : members) DisposeControl(m);
    }
    // The backend and the definition are told while the record still exists, so both can still
    // query the control; the erase comes last. Each step looks the control up again, since the
    // call before it may have disposed of it, and erasing a missing reference does nothing.
    if (const Control* c = lookup(control); c && lookof(*c)) toolbox().controldisposed(control);
    if (const Control* c = lookup(control); c && c->def) c->def(kControlMsgDispCntl, control, 0);
    registry().controls.erase(control);
}
bool IsValidControlHandle(ControlRef control) {
    return lookup(control) != nullptr;
}
int16_t GetControlProcID(ControlRef control) {
    return controlfield(control, &Control::procid);
}

WindowRef GetControlOwner(ControlRef control) {
    return controlfield(control, &Control::owner);
}

uint32_t GetControlReference(ControlRef control) {
    return controlfield(control, &Control::refcon);
}

void SetControlReference(ControlRef control, uint32_t value) {
    setcontrolfield(control, &Control::refcon, value);
}

int32_t GetControl32BitValue(ControlRef control) {
    return controlfield(control, &Control::value);
}
void SetControl32BitValue(ControlRef control, int32_t value) {
    Control* c = lookup(control);
    if (c) c->value = std::clamp(value, c->minimum, c->maximum);
    // A radio group's value is the number of the member that is on. With three members, value 2
    // sets their values to 0, 1 and 0, and value 0 turns them all off if the minimum allows it.
    if (c && c->procid == kControlRadioGroupProc) {
        const int32_t on = c->value;
        uint16_t k = 0;
        for (auto& [ref, m] : registry().controls) {
            // Members of other containers are skipped before k advances, so the numbers agree with
            // memberat and GetIndexedSubControl.
            if (m.container != control || !IsValidWindowRef(m.owner)) continue;
            m.value = ++k == on ? 1 : 0;
            changed(ref);
        }
    }
    changed(control);
}
int32_t GetControl32BitMinimum(ControlRef control) {
    return controlfield(control, &Control::minimum);
}
void SetControl32BitMinimum(ControlRef control, int32_t minimum) {
    if (Control* c = lookup(control)) {
        c->minimum = minimum;
        // A new minimum pushes the maximum up when it passes it. For a range of 0 to 10 at value
        // 4, a minimum of 20 gives 20 for the maximum and for the value.
        c->maximum = std::max(c->maximum, minimum);
        c->value = std::clamp(c->value, c->minimum, c->maximum);
    }
    changed(control);
}
int32_t GetControl32BitMaximum(ControlRef control) {
    return controlfield(control, &Control::maximum);
}
void SetControl32BitMaximum(ControlRef control, int32_t maximum) {
    if (Control* c = lookup(control)) {
        // Here the minimum stands firm: with a minimum of 5, asking for a maximum of 2 gives 5.
        // The value is then pulled into the new range.
        c->maximum = std::max(maximum, c->minimum);
        c->value = std::clamp(c->value, c->minimum, c->maximum);
    }
    changed(control);
}
int32_t GetControlViewSize(ControlRef control) {
    return controlfield(control, &Control::viewsize);
}
void SetControlViewSize(ControlRef control, int32_t viewsize) {
    // Zero or a negative size is stored as given; thumb treats both as no view size and draws a
    // thumb as long as the bar is thick.
    setcontrolfield(control, &Control::viewsize, viewsize);
    changed(control);
}
Rect* GetControlBounds(ControlRef control, Rect* bounds) {
    // The rectangle is filled in even for a missing control, as an empty one, and the caller's own
    // pointer comes back so that the call can stand inside another.
    const Control* c = lookup(control);
    *bounds = c ? c->bounds : Rect{};
    return bounds;
}
void SetControlBounds(ControlRef control, const Rect* bounds) {
    if (Control* c = lookup(control)) c->bounds = *bounds;
    changed(control);
}
void ShowControl(ControlRef control) {
    setcontrolfield(control, &Control::visible, true);
    changed(control);
}
void HideControl(ControlRef control) {
    setcontrolfield(control, &Control::visible, false);
    changed(control);
}
bool IsControlVisible(ControlRef control) {
    return controlfield(control, &Control::visible);
}
void HiliteControl(ControlRef control, int16_t part) {
    Control* c = lookup(control);
    if (!c) return;
    const bool was = c->hilite != kControlInactivePart;
    c->hilite = part;
    const bool now = part != kControlInactivePart;
    // The definition hears only a change between inactive and active, not a move of the highlight
    // from one part to another. The new highlight is stored before the call, so the definition
    // sees it if it asks.
    if (c->def && was != now) c->def(kControlMsgActivate, control, now ? 1 : 0);
    changed(control);
}
bool IsControlActive(ControlRef control) {
    const Control* c = lookup(control);
    return c && c->hilite != kControlInactivePart;
}

void Draw1Control(ControlRef control) {
    const Control* c = lookup(control);
    // Native controls without a definition are not painted here; their widgets follow the backend
    // messages sent by changed.
    if (!c || !c->visible || (!isscrollbar(*c) && !c->def)) return;
    const CGrafPtr port = GetWindowPort(c->owner);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(port);
    if (c->def) {
        // The bounds are copied because the definition may move or dispose of the control while it
        // draws, and the copy is still needed to mark the area dirty.
        const Rect bounds = c->bounds;
        c->def(kControlMsgDrawCntl, control, 0);
        QDAddRectToDirtyRegion(port, &bounds);
        SetPort(saved);
        return;
    }
    drawscrollbarnormal(*c);
    QDAddRectToDirtyRegion(port, &c->bounds);
    SetPort(saved);
}

void DrawScrollBarInPort(const Rect* bounds, int32_t value, int32_t minimum, int32_t maximum,
                         int32_t viewsize, bool activestate) {
    // A temporary record that never enters the registry: it has no owner and no reference, so it
    // can be drawn but not looked up. The range is put in order as in NewControl.
    Control c;
    c.bounds = *bounds;
    c.procid = kControlScrollBarLiveProc;
    c.minimum = minimum;
    c.maximum = std::max(maximum, minimum);
    c.value = std::clamp(value, c.minimum, c.maximum);
    c.viewsize = viewsize;
    c.hilite = activestate ? 0 : kControlInactivePart;
    drawscrollbarnormal(c);
}

int16_t TestControl(ControlRef control, Point where) {
    const Control* c = lookup(control);
    if (!c) return kControlNoPart;
    return c->def ? custompart(control, *c, where) : partat(*c, where);
}

int16_t FindControl(Point where, WindowRef window, ControlRef* control) {
    *control = 0;
    const Registry& r = registry();
    // Going backwards tries the newest control first, so where two overlap the later one takes the
    // click. A hidden or inactive control answers no part, and the search goes on to those beneath
    // it.
    for (auto it = r.controls.rbegin(); it != r.controls.rend(); ++it) {
        if (it->second.owner != window) continue;
        const int16_t part =
            it->second.def ? custompart(it->first, it->second, where) : partat(it->second, where);
        if (part) {
            *control = it->first;
            return part;
        }
    }
    return kControlNoPart;
}

namespace {

// The thumb follows the mouse along the bar: its offset from the press, scaled from the track's free
// length to the value range, sets the value it had at the press plus that much. True when the value
// changed.
bool followthumb(ControlRef control, int32_t pressvalue, Point press, Point now) {
    const Control* c = lookup(control);
    if (!c) return false;
    const bool v = vertical(*c);
    const int16_t side = arrowside(*c);
    const Rect t = thumb(*c);
    // The free length is the bar less its two arrows and the thumb. A bar of 132 with a side and
    // thumb of 16 leaves 84, so over a range of 100 a move of 42 pixels adds 42 * 100 / 84 = 50 to
    // the value at the press.
    const int32_t track = (v ? c->bounds.bottom - c->bounds.top : c->bounds.right - c->bounds.left) -
                          2 * side - (v ? t.bottom - t.top : t.right - t.left);
    if (track <= 0) return false;
    const int32_t moved = v ? now.v - press.v : now.h - press.h;
    const int64_t range = int64_t(c->maximum) - c->minimum;
    const int32_t before = c->value;
    // Each pass starts from the value at the press and not from the last one, so rounding does not
    // build up and moving back to the press point restores the old value. The setter keeps the
    // result in range.
    SetControl32BitValue(control, int32_t(pressvalue + int64_t(moved) * range / track));
    return GetControl32BitValue(control) != before;
}

}  // namespace

namespace {

// Follows the mouse in the window until its release: `at` hears where it is on each pass, and at the
// release with `up` set. False where the control went away meanwhile.
template <typename At> bool followmouse(ControlRef control, WindowRef window, At at) {
    EventRecord e{};
    while (Button()) {
        // The count is read before the wait, which may itself take the last scripted event. Read
        // afterwards, it could end the loop one pass too early.
        const int32_t scripted = HeadlessEventCount();
        const bool up = WaitNextEvent(uint16_t(1u << mouseUp), &e, 1);
        // Other code may have removed the control since the last pass, so this is checked before
        // the callback gets to use it.
        if (!IsValidControlHandle(control)) return false;
        // With no script left in headless mode, no release can arrive and the loop would spin for
        // as long as Button answers true. This exit still counts as success, though `at` was not
        // called with `up` set.
        if (!up && toolbox().headless() && scripted == 0) break;  // nothing more will come
        // At the release the event's own point is used, since the mouse may have moved on since;
        // on other passes the current position is read.
        Point now = e.where;
        if (!up) GetMouse(&now);
        at(inwindow(now, window), up);
        if (up) break;
    }
    return true;
}

// Tracks a button control: the action hears the part under the mouse on every pass (0 outside); a
// release inside toggles an auto-toggle check box and turns an auto-toggle radio button on.
int16_t trackbutton(ControlRef control, Point where, ControlActionUPP action) {
    Control* c = lookup(control);
    const int16_t part = partat(*c, where);
    // The owner is copied now because the action may dispose of the control, after which c must
    // not be used.
    const WindowRef window = c->owner;
    if (action) action(control, part);
    // If the button is already up when tracking begins, followmouse makes no pass, and the press
    // point then counts as the release point.
    Point last = where;
    const bool kept = followmouse(control, window, [&](Point at, bool up) {
        last = at;
        if (!up && action) action(control, TestControl(control, last));
    });
    if (!kept) return kControlNoPart;
    // The action has run since the first lookup, so the old pointer cannot be relied on.
    c = lookup(control);
    if (!c) return kControlNoPart;
    // The part is worked out afresh at the release point: letting go outside gives 0 and leaves
    // every value alone.
    const int16_t upin = partat(*c, last);
    if (upin && c->procid == kControlCheckBoxAutoToggleProc) c->value = c->value ? 0 : 1;
    // A group box's title check box toggles when the release is on it.
    if (upin == kControlCheckBoxPart && isgroupcheck(c->procid))
        c->value = std::clamp<int32_t>(c->value ? 0 : 1, c->minimum, c->maximum);
    if (upin && c->procid == kControlRadioButtonAutoToggleProc) c->value = 1;
    return upin;
}

}  // namespace

namespace {

// A pop-up button's press shows its menu at the button with the current item; the item chosen becomes
// its value. The part, or 0 when nothing was chosen or it has no menu.
int16_t trackpopup(ControlRef control, const Rect& at) {
    const Control* c = lookup(control);
    uint32_t menu = 0;
    int32_t size = 0;
    // The menu's number is kept as control data under part 0. Both a missing entry and a number
    // that names no menu end the tracking with no part.
    if (GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) ||
        !IsValidMenu(menu))
        return kControlNoPart;
    // The control's rectangle is in window coordinates while the menu is placed on the screen, so
    // the window's top left corner is added.
    const Rect w = WindowBounds(c->owner);
    // The result carries the menu in its high word and the item in its low word; the mask keeps
    // the item, so 0x00800003 gives 3. A low word of 0 means that nothing was chosen.
    const int32_t chosen =
        PopUpMenuSelect(menu, int16_t(w.top + at.top), int16_t(w.left + at.left), int16_t(c->value)) & 0xFFFF;
    if (!chosen || !IsValidControlHandle(control)) return kControlNoPart;
    SetControl32BitValue(control, chosen);
    return kControlButtonPart;
}

// A slider's value follows the mouse along it (across its length, the thumb's half kept in at each
// end) until the release; the action hears every new value.
int16_t trackslider(ControlRef control, Point where, ControlActionUPP action) {
    const auto follow = [control](Point p) {
        // The lookup is repeated on each pass because the action may have disposed of the control
        // in between.
        const Control* c = lookup(control);
        if (!c) return false;
        const bool v = vertical(*c);
        // The thumb is taken to be as long as the slider is thick, so its centre can travel the
        // length less one thickness.
        const int32_t side = v ? c->bounds.right - c->bounds.left : c->bounds.bottom - c->bounds.top;
        const int32_t length =
            (v ? c->bounds.bottom - c->bounds.top : c->bounds.right - c->bounds.left) - side;
        if (length <= 0) return false;
        // A vertical slider has its minimum at the bottom.
        const int32_t at = v ? c->bounds.bottom - side / 2 - p.v : p.h - c->bounds.left - side / 2;
        const int64_t range = int64_t(c->maximum) - c->minimum;
        const int32_t before = c->value;
        // Adding half the length rounds to the nearest value. A horizontal slider 120 by 20 with
        // its left edge at 0 and values 0 to 10 has a travel of 100: h 64 is offset 54 and gives
        // 5, h 65 is offset 55 and gives 6.
        SetControl32BitValue(
            control,
            int32_t(c->minimum + (int64_t(std::clamp(at, 0, length)) * range + length / 2) / length));
        return GetControl32BitValue(control) != before;
    };
    const WindowRef window = lookup(control)->owner;
    // The press alone already brings the thumb to the mouse, unlike a scroll bar's thumb, which
    // moves by the distance dragged.
    if (follow(where) && action) action(control, kControlIndicatorPart);
    const bool kept = followmouse(control, window, [&](Point at, bool) {
        if (follow(at) && action) action(control, kControlIndicatorPart);
    });
    return kept ? kControlIndicatorPart : kControlNoPart;
}

}  // namespace

namespace {

ControlRef memberat(ControlRef group, Point p, uint16_t* index) {
    *index = 0;
    uint16_t k = 0;
    for (const auto& [ref, m] : registry().controls) {
        if (m.container != group || !IsValidWindowRef(m.owner)) continue;
        // Hidden and inactive members are counted though they cannot be hit, so a number does not
        // depend on what is showing: with the second of three hidden, the third is still number 3.
        k++;
        if (m.visible && m.hilite != kControlInactivePart && PtInRect(p, &m.bounds)) {
            *index = k;
            return ref;
        }
    }
    return 0;
}

}  // namespace

int16_t TrackControl(ControlRef control, Point where, ControlActionUPP action) {
    Control* c = lookup(control);
    if (!c) return kControlNoPart;
    if (c->procid == kControlRadioGroupProc) {
        uint16_t index = 0;
        const ControlRef member = c->visible && c->hilite != kControlInactivePart
                                      ? memberat(control, where, &index)
                                      : ControlRef(0);
        if (!member) return kControlNoPart;
        // The member tracks the click itself, with its own action calls. Only a release inside it
        // changes the group, whose setter then turns the other members off.
        const int16_t part = TrackControl(member, where, action);
        if (part && IsValidControlHandle(control)) SetControl32BitValue(control, index);
        return part;
    }
    // Sliders, pop-ups and other native kinds that isbutton does not claim are handled here.
    // Native buttons go on to the shared path further down.
    if (lookof(*c) && !isbutton(*c)) {
        if (!partat(*c, where)) return kControlNoPart;
        if (c->procid == kControlPopupButtonProc) return trackpopup(control, c->bounds);
        // A group box's title pop-up shows its menu there; the rest of the box is a button.
        Rect t;
        if (isgrouppopup(c->procid) && GetGroupBoxTitleRect(control, &t) && PtInRect(where, &t))
            return trackpopup(control, t);
        if (lookof(*c) == kControlSliderProc) return trackslider(control, where, action);
        return trackbutton(control, where, action);
    }
    if (c->def) {
        // A definition that tracks its own clicks does the whole click; another answers the part hit.
        if (!(uint32_t(c->def(kControlMsgGetFeatures, control, 0)) & kControlHandlesTracking))
            return custompart(control, *c, where);
        // For a definition that tracks its own clicks, being visible and inside the bounds is all
        // that is asked; a point test through the definition is not made.
        if (!c->visible || !PtInRect(where, &c->bounds)) return kControlNoPart;
        // The record lives on this stack frame, so the definition may use its address only until
        // it returns.
        ControlTrackingRec rec{where, 0, action};
        return int16_t(c->def(kControlMsgHandleTracking, control, reinterpret_cast<intptr_t>(&rec)));
    }
    const int16_t part = partat(*c, where);
    if (!part) return kControlNoPart;
    // From here on the control is a scroll bar.
    if (isbutton(*c)) return trackbutton(control, where, action);
    const WindowRef window = c->owner;
    // The thumb's movement is measured from this value, so it must be read before any action can
    // change it.
    const int32_t pressvalue = c->value;
    HiliteControl(control, part);
    Draw1Control(control);
    // An arrow or page area acts at once on the press. The thumb waits, since its value has not
    // changed yet.
    if (action && part != kControlIndicatorPart) action(control, part);
    Point last = where;
    bool thumbmoved = false;  // since the action last saw the thumb
    int32_t thumbactions = 0;
    const bool kept = followmouse(control, window, [&](Point at, bool up) {
        last = at;
        if (part == kControlIndicatorPart) {
            // Live scrolling: the action sees the thumb at every new value while the button is down.
            if (followthumb(control, pressvalue, where, last)) thumbmoved = true;
            // A move noticed on the release pass is not reported here; the flag stays set, and the
            // final call after the loop reports it. For arrows and page areas the action repeats
            // only while the mouse is over the part pressed, so paging stops once the thumb
            // arrives beneath it.
            if (thumbmoved && action && !up) {
                action(control, part);
                thumbmoved = false;
                thumbactions++;
            }
        } else if (!up && action && TestControl(control, last) == part) {
            action(control, part);
        }
    });
    // The action may have disposed of the control, so c is not used after the loop; what follows
    // goes through the reference.
    if (!kept || !IsValidControlHandle(control)) return kControlNoPart;
    // The thumb's place at the release is shown (once at least, however little it moved).
    if (part == kControlIndicatorPart && action && (thumbmoved || thumbactions == 0)) action(control, part);
    // The release counts only if it is over the part that was pressed; elsewhere the highlight is
    // removed just the same, but the caller hears no part.
    const int16_t upin = TestControl(control, last) == part ? part : kControlNoPart;
    HiliteControl(control, 0);
    Draw1Control(control);
    return upin;
}

void GetControlTitle(ControlRef control, Str255 title) {
    const Control* c = lookup(control);
    // The length of a Pascal string is one byte, so a longer title is cut at 255 bytes. A missing
    // control yields an empty title.
    const size_t n = c ? std::min<size_t>(c->title.size(), 255) : 0;
    title[0] = uint8_t(n);
    if (n) std::memcpy(title + 1, c->title.data(), n);
}

void SetControlTitle(ControlRef control, ConstStr255Param title) {
    if (Control* c = lookup(control)) c->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    changed(control);
}

OSStatus CountSubControls(ControlRef control, uint16_t* count) {
    *count = 0;
    if (!lookup(control)) return errInvalidControl;
    // Only direct children count; a control embedded in one of them is not included.
    for (const auto& [ref, c] : registry().controls)
        if (c.container == control && IsValidWindowRef(c.owner)) (*count)++;
    return 0;
}

OSStatus GetIndexedSubControl(ControlRef control, uint16_t index, ControlRef* sub) {
    *sub = 0;
    // Index 1 is the first child in registry order. Since k is raised before the comparison, index
    // 0 matches nothing and gives the error.
    uint16_t k = 0;
    for (const auto& [ref, c] : registry().controls)
        if (c.container == control && IsValidWindowRef(c.owner) && ++k == index) {
            *sub = ref;
            return 0;
        }
    return errInvalidControl;
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* control) {
    *control = 0;
    if (!IsValidWindowRef(window)) return -50;
    purge();
    const auto it = registry().focus.find(window);
    // The focus entry can outlive its control, so it is checked here; a stale one reads as no
    // focus, with success.
    if (it != registry().focus.end() && lookup(it->second)) *control = it->second;
    return 0;
}

OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, int16_t part) {
    if (!IsValidWindowRef(window)) return -50;
    // Clearing and setting share this function: no part, or a control that does not exist, removes
    // the window's focus and tells the backend so with 0. Beyond this test the part is not
    // recorded.
    if (part == kControlNoPart || !lookup(control)) {
        registry().focus.erase(window);
        toolbox().keyboardfocus(window, 0);
    } else {
        registry().focus[window] = control;
        toolbox().keyboardfocus(window, control);
    }
    return 0;
}

OSStatus ClearKeyboardFocus(WindowRef window) {
    return SetKeyboardFocus(window, 0, kControlNoPart);
}

Rect ScrollBarThumb(ControlRef control) {
    const Control* c = lookup(control);
    return c ? thumb(*c) : Rect{};
}

ControlRef CreateCustomControl(WindowRef window, const Rect* bounds, ControlDefProcPtr def, bool visible,
                               OSStatus* status) {
    *status = paramErr;
    if (!def) return 0;
    // The control is registered with procid 0 and no title or range before its definition is
    // attached, so the definition already gets a valid reference in the initialising message.
    const ControlRef ref = NewControl(window, bounds, std::string(), visible, 0, 0, 0, 0, 0);
    if (!ref) return 0;
    lookup(ref)->def = def;
    *status = OSStatus(def(kControlMsgInitCntl, ref, 0));
    // The reference is returned whatever the initialising message answered; its answer is in the
    // status, so callers have to look at both.
    return ref;
}

namespace {

// The record of a data browser, or null.
Control* browserof(ControlRef browser) {
    Control* c = lookup(browser);
    return c && c->procid == kControlDataBrowserProc ? c : nullptr;
}

}  // namespace

OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks) {
    if (!callbacks) return paramErr;
    *callbacks = DataBrowserCallbacks{};
    // SetDataBrowserCallbacks refuses any other version, so a record should be prepared here
    // before its callbacks are filled in.
    callbacks->version = kDataBrowserLatestCallbacks;
    return 0;
}

OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks) {
    Control* c = browserof(browser);
    if (!c) return errInvalidControl;
    if (!callbacks || callbacks->version != kDataBrowserLatestCallbacks) return paramErr;
    // The record is copied, so the caller's own may go out of scope afterwards.
    c->browsercallbacks = *callbacks;
    return 0;
}

OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks* callbacks) {
    const Control* c = browserof(browser);
    if (!c) return errInvalidControl;
    if (!callbacks) return paramErr;
    *callbacks = c->browsercallbacks;
    return 0;
}

OSStatus SetDataBrowserItemData(ControlRef browser, uint32_t item, OSType property, void* data) {
    const Control* c = browserof(browser);
    if (!c) return errInvalidControl;
    const auto set = c->browsercallbacks.itemData;
    // The final true tells the callback to store the data and not to fetch it.
    return set ? set(browser, item, property, data, true) : errDataBrowserPropertyNotSupported;
}

bool DataBrowserAcceptsDrag(ControlRef browser, uint32_t item) {
    const Control* c = browserof(browser);
    // Without a callback the browser accepts no drag.
    return c && c->browsercallbacks.acceptDrag && c->browsercallbacks.acceptDrag(browser, item);
}

OSStatus AutoSizeDataBrowserListViewColumns(ControlRef browser) {
    Control* c = browserof(browser);
    if (!c) return errInvalidControl;
    // Only a flag is set. The widths are worked out from the current bounds each time
    // GetDataBrowserListViewColumnWidth is asked, so they follow a resize.
    c->autosizecolumns = true;
    return 0;
}

bool IsDataBrowserAutoSizing(ControlRef browser) {
    const Control* c = browserof(browser);
    return c && c->autosizecolumns;
}

namespace {

// A browser column's minimum and maximum widths, from its column data; false past its columns.
bool columnwidths(ControlRef browser, int16_t column, int32_t* minimum, int32_t* maximum) {
    const std::string text = GetControlDataText(browser, column, kControlDataBrowserColumnTag);
    if (text.empty()) return false;
    const std::vector<std::string> f = SplitAtTabs(text);
    // The field numbers start at 0, so the text needs at least six fields. A negative minimum
    // becomes 0 and a maximum below the minimum is raised to it: 40 and 10 give 40 and 40.
    constexpr size_t kMinField = 4, kMaxField = 5;
    if (f.size() <= kMaxField) return false;
    *minimum = std::max(0, std::atoi(f[kMinField].c_str()));
    *maximum = std::max(*minimum, std::atoi(f[kMaxField].c_str()));
    return true;
}

}  // namespace

OSStatus GetDataBrowserListViewColumnWidth(ControlRef browser, int16_t column, int16_t* width) {
    const Control* c = browserof(browser);
    if (!c) return errInvalidControl;
    if (!width) return paramErr;
    std::vector<int32_t> low, high;
    // Columns are numbered from 1 without gaps: the first one lacking usable data ends the list,
    // and later ones are not seen.
    for (int16_t k = 1; k < INT16_MAX; k++) {
        int32_t lo = 0, hi = 0;
        if (!columnwidths(browser, k, &lo, &hi)) break;
        low.push_back(lo);
        high.push_back(hi);
    }
    if (column < 1 || size_t(column) > low.size()) return paramErr;
    // Without automatic sizing each column simply has its maximum width.
    if (!c->autosizecolumns) {
        *width = int16_t(std::min<int32_t>(high[size_t(column - 1)], INT16_MAX));
        return 0;
    }
    std::vector<int32_t> w = low;
    // When the minimums alone are wider than the browser this goes negative, the sharing loop does
    // not run and each column keeps its minimum.
    int64_t left = int64_t(c->bounds.right - c->bounds.left);
    for (int32_t x : w) left -= x;
    // Share what is left evenly among the columns still below their maximum, round by round.
    while (left > 0) {
        size_t open = 0;
        for (size_t k = 0; k < w.size(); k++) open += w[k] < high[k] ? 1 : 0;
        if (open == 0) break;
        // With 200 pixels, minimums of 50 three times and maximums of 60, 100 and 100, 50 pixels
        // are left and the first share is 16. The columns grow to 60, 66 and 66, leaving 8; the
        // next share of 4 ends at 60, 70 and 70. A share is at least 1, so the loop still advances
        // when fewer pixels than open columns remain.
        const int64_t share = std::max<int64_t>(1, left / int64_t(open));
        for (size_t k = 0; k < w.size() && left > 0; k++) {
            if (w[k] >= high[k]) continue;
            // The smallest of the three keeps a column within its maximum and the total within the
            // browser.
            const int64_t add = std::min<int64_t>({share, high[k] - w[k], left});
            w[k] += int32_t(add);
            left -= add;
        }
    }
    *width = int16_t(std::min<int32_t>(w[size_t(column - 1)], INT16_MAX));
    return 0;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled) {
    if (!IsValidWindowRef(window)) return paramErr;
    registry().autodragtracking[window] = enabled;
    return 0;
}

bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window) {
    const auto& tracking = registry().autodragtracking;
    const auto it = tracking.find(window);
    // A window that was never set counts as disabled.
    return IsValidWindowRef(window) && it != tracking.end() && it->second;
}

OSStatus SetControlData(ControlRef control, int16_t part, OSType tag, int32_t size, const void* data) {
    Control* c = lookup(control);
    // This goes by the procid and not by the look: a control that was merely given a native look
    // still keeps the standard tags only.
    const bool native = c && !c->def && IsNativeControlProc(c->procid);
    if (c && !c->def && (native || standardtag(tag))) {
        if (size < 0 || (size > 0 && !data)) return paramErr;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // Native controls keep a value for each part, such as one title per item; for others the
        // part is ignored and 0 is used, which is where lookof reads the look. New data replaces
        // the old, and a size of 0 stores an empty entry, which is not the same as having none.
        c->data[{native ? part : int16_t(0), tag}] = std::vector<uint8_t>(bytes, bytes + size);
        if (native || tag == kControlLookTag || tag == kControlContentImageTag) changed(control);
        return 0;
    }
    if (!c || !c->def) return errDataNotSupported;
    // One record type serves both setting and getting, so its data pointer is not const and the
    // cast is needed here.
    ControlDataAccessRec rec{tag, size, const_cast<void*>(data)};
    return OSStatus(c->def(kControlMsgSetData, control, reinterpret_cast<intptr_t>(&rec)));
}

OSStatus GetControlData(ControlRef control, int16_t part, OSType tag, int32_t size, void* data,
                        int32_t* actual) {
    const Control* c = lookup(control);
    const bool native = c && !c->def && IsNativeControlProc(c->procid);
    if (c && !c->def && (native || standardtag(tag))) {
        auto it = c->data.find({native ? part : int16_t(0), tag});
        if (it == c->data.end()) return errDataNotSupported;
        // The real size is reported before the buffer is checked, so a caller that gets
        // errDataSizeMismatch knows how much room to provide.
        if (actual) *actual = int32_t(it->second.size());
        if (!data && native) return 0;  // only the size was asked
        if (size < int32_t(it->second.size()) || !data) return errDataSizeMismatch;
        std::copy(it->second.begin(), it->second.end(), static_cast<uint8_t*>(data));
        return 0;
    }
    if (!c || !c->def) return errDataNotSupported;
    ControlDataAccessRec rec{tag, size, data};
    const OSStatus err = OSStatus(c->def(kControlMsgGetData, control, reinterpret_cast<intptr_t>(&rec)));
    // The definition can write the real size into the record, and that is what the caller
    // receives.
    if (actual) *actual = rec.size;
    return err;
}

OSStatus SetControlFontStyle(ControlRef control, const ControlFontStyleRec* style) {
    Control* c = lookup(control);
    if (!c) return errInvalidControl;
    if (!style) return paramErr;
    c->font = *style;
    changed(control);
    return noErr;
}

OSStatus GetControlFontStyle(ControlRef control, ControlFontStyleRec* style) {
    const Control* c = lookup(control);
    if (!c) return errInvalidControl;
    if (!style) return paramErr;
    *style = c->font;
    return noErr;
}

void GetControlTextStyle(ControlRef control, int16_t* font, int16_t* size, uint8_t* face) {
    ControlFontStyleRec r;
    // The outputs are left alone when no style was set, and further down each is changed only if
    // its flag is on. Callers must therefore fill in their defaults first.
    if (GetControlFontStyle(control, &r) != noErr || !r.flags) return;
    // The face first: the small bold meta font adds its bold to it.
    if (r.flags & kControlUseFaceMask) *face = uint8_t(r.style);
    if (r.flags & kControlUseFontMask) {
        switch (r.font) {
        case kControlFontBigSystemFont:
        case kControlFontViewSystemFont:
            *font = systemFont, *size = kThemeSystemFontSize;
            break;
        case kControlFontSmallSystemFont:
            *font = systemFont, *size = kThemeSmallSystemFontSize;
            break;
        case kControlFontSmallBoldSystemFont:
            *font = systemFont, *size = kThemeSmallSystemFontSize, *face = uint8_t(*face | bold);
            break;
        case kControlFontMiniSystemFont:
            *font = systemFont, *size = kThemeMiniSystemFontSize;
            break;
        default:
            // Other negative font numbers are not real fonts here and leave the caller's font as
            // it was.
            if (r.font >= 0) *font = r.font;
            break;
        }
    }
    // The size comes last so that an explicit one overrides the size a meta font brought: the
    // small system font with a size of 14 ends at 14.
    if ((r.flags & kControlUseSizeMask) && r.size > 0) *size = r.size;
}

OSStatus SetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size, const void* data) {
    Control* c = lookup(control);
    if (!c) return paramErr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied under creator and tag together, so two creators can use the same tag.
    // Setting a property again replaces its old value.
    c->properties[{creator, tag}] = std::vector<uint8_t>(bytes, bytes + size);
    return 0;
}

OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size, uint32_t* actual,
                            void* data) {
    const Control* c = lookup(control);
    if (!c) return paramErr;
    auto it = c->properties.find({creator, tag});
    if (it == c->properties.end()) return errControlPropertyNotFound;
    if (actual) *actual = uint32_t(it->second.size());
    // A buffer that is too small gives the same error as a missing property; the size written just
    // before tells the two apart.
    if (size < it->second.size()) return errControlPropertyNotFound;
    std::copy(it->second.begin(), it->second.end(), static_cast<uint8_t*>(data));
    return 0;
}

OSStatus RemoveControlProperty(ControlRef control, OSType creator, OSType tag) {
    Control* c = lookup(control);
    if (!c) return paramErr;
    return c->properties.erase({creator, tag}) ? OSStatus(0) : errControlPropertyNotFound;
}

// ---- Native controls ----

bool IsNativeControlProc(int16_t procid) {
    // This list decides which controls the backend shows and which keep data for each part. A
    // native kind that is not covered here gets no look from lookof, so changed sends nothing for
    // it. The plain scroll bar is listed, while kControlScrollBarLiveProc has no case of its own.
    switch (procid) {
    case kControlBevelButtonSmallBevelProc:
    case kControlBevelButtonNormalBevelProc:
    case kControlBevelButtonLargeBevelProc:
    case kControlSliderProc:
    case kControlTriangleProc:
    case kControlProgressBarProc:
    case kControlRelevanceBarProc:
    case kControlIndeterminateBarProc:
    case kControlChasingArrowsProc:
    case kControlSeparatorLineProc:
    case kControlGroupBoxTextTitleProc:
    case kControlGroupBoxSecondaryTextTitleProc:
    case kControlGroupBoxCheckBoxProc:
    case kControlGroupBoxSecondaryCheckBoxProc:
    case kControlGroupBoxPopupButtonProc:
    case kControlGroupBoxSecondaryPopupButtonProc:
    case kControlImageWellProc:
    case kControlPlacardProc:
    case kControlWindowHeaderProc:
    case kControlWindowListViewHeaderProc:
    case kControlCheckBoxProc:
    case kControlRadioButtonProc:
    case kControlScrollBarProc:
    case kControlPopupButtonProc:
    case kControlDisclosureButtonProc:
    case kControlRoundButtonProc:
    case kControlDataBrowserProc:
    case kControlSegmentedProc:
    case kControlComboBoxProc:
    case kControlSearchFieldProc:
    case kControlToggleButtonProc:
    case kControlPushButtonProc:
    case kControlCheckBoxAutoToggleProc:
    case kControlRadioButtonAutoToggleProc:
        return true;
    default:
        // The tab controls (large and small, four directions) and the pop-up arrows (four directions,
        // large and small).
        return (procid >= kControlTabLargeNorthProc && procid <= kControlTabLargeWestProc + 1) ||
               (procid >= kControlPopupArrowEastProc && procid < kControlPopupArrowEastProc + 8);
    }
}

namespace {

constexpr int16_t kPopupArrowRoom = 32, kButtonMargin = 24, kCheckRoom = 20, kSegmentMargin = 16,
                  kBestBaseline = 5;

int16_t textwidth(const std::string& text) {
    // StringWidth takes a Pascal string and measures in the current port's font, so the result
    // depends on which port is set. Text beyond 255 bytes is not measured.
    Str255 p;
    const size_t n = std::min<size_t>(text.size(), 255);
    p[0] = uint8_t(n);
    std::memcpy(p + 1, text.data(), n);
    return StringWidth(p);
}

}  // namespace

OSStatus GetBestControlRect(ControlRef control, Rect* best, int16_t* baseline) {
    const Control* c = lookup(control);
    if (!c || !best) return errInvalidControl;
    const int16_t look = lookof(*c);
    const int16_t top = c->bounds.top, left = c->bounds.left;
    int16_t width = int16_t(c->bounds.right - c->bounds.left),
            height = int16_t(c->bounds.bottom - c->bounds.top);
    uint32_t menu = 0;
    int32_t size = 0;
    // A bevel button with a valid menu is sized like a pop-up button; without one it keeps its
    // present size.
    const bool menued =
        GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) == noErr &&
        IsValidMenu(menu);
    if (look == kControlPopupButtonProc ||
        (menued && look >= kControlBevelButtonSmallBevelProc && look <= kControlBevelButtonLargeBevelProc)) {
        int16_t widest = 0;
        // Testing menued in the loop condition keeps CountMenuItems from being asked about a menu
        // that is not there.
        for (int16_t k = 1; menued && k <= CountMenuItems(menu); k++) {
            Str255 t;
            GetMenuItemText(menu, k, t);
            widest = std::max(widest, StringWidth(t));
        }
        if (!menued) widest = textwidth(c->title);
        // A widest item of 80 and a title of 40 give 80 + 32 + 40 + 8 = 160. Without a menu the
        // title takes the place of the widest item and is not added a second time.
        width =
            int16_t(widest + kPopupArrowRoom + (menued && !c->title.empty() ? textwidth(c->title) + 8 : 0));
        height = kBestPopupHeight;
    } else if (look == kControlPushButtonProc || look == kControlToggleButtonProc) {
        width = int16_t(textwidth(c->title) + kButtonMargin);
        height = kBestPushHeight;
    } else if (look == kControlCheckBoxProc || look == kControlCheckBoxAutoToggleProc ||
               look == kControlRadioButtonProc || look == kControlRadioButtonAutoToggleProc) {
        width = int16_t(textwidth(c->title) + kCheckRoom);
        height = kBestCheckHeight;
    } else if (look == kControlSegmentedProc) {
        // Each segment needs its title plus a margin: titles of 30 and 40 give 46 + 56 = 102. The
        // sum is kept in 32 bits and cut to the 16 that a rectangle can hold.
        int32_t sum = 0;
        for (int16_t k = 1, n = CountControlItems(control); k <= n; k++)
            sum += textwidth(GetControlDataText(control, k, kControlItemTitleTag)) + kSegmentMargin;
        width = int16_t(std::min<int32_t>(sum, INT16_MAX));
        height = kBestSegmentedHeight;
    } else if (look == kControlComboBoxProc) {
        height = kBestComboBoxHeight;
    } else if (look == kControlSearchFieldProc) {
        height = kBestSearchFieldHeight;
    }
    *best = Rect{top, left, int16_t(top + height), int16_t(left + width)};
    if (baseline) *baseline = kBestBaseline;
    return noErr;
}

OSStatus GetControlRegion(ControlRef control, int16_t part, RgnHandle region) {
    if (!region) return paramErr;
    // The region is emptied before the other checks, so after an error it does not show an old
    // shape.
    SetEmptyRgn(region);
    const Control* c = lookup(control);
    if (!c) return errInvalidControl;
    const int16_t look = lookof(*c);
    // Only kinds that can hold something have a content part; asking any other for it gives
    // errInvalidPartCode.
    const bool holds =
        IsGroupBoxProc(look) || (look >= kControlTabLargeNorthProc && look <= kControlTabLargeWestProc + 1) ||
        look == kControlPlacardProc || look == kControlImageWellProc || look == kControlWindowHeaderProc ||
        look == kControlWindowListViewHeaderProc || look == kControlDataBrowserProc;
    Rect r = c->bounds;
    switch (part) {
    case kControlStructureMetaPart:
    case kControlClickableMetaPart:
        break;
    case kControlContentMetaPart:
        if (!holds) return errInvalidPartCode;
        InsetRect(&r, 1, 1);
        break;
    default:
        return errInvalidPartCode;
    }
    // An inset can use up a very small control, in which case the region stays empty and the call
    // still succeeds.
    if (!EmptyRect(&r)) RectRgn(region, &r);
    return noErr;
}

bool IsGroupBoxProc(int16_t procid) {
    return procid == kControlGroupBoxTextTitleProc || procid == kControlGroupBoxSecondaryTextTitleProc ||
           isgroupcheck(procid) || isgrouppopup(procid);
}

bool GetGroupBoxTitleRect(ControlRef control, Rect* r) {
    if (!r) return false;
    *r = Rect{};
    const Control* c = lookup(control);
    if (!c || !(isgroupcheck(c->procid) || isgrouppopup(c->procid))) return false;
    ThemeControlInfo info;
    info.grouptitle = isgroupcheck(c->procid) ? kThemeGroupTitleCheckBox : kThemeGroupTitlePopup;
    Str255 title;
    GetControlTitle(control, title);
    uint32_t menu = 0;
    int32_t size = 0;
    if (isgrouppopup(c->procid)) {
        // A pop-up title shows the text of the current menu item and not the control's own title.
        // It stays empty when there is no valid menu or the value is not one of its items.
        title[0] = 0;
        if (GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) ==
                noErr &&
            IsValidMenu(menu) && c->value >= 1 && c->value <= CountMenuItems(menu))
            GetMenuItemText(menu, int16_t(c->value), title);
    }
    // The record only points at the local title, so it has to be used before this function
    // returns.
    info.title = title;
    int16_t font = 0, points = 0;
    uint8_t face = 0;
    GetControlTextStyle(control, &font, &points, &face);
    info.font = font, info.size = points, info.face = face;
    return ThemeGroupTitleRect(&c->bounds, &info, r);
}

int16_t GetControlLook(ControlRef control) {
    const Control* c = lookup(control);
    return c ? lookof(*c) : int16_t(0);
}

int16_t CountControlItems(ControlRef control) {
    const Control* c = lookup(control);
    if (!c) return 0;
    // Items count as long as their titles follow one another from 1: titles at 1, 2 and 4 make two
    // items.
    int16_t n = 0;
    while (n < INT16_MAX && c->data.count({int16_t(n + 1), kControlItemTitleTag})) n++;
    return n;
}

OSStatus RemoveControlItem(ControlRef control, int16_t item) {
    Control* c = lookup(control);
    if (!c) return errInvalidControl;
    const int16_t n = CountControlItems(control);
    if (item < 1 || item > n) return paramErr;
    // Each tag is shifted separately because an item need not have all three. Removing item 2 of 3
    // moves the entries of item 3 to 2 and then clears 3.
    for (const OSType tag : {kControlItemTitleTag, kControlItemEnabledTag, kControlContentTag}) {
        for (int16_t k = item; k < n; k++) {
            auto next = c->data.find({int16_t(k + 1), tag});
            // If the following item lacks this tag, the current entry must go as well, or the item
            // moving in would inherit the old item's setting.
            if (next == c->data.end()) {
                c->data.erase({k, tag});
                continue;
            }
            c->data[{k, tag}] = std::move(next->second);
            c->data.erase(next);
        }
        // This also covers removing the last item, for which the shifting loop does not run.
        c->data.erase({n, tag});
    }
    changed(control);
    return noErr;
}

std::string GetControlDataText(ControlRef control, int16_t part, OSType tag) {
    const Control* c = lookup(control);
    if (!c) return {};
    // The part is used exactly as given, so data that SetControlData filed under part 0 is found
    // only by asking for part 0.
    auto it = c->data.find({part, tag});
    return it == c->data.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

OSStatus SetControlDataText(ControlRef control, int16_t part, OSType tag, const std::string& text) {
    return SetControlData(control, part, tag, int32_t(text.size()), text.data());
}

void NoteControlUserEvent(const ControlUserEvent& event) {
    if (!lookup(event.control)) return;
    // The value is set before the event is queued, so whoever takes the event finds the control
    // already up to date. The setter may limit the value, while the event keeps the one reported.
    if (event.kind == kControlUserValue || event.kind == kControlUserItem)
        SetControl32BitValue(event.control, event.value);
    registry().userevents.push_back(event);
}

bool TakeControlUserEvent(ControlUserEvent* event) {
    std::vector<ControlUserEvent>& q = registry().userevents;
    // Events come out in the order they were noted. Those whose control is gone are dropped on the
    // way, so one call may remove several.
    while (!q.empty()) {
        const ControlUserEvent e = q.front();
        q.erase(q.begin());
        if (!lookup(e.control)) continue;  // its control went away meanwhile
        *event = e;
        return true;
    }
    return false;
}

int32_t ControlUserEventCount() {
    // Events of disposed controls are still counted until they are taken, so a count above 0 does
    // not promise that TakeControlUserEvent returns one.
    return int32_t(registry().userevents.size());
}

OSStatus SetControlColorProc(ControlRef control, ControlColorProcPtr proc) {
    Control* c = lookup(control);
    if (!c) return errInvalidControl;
    c->colorproc = proc;
    // Removing the procedure also drops the background it had set. The backend is told only if
    // there was one.
    if (!proc && c->hasbackground) {
        c->hasbackground = false;
        changed(control);
    }
    return 0;
}

ControlColorProcPtr GetControlColorProc(ControlRef control) {
    return controlfield(control, &Control::colorproc);
}

bool SetUpControlBackground(ControlRef control, int16_t depth, bool isColorDevice) {
    Control* c = lookup(control);
    if (!c) return false;
    const ControlColorProcPtr proc = c->colorproc;
    // The procedure answers by setting the background colour of the current port, which is read
    // back below. The port keeps that colour afterwards.
    const bool set = proc && proc(control, kControlMsgSetUpBackground, depth, isColorDevice) == noErr;
    // The procedure may have disposed of the control.
    c = lookup(control);
    if (!c) return false;
    RGBColor colour{};
    if (set) GetBackColor(&colour);
    // The backend hears only of a real difference, either in having a background at all or in its
    // colour, so repeated calls with the same result cost it nothing.
    const bool news = set != c->hasbackground ||
                      (set && (colour.red != c->background.red || colour.green != c->background.green ||
                               colour.blue != c->background.blue));
    c->hasbackground = set;
    c->background = colour;
    if (news) changed(control);
    return set;
}

bool GetControlBackgroundColor(ControlRef control, RGBColor* colour) {
    const Control* c = lookup(control);
    if (!c || !c->hasbackground) return false;
    if (colour) *colour = c->background;
    return true;
}

OSStatus InstallControlDrawHandler(ControlRef control, EventHandlerProcPtr handler, void* userdata) {
    Control* c = lookup(control);
    if (!c) return errInvalidControl;
    if (!handler) return paramErr;
    // Handlers are added at the end and run from the end, so the one installed last is the first
    // to see the event.
    c->drawhandlers.emplace_back(handler, userdata);
    return 0;
}

int32_t CountControlDrawHandlers(ControlRef control) {
    const Control* c = lookup(control);
    return c ? int32_t(c->drawhandlers.size()) : 0;
}

namespace {

// One draw event on its way down a control's handlers: how many handlers it has passed, and the
// control's own drawing at the end.
struct DrawChain {
    ControlRef control = 0;
    size_t passed = 0;
    ControlStandardDrawProc draw = nullptr;
    void* context = nullptr;
    bool drawn = false;
};

OSStatus runchain(DrawChain* chain, EventRef event) {
    for (;;) {
        // This flag is shared by nested runs: once a handler has reached the control's own drawing
        // through CallNextEventHandler, the outer loop stops here and does not draw twice.
        if (chain->drawn) return noErr;
        const Control* c = lookup(chain->control);
        if (!c || chain->passed >= c->drawhandlers.size()) {
            // The flag is set before the drawing starts, so a nested call made from within it
            // cannot begin it again.
            chain->drawn = true;
            if (c && chain->draw) chain->draw(chain->control, chain->context);
            return noErr;
        }
        // The pair is copied because the handler may install another one or dispose of the
        // control, either of which could invalidate a reference. With three handlers the indices
        // run 2, 1, 0.
        const auto [handler, data] = c->drawhandlers[c->drawhandlers.size() - 1 - chain->passed];
        // The step comes before the call: if the handler passes the event on, CallNextEventHandler
        // must begin with the next handler and not with the same one.
        chain->passed++;
        const OSStatus answer = handler(chain, event, data);
        // A handler that declines lets the loop go on to the next. Any other answer ends the
        // chain, so the control's own drawing is left out unless the handler asked for it.
        if (answer != eventNotHandledErr) return answer;
    }
}

}  // namespace

OSStatus SendControlDrawEvent(ControlRef control, int16_t part, ControlStandardDrawProc draw, void* context) {
    if (!lookup(control)) return errInvalidControl;
    OpaqueEventRef event;
    event.eventclass = kEventClassControl;
    event.kind = kEventControlDraw;
    SetEventParameter(&event, kEventParamDirectObject, typeControlRef, sizeof control, &control);
    // Part 0 stands for the whole control and is sent by leaving the parameter out.
    if (part) SetEventParameter(&event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
    // The event and the chain both live on this stack frame, so handlers must not keep either
    // after they return.
    DrawChain chain{control, 0, draw, context, false};
    return runchain(&chain, &event);
}

OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event) {
    if (!call || !event) return paramErr;
    // The call reference is the chain that runchain handed to the handler, so it carries on from
    // the place reached so far.
    return runchain(static_cast<DrawChain*>(call), event);
}

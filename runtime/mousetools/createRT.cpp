// What the creation tools share (see createRT.h): the modifier rules, the dash phase, the new record
// and appending it.
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/mousetools/toolutilRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Flags of a new graphic: visible and autoDim.
constexpr int32_t kGraphicFlags = spotflagvisible | spotflagautodim;
// The lowest id a new spot gets.
constexpr int32_t kFirstSpotId = 100;
// The axis lock lets the pointer move this far from the anchor before it decides.
constexpr int16_t kAxisSlack = 2;

// The first control values of a new native control: value, maximum, tick marks.
struct FirstValues {
    int16_t style, value, maximum, ticks;
};
constexpr FirstValues kFirstValues[] = {
    {buttonslider, 50, 100, 5},
    {buttonscrollbar, 50, 100, 0},
    {buttonprogressbar, 50, 100, 0},
    {216 /* relevanceBar */, 50, 100, 0},
    {217 /* littleArrows */, 50, 100, 0},
    {buttondisclosure, 0, 1, 0},
    {219 /* disclosureTriangle */, 0, 1, 0},
};

// The buttons a native control may sit in.
bool containerbutton(int16_t style) {
    switch (style) {
    case buttontabs:
    case buttonimagewell:
    case buttonsecondarygroup:
    case 223:  // placard
    case 225:  // windowHeader
    case 226:  // listHeader
        return true;
    default:
        return false;
    }
}

bool containergraphic(const SpotRecord& s) {
    return isshapestyle(spottype(&s)) && spotshowfill(&s) && !validhandle(spotaltdata(&s));
}

bool emptyrect(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

// A container among the `count` first spots of the list, frontmost first.
bool containerin(Handle list, int16_t count, const Rect& r) {
    const Handle w = mainglobals.appshell.currwind.windata;
    const bool showall = validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
                         (peek32(HandlePtr(w), offsetof(WindObject, flags)) & windshowinvisibles);
    for (int16_t i = int16_t(count - 1); i >= 0; i--) {
        SpotRecord s;
        if (!getspotat(list, i, &s)) continue;
        const Rect b = spotbounds(&s);
        if (emptyrect(b) || !(spothasflag(&s, spotflagvisible) || showall)) continue;
        const bool kind =
            (spotkind(&s) == spotbutton && containerbutton(spottype(&s))) || containergraphic(s);
        if (kind && holds(b, r)) return true;
    }
    return false;
}

// The container under a new control at `index` of the list: a spot behind it, for a card spot also
// any background spot.
bool spotparent(Handle list, int16_t index, const Rect& r) {
    if (containerin(list, index, r)) return true;
    const WindRecord& c = mainglobals.appshell.currwind;
    return list == c.cardspots && containerin(c.backspots, spotcount(c.backspots), r);
}

// The native control's first values, its flag and its autoBackground.
void firstcontrol(Handle list, int16_t index, SpotRecord* s) {
    std::memset(spotbytes(s) + spotfillpatoff, 0, 16);
    setspotflags(s, spotflags(s) | spotflagversion4);
    for (const FirstValues& v : kFirstValues)
        if (v.style == spottype(s)) {
            poke16(s, spotcontrolvalueoff, v.value);
            poke16(s, spotcontrolmaxoff, v.maximum);
            spotbytes(s)[spottickmarksoff] = uint8_t(v.ticks);
        }
    if (spotparent(list, index, spotbounds(s))) setspotflags(s, spotflags(s) | spotflagautobackground);
}

// Pattern `index` (0-based) of the current project's pattern table; black when it has none.
Pattern tablepattern(int16_t index) {
    Pattern p;
    std::memset(p.pat, 0xFF, sizeof p.pat);
    const Handle head = mainglobals.appshell.currwind.headata;
    if (!validhandle(head) || GetHandleSize(head) < Size(sizeof(HeadObject)) || index < 0) return p;
    const Handle table = peekhandle(HandlePtr(head), offsetof(HeadObject, patterns));
    const Size at = 2 + 8 * Size(index);
    if (validhandle(table) && GetHandleSize(table) >= at + 8) std::memcpy(p.pat, HandlePtr(table) + at, 8);
    return p;
}

uint16_t modifiers() {
    if (mainglobals.mousetools.sender != 0) return uint16_t(mainglobals.appshell.theevent.modifiers);
    return GetCurrentKeyModifiers();
}

// The axis lock of `constrain` and `procon` from the reference point.
void axislock(Point from, Point* p, int16_t* axis, bool shift) {
    if (*axis == kAxisFree && shift) {
        const Rect r = spanrect(from, *p);
        if (r.bottom - r.top < kAxisSlack && r.right - r.left < kAxisSlack) {
            *p = from;
            return;
        }
        *axis = r.bottom - r.top >= r.right - r.left ? kAxisVertical : kAxisHorizontal;
    }
    if (*axis == kAxisVertical) p->h = from.h;
    if (*axis == kAxisHorizontal) p->v = from.v;
}

}  // namespace

bool creationshift() {
    return (modifiers() & shiftKey) != 0;
}

bool creationoption() {
    return (modifiers() & optionKey) != 0;
}

Rect spanrect(Point a, Point b) {
    return Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void shiftrect(Rect* r, Point start, Point pointer) {
    if (creationshift()) squarerect(r, start, pointer);
}

void shiftpoint(Point anchor, Point* pointer, int16_t force) {
    if (!force && !creationshift()) return;
    const Rect r = spanrect(anchor, *pointer);
    if (r.bottom - r.top < r.right - r.left)
        pointer->v = anchor.v;
    else
        pointer->h = anchor.h;
}

void constrain(Point anchor, Point* pointer, int16_t* axis) {
    axislock(anchor, pointer, axis, (mainglobals.appshell.theevent.modifiers & shiftKey) != 0);
}

void procon(Point fixed, Point grabbed, Point* pointer, int16_t* axis) {
    const int16_t keys = mainglobals.appshell.theevent.modifiers;
    proconwith(fixed, grabbed, pointer, axis, (keys & (cmdKey | shiftKey)) == (cmdKey | shiftKey),
               (keys & shiftKey) != 0);
}

void proconwith(Point fixed, Point grabbed, Point* pointer, int16_t* axis, bool proportional, bool shift) {
    if (proportional) {
        const Rect r = spanrect(fixed, grabbed);
        const int32_t h = r.bottom - r.top, w = r.right - r.left;
        if (h == 0 || w == 0) return;  // no proportions to keep
        const int32_t dh = pointer->h - fixed.h, dv = pointer->v - fixed.v;
        const int32_t o = dh * h / w;
        if (std::abs(dv) < std::abs(o)) {
            const int32_t along = std::abs(dv * w / h);
            pointer->h = int16_t(fixed.h + (dh < 0 ? -along : along));
        } else {
            pointer->v = int16_t(fixed.v + (dv < 0 ? -std::abs(o) : std::abs(o)));
        }
        return;
    }
    axislock(grabbed, pointer, axis, shift);
}

void bumpdashphase() {
    float& phase = mousetoolsown().dashphase;
    uint32_t& tick = mousetoolsown().dashtick;
    const uint32_t now = TickCount();
    if (now == tick) return;
    phase = tick == 0 ? 0.0f : phase + 1.0f;
    tick = now;
}

int16_t creationmemory(int32_t reserve) {
    return nomemory(reserve) ? kErrNoMemory : 0;
}

void newcreation(Handle list, SpotRecord* s, int16_t style, int16_t kind, int16_t select,
                 const Rect* bounds) {
    startspot(s, style, kind, select);
    int32_t id = kFirstSpotId - 1;
    SpotRecord other;
    for (int16_t i = 0; i < spotcount(list); i++)
        if (getspotat(list, i, &other)) id = std::max(id, spotid(&other));
    setspotid(s, id + 1);
    setspotbounds(s, *bounds);
    if (kind != spotgraphic) return;
    const AppShellState& a = mainglobals.appshell;
    setspotflags(s, kGraphicFlags);
    setspotpenpat(s, tablepattern(a.penpat));
    setspotfillpat(s, tablepattern(a.fillpat));
    setspotpenfore(s, uint8_t(a.penfore));
    setspotpenback(s, uint8_t(a.penback));
    setspotfillfore(s, uint8_t(a.fillfore));
    setspotfillback(s, uint8_t(a.fillback));
    setspotshowpen(s, uint8_t(a.showpen));
    setspotshowfill(s, uint8_t(a.filled));
    setspotpenwidth(s, a.penwidth);
    setspotpenheight(s, a.penheight);
    setspotmode(s, 0);
    setspotshadow(s, 0);
}

int16_t lastcreate(Handle list, const SpotRecord* spot) {
    FlushEvents(everyEvent);
    const int16_t index = spotcount(list);
    SetHandleSize(list, Size(index + 1) * Size(sizeof(SpotRecord)));
    if (MemError() != noErr || spotcount(list) != index + 1) return kErrNoMemory;
    SpotRecord s = *spot;
    if (isversion4spot(spotbytes(&s))) firstcontrol(list, index, &s);
    putspotat(list, index, &s);
    invalspot(list, index);
    drawinval();
    const Rect b = spotbounds(&s);
    if (b.right <= b.left && b.bottom <= b.top) {  // empty both ways: a flat line stays
        squashutil(list, index);
        return kToolMadeNothing;
    }
    // The card window shows the new spot now, not at its next update.
    Rect area;
    calcspot(list, index, &area);
    drawedit(&mainglobals.appshell.currwind, &area);
    return 0;
}

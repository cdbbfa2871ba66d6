// The move command and the point and number lists (see moveRT.h).
#include "runtime/commands/moveRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Used when neither "nudge" nor "jump" is given: the pixels moved per step along the longer axis.
constexpr int32_t kDefaultSpeed = 15;
// Upper bound for the speed and the wait. A step is passed to stepoint as int16_t, so nothing
// larger may reach it.
constexpr int32_t kMaxSetting = 32767;
// The events a move leaves behind when it ends: all but the mouse's, or all after "until mouse".
constexpr uint16_t kFlushButMouse = 0xFFF9, kFlushAll = 0xFFFF;

// Evaluates the list at the atom a second time, item by item, through `read` (which takes the item's
// atoms and answers 0 or an error and how many atoms it read). The joined text of the first pass gives
// the item count; `items` receives it.
template <typename Read>
int16_t readlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 int32_t* items, Read read) {
    Handle joined{};
    Handle table = vars;
    // The first pass reports in *count how many script atoms the list took, which callers use to
    // go on. The second pass works on fresh atoms made from the joined text, so its positions say
    // nothing about the script line.
    if (int16_t err =
            listonewh(reinterpret_cast<ScriptContext*>(context), atom, text, &table, count, &joined))
        return err;
    int32_t n = 1;
    const Size size = GetHandleSize(joined);
    // Items are commas plus one: "10,20,30,40" has three commas and gives 4. An empty text also
    // leaves n at 1, so `read` gets both counts, 0 and 1, and picks the one it needs.
    for (Size i = 0; i < size; i++) n += HandlePtr(joined)[i] == ',';
    *items = size == 0 ? 0 : n;
    Handle atoms{};
    int16_t err = tokenize(joined, &atoms);
    if (!err)
        err = read(reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(joined), *items, size == 0 ? 1 : n);
    // Both blocks go whether or not `read` succeeded, so `read` must copy out what it wants to
    // keep. The atoms handle is tested because tokenize may have failed before making it.
    DebugDisposeHandle(joined);
    if (validhandle(atoms)) DebugDisposeHandle(atoms);
    return err;
}

// One item of a joined list: its expression's value as a whole number; *at moves past it.
int16_t item(HierSlot* context, Atom* atoms, const uint8_t* joined, Handle vars, int32_t* at,
             int32_t* value) {
    int32_t used = 0;
    const int16_t err = expressionlong(context, atoms + *at, joined, vars, &used, value);
    *at += used;
    return err;
}

// The callers pass low as 1 for the speed, which the jump computation divides by, and 0 for the
// wait, where 0 means no pause.
int32_t clampsetting(int32_t v, int32_t low) {
    return std::clamp(v, low, kMaxSetting);
}

// There is no range check here: callers keep i below the handle's size divided by the size of a
// Point.
Point pointat(Handle list, int32_t i) {
    Point p;
    std::memcpy(&p, HandlePtr(list) + size_t(i) * sizeof p, sizeof p);
    return p;
}

}  // namespace

// The caller owns *list on success and must dispose of it; after an error it is nil and there is
// nothing to release. The unlock command tries this first on the area after "using" and takes an
// error to mean the words are an object instead, so a failure here must stay free of side effects
// on the list.
int16_t getloclist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   Handle* list) {
    *list = nilhandle;
    Handle points{};
    int32_t items = 0;
    const int16_t err = readlist(context, atom, text, vars, count, &items,
                                 [&](Atom* atoms, const uint8_t* joined, int32_t n, int32_t) -> int16_t {
                                     // Coordinates come in pairs, so an empty list or an odd
                                     // number of items is refused before anything is allocated.
                                     if (n == 0 || n % 2) return kErrBadParameter;
                                     points = DebugNewHandle(Size(n / 2) * Size(sizeof(Point)));
                                     if (!validhandle(points)) return kErrNoMemory;
                                     int32_t at = 0;
                                     for (int32_t k = 0; k < n / 2; k++) {
                                         int32_t h = 0, v = 0;
                                         if (int16_t e = item(context, atoms, joined, vars, &at, &h))
                                             return e;
                                         // Tested before the value is narrowed to 16 bits, where
                                         // 40000 would wrap to -25536.
                                         if (h < INT16_MIN || h > INT16_MAX) return kErrColourRange;
                                         if (atoms[at].id != atom_comma) return kErrNoComma;
                                         at++;
                                         if (int16_t e = item(context, atoms, joined, vars, &at, &v))
                                             return e;
                                         if (v < INT16_MIN || v > INT16_MAX) return kErrColourRange;
                                         // The text gives h first but a Point stores v first, so
                                         // "10,20" becomes v 20, h 10.
                                         const Point p{int16_t(v), int16_t(h)};
                                         std::memcpy(HandlePtr(points) + size_t(k) * sizeof p, &p, sizeof p);
                                         at++;  // the comma before the next pair
                                     }
                                     return 0;
                                 });
    // An error in a later pair arrives here with the block already made, so it is released before
    // the error goes back.
    if (err) {
        if (validhandle(points)) DebugDisposeHandle(points);
        return err;
    }
    *list = points;
    return 0;
}

// Kept for the capture command, which calls it.
int16_t getidlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  Handle* list) {
    *list = nilhandle;
    Handle numbers{};
    int32_t items = 0;
    // Takes the fourth argument, which is at least 1, where getloclist takes the third. An empty
    // list therefore still evaluates one item, and that evaluation decides the answer.
    const int16_t err = readlist(context, atom, text, vars, count, &items,
                                 [&](Atom* atoms, const uint8_t* joined, int32_t, int32_t n) -> int16_t {
                                     numbers = DebugNewHandle(Size(n) * Size(sizeof(int32_t)));
                                     if (!validhandle(numbers)) return kErrNoMemory;
                                     int32_t at = 0;
                                     for (int32_t k = 0; k < n; k++) {
                                         int32_t v = 0;
                                         if (int16_t e = item(context, atoms, joined, vars, &at, &v))
                                             return e;
                                         // Clears the sign bit, so every stored number is zero or
                                         // positive: -1 becomes 2147483647.
                                         v &= INT32_MAX;
                                         std::memcpy(HandlePtr(numbers) + size_t(k) * sizeof v, &v, sizeof v);
                                         at++;
                                     }
                                     return 0;
                                 });
    if (err) {
        if (validhandle(numbers)) DebugDisposeHandle(numbers);
        return err;
    }
    *list = numbers;
    return 0;
}

// Moves *current one step along the longer axis and works out the other coordinate from the start,
// so rounding never builds up. It returns true while the target is still ahead. From 0,0 to 100,50
// (h,v) with step 15, the first call gives 15,7 and the seventh stops at exactly 100,50 and
// returns false.
bool stepoint(Point start, Point target, Point* current, int16_t step) {
    const int32_t dh = target.h - start.h, dv = target.v - start.v;
    // Without this exit, equal points would reach the division by dh below with dh at 0.
    if (dh == 0 && dv == 0) {
        *current = target;
        return false;
    }
    // Ties go to the horizontal branch. The vertical branch thus runs only when dv is larger in
    // size than dh, so its divisor cannot be 0.
    if (std::abs(dh) >= std::abs(dv)) {
        const int32_t h = dh > 0 ? std::min<int32_t>(current->h + step, target.h)
                                 : std::max<int32_t>(current->h - step, target.h);
        current->h = int16_t(h);
        current->v = int16_t(start.v + (h - start.h) * dv / dh);
        return h != target.h;
    }
    const int32_t v = dv > 0 ? std::min<int32_t>(current->v + step, target.v)
                             : std::max<int32_t>(current->v - step, target.v);
    current->v = int16_t(v);
    current->h = int16_t(start.h + (v - start.v) * dh / dv);
    return v != target.v;
}

// Parses the whole line before moving anything, so a mistake in a later clause leaves the spot
// where it was. Then it walks the spot's centre through the points in order, or with "into" only
// records the positions it would pass through.
int16_t comove(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    Atom* a = atom + 1;
    if (int16_t err = scanobj(context, a, text, vars, &used, &desc)) return err;
    a += used;
    // Once scanobj has succeeded, each way out goes through here, so the descriptor is released
    // exactly once.
    const auto finish = [&](int16_t err) {
        writeobj(&desc);
        return err;
    };
    if (desc.kind != kObjectSpot) return finish(kErrNotASpot);
    if (mainglobals.seams.field && mainglobals.seams.field->readisfield(&desc))
        if (int16_t err = mainglobals.seams.field->putdownfield()) return finish(err);
    const bool relative = a->id == atom_rel;  // "relative" is the same word
    if (a->id != atom_to && !relative) return finish(errorword(kErrExpectedToOrRel, a, text));
    a++;
    Handle points{};
    if (int16_t err = getloclist(context, a, text, vars, &used, &points)) return finish(err);
    a += used;

    bool jump = false, untilclick = false, mouse = false, into = false, clicked = false;
    int32_t speed = kDefaultSpeed, wait = 0;
    ObjectDescriptor dest{};
    int16_t err = 0;
    // The number after "nudge" is the pixels per step; after "jump" it sets the number of steps to
    // aim for. From here on an error does not return: it skips the remaining clauses and falls
    // through to the end, where the points and the destination are released.
    if (a->id == atom_nudge || a->id == atom_jump) {
        jump = a->id == atom_jump;
        err = expressionlong(context, a + 1, text, vars, &used, &speed);
        speed = clampsetting(speed, 1);
        a += 1 + used;
    }
    if (!err && a->id == atom_wait) {
        err = expressionlong(context, a + 1, text, vars, &used, &wait);
        wait = clampsetting(wait, 0);
        a += 1 + used;
    }
    // "mouse" and "click" are both optional, and "until" alone already makes a click end the move.
    // "mouse" affects only which events are flushed at the end.
    if (!err && a->id == atom_until) {
        untilclick = true;
        a++;
        if (a->id == atom_mouse) mouse = true, a++;
        if (a->id == atom_click) a++;
    }
    if (!err && a->id == atom_into) {
        // `into` records that dest is held and still has to be released, so it is set only when
        // the destination parsed.
        err = destination(context, a + 1, text, vars, &used, &dest, 1, 0);
        into = err == 0;
        a += 1 + used;
    }
    if (!err && a->id != atom_endofline) err = errorword(kErrExpectedEndOfLine, a, text);

    std::string collected;
    if (!err && validhandle(desc.spotlist)) {
        DrawSeam& draw = drawseam();
        const Handle list = desc.spotlist;
        const int16_t index = desc.spotindex;
        Rect bounds;
        std::memcpy(&bounds, HandlePtr(list) + size_t(index) * sizeof(SpotRecord) + spotboundsoff,
                    sizeof bounds);
        const int16_t width = int16_t(bounds.right - bounds.left),
                      height = int16_t(bounds.bottom - bounds.top);
        // The same halves are subtracted again at each step, so odd sizes come back exactly: top
        // 10 and bottom 31 give height 21, half 10 and centre 20, and 20 - 10 is top 10 again.
        const int16_t halfw = int16_t(width >> 1), halfh = int16_t(height >> 1);
        Point current{int16_t(bounds.top + halfh), int16_t(bounds.left + halfw)};
        Rect drawn{};
        draw.calcspot(list, index, &drawn);
        const int32_t n = int32_t(GetHandleSize(points) / Size(sizeof(Point)));
        // Each relative point counts from the one before it, not from the spot's first place. With
        // the centre at 100,100 the list "10,0,0,20" becomes 110,100 and then 110,120.
        if (relative) {
            Point base = current;
            for (int32_t k = 0; k < n; k++) {
                Point p = pointat(points, k);
                p.h = int16_t(p.h + base.h);
                p.v = int16_t(p.v + base.v);
                std::memcpy(HandlePtr(points) + size_t(k) * sizeof p, &p, sizeof p);
                base = p;
            }
        }
        for (int32_t k = 0; k < n && !err && !clicked; k++) {
            const Point target = pointat(points, k), start = current;
            const int32_t dh = target.h - start.h, dv = target.v - start.v;
            const int32_t d = int32_t(std::sqrt(double(dh) * dh + double(dv) * dv));
            // For a jump, the distance is divided by the step count and rounded up: 100 pixels
            // with jump 5 give (100 - 1 + 5) / 5 = 20 per step. The distance is measured along the
            // slant but the step is taken along the longer axis, so 30 across and 40 down
            // (distance 50, step 10) arrives in 4 steps. The minimum of 1 covers a target equal to
            // the start.
            const int32_t step = jump ? std::max(1, (d - 1 + speed) / speed) : speed;
            bool ahead = true;
            while (ahead && !err && !clicked) {
                // A jump of one step lands on the target directly, whatever the distance, without
                // the step limit below.
                if (jump && speed == 1) {
                    current = target;
                    ahead = false;
                } else {
                    ahead = stepoint(start, target, &current, int16_t(std::min(step, kMaxSetting)));
                }
                // With "into" the spot itself stays put, nothing is drawn and the wait is not
                // applied; the positions join up as h,v text such as "15,7,30,15".
                if (into) {
                    collected += (collected.empty() ? "" : ",") + std::to_string(current.h) + "," +
                                 std::to_string(current.v);
                } else {
                    Rect r{int16_t(current.v - halfh), int16_t(current.h - halfw), 0, 0};
                    r.bottom = int16_t(r.top + height);
                    r.right = int16_t(r.left + width);
                    draw.mapspot(list, index, &r, 0);
                    if (desc.wind.window) {
                        Rect now{}, both{};
                        draw.calcspot(list, index, &now);
                        // The redraw covers both the old and the new place; with the new one
                        // alone, the old image would stay on screen. `drawn` then becomes the old
                        // place for the next step.
                        UnionRect(&drawn, &now, &both);
                        draw.drawedit(&desc.wind, &both);
                        // Pushes the drawing to the screen now, so each step is visible before the
                        // wait and the next move.
                        QDFlushPortBuffer(GetWindowPort(desc.wind.window), RgnHandle{});
                        drawn = now;
                    }
                    if (wait > 0) usleepfor(uint64_t(wait) * kMicrosecondsPerTick);
                }
                // Polled after the step, so at least one step is made before an abort or a click
                // can end the move. An abort's error ends both loops.
                err = mainglobals.hooks.interp.isabort(0);
                // "until click": a waiting click ends the move with success.
                if (!err && untilclick) clicked = mainglobals.hooks.interp.isclick() != 0;
            }
        }
    }
    // A move into a container that a click stopped leaves the container as it was.
    if (!err && into && !clicked) {
        fred value{};
        // If the spot list was not valid, no step ran and the value stored is an empty text.
        Handle h = DebugNewHandle(Size(collected.size()));
        if (!validhandle(h)) {
            err = kErrNoMemory;
        } else {
            if (!collected.empty()) std::memcpy(HandlePtr(h), collected.data(), collected.size());
            givehandtonewfred(h, &value);
            err = pututil(&dest, &value, int16_t(atom_into));
            into = false;  // pututil took the destination over
        }
    }
    // Still set when the move failed, a click stopped it or the value block could not be made; in
    // those cases the destination was never handed over and is released here.
    if (into) writeobj(&dest);
    FlushEvents(mouse ? kFlushAll : kFlushButMouse);
    DebugDisposeHandle(points);
    // Needs the path and owner from desc, so it must run before finish releases the descriptor.
    if (!err && desc.wind.path)
        checkerr(changevir(desc.wind.path, desc.spotowner), "moveRT", "comove", __LINE__);
    return finish(err);
}

// The location, size and scroll setters (see setlocRT.h).
#include "runtime/setters/setlocRT.h"

#include "platform/toolbox/Controls.h"
#include "runtime/getters/geompropRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/setters/setRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Largest width or height sethesize accepts; above this the value would not fit the int16_t fields
// it is stored in.
constexpr int32_t kMaxSize = 32767;
constexpr int32_t kMaxListScroll = 32767, kMaxHScroll = 32000;
// Upper bound for a polygon block, whose own size is stored in its first two bytes as an int16_t.
constexpr size_t kMaxPolygonBytes = 32767;

bool pointproperty(int32_t prop) {
    return prop == atom_loc || prop == atom_topleft || prop == atom_topright || prop == atom_bottomleft ||
           prop == atom_botright;
}

// A rectangle with no width or no height counts as empty, as does one whose edges are reversed.
bool emptyrect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// The new rectangle's value at the atoms: a point, a rectangle or one number by the property.
int16_t readplace(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t prop,
                  int32_t* h, int32_t* v, int32_t* n, Rect* r) {
    // Only the outputs that fit the property are written: h and v for a point, r for the
    // rectangle, n for a single number. The caller zeroes the others beforehand.
    int32_t used = 0;
    int16_t err = 0;
    if (pointproperty(prop)) {
        err = getloc(context, atom, script, vartable, &used, h, v);
    } else if (prop == atom_rect) {
        err = getrect(context, atom, script, vartable, &used, r);
    } else {
        err = expressionlong(context, atom, script, vartable, &used, n);
    }
    if (!err && !endatom(atom[used].id)) err = kErrExpectedEndOfLine;
    return err;
}

// current is passed by value, so makearect adjusts a copy and the caller's rectangle stays
// available for comparison. For the rect property the given rectangle replaces it whole.
Rect newrect(int32_t prop, Rect current, int32_t h, int32_t v, int32_t n, const Rect& given) {
    if (prop == atom_rect) return given;
    makearect(prop, h, v, n, &current);
    return current;
}

// Needs a held descriptor, since it reads and changes the spot through it. The caller does the
// release.
int16_t spotplace(ObjectDescriptor* desc, int32_t prop, int32_t h, int32_t v, int32_t n, const Rect& given) {
    SpotBytes s;
    if (!readspot(desc, &s)) return kErrNotASpot;
    // Taken before mapspot changes the spot; afterwards the area it used to cover could no longer
    // be found for the redraw.
    const Rect old = spotextent(desc);
    Rect r = newrect(prop, s.bounds(), h, v, n, given);
    const int16_t style = s.style();
    const bool line = s.kind() == spotgraphic && style == spotline;
    const bool polygon = (s.kind() == spotgraphic && style == spotpolygon) ||
                         (s.kind() == spotbutton && style == spotpolygon2);
    // A line may be flat or reversed. A polygon may be empty when it is moved, or when its rect is
    // flat but not reversed: 10,10,50,10 passes, while 50,10,10,40 is refused with kErrEmptyRect.
    const bool allowed =
        line ||
        (polygon && (prop == atom_loc || (prop == atom_rect && r.bottom >= r.top && r.right >= r.left)));
    if (emptyrect(r) && !allowed) return kErrEmptyRect;
    const Rect before = s.bounds();
    drawseam().mapspot(desc->spotlist, desc->spotindex, &r, 0);
    markspot(desc, "setloc", __LINE__);
    // The spot is read back because mapspot worked on the record, not on the copy in s.
    SpotBytes after;
    readspot(desc, &after);
    const Rect now = spotextent(desc);
    // Either state being drawn is enough, so a spot that stops or starts being drawn is still
    // handled. If neither the extent nor the bounds changed, nothing is redrawn.
    if ((spotredrawn(desc, after) || spotredrawn(desc, s)) &&
        (old.top != now.top || old.left != now.left || old.bottom != now.bottom || old.right != now.right ||
         std::memcmp(&before, &r, sizeof r) != 0))
        redrawspot(desc, old);
    return 0;
}

int16_t windowplace(ObjectDescriptor* desc, int32_t prop, int32_t h, int32_t v, int32_t n,
                    const Rect& given) {
    // A copy is refreshed from the live window, so desc->wind stays as dofront resolved it for the
    // writeobj in setloc.
    WindRecord w = desc->wind;
    livewindrecord(w.window, &w);
    const Rect current = windobjectrect(w.windata);
    Rect r = newrect(prop, current, h, v, n, given);
    drawseam().limitwindowrect(&w, &r);
    // A width or height that was limited is centred again on the old centre.
    if (prop == atom_width) {
        const int16_t width = int16_t(r.right - r.left);
        r.left = int16_t(((current.left + current.right) >> 1) - (width >> 1));
        r.right = int16_t(r.left + width);
    } else if (prop == atom_height) {
        const int16_t height = int16_t(r.bottom - r.top);
        r.top = int16_t(((current.top + current.bottom) >> 1) - (height >> 1));
        r.bottom = int16_t(r.top + height);
    }
    // The handle is dereferenced only here, after the seam call, so no pointer into the record is
    // kept across it.
    std::memcpy(HandlePtr(w.windata) + offsetof(WindObject, rect), &r, sizeof r);
    markrecord(w.path, w.windid, "setloc", __LINE__);
    // Without an open window the new rectangle is just stored in the record.
    if (w.window) drawseam().movewindow(&w, &r);
    return 0;
}

// The points of a polygon value: a list of numbers written out with commas, or one value whose text
// holds them; pairs h,v.
int16_t readpoints(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                   std::vector<Point>* out) {
    // Numbers are gathered flat and paired at the end, so a pair may be split between two values.
    std::vector<int32_t> numbers;
    int32_t at = 0;
    for (;;) {
        int32_t used = 0;
        // Each value is read as a Str255, so one value carries at most 255 bytes of text; longer
        // point lists have to be written as several values with commas between them.
        Str255 text{};
        if (int16_t err = shorttextat(context, atom + at, script, vartable, &used, text)) return err;
        at += used;
        // A value may hold several numbers itself.
        std::string all(reinterpret_cast<const char*>(text + 1), text[0]);
        const int16_t err = commaitems(all, [&](ConstStr255Param item) -> int16_t {
            int32_t n = 0;
            if (stringtolong(item, &n) != 0) return kErrNotInteger;
            numbers.push_back(n);
            return 0;
        });
        if (err) return err;
        if (atom[at].id != atom_comma) break;
        at++;
    }
    if (!endatom(atom[at].id)) return kErrExpectedEndOfLine;
    // An odd count such as 10,20,30 leaves an h without its v.
    if (numbers.size() % 2) return kErrNoComma;
    // Point stores v before h while the value gives h first, so 10,20 becomes v 20, h 10.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        out->push_back(Point{int16_t(numbers[i + 1]), int16_t(numbers[i])});
    return 0;
}

Handle polygonof(const std::vector<Point>& given) {
    // One point is a polygon of that point twice.
    std::vector<Point> points = given.size() == 1 ? std::vector<Point>(2, given[0]) : given;
    // (32767 - 10) / 4 is 8189 points, which makes a block of 32766 bytes. Points beyond that are
    // dropped without an error.
    const size_t most = (kMaxPolygonBytes - 10) / 4;
    if (points.size() > most) points.resize(most);
    // Starts inside out, top and left at the maximum and bottom and right at the minimum, so the
    // first point sets all four edges.
    Rect box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (const Point& p : points) {
        box.top = std::min(box.top, p.v), box.left = std::min(box.left, p.h);
        box.bottom = std::max(box.bottom, p.v), box.right = std::max(box.right, p.h);
    }
    // Two bytes of size, eight of bounding box, then four per point: three points take 22 bytes
    // and start at offsets 10, 14 and 18.
    const size_t size = 10 + 4 * points.size();
    Handle poly = DebugNewHandle(Size(size));
    if (!HandleIsLive(poly)) return nilhandle;
    uint8_t* b = HandlePtr(poly);
    poke16(b, 0, int16_t(size));
    std::memcpy(b + 2, &box, sizeof box);
    for (size_t i = 0; i < points.size(); i++) {
        poke16(b, 10 + 4 * i, points[i].v);
        poke16(b, 12 + 4 * i, points[i].h);
    }
    // The caller owns the new handle; setpoints hands it to the spot's record.
    return poly;
}

// A failure in reading the point is reported as kErrBadParameter whatever its cause. Negative
// coordinates become 0, while upper limits are left to the callers.
int16_t readscrollpoint(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* used,
                        int32_t* h, int32_t* v) {
    if (getloc(context, atom, script, vartable, used, h, v) != 0) return kErrBadParameter;
    *h = std::max<int32_t>(*h, 0);
    *v = std::max<int32_t>(*v, 0);
    return 0;
}

// The window of the object before `count` scrolled to the point that follows it, its scroll bars moved
// and the window drawn again; the object is read again, for the write that ends the command.
int16_t scrollwindow(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t count) {
    // The point is read before the object is resolved, so nothing is held while its expressions
    // are evaluated.
    int32_t h = 0, v = 0, used = 0;
    if (int16_t err = readscrollpoint(context, atom + count, script, vartable, &used, &h, &v)) return err;
    if (!endatom(atom[count + used].id)) return kErrExpectedEndOfLine;
    ObjectDescriptor desc{};
    // count is this function's own copy, so having it written again does not reach the caller.
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain)) return err;
    WindRecord live = desc.wind;
    livewindrecord(live.window, &live);
    // Either scroll bar may be absent; the other is still set, and the window is redrawn in both
    // cases.
    if (live.horcontrol) SetControl32BitValue(live.horcontrol, h);
    if (live.vercontrol) SetControl32BitValue(live.vercontrol, v);
    drawseam().drawedit(&live, nullptr);
    writeobj(&desc);
    return 0;
}

// Reads the object named again into a fresh descriptor and its spot into s. On 0 the descriptor is
// held (the caller releases it with writeobj); a name that is not a spot answers kErrNotASpot.
int16_t spotagain(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  ObjectDescriptor* desc, SpotBytes* s) {
    *desc = ObjectDescriptor{};
    if (int16_t err = dofront(context, atom, script, vartable, count, desc, 1, kFrontPlain)) return err;
    // dofront has already succeeded with keep 1, so this failure has to release the object; when
    // dofront itself fails, nothing is held.
    if (!readspot(desc, s)) {
        writeobj(desc);
        return kErrNotASpot;
    }
    return 0;
}

}  // namespace

// Resolves the object once without holding it, to check the phrase and find the value, then
// evaluates the value, and resolves again with a hold to make the change. What dofront cannot
// resolve is tried as the message box or the cursor.
int16_t setloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    // Index of the atom after the property word: 2 when the phrase starts with "the", otherwise 1.
    const int32_t n0 = atom->id == atom_the ? 2 : 1;
    // An event's location is the calendar setter's.
    if (prop == atom_loc && atom[n0].id == atom_of && atom[n0 + 1].id == atom_event)
        return setcalendarphrase(context, atom, script, vartable, prop);
    ObjectDescriptor desc{};
    int32_t count = 0;
    const int16_t front = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPlain);
    if (front) {
        // The message box and the mouse cursor.
        int32_t n = n0;
        // From here on, a phrase that turns out not to name the message box or the cursor gives
        // back dofront's own error.
        if (atom[n].id != atom_of) return front;
        n++;
        if (atom[n].id == atom_the) n++;
        const int32_t which = atom[n].id;
        if (which != atom_message && which != atom_cursor) return front;
        n++;
        // Accepts "message" alone or followed by one of these two words.
        if (which == atom_message && (atom[n].id == atom_wd || atom[n].id == atom_box)) n++;
        if (atom[n].id != atom_to) return kErrChunkBadIndex;
        if (which == atom_cursor && prop != atom_loc) return kErrReadOnlyProperty;
        int32_t h = 0, v = 0, num = 0;
        Rect given{};
        // The value is still evaluated and checked, so a malformed one gives its own error ahead
        // of the answer that the move is not available.
        if (int16_t err = readplace(context, atom + n + 1, script, vartable, prop, &h, &v, &num, &given))
            return err;
        // Neither the message box window nor the pointer can be moved by this program yet.
        return which == atom_message ? kErrDialogsNotAvailable : kErrWindowsNotAvailable;
    }
    int32_t h = 0, v = 0, n = 0;
    Rect given{};
    if (int16_t err = readplace(context, atom + count, script, vartable, prop, &h, &v, &n, &given))
        return err;
    desc = ObjectDescriptor{};
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain)) return err;
    // Stands for objects that are neither spot nor window, such as a card, which have no place to
    // set.
    int16_t answer = kErrBadParameter;
    bool editing = false;
    if (desc.kind == kObjectSpot) {
        // Asked before the change, while the spot is as it was; endedit gets the answer once the
        // object has been released.
        editing = editingfield(&desc);
        answer = spotplace(&desc, prop, h, v, n, given);
    } else if (desc.kind == kObjectWindow) {
        answer = windowplace(&desc, prop, h, v, n, given);
    }
    writeobj(&desc);
    // A refused change returns here without reaching endedit.
    if (answer) return answer;
    return endedit(editing);
}

// Keeps its position on the atom stack while the value is evaluated, so past the first dofront
// there must be no return before the kFrontPop call, or the entry would stay behind.
int16_t sethesize(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush)) return err;
    int32_t w = 0, h = 0, used = 0;
    int16_t err = getloc(context, atom + count, script, vartable, &used, &w, &h);
    if (!err && !endatom(atom[count + used].id)) err = kErrExpectedEndOfLine;
    if (!err && (w == 0 || h == 0)) err = kErrEmptyRect;
    if (!err && (w > kMaxSize || h > kMaxSize)) err = kErrColourRange;
    desc = ObjectDescriptor{};
    int32_t again = 0;
    // Done even when the value was bad, because it also takes the entry off the stack. The value's
    // error then wins over one from this second resolution.
    if (int16_t front = dofront(context, nullptr, script, vartable, &again, &desc, 1, kFrontPop))
        return err ? err : front;
    if (!err) {
        WindRecord live = desc.wind;
        livewindrecord(live.window, &live);
        if (prop == atom_backsize) {
            if (desc.kind != kObjectBackground || !validhandle(desc.wind.backdata)) {
                err = kErrNoSuchBackground;
            } else {
                // The new size is stored before the window rectangle is limited, and live is given
                // this same background, so the seam call is made with the size already in place.
                poke16(HandlePtr(desc.wind.backdata), offsetof(BackObject, width), int16_t(w));
                poke16(HandlePtr(desc.wind.backdata), offsetof(BackObject, height), int16_t(h));
                markrecord(desc.wind.path, desc.wind.backid, "sethesize", __LINE__);
                live.backdata = desc.wind.backdata;
                Rect r = windobjectrect(live.windata);
                drawseam().limitwindowrect(&live, &r);
                std::memcpy(HandlePtr(live.windata) + offsetof(WindObject, rect), &r, sizeof r);
                // Two records change in this branch, the background and the window, so both are
                // marked.
                markrecord(desc.wind.path, desc.wind.windid, "sethesize", __LINE__);
                if (live.window) drawseam().drawedit(&live, nullptr);
            }
        } else if (desc.kind != kObjectWindow) {
            err = kErrNoSuchWindow;
        } else {
            // The top left corner stays: with left 50 and a width of 400, right becomes 450 before
            // the limits are applied.
            Rect r = windobjectrect(live.windata);
            r.right = int16_t(r.left + w);
            r.bottom = int16_t(r.top + h);
            drawseam().limitwindowrect(&live, &r);
            std::memcpy(HandlePtr(live.windata) + offsetof(WindObject, rect), &r, sizeof r);
            if (live.window) drawseam().movewindow(&live, &r);
            markrecord(desc.wind.path, desc.wind.windid, "sethesize", __LINE__);
        }
    }
    // Reached with or without an error, since the object is held from the kFrontPop call onwards.
    writeobj(&desc);
    return err;
}

// Works for lines and for polygon graphics or buttons. The spot is read once for its shape, which
// decides how the value is parsed, and again after the value, when the change is made on a copy
// and written back.
int16_t setpoints(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPlain)) return err;
    if (desc.kind != kObjectSpot) return kErrNotASpot;
    // The value first, then the spot again, held.
    SpotBytes probe;
    // probe is a copy of the spot, so its kind and style can be used after the release on the next
    // line.
    if (int16_t err = spotagain(context, atom, script, vartable, &count, &desc, &probe)) return err;
    writeobj(&desc);
    const int16_t style = probe.style();
    const bool line = probe.kind() == spotgraphic && style == spotline;
    const bool polygon = (probe.kind() == spotgraphic && style == spotpolygon) ||
                         (probe.kind() == spotbutton && style == spotpolygon2);
    if (!line && !polygon) return kErrNotLineOrPolygon;
    Rect ends{};
    std::vector<Point> points;
    if (line) {
        int32_t used = 0;
        if (int16_t err = getrect(context, atom + count, script, vartable, &used, &ends)) return err;
        if (!endatom(atom[count + used].id)) return kErrExpectedEndOfLine;
    } else if (int16_t err = readpoints(context, atom + count, script, vartable, &points)) {
        return err;
    }
    SpotBytes s;
    if (int16_t err = spotagain(context, atom, script, vartable, &count, &desc, &s)) return err;
    // Evaluating the value may have run handlers that changed the spot. The numbers were parsed
    // for the earlier style, so a different one now is refused.
    if (s.style() != style) {
        writeobj(&desc);
        return kErrNotASpot;
    }
    // Must precede writespot, as it gives the area the spot covered before the change.
    const Rect old = spotextent(&desc);
    if (line) {
        // getrect reads left, top, right, bottom: the first point h, v and the second h, v.
        s.set16(spotlinestartoff, ends.top), s.set16(spotlinestartoff + 2, ends.left);
        s.set16(spotlineendoff, ends.bottom), s.set16(spotlineendoff + 2, ends.right);
        // The ends may come in either order: 50,10,20,40 starts at h 50, v 10 and ends at h 20, v
        // 40, with bounds left 20, top 10, right 50, bottom 40.
        s.setbounds(Rect{std::min(ends.top, ends.bottom), std::min(ends.left, ends.right),
                         std::max(ends.top, ends.bottom), std::max(ends.left, ends.right)});
    } else {
        // The new polygon is allocated before the old one is disposed of, so running out of memory
        // leaves the spot unchanged.
        const Handle poly = polygonof(points);
        if (!poly) {
            writeobj(&desc);
            return kErrNoMemory;
        }
        const Handle was = peekhandle(s.b, spotdataoff);
        // From here to writespot there must be no early return: the stored record still names the
        // disposed handle until the copy is written back.
        if (HandleIsLive(was)) DebugDisposeHandle(was);
        pokehandle(s.b, spotdataoff, poly);
        Rect box;
        // polygonof puts the bounding box right after the two size bytes.
        std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
        s.setbounds(box);
    }
    writespot(&desc, s);
    markspot(&desc, "setpoints", __LINE__);
    if (spotredrawn(&desc, s)) redrawspot(&desc, old);
    writeobj(&desc);
    return 0;
}

// Windows go to scrollwindow with a point. A scrolling field or list takes one number, and a
// multi-column list takes a point h,v.
int16_t setscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPlain)) return err;
    const uint16_t kind = desc.kind;
    // Still usable although the object was released, because dropholds does not clear the window
    // reference.
    const WindowRef window = desc.wind.window;
    if (kind == kObjectWindow) {
        if (!window) return kErrNoSuchWindow;
        return scrollwindow(context, atom, script, vartable, count);
    }
    if (kind != kObjectSpot) return kErrBadParameter;
    SpotBytes s;
    if (int16_t err = spotagain(context, atom, script, vartable, &count, &desc, &s)) return err;
    writeobj(&desc);
    if (s.style() != spotscrollingfield && s.style() != spotscrollinglist) return kErrNotScrolling;
    // Decides how the value is parsed as well as whether h is stored, so it is worked out before
    // the value is read.
    const bool table = s.style() == spotscrollinglist && (s.flags() & spotflagmulticolumn);
    int32_t h = 0, v = 0, used = 0;
    if (table) {
        if (int16_t err = readscrollpoint(context, atom + count, script, vartable, &used, &h, &v)) return err;
    } else {
        fred value{};
        if (expression(context, atom + count, script, vartable, &used, &value) != 0) return kErrBadParameter;
        const int16_t err = fredtolong(&value, &v);
        // Disposed of before the error is tested, so the cell is freed whether or not it converts
        // to a number.
        disposfred(&value);
        if (err) return err;
        v = std::max<int32_t>(v, 0);
    }
    int32_t at = count + used;
    // An optional "without" must be followed by this one word. The pair is stepped over and
    // changes nothing in what follows.
    if (atom[at].id == atom_without) {
        if (atom[at + 1].id != atom_buffering) return kErrBadParameter;
        at += 2;
    }
    if (!endatom(atom[at].id)) return kErrExpectedEndOfLine;
    // Reads the spot afresh, since evaluating the value may have changed it; the earlier copy in s
    // is overwritten.
    if (int16_t err = spotagain(context, atom, script, vartable, &count, &desc, &s)) return err;
    FieldSeam& fs = fieldseam();
    if (s.style() == spotscrollinglist && !table) v = std::min(v, kMaxListScroll);
    if (s.style() == spotscrollingfield) {
        int32_t most = 0;
        // When mostscroll answers an error, v goes on without this limit.
        if (mostscroll(s, &most) == 0) v = std::min(v, most);
    }
    const int32_t oldv = fs.getfieldscroll(s.b);
    const int16_t oldh = s.w16(spotfieldhscrolloff);
    fs.setfieldscroll(s.b, v);
    if (table) s.set16(spotfieldhscrolloff, int16_t(std::clamp<int32_t>(h, 0, kMaxHScroll)));
    // Compares what was really stored, not what was asked for: a field already at its limit of 120
    // that is told to scroll to 500 stays at 120 and is not redrawn.
    const bool changed = fs.getfieldscroll(s.b) != oldv || s.w16(spotfieldhscrolloff) != oldh;
    writespot(&desc, s);
    // Scrolling moves the contents and not the spot, so its present extent serves as the old one.
    if (changed && spotredrawn(&desc, s)) redrawspot(&desc, spotextent(&desc));
    writeobj(&desc);
    return 0;
}

// Accepts only a background that has an open window and scrolls that window, through the same path
// as setscroll on a window.
int16_t setoffset(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPlain)) return err;
    if (desc.kind != kObjectBackground) return kErrBadParameter;
    if (!desc.wind.window) return kErrNoSuchWindow;
    return scrollwindow(context, atom, script, vartable, count);
}

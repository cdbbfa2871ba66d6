// The movie function and the movie properties (see PmovieRT.h): movie(ref, verb ...) finds the live
// entry of the reference number and carries out the verb; get and set read and change the properties
// of the table below.
#include "runtime/media/PmovieRT.h"
#include "runtime/media/PmovieRT_ctl.h"
#include "runtime/media/mediaown.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/convertRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Goes through a Pascal string, whose length byte holds at most 255, so longer text is cut: a path
// of 300 bytes answers its first 255.
int16_t textvalue(const std::string& s, fred* value) {
    Str255 t{};
    t[0] = uint8_t(std::min<size_t>(s.size(), 255));
    std::memcpy(t + 1, s.data(), t[0]);
    return stringtonewfred(t, value);
}

// The length byte in t[0] bounds the text, which starts at t[1]; there is no closing zero to rely
// on.
std::string timeof(int32_t time) {
    Str255 t{};
    formatmovietime(time, kMovieTimeScale, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

// What a property works on, and where its value starts.
struct PropArgs {
    HierSlot* context;
    Atom* atom;  // the property word
    // Where the value's first atom is expected. A get leaves it unread; for a set, funmovie first
    // moves it past a comma.
    Atom* value;
    const uint8_t* text;
    Handle vars;
    int32_t used;  // the value's atoms, set by the setter
    // Points at funmovie's local copy of the entry. What a setter changes here reaches the movie
    // table through store.
    MovieEntry* entry;
    // The entry's position in the movie table, which store needs to write the copy back.
    int32_t index;
    fred* out;
    bool valued;  // whether the property gave the function a value
};

// Leaves the number of atoms read in p.used, from which funmovie finds the closing parenthesis
// after a set. On success the caller owns *v and must free it.
int16_t evalvalue(PropArgs& p, fred* v) {
    return expression(p.context, p.value, p.text, p.vars, &p.used, v);
}
// The property's value converted into *out by `convert`, the value freed.
template <typename T> int16_t valueas(PropArgs& p, int16_t (*convert)(fred*, T*), T* out) {
    fred v{};
    if (int16_t err = evalvalue(p, &v)) return err;
    const int16_t err = convert(&v, out);
    disposfred(&v);
    return err;
}
int16_t boolvalue(PropArgs& p, int16_t* flag) {
    return valueas(p, fredtobool, flag);
}
int16_t numbervalue(PropArgs& p, double* x) {
    return valueas(p, fredtodouble, x);
}
// Takes its own start and count instead of p.value and p.used, so that editSelection can read two
// times one after the other. The value is turned into text first, because the movie's time parser
// works on text; it is freed whether or not that conversion succeeds.
int16_t timevalue(PropArgs& p, Atom* at, int32_t* used, int32_t* time) {
    fred v{};
    if (int16_t err = expression(p.context, at, p.text, p.vars, used, &v)) return err;
    Str255 s{};
    int16_t err = fredtostring(&v, s);
    disposfred(&v);
    if (!err) err = stringtotimevalue(p.entry->moviehand, s, time);
    return err;
}

// Writes the changed copy back to its place in the table. The place is read again first and must
// still hold the same movie; if it is gone or another movie has it, the change is dropped instead
// of overwriting a stranger's entry.
void store(const PropArgs& p) {
    MovieEntry copy{};
    if (getmovieentry(p.index, &copy) && copy.moviehand == p.entry->moviehand) {
        std::memcpy(HandlePtr(mainglobals.appshell.movietable) + size_t(p.index) * sizeof copy, p.entry,
                    sizeof copy);
    }
}

// Does nothing when the window has no record.
void redrawwindow(WindowRef window) {
    WindRecord r;
    if (getwind(window, &r)) drawedit(&r, nullptr);
}

// ---- the rows ----

// A flag kept by a controller action pair.
struct ActionFlag {
    int16_t atom, get, set;
};
// Properties whose get and set are one controller action each. loopIsPalindrome is kept out of
// this table because setting it can also turn looping on.
constexpr ActionFlag kActionFlags[] = {
    {atom_looping, kActionGetLooping, kActionSetLooping},
    {atom_playeveryframe, kActionGetPlayEveryFrame, kActionSetPlayEveryFrame},
    {atom_playselection, kActionGetPlaySelection, kActionSetPlaySelection},
    {atom_showbadge, kActionGetUseBadge, kActionSetUseBadge},
};
// A show property: the controller flag that hides that part.
struct FlagMask {
    int16_t atom;
    int32_t mask;
};
// The bits say what is hidden while the properties say what is shown, so both getprop and setprop
// turn the sense round: a set bit reads as false.
constexpr FlagMask kShowMasks[] = {
    {atom_showborder, kSuppressBorder},
    {atom_showstepbuttons, kSuppressStepButtons},
    {atom_showspeakerbutton, kSuppressSpeaker},
};
// The rectangle properties, with what their set takes.
enum class RectForm { kRect, kPoint, kNumber };
struct RectRow {
    int16_t atom;
    RectForm form;
};
// The form matters to a set alone; a get hands any of these atoms to rectoresult with the movie
// box.
constexpr RectRow kRectProps[] = {
    {atom_rect, RectForm::kRect},      {atom_loc, RectForm::kPoint},     {atom_topleft, RectForm::kPoint},
    {atom_topright, RectForm::kPoint}, {atom_botleft, RectForm::kPoint}, {atom_botright, RectForm::kPoint},
    {atom_left, RectForm::kNumber},    {atom_top, RectForm::kNumber},    {atom_right, RectForm::kNumber},
    {atom_bottom, RectForm::kNumber},  {atom_width, RectForm::kNumber},  {atom_height, RectForm::kNumber},
};
// The QuickTime VR properties: they need a VR instance, which no movie has here.
constexpr int16_t kVRProps[] = {
    atom_allowqtvrmessages, atom_panangle,       atom_tiltangle,       atom_fieldofview,
    atom_viewcenter,        atom_currentnodeid,  atom_currentnodename, atom_currentnodetype,
    atom_correctionmode,    atom_swingdirection, atom_swingspeed,      atom_swingtransition,
    atom_visiblehotspots,   atom_hotspotenabled, atom_hotspotdisabled, atom_cursor,
};

// Works for any row type with an atom member; the array's length is deduced, so a table can grow
// without a count to keep in step. Answers nullptr when no row matches.
template <class Row, size_t N> const Row* findrow(const Row (&rows)[N], int32_t atom) {
    for (const Row& r : rows)
        if (r.atom == atom) return &r;
    return nullptr;
}

bool isvr(int32_t atom) {
    return std::find(std::begin(kVRProps), std::end(kVRProps), atom) != std::end(kVRProps);
}

// The value of a VR property or verb on a movie without VR: result text 69 without VR support, 68
// without an instance.
int16_t novr(fred* out) {
    return stringtonewfred(
        resultstr(mainglobals.appshell.hasQTVRMgr ? kResultNoVRInstance : kResultNoVRSupport), out);
}

// The properties that have no row of a table above.
enum class Prop {
    kEditable,
    kLoopIsPalindrome,
    kShowController,
    kPlaysInBackground,
    kPlayRate,
    kCurrentTime,
    kDuration,
    kEditSelection,
    kVolume,
    kIsDone,
    kIsQTVRMovie,
    kName,
    kRotation,
    kQuad,
    kClip,
    kAllowCallbacks,
    kCallbackTime,
    kNone
};
struct PropRow {
    int16_t atom;
    Prop prop;
    // setprop refuses a readonly row with kErrReadOnlyProperty; getprop refuses a setonly row with
    // kErrBadParameter.
    bool readonly, setonly;
};
// A new property needs a row here and a case in getprop, setprop or both, as its two flags allow;
// without the case it falls to the default and answers kErrBadParameter.
constexpr PropRow kProps[] = {
    {atom_editable, Prop::kEditable, false, false},
    {atom_loopispalindrome, Prop::kLoopIsPalindrome, false, false},
    {atom_showcontroller, Prop::kShowController, false, false},
    {atom_playsinbackground, Prop::kPlaysInBackground, false, false},
    {atom_playrate, Prop::kPlayRate, false, false},
    {atom_currenttime, Prop::kCurrentTime, false, false},
    {atom_duration, Prop::kDuration, true, false},
    {atom_editselection, Prop::kEditSelection, false, false},
    {atom_volume, Prop::kVolume, false, false},
    {atom_isdone, Prop::kIsDone, true, false},
    {atom_isqtvrmovie, Prop::kIsQTVRMovie, true, false},
    {atom_name, Prop::kName, true, false},
    {atom_rotation, Prop::kRotation, false, false},
    {atom_quad, Prop::kQuad, false, false},
    {atom_clip, Prop::kClip, false, true},
    {atom_allowcallbacks, Prop::kAllowCallbacks, false, false},
    {atom_callbacktime, Prop::kCallbackTime, false, false},
};

// Tries the small tables first and the switch last, and leaves the answer in p.out. It reads no
// atom but the property word, so funmovie steps over exactly one atom afterwards.
int16_t getprop(PropArgs& p) {
    const MovieEntry& e = *p.entry;
    const int32_t id = p.atom->id;
    if (isvr(id)) return novr(p.out);
    if (const ActionFlag* f = findrow(kActionFlags, id))
        return booltonewfred(controlleraction(e.moviectl, f->get, 0) ? 1 : 0, p.out);
    // With flags of 2 the step buttons are hidden: showStepButtons answers false, while showBorder
    // and showSpeakerButton answer true.
    if (const FlagMask* m = findrow(kShowMasks, id))
        return booltonewfred((controlleraction(e.moviectl, kActionGetFlags, 0) & m->mask) ? 0 : 1, p.out);
    if (findrow(kRectProps, id)) {
        // p.out is made an empty text first, so rectoresult is handed a value that already exists.
        if (int16_t err = stringtonewfred(reinterpret_cast<const uint8_t*>(""), p.out)) return err;
        return rectoresult(id, &e.moviebox, p.out);
    }
    const PropRow* row = findrow(kProps, id);
    if (!row || row->setonly) return errorword(kErrBadParameter, p.atom, p.text);
    char text[256];
    switch (row->prop) {
    case Prop::kEditable:
        return booltonewfred(controllerediting(e.moviectl) ? 1 : 0, p.out);
    case Prop::kLoopIsPalindrome:
        return booltonewfred(int16_t(controlleraction(e.moviectl, kActionGetLoopIsPalindrome, 0)), p.out);
    case Prop::kShowController:
        return booltonewfred(controllervisible(e.moviectl) ? 1 : 0, p.out);
    case Prop::kPlaysInBackground:
        return booltonewfred(e.playsbehind, p.out);
    case Prop::kPlayRate:
        // Two decimals in every case: a rate of 1 reads "1.00" and a stopped movie "0.00".
        std::snprintf(text, sizeof text, "%#.2f", GetMovieRate(e.moviehand));
        return textvalue(text, p.out);
    case Prop::kCurrentTime:
        return textvalue(timeof(GetMovieTime(e.moviehand)), p.out);
    case Prop::kDuration:
        return textvalue(timeof(GetMovieDuration(e.moviehand)), p.out);
    case Prop::kEditSelection: {
        int32_t start = 0, length = 0;
        controllerselection(e.moviectl, &start, &length);
        // The controller keeps a start and a length, but the property speaks of a start and an
        // end: start 600 with length 300 gives the times of 600 and 900. setprop turns the end
        // back into a length.
        return textvalue(timeof(start) + "," + timeof(start + length), p.out);
    }
    case Prop::kVolume:
        // Keeps the low 12 bits of the answer, so full volume (0x100) reads 256.
        return longtonewfred(controlleraction(e.moviectl, kActionGetVolume, 0) & kVolumeBits, p.out);
    case Prop::kIsDone:
        return booltonewfred(IsMovieDone(e.moviehand) ? 1 : 0, p.out);
    case Prop::kIsQTVRMovie:
        return booltonewfred(e.qtvr ? 1 : 0, p.out);
    case Prop::kName:
        // The name is the whole path of the file, passed through posixtohfsutf8, and not just its
        // last part.
        return textvalue(posixtohfsutf8(controllerpath(e.moviectl)), p.out);
    case Prop::kRotation:
        return longtonewfred(e.rotdegrees, p.out);
    case Prop::kQuad:
        // The points are written h before v, in the order they were set. Eight 16-bit numbers with
        // their commas take at most 55 characters, well within the buffer.
        std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d", e.quadpoints[0].h, e.quadpoints[0].v,
                      e.quadpoints[1].h, e.quadpoints[1].v, e.quadpoints[2].h, e.quadpoints[2].v,
                      e.quadpoints[3].h, e.quadpoints[3].v);
        return textvalue(text, p.out);
    case Prop::kAllowCallbacks:
        return booltonewfred(e.callbacksallowed, p.out);
    case Prop::kCallbackTime:
        return textvalue(timeof(e.callbackat), p.out);
    default:
        return errorword(kErrBadParameter, p.atom, p.text);
    }
}

// The new movie box: the entry's box and the controller's follow it, the shape is mapped from the old
// box onto the new one, and the card is drawn again.
int16_t setbox(PropArgs& p, const Rect& r) {
    // An empty or inverted box is refused before anything has changed, so the movie keeps its old
    // one.
    if (r.right <= r.left || r.bottom <= r.top) return kErrEmptyRect;
    MovieEntry& e = *p.entry;
    // The old box is needed as the source of the mapping, so this must come before moviebox takes
    // the new one.
    if (validhandle(e.cliprgn)) MapRgn(e.cliprgn, &e.moviebox, &r);
    e.moviebox = r;
    setcontrollerbox(e.moviectl, r);
    // The entry is stored before the redraw, so that drawing which reads the movie table finds the
    // new box.
    store(p);
    redrawwindow(e.moviewindow);
    return 0;
}

// Starts from the present box, so that makearect has the sides that a point or a single number
// does not give. Just one of the pair h, v and the number n is filled in, by the row's form; the
// other stays 0.
int16_t setrect(PropArgs& p, const RectRow& row) {
    Rect r = p.entry->moviebox;
    if (row.form == RectForm::kRect) {
        if (int16_t err = getrect(p.context, p.value, p.text, p.vars, &p.used, &r)) return err;
        return setbox(p, r);
    }
    int32_t h = 0, v = 0, n = 0;
    if (row.form == RectForm::kPoint) {
        if (int16_t err = getloc(p.context, p.value, p.text, p.vars, &p.used, &h, &v)) return err;
    } else {
        double x = 0;
        if (int16_t err = numbervalue(p, &x)) return err;
        // Sides and sizes are whole pixels: 99.6 becomes 100.
        n = int32_t(std::lround(x));
    }
    makearect(row.atom, h, v, n, &r);
    return setbox(p, r);
}

// The movie's matrix, built in window coordinates over its box moved to the origin, kept in the box's
// own coordinates; the window is drawn again.
void setmatrix(PropArgs& p, PictMatrix m) {
    MovieEntry& e = *p.entry;
    // Undoes the box's place in the window: with a box whose top left is 20,20, a point sent to
    // 52,44 is kept as 32,24. This is the form setcontrollermatrix expects.
    TranslateMatrix(&m, -e.moviebox.left, -e.moviebox.top);
    setcontrollermatrix(e.moviectl, m);
    store(p);
    redrawwindow(e.moviewindow);
}

// Turns the movie by its angle about the centre of its box.
void rotatemovie(PropArgs& p) {
    // The matrix starts from the identity each time, so a turn replaces the earlier turn or
    // distortion and does not add to it: setting 30 twice leaves the movie at 30 degrees.
    const Rect& box = p.entry->moviebox;
    const int16_t cx = int16_t((box.left + box.right) >> 1), cy = int16_t((box.top + box.bottom) >> 1);
    const double w = box.right - box.left, h = box.bottom - box.top;
    PictMatrix m;
    SetIdentityMatrix(&m);
    RotateMatrix(&m, p.entry->rotdegrees, w / 2, h / 2);
    // For the box 20,20,84,68 the size is 64 by 48 and the centre 52,44, so the turned frame moves
    // by 52 - 32 = 20 and 44 - 24 = 20, back onto the box.
    TranslateMatrix(&m, cx - w / 2, cy - h / 2);
    setmatrix(p, m);
}

// Distorts the movie's box onto the four points, the distorted frame centred where the box's centre
// is; an empty quadrilateral takes the distortion away and keeps the points last set.
void distortmovie(PropArgs& p, const Point pts[4]) {
    // Works on the box moved to the origin, then places the result in window coordinates, because
    // setmatrix takes the box's position off again.
    MovieEntry& e = *p.entry;
    PictMatrix m;
    SetIdentityMatrix(&m);
    if (!EmptyQuad(pts)) {
        // A Rect's fields run top, left, bottom, right, so the height comes before the width.
        const Rect r{0, 0, int16_t(e.moviebox.bottom - e.moviebox.top),
                     int16_t(e.moviebox.right - e.moviebox.left)};
        Quad source, dest;
        initquads(&r, pts, source, dest);
        Fixed from[8], to[8];
        for (int32_t i = 0; i < 4; i++) {
            // The matrix solver takes each quadrilateral as eight numbers, x and y in turn: corner
            // i lies at 2 * i and 2 * i + 1.
            from[2 * i] = source[i].x, from[2 * i + 1] = source[i].y;
            to[2 * i] = dest[i].x, to[2 * i + 1] = dest[i].y;
        }
        // Three points on one line distort nothing: the frame stays as it fills its box.
        if (QuadToQuadMatrix(from, to, &m)) {
            Rect bounds{};
            getquadbounds(pts, &bounds);
            // Only the shape of the quadrilateral counts, not where its points lie: if its bounds
            // run from 0 to 100 across (centre 50) and the box from 20 to 84 (centre 52), the
            // frame moves 2 to the right.
            TranslateMatrix(
                &m, ((e.moviebox.left + e.moviebox.right) >> 1) - ((bounds.left + bounds.right) >> 1),
                ((e.moviebox.top + e.moviebox.bottom) >> 1) - ((bounds.top + bounds.bottom) >> 1));
        } else {
            TranslateMatrix(&m, e.moviebox.left, e.moviebox.top);
        }
        // Kept for the quad property to read back, also when the points gave no usable matrix.
        for (int32_t i = 0; i < 4; i++) e.quadpoints[i] = pts[i];
    } else {
        // setmatrix subtracts the same offset, so what the controller keeps is the plain identity.
        TranslateMatrix(&m, e.moviebox.left, e.moviebox.top);
    }
    // The lock spans the new matrix and the window's redraw, which setmatrix does in one go; each
    // lock needs its unlock, so no return may come between them.
    lockscreen();
    setmatrix(p, m);
    unlockscreen();
}

// Arms the time callback of the entry at its time: it fires once the time is passed.
void armcallback(MovieEntry& e) {
    // Changes the caller's copy of the entry, which the caller must then store. The controller
    // record is changed in place.
    e.timecallback = 1;
    for (MovieController& c : mediaown().controllers)
        if (c.id == e.moviectl) c.lasttime = -1;
}

// The value is evaluated before the movie is touched, so a value that fails leaves the property as
// it was. Every case that succeeds must leave p.used at the number of atoms it read, or funmovie
// looks for the closing parenthesis in the wrong place.
int16_t setprop(PropArgs& p) {
    MovieEntry& e = *p.entry;
    const int32_t id = p.atom->id;
    if (isvr(id)) {
        // The value is evaluated and thrown away so that p.used is right; the text from novr then
        // becomes the function's answer, which p.valued announces.
        fred v{};
        if (int16_t err = evalvalue(p, &v)) return err;
        disposfred(&v);
        p.valued = true;
        return novr(p.out);
    }
    int16_t flag = 0;
    if (const ActionFlag* f = findrow(kActionFlags, id)) {
        if (int16_t err = boolvalue(p, &flag)) return err;
        controlleraction(e.moviectl, f->set, flag);
        return 0;
    }
    if (const FlagMask* m = findrow(kShowMasks, id)) {
        if (int16_t err = boolvalue(p, &flag)) return err;
        const int32_t flags = controlleraction(e.moviectl, kActionGetFlags, 0);
        // Starts from the present flags so that the other parts keep their state: with the border
        // hidden (1), showStepButtons false gives 1 | 2 = 3, and true afterwards gives 3 & ~2 = 1.
        controlleraction(e.moviectl, kActionSetFlags, flag ? flags & ~m->mask : flags | m->mask);
        redrawwindow(e.moviewindow);
        return 0;
    }
    if (const RectRow* r = findrow(kRectProps, id)) return setrect(p, *r);
    const PropRow* row = findrow(kProps, id);
    if (!row) return errorword(kErrBadParameter, p.atom, p.text);
    // Refused before the value is evaluated.
    if (row->readonly) return kErrReadOnlyProperty;
    double x = 0;
    switch (row->prop) {
    case Prop::kEditable:
        if (int16_t err = boolvalue(p, &flag)) return err;
        setcontrollerediting(e.moviectl, flag != 0);
        return 0;
    case Prop::kLoopIsPalindrome:
        if (int16_t err = boolvalue(p, &flag)) return err;
        // Playing back and forth is a way of looping, so turning it on turns looping on first.
        // Turning it off leaves looping as it is.
        if (flag) controlleraction(e.moviectl, kActionSetLooping, 1);
        controlleraction(e.moviectl, kActionSetLoopIsPalindrome, flag);
        return 0;
    case Prop::kShowController:
        if (int16_t err = boolvalue(p, &flag)) return err;
        setcontrollervisible(e.moviectl, flag != 0);
        redrawwindow(e.moviewindow);
        return 0;
    case Prop::kPlaysInBackground:
        if (int16_t err = boolvalue(p, &flag)) return err;
        e.playsbehind = flag ? 1 : 0;
        store(p);
        return 0;
    case Prop::kPlayRate:
        if (int16_t err = numbervalue(p, &x)) return err;
        // The rate is rounded to the nearest 16.16 number, so 0.1 is kept as 6554 / 65536. The
        // clamp keeps the scaled number within 32 bits.
        SetMovieRate(e.moviehand,
                     double(int32_t(std::lround(std::clamp(x, -32768.0, 32767.0) * kFixedOne))) / kFixedOne);
        return 0;
    case Prop::kCurrentTime: {
        int32_t t = 0;
        if (int16_t err = timevalue(p, p.value, &p.used, &t)) return err;
        // A time outside the movie goes to its nearer end: below 0 to the start, past the duration
        // to the duration.
        SetMovieTimeValue(e.moviehand, std::clamp(t, 0, GetMovieDuration(e.moviehand)));
        // Gives the movie time to take up its new position before drawentry draws the frame.
        MoviesTask(e.moviehand);
        drawentry(e);
        return 0;
    }
    case Prop::kEditSelection: {
        int32_t start = 0, end = 0, used = 0;
        if (int16_t err = timevalue(p, p.value, &used, &start)) return err;
        // The second time starts after the atoms of the first, and a comma between them is stepped
        // over.
        Atom* second = p.value + used;
        if (second->id == atom_comma) second++;
        int32_t more = 0;
        if (int16_t err = timevalue(p, second, &more, &end)) return err;
        // The whole length counts both times and the comma: with one atom each, second is 2 atoms
        // on and more is 1, which makes 3.
        p.used = int32_t(second - p.value) + more;
        setcontrollerselection(e.moviectl, start, end - start);
        return 0;
    }
    case Prop::kVolume:
        if (int16_t err = numbervalue(p, &x)) return err;
        // Rounded to a whole number and cut to 12 bits, not limited to full volume: 300.4 gives
        // 300, and 5000 gives 5000 - 4096 = 904.
        controlleraction(e.moviectl, kActionSetVolume, int32_t(std::lround(x)) & kVolumeBits);
        return 0;
    case Prop::kRotation:
        if (int16_t err = numbervalue(p, &x)) return err;
        // The sign of the number, its size modulo 360.
        e.rotdegrees = int32_t(std::lround(std::clamp(x, -2147483647.0, 2147483647.0))) % 360;
        rotatemovie(p);
        return 0;
    case Prop::kQuad: {
        // The value's text read as a list of points, each coordinate an expression of its own.
        fred v{};
        if (int16_t err = evalvalue(p, &v)) return err;
        Handle atoms = nilhandle, words = nilhandle, list = nilhandle;
        // The value may be a variable or other expression holding the points as text, so its
        // result is split into atoms and words of its own, which getloclist then reads in place of
        // the call's.
        int16_t err = tokenizefred(&v, &atoms, &words);
        disposfred(&v);
        int32_t count = 0;
        if (!err)
            err = getloclist(p.context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(words), p.vars,
                             &count, &list);
        // The handles are freed before the error is looked at, so that a failure on the way leaves
        // none behind.
        if (validhandle(atoms)) DebugDisposeHandle(atoms);
        if (validhandle(words)) DebugDisposeHandle(words);
        // Exactly four points are taken; three or five are a bad parameter.
        if (!err && GetHandleSize(list) != Size(4 * sizeof(Point))) err = kErrBadParameter;
        Point pts[4];
        if (!err) std::memcpy(pts, HandlePtr(list), sizeof pts);
        if (validhandle(list)) DebugDisposeHandle(list);
        if (err) return err;
        distortmovie(p, pts);
        return 0;
    }
    case Prop::kClip: {
        fred v{};
        if (int16_t err = evalvalue(p, &v)) return err;
        int32_t number = 0;
        int16_t err = fredtolong(&v, &number);
        disposfred(&v);
        // The number stands for a handle to eight bytes: the tag 'REGN' and then the handle of a
        // region. Handle, size and tag are checked before the region is used.
        const Handle holder{uint32_t(number)};
        if (err || !validhandle(holder) || GetHandleSize(holder) != 8) return kErrBadParameter;
        uint32_t tag = 0, region = 0;
        std::memcpy(&tag, HandlePtr(holder), 4);
        std::memcpy(&region, HandlePtr(holder) + 4, 4);
        if (tag != FourCC("REGN") || !validhandle(Handle{region})) return kErrBadParameter;
        // Centred on the movie box, within the window's interior; the entry keeps a copy.
        const RgnHandle shape{region};
        Rect bounds{};
        GetRegionBounds(shape, &bounds);
        // Moves the given region itself, by the distance between its centre and the box's; the
        // copy below must therefore be made afterwards.
        OffsetRgn(shape,
                  int16_t(((e.moviebox.left + e.moviebox.right) >> 1) - ((bounds.left + bounds.right) >> 1)),
                  int16_t(((e.moviebox.top + e.moviebox.bottom) >> 1) - ((bounds.top + bounds.bottom) >> 1)));
        if (validhandle(e.cliprgn)) DisposeRgn(e.cliprgn);
        e.cliprgn = NewRgn();
        CopyRgn(shape, e.cliprgn);
        // The property takes over what it was given: the region and its holder are freed, and the
        // number means nothing afterwards. When a check above fails, both are left to the script.
        DisposeRgn(shape);
        DebugDisposeHandle(holder);
        store(p);
        redrawwindow(e.moviewindow);
        return 0;
    }
    case Prop::kAllowCallbacks:
        if (int16_t err = boolvalue(p, &flag)) return err;
        // Setting the state it already has changes nothing, so a callback that is waiting or has
        // fired is not armed again by a second true.
        if ((flag != 0) == (e.callbacksallowed != 0)) return 0;
        if (flag) {
            armcallback(e);
            e.callbacksallowed = 1;
        } else {
            e.timecallback = 0, e.callbacksallowed = 0;
        }
        store(p);
        return 0;
    case Prop::kCallbackTime: {
        int32_t t = 0;
        if (int16_t err = timevalue(p, p.value, &p.used, &t)) return err;
        e.callbackat = t;
        // While callbacks are off the time is just kept; allowCallbacks arms it when it is turned
        // on.
        if (e.callbacksallowed) armcallback(e);
        store(p);
        return 0;
    }
    default:
        return errorword(kErrBadParameter, p.atom, p.text);
    }
}

// The atoms of a parenthesised call from its first inner atom to the matching ")": the position of
// that ")" (or of the line's end when it has none).
Atom* closeof(Atom* a) {
    // Counts the inner parentheses still open. For the atoms ( x ) ) the depth goes to 1, back to
    // 0 at the first ")", and the second ")" finds it 0 and ends the search.
    int32_t depth = 0;
    for (; !atomends(a); a++) {
        if (a->id == atom_leftparn) depth++;
        if (a->id == atom_rightparn && depth-- == 0) break;
    }
    return a;
}

struct NudgeRow {
    int16_t atom, angle;
};
// The angles run counterclockwise from the right, in steps of 45 degrees.
constexpr NudgeRow kNudges[] = {
    {atom_right, 0},  {atom_upright, 45},   {atom_up, 90},    {atom_upleft, 135},
    {atom_left, 180}, {atom_downleft, 225}, {atom_down, 270}, {atom_downright, 315},
};

}  // namespace

// Reads the reference, then works on a local copy of the entry while the switch carries out the
// verb. Each verb must leave `a` on the closing parenthesis, which is checked once at the end and
// gives *used. On success *value is always made: the verb's answer, or an empty text.
int16_t funmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    int32_t n = 0;
    int32_t ref = 0;
    int16_t err = expressionlong(context, a, text, vars, &n, &ref);
    if (err) return err;
    a += n;
    if (a->id == atom_comma) a++;
    const int32_t index = findmovie(ref);
    MovieEntry e{};
    // A reference to no live movie is not an error: the call answers kInvalidMovieReference as
    // text. The remaining arguments are skipped by closeof without being evaluated.
    if (index < 0 || !getmovieentry(index, &e)) {
        Atom* close = closeof(a);
        *used = int32_t(close - atom) + (close->id == atom_rightparn ? 1 : 0);
        return textvalue(kInvalidMovieReference, value);
    }
    Atom* verb = a;
    a = verb + 1;
    bool valued = false;
    switch (verb->id) {
    case atom_get:
    case atom_set: {
        if (a->id == atom_comma) a++;
        PropArgs p{context, a, a + 1, text, vars, 0, &e, index, value, false};
        if (verb->id == atom_get) {
            err = getprop(p);
            valued = err == 0;
            a++;
        } else {
            // The comma between the property and its value may be left out, as may the ones after
            // the reference and the verb.
            if (p.value->id == atom_comma) p.value++;
            err = setprop(p);
            valued = p.valued;
            // Depends on the count the setter left in p.used.
            a = p.value + p.used;
        }
        if (err) {
            if (valued) disposfred(value);
            return err;
        }
        break;
    }
    case atom_start:
        // Starts at the entry's own rate, moovrate, and not at the rate the movie has now.
        controlleraction(e.moviectl, kActionPrerollAndPlay, e.moovrate);
        break;
    case atom_stop: {
        // Playing every frame is switched off while the rate goes to 0, and then put back as it
        // was, so that stopping does not change the playEveryFrame property.
        const int32_t every = controlleraction(e.moviectl, kActionGetPlayEveryFrame, 0);
        controlleraction(e.moviectl, kActionSetPlayEveryFrame, 0);
        SetMovieRate(e.moviehand, 0);
        controlleraction(e.moviectl, kActionSetPlayEveryFrame, every);
        drawentry(e);
        break;
    }
    case atom_idle: {
        // An event record of zeros is a null event: checkmovies runs as it would with nothing from
        // the user to handle.
        const EventRecord idle{};
        checkmovies(&idle);
        break;
    }
    case atom_remove:
        // During a callback of this movie the entry is marked dead and stays in the table, so that
        // it does not vanish under the code running the callback. Otherwise it is removed at once.
        if (e.incallback) {
            e.dead = 1;
            std::memcpy(HandlePtr(mainglobals.appshell.movietable) + size_t(index) * sizeof e, &e, sizeof e);
        } else {
            lowremove(&e);
        }
        break;
    case atom_copy: {
        if (a->id == atom_comma) a++;
        // With no path the picture goes to the clipboard.
        if (a->id == atom_rightparn) {
            err = copymovieframe(e, nullptr);
        } else {
            Handle path{};
            if ((err = expressiontext(context, a, text, vars, &n, &path)) != 0) return err;
            // newfilepath answers a string of its own, so the text handle can be freed right after
            // it.
            const std::string file = newfilepath(path);
            DebugDisposeHandle(path);
            a += n;
            err = file.empty() ? kErrFileNotMade : copymovieframe(e, &file);
        }
        if (err) return err;
        break;
    }
    case atom_trigger: {
        if (a->id == atom_comma) a++;
        int32_t spot = 0;
        // The number is read to get past its atoms and is not used further: the answer is the text
        // from novr.
        if ((err = expressionlong(context, a, text, vars, &n, &spot)) != 0) return err;
        a += n;
        if ((err = novr(value)) != 0) return err;
        valued = true;
        break;
    }
    case atom_nudge: {
        if (a->id == atom_comma) a++;
        // The direction must be one of the words in kNudges, even though the answer is the same
        // text for each.
        if (!findrow(kNudges, a->id)) return errorword(kErrBadParameter, a, text);
        a++;
        if ((err = novr(value)) != 0) return err;
        valued = true;
        break;
    }
    default:
        return errorword(kErrBadParameter, verb, text);
    }
    if (a->id != atom_rightparn) {
        // The caller gets either an error or a value, so an answer already made is freed here.
        if (valued) disposfred(value);
        return kErrNoCloseParen;
    }
    *used = int32_t(a + 1 - atom);
    return valued ? int16_t(0) : stringtonewfred(reinterpret_cast<const uint8_t*>(""), value);
}

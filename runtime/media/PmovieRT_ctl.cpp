// The movie controllers and the drawing of movies (see PmovieRT_ctl.h). The bar is kControllerHeight
// high under the movie box: the play button at its left, then the speaker (unless suppressed), the time
// slider, and the step buttons at its right (unless suppressed).
#include "runtime/media/PmovieRT_ctl.h"
#include "runtime/media/mediaown.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>

namespace {

// The width of a button of the bar, and the frame step of the step buttons (one frame at 30 a second).
constexpr int16_t kButtonWidth = 16;
constexpr int32_t kStepUnits = kMovieTimeScale / 30;
// The flat theme's colours of the bar.
constexpr RGBColor kBarFace{0xE8E8, 0xE8E8, 0xE8E8}, kBarLine{0x8080, 0x8080, 0x8080},
    kBarMark{0x3030, 0x3030, 0x3030}, kBarTrack{0xC0C0, 0xC0C0, 0xC0C0};

// The pointer leads into the controllers vector, so it goes stale once newcontroller or
// disposecontroller changes the list; keep the number and look it up again. Number 0 marks a
// disposed controller and finds nothing.
MovieController* ctlof(uint32_t id) {
    for (MovieController& c : mediaown().controllers)
        if (c.id == id && id != 0) return &c;
    return nullptr;
}

// The bar is worked out from the movie box and never stored, so it follows whatever
// setcontrollerbox sets. A box with bottom 200 has its bar from 200 to 216.
Rect barof(const MovieController& c) {
    return Rect{c.box.bottom, c.box.left, int16_t(c.box.bottom + kControllerHeight), c.box.right};
}

// The parts' rectangles within the bar.
struct BarLayout {
    Rect play, speaker, slider, back, forward;
};
// With nothing suppressed, a bar from 0 to 200 gives play 0-16, speaker 16-32, slider 32-168, step
// back 168-184 and step forward 184-200. drawbar, slidertime and barpart all go through here, so
// what is drawn and what is clicked agree.
BarLayout layout(const MovieController& c) {
    const Rect bar = barof(c);
    // Zeroed so that a suppressed part stays an empty rectangle: drawbar skips it and no point
    // lies in it for barpart.
    BarLayout l{};
    auto button = [&](int16_t left) { return Rect{bar.top, left, bar.bottom, int16_t(left + kButtonWidth)}; };
    l.play = button(bar.left);
    int16_t left = int16_t(bar.left + kButtonWidth), right = bar.right;
    if (!(c.flags & kSuppressSpeaker)) l.speaker = button(left), left = int16_t(left + kButtonWidth);
    if (!(c.flags & kSuppressStepButtons)) {
        l.forward = button(int16_t(right - kButtonWidth));
        l.back = button(int16_t(right - 2 * kButtonWidth));
        right = int16_t(right - 2 * kButtonWidth);
    }
    // In a narrow bar the right limit can fall left of the left one. At width 40 with all buttons,
    // left is 32 and right is 8, so the slider becomes the empty 32-32 instead of an inverted
    // rectangle.
    l.slider = Rect{bar.top, left, bar.bottom, std::max(left, right)};
    return l;
}

// The upright edge is at h from v to v + 2 * size, and the tip lies size pixels to the right for
// dh 1 or to the left for dh -1. With h 5, v 4, dh 1 and size 4 the corners are (5,4), (9,8) and
// (5,12).
void triangle(int16_t h, int16_t v, int16_t dh, int16_t size) {
    PolyHandle p = OpenPoly();
    MoveTo(h, v);
    DrawLineTo(int16_t(h + dh * size), int16_t(v + size));
    DrawLineTo(h, int16_t(v + 2 * size));
    DrawLineTo(h, v);
    ClosePoly();
    PaintPoly(p);
    KillPoly(p);
}

// Paints into the current port, so the caller must have set the window's port first, as
// drawcontroller does.
void drawbar(const MovieController& c) {
    const Rect bar = barof(c);
    const BarLayout l = layout(c);
    RGBForeColor(&kBarFace);
    PaintRect(&bar);
    RGBForeColor(&kBarLine);
    FrameRect(&bar);
    RGBForeColor(&kBarMark);
    // A rate below zero counts as playing too, so a movie running backwards also shows the pause
    // mark.
    const bool playing = GetMovieRate(c.movie) != 0;
    if (playing) {
        Rect a{int16_t(l.play.top + 4), int16_t(l.play.left + 5), int16_t(l.play.bottom - 4),
               int16_t(l.play.left + 7)};
        PaintRect(&a);
        OffsetRect(&a, 4, 0);
        PaintRect(&a);
    } else {
        triangle(int16_t(l.play.left + 5), int16_t(l.play.top + 4), 1, 4);
    }
    if (l.speaker.right > l.speaker.left) {
        Rect s{int16_t(l.speaker.top + 6), int16_t(l.speaker.left + 4), int16_t(l.speaker.bottom - 6),
               int16_t(l.speaker.left + 7)};
        PaintRect(&s);
        triangle(int16_t(l.speaker.left + 11), int16_t(l.speaker.top + 4), -1, 4);
    }
    if (l.forward.right > l.forward.left) {
        triangle(int16_t(l.back.left + 10), int16_t(l.back.top + 4), -1, 4);
        triangle(int16_t(l.forward.left + 6), int16_t(l.forward.top + 4), 1, 4);
    }
    // The track and the thumb at the current time.
    Rect track{int16_t(l.slider.top + 7), int16_t(l.slider.left + 4), int16_t(l.slider.top + 9),
               int16_t(l.slider.right - 4)};
    // The track is inset 4 pixels at each end, so a slider of 8 pixels or less gets neither track
    // nor thumb.
    if (track.right > track.left) {
        RGBForeColor(&kBarTrack);
        PaintRect(&track);
        const int32_t duration = GetMovieDuration(c.movie);
        const int32_t span = track.right - track.left;
        // The product is taken in 64 bits because time times pixels can overflow 32. For a track
        // starting at 36 with span 128, time 1500 of 3000 puts the thumb's middle at 100. A movie
        // without duration keeps it at the left end.
        const int16_t at = int16_t(
            track.left + (duration > 0 ? int32_t(int64_t(GetMovieTime(c.movie)) * span / duration) : 0));
        Rect thumb{int16_t(l.slider.top + 3), int16_t(at - 3), int16_t(l.slider.bottom - 3), int16_t(at + 3)};
        RGBForeColor(&kBarMark);
        PaintRect(&thumb);
    }
    // The foreground colour stays with the port, and CopyBits colours what it copies with it, so
    // it goes back to black for the next frame drawn.
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// The time of a point of the slider.
int32_t slidertime(const MovieController& c, Point where) {
    // The reverse of the thumb's place in drawbar, with the same 4 pixel inset. In a slider from
    // 32 to 168 a click at 100 gives x 64 of 128, which is 1500 in a movie of 3000; clicks within
    // the insets give the start or the end.
    const Rect s = layout(c).slider;
    const int32_t span = s.right - s.left - 8;
    // Keeps the division below from a zero divisor and the clamp from an upper limit under its
    // lower one.
    if (span <= 0) return 0;
    const int32_t x = std::clamp<int32_t>(where.h - s.left - 4, 0, span);
    return int32_t(int64_t(x) * GetMovieDuration(c.movie) / span);
}

}  // namespace

// Numbers count up and a disposed one is not handed out again, so an old number held in an entry
// finds nothing rather than another movie's controller. The push_back may move the list, which
// ends the life of pointers from ctlof.
uint32_t newcontroller(Movie movie, const Rect& box, bool invisible, const std::string& path) {
    MediaOwn& own = mediaown();
    MovieController c;
    c.id = ++own.lastcontroller;
    c.movie = movie;
    c.visible = !invisible;
    c.box = box;
    c.path = path;
    own.controllers.push_back(c);
    return c.id;
}

// Drops only the controller's record; the movie itself is not touched. An unknown number removes
// nothing.
void disposecontroller(uint32_t ctl) {
    std::vector<MovieController>& list = mediaown().controllers;
    list.erase(
        std::remove_if(list.begin(), list.end(), [ctl](const MovieController& c) { return c.id == ctl; }),
        list.end());
}

// Setters answer 0, and so do an unknown action and a disposed controller, so a getter's 0 can
// mean "off" as well as "no controller". Nothing is redrawn here; a changed rate, volume or flag
// shows in the bar at its next drawing.
int32_t controlleraction(uint32_t ctl, int16_t action, int32_t param) {
    MovieController* c = ctlof(ctl);
    if (!c) return 0;
    switch (action) {
    case kActionPlay:
    case kActionPrerollAndPlay:
        // The parameter is a fixed-point rate: kFixedOne gives 1.0, half of it 0.5, and 0 stops
        // the movie.
        SetMovieRate(c->movie, double(param) / kFixedOne);
        return 0;
    case kActionSetVolume:
        c->volume = param & kVolumeBits;
        SetMovieVolume(c->movie, double(c->volume) / kFullVolume);
        return 0;
    case kActionGetVolume:
        return c->volume;
    case kActionSetLooping:
        // The movie's looping mode is 0 for none, 1 for a plain loop and 2 for back and forth.
        // Setting looping writes 1 even over 2, so back and forth has to be set after it.
        SetMovieLooping(c->movie, param ? 1 : 0);
        return 0;
    case kActionGetLooping:
        return GetMovieLooping(c->movie) != 0;
    case kActionSetLoopIsPalindrome:
        // Turning back and forth on also starts looping, while turning it off falls back to a
        // plain loop. The test keeps an "off" from making a movie loop that did not loop before.
        if (GetMovieLooping(c->movie) || param) SetMovieLooping(c->movie, param ? 2 : 1);
        return 0;
    case kActionGetLoopIsPalindrome:
        return GetMovieLooping(c->movie) == 2;
    case kActionSetPlaySelection:
        c->playselection = param != 0;
        return 0;
    case kActionGetPlaySelection:
        return c->playselection;
    case kActionSetUseBadge:
        c->badge = param != 0;
        return 0;
    case kActionGetUseBadge:
        return c->badge;
    case kActionSetFlags:
        // Replaces the whole set of flags, so a caller changing one must read the others first.
        // layout reads them afresh, and the parts move with the next drawing or click.
        c->flags = param;
        return 0;
    case kActionGetFlags:
        return c->flags;
    case kActionSetPlayEveryFrame:
        c->playeveryframe = param != 0;
        return 0;
    case kActionGetPlayEveryFrame:
        return c->playeveryframe;
    default:
        return 0;
    }
}

// Only sets the flag. showcontroller is the way to change it with the card and the bar redrawn.
void setcontrollervisible(uint32_t ctl, bool visible) {
    if (MovieController* c = ctlof(ctl)) c->visible = visible;
}
bool controllervisible(uint32_t ctl) {
    const MovieController* c = ctlof(ctl);
    return c && c->visible;
}
std::string controllerpath(uint32_t ctl) {
    const MovieController* c = ctlof(ctl);
    return c ? c->path : std::string();
}
void setcontrollerbox(uint32_t ctl, const Rect& box) {
    MovieController* c = ctlof(ctl);
    if (!c) return;
    // The matrix works in the box's own coordinates: a box of another size scales it along, so that a
    // distortion keeps its place in the box.
    const double oldw = c->box.right - c->box.left, oldh = c->box.bottom - c->box.top;
    const double neww = box.right - box.left, newh = box.bottom - box.top;
    // An identity matrix needs no scaling, and the old sizes must be above zero because they
    // divide below.
    if (!IsIdentityMatrix(&c->matrix) && oldw > 0 && oldh > 0 && (oldw != neww || oldh != newh)) {
        // Builds the map from new box to old box, then the old matrix, then old box to new box.
        // When the width goes from 100 to 200, a matrix that shifted the frame 10 to the right
        // shifts it 20 afterwards.
        PictMatrix m;
        SetIdentityMatrix(&m);
        ScaleMatrix(&m, oldw / neww, oldh / newh, 0, 0);
        ConcatMatrix(&m, &c->matrix);
        ScaleMatrix(&c->matrix, neww / oldw, newh / oldh, 0, 0);
    }
    c->box = box;
}
void setcontrollermatrix(uint32_t ctl, const PictMatrix& m) {
    if (MovieController* c = ctlof(ctl)) c->matrix = m;
}
void controllermatrix(uint32_t ctl, PictMatrix* m) {
    const MovieController* c = ctlof(ctl);
    if (c)
        *m = c->matrix;
    else
        SetIdentityMatrix(m);
}
// A hidden or disposed controller gives an empty rectangle, which showcontroller and entryarea
// take as no bar.
void controllerbar(uint32_t ctl, Rect* bar) {
    const MovieController* c = ctlof(ctl);
    *bar = c && c->visible ? barof(*c) : Rect{};
}
bool controllerediting(uint32_t ctl) {
    const MovieController* c = ctlof(ctl);
    return c && c->editing;
}
void setcontrollerediting(uint32_t ctl, bool on) {
    if (MovieController* c = ctlof(ctl)) c->editing = on;
}
void controllerselection(uint32_t ctl, int32_t* start, int32_t* length) {
    const MovieController* c = ctlof(ctl);
    *start = c ? c->selstart : 0;
    *length = c ? c->sellength : 0;
}
void setcontrollerselection(uint32_t ctl, int32_t start, int32_t length) {
    if (MovieController* c = ctlof(ctl)) c->selstart = start, c->sellength = length;
}

// The point is in the window's local coordinates. Where parts overlap in a narrow bar the first
// test wins, so play goes before the speaker and the step buttons.
BarPart barpart(uint32_t ctl, Point where) {
    const MovieController* c = ctlof(ctl);
    if (!c || !c->visible) return BarPart::kNone;
    const BarLayout l = layout(*c);
    if (PtInRect(where, &l.play)) return BarPart::kPlay;
    if (PtInRect(where, &l.speaker)) return BarPart::kSpeaker;
    if (PtInRect(where, &l.back)) return BarPart::kStepBack;
    if (PtInRect(where, &l.forward)) return BarPart::kStepForward;
    if (PtInRect(where, &l.slider)) return BarPart::kSlider;
    return BarPart::kNone;
}

// Handles mouse clicks only: turns the point into the window's coordinates, finds the part with
// barpart, changes the movie and redraws through drawentry. True means the click is used up.
bool isplayerevent(const MovieEntry& e, const EventRecord* event) {
    MovieController* c = ctlof(e.moviectl);
    if (!c || event->what != mouseDown || !IsValidWindowRef(e.moviewindow)) return false;
    Point where = event->where;
    GlobalToLocal(GetWindowPort(e.moviewindow), &where);
    // A click in the movie box is taken without changing the playing, and it counts whether or not
    // the bar is shown.
    if (PtInRect(where, &c->box)) return true;
    switch (barpart(e.moviectl, where)) {
    // An entry rate of 0 stands for normal speed; passed on as it is, it would leave the movie
    // stopped.
    case BarPart::kPlay:
        // Play from where it stopped at the entry's rate, or pause.
        if (GetMovieRate(c->movie) != 0)
            SetMovieRate(c->movie, 0);
        else
            SetMovieRate(c->movie, double(e.moovrate ? e.moovrate : kFixedOne) / kFixedOne);
        break;
    case BarPart::kSpeaker:
        // Switches between silence and full volume, so a movie at half volume goes to 0 and then
        // to full.
        c->volume = c->volume > 0 ? 0 : kFullVolume;
        SetMovieVolume(c->movie, double(c->volume) / kFullVolume);
        break;
    case BarPart::kStepBack:
    case BarPart::kStepForward: {
        const int32_t step = barpart(e.moviectl, where) == BarPart::kStepBack ? -kStepUnits : kStepUnits;
        // Stopped first, so that the movie stays on the frame stepped to. The new time is held
        // between 0 and the duration, so a step back near the start lands on 0.
        SetMovieRate(c->movie, 0);
        SetMovieTimeValue(c->movie, std::clamp(GetMovieTime(c->movie) + step, 0, GetMovieDuration(c->movie)));
        // Lets the movie work at its new time before drawentry asks for the frame.
        MoviesTask(c->movie);
        break;
    }
    case BarPart::kSlider:
        SetMovieTimeValue(c->movie, slidertime(*c, where));
        MoviesTask(c->movie);
        break;
    case BarPart::kNone:
        return false;
    }
    // The frame within the movie's shape, and the bar with its new state, on the screen at once.
    drawentry(e);
    return true;
}

// Compares the time at the last call with the time now, in either direction. With the mark at 100,
// calls at 90 and 105 answer true on the second, as do 110 and 100. Each call stores its time, so
// having landed on the mark does not count again; the first call only takes the starting time and
// answers false. A jump across the mark counts like playing across it.
bool callbackpassed(uint32_t ctl, int32_t at) {
    MovieController* c = ctlof(ctl);
    if (!c) return false;
    const int32_t now = GetMovieTime(c->movie);
    const int32_t before = c->lasttime < 0 ? now : c->lasttime;
    c->lasttime = now;
    return (before < at && now >= at) || (before > at && now <= at);
}

// The frame's map from its own pixels to the window: filling the box, then through the box's matrix.
PictMatrix framematrix(const Rect& source, const Rect& box, const PictMatrix& matrix) {
    // The box is moved to 0,0 because the matrix works in the box's own coordinates; the offset is
    // added last. For a 320 by 240 frame in a 160 by 120 box at left 50, top 20 and no distortion,
    // the corner (320,240) goes to (160,120) and then to (210,140).
    const Rect local{0, 0, int16_t(box.bottom - box.top), int16_t(box.right - box.left)};
    PictMatrix fill, full = matrix;
    RectMatrix(&fill, &source, &local);
    ConcatMatrix(&fill, &full);
    TranslateMatrix(&full, box.left, box.top);
    return full;
}

void drawmovieframe(Movie movie, WindowRef window, const Rect& box, RgnHandle clip,
                    const PictMatrix* matrix) {
    const uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    if (!IsValidWindowRef(window) || !GetMovieFrame(movie, &pixels, &w, &h)) return;
    GWorldPtr world = 0;
    const Rect source{0, 0, int16_t(h), int16_t(w)};
    // The world is laid over the movie's own pixels without copying them, 4 bytes to a pixel, so
    // they must stay in place until DisposeGWorld. They are only read from here, which is why the
    // const can be cast away.
    if (NewGWorldFromPtr(&world, 32, &source, CTabHandle{}, 0, 0,
                         reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels)), w * 4) != noErr)
        return;
    GrafPtr saved = 0;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(window);
    SetPort(port);
    const RgnHandle mask = validhandle(clip) ? clip : RgnHandle{};
    Rect drawn = box;
    if (matrix && !IsIdentityMatrix(matrix)) {
        // Turned or distorted: drawn through the matrix, the card left as it is around the frame.
        const PictMatrix full = framematrix(source, box, *matrix);
        // The changed area is the frame's bounds after the map, since a distorted frame can reach
        // outside the movie box.
        drawn = source;
        if (!TransformRect(&full, &drawn)) drawn = Rect{};
        DrawBitsThroughMatrix(GetGWorldPixMap(world), &full, false, mask);
    } else {
        CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &source, &box, srcCopy,
                 mask);
    }
    // This drawing also happens outside window updates, so the area is marked and flushed by hand
    // to reach the screen.
    QDAddRectToDirtyRegion(port, &drawn);
    QDFlushPortBuffer(port, RgnHandle{});
    SetPort(saved);
    DisposeGWorld(world);
}

// The bar comes after the frame, so that a turned frame reaching below its box does not cover it.
// An entry whose controller is disposed is drawn straight into its box.
void drawentry(const MovieEntry& e) {
    MovieController* c = ctlof(e.moviectl);
    drawmovieframe(e.moviehand, e.moviewindow, e.moviebox, e.cliprgn, c ? &c->matrix : nullptr);
    if (c && c->visible) drawcontroller(e.moviectl, e.moviewindow);
}

void showcontroller(const MovieEntry& e, bool show) {
    Rect bar{};
    // The bar must be fetched before the flag changes, because controllerbar answers an empty
    // rectangle once the controller is hidden.
    controllerbar(e.moviectl, &bar);
    setcontrollervisible(e.moviectl, show);
    // A bar taken away leaves the card to be drawn again where it was.
    if (!show && bar.right > bar.left && IsValidWindowRef(e.moviewindow))
        InvalWindowRect(e.moviewindow, &bar);
    drawentry(e);
}

void drawcontroller(uint32_t ctl, WindowRef window) {
    MovieController* c = ctlof(ctl);
    if (!c || !c->visible || !IsValidWindowRef(window)) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(window);
    SetPort(port);
    drawbar(*c);
    const Rect bar = barof(*c);
    QDAddRectToDirtyRegion(port, &bar);
    QDFlushPortBuffer(port, RgnHandle{});
    SetPort(saved);
}

// The movie box together with the bar while it shows: a box with bottom 120 gives an area down to
// 136.
void entryarea(const MovieEntry& e, Rect* area) {
    *area = e.moviebox;
    Rect bar{};
    controllerbar(e.moviectl, &bar);
    if (bar.right > bar.left) UnionRect(area, &bar, area);
}

// Adds the bounds of the distorted frame to entryarea's result, so the area covers both the plain
// box and whatever the matrix pushes outside it. Without a matrix or a natural size the plain area
// stands.
void drawnarea(const MovieEntry& e, Rect* area) {
    entryarea(e, area);
    const MovieController* c = ctlof(e.moviectl);
    int32_t w = 0, h = 0;
    GetMovieNaturalSize(e.moviehand, &w, &h);
    if (!c || IsIdentityMatrix(&c->matrix) || w <= 0 || h <= 0) return;
    const Rect source{0, 0, int16_t(h), int16_t(w)};
    const PictMatrix full = framematrix(source, e.moviebox, c->matrix);
    Rect frame = source;
    if (TransformRect(&full, &frame)) UnionRect(area, &frame, area);
}

void naturalbox(Movie movie, Rect* box) {
    int32_t w = 0, h = 0;
    GetMovieNaturalSize(movie, &w, &h);
    *box = Rect{0, 0, int16_t(h), int16_t(w)};
}

// With a path the picture goes to a file, without one to the scrap. A movie with no frame, a
// failed world or an empty area also answers 0, so 0 alone does not tell that a copy was made.
int16_t copymovieframe(const MovieEntry& e, const std::string* path) {
    const uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    if (!GetMovieFrame(e.moviehand, &pixels, &w, &h)) return 0;
    GWorldPtr frame = 0;
    const Rect source{0, 0, int16_t(h), int16_t(w)};
    if (NewGWorldFromPtr(&frame, 32, &source, CTabHandle{}, 0, 0,
                         reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels)), w * 4) != noErr)
        return 0;
    // The frame as it is drawn: filling the box, through the movie's matrix, in a picture of the area
    // it covers (white where a turn or a distortion leaves the corners), its frame at 0,0 in order.
    PictMatrix matrix;
    controllermatrix(e.moviectl, &matrix);
    PictMatrix full = framematrix(source, e.moviebox, matrix);
    Rect drawn = e.moviebox;
    if (!IsIdentityMatrix(&matrix)) {
        drawn = source;
        if (!TransformRect(&full, &drawn)) drawn = Rect{};
    }
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) {
        DisposeGWorld(frame);
        return 0;
    }
    // Moves the covered area's corner to the picture's origin: with drawn starting at left 50, top
    // 20, the point (50,20) lands on (0,0).
    TranslateMatrix(&full, -drawn.left, -drawn.top);
    const Rect bounds{0, 0, int16_t(drawn.bottom - drawn.top), int16_t(drawn.right - drawn.left)};
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &bounds, CTabHandle{}, GDHandle{}, 0) != noErr) {
        DisposeGWorld(frame);
        return 0;
    }
    CGrafPtr savedport = 0;
    GDHandle saveddevice{};
    GetGWorld(&savedport, &saveddevice);
    SetGWorld(world, GDHandle{});
    // The bounds are erased first because the frame may not cover all of them once it is turned.
    EraseRect(&bounds);
    if (IsIdentityMatrix(&matrix))
        CopyBits(GetPortBitMapForCopyBits(frame), GetPortBitMapForCopyBits(world), &source, &bounds, srcCopy,
                 RgnHandle{});
    else
        DrawBitsThroughMatrix(GetGWorldPixMap(frame), &full, false, RgnHandle{});
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(frame);
    PicHandle pic{};
    const int16_t made = gworldtopict(world, &pic);
    DisposeGWorld(world);
    if (made != 0 || !HandleIsLive(pic)) return 0;
    // A picture file has the type of the picture flavour, 'PICT'.
    const int16_t err = path ? newimagefile(*path, pic, kScrapFlavorTypePicture) : pictoscrap(&pic, 1);
    // The handle went to pictoscrap by its address, so it is freed only if it is still live
    // afterwards.
    if (HandleIsLive(pic)) KillPicture(pic);
    return err;
}

// Looks through copies of the entries until getmovieentry runs out and, unlike findmovie, does not
// leave out dead ones. The position holds only until the table changes.
int32_t findmovieany(Movie movie) {
    MovieEntry e{};
    for (int32_t i = 0; getmovieentry(i, &e); i++)
        if (e.moviehand == movie) return i;
    return -1;
}

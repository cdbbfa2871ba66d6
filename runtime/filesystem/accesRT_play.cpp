// Playing films (see accesRT.h): the play command's "film" form. The options are read into the state
// of one play; the frames are then shown one after another in the current card window, each composed
// in the shared offscreen buffer over a saved copy of the card (unless the ink is a plain copy or the
// script says "dissolve"), so that each replaces the one before without flicker.
#include "runtime/filesystem/accesRT.h"
#include "runtime/filesystem/accesRT_kit.h"

#include "platform/media/SoundOutput.h"
#include "platform/quickdraw/Cursors.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/media/recordRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The ink "mask": the frame's outline, with the white it encloses, covers what lies under it.
constexpr int16_t kInkMask = -1;
// The film's inks that are drawn as plain copies (the graphics modes of the image codecs).
constexpr int16_t kFirstGraphicsMode = 256;
// How long the tracking waits sleep between looks at the mouse.
constexpr uint64_t kTrackPollMicroseconds = 5000;
constexpr int32_t kTicksPerSecond = 60;

// The state of one play.
struct FilmPlayState {
    FilmEntry film{};
    Rect destination{};
    int16_t ink = srcCopy;
    int32_t delay = 0;
    int32_t pauselength = 0;
    bool stoponclick = false;
    std::vector<int16_t> framelist;  // frame numbers from 1; empty: a range
    bool haslist = false;
    int16_t first = 0, last = 0;
    int16_t pauseframe = -1;
    bool pauseforever = false;
    bool palindrome = false;
    int32_t repeat = 1;
    bool forever = false;
    bool buffered = true;
    int16_t position = 0;
    int16_t step = 1;
    int16_t phase = 0;
    RgnHandle track = nilhandle;
    RgnHandle mask = nilhandle;
    OpenSound up, down;
    // Beside the record: the point to centre on, keeping the picture, flushing every event at the end.
    bool at = false;
    int32_t h = 0, v = 0;
    bool keep = false;
    bool untilmouse = false;
};

// A region of the outline of the spot the reference at the atoms names; 11 for anything but a spot.
int16_t objectoutline(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                      RgnHandle* rgn) {
    ObjectDescriptor desc{};
    GrafPtr saved;
    GetPort(&saved);
    if (const CGrafPtr port = windowport()) SetPort(port);
    int16_t err = scanobj(context, atom, text, vars, used, &desc);
    if (!err) {
        const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
        if (desc.kind != kObjectSpot || !HandleIsLive(desc.spotlist) || desc.spotindex < 0 ||
            at + Size(sizeof(SpotRecord)) > GetHandleSize(desc.spotlist)) {
            err = kErrNotASpot;
        } else {
            uint8_t spot[sizeof(SpotRecord)];
            std::memcpy(spot, HandlePtr(desc.spotlist) + at, sizeof spot);
            *rgn = getrgnfromspot(spot);
        }
        writeobj(&desc);
    }
    SetPort(saved);
    return err;
}

// A time after "wait" or "for": ticks with "ticks", else seconds ("seconds", "secs" or no unit); a
// negative time is none.
int16_t waittime(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 int32_t* ticks) {
    int32_t t = 0;
    if (int16_t err = expressionlong(context, atom, text, vars, used, &t)) return err;
    const Atom* unit = atom + *used;
    if (unit->id == atom_ticks) {
        (*used)++;
    } else {
        if (unit->id == atom_seconds) (*used)++;
        t = int32_t(std::clamp<int64_t>(int64_t(t) * kTicksPerSecond, INT32_MIN, INT32_MAX));
    }
    *ticks = std::max<int32_t>(t, 0);
    return 0;
}

// The frame list: the value's items, each a number kept in 16 bits.
int16_t framelist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                  std::vector<int16_t>* list) {
    Handle items{};
    if (int16_t err = expressiontext(context, atom, text, vars, used, &items)) return err;
    const std::string all(reinterpret_cast<const char*>(HandlePtr(items)), size_t(GetHandleSize(items)));
    DisposeHandle(items);
    list->clear();
    return commaitems(all, [&](ConstStr255Param item) {
        fred v{};
        if (int16_t err = stringtonewfred(item, &v)) return err;
        int32_t n = 0;
        const int16_t err = fredtolong(&v, &n);
        disposfred(&v);
        if (!err) list->push_back(int16_t(n));
        return err;
    });
}

// The options up to the end of the line.
int16_t filmoptions(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, FilmPlayState* s) {
    const int16_t lastframe = s->film.lastframe;
    bool tracked = false, masked = false;
    int32_t used = 0;
    while (!atomends(a)) {
        switch (a->id) {
        case atom_frame:
            if (s->haslist) {
                a++;  // after a frame list the word alone is taken
                break;
            }
            if (a[1].id == atom_list) {
                if (int16_t err = framelist(context, a + 2, text, vars, &used, &s->framelist)) return err;
                s->haslist = true;
                s->first = 0, s->last = int16_t(s->framelist.size() - 1), s->position = 0;
                a += 2 + used;
                break;
            }
            {
                int32_t n = 0, m = 0;
                if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &n)) return err;
                a += 1 + used;
                m = n;
                if (a->id == atom_to) {
                    if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &m)) return err;
                    a += 1 + used;
                }
                s->position = int16_t(std::clamp<int32_t>(n - 1, INT16_MIN, INT16_MAX));
                s->first = int16_t(std::clamp<int32_t>(n - 1, 0, lastframe));
                s->last = int16_t(std::clamp<int32_t>(m - 1, 0, lastframe));
            }
            break;
        case atom_repeat:
            if (int16_t err = repeatoption(context, &a, text, vars, &s->forever, &s->repeat)) return err;
            break;
        case atom_wait:
            if (int16_t err = waittime(context, a + 1, text, vars, &used, &s->delay)) return err;
            a += 1 + used;
            break;
        case atom_sound: {
            OpenSound* which = a[1].id == atom_up ? &s->up : a[1].id == atom_down ? &s->down : nullptr;
            if (!which) return errorword(kErrBadParameter, a + 1, text);
            killsound(which);
            if (int16_t err = getsound(context, a + 2, text, vars, &used, which)) return err;
            a += 2 + used;
            break;
        }
        case atom_at:
            if (int16_t err = getloc(context, a + 1, text, vars, &used, &s->h, &s->v)) return err;
            s->at = true;
            a += 1 + used;
            break;
        case atom_descending:
            s->step = -1;
            a++;
            break;
        case atom_dissolve:
            s->buffered = false;
            a++;
            break;
        case atom_palindrome:
            s->palindrome = true;
            a++;
            break;
        case atom_pause: {
            a++;
            if (a->id == atom_on) a++;
            if (a->id == atom_frame) a++;
            int32_t n = 0;
            if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
            a += used;
            s->pauseframe = int16_t(std::clamp<int32_t>(n - 1, 0, lastframe));
            if (a->id == atom_forever) {
                s->pauseforever = s->keep = true;
                a++;
            } else if (a->id == atom_for) {
                if (int16_t err = waittime(context, a + 1, text, vars, &used, &s->pauselength)) return err;
                a += 1 + used;
            }
            break;
        }
        case atom_mousetrack:
        case atom_using: {
            const bool track = a->id == atom_mousetrack;
            RgnHandle rgn = nilhandle;
            if (int16_t err = objectoutline(context, a + 1, text, vars, &used, &rgn)) return err;
            a += 1 + used;
            // A second one is read and left.
            bool& had = track ? tracked : masked;
            if (had) {
                DisposeRgn(rgn);
                break;
            }
            had = true;
            (track ? s->track : s->mask) = rgn;
            if (track) s->forever = true;
            break;
        }
        case atom_keep:
        case atom_until:
            if (int16_t err = endingwords(a, text, &s->keep, &s->stoponclick, &s->untilmouse)) return err;
            a += 2;
            break;
        case atom_with: {
            fred v{};
            if (int16_t err = expression(context, a + 1, text, vars, &used, &v)) return err;
            const int16_t err = fredtomode(&v, 0, spotbitmap, &s->ink);
            disposfred(&v);
            if (err) return err;
            a += 1 + used;
            if (a->id == atom_ink) a++;
            break;
        }
        default:
            if (int16_t err = speedword(a, text, &s->delay, &used)) return err;
            a += used;
            break;
        }
    }
    return 0;
}

// Draws the source rectangle of the film's world into the current port at the destination, in black
// on white, with the mode and the mask region.
void drawgworld(const FilmPlayState& s, const Rect* source, const Rect* destination, int16_t mode,
                RgnHandle mask) {
    blackonwhite();
    PixMapHandle pm = GetGWorldPixMap(s.film.world);
    LockPixels(pm);
    // The graphics modes of the image codecs are drawn as copies: the film's pixels hold no alpha.
    const int16_t m = mode >= kFirstGraphicsMode ? srcCopy : mode;
    StdBits(reinterpret_cast<const BitMap*>(pm), source, destination, m, mask);
    UnlockPixels(pm);
}

// The "mask" ink in the offscreen world: the frame's outline (white inside it counting as part of it)
// cleared out of the background, the frame then drawn over it with srcOr.
void drawmasked(const FilmPlayState& s, const Rect* source, const Rect* destination, RgnHandle mask) {
    const int16_t w = int16_t(destination->right - destination->left),
                  h = int16_t(destination->bottom - destination->top);
    const Rect bounds{0, 0, h, w};
    GWorldPtr bits = 0;
    if (NewGWorld(&bits, 1, &bounds, nilhandle, 0, 0) == noErr && bits) {
        PixMapHandle film = GetGWorldPixMap(s.film.world), one = GetGWorldPixMap(bits);
        LockPixels(film);
        LockPixels(one);
        const RGBColor black{0, 0, 0};
        CalcCMask(reinterpret_cast<const BitMap*>(film), reinterpret_cast<const BitMap*>(one), source,
                  &bounds, &black, PdrawRTmatchproc, 0);
        blackonwhite();
        StdBits(reinterpret_cast<const BitMap*>(one), &bounds, destination, srcBic, mask);
        UnlockPixels(one);
        UnlockPixels(film);
        DisposeGWorld(bits);
    }
    drawgworld(s, source, destination, srcOr, mask);
}

// What a play holds besides its state: the background buffer, the locked offscreen buffer and the
// window port's bounds.
struct PlayBuffers {
    TempBuffer background{};
    bool hasbackground = false;
    bool locked = false;
    Rect portbounds{};
    RgnHandle offmask = nilhandle;  // the mask region in the offscreen buffer's coordinates
};

Rect offlocal(const Rect& r, const Rect& portbounds) {
    Rect o = r;
    OffsetRect(&o, int16_t(-portbounds.left), int16_t(-portbounds.top));
    return o;
}

void drawframe(const FilmPlayState& s, const PlayBuffers& b, const Rect* source) {
    const CGrafPtr port = windowport();
    if (!port) return;
    SetPort(port);
    if (!s.buffered) {
        drawgworld(s, source, &s.destination, s.ink == kInkMask ? srcOr : s.ink, s.mask);
        QDAddRectToDirtyRegion(port, &s.destination);
        QDFlushPortBuffer(port, nilhandle);
        return;
    }
    const Rect off = offlocal(s.destination, b.portbounds);
    SetGWorld(GetOffScreenWorld(), 0);
    penmode(s.ink == kInkMask ? srcOr : s.ink);
    blackonwhite();
    StdBits(reinterpret_cast<const BitMap*>(b.background.pixMap), &s.destination, &off, srcCopy, nilhandle);
    if (s.ink == kInkMask)
        drawmasked(s, source, &off, b.offmask);
    else
        drawgworld(s, source, &off, s.ink, b.offmask);
    SetPort(port);
    blackonwhite();
    StdBits(reinterpret_cast<const BitMap*>(GetOffScreenBits()), &off, &s.destination, srcCopy, s.mask);
    QDAddRectToDirtyRegion(port, &s.destination);
    QDFlushPortBuffer(port, nilhandle);
}

// The mouse now, in the card window's coordinates, and whether its button is down. The wait takes in
// the moves and the release the platform has for it, as the button's state follows them.
bool mousein(RgnHandle rgn, bool* inside) {
    EventRecord e;
    WaitNextEvent(uint16_t(1u << mouseUp), &e, 0);
    Point p;
    GetMouse(&p);
    if (const CGrafPtr port = windowport()) GlobalToLocal(port, &p);
    *inside = PtInRgn(p, rgn);
    return Button();
}

// Waits while the button is down and the mouse is inside (or outside) the region; false when the
// abort test ends the wait.
bool waitwhile(RgnHandle rgn, bool whileinside) {
    for (;;) {
        bool inside = false;
        if (!mousein(rgn, &inside) || inside != whileinside) return true;
        if (mainglobals.hooks.interp.isabort(TickCount())) return false;
        usleepfor(kTrackPollMicroseconds);
    }
}

// The pause at the pause frame: true when the play is to stop at once.
bool pauseat(FilmPlayState* s, uint32_t noted) {
    if (s->track) {
        if (!waitwhile(s->track, true)) return true;
        if (!Button()) {
            s->forever = false;
            if (s->pauseforever) return true;
        }
    }
    if (s->pauselength) {
        const uint32_t until = noted + uint32_t(s->pauselength);
        for (uint32_t now = TickCount(); now < until; now = TickCount()) {
            if (mainglobals.hooks.interp.isabort(now)) break;
            usleepfor(
                std::min<uint64_t>(uint64_t(until - now) * kMicrosecondsPerTick, kTrackPollMicroseconds));
        }
    }
    if (s->up.channel) {
        if (s->down.channel) SndQuiet(s->down.channel);
        startsound(s->up);
    }
    return false;
}

// The frames, one after another, until a step says stop or the last frame is done.
void playloop(FilmPlayState* s, const PlayBuffers& b) {
    for (bool done = false; !done;) {
        s->phase = s->position <= s->first ? int16_t(0) : int16_t(1);
        int16_t index = s->position;
        if (s->haslist) {
            const size_t at = size_t(std::clamp<int32_t>(s->position, 0, int32_t(s->framelist.size()) - 1));
            index = int16_t(s->framelist[at] - 1);
        }
        s->position = int16_t(s->position + s->step);
        if (s->position > s->last) s->phase = 2;
        if (s->position < s->first || s->position > s->last) {
            // The pass is over.
            if (!s->forever && --s->repeat <= 0) {
                done = true;
            } else if (s->palindrome) {
                if (s->step >= 0)
                    s->step = -1, s->position = int16_t(s->last - 1);
                else
                    s->step = 1, s->position = int16_t(s->first + 1);
            } else {
                s->position = s->position < s->first ? s->last : s->first;
            }
        }
        index = std::clamp<int16_t>(index, 0, s->film.lastframe);
        if (s->down.channel && s->phase == 0) startsound(s->down);
        const Rect source = filmframe(s->film, index);
        drawframe(*s, b, &source);
        const uint32_t noted = TickCount();
        if (s->delay) Delay(uint32_t(s->delay));
        bool stop = false;
        if (index == s->pauseframe) stop = pauseat(s, noted);
        if (!stop) {
            if (s->phase == 2 && s->track) {
                if (!waitwhile(s->track, false) || !Button()) stop = true;
            }
            const uint32_t ticks = TickCount();
            if (!stop && mainglobals.hooks.interp.isabort(ticks)) stop = true;
            if (!stop && s->stoponclick && mainglobals.hooks.interp.isclick()) stop = true;
        }
        if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(0);
        if (stop) done = true;
    }
}

// The background buffer and the locked offscreen buffer of a buffered play; without the background
// buffer the play goes on unbuffered.
void setupbuffers(FilmPlayState* s, PlayBuffers* b) {
    const CGrafPtr port = windowport();
    if (!port) {
        s->buffered = false;
        return;
    }
    GetPortBounds(port, &b->portbounds);
    if (!s->buffered) return;
    if (!CreateTempBuffer(GetOffScreenDepth(), &s->destination, &b->background)) {
        s->buffered = false;
        return;
    }
    b->hasbackground = true;
    ObscureCursor();
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(b->background.world, 0);
    blackonwhite();
    CopyBits(GetPortBitMapForCopyBits(port), reinterpret_cast<const BitMap*>(b->background.pixMap),
             &s->destination, &s->destination, srcCopy, nilhandle);
    SetGWorld(saved, device);
    SetPort(port);
    if (!LockOffScreenGWorld() || !GetOffScreenBits()) {
        UnLockOffScreenGWorld();
        DeleteTempBuffer(&b->background.world);
        b->hasbackground = false;
        s->buffered = false;
        return;
    }
    b->locked = true;
    if (s->mask) {
        b->offmask = NewRgn();
        CopyRgn(s->mask, b->offmask);
        OffsetRgn(b->offmask, int16_t(-b->portbounds.left), int16_t(-b->portbounds.top));
    }
}

}  // namespace

int16_t playfilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    CGrafPtr savedworld;
    GDHandle saveddevice;
    GetGWorld(&savedworld, &saveddevice);
    Handle name{};
    int32_t used = 0;
    if (int16_t err = expressiontext(context, atom + 1, text, vars, &used, &name)) return err;
    FilmPlayState s;
    const bool found = findfilm(name, &s.film, nullptr);
    DisposeHandle(name);
    if (!found) return putresultitem(kResultNoSuchFilm);
    s.destination = Rect{0, 0, s.film.frameheight, s.film.framewidth};
    auto release = [&s] {
        if (s.track) DisposeRgn(s.track);
        if (s.mask) DisposeRgn(s.mask);
        killsound(&s.up);
        killsound(&s.down);
    };
    if (int16_t err = filmoptions(context, atom + 1 + used, text, vars, &s)) {
        release();
        return err;
    }
    if (s.first == s.last) s.forever = s.palindrome = false;
    if (s.palindrome) s.repeat *= 2;
    if (s.ink == srcCopy) s.buffered = false;
    if (s.step < 0) s.position = s.last;
    if (s.at) {
        const int16_t w = s.film.framewidth, h = s.film.frameheight;
        s.destination.top = int16_t(s.v - h / 2);
        s.destination.left = int16_t(s.h - w / 2);
        s.destination.bottom = int16_t(s.destination.top + h);
        s.destination.right = int16_t(s.destination.left + w);
    }
    PlayBuffers b;
    setupbuffers(&s, &b);
    SetGWorld(savedworld, saveddevice);
    if (windowport()) playloop(&s, b);
    if (b.offmask) DisposeRgn(b.offmask);
    release();
    FlushEvents(kFlushButMouse);
    if (s.untilmouse) FlushEvents(kFlushEverything);
    if (s.keep)
        SetKeepPicture(mainglobals.appshell.currwind.window, 1, 0);
    else
        drawedit(&mainglobals.appshell.currwind, &s.destination);
    SetGWorld(savedworld, saveddevice);
    if (b.hasbackground) DeleteTempBuffer(&b.background.world);
    if (b.locked) UnLockOffScreenGWorld();
    return 0;
}

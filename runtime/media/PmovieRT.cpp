// The movie table, the play movie command, the poll and the closing of movies (see PmovieRT.h).
#include "runtime/media/PmovieRT.h"
#include "runtime/media/PmovieRT_ctl.h"
#include "runtime/media/mediaown.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The table is one flat block of MovieEntry records, and this is the element size given to qadd
// and qdelete.
constexpr int16_t kEntrySize = int16_t(sizeof(MovieEntry));
// The memory a play must leave free.
constexpr int32_t kPlayRoomBytes = 120000;
// The standard folders a bare movie name is looked for in (mainglobals.appshell.folders).
constexpr int32_t kDesktopFolder = 1, kMoviesFolder = 5;
// How long the modal play sleeps between its passes.
constexpr uint64_t kModalPollMicroseconds = 5000;
// The masks of FlushEvents at the end of a modal play: all but mouse-down and mouse-up, and all.
constexpr uint16_t kFlushButMouse = 0xFFF9, kFlushAll = 0xFFFF;
// The rates of the play command's words, 16.16.
constexpr int32_t kRateVeryFast = 2 * kFixedOne, kRateVerySlow = kFixedOne / 2, kRateSlow = kFixedOne * 3 / 4;
// The QuickTime errors with a result text of their own (the rest answer kResultMovieError).
struct QtErrRow {
    // err is the QuickTime error code, and item is the index that putresult looks up with
    // resultstr.
    int16_t err, item;
};
// The items don't follow the error numbers: -2080 gives 106 while -2081 gives 98. So the pairs are
// listed rather than computed, and -2084 and -2088, which have no row, get the general text.
constexpr QtErrRow kQtErrTexts[] = {
    {-2070, 88},  {-2071, 89},  {-2072, 90},  {-2073, 91},  {-2074, 92},  {-2075, 93}, {-2076, 94},
    {-2077, 95},  {-2078, 96},  {-2079, 97},  {-2080, 106}, {-2081, 98},  {-2082, 99}, {-2083, 100},
    {-2085, 101}, {-2086, 102}, {-2087, 103}, {-2089, 104}, {-2090, 105},
};

// Puts the text in the result and returns the status of storing it, not the movie failure. A
// command that ends with this call therefore reports its failure through the result text and not
// as a script error.
int16_t putresult(int16_t item) {
    return int16_t(stringtohand(resultstr(item), mainglobals.valuecore.resulttext));
}

Handle& table() {
    // Taken by reference, so a table made here on first use is stored in the globals. The new
    // block is empty; the number of entries is kept apart from it, in moviecount.
    Handle& t = mainglobals.appshell.movietable;
    if (!HandleIsLive(t)) t = DebugNewHandle(0);
    return t;
}

// Entries are worked on as copies: getmovieentry copies one out and this copies it back, so a
// change is lost unless it is written here. An index outside the count is ignored.
void putentry(int32_t index, const MovieEntry& e) {
    if (index < 0 || index >= moviecount()) return;
    std::memcpy(HandlePtr(table()) + size_t(index) * sizeof e, &e, sizeof e);
}

// Drops the record only. The movie, controller and region it names must already have gone through
// disposmovie. Later entries move down by one, so a loop that removes entries has to run from the
// end or stay at the same index.
void removeentry(int32_t index) {
    if (index < 0 || index >= moviecount()) return;
    qdelete(table(), index, kEntrySize);
    mainglobals.appshell.moviecount--;
}

bool livewindow(WindowRef w) {
    return w != 0 && IsValidWindowRef(w);
}
// The message window marks entries that disposmovie has detached while their callback message
// runs. The zero test keeps an entry without a window from counting as parked when there is no
// message window.
bool parked(WindowRef w) {
    return w != 0 && w == WindowRef(mainglobals.appshell.msgwindow);
}

// Sends the message to the current card, with the busy count raised around it.
void sendmovie(const char* text) {
    // A Str255 holds its length in byte 0, so text beyond 255 characters is cut off.
    Str255 m{};
    m[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
    std::memcpy(m + 1, text, m[0]);
    int32_t& busy = mainglobals.cocoabridge.bridgebusy;
    busy++;
    cardsend(m, 0, mainglobals.appshell.currwind.window);
    // The handler may have changed the count itself; the test keeps it from going below zero.
    if (busy > 0) busy--;
}

// The controller's current time as a movie time text (a C string).
std::string timetext(Movie movie) {
    Str255 t{};
    formatmovietime(GetMovieTime(movie), kMovieTimeScale, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

// ---- finding the file ----

std::string folderpath(int16_t vol, int32_t dir) {
    // A folder that can't be resolved gives an empty string, which findmoviefile skips.
    std::string p;
    return FSFolderPath(vol, dir, &p) == noErr ? p : std::string();
}

// A path that resolves to a folder doesn't count, so a folder with the movie's name doesn't end
// the search.
bool isfile(const std::string& p) {
    FSRef ref{};
    Boolean folder = false;
    return !p.empty() && FSPathMakeRef(p.c_str(), &ref, &folder) == noErr && !folder;
}

// The POSIX path of the movie the text names: the path itself, then its name in the desktop folder,
// the project's folder, the application's folder and the Movies folder. Empty when none has it.
std::string findmoviefile(Handle path) {
    const std::string text = pathtext(path);
    if (text.empty()) return "";
    const AppShellState& g = mainglobals.appshell;
    std::string project;
    if (const ProjectContext* p = g.currwind.path) {
        std::string file;
        // The project's own file name is cut off: "/Work/Demo" gives "/Work".
        if (FSRefMakePath(&p->fsref, &file) == noErr) project = file.substr(0, file.rfind('/'));
    }
    std::string own, leaf = text;
    if (text[0] == '/' || text[0] == '~') {
        own = tildexpanded(text);
    } else if (text.find(':') != std::string::npos) {
        // A text with colons is read as an HFS path, relative to the project's folder, or to the
        // root when there is no project path.
        if (hfsutf8toposix(text, project.empty() ? "/" : project, &own) != noErr) own.clear();
    }
    if (!own.empty()) {
        if (isfile(own)) return own;
        // A full path whose file is gone still gives its last part to the folder search:
        // "/Old/clip.mov" goes on as "clip.mov".
        leaf = own.substr(own.rfind('/') + 1);
    }
    // A relative path with a slash, such as "sub/clip.mov", ends here: the folders are searched
    // for bare names only.
    if (leaf.empty() || leaf.find('/') != std::string::npos) return "";
    // The order decides which file wins when several folders hold the same name. The project entry
    // is empty when no project path was found.
    const std::string folders[] = {
        folderpath(g.folders[kDesktopFolder].vol, g.folders[kDesktopFolder].dir),
        project,
        folderpath(g.appvol, g.appdir),
        folderpath(g.folders[kMoviesFolder].vol, g.folders[kMoviesFolder].dir),
    };
    for (const std::string& f : folders)
        if (!f.empty() && isfile(f + "/" + leaf)) return f + "/" + leaf;
    return "";
}

// The file record of the path: its volume, parent folder and name (cut to 63 bytes).
void makefilerecord(const std::string& path, uint8_t* record) {
    // The 70 bytes are 2 for the volume, 4 for the folder, 1 for the name's length and 63 for the
    // name.
    std::memset(record, 0, 70);
    const size_t slash = path.rfind('/');
    int16_t vol = 0;
    int32_t dir = 0;
    // For a file in the root, such as "/clip.mov", the slash is at 0 and one character is kept, so
    // the parent is "/" and not an empty path.
    FSFolderForPath(path.substr(0, slash == 0 ? 1 : slash).c_str(), &vol, &dir);
    std::memcpy(record, &vol, 2);
    std::memcpy(record + 2, &dir, 4);
    const std::string name = path.substr(slash + 1);
    record[6] = uint8_t(std::min<size_t>(name.size(), 63));
    std::memcpy(record + 7, name.data(), record[6]);
}

// ---- the options of play movie ----

struct PlayOptions {
    // Times stay as text until the movie is open, because stringtotimevalue needs the movie to
    // convert them. An empty from or to means that end was not given.
    Str255 from{}, to{}, show{};
    bool segment = false, forever = false, poster = false, showtime = false;
    int32_t repeat = 1;
    // These two exclude each other: parseplay clears one when it sets the other, so the later
    // option wins. With neither, the movie's natural box is used.
    bool within = false, at = false;
    Rect box{};
    Point centre{};
    bool untilclick = false, untilmouse = false, keep = false;
    int32_t rate = kFixedOne;
    bool controller = false, invisible = false;
    // What the first poll does with the controller: 0 leaves the movie stopped, 1 plays it, 2
    // plays it in a loop, 3 plays it in a back-and-forth loop.
    int16_t startmode = 0;
    // Owned by the options until shaperegion hands it on. Nothing frees it when the struct goes
    // away, so playmovie disposes of it on the exits before that.
    RgnHandle region{};
    bool scale = false, centered = false;
    // Measured from the top left of the movie's box, not of the window.
    Point centeredat{};
};

// Evaluates an expression and leaves its text in `out`. `used` receives the number of atoms read,
// so callers step over the option word and its value with 1 + used. The value is disposed of even
// when the conversion fails.
int16_t evaltext(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, int32_t* used, StringPtr out) {
    fred v{};
    if (int16_t err = expression(context, a, text, vars, used, &v)) return err;
    const int16_t err = fredtostring(&v, out);
    disposfred(&v);
    return err;
}

// The shaping region the value of "using" names: a region value (an 8-byte 'REGN' holder, disposed of
// as the region is taken), or error 2.
int16_t regionvalue(fred* value, RgnHandle* out) {
    int32_t n = 0;
    if (fredtolong(value, &n) != 0) return kErrBadParameter;
    // The number is itself a handle. It is checked as a handle, then for size, then for its tag,
    // before the region in its second four bytes is used.
    const Handle holder{uint32_t(n)};
    if (!validhandle(holder) || GetHandleSize(holder) != 8) return kErrBadParameter;
    uint32_t tag = 0, region = 0;
    std::memcpy(&tag, HandlePtr(holder), 4);
    std::memcpy(&region, HandlePtr(holder) + 4, 4);
    if (tag != FourCC("REGN") || !validhandle(Handle{region})) return kErrBadParameter;
    *out = RgnHandle{region};
    // Only the holder goes. The region now belongs to the caller.
    DebugDisposeHandle(holder);
    return 0;
}

// The outline of the spot, in the card window's coordinates; 11 when the spot is gone.
int16_t spotoutline(const ObjectDescriptor& spot, RgnHandle* out) {
    // The byte offset of the spot's record. The whole record must lie inside the list, since the
    // index may be older than the list's present length.
    const Size at = Size(spot.spotindex) * Size(sizeof(SpotRecord));
    if (!HandleIsLive(spot.spotlist) || spot.spotindex < 0 ||
        at + Size(sizeof(SpotRecord)) > GetHandleSize(spot.spotlist))
        return kErrNotASpot;
    // The port is changed only for the outline call, then put back.
    GrafPtr saved = 0;
    GetPort(&saved);
    if (livewindow(mainglobals.appshell.currwind.window))
        SetPort(GetWindowPort(mainglobals.appshell.currwind.window));
    *out = getrgnfromspot(HandlePtr(spot.spotlist) + at);
    SetPort(saved);
    return 0;
}

// Reads options until the atoms end, each case moving `a` past its own words. A repeated option
// overrides the earlier one. On an error the options may already hold a region, which the caller
// must dispose of.
int16_t parseplay(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, PlayOptions* o) {
    while (!atomends(a)) {
        int32_t used = 0;
        switch (a->id) {
        case atom_from:
        case atom_to: {
            StringPtr into = a->id == atom_from ? o->from : o->to;
            if (int16_t err = evaltext(context, a + 1, text, vars, &used, into)) return err;
            // One of the two is enough to make a segment; the missing end falls back to the
            // movie's start or its duration.
            o->segment = true;
            a += 1 + used;
            break;
        }
        case atom_repeat: {
            // A count plays that many times, not forever.
            bool forever = false;
            // repeatoption moves `a` itself and leaves the flag alone when it reads a count, which
            // is why the local starts as false. "repeat forever repeat 3" thus ends as three
            // plays.
            if (int16_t err = repeatoption(context, &a, text, vars, &forever, &o->repeat)) return err;
            o->forever = forever;
            break;
        }
        case atom_show:
            if (a[1].id == atom_poster) {
                o->poster = true, o->showtime = false;
                a += 2;
            } else {
                if (int16_t err = evaltext(context, a + 1, text, vars, &used, o->show)) return err;
                o->showtime = true, o->poster = false;
                a += 1 + used;
            }
            break;
        case atom_within:
            if (int16_t err = getrect(context, a + 1, text, vars, &used, &o->box)) return err;
            o->within = true, o->at = false;
            a += 1 + used;
            break;
        case atom_at: {
            int32_t h = 0, v = 0;
            if (int16_t err = getloc(context, a + 1, text, vars, &used, &h, &v)) return err;
            // Point holds v before h, the reverse of the order in which getloc returns them.
            o->centre = Point{int16_t(v), int16_t(h)};
            o->at = true, o->within = false;
            a += 1 + used;
            break;
        }
        case atom_until:
            // Both words stop playmodal in the same way. They differ in endmodal, where "mouse"
            // also throws away the queued mouse events.
            if (a[1].id == atom_click) {
                o->untilclick = true, o->untilmouse = false;
            } else if (a[1].id == atom_mouse) {
                o->untilmouse = true, o->untilclick = false;
            } else {
                return errorword(kErrBadParameter, a + 1, text);
            }
            a += 2;
            break;
        case atom_very:
            if (a[1].id == atom_fast)
                o->rate = kRateVeryFast;
            else if (a[1].id == atom_slow)
                o->rate = kRateVerySlow;
            else
                return errorword(kErrBadParameter, a + 1, text);
            a += 2;
            break;
        case atom_slow:
            o->rate = kRateSlow;
            a++;
            break;
        case atom_fast:
            // "fast" alone is normal speed, 1.0; only "very fast" doubles it. In the same way
            // "slow" is 0.75 and "very slow" 0.5.
            o->rate = kFixedOne;
            a++;
            break;
        case atom_speed: {
            fred v{};
            if (int16_t err = expression(context, a + 1, text, vars, &used, &v)) return err;
            double x = 0;
            const int16_t err = fredtodouble(&v, &x);
            disposfred(&v);
            if (err) return err;
            // The limits keep the 16.16 result within 32 bits: 1.5 becomes 98304, and -32768
            // becomes the lowest int32_t. A negative speed plays backwards.
            x = std::clamp(x, -32768.0, 32767.0);
            o->rate = int32_t(std::lround(x * kFixedOne));
            a += 1 + used;
            break;
        }
        case atom_keep:
            if (a[1].id != atom_picture) return errorword(kErrBadParameter, a + 1, text);
            o->keep = true;
            a += 2;
            break;
        case atom_with:
            // The form is with [invisible] controller [and start | loop | palindrome]. A second
            // "with" resets the start mode, so an earlier "and loop" doesn't carry over.
            a++;
            o->invisible = a->id == atom_invisible;
            if (o->invisible) a++;
            if (a->id != atom_controller) return errorword(kErrBadParameter, a, text);
            a++;
            o->controller = true, o->startmode = 0;
            if (a->id == atom_and) {
                if (a[1].id == atom_start)
                    o->startmode = 1;
                else if (a[1].id == atom_loop)
                    o->startmode = 2;
                else if (a[1].id == atom_palindrome)
                    o->startmode = 3;
                else
                    return errorword(kErrBadParameter, a + 1, text);
                a += 2;
            }
            break;
        case atom_using: {
            fred v{};
            if (int16_t err = anyfact(context, a + 1, text, vars, &used, &v)) return err;
            int32_t number = 0;
            // The kind of value decides how it is read: a number must be a region holder, anything
            // else is parsed again from the same atoms as an object reference.
            const bool isnumber = fredtolong(&v, &number) == 0;
            RgnHandle region{};
            int16_t err = isnumber ? regionvalue(&v, &region) : int16_t(0);
            disposfred(&v);
            if (err) return errorword(err, a + 1, text);
            // A value that is no number names a spot, whose outline becomes the shape.
            ObjectDescriptor spot{};
            if (!isnumber) {
                if ((err = scanobj(context, a + 1, text, vars, &used, &spot)) != 0) return err;
                if (spot.kind != kObjectSpot) {
                    // Once scanobj has succeeded, each way out of this case must pass the
                    // descriptor to writeobj, here and after the outline is taken.
                    writeobj(&spot);
                    return kErrNotASpot;
                }
            }
            a += 1 + used;
            if (a->id == atom_and) {
                // The error is kept rather than returned at once, because the region or the spot's
                // descriptor is still held. The common exit below releases them.
                if (a[1].id != atom_scale) err = errorword(kErrExpectedScale, a + 1, text);
                o->scale = true;
                a += 2;
            }
            // "centered" alone is the box's centre, as without it; "centered at" names the point.
            if (!err && a->id == atom_centered) {
                a++;
                if (a->id == atom_at) {
                    // Set only when a point follows, so shaperegion uses the box's centre after a
                    // bare "centered".
                    o->centered = true;
                    int32_t h = 0, v2 = 0;
                    err = getloc(context, a + 1, text, vars, &used, &h, &v2);
                    o->centeredat = Point{int16_t(v2), int16_t(h)};
                    a += 1 + used;
                }
            }
            if (!isnumber) {
                // The outline is made only when the words after the spot were read without error,
                // so no region is built for a command that fails.
                if (!err) err = spotoutline(spot, &region);
                writeobj(&spot);
            }
            if (err) {
                if (validhandle(region)) DisposeRgn(region);
                return err;
            }
            // A second "using" replaces the first, whose region would otherwise leak.
            if (validhandle(o->region)) DisposeRgn(o->region);
            o->region = region;
            break;
        }
        default:
            return errorword(kErrBadParameter, a, text);
        }
    }
    return 0;
}

// The card window's interior, in its port's coordinates.
Rect interior(WindowRef window) {
    Rect r{};
    GetWindowPortBounds(window, &r);
    return r;
}

// Shapes the movie: the region of the options, scaled onto the movie's box or centred in it (or on
// the point of "centered at", from the box's top left), and kept within the window's interior. The
// shaped region becomes the entry's (or is disposed of when there is none). The box is where the movie
// shows: its natural box at the window's top left when neither "at" nor "within" placed it.
RgnHandle shaperegion(WindowRef window, const PlayOptions& o, const Rect& box) {
    // Without a region the empty handle is returned, and the movie is drawn and hit-tested by its
    // box.
    if (!validhandle(o.region)) return RgnHandle{};
    Rect bounds{};
    GetRegionBounds(o.region, &bounds);
    // Scaling fills the box exactly, so a "centered at" point has no effect together with it.
    if (o.scale) {
        MapRgn(o.region, &bounds, &box);
    } else {
        Point p{int16_t((box.top + box.bottom) >> 1), int16_t((box.left + box.right) >> 1)};
        if (o.centered) p = Point{int16_t(box.top + o.centeredat.v), int16_t(box.left + o.centeredat.h)};
        // Moves the middle of the region's bounds onto p. With p.h at 100 and bounds from 10 to
        // 50, the middle is 30 and the shift is 70.
        OffsetRgn(o.region, int16_t(p.h - ((bounds.left + bounds.right) >> 1)),
                  int16_t(p.v - ((bounds.top + bounds.bottom) >> 1)));
    }
    RgnHandle clip = NewRgn();
    const Rect in = interior(window);
    RectRgn(clip, &in);
    SectRgn(o.region, clip, o.region);
    DisposeRgn(clip);
    // This is the same handle that the options hold. After this call the caller owns it and must
    // not also dispose of o.region.
    return o.region;
}

// The modal loop of a movie without a controller: passes until the end, an abort or a click.
int16_t playmodal(Movie movie, const PlayOptions& o, int32_t start, WindowRef window, const Rect& box,
                  RgnHandle clip) {
    const double rate = double(o.rate) / kFixedOne;
    // A count of zero or less without "forever" plays nothing and returns 0; the caller still
    // cleans up through endmodal.
    int32_t count = o.repeat;
    bool first = true;
    while (o.forever || count > 0) {
        count--;
        // Later passes jump back to `start`, which for a negative rate is the far end of the
        // segment.
        if (!first || rate < 0) SetMovieTimeValue(movie, start);
        if (first) SetMovieRate(movie, rate);
        // A later pass sets the rate again only when the movie still reports that it is done after
        // the jump.
        if (!first && IsMovieDone(movie)) SetMovieRate(movie, rate);
        first = false;
        for (;;) {
            if (MoviesTask(movie)) drawmovieframe(movie, window, box, clip, nullptr);
            const uint32_t ticks = TickCount();
            // This loop holds up the caller until the play ends, so sound checks and pending
            // flushes are served from here.
            if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(ticks);
            if (mainglobals.appshell.flushpending) checkflush(ticks);
            // Tested before the abort and the click, so a pass that has just finished counts as
            // finished.
            if (IsMovieDone(movie)) break;
            // The abort code goes back through endmodal, so the movie and its region are released
            // on this way out too.
            if (const int16_t abort = mainglobals.hooks.interp.isabort(ticks)) return abort;
            // A click ends all remaining repeats and is not an error.
            if ((o.untilclick || o.untilmouse) && mainglobals.hooks.interp.isclick()) return 0;
            usleepfor(kModalPollMicroseconds);
        }
    }
    return 0;
}

// The end of a play without a controller: the events flushed, the movie gone, its box redrawn.
int16_t endmodal(Movie movie, const PlayOptions& o, int16_t err, WindowRef window, const Rect& box,
                 RgnHandle clip) {
    // Mouse-downs and mouse-ups still in the queue stay there, so clicks made during the play can
    // act afterwards, unless "until mouse" asked for the full flush.
    FlushEvents(kFlushButMouse);
    if (o.untilmouse) FlushEvents(kFlushAll);
    // The movie and the region are gone after this; callers return straight away with the code
    // passed through.
    DisposeMovie(movie);
    if (validhandle(clip)) DisposeRgn(clip);
    // With keep picture the last frame stays in the window's pixels; else the card is drawn there again.
    WindRecord r;
    if (!o.keep && getwind(window, &r)) drawedit(&r, &box);
    return err;
}

}  // namespace

// ---- the table ----

int16_t moviecount() {
    return mainglobals.appshell.moviecount;
}

bool getmovieentry(int32_t index, MovieEntry* out) {
    // A false answer is also what ends the loops over the table. The count is read again at each
    // step, so a loop stops correctly when entries go away meanwhile.
    if (index < 0 || index >= moviecount()) return false;
    std::memcpy(out, HandlePtr(table()) + size_t(index) * sizeof *out, sizeof *out);
    return true;
}

int32_t findmovie(Movie movie) {
    MovieEntry e{};
    for (int32_t i = 0; getmovieentry(i, &e); i++)
        if (e.moviehand == movie && !e.dead) return i;
    return -1;
}

int16_t qterr(int16_t err) {
    // Success leaves the result text as it was.
    if (err == 0) return 0;
    for (const QtErrRow& r : kQtErrTexts)
        if (r.err == err) return putresult(r.item);
    return putresult(kResultMovieError);
}

// ---- play movie ----

int16_t movieoperand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, Atom** next,
                     Handle* path) {
    // `atom` is the command word and "file" after it is optional. On success `next` is the first
    // atom after the operand, and the path handle is the caller's to dispose of.
    Atom* a = atom + 1;
    if (a->id == atom_file) a++;
    int32_t used = 0;
    if (int16_t err = expressiontext(context, a, text, vars, &used, path)) return err;
    *next = a + used;
    return 0;
}

// Two ways lead on from the options. Without a controller the movie is played or shown here and
// released before the return. With one it becomes a table entry that checkmovies starts and keeps
// running, and the command returns at once.
int16_t playmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (!mainglobals.appshell.hasquicktime) return putresult(kResultNoQuickTime);
    if (mediaown().recording.open) return putresult(kResultRecordingBlocksPlay);
    Atom* a = nullptr;
    Handle path{};
    if (int16_t err = movieoperand(context, atom, text, vars, &a, &path)) return err;
    PlayOptions o;
    int16_t err = parseplay(context, a, text, vars, &o);
    if (err) {
        DebugDisposeHandle(path);
        // An option after "using" may have failed when the region was already stored.
        if (validhandle(o.region)) DisposeRgn(o.region);
        return err;
    }
    const WindowRef window = mainglobals.appshell.currwind.window;
    const std::string file = findmoviefile(path);
    DebugDisposeHandle(path);
    Movie movie = 0;
    if (file.empty() || OpenMovieFile(file.c_str(), &movie) != 0) {
        if (validhandle(o.region)) DisposeRgn(o.region);
        return putresult(kResultCannotOpen);
    }
    Rect box{};
    naturalbox(movie, &box);
    if (o.at) {
        const int16_t w = int16_t(box.right - box.left), h = int16_t(box.bottom - box.top);
        // The natural size is kept and centred on the point: 320 by 240 at 200,150 gives left 40,
        // top 30, right 360, bottom 270.
        box.left = int16_t(o.centre.h - (w >> 1)), box.top = int16_t(o.centre.v - (h >> 1));
        box.right = int16_t(box.left + w), box.bottom = int16_t(box.top + h);
    } else if (o.within) {
        box = o.box;
    }
    if (!o.controller) {
        // From here the region is `clip`, and each exit below must release it together with the
        // movie.
        const RgnHandle clip = shaperegion(window, o, box);
        if (o.poster) {
            MoviesTask(movie);
            drawmovieframe(movie, window, box, clip, nullptr);
            return endmodal(movie, o, 0, window, box, clip);
        }
        if (o.showtime) {
            int32_t t = 0;
            if ((err = stringtotimevalue(movie, o.show, &t)) != 0)
                return endmodal(movie, o, err, window, box, clip);
            SetMovieTimeValue(movie, t);
            MoviesTask(movie);
            drawmovieframe(movie, window, box, clip, nullptr);
            return endmodal(movie, o, 0, window, box, clip);
        }
        const int32_t duration = GetMovieDuration(movie);
        int32_t start = 0, end = duration;
        if (o.segment) {
            if (o.from[0] && stringtotimevalue(movie, o.from, &start) != 0)
                return endmodal(movie, o, kErrBadMovieTime, window, box, clip);
            if (o.to[0] && stringtotimevalue(movie, o.to, &end) != 0)
                return endmodal(movie, o, kErrBadMovieTime, window, box, clip);
            start = std::clamp(start, 0, duration);
            // An end before the start is pulled up to it: from 500 to 200 in a movie of 1000 gives
            // an empty segment at 500.
            end = std::clamp(std::max(end, start), 0, duration);
            SetMovieActiveSegment(movie, start, end - start);
        }
        // Backward play begins at the end of the segment, or of the movie when there is no
        // segment.
        const int32_t from = o.rate >= 0 ? start : (o.segment ? end : duration);
        if (nomemory(kPlayRoomBytes)) {
            DisposeMovie(movie);
            if (validhandle(clip)) DisposeRgn(clip);
            return kErrNoMemory;
        }
        SetMovieTimeValue(movie, from);
        // playmodal runs first, as an argument, and its code is what endmodal returns after
        // cleaning up.
        return endmodal(movie, o, playmodal(movie, o, from, window, box, clip), window, box, clip);
    }
    // With a controller: an entry of the table, started by the first poll.
    MovieEntry e{};
    e.fresh = 1;
    e.startmode = o.startmode;
    e.moviewindow = window;
    e.moviehand = movie;
    e.swingpace = 1;
    e.swingangle = -1;
    e.moovrate = o.rate;
    e.moviectl = newcontroller(movie, box, o.invisible, file);
    e.moviebox = box;
    makefilerecord(file, e.filerecord);
    e.cliprgn = shaperegion(window, o, box);
    // The entry is not in the table yet, so disposmovie on the local copy frees the controller,
    // the movie and the region.
    if (nomemory(kPlayRoomBytes)) {
        disposmovie(&e);
        return kErrNoMemory;
    }
    int32_t index = moviecount();
    if (qadd(table(), &index, kEntrySize) != noErr) {
        disposmovie(&e);
        return kErrNoMemory;
    }
    // The count must go up before putentry, which ignores an index at or beyond it.
    mainglobals.appshell.moviecount++;
    putentry(index, e);
    VarRecord it{};
    // The variable "it" receives the movie's number as decimal text, the same number that the
    // movieClick and movieCallBack messages carry.
    getitvars(vars, &it);
    fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
    if (!cell) return kErrNoMemory;
    char number[16];
    std::snprintf(number, sizeof number, "%ld", long(movie));
    Str255 s{};
    s[0] = uint8_t(std::strlen(number));
    std::memcpy(s + 1, number, s[0]);
    return stringtofred(s, cell);
}

// ---- the poll ----

int16_t checkmovies(const EventRecord* event) {
    if (event->what == osEvt) return 0;
    MovieEntry e{};
    // The index moves on only at the bottom of the loop, since a removal brings the next entry to
    // the same position.
    for (int32_t i = 0; getmovieentry(i, &e);) {
        if (e.dead) {
            lowremove(&e);
            continue;  // the next entry has taken this position
        }
        if (!livewindow(e.moviewindow) || parked(e.moviewindow)) {
            e.dead = 1;
            putentry(i, e);
            lowremove(&e);
            continue;
        }
        if (e.fresh) {
            if (e.startmode != 0) {
                // The modes build on each other: 3 sets looping and palindrome, 2 looping alone,
                // and each mode but 0 then plays at the stored rate. Mode 0 only gets its first
                // drawing.
                if (e.startmode >= 2) controlleraction(e.moviectl, kActionSetLooping, 1);
                if (e.startmode == 3) controlleraction(e.moviectl, kActionSetLoopIsPalindrome, 1);
                controlleraction(e.moviectl, kActionPlay, e.moovrate);
            }
            // Cleared and stored so that the next poll doesn't start the movie again.
            e.fresh = 0;
            putentry(i, e);
            drawentry(e);
        }
        // The movie's own work: new frames drawn, loops and the callback time.
        if (MoviesTask(e.moviehand) && livewindow(e.moviewindow)) drawentry(e);
        if (e.callbacksallowed && e.timecallback && callbackpassed(e.moviectl, e.callbackat))
            PmovieRTmoovcallback(e.moviehand);
        // The callback's message may have closed movies or shifted the table, so the entry is read
        // again before its controller gets the event.
        if (e.moviectl && getmovieentry(i, &e) && isplayerevent(e, event)) {
            if (event->what == mouseDown) {
                Point where = event->where;
                // The event's point is in screen coordinates, while the movie's box is in those of
                // its own window.
                GlobalToLocal(GetWindowPort(e.moviewindow), &where);
                if (PtInRect(where, &e.moviebox)) {
                    char m[256];
                    std::snprintf(m, sizeof m, "movieClick %ld,\"%s\",\"%ld,%ld\"", long(e.moviehand),
                                  timetext(e.moviehand).c_str(), long(where.h - e.moviebox.left),
                                  long(where.v - e.moviebox.top));
                    sendmovie(m);
                }
            }
            // The event is used up. Entries after this one wait for the next poll.
            return 1;
        }
        i++;
    }
    return 0;
}

void PmovieRTmoovcallback(Movie movie) {
    const int32_t index = findmovie(movie);
    MovieEntry e{};
    if (index < 0 || !getmovieentry(index, &e)) return;
    if (!livewindow(e.moviewindow) || parked(e.moviewindow)) {
        e.dead = 1;
        putentry(index, e);
        return;
    }
    // It fires once per arming.
    e.timecallback = 0;
    if (!e.callbacksallowed) {
        putentry(index, e);
        return;
    }
    // While this is set, disposmovie parks the movie instead of freeing it, so a handler may close
    // the very movie that called it. It must be stored before the send, because closing reads the
    // table's entry.
    e.incallback = 1;
    putentry(index, e);
    char m[256];
    std::snprintf(m, sizeof m, "movieCallBack %ld,\"%s\"", long(movie), timetext(movie).c_str());
    sendmovie(m);
    // The entry may have moved meanwhile: it is found again by its movie.
    for (int32_t i = 0; getmovieentry(i, &e); i++) {
        if (e.moviehand != movie) continue;
        e.incallback = 0;
        putentry(i, e);
        break;
    }
}

void updatemovies(WindowRef window) {
    MovieEntry e{};
    const WindowRef current = mainglobals.appshell.currwind.window;
    for (int32_t i = 0; getmovieentry(i, &e); i++) {
        if (e.dead || !livewindow(e.moviewindow) || parked(e.moviewindow)) continue;
        // Zero asks for a redraw in whatever window the movie is. Otherwise movies in the card
        // window, in floating windows and those marked playsbehind are drawn along with the named
        // window's.
        if (window == 0 || e.moviewindow == current || e.moviewindow == window || e.playsbehind ||
            GetWindowClass(e.moviewindow) == kFloatingWindowClass)
            drawentry(e);
    }
}

void showhidecontrollers(int16_t show) {
    MovieEntry e{};
    for (int32_t i = 0; getmovieentry(i, &e); i++) {
        if (!e.moviectl || !livewindow(e.moviewindow) || parked(e.moviewindow)) continue;
        showcontroller(e, show != 0);
    }
}

int16_t moviesplaying() {
    MovieEntry e{};
    for (int32_t i = 0; getmovieentry(i, &e); i++)
        if (e.fresh || (!e.dead && GetMovieRate(e.moviehand) != 0)) return 1;
    return 0;
}

int16_t hotmovie(WindowRef window, WindowRef other) {
    // With no second window given, movies in all windows count as hot.
    if (other == 0 || window == mainglobals.appshell.currwind.window || window == other) return 1;
    return GetWindowClass(window) == kFloatingWindowClass ? 1 : 0;
}

int16_t movieunder(Point local) {
    const WindowRef current = mainglobals.appshell.currwind.window;
    if (!livewindow(current)) return kNoMovieUnder;
    Point global = local;
    // The point comes in the card window's coordinates. It goes through screen coordinates so that
    // it can be tested in each movie's own window.
    LocalToGlobal(GetWindowPort(current), &global);
    MovieEntry e{};
    for (int32_t i = 0; getmovieentry(i, &e); i++) {
        if (e.dead || !livewindow(e.moviewindow) || parked(e.moviewindow) ||
            !hotmovie(e.moviewindow, current))
            continue;
        Point where = global;
        GlobalToLocal(GetWindowPort(e.moviewindow), &where);
        Rect bar{};
        controllerbar(e.moviectl, &bar);
        bool in = PtInRect(where, &bar);
        // A shaped movie is hit only inside its region, so the corners of its box outside the
        // shape don't count. The controller bar counts in either case.
        if (validhandle(e.cliprgn)) {
            in = in || PtInRgn(where, e.cliprgn);
        } else {
            Rect area{};
            entryarea(e, &area);
            in = in || PtInRect(where, &area);
        }
        // The first hit in table order answers, even where movies overlap.
        if (in) return e.qtvr ? kPanoramaUnder : kMovieUnder;
    }
    return kNoMovieUnder;
}

// ---- closing ----

void disposmovie(MovieEntry* e) {
    // Works on the caller's copy, so the caller must then write it back or remove the entry. The
    // movie handle stays set after disposal, and a second full call on the same copy would dispose
    // of it twice.
    if (livewindow(e->moviewindow) && !parked(e->moviewindow) && e->moviectl) {
        controlleraction(e->moviectl, kActionPlay, 0);
        // The callback message is still running for this controller, so it is stopped and hidden
        // but kept.
        if (e->incallback) {
            setcontrollervisible(e->moviectl, false);
        } else {
            disposecontroller(e->moviectl);
            e->moviectl = 0;
        }
    }
    if (e->incallback) {
        // Parked: stopped, hidden and detached until the callback's message has run.
        e->dead = 1;
        e->moviewindow = WindowRef(mainglobals.appshell.msgwindow);
        return;
    }
    // Reached with a controller when the window was already gone or the entry was parked.
    if (e->moviectl) disposecontroller(e->moviectl);
    e->moviectl = 0;
    DisposeMovie(e->moviehand);
    if (validhandle(e->cliprgn)) DisposeRgn(e->cliprgn);
    e->cliprgn = RgnHandle{};
}

void lowremove(const MovieEntry* entry) {
    MovieEntry e = *entry;
    const WindowRef window = e.moviewindow;
    const bool valid = livewindow(window) && !parked(window);
    Rect area{};
    // The area is taken before disposmovie, while the controller and region that the entry names
    // still exist.
    if (valid) drawnarea(e, &area);
    // An entry whose callback message still runs is parked, and removed by a later poll.
    const int32_t at = findmovieany(e.moviehand);
    disposmovie(&e);
    // disposmovie changed only the local copy, so the parked state is stored in the table here.
    if (e.incallback) {
        if (at >= 0) putentry(at, e);
    } else {
        const WindowRef box = WindowRef(mainglobals.appshell.msgwindow);
        MovieEntry t{};
        // Runs from the end, so a removal doesn't shift entries still to be visited. An entry
        // matches by its own window or by the message window, where a parked one has moved.
        for (int32_t i = moviecount() - 1; i >= 0; i--) {
            if (!getmovieentry(i, &t) || (t.moviewindow != window && (box == 0 || t.moviewindow != box)))
                continue;
            // With a movie handle only that movie's entry goes, and the loop then stops; without
            // one, the matching entries of the window all go.
            if (e.moviehand && t.moviehand != e.moviehand) continue;
            if (t.incallback) continue;
            removeentry(i);
            if (e.moviehand) break;
        }
    }
    // The area is only marked for redrawing; nothing is drawn here.
    if (valid) InvalWindowRect(window, &area);
}

void dumpmoovs(WindowRef window, int16_t redraw) {
    MovieEntry e{};
    // Two passes: the first closes the window's movies in place, parking those whose message is
    // running; the second removes records from the end. The write-back lets the second pass see
    // which entries were parked.
    for (int32_t i = 0; getmovieentry(i, &e); i++) {
        if (e.moviewindow != window) continue;
        disposmovie(&e);
        putentry(i, e);
    }
    const WindowRef box = WindowRef(mainglobals.appshell.msgwindow);
    for (int32_t i = moviecount() - 1; i >= 0; i--) {
        if (!getmovieentry(i, &e)) continue;
        // A parked entry whose message still runs stays until that message has finished.
        if (e.incallback) continue;
        if (e.moviewindow == window || (box != 0 && e.moviewindow == box)) {
            // A parked entry whose message has finished still owns its movie, and is freed only
            // now. The window's own entries were disposed of in the first pass and must not be
            // again.
            if (e.moviewindow == box) disposmovie(&e);
            removeentry(i);
        }
    }
    WindRecord r;
    if (redraw && getwind(window, &r)) drawedit(&r, nullptr);
}

int16_t repeatoption(HierSlot* context, Atom** at, const uint8_t* text, Handle vars, bool* forever,
                     int32_t* count) {
    // `*at` is at "repeat" and moves past the option only on success. With a count, `*forever` is
    // not written, so the caller must set it to false first. The word "times" after the count is
    // optional.
    Atom* a = *at;
    if (a[1].id == atom_forever) {
        *forever = true;
        *at = a + 2;
        return 0;
    }
    int32_t used = 0;
    if (int16_t err = expressionlong(context, a + 1, text, vars, &used, count)) return err;
    a += 1 + used;
    if (a->id == atom_times) a++;
    *at = a;
    return 0;
}

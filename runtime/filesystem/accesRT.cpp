// The film table with the open and close commands' "film" forms, the project's picture resources by
// name, the poof, and what the commands of accesRT.h share (accesRT_kit.h).
#include "runtime/filesystem/accesRT.h"
#include "runtime/filesystem/accesRT_kit.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/media/PsndRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kModule = "accesRT";
// The film table is one handle with its entries packed end to end. The count is therefore the
// handle's size divided by this, and entry i starts at byte i * kEntrySize.
constexpr int32_t kEntrySize = int32_t(sizeof(FilmEntry));
// The poof's size is limited to what a point's half holds.
constexpr int32_t kMaxPoofSide = 32767;

// Makes the empty table on first use, or again when the stored handle is no longer live. It
// returns a reference to the stored handle itself, so the replacement is kept there.
Handle& films() {
    Handle& t = filesystemown().films;
    if (!HandleIsLive(t)) t = NewHandle(0);
    return t;
}

int32_t filmcount() {
    return HandleIsLive(filesystemown().films) ? GetHandleSize(filesystemown().films) / kEntrySize : 0;
}

// A bytewise copy that shares its world and name with the table's entry, so whoever holds it must
// not dispose of them unless the entry is removed too. The index is not checked; callers keep it
// from 0 to filmcount() - 1.
FilmEntry filmat(int32_t i) {
    FilmEntry e;
    std::memcpy(&e, HandlePtr(films()) + i * kEntrySize, sizeof e);
    return e;
}

// A picture's stored frame made not inverted: a right edge left of the left one takes the left one's
// place, a bottom above the top likewise.
void normalframe(PicHandle pic) {
    Rect r;
    QDGetPictureBounds(pic, &r);
    // An inverted side collapses to no width instead of swapping its edges: left 10, right 4
    // becomes 4 to 4.
    if (r.right < r.left) r.left = r.right;
    if (r.bottom < r.top) r.top = r.bottom;
    QDSetPictureBounds(pic, &r);
}

// `it` of the running handler set to the rectangle, "left,top,right,bottom".
int16_t setitrect(Handle vars, const Rect& r) {
    VarRecord it{};
    getitvars(vars, &it);
    fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
    if (!cell) return kErrNoMemory;
    // The text is built in a temporary first, so a failure to make it leaves `it` with its old
    // value.
    fred v{};
    if (int16_t err = rectonewfred(&r, &v)) return err;
    fredtofred(&v, cell);
    disposfred(&v);
    return 0;
}

// The picture of the film's source, by the form: 0 with the picture, or the result item to leave.
int16_t filmpicture(int16_t form, Handle name, Handle container, PicHandle* pic) {
    *pic = nilhandle;
    // No copy is made: the container's bytes become the picture, and the caller must stop treating
    // the handle as its text.
    if (form == atom_container) {
        *pic = container;
        return 0;
    }
    if (form == atom_data) {
        Str255 s{};
        // A Str255 keeps its length in one byte, so a longer name is cut to its first 255 bytes.
        s[0] = uint8_t(std::min<int32_t>(GetHandleSize(name), 255));
        std::memcpy(s + 1, HandlePtr(name), s[0]);
        // lowpict answers 0 both for a missing picture and for short memory, so both leave the
        // same result item.
        return lowpict(s, pic) ? int16_t(0) : kResultNoResource;
    }
    if (form == atom_file) {
        if (importimage(name, pic) != 0) return kResultCannotOpen;
        // The import can succeed and still give no picture, which has a result item of its own.
        return HandleIsLive(*pic) ? int16_t(0) : kResultProjectOld;
    }
    Str255 s{};
    s[0] = uint8_t(std::min<int32_t>(GetHandleSize(name), 255));
    std::memcpy(s + 1, HandlePtr(name), s[0]);
    *pic = GetChainNamedResource(kPictResourceType, s);
    return HandleIsLive(*pic) ? int16_t(0) : kResultNoResource;
}

}  // namespace

// ---- what the commands share ----

int16_t speedword(Atom* atom, const uint8_t* text, int32_t* delay, int32_t* used) {
    *used = 1;
    switch (atom->id) {
    case atom_fast:
        *delay = kDelayFast;
        return 0;
    case atom_slow:
        *delay = kDelaySlow;
        return 0;
    case atom_very:
        *used = 2;
        // *used is already 2 here, but callers move on by it only when the answer is 0. *delay is
        // left alone on an error.
        if (atom[1].id == atom_fast) {
            *delay = kDelayVeryFast;
            return 0;
        }
        if (atom[1].id == atom_slow) {
            *delay = kDelayVerySlow;
            return 0;
        }
        return errorword(kErrBadParameter, atom + 1, text);
    default:
        return errorword(kErrBadParameter, atom, text);
    }
}

// Any first word but "keep" is taken as "until", so a caller tests for those two before calling.
// The flags are only set, never cleared, so several endings on one line add up. The caller steps
// over the two atoms itself.
int16_t endingwords(Atom* atom, const uint8_t* text, bool* keep, bool* click, bool* mouse) {
    if (atom->id == atom_keep) {
        if (atom[1].id != atom_pict) return errorword(kErrBadParameter, atom + 1, text);
        *keep = true;
    } else if (atom[1].id == atom_click) {
        *click = true;
    } else if (atom[1].id == atom_mouse) {
        *click = *mouse = true;
    } else {
        return errorword(kErrBadParameter, atom + 1, text);
    }
    return 0;
}

void clearresulttext() {
    // The handle is kept and only its size goes to 0; with no live handle there is nothing to
    // empty.
    if (HandleIsLive(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// QuickDraw tints copied pixels with the port's two colours, and black on white leaves them
// unchanged. The former colours are not put back here.
void blackonwhite() {
    const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
    RGBForeColor(&black);
    RGBBackColor(&white);
}

// ---- the film table ----

Rect filmframe(const FilmEntry& film, int16_t index) {
    // Frames run left to right, then down. With 4 a row at 32 by 20, frame 6 is column 2 of row 1:
    // left 64, top 20, right 96, bottom 40. The floor of 1 keeps the divisions below from dividing
    // by zero. The index is not compared with lastframe.
    const int16_t perrow = std::max<int16_t>(film.perrow, 1);
    const int16_t left = int16_t((index % perrow) * film.framewidth);
    const int16_t top = int16_t((index / perrow) * film.frameheight);
    return Rect{top, left, int16_t(top + film.frameheight), int16_t(left + film.framewidth)};
}

void filmgeometry(int16_t picturewidth, int16_t pictureheight, int32_t wantwidth, int32_t wantheight,
                  FilmEntry* film) {
    // A size of 0 or less, or past the picture, is the whole picture: frames are never empty, and no
    // wider or taller than a coordinate reaches.
    const int32_t pw = std::min<int32_t>(std::max<int32_t>(picturewidth, 0) + 1, INT16_MAX);
    // Both sides count one more than the picture's size: 99 wide cut at 25 gives 100 / 25 = 4
    // frames a row, not 3. The sum is done in 32 bits, so 32767 + 1 is cut back to 32767 and does
    // not wrap.
    const int32_t ph = std::min<int32_t>(std::max<int32_t>(pictureheight, 0) + 1, INT16_MAX);
    film->framewidth = int16_t(wantwidth <= 0 || wantwidth > pw ? pw : wantwidth);
    film->frameheight = int16_t(wantheight <= 0 || wantheight > ph ? ph : wantheight);
    film->perrow = int16_t(pw / film->framewidth);
    // Whole rows only. A 100 by 50 picture cut at 25 by 25 has 101 / 25 = 4 a row and 51 / 25 = 2
    // rows, so the last index is 7; the whole picture as one frame gives 0.
    film->lastframe =
        int16_t(std::min<int32_t>(int32_t(film->perrow) * (ph / film->frameheight) - 1, INT16_MAX));
}

// Either output may be null, and both stay untouched when nothing matches. The first match is the
// only one, since openfilm refuses a name already in the table.
bool findfilm(Handle name, FilmEntry* entry, int32_t* index) {
    const int32_t n = filmcount();
    for (int32_t i = 0; i < n; i++) {
        const FilmEntry e = filmat(i);
        if (equalhands(e.name, name)) {
            if (entry) *entry = e;
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// The whole line is read before a picture is fetched, and the table is changed last, so a failure
// on the way adds no entry. Until then the name, picture and world belong to this function, and
// each early return releases those it holds.
int16_t openfilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    int16_t form = 0;
    if (a->id == atom_data || a->id == atom_file || a->id == atom_container) form = int16_t(a->id), a++;
    int32_t used = 0;
    fred container{};
    Handle picturetext{};
    if (form == atom_container) {
        if (int16_t err = expression(context, a, text, vars, &used, &container)) return err;
        a += used;
        if (a->id != atom_as) {
            disposfred(&container);
            return errorword(kErrExpectedAs, a, text);
        }
        a++;
        // The value is turned into text so that its bytes can be taken out as a handle of their
        // own; the value is then released whether or not that worked.
        int16_t err = formatfred(&container, kFredHandText);
        if (!err) err = fredtonewh(&container, &picturetext);
        disposfred(&container);
        if (err) return err;
    }
    Handle name{};
    if (int16_t err = expressiontext(context, a, text, vars, &used, &name)) {
        DisposeHandle(picturetext);
        return err;
    }
    a += used;
    int32_t wantw = 0, wanth = 0;
    int16_t err = 0;
    if (a->id == atom_using) {
        err = getloc(context, a + 1, text, vars, &used, &wantw, &wanth);
        a += 1 + used;
    }
    if (!err && !atomends(a)) err = errorword(kErrExpectedEndOfLine, a, text);
    // A name already open, or a source without its picture, leaves a result text and opens nothing.
    int16_t item = 0;
    PicHandle pic{};
    // Tested before the picture is fetched, so a name in use costs no import. A container's text
    // is then still ours and is released below.
    if (!err && findfilm(name, nullptr, nullptr)) item = kResultFileBusy;
    if (!err && !item) {
        item = filmpicture(form, name, picturetext, &pic);
        if (form == atom_container) picturetext = nilhandle;  // it is the picture now
    }
    if (HandleIsLive(picturetext)) DisposeHandle(picturetext);
    if (err || item) {
        DisposeHandle(name);
        return err ? err : putresultitem(item);
    }
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    // `it` gets the frame as stored, before normalframe changes it, and keeps it even if the world
    // cannot be made later. The second half of the test applies to the container form only and
    // sets err inside the condition.
    if ((err = setitrect(vars, frame)) != 0 ||
        (form == atom_container && nomemory(GetHandleSize(pic)) != 0 && (err = kErrNoMemory) != 0)) {
        DisposeHandle(pic);
        DisposeHandle(name);
        return err;
    }
    FilmEntry e{};
    // An inverted frame gives a negative width, which filmgeometry counts as 0, so its frames are
    // 1 pixel wide.
    filmgeometry(int16_t(frame.right - frame.left), int16_t(frame.bottom - frame.top), wantw, wanth, &e);
    Rect sheet = frame;
    // The sheet is moved to start at 0,0, because filmframe counts its rectangles from there.
    OffsetRect(&sheet, int16_t(-frame.left), int16_t(-frame.top));
    normalframe(pic);
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    // A sheet of no width or height still makes a world of one pixel: its frames are 1 by 1 at least.
    Rect world = sheet;
    world.right = std::max<int16_t>(world.right, 1), world.bottom = std::max<int16_t>(world.bottom, 1);
    // An offscreen depth of 0 falls back to 32 bits. The port has not been switched yet, so the
    // failure return has nothing to restore.
    if (NewGWorld(&e.world, GetOffScreenDepth() ? GetOffScreenDepth() : int16_t(32), &world, nilhandle, 0,
                  0) != noErr ||
        !e.world) {
        DisposeHandle(pic);
        DisposeHandle(name);
        return kErrNoMemory;
    }
    PixMapHandle pm = GetGWorldPixMap(e.world);
    LockPixels(pm);
    SetGWorld(e.world, 0);
    // A picture need not paint every pixel, so the world is cleared first.
    EraseRect(&world);
    DrawPicture(pic, &sheet);
    UnlockPixels(pm);
    SetGWorld(savedport, saveddevice);
    // The film keeps only the drawn pixels, not the picture.
    DisposeHandle(pic);
    e.name = name;
    // The entry's bytes are copied into the table, which from here on owns the world and the name.
    if (PtrAndHand(&e, films(), kEntrySize) != noErr) {
        // The table could not grow: the film is not added and nothing of it is kept.
        DisposeGWorld(e.world);
        DisposeHandle(name);
        return kErrNoMemory;
    }
    return 0;
}

int16_t closefilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Handle name{};
    int32_t used = 0;
    if (int16_t err = expressiontext(context, atom + 1, text, vars, &used, &name)) return err;
    FilmEntry e{};
    int32_t index = 0;
    const bool found = findfilm(name, &e, &index);
    DisposeHandle(name);
    // This comes before the check for extra words, so an unknown film leaves its result item even
    // when more text follows the name.
    if (!found) return putresultitem(kResultNoSuchFilm);
    if (!atomends(atom + 1 + used)) return errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
    DisposeGWorld(e.world);
    DisposeHandle(e.name);
    // The count comes from the table's size, so the entry has to leave the handle; left in, it
    // would be found again with a disposed world and name. The index still holds, as nothing has
    // changed the table since the search.
    qdelete(films(), index, int16_t(kEntrySize));
    clearresulttext();
    return 0;
}

// ---- the project's pictures ----

int16_t lowpict(ConstStr255Param name, Handle* picture) {
    *picture = nilhandle;
    const WindRecord* cur = currentwindrecord();
    ProjectContext* project = cur ? cur->path : nullptr;
    int32_t record = 0;
    // The order matters: the project is checked for null, then validated, and only then searched.
    if (!project || !validcontext(project) || !locateresource(kPictResourceType, project, name, &record))
        return 0;
    int32_t size = 0;
    checkerr(sizevir(project, record, &size), kModule, "lowpict", __LINE__);
    // Asks for twice the picture's size, so 1,000,000 bytes need room for 2,000,000. The product
    // is 64-bit so that a large size cannot overflow.
    if (nomemoryfor(int64_t(size) * 2)) return 0;
    Handle copy = copyresourcedata(project, record);
    if (!copy) return 0;
    normalframe(copy);
    *picture = copy;
    return 1;
}

// ---- the poof ----

int16_t playpoof(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_effect) a++;
    if (a->id != atom_at) return errorword(kErrPopUpNeedsAt, a, text);
    int32_t h = 0, v = 0, used = 0;
    if (int16_t err = getloc(context, a + 1, text, vars, &used, &h, &v)) return err;
    a += 1 + used;
    Point where{int16_t(v), int16_t(h)};
    GrafPtr current;
    GetPort(&current);
    // The point is in the coordinates of the port current when the command runs, so it is
    // converted before SetPort below changes ports.
    LocalToGlobal(current, &where);
    int32_t width = 0, height = 0;
    if (a->id == atom_using) {
        int16_t err = getloc(context, a + 1, text, vars, &used, &width, &height);
        // No comma means a single number, so the same atoms are read again and the number serves
        // for both sides: "using 64" is 64 by 64, -5 becomes 0 and 100000 becomes 32767. A pair is
        // limited only when the size point is built below.
        if (err == kErrNoComma) {
            int32_t n = 0;
            if ((err = expressionlong(context, a + 1, text, vars, &used, &n)) != 0) return err;
            width = height = std::clamp<int32_t>(n, 0, kMaxPoofSide);
        } else if (err) {
            return err;
        }
        a += 1 + used;
    }
    if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    const CGrafPtr port = windowport();
    // Without a window the line has still been read in full, so its errors are reported, but no
    // effect is shown.
    if (!port) return 0;
    Rect screen;
    GetPortBounds(GetWindowManagerPort(), &screen);
    SetPort(port);
    // The system's screen coordinates count up from the main screen's bottom.
    where = InvertQDPoint(where, &screen);
    ShowAnimationEffect(kPoofEffect, where,
                        Point{int16_t(std::clamp<int32_t>(height, INT16_MIN, INT16_MAX)),
                              int16_t(std::clamp<int32_t>(width, INT16_MIN, INT16_MAX))});
    SetPort(current);
    return 0;
}

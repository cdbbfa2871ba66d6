// Picture sequences (see accesRT.h): the open and close commands' "pics" forms, which keep one file
// open for the record command to add frames to, and the play command's "pics" form, which shows the
// 'PICT' resources of a file one after another in the current card window.
#include "runtime/filesystem/accesRT.h"
#include "runtime/filesystem/accesRT_kit.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/forksRT.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <string>
#include <vector>

namespace {

constexpr OSType kUnknownCreator = FourCC("????");

// The file a path text names for a new sequence: its folder and UTF-8 name; false when the text is no
// path the file commands take.
bool newfileplace(Handle path, int16_t* vrefnum, int32_t* dirid, std::string* name) {
    std::string posix;
    if (userfilepath(path, &posix) != noErr) return false;
    const size_t slash = posix.rfind('/');
    if (slash == std::string::npos || slash + 1 >= posix.size()) return false;
    *name = posix.substr(slash + 1);
    const std::string folder = slash == 0 ? std::string("/") : posix.substr(0, slash);
    return FSFolderForPath(folder.c_str(), vrefnum, dirid) == noErr;
}

// The file a play names: a POSIX path as the file commands take it, else found as files are found
// (the path, the search folders, then asking the user). False when there is none.
bool findpics(Handle path, FSRef* ref) {
    const uint8_t* p = HandlePtr(path);
    const bool posix = GetHandleSize(path) > 0 && (p[0] == '/' || p[0] == '~');
    if (posix) {
        std::string full;
        Boolean folder = false;
        return userfilepath(path, &full) == noErr && FSPathMakeRef(full.c_str(), ref, &folder) == noErr &&
               !folder;
    }
    Str255 leaf{};
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    if (!fileseam().findfile(path, leaf, &vrefnum, &dirid, 0, 0)) return false;
    const std::string name(reinterpret_cast<const char*>(leaf + 1), leaf[0]);
    return FSMakeFSRef(vrefnum, dirid, name.c_str(), ref) == noErr;
}

// The options of a play.
struct PicsOptions {
    int16_t frame = 0;  // 0: every frame
    bool forever = false;
    int32_t repeat = 1;
    bool at = false;
    int32_t h = 0, v = 0;
    int32_t delay = 0;
    bool keep = false;
    bool untilclick = false, untilmouse = false;
};

int16_t picsoptions(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, PicsOptions* o) {
    int32_t used = 0;
    while (!atomends(a)) {
        switch (a->id) {
        case atom_frame: {
            int32_t n = 0;
            if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &n)) return err;
            o->frame = int16_t(std::clamp<int32_t>(n, -1, INT16_MAX));
            if (n < 1) o->frame = -1;  // frame 0 (or less) shows nothing
            a += 1 + used;
            break;
        }
        case atom_repeat:
            if (int16_t err = repeatoption(context, &a, text, vars, &o->forever, &o->repeat)) return err;
            break;
        case atom_at:
            if (int16_t err = getloc(context, a + 1, text, vars, &used, &o->h, &o->v)) return err;
            o->at = true;
            a += 1 + used;
            break;
        case atom_keep:
        case atom_until:
            if (int16_t err = endingwords(a, text, &o->keep, &o->untilclick, &o->untilmouse)) return err;
            a += 2;
            break;
        default:
            if (int16_t err = speedword(a, text, &o->delay, &used)) return err;
            a += used;
            break;
        }
    }
    return 0;
}

// The window port's bounds as the offscreen buffer's origin: frames are drawn there at their window
// rectangle less this corner.
Rect toofflocal(const Rect& r, const Rect& portbounds) {
    Rect o = r;
    OffsetRect(&o, int16_t(-portbounds.left), int16_t(-portbounds.top));
    return o;
}

// Shows one frame: drawn in the offscreen buffer at its rectangle (centred on the point with "at"),
// then copied to the window and flushed.
void showpicsframe(Handle pic, const PicsOptions& o, CGrafPtr port, const Rect& portbounds) {
    HNoPurge(pic);
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    if (o.at) {
        const int16_t w = int16_t(frame.right - frame.left), h = int16_t(frame.bottom - frame.top);
        frame.top = int16_t(o.v - h / 2);
        frame.left = int16_t(o.h - w / 2);
        frame.bottom = int16_t(frame.top + h);
        frame.right = int16_t(frame.left + w);
    }
    const Rect off = toofflocal(frame, portbounds);
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(GetOffScreenWorld(), 0);
    EraseRect(&off);
    DrawPicture(pic, &off);
    HPurge(pic);
    SetGWorld(saved, device);
    SetPort(port);
    blackonwhite();
    StdBits(reinterpret_cast<const BitMap*>(GetOffScreenBits()), &off, &frame, srcCopy, nilhandle);
    QDAddRectToDirtyRegion(port, &frame);
    QDFlushPortBuffer(port, nilhandle);
}

// The frames of one play: passes over the frames to show, each waited after; the abort test's error,
// or 0 (a click with "until click").
int16_t playframes(const PicsOptions& o, int16_t count, CGrafPtr port, const Rect& portbounds) {
    int32_t passes = o.repeat;
    const int16_t first = o.frame ? o.frame : int16_t(1), last = o.frame ? o.frame : count;
    if (o.frame < 0 || o.frame > count) return 0;
    for (;;) {
        if (!o.forever) {
            if (passes < 1) return 0;
            passes--;
        }
        for (int16_t i = first; i <= last; i++) {
            if (Handle pic = Get1IndResource(kPictResourceType, i)) {
                showpicsframe(pic, o, port, portbounds);
                DisposeHandle(pic);
            }
            const uint32_t ticks = TickCount();
            if (int16_t abort = mainglobals.hooks.interp.isabort(ticks)) return abort;
            if (o.untilclick && mainglobals.hooks.interp.isclick()) return 0;
            if (o.delay) Delay(uint32_t(o.delay));
        }
    }
}

}  // namespace

int16_t openpics(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    FileSystemState& fs = mainglobals.filesystem;
    if (fs.picsopen) return putresultitem(kResultTooManyFiles);
    Atom* a = atom + 1;
    if (a->id == atom_file) a++;
    Handle path{};
    int32_t used = 0;
    if (int16_t err = expressiontext(context, a, text, vars, &used, &path)) return err;
    a += used;
    Rect rect{};
    int16_t err = 0;
    if (a->id == atom_at) {
        if ((err = getrect(context, a + 1, text, vars, &used, &rect)) == 0 && EmptyRect(&rect))
            err = kErrEmptyRect;
        a += 1 + used;
    } else {
        GrafPtr saved;
        GetPort(&saved);
        if (const CGrafPtr port = windowport()) SetPort(port);
        getinterior(&rect);
        SetPort(saved);
    }
    if (!err && !atomends(a)) err = errorword(kErrExpectedEndOfLine, a, text);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    std::string name;
    const bool placed = !err && newfileplace(path, &vrefnum, &dirid, &name);
    DisposeHandle(path);
    if (err) return err;
    if (!placed) return putresultitem(kResultCannotOpen);
    // A file of the name is replaced: deleted first, whether or not that succeeds.
    FSRef ref{};
    if (FSMakeFSRef(vrefnum, dirid, name.c_str(), &ref) == noErr) fsrefdeletefile(&ref);
    if (fscreatefile(vrefnum, dirid, name.c_str(), kPicsFileType, kUnknownCreator, &ref) != noErr ||
        FSCreateResourceFork(&ref) != noErr)
        return putresultitem(kResultNoFileName);
    ResFileRefNum refnum = -1;
    if (FSOpenResourceFile(&ref, fsCurPerm, &refnum) != noErr || refnum == -1)
        return putresultitem(kResultCannotOpen);
    FNNotifyByFolderID(vrefnum, dirid);
    fs.picsrefnum = refnum;
    fs.picsframe = kFirstPicsFrame;
    fs.picrect = rect;
    fs.picsopen = 1;
    clearresulttext();
    return 0;
}

int16_t closepics(HierSlot* context, Atom* atom, const uint8_t* text) {
    FileSystemState& fs = mainglobals.filesystem;
    if (!fs.picsopen) return context ? putresultitem(kResultNoPicsOpen) : int16_t(0);
    if (atom) {
        Atom* a = atom + 1;
        if (a->id == atom_file) a++;
        if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    }
    // Closing writes the frames added to the file; when that fails the sequence stays open.
    CloseResFile(fs.picsrefnum);
    if (ResError() != noErr) return kErrResourceFileError;
    fs.picsopen = 0;
    return 0;
}

int16_t closepicscommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle) {
    return closepics(context, atom, text);
}

int16_t playpics(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (mainglobals.filesystem.picsopen) return putresultitem(kResultPicsBlocksPlay);
    Atom* a = atom + 1;
    if (a->id == atom_file) a++;
    Handle path{};
    int32_t used = 0;
    if (int16_t err = expressiontext(context, a, text, vars, &used, &path)) return err;
    PicsOptions o;
    if (int16_t err = picsoptions(context, a + used, text, vars, &o)) {
        DisposeHandle(path);
        return err;
    }
    FSRef ref{};
    const bool found = findpics(path, &ref);
    DisposeHandle(path);
    const ResFileRefNum savedres = CurResFile();
    const int16_t savedcount = countresfiles();
    ResFileRefNum refnum = -1;
    if (!found || FSOpenResourceFile(&ref, fsCurPerm, &refnum) != noErr || refnum == -1)
        return putresultitem(kResultCannotOpen);
    // A file already in the chain is opened again as a file of its own here; it is closed after the
    // play only when the play opened it.
    UseResFile(refnum);
    const CGrafPtr port = windowport();
    int16_t err = 0;
    if (port && LockOffScreenGWorld()) {
        GrafPtr savedport;
        GetPort(&savedport);
        CGrafPtr savedworld;
        GDHandle saveddevice;
        GetGWorld(&savedworld, &saveddevice);
        Rect portbounds;
        GetPortBounds(port, &portbounds);
        const int16_t count = Count1Resources(kPictResourceType);
        // Every frame to show is read once before the first is drawn.
        for (int16_t i = o.frame > 0 ? o.frame : int16_t(1);
             o.frame >= 0 && i <= (o.frame > 0 ? o.frame : count); i++)
            if (Handle pic = Get1IndResource(kPictResourceType, i)) DisposeHandle(pic);
        err = count > 0 ? playframes(o, count, port, portbounds) : int16_t(0);
        UnLockOffScreenGWorld();
        SetGWorld(savedworld, saveddevice);
        SetPort(savedport);
    }
    FlushEvents(kFlushButMouse);
    if (o.untilmouse) FlushEvents(kFlushEverything);
    if (countresfiles() != savedcount) {
        CloseResFile(refnum);
        if (ResError() != noErr) return kErrResourceFileError;
    }
    UseResFile(savedres);
    if (o.keep)
        SetKeepPicture(mainglobals.appshell.currwind.window, 1, 0);
    else
        drawedit(&mainglobals.appshell.currwind, nullptr);
    return err;
}

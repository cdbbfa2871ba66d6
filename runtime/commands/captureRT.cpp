// The capture command (see captureRT.h): the statement's clauses read into a request, one capture of
// the bridge's screen services, and the picture written where the statement says.
#include "runtime/commands/captureRT.h"

#include "platform/cf/CFObjects.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/cocoabridge/screencaptureRT.h"
#include "runtime/commands/exportRT.h"
#include "runtime/commands/generalRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kModule = "captureRT";
// The drawing mode an image spot is given for a picture captured with its frames.
constexpr int16_t kCapturedFrameMode = 258;
// A PICT file's lead before the picture.
constexpr size_t kPictFileLead = 512;

enum Source : uint8_t {
    kNoSource,
    kDisplay,
    kAllDisplays,
    kAllWindows,
    kWindowIDs,
    kWindowID,
    kWindowIndex,
    kWindowName
};
enum Format : uint8_t { kPictFormat, kPNGFormat, kJPEGFormat, kTIFFFormat };
enum Destination : uint8_t { kNowhere, kToObject, kToFile };

struct FormatWord {
    int16_t id;
    Format format;
};
constexpr FormatWord kFormats[] = {
    {atom_pict, kPictFormat}, {atom_png, kPNGFormat}, {atom_jpeg, kJPEGFormat}, {atom_tiff, kTIFFFormat}};

// What the statement asks for. The CF objects and the id list are the request's, released at the end.
struct CaptureRequest {
    Source source = kNoSource;
    int32_t display = 1;
    bool hasrect = false;
    Rect rect{};
    uint32_t windowid = 0;
    int16_t windowindex = 0;
    CFStringRef windowname = nullptr;
    CFStringRef app = nullptr;
    Handle idlist = nilhandle;
    bool withoutframe = false;
    Destination dest = kNowhere;
    Format format = kPictFormat;
    std::string path;
    bool tosaw = false;  // a "to" clause was read

    ~CaptureRequest() {
        if (windowname) CFRelease(windowname);
        if (app) CFRelease(app);
        if (validhandle(idlist)) DebugDisposeHandle(idlist);
    }
};

// The value's text as a string in the system text encoding.
CFStringRef newstring(fred* v) {
    Handle h = nilhandle;
    if (fredtonewh(v, &h) || !HandleIsLive(h)) return nullptr;
    const CFStringEncoding encoding = mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode != 0
                                          ? CFStringEncoding(mainglobals.valuecore.scriptcode)
                                          : kCFStringEncodingMacRoman;
    CFStringRef s =
        CFStringCreateWithBytes(nullptr, HandlePtr(h), CFIndex(GetHandleSize(h)), encoding, false);
    DebugDisposeHandle(h);
    return s;
}

// A point written "h, v" (two operands) or given as one value holding "h,v"; *used its atoms.
int16_t readpoint(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, Point* p) {
    fred v{};
    int32_t n = 0;
    if (int16_t err = expression(context, atom, text, vars, &n, &v)) return err;
    int32_t h = 0, vv = 0;
    if (atom[n].id == atom_comma) {
        int16_t err = fredtolong(&v, &h);
        disposfred(&v);
        if (err) return err;
        int32_t m = 0;
        if ((err = expressionlong(context, atom + n + 1, text, vars, &m, &vv))) return err;
        n += 1 + m;
    } else {
        std::string s;
        if (int16_t err = fredtobytes(&v, &s)) return err;
        char* end = nullptr;
        h = int32_t(std::strtol(s.c_str(), &end, 10));
        if (end == s.c_str() || *end != ',') return kErrNoComma;
        const char* second = end + 1;
        vv = int32_t(std::strtol(second, &end, 10));
        if (end == second) return kErrNoComma;
    }
    if (h < INT16_MIN || h > INT16_MAX || vv < INT16_MIN || vv > INT16_MAX) return kErrColourRange;
    *p = Point{int16_t(vv), int16_t(h)};
    *used = n;
    return 0;
}

bool windowsource(Source s) {
    return s >= kAllWindows;
}

// The "display" clause after its word; `at` moves past what it took.
int16_t displayclause(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* at,
                      CaptureRequest* r) {
    r->source = kDisplay;
    const int32_t id = atom[*at].id;
    if (id != atom_numdata && id != atom_unknown && id != atom_variable && id != atom_function) return 0;
    int32_t used = 0, n = 0;
    if (expressionlong(context, atom + *at, text, vars, &used, &n) != 0) {
        (*at)++;  // an operand that cannot be read is passed over, the display staying the first
        return 0;
    }
    r->display = n;
    *at += used;
    return 0;
}

int16_t windowclause(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* at,
                     CaptureRequest* r) {
    int32_t used = 0;
    if (atom[*at].id == atom_id && atom[*at + 1].id == atom_list) {
        *at += 2;
        int32_t count = 0;
        if (int16_t err = getidlist(context, atom + *at, text, vars, &count, &r->idlist)) return err;
        *at += count;
        r->source = kWindowIDs;
        return 0;
    }
    if (atom[*at].id == atom_id) {
        (*at)++;
        fred v{};
        if (int16_t err = expression(context, atom + *at, text, vars, &used, &v)) return err;
        int32_t n = 0;
        const int16_t err = fredtolong(&v, &n);
        disposfred(&v);
        if (err) return errorword(kErrBadParameter, atom + *at, text);
        // The whole 32-bit number: window ids on this system lie far above 16 bits.
        r->windowid = uint32_t(n);
        r->source = kWindowID;
        *at += used;
        return 0;
    }
    fred v{};
    if (int16_t err = expression(context, atom + *at, text, vars, &used, &v)) return err;
    int32_t n = 0;
    if (fredtolong(&v, &n) == 0) {
        r->windowindex = int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
        r->source = kWindowIndex;
    } else {
        r->windowname = newstring(&v);
        r->source = kWindowName;
    }
    disposfred(&v);
    *at += used;
    return r->source == kWindowName && !r->windowname ? int16_t(kErrNotConvertible) : int16_t(0);
}

// The "to" clause's file form: an optional format word, "file" and the path.
int16_t fileclause(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* at,
                   CaptureRequest* r) {
    for (const FormatWord& f : kFormats)
        if (atom[*at].id == f.id) {
            r->format = f.format;
            (*at)++;
            break;
        }
    if (atom[*at].id != atom_file) return errorword(kErrExpectedFile, atom + *at, text);
    (*at)++;
    int32_t used = 0;
    Handle h{};
    int16_t err = expressiontext(context, atom + *at, text, vars, &used, &h);
    if (err) return err;
    *at += used;
    err = mainglobals.hooks.exporting.filepath(h, &r->path) == 0 ? int16_t(0) : int16_t(kErrNoSuchPath);
    DebugDisposeHandle(h);
    if (!err && r->path.empty()) err = kErrNotConvertible;
    r->dest = kToFile;
    return err;
}

// Reads every clause of the statement into the request. `object` receives the resolved destination
// object of a picture-data clause (which ends the statement).
int16_t readclauses(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, CaptureRequest* r,
                    ObjectDescriptor* object) {
    int32_t at = 1;
    bool hasapp = false, hasframe = false;
    while (atom[at].id != atom_endofline) {
        Atom* word = atom + at;
        const int32_t id = word->id;
        at++;
        if (id == atom_display || id == atom_screen) {
            if (r->source != kNoSource) return errorword(kErrBadParameter, word, text);
            if (int16_t err = displayclause(context, atom, text, vars, &at, r)) return err;
        } else if (id == atom_from) {
            if (r->hasrect || windowsource(r->source) || r->source == kAllDisplays)
                return errorword(kErrBadParameter, word, text);
            Point a{}, b{};
            int32_t used = 0;
            if (int16_t err = readpoint(context, atom + at, text, vars, &used, &a)) return err;
            at += used;
            if (atom[at].id != atom_to) return errorword(kErrChunkBadIndex, atom + at, text);
            at++;
            if (int16_t err = readpoint(context, atom + at, text, vars, &used, &b)) return err;
            at += used;
            r->hasrect = true;
            r->rect = Rect{a.v, a.h, b.v, b.h};
        } else if (id == atom_window) {
            if (r->source != kNoSource || r->hasrect) return errorword(kErrBadParameter, word, text);
            if (int16_t err = windowclause(context, atom, text, vars, &at, r)) return err;
        } else if (id == atom_all) {
            const int32_t what = atom[at].id;
            if (r->source != kNoSource || r->hasrect) return errorword(kErrBadParameter, word, text);
            if (what == atom_windows)
                r->source = kAllWindows;
            else if (what == atom_displays || what == atom_screens)
                r->source = kAllDisplays;
            else
                return errorword(kErrBadParameter, atom + at, text);
            at++;
        } else if (id == atom_of) {  // "of" and "in" are one word
            if (hasapp || r->source == kDisplay || r->source == kAllDisplays ||
                atom[at].id != atom_application)
                return errorword(kErrBadParameter, word, text);
            at++;
            fred v{};
            int32_t used = 0;
            if (int16_t err = expression(context, atom + at, text, vars, &used, &v)) return err;
            r->app = newstring(&v);
            disposfred(&v);
            if (!r->app) return kErrNotConvertible;
            at += used;
            hasapp = true;
        } else if (id == atom_without) {
            if (hasframe || atom[at].id != atom_frame) return errorword(kErrBadParameter, word, text);
            at++;
            r->withoutframe = hasframe = true;
        } else if (id == atom_to) {
            if (r->tosaw) return errorword(kErrBadParameter, word, text);
            r->tosaw = true;
            int32_t look = at;
            if (atom[look].id == atom_the) look++;
            if (atom[look].id == atom_pictdata) {
                look++;
                if (atom[look].id == atom_of) look++;
                int32_t used = 0;
                if (int16_t err = scanobj(context, atom + look, text, vars, &used, object)) return err;
                r->dest = kToObject;
                return 0;  // the picture-data clause ends the statement
            }
            if (int16_t err = fileclause(context, atom, text, vars, &at, r)) return err;
        } else {
            return errorword(kErrBadParameter, word, text);
        }
    }
    return 0;
}

// The picture the request asks for: 124 when the screen cannot be taken, else 0 (with no picture when
// nothing matched).
int16_t take(CaptureRequest* r, CaptureImageRef* image) {
    const uint32_t options = r->withoutframe ? kCaptureIgnoreFraming : 0;
    const int16_t display = int16_t(std::clamp<int32_t>(r->display - 1, 0, INT16_MAX));
    int16_t err = 0;
    switch (r->source) {
    case kDisplay:
        err = r->hasrect ? captureDisplayRect(display, &r->rect, image) : captureDisplay(display, image);
        break;
    case kAllDisplays:
        err = captureAllDisplays(image);
        break;
    case kAllWindows:
        err = r->app ? captureAllWindowsOfApp(r->app, options, image) : captureAllWindows(options, image);
        break;
    case kWindowIDs: {
        const CFIndex n = CFIndex(GetHandleSize(r->idlist) / Size(sizeof(int32_t)));
        std::vector<const void*> ids(static_cast<size_t>(n), nullptr);
        for (CFIndex i = 0; i < n; i++) {
            int32_t v;
            std::memcpy(&v, HandlePtr(r->idlist) + size_t(i) * sizeof v, sizeof v);
            ids[size_t(i)] = reinterpret_cast<const void*>(uintptr_t(uint32_t(v)));
        }
        CFArrayRef array = CFArrayCreate(nullptr, ids.data(), n, nullptr);
        err = captureWindowsByID(array, options, image);
        if (array) CFRelease(array);
        break;
    }
    case kWindowID:
        err = captureWindowByID(r->windowid, options, image);
        break;
    case kWindowIndex:
        err = captureWindowByAppAndIndex(r->app, r->windowindex, options, image);
        break;
    case kWindowName:
        err = captureWindowByAppAndName(r->app, r->windowname, options, image);
        break;
    case kNoSource:
        break;
    }
    // Only a screen that cannot be looked at is reported; the services' other answers are not.
    return err == kErrNotSupported ? err : int16_t(0);
}

// The picture as a PICT of its size (DirectBitsRect), or none when memory is short.
PicHandle picturefrom(CaptureImageRef image) {
    int32_t width = 0, height = 0;
    const uint32_t* pixels = nullptr;
    if (!captureimagepixels(image, &width, &height, &pixels) || width > INT16_MAX || height > INT16_MAX)
        return nilhandle;
    std::vector<uint32_t> copy(pixels, pixels + size_t(width) * size_t(height));
    const Rect bounds{0, 0, int16_t(height), int16_t(width)};
    GWorldPtr world = 0;
    if (NewGWorldFromPtr(&world, 32, &bounds, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(copy.data()),
                         width * 4) != noErr)
        return nilhandle;
    const PicHandle pic = PictFromWorld(world);
    DisposeGWorld(world);
    return pic;
}

bool writepictfile(const std::string& path, PicHandle pic) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static constexpr uint8_t kLead[kPictFileLead] = {};
    const size_t size = size_t(GetHandleSize(pic));
    bool ok = std::fwrite(kLead, 1, sizeof kLead, f) == sizeof kLead;
    ok = std::fwrite(HandlePtr(pic), 1, size, f) == size && ok;
    return std::fclose(f) == 0 && ok;
}

// Whether the file at the path is a new one since `before` was taken (the writers put a new file in
// place of the old, so its inode or its time changes).
bool written(const std::string& path, const struct stat& before, bool existed) {
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0 || after.st_size == 0) return false;
    return !existed || after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
           after.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// Writes the picture where the request says; the answer of the object's picture data, else 0.
int16_t store(CaptureRequest* r, CaptureImageRef image, ObjectDescriptor* object) {
    // A file that is not written is no script error, but the result says so.
    if (r->dest == kToFile && r->format != kPictFormat) {
        struct stat before {};
        const bool existed = ::stat(r->path.c_str(), &before) == 0;
        CFStringRef path = CFStringCreateWithCString(nullptr, r->path.c_str(), kCFStringEncodingUTF8);
        if (path) {
            const CocoaProcs& p = *cocoaprocs();
            if (r->format == kPNGFormat)
                p.cgiSaveAsPNGFile(image, path);
            else if (r->format == kJPEGFormat)
                p.cgiSaveAsJPEGFile(image, path);
            else
                p.cgiSaveAsTIFFFile(image, path);
            CFRelease(path);
        }
        if (!path || !written(r->path, before, existed)) putresultitem(kResultPictureNotWritten);
        return 0;
    }
    if (r->dest == kNowhere) return 0;
    const PicHandle pic = picturefrom(image);
    if (!pic) {  // an export that fails is no script error; a file's says so in the result
        if (r->dest == kToObject) writeobj(object);
        if (r->dest == kToFile) putresultitem(kResultPictureNotWritten);
        return 0;
    }
    if (r->dest == kToFile) {
        if (!writepictfile(r->path, pic)) putresultitem(kResultPictureNotWritten);
        DebugDisposeHandle(pic);
        return 0;
    }
    // A spot that cannot show a picture keeps its drawing mode; the setter answers 112 for it.
    if (uint8_t* spot = const_cast<uint8_t*>(spotof(object)); spot && picturespot(spot) && !r->withoutframe) {
        poke16(spot, spotmodeoff, kCapturedFrameMode);
        checkerr(changevir(object->wind.path, object->spotowner), kModule, "comcapture", __LINE__);
    }
    return mainglobals.hooks.exporting.setpicturedata(object, pic, 1);
}

}  // namespace

int16_t comcapture(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    CaptureRequest r;
    ObjectDescriptor object{};
    int16_t err = readclauses(context, atom, text, vars, &r, &object);
    if (!err && r.source == kNoSource) err = errorword(kErrBadParameter, atom, text);
    CaptureImageRef image = nullptr;
    if (!err) err = take(&r, &image);
    if (!err && image)
        err = store(&r, image, &object);
    else if (r.dest == kToObject)
        writeobj(&object);
    // Nothing on screen matched: no script error, but the result says that nothing was taken.
    if (!err && !image && r.source != kNoSource) putresultitem(kResultNothingCaptured);
    if (image) CFRelease(image);
    return err;
}

void clampRect(Rect* r, const Rect* bounds) {
    auto move = [r](int32_t dh, int32_t dv) {
        r->left = int16_t(r->left + dh), r->right = int16_t(r->right + dh);
        r->top = int16_t(r->top + dv), r->bottom = int16_t(r->bottom + dv);
    };
    if (r->left < bounds->left)
        move(bounds->left - r->left, 0);
    else if (r->right > bounds->right)
        move(bounds->right - r->right, 0);
    if (r->top < bounds->top)
        move(0, bounds->top - r->top);
    else if (r->bottom > bounds->bottom)
        move(0, bounds->bottom - r->bottom);
}

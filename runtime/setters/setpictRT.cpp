// The picture setters of image spots (see setpictRT.h).
#include "runtime/setters/setpictRT.h"

#include "runtime/commands/generalRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/backdropRT.h"
#include "runtime/setters/globalfxRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

namespace {

// The styles of spots that can show a picture: the graphics but lines, bitmaps and groups, and the
// image well.
constexpr int16_t kImageStyles[] = {spotrectangle, spotroundrect,   spotoval,
                                    spotpolygon,   spottextgraphic, spotarc};
constexpr int16_t kImageWellStyle = 211;

bool imagespot(const SpotBytes& s) {
    const int16_t style = s.style();
    if (style == kImageWellStyle) return true;
    return s.w16(spotkindoff) == spotgraphic &&
           std::find(std::begin(kImageStyles), std::end(kImageStyles), style) != std::end(kImageStyles);
}

bool graphicimagespot(const SpotBytes& s) {
    return s.kind() == spotgraphic && imagespot(s);
}

const PictureSetterHooks& hooks() {
    return mainglobals.hooks.picturesetter;
}

// One operand (factor) or a whole expression at the atoms, as a number, a truth value or text.
template <typename Read>
int16_t operand(HierSlot* context, Atom*& a, const uint8_t* script, Handle vars, bool whole, Read read) {
    fred v{};
    int32_t used = 0;
    int16_t err =
        whole ? expression(context, a, script, vars, &used, &v) : factor(context, a, script, vars, &used, &v);
    if (err) return err;
    a += used;
    err = read(&v);
    disposfred(&v);
    return err;
}

int16_t longat(HierSlot* c, Atom*& a, const uint8_t* s, Handle vars, bool whole, int32_t* out) {
    return operand(c, a, s, vars, whole, [&](fred* v) { return fredtolong(v, out); });
}

// The op colour's components from the atoms: red, green and blue between commas, each one operand;
// with red and green only, nothing is given. The atom position follows what was read; 2 for a missing
// comma after red.
int16_t opcolour(HierSlot* context, Atom*& a, const uint8_t* script, Handle vars, PictInfo* r) {
    int32_t red = 0, green = 0, blue = 0;
    if (int16_t err = longat(context, a, script, vars, false, &red)) return err;
    if (a->id != atom_comma) return kErrBadParameter;
    a++;
    if (int16_t err = longat(context, a, script, vars, false, &green)) return err;
    if (a->id == atom_comma) {
        a++;
        if (int16_t err = longat(context, a, script, vars, false, &blue)) return err;
        r->opColor = RGBColor{uint16_t(red), uint16_t(green), uint16_t(blue)};
        r->changeMask |= kChangeOpColor;
    }
    return 0;
}

// When the colour is one value whose text holds its components (no comma follows it), that text split
// into atoms (*list and *words, the caller's to dispose) and the position past the value; else no list
// and the position where it was.
int16_t colourtext(HierSlot* context, Atom*& a, const uint8_t* script, Handle vars, Handle* list,
                   Handle* words) {
    *list = *words = nilhandle;
    fred v{};
    int32_t used = 0;
    if (int16_t err = factor(context, a, script, vars, &used, &v)) return err;
    int16_t err = 0;
    if (a[used].id != atom_comma && v.type != kFredInteger && v.type != kFredFraction) {
        err = tokenizefred(&v, list, words);
        if (!err && (!HandleIsLive(*list) || !HandleIsLive(*words))) err = kErrNoMemory;
        if (err) {
            if (HandleIsLive(*list)) DisposeHandle(*list);
            if (HandleIsLive(*words)) DisposeHandle(*words);
            *list = *words = nilhandle;
        } else {
            a += used;
        }
    }
    disposfred(&v);
    return err;
}

struct AspectWord {
    const char* word;
    int16_t mode;
};
const AspectWord kAspectWords[] = {{"clip", kAspectClip},     {"fit", kAspectFit},
                                   {"fill", kAspectFill},     {"center", kAspectCenter},
                                   {"repeat", kAspectRepeat}, {"reset", kAspectReset}};

// The first word of a value's text as an aspect mode: 0, or 2 for another word.
int16_t aspectword(fred* v, int16_t* mode) {
    Str255 s;
    if (int16_t err = fredtostring(v, s)) return err;
    std::string w(reinterpret_cast<const char*>(s + 1), s[0]);
    w = w.substr(0, w.find_first_of(" \t\r"));
    for (const AspectWord& k : kAspectWords)
        if (w.size() == std::strlen(k.word) && std::equal(w.begin(), w.end(), k.word, [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) == y;
            })) {
            *mode = k.mode;
            return 0;
        }
    return kErrBadParameter;
}

// The keyword of a single picture property, as the pictureInfo text spells its key.
struct KeyName {
    int32_t atom;
    const char* key;
};
const KeyName kKeys[] = {{atom_aspect, "aspect="},
                         {atom_clickthrough, "clickThrough="},
                         {atom_clickthroughlevel, "clickThroughLevel="},
                         {atom_destrect, "destRect="},
                         {atom_dontcachebits, "dontCacheBits="},
                         {atom_magnify, "magnify="},
                         {atom_opcolor, "opColor="},
                         {atom_quad, "quad="},
                         {atom_rotation, "rotation="},
                         {atom_sourcerect, "sourceRect="},
                         {atom_opacity, "opacity="}};

}  // namespace

int16_t lowsetpictureinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, PictInfo* r,
                          int16_t textform) {
    r->changeMask = 0;
    int16_t pending = 0;
    Atom* a = atom;
    while (!entriesend(a, textform)) {
        if (textform && a->id == atom_endofline) {
            a++;
            continue;
        }
        const int32_t key = a->id;
        Atom* keyatom = a++;
        if (a->id == atom_is) a++;
        int16_t err = 0;
        bool ignored = false;
        int32_t n = 0;
        switch (key) {
        case atom_opacity:
            if ((err = longat(context, a, script, vars, true, &n))) return err;
            r->transparency = int16_t(std::clamp<int32_t>(n, 0, 100));
            r->changeMask |= kChangeOpacity;
            break;
        case atom_aspect: {
            int16_t mode = 0;
            err = operand(context, a, script, vars, true, [&](fred* v) { return aspectword(v, &mode); });
            if (err) return err == kErrBadParameter ? errorword(kErrBadParameter, a - 1, script) : err;
            r->aspect = mode == kAspectReset ? kAspectFill : mode;
            r->changeMask |= kChangeAspect | (mode == kAspectReset ? kChangeReset : 0);
            if (mode == kAspectReset) r->offset = Point{0, 0};
            break;
        }
        case atom_clickthrough:
        case atom_dontcachebits: {
            int16_t on = 0;
            if ((err = operand(context, a, script, vars, false, [&](fred* v) { return fredtobool(v, &on); })))
                return err;
            const uint32_t bit = key == atom_clickthrough ? kPictFlagClickThrough : kPictFlagDontCache;
            r->flags = on ? (r->flags | bit) : (r->flags & ~bit);
            r->changeMask |= key == atom_clickthrough ? kChangeClickThrough : kChangeDontCache;
            break;
        }
        case atom_clickthroughlevel:
            if ((err = longat(context, a, script, vars, false, &n))) return err;
            r->clickThroughLevel = int16_t(std::clamp<int32_t>(n, 0, 255));
            r->changeMask |= kChangeClickThroughLevel;
            break;
        case atom_magnify: {
            double m = 1;
            if ((err =
                     operand(context, a, script, vars, false, [&](fred* v) { return fredtodouble(v, &m); })))
                return err;
            r->magnify = float(m);
            r->changeMask |= kChangeMagnify;
            break;
        }
        case atom_opcolor: {
            // The components written out, or one value whose text holds them (the colour as it reads).
            Handle list{}, words{};
            if ((err = colourtext(context, a, script, vars, &list, &words))) return err;
            const bool held = HandleIsLive(list);
            Atom* c = held ? reinterpret_cast<Atom*>(HandlePtr(list)) : a;
            const uint8_t* text = held ? HandlePtr(words) : script;
            err = opcolour(context, c, text, vars, r);
            if (held) {
                if (!err && c->id != atom_endofline && c->id != atom_endofhand) err = kErrBadParameter;
                DisposeHandle(list);
                DisposeHandle(words);
            } else {
                a = c;
            }
            if (err) return err == kErrBadParameter ? errorword(kErrBadParameter, keyatom, script) : err;
            break;
        }
        case atom_quad: {
            Handle points{};
            int32_t used = 0;
            if ((err = getloclist(context, a, script, vars, &used, &points))) return err;
            a += used;
            const bool four = GetHandleSize(points) == Size(sizeof r->quad);
            if (four) std::memcpy(r->quad, HandlePtr(points), sizeof r->quad);
            DebugDisposeHandle(points);
            if (!four) return errorword(kErrBadParameter, keyatom, script);
            r->changeMask |= kChangeQuad;
            break;
        }
        case atom_rotation:
            if ((err = longat(context, a, script, vars, false, &n))) return err;
            r->rotation = int16_t(n % 360);
            r->changeMask |= kChangeRotation;
            break;
        case atom_sourcerect:
        case atom_destrect:
        case atom_imagerect: {
            Rect rect{};
            int32_t used = 0;
            err = getrect(context, a, script, vars, &used, &rect);
            if (key == atom_sourcerect) {
                if (err) return err;
                r->sourceRect = rect;
                r->changeMask |= kChangeSourceRect;
            } else {
                ignored = true;
            }
            a += used;
            break;
        }
        case atom_filters:
        case atom_pictdata:
        case atom_pictpath: {
            fred v{};
            int32_t used = 0;
            err = factor(context, a, script, vars, &used, &v);
            disposfred(&v);
            a += used;
            ignored = true;
            break;
        }
        default:
            return errorword(kErrBadParameter, keyatom, script);
        }
        // A failure to read a value that is ignored counts only when it is the last entry. In the text
        // form the rest of its line goes with it: a picture's path, as the getter writes it, is no
        // value a script reads (its slashes and colons split it), and is ignored all the same.
        if (ignored) {
            pending = err;
            if (textform)
                while (a->id != atom_endofline && !entriesend(a, textform)) a++;
        } else {
            pending = 0;
        }
    }
    return pending;
}

int16_t setpictureinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vars, &count, &desc, 0, kFrontPlain)) return err;
    if (desc.kind != kObjectSpot) return kErrNotASpot;
    PictInfo request;
    SetPictInfo_NotValid(&request);
    const int16_t err = setterentries(
        context, atom + count, script, vars,
        [](HierSlot* c, Atom* a, const uint8_t* t, Handle v, void* r, int16_t textform) {
            return lowsetpictureinfo(c, a, t, v, static_cast<PictInfo*>(r), textform);
        },
        &request);
    if (err) return err;
    if (int16_t e = dofront(context, atom, script, vars, &count, &desc, 1, kFrontPlain)) return e;
    SpotBytes s;
    if (!readspot(&desc, &s)) {
        writeobj(&desc);
        return kErrNotASpot;
    }
    if (!hooks().applypictinfo(s.b, &request)) {
        writeobj(&desc);
        return 0;
    }
    const Rect old = spotextent(&desc);
    if (request.changeMask & kChangeReset) hooks().fitspot(s.b);
    writespot(&desc, s);
    markspot(&desc, "setpictureinfo", __LINE__);
    if (spotredrawn(&desc, s)) redrawspot(&desc, old);
    writeobj(&desc);
    return 0;
}

int16_t spotgrcproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    Atom* prop = atom->id == atom_the ? atom + 1 : atom;
    const KeyName* key = nullptr;
    for (const KeyName& k : kKeys)
        if (k.atom == prop->id) key = &k;
    if (!key) return errorword(kErrBadParameter, prop, script);
    Atom* to = prop + 1;
    while (!entriesend(to, 0) && to->id != atom_to) to++;
    if (to->id != atom_to) return kErrChunkBadIndex;
    Atom* end = to + 1;
    while (!entriesend(end, 0)) end++;
    if (prop->id == atom_opacity) {
        // A spot's opacity block (100 less the opacity, big-endian) is set, and its picture's opacity too.
        ObjectDescriptor desc{};
        int32_t count = 0;
        if (int16_t err = dofront(context, atom, script, vars, &count, &desc, 0, kFrontPush)) return err;
        fred v{};
        if (int16_t err = doback(context, atom + count, script, vars, &v, &desc)) return err;
        int32_t n = 0;
        int16_t err = fredtolong(&v, &n);
        disposfred(&v);
        SpotBytes s;
        if (!err && (desc.kind != kObjectSpot || !readspot(&desc, &s))) err = kErrNotASpot;
        if (err) {
            writeobj(&desc);
            return err;
        }
        const int32_t t = 100 - std::clamp<int32_t>(n, 0, 100);
        const uint8_t be[4] = {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)};
        Handle block = DebugNewHandle(4);
        Handle props = peekhandle(s.b, spotaltdataoff);
        if (block) {
            std::memcpy(HandlePtr(block), be, 4);
            if (!validhandle(props)) {
                props = DebugNewHandle(0);
                pokehandle(s.b, spotaltdataoff, props);
            }
            if (!props || setaltdata(props, block, alttransparency) != 0) DebugDisposeHandle(block);
            const Rect old = spotextent(&desc);
            writespot(&desc, s);
            markspot(&desc, "spotgrcproc", __LINE__);
            if (spotredrawn(&desc, s)) redrawspot(&desc, old);
        }
        const bool haspicture = validhandle(peekhandle(s.b, spotpictaltoff));
        writeobj(&desc);
        if (!haspicture) return 0;
    }
    const Atom* of = prop + 1;
    return restated(context, "the pictureinfo ", of, to + 1, key->key, to + 1, end, script, vars,
                    setpictureinfo, atom_pictinfo);
}

int16_t lowsetpicturedata(ObjectDescriptor* desc, Handle picture, int16_t isdata) {
    SpotBytes s;
    if (desc->kind != kObjectSpot || !readspot(desc, &s) || !imagespot(s)) {
        if (picture) DebugDisposeHandle(picture);
        writeobj(desc);
        return kErrNotAnImageSpot;
    }
    const Rect old = spotextent(desc);
    killpictbuffer(reinterpret_cast<const SpotRecord*>(s.b));
    if (!picture && isdata) {
        hooks().deletepictinfo(s.b);
    } else {
        if (!New_PictInfoHandle(s.b)) {
            if (picture) DebugDisposeHandle(picture);
            writeobj(desc);
            return kErrNoMemory;
        }
        if (SetPictInfoHandle(s.b, picture, isdata) != 0 && picture) DebugDisposeHandle(picture);
    }
    writespot(desc, s);
    markspot(desc, "lowsetpicturedata", __LINE__);
    if (spotredrawn(desc, s)) redrawspot(desc, old);
    writeobj(desc);
    return 0;
}

std::string picturepathutf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string out;
    if (recodetext(bytes, text.size(), kCFStringEncodingUTF8, kCFStringEncodingUTF8, &out)) return text;
    if (recodetext(bytes, text.size(), systemencoding(), kCFStringEncodingUTF8, &out)) return out;
    return text;
}

bool picturehfspath(const std::string& text, std::string* posix) {
    // The file layer takes HFS paths in the system encoding; a UTF-8 one with a character that
    // encoding lacks is placed from the default folder here.
    const std::string utf8 = picturepathutf8(text);
    std::string system;
    if (!recodetext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8,
                    systemencoding(), &system)) {
        std::string base;
        return FSFolderPath(0, 0, &base) == noErr && hfsutf8toposix(utf8, base, posix) == noErr;
    }
    // Aliases resolved, split by the file layer into its folder and name.
    Handle copy = DebugNewHandle(Size(system.size()));
    if (!HandleIsLive(copy)) return false;
    std::memcpy(HandlePtr(copy), system.data(), system.size());
    fileseam().resolvepath(copy);
    Str255 leaf{};
    int16_t v = 0;
    int32_t d = 0;
    std::string folder;
    const bool placed = HandleIsLive(copy) && fileseam().decomposepath(copy, leaf, &v, &d) == noErr &&
                        FSFolderPath(v, d, &folder) == noErr;
    if (HandleIsLive(copy)) DebugDisposeHandle(copy);
    if (!placed) return false;
    *posix = folder + "/" + std::string(reinterpret_cast<const char*>(leaf + 1), leaf[0]);
    return true;
}

bool picturefilepath(Handle path, std::string* posix) {
    if (!HandleIsLive(path) || GetHandleSize(path) == 0) return false;
    const std::string given(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    const std::string text = picturepathutf8(given);
    if (text[0] == '/' || text.find(':') == std::string::npos) {
        if (text[0] == '/') {
            *posix = text;
            return true;
        }
        // A plain name: the first folder that holds it.
        std::vector<std::string> folders;
        if (ProjectContext* p = mainglobals.appshell.currwind.path) {
            int16_t v = 0;
            int32_t d = 0;
            std::string f;
            if (FSRefGetParent(&p->fsref, &v, &d) == noErr && FSFolderPath(v, d, &f) == noErr)
                folders.push_back(f);
        }
        Str255 leaf{};
        int16_t v = 0;
        int32_t d = 0;
        std::string f;
        if (fileseam().decomposepath(path, leaf, &v, &d) == noErr && FSFolderPath(v, d, &f) == noErr)
            folders.push_back(f);
        if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/Pictures");
        for (const std::string& folder : folders) {
            FSRef ref;
            Boolean isfolder = false;
            const std::string candidate = folder + "/" + text;
            if (FSPathMakeRef(candidate.c_str(), &ref, &isfolder) == noErr && !isfolder) {
                *posix = candidate;
                return true;
            }
        }
        *posix = text;
        return true;
    }
    return picturehfspath(given, posix);
}

int16_t lowmovepicturedata(ObjectDescriptor* desc, Handle list, int32_t sourceid, int32_t targetid,
                           int16_t isdata, uint8_t redraw) {
    SpotBytes s;
    if (desc->kind != kObjectSpot || !readspot(desc, &s) || !graphicimagespot(s)) {
        writeobj(desc);
        return kErrNotAnImageSpot;
    }
    const Rect old = spotextent(desc);
    killpictbuffer(reinterpret_cast<const SpotRecord*>(s.b));
    hooks().deletepictinfo(s.b);
    pokehandle(s.b, spotpictaltoff, list);
    writespot(desc, s);
    if (validhandle(list)) {
        swapictbuffer(desc, sourceid, targetid, isdata);
        const Rect bounds = s.bounds();
        hooks().offsetpicturerects(s.b, &bounds);
        writespot(desc, s);
    }
    markspot(desc, "lowmovepicturedata", __LINE__);
    if (redraw && spotredrawn(desc, s)) redrawspot(desc, old);
    writeobj(desc);
    return 0;
}

namespace {

struct Format {
    const char* word;
    OSType type;
};
const Format kFormats[] = {
    {"picture", FourCC("PICT")},  {"pict", FourCC("PICT")},  {"gif", FourCC("GIFf")},
    {"jpeg", FourCC("JPEG")},     {"png", FourCC("PNGf")},   {"bmp", FourCC("BMPf")},
    {"tiff", FourCC("TIFF")},     {"sgi", FourCC(".SGI")},   {"qtif", FourCC("qtif")},
    {"tga", FourCC("TPIC")},      {"targa", FourCC("TPIC")}, {"macpaint", FourCC("PNTG")},
    {"photoshop", FourCC("8BPS")}};
constexpr Size kNoPicture = 9;  // a picture of this many bytes or fewer is none

int16_t formatword(fred* v, OSType* type) {
    Str255 s;
    if (int16_t err = fredtostring(v, s)) return err;
    std::string w(reinterpret_cast<const char*>(s + 1), s[0]);
    w = w.substr(0, w.find_first_of(" \t\r"));
    for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const Format& f : kFormats)
        if (w == f.word) {
            *type = f.type;
            return 0;
        }
    return kErrBadParameter;
}

// The bytes of the picture file the path names, as a new handle; nil when it is no regular file, cannot
// be read or is larger than a picture file is taken.
Handle readfile(const std::string& path) {
    std::string bytes;
    if (FSReadWholeFile(path, kPictMaxFileBytes, &bytes) != noErr) return nilhandle;
    Handle h = DebugNewHandle(Size(bytes.size()));
    if (h && !bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    return h;
}

// A picture taken from the clipboard, a resource or another spot has its frame made upright first: a
// left edge right of the right edge is moved onto it, and a top below the bottom onto the bottom.
void normalisebounds(Handle picture) {
    if (!validhandle(picture) || GetHandleSize(picture) < 10) return;
    uint8_t* p = HandlePtr(picture);
    auto get = [&](size_t at) { return int16_t(uint16_t(p[at] << 8 | p[at + 1])); };
    auto put = [&](size_t at, int16_t v) {
        p[at] = uint8_t(uint16_t(v) >> 8);
        p[at + 1] = uint8_t(v);
    };
    const int16_t top = get(2), left = get(4), bottom = get(6), right = get(8);
    if (left > right) put(4, right);
    if (top > bottom) put(2, bottom);
}

// A path block copied from another spot in the form a new path is kept in (UTF-8): one kept in the
// system encoding is converted.
int16_t keptinutf8(Handle path) {
    const std::string given(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    const std::string utf8 = picturepathutf8(given);
    if (utf8 == given) return 0;
    return PtrToXHand(utf8.data(), path, Size(utf8.size())) == noErr ? int16_t(0) : kErrNoMemory;
}

// The picture block (data or path) of a spot's picture list, with isdata 1 for data and 0 for a path;
// nil when the spot holds neither.
Handle pictureblock(const SpotBytes& s, int16_t* isdata) {
    Handle list = peekhandle(s.b, spotpictaltoff);
    if (!validhandle(list)) return nilhandle;
    Handle info = getaltdata(list, altpictinfo), pict = getaltdata(list, altpicture);
    if (!validhandle(info) || !validhandle(pict) || GetHandleSize(info) < Size(sizeof(PictInfo)) ||
        GetHandleSize(pict) == 0)
        return nilhandle;
    PictInfo pi;
    std::memcpy(&pi, HandlePtr(info), sizeof pi);
    *isdata = pi.storageMode == 0 ? 1 : 0;
    return pict;
}

// The project's own 'PICT' resource of the name: its resource fork joins the chain (read only) the
// first time it is asked for.
Handle projectpicture(ProjectContext* project, ConstStr255Param name) {
    if (!project || project->appfile) return nilhandle;
    if (!joinresources(project)) return nilhandle;
    const ResFileRefNum current = CurResFile();
    UseResFile(project->resref);
    Handle h = Get1NamedResource(FourCC("PICT"), name);
    if (current) UseResFile(current);
    return h;
}

// The picture of the data and resource forms: "data NAME" is the 'PICT' resource of that name of the
// project; "resource X" the one of the open resource files by number (X an integer) or name, "resource X
// of [file] PATH" the one of that file. 0 with *picture (nil when there is none: the result then holds
// its message), or an error.
int16_t resourcepicture(HierSlot* context, Atom* form, const uint8_t* script, Handle vars,
                        ProjectContext* project, Handle* picture) {
    *picture = nilhandle;
    Atom* a = form + 1;
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, script, vars, &used, &v)) return err;
    a += used;
    Str255 name{};
    int32_t number = 0;
    int16_t err = 0;
    const bool bynumber = form->id == atom_resource && fredtolong(&v, &number) == 0;
    if (!bynumber) err = fredtostring(&v, name);
    disposfred(&v);
    if (err) return err;
    if (form->id == atom_data) {
        if (!entriesend(a, 0)) return errorword(kErrExpectedEndOfLine, a, script);
        *picture = projectpicture(project, name);
        if (!*picture) putresultitem(kResultNoResource);
        return 0;
    }
    const int16_t id = int16_t(number);
    if (a->id == atom_of) {
        a++;
        if (a->id == atom_file) a++;
        if ((err = expression(context, a, script, vars, &used, &v))) return err;
        std::string p;
        if ((err = fredtobytes(&v, &p))) return err;
        if (!entriesend(a + used, 0)) return errorword(kErrExpectedEndOfLine, a + used, script);
        *picture = forkpicture(project, p, bynumber ? reinterpret_cast<const uint8_t*>("") : name, id);
    } else if (entriesend(a, 0)) {
        *picture =
            bynumber ? GetChainResource(FourCC("PICT"), id) : GetChainNamedResource(FourCC("PICT"), name);
    } else {
        return errorword(kErrExpectedEndOfLine, a, script);
    }
    if (!*picture) putresultitem(kResultNoPicture);
    return 0;
}

// The source reference of a move names a graphic: "graphic ...", or "card graphic ..." or "background
// graphic ...".
bool namesgraphic(const Atom* a) {
    if (a->id == atom_graphic) return true;
    return (a->id == atom_card || a->id == atom_background) && a[1].id == atom_graphic;
}

// The source of the copy or move words as a person wrote them, for the error that it holds no picture.
int16_t nopicture(const Atom* from, const Atom* to, const uint8_t* script) {
    Handle words = DebugNewHandle(0);
    if (!words || atomstohand(from, to, script, words) != 0) {
        if (words) DebugDisposeHandle(words);
        return errornowords(kErrNoDialogResource);
    }
    int32_t n = int32_t(GetHandleSize(words));
    while (n > 0 && HandlePtr(words)[n - 1] == ' ') n--;
    errortext(kErrNoDialogResource, HandlePtr(words), n);
    DebugDisposeHandle(words);
    return kErrNoDialogResource;
}

// "the pictData of SOURCE" copies the source spot's picture (its data or its path) into the target;
// "the pictData from SOURCE" moves the source graphic's whole picture list to the target graphic. `at`
// is the word after pictData; `target` the target spot resolved and released.
int16_t spotpicture(HierSlot* context, Atom* atom, Atom* at, const uint8_t* script, Handle vars,
                    ObjectDescriptor* target) {
    if (at->id != atom_of && at->id != atom_from) return errorword(kErrChunkNoOf, at, script);
    Atom* ref = at + 1;
    Atom* end = ref;
    while (!entriesend(end, 0)) end++;
    ObjectDescriptor src{};
    int32_t used = 0, count = 0;
    if (at->id == atom_of) {
        if (int16_t err = scanobj(context, ref, script, vars, &used, &src)) return err;
        SpotBytes s;
        if (src.kind != kObjectSpot || !readspot(&src, &s)) {
            writeobj(&src);
            return kErrNotASpot;
        }
        if (s.kind() != spotgraphic && s.style() != kImageWellStyle) {
            writeobj(&src);
            return kErrNotAGraphic;
        }
        int16_t isdata = 1;
        Handle copy = pictureblock(s, &isdata);
        if (!copy) {
            writeobj(&src);
            return nopicture(ref, end, script);
        }
        const Handle block = copy;
        const bool copied = DebugHandToHand(&copy) == noErr && copy != block;
        writeobj(&src);
        if (!copied) return kErrNoMemory;
        if (!entriesend(ref + used, 0)) {
            DebugDisposeHandle(copy);
            return errorword(kErrExpectedEndOfLine, ref + used, script);
        }
        if (isdata)
            normalisebounds(copy);
        else if (int16_t err = keptinutf8(copy)) {
            DebugDisposeHandle(copy);
            return err;
        }
        if (int16_t err = dofront(context, atom, script, vars, &count, target, 1, kFrontPlain)) {
            DebugDisposeHandle(copy);
            return err;
        }
        return lowsetpicturedata(target, copy, isdata);
    }
    // A move: the target must be a picture graphic before the source gives its picture up.
    if (!namesgraphic(ref)) return kErrNotAGraphic;
    {
        if (int16_t err = dofront(context, atom, script, vars, &count, target, 1, kFrontPlain)) return err;
        SpotBytes t;
        const bool fits = readspot(target, &t) && graphicimagespot(t);
        writeobj(target);
        if (!fits) return kErrNotAnImageSpot;
    }
    if (int16_t err = readobj(context, ref, script, vars, &used, &src)) return err;
    SpotBytes s;
    int16_t err = 0;
    if (src.kind != kObjectSpot || !readspot(&src, &s))
        err = kErrNotASpot;
    else if (s.kind() != spotgraphic)
        err = kErrNotAGraphic;
    else if (!graphicimagespot(s))
        err = kErrNotAnImageSpot;
    else if (!entriesend(ref + used, 0))
        err = errorword(kErrExpectedEndOfLine, ref + used, script);
    int16_t isdata = 1;
    if (!err && !pictureblock(s, &isdata)) {
        writeobj(&src);
        return nopicture(ref, end, script);
    }
    if (err) {
        writeobj(&src);
        return err;
    }
    // The source gives up its picture list and is redrawn without it.
    Handle list = peekhandle(s.b, spotpictaltoff);
    pokehandle(s.b, spotpictaltoff, nilhandle);
    const Rect old = spotextent(&src);
    const int32_t sourceid = s.w32(spotidoff);
    writespot(&src, s);
    markspot(&src, "setpicturedata", __LINE__);
    if (spotredrawn(&src, s)) redrawspot(&src, old);
    writeobj(&src);
    if ((err = dofront(context, atom, script, vars, &count, target, 1, kFrontPlain))) {
        dumpalt(list);
        return err;
    }
    SpotBytes t;
    const int32_t targetid = readspot(target, &t) ? t.w32(spotidoff) : 0;
    err = lowmovepicturedata(target, list, sourceid, targetid, isdata, 1);
    if (err) dumpalt(list);
    return err;
}

}  // namespace

int16_t setpicturedata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vars, &count, &desc, 0, kFrontPlain)) return err;
    if (desc.kind != kObjectSpot) return kErrNotASpot;
    Atom* form = atom + count;
    Handle picture{};
    int16_t isdata = 1;
    if (form->id == atom_the && form[1].id != atom_pictdata) return kErrNotPictData;
    if (form->id == atom_the || form->id == atom_pictdata)
        return spotpicture(context, atom, form + (form->id == atom_the ? 2 : 1), script, vars, &desc);
    if (form->id == atom_none || form->id == atom_empty) {
        // No picture.
    } else if (form->id == atom_clipboard) {
        int16_t err = clipboardseam().GetScrapFlavor(FourCC("PICT"), &picture);
        if (err == kErrNoScrapFlavor || (!err && !picture)) {
            putresultitem(kResultNoPicture);
            return 0;
        }
        if (err) return err;
        normalisebounds(picture);
    } else if (form->id == atom_data || form->id == atom_resource) {
        int16_t err = resourcepicture(context, form, script, vars, desc.wind.path, &picture);
        if (err) return err;
        if (!picture) return 0;  // not found: the result says so, and the spot keeps its picture
        if (GetHandleSize(picture) <= kNoPicture) {
            DebugDisposeHandle(picture);
            picture = nilhandle;
        } else {
            normalisebounds(picture);
        }
    } else if (form->id == atom_display) {
        Atom* a = form + 1;
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, a, script, vars, &used, &v)) return err;
        a += used;
        OSType type = FourCC("PICT");
        // A format word no importer knows is refused only after the data's size: data too small to
        // be a picture removes the spot's picture whatever the format.
        bool unknown = false;
        if (a->id == atom_as) {
            a++;
            const int16_t err = operand(context, a, script, vars, true, [&](fred* f) {
                const int16_t known = formatword(f, &type);
                unknown = known == kErrBadParameter;
                return unknown ? int16_t(0) : known;
            });
            if (err) {
                disposfred(&v);
                return err;
            }
        }
        int16_t err = fredtonewh(&v, &picture);
        disposfred(&v);
        if (err) return err;
        if (GetHandleSize(picture) <= kNoPicture) {
            DebugDisposeHandle(picture);
            picture = nilhandle;
        } else if (unknown) {
            DebugDisposeHandle(picture);
            return errorword(kErrBadParameter, form, script);
        } else if (type != FourCC("PICT")) {
            Handle made{};
            if ((err = hooks().importdata(picture, type, &made))) {
                DebugDisposeHandle(picture);
                return err;
            }
            picture = made;
        }
        if (!entriesend(a, 0)) {
            if (picture) DebugDisposeHandle(picture);
            return errorword(kErrExpectedEndOfLine, a, script);
        }
    } else {
        // A file: by reference its path is kept and read on each load; otherwise the image is imported.
        const bool reference = form->id == atom_reference;
        Atom* a = form + (reference || form->id == atom_file ? 1 : 0);
        if (reference && a->id == atom_file) a++;
        int32_t used = 0;
        Handle path{};
        int16_t err = expressiontext(context, a, script, vars, &used, &path);
        if (err) return err;
        if (!entriesend(a + used, 0)) {
            DebugDisposeHandle(path);
            return errorword(kErrExpectedEndOfLine, a + used, script);
        }
        if (reference) {
            // Kept in UTF-8, as the picture record's path encoding says.
            if ((err = makeutfhand(path))) {
                DebugDisposeHandle(path);
                return err;
            }
            picture = path;
            isdata = 0;
        } else {
            std::string name;
            const bool named = picturefilepath(path, &name);
            DebugDisposeHandle(path);
            Handle bytes = named ? readfile(name) : nilhandle;
            if (!bytes) {
                putresultitem(kResultPictureMissing);  // the spot keeps its picture
                return 0;
            }
            if ((err = hooks().importdata(bytes, 0, &picture))) {
                DebugDisposeHandle(bytes);
                return err;
            }
        }
    }
    if (int16_t err = dofront(context, atom, script, vars, &count, &desc, 1, kFrontPlain)) {
        if (picture) DebugDisposeHandle(picture);
        return err;
    }
    return lowsetpicturedata(&desc, picture, isdata);
}

int16_t shufflepicture(ObjectDescriptor* desc, int16_t source, int16_t target, uint8_t redraw) {
    const bool card = desc->kind == kObjectCard;
    ObjectDescriptor from = *desc;
    from.kind = kObjectSpot;
    from.spotlist = card ? desc->wind.cardspots : desc->wind.backspots;
    from.spotowner = card ? desc->wind.cardid : desc->wind.backid;
    from.spotindex = source;
    ObjectDescriptor to = from;
    to.spotindex = target;
    SpotBytes s, t;
    if (!readspot(&from, &s) || !readspot(&to, &t) || s.kind() != spotgraphic || t.kind() != spotgraphic)
        return kErrNotAGraphic;
    if (!graphicimagespot(s) || !graphicimagespot(t)) return kErrNotAnImageSpot;
    *desc = to;
    int16_t isdata = 0;
    if (!pictureblock(s, &isdata)) isdata = 0;
    // The source gives up its picture list and is redrawn without it.
    Handle list = peekhandle(s.b, spotpictaltoff);
    pokehandle(s.b, spotpictaltoff, nilhandle);
    const Rect old = spotextent(&from);
    writespot(&from, s);
    if (redraw && spotredrawn(&from, s)) redrawspot(&from, old);
    const int16_t err = lowmovepicturedata(desc, list, s.w32(spotidoff), t.w32(spotidoff), isdata, redraw);
    if (err) dumpalt(list);
    return err;
}

Handle forkpicture(ProjectContext* project, const std::string& path, ConstStr255Param name, int16_t id) {
    std::string full = path;
    if (!path.empty() && path[0] != '/' && project) {
        int16_t vref = 0;
        int32_t dir = 0;
        std::string folder;
        if (FSRefGetParent(&project->fsref, &vref, &dir) == noErr &&
            FSFolderPath(vref, dir, &folder) == noErr)
            full = folder + "/" + path;
    }
    FSRef ref;
    Boolean folder = false;
    if (full.empty() || FSPathMakeRef(full.c_str(), &ref, &folder) != noErr || folder) return nilhandle;
    const ResFileRefNum current = CurResFile();
    ResFileRefNum r = -1;
    if (FSOpenResourceFile(&ref, fsRdPerm, &r) != noErr || r <= 0) return nilhandle;
    Handle h = name[0] ? Get1NamedResource(FourCC("PICT"), name) : Get1Resource(FourCC("PICT"), id);
    CloseResFile(r);
    if (current) UseResFile(current);
    return h;
}

// Files by name and pictures by name (see bynameRT.h).
#include "runtime/filesystem/bynameRT.h"

#include "platform/resources/ResourceFiles.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Serves twice: as the resource type looked up in a resource file, and as the Finder type that a
// picture file must carry.
constexpr OSType kPictType = FourCC("PICT");
// A picture's frame: top, left, bottom and right, 16 bits each, after its 16-bit size.
constexpr Size kPictFrameOffset = 2;

// The short string as a file name: a "/" in it stands for a ":" of the file system's names, so that a
// name always names an item of its own folder.
std::string leafname(ConstStr255Param name) {
    std::string s(reinterpret_cast<const char*>(name + 1), name[0]);
    // Swapping byte for byte keeps the length, and "a/b" becomes "a:b". Multibyte UTF-8 characters
    // are untouched, since all their bytes are 0x80 or above.
    for (char& c : s) c = c == '/' ? ':' : c;
    return s;
}

// Takes one sequence per turn: the lead byte gives the number of continuation bytes, and each of
// those adds six bits to the code. E2 82 AC starts with code 2, grows to 0x82 and ends as 0x20AC.
// An empty string passes.
bool validutf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        size_t more = 0;
        uint32_t code = c;
        if (c >= 0xF0 && c <= 0xF4)
            more = 3, code = c & 0x07;
        else if (c >= 0xE0)
            more = 2, code = c & 0x0F;
        else if (c >= 0xC2 && c < 0xE0)
            more = 1, code = c & 0x1F;
        else if (c >= 0x80)
            return false;
        // The last byte of the sequence sits at i + more, so a sequence cut off by the end of the
        // string is refused before the loop below reads past it.
        if (more && i + more >= s.size()) return false;
        for (size_t k = 1; k <= more; k++) {
            const uint8_t b = uint8_t(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = code << 6 | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points past the last.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// Follows the item at `path` one step when it is a symbolic link; the path the reference is made from.
int16_t followlink(const std::string& path, std::string* target, bool* wasalias) {
    *wasalias = false;
    *target = path;
    std::vector<char> buf(4096);
    // readlink writes no terminating zero, so the target is built from the returned count.
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    // An ordinary item fails here because it is no link, which is not an error. A missing item
    // takes the same way out and is left for FSPathMakeRef in resolveleaf.
    if (n < 0) return 0;
    *wasalias = true;
    std::string to(buf.data(), size_t(n));
    if (to.empty()) return kErrNoSuchPath;
    // A relative target counts from the link's own folder: "../c" read from "/a/b/link" becomes
    // "/a/b/../c".
    if (to[0] != '/') to = path.substr(0, path.find_last_of('/') + 1) + to;
    *target = to;
    return 0;
}

// The reference, name and location of the item `leaf` in the folder, a link followed one step.
// `aliasonly`: the name and location change only when the item was a link.
int16_t resolveleaf(const std::string& leaf, int16_t* vrefnum, int32_t* dirid, FSRef* ref,
                    std::string* outname, bool aliasonly) {
    if (leaf.empty()) return kErrNoSuchPath;
    std::string folder;
    if (FSFolderPath(*vrefnum, *dirid, &folder) != noErr) return kErrNoSuchPath;
    // The root already ends in a slash, so adding another would give "//name".
    const std::string path = (folder == "/" ? folder : folder + "/") + leaf;
    std::string target;
    bool alias = false;
    if (int16_t err = followlink(path, &target, &alias)) return err;
    FSRef made;
    if (FSPathMakeRef(target.c_str(), &made, nullptr) != noErr) return kErrNoSuchPath;
    // With aliasonly set and no link followed, the leaf keeps the caller's spelling, and the
    // volume and directory stay as given. The outputs change only after the checks have passed, so
    // a failure leaves them alone.
    if (alias || !aliasonly) {
        std::string name;
        int16_t v = 0;
        int32_t d = 0;
        if (FSRefGetName(&made, &name) != noErr || FSRefGetParent(&made, &v, &d) != noErr)
            return kErrNoSuchPath;
        // setshort stores the length in a single byte, so a longer name must be stopped here.
        if (name.size() > 255 || !validutf8(name)) return kErrNotConvertible;
        *outname = name;
        *vrefnum = v;
        *dirid = d;
    } else {
        *outname = leaf;
    }
    if (ref) *ref = made;
    return 0;
}

// The text may be at most 255 bytes, and the buffer needs room for one byte more than the text.
void setshort(StringPtr s, const std::string& text) {
    s[0] = uint8_t(text.size());
    std::memcpy(s + 1, text.data(), text.size());
}

struct Place {
    int16_t vrefnum;
    int32_t dirid;
};

// The order is the priority, because both callers stop searching at the first place that serves
// them. A folder listed twice is merely tried twice.
std::vector<Place> pictureplaces(int16_t vrefnum, int32_t dirid) {
    std::vector<Place> places{{0, 0}, {vrefnum, dirid}};
    const AppShellState& shell = mainglobals.appshell;
    Place p{};
    if (shell.mainbundle && *shell.mainbundle &&
        FSFolderForPath(shell.mainbundle, &p.vrefnum, &p.dirid) == noErr)
        places.push_back(p);
    if (shell.defdir != 0) places.push_back({shell.defvol, shell.defdir});
    if (const char* home = std::getenv("HOME")) {
        const std::string pictures = std::string(home) + "/Pictures";
        if (FSFolderForPath(pictures.c_str(), &p.vrefnum, &p.dirid) == noErr) places.push_back(p);
    }
    return places;
}

uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
// Going through uint16_t keeps the bit pattern of negative numbers: -2 is stored as FF FE, high
// byte first.
void putbe16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

// A frame whose right lies left of its left, or bottom above its top, is made empty at that edge.
void mendframe(Handle pic) {
    if (GetHandleSize(pic) < kPictFrameOffset + 8) return;
    uint8_t* f = HandlePtr(pic) + kPictFrameOffset;
    // The cast back to int16_t matters because coordinates can be negative: FF F6 is -10, not
    // 65526.
    const int16_t top = int16_t(be16(f)), left = int16_t(be16(f + 2));
    const int16_t bottom = int16_t(be16(f + 4)), right = int16_t(be16(f + 6));
    // The left edge moves, not the right: left 100 with right 40 becomes left 40, a width of zero.
    if (right < left) putbe16(f + 2, right);
    if (bottom < top) putbe16(f, bottom);
}

// Tests for memory by allocating and releasing at once. Nothing stays reserved, so a later
// NewHandle still needs its own check.
bool roomfor(Size size) {
    Handle probe = NewHandle(size + kPictLoadSlack);
    if (!probe) return false;
    DisposeHandle(probe);
    return true;
}

int16_t picturefromresource(ConstStr255Param name, const std::vector<Place>& places, ConstStr255Param resname,
                            int16_t resid, Handle* pic) {
    // Both values must be taken before the search, since opening a resource file can change the
    // current file and the number of open ones.
    const ResFileRefNum before = CurResFile();
    const int16_t count = CountResourceFiles();
    int16_t file = -1;
    for (const Place& p : places) {
        if (fsopenres(name, p.vrefnum, p.dirid, &file) == noErr && file > 0) break;
        file = -1;
    }
    if (file <= 0) return kErrNoPicturePath;
    UseResFile(file);
    // A higher count means that the search opened the file itself. One that was open already must
    // stay open for its other users.
    const bool openedhere = CountResourceFiles() > count;
    // Each return after UseResFile goes through here, so the earlier current file is restored on
    // failure as well as success.
    auto finish = [&](int16_t err) {
        if (openedhere) CloseResFile(file);
        if (before) UseResFile(before);
        return err;
    };
    // A non-empty name wins over the number. The Get1 calls look only in the current resource
    // file, which is why UseResFile comes first.
    Handle res = resname[0] ? Get1NamedResource(kPictType, resname) : Get1Resource(kPictType, resid);
    if (!res) return finish(kErrNoPicturePath);
    if (!roomfor(GetHandleSize(res))) {
        DisposeHandle(res);
        return finish(kErrNoMemory);
    }
    *pic = res;
    return finish(0);
}

int16_t picturefromfile(ConstStr255Param name, const std::vector<Place>& places, Handle* pic) {
    int16_t fork = 0;
    FSRef ref;
    bool found = false;
    for (const Place& p : places) {
        if (fsopenit(name, p.vrefnum, p.dirid, &fork, &ref, nullptr) != noErr) continue;
        FileInfo info{};
        if (FSGetFinderInfo(&ref, &info) != noErr) {
            FSCloseFork(fork);
            continue;
        }
        // A file of another type ends the whole search; only a failed open or missing Finder
        // information moves on to the next place.
        if (info.fileType != kPictType) {
            FSCloseFork(fork);
            return kErrPictFileEmpty;
        }
        found = true;
        break;
    }
    if (!found) return kErrPictFileEmpty;
    int64_t eof = 0;
    // A fork no longer than the header holds no picture data, and this test also keeps the size
    // below positive.
    if (FSGetForkSize(fork, &eof) != noErr || eof <= kPictFileHeader) {
        FSCloseFork(fork);
        return kErrPictFileEmpty;
    }
    const Size size = Size(eof - kPictFileHeader);
    Handle h = roomfor(size) ? NewHandle(size) : nilhandle;
    if (!h) {
        FSCloseFork(fork);
        return kErrNoMemory;
    }
    uint32_t got = 0;
    const OSErr err = FSReadFork(fork, fsFromStart, kPictFileHeader, uint32_t(size), HandlePtr(h), &got);
    // Closed before the result is examined, so success and failure both release the fork. A short
    // read then counts as a failure.
    FSCloseFork(fork);
    if (err != noErr || got != uint32_t(size)) {
        DisposeHandle(h);
        return kErrPictFileEmpty;
    }
    *pic = h;
    return 0;
}

}  // namespace

// Rewrites the name in place, so the buffer must have room for a full Str255: a link's target may
// have a longer name than the link.
int16_t resolvename(StringPtr name, int16_t* vrefnum, int32_t* dirid, FSRef* ref) {
    std::string out;
    if (int16_t err = resolveleaf(leafname(name), vrefnum, dirid, ref, &out, true)) return err;
    setshort(name, out);
    return 0;
}

int16_t resolvelongname(Handle text, int16_t* vrefnum, int32_t* dirid, FSRef* ref) {
    if (!HandleIsLive(text)) return kErrNoSuchPath;
    const Size n = GetHandleSize(text);
    if (n <= 0) return kErrNoSuchPath;
    const uint8_t* bytes = HandlePtr(text);
    // Works on copies, so the caller's volume and directory change only once the new name is
    // stored in the handle. The reference is filled earlier and may already be set when
    // kErrNoMemory is returned.
    int16_t v = *vrefnum;
    int32_t d = *dirid;
    Str255 leaf{};
    if (std::memchr(bytes, ':', size_t(n))) {
        // A colon path: its folder and leaf, or nothing.
        if (pathservices().decomposepath(text, leaf, &v, &d) != noErr) return kErrNoSuchPath;
    } else {
        // A path of one name: a name of the given folder when it is short enough for one.
        if (n > 255) return kErrNoSuchPath;
        leaf[0] = uint8_t(n);
        std::memcpy(leaf + 1, bytes, size_t(n));
        if (makeutfstr(leaf)) return kErrNotConvertible;
    }
    std::string out;
    const std::string name(reinterpret_cast<const char*>(leaf + 1), leaf[0]);
    if (int16_t err = resolveleaf(name, &v, &d, ref, &out, false)) return err;
    if (PtrToXHand(out.data(), text, Size(out.size())) != noErr) return kErrNoMemory;
    *vrefnum = v;
    *dirid = d;
    return 0;
}

int16_t fsopenres(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum) {
    *refnum = -1;
    Str255 system{};
    std::memcpy(system, name, size_t(name[0]) + 1);
    // resolvelongname applies makeutfstr to a name without a colon, so the name goes through
    // deutfstr first, in a copy because the argument is const.
    if (deutfstr(system)) return kErrNoSuchPath;
    Handle text = nilhandle;
    if (PtrToHand(system + 1, &text, system[0]) != noErr) return kErrNoMemory;
    FSRef ref;
    const int16_t err = resolvelongname(text, &vrefnum, &dirid, &ref);
    DisposeHandle(text);
    // Any failure to resolve is reported as a missing path, even one caused by lack of memory.
    if (err) return kErrNoSuchPath;
    ResFileRefNum file = -1;
    const OSErr open = FSOpenResourceFile(&ref, fsCurPerm, &file);
    *refnum = file;
    return open;
}

int16_t fsopenit(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum, FSRef* ref,
                 int16_t* readwrite) {
    *refnum = 0;
    Str255 copy{};
    std::memcpy(copy, name, size_t(name[0]) + 1);
    FSRef made;
    if (resolvename(copy, &vrefnum, &dirid, &made) != 0) return fnfErr;
    if (ref) *ref = made;
    // A null readwrite asks for a single open with fsCurPerm. Otherwise read and write access is
    // tried first, with reading alone as the fallback, and the flag tells which was obtained.
    if (!readwrite) return FSOpenFork(&made, fsCurPerm, refnum);
    *readwrite = 0;
    if (FSOpenFork(&made, fsRdWrPerm, refnum) == noErr && *refnum > 0) {
        *readwrite = 1;
        return noErr;
    }
    return FSOpenFork(&made, fsRdPerm, refnum);
}

int16_t getpicture(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t resmode,
                   ConstStr255Param resname, int16_t resid, Handle* pic) {
    *pic = nilhandle;
    const std::vector<Place> places = pictureplaces(vrefnum, dirid);
    Handle h = nilhandle;
    if (int16_t err = resmode ? picturefromresource(name, places, resname, resid, &h)
                              : picturefromfile(name, places, &h))
        return err;
    // compressPICT gets the address of the handle and may replace it, so mendframe and the caller
    // must use h as it stands afterwards.
    compressPICT(&h);
    mendframe(h);
    *pic = h;
    return 0;
}

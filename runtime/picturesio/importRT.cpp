// Image import and picture compression.
#include "runtime/picturesio/importRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/importfmtRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/errors.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kJPEGQualityMax = 100;  // libjpeg's scale

// paramErr is read as data no importer takes, memFullErr as lack of memory, and every other
// failure as a damaged image.
int16_t errorof(OSErr err) {
    if (err == memFullErr) return kErrNoMemory;
    if (err == paramErr) return kErrNoImageImporter;
    return kErrBadImage;
}

// The picture drawn at its own size into a 32-bit world, as x8r8g8b8 rows of width × 4 bytes.
bool render(PicHandle pic, std::vector<uint32_t>* px, int16_t* width, int16_t* height) {
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    *width = int16_t(frame.right - frame.left);
    *height = int16_t(frame.bottom - frame.top);
    // A side over 32767 wraps to a negative int16_t in the casts above, such as 40000 to -25536,
    // so the test for zero or less refuses it along with empty frames. The product is taken in 64
    // bits because two int16_t sides can exceed 32 bits once multiplied by the pixel size.
    if (*width <= 0 || *height <= 0 || int64_t(*width) * *height > kPictMaxPixels) return false;
    // The buffer starts white, so parts of the frame the picture does not paint come out white.
    px->assign(size_t(*width) * size_t(*height), 0xFFFFFF);
    // The target starts at 0,0 whatever the frame's own origin, so a frame from 100,50 to 300,250
    // fills a 200 by 200 world from its first pixel.
    Rect b{0, 0, *height, *width};
    GWorldPtr world = 0;
    // The world draws straight into px's storage, so px must not be resized until the world is
    // disposed.
    if (NewGWorldFromPtr(&world, 32, &b, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(px->data()),
                         *width * 4) != noErr)
        return false;
    CGrafPtr saved;
    GDHandle dev;
    // The caller's port and device are put back before the world is disposed, and also when
    // drawing fails, so the current port is never left on a dead world.
    GetGWorld(&saved, &dev);
    SetGWorld(world, 0);
    OSErr err = DrawPictureChecked(pic, &b);
    SetGWorld(saved, dev);
    DisposeGWorld(world);
    return err == noErr;
}

// Big-endian read: the bytes 00 00 02 80 give 640. The casts come before the shifts because a byte
// shifted by 24 as a signed int could overflow.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The width, height and depth (bits a pixel) an importer reports for the image, read from its header
// before it is decoded; false when the header does not tell them.
bool imagesize(const uint8_t* p, size_t n, int64_t* w, int64_t* h, int64_t* depth) {
    switch (ImageFormatOf(p, n)) {
    case ImageFormat::png:
        // The width and height follow the 8-byte signature and the length and type of the first
        // chunk, at offsets 16 and 20, so 24 bytes are needed.
        if (n < 24) return false;
        *w = be32(p + 16), *h = be32(p + 20), *depth = 32;
        return true;
    case ImageFormat::gif:
        // The size is two little-endian words after the 6-byte signature: 40 01 gives 320.
        if (n < 10) return false;
        *w = p[6] | p[7] << 8, *h = p[8] | p[9] << 8, *depth = 8;
        return true;
    case ImageFormat::jpeg:
        // The first start-of-frame marker (C0 to CF but C4, C8 and CC) holds the size.
        for (size_t i = 2; i + 9 < n;) {
            // Each turn expects i to stand on a marker; anything else means the segment chain is
            // broken and the size is reported as untold.
            if (p[i] != 0xFF) return false;
            const uint8_t m = p[i + 1];
            // A marker may be preceded by extra FF fill bytes, so step one byte and look again.
            if (m == 0xFF) {
                ++i;
                continue;
            }
            // Past the marker come a 2-byte length, a precision byte, the height, the width and
            // the component count at p[i + 9], which the loop's bound keeps in range. Three
            // components give a depth of 24.
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                *h = p[i + 5] << 8 | p[i + 6], *w = p[i + 7] << 8 | p[i + 8], *depth = 8 * p[i + 9];
                return true;
            }
            // The segment length counts its own two bytes but not the marker's: FF E0 00 10 moves
            // i on by 18. Even a length of 0 moves it by 2, so the loop ends.
            i += 2 + size_t(p[i + 2] << 8 | p[i + 3]);
        }
        return false;
    default:
        return false;
    }
}

// The frame of a new picture mended: a left right of its right takes the right's value, a top below its
// bottom the bottom's.
void mendframe(PicHandle pic) {
    // A picture starts with a 2-byte size word and the 8-byte frame, hence the 10 bytes.
    if (!pic || GetHandleSize(pic) < 10) return;
    // From here the big-endian words are top at 0, left at 2, bottom at 4 and right at 6.
    uint8_t* f = HandlePtr(pic) + 2;
    auto get = [&](int at) { return int16_t(uint16_t(f[at] << 8 | f[at + 1])); };
    auto put = [&](int at, int16_t v) {
        f[at] = uint8_t(uint16_t(v) >> 8);
        f[at + 1] = uint8_t(v);
    };
    // A left of 300 with a right of 100 becomes 100, leaving a frame of no width rather than a
    // negative one.
    if (get(2) > get(6)) put(2, get(6));
    if (get(0) > get(4)) put(0, get(4));
}

// The folder of a location, or "" when it is none.
std::string folderof(int16_t vrefnum, int32_t dirid) {
    std::string f;
    // A directory id of 0 counts as no folder; findimagefile skips the empty string this gives.
    if (dirid == 0 || FSFolderPath(vrefnum, dirid, &f) != noErr) return std::string();
    return f;
}

// The folders a bare image name is looked for in, in order.
std::vector<std::string> imagefolders() {
    std::vector<std::string> folders;
    const AppShellState& shell = mainglobals.appshell;
    // The project's folder comes first, so an image beside the project wins over one of the same
    // name elsewhere.
    if (const ProjectContext* p = shell.currwind.path) {
        int16_t v = 0;
        int32_t d = 0;
        std::string f;
        if (FSRefGetParent(&p->fsref, &v, &d) == noErr && FSFolderPath(v, d, &f) == noErr)
            folders.push_back(f);
    }
    const bool standalone = starstandalone();
    // A standalone without a bundle path adds nothing here; it does not fall back to the working
    // directory.
    if (standalone && shell.mainbundle && *shell.mainbundle) {
        folders.push_back(shell.mainbundle);
    } else if (!standalone) {
        char here[4096];
        if (::getcwd(here, sizeof here)) folders.push_back(here);
    }
    folders.push_back(folderof(shell.defvol, shell.defdir));
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/Pictures");
    if (!standalone) folders.push_back(folderof(shell.appvol, shell.appdir));
    return folders;
}

// The file the text names, as a POSIX path: false when there is none.
bool findimagefile(Handle path, std::string* found) {
    // The handle's text has no terminating zero, so its length comes from the handle's size.
    const std::string given(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    const std::string text = picturepathutf8(given);
    FSRef ref;
    Boolean isfolder = false;
    if (!text.empty() && text[0] == '/') {
        *found = text;
        return FSPathMakeRef(text.c_str(), &ref, &isfolder) == noErr && !isfolder;
    }
    // A colon path is resolved from the bytes as given, not from the UTF-8 text used for the other
    // two forms.
    if (text.find(':') != std::string::npos)
        return picturehfspath(given, found) && FSPathMakeRef(found->c_str(), &ref, &isfolder) == noErr &&
               !isfolder;
    if (text.empty() || text.size() > 255) return false;
    // The first folder holding the file wins. A relative text such as art/cat.png also gets here
    // and is tried below each folder.
    for (const std::string& folder : imagefolders()) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + text;
        if (FSPathMakeRef(candidate.c_str(), &ref, &isfolder) == noErr && !isfolder) {
            *found = candidate;
            return true;
        }
    }
    return false;
}

// The importer subtype of a file without a type of its own, from its name's extension (only the kinds
// whose data does not tell them).
OSType extensiontype(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    // A dot followed by a slash belongs to a folder's name, so /a.b/scan has no extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return 0;
    std::string e = name.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values, which UTF-8 bytes
    // can be.
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (e == "tga" || e == "targa") return kTargaSubtype;
    if (e == "pntg" || e == "mac" || e == "macpaint") return kMacPaintSubtype;
    return 0;
}

// A PICT file's picture, the bytes after its header: no recompression.
int16_t readpictfile(const std::string& name, PicHandle* out) {
    FSRef ref;
    int16_t fork = 0;
    if (FSPathMakeRef(name.c_str(), &ref, nullptr) != noErr || FSOpenFork(&ref, fsRdPerm, &fork) != noErr)
        return kErrBadFileReference;
    int64_t length = 0;
    int16_t err = 0;
    Handle pic = nilhandle;
    if (FSGetForkSize(fork, &length) != noErr) {
        err = kErrBadFileReference;
    } else if (length <= int64_t(kPictFileHeader)) {
        // A file of exactly the header's length is empty too; one more byte passes this test.
        err = kErrPictFileEmpty;
    } else if (length > int64_t(kPictMaxFileBytes) ||
               nomemoryfor(length - int64_t(kPictFileHeader) + kPictLoadSlack)) {
        err = kErrNoMemory;
    } else if (!(pic = NewHandle(Size(length - int64_t(kPictFileHeader))))) {
        err = kErrNoMemory;
    } else {
        uint32_t got = 0;
        const uint32_t want = uint32_t(length - int64_t(kPictFileHeader));
        // A short read counts as a failure, so a partly filled picture is never handed out.
        if (FSReadFork(fork, fsFromStart, int64_t(kPictFileHeader), want, HandlePtr(pic), &got) != noErr ||
            got != want) {
            DisposeHandle(pic);
            pic = nilhandle;
            err = kErrBadFileReference;
        }
    }
    // Every path after the open comes through here, so the fork is closed on errors as well.
    FSCloseFork(fork);
    if (err) return err;
    *out = pic;
    return 0;
}

// Image data (not a picture) through the importers (the subtype names the kind of data that tells none
// by its bytes), then compressPICT: 0 or an error; the data stays the caller's.
int16_t importbytes(const uint8_t* p, size_t n, OSType subtype, PicHandle* out) {
    PicHandle pic = nilhandle;
    const uint8_t* inner = nullptr;
    size_t innerlength = 0;
    // On success p and n are moved to the image inside the wrapper, which lies within the caller's
    // data; the wrapped image must be of a kind ImageFormatOf knows.
    if (qtifimage(p, n, &inner, &innerlength)) {
        if (ImageFormatOf(inner, innerlength) == ImageFormat::unknown) return kErrNoImageImporter;
        p = inner, n = innerlength;
    }
    if (ImageFormatOf(p, n) == ImageFormat::unknown) {
        if (!otherimageformat(p, n, subtype)) return kErrNoImageImporter;
        std::vector<uint32_t> px;
        int32_t w = 0, h = 0;
        if (int16_t err = decodeotherimage(p, n, subtype, &px, &w, &h)) return err;
        // The decoded pixels are still held while the picture is built, so room for another w × h
        // × 4 bytes is asked for first.
        if (nomemoryfor(int64_t(w) * h * 4)) return kErrNoMemory;
        if (OSErr err = PictFromPixels(reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, &pic))
            return errorof(err);
    } else {
        int64_t w = 0, h = 0, depth = 0;
        // The size is judged before decoding: a GIF header claiming 65535 by 65535 ends as
        // kErrNoMemory. When the header does not tell a size, as in a PNG cut to 6 bytes, the
        // decoder gives the verdict.
        if (imagesize(p, n, &w, &h, &depth) && (w * h > kPictMaxPixels || nomemoryfor(w * h * depth / 8)))
            return kErrNoMemory;
        if (OSErr err = ImageToPicture(p, n, &pic)) return errorof(err);
    }
    // The answer can be ignored, since pic holds a usable picture whether or not it was replaced.
    // The frame is mended afterwards so that the final picture gets it.
    compressPICT(&pic);
    mendframe(pic);
    *out = pic;
    return 0;
}

}  // namespace

int16_t GetPICTCompression(PicHandle pic, OSType* codec, int16_t* quality) {
    // On a 0 answer the outs are left untouched, so callers must test the result before reading
    // them.
    if (!pic || !HandleValid(pic)) return 0;
    uint32_t c = 0;
    int32_t q = -1;
    if (PictCompressionInfo(HandlePtr(pic), size_t(GetHandleSize(pic)), &c, &q) != noErr) return 0;
    *codec = c ? c : kRawCodec;
    *quality = c ? int16_t(q) : int16_t(-1);
    return 1;
}

int16_t jpegpicture(PicHandle* pic, int16_t quality) {
    std::vector<uint32_t> px;
    int16_t w = 0, h = 0;
    if (!*pic || !render(*pic, &px, &w, &h)) return 0;
    Handle jpeg = nilhandle;
    // Codec quality is scaled to the JPEG range: 256 gives 25 and 1024 gives 100. The product
    // needs 32 bits, as 1024 × 100 does not fit in int16_t. PictJPEG below is given the unscaled
    // quality, which is what GetPICTCompression later reports.
    int16_t q = int16_t(int32_t(quality) * kJPEGQualityMax / kCodecQualityMax);
    if (PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, q, &jpeg) != noErr) return 0;
    Rect frame{0, 0, h, w};
    PictWriter pw;
    if (PictOpen(&pw, &frame) == noErr)
        PictJPEG(&pw, HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), w, h, &frame, quality);
    DisposeHandle(jpeg);
    PicHandle smaller = PictClose(&pw);
    if (!smaller) return 0;
    // A result of equal size is dropped too, and the caller's handle stays as it was.
    if (GetHandleSize(smaller) >= GetHandleSize(*pic)) {
        KillPicture(smaller);
        return 0;
    }
    KillPicture(*pic);
    *pic = smaller;
    return 1;
}

int16_t compressPICT(PicHandle* pic) {
    int16_t setting = mainglobals.appshell.pictCompression;
    if (setting == kNoRecompression || !*pic) return 0;
    OSType codec = kRawCodec;
    int16_t quality = -1;
    if (!GetPICTCompression(*pic, &codec, &quality)) return 0;
    // With a setting of 768 a JPEG at 512 is left alone, while a setting of 256 tries again. The
    // codec must be tested as well, because a raw picture's quality of -1 is below every setting
    // and would otherwise never be compressed.
    if ((codec == kPictJPEGCodec || codec == kTIFFCodec) && quality <= setting) return 0;
    return jpegpicture(pic, setting);
}

int16_t lowimportimage(Handle path, PicHandle* out, Handle data, OSType subtype) {
    *out = nilhandle;
    if (!path) {
        if (!data || !HandleValid(data) || !HandlePtr(data)) return kErrNoImageImporter;
        const int16_t err = importbytes(HandlePtr(data), size_t(GetHandleSize(data)), subtype, out);
        // Disposed only once the import has succeeded, so a caller can still use or free the data
        // after an error.
        if (err == 0) DisposeHandle(data);
        return err;
    }
    if (!HandleValid(path) || !HandlePtr(path) || GetHandleSize(path) <= 0) return kErrBadFileReference;
    std::string name;
    if (!findimagefile(path, &name)) return kErrBadFileReference;
    FSRef ref;
    FileInfo info{};
    const bool typed =
        FSPathMakeRef(name.c_str(), &ref, nullptr) == noErr && FSGetFinderInfo(&ref, &info) == noErr;
    // A file typed PICT goes straight to readpictfile, without the image importers or
    // compressPICT.
    if (typed && info.fileType == FourCC("PICT")) return readpictfile(name, out);
    std::string bytes;
    if (FSReadWholeFile(name, kPictMaxFileBytes, &bytes) != noErr) return kErrBadFileReference;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // A picture file that carries no type of its own is still read as one.
    if (PictFileOffset(p, bytes.size()) > 0) return readpictfile(name, out);
    // The extension takes precedence over the file's type, so a name ending in .tga is offered as
    // Targa even when the file carries another type.
    const OSType named = extensiontype(name);
    return importbytes(p, bytes.size(), named ? named : typed ? info.fileType : OSType(0), out);
}

int16_t importimage(Handle path, PicHandle* out) {
    return lowimportimage(path, out, nilhandle, 0);
}

int16_t importimageshort(ConstStr255Param name, PicHandle* out) {
    *out = nilhandle;
    // The first byte of a short string is its length, so the text is at most 255 bytes and starts
    // at name + 1.
    Handle text = NewHandle(name[0]);
    if (!text) return kErrNoMemory;
    std::memcpy(HandlePtr(text), name + 1, name[0]);
    // The text is converted within its handle before the lookup; if that fails, its error is
    // returned and no file is looked for.
    int16_t err = twobyte2utfhand(text);
    if (err == 0) err = lowimportimage(text, out, nilhandle, 0);
    if (HandleValid(text)) DisposeHandle(text);
    return err;
}

int16_t importimagedata(Handle data, OSType subtype, PicHandle* out) {
    return lowimportimage(nilhandle, out, data, subtype);
}

int16_t gworldtopict(GWorldPtr world, PicHandle* out) {
    *out = PictFromWorld(world);
    return *out ? 0 : kErrNoMemory;
}

int16_t importpicturebytes(Handle data, OSType type, Handle* out) {
    *out = nilhandle;
    if (!data || !HandleValid(data) || !HandlePtr(data)) return kErrBadImage;
    const uint8_t* p = HandlePtr(data);
    const size_t size = size_t(GetHandleSize(data));
    const size_t at = PictFileOffset(p, size);
    // Data declared as PICT stays on this path even when its bytes are not a picture, and then
    // fails with kErrBadImage instead of being tried as another image kind.
    if (at > 0 || type == FourCC("PICT") || PictValidate(p, size) == noErr) {
        if (PictValidate(p + at, size - at) != noErr) return kErrBadImage;
        if (at > 0) {
            // Source and destination overlap, hence memmove. With a 512-byte header and 10512
            // bytes, 10000 move to the front before the handle is cut to that size. The same
            // handle becomes the result, so the caller must not dispose the data separately.
            std::memmove(HandlePtr(data), p + at, size - at);
            SetHandleSize(data, Size(size - at));
        }
        *out = data;
        return 0;
    }
    return importimagedata(data, type, out);
}

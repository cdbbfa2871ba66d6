// Card and picture images for the export command (see exportimageRT.h).
#include "runtime/picturesio/exportimageRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/files/Files.h"
#include "platform/quartz/Images.h"
#include "platform/quartz/PDF.h"
#include "platform/quartz/PDFWrite.h"
#include "platform/quartz/QDVector.h"
#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/version.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kWorldDepth = 32;
constexpr OSType kPICTType = FourCC("PICT"), kTIFFType = FourCC("TIFF"), kPDFType = FourCC("pdf "),
                 kPDFCreator = FourCC("prvw"), kGIFType = FourCC("GIFf");

// The image exporters by the format word.
struct Exporter {
    int16_t word;
    OSType type;
};
constexpr Exporter kExporters[] = {
    {atom_jpeg, FourCC("JPEG")},      {atom_png, FourCC("PNGf")},  {atom_tiff, kTIFFType},
    {atom_targa, FourCC("TPIC")},     {atom_qtif, FourCC("qtif")}, {atom_bmp, FourCC("BMPf")},
    {atom_photoshop, FourCC("8BPS")}, {atom_gif, kGIFType},
};

OSType exportertype(int16_t word) {
    for (const Exporter& e : kExporters)
        if (e.word == word) return e.type;
    return 0;
}

bool emptyrect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

const PixMap* worldpixels(GWorldPtr world) {
    return GetGWorldPixMap(world);
}

// A new 32-bit world over the rectangle, erased to white; 0 or kErrNoMemory.
int16_t whiteworld(const Rect* rect, GWorldPtr* out) {
    *out = 0;
    if (emptyrect(*rect)) return kErrNoMemory;
    GWorldPtr world = 0;
    if (NewWhiteGWorld(&world, kWorldDepth, rect) != 0 || !world) return kErrNoMemory;
    *out = world;
    return 0;
}

// Copies the rectangle of the source world (both in the same coordinates) into a new world over it.
int16_t cutworld(GWorldPtr source, const Rect* rect, GWorldPtr* out) {
    if (int16_t err = whiteworld(rect, out)) return err;
    const PixMap* from = worldpixels(source);
    const PixMap* to = worldpixels(*out);
    const Rect cut{std::max(rect->top, from->bounds.top), std::max(rect->left, from->bounds.left),
                   std::min(rect->bottom, from->bounds.bottom), std::min(rect->right, from->bounds.right)};
    if (emptyrect(cut)) return 0;
    const int32_t fromrow = PixRowBytes(from), torow = PixRowBytes(to);
    for (int32_t y = cut.top; y < cut.bottom; y++)
        std::memcpy(to->baseAddr + size_t(y - rect->top) * size_t(torow) + size_t(cut.left - rect->left) * 4,
                    from->baseAddr + size_t(y - from->bounds.top) * size_t(fromrow) +
                        size_t(cut.left - from->bounds.left) * 4,
                    size_t(cut.right - cut.left) * 4);
    return 0;
}

// The file's bytes written whole over what it held: false when it cannot be opened or written.
bool writefile(const std::string& path, const uint8_t* lead, size_t leadsize, const uint8_t* data,
               size_t size) {
    if (path.empty()) return false;
    // An existing file is replaced, but not a locked one (nor a folder), whoever runs the program.
    FSRef old{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &old, &folder) == noErr && (folder || FSIsLocked(&old))) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    auto put = [fd](const uint8_t* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w <= 0) return false;
            p += w, n -= size_t(w);
        }
        return true;
    };
    const bool ok = put(lead, leadsize) && put(data, size);
    return ::close(fd) == 0 && ok;
}

void setfiletype(const std::string& path, OSType type, OSType creator) {
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != 0 || folder) return;
    FileInfo info{};
    FSGetFinderInfo(&ref, &info);
    // A type the name's extension already implies needs no Finder information of its own.
    if (info.fileType == type && info.fileCreator == creator) return;
    info.fileType = type;
    info.fileCreator = creator;
    FSSetFinderInfo(&ref, &info);
}

bool bytesof(Handle h, const uint8_t** p, size_t* n) {
    if (!HandleIsLive(h)) return false;
    *p = HandlePtr(h);
    *n = size_t(GetHandleSize(h));
    return true;
}

// The text of the application's information list, else the fallback.
std::string infotext(const char* key, const char* fallback) {
    const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey(key);
    return v && v->kind == CFInfoValue::kString && !v->text.empty() ? v->text : std::string(fallback);
}

// The user's full name: the name part of the passwd entry's GECOS field (up to its first comma), else
// the login name; empty when there is no entry.
std::string longusername() {
    const passwd* entry = getpwuid(getuid());
    if (!entry) return std::string();
    std::string name = entry->pw_gecos ? entry->pw_gecos : "";
    name = name.substr(0, name.find(','));
    return name.empty() && entry->pw_name ? std::string(entry->pw_name) : name;
}

// The card drawing keeps its port at the window's scroll position; the export draws the whole card
// from its top-left corner, so the scroll position is taken to 0, 0 for the drawing and put back.
struct ScrollHold {
    ControlRef h, v;
    int32_t hv, vv;
    explicit ScrollHold(const WindRecord& w)
        : h(w.horcontrol), v(w.vercontrol), hv(GetControl32BitValue(h)), vv(GetControl32BitValue(v)) {
        if (hv) SetControl32BitValue(h, 0);
        if (vv) SetControl32BitValue(v, 0);
    }
    ~ScrollHold() {
        if (hv) SetControl32BitValue(h, hv);
        if (vv) SetControl32BitValue(v, vv);
    }
};

// The current port and device, as they were when made.
struct SavedWorld {
    CGrafPtr port = 0;
    GDHandle device{};
    SavedWorld() { GetGWorld(&port, &device); }
};

// The card being drawn into a world of the whole card, for the scope: the window's scroll held at zero,
// the world current, clipped to `clip`, with the pen normal and, unless transparent, erased with the
// window's background. The port before is current again at the end.
struct CardDrawing {
    const SavedWorld saved;
    const ScrollHold hold;
    CardDrawing(const WindRecord& w, GWorldPtr card, const Rect* whole, const Rect* clip, int16_t transparent)
        : hold(w) {
        SetGWorld(card, 0);
        ClipRect(clip);
        PenNormal();
        NormalizeThemeDrawingState();
        if (!transparent) {
            SetThemeBackground(windowbrush(&w), kWorldDepth, mainglobals.rendering.hascolor != 0);
            EraseRect(whole);
        }
    }
    ~CardDrawing() { SetGWorld(saved.port, saved.device); }
    CardDrawing(const CardDrawing&) = delete;
    CardDrawing& operator=(const CardDrawing&) = delete;
};

// A picture of the world's pixels, recompressed at the setting.
int16_t worldpicture(GWorldPtr world, PicHandle* out) {
    if (int16_t err = gworldtopict(world, out)) return err;
    compressPICT(out);
    return 0;
}

// A copy of the bytes of a handle, or none.
Handle copyof(Handle h) {
    if (!HandleIsLive(h)) return nilhandle;
    Handle c = DebugNewHandle(GetHandleSize(h));
    if (HandleIsLive(c) && GetHandleSize(h) > 0)
        std::memcpy(HandlePtr(c), HandlePtr(h), size_t(GetHandleSize(h)));
    return c;
}

// The raw data of the spot's picture: its stored picture, or the linked file's bytes as they stand (a
// PICT file less its 512-byte lead) with no type unless the name ends in ".pict".
int16_t rawpicture(const uint8_t* spot, bool wholefile, Handle* out, OSType* type) {
    *out = nilhandle;
    *type = kPICTType;
    const Handle list = spotpictalt(reinterpret_cast<const SpotRecord*>(spot));
    const Handle block = HandleValid(list) ? getaltdata(list, altpicture) : nilhandle;
    if (!HandleValid(list) || getStorageMode(list) == 0) {
        if (HandleIsLive(block) && GetHandleSize(block) > 0) *out = copyof(block);
    } else {
        if (!HandleIsLive(block) || GetHandleSize(block) == 0) return kErrNoPicturePath;
        std::string path;
        if (!picturefilepath(block, &path)) return kErrBadFileReference;
        const size_t dot = path.find_last_of("./");
        std::string ext = dot != std::string::npos && path[dot] == '.' ? path.substr(dot) : std::string();
        for (char& c : ext) c = char(std::tolower(uint8_t(c)));
        *type = ext == ".pict" ? kPICTType : 0;
        if (wholefile) {
            std::vector<uint8_t> bytes;
            if (FSReadWholeFile(path, kPictMaxFileBytes, &bytes) != noErr) return kErrBadFileReference;
            // A PICT file keeps one 512-byte lead: the one newimagefile writes.
            const size_t at = *type == kPICTType ? PictFileOffset(bytes.data(), bytes.size()) : 0;
            if (PtrToHand(bytes.data() + at, out, Size(bytes.size() - at)) != 0) return kErrNoMemory;
        }
    }
    if (!*out) {
        PicHandle pic{};
        if (int16_t err = getpdpict(spot, &pic)) return err;
        *out = pic;
        *type = kPICTType;
    }
    return 0;
}

// The spot's picture drawn in its own frame into a world over the rectangle: 0 with none when the spot
// has no picture.
int16_t pictureworld(const uint8_t* spot, const Rect* rect, GWorldPtr* out) {
    *out = 0;
    PictCacheEntry e{};
    if (!getcachepicture(spot, &e)) return 0;
    if (e.kind == pictspotdata || e.kind == pictfromfile) return pictogworld(e.picture, out, rect);
    if (e.kind != pictbuffered || !e.image) return kErrExportFailed;
    // A filtered picture: the pixels of its buffered image, placed at the picture's frame.
    if (int16_t err = whiteworld(rect, out)) return err;
    const PixMap* pm = worldpixels(*out);
    const int32_t row = PixRowBytes(pm);
    const int32_t w = int32_t(CGImageGetWidth(e.image)), h = int32_t(CGImageGetHeight(e.image));
    for (int32_t y = rect->top; y < rect->bottom; y++)
        for (int32_t x = rect->left; x < rect->right; x++) {
            const int32_t ix = x - e.frame.left, iy = y - e.frame.top;
            if (ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
            const uint32_t v = CGImageGetPixel(e.image, size_t(ix), size_t(iy));
            std::memcpy(pm->baseAddr + size_t(y - rect->top) * size_t(row) + size_t(x - rect->left) * 4, &v,
                        4);
        }
    return 0;
}

// The picture the export makes of the world or of the spot's picture (PICT forms).
int16_t spotpicture(const uint8_t* spot, const Rect* rect, PicHandle* out) {
    *out = nilhandle;
    PictCacheEntry e{};
    if (!getcachepicture(spot, &e)) return 0;
    if ((e.kind == pictspotdata || e.kind == pictfromfile) &&
        std::memcmp(&e.frame, rect, sizeof *rect) == 0) {
        *out = copyof(e.picture);
        if (!*out) return kErrNoMemory;
        compressPICT(out);
        return 0;
    }
    GWorldPtr world = 0;
    if (int16_t err = pictureworld(spot, rect, &world)) return err;
    if (!world) return 0;
    const int16_t err = worldpicture(world, out);
    DisposeGWorld(world);
    return err;
}

// Writes or answers the PICT: the file, the variable's data, or the clipboard. The picture is consumed.
int16_t deliverpict(const ExportImageRequest* r, PicHandle pic, Handle* data) {
    if (!pic) return 0;
    if (r->dest == kExportToClipboard) {
        pictoscrap(&pic, 1);
        DebugDisposeHandle(pic);
        return 0;
    }
    if (r->dest == kExportToVariable) {
        *data = pic;
        return 0;
    }
    const int16_t err = newimagefile(r->path, pic, kPICTType);
    DebugDisposeHandle(pic);
    return err;
}

// The request's rectangle where the spot's picture draws it: the image rectangle counts from the
// picture frame's top-left corner, which need not be 0,0 (a picture of spots is framed where they lay).
Rect inpicture(const ExportImageRequest* r) {
    Rect rect = r->rect;
    PictCacheEntry e{};
    if (getcachepicture(r->spot, &e)) OffsetRect(&rect, e.frame.left, e.frame.top);
    return rect;
}

// The card or picture as a world over the request's rectangle; none for a spot without a picture.
int16_t requestworld(const ExportImageRequest* r, GWorldPtr* world) {
    if (!r->spot) return cardtogworld(world, &r->rect, r->transparent);
    const Rect rect = inpicture(r);
    return pictureworld(r->spot, &rect, world);
}

int16_t exportraw(const ExportImageRequest* r, Handle* data) {
    Handle raw{};
    OSType type = kPICTType;
    if (int16_t err = rawpicture(r->spot, r->dest == kExportToFile, &raw, &type)) return err;
    if (!raw) return 0;
    int16_t err = 0;
    if (r->dest == kExportToVariable) {
        *data = raw;
        return 0;
    }
    if (r->dest == kExportToClipboard)
        pictoscrap(&raw, 1);
    else
        err = newimagefile(r->path, raw, type);
    DebugDisposeHandle(raw);
    return err;
}

// The formats whose encoders take the pixels alone, without an option.
struct PlainEncoder {
    OSType type;
    OSErr (*encode)(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowbytes, Handle* out);
};
constexpr PlainEncoder kPlainEncoders[] = {{FourCC("TPIC"), ImageEncodeTGA},
                                           {FourCC("BMPf"), ImageEncodeBMP},
                                           {FourCC("8BPS"), ImageEncodePSD},
                                           {kGIFType, ImageEncodeGIF}};

}  // namespace

int16_t cardtogworld(GWorldPtr* out, const Rect* rect, int16_t transparent) {
    *out = 0;
    if (emptyrect(*rect)) return kErrNoMemory;
    WindRecord& w = mainglobals.appshell.currwind;
    // The whole card from its top-left corner, then the rectangle cut from it.
    const Rect whole{0, 0, std::max<int16_t>(rect->bottom, 1), std::max<int16_t>(rect->right, 1)};
    GWorldPtr card = 0;
    if (int16_t err = whiteworld(&whole, &card)) return err;
    {
        const CardDrawing drawing(w, card, &whole, &whole, transparent);
        backspot(transparent ? 0 : 1);
    }
    const int16_t err = cutworld(card, rect, out);
    DisposeGWorld(card);
    return err;
}

int16_t cardtopict(PicHandle* out, const Rect* rect, int16_t transparent) {
    *out = nilhandle;
    GWorldPtr world = 0;
    if (int16_t err = cardtogworld(&world, rect, transparent)) return err;
    const int16_t err = worldpicture(world, out);
    DisposeGWorld(world);
    return err;
}

int16_t pictogworld(PicHandle pic, GWorldPtr* out, const Rect* rect) {
    if (int16_t err = whiteworld(rect, out)) return err;
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(*out, 0);
    ClipRect(rect);
    DrawPicture(pic, &frame);
    SetGWorld(port, device);
    return 0;
}

int16_t gworldtoimagefile(const std::string& path, GWorldPtr world, OSType type, int16_t option,
                          Handle* data) {
    const PixMap* pm = worldpixels(world);
    if (!pm || !pm->baseAddr) return kErrExportFailed;
    const int32_t w = pm->bounds.right - pm->bounds.left, h = pm->bounds.bottom - pm->bounds.top;
    const int32_t row = PixRowBytes(pm);
    const uint8_t* px = pm->baseAddr;
    Handle bytes{};
    OSErr err = paramErr;
    switch (type) {
    case FourCC("PNGf"):
        err = ImageEncodePNG(px, w, h, row, option != 0, &bytes);
        break;
    case FourCC("TIFF"):
        err = ImageEncodeTIFF(px, w, h, row, option != 0 ? TIFFCompression::packbits : TIFFCompression::none,
                              &bytes);
        break;
    case FourCC("JPEG"):
        err = PictEncodeJPEG(
            px, w, h, row, int16_t(std::clamp<int32_t>(option, 0, kCodecQualityMax) * 100 / kCodecQualityMax),
            &bytes);
        break;
    case FourCC("qtif"): {
        Handle jpeg{};
        const int16_t q = int16_t(std::clamp<int32_t>(option, 0, kCodecQualityMax));
        err = PictEncodeJPEG(px, w, h, row, int16_t(q * 100 / kCodecQualityMax), &jpeg);
        if (!err) {
            err = ImageEncodeQTIF(HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), w, h, q, &bytes);
            DisposeHandle(jpeg);
        }
        break;
    }
    default:
        for (const PlainEncoder& e : kPlainEncoders)
            if (e.type == type) err = e.encode(px, w, h, row, &bytes);
        break;
    }
    if (err || !bytes) return err == memFullErr ? kErrNoMemory : kErrExportFailed;
    if (data) {
        *data = bytes;
        return 0;
    }
    const uint8_t* p = nullptr;
    size_t n = 0;
    bytesof(bytes, &p, &n);
    const bool ok = writefile(path, nullptr, 0, p, n);
    DisposeHandle(bytes);
    return ok ? int16_t(0) : kErrFileNotMade;
}

int16_t newimagefile(const std::string& path, Handle data, OSType type) {
    static constexpr uint8_t kLead[kPictFileHeader] = {};
    const uint8_t* p = nullptr;
    size_t n = 0;
    bytesof(data, &p, &n);
    const bool pict = type == kPICTType;
    if (!writefile(path, pict ? kLead : nullptr, pict ? sizeof kLead : 0, p, n)) return kErrFileNotMade;
    if (type) setfiletype(path, type, 0);
    return 0;
}

int16_t pictoscrap(PicHandle* pic, int16_t raw) {
    if (!pic || !HandleIsLive(*pic)) return 0;
    if (!raw) compressPICT(pic);
    ClipboardSeam& clip = clipboardseam();
    clip.killall();
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(kPICTType, HandlePtr(*pic), int32_t(GetHandleSize(*pic)));
    Rect frame;
    QDGetPictureBounds(*pic, &frame);
    GWorldPtr world = 0;
    if (!emptyrect(frame) && pictogworld(*pic, &world, &frame) == 0) {
        Handle tiff{};
        if (gworldtoimagefile(std::string(), world, kTIFFType, 0, &tiff) == 0 && tiff) {
            clip.PutScrapFlavor(kTIFFType, HandlePtr(tiff), int32_t(GetHandleSize(tiff)));
            DisposeHandle(tiff);
        }
        DisposeGWorld(world);
    }
    return 0;
}

namespace {

// Puts the card's erased background (the world's pixels inside rect) into the page: one filled
// rectangle when it is one colour, else its image (a textured window's shading).
void pdfbackground(GWorldPtr world, const Rect* rect) {
    const PixMap* pm = worldpixels(world);
    const int32_t row = PixRowBytes(pm);
    const Rect cut{std::max(rect->top, pm->bounds.top), std::max(rect->left, pm->bounds.left),
                   std::min(rect->bottom, pm->bounds.bottom), std::min(rect->right, pm->bounds.right)};
    if (emptyrect(cut)) return;
    auto at = [&](int32_t h, int32_t v) {
        uint32_t px;
        std::memcpy(&px,
                    pm->baseAddr + size_t(v - pm->bounds.top) * size_t(row) + size_t(h - pm->bounds.left) * 4,
                    4);
        return px & 0xFFFFFF;
    };
    const uint32_t first = at(cut.left, cut.top);
    bool one = true;
    for (int32_t v = cut.top; v < cut.bottom && one; v++)
        for (int32_t h = cut.left; h < cut.right && one; h++) one = at(h, v) == first;
    if (one) {
        const RGBColor c{uint16_t((first >> 16 & 0xFF) * 0x101), uint16_t((first >> 8 & 0xFF) * 0x101),
                         uint16_t((first & 0xFF) * 0x101)};
        QDVectorFillRect(&cut, &c);
        return;
    }
    const CGImageRef image = CGImageCreateWithPixels(
        pm->baseAddr + size_t(cut.top - pm->bounds.top) * size_t(row) +
            size_t(cut.left - pm->bounds.left) * 4,
        size_t(cut.right - cut.left), size_t(cut.bottom - cut.top), size_t(row), false);
    QDVectorDrawImage(image, &cut);
    CGImageRelease(image);
}

// The bytes of a finished PDF to the file (with its Finder type) or into *data.
int16_t deliverpdf(const std::string& path, const std::vector<uint8_t>& bytes, Handle* data) {
    if (data) return PtrToHand(bytes.data(), data, Size(bytes.size())) == 0 ? int16_t(0) : kErrNoMemory;
    if (!writefile(path, nullptr, 0, bytes.data(), bytes.size())) return kErrFileNotMade;
    setfiletype(path, kPDFType, kPDFCreator);
    return 0;
}

PDFInfo pdfinfo(const std::string& title) {
    PDFInfo info;
    info.title = title;
    info.creator =
        infotext("CFBundleName", "Tolvane") + " " + infotext("CFBundleShortVersionString", kShortVersion);
    info.author = longusername();
    return info;
}

}  // namespace

int16_t drawcardpdf(CGContextRef pdf, const Rect* rect, int16_t transparent) {
    WindRecord& w = mainglobals.appshell.currwind;
    const Rect whole{0, 0, std::max<int16_t>(rect->bottom, 1), std::max<int16_t>(rect->right, 1)};
    GWorldPtr card = 0;
    if (int16_t err = whiteworld(&whole, &card)) return err;
    {
        const CardDrawing drawing(w, card, &whole, rect, transparent);
        QDVectorBegin(pdf, card, Point{rect->top, rect->left});
        if (!transparent) pdfbackground(card, rect);
        // The background's spots, then (unless the background is being edited) the card's, each with
        // its own colour table, drawn into the page by the spot drawing while the flag is up.
        RenderingState& r = mainglobals.rendering;
        r.pdfexporting = 1;
        r.pdfcontext = pdf;
        r.curclut = w.backclut;
        drawspot(w.backspots);
        if (!w.theback) {
            r.curclut = w.cardclut;
            drawspot(w.cardspots);
        }
        r.pdfexporting = 0;
        r.pdfcontext = nullptr;
        QDVectorEnd();
    }
    DisposeGWorld(card);
    return 0;
}

int16_t cardtopdf(const std::string& path, const std::string& title, const Rect* rect, int16_t transparent,
                  Handle* data) {
    if (emptyrect(*rect)) return kErrNoMemory;
    if (!windowUsesQuartz(&mainglobals.appshell.currwind)) {
        // A window drawn through QuickDraw alone: the page is the card's image, as the window shows it.
        GWorldPtr world = 0;
        if (int16_t err = cardtogworld(&world, rect, transparent)) return err;
        const int16_t err = gworldtopdf(path, title, world, data);
        DisposeGWorld(world);
        return err;
    }
    const PDFInfo info = pdfinfo(title);
    std::vector<uint8_t> bytes;
    const CGRect box = CGRectMake(0, 0, rect->right - rect->left, rect->bottom - rect->top);
    CGContextRef pdf = CGPDFContextCreateWithBytes(&box, data ? nullptr : &info, &bytes);
    if (!pdf) return kErrNoMemory;
    CGPDFContextBeginPage(pdf);
    const int16_t drawn = drawcardpdf(pdf, rect, transparent);
    const int32_t closed = CGPDFContextClose(pdf);
    CGContextRelease(pdf);
    if (drawn) return drawn;
    if (closed != 0) return kErrNoMemory;
    return deliverpdf(path, bytes, data);
}

int16_t gworldtopdf(const std::string& path, const std::string& title, GWorldPtr world, Handle* data) {
    const PixMap* pm = worldpixels(world);
    if (!pm || !pm->baseAddr) return kErrNoMemory;
    const int32_t w = pm->bounds.right - pm->bounds.left, h = pm->bounds.bottom - pm->bounds.top;
    const PDFInfo info = pdfinfo(title);
    std::vector<uint8_t> bytes;
    if (PDFWriteImage(pm->baseAddr, w, h, PixRowBytes(pm), data ? nullptr : &info, &bytes) != 0)
        return kErrNoMemory;
    return deliverpdf(path, bytes, data);
}

int16_t picturetopdf(Handle pic, Handle* data) {
    *data = nilhandle;
    if (!HandleIsLive(pic)) return kErrBadImage;
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    if (emptyrect(frame)) return kErrBadImage;
    GWorldPtr world = 0;
    if (int16_t err = pictogworld(pic, &world, &frame)) return err;
    const int16_t err = gworldtopdf(std::string(), std::string(), world, data);
    DisposeGWorld(world);
    return err;
}

int16_t pdftoscrap(Handle pdf) {
    if (!HandleIsLive(pdf)) return 0;
    ClipboardSeam& clip = clipboardseam();
    clip.killall();
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(kScrapFlavorTypePDF, HandlePtr(pdf), int32_t(GetHandleSize(pdf)));
    return 0;
}

int16_t getpdpict(const uint8_t* spot, PicHandle* out) {
    *out = nilhandle;
    PictCacheEntry e{};
    if (!getcachepicture(spot, &e)) return 0;
    if (e.kind == pictspotdata || e.kind == pictfromfile) {
        *out = copyof(e.picture);
        return *out ? int16_t(0) : kErrNoMemory;
    }
    return spotpicture(spot, &e.frame, out);
}

int16_t exportimage(const ExportImageRequest* r, Handle* data) {
    *data = nilhandle;
    if (r->raw) return exportraw(r, data);
    const int16_t f = r->format;
    if (f == atom_clipboard && r->dest == kExportToClipboard && !r->spot &&
        windowUsesQuartz(&mainglobals.appshell.currwind)) {
        // A window drawn through Quartz gives the clipboard the card's PDF, and no picture.
        Handle pdf{};
        if (int16_t err = cardtopdf(std::string(), std::string(), &r->rect, r->transparent, &pdf)) return err;
        pdftoscrap(pdf);
        DisposeHandle(pdf);
        return 0;
    }
    if (f == atom_file || f == atom_pict || (f == atom_clipboard && r->dest == kExportToClipboard)) {
        PicHandle pic{};
        const Rect rect = r->spot ? inpicture(r) : r->rect;
        const int16_t err =
            r->spot ? spotpicture(r->spot, &rect, &pic) : cardtopict(&pic, &rect, r->transparent);
        if (err) return err;
        return deliverpict(r, pic, data);
    }
    const OSType type = exportertype(f);
    const bool pdf = f == atom_pdf && !r->spot;
    if (!type && !pdf) return 0;  // a word that names no format, or a PDF of a picture: nothing is exported
    std::string title =
        r->path.substr(r->path.find_last_of('/') == std::string::npos ? 0 : r->path.find_last_of('/') + 1);
    if (pdf)
        return cardtopdf(r->path, title, &r->rect, r->transparent,
                         r->dest == kExportToVariable ? data : nullptr);
    GWorldPtr world = 0;
    if (int16_t err = requestworld(r, &world)) return err;
    if (!world) return 0;
    const int16_t err =
        gworldtoimagefile(r->path, world, type, r->option, r->dest == kExportToVariable ? data : nullptr);
    DisposeGWorld(world);
    return err;
}

void exportpicturerect(const uint8_t* spot, Rect* rect) {
    const Handle list = spotpictalt(reinterpret_cast<const SpotRecord*>(spot));
    *rect = HandleValid(list) ? GetImageRect(list) : Rect{};
    if (emptyrect(*rect)) {
        // A picture without its rectangle: its frame.
        PictCacheEntry e{};
        *rect = getcachepicture(spot, &e) ? e.frame : Rect{};
    }
}

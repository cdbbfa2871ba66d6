// Image files turned into pixels and pictures through libpng, libjpeg-turbo, libtiff and giflib.
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/QDInternal.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kPNGMagic[] = {0x89, 'P', 'N', 'G'};
constexpr uint8_t kJPEGMagic[] = {0xFF, 0xD8};
constexpr uint8_t kGIFMagic[] = {'G', 'I', 'F', '8'};
constexpr uint8_t kTIFFLittle[] = {'I', 'I', 42, 0};
constexpr uint8_t kTIFFBig[] = {'M', 'M', 0, 42};

// The length test comes first, so data shorter than the signature is refused before memcmp reads
// any of it.
template <size_t N> bool starts(const uint8_t* d, size_t n, const uint8_t (&m)[N]) {
    return n >= N && std::memcmp(d, m, N) == 0;
}

// An empty size counts as too large, so a GIF with a zero-wide screen ends as memFullErr. The
// INT16_MAX limits matter because the sizes later become 16-bit Rect coordinates.
bool toolarge(int64_t w, int64_t h) {
    return w <= 0 || h <= 0 || w * h > kPictMaxPixels || w > INT16_MAX || h > INT16_MAX;
}

// One 8-bit channel composited over white by its alpha.
uint32_t overwhite(uint32_t c, uint32_t a) {
    // The 127 rounds to the nearest value instead of down: c = 10 at a = 100 gives 1000 + 39525 =
    // 40525, which alone divides to 158, and with the 127 to 159.
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// The alpha is spent here and the top byte stays 0: any colour at a = 0 becomes 0x00FFFFFF, and
// opaque red becomes 0x00FF0000.
uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (overwhite(r, a) << 16) | (overwhite(g, a) << 8) | overwhite(b, a);
}

// ---- PNG ----
// The source and what the decoder holds; it lives in memory that a failure's jump leaves intact.
struct PNGSource {
    const uint8_t* d;
    size_t n, p;
    // The output belongs to this struct until decoding succeeds, so the failure path can find and
    // release it.
    Ptr out = nullptr;
    // The result a jump reports. It stands for damage unless the code sets another error just
    // before calling png_error.
    OSErr err = kPictDamagedErr;
    // Kept here and not as a local made after setjmp, so the vector is destroyed normally when
    // decodepng returns after a jump.
    std::vector<png_bytep> rows;
};

// p never passes n, so n - p cannot wrap. A request for more than is left does not return:
// png_error leads through pngfail back to the setjmp in decodepng.
void pngread(png_structp png, png_bytep out, png_size_t len) {
    PNGSource* s = static_cast<PNGSource*>(png_get_io_ptr(png));
    if (len > s->n - s->p) png_error(png, "short");
    std::memcpy(out, s->d + s->p, len);
    s->p += len;
}

// Warnings are dropped and decoding goes on; only errors end it.
void pngquiet(png_structp, png_const_charp) {}
// A failure goes straight back to the caller's setjmp: the library's own handler would print its report
// on the standard error first, also after a handler of ours that returned.
[[noreturn]] void pngfail(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

OSErr decodepng(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngfail, pngquiet);
    if (!png) return memFullErr;
    png_infop info = png_create_info_struct(png);
    PNGSource src{data, size, 0};
    // setjmp answers 0 on the first pass and 1 when pngfail jumps, so this block serves both a
    // failed info allocation and every later libpng error. The read struct, and the output if
    // there is one, are released here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (src.out) DisposePtr(src.out);
        return src.err;
    }
    png_set_read_fn(png, &src, pngread);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the size is used for any allocation. The error is stored first because
    // png_error does not come back.
    if (toolarge(w, h)) {
        src.err = memFullErr;
        png_error(png, "large");
    }
    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    // 16-bit channels are cut to 8 and grey is widened to three channels. The 0xFF filler gives
    // images without alpha an opaque fourth byte. Together they make every pixel exactly 4 bytes,
    // which the allocation and the row pointers below rely on.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformation calls and precede the reading, as it makes them take effect
    // on the row layout.
    png_read_update_info(png, info);
    src.out = NewPtr(Size(int64_t(w) * h * 4));
    if (!src.out) {
        src.err = memFullErr;
        png_error(png, "memory");
    }
    // Interlaced images are read whole; the rows go straight into the output and are converted after.
    src.rows.resize(h);
    // Each row starts w * 4 bytes after the last: for w = 10, row 3 begins at byte 120.
    for (png_uint_32 y = 0; y < h; y++)
        src.rows[y] = reinterpret_cast<png_bytep>(src.out) + size_t(y) * w * 4;
    png_read_image(png, src.rows.data());
    Ptr out = src.out;
    // This can still jump: a file cut off after its last pixel row is refused, and the finished
    // pixels are released by the block above.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    uint8_t* b = reinterpret_cast<uint8_t*>(out);
    // Converts in place: all four bytes are read into v before the same four are overwritten, from
    // R, G, B, A bytes to one native 0x00RRGGBB word.
    for (size_t i = 0; i < size_t(w) * h; i++) {
        uint32_t v = pack(b[i * 4], b[i * 4 + 1], b[i * 4 + 2], b[i * 4 + 3]);
        std::memcpy(b + i * 4, &v, 4);
    }
    *pixels = out;
    *width = int32_t(w);
    *height = int32_t(h);
    return noErr;
}

// ---- GIF ----
struct GIFSource {
    const uint8_t* d;
    size_t n, p;
};

int gifread(GifFileType* gif, GifByteType* out, int len) {
    GIFSource* s = static_cast<GIFSource*>(gif->UserData);
    // Near the end fewer bytes than asked are handed over, and the count returned tells giflib so.
    // A negative length counts as zero.
    size_t k = std::min(size_t(len < 0 ? 0 : len), s->n - s->p);
    std::memcpy(out, s->d + s->p, k);
    s->p += k;
    return int(k);
}

OSErr decodegif(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height) {
    GIFSource src{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, gifread, &error);
    if (!gif) return kPictDamagedErr;
    OSErr err = kPictDamagedErr;
    // The limit applies to the logical screen, not to the first image, because the output has the
    // screen's size.
    if (toolarge(gif->SWidth, gif->SHeight)) {
        err = memFullErr;
    } else if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        // The first image drawn on the screen's background (transparent pixels white).
        const SavedImage& im = gif->SavedImages[0];
        // The image's own colour table goes before the screen's. With neither, nothing is
        // allocated and the damaged error stands.
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        // A file without a graphics control block keeps this value, which no pixel index equals,
        // so nothing is treated as transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        int32_t w = gif->SWidth, h = gif->SHeight;
        Ptr out = map ? NewPtr(Size(int64_t(w) * h * 4)) : nullptr;
        if (out) {
            uint32_t* px = reinterpret_cast<uint32_t*>(out);
            // Pixels skipped below, and parts of the screen the image does not cover, keep this
            // white.
            for (int64_t i = 0; i < int64_t(w) * h; i++) px[i] = 0xFFFFFF;
            const GifImageDesc& d = im.ImageDesc;
            for (int32_t y = 0; y < d.Height; y++)
                for (int32_t x = 0; x < d.Width; x++) {
                    int32_t tx = d.Left + x, ty = d.Top + y;
                    // An image may reach past the screen: at Left 90 and 20 wide on a 100-wide
                    // screen, columns 0 to 9 are drawn and 10 to 19 dropped.
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    int idx = im.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                    // An index beyond the table is left white and not looked up: with 4 colours,
                    // index 4 is already skipped.
                    if (idx == gcb.TransparentColor || idx >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[idx];
                    px[size_t(ty) * size_t(w) + size_t(tx)] =
                        (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
                }
            *pixels = out;
            *width = w;
            *height = h;
            err = noErr;
        } else if (map) {
            err = memFullErr;
        }
    }
    // Closing frees the saved images and colour tables, so it comes after the last use of im and
    // map. It runs for refused files too.
    DGifCloseFile(gif, &error);
    return err;
}

// ---- TIFF ----
struct TIFFSource {
    const uint8_t* d;
    size_t n;
    toff_t p;
};

tmsize_t tiffread(thandle_t h, void* out, tmsize_t len) {
    TIFFSource* s = static_cast<TIFFSource*>(h);
    // A seek may leave the position past the end; without this test n - p would wrap to a huge
    // count.
    if (len < 0 || s->p > s->n) return 0;
    size_t k = std::min(size_t(len), size_t(s->n - s->p));
    std::memcpy(out, s->d + s->p, k);
    s->p += k;
    return tmsize_t(k);
}
tmsize_t tiffwrite(thandle_t, void*, tmsize_t) {
    return 0;
}
// Offsets are unsigned, so a backward move arrives wrapped and the addition wraps it back: 100
// plus the unsigned form of -10 gives 90. The position is not limited here; tiffread answers 0
// bytes beyond the end.
toff_t tiffseek(thandle_t h, toff_t off, int whence) {
    TIFFSource* s = static_cast<TIFFSource*>(h);
    toff_t base = whence == SEEK_CUR ? s->p : whence == SEEK_END ? toff_t(s->n) : 0;
    s->p = base + off;
    return s->p;
}
// Nothing to close, since the bytes belong to the caller. The TIFF writer below shares this
// callback.
int tiffclose(thandle_t) {
    return 0;
}
toff_t tiffsize(thandle_t h) {
    return toff_t(static_cast<TIFFSource*>(h)->n);
}
void tiffquiet(const char*, const char*, va_list) {}

OSErr decodetiff(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height) {
    // These handlers are global to libtiff, not tied to one file, and stay set after the call.
    TIFFSetErrorHandler(tiffquiet);
    TIFFSetWarningHandler(tiffquiet);
    TIFFSource src{data, size, 0};
    // The m in the mode turns off memory mapping, so the file is read through tiffread.
    TIFF* tif = TIFFClientOpen("image", "rm", &src, tiffread, tiffwrite, tiffseek, tiffclose, tiffsize,
                               nullptr, nullptr);
    if (!tif) return kPictDamagedErr;
    // A missing size tag leaves its 0 here, which toolarge then refuses.
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    OSErr err = kPictDamagedErr;
    if (toolarge(w, h)) {
        err = memFullErr;
    } else if (Ptr out = NewPtr(Size(int64_t(w) * h * 4))) {
        uint32_t* px = reinterpret_cast<uint32_t*>(out);
        // Asks for the top row first, as the other decoders give it. The final 0 tells libtiff not
        // to stop at the first error, so a partly damaged image can still be accepted.
        if (TIFFReadRGBAImageOriented(tif, w, h, px, ORIENTATION_TOPLEFT, 0)) {
            for (size_t i = 0; i < size_t(w) * h; i++) {
                uint32_t v = px[i];
                // libtiff keeps red in the lowest byte, so the channels change places: opaque red
                // goes from 0xFF0000FF to 0x00FF0000.
                px[i] = pack(TIFFGetR(v), TIFFGetG(v), TIFFGetB(v), TIFFGetA(v));
            }
            *pixels = out;
            *width = int32_t(w);
            *height = int32_t(h);
            err = noErr;
        } else {
            DisposePtr(out);
        }
    } else {
        err = memFullErr;
    }
    TIFFClose(tif);
    return err;
}

// A TIFF being written into a string.
struct TIFFSink {
    std::string* bytes;
    // Kept apart from the string's length, because libtiff seeks back to fill in offsets it wrote
    // earlier.
    toff_t p;
};
tmsize_t sinkread(thandle_t, void*, tmsize_t) {
    return 0;
}
tmsize_t sinkwrite(thandle_t h, void* data, tmsize_t len) {
    TIFFSink* s = static_cast<TIFFSink*>(h);
    if (len < 0) return 0;
    const size_t end = size_t(s->p) + size_t(len);
    // The string only grows. Writing 4 bytes at position 4 of 100 leaves the length at 100;
    // writing 10 at position 120 makes it 130, with zeros from 100 to 119.
    if (s->bytes->size() < end) s->bytes->resize(end);
    std::memcpy(s->bytes->data() + s->p, data, size_t(len));
    s->p = end;
    return len;
}
toff_t sinkseek(thandle_t h, toff_t off, int whence) {
    TIFFSink* s = static_cast<TIFFSink*>(h);
    const toff_t base = whence == SEEK_CUR ? s->p : whence == SEEK_END ? toff_t(s->bytes->size()) : 0;
    s->p = base + off;
    return s->p;
}
toff_t sinksize(thandle_t h) {
    return toff_t(static_cast<TIFFSink*>(h)->bytes->size());
}

}  // namespace

namespace {

// The picture drawn at its frame's size over white into 8-bit RGB rows, handed to `row` one by one
// (false from it stops with memFullErr): kPictDamagedErr for a damaged picture or an empty frame,
// memFullErr for a frame of more than kPictMaxPixels.
template <class Begin, class Row> OSErr drawrgbrows(PicHandle pic, Begin begin, Row row) {
    PictHeaderInfo info{};
    // The handle is tested before it is dereferenced for its header.
    if (!HandleIsLive(pic) || PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info) != noErr)
        return kPictDamagedErr;
    const int32_t w = info.frame.right - info.frame.left, h = info.frame.bottom - info.frame.top;
    if (w <= 0 || h <= 0) return kPictDamagedErr;
    if (toolarge(uint32_t(w), uint32_t(h))) return memFullErr;
    // Rect takes top, left, bottom, right, so the height comes before the width.
    const Rect r{0, 0, int16_t(h), int16_t(w)};
    GWorldPtr world = 0;
    if (NewWhiteGWorld(&world, 32, &r) != noErr) return memFullErr;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(world, 0);
    OSErr err = DrawPictureChecked(pic, &r);
    // The caller's port is put back before the drawing's error is looked at, so a failed picture
    // does not leave the world current.
    SetGWorld(saved, device);
    PixMapHandle pm = GetGWorldPixMap(world);
    if (!err && pm && LockPixels(pm)) {
        const uint8_t* base = GetPixBaseAddr(pm);
        // The long row size is used when it is set; otherwise the two top bits of rowBytes are
        // masked off, as they are flags and not part of the size.
        const size_t rowbytes = pm->rowBytesLong ? size_t(pm->rowBytesLong) : size_t(pm->rowBytes & 0x3FFF);
        // begin runs only once the picture has been drawn, so a writer may never have been started
        // when an error comes back. If begin fails, the loop below does no rows.
        if (!begin(w, h)) err = memFullErr;
        std::vector<uint8_t> line(size_t(w) * 3);
        for (int32_t y = 0; y < h && !err; y++) {
            qdi::rgbrow(base, w, rowbytes, y, false, line.data());
            if (!row(y, line.data())) err = memFullErr;
        }
        UnlockPixels(pm);
    } else if (!err) {
        err = memFullErr;
    }
    DisposeGWorld(world);
    return err;
}

// A PNG is written strictly forward, so appending is enough and no position is kept as the TIFF
// sink does.
void pngwrite(png_structp png, png_bytep data, png_size_t len) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), len);
}
void pngflush(png_structp) {}

}  // namespace

OSErr PictureToTIFF(PicHandle pic, std::string* tiff) {
    tiff->clear();
    TIFFSetErrorHandler(tiffquiet);
    TIFFSetWarningHandler(tiffquiet);
    TIFFSink sink{tiff, 0};
    TIFF* tif = nullptr;
    auto begin = [&](int32_t w, int32_t h) {
        tif = TIFFClientOpen("image", "w", &sink, sinkread, sinkwrite, sinkseek, tiffclose, sinksize, nullptr,
                             nullptr);
        if (!tif) return false;
        qdi::rgbtifffields(tif, w, h);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The whole image goes into one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
        return true;
    };
    auto row = [&](int32_t y, uint8_t* line) { return TIFFWriteScanline(tif, line, uint32_t(y), 0) >= 0; };
    const OSErr err = drawrgbrows(pic, begin, row);
    // tif is still null when drawrgbrows failed before calling begin. Closing writes what is still
    // pending through sinkwrite, so the sink must still exist and the string may be cleared only
    // afterwards.
    if (tif) TIFFClose(tif);
    if (err) tiff->clear();
    return err;
}

OSErr PictureToPNG(PicHandle pic, std::string* png) {
    png->clear();
    png_structp w = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngfail, pngquiet);
    if (!w) return memFullErr;
    png_infop info = png_create_info_struct(w);
    if (!info) {
        png_destroy_write_struct(&w, nullptr);
        return memFullErr;
    }
    // libpng reports a failure by jumping back here; nothing with a destructor is made between the two.
    if (setjmp(png_jmpbuf(w))) {
        png_destroy_write_struct(&w, &info);
        png->clear();
        return memFullErr;
    }
    png_set_write_fn(w, png, pngwrite, pngflush);
    auto begin = [&](int32_t width, int32_t height) {
        png_set_IHDR(w, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(w, info);
        return true;
    };
    auto row = [&](int32_t, uint8_t* line) {
        png_write_row(w, line);
        return true;
    };
    const OSErr err = drawrgbrows(pic, begin, row);
    // The end of the stream is written only after every row went in; after an error the partial
    // bytes are dropped below.
    if (!err) png_write_end(w, info);
    png_destroy_write_struct(&w, &info);
    if (err) png->clear();
    return err;
}

// The order of the tests does not matter, since the signatures differ in their first byte.
ImageFormat ImageFormatOf(const uint8_t* data, size_t size) {
    if (!data) return ImageFormat::unknown;
    if (starts(data, size, kPNGMagic)) return ImageFormat::png;
    if (starts(data, size, kJPEGMagic)) return ImageFormat::jpeg;
    if (starts(data, size, kGIFMagic)) return ImageFormat::gif;
    if (starts(data, size, kTIFFLittle) || starts(data, size, kTIFFBig)) return ImageFormat::tiff;
    return ImageFormat::unknown;
}

// On success the caller owns the pixels and must release them with DisposePtr. Unrecognised or
// null data answers paramErr.
OSErr ImageDecode(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height) {
    *pixels = nullptr;
    switch (ImageFormatOf(data, size)) {
    case ImageFormat::png:
        return decodepng(data, size, pixels, width, height);
    case ImageFormat::jpeg:
        return PictDecodeJPEG(data, size, pixels, width, height);
    case ImageFormat::gif:
        return decodegif(data, size, pixels, width, height);
    case ImageFormat::tiff:
        return decodetiff(data, size, pixels, width, height);
    default:
        return paramErr;
    }
}

OSErr PictFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PicHandle* out) {
    *out = nilhandle;
    // Must come before the casts to int16_t: a width of 40000 would turn into -25536.
    if (toolarge(width, height)) return paramErr;
    GWorldPtr world = 0;
    Rect b{0, 0, int16_t(height), int16_t(width)};
    OSErr err = NewGWorldFromPtr(&world, 32, &b, nilhandle, 0, 0, const_cast<uint8_t*>(pixels), rowBytes);
    if (err) return err;
    *out = PictFromWorld(world);
    // The world is released only after the picture has been made from it, whether or not that
    // worked.
    DisposeGWorld(world);
    return *out ? noErr : memFullErr;
}

OSErr ImageToPicture(const uint8_t* data, size_t size, PicHandle* out) {
    *out = nilhandle;
    Ptr pixels = nullptr;
    int32_t w = 0, h = 0;
    // A JPEG is decoded too, although its pixels are thrown away: this refuses a damaged file and
    // supplies the size for the frame.
    OSErr err = ImageDecode(data, size, &pixels, &w, &h);
    if (err) return err;
    if (ImageFormatOf(data, size) == ImageFormat::jpeg) {
        // A JPEG stays compressed: the picture holds its bytes as they are.
        DisposePtr(pixels);
        Rect frame{0, 0, int16_t(h), int16_t(w)};
        PictWriter pw;
        if (PictOpen(&pw, &frame) == noErr) PictJPEG(&pw, data, size, int16_t(w), int16_t(h), &frame);
        *out = PictClose(&pw);
        return *out ? noErr : memFullErr;
    }
    // Decoded rows have no padding, so a row is w * 4 bytes. The pixels must last until this
    // returns and are then released on success and failure alike.
    err = PictFromPixels(reinterpret_cast<const uint8_t*>(pixels), w, h, w * 4, out);
    DisposePtr(pixels);
    return err;
}

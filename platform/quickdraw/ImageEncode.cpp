// Pixels written as image files (see ImageEncode.h).
#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/QDInternal.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The guard shared by the encoders that take pixels. The product is taken in 64 bits because width
// × 4 leaves int32_t from a width of 536,870,912 on. A negative rowBytes fails the same
// comparison, so the casts to size_t in pixelat don't meet one.
bool badsize(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes) {
    return !pixels || width <= 0 || height <= 0 || int64_t(rowBytes) < int64_t(width) * 4;
}

// memcpy puts no alignment demand on pixels or rowBytes. The mask drops the unused top byte, so
// pixels that differ only there count as one colour in the GIF palette.
uint32_t pixelat(const uint8_t* pixels, int32_t rowBytes, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, pixels + size_t(y) * size_t(rowBytes) + size_t(x) * 4, 4);
    return v & 0xFFFFFF;
}

// The encoders set *out to nilhandle first and come here last, so a failure on the way leaves nil
// and not half a file. The handle holds a copy, which outlives the vector.
OSErr tohandle(const std::vector<uint8_t>& bytes, Handle* out) {
    return PtrToHand(bytes.data(), out, Size(bytes.size()));
}

// Shifting makes the order independent of the processor's. Only the low 16 bits count: 0x12345 is
// written as 45 23.
void put16le(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32le(std::vector<uint8_t>& b, uint32_t v) {
    put16le(b, v & 0xFFFF), put16le(b, v >> 16);
}
void put16be(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v));
}
// The high half goes first: 72 << 16, which is 0x00480000, is written as 00 48 00 00.
void put32be(std::vector<uint8_t>& b, uint32_t v) {
    put16be(b, v >> 16), put16be(b, v & 0xFFFF);
}

// ---- PNG ----
struct PNGSink {
    std::vector<uint8_t> bytes;
};
// Appending is enough, as libpng writes its file strictly from front to back; the TIFF sink below
// needs a position.
void pngwrite(png_structp png, png_bytep data, png_size_t len) {
    auto* s = static_cast<PNGSink*>(png_get_io_ptr(png));
    s->bytes.insert(s->bytes.end(), data, data + len);
}
void pngflush(png_structp) {}
void pngquiet(png_structp, png_const_charp) {}
// A failure goes straight back to the caller's setjmp: the library's own handler would print its report
// on the standard error first, also after a handler of ours that returned.
[[noreturn]] void pngfail(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

// ---- TIFF ----
// The file being written in memory: libtiff seeks back to patch its directory offsets.
struct TIFFSink {
    std::vector<uint8_t> bytes;
    // A seek may leave this beyond the end: a read there gives 0 bytes, and a write fills the gap
    // with zeros.
    size_t at = 0;
};
tmsize_t tiffread(thandle_t h, void* out, tmsize_t len) {
    auto* s = static_cast<TIFFSink*>(h);
    // The test for the end comes first because the sizes are unsigned: with at past the end, the
    // subtraction would wrap to a huge count.
    const size_t n = s->at >= s->bytes.size() ? 0 : std::min(size_t(len), s->bytes.size() - s->at);
    if (n) std::memcpy(out, s->bytes.data() + s->at, n);
    s->at += n;
    return tmsize_t(n);
}
tmsize_t tiffwrite(thandle_t h, void* data, tmsize_t len) {
    auto* s = static_cast<TIFFSink*>(h);
    // Grows only for a write that passes the end. With 100 bytes held, 4 bytes written at position
    // 4 replace what is there and the size stays 100.
    if (s->at + size_t(len) > s->bytes.size()) s->bytes.resize(s->at + size_t(len));
    std::memcpy(s->bytes.data() + s->at, data, size_t(len));
    s->at += size_t(len);
    return len;
}
toff_t tiffseek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TIFFSink*>(h);
    const int64_t base = whence == SEEK_CUR   ? int64_t(s->at)
                         : whence == SEEK_END ? int64_t(s->bytes.size())
                                              : 0;
    // toff_t is unsigned, so a negative offset arrives wrapped; the cast gives its sign back, and
    // -8 from an end of 100 leads to 92. A target before the start is refused and the position
    // kept.
    const int64_t to = base + int64_t(off);
    if (to < 0) return toff_t(-1);
    s->at = size_t(to);
    return toff_t(to);
}
// Nothing to release: the sink is a local of ImageEncodeTIFF, which still reads its bytes after
// TIFFClose.
int tiffclose(thandle_t) {
    return 0;
}
toff_t tiffsize(thandle_t h) {
    return toff_t(static_cast<TIFFSink*>(h)->bytes.size());
}
// 0 says that the data can't be mapped, which sends libtiff to tiffread.
int tiffmap(thandle_t, void**, toff_t*) {
    return 0;
}
void tiffunmap(thandle_t, void*, toff_t) {}
void tiffquiet(const char*, const char*, va_list) {}

// ---- GIF ----
int gifwrite(GifFileType* gif, const GifByteType* data, int len) {
    auto* s = static_cast<std::vector<uint8_t>*>(gif->UserData);
    s->insert(s->end(), data, data + len);
    // giflib compares this count with len and takes a difference as a failed write.
    return len;
}

}  // namespace

// The caller adds compression, strips and resolution itself, and has to set all fields before the
// first scanline. TIFFSetField is variadic, so an argument's type must be the one libtiff reads
// for that tag; hence the casts.
void qdi::rgbtifffields(TIFF* tif, int32_t width, int32_t height) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
}

OSErr ImageEncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool interlaced,
                     Handle* out) {
    *out = nilhandle;
    if (badsize(pixels, width, height, rowBytes)) return paramErr;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngfail, pngquiet);
    if (!png) return memFullErr;
    png_infop info = png_create_info_struct(png);
    PNGSink sink;
    // sink, image and rows are constructed before setjmp, so a jump out of libpng skips no
    // destructor and the ordinary return releases them.
    std::vector<uint8_t> image(size_t(width) * 3 * size_t(height));
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // setjmp gives 0 at first and 1 when pngfail jumps back from a libpng call below, which leads
    // to the same cleanup as a missing info. png and info aren't assigned between setjmp and such
    // a jump, so both are still valid here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return kImageEncodeFailed;
    }
    png_set_write_fn(png, &sink, pngwrite, pngflush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // All rows are converted before any is written, because Adam7 goes over the image in seven
    // passes. rows points into image, which must not be resized before png_write_png is done.
    for (int32_t y = 0; y < height; y++) {
        rows[size_t(y)] = image.data() + size_t(y) * size_t(width) * 3;
        // The flag is false for red first; BMP and TGA store blue first and pass true.
        qdi::rgbrow(pixels, width, size_t(rowBytes), y, false, rows[size_t(y)]);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return tohandle(sink.bytes, out);
}

OSErr ImageEncodeTIFF(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      TIFFCompression compression, Handle* out) {
    *out = nilhandle;
    if (badsize(pixels, width, height, rowBytes)) return paramErr;
    // These handlers belong to the whole process and stay installed after the return.
    TIFFSetErrorHandler(tiffquiet);
    TIFFSetWarningHandler(tiffquiet);
    TIFFSink sink;
    // No file is opened: "image" is only a label for messages, and the m in the mode turns memory
    // mapping off.
    TIFF* tif = TIFFClientOpen("image", "wm", &sink, tiffread, tiffwrite, tiffseek, tiffclose, tiffsize,
                               tiffmap, tiffunmap);
    if (!tif) return memFullErr;
    qdi::rgbtifffields(tif, width, height);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The enum's value goes to libtiff as it is, so the constants of TIFFCompression must equal
    // libtiff's own compression codes.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, int(compression));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    // The resolutions must be written as doubles: libtiff reads a double from the variadic
    // arguments, and a plain 72 would be misread.
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = true;
    for (int32_t y = 0; y < height && ok; y++) {
        qdi::rgbrow(pixels, width, size_t(rowBytes), y, false, row.data());
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    // The directory is written into sink here, so the bytes are complete only now. It also runs
    // after a failed row, to free tif.
    TIFFClose(tif);
    if (!ok) return kImageEncodeFailed;
    return tohandle(sink.bytes, out);
}

OSErr ImageEncodeGIF(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out) {
    *out = nilhandle;
    if (badsize(pixels, width, height, rowBytes) || width > 0xFFFF || height > 0xFFFF) return paramErr;
    const size_t n = size_t(width) * size_t(height);
    std::vector<GifByteType> indices(n);
    std::vector<GifColorType> colours;
    // The exact palette when the image has few enough colours, found in one pass.
    std::map<uint32_t, uint8_t> seen;
    bool exact = true;
    // The break below leaves only the inner loop; exact in this condition ends the outer one. The
    // indices stored until then are replaced by the quantizer's.
    for (int32_t y = 0; y < height && exact; y++)
        for (int32_t x = 0; x < width; x++) {
            const uint32_t v = pixelat(pixels, rowBytes, x, y);
            auto it = seen.find(v);
            if (it == seen.end()) {
                // Tested before the insertion, so exactly 256 colours still count as exact and the
                // 257th gives up.
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                // The size before the insertion becomes the index, which is also the colour's
                // place in colours. The highest is 255, so it fits the uint8_t.
                it = seen.emplace(v, uint8_t(seen.size())).first;
                colours.push_back(GifColorType{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
            }
            indices[size_t(y) * size_t(width) + size_t(x)] = it->second;
        }
    if (!exact) {
        // GifQuantizeBuffer takes one plane for each channel, so the packed pixels are split
        // first.
        std::vector<GifByteType> r(n), g(n), b(n);
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                const uint32_t v = pixelat(pixels, rowBytes, x, y);
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                r[i] = GifByteType(v >> 16), g[i] = GifByteType(v >> 8), b[i] = GifByteType(v);
            }
        // The quantizer writes through a bare pointer, so all 256 entries must exist before the
        // call.
        colours.assign(256, GifColorType{0, 0, 0});
        int size = 256;
        if (GifQuantizeBuffer(unsigned(width), unsigned(height), &size, r.data(), g.data(), b.data(),
                              indices.data(), colours.data()) != GIF_OK)
            return kImageEncodeFailed;
        colours.resize(256);
    }
    // A colour map's size is a power of two, at least 2.
    int mapsize = 2;
    while (mapsize < int(colours.size())) mapsize *= 2;
    // Filled up with black: 1 colour gives a map of 2, 6 colours a map of 8, and 256 stay as they
    // are.
    colours.resize(size_t(mapsize), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(mapsize, colours.data());
    if (!map) return memFullErr;
    std::vector<uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, gifwrite, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return memFullErr;
    }
    EGifSetGifVersion(gif, true);
    // The null map of the image descriptor makes the image use the screen's map.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int32_t y = 0; y < height && ok; y++)
        ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(width), width) == GIF_OK;
    // The close stands first in the expression so that it also runs after a failure; with ok in
    // front, && would skip it and leave gif open.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) return kImageEncodeFailed;
    return tohandle(bytes, out);
}

OSErr ImageEncodeBMP(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out) {
    *out = nilhandle;
    if (badsize(pixels, width, height, rowBytes)) return paramErr;
    // The file header's 14 bytes and the info header's 40. With no palette after them, the sum is
    // also the offset of the pixels.
    constexpr uint32_t kHeaders = 14 + 40;
    // Rows are padded to a multiple of 4 bytes: a width of 6 gives 18 and so 20, a width of 4
    // stays at 12.
    const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imagesize = stride * uint32_t(height);
    std::vector<uint8_t> b;
    b.reserve(kHeaders + imagesize);
    b.push_back('B'), b.push_back('M');
    put32le(b, kHeaders + imagesize), put32le(b, 0), put32le(b, kHeaders);
    put32le(b, 40), put32le(b, uint32_t(width)), put32le(b, uint32_t(height));
    put16le(b, 1), put16le(b, 24), put32le(b, 0), put32le(b, imagesize);
    put32le(b, 2835), put32le(b, 2835), put32le(b, 0), put32le(b, 0);  // 72 dpi in pixels a metre
    // The buffer is a whole stride long and starts as zeros, which is what the padding bytes hold.
    std::vector<uint8_t> row(stride, 0);
    // A positive height in the header means rows from the bottom up, so the last row goes out
    // first.
    for (int32_t y = height - 1; y >= 0; y--) {
        qdi::rgbrow(pixels, width, size_t(rowBytes), y, true, row.data());
        b.insert(b.end(), row.begin(), row.end());
    }
    return tohandle(b, out);
}

OSErr ImageEncodeTGA(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out) {
    *out = nilhandle;
    if (badsize(pixels, width, height, rowBytes) || width > 0xFFFF || height > 0xFFFF) return paramErr;
    constexpr uint8_t kTrueColour = 2, kTopDown = 0x20;
    // No identification field and no colour map. With the origin, size, depth and descriptor
    // below, the header comes to 18 bytes.
    std::vector<uint8_t> b = {0, 0, kTrueColour, 0, 0, 0, 0, 0};
    put16le(b, 0), put16le(b, 0), put16le(b, uint32_t(width)), put16le(b, uint32_t(height));
    // The descriptor says that the first row is the top one, so the loop runs downwards, unlike
    // the BMP one. Rows aren't padded: a width of 5 takes 15 bytes.
    b.push_back(24), b.push_back(kTopDown);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int32_t y = 0; y < height; y++) {
        qdi::rgbrow(pixels, width, size_t(rowBytes), y, true, row.data());
        b.insert(b.end(), row.begin(), row.end());
    }
    return tohandle(b, out);
}

OSErr ImageEncodePSD(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out) {
    *out = nilhandle;
    // 30000 is the longest side that a version 1 PSD allows.
    if (badsize(pixels, width, height, rowBytes) || width > 30000 || height > 30000) return paramErr;
    constexpr uint32_t kRGBMode = 3;
    std::vector<uint8_t> b = {'8', 'B', 'P', 'S'};
    put16be(b, 1);  // version
    for (int i = 0; i < 6; i++) b.push_back(0);
    // The channel count comes first, then height before width, then the bits of a channel.
    put16be(b, 3), put32be(b, uint32_t(height)), put32be(b, uint32_t(width)), put16be(b, 8),
        put16be(b, kRGBMode);
    put32be(b, 0), put32be(b, 0), put32be(b, 0);  // colour mode data, resources, layers: none
    put16be(b, 0);                                // raw image data
    // The channels are stored as whole planes: red with shift 16, then green with 8, then blue
    // with 0. After 26 + 12 + 2 = 40 bytes of headers come width × height bytes for each.
    for (int shift = 16; shift >= 0; shift -= 8)
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                b.push_back(uint8_t(pixelat(pixels, rowBytes, x, y) >> shift));
    return tohandle(b, out);
}

// Wraps a finished JPEG, unchanged, in a description atom and a data atom. The JPEG isn't parsed,
// so width and height must be its own.
OSErr ImageEncodeQTIF(const uint8_t* jpeg, size_t size, int32_t width, int32_t height, int16_t quality,
                      Handle* out) {
    *out = nilhandle;
    // The size limit leaves room for the 102 bytes of headers: 0x7FFFFF00 + 102 still fits a
    // signed 32-bit integer.
    if (!jpeg || size == 0 || size > 0x7FFFFF00 || width <= 0 || height <= 0 || width > 0xFFFF ||
        height > 0xFFFF)
        return paramErr;
    // An atom's length counts its own 8-byte head, so the first atom is 94 bytes long. The fields
    // written below add up to 86; adding or dropping one means changing kDescription too.
    constexpr uint32_t kAtomHead = 8, kDescription = 86;
    constexpr uint32_t kResolution = 72u << 16;  // 72 dpi, 16.16
    static constexpr char kCodecName[] = "Photo - JPEG";
    std::vector<uint8_t> b;
    b.reserve(kAtomHead * 2 + kDescription + size);
    put32be(b, kAtomHead + kDescription);
    b.insert(b.end(), {'i', 'd', 's', 'c'});
    put32be(b, kDescription);
    b.insert(b.end(), {'j', 'p', 'e', 'g'});
    put32be(b, 0), put16be(b, 0), put16be(b, 0);   // reserved, data reference index
    put16be(b, 1), put16be(b, 1), put32be(b, 0);   // version, revision, vendor
    put32be(b, 0), put32be(b, uint32_t(quality));  // temporal and spatial quality
    put16be(b, uint32_t(width)), put16be(b, uint32_t(height));
    put32be(b, kResolution), put32be(b, kResolution), put32be(b, uint32_t(size));
    put16be(b, 1);  // frame count
    // A Pascal string in a fixed field of 32 bytes: the length 12, the characters, then zeros. The
    // - 1 leaves out the closing zero that sizeof counts.
    uint8_t name[32] = {};
    name[0] = uint8_t(sizeof kCodecName - 1);
    std::memcpy(name + 1, kCodecName, sizeof kCodecName - 1);
    b.insert(b.end(), name, name + sizeof name);
    put16be(b, 24), put16be(b, 0xFFFF);  // depth, no colour table
    // The head counts here as well: 1000 bytes of JPEG give a length of 1008.
    put32be(b, kAtomHead + uint32_t(size));
    b.insert(b.end(), {'i', 'd', 'a', 't'});
    b.insert(b.end(), jpeg, jpeg + size);
    return tohandle(b, out);
}

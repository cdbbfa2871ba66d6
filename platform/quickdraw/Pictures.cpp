// QuickDraw pictures: the opcode reader that draws into the current port, the writer, and the JPEG
// codec of the compressed-data opcode (libjpeg-turbo).
#include "platform/quickdraw/Pictures.h"

#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/QDText.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Opcodes of version 2 (version 1 uses the same numbers in one byte).
constexpr uint16_t kOpNop = 0x0000, kOpClip = 0x0001, kOpBkPat = 0x0002, kOpTxFont = 0x0003;
constexpr uint16_t kOpTxFace = 0x0004, kOpTxMode = 0x0005, kOpSpExtra = 0x0006, kOpPnSize = 0x0007;
constexpr uint16_t kOpPnMode = 0x0008, kOpPnPat = 0x0009, kOpFillPat = 0x000A, kOpOvSize = 0x000B;
constexpr uint16_t kOpOrigin = 0x000C, kOpTxSize = 0x000D, kOpFgColor = 0x000E, kOpBkColor = 0x000F;
constexpr uint16_t kOpTxRatio = 0x0010, kOpVersion = 0x0011, kOpBkPixPat = 0x0012, kOpPnPixPat = 0x0013;
constexpr uint16_t kOpFillPixPat = 0x0014, kOpPnLocHFrac = 0x0015, kOpChExtra = 0x0016;
constexpr uint16_t kOpRGBFg = 0x001A, kOpRGBBk = 0x001B, kOpHiliteMode = 0x001C, kOpHiliteColor = 0x001D;
constexpr uint16_t kOpDefHilite = 0x001E, kOpOpColor = 0x001F;
constexpr uint16_t kOpLine = 0x0020, kOpLineFrom = 0x0021, kOpShortLine = 0x0022, kOpShortLineFrom = 0x0023;
constexpr uint16_t kOpLongText = 0x0028, kOpDHText = 0x0029, kOpDVText = 0x002A, kOpDHDVText = 0x002B;
// Shape opcodes come in families sixteen apart. The low three bits hold the verb and bit 3 means
// the shape is the same as the last one of its kind, so 0x38 is the rectangle family with the
// repeat bit set. readop and shape take them apart with the masks 0xF0, 8 and 7, and putshape
// builds them by adding the verb.
constexpr uint16_t kOpRect = 0x0030, kOpRRect = 0x0040, kOpOval = 0x0050, kOpArc = 0x0060;
constexpr uint16_t kOpPoly = 0x0070, kOpRgn = 0x0080;
// In the bits opcodes an odd number means that a mask region follows the transfer mode, as with
// 0x98 and 0x99. readbits tests bit 0 for this, so the pairs must keep their parity.
constexpr uint16_t kOpBitsRect = 0x0090, kOpBitsRgn = 0x0091, kOpPackBitsRect = 0x0098;
constexpr uint16_t kOpPackBitsRgn = 0x0099, kOpDirectBitsRect = 0x009A, kOpDirectBitsRgn = 0x009B;
constexpr uint16_t kOpShortComment = 0x00A0, kOpLongComment = 0x00A1, kOpEnd = 0x00FF;
constexpr uint16_t kOpHeader = 0x0C00, kOpCompressedQT = 0x8200;
constexpr uint16_t kVersion2 = 0x02FF;
constexpr int16_t kHeaderExtended = -2, kHeaderStandard = -1;
constexpr uint32_t kJPEGType = kPictJPEGCodec;
constexpr Fixed k72dpi = 72 << 16;

// Sizes inside the picture.
constexpr size_t kRgnHeader = 10, kPolyHeader = 10, kHeaderOpSize = 24, kQTFixedPart = 68;
// The offsets count from the image description's own size field. PictJPEG writes its fields in the
// order that puts quality at 28, width at 32, height at 34 and the data size at 44, so the two
// must change together.
constexpr size_t kImageDescSize = 86, kImageDescQuality = 28, kImageDescWidth = 32, kImageDescDataSize = 44;
constexpr int16_t kMaxPackedRowSmall = 250;  // rows longer than this carry two-byte counts
constexpr int16_t kMinPackedRow = 8;         // rows shorter than this are stored unpacked
constexpr int32_t kPackRun = 128;            // the most bytes one PackBits run holds

// The classic eight colours of the old colour opcodes.
struct OldColor {
    int32_t code;
    RGBColor rgb;
};
constexpr OldColor kOldColors[] = {
    {33, {0, 0, 0}},      {30, {65535, 65535, 65535}}, {205, {65535, 0, 0}},     {341, {0, 65535, 0}},
    {409, {0, 0, 65535}}, {273, {0, 65535, 65535}},    {137, {65535, 0, 65535}}, {69, {65535, 65535, 0}},
};

// A bounds-checked big-endian reader over the picture's bytes; any overrun sets bad.
struct Reader {
    const uint8_t* d = nullptr;
    size_t n = 0, p = 0;
    bool bad = false;
    // The test subtracts instead of adding p and k, so a huge length taken from the picture cannot
    // wrap round and pass. The p > n check matters because some callers set p directly. Once bad
    // is set it stays set, which lets callers read several fields and check once at the end.
    bool need(size_t k) {
        if (bad || p > n || k > n - p) {
            bad = true;
            return false;
        }
        return true;
    }
    uint8_t u8() { return need(1) ? d[p++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t((d[p] << 8) | d[p + 1]);
        p += 2;
        return v;
    }
    int16_t s16() { return int16_t(u16()); }
    int32_t s32() {
        // The high half is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; two reads in one expression could swap the halves.
        uint32_t hi = u16();
        return int32_t((hi << 16) | u16());
    }
    Point pt() {
        Point q;
        q.v = s16();
        q.h = s16();
        return q;
    }
    Rect rect() {
        Rect r;
        r.top = s16();
        r.left = s16();
        r.bottom = s16();
        r.right = s16();
        return r;
    }
    // The pointer goes into the picture's own bytes, so it lasts only as long as they do. A length
    // of zero gives a pointer that is not null, which is how an empty string or an empty comment
    // differs from an overrun.
    const uint8_t* bytes(size_t k) {
        if (!need(k)) return nullptr;
        const uint8_t* q = d + p;
        p += k;
        return q;
    }
    void skip(size_t k) { bytes(k); }
};

struct State {
    // When false, opcodes are parsed and checked in full but the port is left alone. PictValidate
    // and PictCompressionInfo run this way.
    bool draw = false;
    int16_t version = 1;
    Rect from{}, to{};  // the picture's coordinates and where they land
    Point origin{};     // moved by the origin opcode
    // These stay in the picture's coordinates and are mapped only at the moment of drawing,
    // because later opcodes give offsets relative to them.
    Point pen{}, ovsize{}, textloc{};
    // The last rectangle, polygon and region are kept apart, since a repeat opcode asks for the
    // last shape of its own kind; rectangles, round rectangles, ovals and arcs share the one
    // rectangle.
    Rect lastrect{};
    std::vector<Point> lastpoly;
    std::vector<uint8_t> lastrgn;
    Pattern fillpat{};
    // Borrowed from PictDraw, which disposes of it after the run; it is nil on a run that does not
    // draw.
    RgnHandle baseclip = nilhandle;  // the port's clip when drawing began
    uint32_t codec = 0;              // the codec of the last compressed image met (0: none)
    int32_t quality = -1;            // its spatial quality
};

// A comment of the picture being drawn, told to the port's comment procedure when it has one.
void comment(int16_t kind, const uint8_t* data, uint16_t len) {
    const QDCommentProcPtr proc = qdi::current()->procs.commentProc;
    if (!proc) return;
    Handle h = nilhandle;
    // A comment without data reaches the procedure with a nil handle, while a long comment of
    // length zero gets an empty handle. The handle belongs to this function and is disposed of
    // after the call, so a procedure that wants the data later must copy it.
    if (data) {
        h = NewHandle(Size(len));
        if (!h) return;
        if (len) std::memcpy(HandlePtr(h), data, len);
    }
    proc(kind, int16_t(len), h);
    if (h) DisposeHandle(h);
}

// Returns false so that a reader can set the error and leave in one statement, as in return
// damaged(err).
bool damaged(OSErr* err) {
    *err = kPictDamagedErr;
    return false;
}

// The origin is taken off first, in picture units, and the result is then scaled. With origin.h at
// 10, a picture 100 wide drawn 200 wide from 0, and q.h at 30, the point becomes 20 and then 40.
Point mappt(const State& s, Point q) {
    q.h = int16_t(q.h - s.origin.h);
    q.v = int16_t(q.v - s.origin.v);
    MapPt(&q, &s.from, &s.to);
    return q;
}

Rect maprect(const State& s, Rect r) {
    OffsetRect(&r, int16_t(-s.origin.h), int16_t(-s.origin.v));
    MapRect(&r, &s.from, &s.to);
    return r;
}

// A region of the picture's bytes (size word, box, rows) as a region handle in the drawing's
// coordinates; none when it is no valid region. Scaled pictures map a region by its box.
RgnHandle pictrgn(const State& s, const std::vector<uint8_t>& bytes) {
    RgnHandle rgn = NewHandle(Size(bytes.size()));
    if (!rgn) return nilhandle;
    std::memcpy(HandlePtr(rgn), bytes.data(), bytes.size());
    // The callback does nothing; walking the spans is the test that the bytes form a sound region,
    // made before the region calls below use the handle.
    if (!ForEachRgnSpan(
            rgn, [](void*, int32_t, int32_t, int32_t) { return true; }, nullptr)) {
        DisposeRgn(rgn);
        return nilhandle;
    }
    int32_t fw = s.from.right - s.from.left, fh = s.from.bottom - s.from.top;
    int32_t tw = s.to.right - s.to.left, th = s.to.bottom - s.to.top;
    // At equal size the region keeps its exact shape and is only moved, by the same amount mappt
    // would move a point. Otherwise its outline is given up for its mapped bounding box, so a
    // round clip in a scaled picture becomes a rectangle. The caller owns the result.
    if (fw == tw && fh == th) {
        OffsetRgn(rgn, int16_t(s.to.left - s.from.left - s.origin.h),
                  int16_t(s.to.top - s.from.top - s.origin.v));
    } else {
        Rect b;
        GetRegionBounds(rgn, &b);
        b = maprect(s, b);
        RectRgn(rgn, &b);
    }
    return rgn;
}

// Reads a region (its size word first) into bytes; false when it does not fit.
bool readrgn(Reader& r, std::vector<uint8_t>* out) {
    // The size word counts itself, and the stored bytes must include it because they are later
    // copied whole into a region handle. The reader therefore looks at the size and then goes back
    // to the start before taking the bytes.
    size_t start = r.p;
    uint16_t size = r.u16();
    if (r.bad || size < kRgnHeader) return r.bad = true, false;
    r.p = start;
    const uint8_t* b = r.bytes(size);
    if (!b) return false;
    out->assign(b, b + size);
    // The region's rows must be sound before anything uses them.
    RgnHandle h = NewHandle(Size(size));
    if (!h) return r.bad = true, false;
    std::memcpy(HandlePtr(h), b, size);
    bool ok = ForEachRgnSpan(
        h, [](void*, int32_t, int32_t, int32_t) { return true; }, nullptr);
    DisposeRgn(h);
    if (!ok) r.bad = true;
    return ok;
}

// Rectangles are mapped here, but poly and rgn must arrive already in the drawing's coordinates
// and remain the caller's to dispose of. For an arc a and b are the angles, for a round rectangle
// the corner's width and height; the other kinds ignore them.
void shape(State& s, uint16_t op, const Rect* r, int16_t a, int16_t b, PolyHandle poly, RgnHandle rgn) {
    // The three verb bits can hold values beyond fill. Those draw nothing, yet readop has already
    // read their data, so the next opcode is still found.
    GrafVerb verb = GrafVerb(op & 7);
    if (!s.draw || verb > kQDGrafVerbFill) return;
    uint16_t kind = op & 0xF0;
    Rect m = r ? maprect(s, *r) : Rect{};
    // A fill uses the picture's fill pattern.
    const Pattern* fill = verb == kQDGrafVerbFill ? &s.fillpat : nullptr;
    switch (kind) {
    case kOpRect:
        qdi::rectverb(verb, &m, fill);
        break;
    case kOpOval:
        qdi::ovalverb(verb, &m, fill);
        break;
    case kOpRRect:
        qdi::rrectverb(verb, &m, a, b, fill);
        break;
    case kOpArc:
        qdi::arcverb(verb, &m, a, b, fill);
        break;
    case kOpPoly:
        if (poly) qdi::polyverb(verb, poly, fill);
        break;
    case kOpRgn:
        if (rgn) qdi::rgnverb(verb, rgn, fill);
        break;
    default:
        break;
    }
}

void drawline(State& s, Point a, Point b) {
    // The pen moves even when nothing is drawn, because the line-from opcodes start at the end of
    // the line before. It is kept unmapped, so that scaling is not applied twice.
    s.pen = b;
    if (!s.draw) return;
    Point ma = mappt(s, a), mb = mappt(s, b);
    MoveTo(ma.h, ma.v);
    LineTo(mb.h, mb.v);
}

void drawtext(State& s, Reader& r) {
    uint8_t len = r.u8();
    const uint8_t* t = r.bytes(len);
    if (!t || !s.draw) return;
    // textloc is not moved on by the width of the text: the DH, DV and DHDV text opcodes count
    // from where the previous text started.
    Point m = mappt(s, s.textloc);
    MoveTo(m.h, m.v);
    DrawText(t, 0, len);
}

// Unpacks one PackBits row of `unit`-byte items (1 for bytes, 2 for 16-bit pixels) into exactly len
// bytes; false when the data runs short or would overflow the row.
bool unpackbits(const uint8_t* src, size_t n, uint8_t* out, size_t len, size_t unit) {
    // i walks the packed bytes and o the row. The row has to be filled exactly, and each step
    // checks both what is left to read and the room left before copying. Packed bytes remaining
    // after the row is full are ignored.
    size_t i = 0, o = 0;
    while (o < len) {
        if (i >= n) return false;
        int8_t c = int8_t(src[i++]);
        // A count from 0 to 127 means that count plus one literal items follow. With 2-byte items
        // a count of 1 copies 4 bytes.
        if (c >= 0) {
            size_t k = (size_t(c) + 1) * unit;
            if (k > n - i || k > len - o) return false;
            std::memcpy(out + o, src + i, k);
            i += k;
            o += k;
        } else if (c != -128) {
            // A negative count repeats the next item 1 - c times: -3 gives 4 copies and -127 gives
            // 128. The value -128 stands for nothing and is passed over.
            size_t count = size_t(1 - c);
            if (unit > n - i || count * unit > len - o) return false;
            for (size_t j = 0; j < count; j++) std::memcpy(out + o + j * unit, src + i, unit);
            i += unit;
            o += count * unit;
        }
    }
    return true;
}

// The colour table of an indexed pixel map in the picture, by pixel value: as x8r8g8b8 in lut, and
// as a colour table of as many entries as its highest value needs in *table, when asked (nil when it
// has none).
bool readctab(Reader& r, uint32_t lut[256], CTabHandle* table = nullptr) {
    r.s32();
    int16_t flags = r.s16();
    int16_t size = r.s16();
    // The stored size is the number of entries less one, so -1 is an empty table and 255 a full
    // one. The range check keeps the loop inside the 256-entry arrays.
    if (r.bad || size < -1 || size > 255) return r.bad = true, false;
    RGBColor colours[256]{};
    int32_t entries = 0;
    for (int32_t i = 0; i < 256; i++) lut[i] = 0;
    for (int32_t i = 0; i <= size; i++) {
        int16_t value = r.s16();
        uint16_t red = r.u16(), green = r.u16(), blue = r.u16();
        // With the top flag bit set, entries are numbered by their position and their value field
        // is ignored. Otherwise the low byte of the value says which pixel value the colour
        // belongs to; when one value occurs twice, the later colour wins.
        int32_t at = (flags & int16_t(0x8000)) ? i : (value & 0xFF);
        lut[at] = (uint32_t(red >> 8) << 16) | (uint32_t(green >> 8) << 8) | uint32_t(blue >> 8);
        colours[at] = RGBColor{red, green, blue};
        // The table must reach the highest value used, not just the number of entries. Entries for
        // the values 0 and 5 alone give a table of six, with 1 to 4 left black.
        entries = std::max(entries, at + 1);
    }
    if (r.bad) return false;
    if (!table) return true;
    *table = entries > 0 ? NewCTable(int16_t(entries)) : nilhandle;
    // When NewCTable fails, *table is nil and the function still succeeds: lut is complete, and
    // readbits then draws through it.
    for (int32_t i = 0; i < entries && *table; i++) SetCTabEntry(*table, int16_t(i), &colours[i]);
    return true;
}

// Copies srcRect of a world over the pixels onto dstRect of the current port, in black on white, and
// disposes of the world.
void blitworld(GWorldPtr world, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    GrafPtr port;
    GetPort(&port);
    // CopyBits tints what it copies with the port's foreground and background colours. Black on
    // white leaves the picture's colours as they are, and the port's own are put back afterwards
    // because later opcodes still draw with them.
    RGBColor fg, bg, black{0, 0, 0}, white{65535, 65535, 65535};
    GetForeColor(&fg);
    GetBackColor(&bg);
    RGBForeColor(&black);
    RGBBackColor(&white);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), srcRect, dstRect, mode, mask);
    RGBForeColor(&fg);
    RGBBackColor(&bg);
    DisposeGWorld(world);
}

// The bounds of pixels width by height whose top left corner is that of bounds.
Rect pixelbounds(const Rect* bounds, int32_t width, int32_t height) {
    Rect b = *bounds;
    b.right = int16_t(b.left + width);
    b.bottom = int16_t(b.top + height);
    return b;
}

// Copies x8r8g8b8 pixels (width × height) from srcRect onto dstRect of the current port.
void blit(const std::vector<uint32_t>& px, int32_t width, int32_t height, const Rect* bounds,
          const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    GWorldPtr world = 0;
    const Rect b = pixelbounds(bounds, width, height);
    if (NewGWorldFromPtr(&world, 32, &b, nilhandle, 0, 0,
                         reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(px.data())), width * 4) != noErr)
        return;
    blitworld(world, srcRect, dstRect, mode, mask);
}

// Copies an indexed pixel map (one byte a pixel, values of the table) from srcRect onto dstRect of
// the current port: the port's bits procedure sees the pixel map with the picture's own table.
void blitindexed(std::vector<uint8_t>& values, int32_t width, int32_t height, CTabHandle table,
                 const Rect* bounds, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    GWorldPtr world = 0;
    const Rect b = pixelbounds(bounds, width, height);
    if (NewGWorldFromPtr(&world, 8, &b, table, 0, 0, values.data(), width) != noErr) return;
    blitworld(world, srcRect, dstRect, mode, mask);
}

// Copies the bits of a bitmap (set bits where px is black) from srcRect onto dstRect of the current
// port in its foreground and background colours, as CopyBits draws a bitmap.
void blitbits(const std::vector<uint32_t>& px, int32_t width, int32_t height, const Rect* bounds,
              const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    // Bitmap rows are rounded up to whole 16-bit words: 17 pixels need ((17 + 15) / 16) * 2 = 4
    // bytes. The leftmost pixel goes in the top bit of its byte.
    const int32_t rowBytes = ((width + 15) / 16) * 2;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height), 0);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (px[size_t(y) * size_t(width) + size_t(x)] == 0)
                bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    GWorldPtr world = 0;
    Rect b = *bounds;
    b.right = int16_t(b.left + width);
    b.bottom = int16_t(b.top + height);
    if (NewGWorldFromPtr(&world, 1, &b, nilhandle, 0, 0, bits.data(), rowBytes) != noErr) return;
    GrafPtr port;
    GetPort(&port);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), srcRect, dstRect, mode, mask);
    DisposeGWorld(world);
}

// BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect and DirectBitsRgn.
bool readbits(Reader& r, State& s, uint16_t op, OSErr* err) {
    // Fields are read strictly in stream order: the base address for direct maps, the row word,
    // the bounds, the pixel map fields, the colour table for indexed maps, the two rectangles, the
    // mode, the mask region and then the rows. The rows are decoded into px, and into values when
    // there is a table, before anything is drawn.
    bool direct = op == kOpDirectBitsRect || op == kOpDirectBitsRgn;
    bool packedop = op != kOpBitsRect && op != kOpBitsRgn;
    bool withrgn = op & 1;
    if (direct) r.skip(4);  // the base address
    uint16_t rbword = r.u16();
    // The top bit of the row word tells a pixel map from a plain bitmap. A bitmap has none of the
    // extra fields and keeps the defaults of one bit a pixel, white for 0 and black for 1.
    bool pixmap = direct || (rbword & 0x8000);
    int32_t rowBytes = rbword & kRowBytesMask;
    Rect bounds = r.rect();
    int16_t packType = 0, pixelSize = 1, cmpCount = 1;
    uint32_t lut[256] = {0xFFFFFF, 0};
    CTabHandle table = nilhandle;
    if (pixmap) {
        r.s16();  // pmVersion
        packType = r.s16();
        r.skip(4 + 4 + 4);  // packSize, hRes, vRes
        r.s16();            // pixelType
        pixelSize = r.s16();
        cmpCount = r.s16();
        r.s16();            // cmpSize
        r.skip(4 + 4 + 4);  // planeBytes, pmTable, pmReserved
        if (!direct && !readctab(r, lut, &table)) return damaged(err);
    }
    // The table goes with the pixel map's drawing and no further.
    struct TableOwner {
        CTabHandle& t;
        // Runs on each way out of readbits after this point, including the damaged ones. When
        // readctab fails there is nothing to dispose of, since it makes the table as its last
        // step.
        ~TableOwner() {
            if (t) DisposeCTable(t);
        }
    } owner{table};
    Rect srcRect = r.rect(), dstRect = r.rect();
    int16_t mode = r.s16();
    std::vector<uint8_t> maskbytes;
    if (withrgn && !readrgn(r, &maskbytes)) return damaged(err);
    if (r.bad) return damaged(err);
    bool depthok = direct ? (pixelSize == 16 || pixelSize == 32)
                          : (pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8);
    if (!depthok || (direct && pixelSize == 32 && cmpCount != 3 && cmpCount != 4)) return damaged(err);
    int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (width < 0 || height < 0) return damaged(err);
    // The product is taken in 64 bits and checked before px is allocated, so the bounds in the
    // picture cannot ask for more than kPictMaxPixels.
    if (int64_t(width) * int64_t(height) > kPictMaxPixels) {
        *err = memFullErr;
        return false;
    }
    if (height == 0 || width == 0) return true;
    // The bytes of one row as stored once unpacked, and how it is packed.
    int32_t rowlen = rowBytes;
    size_t unit = 1;
    // BitsRect and BitsRgn hold raw rows whatever their length. The other opcodes hold raw rows
    // when rowBytes is under 8: a bitmap 30 pixels wide has 4-byte rows, which carry no count.
    bool packed = packedop && rowBytes >= kMinPackedRow;
    if (direct && pixelSize == 32) {
        if (packType == 0) packType = 4;
        if (packType == 1)
            packed = false;
        else if (packType == 2)
            packed = false, rowlen = width * 3;
        else if (packType == 4)
            rowlen = width * cmpCount;
        else
            return damaged(err);
        if (packType == 1 && rowBytes < width * 4) return damaged(err);
    } else if (direct) {
        // A pack type of 0 means the default for the depth, which is 3 for 16-bit pixels and 4 for
        // 32-bit ones. Type 3 packs whole 16-bit pixels, hence the unit of 2, while type 4 packs
        // the components as separate planes of bytes.
        if (packType == 0) packType = 3;
        if (packType == 1)
            packed = false;
        else if (packType == 3)
            unit = 2;
        else
            return damaged(err);
        if (rowBytes < width * 2) return damaged(err);
    } else if (int64_t(rowBytes) * 8 < int64_t(width) * pixelSize) {
        return damaged(err);
    }
    if (!packed) rowlen = std::max(rowlen, rowBytes);
    // Refuse rows that could not fit in what is left, even at the best packing, before allocating.
    size_t left = r.n - r.p;
    // The width of the count depends on rowBytes and not on the row's length once unpacked.
    // putrows decides by the same rule.
    size_t countbytes = rowBytes > kMaxPackedRowSmall ? 2 : 1;
    size_t minrow = packed ? countbytes + 2 * ((size_t(rowlen) + kPackRun - 1) / kPackRun) : size_t(rowlen);
    if (minrow * size_t(height) > left) return damaged(err);
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    // An indexed pixel map with a table is drawn as its values through that table.
    const bool indexed = pixmap && !direct && table;
    std::vector<uint8_t> values(indexed ? px.size() : 0);
    std::vector<uint8_t> row(static_cast<size_t>(rowlen));
    for (int32_t y = 0; y < height; y++) {
        if (packed) {
            size_t count = countbytes == 2 ? r.u16() : r.u8();
            const uint8_t* src = r.bytes(count);
            if (!src || !unpackbits(src, count, row.data(), row.size(), unit)) return damaged(err);
        } else {
            const uint8_t* src = r.bytes(size_t(rowlen));
            if (!src) return damaged(err);
            std::memcpy(row.data(), src, row.size());
        }
        uint32_t* out = px.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; x++) {
            uint32_t v;
            if (direct && pixelSize == 32) {
                if (packType == 4) {
                    // The planes lie one after another in the row. With four components the first
                    // plane is not a colour and is stepped over: at a width of 10, red starts at
                    // byte 10, green at 20 and blue at 30. With three components red starts at 0.
                    size_t plane = size_t(cmpCount - 3) * size_t(width);
                    v = (uint32_t(row[plane + size_t(x)]) << 16) |
                        (uint32_t(row[plane + size_t(width + x)]) << 8) | row[plane + size_t(2 * width + x)];
                } else if (packType == 2) {
                    v = (uint32_t(row[size_t(x) * 3]) << 16) | (uint32_t(row[size_t(x) * 3 + 1]) << 8) |
                        row[size_t(x) * 3 + 2];
                } else {
                    v = (uint32_t(row[size_t(x) * 4 + 1]) << 16) | (uint32_t(row[size_t(x) * 4 + 2]) << 8) |
                        row[size_t(x) * 4 + 3];
                }
            } else if (direct) {
                uint32_t w = (uint32_t(row[size_t(x) * 2]) << 8) | row[size_t(x) * 2 + 1];
                // Five bits are widened to eight by repeating the top bits at the bottom, so that
                // 31 becomes 255 and not 248; 16 becomes 128 | 4 = 132.
                uint32_t red = (w >> 10) & 31, green = (w >> 5) & 31, blue = w & 31;
                v = (((red << 3) | (red >> 2)) << 16) | (((green << 3) | (green >> 2)) << 8) |
                    ((blue << 3) | (blue >> 2));
            } else {
                // Pixels are packed from the top of each byte down. At 2 bits a pixel, x = 5
                // starts at bit 10, which is byte 1, and is shifted right by 8 - 2 - 2 = 4 before
                // masking with 3.
                int32_t bit = x * pixelSize;
                uint32_t idx = (uint32_t(row[size_t(bit >> 3)]) >> (8 - pixelSize - (bit & 7))) &
                               ((1u << pixelSize) - 1);
                if (indexed) values[size_t(y) * size_t(width) + size_t(x)] = uint8_t(idx);
                if (pixmap)
                    v = lut[idx];
                else
                    v = idx ? 0 : 0xFFFFFF;
            }
            out[x] = v;
        }
    }
    // The rows have been decoded by now whether or not the picture is drawn, so the checking run
    // of PictDraw meets the same damage as the drawing run would, before the port has been
    // touched.
    if (s.draw) {
        Rect to = maprect(s, dstRect);
        RgnHandle mask = maskbytes.empty() ? nilhandle : pictrgn(s, maskbytes);
        if (indexed)
            blitindexed(values, width, height, table, &bounds, &srcRect, &to, mode, mask);
        else if (pixmap)
            blit(px, width, height, &bounds, &srcRect, &to, mode, mask);
        else
            blitbits(px, width, height, &bounds, &srcRect, &to, mode, mask);
        if (mask) DisposeRgn(mask);
    }
    return true;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and jpegfail casts that
// pointer to the whole structure to find the jump buffer.
struct JPEGError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default ends the process. Jumping back to the
// caller's setjmp turns a bad image into an error code instead.
void jpegfail(j_common_ptr info) {
    longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}
// Replaces the library's handler for warnings and trace messages, so a file with recoverable
// damage prints nothing and goes on being decoded.
void jpegquiet(j_common_ptr, int) {}

// The size a JPEG says it has; false when its header cannot be read.
bool jpegsize(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    jpeg_decompress_struct info;
    JPEGError jerr;
    info.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegfail;
    jerr.mgr.emit_message = jpegquiet;
    // setjmp comes before jpeg_create_decompress because that call and those after it may jump
    // back here. No object with a destructor is made between the two, since longjmp would not run
    // it.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = int32_t(info.image_width);
    *height = int32_t(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// The compressed-data opcode: a JPEG image drawn through its matrix onto the picture.
bool readcompressed(Reader& r, State& s, OSErr* err) {
    int32_t len = r.s32();
    if (r.bad || len < 0) return damaged(err);
    const uint8_t* body = r.bytes(size_t(len));
    if (!body) return damaged(err);
    // The body gets a reader of its own, so the lengths inside it cannot reach past the opcode.
    // The outer reader already stands behind the body, and bytes left unread in it do no harm to
    // the next opcode.
    Reader q{body, size_t(len)};
    q.s16();  // version
    int32_t m[9];
    for (int32_t& v : m) v = q.s32();
    int32_t matteSize = q.s32();
    q.rect();  // matteRect
    int16_t mode = q.s16();
    Rect srcRect = q.rect();
    q.s32();  // accuracy
    int32_t maskSize = q.s32();
    if (q.bad || matteSize < 0 || maskSize < 0) return damaged(err);
    q.skip(size_t(matteSize));
    q.skip(size_t(maskSize));
    size_t desc = q.p;
    int32_t idSize = q.s32();
    uint32_t cType = uint32_t(q.s32());
    if (q.bad || idSize < int32_t(kImageDescSize) || size_t(idSize) > q.n - desc) return damaged(err);
    // The description is read by fixed offsets through a second reader that ends with it. idSize
    // has been checked to be at least 86, so the offsets used lie inside; a longer description is
    // accepted and its extra bytes are skipped by way of q.p.
    Reader dq{body + desc, size_t(idSize)};
    dq.p = kImageDescQuality;
    int32_t quality = dq.s32();
    dq.p = kImageDescWidth;
    int16_t width = dq.s16(), height = dq.s16();
    dq.p = kImageDescDataSize;
    int32_t dataSize = dq.s32();
    q.p = desc + size_t(idSize);
    if (dataSize < 0 || width < 0 || height < 0) return damaged(err);
    const uint8_t* data = q.bytes(size_t(dataSize));
    if (!data) return damaged(err);
    // Recorded before the codec is looked at, so PictCompressionInfo can also report a codec that
    // is not drawn here. When a picture holds several compressed images, the last one is reported.
    s.codec = cType;
    s.quality = quality;
    if (cType != kJPEGType) return true;  // another codec: skipped
    if (int64_t(width) * int64_t(height) > kPictMaxPixels) {
        *err = memFullErr;
        return false;
    }
    int32_t jw = 0, jh = 0;
    // The JPEG's own header must agree with the description. This reads no more than the header,
    // so the checking run does not decode the pixels.
    if (!jpegsize(data, size_t(dataSize), &jw, &jh) || jw != width || jh != height) return damaged(err);
    if (!s.draw) return true;
    Ptr pixels = nullptr;
    int32_t w = 0, h = 0;
    // A JPEG whose header was good but whose data fails to decode is left out, and the rest of the
    // picture is still drawn.
    if (PictDecodeJPEG(data, size_t(dataSize), &pixels, &w, &h) != noErr) return true;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    std::memcpy(px.data(), pixels, px.size() * 4);
    DisposePtr(pixels);
    // The matrix's scale and translation place the source rectangle on the picture.
    double a = m[0] / 65536.0, d = m[4] / 65536.0, tx = m[6] / 65536.0, ty = m[7] / 65536.0;
    // Only scale and translation are used, so the matrix's other terms have no effect. With a
    // scale of 0.5 and a translation of 20, an image 200 wide lands from 20 to 200 * 0.5 + 20 =
    // 120. The result is in picture coordinates and still goes through maprect.
    Rect place{int16_t(srcRect.top * d + ty), int16_t(srcRect.left * a + tx),
               int16_t(srcRect.bottom * d + ty), int16_t(srcRect.right * a + tx)};
    Rect to = maprect(s, place);
    Rect bounds{0, 0, int16_t(h), int16_t(w)};
    blit(px, w, h, &bounds, &srcRect, &to, mode == 0 ? srcCopy : int16_t(mode & 0xFF), nilhandle);
    return true;
}

// A pixel pattern is drawn with the plain 8-byte pattern stored at its front. The pixel map behind
// it is parsed just to find where the opcode ends. Errors are left in r.bad, which readop checks
// after the call.
void readpixpat(Reader& r, State& s, uint16_t op) {
    int16_t patType = r.s16();
    Pattern p;
    const uint8_t* b = r.bytes(8);
    if (!b) return;
    std::memcpy(p.pat, b, 8);
    if (patType == 1) {
        uint16_t rbword = r.u16();
        int32_t rowBytes = rbword & kRowBytesMask;
        Rect bounds = r.rect();
        // The rest of the pixel map fields, 36 bytes between the bounds and the colour table.
        r.skip(2 + 2 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 4 + 4);
        uint32_t lut[256];
        if (!readctab(r, lut)) return;
        int32_t height = bounds.bottom - bounds.top;
        if (height < 0 || rowBytes < 0) return void(r.bad = true);
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
        for (int32_t y = 0; y < height && !r.bad; y++) {
            if (rowBytes < kMinPackedRow) {
                r.skip(size_t(rowBytes));
            } else {
                size_t count = rowBytes > kMaxPackedRowSmall ? r.u16() : r.u8();
                const uint8_t* src = r.bytes(count);
                if (!src || !unpackbits(src, count, row.data(), row.size(), 1)) r.bad = true;
            }
        }
    } else if (patType == 2) {
        r.skip(6);
    } else {
        r.bad = true;
    }
    if (r.bad || !s.draw) return;
    // The pen and fill patterns are taken over; a background pattern is read and then dropped, as
    // the old background pattern opcode is.
    if (op == kOpPnPixPat)
        PenPat(&p);
    else if (op == kOpFillPixPat)
        s.fillpat = p;
}

void setclip(State& s, const std::vector<uint8_t>& bytes) {
    if (!s.draw) return;
    RgnHandle rgn = pictrgn(s, bytes);
    if (!rgn) return;
    // Meeting the region with the clip the port had at the start means a picture can narrow the
    // drawing area but not widen it. Going back to baseclip each time also lets a later clip
    // opcode be larger than the one before.
    SectRgn(rgn, s.baseclip, rgn);
    SetClip(rgn);
    DisposeRgn(rgn);
}

// One opcode with its data; false with *err set when the picture is damaged, false with *err 0 at the
// end opcode.
bool readop(Reader& r, State& s, OSErr* err) {
    // Version 2 opcodes start at even offsets, so a pad byte follows data of odd length. putop
    // writes that byte. Version 1 has one-byte opcodes and no padding.
    if (s.version == 2 && (r.p & 1)) r.skip(1);
    uint16_t op = s.version == 2 ? r.u16() : r.u8();
    if (r.bad) return damaged(err);
    // Here *err still holds the noErr left by readheader, which is how run tells a proper end from
    // damage. A picture that stops without this opcode fails the read above and counts as damaged.
    if (op == kOpEnd) return false;
    std::vector<uint8_t> rgnbytes;
    switch (op) {
    case kOpNop:
    case kOpHiliteMode:
    case kOpDefHilite:
        return true;
    case kOpClip:
        if (!readrgn(r, &rgnbytes)) return damaged(err);
        setclip(s, rgnbytes);
        return true;
    case kOpBkPat:
    case kOpTxRatio:
        r.skip(8);
        break;
    case kOpPnPat:
    case kOpFillPat: {
        const uint8_t* b = r.bytes(8);
        if (!b) return damaged(err);
        Pattern p;
        std::memcpy(p.pat, b, 8);
        if (op == kOpFillPat)
            s.fillpat = p;
        else if (s.draw)
            PenPat(&p);
        return true;
    }
    case kOpTxFont: {
        int16_t f = r.s16();
        if (s.draw && !r.bad) TextFont(f);
        break;
    }
    case kOpTxFace: {
        uint8_t f = r.u8();
        if (s.draw && !r.bad) TextFace(f);
        break;
    }
    case kOpTxMode:
    case kOpPnMode: {
        int16_t m = r.s16();
        if (s.draw && !r.bad) op == kOpTxMode ? TextMode(m) : PenMode(m);
        break;
    }
    case kOpTxSize: {
        int16_t z = r.s16();
        if (s.draw && !r.bad) TextSize(z);
        break;
    }
    case kOpSpExtra:
        r.skip(4);
        break;
    case kOpPnSize: {
        Point z = r.pt();
        if (s.draw && !r.bad) PenSize(z.h, z.v);
        break;
    }
    case kOpOvSize:
        s.ovsize = r.pt();
        break;
    case kOpOrigin: {
        int16_t dh = r.s16(), dv = r.s16();
        // Origins add up: each opcode moves on from the last one, and mappt and maprect subtract
        // the total.
        s.origin.h = int16_t(s.origin.h + dh);
        s.origin.v = int16_t(s.origin.v + dv);
        break;
    }
    case kOpFgColor:
    case kOpBkColor: {
        int32_t code = r.s32();
        // A code that is not in the table leaves the colour as it was and is not an error.
        for (const OldColor& c : kOldColors)
            if (c.code == code && s.draw && !r.bad)
                op == kOpFgColor ? RGBForeColor(&c.rgb) : RGBBackColor(&c.rgb);
        break;
    }
    case kOpVersion:
        if (s.version == 1)
            r.u8();
        else
            r.u16();
        break;
    case kOpBkPixPat:
    case kOpPnPixPat:
    case kOpFillPixPat:
        readpixpat(r, s, op);
        break;
    case kOpPnLocHFrac:
    case kOpChExtra:
        r.skip(2);
        break;
    case kOpRGBFg:
    case kOpRGBBk:
    case kOpHiliteColor:
    case kOpOpColor: {
        RGBColor c;
        c.red = r.u16();
        c.green = r.u16();
        c.blue = r.u16();
        if (!s.draw || r.bad) break;
        if (op == kOpRGBFg)
            RGBForeColor(&c);
        else if (op == kOpRGBBk)
            RGBBackColor(&c);
        else if (op == kOpOpColor)
            OpColor(&c);
        else
            HiliteColor(&c);
        break;
    }
    case kOpLine: {
        Point a = r.pt(), b = r.pt();
        if (!r.bad) drawline(s, a, b);
        break;
    }
    case kOpLineFrom: {
        Point b = r.pt();
        if (!r.bad) drawline(s, s.pen, b);
        break;
    }
    case kOpShortLine: {
        Point a = r.pt();
        // The short forms hold signed offsets of one byte, -128 to 127, with the horizontal one
        // first, whereas full points are stored vertical first.
        int8_t dh = int8_t(r.u8()), dv = int8_t(r.u8());
        if (!r.bad) drawline(s, a, Point{int16_t(a.v + dv), int16_t(a.h + dh)});
        break;
    }
    case kOpShortLineFrom: {
        int8_t dh = int8_t(r.u8()), dv = int8_t(r.u8());
        if (!r.bad) drawline(s, s.pen, Point{int16_t(s.pen.v + dv), int16_t(s.pen.h + dh)});
        break;
    }
    case kOpLongText:
        s.textloc = r.pt();
        drawtext(s, r);
        break;
    case kOpDHText:
        // The offsets of the text opcodes are unsigned, so text placed this way moves right or
        // down by 0 to 255.
        s.textloc.h = int16_t(s.textloc.h + r.u8());
        drawtext(s, r);
        break;
    case kOpDVText:
        s.textloc.v = int16_t(s.textloc.v + r.u8());
        drawtext(s, r);
        break;
    case kOpDHDVText: {
        uint8_t dh = r.u8(), dv = r.u8();
        s.textloc.h = int16_t(s.textloc.h + dh);
        s.textloc.v = int16_t(s.textloc.v + dv);
        drawtext(s, r);
        break;
    }
    case kOpBitsRect:
    case kOpBitsRgn:
    case kOpPackBitsRect:
    case kOpPackBitsRgn:
    case kOpDirectBitsRect:
    case kOpDirectBitsRgn:
        return readbits(r, s, op, err);
    case kOpShortComment: {
        const int16_t kind = r.s16();
        if (s.draw && !r.bad) comment(kind, nullptr, 0);
        break;
    }
    case kOpLongComment: {
        const int16_t kind = r.s16();
        uint16_t len = r.u16();
        const uint8_t* data = r.bytes(len);
        if (s.draw && data) comment(kind, data, len);
        break;
    }
    case kOpHeader:
        r.skip(kHeaderOpSize);
        break;
    case kOpCompressedQT:
        return readcompressed(r, s, err);
    default:
        if (op >= kOpRect && op < kOpBitsRect) {
            // The shape families from 0x30 to 0x8F share one path: the data is read or the last
            // shape reused, the handles are made in drawing coordinates, shape draws, and the
            // handles are disposed of.
            uint16_t kind = op & 0xF0;
            bool same = op & 8;
            int16_t a = 0, b = 0;
            PolyHandle poly = nilhandle;
            RgnHandle rgn = nilhandle;
            if (kind == kOpPoly) {
                if (!same) {
                    size_t start = r.p;
                    uint16_t size = r.u16();
                    // The size counts its own 2 bytes and the 8-byte box, so it is at least 10 and
                    // the rest must be whole 4-byte points: three points give 22. need then checks
                    // the whole length before the points are read.
                    if (r.bad || size < kPolyHeader || (size - kPolyHeader) % 4) return damaged(err);
                    r.p = start;
                    if (!r.need(size)) return damaged(err);
                    // The stored box is stepped over; the points alone decide the polygon.
                    r.p = start + kPolyHeader;
                    s.lastpoly.clear();
                    for (size_t i = 0; i < (size - kPolyHeader) / 4; i++) s.lastpoly.push_back(r.pt());
                }
                if (s.draw && !s.lastpoly.empty()) {
                    std::vector<Point> m;
                    for (Point q : s.lastpoly) m.push_back(mappt(s, q));
                    poly = NewPolyFromPoints(m.data(), int32_t(m.size()));
                }
            } else if (kind == kOpRgn) {
                if (!same && !readrgn(r, &s.lastrgn)) return damaged(err);
                if (s.draw && !s.lastrgn.empty()) rgn = pictrgn(s, s.lastrgn);
            } else {
                if (!same) s.lastrect = r.rect();
                // A round rectangle does not carry its corner size, which comes from the last oval
                // size opcode.
                if (kind == kOpRRect) a = s.ovsize.h, b = s.ovsize.v;
                // The repeat form of an arc reuses the rectangle alone; the two angles follow in
                // either form and must be read to stay in step.
                if (kind == kOpArc) a = r.s16(), b = r.s16();
            }
            if (r.bad) return damaged(err);
            shape(s, op, &s.lastrect, a, b, poly, rgn);
            if (poly) KillPoly(poly);
            if (rgn) DisposeRgn(rgn);
            return true;
        }
        // Reserved opcodes, skipped by the lengths their ranges give.
        if ((op >= 0x0017 && op <= 0x0019) || (op >= 0x00B0 && op <= 0x00CF) ||
            (op >= 0x8000 && op <= 0x80FF))
            return true;
        if ((op >= 0x0024 && op <= 0x0027) || (op >= 0x002C && op <= 0x002F) ||
            (op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F) ||
            (op >= 0x00A2 && op <= 0x00AF)) {
            uint16_t len = r.u16();
            r.skip(len);
        } else if ((op >= 0x00D0 && op <= 0x00FE) || op >= 0x8100) {
            int32_t len = r.s32();
            if (len < 0) return damaged(err);
            r.skip(size_t(len));
        } else if (op >= 0x0100 && op <= 0x7FFF) {
            // In this range the high byte gives the length in words, so 0x0200 is followed by 4
            // bytes. By the same rule 0x0C00 has 24, the size of the header opcode handled above.
            r.skip(size_t(op >> 8) * 2);
        } else {
            return damaged(err);
        }
        break;
    }
    // The cases that leave the switch with break have their overruns caught here, which is why
    // they read first and do not check on their own.
    if (r.bad) return damaged(err);
    return true;
}

// Reads the header into the state and leaves the reader at the first opcode.
OSErr readheader(Reader& r, State& s, PictHeaderInfo* info) {
    // The size word is passed over, as it cannot hold the length of a picture above 65535 bytes.
    // The reader goes by the handle's length and the end opcode.
    r.u16();  // the size word
    info->frame = r.rect();
    info->hRes = info->vRes = k72dpi;
    info->extended = false;
    if (r.bad) return kPictDamagedErr;
    // Version 1 is marked by the two bytes 0x11 0x01. Version 2 has the words 0x0011 and 0x02FF,
    // which the condition below consumes as it compares them.
    if (r.n - r.p >= 2 && r.d[r.p] == kOpVersion && r.d[r.p + 1] == 1) {
        r.p += 2;
        info->version = 1;
    } else if (r.u16() == kOpVersion && r.u16() == kVersion2) {
        info->version = 2;
        // The header opcode, when present, gives the resolution and the coordinates' own rectangle.
        if (r.n - r.p >= 2 + kHeaderOpSize && r.d[r.p] == (kOpHeader >> 8) && r.d[r.p + 1] == 0) {
            r.p += 2;
            int16_t kind = r.s16();
            if (kind == kHeaderExtended) {
                r.s16();
                info->hRes = r.s32();
                info->vRes = r.s32();
                Rect src = r.rect();
                r.s32();
                info->extended = true;
                // An extended header can state its coordinates in a rectangle other than the
                // frame, as for a picture made at a higher resolution. Drawing then scales from
                // that rectangle; an empty one falls back to the frame below.
                if (!EmptyRect(&src)) s.from = src;
            } else {
                r.skip(kHeaderOpSize - 2);
                (void)kHeaderStandard;
            }
        }
    } else {
        return kPictDamagedErr;
    }
    if (r.bad) return kPictDamagedErr;
    s.version = info->version;
    if (EmptyRect(&s.from)) s.from = info->frame;
    return noErr;
}

OSErr run(const uint8_t* data, size_t size, const Rect* dst, bool draw, RgnHandle baseclip,
          State* found = nullptr) {
    if (!data) return kPictDamagedErr;
    Reader r{data, size};
    State s;
    PictHeaderInfo info;
    OSErr err = readheader(r, s, &info);
    if (err) return err;
    s.draw = draw;
    // Without a destination the picture is drawn at its own frame.
    s.to = dst ? *dst : info.frame;
    s.baseclip = baseclip;
    if (EmptyRect(&info.frame) || EmptyRect(&s.from)) return kPictDamagedErr;
    while (readop(r, s, &err)) {
    }
    // The state is handed over even after an error, so the caller has to look at the result before
    // using it.
    if (found) *found = s;
    return err;
}

// PackBits of one row of bytes, appended.
void packbits(const uint8_t* src, size_t n, std::vector<uint8_t>* out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < size_t(kPackRun) && src[i + run] == src[i]) run++;
        // Two equal bytes are not worth a run, since a run costs two bytes and would split the
        // literals around it. The bytes 7 7 7 7 1 2 pack to FD 07 01 01 02: four sevens, then two
        // literals.
        if (run >= 3) {
            out->push_back(uint8_t(int8_t(1 - int32_t(run))));
            out->push_back(src[i]);
            i += run;
            continue;
        }
        size_t start = i, lit = 0;
        while (i < n && lit < size_t(kPackRun)) {
            // A literal stretch ends where three equal bytes begin, so that the outer loop can
            // pack them as a run. The test cannot succeed on the first byte, because the run
            // counted above was shorter than three, so the loop makes progress.
            if (i + 2 < n && src[i] == src[i + 1] && src[i] == src[i + 2]) break;
            i++;
            lit++;
        }
        out->push_back(uint8_t(lit - 1));
        out->insert(out->end(), src + start, src + start + lit);
    }
}

void put8(PictWriter* w, uint8_t v) {
    if (w->err) return;
    PtrAndHand(&v, w->data, 1);
    if (MemError()) w->err = memFullErr;
}
void putbytes(PictWriter* w, const void* p, size_t n) {
    // The first failure is kept in w->err and later writes do nothing, which lets the Pict writers
    // go without checks of their own. PictClose reports the failure by returning nil.
    if (w->err || !n) return;
    PtrAndHand(p, w->data, Size(n));
    if (MemError()) w->err = memFullErr;
}
void put16(PictWriter* w, uint16_t v) {
    uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    putbytes(w, b, 2);
}
void put32(PictWriter* w, uint32_t v) {
    put16(w, uint16_t(v >> 16));
    put16(w, uint16_t(v));
}
void putrect(PictWriter* w, const Rect& r) {
    put16(w, uint16_t(r.top));
    put16(w, uint16_t(r.left));
    put16(w, uint16_t(r.bottom));
    put16(w, uint16_t(r.right));
}
void putpt(PictWriter* w, Point p) {
    put16(w, uint16_t(p.v));
    put16(w, uint16_t(p.h));
}
// Starts an opcode on an even offset.
void putop(PictWriter* w, uint16_t op) {
    // The error is tested first because the handle may be nil once PictOpen has failed. Since the
    // end opcode also goes through here, a finished picture has an even length.
    if (!w->err && (GetHandleSize(w->data) & 1)) put8(w, 0);
    put16(w, op);
}
void putrgb(PictWriter* w, uint16_t op, const RGBColor* c) {
    putop(w, op);
    put16(w, c->red);
    put16(w, c->green);
    put16(w, c->blue);
}

// The pixel map fields of a bits opcode after the row-bytes word.
void putpixmap(PictWriter* w, const Rect& bounds, int16_t packType, int16_t pixelType, int16_t pixelSize,
               int16_t cmpCount, int16_t cmpSize) {
    putrect(w, bounds);
    put16(w, 0);  // pmVersion
    put16(w, uint16_t(packType));
    put32(w, 0);  // packSize
    put32(w, uint32_t(k72dpi));
    put32(w, uint32_t(k72dpi));
    put16(w, uint16_t(pixelType));
    put16(w, uint16_t(pixelSize));
    put16(w, uint16_t(cmpCount));
    put16(w, uint16_t(cmpSize));
    put32(w, 0);
    put32(w, 0);
    put32(w, 0);
}

// Rows of packed data with their counts.
void putrows(PictWriter* w, const std::vector<std::vector<uint8_t>>& rows, int32_t rowBytes) {
    // Rows below 8 bytes are written raw and without a count. For longer ones the count's width
    // follows rowBytes, not the row's own length: a direct row 80 pixels wide is 240 bytes of
    // planes, but its rowBytes of 320 calls for a two-byte count.
    for (const std::vector<uint8_t>& row : rows) {
        if (rowBytes < kMinPackedRow) {
            putbytes(w, row.data(), row.size());
            continue;
        }
        std::vector<uint8_t> packed;
        packbits(row.data(), row.size(), &packed);
        if (rowBytes > kMaxPackedRowSmall)
            put16(w, uint16_t(packed.size()));
        else
            put8(w, uint8_t(packed.size()));
        putbytes(w, packed.data(), packed.size());
    }
}

void putshape(PictWriter* w, uint16_t kind, GrafVerb verb) {
    putop(w, uint16_t(kind + uint16_t(verb)));
}

}  // namespace

OSErr PictReadHeader(const uint8_t* data, size_t size, PictHeaderInfo* info) {
    if (!data) return kPictDamagedErr;
    Reader r{data, size};
    State s;
    return readheader(r, s, info);
}

OSErr PictValidate(const uint8_t* data, size_t size) {
    return run(data, size, nullptr, false, nilhandle);
}

// Runs through the whole picture without drawing. A picture that is damaged or has no compressed
// image gives codec 0 and quality -1; the return value tells the two apart.
OSErr PictCompressionInfo(const uint8_t* data, size_t size, uint32_t* codec, int32_t* quality) {
    State s;
    OSErr err = run(data, size, nullptr, false, nilhandle, &s);
    *codec = err ? 0 : s.codec;
    *quality = err ? -1 : s.quality;
    return err;
}

OSErr PictDraw(const uint8_t* data, size_t size, const Rect* dst) {
    // The whole picture is checked before any of it is drawn, so a damaged one leaves the port
    // untouched. This parses the data twice.
    OSErr err = PictValidate(data, size);
    if (err) return err;
    PenState pen;
    GetPenState(&pen);
    RGBColor fg, bg, op, hi;
    GetForeColor(&fg);
    GetBackColor(&bg);
    GetOpColor(&op);
    GetHiliteColor(&hi);
    GrafPtr port;
    GetPort(&port);
    int16_t font, tsize, tmode = GetPortTextMode(port);
    uint8_t face;
    GetPortTextStyle(port, &font, &tsize, &face);
    // Made before the first change to the port, so running out of memory here needs nothing put
    // back.
    RgnHandle clip = NewRgn();
    if (!clip) return memFullErr;
    GetClip(clip);
    err = run(data, size, dst, true, clip);
    // The clip, pen, colours and text settings are restored whatever the run returned, because a
    // picture's opcodes change them freely.
    SetClip(clip);
    DisposeRgn(clip);
    SetPenState(&pen);
    RGBForeColor(&fg);
    RGBBackColor(&bg);
    OpColor(&op);
    HiliteColor(&hi);
    TextFont(font);
    TextSize(tsize);
    TextFace(face);
    TextMode(tmode);
    return err;
}

// Tells picture data that begins at once from data behind a file header. The start is tried first
// and wins if both would parse. The result is also 0 when neither does, so 0 does not show that
// the data is a picture.
size_t PictFileOffset(const uint8_t* data, size_t size) {
    if (!data || size <= kPictFileHeader) return 0;
    PictHeaderInfo info;
    if (PictReadHeader(data, size, &info) == noErr && PictValidate(data, size) == noErr) return 0;
    if (PictValidate(data + kPictFileHeader, size - kPictFileHeader) == noErr) return kPictFileHeader;
    return 0;
}

void DrawPicture(PicHandle pic, const Rect* dst) {
    DrawPictureChecked(pic, dst);
}

OSErr DrawPictureChecked(PicHandle pic, const Rect* dst) {
    if (!HandleValid(pic)) return kPictDamagedErr;
    return PictDraw(HandlePtr(pic), size_t(GetHandleSize(pic)), dst);
}

// Needs a readable header and no more, so a picture damaged further on still gives its frame. On
// failure the bounds are empty.
void QDGetPictureBounds(PicHandle pic, Rect* bounds) {
    *bounds = Rect{};
    PictHeaderInfo info;
    if (HandleValid(pic) && PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info) == noErr)
        *bounds = info.frame;
}

void KillPicture(PicHandle pic) {
    if (pic) DisposeHandle(pic);
}

// Begins a picture whose data the writer owns until PictClose. A failure after the handle was made
// leaves it in w->data, so the caller must call PictClose even when this returns an error, as
// OpenPicture and PictFromWorld do.
OSErr PictOpen(PictWriter* w, const Rect* frame) {
    w->frame = *frame;
    w->err = noErr;
    w->data = NewHandle(0);
    if (!w->data) return w->err = memFullErr;
    // Room for the size word, which PictClose fills in once the length is known.
    put16(w, 0);
    putrect(w, *frame);
    put16(w, kOpVersion);
    put16(w, kVersion2);
    put16(w, kOpHeader);
    put16(w, uint16_t(kHeaderExtended));
    put16(w, 0);
    put32(w, uint32_t(k72dpi));
    put32(w, uint32_t(k72dpi));
    putrect(w, *frame);
    put32(w, 0);
    putop(w, kOpDefHilite);
    // The picture starts out clipped to its frame, so it has a clip of its own whatever is drawn
    // next.
    PictClipRect(w, frame);
    return w->err;
}

// Ends the picture and passes the handle to the caller, who must dispose of it. After an error the
// data is freed and nil returned. Either way w->data is cleared, so the writer no longer owns a
// handle.
PicHandle PictClose(PictWriter* w) {
    putop(w, kOpEnd);
    if (w->err) {
        if (w->data) DisposeHandle(w->data);
        w->data = nilhandle;
        return nilhandle;
    }
    Size n = GetHandleSize(w->data);
    // Only the low 16 bits fit: a picture of 70000 bytes stores 4464.
    HandlePtr(w->data)[0] = uint8_t(n >> 8);
    HandlePtr(w->data)[1] = uint8_t(n);
    PicHandle pic = w->data;
    w->data = nilhandle;
    return pic;
}

void PictClipRect(PictWriter* w, const Rect* r) {
    putop(w, kOpClip);
    // A rectangular region is just its size word and box, 10 bytes, so no region handle is needed.
    put16(w, uint16_t(kRgnHeader));
    putrect(w, *r);
}

void PictRGBFore(PictWriter* w, const RGBColor* c) {
    putrgb(w, kOpRGBFg, c);
}
void PictRGBBack(PictWriter* w, const RGBColor* c) {
    putrgb(w, kOpRGBBk, c);
}
void PictOpColor(PictWriter* w, const RGBColor* c) {
    putrgb(w, kOpOpColor, c);
}
void PictPenSize(PictWriter* w, int16_t width, int16_t height) {
    putop(w, kOpPnSize);
    // Points are stored with the vertical part first, so the height goes before the width.
    // PictRoundRect does the same with the corner size.
    putpt(w, Point{height, width});
}
void PictPenMode(PictWriter* w, int16_t mode) {
    putop(w, kOpPnMode);
    put16(w, uint16_t(mode));
}
void PictPenPat(PictWriter* w, const Pattern* p) {
    putop(w, kOpPnPat);
    putbytes(w, p->pat, 8);
}
void PictFillPat(PictWriter* w, const Pattern* p) {
    putop(w, kOpFillPat);
    putbytes(w, p->pat, 8);
}
void PictTextFont(PictWriter* w, int16_t font) {
    putop(w, kOpTxFont);
    put16(w, uint16_t(font));
}
void PictTextFace(PictWriter* w, uint8_t face) {
    putop(w, kOpTxFace);
    put8(w, face);
}
void PictTextSize(PictWriter* w, int16_t size) {
    putop(w, kOpTxSize);
    put16(w, uint16_t(size));
}
void PictTextMode(PictWriter* w, int16_t mode) {
    putop(w, kOpTxMode);
    put16(w, uint16_t(mode));
}
void PictClipRgn(PictWriter* w, RgnHandle rgn) {
    // The handle's bytes are written as they stand, since a region starts with its own size word,
    // which is what readrgn expects. An invalid handle writes nothing, not even the opcode.
    if (!HandleValid(rgn)) return;
    putop(w, kOpClip);
    putbytes(w, HandlePtr(rgn), size_t(GetHandleSize(rgn)));
}
void PictLine(PictWriter* w, Point from, Point to) {
    putop(w, kOpLine);
    putpt(w, from);
    putpt(w, to);
}
void PictRect(PictWriter* w, GrafVerb verb, const Rect* r) {
    putshape(w, kOpRect, verb);
    putrect(w, *r);
}
void PictOval(PictWriter* w, GrafVerb verb, const Rect* r) {
    putshape(w, kOpOval, verb);
    putrect(w, *r);
}
void PictRoundRect(PictWriter* w, GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
    // The corner size is an opcode of its own and must come before the shape, as the reader keeps
    // the last one it met.
    putop(w, kOpOvSize);
    putpt(w, Point{ovalHeight, ovalWidth});
    putshape(w, kOpRRect, verb);
    putrect(w, *r);
}
void PictArc(PictWriter* w, GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
    putshape(w, kOpArc, verb);
    putrect(w, *r);
    put16(w, uint16_t(startAngle));
    put16(w, uint16_t(arcAngle));
}
void PictPoly(PictWriter* w, GrafVerb verb, const Point* points, int16_t count) {
    if (count <= 0) return;
    Rect box{points[0].v, points[0].h, points[0].v, points[0].h};
    for (int16_t i = 1; i < count; i++) {
        box.top = std::min(box.top, points[i].v);
        box.left = std::min(box.left, points[i].h);
        box.bottom = std::max(box.bottom, points[i].v);
        box.right = std::max(box.right, points[i].h);
    }
    putshape(w, kOpPoly, verb);
    // The size must fit its 16-bit word: 10 bytes plus 4 a point. picpoly passes at most 8189
    // points, which makes 32766.
    put16(w, uint16_t(kPolyHeader + size_t(count) * 4));
    putrect(w, box);
    for (int16_t i = 0; i < count; i++) putpt(w, points[i]);
}
void PictRgn(PictWriter* w, GrafVerb verb, RgnHandle rgn) {
    if (!HandleValid(rgn)) return;
    putshape(w, kOpRgn, verb);
    putbytes(w, HandlePtr(rgn), size_t(GetHandleSize(rgn)));
}
void PictText(PictWriter* w, Point at, const char* text, uint8_t length) {
    putop(w, kOpLongText);
    putpt(w, at);
    put8(w, length);
    putbytes(w, text, length);
}
void PictComment(PictWriter* w, int16_t kind, const void* data, int16_t length) {
    // A comment without data takes the short form, which has no length word and reaches the
    // comment procedure with a nil handle.
    if (length <= 0) {
        putop(w, kOpShortComment);
        put16(w, uint16_t(kind));
        return;
    }
    putop(w, kOpLongComment);
    put16(w, uint16_t(kind));
    put16(w, uint16_t(length));
    putbytes(w, data, size_t(length));
}

void PictDirectBits(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect,
                    int16_t mode) {
    int32_t width = srcRect->right - srcRect->left, height = srcRect->bottom - srcRect->top;
    // An empty rectangle or another depth writes nothing and sets no error.
    if (width <= 0 || height <= 0 || (src->pixelSize != 32 && src->pixelSize != 16)) return;
    int32_t rowBytes = width * 4;
    putop(w, kOpDirectBitsRect);
    put32(w, 0xFF);  // the base address of a direct map
    put16(w, uint16_t(0x8000 | rowBytes));
    // The pixels are stored with their top left corner at 0, 0, so the same rectangle serves as
    // bounds and as source; dstRect alone places them in the picture.
    Rect bounds{0, 0, int16_t(height), int16_t(width)};
    constexpr int16_t kRGBDirect = 16, kComponents = 3, kComponentBits = 8, kPackComponents = 4;
    putpixmap(w, bounds, kPackComponents, kRGBDirect, 32, kComponents, kComponentBits);
    putrect(w, bounds);
    putrect(w, *dstRect);
    put16(w, uint16_t(mode));
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < height; y++) {
        std::vector<uint8_t> row(size_t(width) * 3);
        for (int32_t x = 0; x < width; x++) {
            uint32_t v =
                qdi::getpixel(src, srcRect->left + x - src->bounds.left, srcRect->top + y - src->bounds.top);
            // 16-bit pixels are widened to 8 bits a component, so the picture holds 32-bit data
            // for both depths.
            if (src->pixelSize == 16) {
                const RGBColor c = qdi::pixel2rgb(src, v);
                v = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
            }
            // Red, green and blue go into three planes, since neighbouring values of one component
            // repeat more often than whole pixels do. At a width of 3 the row is RRRGGGBBB.
            row[size_t(x)] = uint8_t(v >> 16);
            row[size_t(width + x)] = uint8_t(v >> 8);
            row[size_t(2 * width + x)] = uint8_t(v);
        }
        rows.push_back(std::move(row));
    }
    putrows(w, rows, rowBytes);
}

namespace {

// The source's pixels in srcRect as rows of rowBytes at its depth, 8 (a byte a pixel) or 1 (a bit a
// pixel, set where the pixel is), packed into the picture.
void putsourcerows(PictWriter* w, const PixMap* src, const Rect* srcRect, int32_t rowBytes) {
    const int32_t width = srcRect->right - srcRect->left, height = srcRect->bottom - srcRect->top;
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < height; y++) {
        // Starts as zeros, so the padding at the end of the row and the clear bits of a bitmap
        // need no step of their own.
        std::vector<uint8_t> row(size_t(rowBytes), 0);
        for (int32_t x = 0; x < width; x++) {
            const uint32_t v =
                qdi::getpixel(src, srcRect->left + x - src->bounds.left, srcRect->top + y - src->bounds.top);
            if (src->pixelSize == 8)
                row[size_t(x)] = uint8_t(v);
            else if (v)
                row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
        rows.push_back(std::move(row));
    }
    putrows(w, rows, rowBytes);
}

}  // namespace

void PictPackBits8(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode) {
    int32_t width = srcRect->right - srcRect->left, height = srcRect->bottom - srcRect->top;
    if (width <= 0 || height <= 0 || src->pixelSize != 8) return;
    // Rounded up to an even length: 31 pixels take 32 bytes, the last one zero.
    int32_t rowBytes = (width + 1) & ~1;
    putop(w, kOpPackBitsRect);
    put16(w, uint16_t(0x8000 | rowBytes));
    Rect bounds{0, 0, int16_t(height), int16_t(width)};
    putpixmap(w, bounds, 0, 0, 8, 1, 8);
    // Pixel values mean nothing without colours, so a pixel map without a table is written with
    // the standard 8-bit one. That copy is made here and disposed of below; the map's own table is
    // left alone.
    CTabHandle ctab = src->pmTable ? src->pmTable : GetCTable(8);
    int16_t count = CTabCount(ctab);
    put32(w, 0);
    put16(w, 0);
    // The count less one, as readctab expects. The flags before it are 0, so the reader goes by
    // the value fields, which simply number the entries.
    put16(w, uint16_t(count - 1));
    for (int16_t i = 0; i < count; i++) {
        RGBColor c{};
        CTabEntry(ctab, i, &c);
        put16(w, uint16_t(i));
        put16(w, c.red);
        put16(w, c.green);
        put16(w, c.blue);
    }
    if (!src->pmTable) DisposeCTable(ctab);
    putrect(w, bounds);
    putrect(w, *dstRect);
    put16(w, uint16_t(mode));
    putsourcerows(w, src, srcRect, rowBytes);
}

void PictPackBits1(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode) {
    int32_t width = srcRect->right - srcRect->left, height = srcRect->bottom - srcRect->top;
    if (width <= 0 || height <= 0 || src->pixelSize != 1) return;
    int32_t rowBytes = ((width + 15) / 16) * 2;
    putop(w, kOpPackBitsRect);
    // The top bit stays clear, marking a plain bitmap. The pixel map fields and the colour table
    // are left out, and on drawing the bits take the port's foreground and background colours.
    put16(w, uint16_t(rowBytes));
    Rect bounds{0, 0, int16_t(height), int16_t(width)};
    putrect(w, bounds);
    putrect(w, bounds);
    putrect(w, *dstRect);
    put16(w, uint16_t(mode));
    putsourcerows(w, src, srcRect, rowBytes);
}

void PictJPEG(PictWriter* w, const uint8_t* jpeg, size_t size, int16_t width, int16_t height,
              const Rect* dstRect, int32_t quality) {
    // The length covers what follows it: 68 fixed bytes, the 86-byte description and the JPEG
    // data. A field added or removed below must be counted here too, or the reader will lose its
    // place.
    size_t len = 2 + 36 + 4 + 8 + 2 + 8 + 4 + 4 + kImageDescSize + size;
    putop(w, kOpCompressedQT);
    put32(w, uint32_t(len));
    put16(w, 0);
    // The matrix: scale from the image onto the destination, then move it there.
    int32_t sx = int32_t((int64_t(dstRect->right - dstRect->left) << 16) / std::max<int16_t>(width, 1));
    // The scale is a 16.16 fraction: an image 200 high onto a destination 100 high gives (100 <<
    // 16) / 200 = 32768, or 0.5. The maximum with 1 keeps an image of no size from dividing by
    // zero.
    int32_t sy = int32_t((int64_t(dstRect->bottom - dstRect->top) << 16) / std::max<int16_t>(height, 1));
    const int32_t m[9] = {sx,     0, 0, 0, sy, 0, int32_t(dstRect->left) << 16, int32_t(dstRect->top) << 16,
                          1 << 30};
    for (int32_t v : m) put32(w, uint32_t(v));
    put32(w, 0);
    putrect(w, Rect{});
    put16(w, uint16_t(ditherCopy));
    putrect(w, Rect{0, 0, height, width});
    put32(w, 0);
    put32(w, 0);
    // The image description.
    put32(w, uint32_t(kImageDescSize));
    put32(w, kJPEGType);
    put32(w, 0);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0);
    put32(w, 0);
    put32(w, 0);
    put32(w, uint32_t(quality));
    put16(w, uint16_t(width));
    put16(w, uint16_t(height));
    put32(w, uint32_t(k72dpi));
    put32(w, uint32_t(k72dpi));
    put32(w, uint32_t(size));
    put16(w, 1);
    uint8_t name[32] = {4, 'J', 'P', 'E', 'G'};
    putbytes(w, name, sizeof name);
    put16(w, 24);
    put16(w, 0xFFFF);
    putbytes(w, jpeg, size);
    static_assert(kQTFixedPart == 2 + 36 + 4 + 8 + 2 + 8 + 4 + 4);
}

// The picture's frame is the world's size moved to 0, 0. Depths other than 8 and 32 set the
// writer's error, so the data is freed and nil comes back from the same PictClose that ends a good
// picture.
PicHandle PictFromWorld(GWorldPtr world) {
    PixMapHandle pm = GetGWorldPixMap(world);
    if (!pm) return nilhandle;
    Rect b = pm->bounds;
    Rect frame{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    PictWriter w;
    if (PictOpen(&w, &frame) != noErr) return PictClose(&w);
    if (pm->pixelSize == 8)
        PictPackBits8(&w, pm, &b, &frame, srcCopy);
    else if (pm->pixelSize == 32)
        PictDirectBits(&w, pm, &b, &frame, srcCopy);
    else
        w.err = paramErr;
    return PictClose(&w);
}

// On success *pixels holds width × height pixels as 0x00RRGGBB without padding between rows, and
// the caller frees it with DisposePtr. On failure it is nil and the width and height are not set.
OSErr PictDecodeJPEG(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height) {
    *pixels = nullptr;
    jpeg_decompress_struct info;
    JPEGError jerr;
    info.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegfail;
    jerr.mgr.emit_message = jpegquiet;
    // Both pointers change after setjmp and are read after a jump back to it, so they must be
    // volatile to hold their latest values there. They are plain allocations because longjmp would
    // not run the destructors of objects made in between.
    Ptr volatile out = nullptr;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        if (out) DisposePtr(out);
        if (row) DisposePtr(reinterpret_cast<Ptr>(row));
        return kPictDamagedErr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The size is checked before the output is allocated. The limit of 32767 a side keeps it
    // within the 16-bit coordinates of a Rect, which readcompressed builds from it.
    if (int64_t(info.image_width) * int64_t(info.image_height) > kPictMaxPixels || info.image_width == 0 ||
        info.image_height == 0 || info.image_width > 32767 || info.image_height > 32767) {
        jpeg_destroy_decompress(&info);
        return memFullErr;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int32_t w = int32_t(info.output_width), h = int32_t(info.output_height);
    out = NewPtr(Size(int64_t(w) * h * 4));
    row = reinterpret_cast<JSAMPLE*>(NewPtr(Size(w * 3)));
    // Jumping by hand shares the clean-up above, which frees whichever of the two allocations
    // succeeded.
    if (!out || !row) longjmp(jerr.jump, 1);
    while (info.output_scanline < info.output_height) {
        int32_t y = int32_t(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        uint32_t* dst = reinterpret_cast<uint32_t*>(out) + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; x++)
            dst[x] = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    DisposePtr(reinterpret_cast<Ptr>(row));
    *pixels = out;
    *width = w;
    *height = h;
    return noErr;
}

// Takes 32-bit rows, which may have padding at their end, and returns the JPEG in a new handle
// that the caller owns. *out is nil when encoding fails.
OSErr PictEncodeJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int16_t quality,
                     Handle* out) {
    *out = nilhandle;
    if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 4) return paramErr;
    jpeg_compress_struct info;
    JPEGError jerr;
    info.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegfail;
    jerr.mgr.emit_message = jpegquiet;
    unsigned char* mem = nullptr;  // written by the library through its address
    unsigned long memsize = 0;
    // Made before setjmp, so a jump back does not pass over its construction and it is destroyed
    // normally on both ways out.
    std::vector<JSAMPLE> row(size_t(width) * 3);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        free(mem);
        return kPictDamagedErr;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &mem, &memsize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp<int>(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        qdi::rgbrow(pixels, width, size_t(rowBytes), int32_t(info.next_scanline), false, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library allocated mem with malloc, so it is copied into a handle and released with free,
    // not DisposePtr. Its final address and size are known only after jpeg_finish_compress.
    OSErr err = PtrToHand(mem, out, Size(memsize));
    free(mem);
    return err;
}

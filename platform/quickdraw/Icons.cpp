// Icon readers ('ICON', 'cicn', 'icns') and icon plotting; see Icons.h.
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QDInternal.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

uint16_t be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
Rect berect(const uint8_t* p) {
    return Rect{int16_t(be16(p)), int16_t(be16(p + 2)), int16_t(be16(p + 4)), int16_t(be16(p + 6))};
}
int32_t width(const Rect& r) {
    return int32_t(r.right) - r.left;
}
int32_t height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}
bool nonempty(const Rect& r) {
    return width(r) > 0 && height(r) > 0;
}

uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    // Premultiplied: every component scaled by the alpha.
    auto pm = [a](uint8_t c) { return uint32_t((uint32_t(c) * a + 127) / 255); };
    return (uint32_t(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

// The bit at column x of a one-bit row.
bool bit(const uint8_t* row, int32_t x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// ---- 'cicn' ----

// Header offsets of the stored colour icon.
constexpr int32_t kPixRowBytes = 4, kPixBounds = 6, kPixSize = 32;
constexpr int32_t kMaskRowBytes = 54, kMaskBounds = 56, kBitRowBytes = 68, kBitBounds = 70;
constexpr int32_t kCTabEntryBytes = 8, kCTabHeaderBytes = 8;

// ---- 'icns' ----

constexpr uint32_t tag(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

enum class Kind : uint8_t { onebit, four, eight, rle, png };
struct Element {
    uint32_t type;
    Kind kind;
    int16_t w, h;   // the pixels of the element
    uint32_t mask;  // the element that gives its mask (0: none, or its own second half)
};
// The elements read, by kind; their natural sizes by the size table of the family.
constexpr Element kElements[] = {
    {tag("ic09"), Kind::png, 512, 512, 0},           {tag("ic08"), Kind::png, 256, 256, 0},
    {tag("ic07"), Kind::png, 128, 128, 0},           {tag("ic10"), Kind::png, 1024, 1024, 0},
    {tag("it32"), Kind::rle, 128, 128, tag("t8mk")}, {tag("il32"), Kind::rle, 32, 32, tag("l8mk")},
    {tag("icl8"), Kind::eight, 32, 32, tag("ICN#")}, {tag("icl4"), Kind::four, 32, 32, tag("ICN#")},
    {tag("ICN#"), Kind::onebit, 32, 32, 0},          {tag("is32"), Kind::rle, 16, 16, tag("s8mk")},
    {tag("ics8"), Kind::eight, 16, 16, tag("ics#")}, {tag("ics4"), Kind::four, 16, 16, tag("ics#")},
    {tag("ics#"), Kind::onebit, 16, 16, 0},          {tag("icm8"), Kind::eight, 16, 12, tag("icm#")},
    {tag("icm4"), Kind::four, 16, 12, tag("icm#")},  {tag("icm#"), Kind::onebit, 16, 12, 0},
};
// The size table: the first type present gives the family's natural size.
struct NaturalSize {
    uint32_t type;
    int16_t size;
};
constexpr NaturalSize kNaturalSizes[] = {
    {tag("ic09"), 512}, {tag("ic08"), 256}, {tag("it32"), 128}, {tag("il32"), 32}, {tag("icl8"), 32},
    {tag("icl4"), 32},  {tag("ICN#"), 32},  {tag("is32"), 16},  {tag("ics8"), 16}, {tag("ics4"), 16},
    {tag("ics#"), 16},  {tag("icm8"), 16},  {tag("icm4"), 16},  {tag("icm#"), 16},
};
constexpr int16_t kDefaultFamilySize = 32;

struct Span {
    const uint8_t* p = nullptr;
    int32_t size = 0;
};

// Walks the family's elements; false when the header or an element does not fit.
template <class F> bool walkfamily(const uint8_t* data, int32_t size, F&& each) {
    if (!data || size < 8 || size > kIconFamilyMaxBytes || be32(data) != tag("icns")) return false;
    const uint32_t total = be32(data + 4);
    if (total < 8 || total > uint32_t(size)) return false;
    uint32_t at = 8;
    while (at < total) {
        if (total - at < 8) return false;
        const uint32_t type = be32(data + at), len = be32(data + at + 4);
        if (len < 8 || len > total - at) return false;
        each(type, Span{data + at + 8, int32_t(len - 8)});
        at += len;
    }
    return true;
}

Span findelement(const uint8_t* data, int32_t size, uint32_t type) {
    Span found;
    walkfamily(data, size, [&](uint32_t t, Span s) {
        if (t == type && !found.p) found = s;
    });
    return found;
}

// The colours of a standard table of the depth (black where the table has no entry).
void standardcolours(int16_t depth, RGBColor* lut) {
    const int32_t n = 1 << depth;
    for (int32_t i = 0; i < n; i++) lut[i] = RGBColor{0, 0, 0};
    CTabHandle t = GetCTable(depth);
    if (!t) return;
    for (int32_t i = 0; i < n; i++) CTabEntry(t, int16_t(i), &lut[i]);
    DisposeCTable(t);
}

// Fills the alpha of `out` from a mask element: one bit a pixel as the second half of a '#' element,
// or one byte a pixel for the 8-bit masks. False when the mask does not fit.
bool applymask(const Element& e, Span mask, std::vector<uint8_t>* alpha) {
    const int32_t n = int32_t(e.w) * e.h;
    if (e.mask == tag("t8mk") || e.mask == tag("l8mk") || e.mask == tag("s8mk")) {
        if (mask.size < n) return false;
        alpha->assign(mask.p, mask.p + n);
        return true;
    }
    const int32_t row = e.w / 8, bytes = row * e.h;
    if (mask.size < 2 * bytes) return false;
    for (int32_t y = 0; y < e.h; y++)
        for (int32_t x = 0; x < e.w; x++)
            (*alpha)[size_t(y * e.w + x)] = bit(mask.p + bytes + y * row, x) ? 255 : 0;
    return true;
}

// The run-length planes of a 24-bit element: red, green and blue, each run a count byte below 0x80
// (that many plus one literal bytes) or from 0x80 (the next byte repeated count - 125 times). Raw data
// of exactly 4 bytes a pixel is taken as it is.
bool unpackrle(Span s, int32_t n, std::vector<uint8_t>* planes) {
    planes->assign(size_t(n) * 3, 0);
    if (s.size == n * 4) {
        for (int32_t i = 0; i < n; i++)
            for (int32_t c = 0; c < 3; c++) (*planes)[size_t(c * n + i)] = s.p[i * 4 + 1 + c];
        return true;
    }
    int32_t at = 0, out = 0;
    const int32_t total = n * 3;
    while (out < total) {
        if (at >= s.size) return false;
        const uint8_t b = s.p[at++];
        if (b < 0x80) {
            const int32_t count = b + 1;
            if (at + count > s.size || out + count > total) return false;
            std::memcpy(planes->data() + out, s.p + at, size_t(count));
            at += count;
            out += count;
        } else {
            const int32_t count = b - 125;
            if (at >= s.size || out + count > total) return false;
            std::memset(planes->data() + out, s.p[at++], size_t(count));
            out += count;
        }
    }
    return true;
}

bool decodepng(Span s, int16_t side, IconImage* out) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&pi, s.p, size_t(s.size))) return false;
    if (pi.width != uint32_t(side) || pi.height != uint32_t(side) || side > kIconFamilyMaxSide) {
        png_image_free(&pi);
        return false;
    }
    pi.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(pi));
    const bool ok = png_image_finish_read(&pi, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&pi);
    if (!ok) return false;
    out->width = out->height = side;
    out->argb.resize(size_t(side) * size_t(side));
    for (size_t i = 0; i < out->argb.size(); i++)
        out->argb[i] = argb(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return true;
}

bool decodeelement(const uint8_t* data, int32_t size, const Element& e, Span s, IconImage* out) {
    if (e.kind == Kind::png) return decodepng(s, e.w, out);
    const int32_t n = int32_t(e.w) * e.h;
    std::vector<uint8_t> alpha(size_t(n), 255);
    if (e.kind == Kind::onebit) {
        if (!applymask(e, s, &alpha)) return false;
    } else if (e.mask) {
        const Span m = findelement(data, size, e.mask);
        if (m.p && !applymask(e, m, &alpha)) alpha.assign(size_t(n), 255);
    }
    out->width = e.w;
    out->height = e.h;
    out->argb.assign(size_t(n), 0);
    switch (e.kind) {
    case Kind::onebit: {
        const int32_t row = e.w / 8;
        for (int32_t y = 0; y < e.h; y++)
            for (int32_t x = 0; x < e.w; x++) {
                const uint8_t v = bit(s.p + y * row, x) ? 0 : 255;
                out->argb[size_t(y * e.w + x)] = argb(alpha[size_t(y * e.w + x)], v, v, v);
            }
        return true;
    }
    case Kind::four:
    case Kind::eight: {
        const int16_t depth = e.kind == Kind::four ? 4 : 8;
        if (s.size < n * depth / 8) return false;
        RGBColor lut[256];
        standardcolours(depth, lut);
        for (int32_t i = 0; i < n; i++) {
            const int32_t index = depth == 8 ? s.p[i] : (s.p[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF;
            const RGBColor& c = lut[index];
            out->argb[size_t(i)] =
                argb(alpha[size_t(i)], uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));
        }
        return true;
    }
    case Kind::rle: {
        // it32 data starts with four zero bytes.
        if (e.type == tag("it32")) {
            if (s.size < 4) return false;
            s.p += 4;
            s.size -= 4;
        }
        std::vector<uint8_t> planes;
        if (!unpackrle(s, n, &planes)) return false;
        for (int32_t i = 0; i < n; i++)
            out->argb[size_t(i)] =
                argb(alpha[size_t(i)], planes[size_t(i)], planes[size_t(n + i)], planes[size_t(2 * n + i)]);
        return true;
    }
    case Kind::png:
        break;
    }
    return false;
}

// The image scaled to the destination's size (nearest pixel), through the transform.
std::vector<uint32_t> scaled(const IconImage* im, int32_t w, int32_t h, int16_t transform) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t sx = int32_t(int64_t(x) * im->width / w), sy = int32_t(int64_t(y) * im->height / h);
            uint32_t p = im->argb[size_t(sy) * size_t(im->width) + size_t(sx)];
            if (transform == kTransformDisabled) {
                // Faded: every colour half way to white, the opacity kept (so that the faded icon
                // shows on ports without alpha too).
                const uint32_t a = p >> 24;
                auto fade = [a](uint32_t c) { return (c + a) / 2; };
                p = (a << 24) | (fade((p >> 16) & 0xFF) << 16) | (fade((p >> 8) & 0xFF) << 8) |
                    fade(p & 0xFF);
            } else if (transform == kTransformSelected) {
                // Darkened: the colour halved, the opacity kept.
                p = (p & 0xFF000000u) | ((p >> 1) & 0x007F7F7Fu);
            }
            px[size_t(y) * size_t(w) + size_t(x)] = p;
        }
    return px;
}

}  // namespace

OSErr ReadBWIcon(const uint8_t* data, int32_t size, uint8_t out[kBWIconBytes]) {
    if (!data || size != kBWIconBytes) return kBadIconErr;
    std::memcpy(out, data, kBWIconBytes);
    return noErr;
}

OSErr ParseColorIcon(const uint8_t* data, int32_t size, ColorIconParts* parts) {
    *parts = ColorIconParts{};
    if (!data || size < kColorIconHeaderBytes || size > kColorIconMaxBytes) return kBadIconErr;
    ColorIconParts c;
    c.pixrow = int16_t(be16(data + kPixRowBytes) & 0x0FFF);
    c.pixbounds = berect(data + kPixBounds);
    c.depth = int16_t(be16(data + kPixSize));
    c.maskrow = int16_t(be16(data + kMaskRowBytes) & 0x3FFF);
    c.maskbounds = berect(data + kMaskBounds);
    c.bitrow = int16_t(be16(data + kBitRowBytes) & 0x3FFF);
    c.bitbounds = berect(data + kBitBounds);
    c.height = std::max<int32_t>(0, height(c.maskbounds));
    // A zero mask row refuses the icon, and so does a row longer than the mask's right edge allows.
    if (c.maskrow == 0 || int32_t(c.maskrow) > 8 * int32_t(c.maskbounds.right) + 64) return kBadIconErr;
    // Every offset is worked out wide and checked against the size before it is kept, so that no
    // product of row sizes and heights can wrap.
    const int64_t rows = (int64_t(c.maskrow) + c.bitrow) * c.height;
    const int64_t ctabat = kColorIconHeaderBytes + rows;
    if (ctabat + kCTabHeaderBytes > size) return kBadIconErr;
    c.maskat = kColorIconHeaderBytes;
    c.bitsat = c.maskat + int32_t(c.maskrow) * c.height;
    c.ctabat = int32_t(ctabat);
    c.ctabsize = int16_t(be16(data + c.ctabat + 6));
    if (c.ctabsize < -1 || c.ctabsize > 255) return kBadIconErr;
    const int64_t pixat = ctabat + kCTabHeaderBytes + kCTabEntryBytes * (int64_t(c.ctabsize) + 1);
    const int64_t end = pixat + int64_t(c.pixrow) * c.height;
    if (end > size) return kBadIconErr;
    c.pixat = int32_t(pixat);
    c.end = int32_t(end);
    *parts = c;
    return noErr;
}

OSErr DecodeColorIcon(const uint8_t* data, int32_t size, IconImage* out) {
    *out = IconImage{};
    ColorIconParts c;
    if (OSErr err = ParseColorIcon(data, size, &c)) return err;
    Rect box{0, 0, 32, 32};
    if (nonempty(c.pixbounds))
        box = c.pixbounds;
    else if (nonempty(c.bitbounds))
        box = c.bitbounds;
    else if (nonempty(c.maskbounds))
        box = c.maskbounds;
    const int32_t w = width(box), h = height(box);
    if (w <= 0 || h <= 0 || w > 256 || h > 256) return kBadIconErr;
    // The rows each part holds, within the decoded image.
    const bool pixels = nonempty(c.pixbounds) &&
                        (c.depth == 1 || c.depth == 2 || c.depth == 4 || c.depth == 8) &&
                        int32_t(c.pixrow) * 8 >= w * c.depth && c.height >= h;
    const bool onebit = int32_t(c.bitrow) * 8 >= w && c.height >= h && c.bitrow > 0;
    const bool masked = int32_t(c.maskrow) * 8 >= w && c.height >= h;
    if (!pixels && !onebit) return kBadIconErr;
    RGBColor lut[256] = {};
    if (pixels) {
        for (int32_t j = 0; j <= c.ctabsize; j++) {
            const uint8_t* e = data + c.ctabat + kCTabHeaderBytes + kCTabEntryBytes * j;
            // Entries name their index in their value word; a device table's entries are in order.
            const bool device = be16(data + c.ctabat + 4) & 0x8000;
            const int32_t index = device ? j : (be16(e) & ((1 << c.depth) - 1));
            lut[index] = RGBColor{be16(e + 2), be16(e + 4), be16(e + 6)};
        }
    }
    out->width = int16_t(w);
    out->height = int16_t(h);
    out->argb.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint8_t a = masked ? (bit(data + c.maskat + y * c.maskrow, x) ? 255 : 0) : 255;
            uint8_t r, g, b;
            if (pixels) {
                const uint8_t* row = data + c.pixat + y * c.pixrow;
                const int32_t bitat = x * c.depth;
                const int32_t index = (row[bitat >> 3] >> (8 - c.depth - (bitat & 7))) & ((1 << c.depth) - 1);
                r = uint8_t(lut[index].red >> 8), g = uint8_t(lut[index].green >> 8),
                b = uint8_t(lut[index].blue >> 8);
            } else {
                r = g = b = bit(data + c.bitsat + y * c.bitrow, x) ? 0 : 255;
            }
            out->argb[size_t(y) * size_t(w) + size_t(x)] = argb(a, r, g, b);
        }
    return noErr;
}

OSErr IconFamilySize(const uint8_t* data, int32_t size, int16_t* natural) {
    *natural = kDefaultFamilySize;
    std::vector<uint32_t> types;
    if (!walkfamily(data, size, [&](uint32_t t, Span) { types.push_back(t); })) return kBadIconErr;
    for (const NaturalSize& n : kNaturalSizes)
        if (std::find(types.begin(), types.end(), n.type) != types.end()) {
            *natural = n.size;
            break;
        }
    return noErr;
}

OSErr DecodeIconFamily(const uint8_t* data, int32_t size, int16_t side, IconImage* out) {
    *out = IconImage{};
    struct Candidate {
        const Element* e;
        Span s;
    };
    std::vector<Candidate> found;
    if (!walkfamily(data, size, [&](uint32_t t, Span s) {
            for (const Element& e : kElements)
                if (e.type == t) found.push_back({&e, s});
        }))
        return kBadIconErr;
    // The smallest element at least `side` pixels first, then the others from the largest down; at one
    // size the richer kinds first.
    std::sort(found.begin(), found.end(), [side](const Candidate& a, const Candidate& b) {
        const bool abig = a.e->w >= side, bbig = b.e->w >= side;
        if (abig != bbig) return abig;
        if (a.e->w != b.e->w) return abig ? a.e->w < b.e->w : a.e->w > b.e->w;
        if (a.e->h != b.e->h) return a.e->h > b.e->h;
        return a.e < b.e;  // the richer kind first: kElements lists them so
    });
    for (const Candidate& c : found)
        if (decodeelement(data, size, *c.e, c.s, out)) return noErr;
    *out = IconImage{};
    return kBadIconErr;
}

void PlotIconImage(const IconImage* image, const Rect* dst, int16_t transform) {
    if (!image || !dst || image->width <= 0 || image->height <= 0 ||
        image->argb.size() != size_t(image->width) * size_t(image->height))
        return;
    const int32_t w = width(*dst), h = height(*dst);
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return;  // rows of a 2048-pixel world fit its row word
    std::vector<uint32_t> px = scaled(image, w, h, transform);
    const Rect local{0, 0, int16_t(h), int16_t(w)};
    GrafPtr port;
    GetPort(&port);
    GDHandle device = GetGDevice();
    if (GetPixDepth(GetPortPixMap(port)) == 32) {
        PixMap src{};
        src.baseAddr = reinterpret_cast<uint8_t*>(px.data());
        src.rowBytes = int16_t(kPixMapFlag | int16_t(w * 4 > kRowBytesMask ? 0 : w * 4));
        src.rowBytesLong = w * 4;
        src.bounds = local;
        src.pixelSize = 32;
        src.cmpCount = 4;
        src.cmpSize = 8;
        CompositeAlphaBits(&src, &local, dst);
        return;
    }
    // Other depths: the pixels at least half opaque, unpremultiplied, copied through a one-bit mask.
    std::vector<uint32_t> opaque(px.size());
    const int32_t maskrow = ((w + 15) / 16) * 2;
    std::vector<uint8_t> mask(size_t(maskrow) * size_t(h), 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)], a = p >> 24;
            if (a < 128) continue;
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            opaque[size_t(y) * size_t(w) + size_t(x)] =
                0xFF000000u | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            mask[size_t(y) * size_t(maskrow) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
    GWorldPtr srcworld = 0, maskworld = 0;
    if (NewGWorldFromPtr(&srcworld, 32, &local, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(opaque.data()),
                         w * 4) != noErr)
        return;
    if (NewGWorldFromPtr(&maskworld, 1, &local, nilhandle, 0, 0, mask.data(), maskrow) != noErr) {
        DisposeGWorld(srcworld);
        return;
    }
    SetGWorld(port, device);
    const qdi::SavedColours saved = qdi::blackonwhite();
    CopyMask(GetPortBitMapForCopyBits(srcworld), GetPortBitMapForCopyBits(maskworld),
             GetPortBitMapForCopyBits(port), &local, &local, dst);
    qdi::restorecolours(saved);
    DisposeGWorld(maskworld);
    DisposeGWorld(srcworld);
}

bool PtInIconImage(const IconImage* image, const Rect* dst, Point pt) {
    if (!image || !dst || image->width <= 0 || image->height <= 0 || !PtInRect(pt, dst) ||
        image->argb.size() != size_t(image->width) * size_t(image->height))
        return false;
    const int32_t w = width(*dst), h = height(*dst);
    const int32_t sx = int32_t(int64_t(pt.h - dst->left) * image->width / w);
    const int32_t sy = int32_t(int64_t(pt.v - dst->top) * image->height / h);
    return (image->argb[size_t(sy) * size_t(image->width) + size_t(sx)] >> 24) >= 128;
}

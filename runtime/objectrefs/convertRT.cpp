// Geometry, name and string conversions (see convertRT.h).
#include "runtime/objectrefs/convertRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// One in 16.16 fixed point: a coordinate of 3 becomes 3 * 65536 = 196608.
constexpr Fixed kFixedOne = 0x10000;

int16_t trunc16(double v) {
    // The fraction is cut toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return int16_t(std::trunc(v));
}

// The text encoding of a Unicode format code.
TextEncoding unicodeencoding(int32_t format) {
    // The format code goes into the bits from 26 up, above the default Unicode encoding.
    return (TextEncoding(format) << 26) | kTextEncodingUnicodeDefault;
}

// Bytes a code unit of the format takes.
int32_t unitwidth(int32_t format) {
    switch (format) {
    case kUnicode16BitFormat:
    case kUnicodeUTF16BEFormat:
    case kUnicodeUTF16LEFormat:
        return 2;
    case kUnicode32BitFormat:
    case kUnicodeUTF32BEFormat:
    case kUnicodeUTF32LEFormat:
        return 4;
    default:
        return 1;
    }
}

// The name's units converted to at most 255 bytes of the encoding: 1, or 0 with `out` empty.
int16_t unitostring(const HFSUniStr255* name, TextEncoding encoding, StringPtr out) {
    out[0] = 0;
    // The length is checked before the units are copied, because the name's array holds no more
    // than 255 of them.
    if (!name || name->length > 255) return 0;
    std::u16string units(name->length, u'\0');
    std::memcpy(units.data(), name->unicode, size_t(name->length) * 2);
    TextEncodeResult r = TextEncodeFromUTF16(encoding, units.data(), units.size(), 0, false, out + 1, 255);
    // A name is converted whole or not at all. 100 units that need 3 bytes each in UTF-8 would
    // take 300 bytes, more than the 255 available, so the answer is 0 and the length byte stays 0.
    if (r.unitsConverted != units.size()) return 0;
    out[0] = uint8_t(r.bytesWritten);
    return 1;
}

OSErr stringtouni(ConstStr255Param s, TextEncoding encoding, HFSUniStr255* out) {
    // Clearing the length first means that both error returns below leave an empty name.
    out->length = 0;
    std::u16string units;
    if (!TextDecodeToUTF16(encoding, s + 1, s[0], &units)) return kTextUnsupportedEncodingErr;
    if (units.size() > 255) return kTECOutputBufferFullStatus;
    out->length = uint16_t(units.size());
    std::memcpy(out->unicode, units.data(), units.size() * 2);
    return 0;
}

}  // namespace

// ---- geometry ----

int16_t EqualLongRect(const LongRect* a, const LongRect* b) {
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

Rect* scalerect(Rect* r, double factor) {
    // Each side moves by half the change in size, which keeps the centre. A height of 100 from 0
    // with factor 0.5 gives d = 25, so the result runs from 25 to 75. A factor above 1 makes d
    // negative and the rectangle grows.
    double h = double(r->bottom) - r->top;
    double d = (h - h * factor) * 0.5;
    double w = double(r->right) - r->left;
    double e = (w - factor * w) * 0.5;
    r->top = trunc16(r->top + d);
    r->bottom = trunc16(r->bottom - d);
    r->left = trunc16(r->left + e);
    r->right = trunc16(r->right - e);
    return r;
}

Handle rotatepoly(Handle poly, int16_t degrees) {
    // The source polygon is only read and the result is a new one. A handle that is invalid or too
    // short leaves the point list empty.
    double radians = degrees * kRadiansPerDegree;
    double sine = std::sin(radians), cosine = std::cos(radians);
    std::vector<Point> points;
    Size have = validhandle(poly) ? GetHandleSize(poly) : 0;
    // The size stays 0 when the handle cannot even hold its size word. The 14 below is the 2 bytes
    // of that word, 8 of the bounding box and 4 of one point.
    int16_t size = 0;
    if (have >= 2) std::memcpy(&size, HandlePtr(poly), 2);
    // Only the points the handle really holds are read, whatever its size word says.
    if (size >= 14 && have >= kPolyHeader) {
        Rect box;
        std::memcpy(&box, HandlePtr(poly) + 2, 8);
        int16_t ch = int16_t((box.left + box.right) >> 1), cv = int16_t((box.top + box.bottom) >> 1);
        // The smaller of the claimed and the held number of points is used, and a partial point at
        // the end is dropped by the division.
        int32_t count = std::min<int32_t>((size - kPolyHeader) / 4, (have - kPolyHeader) / 4);
        for (int32_t i = 0; i < count; i++) {
            Point p;
            std::memcpy(&p, HandlePtr(poly) + kPolyHeader + 4 * i, 4);
            // The point is turned about the centre of the box. At 90 degrees the sine is 1, so a
            // point 10 to the right of the centre ends 10 below it, clockwise on a screen where v
            // grows downward.
            double h = p.h - ch, v = p.v - cv;
            points.push_back(Point{int16_t(trunc16(sine * h + cosine * v) + cv),
                                   int16_t(trunc16(cosine * h - sine * v) + ch)});
        }
    }
    return NewPolyFromPoints(points.data(), int32_t(points.size()));
}

void QDRectToHIRect(const Rect* r, HIRect* out) {
    *out = HIRect{float(r->left), float(r->top), float(r->right - r->left), float(r->bottom - r->top)};
}

void HIRectToQDRect(const HIRect* r, Rect* out) {
    out->left = trunc16(r->x);
    out->top = trunc16(r->y);
    // The right edge is built from the left edge already cut. With x = 1.6 and width 2.6 it is
    // trunc(1 + 2.6) = 3, where x + width would have given 4.
    out->right = trunc16(out->left + r->width);
    out->bottom = trunc16(out->top + r->height);
}

// The centres are halved with a shift, which rounds down: edges -3 and 0 give -2, not -1.
void getrectinfo(const Rect* r, int16_t* width, int16_t* height, int16_t* centreh, int16_t* centrev) {
    *width = int16_t(r->right - r->left);
    *height = int16_t(r->bottom - r->top);
    *centreh = int16_t((r->right + r->left) >> 1);
    *centrev = int16_t((r->bottom + r->top) >> 1);
}

void getquadbounds(const Point pts[4], Rect* out) {
    *out = Rect{pts[0].v, pts[0].h, pts[0].v, pts[0].h};
    // The box starts as the first point and not as zeros, so corners that are all negative or all
    // positive still give tight bounds. The order of the points does not matter.
    for (int i = 1; i < 4; i++) {
        out->top = std::min(out->top, pts[i].v);
        out->left = std::min(out->left, pts[i].h);
        out->bottom = std::max(out->bottom, pts[i].v);
        out->right = std::max(out->right, pts[i].h);
    }
}

void initquads(const Rect* r, const Point pts[4], Quad source, Quad dest) {
    // The corners run top left, top right, bottom right, bottom left. dest[i] pairs with
    // source[i], so the caller's points must come in that same order.
    source[0] = {r->left * kFixedOne, r->top * kFixedOne};
    source[1] = {r->right * kFixedOne, r->top * kFixedOne};
    source[2] = {r->right * kFixedOne, r->bottom * kFixedOne};
    source[3] = {r->left * kFixedOne, r->bottom * kFixedOne};
    for (int i = 0; i < 4; i++) dest[i] = {pts[i].h * kFixedOne, pts[i].v * kFixedOne};
}

void initquads3(const Rect* r, Quad source, Quad dest) {
    GrafPtr port = 0;
    GetPort(&port);
    Rect bounds{};
    GetPortBounds(port, &bounds);
    // Vertical coordinates are flipped against the height of the current port, so the caller must
    // have set the right port. In a port 400 high, a rectangle from 10 to 110 gets y = 290 for its
    // first two corners and 390 for the other two.
    const Fixed height = bounds.bottom - bounds.top;
    source[0] = {r->left * kFixedOne, (height - r->bottom) * kFixedOne};
    source[1] = {r->right * kFixedOne, (height - r->bottom) * kFixedOne};
    source[2] = {r->right * kFixedOne, (height - r->top) * kFixedOne};
    source[3] = {r->left * kFixedOne, (height - r->top) * kFixedOne};
    for (int i = 0; i < 4; i++) dest[i] = source[i];
    // Corners 2 and 3 are the top edge in flipped coordinates, so taking 20 away lowers that edge
    // while the bottom one stays.
    dest[2].y -= 20 * kFixedOne;
    dest[3].y -= 20 * kFixedOne;
}

// ---- names and strings ----

TextEncoding systemtextencoding() {
    // Both conditions count: two-byte mode with script code 0 still gives MacRoman.
    return mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode != 0
               ? TextEncoding(mainglobals.valuecore.scriptcode)
               : kTextEncodingMacRoman;
}

int16_t hfsunistr255tostring(const HFSUniStr255* name, StringPtr out) {
    return unitostring(name, systemtextencoding(), out);
}

int16_t hfsunistr255toutf8string(const HFSUniStr255* name, StringPtr out) {
    return unitostring(name, kTextEncodingUTF8, out);
}

OSErr stringtounistr255(ConstStr255Param s, HFSUniStr255* out) {
    return stringtouni(s, mainglobals.valuecore.twobyte ? kTextEncodingUTF8 : kTextEncodingMacRoman, out);
}

OSErr utf8stringtounistr255(ConstStr255Param s, HFSUniStr255* out) {
    return stringtouni(s, kTextEncodingUTF8, out);
}

CFStringRef handtocfstr(Handle h, CFStringEncoding encoding, CFStringRef* out) {
    *out = nullptr;
    if (!validhandle(h)) return nullptr;
    Size n = GetHandleSize(h);
    // A single terminating zero is left out of the string, so "abc" stored in 4 bytes gives 3
    // characters. The caller owns the string returned and has to release it.
    if (n > 0 && HandlePtr(h)[n - 1] == 0) n--;
    *out = CFStringCreateWithBytes(nullptr, HandlePtr(h), n, encoding, false);
    return *out;
}

CFStringRef stringtocfstring(ConstStr255Param s, CFStringRef* out) {
    *out = CFStringCreateWithBytes(nullptr, s + 1, s[0], systemtextencoding(), false);
    return *out;
}

CFStringRef cstringtocfstring(const char* s, CFStringRef* out) {
    *out = s ? CFStringCreateWithCString(nullptr, s, systemtextencoding()) : nullptr;
    return *out;
}

int16_t cfstrandhand(CFStringRef s, Handle h) {
    if (!s || !validhandle(h)) return 0;
    CFIndex length = CFStringGetLength(s);
    // The room is the worst case for MacRoman plus some slack. The conversion may use one byte
    // less than that, which leaves space for the zero written after it.
    CFIndex room = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingMacRoman) + 10;
    Handle buffer = DebugNewHandleClear(Size(room));
    CFIndex used = 0;
    CFIndex converted =
        CFStringGetBytes(s, CFRange{0, length}, kCFStringEncodingMacRoman, mainglobals.valuecore.lossychar,
                         false, HandlePtr(buffer), room - 1, &used);
    HandlePtr(buffer)[used] = 0;
    int16_t result = 0;
    // Fewer characters converted than the string has means that one of them has no MacRoman form
    // and no substitute byte was set. Nothing is appended to `h` then.
    if (converted < length) {
        result = kErrNotConvertible;
    } else {
        const uint8_t* p = HandlePtr(buffer);
        // Only the bytes before the first zero are added, so a zero inside the string ends the
        // text. They go after what `h` already holds.
        Size n = Size(std::find(p, p + used, uint8_t(0)) - p);
        if (DebugPtrAndHand(p, h, n)) result = kErrNoMemory;
    }
    DebugDisposeHandle(buffer);
    return result;
}

uint32_t convertedcapacity(int32_t from, int32_t to, Size size) {
    int32_t wfrom = unitwidth(from), wto = unitwidth(to);
    // Half a unit more than the width ratio covers every form but UTF-8 output, where a UTF-16 unit
    // may need 3 bytes and a UTF-32 unit 4: there the worst case is reserved.
    float ratio = float(wto) / float(wfrom) + 0.5f;
    // From UTF-16 to UTF-8 the ratio gives 0.5 + 0.5 = 1.0, but 5 units in 10 bytes may need 15,
    // hence 1.5. From UTF-32, 4 bytes become at most 4, hence 1.0.
    float worst = wto == 1 ? (wfrom == 2 ? 1.5f : 1.0f) : 0.0f;
    float capacity = std::max(ratio, worst) * float(std::max<Size>(size, 0));
    // The cap comes before the cast, because converting a float too large for the integer type is
    // undefined.
    return capacity >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(capacity);
}

OSStatus convertextencoding(Handle h, int32_t from, int32_t to) {
    if (!h) return 0;
    TextEncoding source = unicodeencoding(from), target = unicodeencoding(to);
    if (!TextEncodingIsSupported(source) || !TextEncodingIsSupported(target))
        return kTextUnsupportedEncodingErr;
    Size size = GetHandleSize(h);
    uint32_t capacity = convertedcapacity(from, to, size);
    // Beyond this value the capacity no longer fits a positive signed 32-bit size, so the
    // conversion is refused before anything is allocated.
    if (capacity > 0x7FFFFFFFu) return kTECOutputBufferFullStatus;
    // The result is built in a second handle and moved into `h` only once it is complete, so a
    // failed conversion leaves the caller's bytes as they were.
    Handle out = DebugNewHandle(Size(capacity));
    std::u16string units;
    OSStatus err = 0;
    if (!TextDecodeToUTF16(source, HandlePtr(h), size_t(size), &units)) {
        err = kTextMalformedInputErr;
    } else {
        TextEncodeResult r =
            TextEncodeFromUTF16(target, units.data(), units.size(), 0, false, HandlePtr(out), capacity);
        // Units left over mean either text the target cannot express or a buffer that ran full,
        // and `lost` tells the two apart.
        if (r.unitsConverted != units.size())
            err = r.lost ? kTextMalformedInputErr : kTECOutputBufferFullStatus;
        else
            err = DebugPtrToXHand(HandlePtr(out), h, Size(r.bytesWritten));
    }
    // The working handle is released after success and failure alike, since no path returns
    // between its creation and this line.
    DebugDisposeHandle(out);
    return err;
}

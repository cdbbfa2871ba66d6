// Small stateless conversions many parts of the runtime share: rectangle and polygon arithmetic,
// floating-point view rectangles and corner sets (quads), HFS Unicode file names and short strings,
// Core Foundation strings from short strings, C strings and handles, a Core Foundation string appended
// to a handle, and a handle of Unicode text re-encoded in place.
//
// Every conversion from floating point truncates toward zero. The system text encoding here is the
// script's code when the two-byte flag is set and the code is not 0, else MacRoman.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextEncoding.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// A view rectangle of 32-bit floats.
struct HIRect {
    float x, y, width, height;
};
// A point in 16.16 fixed point, x then y; a quad is four of them, corner by corner.
struct FixedPoint {
    Fixed x, y;
};
using Quad = FixedPoint[4];
// An HFS Unicode file name: a count of UTF-16 units and up to 255 of them.
struct HFSUniStr255 {
    uint16_t length;
    UniChar unicode[255];
};
static_assert(sizeof(HFSUniStr255) == 512);

// A polygon handle: a 16-bit size in bytes, the bounding rectangle, then (size - 10) / 4 points, all in
// host order.
inline constexpr int32_t kPolyHeader = 10;

// The platform's Unicode format codes (of the Unicode base encoding) that convertextencoding takes.
enum UnicodeFormat : int32_t {
    kUnicode16BitFormat = 0,
    kUnicodeUTF7Format = 1,
    kUnicodeUTF8Format = 2,
    kUnicode32BitFormat = 3,
    kUnicodeUTF16BEFormat = 4,
    kUnicodeUTF16LEFormat = 5,
    kUnicodeUTF32BEFormat = 6,
    kUnicodeUTF32LEFormat = 7
};

// ---- geometry ----
int16_t EqualLongRect(const LongRect* a, const LongRect* b);
// Scales the rectangle about its centre by the factor; answers it.
Rect* scalerect(Rect* r, double factor);
// A new polygon: the points of `poly` turned about the centre of its bounds by `degrees` (clockwise on
// the screen for a positive angle); a source of fewer than 14 bytes gives an empty polygon. Nil when the
// new polygon cannot be allocated. The source is unchanged.
Handle rotatepoly(Handle poly, int16_t degrees);
void QDRectToHIRect(const Rect* r, HIRect* out);
void HIRectToQDRect(const HIRect* r, Rect* out);
void getrectinfo(const Rect* r, int16_t* width, int16_t* height, int16_t* centreh, int16_t* centrev);
void getquadbounds(const Point pts[4], Rect* out);
void initquads(const Rect* r, const Point pts[4], Quad source, Quad dest);
// The rectangle's corners in a system whose y grows upward from the current port's bottom edge (y = H -
// v, H the port's height), bottom-left first; the destination is a copy whose third and fourth corners
// stand 20 lower.
void initquads3(const Rect* r, Quad source, Quad dest);

// ---- names and strings ----
// The system text encoding of these conversions.
TextEncoding systemtextencoding();
int16_t hfsunistr255tostring(const HFSUniStr255* name, StringPtr out);
int16_t hfsunistr255toutf8string(const HFSUniStr255* name, StringPtr out);
OSErr stringtounistr255(ConstStr255Param s, HFSUniStr255* out);
OSErr utf8stringtounistr255(ConstStr255Param s, HFSUniStr255* out);
CFStringRef handtocfstr(Handle h, CFStringEncoding encoding, CFStringRef* out);
CFStringRef stringtocfstring(ConstStr255Param s, CFStringRef* out);
CFStringRef cstringtocfstring(const char* s, CFStringRef* out);
// Appends the string's text in MacRoman (lossyConversionChar for what MacRoman lacks): 0, 237 when
// not every character converted, 37 when the append fails.
int16_t cfstrandhand(CFStringRef s, Handle h);
// Re-encodes the handle's text from one Unicode format to another in place: 0, or the converter's
// error with the text unchanged.
OSStatus convertextencoding(Handle h, int32_t from, int32_t to);
// The output room convertextencoding reserves for `size` bytes: enough for the worst case of the
// target form.
uint32_t convertedcapacity(int32_t from, int32_t to, Size size);

// Geometry, name and string conversions: the rounding rules, polygon rotation, rectangle forms, HFS
// names, Core Foundation strings and Unicode re-encoding with room for the worst case.
#include "runtime/objectrefs/convertRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tvhandles::hand;
using tvhandles::handbytes;
using tvhandles::text;

namespace {

std::vector<Point> polypoints(Handle poly) {
    int16_t size;
    std::memcpy(&size, HandlePtr(poly), 2);
    std::vector<Point> pts(size_t((size - kPolyHeader) / 4));
    if (!pts.empty()) std::memcpy(pts.data(), HandlePtr(poly) + kPolyHeader, pts.size() * 4);
    return pts;
}

Handle polygon(const std::vector<Point>& pts) {
    return NewPolyFromPoints(pts.data(), int32_t(pts.size()));
}

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(Geometry, ScaleRectTruncatesEachSide) {
    struct Case {
        Rect in;
        double factor;
        Rect out;
    } cases[] = {
        {{0, 0, 50, 100}, 0.5, {12, 25, 37, 75}},  // 12.5 and 37.5 truncated
        {{0, 0, 50, 100}, 1.0, {0, 0, 50, 100}},
        {{-10, -10, 11, 10}, 2.0, {-20, -20, 21, 20}},  // -20.5 and 21.5 truncated toward zero
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        EXPECT_TRUE(same(*scalerect(&r, c.factor), c.out)) << c.factor;
    }
}

TEST(Geometry, RotatePolyTurnsClockwiseAboutTheCentre) {
    // A diamond whose bounds are centred on (10, 10), as (v, h) points. Each point a quarter turn on:
    // (h - 10, v - 10) = (0, -10) goes to (10, 0), (10, 0) to (0, 10) and so on; the sine and cosine
    // residues of 90 and 450 degrees truncate away.
    Handle src = polygon({{0, 10}, {10, 20}, {20, 10}, {10, 0}});
    const Point want[4] = {{10, 20}, {20, 10}, {10, 0}, {0, 10}};
    for (int16_t degrees : {int16_t(90), int16_t(450)}) {
        Handle turned = rotatepoly(src, degrees);
        std::vector<Point> pts = polypoints(turned);
        ASSERT_EQ(pts.size(), 4u);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(pts[i].v, want[i].v) << degrees << " point " << i;
            EXPECT_EQ(pts[i].h, want[i].h) << degrees << " point " << i;
        }
        DisposeHandle(turned);
    }
    Handle same0 = rotatepoly(src, 0);
    EXPECT_EQ(handbytes(same0), handbytes(src));
    // Fewer than 14 bytes: an empty polygon.
    Handle one = polygon({});
    Handle empty = rotatepoly(one, 90);
    EXPECT_TRUE(polypoints(empty).empty());
    // A size word larger than the handle: only the points it holds are read.
    int16_t lie = 400;
    std::memcpy(HandlePtr(src), &lie, 2);
    Handle short_ = rotatepoly(src, 90);
    EXPECT_EQ(polypoints(short_).size(), 4u);
    for (Handle h : {src, same0, one, empty, short_}) DisposeHandle(h);
}

TEST(Geometry, RectangleForms) {
    HIRect hi{1.7f, 2.2f, 2.6f, 0.5f};
    Rect r;
    HIRectToQDRect(&hi, &r);
    EXPECT_TRUE(same(r, Rect{2, 1, 2, 3}));  // right: 1 + 2.6 truncated; bottom: 2 + 0.5
    Rect q{10, 20, 30, 60};
    QDRectToHIRect(&q, &hi);
    EXPECT_EQ(hi.x, 20.0f);
    EXPECT_EQ(hi.y, 10.0f);
    EXPECT_EQ(hi.width, 40.0f);
    EXPECT_EQ(hi.height, 20.0f);
    int16_t w, h, ch, cv;
    Rect odd{-3, -5, 0, 0};
    getrectinfo(&odd, &w, &h, &ch, &cv);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(cv, -2);  // -3 >> 1 goes toward minus infinity
    EXPECT_EQ(ch, -3);
    LongRect a{1, 2, 3, 4}, b{1, 2, 3, 4}, c{1, 2, 3, 5};
    EXPECT_EQ(EqualLongRect(&a, &b), 1);
    EXPECT_EQ(EqualLongRect(&a, &c), 0);
}

TEST(Geometry, QuadsAndTheirBounds) {
    Point pts[4] = {{5, 1}, {-2, 9}, {7, 8}, {3, -4}};
    Rect bounds;
    getquadbounds(pts, &bounds);
    EXPECT_TRUE(same(bounds, Rect{-2, -4, 7, 9}));
    Rect r{10, 20, 30, 40};
    Quad src, dst;
    initquads(&r, pts, src, dst);
    const FixedPoint corners[4] = {
        {20 << 16, 10 << 16}, {40 << 16, 10 << 16}, {40 << 16, 30 << 16}, {20 << 16, 30 << 16}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(src[i].x, corners[i].x);
        EXPECT_EQ(src[i].y, corners[i].y);
        EXPECT_EQ(dst[i].x, pts[i].h << 16);
        EXPECT_EQ(dst[i].y, pts[i].v << 16);
    }
}

// initquads3 measures y upward from the current port's bottom edge.
TEST(Geometry, QuadsOfAPortMeasuredUpward) {
    GWorldPtr world = 0;
    const Rect bounds{0, 0, 100, 200};  // 100 high
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nilhandle, 0, 0), noErr);
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(world);
    Rect r{10, 20, 30, 40};
    Quad src, dst;
    initquads3(&r, src, dst);
    SetPort(saved);
    DisposeGWorld(world);
    const int32_t want[4][2] = {{20, 70}, {40, 70}, {40, 90}, {20, 90}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(src[i].x, want[i][0] << 16) << i;
        EXPECT_EQ(src[i].y, want[i][1] << 16) << i;
        EXPECT_EQ(dst[i].x, src[i].x) << i;
        EXPECT_EQ(dst[i].y, src[i].y - (i >= 2 ? 20 << 16 : 0)) << i;
    }
}

HFSUniStr255 uni(const std::u16string& s) {
    HFSUniStr255 u{};
    u.length = uint16_t(s.size());
    std::memcpy(u.unicode, s.data(), s.size() * 2);
    return u;
}

std::string str(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(Names, HfsUnicodeNamesAndShortStrings) {
    Str255 s;
    HFSUniStr255 cafe = uni(u"Caf\u00e9 \u2122");
    EXPECT_EQ(hfsunistr255tostring(&cafe, s), 1);
    EXPECT_EQ(str(s), "Caf\x8e \xaa");  // MacRoman
    EXPECT_EQ(hfsunistr255toutf8string(&cafe, s), 1);
    EXPECT_EQ(str(s), "Caf\xc3\xa9 \xe2\x84\xa2");
    HFSUniStr255 kana = uni(u"\u30ab");
    EXPECT_EQ(hfsunistr255tostring(&kana, s), 0);  // no MacRoman form
    EXPECT_EQ(s[0], 0);
    // 100 characters of three UTF-8 bytes do not fit 255 bytes.
    HFSUniStr255 longname = uni(std::u16string(100, u'\u20ac'));
    EXPECT_EQ(hfsunistr255toutf8string(&longname, s), 0);

    HFSUniStr255 out{};
    const uint8_t roman[] = "\x05"
                            "Caf\x8e!";
    EXPECT_EQ(stringtounistr255(roman, &out), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.unicode), out.length), u"Caf\u00e9!");
    const uint8_t badutf8[] = "\x02\xc3\x28";
    EXPECT_EQ(utf8stringtounistr255(badutf8, &out), kTextUnsupportedEncodingErr);
}

TEST(Strings, CoreFoundationStringsFromTextAndBack) {
    CFStringRef s = nullptr;
    Handle h = hand(std::string("Caf\x8e\0", 5));
    ASSERT_EQ(handtocfstr(h, kCFStringEncodingMacRoman, &s), s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFStringGetLength(s), 4);  // the trailing zero byte is not text
    Handle dest = hand("x:");
    EXPECT_EQ(cfstrandhand(s, dest), 0);
    EXPECT_EQ(text(dest), "x:Caf\x8e");
    CFRelease(s);

    // Characters without a MacRoman form become lossyConversionChar.
    const UniChar units[] = {'a', 0x30AB, 'b'};
    s = CFStringCreateWithCharacters(nullptr, units, 3);
    EXPECT_EQ(cfstrandhand(s, dest), 0);
    EXPECT_EQ(text(dest), std::string("x:Caf\x8e") + "a" + char(mainglobals.valuecore.lossychar) + "b");
    CFRelease(s);
    EXPECT_EQ(cfstrandhand(nullptr, dest), 0);

    const uint8_t pascal[] = "\x03"
                             "abc";
    ASSERT_NE(stringtocfstring(pascal, &s), nullptr);
    EXPECT_EQ(CFStringGetLength(s), 3);
    CFRelease(s);
    ASSERT_NE(cstringtocfstring("hello", &s), nullptr);
    EXPECT_EQ(CFStringGetLength(s), 5);
    CFRelease(s);
    DisposeHandle(h);
    DisposeHandle(dest);
}

TEST(Strings, ReEncodingReservesTheWorstCase) {
    // The width rule: UTF-8 to UTF-16 reserves 2.5 times; to UTF-8 the worst case of the source.
    EXPECT_EQ(convertedcapacity(kUnicodeUTF8Format, kUnicode16BitFormat, 10), 25u);
    EXPECT_EQ(convertedcapacity(kUnicode16BitFormat, kUnicodeUTF8Format, 10), 15u);
    EXPECT_EQ(convertedcapacity(kUnicode32BitFormat, kUnicodeUTF8Format, 12), 12u);
    EXPECT_EQ(convertedcapacity(kUnicodeUTF8Format, kUnicodeUTF8Format, 10), 15u);

    // Characters at U+0800 and above, and outside the Basic Multilingual Plane, come through whole.
    const std::string utf8 = "\xe2\x82\xac\xe3\x82\xab\xf0\x9f\x98\x80";  // euro, katakana ka, an emoji
    std::u16string utf16 = u"\u20ac\u30ab\U0001F600";
    Handle h = DebugNewHandle(Size(utf16.size() * 2));
    std::memcpy(HandlePtr(h), utf16.data(), utf16.size() * 2);
    EXPECT_EQ(convertextencoding(h, kUnicode16BitFormat, kUnicodeUTF8Format), 0);
    EXPECT_EQ(text(h), utf8);
    EXPECT_EQ(convertextencoding(h, kUnicodeUTF8Format, kUnicodeUTF32BEFormat), 0);
    EXPECT_EQ(handbytes(h), (std::vector<uint8_t>{0, 0, 0x20, 0xac, 0, 0, 0x30, 0xab, 0, 1, 0xf6, 0}));
    EXPECT_EQ(convertextencoding(h, kUnicodeUTF32BEFormat, kUnicodeUTF8Format), 0);
    EXPECT_EQ(text(h), utf8);
    // A failed conversion keeps the text.
    Handle bad = hand("\xc3\x28");
    EXPECT_NE(convertextencoding(bad, kUnicodeUTF8Format, kUnicode16BitFormat), 0);
    EXPECT_EQ(text(bad), "\xc3\x28");
    EXPECT_EQ(convertextencoding(nilhandle, kUnicodeUTF8Format, kUnicode16BitFormat), 0);
    DisposeHandle(h);
    DisposeHandle(bad);
}

}  // namespace

/*
 * Checks number reading, number writing and format decoding against tables of expected results,
 * then sweeps many decimals through two routes to text. The tests share the library's global
 * settings: a test sets a format, the writers obey whatever is in force, and the fixture puts the
 * default back afterwards. Small helpers turn a C string into the library's types, call one writer
 * and hand back a std::string to compare. The sweep at the end rebuilds the expected text step by
 * step through the bridge, and requires nsd2string and the cell formatting to give the same bytes.
 */
#include "runtime/valuecore/intlRT_numbers.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/valuecore/fred_testkit.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace fredkit;

namespace {

// The number format's digits after the point, as the library's record holds them (its other counts
// are read through the library's own accessors).
int16_t formdeci() {
    return valuecoreown().formdeci;
}

// The format settings and the smart-precision switch are global, so a value left by one test would
// change the texts expected by the next. TearDown therefore restores both, whichever test ran.
struct Numbers : ::testing::Test {
    void SetUp() override { bridgeup(); }
    void TearDown() override {
        mainglobals.valuecore.smartprecision = 1;
        // This copies the default text into the current one and decodes it; it does not repair the
        // default text. A test that edits the default must call initdefaultformat itself.
        resetnumberformat();
    }
};

std::string nsdtext(const char* value, int16_t maxplaces) {
    NSDecimal d = dec(value);
    Str255 s;
    // nsd2string leaves its destination alone when the bridge gives no text, so the string starts
    // empty and such a case reads as "" and not as stray stack bytes.
    s[0] = 0;
    nsd2string(&d, s, maxplaces);
    return pstr(s);
}

std::string dbl(double x) {
    Str255 s;
    // Style 0 counts significant digits, and 37 is one more than a decimal record holds, so the
    // request also passes through the clamp to 36.
    dbl2string(s, 0, 37, x);
    return pstr(s);
}

// Builds the record by hand, its value being the digits times ten to the power exp: "15" with -3
// is 0.015. The digits must not exceed kSigDigLen characters, since they are copied without a
// check.
std::string record(int8_t sgn, int16_t exp, const char* digits) {
    decimal d{};
    d.sgn = sgn;
    d.exp = exp;
    d.sig.length = uint8_t(std::strlen(digits));
    std::memcpy(d.sig.text, digits, d.sig.length);
    Str255 s;
    mydec2str(&d, s);
    return pstr(s);
}
}  // namespace

TEST_F(Numbers, NumberClasses) {
    struct {
        const char* text;
        int16_t cls;
    } cases[] = {{"12", 1},    {"  -12  ", 1}, {"1.5", 2},     {".5", 2}, {"5.", 2},    {"1E5", 2},
                 {"1E-52", 2}, {"1.5E5", 3},   {"-1.5e-3", 3}, {"", 0},   {"   ", 0},   {"-", 0},
                 {".", 0},     {"-.", 0},      {"1.2.3", 0},   {"1E", 0}, {"1E5E5", 0}, {"1e+5", 0},
                 {"1 2", 0},   {"12a", 0},     {"--5", 0},     {"5 ", 1}};
    for (auto c : cases) {
        Str255 s;
        tostr(c.text, s);
        // The quotes in the failure message make leading and trailing spaces visible, which is
        // what several rows differ by.
        EXPECT_EQ(stringisnumber(s), c.cls) << '"' << c.text << '"';
    }
}

TEST_F(Numbers, SixtyFourBitIntegersAsText) {
    // INT64_MIN is in the list because its magnitude does not fit a signed 64-bit integer, so a
    // writer that simply negated it would overflow.
    for (int64_t n : {int64_t(0), int64_t(-12), int64_t(12345678901), INT64_MIN, INT64_MAX}) {
        Str255 a, b;
        const std::string want = std::to_string(n);
        EXPECT_EQ(longlongtostring(n, a), int16_t(want.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(a + 1), a[0]), want);
        EXPECT_EQ(long_t_tostring(n, b), int16_t(want.size()));
        // The length byte and the text are compared, a[0] + 1 bytes in all; what lies after them
        // in either buffer was never set.
        EXPECT_EQ(std::memcmp(a, b, size_t(a[0]) + 1), 0);
    }
}

TEST_F(Numbers, IntegerAndDoubleTexts) {
    struct {
        const char* text;
        int16_t err;
        int32_t value;
    } longs[] = {{"2147483647", 0, 2147483647},
                 {"2147483648", 13, -1},
                 {"-12", 0, -12},
                 {"1.0", 13, -1},
                 {"", 0, 0},
                 {" 42 ", 0, 42},
                 {"abc", 13, -1},
                 {"-2147483648", 13, -1}};
    for (auto c : longs) {
        Str255 s;
        tostr(c.text, s);
        // No accepted row expects -1, so finding it after the call shows that a refused text
        // stored nothing. The last row is refused because the limit is on the magnitude:
        // 2147483648 is beyond 2147483647 even with a minus sign.
        int32_t v = -1;
        EXPECT_EQ(stringtolong(s, &v), c.err) << c.text;
        EXPECT_EQ(v, c.value) << c.text;  // unchanged on failure
    }

    Str255 s;
    int64_t ll = 7;
    tostr("12345678901", s);
    EXPECT_EQ(stringtolonglong(s, &ll), 0);
    EXPECT_EQ(ll, 12345678901LL);
    tostr("99999999999999999999", s);
    EXPECT_EQ(stringtolonglong(s, &ll), 13);  // beyond the 64-bit range, not saturated
    EXPECT_EQ(ll, 12345678901LL);

    double d = 9;
    tostr("5 ", s);
    EXPECT_EQ(stringtodouble(s, &d), 1);  // strtod leaves the space unread
    // The value is stored even though the answer is 1, so a caller can still use what was read
    // before the space.
    EXPECT_EQ(d, 5.0);
    tostr("abc", s);
    EXPECT_EQ(stringtodouble(s, &d), 12);
    // The double reader writes 0.0 for a text that is no number, whereas the integer readers leave
    // their output unchanged; the 5.0 from the call before would show up here otherwise.
    EXPECT_EQ(d, 0.0);

    NSDecimal n{};
    // 9 is neither of the flag's two values, so a flag that was not written would be noticed.
    int16_t fraction = 9;
    tostr(" 2.50", s);
    EXPECT_EQ(stringtonsdecimal(s, &n, &fraction), 0);
    EXPECT_EQ(plain(n), "2.5");
    EXPECT_EQ(fraction, 1);
    tostr("2.50 ", s);  // the decimal parser is given the trailing space too
    EXPECT_EQ(stringtonsdecimal(s, &n, &fraction), 9);
    EXPECT_EQ(plain(n), "2.5");  // untouched
    tostr("e5", s);              // an exponent with no digits before it: classed, but no decimal
    EXPECT_EQ(stringtonsdecimal(s, &n, &fraction), 9);
}

TEST_F(Numbers, ScannerAndOctal) {
    int32_t a = 0, b = 0, c = 0, d = 0;
    // The format has no blanks between its conversions, so each must skip the spaces or the tab
    // before its number. The sum checked next is 6 only if -2 kept its sign.
    EXPECT_EQ(Sscanf(" 1 -2\t3 4", "%ld%ld%ld%ld", &a, &b, &c, &d), 4);
    EXPECT_EQ(a + b + c + d, 6);
    // The third conversion meets "x" and ends the scan, so the answer is the two numbers already
    // stored.
    EXPECT_EQ(Sscanf("10:20:x", "%ld:%ld:%ld:%ld", &a, &b, &c, &d), 2);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(Sscanf("5", "%s", &a), -1);
    // Empty input with a supported conversion answers 0; -1 is kept for a conversion the scanner
    // does not know.
    EXPECT_EQ(Sscanf("", "%d", &a), 0);

    EXPECT_EQ(octoi("755"), 0755);
    // Twelve sevens is the longest text accepted, 8^12 - 1, which needs 64-bit arithmetic. The
    // thirteen-digit text below holds octal digits alone and is refused for its length.
    EXPECT_EQ(octoi("777777777777"), 68719476735LL);
    for (const char* bad : {"", "8", "1234567012345", "7a"}) EXPECT_EQ(octoi(bad), 0) << bad;
}

TEST_F(Numbers, DecodingFormats) {
    struct {
        const char* text;
        // For a refused text the counts are those reached before the offending character. "0.#0"
        // stops at the zero after "#", with one leading digit, the point and one optional digit;
        // "0E0" leaves the scientific setting at 0, since something follows the E.
        int16_t err, lead, deci, trail, pound, sci;
    } cases[] = {{"0.00##", 0, 1, 1, 2, 2, 0}, {"#.##", 0, 0, 1, 0, 2, 0}, {"0E", 0, 1, 0, 0, 0, 1},
                 {"000", 0, 3, 0, 0, 0, 0},    {"0.#0", 1, 1, 1, 0, 1, 0}, {"0.0x", 1, 1, 1, 1, 0, 0},
                 {"0.0.0", 1, 1, 1, 1, 0, 0},  {"0E0", 1, 1, 0, 0, 0, 0},  {"", 1, 0, 0, 0, 0, 0}};
    for (auto c : cases) {
        setformat(c.text);  // decodes
        EXPECT_EQ(numlead(), c.lead) << c.text;
        EXPECT_EQ(formdeci(), c.deci) << c.text;
        EXPECT_EQ(numtrail(), c.trail) << c.text;
        EXPECT_EQ(numpound(), c.pound) << c.text;
        EXPECT_EQ(isformsci(), c.sci) << c.text;
        // What the formatters elsewhere read.
        EXPECT_EQ(numlead(), c.lead) << c.text;
        EXPECT_EQ(isformsci(), c.sci) << c.text;
        // An invalid text is replaced by the default one.
        EXPECT_EQ(text(mainglobals.valuecore.numberformat),
                  c.err ? std::string(kDefaultNumberFormat) : c.text);
        // This must come after the counts are checked: a refused text has been replaced by the
        // default, so decoding again succeeds and overwrites the partial counts.
        EXPECT_EQ(decodeformat(), 0) << c.text;
    }
}

TEST_F(Numbers, DefaultFormatAndTheMainLoopReset) {
    // Each pass of the main loop starts with the default format decoded.
    setformat("0.00");
    resetnumberformat();
    EXPECT_EQ(text(mainglobals.valuecore.numberformat), kDefaultNumberFormat);
    // Packs the settings into one number: 1 leading gives 10000, the point 1000, trailing 0 adds
    // nothing, and 14 optional plus 0 for scientific gives 11014.
    EXPECT_EQ(numlead() * 10000 + formdeci() * 1000 + numtrail() * 100 + numpound() + isformsci(), 11014);

    // An invalid default is restored to the built-in one, with the start-up settings.
    Handle def = mainglobals.valuecore.defaultnumberformat;
    DebugSetHandleSize(def, 3);
    // The pointer is taken after the resize because resizing a handle can move its block.
    std::memcpy(HandlePtr(def), "abc", 3);
    EXPECT_EQ(decodedefaultformat(), 1);
    EXPECT_EQ(text(def), kDefaultNumberFormat);
    // 1106 is lead 1, point 1, trailing 0, optional 6. The 6 is set directly and does not come
    // from the restored text, whose 14 "#" count only once it is decoded.
    EXPECT_EQ(numlead() * 1000 + formdeci() * 100 + numtrail() * 10 + numpound(), 1106);

    // A valid default changes nothing until the next pass copies it in.
    DebugSetHandleSize(def, 4);
    std::memcpy(HandlePtr(def), "0.00", 4);
    EXPECT_EQ(decodedefaultformat(), 0);
    EXPECT_EQ(numtrail(), 0);
    resetnumberformat();
    EXPECT_EQ(numtrail(), 2);
    // Puts the built-in default text back for the tests that follow; the reset after it then
    // decodes that text, raising the optional digits from 6 to 14.
    initdefaultformat();
    resetnumberformat();
    EXPECT_EQ(numpound(), 14);
}

TEST_F(Numbers, DecimalsUnderTheFormat) {
    struct {
        const char* format;
        const char* value;
        // The places kept are the format's trailing and optional digits together, but no more than
        // this maximum. With 37 the format decides, so 2.135 under "0.00" keeps two places; with 0
        // the number is rounded to a whole one.
        int16_t maxplaces;
        const char* text;
    } cases[] = {
        {"0.00", "2.5", 37, "2.50"},
        {"0.00", "2.125", 37, "2.12"},  // half to even
        {"0.00", "2.135", 37, "2.14"},
        {"0.00", "2", 37, "2.00"},
        {"000.##", "5.25", 37, "005.25"},
        {"000.##", "-5.25", 37, "-005.25"},
        {"0", "2.5", 0, "2"},  // integral cells: the plain rounded integer, half to even
        {"0", "3.5", 0, "4"},
        {"0", "-2.5", 0, "-2"},
        {"0.00", "7", 0, "7"},  // a maximum of 0 leaves the layout to the cell
        {"#.##", "0.5", 37, "0.5"},
        {"0.00E", "12345", 37, "1.23e4"},
    };
    for (auto c : cases) {
        setformat(c.format);
        EXPECT_EQ(nsdtext(c.value, c.maxplaces), c.text) << c.format << " " << c.value;
    }
    resetnumberformat();
    NSDecimal three = dec("3"), third{};
    NSDecimal one = dec("1");
    nsdDivide(&third, &one, &three, NSRoundBankers);
    Str255 s;
    EXPECT_EQ(nsd2string(&third, s, 37), 1);
    // The default format allows 14 optional places, so the long quotient is cut to 14 threes; with
    // a maximum of 0 the same value becomes "0" and the answer changes to 0.
    EXPECT_EQ(pstr(s), "0." + std::string(14, '3'));
    EXPECT_EQ(nsd2string(&third, s, 0), 0);
    EXPECT_EQ(pstr(s), "0");

    // Beyond the mantissa's range the scientific form is used whatever the format.
    EXPECT_EQ(nsdtext("340282366920938463463374607431768211456", 0).find('e') != std::string::npos, true);
    // 2^128 - 1 fills all eight 16-bit words of the mantissa and is still written in full; the
    // value above is one more.
    EXPECT_EQ(nsdtext("340282366920938463463374607431768211455", 0),
              "340282366920938463463374607431768211455");

    NSDecimal special{};
    nsdsetplusinf(&special);
    EXPECT_EQ(nsd2string(&special, s, 37), 1);
    EXPECT_EQ(pstr(s), "INF");
    nsdsetminusinf(&special);
    // A maximum of 0 makes no difference to the special values.
    nsd2string(&special, s, 0);
    EXPECT_EQ(pstr(s), "-INF");
    nsdsetnan(&special);
    nsd2string(&special, s, 37);
    EXPECT_EQ(pstr(s), "NaN");
}

TEST_F(Numbers, PaddingNeverPassesAShortString) {
    // 250 required digits before the point and 250 after: the digits of the number are all kept and the
    // padding stops at 255 bytes.
    setformat((std::string(250, '0') + "." + std::string(250, '0')).c_str());
    Str255 s;
    NSDecimal d = dec("-123.5");
    EXPECT_EQ(nsd2string(&d, s, 37), 1);
    std::string t = pstr(s);
    // Laid out in full the text would need 502 bytes: the sign, 250 digits, the point and 250
    // more. A length of exactly 255 shows that padding is used up to the limit.
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t.substr(0, 1), "-");
    EXPECT_NE(t.find("123.5"), std::string::npos);
}

TEST_F(Numbers, DoubleDigits) {
    struct {
        double x;
        // The places follow from the bits left after the integer part. 123.456 has exponent 6,
        // leaving 46 of 52 bits, about 13.8 decimal digits, hence 13; 1e20 has none left and gives
        // 0.
        int16_t places;
    } cases[] = {{1.0, 15}, {0.1, 16}, {123.456, 13}, {1e20, 0}, {3.7, 15}, {1234.5, 12}, {0.0, 16}};
    for (auto c : cases) EXPECT_EQ(dSignificantDecimalPlaces(c.x), c.places) << c.x;
    EXPECT_EQ(getDoublExponent(1.0), 0);
    // 0.75 is 1.5 times 2^-1, so values below 1 have a negative exponent.
    EXPECT_EQ(getDoublExponent(0.75), -1);
    EXPECT_EQ(getDoublExponent(1024.5), 10);

    struct {
        double x;
        // With smart precision on, digits beyond what the mantissa supports are rounded away, so
        // 0.1 + 0.2 reads "0.3". 1e300 would need 301 digits and cannot fit a short string.
        std::string text;
    } texts[] = {{0.0, "0"},
                 {std::numeric_limits<double>::quiet_NaN(), "0"},
                 {0.1, "0.1"},
                 {0.1 + 0.2, "0.3"},
                 {-2.5, "-2.5"},
                 {1.0 / 3, "0.3333333333333333"},
                 {123456789.0, "123456789"},  // integer digits count on top of the places
                 {1234567.891, "1234567.891"},
                 {1e20, "100000000000000000000"},
                 {1e22, "1" + std::string(22, '0')},  // 16 significant digits at most
                 {1152921504606846976.0, "1152921504606847000"},
                 {std::numeric_limits<double>::infinity(), "INF"},
                 {1e300, "Overflow"}};
    for (const auto& c : texts) EXPECT_EQ(dbl(c.x), c.text) << c.x;
    mainglobals.valuecore.smartprecision = 0;
    EXPECT_EQ(dbl(0.1), "0.100000000000000005551115123125782702");  // 36 digits: all the record holds
    Str255 s;
    // 0.5 is exact in binary, so even with smart precision off no further digits appear.
    doubletostring(0.5, s);
    EXPECT_EQ(pstr(s), "0.5");
}

TEST_F(Numbers, DecimalRecords) {
    EXPECT_EQ(record(0, -3, "15"), "0.015");
    EXPECT_EQ(record(0, 1, "15"), "150");
    // 150 times 10^-1 is 15: the zero that falls after the point is dropped along with the point.
    EXPECT_EQ(record(1, -1, "150"), "-15");
    EXPECT_EQ(record(0, -2, "1500"), "15");
    EXPECT_EQ(record(1, 0, "I"), "-INF");
    EXPECT_EQ(record(0, 0, "I"), "INF");
    // The brackets hold the last three characters; the 4 after the N is not written.
    EXPECT_EQ(record(0, 0, "N4021"), "NAN(021)");
    EXPECT_EQ(record(0, 254, "1"), std::string("1") + std::string(254, '0'));
    EXPECT_EQ(record(1, 254, "1"), "Overflow");  // the sign would make it 256 bytes
    EXPECT_EQ(record(0, 255, "1"), "Overflow");
    // "0.", 253 zeros and the digit make 256 bytes, one too many.
    EXPECT_EQ(record(0, -254, "1"), "Overflow");
    EXPECT_EQ(record(0, -250, "12").size(), 252u);  // "0.", 248 zeros and the digits fit
    EXPECT_EQ(record(0, -255, "12"), "Overflow");   // k = -253 is in range, but 257 bytes are not
}

TEST_F(Numbers, NumbersIntoCells) {
    fred c{};
    newfred(&c, kFredOwner, kFredShortText, 0);
    EXPECT_EQ(doubletofred(0.1, &c), 0);
    EXPECT_EQ(c.type, kFredFraction);
    // The double nearest 0.1 is slightly larger than 0.1; rounding to its significant places gives
    // the short decimal.
    EXPECT_EQ(plain(c.number), "0.1");

    NSDecimal two = dec("2"), half = dec("2.5");
    EXPECT_EQ(nsdecimaltofred(&two, &c), 0);
    EXPECT_EQ(c.type, kFredInteger);
    EXPECT_EQ(nsdecimaltofred(&half, &c), 0);
    EXPECT_EQ(c.type, kFredFraction);
    EXPECT_EQ(plain(c.number), "2.5");
    EXPECT_EQ(nsdecimaltofred(nullptr, &c), 1);

    c.kind = kFredConstant;
    EXPECT_EQ(doubletofred(7.0, &c), 270);
    EXPECT_EQ(nsdecimaltofred(&two, &c), 270);
    // Still the value from before the cell became a constant, so neither refused call wrote to it.
    EXPECT_EQ(plain(c.number), "2.5");
    c.kind = kFredOwner;
    disposfred(&c);
}

namespace {
// Number to text the way it was first written: the bounds compared through the bridge, the rounding
// always through it, the plain text as a bridge string read back in MacRoman, and every integer laid
// out under the format. The quick routes must give these bytes.
std::string bridgeroute(const NSDecimal* value, int16_t maxplaces, bool* integral) {
    *integral = false;
    NSDecimal upper, lower;
    nsdMaximumDecimalNumber(&upper);
    // With the exponent set to 0 the limit is the mantissa alone, 2^128 - 1, and not the far
    // larger number the platform's maximum stands for. The lower limit is treated likewise.
    NSDecimalSetExponent(&upper, 0);
    nsdMinimumDecimalNumber(&lower);
    NSDecimalSetExponent(&lower, 0);
    NSDecimal v = *value;
    if (nsdisnanform(value) || isformsci() || nsdCompare(&v, &upper) > 0 || nsdCompare(&v, &lower) < 0) {
        Str255 s;
        nsd2string(value, s, maxplaces);  // the special and scientific forms kept their own route
        return pstr(s);
    }
    int16_t places = int16_t(numtrail() + numpound());
    if (maxplaces < places) places = maxplaces;
    if (places < 0) places = 0;
    NSDecimal r{};
    nsdRound(&r, value, places, NSRoundBankers);
    CFStringRef t = nsdCreateString(&r);
    // 255 bytes is the most a short string can carry, and the conversion stops when the buffer is
    // full; `used` gives the bytes written.
    uint8_t buf[255];
    CFIndex used = 0;
    CFStringGetBytes(t, CFRangeMake(0, CFStringGetLength(t)), kCFStringEncodingMacRoman, '?', false, buf,
                     sizeof buf, &used);
    // The string came from a create function, so this code owns it and releases it once the bytes
    // are copied.
    CFRelease(t);
    std::string s(reinterpret_cast<const char*>(buf), size_t(used));
    // A maximum of 0 returns the bare integer, and the flag tells the caller to expect an answer
    // of 0 and to lay the text out itself.
    if (maxplaces == 0) {
        *integral = true;
        return s;
    }
    const int sign = !s.empty() && s[0] == '-';
    const size_t pointat = s.find('.');
    // Digits before the point, without the sign: "-5.25" gives 5 - 3 - 1 = 1 counted from the
    // point's index 2 less the sign, so "000.##" asks for two more zeros and the result is
    // "-005.25".
    const int before = int((pointat == std::string::npos ? s.size() : pointat) - size_t(sign));
    std::string out = sign ? "-" : "";
    // Padding stops while there is still room for the number's own characters, so zeros are given
    // up before digits are.
    for (int i = before; i < numlead() && int(out.size()) < 255 - int(s.size()) + sign; i++) out += '0';
    out += s.substr(size_t(sign));
    if (numtrail() > 0) {
        int after = pointat == std::string::npos ? 0 : int(s.size() - pointat - 1);
        if (pointat == std::string::npos && out.size() < 255) out += '.';
        for (; after < numtrail() && out.size() < 255; after++) out += '0';
    }
    return out;
}

// An integer's plain text laid out under the format: leading zeros, the point and the fixed decimals.
std::string layout(const std::string& s) {
    std::string out;
    size_t i = 0;
    if (!s.empty() && s[0] == '-') {
        out += '-';
        i = 1;
    }
    std::string digits = s.substr(i);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    for (int z = numlead() - int(digits.size()); z > 0; z--) out += '0';
    out += digits;
    // The point is written only when fixed decimals follow it, so "0." leaves an integer without
    // one.
    if (formdeci() && numtrail() > 0) out += '.';
    for (int t = 0; t < numtrail(); t++) out += '0';
    return out.substr(0, 255);
}
}  // namespace

// Over many values of every shape and many formats, nsd2string and the cells' formatting give what the
// bridge's string route gives.
TEST_F(Numbers, QuickTextMatchesTheBridgeRoute) {
    std::vector<NSDecimal> values;
    for (const char* t : {"0",
                          "42",
                          "-1234567",
                          "3.25",
                          "0.333333333333333333333333333333333333",
                          "-0.5",
                          "2.5",
                          "-2.5",
                          "3.5",
                          "0.0000001",
                          "0.00000049",
                          "-0.0000005",
                          "1e20",
                          "-1e30",
                          "123456789012345678",
                          "18446744073709551615",
                          "18446744073709551616",
                          "9.99999999",
                          "-9.9999995",
                          "1e-100",
                          "340282366920938463463374607431768211455",
                          "340282366920938463463374607431768211456",
                          "-340282366920938463463374607431768211455",
                          "12345678901234567890.123456789",
                          "7e2",
                          "0.1",
                          "100",
                          "-100.001",
                          "999999.9999995",
                          "18446744073709551615e19",  // four words at the largest exponent that stays within
                          "-18446744073709551615e19",
                          "18446744073709551615e20",  // beyond the bounds
                          "65535e19",
                          "1e21",
                          "340282366920938463463374607431768211455e0"})
        values.push_back(dec(t));
    // Whole numbers of one to four words with their trailing zeros in the exponent, from 0 to 22.
    for (int e = 0; e <= 22; e++)
        for (const char* m : {"1", "-7", "65536", "4294967295", "-281474976710655", "18446744073709551615"})
            values.push_back(dec((std::string(m) + "e" + std::to_string(e)).c_str()));
    // A fixed seed gives the same 300 values on every run. It must not be zero, since the shifts
    // and exclusive-ors below would then yield zero for ever.
    uint64_t seed = 88172645463325252ull;
    for (int k = 0; k < 300; k++) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        NSDecimal d{};
        const int words = 1 + int(seed % 8);
        // Exponents run from -45 to 14, which covers long fractions as well as whole numbers with
        // trailing zeros.
        const int e = int((seed >> 8) % 60) - 45;
        // The exponent is a signed byte in the low eight bits and the word count starts at bit 8.
        // The cast to an unsigned byte keeps a negative exponent out of the higher bits: -45 with
        // 3 words gives 0x3D3.
        d.header =
            uint32_t(uint8_t(int8_t(e))) | uint32_t(words) << 8 | ((seed >> 20) & 1 ? kNSDecimalNegative : 0);
        // The words are overlapping windows of the seed, five bits apart. The largest shift is 24
        // + 35 = 59, which stays below the 64-bit width.
        for (int i = 0; i < words; i++) d.mantissa[i] = uint16_t(seed >> (24 + 5 * i));
        values.push_back(d);
    }
    NSDecimal loose{};  // 3250 x 10^-3, not compact
    loose.header = uint32_t(uint8_t(int8_t(-3))) | 1u << 8;
    loose.mantissa[0] = 3250;
    values.push_back(loose);
    for (const char* format : {"0.######", "0", "0.00", "#.##", "000.##", "0.", "00000", ".##",
                               "0.0000000000", "0.00E", "0.##############"}) {
        setformat(format);
        for (const NSDecimal& d : values) {
            for (int16_t maxplaces : {int16_t(0), int16_t(37)}) {
                bool integral = false;
                const std::string want = bridgeroute(&d, maxplaces, &integral);
                Str255 s;
                s[0] = 0;
                const int16_t answer = nsd2string(&d, s, maxplaces);
                EXPECT_EQ(pstr(s), want) << format << " " << plain(d) << " " << maxplaces;
                EXPECT_EQ(answer, integral ? 0 : 1) << format << " " << plain(d);
                fred cell{};
                newfred(&cell, kFredOwner, kFredShortText, 0);
                // The cell type has to agree with the maximum, as integral cells ask for 0 places
                // and fractional ones for 37.
                cell.type = maxplaces ? kFredFraction : kFredInteger;
                cell.number = d;
                formatfred(&cell, kFredHandText);
                // For an integral cell the two texts differ: 7 under "0.00" is "7" from nsd2string
                // but "7.00" in the cell, because the cell adds the layout.
                EXPECT_EQ(celltext(cell), integral ? layout(want) : want) << format << " " << plain(d);
                disposfred(&cell);
            }
        }
    }
}

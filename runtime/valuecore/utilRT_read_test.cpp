#include "runtime/valuecore/utilRT_read.h"

#include "runtime/cocoabridge/xorshift_testkit.h"
#include "runtime/valuecore/fred_testkit.h"

using namespace fredkit;

namespace {
struct Readers : ::testing::TestWithParam<Mode> {
    void SetUp() override { bridgeup(); }
    void TearDown() override { resetnumberformat(); }
};

std::string padded(const std::string& core, size_t len) {
    return std::string(len - core.size(), ' ') + core;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(OwnerAndCopy, Readers, ::testing::Values(Mode::owner, Mode::copy),
                         [](const auto& info) { return std::string(modename(info.param)); });

TEST_P(Readers, IntegersFromText) {
    struct {
        std::string text;
        int16_t err;
        int32_t value;
    } cases[] = {{" 42 ", 0, 42},
                 {"-17", 0, -17},
                 {"2147483647", 0, 2147483647},
                 {"2147483648", 13, 0},
                 {"-2147483648", 13, 0},
                 {"4.0", 13, 0},
                 {"1e3", 13, 0},
                 {"abc", 13, 0},
                 {"- 5", 13, 0},
                 {"", 0, 0},
                 {padded("-42", 40), 0, -42},  // a handle text
                 {padded("7", 300), 13, 0}};   // longer than any number
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        CellUnderTest cell(GetParam());
        cell.settext(c.text);
        int32_t v = 0;
        EXPECT_EQ(fredtolong(cell.get(), &v), c.err);
        const fred& after = cell.settled();
        if (c.err == 0) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(after.type, kFredInteger);  // read as a number, it became one
            EXPECT_EQ(plain(after.number), std::to_string(c.value));
        } else {
            EXPECT_EQ(celltext(after), c.text);  // a failed read leaves the text
        }
    }
}

TEST_P(Readers, WholeNumbersReadAsTheirDecimalConverts) {
    // Whole numbers of either number type, at and past the 32-bit edges and with trailing zeros kept
    // as an exponent, answer what the decimal's own conversion answers for them.
    const char* numbers[] = {"0",          "1",           "-1",          "1200",       "-3000000",
                             "2147483647", "-2147483647", "-2147483648", "2147483648", "-2147483649",
                             "5000000000", "4294967296",  "1e9",         "3e9",        "12345678901234"};
    for (const char* number : numbers) {
        for (uint8_t type : {kFredInteger, kFredFraction}) {
            SCOPED_TRACE(testing::Message() << number << " of type " << int(type));
            NSDecimal d = dec(number);
            const int32_t want = NSDecimalToLong(&d);
            CellUnderTest cell(GetParam());
            cell.setnumber(number, type);
            int32_t v = 99;
            EXPECT_EQ(fredtolong(cell.get(), &v), 0);
            EXPECT_EQ(v, want);
            EXPECT_EQ(cell.settled().type, kFredInteger);
        }
    }
}

TEST_P(Readers, FractionsRoundHalfToEven) {
    struct {
        const char* number;
        int32_t value;
    } cases[] = {{"2.5", 2},  {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0},
                 {"2.51", 3}, {"7", 7},   {"-40", -40}, {"0", 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.number);
        CellUnderTest cell(GetParam());
        cell.setnumber(c.number, kFredFraction);
        int32_t v = 99;
        EXPECT_EQ(fredtolong(cell.get(), &v), 0);
        EXPECT_EQ(v, c.value);
        const fred& after = cell.settled();
        EXPECT_EQ(after.type, kFredInteger);
        EXPECT_EQ(plain(after.number), std::to_string(c.value));

        CellUnderTest wide(GetParam());
        wide.setnumber(c.number, kFredFraction);
        int64_t w = 99;
        EXPECT_EQ(fredtolonglong(wide.get(), &w), 0);
        EXPECT_EQ(w, c.value);
        EXPECT_EQ(wide.settled().type, kFredInteger);
    }
}

TEST_P(Readers, WideIntegersAndTruthValuesAsNumbers) {
    CellUnderTest cell(GetParam());
    cell.settext("12345678901");
    int64_t v = 0;
    EXPECT_EQ(fredtolonglong(cell.get(), &v), 0);
    EXPECT_EQ(v, 12345678901LL);
    EXPECT_EQ(plain(cell.settled().number), "12345678901");

    for (const char* bad : {"1e3", "99999999999999999999", "12a"}) {
        CellUnderTest c(GetParam());
        c.settext(bad);
        EXPECT_EQ(fredtolong_t(c.get(), &v), 13) << bad;
    }

    CellUnderTest truth(GetParam());
    truth.setflag(kFredBool, true);
    int32_t l = 0;
    NSDecimal d{};
    double x = 5;
    EXPECT_EQ(fredtolong(truth.get(), &l), 13);
    EXPECT_EQ(fredtolonglong(truth.get(), &v), 13);
    EXPECT_EQ(fredtonsdecimal(truth.get(), &d), 13);
    EXPECT_EQ(fredtodouble(truth.get(), &x), 12);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(truth.settled().type, kFredBool);
}

TEST_P(Readers, DecimalsAndDoubles) {
    {
        CellUnderTest cell(GetParam());
        cell.settext("2.50");
        NSDecimal d{};
        EXPECT_EQ(fredtonsdecimal(cell.get(), &d), 0);
        EXPECT_EQ(plain(d), "2.5");
        EXPECT_EQ(cell.settled().type, kFredFraction);
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("");
        NSDecimal d = dec("9");
        EXPECT_EQ(fredtonsdecimal(cell.get(), &d), 0);
        EXPECT_EQ(plain(d), "0");
        EXPECT_EQ(cell.settled().type, kFredInteger);
    }
    {
        CellUnderTest cell(GetParam());
        cell.setnumber("7", kFredInteger);
        double x = 0;
        EXPECT_EQ(fredtodouble(cell.get(), &x), 0);
        EXPECT_EQ(x, 7.0);
        EXPECT_EQ(cell.settled().type, kFredFraction);
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("-1.5e-3");
        double x = 0;
        EXPECT_EQ(fredtodouble(cell.get(), &x), 0);
        EXPECT_EQ(x, -0.0015);
        EXPECT_EQ(plain(cell.settled().number), "-0.0015");
    }
}

// The readers agree on what is a number, but for the decimal reader, which takes the text after its
// leading spaces and so refuses a trailing space; each answers one error number whatever the text's
// length: 9 for decimals, 12 for doubles, 13 for integers.
TEST_P(Readers, ReadersAgreeOnWhatIsANumber) {
    struct {
        std::string text;
        bool number, decimal, integer;
        const char* value;
    } cases[] = {{"5 ", true, false, true, "5"},     {" 42 ", true, false, true, "42"},
                 {"1.5", true, true, false, "1.5"},  {" .5", true, true, false, "0.5"},
                 {"1e3", true, true, false, "1000"}, {" -7", true, true, true, "-7"},
                 {"abc", false, false, false, ""},   {"e5", false, false, false, ""},
                 {"-", false, false, false, ""},     {"1 2", false, false, false, ""},
                 {"1e+5", false, false, false, ""}};
    for (const auto& base : cases) {
        for (size_t len : {size_t(0), size_t(40)}) {  // inline, then a handle text
            std::string text = len ? std::string(len - base.text.size(), ' ') + base.text : base.text;
            if (len && !base.number) text = std::string(len - base.text.size(), 'x') + base.text;
            SCOPED_TRACE("\"" + text + "\"");
            CellUnderTest a(GetParam()), b(GetParam()), c(GetParam());
            a.settext(text);
            b.settext(text);
            c.settext(text);
            NSDecimal d{};
            double x = -1;
            int32_t l = 0;
            EXPECT_EQ(fredtonsdecimal(a.get(), &d), base.decimal ? 0 : 9);
            EXPECT_EQ(fredtodouble(b.get(), &x), base.number ? 0 : 12);
            EXPECT_EQ(fredtolong(c.get(), &l), base.integer ? 0 : 13);
            if (base.decimal) {
                EXPECT_EQ(plain(d), base.value);
            } else {
                EXPECT_EQ(celltext(a.settled()), text);
            }
            if (base.number) {
                EXPECT_EQ(x, std::strtod(base.value, nullptr));
                EXPECT_EQ(plain(b.settled().number), base.value);
            } else {
                EXPECT_EQ(x, 0.0);
                EXPECT_EQ(celltext(b.settled()), text);
            }
        }
    }
}

TEST_P(Readers, TruthValues) {
    struct {
        std::string text;
        int16_t err, flag;
    } cases[] = {{"TRUE", 0, 1}, {"False", 0, 0}, {"true ", 15, 0},
                 {"yes", 15, 0}, {"", 15, 0},     {"1", 15, 0}};
    for (const auto& c : cases) {
        CellUnderTest cell(GetParam());
        cell.settext(c.text);
        int16_t f = 7;
        EXPECT_EQ(fredtobool(cell.get(), &f), c.err) << c.text;
        EXPECT_EQ(f, c.flag) << c.text;
    }
    CellUnderTest one(GetParam());
    one.setnumber("1", kFredInteger);
    uint8_t f8 = 7;
    EXPECT_EQ(fredtobool8(one.get(), &f8), 15);
    EXPECT_EQ(f8, 0);
    EXPECT_EQ(celltext(one.settled()), "1");  // made text on the way

    CellUnderTest down(GetParam());
    down.setflag(kFredUpDown, true);
    EXPECT_EQ(fredtobool8(down.get(), &f8), 15);
    CellUnderTest yes(GetParam());
    yes.setflag(kFredBool, true);
    EXPECT_EQ(fredtobool8(yes.get(), &f8), 0);
    EXPECT_EQ(f8, 1);
}

TEST_P(Readers, TextReaders) {
    setformat("0.00");
    {
        CellUnderTest cell(GetParam());
        cell.setnumber("5", kFredInteger);
        Str255 s;
        fredtotext(cell.get(), s);
        EXPECT_EQ(pstr(s), "5");  // plain, without the format's decimals
        EXPECT_EQ(cell->type, kFredInteger);
        EXPECT_EQ(fredtostring(cell.get(), s), 0);
        EXPECT_EQ(pstr(s), "5.00");
        EXPECT_EQ(celltext(cell.settled()), "5.00");
    }
    {
        CellUnderTest cell(GetParam());
        cell.setflag(kFredBool, false);
        EXPECT_EQ(getfredsize(cell.get()), 5);
        EXPECT_EQ(cell->type, kFredShortText);
        EXPECT_EQ(celltext(cell.settled()), "false");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext(std::string(300, 'w') + std::string(3, '\0'));
        Str255 s;
        fredtotext(cell.get(), s);
        EXPECT_EQ(pstr(s), std::string(255, 'w'));
        EXPECT_EQ(getfredsize(cell.get()), 303);
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("");
        Handle h{};
        EXPECT_EQ(fredtonewcstrh(cell.get(), &h), 0);
        EXPECT_EQ(text(h), std::string(1, '\0'));
        DebugDisposeHandle(h);
        cell.settext("abc");
        EXPECT_EQ(fredtonewh(cell.get(), &h), 0);
        EXPECT_EQ(text(h), "abc");
        Handle into = hand("old contents");
        EXPECT_EQ(fredtohand(cell.get(), into), 0);
        EXPECT_EQ(text(into), "abc");
        DebugDisposeHandle(h);
        DebugDisposeHandle(into);
    }
    Str255 s;
    EXPECT_EQ(fredtostring(nullptr, s), 1);
}

TEST_P(Readers, SwipingTheHandle) {
    CellUnderTest cell(GetParam());
    cell.settext(std::string(40, 's'));
    Handle shared = cell->texthand;
    Handle out{};
    EXPECT_EQ(fredswipeh(cell.get(), &out), 0);
    if (GetParam() == Mode::owner) {
        EXPECT_EQ(out, shared);  // the caller owns it now
        EXPECT_FALSE(cell->texthand);
    } else {
        EXPECT_NE(out, shared);  // a copy: both cells keep the shared handle
        EXPECT_EQ(cell->texthand, shared);
        EXPECT_EQ(cell.settled().texthand, shared);
    }
    EXPECT_EQ(text(out), std::string(40, 's'));
    DebugDisposeHandle(out);
}

TEST_P(Readers, PlatformStrings) {
    CellUnderTest cell(GetParam());
    cell.settext("caf\x8E");  // MacRoman e-acute
    CFStringRef roman = nullptr, utf8 = nullptr;
    EXPECT_EQ(fredtonewcfstring(cell.get(), &roman), 0);
    ASSERT_TRUE(roman);
    EXPECT_EQ(CFStringGetLength(roman), 4);
    EXPECT_EQ(CFStringGetCharacterAtIndex(roman, 3), 0x00E9);
    Str255 s;
    EXPECT_EQ(cfstringtostring(roman, s), 0);
    EXPECT_EQ(pstr(s), "caf\x8E");
    EXPECT_EQ(cfstringtostring(roman, nullptr), 1);
    CFRelease(roman);

    cell.settext("\xC3\xA9t\xC3\xA9");  // UTF-8 bytes read as UTF-8
    EXPECT_EQ(utf8fredtonewcfstring(cell.get(), &utf8), 0);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(CFStringGetLength(utf8), 3);
    CFRelease(utf8);
    cell.settext("\xC3");  // not UTF-8: no string
    EXPECT_EQ(utf8fredtonewcfstring(cell.get(), &utf8), 37);
    EXPECT_FALSE(utf8);
}

// A text read as a double is the nearest double, as strtod reads it, by the quick exact route (a short
// mantissa and a small power of ten) and by the general one: halfway cases, 17 significant digits,
// powers of ten at the edges of the exact ones, long mantissas, zeros with either sign, and numbers
// beyond a double's range.
TEST_P(Readers, DoublesAreTheNearestDouble) {
    std::vector<std::string> texts = {"-1.5e-3",
                                      "0",
                                      "-0",
                                      "0.000",
                                      "-0.0",
                                      "1",
                                      "-1",
                                      "0.1",
                                      "0.3",
                                      "2.5e22",
                                      "9007199254740991",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "1e22",
                                      "1e23",
                                      "1e-22",
                                      "1e-23",
                                      "123456789012345678",
                                      "1.7976931348623157e308",
                                      "1e309",
                                      "-1e309",
                                      "4.9e-324",
                                      "1e-400",
                                      "0.1000000000000000055511151231257827",
                                      "2.2250738585072011e-308",
                                      "8.589973e9",
                                      "1.00000000000000011102230246251565",
                                      "123.456",
                                      "-98765.4321e-2",
                                      "5e-1",
                                      "1e0",
                                      "00000000000000000001.5"};
    XorShift next(0xD1B54A32D192ED03ull);
    for (int k = 0; k < 200; k++) {
        const uint64_t seed = next();
        std::string t = std::to_string(seed % 100000000000000000ull);
        const int e = int((seed >> 40) % 61) - 30;
        if (k % 3 == 0) t.insert(t.size() / 2, ".");
        t += "e" + std::to_string(e);
        if (k & 1) t = "-" + t;
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        CellUnderTest cell(GetParam());
        cell.settext(t);
        double x = 42;
        ASSERT_EQ(fredtodouble(cell.get(), &x), 0) << t;
        const double want = std::strtod(t.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&x, &want, sizeof x), 0) << t << ": " << x << " " << want;
    }
}

namespace {
// The general and the short reader of a text as a double, and `fredtodouble` on cells holding it inline
// and in a handle (padded with spaces, below and above the short reader's handle limit), agree bit for
// bit: the error, the double and the decimal the cell keeps. Answers whether the short reader took it.
bool readersagree(const std::string& t, Mode mode) {
    Str255 s;
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
    NSDecimal dg, ds;
    std::memset(&dg, 0xA5, sizeof dg);
    double xg = 42, xs = 42;
    const int16_t err = textnumber(s, &dg, &xg);
    const bool took = shorttextnumber(s + 1, s[0], &ds, &xs);
    if (took) {
        EXPECT_EQ(err, 0) << '"' << t << '"';
        EXPECT_EQ(std::memcmp(&ds, &dg, sizeof ds), 0) << '"' << t << '"';
        EXPECT_EQ(std::memcmp(&xs, &xg, sizeof xs), 0) << '"' << t << '"' << xs << " " << xg;
    }
    for (size_t len : {t.size(), size_t(40), size_t(60)}) {
        // Padding changes an empty text (spaces are no number) and one ending in NUL (a handle's trailing
        // NULs are dropped), so those are read only as they are.
        const bool padok = !t.empty() && t.back() != 0;
        if (len < t.size() || (len > t.size() && !padok)) continue;
        CellUnderTest cell(mode);
        cell.settext(padded(t, len));
        double x = 42;
        EXPECT_EQ(fredtodouble(cell.get(), &x), err) << '"' << t << "\" in " << len;
        const double want = err ? 0.0 : xg;
        EXPECT_EQ(std::memcmp(&x, &want, sizeof x), 0) << '"' << t << "\" in " << len;
        if (err == 0) {
            EXPECT_EQ(cell.get()->type, kFredFraction);
            EXPECT_EQ(std::memcmp(&cell.get()->number, &dg, sizeof dg), 0) << '"' << t << "\" in " << len;
        }
    }
    return took;
}
}  // namespace

TEST_P(Readers, ShortDoubleReaderAgreesWithTheGeneralOne) {
    const std::string d38 = "12345678901234567890123456789012345678";
    struct {
        std::string text;
        bool took;  // whether the short reader answers it
    } cases[] = {{"-1.5e-3", true},
                 {" -1.5E-3  ", true},
                 {"1.5e-0", true},
                 {"1.5e000", true},
                 {"1.5e0000", false},
                 {"-4.5e21", true},
                 {"45e-23", true},
                 {"123456789012345", true},
                 {"-12345678.9012345e7", true},
                 {"1234567890123456", true},
                 {"-9007199254740992e-22", true},
                 {"               12345.678e-3", true},
                 {"0.00000000000001e3", true},
                 {"1.e", false},
                 {"1.5e3-", false},
                 {" 1.5 ", true},
                 {"  -0012.3400  ", true},
                 {"007", true},
                 {".5", true},
                 {"5.", true},
                 {"-.5", true},
                 {"5.e3", true},
                 {"1E5", true},
                 {"1500", true},
                 {"1.500", true},
                 {"150e1", true},
                 {"0.00000000000000000000000001", true},
                 {"1234567890123456789", true},
                 {"9999999999999999999", true},
                 {"9007199254740993", true},
                 {"1e22", true},
                 {"1e23", true},
                 {"123e-22", true},
                 {"1e-23", true},
                 {"1e127", true},
                 {"1e-128", true},
                 {"10e126", true},
                 {"0.1e128", true},
                 {"1e128", false},
                 {"1e-129", false},
                 {"10e127", true},
                 {"100e127", true},
                 {"1e999", false},
                 {"1e1000", false},
                 {"1e-999", false},
                 {"12345678901234567890", false},
                 {d38, false},
                 {d38 + "9", false},
                 {"0." + d38, false},
                 {d38 + "e89", false},
                 {d38 + "e90", false},
                 {"1000000000000000000000", false},
                 {"0", false},
                 {"-0", false},
                 {"0.0", false},
                 {"-0.000e5", false},
                 {"", false},
                 {" ", false},
                 {"-", false},
                 {".", false},
                 {"-.", false},
                 {"1e", false},
                 {"1e-", false},
                 {"1e+5", false},
                 {"+1", false},
                 {"--1", false},
                 {"1-", false},
                 {"1e--5", false},
                 {"1 2", false},
                 {"1..2", false},
                 {"1.2.3", false},
                 {"1e5.", false},
                 {"1e5e5", false},
                 {"e5", false},
                 {"-e5", false},
                 {"0x10", false},
                 {"0X1A", false},
                 {"0x1p3", false},
                 {"\t1", false},
                 {"1\t", false},
                 {"inf", false},
                 {"nan", false},
                 {"1,5", false},
                 {std::string("1\0", 2), false}};
    for (const auto& c : cases) EXPECT_EQ(readersagree(c.text, GetParam()), c.took) << '"' << c.text << '"';

    // Random texts over the bytes numbers are made of, and random well-formed numbers of 1 to 40 digits
    // with exponents beyond the decimal's range at both ends.
    XorShift next;
    static const char kBytes[] = "0123456789.-eE +x";
    int took = 0;
    for (int k = 0; k < 3000; k++) {
        std::string t;
        for (int n = int(next() % 12) + 1; n > 0; n--) t += kBytes[next() % (sizeof kBytes - 1)];
        took += readersagree(t, GetParam());
    }
    for (int k = 0; k < 2000; k++) {
        std::string t = (next() & 1) ? "-" : "";
        const int digits = int(next() % 40) + 1;
        for (int i = 0; i < digits; i++) t += char('0' + next() % 10);
        if (next() & 1) t.insert(t.size() - size_t(next() % size_t(digits)), ".");
        if (next() % 4) t += ((next() & 1) ? "e" : "E") + std::to_string(int(next() % 301) - 150);
        took += readersagree(t, GetParam());
    }
    EXPECT_GT(took, 500);  // the comparison covered the short reader's work, not only its refusals
}

// A cell's inline text is its length byte's worth: bytes after it, left from a longer text, are not read,
// and a length byte above the inline limit reads the whole inline text.
TEST_P(Readers, InlineDoubleReadsOnlyTheText) {
    struct {
        const char* text;
        const char* after;  // bytes left behind the text
    } cases[] = {{"1.5", "e5"}, {"1", "5"}, {"-2.", "5"}, {"1e1", "2"}, {"3e-", "1"}, {"7", " "},
                 {"1.5e", "3"}, {"", "42"}, {"-", "1"},   {".", "5"},   {"0", "1"}};
    for (const auto& c : cases) {
        const std::string t = c.text;
        Str255 s;
        tostr(t, s);
        NSDecimal want{};
        double wantx = 0;
        const int16_t wanterr = textnumber(s, &want, &wantx);
        CellUnderTest cell(GetParam());
        cell.settext(t + c.after);
        ASSERT_EQ(cell->type, kFredShortText);
        cell->text[0] = uint8_t(t.size());
        double x = 42;
        EXPECT_EQ(fredtodouble(cell.get(), &x), wanterr) << '"' << t << '"';
        EXPECT_EQ(std::memcmp(&x, &wantx, sizeof x), 0) << '"' << t << '"';
        if (wanterr == 0) {
            EXPECT_EQ(std::memcmp(&cell->number, &want, sizeof want), 0) << '"' << t << '"';
        }
    }
    CellUnderTest full(GetParam());
    full.settext("1234567890.12345678901234567e-3");  // 31 bytes
    full->text[0] = 0xFF;
    double x = 0;
    EXPECT_EQ(fredtodouble(full.get(), &x), 0);
    EXPECT_EQ(x, 1234567890.12345678901234567e-3);
}

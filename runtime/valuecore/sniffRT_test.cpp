// Encoding sniffing: the marks and signatures in their order, the two guesses, and text in the
// encodings scripts meet (MacRoman, UTF-8 with and without a mark, UTF-16 both ways, Shift_JIS); the
// two guesses on their own, the UTF-16 swaps and property lists as XML text.
#include "runtime/valuecore/sniffRT.h"

#include "platform/documents/Documents_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Sniff, EachKindOfTextAnswersItsEncodingAndLosesItsMark) {
    struct Case {
        std::string bytes;
        CFStringEncoding encoding;
        std::string left;  // what the handle holds afterwards
    } cases[] = {
        {"", kCFStringEncodingMacRoman, ""},
        {"a", kCFStringEncodingMacRoman, "a"},
        {"\xfe\xff", kCFStringEncodingUTF16BE, ""},
        {"\xef\xbb\xbf", kCFStringEncodingUTF8, ""},
        {"\xef\xbb\xbf"
         "caf\xc3\xa9",
         kCFStringEncodingUTF8, "caf\xc3\xa9"},
        {"caf\xc3\xa9 au lait", kCFStringEncodingUTF8, "caf\xc3\xa9 au lait"},
        {"plain ASCII", kCFStringEncodingUTF8, "plain ASCII"},
        {"{\\rtf1 \xc3\xa9}", kCFStringEncodingMacRoman, "{\\rtf1 \xc3\xa9}"},
        {"{\\rt", kCFStringEncodingUTF8, "{\\rt"},
        {"Caf\x8e cr\x8fme", kCFStringEncodingMacRoman, "Caf\x8e cr\x8fme"},
        {std::string("\xff\xfe"
                     "h\0i\0",
                     6),
         kCFStringEncodingUTF16LE, std::string("h\0i\0", 4)},
        {std::string("\0h\0e\0l\0l\0o", 10), kCFStringEncodingUTF16BE, std::string("\0h\0e\0l\0l\0o", 10)},
        {std::string("h\0e\0l\0l\0o\0", 10), kCFStringEncodingUTF16LE, std::string("h\0e\0l\0l\0o\0", 10)},
        // Shift_JIS is not UTF-8: it reads as MacRoman, as any unmarked legacy text does.
        {"\x93\xfa\x96\x7b\x8c\xea", kCFStringEncodingMacRoman, "\x93\xfa\x96\x7b\x8c\xea"},
        // A document the bridge cannot convert is examined as bytes.
        {"%PDF-1.4\n", kCFStringEncodingUTF8, "%PDF-1.4\n"},
        // Overlong forms and surrogates are no UTF-8.
        {"\xc0\xaf", kCFStringEncodingMacRoman, "\xc0\xaf"},
        {"\xed\xa0\x80", kCFStringEncodingMacRoman, "\xed\xa0\x80"},
        {"ab\xe2\x82", kCFStringEncodingMacRoman, "ab\xe2\x82"},
    };
    for (const Case& c : cases) {
        Handle h = nilhandle;
        ASSERT_EQ(PtrToHand(c.bytes.data(), &h, Size(c.bytes.size())), noErr);
        EXPECT_EQ(sniffEncoding(h), c.encoding) << c.bytes;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))), c.left);
        DebugDisposeHandle(h);
    }
    EXPECT_EQ(sniffEncoding(nilhandle), kCFStringEncodingMacRoman);
}

Handle bytes(const std::string& s) {
    Handle h = nilhandle;
    EXPECT_EQ(PtrToHand(s.data(), &h, Size(s.size())), noErr);
    return h;
}

std::string held(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

const uint8_t* at(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(Sniff, APdfDocumentBecomesRtfBeforeItsBytesAreLookedAt) {
    const std::string pdf = doctest::onepagepdf("Hello you");
    Handle h = nilhandle;
    ASSERT_EQ(PtrToHand(pdf.data(), &h, Size(pdf.size())), noErr);
    EXPECT_EQ(sniffEncoding(h), kCFStringEncodingMacRoman);
    const std::string rtf(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("Hello you"), std::string::npos) << rtf;
    DebugDisposeHandle(h);
    // Seven bytes are too few to be a document: they are text.
    ASSERT_EQ(PtrToHand("%PDF-1.", &h, 7), noErr);
    EXPECT_EQ(sniffEncoding(h), kCFStringEncodingUTF8);
    EXPECT_EQ(GetHandleSize(h), 7);
    DebugDisposeHandle(h);
}

TEST(Sniff, WellFormedUtf8IsEveryShapeOfTheTableToTheLastByte) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"abc", true},
        {"\xc3\xa9", true},
        {std::string("a\0b", 3), true},  // a zero byte is a character
        {"\xe0\xa0\x80\xed\x9f\xbf\xef\xbf\xbf", true},
        {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true},
        {"", false},
        {"\xc0\x80", false},          // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf5\x80\x80\x80", false},  // beyond the last plane
        {"\xf4\x90\x80\x80", false},
        {"\xe0\x9f\x80", false},
        {"ab\xc3", false},  // the last sequence cut short
        {"\xe2\x82", false},
        {"\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(smells_like_utf8(at(c.bytes), c.bytes.size()), c.utf8) << c.bytes;
}

TEST(Sniff, Utf16IsZerosInOneColumnWithOneStrayForgiven) {
    constexpr int16_t kUnset = -1;
    const struct {
        std::string bytes;
        bool utf16;
        int16_t order;
    } cases[] = {
        {std::string("\0A\0B", 4), true, kUTF16BigEndian},
        {std::string("A\0B\0", 4), true, kUTF16LittleEndian},
        {std::string("\0A\0", 3), false, kUnset},  // odd length
        {std::string("\0", 1), false, kUnset},
        {"ABCD", false, kUnset},  // no zero byte
        // A stray zero at an odd offset after a byte above 0x10 is forgotten.
        {std::string("\0A\0B\0CA\0", 8), true, kUTF16BigEndian},
        // A stray after a control byte is not.
        {std::string("\0A\0B\0C\x01\0", 8), false, kUnset},
        // Zeros of both columns early on, or as many of one column as of the other, are no UTF-16.
        {std::string("\0\0AB", 4), false, kUnset},
        {std::string("AB\0CD\0", 6), false, kUnset},
        // The zero after a surrogate's high byte is not counted: one column only.
        {std::string("\0A\xd8\0\0B", 6), true, kUTF16BigEndian},
    };
    for (const auto& c : cases) {
        int16_t order = kUnset;
        EXPECT_EQ(smells_like_utf16(at(c.bytes), c.bytes.size(), &order), c.utf16)
            << testing::PrintToString(c.bytes);
        EXPECT_EQ(order, c.order) << testing::PrintToString(c.bytes);
    }
}

TEST(Sniff, Utf16SwapsTurnEachUnitAndLeaveAnOddLastByte) {
    Handle h = bytes(std::string("\0A\0BZ", 5));
    endianswapUTF16BigToHost(h);
    EXPECT_EQ(held(h), std::string("A\0B\0Z", 5));
    endianswapUTF16LittleToHost(h);
    EXPECT_EQ(held(h), std::string("A\0B\0Z", 5));
    endianswapUTF16(h);
    EXPECT_EQ(held(h), std::string("\0A\0BZ", 5));
    DebugDisposeHandle(h);
}

TEST(Sniff, PropertyListsOfEitherFormBecomeXmlAndOtherBytesStay) {
    // The binary form of the one-string list "hi": header, object, offset table, trailer.
    std::string bin = "bplist00";
    bin += "\x52hi";
    bin += '\x08';
    const char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
    bin.append(trailer, sizeof trailer);
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                            "<dict><key>name</key><string>Ann</string></dict></plist>\n";
    for (const std::string& list : {bin, xml}) {
        Handle h = bytes(list);
        int32_t length = -1;
        ASSERT_EQ(convertbinaryplist(h, &length), 0);
        EXPECT_EQ(length, GetHandleSize(h));
        const std::string out = held(h);
        EXPECT_EQ(out.rfind("<?xml", 0), 0u) << out;
        EXPECT_NE(out.find(list == bin ? "<string>hi</string>" : "<string>Ann</string>"), std::string::npos)
            << out;
        EXPECT_EQ(convertbinaryplist(h, nullptr), 0);  // its own XML reads again
        DebugDisposeHandle(h);
    }
    for (const std::string& other :
         {std::string("plain text, no list"), bin.substr(0, 12), std::string("<html>x</html>")}) {
        Handle h = bytes(other);
        int32_t length = -1;
        EXPECT_EQ(convertbinaryplist(h, &length), kErrBadFlavour) << other;
        EXPECT_EQ(held(h), other);
        EXPECT_EQ(length, -1);
        DebugDisposeHandle(h);
    }
}

}  // namespace

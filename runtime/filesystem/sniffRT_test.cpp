// Encoding sniffing: the marks and signatures in their order, the two guesses, and text in the
// encodings scripts meet (MacRoman, UTF-8 with and without a mark, UTF-16 both ways, Shift_JIS).
#include "runtime/filesystem/sniffRT.h"

#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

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

}  // namespace

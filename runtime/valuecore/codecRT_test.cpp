// The byte codecs: Base64 groups, padding and the decoder's ends and limits; percent encoding of the
// form style and its decoding, including escapes that are not escapes.
#include "runtime/valuecore/codecRT.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string encode(const std::string& in) {
    // An exact copy of the input, so that the sanitizer sees any read past its end.
    uint8_t* exact = static_cast<uint8_t*>(std::malloc(in.size() + 1));
    std::memcpy(exact, in.data(), in.size());
    std::string out((in.size() + 2) / 3 * 4 + 1, '?');
    const int32_t n = HTUU_encode(exact, int32_t(in.size()), out.data());
    std::free(exact);
    EXPECT_EQ(out[size_t(n)], '\0');
    return out.substr(0, size_t(n));
}

std::string decode(const std::string& text, int32_t size) {
    std::string out(size_t(size), '\0');
    const int32_t n = HTUU_decode(text.c_str(), reinterpret_cast<uint8_t*>(out.data()), size);
    return out.substr(0, size_t(n));
}

TEST(Codec, Base64) {
    const struct {
        const char* in;
        const char* out;
    } encodings[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"abcdef", "YWJjZGVm"}};
    for (const auto& e : encodings) EXPECT_EQ(encode(e.in), e.out) << e.in;
    const struct {
        const char* text;
        int32_t size;
        const char* bytes;
    } decodings[] = {
        {"YWI=", 16, "ab"},     {"  YWJj", 16, "abc"},
        {"\tYWJj", 16, "abc"},  {"YWJj\rZGVm", 16, "abc"},  // a line break ends the data
        {"YWJjZGVm", 3, "abc"},                             // only the first group fits
        {"YWJjZA", 16, "abcd"},                             // a final group of two characters gives one byte
        {"YWJjZ", 16, "abc"},                               // a single character gives nothing
        {"YW\xC3Jj", 16, "a"},                              // a byte of 128 or more ends the data
    };
    for (const auto& d : decodings) EXPECT_EQ(decode(d.text, d.size), d.bytes) << d.text;
    // Every byte value goes through and back, given the room of whole groups (86 of them).
    std::string all;
    for (int c = 0; c < 256; c++) all += char(c);
    EXPECT_EQ(decode(encode(all), 258), all);
}

TEST(Codec, PercentEncoding) {
    const struct {
        const char* in;
        const char* out;
    } encodings[] = {{"a b&c", "a+b%26c"}, {"~", "%7E"}, {"\xE9", "%E9"}, {"*-._Az09", "*-._Az09"}, {"", ""}};
    for (const auto& e : encodings) {
        const size_t n = std::strlen(e.in);
        Handle in = NewHandle(Size(n)), out = NewHandle(Size(n * 3));
        if (n) std::memcpy(HandlePtr(in), e.in, n);
        const int32_t w = URLEncode(in, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(out)), size_t(w)), e.out) << e.in;
        DisposeHandle(in);
        DisposeHandle(out);
    }
    const struct {
        const char* in;
        const char* out;
    } decodings[] = {{"100%25+sure", "100% sure"},
                     {"50%", "50"},
                     {"%zz", "zz"},
                     {"%2B", "+"},
                     {"+", " "},
                     {"%4", "4"},
                     {"%e9", "\xE9"}};
    for (const auto& d : decodings) {
        std::string text = d.in;
        URLDecode(text.data());
        EXPECT_STREQ(text.c_str(), d.out) << d.in;
    }
}

}  // namespace

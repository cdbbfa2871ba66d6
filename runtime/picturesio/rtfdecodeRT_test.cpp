// The small RTF decoder: runs and their styles, the tables, skipped groups, the words that append
// characters, and the text limit.
#include "runtime/picturesio/rtfdecodeRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds short RTF strings through the decoder and checks the single handle it fills. That handle
// holds a 16-bit run count, the style runs, the text bytes and a trailer, packed with no gaps. One
// helper unpacks it into an owned struct, so the tests compare plain values and hold no handle.
// The tests also read shared globals: the default font and size, and the result text that a cut
// leaves behind.
struct Decoded {
    std::vector<StyleElement> runs;
    std::string text;
    TextTrailer trailer{};
};

// Both calls must return 0 for every input here, even malformed or overlong ones, so a decoder
// that starts returning errors for those fails these tests.
Decoded decode(const std::string& rtf) {
    Handle out{};
    RTFState state;
    EXPECT_EQ(RTFInitialize(&out, &state), 0);
    EXPECT_EQ(RTFDecode(out, reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()), &state), 0);
    Decoded d;
    const uint8_t* p = HandlePtr(out);
    int16_t n = 0;
    // The fields are copied out with memcpy because the runs begin two bytes in and may not be
    // aligned for their type.
    std::memcpy(&n, p, 2);
    d.runs.resize(size_t(n));
    if (n > 0) std::memcpy(d.runs.data(), p + 2, size_t(n) * sizeof(StyleElement));
    // The text's length is not stored: it is what remains of the handle after the count, the runs
    // and the trailer.
    const size_t textat = 2 + size_t(n) * sizeof(StyleElement);
    const size_t total = size_t(GetHandleSize(out));
    d.text.assign(reinterpret_cast<const char*>(p + textat), total - textat - sizeof(TextTrailer));
    std::memcpy(&d.trailer, p + total - sizeof(TextTrailer), sizeof(TextTrailer));
    RTFDone(out, &state);
    return d;
}

TEST(RTFDecoder, GroupsMakeRunsInTheirStyles) {
    const Decoded d = decode("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Helvetica;}}"
                             "\\f0\\fs24 {\\b bold} plain \\f1\\i it\\par}");
    EXPECT_EQ(d.text, "bold plain it\r");
    ASSERT_EQ(d.runs.size(), 3u);
    EXPECT_EQ(d.runs[0].start, 0);
    EXPECT_EQ(d.runs[0].face, 1);
    EXPECT_EQ(d.runs[0].font, 20);
    // \fs counts half points, so 24 gives 12.
    EXPECT_EQ(d.runs[0].size, 12);
    EXPECT_GT(d.runs[0].lineheight, d.runs[0].ascent);
    EXPECT_EQ(d.runs[1].start, 4);  // " plain " keeps its leading space, in the enclosing style
    EXPECT_EQ(d.runs[1].face, 0);
    // "bold" is 4 characters and " plain " 7, so the italic run starts at 11; the space after \i
    // only ends that word and is not text.
    EXPECT_EQ(d.runs[2].start, 11);
    EXPECT_EQ(d.runs[2].font, 21);
    EXPECT_EQ(d.runs[2].face, 2);
    EXPECT_EQ(d.trailer.font, mainglobals.rendering.textfont);
    EXPECT_EQ(d.trailer.size, mainglobals.rendering.textsize);
}

TEST(RTFDecoder, WordsAndEscapes) {
    // In these cases one space after a control word is swallowed, \li720 adds three spaces where
    // \li0 adds none, and surplus closing braces end the document without failing.
    const struct {
        const char* rtf;
        const char* text;
    } kCases[] = {
        {"before{\\rtf1 in}after", "in"},      // text outside the document is lost
        {"{\\rtf1 \\'e9t\\u233?}", "\xE9t?"},  // hex unchanged; \u is an unknown word
        {"{\\rtf1 a\\li720 b\\li0 c}", "a   bc"},
        {"{\\rtf1 \\fs24abc}", "abc"},
        {"{\\rtf1 x{\\*\\unknown y{z}}w}", "xw"},
        {"{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt shown}}w}", "xw"},
        {"{\\rtf1 \\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\tab\\{\\}\\\\}",
         "\xA5--''\"\"~-\t{}\\"},
        {"{\\rtf1 one\\\r\ntwo\r\nthree}", "one\rtwothree"},  // a line break after a backslash is a return
        {"{\\rtf1 }}}}x", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(decode(c.rtf).text, std::string(c.text)) << c.rtf;
}

TEST(RTFDecoder, TheColourTableStartsAtItsFirstEntry) {
    const Decoded d =
        decode("{\\rtf1{\\colortbl\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf0 red\\cf1 blue"
               "\\cf300 still}");
    // \cf300 still begins a third run, although its colour equals the second's.
    ASSERT_EQ(d.runs.size(), 3u);
    // An 8-bit 255 widens to the full 16-bit 0xFFFF.
    EXPECT_EQ(d.runs[0].red, 0xFFFF);
    EXPECT_EQ(d.runs[0].blue, 0);
    EXPECT_EQ(d.runs[1].blue, 0xFFFF);
    EXPECT_EQ(d.runs[2].blue, 0xFFFF);  // an index beyond the table leaves the colour
}

TEST(RTFDecoder, TextIsCutAtItsLimitAndTheResultSaysSo) {
    setfatalhook(throwingfatalhook);
    const std::string big(kDecodeTextMax + 500, 'x');
    const Decoded d = decode("{\\rtf1 " + big + "}");
    EXPECT_EQ(d.text.size(), size_t(kDecodeTextMax));
    // The cut is reported only here, since decode has already checked that the call returned 0.
    ASSERT_TRUE(HandleIsLive(mainglobals.valuecore.resulttext));
    const std::string result(reinterpret_cast<const char*>(HandlePtr(mainglobals.valuecore.resulttext)),
                             size_t(GetHandleSize(mainglobals.valuecore.resulttext)));
    EXPECT_EQ(result, "The text is too long.");
    // Words and names beyond their buffers are cut, never overrun.
    const Decoded w = decode("{\\rtf1 \\" + std::string(5000, 'q') + "1" + std::string(5000, '2') + " ok}");
    EXPECT_EQ(w.text, "ok");
}

}  // namespace

// The RTF writer: its streams, the exact bytes of a document, runs and paragraphs, escaping, and a
// round trip of random styled text through the writer and the reader.
#include "runtime/fieldext/rtfwriteRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldext_testkit.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unistd.h>

namespace {

// Keeps the length of each WriteOut and the bytes joined together, so a test can tell how writes
// were cut as well as what they carried. Bytes still in the buffer show only in held(); nothing
// here flushes them.
struct Collect : RTFBufferedOutputStream {
    std::vector<uint32_t> writes;
    std::string bytes;
    explicit Collect(uint32_t capacity) : RTFBufferedOutputStream(capacity) {}
    uint32_t held() const { return count; }

  protected:
    void WriteOut(const void* data, uint32_t length) override {
        writes.push_back(length);
        bytes.append(static_cast<const char*>(data), length);
    }
};

TEST(RTFOutput, TheBufferWritesWholeBuffersOnly) {
    Collect c(65536);
    // An empty Put must not cause a write of its own.
    c.Put("", 0);
    EXPECT_TRUE(c.writes.empty());
    std::string big(150000, 'z');
    // 150000 is two full buffers of 65536 (131072) plus 18928, and that remainder stays held until
    // more bytes or a Flush come.
    c.Put(big.data(), uint32_t(big.size()));
    EXPECT_EQ(c.writes, (std::vector<uint32_t>{65536, 65536}));
    EXPECT_EQ(c.held(), 18928u);
    Collect d(10);
    d.Put("0123456789", 10);  // exactly the room: written at once
    EXPECT_EQ(d.writes.size(), 1u);
    EXPECT_EQ(d.held(), 0u);
}

TEST(RTFOutput, TheHelpersMakeTheirBytes) {
    // The handle starts with content so that the size of 0 below proves the stream emptied it at
    // construction.
    Handle h = tvhandles::hand("old");
    {
        RTFHandleOutputStream s(h);
        EXPECT_EQ(GetHandleSize(h), 0);
        s.PutInt(-305);
        s.PutInt(0);
        // Only the low byte counts: 0x1F0 gives "f0", in lowercase, unlike the uppercase digits of
        // a handle written as hex.
        s.PutHexChar(0x1F0);
        s.PutKeyword("par");
        // The explicit length is needed because the first byte is zero, which would end a C string
        // at once.
        Handle hex = tvhandles::hand(std::string("\x00\xAB\x7F", 3));
        s.PutHandleAsHexScalar(hex);
        Handle none = tvhandles::hand("");
        s.PutHandleAsHexScalar(none);
        DisposeHandle(hex);
        DisposeHandle(none);
    }
    // The pieces are "-305", "0", "f0", "\par" and "00AB7F". They touch because no helper adds a
    // delimiter, and the empty handle adds nothing.
    EXPECT_EQ(tvhandles::text(h), "-3050f0\\par00AB7F");
    DisposeHandle(h);
}

TEST(RTFOutput, AFileStreamCutsTheForkAtTheMark) {
    fieldexttest::TempFork file(std::string(1000, 'o'), fsRdWrPerm);
    ASSERT_TRUE(file.opened);
    // The mark is placed in the middle of 1000 old bytes, so the end size tells a cut fork (500 +
    // 10 = 510) from one merely overwritten, which would stay at 1000.
    ASSERT_EQ(FSSetForkPosition(file.refnum, fsFromStart, 500), noErr);
    {
        // Ten bytes never fill this buffer; they reach the fork when the stream is destroyed. The
        // inner scope therefore has to end before the size is read.
        RTFFileOutputStream s(file.refnum, 65536);
        s.Put("0123456789", 10);
    }
    int64_t size = 0;
    FSGetForkSize(file.refnum, &size);
    EXPECT_EQ(size, 510);
}

struct RTFWrite : wetest::EngineFixture {
    // Gives the whole text one font and one size, so that a run differs from its paragraph's base
    // only where a test changes it. Sizes are 16.16 fixed point: 12 << 16 is 12 points.
    WEReference styled(const std::string& text, int16_t font = 21) {
        WEReference we = make(text);
        const int32_t size = 12 << 16;
        WESetOneAttribute(0, int32_t(text.size()), FourCC("font"), &font, 2, we);
        WESetOneAttribute(0, int32_t(text.size()), FourCC("ptsz"), &size, 4, we);
        return we;
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    static std::string write(WEReference we, int32_t start, int32_t end, int16_t final = 1) {
        Handle h = NewHandle(0);
        EXPECT_EQ(RTFWriteHandleCrutch(start, end, we, h, nullptr, final), 0);
        std::string out = tvhandles::text(h);
        DisposeHandle(h);
        return out;
    }
    // The twenty tab stops expected in the paragraph, 720 apart, from \tx720 to \tx14400.
    static std::string tabs() {
        std::string t;
        for (int k = 1; k <= 20; k++) t += "\\tx" + std::to_string(720 * k);
        return t;
    }
};

// A file export whose bytes cannot be written reports the failure: the last bytes of a short RTF are
// written when the export ends, and that write's error is the export's.
TEST_F(RTFWrite, AFileExportThatCannotWriteReportsIt) {
    fieldexttest::TempFork file("", fsRdPerm);  // a fork that takes no writing
    ASSERT_TRUE(file.opened);
    WEReference we = make("short");
    EXPECT_NE(RTFWriteFileCrutch(0, 5, we, FourCC("RTF "), file.refnum, &file.ref, nullptr), 0);
}

TEST_F(RTFWrite, ADocumentInItsExactBytes) {
    WEReference we = styled("Hello");
    // RTF counts font size in half points, so 12 points become \fs24. The space before "Hello"
    // only ends the last \tx14400 and is not text.
    EXPECT_EQ(write(we, 0, 5),
              "{\\rtf1\\mac\n{\\fonttbl\n{\\f0\\fswiss Helvetica;}}\n{\\colortbl\n\\red0\\green0\\blue0;}\n"
              "{\\info}\n\\deftab720\n{\\pard\\plain\\f0\\fs24\\cf0\\ql\\qnatural" +
                  tabs() + " Hello\\par}}");
    // Without the final mark, and a text that ends in a return: no second "\par".
    EXPECT_NE(write(we, 0, 5, 0).find(" Hello}}"), std::string::npos);
    WEReference ret = styled("Hi\r");
    EXPECT_NE(write(ret, 0, 3).find(" Hi\\par\n}}"), std::string::npos);
}

TEST_F(RTFWrite, RunsStateWhatDiffersFromTheParagraph) {
    // Offsets used below: "a" is 0, "bold" 2 to 5, "red" 7 to 9, the tab 10. Bold covers [2, 10)
    // and red [7, 10), so "red" carries both.
    WEReference we = styled("a bold red\tx{\\}\xA5");
    const uint8_t on = 1;
    WESetOneAttribute(2, 10, FourCC("bold"), &on, 1, we);
    const RGBColor red{0xFFFF, 0, 0};
    WESetOneAttribute(7, 10, FourCC("colr"), &red, 6, we);
    const int32_t small = 9 << 16;
    WESetOneAttribute(0, 1, FourCC("ptsz"), &small, 4, we);
    const std::string rtf = write(we, 0, WEGetTextLength(we));
    // Black comes first because the text opens with it; red, met later, gets number 1, which is
    // the \cf1 expected below.
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\n\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
    // The base comes from the first character; the runs after it state their size.
    EXPECT_NE(rtf.find("\\pard\\plain\\f0\\fs18\\cf0"), std::string::npos) << rtf;
    // In "\fs24  " the first space ends the keyword and the second is the text's own. The colour
    // is not stated here because it equals the base's \cf0.
    EXPECT_NE(rtf.find(" a{\\fs24  }{\\fs24\\b bold }"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\fs24\\cf1\\b red}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\tab x\\{\\\\\\}\\'a5"), std::string::npos) << rtf;
}

// The fixed seed gives the same texts on every run, so a failure can be repeated.
TEST_F(RTFWrite, RandomStyledTextsRoundTrip) {
    std::mt19937 rng(7);
    // Includes the characters RTF must escape, the tab and return that become keywords, and two
    // bytes above 0x7F. The sizeof less one leaves out the closing zero.
    const char kAlphabet[] = "abc XYZ\r\t{}\\\x8E\xA5";
    const int16_t kFonts[] = {20, 21, 22, 4};
    for (int round = 0; round < 40; round++) {
        std::string text;
        const int n = 1 + int(rng() % 60);
        for (int i = 0; i < n; i++) text += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        WEReference we = styled(text);
        for (int k = 0; k < 6; k++) {
            // Ranges hold one to eight characters, clipped to the text: with 10 characters, a = 8
            // and b = 14 give [8, 10). They may overlap, so later rounds of this loop override
            // earlier ones.
            const int32_t a = int32_t(rng() % text.size()), b = a + 1 + int32_t(rng() % 8);
            const int32_t e = std::min<int32_t>(b, int32_t(text.size()));
            const uint8_t on = uint8_t(rng() % 2);
            const int16_t font = kFonts[rng() % 4];
            const int32_t size = int32_t(9 + rng() % 20) << 16;
            // RTF keeps eight bits per component. Multiplying by 257 repeats the byte (0x12
            // becomes 0x1212), the same form RGB24To48 produces.
            const RGBColor colour{uint16_t((rng() % 256) * 257), 0, uint16_t((rng() % 256) * 257)};
            WESetOneAttribute(a, e, FourCC(k % 2 ? "bold" : "ital"), &on, 1, we);
            WESetOneAttribute(a, e, FourCC("font"), &font, 2, we);
            WESetOneAttribute(a, e, FourCC("ptsz"), &size, 4, we);
            WESetOneAttribute(a, e, FourCC("colr"), &colour, 6, we);
            const OSType align = rng() % 2 ? FourCC("cent") : FourCC("rght");
            WESetOneAttribute(a, e, FourCC("pjst"), &align, 4, we);
        }
        // No final mark here: an added "\par" would read back as one more return and break the
        // length comparison.
        const std::string rtf = write(we, 0, int32_t(text.size()), 0);
        WEReference back = make("");
        Handle h = tvhandles::hand(rtf);
        ASSERT_EQ(RTFReadHandleCrutch(0, 0, back, h), 0) << rtf;
        DisposeHandle(h);
        // Fatal, since the loop below uses the offsets of the first text on both instances.
        ASSERT_EQ(WEGetTextLength(back), int32_t(text.size())) << rtf;
        EXPECT_EQ(tvhandles::text(WEGetText(back)).substr(0, text.size()), text);
        for (int32_t i = 0; i < int32_t(text.size()); i++) {
            for (const char* tag : {"bold", "ital"}) {
                uint8_t x = 0, y = 0;
                // The loop turns the literals into plain pointers; the cast restores the five-char
                // array, four letters and the closing zero, that FourCC is given elsewhere.
                WEGetOneAttribute(i, FourCC(*reinterpret_cast<const char(*)[5]>(tag)), &x, 1, we);
                WEGetOneAttribute(i, FourCC(*reinterpret_cast<const char(*)[5]>(tag)), &y, 1, back);
                EXPECT_EQ(x, y) << tag << " at " << i << " of " << rtf;
            }
            int16_t f1 = 0, f2 = 0;
            int32_t s1 = 0, s2 = 0;
            RGBColor c1{}, c2{};
            OSType a1 = 0, a2 = 0;
            WEGetOneAttribute(i, FourCC("font"), &f1, 2, we);
            WEGetOneAttribute(i, FourCC("font"), &f2, 2, back);
            WEGetOneAttribute(i, FourCC("ptsz"), &s1, 4, we);
            WEGetOneAttribute(i, FourCC("ptsz"), &s2, 4, back);
            WEGetOneAttribute(i, FourCC("colr"), &c1, 6, we);
            WEGetOneAttribute(i, FourCC("colr"), &c2, 6, back);
            WEGetOneAttribute(i, FourCC("pjst"), &a1, 4, we);
            WEGetOneAttribute(i, FourCC("pjst"), &a2, 4, back);
            EXPECT_EQ(f1, f2) << i << " " << rtf;
            EXPECT_EQ(s1, s2) << i;
            EXPECT_EQ(RTFWriter::RGB48To24(c1), RTFWriter::RGB48To24(c2)) << i;
            EXPECT_EQ(a1, a2) << i;
        }
        // The same text read back writes the same body (the reader adds the default page record).
        const std::string again = write(back, 0, int32_t(text.size()), 0);
        // The body holds \f and \cf numbers, so this also requires both tables to be numbered
        // alike the second time.
        EXPECT_EQ(again.substr(again.find("{\\pard")), rtf.substr(rtf.find("{\\pard")));
    }
}

// A run's language goes into RTF by its Windows language id, in the run's group, and comes back from
// it (as the table names it).
TEST_F(RTFWrite, ARunsLanguageIsWrittenAndReadBack) {
    WEReference we = styled("hallo world");
    // The three bytes are "de" and its closing zero.
    ASSERT_EQ(WESetOneAttribute(6, 11, FourCC("lang"), "de", 3, we), noErr);
    const std::string rtf = write(we, 0, 11, 0);
    // 1031 is the Windows id of German as used in Germany, which is why "de" comes back below as
    // "de_DE".
    EXPECT_NE(rtf.find("{\\lang1031 world}"), std::string::npos) << rtf;
    WEReference back = styled("");
    ASSERT_EQ(RTFReadHandleCrutch(0, 0, back, tvhandles::hand(rtf)), 0);
    char name[32] = "?";
    ASSERT_EQ(WEGetOneAttribute(7, FourCC("lang"), name, sizeof name, back), noErr);
    EXPECT_STREQ(name, "de_DE");
    // The buffer still holds "de_DE", so an empty string here shows that the call wrote it:
    // "hallo" has no language.
    ASSERT_EQ(WEGetOneAttribute(1, FourCC("lang"), name, sizeof name, back), noErr);
    EXPECT_STREQ(name, "");
}

// The text engine streams "RTF " through the writer the start-up installs; a failure of the writer
// other than memory is a flavour the engine could not make.
TEST_F(RTFWrite, TheEngineStreamsRichTextThroughTheWriter) {
    WEReference we = styled("rich");
    Handle out = NewHandle(0);
    ASSERT_EQ(WEStreamRange(0, 4, FourCC("RTF "), 0, out, we), noErr);
    // The engine's stream matches a write without the final paragraph mark.
    EXPECT_EQ(tvhandles::text(out), write(we, 0, 4, 0));
    // The hooks are global, so a replacement left in place would reach whatever runs afterwards.
    KeepState keep(mainglobals.hooks.rtf);
    mainglobals.hooks.rtf.writehandle = [](int32_t, int32_t, WEReference, Handle, const char*, int16_t) {
        return int32_t(paramErr);
    };
    EXPECT_EQ(WEStreamRange(0, 4, FourCC("RTF "), 0, out, we), kErrBadFlavour);
    // A memory failure must come through with its own code, unlike the paramErr above, which
    // becomes kErrBadFlavour.
    mainglobals.hooks.rtf.writehandle = [](int32_t, int32_t, WEReference, Handle, const char*, int16_t) {
        return int32_t(memFullErr);
    };
    EXPECT_EQ(WEStreamRange(0, 4, FourCC("RTF "), 0, out, we), memFullErr);
    DisposeHandle(out);
}

}  // namespace

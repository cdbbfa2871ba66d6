// The RTF reader over a text-engine instance: text and its translation, the control words and what each
// does to the instance, groups and destinations, the tables, information items, and every refusal of
// damaged input leaving the instance as it was.
#include "runtime/fieldext/rtfreadRT.h"

#include "runtime/textengine/weRT_testkit.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

using wetest::attr;
using wetest::text;

// The reader takes a stream, so both helpers copy the document into a temporary handle. A test
// then inspects the instance itself, because the return value carries only the error code.
struct RTFRead : wetest::EngineFixture {
    // Reads the document into an instance holding `before` with [start, end) selected.
    int32_t read(const std::string& rtf, WEReference we) {
        Handle h = tvhandles::hand(rtf);
        MyHandleStream s(h);
        const int32_t err = rtfreadinto(s, we);
        DisposeHandle(h);
        return err;
    }
    // Starts from an empty instance, so offsets in the result count from the document's own first
    // character. With no err pointer a nonzero code fails the test at once; with one, judging the
    // code is left to the caller. The instance is returned either way.
    WEReference readnew(const std::string& rtf, int32_t* err = nullptr) {
        WEReference we = make("");
        const int32_t e = read(rtf, we);
        if (err)
            *err = e;
        else
            EXPECT_EQ(e, 0) << rtf;
        return we;
    }
};

TEST_F(RTFRead, StyledTextReachesTheInstance) {
    // One space after a control word belongs to the word. That is why "\b0" is followed by two
    // spaces here: the first ends the word and the second is the blank at offset 10. The bold word
    // covers offsets 6 to 9 and the italic one starts at 15.
    WEReference we = readnew("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1 Courier;}}"
                             "\\plain\\fs24 Hello \\b bold\\b0  and \\f1\\i italic\\par}");
    EXPECT_EQ(text(we), "Hello bold and italic\r");
    EXPECT_EQ(attr<uint8_t>(we, 0, "bold"), 0);
    EXPECT_EQ(attr<uint8_t>(we, 6, "bold"), 1);
    EXPECT_EQ(attr<uint8_t>(we, 10, "bold"), 0);
    EXPECT_EQ(attr<int16_t>(we, 0, "font"), 20);  // the default font, through "plain"
    EXPECT_EQ(attr<int16_t>(we, 16, "font"), 22);
    EXPECT_EQ(attr<uint8_t>(we, 16, "ital"), 1);
    // "\fs" counts half-points and the attribute is 16.16 fixed points, so 24 becomes 12 << 16.
    EXPECT_EQ(attr<int32_t>(we, 0, "ptsz"), 12 << 16);
}

TEST_F(RTFRead, BytesAreTranslatedByEncodingAndCharacterSet) {
    // Byte E9 is é in Windows Latin 1 and 8E is the same letter in MacRoman. Under "\mac", in the
    // next check, the byte is already in the target encoding and stays E9.
    EXPECT_EQ(text(readnew("{\\rtf1\\ansi \\'e9t\\'e9}")), "\x8Et\x8E");
    EXPECT_EQ(text(readnew("{\\rtf1\\mac \\'e9}")), "\xE9");
    EXPECT_EQ(text(readnew("{\\rtf1\\ansi{\\fonttbl{\\f5 Symbol;}}\\f5 \\'e9}")), "\xE9");  // family 23
    // Cyrillic and Central European character sets through the converters.
    EXPECT_EQ(text(readnew("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 Geneva;}}\\f1 \\'c0}")), "\x80");
    // 8A is Š in the Windows Central European set and E1 is Š in the Macintosh one. The font's
    // character set decides the translation here, although the header says "\ansi".
    EXPECT_EQ(text(readnew("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset238 Geneva;}}\\f1 \\'8a}")), "\xE1");
    // Text with no header at all is read as Windows Latin 1.
    EXPECT_EQ(text(readnew("caf\xE9")), "caf\x8E");
}

TEST_F(RTFRead, UnicodeCharactersSkipTheirFallback) {
    EXPECT_EQ(text(readnew("{\\rtf1 \\u233?x}")), "\x8Ex");
    // An escape such as \'80 counts as one fallback character, not as four bytes of input.
    EXPECT_EQ(text(readnew("{\\rtf1\\uc2 \\u8364\\'80\\'80y}")), "\xDBy");  // the euro, two fallbacks
    EXPECT_EQ(text(readnew("{\\rtf1\\uc0 \\u233 z}")), "\x8Ez");
    // The parameter is a signed 16-bit number: 65536 - 3999 = 61537, which is F061.
    EXPECT_EQ(text(readnew("{\\rtf1 \\u-3999?}")), "?");  // U+F061 has no MacRoman equivalent: its fallback
    EXPECT_EQ(text(readnew("{\\rtf1\\uc2 \\u945\\'3f\\'3fb}")), "??b");
    EXPECT_EQ(text(readnew("{\\rtf1 {\\u233}q}")), "\x8Eq");  // a brace ends the fallback
}

TEST_F(RTFRead, ControlWordsEndAsTheyShould) {
    // The space after "\par" is consumed as its delimiter, so b starts its paragraph without a
    // leading blank.
    EXPECT_EQ(text(readnew("{\\rtf1 a\\par b\\par\\par c\\par}")), "a\rb\r\rc\r");
    EXPECT_EQ(text(readnew("a\\tab b\\line c")), "a\tb\rc");
    EXPECT_EQ(text(readnew("{\\rtf1 x\\par}")), "x\r");
    EXPECT_EQ(text(readnew("x\\par")), "x\r");  // ending the input: no byte read twice
    // A number cut off by the end of input is complete. "\fs-" is not, and is refused in the
    // damaged-document test.
    EXPECT_EQ(text(readnew("x\\fs20")), "x");
    EXPECT_EQ(
        text(readnew("{\\rtf1 \\{\\}\\\\\\~\\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote}")),
        "{}\\\xCA\xA5\xD1\xD0\xD4\xD5\xD2\xD3");
    // Unknown words are ignored; with "*" their whole group is skipped, "bin" data included.
    EXPECT_EQ(text(readnew("{\\rtf1 a\\unknownword b{\\*\\unknowndest x{y}\\bin2 }}z}c}")), "abc");
    // The style sheet is a destination of its own, so the style's name does not land in the text.
    EXPECT_EQ(text(readnew("{\\rtf1 {\\stylesheet{\\s1 Normal;}}t}")), "t");
    // "bin" hands raw bytes to the destination without opening or closing groups.
    EXPECT_EQ(text(readnew("{\\rtf1 \\bin3 {{\\}")), "{{\\");
    // 29 letters is the longest word accepted; the damaged-document test shows 30 refused.
    const std::string w29(29, 'q');
    EXPECT_EQ(text(readnew("{\\rtf1 \\" + w29 + " k}")), "k");
}

TEST_F(RTFRead, PropertyControlWordsSetTheirAttributes) {
    // Each row: the words before "X", the attribute read at X, its bytes.
    const struct {
        const char* words;
        const char* tag;
        int32_t size;
        int64_t value;
    } kRows[] = {
        {"\\b", "bold", 1, 1},
        {"\\b0", "bold", 1, 0},
        {"\\i", "ital", 1, 1},
        {"\\ul", "undl", 1, 1},
        {"\\ul\\ulnone", "undl", 1, 0},
        {"\\strike", "strk", 1, 1},
        {"\\striked1", "dstr", 1, 1},
        {"\\striked", "dstr", 1, 0},
        {"\\scaps", "smcp", 1, 1},
        {"\\caps", "alcp", 1, 1},
        {"\\v", "hidn", 1, 1},
        {"\\outl", "outl", 1, 1},
        {"\\shad", "shad", 1, 1},
        {"\\embo", "embo", 1, 1},
        {"\\impr", "engr", 1, 1},
        {"\\hcgroup", "grup", 1, 1},
        {"\\fs36", "ptsz", 4, 18 << 16},
        {"\\fs", "ptsz", 4, 12 << 16},
        {"\\up6", "xshf", 4, 3 << 16},
        {"\\dn4", "xshf", 4, -(2 << 16)},
        {"\\expnd0", "cond", 1, 1},
        {"\\expnd2", "pexp", 1, 1},
        {"\\expndtw-2", "cond", 1, 1},
        {"\\sb240", "spbe", 4, 12 << 16},
        {"\\sa120", "spaf", 4, 6 << 16},
        {"\\li-20", "lein", 4, 0},
        {"\\li40", "lein", 4, 2 << 16},
        {"\\ri20", "riin", 4, 1 << 16},
        {"\\fi-20", "fidt", 4, -(1 << 16)},
        {"\\sl-360", "ledg", 4, 0x8000},
        {"\\sl360\\slmult0", "ledg", 4, 0},
        {"\\keep", "keep", 1, 1},
        {"\\keepn", "kepn", 1, 1},
        {"\\pagebb", "pbrb", 1, 1},
        {"\\widctlpar", "wido", 1, 1},
        {"\\nowidctlpar", "wdov", 1, 1},
        {"\\noline", "!ln#", 1, 1},
        {"\\hyphpar0", "!hyp", 1, 1},
        {"\\hyphpar", "!hyp", 1, 0},
    };
    for (const auto& row : kRows) {
        WEReference we = readnew(std::string("{\\rtf1 ") + row.words + " X}");
        // A row whose size is neither 1 nor 4 would leave this at zero, so a new size needs its
        // own branch below.
        int64_t got = 0;
        // attr takes its tag as an array of five characters, four and the terminating zero. The
        // row holds only a pointer, so the cast restores the array type, and a tag of another
        // length would be misread.
        if (row.size == 1) got = attr<uint8_t>(we, 0, *reinterpret_cast<const char(*)[5]>(row.tag));
        if (row.size == 4) got = attr<int32_t>(we, 0, *reinterpret_cast<const char(*)[5]>(row.tag));
        EXPECT_EQ(got, row.value) << row.words;
    }
    // Alignment, direction and border codes, always their default value (forced).
    const struct {
        const char* words;
        const char* tag;
        const char* code;
    } kCodes[] = {{"\\qc", "pjst", "cent"},       {"\\qr2", "pjst", "rght"},
                  {"\\qj", "pjst", "full"},       {"\\ql", "pjst", "left"},
                  {"\\qnatural", "pjst", "deft"}, {"\\ul", "unds", "deft"},
                  {"\\uldb", "unds", "dubl"},     {"\\ulwave", "unds", "wave"},
                  {"\\brdrb", "BBRD", "SLDL"},    {"\\brdrb\\brdrth", "BBRD", "THKL"},
                  {"\\brdrdot", "BBRD", "NONE"}};
    for (const auto& row : kCodes) {
        WEReference we = readnew(std::string("{\\rtf1 ") + row.words + " X}");
        // The expected code is four characters as well, compared as one OSType.
        EXPECT_EQ(attr<OSType>(we, 0, *reinterpret_cast<const char(*)[5]>(row.tag)),
                  FourCC(*reinterpret_cast<const char(*)[5]>(row.code)))
            << row.words;
    }
}

TEST_F(RTFRead, SuperscriptsAndColours) {
    // The leading semicolon closes entry 0 without any components, so red is colour 1. The
    // resulting text is "abcdef", one letter for each state, which makes the offsets below run
    // from 0 to 5.
    WEReference we = readnew("{\\rtf1 {\\colortbl;\\red255\\green0\\blue0;}\\fs24 a{\\super b}{\\sub c}"
                             "\\cf1 d\\cf2 e\\cb0 f}");
    // At 12 points a superscript shrinks to 7 and rises by 5; the subscript shrinks alike and
    // drops by 2. The group's end restores 12 points for d.
    EXPECT_EQ(attr<int32_t>(we, 1, "ptsz"), 7 << 16);
    EXPECT_EQ(attr<int32_t>(we, 1, "xshf"), 5 << 16);
    EXPECT_EQ(attr<int32_t>(we, 2, "ptsz"), 7 << 16);
    EXPECT_EQ(attr<int32_t>(we, 2, "xshf"), -(2 << 16));
    EXPECT_EQ(attr<int32_t>(we, 3, "ptsz"), 12 << 16);
    const RGBColor red = attr<RGBColor>(we, 3, "colr");
    EXPECT_EQ(red.red, 0xFFFF);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(attr<RGBColor>(we, 4, "colr").red, 0xFFFF);  // colour 2 does not exist: unchanged
    EXPECT_EQ(attr<int16_t>(we, 5, "pptm"), 1);            // colour 0 is black: no background
}

TEST_F(RTFRead, ParserStateForWordsTheEngineDoesNotShow) {
    WEReference we = make("");
    // The parser is driven word by word without a stream, so its character state can be read
    // between words.
    RTFParser p(we);
    p.HandleKeyword("lang", 4, true);
    EXPECT_STREQ(p.characters().language, "zh");
    // A language number without a mapping clears the previous language instead of leaving it in
    // force.
    p.HandleKeyword("lang", 200, true);
    EXPECT_STREQ(p.characters().language, "");
    p.HandleKeyword("super", 5, true);  // forced: still superscript
    EXPECT_EQ(p.characters().supersub, 1);
    p.HandleKeyword("nosupersub", 0, false);
    EXPECT_EQ(p.characters().supersub, 0);
    p.HandleKeyword("fs", 2000000000, true);  // far beyond any size: held, never overflowing
    EXPECT_GT(p.characters().size, 0);
    // "plain" must also undo the held size from the line before, back to the default of 12 points.
    p.HandleKeyword("plain", 0, false);
    EXPECT_EQ(p.characters().size, 12 << 16);
}

TEST_F(RTFRead, FontTablesMapNumbersToFamilies) {
    WEReference we = make("");
    RTFParser p(we);
    Handle h = tvhandles::hand("{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Nosuchfont;}"
                               "{\\f2\\fmodern Courier New;}{\\f3 Caf\\'e9;}{\\f4\\fnil Lucida|;}}}");
    MyHandleStream s(h);
    // Parse runs directly on the parser here, which keeps its font map readable after the document
    // ends.
    p.Parse(s);
    EXPECT_EQ(p.fontfamily(0), 20);
    EXPECT_EQ(p.fontfamily(1), 21);  // not found: the family's fallback
    EXPECT_NE(p.fontfamily(2), 0);
    EXPECT_EQ(p.fontfamily(3), 0);  // a byte outside 32 to 122: not entered
    // The bar is byte 124, just above the accepted range, so the whole entry is missing and the
    // family is 0.
    EXPECT_EQ(p.fontfamily(4), 0);
    DisposeHandle(h);
}

TEST_F(RTFRead, InformationItemsAndThePageRecordAreStored) {
    // The page words sit outside the information group but are stored under the same creator code.
    // Only the paper width and left margin are given, so the other fields checked below show the
    // defaults.
    WEReference we = readnew("{\\rtf1{\\info{\\title Report}{\\author A. B}}\\paperw11906\\margl720 x}");
    char buffer[64] = {};
    int32_t size = 0;
    ASSERT_EQ(WEGetProperty(FourCC("Info"), FourCC("Titl"), sizeof buffer, &size, buffer, we), noErr);
    EXPECT_EQ(std::string(buffer, size_t(size)), "Report");
    ASSERT_EQ(WEGetProperty(FourCC("Info"), FourCC("Auth"), sizeof buffer, &size, buffer, we), noErr);
    EXPECT_EQ(std::string(buffer, size_t(size)), "A. B");
    RTFParser::PageRecord page{};
    ASSERT_EQ(WEGetProperty(FourCC("Info"), FourCC("Page"), sizeof page, &size, &page, we), noErr);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(page.paperwidth, TwipsToFixed(11906));
    EXPECT_EQ(page.paperheight, 792 << 16);
    // 720 twips divided by 20 are 36 points.
    EXPECT_EQ(page.leftmargin, 36 << 16);
    EXPECT_EQ(page.topmargin, 54 << 16);
    EXPECT_EQ(page.firstpage, 1);
    EXPECT_EQ(text(we), "x");
}

TEST_F(RTFRead, DamagedDocumentsAreRefusedAndChangeNothing) {
    // One letter more than the longest accepted word.
    const std::string w30(30, 'q');
    // The "bin" case announces more bytes than the input holds and must fail as an early end. The
    // last case is balanced, yet its 100000 nested groups are refused with the same code as
    // unbalanced braces.
    const struct {
        std::string rtf;
        int32_t err;
    } kCases[] = {
        {"{\\rtf1 text}}", kRTFErrGroups},
        {"{\\rtf1 text", kRTFErrGroups},
        {"{\\rtf1 {\\macprintrecord 0a 1b}}", kRTFErrHex},
        {"{\\rtf1 \\'4g}", kRTFErrHex},
        {"{\\rtf1 \\" + w30 + "}", kRTFErrLongKeyword},
        {"{\\rtf1 text\\", kRTFErrEndInKeyword},
        {"{\\rtf1 text\\fs-", kRTFErrEndInKeyword},
        {"{\\rtf1 \\bin100000000 abc}", kRTFErrEndInKeyword},
        {std::string(100000, '{') + "deep" + std::string(100000, '}'), kRTFErrGroups},
    };
    for (const auto& c : kCases) {
        WEReference we = make("keep this text");
        // The selection covers "this", offsets 5 to 8. Text parsed before the damage is found must
        // not have replaced it.
        WESetSelection(5, 9, we);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(read(c.rtf, we), c.err) << c.rtf.substr(0, 40);
        // The time limit catches a reader that handles the huge "bin" count or the deep nesting by
        // brute force.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        EXPECT_EQ(text(we), "keep this text") << c.rtf.substr(0, 40);
        int32_t s = 0, e = 0;
        WEGetSelection(&s, &e, we);
        EXPECT_EQ(s, 5);
        EXPECT_EQ(e, 9);
    }
}

TEST_F(RTFRead, ADocumentReplacesTheSelection) {
    WEReference we = make("keep this text");
    WESetSelection(5, 9, we);
    ASSERT_EQ(read("{\\rtf1 {\\b that}}", we), 0);
    EXPECT_EQ(text(we), "keep that text");
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    // The new text is as long as the old, so the insertion point after it is again 9.
    EXPECT_EQ(s, 9);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(attr<uint8_t>(we, 5, "bold"), 1);
    // Bold ends with its group and does not spread to the text that followed the selection.
    EXPECT_EQ(attr<uint8_t>(we, 10, "bold"), 0);
}

TEST_F(RTFRead, EveryControlWordIsKnownOnce) {
    int32_t n = 0;
    for (const RTFParser::KeywordEntry* e = RTFParser::cBootstrapTable; e->word; e++, n++) {
        // Comparing addresses also finds duplicates: Lookup returns one description for a word, so
        // a second entry with the same word would fail here. The table ends at an entry with a
        // null word.
        EXPECT_EQ(RTFParser::Lookup(e->word), &e->description) << e->word;
        EXPECT_GE(e->description.kind, 0);
        EXPECT_LE(e->description.kind, 9);
    }
    EXPECT_EQ(n, 184);                           // the 183 words and "uc"
    EXPECT_EQ(RTFParser::Lookup("B"), nullptr);  // case-sensitive
    // The low four bits hold the value of a hexadecimal digit, 14 for e and 7 for 7. G is a letter
    // but no such digit, so it lacks both a value and the 0x80 bit that those two share.
    EXPECT_EQ(RTFParser::cCharMap[uint8_t('e')], 0x10 | 0x80 | 14);
    EXPECT_EQ(RTFParser::cCharMap[uint8_t('7')], 0x40 | 0x80 | 7);
    EXPECT_EQ(RTFParser::cCharMap[uint8_t('G')], 0x20);
    EXPECT_EQ(RTFParser::cCharMap[0xE9], 0);
}

}  // namespace

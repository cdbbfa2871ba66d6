// The one-argument functions, the text functions and merge, run as scripts run them.
#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/functions/funsingRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Adds nothing to its base; the name only groups the tests below.
class TextFunctionTest : public funkit::FunctionScriptTest {};

}  // namespace

TEST_F(TextFunctionTest, CharactersCaseAndTrimming) {
    // Each pair is a script expression and the text it must give, where "error N" stands for a
    // failure with that number. numToChar takes its number modulo 256: 321 - 256 = 65, the code of
    // "A". charToNum(5) reads the number as the text "5", whose code is 53. The byte 200 must come
    // through upper unchanged.
    check({
        {"charToNum(\"\")", "0"},
        {"charToNum(5)", "53"},
        {"the charToNum of \"A\"", "65"},
        {"numToChar(321)", "A"},
        {"numToChar(\"x\")", "error 13"},
        {"length(\"hello\")", "5"},
        {"len(\"\")", "0"},
        {"title(\"hello world\")", "Hello World"},
        // Every word's first letter is raised, also after a run of white space.
        {"title(\"a  b\")", "A  B"},
        {"title(\"  mIXED cASE\" & numToChar(9) & \"x\")", "  Mixed Case\tX"},
        {"upper(\"abc-Z\")", "ABC-Z"},
        {"lower(\"ABC-z\")", "abc-z"},
        {"charToNum(upper(numToChar(200)))", "200"},
        {"trim(\"   \")", ""},
        {"rtrim(\"   \")", ""},
        {"trim(\" a b \")", "a b"},
        {"ltrim(\" a \")", "a "},
        {"rtrim(\" a \")", " a"},
        {"audioTrackInfo(1)", "error 124"},
        {"the upper \"a\"", "error 5"},
    });
}

TEST_F(TextFunctionTest, DigestsEncodingsAndCompression) {
    // Base64 is tried with lengths 0 to 6, so each remainder of 3 occurs twice or more. Decoding
    // stops at the return and gives "foo" alone. An odd last hexadecimal digit is ignored, while a
    // byte that is neither digit nor white space is an error. The repeated "abc" is 3000 bytes
    // long and must shrink below 100, which shows that deflate really compresses.
    check({
        {"digest(\"\")", "d41d8cd98f00b204e9800998ecf8427e"},
        {"digest(\"abc\")", "900150983cd24fb0d6963f7d28e17f72"},
        {"whirlpool(\"\")", "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288feb"
                            "cf88e3e03c4f0757ea8964e59b6"
                            "3d93708b138cc42a66eb3"},
        // Base64 of remainders 0, 1 and 2, and back.
        {"encode(\"\")", ""},
        {"encode(\"f\")", "Zg=="},
        {"encode(\"fo\")", "Zm8="},
        {"encode(\"foo\")", "Zm9v"},
        {"encode(\"foob\")", "Zm9vYg=="},
        {"encode(\"fooba\")", "Zm9vYmE="},
        {"encode(\"foobar\")", "Zm9vYmFy"},
        {"decode(\"Zg==\")", "f"},
        {"decode(\"Zm8=\")", "fo"},
        {"decode(\"Zm9v\" & numToChar(13) & \"YmFy\")", "foo"},
        {"hexToString(\"41 42\")", "AB"},
        {"hexToString(\"4\")", ""},
        {"hexToString(\"4G\")", "error 209"},
        {"hexToString(\"6a6B7\")", "jk"},
        {"stringToHex(\"Az\")", "417A"},
        {"inflate(deflate(\"\"))", ""},
        {"inflate(deflate(\"hello\"))", "hello"},
        {"inflate(deflate(replicate(\"abc\", 1000))) is replicate(\"abc\", 1000)", "true"},
        {"length(deflate(replicate(\"abc\", 1000))) < 100", "true"},
        {"unescape(escape(\"a b\" & numToChar(34)))", "a b\""},
        {"rot13(\"Hello, World\")", "Uryyb, Jbeyq"},
        {"rot13(rot13(\"Hello, World\"))", "Hello, World"},
    });
    // Every byte to hexadecimal and back; the encoder reads nothing past an input of 3n + 1 bytes.
    std::string all;
    // The string includes the zero byte, so the workers must go by the size of the handle and not
    // stop at a terminator.
    for (int c = 0; c < 256; c++) all += char(c);
    Handle h = ScriptKit::maketext(all);
    Handle hex = nilhandle, back = nilhandle;
    ASSERT_EQ(lowstringtohex(h, &hex), 0);
    std::string want;
    for (int c = 0; c < 256; c++) {
        // Two digits and the zero that snprintf adds.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", c);
        want += two;
    }
    EXPECT_EQ(handletext(hex), want);
    ASSERT_EQ(lowhextostring(hex, &back), 0);
    EXPECT_EQ(handletext(back), all);
    // Both workers hand their new handle to the caller, so the two results are disposed along with
    // the input.
    for (Handle x : {h, hex, back}) DebugDisposeHandle(x);
    // All four lengths leave a remainder of 1 (256 is 3 * 85 + 1), so the last group holds a
    // single byte and an encoder that read a full group would run past it.
    for (int n : {1, 4, 7, 256}) {
        std::string in(size_t(n), '\xff');
        uint8_t* exact = static_cast<uint8_t*>(std::malloc(size_t(n)));  // ASan guards its end
        std::memcpy(exact, in.data(), size_t(n));
        // Four characters for each group of three bytes begun: 4 bytes need 6 / 3 * 4 = 8, and 256
        // need 344.
        std::string out(size_t((n + 2) / 3 * 4), '\0');
        base64encode(exact, n, reinterpret_cast<uint8_t*>(out.data()));
        // The last group may be written as three whole bytes, two more than n, so the buffer has
        // spare room. The returned count, not the buffer, tells the true length.
        std::string round(size_t(n + 3), '\0');
        EXPECT_EQ(base64decode(reinterpret_cast<const uint8_t*>(out.data()), int32_t(out.size()),
                               reinterpret_cast<uint8_t*>(round.data())),
                  n);
        EXPECT_EQ(round.substr(0, size_t(n)), in);
        std::free(exact);
    }
}

TEST_F(TextFunctionTest, TestsParamsValueAndNames) {
    // Text that is not one whole expression comes back from value as it was, but an unclosed
    // parenthesis is an error. Instruments are numbered from 1, and the drum kits lie above 16384:
    // 16385 is 16384 + 1 and 16433 is 16384 + 49. Byte 142 is an accented e in Mac Roman and the
    // two bytes 195 and 169 in UTF-8. A lone 255 is not valid UTF-8, so its conversion gives an
    // empty text.
    check({
        {"isNumber(\"12.5\")", "true"},
        {"isNumber(\"abc\")", "false"},
        {"isNumber(\"\")", "false"},
        {"isUUID(\"123e4567-e89b-12d3-a456-426614174000\")", "true"},
        {"isUUID(\"123e4567-e89b-12d3-a456-426614174000:x\")", "false"},
        {"isLetter(\"abcXYZ\")", "true"},
        {"isLetter(\"ab1\")", "false"},
        {"isLetter(\"\")", "false"},
        {"isReservedWord(\"1abc\")", "true"},
        {"isReservedWord(\"zork\")", "false"},
        {"value(\"\")", ""},
        {"value(\"2 + 3\")", "5"},
        {"value(\"2 + 3 apples\")", "2 + 3 apples"},
        {"value(\"(1\")", "error 88"},
        {"midiNameToNum(\"acoustic GRAND piano\")", "1"},
        {"midiNameToNum(\"Gunshot\")", "128"},
        {"midiNameToNum(\"Standard Kit\")", "16385"},
        {"midiNameToNum(\"kazoo\")", "0"},
        {"midiNumToName(41)", "Violin"},
        {"midiNumToName(16433)", "Orchestra Kit"},
        {"midiNumToName(0)", "error 209"},
        {"supportsExclusiveFileAccess(\"\")", "error 186"},
        {"supportsExclusiveFileAccess(\"/\")", "true"},
        {"deTranslocate(\"\")", "error 227"},
        {"deTranslocate(\"Disk:App\")", "Disk:App"},
        {"hfsToPosix(\"Disk:a:b\")", "/Disk/a/b"},
        {"posixToHFS(\"/Disk/a/b\")", "Disk:a:b"},
        {"macRomanToUTF8(numToChar(142))", "\xC3\xA9"},
        {"utf8ToMacRoman(numToChar(195) & numToChar(169)) is numToChar(142)", "true"},
        {"utf8ToMacRoman(numToChar(255))", ""},
        {"random(0)", "1"},
        {"random(-1)", "error 2"},
        {"random(\"x\")", "error 13"},
    });
    // param(0) gives the handler's name, and a parameter beyond those passed is empty, so nothing
    // stands between the last bar and the two answers of paramIsByReference. The second handler
    // shows that value sees the local variables of the handler that calls it: 4 * 2 is 8.
    kit.load("on h a, b\r  global g\r  put param(0) & \"|\" & param(2) & \"|\" & param(5) into g\r"
             "  put paramIsByReference(1) & paramIsByReference(9) after g\rend h\r"
             "on k\r  global g\r  put 4 into n\r  put value(\"n * 2\") into g\rend k\r");
    EXPECT_EQ(kit.call("h 1, 2"), 0);
    EXPECT_EQ(kit.global("g"), "h|2|falsefalse");
    EXPECT_EQ(kit.call("k"), 0);
    EXPECT_EQ(kit.global("g"), "8");
}

TEST_F(TextFunctionTest, RandomIsUniformAndReproducible) {
    // The script function draws from the C library's random(), so seeding it here fixes the
    // sequence.
    srandom(7);
    int buckets[10] = {};
    std::string first;
    for (int i = 0; i < 5000; i++) {
        const int r = std::stoi(eval("random(10)"));
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 10);
        buckets[r - 1]++;
        // The commas keep the numbers apart; without them 1 followed by 10 would read like 11
        // followed by 0.
        if (i < 20) first += std::to_string(r) + ",";
    }
    // Each bucket expects 5000 / 10 = 500 draws with a standard deviation of about 21, so 120
    // allows more than five deviations and still catches a lopsided range.
    for (int b : buckets) EXPECT_NEAR(b, 500, 120);
    // The same seed must bring back the same first 20 draws.
    srandom(7);
    std::string again;
    for (int i = 0; i < 20; i++) again += eval("random(10)") + ",";
    EXPECT_EQ(again, first);
    // The product is taken in 64 bits: the largest range stays within it.
    for (int i = 0; i < 50; i++) {
        const long r = std::stol(eval("random(2147483647)"));
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 2147483647L);
    }
}

TEST_F(TextFunctionTest, ReplicateReplaceAndPads) {
    // A start of 99 falls back to the last byte, so only the final "a" changes. Three characters
    // of padding split into one on the left and two on the right. The smallest 32-bit width checks
    // the 64-bit subtraction. A fill of three bytes is refused, and so is "xy", since "x" does not
    // lead a two-byte character; an empty fill returns the text.
    check({
        {"replicate(\"ab\", 3)", "ababab"},
        {"replicate(\"ab\", 0)", ""},
        {"replicate(\"ab\", -1)", "error 56"},
        {"replicate(\"ab\")", "error 39"},
        {"replicate(\"ab\", \"x\")", "error 13"},
        // The 64-bit product: 4 * 2147483647 bytes is beyond any text.
        {"replicate(\"abcd\", 2147483647)", "error 37"},
        {"replace(\"abc\", \"\", \"x\")", "abc"},
        {"replace(\"aaaa\", \"aa\", \"b\")", "bb"},
        {"replace(\"aaaa\", \"a\", \"b\", 0, 1)", "baaa"},
        {"replace(\"aaaa\", \"a\", \"b\", 2)", "aabb"},
        {"replace(\"aaaa\", \"a\", \"b\", 99)", "aaab"},
        {"replace(\"aA\", \"A\", \"b\")", "ab"},
        {"replace(\"a.b.c\", \".\", \"--\")", "a--b--c"},
        {"replace(\"abc\", \"b\", \"\")", "ac"},
        {"replace(\"abc\", \"b\")", "error 39"},
        {"padLeft(\"ab\", 5)", "   ab"},
        {"padRight(\"ab\", 5, \"*\")", "ab***"},
        {"padCenter(\"ab\", 5, \"*\")", "*ab**"},
        {"padLeft(\"abcdef\", 3)", "abcdef"},
        {"padLeft(\"ab\", 2)", "ab"},
        {"padLeft(\"abcdefg\", -2147483648)", "abcdefg"},  // no overflow of the width less the length
        {"padLeft(\"ab\", 5, \"xyz\")", "error 2"},
        {"padLeft(\"ab\", 5, \"xy\")", "error 2"},
        {"padLeft(\"ab\", 5, \"\")", "ab"},
        {"padLeft(\"ab\", \"w\")", "error 13"},
    });
    // A two-byte fill: widths whose padding is beyond any text answer 2 before anything is allocated.
    KeepState keep(mainglobals.valuecore.scriptcode);
    mainglobals.valuecore.scriptcode = smJapanese;  // 0x81 leads a two-byte character
    // Width 3 less length 1 makes two pads of two bytes each, five bytes in all. The literal is
    // split because "A" directly after \x81 would be read as another hexadecimal digit of the
    // escape.
    EXPECT_EQ(eval("padLeft(\"a\", 3, numToChar(129) & \"A\")"), "\x81"
                                                                 "A\x81"
                                                                 "Aa");
    // 2147483646 pads of two bytes and the one letter come to 4294967293 bytes.
    EXPECT_EQ(eval("padLeft(\"a\", 2147483647, numToChar(129) & \"A\")"), "error 2");
}

TEST_F(TextFunctionTest, FlattenAndUrlEncoding) {
    // As extra white space "-" turns into a space, but as a dropped byte it vanishes and joins its
    // neighbours. With the space kept, double and trailing spaces survive. urlEncode converts byte
    // 142 to UTF-8 before escaping it, hence two escapes. Decoding gives the UTF-8 bytes
    // themselves, 195 and 169. A cut-off escape, or bytes that are not UTF-8 such as "%FF", return
    // the text unchanged.
    check({
        {"flattenText(\"  a \" & numToChar(9) & \" b\" & numToChar(13) & numToChar(13) & \" c  \")", "a b c"},
        {"flattenText(\"  a \" & numToChar(9) & \" b\" & numToChar(13) & numToChar(13) & \" c  \", true)",
         "a b\rc"},
        {"flattenText(\"   \")", ""},
        {"flattenText(\"a-b c\", false, \"-\")", "a b c"},
        {"flattenText(\"a-b c\", false, \"\", \"-\")", "ab c"},
        {"flattenText(\"a  b \", false, \"\", \"\", \" \")", "a  b "},
        {"flattenText(\"a\", maybe)", "error 15"},
        {"urlEncode(\"a b&c/\" & numToChar(142))", "a%20b&c/%C3%A9"},
        {"urlEncode(\"100% <x>\")", "100%25%20%3Cx%3E"},
        {"urlEncode(\"a b\", \" \")", "a b"},
        {"urlEncode(\"a/b\", \"\", \"/\")", "a%2Fb"},
        {"urlDecode(\"a%20b%2fc\")", "a b/c"},
        {"urlDecode(\"%C3%A9\") is numToChar(195) & numToChar(169)", "true"},
        {"urlDecode(\"a%20b\", \" \")", "a%20b"},
        {"urlDecode(\"a%2\")", "a%2"},
        {"urlDecode(\"%FF\")", "%FF"},
    });
    // The value alone cannot show that decoding failed, since the text comes back as it was; the
    // result must say so.
    kit.call("put urlDecode(\"a%zz\") into r");
    EXPECT_NE(kit.result(), "");
}

TEST_F(TextFunctionTest, Merge) {
    // The variable's own brackets test that inserted text is not merged again: "<[[x]]>" ends as
    // "<[[1]]>".
    kit.setvar("x", "[[1]]");
    // Nested brackets are worked out from the inside: [[1]] becomes 1 and then 1 + 1 gives 2. A
    // failed expression does not stop the ones after it. Brackets that never close stay as they
    // are, though the back quotes behind them still become double quotes. Empty brackets count as
    // a failed expression.
    check({
        {"merge(\"plain text\")", "plain text"},
        {"merge(\"Total: [[2 + 3]]\")", "Total: 5"},
        {"merge(\"[[`a` & `b`]]\")", "ab"},
        {"merge(\"say `hi`\")", "say \"hi\""},
        {"merge(\"[[1 +]] and [[2]]\")", "[?1 +?] and 2"},
        {"merge(\"[[1 2]]\")", "[?1 2?]"},
        {"merge(\"[[ [[1]] + 1 ]]\")", "2"},
        {"merge(\"<[[x]]>\")", "<[[1]]>"},
        {"merge(\"[[1 `a`\")", "[[1 \"a\""},
        {"merge(\"[[]]\")", "[??]"},
    });
    // The expression must see the local n of the running handler, so 4 * 2 gives "n=8".
    kit.load("on m\r  global g\r  put 4 into n\r  put merge(\"n=[[n * 2]]\") into g\rend m\r");
    EXPECT_EQ(kit.call("m"), 0);
    EXPECT_EQ(kit.global("g"), "n=8");
}

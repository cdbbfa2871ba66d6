// The RTF reader (see rtfreadRT.h): the control-word dictionary, the parse loop and its groups and
// destinations, document text and properties, the font and colour tables, information items and the
// print record.
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/tabsRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/text/TextEncoding.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Marks words whose written number is ignored: HandleKeyword takes the row's default instead, so
// "\qc5" still centres.
constexpr uint8_t kF = 1;  // forceDefault

// The special control words (kind 8).
constexpr int32_t kSpecialBin = 0, kSpecialHexByte = 1, kSpecialIgnorable = 2, kSpecialUnicode = 3,
                  kSpecialUnicodeSkip = 4;

// The encodings of kind-5 control words and of the translations.
constexpr uint32_t kEncMacRoman = kTextEncodingMacRoman, kEncWindowsLatin1 = kTextEncodingWindowsLatin1,
                   kEncNextStep = 0x0B01;
// Targets for high bytes in fonts of the character sets PutChar tells apart: 204 goes to Cyrillic,
// 186 and 238 to Central European.
constexpr uint32_t kEncMacCyrillic = kTextEncodingMacCyrillic,
                   kEncMacCentralEurope = kTextEncodingMacCentralEurRoman;
constexpr uint32_t kEncWindowsLatin2 = kTextEncodingWindowsLatin2,
                   kEncWindowsCyrillic = kTextEncodingWindowsCyrillic,
                   kEncWindowsBaltic = kTextEncodingWindowsBalticRim;

// The font family whose bytes are never translated (Symbol).
constexpr int16_t kSymbolFamily = 23;

// Creator under which PutItem stores information items and the print record, and under which Parse
// stores the page record. They share one property space, so a new tag must not collide with an
// existing one.
constexpr OSType kInfoCreator = FourCC("Info");

// Classifies bytes in one table: 0x10 lower case, 0x20 upper case, 0x40 decimal digit, 0x80 hex
// digit, with the digit's value in the low four bits. The A-F and a-f loops must follow the letter
// loops because they overwrite them: 'B' ends as 0x20 | 0x80 | 11 = 0xAB and '7' as 0xC7. Bytes
// from 128 up stay 0.
constexpr std::array<uint8_t, 256> makecharmap() {
    std::array<uint8_t, 256> m{};
    for (int c = 'A'; c <= 'Z'; c++) m[size_t(c)] = 0x20;
    for (int c = 'a'; c <= 'z'; c++) m[size_t(c)] = 0x10;
    for (int c = '0'; c <= '9'; c++) m[size_t(c)] = uint8_t(0x40 | 0x80 | (c - '0'));
    for (int c = 'A'; c <= 'F'; c++) m[size_t(c)] = uint8_t(0x20 | 0x80 | (c - 'A' + 10));
    for (int c = 'a'; c <= 'f'; c++) m[size_t(c)] = uint8_t(0x10 | 0x80 | (c - 'a' + 10));
    return m;
}
constexpr std::array<uint8_t, 256> kCharMap = makecharmap();

// Covers ASCII letters only and does not depend on the locale, so a high byte or a digit ends a
// control word.
bool isletter(uint8_t c) {
    return (kCharMap[c] & 0x30) != 0;
}
bool isdigit10(uint8_t c) {
    return (kCharMap[c] & 0x40) != 0;
}

// 16.16 fixed-point helpers in 64-bit intermediates, the results taken to 32 bits.
int32_t fixeddivide(int32_t a, int32_t b) {
    // The shift is done in 64 bits so that it cannot overflow, and a zero divisor gives 0. For
    // example, 18 points over 12 points (0x120000 / 0xC0000) gives 0x18000, which is 1.5.
    return b ? int32_t(uint32_t(uint64_t((int64_t(a) << 16) / b))) : 0;
}
// Clears the fraction, which rounds downwards for negative values too. Callers that want the
// nearest point add 0x8000 first.
int32_t wholepoints(int32_t fixed) {
    return int32_t(uint32_t(fixed) & 0xFFFF0000u);
}
// Multiplies unsigned because the factors can come straight from the document: a huge parameter
// wraps around instead of being a signed overflow, which is undefined in C++.
int32_t wrapmul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}

// The bytes are the struct's own memory layout, so the order and width of PageRecord's fields are
// also the format of the stored "Page" property.
void putpage(uint8_t* out, const RTFParser::PageRecord& p) {
    std::memcpy(out, &p, sizeof p);
}

}  // namespace

// ---- the tables ----

namespace {

// Each row holds a word, its kind, a code, a default value and the flag kF. The kind selects the
// branch in HandleKeyword and the code is that branch's own number. Rows may stand in any order,
// since lookup goes through kKeywordOrder, but a word must appear once and the null row must stay
// last. For destinations of code 5 the default value carries the tag the item is stored under.
constexpr RTFParser::KeywordEntry kBootstrap[] = {
    // Kind 0: characters (MacRoman bytes).
    {"par", {0, 13, 0, 0}},
    {"cell", {0, 13, 0, 0}},
    {"\n", {0, 13, 0, 0}},
    {"\r", {0, 13, 0, 0}},
    {"sect", {0, 13, 0, 0}},
    {"page", {0, 13, 0, 0}},
    {"column", {0, 13, 0, 0}},
    {"line", {0, 13, 0, 0}},
    {"tab", {0, 9, 0, 0}},
    {"~", {0, 202, 0, 0}},
    {"emspace", {0, 202, 0, 0}},
    {"enspace", {0, 202, 0, 0}},
    {"bullet", {0, 165, 0, 0}},
    {"emdash", {0, 209, 0, 0}},
    {"endash", {0, 208, 0, 0}},
    {"ldblquote", {0, 210, 0, 0}},
    {"rdblquote", {0, 211, 0, 0}},
    {"lquote", {0, 212, 0, 0}},
    {"rquote", {0, 213, 0, 0}},
    {"{", {0, 123, 0, 0}},
    {"}", {0, 125, 0, 0}},
    {"\\", {0, 92, 0, 0}},
    // Kind 1: destinations.
    {"pict", {1, 0, 0, 0}},
    {"shppict", {1, 0, 0, 0}},
    {"panose", {1, 0, 0, 0}},
    {"fonttbl", {1, 2, 0, 0}},
    {"colortbl", {1, 3, 0, 0}},
    {"info", {1, 4, 0, 0}},
    {"title", {1, 5, int32_t(FourCC("Titl")), 0}},
    {"subject", {1, 5, int32_t(FourCC("Subj")), 0}},
    {"author", {1, 5, int32_t(FourCC("Auth")), 0}},
    {"manager", {1, 5, int32_t(FourCC("Mngr")), 0}},
    {"company", {1, 5, int32_t(FourCC("Cmpy")), 0}},
    {"category", {1, 5, int32_t(FourCC("Ctgy")), 0}},
    {"keywords", {1, 5, int32_t(FourCC("Keyw")), 0}},
    {"doccomm", {1, 5, int32_t(FourCC("Cmnt")), 0}},
    {"operator", {1, 5, int32_t(FourCC("Oper")), 0}},
    {"hlinkbase", {1, 5, int32_t(FourCC("Hlnk")), 0}},
    {"macprintrecord", {1, 6, 0, 0}},
    {"NeXTGraphic", {1, 7, 0, 0}},
    {"field", {1, 8, 0, 0}},
    {"fldinst", {1, 9, 0, 0}},
    {"fldrslt", {1, 10, 0, 0}},
    {"buptim", {1, 1, 0, 0}},
    {"comment", {1, 1, 0, 0}},
    {"creatim", {1, 1, 0, 0}},
    {"footer", {1, 1, 0, 0}},
    {"footerf", {1, 1, 0, 0}},
    {"footerl", {1, 1, 0, 0}},
    {"footerr", {1, 1, 0, 0}},
    {"footnote", {1, 1, 0, 0}},
    {"ftncn", {1, 1, 0, 0}},
    {"ftnsep", {1, 1, 0, 0}},
    {"ftnsepc", {1, 1, 0, 0}},
    {"header", {1, 1, 0, 0}},
    {"headerf", {1, 1, 0, 0}},
    {"headerl", {1, 1, 0, 0}},
    {"headerr", {1, 1, 0, 0}},
    {"printim", {1, 1, 0, 0}},
    {"nonshppict", {1, 1, 0, 0}},
    {"revtim", {1, 1, 0, 0}},
    {"rxe", {1, 1, 0, 0}},
    {"stylesheet", {1, 1, 0, 0}},
    {"tc", {1, 1, 0, 0}},
    {"txe", {1, 1, 0, 0}},
    {"windowcaption", {1, 1, 0, 0}},
    {"xe", {1, 1, 0, 0}},
    {"NeXTHelpMarker", {1, 1, 0, 0}},
    // Kind 2: character and paragraph properties.
    {"plain", {2, 0, 0, 0}},
    {"f", {2, 1, 1, 0}},
    {"fs", {2, 2, 24, 0}},
    {"b", {2, 3, 1, 0}},
    {"i", {2, 4, 1, 0}},
    {"ul", {2, 5, 1, 0}},
    {"ulnone", {2, 5, 0, kF}},
    {"uldb", {2, 6, 1, 0}},
    {"ulw", {2, 7, 1, 0}},
    {"ulth", {2, 8, 1, 0}},
    {"uld", {2, 9, 1, 0}},
    {"uldash", {2, 10, 1, 0}},
    {"uldashd", {2, 11, 1, 0}},
    {"uldashdd", {2, 12, 1, 0}},
    {"ulwave", {2, 13, 1, 0}},
    {"strike", {2, 14, 1, 0}},
    {"striked", {2, 15, 0, 0}},
    {"scaps", {2, 16, 1, 0}},
    {"caps", {2, 17, 1, 0}},
    {"v", {2, 18, 1, 0}},
    {"outl", {2, 19, 1, 0}},
    {"shad", {2, 20, 1, 0}},
    {"embo", {2, 21, 1, 0}},
    {"impr", {2, 22, 1, 0}},
    {"hcgroup", {2, 73, 1, 0}},
    {"cf", {2, 23, 0, 0}},
    {"cb", {2, 24, 0, 0}},
    {"highlight", {2, 24, 0, 0}},
    {"chcbpat", {2, 25, 0, 0}},
    {"chcfpat", {2, 26, 0, 0}},
    {"chshdng", {2, 27, 0, 0}},
    {"up", {2, 28, 0, 0}},
    {"dn", {2, 29, 0, 0}},
    {"super", {2, 30, 1, kF}},
    {"sub", {2, 30, 2, kF}},
    {"nosupersub", {2, 30, 0, kF}},
    {"expnd", {2, 31, 0, 0}},
    {"expndtw", {2, 31, 0, 0}},
    {"lang", {2, 32, 0, 0}},
    {"pard", {2, 33, 0, 0}},
    {"qnatural", {2, 34, int32_t(FourCC("deft")), kF}},
    {"qc", {2, 34, int32_t(FourCC("cent")), kF}},
    {"ql", {2, 34, int32_t(FourCC("left")), kF}},
    {"qr", {2, 34, int32_t(FourCC("rght")), kF}},
    {"qj", {2, 34, int32_t(FourCC("full")), kF}},
    {"rtlpar", {2, 35, int32_t(FourCC("R->L")), kF}},
    {"ltrpar", {2, 35, int32_t(FourCC("L->R")), kF}},
    {"sb", {2, 36, 0, 0}},
    {"sa", {2, 37, 0, 0}},
    {"sl", {2, 38, 0, 0}},
    {"slmult", {2, 39, 0, 0}},
    {"li", {2, 40, 0, 0}},
    {"ri", {2, 41, 0, 0}},
    {"fi", {2, 42, 0, 0}},
    {"brdrb", {2, 46, 0, 0}},
    {"brdrth", {2, 47, int32_t(FourCC("THKL")), kF}},
    {"brdrdot", {2, 47, int32_t(FourCC("DTDL")), kF}},
    {"keep", {2, 48, 1, kF}},
    {"keepn", {2, 49, 1, kF}},
    {"pagebb", {2, 50, 1, kF}},
    {"widctlpar", {2, 51, 1, kF}},
    {"nowidctlpar", {2, 51, 0, kF}},
    {"noline", {2, 52, 1, kF}},
    {"hyphpar", {2, 53, 1, 0}},
    {"tx", {2, 43, 0, 0}},
    {"tqr", {2, 44, int32_t(FourCC("rght")), kF}},
    {"tqc", {2, 44, int32_t(FourCC("cent")), kF}},
    {"tqdec", {2, 44, int32_t(FourCC("decm")), kF}},
    {"tldot", {2, 45, int32_t(FourCC("DOTS")), kF}},
    {"tlhyph", {2, 45, int32_t(FourCC("HYPH")), kF}},
    {"tlul", {2, 45, int32_t(FourCC("UNDL")), kF}},
    {"tlth", {2, 45, int32_t(FourCC("THKL")), kF}},
    {"tleq", {2, 45, int32_t(FourCC("=   ")), kF}},
    // Kind 3: document properties (lengths in twips).
    {"deff", {3, 54, 0, 0}},
    {"deflang", {3, 55, 0, 0}},
    {"deftab", {3, 56, 720, 0}},
    {"notabind", {3, 57, 1, 0}},
    {"paperh", {3, 58, 15840, 0}},
    {"paperw", {3, 59, 12240, 0}},
    {"margt", {3, 60, 1080, 0}},
    {"margl", {3, 61, 1080, 0}},
    {"margb", {3, 62, 1080, 0}},
    {"margr", {3, 63, 1080, 0}},
    {"gutter", {3, 64, 0, 0}},
    {"pgnstart", {3, 65, 1, 0}},
    // Kind 4: picture properties.
    {"pich", {4, 66, 0, 0}},
    {"picw", {4, 67, 0, 0}},
    {"pichgoal", {4, 68, 0, 0}},
    {"picwgoal", {4, 69, 0, 0}},
    {"picscalex", {4, 70, 0, 0}},
    {"picscaley", {4, 71, 0, 0}},
    {"wbitmap", {4, 72, 0, kF}},
    {"pngblip", {4, 72, 1, kF}},
    {"jpegblip", {4, 72, 2, kF}},
    {"wmetafile", {4, 72, 3, kF}},
    {"pmmetafile", {4, 72, 4, kF}},
    {"emfblip", {4, 72, 5, kF}},
    {"macpict", {4, 72, 6, kF}},
    {"dibitmap", {4, 72, 7, kF}},
    // Kind 5: the document's text encoding.
    {"mac", {5, int32_t(kEncMacRoman), 0, 0}},
    {"ansi", {5, int32_t(kEncWindowsLatin1), 0, 0}},
    {"pc", {5, 1024, 0, 0}},
    {"pca", {5, 1040, 0, 0}},
    {"next", {5, int32_t(kEncNextStep), 0, 0}},
    // Kind 6: font families for fonts the system does not have.
    {"froman", {6, 20, 0, 0}},
    {"fswiss", {6, 21, 0, 0}},
    {"fmodern", {6, 22, 0, 0}},
    // Kind 7: colour components.
    {"red", {7, 0, 0, 0}},
    {"green", {7, 1, 0, 0}},
    {"blue", {7, 2, 0, 0}},
    // Kind 8: special control words.
    {"bin", {8, kSpecialBin, 0, 0}},
    {"'", {8, kSpecialHexByte, 0, 0}},
    {"*", {8, kSpecialIgnorable, 0, 0}},
    {"u", {8, kSpecialUnicode, 0, 0}},
    {"uc", {8, kSpecialUnicodeSkip, 1, 0}},
    // Kind 9: the character set of a font of the font table.
    {"fcharset", {9, 74, 0, 0}},
    {nullptr, {0, 0, 0, 0}},
};
// The null row at the end is not counted, so it is never sorted or searched.
constexpr size_t kKeywordCount = sizeof kBootstrap / sizeof kBootstrap[0] - 1;

// Compares bytes as unsigned values and can run at compile time. A word sorts before any longer
// word it begins: "b" against "bin" compares 0 with 'i' and comes out negative.
constexpr int compare(const char* a, const char* b) {
    while (*a && *a == *b) a++, b++;
    return int(uint8_t(*a)) - int(uint8_t(*b));
}

// The entries in byte order of their words, made once by the compiler: looking a word up is a binary
// search over them.
constexpr std::array<uint8_t, kKeywordCount> kKeywordOrder = [] {
    // Sorts row numbers, not rows, so kBootstrap can stay grouped by kind. Lookup must use the
    // same compare function as this sort, or its binary search would miss words.
    std::array<uint8_t, kKeywordCount> order{};
    for (size_t i = 0; i < kKeywordCount; i++) order[i] = uint8_t(i);
    std::sort(order.begin(), order.end(),
              [](uint8_t a, uint8_t b) { return compare(kBootstrap[a].word, kBootstrap[b].word) < 0; });
    return order;
}();
// Row numbers are kept in one byte; with more than 256 rows they would wrap and some words could
// no longer be found.
static_assert(kKeywordCount < 256);

}  // namespace

// Exposes the rows in the order they are written, not in search order. Code that walks them stops
// at the row whose word is null.
const RTFParser::KeywordEntry* const RTFParser::cBootstrapTable = kBootstrap;

// Copies kCharMap into the class's own array, sixteen rows of sixteen. The values are taken from
// the one generated table, so the two cannot drift apart.
const uint8_t RTFParser::cCharMap[256] = {
#define TV_ROW(r)                                                                                            \
    kCharMap[r + 0], kCharMap[r + 1], kCharMap[r + 2], kCharMap[r + 3], kCharMap[r + 4], kCharMap[r + 5],    \
        kCharMap[r + 6], kCharMap[r + 7], kCharMap[r + 8], kCharMap[r + 9], kCharMap[r + 10],                \
        kCharMap[r + 11], kCharMap[r + 12], kCharMap[r + 13], kCharMap[r + 14], kCharMap[r + 15]
    TV_ROW(0),   TV_ROW(16),  TV_ROW(32),  TV_ROW(48),  TV_ROW(64),  TV_ROW(80),  TV_ROW(96),  TV_ROW(112),
    TV_ROW(128), TV_ROW(144), TV_ROW(160), TV_ROW(176), TV_ROW(192), TV_ROW(208), TV_ROW(224), TV_ROW(240),
#undef TV_ROW
};

// Windows code page 1252 to MacRoman, bytes 128 to 255; a character MacRoman lacks has a look-alike.
const uint8_t RTFParser::cWindows1252ToMacRoman[128] = {
    0xDB, 0x3F, 0xE2, 0xC4, 0xE3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0x3F, 0xDC, 0xCE, 0x3F, 0x3F, 0x3F,  // 0x80
    0x3F, 0xD4, 0xD5, 0xD2, 0xD3, 0xA5, 0xD0, 0xD1, 0xF7, 0xAA, 0x3F, 0xDD, 0xCF, 0x3F, 0x3F, 0xD9,  // 0x90
    0xCA, 0xC1, 0xA2, 0xA3, 0x3F, 0xB4, 0x7C, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0x2D, 0xA8, 0xF8,  // 0xA0
    0xA1, 0xB1, 0x32, 0x33, 0xAB, 0xB5, 0xA6, 0xE1, 0xFC, 0x31, 0xBC, 0xC8, 0x3F, 0x3F, 0x3F, 0xC0,  // 0xB0
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,  // 0xC0
    0x3F, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x2A, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x3F, 0x3F, 0xA7,  // 0xD0
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,  // 0xE0
    0x3F, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x79, 0x3F, 0xD8,  // 0xF0
};

// NeXTSTEP Latin to MacRoman, bytes 128 to 255.
const uint8_t RTFParser::cNextStepLatinToMacRoman[128] = {
    0xca, 0xcb, 0xe7, 0xe5, 0xcc, 0x80, 0x81, 0x82, 0xe9, 0x83, 0xe6, 0xe8, 0xed, 0xea, 0xeb, 0xec,  // 0x80
    0x3f, 0x84, 0xf1, 0xee, 0xef, 0xcd, 0x85, 0xf4, 0xf2, 0xf3, 0x86, 0x3f, 0x3f, 0xb5, 0x2a, 0xd6,  // 0x90
    0xa9, 0xc1, 0xa2, 0xa3, 0xda, 0xb4, 0xc4, 0xa4, 0x3f, 0xd5, 0xd2, 0xc7, 0xdc, 0xdd, 0x3f, 0x3f,  // 0xA0
    0xa8, 0xd0, 0xa0, 0xe0, 0xe1, 0x7c, 0xa6, 0xa5, 0xe2, 0xe3, 0xd3, 0xc8, 0xc9, 0xe4, 0xc2, 0xc0,  // 0xB0
    0x31, 0x60, 0xab, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xac, 0x32, 0xfb, 0xfc, 0x33, 0xfd, 0xfe, 0xff,  // 0xC0
    0xd1, 0xb1, 0x3f, 0x3f, 0x3f, 0x88, 0x87, 0x89, 0x8b, 0x8a, 0x8c, 0x8d, 0x8f, 0x8e, 0x90, 0x91,  // 0xD0
    0x93, 0xae, 0x92, 0xbb, 0x94, 0x95, 0x3f, 0x96, 0x3f, 0xaf, 0xce, 0xbc, 0x98, 0x97, 0x99, 0x9b,  // 0xE0
    0x9a, 0xbe, 0x9d, 0x9c, 0x9e, 0xf5, 0x9f, 0x3f, 0x3f, 0xbf, 0xcf, 0xa7, 0x3f, 0xd8, 0x3f, 0x3f,  // 0xF0
};

// Finds a word by exact, case-sensitive match and returns null for an unknown one. Control symbols
// such as "*" and "'" are found in the same way as words of letters.
const RTFParser::KeywordDescription* RTFParser::Lookup(const char* word) {
    const auto it =
        std::lower_bound(kKeywordOrder.begin(), kKeywordOrder.end(), word,
                         [](uint8_t e, const char* w) { return compare(kBootstrap[e].word, w) < 0; });
    // The search yields the first row not below the word, which need not be the word itself: "bi"
    // lands on "bin". The second comparison turns that into a miss.
    if (it == kKeywordOrder.end() || compare(kBootstrap[*it].word, word) != 0) return nullptr;
    return &kBootstrap[*it].description;
}

// ---- properties ----

void RTFParser::CharacterProperties::Reset(int16_t family, uint16_t lang) {
    *this = CharacterProperties{};
    // Everything else has just gone back to the struct's initial values; the caller passes in what
    // "\deff" and "\deflang" set.
    font = family;
    MapWindowsLangIDToMacLocaleString(lang, language);
}

// The parser works on the instance without owning it. Text goes in at the instance's selection, so
// the caller places the selection first, as rtfreadinto does.
RTFParser::RTFParser(WEReference instance) : we(instance) {}

RTFParser::~RTFParser() {
    // After a successful Parse the buffer is already empty. After a failed one this puts in the
    // text still waiting, and the exception must be held here because one leaving a destructor
    // ends the program.
    try {
        FlushTextBuffer();
    } catch (...) {
        // Parse has answered its own failure.
    }
}

// Gives 0 for a number the font table never defined and, unlike the emplace calls in
// ApplyTextProperty, adds no entry for it.
int16_t RTFParser::fontfamily(int32_t number) const {
    const auto it = fontmap.find(number);
    return it == fontmap.end() ? int16_t(0) : it->second;
}

// Converts one byte between encodings by way of UTF-16. The result is always exactly one byte: the
// converted character, or the fallback when the byte cannot be decoded or has no single-byte form
// in the target.
uint8_t RTFParser::transcode(uint8_t byte, uint32_t from, uint32_t to) {
    uint8_t fallback = lossyconversionbyte();
    if (fallback == 0) fallback = '?';
    if (from == kEncNextStep) {
        // No converter reads NeXTSTEP: its bytes go through the MacRoman table, then MacRoman.
        if (byte >= 128) byte = cNextStepLatinToMacRoman[byte - 128];
        // The table has just turned the byte into MacRoman, so the decoder below has to be told
        // that encoding and not the one passed in.
        from = kEncMacRoman;
    }
    std::u16string units;
    if (!TextDecodeToUTF16(from, &byte, 1, &units) || units.empty()) return fallback;
    uint8_t out[8] = {};
    const TextEncodeResult r = TextEncodeFromUTF16(to, units.data(), units.size(), 0, false, out, sizeof out);
    // Both conditions are needed: a result of several bytes, or one that left part of the
    // character unconverted, would put a wrong byte into the text.
    return r.bytesWritten == 1 && r.unitsConverted == units.size() ? out[0] : fallback;
}

// Changes the parser's own copy of the properties and touches nothing in the instance.
// HandleKeyword sets `changed` afterwards, and ResetProperties hands the whole set over just
// before the next character or object goes in. A run of ten words therefore costs one update.
void RTFParser::ApplyTextProperty(int32_t code, int32_t v) {
    CharacterProperties& c = chars;
    ParagraphProperties& p = paras;
    // Keeps the low byte of the parameter. A bare "\b" arrives as its default 1 and "\b0" as 0, so
    // one assignment turns the property on or off.
    const uint8_t flag = uint8_t(v & 0xFF);
    switch (code) {
    case 0:
        // The default font is used directly as a family, without a look in fontmap, because the
        // end of the font table has already translated the number from "\deff".
        c.Reset(int16_t(defaultfont), defaultlanguage);
        return;
    case 1:
        if (destination == kFontTable) {
            // Inside the font table "\f" does not choose a font: it names the entry being defined,
            // and RegisterFont uses the number when the entry's ";" arrives.
            definingfont = v;
        } else if (destination == kFieldResult) {
            // Inside a link's result the font is the link's alone.
            linkfont = fontmap.emplace(v, int16_t(0)).first->second;
        } else {
            // A known number keeps its entry, while an unknown one is entered with family 0 and
            // character set 0. The character set is kept with the font because PutChar translates
            // high bytes by it.
            c.font = fontmap.emplace(v, int16_t(0)).first->second;
            c.charset = charsetmap.emplace(v, 0).first->second;
        }
        return;
    case 2: {
        // Half points times the global scale, whole ones kept; a size beyond any font's is refused
        // by the engine, never wrapped here. Inside a link's result the size is the link's alone.
        float scaled = float(v) * rtfSizeScaleFactor();
        // The limits keep the conversion to an integer defined and the product within 32 bits. One
        // half point is 0x8000 in 16.16, so at scale 1 "\fs24" gives 24 * 0x8000 = 0xC0000, which
        // is 12 points.
        scaled = std::clamp(scaled, -32768.0f, 32767.0f);
        (destination == kFieldResult ? linksize : c.size) = wrapmul(int32_t(scaled), 0x8000);
        return;
    }
    case 3:
        c.bold = flag;
        return;
    case 4:
        c.italic = flag;
        return;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        static constexpr OSType kStyles[] = {FourCC("deft"), FourCC("dubl"), FourCC("word"),
                                             FourCC("thck"), FourCC(".   "), FourCC("-   "),
                                             FourCC(".-  "), FourCC("..- "), FourCC("wave")};
        c.underline = flag;
        c.underlinestyle = kStyles[code - 5];
        return;
    }
    case 14:
        c.strike = flag;
        return;
    case 15:
        c.doublestrike = flag;
        return;
    case 16:
        c.smallcaps = flag;
        return;
    case 17:
        c.allcaps = flag;
        return;
    case 18:
        c.hidden = flag;
        return;
    case 19:
        c.outline = flag;
        return;
    case 20:
        c.shadow = flag;
        return;
    case 21:
        c.embossed = flag;
        return;
    case 22:
        c.engraved = flag;
        return;
    case 73:
        c.grouped = flag;
        return;
    case 23:
        // A number outside the colour table leaves the colour as it was. Entries count from 0 in
        // the order of their semicolons, so in "{\colortbl;\red255\green0\blue0;}" the red is
        // entry 1 and "\cf1" selects it.
        if (v >= 0 && v < int32_t(colours.size())) c.color = colours[size_t(v)];
        return;
    case 24:
    case 25:
        if (v >= 0 && v < int32_t(colours.size())) {
            // A real entry brings mode 0 with it. The check that follows sets the mode to 1 for
            // number 0 when the background is black, which keeps a black entry 0 apart from a
            // black chosen under another number.
            c.background = colours[size_t(v)];
            c.transfermode = 0;
        }
        if (v == 0 && c.background.red == 0 && c.background.green == 0 && c.background.blue == 0)
            c.transfermode = 1;
        return;
    case 28:
        c.shift = wrapmul(v, 32768);
        return;
    case 29:
        c.shift = wrapmul(v, -32768);
        return;
    case 30:
        // Only the choice is recorded here. ResetProperties derives the smaller size and the shift
        // from it, so "\super\fs24" and "\fs24\super" come out alike.
        c.supersub = v;
        return;
    case 31:
        c.condensed = v <= 0;
        c.extended = v > 0;
        return;
    case 32:
        MapWindowsLangIDToMacLocaleString(uint16_t(v), c.language);
        return;
    case 33:
        // Paragraph properties go back to their defaults while the character properties stay;
        // "\plain" is the counterpart for those.
        p.Reset();
        return;
    case 34:
        p.alignment = OSType(v);
        return;
    case 35:
        p.direction = OSType(v);
        return;
    case 36:
        p.spacebefore = TwipsToFixed(v);
        return;
    case 37:
        p.spaceafter = TwipsToFixed(v);
        return;
    case 38: {
        // "\sl0" changes nothing, so a spacing set earlier stays in force.
        if (v == 0) return;
        const int32_t twips = v < 0 ? int32_t(0u - uint32_t(v)) : v;
        // Stores the spacing beyond a single line, taking 12 points as one line. "\sl360" is 18
        // points, 18 / 12 = 1.5, less 1.0 leaves 0x8000, half a line extra; "\sl240" gives 0. A
        // negative value counts by its size, so "\sl-360" gives the same, and it is negated
        // unsigned so that the lowest integer does not overflow.
        p.linespacing = int32_t(uint32_t(fixeddivide(TwipsToFixed(twips), 12 << 16)) - 0x10000u);
        return;
    }
    case 39:
        // Discards the spacing unless it is a multiple of lines. It acts on the value "\sl" has
        // already stored, so it has an effect only when it follows that word.
        if (v != 1) p.linespacing = 0;
        return;
    case 40:
        // Left indents below zero become 0. The first-line indent further down keeps its sign,
        // since a hanging indent is written as a negative "\fi".
        p.leftindent = std::max(0, TwipsToFixed(v));
        return;
    case 41:
        p.rightindent = TwipsToFixed(v);
        return;
    case 42:
        p.firstindent = TwipsToFixed(v);
        return;
    case 46:
        p.bottomborder = FourCC("SLDL");
        return;
    case 47:
        // A style word refines a bottom border that "\brdrb" has already set. Without "\brdrb" it
        // does nothing, which keeps the style of some other border from creating one here, and a
        // second style word does not replace the first.
        if (p.bottomborder == FourCC("SLDL")) p.bottomborder = OSType(v);
        return;
    case 48:
        p.keep = flag;
        return;
    case 49:
        p.keepnext = flag;
        return;
    case 50:
        p.pagebreak = flag;
        return;
    case 51:
        p.widow = flag;
        // Records that the document spoke of widow control at all, so that "\nowidctlpar" (widow
        // 0, given 1) differs from a paragraph that says nothing.
        p.widowgiven = 1;
        return;
    case 52:
        p.noline = flag;
        return;
    case 53:
        // The attribute has the opposite sense of the word: "\hyphpar0" sets it to 1 and a bare
        // "\hyphpar" to 0.
        p.nohyphen = v == 0 ? 1 : 0;
        return;
    default:  // 26, 27, 43, 44, 45: no effect
        return;
    }
}

// These values belong to the whole document. They are not part of State, so the end of the group
// they stand in does not undo them.
void RTFParser::ApplyDocumentProperty(int32_t code, int32_t v) {
    switch (code) {
    case 54:
        // Still a font number at this point. The end of the font table replaces it with the family
        // that the number was given.
        defaultfont = v;
        return;
    case 55:
        defaultlanguage = uint16_t(v);
        return;
    case 56:
        // The field's tab size in whole points, the fraction dropped; nothing while pasting.
        WESetTabSize(TwipsToFixed(v) / 0x10000, we);
        return;
    case 57:
        WEFeatureFlag(28, v != 0 ? 1 : 0, we);
        return;
    case 58:
        // The page fields only collect here; Parse stores them as one record after the whole
        // document has been read.
        page.paperheight = TwipsToFixed(v);
        return;
    case 59:
        page.paperwidth = TwipsToFixed(v);
        return;
    case 60:
        page.topmargin = TwipsToFixed(v);
        return;
    case 61:
        page.leftmargin = TwipsToFixed(v);
        return;
    case 62:
        page.bottommargin = TwipsToFixed(v);
        return;
    case 63:
        page.rightmargin = TwipsToFixed(v);
        return;
    case 64:
        page.gutter = TwipsToFixed(v);
        return;
    case 65:
        page.firstpage = v;
        return;
    default:
        return;
    }
}

// Hands all current character and paragraph properties to the instance, where they apply to what
// goes in next. Callers flush the text buffer first, since text still waiting there belongs to the
// properties in force before.
void RTFParser::ResetProperties() {
    const CharacterProperties& c = chars;
    const ParagraphProperties& p = paras;
    // Works on copies so that c.size keeps the size the document gave. Otherwise each further call
    // inside one superscript would shrink the text again.
    int32_t size = c.size, shift = c.shift;
    if (c.supersub != 0) {
        size = wholepoints(int32_t(uint32_t(wrapmul(c.size, 3) / 5) + 0x8000u));
        if (c.supersub == 1)
            shift = wholepoints(int32_t(uint32_t(wrapmul(c.size, 2) / 5) + 0x8000u));
        else
            shift = int32_t(0u - uint32_t(wholepoints(int32_t(uint32_t(c.size / 5) + 0x8000u))));
    }
    struct Attr {
        OSType tag;
        const void* value;
        int32_t size;
    };
    // Each size must be the byte count of the field its pointer names. `size` and `shift` are the
    // adjusted copies and not the members of c, so that the superscript arithmetic reaches the
    // instance.
    const Attr attrs[] = {
        {FourCC("font"), &c.font, 2},         {FourCC("ptsz"), &size, 4},
        {FourCC("bold"), &c.bold, 1},         {FourCC("ital"), &c.italic, 1},
        {FourCC("undl"), &c.underline, 1},    {FourCC("unds"), &c.underlinestyle, 4},
        {FourCC("strk"), &c.strike, 1},       {FourCC("outl"), &c.outline, 1},
        {FourCC("shad"), &c.shadow, 1},       {FourCC("dstr"), &c.doublestrike, 1},
        {FourCC("smcp"), &c.smallcaps, 1},    {FourCC("alcp"), &c.allcaps, 1},
        {FourCC("hidn"), &c.hidden, 1},       {FourCC("embo"), &c.embossed, 1},
        {FourCC("engr"), &c.engraved, 1},     {FourCC("colr"), &c.color, 6},
        {FourCC("pbcl"), &c.background, 6},   {FourCC("pptm"), &c.transfermode, 2},
        {FourCC("xshf"), &shift, 4},          {FourCC("pexp"), &c.extended, 1},
        {FourCC("cond"), &c.condensed, 1},    {FourCC("lang"), c.language, 31},
        {FourCC("pjst"), &p.alignment, 4},    {FourCC("LDIR"), &p.direction, 4},
        {FourCC("spbe"), &p.spacebefore, 4},  {FourCC("spaf"), &p.spaceafter, 4},
        {FourCC("ledg"), &p.linespacing, 4},  {FourCC("lein"), &p.leftindent, 4},
        {FourCC("riin"), &p.rightindent, 4},  {FourCC("fidt"), &p.firstindent, 4},
        {FourCC("keep"), &p.keep, 1},         {FourCC("kepn"), &p.keepnext, 1},
        {FourCC("pbrb"), &p.pagebreak, 1},    {FourCC("wido"), &p.widow, 1},
        {FourCC("wdov"), &p.widowgiven, 1},   {FourCC("!ln#"), &p.noline, 1},
        {FourCC("!hyp"), &p.nohyphen, 1},     {FourCC("tabs"), p.tabs, int32_t(sizeof p.tabs)},
        {FourCC("BBRD"), &p.bottomborder, 4}, {FourCC("grup"), &c.grouped, 1},
    };
    constexpr int32_t n = int32_t(sizeof attrs / sizeof attrs[0]);
    // Makes a dropped or added row a deliberate change: the count here must be changed with the
    // list.
    static_assert(n == 40);
    OSType tags[n];
    const void* values[n];
    int32_t sizes[n];
    for (int32_t i = 0; i < n; i++) {
        tags[i] = attrs[i].tag;
        values[i] = attrs[i].value;
        sizes[i] = attrs[i].size;
    }
    // Undo is switched off so that setting properties during a read leaves no undo steps. The
    // earlier setting comes back before the error is looked at, because a throw in between would
    // leave undo off for the user.
    const int16_t undo = WEFeatureFlag(featureUndo, 0, we);
    const OSErr err = WESetAttributes(-1, -1, n, tags, values, sizes, we);
    WEFeatureFlag(featureUndo, undo ? 1 : 0, we);
    RTFException::ThrowIfError(err);
}

void RTFParser::FlushTextBuffer() {
    if (textcount == 0) return;
    const int32_t n = textcount;
    // The count is cleared before the insertion is tried. If that throws, the destructor's flush
    // finds nothing and does not put the same text in a second time.
    textcount = 0;
    RTFException::ThrowIfError(
        WEPut(-1, -1, textbuffer, n, kWEEncodingOwnText, kWEPutExtendTyping, 0, nullptr, nullptr, we));
}

// Adds one character of document text: translate it, bring the properties up to date, then buffer
// it.
void RTFParser::PutChar(uint8_t c) {
    // Bytes below 128 need no translation, and the Symbol font's bytes are glyph numbers that a
    // translation would turn into other glyphs.
    if (chars.font != kSymbolFamily && c >= 128) {
        // The font's character set overrides the document's code page: under "\ansi", a high byte
        // in a font of set 204 is read as Windows Cyrillic and not as Latin. A set without a
        // branch below leaves the byte as it is, as does a document encoding other than the two
        // tested.
        const int32_t set = chars.charset;
        if (encoding == kEncWindowsLatin1 || encoding == kEncNextStep) {
            const bool windows = encoding == kEncWindowsLatin1;
            if (set == 0)
                c = windows ? cWindows1252ToMacRoman[c - 128] : cNextStepLatinToMacRoman[c - 128];
            else if (set == 186)
                c = transcode(c, windows ? kEncWindowsBaltic : kEncNextStep, kEncMacCentralEurope);
            else if (set == 204)
                c = transcode(c, windows ? kEncWindowsCyrillic : kEncNextStep, kEncMacCyrillic);
            else if (set == 238)
                c = transcode(c, windows ? kEncWindowsLatin2 : kEncNextStep, kEncMacCentralEurope);
        }
    }
    // The order matters: waiting text goes in under the old properties, and only then are the new
    // ones set. Doing this at the first character spares an update for groups that change
    // properties but hold no text.
    if (changed) {
        FlushTextBuffer();
        ResetProperties();
        changed = false;
    }
    textbuffer[textcount++] = c;
    // Flushing as soon as the buffer is full means there is room for one more byte on each entry.
    if (textcount == int32_t(sizeof textbuffer)) FlushTextBuffer();
}

void RTFParser::AppendItem(uint8_t c) {
    item.push_back(c);
}

// Serves both the information items and the print record, which collect in the same buffer. The
// buffer is given back at once, as a document may hold only a few such items.
void RTFParser::PutItem(OSType tag) {
    WESetProperty(kInfoCreator, tag, int32_t(item.size()), item.data(), we);  // its failure is ignored
    item.clear();
    item.shrink_to_fit();
}

// Turns the name collected for a font table entry into a font family and files it under the
// entry's number. A name with a byte outside 32 to 122 is not filed; a later use of its number
// then gets family 0.
void RTFParser::RegisterFont() {
    const int32_t n = std::min<int32_t>(namecount, 255);
    for (int32_t i = 0; i < n; i++)
        if (namebuffer[i] < 32 || namebuffer[i] > 122) return;
    Str255 name;
    name[0] = uint8_t(n);
    std::memcpy(name + 1, namebuffer, size_t(n));
    int16_t family = 0;
    GetFNum(name, &family);
    // GetFNum answers 0 for an unknown name and for the system font alike, so a 0 is checked
    // against the system font's name before the font counts as absent.
    bool found = family != 0;
    if (!found) {
        Str255 system;
        GetFontName(GetSysFont(), system);
        found = system[0] == n && std::equal(name + 1, name + 1 + n, system + 1, [](uint8_t a, uint8_t b) {
                    return std::tolower(a) == std::tolower(b);
                });
    }
    if (!found) {
        // Starts from the family that "\froman", "\fswiss" or "\fmodern" suggested. Three
        // widespread names then override it whatever their case, so an absent "ARIAL" becomes 21
        // even when the entry carried no family word.
        family = fallbackfamily;
        static constexpr struct {
            std::string_view name;
            int16_t family;
        } kStandardReplacements[] = {{"Times New Roman", 20}, {"Arial", 21}, {"Courier New", 22}};
        const std::string_view given(reinterpret_cast<const char*>(name + 1), size_t(n));
        for (const auto& r : kStandardReplacements)
            if (r.name.size() == given.size() &&
                std::equal(given.begin(), given.end(), r.name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                family = r.family;
    }
    // -1 means that no "\f" number is waiting. Resetting both values keeps one entry's number and
    // character set from being applied to the next.
    if (definingfont != -1) {
        fontmap[definingfont] = family;
        charsetmap[definingfont] = definingcharset;
        definingfont = -1;
        definingcharset = 0;
    }
}

// Puts in one UTF-16 unit in the system's encoding and reports whether anything went in. RTF
// writes units above 32767 as negative numbers, which the mask undoes: -3913 becomes 65536 - 3913
// = 0xF0B7.
bool RTFParser::PutUnicode(int32_t value) {
    const char16_t unit = char16_t(uint32_t(value) & 0xFFFF);
    const uint32_t target = uint32_t(systemencoding());
    uint8_t bytes[8] = {};
    const TextEncodeResult r = TextEncodeFromUTF16(target, &unit, 1, 0, false, bytes, sizeof bytes);
    if (r.unitsConverted != 1 || r.bytesWritten == 0) return false;  // no equivalent: nothing inserted
    const uint32_t savedencoding = encoding;
    const int32_t savedcharset = definingcharset;
    // The bytes are already in the target encoding. With the document's encoding still set,
    // PutChar could take them for Windows or NeXTSTEP bytes and translate them again.
    encoding = target;
    definingcharset = 0;
    try {
        // Goes through ParseChar and not straight to PutChar, so the character lands wherever the
        // group's text goes: in a link's text or a document title as well as in the body.
        for (size_t i = 0; i < r.bytesWritten; i++) ParseChar(bytes[i]);
    } catch (...) {
        encoding = savedencoding;
        definingcharset = savedcharset;
        throw;
    }
    encoding = savedencoding;
    definingcharset = savedcharset;
    return true;
}

// ---- destinations and groups ----

void RTFParser::ParseChar(uint8_t c) {
    // Every decoded byte comes through here and is sent on by the current destination, whether it
    // was written plainly, as hex, as raw data or as a control word such as "\tab".
    switch (destination) {
    case kDocument:
        PutChar(c);
        return;
    case kFontTable:
        if (c == ';') {
            // The semicolon closes the entry. The name and suggested family are cleared for the
            // next one, so a font without a family word falls back to family 1 and not to its
            // predecessor's.
            RegisterFont();
            namecount = 0;
            fallbackfamily = 1;
        } else if (namecount < 255) {
            namebuffer[namecount++] = c;
        }
        return;
    case kColourTable:
        if (c == ';') {
            // Components arrive through HandleKeyword, so only the semicolon matters here. One
            // with no components before it still adds an entry, which keeps the numbering that
            // "\cf" relies on.
            colours.push_back(building);
            building = RGBColor{0, 0, 0};
        }
        return;
    case kInformationItem:
    case kPrintRecord:
        AppendItem(c);
        return;
    case kPicture:
        // The bytes are already binary: Parse pairs the hex digits, and "\bin" data comes through
        // unchanged.
        picture.push_back(c);
        return;
    case kFieldInstruction:
        AddToInstruction(c);
        return;
    case kFieldResult:
        if (havetext) linktext.push_back(c);
        return;
    case kAttachment:
        if (attachment.size() < kAttachmentNameMost) attachment.push_back(c);
        return;
    // Also takes characters that stand directly in a field, outside its instruction and result.
    default:  // skip and information
        return;
    }
}

// Redirects the rest of the current group; PopState brings back the old destination at the closing
// brace. Once a group is skipped, nothing inside it can start a destination, so a picture in a
// skipped header stays out.
void RTFParser::ChangeDestination(int32_t code, int32_t value) {
    if (destination == kSkip) return;
    switch (code) {
    case 2:
        destination = kFontTable;
        return;
    case 3:
        destination = kColourTable;
        return;
    case 4:
        destination = kInformation;
        return;
    case 5:
        // Item words count only within "\info"; elsewhere their group is skipped, so its text does
        // not reach the body.
        if (destination != kInformation) {
            destination = kSkip;
            return;
        }
        destination = kInformationItem;
        // The tag is kept until the group closes, when EndGroupAction stores the item under it.
        itemtag = OSType(value);
        item.clear();
        item.reserve(1024);
        return;
    case 6:
        destination = kPrintRecord;
        // From here to the end of the group plain characters are hex digits, two to a byte, while
        // control words are still obeyed.
        internal = kHexStream;
        item.clear();
        item.reserve(1024);
        return;
    case 0:
        // A picture group; read only by an instance that takes objects.
        if (!TakesObjects()) {
            destination = kSkip;
            return;
        }
        // "\shppict" and "\panose" share this code. The digits of a "\panose" collect as a picture
        // of no known kind, which PutPicture drops.
        destination = kPicture;
        internal = kHexStream;
        picture.clear();
        picturekind = 0;
        pictureheight = picturewidth = 0;
        scalex = scaley = 100;
        return;
    case 8:
        // A field: what was read goes in first, and the field starts with no link.
        if (!TakesObjects()) {
            destination = kSkip;
            return;
        }
        // Text read before the field has to be in the instance before the link object, which goes
        // in directly and not through the buffer.
        FlushTextBuffer();
        FreeLink();
        destination = kField;
        return;
    case 9:
        if (destination != kField) {
            destination = kSkip;
            return;
        }
        destination = kFieldInstruction;
        instruction.clear();
        linkaddress.clear();
        // Means that the instruction can still name a link. FreeLink clears it as soon as that is
        // ruled out, and the rest of the instruction is then ignored.
        haveaddress = true;
        return;
    case 10:
        if (destination != kField) {
            destination = kSkip;
            return;
        }
        destination = kFieldResult;
        // The link begins with the font and size around it. "\f" and "\fs" inside the result
        // change only these two values, which PutLink applies to the object.
        linkfont = chars.font;
        linksize = chars.size;
        linktext.clear();
        havetext = true;
        return;
    case 7:
        // An attachment of a package: its file name collects; a document outside a package, or an
        // instance that takes no objects, reads it for nothing but the placeholder after it.
        destination = kAttachment;
        attachment.clear();
        return;
    default:
        // 1 and anything beyond: skipped.
        destination = kSkip;
        return;
    }
}

// Completes a destination when its group closes. PopState calls it before restoring the outer
// properties, so whatever is inserted here still takes those of the closing group.
void RTFParser::EndGroupAction(int32_t ending) {
    switch (ending) {
    case kFontTable:
        namecount = 0;
        definingcharset = 0;
        // Turns the default from a font number into a family: with "\deff0" and entry 0 registered
        // as family 21, it becomes 21. A number the table did not define becomes 0.
        defaultfont = fontmap.emplace(defaultfont, int16_t(0)).first->second;
        return;
    case kInformationItem:
        PutItem(itemtag);
        return;
    case kPrintRecord:
        PutItem(FourCC("PRec"));
        return;
    case kPicture:
        PutPicture();
        return;
    case kFieldInstruction:
        // An instruction that ended before its first space names no link.
        if (wordcomplete && haveaddress)
            addresscomplete = true;
        else
            FreeLink();
        return;
    case kFieldResult:
        if (havetext) textcomplete = true;
        return;
    case kField:
        PutLink();
        return;
    case kAttachment:
        PutNeXTGraphics();
        return;
    default:
        return;
    }
}

// Saves what a closing brace must bring back. The new group starts in normal mode even within a
// hex stream, so a nested group there is read as ordinary RTF and the hex reading resumes after
// it. The depth limit bounds the memory that nested braces can claim.
void RTFParser::PushState() {
    if (int32_t(states.size()) >= kRTFMaxGroupDepth) throw RTFException(kRTFErrGroups);
    states.push_back(State{chars, paras, destination, internal, unicodeskip});
    internal = kNormal;
}

void RTFParser::PopState() {
    // A closing brace with no open group is an error and not the end of the document.
    if (states.empty()) throw RTFException(kRTFErrGroups);
    // A reference into the vector, valid only while no state is pushed or popped; what
    // EndGroupAction calls must not do either.
    const State& saved = states.back();
    const bool attached = destination == kAttachment && saved.destination != kAttachment;
    // Acts only where the destination really changes. A "\pict" inside "\shppict" has its parent's
    // destination, so its own end does nothing and the picture goes in once, when the outer group
    // closes.
    if (destination != saved.destination) EndGroupAction(destination);
    chars = saved.chars;
    paras = saved.paras;
    destination = saved.destination;
    // The placeholder character after an attachment is no text: the enclosing group goes on in skip,
    // unless the attachment is a link's visible result.
    if (attached && !(haveaddress && addresscomplete) && destination != kSkip) destination = kSkip;
    internal = saved.internal;
    unicodeskip = saved.unicodeskip;
    states.pop_back();
    // The restored properties may differ from those the instance holds, so they are sent again
    // before the next character.
    changed = true;
}

// ---- control words ----

void RTFParser::ParseSpecialKeyword(int32_t code, int32_t value) {
    // "\bin" counts even in a skipped group. Its data may contain braces and backslashes, which
    // would upset the group structure if they were read as RTF.
    if (destination == kSkip && code != kSpecialBin) return;
    switch (code) {
    case kSpecialBin: {
        // A claim beyond the bytes left is damage, refused before anything is read as data.
        const int64_t count = std::max<int64_t>(value, 1);
        // Only a buffered stream can tell how many bytes are left; with any other kind the claim
        // is not checked here.
        const auto* buffered = dynamic_cast<const RTFBufferedInputStream*>(stream);
        if (buffered && count > int64_t(buffered->Remaining())) throw RTFException(kRTFErrEndInKeyword);
        internal = kRaw;
        rawcount = value;
        return;
    }
    case kSpecialHexByte:
        internal = kHexByte;
        return;
    case kSpecialIgnorable:
        ignorable = true;
        return;
    case kSpecialUnicode:
        // The writer's fallback stands in for a character the text's encoding cannot hold.
        pendingskip = PutUnicode(value) ? unicodeskip : 0;
        return;
    case kSpecialUnicodeSkip:
        // The limits keep a wild count from swallowing the text that follows. The value belongs to
        // the group, as State saves and restores it.
        unicodeskip = std::clamp(value, 0, 16);
        return;
    default:
        throw RTFException(kRTFErrKeyword);
    }
}

// Carries out one control word or symbol. Unknown words are ignored, so newer RTF can still be
// read.
void RTFParser::HandleKeyword(const char* word, int32_t value, bool hasParameter) {
    const KeywordDescription* d = Lookup(word);
    if (!d) {
        // "\*" marks a group that a reader may drop when it does not know the next word, so the
        // whole group is skipped. Without the mark only the word is lost and the group's text is
        // kept.
        if (ignorable) destination = kSkip;
        ignorable = false;
        return;
    }
    ignorable = false;
    // A written number wins unless the row forbids it: "\b" gives 1, "\b0" gives 0, and "\super0"
    // still gives 1.
    const int32_t v = d->forceDefault || !hasParameter ? d->defaultValue : value;
    switch (d->kind) {
    case 0: {
        const uint32_t saved = encoding;
        // The dictionary lists these characters as MacRoman bytes. In an "\ansi" document PutChar
        // would otherwise translate the 165 of "\bullet" as if it were a Windows byte. The
        // encoding is restored on an exception as well.
        encoding = kEncMacRoman;
        try {
            ParseChar(uint8_t(d->code));
        } catch (...) {
            encoding = saved;
            throw;
        }
        encoding = saved;
        return;
    }
    case 1:
        ChangeDestination(d->code, v);
        return;
    case 2:
        ApplyTextProperty(d->code, v);
        changed = true;
        return;
    case 3:
        ApplyDocumentProperty(d->code, v);
        return;
    case 4:
        ApplyPictureProperty(d->code, v);
        return;
    case 5:
        encoding = uint32_t(d->code);
        return;
    case 6:
        // Only a suggestion: RegisterFont uses it when no installed font has the entry's name.
        if (destination == kFontTable) fallbackfamily = int16_t(d->code);
        return;
    case 7:
        if (destination == kColourTable && hasParameter) {
            // Spreads an 8-bit component over 16 bits by repeating the byte, so 255 becomes 0xFFFF
            // and 128 becomes 0x8080.
            const uint16_t component = uint16_t(uint32_t(v) | uint32_t(v) << 8);
            if (d->code == 0) building.red = component;
            if (d->code == 1) building.green = component;
            if (d->code == 2) building.blue = component;
        }
        return;
    case 8:
        ParseSpecialKeyword(d->code, v);
        return;
    case 9:
        // Held until the entry's semicolon, when RegisterFont files it under the font's number.
        if (destination == kFontTable) definingcharset = v;
        return;
    default:
        throw RTFException(kRTFErrKeyword);
    }
}

// After a backslash: a control symbol (one byte that is not a letter) or a control word of letters
// with an optional signed decimal parameter, ended by a space (consumed) or any other byte (put back).
// Without `dispatch` the word is only read: a fallback character after "\u" being skipped.
void RTFParser::ParseKeyword(bool dispatch) {
    RTFInputStream& s = *stream;
    // A backslash as the last byte names no word, so the document is treated as cut off.
    if (s.AtEOF()) throw RTFException(kRTFErrEndInKeyword);
    uint8_t c = uint8_t(s.GetChar());
    char word[kRTFMaxKeywordLength + 1] = {};
    if (!isletter(c)) {
        word[0] = char(c);
        if (!dispatch) {
            if (c == '\'') {
                // The two digits of a hex byte belong to the character being skipped.
                for (int i = 0; i < 2 && !s.AtEOF(); i++) {
                    const uint8_t d = uint8_t(s.GetChar());
                    if (!(kCharMap[d] & 0x80)) {
                        // A byte that is not a hex digit was not part of the skipped character and
                        // goes back to be read normally.
                        s.UnGetChar();
                        break;
                    }
                }
            }
            return;
        }
        HandleKeyword(word, 0, false);
        return;
    }
    int32_t n = 0;
    bool ended = false;  // the stream ended right after the word: nothing to put back
    while (isletter(c)) {
        // The buffer has room for the longest allowed word and its terminating zero; the check
        // comes before the store so that neither is overrun.
        if (n == kRTFMaxKeywordLength) throw RTFException(kRTFErrLongKeyword);
        word[n++] = char(c);
        if (s.AtEOF()) {
            ended = true;
            break;
        }
        c = uint8_t(s.GetChar());
    }
    bool negative = false, hasParameter = false;
    uint32_t value = 0;
    if (!ended && c == '-') {
        if (s.AtEOF()) throw RTFException(kRTFErrEndInKeyword);
        negative = true;
        c = uint8_t(s.GetChar());
    }
    while (!ended && isdigit10(c)) {
        hasParameter = true;
        // Unsigned arithmetic, so a number with too many digits wraps instead of overflowing. The
        // functions that use the value bound it where a range matters.
        value = value * 10u + uint32_t(c - '0');
        if (s.AtEOF()) {
            ended = true;
            break;
        }
        c = uint8_t(s.GetChar());
    }
    // One space after a word belongs to the word and disappears; anything else goes back for
    // Parse. In "\fs24 Big" the space is eaten, while in "\par}" the brace is returned and closes
    // its group.
    if (!ended && c != ' ') s.UnGetChar();
    if (!dispatch) return;
    const int32_t parameter = int32_t(negative ? 0u - value : value);
    HandleKeyword(word, hasParameter ? parameter : 0, hasParameter);
}

// Reads the stream byte by byte, and the order of the tests matters. Raw data comes first because
// its bytes may look like syntax, then the skipping of fallback characters, then backslash and
// braces, and last plain characters or hex digits.
void RTFParser::Parse(RTFInputStream& s) {
    stream = &s;
    while (!s.AtEOF()) {
        const uint8_t c = uint8_t(s.GetChar());
        if (internal == kRaw) {
            ParseChar(c);
            // Raw mode ends by count alone; no byte within the data can end it early.
            if (--rawcount <= 0) internal = kNormal;
            continue;
        }
        if (pendingskip > 0 && internal == kNormal) {
            // A fallback character after "\u": a byte, a control symbol or word; a brace ends them.
            if (c == 13 || c == 10) continue;
            if (c != '{' && c != '}') {
                // A control word or an entire "\'e9" counts as one skipped character, so
                // ParseKeyword reads it to its end without acting on it.
                pendingskip--;
                if (c == '\\') ParseKeyword(false);
                continue;
            }
            pendingskip = 0;
        }
        if (c == '\\') {
            ParseKeyword(true);
            continue;
        }
        if (c == '{') {
            PushState();
            continue;
        }
        if (c == '}') {
            PopState();
            continue;
        }
        // Line breaks in the file are only layout, between hex digits as well as in text;
        // paragraphs come from "\par".
        if (c == 13 || c == 10) continue;
        if (internal == kNormal) {
            ParseChar(c);
            continue;
        }
        // In hex mode anything but a digit is damage, a space included.
        if (!(kCharMap[c] & 0x80)) throw RTFException(kRTFErrHex);
        // Digits come high half first: "4" then "1" gives 4 * 16 + 1 = 0x41.
        accumulator = accumulator * 16 + (kCharMap[c] & 0x0F);
        if (--nibbles == 0) {
            const uint8_t byte = uint8_t(accumulator);
            nibbles = 2;
            accumulator = 0;
            // "\'" stands for a single byte and then normal reading resumes, while a hex stream
            // lasts until its group ends.
            if (internal == kHexByte) internal = kNormal;
            ParseChar(byte);
        }
    }
    // A group still open at the end means that the document was cut short, so the read fails.
    if (!states.empty()) throw RTFException(kRTFErrGroups);
    FlushTextBuffer();
    uint8_t record[sizeof(PageRecord)];
    // Reached only when the whole document was read, so a failed read stores no page record. A
    // document without page words stores the initial values.
    putpage(record, page);
    WESetProperty(kInfoCreator, FourCC("Page"), int32_t(sizeof record), record, we);  // failure ignored
}

int32_t rtfreadinto(RTFInputStream& stream, WEReference we, const char* folder) {
    // The document goes in after the selection; the selection goes only once it was read whole, and on
    // a failure what was read goes instead, so that the instance is as it was.
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const int32_t before = WEGetTextLength(we);
    // Collapses the selection to its end so that reading adds text and replaces none. With 5 to 8
    // selected and ten characters read, the text goes in at 8, then 5 to 8 is removed, and the
    // caret ends at 5 + 10 = 15.
    WESetSelection(end, end, we);
    int32_t err = 0;
    try {
        // Lives inside the try block so that its destructor has put in any waiting text before
        // `added` is measured; text arriving later would escape the removal after a failure.
        RTFParser parser(we);
        if (folder) parser.SetBaseDirectory(folder);
        parser.Parse(stream);
    } catch (const RTFException& e) {
        err = e.code;
    } catch (...) {
        err = kRTFErrReadOther;
    }
    const int16_t undo = WEFeatureFlag(featureUndo, 0, we);
    // Measured from the change in length, so it also counts objects and whatever went in before an
    // error.
    const int32_t added = WEGetTextLength(we) - before;
    // Plain replacements: no intelligent cut widens them.
    if (err) {
        // Removes exactly what was read, which begins at the old selection's end, and then selects
        // the user's text again.
        if (added > 0) WEPut(end, end + added, "", 0, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we);
        WESetSelection(start, end, we);
    } else {
        if (end > start) WEPut(start, end, "", 0, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we);
        WESetSelection(start + added, start + added, we);
    }
    WEFeatureFlag(featureUndo, undo ? 1 : 0, we);
    return err;
}

// ---- embedded objects ----

namespace {

// The picture properties (kind 4 of the dictionary) and the picture kinds read.
constexpr int32_t kPicHeight = 66, kPicWidth = 67, kPicHeightGoal = 68, kPicWidthGoal = 69, kPicScaleX = 70,
                  kPicScaleY = 71, kPicKind = 72;
// The kinds a picture can be made from. The dictionary knows others, such as metafiles and
// bitmaps, but PutPicture makes nothing of them.
constexpr int32_t kPicturePNG = 1, kPictureJPEG = 2, kPictureMacPict = 6;
constexpr int32_t kTwipsPerPoint = 20;

// The errors of an insertion refused before the object was made, when its data is still the reader's.
bool refusedbeforemade(OSErr err) {
    // For these two errors the caller still owns the handles and must dispose of them. After any
    // other error the callers leave them alone, since disposing then could free them twice.
    return err == kErrWEReadOnly || err == kErrWENoSuchHandler;
}

}  // namespace

// Decides whether pictures, fields and attachments are read at all. An instance without a record
// counts as taking none.
bool RTFParser::TakesObjects() const {
    const WERec* r = _WERecOf(we);
    return r && (r->refValue & kRefObjectsAllowed);
}

void RTFParser::ApplyPictureProperty(int32_t code, int32_t v) {
    if (destination != kPicture) return;
    switch (code) {
    case kPicHeight:
        // These plain sizes count only for a Mac picture, and only once "\macpict" has been read,
        // so they must follow that word within the group.
        if (picturekind == kPictureMacPict) pictureheight = v;
        return;
    case kPicWidth:
        if (picturekind == kPictureMacPict) picturewidth = v;
        return;
    case kPicHeightGoal:
        // Goal sizes are in twips, 20 to the point: "\pichgoal1440" gives 72 points. They write
        // the same field as the plain size, so whichever comes later holds.
        pictureheight = v / kTwipsPerPoint;
        return;
    case kPicWidthGoal:
        picturewidth = v / kTwipsPerPoint;
        return;
    case kPicScaleX:
        scalex = v;
        return;
    case kPicScaleY:
        scaley = v;
        return;
    case kPicKind:
        picturekind = v;
        return;
    default:
        return;
    }
}

// Turns the collected bytes into a picture object, or into an image link when it stands in the
// result of a link. A Mac picture is copied as it is, PNG and JPEG are decoded, and other kinds
// leave nothing in the text.
void RTFParser::PutPicture() {
    PicHandle pic = nilhandle;
    if (picturekind == kPictureMacPict && !picture.empty()) {
        pic = NewHandle(Size(picture.size()));
        if (!pic) throw RTFException(memFullErr);
        std::memcpy(HandlePtr(pic), picture.data(), picture.size());
    } else if ((picturekind == kPicturePNG || picturekind == kPictureJPEG) && !picture.empty()) {
        // Image data that cannot be decoded fails the whole read, unlike a kind that is merely not
        // supported.
        RTFException::ThrowIfError(ImageToPicture(picture.data(), picture.size(), &pic));
        // A converted image is kept at the program's picture compression, as any imported image is.
        mainglobals.hooks.fieldpicture.compresspicture(&pic);
    }
    picture.clear();
    picturekind = 0;
    if (!pic) return;
    // The field's address is complete and its result is being read, so the picture becomes the
    // link's visible part.
    if (haveaddress && addresscomplete && havetext) {
        PutPictureLink(pic);
        return;
    }
    // Applies the percentage, rounds to the nearest point and keeps the result within a 16-bit
    // coordinate: 7 at 50 percent is 3.5 and becomes 4.
    auto scaled = [](int32_t n, int32_t scale) {
        return int16_t(std::clamp(int64_t(double(n) * scale * 0.01 + 0.5), int64_t(0), int64_t(32767)));
    };
    const Point size{scaled(pictureheight, scaley), scaled(picturewidth, scalex)};
    // Objects bypass the text buffer, so the text before the picture must go in first or it would
    // end up behind it.
    FlushTextBuffer();
    if (changed) {
        ResetProperties();
        changed = false;
    }
    const OSErr err = WEInsertObject(FourCC("PICT"), pic, size, we);
    if (refusedbeforemade(err)) DisposeHandle(pic);
    RTFException::ThrowIfError(err);
}

namespace {

struct AttachmentType {
    const char* ending;
    OSType type;
};
// The picture files an attachment may name, by the end of its name as written (lower case only).
constexpr AttachmentType kAttachmentTypes[] = {
    {".tiff", FourCC("TIFF")}, {".tif", FourCC("TIFF")}, {".jpeg", FourCC("JPEG")}, {".jpg", FourCC("JPEG")},
    {".gif", FourCC("GIFf")},  {".png", FourCC("PNGf")}, {".psd", FourCC("8BPS")},  {".pict", FourCC("PICT")},
};
// The shortest collected name an attachment group may carry (a name, its ending and the space).
constexpr size_t kAttachmentShortest = 7;
constexpr OSType kNameCreator = FourCC("OEDE");
constexpr OSType kNameTag = FourCC("pnam");
// The largest attachment file read.
constexpr int64_t kAttachmentFileMost = int64_t(64) << 20;

bool endswith(const std::string& s, const char* ending) {
    const size_t n = std::strlen(ending);
    return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

// The whole of a regular file of at most kAttachmentFileMost bytes; false when there is none.
bool readattachment(const std::string& path, std::vector<uint8_t>* bytes) {
    return FSReadWholeFile(path, uint64_t(kAttachmentFileMost), bytes) == noErr;
}

// The picture of an attachment file's bytes: a PICT file without its header, the image formats through
// the image decoder. Nil for bytes that make no picture.
PicHandle attachmentpicture(const std::vector<uint8_t>& bytes, OSType type) {
    PicHandle pic = nilhandle;
    // The size and header checks come before the copy, so a file of nothing but its header, or one
    // that is no picture, gives nil. A failed allocation gives nil as well, and the caller treats
    // both alike.
    if (type == FourCC("PICT")) {
        PictHeaderInfo info{};
        if (bytes.size() <= kPictFileHeader ||
            PictReadHeader(bytes.data() + kPictFileHeader, bytes.size() - kPictFileHeader, &info) != noErr)
            return nilhandle;
        pic = NewHandle(Size(bytes.size() - kPictFileHeader));
        if (pic) std::memcpy(HandlePtr(pic), bytes.data() + kPictFileHeader, bytes.size() - kPictFileHeader);
        return pic;
    }
    if (ImageToPicture(bytes.data(), bytes.size(), &pic) != noErr) return nilhandle;
    return pic;
}

}  // namespace

// Handles the end of an attachment group: finds the named file in the base folder and inserts it
// as a picture, or as an image link inside a link. A name or file that cannot be used is passed
// over in silence and the rest of the document is still read.
void RTFParser::PutNeXTGraphics() {
    std::vector<uint8_t> collected;
    // Taking the name by swap leaves the member empty on each of the returns below.
    collected.swap(attachment);
    if (basefolder.empty() || !TakesObjects() || collected.size() < kAttachmentShortest) return;
    // The name ends at the space before the size words.
    std::string name(collected.begin(), collected.end());
    name = name.substr(0, name.find(' '));
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    // The name must denote an entry directly in the base folder; a slash, "." or ".." would lead
    // elsewhere and ends the matter here. The file is looked up under the lower-case name.
    if (lower.empty() || lower.find('/') != std::string::npos || lower == "." || lower == "..") return;
    const std::string path = basefolder + "/" + lower;
    if (haveaddress && addresscomplete) {
        PutImageLink(lower, path);
        return;
    }
    OSType type = 0;
    for (const AttachmentType& t : kAttachmentTypes)
        if (endswith(name, t.ending)) type = t.type;
    if (!type) return;
    std::vector<uint8_t> bytes;
    if (!readattachment(path, &bytes)) return;
    PicHandle pic = attachmentpicture(bytes, type);
    if (!pic) return;
    mainglobals.hooks.fieldpicture.compresspicture(&pic);
    // The attachment gives no size that is read here, so the size comes from the frame of the
    // finished picture.
    PictHeaderInfo info{};
    if (PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info) != noErr) {
        DisposeHandle(pic);
        return;
    }
    auto scaled = [](int32_t n, int32_t scale) {
        return int16_t(std::clamp(int64_t(double(n) * scale * 0.01 + 0.5), int64_t(0), int64_t(32767)));
    };
    const Rect& r = info.frame;
    const Point size{scaled(r.bottom - r.top, scaley), scaled(r.right - r.left, scalex)};
    FlushTextBuffer();
    if (changed) {
        ResetProperties();
        changed = false;
    }
    const OSErr err = WEInsertObject(FourCC("PICT"), pic, size, we);
    if (refusedbeforemade(err)) DisposeHandle(pic);
    RTFException::ThrowIfError(err);
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    WEObjectReference object = 0;
    // After the insertion the caret stands just behind the object, which takes up one character,
    // so the object is at start - 1. Its file name is then attached to it as a property.
    RTFException::ThrowIfError(WEGetObjectAtOffset(start - 1, &object, we));
    RTFException::ThrowIfError(
        WESetObjectProperty(object, kNameCreator, kNameTag, int32_t(lower.size()), lower.data()));
}

// Keeps the file's own bytes along with their type, where an attachment outside a link is
// converted to a picture.
void RTFParser::PutImageLink(const std::string& lower, const std::string& path) {
    // The image type by the name's extension, case ignored.
    static constexpr AttachmentType kLinkTypes[] = {
        {".pict", FourCC("PICT")}, {".jpeg", FourCC("JPEG")}, {".jpg", FourCC("JPEG")},
        {".png", FourCC("PNGf")},  {".gif", FourCC("GIFf")},  {".tif", FourCC("TIFF")},
        {".tiff", FourCC("TIFF")}, {".psd", FourCC("8BIM")},
    };
    OSType type = 0;
    for (const AttachmentType& t : kLinkTypes)
        if (endswith(lower, t.ending)) type = t.type;
    std::vector<uint8_t> bytes;
    if (!type || !readattachment(path, &bytes)) {
        // Gives up the link altogether, so the end of the field does not insert a text link in its
        // place.
        FreeLink();
        return;
    }
    Handle content = NewHandle(Size(bytes.size()));
    if (content && !bytes.empty()) std::memcpy(HandlePtr(content), bytes.data(), bytes.size());
    InsertImageLink(content, type, &lower);
}

void RTFParser::PutPictureLink(PicHandle pic) {
    InsertImageLink(pic, FourCC("PICT"), nullptr);
}

// Builds the record of an image link and inserts it. It takes over `content`, even a nil one, and
// disposes of it when memory runs out or the insertion is refused, so callers must not touch the
// handle afterwards.
void RTFParser::InsertImageLink(Handle content, OSType type, const std::string* name) {
    size_t from = 0, to = linkaddress.size();
    while (from < to && linkaddress[from] == ' ') from++;
    while (to > from && linkaddress[to - 1] == ' ') to--;
    // Cleared memory matters: fields not filled in below, such as the name of a picture without a
    // file, have to read as 0.
    Handle record = NewHandleClear(kLinkRecordSize);
    Handle address = NewHandle(Size(to - from));
    Handle kind = NewHandle(4);
    Handle named = name ? NewHandle(Size(name->size())) : Handle{};
    const Handle all[] = {record, content, address, kind, named};
    if (!record || !content || !address || !kind || (name && !named)) {
        for (Handle h : all)
            if (h) DisposeHandle(h);
        FreeLink();
        throw RTFException(memFullErr);
    }
    if (to > from) std::memcpy(HandlePtr(address), linkaddress.data() + from, to - from);
    // Written byte by byte, high byte first, so the stored type does not depend on the machine's
    // byte order.
    const uint8_t typebytes[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8),
                                  uint8_t(type)};
    std::memcpy(HandlePtr(kind), typebytes, 4);
    if (name && !name->empty()) std::memcpy(HandlePtr(named), name->data(), name->size());
    uint8_t* p = HandlePtr(record);
    const uint8_t code[4] = {uint8_t(kLinkImage >> 24), uint8_t(kLinkImage >> 16), uint8_t(kLinkImage >> 8),
                             uint8_t(kLinkImage)};
    std::memcpy(p, code, 4);
    // The record refers to its parts by handle id, so those handles must live as long as the
    // record does.
    const uint32_t ids[4] = {content.id, address.id, kind.id, named ? named.id : 0};
    std::memcpy(p + kLinkContent, &ids[0], 4);
    std::memcpy(p + kLinkAddress, &ids[1], 4);
    std::memcpy(p + kLinkImageType, &ids[2], 4);
    if (named) std::memcpy(p + kLinkName, &ids[3], 4);
    // The link is made: the field's end inserts no text link after it.
    FreeLink();
    FlushTextBuffer();
    if (changed) {
        ResetProperties();
        changed = false;
    }
    const OSErr err = WEInsertObject(kLinkImage, record, Point{0, 0}, we);
    if (refusedbeforemade(err))
        for (Handle h : all)
            if (h) DisposeHandle(h);
    RTFException::ThrowIfError(err);
}

// Reads a field instruction one character at a time. In HYPERLINK "a b" the first space completes
// the word, the opening quote starts the address, the space within it is kept, and the closing
// quote completes the address.
void RTFParser::AddToInstruction(uint8_t c) {
    // Once FreeLink has run, this drops the remainder of the instruction.
    if (!haveaddress) return;
    if (!wordcomplete) {
        if (c != ' ') {
            instruction.push_back(c);
            // No link instruction begins with so long a word, so the field is given up before the
            // buffer grows further.
            if (instruction.size() > 255) FreeLink();
            return;
        }
        // Only a HYPERLINK instruction makes a link; any other drops the field.
        static constexpr std::string_view kHyperlink = "HYPERLINK";
        if (std::string_view(reinterpret_cast<const char*>(instruction.data()), instruction.size()) !=
            kHyperlink) {
            FreeLink();
            return;
        }
        wordcomplete = true;
        return;
    }
    if (c == '"') {
        // A quoted address is complete at its closing quote. One without quotes is completed by
        // EndGroupAction when the instruction's group closes.
        if (inquotes) addresscomplete = true;
        inquotes = !inquotes;
        return;
    }
    // Characters outside the quotes are collected too; the blanks this leaves at either end are
    // trimmed when the link is built.
    linkaddress.push_back(c);
}

void RTFParser::PutLink() {
    // All four must hold: an instruction that named a link, its address finished, and a result
    // both begun and closed. After an image link they are already cleared, so the field adds no
    // second object.
    const bool link = haveaddress && addresscomplete && havetext && textcomplete;
    if (!link) {
        FreeLink();
        return;
    }
    // The address without the blanks around it, the text as it came.
    size_t from = 0, to = linkaddress.size();
    while (from < to && linkaddress[from] == ' ') from++;
    while (to > from && linkaddress[to - 1] == ' ') to--;
    Handle record = NewHandleClear(kLinkRecordSize);
    Handle text = NewHandle(Size(linktext.size()));
    Handle address = NewHandle(Size(to - from));
    // If one allocation fails the others are released, since nothing refers to them yet.
    if (!record || !text || !address) {
        for (Handle h : {record, text, address})
            if (h) DisposeHandle(h);
        FreeLink();
        throw RTFException(memFullErr);
    }
    if (!linktext.empty()) std::memcpy(HandlePtr(text), linktext.data(), linktext.size());
    if (to > from) std::memcpy(HandlePtr(address), linkaddress.data() + from, to - from);
    uint8_t* p = HandlePtr(record);
    const OSType type = kLinkText;
    const uint8_t code[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    std::memcpy(p, code, 4);
    const uint32_t content = text.id, target = address.id;
    // Only the ids go into the record, so text and address stay separate handles that belong to
    // the link once it has been made.
    std::memcpy(p + kLinkContent, &content, 4);
    std::memcpy(p + kLinkAddress, &target, 4);
    FreeLink();
    // The link takes the font and size in force where its result began.
    FlushTextBuffer();
    // The link's font and size are borrowed for one insertion. The properties are put back before
    // the error check, and `changed` makes the next character send them to the instance again.
    const CharacterProperties kept = chars;
    chars.font = linkfont;
    chars.size = linksize;
    ResetProperties();
    const OSErr err = WEInsertObject(kLinkText, record, Point{0, 0}, we);
    chars = kept;
    changed = true;
    if (refusedbeforemade(err))
        for (Handle h : {record, text, address}) DisposeHandle(h);
    RTFException::ThrowIfError(err);
}

// Forgets everything about the current field. It is called when a field starts, when its
// instruction turns out not to be a link and once the link's parts have been copied. It disposes
// of no handles, so it does not affect a record already built.
void RTFParser::FreeLink() {
    instruction.clear();
    linkaddress.clear();
    linktext.clear();
    wordcomplete = addresscomplete = textcomplete = inquotes = false;
    haveaddress = havetext = false;
}

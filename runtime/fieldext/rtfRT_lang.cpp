// The language table between locale strings and Windows language identifiers (see rtfRT.h): row r
// stands for primary language r, and the entry k of its region list for sub-language k.
#include "runtime/fieldext/rtfRT.h"

#include <cstring>

namespace {

// Translates between locale strings such as "zh_CN" and 16-bit Windows language identifiers, in
// both directions, from one constant table. A row's place in the table gives the low 10 bits, and
// a suffix's place in that row's list gives the 6 bits above them, both counted from 1. One
// function splits the string and searches rows, then suffixes; the other splits the number and
// joins code and suffix again. Neither keeps state, so calls need no order. A round trip can
// change a value, because suffixes may repeat and an unlisted one falls back to sub-language 1.
const char* const kSublangArabic[] = {"_SA", "_IQ", "_EG", "_LY", "_DZ", "_MA", "_TN", "_OM",  "_YE",
                                      "_SY", "_JO", "_LB", "_KW", "_AE", "_BH", "_QA", nullptr};
// "_CN" stands second, so "zh_CN" becomes 2 << 10 | 4 = 0x0804. Inserting or removing an entry
// renumbers those after it. The closing nullptr is what stops the search loops of both functions.
const char* const kSublangChinese[] = {"_TW", "_CN", "_HK", "_SG", "_MO", nullptr};
const char* const kSublangGerman[] = {"_DE", "_CH", "_AT", "_LU", "_LI", nullptr};
// The empty ninth entry keeps "_BZ" at place ten; unlike nullptr it does not end the list. It also
// equals the empty suffix of a bare "en", which therefore maps to 9 << 10 | 9 = 0x2409.
const char* const kSublangEnglish[] = {"_US", "_UK", "_AU", "_CA", "_NZ", "_IE", "_ZA", "_JM", "",     "_BZ",
                                       "_TT", "_ZW", "_PH", "_ID", "_HK", "_IN", "_MY", "_SG", nullptr};
// "_ES" stands at places 1 and 3, so 0x040A and 0x0C0A both give "es_ES", while the search from
// the front turns "es_ES" into 0x040A.
const char* const kSublangSpanish[] = {"_ES", "_MX", "_ES", "_GT", "_CR", "_PA", "_DO",
                                       "_VE", "_CO", "_PE", "_AR", "_EC", "_CL", "_UY",
                                       "_PY", "_BO", "_SV", "_HN", "_NI", "_PR", nullptr};
// The empty seventh entry makes a bare "fr" 7 << 10 | 12 = 0x1C0C.
const char* const kSublangFrench[] = {"_FR", "_BE", "_CA", "_CH", "_LU", "_MC", "",    "_RE",
                                      "_CG", "_SN", "_CM", "_CI", "_ML", "_MA", "_HT", nullptr};
const char* const kSublangItalian[] = {"_IT", "_CH", nullptr};
const char* const kSublangDutch[] = {"_NL", "_BE", nullptr};
// A suffix is whatever follows the lowercase code, so it may begin with a hyphen or a dot as well
// as an underscore. "no_NO" equals neither entry and falls back to sub-language 1, 0x0414.
const char* const kSublangNorwegian[] = {"-bok_NO", "-nyn_NO", nullptr};
const char* const kSublangPortuguese[] = {"_BR", "_PT", nullptr};
const char* const kSublangRomanian[] = {"_RO", "_MD", nullptr};
const char* const kSublangSerboCroatian[] = {"_HR", ".La_YU", ".Cy_YU", nullptr};
const char* const kSublangSwedish[] = {"_SE", "_FI", nullptr};
// These suffixes have no region part: "az.Cy" is 2 << 10 | 44 = 0x082C.
const char* const kSublangAzerbaijani[] = {".La", ".Cy", nullptr};
const char* const kSublangMalay[] = {"_MY", "_BN", nullptr};
const char* const kSublangUzbek[] = {".La", ".Cy", nullptr};
const char* const kSublangBengali[] = {"_IN", "_BD", nullptr};
const char* const kSublangPunjabi[] = {"_IN", ".Ar_PK", nullptr};
const char* const kSublangMongolian[] = {".Cy", ".Mn", nullptr};
const char* const kSublangSindhi[] = {"_IN", "_PK", nullptr};
const char* const kSublangTamazight[] = {".Ar", ".La", nullptr};
const char* const kSublangNepali[] = {"_NP", "_IN", nullptr};
const char* const kSublangTigrinya[] = {"_ET", "_ER", nullptr};

// The code goes straight to strcmp and strcpy, so an unassigned row needs an empty string, not
// null. Only the region list may be null.
struct LanguageRow {
    const char* code;            // two or three lowercase letters; empty where none is assigned
    const char* const* regions;  // the suffixes of sub-languages 1, 2, ...; null for none
};

// Must equal the number of rows below: with fewer rows the rest would hold null codes, which the
// search would pass to strcmp.
constexpr int32_t kLanguageTableSize = 121;
// The position is the identifier, so unassigned numbers keep a placeholder row; dropping one would
// shift every language after it.
const LanguageRow kLanguageTable[kLanguageTableSize] = {
    {"ar", kSublangArabic},         // 1
    {"bg", nullptr},                // 2
    {"ca", nullptr},                // 3
    {"zh", kSublangChinese},        // 4
    {"cs", nullptr},                // 5
    {"da", nullptr},                // 6
    {"de", kSublangGerman},         // 7
    {"el", nullptr},                // 8
    {"en", kSublangEnglish},        // 9
    {"es", kSublangSpanish},        // 10
    {"fi", nullptr},                // 11
    {"fr", kSublangFrench},         // 12
    {"he", nullptr},                // 13
    {"hu", nullptr},                // 14
    {"is", nullptr},                // 15
    {"it", kSublangItalian},        // 16
    {"ja", nullptr},                // 17
    {"ko", nullptr},                // 18
    {"nl", kSublangDutch},          // 19
    {"no", kSublangNorwegian},      // 20
    {"pl", nullptr},                // 21
    {"pt", kSublangPortuguese},     // 22
    {"rm", nullptr},                // 23
    {"ro", kSublangRomanian},       // 24
    {"ru", nullptr},                // 25
    {"sh", kSublangSerboCroatian},  // 26
    {"sk", nullptr},                // 27
    {"sq", nullptr},                // 28
    {"sv", kSublangSwedish},        // 29
    {"th", nullptr},                // 30
    {"tr", nullptr},                // 31
    {"ur", nullptr},                // 32
    {"id", nullptr},                // 33
    {"uk", nullptr},                // 34
    {"be", nullptr},                // 35
    {"sl", nullptr},                // 36
    {"et", nullptr},                // 37
    {"lv", nullptr},                // 38
    {"lt", nullptr},                // 39
    {"tg", nullptr},                // 40
    {"fa", nullptr},                // 41
    {"vi", nullptr},                // 42
    {"hy", nullptr},                // 43
    {"az", kSublangAzerbaijani},    // 44
    {"eu", nullptr},                // 45
    {"wen", nullptr},               // 46
    {"mk", nullptr},                // 47
    {"st", nullptr},                // 48
    {"ts", nullptr},                // 49
    {"tn", nullptr},                // 50
    {"ven", nullptr},               // 51
    {"xh", nullptr},                // 52
    {"zu", nullptr},                // 53
    {"af", nullptr},                // 54
    {"ka", nullptr},                // 55
    {"fo", nullptr},                // 56
    {"hi", nullptr},                // 57
    {"mt", nullptr},                // 58
    {"se", nullptr},                // 59
    {"gv", nullptr},                // 60
    {"yi", nullptr},                // 61
    {"ms", kSublangMalay},          // 62
    {"kk", nullptr},                // 63
    {"ky", nullptr},                // 64
    {"sw", nullptr},                // 65
    {"tk", nullptr},                // 66
    {"uz", kSublangUzbek},          // 67
    {"tt", nullptr},                // 68
    {"bn", kSublangBengali},        // 69
    {"pa", kSublangPunjabi},        // 70
    {"gu", nullptr},                // 71
    {"or", nullptr},                // 72
    {"ta", nullptr},                // 73
    {"te", nullptr},                // 74
    {"kn", nullptr},                // 75
    {"ml", nullptr},                // 76
    {"as", nullptr},                // 77
    {"mr", nullptr},                // 78
    {"sa", nullptr},                // 79
    {"mn", kSublangMongolian},      // 80
    {"bo", nullptr},                // 81
    {"cy", nullptr},                // 82
    {"km", nullptr},                // 83
    {"lo", nullptr},                // 84
    {"my", nullptr},                // 85
    {"gl", nullptr},                // 86
    {"kok", nullptr},               // 87
    {"mni", nullptr},               // 88
    {"sd", kSublangSindhi},         // 89
    {"syr", nullptr},               // 90
    {"si", nullptr},                // 91
    {"chr", nullptr},               // 92
    {"iu", nullptr},                // 93
    {"am", nullptr},                // 94
    {"ber", kSublangTamazight},     // 95
    {"ks", nullptr},                // 96
    {"ne", kSublangNepali},         // 97
    {"fy", nullptr},                // 98
    {"ps", nullptr},                // 99
    {"tl", nullptr},                // 100
    {"div", nullptr},               // 101
    {"", nullptr},                  // 102
    {"", nullptr},                  // 103
    {"ha", nullptr},                // 104
    {"", nullptr},                  // 105
    {"yo", nullptr},                // 106
    {"", nullptr},                  // 107
    {"", nullptr},                  // 108
    {"", nullptr},                  // 109
    {"", nullptr},                  // 110
    {"", nullptr},                  // 111
    {"ibo", nullptr},               // 112
    {"kau", nullptr},               // 113
    {"om", nullptr},                // 114
    {"ti", kSublangTigrinya},       // 115
    {"gn", nullptr},                // 116
    {"haw", nullptr},               // 117
    {"la", nullptr},                // 118
    {"so", nullptr},                // 119
    {"", nullptr},                  // 120
    {"pap", nullptr},               // 121
};

}  // namespace

// Returns 0 for null, for fewer than two characters and for a code that no row holds. Suffixes
// must match exactly, including case.
uint16_t MapMacLocaleStringToWindowsLangID(const char* locale) {
    if (!locale || std::strlen(locale) < 2) return 0;
    // Three letters at most and a zeroed fourth byte, so the code is terminated without further
    // work.
    char code[4] = {};
    size_t n = 0;
    while (n < 3 && locale[n] >= 'a' && locale[n] <= 'z') {
        code[n] = locale[n];
        n++;
    }
    const char* suffix = locale + n;
    for (int32_t r = 1; r <= kLanguageTableSize; r++) {
        const LanguageRow& row = kLanguageTable[r - 1];
        // The first equal row wins. A string with no leading lowercase letter, such as "EN",
        // leaves the code empty and so meets the first empty row, 102, giving 0x0466.
        if (std::strcmp(row.code, code) != 0) continue;
        if (row.regions)
            for (int32_t k = 1; row.regions[k - 1]; k++)
                if (std::strcmp(row.regions[k - 1], suffix) == 0) return uint16_t(r | k << 10);
        // Reached when the row has no list or the suffix is not in it: "ja_JP" gives 0x0411 and
        // "de_XX" gives 0x0407.
        return uint16_t(r | 1 << 10);
    }
    return 0;
}

// Writes the code plus, where one is listed, the suffix. The longest result is "no-bok_NO", ten
// bytes with its NUL.
void MapWindowsLangIDToMacLocaleString(uint16_t id, char* out) {
    // Set before the checks, so that an early return leaves an empty string rather than the
    // caller's old bytes.
    out[0] = 0;
    // The low 10 bits are the primary language: 0x0809 splits into 9 here and sub-language 2
    // below, giving "en_UK".
    const int32_t p = id & 0x3FF;
    if (p == 0 || p > kLanguageTableSize) return;
    const LanguageRow& row = kLanguageTable[p - 1];
    std::strcpy(out, row.code);
    // Below 1024 the sub-language is 0, which no list entry stands for, so 4 gives plain "zh".
    if (id < 1024 || !row.regions) return;
    const int32_t k = id >> 10;
    // Walks the list instead of indexing it, because the sub-language can be as high as 63 and
    // lists differ in length. One past the end leaves the code alone: 0x7C09 asks for entry 31 and
    // gives "en".
    for (int32_t i = 1; row.regions[i - 1]; i++)
        if (i == k) {
            std::strcat(out, row.regions[i - 1]);
            return;
        }
}

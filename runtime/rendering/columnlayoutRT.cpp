// Column layouts and their tables, arrays and lookups (see columnlayoutRT.h).
//
// The parse works line by line over the text. The first line must be the WIDTH line; before any
// handler runs, the column count is taken from it and from the widest line of the text, and the table
// is made with its defaults. Then every line's tag is looked up in the dispatch table and its handler
// reads the line's comma-separated values. The parse state is one record on the stack of the parse, so
// nothing of it outlives the call.
#include "runtime/rendering/columnlayoutRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/mclistRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Compiles a column layout text into one block, a ColumnTable followed by its ColumnEntry records,
// and later uses that table to turn rows of packed arrays into delimited text. Tag handlers run in
// text order on a shared Parse record, so a later line can override an earlier one, and the first
// failure disposes the table and hands back a message. For rows, arrayrowtext either joins the
// fields itself or passes the work to selectColumns, which translates values through
// doColumnLookup. Arrays are named by handle and stay their owner's, so prepArray checks them
// again at each use.
constexpr uint8_t kCR = 0x0D, kTab = 0x09;
constexpr int32_t kMaxColumns = INT16_MAX;
constexpr int16_t kDefaultMargin = 4;
constexpr int16_t kDefaultLinePattern = 12;
constexpr int32_t kSectionFore = 251;
constexpr int32_t kBarGray = 12;
// Layouts number colours from 1 while the palette entries start at 0; palettecolor makes the
// shift.
constexpr int32_t kFirstColor = 1, kLastColor = kPaletteColors;

// The default number and money formats.
constexpr std::string_view kDefaultNumberFormat =
    "###,###,###,###,###,##0.00;0.00;-###,###,###,###,###,##0.00";
constexpr std::string_view kDefaultMoneyFormat =
    "$###,###,###,###,###,##0.00;$0.00;-$###,###,###,###,###,##0.00";

constexpr const char* kBadSpec = "Bad colSpec";
constexpr const char* kWidthFirst = "Width MUST be the FIRST colSpec parameter!";
constexpr const char* kNoMemory = "Not enough memory";
constexpr const char* kUnknownTag = "Unknown formatting command -> ";
constexpr const char* kHiliteRange = "Hilight color out of range";
constexpr const char* kBadRound = "Invalid direction code: use 'U', 'D', 'B', or 'P' (default)";
constexpr const char* kPlaneWithoutArray = "You cannot assign an arrayPlane without an array";
constexpr const char* kBadArray = "Invalid array handle";
constexpr const char* kNoLookupMemory = "Not enough memory for the column layout's array: PadArray";
constexpr const char* kBadLookup = "Invalid lookup specifier";
constexpr const char* kBadLookupArray = "Bad lookup array specifier -> ";
constexpr const char* kNoFormatMemory =
    "Memory allocation failure: buildFormatRec: NewHandleClear(sizeof(numberFormatRec))";

bool isspace8(uint8_t c) {
    return c == ' ' || c == kTab || c == 0x0A || c == kCR || c == 0x0B || c == 0x0C;
}

std::string_view ltrim(std::string_view s) {
    while (!s.empty() && isspace8(uint8_t(s.front()))) s.remove_prefix(1);
    return s;
}
std::string_view rtrim(std::string_view s) {
    while (!s.empty() && isspace8(uint8_t(s.back()))) s.remove_suffix(1);
    return s;
}
std::string_view trim(std::string_view s) {
    return rtrim(ltrim(s));
}

// Folds a to z alone; bytes above 127 compare as they are.
uint8_t upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

bool sameword(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (upper(uint8_t(a[i])) != upper(uint8_t(b[i]))) return false;
    return true;
}

// A whole decimal number (white space around it allowed; empty is 0) within lo..hi.
bool wholenumber(std::string_view s, int64_t lo, int64_t hi, int64_t* out) {
    s = trim(s);
    int64_t v = 0;
    bool negative = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // i is above 0 here just when a sign was read, which separates a lone sign, a failure, from an
    // empty string, which counts as 0.
    if (i == s.size() && i > 0) return false;  // a sign alone
    for (; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stopping just past 32 bits keeps the next multiplication by ten far from overflowing the
        // 64-bit value.
        if (v > int64_t(UINT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The parts of a value split at ":".
std::vector<std::string_view> parts(std::string_view s) {
    return splitat(s, ':');
}

// The values of a line split at ",".
std::vector<std::string_view> commavalues(std::string_view s) {
    return splitat(s, ',');
}

// Carries a parse from line to line. The views in v point into the layout text, so the text must
// stay in place and unchanged until the parse ends. The format strings are copies that wait here
// until keepformats knows whether they are needed.
struct Parse {
    Handle table = nilhandle;
    std::string tag;                  // the upper-case tag of the line
    std::vector<std::string_view> v;  // the line's values, the first with its leading white space gone
    std::string numberFormat{kDefaultNumberFormat};
    std::string moneyFormat{kDefaultMoneyFormat};
    int16_t roundDirection = 0;
    std::string message;

    ColumnTable* t() { return tabptr(table); }
    ColumnEntry* col(int32_t k) { return tabcolumns(t()) + k; }
    int32_t count() { return t()->numCols; }
    bool fail(std::string m) {
        message = std::move(m);
        return false;
    }
    // A number of the value for this tag, or the failure naming the tag and the value.
    bool number(std::string_view s, int64_t lo, int64_t hi, int64_t* out) {
        if (wholenumber(s, lo, hi, out)) return true;
        // For SIZE=abc the message reads "Bad colSpec -> SIZE=abc".
        return fail(std::string(kBadSpec) + " -> " + tag + "=" + std::string(trim(s)));
    }
};

RGBColor listcolor(Parse* p, int64_t n) {
    // Out-of-range numbers are pulled in and not refused: 0 and -5 give colour 1, and 300 gives
    // the last colour.
    return palettecolor(p->t()->listPalette, int32_t(std::clamp<int64_t>(n, kFirstColor, kLastColor)));
}
RGBColor graycolor(Parse* p, int64_t n) {
    return palettecolor(p->t()->grayPalette, int32_t(std::clamp<int64_t>(n, kFirstColor, kLastColor)));
}

// A colour number (any whole number; brought into 1 to 256 by the caller).
constexpr int64_t kAnyLo = INT32_MIN, kAnyHi = INT32_MAX;

// Runs `one` for the values of a list-valued tag, column after column; the columns past the last value
// repeat it.
template <typename F> bool percolumn(Parse* p, F one) {
    // SIZE=9,12 in a table of four columns gives 9, 12, 12, 12. Taking back() relies on runline,
    // which supplies at least one value even for an empty line.
    const int32_t n = p->count();
    int32_t k = 0;
    for (size_t i = 0; i < p->v.size() && k < n; i++, k++)
        if (!one(k, p->v[i])) return false;
    for (; k < n; k++)
        if (!one(k, p->v.back())) return false;
    return true;
}

// A negative width marks a stretching column and is stored by its size. WIDTH=50:2,-30 in a table
// of four columns gives 50, 50, 30, 30, with totalWidth 160, fixedWidth 100 and stretchCount 2.
bool doWidths(Parse* p) {
    ColumnTable* t = p->t();
    // The totals restart from zero, so that a second WIDTH line replaces the first and does not
    // add to it.
    t->totalWidth = t->fixedWidth = 0;
    t->stretchCount = 0;
    const int32_t n = p->count();
    int32_t k = 0;
    int64_t w = 0;
    auto give = [&](int32_t c) {
        ColumnEntry* e = p->col(c);
        // The value was read within 16 bits, so even -32768 can be negated here.
        e->width = int32_t(w < 0 ? -w : w);
        e->stretch = w < 0;
        t->totalWidth += e->width;
        if (w < 0)
            t->stretchCount = int16_t(t->stretchCount + 1);
        else
            t->fixedWidth += e->width;
    };
    for (size_t i = 0; i < p->v.size() && k < n; i++) {
        const std::vector<std::string_view> wn = parts(p->v[i]);
        if (wn.size() > 2) return p->fail(std::string(kBadSpec) + " -> WIDTH=" + std::string(trim(p->v[i])));
        if (!p->number(wn[0], INT16_MIN, INT16_MAX, &w)) return false;
        int64_t repeat = 1;
        if (wn.size() == 2 && !p->number(wn[1], INT16_MIN, INT16_MAX, &repeat)) return false;
        // A repeat of 0 or less fills no column itself, but w is still remembered: WIDTH=40:0
        // gives 40 to the columns in the loop below.
        for (int64_t r = 0; r < repeat && k < n; r++) give(k++);
    }
    while (k < n) give(k++);
    return true;
}

bool doSizes(Parse* p) {
    p->t()->flags |= kTabSize;
    return percolumn(p, [p](int32_t k, std::string_view s) {
        int64_t n = 0;
        if (!p->number(s, 0, INT16_MAX, &n)) return false;
        p->col(k)->size = int16_t(n);
        return true;
    });
}

bool doIndents(Parse* p) {
    p->t()->flags |= kTabIndent;
    return percolumn(p, [p](int32_t k, std::string_view s) {
        int64_t n = 0;
        if (!p->number(s, INT16_MIN, INT16_MAX, &n)) return false;
        // A negative indent is accepted and stored as 0, unlike a negative size, which fails the
        // parse.
        p->col(k)->indent = int16_t(std::max<int64_t>(n, 0));
        return true;
    });
}

bool doColors(Parse* p) {
    p->t()->flags |= kTabColor;
    // maketable turns the theme look on; naming colours switches it off again, as doHiliteColor
    // also does.
    p->t()->flags2 &= uint16_t(~kTab2Theme);
    return percolumn(p, [p](int32_t k, std::string_view s) {
        int64_t n = 0;
        if (!p->number(s, kAnyLo, kAnyHi, &n)) return false;
        p->col(k)->color = listcolor(p, n);
        return true;
    });
}

bool doFonts(Parse* p) {
    p->t()->flags |= kTabFont;
    return percolumn(p, [p](int32_t k, std::string_view s) {
        s = trim(s);
        Str255 name;
        // The name becomes a Pascal string, whose length byte holds at most 255. An empty name
        // skips the lookup and leaves family 0.
        name[0] = uint8_t(std::min<size_t>(s.size(), 255));
        int16_t family = 0;
        if (name[0]) {
            std::memcpy(name + 1, s.data(), name[0]);
            GetFNum(name, &family);
        }
        p->col(k)->font = family;
        return true;
    });
}

bool doStyles(Parse* p) {
    p->t()->flags |= kTabStyle;
    static constexpr struct {
        uint8_t letter, bit;
    } kLetters[] = {{'B', bold},   {'I', italic},   {'U', underline}, {'O', outline},
                    {'S', shadow}, {'C', condense}, {'E', extend}};
    return percolumn(p, [p](int32_t k, std::string_view s) {
        uint8_t style = 0, format = 0;
        // Letters add up in any order, and P clears what stood before it in the same value: BPI
        // gives italic alone. Unlisted letters are ignored, but words are still read letter by
        // letter, so Bold gives bold and outline. M sets the cell format and no style bit.
        for (const char ch : s) {
            const uint8_t c = upper(uint8_t(ch));
            if (c == 'P') style = format = 0;
            if (c == 'M') format = kCellFormatFlag;
            for (const auto& l : kLetters)
                if (l.letter == c) style |= l.bit;
        }
        p->col(k)->style = style;
        p->col(k)->cellFormat = format;
        return true;
    });
}

bool doAlignments(Parse* p) {
    return percolumn(p, [p](int32_t k, std::string_view s) {
        s = ltrim(s);
        // The first letter decides, so C, c and center mean the same. An empty or unlisted value
        // takes the default justification.
        const uint8_t c = s.empty() ? 0 : upper(uint8_t(s[0]));
        p->col(k)->just = c == 'C'   ? kJustCenter
                          : c == 'L' ? kJustLeft
                          : c == 'R' ? kJustRight
                                     : kJustDefault;
        return true;
    });
}

bool doTruncs(Parse* p) {
    return percolumn(p, [p](int32_t k, std::string_view s) {
        s = ltrim(s);
        const uint8_t c = s.empty() ? 0 : upper(uint8_t(s[0]));
        // M cuts in the middle and C squeezes; other letters, and no letter, cut at the end.
        p->col(k)->trunc = c == 'M' ? kTruncMiddle : c == 'C' ? kTruncSqueeze : kTruncEnd;
        return true;
    });
}

// Names are compared without regard to case. Both sdate and date stand for the short date.
constexpr struct {
    const char* name;
    int16_t code;
} kTypeNames[] = {{"text", kColText},      {"icxx", kColIcxx},       {"PAT#", kColPattern},
                  {"PICT", kColPicture},   {"FOND", kColFont},       {"sdate", kColShortDate},
                  {"date", kColShortDate}, {"ldate", kColLongDate},  {"adate", kColAbbrDate},
                  {"idate", kColIntlDate}, {"ledger", kColLedger},   {"numbers", kColNumbers},
                  {"money", kColMoney},    {"percent", kColPercent}, {"scientific", kColScientific},
                  {"words", kColWords},    {"outline", kColOutline}, {"ICON", kColIcon},
                  {"cicn", kColCicn}};

bool doTypes(Parse* p) {
    p->t()->flags |= kTabType;
    return percolumn(p, [p](int32_t k, std::string_view s) {
        s = trim(s);
        int16_t code = kColText;  // an unknown name is text
        for (const auto& n : kTypeNames)
            if (sameword(s, n.name)) code = n.code;
        p->col(k)->type = code;
        return true;
    });
}

// n[:fore[:back]]: the colours given and the pattern number (an empty number is 0).
bool divider(Parse* p, std::string_view s, int16_t* pattern, RGBColor* fore, RGBColor* back,
             bool* gavepattern) {
    const std::vector<std::string_view> ps = parts(s);
    if (ps.size() > 3) return p->fail(std::string(kBadSpec) + " -> " + p->tag + "=" + std::string(trim(s)));
    int64_t n = 0;
    // An empty colour part leaves the caller's colour alone: 3::5 gives pattern 3, the old
    // foreground and background colour 5.
    if (ps.size() > 1 && !trim(ps[1]).empty()) {
        if (!p->number(ps[1], kAnyLo, kAnyHi, &n)) return false;
        *fore = listcolor(p, n);
    }
    if (ps.size() > 2 && !trim(ps[2]).empty()) {
        if (!p->number(ps[2], kAnyLo, kAnyHi, &n)) return false;
        *back = listcolor(p, n);
    }
    *gavepattern = !trim(ps[0]).empty();
    // An empty pattern is read as 0, and gavepattern lets the caller tell it from a written 0.
    // Thus HLINE=:5 sets pattern 0, while DLINE=:5 keeps its default of 12.
    if (!p->number(ps[0], INT16_MIN, INT16_MAX, &n)) return false;
    *pattern = int16_t(n);
    return true;
}

bool doColDividers(Parse* p) {
    p->t()->flags |= kTabVLine;
    // The colours given carry on to the later columns, as does the pattern.
    RGBColor fore = p->col(0)->vlineFore, back = p->col(0)->vlineBack;
    int16_t pattern = 0;
    // An item that names no colours takes those of the item before it: VLINE=2:10,3 gives the
    // second column pattern 3 in colour 10.
    return percolumn(p, [&](int32_t k, std::string_view s) {
        bool gave = false;
        if (!divider(p, s, &pattern, &fore, &back, &gave)) return false;
        ColumnEntry* e = p->col(k);
        e->vlinePattern = pattern;
        e->vlineFore = fore;
        e->vlineBack = back;
        return true;
    });
}

bool doRowDividers(Parse* p) {
    ColumnTable* t = p->t();
    t->flags |= kTabHLine;
    bool gave = false;
    // The results go straight into the table, so colours left out keep what maketable or an
    // earlier HLINE line put there.
    return divider(p, p->v[0], &t->hlinePattern, &t->hlineFore, &t->hlineBack, &gave);
}

bool doSectionDividers(Parse* p) {
    ColumnTable* t = p->t();
    // The pattern is -1 until a DLINE line is read. The defaults are set anew on each such line,
    // so a second one takes nothing over from the first.
    t->dlineFore = listcolor(p, kSectionFore);
    t->dlineBack = listcolor(p, kFirstColor);
    t->dlinePattern = kDefaultLinePattern;
    int16_t pattern = kDefaultLinePattern;
    bool gave = false;
    if (!divider(p, p->v[0], &pattern, &t->dlineFore, &t->dlineBack, &gave)) return false;
    if (gave) t->dlinePattern = pattern;
    return true;
}

bool doHiliteColor(Parse* p) {
    ColumnTable* t = p->t();
    std::string_view s = ltrim(p->v[0]);
    t->flags2 &= uint16_t(~kTab2Theme);
    // The mark may stand before a number: !5 sets the bang flag and also colour 5.
    if (!s.empty() && s[0] == '!') {
        t->flags |= kTabHiliteBang;
        s.remove_prefix(1);
    }
    int64_t n = 0;
    // Here a number outside the palette fails and is not clamped. An empty value reads as 0 and so
    // turns highlighting off.
    if (!wholenumber(s, 0, kPaletteColors, &n)) return p->fail(kHiliteRange);
    if (n == 0) {
        t->flags2 |= kTab2NoHilite;
    } else {
        t->hiliteColor = listcolor(p, n);
        t->flags |= kTabHilite;
    }
    return true;
}

bool doGreenbar(Parse* p) {
    ColumnTable* t = p->t();
    // The values on the line are not read; the tag alone selects white and grey 12.
    t->flags |= kTabGreenbar;
    t->barColorA = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    t->barColorB = graycolor(p, kBarGray);
    return true;
}

bool doGraybar(Parse* p) {
    ColumnTable* t = p->t();
    t->flags2 |= kTab2Graybar;
    t->barColorA = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    t->barColorB = graycolor(p, kBarGray);
    const int32_t n = p->count();
    int32_t k = 0;
    size_t read = 0;
    // a and b remember the colours given last, for the columns past the last value.
    RGBColor a = t->barColorA, b = t->barColorB;
    for (size_t i = 0; i < p->v.size() && k < n; i++, k++) {
        const std::string_view s = trim(p->v[i]);
        // The word default ends the reading and is not counted, so GRAYBAR=default keeps the white
        // and grey pair set above.
        if (sameword(s, "default")) break;
        read++;
        const std::vector<std::string_view> ps = parts(s);
        if (ps.size() > 3) return p->fail(std::string(kBadSpec) + " -> " + p->tag + "=" + std::string(s));
        int64_t na = 0, nb = 0;
        if (!p->number(ps[0], kAnyLo, kAnyHi, &na)) return false;
        if (na == 0) continue;
        ColumnEntry* e = p->col(k);
        a = e->barColorA = graycolor(p, na);
        if (ps.size() > 1 && !trim(ps[1]).empty()) {
            if (!p->number(ps[1], kAnyLo, kAnyHi, &nb)) return false;
            b = e->barColorB = graycolor(p, nb);
        }
        // Once a second colon is written the third part must be the word true; left empty, it
        // fails.
        if (ps.size() > 2) {
            if (!sameword(trim(ps[2]), "true"))
                return p->fail(std::string(kBadSpec) + " -> " + p->tag + "=" + std::string(s));
            t->flags2 |= kTab2BarsFromTop;
        }
        // The first value also sets the pair for the whole table.
        if (i == 0) {
            t->barColorA = a;
            if (ps.size() > 1 && !trim(ps[1]).empty()) t->barColorB = b;
        }
    }
    // A single value speaks for the whole table. With two or more, the columns have their own bars
    // and the rest repeat the last pair: 5:9,7:8 in four columns gives the third and fourth column
    // 7 and 8.
    if (read > 1) {
        t->flags |= kTabColumnBars;
        for (; k < n; k++) {
            p->col(k)->barColorA = a;
            p->col(k)->barColorB = b;
        }
    }
    return true;
}

bool doHeight(Parse* p) {
    int64_t n = 0;
    if (!p->number(p->v[0], kAnyLo, kAnyHi, &n)) return false;
    // A negative height becomes 0 and one too large becomes kMaxCellHeight; neither fails the
    // parse.
    p->t()->cellHeight = int16_t(std::clamp<int64_t>(n, 0, kMaxCellHeight));
    return true;
}

bool doColumnDel(Parse* p) {
    // The line has been split at commas and its first value stripped of leading white space before
    // this runs, so a comma or a blank arrives empty and leaves the delimiter as it was.
    if (!p->v[0].empty()) p->t()->itemDelimiter = uint8_t(p->v[0][0]);
    return true;
}

bool doLedger(Parse* p) {
    ColumnTable* t = p->t();
    int64_t n = 0;
    if (!p->number(p->v[0], kAnyLo, kAnyHi, &n)) return false;
    if (n) {
        t->ledgerColor = listcolor(p, n);
        t->flags |= kTabLedger;
    } else {
        t->ledgerColor = RGBColor{0, 0, 0};
        // LEDGER=0 has to clear the flag too, because an earlier line may have set it.
        t->flags &= uint16_t(~kTabLedger);
    }
    return true;
}

bool doMoney(Parse* p) {
    // keepformats stores the length in a single byte, hence the limit of 255.
    p->moneyFormat = std::string(p->v[0].substr(0, 255));
    return true;
}

bool doNumbers(Parse* p) {
    p->numberFormat = std::string(p->v[0].substr(0, 255));
    return true;
}

bool doRound(Parse* p) {
    const std::string_view s = ltrim(p->v[0]);
    const uint8_t c = s.empty() ? 0 : upper(uint8_t(s[0]));
    static constexpr uint8_t kDirections[] = {'P', 'D', 'U', 'B'};
    for (int16_t d = 0; d < 4; d++)
        if (kDirections[d] == c) {
            p->roundDirection = d;
            return true;
        }
    return p->fail(kBadRound);
}

// An unsigned decimal at *i of s (at least one digit), at most hi.
bool unsignedat(std::string_view s, size_t* i, uint64_t hi, uint64_t* out) {
    uint64_t v = 0;
    const size_t start = *i;
    while (*i < s.size() && s[*i] >= '0' && s[*i] <= '9') {
        v = v * 10 + uint64_t(s[*i] - '0');
        // Testing after each digit keeps v within hi before the next multiplication; the callers
        // pass at most 32 bits, so the 64-bit value cannot overflow.
        if (v > hi) return false;
        (*i)++;
    }
    *out = v;
    return *i > start;
}

// The lookup items after the array's handle number.
bool lookupitems(Parse* p, std::string_view s, const ArrayGeometry& main, Handle* block) {
    // An item is a field number, an optional padding and an optional ^handle:key:result. A space
    // joins the next item to the same column and a tab opens a new column. In "0:2 3", fields 0
    // and 3 share column 0, with two spaces after the first; "1;4^77:0:2" translates field 1
    // through array 77, key field 0, result field 2.
    std::vector<ArrayLookup> items;
    int32_t column = 0;
    size_t i = 0;
    while (i < s.size()) {
        ArrayLookup e{};
        e.column = column;
        uint64_t n = 0;
        // Refusing a field beyond the array's record here means that the stored numbers fit the
        // array as it is at parse time.
        if (!unsignedat(s, &i, uint64_t(INT32_MAX), &n) || int64_t(n) >= main.fields)
            return p->fail(kBadLookup);
        e.field = int32_t(n);
        if (i < s.size() && (s[i] == ':' || s[i] == ';')) {
            // A colon pads even an empty value, a semicolon just one that has text.
            e.padAlways = s[i] == ':';
            i++;
            if (!unsignedat(s, &i, uint64_t(INT16_MAX), &n)) return p->fail(kBadLookup);
            e.pad = int32_t(n);
        }
        if (i < s.size() && s[i] == '^') {
            i++;
            uint64_t h = 0, key = 0, result = 0;
            // The index is tested before each colon is read, and reading it also steps past it, so
            // a text that ends early fails without reading beyond its end.
            if (!unsignedat(s, &i, UINT32_MAX, &h) || i >= s.size() || s[i++] != ':' ||
                !unsignedat(s, &i, uint64_t(INT32_MAX), &key) || i >= s.size() || s[i++] != ':' ||
                !unsignedat(s, &i, uint64_t(INT16_MAX), &result))
                return p->fail(kBadLookup);
            ArrayGeometry g{};
            // The key and result fields must lie in the lookup's records.
            if (h == 0 || !prepArray(Handle{uint32_t(h)}, &g) || int64_t(key) >= g.fields ||
                int64_t(result) >= g.fields)
                return p->fail(kBadLookupArray + std::to_string(h));
            e.lookupArray = Handle{uint32_t(h)};
            e.recordSize = g.recordSize;
            e.planeSize = g.planeSize;
            e.keyField = int32_t(key);
            e.resultField = int16_t(result);
        }
        items.push_back(e);
        if (i == s.size()) break;
        if (s[i] == '\t') {
            // An item has to follow each tab, so the column number rises by one at most from item
            // to item. selectColumns relies on this.
            column++;
        } else if (s[i] != ' ') {
            return p->fail(kBadLookup);
        }
        i++;
    }
    Handle h = NewHandleClear(Size(items.size() * sizeof(ArrayLookup)));
    if (!validhandle(h)) return p->fail(kNoLookupMemory);
    if (!items.empty()) std::memcpy(HandlePtr(h), items.data(), items.size() * sizeof(ArrayLookup));
    *block = h;
    return true;
}

bool doArray(Parse* p) {
    const std::string_view s = p->v[0];
    size_t i = 0;
    uint64_t n = 0;
    ArrayGeometry g{};
    if (!unsignedat(s, &i, UINT32_MAX, &n) || !prepArray(Handle{uint32_t(n)}, &g)) return p->fail(kBadArray);
    ColumnTable* t = p->t();
    // An earlier ARRAY line may have left a block here. It is freed, and the field set to nil,
    // before anything below can fail, so that disposing the table does not free it twice.
    if (validhandle(t->lookups)) DisposeHandle(t->lookups);
    t->lookups = nilhandle;
    t->arrayHandle = Handle{uint32_t(n)};
    // Starting again at plane 0 means an ARRAYPLANE line has to come after the ARRAY line it
    // belongs to.
    t->arrayPlane = 0;
    const std::string_view rest = ltrim(s.substr(i));
    if (rest.empty()) return true;
    // The handle number must be followed by white space, so 123x is refused.
    if (i == s.size() || !isspace8(uint8_t(s[i]))) return p->fail(kBadArray);
    Handle block = nilhandle;
    if (!lookupitems(p, rest, g, &block)) return false;
    p->t()->lookups = block;
    return true;
}

bool doArrayPlane(Parse* p) {
    ColumnTable* t = p->t();
    ArrayGeometry g{};
    if (!validhandle(t->arrayHandle) || !prepArray(t->arrayHandle, &g)) return p->fail(kPlaneWithoutArray);
    const std::string_view s = trim(p->v[0]);
    size_t i = 0;
    uint64_t n = 0;
    if (!s.empty() && (!unsignedat(s, &i, UINT32_MAX, &n) || i != s.size()))
        return p->fail(std::string(kBadSpec) + " -> " + p->tag + "=" + std::string(s));
    // A plane past the end becomes the last one: 7 in an array of three planes gives 2. An empty
    // value, or an array without planes, gives 0.
    t->arrayPlane = uint32_t(std::min<uint64_t>(n, uint64_t(std::max(g.planes - 1, 0))));
    return true;
}

using TagHandler = bool (*)(Parse*);
// The tags in byte-wise sorted order, for the binary search.
constexpr struct {
    const char* tag;
    TagHandler handler;
} kTags[] = {{"ARRAY", doArray},       {"ARRAYPLANE", doArrayPlane}, {"CELLHEIGHT", doHeight},
             {"COLOR", doColors},      {"DLINE", doSectionDividers}, {"FONT", doFonts},
             {"GRAYBAR", doGraybar},   {"GREENBAR", doGreenbar},     {"HILITE", doHiliteColor},
             {"HLINE", doRowDividers}, {"INDENT", doIndents},        {"ITEMDEL", doColumnDel},
             {"JUST", doAlignments},   {"LEDGER", doLedger},         {"MONEY", doMoney},
             {"NUMBERS", doNumbers},   {"ROUND", doRound},           {"SIZE", doSizes},
             {"STYLE", doStyles},      {"TRUNC", doTruncs},          {"TYPE", doTypes},
             {"VLINE", doColDividers}, {"WIDTH", doWidths}};

// Halves the range over kTags with an exact comparison, so the tag must already be in upper case,
// as runline makes it. An entry added out of order could be missed by the search.
TagHandler findtag(const std::string& tag) {
    size_t lo = 0, hi = sizeof kTags / sizeof kTags[0];
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = std::strcmp(tag.c_str(), kTags[mid].tag);
        if (c == 0) return kTags[mid].handler;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// The lines of the text (a carriage return at the very end starts no further line).
std::vector<std::string_view> textlines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        // A carriage return is the one line separator; a line feed counts as white space. "A",
        // return, "B", return gives two lines, while two returns in a row give an empty line that
        // runline skips.
        const size_t cr = text.find(char(kCR), i);
        out.push_back(text.substr(i, cr == std::string_view::npos ? std::string_view::npos : cr - i));
        if (cr == std::string_view::npos) break;
        i = cr + 1;
    }
    return out;
}

// The column count: the WIDTH line's (a value w:n counts n) or the widest line's item count.
bool columncount(Parse* p, const std::vector<std::string_view>& lines, int32_t* count) {
    // Commas are counted over the whole text before tags are looked at. WIDTH=50:2,30 asks for
    // three columns, but with JUST=L,C,R,L further down the table gets four. This way no line has
    // more values than there are columns.
    size_t widest = 1;
    for (const std::string_view l : lines)
        widest = std::max(widest, size_t(std::count(l.begin(), l.end(), ',')) + 1);
    // Blank lines are not skipped here: a text that starts with one fails, because its first line
    // has no equals sign.
    const std::string_view first = lines.empty() ? std::string_view() : ltrim(lines[0]);
    const size_t eq = first.find('=');
    if (eq == std::string_view::npos || rtrim(first.substr(0, eq)).empty()) return p->fail(kBadSpec);
    if (!sameword(rtrim(first.substr(0, std::min<size_t>(eq, 255))), "width")) return p->fail(kWidthFirst);
    int64_t sum = 0;
    for (const std::string_view v : commavalues(first.substr(eq + 1))) {
        const size_t colon = v.find(':');
        int64_t n = 1;
        if (colon != std::string_view::npos && !wholenumber(v.substr(colon + 1), INT16_MIN, INT16_MAX, &n))
            return p->fail(std::string(kBadSpec) + " -> WIDTH=" + std::string(trim(v)));
        // A negative repeat counts as none, which matches doWidths.
        sum += std::max<int64_t>(n, 0);
    }
    sum = std::max<int64_t>(sum, int64_t(widest));
    // The count is stored in 16 bits, so a larger one is refused before anything is allocated.
    if (sum > kMaxColumns) return p->fail(kBadSpec);
    *count = int32_t(sum);
    return true;
}

bool maketable(Parse* p, int32_t count) {
    const Size size = Size(sizeof(ColumnTable) + size_t(count) * sizeof(ColumnEntry));
    // The block comes zeroed, so flags, totals and handles not set below start at zero.
    p->table = NewHandleClear(size);
    if (!validhandle(p->table)) {
        p->table = nilhandle;
        return p->fail(kNoMemory);
    }
    ColumnTable* t = p->t();
    t->numCols = int16_t(count);
    t->margin = kDefaultMargin;
    t->dlinePattern = -1;
    t->itemDelimiter = kTab;
    t->listDefProc = LMListDefinition;
    t->flags2 = kTab2Theme;
    // The palettes: the runtime's default 256-colour table and its grey ramp, each with a fresh seed.
    t->listPalette = GetCTable(8);
    t->grayPalette = GetCTable(32 + 8);
    // The half-built table stays in p->table on failure; parsecolumnlayout disposes it along with
    // whichever palette was made.
    if (!validhandle(t->listPalette) || !validhandle(t->grayPalette)) return p->fail(kNoMemory);
    t->hlineFore = listcolor(p, kLastColor);
    t->hlineBack = listcolor(p, kFirstColor);
    t->hlinePattern = kDefaultLinePattern;
    // The columns get their divider looks even without a VLINE line, since doColDividers starts
    // from the colours of column 0.
    for (int32_t k = 0; k < count; k++) {
        ColumnEntry* e = p->col(k);
        e->vlineFore = listcolor(p, kLastColor);
        e->vlineBack = listcolor(p, kFirstColor);
        e->vlinePattern = kDefaultLinePattern;
    }
    return true;
}

// Splits a line into its tag and values and runs the tag's handler.
bool runline(Parse* p, std::string_view line) {
    line = rtrim(line);
    if (ltrim(line).empty()) return true;  // a blank line says nothing
    const size_t eq = line.find('=');
    // Without an equals sign the whole line is taken as the tag text. The tag ends at its first
    // white space, so "SIZE pts=9" is read as SIZE.
    std::string_view tag = ltrim(line.substr(0, eq));
    size_t end = 0;
    while (end < tag.size() && !isspace8(uint8_t(tag[end]))) end++;
    tag = tag.substr(0, end);
    p->tag.clear();
    for (const char c : tag) p->tag += char(upper(uint8_t(c)));
    // A line without an equals sign gets one empty value, so a bare GREENBAR works and handlers
    // may read v[0] unchecked.
    p->v = eq == std::string_view::npos ? std::vector<std::string_view>{std::string_view()}
                                        : commavalues(line.substr(eq + 1));
    p->v[0] = ltrim(p->v[0]);
    const TagHandler handler = findtag(p->tag);
    if (!handler) return p->fail(kUnknownTag + p->tag);
    return handler(p);
}

// The number and money formats, kept when some column shows numbers or money.
void keepformats(Parse* p) {
    bool wanted = false;
    for (int32_t k = 0; k < p->count(); k++)
        wanted = wanted || p->col(k)->type == kColNumbers || p->col(k)->type == kColMoney;
    if (!wanted) return;
    Handle rec = NewHandleClear(kNumberFormatRecSize);
    if (!validhandle(rec)) {
        p->message = kNoFormatMemory;
        return;
    }
    uint8_t* b = HandlePtr(rec);
    b[0] = uint8_t(p->numberFormat.size());
    std::memcpy(b + 1, p->numberFormat.data(), p->numberFormat.size());
    b[kMoneyFormatOffset] = uint8_t(p->moneyFormat.size());
    std::memcpy(b + kMoneyFormatOffset + 1, p->moneyFormat.data(), p->moneyFormat.size());
    p->t()->formatRec = rec;
}

}  // namespace

// Gives at least one part: an empty string yields one empty part, and "a,,b" yields three with an
// empty middle. Callers count on this when they read the first part unchecked.
std::vector<std::string_view> splitat(std::string_view s, char at) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (true) {
        const size_t c = s.find(at, i);
        out.push_back(s.substr(i, c == std::string_view::npos ? std::string_view::npos : c - i));
        if (c == std::string_view::npos) break;
        i = c + 1;
    }
    return out;
}

// Fills g on success alone. Its pointers lead into the array's block, so they hold just as long as
// that block is neither moved nor resized. Three rows of four 8-byte fields give a record size of
// 32 and a plane size of 96; surplus bytes after the data are accepted.
bool prepArray(Handle array, ArrayGeometry* g) {
    if (!validhandle(array)) return false;
    const Size size = GetHandleSize(array);
    if (size < kArrayHeaderSize) return false;
    const uint8_t* b = HandlePtr(array);
    uint32_t tag = 0;
    std::memcpy(&tag, b, 4);
    if (tag != kArrayTag) return false;
    int32_t v[4];
    std::memcpy(&v[0], b + kArrayPlanesOffset, 4);
    std::memcpy(&v[1], b + kArrayRowsOffset, 4);
    std::memcpy(&v[2], b + kArrayFieldsOffset, 4);
    std::memcpy(&v[3], b + kArrayFieldLengthOffset, 4);
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 1) return false;
    // The data the geometry describes must lie in the block (the products fit in 64 bits).
    const int64_t record = int64_t(v[2]) * v[3];
    const int64_t plane = record * v[1];
    if (plane > 0 && v[0] > (int64_t(size) - kArrayHeaderSize) / plane) return false;
    *g = ArrayGeometry{b, b + kArrayHeaderSize, v[3], v[0], v[1], v[2], record, plane, b[kArrayKindOffset]};
    return true;
}

// Searches the first plane by halving, so the lookup's rows must be in ascending byte order of
// their key field; among equal keys, whichever is met first wins. A miss returns the key pointer
// itself and leaves length alone, and callers recognise a miss by comparing pointers.
const uint8_t* doColumnLookup(const ArrayLookup* entry, const uint8_t* key, int32_t* length) {
    ArrayGeometry g{};
    if (!prepArray(entry->lookupArray, &g) || g.planes < 1) return key;
    const size_t n = size_t(g.fieldLength);
    int64_t lo = 0, hi = g.rows;
    while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        const uint8_t* rec = g.data + mid * g.recordSize;
        // The comparison ends at a NUL or after the lookup's field length, so the key needs a
        // closing NUL when its own field is shorter.
        const int c = std::strncmp(reinterpret_cast<const char*>(key),
                                   reinterpret_cast<const char*>(rec + int64_t(entry->keyField) * n), n);
        if (c == 0) {
            const uint8_t* result = rec + int64_t(entry->resultField) * n;
            *length = int32_t(std::find(result, result + n, 0) - result);
            return result;
        }
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return key;
}

RGBColor palettecolor(Handle palette, int32_t n) {
    RGBColor c{0, 0, 0};
    // Colour 1 is entry 0 and colour 256 is entry 255. Without a valid palette the answer is
    // black.
    if (validhandle(palette)) CTabEntry(palette, int16_t(std::clamp(n, kFirstColor, kLastColor) - 1), &c);
    return c;
}

void listpattern(int32_t n, Pattern* out) {
    // The solid pattern is set first and stands if the resource is missing or too short for its
    // count word and one pattern.
    std::memset(out->pat, 0xFF, sizeof out->pat);
    Size length = 0;
    const uint8_t* b = GetAppResource(FourCC("PAT#"), kListPatternsId, &length);
    if (!b || length < 10) return;
    // The count comes from the resource's length, not from its count word. A length of 34 holds
    // four patterns, so n = 9 takes the fourth, at offset 26.
    const int32_t count = int32_t((length - 2) / 8);
    const int32_t k = std::clamp(n, int32_t(1), count);
    std::memcpy(out->pat, b + 2 + 8 * (k - 1), 8);
}

int16_t parsecolumnlayout(const uint8_t* text, size_t length, Handle* table, std::string* message) {
    Parse p;
    *table = nilhandle;
    // A null text is treated as empty and fails for want of a WIDTH line.
    const std::string_view all(reinterpret_cast<const char*>(text), text ? length : 0);
    const std::vector<std::string_view> lines = textlines(all);
    int32_t count = 0;
    bool ok = columncount(&p, lines, &count) && maketable(&p, count);
    for (size_t i = 0; ok && i < lines.size(); i++) ok = runline(&p, lines[i]);
    if (!ok) {
        // The table is still nil when the column count failed; disposecolumntable ignores such a
        // handle.
        disposecolumntable(p.table);
        *message = p.message;
        return 1;
    }
    // This can leave a message although the parse succeeded, so callers must go by the return
    // value and not by the message.
    keepformats(&p);
    *message = p.message;
    *table = p.table;
    return 0;
}

bool parseAndSetEverything(Handle columnlayout, Handle* table, int16_t* cellHeight, ListDefProcPtr* defproc) {
    std::string message;
    const bool valid = validhandle(columnlayout);
    const int16_t err = valid ? parsecolumnlayout(HandlePtr(columnlayout),
                                                  size_t(GetHandleSize(columnlayout)), table, &message)
                              : 1;
    if (!valid) message = kBadSpec;
    // The message is passed on after a success too. An empty one leaves the earlier result text in
    // place.
    if (!message.empty()) {
        if (!validhandle(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = NewHandle(0);
        Str255 s;
        s[0] = uint8_t(std::min<size_t>(message.size(), 255));
        std::memcpy(s + 1, message.data(), s[0]);
        stringtohand(s, mainglobals.valuecore.resulttext);
    }
    // The height and the list procedure are written on success alone; after a failure the caller's
    // values are untouched.
    if (err) return false;
    *cellHeight = tabptr(*table)->cellHeight;
    *defproc = tabptr(*table)->listDefProc;
    return true;
}

void disposecolumntable(Handle table) {
    if (!isListTabHandle(table)) return;
    ColumnTable* t = tabptr(table);
    // The inner handles are copied out while the table still exists. The main array and the lookup
    // arrays are left out because the table just refers to them.
    const Handle owned[] = {t->listPalette, t->grayPalette, t->formatRec, t->lookups};
    for (const Handle h : owned)
        if (validhandle(h)) DisposeHandle(h);
    DisposeHandle(table);
}

bool isListTabHandle(Handle h) {
    if (!validhandle(h)) return false;
    const Size size = GetHandleSize(h);
    if (size < Size(sizeof(ColumnTable))) return false;
    int16_t n = 0;
    std::memcpy(&n, HandlePtr(h) + offsetof(ColumnTable, numCols), sizeof n);
    // The size must match numCols exactly, which is the test for a handle being a column table at
    // all. The earlier size test makes reading numCols possible.
    return n >= 0 && size == Size(sizeof(ColumnTable) + size_t(n) * sizeof(ColumnEntry));
}

namespace {

// A field's bytes before its first NUL.
std::string_view fieldtext(const uint8_t* f, int32_t length) {
    // A value that fills its field has no NUL, so the search is bounded by the field's length.
    const uint8_t* end = std::find(f, f + length, 0);
    return std::string_view(reinterpret_cast<const char*>(f), size_t(end - f));
}

// An integer field of the main array as decimal digits; the bytes as text for other kinds and lengths.
std::string fieldvalue(const ArrayGeometry& g, const uint8_t* f, int32_t length) {
    // Integers are read by the geometry's field length; the length argument counts for text alone.
    // The two bytes FF FF give 65535 in an unsigned array and -1 in a signed one.
    if (g.kind == kArraySigned || g.kind == kArrayUnsigned) {
        if (g.fieldLength == 1) return std::to_string(int8_t(f[0]));
        if (g.fieldLength == 2) {
            int16_t v = 0;
            std::memcpy(&v, f, 2);
            return g.kind == kArrayUnsigned ? std::to_string(uint16_t(v)) : std::to_string(v);
        }
        if (g.fieldLength == 4) {
            int32_t v = 0;
            std::memcpy(&v, f, 4);
            return std::to_string(v);
        }
    }
    return std::string(fieldtext(f, length));
}

}  // namespace

bool arrayrowtext(const ColumnTable* t, int32_t row, std::string* out) {
    out->clear();
    ArrayGeometry g{};
    // The array is checked on each call because it may have shrunk or gone since the parse.
    if (!prepArray(t->arrayHandle, &g) || row < 0 || row >= g.rows || int64_t(t->arrayPlane) >= g.planes)
        return false;
    if (validhandle(t->lookups)) return selectColumns(t, row, out);
    const uint8_t* rec = g.data + int64_t(t->arrayPlane) * g.planeSize + int64_t(row) * g.recordSize;
    for (int32_t f = 0; f < g.fields; f++) {
        // The last field gets a delimiter as well, so two fields a and b give "a", delimiter, "b",
        // delimiter.
        out->append(fieldtext(rec + int64_t(f) * g.fieldLength, g.fieldLength));
        *out += char(t->itemDelimiter);
    }
    return true;
}

bool selectColumns(const ColumnTable* t, int32_t row, std::string* out) {
    out->clear();
    ArrayGeometry g{};
    if (!prepArray(t->arrayHandle, &g) || row < 0 || row >= g.rows || int64_t(t->arrayPlane) >= g.planes ||
        !validhandle(t->lookups))
        return false;
    const size_t n = size_t(GetHandleSize(t->lookups)) / sizeof(ArrayLookup);
    const ArrayLookup* entries = reinterpret_cast<const ArrayLookup*>(HandlePtr(t->lookups));
    const uint8_t* rec = g.data + int64_t(t->arrayPlane) * g.planeSize + int64_t(row) * g.recordSize;
    int32_t column = n ? entries[0].column : 0;
    std::vector<uint8_t> key(size_t(g.fieldLength) + 1);
    for (size_t i = 0; i < n; i++) {
        ArrayLookup e = entries[i];
        // One delimiter is enough, as column numbers rise in single steps.
        if (e.column != column) {
            *out += char(t->itemDelimiter);
            column++;
        }
        // The field was checked against the array's fields when the table was made; the array is
        // looked at again here because its owner may have changed it since.
        if (e.field >= g.fields) continue;
        const uint8_t* f = rec + int64_t(e.field) * g.fieldLength;
        std::string value = fieldvalue(g, f, g.fieldLength);
        ArrayGeometry lg{};
        // If the lookup array has since become invalid or too narrow, the untranslated value is
        // kept.
        if (validhandle(e.lookupArray) && prepArray(e.lookupArray, &lg) && e.keyField < lg.fields &&
            e.resultField < lg.fields) {
            // The key is copied into a buffer one byte longer than the field, so that it ends in a
            // NUL even when the field is full.
            std::memcpy(key.data(), f, size_t(g.fieldLength));
            key[size_t(g.fieldLength)] = 0;
            int32_t length = int32_t(fieldtext(key.data(), g.fieldLength).size());
            const uint8_t* v = doColumnLookup(&e, key.data(), &length);
            // A translated value is read by the main array's kind when the lookup's fields are as
            // long as the main array's, else as its text.
            if (v != key.data())
                value = lg.fieldLength >= g.fieldLength
                            ? fieldvalue(g, v, length)
                            : std::string(reinterpret_cast<const char*>(v), size_t(length));
        }
        *out += value;
        // The padding is a fixed number of spaces after the value, not a width to fill: with pad
        // 2, "ab" becomes "ab" and two spaces. An empty value gets them just when padAlways is
        // set.
        if (!value.empty() || e.padAlways) out->append(size_t(e.pad), ' ');
    }
    *out += char(t->itemDelimiter);
    return true;
}

// Comparison and containment of value cells.
#include "runtime/interpreter/compareRT.h"

#include "platform/text/TextCompare.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/types/atomids.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

namespace {

inline bool isnumbertype(uint8_t t) {
    return t == kFredInteger || t == kFredFraction;
}
inline bool istexttype(uint8_t t) {
    return t == kFredHandText || t == kFredShortText;
}

// Numbers and truth values are never empty; a text is when it has no bytes.
bool nonempty(fred* c) {
    // The type is checked before the size because asking a number cell for its length would turn
    // it into text.
    if (!istexttype(c->type)) return true;
    return getfredsize(c) > 0;
}

// The cell as a decimal (a text must be a number with nothing after it, not even a space).
bool todecimal(fred* c, NSDecimal* d) {
    return fredtonsdecimal(c, d) == 0;
}

// Both cells as decimals, when both are non-empty and both convert.
bool bothnumbers(fred* a, fred* b, NSDecimal* da, NSDecimal* db) {
    // Emptiness is ruled out for both cells before either is converted. Conversion may rewrite a
    // cell in place, so left can already be a number cell when right turns out not to convert.
    if (!nonempty(a) || !nonempty(b)) return false;
    return todecimal(a, da) && todecimal(b, db);
}

// The cell's text bytes after its conversion to text; valid until the next call that may allocate.
const uint8_t* textbytes(fred* c, int32_t len) {
    static const uint8_t kNothing[1] = {0};
    if (len <= 0) return kNothing;
    return fredaddr(c);
}

// The position of the needle's text in the haystack's text (stringoff's answer).
int32_t position(fred* hay, fred* needle) {
    // Both lengths come first because getting them can convert a cell and allocate; the addresses
    // are taken only once that is done.
    const int32_t hl = getfredsize(hay);
    const int32_t nl = getfredsize(needle);
    return stringoff(textbytes(hay, hl), hl, textbytes(needle, nl), nl);
}

}  // namespace

int16_t fredisfred(fred* left, fred* right) {
    if (left->type == right->type) {
        if (isnumbertype(left->type)) return nsdCompare(&left->number, &right->number) == 0;
        // Flags are compared as zero or non-zero, so 1 and 2 count as the same truth value.
        if (left->type == kFredBool || left->type == kFredUpDown)
            return (left->flag != 0) == (right->flag != 0);
    }
    NSDecimal a, b;
    if (bothnumbers(left, right, &a, &b)) return nsdCompare(&a, &b) == 0;
    // Mixed and non-numeric cells end up here. True against "TRUE" gives two texts of 4 bytes that
    // match with case folded. Unequal lengths settle it early, and two empty texts are equal
    // without their addresses being read.
    const int32_t n = getfredsize(left);
    if (getfredsize(right) != n) return 0;
    return n == 0 || equalchars(fredaddr(left), fredaddr(right), n) ? 1 : 0;
}

void lowstrcomp(int32_t op, fred* left, fred* right, int16_t* flag) {
    Str255 a, b;
    a[0] = b[0] = 0;
    fredtostring(left, a);
    fredtostring(right, b);
    // The two RelString switches ask it to ignore case but to tell accents apart.
    const int16_t r =
        mainglobals.interpreter.intlcompare ? CompareString(a, b) : RelString(a, b, false, true);
    *flag = orderflag(op, r);
}

int16_t fredinfred(fred* haystack, fred* needle) {
    return position(haystack, needle) != 0;
}

int16_t fredstartswithfred(fred* text, fred* prefix) {
    // The one-byte search counts an empty needle as found, so an empty prefix is turned away here
    // unless the text is empty too.
    if (getfredsize(prefix) == 0 && getfredsize(text) != 0) return 0;
    return position(text, prefix) == 1;
}

int16_t fredendswithfred(fred* text, fred* suffix) {
    const int32_t sl = getfredsize(suffix);
    const int32_t tl = getfredsize(text);
    if (sl == 0 && tl != 0) return 0;
    if (sl > tl) return 0;
    // The tail is reached by pointer arithmetic, which needs the bytes in a handle. The size is
    // then read from that handle and must still cover the suffix.
    if (formatfred(text, kFredHandText) != 0 || text->type != kFredHandText) return 0;
    const int32_t n = GetHandleSize(text->texthand);
    if (n < sl) return 0;
    const uint8_t* t = HandlePtr(text->texthand);
    // Only the last sl bytes are searched: for "abcabc" and "abc", the 3 bytes from offset 3.
    // Searching the whole text would report the first match, at 1, and say nothing about the end.
    return stringoff(t ? t + (n - sl) : nullptr, sl, textbytes(suffix, sl), sl) == 1;
}

int16_t stringisfred(ConstStr255Param s, fred* cell) {
    if (formatfred(cell, kFredShortText) != 0) return 0;
    const int32_t n = getfredsize(cell);
    if (n != s[0]) return 0;
    return n == 0 || equalchars(fredaddr(cell), s + 1, n) ? 1 : 0;
}

int16_t nullfred(fred* cell) {
    return istexttype(cell->type) && getfredsize(cell) == 0;
}

int16_t compareoperate(fred* left, int32_t op, fred* right) {
    int16_t flag = 0;
    switch (op) {
    case atom_lessthan:
    case atom_greathan:
    case atom_lessequal:
    case atom_greatequal: {
        NSDecimal a, b;
        if (bothnumbers(left, right, &a, &b))
            lowcomp(op, &a, &b, &flag);
        else
            lowstrcomp(op, left, right, &flag);
        break;
    }
    case atom_contains:
        flag = fredinfred(left, right);
        break;
    case atom_isnotin:
        flag = !fredinfred(right, left);
        break;
    case atom_isin:
        flag = fredinfred(right, left);
        break;
    case atom_is:
        flag = fredisfred(left, right);
        break;
    case atom_aint:
        flag = !fredisfred(left, right);
        break;
    case atom_starts:
        flag = fredstartswithfred(left, right);
        break;
    case atom_ends:
        flag = fredendswithfred(left, right);
        break;
    default:
        return -1;
    }
    // The answer replaces the left operand, so the comparison must be finished by now; a refused
    // store comes back as the error of booltofred.
    return booltofred(flag, left);
}

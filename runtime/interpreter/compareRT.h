// Comparison and containment: when two values compare as numbers, as truth values or as texts, and how
// texts are matched.
//
// Values carry no declared type. Two cells compare as numbers when both are non-empty and both convert
// to decimals (a text converts when it is a plain number: optional leading spaces, an optional minus
// sign, digits with at most one point, an optional exponent, nothing after; "+5" is no number), as
// truth values when both are true/false or both up/down, and otherwise as texts. Text equality folds
// only the ASCII letters A to Z; ordering of texts uses `RelString` (case-insensitive, accents after
// their base letter), or `CompareString` (the locale's collation) while intlCompare is set.
//
// Every operation may convert its cells in place (a numeric text becomes a number cell; a number asked
// for its length becomes text), so callers pass cells they own. Main thread only.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/MacTypes.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"

#include <cstdint>

// The raw compare of two decimals (-1, 0, 1), as nsdCompare answers it: two small whole numbers
// (nsdsmallwhole) are compared as they are.
inline int comparedecimals(NSDecimal* left, NSDecimal* right) {
    int64_t a, b;
    if (nsdsmallwhole(left, &a) && nsdsmallwhole(right, &b)) return (a > b) - (a < b);
    return nsdCompare(left, right);
}
// 1 when equal by the equality rule, else 0.
int16_t fredisfred(fred* left, fred* right);
// The ordering flag of a -1 / 0 / 1 comparison for the operators 1011..1014.
inline int16_t orderflag(int32_t op, int r) {
    switch (op) {
    case atom_lessthan:
        return r < 0;
    case atom_greathan:
        return r > 0;
    case atom_lessequal:
        return r <= 0;
    case atom_greatequal:
        return r >= 0;
    default:
        return 0;
    }
}
// The ordering of two decimals for the operators 1011 "<", 1012 ">", 1013 "<=", 1014 ">=": the flag
// (also stored in *flag). For any other operator *flag is 0 and the raw compare (-1, 0, 1) is answered.
// In line, as the evaluator compares two numbers with it on every comparison.
inline int16_t lowcomp(int32_t op, NSDecimal* left, NSDecimal* right, int16_t* flag) {
    const int r = comparedecimals(left, right);
    if (op < atom_lessthan || op > atom_greatequal) {
        *flag = 0;
        return int16_t(r);
    }
    *flag = orderflag(op, r);
    return *flag;
}
// The ordering of the two cells' texts (at most 255 bytes each) for the operators 1011..1014.
void lowstrcomp(int32_t op, fred* left, fred* right, int16_t* flag);
// 1 when the needle's text occurs in the haystack's text.
int16_t fredinfred(fred* haystack, fred* needle);
int16_t fredstartswithfred(fred* text, fred* prefix);
int16_t fredendswithfred(fred* text, fred* suffix);
// 1 when the cell's text equals the short string (A to Z folded).
int16_t stringisfred(ConstStr255Param s, fred* cell);
// 1 when the cell is text of length 0 (numbers and truth values never are).
int16_t nullfred(fred* cell);

// The comparison operators of the evaluator: 1011..1019, 1027, 1028. Stores the truth value into the
// left cell (a true/false cell) and answers 0, or 270 when the left cell is read-only; -1 for an
// operator that is none of these (nothing changed).
int16_t compareoperate(fred* left, int32_t op, fred* right);

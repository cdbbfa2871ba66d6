// The numeric functions (see funmathRT.h).
#include "runtime/functions/funmathRT.h"

#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

using Unary = int16_t (*)(NSDecimal* out, const NSDecimal* x);
using Binary = int16_t (*)(NSDecimal* out, const NSDecimal* a, const NSDecimal* b);

// How a one-argument function reports: 0 never, 1 any calculation error, 2 errors above 1 (a loss of
// precision is no failure).
struct MathRow {
    int16_t id;
    Unary f;
    int16_t fails;
};
constexpr MathRow kMath[] = {
    {atom_sqrt, nsdSqrt, 1},
    {atom_exp, nsdExp, 1},
    {atom_exp1, nsdExp1, 2},  // e^x - 1 loses digits below about -2.3; the value is still whole
    {atom_exp2, nsdExp2, 1},
    {atom_ln, nsdLn, 1},
    {atom_ln1, nsdLn1, 1},
    {atom_log2, nsdLog, 1},
    {atom_factorial, nsdFactorial, 1},
    {atom_sin, nsdSin, 0},
    {atom_cos, nsdCos, 0},
    {atom_tan, nsdTan, 0},
    {atom_atan, nsdAtan, 0},
    {atom_degreestoradians, nsdRadians, 2},
    {atom_radianstodegrees, nsdDegrees, 2},
};

struct DualRow {
    int16_t id;
    Binary f;
};
constexpr DualRow kDual[] = {
    {atom_annuity, nsdAnnuity},
    {atom_compound, nsdCompound},
    {atom_hypotenuse, nsdHypotenuse},
    {atom_nthroot, nsdNthRoot},
};

// The first token of the value as a rounding mode: 0 plain, 1 down, 2 up, 3 even; -1 for none. The cell
// becomes text.
int16_t modeword(fred* cell) {
    Handle text{}, list{};
    int16_t mode = -1;
    // -1 covers failure as well as an ordinary value; a caller that can take a number then tries
    // the cell as one, and any error comes from that conversion. The cell stays the caller's to
    // dispose.
    if (fredtonewh(cell, &text) != 0 || !text) return mode;
    if (tokenize(text, &list) == 0 && list && HandleIsLive(list)) {
        switch (reinterpret_cast<const Atom*>(HandlePtr(list))->id) {
        case atom_plain:
            mode = 0;
            break;
        case atom_down:
            mode = 1;
            break;
        case atom_up:
            mode = 2;
            break;
        case atom_even:
            mode = 3;
            break;
        default:
            break;
        }
    }
    if (list) DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return mode;
}

// One further argument of round after a comma, into *mode or *places.
int16_t roundargument(HierSlot* context, Atom* at, const uint8_t* text, Handle vars, int32_t* used,
                      bool wantmode, int16_t* mode, int32_t* places) {
    fred cell{};
    if (int16_t err = expression(context, at, text, vars, used, &cell)) return err;
    const int16_t m = modeword(&cell);
    int16_t err = 0;
    // The two arguments may come in either order but must differ in kind: once a mode is given a
    // number is wanted, and the other way round. So round(x, 2, 3) and round(x, up, down) both
    // give kErrNotRoundingMode.
    if (m >= 0 && wantmode)
        *mode = m;
    else if (m < 0 && !wantmode)
        err = fredtolong(&cell, places);
    else
        err = kErrNotRoundingMode;
    disposfred(&cell);
    return err;
}

int16_t roundfun(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value) {
    Atom* p = nullptr;
    bool paren = false;
    int32_t used = 0;
    int16_t err = oneargumentat(atom, &p, &paren);
    if (err) return err;
    // Without a parenthesis the argument is a single factor; inside parentheses it is a full
    // expression. Either way value serves as scratch space and is disposed once x holds the
    // number.
    err = paren ? expression(context, p, text, vars, &used, value)
                : factor(context, p, text, vars, &used, value);
    if (err) return err;
    p += used;
    NSDecimal x{};
    if ((err = fredtonsdecimal(value, &x)) != 0) {
        disposfred(value);
        return err;
    }
    disposfred(value);
    // With no further arguments the rounding is to a whole number, halves going to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    int16_t mode = 3;
    int32_t places = 0;
    if (p->id == atom_comma) {
        fred cell{};
        if ((err = expression(context, p + 1, text, vars, &used, &cell)) != 0) return err;
        p += 1 + used;
        const int16_t m = modeword(&cell);
        bool gotmode = m >= 0;
        if (gotmode)
            mode = m;
        else
            err = fredtolong(&cell, &places);
        disposfred(&cell);
        if (err) return err;
        if (p->id == atom_comma) {
            if ((err = roundargument(context, p + 1, text, vars, &used, !gotmode, &mode, &places)) != 0)
                return err;
            p += 1 + used;
        }
    }
    if (paren) {
        if (p->id != atom_rightparn) return kErrNoCloseParen;
        p++;
    }
    *count = int32_t(p - atom);
    // r starts as x so that an infinite value comes back as it is, without a call to nsdRound. The
    // clamp matters because a bare cast would turn 70000 places into 4464, where the clamp gives
    // 32767.
    NSDecimal r = x;
    // Places beyond the 16 bits of the rounding's scale are clamped to them, never cut: a count of places
    // past the decimal's digits leaves the number as it is.
    const int16_t scale = int16_t(std::clamp<int32_t>(places, INT16_MIN, INT16_MAX));
    if (!nsdisinfinite(&x)) nsdRound(&r, &x, scale, mode);
    return nsdecimaltonewfred(&r, value);
}

}  // namespace

int16_t funmath(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const int32_t id = atom->id == atom_the ? atom[1].id : atom->id;
    if (id == atom_round) return roundfun(context, atom, text, vars, count, value);
    if (int16_t err = oneargument(context, atom, text, vars, count, value)) return err;
    NSDecimal x{}, r{};
    int16_t err = fredtonsdecimal(value, &x);
    disposfred(value);
    if (err) return err;
    if (id == atom_abs) {
        r = x;
        // Minus infinity is replaced by plus infinity, a number loses its sign, and a value in NaN
        // form is passed through unchanged.
        if (nsdisminusinf(&x))
            nsdsetplusinf(&r);
        else if (!nsdisnanform(&x))
            NSDecimalSetNegative(&r, false);
        return nsdecimaltonewfred(&r, value);
    }
    if (id == atom_trunc) {
        r = x;
        // Truncation is rounding to 0 places with mode 1, down: 2.7 becomes 2. Infinite values
        // skip the rounding.
        if (!nsdisinfinite(&x)) nsdRound(&r, &x, 0, 1);
        return nsdecimaltonewfred(&r, value);
    }
    for (const MathRow& row : kMath) {
        if (row.id != id) continue;
        const int16_t e = row.f(&r, &x);
        // With fails at 1 any nonzero code becomes kErrOutOfRange; with 2, a code of 1 still
        // passes and the value is used. A row with 0 ignores the code, so sin, cos, tan and atan
        // report no calculation error.
        if ((row.fails == 1 && e != 0) || (row.fails == 2 && e > 1)) return kErrOutOfRange;
        return nsdecimaltonewfred(&r, value);
    }
    return kErrNoSuchFunction;
}

int16_t fundual(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    disposfred(value);
    const int32_t id = atom->id == atom_the ? atom[1].id : atom->id;
    fred v[2]{};
    int16_t given = 0;
    if (int16_t err = arguments(context, atom, text, vars, 2, 0, v, &given, count)) return err;
    NSDecimal a{}, b{};
    int16_t err = fredtonsdecimal(&v[0], &a);
    if (!err) err = fredtonsdecimal(&v[1], &b);
    disposfred(&v[0]);
    disposfred(&v[1]);
    if (err) return err;
    for (const DualRow& row : kDual) {
        if (row.id != id) continue;
        NSDecimal r{};
        // errno is cleared so that a value left by earlier work cannot pass for a failure of this
        // call; afterwards either a nonzero return or a set errno gives kErrOutOfRange.
        errno = 0;
        const int16_t e = row.f(&r, &a, &b);
        if (e != 0 || errno != 0) return kErrOutOfRange;
        return nsdecimaltonewfred(&r, value);
    }
    return kErrNoSuchFunction;
}

int16_t lowlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value,
                int32_t id) {
    NSDecimal lo{}, hi{}, sum{};
    int32_t n = 0;
    Atom* p = atom;
    // One pass gathers minimum, maximum and sum, whichever function was asked for. It goes on
    // while a comma follows an item and stops at the first other atom, which lies *count atoms
    // from the start; that atom is not checked here.
    for (;;) {
        fred cell{};
        int32_t used = 0;
        if (int16_t err = expression(context, p, text, vars, &used, &cell)) return err;
        p += used;
        NSDecimal x{};
        const int16_t err = fredtonsdecimal(&cell, &x);
        disposfred(&cell);
        if (err) return err;
        if (n == 0) {
            // The first item seeds all three, so a list of negative numbers needs no artificial
            // starting value: for -5,-2 the maximum is -2, not 0.
            lo = hi = sum = x;
        } else {
            if (nsdCompare(&x, &lo) < 0) lo = x;
            if (nsdCompare(&x, &hi) > 0) hi = x;
            NSDecimal s{};
            nsdAdd(&s, &sum, &x, 3);
            sum = s;
        }
        n++;
        if (p->id != atom_comma) break;
        p++;
    }
    *count = int32_t(p - atom);
    errno = 0;
    NSDecimal r{};
    switch (id) {
    case atom_max:
        r = hi;
        break;
    case atom_min:
        r = lo;
        break;
    case atom_sum:
        r = sum;
        break;
    case atom_average: {
        NSDecimal d{};
        // The divisor is the count of items, at least 1 by now because the loop reads an item
        // before it looks for a comma. For 1,2,6 the sum 9 over 3 gives 3.
        NSDecimalFromLong(n, &d);
        nsdDivide(&r, &sum, &d, 3);
        break;
    }
    default:
        return kErrNoSuchFunction;
    }
    if (errno != 0) return kErrOutOfRange;
    return nsdecimaltonewfred(&r, value);
}

int16_t funlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const bool the = atom->id == atom_the;
    Atom* word = the ? atom + 1 : atom;
    const int32_t id = word->id;
    if (word[1].id != atom_leftparn) return kErrNoOpenParen;
    // The parenthesised group as one value: its text is the list ("sum(x)" with x holding "1,2,3").
    fred group{};
    int32_t used = 0;
    // Two readings are tried. If the group evaluates as one value, its text is tokenised and read
    // as a list. If it does not, the items are read in place from the call's own atoms, starting
    // over just after the parenthesis.
    if (factor(context, word + 1, text, vars, &used, &group) == 0) {
        Handle copy{}, list{};
        int16_t err = fredtonewh(&group, &copy);
        if (!err) err = tokenize(copy, &list);
        if (!err && list && HandleIsLive(list)) {
            // inner counts atoms of the temporary list and says nothing about the call, so *count
            // is worked out from used.
            int32_t inner = 0;
            err = lowlist(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(copy), vars, &inner,
                          value, id);
        }
        if (list) DebugDisposeHandle(list);
        if (copy) DebugDisposeHandle(copy);
        disposfred(&group);
        if (err) return err;
        *count = int32_t(word + 1 + used - atom);
        return 0;
    }
    disposfred(&group);
    int32_t inner = 0;
    if (int16_t err = lowlist(context, word + 2, text, vars, &inner, value, id)) return err;
    Atom* p = word + 2 + inner;
    if (p->id != atom_rightparn) {
        // lowlist has already written the answer, so it is disposed before the error is returned.
        disposfred(value);
        return kErrNoCloseParen;
    }
    *count = int32_t(p + 1 - atom);
    return 0;
}

int16_t funiif(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value) {
    Atom* p = openparen(atom);
    if (!p) return kErrNoOpenParen;
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, p, text, vars, &used, &cell)) return err;
    // The condition is settled first, since the flag decides which of the other two arguments is
    // evaluated; the one not chosen is just passed over, so its side effects and evaluation errors
    // do not occur.
    int16_t flag = 0;
    int16_t err = fredtobool(&cell, &flag);
    disposfred(&cell);
    if (err) return err;
    p += used;
    if (p->id != atom_comma) return kErrNoComma;
    p++;
    // Passes over one argument without evaluating it, to the comma (want 1) or ")" (want 2) at the call's
    // own depth; the atom there, or null.
    auto skip = [](Atom* q, int want) -> Atom* {
        // Depth keeps nested calls whole: in iif(c, max(1,2), 3) the comma inside max is at depth
        // 1 and is passed over. At depth 0, a closing parenthesis where a comma is wanted gives
        // null, as does a comma where the parenthesis is wanted, so a fourth argument is refused.
        int32_t depth = 0;
        for (;; q++) {
            const int32_t id = q->id;
            if (id == atom_endofline || id == atom_endofhand) return nullptr;
            if (id == atom_leftparn) {
                depth++;
            } else if (id == atom_rightparn) {
                if (depth == 0) return want == 2 ? q : nullptr;
                depth--;
            } else if (id == atom_comma && depth == 0) {
                return want == 1 ? q : nullptr;
            }
        }
    };
    fred chosen{};
    if (flag) {
        if ((err = expression(context, p, text, vars, &used, &chosen)) != 0) return err;
        p += used;
        if (p->id != atom_comma) {
            disposfred(&chosen);
            return kErrNoComma;
        }
        p = skip(p + 1, 2);
        if (!p) {
            disposfred(&chosen);
            return kErrNoCloseParen;
        }
    } else {
        p = skip(p, 1);
        if (!p) return kErrNoComma;
        if ((err = expression(context, p + 1, text, vars, &used, &chosen)) != 0) return err;
        p += 1 + used;
        if (p->id != atom_rightparn) {
            disposfred(&chosen);
            return kErrNoCloseParen;
        }
    }
    *count = int32_t(p + 1 - atom);
    // value is set up as an empty short text cell before fredtofred writes into it, and chosen is
    // disposed afterwards.
    newfred(value, kFredOwner, kFredShortText, 0);
    fredtofred(&chosen, value);
    disposfred(&chosen);
    return 0;
}

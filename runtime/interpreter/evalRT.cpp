// The expression evaluator: `expression`, `factor`, `anyfact`, `operate` and `miniexpression`, the
// operand stack, and the hooks through which the evaluator reaches properties, functions and objects.
#include "runtime/interpreter/evalRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/compareRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <cstdlib>
#include <cstring>

namespace {

// The evaluator's hooks into the subsystems above it, which the player builds at start-up.
const EvalHooks& hooks() {
    return mainglobals.hooks.eval;
}

// ---- atom classes ----
// "field", or "card"/"background" followed by "field".
bool isfieldref(const Atom* a) {
    return a[0].id == atom_field ||
           ((a[0].id == atom_card || a[0].id == atom_background) && a[1].id == atom_field);
}
// "box" or "window" after "message".
int32_t msgtail(const Atom* a) {
    return a->id == atom_box || a->id == atom_window ? 1 : 0;
}

// The class of each operator 1001..1028, by offset from 1001.
constexpr int8_t opclasses[atom_lastoperator - atom_firstoperator + 1] = {
    6, 0, 8, 7, 7, 7, 7, 6, 5, 5, 4, 4, 4, 4, 4, 4, 4, 3, 3, 1, 0, 2, 2, 0, 0, 0, 4, 4};

// ---- machine stack ----
// True when the evaluator's stack reserve is not left (evalstackshort).
[[gnu::always_inline]] inline bool stackshort() {
    return evalstackshort();
}

// ---- the operand stack ----
OperandEntry* entryat(int16_t index) {
    return reinterpret_cast<OperandEntry*>(HandlePtr(mainglobals.interpreter.operandstack)) + index;
}
// Releases the values of entries [first, last] and clears them.
void releaseentries(int16_t first, int16_t last) {
    for (int16_t i = first; i <= last; i++) {
        OperandEntry* e = entryat(i);
        if (e->value.kind != kFredReleased && !fredisblank(&e->value)) disposfred(&e->value);
        *e = OperandEntry{};
    }
}
// Pushes an entry onto the stack whose first entry is st; false when the stack is full.
bool pushentry(OperandEntry* st, int32_t op, const fred* value) {
    if (mainglobals.interpreter.exprdepth >= operandstacksize - 1) return false;
    mainglobals.interpreter.exprdepth++;
    OperandEntry* e = st + mainglobals.interpreter.exprdepth;
    e->op = op;
    // An operator's entry holds no value: only its kind is read (by releaseentries, which passes a
    // released cell by), so the rest of the cell is left as it was.
    if (value)
        e->value = *value;
    else
        e->value.kind = kFredReleased;
    return true;
}

// ---- values ----
// Replaces an owned cell with a true/false cell.
int16_t settruth(fred* cell, int16_t flag) {
    disposfred(cell);
    return booltonewfred(flag ? 1 : 0, cell);
}
// The cell's text, at most 255 bytes, commas turned into spaces, NUL-ended.
void pointtext(fred* cell, char out[256]) {
    Str255 s;
    fredtotext(cell, s);
    for (int i = 0; i < s[0]; i++) out[i] = s[i + 1] == ',' ? ' ' : char(s[i + 1]);
    out[s[0]] = 0;
}
// Reads n whole numbers separated by white space, each kept in 16 bits; false when fewer are there.
bool readints(const char* text, int n, int16_t* out) {
    for (int i = 0; i < n; i++) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (end == text) return false;
        out[i] = int16_t(uint16_t(static_cast<unsigned long>(v)));
        text = end;
    }
    return true;
}
int16_t within(fred* left, int32_t op, fred* right) {
    char pt[256], rc[256];
    pointtext(left, pt);
    pointtext(right, rc);
    int16_t hv[2], ltrb[4];
    if (!readints(pt, 2, hv) || !readints(rc, 4, ltrb)) return kErrNoExpression;
    const Point p{hv[1], hv[0]};
    const Rect box{ltrb[1], ltrb[0], ltrb[3], ltrb[2]};
    const bool in = PtInRect(p, &box);
    return settruth(left, op == atom_iswithin ? in : !in);
}
// Replaces the cell with an owned number cell: integral when the value has no fraction. A decimal with
// no negative exponent is integral as it stands; any other is rounded to tell.
int16_t numbercell(const NSDecimal* d, fred* cell) {
    if (NSDecimalExponent(d) < 0 || nsdisnanform(d)) return nsdecimaltonewfred(d, cell);
    const NSDecimal v = *d;
    // An owned cell without a text handle holds nothing to release.
    if (cell->kind != kFredOwner || cell->texthand) disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredInteger;
    cell->number = v;
    return 0;
}
// The cell's number: read in place when the cell holds one (the operands are the evaluator's own
// copies, which nothing changes while the operator runs), else converted into *scratch, cleared first.
int16_t operandnumber(fred* cell, NSDecimal* scratch, const NSDecimal** out) {
    if (cell->type == kFredInteger || cell->type == kFredFraction) {
        *out = &cell->number;
        return 0;
    }
    *scratch = NSDecimal{};
    *out = scratch;
    return fredtonsdecimal(cell, scratch);
}
// The decimal operation of an arithmetic operator (isarithmetic): r = a op b, answering the decimal
// layer's status; "+" for any other id.
int16_t decimaloperate(int32_t op, NSDecimal* r, const NSDecimal* a, const NSDecimal* b) {
    switch (op) {
    case atom_minus:
        return nsdSubtract(r, a, b, NSRoundBankers);
    case atom_power:
        return nsdPower(r, a, b);
    case atom_mult:
        return nsdMultiply(r, a, b, NSRoundBankers);
    case atom_dividedby:
        return nsdDivide(r, a, b, NSRoundBankers);
    case atom_div:
        return nsdDiv(r, a, b);
    case atom_mod:
        return nsdMod(r, a, b);
    default:
        return nsdAdd(r, a, b, NSRoundBankers);
    }
}
// x op y for "+", "-" and "*" on small whole numbers: false when the result is no small whole number.
[[gnu::always_inline]] inline bool wholeoperate(int32_t op, int64_t x, int64_t y, int64_t* z) {
    constexpr int64_t kLimit = int64_t(kNSDSmallWhole);
    if (op == atom_mult) {
        if (__builtin_mul_overflow(x, y, z)) return false;
    } else {
        *z = op == atom_plus ? x + y : x - y;
    }
    return *z<kLimit&& * z> - kLimit;
}
// nsdresult(0) once for each of `pairs` operators: the result text emptied when math results are on.
// A result text already empty is only measured, as setresult measures it, without the call.
[[gnu::always_inline]] inline void clearmathresults(int16_t pairs) {
    for (int16_t k = 0; k < pairs; k++) {
        if (!mainglobals.valuecore.allowmathresults) return;
        const Handle h = mainglobals.valuecore.resulttext;
        if (!validhandle(h)) return;
        if (GetHandleSize(h) != 0) nsdresult(0);
    }
}
// clearmathresults for `pairs` operators, out of line.
[[gnu::noinline]] void clearresults(int16_t pairs) {
    clearmathresults(pairs);
}
// The cell of a small whole number made by `pairs` operators, as numbercell makes it of their decimal
// result, the operators' reports made as the decimal calls make them.
[[gnu::always_inline]] inline void wholecell(int64_t whole, int16_t pairs, fred* value) {
    clearmathresults(pairs);
    if (value->kind != kFredOwner || value->texthand) disposfred(value);
    *value = fred{};
    value->kind = kFredOwner;
    value->type = kFredInteger;
    nsdpacksmall(&value->number, whole < 0, whole < 0 ? 0ull - uint64_t(whole) : uint64_t(whole), 0);
}
// True for the operators `operate` hands to `arithmetic`: "-", "^", "*", "/", "div", "mod" and "+".
constexpr bool isarithmetic(int32_t op) {
    return op == atom_minus || op == atom_power || op == atom_mult || op == atom_dividedby ||
           op == atom_div || op == atom_mod || op == atom_plus;
}
int16_t arithmetic(fred* left, int32_t op, fred* right) {
    // The scratch decimals are cleared only when an operand is converted into one, and the result only
    // when the decimal call makes it: two numbers worked whole touch neither.
    NSDecimal sa, sb;
    const NSDecimal *a = nullptr, *b = nullptr;
    if (int16_t err = operandnumber(left, &sa, &a)) return err;
    if (int16_t err = operandnumber(right, &sb, &b)) return err;
    // Two small whole numbers added, subtracted or multiplied in machine integers, the result the cell
    // and the report the decimal call makes.
    if (int64_t x, y, z; (op == atom_plus || op == atom_minus || op == atom_mult) && nsdsmallwhole(a, &x) &&
                         nsdsmallwhole(b, &y) && wholeoperate(op, x, y, &z)) {
        wholecell(z, 1, left);
        return 0;
    }
    NSDecimal r{};
    nsdresult(decimaloperate(op, &r, a, b));
    return numbercell(&r, left);
}

// The cell's text where it stands when it is short: inline, in a text handle of at most the inline
// size, or a number or flag made its inline text (as the text form would have it). False for anything
// else, the cell then perhaps in its text form.
bool shorttext(fred* cell, const uint8_t** p, int32_t* n) {
    if (cell->type <= kFredUpDown && (formatfred(cell, kFredShortText) != 0 || cell->type != kFredShortText))
        return false;
    if (cell->type == kFredShortText) {
        *p = cell->text + 1;
        *n = cell->text[0];
        return true;
    }
    if (cell->type != kFredHandText) return false;
    const Size size = validhandle(cell->texthand) ? GetHandleSize(cell->texthand) : 0;
    if (size > kFredInlineMax) return false;
    *p = size ? HandlePtr(cell->texthand) : nullptr;
    *n = int32_t(size);
    return true;
}
// & and && of two of the evaluator's own cells whose texts fit inline together, joined into the left
// cell's inline text without a text handle (the left cell's own handle, if it had one, goes).
// The joined text is the one the handles would hold; one ending in a zero byte is left to them, since
// a handle's text loses its trailing zeros when it is made inline later, and so is one holding a tab,
// which a preference keeps as text only from a handle. False when not taken.
bool joinshort(fred* left, fred* right, bool space) {
    if (left->kind != kFredOwner || right->kind != kFredOwner) return false;
    const uint8_t *pa = nullptr, *pb = nullptr;
    int32_t a = 0, b = 0;
    if (!shorttext(left, &pa, &a) || !shorttext(right, &pb, &b)) return false;
    const int32_t gap = space ? 1 : 0;
    if (a + gap + b > kFredInlineMax) return false;
    if (b > 0 ? pb[b - 1] == 0 : gap == 0 && a > 0 && pa[a - 1] == 0) return false;
    uint8_t joined[kFredInlineMax] = {};
    if (a > 0) std::memcpy(joined, pa, size_t(a));
    if (space) joined[a] = ' ';
    if (b > 0) std::memcpy(joined + a + gap, pb, size_t(b));
    if (std::memchr(joined, '\t', size_t(a + gap + b))) return false;
    if (left->texthand) {
        DebugDisposeHandle(left->texthand);
        left->texthand = nilhandle;
    }
    left->type = kFredShortText;
    left->text[0] = uint8_t(a + gap + b);
    std::memcpy(left->text + 1, joined, size_t(a + gap + b));
    return true;
}

// The number literal's decimal: the value the running handler's form keeps for it, else converted from
// its spelling. False when the spelling is no number.
bool literaldecimal(Atom* atom, const uint8_t* script, NSDecimal* out) {
    if (const NSDecimal* kept = keptliteral(atom)) {
        *out = *kept;
        return true;
    }
    return spelleddecimal(atom, script, out);
}

// Folds a multi-word operator at *at into its id and steps past the words it took. Only the word "is",
// "starts" and "ends" begin one; every other operator is one word, stepped past here without a call.
// "=" shares the id of "is" but is no word: "1 = not 0" compares 1 with the primary "not 0".
int32_t foldwords(const Atom* atoms, int32_t* at);
[[gnu::always_inline]] inline int32_t foldoperator(const Atom* atoms, int32_t* at) {
    const int32_t op = atoms[*at].id;
    if ((op == atom_is && atoms[*at].length != 1) || op == atom_starts || op == atom_ends)
        return foldwords(atoms, at);
    (*at)++;
    return op;
}
int32_t foldwords(const Atom* atoms, int32_t* at) {
    int32_t op = atoms[*at].id;
    (*at)++;
    auto next = [&](int32_t id) {
        if (atoms[*at].id != id) return false;
        (*at)++;
        return true;
    };
    if (op == atom_is) {
        if (next(atom_not)) {
            op = atom_aint;
            if (next(atom_in))
                op = atom_isnotin;
            else if (next(atom_within))
                op = atom_notwithin;
        } else if (next(atom_in)) {
            op = atom_isin;
        } else if (next(atom_within)) {
            op = atom_iswithin;
        }
    } else if (op == atom_starts || op == atom_ends) {
        next(atom_with);
    }
    return op;
}

// ---- factor forms ----
int16_t unaryminus(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count, fred* value) {
    fred inner{};
    int32_t n = 0;
    if (int16_t err = factor(ctx, atom + 1, script, vt, &n, &inner)) return err;
    *count = 1 + n;
    NSDecimal d{};
    int16_t err = fredtonsdecimal(&inner, &d);
    disposfred(&inner);
    if (err) return err;
    if (NSDecimalLength(&d) != 0) NSDecimalSetNegative(&d, !NSDecimalNegative(&d));
    return numbercell(&d, value);
}
int16_t unarynot(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count, fred* value) {
    fred inner{};
    int32_t n = 0;
    if (int16_t err = factor(ctx, atom + 1, script, vt, &n, &inner)) return err;
    *count = 1 + n;
    int16_t flag = 0;
    int16_t err = fredtobool(&inner, &flag);
    disposfred(&inner);
    if (err) return err;
    return booltonewfred(flag ? 0 : 1, value);
}
int16_t numberliteral(Atom* atom, const uint8_t* script, fred* value) {
    NSDecimal d{};
    if (literaldecimal(atom, script, &d)) return numbercell(&d, value);
    return atomtonewfred(atom, script, value);
}
int16_t parenthesised(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count,
                      fred* value) {
    int32_t n = 0;
    if (int16_t err = expression(ctx, atom + 1, script, vt, &n, value)) return err;
    if (atom[1 + n].id != atom_rightparn) {
        disposfred(value);
        return kErrNoCloseParen;
    }
    *count = n + 2;
    return 0;
}
int16_t messagebox(fred* value) {
    return handtonewfred(mainglobals.appshell.msgboxtext, value);
}
int16_t selectiontext(fred* value) {
    const WEReference we = mainglobals.appshell.openfieldtext;
    if (mainglobals.appshell.openfield < 0 || !we) return charstonewfred("", 0, value);
    TextEngineSeam& te = textengine();
    int32_t s = 0, e = 0;
    te.WEGetSelection(&s, &e, we);
    const Handle text = te.WEGetText(we);
    const int32_t size = validhandle(text) ? GetHandleSize(text) : 0;
    if (s < 0) s = 0;
    if (e > size) e = size;
    if (e <= s) return charstonewfred("", 0, value);
    return charstonewfred(HandlePtr(text) + s, e - s, value);
}
int16_t callhook(EvalHandler h, HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count,
                 fred* value) {
    return h(ctx, atom, script, vt, count, value);
}
int16_t objectcontents(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count,
                       fred* value) {
    return callhook(hooks().sourceobject, ctx, atom, script, vt, count, value);
}
// "me" and "target": the contents of the object whose reference text is given.
int16_t referencecontents(HierSlot* ctx, Handle reference, const uint8_t* script, Handle vt, fred* value) {
    (void)script;
    if (!validhandle(reference)) return kErrNotASpot;
    Handle text{}, list{};
    if (int16_t err = handtonewh(reference, &text)) return err;
    int16_t err = tokenize(text, &list);
    if (!err && validhandle(list)) {
        int32_t n = 0;
        err = objectcontents(ctx, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), vt, &n, value);
    }
    if (validhandle(list)) DisposeHandle(list);
    DisposeHandle(text);
    return err;
}

// The there-is primary; *count covers "there" "is" and what follows.
int16_t thereis(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count, fred* value) {
    int32_t at = 2;
    bool negate = false;
    if (atom[at].id == atom_not) negate = true, at++;
    if (atom[at].id == atom_a) at++;
    Str255 name{};
    bool withname = false;
    if (atom[at].id == atom_user) {
        at++;
        if (atom[at].id != atom_property) return kErrBadParameter;
    }
    if (atom[at].id == atom_property || atom[at].id == atom_userproperty) {
        at++;
        fred cell{};
        int32_t n = 0;
        if (int16_t err = expression(ctx, atom + at, script, vt, &n, &cell)) return err;
        at += n;
        fredtotext(&cell, name);
        disposfred(&cell);
        if (atom[at].id != atom_of) return kErrChunkNoOf;
        at++;
        withname = true;
    }
    bool exists = false;
    int32_t n = 0;
    ObjectDescriptor desc{};
    // An object that cannot be read does not exist, but a stack run short is no answer about it.
    const int16_t found = hooks().readobj(ctx, atom + at, script, vt, &n, &desc);
    if (found == kErrNoStack) return kErrNoStack;
    if (found == 0) {
        if (!withname)
            exists = true;
        else if (name[0] >= 2 && name[1] == '_' && name[2] == '_')
            exists = false;
        else
            exists = hooks().lowuserprop(&desc, name);
        fieldseam().writeobj(&desc);
    }
    *count = at + n;
    return booltonewfred(exists != negate ? 1 : 0, value);
}

// A function call "name(...)" [via object] whose atoms from its name to the one after its closing
// bracket are `span` of them, 0 when they are not known yet: the opening bracket is then scanned (which
// reads only atom ids), and a line that ends first answers kErrOpenCall. *count covers the name, the
// group and the via part. Out of line: a call whose span the running handler's form holds and that has no
// via part is made by functioncall in its own frame.
[[gnu::noinline]] int16_t spannedcall(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt,
                                      int32_t span, int32_t* count, fred* value) {
    int32_t at = span > 0 ? span : scancallspan(atom);
    if (at <= 0) return kErrOpenCall;
    if (atom[at].id == atom_via) {
        at++;
        ObjectDescriptor desc{};
        int32_t n = 0;
        if (int16_t err = hooks().scanobj(ctx, atom + at, script, vt, &n, &desc)) return err;
        const bool stamped = desc.kind >= 3 && desc.kind <= 8 && desc.kind != 7;
        const int32_t cardflip = stamped ? desc.wind.cardflip : 0;
        const int32_t windflip = stamped ? desc.wind.windflip : 0;
        const int32_t cardnum = stamped ? desc.wind.cardnum : 0;
        int16_t err = loweval(atom, script, vt, value, &desc);
        hooks().safewriteobj(&desc, cardflip, windflip, cardnum);
        *count = at + n;
        return err;
    }
    *count = at;
    return hooks().sendfunction(ctx, atom, script, vt, value);
}

// A function call "name(...)" [via object]; *count covers the name, the group and the via part. The
// running handler's compiled form holds the span of a call of its own lines. In line in the operand
// readers, where a call is as common an operand as a word.
[[gnu::always_inline]] inline int16_t functioncall(HierSlot* ctx, Atom* atom, const uint8_t* script,
                                                   Handle vt, int32_t* count, fred* value) {
    const int32_t span = compiledspan(atom + 1);
    if (span <= 0 || atom[span].id == atom_via) return spannedcall(ctx, atom, script, vt, span, count, value);
    *count = span;
    return hooks().sendfunction(ctx, atom, script, vt, value);
}

// "the" followed by ...
int16_t theform(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count, fred* value) {
    const Atom* a = atom + 1;
    const int32_t id = a->id;
    if (id == atom_message) {
        *count = 2 + msgtail(a + 1);
        return messagebox(value);
    }
    if (id == atom_selection) {
        *count = 2;
        return selectiontext(value);
    }
    // "the" and a word that names nothing is a user property, which wants "of" next (5 without it).
    if (((id == atom_unknown || id == atom_variable) && a[1].id == atom_of) || id == atom_unknown)
        return callhook(hooks().userprop, ctx, atom, script, vt, count, value);
    if (isatomproperty(id)) return callhook(hooks().property, ctx, atom, script, vt, count, value);
    if (isatomfunction(id)) return callhook(hooks().sysfun, ctx, atom, script, vt, count, value);
    if (isatomnameform(id)) {
        // The date and the time take every name form; the system version takes "long".
        if (a[1].id == atom_date || a[1].id == atom_time ||
            (id == atom_long && a[1].id == atom_systemversion))
            return callhook(hooks().sysfun, ctx, atom, script, vt, count, value);
        if (a[1].id == atom_name || a[1].id == atom_id)
            return callhook(hooks().property, ctx, atom, script, vt, count, value);
    }
    if (id == atom_sharedscript) {
        *count = 2;
        return kErrBadParameter;
    }
    if (isatomordinal(id) && (isatomchunk(a[1].id) || isfieldref(a + 1))) {
        int32_t n = 0;
        int16_t err = isatomchunk(a[1].id) ? sourcechunk(ctx, atom + 1, script, vt, &n, value)
                                           : objectcontents(ctx, atom + 1, script, vt, &n, value);
        *count = 1 + n;
        return err;
    }
    return kErrNotHandled;
}

// Whether an atom begins an operand as a function's argument would: a literal, a plain word, "the" or
// an object's word (not an operator, a keyword of the statement or the end of the line).
bool argumentstart(int32_t id) {
    return id == atom_strdata || id == atom_numdata || id == atom_unknown || id == atom_variable ||
           id == atom_the || isatomobject(id);
}

int16_t variable(Atom* atom, const uint8_t* script, Handle vt, fred* value) {
    // The running handler's word at its slot, else the look-up. A table that is no handle finds nothing,
    // and is then no error: the look-up itself tells it.
    const Handle found = wordcell(atom, script, vt);
    if (found == nilhandle) {
        if (!validhandle(vt)) return 0;
        mainglobals.interpreter.missedword = atom;
        return kErrNoSuchVariable;
    }
    const fred* cell = handfred(found);
    if (cell) *value = *cell;
    return 0;
}

// wholeliteral, inline for the evaluator's own operands.
[[gnu::always_inline]] inline bool literalwhole(const Atom* atom, NSDecimal* out) {
    if (atom->id != atom_numdata) return false;
    const NSDecimal* kept = keptliteral(atom);
    if (!kept || NSDecimalExponent(kept) < 0 || nsdisnanform(kept)) return false;
    *out = *kept;
    return true;
}

// An operand of an expression, whose stack the expression checked, read into a blank cell: a plain
// word that is no call is a variable and a number literal its number, read at once as factor would read
// them, and a plain word's call is made as factor makes it; anything else is factor's.
[[gnu::always_inline]] inline int16_t readoperand(HierSlot* context, Atom* atom, const uint8_t* script,
                                                  Handle vartable, int32_t* count, fred* value) {
    const int32_t id = atom->id;
    if (id == atom_unknown || id == atom_variable) {
        *count = 1;
        if (atom[1].id != atom_leftparn) return variable(atom, script, vartable, value);
        // A call: factor's steps for it, made here. Its stack check is the expression's own, made on
        // this same frame as it began.
        return functioncall(context, atom, script, vartable, count, value);
    }
    if (id == atom_numdata) {
        *count = 1;
        // A whole literal whose value the form keeps is made the operand's blank cell at once, as
        // numbercell makes it.
        NSDecimal whole;
        if (literalwhole(atom, &whole)) {
            *value = fred{};
            value->kind = kFredOwner;
            value->type = kFredInteger;
            value->number = whole;
            return 0;
        }
        return numberliteral(atom, script, value);
    }
    return factor(context, atom, script, vartable, count, value);
}

// ---- the short row ----
// A row of simple operands after an expression's first operand (CompiledRow) is reduced in the
// expression's own cells. The running handler's form holds the rows of its lines, read once when it was
// compiled (their words' slots and their literals' values in them); a row of any other line is read
// here when it is met, the same way.

// The operators of a row applied by class as the operand stack applies them, through apply(operator,
// left, right) on operand positions (0 the first operand).
template <typename Apply> void reducerow(int16_t pairs, const int16_t* classes, Apply apply) {
    int16_t ops[kRowPairs], vals[kRowPairs + 1];
    int16_t nops = 0, nvals = 0;
    auto top = [&]() {
        const int16_t o = ops[--nops];
        const int16_t r = vals[--nvals];
        apply(o, vals[nvals - 1], r);
    };
    vals[nvals++] = 0;
    for (int16_t k = 0; k < pairs; k++) {
        const int16_t cls = classes[k];
        while (nops > 0) {
            const int16_t was = classes[ops[nops - 1]];
            if (was < cls || (was == 8 && cls == 8)) break;
            top();
        }
        ops[nops++] = k;
        vals[nvals++] = int16_t(k + 1);
    }
    while (nops > 0) top();
}

// What is read once of a simple operand: a word's slot is left -1 (the form sets it), a literal's value
// converted (false when its spelling is no number).
bool compileoperand(Atom* atom, const uint8_t* script, int16_t at, CompiledRow::Operand* o) {
    *o = CompiledRow::Operand{};
    o->at = at;
    o->slot = -1;
    if (atom->id != atom_numdata) return true;
    if (!literaldecimal(atom, script, &o->number)) return false;
    o->literal = true;
    o->small = NSDecimalExponent(&o->number) >= 0 && !nsdisnanform(&o->number) &&
               nsdsmallwhole(&o->number, &o->whole);
    return true;
}

// The variable cell a word of a row names: at its slot when the row is the running frame's (the table
// `vars` then the frame's), else as the look-up finds it; nil for none.
[[gnu::always_inline]] inline Handle rowwordcell(const CompiledRow::Operand& o, const Atom* atom,
                                                 const uint8_t* script, Handle vars) {
    return o.slot >= 0 ? slotcell(vars, o.slot) : wordcell(atom, script, vars);
}

// The variable cell itself (rowwordcell), null for none: at its slot where the frame keeps it.
[[gnu::always_inline]] inline const fred* rowwordfred(const CompiledRow::Operand& o, const Atom* atom,
                                                      const uint8_t* script, Handle vars) {
    if (o.slot >= 0) return slotfred(*runningframe(), o.slot);
    const Handle found = wordcell(atom, script, vars);
    return found == nilhandle ? nullptr : handfred(found);
}

// A row operand read into a blank cell as readoperand reads it: 16 for a word that names nothing (the
// missed word set), when the table is a handle.
[[gnu::always_inline]] inline int16_t readrowoperand(const CompiledRow::Operand& o, const Atom* atom,
                                                     const uint8_t* script, Handle vars, fred* value) {
    if (o.literal) return numbercell(&o.number, value);
    const Handle found = rowwordcell(o, atom, script, vars);
    if (found == nilhandle) {
        if (!validhandle(vars)) return 0;
        mainglobals.interpreter.missedword = atom;
        return kErrNoSuchVariable;
    }
    if (const fred* cell = handfred(found)) *value = *cell;
    return 0;
}

// The number cell a row operand holds, as readrowoperand reads it, when it holds a number and no text
// handle (a literal: null, its value in the row); false for any other operand.
[[gnu::always_inline]] inline bool rownumber(const CompiledRow::Operand& o, const Atom* atom,
                                             const uint8_t* script, Handle vars, const NSDecimal** out) {
    if (o.literal) {
        if (NSDecimalExponent(&o.number) < 0 || nsdisnanform(&o.number)) return false;
        *out = &o.number;
        return true;
    }
    const fred* c = rowwordfred(o, atom, script, vars);
    if (!c || (c->type != kFredInteger && c->type != kFredFraction) || c->texthand) return false;
    *out = &c->number;
    return true;
}

// The small whole number a row operand holds (rownumber, then nsdsmallwhole).
[[gnu::always_inline]] inline bool rowsmall(const CompiledRow::Operand& o, const Atom* atom,
                                            const uint8_t* script, Handle vars, int64_t* out) {
    if (o.literal) {
        *out = o.whole;
        return o.small;
    }
    const NSDecimal* d = nullptr;
    return rownumber(o, atom, script, vars, &d) && nsdsmallwhole(d, out);
}

// A row of "+", "-" and "*" over small whole numbers worked in machine integers, its steps in order:
// each of those decimal operations gives exactly that whole number, written as nsdpacksmall writes it,
// and reports no error. False when a step leaves the small whole numbers.
// A row of one operator has the one step of its first two operands (reducerow), worked without the loop.
[[gnu::always_inline]] inline bool wholesteps(const CompiledRow& row, int64_t* v) {
    if (row.pairs == 1) return wholeoperate(row.ops[0], v[0], v[1], &v[0]);
    for (int16_t k = 0; k < row.pairs; k++) {
        const CompiledRow::Step s = row.steps[k];
        if (!wholeoperate(row.ops[s.op], v[s.left], v[s.right], &v[s.left])) return false;
    }
    return true;
}
// The cell a row of small whole numbers answers: each operator's decimal call reports no error, and the
// result is made as numbercell makes it: a fresh integral cell. The reports are the caller's to make
// (clearmathresults).
[[gnu::always_inline]] inline void wholerowcell(int64_t whole, fred* value) {
    *value = fred{};
    value->kind = kFredOwner;
    value->type = kFredInteger;
    nsdpacksmall(&value->number, whole < 0, whole < 0 ? 0ull - uint64_t(whole) : uint64_t(whole), 0);
}
// A row of arithmetic operators whose operands all hold numbers, reduced as rowreduce reduces it but
// in decimals, each operator's result made a number as numbercell makes it (the first operand's cell for
// the results that land there, a scratch cell for the others): the same decimal calls in the same order,
// the same results reported and the same cell. A row of small whole numbers is worked in machine
// integers, its results reported as the decimal calls report them. -1000 (not taken) before anything is
// changed but the missed word (cleared, as reading the operands clears it) for any other row.
int16_t numberrow(const Atom* op, const uint8_t* script, Handle vars, const fred* first,
                  const CompiledRow& row, fred* value) {
    if (!row.arithmetic || (first->type != kFredInteger && first->type != kFredFraction) || first->texthand)
        return kErrNotHandled;
    mainglobals.interpreter.missedword = nullptr;
    NSDecimal nums[kRowPairs + 1];
    nums[0] = first->number;
    for (int16_t k = 0; k < row.pairs; k++) {
        const NSDecimal* d = nullptr;
        if (!rownumber(row.operands[k], op + row.operands[k].at, script, vars, &d)) return kErrNotHandled;
        nums[k + 1] = *d;
    }
    if (row.wholeable) {
        int64_t v[kRowPairs + 1];
        bool small = true;
        for (int16_t k = 0; k <= row.pairs && small; k++) small = nsdsmallwhole(&nums[k], &v[k]);
        if (small && wholesteps(row, v)) {
            clearmathresults(row.pairs);
            wholerowcell(v[0], value);
            return 0;
        }
    }
    fred cell = *first, scratch{};
    for (int16_t k = 0; k < row.pairs; k++) {
        const CompiledRow::Step s = row.steps[k];
        NSDecimal result{};
        nsdresult(decimaloperate(row.ops[s.op], &result, &nums[s.left], &nums[s.right]));
        fred* into = s.left == 0 ? &cell : &scratch;
        if (const int16_t e = numbercell(&result, into)) return e;
        nums[s.left] = into->number;
    }
    *value = cell;
    return 0;
}
// The truth of a row's one comparison (CompiledRow::comparison) of two numbers whose raw compare
// (comparedecimals) is r: equality by it, an order as lowcomp answers it for r.
[[gnu::always_inline]] inline int16_t comparisonflag(int32_t id, int r) {
    if (id == atom_is || id == atom_aint) return (r == 0) == (id == atom_is);
    return orderflag(id, r);
}
// The truth of a row's comparison `id` whose raw compare is r, made of the number cell `c`: its owned
// copy made the truth value as booltofred makes it (an owned cell is never read-only), the missed word
// cleared as reading the operand clears it.
[[gnu::always_inline]] inline void truthcell(const fred* c, int32_t id, int r, fred* value) {
    mainglobals.interpreter.missedword = nullptr;
    *value = *c;
    value->kind = kFredOwner;
    value->target = nilhandle;
    value->type = kFredBool;
    value->flag = comparisonflag(id, r) != 0;
}
// A row of one comparison (CompiledRow::comparison) after a number cell `c` with no text handle,
// compared as compareoperate compares two numbers: their decimals by nsdCompare (a small whole literal's
// value is the row's already, compared as comparedecimals compares two small whole numbers), the cell's
// owned copy made the truth value as booltofred makes it, the missed word cleared as reading the operand
// clears it. False, nothing changed, when the row's operand holds no such number.
[[gnu::always_inline]] inline bool comparisoncell(const fred* c, const CompiledRow& row, const Atom* op,
                                                  const uint8_t* script, Handle vars, fred* value) {
    const CompiledRow::Operand& o = row.operands[0];
    int64_t x = 0;
    int r = 0;
    if (o.literal && o.small && nsdsmallwhole(&c->number, &x)) {
        r = (x > o.whole) - (x < o.whole);
    } else {
        const NSDecimal* d = nullptr;
        if (!rownumber(o, op + o.at, script, vars, &d)) return false;
        NSDecimal a = c->number;
        NSDecimal b = *d;
        r = comparedecimals(&a, &b);
    }
    truthcell(c, row.ops[0], r, value);
    return true;
}
// A comparison row after the first operand (an owned cell, the caller's until this is called) holding a
// number with no text handle, as comparisoncell compares it. -1000 (not taken) before anything is changed
// for any other row.
int16_t comparerow(const Atom* op, const uint8_t* script, Handle vars, const fred* first,
                   const CompiledRow& row, fred* value) {
    if (!row.comparison || (first->type != kFredInteger && first->type != kFredFraction) || first->texthand)
        return kErrNotHandled;
    return comparisoncell(first, row, op, script, vars, value) ? 0 : kErrNotHandled;
}
// Releases the cells [first, last] as releaseentries releases stack entries.
void releasecells(fred* cells, int16_t first, int16_t last) {
    for (int16_t i = first; i <= last; i++)
        if (cells[i].kind != kFredReleased && !fredisblank(&cells[i])) disposfred(&cells[i]);
}
// Reduces a row after the first operand (an owned cell, the caller's until this is called) as the
// operand stack would: the operands read left to right and copied, then the operators applied by class,
// each right operand released as its operator runs; the same errors, and the same names in an error's
// message. The stack's depth stays where it was, as the general path leaves it. A row of numbers is
// numberrow's.
int16_t rowreduce(const Atom* op, const uint8_t* script, Handle vars, const fred* first,
                  const CompiledRow& row, fred* value) {
    if (const int16_t r = numberrow(op, script, vars, first, row, value); r != kErrNotHandled) return r;
    if (const int16_t r = comparerow(op, script, vars, first, row, value); r != kErrNotHandled) return r;
    fred cells[kRowPairs + 1];
    cells[0] = *first;
    for (int16_t k = 0; k < row.pairs; k++) {
        const Atom* at = op + row.operands[k].at;
        cells[k + 1] = fred{};
        mainglobals.interpreter.missedword = nullptr;
        if (int16_t err = readrowoperand(row.operands[k], at, script, vars, &cells[k + 1])) {
            if (err == kErrNoSuchVariable && mainglobals.interpreter.missedword == at)
                errorwords(err, at, at - 1, script);
            releasecells(cells, 0, k);
            return err;
        }
        copyfred(&cells[k + 1]);
    }
    for (int16_t k = 0; k < row.pairs; k++) {
        const CompiledRow::Step s = row.steps[k];
        const int16_t e = operate(&cells[s.left], row.ops[s.op], &cells[s.right]);
        disposfred(&cells[s.right]);  // leaves the cell released
        if (e) {
            releasecells(cells, 0, row.pairs);
            return e;
        }
    }
    *value = cells[0];
    return 0;
}
// The row the operator `op` begins: the running frame's kept one when `op` lies in its block and `vars`
// is its table, else read here into *local; null when the atoms from `op` are no row.
[[gnu::always_inline]] inline const CompiledRow* rowat(Atom* op, const uint8_t* script, Handle vars,
                                                       CompiledRow* local) {
    bool known = false;
    const CompiledRow* kept = keptrow(op, vars, &known);
    if (known) return kept;
    return compilerow(op, script, local) ? local : nullptr;
}

// The value layer's hooks: `target` is the address of the variable table's handle, or null.
Handle tablefrom(const void* target) {
    return target ? *static_cast<const Handle*>(target) : nilhandle;
}

}  // namespace

bool spelleddecimal(const Atom* atom, const uint8_t* script, NSDecimal* out) {
    Str255 s;
    if (atom->text) {
        std::memcpy(s, atom->text, size_t(atom->text[0]) + 1);
    } else {
        const int32_t n = atom->length < 0 ? 0 : atom->length > 255 ? 255 : atom->length;
        s[0] = uint8_t(n);
        if (n && script) std::memcpy(s + 1, script + atom->offset, size_t(n));
    }
    return stringtonsdecimal(s, out) == 0;
}

int32_t scancallspan(const Atom* atom) {
    int32_t at = 1, depth = 0;
    do {
        const int32_t id = atom[at].id;
        if (id == atom_endofline || id == atom_endofhand) return 0;
        if (id == atom_leftparn) depth++;
        if (id == atom_rightparn) depth--;
        at++;
    } while (depth > 0);
    return at;
}

bool compilerow(Atom* op, const uint8_t* script, CompiledRow* row) {
    // The row's form first, which ends most tries; then what is read of its operands.
    int32_t at = 0;
    int16_t pairs = 0;
    int16_t places[kRowPairs];
    while (isatomoperator(op[at].id)) {
        if (pairs == kRowPairs) return false;
        row->ops[pairs] = foldoperator(op, &at);
        if (!simpleoperand(op + at)) return false;
        places[pairs++] = int16_t(at++);
    }
    if (pairs == 0) return false;
    bool arithmetic = true, wholeable = true;
    for (int16_t k = 0; k < pairs; k++) {
        if (!compileoperand(op + places[k], script, places[k], &row->operands[k])) return false;
        const int32_t id = row->ops[k];
        arithmetic = arithmetic && isarithmetic(id);
        wholeable = wholeable && (id == atom_plus || id == atom_minus || id == atom_mult);
    }
    row->firstsimple = simpleoperand(op - 1) && compileoperand(op - 1, script, -1, &row->first);
    row->pairs = pairs;
    row->count = int16_t(at);
    row->arithmetic = arithmetic;
    row->wholeable = arithmetic && wholeable;
    const int32_t only = row->ops[0];
    row->comparison =
        pairs == 1 && (only == atom_lessthan || only == atom_greathan || only == atom_lessequal ||
                       only == atom_greatequal || only == atom_is || only == atom_aint);
    row->wordandwhole = pairs == 1 && row->firstsimple && !row->first.literal && row->operands[0].literal &&
                        row->operands[0].small && (row->comparison || row->wholeable);
    int16_t classes[kRowPairs];
    for (int16_t k = 0; k < pairs; k++) classes[k] = operatorclass(row->ops[k]);
    int16_t steps = 0;
    reducerow(pairs, classes, [&](int16_t o, int16_t l, int16_t r) {
        row->steps[steps++] = CompiledRow::Step{int8_t(o), int8_t(l), int8_t(r)};
    });
    return true;
}

int16_t listhook(ScriptContext* ctx, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                 fred* cell) {
    return expression(reinterpret_cast<HierSlot*>(ctx), atoms, script, tablefrom(target), count, cell);
}
int16_t offsethook(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target, int32_t* used,
                   fred* cell) {
    return borrowexpression(reinterpret_cast<HierSlot*>(ctx), const_cast<Atom*>(atoms), script,
                            tablefrom(target), used, cell);
}

namespace {
// Whether the atoms from `a` to the next comma or closing bracket hold no bracket, operator or comma:
// read as an expression they could only be one reference, and reading it runs nothing.
bool plainoperand(const Atom* a) {
    for (;; a++) {
        if (a->id == atom_rightparn || a->id == atom_comma) return true;
        if (a->id == atom_leftparn || isatomoperator(a->id) || a->id == atom_endofline ||
            a->id == atom_endofhand)
            return false;
    }
}

// heldfieldhook's work for a field's reference, out of line so that the haystacks of other forms, the
// most common, pay only for the look at their first atoms.
[[gnu::noinline]] int16_t readheldfield(ScriptContext* ctx, Atom* a, const uint8_t* script, fred* target,
                                        HeldTextReader reader, void* data) {
    ObjectDescriptor desc{};
    HeldText text{};
    int32_t used = 0;
    if (holdfieldtext(reinterpret_cast<HierSlot*>(ctx), a, script, tablefrom(target), &used, &desc, &text) !=
        0)
        return kErrNotHandled;
    // A reference that ends before the operand does is an expression the evaluator reads.
    int16_t answer = kErrNotHandled;
    if (a[used].id == atom_comma || a[used].id == atom_rightparn) {
        const uint8_t* base = text.end > text.start ? HandlePtr(text.home) : nullptr;
        answer = reader(base ? base + text.start : nullptr, base ? text.end - text.start : 0, used, data);
    }
    writeobj(&desc);
    return answer;
}
}  // namespace

int16_t heldfieldhook(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target,
                      HeldTextReader reader, void* data) {
    Atom* a = const_cast<Atom*>(atoms);
    if (!isfieldfactor(a) || !plainoperand(a)) return kErrNotHandled;
    return readheldfield(ctx, a, script, target, reader, data);
}

int16_t operatorclass(int32_t op) {
    return isatomoperator(op) ? opclasses[op - atom_firstoperator] : -1;
}

int16_t initeval() {
    if (!validhandle(mainglobals.interpreter.operandstack)) {
        mainglobals.interpreter.operandstack = NewHandleClear(Size(operandstacksize * sizeof(OperandEntry)));
        if (!validhandle(mainglobals.interpreter.operandstack)) return kErrNoMemory;
    }
    mainglobals.interpreter.exprdepth = -1;
    return 0;
}

void reseteval() {
    if (validhandle(mainglobals.interpreter.operandstack) && mainglobals.interpreter.exprdepth >= 0)
        releaseentries(0, mainglobals.interpreter.exprdepth);
    mainglobals.interpreter.exprdepth = -1;
}

// A row of small whole numbers after a simple first operand (CompiledRow::firstsimple), worked as
// rowreduce and numberrow work it but with no cell read for its operands: true with the cell and count
// numberrow's reduction gives, each arithmetic operator's decimal call reported as it reports (the
// result text emptied when math results are on, clearmathresults). A comparison after a
// word holding a number with no text handle is comparisoncell's, the word's cell read in place (its owned
// copy has no handles, as readoperand and copyfred would leave it). False, nothing changed but the
// look-ups' kept answers, for any other row, which the evaluator then reads from its first operand on.
// `expression`'s entry checks are made.
[[gnu::always_inline]] inline bool wholerow(const CompiledRow* row, Atom* atom, const uint8_t* script,
                                            Handle vartable, int32_t* count, fred* value) {
    if (!row || !row->firstsimple ||
        mainglobals.interpreter.exprdepth + 2 * row->pairs + 1 > operandstacksize - 1)
        return false;
    if (row->comparison && !row->first.literal) {
        const fred* c = rowwordfred(row->first, atom, script, vartable);
        if (!c || (c->type != kFredInteger && c->type != kFredFraction) || c->texthand ||
            !comparisoncell(c, *row, atom + 1, script, vartable, value))
            return false;
        *count = 1 + row->count;
        return true;
    }
    if (!row->wholeable) return false;
    int64_t v[kRowPairs + 1];
    // Every row has at least one operator: its first two operands are read before the loop.
    if (!rowsmall(row->first, atom, script, vartable, &v[0]) ||
        !rowsmall(row->operands[0], atom + 1 + row->operands[0].at, script, vartable, &v[1]))
        return false;
    for (int16_t k = 1; k < row->pairs; k++)
        if (!rowsmall(row->operands[k], atom + 1 + row->operands[k].at, script, vartable, &v[k + 1]))
            return false;
    if (!wholesteps(*row, v)) return false;
    if (mainglobals.valuecore.allowmathresults) clearresults(row->pairs);
    mainglobals.interpreter.missedword = nullptr;
    wholerowcell(v[0], value);
    *count = 1 + row->count;
    return true;
}

// An expression whose first operand names nothing: the word's own text, one atom, counted as a bare word.
[[gnu::always_inline]] inline int16_t barewordvalue(Atom* atom, const uint8_t* script, int32_t* count,
                                                    fred* value) {
    mainglobals.interpreter.barewords++;
    *count = 1;
    return atomtonewfred(atom, script, value);
}

// The span of the call a plain word before an opening bracket begins, when it is the whole expression:
// the running handler's form holds its span, and neither a via part nor an operator follows it. 0 for
// any other expression. The word and its bracket are the caller's to have seen.
[[gnu::always_inline]] inline int32_t wholecall(const Atom* atom) {
    const int32_t span = compiledspan(atom + 1);
    if (span <= 0 || atom[span].id == atom_via || isatomoperator(atom[span].id)) return 0;
    return span;
}

namespace {
int16_t operandsexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                           int32_t* count, fred* value);

// `expression` for a row after a simple first operand, once the entry checks pass: the row worked by
// wholerow, else the operands read. A row the running handler's form does not hold is read here, out of
// line (its record is large, and most rows are the form's).
[[gnu::noinline]] int16_t unkeptrowexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                              Handle vartable, int32_t* count, fred* value) {
    CompiledRow local;
    const CompiledRow* row = compilerow(atom + 1, script, &local) ? &local : nullptr;
    if (wholerow(row, atom, script, vartable, count, value)) return 0;
    return operandsexpression(context, atom, script, vartable, count, value);
}
[[gnu::noinline, gnu::hot]] int16_t rowexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                  Handle vartable, int32_t* count, fred* value) {
    bool known = false;
    const CompiledRow* row = keptrow(atom + 1, vartable, &known);
    if (!known) return unkeptrowexpression(context, atom, script, vartable, count, value);
    if (wholerow(row, atom, script, vartable, count, value)) return 0;
    return operandsexpression(context, atom, script, vartable, count, value);
}

// callexpression's send of a call that is the whole expression, its span in *count: its value is made in
// the caller's blank cell, as the expression would copy it there from its first operand. On an error the
// cell is blank again and the count 0, as the expression leaves them, and a call that answers "no such
// variable" is its name's text, as a first operand that names nothing is.
[[gnu::noinline, gnu::hot]] int16_t wholecallexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                        Handle vartable, int32_t* count, fred* value) {
    const int16_t err = hooks().sendfunction(context, atom, script, vartable, value);
    if (err == 0) {
        if (value->kind != kFredOwner) copyfred(value);
        return 0;
    }
    *value = fred{};
    *count = 0;
    return err == kErrNoSuchVariable ? barewordvalue(atom, script, count, value) : err;
}
// `expression` for a plain word before an opening bracket, once the entry checks pass: a call that is the
// whole expression (wholecall) is sent by wholecallexpression, any other expression is the operands'. The
// test is made before any register is saved, so that a call that is only the first operand goes to the
// operands at once.
[[gnu::noinline, gnu::hot]] int16_t callexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                   Handle vartable, int32_t* count, fred* value) {
    const int32_t span = wholecall(atom);
    if (span <= 0) return operandsexpression(context, atom, script, vartable, count, value);
    *count = span;
    return wholecallexpression(context, atom, script, vartable, count, value);
}

// `expression` once its entry checks pass: a row's, a call's or the operands' own reading.
[[gnu::always_inline]] inline int16_t readyexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                      Handle vartable, int32_t* count, fred* value) {
    if (simpleoperand(atom) && isatomoperator(atom[1].id))
        return rowexpression(context, atom, script, vartable, count, value);
    if ((atom->id == atom_unknown || atom->id == atom_variable) && atom[1].id == atom_leftparn)
        return callexpression(context, atom, script, vartable, count, value);
    return operandsexpression(context, atom, script, vartable, count, value);
}

// `expression` when the operand stack is still to be made.
[[gnu::noinline]] int16_t freshexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                          Handle vartable, int32_t* count, fred* value) {
    if (int16_t err = initeval()) return err;
    return readyexpression(context, atom, script, vartable, count, value);
}

// `expression` after its count is cleared: the entry checks, then the expression read.
[[gnu::always_inline]] inline int16_t checkedexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                        Handle vartable, int32_t* count, fred* value) {
    if (stackshort()) return kErrNoStack;
    if (mainglobals.interpreter.exprdepth > operandstacksize - 2) return kErrTooComplex;
    if (atom->id == atom_endofline) return kErrNoExpression;
    // The stack, once made, is kept for the life of the process: only a test's start-up check gives it
    // back, and sets the field nil.
    if (mainglobals.interpreter.operandstack == nilhandle)
        return freshexpression(context, atom, script, vartable, count, value);
    return readyexpression(context, atom, script, vartable, count, value);
}

// `expression` on a thread whose stack floor is not derived yet: the stack check derives it first.
[[gnu::noinline]] int16_t flooredexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                            Handle vartable, int32_t* count, fred* value) {
    return checkedexpression(context, atom, script, vartable, count, value);
}
}  // namespace

namespace {
// keptrowexpression for every row but those its own steps answer.
[[gnu::noinline, gnu::hot]] int16_t keptrowreduce(HierSlot* context, Atom* atom, const uint8_t* script,
                                                  Handle vartable, const CompiledRow* row, int32_t* count,
                                                  fred* value) {
    // The entry's own steps where it would take another way: a stack floor not derived yet or an
    // operand stack not made yet.
    if (mainglobals.interpreter.stackfloor == 0 || mainglobals.interpreter.operandstack == nilhandle)
        return expression(context, atom, script, vartable, count, value);
    *count = 0;
    if (stackshort()) return kErrNoStack;
    if (mainglobals.interpreter.exprdepth > operandstacksize - 2) return kErrTooComplex;
    if (wholerow(row, atom, script, vartable, count, value)) return 0;
    return operandsexpression(context, atom, script, vartable, count, value);
}
}  // namespace

namespace {
// The word's cell of a row its own steps answer (CompiledRow::wordandwhole), and the small whole number
// it holds in *x, once the evaluator's entry checks pass as those steps need them (a stack floor derived,
// an operand stack made and the room of the row's entries on it, the machine stack); null for any other
// row or state, or a word that holds no such number. The stack is measured in the caller's frame.
[[gnu::always_inline]] inline const fred* wordandwholecell(const CompiledRow* row, Handle vartable,
                                                           int64_t* x) {
    const InterpreterState& in = mainglobals.interpreter;
    if (!row || !row->wordandwhole || row->first.slot < 0 ||
        (!row->comparison && mainglobals.valuecore.allowmathresults) || in.stackfloor == 0 ||
        in.operandstack == nilhandle || in.exprdepth > operandstacksize - 4 || stackshort())
        return nullptr;
    const fred* c = slotfred(*runningframe(), row->first.slot);
    if (!c || (c->type != kFredInteger && c->type != kFredFraction) || c->texthand ||
        !nsdsmallwhole(&c->number, x))
        return nullptr;
    return c;
}
}  // namespace

// The commonest row answered in its own steps, which make no call but the last: one operator after a
// word at its slot that holds a small whole number, and a small whole literal, compared, or added,
// subtracted or multiplied while math results are off, with the same value and count that wholerow
// makes of it. Any other row, and one whose numbers leave the small whole numbers, is keptrowreduce's.
[[gnu::hot]] int16_t keptrowexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                       const CompiledRow* row, int32_t* count, fred* value) {
    int64_t x = 0, z = 0;
    const fred* c = wordandwholecell(row, vartable, &x);
    if (!c) return keptrowreduce(context, atom, script, vartable, row, count, value);
    const int64_t y = row->operands[0].whole;
    if (row->comparison) {
        truthcell(c, row->ops[0], (x > y) - (x < y), value);
    } else if (wholeoperate(row->ops[0], x, y, &z)) {
        mainglobals.interpreter.missedword = nullptr;
        wholerowcell(z, value);
    } else {
        return keptrowreduce(context, atom, script, vartable, row, count, value);
    }
    *count = 1 + row->count;
    return 0;
}

bool keptrowstore(Handle vartable, const CompiledRow* row, int32_t* count, fred* cell) {
    int64_t x = 0, z = 0;
    const fred* c = row && !row->comparison ? wordandwholecell(row, vartable, &x) : nullptr;
    if (!c || !wholeoperate(row->ops[0], x, row->operands[0].whole, &z)) return false;
    mainglobals.interpreter.missedword = nullptr;
    cell->type = kFredInteger;
    nsdpacksmall(&cell->number, z < 0, z < 0 ? 0ull - uint64_t(z) : uint64_t(z), 0);
    *count = 1 + row->count;
    return true;
}

bool keptrowtruth(Handle vartable, const CompiledRow* row, int32_t* count, int16_t* truth) {
    int64_t x = 0;
    const fred* c = row && row->comparison ? wordandwholecell(row, vartable, &x) : nullptr;
    if (!c) return false;
    const int64_t y = row->operands[0].whole;
    mainglobals.interpreter.missedword = nullptr;
    *truth = comparisonflag(row->ops[0], (x > y) - (x < y)) != 0 ? 1 : 0;
    *count = 1 + row->count;
    return true;
}

// The evaluator's entry points are marked hot: the compiler then takes every block of them for one run
// often, where its own guess takes the blocks behind several tests for rare ones and clears or copies
// a cell there with a string instruction, whose start-up costs more than the whole of a short row.
// The entry itself makes no call but as its last step, so that it saves no registers: the forms that
// need one are made out of line, and so is the stack check's first use on a thread, which derives the
// stack floor.
[[gnu::hot]] int16_t expression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                int32_t* count, fred* value) {
    *count = 0;
    if (mainglobals.interpreter.stackfloor == 0)
        return flooredexpression(context, atom, script, vartable, count, value);
    return checkedexpression(context, atom, script, vartable, count, value);
}

namespace {
// `expression` from its first operand on, once the entry checks pass and no whole form took it.
// The first operand is read into the caller's cell itself, where the expression's value is made: a lone
// operand is then the value as it stands, and one operator's result lands there. Every error leaves the
// cell blank, as the caller handed it.
[[gnu::noinline, gnu::hot]] int16_t operandsexpression(HierSlot* context, Atom* atom, const uint8_t* script,
                                                       Handle vartable, int32_t* count, fred* value) {
    fred* const first = value;
    *first = fred{};
    int32_t n = 0;
    int16_t err = readoperand(context, atom, script, vartable, &n, first);
    if (err == kErrNoSuchVariable) return barewordvalue(atom, script, count, value);
    if (err) {
        *value = fred{};
        return err;
    }
    if (first->kind != kFredOwner) copyfred(first);
    int32_t at = n;
    if (!isatomoperator(atom[at].id)) {
        *count = at;
        return 0;
    }

    const int16_t saved = mainglobals.interpreter.exprdepth;
    // A short row of simple operands is reduced in local cells when the stack could hold it (its
    // first operand, then an operator and an operand for each pair); one it could not hold takes the
    // general path, which answers "too complex" as it always has.
    {
        CompiledRow local;
        if (const CompiledRow* row = rowat(atom + at, script, vartable, &local);
            row && saved + 2 * row->pairs + 1 <= operandstacksize - 1) {
            // The row reads its first operand before it writes the value, and releases its own copy of
            // it on an error.
            if (int16_t err = rowreduce(atom + at, script, vartable, first, *row, value)) {
                *value = fred{};
                return err;
            }
            *count = at + row->count;
            return 0;
        }
    }

    // An operator's operand read at `at` into a blank cell and made the evaluator's own, its atoms n.
    auto readpaired = [&](fred* operand) -> int16_t {
        n = 0;
        mainglobals.interpreter.missedword = nullptr;
        if (int16_t e = readoperand(context, atom + at, script, vartable, &n, operand); e != 0) {
            // An operand that names nothing or is missing (its own lookup failed, not one inside it):
            // the message names it and the operator it follows.
            if (e == kErrNoSuchVariable && mainglobals.interpreter.missedword == atom + at)
                errorwords(e, atom + at, atom + at - 1, script);
            return e;
        }
        if (operand->kind != kFredOwner) copyfred(operand);
        return 0;
    };

    // The first operator and its operand are held in this frame's cells beside the first operand: the
    // operand stack takes the three as its entries only when another operator follows. Meanwhile its
    // depth stands where those entries would raise it, so that what the operand evaluates finds the
    // same room, and a pair the stack could not hold answers "too complex" where an entry would not fit.
    const int16_t base = int16_t(saved + 1);
    constexpr int16_t top = operandstacksize - 1;
    if (base + 1 > top) {
        disposfred(first);
        *value = fred{};
        return kErrTooComplex;
    }
    const int32_t op = foldoperator(atom, &at);
    mainglobals.interpreter.exprdepth = int16_t(base + 1);
    fred second{};
    if ((err = readpaired(&second)) == 0 && base + 2 > top) {
        disposfred(&second);
        err = kErrTooComplex;
    }
    if (err) {
        disposfred(first);
        *value = fred{};
        mainglobals.interpreter.exprdepth = saved;
        return err;
    }
    at += n;
    if (!isatomoperator(atom[at].id)) {
        // One operator, applied as the reduction below applies it, at the depth of the three entries.
        mainglobals.interpreter.exprdepth = int16_t(base + 2);
        err = operate(first, op, &second);
        disposfred(&second);
        mainglobals.interpreter.exprdepth = saved;
        if (err) {
            disposfred(first);
            *value = fred{};
            return err;
        }
        *count = at;
        return 0;
    }

    // Collect the rest of the row: (operator, operand) pairs after the first pair's entries. The operand
    // stack is never resized, so its block stays where it is while factors and operators run.
    OperandEntry* const st = entryat(0);
    mainglobals.interpreter.exprdepth = saved;
    // The stack's entry owns the first operand from here: the caller's cell is written again only with
    // the value, or left blank on an error.
    pushentry(st, 0, first);
    pushentry(st, op, nullptr);
    pushentry(st, 0, &second);
    auto fail = [&](int16_t code) {
        if (mainglobals.interpreter.exprdepth >= base)
            releaseentries(base, mainglobals.interpreter.exprdepth);
        mainglobals.interpreter.exprdepth = saved;
        *value = fred{};
        return code;
    };
    int16_t pairs = 1;
    while (isatomoperator(atom[at].id)) {
        const int32_t next = foldoperator(atom, &at);
        if (!pushentry(st, next, nullptr)) return fail(kErrTooComplex);
        fred operand{};
        if ((err = readpaired(&operand)) != 0) return fail(err);
        if (!pushentry(st, 0, &operand)) {
            disposfred(&operand);
            return fail(kErrTooComplex);
        }
        at += n;
        pairs++;
    }

    // Reduce by class: pending operators and operand positions, as entry indices.
    int16_t ops[operandstacksize], vals[operandstacksize];
    int16_t nops = 0, nvals = 0;
    auto apply = [&]() -> int16_t {
        const int16_t opat = ops[--nops];
        const int16_t r = vals[--nvals];
        const int16_t l = vals[nvals - 1];
        const int16_t e = operate(&st[l].value, st[opat].op, &st[r].value);
        disposfred(&st[r].value);  // leaves the entry released
        return e;
    };
    vals[nvals++] = base;
    for (int16_t k = 1; k <= pairs; k++) {
        const int16_t opat = int16_t(base + 2 * k - 1);
        const int16_t cls = operatorclass(st[opat].op);
        while (nops > 0) {
            const int16_t top = operatorclass(st[ops[nops - 1]].op);
            if (top < cls || (top == 8 && cls == 8)) break;
            if ((err = apply()) != 0) return fail(err);
        }
        ops[nops++] = opat;
        vals[nvals++] = int16_t(opat + 1);
    }
    while (nops > 0)
        if ((err = apply()) != 0) return fail(err);

    // Every entry above the first was released as its operator ran.
    *value = st[base].value;
    st[base].value.kind = kFredReleased;
    mainglobals.interpreter.exprdepth = saved;
    *count = at;
    return 0;
}
}  // namespace

bool wholeliteral(const Atom* atom, NSDecimal* out) {
    return literalwhole(atom, out);
}

int16_t borrowexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* count, fred* value) {
    // Only a plain word that is no call and has no operator after it is read in place; everything
    // else, and a word that names no variable, takes the whole evaluation.
    const int32_t id = atom->id;
    // A quoted literal alone is its own new text, as the evaluation makes it, once `expression`'s entry
    // checks would pass: the cell factor makes is owned already, so the copy would do nothing.
    if (id == atom_strdata && !isatomoperator(atom[1].id) && expressionready()) {
        fred cell{};
        const int16_t err = quotetonewfred(atom, script, &cell);
        *count = err ? 0 : 1;
        if (err == 0) *value = cell;
        return err;
    }
    if ((id == atom_unknown || id == atom_variable) && atom[1].id != atom_leftparn &&
        !isatomoperator(atom[1].id) && validhandle(vartable) && !stackshort()) {
        // The variable's cell is copied once, straight into the answer.
        *value = fred{};
        if (variable(atom, script, vartable, value) == 0) {
            value->kind = kFredView;
            value->target = nilhandle;
            *count = 1;
            return 0;
        }
    }
    return expression(context, atom, script, vartable, count, value);
}

int16_t operate(fred* left, int32_t op, fred* right) {
    if ((op == atom_concat || op == atom_catspace) && joinshort(left, right, op == atom_catspace)) return 0;
    switch (op) {
    case atom_minus:
    case atom_power:
    case atom_mult:
    case atom_dividedby:
    case atom_div:
    case atom_mod:
    case atom_plus:
        return arithmetic(left, op, right);
    case atom_concat:
        return fredandfred(right, left) ? kErrNoMemory : 0;
    case atom_catspace:
        appendcharfred(left, ' ');
        return fredandfred(right, left) ? kErrNoMemory : 0;
    case atom_lessthan:
    case atom_greathan:
    case atom_lessequal:
    case atom_greatequal:
    case atom_contains:
    case atom_isnotin:
    case atom_isin:
    case atom_is:
    case atom_aint:
    case atom_starts:
    case atom_ends:
        return compareoperate(left, op, right);
    case atom_and:
    case atom_or: {
        int16_t a = 0, b = 0;
        if (int16_t err = fredtobool(left, &a)) return err;
        if (int16_t err = fredtobool(right, &b)) return err;
        return settruth(left, op == atom_and ? (a && b) : (a || b));
    }
    case atom_iswithin:
    case atom_notwithin:
        return within(left, op, right);
    default:
        return 0;  // "not", "there" and the there-is ids change nothing
    }
}

[[gnu::hot]] int16_t factor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                            int32_t* count, fred* value) {
    *count = 1;
    // Many forms reach factor again without passing through `expression`: unary operators, "the length
    // of the length of ...", "there is a card there is a card ...", "field field ... 1", "the first char
    // of the first char of ...", through the functions, properties and object references that read one
    // factor. Each link checks the machine stack here, so a chain of any length answers 50 instead of
    // overflowing the stack.
    if (stackshort()) return kErrNoStack;
    const int32_t id = atom->id;
    const int32_t next = id == atom_endofline || id == atom_endofhand ? atom_endofline : atom[1].id;
    // A plain word is a call when "(" follows, else a variable; no other form starts with one.
    if (id == atom_unknown || id == atom_variable) {
        if (next == atom_leftparn) return functioncall(context, atom, script, vartable, count, value);
        return variable(atom, script, vartable, value);
    }
    // So is a function's word: none of the forms below begins with one before "(".
    if (next == atom_leftparn && isatomfunction(id))
        return functioncall(context, atom, script, vartable, count, value);
    // "the" begins none of the forms below but those its own reading leaves (kErrNotHandled).
    if (id == atom_the && next != atom_endofline) {
        int16_t err = theform(context, atom, script, vartable, count, value);
        if (err != kErrNotHandled) return err;
    }
    if (id == atom_minus) return unaryminus(context, atom, script, vartable, count, value);
    if (id == atom_not) return unarynot(context, atom, script, vartable, count, value);
    if (id == atom_there && next == atom_is) return thereis(context, atom, script, vartable, count, value);
    if (isatomconstant(id)) return hooks().constant(atom, count, value);
    if (id == atom_strdata) return quotetonewfred(atom, script, value);
    if (id == atom_numdata) return numberliteral(atom, script, value);
    if (id == atom_leftparn) return parenthesised(context, atom, script, vartable, count, value);
    if (id == atom_cell) return callhook(hooks().sourcecell, context, atom, script, vartable, count, value);
    if (isatomchunk(id)) return sourcechunk(context, atom, script, vartable, count, value);
    if (isfieldref(atom)) return objectcontents(context, atom, script, vartable, count, value);
    if (isatomordinal(id)) {
        if (isatomchunk(next)) return sourcechunk(context, atom, script, vartable, count, value);
        if (isfieldref(atom + 1)) return objectcontents(context, atom, script, vartable, count, value);
    }
    if (id == atom_message) {
        *count = 1 + msgtail(atom + 1);
        return messagebox(value);
    }
    if (id == atom_selection) return selectiontext(value);
    if (next == atom_of) {
        if (isatomproperty(id))
            return callhook(hooks().property, context, atom, script, vartable, count, value);
        if (isatomfunction(id))
            return callhook(hooks().sysfun, context, atom, script, vartable, count, value);
    }
    if (isatomnameform(id) && (next == atom_name || next == atom_id))
        return callhook(hooks().property, context, atom, script, vartable, count, value);
    if (next == atom_leftparn) return functioncall(context, atom, script, vartable, count, value);
    if (id == atom_me && context && context->level == 2)
        return referencecontents(context, context->owner, script, vartable, value);
    if (id == atom_target) {
        fred ref{};
        if (hooks().targettext(&ref) != 0) return variable(atom, script, vartable, value);
        Handle h{};
        fredtonewh(&ref, &h);
        int16_t err = referencecontents(context, h, script, vartable, value);
        if (err) {
            *value = ref;
            copyfred(value);
        } else {
            disposfred(&ref);
        }
        if (validhandle(h)) DisposeHandle(h);
        return 0;
    }
    // A function's word with its argument after it, but neither "of" nor "(" between, is a call the
    // function's handler refuses (49), unless a variable has the word's name.
    if (isatomfunction(id) && argumentstart(next) && validhandle(vartable) &&
        wordcell(atom, script, vartable) == nilhandle)
        return callhook(hooks().sysfun, context, atom, script, vartable, count, value);
    return variable(atom, script, vartable, value);
}

int16_t anyfact(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value) {
    int16_t err = factor(context, atom, script, vartable, count, value);
    if (err != kErrNoSuchVariable) return err;
    *count = 1;
    return atomtonewfred(atom, script, value);
}

int16_t miniexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       fred* value) {
    (void)context;
    (void)vartable;
    const int32_t op = atom[1].id;
    if (atom[0].id != atom_numdata || atom[2].id != atom_numdata ||
        (op != atom_plus && op != atom_minus && op != atom_mult && op != atom_dividedby))
        return 1;
    NSDecimal a{}, b{}, r{};
    if (!literaldecimal(atom, script, &a) || !literaldecimal(atom + 2, script, &b)) return kErrNotDecimal;
    switch (op) {
    case atom_plus:
        nsdAdd(&r, &a, &b, NSRoundBankers);
        break;
    case atom_minus:
        nsdSubtract(&r, &a, &b, NSRoundBankers);
        break;
    case atom_mult:
        nsdMultiply(&r, &a, &b, NSRoundBankers);
        break;
    default:
        nsdDivide(&r, &a, &b, NSRoundBankers);
        break;
    }
    nsdecimaltonewfred(&r, value);
    value->type = kFredFraction;
    *count += 3;
    return 0;
}

namespace {

// A full expression's value converted into *out by `convert`, the value freed.
template <typename T>
int16_t expressionas(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                     int16_t (*convert)(fred*, T*), T* out) {
    fred v{};
    if (int16_t err = expression(context, atom, script, vartable, count, &v)) return err;
    const int16_t err = convert(&v, out);
    disposfred(&v);
    return err;
}

}  // namespace

int16_t expressionlong(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       int32_t* n) {
    return expressionas(context, atom, script, vartable, count, fredtolong, n);
}

int16_t expressiontext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       Handle* text) {
    return expressionas(context, atom, script, vartable, count, fredtonewh, text);
}

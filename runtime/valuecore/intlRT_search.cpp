// Two-byte searches and the offset functions. The comparisons run in place: in two-byte mode a lead
// byte of the text asks for both of its bytes in the pattern, exactly; every other byte compares under
// the case rule.
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/atomids.h"
#include "runtime/types/chartables.h"
#include "runtime/types/atom.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/valuecoreown.h"

#include <algorithm>
#include <cstring>

namespace {

// The pattern against the text at a candidate, under the two-byte rule when `two`.
bool matches(const uint8_t* t, const uint8_t* p, int32_t n, bool two) {
    if (!two) return equalchars(t, p, n);
    int32_t i = 0;
    while (i < n) {
        if (intlleadbyte(t[i])) {
            if (i + 1 >= n || t[i] != p[i] || t[i + 1] != p[i + 1]) return false;
            i += 2;
        } else {
            if (lowertable[t[i]] != lowertable[p[i]]) return false;
            i++;
        }
    }
    return true;
}

inline bool boundarybefore(const uint8_t* t, int32_t i, uint8_t first) {
    return i == 0 || wordchar[t[i - 1]] != wordchar[first];
}

inline int32_t step(const uint8_t* t, int32_t i, bool two) {
    return two ? intlcharsize(t, i) : 1;
}

// The first candidate from `from` at which the needle matches: its byte offset, with *tried the number
// of candidates tried up to and including it (characters in two-byte mode); -1 when none matches.
int32_t forward(const uint8_t* hay, int32_t haylen, int32_t from, const uint8_t* needle, int32_t n, bool two,
                int32_t* tried) {
    *tried = 0;
    if (n == 0) {
        *tried = 1;
        return from;
    }
    if (!two) {
        if (from > haylen - n) return -1;
        const int32_t at = domeststringoff(hay + from, haylen - from, needle, n);
        *tried = at;
        return at ? from + at - 1 : -1;
    }
    for (int32_t s = from; s + n <= haylen; s += step(hay, s, true)) {
        ++*tried;
        if (matches(hay + s, needle, n, true)) return s;
    }
    return -1;
}

// Backward two-byte search: `leave` characters are left out at the end; the answer is the number of
// characters from the last match's start to that point (0 when none matches or memory runs out).
int32_t backwardtwobyte(const uint8_t* hay, int32_t haylen, const uint8_t* needle, int32_t n, int32_t leave) {
    Handle starts = getglyphoffsets(hay, haylen);
    if (!starts) return 0;
    const int32_t count = GetHandleSize(starts) / 4;
    int32_t answer = 0;
    if (leave <= count) {
        const int32_t pointindex = count - leave;
        auto startof = [&](int32_t k) {
            int32_t v;
            std::memcpy(&v, HandlePtr(starts) + 4 * k, 4);
            return v;
        };
        const int32_t point = pointindex == count ? haylen : startof(pointindex);
        for (int32_t c = pointindex - 1; c >= 0; c--) {
            const int32_t at = startof(c);
            if (at + n > point) continue;
            if (matches(hay + at, needle, n, true)) {
                answer = pointindex - c;
                break;
            }
        }
    }
    DebugDisposeHandle(starts);
    return answer;
}

// The text of a cell: inline text where it stands, any other value made handle text.
const uint8_t* textof(fred* cell, int32_t* len) {
    if (cell->type != kFredShortText && cell->type != kFredHandText) formatfred(cell, kFredHandText);
    if (cell->type == kFredHandText && validhandle(cell->texthand)) {
        *len = GetHandleSize(cell->texthand);
        return HandlePtr(cell->texthand);
    }
    *len = cell->type == kFredShortText ? std::min<int32_t>(cell->text[0], kFredInlineMax) : 0;
    return cell->text + 1;
}

// Whether the operands from `a` to the call's closing parenthesis are numbers, quoted text, variables,
// operators and parentheses only: evaluating them calls no handler and puts into no variable, so a view
// of a variable's text taken before them still reads the text it was given when they are done. A word
// before "(" is a call; any other atom (a property, a chunk, an object, a function) may run something.
bool runsnothing(const Atom* a) {
    for (int32_t depth = 0;; a++) {
        const int32_t id = a->id;
        if (id == atom_rightparn) {
            if (depth == 0) return true;
            depth--;
        } else if (id == atom_leftparn) {
            depth++;
        } else if (id == atom_unknown || id == atom_variable) {
            if (a[1].id == atom_leftparn) return false;
        } else if (id != atom_numdata && id != atom_strdata && id != atom_comma && !isatomoperator(id)) {
            return false;
        }
    }
}
}  // namespace

int16_t stringinstring(const uint8_t* text, int32_t tlen, const uint8_t* pat, int32_t plen, int16_t form) {
    mainglobals.valuecore.tempbeg = 0;
    if (!text || !pat || plen < 0 || plen > tlen) return 0;
    const bool two = twobytemode();
    const uint8_t first = plen ? pat[0] : 0;
    const bool anywhere = form == atom_chars || form == atom_string;
    const bool whole = form == atom_word || form == atom_whole;
    if (!anywhere && !whole && form != kFindPlain) return 0;
    for (int32_t s = 0; s + plen <= tlen; s += step(text, s, two)) {
        if (!anywhere && !boundarybefore(text, s, first)) continue;
        if (whole && s + plen < tlen && wordchar[text[s + plen]] == wordchar[first]) continue;
        if (!matches(text + s, pat, plen, two)) continue;
        mainglobals.valuecore.tempbeg = s;
        int32_t e = s + plen;
        if (form == kFindPlain) {
            e = s;
            if (plen)
                while (e < tlen && wordchar[text[e]] == wordchar[first]) e++;
        }
        mainglobals.valuecore.tempend = e;
        return 1;
    }
    return 0;
}

int16_t strinstr(ConstStr255Param text, ConstStr255Param pat) {
    if (!text || !pat || pat[0] > text[0]) return 0;
    const uint8_t* t = text + 1;
    const uint8_t* p = pat + 1;
    const int32_t tlen = text[0], plen = pat[0];
    const bool two = twobytemode();
    const uint8_t first = plen ? p[0] : 0;
    for (int32_t s = 0; s + plen <= tlen; s += step(t, s, two))
        if (boundarybefore(t, s, first) && matches(t + s, p, plen, two)) return 1;
    return 0;
}

int32_t stringoff(const uint8_t* text, int32_t tlen, const uint8_t* pat, int32_t plen) {
    if (!twobytemode()) return text && pat ? domeststringoff(text, tlen, pat, plen) : 0;
    if (!text || !pat || plen > tlen || tlen <= 0) return 0;
    int32_t tried = 0;
    return forward(text, tlen, 0, pat, plen, true, &tried) >= 0 ? tried : 0;
}

int32_t offsetanswer(const uint8_t* needle, int32_t n, const uint8_t* hay, int32_t haylen, bool lineoffset,
                     bool backward, int32_t s, TextMark* mark) {
    if (!needle || !hay || n < 0 || haylen < 0) return 0;
    const bool two = twobytemode();
    const uint16_t line = mainglobals.valuecore.linedelimiter;
    if (backward) {
        if (s < 0) return 0;
        if (lineoffset) {
            // Leave out the last s lines: the point is the start of line L - s + 1. The answer is the line,
            // from the top, of the last occurrence that ends at or before the point.
            const int32_t lines = scancountchar(hay, 0, haylen, atom_line, two);
            if (s > 0 && s >= lines) return 0;
            const int32_t point = s > 0 ? afterdelimiters(hay, haylen, line, lines - s) : haylen;
            if (point < 0) return 0;
            if (n == 0) return 1;
            int32_t last = -1;
            for (int32_t p = 0; p + n <= point; p += step(hay, p, two))
                if (matches(hay + p, needle, n, two)) last = p;
            return last < 0 ? 0 : 1 + countdelimiters(hay, 0, last + 1, line);
        }
        if (two) {
            if (n == 0) return 1;
            if (n > haylen) return 0;
            return backwardtwobyte(hay, haylen, needle, n, s);
        }
        return domestreversestringoff(hay, haylen, needle, n, s);
    }

    int32_t from = 0;
    if (lineoffset) {
        if (s < 0) return 0;
        // The lines are skipped from the mark when it lies within them: the s-th delimiter is the
        // (s - count)-th after the mark's.
        const TextMark known = mark && mark->count <= s && mark->at <= haylen ? *mark : TextMark{};
        const int32_t after = afterdelimiters(hay + known.at, haylen - known.at, line, s - known.count);
        if (after < 0) return 0;
        from = known.at + after;
        if (mark) *mark = TextMark{s, from};
    } else {
        s = std::max(s, 0);
        if (two) {
            // The characters are walked from the mark when it lies within them.
            const TextMark known = mark && mark->count <= s && mark->at <= haylen ? *mark : TextMark{};
            int32_t skipped = known.count;
            from = known.at;
            for (; skipped < s && from < haylen; skipped++) from += intlcharsize(hay, from);
            if (skipped < s || from > haylen) return 0;
            if (mark) *mark = TextMark{s, from};
            if (from + n > haylen) return 0;
        } else {
            if (s > haylen - n) return 0;
            from = s;
        }
    }
    int32_t tried = 0;
    const int32_t at = forward(hay, haylen, from, needle, n, two, &tried);
    if (at < 0) return 0;
    if (!lineoffset) return tried;
    return 1 + countdelimiters(hay, from, std::min(at + 1, haylen), line);
}

namespace {

// One call of offset or lineOffset as it is read: its operands' evaluator and what it reads them with,
// the needle read, and the atom reached.
struct OffsetCall {
    ExpressionEvaluator eval;
    ScriptContext* ctx;
    const Atom* atoms;
    const uint8_t* script;
    fred* target;
    bool lineoffset;
    fred* needle;
    int32_t i;  // the atom after the operands read so far
    int32_t* used;
    fred* result;
    int16_t err;  // the answer of a call read through a held text
};

// The rest of the call after its haystack, `[, [-] start] )`, read from atom c.i on, and the answer over
// the haystack into the result cell: the haystack's cell `hay`, whose text is taken once the rest is
// read, or when it is null the bytes [hp, hp + hlen) held where they live. A forward search over a cell's
// text handle that skips lines, or characters in two-byte mode, may skip from the mark of the last one
// over the same bytes under the same rule.
[[gnu::always_inline]] inline int16_t finishoffset(OffsetCall& c, const uint8_t* hp, int32_t hlen,
                                                   fred* hay) {
    const Atom* atoms = c.atoms;
    int32_t s = 0;
    bool backward = false;
    if (atoms[c.i].id == atom_comma) {
        c.i++;
        if (atoms[c.i].id == atom_minus) {
            backward = true;
            c.i++;
        }
        fred startcell{};
        int32_t n = 0;
        int16_t err = c.eval(c.ctx, atoms + c.i, c.script, c.target, &n, &startcell);
        if (err == 0) {
            c.i += n;
            err = fredtolong(&startcell, &s);
        }
        disposfred(&startcell);
        if (err) return err;
    }
    if (atoms[c.i].id != atom_rightparn) return kErrNoCloseParen;
    c.i++;
    if (c.used) *c.used = c.i;
    // The mark is read before this call reads the bytes, and kept with the touches they leave.
    ValueCoreOwn& own = valuecoreown();
    const bool two = twobytemode();
    ValueCoreOwn::KeptMark& kept = c.lineoffset ? own.linemark : own.charmark;
    const uint16_t rule =
        c.lineoffset ? mainglobals.valuecore.linedelimiter : uint16_t(mainglobals.valuecore.scriptcode);
    uint32_t touches = 0;
    const bool marked = hay && !backward && (c.lineoffset || two) && hay->type == kFredHandText &&
                        HandleValidTouches(hay->texthand, &touches);
    TextMark mark{};
    if (marked && hay->texthand == kept.text && touches == kept.touches && rule == kept.rule)
        mark = kept.mark;
    int32_t nlen = 0;
    const uint8_t* np = textof(c.needle, &nlen);
    if (hay)
        hp = textof(hay, &hlen);
    else if (!hp)
        hp = np + nlen;  // an empty text held where it lives is searched as any empty text
    const int32_t answer =
        offsetanswer(np, nlen, hp, hlen, c.lineoffset, backward, s, marked ? &mark : nullptr);
    if (marked) kept = ValueCoreOwn::KeptMark{hay->texthand, HandleTouches(hay->texthand), rule, mark};
    return longtonewfred(answer, c.result);
}

// The rest of the call over a field's text held where it lives, when the rest runs nothing: -1000, the
// call as it was, when it might (the text would be held while something runs).
int16_t readheld(const uint8_t* bytes, int32_t length, int32_t used, void* data) {
    OffsetCall& c = *static_cast<OffsetCall*>(data);
    if (!runsnothing(c.atoms + c.i + used)) return kErrNotHandled;
    c.i += used;
    c.err = finishoffset(c, bytes, length, nullptr);
    return 0;
}

}  // namespace

int16_t funoffs(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target, int32_t* used,
                fred* result) {
    if (!atoms || !result) return kErrNotHandled;
    fred needle{}, hay{};
    OffsetCall c{mainglobals.hooks.expression.offset,
                 ctx,
                 atoms,
                 script,
                 target,
                 atoms[0].id == atom_lineoffset,
                 &needle,
                 1,
                 used,
                 result,
                 0};
    int32_t n = 0;
    int16_t err = 0;
    auto release = [&] {
        disposfred(&needle);
        disposfred(&hay);
    };
    if (atoms[c.i].id != atom_leftparn) return kErrNoOpenParen;
    c.i++;
    // The evaluator may answer a view of a variable's text, valid until something else runs: the
    // needle and the haystack are read in place when the operands after them run nothing, else they
    // are made their own before a later operand is evaluated.
    if ((err = c.eval(ctx, atoms + c.i, script, target, &n, &needle)) != 0) return release(), err;
    c.i += n;
    if (atoms[c.i].id != atom_comma) return release(), kErrNoComma;
    c.i++;
    // The operands after the haystack lie within those after the needle: when these run nothing, so
    // do they.
    const bool quiet = runsnothing(atoms + c.i);
    if (!quiet) copyfred(&needle);
    // A field named alone is searched where it keeps its text, held while the rest of the call is read
    // (when that runs nothing) and the search made. Its reference begins with a word of the language:
    // a plain word (a variable, a call) or a literal never does.
    const int32_t first = atoms[c.i].id;
    if (first != atom_unknown && first != atom_variable && first != atom_strdata && first != atom_numdata) {
        err = mainglobals.hooks.expression.heldfield(ctx, atoms + c.i, script, target, readheld, &c);
        if (err != kErrNotHandled) {
            release();
            return err ? err : c.err;
        }
    }
    if ((err = c.eval(ctx, atoms + c.i, script, target, &n, &hay)) != 0) return release(), err;
    c.i += n;
    if (atoms[c.i].id == atom_comma && !quiet && !runsnothing(atoms + c.i)) copyfred(&hay);
    err = finishoffset(c, nullptr, 0, &hay);
    release();
    return err;
}

// Chunk expressions: parsing chunk chains, narrowing ranges, counting, and chunk values.
#include "runtime/interpreter/chunkRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool isofin(const Atom* a) {
    return a->id == atom_of;  // "of" and "in" are one atom
}

// The cell's text for the scanners (the cell is made text first when it is not), with its length.
[[gnu::always_inline]] inline const uint8_t* scantext(fred* c, int32_t* len) {
    if (c->type == kFredHandText) {
        // getfredsize's reading of a handle text, the handle checked once.
        if (!validhandle(c->texthand)) {
            *len = 0;
            return nullptr;
        }
        *len = GetHandleSize(c->texthand);
        return *len > 0 ? HandlePtr(c->texthand) : nullptr;
    }
    *len = getfredsize(c);
    if (*len <= 0) return nullptr;
    if (c->type == kFredHandText) return validhandle(c->texthand) ? HandlePtr(c->texthand) : nullptr;
    *len = std::min<int32_t>(*len, kFredInlineMax);
    return c->text + 1;
}

// ---- the line index ----
// Locating line n of a long text walks n - 1 delimiters. The index keeps the start of every 64th line of
// the last text located by line (a value's text, or a field's where the field keeps it; grown only as
// far as lines were asked for), so that a later look-up walks at most 63 lines from the nearest start, and
// the last item located in it beyond the 64th, from which the next item of a walk is found. It stays
// valid while nobody has taken the text's address or resized it since the evaluator last read it: each
// read here checks the touch count it left and leaves the new one.
constexpr int32_t kLineGroup = 64;

// True when the index is of this cell's text and nothing but `reads` reads of our own touched it since.
bool indexcurrent(const InterpreterOwn& own, const fred* c, uint32_t reads) {
    uint32_t touches = 0;
    return c->type == kFredHandText && c->texthand == own.lineindextext &&
           HandleValidTouches(c->texthand, &touches) && touches == own.lineindextouches + reads;
}
// indexcurrent for a caller that has read the text handle's touch count (`touches`, null when the cell
// holds no valid handle text) since its own reads of it.
bool indexcurrentat(const InterpreterOwn& own, const fred* c, const uint32_t* touches, uint32_t reads) {
    return touches && c->type == kFredHandText && c->texthand == own.lineindextext &&
           *touches == own.lineindextouches + reads;
}
void indexdrop(InterpreterOwn& own) {
    own.lineindextext = nilhandle;
}
void indexstamp(InterpreterOwn& own, const fred* c) {
    own.lineindextouches = HandleTouches(c->texthand);
}
int32_t indexcount(const InterpreterOwn& own) {
    return validhandle(own.lineindex) ? int32_t(GetHandleSize(own.lineindex) / 4) : 0;
}
int32_t indexat(const InterpreterOwn& own, int32_t g) {
    int32_t v;
    std::memcpy(&v, HandlePtr(own.lineindex) + size_t(g) * 4, 4);
    return v;
}
bool indexappend(InterpreterOwn& own, int32_t offset) {
    const Size n = GetHandleSize(own.lineindex);
    SetHandleSize(own.lineindex, n + 4);
    if (MemError() != noErr) return false;
    std::memcpy(HandlePtr(own.lineindex) + n, &offset, 4);
    return true;
}
// Starts an index of text[s, e) of the cell; false when no memory is left for it.
bool indexstart(InterpreterOwn& own, const fred* c, int32_t s, int32_t e) {
    indexdrop(own);
    if (!validhandle(own.lineindex)) own.lineindex = NewHandle(0);
    if (!validhandle(own.lineindex)) return false;
    SetHandleSize(own.lineindex, 0);
    if (!indexappend(own, s)) return false;
    own.lineindextext = c->texthand;
    own.lineindexstart = s;
    own.lineindexend = e;
    own.lineindexdelimiter = mainglobals.valuecore.linedelimiter;
    own.lineindexcomplete = 0;
    own.lineindexlastline = 0;
    own.itemlast = 0;
    return true;
}
// Line `from` (from >= 1) of text[s, e) through the index: grows it up to that line's group and answers
// the group's first line number and start offset, or the last line located when it lies between those
// and `from` (a walk through ascending line numbers), from which the scanner walks the rest. A last line
// beyond the start of `from`'s group is answered at once: the index is grown when a line is looked for
// from a group's start.
[[gnu::always_inline]] inline void indexseek(InterpreterOwn& own, const uint8_t* t, int32_t from, int32_t e,
                                             int32_t* line, int32_t* offset) {
    const int32_t want = (from - 1) / kLineGroup;
    if (const int32_t last = own.lineindexlastline; last > want * kLineGroup + 1 && last <= from) {
        *line = last;
        *offset = own.lineindexlastoffset;
        return;
    }
    int32_t n = indexcount(own);
    while (n - 1 < want && !own.lineindexcomplete) {
        int32_t st = indexat(own, n - 1), en = e;
        mainglobals.valuecore.addcount = 0;
        scanchunkchar(t, kLineGroup + 1, kLineGroup, &st, &en, atom_line, false);
        if (mainglobals.valuecore.addcount != 0 || st >= e || !indexappend(own, st)) {
            own.lineindexcomplete = 1;
            break;
        }
        n++;
    }
    const int32_t g = std::min(want, n - 1);
    *line = g * kLineGroup + 1;
    *offset = indexat(own, g);
    const int32_t last = own.lineindexlastline;
    if (last > *line && last <= from) {
        *line = last;
        *offset = own.lineindexlastoffset;
    }
}

// Whether a chunk number at the atom is one atom, directly followed by "to", "of" or "in".
bool loneoperand(const Atom* atom) {
    return atom[1].id == atom_to || isofin(atom + 1);
}

// The number of a number literal read from its text as a chunk number: true with *n when it is a whole
// number other than 0 that stringtolong reads (else the literal is read as an expression).
bool literalchunknumber(const Atom* atom, const uint8_t* script, int32_t* n) {
    // Up to nine plain digits are the number stringtolong reads from them, without the copy.
    if (const int32_t v = plaindigits(atom, script); v > 0) {
        *n = v;
        return true;
    }
    Str255 s;
    atomtostring(atom, script, s);
    int32_t v = 0;
    if (stringtolong(s, &v) != 0 || v == 0) return false;
    *n = v;
    return true;
}

// A chunk's last number when it names a range from `first` to `second`: a range that runs backwards is
// the first chunk alone, and of chars none.
int32_t rangeto(int16_t type, int32_t first, int32_t second) {
    return second >= first ? second : (type == atom_char ? first - 1 : first);
}

// A chunk number: a number literal whose value the running handler's form keeps, directly followed by
// "to", "of" or "in", is read from its text; anything else is an expression made a whole number.
int16_t chunknumber(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    int32_t* n) {
    if (atom->id == atom_numdata && keptliteral(atom) && loneoperand(atom) &&
        literalchunknumber(atom, script, n)) {
        *count = 1;
        return 0;
    }
    fred value{};
    int32_t used = 0;
    int16_t err =
        mainglobals.hooks.interpreter.chunkexpression(context, atom, script, vartable, &used, &value);
    if (err == 0) err = fredtolong(&value, n);
    disposfred(&value);
    if (err) return err;
    *count = used;
    return 0;
}

// A chunk's bytes as a new owned text cell: inline when there are 1 to kFredInlineMax of them and no
// tab (a tab keeps a text in a handle, as a quoted literal's does, since stored preferences tell the two
// apart by their tabs), else in a new handle through charstonewfred. The bytes are copied before the
// cell is freed, so they may lie in the cell's own text. bytes[0, readable) may be read (readable at
// least count): where that is 32 bytes or more, the inline text is read, tested for a tab and laid out
// in two 16-byte words, the bytes beyond the chunk cleared.
int16_t chunktonewfred(const uint8_t* bytes, int32_t count, int32_t readable, fred* cell) {
    if (count < 1 || count > kFredInlineMax || !bytes) return charstonewfred(bytes, count, cell);
#if defined(__SSE2__)
    if (readable >= 32) {
        const __m128i ramp0 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i ramp1 = _mm_add_epi8(ramp0, _mm_set1_epi8(16));
        const __m128i n = _mm_set1_epi8(char(count));
        const __m128i keep0 = _mm_cmpgt_epi8(n, ramp0), keep1 = _mm_cmpgt_epi8(n, ramp1);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), keep0);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)), keep1);
        const __m128i tab = _mm_set1_epi8('\t');
        if (_mm_movemask_epi8(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a, tab), keep0),
                                           _mm_and_si128(_mm_cmpeq_epi8(b, tab), keep1))) != 0)
            return charstonewfred(bytes, count, cell);
        // The length byte, then the bytes: the two words moved up by one byte.
        const __m128i lo = _mm_or_si128(_mm_slli_si128(a, 1), _mm_cvtsi32_si128(count));
        const __m128i hi = _mm_or_si128(_mm_slli_si128(b, 1), _mm_srli_si128(a, 15));
        disposfred(cell);
        *cell = fred{};
        cell->kind = kFredOwner;
        cell->type = kFredShortText;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cell->text), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cell->text + 16), hi);
        return 0;
    }
#endif
    (void)readable;
    if (std::memchr(bytes, '\t', size_t(count))) return charstonewfred(bytes, count, cell);
    uint8_t copy[kFredInlineMax];
    std::memcpy(copy, bytes, size_t(count));
    disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredShortText;
    cell->text[0] = uint8_t(count);
    std::memcpy(cell->text + 1, copy, size_t(count));
    return 0;
}

// Chunks first..last of an inverted character range are empty, at the first character's place.
inline bool invertedchars(int32_t from, int32_t to, int16_t type) {
    return type == atom_char && from > 0 && to < from;
}

// The one-byte locator over the cell's text t[0, len) as scantext gave it: `reads` is the number of
// touches the caller made of the text since the line index was last stamped (1 for one scantext), so
// that the index is used and kept only while nobody else touched the text; `touches` is the text
// handle's touch count after those reads (null when the cell holds no valid handle text), which nothing
// here changes.
[[gnu::always_inline]] inline void narrowtext(fred* cell, const uint8_t* t, int32_t len,
                                              const uint32_t* touches, uint32_t reads, int32_t from,
                                              int32_t to, int32_t* start, int32_t* end, int16_t type) {
    *start = std::clamp<int32_t>(*start, 0, len);
    *end = std::clamp<int32_t>(*end, *start, len);
    const int32_t s = *start, e = *end;
    const bool inverted = invertedchars(from, to, type);
    const int32_t added = mainglobals.valuecore.addcount;
    // The index, when it is of this text, is kept only if the caller's reads are the touches since.
    InterpreterOwn& own = interpreterown();
    bool indexed = indexcurrentat(own, cell, touches, reads);
    if (!indexed && cell->type == kFredHandText && cell->texthand == own.lineindextext) indexdrop(own);
    int32_t first = from, last = inverted ? from : to;
    bool seeked = false;  // chunk `from` was looked for from a remembered start
    if ((type == atom_line || type == atom_item) && t &&
        (from > kLineGroup || (type == atom_line && from > 1 && indexed))) {
        // Line `from` comes through the index of its range; another range or delimiter is scanned as it
        // stands (the index kept). Item `from` comes from the last item located in the same range by the
        // same delimiter when that one lies at or before it. Another text is indexed, when `from` lies
        // beyond the first group; a line of the first group is looked for through an index that is of
        // this text already, from the last line located, so that a walk through the lines never goes
        // back to the text's start.
        const bool line = type == atom_line;
        const uint16_t delimiter =
            line ? mainglobals.valuecore.linedelimiter : mainglobals.valuecore.itemdelimiter;
        bool use = indexed && (!line || (own.lineindexstart == s && own.lineindexend == e &&
                                         own.lineindexdelimiter == delimiter));
        if (!indexed && touches && cell->type == kFredHandText) use = indexed = indexstart(own, cell, s, e);
        if (use) {
            // Chunk `from` of [s, e) is chunk from - (j - 1) of [offset, e), where chunk j starts at offset.
            int32_t j = 1, offset = s;
            if (line) {
                indexseek(own, t, from, e, &j, &offset);
            } else if (own.itemlast > 1 && own.itemlast <= from && own.itemrangestart == s &&
                       own.itemrangeend == e && own.itemdelimiter == delimiter) {
                j = own.itemlast;
                offset = own.itemlastoffset;
            }
            seeked = true;
            *start = offset;
            first = from - (j - 1);
            last = to < from ? first - 1 : to - (j - 1);
        }
    }
    mainglobals.valuecore.addcount = 0;
    scanchunkchar(t, first, last, start, end, type, false, len);
    if (indexed) own.lineindextouches = *touches;
    if (seeked && mainglobals.valuecore.addcount == 0) {
        if (type == atom_line) {
            own.lineindexlastline = from;
            own.lineindexlastoffset = *start;
        } else {
            own.itemlast = from;
            own.itemlastoffset = *start;
            own.itemrangestart = s;
            own.itemrangeend = e;
            own.itemdelimiter = mainglobals.valuecore.itemdelimiter;
        }
    }
    if (inverted) *end = *start;
    if (mainglobals.valuecore.addcount != 0) return;  // the chunk starts beyond the text
    mainglobals.valuecore.addcount = added;           // written only for a chunk beyond the text
    // A line or item whose start was found (the first of an empty range, or one right after a final
    // delimiter) runs to the range's end.
    if ((type == atom_line || type == atom_item) && from >= 1 && *start == e && (from == 1 || s < e))
        mainglobals.valuecore.delcount = -1;
}

// After a line or item narrowing from `before` to `start`: a chunk that runs to the end of the range
// goes with the delimiter before it (delcount -1) only when it has one in that range, so the sole item
// of a line leaves the line's delimiters alone.
void ownsdelimiter(int32_t before, int32_t start) {
    if (start == before && mainglobals.valuecore.delcount == -1) mainglobals.valuecore.delcount = 0;
}

// True when the chain narrows the cell by line and item ranges alone, which this module's one-byte
// locator makes straight on the text rather than through the value layer's chunkchar and its hook back
// up to that locator: one-byte text mode, a handle text, no word or character chunk, and a line and an
// item that are each a range or not named. (The text must also not be empty: its caller reads its size.)
bool directchain(const fred* cell, const ChunkChain* chain) {
    const auto plain = [](const ChunkSpec& c) {
        return c.mode == kChunkModeNone || c.mode == kChunkModeRange;
    };
    return cell->type == kFredHandText && !twobytemode() && plain(chain->chunk[0]) &&
           plain(chain->chunk[1]) && chain->chunk[2].mode == kChunkModeNone &&
           chain->chunk[3].mode == kChunkModeNone;
}

// A number of a chain the form keeps: a constant's value, the whole number of the variable a word names
// read as the evaluator reads a lone word, or the expression's (a variable not made is the parse's to
// answer too).
[[gnu::always_inline]] inline int16_t keptnumber(HierSlot* context, Atom* chain, const uint8_t* script,
                                                 Handle vartable, const CompiledChunk::Number& number,
                                                 int32_t* n) {
    if (number.kind == ChunkNumberKind::constant) {
        *n = number.value;
        return 0;
    }
    const Handle found = number.kind == ChunkNumberKind::word ? slotcell(vartable, number.slot) : nilhandle;
    if (found == nilhandle) {
        int32_t used = 0;
        return chunknumber(context, chain + number.at, script, vartable, &used, n);
    }
    // The variable's own cell is left as it is: a whole number is read from its words, any other
    // value from a copy.
    const fred* cell = handfred(found);
    if (cell && cellsmallwhole(cell, n)) return 0;
    fred value = cell ? *cell : fred{};
    return fredtolong(&value, n);
}

// The chain the form keeps, read as buildchunkchain parses it: the numbers of each chunk in turn, with the
// parse's errors.
int16_t keptchain(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                  const CompiledChunk& kept, int32_t* count, ChunkChain* chain) {
    *chain = ChunkChain{};
    for (int16_t i = 0; i < kept.parts; i++) {
        const CompiledChunk::Part& part = kept.part[i];
        ChunkSpec chunk{};
        chunk.mode = part.mode;
        int32_t first = 0;
        if (int16_t err = keptnumber(context, atom, script, vartable, part.from, &first)) return err;
        if (first < 0) return kErrChunkNegative;
        chunk.from = chunk.to = first;
        if (part.ranged) {
            int32_t second = 0;
            if (int16_t err = keptnumber(context, atom, script, vartable, part.to, &second)) return err;
            if (second < 0) return kErrChunkNegative;
            chunk.to = rangeto(part.type, first, second);
        }
        chain->chunk[part.type - atom_line] = chunk;
    }
    *count = kept.count;
    return 0;
}

// The atoms of a chunk number at `at` whose extent is known without evaluating it, 0 for one whose extent
// only its evaluation finds: a simple operand, alone or before the row of simple operands it begins, an
// expression in brackets, and a call, each ending before "to", "of" or "in" (which no expression goes
// on with).
int32_t numberextent(const Atom* atom, const CompiledAtom* notes, const CompiledRow* rows, int32_t at,
                     int32_t limit) {
    const Atom* a = atom + at;
    int32_t extent = 0;
    if (a->id == atom_leftparn) {
        // The span counts from the atom before the bracket.
        extent = notes[at].span > 0 ? notes[at].span - 1 : 0;
    } else if (a[1].id == atom_leftparn &&
               (a->id == atom_unknown || a->id == atom_variable || isatomfunction(a->id))) {
        extent = at + 1 < limit ? notes[at + 1].span : 0;
    } else if (simpleoperand(a)) {
        extent = 1;
        if (at + 1 < limit && notes[at + 1].row >= 0 && rows[notes[at + 1].row].firstsimple)
            extent += rows[notes[at + 1].row].count;
    }
    if (extent <= 0 || at + extent >= limit) return 0;
    return loneoperand(a + extent - 1) ? extent : 0;
}

// A number of a chain read once at `at`, of `extent` atoms: a number literal that chunknumber reads from
// its text and a plain word that names a variable of the frame, when alone; else an expression evaluated
// where it is met.
void compilenumber(const Atom* atom, const uint8_t* script, const CompiledAtom* notes, int32_t at,
                   int32_t extent, CompiledChunk::Number* number) {
    const Atom* a = atom + at;
    number->at = int16_t(at);
    number->kind = ChunkNumberKind::evaluated;
    number->slot = -1;
    number->value = 0;
    if (extent != 1) return;
    if (a->id == atom_numdata && notes[at].literal >= 0 && literalchunknumber(a, script, &number->value)) {
        number->kind = ChunkNumberKind::constant;
    } else if ((a->id == atom_unknown || a->id == atom_variable) && notes[at].slot >= 0) {
        number->kind = ChunkNumberKind::word;
        number->slot = notes[at].slot;
    }
}

}  // namespace

bool compilechunkchain(const Atom* atom, const uint8_t* script, const CompiledAtom* notes,
                       const CompiledRow* rows, int32_t limit, CompiledChunk* chain) {
    int32_t n = 0;
    int16_t parts = 0;
    // Each chunk as buildchunk parses it, the atoms read all within the block (the line ends first).
    for (;;) {
        if (n + 1 >= limit) return false;
        const Atom* a = atom + n;
        if (isordinal(a->id)) a++;
        if (!ischunktype(a->id)) break;
        if (parts == kChainParts) return false;
        CompiledChunk::Part& part = chain->part[parts++];
        int32_t k = int32_t(a - atom);
        part.type = int16_t(a->id);
        part.ranged = false;
        part.mode = kChunkModeRange;
        if (k > n) {
            // An ordinal: its position, and its mode.
            const int32_t ordinal = atom[n].id;
            if (!isofin(atom + k + 1)) return false;
            if (ordinal == atom_last) part.mode = kChunkModeLast;
            if (ordinal == atom_middle) part.mode = kChunkModeMiddle;
            if (ordinal == atom_any) part.mode = kChunkModeAny;
            part.from = {int16_t(n), ChunkNumberKind::constant, -1, ordinal - (atom_first - 1)};
            part.to = part.from;
            n = k + 2;
            continue;
        }
        k++;
        if (k >= INT16_MAX) return false;
        const int32_t from = numberextent(atom, notes, rows, k, limit);
        if (from == 0) return false;
        compilenumber(atom, script, notes, k, from, &part.from);
        part.to = part.from;
        k += from;
        if (isofin(atom + k)) {
            n = k + 1;
            continue;
        }
        if (atom[k].id != atom_to) return false;
        k++;
        const int32_t to = k < INT16_MAX ? numberextent(atom, notes, rows, k, limit) : 0;
        if (to == 0 || !isofin(atom + k + to)) return false;
        compilenumber(atom, script, notes, k, to, &part.to);
        part.ranged = true;
        n = k + to + 1;
    }
    if (parts == 0 || n > INT16_MAX) return false;
    chain->parts = parts;
    chain->count = int16_t(n);
    return true;
}

bool ischunktype(int32_t id) {
    return id >= atom_line && id <= atom_char;
}

bool isordinal(int32_t id) {
    return id >= atom_first && id <= atom_middle;
}

int16_t buildchunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   ChunkSpec* chunk) {
    chunk->mode = kChunkModeRange;
    int32_t n = 0;
    int32_t ordinal = 0;
    if (isordinal(atom[n].id)) ordinal = atom[n++].id;
    if (!ischunktype(atom[n].id)) return kErrChunkNoType;
    const int16_t type = int16_t(atom[n++].id);
    if (ordinal) {
        if (!isofin(atom + n)) return kErrChunkNoOf;
        n++;
        chunk->from = chunk->to = ordinal - (atom_first - 1);
        if (ordinal == atom_last) chunk->mode = kChunkModeLast;
        if (ordinal == atom_middle) chunk->mode = kChunkModeMiddle;
        if (ordinal == atom_any) chunk->mode = kChunkModeAny;
        *count = n;
        return 0;
    }
    int32_t used = 0, first = 0;
    if (int16_t err = chunknumber(context, atom + n, script, vartable, &used, &first)) return err;
    if (first < 0) return kErrChunkNegative;
    n += used;
    if (isofin(atom + n)) {
        chunk->from = chunk->to = first;
        *count = n + 1;
        return 0;
    }
    if (atom[n].id != atom_to) return kErrChunkBadIndex;
    n++;
    int32_t second = 0;
    if (int16_t err = chunknumber(context, atom + n, script, vartable, &used, &second)) return err;
    if (second < 0) return kErrChunkNegative;
    n += used;
    if (!isofin(atom + n)) return kErrChunkNoOf;
    n++;
    chunk->from = first;
    chunk->to = rangeto(type, first, second);
    *count = n;
    return 0;
}

int16_t buildchunkchain(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                        ChunkChain* chain) {
    if (const CompiledChunk* kept = keptchunk(atom, vartable))
        return keptchain(context, atom, script, vartable, *kept, count, chain);
    *chain = ChunkChain{};
    int32_t n = 0;
    for (;;) {
        const Atom* a = atom + n;
        if (isordinal(a->id)) a++;
        if (!ischunktype(a->id)) break;
        ChunkSpec chunk{};
        int32_t used = 0;
        if (int16_t err = buildchunk(context, atom + n, script, vartable, &used, &chunk)) return err;
        chain->chunk[a->id - atom_line] = chunk;
        n += used;
    }
    if (n == 0) return kErrChunkNoType;
    *count = n;
    return 0;
}

int16_t sourcechunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    fred* value) {
    ChunkChain chain;
    int32_t n = 0;
    if (int16_t err = buildchunkchain(context, atom, script, vartable, &n, &chain)) return err;
    fred source{};
    int32_t used = 0, start = 0, end = 0;
    // A field's text is read where it lives, through a view of the handle that holds it and the range of
    // its characters there; the field stays held until the chunk is copied out.
    ObjectDescriptor desc{};
    HeldText place{};
    const bool held = isfieldfactor(atom + n);
    if (held) {
        if (int16_t err = holdfieldtext(context, atom + n, script, vartable, &used, &desc, &place))
            return err;
        source.kind = kFredView;
        source.type = kFredHandText;
        source.texthand = place.home;
        start = place.start;
        end = place.end;
    } else {
        if (int16_t err = mainglobals.hooks.interpreter.chunkfactor(context, atom + n, script, vartable,
                                                                    &used, &source)) {
            disposfred(&source);
            return err;
        }
    }
    int32_t len = 0;
    const uint8_t* text = nullptr;
    InterpreterOwn& own = interpreterown();
    bool indexed = false;
    // The handle text's size, read once (MemError is left alone for a handle that is not valid).
    const Size size =
        directchain(&source, &chain) && validhandle(source.texthand) ? GetHandleSize(source.texthand) : 0;
    if (size > 0) {
        // The text is read once for the whole chain: the line and the item are narrowed as chainset
        // narrows them through chunkchar and domestchunkchar, with the index's touches counted so: a
        // value's text is touched once here, a field's also as it was found. Nothing between here and
        // the copy touches the text's handle, so its touch count is read once.
        text = HandlePtr(source.texthand);
        len = int32_t(size);
        if (!held) end = len;
        mainglobals.valuecore.addcount = 0;
        mainglobals.valuecore.delcount = 0;
        const uint32_t touches = HandleTouches(source.texthand);
        uint32_t reads = held ? touches - place.touches : 1;
        // The line, then the item, each narrowed with its type known where it is written out.
        const auto narrow = [&](const ChunkSpec& c, int16_t type) __attribute__((always_inline)) {
            if (c.mode == kChunkModeNone) return;
            const int32_t before = start;
            narrowtext(&source, text, len, &touches, reads, c.from, c.to, &start, &end, type);
            ownsdelimiter(before, start);
            reads = 0;
        };
        narrow(chain.chunk[0], atom_line);
        narrow(chain.chunk[1], atom_item);
        // The last narrowing left the index stamped with the text's count, which the copy below keeps.
    } else {
        if (!held) end = getfredsize(&source);
        chainset(&source, &chain, &start, &end, nullptr);
        indexed = indexcurrent(own, &source, 0);
        text = scantext(&source, &len);
    }
    start = std::clamp<int32_t>(start, 0, len);
    end = std::clamp<int32_t>(end, start, len);
    const int16_t err = chunktonewfred(text ? text + start : nullptr, end - start, len - start, value);
    if (indexed) indexstamp(own, &source);  // only read: the index still holds
    disposfred(&source);
    if (held) writeobj(&desc);
    if (err) return err;
    *count = n + used;
    return 0;
}

void chunkset(fred* cell, const ChunkSpec* chunk, int16_t type, int32_t* start, int32_t* end) {
    int32_t k = 0;
    switch (chunk->mode) {
    case kChunkModeRange:
        if (invertedchars(chunk->from, chunk->to, type)) {
            chunkchar(cell, chunk->from, chunk->from, start, end, type);
            *end = *start;
            return;
        }
        chunkchar(cell, chunk->from, chunk->to, start, end, type);
        return;
    case kChunkModeLast:
        k = countchar(cell, *start, *end, type);
        break;
    case kChunkModeMiddle:
        k = countchar(cell, *start, *end, type) / 2 + 1;
        break;
    case kChunkModeAny:
        randomrange(countchar(cell, *start, *end, type), &k);
        break;
    default:
        return;
    }
    chunkchar(cell, k, k, start, end, type);
}

void chainset(fred* cell, const ChunkChain* chain, int32_t* start, int32_t* end, int32_t missing[2]) {
    mainglobals.valuecore.addcount = 0;
    mainglobals.valuecore.delcount = 0;
    for (int16_t i = 0; i < 4; i++) {
        const int32_t before = *start;
        chunkset(cell, &chain->chunk[i], int16_t(atom_line + i), start, end);
        if (i < 2 && chain->chunk[i].mode != kChunkModeNone) ownsdelimiter(before, *start);
        if (missing && i < 2) {
            missing[i] = mainglobals.valuecore.addcount;
            mainglobals.valuecore.addcount = 0;
        }
    }
}

void domestchunkchar(fred* cell, int32_t from, int32_t to, int32_t* start, int32_t* end, int16_t type) {
    if (!cell || !start || !end) return;
    int32_t len = 0;
    const uint8_t* t = scantext(cell, &len);
    uint32_t touches = 0;
    const bool counted = cell->type == kFredHandText && HandleValidTouches(cell->texthand, &touches);
    narrowtext(cell, t, len, counted ? &touches : nullptr, 1, from, to, start, end, type);
}

int32_t domestcountchar(fred* cell, int32_t start, int32_t end, int16_t type) {
    if (!cell) return 0;
    int32_t len = 0;
    const uint8_t* t = scantext(cell, &len);
    start = std::clamp<int32_t>(start, 0, len);
    end = std::clamp<int32_t>(end, start, len);
    return scancountchar(t, start, end, type, false);
}

int16_t domestoneword(const uint8_t* text, int32_t len, int32_t* advance, int32_t* wordstart) {
    return scanoneword(text, len, advance, wordstart);
}

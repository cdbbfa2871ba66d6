// Control structures: the repeat and switch queues, the if crawlers and runners, repeat, end, next,
// exit repeat and exit switch, switch and case, try, catch, throw and the misplaced else.
#include "runtime/interpreter/controlRT.h"

#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/compareRT.h"
#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

namespace {

// ---- lines and atoms ----

// Whether a line that begins at `line` lies inside the block. While the compiler runs the crawlers, the
// furthest line of the handler's block asked about is noted: an extent found stands in any block that
// holds that line, where this answers as it answered for the handler's block.
bool inblock(const BlockState* st, const Atom* line) {
    if (CompiledHandler* form = st->form; form && form->compiling && line < st->end)
        form->reach = std::max(form->reach, int32_t(line - st->name));
    return line < st->end && line->id != atom_endofhand;
}

// The line after the one `line` begins: from the handler's compiled form when it has the line's
// record.
Atom* statementafter(const BlockState* st, Atom* line) {
    if (st->form)
        if (const CompiledStatement* r = st->form->recordat(line); r && r->kind != CompiledKind::word)
            return r->after;
    return nextstatement(line);
}

// The extent the compiler found for the structure word `word` (if, then, else) when it stands in this
// block: the atom it answered, else null (the crawl is made). *onepart (when asked) is then the word's
// part of one statement the if runs in its own step (CompiledStatement::onepart), else null.
Atom* keptextent(const BlockState* st, const Atom* word, const CompiledStatement** onepart = nullptr) {
    CompiledHandler* form = st->form;
    if (!form) return nullptr;
    // The then word of the running if line is the one its record names.
    const CompiledStatement* running = st->running ? *st->running : nullptr;
    const CompiledStatement* r = running && running->thenword && running->thenword->atom == word
                                     ? running->thenword
                                     : form->recordat(word);
    if (!r || r->partend < 0 || st->name + r->reach >= st->end) return nullptr;
    if (form->compiling) form->reach = std::max(form->reach, r->reach);
    if (onepart) *onepart = r->onepart;
    return st->name + r->partend;
}

int16_t crawlpart(BlockState* st, Atom* part, Atom** partend, bool block, bool thenpart);

// The end of a then part (thenpart) or an else part beginning at `part`, the word before it: the extent
// the compiler kept, found in line, else the crawl. A one-line then part may be a whole repeat block; a
// one-line else part is one statement or an if.
[[gnu::always_inline]] inline int16_t partcrawl(BlockState* st, Atom* part, Atom** partend, bool* block,
                                                bool thenpart, const CompiledStatement** onepart = nullptr) {
    *block = part->id == atom_endofline;
    if (Atom* kept = keptextent(st, part - 1, onepart)) {
        *partend = kept;
        return 0;
    }
    return crawlpart(st, part, partend, *block, thenpart);
}

bool isendof(const Atom* line, int32_t what) {
    return line->id == atom_end && line[1].id == what;
}

int32_t distance(const BlockState* st, const Atom* a) {
    return int32_t(a - st->name);
}

Atom* located(const BlockState* st, int32_t d) {
    return st->name + d;
}

// The atom a structure link names: the links count atoms from the first atom of the script's list.
// Null when the link is missing or leaves the list.
Atom* linked(const BlockState* st, const Atom* a) {
    if (a->link < 0) return nullptr;
    Atom* base = st->slot->atomptr;
    if (!base || a < base) return nullptr;
    const Size bytes = GetHandleSize(st->slot->atoms);
    const int64_t count = bytes / Size(sizeof(Atom));
    if (a - base >= count || a->link >= count) return nullptr;
    return base + a->link;
}

// The expression at *a read through `convert` (errors posted at the statement).
template <class T>
int16_t evaluateas(BlockState* st, Atom* stmt, Atom** a, int16_t (*convert)(fred*, T*), T* out) {
    fred v{};
    int16_t err = evaluate(st, a, &v);
    if (err == 0) err = convert(&v, out);
    disposfred(&v);
    if (err) post(st, stmt);
    return err;
}

// An evaluated value read as true or false (`err` the evaluation's answer, the value then released); an
// error is posted at the statement. A truth value in a cell of its own that holds no handle (what a
// comparison answers) is read in place: releasing it would free nothing.
[[gnu::always_inline]] inline int16_t truthof(BlockState* st, Atom* stmt, int16_t err, fred* v,
                                              int16_t* flag) {
    if (err == 0 && v->type == kFredBool && v->kind == kFredOwner && v->texthand == nilhandle) {
        *flag = v->flag ? 1 : 0;
        return 0;
    }
    if (err == 0) err = fredtobool(v, flag);
    disposfred(v);
    if (err) post(st, stmt);
    return err;
}

// The expression at *a read as true or false, or as a whole number.
int16_t evaluatebool(BlockState* st, Atom* stmt, Atom** a, int16_t* flag) {
    fred v{};
    const int16_t err = evaluate(st, a, &v);
    return truthof(st, stmt, err, &v, flag);
}

// evaluatebool for a condition the statement's form resolved to a row (CompiledStatement::valuerow),
// evaluated as such: a comparison the evaluator works in its own steps gives its truth without a cell.
int16_t rowbool(BlockState* st, Atom* stmt, Atom** a, const CompiledRow* row, int16_t* flag) {
    int32_t used = 0;
    if (keptrowtruth(st->vars, row, &used, flag)) {
        *a += used;
        return 0;
    }
    fred v{};
    const int16_t err = keptrowexpression(st->slot, *a, st->text, st->vars, row, &used, &v);
    if (err == 0) *a += used > 0 ? used : 1;
    return truthof(st, stmt, err, &v, flag);
}
int16_t evaluatelong(BlockState* st, Atom* stmt, Atom** a, int64_t* n) {
    return evaluateas(st, stmt, a, fredtolong_t, n);
}

// A statement that must end at `a`: 0, or 19 posted there.
int16_t mustend(BlockState* st, const Atom* a) {
    if (endsline(a)) return 0;
    post(st, a);
    return errorword(kErrExpectedEndOfLine, a, st->text);
}

// ---- the queues ----

// fitqueue's work once the handle does not hold the blocks the depth takes. Out of line: a loop's every
// pass pushes or pops an entry, and the queue almost never changes its size.
[[gnu::noinline]] bool growqueue(Handle* h, int16_t* blocks, int16_t want, Size entrysize) {
    const Size bytes = Size(want) * kQueueBlock * entrysize;
    if (!validhandle(*h)) {
        *h = DebugNewHandle(bytes);
        if (!validhandle(*h)) return false;
    } else if (DebugSetHandleSize(*h, bytes) != noErr) {
        return false;
    }
    *blocks = want;
    return true;
}

// Fits a queue's handle to its depth; false when it cannot grow.
[[gnu::always_inline]] inline bool fitqueue(Handle* h, int16_t* blocks, int16_t depth, Size entrysize) {
    const int16_t want = blocksfor(depth);
    if (want == *blocks && validhandle(*h)) return true;
    return growqueue(h, blocks, want, entrysize);
}

[[gnu::always_inline]] inline bool fitrepeat() {
    InterpreterOwn& own = interpreterown();
    return fitqueue(&own.repeatque, &own.repeatblocks, mainglobals.interpreter.repeatdepth,
                    Size(sizeof(RepeatEntry)));
}

bool fitswitch() {
    return fitqueue(&interpreterown().switchque, &interpreterown().switchblocks,
                    mainglobals.interpreter.switchdepth, Size(sizeof(SwitchEntry)));
}

RepeatEntry* repeatat(int16_t i) {
    return reinterpret_cast<RepeatEntry*>(HandlePtr(interpreterown().repeatque)) + i;
}

SwitchEntry* switchat(int16_t i) {
    return reinterpret_cast<SwitchEntry*>(HandlePtr(interpreterown().switchque)) + i;
}

// The deepest a 16-bit depth of the structures counts: a push past it is refused (for a queue as one
// that cannot grow), never wrapped to a negative depth.
constexpr int16_t kDeepestNesting = INT16_MAX;

int16_t pushrepeat(const RepeatEntry& e) {
    if (mainglobals.interpreter.repeatdepth >= kDeepestNesting) return kErrNoMemory;
    mainglobals.interpreter.repeatdepth++;
    if (!fitrepeat()) {
        mainglobals.interpreter.repeatdepth--;
        return kErrNoMemory;
    }
    *repeatat(mainglobals.interpreter.repeatdepth) = e;
    return 0;
}

void poprepeatto(int16_t depth) {
    if (depth < interpreterown().repeatbase) depth = interpreterown().repeatbase;
    if (mainglobals.interpreter.repeatdepth <= depth) return;
    mainglobals.interpreter.repeatdepth = depth;
    fitrepeat();
}

void poprepeat() {
    poprepeatto(int16_t(mainglobals.interpreter.repeatdepth - 1));
}

bool loopopen() {
    return mainglobals.interpreter.repeatdepth > interpreterown().repeatbase &&
           validhandle(interpreterown().repeatque);
}

bool switchopen() {
    return mainglobals.interpreter.switchdepth > interpreterown().switchbase &&
           validhandle(interpreterown().switchque);
}

void popswitches(int32_t count) {
    if (count <= 0) return;
    const int32_t depth =
        std::max<int32_t>(mainglobals.interpreter.switchdepth - count, interpreterown().switchbase);
    if (depth >= mainglobals.interpreter.switchdepth) return;
    mainglobals.interpreter.switchdepth = int16_t(depth);
    fitswitch();
}

}  // namespace

void fitbothqueues() {
    // Every handler's end asks: queues already fitted to their depths are left without a look at their
    // handles (the trims fit only a valid queue, and a valid one whose blocks are right stays so).
    if (queuesfitted()) return;
    trimrepeatque();
    trimswitchque();
}

namespace {

// ---- searching for the end of a loop ----

// From the line at `from`, finds the end repeat that closes the loop the search is in. Counts the
// switches that the search leaves (end switch lines without their switch line). False when the block
// ends first.
bool findendrepeat(BlockState* st, Atom* from, Atom** endline, int32_t* closed) {
    int32_t nesting = 1;
    *closed = 0;
    for (Atom* line = from; inblock(st, line); line = statementafter(st, line)) {
        if (line->id == atom_repeat) {
            nesting++;
        } else if (isendof(line, atom_repeat)) {
            if (--nesting == 0) {
                *endline = line;
                return true;
            }
        } else if (isendof(line, atom_switch)) {
            (*closed)++;
        } else if (line->id == atom_switch) {
            (*closed)--;
        }
    }
    return false;
}

// Goes on with an exit repeat (code -997) or next repeat (-996) from `from`: 0 when the loop's end
// repeat lies in this block, else the code again.
int16_t resumeloopexit(BlockState* st, Atom* from, int16_t code) {
    Atom* endline = nullptr;
    int32_t closed = 0;
    if (!findendrepeat(st, from, &endline, &closed)) return code;
    if (closed > 0) popswitches(closed);
    if (code == kRunExitRepeat) {
        poprepeat();
        st->next = statementafter(st, endline);
    } else {
        st->next = endline;
    }
    return 0;
}

// Skips a loop that runs zero times: execution goes on after its end repeat (21 when there is none).
int16_t skiploop(BlockState* st) {
    Atom* endline = nullptr;
    int32_t closed = 0;
    if (!findendrepeat(st, st->next, &endline, &closed)) return kErrNoMatchingEndRepeat;
    st->next = statementafter(st, endline);
    return 0;
}

// An exit switch: to the innermost switch's end line when it lies in this block, closing the loops
// opened inside the switch; else -995 for the runner of the enclosing block.
int16_t toswitchend(BlockState* st) {
    if (!switchopen()) return kRunExitSwitch;
    SwitchEntry* e = switchat(mainglobals.interpreter.switchdepth);
    Atom* endatom = located(st, e->end);
    if (endatom >= st->end) return kRunExitSwitch;
    poprepeatto(e->repeatdepth);
    st->next = endatom;
    return 0;
}

// What a runner of a nested part does with the part's result: loop exits go on searching from `from`,
// an exit switch goes to its end line, errors are posted at the statement, other codes pass up.
int16_t afterpart(BlockState* st, Atom* stmt, int16_t r, Atom* from) {
    if (r == 0) return 0;
    if (r == kRunExitRepeat || r == kRunNextRepeat) return resumeloopexit(st, from, r);
    if (r == kRunExitSwitch) return toswitchend(st);
    if (r > 0) post(st, stmt);
    return r;
}

// ---- chunk loops ----

// The container's current text (a value of another type is first turned into text in place).
void containertext(fred* c, const uint8_t** p, int32_t* n) {
    if (c->type != kFredHandText && c->type != kFredShortText) formatfred(c, kFredHandText);
    if (c->type == kFredHandText) {
        *p = HandlePtr(c->texthand);
        *n = int32_t(GetHandleSize(c->texthand));
    } else {
        *p = c->text + 1;
        *n = c->text[0];
    }
    if (!*p) *n = 0;
}

bool isblank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The part of the text a line or item loop reads: the text less its trailing spaces, tabs and returns,
// and for items less a last item delimiter before them, so that a list ending in a delimiter has no
// empty last item; `cut` tells whether that delimiter was found.
int32_t chunklength(const uint8_t* p, int32_t n, int16_t chunk, bool* cut) {
    *cut = false;
    if (chunk != atom_line && chunk != atom_item) return n;
    int32_t len = n;
    while (len > 0 && isblank(p[len - 1])) len--;
    if (chunk == atom_item && len > 0 && p[len - 1] == uint8_t(mainglobals.valuecore.itemdelimiter & 0xFF)) {
        len--;
        *cut = true;
    }
    return len;
}

// Stores bytes into a value cell as text: inline when they fit, else in the cell's text handle.
int16_t storechunk(fred* cell, const uint8_t* p, int32_t n) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    if (n <= kFredInlineMax) {
        // Moved rather than copied: the bytes may lie in the cell's own text (never in its length byte).
        cell->text[0] = uint8_t(n);
        if (n > 0) std::memmove(cell->text + 1, p, size_t(n));
        cell->type = kFredShortText;
        return 0;
    }
    if (!validhandle(cell->texthand)) {
        cell->texthand = DebugNewHandle(n);
        if (!validhandle(cell->texthand)) return kErrNoMemory;
    } else if (DebugSetHandleSize(cell->texthand, n) != noErr) {
        return kErrNoMemory;
    }
    std::memcpy(HandlePtr(cell->texthand), p, size_t(n));
    cell->type = kFredHandText;
    return 0;
}

// Takes the chunk at the entry's position into the loop variable. *got is false when the loop is over.
int16_t nextchunk(RepeatEntry* e, bool first, bool* got) {
    *got = false;
    fred* c = handfred(e->container);
    fred* v = handfred(e->variable);
    if (!c || !v) return 0;
    const uint8_t* p;
    int32_t n;
    containertext(c, &p, &n);
    bool cut = false;
    const int32_t len = chunklength(p, n, e->chunk, &cut);
    // An item loop drops the container's last item delimiter, and the blanks after it, from the
    // container itself as it starts.
    if (first && cut) {
        if (c->type == kFredHandText && DebugSetHandleSize(c->texthand, len) != noErr) return kErrNoMemory;
        if (c->type == kFredShortText) c->text[0] = uint8_t(len);
        containertext(c, &p, &n);
    }
    int64_t pos = e->counter;
    int64_t from = pos, to = pos;
    switch (e->chunk) {
    case atom_line:
    case atom_item: {
        if (pos >= len) return 0;
        const uint8_t d = uint8_t((e->chunk == atom_line ? mainglobals.valuecore.linedelimiter
                                                         : mainglobals.valuecore.itemdelimiter) &
                                  0xFF);
        const void* hit = std::memchr(p + pos, d, size_t(len - pos));
        to = hit ? static_cast<const uint8_t*>(hit) - p : len;
        e->counter = to + 1;
        break;
    }
    case atom_word: {
        if (first) {
            const uint8_t wd = uint8_t(mainglobals.valuecore.worddelimiter & 0xFF);
            const uint8_t ld = uint8_t(mainglobals.valuecore.linedelimiter & 0xFF);
            while (pos < len && (p[pos] == wd || p[pos] == ld)) pos++;
        }
        if (pos >= len) return 0;
        int32_t we = 0, ws = 0;
        if (!oneword(p + pos, int32_t(len - pos), &we, &ws)) return 0;
        from = pos + ws;
        to = pos + we;
        e->counter = to;
        break;
    }
    default:  // characters
        if (pos >= len) return 0;
        to = pos + 1;
        e->counter = to;
        break;
    }
    *got = true;
    if (e->variable == e->container) {
        // The loop variable is its own container: the chunk is copied out before the text changes.
        std::string copy(reinterpret_cast<const char*>(p + from), size_t(to - from));
        return storechunk(v, reinterpret_cast<const uint8_t*>(copy.data()), int32_t(copy.size()));
    }
    return storechunk(v, p + from, int32_t(to - from));
}

// ---- repeat ----

// The variable a repeat loop names at `name` (made when missing), which the word `follow` must follow:
// 0, or the error posted where it arose (`missing` for another word).
int16_t loopvariable(BlockState* st, Atom* name, int32_t follow, int16_t missing, VarRecord* var) {
    if (int16_t err = createvars(name, st->text, st->vars, var)) {
        post(st, name);
        return err;
    }
    if (name[1].id != follow) {
        post(st, name + 1);
        return missing;
    }
    return 0;
}

int16_t repeatchunks(BlockState* st, Atom* stmt, Atom* a) {
    const int16_t chunk = int16_t(a->id);
    if (chunk != atom_line && chunk != atom_item && chunk != atom_word && chunk != atom_character) {
        post(st, a);
        return kErrChunkNoType;
    }
    Atom* name = a + 1;
    VarRecord var{};
    if (int16_t err = loopvariable(st, name, atom_in, kErrChunkNoOf, &var)) return err;
    a = name + 1;
    Atom* cont = a + 1;
    VarRecord container{};
    if (int16_t err = findvars(cont, st->text, st->vars, &container)) {
        post(st, cont);
        return err == kErrNoSuchVariable ? errorwords(err, cont, a, st->text) : err;
    }
    if (int16_t err = mustend(st, cont + 1)) return err;
    if (fred* c = handfred(container.cell)) formatfred(c, kFredHandText);

    RepeatEntry e{1, 0, 0, 0, var.cell, distance(st, st->next), container.cell, chunk};
    if (int16_t err = pushrepeat(e)) {
        post(st, stmt);
        return err;
    }
    bool got = false;
    int16_t err = nextchunk(repeattop(), true, &got);
    if (err) {
        poprepeat();
        post(st, stmt);
        return err;
    }
    if (got) return 0;
    poprepeat();
    return skiploop(st);
}

int16_t repeatwith(BlockState* st, Atom* stmt, Atom* a) {
    Atom* name = a + 1;
    VarRecord var{};
    if (int16_t err = loopvariable(st, name, atom_is, kErrNoEquals, &var)) return err;
    a = name + 1;
    a++;
    int64_t first = 0, last = 0;
    if (int16_t err = evaluatelong(st, stmt, &a, &first)) return err;
    int32_t step = 1;
    if (a->id == atom_down) {
        step = -1;
        a++;
    }
    if (a->id != atom_to) {
        post(st, a);
        return kErrChunkBadIndex;
    }
    a++;
    if (int16_t err = evaluatelong(st, stmt, &a, &last)) return err;
    int64_t lower = step > 0 ? first : last, upper = step > 0 ? last : first;
    if (first < lower || first > upper) return skiploop(st);
    fred* cell = handfred(var.cell);
    if (cell) {
        if (int16_t err = longlongtofred(first, cell)) {
            post(st, stmt);
            return err;
        }
    }
    RepeatEntry e{step, lower, upper, first, var.cell, distance(st, st->next), nilhandle, 0};
    if (int16_t err = pushrepeat(e)) {
        post(st, stmt);
        return err;
    }
    return 0;
}

int16_t repeatstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    // "for" after "repeat" is only a filler word: repeat [for] count [times], repeat [for] each.
    if (a->id == atom_for) a++;
    if (a->id == atom_each) return repeatchunks(st, stmt, a + 1);

    RepeatEntry again{0, 0, 0, 0, nilhandle, distance(st, stmt), nilhandle, 0};
    if (endsline(a) || a->id == atom_forever) {
        if (a->id == atom_forever) a++;
        if (int16_t err = mustend(st, a)) return err;
    } else if (a->id == atom_while || a->id == atom_until) {
        const bool until = a->id == atom_until;
        a++;
        int16_t flag = 0;
        if (int16_t err = evaluatebool(st, stmt, &a, &flag)) return err;
        if (int16_t err = mustend(st, a)) return err;
        if (until == (flag != 0)) return skiploop(st);
    } else if (a->id == atom_with) {
        return repeatwith(st, stmt, a);
    } else {
        int64_t count = 0;
        if (int16_t err = evaluatelong(st, stmt, &a, &count)) return err;
        if (a->id == atom_times) a++;
        if (int16_t err = mustend(st, a)) return err;
        if (count < 0) {
            post(st, stmt);
            return kErrNegativeCount;
        }
        if (count == 0) return skiploop(st);
        RepeatEntry e{1, 1, count, 1, nilhandle, distance(st, st->next), nilhandle, 0};
        if (int16_t err = pushrepeat(e)) {
            post(st, stmt);
            return err;
        }
        return 0;
    }
    if (int16_t err = pushrepeat(again)) {
        post(st, stmt);
        return err;
    }
    return 0;
}

}  // namespace

int16_t endrepeatfrom(BlockState* st, Atom* stmt, RepeatEntry* e) {
    // The end repeat line starts without the words an earlier statement left (endrepeatpass).
    clearerrorwords();
    if (e->step == 0) {
        st->next = located(st, e->start);
        poprepeat();
        return 0;
    }
    if (e->chunk == 0) {
        const bool more = e->step > 0 ? e->counter < e->upper : e->counter > e->lower;
        if (!more) {
            poprepeat();
            return 0;
        }
        e->counter += e->step;
        if (fred* cell = handfred(e->variable)) {
            // The counter as the whole number longlongtofred writes, packed here so that a pass makes
            // no call for it.
            if (cell->kind == kFredConstant) {
                post(st, stmt);
                return kErrReadOnly;
            }
            const int64_t n = e->counter;
            nsdpacksmall(&cell->number, n < 0, n < 0 ? 0ull - uint64_t(n) : uint64_t(n), 0);
            cell->type = kFredInteger;
        }
        st->next = located(st, e->start);
        return 0;
    }
    bool got = false;
    if (int16_t err = nextchunk(e, false, &got)) {
        post(st, stmt);
        return err;
    }
    if (got)
        st->next = located(st, repeattop()->start);
    else
        poprepeat();
    return 0;
}

int16_t endrepeatreadonly(BlockState* st, Atom* stmt) {
    clearerrorwords();
    post(st, stmt);
    return kErrReadOnly;
}

int16_t endrepeatwalk(BlockState* st, Atom* stmt) {
    clearerrorwords();
    if (int16_t err = mustend(st, stmt + 2)) return err;
    if (!loopopen()) {
        post(st, stmt);
        return kErrMisplacedEnd;
    }
    // An open loop has its queue and an entry at the depth: the top is taken without asking again.
    return endrepeatfrom(st, stmt, repeatat(mainglobals.interpreter.repeatdepth));
}

int16_t endrepeat(BlockState* st, Atom* stmt) {
    return endrepeatpass(st, stmt, interpreterown());
}

namespace {

// ---- next repeat, exit ----

int16_t nextstatementrepeat(BlockState* st, Atom* stmt) {
    if (stmt[1].id != atom_repeat) {
        post(st, stmt + 1);
        return kErrNoRepeatAfterNext;
    }
    if (int16_t err = mustend(st, stmt + 2)) return err;
    if (!loopopen()) {
        post(st, stmt);
        return kErrNextRepeatOutside;
    }
    return resumeloopexit(st, st->next, kRunNextRepeat);
}

int16_t exitcontrol(BlockState* st, Atom* stmt) {
    if (stmt[1].id == atom_repeat) {
        if (int16_t err = mustend(st, stmt + 2)) return err;
        if (!loopopen()) {
            post(st, stmt);
            return kErrExitRepeatOutside;
        }
        return resumeloopexit(st, st->next, kRunExitRepeat);
    }
    if (stmt[1].id == atom_switch) {
        if (!switchopen()) {
            post(st, stmt);
            return kErrExitSwitchOutside;
        }
        return toswitchend(st);
    }
    return exitstatement(st, stmt);
}

// ---- if ----

// Runs a part of an if statement and resolves what it answers. *moved is set when the answer sent
// execution elsewhere in this block (a loop exit or an exit switch resolved here). A part the form
// found to be one statement of its own step (`onepart`, null for none) runs here without a block of its
// own while no debugger listens.
int16_t runpart(BlockState* st, Atom* stmt, Atom* first, Atom* partend, bool* moved,
                const CompiledStatement* onepart) {
    Atom* before = st->next;
    int16_t r = 0;
    if (onepart && st->running && !interpreterown().debuglistening) {
        st->next = onepart->after;
        r = runpartstatement(st, onepart);
        st->next = nullptr;
    } else {
        st->next = nullptr;
        r = runinner(st, first, partend);
    }
    r = afterpart(st, stmt, r, partend);
    *moved = st->next != nullptr;
    if (!*moved) st->next = before;
    return r;
}

// An end if line that closes a block part: nothing may follow "if".
int16_t endifline(BlockState* st, Atom* line) {
    return mustend(st, line + 2);
}

int16_t ifstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    int16_t flag = 0;
    if (const CompiledRow* row = st->running ? statementrow(*st->running, st->vars) : nullptr) {
        if (int16_t err = rowbool(st, stmt, &a, row, &flag)) return err;
    } else if (int16_t err = evaluatebool(st, stmt, &a, &flag)) {
        return err;
    }
    if (a->id != atom_then) return kErrNoThen;
    Atom* part = a + 1;
    Atom* partend = nullptr;
    bool block = false;
    const CompiledStatement* onepart = nullptr;
    if (int16_t err = partcrawl(st, part, &partend, &block, true, &onepart)) return err;

    if (flag) {
        Atom* first = block ? nextstatement(a) : part;
        bool moved = false;
        if (int16_t r = runpart(st, stmt, first, partend, &moved, onepart)) return r;
        if (moved) return 0;
    }
    // Where the then part stops: a block's end if line, an else line, or the next statement (a one-line
    // then part followed by an end if line leaves that line to the block it stands in).
    if (block && inblock(st, partend) && isendof(partend, atom_if)) {
        if (int16_t err = endifline(st, partend)) return err;
        st->next = statementafter(st, partend);
        return 0;
    }
    if (!inblock(st, partend) || partend->id != atom_else) {
        st->next = partend;
        return 0;
    }
    Atom* elseatom = partend;
    Atom* elsepart = elseatom + 1;
    Atom* elseend = nullptr;
    bool elseblock = false;
    const CompiledStatement* elseone = nullptr;
    if (int16_t err = partcrawl(st, elsepart, &elseend, &elseblock, false, &elseone)) return err;
    if (!flag) {
        Atom* first = elseblock ? nextstatement(elseatom) : elsepart;
        bool moved = false;
        if (int16_t r = runpart(st, stmt, first, elseend, &moved, elseone)) return r;
        if (moved) return 0;
    }
    if (elseblock) {
        if (int16_t err = endifline(st, elseend)) return err;
        st->next = statementafter(st, elseend);
    } else {
        st->next = elseend;
    }
    return 0;
}

int16_t elsestatement(BlockState* st, Atom* stmt) {
    post(st, stmt);
    return kErrMisplacedElse;
}

// ---- switch ----

int16_t switchstatement(BlockState* st, Atom* stmt) {
    Atom* firstcase = linked(st, stmt);
    if (!firstcase) {
        post(st, stmt);
        return kErrNoCaseChain;
    }
    // The last element of the case chain is the "end" atom of end switch.
    Atom* endatom = firstcase;
    while (endatom->link != -1) {
        Atom* next = linked(st, endatom);
        if (!next || next <= endatom) {
            post(st, stmt);
            return kErrNoCaseChain;
        }
        endatom = next;
    }
    SwitchEntry e{distance(st, endatom), mainglobals.interpreter.repeatdepth, 0};
    if (mainglobals.interpreter.switchdepth >= kDeepestNesting) {
        post(st, stmt);
        return kErrSwitchQueueFull;
    }
    mainglobals.interpreter.switchdepth++;
    if (!fitswitch()) {
        mainglobals.interpreter.switchdepth--;
        post(st, stmt);
        return kErrSwitchQueueFull;
    }
    *switchat(mainglobals.interpreter.switchdepth) = e;

    Atom* a = stmt + 1;
    if (endsline(a)) {
        st->casesearch = 1;
        st->next = firstcase;
        return 0;
    }
    fred value{};
    if (int16_t err = evaluateat(st, stmt, &a, &value)) return err;
    if (int16_t err = mustend(st, a)) {
        disposfred(&value);
        return err;
    }
    for (Atom* el = firstcase; el->link != -1; el = linked(st, el)) {
        Atom* c = el + 1;
        fred cv{};
        if (int16_t err = evaluate(st, &c, &cv)) {
            disposfred(&cv);
            disposfred(&value);
            post(st, el);
            return err;
        }
        const bool equal = fredisfred(&value, &cv) != 0;
        disposfred(&cv);
        if (equal) {
            disposfred(&value);
            st->casesearch = 0;
            st->next = statementafter(st, el);
            return 0;
        }
    }
    disposfred(&value);
    st->casesearch = 0;
    st->next = endatom;
    return 0;
}

int16_t casestatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    fred v{};
    if (int16_t err = evaluateat(st, stmt, &a, &v)) return err;
    if (int16_t err = mustend(st, a)) {
        disposfred(&v);
        return err;
    }
    if (!st->casesearch) {
        disposfred(&v);
        return 0;  // a case has been chosen: fall through into this one
    }
    int16_t flag = 0;
    int16_t err = fredtobool(&v, &flag);
    disposfred(&v);
    if (err) {
        post(st, stmt);
        return err;
    }
    if (flag) {
        st->casesearch = 0;
        return 0;
    }
    Atom* next = linked(st, stmt);
    if (!next) {
        post(st, stmt);
        return kErrNoCaseChain;
    }
    st->next = next;
    return 0;
}

int16_t endswitch(BlockState* st, Atom* stmt) {
    if (int16_t err = mustend(st, stmt + 2)) return err;
    if (!switchopen()) {
        post(st, stmt);
        return kErrMisplacedEnd;
    }
    popswitches(1);
    st->casesearch = 0;
    return 0;
}

// ---- try, catch, throw ----

int16_t trystatement(BlockState* st, Atom* stmt) {
    if (int16_t err = mustend(st, stmt + 1)) return err;
    Atom* target = linked(st, stmt);
    if (!target) {
        post(st, stmt);
        return kErrNoTryLink;
    }
    // The try depth covers exactly the try lines: errors there are caught, not posted. Catch lines and
    // everything after run at the depth the try found.
    const int16_t depth = interpreterown().trydepth;
    if (depth >= kDeepestNesting) {
        // More nested tries than the 16-bit depth counts: as deep a nesting as the stack refuses.
        post(st, stmt);
        return kErrNoStack;
    }
    interpreterown().trydepth = int16_t(depth + 1);
    const int16_t repeats = mainglobals.interpreter.repeatdepth,
                  switches = mainglobals.interpreter.switchdepth;
    int16_t r = runinner(st, st->next, target);
    interpreterown().trydepth = depth;
    st->caught = 0;
    st->next = target;
    if (r > 0) {
        // The loops and switches the error left inside the try block end with it, so that the next
        // end repeat or end switch is the enclosing structure's.
        poprepeatto(repeats);
        popswitches(mainglobals.interpreter.switchdepth - switches);
        // The caught error is not reported: its words go with it, so no later error shows them.
        st->caught = r;
        clearerrorwords();
        return 0;
    }
    // return, pass, exit and exit to top leave the structure; loop and switch exits are resolved.
    return afterpart(st, stmt, r, target);
}

// Releases a destination that will not be stored into.
void dropdestination(ObjectDescriptor* dest) {
    disposfred(&dest->cell);
    if (dest->destkind == destspot) fieldseam().writeobj(dest);
}

int16_t catchstatement(BlockState* st, Atom* stmt) {
    Atom* endatom = linked(st, stmt);
    if (!endatom || endatom->id != atom_end) {
        post(st, stmt);
        return kErrNoTryLink;
    }
    Atom* a = stmt + 1;
    const int16_t caught = st->caught;
    st->caught = 0;
    if (!endsline(a)) {
        ObjectDescriptor dest{};
        int32_t used = 0;
        if (int16_t err = destination(st->slot, a, st->text, st->vars, &used, &dest, 1, 0)) {
            post(st, a);
            return err;
        }
        if (!endsline(a + used)) {
            dropdestination(&dest);
            post(st, a + used);
            return errorword(kErrExpectedEndOfLine, a + used, st->text);
        }
        fred n{};
        longtonewfred(caught, &n);
        int16_t err = pututil(&dest, &n, atom_into);
        if (err == kErrReadOnly) {
            disposfred(&n);
            dropdestination(&dest);
        }
        if (err) {
            post(st, a);
            return err;
        }
    }
    if (caught > 0) {
        int16_t r = runinner(st, st->next, endatom);
        if (r) {
            st->next = endatom;
            return afterpart(st, stmt, r, endatom);
        }
    }
    st->next = endatom;
    return 0;
}

int16_t throwstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    if (endsline(a)) return 0;
    int64_t n = 0;
    if (int16_t err = evaluatelong(st, stmt, &a, &n)) return err;
    const int16_t r = int16_t(uint16_t(uint64_t(n) & 0xFFFF));
    if (r > 0) {
        // A thrown number names no words.
        clearerrorwords();
        post(st, stmt);
    }
    return r;
}

// ---- end ----

// The end lines but end repeat.
[[gnu::noinline]] int16_t endother(BlockState* st, Atom* stmt) {
    switch (stmt[1].id) {
    case atom_switch:
        return endswitch(st, stmt);
    case atom_try:
        return mustend(st, stmt + 2);
    default:
        post(st, stmt);
        return kErrMisplacedEnd;
    }
}

// end repeat, the line of every loop pass, first.
int16_t endstatement(BlockState* st, Atom* stmt) {
    if (stmt[1].id == atom_repeat) return endrepeat(st, stmt);
    return endother(st, stmt);
}

struct ControlStatement {
    int32_t id;
    StatementFn fn;
};

constexpr std::array<ControlStatement, 11> kControlStatements = {{
    {atom_if, ifstatement},
    {atom_else, elsestatement},
    {atom_repeat, repeatstatement},
    {atom_end, endstatement},
    {atom_next, nextstatementrepeat},
    {atom_exit, exitcontrol},
    {atom_switch, switchstatement},
    {atom_case, casestatement},
    {atom_try, trystatement},
    {atom_catch, catchstatement},
    {atom_throw, throwstatement},
}};

}  // namespace

constexpr std::array<StatementFn, kControlWords> kControlByWord = [] {
    std::array<StatementFn, kControlWords> byword{};
    for (const ControlStatement& s : kControlStatements) byword[size_t(s.id - atom_firstcontrol)] = s.fn;
    return byword;
}();

// ---- crawlers ----

namespace {

// The line that ends the block of an if's part starting after `from`: its "end if", or (for a then part,
// `elseends`) its "else"; a nested if is crawled past whole. No end posts the line the block ran out at;
// an else in an else part is misplaced.
int16_t ifblockend(BlockState* st, Atom* from, bool elseends, Atom** end) {
    Atom* line = nextstatement(from);
    for (;;) {
        if (!inblock(st, line)) {
            post(st, line);
            return kErrNoEndIf;
        }
        if (isendof(line, atom_if)) break;
        if (line->id == atom_else) {
            if (elseends) break;
            post(st, line);
            return kErrMisplacedElse;
        }
        if (line->id == atom_if) {
            if (int16_t err = ifcrawl(st, line, &line)) return err;
            continue;
        }
        line = statementafter(st, line);
    }
    *end = line;
    return 0;
}

// partcrawl's crawl, for a part with no kept extent (`block`: the part begins on the next line).
int16_t crawlpart(BlockState* st, Atom* part, Atom** partend, bool block, bool thenpart) {
    Atom* word = part - 1;
    Atom* end = nullptr;
    if (block) {
        if (int16_t err = ifblockend(st, word, thenpart, &end)) return err;
    } else if (part->id == atom_if) {
        if (int16_t err = ifcrawl(st, part, &end)) return err;
    } else if (thenpart && part->id == atom_repeat) {
        int32_t nesting = 1;
        Atom* line = nextstatement(part);
        for (;; line = statementafter(st, line)) {
            if (!inblock(st, line)) return kErrNoMatchingEndRepeat;
            if (line->id == atom_repeat) nesting++;
            if (isendof(line, atom_repeat) && --nesting == 0) break;
        }
        end = statementafter(st, line);
    } else {
        end = nextstatement(part);
    }
    *partend = end;
    return 0;
}

}  // namespace

int16_t thencrawl(BlockState* st, Atom* part, Atom** partend, bool* block) {
    return partcrawl(st, part, partend, block, true);
}

int16_t elsecrawl(BlockState* st, Atom* part, Atom** partend, bool* block) {
    return partcrawl(st, part, partend, block, false);
}

int16_t ifcrawl(BlockState* st, Atom* ifatom, Atom** after) {
    if (Atom* kept = keptextent(st, ifatom)) {
        *after = kept;
        return 0;
    }
    // Every nested if and every else if of a chain is crawled one call deeper: the stack is looked at
    // as the executor looks at it before a block.
    if (nostack(kStackReserve)) {
        post(st, ifatom);
        return kErrNoStack;
    }
    Atom* a = ifatom + 1;
    while (!endsline(a) && a->id != atom_then) a++;
    if (endsline(a)) {
        post(st, a);
        return kErrNoThen;
    }
    Atom* partend = nullptr;
    bool block = false;
    if (int16_t err = thencrawl(st, a + 1, &partend, &block)) return err;
    Atom* end = partend;
    if (block && inblock(st, partend) && isendof(partend, atom_if)) {
        if (int16_t err = mustend(st, partend + 2)) return err;
        end = statementafter(st, partend);
    } else if (inblock(st, partend) && partend->id == atom_else) {
        Atom* elseend = nullptr;
        bool elseblock = false;
        if (int16_t err = elsecrawl(st, partend + 1, &elseend, &elseblock)) return err;
        end = elseend;
        if (elseblock) {
            if (int16_t err = mustend(st, elseend + 2)) return err;
            end = statementafter(st, elseend);
        }
    }
    *after = end;
    return 0;
}

// ---- queues ----

int16_t initqueues() {
    mainglobals.interpreter.repeatdepth = -1;
    mainglobals.interpreter.switchdepth = -1;
    interpreterown().repeatblocks = 0;
    interpreterown().switchblocks = 0;
    if (!fitrepeat() || !fitswitch()) return kErrNoMemory;
    return 0;
}

void trimrepeatque() {
    if (validhandle(interpreterown().repeatque)) fitrepeat();
}

void trimswitchque() {
    if (validhandle(interpreterown().switchque)) fitswitch();
}

RepeatEntry* repeattop() {
    if (mainglobals.interpreter.repeatdepth < 0 || !validhandle(interpreterown().repeatque)) return nullptr;
    return repeatat(mainglobals.interpreter.repeatdepth);
}

// The lexer and the ways to get a fresh atom list from text.
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/chartables.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint8_t CR = 13;

Atom makeatom(int32_t id, int32_t offset, int32_t length) {
    Atom a;
    std::memset(&a, 0, sizeof a);
    a.id = id;
    a.length = length;
    a.link = -1;
    a.offset = offset;
    return a;
}

// The bytes of a list of n atoms; -1 past what a handle can hold.
Size listsize(int64_t n) {
    int64_t bytes = n * int64_t(sizeof(Atom));
    return bytes > INT32_MAX ? -1 : Size(bytes);
}

inline bool isnumberchar(uint8_t c) {
    return tokentable[c] == chardigit;
}
inline bool iswordchar(uint8_t c) {
    return tokentable[c] == charword || tokentable[c] == chardigit;
}

// One pass over one text. The atoms live in the list handle; `atoms` is its current address.
struct Lexer {
    Handle list;
    Handle texthandle;
    int32_t limit;     // bytes of text to read
    const uint8_t* t;  // the text's current address
    const uint32_t* slots;
    Atom* atoms;
    int32_t count = 0;
    int32_t capacity;
    bool failed = false;  // the list could not grow: lexing stopped early
    HierSlot* slot;
    bool message = false;  // a message's text: its last line always ends with an end-of-line atom
    int32_t lastcommand = -1, lastfunction = -1;  // the last handler names linked
    int32_t switchtop = -1, trytop = -1;          // the innermost open structures

    // The byte at i. Past the text it is given the lexer reads the end of a stop handle, a CR and then
    // a NUL, so that bare bytes lex as the stop handle of the same text does.
    uint8_t at(int32_t i) const { return i < limit ? t[i] : (i == limit ? CR : 0); }

    void refetch() {
        slots = tokenhashtable();  // may build the dictionary, so before the other two
        atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        t = HandlePtr(texthandle);
    }

    bool grow() {
        Size want = listsize(capacity + atomgrowth);
        if (want < 0 || DebugSetHandleSize(list, want) != noErr) {
            failed = true;
            refetch();
            return false;
        }
        capacity += atomgrowth;
        refetch();
        return true;
    }

    // Appends and answers the new index, or -1 when the list is full and cannot grow.
    int32_t append(const Atom& a) {
        if (count >= capacity && !grow()) return -1;
        atoms[count] = a;
        return count++;
    }

    int32_t previousid() const { return atoms[count - 1].id; }

    // At "end try" or "end switch": relinks the innermost chain forwards (opener -> ... -> the end atom,
    // which is the last atom so far) and answers the enclosing chain's top.
    int32_t closechain(int32_t top, int32_t opener) {
        int32_t next = count - 1;
        int32_t member = top;
        while (member >= 0 && member < count) {
            int32_t older = atoms[member].link;
            atoms[member].link = next;
            if (atoms[member].id == opener) return older;
            if (older >= member) break;  // links always run backwards until relinked
            next = member;
            member = older;
        }
        return -1;
    }

    // A word at start; answers where the next token starts.
    int32_t word(int32_t start) {
        uint8_t lowered[256];
        uint32_t hash = 0;
        int32_t end = start;
        while (end < limit && iswordchar(t[end])) {
            int32_t k = end - start;
            if (k < 256) {
                uint8_t b = lowertable[t[end]];
                lowered[k] = b;
                hash = elfstep(hash, b);
            }
            end++;
        }
        int32_t length = end - start;
        int32_t id = atom_unknown;
        if (length <= 255 && lowered[0] >= 'a' && lowered[0] <= 'z')
            id = tokenprobe(slots, lowered, length, hash);
        wordrules(makeatom(id, start, length));
        return end;
    }

    // The rules a word obeys: it may change the atom before it, start a handler chain, join a structure
    // chain, take the place of a line end or bring one along. The first atom of a text obeys the
    // structure rules too, so that a text that begins with try or switch gets its links.
    void wordrules(const Atom& a) {
        int32_t id = a.id;
        int32_t prev = count > 0 ? previousid() : -1;
        if (prev == atom_card && id == atom_window) atoms[count - 1].id = atom_this;

        if (slot && (prev == atom_on || prev == atom_function) && (count == 1 || atoms[count - 2].id == 0)) {
            int32_t index = append(a);
            if (index < 0) return;
            if (prev == atom_on) {
                if (lastcommand >= 0)
                    atoms[lastcommand].link = index;
                else if (slot->firstcommand == -1)
                    slot->firstcommand = index;
                lastcommand = index;
                if (isatomcommand(id)) interpreterown().comhandlerflags[id - atom_firstcommand] = 1;
            } else {
                if (lastfunction >= 0)
                    atoms[lastfunction].link = index;
                else if (slot->firstfunction == -1)
                    slot->firstfunction = index;
                lastfunction = index;
                if (isatomfunction(id)) interpreterown().funhandlerflags[id - atom_firstfunction] = 1;
            }
            return;
        }
        bool afterend = prev == atom_end, afterexit = prev == atom_exit;
        if (id == atom_catch || (id == atom_try && !afterend && !afterexit)) {
            int32_t index = append(a);
            if (index >= 0) {
                atoms[index].link = trytop;
                trytop = index;
            }
            return;
        }
        if (id == atom_try && afterend) trytop = closechain(trytop, atom_try);
        if (id == atom_case || (id == atom_switch && !afterend && !afterexit)) {
            int32_t index = append(a);
            if (index >= 0) {
                atoms[index].link = switchtop;
                switchtop = index;
            }
            return;
        }
        if (id == atom_switch && afterend) switchtop = closechain(switchtop, atom_switch);
        if (id == atom_then && prev == atom_endofline) {
            atoms[count - 1] = a;  // the line break before a leading then goes
            return;
        }
        if (id == atom_else && count > 0 && prev != atom_endofline) {
            const Atom& p = atoms[count - 1];
            if (append(makeatom(atom_endofline, p.offset, p.length)) < 0) return;
        }
        append(a);
    }

    int32_t number(int32_t start) {
        int32_t end = start;
        while (isnumberchar(at(end))) end++;
        uint8_t e = at(end);
        if (e == 'E' || e == 'e') {
            if (isnumberchar(at(end + 1))) {
                end += 1;
                while (isnumberchar(at(end))) end++;
            } else if (at(end + 1) == '-' && isnumberchar(at(end + 2))) {
                end += 2;
                while (isnumberchar(at(end))) end++;
            }
        }
        append(makeatom(atom_numdata, start, end - start));
        return end;
    }

    // An operator character at i; answers where the next token starts.
    int32_t symbol(int32_t i) {
        uint8_t c = t[i], next = at(i + 1);
        int32_t id = 0, length = 1;
        switch (c) {
        case '-':
            if (next == '-') return comment(i);
            id = atom_minus;
            break;
        case '(':
            id = atom_leftparn;
            break;
        case ')':
            id = atom_rightparn;
            break;
        case ',':
            id = atom_comma;
            break;
        case '^':
            id = atom_power;
            break;
        case '*':
            id = atom_mult;
            break;
        case '/':
            id = atom_dividedby;
            break;
        case '+':
            id = atom_plus;
            break;
        case '=':
            id = atom_is;
            break;
        case 0xAD:
            id = atom_aint;
            break;
        case 0xB2:
            id = atom_lessequal;
            break;
        case 0xB3:
            id = atom_greatequal;
            break;
        case '&':
            if (next == '&')
                id = atom_catspace, length = 2;
            else
                id = atom_concat;
            break;
        case '<':
            if (next == '=')
                id = atom_lessequal, length = 2;
            else if (next == '>')
                id = atom_aint, length = 2;
            else
                id = atom_lessthan;
            break;
        case '>':
            if (next == '=')
                id = atom_greatequal, length = 2;
            else
                id = atom_greathan;
            break;
        default:
            id = atom_unknown;
            break;  // the class table and this switch cover the same bytes
        }
        append(makeatom(id, i, length));
        return i + length;
    }

    // "--" at i: skips to the end of the line. A comment on a line of its own takes its line ends along.
    int32_t comment(int32_t i) {
        int32_t end = i + 2;
        while (end < limit && t[end] != CR) end++;
        if (count > 0 && previousid() == atom_endofline)
            while (at(end) == CR) end++;
        return end;
    }

    // Ends the list at `offset` (the NUL's, or the end of the text) with the end atom, the one atom that
    // ends every list. A text that stops inside a line (at a NUL of its own, or after a continuation
    // that took the stop's CR) leaves that line without an end-of-line atom; a message's last line
    // (`message`) is ended first, by an end-of-line atom that covers no byte, even when it is empty (a
    // message that begins with a NUL).
    int16_t finish(int32_t offset) {
        const bool lineopen = message && (count == 0 || previousid() != atom_endofline);
        const int32_t need = lineopen ? 2 : 1;
        const Atom eol = makeatom(atom_endofline, offset, 0), last = makeatom(atom_endofhand, offset, 1);
        while (count + need > capacity && !failed && grow()) {
        }
        if (count + need <= capacity) {
            if (lineopen) atoms[count++] = eol;
            atoms[count++] = last;
        } else if (capacity > 0) {
            // No room left: the text is cut short after its last whole line that leaves room for the
            // end (a first line that is not whole is ended where the room ends).
            int32_t keep = capacity - 1;
            while (keep > 0 && atoms[keep - 1].id != atom_endofline) keep--;
            if (keep == 0 && capacity >= 2) atoms[(keep = capacity - 1) - 1] = eol;
            atoms[keep] = last;
            count = keep + 1;
        } else {
            return kErrNoMemory;
        }
        // An open switch ends with its innermost member's link at -1: it has no end.
        if (switchtop >= 0 && switchtop < count) atoms[switchtop].link = -1;
        if (DebugSetHandleSize(list, listsize(count)) != noErr) return kErrNoMemory;
        return failed ? kErrNoMemory : 0;
    }

    int16_t run() {
        int32_t i = 0;
        for (;;) {
            if (failed) return finish(std::min(i, limit));
            uint8_t c = at(i);
            switch (tokentable[c]) {
            case charspace:
                i++;
                break;
            case charreturn:
                // The CR read past the text covers no byte of it.
                append(makeatom(atom_endofline, i, i < limit ? 1 : 0));
                i++;
                while (at(i) == CR) i++;
                break;
            case charnul:
                return finish(std::min(i, limit));
            case charcontinue:
                i++;
                while (i < limit && t[i] != CR) i++;
                if (at(i) == CR) i++;
                break;
            case charpunctuation:
                append(makeatom(atom_unknown, i, 1));
                i++;
                break;
            case charquote: {
                int32_t end = i + 1;
                while (end < limit && t[end] != '"' && t[end] != CR) end++;
                if (end < limit && t[end] == '"') end++;
                append(makeatom(atom_strdata, i, end - i));
                i = end;
                break;
            }
            case chardigit:
                i = number(i);
                break;
            case charoperator:
                i = symbol(i);
                break;
            default:
                i = word(i);
                break;  // charword
            }
        }
    }
};

int16_t lex(Handle text, int32_t length, Handle list, HierSlot* slot, bool message = false) {
    if (!validhandle(list)) return kErrNoMemory;
    Lexer lx;
    lx.list = list;
    lx.texthandle = text;
    Size size = validhandle(text) ? GetHandleSize(text) : 0;
    lx.limit = length < 0 ? 0 : (length > size ? size : length);
    lx.capacity = int32_t(GetHandleSize(list) / Size(sizeof(Atom)));
    lx.slot = slot;
    lx.message = message;
    lx.refetch();
    if (!lx.t) lx.limit = 0;
    return lx.run();
}

void lexmessage(Handle stop, Handle* list) {
    *list = DebugNewHandle(16 * Size(sizeof(Atom)));
    if (!validhandle(*list)) {
        *list = nilhandle;
        return;
    }
    if (validhandle(stop)) {
        lex(stop, GetHandleSize(stop), *list, nullptr, true);
        return;
    }
    // No text: the list is just its end.
    DebugSetHandleSize(*list, Size(sizeof(Atom)));
    Atom last = makeatom(atom_endofhand, 0, 1);
    std::memcpy(HandlePtr(*list), &last, sizeof last);
}

}  // namespace

void addatom(Handle list, Atom* atom, int32_t* count, int32_t* capacity) {
    if (!atom || !count || !capacity || !validhandle(list) || *count < 0) return;
    if (*count >= *capacity) {
        Size want = listsize(int64_t(*capacity) + atomgrowth);
        if (want < 0 || DebugSetHandleSize(list, want) != noErr) return;
        *capacity += atomgrowth;
    }
    Size need = listsize(int64_t(*count) + 1);
    if (need < 0 || need > GetHandleSize(list)) return;  // a capacity that lies
    atom->link = -1;
    atom->text = nullptr;
    std::memcpy(HandlePtr(list) + size_t(*count) * sizeof(Atom), atom, sizeof(Atom));
    (*count)++;
}

int16_t atomize(Handle stop, Handle list, HierSlot* slot) {
    return lex(stop, validhandle(stop) ? GetHandleSize(stop) : 0, list, slot);
}

int16_t atomizetext(Handle text, int32_t length, Handle list, HierSlot* slot) {
    return lex(text, length, list, slot);
}

int16_t tokenize(Handle text, Handle* list) {
    if (!list) return kErrNoMemory;
    *list = nilhandle;
    if (!validhandle(text) || appendstop(text) != noErr) return kErrNoMemory;
    *list = DebugNewHandle(32 * Size(sizeof(Atom)));
    if (!validhandle(*list)) {
        *list = nilhandle;
        return kErrNoMemory;
    }
    return lex(text, GetHandleSize(text), *list, nullptr, true);
}

void buildmess(ConstStr255Param message, Handle* stop, Handle* list) {
    static const uint8_t empty[1] = {0};
    *stop = nilhandle;
    stringtonewstoph(message ? message : empty, stop);  // the handle tells; nil when memory is short
    lexmessage(*stop, list);
}

void buildlongmess(Handle message, Handle* stop, Handle* list) {
    *stop = nilhandle;
    handtonewstoph(message, stop);
    lexmessage(*stop, list);
}

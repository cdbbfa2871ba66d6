// The keyword dictionary: building the lowered spellings and the hash table, and the three lookups.
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/types/errors.h"

#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

namespace {

// Names of the ids that have no spelling of their own but a name inside the runtime.
struct InternalName {
    int16_t id;
    const uint8_t* name;
};
#define IN(id, text)                                                                                         \
    { id, reinterpret_cast<const uint8_t*>(text) }
const InternalName internalnames[] = {
    IN(0, "\x0a_endOfLine"),    IN(1, "\x0a_endofhand"),    IN(2, "\x08_strdata"),
    IN(3, "\x08_numdata"),      IN(4, "\x08_unknown"),      IN(5, "\x09_leftparn"),
    IN(6, "\x0a_rightparn"),    IN(7, "\x09_variable"),     IN(1001, "\x06_minus"),
    IN(1003, "\x06_power"),     IN(1004, "\x05_mult"),      IN(1008, "\x05_plus"),
    IN(1009, "\x07_concat"),    IN(1010, "\x09_catspace"),  IN(1011, "\x09_lessthan"),
    IN(1012, "\x09_greathan"),  IN(1013, "\x0a_lessequal"), IN(1014, "\x0b_greatequal"),
    IN(1016, "\x08_isnotin"),   IN(1017, "\x05_isin"),      IN(1022, "\x09_iswithin"),
    IN(1023, "\x0a_notwithin"), IN(1025, "\x08_thereis"),   IN(1026, "\x0b_thereisnot"),
};
#undef IN

// Calls visit(entry, offset) for every entry in dictionary order until it answers true; the offset is
// where the entry's lowered copy begins in tokentext (hashtokens files the copies one after the other,
// skipping empty spellings).
template <class Visit> void eachentry(Visit visit) {
    int32_t next = 0;
    for (const LetterIndex* letter = vect; letter->table; letter++) {
        for (int16_t i = 0; i < letter->count; i++) {
            const TokenEntry& entry = letter->table[i];
            if (visit(entry, next)) return;
            if (entry.spelling[0]) next += 1 + entry.spelling[0];
        }
    }
}

// The spelling handed out for the entry: its lowered copy once hashtokens filed it, else the table's.
const uint8_t* spellingat(const TokenEntry& entry, int32_t offset) {
    const InterpreterOwn& st = interpreterown();
    if (!st.tokentext || !entry.spelling[0] || offset >= st.tokentextused) return entry.spelling;
    return st.tokentext + offset;
}

}  // namespace

uint32_t ElfHash(const uint8_t* bytes, int16_t length) {
    uint32_t h = 0;
    for (int32_t i = 0; i < length; i++) h = elfstep(h, bytes[i]);
    return h;
}

// What hashtokens files, worked out when the dictionary is generated (tokenRT_table.cpp): the lowered
// spellings one after the other, and each spelling's hash slot with the word it holds.
extern const int32_t tokentextfiledsize;
extern const uint8_t tokentextfiled[];
extern const int32_t tokenslotsfiledcount;
extern const uint32_t tokenslotsfiled[][2];

int16_t hashtokens() {
    // A second call starts from a fresh table; the spellings in tokentext are rewritten in place. The
    // lowered copies and their slots come from the generated dictionary, so that start-up does not lower
    // and hash every spelling again.
    InterpreterOwn& st = interpreterown();
    if (validhandle(interpreterown().tokenhash)) DebugDisposeHandle(interpreterown().tokenhash);
    interpreterown().tokenhash = DebugNewHandleClear(tokenhashslots * 4);
    if (!validhandle(interpreterown().tokenhash)) {
        interpreterown().tokenhash = nilhandle;
        return kErrNoMemory;
    }
    if (!st.tokentext) {
        st.tokentext = reinterpret_cast<uint8_t*>(NewPtrClear(tokentextsize));
        if (!st.tokentext) {
            DebugDisposeHandle(interpreterown().tokenhash);
            interpreterown().tokenhash = nilhandle;
            return kErrNoMemory;
        }
    }
    uint32_t* slots = reinterpret_cast<uint32_t*>(HandlePtr(interpreterown().tokenhash));
    std::memcpy(st.tokentext, tokentextfiled, size_t(tokentextfiledsize));
    for (int32_t i = 0; i < tokenslotsfiledcount; i++) slots[tokenslotsfiled[i][0]] = tokenslotsfiled[i][1];
    st.tokentextused = tokentextfiledsize;
    return 0;
}

const uint32_t* tokenhashtable() {
    uint8_t* slots = HandlePtr(interpreterown().tokenhash);  // null for no handle
    if (!slots && hashtokens() != kErrNoMemory) slots = HandlePtr(interpreterown().tokenhash);
    return reinterpret_cast<const uint32_t*>(slots);
}

int16_t stringtotoken(const uint8_t* text, int16_t length) {
    if (!text || length <= 0) return atom_unknown;
    uint8_t first = lowertable[text[0]];
    if (first < 'a' || first > 'z') return atom_unknown;
    if (length > 255) return atom_unknown;  // no spelling is this long
    uint8_t lowered[256];
    uint32_t h = 0;
    for (int32_t i = 0; i < length; i++) {  // lowered and hashed in one pass, as ElfHash does it
        uint8_t b = lowertable[text[i]];
        lowered[i] = b;
        h = elfstep(h, b);
    }
    return tokenprobe(tokenhashtable(), lowered, length, h);
}

ConstStringPtr tokentostring(int16_t id) {
    tokenhashtable();  // the spellings handed out are the lowered copies
    const TokenEntry* unknown = &vect['u' - 'a'].table[vect['u' - 'a'].count - 1];
    const uint8_t* found = nullptr;
    const uint8_t* fallback = nullptr;  // the unknown entry's spelling, taken on the way
    eachentry([&](const TokenEntry& entry, int32_t offset) {
        if (&entry == unknown) fallback = spellingat(entry, offset);
        if (entry.id != id) return false;
        found = spellingat(entry, offset);
        return true;
    });
    if (found) return found;
    for (const InternalName& n : internalnames)
        if (n.id == id) return n.name;
    return fallback;  // the walk went through every entry, the unknown one too
}

int16_t getsynonyms(int16_t id, StringPtr word) {
    if (!word) return 0;
    Str255 met;
    pstrcpy(met, word);
    word[0] = 0;
    tokenhashtable();
    int16_t listed = 0;
    eachentry([&](const TokenEntry& entry, int32_t offset) {
        const uint8_t* spelling = spellingat(entry, offset);
        if (entry.id != id || myequalstring(spelling, met)) return false;
        static const uint8_t comma[2] = {1, ','};
        appendstring(comma, word);
        appendstring(spelling, word);
        listed = 1;
        return false;
    });
    return listed;
}

void disposetokens() {
    InterpreterOwn& st = interpreterown();
    if (st.tokentext) DisposePtr(reinterpret_cast<Ptr>(st.tokentext));
    st.tokentext = nullptr;
    st.tokentextused = 0;
}

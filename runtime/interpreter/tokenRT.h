// The keyword dictionary: every word of the language with its fixed 16-bit atom id.
//
// The letter tables tab_a .. tab_z (tokenRT_table.cpp, generated from tools/keywords/vocabulary.txt) hold
// each spelling in mixed case with its id; `vect` indexes them and ends with a null entry. All of them
// are constant. At start-up `hashtokens` copies every spelling lower-cased into the record's `tokentext`
// (mainglobals.interpreter), one after the other in dictionary order, and files each copy in the
// keyword hash table of `mainglobals`. From then on `stringtotoken` turns a word into its id (4 for any
// other word), `tokentostring` turns an id back into its first spelling (the lowered copy), and
// `getsynonyms` lists the other spellings of an id.
//
// The hash table is 12,840 four-byte slots in groups of 8: a word hashing to h (ElfHash modulo 1,597) is
// filed in the first free slot from 8h on. A slot holds 0 (empty) or the entry it stands for, as
// ((offset of the lowered spelling in tokentext + 1) << 16) | id, so a probe needs no second look-up.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/atomids.h"
#include "runtime/types/chartables.h"

#include <cstring>

struct TokenEntry {
    const uint8_t* spelling;  // length-prefixed, in mixed case
    int16_t id;
};
struct LetterIndex {
    const TokenEntry* table;  // null in the end mark behind z
    int16_t count;
};
extern const LetterIndex vect[27];

inline constexpr uint32_t tokenhashmodulus = 1597;
inline constexpr int32_t tokenhashgroup = 8;
inline constexpr int32_t tokenhashslots = 12840;
inline constexpr int32_t tokenhashlastslot = int32_t(tokenhashmodulus) * tokenhashgroup - 1;  // 12,775
inline constexpr Size tokentextsize = 51360;

// One byte's step of the ELF (PJW) hash: shift the byte in, then fold the top four bits back into the
// low byte and clear them. ElfHash and the callers that hash while they lower a word share it.
inline constexpr uint32_t elfstep(uint32_t h, uint8_t b) {
    h = (h << 4) + b;
    uint32_t g = h & 0xF0000000u;
    if (g) {
        h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// The ELF (PJW) hash of the bytes; 0 for a length of 0 or less.
uint32_t ElfHash(const uint8_t* bytes, int16_t length);

// Builds tokentext and the hash table: 0 done, 37 no memory, 1 the table overflowed (what was filed
// stays usable). A second call rebuilds the table; after a reset of the record it builds them anew.
int16_t hashtokens();
// Frees what hashtokens made (the end of a run that goes on in the same process).
void disposetokens();

// The id of the word (any case; the text is not changed), 4 when it is no keyword. Builds the
// dictionary first when hashtokens has not run.
int16_t stringtotoken(const uint8_t* text, int16_t length);

// The first spelling of the id in dictionary order, else the id's internal name (0 "_endOfLine" ...),
// else "unknown". Never null.
ConstStringPtr tokentostring(int16_t id);

// Replaces the short string `word` (the id's spelling as the program met it) with the id's other
// spellings, each behind a comma, cut at 255 bytes; 1 when at least one was listed, else 0.
int16_t getsynonyms(int16_t id, StringPtr word);

// The hash table's slots, or null when the dictionary could not be built. Take it again after anything
// that may allocate.
const uint32_t* tokenhashtable();

// Probes for a word already lowered, whose ElfHash is `hash`: the id, or 4. The lexer calls this inline.
inline int16_t tokenprobe(const uint32_t* slots, const uint8_t* lowered, int32_t length, uint32_t hash) {
    if (!slots || length <= 0 || length > 255) return atom_unknown;
    const uint8_t* text = interpreterown().tokentext;
    for (int32_t s = int32_t(hash % tokenhashmodulus) * tokenhashgroup; s <= tokenhashlastslot; s++) {
        uint32_t v = slots[s];
        if (v == 0) return atom_unknown;
        const uint8_t* spelling = text + (v >> 16) - 1;
        if (spelling[0] == length && std::memcmp(spelling + 1, lowered, size_t(length)) == 0)
            return int16_t(v & 0xFFFF);
    }
    return atom_unknown;
}

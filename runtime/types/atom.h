// The token record of a lexed script (`Atom`) and the list that holds them (`AtomList`).
//
// An atom list is a handle of Atoms with no count: atoms of id 0 end lines and an atom of id 1 ends the
// list. The lexer (runtime/interpreter/lexRT.h) makes them; the value layer and the interpreter read them.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

// One token. Nothing stores atoms outside memory, so the record is laid out for the host: the length is
// 32 bits wide (a literal may be as long as the text).
struct Atom {
    int32_t id;           // the AtomId; values fit in 16 bits
    int32_t length;       // source bytes covered (a quoted literal with its quotes)
    int32_t link;         // -1 none; handler names: the next name of the chain; try, catch, switch, case:
                          // the structure links; numbers: non-zero until the evaluator caches the value;
                          // a function call's name: its handler's name in its own script's list once the
                          // walk found it there, 0 when it found none there (sendRT)
    int32_t offset;       // the first byte's position in the text
    const uint8_t* text;  // a short string standing for the atom's text, or null (the lexer: null)
    NSDecimal decimal;    // a number atom's value once converted; a plain word's kept variable
                          // look-up (AtomVarAnswer, the value layer's findvars); the command and
                          // joining words of an arithmetic statement: its kept operands
                          // (AtomArithAnswer, AtomArithCells) (the lexer: zero)
    uint32_t spare;       // handler names and the names of messages sent from inside a line: the
                          // message walk's key once taken (sendRT, kAtomNameKey set);
                          // a handler's formal parameters: the name checks it passed (sendRT,
                          // kAtomFormalChecked set); the first operator of a short arithmetic row:
                          // the row's shape once read (evalRT, kAtomRowShape set); the opening bracket
                          // of a function call: the call's span once scanned (evalRT, kAtomCallSpan
                          // set); else 0
};
static_assert(sizeof(Atom) == 48, "Atom keeps its host layout");

// The marks of what an atom's spare word holds: a handler name's walk key (the rest of the word).
inline constexpr uint32_t kAtomNameKey = 0x80000000u;
// A formal parameter's name passed the variable-name check with strictVariableNames off (bit 0) or on
// (bit 1), the mark above not set.
inline constexpr uint32_t kAtomFormalChecked = 0x20000000u;
// The first operator of a row of one to three arithmetic operators between simple operands: the number
// of operators (bits 0-1) and whether all are "+", "-" or "*" (bit 2), neither of the two marks above
// set.
inline constexpr uint32_t kAtomRowShape = 0x10000000u;
// The opening bracket right after a function call's name: the distance in atoms from the name to the
// atom after its matching closing bracket (the rest of the word), none of the three marks above set.
inline constexpr uint32_t kAtomCallSpan = 0x08000000u;

// What a plain word (id atom_unknown or atom_variable, no literal text) keeps in its decimal field, which
// only number atoms use otherwise: the variable look-up's last answer for it, the table's id and touch
// count as searched, the address and length the name was read from, and the found record's index. The
// lexer makes every atom with the field zero, and table id 0 names no table, so a new atom keeps nothing.
#pragma pack(push, 4)
struct AtomVarAnswer {
    uint32_t table;
    uint32_t touches;
    const uint8_t* chars;
    uint16_t length;
    uint16_t index;
};
#pragma pack(pop)
static_assert(sizeof(AtomVarAnswer) == sizeof(NSDecimal) && offsetof(Atom, decimal) % 8 == 0,
              "the kept look-up fills the decimal field, its address aligned");

// What the command word of `add WORD to NAME`, `subtract`, `multiply` and `divide` in that form keeps in
// its decimal field, which a keyword atom leaves unused: the table's id and touch count and the script's
// address as its two variables were last found there, and the two records' indices (word: kArithLiteral
// for a number literal). Zero, table id 0, keeps nothing.
#pragma pack(push, 4)
struct AtomArithAnswer {
    uint32_t table;
    uint32_t touches;
    const uint8_t* script;
    uint16_t name;
    uint16_t word;
};
#pragma pack(pop)
static_assert(sizeof(AtomArithAnswer) == sizeof(NSDecimal), "the kept variables fill the decimal field");
inline constexpr uint16_t kArithLiteral = 0xFFFF;
// What the joining word of such a statement ("to", "from", "by", a keyword that leaves its decimal field
// unused) keeps beside its command word's answer: the cells the two records held when they were kept
// (from: 0 for a literal), written with that answer and standing exactly while it stands.
#pragma pack(push, 4)
struct AtomArithCells {
    uint32_t from;
    uint32_t into;
    uint32_t unused[3];
};
#pragma pack(pop)
static_assert(sizeof(AtomArithCells) == sizeof(NSDecimal), "the kept cells fill the decimal field");

// A handle of Atoms ended by an atom of id 1.
using AtomList = Handle;

// The compiled form of a handler: what the executor runs in place of reading the statements' atoms on
// every pass.
//
// On the first run of a handler its lines are compiled once into statement records: each statement's
// routine (from the statement table, statementfor) or its being sent as a command with the built-in
// command's row for its word, its first atom and the statement after it, and for the words that open the
// parts of an if structure (if, then, else) the extent their crawler found. The form is kept beside the
// script cache entry whose atom list it was compiled from (InterpreterOwn::compiled, keyed by the atom list's
// handle) and dropped with the list: a script that changes gets a new entry and so a new form, while a
// handler still running keeps the old list, and its form, through the hold it has on its entry.
//
// The records point at the atoms of the list and at each other: the list lives as long as its form, and
// a form's records are all made before it runs. The extents count atoms from the handler's name atom.
//
// Each name a plain word of the handler spells (the case rule aside) has a slot: the index of its
// variable's record in the table of every call of the handler. The message's record is 0 and the formal
// parameters' are 1 on, in their order; the other names follow in the order they first appear. A call's
// table holds these records from its start (sendRT lays them out), each without a cell until the variable
// is made (varrecord.h), and they keep their places for the whole call: a variable released or a global
// declared changes its record in place, and records made otherwise (`do`, an argument past the formal
// parameters) come after them. A word of the running handler reads its variable's cell at its slot.
//
// What the evaluator would read again at every pass is read once too, for each atom it belongs to: a
// call's extent and the handler its own script has for it, the arguments of a call whose list is
// plain (CompiledCall), which the sender binds from there, a number literal's value, a row of simple
// operands, and a chain of chunks (its types and modes, its numbers' extents and its constants, which the
// chain's parse then takes from the form). A chain with a number whose extent only its evaluation finds
// (one that begins with a sign, a property or another chunk) is parsed where it is met. So are the spot,
// card, background and window parts of an object reference named by an ordinal, a relative word or a
// literal (*card field "Total"*, *last button*, *graphic id 4*, *card 2*, *next card*, *bkgnd "P"*): the
// object references take them from the form (keepspot, keepcard). What they name is looked for at each
// pass, in the window and among the cards of then.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/types/varrecord.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a statement record runs.
enum class CompiledKind : uint8_t {
    word,     // no statement: the record of a then or else word inside a line, for its part's extent
    empty,    // an empty line
    routine,  // a statement of the statement table: its routine
    command,  // any other line: sent as a command (sendstatementcommand)
};

// The most operators of a row of simple operands that the evaluator reduces in its own cells (a longer row
// is its operand stack's).
inline constexpr int16_t kRowPairs = 3;

// A row of simple operands after an expression's first operand, read once (compilerow): from the operator
// after the first operand, operator and operand in turn, each operand a plain word that is no call or a
// number literal, to the first atom after an operand that is no operator.
// Its members have no initial values, so that a row read where it is met costs no clearing before it is
// read (compilerow sets every member it answers).
struct CompiledRow {
    // One operand: its atom, counted from the row's first operator, and what is read of it.
    struct Operand {
        int16_t at;
        // A word: the slot of its variable in the running handler's frame, -1 for none (the look-up finds
        // it); a literal: -1.
        int16_t slot;
        bool literal;  // a number literal, its value `number`
        bool small;    // a literal whose value is a small whole number (nsdsmallwhole), `whole`
        int64_t whole;
        NSDecimal number;
    };
    // One operator applied, in the order the operand stack applies them by class: operator `op`'s
    // operands at positions `left` and `right` (0 the first operand), the result in the left.
    struct Step {
        int8_t op, left, right;
    };
    int16_t pairs;  // the operators (1 to kRowPairs)
    int16_t count;  // the atoms from the first operator to the one after the last operand
    // Every operator is arithmetic ("+", "-", "*", "/", "^", "div", "mod"), and every one of "+", "-" and
    // "*" alone.
    bool arithmetic;
    bool wholeable;
    // One operator, a comparison of order or of equality ("<", ">", "<=", ">=", "=", "<>").
    bool comparison;
    // The first operand, when it is the one simple atom before the first operator.
    bool firstsimple;
    // One operator, a comparison or "+", "-" or "*", between that first operand, a word, and a number
    // literal whose value is a small whole number: the row the evaluator works in steps of its own
    // (keptrowexpression) while the word's variable holds a small whole number.
    bool wordandwhole;
    Operand first;
    int32_t ops[kRowPairs];       // each operator's id, its words folded
    Operand operands[kRowPairs];  // the operand after each operator
    Step steps[kRowPairs];
};

// The most chunks of a chain that the compiler reads once (one of each chunk type).
inline constexpr int16_t kChainParts = 4;

// What a number of a chain of chunks read once is.
enum class ChunkNumberKind : uint8_t {
    constant,   // an ordinal, or a number literal that the parse reads from its text: its `value`
    word,       // a plain word that names a variable of the handler's frame: its `slot`
    evaluated,  // an expression whose extent the compiler knows: evaluated where it is met
};

// A chain of chunks read once (compilechunkchain): the chunks from an atom that begins one (a chunk type,
// or an ordinal before one) as the parse of the chain reads them, where the extent of each chunk's
// numbers is known without evaluating them: one simple operand, a simple operand and the row of simple
// operands after it, an expression in brackets, or a call. Its members have no initial values
// (compilechunkchain sets every member it answers).
struct CompiledChunk {
    // One number of a chunk: its atom, counted from the chain's first, what it is, and the slot of the
    // variable a word names (-1 for any other) or a constant's value (0 for any other).
    struct Number {
        int16_t at;
        ChunkNumberKind kind;
        int16_t slot;
        int32_t value;
    };
    // One chunk: its type's atom id, its mode (an ordinal's, or kChunkModeRange), whether it names a
    // range (`to` read), and its numbers.
    struct Part {
        int16_t type;
        int16_t mode;
        bool ranged;
        Number from, to;
    };
    int16_t parts;  // 1 to kChainParts
    int16_t count;  // the atoms of the whole chain
    Part part[kChainParts];
};

// What the compiler read once of one atom of a handler's block, for the readers of its words.
struct CompiledAtom {
    // An opening bracket: the atoms of the call it opens from the call's name to the atom after its
    // closing bracket (scancallspan); 0 for any other atom, or a call whose line ends first.
    int32_t span = 0;
    // A word: the slot of the variable it names, -1 for an atom that names none.
    int16_t slot = -1;
    // An operator: the index of the row of simple operands it begins in its form's `rows`, -1 for none.
    int16_t row = -1;
    // A number literal: the index of its value in its form's `literals`, -1 for any other atom and for a
    // literal whose spelling is no number (a text value wherever it is read).
    int32_t literal = -1;
    // An atom that begins a chain of chunks: the index of the chain read once in its form's `chunks`, -1
    // for none (an atom that begins no chain, or one of a number that is an expression).
    int16_t chunk = -1;
    // An atom that begins a spot part of an object reference named by an ordinal or a literal (keepspot):
    // the index of the part read once in its form's `spots`, -1 for none.
    int16_t spot = -1;
    // An atom that begins a card, background or window part named by an ordinal, a relative word,
    // nothing or a literal (keepcard): the index of the part read once in its form's `cards`, -1 for none.
    int16_t card = -1;
    // A call's name whose arguments were read once (compilecall): the index of the call in its form's
    // `calls`, -1 for any other atom.
    int16_t call = -1;
    // A function call's name, for the sender: the handler the walk through its own script's slot takes
    // (ownfunctionhandler: its name atom's index, 0 for none there); -1 for any other atom.
    int32_t handler = -1;
};
// A note is as long as an atom: an atom's note lies at the atom's own byte offset in the notes, found with
// no division by the atom's size.
static_assert(sizeof(CompiledAtom) == sizeof(Atom), "a note lies at its atom's byte offset");

// One argument of a call read once: its first atom counted from the call's name, its atoms, whether it
// passes a variable ("@" and the variable's name), and for a lone plain word the slot of its variable in
// the calling handler's frame (-1 for any other argument, which the evaluator reads: a number literal, a
// simple operand and the row of simple operands after it, or a word of no slot).
struct CompiledArgument {
    int16_t at = 0;
    int16_t count = 0;
    int16_t slot = -1;
    // A simple operand and its row: the row's index in the form's `rows`, -1 for any other argument.
    int16_t row = -1;
    bool byref = false;
};

// A function call whose arguments were read once (compilecall): each is a lone simple operand, a simple
// operand and the row after it, or a variable passed, ending at a comma or at the call's closing bracket.
// Its arguments are `count` of its form's `arguments` from `first`. The sender binds them from here,
// without reading the call's atoms again; a call of any other arguments is bound from its atoms.
struct CompiledCall {
    int32_t first = 0;
    int16_t count = 0;
};

// The line of formal parameters passed the variable-name check with strictVariableNames off, and on.
inline constexpr uint8_t kFormalPassed = 1;
inline constexpr uint8_t kFormalPassedStrict = 2;

// One record: a statement, a word that opens a part of an if structure, or both (an if, or an else
// line).
struct CompiledStatement {
    StatementFn fn = nullptr;  // the statement's routine (kind routine; null for every other kind)
    Atom* atom = nullptr;      // the statement's first atom (or the word)
    Atom* after = nullptr;     // the first atom of the statement after it (nextstatement)
    // That statement's record, null when it lies past the handler's block.
    const CompiledStatement* next = nullptr;
    // An end repeat line: the record of the line its loop's next pass begins at (the repeat line of a
    // loop that tests its condition again, else the first line of the body), or null.
    const CompiledStatement* loopstart = nullptr;
    // An if: the atom after the whole structure (ifcrawl). A then or else word: the first atom of the
    // line after its part (thencrawl, elsecrawl). -1: the crawl failed when the handler was compiled, and
    // is made again where the statement runs, so that it posts its error there.
    int32_t partend = -1;
    // The furthest line the crawl asked whether it lay in the block (-1 none): the extent stands in a
    // block that ends after it, where the crawl would answer the same.
    int32_t reach = -1;
    // A then or else word whose part goes on on its line as one statement that ends where the part
    // ends, before no else: that statement's record, when it is a command line or a return, which the if
    // runs in its own step rather than as a block of its own (null for any other part).
    const CompiledStatement* onepart = nullptr;
    // An if line: the record of the first then word on its line (null for none there), which the if
    // reads its then part's extent from when its condition ends at that word.
    const CompiledStatement* thenword = nullptr;
    // A command line: the built-in command's row for its word (commandrow), which the executor runs for a
    // line only the built-ins answer; null when the dispatcher has none for it.
    CommandRowHandler row = nullptr;
    // What the compiler read of the statement's atoms from its first on, to the end of its line (its
    // form's `atoms` from there); null for a record made outside a form.
    const CompiledAtom* notes = nullptr;
    // The operands of an add, subtract or put line, resolved when compiled; -1 where the command reads
    // them from the atoms. The value, when it is a lone simple operand after the command's word with no
    // operator after it: a plain word's slot (`valueslot`), or a whole number literal's index in the form's
    // `literals` (`valueliteral`). The container, when it is a plain word that ends the line after the
    // command's preposition: its atom counted from the statement's first (`targetat`) and its slot
    // (`targetslot`). A multiply or divide line has both only when it is `NAME by VALUE`, VALUE one such
    // operand that ends the line.
    int16_t valueslot = -1;
    int16_t targetslot = -1;
    int16_t targetat = -1;
    int32_t valueliteral = -1;
    // A return line whose value is a simple operand and the row of simple operands after it, to the end of
    // the line, or an if line whose condition is one, to its then: the row's index in the form's `rows`
    // (-1 for any other line), which the statement evaluates without looking for it.
    int16_t valuerow = -1;
    CompiledKind kind = CompiledKind::word;
    // The line's first words are end repeat: the executor takes it in the same pass as the statement
    // of its loop's body before it (endrepeatpass).
    bool endrepeat = false;
};

// The compiled form of one handler.
struct CompiledHandler {
    int32_t nameindex = 0;                    // the name atom's index in its list
    int32_t end = 0;                          // the end of its block (runblock's `end`)
    int32_t body = 0;                         // the first atom of its body: the line after the name's
    Atom* name = nullptr;                     // the name atom as the list lay when compiled
    std::vector<CompiledStatement> records;   // in atom order
    std::vector<int32_t> recordof;            // each atom from the name up to the end: its record, or -1
    std::vector<CompiledAtom> atoms;          // each atom from the name up to the end's
    std::vector<CompiledRow> rows;            // the block's rows of simple operands (CompiledAtom::row)
    std::vector<NSDecimal> literals;          // the block's number literals' values (CompiledAtom::literal)
    std::vector<CompiledChunk> chunks;        // the block's chains of chunks (CompiledAtom::chunk)
    std::vector<KeptSpot> spots;              // the block's spot parts read once (CompiledAtom::spot)
    std::vector<KeptCard> cards;              // the block's card parts read once (CompiledAtom::card)
    std::vector<CompiledCall> calls;          // the block's calls read once (CompiledAtom::call)
    std::vector<CompiledArgument> arguments;  // their arguments (CompiledCall::first)
    int32_t formals = 0;                      // the formal parameters (slots 1 to formals)
    // The modes in which the whole line of formal parameters was read through without an error
    // (kFormalPassed, kFormalPassedStrict): every name passed the variable-name check and the line ends
    // after the last.
    uint8_t formalchecks = 0;
    // The slots past the formal parameters': for each, the first atom that spells its name.
    std::vector<const Atom*> locals;
    // For each slot, the modes in which its name passed the variable-name check as its variable was
    // made at its place (kFormalPassed, kFormalPassedStrict; makeslotvar): the verdict depends only on
    // the name, which the form fixes, and on strictVariableNames. Noted as the handler runs.
    mutable std::vector<uint8_t> namechecks;
    // The form is of the whole block of a call of the handler, as the sender found it (findend), which
    // finds it again by its name atom alone (wholeform).
    bool whole = false;
    // While the crawlers run for the compiler: they post nothing and note the furthest line they ask
    // about in `reach`.
    bool compiling = false;
    int32_t reach = -1;
    // The first error of the block's structure the compile met, by its place in the block: a part of an
    // if structure that does not end (its crawl's error, at the atom the crawl posted it at), an else
    // or end if line outside every if structure, a repeat with no end repeat, an end repeat that closes
    // no loop, a switch or try without the links of its end. The executor meets them where the statement
    // runs; a check of the script (checkRT.h) answers them without running it. `errorat` counts atoms from
    // the name (-1 none); `posted` is the atom the crawl running now posted at (noted by post while
    // compiling).
    int16_t error = 0;
    int32_t errorat = -1;
    const Atom* posted = nullptr;

    // The record of the atom, null when it has none.
    const CompiledStatement* recordat(const Atom* a) const {
        const ptrdiff_t d = a - name;
        if (d < 0 || d >= ptrdiff_t(recordof.size())) return nullptr;
        const int32_t i = recordof[size_t(d)];
        return i < 0 ? nullptr : &records[size_t(i)];
    }
    // Keeps `err` at the atom `a` as the block's structure error when it lies before the one kept.
    void noteerror(int16_t err, const Atom* a) {
        const int32_t at = int32_t(a - name);
        if (error == 0 || at < errorat) {
            error = err;
            errorat = at;
        }
    }
    // What the compiler read of the atoms from `a` on (a CompiledStatement's `notes`), null for an atom
    // outside the block.
    const CompiledAtom* notesat(const Atom* a) const {
        const ptrdiff_t d = a - name;
        return d < 0 || d >= ptrdiff_t(atoms.size()) ? nullptr : atoms.data() + d;
    }
};

// The record a frame names before its executor runs a statement: one of no statement and no atom.
inline constexpr CompiledStatement kNoStatement{};

// The running handler's frame, on its invocation's stack while it runs (InterpreterOwn::frame points at
// the innermost): its form, its table's handle, laid out by the form's slots, and the record of the
// statement its executor runs now (kNoStatement before the first), whose atoms' slots the statement's
// routines and the readers of its words read there: a record of the frame's form, whose `notes` are never
// null and reach to the end of its line.
struct VarFrame {
    const CompiledHandler* form = nullptr;
    uint32_t table = 0;
    const CompiledStatement* statement = &kNoStatement;
    // The form's block, for the readers of its atoms: its name atom, the bytes of its atoms from there
    // (each atom up to the end's), and what the compiler read of each (CompiledHandler::atoms). No atom
    // lies in the block of no form.
    const Atom* first = nullptr;
    uintptr_t bytes = 0;
    const CompiledAtom* notes = nullptr;
    const CompiledRow* rows = nullptr;            // CompiledHandler::rows
    const NSDecimal* literals = nullptr;          // CompiledHandler::literals
    const CompiledChunk* chunks = nullptr;        // CompiledHandler::chunks
    const KeptSpot* spots = nullptr;              // CompiledHandler::spots
    const KeptCard* cards = nullptr;              // CompiledHandler::cards
    const CompiledCall* calls = nullptr;          // CompiledHandler::calls
    const CompiledArgument* arguments = nullptr;  // CompiledHandler::arguments
    // The places of its slots' cells (SlotCell, varrecord.h), where the words of the frame's form read
    // their variables: the call's, which the writers of the table's records keep right while the
    // handler runs. None in the frame of no form.
    const SlotCell* cells = nullptr;
};

// The frame of a call of the handler of `form` on the table `table`, whose slots' cells are at `cells`.
inline VarFrame makeframe(const CompiledHandler* form, uint32_t table, const SlotCell* cells) {
    return VarFrame{form,
                    table,
                    &kNoStatement,
                    form->name,
                    form->atoms.size() * sizeof(Atom),
                    form->atoms.data(),
                    form->rows.data(),
                    form->literals.data(),
                    form->chunks.data(),
                    form->spots.data(),
                    form->cards.data(),
                    form->calls.data(),
                    form->arguments.data(),
                    cells};
}

// The frame the interpreter names when no handler with a compiled form runs: of no form, and of table 0,
// which no table's handle has.
inline constexpr VarFrame kNoFrame{};

// The compiled forms of the handlers of one atom list.
struct CompiledScript {
    uint32_t created = 0;        // the cache entry's stamp
    const Atom* base = nullptr;  // the list's first atom
    std::vector<std::unique_ptr<CompiledHandler>> handlers;
};

// The compiled form of the handler of `slot` whose name atom is `name` and whose block ends at `end`,
// compiled now when it has none. Null only when nothing could be kept (the executor then runs the
// statements from a record made for each).
CompiledHandler* compiledhandler(HierSlot* slot, Atom* name, Atom* end);
// The form of the whole block of the handler of `slot` whose name atom is `name`, kept from an earlier
// call of it (CompiledHandler::whole), and then the form looked up last; null when none is kept.
CompiledHandler* wholeform(HierSlot* slot, const Atom* name);
// Compiles the handler's lines into `form` (its name, nameindex and end set).
void compilehandler(HierSlot* slot, CompiledHandler* form);
// The record of the statement beginning at `stmt`, made the way the compiler makes it (no extent).
CompiledStatement statementrecord(Atom* stmt);
// Drops the compiled forms of an atom list that is going.
void dropcompiled(Handle atoms);

// The compiled form as text, one line per record (compiledRT_dump.cpp).
std::string dumpcompiled(const CompiledHandler& form, const uint8_t* text);

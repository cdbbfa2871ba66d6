// Chunk expressions: "char 3 to 5 of x", "word 2 of line 4 of field 1", "the last item of v", "any line
// of t". Parsing them into chunk descriptions, narrowing a byte range of a cell's text to the chunk,
// counting chunks, and answering a chunk's text as a value.
//
// A chain holds one `ChunkSpec` per chunk type; a later chunk of a type replaces the earlier one, and
// the chain always narrows in the fixed order line, item, word, char, whatever order the script wrote.
// Ranges are byte offsets into the cell's own text (start inclusive, end exclusive); counting and
// narrowing never copy the text. Narrowing sets mainglobals.valuecore.delcount (and addcount for a line or
// item beyond the text), which destinations read to pad or trim delimiters.
//
// The one-byte scanners here are the value layer's one-byte counter, locator and word finder
// (mainglobals.hooks.chunk); in two-byte mode the value layer's own two-byte scanners answer instead.
//
// Chunk numbers are expressions: they are evaluated through the evaluator's `expression` and `factor`,
// which the player installs as `mainglobals.hooks.interpreter.chunkexpression` and `chunkfactor`. Main
// thread only.
#pragma once
#include "runtime/types/errors.h"
#include "platform/memory/Memory.h"
#include "runtime/types/hierslot.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/intlRT_chunks.h"

#include <cstdint>

struct CompiledAtom;
struct CompiledChunk;
struct CompiledRow;

// Modes of a chunk description.
inline constexpr int16_t kChunkModeNone = 0;    // no chunk of this type was named
inline constexpr int16_t kChunkModeLast = 1;    // the last chunk
inline constexpr int16_t kChunkModeMiddle = 2;  // the middle chunk: n / 2 + 1
inline constexpr int16_t kChunkModeAny = 3;     // a random chunk 1..n
inline constexpr int16_t kChunkModeRange = 6;   // chunks from..to (1-based, inclusive)

#pragma pack(push, 2)
struct ChunkSpec {
    int16_t mode;
    int32_t from;
    int32_t to;
};
#pragma pack(pop)
static_assert(sizeof(ChunkSpec) == 10, "a chunk description is a mode and two numbers");

// One chunk per chunk type, indexed by type - atom_line (line, item, word, char).
struct ChunkChain {
    ChunkSpec chunk[4];
};

// True for the chunk-type atoms 8001..8004, and for the ordinals 7001..7013.
bool ischunktype(int32_t id);
bool isordinal(int32_t id);

// Parses one chunk at `atom` (an optional ordinal, a chunk type, a number or a range, and "of"/"in")
// into *chunk; *count gets the atoms it took. 0, 4, 5, 6, 7, or the error of a chunk number.
int16_t buildchunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   ChunkSpec* chunk);
// Reads the chain of chunks that begins at `atom` once, for the handler compiler, as buildchunkchain
// parses it: `notes` is what the compiler read of the atoms from `atom` on (their slots, kept literals,
// calls' spans and rows, from the form's `rows`), `limit` how many of them there are. False for a chain
// the parse reads otherwise: one with a number whose extent only its evaluation finds, of more chunks
// than kChainParts, or one whose form the parse answers with an error. buildchunkchain reads a chain kept
// so in place of parsing it, in the running handler's frame.
bool compilechunkchain(const Atom* atom, const uint8_t* script, const CompiledAtom* notes,
                       const CompiledRow* rows, int32_t limit, CompiledChunk* chain);
// Parses every chunk at `atom` into the chain (all modes 0 first): while the atom, after an optional
// ordinal, is a chunk type. *count covers the whole chain; 4 when no chunk was parsed, else the error of
// `buildchunk`. `sourcechunk` and the destinations both read chunk chains through this.
int16_t buildchunkchain(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                        ChunkChain* chain);
// A chunk as a value: the chain, then its source as one primary (`factor`), narrowed in the fixed order;
// a field's text is read where it lives rather than copied (holdfieldtext), with the field's errors.
// 0 with a new owned text cell of the chunk's bytes (inline when short and without a tab) and *count
// covering every atom; else an error and the value untouched.
int16_t sourcechunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    fred* value);
// Narrows [*start, *end) of the cell's text by one chunk of chunk type `type`: mode 0 leaves it, mode 6
// narrows to from..to, modes 1, 2 and 3 count the chunks and narrow to the last, middle or a random one.
void chunkset(fred* cell, const ChunkSpec* chunk, int16_t type, int32_t* start, int32_t* end);
// Narrows by the whole chain in the order line, item, word, char. When `missing` is given it receives
// the addcount of the line narrowing and of the item narrowing (each reset to 0 after it is read).
void chainset(fred* cell, const ChunkChain* chain, int32_t* start, int32_t* end, int32_t missing[2]);

// The one-byte scanners over a cell's text (the range is clamped to the text).
void domestchunkchar(fred* cell, int32_t from, int32_t to, int32_t* start, int32_t* end, int16_t type);
int32_t domestcountchar(fred* cell, int32_t start, int32_t end, int16_t type);
int16_t domestoneword(const uint8_t* text, int32_t len, int32_t* advance, int32_t* wordstart);

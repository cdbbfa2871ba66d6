// The stored orders of the sub-blocks of every record kind, and the walkers of host-order stored
// records. The records and their offsets are in runtime/types/layouts.h.
#pragma once
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

#include <cstdint>
#include <span>

// ---- sub-blocks and stored orders ----

// What a sub-block holds, as far as its layout matters to the walkers.
enum class BlockForm : uint8_t {
    plain,      // bytes
    script,     // script text ending in its 24-byte ScriptTail
    patterns,   // a 'PAT#' list: s16 count, 8 bytes per pattern
    brushes,    // begins with sixteen s16
    userprops,  // packed user properties
    altdata,    // packed alternate data
    items,      // menu items: entries, their sub-blocks, s16 count
    spots,      // spot list: records, their sub-blocks, s16 count
    backtexts,  // a card's BackTextList
    contents    // a spot's contents, laid out by its style
};

struct OrderedBlock {
    uint8_t slot;  // offset of the slot in the fixed part
    BlockForm form;
    bool optional;  // read only when the stored slot is non-zero
};

// The stored orders of the record kinds, of a menu item, of a spot and of an embedded object (the
// older layout in legacyiota). A reader that keeps its own table of the slots builds it from these.
namespace storedorders {
inline constexpr OrderedBlock head[] = {{14, BlockForm::script, false},  {18, BlockForm::patterns, false},
                                        {22, BlockForm::brushes, false}, {26, BlockForm::plain, true},
                                        {34, BlockForm::plain, true},    {38, BlockForm::plain, true},
                                        {30, BlockForm::userprops, true}};
inline constexpr OrderedBlock wind[] = {{44, BlockForm::script, false},   {48, BlockForm::plain, true},
                                        {56, BlockForm::altdata, true},   {60, BlockForm::plain, true},
                                        {52, BlockForm::userprops, true}, {40, BlockForm::plain, false}};
inline constexpr OrderedBlock menu[] = {{22, BlockForm::script, false}, {26, BlockForm::items, false},
                                        {30, BlockForm::plain, true},   {38, BlockForm::plain, true},
                                        {42, BlockForm::plain, true},   {34, BlockForm::userprops, true},
                                        {18, BlockForm::plain, false}};
inline constexpr OrderedBlock xres[] = {{10, BlockForm::plain, false}, {6, BlockForm::plain, false}};
inline constexpr OrderedBlock card[] = {{28, BlockForm::script, false},    {32, BlockForm::spots, false},
                                        {36, BlockForm::backtexts, false}, {40, BlockForm::plain, true},
                                        {48, BlockForm::altdata, true},    {52, BlockForm::plain, true},
                                        {44, BlockForm::userprops, true},  {24, BlockForm::plain, false}};
inline constexpr OrderedBlock back[] = {{28, BlockForm::script, false}, {32, BlockForm::spots, false},
                                        {36, BlockForm::plain, true},   {44, BlockForm::plain, true},
                                        {48, BlockForm::plain, true},   {40, BlockForm::userprops, true},
                                        {24, BlockForm::plain, false}};
inline constexpr OrderedBlock item[] = {{18, BlockForm::plain, false}, {22, BlockForm::script, false},
                                        {26, BlockForm::plain, true},  {34, BlockForm::plain, true},
                                        {38, BlockForm::plain, true},  {30, BlockForm::userprops, true}};
inline constexpr OrderedBlock spot[] = {{62, BlockForm::contents, true}, {58, BlockForm::plain, true},
                                        {66, BlockForm::script, true},   {82, BlockForm::plain, true},
                                        {90, BlockForm::altdata, true},  {94, BlockForm::altdata, true},
                                        {86, BlockForm::userprops, true}};
inline constexpr OrderedBlock iota[] = {{12, BlockForm::plain, true},
                                        {16, BlockForm::plain, true},
                                        {20, BlockForm::script, true},
                                        {24, BlockForm::altdata, true},
                                        {28, BlockForm::userprops, true}};
inline constexpr OrderedBlock legacyiota[] = {{12, BlockForm::plain, false},
                                              {16, BlockForm::plain, false},
                                              {20, BlockForm::script, true},
                                              {24, BlockForm::altdata, true},
                                              {28, BlockForm::userprops, true}};
}  // namespace storedorders

// The sub-blocks of a kind in stored order (empty for the directories and for non-kinds).
std::span<const OrderedBlock> storedorder(int16_t kind);
// The sub-blocks of one menu item, of one spot and of an embedded object, in stored order.
std::span<const OrderedBlock> storeditemorder();
std::span<const OrderedBlock> storedspotorder();
std::span<const OrderedBlock> storediotaorder(bool legacy);

// The bytes a sub-block of n data bytes takes: 4 + n, plus 1 when n is odd.
constexpr uint32_t subblocksize(uint32_t n) {
    return 4 + n + (n & 1);
}

// One sub-block of a host-order stored form: where its length word lies, its data and its length.
struct StoredBlock {
    uint8_t slot;
    BlockForm form;
    uint32_t at;      // offset of the length word
    uint32_t length;  // data bytes (the data starts at at + 4)
};

// Reads the sub-block whose length word is at `pos` of a host-order block of `size` bytes. Answers 0 with
// its data length and the position after it (after the pad byte, or at the end when the block is the last
// and its pad byte is missing); kErrDamagedRecord when the length word or the data do not fit.
int16_t readsubblock(const uint8_t* base, uint32_t size, uint32_t pos, uint32_t* length, uint32_t* next);

// The size of a host-order record's fixed part with its card list (window) or racks (directory), checked
// against the record's size: kErrDamagedRecord for a kind outside 0 to 8, a record shorter than that, or a
// negative page or rack count. Pages and racks answer 2.
int16_t storedfixedsize(const uint8_t* rec, uint32_t size, uint32_t* fixed);

// Lists the top-level sub-blocks of a host-order stored record, in stored order. An optional block whose
// slot is zero is skipped; a record that ends cleanly at a block boundary has the rest of its blocks
// absent; a directory has none. Answers 0 with the count in *count, or kErrDamagedRecord as
// storedfixedsize does or for a block that does not fit. `out` has room for 8 entries.
int16_t scanstoredrecord(const uint8_t* rec, uint32_t size, StoredBlock* out, int16_t* count);

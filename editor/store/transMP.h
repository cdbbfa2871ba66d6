// The editor's record packer: stored records into unpacked objects and back, in place, and the measures
// the record cache takes of unpacked objects.
//
// A stored record (host order, as getstar leaves it) becomes its `UnpackedObject` in place: the handle
// keeps exactly the fixed part of its kind (a window also its card-list pages) and every slot holds nil
// or a handle the object owns. The slots of each kind and the order of their sub-blocks are the table
// `editorslots`. Unlike the player's packer, nothing is discarded or interpreted beyond what the editor
// edits: every alternate-data entry is kept whatever its kind, a window's alternate data and a spot's
// block 90 stay one packed block, list fields of styles 304 and 305 keep their style, and measuring
// never repairs a list. What is read is written back as it was read.
//
// Stored forms written here carry 1 in the slot of every present block and 0 in an absent one, so a
// saved record never holds a handle id. Inside the editor a packed record and its sub-blocks are in
// host order; the store converts them to file order when it writes them.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <span>

namespace pellamy {

// How a slot's handle holds its block once unpacked.
enum class SlotForm : uint8_t {
    block,  // the bytes as stored
    props,  // a UserPropList
    alt,    // an AltList
    spots,  // a spot list of 98-byte records
    items   // a menu's 42-byte items
};

struct EditorSlot {
    uint8_t slot;  // offset of the slot in the fixed part
    SlotForm form;
    bool always;  // read whatever the stored slot holds; else only when it is non-zero
};

// The slots of a record kind in stored order (empty for the directories 1 to 3 and for non-kinds); of a
// menu item, of a spot and of an embedded object (the older layout with `legacy`).
std::span<const EditorSlot> editorslots(int16_t kind);
std::span<const EditorSlot> editoritemslots();
std::span<const EditorSlot> editorspotslots();
std::span<const EditorSlot> editoriotaslots(bool legacy);

// The fixed part of a kind as an unpacked object holds it: a window's with its card-list pages (6 bytes
// each, the count being the 16-bit value at 64). 0 when the handle is shorter than that.
int32_t objectfixedsize(Handle obj, int16_t kind);

// ---- records ----

// A stored record into its unpacked object, in place. 0 for an unusable handle and for the directories
// (left as stored); 105 for a kind outside 0 to 8; -108 when a block cannot be made. A record whose bytes
// end early leaves the slot that does not fit, and every later one, empty. On a failure the object is
// partly unpacked: the caller disposes it with dump.
int16_t unpack(Handle rec);
// An unpacked object into its stored form, in place, consuming every slot's handle. A background's field
// spots lose their text (kept as empty blocks), and its text fields (styles 300, 301) their alternate
// data: both belong to the cards. 0 for an unusable handle and the directories; 105 for a kind outside
// 0 to 8; the memory error of a failed growth or -108 for a bitmap that cannot be coded.
int16_t pack(Handle obj);

// ---- sub-blocks ----

// Appends the block as a sub-block (32-bit length, bytes, a pad byte when odd) at *pos of `buf`, growing
// it to *pos + length + pad + 10,004 when it does not fit, then disposes the block. A failed growth
// answers its error and leaves the block undisposed.
int16_t packobj(Handle buf, int32_t* pos, int32_t* cap, Handle block);
// Reads the sub-block at *pos of the first `size` bytes of `buf` into a new handle and advances *pos. 0
// with no block when the buffer ends before the length or the bytes; -108 when no memory.
int16_t unpackobj(Handle buf, uint32_t size, uint32_t* pos, Handle* block);

// ---- lists in place ----

int16_t unpackprop(Handle list);
int16_t packprop(Handle list);
// A packed alternate-data list of 9 bytes or fewer unpacks empty; a count that reads byte-swapped (256
// or more with a zero low byte) is swapped back after a console warning and a beep. Every entry is kept,
// and an entry whose stored block word is non-zero has its block read, whatever its kind.
int16_t unpackalt(Handle list);
int16_t packalt(Handle list);
int16_t unpackspot(Handle list);
int16_t packspot(Handle list);
int16_t unpackiota(Handle iota);
int16_t packiota(Handle iota);
int16_t unpacklegacyiota(Handle iota);
int16_t packlegacyiota(Handle iota);

// ---- measures ----

// The bytes an unpacked object holds: its fixed part and every block handle present, no length words or
// pad bytes. 0 for an unusable handle or a kind outside 0 to 8; the handle's size for the directories.
int32_t getsize(Handle obj);
// A spot list's size plus the blocks of the spots the selector takes: 0 the spots not selected (the
// select word at 4 is 0), 1 the selected ones, 2 all.
int32_t sizespot(Handle list, int16_t selector);
int32_t sizealt(Handle list);
int32_t sizeprop(Handle list);

}  // namespace pellamy

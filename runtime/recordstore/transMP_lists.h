// User properties (`UserPropList`) and alternate data (`AltList`): the two open-ended containers that
// almost every object of a project carries beside its fixed fields.
//
// A UserPropList is a handle of 12-byte entries (name key, name handle, value handle) in the order the
// properties were defined; an AltList is a handle of 8-byte entries (kind, block handle) in insertion
// order, one block per kind, lookups taking the first entry of a kind. Each entry owns its handles.
//
// Stored, each list is one sub-block: the entries (handles replaced by words that readers only test for
// zero), then the entries' blocks as nested sub-blocks (a property's name and value; an alternate entry's
// block when its presence word is non-zero), then a 16-bit count. A list argument that is a nil handle or
// one whose data is gone is "missing" and is treated as empty; no operation here creates a list.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The answer of `clearprop` for a missing list.
inline constexpr int16_t nopropslisterr = -9065;

// A sum of block sizes, taken in 64 bits: the sum, or kMaxHandleSize when it passes what a handle holds
// (no stored form can be that large, so packing it answers memFullErr).
inline int32_t sizesum(int64_t total) {
    return total > kMaxHandleSize ? kMaxHandleSize : int32_t(total);
}

// ---- the entries ----

// Entry i of a list, and its store (i within the list: the caller checks the count).
template <class Entry> Entry listentry(Handle list, int32_t i) {
    Entry e;
    std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
    return e;
}
template <class Entry> void setlistentry(Handle list, int32_t i, const Entry& e) {
    std::memcpy(HandlePtr(list) + size_t(i) * sizeof e, &e, sizeof e);
}
inline constexpr auto propentry = listentry<UserPropEntry>;
inline constexpr auto setpropentry = setlistentry<UserPropEntry>;
inline constexpr auto altentry = listentry<AltEntry>;
inline constexpr auto setaltentry = setlistentry<AltEntry>;

// ---- user properties ----

// The list's size plus the sizes of all names and values. Removes entries without a name (disposing a
// value they still hold), and entries whose name has no value (disposing the name, whose size is still
// counted). 0 for a missing or empty
// list, or one whose size is not a multiple of 12; kMaxHandleSize when the sum passes it.
int32_t sizeprop(Handle list);
// Disposes every entry's name and value (the entries stay, their handles nil). nopropslisterr for a
// missing list; the first failed disposal ends it with its error.
int16_t clearprop(Handle list);
// clearprop, then disposes the list. 0 when there is nothing to free, else the first error.
int16_t dumprop(Handle list);
// Makes dest a copy of source: dest's names and values are disposed first; every source entry with both
// a name and a value is copied with both handles; the others are left out. Nothing happens when either
// list is missing; the source is not changed.
void copyprop(Handle source, Handle dest);

// ---- alternate data ----

// The block of the first entry of the kind; nil when none or the list is missing.
Handle getaltdata(Handle list, int32_t kind);
// Stores `block` under `kind`: the first entry of the kind gets it (its old block disposed), further
// entries of the kind are removed with their blocks, and an entry is appended when there is none. The
// list owns the block from then on. A missing list is left alone and the block stays the caller's:
// nilHandleErr; a failed append answers memFullErr and also leaves the block with the caller.
int16_t setaltdata(Handle list, Handle block, int32_t kind);
// Disposes the block of the first entry of the kind and removes the entry: 0 or the removal's error;
// 1 when no entry has that kind (nothing changes).
int16_t deletealt(Handle list, int32_t kind);
int32_t countalttype(Handle list, int32_t kind);
int32_t numberalthandles(Handle list);
// 8 x entries plus the sizes of all blocks; 0 for a missing list; kMaxHandleSize when the sum passes it.
int32_t sizealt(Handle list);
// Disposes the blocks of entries of accepted kinds, then the list: the list's disposal result; 0 for a
// missing list.
int16_t dumpalt(Handle list);
// dumpalt on a spot record's second alternate data (slot 94), then clears the slot.
void clearalt(uint8_t* spot);
// dest receives a copy of source's entries, each block copied. dest's former entries are replaced, not
// released (callers pass a fresh list). Allocation failures are not reported: an entry whose block could
// not be copied gets a nil block.
void copyalt(Handle source, Handle dest);
// Replaces *list by a full copy (entries and blocks). When a copy fails the partial copy is released,
// *list stays as it was and the memory error is answered.
int16_t dupealt(Handle* list);
// Turns a handle holding the data of a packed alternate-data sub-block into an AltList in place. Entries
// with a zero presence word, kind 0 or a kind not accepted are dropped; a block cut short leaves its
// entry with a nil block. -108 when a block cannot be allocated; kErrDamagedRecord when the count claims
// more entries than the handle holds. On an error the handle is left a valid list of the entries kept.
int16_t unpackalt(Handle h);

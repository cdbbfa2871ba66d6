// The two lists that windows, cards, backgrounds, spots, menus, menu items and embedded objects carry:
// user properties (`UserPropList`, 12-byte entries: name key, name handle, value handle) and alternate
// data (`AltList`, 8-byte entries: kind, block handle). An entry count is the handle's size divided by
// the entry size; every search takes the first entry that matches. Unlike the player's build, these
// operations keep and release every entry whatever its kind, and repair nothing.
//
// Also here: the two helpers that attach a fixed-size trailer to the end of a handle and take it off.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The answer for a user-property list whose handle fails the handle tests.
inline constexpr int16_t badproplisterr = -9065;
// Where the editors put a new user property at most (zero-based): a list of more entries takes a new
// one at that position.
inline constexpr int32_t kPropInsertLimit = 20000;

// ---- alternate data (a missing list: 0 or none, nothing done) ----

// The block of the first entry of the kind, or none.
Handle getaltdata(Handle list, int32_t kind);
// The first entry of the kind takes the block (its old block disposed); without one, (kind, block) is
// appended at the end. The list owns the block from then on.
void setaltdata(Handle list, Handle block, int32_t kind);
// Disposes the block of the first entry of the kind and removes the entry; nothing when there is none.
int16_t deletealt(Handle list, int32_t kind);
int16_t countalttype(Handle list, int32_t kind);
int16_t numberalthandles(Handle list);
// Disposes every block present, in entry order, then the list: the last disposal's result. A failed
// block disposal is answered at once and the list is left.
int16_t dumpalt(Handle list);
// Releases a spot record's alternate data (slot 94) as dumpalt does and sets the slot to none.
void clearalt(uint8_t* spot);
// dest becomes source's size and receives each entry with its block duplicated (none stays none). The
// first failed resize or duplication is answered. dest's earlier blocks are not disposed.
int16_t copyalt(Handle source, Handle dest);

// ---- user properties ----

// Makes dest a copy of source: dest's names and values are disposed, then each entry is copied with its
// name and value duplicated. No source empties dest. A source or dest handle that fails the handle
// tests answers 0 and changes nothing, except a dest whose block fails them: badproplisterr. The first
// failure is answered at once, dest then partly filled.
int16_t copyprop(Handle source, Handle dest);
// Disposes every entry's name and value, keeping the list: 0, the first disposal error, or
// badproplisterr.
int16_t clearprop(Handle list);
// clearprop, then disposes the list.
int16_t dumprop(Handle list);

// ---- the end of a handle ----

// Grows the handle by `length` bytes and copies the bytes to its end; a failed resize changes nothing.
void putail(Handle h, const void* bytes, int16_t length);
// Copies the last `length` bytes out and shrinks the handle by them: the memory error of the shrink. No
// handle, or a handle shorter than `length`: nothing copied or changed, and `length` answered.
int16_t getail(Handle h, void* bytes, int16_t length);

// The handle tests of the user-property operations: the handle value passes the pointer test, and so
// does its block (it is live and not empty).
bool propvaluevalid(Handle h);
// A copy of a block in *out (none for none, by the editor's handle rule); the memory error when it
// cannot be made.
int16_t duplicate(Handle h, Handle* out);
bool propblockvalid(Handle h);

}  // namespace pellamy

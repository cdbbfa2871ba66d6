// Unpacking and packing records, spot lists and embedded objects; the background field texts of a card;
// flattening, script trailers and object copies.
//
// A stored record (host order) becomes its unpacked object in place: the handle keeps exactly the fixed
// part of its kind (a window also its card list) and every slot holds nil or a handle the object owns:
// plain blocks as raw bytes, user properties as a UserPropList, alternate data as an AltList, spot lists
// as 98-byte SpotRecords whose slots hold handles in turn, menu items as 42-byte entries with handles.
// `pack` turns the object back into its stored form in the same handle and consumes its handles; `fast`
// writes the stored form into another handle and leaves the object as it was; `dump` releases it.
//
// Stored forms written here carry 1 in the slot of every present block and 0 in an absent one, and zero
// in every run-time reference and pad byte, so a saved record never holds an id or an address.
//
// Every routine here may be entered by the memory-pressure purge through any allocation it makes; none
// keeps an address into a handle across a call that may allocate. The packers build the stored form in
// a separate handle before they give up the object's handles, so a failed pack leaves the object whole.
// Groups nest at most `maxgroupdepth` levels; deeper nesting answers kErrDamagedRecord.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/types/errors.h"

#include <cstdint>

inline constexpr int32_t maxgroupdepth = 64;
inline constexpr int32_t scriptailsize = sizeof(ScriptTail);    // 24
inline constexpr int32_t textrailersize = sizeof(TextTrailer);  // 14
// The bytes a flattening append asks for beyond what it needs when the destination must grow.
inline constexpr int32_t fastgrowth = 10000;

// ---- records ----

// A stored record (host order) into its unpacked object, in place. 0 for an invalid handle and for the
// directory kinds (left as they are); kErrDamagedRecord for a kind outside 0 to 8, a record shorter than
// its fixed part or a structure that does not fit; -108 when a handle cannot be made. On a failure
// every handle made is released again and the record's slots are left nil: the caller disposes it.
int16_t unpack(Handle rec);
// The unpackers of one kind (window, card, background) that unpack calls: the same results, and
// kErrDamagedRecord for a record of another kind.
int16_t unpackwind(Handle rec);
int16_t unpackcard(Handle rec);
int16_t unpackback(Handle rec);
// An unpacked object into its stored form, in place; consumes the object's handles. A background's field
// spots lose their contents (kept as empty blocks) and their second alternate data first: those belong
// to the cards. 0 for an invalid handle and the directories; kErrDamagedRecord for a kind outside 0 to 8;
// the error of a failed append or bitmap encoding, and then the object is left unpacked and whole.
int16_t pack(Handle obj);
// Releases an object and everything it owns (a directory record: just the handle). 0 for an invalid
// handle; kErrDamagedRecord for a kind outside 0 to 8; the first failed disposal's error.
int16_t dump(Handle obj);
// The bytes the object occupies in memory with everything it owns; 0 for an invalid handle or a kind
// outside 0 to 8. Measuring removes incomplete user-property entries (as sizeprop does).
int32_t getsize(Handle obj);

// ---- user properties and alternate data, in place ----

// Reads the trailing 16-bit count of a packed list of `entry`-byte entries and takes it off. Answers
// the count in *n (0 for a list shorter than its count or a negative count) and the size of what is
// left in *size; kErrDamagedRecord, with the list emptied, when the entries the count claims do not fit.
int16_t takecount(Handle list, int32_t entry, int32_t* n, uint32_t* size);

// A stored user-property block (its data, without the length word) into a UserPropList. Entries whose
// name or value block is missing are dropped. kErrDamagedRecord (the list left empty) when the count
// claims more entries than the block holds; -108, with the entries read so far kept, when a handle
// cannot be made.
int16_t unpackprop(Handle h);
// A UserPropList into its stored block form, consuming names and values. Entries that lack a name or a
// value are dropped (and what they had is freed).
int16_t packprop(Handle list);
// An AltList into its stored block form: entries of kind 0 or without a block are dropped, the others'
// blocks follow the entries, then the count. The list's blocks are freed once copied in.
int16_t packalt(Handle list);

// ---- spot lists and embedded objects ----

// A stored spot list (its data) into 98-byte records whose slots hold handles, in place. Legacy list
// styles 304 and 305 become 302 and 303 with flag 0x40000000; a rectangle graphic with contents and flag
// 0x80000000 clear gets its picture moved into its picture information; scripts of only their 24-byte
// trailer are dropped; run-time references are zeroed. 0 also for an invalid handle; -108;
// kErrDamagedRecord for a count the list cannot hold or groups nested too deep. On a failure the list
// keeps the spots unpacked before it, whole.
int16_t unpackspot(Handle list);
// The reverse, in place, consuming the spots' handles (list fields lose their live lists). -108 when a
// bitmap cannot be encoded; then the list is left unpacked and whole.
int16_t packspot(Handle list);
// The memory size of a list: its handle plus the blocks of the spots the mode selects (0: spots not
// selected, 1: selected spots, 2: all). A spot whose user properties measure 0 loses them (the list is
// released and the slot cleared). 0 for an invalid handle.
int32_t sizespot(Handle list, int16_t mode);
// The list's handle size plus the blocks of the spot at a 0-based index; 0 for an invalid handle or an
// index outside the list.
int32_t size1spot(Handle list, int32_t index);

int16_t unpackiota(Handle h);
int16_t unpacklegacyiota(Handle h);
int16_t packiota(Handle h);
int16_t packlegacyiota(Handle h);
// Replaces *h by a deep copy of an unpacked older-layout embedded object; on a failure *h is unchanged.
int16_t dupelegacyiota(Handle* h);

// ---- background field texts of a card ----

// Gives each field spot of a background's list its text from the card's BackTextList (the first entry
// with the spot's id), or the empty text when the card has none; list fields reload their lists.
int16_t putbacktext(Handle backspots, Handle backtexts);
// Makes `dest` a BackTextList of empty texts for the entries of `source`, each keeping the style its
// text began with.
int16_t cleanbacktext(Handle source, Handle dest);
// Stores the per-card extras of a background's spots (field streams: kind 200; unshared hilites: kind
// 201) into the card's alternate data at *cardalt, creating, replacing or releasing that list.
int16_t getbacktextextras(Handle backspots, Handle* cardalt);
// The empty packed text: no style runs, no characters, the default trailer (16 bytes).
void emptypackedtext(uint8_t out[16]);

// ---- flattening ----

// Appends to `dest` at *pos, growing it to *pos + need + about 10000 bytes and raising *cap when the
// append does not fit. fastone appends the bytes as they are; fastobj as a sub-block (length, bytes, a
// zero pad byte when odd), leaving the source allocated; packobj as fastobj, then disposes the source.
// A nil source or destination appends nothing. Answers 0 or the memory error of a failed growth.
int16_t fastone(Handle dest, int32_t* pos, int32_t* cap, Handle src);
int16_t fastobj(Handle dest, int32_t* pos, int32_t* cap, Handle src);
int16_t packobj(Handle dest, int32_t* pos, int32_t* cap, Handle src);
// Append a spot list, a UserPropList or an AltList as one sub-block in stored form, leaving the list
// usable (fastprop removes incomplete entries from it, freeing what they had).
int16_t fastspot(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t fastprop(Handle dest, int32_t* pos, int32_t* cap, Handle list);
// Kept for the editor's project store, which calls it.
int16_t fastalt(Handle dest, int32_t* pos, int32_t* cap, Handle list);
// The stored form of an object into `dest`, sized to fit; the object stays as it was. 0 and nothing
// written when the object has no data; kErrDamagedRecord for a kind outside 0 to 8; else the first
// append's error.
int16_t fast(Handle obj, Handle dest);

// ---- script trailers ----

// Moves the last `len` bytes of h to `dest` and shortens h; nothing for a handle without data or
// shorter than len.
void getail(Handle h, void* dest, int32_t len);
// Appends `len` bytes; 0 or the memory error.
int16_t putail(Handle h, const void* src, int32_t len);

// ---- new spots, copies and releases ----

// The values of a new spot (selected, flags 0x08000007, patterns, no blocks); style, kind, id, bounds
// and bytes 70 to 77 are left as they are.
void defaultspot(uint8_t* spot);
// Replaces *list by a deep copy: every owned block copied, no run-time reference carried over; a text
// field shown in a live instance is copied with the instance's current text (wenewpacktext), and the
// instance keeps its changed mark. On a failure the partial copy is released and *list is unchanged.
int16_t dupespot(Handle* list);
// Appends a deep copy of the spot at a 0-based index of `list` to `dest`; nothing on a failure.
int16_t clonespot(Handle list, int32_t index, Handle dest);
// Replaces *h by a deep copy of an unpacked embedded object; on a failure *h is unchanged.
int16_t dupeiota(Handle* h);
// Releases a spot list with everything its spots own (text instances and live controls included). 0
// for a nil or empty handle; the first failed disposal's error (the release stops there).
int16_t dumpspot(Handle list);
// Releases a resource object's name and data, then the object.
int16_t dumpxres(Handle obj);
// The legacy bitmap codec of a bitmap graphic: the colour coder when `colour` is non-zero, else the
// one-bit coder. -108 when no result could be made.
int16_t packbits(Handle data, const Rect* bounds, int16_t colour, Handle* result);
int16_t unpackbits(Handle packed, const Rect* bounds, int16_t colour, Handle* result);

// The decoded-picture cache: the pictures of image spots most recently drawn, with the offscreen buffer
// and Quartz image made from them, so that redrawing a card does not decode them again.
//
// The cache is one handle of 48-byte entries in `mainglobals.objectrefs.pictcache`, in the order they were
// added. An entry is keyed by the spot's picture path, or by the size and handle of its embedded picture data
// with the spot's id; keys compare with the letters A to Z folded. Entries carry the stamp of the
// shared access counter (the record cache's), and the entry with the smallest stamp is the one evicted.
// The picture code fills the cache (`addpictentry`); this module owns the entries and removes them.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quartz/Images.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstdint>

struct ObjectDescriptor;
struct ProjectContext;

// Entry kinds.
inline constexpr int32_t pictspotdata = 1;  // the spot's own picture data (not owned by the entry)
inline constexpr int32_t pictbuffered = 2;  // drawn into an offscreen buffer with a Quartz image over it
inline constexpr int32_t pictfromfile = 3;  // read from the spot's picture file, owned by the entry

// A stamp of this value is never chosen for eviction.
inline constexpr int32_t kPictStampHeld = 0x7FFFFFFF;
// The pictureCache limit's range.
inline constexpr int32_t kPictCacheMin = 1;
inline constexpr int32_t kPictCacheMax = 20;

#pragma pack(push, 2)
struct PictCacheEntry {
    int32_t kind;        // pictspotdata, pictbuffered, pictfromfile
    Rect frame;          // the picture's frame
    Handle key;          // the key text, no terminator
    Handle picture;      // kinds 1 and 3
    uint8_t buffer[20];  // kind 2: the offscreen buffer (the renderer's 20-byte TempBuffer)
    CGImageRef image;    // kind 2: the image made over the buffer's pixels
    int32_t stamp;
};
#pragma pack(pop)
static_assert(sizeof(PictCacheEntry) == 48 && offsetof(PictCacheEntry, key) == 12 &&
              offsetof(PictCacheEntry, buffer) == 20 && offsetof(PictCacheEntry, image) == 40 &&
              offsetof(PictCacheEntry, stamp) == 44);

// Makes the spot's key into `key` (a short string): its picture path, or the data's size, the data
// handle and `spotid` as decimal numbers; 1 when the spot has a key, 0 when not (key empty).
int16_t get_id_from_spot(const SpotRecord* spot, StringPtr key, int32_t spotid);
// The index of the entry for the spot (keyed with the spot's own id), its stamp renewed unless negative or
// held and the entry copied to *entry (may be null); -1 when none or the spot has no key.
int16_t findpictbuffer(const SpotRecord* spot, PictCacheEntry* entry);
// Appends an entry the picture code made (the cache owns its key from then on), stamped with the next
// counter value; at the limit the least recently used entry goes. 0, or a memory error (the entry is
// then freed).
int16_t addpictentry(PictCacheEntry* entry);
// Removes the entry at the index and frees what it owns.
void killonepict(int32_t index);
// Removes the spot's entry, when it has one.
void killpictbuffer(const SpotRecord* spot);
// Moves the cached picture of the descriptor's spot from the key made with `oldid` to the one made with
// `newid` (rename flag set and the spot's card shown in a window), or removes it (card not shown);
// the entry's index, or -1 when either key cannot be made or no entry has the old one.
int16_t swapictbuffer(const ObjectDescriptor* desc, int32_t oldid, int32_t newid, int16_t rename);
// Removes the least recently used entry: 1 when one went, 0 when none qualified.
int16_t lowcleanpicts();
// Empties the cache (entries held with kPictStampHeld stay).
void purgepictbuffer();
// The pictureCache limit: the value kept within 1..20 and answered.
int32_t setpictcachelimit(int32_t limit);
// Number of entries now.
int32_t pictcachecount();
// Unlocks the pixels of every entry's offscreen buffer (nothing moves them here, so the move that
// would follow is no step): 1.
int16_t movepicts();
// Drops the project's unheld cached records one at a time, oldest added first, until none is left.
void purgeold(ProjectContext* project);

// An entry's offscreen buffer is deleted through the renderer, mainglobals.hooks.refs.deletebuffer (its
// DeleteTempBuffer on the buffer's world). `lowcleanpicts` is the record cache's picture eviction
// (mainglobals.hooks.store.cleanpicts).

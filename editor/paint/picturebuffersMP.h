// The editor's picture buffers: the decoded pictures of the image graphics the layout window drew most
// recently, so that a redraw does not decode them again. The runtime's picture code draws them and fills
// the cache (drawpictRT.cpp through the object references' picture hooks, which Pellamy's start-up table
// points here); this module keeps the entries.
//
// The list is a handle of 44-byte entries (eleven 32-bit words, host order, never stored) in
// editorglobals.paint.pictbuffers, in the order they were added, at most kPictBufferLimit of them after an
// insertion. An entry is keyed by the graphic's picture path, or by the length of its embedded picture
// data and the graphic's id (both in decimal, a zero byte between them); keys compare as equalhand does. Each
// use takes the next value of the use counter (editorglobals.paint.pictbufferuse) as the entry's stamp, and
// the entry with the smallest stamp is the least recently used. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstdint>

namespace pellamy::paint {

// Entry kinds: the decoded picture in an offscreen buffer, or as a picture handle (owned by the entry);
// the picture code also hands in the graphic's own picture data unbuffered (kind 1, not owned).
inline constexpr int32_t kPictInBuffer = pictbuffered, kPictAsPicture = pictfromfile;
inline constexpr int32_t kPictBufferLimit = 20;
// A stamp of this value is never chosen for eviction.
inline constexpr int32_t kPictBufferHeld = 0x7FFFFFFF;

struct PictBufferEntry {
    int32_t kind;
    int32_t frame[2];   // the decoded picture's frame (a Rect)
    uint32_t key;       // handle of the key text
    uint32_t picture;   // kPictAsPicture: the picture handle
    uint32_t buffer;    // kPictInBuffer: the offscreen buffer's world
    int32_t extent[4];  // the buffer's bounds (a Rect), its depth, and the image made over its pixels
    int32_t stamp;
};
static_assert(sizeof(PictBufferEntry) == 44 && offsetof(PictBufferEntry, key) == 12 &&
              offsetof(PictBufferEntry, stamp) == 40);

// The graphic's key into `key` (a short string): 1, or 0 when the graphic has none (key empty).
int16_t get_id_from_spot(const SpotRecord* spot, StringPtr key);
// The position of the graphic's entry, its stamp renewed unless negative, and the entry handed out in
// the picture code's form (may be null); -1 when the graphic has no key or no entry holds it.
int16_t findpictbuffer(const SpotRecord* spot, PictCacheEntry* entry);
// Appends the entry the picture code made (the list owns what it holds from then on), stamped with the
// next use; past the limit the least recently used one goes. 0, or a memory error (the entry freed).
int16_t addpictbuffer(PictCacheEntry* entry);
// Drops the least recently used entry: 1, or 0 when none could go.
int16_t cleanpicts();
// Drops every entry (an entry held with kPictBufferHeld stays).
void purgepictbuffer();
// Drops the graphic's entry, when it has one.
void killpictbuffer(const SpotRecord* spot);
// The number of entries.
int32_t pictbuffercount();

}  // namespace pellamy::paint

// Flattening held objects for saving: an unpacked object written into another handle in the stored
// form that pack gives, every block copied and none consumed, so that the window holding the object
// goes on using it.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The object's stored form into `dest`, cut to its length; the object stays as it was. 0 and nothing
// written for an unusable object or destination; 105 for a kind above 8; else the memory error of a
// failed growth (`dest` is then incomplete and the caller disposes it) or -108 for a bitmap that
// cannot be coded. The directories are copied as they are.
int16_t fast(Handle obj, Handle dest);

// Appends at *pos of `dest`, growing it to leave 10,000 bytes of room beyond what is written when it
// does not fit (*cap follows): fastone the bytes of the block as they are, fastobj the block as a
// sub-block, fastprop, fastalt and fastspot a list with all its blocks as one sub-block. A block or
// destination that is unusable writes nothing and answers 0.
int16_t fastone(Handle dest, int32_t* pos, int32_t* cap, Handle block);
int16_t fastobj(Handle dest, int32_t* pos, int32_t* cap, Handle block);
int16_t fastprop(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t fastalt(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t fastspot(Handle dest, int32_t* pos, int32_t* cap, Handle list);

}  // namespace pellamy

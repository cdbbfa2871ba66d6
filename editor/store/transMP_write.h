// Inside the editor's packer: the writer of stored forms, shared by packing (transMP.cpp) and flattening
// (flattenMP.cpp), and the releases of what unpacked records own, shared with disposal (dupMP.cpp).
//
// The writers append to `dest` at *pos with the flattening growth rule (the destination grows to the
// position plus what is written plus 10,000 bytes when it does not fit, and *cap follows) and leave the
// object as it was. An absent slot that the tables mark always is written as an empty block (an empty
// list for spots and items), so that the record reads back in order.
#pragma once
#include "editor/store/transMP.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <span>

namespace pellamy {

// The sizes of the records the packer walks, in host order: a spot, a menu item, a text's header, an
// alternate-data entry, a user property, and the largest fixed part (a window's, its pages aside).
inline constexpr int32_t kSpotSize = sizeof(SpotRecord);
inline constexpr int32_t kItemSize = sizeof(MenuItemEntry);
inline constexpr int32_t kIotaSize = sizeof(IotaHeader);
inline constexpr int32_t kAlt = sizeof(AltEntry);
inline constexpr int32_t kProp = sizeof(UserPropEntry);
inline constexpr int32_t kMaxFixed = sizeof(WindObject);

// Appends the bytes, or the bytes of a handle from an offset, or a 16-bit value: the record packer's.
using packcore::append16;
using packcore::appendbytes;
using packcore::appendfrom;

// The data of a packed list (entries, their blocks, the 16-bit count), without a length word.
int16_t writeprops(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t writealts(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t writespots(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t writeitems(Handle dest, int32_t* pos, int32_t* cap, Handle items);
int16_t writeiota(Handle dest, int32_t* pos, int32_t* cap, Handle iota, bool legacy);
// A list's data as one sub-block (its length word first, a pad byte when odd).
int16_t writelistblock(Handle dest, int32_t* pos, int32_t* cap, Handle list,
                       int16_t (*write)(Handle, int32_t*, int32_t*, Handle));
// A whole record: the fixed part, then its slots' sub-blocks in stored order. 105 for a kind outside
// 0 to 8 or a fixed part that does not fit the handle; a directory is written as it is.
int16_t writeobject(Handle dest, int32_t* pos, int32_t* cap, Handle obj);

// Disposes what a record's slots own (lists with everything in them) and clears the slots; the first
// failed disposal is answered and the rest stays. The spot form releases a group's nested list.
int16_t releaseslots(uint8_t* rec, std::span<const EditorSlot> slots);
int16_t releasespot(uint8_t* spot, int32_t depth);
// Releases every spot of a list and then the list.
int16_t dumpspotat(Handle list, int32_t depth);

}  // namespace pellamy

// The owner's information in an instance: the selector-addressed fields (hooks, the reference value,
// the property collection and the value slots), the user information list of tagged 32-bit values,
// and the property collection of tagged, sized byte blocks.
//
// The collection is a handle of items, each {tag, id, size (32-bit each), the bytes, padded with zeros
// to a multiple of 4}, in the order they were added; it is made on the first property.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Each entry holds only where a field lies in WERec and how many bytes it takes, so the get and
// set routines can copy it without knowing its type. Both numbers must fit in 16 bits.
#define TV_WE_FIELD(sel, field)                                                                              \
    { FourCC(sel), uint16_t(offsetof(WERec, field)), uint16_t(sizeof(WERec::field)) }

// Both are laid out as 32-bit fields or routine pointers, so each entry's width is its field's size.
static_assert(sizeof(WERec::refValue) == 4 && sizeof(WERec::textH) == 4 && sizeof(WERec::propertyBag) == 4);

// The header before each block. It is copied in and out of the handle's bytes with memcpy, and
// size counts the data without its padding.
struct PropertyItem {
    OSType tag, id;
    int32_t size;
};
static_assert(sizeof(PropertyItem) == 12);

// Rounds up to the next multiple of 4: 5 gives 8, while 0 and 8 stay as they are.
int32_t padded(int32_t n) {
    return (n + 3) & ~3;
}

// The byte offset of the item (tag, id) in the collection, -1 when it holds none.
int32_t finditem(Handle bag, OSType tag, OSType id) {
    const Size size = GetHandleSize(bag);
    for (int32_t at = 0; at + int32_t(sizeof(PropertyItem)) <= size;) {
        PropertyItem item;
        std::memcpy(&item, HandlePtr(bag) + at, sizeof item);
        // A negative size, or a block reaching past the end of the handle, ends the search as not
        // found, since the next header's place depends on this size.
        if (item.size < 0 || int64_t(at) + int64_t(sizeof item) + padded(item.size) > size) return -1;
        if (item.tag == tag && item.id == id) return at;
        // Steps over header and padded data: an item of 5 bytes takes 12 + 8 = 20.
        at += int32_t(sizeof item) + padded(item.size);
    }
    return -1;
}

// Removes the item at the offset.
OSErr removeitem(Handle bag, int32_t at) {
    PropertyItem item;
    std::memcpy(&item, HandlePtr(bag) + at, sizeof item);
    // The negative length makes the splice a removal. Later items move down, so offsets found
    // earlier no longer hold for them.
    return _WESplice(bag, nullptr, -(int32_t(sizeof item) + padded(item.size)), at);
}

// The number of pairs before the ending pair, and the index of the tag (-1 when absent).
int32_t userinfocount(Handle list, OSType tag, int32_t* index) {
    *index = -1;
    const int32_t total = int32_t(GetHandleSize(list) / Size(sizeof(WEUserInfoPair)));
    for (int32_t i = 0; i < total; i++) {
        WEUserInfoPair p;
        std::memcpy(&p, HandlePtr(list) + size_t(i) * sizeof p, sizeof p);
        // A zero tag ends the list early. The count returned is therefore also the index where a
        // new pair goes, ahead of the ending pair.
        if (p.tag == 0) return i;
        // The walk goes on after a match because the caller may need the count as well; if a tag
        // occurred twice, the last index would win.
        if (p.tag == tag) *index = i;
    }
    return total;
}

}  // namespace

// The last entry must stay all zero, because the lookup takes no length and stops there.
const WESelectorEntry _weMainSelectorTable[] = {
    TV_WE_FIELD("refc", refValue),
    TV_WE_FIELD("text", textH),
    TV_WE_FIELD("ausd", ausdSlot),
    TV_WE_FIELD("c2p ", charToPixelHook),
    TV_WE_FIELD("cbyt", charByteHook),
    TV_WE_FIELD("ctyp", charTypeHook),
    TV_WE_FIELD("clik", clickLoopHook),
    TV_WE_FIELD("draw", drawTextHook),
    TV_WE_FIELD("dtsm", drawTSMHiliteHook),
    TV_WE_FIELD("eras", eraseHook),
    TV_WE_FIELD("ff2n", fontFamilyToNameHook),
    TV_WE_FIELD("fn2f", fontNameToFamilyHook),
    TV_WE_FIELD("flux", fluxHook),
    TV_WE_FIELD("hidn", hidnSlot),
    TV_WE_FIELD("lbrk", lineBreakHook),
    TV_WE_FIELD("p2c ", pixelToCharHook),
    TV_WE_FIELD("tvrl", scrollHook),
    TV_WE_FIELD("wbrk", wordBreakHook),
    TV_WE_FIELD("post", tsmPostUpdateHook),
    TV_WE_FIELD("pre ", tsmPreUpdateHook),
    TV_WE_FIELD("tsmd", tsmDoc),
    TV_WE_FIELD("undo", undoSlot),
    TV_WE_FIELD("prep", prepSlot),
    TV_WE_FIELD("prop", propertyBag),
    TV_WE_FIELD("drag", currentDrag),
    TV_WE_FIELD("ptrk", preTrackDragHook),
    TV_WE_FIELD("hidr", hiliteDropAreaHook),
    TV_WE_FIELD("xdrg", translateDragHook),
    TV_WE_FIELD("tluc", tlucSlot),
    {0, 0, 0},
};

#undef TV_WE_FIELD

void _WELookupSelector(const WESelectorEntry* table, OSType selector, const WESelectorEntry** entry) {
    *entry = nullptr;
    for (const WESelectorEntry* e = table; e->selector != 0 || e->width != 0; e++)
        if (e->selector == selector) {
            // An entry with a selector but zero width counts as known yet without a field, so the
            // caller gets null just as for an unknown selector.
            if (e->width != 0) *entry = e;
            return;
        }
}

OSErr _WEGetField(const WESelectorEntry* table, OSType selector, void* value, const void* record) {
    const WESelectorEntry* e;
    _WELookupSelector(table, selector, &e);
    if (!e) return paramErr;
    // The field decides how much is copied, so the caller's buffer must hold its full width: 4
    // bytes for "refc", a whole routine pointer for a hook.
    std::memcpy(value, static_cast<const uint8_t*>(record) + e->offset, e->width);
    return noErr;
}

OSErr _WESetField(const WESelectorEntry* table, OSType selector, const void* value, void* record) {
    const WESelectorEntry* e;
    _WELookupSelector(table, selector, &e);
    if (!e) return paramErr;
    // Only the bytes are replaced; a handle that was in the field before is not disposed here.
    std::memcpy(static_cast<uint8_t*>(record) + e->offset, value, e->width);
    return noErr;
}

OSErr WEGetInfo(OSType selector, void* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !info) return paramErr;
    return _WEGetField(_weMainSelectorTable, selector, info, r);
}

OSErr WESetInfo(OSType selector, const void* info, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    const OSErr err = info ? _WESetField(_weMainSelectorTable, selector, info, r) : paramErr;
    // Runs after the store, so it sees the new value, and also when the store was refused; the
    // error returned is still that of the store.
    _WESetStandardHooks(r);
    return err;
}

OSErr WESetUserInfo(OSType tag, uint32_t value, WEReference we) {
    WERec* r = _WERecOf(we);
    // Tag 0 is refused because userinfocount would read such a pair as the end of the list.
    if (!r || tag == 0) return paramErr;
    int32_t index;
    const int32_t count = userinfocount(r->userInfoList, tag, &index);
    if (index >= 0) {
        const WEUserInfoPair p{tag, value};
        // A known tag is overwritten in place, which keeps tags unique and the list's size and
        // order unchanged.
        std::memcpy(HandlePtr(r->userInfoList) + size_t(index) * sizeof p, &p, sizeof p);
        return noErr;
    }
    const WEUserInfoPair p{tag, value};
    // With three pairs in use the new one goes in at index 3, and an ending pair there moves
    // behind it.
    return _WESplice(r->userInfoList, &p, int32_t(sizeof p), count * int32_t(sizeof p));
}

OSErr WEGetUserInfo(OSType tag, uint32_t* value, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? _WEPGetUserInfo(tag, value, r) : paramErr;
}

OSErr WERemoveUserInfo(OSType tag, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || tag == 0) return paramErr;
    int32_t index;
    userinfocount(r->userInfoList, tag, &index);
    if (index < 0) return paramErr;
    return _WESplice(r->userInfoList, nullptr, -int32_t(sizeof(WEUserInfoPair)),
                     index * int32_t(sizeof(WEUserInfoPair)));
}

OSErr _WEBagSetItem(Handle* bag, OSType tag, OSType id, int32_t size, const void* data) {
    if (size < 0 || (size > 0 && !data)) return paramErr;
    if (!*bag) {
        // The caller's handle is set only once the allocation has succeeded, so after a failure it
        // is still null.
        Handle made{};
        if (_WEAllocate(0, 0, &made) != noErr) return memFullErr;
        *bag = made;
    }
    const int32_t at = finditem(*bag, tag, id);
    // Replacing is removing and appending: the new data may differ in size, and the item moves to
    // the end of the order.
    if (at >= 0)
        if (OSErr err = removeitem(*bag, at)) return err;
    const int32_t itemsize = int32_t(sizeof(PropertyItem)) + padded(size);
    // Measured after the removal, which may have shortened the handle.
    const int32_t end = int32_t(GetHandleSize(*bag));
    if (OSErr err = _WESplice(*bag, nullptr, itemsize, end)) return err;
    // The address is taken only after the splice, since growing a handle can move its block.
    uint8_t* p = HandlePtr(*bag) + end;
    const PropertyItem item{tag, id, size};
    std::memcpy(p, &item, sizeof item);
    if (size > 0) std::memcpy(p + sizeof item, data, size_t(size));
    // For 5 bytes of data this clears the 3 bytes after them; for a multiple of 4 it clears none.
    std::memset(p + sizeof item + size, 0, size_t(padded(size) - size));
    return noErr;
}

OSErr _WEBagGetItem(Handle bag, OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer) {
    if (!bag) return kErrCollectionItemNotFound;
    const int32_t at = finditem(bag, tag, id);
    if (at < 0) return kErrCollectionItemNotFound;
    PropertyItem item;
    std::memcpy(&item, HandlePtr(bag) + at, sizeof item);
    // Reports the full stored size even when less is copied: asking for 3 bytes of a 5-byte item
    // copies 3, reports 5 and returns noErr. A null buffer thus serves to ask for the size alone.
    if (actualSize) *actualSize = item.size;
    if (buffer && size > 0)
        std::memcpy(buffer, HandlePtr(bag) + at + sizeof item, size_t(std::min(size, item.size)));
    return noErr;
}

OSErr _WEBagRemoveItem(Handle bag, OSType tag, OSType id) {
    if (!bag) return kErrCollectionItemNotFound;
    const int32_t at = finditem(bag, tag, id);
    if (at < 0) return kErrCollectionItemNotFound;
    // The handle stays allocated even when its last item goes, and a later set reuses it.
    return removeitem(bag, at);
}

OSErr WESetProperty(OSType tag, OSType id, int32_t size, const void* data, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The field's address is passed so that a collection made on the first property is stored in
    // the instance.
    return _WEBagSetItem(&r->propertyBag, tag, id, size, data);
}

OSErr _WEPGetProperty(OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer,
                      const WERec* r) {
    // Takes the record itself and does not check it, so the caller must have resolved the
    // reference already.
    return _WEBagGetItem(r->propertyBag, tag, id, size, actualSize, buffer);
}

OSErr WEGetProperty(OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    return _WEPGetProperty(tag, id, size, actualSize, buffer, r);
}

OSErr WERemoveProperty(OSType tag, OSType id, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // A missing instance gives paramErr, while a missing item or collection gives
    // kErrCollectionItemNotFound, so callers can tell them apart.
    return _WEBagRemoveItem(r->propertyBag, tag, id);
}

// Object slots (see objslotRT.h).
#include "runtime/getters/objslotRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"

namespace {

// SIZE_MAX can't be a real field offset, while 0 can, so a kind without a slot needs this marker
// and not zero. It must be tested before any arithmetic, since adding it to an entry's position
// would wrap round to a plausible offset.
constexpr size_t kNoSlot = SIZE_MAX;

// The slot offsets per object kind, in the order of ObjSlotKind. The contents text of a record is kept
// in the first optional block before its user properties.
struct SlotRow {
    // Matched against the kind of the descriptor; a kind without a row gets kErrBadParameter.
    uint16_t kind;
    // Indexed by the numeric value of ObjSlotKind: 0 script, 1 contents, 2 name, 3 userprops.
    // Reordering that enum without reordering the rows would still compile and hand out the wrong
    // handle.
    size_t offsets[4];
};
constexpr SlotRow kSlots[] = {
    {kObjectMenuItem,
     {offsetof(MenuItemEntry, script), offsetof(MenuItemEntry, block26), offsetof(MenuItemEntry, name),
      offsetof(MenuItemEntry, userprops)}},
    {kObjectMenu,
     {offsetof(MenuObject, script), offsetof(MenuObject, block30), offsetof(MenuObject, name),
      offsetof(MenuObject, userprops)}},
    {kObjectSpot,
     {offsetof(SpotRecord, script), offsetof(SpotRecord, contents), offsetof(SpotRecord, name),
      offsetof(SpotRecord, userprops)}},
    {kObjectCard,
     {offsetof(CardObject, script), offsetof(CardObject, block40), offsetof(CardObject, name),
      offsetof(CardObject, userprops)}},
    {kObjectBackground,
     {offsetof(BackObject, script), offsetof(BackObject, block36), offsetof(BackObject, name),
      offsetof(BackObject, userprops)}},
    {kObjectWindow,
     {offsetof(WindObject, script), offsetof(WindObject, block48), offsetof(WindObject, name),
      offsetof(WindObject, userprops)}},
    {kObjectProject,
     {offsetof(HeadObject, script), offsetof(HeadObject, block26), kNoSlot, offsetof(HeadObject, userprops)}},
    {kObjectSharedProject, {offsetof(HeadObject, script), kNoSlot, kNoSlot, kNoSlot}},
};

}  // namespace

// The table gives the field's offset within one record or entry, and the switch then adds the
// block, the entry's position in it, and the owning project and record. *slot is written only on
// success, so after an error the caller's slot is as it was.
int16_t objectslot(const ObjectDescriptor* desc, ObjSlotKind what, ObjSlot* slot) {
    const SlotRow* row = nullptr;
    for (const SlotRow& r : kSlots)
        if (r.kind == desc->kind) row = &r;
    // Asking for the name of a project finds its row but kNoSlot at index 2, and ends here before
    // that value reaches the sums below.
    if (!row || row->offsets[size_t(what)] == kNoSlot) return kErrBadParameter;
    const size_t off = row->offsets[size_t(what)];
    const WindRecord& w = desc->wind;
    ObjSlot s{nilhandle, off, w.path, 0};
    // The size of the whole record or entry, not of the handle field, so the check at the end
    // demands room for all of it. For the spot at index 2, s.offset - off is 2 *
    // sizeof(SpotRecord), and adding the width asks for a block of at least three records.
    size_t width = 0;
    switch (desc->kind) {
    case kObjectMenuItem:
        // The index counts from zero: entry 0 begins at the start of the item list. The record to
        // mark is the menu's, because an item is an entry in the menu's list and not a record of
        // its own.
        s = {desc->menuline.items, size_t(desc->index) * sizeof(MenuItemEntry) + off, desc->menuline.path,
             desc->menuline.menurecord};
        width = sizeof(MenuItemEntry);
        break;
    case kObjectMenu:
        s = {desc->menuline.menudata, off, desc->menuline.path, desc->menuline.menurecord};
        width = sizeof(MenuObject);
        break;
    case kObjectSpot:
        // The spot list may belong to a card or to a background, so the record to mark comes from
        // spotowner and not from w.cardid.
        s = {desc->spotlist, size_t(desc->spotindex) * sizeof(SpotRecord) + off, w.path, desc->spotowner};
        width = sizeof(SpotRecord);
        break;
    case kObjectCard:
        s = {w.cardata, off, w.path, w.cardid};
        width = sizeof(CardObject);
        break;
    case kObjectBackground:
        s = {w.backdata, off, w.path, w.backid};
        width = sizeof(BackObject);
        break;
    case kObjectWindow:
        s = {w.windata, off, w.path, w.windid};
        width = sizeof(WindObject);
        break;
    case kObjectProject:
        s = {w.headata, off, w.path, headrecordid};
        width = sizeof(HeadObject);
        break;
    case kObjectSharedProject:
        // The shared project is found through the globals and not through the descriptor, so it
        // may have been closed since the descriptor was resolved; both the project and its head
        // handle are tested before use.
        if (!mainglobals.recordstore.sharedproject || !HandleIsLive(mainglobals.recordstore.sharedhead))
            return kErrBadParameter;
        s = {mainglobals.recordstore.sharedhead, off, mainglobals.recordstore.sharedproject, headrecordid};
        width = sizeof(HeadObject);
        break;
    default:
        return kErrBadParameter;
    }
    // The slot must lie inside its block: an entry index beyond a list is no object.
    if (!HandleIsLive(s.block) || s.offset - off + width > size_t(GetHandleSize(s.block)))
        return kErrNotASpot;
    *slot = s;
    return 0;
}

// The block is dereferenced anew on each call, so no pointer into it outlives a move of the block.
// The slot must come from a successful objectslot, as neither its block nor its offset is tested
// again here.
Handle slothandle(const ObjSlot& slot) {
    return peekhandle(HandlePtr(slot.block), slot.offset);
}

// The record is not marked as changed here; the caller does that with slot.project and
// slot.record. A caller that still needs the old handle must take it with slothandle first,
// because its place is overwritten.
void setslothandle(const ObjSlot& slot, Handle h) {
    pokehandle(HandlePtr(slot.block), slot.offset, h);
}

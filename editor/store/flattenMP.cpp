// Flattening held objects: the packer's writer, into a separate handle.
#include "editor/store/flattenMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/transMP_write.h"

#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

namespace pellamy {

namespace {

int16_t fastlist(Handle dest, int32_t* pos, int32_t* cap, Handle list,
                 int16_t (*write)(Handle, int32_t*, int32_t*, Handle)) {
    // A missing list is no error: nothing is written and pos stays put, so the caller can go on
    // with its next block.
    if (!pellamy::ishandlevalid(dest) || !pellamy::ishandlevalid(list)) return noErr;
    return writelistblock(dest, pos, cap, list, write);
}

}  // namespace

int16_t fast(Handle obj, Handle dest) {
    if (!pellamy::ishandlevalid(obj) || !pellamy::ishandlevalid(dest)) return noErr;
    // The size test comes first because the kind is read from the first two bytes.
    if (GetHandleSize(obj) < 2 || !isrecordkind(peek16(HandlePtr(obj), 0))) return kErrDamagedRecord;
    // Writing starts at 0 over whatever dest holds, with its present size as the starting
    // capacity. Cutting to pos on success drops the unused tail: 60 bytes written into a 100-byte
    // dest leave it at 60.
    int32_t pos = 0, cap = GetHandleSize(dest);
    int16_t err = writeobject(dest, &pos, &cap, obj);
    if (!err) SetHandleSize(dest, pos);
    return err;
}

int16_t fastone(Handle dest, int32_t* pos, int32_t* cap, Handle block) {
    // The :: reaches the player's writer of the same name instead of calling this function again.
    return ::fastone(dest, pos, cap, block);
}

int16_t fastobj(Handle dest, int32_t* pos, int32_t* cap, Handle block) {
    return ::fastobj(dest, pos, cap, block);
}

int16_t fastprop(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    return fastlist(dest, pos, cap, list, writeprops);
}

int16_t fastalt(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    return fastlist(dest, pos, cap, list, writealts);
}

int16_t fastspot(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    return fastlist(dest, pos, cap, list, writespots);
}

}  // namespace pellamy

// Stored orders of the record kinds and the bounds-checked reading of host-order sub-blocks.
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/types/errors.h"

// Gives the stored order of sub-blocks for a record kind and walks a host-order record by it,
// changing nothing in the record. scanstoredrecord has storedfixedsize check the kind and find the
// end of the fixed part, then follows the order and has readsubblock check each block before its
// place and length are listed. A block's start is known only from the end of the one before it, so
// the walk cannot begin in the middle.
std::span<const OrderedBlock> storedorder(int16_t kind) {
    // The orders by kind; a directory's record holds no blocks.
    static constexpr struct {
        RecordKind kind;
        std::span<const OrderedBlock> order;
    } orders[] = {{RecordKind::head, storedorders::head}, {RecordKind::wind, storedorders::wind},
                  {RecordKind::menu, storedorders::menu}, {RecordKind::xres, storedorders::xres},
                  {RecordKind::card, storedorders::card}, {RecordKind::back, storedorders::back}};
    for (const auto& o : orders)
        if (o.kind == RecordKind(kind)) return o.order;
    return {};
}

std::span<const OrderedBlock> storeditemorder() {
    return storedorders::item;
}
std::span<const OrderedBlock> storedspotorder() {
    return storedorders::spot;
}
std::span<const OrderedBlock> storediotaorder(bool legacy) {
    if (legacy) return storedorders::legacyiota;
    return storedorders::iota;
}

int16_t readsubblock(const uint8_t* base, uint32_t size, uint32_t pos, uint32_t* length, uint32_t* next) {
    // The first test keeps size - pos from wrapping, here and in the length check below.
    if (pos > size || size - pos < 4) return kErrDamagedRecord;
    int32_t n = peek32(base, pos);
    if (n < 0 || uint32_t(n) > size - pos - 4) return kErrDamagedRecord;
    *length = uint32_t(n);
    // With 3 data bytes at pos 0 of a 7-byte block, after is 8 and *next becomes 7.
    uint64_t after = uint64_t(pos) + subblocksize(uint32_t(n));
    *next = after > size ? size : uint32_t(after);
    return 0;
}

int16_t storedfixedsize(const uint8_t* rec, uint32_t size, uint32_t* fixed) {
    if (size < 2) return kErrDamagedRecord;
    int16_t kind = peek16(rec, 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    uint32_t n = uint32_t(fixedpartsize(kind));
    if (size < n) return kErrDamagedRecord;
    if (kind == int16_t(RecordKind::wind) || kind == int16_t(RecordKind::lib)) {
        // The count is the last word of the fixed part; at 6 bytes per entry, a count of 2 adds
        // 12.
        int16_t count = peek16(rec, n - 2);
        if (count < 0) return kErrDamagedRecord;
        n += 6 * uint32_t(count);
        if (size < n) return kErrDamagedRecord;
    }
    *fixed = n;
    return 0;
}

int16_t scanstoredrecord(const uint8_t* rec, uint32_t size, StoredBlock* out, int16_t* count) {
    *count = 0;
    uint32_t pos;
    if (int16_t err = storedfixedsize(rec, size, &pos)) return err;
    for (const OrderedBlock& b : storedorder(peek16(rec, 0))) {
        if (b.optional && peek32(rec, b.slot) == 0) continue;
        // Only an exact end counts as absent blocks: one to three stray bytes go on to
        // readsubblock and fail.
        if (pos == size) break;  // the record ends here: the remaining blocks are absent
        uint32_t n, next;
        if (int16_t err = readsubblock(rec, size, pos, &n, &next)) return err;
        out[(*count)++] = StoredBlock{b.slot, b.form, pos, n};
        pos = next;
    }
    return 0;
}

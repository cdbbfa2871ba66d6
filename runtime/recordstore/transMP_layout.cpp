// Stored orders of the record kinds and the bounds-checked reading of host-order sub-blocks.
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/types/errors.h"

namespace {

using F = BlockForm;

constexpr OrderedBlock kHead[] = {{14, F::script, false},  {18, F::patterns, false}, {22, F::brushes, false},
                                  {26, F::plain, true},    {34, F::plain, true},     {38, F::plain, true},
                                  {30, F::userprops, true}};
constexpr OrderedBlock kWind[] = {{44, F::script, false}, {48, F::plain, true},     {56, F::altdata, true},
                                  {60, F::plain, true},   {52, F::userprops, true}, {40, F::plain, false}};
constexpr OrderedBlock kMenu[] = {{22, F::script, false}, {26, F::items, false}, {30, F::plain, true},
                                  {38, F::plain, true},   {42, F::plain, true},  {34, F::userprops, true},
                                  {18, F::plain, false}};
constexpr OrderedBlock kXres[] = {{10, F::plain, false}, {6, F::plain, false}};
constexpr OrderedBlock kCard[] = {{28, F::script, false},   {32, F::spots, false},  {36, F::backtexts, false},
                                  {40, F::plain, true},     {48, F::altdata, true}, {52, F::plain, true},
                                  {44, F::userprops, true}, {24, F::plain, false}};
constexpr OrderedBlock kBack[] = {{28, F::script, false}, {32, F::spots, false}, {36, F::plain, true},
                                  {44, F::plain, true},   {48, F::plain, true},  {40, F::userprops, true},
                                  {24, F::plain, false}};
constexpr OrderedBlock kItem[] = {{18, F::plain, false}, {22, F::script, false}, {26, F::plain, true},
                                  {34, F::plain, true},  {38, F::plain, true},   {30, F::userprops, true}};
constexpr OrderedBlock kSpot[] = {{62, F::contents, true}, {58, F::plain, true},   {66, F::script, true},
                                  {82, F::plain, true},    {90, F::altdata, true}, {94, F::altdata, true},
                                  {86, F::userprops, true}};
constexpr OrderedBlock kIota[] = {{12, F::plain, true},
                                  {16, F::plain, true},
                                  {20, F::script, true},
                                  {24, F::altdata, true},
                                  {28, F::userprops, true}};
constexpr OrderedBlock kLegacyIota[] = {{12, F::plain, false},
                                        {16, F::plain, false},
                                        {20, F::script, true},
                                        {24, F::altdata, true},
                                        {28, F::userprops, true}};

}  // namespace

std::span<const OrderedBlock> storedorder(int16_t kind) {
    switch (RecordKind(kind)) {
    case RecordKind::head:
        return kHead;
    case RecordKind::wind:
        return kWind;
    case RecordKind::menu:
        return kMenu;
    case RecordKind::xres:
        return kXres;
    case RecordKind::card:
        return kCard;
    case RecordKind::back:
        return kBack;
    default:
        return {};
    }
}

std::span<const OrderedBlock> storeditemorder() {
    return kItem;
}
std::span<const OrderedBlock> storedspotorder() {
    return kSpot;
}
std::span<const OrderedBlock> storediotaorder(bool legacy) {
    if (legacy) return kLegacyIota;
    return kIota;
}

int16_t readsubblock(const uint8_t* base, uint32_t size, uint32_t pos, uint32_t* length, uint32_t* next) {
    if (pos > size || size - pos < 4) return kErrDamagedRecord;
    int32_t n = peek32(base, pos);
    if (n < 0 || uint32_t(n) > size - pos - 4) return kErrDamagedRecord;
    *length = uint32_t(n);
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
        if (pos == size) break;  // the record ends here: the remaining blocks are absent
        uint32_t n, next;
        if (int16_t err = readsubblock(rec, size, pos, &n, &next)) return err;
        out[(*count)++] = StoredBlock{b.slot, b.form, pos, n};
        pos = next;
    }
    return 0;
}

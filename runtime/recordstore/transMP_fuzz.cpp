// libFuzzer target for the readers of host-order stored forms: the alternate-data reader must answer a
// valid list (or an error) for any bytes, and the stored-record scanner must stay inside the record and
// list only blocks that lie in it.
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/errors.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t n = uint32_t(size - 1);
    if (data[0] & 1) {
        uint8_t* rec = static_cast<uint8_t*>(std::malloc(n ? n : 1));
        std::memcpy(rec, data + 1, n);
        StoredBlock blocks[8];
        int16_t count;
        if (scanstoredrecord(rec, n, blocks, &count) == 0) {
            for (int16_t i = 0; i < count; i++)
                if (uint64_t(blocks[i].at) + 4 + blocks[i].length > n) std::abort();
        }
        std::free(rec);
        return 0;
    }
    Handle h = DebugNewHandle(Size(n));
    std::memcpy(HandlePtr(h), data + 1, n);
    int16_t r = unpackalt(h);
    if (r != 0 && r != kErrDamagedRecord) std::abort();
    Size listsize = GetHandleSize(h);
    if (listsize % 8 != 0) std::abort();
    for (int32_t i = 0; i < listsize / 8; i++) {
        AltEntry e;
        std::memcpy(&e, HandlePtr(h) + 8 * i, 8);
        if (!isaltkind(e.kind)) std::abort();
    }
    dumpalt(h);
    return 0;
}

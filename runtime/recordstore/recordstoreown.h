// The record store's own state between calls: the password dialog's hidden record, the last date stamp
// and nomemory's bookkeeping, reached through recordstoreown() (the global record keeps the record,
// runtime/core/librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"

#include <cstdint>

struct RecordStoreOwn {
    uint32_t passte = 0;        // the password dialog's hidden text-edit record (a TEHandle), 0 none
    uint32_t lastdatetime = 0;  // the last stamp stardatetime answered
    uint32_t memrequested = 0;  // nomemory's running total of requested bytes since the last purge
    int16_t mempurging = 0;     // nomemory is giving memory back
    uint32_t sysfreevmem = 0;   // the system's available memory as last read (less 2 MB)
    int64_t sysfreevmemat = 0;  // when it was read (steady-clock ns); 0: never, or read again
};

// The record, made on first use.
inline RecordStoreOwn& recordstoreown() {
    return mainglobals.own.recordstore.made();
}

// The work file's volume.
#include "editor/shell/workfileMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/store/starMP.h"
#include "platform/files/Files.h"
#include "runtime/core/fatalRT.h"

#include <algorithm>

namespace pellamy {

int32_t availwork() {
    uint64_t bytes = 0;
    OSErr err = FSGetVolumeFreeBytes(editorglobals.store.workfile->store.vrefnum, &bytes);
    if (err) checkerr(err, "mainMP", "availwork", __LINE__);
    return int32_t(std::min<uint64_t>(bytes, INT32_MAX));
}

}  // namespace pellamy

// The player's stand-ins for the picture-filter editor (see filtereditRT.h).
#include "runtime/picturesio/filtereditRT.h"

int16_t editfilters(const ObjectDescriptor*) {
    return 0;
}

int16_t editfilterbyidx(const ObjectDescriptor*, int16_t) {
    return 0;
}

bool PdialogRTfilterfilter(uint32_t, EventRecord*, int16_t*) {
    return false;
}

// The player's stand-ins for the user-property editor (see upropeditRT.h).
#include "runtime/picturesio/upropeditRT.h"

int16_t edituprop(ObjectDescriptor*, const uint8_t*) {
    return 0;
}

int16_t editupropbyidx(ObjectDescriptor*, int32_t) {
    return 0;
}

void updateupropeditor() {}

bool PdialogRTfilterprop(uint32_t, EventRecord*, int16_t*) {
    return false;
}

void PdialogRTupropscroll(ControlRef, int16_t) {}

bool PdialogRTautotext(uint32_t) {
    return true;
}

// The digest functions' copy of their argument and their block filling (see digestRT.h).
#include "runtime/valuecore/digestRT.h"

#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

int16_t digesttext(const fred* argument, fred* copy) {
    newfred(copy, kFredOwner, kFredShortText, 0);
    fredtofred(argument, copy);
    // Success needs both a zero result and the type really changed to handle text.
    if (formatfred(copy, kFredHandText) != 0 || copy->type != kFredHandText) {
        disposfred(copy);
        return kErrNoMemory;
    }
    return 0;
}

uint32_t fillblock(uint8_t* block, uint32_t used, const uint8_t** data, uint32_t* len) {
    // Needs used <= 64, or the unsigned subtraction wraps. With used 60 and *len 10, 4 bytes are
    // taken, 6 stay for the next call and 64 is returned.
    uint32_t take = 64 - used;
    if (take > *len) take = *len;
    std::memcpy(block + used, *data, take);
    *data += take;
    *len -= take;
    return used + take;
}

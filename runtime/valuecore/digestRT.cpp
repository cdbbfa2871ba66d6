// The digest functions' copy of their argument (see digestRT.h).
#include "runtime/valuecore/digestRT.h"

#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_store.h"

int16_t digesttext(const fred* argument, fred* copy) {
    newfred(copy, kFredOwner, kFredShortText, 0);
    fredtofred(argument, copy);
    if (formatfred(copy, kFredHandText) != 0 || copy->type != kFredHandText) {
        disposfred(copy);
        return kErrNoMemory;
    }
    return 0;
}

// Cell answers shared by the function handlers.
#include "runtime/functions/funRT.h"

#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

int16_t textvalue(const std::string& s, fred* value) {
    return charstonewfred(s.data(), int32_t(s.size()), value);
}

int16_t ownedvalue(int16_t err, Handle h, fred* value) {
    if (err) {
        if (HandleIsLive(h)) DebugDisposeHandle(h);
        return err;
    }
    if (!HandleIsLive(h)) return textvalue("", value);
    const int16_t r = handtonewfred(h, value);
    DebugDisposeHandle(h);
    return r;
}

int16_t handvalue(Handle h, fred* value) {
    if (value->kind == kFredConstant) {
        DebugDisposeHandle(h);
        return kErrReadOnly;
    }
    disposfred(value);
    newfred(value, kFredOwner, kFredShortText, 0);
    return givehandtofred(h, value);
}

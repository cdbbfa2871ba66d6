// The answer of the handlers that are not built yet (see pendingRT.h).
#include "runtime/commands/pendingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>

namespace {

// A short string into the parameter text slot, cut at 255 bytes.
void setparam(int slot, const uint8_t* text, size_t length) {
    uint8_t* p = mainglobals.appshell.paramtext[slot];
    p[0] = uint8_t(std::min<size_t>(length, 255));
    std::memcpy(p + 1, text, p[0]);
}

}  // namespace

int16_t notbuiltyet(const char* kind, const Atom* word, const uint8_t* script) {
    if (script && word->offset >= 0 && word->length > 0) {
        setparam(0, script + word->offset, size_t(word->length));
    } else {
        const ConstStringPtr spelling = tokentostring(int16_t(word->id));
        setparam(0, spelling + 1, spelling[0]);
    }
    setparam(1, reinterpret_cast<const uint8_t*>(kind), std::strlen(kind));
    return kErrNotBuiltYet;
}

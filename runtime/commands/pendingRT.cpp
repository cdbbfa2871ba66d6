// The answer of the handlers that are not built yet (see pendingRT.h).
#include "runtime/commands/pendingRT.h"

#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>
#include <string>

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
    // A command's result holds the error's text too, for a script that reads it after the error was
    // reported (functions and properties answer values, and leave the result alone).
    if (std::strcmp(kind, kPendingCommand) != 0) return kErrNotBuiltYet;
    Str255 item;
    GetIndString(item, kScriptErrorList, kErrNotBuiltYet);
    const std::string text = paramsubstitute(item);
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = NewHandle(0);
    if (HandleIsLive(result)) {
        SetHandleSize(result, Size(text.size()));
        if (MemError() == noErr) std::memcpy(HandlePtr(result), text.data(), text.size());
    }
    return kErrNotBuiltYet;
}

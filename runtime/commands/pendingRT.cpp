// The answer of the handlers that are not built yet (see pendingRT.h).
#include "runtime/commands/pendingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <cstring>
#include <string>

int16_t notbuiltyet(const char* kind, const Atom* word, const uint8_t* script) {
    if (script && word->offset >= 0 && word->length > 0) {
        errorword(kErrNotBuiltYet, word, script, kind);
    } else {
        // A word without its script text is named by its first spelling.
        Atom spelled = *word;
        spelled.text = tokentostring(int16_t(word->id));
        errorword(kErrNotBuiltYet, &spelled, nullptr, kind);
    }
    // A command's result holds the error's text too, for a script that reads it after the error was
    // reported (functions and properties answer values, and leave the result alone).
    if (std::strcmp(kind, kPendingCommand) != 0) return kErrNotBuiltYet;
    const std::string text = errormessage(kErrNotBuiltYet);
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = NewHandle(0);
    if (HandleIsLive(result)) {
        SetHandleSize(result, Size(text.size()));
        if (MemError() == noErr) std::memcpy(HandlePtr(result), text.data(), text.size());
    }
    return kErrNotBuiltYet;
}

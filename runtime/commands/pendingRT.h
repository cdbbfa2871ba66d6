// The built-in commands, functions and properties whose handlers are not built yet. Each of the four
// tables (the command and function dispatchers, the getters and the setters) keeps the list of its
// pending handlers (its TV_PENDING_… list); a pending handler answers `notbuiltyet`, a script error that
// names its word, so that a script (or the person typing) learns that nothing happened. A handler that
// is built leaves its list, and the error can no longer come from it.
//
// Each table also answers the state of its rows (`HandlerStatus`): which word has which handler, and
// whether that handler is built or pending. The vocabulary test walks them.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"

#include <cstdint>
#include <vector>

// The word kinds the error names ("The command "sort" is not available yet.").
inline constexpr const char* kPendingCommand = "command";
inline constexpr const char* kPendingFunction = "function";
inline constexpr const char* kPendingProperty = "property";

// Sets the error's words, ^0 the word (as the script spells it, else its first spelling, in quotes) and
// ^1 the kind, puts the error's text into the result for a command, and answers kErrNotBuiltYet.
int16_t notbuiltyet(const char* kind, const Atom* word, const uint8_t* script);

// The atom of the word a handler was called for: the word after "the", else the atom itself.
inline const Atom* handlerword(const Atom* atom) {
    return atom->id == atom_the ? atom + 1 : atom;
}

// One row of a table: the word's id, the name of its handler, whether that handler is pending and whether
// it is built for some of its forms only (the others answer that they are not available yet). A handler
// the table cannot name is reported with a null name.
struct HandlerStatus {
    int32_t id;
    const char* handler;
    bool pending;
    bool partly = false;
};

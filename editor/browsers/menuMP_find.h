// The menu editor's find dialog (dialog 1800): items by name, number, id, script text or an empty
// script. The last search kind and text are kept for the next find (editorglobals.browsers).
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The search kinds, the dialog's radio buttons.
inline constexpr int16_t kFindName = 3, kFindNumber = 4, kFindId = 5, kFindScript = 6, kFindEmptyScript = 7;
// The words that name them in the typed answer, in radio order.
inline constexpr const char* kFindWords[] = {"name", "number", "id", "script", "empty"};

// Searches the items from the insertion row on (wrapping): the match's index, or -1. Kinds 3, 6 and 7
// select every item they note and answer the last noted; 4 answers the item at the number kept within
// 1 and the count, 5 the first item of that id.
int32_t menufindmatch(int16_t kind, ConstStr255Param text);
// Parses a typed answer, "WORD TEXT": the kind (0 for no known word) and the text.
int16_t menufindparse(const std::string& answer, std::string* text);
// Runs the find dialog: the search asked for, then the match selected and shown at the insertion row;
// nothing found beeps and asks again.
void menufind();

}  // namespace pellamy

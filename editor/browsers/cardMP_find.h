// The find card dialog's search: it selects the cards of the browsed window by their names, numbers,
// ids or scripts, or by those of their backgrounds. Works on the card browser's working copy.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The search kinds and scopes: the dialog's radio items.
inline constexpr int16_t kFindName = 3, kFindNumber = 4, kFindId = 5, kFindScript = 6, kFindNoScript = 7;
inline constexpr int16_t kFindCards = 8, kFindBacks = 9;

// The text read as a whole number (limited to 32 bits); 0 when it is none.
int32_t textnumber(ConstStr255Param text);
// Whether a script handle matches: kFindScript a non-empty script holding the text (any, for no
// text), kFindNoScript an empty script (its trailer alone).
bool scriptmatches(Handle script, int16_t kind, ConstStr255Param text);
// Remembers the settings, clears the selection and searches. Matches of every kind but the number are
// selected; the found card (the last match, or the card the number names) is selected too and the
// insertion row goes before it. Answers its position, or -1 when nothing was found.
int32_t findcards(int16_t kind, int16_t scope, ConstStr255Param text);

}  // namespace pellamy

// The card clipboard: whole cards copied, cut, pasted and deleted in the card browser. Copied cards and
// each distinct background of theirs are packed copies in the work file, so that they paste into any
// window of any open project, also after the source closed. Nothing goes to the system clipboard. Each
// works on the card browser's working copy (cardMP_list.h).
#pragma once
#include <cstdint>

namespace pellamy {

inline constexpr int16_t kMsgNoMemoryToCopy = 28;  // of the browsers' list
inline constexpr int16_t kMsgWorkFileFull = 29;
// The room beyond its need that a copy or paste leaves on the work file's volume.
inline constexpr int32_t kCopySpaceMargin = 64000;

// Copies the selected cards into the card clipboard, replacing it: true when the copy completed, false
// when it stopped at its memory or space check or at a card that does not read whole (with its alert;
// the clipboard is then as it was).
bool cardcopy();
// Deletes the selected cards, the pages they leave empty and the backgrounds no card of the window
// uses any more.
void cardclear();
// Inserts the card clipboard's cards at the insertion row; they become the selection. 0, or 1 when it
// stopped at its memory or space check.
int16_t cardpaste();
// Empties the card clipboard, deleting its records from the work file.
void killcardclip();

}  // namespace pellamy

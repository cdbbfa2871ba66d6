// Typing into fields and text graphics in place in the layout window. An object is put up (its live
// text-engine record, kept in the canvas's record cache by spot list and id, is activated in the
// window and takes keys and clicks) and put down (its text packed back into its record and the object
// redrawn as a plain one). At most one field and one text graphic are open at a time
// (EditorLayoutState's inplace, layoutdataMP.h). The keys typed when nothing is open go to the
// selected objects: Delete removes them, the arrows nudge them. Works on the loaded layout window.
// Main thread only.
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy::pedit {

// The nudge of an arrow key: with shift, control, option, command, else none (tested in that order).
inline constexpr int16_t kNudgeShift = 5, kNudgeControl = 10, kNudgeOption = 25, kNudgeCommand = 50,
                         kNudgePlain = 1;

// Opens the field at the index of the list for typing; nothing when a field is open.
void putupfield(Handle spots, int32_t index);
// Closes the open field (the list is the one that holds it); nothing when none is open.
void putdownfield(Handle spots);
// The same for text graphics; a text graphic closed empty is removed from its list.
void putupgraph(Handle spots, int32_t index);
void putdowngraph(Handle spots);
// Packs the changed live records of every field and text graphic of the list back, keeping them
// live: 0.
int16_t putdownwerecs(Handle spots);
// Packs one object's live record back into the record given; with `drop` also disposes of it.
void putdownspotwerec(Handle spots, SpotRecord* spot, int16_t drop);
// The idle step (layout window message 10): the carets blink, the paint selection marches.
void spotidle(int16_t argument);
// A key typed in the layout window, with the spot list of the edited layer.
void insertkey(int16_t key, Handle spots);
// Refits the open text graphic's height to its text after a key.
void calgraphrect(Handle spots);
// A mouse-down at the card point inside the open field.
void scrollclick(Handle spots, Point pt);
// The cursor of the field tools over the card point.
void fieldcurs(LayoutTool tool, Handle spots, Point pt);

// The nudge of an arrow key for the modifiers.
int16_t nudgestep(uint16_t modifiers);

}  // namespace pellamy::pedit

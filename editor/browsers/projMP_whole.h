// Whole objects between projects: the project browser copies, pastes and deletes windows, menus and
// resources with everything they own. A copy is a set of packed records in the work file (a window's
// with its pages, its cards and each distinct background of theirs once), listed in the browser
// clipboard (editorglobals.browsers.fourclip), so that it pastes into any open project any number of
// times, also after its source closed. A paste gives every record a new id in the target and rewrites
// the references between them. Each works on the project browser's working copy
// (editorglobals.browsers.four).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// Messages of the project browser's list: a copy or a paste without the memory, or without the room
// on the work file's volume, it needs.
inline constexpr int16_t kProjectMessages = 1001;
inline constexpr int16_t kMsgNoMemoryForObjects = 32, kMsgNoRoomForObjects = 33;
// A paste purges the target's record cache each time the cards and pages it added pass a multiple of
// this.
inline constexpr int32_t kPastePurgeStep = 500;

// Copies the selected entries of the shown list into the browser clipboard, replacing the editor's
// private clipboards: true when it completed, false when it stopped at its memory or space check or at a
// record it takes that is damaged in the file (with its alert; the previous clipboard stays).
bool fourcopy();
// Adds the browser clipboard's objects at the insertion row of the shown list, when it holds entries
// of that list's kind; they become the selection. 0, or 1 when it stopped at its memory or space check
// (nothing added).
int16_t fourpaste();
// Deletes the selected entries with all their records, after closing the editor windows that show
// them.
void fourclear();
// Empties the browser clipboard, deleting its records from the work file.
void killfourclip();

// Sizes the selection flags to the shown list's entry count, every entry unselected.
void clearfourflags();
// Shows the list of the browser's window as it now is: the scroll bar set, the insertion row brought
// into view when `reveal` is set, the rows redrawn. Nothing for a working copy without a window.
void showfourlist(bool reveal);
// A packed copy of a project's record in the work file: its id there. Failures are fatal.
int32_t copytowork(ProjectContext* project, int32_t id, const char* step);
// A record of the work file unpacked: its object, which the caller owns. Failures are fatal.
Handle readwork(int32_t workid, const char* step);

}  // namespace pellamy

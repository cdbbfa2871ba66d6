// The layout window's Edit menu on what the window is editing (the open field's text, the open text
// graphic's, the bitmap being painted, else the objects of the edited layer): the dispatch of its items,
// their enabling and the Undo and Redo texts, the single-level undo of objects and paint pixels, Cut,
// Copy, Paste, Clear, Duplicate and Select All of objects, the object clipboard with the picture of the
// copied objects that goes to the system clipboard for other programs (and the runtime's paste), the
// reading of a picture from the system clipboard into objects, and the deep copy and release of
// objects between spot lists that every object command uses. The state is the layout state's
// (EditorLayoutState in layoutdataMP.h). Works on the loaded layout window; main thread only.
#pragma once
#include "editor/layout/peditMP_select.h"
#include "platform/memory/Memory.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Scrap.h"

#include <cstdint>

namespace pellamy::pedit {

// The Edit menu's items.
inline constexpr int16_t kEditUndo = 1, kEditRedo = 2, kEditCut = 4, kEditCopy = 5, kEditPaste = 6,
                         kEditClear = 7, kEditDuplicate = 8, kEditSelectAll = 9, kEditScripts = 11,
                         kEditInfo = 12, kEditLayerScript = 14, kEditLayerInfo = 15;
// The undo state: none, an undo copy saved, and the two kept for a run of typed keys or arrow nudges.
inline constexpr int16_t kUndoNone = 0, kUndoSaved = 1, kUndoTyping = 2, kUndoNudging = 3;
// The first id a new, pasted, duplicated or grouped object can get.
inline constexpr int32_t kFirstObjectId = 100;

// Runs an Edit menu item on the layer objects `list`.
void spotedit(Handle list, int16_t item);
// Enables the items of the Edit menu and sets the texts of Undo and Redo for the current state.
void spoteditflags(Handle list, MenuRef menu);
// Saves the undo copy of `list` (or of the pixels of the bitmap being painted): before every change.
void spotdo(Handle list);
// Undo, and Redo: the same swap.
void spotnodo(Handle list);
void spotcut(Handle list);
void spotcopy(Handle list);
void spotclear(Handle list);
void spotpaste(Handle list);
void spotdupe(Handle list);
// The selection classes of copyspot and dumpspot: the unselected objects, the selected, all.
inline constexpr int16_t kClassUnselected = 0, kClassSelected = 1, kClassAll = 2;
// Appends deep copies of the objects of `source` in the class (kClassUnselected, kClassSelected,
// kClassAll) to `destination`, in list order (select
// values and ids unchanged): 0 or the memory error (what was copied so far stays).
int16_t copyspot(Handle source, Handle destination, int16_t cls);
// Removes the objects of the class from the list and frees all they own: the last memory result.
int16_t dumpspot(Handle list, int16_t cls);
// Removes one object: its script window closed, its area invalidated, what it owns freed.
void squashutil(Handle list, int32_t index);
// One more than the highest id among the objects of the list, at least kFirstObjectId.
int32_t nextspotid(Handle list);
// Refreshes the object clipboard from a picture on the system clipboard: 1 when a picture gave no
// objects, else 0.
int16_t readesk();
// Puts a picture of the selected objects of `list` on the system clipboard.
void writedesk(Handle list);
// Puts the picture on the open system clipboard as 'PICT' and 'TIFF' and disposes of it: 0, or the
// first error (-3002 when no TIFF could be made).
int16_t putPICTonScrapAndKill(ScrapRef scrap, Handle picture);
// The layout editor's part of the editor's killall: the undo copy, the paint undo bits, the object
// clipboard and its colour table emptied, the undo state none.
void killobjects();

}  // namespace pellamy::pedit

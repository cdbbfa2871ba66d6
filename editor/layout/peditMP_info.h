// The info dialogs of the layout window's objects: the run over the selected objects of a layer
// (infospot) with the field info dialog, the button info dialog, the graphic info dialog with its
// picture data, the icon chooser of buttons, the shadow chooser of buttons and fields, the drawing-mode
// chooser of graphics and the object rectangle dialog. Every dialog edits a working copy of the object's
// 98-byte SpotRecord and of the values it keeps beside it; the copy goes back into the spot list only
// when the dialog is confirmed (item 1, or item 3, which then opens the object's script). The dialogs
// run on the shell's modal step (dialogMP_items.h); the anchor of the rectangle dialog is the layout
// state's (rectanchor). Works on the loaded layout window; main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <string>

namespace pellamy::pedit {

// The dialogs' numbers.
inline constexpr int16_t kFieldInfoDialog = 2800, kButtonInfoDialog = 900, kGraphicInfoDialog = 2000,
                         kPictureDataDialog = 2560, kIconDialog = 1400, kShadowDialog = 1450,
                         kModeDialog = 1430, kRectDialog = 610;
// How an object info dialog ends: confirmed, cancelled, confirmed and the script opened.
inline constexpr int16_t kInfoConfirm = 1, kInfoDrop = 2, kInfoScript = 3;

// The info dialogs of every selected object of `list` in list order: 0 when all were confirmed (or
// none was selected), -1 at the first cancel (what was confirmed before stays), else what opening the
// script answered for the object whose dialog ended with its script button.
int16_t infospot(Handle list);

// The field info dialog on a working copy: the item that ended it.
int16_t dlogfield(SpotRecord* copy, int32_t number, Handle list);
// The button info dialog on a working copy; `background` when the button lies on the background.
int16_t dlogbutton(SpotRecord* copy, int32_t number, bool background);
// Brings the button dialog's style-dependent items into line with the copy's style, and the copy's
// native-control flag with typeisversion4.
void showhidebtninfo(InfoDialog* dialog, SpotRecord* copy, bool background);
// Whether a button style is a native control in the editor: 201, 203 to 207, 209 to 223, 225, 226,
// 230 to 232.
bool typeisversion4(int16_t style);
// The graphic info dialog on a working copy of object `index` of `list`.
int16_t dlograph(SpotRecord* copy, int32_t number, Handle list, int32_t index);
// Gives the members of a group's member list the drawing mode, members that are groups passing it on:
// a bitmap takes it as it is, any other member takes mask as srcCopy.
void groupmode(Handle members, int16_t mode);

// The picture data options: true when confirmed, with the storage (1 embed, 0 keep the path) and the
// compression quality; both are 1 and -1 when cancelled.
bool pdataoptionsdlog(int16_t* storage, int32_t* quality);
// The picture of a graphic file `name` (a UTF-8 path relative to the folder `directory`, or a whole
// path when the folder is empty): a 'PICT' file's data after its 512-byte header, or the picture an
// importer makes of any other image file; none when the file cannot be read (the user was told why,
// except for a file that is missing or too short).
Handle getpicture(const std::string& name, const std::string& directory);

// The icon chooser on a button's icon value (a resource id or a system icon type): item 1 sets the
// chosen entry's id (0 when none is chosen), item 2 sets 0.
void dlogicon(int32_t* icon);
// The shadow chooser on a shadow style and depth: item 1 stores the chosen ones, item 2 stores 0 and 0,
// item 3 stores nothing.
void dlogshad(int16_t* style, int16_t* depth);
// The drawing-mode chooser on a graphic's mode: the item that ended it (1 the chosen mode stored, mask
// only for a bitmap or a group, which hands it to its members; 2 srcCopy stored; 3 nothing stored).
int16_t dlogmode(int16_t* mode, int16_t style);
// The filters of the icon, shadow and drawing-mode choosers (the callback table's slots 14, 16 and 17),
// each on its chooser's own state as `context`.
bool iconfilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
bool shadowfilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
bool modefilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);

// The object rectangle dialog on an object's record: 0 when confirmed (its bounds changed), -1 when
// cancelled. `sized`: the rectangle may not be narrower or lower than 2.
int32_t dlogrect(SpotRecord* spot, int16_t sized);
// The same on the raw 98 bytes, as the layout hooks call it.
void dlogrectbytes(uint8_t* spot, int16_t sized);

}  // namespace pellamy::pedit

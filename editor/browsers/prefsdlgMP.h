// The editor's preferences dialog (dialog 130) over the preferences of editor/shell/prefsMP.h: its
// items and the preference each edits, the defaults button, and its three sub-dialogs: the text
// defaults of cards and scripts (dialog 141), the default colour table among the shared project's
// (dialog 150) and the chooser of the runtime program that the Run command starts. The preferences
// change only when the dialog is confirmed; the sub-dialogs change its working values. Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"

#include <cstdint>
#include <string>

namespace pellamy {

inline constexpr int16_t kPrefsDialog = 130, kTextDefaultsDialog = 141, kClutDialog = 150;
// Dialog 130's items.
inline constexpr int16_t kPrefAutoGenerate = 3, kPrefAutoCompact = 4, kPrefAutoNew = 5, kPrefAutoConvert = 6,
                         kPrefCardHeight = 7, kPrefCardWidth = 8, kPrefTextDefaults = 9, kPrefClut = 10,
                         kPrefDefaults = 11, kPrefToolFirst = 12, kPrefToolLast = 16, kPrefViewFirst = 17,
                         kPrefViewLast = 19, kPrefRuntime = 30, kPrefHelp = 31, kPrefOpacity = 33,
                         kPrefRecent = 38, kPrefSortFirst = 39, kPrefSortLast = 40, kPrefZoomRects = 41,
                         kPrefCompression = 43;
// Dialog 141's pop-ups and dialog 150's list.
inline constexpr int16_t kTextCardSize = 3, kTextScriptSize = 4, kTextCardFont = 5, kTextScriptFont = 6;
inline constexpr int16_t kClutList = 3;
// The compression pop-up's item texts (a string list of the editor's, items 1 to 7).
inline constexpr int16_t kCompressionNames = 1301;
// The pop-up items of the picture-data compression and the stored value of each, -1 no compression.
inline constexpr int32_t kCompressionValues[7] = {-1, 1024, 1023, 768, 512, 256, 0};
// The sizes the text defaults' size pop-ups offer.
inline constexpr int16_t kTextSizes[7] = {9, 10, 11, 12, 14, 18, 24};

// The pop-up item of a compression value (0 for a value not in the table), and the value of an item
// (-1 for an item not in it).
int16_t compressiontypetopopup(int32_t value);
int32_t popuptocompression(int16_t item);
// Runs the preferences dialog; on OK the preferences are written (writeprefdata).
void dlogprefs();
// The text defaults dialog on four working values, rewritten only on OK: true then.
bool deftext(int16_t* cardsize, int32_t* cardfont, int16_t* scriptsize, int32_t* scriptfont);
// The colour table dialog on the working default colour table (a resource id, 0 none): true on OK.
bool chooseclut(int32_t* clut);
// The colour table dialog's filter (callback table slot kClutFilterSlot): Return and Enter confirm; a
// press in the list selects the row under it, and a double click on a row confirms.
bool filterclut(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
// The text defaults dialog's filter (slot kFontFilterSlot): Return and Enter confirm.
bool filterfont(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
// The runtime chooser, showing selected the program *path names (chosen before in this run of the
// preferences dialog), else the runtime the Run command would start: true with the chosen program's
// path in *path.
bool chooseruntime(std::string* path);

}  // namespace pellamy

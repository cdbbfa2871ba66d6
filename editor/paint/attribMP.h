// The text attributes dialog of the layout window: the font, size, faces, alignment and line height
// of the selection (the layout state's text attributes, loaded by the layout window before and
// applied by it after), each shown set when it is the same throughout the selection and mixed when it
// is not, and rewritten from what the user leaves determined. Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"

#include <cstdint>

namespace pellamy::paint {

// Dialog 1301 and its items: the eight faces, the five alignments and the mixed one, the size and its
// list, the font pop-up and the line height.
inline constexpr int16_t kAttribDialog = 1301, kAttribFaceFirst = 3, kAttribFaceLast = 10,
                         kAttribAlignFirst = 11, kAttribAlignLast = 15, kAttribAlignMixed = 16,
                         kAttribSize = 17, kAttribSizeList = 18, kAttribFont = 19, kAttribLineHeight = 26;
// The automatic line height's text: item 24 of the layout messages (STR# 1004).
inline constexpr int16_t kAttribMessages = 1004, kAttribAutoText = 24;
// The sizes the list offers, and the typed sizes and line heights taken.
inline constexpr int16_t kListedSizeFirst = 9, kListedSizeLast = 72, kTypedSizeFirst = 2,
                         kTypedSizeLast = 32760, kLineHeightFirst = 5, kLineHeightLast = 200;
// The size a text's size 0 stands for.
inline constexpr int16_t kAttribDefaultSize = 12;

// Runs the dialog over the layout state's text attributes: 1 when confirmed (the attributes
// rewritten), 0 when cancelled (unchanged).
int16_t editattrib();
// The size list of the dialog made again with the sizes offered for the font.
void buildsize(BrowserDialog* dialog, int16_t font);

}  // namespace pellamy::paint

// The ask command: a typed answer under a prompt (dialog 130 fitted to its prompt and default), a
// password (`it` the decimal name key of the typed text, or with "return text" the text itself), the
// name and place of a file to save (its path into `it`), and the list dialog (the chosen lines' numbers,
// or with "return text" their texts, into `it`; the title of the button that ended it into the result).
// A cancelled dialog leaves `it` empty and "Cancel" in the result. The icon and instrument forms are not
// available yet. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comask(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The typed-answer dialog as externals ask it (`runask`'s text form): the prompt with the short string
// in `answer` (a 256-byte buffer) as the editable answer, centred on (h, v). The item pressed, 1 (OK,
// the typed answer, at most 255 bytes, left in the buffer) or 2 (Cancel, the buffer as it was).
int16_t runask(ConstStr255Param prompt, StringPtr answer, int32_t h, int32_t v);
// The ask dialog as externals call it (`xask`): with `form` kAskFileForm the save-file chooser over the
// prompt and the default name in `answer`, else the typed-answer dialog (a password's dots with
// `password`) centred on (h, v), kDialogNoPlace for the screen's centre. `answer` and `result` are
// 256-byte buffers. The file form answers 1 with the chosen file's name in `result` and its folder in
// *vrefnum and *dirid, or 0 with the answer emptied and "Cancel" in `result`; the dialog answers the
// item pressed: 1 with the typed text (for a password the decimal text of its name key) in `answer`, 2
// with the answer emptied and "Cancel" in `result`.
inline constexpr int16_t kAskFileForm = 1;
int16_t xask(int16_t form, ConstStr255Param prompt, StringPtr answer, int32_t h, int32_t v, StringPtr result,
             int16_t password, int16_t* vrefnum, int32_t* dirid);

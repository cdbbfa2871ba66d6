// Pasting objects that brought their own colour table from a picture: the table kept as a 'clut'
// resource of the project under the name and number the user gives in the resource info dialog
// (dialog 600), and made the colour table of the edited layer. Store failures are fatal errors of
// module peditMP. Works on the loaded layout window; main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::pedit {

// Adds the clipboard colour table to the project (the resource number counter of the resource
// directory is used up whatever the answer) and, on OK, makes it the layer's table: the objects
// before `first` (those that were there before the paste) are mapped from the old table to the new
// one. 1 when the table was added; 0 when the dialog was cancelled or could not be shown, nothing
// else then changed.
int16_t addpasteclut(Handle list, int16_t first);

}  // namespace pellamy::pedit

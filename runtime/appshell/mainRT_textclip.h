// The text clipboard of the text being edited (the text graphic being edited, else the open field):
// copy, cut, paste, clear, undo and redo of its selected text through the styled-text engine, which writes
// and reads the system clipboard's flavours itself. The edit commands ask it first (the textedit hook). Main
// thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

// One of clipRT.h's kText... operations on the text being edited: 1 when it took it, else 0 (no such
// text, an empty selection for copy, cut and clear, a read-only field for all but copy, nothing
// on the clipboard for paste, nothing to undo or redo). styled 0 pastes plain text.
int16_t textedit(int16_t op, int16_t styled);
// Inserts the picture at the open field's selection (the instance `we`) as an embedded 'PICT' object
// sized to its frame, with the open field as the field its "newFieldObject" goes to. noErr when the
// field took it, and the picture is then the field's; else it stays the caller's.
OSErr embedpicture(Handle picture, WEReference we);

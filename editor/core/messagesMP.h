// The editor's messages: items of its string lists, the dialog parameter that stands for "^0" in them,
// and the plain alert the core shows them in until the editor's dialogs give theirs.
//
// Messages are items of indexed string lists, named by list and item (message 12 of list 1002); a text
// with a return shows the part after the first return as the alert's explanation. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The editor's string lists.
inline constexpr int16_t kEditorMessages = 1000;  // general texts: default scripts, the fatal alert
inline constexpr int16_t kEditorErrors = 1002;    // errors and refusals by number

// Item `item` of string list `list`; empty when missing.
void editorstring(int16_t list, int16_t item, StringPtr out);
// Sets the text that "^0" of a message stands for.
void setmessageparam(ConstStr255Param text);
// The message with "^0" replaced by the parameter.
void messagetext(int16_t list, int16_t item, StringPtr out);
// Shows message `item` of list 1002 in a caution alert with one button, its text split at the first
// return into text and explanation; the text of "^0" is the parameter set before.
void showmessage(int16_t item);
// Shows it with `param` as "^0".
void showmessagewith(int16_t item, ConstStr255Param param);

// The core's alert (the slot CoreHooks::alert of hooksMP.h): a button dialog of the platform, the texts
// turned from Mac Roman into UTF-8, a button without a text named "OK" or "Cancel"; without a display
// it asks on the terminal.
int16_t plainalert(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                   const uint8_t* button1, const uint8_t* button2);

}  // namespace pellamy

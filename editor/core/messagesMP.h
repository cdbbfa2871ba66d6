// The editor's messages: items of its string lists, and the dialog parameter that stands for "^0" in
// them; the core shows them in the shell's standard alert (its alert hook).
//
// Messages are items of indexed string lists, named by list and item (message 12 of list 1002), read
// from the editor's own resources (resourcesMP.h) whichever program runs the editor's code; a text with
// a return shows the part after the first return as the alert's explanation. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The editor's string lists.
inline constexpr int16_t kEditorMessages = 1000;  // general texts: default scripts, the fatal alert
inline constexpr int16_t kEditorErrors = 1002;    // errors and refusals by number
inline constexpr int16_t kEditorNames = 1014;     // file and folder names
inline constexpr int16_t kNoProjectTexts = 1015;  // the menus' window while no project is open

// Item `item` of string list `list`; empty when missing.
void editorstring(int16_t list, int16_t item, StringPtr out);
// How many items string list `list` has (0 when missing).
int16_t editorcount(int16_t list);
// A text of the editor's resources (MacRoman, a Pascal string) as UTF-8; empty for null.
std::string romantext(ConstStr255Param text);
// Item `item` of string list `list` as UTF-8; empty when missing.
std::string editortext(int16_t list, int16_t item);
// Sets the text that "^0" of a message stands for.
void setmessageparam(ConstStr255Param text);
// The message with "^0" replaced by the parameter.
void messagetext(int16_t list, int16_t item, StringPtr out);
// Shows message `item` of list 1002 in a caution alert with one button, its text split at the first
// return into text and explanation; the text of "^0" is the parameter set before.
void showmessage(int16_t item);
// Shows it with `param` as "^0".
void showmessagewith(int16_t item, ConstStr255Param param);

}  // namespace pellamy

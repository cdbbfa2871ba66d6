// The running project's scripts in the editor's script window: the `edit` command (comedit) and the
// script error report open an object's script there, and the window hands the script back into the
// object when it is saved or closed, so that the object's next message runs the new text.
//
// The window is the editor's own (editor/wescript), opened with a holder of this program's: it holds
// nothing of the editor's store, and its release writes the script back. A session keeps the object's
// owner text (its long reference, the key of its compiled script and of its breakpoints). Main thread
// only.
#pragma once
#include "authoring/authoringown.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>
#include <string_view>

// Opens the script of the object the owner text names (the window open on it already comes to the
// front), with the insertion at the start of the line (0: where the script's tail left it): 0, or 2
// when the text names no object that has a script.
int16_t openscriptof(std::string_view owner, int32_t line);
// Resolves an owner text into the descriptor (held: the caller writes it back): 0, or the reference's
// error.
int16_t resolveowner(std::string_view owner, ObjectDescriptor* desc);
// The owner text of the object the descriptor names ("" when it has none).
std::string ownerof(const ObjectDescriptor* desc);

// The object's user properties in the editor's property window; after OK they replace the object's
// and its record is marked changed. 0, or 2 for an object without user properties.
int16_t edituprops(const ObjectDescriptor* desc);

// "edit [the] script of OBJECT": the script of the object opened in the script window; "edit [the]
// filters of GRAPHIC" and "edit filter N of GRAPHIC" open the picture-filter editor, "edit [the]
// userProps of OBJECT" the property window.
int16_t comedit(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// A menu item chosen with Shift while editMenus and editScripts are true (EditingHooks::menuscript):
// the item's script opened in the script window; 0, or 2 for an item the window cannot open.
int16_t editmenuscript(const ObjectDescriptor* item);

// The script error report's alert: the player's, then the failing script opened at its line.
int16_t authoringerroralert(ConstStr255Param title, ConstStr255Param message);

// The session of a script window, or null.
ScriptSession* sessionof(WindowRef window);
// The session's window text and tail back into its object: 0, or the store's error.
int16_t savesession(ScriptSession* session);
// Saves every session whose window holds changes not handed back yet.
void savesessions();
// The line the owner's script window shows selected at a stop goes back to the insertion at its start,
// as the stop ends (a selection the user made since is left as it is).
void leaveline(std::string_view owner, int32_t line);
// Whether the line of the script window has a breakpoint (the margin's mark).
bool breakpointat(WindowRef window, int32_t line);
// The line (from 1) the insertion point of a session's window is on.
int32_t insertionline(WindowRef window);

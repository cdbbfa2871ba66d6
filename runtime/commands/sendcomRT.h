// The send command (`comsend`) and the delivery of a message text to the object of a resolved
// descriptor (`lowsend`, `lowsendlong`), which externals' send callbacks use too.
//
// A message is a line of text (a message name and its parameters). Delivered to an object it walks the
// object's message path, going through even while lockMessages is set, and what no handler takes falls
// through to the built-in commands. Sent to the application (or by send without a target) it runs as a
// command at once: no script handler is asked. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// "send" ["file"] message ["to" object]: evaluates the message, puts the caller's variables into the
// words of a literal message, and delivers it. 0, or the error of the evaluation, the reference, the
// delivery; 7 for a word other than "to" after the message, 2 for words after the object.
int16_t comsend(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Delivers the message text (NUL-terminated) to the descriptor's object. 2 for no object; 0 with
// nothing sent for kind 7 and the embedded objects; 79 for a menu neither in the current set nor the
// Dock menu, or an object whose window is not open; else the send's answer.
// Kept for the externals' callbacks, which call it.
int16_t lowsend(const char* message, HierSlot* context, Handle vars, ObjectDescriptor desc);
// The same for a text handle; kind 7 and the embedded objects answer 2.
int16_t lowsendlong(Handle message, HierSlot* context, Handle vars, ObjectDescriptor* desc);

// Runs the message text as a command: lexed and handed to the built-in command dispatcher with the
// caller's context and variables. The dispatcher's answer, or 37.
int16_t runascommand(Handle message, HierSlot* context, Handle vars);

// The words of a literal message with the caller's variables put in: each word (a run of characters
// other than space and comma) that names a variable of the table, searched from its last entry, becomes
// that variable's value; the separators in front of words stay, those after the last word go. The text
// is replaced in place. 0 or 37.
int16_t putinvariables(Handle message, Handle vars);

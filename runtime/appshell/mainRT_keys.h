// Keys in card windows: the key step's dispatcher `charcase`, the guarded typing into a text instance
// (`wekey`), and the key commands the messages end in when no handler takes them (tabKey,
// returnInField, keyInField, enterInField, arrowKey and type).
//
// A key is offered in a fixed order: to the paint text tool while it types into a bitmap, as a
// "controlKey" message while control is down, to the text graphic being edited, as the tab, enter,
// arrow, function-key and return messages, and last as typing: into the open field (or "keyInField"
// while allowKeyInField is set), to the message box, or as "keyStroke" to the card. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The key (character code in the low byte, key code in the high byte) to the current card window
// (`currwind`): the result of the message sent, or 0 when the key was taken without one.
int16_t charcase(int16_t key);
// Types the character into the instance with the event's modifiers, scrolling automatically for the
// key, and marks the instance changed. Nothing for a null instance.
void wekey(uint8_t ch, WEReference we);

// The key commands (installed as the command hooks of the same names).
int16_t comtab(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comweretin(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comwekeyinfield(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comenter(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comtype(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comarrow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The modifier keys after "with" at *at (commandKey or cmdKey, optionKey, shiftKey, separated by
// commas) into *modifiers, 0 without "with"; *at moves past them. Error 2 for another word (or nothing
// after "with"), 19 for words that are no "with".
int16_t readmodifiers(Atom** at, const uint8_t* text, uint16_t* modifiers);

// The function key (F1 to F19) of a key code, 0 for a code that is none.
int16_t functionkeynumber(uint8_t keycode);

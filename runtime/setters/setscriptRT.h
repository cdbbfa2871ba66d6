// The script setter and the small object setters: `setscript` replaces an object's script text, keeps
// its 24-byte tail and drops the compiled script from the cache so that the next message runs the new
// text; `setcontents` replaces an object's contents text (empty leaves no handle); `setitle` places a
// window's title bar; `setcmdchar` and `setcmdmodifiers` make up a menu item's keyboard equivalent.
//
// A script set that fails leaves the old script and its tail as they were: the new text is built in a
// handle of its own and takes the old one's place only once complete. The live window frames, search
// fields and the menu bar follow these changes once those parts of the shell are built. Main thread
// only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The title-bar bits of a window record's flag word: at the left side, and none.
inline constexpr int32_t kWindowTitleLeft = 0x10;
inline constexpr int32_t kWindowTitleNone = 0x20;

// Puts the value's text before the tail of the script in *script (the empty script's tail when there is
// none) in a new handle, which replaces the old one; with dropempty an empty text leaves no handle. 0,
// or the memory error with *script and its handle untouched.
int16_t replacescript(Handle* script, fred* value, bool dropempty);

// Puts a copy of `script` (its text and 24-byte tail, as a script editor hands a script back) in the
// place of the described object's script, marks the object's record changed and drops its compiled
// script, so that its next message runs the new text: 0, 2 for an object that has no script, or 37
// with the old script kept.
int16_t storescript(const ObjectDescriptor* desc, Handle script);

int16_t setscript(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setcontents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setitle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setcmdchar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setcmdmodifiers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// Set target resolution: `dofront` parses *[the] property of object to* for the object setters, resolves
// the object into a descriptor and counts the atoms up to and including "to"; `doback` evaluates the
// value after "to" and resolves the object again, held.
//
// Evaluating a value may run handlers that set properties themselves, and those may move or free the
// atom list a setter is reading. So the atom stack keeps each pushed phrase as its atom list and index
// (when the atom lies in the running script's list) and looks the atom up again when read; an entry
// whose list is gone reads as no position. One entry per setter between its push and its pop; every
// failure after a push pops, so a failed set leaves the stack as it found it.
//
// keep 0 releases the object before returning: the descriptor then keeps the kind, numbers and ids, and
// its record handles are cleared, because the released records may be purged at any later allocation.
// A setter that needs records resolves again with keep 1. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Modes of dofront.
inline constexpr int16_t kFrontPlain = 0;  // the atoms given; the stack untouched
inline constexpr int16_t kFrontPush = 1;   // the atoms given, pushed; popped again on every failure
inline constexpr int16_t kFrontRead = 2;   // the stack's top entry, kept
inline constexpr int16_t kFrontPop = 3;    // the stack's top entry, removed

// 0 with *count covering the phrase up to and including "to"; 2 (no position), 5 (no "of"), 7 (no "to")
// or the resolver's error, with nothing held. keep not 0: the object stays held for the caller's writeobj.
int16_t dofront(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                ObjectDescriptor* desc, int16_t keep, int16_t mode);
// The value step after a push: the expression at the value atoms into *value, then the object again from
// the popped entry, held. 0 with the owned value and the held object; the evaluation's error, 19 for
// words after the value, or the resolution's error, with the entry popped and nothing owned or held.
int16_t doback(HierSlot* context, Atom* value, const uint8_t* script, Handle vartable, fred* out,
               ObjectDescriptor* desc);

// The atom stack. pushatom appends the position; readatom answers the top position looked up again
// (nullptr when the stack is empty or the entry's list is gone); popatom removes the top entry and, when
// out is given, answers its position. Misuse beeps and logs one line.
void pushatom(HierSlot* context, Atom* atom);
Atom* readatom();
void popatom(Atom** out);
int32_t atomstackdepth();

// The stack's misuse lines go to the system log (platform/process/SystemLog.h), at the notice priority.

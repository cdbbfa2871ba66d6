// Destinations: where put, add, delete and the other storing commands put a value. A destination is
// resolved into the destination fields of an ObjectDescriptor (which container, which byte range of its
// text, how many delimiters are missing or follow) without changing anything; the caller then stores
// through it (`pututil`) or reads through it, and releases it.
//
// Containers: a variable or parameter (the descriptor's cell is a bound copy of its value cell), the
// message box, the selection of the field being edited, and a field named by an object reference (the
// field's stored text between its style table and its trailer, or the edited field's live text); any
// of these narrowed by a chunk chain. Object references are resolved through the evaluator's hooks
// (`mainglobals.hooks.eval.readobj`). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Resolves the destination at the atoms into the zeroed descriptor. `create` 1: a missing variable is
// made (unless explicitVars is set); `itflag` 1: a quoted literal in the destination's place means the
// variable "it". 0 with *count covering the destination, or 2, 4, 45, 52, 10, 11 or a called error. On
// success the caller owns the descriptor (a field's is held: release it with writeobj).
int16_t destination(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    ObjectDescriptor* dest, int16_t create, int16_t itflag);
// A field named by an object reference as the container. 0, 10 or 11, or the resolver's error.
int16_t destobject(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   ObjectDescriptor* dest);
// The destination of a whole field already resolved and held (a spot descriptor): the field's text as
// the container, as destobject makes it after resolving. On an error the descriptor is released.
int16_t destfield(ObjectDescriptor* dest);
// A chunk chain and its container; the range narrowed line, item, word, char.
int16_t destchunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  ObjectDescriptor* dest, int16_t create, int16_t itflag);

// Evaluates the function call at the atoms in the message path of the resolved object ("f() via obj").
// 0 with the value, 2 for the application or no object, 79 for an object whose window is not open, or
// the sender's error; the senders evaluate it (`mainglobals.hooks.interpreter.objecteval`).
int16_t loweval(Atom* atom, const uint8_t* script, Handle vartable, fred* value, ObjectDescriptor* desc);

// Copies the record whose flag is the parameter number: 1, else 0.
int16_t getparam(Handle vartable, VarRecord* out, int16_t number);
// 1 when the atoms name a field ("field", or "card"/"background" and "field"), else 0.
int16_t isfieldcont(const Atom* atom);

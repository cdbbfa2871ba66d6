// Stand-in declarations of the variable services the invocation uses, as their owners specify them.
// They leave this file for their owners' headers when those land.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/interpreter/hierslot.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/fred.h"

// Fills *rec as a new variable (flag -1) with its own empty value cell; 18 or 97 from badname.
int16_t lowcreate(ConstStr255Param name, VarRecord* rec, int16_t readonly);
// Fills *rec as a reference (by reference 1) to another variable's value cell; badname's error or 0.
int16_t lowcreateref(ConstStr255Param name, Handle cell, VarRecord* rec);
// 0 when the text may name a variable, 18 when malformed, 97 for a reserved word.
int16_t badname(ConstStr255Param name);

// A full expression at `atom`: 0 with an owned cell and the count of atoms it covers, or an error.
int16_t expression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);

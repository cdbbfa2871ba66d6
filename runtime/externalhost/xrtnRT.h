// Native externals ('XRtn'): called as functions with the native parameter block, reaching the runtime
// through the callback table `nativeprocs`, and registering callbacks for events that the runtime
// delivers (`sendxrtnevent`) or that they post themselves (delivered by `sendxrtnposted` at the next
// pass of the main loop). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/externalhost/TolvaneExternal.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ExternalEntry;

// Fills nativeprocs and makes the empty registration list (once; the first call does it).
void initxrtns();
// Calls the native external as the function whose name is at atom, its arguments in parentheses
// after it: 0, or the error that stopped the call before the external ran (2: no comma between two
// arguments; an argument's own error). The value is what the external left in the result cell.
int16_t callxtn(const ExternalEntry* entry, HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                fred* result);
// Delivers the event to every registration of its code (and of the target, or of any target): the OR
// of the callbacks' answers, 0 when none ran.
int16_t sendxrtnevent(uint32_t target, int32_t code, void* data);
// The same to the first registration of one external only (the unload notice).
int16_t sendxrtneventoxrtn(uint32_t target, int32_t code, void* data, void* codeimage);
// Delivers the posted events.
void sendxrtnposted();
// Deletes the registrations of one external.
void killxrtnevents(void* project, void* codeimage);
// Unloads the block's external at its own request: its registrations and its table entry go.
void killcode(XRtnBlock* block);
// Deletes every registration whose target is the window (closed by its external or its close box).
void forgetwindowevents(uint32_t target);
// Fills the window slots of nativeprocs.
void initxrtnwindows(void (**table)());
// The 0-based line of the list (lines end in returns) equal to the key without regard to case; -1.
int16_t decodestring(ConstStr255Param key, ConstStr255Param list);

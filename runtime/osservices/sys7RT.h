// Apple events: the one handler every event from another program goes through, the "appleEvent"
// message it sends to the current card, and the built-in appleEvent command, which gives the standard
// events their default answers when no script handles the message (or a script passes it).
//
// Events arrive over the session bus (platform/ipc); the main loop's wait wakes on the bus's
// descriptor and hands the waiting events to `doapplevent`. Main thread only; the handler is entered
// again by an event that arrives during a wait inside a script, and the event statics
// (osservicesown.h) are not saved across that nesting.
#pragma once
#include "platform/ipc/AppleEvents.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The unhandled answer of the appleEvent command: the class is not one it knows.
inline constexpr int16_t kAENotHandled = -989;

// Installs the handler: the program's name and object on the session bus, and the bus's descriptor
// for the main loop's wait. The bus's error (errAEEventNotHandled when there is no session bus): the
// program then runs without events from others.
int16_t inithandlers();
// Takes the events waiting on the bus (the high-level event `event` of the main loop says they wait);
// 0.
int16_t doapplevent(const EventRecord* event);
// The handler: 0 handled; errAEEventNotHandled refused or left unhandled; errAEReplyHasError when the
// default handling put an error into the reply.
OSErr Psys7RTwildwild(const AppleEvent* event, AppleEvent* reply);
// The idle procedure of a wait for another program's answer: true ends the wait when the user
// cancels (the interrupt key), the key events then flushed.
bool Psys7RTidleproc();
// The filter of a wait for another program's answer: every event that arrives is taken (true).
bool Psys7RTeventproc(const EventRecord* event);
// The two descriptor coercions of the callback table (slots 40 and 41), in the platform's coercion
// shape (descriptor, type asked for, reference value, result). A list of file items to 'TEXT': the full
// HFS path of each item that holds a path, one a line; 1 when nothing is asked but 'TEXT' from a list
// of at least one item, or no item gave a path. A 'TEXT' (at most 255 bytes) to a target: an
// application URL gives an 'aprl' descriptor of it, the name of a program on the session bus a
// 'psn ' descriptor of its bus name; errAECoercionFail for anything else.
OSErr Psys7RTfsspectotext(const AEDesc* desc, DescType type, int32_t refcon, AEDesc* result);
OSErr Psys7RTtextotarg(const AEDesc* desc, DescType type, int32_t refcon, AEDesc* result);
// The handlers of the quarantine relaunch (slots 515 to 517): open application and print documents do
// nothing; open documents keeps the messages that open the event's documents for the relaunch
// (osservicesown().relaunchdocs). Each answers 0. This system never relaunches for a quarantine
// (translocRT.h), so only externals reach them.
OSErr Psys7RTunqfakeoapp(const AppleEvent* event, AppleEvent* reply);
OSErr Psys7RTunqfakeodoc(const AppleEvent* event, AppleEvent* reply);
OSErr Psys7RTunqfakepdoc(const AppleEvent* event, AppleEvent* reply);
// The built-in appleEvent command: the default handling of the event being handled. 0, kAENotHandled
// for a class it does not know (and with no event being handled), errAEReplyHasError when a positive
// error went into the reply.
int16_t comappleevent(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

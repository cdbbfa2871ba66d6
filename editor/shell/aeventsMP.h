// The editor's Apple event handlers: open application, open documents, quit and reopen application,
// taken from the callback table's slots and installed on the session bus by `inithandlers`. Main
// thread only.
#pragma once
#include "platform/ipc/AppleEvents.h"

#include <cstdint>

namespace pellamy {

// The callback table's slots of the four handlers.
inline constexpr int16_t kOpenAppSlot = 47, kOpenDocsSlot = 48, kQuitSlot = 50, kReopenAppSlot = 72;
inline constexpr AEEventClass kCoreEventClass = FourCC("aevt");
inline constexpr AEEventID kAEOpenApplication = FourCC("oapp"), kAEOpenDocuments = FourCC("odoc"),
                           kAEQuitApplication = FourCC("quit"), kAEReopenApplication = FourCC("rapp");

using EditorEventHandler = OSErr (*)(const AppleEvent* event, AppleEvent* reply, int32_t refcon);

// Open application and reopen application: the hand-off back is opened (opentran). While the hold flag
// is set the event is kept aside for after start-up and errAEEventNotHandled answered.
OSErr Psys7MPaevtoapp(const AppleEvent* event, AppleEvent* reply, int32_t refcon);
OSErr Psys7MPaevtrapp(const AppleEvent* event, AppleEvent* reply, int32_t refcon);
// Open documents: each path of the direct parameter's list (or the one text) is opened; 0 always.
OSErr Psys7MPaevtodoc(const AppleEvent* event, AppleEvent* reply, int32_t refcon);
// Quit: refused with a beep (1) while a modal window is in front; otherwise the projects are closed
// and the editor ends, or goes on (0) when a close was refused.
OSErr Psys7MPaevtquit(const AppleEvent* event, AppleEvent* reply, int32_t refcon);
// Installs the handlers on the session bus: 0, or the bus's error (none there: errAEEventNotHandled).
OSErr inithandlers();
// After start-up: an event kept aside while the hold flag was set is handled now, the flag cleared.
void resumeheldevent();
// Runs the handler of the event's class and id from the callback table; errAEEventNotHandled for
// others.
OSErr dispatchappleevent(const AppleEvent* event, AppleEvent* reply);

}  // namespace pellamy

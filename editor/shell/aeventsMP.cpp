// The editor's Apple event handlers (see aeventsMP.h).
#include "editor/shell/aeventsMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/runMP.h"
#include "platform/files/Files.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// Keeps the event aside while the hold flag is set: true when it was kept.
bool held(const AppleEvent* event) {
    if (!editorglobals.shell.aehold) return false;
    AESuspendTheCurrentEvent(event);
    return true;
}

void note(const AppleEvent* event) {
    editorglobals.shell.currentclass = event->eventclass;
    editorglobals.shell.currentid = event->eventid;
}

OSErr openapplication(const AppleEvent* event) {
    if (held(event)) return errAEEventNotHandled;
    note(event);
    notify(0);
    opentran();
    return 0;
}

}  // namespace

OSErr Psys7MPaevtoapp(const AppleEvent* event, AppleEvent*, int32_t) {
    return openapplication(event);
}

OSErr Psys7MPaevtrapp(const AppleEvent* event, AppleEvent*, int32_t) {
    return openapplication(event);
}

OSErr Psys7MPaevtodoc(const AppleEvent* event, AppleEvent*, int32_t) {
    if (held(event)) return errAEEventNotHandled;
    note(event);
    // The projects' windows take the place of the splash as soon as they are read.
    closesplash(true);
    const AEDesc* direct = AEGetParamDesc(&event->params, keyDirectObject);
    if (!direct) return 0;
    if (direct->descriptorType == typeAEList) {
        for (const AEDesc& item : direct->items) {
            std::string path;
            if (AECoerceToText(&item, &path) == 0) lowopenpath(path);
        }
    } else if (std::string path; AECoerceToText(direct, &path) == 0) {
        lowopenpath(path);
    }
    return 0;
}

OSErr Psys7MPaevtquit(const AppleEvent* event, AppleEvent*, int32_t) {
    const WindowRef front = FrontWindow();
    if (front && GetWindowModality(front)) {
        PYBeep(1);
        return 1;
    }
    // The layout window's colour panel, when it is in front, goes first.
    editorglobals.hooks.loop.closepopup(front);
    note(event);
    if (quitfile() == 0) quitprocess(0);
    return 0;
}

OSErr dispatchappleevent(const AppleEvent* event, AppleEvent* reply) {
    if (event->eventclass != kCoreEventClass) return errAEEventNotHandled;
    int16_t slot = -1;
    switch (event->eventid) {
    case kAEOpenApplication:
        slot = kOpenAppSlot;
        break;
    case kAEOpenDocuments:
        slot = kOpenDocsSlot;
        break;
    case kAEQuitApplication:
        slot = kQuitSlot;
        break;
    case kAEReopenApplication:
        slot = kReopenAppSlot;
        break;
    default:
        return errAEEventNotHandled;
    }
    const auto handler = reinterpret_cast<EditorEventHandler>(getproc(slot));
    return handler ? handler(event, reply, 0) : errAEEventNotHandled;
}

OSErr inithandlers() {
    if (!hasaevents()) return errAEEventNotHandled;
    const OSErr err = AEBusOpen(dispatchappleevent);
    // The main loop's wait ends when a call comes in, as a high-level event.
    SetHighLevelEventDescriptor(AEBusDescriptor());
    return err;
}

void resumeheldevent() {
    if (!editorglobals.shell.aehold) return;
    editorglobals.shell.aehold = 0;
    AEResumeTheCurrentEvent();
}

}  // namespace pellamy

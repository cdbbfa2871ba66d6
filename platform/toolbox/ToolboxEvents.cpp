// The event wait, the internal event queue and the headless backend (see ToolboxEvents.h and
// ToolboxBackend.h).
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/LayerState.h"

#include "platform/events/Events.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Processes.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

// Waits for events and keeps the input state that callers ask about between waits. WaitNextEvent
// asks the backend in service first, then the high-level event descriptor, and notes the button,
// modifier keys, mouse position and time of user activity from what it hands out, so Button,
// GetMouse and GetCurrentKeyModifiers are only as fresh as the last wait or note. The headless
// backend answers from a scripted queue and makes up update events itself. The internal queue
// stands apart: no wait reads it. All of it shares this one object, which constinit has ready
// before any dynamic initialiser runs.
constinit PlatToolboxState plattoolbox;

namespace {

std::deque<EventRecord>& internalqueue() {
    return plattoolbox.internalqueue.get();
}

bool& buttondown() {
    return plattoolbox.buttondown;
}

// The modifier keys of the last event the platform gave.
uint16_t& keymodifiers() {
    return plattoolbox.keymodifiers;
}

Point& mouseposition() {
    return plattoolbox.mouseposition;
}

// Other osEvt kinds share the event number, so the message's top byte tells a move from them.
bool mousemove(const EventRecord& e) {
    return e.what == osEvt && (e.message & 0xFF000000u) == mouseMovedMessage;
}

// The mask has 16 bits, so a larger event number matches nothing. High-level events are therefore
// tested apart, by highlevelwaiting.
bool inmask(uint16_t mask, uint16_t what) {
    return what < 16 && (mask & (1u << what)) != 0;
}

using HeadlessBackend = PlatToolboxState::HeadlessBackend;

// Whether the mask takes high-level events and one waits, without waiting.
bool highlevelwaiting(uint16_t mask) {
    if (!(mask & highLevelEventMask) || plattoolbox.highlevelfd < 0) return false;
    pollfd p{plattoolbox.highlevelfd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

}  // namespace

bool PlatToolboxState::HeadlessBackend::waitevent(uint16_t mask, EventRecord* event, uint32_t ticks) {
    // The Time Manager tasks due fire whenever the events are looked at, as on a display.
    RunTimeTasks();
    // A scripted mouse move ahead of what the caller waits for moves the mouse, one per wait, so
    // that a loop tracking the mouse sees every position in turn before the release.
    if (!scripted.empty() && mousemove(scripted.front()) && !inmask(mask, osEvt)) {
        NoteMousePosition(scripted.front().where);
        scripted.pop_front();
        return false;
    }
    // The oldest event that fits the mask is taken; those it passes over keep their place for a
    // later wait with another mask.
    for (auto it = scripted.begin(); it != scripted.end(); ++it) {
        if (!inmask(mask, it->what)) continue;
        *event = *it;
        scripted.erase(it);
        return true;
    }
    if (inmask(mask, updateEvt)) {
        if (WindowRef w = NextUpdateWindow()) {
            *event = EventRecord{updateEvt, w, TickCount(), Point{0, 0}, 0};
            return true;
        }
    }
    if (!ticks) return false;
    // The sleep ends early when a Time Manager task is due (which then fires) or when an event of
    // another program comes.
    uint64_t sleep = uint64_t(ticks) * 1000000 / 60;
    // A negative answer means no task is pending. With 30 ticks the sleep is 500000 microseconds;
    // a task due in 2000 cuts it to 2000.
    if (const int64_t due = TimeTaskWait(); due >= 0 && uint64_t(due) < sleep) sleep = uint64_t(due);
    if ((mask & highLevelEventMask) && plattoolbox.highlevelfd >= 0) {
        pollfd p{plattoolbox.highlevelfd, POLLIN, 0};
        // Rounded up to whole milliseconds: 300 microseconds would otherwise become 0 and the wait
        // would spin until the task was due.
        poll(&p, 1, int((sleep + 999) / 1000));
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(sleep));
    }
    // An event that a task posts here is left for the next wait, as this one already answers
    // false.
    RunTimeTasks();
    return false;
}

void PlatToolboxState::HeadlessBackend::flushevents(uint16_t mask) {
    std::erase_if(scripted, [mask](const EventRecord& e) { return inmask(mask, e.what); });
}

bool PlatToolboxState::HeadlessBackend::cancelwaiting() {
    RunTimeTasks();
    return std::any_of(scripted.begin(), scripted.end(),
                       [](const EventRecord& e) { return IsUserCancelEvent(&e); });
}

bool PlatToolboxState::HeadlessBackend::peekevent(uint16_t mask, EventRecord* event) {
    RunTimeTasks();
    for (const EventRecord& e : scripted)
        if (inmask(mask, e.what)) {
            *event = e;
            return true;
        }
    return false;
}

namespace {

HeadlessBackend& headlessbackend() {
    return plattoolbox.headless.get();
}

ToolboxBackend*& current() {
    return plattoolbox.backend;
}

}  // namespace

ToolboxBackend& toolbox() {
    return current() ? *current() : headlessbackend();
}

// The caller keeps ownership of both backends. A null answer means the headless one was serving,
// and passing it back restores that.
ToolboxBackend* settoolboxbackend(ToolboxBackend* backend) {
    ToolboxBackend* old = current();
    current() = backend;
    return old;
}

// Goes to the headless queue even while another backend is installed, which does not read it.
void PostHeadlessEvent(const EventRecord* event) {
    headlessbackend().scripted.push_back(*event);
}

void SetHeadlessFrontProcess(bool front) {
    headlessbackend().front = front;
}

int32_t HeadlessEventCount() {
    return int32_t(headlessbackend().scripted.size());
}

void SetHighLevelEventDescriptor(int32_t fd) {
    plattoolbox.highlevelfd = fd;
}

int32_t HighLevelEventDescriptor() {
    return plattoolbox.highlevelfd;
}

bool WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep) {
    *event = EventRecord{nullEvent, 0, TickCount(), Point{0, 0}, 0};
    // The platform's own events come first; a high-level event is the answer when none came.
    const bool came = toolbox().waitevent(mask, event, highlevelwaiting(mask) ? 0 : sleep);
    // Asked again because a high-level event may have arrived while the backend slept.
    if (!came && highlevelwaiting(mask)) {
        *event = EventRecord{kHighLevelEvent, 0, TickCount(), mouseposition(), keymodifiers()};
        return true;
    }
    if (!came) {
        *event = EventRecord{nullEvent, 0, TickCount(), Point{0, 0},
                             uint16_t((buttondown() ? btnState : 0) | keymodifiers())};
        return false;
    }
    // Update events are made with no modifiers, so taking theirs would forget keys still held
    // down.
    if (event->what != updateEvt && event->what != osEvt)
        keymodifiers() = uint16_t(event->modifiers & (cmdKey | shiftKey | optionKey | controlKey));
    if (event->what == mouseDown || event->what == mouseUp || event->what == keyDown ||
        event->what == keyUp || event->what == autoKey || mousemove(*event))
        plattoolbox.lastuseractivity = Microseconds();
    if (event->what == mouseDown) buttondown() = true;
    if (event->what == mouseUp) buttondown() = false;
    if (event->what == mouseDown || event->what == mouseUp || mousemove(*event))
        NoteMousePosition(event->where);
    return true;
}

uint64_t LastUserActivity() {
    return plattoolbox.lastuseractivity;
}

void GetMouse(Point* global) {
    *global = mouseposition();
}

void NoteMousePosition(Point global) {
    mouseposition() = global;
}

void NoteKeyModifiers(uint16_t modifiers) {
    keymodifiers() = uint16_t(modifiers & (cmdKey | shiftKey | optionKey | controlKey));
}

bool Button() {
    return buttondown();
}

// True means keep tracking. The events are counted before the wait because the wait may use up the
// last one: with one scripted move left, this call notes it and answers true, so the caller sees
// that position, and the next call finds 0 and answers false. Without that, a headless loop whose
// script lacks a release would never end.
bool WaitMouseUp() {
    if (!Button()) return false;
    const int32_t scripted = HeadlessEventCount();
    EventRecord e;
    if (WaitNextEvent(mUpMask, &e, 1)) return false;
    return !(toolbox().headless() && scripted == 0);
}

uint16_t GetCurrentKeyModifiers() {
    return keymodifiers();
}

void FlushEvents(uint16_t mask) {
    toolbox().flushevents(mask);
}

// Escape counts with any modifiers, a full stop only with the command key; repeats of a held key
// (autoKey) do not count.
bool IsUserCancelEvent(const EventRecord* event) {
    if (event->what != keyDown) return false;
    const uint8_t c = uint8_t(event->message & charCodeMask);
    return c == kEscapeCharacter || (c == '.' && (event->modifiers & cmdKey));
}

bool CheckEventQueueForUserCancel() {
    return toolbox().cancelwaiting();
}

bool EventAvail(uint16_t mask, EventRecord* event) {
    return toolbox().peekevent(mask, event);
}

bool IsShowContextualMenuClick(const EventRecord* event) {
    return event->what == mouseDown &&
           (event->message == kContextClickMessage || (event->modifiers & controlKey));
}

void PostEventToInternalQueue(const EventRecord* event) {
    internalqueue().push_back(*event);
}

bool InternalEventWaiting() {
    return !internalqueue().empty();
}

// Oldest first; on an empty queue *event is left untouched.
bool FetchEventFromInternalQueue(EventRecord* event) {
    std::deque<EventRecord>& queue = internalqueue();
    if (queue.empty()) return false;
    *event = queue.front();
    queue.pop_front();
    return true;
}

void FlushInternalQueue() {
    internalqueue().clear();
}

// Takes one event number, not a mask as FlushEvents does.
void FlushInternalQueueEvents(uint16_t what) {
    std::deque<EventRecord>& queue = internalqueue();
    std::erase_if(queue, [what](const EventRecord& e) { return e.what == what; });
}

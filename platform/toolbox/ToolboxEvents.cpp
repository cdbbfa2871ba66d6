// The event wait, the internal event queue and the headless backend (see ToolboxEvents.h and
// ToolboxBackend.h).
#include "platform/toolbox/ToolboxEvents.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <chrono>
#include <deque>
#include <thread>

namespace {

std::deque<EventRecord>& internalqueue() {
    static std::deque<EventRecord> queue;
    return queue;
}

bool& buttondown() {
    static bool down = false;
    return down;
}

// The modifier keys of the last event the platform gave.
uint16_t& keymodifiers() {
    static uint16_t modifiers = 0;
    return modifiers;
}

bool inmask(uint16_t mask, uint16_t what) {
    return what < 16 && (mask & (1u << what)) != 0;
}

// Headless: scripted events first, then updates of invalidated windows, else a real sleep (so that
// an idle program costs nothing).
class HeadlessBackend : public ToolboxBackend {
  public:
    std::deque<EventRecord> scripted;
    bool waitevent(uint16_t mask, EventRecord* event, uint32_t ticks) override {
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
        if (ticks) std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ticks) * 1000000 / 60));
        return false;
    }
    void flushevents(uint16_t mask) override {
        std::erase_if(scripted, [mask](const EventRecord& e) { return inmask(mask, e.what); });
    }
};

HeadlessBackend& headlessbackend() {
    static HeadlessBackend backend;
    return backend;
}

ToolboxBackend*& current() {
    static ToolboxBackend* backend = nullptr;
    return backend;
}

}  // namespace

ToolboxBackend& toolbox() {
    return current() ? *current() : headlessbackend();
}

ToolboxBackend* settoolboxbackend(ToolboxBackend* backend) {
    ToolboxBackend* old = current();
    current() = backend;
    return old;
}

void PostHeadlessEvent(const EventRecord* event) {
    headlessbackend().scripted.push_back(*event);
}

int32_t HeadlessEventCount() {
    return int32_t(headlessbackend().scripted.size());
}

bool WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep) {
    *event = EventRecord{nullEvent, 0, TickCount(), Point{0, 0}, 0};
    if (!toolbox().waitevent(mask, event, sleep)) {
        *event = EventRecord{nullEvent, 0, TickCount(), Point{0, 0},
                             uint16_t((buttondown() ? btnState : 0) | keymodifiers())};
        return false;
    }
    if (event->what != updateEvt && event->what != osEvt)
        keymodifiers() = uint16_t(event->modifiers & (cmdKey | shiftKey | optionKey | controlKey));
    if (event->what == mouseDown) buttondown() = true;
    if (event->what == mouseUp) buttondown() = false;
    return true;
}

bool Button() {
    return buttondown();
}

uint16_t GetCurrentKeyModifiers() {
    return keymodifiers();
}

void FlushEvents(uint16_t mask) {
    toolbox().flushevents(mask);
}

void PostEventToInternalQueue(const EventRecord* event) {
    internalqueue().push_back(*event);
}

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

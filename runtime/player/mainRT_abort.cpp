// The user abort (see mainRT_abort.h).
#include "runtime/player/mainRT_abort.h"
#include "runtime/player/playerown.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <csignal>

namespace {

constexpr uint32_t kAbortPollTicks = 30;     // the check asks the system at most this often
constexpr int32_t kTraceMemory = 14000;      // what turning tracing on needs
constexpr uint16_t kTraceKeptBits = 0x3E0;   // the trace state word's bits that tracing on keeps
constexpr uint16_t kTraceDisplayOpen = 0x1;  // the bit that opens the trace display

extern "C" void interruptkey(int) {
    mainglobals.player.interruptkey = 1;
}

// isabort once it looks: the clock read for a call without a tick count, then the system asked at most
// every kAbortPollTicks. Out of line, so that the call that only counts saves no registers for it.
[[gnu::noinline]] int16_t abortlook(uint32_t ticks) {
    PlayerState& p = mainglobals.player;
    PlayerOwn& own = playerown();
    if (ticks == 0) {
        own.abortskips = 0;
        ticks = TickCount();
    }
    uint32_t& stamp = own.abortstamp;
    if (ticks <= stamp) return 0;
    stamp = ticks + kAbortPollTicks;
    if (!p.interruptkey && !CheckEventQueueForUserCancel()) return 0;
    mainglobals.functions.interrupted = 1;
    if (!mainglobals.appshell.allowInterrupts) return 0;
    // The cancel is taken: the keystroke goes with every waiting event, the interrupt key with it.
    FlushEvents(everyEvent);
    p.interruptkey = 0;
    if (!(GetCurrentKeyModifiers() & optionKey)) return kErrAborted;
    FunctionsState& f = mainglobals.functions;
    if (!f.traceison && nomemory(kTraceMemory)) return kErrNoMemory;
    f.traceison = 1;
    f.traceflags = uint16_t((f.traceflags & kTraceKeptBits) | kTraceDisplayOpen);
    return 0;
}

}  // namespace

int16_t isabort(uint32_t ticks) {
    // The statement loop calls once a statement: the clock is read only every so many calls, and at
    // once when the interrupt key came. The record is made by the look, the first time.
    if (PlayerOwn* own = mainglobals.own.player.get();
        own && ticks == 0 && !mainglobals.player.interruptkey && ++own->abortskips < kAbortClockCalls)
        return 0;
    return abortlook(ticks);
}

int16_t isclick() {
    if (mainglobals.appshell.inbackground) return kErrAborted;
    const uint32_t ticks = TickCount();
    uint32_t& stamp = playerown().clickstamp;
    if (ticks <= stamp) return 0;
    stamp = ticks + kAbortPollTicks;
    if (mainglobals.appshell.curdrag) return 0;
    EventRecord event{};
    return EventAvail(mDownMask, &event) ? kErrAborted : 0;
}

void catchinterruptkey(bool on) {
    struct sigaction action {};
    action.sa_handler = on ? interruptkey : SIG_DFL;
    action.sa_flags = SA_RESTART;  // a read of the terminal goes on after the key
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

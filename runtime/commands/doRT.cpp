// do, wait and fade: the commands that hold the script for a while and keep the runtime serviced
// meanwhile: window flushing, the sound poll while a sound plays, and the abort key. No events are
// dispatched while a script waits.
#include "runtime/commands/comRT.h"
#include "runtime/commands/commandsown.h"

#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

// A tick is a sixtieth of a second, about 16,667 microseconds, so a pass of this length comes
// round about twice a tick.
constexpr uint64_t kPassSleep = 8000;  // microseconds a waiting pass sleeps
constexpr uint64_t kMillisecondStep = 1000;
constexpr int32_t kServicedMilliseconds = 16;  // shorter millisecond waits only sleep

// A non-zero answer ends the wait that polled, and that wait returns it unchanged as the command's
// error.
int16_t abortpoll(uint32_t ticks) {
    return mainglobals.hooks.interp.isabort(ticks);
}

// The flush of buffered drawing when due.
void flushwindows(uint32_t ticks) {
    if (mainglobals.appshell.flushpending) mainglobals.hooks.interp.checkflush(ticks);
}

// The sound poll while a sound plays.
void pollsound(uint32_t ticks) {
    if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(ticks);
}

// The movies' poll: a null event offered, as the main loop offers each pass's (the wait takes none).
void pollmovies() {
    const EventRecord idle{};
    mediaseam().checkmovies(&idle);
}

void flush(uint32_t ticks) {
    flushwindows(ticks);
    pollsound(ticks);
    pollmovies();
}

// wait while/until a condition, evaluated afresh every pass.
int16_t waitcondition(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // The passed atom is the while or until word itself; the condition starts one atom later.
    const bool until = atom->id == atom_until;
    for (;;) {
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, atom + 1, text, vars, &used, &v)) return err;
        int16_t truth = 0;
        const int16_t err = fredtobool(&v, &truth);
        // Disposed before the conversion error is looked at, so both ways out release the cell.
        disposfred(&v);
        if (err) return err;
        // From here truth means "keep waiting" for both words.
        if (until) truth = !truth;
        // Only the evaluation tells how many atoms the condition takes, so trailing words are
        // found after it, still in the first pass before any sleep: "wait until true 1" fails at
        // the 1.
        if (atom[1 + used].id != atom_endofline)
            return errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
        const uint32_t now = TickCount();
        if (int16_t abort = abortpoll(now)) return abort;
        flush(now);
        usleepfor(kPassSleep);
        // Tested last, so a condition that already holds still costs one service round and one
        // sleep, and an abort wins over a condition that has just come true.
        if (!truth) return 0;
    }
}

// Waits at least one pass, even for a zero or negative count. The unsigned difference of two
// readings stays right when the 32-bit tick counter wraps during the wait.
int16_t waitticks(int64_t count) {
    const uint32_t start = TickCount();
    for (;;) {
        uint32_t now = TickCount();
        flush(now);
        usleepfor(kPassSleep);
        // Read again so that the time slept counts towards the wait.
        now = TickCount();
        if (int16_t abort = abortpoll(now)) return abort;
        if (int64_t(now - start) >= count) return 0;
    }
}

// Waits in steps of at most a millisecond against a fixed deadline, so time spent on servicing
// does not add up. Negative counts become 0 before the unsigned multiplication, which would
// otherwise give a huge deadline. Waits of 16 milliseconds or less cannot be aborted.
int16_t waitmilliseconds(int64_t count) {
    const uint64_t deadline = Microseconds() + uint64_t(count > 0 ? count : 0) * 1000;
    for (;;) {
        uint64_t now = Microseconds();
        const uint64_t next = now + kMillisecondStep;
        if (count > kServicedMilliseconds) {
            // Asked anew before each service, since the one before may have used up time. Within
            // the last tick nothing is polled, the abort key included.
            auto tickleft = [&] { return Microseconds() + kMicrosecondsPerTick <= deadline; };
            const uint32_t ticks = TickCount();
            if (tickleft()) flushwindows(ticks);
            if (tickleft()) pollsound(ticks);
            if (tickleft()) {
                if (int16_t abort = abortpoll(ticks)) return abort;
            }
        }
        now = Microseconds();
        const uint64_t until = next < deadline ? next : deadline;
        // Servicing may have taken longer than the step; without the test the unsigned difference
        // would wrap into an enormous sleep.
        if (until > now) usleepfor(until - now);
        if (Microseconds() >= deadline) return 0;
    }
}

}  // namespace

// Turns the value into text and sends each line with the caller's own variables and context. The
// first non-zero result stops the loop; lines already run keep their effects.
int16_t comdo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &value)) return err;
    Handle script = nilhandle;
    int16_t err = fredtonewh(&value, &script);
    disposfred(&value);
    if (err || !HandleIsLive(script) || appendstop(script) != noErr) {
        if (HandleIsLive(script)) DebugDisposeHandle(script);
        return kErrNoMemory;
    }
    // Line by line; the text now ends in CR and NUL.
    const Size size = GetHandleSize(script) - 1;
    // The size leaves out the NUL. For "a", CR, "bc", CR it is 5: the first line is bytes 0 to 1,
    // the next starts at 2 and ends at 4, and the position then reaches 5 and the loop stops.
    Size at = 0;
    int16_t r = 0;
    while (at < size) {
        const uint8_t* bytes = HandlePtr(script);
        const void* cr = std::memchr(bytes + at, '\r', size_t(size - at));
        const Size lineend = cr ? Size(static_cast<const uint8_t*>(cr) - bytes) : size;
        const Size length = lineend - at;
        if (length > kDoLineMax) {
            r = kErrDoLineTooLong;
            break;
        }
        if (length == 0) break;  // an empty line ends the text
        Handle line = DebugNewHandle(length);
        if (!HandleIsLive(line)) {
            r = kErrNoMemory;
            break;
        }
        // The script's pointer is fetched again here, because the allocation just made may have
        // moved its block.
        std::memcpy(HandlePtr(line), HandlePtr(script) + at, size_t(length));
        r = meesendlong(line, vars, context);
        DebugDisposeHandle(line);
        if (r != 0) break;
        at = lineend + 1;
    }
    DebugDisposeHandle(script);
    return r;
}

int16_t comwait(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_while || a->id == atom_until) return waitcondition(context, a, text, vars);
    if (a->id == atom_for) a++;
    int32_t used = 0, count = 0;
    if (int16_t err = expressionlong(context, a, text, vars, &used, &count)) return err;
    // Set before the unit is looked at, so that flushwindows calls the flush hook from the first
    // pass on.
    mainglobals.appshell.flushpending = 1;
    switch (a[used].id) {
    case atom_millisecond:
        return waitmilliseconds(count);
    case atom_seconds:
    case atom_second:
        // Widened before multiplying: 40,000,000 seconds is 2,400,000,000 ticks, more than 32
        // signed bits hold.
        return waitticks(int64_t(count) * 60);
    case atom_ticks:
    case atom_endofline:
        return waitticks(count);
    default:
        return kErrBadParameter;
    }
}

int16_t lowfade(int16_t flag, float seconds, const float* colour) {
    WindowSeam& ws = windowseam();
    CommandsOwn& own = commandsown();
    if (flag == 0) {
        if (mainglobals.commands.faded) return 0;
        if (colour) std::memcpy(own.fadecolour, colour, sizeof own.fadecolour);
        uint32_t token = 0;
        // Nothing is drawn or captured without a reservation, and the faded flag stays 0, so a
        // later fade-out can try again.
        if (ws.CGAcquireDisplayFadeReservation(15.0f, &token) != 0) return 1;
        own.fadetoken = token;
        const float* c = own.fadecolour;
        ws.CGDisplayFade(token, seconds, 0.0f, 1.0f, c[0], c[1], c[2]);
        const int32_t r = ws.CGCaptureAllDisplays();
        // Set even when the capture reports an error, so that a later fade-in still releases the
        // displays and the reservation.
        mainglobals.commands.faded = 1;
        return int16_t(r);
    }
    if (!mainglobals.commands.faded) return 0;
    for (int i = 0; i < 40; i++) usleepfor(1000);
    const int32_t r = ws.CGReleaseAllDisplays();
    const float* c = own.fadecolour;
    ws.CGDisplayFade(own.fadetoken, seconds, 1.0f, 0.0f, c[0], c[1], c[2]);
    // Released only after the fade that uses the token.
    ws.CGReleaseDisplayFadeReservation(own.fadetoken);
    own.fadetoken = 0;
    mainglobals.commands.faded = 0;
    return int16_t(r);
}

int16_t comfade(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_screen) a++;
    if (a->id != atom_to) return kErrChunkBadIndex;
    a++;
    // The target.
    int16_t flag = 0;
    float colour[4] = {0, 0, 0, 1};
    switch (a->id) {
    case atom_black:
        a++;
        break;
    case atom_white:
        colour[0] = colour[1] = colour[2] = 1.0f;
        a++;
        break;
    case atom_gray:
        colour[0] = colour[1] = colour[2] = 0.5f;
        a++;
        break;
    case atom_normal:
        flag = 1;
        a++;
        break;
    default: {
        // A colour number: numbered colours come from the card colour table, which is not kept yet, so
        // every number in range fades to black.
        int32_t used = 0, n = 0;
        if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
        if (n < 1 || n > 256) return kErrColourRange;
        // Steps past the number to the duration word, as in "fade to 12 slow".
        a += used;
        break;
    }
    }
    // The duration.
    float seconds = 1.0f;
    switch (a->id) {
    case atom_endofline:
        break;
    case atom_fast:
        seconds = 0.5f;
        break;
    case atom_slow:
        seconds = 2.0f;
        break;
    case atom_very:
        if (a[1].id == atom_fast)
            seconds = 0.25f;
        else if (a[1].id == atom_slow)
            seconds = 3.0f;
        else
            return kErrBadParameter;
        break;
    case atom_for: {
        int32_t used = 0, ticks = 0;
        if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &ticks)) return err;
        // Ticks to seconds: 90 ticks give 1.5.
        seconds = float(ticks) * 0.016666668f;
        break;
    }
    default:
        return kErrBadParameter;
    }
    // Every failure of lowfade, whatever its number, reaches the script as this one error.
    return lowfade(flag, seconds, flag ? nullptr : colour) != 0 ? kErrUnknownCommand : int16_t(0);
}

// Tunes (see PtuneRT.h): the note scanner, the sequence and the header of a tune, the instrument form
// of the play command, the tune queue with its call-back and poll, and stopping tunes.
#include "runtime/media/PtuneRT.h"
#include "runtime/media/mediaown.h"

#include "platform/media/Tunes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>

namespace {

// The rest every sequence ends with, before the end marker.
constexpr uint32_t kClosingRest = 100;
// TuneQueue's flags for a queued tune and for the background tune, its rate (1.0) and its times.
constexpr int32_t kForegroundFlags = kTuneStartNow | kTuneDontClipNotes | kTuneQuickStart;
// Unlike the foreground set, these flags ask for looping and leave out the two start flags.
constexpr int32_t kBackgroundFlags = kTuneDontClipNotes | kTuneLoopUntil;
// The rate is 16.16 fixed point, so 0x00010000 is 1.0. The start and stop times span from 0 to the
// largest positive 32-bit value, so a tune plays whole.
constexpr int32_t kTuneRate = 0x00010000, kTuneStart = 0, kTuneStop = 0x7FFFFFFF;
// The tone fits that count as a match by number.
constexpr uint32_t kFitByNumber = kFitInstrumentNumber | kFitGMNumber | kFitGSNumber;

// Steps round the ring: the last slot, kSoundQueueLength - 1, is followed by slot 0.
int16_t next(int16_t index) {
    return index == kSoundQueueLength - 1 ? 0 : int16_t(index + 1);
}

// Leaves the handle nil, so releasing twice is harmless and a later HandleIsLive test reads the
// slot as free.
void release(Handle* h) {
    if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}

// Big-endian words, as the tune player reads them.
void putbe32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}
void putbe16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v >> 8), at[1] = uint8_t(v);
}

}  // namespace

// Turns the words after the instrument into big-endian 32-bit events. On any error *sequence stays
// nil and *polyphony stays 1; on success the caller owns the handle.
int16_t buildtunesequence(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* polyphony,
                          Handle* sequence) {
    *sequence = nilhandle;
    *polyphony = 1;
    NoteScan scan;
    Atom* a = atom;
    if (a->id == atom_tempo) {
        int32_t used = 0;
        int32_t tempo = 0;
        if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &tempo)) return err;
        // A tempo of 0 or less is ignored: the scanner keeps its default quarter length and the
        // division by zero is avoided.
        if (tempo >= 1) scan.q = kTempoUnits / tempo;
        a += 1 + used;
    }
    std::vector<uint32_t> events;
    if (atomends(a)) {
        // A tempo alone: one middle C of a quarter note.
        appendnote(&events, kMiddleC, scan.q);
        // A bare number is a rest of that length. The note event does not move time on by itself,
        // so this rest gives the note room to sound.
        events.push_back(uint32_t(scan.q));
    } else {
        // One scan serves all the expressions, so what it carries, such as the current duration,
        // passes from one expression to the next.
        scan.duration = scan.q;
        while (!atomends(a)) {
            int32_t used = 0;
            Handle h = nilhandle;
            if (int16_t err = expressiontext(context, a, text, vars, &used, &h)) return err;
            scannotes(&scan, HandlePtr(h), GetHandleSize(h), &events);
            DebugDisposeHandle(h);
            // An expression that covered no words would leave the position unchanged and loop for
            // ever.
            if (used < 1) break;
            a += used;
        }
    }
    events.push_back(kClosingRest);
    events.push_back(kTuneEndMarker);
    Handle h = DebugNewHandle(int32_t(events.size() * 4));
    if (!HandleIsLive(h)) return kErrNoMemory;
    for (size_t i = 0; i < events.size(); i++) putbe32(HandlePtr(h) + i * 4, events[i]);
    *polyphony = scan.polyphony;
    *sequence = h;
    return 0;
}

// Opens what is not open yet and keeps it in the media record for later calls. A failed open is
// stored as 0, so the next call tries again.
int16_t opentunecomponents() {
    MediaOwn& own = mediaown();
    if (!own.noteallocator && OpenNoteAllocator(&own.noteallocator) != 0) own.noteallocator = 0;
    if (own.noteallocator && !own.musicdevice &&
        NAGetRegisteredMusicDevice(own.noteallocator, 1, &own.synthtype, &own.musicdevice) != 0)
        own.musicdevice = 0;
    return own.noteallocator && own.musicdevice ? int16_t(0) : kErrUnknownError;
}

// Finds the instrument's tone and wraps it in one note request followed by an end marker. Callers
// must test the handle rather than *err, because a shortage of memory returns nil with *err still
// 0.
Handle buildtuneheader(int32_t instrument, int16_t polyphony, int16_t* err) {
    *err = 0;
    if (opentunecomponents() != 0) {
        *err = kErrUnknownError;
        return nilhandle;
    }
    MediaOwn& own = mediaown();
    uint8_t tone[kToneDescriptionBytes] = {};
    putbe32(tone + kToneSynthType, own.synthtype);
    putbe32(tone + kToneInstrumentNumber, uint32_t(instrument));
    int32_t libindex = 0;
    uint32_t fit = 0;
    const int16_t found = MusicFindTone(own.musicdevice, tone, &libindex, &fit);
    // The search may succeed with a merely similar tone, so a match by number is required too.
    // kErrColourRange serves here as the mark for "no such instrument", which both play forms test
    // for.
    if (found != 0 || (fit & kFitByNumber) == 0) {
        *err = found != 0 ? found : kErrColourRange;
        return nilhandle;
    }
    // Cleared memory, so the header fields not written below are zero.
    Handle h = DebugNewHandleClear(kTuneHeaderBytes);
    if (!HandleIsLive(h)) return nilhandle;
    uint8_t* p = HandlePtr(h);
    putbe32(p, kNoteRequestHead);
    putbe16(p + kNoteRequestPolyphony, uint16_t(polyphony));
    putbe32(p + kNoteRequestTypical, 0x00010000);
    if (int16_t e = NAStuffToneDescription(own.noteallocator, libindex, p + kNoteRequestTone)) {
        DebugDisposeHandle(h);
        *err = e;
        return nilhandle;
    }
    putbe32(p + kNoteRequestTone + kToneDescriptionBytes, kNoteRequestTail);
    putbe32(p + kNoteRequestTone + kToneDescriptionBytes + 4, kTuneEndMarker);
    NATask(own.noteallocator);
    return h;
}

// The foreground player finished the tune now playing: it is done and the next one may start.
void PtuneRTcallproc(const TuneStatus*, int32_t) {
    // Reads the pointer itself instead of calling mediaown(), so a call-back that comes when there
    // is no media record does nothing.
    MediaOwn* own = mainglobals.own.media.get();
    if (!own || own->tunetablcount.load() < 1) return;
    const int16_t read = own->tunetablread.load();
    // The order matters: the entry is marked done, the read index moves on, and the flag goes up
    // last, so a poll that sees the flag finds the next entry. If entry 0 ends, read becomes 1.
    // Handles are left for the poll to release.
    own->tunetable[read].done.store(1);
    own->tunetablread.store(next(read));
    own->tuneFlagIsUp.store(1);
}

namespace {

// Sets the entry's header on the foreground player and queues its sequence: 0 or the player's error.
int16_t queueentry(int16_t index) {
    MediaOwn& own = mediaown();
    const TuneEntry& e = own.tunetable[index];
    // The header must be in place before the sequence that plays with its instrument is queued.
    if (int16_t err = TuneSetHeader(own.tuneplayer, HandlePtr(e.header), GetHandleSize(e.header))) return err;
    return TuneQueue(own.tuneplayer, HandlePtr(e.sequence), GetHandleSize(e.sequence), kTuneRate, kTuneStart,
                     kTuneStop, kForegroundFlags, PtuneRTcallproc, index);
}

// Fills the slot at the write index and starts playing only if the player is idle; otherwise the
// tune waits until the call-back raises the flag and a poll queues it.
int16_t foregroundtune(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, int32_t instrument) {
    MediaOwn& own = mediaown();
    if (!own.tuneplayer) {
        if (OpenTunePlayer(&own.tuneplayer) != 0) {
            own.tuneplayer = 0;
            return putresultitem(kResultTuneNotPlayed);
        }
        own.tunetablcount = own.tunetablread = 0;
        own.tunetablwrite = 0;
    }
    TuneEntry& e = own.tunetable[own.tunetablwrite];
    int16_t polyphony = 1;
    // On an error the slot has not been counted and the write index has not moved, so the next
    // tune uses it again.
    if (int16_t err = buildtunesequence(context, a, text, vars, &polyphony, &e.sequence)) return err;
    e.done = 0;
    int16_t err = 0;
    e.header = buildtuneheader(instrument, polyphony, &err);
    if (!HandleIsLive(e.header)) {
        release(&e.sequence);
        e.header = nilhandle;
        return putresultitem(err == kErrColourRange ? kResultNoSuchInstrument : kResultTuneNotPlayed);
    }
    // Counted before the player is started, because the call-back ignores a tune that ends while
    // the count is 0.
    own.tunetablcount.fetch_add(1);
    own.tunetablwrite = next(own.tunetablwrite);
    TuneStatus status;
    TuneGetStatus(own.tuneplayer, &status);
    // A queue time of 0 means the player has nothing left to play, so no call-back would come to
    // start this entry.
    if (status.queueTime == 0 && queueentry(own.tunetablread.load()) != 0) {
        // A tune that cannot start is not kept: it would hold the queue, and the poll, for ever.
        own.tunetablwrite =
            own.tunetablwrite == 0 ? int16_t(kSoundQueueLength - 1) : int16_t(own.tunetablwrite - 1);
        TuneEntry& last = own.tunetable[own.tunetablwrite];
        release(&last.sequence);
        release(&last.header);
        own.tunetablcount.fetch_sub(1);
        return putresultitem(kResultTuneNotPlayed);
    }
    TuneTask(own.tuneplayer);
    // With the last poll time at 0, the 5-tick limit does not hold back the next poll.
    own.lastime = 0;
    checktunes();
    return 0;
}

// Keeps one sequence and one header outside the ring. It has no call-back and does not change the
// tune count, so the poll never releases it.
int16_t backgroundtune(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, int32_t instrument) {
    MediaOwn& own = mediaown();
    int16_t err = 0;
    if (own.backtuneplayer || OpenTunePlayer(&own.backtuneplayer) == 0) {
        // The new tune takes the place of one that plays: the player keeps its own frames of that.
        release(&own.backtunesequence);
        release(&own.backtuneheader);
        int16_t polyphony = 1;
        if (int16_t e = buildtunesequence(context, a, text, vars, &polyphony, &own.backtunesequence))
            return e;
        own.backtuneheader = buildtuneheader(instrument, polyphony, &err);
        // The handles are kept only if the header was built, set and its sequence queued; the
        // first failure falls through to the releases below.
        if (HandleIsLive(own.backtuneheader) &&
            TuneSetHeader(own.backtuneplayer, HandlePtr(own.backtuneheader),
                          GetHandleSize(own.backtuneheader)) == 0 &&
            TuneQueue(own.backtuneplayer, HandlePtr(own.backtunesequence),
                      GetHandleSize(own.backtunesequence), kTuneRate, kTuneStart, kTuneStop, kBackgroundFlags,
                      nullptr, 0) == 0)
            return 0;
    } else {
        own.backtuneplayer = 0;
    }
    release(&own.backtuneheader);
    release(&own.backtunesequence);
    return putresultitem(err == kErrColourRange ? kResultNoSuchInstrument : kResultTuneNotPlayed);
}

}  // namespace

int16_t playtune(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool forever) {
    int32_t used = 0;
    int32_t instrument = 0;
    if (int16_t err = expressionlong(context, atom, text, vars, &used, &instrument)) return err;
    // A number outside the range becomes the nearest limit instead of an error.
    instrument = std::clamp(instrument, kLowestInstrument, kHighestInstrument);
    Atom* a = atom + used;
    // An instrument alone is an error, but an instrument with just a tempo passes and plays one
    // middle C.
    if (atomends(a)) return kErrBadParameter;
    return forever ? backgroundtune(context, a, text, vars, instrument)
                   : foregroundtune(context, a, text, vars, instrument);
}

// Releases finished tunes, then queues the next one if the call-back asked for it. Queueing is
// done here, not in the call-back.
void checktunes() {
    MediaOwn& own = mediaown();
    bool held = false, pending = false;
    if (own.tunetablcount.load() != 0) {
        for (TuneEntry& e : own.tunetable) {
            // A live header marks a slot as in use.
            if (!HandleIsLive(e.header)) continue;
            held = true;
            if (e.done.load()) {
                release(&e.sequence);
                release(&e.header);
                e.done = 0;
                own.tunetablcount.fetch_sub(1);
            } else {
                pending = true;
            }
        }
    }
    if (own.tuneplayer) {
        // Every held tune was done, so the indexes, the count and the flag go back to 0 and the
        // next tune starts at slot 0.
        if (held && !pending) {
            own.tunetablwrite = 0;
            own.tunetablread = own.tunetablcount = 0;
            own.tuneFlagIsUp = 0;
            // The player holds nothing now: its mixer channel is let go.
            TuneTask(own.tuneplayer);
            return;
        }
        const int16_t read = own.tunetablread.load();
        // The flag may be up with no tune waiting at the read index; the live header test keeps an
        // empty slot from being queued.
        if (own.tuneFlagIsUp.load() && HandleIsLive(own.tunetable[read].header)) queueentry(read);
    }
    own.tuneFlagIsUp = 0;
}

// Empties the queue and ends the background tune. Both players stay open, so the next tune can use
// them again.
void stoptunes() {
    MediaOwn& own = mediaown();
    // A count above 0 implies an open foreground player, since entries are added only after it has
    // opened.
    if (own.tunetablcount.load() != 0) {
        // Stopping waits for a call-back under way, so no entry is marked after this.
        TuneStop(own.tuneplayer, 0);
        for (TuneEntry& e : own.tunetable) {
            if (!HandleIsLive(e.sequence)) continue;
            release(&e.sequence);
            release(&e.header);
            e.done = 0;
            own.tunetablcount.fetch_sub(1);
            own.tunetablread.store(next(own.tunetablread.load()));
        }
    }
    if (own.backtuneplayer) {
        TuneStop(own.backtuneplayer, 0);
        release(&own.backtunesequence);
        release(&own.backtuneheader);
    }
}

// Speech synthesis (see speechRT.h): the say command, the speech queue and its poll.
#include "runtime/media/speechRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Keeps the texts to be spoken in a queue of fixed-size entries packed into one handle, and speaks
// them from a poll. The say command reads its clauses and adds a waiting entry; checkspeech, which
// must be called repeatedly, starts entries when the system is silent and drops them once spoken.
// The "into" form bypasses the queue and writes phonemes to a container. The entry count in
// mainglobals.functions goes up and down with the queue.
constexpr int32_t kEntryBytes = int32_t(sizeof(SpeechEntry));
// The limits of the say command's pitch and rate (words a minute).
constexpr int32_t kLeastPitch = 1, kMostPitch = 98, kLeastRate = 5, kMostRate = 1000;
// The memory the phoneme conversion must have free: this many times the text's size.
constexpr Size kPhonemeRoom = 3;
constexpr const uint8_t kDefaultVoiceName[] = "\x07"
                                              "default";

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// A reference, so that sayfred can store a new handle through it.
Handle& queue() {
    return mainglobals.appshell.speechqueue;
}

int32_t entries() {
    return HandleIsLive(queue()) ? int32_t(GetHandleSize(queue()) / kEntryBytes) : 0;
}

// Gives a copy: changes reach the queue only through putentry. The index is not checked and must
// be below entries().
SpeechEntry getentry(int32_t i) {
    SpeechEntry e{};
    std::memcpy(&e, HandlePtr(queue()) + i * kEntryBytes, sizeof e);
    return e;
}

void putentry(int32_t i, const SpeechEntry& e) {
    std::memcpy(HandlePtr(queue()) + i * kEntryBytes, &e, sizeof e);
}

// Ends entry i: its channel stops at once, its text is released and the entry leaves the queue.
void dropentry(int32_t i) {
    // The copy is taken first because qdelete removes the entry's bytes. The channel goes before
    // the text, since SpeakBuffer was given a pointer into that text.
    const SpeechEntry e = getentry(i);
    if (e.channel) DisposeSpeechChannel(e.channel);
    if (HandleIsLive(e.text)) DebugDisposeHandle(e.text);
    qdelete(queue(), i, int16_t(kEntryBytes));
    if (mainglobals.functions.speechcount > 0) mainglobals.functions.speechcount--;
}

// Starts entry i on a channel of its own: false (and the entry is dropped) when the channel cannot be
// made, set or made to speak.
bool startentry(int32_t i) {
    SpeechEntry e = getentry(i);
    e.pending = 0;
    e.started = 1;
    OSErr err = NewSpeechChannel(&e.voice, &e.channel);
    // Stored before the later steps can fail, because dropentry reads the entry back from the
    // queue to find the channel it must dispose.
    putentry(i, e);
    // A rate or pitch of 0 means the script gave none, so the channel keeps its own. A given one
    // is never 0, as both ranges start above it.
    if (!err && e.rate) err = SetSpeechRate(e.channel, e.rate);
    if (!err && e.pitch) err = SetSpeechPitch(e.channel, e.pitch);
    if (!err) err = SetSpeechInfo(e.channel, soInputMode, e.mode);
    // The text goes to the synthesizer as UTF-8.
    if (!err) err = makeutfhand(e.text);
    // The size is read after the conversion, since UTF-8 may be longer than the stored text. The
    // text stays owned by the entry until dropentry.
    if (!err) err = SpeakBuffer(e.channel, HandlePtr(e.text), int32_t(GetHandleSize(e.text)), 0);
    if (err) dropentry(i);
    return !err;
}

// The voice the say command asks for: by name, by gender, or the default. False when none fits.
bool choosevoice(int16_t gender, ConstStr255Param name, VoiceSpec* voice) {
    VoiceDescription d;
    // The name "default" is compared without regard to case and wins over a gender given as well.
    if ((gender == kNoGender && name[0] == 0) || DebugEqualString(name, kDefaultVoiceName, false, true)) {
        if (GetVoiceDescription(nullptr, &d)) return false;
        *voice = d.voice;
        return true;
    }
    int16_t count = 0;
    if (CountVoices(&count) || count < 1) return false;
    // Voices are numbered from 1 and the first that fits is taken. A voice that cannot be read
    // ends the search as if none fitted.
    for (int16_t i = 1; i <= count; i++) {
        VoiceSpec v;
        if (GetIndVoice(i, &v) || GetVoiceDescription(&v, &d)) return false;
        bool fits = false;
        // When both a name and a gender were given, only the name counts.
        if (name[0]) {
            // The voice's name in the system encoding, as the script wrote its own.
            Str255 voicename;
            voicename[0] = uint8_t(std::min<size_t>(d.name.size(), 255));
            std::memcpy(voicename + 1, d.name.data(), voicename[0]);
            fits = utf2legacystr(voicename) == 0 && myequalstring(voicename, name);
        } else {
            fits = d.gender == gender;
        }
        if (fits) {
            *voice = v;
            return true;
        }
    }
    return false;
}

// ---- the say command's forms ----

// say TEXT into DESTINATION: the text's phonemes into the container; nothing is spoken.
int16_t sayinto(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, fred* value) {
    Handle text = nilhandle;
    if (int16_t err = fredtonewh(value, &text)) return err;
    const Size size = GetHandleSize(text);
    // A trial allocation, released at once: a text of 100 bytes needs 300 free. An empty text
    // still asks for 1 byte.
    Handle room = NewHandle(std::max<Size>(1, size * kPhonemeRoom));
    if (!HandleIsLive(room)) {
        DebugDisposeHandle(text);
        return kErrNoMemory;
    }
    DisposeHandle(room);
    ObjectDescriptor dest{};
    int32_t used = 0;
    // Once this succeeds, each early exit passes the destination to writeobj, and the successful
    // end passes it to pututil.
    if (int16_t err = destination(context, a, script, vars, &used, &dest, 1, 0)) {
        DebugDisposeHandle(text);
        return err;
    }
    // Checked before converting, so a line with extra words leaves no phonemes in the container.
    if (a[used].id != atom_endofline) {
        writeobj(&dest);
        DebugDisposeHandle(text);
        return errorword(kErrExpectedEndOfLine, a + used, script);
    }
    std::string phonemes;
    OSErr err = makeutfhand(text);
    if (!err) err = TextToPhonemes(HandlePtr(text), int32_t(GetHandleSize(text)), &phonemes);
    DebugDisposeHandle(text);
    if (err) {
        writeobj(&dest);
        Str255 number;
        longtostring(err, number);
        return errortext(kErrNoPhonemes, number + 1, number[0]);
    }
    fred cell{};
    if (int16_t e = charstonewfred(phonemes.data(), int32_t(phonemes.size()), &cell)) {
        writeobj(&dest);
        return e;
    }
    return pututil(&dest, &cell, int16_t(atom_into));
}

// The whole number of a clause's expression, limited to the range.
int16_t clausenumber(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, int32_t* used,
                     int32_t least, int32_t most, int32_t* out) {
    // A number out of range is limited, not refused: a rate of 2000 becomes 1000 and a rate of 2
    // becomes 5. On an error the output is left untouched.
    int32_t n = 0;
    if (int16_t err = expressionlong(context, a, script, vars, used, &n)) return err;
    *out = std::clamp(n, least, most);
    return 0;
}

}  // namespace

// Only queues the text; checkspeech starts it later. The value stays the caller's, and the text
// made from it is released here on failure or else belongs to the queue entry.
int16_t sayfred(fred* value, int16_t gender, ConstStr255Param name, int32_t rate, int32_t pitch,
                OSType mode) {
    Handle text = nilhandle;
    if (int16_t err = fredtonewh(value, &text)) {
        if (HandleIsLive(text)) DebugDisposeHandle(text);
        return err;
    }
    VoiceSpec voice;
    if (!choosevoice(gender, name, &voice)) {
        DebugDisposeHandle(text);
        return putresultitem(kResultNoSuchVoice);
    }
    if (!HandleIsLive(queue())) queue() = NewHandle(0);
    // The place asked for is the end: with two entries queued, the new one is number 2, counting
    // from 0.
    int32_t at = entries();
    if (!HandleIsLive(queue()) || qadd(queue(), &at, int16_t(kEntryBytes)) != noErr) {
        DebugDisposeHandle(text);
        return kErrNoMemory;
    }
    // No channel yet, pending 1 and started 0: startentry makes the channel and flips both flags.
    putentry(at, SpeechEntry{voice, 0, text, 1, 0, rate, pitch, mode});
    mainglobals.functions.speechcount++;
    return 0;
}

// Runs from the last entry down, because dropping one moves those after it. With all at 0, entries
// still waiting stay queued.
void stopspeech(int16_t all) {
    for (int32_t i = entries() - 1; i >= 0; i--)
        if (all || getentry(i).started) dropentry(i);
}

void checkspeech() {
    if (mainglobals.functions.speechcount <= 0) return;
    // Both limits are read again on each turn, since a failed start shortens the queue during the
    // loop.
    for (int32_t i = 0; i < mainglobals.functions.speechcount && i < entries(); i++) {
        const SpeechEntry e = getentry(i);
        // Asked anew for each entry, because one started earlier in this pass may already be
        // speaking.
        const bool speaking = SpeechBusySystemWide() != 0;
        if (e.started && !speaking) {
            // At most one finished entry is dropped in a pass; the indexes after it have shifted,
            // so the rest wait for the next call.
            dropentry(i);
            return;
        }
        if (speaking || !e.pending) continue;
        // A failed start drops the entry; the one that moves into its place waits for the next pass.
        startentry(i);
    }
}

int16_t comsay(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    if (!mainglobals.appshell.hasTextToSpeechMgr) return putresultitem(kResultNoSpeech);
    clearresult();
    Atom* a = atom + 1;
    if (a->id == atom_stop) {
        a++;
        const int16_t all = a->id == atom_all ? 1 : 0;
        if (all) a++;
        if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, script);
        stopspeech(all);
        return 0;
    }
    fred text{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, script, vars, &used, &text)) return err;
    a += used;
    if (a->id == atom_into) {
        const int16_t err = sayinto(context, a + 1, script, vars, &text);
        disposfred(&text);
        return err;
    }
    int16_t gender = kNoGender;
    Str255 voice{};
    int32_t rate = 0, pitch = 0;
    OSType mode = modeText;
    int16_t err = 0;
    // Clauses may come in any order, and a repeated one replaces the earlier value. After an error
    // the position may be meaningless, but the loop ends before reading it.
    while (!err && a->id != atom_endofline) {
        int32_t n = 0;
        switch (a->id) {
        case atom_pitch:
            err = clausenumber(context, a + 1, script, vars, &used, kLeastPitch, kMostPitch, &n);
            a += 1 + used;
            // The synthesizer takes 16.16 fixed-point numbers: a pitch of 50 is stored as 50 *
            // 65536 = 3276800. The upper limits keep the shift within 32 bits.
            pitch = n << 16;
            break;
        case atom_using:
            if (a[1].id == atom_text || a[1].id == atom_phonemes)
                mode = a[1].id == atom_text ? modeText : modePhonemes;
            else
                err = errorword(kErrExpectedTextOrPhonemes, a + 1, script);
            a += 2;
            break;
        case atom_with:
            a++;
            if (a->id == atom_male || a->id == atom_neuter || a->id == atom_female) {
                gender = a->id == atom_male ? kMale : a->id == atom_female ? kFemale : kNeuter;
                a++;
            } else {
                // Anything but a gender word is an expression giving the voice's name; the word
                // "voice" after either is optional.
                fred name{};
                err = expression(context, a, script, vars, &used, &name);
                if (!err) {
                    fredtostring(&name, voice);
                    disposfred(&name);
                    a += used;
                }
            }
            if (!err && a->id == atom_voice) a++;
            break;
        case atom_at:
            err = clausenumber(context, a + 1, script, vars, &used, kLeastRate, kMostRate, &n);
            a += 1 + used;
            rate = n << 16;
            // Leaves before looking for a unit, as the position is not reliable after a failed
            // expression.
            if (err) break;
            // The unit may be left out: "at 180", "at 180 wpm" and "at 180 words per minute" give
            // the same rate.
            if (a->id == atom_wpm) {
                a++;
            } else if (a->id == atom_words) {
                if (a[1].id != atom_per) {
                    err = errorword(kErrExpectedPer, a + 1, script);
                } else if (a[2].id != atom_minute) {
                    err = errorword(kErrExpectedMinute, a + 2, script);
                }
                a += 3;
            }
            break;
        default:
            err = errorword(kErrBadParameter, a, script);
            break;
        }
    }
    // Reached without an error only when the whole line was understood, so a bad clause queues
    // nothing.
    if (!err) err = sayfred(&text, gender, voice, rate, pitch, mode);
    disposfred(&text);
    return err;
}

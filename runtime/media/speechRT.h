// Speech synthesis: the say command (`comsay`), the speech queue it fills (`sayfred`), empties
// (`stopspeech`) and drives (`checkspeech`), with the speech layer's voices and channels underneath
// (platform/speech/Synthesis.h).
//
// The queue is the handle mainglobals.appshell.speechqueue of 32-byte SpeechEntry records, and
// mainglobals.functions.speechcount counts its entries (what soundisplaying and speechBusy report on).
// An entry waits (pending) until a poll finds no channel speaking, then is started on a channel of its
// own; a later poll that finds no channel speaking releases it. So texts are spoken one after another,
// in the order they were queued, and the poll runs only while one is queued. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/speech/Synthesis.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <span>

// One queued text: its voice, the channel it is spoken on once started (0 before), the text (in the
// system encoding until started, UTF-8 after), whether it waits and whether it was started, the rate
// and pitch (16.16 fixed point, 0 for the voice's own) and the input mode.
struct SpeechEntry {
    VoiceSpec voice;
    SpeechChannel channel;
    Handle text;
    int16_t pending;
    int16_t started;
    int32_t rate;
    int32_t pitch;
    OSType mode;
};
static_assert(sizeof(SpeechEntry) == 32 && offsetof(SpeechEntry, channel) == 8 &&
              offsetof(SpeechEntry, text) == 12 && offsetof(SpeechEntry, pending) == 16 &&
              offsetof(SpeechEntry, rate) == 20 && offsetof(SpeechEntry, mode) == 28);

// The gender argument of sayfred when none is given (the voice genders are Synthesis.h's).
inline constexpr int16_t kNoGender = 3;

// Queues the cell's text to be spoken by the voice of that name (empty: by gender; "default" or no
// name and no gender: the default voice) at the rate and pitch in the mode. 0 when queued; the copy's
// error; or what storing result message 44 answered when no voice fits.
int16_t sayfred(fred* text, int16_t gender, ConstStr255Param voice, int32_t rate, int32_t pitch, OSType mode);
// Drops the entries that were started (all 1: every entry), stopping their speech at once.
void stopspeech(int16_t all);
// One pass of the speech poll.
void checkspeech();

// The say command.
int16_t comsay(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

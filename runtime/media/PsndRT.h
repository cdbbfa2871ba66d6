// Sound playback: the sound forms of the play command (`playsound`), the queue of sound resources on
// the foreground channel, the background ("forever") sound, sound files queued as movie sounds, the
// poll that releases what has played (`checksound`), and the answers of `soundisplaying` and
// `soundname`.
//
// Sounds come from 'snd ' resources of the current card window's project or the shared project, and
// from WAV and AIFF files; both are decoded by the media layer's readers (platform/media/SoundData.h)
// and played through its mixer. A resource or file that cannot be decoded is not played: result
// message 22 for a resource, 13 for a file. The instrument form plays tunes (PtuneRT.h), and the poll
// drives their queue; speech is speechRT's. QuickTime movies are not built yet: their queue is always
// empty. Main thread only, but for the channels' call-backs (mediaown.h).
#pragma once
#include "platform/media/SoundOutput.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ProjectContext;

// The play command from the word after "play" (or after "sound"): 0, a script error, or what storing a
// result message answered.
int16_t playsound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// One poll pass, at most every 5 ticks (ticks 0: read the tick count); it drives the speech queue too.
void checksound(uint32_t ticks);
// 1 while a foreground sound, a tune or a movie sound is queued or speech is in progress (speechRT.h),
// else 0.
int16_t soundisplaying();
// The name of what plays, else "done" (after a poll).
void soundname(StringPtr name);
// The play time of the sound file playing (the queue's first, else the background one) as movie time
// text ("00:00:01:15"), counted by the frames mixed since it started; empty when none plays.
void getmoovfileplaytime(StringPtr text);
// A full expression read as a sound's name (fredtostring): 0 with the name and *used covering the
// expression, or the expression's error or the conversion's.
int16_t expressionname(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                       StringPtr name);
// 1 and a new handle with a copy of the data of the project's 'snd ' resource of that name, as stored;
// 0 when it has none.
int16_t lowsnd(ProjectContext* project, ConstStr255Param name, Handle* out);
// The record id of the project's first resource of the type whose name equals the name (without
// regard to case): 1 with *id, or 0.
int16_t locateresource(OSType type, ProjectContext* project, ConstStr255Param name, int32_t* id);
// A new handle with a copy of the data that resource record `record` of the project holds (the record is
// got and put back); nil when it holds none or memory is short. Store failures are fatal.
Handle copyresourcedata(ProjectContext* project, int32_t record);
// Plays the file the text names as a movie sound (forever: the background one): 0 when started or
// queued, 1 when no file of that name is found, else what storing result message 13 answered.
int16_t lowplaymoovsnd(Handle name, int16_t forever);
// With flag 0, disposes of the foreground channel at once; any other flag does nothing.
void closesoundchannel(int16_t flag);
// The channels' call-backs, run on the mixer's thread: the foreground channel reached the mark of the
// queue entry `param` (it is done and the next plays); the background channel reached the end of its
// sound (it plays again). Each does nothing without the queue it serves.
void PsndRTcallproc(SndChannel channel, int32_t param);
void PsndRTbackproc(SndChannel channel, int32_t param);

// Sound, movies and speech as the commands and functions reach them: the play command, what is
// playing, the playing movie sound's time, the poll that keeps sounds and speech going, and speech
// recognition as its properties and the listening commands reach it.
//
// Every call is the implementation's to give. Until the media subsystem gives its own, the player
// installs the not-available one (seams_pending.h): nothing plays and speech recognition is off. Main
// thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct EventRecord;

// The string list of the recognizer's state texts: item 2 off, 3 on but not listening, 4 listening.
inline constexpr int16_t kRecognitionStateList = 1008;
inline constexpr int16_t kRecognitionOffItem = 2;
// What lies under a point of the current card window among the movies (`movieunder`): none, a movie
// (the arrow shows over it), or a panoramic movie, which keeps a cursor of its own.
inline constexpr int16_t kNoMovieUnder = 0, kMovieUnder = 1, kPanoramaUnder = 2;
// The least ticks between two passes of the sound poll; the loops that give the poll a turn of their own
// give it no more often.
inline constexpr uint32_t kSoundPollTicks = 5;

class MediaSeam {
  public:
    virtual ~MediaSeam() = default;

    // The name of the sound playing, "Tune Player" while a tune plays, else "done".
    virtual void soundname(StringPtr name) = 0;
    // The current time of the movie sound playing as a movie time text; empty when none plays.
    virtual void getmoovfileplaytime(StringPtr text) = 0;
    // The speech recognizer's state text (an item of the state list).
    virtual void getrecogstate(StringPtr text) = 0;
    // The play command from the word after "play" (movie, or a sound):
    // the statement handed over whole, with the handler shape of the commands; 0 or a script error.
    virtual int16_t play(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) = 0;
    // 1 while a foreground sound, tune or movie sound is queued or speech is in progress, else 0: the
    // main loop and the busy loops poll only then.
    virtual int16_t soundisplaying() = 0;
    // One poll pass of sound, tunes and speech, at most every 5 ticks (ticks 0: the current count).
    virtual void checksound(uint32_t ticks) = 0;

    // One pass of the speech queue's poll: the sender after each send while speech is queued, and the
    // speechBusy function before it counts.
    virtual void checkspeech() = 0;
    // Speech recognition: opening it (1; 0 with its result message), closing it (1 when closed), the
    // phrases to listen for from a value, one a line (0 or what storing a result message answered; the
    // value is turned into text in place), a new handle with the phrases one a line (empty while it is
    // off), and the start and stop listening commands from their first word (a script error, or 0).
    virtual int16_t initspeechrecog() = 0;
    virtual int16_t closespeechrecog() = 0;
    virtual int16_t setphrases(fred* value) = 0;
    virtual void buildphrases(Handle* out) = 0;
    virtual int16_t comlisten(HierSlot* context, Atom* atom, const uint8_t* text) = 0;

    // The movies of the movie table. The event offered to them before anything else sees it: 1 when a
    // controller took it (the caller handles it no further). The movies and controllers of the window
    // (0: of every window) drawn after its card. Every movie of the window closed, the window redrawn
    // after when asked (the redraw flag 1). The show and hide controllers commands (show 1 or 0).
    virtual int16_t checkmovies(const EventRecord* event) = 0;
    virtual void updatemovies(WindowRef window) = 0;
    virtual void dumpmoovs(WindowRef window, int16_t redraw) = 0;
    virtual void showhidecontrollers(int16_t show) = 0;
    // 1 while a movie of the table plays: the main loop then waits at most a tick, so frames keep coming.
    virtual int16_t moviesplaying() = 0;
    // The movie under the point (the current card window's local coordinates) among the open movies
    // whose window answers the mouse: kNoMovieUnder, kMovieUnder or kPanoramaUnder. The cursor logic
    // asks it.
    virtual int16_t movieunder(Point local) = 0;
};

// The installed media (mainglobals.seams.media), else the not-available ones.
MediaSeam& mediaseam();

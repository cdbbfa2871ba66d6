// The media library's own state: the sound queues and their channels, the movie-sound queue, the
// background sounds and the poll's last tick, reached through mediaown() (the global record keeps the
// record, runtime/core/librarystate.h).
//
// The channels' call-backs run on the mixer's thread (platform/media/SoundOutput.h): they only set an
// entry's done flag and advance `tablread`, which are atomic for that; everything else is changed on
// the main thread, by the play command and the poll. No lock is taken.
#pragma once
#include "platform/media/MovieRecorder.h"
#include "platform/media/Movies.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/Tunes.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectContext;

// The queues' length: each is a ring of this many entries.
inline constexpr int16_t kSoundQueueLength = 20;
// Most bytes of a queued sound's name and of a movie sound's file name, the length byte included.
inline constexpr int32_t kSoundNameBytes = 32, kMovieSoundNameBytes = 34;

// One queued sound resource: a private copy of its data (none: the slot is free), the name it was
// asked for by, and whether the channel has played past it.
struct SndEntry {
    Handle sound{};
    uint8_t name[kSoundNameBytes] = {};
    std::atomic<int16_t> done{0};
};

// One movie sound (a sound file): its frames, the channel it plays on once started (0 before), the
// file's name and whether it has played to its end. `held` marks a slot in use.
struct MoovEntry {
    bool held = false;
    int64_t startframe = 0;  // the mixer's frame count when it was started: its play time counts from it
    SampledSound sound;
    SndChannel channel = 0;
    uint8_t name[kMovieSoundNameBytes] = {};
    std::atomic<int16_t> done{0};
};

// One queued tune: its 96-byte header (none: the slot is free), its sequence of events, and whether
// the tune player has played it.
struct TuneEntry {
    Handle header{};
    Handle sequence{};
    std::atomic<int16_t> done{0};
};

// One sound the open command loaded, or one a film loaded for its play (opened 0): its record in its
// project, its name, a private copy of its data in host order with the frames it plays, and the channel
// it plays on once a film plays it (0 before; an opened sound's channel is kept in the list).
struct OpenSound {
    int32_t recordid = 0;
    ProjectContext* project = nullptr;
    Str255 name = {};
    Handle data{};
    int16_t opened = 1;
    SndChannel channel = 0;
    SampledSound frames;
};

// One movie controller (PmovieRT_ctl.h): its movie, whether its bar shows, the flags that hide parts
// of it, its settings, the volume (8.8), the movie box, the file's path, the movie's time at the last
// callback check (-1 before the first), the selection, and the matrix the frame is drawn through.
struct MovieController {
    uint32_t id = 0;
    Movie movie = 0;
    bool visible = true;
    int32_t flags = 0;
    bool editing = false, playselection = false, playeveryframe = false, badge = false;
    int32_t volume = 0x100;
    Rect box{};
    std::string path;
    int32_t lasttime = -1;
    int32_t selstart = 0, sellength = 0;
    PictMatrix matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

// The movie being recorded (PmovieRT_record.cpp): open while `open` is 1.
struct MovieRecording {
    int16_t open = 0;
    MovieRecorder recorder = 0;
    Rect rect{};
    std::string path;
};

struct MediaOwn {
    SndEntry sndtable[kSoundQueueLength];
    std::atomic<int16_t> tablcount{0}, tablread{0};
    int16_t tablwrite = 0;
    SndChannel sndchannel = 0;  // the foreground channel, 0 when none
    // The background sound: its channel, the copy of the resource and the frames it repeats.
    SndChannel backchannel = 0;
    Handle backsound{};
    SampledSound backframes;
    MoovEntry sndmoovtable[kSoundQueueLength];
    int16_t moovtablcount = 0, moovtablread = 0, moovtablwrite = 0;
    MoovEntry foreversndmoov;
    // Tunes: the music components, opened on first use; the tune queue of the foreground player, whose
    // call-back sets an entry's done flag, advances `tunetablread` and raises `tuneFlagIsUp`; and the
    // background tune.
    NoteAllocator noteallocator = 0;
    MusicComponent musicdevice = 0;
    uint32_t synthtype = 0;
    TunePlayer tuneplayer = 0, backtuneplayer = 0;
    TuneEntry tunetable[kSoundQueueLength];
    std::atomic<int16_t> tunetablcount{0}, tunetablread{0}, tuneFlagIsUp{0};
    int16_t tunetablwrite = 0;
    Handle backtuneheader{}, backtunesequence{};
    // The sounds the open command loaded, in the order they were opened.
    std::vector<OpenSound> opensounds;
    uint32_t lastime = 0;  // the tick of the poll's last full pass

    // The controllers of the movie table's movies, and the number the last one was given.
    std::vector<MovieController> controllers;
    uint32_t lastcontroller = 0;
    MovieRecording recording;

    // Whether speech recognition listens (recognizeRT.h).
    int16_t listening = 0;

    MediaOwn() = default;
    MediaOwn(const MediaOwn&) = delete;
    MediaOwn& operator=(const MediaOwn&) = delete;
    // The channels end with the record (a reset of the global record frees it): disposing waits for a
    // call-back under way, so none runs on a record that is gone.
    ~MediaOwn() {
        for (SndChannel c : {sndchannel, backchannel, foreversndmoov.channel})
            if (c) SndDisposeChannel(c);
        for (const MoovEntry& e : sndmoovtable)
            if (e.channel) SndDisposeChannel(e.channel);
        for (TunePlayer p : {tuneplayer, backtuneplayer})
            if (p) CloseTunePlayer(p);
        for (const OpenSound& o : opensounds)
            if (o.channel) SndDisposeChannel(o.channel);
    }
};

// The record, made on first use.
inline MediaOwn& mediaown() {
    return mainglobals.own.media.made();
}

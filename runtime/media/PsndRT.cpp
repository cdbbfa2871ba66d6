// Sound playback (see PsndRT.h): the play command's sound forms, the queues, the channels' call-backs
// and the poll.
#include "runtime/media/PsndRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/media/mediaown.h"
#include "runtime/media/PtuneRT.h"
#include "runtime/media/speechRT.h"

#include "platform/files/Files.h"
#include "platform/media/SoundData.h"
#include "platform/time/Timing.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kModule = "PsndRT";
constexpr OSType kSoundType = FourCC("snd ");
constexpr int16_t kStoppedFile = 1;  // lowplaymoovsnd's answer for a file that is not found

// The queues are rings: the slot after kSoundQueueLength - 1 is 0.
int16_t next(int16_t index) {
    return index == kSoundQueueLength - 1 ? 0 : int16_t(index + 1);
}

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// Sets the handle to nil after disposing it. A live sound handle is what marks a foreground entry
// as in use, so this also frees the slot.
void release(Handle* h) {
    if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}

// Bytes is the size of the whole field, length byte included: a field of 10 keeps at most 9
// characters of a longer name.
void copyname(const uint8_t* name, uint8_t* out, int32_t bytes) {
    const uint8_t n = uint8_t(std::min<int32_t>(name[0], bytes - 1));
    out[0] = n;
    std::memcpy(out + 1, name + 1, n);
}

}  // namespace

// ---- the channels' call-backs (the mixer's thread) ----

// The foreground channel reached an entry's mark: the entry is done and the next one plays.
void PsndRTcallproc(SndChannel, int32_t param) {
    // Param is the slot that foreground queued with the mark. Only the flag and the read position
    // change here; the sound's handle is released later by checksound.
    MediaOwn* own = mainglobals.own.media.get();
    if (!own || own->tablcount.load() < 1 || param < 0 || param >= kSoundQueueLength) return;
    own->sndtable[param].done.store(1);
    own->tablread.store(next(own->tablread.load()));
}

// The background channel reached the end of its sound: the same sound again, until stopped.
void PsndRTbackproc(SndChannel channel, int32_t) {
    MediaOwn* own = mainglobals.own.media.get();
    // A mark from a channel that is no longer the background one must not start the sound again.
    if (!own || channel != own->backchannel) return;
    SndPlaySound(channel, own->backframes);
    // Queues a fresh mark behind the repeat; without it the sound would play once more and then
    // end.
    SndCallBack(channel, 0);
}

namespace {

// A movie sound played to its end.
void moovdoneproc(SndChannel, int32_t param) {
    MediaOwn* own = mainglobals.own.media.get();
    if (!own) return;
    // A param of -1 means the forever entry; other values are slots of the movie sound queue, held
    // to the last slot.
    MoovEntry& e =
        param < 0 ? own->foreversndmoov : own->sndmoovtable[std::min(param, kSoundQueueLength - 1)];
    e.done.store(1);
}

// ---- movie sounds ----

// Starts a held entry on a channel of its own; false when no channel can be made.
bool startmoov(MoovEntry* e, int32_t param) {
    // Cleared before the sound is queued, so a finish told by the call-back is not wiped out. A
    // channel the entry already has is used again, which is how checksound repeats the forever
    // sound.
    e->done.store(0);
    if (!e->channel && SndNewChannel(&e->channel, moovdoneproc) != 0) return false;
    // getmoovfileplaytime counts the played time from this frame.
    e->startframe = SndFramesMixed();
    SndPlaySound(e->channel, e->sound);
    SndCallBack(e->channel, param);
    return true;
}

// The channel goes first, since its call-back writes to this entry; after that the fields can be
// reset.
void clearmoov(MoovEntry* e) {
    if (e->channel) SndDisposeChannel(e->channel);
    e->channel = 0;
    e->held = false;
    e->sound = SampledSound{};
    e->name[0] = 0;
    e->done.store(0);
}

// The file a name or path text names, looked for in the working folder (a relative name), the folder
// of the current card window's project and the user's music folder: its path, or empty. Anything there
// but a folder counts (a device or a FIFO is found, and then cannot be read); the test only looks, so
// it never waits for what it finds. A name that holds a NUL names nothing.
std::string findsoundfile(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    auto exists = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    };
    // A full path is tested as it stands and not looked for in the folders.
    if (name[0] == '/') return exists(name) ? name : "";
    // Searched in this order, and the first match wins: a file in the working folder hides one of
    // the same name beside the project or in the music folder.
    std::vector<std::string> folders = {"."};
    if (const ProjectContext* p = mainglobals.appshell.currwind.path) {
        std::string path;
        // Cuts the project's file name off to leave its folder.
        if (FSRefMakePath(&p->fsref, &path) == noErr) folders.push_back(path.substr(0, path.rfind('/')));
    }
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/Music");
    for (const std::string& folder : folders)
        if (exists(folder + "/" + name)) return folder + "/" + name;
    return "";
}

// ---- the stop form ----

void stopmoovs() {
    MediaOwn& own = mediaown();
    for (MoovEntry& e : own.sndmoovtable)
        if (e.held) clearmoov(&e);
    // The three go back to 0 together, so the next movie sound is queued and started in slot 0.
    own.moovtablcount = own.moovtablread = own.moovtablwrite = 0;
    if (own.foreversndmoov.held) clearmoov(&own.foreversndmoov);
}

void stopforeground() {
    MediaOwn& own = mediaown();
    if (own.tablcount.load() == 0) return;
    // Disposing waits for any call-back under way, so no entry is marked after this.
    closesoundchannel(0);
    for (SndEntry& e : own.sndtable) {
        if (!HandleIsLive(e.sound)) continue;
        release(&e.sound);
        e.done.store(0);
        e.name[0] = 0;
        own.tablcount.fetch_sub(1);
        own.tablread.store(next(own.tablread.load()));
    }
}

// The channel is disposed before the frames are cleared, because its call-back plays from them on
// the mixer's thread.
void stopbackground() {
    MediaOwn& own = mediaown();
    if (!own.backchannel) return;
    SndDisposeChannel(own.backchannel);
    own.backchannel = 0;
    release(&own.backsound);
    own.backframes = SampledSound{};
}

// The stop form: what each word after "stop" stops.
void stopform(const Atom* word) {
    const int32_t id = word->id;
    // An id of 1 or less is the end of the line: a bare "stop" stops movie sounds, foreground
    // sounds, tunes and the background sound.
    const bool none = id <= 1;
    if (none || id == atom_file || id == atom_quicktime) stopmoovs();
    if (none || id == atom_resources) stopforeground();
    // Runs whatever the word is: "stop instrument" ends the background sound as well as the tunes.
    stopbackground();
    if (none || id == atom_instrument) stoptunes();
}

// ---- sound resources ----

}  // namespace

// Answers whether a resource of this type and name exists; id is left untouched when none does.
int16_t locateresource(OSType type, ProjectContext* project, ConstStr255Param name, int32_t* id) {
    uint32_t key = 0;
    getkey(name, &key);
    BookEntry e{};
    const int16_t found = findbook(
        project, resourcesdirectoryid,
        [&](const BookEntry& b) {
            Str255 stored{};
            // The type and key are compared first because they are in the book entry itself. Only
            // on a match is the stored name fetched and compared, since the key alone does not
            // settle that the names are equal.
            return b.restype == type && b.namekey == int32_t(key) &&
                   namevir(project, b.recordid, stored) == 0 && myequalstring(stored, name);
        },
        &e);
    if (found) *id = e.recordid;
    return found;
}

namespace {

// Queues the sound on the foreground channel; a word after its name installs it without playing.
int16_t foreground(Handle sound, SampledSound frames, ConstStr255Param name, bool play) {
    // Takes ownership of the sound handle: it goes into the queue entry, or is disposed of here
    // when the channel or the playing fails.
    MediaOwn& own = mediaown();
    if (!own.sndchannel && SndNewChannel(&own.sndchannel, PsndRTcallproc) != 0) {
        own.sndchannel = 0;
        DebugDisposeHandle(sound);
        return putresultitem(kResultNoSuchSound);
    }
    if (play && SndPlaySound(own.sndchannel, std::move(frames)) != 0) {
        closesoundchannel(0);
        DebugDisposeHandle(sound);
        return putresultitem(kResultNoSuchSound);
    }
    // The entry must be complete and counted before its mark is queued: the mixer's thread may
    // reach the mark at once, and the call-back ignores marks while the count is 0.
    SndEntry& e = own.sndtable[own.tablwrite];
    e.sound = sound;
    copyname(name, e.name, kSoundNameBytes);
    e.done.store(0);
    own.tablcount.fetch_add(1);
    // The mark follows the sound on the channel and carries the slot number. An entry installed
    // without playing gets its mark too, so it is also marked done and released.
    SndCallBack(own.sndchannel, own.tablwrite);
    own.tablwrite = next(own.tablwrite);
    clearresult();
    return 0;
}

// The background sound, unless one plays already: it repeats until a stop form.
int16_t background(Handle sound, SampledSound frames) {
    MediaOwn& own = mediaown();
    // A second background sound is dropped without an error or a result text, and the first plays
    // on.
    if (own.backchannel) {
        DebugDisposeHandle(sound);
        return 0;
    }
    if (SndNewChannel(&own.backchannel, PsndRTbackproc) != 0) {
        own.backchannel = 0;
        DebugDisposeHandle(sound);
        return putresultitem(kResultNoSuchSound);
    }
    own.backsound = sound;
    // The frames are kept, not just handed to the channel, because PsndRTbackproc plays them again
    // at each mark. They must be in place before the first mark is queued.
    own.backframes = std::move(frames);
    SndPlaySound(own.backchannel, own.backframes);
    SndCallBack(own.backchannel, 0);
    return 0;
}

}  // namespace

// Answers 1 with a copy that the caller must dispose of, or 0 with a nil handle when there is no
// project, no such sound or no copy.
int16_t lowsnd(ProjectContext* project, ConstStr255Param name, Handle* out) {
    *out = nilhandle;
    int32_t record = 0;
    if (!project || !locateresource(kSoundType, project, name, &record)) return 0;
    int32_t size = 0;
    checkerr(sizevir(project, record, &size), kModule, "lowsnd", __LINE__);
    *out = copyresourcedata(project, record);
    return *out ? 1 : 0;
}

Handle copyresourcedata(ProjectContext* project, int32_t record) {
    Handle xres{};
    checkerr(getvir(project, record, &xres), kModule, "copyresourcedata", __LINE__);
    Handle data{};
    // A record shorter than the structure has no data field to read, so it gives a nil copy.
    if (GetHandleSize(xres) >= int32_t(sizeof(XresObject)))
        data = Handle{uint32_t(peek32(HandlePtr(xres), offsetof(XresObject, data)))};
    Handle copy = data;
    // DebugHandToHand replaces copy with a handle of its own. This happens before putvir, while
    // the record is still held.
    const bool made = HandleIsLive(data) && DebugHandToHand(&copy) == noErr;
    checkerr(putvir(project, record), kModule, "copyresourcedata", __LINE__);
    return made ? copy : nilhandle;
}

// Answers kStoppedFile when no file is found, so that the caller can choose what to report;
// unreadable or undecodable files set the result text here. The name handle stays the caller's.
int16_t lowplaymoovsnd(Handle name, int16_t forever) {
    const std::string text(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
    const std::string path = findsoundfile(text);
    if (path.empty()) return kStoppedFile;
    std::vector<uint8_t> bytes;
    if (FSReadWholeFile(path, kSoundFileMaxBytes, &bytes) != noErr) return putresultitem(kResultCannotOpen);
    SampledSound sound;
    if (DecodeSoundFile(bytes.data(), bytes.size(), &sound) != 0) return putresultitem(kResultCannotOpen);
    bytes = std::vector<uint8_t>();  // the decoded frames are what plays
    // The file's own name, as a short string.
    const std::string leaf = path.substr(path.rfind('/') + 1);
    Str255 s{};
    s[0] = uint8_t(std::min<size_t>(leaf.size(), 255));
    std::memcpy(s + 1, leaf.data(), s[0]);
    MediaOwn& own = mediaown();
    MoovEntry& e = forever ? own.foreversndmoov : own.sndmoovtable[own.moovtablwrite];
    // Reached only once the new file is decoded, so a bad file leaves the playing forever sound
    // alone.
    if (forever) clearmoov(&e);  // the new one takes the place of one playing
    e.held = true;
    e.sound = std::move(sound);
    copyname(s, e.name, kMovieSoundNameBytes);
    if (forever) return startmoov(&e, -1) ? 0 : putresultitem(kResultCannotOpen);
    // Remembered so that a failed start can give the slot back.
    const int16_t slot = own.moovtablwrite;
    own.moovtablcount++;
    own.moovtablwrite = next(own.moovtablwrite);
    // Only the first sound in an empty queue starts here. Later ones wait until checksound finds
    // the one before them done.
    if (own.moovtablcount == 1 && !startmoov(&own.sndmoovtable[own.moovtablread], own.moovtablread)) {
        clearmoov(&own.sndmoovtable[slot]);
        own.moovtablcount--;
        own.moovtablwrite = slot;
        return putresultitem(kResultCannotOpen);
    }
    return 0;
}

// Evaluates an expression into a short string; used tells the caller how many atoms it took. The
// value is disposed of even when it cannot be turned into a string.
int16_t expressionname(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                       StringPtr name) {
    fred v{};
    if (int16_t err = expression(context, atom, text, vars, used, &v)) return err;
    const int16_t err = fredtostring(&v, name);
    disposfred(&v);
    return err;
}

// Handles the words in a fixed order: stop, forever, instrument, sound, using quicktime, file, and
// last the name of a sound resource. Stop comes before the volume test, so sounds can be stopped
// with the volume off.
int16_t playsound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // Frees the entries that have finished, when a poll is due, before the queues are tested for
    // room.
    checksound(0);
    MediaOwn& own = mediaown();
    Atom* a = atom;
    if (a->id == atom_stop) {
        stopform(a + 1);
        return 0;
    }
    const bool forever = a->id == atom_forever;
    if (forever) a++;
    const uint32_t volume = mainglobals.appshell.soundvolume;
    // The volume is two 16-bit halves; playing is refused only when both are 0.
    if (std::max(volume >> 16, volume & 0xFFFF) == 0) return putresultitem(kResultVolumeOff);
    if (a->id == atom_instrument) return playtune(context, a + 1, text, vars, forever);
    if (a->id == atom_sound) a++;
    const bool usingquicktime = a->id == atom_using;
    if (usingquicktime) {
        if (a[1].id != atom_quicktime) return errorword(kErrBadParameter, a + 1, text);
        a += 2;
        if (a->id == atom_file) a++;
        // In this form a held forever sound counts as a full queue and is not replaced.
        if (own.moovtablcount >= kSoundQueueLength || (forever && own.foreversndmoov.held))
            return putresultitem(kResultSoundQueueFull);
        Handle name = nilhandle;
        int32_t used = 0;
        if (int16_t err = expressiontext(context, a, text, vars, &used, &name)) return err;
        const int16_t r = lowplaymoovsnd(name, forever);
        DebugDisposeHandle(name);
        return r;
    }
    if (own.tablcount.load() >= kSoundQueueLength) return putresultitem(kResultSoundQueueFull);
    if (a->id == atom_file) {
        if (mainglobals.appshell.nofileplay) return putresultitem(kResultNoFilePlay);
        Handle name = nilhandle;
        int32_t used = 0;
        if (int16_t err = expressiontext(context, a + 1, text, vars, &used, &name)) return err;
        const int16_t r = lowplaymoovsnd(name, forever);
        DebugDisposeHandle(name);
        return r == kStoppedFile ? putresultitem(kResultSoundFileNotFound) : r;
    }
    int32_t used = 0;
    Str255 name{};
    if (int16_t err = expressionname(context, a, text, vars, &used, name)) return err;
    // Any word after the name makes foreground install the sound without playing it.
    const bool play = a[used].id <= 1;  // no word after the name
    Handle sound = nilhandle;
    // The current card window's project comes first, so its own sound hides one of the same name
    // in the shared project.
    if (!lowsnd(mainglobals.appshell.currwind.path, name, &sound) &&
        !lowsnd(mainglobals.recordstore.sharedproject, name, &sound))
        return putresultitem(kResultNoSuchSound);
    SampledSound frames;
    const uint8_t* bytes = HandlePtr(sound);
    const size_t size = size_t(GetHandleSize(sound));
    if (SndResourceFormat(bytes, size) != 2 || DecodeSndResource(bytes, size, &frames) != 0) {
        DebugDisposeHandle(sound);
        return putresultitem(kResultSoundNotPlayable);
    }
    // From here the handle belongs to the called function, which keeps it or disposes of it.
    return forever ? background(sound, std::move(frames)) : foreground(sound, std::move(frames), name, play);
}

// The poll does the work left over by the call-backs: it releases finished sounds, starts the next
// movie sound and repeats the forever one. Ticks of 0 means now.
void checksound(uint32_t ticks) {
    if (ticks == 0) ticks = TickCount();
    MediaOwn& own = mediaown();
    // Calls closer together than kSoundPollTicks do nothing, so frequent callers cost little. A
    // finished sound may therefore stay queued a short while.
    if (ticks < own.lastime + kSoundPollTicks) return;
    own.lastime = ticks;
    if (mainglobals.functions.speechcount != 0) checkspeech();
    if (own.tablcount.load() != 0) {
        bool held = false, pending = false;
        for (SndEntry& e : own.sndtable) {
            if (!HandleIsLive(e.sound)) continue;
            held = true;
            if (e.done.load()) {
                release(&e.sound);
                e.done.store(0);
                e.name[0] = 0;
                own.tablcount.fetch_sub(1);
            } else {
                pending = true;
            }
        }
        // The channel goes only when all the held entries were done in this pass; one still
        // pending needs it to reach its mark.
        if (held && !pending) closesoundchannel(0);
    }
    checktunes();
    // Movie sounds play one at a time. The finished entry is cleared before the next starts, so
    // each one's start waits for a poll.
    if (own.moovtablcount && own.sndmoovtable[own.moovtablread].held) {
        MoovEntry& e = own.sndmoovtable[own.moovtablread];
        if (e.done.load()) {
            clearmoov(&e);
            own.moovtablcount--;
            own.moovtablread = next(own.moovtablread);
            if (own.moovtablcount && own.sndmoovtable[own.moovtablread].held)
                startmoov(&own.sndmoovtable[own.moovtablread], own.moovtablread);
        }
    }
    if (own.moovtablcount == 0) own.moovtablread = own.moovtablwrite = 0;
    // The done flag is set when the sound reaches its end; starting the entry again on its channel
    // makes the loop.
    if (own.foreversndmoov.held && own.foreversndmoov.done.load()) startmoov(&own.foreversndmoov, -1);
}

// Speech, queued foreground sounds, queued movie sounds and queued tunes count. The background and
// forever sounds do not, as they repeat until stopped.
int16_t soundisplaying() {
    if (mainglobals.functions.speechcount != 0) return 1;
    const MediaOwn* own = mainglobals.own.media.get();
    return own && (own->tablcount.load() != 0 || own->moovtablcount != 0 || own->tunetablcount.load() != 0)
               ? 1
               : 0;
}

// The first kind found gives the name: foreground sound, movie sound, forever sound, then tunes. A
// background sound resource is not looked at, so with nothing else playing the name is "done".
void soundname(StringPtr name) {
    checksound(0);
    const MediaOwn& own = mediaown();
    const uint8_t* n = nullptr;
    if (own.tablcount.load() != 0)
        n = own.sndtable[own.tablread.load()].name;
    else if (own.moovtablcount != 0)
        n = own.sndmoovtable[own.moovtablread].name;
    else if (own.foreversndmoov.held)
        n = own.foreversndmoov.name;
    else if (own.tunetablcount.load() != 0 || HandleIsLive(own.backtunesequence))
        n = reinterpret_cast<const uint8_t*>("\x0b"
                                             "Tune Player");
    if (n)
        std::memcpy(name, n, size_t(n[0]) + 1);
    else
        std::memcpy(name,
                    "\x04"
                    "done",
                    5);
}

// Leaves the text empty when no movie sound is held or the one found has no channel yet. The
// queued sound comes before the forever one.
void getmoovfileplaytime(StringPtr text) {
    text[0] = 0;
    const MediaOwn* own = mainglobals.own.media.get();
    if (!own) return;
    const MoovEntry* e = nullptr;
    if (own->moovtablcount != 0 && own->sndmoovtable[own->moovtablread].held)
        e = &own->sndmoovtable[own->moovtablread];
    else if (own->foreversndmoov.held)
        e = &own->foreversndmoov;
    if (!e || !e->channel) return;
    // The frames mixed since it started, at the mix rate, up to the sound's own length.
    const int64_t length =
        e->sound.rate > 0 ? int64_t(double(e->sound.frames.size()) * kMixRate / e->sound.rate) : 0;
    // The length is counted in mixer frames: 1000 frames at half the mix rate last 2000. Mixing
    // goes on after the sound ends, so the played count is held to that length.
    const int64_t played = std::clamp<int64_t>(SndFramesMixed() - e->startframe, 0, length);
    // With the mix rate as the scale, mixer frames become hours, minutes, seconds and frames.
    formatmovietime(int32_t(std::min<int64_t>(played, INT32_MAX)), kMixRate, text);
}

// Closes the foreground channel only; a flag other than 0 does nothing. The queue entries are left
// to the caller, and foreground makes a new channel when it next needs one.
void closesoundchannel(int16_t flag) {
    MediaOwn* own = mainglobals.own.media.get();
    if (flag != 0 || !own || !own->sndchannel) return;
    SndDisposeChannel(own->sndchannel);
    own->sndchannel = 0;
}

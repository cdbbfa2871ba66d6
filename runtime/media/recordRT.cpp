// The open and close commands' sound forms and the record command (see recordRT.h): the open-sound
// list, the record command's forms, the words of "record sound", the recording and its new resource.
#include "runtime/media/recordRT.h"

#include "platform/media/SoundInput.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundOutput.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/fatalRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/media/PsndRT.h"
#include "runtime/media/mediaown.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/picturesio/importclutRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kModule = "recordRT";
constexpr OSType kSoundType = FourCC("snd ");
// What loading a sound needs beyond twice its record's size.
constexpr int64_t kLoadRoomBytes = 14;
// The format-2 preamble: the format, the reference count, one command (the sound command with the
// data-offset flag) and its parameters, the header right after it.
constexpr int32_t kPreambleBytes = 14;
constexpr int16_t kFormat2 = 2, kSoundCmdWithOffset = int16_t(0x8050);

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// The recording goes on until the interrupt key, which ends it and keeps what was recorded.
int16_t recordpoll() {
    return mainglobals.hooks.interp.isabort(0) != 0 ? int16_t(1) : int16_t(0);
}

template <class T> void put(uint8_t* at, T v) {
    std::memcpy(at, &v, sizeof v);  // host order
}

// The quality a word of the "with" form names, or 0.
OSType qualityof(int32_t word) {
    switch (word) {
    case atom_best:
        return kQualityBest;
    case atom_better:
        return kQualityBetter;
    case atom_good:
        return kQualityGood;
    case atom_card:  // "card" or "cd"
        return kQualityCD;
    default:
        return 0;
    }
}

int16_t recordsound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // The sound input manager is always there; a device may not be.
    if (!SoundInputDevice()) return putresultitem(kResultNoInputDevice);
    if (atom->id == atom_file) return putresultitem(kResultNoRecordToFile);
    int32_t used = 0;
    Str255 name{};
    if (int16_t err = expressionname(context, atom, text, vars, &used, name)) return err;
    // No recording dialog is shown: the corner is read for the form's sake and handed on.
    Point corner{};
    OSType quality = kQualityBest;
    Atom* a = atom + used;
    while (!atomends(a)) {
        if (a->id == atom_at) {
            int32_t count = 0, h = 0, vv = 0;
            if (int16_t e = getloc(context, a + 1, text, vars, &count, &h, &vv)) return e;
            corner.h = int16_t(h), corner.v = int16_t(vv);
            a += 1 + count;
        } else if (a->id == atom_with) {
            int32_t count = 0;
            Handle target = vars;
            quality =
                qualityof(getoken(reinterpret_cast<ScriptContext*>(context), a + 1, text, &target, &count));
            if (quality == 0) return errorword(kErrBadRecordQuality, a + 1, text);
            a += 1 + count;
            if (a->id == atom_quality) a++;
            if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
        } else {
            a++;
        }
    }
    Handle sound = nilhandle;
    const int16_t recorded = SndRecord(recordpoll, corner, quality, &sound);
    if (recorded != 0) {
        if (HandleIsLive(sound)) DisposeHandle(sound);
        return recorded == userCanceledErr ? putresultitem(kResultCancel) : int16_t(0);
    }
    if (recordtoformat2(sound) != 0) {
        DisposeHandle(sound);
        return 0;
    }
    ProjectContext* project = mainglobals.appshell.currwind.path;
    delres(kSoundType, name, project);
    const int32_t id = addres(kSoundType, name, sound, project);
    DisposeHandle(sound);
    return id == 0 ? putresultitem(kResultSoundNotStored) : int16_t(0);
}

// The name of the sound the expression after the "sound" atom gives, with nothing after it.
int16_t soundnamed(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, StringPtr name) {
    int32_t used = 0;
    if (int16_t err = expressionname(context, atom + 1, text, vars, &used, name)) return err;
    if (!atomends(atom + 1 + used)) return errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
    return 0;
}

// The open-sound list's entry of that name (without regard to case), or none.
std::vector<OpenSound>::iterator findopen(ConstStr255Param name) {
    std::vector<OpenSound>& list = mediaown().opensounds;
    return std::find_if(list.begin(), list.end(),
                        [name](const OpenSound& o) { return myequalstring(o.name, name); });
}

}  // namespace

int16_t opensound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Str255 name{};
    if (int16_t err = soundnamed(context, atom, text, vars, name)) return err;
    if (findopen(name) != mediaown().opensounds.end()) return 0;
    OpenSound entry;
    entry.project = mainglobals.appshell.currwind.path;
    if (!entry.project || !locateresource(kSoundType, entry.project, name, &entry.recordid)) {
        entry.project = mainglobals.recordstore.sharedproject;
        if (!entry.project || !locateresource(kSoundType, entry.project, name, &entry.recordid))
            return putresultitem(kResultNoResource);
    }
    int32_t size = 0;
    checkerr(sizevir(entry.project, entry.recordid, &size), kModule, "opensound", __LINE__);
    if (nomemoryfor(2 * int64_t(size) + kLoadRoomBytes)) return 0;
    Handle copy = copyresourcedata(entry.project, entry.recordid);
    if (!copy) return kErrNoMemory;
    DecodeSndResource(HandlePtr(copy), size_t(GetHandleSize(copy)), &entry.frames);
    // A sound that is not of format 2 stays as stored; it is found by name all the same.
    endianswapsnd2(copy, 0);
    std::memcpy(entry.name, name, size_t(name[0]) + 1);
    entry.data = copy;
    mediaown().opensounds.push_back(entry);
    return 0;
}

int16_t closesound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Str255 name{};
    if (int16_t err = soundnamed(context, atom, text, vars, name)) return err;
    const auto found = findopen(name);
    if (found == mediaown().opensounds.end()) return 0;
    if (HandleIsLive(found->data)) DebugDisposeHandle(found->data);
    if (found->channel) SndDisposeChannel(found->channel);
    mediaown().opensounds.erase(found);
    return 0;
}

int16_t getsound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 OpenSound* entry) {
    Str255 name{};
    if (int16_t err = expressionname(context, atom, text, vars, used, name)) return err;
    *entry = OpenSound{};
    std::memcpy(entry->name, name, size_t(name[0]) + 1);
    if (const auto found = findopen(name); found != mediaown().opensounds.end()) {
        // An opened sound plays on its own channel, made the first time a film plays it.
        if (!found->channel) SndNewChannel(&found->channel, nullptr);
        entry->recordid = found->recordid;
        entry->project = found->project;
        entry->channel = found->channel;
        entry->frames = found->frames;
        entry->opened = 1;
        return 0;
    }
    entry->project = mainglobals.appshell.currwind.path;
    if (!entry->project || !locateresource(kSoundType, entry->project, name, &entry->recordid)) {
        entry->project = mainglobals.recordstore.sharedproject;
        if (!entry->project || !locateresource(kSoundType, entry->project, name, &entry->recordid)) return 0;
    }
    int16_t dirty = 0;
    if (testvir(entry->project, entry->recordid, &dirty) != 0) {
        int32_t size = 0;
        checkerr(sizevir(entry->project, entry->recordid, &size), kModule, "getsound", __LINE__);
        if (nomemoryfor(2 * int64_t(size) + kLoadRoomBytes)) return 0;
    }
    entry->opened = 0;
    if (SndNewChannel(&entry->channel, nullptr) != 0) entry->channel = 0;
    Handle stored{};
    if (lowsnd(entry->project, name, &stored)) {
        DecodeSndResource(HandlePtr(stored), size_t(GetHandleSize(stored)), &entry->frames);
        endianswapsnd2(stored, 0);
        entry->data = stored;
    }
    return 0;
}

void killsound(OpenSound* entry) {
    if (entry->channel) SndQuiet(entry->channel);
    if (entry->opened) return;
    if (HandleIsLive(entry->data)) DebugDisposeHandle(entry->data);
    entry->data = nilhandle;
    entry->frames = SampledSound{};
    if (entry->channel) SndDisposeChannel(entry->channel);
    entry->channel = 0;
}

void startsound(const OpenSound& entry) {
    if (entry.channel && !entry.frames.frames.empty()) SndPlaySound(entry.channel, entry.frames);
}

int16_t recordtoformat2(Handle sound) {
    const int32_t size = GetHandleSize(sound);
    if (size < kRecordedHeaderOffset) return kErrDamagedRecord;
    uint8_t* p = HandlePtr(sound);
    std::memmove(p + kPreambleBytes, p + kRecordedHeaderOffset, size_t(size - kRecordedHeaderOffset));
    put<int16_t>(p + 0, kFormat2);
    put<int16_t>(p + 2, 0);  // reference count
    put<int16_t>(p + 4, 1);  // one command
    put<int16_t>(p + 6, kSoundCmdWithOffset);
    put<int16_t>(p + 8, 0);
    put<int32_t>(p + 10, kPreambleBytes);
    SetHandleSize(sound, size - (kRecordedHeaderOffset - kPreambleBytes));
    return 0;
}

int16_t recordpics() {
    FileSystemState& fs = mainglobals.filesystem;
    if (!fs.picsopen) return putresultitem(kResultNoPicsOpen);
    const Rect& r = fs.picrect;
    // The card's spots drawn over the frame rectangle, without the window's theme behind them (three
    // times its pixels may be needed meanwhile).
    if (nomemoryfor(int64_t(r.right - r.left) * (r.bottom - r.top) * 4 * 3)) return kErrNoMemory;
    GWorldPtr world = 0;
    if (cardtogworld(&world, &r, 1) != 0) return kErrNoMemory;
    PictWriter w;
    PictOpen(&w, &r);
    PixMapHandle pm = GetGWorldPixMap(world);
    Rect all = r;
    OffsetRect(&all, int16_t(-r.left), int16_t(-r.top));
    if (LockPixels(pm)) {
        PictDirectBits(&w, pm, &all, &r, srcCopy);
        UnlockPixels(pm);
    }
    PicHandle pic = PictClose(&w);
    DisposeGWorld(world);
    if (!HandleIsLive(pic)) return kErrNoMemory;
    // The frame goes into the sequence's own file, whichever resource file is current now.
    const int16_t saved = CurResFile();
    UseResFile(fs.picsrefnum);
    const uint8_t noname[1] = {0};
    AddResource(pic, kPictResourceType, fs.picsframe, noname);
    const OSErr err = ResError();
    UseResFile(saved);
    DisposeHandle(pic);
    if (err != noErr) return putresultitem(kResultNotSaved);
    fs.picsframe++;
    return 0;
}

int16_t comrecord(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Atom* a = atom + 1;
    switch (a->id) {
    case atom_pics:
        return recordpics();
    case atom_movie:
        return recordmovie();
    case atom_sound:
        return recordsound(context, a + 1, text, vars);
    default:
        return errorword(kErrBadParameter, a, text);
    }
}

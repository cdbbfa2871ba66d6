// The note allocator, the music device and the tune players (see Tunes.h). The synthesizer is one
// FluidSynth instance with the General MIDI sound font, used on the main thread only: a tune is
// rendered into frames when it is queued, and the mixer plays the frames. Every read of a header or a
// sequence is bounds-checked.
#include "platform/media/Tunes.h"
#include "platform/media/LayerState.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The sound fonts looked for, in order: the system's default General MIDI font, then the small one.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
// The synthesizer's output level: a chord of a few notes stays below full scale.
constexpr double kSynthGain = 0.8;
constexpr const char kSynthName[] = "FluidSynth";
// The drum kits' bank in a General MIDI sound font.
constexpr int32_t kDrumBank = 128;
constexpr int32_t kMidiChannels = 16;
// Frames rendered at a time between two events.
constexpr int32_t kRenderChunk = 1024;

uint32_t peek32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void poke32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

void pokename(uint8_t* at, const char* name) {
    const size_t n = std::min<size_t>(std::strlen(name), 31);
    at[0] = uint8_t(n);
    std::memcpy(at + 1, name, n);
}

fluid_synth_t* synthof(MusicState& m) {
    return static_cast<fluid_synth_t*>(m.synth);
}

bool exists(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

// The synthesizer with its sound font, made once; false when neither can be had.
bool opensynth(MusicState& m) {
    if (m.synth) return true;
    const char* font = nullptr;
    for (const char* path : kSoundFonts)
        if (exists(path)) {
            font = path;
            break;
        }
    if (!font) return false;
    // Its messages would go to standard error: the answers of these calls say what failed.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(settings, "synth.gain", kSynthGain);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        return false;
    }
    const int id = fluid_synth_sfload(synth, font, 1);
    if (id == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return false;
    }
    m.settings = settings;
    m.synth = synth;
    m.font = id;
    return true;
}

// The music state, made after the mixer (so that it ends first and can still let its channels go).
MusicState& music() {
    platmedia.mixer.get();
    return platmedia.music.get();
}

// The bank and program of an instrument number in a General MIDI font: false for numbers outside
// the instruments, the GS variations and the drum kits.
bool bankprogram(int32_t instrument, int32_t* bank, int32_t* program) {
    if (instrument >= kFirstDrumKit && instrument <= kLastDrumKit) {
        *bank = kDrumBank, *program = instrument - kFirstDrumKit;
        return true;
    }
    if (instrument < 1 || instrument >= kFirstDrumKit) return false;
    *bank = (instrument - 1) / 128, *program = (instrument - 1) % 128;
    return true;
}

fluid_preset_t* presetof(MusicState& m, int32_t instrument) {
    int32_t bank = 0, program = 0;
    if (!bankprogram(instrument, &bank, &program)) return nullptr;
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synthof(m), m.font);
    return font ? fluid_sfont_get_preset(font, bank, program) : nullptr;
}

TunePlayerState* playerof(TunePlayer tp) {
    if (tp < 1 || tp > kMaxTunePlayers || !platmedia.music.built()) return nullptr;
    TunePlayerState& p = platmedia.music.get().players[tp - 1];
    return p.open ? &p : nullptr;
}

// ---- reading a tune ----

struct NoteAt {
    int64_t start, length;  // in units
    int32_t part, pitch, velocity;
};

// The notes of a sequence and its length in units: false for a sequence that does not end with the
// end marker or holds an event cut short.
bool readsequence(const uint8_t* seq, int32_t bytes, std::vector<NoteAt>* notes, int64_t* length) {
    const int32_t words = bytes / 4;
    int64_t now = 0;
    for (int32_t i = 0; i < words; i++) {
        const uint32_t w = peek32(seq + 4 * i);
        switch (w >> 28) {
        case 0x0:
        case 0x1:
            now += w & kRestEventMask;
            break;
        case 0x2:
        case 0x3:
            notes->push_back({now, int64_t(w & 0x7FF), int32_t((w >> 24) & 0x1F),
                              int32_t(((w >> 18) & 0x3F) + 32), int32_t((w >> 11) & 0x7F)});
            break;
        case 0x6:
            *length = now;
            return true;
        case 0x9: {
            if (i + 1 >= words) return false;
            const uint32_t v = peek32(seq + 4 * ++i);
            if ((v >> 30) != 2) return false;
            notes->push_back({now, int64_t(v & kExtendedDurationMax), int32_t((w >> 16) & 0xFFF),
                              int32_t((w & 0xFFFF) >> 8), int32_t((v >> 22) & 0x7F)});
            break;
        }
        case 0xF: {
            const int32_t n = int32_t(w & 0xFFFF);
            if (n < 2 || i + n > words) return false;
            i += n - 1;
            break;
        }
        default:
            break;  // events this player does not play (controllers, markers) are passed over
        }
    }
    return false;
}

// The instruments of a header's note requests, by part: false for a header cut short.
bool readheader(const uint8_t* header, int32_t bytes, std::vector<std::pair<int32_t, int32_t>>* parts) {
    const int32_t words = bytes / 4;
    for (int32_t i = 0; i < words; i++) {
        const uint32_t w = peek32(header + 4 * i);
        if (w == kTuneEndMarker) return true;
        if ((w >> 28) != 0xF) continue;
        const int32_t n = int32_t(w & 0xFFFF);
        if (n < 2 || i + n > words) return false;
        const uint32_t tail = peek32(header + 4 * (i + n - 1));
        if (((tail >> 16) & 0x3FFF) == 1 && n * 4 >= kNoteRequestTone + kToneDescriptionBytes + 4) {
            const uint8_t* tone = header + 4 * i + kNoteRequestTone;
            const int32_t gm = int32_t(peek32(tone + kToneGMNumber));
            const int32_t number = gm ? gm : int32_t(peek32(tone + kToneInstrumentNumber));
            parts->push_back({int32_t((w >> 16) & 0xFFF), number});
        }
        i += n - 1;
    }
    return false;
}

// Renders the notes with the parts' instruments: the mono frames of `length` units at the rate.
SampledSound render(MusicState& m, const std::vector<std::pair<int32_t, int32_t>>& parts,
                    const std::vector<NoteAt>& notes, int64_t length, double unitspersecond) {
    fluid_synth_t* synth = synthof(m);
    fluid_synth_system_reset(synth);
    auto channelof = [](int32_t part) { return (std::max(part, 1) - 1) % kMidiChannels; };
    for (const auto& [part, instrument] : parts) {
        int32_t bank = 0, program = 0;
        if (bankprogram(instrument, &bank, &program))
            fluid_synth_program_select(synth, channelof(part), m.font, unsigned(bank), unsigned(program));
    }
    struct Change {
        int64_t frame;
        bool on;
        int32_t channel, key, velocity;
    };
    auto frameof = [&](int64_t units) {
        return int64_t(std::llround(double(units) * kMixRate / unitspersecond));
    };
    std::vector<Change> changes;
    for (const NoteAt& n : notes) {
        if (n.pitch < 0 || n.pitch > 127 || n.velocity == 0 || n.length == 0) continue;
        changes.push_back({frameof(n.start), true, channelof(n.part), n.pitch, n.velocity});
        changes.push_back({frameof(n.start + n.length), false, channelof(n.part), n.pitch, 0});
    }
    // In time order; at the same frame a note ends before one starts, so that a repeated note sounds again.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
    });
    const int64_t total = frameof(length);
    SampledSound out;
    out.rate = kMixRate;
    out.frames.reserve(size_t(total));
    float left[kRenderChunk], right[kRenderChunk];
    size_t next = 0;
    int64_t at = 0;
    while (at < total) {
        while (next < changes.size() && changes[next].frame <= at) {
            const Change& c = changes[next++];
            if (c.on)
                fluid_synth_noteon(synth, c.channel, c.key, c.velocity);
            else
                fluid_synth_noteoff(synth, c.channel, c.key);
        }
        int64_t until = std::min<int64_t>(total, at + kRenderChunk);
        if (next < changes.size()) until = std::min(until, std::max(changes[next].frame, at + 1));
        const int n = int(until - at);
        fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
        for (int i = 0; i < n; i++)
            out.frames.push_back(
                int16_t(std::clamp(std::lround((left[i] + right[i]) * 0.5f * 32767.0f), -32768L, 32767L)));
        at = until;
    }
    fluid_synth_system_reset(synth);
    return out;
}

// ---- playing ----

TuneStatus statusof(const TunePlayerState& p) {
    TuneStatus s;
    for (const TuneItem& item : p.items) {
        s.queueCount++;
        s.queueTime += item.units;
    }
    return s;
}

// The player's channel reached the end of its first tune: a loop plays again, any other is done and
// its call-back runs (outside the player's lock).
void tunedone(SndChannel channel, int32_t index) {
    if (index < 0 || index >= kMaxTunePlayers) return;
    TunePlayerState& p = platmedia.music.get().players[index];
    TuneCallBackProc proc = nullptr;
    int32_t refcon = 0;
    TuneStatus status;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.items.empty() || p.channel != channel) return;
        if (p.items.front().loop) {
            SndPlaySound(channel, p.items.front().sound);
            SndCallBack(channel, index);
            return;
        }
        proc = p.items.front().callback;
        refcon = p.items.front().refcon;
        p.items.pop_front();
        status = statusof(p);
    }
    if (proc) proc(&status, refcon);
}

// Lets the channel go (what it plays is cut; a call-back under way is waited for) and forgets the tunes.
void cut(TunePlayerState& p) {
    if (p.channel) SndDisposeChannel(p.channel);
    std::lock_guard<std::mutex> hold(p.lock);
    p.channel = 0;
    p.items.clear();
}

}  // namespace

MusicState::~MusicState() {
    for (TunePlayerState& p : players)
        if (p.channel) SndDisposeChannel(p.channel);
    if (synth) delete_fluid_synth(static_cast<fluid_synth_t*>(synth));
    if (settings) delete_fluid_settings(static_cast<fluid_settings_t*>(settings));
}

int16_t OpenNoteAllocator(NoteAllocator* na) {
    *na = 0;
    if (!opensynth(music())) return noSynthFoundErr;
    *na = 1;
    return 0;
}

int16_t NAGetRegisteredMusicDevice(NoteAllocator na, int32_t index, uint32_t* synthtype, MusicComponent* mc) {
    *mc = 0;
    if (na != 1 || !platmedia.music.built() || !platmedia.music.get().synth) return invalidComponentErr;
    if (index != 1) return invalidComponentErr;
    *synthtype = kFluidSynthType;
    *mc = 1;
    return 0;
}

int16_t MusicFindTone(MusicComponent mc, const uint8_t* tone, int32_t* libindex, uint32_t* fit) {
    *libindex = 0, *fit = 0;
    if (mc != 1 || !platmedia.music.built() || !platmedia.music.get().synth) return invalidComponentErr;
    MusicState& m = platmedia.music.get();
    const int32_t gm = int32_t(peek32(tone + kToneGMNumber));
    const int32_t number = gm ? gm : int32_t(peek32(tone + kToneInstrumentNumber));
    if (presetof(m, number)) {
        *libindex = number;
        *fit = kFitInstrumentNumber | (number <= kLastGMInstrument ? kFitGMNumber : 0) |
               (number > kLastGMInstrument && number < kFirstDrumKit ? kFitGSNumber : 0);
        return 0;
    }
    // A GS variation the font lacks sounds as the General MIDI instrument it varies; a drum kit it lacks
    // as the standard kit.
    int32_t bank = 0, program = 0;
    if (!bankprogram(number, &bank, &program)) return 0;
    const int32_t closest = bank == kDrumBank ? kFirstDrumKit : program + 1;
    if (presetof(m, closest)) {
        *libindex = closest;
        *fit = kFitGMNumber;
    }
    return 0;
}

int16_t NAStuffToneDescription(NoteAllocator na, int32_t gmnumber, uint8_t* tone) {
    if (na != 1 || !platmedia.music.built() || !platmedia.music.get().synth) return invalidComponentErr;
    std::memset(tone, 0, kToneDescriptionBytes);
    poke32(tone + kToneSynthType, kFluidSynthType);
    pokename(tone + kToneSynthName, kSynthName);
    fluid_preset_t* preset = presetof(platmedia.music.get(), gmnumber);
    pokename(tone + kToneInstrumentName, preset ? fluid_preset_get_name(preset) : "");
    poke32(tone + kToneInstrumentNumber, uint32_t(gmnumber));
    poke32(tone + kToneGMNumber, uint32_t(gmnumber));
    return 0;
}

int16_t NATask(NoteAllocator na) {
    return na == 1 ? int16_t(0) : invalidComponentErr;
}

int16_t OpenTunePlayer(TunePlayer* tp) {
    *tp = 0;
    MusicState& m = music();
    if (!opensynth(m)) return noSynthFoundErr;
    for (int32_t i = 0; i < kMaxTunePlayers; i++) {
        TunePlayerState& p = m.players[i];
        if (p.open) continue;
        p.open = true;
        p.parts.clear();
        *tp = i + 1;
        return 0;
    }
    return invalidComponentErr;
}

int16_t CloseTunePlayer(TunePlayer tp) {
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    cut(*p);
    p->open = false;
    p->parts.clear();
    return 0;
}

int16_t TuneSetHeader(TunePlayer tp, const uint8_t* header, int32_t bytes) {
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    std::vector<std::pair<int32_t, int32_t>> parts;
    if (!header || bytes < 4 || !readheader(header, bytes, &parts)) return badTuneErr;
    p->parts = std::move(parts);
    return 0;
}

int16_t TuneQueue(TunePlayer tp, const uint8_t* sequence, int32_t bytes, int32_t rate, int32_t start,
                  int32_t stop, int32_t flags, TuneCallBackProc callback, int32_t refcon) {
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    std::vector<NoteAt> all;
    int64_t length = 0;
    if (!sequence || bytes < 4 || !readsequence(sequence, bytes, &all, &length) || rate <= 0)
        return badTuneErr;
    // Only what lies between the start and stop times plays, from the start time on; a note that
    // begins there but runs past the stop time is cut there unless notes are not to be clipped.
    const int64_t from = std::max(0, start), until = std::min<int64_t>(length, std::max(from, int64_t(stop)));
    std::vector<NoteAt> notes;
    for (NoteAt n : all) {
        if (n.start < from || n.start >= until) continue;
        n.start -= from;
        if (!(flags & kTuneDontClipNotes)) n.length = std::min(n.length, until - from - n.start);
        notes.push_back(n);
    }
    const double unitspersecond = kTuneTimeScale * (double(rate) / 65536.0);
    TuneItem item;
    item.sound = render(platmedia.music.get(), p->parts, notes, until - from, unitspersecond);
    item.units = int32_t(std::min<int64_t>(until - from, INT32_MAX));
    item.loop = (flags & kTuneLoopUntil) != 0;
    item.callback = item.loop ? nullptr : callback;
    item.refcon = refcon;
    bool looping = false;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        looping = !p->items.empty() && p->items.front().loop;
    }
    if ((flags & kTuneStartNow) || looping) cut(*p);
    TuneTask(tp);
    if (!p->channel) {
        SndChannel channel = 0;
        if (int16_t err = SndNewChannel(&channel, tunedone)) return err;
        std::lock_guard<std::mutex> hold(p->lock);
        p->channel = channel;
    }
    const int32_t index = tp - 1;
    SampledSound sound = item.loop ? item.sound : std::move(item.sound);
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->items.push_back(std::move(item));
    }
    SndPlaySound(p->channel, std::move(sound));
    SndCallBack(p->channel, index);
    return 0;
}

int16_t TuneGetStatus(TunePlayer tp, TuneStatus* status) {
    *status = TuneStatus{};
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    std::lock_guard<std::mutex> hold(p->lock);
    *status = statusof(*p);
    return 0;
}

int16_t TuneStop(TunePlayer tp, int32_t) {
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    cut(*p);
    return 0;
}

int16_t TuneTask(TunePlayer tp) {
    TunePlayerState* p = playerof(tp);
    if (!p) return invalidComponentErr;
    bool idle = false;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        idle = p->items.empty();
    }
    if (idle && p->channel) cut(*p);
    return 0;
}

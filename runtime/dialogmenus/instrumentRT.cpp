// The instrument picker (see instrumentRT.h).
#include "runtime/dialogmenus/instrumentRT.h"

#include "platform/toolbox/Dialogs.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

namespace {

constexpr int16_t kCancelResult = 1;  // list 1007: a cancelled dialog

// The General MIDI instruments by program number.
constexpr const char* kInstruments[kInstrumentCount] = {"Acoustic Grand Piano",
                                                        "Bright Acoustic Piano",
                                                        "Electric Grand Piano",
                                                        "Honky-tonk Piano",
                                                        "Electric Piano 1",
                                                        "Electric Piano 2",
                                                        "Harpsichord",
                                                        "Clavinet",
                                                        "Celesta",
                                                        "Glockenspiel",
                                                        "Music Box",
                                                        "Vibraphone",
                                                        "Marimba",
                                                        "Xylophone",
                                                        "Tubular Bells",
                                                        "Dulcimer",
                                                        "Drawbar Organ",
                                                        "Percussive Organ",
                                                        "Rock Organ",
                                                        "Church Organ",
                                                        "Reed Organ",
                                                        "Accordion",
                                                        "Harmonica",
                                                        "Tango Accordion",
                                                        "Acoustic Guitar (nylon)",
                                                        "Acoustic Guitar (steel)",
                                                        "Electric Guitar (jazz)",
                                                        "Electric Guitar (clean)",
                                                        "Electric Guitar (muted)",
                                                        "Overdriven Guitar",
                                                        "Distortion Guitar",
                                                        "Guitar Harmonics",
                                                        "Acoustic Bass",
                                                        "Electric Bass (finger)",
                                                        "Electric Bass (pick)",
                                                        "Fretless Bass",
                                                        "Slap Bass 1",
                                                        "Slap Bass 2",
                                                        "Synth Bass 1",
                                                        "Synth Bass 2",
                                                        "Violin",
                                                        "Viola",
                                                        "Cello",
                                                        "Contrabass",
                                                        "Tremolo Strings",
                                                        "Pizzicato Strings",
                                                        "Orchestral Harp",
                                                        "Timpani",
                                                        "String Ensemble 1",
                                                        "String Ensemble 2",
                                                        "Synth Strings 1",
                                                        "Synth Strings 2",
                                                        "Choir Aahs",
                                                        "Voice Oohs",
                                                        "Synth Voice",
                                                        "Orchestra Hit",
                                                        "Trumpet",
                                                        "Trombone",
                                                        "Tuba",
                                                        "Muted Trumpet",
                                                        "French Horn",
                                                        "Brass Section",
                                                        "Synth Brass 1",
                                                        "Synth Brass 2",
                                                        "Soprano Sax",
                                                        "Alto Sax",
                                                        "Tenor Sax",
                                                        "Baritone Sax",
                                                        "Oboe",
                                                        "English Horn",
                                                        "Bassoon",
                                                        "Clarinet",
                                                        "Piccolo",
                                                        "Flute",
                                                        "Recorder",
                                                        "Pan Flute",
                                                        "Blown Bottle",
                                                        "Shakuhachi",
                                                        "Whistle",
                                                        "Ocarina",
                                                        "Lead 1 (square)",
                                                        "Lead 2 (sawtooth)",
                                                        "Lead 3 (calliope)",
                                                        "Lead 4 (chiff)",
                                                        "Lead 5 (charang)",
                                                        "Lead 6 (voice)",
                                                        "Lead 7 (fifths)",
                                                        "Lead 8 (bass + lead)",
                                                        "Pad 1 (new age)",
                                                        "Pad 2 (warm)",
                                                        "Pad 3 (polysynth)",
                                                        "Pad 4 (choir)",
                                                        "Pad 5 (bowed)",
                                                        "Pad 6 (metallic)",
                                                        "Pad 7 (halo)",
                                                        "Pad 8 (sweep)",
                                                        "FX 1 (rain)",
                                                        "FX 2 (soundtrack)",
                                                        "FX 3 (crystal)",
                                                        "FX 4 (atmosphere)",
                                                        "FX 5 (brightness)",
                                                        "FX 6 (goblins)",
                                                        "FX 7 (echoes)",
                                                        "FX 8 (sci-fi)",
                                                        "Sitar",
                                                        "Banjo",
                                                        "Shamisen",
                                                        "Koto",
                                                        "Kalimba",
                                                        "Bagpipe",
                                                        "Fiddle",
                                                        "Shanai",
                                                        "Tinkle Bell",
                                                        "Agogo",
                                                        "Steel Drums",
                                                        "Woodblock",
                                                        "Taiko Drum",
                                                        "Melodic Tom",
                                                        "Synth Drum",
                                                        "Reverse Cymbal",
                                                        "Guitar Fret Noise",
                                                        "Breath Noise",
                                                        "Seashore",
                                                        "Bird Tweet",
                                                        "Telephone Ring",
                                                        "Helicopter",
                                                        "Applause",
                                                        "Gunshot"};

}  // namespace

const char* instrumentname(int32_t number) {
    return number >= 1 && number <= kInstrumentCount ? kInstruments[number - 1] : nullptr;
}

int16_t askinstrument(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom;
    Str255 prompt = {0};
    int32_t used = 0;
    if (int16_t err = evalstring(context, a, script, vars, false, &used, prompt)) return err;
    a += used;
    int32_t instrument = 1;
    if (a->id == atom_with) {
        fred v{};
        if (int16_t err = expression(context, a + 1, script, vars, &used, &v)) return err;
        const int16_t err = fredtolong(&v, &instrument);
        disposfred(&v);
        if (err) return err;
        if (instrument == 0) instrument = 1;
    }
    ListDialog d;
    d.prompt = toplatform(prompt);
    for (const char* name : kInstruments) d.lines.push_back(name);
    if (instrument >= 1 && instrument <= kInstrumentCount) d.selected.push_back(instrument);
    d.buttons[0] = "Cancel";
    d.buttons[1] = "OK";
    d.count = 2;
    std::vector<int32_t> chosen;
    const int16_t item = RunListDialog(d, &chosen);
    if (item != kDialogItemDefault || chosen.empty()) {
        setresultitem(kCancelResult);
        Str255 empty = {0};
        return stringtoit(empty, vars);
    }
    setresult(reinterpret_cast<const uint8_t*>(""));
    Str255 n;
    const std::string number = std::to_string(chosen[0]);
    n[0] = uint8_t(number.size());
    for (size_t i = 0; i < number.size(); i++) n[i + 1] = uint8_t(number[i]);
    return stringtoit(n, vars);
}

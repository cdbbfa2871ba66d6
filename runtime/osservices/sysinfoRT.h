// Version texts and feature tests: what the runtime answers about the services it stands on. This
// system has no feature selectors of its own, so each selector a version text or a test asks for is
// answered here from what stands in for that service:
//   'qtim' (movies) the movie library underneath, GStreamer: its major number, then its minor number as
//          two decimal digits and its micro number as two more (GStreamer 1.22.3 gives 0x01220300);
//   'cbon' (the platform layer) this program's own version, its major number and the two digits of
//          its minor one in the low word (4.82 gives 0x0482);
//   'snd ' (sound) the sound input and file playback of the media layer.
// The Sound Manager version is that of the sound layer, ALSA's library, as a packed version number
// (major byte, minor and revision nibbles). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The selectors the version texts and tests ask for.
inline constexpr OSType kSelectorQuickTime = 0x7174696D;   // 'qtim'
inline constexpr OSType kSelectorCarbon = 0x63626F6E;      // 'cbon'
inline constexpr OSType kSelectorSound = 0x736E6420;       // 'snd '
inline constexpr OSType kSelectorAddressing = 0x61646472;  // 'addr'

// The bits of the sound selector's answer: sound input manager, sound input device, file playback.
inline constexpr int32_t kSoundInputManagerBit = 3, kSoundInputDeviceBit = 5, kSoundFilePlayBit = 10;

// The answer of a selector into *response: 0, or gestaltUndefSelectorErr (-5551) for a selector this
// system does not answer, *response then 0.
inline constexpr int16_t gestaltUndefSelectorErr = -5551;
int16_t gestaltanswer(OSType selector, int32_t* response);

// The version text of a selector as a length-prefixed string: its answer's high or low 16 bits (v) as
// "%d.%d%d" (high byte, third and low nibble) when v with its low byte cleared is at most 0x0F00, else
// as "%d%d.%d%d" of its four nibbles; 0 for a selector that fails.
void getverstring(OSType selector, int16_t highword, uint8_t* text);
// The text of such a 16-bit version number v.
void versiontext(uint16_t v, uint8_t* text);
// The movie library's version answer ('qtim') while movies are there, else 0.
int32_t quicktimeversion();
// The Sound Manager version (the sound layer's) as "%d.%d%d" of its major byte and its minor and
// revision nibbles.
void soundmgrverstr(uint8_t* text);
// The sound layer's version packed: the major number in bits 24 to 31, the minor and the revision
// number in bits 20 to 23 and 16 to 19 (each capped at 9).
uint32_t soundmanagerversion();

// ---- feature tests (1 present, 0 absent) ----
int16_t hasaevents();
int16_t hasalias();
int16_t haspeech();
int16_t haspeechrecog();
int16_t hasquicktime();
// Panoramic movies: no library for them exists here, so 0.
int16_t hasqtvr();
int16_t HasQuickTimeVideoEffects();
// Bit 1 of the addressing selector: 2 (32-bit addresses, which handle ids are), or 0 when it fails.
int16_t has32bitaddr();
// From the sound selector: *manager the sound input manager bit, *device the sound input device bit;
// answers the device bit.
int16_t hasoundinput(int16_t* manager, int16_t* device);
// File playback: bit 10 of the sound selector's answer (read without looking for an input device).
int16_t hasfileplay();

// The functions quickTimeVersion, soundMgrVersion (soundManagerVersion) and carbonVersion, each as
// "the F" or "F()".
int16_t funversions(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);

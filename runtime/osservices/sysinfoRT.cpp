// Version texts and feature tests (see sysinfoRT.h).
#include "runtime/osservices/sysinfoRT.h"

#include "platform/media/Movies.h"
#include "platform/media/SoundDevices.h"
#include "platform/media/SoundInput.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/version.h"
#include "runtime/valuecore/utilRT_new.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Two decimal digits of n (capped at 99) as a byte of two nibbles.
uint32_t twodigits(uint32_t n) {
    // The cap keeps each digit inside its nibble: 22 gives 0x22 and 123 is cut to 0x99, while an
    // uncapped 160 would give 0x100 and spill into the neighbouring byte of the packed answer.
    n = std::min<uint32_t>(n, 99);
    return ((n / 10) << 4) | (n % 10);
}

int32_t moviesanswer() {
    const MovieLibraryVersion v = MoviesVersion();
    // The packing is done unsigned because a major number of 80 or more sets the top bit; the low
    // byte stays 0.
    return int32_t((twodigits(v.major) << 24) | (twodigits(v.minor) << 16) | (twodigits(v.micro) << 8));
}

// This program's version, from its version text: the major number and two digits of the minor one.
int32_t carbonanswer() {
    unsigned major = 0, minor = 0;
    // Only the major number is required: without a minor one, minor stays 0. The width of 2 drops
    // further digits, so "4.825" would still give 0x0482. A text that starts with no number
    // answers 0.
    if (std::sscanf(kShortVersion, "%u.%2u", &major, &minor) < 1) return 0;
    return int32_t((twodigits(major) << 8) | twodigits(minor));
}

// The sound selector's bits: the media layer records and plays files whenever it is installed; a
// sound input device is looked for only when `device` asks (it opens the device, so never at start-up).
int32_t soundanswer(bool device) {
    int32_t bits = int32_t(1u << kSoundInputManagerBit) | int32_t(1u << kSoundFilePlayBit);
    // The && keeps SoundInputDevice from being called at all when device is false.
    if (device && SoundInputDevice()) bits |= int32_t(1u << kSoundInputDeviceBit);
    return bits;
}

// The buffer needs room for 256 bytes: the length must fit in one byte, so longer texts are cut at
// 255. No terminating zero is written.
void settext(uint8_t* text, const char* s) {
    const size_t n = std::min<size_t>(std::strlen(s), 255);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, s, n);
}

}  // namespace

int16_t gestaltanswer(OSType selector, int32_t* response) {
    *response = 0;
    switch (selector) {
    case kSelectorQuickTime:
        *response = moviesanswer();
        return 0;
    case kSelectorCarbon:
        *response = carbonanswer();
        return 0;
    case kSelectorSound:
        *response = soundanswer(true);
        return 0;
    case kSelectorAddressing:
        *response = 2;  // 32-bit addresses: every handle is a 32-bit id
        return 0;
    default:
        // The answer was cleared before the switch, so a caller that ignores this error still
        // reads 0.
        return gestaltUndefSelectorErr;
    }
}

void getverstring(OSType selector, int16_t highword, uint8_t* text) {
    int32_t answer = 0;
    if (gestaltanswer(selector, &answer) != 0) answer = 0;
    // The shift is unsigned so that a set top bit is not smeared downwards. 0x01220300 gives
    // 0x0122 from its high word, which reads "1.22".
    versiontext(uint16_t(highword ? uint32_t(answer) >> 16 : uint32_t(answer) & 0xFFFF), text);
}

void versiontext(uint16_t v, uint8_t* text) {
    char buf[16];
    // The comparison is signed, so high bytes from 0x80 up are negative and take the first form:
    // 0x8123 reads "129.23". 0x0F00 is the last small value there ("15.00"); 0x1052 goes to the
    // second form and reads "10.52".
    if (int16_t(v & 0xFF00) <= 0x0F00)
        std::snprintf(buf, sizeof buf, "%d.%d%d", v >> 8, (v >> 4) & 0xF, v & 0xF);
    else
        std::snprintf(buf, sizeof buf, "%d%d.%d%d", v >> 12, (v >> 8) & 0xF, (v >> 4) & 0xF, v & 0xF);
    settext(text, buf);
}

int32_t quicktimeversion() {
    int32_t answer = 0;
    // The flag is tested first, so the movie library is not asked while movies are marked absent.
    if (!mainglobals.appshell.hasquicktime || gestaltanswer(kSelectorQuickTime, &answer) != 0) return 0;
    return answer;
}

uint32_t soundmanagerversion() {
    const SoundLayerVersion v = SoundVersion();
    // The caps at 9 keep each number a single decimal digit in soundmgrverstr: version 1.2.11
    // packs to 0x01290000 and reads "1.29".
    return (std::min<uint32_t>(v.major, 255) << 24) | (std::min<uint32_t>(v.minor, 9) << 20) |
           (std::min<uint32_t>(v.subminor, 9) << 16);
}

void soundmgrverstr(uint8_t* text) {
    const uint32_t v = soundmanagerversion();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u%u", v >> 24, (v >> 20) & 0xF, (v >> 16) & 0xF);
    settext(text, buf);
}

int16_t hasaevents() {
    return 1;
}
int16_t hasalias() {
    return 1;
}
int16_t haspeech() {
    return 1;
}
int16_t haspeechrecog() {
    return 1;
}
int16_t hasquicktime() {
    return 1;
}
int16_t hasqtvr() {
    return 0;
}
int16_t HasQuickTimeVideoEffects() {
    return 1;
}

int16_t has32bitaddr() {
    int32_t answer = 0;
    if (gestaltanswer(kSelectorAddressing, &answer) != 0) return 0;
    // The result is the bit itself, 2 and not 1, so test it for non-zero.
    return int16_t(answer & 2);
}

int16_t hasoundinput(int16_t* manager, int16_t* device) {
    *manager = *device = 0;
    int32_t answer = 0;
    // On an error the code comes back in place of the device bit, with both outs already 0.
    if (int16_t err = gestaltanswer(kSelectorSound, &answer)) return err;
    *manager = int16_t((answer >> kSoundInputManagerBit) & 1);
    *device = int16_t((answer >> kSoundInputDeviceBit) & 1);
    return *device;
}

int16_t hasfileplay() {
    return int16_t((soundanswer(false) >> kSoundFilePlayBit) & 1);
}

int16_t funversions(HierSlot*, Atom* atom, const uint8_t*, Handle, int32_t* count, fred* value) {
    const bool the = atom->id == atom_the;
    const int32_t fn = the ? atom[1].id : atom->id;
    if (the) {
        *count = 2;
    } else {
        // A malformed call returns before *count or *value is written.
        if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
        if (atom[2].id != atom_rightparn) return kErrNoCloseParen;
        *count = 3;
    }
    Str255 text{};
    // Movie digits sit in the high word and carbon digits in the low one. Any other function id
    // falls through to the sound version, so a new function needs its own branch.
    if (fn == atom_quicktimeversion)
        getverstring(kSelectorQuickTime, 1, text);
    else if (fn == atom_carbonversion)
        getverstring(kSelectorCarbon, 0, text);
    else
        soundmgrverstr(text);
    return stringtonewfred(text, value);
}

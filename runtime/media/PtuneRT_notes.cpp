// The note scanner of the note texts (see PtuneRT.h): a text read byte by byte into the chords it
// writes, as note and rest events.
#include "runtime/media/PtuneRT.h"

#include "platform/media/Tunes.h"
#include "runtime/types/chartables.h"

#include <algorithm>
#include <cstdint>

namespace {

// A note event of part 1 at velocity 100 (the pitch − 32 and the duration go into its low bits), and
// the same note's extended form, two words.
constexpr uint32_t kNoteEvent = 0x21032000;
constexpr uint32_t kExtendedNoteHead = 0x90010000, kExtendedNoteTail = 0x80000000 | (100u << 22);
// The highest MIDI pitch: a number above it plays middle C.
constexpr int32_t kHighestPitch = 127;
// The chord's slots: notes beyond these are read but not kept.
constexpr int32_t kChordSlots = 11;
// The longest duration a note text may ask for.
constexpr int32_t kLongestDuration = 32767;
// The longest run of digits read as a pitch: more are read but change nothing.
constexpr int32_t kPitchDigitsCap = 1000000;

// The letters' values ("c" 3 … "b" 14), and the pitch table: entry i holds pitch i + 9.
int32_t noteindex(uint8_t c) {
    constexpr int32_t values[] = {12, 14, 3, 5, 7, 8, 10};  // a to g
    return values[c - 'a'];
}
constexpr int32_t kPitchEntries = 119;
int32_t notes(int32_t i) {
    return i + 9;
}

bool digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

struct Slot {
    bool held = false;
    NoteScan::Kind kind = NoteScan::kLetter;
    int32_t note = 0;
    int32_t octave = 0;  // 0: none
};

// Emits the chord: a rest, or every kept slot's note starting together, then the rest of the
// chord's duration.
void emit(NoteScan* scan, Slot* slots, int32_t k, std::vector<uint32_t>* events) {
    scan->duration = std::clamp(scan->duration, 1, kLongestDuration);
    if (scan->kind == NoteScan::kRest) {
        events->push_back(uint32_t(scan->duration));
    } else {
        for (int32_t i = 0; i <= std::min(k, kChordSlots - 1); i++) {
            const Slot& s = slots[i];
            if (!s.held) continue;
            if (s.octave != 0) scan->octave = s.octave;
            int32_t pitch = kMiddleC;
            if (s.kind == NoteScan::kLetter) {
                const int32_t at = s.note + 12 * scan->octave;
                if (at >= 0 && at < kPitchEntries) pitch = notes(at);
            } else if (s.note >= 0 && s.note <= kHighestPitch) {
                pitch = s.note;
            }
            appendnote(events, pitch, scan->duration);
        }
        events->push_back(uint32_t(scan->duration));
    }
    scan->polyphony = int16_t(std::clamp<int32_t>(k + 1, scan->polyphony, INT16_MAX));
    for (int32_t i = 0; i < kChordSlots; i++) slots[i] = Slot{};
}

// The duration a letter names, or -1 for a letter that names none.
int32_t durationof(const NoteScan& scan, uint8_t c) {
    switch (c) {
    case 'w':
        return 4 * scan.q;
    case 'h':
        return 2 * scan.q;
    case 'q':
        return scan.q;
    case 'e':
        return scan.q / 2;
    case 's':
        return scan.q / 4;
    case 't':
        return scan.q / 8;
    case 'x':
        return scan.q / 16;
    default:
        return -1;
    }
}

}  // namespace

void appendnote(std::vector<uint32_t>* events, int32_t pitch, int32_t duration) {
    if (pitch >= kNotePitchLow && pitch <= kNotePitchHigh && duration <= kNoteDurationMax) {
        events->push_back(kNoteEvent | uint32_t(pitch - kNotePitchLow) << 18 | uint32_t(duration));
        return;
    }
    events->push_back(kExtendedNoteHead | uint32_t(pitch & 0xFF) << 8);
    events->push_back(kExtendedNoteTail | uint32_t(std::min(duration, kExtendedDurationMax)));
}

void scannotes(NoteScan* scan, const uint8_t* bytes, int32_t length, std::vector<uint32_t>* events) {
    Slot slots[kChordSlots];
    int32_t k = 0;
    int state = 1;
    // The slot the current note goes into (none past the last kept one).
    auto store = [&]() {
        if (k < kChordSlots) {
            slots[k].held = true;
            slots[k].kind = scan->kind;
            slots[k].note = scan->note;
        }
    };
    // Into state 5: a dot after the character makes the duration dotted, a 3 a triplet.
    auto tofive = [&](int32_t* i) {
        state = 5;
        if (*i + 1 >= length) return;
        const uint8_t after = lowertable[bytes[*i + 1]];
        if (after == '.') {
            scan->duration = scan->duration * 3 / 2;
            ++*i;
        } else if (after == '3') {
            scan->duration = scan->duration * 2 / 3;
            ++*i;
        }
    };
    for (int32_t i = 0; i <= length; i++) {
        uint8_t c = ' ';  // the end of the text is read as a space
        if (i < length) {
            c = lowertable[bytes[i]];
            if (c == 13) c = ' ';
            if (c < 32 || c > 122) continue;
        }
        if (state != 1 && c == ' ') {
            emit(scan, slots, k, events);
            k = 0;
            state = 1;
            continue;
        }
        switch (state) {
        case 1:
            if (c == 'z') {
                scan->kind = NoteScan::kRest;
                state = 2;
            } else if (c >= 'a' && c <= 'g') {
                scan->kind = NoteScan::kLetter;
                scan->note = noteindex(c);
                store();
                state = 2;
            } else if (digit(c)) {
                int32_t n = 0;
                while (i < length && digit(bytes[i])) {
                    n = std::min(n * 10 + (bytes[i] - '0'), kPitchDigitsCap);
                    i++;
                }
                i--;
                scan->kind = NoteScan::kPitch;
                scan->note = n;
                store();
                state = 2;
            }
            break;
        case 2:
        case 3:
        case 4:
            if (c == '+') {
                k++;
                state = 1;
            } else if (state == 2 && (c == '#' || c == 'b')) {
                if (scan->kind == NoteScan::kPitch)
                    scan->note += c == '#' ? 1 : -1;
                else if (scan->kind == NoteScan::kLetter && c == '#' && scan->note != 2 && scan->note != 7)
                    scan->note++;
                else if (scan->kind == NoteScan::kLetter && c == 'b' && scan->note != 3 && scan->note != 8)
                    scan->note--;
                if (scan->kind != NoteScan::kRest) store();
                state = 3;
            } else if (state != 4 && digit(c)) {
                if (k < kChordSlots) slots[k].octave = c - '0';
                state = 4;
            } else {
                const int32_t d = durationof(*scan, c);
                if (d >= 0) scan->duration = d;
                tofive(&i);
            }
            break;
        default:
            break;  // state 5: everything up to the next space is passed over
        }
    }
}

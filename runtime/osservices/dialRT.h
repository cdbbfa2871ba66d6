// The dial command: the touch tones of a telephone number through the sound mixer, or a dial string
// sent to a modem or another serial device. The serial port stays open while the modem dials and is
// closed by the main loop (`checkdialing`) once the dialing time is past, or at quit.
//
// The serial way is steered by the serialControl word and dialingTime of the global record; while the
// last word of the settings record is not zero, every step of it is written to the system log. Main
// thread only.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The touch tones: 'snd ' resources of the application, digits 0 to 9 first, then A to D, "*" and "#".
inline constexpr int16_t kToneDigits = 130, kToneLetters = 140, kToneStar = 144, kTonePound = 145;
// How long each tone sounds before the next one, what a comma waits, the wait a comma adds to the
// port's closing time, and the writes of a dial string tried before the dial fails.
inline constexpr uint32_t kToneTicks = 10, kCommaTicks = 60, kCommaCloseTicks = 120;
inline constexpr int32_t kDialAttempts = 3;

// "dial" number ["with" "modem" [modem command]]: 0, an evaluation's error, 2 for other words, or
// kErrDialFailed for any failure of the serial way (its cause is only in the log).
int16_t comdial(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// Closes the dial port when forced or when `now` (ticks) is past its closing time; nothing without one.
void checkdialing(int16_t force, uint32_t now);

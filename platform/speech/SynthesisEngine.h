// What the voice list and the speech channels share inside the speech layer: the synthesizer, made on
// first use (Voices.cpp), and the call-back it hands its samples to (Synthesis.cpp).
#pragma once
#include "platform/speech/LayerState.h"

#include <espeak-ng/speak_lib.h>

// The synthesizer with its voices; not ready when it or its voice data cannot be had.
const SpeechEngine& speechengine();
// The synthesizer's call-back: each piece of samples goes to the channel being synthesised.
int speechsynthcallback(short* samples, int count, espeak_EVENT* events);

// Speech recognition: a recognizer that listens to the sound input for the phrases it is given, with
// PocketSphinx underneath (the US English acoustic model and dictionary, and a JSGF grammar made of
// the phrases, so that only they are heard).
//
// Listening reads the sound input on a thread of the recognizer's, cuts it into utterances where the
// speaker pauses and decodes each; a phrase heard waits in the recognizer until the main thread takes
// it (SRTakeHeard). The sound input is the WAV file that `TOLVANE_AUDIO_SOURCE=wav:FILE` names, heard
// once from its start each time listening starts; without that setting it is the default input
// device, through GStreamer (autoaudiosrc); when none opens, listening answers kSRNoSoundSource at
// once. PocketSphinx's and GStreamer's libraries are loaded when first used.
//
// The calls are made on the main thread; SRHeardWaiting may be asked from any.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The Speech Recognition Manager's errors these calls answer.
inline constexpr int16_t kSRNotAvailable = -5100;    // the recognizer or its model cannot be had
inline constexpr int16_t kSRPhraseNotKnown = -5106;  // a phrase with a word the dictionary lacks
inline constexpr int16_t kSRNoSoundSource = -5109;   // no sound input to listen to
inline constexpr int16_t kSRAlreadyListening = -5114;
inline constexpr int16_t kSRNotListening = -5115;

// The recognizer's status bits: idle (listening, nothing heard under way), or an utterance being
// decoded.
inline constexpr int32_t kSRIdleRecognizer = 1 << 0, kSRSearchInProgress = 1 << 1;

// Opens the recognizer, with no phrases: 0, or kSRNotAvailable. Opening it again changes nothing.
int16_t SROpenRecognizer();
// Stops listening and closes the recognizer; the phrases and what waits to be taken are dropped.
void SRCloseRecognizer();
// Listens for these phrases (UTF-8; letters, digits and apostrophes count, case does not) from now
// on: 0, kSRPhraseNotKnown (the phrases stay as they were), kSRNotAvailable when not open. No
// phrases: nothing is heard. Called while listening, it stops listening.
int16_t SRSetPhrases(const std::vector<std::string>& phrases);
// The phrases listened for, as they were given.
void SRGetPhrases(std::vector<std::string>* phrases);
// Starts and stops listening: 0, kSRAlreadyListening, kSRNotListening, kSRNoSoundSource (or the sound
// file cannot be read), kSRNotAvailable when not open.
int16_t SRStartListening();
int16_t SRStopListening();
// The status bits while listening: 0 with *status, or kSRNotListening.
int16_t SRGetStatus(int32_t* status);
// The next phrase heard (one of the phrases given, as it was given): true with *phrase, or false.
bool SRTakeHeard(std::string* phrase);
// The number of phrases heard and not yet taken.
int32_t SRHeardWaiting();

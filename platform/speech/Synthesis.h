// Speech synthesis: the installed voices and speech channels that speak text into the sound output's
// mixer (platform/media/SoundOutput.h), with eSpeak NG underneath.
//
// The voices are eSpeak NG's: first its voice variants (voices of persons, each with a gender, spoken
// with the default language), then its language voices, in the synthesizer's order; the default voice
// is its default language. A channel speaks one text at a time: SpeakBuffer hands the text to a
// thread of the channel's, which synthesises it piece by piece into a sound channel of the mixer, so
// the text is heard where the mixer plays (a device, or the WAV file of TOLVANE_AUDIO_SINK). The
// synthesizer keeps one global state, so texts are synthesised one after another, each far faster than
// it is heard. The synthesizer's library is loaded on the first call that needs it.
//
// Channel calls are made on the main thread; the busy answers may be asked from any.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>

// The Speech Synthesis Manager's errors these calls answer.
inline constexpr int16_t noSynthFound = -240;     // the synthesizer or its voice data cannot be had
inline constexpr int16_t synthOpenFailed = -241;  // no channel could be made
inline constexpr int16_t voiceNotFound = -244;    // no installed voice has that name or gender
inline constexpr int16_t badInputText = -247;     // text the synthesizer cannot take
inline constexpr int16_t siUnknownInfoType = -231;
inline constexpr int16_t invalidChannel = -232;  // not a channel that exists
inline constexpr int16_t speechParamErr = -50;

// A voice: its creator (kVoiceCreator) and its number in the list of installed voices, from 1.
struct VoiceSpec {
    OSType creator = 0;
    OSType id = 0;
};
inline constexpr OSType kVoiceCreator = FourCC("espk");

// The genders of the voice descriptions.
inline constexpr int16_t kNeuter = 0, kMale = 1, kFemale = 2;

// What a voice is: its identity (creator and id), its name (UTF-8) and its gender.
struct VoiceDescription {
    VoiceSpec voice;
    std::string name;
    int16_t gender = kNeuter;
};

// A speech channel: a small number that names it to the calls below (0 is never one).
using SpeechChannel = int32_t;

// The input modes of SetSpeechInfo's selector soInputMode: plain text, or phonemes (the synthesizer's
// phoneme mnemonics, as TextToPhonemes writes them).
inline constexpr OSType soInputMode = FourCC("inpt");
inline constexpr OSType modeText = FourCC("TEXT"), modePhonemes = FourCC("PHON");

// The number of installed voices: 0 with *count, or noSynthFound.
int16_t CountVoices(int16_t* count);
// The identity of voice index (from 1): 0, or voiceNotFound.
int16_t GetIndVoice(int16_t index, VoiceSpec* voice);
// The description of the voice (null: the default voice): 0, voiceNotFound or noSynthFound.
int16_t GetVoiceDescription(const VoiceSpec* voice, VoiceDescription* info);

// A new channel speaking with the voice (null: the default voice), at the voice's own rate and pitch,
// taking plain text. 0 with *channel, or voiceNotFound, noSynthFound, synthOpenFailed, or the sound
// output's error when no sound output can be opened.
int16_t NewSpeechChannel(const VoiceSpec* voice, SpeechChannel* channel);
// Stops the channel's speech at once and ends it. 0 or invalidChannel.
int16_t DisposeSpeechChannel(SpeechChannel channel);
// The rate in words a minute and the pitch (0 to 100, 50 the middle), as 16.16 fixed-point numbers,
// for the texts spoken after. 0, or invalidChannel.
int16_t SetSpeechRate(SpeechChannel channel, int32_t rate);
int16_t SetSpeechPitch(SpeechChannel channel, int32_t pitch);
// soInputMode with modeText or modePhonemes: 0, speechParamErr for another mode, siUnknownInfoType
// for another selector, invalidChannel.
int16_t SetSpeechInfo(SpeechChannel channel, OSType selector, OSType value);
// Starts speaking the text (UTF-8) on the channel, in place of what it speaks now. 0, invalidChannel.
int16_t SpeakBuffer(SpeechChannel channel, const void* text, int32_t length, int32_t flags);
// The number of channels speaking now (synthesising, or their sound not yet played to its end).
int16_t SpeechBusySystemWide();
// The phonemes of the text (UTF-8) in the default voice's language, as the synthesizer's mnemonics:
// 0 with *phonemes, or noSynthFound.
int16_t TextToPhonemes(const void* text, int32_t length, std::string* phonemes);

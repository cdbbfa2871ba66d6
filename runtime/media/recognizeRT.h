// Speech recognition: opening and closing the recognizer (the allowRecognition property), the phrases
// it listens for (recognitionPhrases), the start and stop listening commands (`comlisten`), the
// recognizer's state text (`getrecogstate`), and the "speechHeard" message sent to the current card
// for each phrase heard (`speechheard`), with the speech layer's recognizer underneath
// (platform/speech/Recognition.h).
//
// Whether recognition is on is mainglobals.appshell.allowRecog, which the property's setter keeps;
// whether it listens is the media record's `listening` (mediaown.h), which only comlisten changes. A
// phrase heard waits in the recognizer until the poll of the main loop or of a busy loop takes it:
// the media seam asks for that poll while one waits. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The state texts (items of the string list kRecognitionStateList).
inline constexpr int16_t kRecognitionUnknownItem = 1, kRecognitionOnItem = 3, kRecognitionListeningItem = 4,
                         kRecognitionFirstStatusItem = 5;
// The phrase the recognizer knows until phrases are set.
inline constexpr const char* kFirstPhrase = "close all windows";

// 1 when the recognizer was opened (with the first phrase); 0 after putting result message 61.
int16_t initspeechrecog();
// Stops listening and closes the recognizer: 1 (the listening flag is kept).
int16_t closespeechrecog();
// The phrases of the value (turned into text in place), one a line, empty lines skipped: 0, or what
// storing result message 14 (a line of 256 characters or more) or 62 answered; then the phrases are
// unchanged.
int16_t setphrases(fred* value);
// A new handle with the phrases one a line (empty while recognition is off).
void buildphrases(Handle* out);
// "start listening" and "stop listening" from their first word: 0, error 19 for a word after
// "listening", or what storing result message 63 answered while recognition is off.
int16_t comlisten(HierSlot* context, Atom* atom, const uint8_t* script);
// The state text: off, on, listening, or what the recognizer is doing.
void getrecogstate(StringPtr text);
// Sends "speechHeard" with each phrase heard to the current card.
void speechheard();
// Whether a phrase heard waits to be sent.
bool speechheardwaiting();

// Speech recognition (see recognizeRT.h).
#include "runtime/media/recognizeRT.h"
#include "runtime/media/mediaown.h"

#include "platform/resources/Resources.h"
#include "platform/speech/Recognition.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The longest phrase line, and the most bytes of the message sent for a phrase heard.
constexpr size_t kLongestPhrase = 255;
// The limit is what the length byte of a Str255 can count.
constexpr size_t kMessageBytes = 255;
constexpr const char* kHeardMessage = "speechHeard ";
constexpr int32_t kStatusBits = 5;  // the status bits that have a state text of their own

// The text in the system encoding as UTF-8, and back.
std::string toutf8(const std::string& text) {
    Handle h = NewHandle(Size(text.size()));
    if (!HandleIsLive(h)) return text;
    std::memcpy(HandlePtr(h), text.data(), text.size());
    std::string out = text;
    // The conversion rewrites the handle in place, so its pointer and size are read again
    // afterwards. If it fails, out still holds the unconverted text.
    if (makeutfhand(h) == 0)
        out.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

std::string fromutf8(const std::string& text) {
    Handle h = NewHandle(Size(text.size()));
    if (!HandleIsLive(h)) return text;
    std::memcpy(HandlePtr(h), text.data(), text.size());
    std::string out = text;
    if (deutfhand(h) == 0) out.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

}  // namespace

// Answers 1 when the recognizer opened and took its first phrase, else 0 with a result message.
// The phrase is tried only after a successful open, and either failure closes the recognizer
// again.
int16_t initspeechrecog() {
    // The recognizer hears no feedback window and has no listen modes here: allowListenModes only
    // says what the script asked for.
    if (SROpenRecognizer() == 0 && SRSetPhrases({kFirstPhrase}) == 0) return 1;
    SRCloseRecognizer();
    putresultitem(kResultNoRecognition);
    return 0;
}

int16_t closespeechrecog() {
    SRCloseRecognizer();
    return 1;
}

int16_t setphrases(fred* value) {
    MediaOwn& own = mediaown();
    // The flag stays at 1 while the recognizer is stopped; that is how the end of the method knows
    // to start it again once the new phrases are accepted.
    if (own.listening) SRStopListening();
    Handle text = nilhandle;
    if (int16_t err = fredtonewh(value, &text)) return err;
    std::vector<std::string> phrases;
    const uint8_t* p = HandlePtr(text);
    const Size size = GetHandleSize(text);
    bool toolong = false;
    // Walks the text line by line, a return, a line feed or a zero byte ending a line. With "a\rb"
    // the size is 3: the first pass takes "a" and moves to 2, the second takes "b" and moves to 4,
    // which ends the loop.
    for (Size at = 0; at <= size && !toolong;) {
        Size end = at;
        while (end < size && p[end] != '\r' && p[end] != '\n' && p[end] != 0) end++;
        const std::string line(reinterpret_cast<const char*>(p + at), size_t(end - at));
        // Length is counted in bytes of the system encoding, before the conversion to UTF-8: 255
        // pass, 256 stop the scan.
        toolong = line.size() > kLongestPhrase;
        // Empty lines are dropped, so a return followed by a line feed adds no phrase between its
        // two lines.
        if (!toolong && !line.empty()) phrases.push_back(toutf8(line));
        // A zero byte ends the whole list, not just its line.
        if (end < size && p[end] == 0) break;
        at = end + 1;
    }
    // The phrases are copies, so the text can go before the checks below, which may return early.
    DebugDisposeHandle(text);
    if (toolong) return putresultitem(kResultTooLong);
    if (SRSetPhrases(phrases) != 0) return putresultitem(kResultPhrasesRefused);
    if (own.listening) SRStartListening();
    return 0;
}

// The inverse of setphrases: the phrases "yes" and "no" give "yes\rno", with no return at the end.
// With recognition off the new handle is left empty.
void buildphrases(Handle* out) {
    *out = NewHandle(0);
    if (!mainglobals.appshell.allowRecog || !HandleIsLive(*out)) return;
    std::vector<std::string> phrases;
    SRGetPhrases(&phrases);
    std::string text;
    for (size_t i = 0; i < phrases.size(); i++) text += (i ? "\r" : "") + fromutf8(phrases[i]);
    // If the append fails the handle is emptied, so the caller gets the whole list or nothing.
    if (PtrAndHand(text.data(), *out, Size(text.size())) != noErr) SetHandleSize(*out, 0);
}

int16_t comlisten(HierSlot*, Atom* atom, const uint8_t* script) {
    // Exactly one word may follow start or stop, so the line must end at the third atom.
    if (atom[2].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 2, script);
    if (!mainglobals.appshell.allowRecog) return putresultitem(kResultRecognitionOff);
    MediaOwn& own = mediaown();
    // Starting while already listening, or stopping while not, does nothing and answers 0.
    if (atom->id == atom_start && !own.listening) {
        const int16_t err = SRStartListening();
        // An answer of already listening counts as success, which brings the flag back in step
        // with the recognizer. Other errors leave the flag as it was.
        if (err == 0 || err == kSRAlreadyListening) own.listening = 1;
    } else if (atom->id == atom_stop && own.listening) {
        const int16_t err = SRStopListening();
        if (err == 0 || err == kSRNotListening) own.listening = 0;
    }
    return 0;
}

void getrecogstate(StringPtr text) {
    if (!mainglobals.appshell.allowRecog)
        return GetIndString(text, kRecognitionStateList, kRecognitionOffItem);
    if (!mediaown().listening) return GetIndString(text, kRecognitionStateList, kRecognitionOnItem);
    int32_t status = 0;
    if (SRGetStatus(&status) != 0) return GetIndString(text, kRecognitionStateList, kRecognitionUnknownItem);
    // The lowest set bit wins: a status of 6 has bits 1 and 2 set and gives the first status item
    // plus 1. With none of the five set, the plain listening text is used.
    for (int32_t bit = 0; bit < kStatusBits; bit++)
        if (status & (1 << bit))
            return GetIndString(text, kRecognitionStateList, int16_t(kRecognitionFirstStatusItem + bit));
    GetIndString(text, kRecognitionStateList, kRecognitionListeningItem);
}

void speechheard() {
    std::string phrase;
    while (SRTakeHeard(&phrase)) {
        // The message, the phrase in double quotes, cut to fit a short string.
        std::string heard = fromutf8(phrase);
        // The fixed part takes 12 bytes and the quotes 2, leaving 241. Cutting the phrase before
        // it is quoted keeps the closing quote in the message.
        const size_t room = kMessageBytes - std::strlen(kHeardMessage) - 2;
        if (heard.size() > room) heard.resize(room);
        const std::string message = kHeardMessage + ("\"" + heard + "\"");
        Str255 m;
        m[0] = uint8_t(message.size());
        std::memcpy(m + 1, message.data(), message.size());
        mainglobals.cocoabridge.bridgebusy++;
        cardsend(m, 0, mainglobals.appshell.currwind.window);
        // The count is lowered only while above zero, so a count cleared during the send does not
        // go negative.
        if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    }
}

// Only looks at the queue and takes nothing from it, so asking repeatedly loses no phrase.
bool speechheardwaiting() {
    return SRHeardWaiting() > 0;
}

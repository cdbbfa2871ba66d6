// The built-in commands' own state between calls: what only this library's code reads and writes (the
// find command's state between finds, the card clipboard's block and where its card came from, the
// display fade's reservation, the send command's work buffer ...), reached through commandsown() (the
// global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/formsRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/layouts.h"

#include <array>
#include <cstdint>

// The find command's state between finds (findRT.h): where the last match lies and how the next find
// knows whether it goes on after it.
struct FindState {
    int16_t findincard = 0;  // 0 nothing shown, 1 the match lies in a card field, 2 in a background field
    Handle findhand{};       // the spot list of the shown match (the current card's or background's)
    int16_t findoff = 0;     // the index of the matched field in its list (moved by every scan)
    int32_t findbeg = 0;     // the match's byte offsets in the field's text, the end after its last byte
    int32_t findend = 0;
    int16_t findlook = 0;  // the layer of the field the "in" clause named: 0 none, 4 card, 5 background
    FormPart findgive{};   // how that field was named, kept to tell whether the next find names it again
    int16_t findbail = 0;  // the card-list change count as the last find saw it
};

struct CommandsOwn {
    // ---- the dispatch table: the handler of every id of the command range, by id less
    // atom_firstcommand; the start-up fills it from the command rows of the libraries the program links
    // (syscomRT.h), and syscom reads it with one indexed load ----
    using Proc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
    std::array<Proc, atom_lastcommand - atom_firstcommand + 1> procs{};
    // The handler of each form of kCommandForms, in its order (formsRT.h), filled the same way.
    std::array<FormProc, kCommandFormCount> forms{};

    // ---- the card history: while non-zero no arrival is recorded (recentRT.h) ----
    int16_t recentoff = 0;

    // ---- find: the state between finds ----
    FindState find{};

    // ---- unmount: the system volume ----
    uint64_t systemvolumedevice = 0;  // the device of sysvol, the volume unmount never ejects (0: not noted)

    // ---- the display fade (kept for the life of the program; the faded flag is shared) ----
    uint32_t fadetoken = 0;              // the display-fade reservation, 0 when none is held
    float fadecolour[4] = {0, 0, 0, 1};  // red, green, blue (and a fourth, unused) of the last fade-out

    // ---- send: the buffer a literal message is assembled in, made on first use and kept ----
    Handle sendwork{};

    // ---- the small general commands (generalRT.h) ----
    int16_t history = 0;  // the history switch: state alone, only the history command sets it
    // While set the plain history command does not toggle the switch.
    int16_t historydisabled = 0;
    int16_t printflags = 0;   // 0, 1 without the print dialog, 2 without any dialog (open printing)
    uint8_t relaunching = 0;  // the restart command launched the new copy: this one quits for it

    // ---- the card clipboard (clipRT.h): whether it holds a card (1 exactly while it does), one card's
    // and its background's packed records behind a header of their sizes, and where the card came from ----
    int16_t hascard = 0;
    Handle cardclip{};
    Handle cardproj{};  // the long reference text of the card's project
    int32_t cardwin = 0, cardback = 0, cardsave = 0, carduser = 0, winduser = 0, cardtotal = 0;
    CardListEntry cardword{};
};

// The record, made on first use.
inline CommandsOwn& commandsown() {
    return mainglobals.own.commands.made();
}

// Parsed card and menu references: the records that hold a reference once its words are read, until the
// resolver turns them into objects. A caller zeroes one before use and frees it with `disposeform` or
// `disposetray`, which free the name handles the parts own.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// One part of a reference: how it was named (`FormHow`: 0 not given, 1 last, 2 middle, 3 any, 4 previous,
// 5 next, 6 number, 7 id, 8 name), the number or id, the name text (nil unless named by name) and, for a
// project part, the folder id once the file is located.
struct FormPart {
    int16_t how;
    int32_t value;
    Handle name;
    int32_t folder;
};

// A card reference: card, background, window and project parts, in that order.
struct CardForm {
    FormPart card, back, wind, proj;
};

// A menu reference: the menu part and the project part.
struct MenuTray {
    FormPart menu, proj;
};

// A spot part read once where a handler writes it (the handler compiler's form keeps one for a part that
// names its spot by an ordinal or by a literal): what the part's parse answers and sets in its
// `FormPart`. `value` is set only where `setsvalue`; a part named by name has the name's bytes (a length
// byte, then the bytes) in place of the name handle the parse makes. A part `numbered` by a number
// literal keeps its number in `value`: the parse names the part by it as it names it by any number, by
// the number's text under the numberFormat of each pass where that text is laid out.
struct KeptSpot {
    int32_t consumed;
    int16_t layer;
    int16_t filter;
    int16_t how;
    bool numbered;
    bool setsvalue;
    int32_t value;
    uint8_t name[256];
};

// A card, background or window part read once where a handler writes it (the handler compiler's form
// keeps one for a part named by an ordinal, by a relative word, by nothing, by plain digits (after "id"
// too) or by a quoted literal): what the part's parse answers. `consumed` counts the atoms from its first
// word (after any "of" that ties it to the part before); `how`, `value` and a name's bytes (a length
// byte, then the bytes; a part named by name) are the part's. Where `defaulted` the parse reads the
// current window's position of the kind at each pass, for its error, and for the value too where
// `fromdefault` (`thisword`: the current marker for a card or background). A part `numbered` by a number
// literal keeps its number in `value`, and is named by the number's text at each pass, as the parse
// names it.
struct KeptCard {
    int32_t consumed;
    int16_t kind;
    int16_t how;
    int32_t value;
    bool defaulted;
    bool fromdefault;
    bool thisword;
    bool numbered;
    uint8_t name[256];
};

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

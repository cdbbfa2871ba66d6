// The flag getter `propflags`: the true/false properties of spots, windows, menus, menu items, cards,
// backgrounds and projects, read from the bits the flag setters store (flagtableRT.h for spots and
// windows) and, for a window's visibility, modified mark and collapsed state, from the open window. Also
// the visible of the menu bar, the message box and the help balloons, and the disabled of one picture
// filter of a graphic. Every answer is "true" or "false". Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t propflags(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);

// The flag of the resolved object into *flag: 0, 2 (an object kind without that flag), 43 (a spot,
// window or menu item without it) or 205 (sharedHilite of a spot that is no background button).
int16_t objectflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag);

// The phrase of a visible that names no object, *[the] visible of [the] menuBar*, *of msg [window|box]*,
// *of help [balloon]* or *of balloon*, read alike by the getter and the setter: 0 with *which atom_menubar,
// atom_message or atom_balloon (help and balloon alike) and *count the atoms up to the phrase's end;
// kErrChunkNoOf for a missing "of", `other` when the word after it names none of them.
int16_t visiblephrase(const Atom* atom, int16_t other, int32_t* which, int32_t* count);

// True at "graphic"/"grc", or "card"/"background" followed by "graphic".
bool isgrcont(const Atom* atom);
// Which picture filter a phrase names: filter `number` (from 1), or the one called `name` when `byname`.
struct FilterChoice {
    int32_t number = 0;
    bool byname = false;
    Str255 name{};
};

// The phrase of one picture filter of a graphic, *[the] disabled of filter f of graphic…*, read alike by
// the getter and the setter: the filter's value chooses the filter (a whole number its number, any other
// value its name), and the reference is resolved and released. 0 with *which, *spot the graphic's record,
// *reference the atoms up to the reference and *count those up to its end; else kErrChunkNoOf for a
// missing "of", `notfilter` when no `filter` follows it, kErrNotAGraphic for a reference that names no
// graphic, `notspot` for one that resolves to no spot, or the expression's or the reference's error.
int16_t filterphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t notfilter,
                     int16_t notspot, FilterChoice* which, SpotBytes* spot, int32_t* reference,
                     int32_t* count);

// A card window's modified mark (false for no window).
int16_t windowmodified(WindowRef window);

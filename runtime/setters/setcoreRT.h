// The back half that the spot, flag, style and geometry setters share once they hold a resolved spot:
// marking the record that holds it changed, deciding whether the change shows (the descriptor's window
// is open and shows the descriptor's card, and the spot is visible or the window shows invisible
// objects), redrawing exactly the union of the spot's old and new drawn extents, and ending the edit of
// a field that was being edited.
//
// A failure to mark a record changed is fatal (module settRT). Main thread only.
#pragma once
#include "runtime/getters/spotreadRT.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ProjectContext;

inline constexpr const char* kSetModule = "settRT";

// Marks the record changed, and the record that holds the descriptor's spot.
void markrecord(ProjectContext* project, int32_t record, const char* function, int line);
void markspot(const ObjectDescriptor* desc, const char* function, int line);

// The table's record of the descriptor's window into *live when that window shows the descriptor's card.
bool showscard(const ObjectDescriptor* desc, WindRecord* live);
// Whether a change of the spot is drawn: its card is shown and the spot is visible or the window shows
// invisible objects.
bool spotredrawn(const ObjectDescriptor* desc, const SpotBytes& spot);
// The spot's drawn extent now (the zero rectangle when it is gone).
Rect spotextent(const ObjectDescriptor* desc);
// Redraws the union of `old` and the spot's drawn extent now in the window that shows it.
void redrawspot(const ObjectDescriptor* desc, const Rect& old);
// While the descriptor's card is shown: disposes of the live native controls it names and redraws it
// (the lowflush hook; `all`: every control, else tabs and pop-up menus), so that the next draw builds
// them from the changed records. Called after the change is written into the spot list, since the
// spot's record there loses its control.
void flushcontrols(const ObjectDescriptor* desc, bool all);
// The native control of the spot, on a card that is shown, built again in the spot's settings (the
// controlwidth hook) and, when the spot's autoWidth flag is set, the spot made as wide as the control
// wants; its left, top and height stay. *s is read back from the list. False when the card is not
// shown or no control could be measured: the caller flushes the control then.
bool fitcontrol(const ObjectDescriptor* desc, SpotBytes* s);

// The spot's name (its first 255 bytes); the width of a text, and of the spot's name, in the spot's
// text font, size and face, measured in the current port (whose text settings are kept).
void spotnametext(const SpotBytes& s, Str255 name);
int16_t spottextwidth(const SpotBytes& s, ConstStr255Param text);
int16_t spotnamewidth(const SpotBytes& s);

// After the descriptor is released: ends the edit of the field it named when that field is being
// edited (the answer of putting it down), else 0.
int16_t endedit(bool editing);
// Whether the descriptor names the field open for editing.
bool editingfield(const ObjectDescriptor* desc);

// A list field's style or multicolumn flag changed: on gives the spot a fresh list of the style built
// from its text when the descriptor's window is the current card window (elsewhere its list only goes,
// for the next drawing to make anew); off lets its list go. The spot's list reference changes in place.
void switchlistmode(SpotBytes* s, const ObjectDescriptor* desc, bool on, int16_t style);

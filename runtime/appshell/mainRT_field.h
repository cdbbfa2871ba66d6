// Field editing sessions: at most one field is open for editing at a time (it has the caret and
// receives typed keys); it gets "openField" when it opens and "closeField" or "leaveField" when it
// closes. Beside it at most one text graphic is being edited and one bitmap painted.
//
// The open field's state: its index `mainglobals.appshell.openfield` (-1 none) in the spot list
// `openfieldlist`, its text instance `openfieldtext` (also the current text `curtext`), the flag that
// its text changed `openfieldchanged` (it decides "closeField" against "leaveField"), `openfieldlocked`
// (opened for selection only), and the card record and project to mark changed when it closes
// changed. The drawing reads the same field, its window and its layer's colour table from
// `mainglobals.rendering.live.field`; every routine here keeps the two in step.
//
// Text fields (styles 300, 301) keep their text instance in their spot record (`textinstance`) while
// their card is shown, open or not: their text goes back into the record when it is marked changed
// ('DIRT') and the record is needed (`putdownwerecs`: leaving a card with dispose, saving without).
// List fields (302, 303) get an instance when they open; it is packed back and disposed when they close.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"
#include "runtime/seams/TextEngineSeam.h"

#include "runtime/valuecore/intlRT_chunks.h"

#include <cstdint>

class FieldSeam;
struct ObjectDescriptor;
struct WindRecord;

// ---- opening and closing the field ----
// Opens entry `index` (from 0) of the spot list in the window and sends "openField": the send's
// result; 0 and nothing else when a field is already open. A field whose "openField" handler closed
// it is opened again, without a message.
int16_t putupfield(WindowRef window, Handle list, int16_t index);
// Opens the field without a message: the message box's text goes inactive, the field gets its text
// instance, active, and is redrawn. Nothing opens in a window without a table record.
void putupfieldutil(WindowRef window, Handle list, int16_t index);
// Closes the open field with "closeField" (its text changed: the card record is marked changed) or
// "leaveField": the send's result, 0 when no field was open. A field the handler opened again is
// closed at once, without a message.
int16_t putdownfield();
// Closes the open field without a message: its instance inactive with the caret at the end, a list
// field's text packed back and its list rebuilt, the field redrawn.
void putdownfieldutil();
// What the text engine drew of the open field (its view) goes to the screen at the window's timed
// flush: the engine draws into the window's buffer without marking it.
void flushfield();
// The open field's caret blinks (the idle step), and what changed goes to the screen.
void idlefield();
// The caret turn of the text graphic being edited.
void idlegraphic();
// The desktop's input method composes inside the open field: each waiting composition update goes to
// its text (a composition for a window without an open field is dropped).
void checkpreedit();
// The open field's selection and text for the chunk functions (false when no field is open), and its
// selection set and drawn.
bool openfieldselection(OpenFieldSelection* out);
void setopenfieldselection(int32_t start, int32_t end);
// The open field's text shows its caret and selection (active) or hides them, when the program comes
// to the front or goes behind another.
void activatefield(int16_t active);
// The text engine's inline input changed an instance's text: the open field (unless locked) takes
// `flag` as its changed flag, and the instance is marked changed. 0.
int16_t setfieldel(WEReference we, int16_t flag);

// ---- packing text back ----
// A text field's instance: the open field closed first (with its message; a non-zero result is
// answered at once), the caret to the end, the text packed into the record when marked changed; with
// `dispose` the instance goes and the record forgets it, without it the changed mark is cleared. 0 for
// other spots.
int16_t putdownspotwerec(uint8_t* spot, int16_t dispose);
// Every text field of the list as putdownspotwerec, without closing the open field: disposing the open
// field's instance leaves no field open. 0.
int16_t putdownwerecs(Handle list, int16_t dispose);
// putdownwerecs of the record's card and background spots: what the card window's fields hold goes
// into their records (before a save, without dispose; when the card is left, with it).
void putdowncardwerecs(const WindRecord* record, int16_t dispose);
// putdownwerecs with dispose of the card and background spots of every card window, each window's
// port flushed at the limited rate after: what the text services setters do, so that every field
// gets a new instance under the new setting.
void putdownallwerecs();

// ---- text graphics and painting ----
// Ends the editing of the text graphic: its text packed into its record, its instance disposed, its
// area redrawn.
void putdowngraph();
// The text of the text graphic being edited packed into its record (a text handle made when it has
// none), the graphic staying open. Text typed since it was last packed marks its card or background
// record changed, so that a save made while it was open does not leave the later typing unsaved.
void packgraph();
// Makes the text graphic being edited as high as its text (plus the frame's width and height when it
// shows), its width kept: the old and the new area redrawn and the instance laid out in the new text
// rectangle. Nothing when its height is already right or none is open.
void calgraphrect();
// Draws the text graphic being edited again in its window, over its whole area: what a key or an edit
// of its text changed shows even when its height stayed. Nothing when none is open.
void redrawgraph();
// Ends the painting of the bitmap and the editing of the text graphic, and redraws the current window
// when either ended: 0 (the painting's result once painting exists).
int16_t putdownmodes();

// ---- object references ----
// Whether the descriptor names the open field, the text graphic being edited or the bitmap being
// painted (same index, spot list and window): 1 or 0.
int16_t readisfield(const ObjectDescriptor* desc);
int16_t readisgraph(const ObjectDescriptor* desc);
int16_t readisbmap(const ObjectDescriptor* desc);
// Whether it names a text field of the card its window shows now that has a text instance: 1 or 0.
int16_t readhaswerec(const ObjectDescriptor* desc);
// The text instance of the text field it names, 0 otherwise or when it has none.
WEReference getreadwerec(const ObjectDescriptor* desc);
// Redraws the named spot's drawn bounds in its window (or, for a descriptor of no spot, the window
// object's stored rectangle): 0.
int16_t drawread(const ObjectDescriptor* desc);
// drawread after a put into the object: without a screen its area is left due in its window
// (leavedue), drawn once with whatever else the script changes there before anything reads it.
int16_t drawreadchanged(const ObjectDescriptor* desc);

// ---- the open field for one operation ----
// Makes entry `index` of the list in the window the open field without a message and without
// activating its text: its text loaded into its instance (kept in the record of a text field), the
// window's colour table, card record and project noted. For a click on a scroll bar or the text tool,
// which put it back themselves. Nothing opens in a window without a table record.
void setopenfield(WindowRef window, Handle list, int16_t index);
// No field is open any more (the list and the window stay noted); nothing is packed or sent. The
// field is redrawn as a field that is not open (without the focus ring of the open field).
void clearopenfield();
// Moves the text of the text field at entry `index` of the list to the scroll `value` (at least 0):
// the stored scroll, and the destination of the instance `we` (0: the field keeps none) so that its
// top lies `value` pixels above `top`, the top of the band the field shows its text in. The field is
// redrawn in the current card window. 1 when the text moved, else 0. The mouse wheel and the field
// scroll bars scroll through it.
int16_t scrollfieldtext(Handle list, int16_t index, WEReference we, int32_t top, int32_t value);

// ---- the browse click ----
// A browse click at `where` (card coordinates) on the unlocked text field at entry `index` of the
// list: opens the field when it is not the open one, then gives the click to its text (the caret,
// and the selection while the mouse is dragged). The result of opening it, or 0.
int16_t clickfield(WindowRef window, Handle list, int16_t index, Point where, uint16_t modifiers);

// Scrolls the open field so that the line of its selection's start shows: a line above or below the
// view comes to the view's middle, the scroll kept between 0 and the text's height beyond what the
// field shows; the stored scroll follows and the field is redrawn. Nothing for a line in view.
void selview();

// The field seam of the shell: the field editing above, the rest the object references' own.
FieldSeam& shellfields();

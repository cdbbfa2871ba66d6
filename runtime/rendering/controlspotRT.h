// The live platform controls of native-control button spots, from birth to death. A control is made
// (or refreshed) from its spot's record when the spot is drawn or clicked (`docontrolup`), put out of
// sight again afterwards (`docontroldown`: parked at kEmptyControlRect, disposed for a pop-up menu, or
// left live on the card for a default push button and the controls that want idle time), disposed with
// its content (`dumpspotcontrol`) and, before a card is left or a window closes, its value and range
// written back into its spot (`putdowncontrols`).
//
// A control's reference constant is its spot's id, negated for a background spot; its properties of
// creator 'DAVA' are 'SHnd' (the spot list being drawn when it was made), 'SpID' (the spot's id), 'Rect'
// (where it was last put), 'Anim' (whether it may animate), 'Conf' (the stamp of the spot settings it
// was built from: a spot whose settings changed gets a new control) and, in a metal window, 'Metl' (the
// erase its draw handler gives the port, controlprocsRT.h). Controls live in window
// coordinates: a spot's card rectangle is moved by the window's scroll. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ThemeControlInfo;
struct IconImage;

// The rectangle at which a control out of sight is parked.
inline constexpr Rect kEmptyControlRect{-30000, -30000, -30000, -30000};
inline constexpr OSType tagConf = FourCC("Conf");
// Where a builder placed the spot's control, from the spot's top-left corner, when that differs from
// the spot's bounds (a pop-up at its best width, a segmented control at its best size).
inline constexpr OSType tagPlac = FourCC("Plac");

// The platform control definition a button kind is shown with (Controls.h); 0 for kinds 224 and 227,
// which have no control.
int16_t controlprocfor(int16_t kind, bool autohilite);
// The minimum, maximum and value a spot's control shows, and the part it hilites with.
struct PreparedValues {
    int16_t minimum = 0, maximum = 0, value = 0, hilitepart = 10;
};
PreparedValues preparedvalues(const SpotRecord* spot);

// Makes or refreshes the spot's control in the current card window from the record: kind, range and
// value, title (the name when showName is set), hilite, enabled state, size data, visibility (hidden for
// a card spot while the background is edited, always shown while a picture is captured). A legacy
// button becomes a native control first (make4spot). An autoBackground spot's control (and each button
// of its radio group) gets the colour procedure Pfindbehindcolor; chasing arrows get the draw handler
// of their theme background, and every control of a metal window the metal one (controlprocsRT.h).
// The copy of the spot takes the control; the control, or 0 when none can be made (no window, kinds
// 224 and 227).
ControlRef docontrolup(SpotRecord* spot, int16_t background);
// Puts the control out of sight after a draw or a click, by its kind (see above).
void docontroldown(SpotRecord* spot);
// Disposes of the spot's control (the spot's area invalidated); the spot's controlref is 0 afterwards,
// except for the control a click is tracking, which is rebuilt in place with fresh values and the
// rebuilt flag (mainglobals.rendering.trackedrebuilt) raised.
void dumpspotcontrol(SpotRecord* spot);
// For each version-4 button of the list with a control: its minimum, maximum and value into the spot,
// then the control disposed. The list's records are written back.
void putdowncontrols(Handle spots);
// Disposes of the live controls the descriptor names so that the next draw builds them again, and
// redraws the object: a window's (its card list, then its background list), a card's or a
// background's (each spot invalidated first), or one spot's (in its own window, made current for the
// moment; redrawn when visible or while the window shows invisible objects). `all`: every control,
// else only those of tabs and pop-up menus. The answer: 0, or the pen level of the window's port when
// its pen is hidden (nothing redrawn then); 0 for a descriptor without a window.
int16_t lowflush(const ObjectDescriptor* desc, bool all);
// After a magic user property of the button spot the descriptor names was set by name, in the spot's
// window, made current for the moment: a live combo box or search field of that window takes the new
// items in place (the spotlive replaceitems hook) and is stamped with the new settings, so that what
// is typed into it stays (kMagicItemsReplaced); any other kind but a pop-up menu has its control
// disposed, built anew, put down, and *bounds set to where its builder placed it, in card
// coordinates (kMagicBuiltAt). kMagicNotRebuilt, with nothing done, for a pop-up menu, a spot of no
// live window, a combo box or search field without a live control, or no control made.
int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds);
// The width the spot's control wants in the spot's text font and size, as the font user properties
// settle them (OverrideControlFont, which may change the spot's font fields and define "__textFont"):
// in the spot's window, made current for the moment, its live control is disposed, built again,
// measured (CalculateOurOwnControlRect, at least kMinControlWidth) and put out of sight. False when
// the descriptor names no spot of a live window or no control can be made.
bool controlwidth(const ObjectDescriptor* desc, int16_t* width);
// Lays the radio group's `count` member buttons out inside the rectangle: stacked when it is taller
// than 9/5 of a row (the text size + 4, at least 18), else side by side by their best widths; shown
// when the rectangle is not empty, hidden otherwise.
void mapRadioGroupMembers(const SpotRecord* spot, uint16_t count, const Rect* r);

// The rectangle the control wants for the text font and size, at least 24 pixels wide: its best
// rectangle (GetBestControlRect), a pop-up or bevel button measured with its menu, one without items
// given its title as its only item. Empty for no control.
inline constexpr int16_t kMinControlWidth = 24;
void CalculateOurOwnControlRect(ControlRef control, Rect* r, int16_t font, int16_t size);

// The columns of the spot's live data browser as the flat theme draws them, at most `room`: titles
// into `titles`, each column as wide as its maximum width (its minimum when larger); the count.
struct ThemeBrowserColumn;
int16_t browsercolumns(const SpotRecord* spot, ThemeBrowserColumn* columns, Str255* titles, int16_t room);

// Draws the buttons of the spot's radio group where they are laid out, in the flat theme, each with its
// title and value and the state and font of `info`; false when the spot's control is no radio group
// with buttons (the spot is then drawn as one radio button).
bool drawradiogroup(const SpotRecord* spot, const ThemeControlInfo* info);

// ---- window-wide hiding and idle animation ----

// Hides every live control of the window (card list, then background list) before the program paints
// over it: combo boxes and search fields are hidden where they stand, a pop-up menu's control goes to a
// 20-pixel strip at (-30000, -30000) of its width, the others are parked. A list whose controls were hidden
// has its card or background record marked changed. Nothing for a null window or one not in the window
// table.
void SquashControls(WindowRef window);
// Brings back the controls that live on the card (a default push button, the controls that want idle
// time and do not touch a window scroll bar; a relevance bar wherever it lies), remade when the platform
// lost them; card controls stay hidden while the background is edited. With `invalidate`, their
// rectangles are invalidated. Nothing with no window open or while an activation redraw is pending.
void UnsquashDefaults(const WindRecord* record, bool invalidate);
// When the window's hilite changes: hides the visible controls that animate (combo boxes and search
// fields where they stand, the others parked); controls with the default flag stay.
void SquashThrobbers(const WindRecord* record);
// Starts or stops the animation (control data 'anim') of the list's idle controls other than push
// buttons; nothing while the program prints.
void setcontrolidle(Handle spots, bool on);
// The idle animation of the indeterminate bars and chasing arrows that live on the card: a timer task
// steps the frame they all show (`throbberframe`) every kThrobberStepMs and redraws each one that
// animates (its live control shown and not parked, its 'anim' data not false, its window in the browse
// tool with idleControls set, dontIdleControls clear and nothing printing). The task stays armed only
// while one animates; putting up the control of either kind (`docontrolup`) and `setcontrolidle` with
// on arm it again.
inline constexpr int32_t kThrobberStepMs = 100;
uint16_t throbberframe();

// ---- the content of bevel buttons, round buttons and image wells ----

// Gives the control the content the spot's icon field and content type name (kControlContentTag): the
// icon family of that id for types 0, 1 and 5 (the project's, then the shared project's, then the
// application's 'icns' resource), a colour icon for 2 (the project's 'cicn', then the application's), a
// picture for 3 (the application's 'PICT', its frame collapsed when inverted) and for 4 (the icon as a
// picture, GetIconAsPICT); nothing for an icon field of 0, the types 6 to 15 or an icon not found. A
// control that had content loses it first.
void setspotcontent(const SpotRecord* spot, ControlRef control, int16_t contenttype);
// Disposes of the control's content and clears it; nothing for a control without one.
void disposecontent(ControlRef control);
// The control's content ready for drawing: an icon family or colour icon decoded into *image, or the
// picture (the control's own, not a copy) into *picture; false when it has none.
bool contentgraphic(ControlRef control, IconImage* image, PicHandle* picture);

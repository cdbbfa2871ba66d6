// The native controls of button objects in the card layout editor: building a button object's control
// from its SpotRecord, drawing it once into the current port, taking it down and disposing of it, the
// background a control takes from what lies behind it, and the builders of the styles whose content
// comes from text (pop-up menus, tabs, segments, group boxes, combo boxes and search fields).
//
// The runtime's native controls (runtime/rendering controlspotRT, controlfontRT, controlprocsRT and
// buttonRT, runtime/mousetools ctlbuildRT) build and draw these controls for the player; the routines
// here call them with the editor's differences: the layout window stands as the runtime's current card
// window while they run (its card and background objects, the layer being edited), the drawing is cut
// to the layout window's interior unless the card is printed or drawn into a picture, every control
// leaves the view after its drawing, the combo box gets no item list, a data browser gets a plain push
// button, OverrideControlFont keeps the control font by name in the "__textFont" user property, and
// getheme reads the theme brush from the edited window's record.
//
// Objects are SpotRecords of an object array (a layer's list, index 0 at the back). A control's
// reference is its object's id, negated for an object of the background. Between drawings a control
// stays in its object's control field, hidden and parked at kEmptyControlRect. Main thread only.
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

namespace pellamy {

struct DeskEntry;

// The slots of the editor's callback table (procsMP.h) that hold this file's routines.
inline constexpr int16_t kFindBehindColorSlot = 68, kDetachSuiteMembersSlot = 69, kComboBoxHandlerSlot = 144,
                         kSearchFieldHandlerSlot = 145;

// ---- building controls ----

// Makes the object's control in the layout window, or refreshes the one it has, from its record
// (title, value, range, font, content, menu, colour procedure, rectangle) and stores it in the
// object's control field. `onbackground`: the object lies in the background's array. A button without
// the version-4 control flag first gets its style's first range and value. The control, or 0 when none
// can be made (no layout window, styles 224 and 227, a builder's failure).
ControlRef docontrolup(SpotRecord* object, bool onbackground);
// The editor's builders by style, as the runtime's docontrolup asks for the styles whose controls have
// builders of their own: push, bevel, pop-up, tabs, segmented, combo box and search field; a data
// browser (229) gets a plain push button. Made hidden at kEmptyControlRect in the layout window; 0 when
// none can be made. Pellamy's start-up installs it as the builder the runtime's controls call.
ControlRef buildeditorcontrol(SpotRecord* object);
// The push and bevel buttons. `title` is the object's name when showName is set, else empty; `name`
// the object's name.
ControlRef BuildPushButton(SpotRecord* object, const std::string& title);
ControlRef BuildBevelBtn(SpotRecord* object, const std::string& title, const std::string& name);
// The icon action of icon families taken from resources: the member's handle no longer belongs to its
// resource; 0. (The platform's resource calls give handles that belong to no resource.)
OSErr DetachSuiteMembers(ResType type, Handle* member);

// The bevel fields of a version-4 bevel button (205); the readers answer 0 for any other object.
// Behaviours are the runtime's kBevelPush, kBevelToggle, kBevelSticky and kBevelPopup (ctlstyleRT.h).
int16_t getBevelStyle(const SpotRecord* object);
void setBevelStyle(SpotRecord* object, int16_t style);
int16_t getBevelBtnBehavior(const SpotRecord* object);
// Push, toggle and sticky remove an empty "popupData"; the pop-up behaviour makes sure the object has
// one; any other code counts as push. The value becomes 0, the offset-contents bit stays.
void setBevelBtnBehavior(SpotRecord* object, int16_t behavior);
int16_t getBevelButtonOffsetContent(const SpotRecord* object);
// Sets or clears the offset-contents bit; the value becomes 0.
void setBevelButtonOffsetContent(SpotRecord* object, int16_t on);

// ---- drawing controls ----

// Draws one button object (`object`, the copy of entry `index` of `list`) with its control: built,
// drawn once into the current port with the system's appearance (with its focus ring when the object
// asks for one) and taken down again. Onscreen the drawing is cut to the layout window's interior and
// skipped (the control still taken down) when the object lies outside it; printing or drawing into a
// picture draws it wherever it lies. The port's clip is as before afterwards.
void DrawNewControlSpot(SpotRecord* object, Handle list, int16_t index);
// An image well: as DrawNewControlSpot; without an icon its interior is painted with the button-face
// brush when an empty image well of the platform draws a white interior (probed once per run).
void DrawImageWellBtn(SpotRecord* object, Handle list, int16_t index);
// Whether an empty image well, drawn into a 64 by 64 world of depth 16 over the window background
// brush 15, shows a pure white pixel at (32, 32); false when the world cannot be made.
bool emptywellwhite();
// The drawing entry of a button style: DrawNewControlSpot for the native-control styles, DrawImageWellBtn
// for the image well (211); null for the styles the layout window draws otherwise (200, 202, 208, 224
// and 227 to 229) and for any other style.
using ControlDrawEntry = void (*)(SpotRecord* object, Handle list, int16_t index);
ControlDrawEntry controldrawentry(int16_t style);
// The theme brush of the background of the window the entry shows, from its window record (the
// layout window's edited window record); a failure to read the record is fatal.
int16_t getheme(const DeskEntry* entry);
// Whether the platform's appearance drawing is present.
bool hasAppearanceMgr();

// ---- taking controls down ----

// Hides the object's control and parks it; the control stays in the object's control field.
void docontroldown(SpotRecord* object);
// Disposes of the object's control with its menu and content and clears the control field; the
// control the layout editor is tracking is rebuilt in place instead (and the runtime's rebuilt flag
// raised).
void dumpspotcontrol(SpotRecord* object);
// For every object of the array with a control: its control's minimum, maximum and value into the
// object, then the control disposed. The array's records are written back.
void putdowncontrols(Handle list);
// The container behind object `*index` of `*list` (a filled shape graphic without alternate data, a
// tabs, image well, secondary group box, placard or header button; a card object is also searched for
// in the whole background): true with *list and *index naming it, else false and both unchanged.
bool spotparent(Handle* list, int16_t* index);
// The colour procedure of autoBackground controls (callback slot 68): for the set-up-background
// message the background of the object's container or the window; 0 when it set one, 1 when the
// standard background applies, -30599 for an invalid control.
OSStatus Pfindbehindcolor(ControlRef control, int16_t message, int16_t depth, bool iscolor);
// Redraws the objects in front of the object's control (for a background object every later
// background object and then the card's), only where they meet its bounds.
void redrawinfront(SpotRecord* object);
// The object's bounds, inset by its pen size when it is a classic button that shows its frame.
void buttonrect(const SpotRecord* object, Rect* out);

// ---- pop-up menus, tabs, segments and text controls ----

// The object's pop-up menu from "popupData" (items split at ";" and returns, or the resources of a type
// for a five-byte text led by 0xA8), titled with `name`, with the first free menu id from 20000:
// *value is the first item equal to the name (case and diacritics ignored), else 1; *id the menu's id.
// The caller owns the menu; 0 when none can be made.
MenuRef populateMenu(SpotRecord* object, ConstStr255Param name, int16_t* value, MenuID* id);
// Adjusts a control font record from the object's user properties: "aquaFont" ("name,size") overrides
// the font (and the object's text font and size); a named font at an explicit size is found by the
// name kept in "__textFont", which is defined when missing (the project marked changed) and rewritten
// with the record's final font.
void OverrideControlFont(SpotRecord* object, ControlFontStyleRec* record);
// The rectangle a pop-up control needs for its menu in the font and size: its top and left kept, its
// best height, the menu's width plus 22 (at least 24). Unchanged for a control without menu or title.
void CalculateOurOwnControlRect(ControlRef control, Rect* r, int16_t font, int16_t size);
// The event handlers of the editor's combo boxes and search fields (callback slots 144 and 145): every
// event is passed on (eventNotHandledErr), so that the control's standard handling runs.
OSStatus PappMPComboBoxHandlerProc(EventHandlerCallRef call, EventRef event, void* data);
OSStatus PappMPSearchFieldHandlerProc(EventHandlerCallRef call, EventRef event, void* data);
// The group boxes (220 primary, 221 secondary): a pop-up group box with "popupData", a check-box group
// box with "checkbox", else plain; the record's range and value follow the kind.
ControlRef BuildGroupBox(SpotRecord* object, const std::string& title);
// Tabs from "tabData" and segments from "segmentData": a line each (label, then optionally a tab
// character and an enabled field, another and an icon field).
ControlRef BuildTabs(SpotRecord* object);
ControlRef BuildSegmentedControl(SpotRecord* object);
// The combo box (its name as its text, no item list) and the search field. `offscreen`: made at (0, 0)
// without handlers and not added to the window, for a picture of the card.
ControlRef BuildComboBoxControl(SpotRecord* object, bool offscreen);
ControlRef BuildSearchFieldControl(SpotRecord* object, bool offscreen);

}  // namespace pellamy

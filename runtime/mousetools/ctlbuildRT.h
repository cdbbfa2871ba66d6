// The control builders: the platform control (Controls.h) behind a native button spot, made in the
// current card window from the spot's record, its name and its magic user properties ("popupData",
// "tabData", "segmentData", "columnData"). `buildnativecontrol` picks the builder of the spot's style;
// the richer kinds have builders of their own, which also write results back into the spot (values,
// range, and for some kinds the bounds or the text font). The caller owns the control it gets: it sets
// its reference, moves it into place and shows it (the controls are made hidden, at the parking
// rectangle, unless said otherwise). Every builder answers 0 when the control could not be made, and
// then leaves nothing of it behind. Main thread only; no state.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Controls.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <string>
#include <vector>

// The menu id a pop-up button takes when it has no menu: it names none.
inline constexpr int16_t kNoPopupMenuID = -12345;
// The height of a pop-up button's control.
inline constexpr int16_t kPopupControlHeight = 20;

// The lines of a magic user property of the spot: split at every return, an empty line giving an
// empty entry and a final return adding none. Empty when the spot has no such property.
std::vector<std::string> magiclines(const SpotRecord* spot, const char* property);

// The builder of the spot's style (its title from its name when showName is set); 0 for a spot that is
// no native button or when the control cannot be made. `offscreen`: for a card capture (search fields
// and combo boxes are made at the origin, without their handlers and menus).
ControlRef buildnativecontrol(SpotRecord* spot, int16_t offscreen);
// The definition of the spot's style among the kinds without a builder of their own (a slider's, a
// round button's, a group box's, …); 0 for the other styles.
int16_t nativecontrolproc(const SpotRecord* spot);
// The width of the text (MacRoman, cut at 255 bytes) in the spot's font, size and face; the port's own
// text style stays.
int16_t spotstringwidth(const SpotRecord* spot, const std::string& text);

// The builders of the richer kinds. title is the spot's name when its showName flag is set, else empty;
// name is the spot's name.
ControlRef BuildPushButton(SpotRecord* spot, const std::string& title);
ControlRef BuildBevelBtn(SpotRecord* spot, const std::string& title, const std::string& name);
ControlRef BuildPopup(SpotRecord* spot, const std::string& title, const std::string& name);
// A group box (primary for 220, secondary for 221): with "popupData" one whose title is a pop-up of
// those items (the item chosen as populateMenu gives it; its font the spot's text font and size as the
// font user properties settle them; the spot's range 1 to the item count, its value the item chosen);
// else with "checkbox" one whose title is a check box showing the spot's value (its range 0 to 3);
// else a plain one (range 0 to 1, value 0). A kind that cannot be made falls back to the next.
ControlRef BuildGroupBox(SpotRecord* spot, const std::string& title);
ControlRef BuildTabs(SpotRecord* spot);
ControlRef BuildSegmentedControl(SpotRecord* spot);
ControlRef BuildSearchFieldControl(SpotRecord* spot, int16_t offscreen);
ControlRef BuildComboBoxControl(SpotRecord* spot, int16_t offscreen);

// The live control of a combo box or search field spot takes the items of its changed "popupData" in
// place, as its builder would have given them (a combo box's list its lines, a search field's menu
// the items pop-up menus read): every item removed, then the new ones appended; a combo
// box's maximum and the spot's maximumValue become their count (the control's at least 1), a search
// field shows its search icon only with items. Its text, focus and bounds stay. Nothing for another
// kind or an invalid control.
void ReplaceControlItems(SpotRecord* spot, ControlRef control);

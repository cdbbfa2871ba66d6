// The control builders (see ctlbuildRT.h).
#include "runtime/mousetools/ctlbuildRT.h"

#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ThemeControls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/mousetools/browserRT.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kPopupArrowRoom = 32;  // a pop-up button's arrows and margins beside its text
// The floor applies only to a spot with the auto width flag; without the flag BuildPopup keeps the
// spot's own width, however narrow it is.
constexpr int16_t kMinPopupWidth = 24;
constexpr int16_t kSegmentMargin = 16, kSegmentHeight = 24;  // a segment's room beside its label
// The button styles of this file beyond the ones spotpredRT names.
constexpr int16_t kPushStyle = 201, kImageWell = 211, kRelevanceBar = 216, kLittleArrows = 217,
                  kChasingArrows = 218, kDisclosureTriangle = 219, kPlacard = 223, kWindowHeader = 225,
                  kListHeader = 226, kSeparator = 228;
// A window of the scrolling style gives combo boxes no completion; the others get auto-completion,
// auto-disclosure and an auto-sized list.
constexpr uint32_t kComboBoxAttributes = 11;
constexpr OSType kComboAttributesTag = FourCC("cbat"), kDescriptiveTextTag = FourCC("dtxt"),
                 kContentTag = FourCC("cont"), kSearchAttributesTag = FourCC("satt");
// The content types a push button's icon is looked for by: an icon family, then a colour icon.
constexpr int16_t kPushIconFamily = 0, kPushColourIcon = 2;
// These are bits of one attribute word. BuildSearchFieldControl composes the whole word, while
// ReplaceControlItems changes just the icon bit and leaves the cancel bit as it finds it.
constexpr uint32_t kSearchCancelAttribute = 1, kSearchIconAttribute = 2;
// The range of a check-box group box and of a plain one.
constexpr int16_t kGroupCheckMaximum = 3, kGroupPlainMaximum = 1;

WindowRef window() {
    return mainglobals.appshell.currwind.window;
}

// The style is read by offset from the raw bytes of the window record, so the handle and its size
// are checked first. An invalid handle or a record shorter than a WindObject gives 0 instead of a
// read past its end.
int16_t windowstyle() {
    const Handle w = mainglobals.appshell.currwind.windata;
    if (!validhandle(w) || GetHandleSize(w) < Size(sizeof(WindObject))) return 0;
    return peek16(HandlePtr(w), offsetof(WindObject, style));
}

// The name is cut at 255 bytes, the most that the length byte of a Pascal string can express, so
// titles, menus and edit texts made from it all see the same text.
std::string spotnametext(const SpotRecord* spot) {
    return handletext(spotname(spot)).substr(0, 255);
}

// Longer text is cut without notice at 255 bytes. The first byte of `out` holds the length and no
// zero byte is written at the end, so the result must not be passed on as a C string.
void pstring(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

// The lengths are compared first, so the loop cannot run past the end of `b`. The casts to uint8_t
// matter because tolower is undefined for the negative values a plain char can have.
bool equalnocase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t k = 0; k < a.size(); k++)
        if (std::tolower(uint8_t(a[k])) != std::tolower(uint8_t(b[k]))) return false;
    return true;
}

// A decimal field (0 when it is not a number), or, when that is 0 and the field is four characters,
// those characters as a four-character code.
int32_t iconvalue(const std::string& field, bool fourchars) {
    char* end = nullptr;
    // strtol stops at the first character that is not a digit, so "128x" gives 128 and "abcd"
    // gives 0. With `fourchars` set, "abcd" then becomes 0x61626364, its first character in the
    // highest byte.
    const long v = std::strtol(field.c_str(), &end, 10);
    if (v == 0 && fourchars && field.size() == 4)
        return int32_t(uint32_t(uint8_t(field[0])) << 24 | uint32_t(uint8_t(field[1])) << 16 |
                       uint32_t(uint8_t(field[2])) << 8 | uint8_t(field[3]));
    return int32_t(v);
}

// The control is made hidden in the current card window, with the spot's id as its reference
// value, which ties it back to its spot. The result is 0 when no control could be made, and each
// builder must check that before it sets any data.
ControlRef makecontrol(const Rect& bounds, const std::string& title, int32_t value, int32_t minimum,
                       int32_t maximum, int16_t procid, const SpotRecord* spot) {
    return NewControl(window(), &bounds, title, false, value, minimum, maximum, procid,
                      uint32_t(spotid(spot)));
}

// A spot whose style has no size field is given size 0, so the field is never read for a style
// that does not keep one.
void setsize(ControlRef control, const SpotRecord* spot) {
    const int16_t size = hasize(spotbytes(spot)) ? getTabOrArrowOrBtnSize(spotbytes(spot)) : int16_t(0);
    SetControlData(control, 0, kControlSizeTag, sizeof size, &size);
}

// The theme font for the control's size becomes the spot's text font.
void themefont(SpotRecord* spot) {
    // Only size 1 selects the small system font; every other size, and a style without a size,
    // takes the normal one. This changes the spot's record and not the control, so the spot's own
    // font, size and face are overwritten.
    const int16_t size = hasize(spotbytes(spot)) ? getTabOrArrowOrBtnSize(spotbytes(spot)) : int16_t(0);
    setspottextfont(spot, 0);
    setspottextsize(spot, size == 1 ? kThemeSmallSystemFontSize : kThemeSystemFontSize);
    setspottextface(spot, 0);
}

// Items are numbered from 1 in the control, and the bound keeps `k + 1` within an int16_t: the
// last index let through is 32766, which is item 32767. Items already in the control beyond the
// new list stay, which is why ReplaceControlItems empties it first.
void putitems(ControlRef control, const std::vector<std::string>& items) {
    for (size_t k = 0; k < items.size() && k < size_t(INT16_MAX); k++)
        SetControlDataText(control, int16_t(k + 1), kControlItemTitleTag, items[k]);
}

void setenabled(ControlRef control, int16_t item, bool enabled) {
    const uint8_t on = enabled ? 1 : 0;
    SetControlData(control, item, kControlItemEnabledTag, 1, &on);
}

// The spot's pop-up menu (populateMenu: the items of "popupData" split at semicolons and returns, with
// their metacharacters), titled with the name, the item chosen checked; `selected` the item chosen:
// the spot's value when its hilite is not shared (its name then becomes that item), else the item
// equal to the name ignoring case, else 1. 0 when the spot has no items.
MenuRef popupmenu(SpotRecord* spot, const std::string& name, int16_t* selected) {
    Str255 title;
    pstring(name, title);
    MenuID id = 0;
    // populateMenu must run before the check mark is set, because it is what stores the chosen
    // item in `*selected`. The menu returned belongs to the caller, who disposes of it when no
    // control comes to hold it.
    const MenuRef menu = populateMenu(spot, title, selected, &id);
    if (menu) CheckMenuItem(menu, *selected, true);
    return menu;
}

// The items of a search field's search menu: those of the pop-up menus' "popupData", as they show.
std::vector<std::string> searchitems(SpotRecord* spot) {
    std::vector<std::string> items;
    int16_t selected = 1;
    MenuID id = 0;
    // The menu serves only as a parser, so that a search field splits its items and treats
    // metacharacters exactly as a pop-up does. The chosen item and the menu id it reports are not
    // used.
    const MenuRef menu = populateMenu(spot, reinterpret_cast<ConstStr255Param>("\x00"), &selected, &id);
    if (!menu) return items;
    for (int16_t k = 1; k <= CountMenuItems(menu); k++) {
        Str255 t;
        GetMenuItemText(menu, k, t);
        items.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    // The titles have been copied into `items` by now, so the temporary menu can go; no control
    // ever holds it.
    DisposeMenu(menu);
    return items;
}

// The menu reference itself is passed, under the same tag for bevel buttons, pop-ups and group
// boxes. Once this has been called the builders no longer dispose of the menu, so it must be the
// last step of handing it over and must not be followed by a DisposeMenu.
void setmenu(ControlRef control, MenuRef menu) {
    const uint32_t m = menu;
    SetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof m, &m);
}

// Maps a button style to the control procedure for the styles that need no builder of their own. 0
// means that the style is not in this table, not that it has no native control: push buttons, tabs
// and pop-up menus give 0 here and are built by their own functions.
int16_t procforstyle(const SpotRecord* spot) {
    switch (spottype(spot)) {
    case buttonradio:
        return kControlRadioButtonAutoToggleProc;
    case buttoncheckbox:
        return kControlCheckBoxAutoToggleProc;
    case buttonround:
        return kControlRoundButtonProc;
    case buttonslider:
        return kControlSliderProc;
    case kImageWell:
        return kControlImageWellProc;
    case buttondisclosure:
        return kControlDisclosureButtonProc;
    case buttonscrollbar:
        return kControlScrollBarLiveProc;
    case buttonprogressbar:
        return kControlProgressBarProc;
    case buttonindeterminatebar:
        return kControlIndeterminateBarProc;
    case kRelevanceBar:
        return kControlRelevanceBarProc;
    case kLittleArrows:
        return kControlLittleArrowsProc;
    case kChasingArrows:
        return kControlChasingArrowsProc;
    case kDisclosureTriangle:
        return kControlTriangleProc;
    case buttonprimarygroup:
        // buildnativecontrol sends both group styles to BuildGroupBox before it consults this
        // table, so these two entries serve nativecontrolproc. They name the plain text title form
        // even for a box that is built with a pop-up or a check box.
        return kControlGroupBoxTextTitleProc;
    case buttonsecondarygroup:
        return kControlGroupBoxSecondaryTextTitleProc;
    case buttonpopuparrow:
        // The four directions, each large and then small.
        return int16_t(kControlPopupArrowEastProc + 2 * (getOrientation(spotbytes(spot)) & 3) +
                       (getTabOrArrowOrBtnSize(spotbytes(spot)) == 1 ? 1 : 0));
    case kPlacard:
        return kControlPlacardProc;
    case kWindowHeader:
        return kControlWindowHeaderProc;
    case kListHeader:
        return kControlWindowListViewHeaderProc;
    case kSeparator:
        return kControlSeparatorLineProc;
    default:
        return 0;
    }
}

}  // namespace

// Measures in the current port with the spot's font, size and face, then puts the port's own text
// style back, so a caller may measure in the middle of drawing. Text beyond 255 bytes is not
// counted, since it passes through a Pascal string.
int16_t spotstringwidth(const SpotRecord* spot, const std::string& text) {
    GrafPtr port;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    GetPortTextStyle(port, &font, &size, &face);
    TextFont(spottextfont(spot));
    TextSize(spottextsize(spot));
    TextFace(uint8_t(spottextface(spot)));
    Str255 p;
    pstring(text, p);
    const int16_t w = StringWidth(p);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    return w;
}

// Reads a custom property of the spot as a list of lines, either line end closing a line. Empty
// lines in the middle are kept because the position of a line is its item number, but a final line
// end adds nothing: "a", return, return, "b", return gives "a", "" and "b". A missing, unreadable
// or empty property gives an empty list.
std::vector<std::string> magiclines(const SpotRecord* spot, const char* property) {
    std::vector<std::string> lines;
    Str255 name;
    pstring(property, name);
    Handle value = nilhandle;
    const Handle props = spotuserprops(spot);
    // A result other than zero from prophandutil means the property was not obtained, so `value`
    // is looked at only after a zero result.
    if (!validhandle(props) || prophandutil(props, name, &value) || !validhandle(value)) return lines;
    const std::string text = handletext(value);
    if (text.empty()) return lines;
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

ControlRef BuildPushButton(SpotRecord* spot, const std::string& title) {
    const int32_t icon = spoticonid(spot);
    // The spot's bounds play no part here: the button is made at kEmptyControlRect, as are the
    // bevel buttons, the group boxes and the styles of the general path in buildnativecontrol.
    const ControlRef control = makecontrol(kEmptyControlRect, title, 0, 0, 1, kControlPushButtonProc, spot);
    if (!control) return 0;
    if (icon) {
        // The icon is its icon family (the project's, the shared project's, then the application's
        // 'icns' resource), else its colour icon (the project's 'cicn', then the application's), held
        // by the control as a handle it owns; it shows on the left of the title for right-aligned text
        // and on its right otherwise.
        setspotcontent(spot, control, kPushIconFamily);
        IconImage image;
        PicHandle picture = nilhandle;
        // contentgraphic is called only to learn whether the icon family produced a graphic; the
        // image and picture it fills in are not used. When it finds none, the content is set again
        // as a colour icon.
        if (!contentgraphic(control, &image, &picture)) setspotcontent(spot, control, kPushColourIcon);
        const int16_t placement = spottextalign(spot) == kThemeAlignRight ? kControlPushButtonIconOnLeft
                                                                          : kControlPushButtonIconOnRight;
        SetControlData(control, 0, kControlPushButtonContentPlacementTag, sizeof placement, &placement);
    }
    if (spothasflag(spot, spotflagdefault)) {
        const uint8_t on = 1;
        SetControlData(control, 0, kControlPushButtonDefaultTag, 1, &on);
    }
    return control;
}

ControlRef BuildBevelBtn(SpotRecord* spot, const std::string& title, const std::string& name) {
    const int32_t behaviour = getBevelBtnBehavior(spotbytes(spot));
    const int16_t style = getBevelStyle(spotbytes(spot));
    int16_t proc = style == 0   ? kControlBevelButtonSmallBevelProc
                   : style == 1 ? kControlBevelButtonNormalBevelProc
                                : kControlBevelButtonLargeBevelProc;
    // A toggling or sticky bevel button stays down between clicks: the toggle button.
    if (behaviour == kBevelToggle || behaviour == kBevelSticky) proc = kControlToggleButtonProc;
    int16_t selected = 1;
    // Only the pop-up behaviour gets a menu. It is made from the spot's name and not from the
    // title, because the title is empty when the name is hidden, while the name can still decide
    // which item is chosen.
    const MenuRef menu = behaviour == kBevelPopup ? popupmenu(spot, name, &selected) : 0;
    const bool autoh = spothasflag(spot, spotflagautohilite);
    const int32_t hilite = spothasflag(spot, spotflaghilite) ? 1 : 0;
    // With auto-hilite the maximum is at least 1, so that a click can switch the button on.
    // Without it the stored maximum stands, raised only as far as the present hilite needs: a
    // stored 0 gives 0 with the hilite off and 1 with it on.
    int32_t maximum = std::max<int32_t>(1, peek16(spot, spotcontrolmaxoff));
    if (!autoh) maximum = std::max(hilite, int32_t(peek16(spot, spotcontrolmaxoff)));
    const ControlRef control = makecontrol(kEmptyControlRect, title, hilite, 0, maximum, proc, spot);
    if (!control) {
        if (menu) DisposeMenu(menu);
        return 0;
    }
    if (menu) {
        setmenu(control, menu);
        // The maximum has to be raised before the value is set, since a control holds its value
        // within its range. With five items and item 3 chosen, setting the value first would leave
        // it at the old maximum, which may be 1.
        SetControl32BitMaximum(control, CountMenuItems(menu));
        SetControl32BitMinimum(control, 1);
        SetControl32BitValue(control, selected);
    } else {
        SetControl32BitValue(control, hilite);
    }
    // Its graphic from the icon field by the content type.
    setspotcontent(spot, control, getContentType(spotbytes(spot)));
    // The range is read back from the control, so the record holds what the control really took,
    // whether that is a menu's 1 to its item count or the plain range starting at 0.
    poke16(spot, spotcontrolminoff, int16_t(GetControl32BitMinimum(control)));
    poke16(spot, spotcontrolmaxoff, int16_t(GetControl32BitMaximum(control)));
    poke16(spot, spotcontrolvalueoff, int16_t(menu ? selected : hilite));
    return control;
}

ControlRef BuildPopup(SpotRecord* spot, const std::string& title, const std::string& name) {
    const Rect bounds = spotbounds(spot);
    // The centre is taken from the old bounds before anything is resized, because the new top is
    // worked out from it further down.
    const int16_t centre = int16_t((bounds.top + bounds.bottom) / 2);
    int16_t selected = 1;
    const MenuRef menu = popupmenu(spot, name, &selected);
    const int32_t items = menu ? CountMenuItems(menu) : 0;
    const ControlRef control =
        makecontrol(bounds, title, selected, 1, std::max<int32_t>(1, items), kControlPopupButtonProc, spot);
    if (!control) {
        if (menu) DisposeMenu(menu);
        return 0;
    }
    if (menu) setmenu(control, menu);
    SetControl32BitMinimum(control, 1);
    SetControl32BitMaximum(control, items);
    SetControl32BitValue(control, selected);
    poke16(spot, spotcontrolvalueoff, selected);
    poke16(spot, spotcontrolminoff, 1);
    // A pop-up without items keeps the range 1 to 1 its control has.
    poke16(spot, spotcontrolmaxoff, int16_t(GetControl32BitMaximum(control)));
    // The width the pop-up wants: its widest item and its arrows; its height that of the control, kept
    // on the spot's vertical centre.
    int16_t want = 0;
    // Without a menu `items` is 0 and the loop does not run, so the missing menu is never asked
    // for a title.
    for (int16_t k = 1; k <= items; k++) {
        Str255 text;
        GetMenuItemText(menu, k, text);
        want = std::max(want,
                        spotstringwidth(spot, std::string(reinterpret_cast<const char*>(text + 1), text[0])));
    }
    // The title stands beside the item text, so its width is added and not compared. A widest item
    // of 60 and a title of 40 want 60 + 40 + 8 + 32 = 140 pixels; without a title the same menu
    // wants 92.
    if (!title.empty()) want = int16_t(want + spotstringwidth(spot, title) + 8);
    want = int16_t(want + kPopupArrowRoom);
    Rect r = bounds;
    // The left edge stays put and only the right one moves. The height set next is fixed and is
    // applied whether or not the flag is set.
    if (spothasflag(spot, spotflagautowidth)) r.right = int16_t(r.left + std::max(kMinPopupWidth, want));
    r.top = int16_t(centre - kPopupControlHeight / 2);
    r.bottom = int16_t(r.top + kPopupControlHeight);
    setspotbounds(spot, r);
    // The control was made at the spot's old bounds. It is now moved to the corner of
    // kEmptyControlRect like the other parked controls, but with the new width and height, so that
    // its size agrees with the bounds just stored in the spot.
    const Rect parked{kEmptyControlRect.top, kEmptyControlRect.left,
                      int16_t(kEmptyControlRect.top + kPopupControlHeight),
                      int16_t(kEmptyControlRect.left + (r.right - r.left))};
    SetControlBounds(control, &parked);
    return control;
}

// Tries three forms in order: a pop-up title when the spot has "popupData", a check box when it
// has "checkbox", and a plain text title last. A form that cannot be made falls through to the
// next, so a box whose pop-up has no items can still get its check box. With both properties the
// pop-up wins.
ControlRef BuildGroupBox(SpotRecord* spot, const std::string& title) {
    const bool primary = spottype(spot) == buttonprimarygroup;
    const Handle props = spotuserprops(spot);
    int16_t at = 0;
    const bool haspopup =
        validhandle(props) && findprop(props, &at, reinterpret_cast<ConstStr255Param>("\x09popupData"));
    // The name is a Pascal string whose first byte is its length, 8. The literal is split after
    // the escape because "c" is a hexadecimal digit and would otherwise be read as part of "\x08".
    const bool hascheck = validhandle(props) && findprop(props, &at,
                                                         reinterpret_cast<ConstStr255Param>("\x08"
                                                                                            "checkbox"));
    if (haspopup) {
        Str255 t;
        pstring(title, t);
        int16_t selected = 1;
        MenuID id = 0;
        const MenuRef menu = populateMenu(spot, t, &selected, &id);
        if (menu) {
            const int16_t n = CountMenuItems(menu);
            ControlRef control = 0;
            {
                // The pop-up is made in the port's plain text settings.
                SavedTextStyle kept;
                TextFont(0);
                TextSize(0);
                TextFace(0);
                control = makecontrol(kEmptyControlRect, title, selected, 1, std::max<int16_t>(1, n),
                                      primary ? kControlGroupBoxPopupButtonProc
                                              : kControlGroupBoxSecondaryPopupButtonProc,
                                      spot);
            }
            if (control) {
                setmenu(control, menu);
                ControlFontStyleRec style;
                // The flags name just the two fields filled in here. A further field needs both
                // its value and its mask bit, and OverrideControlFont gets the record before the
                // control does.
                style.flags = kControlUseFontMask | kControlUseSizeMask;
                style.font = spottextfont(spot);
                style.size = spottextsize(spot);
                OverrideControlFont(spot, &style);
                SetControlFontStyle(control, &style);
                SetControl32BitMinimum(control, 1);
                SetControl32BitMaximum(control, n);
                SetControl32BitValue(control, selected);
                poke16(spot, spotcontrolminoff, 1);
                poke16(spot, spotcontrolmaxoff, n);
                poke16(spot, spotcontrolvalueoff, selected);
                return control;
            }
            // The control was not made, so nothing holds the menu and it is released here before
            // the check box or plain form is tried.
            DisposeMenu(menu);
        }
    }
    if (hascheck) {
        // The stored value of the spot becomes the state of the check box. The plain box below has
        // no state and resets that value to 0.
        const ControlRef control =
            makecontrol(kEmptyControlRect, title, peek16(spot, spotcontrolvalueoff), 0, kGroupCheckMaximum,
                        primary ? kControlGroupBoxCheckBoxProc : kControlGroupBoxSecondaryCheckBoxProc, spot);
        if (control) {
            poke16(spot, spotcontrolminoff, 0);
            poke16(spot, spotcontrolmaxoff, kGroupCheckMaximum);
            return control;
        }
    }
    const ControlRef control =
        makecontrol(kEmptyControlRect, title, 0, 0, kGroupPlainMaximum,
                    primary ? kControlGroupBoxTextTitleProc : kControlGroupBoxSecondaryTextTitleProc, spot);
    if (!control) return 0;
    poke16(spot, spotcontrolminoff, 0);
    poke16(spot, spotcontrolmaxoff, kGroupPlainMaximum);
    poke16(spot, spotcontrolvalueoff, 0);
    return control;
}

ControlRef BuildTabs(SpotRecord* spot) {
    static constexpr int16_t kProcs[4] = {kControlTabLargeNorthProc, kControlTabLargeSouthProc,
                                          kControlTabLargeEastProc, kControlTabLargeWestProc};
    const int16_t orientation = getOrientation(spotbytes(spot));
    // An orientation outside 0 to 3 falls back to north. The size is merged into the low bits of
    // the procedure number, so orientation 2 with size 1 gives the large east number with its
    // lowest bit set.
    const int16_t proc = int16_t((orientation >= 0 && orientation < 4 ? kProcs[orientation] : kProcs[0]) |
                                 (getTabOrArrowOrBtnSize(spotbytes(spot)) & 3));
    const std::string title = spothasflag(spot, spotflagshowname) ? spotnametext(spot) : std::string();
    const std::vector<std::string> lines = magiclines(spot, "tabData");
    // The control is given at least one tab even when "tabData" is missing or empty; that single
    // tab is the disabled one set up below.
    const int32_t n = std::max<int32_t>(1, int32_t(lines.size()));
    const Rect bounds = spotbounds(spot);
    const ControlRef control = makecontrol(bounds, title, 0, 0, n, proc, spot);
    if (!control) return 0;
    if (lines.empty()) {
        // One tab without a name, disabled.
        SetControlDataText(control, 1, kControlItemTitleTag, std::string());
        setenabled(control, 1, false);
    }
    for (size_t k = 0; k < lines.size(); k++) {
        // A line holds a title, an enabled word and an icon, separated by tabs, and only the title
        // is required. The first field is read without a check, so SplitAtTabs has to return at
        // least one field even for an empty line.
        const std::vector<std::string> f = SplitAtTabs(lines[k]);
        const int16_t item = int16_t(k + 1);
        SetControlDataText(control, item, kControlItemTitleTag, f[0]);
        const int32_t icon = f.size() > 2 ? iconvalue(f[2], getContentType(spotbytes(spot)) == 5) : 0;
        if (icon) {
            // The kind and the icon are packed into six bytes without a gap. A struct with an
            // int16_t and an int32_t would normally be padded to eight, which is why the two are
            // copied in by offset.
            uint8_t content[6];
            const int16_t kind = 1;  // an icon suite resource
            std::memcpy(content, &kind, 2);
            std::memcpy(content + 2, &icon, 4);
            SetControlData(control, item, kContentTag, sizeof content, content);
        }
        // A tab without a second field is enabled. When the field is there, only "true" in any
        // case enables the tab, so "Info" is enabled while a second field that is "false" or empty
        // disables it.
        setenabled(control, item, f.size() < 2 || equalnocase(f[1], "true"));
    }
    // Tabs count from 1, so a spot whose stored value is 0 or less opens on the first tab.
    const int16_t value = std::max<int16_t>(1, peek16(spot, spotcontrolvalueoff));
    poke16(spot, spotcontrolmaxoff, int16_t(n));
    poke16(spot, spotcontrolvalueoff, value);
    SetControl32BitMinimum(control, 1);
    SetControl32BitValue(control, value);
    return control;
}

ControlRef BuildSegmentedControl(SpotRecord* spot) {
    std::vector<std::string> lines = magiclines(spot, "segmentData");
    const bool blank = lines.empty();
    // Without data there is one segment labelled with ten spaces, which gives the control a width
    // of ten spaces plus the margin.
    if (blank) lines.push_back(std::string(10, ' '));
    const Rect bounds = spotbounds(spot);
    const int32_t n = int32_t(lines.size());
    const ControlRef control = makecontrol(bounds, std::string(), 1, 1, n, kControlSegmentedProc, spot);
    if (!control) return 0;
    int32_t width = 0;
    for (int32_t k = 0; k < n; k++) {
        const std::vector<std::string> f = SplitAtTabs(lines[size_t(k)]);
        const int16_t item = int16_t(k + 1);
        // A four-character code is accepted here whatever the content type of the spot, unlike in
        // BuildTabs.
        const int32_t icon = f.size() > 2 ? iconvalue(f[2], true) : 0;
        // A segment with an icon shows no label.
        const std::string label = icon ? std::string() : f[0];
        SetControlDataText(control, item, kControlItemTitleTag, label);
        if (icon) {
            uint8_t content[6];
            const int16_t kind = 132;  // an icon reference
            std::memcpy(content, &kind, 2);
            std::memcpy(content + 2, &icon, 4);
            SetControlData(control, item, kContentTag, sizeof content, content);
        }
        // A segment without a second field keeps the state the new control gave it; nothing is set
        // for it, whereas BuildTabs enables such a tab explicitly.
        if (f.size() > 1) setenabled(control, item, equalnocase(f[1], "true"));
        // Labels 30 and 50 pixels wide give 30 + 16 + 50 + 16 = 112. A segment with an icon has an
        // empty label and so adds only the margin.
        width += spotstringwidth(spot, label) + kSegmentMargin;
    }
    const int16_t value = std::max<int16_t>(1, peek16(spot, spotcontrolvalueoff));
    poke16(spot, spotcontrolmaxoff, int16_t(n));
    poke16(spot, spotcontrolvalueoff, value);
    SetControl32BitValue(control, value);
    // The best rectangle, centred in the spot's bounds.
    const int32_t height = kSegmentHeight;
    Rect r;
    // With bounds from 100 to 300 and a width of 112 the left edge is 100 + (200 - 112) / 2 = 144
    // and the right one 256. Segments wider than the spot spread over both sides: a width of 240
    // starts at 80.
    r.left = int16_t(bounds.left + (bounds.right - bounds.left - width) / 2);
    r.top = int16_t(bounds.top + (bounds.bottom - bounds.top - height) / 2);
    r.right = int16_t(r.left + width);
    r.bottom = int16_t(r.top + height);
    // The project is marked changed only when the rectangle really moves. Once fitted, the bounds
    // are centred on themselves, so building the same segments again gives the same rectangle and
    // leaves the flag alone.
    if (!EqualRect(&r, &bounds)) {
        setspotbounds(spot, r);
        setdirtyflag(1);
        SetControlBounds(control, &r);
    }
    return control;
}

ControlRef BuildSearchFieldControl(SpotRecord* spot, int16_t offscreen) {
    Rect r = spotbounds(spot);
    // For offscreen use the field is moved to the origin and keeps its size. It then also goes
    // without its menu items, theme font and control properties, but the spot's stored maximum and
    // value are still written.
    if (offscreen) OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    const ControlRef control = makecontrol(r, std::string(), 1, 0, 1, kControlSearchFieldProc, spot);
    if (!control) return 0;
    poke16(spot, spotcontrolmaxoff, 1);
    poke16(spot, spotcontrolvalueoff, 1);
    if (validhandle(spotname(spot)) && spothasflag(spot, spotflagshowname))
        SetControlDataText(control, 0, kDescriptiveTextTag, spotnametext(spot));
    setsize(control, spot);
    // The bits are collected on the way down and set once at the end, since they depend on two
    // separate things: whether there are menu items and whether there is text.
    uint32_t attributes = 0;
    if (!offscreen) {
        themefont(spot);
        // The search menu holds the items of "popupData"; with items the field shows its search icon.
        const std::vector<std::string> items = searchitems(spot);
        putitems(control, items);
        if (!items.empty()) attributes |= kSearchIconAttribute;
        SetControlProperty(control, creatorDAVA, FourCC("Name"), 0, "");
        const int16_t focus = 0;
        SetControlProperty(control, creatorDAVA, FourCC("Focs"), sizeof focus, &focus);
    }
    const Handle text = spotdata(spot);
    if (validhandle(text) && GetHandleSize(text) > 0) {
        SetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag, handletext(text));
        attributes |= kSearchCancelAttribute;
    } else if (text) {
        // An empty text is dropped from the spot altogether, so building the control can change
        // the record. An invalid handle is not disposed of, but the reference to it is cleared all
        // the same.
        if (validhandle(text)) DisposeHandle(text);
        setspotdata(spot, nilhandle);
    }
    SetControlData(control, 0, kSearchAttributesTag, sizeof attributes, &attributes);
    return control;
}

ControlRef BuildComboBoxControl(SpotRecord* spot, int16_t offscreen) {
    Rect r = spotbounds(spot);
    if (offscreen) OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    const std::vector<std::string> items =
        offscreen ? std::vector<std::string>() : magiclines(spot, "popupData");
    const int32_t n = int32_t(items.size());
    const ControlRef control =
        makecontrol(r, std::string(), 1, 0, std::max<int32_t>(1, n), kControlComboBoxProc, spot);
    if (!control) return 0;
    const std::string name = spotnametext(spot);
    SetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag, name);
    putitems(control, items);
    const uint32_t attributes = windowstyle() == windscrolling ? 0 : kComboBoxAttributes;
    SetControlData(control, 0, kComboAttributesTag, sizeof attributes, &attributes);
    poke16(spot, spotcontrolvalueoff, 1);
    // The record keeps the true number of items while the control never has a maximum below 1:
    // three items give 3 in both, and none gives 0 here but 1 in the control. Offscreen no items
    // are read and both are 1.
    poke16(spot, spotcontrolmaxoff, int16_t(offscreen ? 1 : n));
    setsize(control, spot);
    if (!offscreen) {
        SetControlProperty(control, creatorDAVA, FourCC("Name"), uint32_t(name.size()), name.data());
        const int16_t focus = 0;
        SetControlProperty(control, creatorDAVA, FourCC("Focs"), sizeof focus, &focus);
        themefont(spot);
    }
    return control;
}

void ReplaceControlItems(SpotRecord* spot, ControlRef control) {
    const int16_t kind = spottype(spot);
    if ((kind != buttoncombobox && kind != buttonsearchfield) || !IsValidControlHandle(control)) return;
    // Items are removed from the last to the first, because removing one renumbers those after it;
    // counting upwards would skip every second item.
    for (int16_t k = CountControlItems(control); k >= 1; k--) RemoveControlItem(control, k);
    const std::vector<std::string> items =
        kind == buttoncombobox ? magiclines(spot, "popupData") : searchitems(spot);
    putitems(control, items);
    const int16_t n = int16_t(std::min<size_t>(items.size(), size_t(INT16_MAX)));
    if (kind == buttoncombobox) {
        SetControl32BitMaximum(control, std::max<int32_t>(1, n));
        poke16(spot, spotcontrolmaxoff, n);
        return;
    }
    uint32_t attributes = 0;
    int32_t size = 0;
    // The present attributes are read first so that only the icon bit changes. Writing a fresh
    // word would take away the cancel bit of a field that holds text.
    GetControlData(control, 0, kSearchAttributesTag, sizeof attributes, &attributes, &size);
    attributes = items.empty() ? attributes & ~kSearchIconAttribute : attributes | kSearchIconAttribute;
    SetControlData(control, 0, kSearchAttributesTag, sizeof attributes, &attributes);
}

// 0 covers both a spot that is not a button and a button style with its own builder, such as a
// push button, so it cannot be used to tell whether buildnativecontrol would make a control.
int16_t nativecontrolproc(const SpotRecord* spot) {
    return spotkind(spot) == spotbutton ? procforstyle(spot) : int16_t(0);
}

ControlRef buildnativecontrol(SpotRecord* spot, int16_t offscreen) {
    if (spotkind(spot) != spotbutton || !IsValidWindowRef(window())) return 0;
    const std::string name = spotnametext(spot);
    // A hidden name gives an empty title, but the full name is still passed to the bevel and
    // pop-up builders, whose menus are made with it.
    const std::string title = spothasflag(spot, spotflagshowname) ? name : std::string();
    switch (spottype(spot)) {
    case kPushStyle:
        return BuildPushButton(spot, title);
    case buttonbevel:
        return BuildBevelBtn(spot, title, name);
    case buttonpopupmenu:
        return BuildPopup(spot, title, name);
    case buttontabs:
        return BuildTabs(spot);
    case buttonsegmented:
        return BuildSegmentedControl(spot);
    case buttonsearchfield:
        return BuildSearchFieldControl(spot, offscreen);
    case buttoncombobox:
        return BuildComboBoxControl(spot, offscreen);
    case buttondatabrowser:
        return BuildDataBrowser(spot, &kEmptyControlRect);
    case buttonprimarygroup:
    case buttonsecondarygroup:
        return BuildGroupBox(spot, title);
    default:
        break;
    }
    const int16_t proc = procforstyle(spot);
    // A style that neither has a builder above nor stands in the table ends here without a
    // control, so callers must be ready for 0.
    if (!proc) return 0;
    // Check boxes and radio buttons take 0, 1 and 2 (the mixed value) whatever their stored range.
    const bool toggles = spottype(spot) == buttoncheckbox || spottype(spot) == buttonradio;
    const int32_t low = toggles ? 0 : peek16(spot, spotcontrolminoff);
    const int32_t high = toggles ? 2 : peek16(spot, spotcontrolmaxoff);
    const ControlRef control =
        makecontrol(kEmptyControlRect, title, peek16(spot, spotcontrolvalueoff), low, high, proc, spot);
    if (!control) return 0;
    SetControlViewSize(control, peek16(spot, spotviewsizeoff));
    if (hasize(spotbytes(spot))) setsize(control, spot);
    // A slider whose tick count is 0 is not sent the tag at all and keeps the state it was made
    // with.
    const uint8_t ticks = spotbytes(spot)[spottickmarksoff];
    if (spottype(spot) == buttonslider && ticks) SetControlData(control, 0, FourCC("tick"), 1, &ticks);
    return control;
}

// Controls of a window: the root control and the scroll bars of card windows. A control is a record
// (owner window, bounds in the window's coordinates, value, minimum, maximum, view size, visibility,
// highlight, action procedure) with a 32-bit id; `Draw1Control` draws it into the window's port, the
// same way for the headless and the gtk backend (the toolbox draws its controls itself into the
// window's backing surface; the screen only shows the surface). The drawing is the runtime's own flat
// look: a track, two arrow boxes and a thumb sized by the view.
//
// Part codes of a scroll bar: 20 the up or left arrow, 21 the down or right arrow, 22 the page above or
// to the left of the thumb, 23 the page below or to the right, 129 the thumb. A scroll bar whose
// maximum is not above its minimum is inactive: it draws no thumb and no part of it is hit.
// A custom control carries a control definition of the program's own (`CreateCustomControl`): the
// definition draws it, hit-tests it, tracks clicks when it says it handles tracking, answers its control
// data and hears its activation and disposal; every call above that concerns the control goes to it.
// Any control keeps control properties (tagged bytes by creator and tag). Controls die with their
// window. Main thread only.
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>
#include <vector>

using ControlRef = uint32_t;
// Called repeatedly while the mouse stays down in a part (the thumb: after every move of it).
using ControlActionUPP = void (*)(ControlRef control, int16_t part);

inline constexpr int16_t kControlNoPart = 0, kControlUpButtonPart = 20, kControlDownButtonPart = 21,
                         kControlPageUpPart = 22, kControlPageDownPart = 23, kControlIndicatorPart = 129;
// The control definitions made here: the live-tracking scroll bar, the root control and the user pane
// (a control that draws nothing of its own: its owner draws and tracks it).
inline constexpr int16_t kControlScrollBarLiveProc = 386, kControlRootProc = 0, kControlUserPaneProc = 256;
// Button controls, put up over a button the program draws while it is clicked: their whole bounds is
// one part (kControlButtonPart for push buttons and every other button look, kControlCheckBoxPart for
// check boxes and radio buttons), except little arrows, whose upper half is the up arrow and lower
// half the down arrow. The auto-toggle check box flips its value between 0 and 1 on a release inside,
// the auto-toggle radio button sets it to 1. Buttons draw nothing themselves.
inline constexpr int16_t kControlPushButtonProc = 368, kControlCheckBoxAutoToggleProc = 371,
                         kControlRadioButtonAutoToggleProc = 372, kControlLittleArrowsProc = 96;
inline constexpr int16_t kControlButtonPart = 10, kControlCheckBoxPart = 11;
inline constexpr int16_t kControlInactivePart = 255;
inline constexpr OSStatus errInvalidControl = -30580;   // no such control
inline constexpr OSStatus errInvalidPartCode = -30591;  // a part the control does not have
inline constexpr int16_t kControlEditTextPart = 5;      // the text of a combo box or search field

// A control definition: the message, the control and the message's parameter (below) give its answer.
using ControlDefProcPtr = int32_t (*)(int16_t message, ControlRef control, intptr_t param);
// Messages of a control definition, with their parameter: draw (the part, 0 all), hit test (the point as
// (v << 16) | h, window coordinates; answers the part), initialise, dispose, calculate the region, handle
// tracking (ControlTrackingRec*; answers the part), get features, set data and get data
// (ControlDataAccessRec*; answer an OSStatus), activate (1 active, 0 inactive) and test new-message
// support.
inline constexpr int16_t kControlMsgDrawCntl = 0, kControlMsgTestCntl = 1, kControlMsgInitCntl = 3,
                         kControlMsgDispCntl = 4, kControlMsgCalcCRgns = 10, kControlMsgHandleTracking = 15,
                         kControlMsgGetFeatures = 19, kControlMsgSetData = 20, kControlMsgGetData = 21,
                         kControlMsgActivate = 22, kControlMsgTestNewMsgSupport = 27;
// Features a definition answers: it handles tracking itself, it wants activate messages, its data can be
// read and written, it takes contextual-menu clicks.
inline constexpr uint32_t kControlHandlesTracking = 0x20, kControlWantsActivate = 0x10,
                          kControlSupportsDataAccess = 0x40, kControlSupportsContextualMenus = 0x200000;
// The answer of a definition that takes the messages above 27 (' ok ').
inline constexpr int32_t kControlSupportsNewMessages = 0x206F6B20;
inline constexpr OSStatus errDataNotSupported = -30581, errDataSizeMismatch = -30591,
                          errControlPropertyNotFound = -5603;

struct ControlDataAccessRec {
    OSType tag;
    int32_t size;
    void* data;
};
struct ControlTrackingRec {
    Point startPt;  // window coordinates
    uint16_t modifiers;
    ControlActionUPP action;
};

// A new control of the window; 0 when the window is not valid.
ControlRef NewControl(WindowRef window, const Rect* bounds, const std::string& title, bool visible,
                      int32_t value, int32_t minimum, int32_t maximum, int16_t procid, uint32_t refcon);
// The window's root control, made on first call: 0 and the control, or -50 for no window.
OSStatus CreateRootControl(WindowRef window, ControlRef* root);
OSStatus GetRootControl(WindowRef window, ControlRef* root);
OSStatus EmbedControl(ControlRef control, ControlRef container);
OSStatus ActivateControl(ControlRef control);
void DisposeControl(ControlRef control);
bool IsValidControlHandle(ControlRef control);
// The control definition the control was made with (0 for no control).
int16_t GetControlProcID(ControlRef control);
WindowRef GetControlOwner(ControlRef control);
// The owner's 32-bit value of the control (0 for no control).
uint32_t GetControlReference(ControlRef control);
void SetControlReference(ControlRef control, uint32_t value);

int32_t GetControl32BitValue(ControlRef control);
// The value is kept between the minimum and the maximum.
void SetControl32BitValue(ControlRef control, int32_t value);
int32_t GetControl32BitMinimum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, int32_t minimum);
int32_t GetControl32BitMaximum(ControlRef control);
void SetControl32BitMaximum(ControlRef control, int32_t maximum);
int32_t GetControlViewSize(ControlRef control);
void SetControlViewSize(ControlRef control, int32_t viewsize);
Rect* GetControlBounds(ControlRef control, Rect* bounds);
void SetControlBounds(ControlRef control, const Rect* bounds);
void ShowControl(ControlRef control);
void HideControl(ControlRef control);
bool IsControlVisible(ControlRef control);
// 0 active, 255 inactive, or a part shown pressed.
void HiliteControl(ControlRef control, int16_t part);
bool IsControlActive(ControlRef control);

// Draws the control into its window's port at the port's current origin (callers draw controls in
// window coordinates, origin 0, 0); a hidden control draws nothing.
void Draw1Control(ControlRef control);
// Draws the look of a scroll bar with these settings into the current port, without a control: the
// fake scroll bars of drawn fields, which are no live controls.
void DrawScrollBarInPort(const Rect* bounds, int32_t value, int32_t minimum, int32_t maximum,
                         int32_t viewsize, bool active);
// The part of the control under the point (window coordinates); 0 for none or an inactive control.
int16_t TestControl(ControlRef control, Point where);
// The frontmost visible, active control of the window under the point (window coordinates) and its
// part; 0 with *control 0 when none.
int16_t FindControl(Point where, WindowRef window, ControlRef* control);
// Tracks the mouse pressed at `where` (window coordinates) in the control: the action is called once at
// once and then on every pass while the button stays down in the part (the thumb follows the mouse
// and the action runs after each move). A button control calls the action on every pass with the part
// under the mouse, 0 while it is outside. Answers the part the mouse went up in, 0 when outside it.
int16_t TrackControl(ControlRef control, Point where, ControlActionUPP action);
// The control's title (MacRoman, at most 255 bytes).
void GetControlTitle(ControlRef control, Str255 title);
void SetControlTitle(ControlRef control, ConstStr255Param title);
// The controls embedded in the control, in the order they were embedded; 0 and *count 0 for none.
OSStatus CountSubControls(ControlRef control, uint16_t* count);
OSStatus GetIndexedSubControl(ControlRef control, uint16_t index, ControlRef* sub);
// The window's keyboard focus: the control that has it (0 none) and its part. Setting part 0 clears
// it. -50 for no window.
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* control);
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, int16_t part);
OSStatus ClearKeyboardFocus(WindowRef window);

// The thumb's rectangle of a scroll bar (window coordinates); empty when inactive.
Rect ScrollBarThumb(ControlRef control);

// A custom control of the window with the definition: made, sent the initialise message (whose answer
// *status takes), shown or not. 0 when the window is not valid.
ControlRef CreateCustomControl(WindowRef window, const Rect* bounds, ControlDefProcPtr def, bool visible,
                               OSStatus* status);
// The control's data by tag through its definition's set data and get data messages: errDataNotSupported
// for a control without a definition that takes them. GetControlData answers the size in *actual.
OSStatus SetControlData(ControlRef control, int16_t part, OSType tag, int32_t size, const void* data);
OSStatus GetControlData(ControlRef control, int16_t part, OSType tag, int32_t size, void* data,
                        int32_t* actual);
// Control properties: errControlPropertyNotFound when absent (GetControlProperty also when the buffer is
// smaller than the property, its size in *actual all the same).
OSStatus SetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size, const void* data);
OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size, uint32_t* actual,
                            void* data);
OSStatus RemoveControlProperty(ControlRef control, OSType creator, OSType tag);

// The control font style record: which fields count (kControlUse...), the font (a font number, or a
// meta font below 0), size and face. A control starts with none (flags 0): its backend's own font.
struct ControlFontStyleRec {
    int16_t flags = 0, font = 0, size = 0, style = 0;
};
inline constexpr int16_t kControlUseFontMask = 1, kControlUseFaceMask = 2, kControlUseSizeMask = 4;
OSStatus SetControlFontStyle(ControlRef control, const ControlFontStyleRec* style);
// errInvalidControl for no control.
OSStatus GetControlFontStyle(ControlRef control, ControlFontStyleRec* style);
// The meta fonts: the big, small, small bold, view and mini system fonts.
inline constexpr int16_t kControlFontBigSystemFont = -1, kControlFontSmallSystemFont = -2,
                         kControlFontSmallBoldSystemFont = -3, kControlFontViewSystemFont = -4,
                         kControlFontMiniSystemFont = -5;
// The theme font of the controls: the system font (font number 0) at the normal, small and mini sizes.
inline constexpr int16_t kThemeSystemFontSize = 13, kThemeSmallSystemFontSize = 11,
                         kThemeMiniSystemFontSize = 9;
// The font, size and face the control's text is drawn in: its control font (the meta fonts resolved
// to the system font at the theme's sizes) over the given ones, which stay where it says nothing (a
// control without a font record, or no control, leaves all three). Both backends draw with it.
void GetControlTextStyle(ControlRef control, int16_t* font, int16_t* size, uint8_t* face);

// ---- Native controls: the platform controls behind the native button kinds ----
// One definition id per kind of control. A native control keeps its title, value and range like any
// other, and besides tagged data by part (SetControlData and GetControlData take it for these ids: the
// items of tabs, segments and combo lists, a pop-up's menu, the size, the default state, a field's
// text), kept as bytes; asking for data never set answers errDataNotSupported. Headless they are
// records that the runtime draws with the flat theme; on the desktop the gtk backend shows each as
// the toolkit's widget of its kind, over the card, while it is visible and not parked.
inline constexpr int16_t kControlBevelButtonSmallBevelProc = 32, kControlBevelButtonNormalBevelProc = 33,
                         kControlBevelButtonLargeBevelProc = 34, kControlSliderProc = 48,
                         kControlTriangleProc = 64, kControlProgressBarProc = 80,
                         kControlRelevanceBarProc = 81, kControlIndeterminateBarProc = 82,
                         kControlChasingArrowsProc = 112, kControlSeparatorLineProc = 144,
                         kControlGroupBoxTextTitleProc = 160, kControlGroupBoxSecondaryTextTitleProc = 164,
                         kControlImageWellProc = 176, kControlPopupArrowEastProc = 192,
                         kControlPlacardProc = 224, kControlWindowHeaderProc = 336,
                         kControlWindowListViewHeaderProc = 337, kControlCheckBoxProc = 369,
                         kControlRadioButtonProc = 370, kControlScrollBarProc = 384,
                         kControlPopupButtonProc = 400, kControlDisclosureButtonProc = 480,
                         kControlRoundButtonProc = 496, kControlDataBrowserProc = 560,
                         kControlSegmentedProc = 576, kControlComboBoxProc = 592,
                         kControlSearchFieldProc = 608, kControlToggleButtonProc = 624;
// Group boxes whose title is a control: a check box showing the value, which a click on it toggles
// (auto-toggling), or a pop-up button showing the item chosen of its menu (the menu given as its
// kControlBevelButtonMenuHandleTag data), which a press on it shows at it, the item chosen becoming the
// value. Primary, then secondary. Anywhere else in its bounds a press is the button part's.
inline constexpr int16_t kControlGroupBoxCheckBoxProc = 161, kControlGroupBoxPopupButtonProc = 162,
                         kControlGroupBoxSecondaryCheckBoxProc = 165,
                         kControlGroupBoxSecondaryPopupButtonProc = 166;
// Whether the definition is a group box's (plain, check-box or pop-up, primary or secondary).
bool IsGroupBoxProc(int16_t procid);
// The rectangle of the title check box or pop-up of such a group box, in the gap of its frame's top edge
// as the flat theme draws it (ThemeGroupTitleRect), measured in the control's text style with its title
// (a pop-up: the text of the item chosen); false with an empty rectangle for any other control.
bool GetGroupBoxTitleRect(ControlRef control, Rect* r);
// Tab controls: the large tabs facing north, south, east and west; adding 1 gives the small ones.
inline constexpr int16_t kControlTabLargeNorthProc = 128, kControlTabLargeSouthProc = 130,
                         kControlTabLargeEastProc = 132, kControlTabLargeWestProc = 134;
// Parts of the native controls: a combo box's menu button, a search field's cancel and menu buttons.
inline constexpr int16_t kControlComboBoxMenuPart = 28, kControlSearchCancelPart = 30,
                         kControlSearchMenuPart = 31;
// Control data tags: the push button's default state (1 byte), the control size (2 bytes), a pop-up
// or bevel button's menu (a MenuRef, 4 bytes), an item's title (part = the item, 1 on: the bytes of the
// title), an item's enabled state (part = the item, 1 byte), the text of the edit part (the bytes), a
// data browser's frame (1 byte), its view (4 bytes) and its columns (part = the column: title, tab,
// property id (four characters), tab, property type (four characters), tab, property flags, tab,
// minimum width, tab, maximum width, tab, justification: -2 left, 1 centre, -1 right, 0 default; the
// numbers in decimal).
inline constexpr OSType kControlPushButtonDefaultTag = FourCC("dflt"), kControlSizeTag = FourCC("size"),
                        kControlBevelButtonMenuHandleTag = FourCC("mhnd"),
                        kControlItemTitleTag = FourCC("ttle"), kControlItemEnabledTag = FourCC("enab"),
                        kControlEditTextTextTag = FourCC("text"),
                        kControlDataBrowserFrameTag = FourCC("brdr"),
                        kControlDataBrowserViewTag = FourCC("view"),
                        kControlDataBrowserColumnTag = FourCC("colm");

// A radio group: a control without a face of its own holding the radio buttons embedded in it (in the
// order they were embedded). Its value is the number of the member that is on (0: none); setting it
// turns that member on and the others off. A press in a visible member is tracked as that member's
// (its part is the check box part); a release inside it sets the group's value to it. Disposing the
// group disposes its members.
inline constexpr int16_t kControlRadioGroupProc = 416;

// The rectangle the control wants, at its bounds' top-left corner and measured in the current port's
// text font, size and face: a pop-up or bevel button with a menu its widest item and its arrows (its
// title beside them when it has one), a push button, check box, radio button or toggle button its
// title and margins, a segmented control its items, a combo box and a search field their theme height
// at their width; any other control its bounds. *baseline (may be null) takes the text baseline's
// distance from the bottom. errInvalidControl for no control.
OSStatus GetBestControlRect(ControlRef control, Rect* best, int16_t* baseline);
// The natural heights the flat theme gives the controls measured above.
inline constexpr int16_t kBestPopupHeight = 20, kBestPushHeight = 20, kBestCheckHeight = 18,
                         kBestSegmentedHeight = 24, kBestComboBoxHeight = 26, kBestSearchFieldHeight = 30;

// The regions of a control's meta parts, in its own (window) coordinates: its structure (its bounds),
// its content (where controls embedded in it stand: inside the frame of a group box, tabs, a placard,
// an image well, a window or list header, a data browser) and what takes a click (its bounds).
// errInvalidPartCode, the region emptied, for a part it does not have (the content of a control that
// holds none, any other part); errInvalidControl for no control; paramErr for no region.
inline constexpr int16_t kControlStructureMetaPart = -1, kControlContentMetaPart = -2,
                         kControlClickableMetaPart = -4;
OSStatus GetControlRegion(ControlRef control, int16_t part, RgnHandle region);

// Whether the definition id is one of the native controls above.
bool IsNativeControlProc(int16_t procid);
// How many items of the part numbers 1 up have a title (tabs, segments, a combo box's list).
int16_t CountControlItems(ControlRef control);
// Removes the item (1 up) from the items of a native control: its title, enabled state and content go,
// and each item after it moves down one with its own (the other data of the parts stays where it is,
// so a combo box's edit text at kControlEditTextPart is untouched). The backend's widget follows;
// a content handle of the item is its owner's to dispose of first. errInvalidControl for no control,
// paramErr for an item that is not among the control's items.
OSStatus RemoveControlItem(ControlRef control, int16_t item);
// ---- the data browser's owner ----
// What a data browser (kControlDataBrowserProc) asks the program that owns it: a property of an item
// (set: the owner takes the data and answers whether it could), the order of two items, what happened
// to an item, whether a drag may drop on an item, whether it was received, whether an item may be
// dragged, an item's help, and the contextual menu and its choice. An entry left null asks nothing
// and is answered as the owner's "no".
struct DataBrowserCallbacks {
    uint32_t version = 0;  // kDataBrowserLatestCallbacks once initialised
    OSStatus (*itemData)(ControlRef browser, uint32_t item, OSType property, void* data, bool set) = nullptr;
    bool (*itemCompare)(ControlRef browser, uint32_t one, uint32_t two, OSType property) = nullptr;
    void (*itemNotification)(ControlRef browser, uint32_t item, uint32_t message) = nullptr;
    bool (*acceptDrag)(ControlRef browser, uint32_t item) = nullptr;
    bool (*receiveDrag)(ControlRef browser, uint32_t item) = nullptr;
    bool (*addDragItem)(ControlRef browser, uint32_t item) = nullptr;
    void (*itemHelpContent)(ControlRef browser, uint32_t item, OSType property) = nullptr;
    void (*getContextualMenu)(ControlRef browser, uint32_t* menu) = nullptr;  // a MenuRef, 0 none
    void (*selectContextualMenu)(ControlRef browser, uint32_t menu, uint32_t item) = nullptr;
};
inline constexpr uint32_t kDataBrowserLatestCallbacks = 1;
// The answer to setting a property the owner does not take.
inline constexpr OSStatus errDataBrowserPropertyNotSupported = -4979;
// The record with no entries, at the latest version.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks);
// The browser's owner entries: errInvalidControl for no data browser, paramErr for a record of another
// version.
OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks);
OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks* callbacks);
// An item's property set through the browser: the owner's answer, errDataBrowserPropertyNotSupported
// when it has no item-data entry, errInvalidControl for no data browser.
OSStatus SetDataBrowserItemData(ControlRef browser, uint32_t item, OSType property, void* data);
// Whether a drag may drop on the item: the owner's answer, false without one.
bool DataBrowserAcceptsDrag(ControlRef browser, uint32_t item);
// Makes the browser's list view columns share its width from now on, whatever its bounds become: each
// column gets its minimum width and what is left of the width is shared out evenly among the columns
// below their maximum, none past it (when the minimums take more than the width, each has its
// minimum). Until then a column is shown at its maximum width (at least its minimum).
// errInvalidControl for no data browser.
OSStatus AutoSizeDataBrowserListViewColumns(ControlRef browser);
bool IsDataBrowserAutoSizing(ControlRef browser);
// The width column (1 up) is shown at for the browser's bounds now; paramErr for a column it does not
// have, errInvalidControl for no data browser.
OSStatus GetDataBrowserListViewColumnWidth(ControlRef browser, int16_t column, int16_t* width);
// Whether the window's controls track drags over them by themselves (off until turned on).
OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled);
bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window);

// The text data of the part as a string (empty when absent), and setting it.
std::string GetControlDataText(ControlRef control, int16_t part, OSType tag);
// The fields of a text split at its tabs (a data browser column's data, a row of a list): at least
// one, an empty text giving one empty field.
inline std::vector<std::string> SplitAtTabs(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}
OSStatus SetControlDataText(ControlRef control, int16_t part, OSType tag, const std::string& text);

// A change the user made in the widget of a native control (a toggle, a slider moved, an item or tab
// chosen, text typed): the control takes the value (kept in its range) and the event is kept for the
// runtime, which takes them oldest first. `part` says where it happened; `character` is the key of
// a key event (0 for others); `kind` one of the kinds below.
inline constexpr int16_t kControlUserValue = 1, kControlUserKey = 2, kControlUserFocus = 3,
                         kControlUserBlur = 4, kControlUserCancel = 5, kControlUserItem = 6,
                         kControlUserAccept = 7;
struct ControlUserEvent {
    ControlRef control = 0;
    int16_t kind = 0;
    int16_t part = 0;
    int32_t value = 0;
    uint8_t character = 0;
    uint16_t modifiers = 0;
};
void NoteControlUserEvent(const ControlUserEvent& event);
bool TakeControlUserEvent(ControlUserEvent* event);
int32_t ControlUserEventCount();

// ---- Native-control kinds and standard control data ----
// A native control made for a button spot keeps the button's kind in its definition number: proc id
// kControlNativeKindProcBase + kind for the kinds that have no definition above (a bevel button, 205,
// is 1205), so the backends build the matching widget; their whole bounds is one part, as a push
// button's. The classic check box and radio button without auto-toggling are kControlCheckBoxProc and
// kControlRadioButtonProc (above).
inline constexpr int16_t kControlNativeKindProcBase = 1000;
// Control data every control keeps without a definition: the control size (2 bytes) and the default
// ring of a push button (1 byte) (kControlSizeTag and kControlPushButtonDefaultTag, below), the animation of
// progress bars and chasing arrows (1 byte), the last value of a disclosure triangle (2 bytes), the look and
// the content (below). Other tags stay errDataNotSupported.
inline constexpr OSType kControlAnimatingTag = FourCC("anim"), kControlTriangleLastValueTag = FourCC("last");
// The look of a native control of a button kind (2 bytes, control data of part 0): the definition id
// above whose widget shows it on the desktop and whose tracking its clicks take (a slider's thumb
// follows the mouse). A control of a button kind without a look has no widget: the card draws it.
inline constexpr OSType kControlLookTag = FourCC("look");
// The content a bevel button, round button or image well shows (control data of part 0, 6 bytes: the
// 16-bit kind, then a 32-bit handle): an icon family (an icon suite's or an icon reference's), a colour
// icon or a picture. The handle belongs to whoever disposes of the control, which must dispose it first.
inline constexpr OSType kControlContentTag = FourCC("cont");
inline constexpr int16_t kControlContentIconSuiteHandle = 129, kControlContentCIconHandle = 130,
                         kControlContentPictHandle = 131, kControlContentIconRef = 132;
// The content as the widget of the control shows it on the desktop (control data of part 0): its
// width and height (16 bits each), then its pixels, premultiplied ARGB with alpha in the top byte, 32
// bits each in the machine's order, rows top to bottom. Set by whoever sets the content; no image, no
// picture in the widget.
inline constexpr OSType kControlContentImageTag = FourCC("cimg");
inline constexpr int16_t kControlContentImageMaxSide = 256;
// Where a push button shows its content beside its title (control data of part 0, 16 bits): on the
// title's left or on its right.
inline constexpr OSType kControlPushButtonContentPlacementTag = FourCC("plac");
inline constexpr int16_t kControlPushButtonIconOnLeft = 6, kControlPushButtonIconOnRight = 7;
// The definition a control shows as: its own id for the native definitions above, else its look
// (kControlLookTag), else 0 (no widget).
int16_t GetControlLook(ControlRef control);

// ---- Colour procedures and draw handlers ----
// A control's colour procedure: asked (message kControlMsgSetUpBackground) to make the current port's
// background what lies behind the control, for drawing at the depth; it answers noErr when it set one
// up, anything else to leave the control without a background of its own.
using ControlColorProcPtr = OSStatus (*)(ControlRef control, int16_t message, int16_t depth,
                                         bool isColorDevice);
inline constexpr int16_t kControlMsgSetUpBackground = 23;
// The colour procedure (nullptr: none); errInvalidControl for no control.
OSStatus SetControlColorProc(ControlRef control, ControlColorProcPtr proc);
ControlColorProcPtr GetControlColorProc(ControlRef control);
// Before the control is drawn: asks its colour procedure to set up the current port's background.
// true when it did; the control then keeps the port's background colour as its own (which the gtk
// backend paints behind its widget). false, with the kept colour dropped, for a control without a
// colour procedure or one that set up none.
bool SetUpControlBackground(ControlRef control, int16_t depth, bool isColorDevice);
// The background colour the colour procedure last set up for the control; false when it has none.
bool GetControlBackgroundColor(ControlRef control, RGBColor* colour);

// The draw event of a control (class 'cntl', kind 4): its direct object ('----') is the control (a
// ControlRef, type 'ctrl'); a part code ('cprt') is present when only that part is drawn.
inline constexpr OSType kEventClassControl = FourCC("cntl");
inline constexpr uint32_t kEventControlDraw = 4;
inline constexpr OSType kEventParamDirectObject = FourCC("----"), typeControlRef = FourCC("ctrl"),
                        kEventParamControlPart = FourCC("cprt"), typeControlPartCode = FourCC("cprt");
// What a handler answers to pass the event on to the next one.
inline constexpr OSStatus eventNotHandledErr = -9874;
// The control's own drawing, which the last handler of a draw event reaches.
using ControlStandardDrawProc = void (*)(ControlRef control, void* context);
// Adds a draw handler to the control: handlers hear its draw events newest first, with their user
// data. A handler draws the control by calling CallNextEventHandler (the handlers after it, then the
// control's own drawing); answering eventNotHandledErr passes the event to the next handler as if it
// had not been there. paramErr for no handler, errInvalidControl for no control.
OSStatus InstallControlDrawHandler(ControlRef control, EventHandlerProcPtr handler, void* userdata);
// How many draw handlers the control carries (0 for no control).
int32_t CountControlDrawHandlers(ControlRef control);
// Sends the control its draw event (the part, 0 for the whole control) and answers the first answer
// that is not eventNotHandledErr; without handlers, or when each passes it on, `draw` draws the
// control (noErr). The control's own drawing runs at most once. errInvalidControl for no control.
OSStatus SendControlDrawEvent(ControlRef control, int16_t part, ControlStandardDrawProc draw, void* context);
// Within a handler of a draw event: the rest of the chain, then the control's own drawing; its answer.
OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event);

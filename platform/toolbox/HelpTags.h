// Help tags: the short text a control supplies for the mouse resting over it. A control's owner installs
// a content procedure; while tags are displayed, the desktop asks the procedure of the control under
// the mouse for its tag after the tag delay and shows the text near the mouse (the gtk backend through
// the card area's tooltip; the headless backend shows nothing). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"

#include <cstdint>
#include <string>

// What a content procedure is asked, and what it answers in its out flag.
inline constexpr int16_t kHMSupplyContent = 0, kHMDisposeContent = 1;
inline constexpr int16_t kHMContentProvided = 0, kHMContentNotProvided = 1,
                         kHMContentNotProvidedDontPropagate = 2;
// The two contents of a tag: the short one shown first, the longer one shown with the command key.
inline constexpr int kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1;
// Kinds of content: none, a length-prefixed string, an item of a string-list resource.
inline constexpr OSType kHMNoContent = FourCC("none"), kHMPascalStrContent = FourCC("pstr"),
                        kHMStrResContent = FourCC("str#");
inline constexpr int32_t kMacHelpVersion = 3;
inline constexpr int16_t kHMDefaultSide = 0;

struct HMStringResType {
    int16_t hmmResID;
    int16_t hmmIndex;
};
struct HMHelpContent {
    OSType contentType;
    Str255 tagString;              // kHMPascalStrContent
    HMStringResType tagStringRes;  // kHMStrResContent
};
struct HMHelpContentRec {
    int32_t version;
    Rect absHotRect;  // global coordinates: the tag stays while the mouse is inside
    int16_t tagSide;
    HMHelpContent content[2];
};

// A control's content procedure: the control, the mouse in global coordinates and the request; it sets
// the out flag and fills the record for kHMSupplyContent, and answers a status.
using HMControlContentProcPtr = OSStatus (*)(ControlRef control, Point globalMouse, int16_t request,
                                             int16_t* outContentProvided, HMHelpContentRec* ioHelpContent);

// Installs (or with null removes) the control's content procedure; errInvalidControl for no control.
OSStatus HMInstallControlContentCallback(ControlRef control, HMControlContentProcPtr proc);
OSStatus HMGetControlContentCallback(ControlRef control, HMControlContentProcPtr* proc);
// Whether tags are shown at all (the program's setting, on at start), and how long the mouse must rest
// before one shows, in milliseconds.
OSStatus HMSetHelpTagsDisplayed(bool displayed);
bool HMAreHelpTagsDisplayed();
OSStatus HMSetTagDelay(uint32_t milliseconds);
uint32_t HMGetTagDelay();

// The tag for the mouse at `where` (the window's local coordinates): the short content of the topmost
// visible control under the point whose procedure provides one, and its hot rectangle in the window's
// local coordinates. False when tags are not displayed, or no control there provides a tag.
bool HMTagAtPoint(WindowRef window, Point where, std::string* text, Rect* hot);

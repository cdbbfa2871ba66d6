// The mouse tools' own state between calls: what only this library's code reads and writes, reached
// through mousetoolsown() (the global record keeps the record, runtime/core/librarystate.h): the
// simulated mouse's points, the state of the click being tracked, the handlers' notes between the calls
// of one click, the marquee's dash phase and the drag state.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

// The drag state that dragging out, tracking and receiving share. Cleared by clearDragVars.
inline constexpr OSType kDragFlavorNone = 0x20202020;  // four blanks: no class of data chosen
struct DragStateRecord {
    // The handlers while they are installed (allowDragAndDrop true).
    DragTrackingHandler tracker = nullptr;
    DragReceiveHandler receiver = nullptr;
    ObjectDescriptor dragread{};          // the object dragged out of a card window (kind 3 or 6)
    SpotRecord dragspot{};                // copy of the spot dragread names, taken when a spot drag enters
    uint32_t sourcerec = 0;               // the field text engine whose selection is being dragged
    OSType dragflavor = kDragFlavorNone;  // the class of data chosen for a browse-tool window
    uint8_t istext = 0, isimage = 0, isrtf = 0, isspot = 0, isicon = 0;  // what a one-item drag carries
    int16_t canaccept = 0;         // the window entered can take the drag
    int16_t isfavorite = 0;        // the last step matched a favourite flavour
    int16_t iswindowfavorite = 0;  // the whole-window favourite hilite shows
    int16_t cursorincontent = 0;   // the last step found a target and drew its feedback
    WindRecord targetdesk{};       // the record of the drag window
    Handle targetq{};              // spot list of the target (or the list that receives new spots)
    int16_t targetidx = -1;        // the target's index in targetq, -1 none
    SpotRecord targetobj{};        // copy of the target spot
    uint32_t targetrec = 0;        // text engine of the target field
    uint8_t inopenfield = 0;       // the target field is the open field
    uint32_t carettime = 0;        // ticks of the drop caret's last blink change
    int32_t caretoffset = -1;      // where the drop caret is drawn now, -1 none
    int16_t caretshow = 0;         // the caret's blink phase (1 shown)
    int32_t lastoffset = -1;       // the insertion offset of the previous step
    int32_t insertposition = -1;   // where a drop into the target field inserts, -1 none
    uint8_t duplicatingspot = 0;   // spots dragged inside their own window are being duplicated
    WindowRef topwdbeforedrag = 0;
    // Of the drag being tracked or received.
    DragRef current = 0;
    WindowRef dragwindow = 0;
    int16_t iscardwindow = 0;
    int16_t trackingmessage = 0;
    RgnHandle hiliteregion{};  // the ring drawn as drop feedback
    uint32_t hilitebits = 0;   // the screen pixels under it (SaveRegionBits)
    int16_t dropinprogress = 0, dropverdict = 0;
    int32_t busy = 0;  // raised around every drag out of a card window
    // The previous drag and drag window the hilite was drawn for.
    DragRef prevdrag = 0;
    WindowRef prevwindow = 0;
};

struct MouseToolsOwn {
    // ---- the search field's and combo box's handlers (searchfieldRT) ----
    std::string searchoriginal;                       // a search field's text when it gained the focus
    std::string combooriginal;                        // a combo box's text when it gained the focus
    uint32_t combothisclick = 0, combolastclick = 0;  // ticks of the last two list choices
    // ---- the simulated mouse's points (its sender is mainglobals.mousetools.sender) ----
    Point startpt{};        // where the click or drag starts (card coordinates)
    Point finishpt{};       // where a drag ends (a click: the same point)
    Point movept{};         // the current simulated point of a drag
    int16_t butdown = 0;    // the simulated button of a drag; 1 at the start
    int16_t sendfirst = 0;  // 1 until the first pointer read of a drag
    // The click and drag commands raise it around the dispatcher: a release outside the spot still
    // counts as one inside, and a drawn click never ends in "mouseRelease".
    int16_t scriptclick = 0;
    // ---- the click being tracked (its spot is mainglobals.mousetools.trackread) ----
    const ObjectDescriptor* curclick = nullptr;  // the spot a click is redrawing or tracking
    int16_t trackerror = 0;                      // a non-zero message result of the tracking action
    int16_t controldump = 0;                     // a live control was disposed of while the click ran
    int16_t scrollbarclick = 0;                  // the click went to a scrolling field's scroll bar
    int16_t carbonnest = 0;                      // tracking runs a nested event loop
    // Spots were dropped into a window while a selection click ran (the drop receiver sets it, the
    // pointer tool clears it at the start of its click): the click then ends without changing the
    // selection.
    int16_t dropinclick = 0;
    // ---- the control and part of the last call of the tracking action ----
    uint32_t prevCtl = 0;
    int16_t prevCode = 0;
    // ---- list clicks (listclickRT.h): the list a click tracks and whether its click loop ran yet, the
    // auto-scroll delay in milliseconds, the ticks of the latest click and the one before it (for every
    // list), and the latest click's point ----
    uint32_t listclicked = 0;
    int16_t firstclick = 0;
    uint32_t gScrollInterval = 500;
    uint32_t listclicktime = 0, listprevclicktime = 0;
    Point listclickloc{-1, -1};
    // ---- field scroll bars and clicks in fields (scrollbarRT.h, fieldclickRT.h) ----
    uint32_t globcontrol = 0;  // the window's shared field scroll bar while it is up over the open field
    int32_t globscroll = 0;    // scrolltext moved the text during the current scroll-bar click
    int32_t pintop = 0;        // the visible text band of the field last measured (view top + top margin,
    int32_t pinbot = 0;        //   view bottom - bottom margin)
    // The ruler control over the open field's ruler strip while a click in the strip is tracked (a
    // ControlRef), 0 otherwise.
    uint32_t globruler = 0;
    // ---- the creation tools (createRT.h) ----
    float dashphase = 0;    // where every marquee starts its dash pattern
    uint32_t dashtick = 0;  // the tick of the dash phase's last change, 0 before the first
    // The arc being reshaped: its direction (0 clockwise, 1 counter-clockwise) and its last extent in
    // degrees, so that the arc stays continuous while the pointer circles the oval.
    int16_t arcdir = 0, arclen = 0;
    DragStateRecord drag;  // drag and drop (dragstateRT.h)
};

// The record, made on first use.
inline MouseToolsOwn& mousetoolsown() {
    return mainglobals.own.mousetools.made();
}

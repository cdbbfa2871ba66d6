// Event records, the platform's event wait and the runtime's internal event queue.
//
// The platform's events come from the toolbox backend: the headless backend answers events that tests
// script (`PostHeadlessEvent`) and update events of invalidated windows; the gtk backend converts GDK
// events. The internal event queue holds the events the runtime posts to itself (F17 to F19, disk,
// locale, wheel and gestures, contextual clicks); the main loop takes them before the platform's.
// Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/time/Timing.h"

#include <cstdint>

// The event record of the platform's event queue.
struct EventRecord {
    uint16_t what;
    uint32_t message;  // key events: character code in the low byte; update events: the window
    uint32_t when;
    Point where;  // global coordinates
    uint16_t modifiers;
};

inline constexpr uint16_t nullEvent = 0, mouseDown = 1, mouseUp = 2, keyDown = 3, keyUp = 4, autoKey = 5,
                          updateEvt = 6, diskEvt = 7, activateEvt = 8, osEvt = 15, kHighLevelEvent = 23;
inline constexpr uint16_t everyEvent = 0xFFFF;
inline constexpr uint16_t mDownMask = 1u << mouseDown, mUpMask = 1u << mouseUp;
inline constexpr uint16_t keyDownMask = 1u << keyDown, keyUpMask = 1u << keyUp, autoKeyMask = 1u << autoKey;
// The message of a mouse-down of the second button, which asks for a contextual menu: 'ctxt'.
inline constexpr uint32_t kContextClickMessage = 0x63747874;
inline constexpr uint16_t osMask = 1u << osEvt;
// High-level events (kHighLevelEvent, events of other programs) have this bit of a mask.
inline constexpr uint16_t highLevelEventMask = 1024;
inline constexpr uint16_t activeFlag = 0x0001, btnState = 0x0080;
inline constexpr uint16_t cmdKey = 0x0100, shiftKey = 0x0200, optionKey = 0x0800, controlKey = 0x1000;
inline constexpr uint32_t charCodeMask = 0xFF;
inline constexpr uint8_t kEscapeCharacter = 27;  // the character of the Escape key
// The keyboard's virtual key codes (the second byte of a key event's message) of F1 to F19, in this
// order; a function key types the character kFunctionKeyCharacter with its code.
inline constexpr uint8_t kFunctionKeyCodes[19] = {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D,
                                                  0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A, 0x40, 0x4F, 0x50};
inline constexpr uint8_t kFunctionKeyCharacter = 16;
// The characters of the keys that move or ask rather than type: Home, End, Help, Page Up and Page Down.
inline constexpr uint8_t kHomeCharacter = 1, kEndCharacter = 4, kHelpCharacter = 5, kPageUpCharacter = 11,
                         kPageDownCharacter = 12;
// The characters of the editing keys: Return, Enter, Tab, Backspace and the forward delete.
inline constexpr uint8_t kReturnCharacter = 13, kEnterCharacter = 3, kTabCharacter = 9,
                         kBackspaceCharacter = 8, kForwardDeleteCharacter = 127;
// The characters of the arrow keys.
inline constexpr uint8_t kLeftArrowCharacter = 28, kRightArrowCharacter = 29, kUpArrowCharacter = 30,
                         kDownArrowCharacter = 31;
// The operating-system event's message: suspend/resume in the top byte, bit 0 set for a resume; a
// mouse move (its `where` the new position) has 0xFA in the top byte.
inline constexpr uint32_t suspendResumeMessage = 0x01000000, resumeFlag = 1, mouseMovedMessage = 0xFA000000;

// The next platform event of the mask into *event, waiting at most sleep ticks for one; false when
// none came (*event is then a null event).
bool WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep);
// When the user last did something: the Microseconds of the last mouse, mouse-move or key event
// WaitNextEvent gave (0 before the first). Idle timers count the user's inactivity from it.
uint64_t LastUserActivity();
// The descriptor that is readable while events of other programs wait (-1: none): a wait whose mask
// has highLevelEventMask also ends when it is, and answers a kHighLevelEvent record (its message 0);
// the events themselves are the program's to take.
void SetHighLevelEventDescriptor(int32_t fd);
int32_t HighLevelEventDescriptor();
// Whether the mouse button is down now (the last button event the platform gave).
bool Button();
// Whether the button is still down, for a loop that follows the mouse: takes the platform's next
// release if one came (waiting a tick at most), so the loop sees it and the main loop does not;
// headless, a press with no scripted events left behind it has ended.
bool WaitMouseUp();
// The mouse's position now, in global coordinates: the last position the platform reported (a mouse
// move, a press or a release). Callers that want it local to a port convert it.
void GetMouse(Point* global);
// The backends report motion here (the gtk backend from its motion events).
void NoteMousePosition(Point global);
// The modifier keys held at an input the platform handles itself (a menu item chosen in its menu), so
// that GetCurrentKeyModifiers answers them until the next event.
void NoteKeyModifiers(uint16_t modifiers);
// The modifier keys held now (cmdKey, shiftKey, optionKey, controlKey): those of the last input event.
uint16_t GetCurrentKeyModifiers();
// Drops the platform's waiting events of the mask.
void FlushEvents(uint16_t mask);
// Whether the event is the user's cancel keystroke: a key-down of Escape, or of a period with the
// command key (Control on this desktop).
bool IsUserCancelEvent(const EventRecord* event);
// Whether a cancel keystroke waits among the platform's events; nothing is taken from them.
bool CheckEventQueueForUserCancel();
// Whether an event of the mask waits among the platform's events: true with the first of them copied
// into *event; nothing is taken from them.
bool EventAvail(uint16_t mask, EventRecord* event);
// Whether a mouse-down asks for a contextual menu: the second button's click, or a click with the
// Control key held.
bool IsShowContextualMenuClick(const EventRecord* event);

// The internal event queue (first in, first out). Posting never fails for want of room: the queue
// grows. Fetch answers false when it is empty.
void PostEventToInternalQueue(const EventRecord* event);
// Whether a record waits in the internal queue; a wait for the platform's events ends when one does.
bool InternalEventWaiting();
// The kind of the wheel record the desktop's scroll events post: its message holds the axis (0
// horizontal, 1 vertical) in the high 16 bits and the signed delta in the low 16, its time field the
// window, its point the mouse in global coordinates.
inline constexpr uint16_t kPostedWheelEvent = 127;
// The kinds of the gesture records the desktop's touchpad gestures post, each with the window in its
// time field and the mouse in global coordinates: a pinch's change of magnification and a turn's of
// rotation (degrees, counter-clockwise positive), each a float in the message's bits, and a swipe, whose
// message is the arrow character of the side swiped to.
inline constexpr uint16_t kPostedMagnifyEvent = 124, kPostedRotateEvent = 125, kPostedSwipeEvent = 126;
// The kind of the record the runtime posts itself after a change of its locale: its message holds the
// handle of the new locale identifier's text, its time field that of the old one (0 for none); whoever
// takes the event disposes of both.
inline constexpr uint16_t kLocaleChangeEvent = 123;
bool FetchEventFromInternalQueue(EventRecord* event);
// Drops every event of the internal queue.
void FlushInternalQueue();
// Drops the internal queue's events of that kind (their `what`), keeping the others in order.
void FlushInternalQueueEvents(uint16_t what);

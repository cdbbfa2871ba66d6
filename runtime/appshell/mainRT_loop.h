// The main event loop, the event dispatcher and update events (the card window's run routine and
// its drawing are in mainRT_edit.h).
//
// Each pass of the loop (`looppass`) resets the per-event state, rebuilds the menu bar when due, gives
// hidden pens back, polls sound, dialogs, script slots, tooltips and printing, flushes buffered
// drawing that has waited long enough, takes one event (the internal queue first, then a line typed on
// the terminal's message box, which is the pass's event when one waits, else the platform with the
// sleep time: 0 after an event, fgSleepTime in front, bgSleepTime behind), takes in the moves
// and resizes the window manager made, turns one finished background task into "bkgndTask" and hands
// the event, or its absence, to `HandleEvent`. `HandleEvent` offers the event to the native externals
// first (until they are built no offer is taken), then routes mouse-downs by window part (menu bar,
// content, drag, grow, close, zoom, collapse), keys to the menus or the top card window, updates to
// `oldHandleUpdate`, suspend and resume to `mfswitch`, and the runtime's own events to their hooks; an
// absent event drives the idle path. Every interaction with a window goes through `runmain` with a
// step number (kStep...). The services of subsystems not built yet are the hooks of `LoopHooks`.
//
// Card windows draw into their own backing surface (the platform window's); the shared offscreen
// buffer is not used for redraws. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/appshell/mainRT_edit.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

// The system version the platform reports (four BCD digits): the newest the runtime knows, so that
// every feature test passes and the too-old test does not.
inline constexpr uint16_t kPlatformSystemVersion = 0x1068;

// The default sleep times, in ticks: in front and behind.
inline constexpr int32_t kFgSleepTicks = 2, kBgSleepTicks = 50;

// Event codes offered to the native externals before the runtime acts (a non-zero answer: taken).
inline constexpr int16_t kXMouseDown = 2000, kXIdle = 2001, kXDrag = 2002, kXGrow = 2003, kXClose = 2004,
                         kXZoomStandard = 2005, kXZoomUser = 2006, kXActivate = 2007, kXUpdate = 2008,
                         kXHighLevel = 2009, kXDisk = 2010, kXResume = 2011, kXSuspend = 2012,
                         kXKeyDown = 2013, kXAutoKey = 2014, kXEvent = 2015, kXQuitting = 2017,
                         kXCollapse = 2031, kXProxy = 2032, kXUpdateDone = 2035, kXWindowOpened = 2036,
                         kXWindowClosing = 2037;
// The events the runtime posts to itself beyond the platform's kinds.
inline constexpr uint16_t kGestureFirstEvent = kPostedMagnifyEvent, kGestureLastEvent = kPostedSwipeEvent,
                          kMouseWheelEvent = kPostedWheelEvent;
// A platform answer for an event a handler leaves to the platform.
inline constexpr int16_t kEventNotHandled = -9874;

// The services of subsystems built later that the loop and the dispatcher call are
// `mainglobals.hooks.loop` (LoopHooks, hooks_shell.h).

// One pass of the main loop.
void looppass();
// Passes until the quit flag is set (the quit ends the process unless a test catches the end).
void mainloop();

// For nested loops: the next event of the mask without sleeping; 1 when one to handle was stored.
// Operating-system events are seen only once the main loop has started; suspend and resume are
// handled here and answer 0.
int16_t getnextevent(uint16_t mask, EventRecord* event);
// Whether a mouse-down asks for a contextual menu, by the platform's test; a click in the top
// kMenuBarBand pixels of the screen is judged as if it were that much lower.
inline constexpr int16_t kMenuBarBand = 25;
bool IsBugFixedShowContextualMenuClick(const EventRecord* event);
// ---- the front process ----
// Sets the background flag from the front process (and `menubarvisible` from the menu bar): 1 when
// the flag changed, else 0. The loop's own front test of every pass shares its copy of this process's
// serial number.
int16_t checkfront();
// 1 when this process is the front process, else 0 (each with its own copy of the serial number).
int16_t weAreFrontApp();
int16_t weAreFrontProcess();
// Makes this process the front process; with `flag` also brings all its windows to the front.
void bringapptofront(int16_t flag);
// Refreshes `sysversion` (and sets `hascolor`): the packed system version.
uint16_t getenviron();

// ---- the system clipboard's changes ----
// When the bridge bundles are loaded and the system clipboard's reference differs from `scrapref`
// (another program wrote it): empties the private clipboards, reads them again from the system
// clipboard and remembers the reference.
void checkscrap();
// 1 when the system clipboard's reference differs from `scrapref`.
int16_t ScrapSeedHasChanged();
// Remember the system clipboard's reference in `scrapref` and in `deskscrapref`.
void SaveScrapSeed();
void SaveDeskScrapSeed();
// Puts the text records' scrap on the system clipboard and notes the clipboard's reference.
void textoscrap();

// Suspend (0) or resume (1).
void mfswitch(int16_t resume);
// Puts the layers back in order: the message box (when shown, else the frontmost floating window) in
// front and every other shown floating window right behind it in its order, the document windows behind
// them. Nothing while a modal dialog is in front and allowModal is set.
void orderwindows();
// The disk events: a volume the system mounted or unmounted is posted to the internal event queue (its
// reference number in the modifiers; nothing for an unmount of a volume never named), and the posted
// event adds it to the volume list or drops it and tells the current card ("volumeMount" or
// "volumeUnmount" with the volume's name). The send's result, or the externals' when one took the
// event.
inline constexpr uint32_t kMountedMessage = FourCC("moun"), kUnmountedMessage = FourCC("umou");
void PeditRTHandleDiskEvent(const std::string& mountpoint, bool mounted);
int16_t HandleFakeDiskEvent();
// The idle step of the windows.
void checkidle();
// One background task that has ended becomes a "bkgndTask" message to the current card (its process
// id, status and quoted command), and is taken off the bridge's queue.
void checkbackgroundtasks();

// Handles `theevent` (eventcame) or the absence of one.
void HandleEvent(int16_t eventcame, uint32_t ticks);
// Offers the high-level event in `theevent` to the externals, else to the Apple event handlers.
int16_t HandleHighLevelEvent();
// The locale-change record (kLocaleChangeEvent): "localeChange" to the current card with the new and the
// old locale identifier the record's handles hold (each empty when absent), which are disposed of.
void localechangepath(const EventRecord& e);
// The bracket of every platform event handler of the runtime: `busy` counts the handlers running and
// `carbonevent` remembers the innermost one's call, event and user data. exitCarbonEvent answers the
// new count (never below 0).
void enterCarbonEvent(uint32_t call, uint32_t event, uint32_t userdata);
int32_t exitCarbonEvent();
// 1 when that modifier key is held now.
int16_t command();
int16_t shift();
int16_t option();
int16_t control();
// Sends the key as a menu key to the top card window's card: "returnKey", "enterKey" or "menuKey".
int16_t sendmenukey(uint8_t character);

// The window frame's clicks, in their least form: the platform drags, sizes, zooms or collapses the
// window; the window's record takes its new rectangle and the card hears of it.
void HandleDragClick(WindowRef window);
void HandleGrowClick(WindowRef window);
// A command placed the card window anew: its record takes the new rectangle and it gets its resize step.
void placedwindow(WindowRef window);
// Zooms the card window in or out, whichever applies ("zoomWindow" first; -998 refuses).
int16_t doCustomZoom(WindowRef window);
// The user or the window manager moved or sized the window (from `previous`): its record takes the
// new rectangle, it gets its resize step and its card "dragWindow" or "resizeWindow".
void windowboundschanged(WindowRef window, const Rect* previous);
// One step of a window's run routine: the message box's to its own, every other window's to runedit.
int16_t runmain(int16_t step, int32_t value, WindowRef window);
// 1 when this click is a double click of the previous one.
int16_t dclick(Point where, uint32_t time);

// The update event in `theevent`.
void oldHandleUpdate();
// Redraws the window's update area; askScripts sends "updateWindow" to a card window's card.
void updatewindow(WindowRef window, int16_t askScripts);
// updatewindow's two halves: the redraw of a card window's update area, and the card told of it
// ("updateWindow", when askScripts is set and the program is in front).
void redrawupdate(WindowRef window);
void tellupdate(WindowRef window, int16_t askScripts);
// The poll a running script's pacing makes (InterpHooks::pollevents): one waiting update event redrawn,
// its card told unless a modal dialog runs, then the platform lets the desktop see what changed and
// takes in its events for later, none removed. No update is taken while an updateWindow message is
// handled or a drop received, and the events are not looked at while a drag is tracked or a drop
// received.
void pollevents();
// An update a modal dialog's loop received: 1 when handled here (a window behind the dialog), 0 when
// it is the dialog's own or names no window.
int16_t updateBehind(WindowRef dialogwindow, const EventRecord* event);
// Redraws every card window.
// Kept for the movies and the callback procedure table, which call it.
void redrawbehind();

// Message senders: one path builder per kind of object a message can go to (spot, card, background,
// window, project, shared project, menu, menu item, and the Dock menu's menu and items).
//
// A builder makes the object's window the current window record for the length of the send, raises the
// send depth, fills a zero-filled `HierPath` (the ten front-script copies, the object and its owners up
// to the project, the ten back-script copies, the shared project's level-7 slot), sets the target text
// to the object's reference text, hands the lexed message to `sendmes` and then puts the path pointer,
// the target text, the current window record and the send depth back in reverse order. The send that
// brings the depth back to zero reports its result with `doerror`.
//
// Owner texts are built once in `targhand` (the long reference text of the first object) and shortened
// from slot to slot by cutting words off its front (`stripwords`).
//
// The card builder also runs a line typed into the message box (sending mode 1): the line is evaluated
// as an expression first, and sent as a message only when it is not one.
//
// Answers: the result of `sendmes`, or a refusal of the builder's own: 37 a slot could not be built
// (nothing sent), 79 `shareval` with no shared project, 118 the window is not in the window table
// (nothing changed). Main thread only; re-entrant through the bracket above.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Sending modes of the card and spot senders.
inline constexpr int16_t kSendPlain = 0;
inline constexpr int16_t kSendMessageBoxLine = 1;  // the card builder runs the text as a message-box line
inline constexpr int16_t kSendUnlocked = 2;        // goes through while lockMessages is set

// Level kinds the senders give sendmes (sendRT.h has 2, 5 (the do command, doAsMsg, Apple events) and 6).
inline constexpr int16_t kLevelSend = 1;        // a send entry point
inline constexpr int16_t kLevelExternal = 3;    // on behalf of an external
inline constexpr int16_t kLevelMessageBox = 4;  // a message-box line

// The services of the message box and the menus that the senders call are the hooks of
// `mainglobals.hooks.sender` (SenderHooks), which the player builds at start-up.

// The builders. Common arguments: the message's first atom, the text the atoms point into, the caller's
// variable table, the result cell (null for a command), the card window, the level kind.
int16_t cardeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind,
                 int16_t mode);
// With `owner` (the record of the card that holds the spots) a spot of a card the window does not show
// is named as that card's; the path is the window's all the same.
int16_t spoteval(Handle spots, int16_t index, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                 WindowRef window, int16_t kind, const WindRecord* owner = nullptr);
int16_t backeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind);
int16_t windeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind);
int16_t fileval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind);
int16_t shareval(Atom* atom, const uint8_t* text, Handle vars, fred* result, int16_t kind);
// `menu` is the handle of the menu's record (a MenuObject); `item` the item's 0-based index.
int16_t menueval(Handle menu, Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window,
                 int16_t kind);
int16_t itemeval(Handle menu, int16_t item, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                 WindowRef window, int16_t kind);
int16_t dockmenueval(Handle menu, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                     WindowRef window, int16_t kind);
int16_t dockitemeval(Handle menu, int16_t item, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                     WindowRef window, int16_t kind);
// The path of a menu (kind 2) or an item (kind 1) descriptor, sent; used by the four menu builders,
// which have made the window current and left the menu's or item's text in targhand.
int16_t lowmenueval(const ObjectDescriptor* desc, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                    int16_t kind);
int16_t lowitemeval(const ObjectDescriptor* desc, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                    int16_t kind);

// The message-box line (sending mode 1 of cardeval) along the path: the line is evaluated as an
// expression first, whose value the message box's result line shows; only when it is none is it sent as
// a message with the globals as its variables. 0, or the error to report (the evaluation's when nothing
// handled the line). The caller has made the path current.
int16_t messageboxline(HierPath* path, Atom* atom, const uint8_t* text);

// The window table through the window seam: getwind makes the open window's record the current window
// record (false when the window is not in the table); getflip copies back the open window of that flip
// (a window closed meanwhile leaves the current record as it is).
bool getwind(WindowRef window);
void getflip(int32_t flip);

// Removes the first `words` words of targhand: everything up to and including the words-th blank (a
// blank in the first position counts). A text of fewer than two characters or blanks stays as it is.
void stripwords(int16_t words);

// Fills the front slots 0 to 9 of a path (editor front, then front scripts); the back slots at `first`
// (editor back, then back scripts). Each copy's origin is the entry it was copied from.
void copyfronts(HierPath* path);
void copybacks(HierPath* path, int32_t first);

// The card part of a path built for the current window record, from slot `first`: card, background,
// window, project, the back scripts and the shared project; targhand must hold the card's long text.
// 0, or 37 when a slot could not be built.
int16_t buildcardpart(HierPath* path, int32_t first);

// The script handle of the current window record's card, background, window or project (the empty
// script when the record or its script is missing).
Handle cardscript(const WindRecord* record);
Handle windscript(const WindRecord* record);
Handle filescript(const WindRecord* record);
Handle spotscript(Handle spots, int32_t index);
Handle menuscript(const MenuLine* line);
Handle itemscript(const MenuLine* line, int32_t index);

// The senders as the hooks of the layers below them (the player installs them at start-up):
// `currentbackground` is the current window's background id and script for the background slots of
// the compiled-script cache; `objecteval` sends a function call in the context of a descriptor the
// evaluator resolved ("f() via obj"); `targetvalue` is the word target, the target's reference text as
// an owned cell; `sendscripterror` sends the scriptError message of an outermost send's error to the
// shared project, or (as the message or as a send command line naming the failing object) to the
// current card, going through lockMessages. With no card window to send to (the player without a
// project) nothing can be sent: it answers "not handled" so that the error is shown as the built-in
// scriptError command would show it.
void currentbackground(int32_t* backid, Handle* script);
int16_t objecteval(Atom* atom, const uint8_t* text, Handle vars, fred* value, ObjectDescriptor* desc);
int16_t targetvalue(fred* value);
int16_t sendscripterror(int16_t where, const uint8_t* message, int32_t length);

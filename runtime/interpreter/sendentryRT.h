// Send entry points: how the rest of the system sends a message given as text.
//
// Each entry point copies the text into a stop handle (the text, CR, NUL), lexes it into a new atom
// list and hands it to a path builder (senderRT.h), or builds the current card's path itself. The names
// ending in send take the message as a short string, those ending in sendlong as a text handle; both
// answer a 16-bit error number (0 success). A message text that cannot be copied (memory short)
// answers 37 and nothing is lexed or sent.
//
// The card and spot senders do nothing and answer 0 while lockMessages is set, unless their mode is 2
// (kSendUnlocked); the other objects' senders always send. The card senders' mode 1
// (kSendMessageBoxLine) runs the text as a line typed into the message box (`messageboxline` of
// senderRT.h): an expression shows its value on the message box's result line
// (`mainglobals.hooks.sender.drawmessage`), anything else is sent to the card as a message, with the
// global variables as the line's variables.
//
// Main thread only; every entry point may be called while a handler runs.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/fred.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The send wrappers: a new empty variable table for the message's parameters, no result cell, level
// kind 1, the builder's answer.
int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window);
int16_t cardsendlong(Handle message, int16_t mode, WindowRef window);
int16_t spotsend(int16_t mode, Handle spots, int16_t index, ConstStr255Param message, WindowRef window);
int16_t spotsendlong(int16_t mode, Handle spots, int16_t index, Handle message, WindowRef window);
// A message to a spot whose parameters are values, never script text: the message is the name with
// one variable a parameter, each variable of the message's own table holding a copy of its value (text
// handles, in order, the caller's), so that quotes, returns or operators in a value reach the handler
// as they are. Held while lockMessages is set, as spotsend; 37 when the message cannot be made.
int16_t spotsendvalues(int16_t mode, Handle spots, int16_t index, ConstStr255Param name, const Handle* values,
                       int16_t count, WindowRef window);
// A spot of the card of `owner` (a card the window may not show), sent even while messages are locked.
int16_t spotsendlongof(Handle spots, int16_t index, const WindRecord* owner, Handle message,
                       WindowRef window);
int16_t backsend(ConstStr255Param message, WindowRef window);
int16_t backsendlong(Handle message, WindowRef window);
int16_t windsend(ConstStr255Param message, WindowRef window);
int16_t windsendlong(Handle message, WindowRef window);
int16_t filesend(ConstStr255Param message, WindowRef window);
int16_t filesendlong(Handle message, WindowRef window);
int16_t sharesend(ConstStr255Param message);
int16_t sharesendlong(Handle message);
int16_t menusend(Handle menu, ConstStr255Param message, WindowRef window);
int16_t menusendlong(Handle menu, Handle message, WindowRef window);
int16_t itemsend(Handle menu, int16_t item, ConstStr255Param message, WindowRef window);
int16_t itemsendlong(Handle menu, int16_t item, Handle message, WindowRef window);
int16_t dockmenusend(Handle menu, ConstStr255Param message, WindowRef window);
int16_t dockmenusendlong(Handle menu, Handle message, WindowRef window);
int16_t dockmenuitemsend(Handle menu, int16_t item, ConstStr255Param message, WindowRef window);
int16_t dockmenuitemsendlong(Handle menu, int16_t item, Handle message, WindowRef window);

// The message-box line: cardsendlong(line, kSendMessageBoxLine, window). The terminal of the player
// and the commands that run the message box's text call it with the front card window.
int16_t msgboxline(Handle line, WindowRef window);

// The do command's meesend and meesendlong are declared with sendmes (sendRT.h).

// Evaluates an expression text in the context of the current card with the global variables: 0 with
// the value in `result` (left untouched for an empty text), 2 for a single word naming nothing, 19 for
// words after a complete expression (no value in the cell then), or the evaluator's error; 37 when a
// slot could not be built. Nothing is reported.
int16_t evalsend(ConstStr255Param expression, fred* result);
int16_t evalsendlong(Handle expression, fred* result);

// A message to the current card on behalf of an external, doAsMsg or an Apple event, with the caller's
// variables and level kind; the target text and the send depth stay the caller's. Nothing is reported.
int16_t xcomsend(ConstStr255Param message, Handle vars, int16_t kind);
// Kept for the externals' callback table, which calls it.
int16_t xcomsendlong(Handle message, Handle vars, int16_t kind);

// Runs a script text as the body of a temporary handler (or, when it begins with a handler of its own,
// sends that handler's name) in the current card's context. The answer of sendmes.
int16_t handlesend(Handle script);
int16_t handlesendlong(Handle script);

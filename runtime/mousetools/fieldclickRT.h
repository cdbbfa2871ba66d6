// Clicks in fields and lists under the browse tool and the text tool: the field part of the browse
// click (list fields, the bar of a scrolling field, an editable field that is not open), the click
// chunk a click on a locked field records for scripts (clickText, clickLine, clickChunk in
// mainglobals.functions), the click on an embedded object of a locked field ("clickFieldObject") and
// the text tool's click (`textutil`), which opens any field for editing, locked and list fields too.
//
// Handlers re-read the spot after every message they send and end quietly when the spot-change
// counter (`changestamp`) moved under them. Points are card coordinates of the current card window.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/Windows.h"

#include <cstdint>

// The field part of the browse click on entry `index` of the list: the messages of a list field
// ("mouseDown", then "clickList"), the scroll of a scrolling field whose bar was hit (no mouse
// message), an editable field opened ("openField") and clicked ("clickInField" when the click reached
// its text). The result of the messages, -991 when a list field's "mouseDown" changed the spots;
// kErrNotHandled for a locked text field, whose click goes on as a drawn spot's, and for any spot that
// is no field.
int16_t fieldcontutil(Handle list, int16_t index, Point where);
// The click chunk texts of a click at `where` on the locked field at entry `index`: the word (or group,
// or the one space or return) clicked, and its line and character range by the field's number among
// the list's fields. A field whose text is not loaded is measured through a temporary instance.
void clickchunkutil(Handle list, int16_t index, Point where);
// A click on an embedded object of the locked field (the object clickchunkutil found): a picture gets
// "clickFieldObject" with its number, id and kind, a link released inside it also its address. The
// message's result; kErrNotHandled when no object message was sent and the drawn click goes on.
int16_t fieldobjectclick(Handle list, int16_t index, Point where);
// The text tool's click on entry `index`: the field opened without "openField" (locked and list
// fields too), the click given to its text or its bar, "editText" when it reached the text. 0, the
// error of the scroll bar's click or the result of "editText".
int16_t textutil(Handle list, int16_t index, Point where);
// The browse tool's click on a spot of the current card window: the open field takes a click inside
// it (its bar or its text, then "clickInField"); any other field goes to fieldcontutil, and a locked
// text field gets its click chunk and its embedded object's click. kErrNotHandled when the click goes
// on as a drawn spot's (any spot that is no field, and a locked field whose object sent nothing).
int16_t browsefieldclick(Handle list, int16_t index, Point where);

// The general commands that need no module of their own: the alert sound ("beep", "keyStroke"), the
// history switch, the attention request ("notify"), the words whose built-in action is nothing or the
// sender's default ("backgroundTask", "spin", "mouseWheel", "mouseGesture"; "contextClick" ends the
// context click, so that the tool goes on with it), "reset", "help", "menuKey", the open and close commands
// beyond their file forms, "setWindow", "zoom", "reshape", "cycle", "play", "pick" and "grab".
//
// Closing, quitting and zooming work on the shell's window table through
// the window command seam; play hands the statement to the media seam. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

// The text of the expression at the atom into *out as MacRoman bytes, *used covering it: 0, the
// expression's error, or 37 when memory is low.
int16_t textvalue(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                  std::string* out);
// The cell's text into *out as its bytes, the cell released either way: 0, or 37 when memory is low
// (*out unchanged).
int16_t fredtobytes(fred* cell, std::string* out);

int16_t combeep(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// flush object: the edits open on a window, card, background or spot are put down (2 for other objects).
int16_t comflush(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// bumpSelectedTextSize n: every size run of the open field's selection grows by n (at least size 1).
int16_t combumptextsize(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comkeystroke(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t combackgroundTask(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comcontextclick(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comspin(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The field-object click messages at the end of their path: a passed "clickFieldObject" sets the object
// click count back to 0 and a passed "doubleClickFieldObject" adds 1, so that the field click code does
// not take a passed message as one a script kept (it takes exactly 1).
int16_t comclickfieldobject(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comdblclickfieldobject(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comousewheel(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comousegesture(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comhistory(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comnotify(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comreset(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comhelp(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comenukey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comopen(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comclose(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comsetwindow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comconstrain(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comcenter(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comcascade(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comzoom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comchoose(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comreshape(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comrotate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comcycle(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t complay(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// autoSize window | card | background: the spots of the window laid out by their anchors now, as a
// resize of the window would (the background's, the card's or both); 2 for another object, 61 when
// its window is not open.
int16_t comautosize(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comrelaunch(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t compick(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comgrab(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The relaunch program, beside the player.
inline constexpr char kRelaunchProgram[] = "tvrl";
// The player's option whose value it sends as a message once it has started: relaunch hands its "open"
// message to the new instance this way.
inline constexpr char kSendOption[] = "--send";
// The default length of an attention request: 30 minutes in ticks.
inline constexpr int32_t kNotifyTicks = 108000;
// The ticks between two alert sounds of "beep n".
inline constexpr uint32_t kBeepGapTicks = 15;
// The selection states that reshape and rotate give selected arcs and polygons.
inline constexpr int16_t kSelectReshapePolygon = 2, kSelectRotatePolygon = 4, kSelectReshapeArc = 5;

// The built-in function handlers built so far, with the handler shape of sysfunRT.h, and their helpers.
//
// scriptHierarchy (`listlevels`) and the list builders; the functions without an argument (`funzero`);
// doAsMsg, bundleInfo, version and diskSpace; exists (`funexists`), errorText
// (`funerrortext`) and the position of the last script error (`geterroroff`, `errorline`); the date,
// time and locale functions.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

int16_t listlevels(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value);
int16_t funexists(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value);
int16_t funshell2(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value);
int16_t fununixtask2(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funbkgndtask(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funtaskpipes(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funapplescript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value);
int16_t funjavascript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value);
int16_t funosascript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funosalanguages(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        fred* value);
int16_t funerrortext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
// dragData(item, flavour [, type|path]) (dragdataRT.cpp): 49 without "(", 196 for a flavour type that
// is not four characters, 2 for another form, 88 without ")"; empty outside a drag.
int16_t fundragdata(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);
// The date, time and locale functions (fundateRT.cpp).
int16_t fundate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funtime(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funlocale(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value);
// The number of things and the current window or menu (funumbrRT.cpp): "the number of S", "number of
// S" and "number(S)"; "the currentWindow of n", "currentMenu(n)" and their other forms.
int16_t funumbr(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funcurr(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
// The rectangle and the quadrilateral functions (funrectsRT.cpp).
int16_t funrects(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value);
int16_t funquads(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value);
// intersect(A, B) and within(A, P): whether two spots' outlines overlap, whether a point hits a spot.
int16_t fungraph(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value);
// globalLoc and localLoc: a point of the current card window in screen coordinates and back.
int16_t funlocs(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
// describe(O, S, F): the objects an object of the project holds, one line each (describeRT.cpp).
int16_t fundescribe(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);
// A new region (the caller's) of the outline of a 98-byte spot record, by its style: its bounds, round
// rectangle, oval, polygon or arc wedge; empty for a style that has no outline.
RgnHandle getrgnfromspot(const uint8_t* spot);
// The functions without an argument: "the F", "F()" and "F(modifier)" (funzeroRT.cpp).
int16_t funzero(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
// "the long systemVersion": the full system version, as systemVersion(long) (count 3).
int16_t funlongsystemversion(int32_t* count, fred* value);
// The open projects in list order, each as its long name reference (the word project and its full
// path), one per line, as a new text cell; no projects give empty text.
int16_t buildprojnames(fred* value);
// The open windows of a window class front to back (hidden ones last), one per line, as a new text
// cell: card windows (class 100) as their long name reference, or "window ID" reference with `ids`;
// windows of other classes as their title. The message box and the tooltip are never listed.
int16_t buildwindnames(fred* value, bool ids, int16_t windowclass);
// The no-argument functions that list the machine's, the printer's, the media's and the runtime's
// things (funzeroRT_lists.cpp): the value of function `fn` with its modifier word (0 none), or 41 for a
// function that is none of them.
int16_t funzerolists(int16_t fn, int16_t modifier, fred* value);
// The reference text of the field open for editing ("card field N of " or "bkgnd field N of " and its
// window's long id reference) in a new handle; nil when no field is open or its window is not open.
Handle getfieldstring();
// The program's network address with the index (from 0) as a new text cell: "eppc://" with the
// machine's index-th network address, "/" and the program's name escaped for a URL; the bare name when
// the machine has no such address.
int16_t getaddressfred(fred* value, int32_t index);
// The name that the paper list `listid` gives a paper of width by height points (in either
// orientation), the nearest within 2 points; false when none is that near.
bool pixelstosizename(int16_t listid, int32_t width, int32_t height, std::string* name);
// The paper of the print jobs in points, in the orientation chosen: the paperSize set, else the
// current printer's default media, else US Letter.
void currentpaper(int32_t* width, int32_t* height);
// A paper size in the form of the modifier word: points "WxH", inches "W.WWxH.HH" (atom_inches), or its
// name in the paper list (atom_name; "Custom" for none).
std::string paperform(int16_t modifier, int32_t width, int32_t height);
// The sizes of the paper list, in its order (width, height in points).
std::vector<std::pair<int32_t, int32_t>> papersizes();
// UTF-8 text in MacRoman, characters without a MacRoman form replaced by the lossy conversion byte.
std::string utf8tomactext(const std::string& utf8);
// doAsMsg, bundleInfo, and version and diskSpace (funenvRT.cpp).
int16_t fundoasmsg(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value);
int16_t fungetbundleplistkey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                             fred* value);
int16_t fundisk(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);

// The sort order of handler names for qsort: two pointers to zero-terminated texts, compared without
// regard to case.
int compare(const void* a, const void* b);
// The names of the global variables in table order, separated by commas.
int16_t globaltofred(fred* value);
// The texts of a length-prefixed list (entries of a 16-bit length and that many bytes), each followed
// by a return; empty for an empty list.
int16_t longstacktofred(Handle list, fred* value);

// "%ld,%ld,%ld": the line of the last script error, the offset of that line's start and the error
// offset, as inline text. 0 (with no value when the object has no script), or the resolver's error.
int16_t geterroroff(fred* value);
// The line number of the last script error, or 0.
int32_t errorline();

// The services of later subsystems are the hooks of `mainglobals.hooks.function` (FunctionHooks), which
// the player's start-up fills.

// Cell answers shared by the function handlers: a text (bytes as they are) as a new text cell, and a
// text handle a service made (nil: empty text), which the cell takes over; on `err` the handle is
// disposed of and `err` answered.
int16_t textvalue(const std::string& s, fred* value);
int16_t ownedvalue(int16_t err, Handle h, fred* value);
// A text handle the handler made becomes the new cell's text as it stands, not copied (under 32 bytes it
// is moved inline and freed): the cell is released first and owns the handle from then on, so that
// disposing of the value frees it. 270 for a constant cell (the handle is freed); 0 otherwise.
int16_t handvalue(Handle h, fred* value);

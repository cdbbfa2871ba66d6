// Set value parsing helpers: the routines that the setters, and commands and functions of other
// subsystems, use to read a value from a statement or a cell (a point, a rectangle, a rectangle moved by
// one edge, an alignment, list selection styles, underline styles, transfer modes, a delimiter, a date)
// and the small services beside them (is this a graphic reference, user-property values for externals,
// replacing a text handle).
//
// A point or rectangle given as one value is read from the value's text by the language's own rules:
// its words are evaluated as script words, so a variable name inside the text reads that variable and a
// function call in it runs. Callers that take such text from outside hand it to scripts as they would
// any other text. All answer 0 or an error; out arguments are written only as each says.
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The end of a setter's list of entries: the end of the handler, and while the entries are the
// statement's own atoms (textform 0) also the end of the line.
bool entriesend(const Atom* a, int16_t textform);
// Reads the entries (named settings) of a setter with `parse`: the statement's own atoms when more follow
// its first value (textform 0), else that value's text tokenized (textform 1), whose lines are the
// entries. The result of `parse`, or the evaluator's or the tokenizer's error.
using EntriesParser = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                                  void* request, int16_t textform);
int16_t setterentries(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, EntriesParser parse,
                      void* request);

// A statement's value read by `read`, then converted by `convert` (fredtolong, fredtobool ...) and
// freed: the reader's error, else the converter's.
using ValueReader = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                                fred* value);
template <class T>
int16_t readconverted(ValueReader read, HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                      T* out, int16_t (*convert)(fred*, T*)) {
    fred v{};
    if (int16_t err = read(context, atom, script, vars, &v)) return err;
    const int16_t err = convert(&v, out);
    disposfred(&v);
    return err;
}

// Alignment codes.
inline constexpr int16_t kAlignLeft = -2, kAlignRight = -1, kAlignDefault = 0, kAlignCenter = 1,
                         kAlignFull = 2;

// The expression at the atom as a short string (its text, as fredtotext cuts it), *used covering it: 0
// or the expression's error.
int16_t shorttextat(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* used,
                    StringPtr out);
// Hands `each` the text's items between commas in order (the whole text when it has none), each as a
// short string cut at 255 bytes, until one answers an error: that error, or 0.
int16_t commaitems(const std::string& all, const std::function<int16_t(ConstStr255Param item)>& each);

// A point *h,v* at the atoms: written out in the statement (the first operand followed by a comma or an
// operator), or the text of one operand. *count covers what was read.
int16_t getloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               int32_t* h, int32_t* v);
// A page range, read as getloc reads a point: *all is true (and *first, *last are left) when it is the
// word "all", written out or the text of one operand.
int16_t getpagerange(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                     int32_t* first, int32_t* last, bool* all);
// Two comma-separated expressions at the atoms; 39 without the comma.
int16_t lowloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               int32_t* h, int32_t* v);
// A rectangle *left,top,right,bottom*, as getloc reads a point; each value is stored (16 bits) as soon as
// it is read.
int16_t getrect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                Rect* r);
int16_t lowrect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                Rect* r);
// Moves or resizes the rectangle so that the part the property atom names takes the new value (h, v for
// the points, n for the edges and sizes); any other atom leaves it.
void makearect(int32_t which, int32_t h, int32_t v, int32_t n, Rect* r);
// "left", "default", "center", "right", "full" (any case); 2 otherwise, the code not written.
int16_t getalign(Handle text, int16_t* code);
// Whether the short string is the C text under the runtime's case rule.
bool sametext(ConstStr255Param s, const char* name);
// The first word of the value as a keyword; atom_unknown for a value whose first word is no keyword.
int32_t valuekeyword(fred* value);
// A flag word and the bit it stands for.
struct WordBit {
    int32_t atom;
    int16_t bit;
};
// The bits of the words from `atoms` to the end of the line ORed into *bits (written also on error): 0,
// or 83 at a word the table does not have. Nil atoms are no words.
int16_t wordbits(const Atom* atoms, std::span<const WordBit> table, int16_t* bits);
// The list selection style words of the text ORed into *flags (written also on error 83).
int16_t getliststyles(Handle text, int16_t* flags);
// True for a button drawn as a native control whose style has minimum and maximum values (the groups
// only when their user properties hold "popupData" or "checkbox").
bool hasMinMaxValues(const uint8_t* spot);
// The underline style the value names (any case); 2 and code 0 otherwise.
int16_t fredtoulinestyle(fred* value, OSType* code);
// A transfer mode by name ("mask" only for a bitmap graphic, style 105), or with the shaded flag the
// forms "shad1".."shad10" and "gray1".."gray5"; 2 otherwise.
int16_t fredtomode(fred* value, int16_t shaded, int16_t spotstyle, int16_t* mode);
// The delimiter character of the value: its first byte, or in a two-byte script one or two bytes (the
// first in the high half, as the chunk readers and the getter read it); 2 for a value that is not text
// or has no fitting length.
int16_t getchardel(fred* value, uint16_t* ch);
// One operand as a date: 87 when it is empty (released), else the value and *count.
int16_t evaldate(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
// The value's text written into the named (or 0-based index's) existing user property; 68 without it.
int16_t modproperty(Handle list, ConstStr255Param name, fred* value);
int16_t modpropertyidx(Handle list, int32_t index, fred* value);
// The path in the handle (a colon path, or a bare name in the desktop folder) replaced by its target's
// path when it names an alias; left as it was otherwise. The file system's seam does the lookup. 0, or
// 227 for a handle that holds no text (left unchanged).
int16_t resolvenamethrualias(Handle path);
// The window event handler of windows that must not come to the front when clicked: sets the click's
// activation choice to neither activate nor click. 0 (handled).
OSStatus dontActivateProc(EventHandlerCallRef call, EventRef event, void* data);
// The animated cursor's timer task: while the program is the front process and a card window is in
// front, raises the cursor step of the global record; re-arms itself for 500 ms while the program is in
// front, and stops when it is not.
void spincursor(TMTask* task);
// The animated theme cursor `kind` shown from its first frame, with the timer of spincursor installed
// and primed for 500 ms (the busy flag set).
void startcursortimer(int16_t kind);
// While the animated cursor's timer is installed: removes it and clears its installed mark, the busy
// flag and the cursor step, so the cursor shows no further frame. Nothing otherwise.
void removecursortimer();
// While the timer is installed: installs it again, primed for 500 ms (the program came to the front,
// where spincursor had stopped re-arming it).
void rearmcursortimer();
// Appends the atoms from `from` up to (not including) `to` to the text handle as the script wrote them,
// each followed by a space: the source bytes of each atom, so a quoted literal keeps its quotes, and no
// length limit. An atom made without source (a literal text of its own) is written from that text, quoted
// when it is a literal. The setters that restate a statement as another property's statement build it with
// this. 0 or 37.
int16_t atomstohand(const Atom* from, const Atom* to, const uint8_t* script, Handle out);
// One property's set restated as a statement of the list property that holds it: the text `head`, the
// atoms `from` up to `to`, the text `key` and the atoms `value` up to `end`, lexed and given to the list
// property's setter with `prop`. The setter's answer, or 37 when memory is low.
int16_t restated(HierSlot* context, const char* head, const Atom* from, const Atom* to, const char* key,
                 const Atom* value, const Atom* end, const uint8_t* script, Handle vars,
                 int16_t (*setter)(HierSlot*, Atom*, const uint8_t*, Handle, int16_t), int16_t prop);
// The value as the slot's new text handle (an empty text leaves the slot empty); 37 when memory is low.
int16_t contentutil(fred* value, Handle* slot);

// The alert and answer commands: a prompt with one to three buttons (the platform's standard alert, or
// the runtime's answer dialog fitted to its prompt), and the answer command's file, folder, volume and
// picture choosers. The title of the button pressed, or the chosen item's path, goes into `it`; a
// cancelled chooser leaves `it` empty and "Cancel" (item 1 of list 1007) in the result.
//
// Buttons are named from left to right; the last named is item 1, the default on the right, the one
// before it item 2 (the cancel button unless "without cancel"), the first of three item 3. A sheet on a
// card window is a dialog that does not wait on a display (on the terminal it is answered at once): its
// choice goes to the window's current card as the message sheetButton with the button's title, and `it`
// stays empty. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

struct WindRecord;

int16_t comalert(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The main loop's pass: each sheet whose button was pressed sends sheetButton to its card window's
// current card (a window that closed meanwhile hears nothing).
void checksheets();
// Closes the sheet alert pending on the window the record shows (the window is being left or closed):
// no sheetButton is sent for it, and its time-out goes with it.
void GetRidOfThatSheetNow(const WindRecord* record);
int16_t comanswer(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);

// The fatal path's alert (FatalServices.alert, fatalRT.h), which the player installs: with a display
// the alert command's modal alert with the stop icon, the prompt, the explanation and the buttons
// named from left to right (button2 empty for one); 1 for button1, 2 for button2, the default. Without
// a display, or when the alert cannot be shown, the terminal's (headlessfatalalert), which reads no
// input. It sends no message and takes nothing from the handle store, so that a fatal error of any
// kind can show it; main thread only.
int16_t fatalerroralert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param button1,
                        ConstStr255Param button2);

// The script error dialog's alert on a display (the error report's alert, errorRT.h): the alert
// command's modal caution alert with the title and the message (short strings) and two buttons named
// from left to right, "Quit" and "Cancel", the default: 1 for Cancel (the program goes on), 2 for Quit.
// 0 without a display, or when the alert cannot be shown, for the caller's terminal to show it. It
// sends no message; main thread only.
int16_t scripterroralert(ConstStr255Param title, ConstStr255Param message);

// The answer dialog for externals (`xanswer`): the prompt with `count` buttons of the titles as named
// from left to right (0: one button, item 1 of list 1005), centred on the main screen. The item
// pressed (1 the last named).
int16_t xanswer(ConstStr255Param prompt, int16_t count, ConstStr255Param button1, ConstStr255Param button2,
                ConstStr255Param button3);
// The choosers for externals: the chosen item's name in `name` (a 256-byte buffer, emptied first) and
// its folder (for `xanswerfolder` the chosen folder itself) in *vrefnum and *dirid, any of them null
// when not wanted. 1 when an item was chosen, else 0 (the file choosers then leave "Cancel" in the
// name). The file choosers offer the files of the non-empty types (four characters a file type, a
// longer name with a dot a content type) and extensions given; none given, every file.
int16_t xanswerfolder(ConstStr255Param prompt, StringPtr name, int16_t* vrefnum, int32_t* dirid);
int16_t xanswerfile(ConstStr255Param prompt, ConstStr255Param type1, ConstStr255Param type2,
                    ConstStr255Param type3, StringPtr name, int16_t* vrefnum, int32_t* dirid);
int16_t xanswerfilelong(ConstStr255Param prompt, ConstStr255Param type1, ConstStr255Param type2,
                        ConstStr255Param type3, ConstStr255Param extension1, ConstStr255Param extension2,
                        ConstStr255Param extension3, StringPtr name, int16_t* vrefnum, int32_t* dirid);
// The centre of the main screen's bounds (global).
void mainscreencentre(int32_t* h, int32_t* v);

// Shared with the ask command: the text of the expression (or with `onefactor` the one operand, a word
// that names nothing being its own text) at the atoms, cut to 255 bytes; *used covers what was read.
int16_t evalstring(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, bool onefactor,
                   int32_t* used, StringPtr out);
// A dialog's prompt: the text of the expression at *atom (as evalstring reads it), with its ellipses
// made the Asian ones when the system wants them; *atom is moved past it.
int16_t evalprompt(HierSlot* context, Atom** atom, const uint8_t* script, Handle vars, StringPtr prompt);
// The options the answer and ask commands take after their prompt, in any order: "at h,v" (once: it
// sets *placed) and "without cancel". True when *atom begins one of them, which is read (an error of
// the place in *err) and passed over; false when it begins neither.
bool dialogoption(HierSlot* context, Atom** atom, const uint8_t* script, Handle vars, bool* placed,
                  int32_t* h, int32_t* v, int16_t* err);
// The result text set to the short string (empty: nil) and to item n of list 1007.
void setresult(ConstStr255Param s);
void setresultitem(int16_t n);
// An absolute POSIX path as the language writes paths: its names joined by ":" ("/tmp/a b" is
// "tmp:a b"), a folder's path ending with ":", the root "/"; MacRoman.
std::string languagepath(const std::string& posix, bool folder);
// The title of the item pressed among the buttons named from left to right.
ConstStr255Param titleofitem(int16_t item, const Str255* buttons, int16_t count);

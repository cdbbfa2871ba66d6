// Script error reporting: where the first error of a main-loop pass happened (`posterror`), reporting
// an error once the outermost send has returned (`doerror`: the message "scriptError", then the error
// dialog), the dialog itself, and the transition location every send sets from its target.
//
// The posted error lives in mainglobals: the error offset (-1 when none), a copy of the failing
// script's owner text (the error object) and whether that script is secured. Errors inside a try block
// and errors in texts other than a path slot's own script are never posted.
//
// Where the scriptError message goes is chosen here, from the error object resolved and the windows and
// menus open; the Option key is the platform's. What lies above the interpreter is reached through
// `mainglobals.hooks.error` (ErrorHooks): sending the scriptError message, the alert and the quit path.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

// The item of the script-error list shown for a number outside the list.
inline constexpr int16_t kFirstScriptError = 1;
inline constexpr int16_t kLastScriptError = kErrLastScriptError;
inline constexpr int16_t kScriptErrorList = 1002;      // STR# of the script-error texts
inline constexpr int16_t kScriptErrorWordList = 1003;  // STR# of their texts that name the error's words
inline constexpr int16_t kErrorDialogCode = 600;       // the caller code of errordialog

// Answers of errordialog.
inline constexpr int16_t kDialogGoOn = 1;  // "Cancel", the default button: the program goes on
inline constexpr int16_t kDialogQuit = 2;  // "Quit", or dialogs are locked
// The titles of the dialog's two buttons.
inline constexpr char kErrorDialogGoOnButton[] = "Cancel";
inline constexpr char kErrorDialogQuitButton[] = "Quit";
// The dialog's title, a format that takes the error's number.
inline constexpr char kErrorDialogTitle[] = "Vedudaz Error Number %d:";

// Where a scriptError message goes.
inline constexpr int16_t kErrorToCard = 0;    // the current card
inline constexpr int16_t kErrorToObject = 1;  // the object whose script failed
inline constexpr int16_t kErrorToShared = 2;  // the shared project

// Records the error position when `text` is the context's own script text, none is posted yet and no
// try block is running: the atom's offset, the owner text, and whether the script is secured.
void posterror(HierSlot* context, const Atom* atom, const uint8_t* text);
// Clears the posted error (the main loop does this each pass).
void clearposterror();

// Reports an error an outermost send answered. 0 for no error (and for 62 unless the Option key is
// down), else the scriptError send's answer, or the dialog's when that send failed itself.
int16_t doerror(int16_t n);
// Shows the dialog for an error reported without a send.
int16_t showerrordialog(int16_t n);
// The error dialog: 2 with dialogs locked; 1 when the user goes on; 2 after quitting (the answer 2, or
// 1 when `goon` is false); any other answer of the alert is handed back.
int16_t errordialog(int16_t code, int16_t n, int16_t goon);

// Sets the transition location from a send's target: a spot's centre in its window's coordinates, or
// its window's centre in global coordinates; (0, 0) for anything else and for no target.
void setranloctoread(const ObjectDescriptor* desc);

// An error message item with "^0" to "^3" replaced by the alert routines' four parameter texts; a "^"
// before any other character is dropped with it.
std::string paramsubstitute(ConstStr255Param item);
// The message of script error n as the dialog shows it: its text naming its words (item n of the word
// list, with the parameter texts put in) when the parameter texts hold the words of n, else its plain
// text; a number outside the list gives the text of kErrUnknownError.
std::string errormessage(int16_t n);

// Script error numbers and statement result codes of the handler invocation and the statement executor.
//
// Held here until the shared error table carries them; each moves there (and out of this file) when it
// does. Nothing else in the interpreter may spell these numbers.
#pragma once
#include <cstdint>

// Script errors.
inline constexpr int16_t kErrBadParameter = 2;  // by-reference argument naming no variable; bad arguments
inline constexpr int16_t kErrNoEndLine = 17;    // a handler without its matching end line
inline constexpr int16_t kErrExpectedEndOfLine = 19;  // a statement with atoms after its end; bad formals
inline constexpr int16_t kErrPassOther = 30;          // pass names another handler
inline constexpr int16_t kErrExitRepeatOutside = 31;  // exit repeat with no loop open in the handler
inline constexpr int16_t kErrExitOther = 33;          // exit names another handler, or nothing
inline constexpr int16_t kErrNextRepeatOutside = 35;  // next repeat with no loop open in the handler
inline constexpr int16_t kErrNoEndRepeat = 36;        // a block ended while its loop is still open
inline constexpr int16_t kErrNoMemory = 37;
inline constexpr int16_t kErrNoComma = 39;        // declarations not separated by commas
inline constexpr int16_t kErrAlreadyLocal = 40;   // global declaration of a local's name
inline constexpr int16_t kErrAborted = 48;        // the user aborted
inline constexpr int16_t kErrNoOpenParen = 49;    // a function handler called without "("
inline constexpr int16_t kErrNoStack = 50;        // fewer than 32768 bytes of stack left
inline constexpr int16_t kErrReadOnly = 270;      // a store into a constant
inline constexpr int16_t kErrConstantForm = 271;  // constant not followed by global, local or enum

// Statement result codes: what a block answers besides 0 and a positive error.
inline constexpr int16_t kRunExitSwitch = -995;   // an exit switch whose switch lies further out
inline constexpr int16_t kRunNextRepeat = -996;   // a next repeat still looking for its loop
inline constexpr int16_t kRunExitRepeat = -997;   // an exit repeat still looking for its loop
inline constexpr int16_t kRunExitToTop = -998;    // exit to the top: every level passes it up
inline constexpr int16_t kRunDone = -999;         // the handler is done
inline constexpr int16_t kErrNotHandled = -1000;  // the handler passes, or nobody handles the message

// The stack every send and block keeps in reserve.
inline constexpr int64_t kStackReserve = 32768;

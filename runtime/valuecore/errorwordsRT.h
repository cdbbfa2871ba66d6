// The words a script error names: the word, value or object that is wrong, kept in the alert routines'
// parameter texts (^0 and ^1 of an error's text) together with the number of the error they belong to.
//
// A routine that answers an error it can name calls one of these as it answers, `return
// errorword(kErrUnknownCommand, atom, script);`. The error dialog shows an error with its words only when
// they were set for that very number (`errorwordsfor`) and none of those its text names is empty; any
// other error is shown with its plain text, so a word left from an earlier error never appears in a
// later one. The words last until the next error sets its own; each statement of a handler, each line
// of the message box and each main-loop pass starts without them, and a caught or thrown error drops
// them. While doerror reports an error it keeps that error's words for the dialog (errorRT.h).
//
// Words are written as a person reads them in a message: a word of the script in double quotes
// ("frobnicate"), a quoted literal as it is written, the end of a line as the words "the end of the
// line". Every text is cut at 255 bytes. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/subsystems.h"
#include "runtime/valuecore/valuecoreown.h"

#include <cstdint>

struct Atom;

// The parameter texts as the shell's record keeps them, and their number: ^0 to ^3.
using ParamTexts = decltype(AppShellState::paramtext);
inline constexpr int16_t kParamTexts = int16_t(sizeof(ParamTexts) / sizeof(ParamTexts{}[0]));

// Sets ^0 to the atom's name in a message and ^1 to the NUL-ended text `one` as it is (empty when
// null), for error n; answers n.
int16_t errorword(int16_t n, const Atom* atom, const uint8_t* script, const char* one = nullptr);
// Sets ^0 and ^1 to the two atoms' names, for error n; answers n.
int16_t errorwords(int16_t n, const Atom* zero, const Atom* one, const uint8_t* script);
// Sets ^0 to the bytes as they are and ^1 empty, for error n; answers n.
int16_t errortext(int16_t n, const uint8_t* bytes, int32_t length);
// Sets ^0 and ^1 to the two NUL-ended texts as they are, for error n; answers n.
int16_t errortexts(int16_t n, const char* zero, const char* one);
// Sets ^0 to a value that is not what error n wanted, in double quotes (a long value cut, ending
// "..."), and ^1 empty; answers n. A null value sets no word: n is shown with its plain text.
int16_t errorvalue(int16_t n, ConstStr255Param value);

// Answers n with no words, where a routine cannot name what it did not find: n shows its plain text,
// never the words an earlier error of the same number left.
int16_t errornowords(int16_t n);

// Whether the parameter texts hold the words of error n.
bool errorwordsfor(int16_t n);
// Whether the words are those of error n and name another word than this atom's (as ^0).
bool errornamesanother(int16_t n, const Atom* atom, const uint8_t* script);
// Empties the four parameter texts; they belong to no error. Inline: every statement of a handler
// starts with it.
inline void clearerrorwords() {
    for (auto& text : mainglobals.appshell.paramtext) text[0] = 0;
    valuecoreown().paramerror = 0;
}
// clearerrorwords when the texts hold an error's words, as each statement of a handler starts: texts
// that belong to no error are shown with none (errorwordsfor answers no for every error), so they need
// not be emptied for the next one. `own` is the library's record (valuecoreown()), which the statement
// executor holds for its whole block.
inline void droperrorwords(const ValueCoreOwn& own) {
    if (own.paramerror != 0) [[unlikely]]
        clearerrorwords();
}

// The parameter texts as they stand, to put back after a routine that may replace them.
struct ErrorWords {
    ParamTexts text;
    int16_t error;
};
void keeperrorwords(ErrorWords* kept);
void restoreerrorwords(const ErrorWords* kept);

// The atom's name in a message, as `errorword` writes it, into a short string.
void atomname(const Atom* atom, const uint8_t* script, StringPtr dst);

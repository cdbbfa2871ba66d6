// The message box without a screen: the terminal. Each line read from standard input is entered as a
// line typed into the message box; what the message box then shows (an expression's value, a put into
// the message box) is written to standard output, its returns as line feeds, followed by a line feed.
// A script error is reported as any error of an outermost send (doerror); the error dialog is a line on
// standard error, "Vedudaz Error Number N: " and the error's text, and the next line still runs. The
// terminal's text is UTF-8; the runtime's is MacRoman.
//
// While a card window is open a typed line goes along the current card's message path as the senders
// enter a message-box line (`msgboxline` of sendentryRT.h), but for a line that begins with a statement
// word, which runs as below. Without a card window:
// a typed line is entered through `msgboxline`: a line that begins with a command word, a statement
// word or a word that is no variable is sent as a message along the message box's path (the scripts,
// then the built-in commands); any other line is an expression whose value the box shows. A message
// nobody handles is evaluated as an expression when it is one, else it is error 1. The message box's
// variables are globals; a statement-word line runs as a handler of its own that declares them all,
// so its new locals end with it. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Enters one typed line (MacRoman, no line end). 0, or the script error to report. *shown is set when
// the message box shows new text (mainglobals.appshell.msgboxtext).
int16_t msgboxline(const uint8_t* text, int32_t length, bool* shown);

// Sends one launch argument as a message from the message box's path, even while messages are locked;
// 0, a negative result code, or the script error.
int16_t sendlaunchmessage(const char* argument);

// Reports script error n (doerror): its line goes to standard error through the terminal's dialog.
void reportscripterror(int16_t n);
// The error line: "Vedudaz Error Number N: TEXT" (the text of the script-error list, UTF-8).
std::string scripterrorline(int16_t n);

// Reads lines until the end of input, entering each; answers the exit status (0).
int runterminal(FILE* in, FILE* out);

// The terminal as the message box seam (a put into the message box marks it shown), which the player
// installs.
class MessageBoxSeam;
MessageBoxSeam& terminalmessagebox();
// The terminal as the senders' message box (a value shown on it becomes the box's text and marks it
// shown) and as the script error dialog (title and message on one line of standard error; the user
// goes on): the hooks the player installs for them.
void drawvalue(const fred* value, int16_t resultline);
int16_t terminalalert(ConstStr255Param title, ConstStr255Param message);

// The fatal path's services of the shell: the crash log, the release and the offscreen buffer. 0.
int16_t installfatalservices();
// The release at the end of the program (fatal 1: every open project's file is flushed and closed).
void dumpglobs(int16_t fatal);

// MacRoman text to UTF-8 and back (characters MacRoman cannot hold become "?").
std::string macromantoutf8(const uint8_t* bytes, size_t length);
std::string utf8tomacroman(const char* bytes, size_t length);

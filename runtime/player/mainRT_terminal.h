// The message box without a screen: the terminal. Each line read from standard input is entered as a
// line typed into the message box; what the message box then shows is written to standard output,
// followed by a line feed: the line of the box that the line drew last, its text (a put into the
// message box) or its result line (the value of a line that is an expression). Either holds only the
// first line of the value, the result line at most 255 bytes of it. A script error is reported as any
// error of an outermost send (doerror); the error dialog is a line on standard error, "Vedudaz Error
// Number N: " and the error's text, and the next line still runs. The terminal's text is UTF-8; the
// runtime's is MacRoman.
//
// A typed line is a message-box line (`messageboxline` of senderRT.h): it is evaluated as an expression
// first, whose value the result line shows, and sent as a message only when it is not one; a line of
// one word that names nothing and that nothing handles answers 2, words after a whole expression 19.
// While a card window is open the line goes along the current card's message path (`msgboxline` of
// sendentryRT.h); without one along the message box's own path, the empty script, to the built-ins.
// The message box's variables are the globals. Before each line the state a pass of the main loop
// resets is reset, as for an event.
//
// Headless the terminal reads standard input until its end (`runterminal`). With a display it reads
// standard input beside the windows when it is a terminal or a pipe (`openterminalbox`): the main loop
// takes one waiting line a pass as its event (`terminalline`), what the windows' events showed in the
// box is printed too, and the end of input ends only this box.
// While the box reads, the interrupt key (SIGINT) stops the running script (mainRT_abort.h). Main
// thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Enters one typed line (MacRoman, no line end). 0, or the script error to report. *shown is set when
// the message box shows new text (mainglobals.appshell.msgboxtext).
int16_t msgboxline(const uint8_t* text, int32_t length, bool* shown);

// Sends one launch argument as a message to the current card, even while messages are locked, or
// without a card window from the message box's path; a script error is reported. 0, a negative result
// code, or the script error.
int16_t sendlaunchmessage(const char* argument);

// Reports script error n (doerror): its line goes to standard error through the terminal's dialog.
void reportscripterror(int16_t n);
// The error line: "Vedudaz Error Number N: TEXT" (the text of the script-error list, UTF-8).
std::string scripterrorline(int16_t n);

// The line of the box a line drew (playerown().terminalshown, playerown.h): its text, or its result line.
inline constexpr uint8_t kShownText = 1, kShownResult = 2;

// Reads lines until the end of input, entering each; answers the exit status (0).
int runterminal(FILE* in, FILE* out);

// The box beside the windows: reads typed lines from the descriptor when it is a terminal or a pipe,
// printing on `out`, and catches the interrupt key; false (nothing changed) for any other descriptor.
bool openterminalbox(int32_t fd, FILE* out);
// Stops reading and gives the interrupt key back (the end of input does it too).
void closeterminalbox();
// The main loop's hook: enters one whole line typed into the message box window, else one read from the
// box's descriptor without waiting, 1 when a line ran; 0 when none is there yet or no box reads.
int16_t terminalline();

// The terminal as the message box seam (the putMessage of a put into the message box goes to the current
// card, or from the box's own path to the built-ins), which the player installs.
class MessageBoxSeam;
MessageBoxSeam& terminalmessagebox();
// The terminal as the message box's drawing (the value's first line becomes the box's text, or with
// `resultline` its result line, which the line being entered prints), and on a display the message box
// window beside it (msgboxRT.h): the hooks the player installs for the senders and the value layer.
// `terminalalert` is the terminal's script error dialog: title and message on one line of standard
// error; the user goes on.
void drawvalue(const fred* value, int16_t resultline);
void drawmessagebox(fred* cell, int16_t mode);
int16_t terminalalert(ConstStr255Param title, ConstStr255Param message);
// The script error dialog the player installs: on a display the runtime's caution alert
// (scripterroralert of answerRT.h), whose Cancel goes on and whose Quit quits; without a display, for a
// line typed on the terminal (whose errors go back where it was typed), or when the alert cannot be
// shown, the terminal's line on standard error (terminalalert), and the program goes on. The error
// report's alert.
int16_t erroralert(ConstStr255Param title, ConstStr255Param message);

// The release at the end of the program (fatal 1: every open project's file is flushed and closed),
// one of the fatal path's services that the start-up table installs.
void dumpglobs(int16_t fatal);

// MacRoman text to UTF-8 and back (characters MacRoman cannot hold become "?").
std::string macromantoutf8(const uint8_t* bytes, size_t length);
std::string utf8tomacroman(const char* bytes, size_t length);

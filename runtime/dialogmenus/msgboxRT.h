// The message box window on a display: showing a value in its line or its status line, and showing and
// hiding it. The terminal stays the message box beside it (mainRT_terminal.h); without a display there
// is no window and these do nothing. A value put into the box shows only its first line, and the box
// shows it selected, so that the next key typed replaces it; the text Find "" instead leaves the caret
// between the quotes for the text to find. The status line keeps at most 255 bytes. Main thread only.
#pragma once
#include "runtime/types/fred.h"

#include <cstdint>
#include <string>

// Shows the value in the box's line, or with `status` non-zero in its status line; the box is shown.
// The caller keeps the value.
void drawmessage(const fred* value, int16_t status);
// The line of the value that the box shows, as MacRoman bytes: its text up to its first return (the
// whole text without one). False when the value gives no text. The caller keeps the value.
bool boxline(const fred* value, std::string* line);
// The whole text of the value, as MacRoman bytes: what the terminal prints. False as boxline.
bool boxtext(const fred* value, std::string* text);
void showmes();
void hidemes();
// What a file dropped on the box's window puts at its caret: the file's colon path (a folder's ends in
// ":", a package's reads like a file's, without it), or with `option` its POSIX path. False for a path
// that names no file here. The path and the text are UTF-8.
bool boxdroptext(const std::string& path, bool option, std::string* text);

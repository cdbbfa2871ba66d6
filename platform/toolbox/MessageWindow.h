// The message box window on a display: a small floating window with one line of editable text and,
// under a thin rule, a status line in small type. The user types into its line; Return hands the line
// to the program (TakeMessageWindowLine), which enters it as a line typed into the message box. Its
// close box hides it. The window is placed at the bottom of the screen, inside the screen's work area,
// each time it is shown, until a program moves it: from then on it keeps the place it was moved to.
//
// Without a display (the headless backend) there is no window: every call does nothing and the window
// is never visible. Text is UTF-8 here. Main thread only.
#pragma once
#include <string>

// Shows the window (placing it on screen) and hides it.
void ShowMessageWindow();
void HideMessageWindow();
bool MessageWindowVisible();
// The window's line: the text (its first line), shown whole and selected, so that the next key typed
// replaces it; with `caret` 0 or more the caret stands at that character instead, nothing selected.
void SetMessageWindowText(const std::string& text, int caret = -1);
std::string MessageWindowText();
// The status line (at most 255 bytes of it are kept).
void SetMessageWindowStatus(const std::string& text);
std::string MessageWindowStatus();
// A line the user entered with Return, oldest first: true with *line filled when one waits.
bool TakeMessageWindowLine(std::string* line);
// Selects the characters [start, end) of the line (an end of -1: to its end; start and end the same:
// the caret there) and gives the line the keyboard focus.
void SelectMessageWindowText(int start, int end);
// A key typed elsewhere while the window shows (a card window's typing goes to the box): UTF-8 text
// is typed at the caret over the selection; the one-byte keys 8 (backspace), 127 (forward delete), 28
// and 29 (left and right) edit and move as in the line; other control characters do nothing. While the
// window shows a value the user has not touched, an arrow does nothing and any other key replaces the
// whole line.
void MessageWindowKey(const std::string& key);
// The window's frame in screen coordinates: false when there is no window.
bool MessageWindowBounds(int* left, int* top, int* right, int* bottom);
// Moves the window's frame to the screen point; it keeps that place when shown again.
void MoveMessageWindow(int left, int top);

// Where the window goes each time it is shown: its content rectangle `window` (screen coordinates),
// the widths of its frame on each side (`frame`: top, left, bottom and right in those fields) and the
// screen's work area. The area is taken in by half the frame's widths on each axis; a window wider or
// taller than that is shrunk evenly from both sides to fit; the area is then moved across by half the
// difference of the left and right widths, and the window moved up when its bottom is below the
// area's, then left when its right edge is beyond it, then right when its left edge is before it (its
// top is not checked). The content rectangle it is to have.
struct MessageWindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
MessageWindowRect FitMessageWindow(MessageWindowRect window, MessageWindowRect frame, MessageWindowRect area);

// A file dropped on the window: only a drag of exactly one local file is taken. The handler is given
// the file's absolute path (UTF-8) and whether Alt (the Option key) was held, and answers the text to
// put at the line's caret, replacing its selection, or false to refuse the drop. Without a handler
// every drop is refused.
using MessageWindowDropHandler = bool (*)(const std::string& path, bool option, std::string* text);
void SetMessageWindowDropHandler(MessageWindowDropHandler handler);
// The installed handler's answer for a file (false when there is none), for the window's drop.
bool MessageWindowDropText(const std::string& path, bool option, std::string* text);

// The window on a display (MessageWindow_gtk.cpp, part of the gtk module): the gtk backend answers the
// calls above with these.
void ShowMessageWindowGtk();
void HideMessageWindowGtk();
bool MessageWindowVisibleGtk();
void SetMessageWindowTextGtk(const std::string& text, int caret);
std::string MessageWindowTextGtk();
void SetMessageWindowStatusGtk(const std::string& text);
std::string MessageWindowStatusGtk();
bool TakeMessageWindowLineGtk(std::string* line);
void SelectMessageWindowTextGtk(int start, int end);
void MessageWindowKeyGtk(const std::string& key);
bool MessageWindowBoundsGtk(int* left, int* top, int* right, int* bottom);
void MoveMessageWindowGtk(int left, int top);

// The runtime's dialogs: the layouts of the answer (650) and ask (130) dialogs and their fitting to the
// prompt, the answer dialog's button widths, the text conversions at the platform's edge, and the
// dialogs behind the dialog seam (the project chooser, the message alerts, the button, ask and chooser
// dialogs that lower layers show). The commands that show them are in answerRT.h and askRT.h.
//
// Every extra line of a prompt (or of an ask dialog's answer) makes the dialog 16 pixels taller, up to
// 14 lines in all. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Dialogs.h"

#include <cstdint>
#include <string>

class DialogSeam;

inline constexpr int16_t kDialogLineHeight = 16;  // what every extra line adds
inline constexpr int16_t kDialogMaxLines = 14;    // the most lines a prompt (with an answer) is given
inline constexpr int16_t kDialogMinButton = 70;   // no answer button is narrower

// An item's rectangle.
struct ItemBox {
    int16_t left, top, right, bottom;
};

// Dialog 650: the window's size, the three buttons (items 1 to 3) and the prompt (item 4).
struct AnswerLayout {
    int16_t width, height;
    ItemBox items[4];
};
// Dialog 130: the window's size, OK (1), Cancel (2), the prompt (3) and the answer (4).
struct AskLayout {
    int16_t width, height;
    ItemBox items[4];
};

// The layouts as the resources give them, for a one-line prompt.
AnswerLayout answerlayout();
AskLayout asklayout();

// The lines the text (MacRoman) takes at the width in the system font: it breaks at returns and wraps
// at spaces, a word wider than the line breaking where it must. An empty text is 1 line.
int16_t getlines(const uint8_t* text, size_t length, int16_t width);
// Fits the answer dialog to its prompt: more than one line makes it taller by 16 a line (13 extra at
// most), moving the buttons down and making the prompt taller.
void adjustanswer(AnswerLayout* dialog, const uint8_t* prompt, size_t length);
// Fits the ask dialog to its prompt (t lines) and answer (u lines): t at most 13 (then u 1), u at most
// 14 - t; the window grows by (t + u - 2) * 16 when either is more than 1.
void adjustask(AskLayout* dialog, const uint8_t* prompt, size_t plength, const uint8_t* answer,
               size_t alength);

// The widths of the answer dialog's buttons in a window `w` wide: `wanted` (item 1 first) is each
// button's best width (at least 70); they shrink to fit as the answer command shares the room.
void answerbuttons(int16_t w, int16_t count, int16_t wanted[3]);
// A button's best width for its title (MacRoman): the theme's button on a display, else the title's width in
// the system font and the button's sides; at least 70.
int16_t bestbuttonwidth(ConstStr255Param title);

// The project files: their file types, and their name extensions, each between commas, in lower case.
inline constexpr OSType kProjectFileTypes[] = {FourCC("ZIRi"), FourCC("MDPx")};
inline constexpr const char kProjectExtensions[] = ",tv45,tp45,proj,project,";
// Whether the project chooser offers the item at the path: a folder, a file of a project type, one
// named with a project extension (case ignored), or one that begins with a project's header.
bool isprojectfile(const std::string& path);

// MacRoman text to UTF-8 and back (what MacRoman cannot hold becomes "?"); returns become line ends on
// the way out.
std::string toplatform(const uint8_t* bytes, size_t length);
std::string toplatform(ConstStr255Param s);
std::string fromplatform(const std::string& utf8);

// The runtime's dialogs behind the dialog seam, which the player installs.
DialogSeam& runtimedialogs();

// The line at the cursor of a text ended by a zero byte: copied up to the next return or zero byte into
// `line` (at most 255 bytes; *overflow, when given, is set for a longer line, which is cut), the cursor
// left on that return or zero byte. True when it stopped at a return (the caller steps over it for the
// next line), false at the end. `line` may be null.
bool collectoreturn(const uint8_t** cursor, StringPtr line, bool* overflow);

// A short string (MacRoman) drawn in a theme font at the current pen: its baseline on the pen, starting
// one pixel left of it, through the theme text box; active while the current port's window is
// highlighted (DrawThemePascalString), always active (PSThemeTextBox). paramErr (-50) for no text or an
// unknown font. The pen does not move.
OSStatus DrawThemePascalString(ConstStr255Param text, ThemeFontID font);
OSStatus PSThemeTextBox(ConstStr255Param text, ThemeFontID font);

// The runtime's own dialogs as the platform shows them: a prompt with one to three buttons (answer
// and alert), a typed answer (ask, ask password), a list of lines to pick from, and the file, folder,
// volume, picture and save choosers, and the colour picker.
//
// With a display they are movable modal GTK dialogs over the program's windows: a GtkWindow whose
// GtkFixed holds the prompt, the answer field or the list and the buttons at the places the caller's
// layout gives, with our own key filter (Return and Enter press the default button, Escape the cancel
// button, Control-period reports the cancel item unless cancelling is off); the choosers are
// GtkFileChooserDialogs. They run a nested main loop, so the card windows behind them keep drawing.
//
// Without a display they run on the terminal: the prompt and the buttons are written on one line to
// the terminal's output (standard error), the default button marked with "*", as in
// `Save changes? [Cancel/Don't Save/*Save]`, and the next line of the terminal's input (standard
// input, the same stream the headless message box reads) is the answer: a button's name or its place
// from the left for the button dialogs, the typed text for ask, a path for the choosers, line numbers
// for the list. An empty line takes the default; the end of input takes Cancel. Text is UTF-8 here.
// Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

inline constexpr int16_t kDialogCancelled = -128;  // a chooser was cancelled (the platform's userCanceledErr)

// The icon of a button dialog: none (the answer dialog) or one of the standard alerts'.
inline constexpr int16_t kDialogIconNone = -1, kDialogIconStop = 0, kDialogIconNote = 1,
                         kDialogIconCaution = 2, kDialogIconPlain = 3;

// The items of a button dialog: item 1 is the default button on the right (the last named), item 2 the
// one named before it (the cancel button unless cancelling is off), item 3 the first of three.
inline constexpr int16_t kDialogItemDefault = 1, kDialogItemCancel = 2, kDialogItemOther = 3;
// The list dialog's third button reports this item.
inline constexpr int16_t kDialogItemListThird = 5;

// Where a dialog sits: the centre of its window in global coordinates, or kDialogNoPlace for the
// alert position of the main screen.
inline constexpr int32_t kDialogNoPlace = -1;

// One button dialog: the prompt (lines end with "\n"), an explanation in smaller type (alerts), the
// window title, the titles as the script named them from left to right, and the geometry the caller
// fitted (answer: the window's size and each button's rectangle; 0 sizes leave the layout to GTK).
struct ButtonDialog {
    std::string prompt;
    std::string explanation;
    std::string title;
    std::string buttons[3];
    int16_t count = 1;
    bool cancel = true;  // item 2 is the cancel button (Escape and Control-period press it)
    int16_t icon = kDialogIconNone;
    int32_t h = kDialogNoPlace, v = kDialogNoPlace;
    uint32_t timeout = 0;  // seconds without input after which the default button presses itself
    // The fitted layout in window coordinates: width and height of the window, the prompt's box and
    // each place's box (place 0 is item 1); a zero width lets GTK lay the dialog out.
    int16_t width = 0, height = 0;
    int16_t promptbox[4] = {};     // left, top, right, bottom
    int16_t buttonbox[3][4] = {};  // per item, left, top, right, bottom
};

// A typed answer: the prompt, the window title, the default answer (not shown for a password), and
// whether the typed text is hidden.
struct AskDialog {
    std::string prompt;
    std::string title;
    std::string answer;
    bool password = false;
    bool cancel = true;
    int32_t h = kDialogNoPlace, v = kDialogNoPlace;
    int16_t width = 0, height = 0;
    int16_t promptbox[4] = {};
    int16_t answerbox[4] = {};
    int16_t buttonbox[2][4] = {};
};

// The list dialog: the lines, the lines selected at the start (1-based), whether one line only may be
// selected, and the buttons as named from left to right (the last the default).
struct ListDialog {
    std::string prompt;
    std::string title;
    std::vector<std::string> lines;
    std::vector<int32_t> selected;
    bool onlyone = true;
    bool doubleclickok = true;  // a double-click on a line presses the default button
    std::string buttons[3];
    int16_t count = 1;
    bool cancel = true;
    int32_t h = kDialogNoPlace, v = kDialogNoPlace;
    // Rows their owner draws (a list of several columns): each row's picture, rowwidth × rowheight
    // opaque premultiplied ARGB pixels, selected or not. The lines stay the rows' texts, which the
    // dialog shows without a display.
    std::function<void(int32_t row, bool selected, std::vector<uint32_t>* argb)> paintrow;
    int16_t rowwidth = 0, rowheight = 0;
    // The default button's titles while a modifier key is held: Option (Alt here), Command (Control
    // here), Control (Super here) and Shift, empty for none. Headless, typing one of them presses the
    // default button with its key. Where the dialog writes which of them the default button showed
    // when it ended (0 its own title, 1 to 4 those above); none: not written.
    std::string modifiertitles[4];
    int16_t* modifier = nullptr;
};

enum class ChooserKind : int16_t { file, folder, volume, picture, save };

// A chooser: the prompt, the start folder (a POSIX path, empty for the working folder), the default
// name of the save chooser, and the extensions (lower case, without ".") the file chooser offers
// (empty: every file).
struct Chooser {
    ChooserKind kind = ChooserKind::file;
    std::string prompt;
    std::string title;
    std::string startfolder;
    // The file the chooser shows selected, scrolled into view, when it opens (empty: none).
    std::string startfile;
    std::string defaultname;
    std::vector<std::string> extensions;
    // The file chooser offers only the files this answers true for (with the extensions above when
    // both are given, a file either accepts is offered); null: no test.
    bool (*accept)(const std::string& path) = nullptr;
    bool hideextension = false;  // the save chooser: the name is offered without its extension
    // The open and save panels' settings: the default button's title (empty: the chooser's own),
    // several items at once, the check box that hides the name's extension (its state on the way in
    // is `hideextension`), and a test of each item the user picks (null: every item the kind allows),
    // which refuses the choice until one it takes is picked.
    std::string button;
    bool multiple = false;
    bool extensionbox = false;
    std::function<bool(const std::string& path)> enable;
};

// What a chooser answered: the chosen paths in the order picked (one unless `multiple`) and the state
// of the extension check box.
struct ChooserAnswer {
    std::vector<std::string> paths;
    bool extensionhidden = false;
};

// Runs the button dialog: the item pressed (1 to 3), 0 when it could not be shown.
int16_t RunButtonDialog(const ButtonDialog& dialog);
// The best width of a button dialog's button for the title (UTF-8): on a display the width the theme's
// push button asks for with that title, 0 without a display (the caller measures the title itself).
// A button laid out narrower than its best width shows its title cut short with an ellipsis.
int16_t DialogButtonWidth(const std::string& title);
// Shows the button dialog as a sheet that does not wait: the call returns at once with the sheet's
// number (1 and up), or 0 when it could not be shown (without a display sheets are not shown). When a
// button is pressed (or the time-out presses item 1) the sheet closes and its choice waits for
// TakeSheetChoice.
uint32_t ShowSheet(const ButtonDialog& dialog);
// The oldest choice of a closed sheet: true with its number and the item pressed.
bool TakeSheetChoice(uint32_t* sheet, int16_t* item);
// Closes the sheet of the number without a choice (its time-out goes with it); nothing when it is not
// up.
void CloseSheet(uint32_t sheet);
// Presses the item (1 to 3) of the sheet of the number as a click on its button would: the sheet closes
// and the item waits for TakeSheetChoice. False when the sheet is not up, already answered or has no
// such button.
bool PressSheetItem(uint32_t sheet, int16_t item);
// Runs the typed-answer dialog: 1 (OK, *answer the typed text) or 2 (Cancel).
int16_t RunAskDialog(const AskDialog& dialog, std::string* answer);
// Runs the list dialog: the item that ended it (1, 2 or 5) with *selected the chosen lines (1-based,
// in order); 0 when it could not be shown.
int16_t RunListDialog(const ListDialog& dialog, std::vector<int32_t>* selected);
// The list dialog's type-select: the characters typed less than 90 ticks apart make one text (a
// backspace takes its last character off; more than 255 beep and start again), and the first line
// that begins with it, letter case counting, is the one to select. TypeSelectKey takes a character
// at a tick count and answers that line (0-based), -1 for none.
struct TypeSelect {
    std::string text;
    uint32_t last = 0;
};
int32_t TypeSelectKey(TypeSelect* state, const std::vector<std::string>& lines, char c, uint32_t now);
// The rows a notch of the mouse wheel scrolls the list dialog's list: 5 with Option (Alt here) alone,
// 10 with Command (Control here) alone, 20 with both, else 1.
int16_t ListWheelRows(bool option, bool command);
// The colour picker, starting from *colour, placed at `where` (global coordinates; a negative coordinate
// leaves the place to the desktop), with the prompt as its title (a title of its own when empty): true with
// *colour the colour picked, false when cancelled (*colour unchanged). With a display it is the desktop's
// colour chooser; without one the colour is asked for as six hex digits (red, green, blue) and an answer that
// is not six hex digits beeps and counts as cancelled.
bool GetColor(Point where, const std::string& prompt, RGBColor* colour);
// Runs the chooser: 0 with the chosen POSIX path, or kDialogCancelled with the path untouched.
int16_t RunChooser(const Chooser& chooser, std::string* path);
// The same with every setting: 0 with *answer filled, or kDialogCancelled with it untouched. On the
// terminal several items are typed one a line, an empty line ending the list (an empty first line, or
// the end of input, cancels); the extension check box keeps the state it was given, which the prompt
// line names when the extension is hidden.
int16_t RunChooser(const Chooser& chooser, ChooserAnswer* answer);

// Adds the file (a POSIX path) to the desktop's list of recent documents (GtkRecentManager), which
// the desktop's own file choosers and launchers show; nothing without a display.
void AddRecentDocument(const std::string& path);

// The picture files the picture chooser offers, by their lower-case extension.
bool IsPictureExtension(const std::string& extension);

// The terminal the dialogs use without a display (standard input and standard error unless a test
// gives others); the previous ones go to *in and *out when asked for.
void SetDialogTerminal(FILE* in, FILE* out, FILE** previousin = nullptr, FILE** previousout = nullptr);

// The program chooser: the prompt, the machine address shown (editable), and the list of that
// machine's programs, which `relist` fills again for a typed address (0 filled, 1 the machine did not
// answer, 2 the address was refused); `context` is the caller's.
struct ProgramDialog {
    std::string prompt;
    std::string address;
    std::vector<std::string> programs;
    int16_t (*relist)(void* context, std::string* address, std::vector<std::string>* programs) = nullptr;
    void* context = nullptr;
};
// Runs the program chooser: 1 with *program the chosen name and dialog.address the address it was
// listed from, 2 when cancelled. On the terminal: the prompt, the address and how many programs it
// lists; "list" shows them numbered, "address ADDR" lists another machine's, a name or a number
// chooses, an empty line or the end of input cancels. With a display it is the list dialog.
int16_t RunProgramDialog(ProgramDialog* dialog, std::string* program);

// A dialog its caller draws and drives (the script dialogs and the icon picker): the window's title,
// size and place, the drawing of the whole dialog into width × height pixels (premultiplied ARGB, rows
// top to bottom), and the user's moves, each answering true when the dialog ends: a click at a point
// in the dialog's coordinates (with a double click), a key (its character, Command (Control here)
// held). Closing the window is the Escape key. The keys are Return 13, Enter 3, Escape 27, Tab 9,
// Backspace 8, the arrows 28 to 31, Home 1, End 4, Page Up 11, Page Down 12, and the typed characters
// (MacRoman). The dialog is drawn again after every move.
struct DrawnDialog {
    std::string title;
    int16_t width = 0, height = 0;
    int32_t h = kDialogNoPlace, v = kDialogNoPlace;
    void* context = nullptr;
    void (*draw)(void* context, uint32_t* pixels) = nullptr;
    bool (*click)(void* context, int16_t h, int16_t v, bool doubleclick) = nullptr;
    bool (*key)(void* context, uint8_t c, bool command) = nullptr;
    // A press of the first button taken whole at its release: the press's point and the release's (the
    // two differ after a drag), with a double click and whether Shift was held at the press; when set,
    // it takes the presses in place of `click`.
    bool (*press)(void* context, int16_t h, int16_t v, int16_t uph, int16_t upv, bool doubleclick,
                  bool shift) = nullptr;
    // Each point the pointer passes while the first button is held after such a press, in order, before
    // its release reaches `press`; none: only the press and the release are known.
    void (*drag)(void* context, int16_t h, int16_t v) = nullptr;
    // The first button went down at a point, before any drag (with `press` set); none: not told.
    void (*down)(void* context, int16_t h, int16_t v) = nullptr;
    // A contextual click (the secondary button, or Control with the first) at a point in the dialog and
    // on the screen; none: such a click is not taken.
    bool (*contextclick)(void* context, int16_t h, int16_t v, int16_t globalh, int16_t globalv) = nullptr;
    // A turn of the mouse wheel at a point in the dialog: the axis (1 vertical, 0 horizontal), the
    // steps (positive up or left) and whether Control (Command here) and Alt (Option) are held; none:
    // the wheel is not taken.
    void (*wheel)(void* context, int16_t h, int16_t v, int16_t axis, int32_t delta, bool command,
                  bool option) = nullptr;
    // With it the window can be resized, between minwidth × minheight and maxwidth × maxheight (0: no
    // bound), from the size it opens at; it is told each new size of its content and then drawn at that
    // size (with that many pixels). It zooms with the desktop's maximize and with Command-Control-Z
    // (Control-Super-Z on this desktop), which only beeps with Shift or Option. None: a fixed size.
    void (*resize)(void* context, int16_t width, int16_t height) = nullptr;
    int16_t minwidth = 0, minheight = 0, maxwidth = 0, maxheight = 0;
    // Told where the window stands on the screen each time it moves: its top-left corner, as the desk
    // places windows (a dialog opened with h and v at that corner plus half its size comes back there).
    // None: not told.
    void (*moved)(void* context, int32_t left, int32_t top) = nullptr;
};
// Runs it as a modal window with a display: true once it ended through a move; false when it could not
// be shown (without a display: the caller talks on the terminal instead).
bool RunDrawnDialog(const DrawnDialog& dialog);

// A line to the dialogs' terminal, and the next line of its input (false at the end of input): the
// script dialogs show their items there and read what the user does.
void SayOnDialogTerminal(const std::string& line);

// The about box: the program's name, its version line, a copyright line (none when empty) and the
// credits (lines end with "\n"). With a display it is a window of its own that stays until it is
// closed or hidden; without one its lines are written on the dialog terminal. HideAboutBoxes closes
// every about box shown and answers how many it closed.
struct AboutBox {
    std::string name, version, copyright, credits;
};
void ShowAboutBox(const AboutBox& box);
int16_t HideAboutBoxes();
bool ReadDialogTerminal(std::string* line);

// The GTK dialogs (Dialogs_gtk.cpp, part of the gtk module); the gtk backend calls them.
int16_t RunButtonDialogGtk(const ButtonDialog& dialog);
int16_t DialogButtonWidthGtk(const std::string& title);
int16_t RunAskDialogGtk(const AskDialog& dialog, std::string* answer);
int16_t RunListDialogGtk(const ListDialog& dialog, std::vector<int32_t>* selected);
int16_t RunChooserGtk(const Chooser& chooser, ChooserAnswer* answer);
bool GetColorGtk(Point where, const std::string& prompt, RGBColor* colour);
uint32_t ShowSheetGtk(const ButtonDialog& dialog);
bool TakeSheetChoiceGtk(uint32_t* sheet, int16_t* item);
bool PressSheetItemGtk(uint32_t sheet, int16_t item);
void CloseSheetGtk(uint32_t sheet);
bool RunDrawnDialogGtk(const DrawnDialog& dialog);
void ShowAboutBoxGtk(const AboutBox& box);
int16_t HideAboutBoxesGtk();

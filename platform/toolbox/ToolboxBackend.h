// The toolbox's backend: the headless one (windows are memory surfaces, events are scripted by tests)
// or the gtk one (one GtkWindow per window, GDK events). The window registry (Windows.h) owns every
// window's record and backing surface and tells the backend what changed; the backend only shows it.
//
// `initgtkbackend` loads the gtk module and installs its backend when a display opens; until then (and
// always with `--headless`) the headless backend serves. Main thread only.
#pragma once
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>
#include <string>
#include <vector>

// An input method's composition in a window, as its preedit signals give it: the composed text in
// UTF-8, how many of its leading bytes are confirmed (-1: all, the composition ends), the caret's byte
// offset in it, and its stretches by conversion state (byte offsets; style 2 raw text, 4 converted
// text, 5 the converted stretch being chosen).
struct PreeditSegment {
    int32_t start, end;
    int16_t style;
};
inline constexpr int16_t kPreeditRaw = 2, kPreeditConverted = 4, kPreeditSelectedConverted = 5;
struct PreeditUpdate {
    WindowRef window = 0;
    std::string text;
    int32_t confirmed = 0;
    int32_t caret = 0;
    std::vector<PreeditSegment> segments;
};

struct ButtonDialog;
struct AskDialog;
struct ListDialog;
struct Chooser;
struct ChooserAnswer;
struct DrawnDialog;
struct AboutBox;
struct ABPickerContents;

class ToolboxBackend {
  public:
    virtual ~ToolboxBackend() = default;
    virtual void windowcreated(WindowRef) {}
    virtual void windowdisposed(WindowRef) {}
    virtual void windowshown(WindowRef, bool /*shown*/) {}
    virtual void windowmoved(WindowRef) {}
    virtual void windowtitled(WindowRef) {}
    virtual void windowordered(WindowRef) {}
    virtual void windowcollapsed(WindowRef, bool /*collapsed*/) {}
    // A window of the program's own definition takes this shape: rectangles in its local coordinates.
    virtual void windowshaped(WindowRef, const std::vector<Rect>& /*shape*/) {}
    // The menu bar's model changed (Menus.h): a backend that shows menu bars builds them anew.
    virtual void menubarchanged() {}
    // The width the window's shown menu bar needs for all its menus; 0 without one (WindowMenuBarWidth).
    virtual int16_t menubarwidth(WindowRef) { return 0; }
    // Shows the menu as a pop-up with the item at the global point and waits for the choice: the item
    // chosen (0 none), or -1 when this backend shows no menus (the scripted choice answers then).
    virtual int16_t popupmenu(uint32_t /*menu*/, int16_t /*top*/, int16_t /*left*/, int16_t /*item*/) {
        return -1;
    }
    // A drag of the window (or of its size) from the global point: true when the window manager takes
    // it over, which then reports the new bounds (NoteWindowBoundsChanged); false to track it here.
    virtual bool beginmovedrag(WindowRef, Point /*start*/) { return false; }
    virtual bool beginresizedrag(WindowRef, Point /*start*/) { return false; }
    // Part of the window's surface (local coordinates) changed and should reach the screen.
    virtual void surfacechanged(WindowRef, const Rect*) {}
    // Lets the desktop show what changed now, while the caller keeps the main thread (the frames of a
    // visual effect); events that arrive meanwhile wait for the next waitevent. Headless: nothing.
    virtual void presentnow() {}
    // Waits at most `ticks` for a platform event; true with *event filled when one came.
    virtual bool waitevent(uint16_t mask, EventRecord* event, uint32_t ticks) = 0;
    virtual bool headless() const { return true; }
    // Drops the waiting events of the mask.
    virtual void flushevents(uint16_t /*mask*/) {}
    // Whether a waiting event is the user's cancel keystroke (IsUserCancelEvent); the backend first
    // takes in what the platform has for it, without waiting.
    virtual bool cancelwaiting() { return false; }
    // Whether a waiting event is of the mask: true with the first copied into *event, taken in as for
    // cancelwaiting and left waiting.
    virtual bool peekevent(uint16_t /*mask*/, EventRecord* /*event*/) { return false; }
    // Whether this process is in front (one of its windows has the focus), and making it so: the front
    // window takes the focus; with `allwindows` every window comes in front of other programs' windows.
    virtual bool infront() const { return true; }
    virtual void makefront(bool /*allwindows*/) {}
    // Whether the desktop gives the window the keyboard focus now (headless: the front window has it).
    virtual bool hasfocus(WindowRef window) const;
    // The alert sound (headless: the terminal's bell, Feedback.cpp), the attention request switched on
    // or off, and the cursor of Feedback.h changed.
    virtual void beep();
    virtual void attention(bool /*on*/) {}
    virtual void cursorchanged() {}
    // The tooltip of Feedback.h was shown, moved or hidden.
    virtual void tooltipchanged() {}
    // An animation effect of Feedback.h to show at the screen point (global coordinates, v downwards)
    // in a square of the side: the gtk backend plays it in a window of its own.
    virtual void animationeffect(int32_t /*effect*/, Point /*centre*/, int16_t /*side*/) {}
    // The backend's own modal open dialog for one file: 0 with the chosen path, the dialog's cancel
    // (kNavUserCanceled of NavServices.h), or -1 when this backend shows no dialogs.
    virtual int16_t choosefile(const std::string& /*prompt*/, std::string* /*path*/) { return -1; }
    // The display's dialogs (Dialogs.h): the gtk backend shows them; headless they are answered on the
    // terminal before the backend is asked, so these answer -1 (none shown) or nothing here.
    virtual int16_t buttondialog(const ButtonDialog&) { return -1; }
    // The best width of a dialog's push button for the title (UTF-8) as the display's theme draws it;
    // 0 when this backend has no theme to measure with.
    virtual int16_t dialogbuttonwidth(const std::string& /*title*/) { return 0; }
    virtual int16_t askdialog(const AskDialog&, std::string* /*answer*/) { return -1; }
    virtual int16_t listdialog(const ListDialog&, std::vector<int32_t>* /*selected*/) { return -1; }
    virtual int16_t chooser(const Chooser&, ChooserAnswer* /*answer*/) { return -1; }
    virtual bool colourpicker(Point /*where*/, const std::string& /*prompt*/, RGBColor* /*colour*/) {
        return false;
    }
    virtual uint32_t showsheet(const ButtonDialog&) { return 0; }
    // The desktop's recent documents (Dialogs.h): the gtk backend adds the file to them.
    virtual void addrecentdocument(const std::string& /*path*/) {}
    virtual bool takesheetchoice(uint32_t* /*sheet*/, int16_t* /*item*/) { return false; }
    virtual void closesheet(uint32_t /*sheet*/) {}
    virtual bool presssheetitem(uint32_t /*sheet*/, int16_t /*item*/) { return false; }
    // A dialog its caller draws and drives (Dialogs.h): false when this backend shows none.
    virtual bool drawndialog(const DrawnDialog&) { return false; }
    // The about box (Dialogs.h): false when this backend shows none; the number of boxes closed.
    virtual bool showaboutbox(const AboutBox&) { return false; }
    virtual int16_t hideaboutboxes() { return 0; }
    // The people picker (PeoplePicker.h): shows its window at the frame (global coordinates, top left),
    // listing the contents with the group (-1: All) and people selected, or lists them again in a
    // shown one: false when this backend shows none. Hiding it.
    virtual bool showpeoplepicker(const ABPickerContents& /*contents*/, const Rect& /*frame*/,
                                  int32_t /*group*/, const std::vector<int32_t>& /*people*/) {
        return false;
    }
    virtual void hidepeoplepicker() {}
    // The message box window (MessageWindow.h); the headless backend has none.
    virtual void showmessagewindow(bool /*show*/) {}
    virtual bool messagewindowvisible() { return false; }
    virtual void setmessagewindowtext(const std::string& /*text*/, int /*caret*/) {}
    virtual std::string messagewindowtext() { return {}; }
    virtual void setmessagewindowstatus(const std::string& /*text*/) {}
    virtual std::string messagewindowstatus() { return {}; }
    virtual bool takemessagewindowline(std::string* /*line*/) { return false; }
    virtual void selectmessagewindowtext(int /*start*/, int /*end*/) {}
    virtual void messagewindowkey(const std::string& /*key*/) {}
    virtual bool messagewindowbounds(int* /*left*/, int* /*top*/, int* /*right*/, int* /*bottom*/) {
        return false;
    }
    virtual void movemessagewindow(int /*left*/, int /*top*/) {}
    // Inline input: the next composition update of an input method, oldest first (the headless
    // backend has no input methods); and where the caret of the composed text stands (local
    // coordinates of the window), for the input method's candidate window.
    virtual bool takepreedit(PreeditUpdate* /*update*/) { return false; }
    virtual void setpreeditspot(WindowRef, const Rect*) {}
    // Whether the input methods show what they compose in a window of their own, the text reaching the
    // program once confirmed (true), or inside the text being typed into (false, the default): for every
    // window, those opened later too.
    virtual void useinputwindow(bool /*use*/) {}
    // A native control (Controls.h) was made or changed (its value, range, title, bounds, visibility,
    // highlight or data), or is about to be disposed: a backend that shows widgets for them follows.
    virtual void controlchanged(uint32_t /*control*/) {}
    virtual void controldisposed(uint32_t /*control*/) {}
    // The window's keyboard focus went to the control (0: to none of its controls): a backend whose
    // widgets take typing gives that control's widget the focus, or takes it from them.
    virtual void keyboardfocus(WindowRef /*window*/, uint32_t /*control*/) {}
    // The system clipboard (Scrap.h). The program took the clipboard, or changed what it holds: the
    // backend offers ScrapExportTargets to other programs and makes a target's bytes with
    // ScrapExportTarget when one asks. A count that grows each time another program takes the
    // clipboard (headless never), and what that program's clipboard offers: its targets, and the bytes
    // of one of them (false when it gives none).
    virtual void scrapclaimed() {}
    virtual uint32_t scrapforeignchanges() { return 0; }
    virtual std::vector<std::string> scrapforeigntargets() { return {}; }
    virtual bool scrapforeigndata(const std::string& /*target*/, std::string* /*bytes*/) { return false; }
    // Drag and drop (Drag.h): the drag of ours begun at the global point is carried over the desktop
    // until it ends, its answer in *result (noErr dropped and taken, dragNotAcceptedErr refused,
    // dragUserCanceledErr given up): false when this backend carries no drags (the drag is tracked in
    // the process).
    virtual bool desktopdrag(uint32_t /*drag*/, Point /*start*/, int16_t* /*result*/) { return false; }
};

// The backend in service (the headless one unless another was installed).
ToolboxBackend& toolbox();
// Installs a backend (nullptr: the headless one again); the previous one.
ToolboxBackend* settoolboxbackend(ToolboxBackend* backend);

// Headless events: appended to the scripted platform queue that WaitNextEvent answers from.
void PostHeadlessEvent(const EventRecord* event);
// How many scripted events wait.
int32_t HeadlessEventCount();

// Opens the display and installs the gtk backend: 0, or 1 when no display could be opened (the
// headless backend stays) or the gtk module could not be loaded. The toolkit lives in a module of its
// own (kGtkModuleName), loaded only here, so that a program that never opens a display never loads
// it: it is looked for beside the executable (the build tree's top folder, and where install puts it).
int16_t initgtkbackend(int* argc, char*** argv);
// The same with the module at the path.
int16_t initgtkbackendfrom(const std::string& module, int* argc, char*** argv);
// The same with the module one folder above the executable's: the editor and its display fixtures
// are built one folder below the players, beside which the module is installed.
int16_t initgtkbackendabove(int* argc, char*** argv);

// The gtk module's file name and the one function it exports (C linkage): it opens the display and
// installs its backend, answering as initgtkbackend does.
inline constexpr const char kGtkModuleName[] = "tolvanegtk.so";
inline constexpr const char kGtkModuleEntry[] = "tolvane_gtk_init";
using GtkModuleEntry = int16_t (*)(int* argc, char*** argv);

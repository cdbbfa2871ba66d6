// The hook records of the text engine, the rendering, the shell and the fatal path: the upcalls these
// layers make to the layers above them, as fields of `mainglobals.hooks` (hooks.h).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"

#include <cstdint>

struct ControlUserEvent;
struct ObjectDescriptor;
struct WindRecord;

struct EventRecord;

// What the offscreen buffer asks of the layers above when it changes.
struct OffscreenHooks {
    // Empties the decoded-picture cache, whose entries hold worlds of the old depth.
    void (*purgepictures)() = nullptr;
};

// What the drawing of spots asks of the pictures subsystem above it.
struct SpotPictureHooks {
    // Draws an image spot's picture (the 98-byte spot record, its picture list read from it) into the
    // current port at its aspect's destination.
    void (*drawpictureinfo)(const uint8_t* spot) = nullptr;
    // Moves the picture rectangles of an image spot (its destination with its new bounds) before the
    // spot takes the new bounds.
    void (*offsetpicturerects)(uint8_t* spot, const Rect* newrect) = nullptr;
    // Whether a click at the point (window coordinates, on the picture's area) hits an image spot
    // whose picture lets clicks through where it is clear: 1 hit, 0 the click passes through.
    int16_t (*pictureclickhit)(const uint8_t* spot, Point where) = nullptr;
};

// What the field text extensions ask of the pictures subsystem above them, each answering 1 when the
// picture was replaced by a smaller one, else 0: a picture made of an image put into field text, and
// the picture an image link is written as into RTF, recompressed at the program's picture-compression
// setting (its compressPICT; the editor writes image links as they are).
// Keeps the picture as it is, answering 0: each slot until a program installs its recompression.
inline int16_t keeppicture(Handle*) {
    return 0;
}
struct FieldPictureHooks {
    int16_t (*compresspicture)(Handle* pic) = keeppicture;
    int16_t (*compresslinkimage)(Handle* pic) = keeppicture;
};

// What the rendering asks of the shell: the control callbacks (the colour procedure's and the draw
// handlers') mark the entry into and the exit from a platform event handler (the shell's
// enterCarbonEvent and exitCarbonEvent), and a visual effect played with the grow flag draws the card
// window's grow box again (the shell's drawgrow).
struct RenderShellHooks {
    void (*enter)(uint32_t call, uint32_t event, uint32_t userdata) = nullptr;
    int32_t (*exit)() = nullptr;
    void (*drawgrow)(const WindRecord* window) = nullptr;
};

// What the drawing of fields asks of the field text extensions above it.
struct FieldRulerHooks {
    // Draws the image of a ruler over the ruler strip of the text field (a 98-byte spot record) into the
    // current port, for the selection of its text instance (a 32-bit instance id), active or not.
    void (*drawruler)(const uint8_t* spot, uint32_t we, bool active) = nullptr;
};

// The services of subsystems built later that the main loop and its dispatcher call. (The offers to the
// native externals are no slot: they go through the externals seam.)
// A window left or closed with no sheet alert of the dialogs up.
inline void nosheetsup(const WindRecord*) {}

struct LoopHooks {
    // ---- the per-pass housekeeping ----
    void (*checkdialogs)() = nullptr;  // the script dialogs
    void (*checktooltip)(uint32_t ticks) = nullptr;
    // Enters one line typed on the terminal's message box when one waits: 1 when a line ran, which
    // stands for the pass's event; 0 when none waits (or there is no such box).
    int16_t (*terminalline)() = nullptr;
    // ---- suspend and resume ----
    void (*activatefield)(int16_t active) = nullptr;  // the open field's text
    // ---- the dispatcher's disk events ----
    // Drops an unmounted volume from the volume list (the file system's removeVolumeFromList): true with
    // its name, false with "Unknown" when it was not listed.
    bool (*removevolume)(int16_t vrefnum, StringPtr name) = nullptr;
    // ---- the dispatcher ----
    int16_t (*mousewheel)(const EventRecord* event) = nullptr;
    int16_t (*mousegesture)(const EventRecord* event) = nullptr;
    // A command key's menu choice (menu << 16 | item, 0 for none), and carrying a choice out.
    int32_t (*menukey)(uint8_t character) = nullptr;
    int16_t (*docommand)(int32_t choice) = nullptr;
    // What the user did in the widget of a live native control (ControlUserEvent of Controls.h): the
    // spot's messages sent; their result.
    int16_t (*controlevent)(const ControlUserEvent* event) = nullptr;
    // ---- leaving a card or closing its window ----
    // Closes the sheet alert pending on the window the record shows, sending no message.
    void (*GetRidOfThatSheetNow)(const WindRecord* record) = nosheetsup;
};

// The authoring program's editing windows (its script editor and the debugger's watchers) in the
// runtime's main loop. The player has none: its answer takes no event, and a record no start-up filled
// answers so too.
inline int16_t noeditingwindows(const EventRecord*) {
    return 0;
}
struct EditingHooks {
    // Offers the pass's event (null for a pass that took none) to the editing windows first: 1 when one
    // of them took it, and the loop does nothing more with it.
    int16_t (*event)(const EventRecord* event) = noeditingwindows;
    // The menu item the descriptor names was chosen with Shift while editMenus and editScripts are
    // true: its script opened in the script editor (0, or the editor's error), or -1000 (not handled)
    // where there is no script editor, and the choice runs the item as any choice does.
    int16_t (*menuscript)(const ObjectDescriptor* item) = nullptr;
};

// What the pictures' filter forms ask of the picture-filter editor above them: the editor opened on a
// graphic's filters, or with filter `index` (from 0; -1 none) chosen. 0, or the editor's error. The
// player has no editor: its entry points open nothing and answer 0.
struct FilterEditorHooks {
    int16_t (*editfilters)(const ObjectDescriptor* desc) = nullptr;
    int16_t (*editfilterbyidx)(const ObjectDescriptor* desc, int16_t index) = nullptr;
};

// What the card windows' run routine asks of the mouse tools above the shell.
struct ToolHooks {
    // The mouse-down dispatcher of the current tool (currwind's): a click at `start` in card
    // coordinates, `now` the same point, `flag` 0. The result of the messages the click sent.
    int16_t (*handletools)(Point start, Point now, int16_t flag) = nullptr;
    // The field scroll bars: the stored scroll of entry `index` of the list taken again from its text
    // instance `we` after its text changed.
    void (*recalcfldscroll)(Handle spots, int16_t index, uint32_t we) = nullptr;
    // The mouse as the tools track it (the real one, or the simulated one of the click and drag
    // commands): whether the button is still down, and the point in card coordinates.
    bool (*stilldown)() = nullptr;
    void (*getmouse)(Point* where) = nullptr;
    // A paint tool's drag at each step: the rectangle it has reached (the dragged selection's new
    // place, the marquee from the press to the pointer, the bounds of a lasso's path, a shape's
    // rectangle; the pencil's and the eraser's point as an empty rectangle there) in card
    // coordinates, for the window's program to draw its aids over.
    void (*painttrack)(const Rect* r) = nullptr;
    // The navigation keys of the open scrolling field while textArrows is true (Home, End, Page Up and
    // Page Down scroll it): 1 when the key was taken.
    int16_t (*handlenavkeys)(int16_t key) = nullptr;
    // A user property defined with an empty value in a spot's property list (none: a new list);
    // *changed 1 and *out the new list when it changed.
    int16_t (*defineproperty)(Handle list, Handle* out, int16_t* changed, ConstStr255Param name) = nullptr;
};

// The drop receive handler of card windows, installed with the drag tracking handler while
// allowDragAndDrop is true.
struct DropHooks {
    OSErr (*receive)(WindowRef window, void* refCon, DragRef drag) = nullptr;
    // The picture readers (the pictures subsystem): dropped bytes of the type ('PICT' a picture or a
    // picture file, 0 an image file told by its bytes) made into a picture: 0 with the data disposed or
    // become *out, else the error with the data still the caller's.
    int16_t (*readpicture)(Handle data, OSType type, Handle* out) = nullptr;
    // A new picture of every spot of the list (the pictures subsystem's spotopic), which a drag of
    // selected spots carries.
    Handle (*spotspicture)(Handle list) = nullptr;
};

// What the text engine's seam asks of the mouse tools: the field text under the mouse pointer for the
// mouse functions (mousetextRT.h), and the field scroll bars' answer when the engine scrolled an
// instance's text by itself (scrollbarRT.h).
struct TextEngineHooks {
    int16_t (*mousechunk)(int16_t form, Handle* text) = nullptr;
    void (*scrolled)(uint32_t we) = nullptr;
    // When field text is drawn dimmed now (the field extensions' textShouldBeGrayed), makes the colour
    // its dimmed grey in place; leaves it as it is otherwise.
    void (*dimtextcolour)(RGBColor* colour) = nullptr;
};

// The clipboards the shell's system clipboard exchange reads and fills, which the clipboard
// subsystem keeps: the object clipboard (a spot list), the card clipboard, the conversions between
// pictures and graphic spots, and the PDFs the pictures subsystem makes.
struct ClipboardHooks {
    // The object clipboard's spot list (the handle itself, still the clipboard's).
    Handle (*objectclipboard)() = nullptr;
    // A reference to the card on the card clipboard as a new text handle in *out (nil for none); 0 or
    // an error (cardclip).
    int16_t (*cardclip)(Handle* out) = nullptr;
    // Empties the object and card clipboards (killall).
    void (*killall)() = nullptr;
    // Replaces the object clipboard's spots with copies of all spots of the list (the caller keeps
    // the list); 0 or an error.
    int16_t (*setobjectclipboard)(Handle spots) = nullptr;
    // The picture taken apart into a new spot list of graphic spots (pictospot), and a spot list drawn
    // into a new picture with the pen hidden (spotopic); 0 or an error, *out nil on failure.
    int16_t (*pictospot)(Handle picture, Handle* out) = nullptr;
    int16_t (*spotopic)(Handle spots, Handle* out) = nullptr;
    // The current card inside the rectangle drawn into a one-page PDF without its background
    // (cardtopdf), and a one-page PDF of a picture, the page its frame's size (picturetopdf): the
    // bytes as a new handle in *out; 0 or an error, *out nil on failure.
    int16_t (*cardpdf)(const Rect* rect, Handle* out) = nullptr;
    int16_t (*picturepdf)(Handle picture, Handle* out) = nullptr;
};

// The services of the layers above that the fatal path uses. Until the player installs them (and in a
// program that does not) the alert is the terminal's (headlessfatalalert of fatalRT.h); without a writer
// no log is offered, and nothing is released.
struct FatalServices {
    // Shows an alert with the prompt and explanation; button2 empty for a single button: 1 or 2, the
    // button chosen. It may run in any fatal state: it sends no message and takes nothing from the
    // handle store.
    int16_t (*alert)(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param button1,
                     ConstStr255Param button2) = nullptr;
    // The crash log with the message (a short string): 0, or the file error.
    int16_t (*writerrlog)(const void* context, ConstStr255Param message) = nullptr;
    // The release at the end of the program (fatal 1, quit 0).
    void (*dumpglobs)(int16_t fatal) = nullptr;
    void (*disposeoffscreen)() = nullptr;
    void (*fadein)() = nullptr;  // fades the displays back in (0.5 seconds)
};

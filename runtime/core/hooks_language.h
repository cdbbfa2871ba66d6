// The hook records of the interpreter, the built-in commands and functions, and the properties: the upcalls
// these layers make to the layers above them, as fields of `mainglobals.hooks` (hooks.h).
//
// The player's start-up table builds each record whole (startupRT.cpp) and fills every entry, so that
// callers need not test an entry for null. Tests install the records through the same table
// (testing/startup) and change single entries, restoring the record afterwards.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/rulerinfo.h"

#include <cstdint>
#include <string>

struct EventRecord;

struct ObjectDescriptor;
struct WindRecord;
struct MenuLine;
struct PictInfo;
struct ProjectContext;
struct PrintRequest;

// ---- the interpreter ----

// The handler shape of properties, functions and the contents of objects: same arguments as `factor`.
using EvalHandler = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                int32_t* count, fred* value);
// An object reference at the atoms resolved into the zeroed descriptor (the `scanobj` / `readobj`
// shape); with a nil descriptor only parsed and checked. 0 or an error; on an error nothing is held.
using ObjectResolver = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                   int32_t* count, ObjectDescriptor* desc);

// A built-in command's handler (the shape of the command dispatcher's rows).
using CommandRowHandler = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// What the evaluator reaches in the subsystems above and beside it (evalRT.h).
struct EvalHooks {
    // Constants 5001..5037 (valuecore's constant table): the atom, the count (always 1) and the value.
    int16_t (*constant)(Atom* atom, int32_t* count, fred* value) = nullptr;
    EvalHandler property = nullptr;      // "the" property [of object] (the getters)
    EvalHandler userprop = nullptr;      // "the" word "of" object (the getters)
    EvalHandler sysfun = nullptr;        // built-in functions called directly (the functions)
    EvalHandler sourceobject = nullptr;  // the text of a field reference
    EvalHandler sourcecell = nullptr;    // "cell" h,v "of" a list field
    // A function message along the message path (sendmes in function mode 6): the atom is the
    // function's name, the call's arguments follow in parentheses; *count is set by the caller.
    int16_t (*sendfunction)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                            fred* value) = nullptr;
    ObjectResolver scanobj = nullptr;
    ObjectResolver readobj = nullptr;
    void (*safewriteobj)(ObjectDescriptor* desc, int32_t cardflip, int32_t windflip,
                         int32_t cardnum) = nullptr;
    // Whether the object holds a user property of the name (a short string).
    bool (*lowuserprop)(ObjectDescriptor* desc, ConstStr255Param name) = nullptr;
    // The reference text of the target (an owned cell).
    int16_t (*targettext)(fred* value) = nullptr;
};

// The services a send and a block call on that belong to other subsystems (sendRT.h).
struct InterpHooks {
    // The built-in commands and functions (the dispatchers keyed by atom).
    int16_t (*syscom)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) = nullptr;
    int16_t (*sysfun)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value) = nullptr;
    // Records the first error position of a pass (script error reporting).
    void (*posterror)(HierSlot* context, const Atom* atom, const uint8_t* text) = nullptr;
    void (*checkflush)(uint32_t ticks) = nullptr;  // the timed flush of buffered windows (0: now)
    // The poll of a running script's pacing (the shell's): one waiting update event redrawn, its card
    // told with updateWindow unless a modal dialog runs, and the platform's events looked at, none
    // taken.
    void (*pollevents)() = nullptr;
    // Draws what was left due in a window (the shell's drawleftdue): what a built-in command of a
    // script or a typed line that may read or draw over the card does first, so that it finds the card
    // as it stands.
    void (*drawleftdue)() = nullptr;
    int16_t (*isabort)(uint32_t ticks) = nullptr;  // 48 when the user cancels
    // 48 when a click waits (looked for at most every 30 ticks) or the program is in the background,
    // else 0: what long commands that stop on a click poll (the player's isclick).
    int16_t (*isclick)() = nullptr;
    // The rows of `syscom` for the command range, by id less atom_firstcommand: the handler syscom runs
    // for each word, posting its positive answer at the word. The handler compiler resolves a command
    // line's row from it once, and the statement executor then runs a line only the built-ins answer on
    // that row, as syscom would. Null for a syscom that has no such rows (every line then goes to it).
    const CommandRowHandler* commandprocs = nullptr;
};

// The flag of a front or back script entry the main loop must rebuild (hierRT.h).
using StaleEntryHook = void (*)(HierSlot* entry);
// The current window's background for buildback: its id and its script (nil when it has none).
using CurrentBackgroundHook = void (*)(int32_t* backid, Handle* script);
// The sender `loweval` hands a resolved object to: the call, the object's kind and the descriptor.
using ObjectEvalHook = int16_t (*)(Atom* atom, const uint8_t* script, Handle vartable, fred* value,
                                   ObjectDescriptor* desc);
// The evaluator's entry points as the chunks call them, in the shape of `expression` and `factor`.
using ChunkEvaluator = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                   int32_t* count, fred* value);

// The interpreter's single upcalls: those of the script cache, the destinations and the chunks.
struct InterpreterHooks {
    // Flags a front or back script entry as stale (the front and back scripts).
    StaleEntryHook staleentry = nullptr;
    // The current window's background (the senders).
    CurrentBackgroundHook currentbackground = nullptr;
    // "f() via obj" (the senders).
    ObjectEvalHook objecteval = nullptr;
    // The evaluator's `expression` (chunk numbers) and `factor` (the source of a chunk).
    ChunkEvaluator chunkexpression = nullptr;
    ChunkEvaluator chunkfactor = nullptr;
};

// The script error report's services of the shell (errorRT.h).
struct ErrorHooks {
    // Sends the message text: kErrorToObject a "send ... to object" line to the current card window
    // (going through while lockMessages is set), kErrorToShared to the shared project, kErrorToCard to
    // the current card. The send's answer; -1000 when nobody took it, and the dialog is then shown.
    int16_t (*sendscripterror)(int16_t where, const uint8_t* message, int32_t length) = nullptr;
    // A caution alert with the title and message (short strings), "Cancel" answering 1 and "Quit" 2.
    int16_t (*alert)(ConstStr255Param title, ConstStr255Param message) = nullptr;
    // Quitting from the dialog, after lockMessages is set: hand the project back to the editor when it
    // started us, tell the native externals, close every window and quit.
    void (*quit)() = nullptr;
    // The file system: closes every file scripts opened, as the reported error stops them (the built-in
    // scriptError command calls it too).
    int16_t (*closealluserfiles)() = nullptr;
};

// The script debugger's reports, made at every statement, failure, handler's end and send while a
// debugger listens (the interpreter's setdebuglistening): the authoring program's debugger hears them;
// the player has none, and its answers (the record's own, which a record no start-up filled gives too)
// note nothing.
inline int16_t nodebugstatement(HierSlot*, Atom*, Handle) {
    return 0;
}
inline void nodebugfailed(HierSlot*, Atom*, int16_t) {}
inline void nodebugexited(HierSlot*, Atom*, Handle, int16_t) {}
inline void nodebugmessage(HierSlot*, const Atom*, const uint8_t*) {}
struct DebugHooks {
    // Before a statement of the handler running in `slot` (`vars` its table): 0 runs it; any other
    // answer ends the block with it, as a statement's result would.
    int16_t (*statement)(HierSlot* slot, Atom* stmt, Handle vars) = nodebugstatement;
    // The statement at `stmt` answered the error `err` (positive).
    void (*failed)(HierSlot* slot, Atom* stmt, int16_t err) = nodebugfailed;
    // The handler named at `name` in `slot` ends with the answer `r` (its table still there).
    void (*exited)(HierSlot* slot, Atom* name, Handle vars, int16_t r) = nodebugexited;
    // A message (its name atom in `text`) is sent along the path from `start`.
    void (*message)(HierSlot* start, const Atom* message, const uint8_t* text) = nodebugmessage;
};

// The services of the message box and the menus that the senders call (senderRT.h).
struct SenderHooks {
    // Shows a value on the message box; `resultline` non-zero puts it on the box's result line.
    void (*drawmessage)(const fred* value, int16_t resultline) = nullptr;
    // The Dock menu's line (false when there is none).
    bool (*dockmenuline)(MenuLine* line) = nullptr;
};

// ---- the built-in commands ----

// The built-in commands' services of later subsystems (comRT.h).
struct CommandHooks {
    // The global property of the atom id (the getters): 0 with the value, 43 for no global property.
    int16_t (*lowglobal)(int32_t id, fred* value) = nullptr;
    // The paint and text properties back to their start-up values (reset paint; the player's).
    void (*lowreset)() = nullptr;
    // Shows or hides the extension of the name of the item a path text names (the file system's
    // fshideextension): 0, 227 for a path that names nothing, or a file error.
    int16_t (*hideextension)(Handle path, bool hide) = nullptr;
    // The default script of a new object of a kind below (the shell's newscript); nil gives the object
    // an empty script.
    Handle (*newscript)(int16_t kind) = nullptr;
    // The new-spot message ("newButton", "newField" or "newGraphic") to the last spot of a list of the
    // record's card or background (the tools' sendnewspotmessage), for clone with message.
    int16_t (*sendnewspotmessage)(const WindRecord* record, Handle list) = nullptr;
    // The tool the words at the atoms name (the setters' textotool): 0 with the tool and the words used,
    // or 2.
    int16_t (*textotool)(const Atom* atom, int32_t* count, int16_t* tool) = nullptr;
    // The user-property list of an object (the getters' objectuserprops), for sorting its properties.
    int16_t (*objectuserprops)(const ObjectDescriptor* desc, Handle* list) = nullptr;
};

// The export command's writers (the pictures subsystem) and its file names (the file system), which
// lie above the commands (exportRT.h).
inline constexpr int16_t kExportToFile = 0, kExportToClipboard = 1, kExportToVariable = 2;
struct ExportImageRequest {
    int16_t raw = 0;                // the raw picture data rather than an image of it
    int16_t transparent = 0;        // nothing erased behind the card's spots
    const uint8_t* spot = nullptr;  // the 98-byte record of the picture's spot; null for the card
    Rect rect{};                    // the part of the card or picture exported
    int16_t format = 0;             // the format word's atom id (the word "file" for a PICT file)
    int16_t dest = kExportToFile;   // kExportToFile, kExportToClipboard or kExportToVariable
    std::string path;               // the file's POSIX path (kExportToFile)
    std::string title;              // the file's name as the script gave it (a PDF's title)
    int16_t option = 0;             // the option value: 1 interlaced or compressed, or a codec quality
};
struct ExportHooks {
    // The path text of a file a command names, as a POSIX path (a bare name lies in the default
    // folder): 0, or the file system's error for a text that names no path.
    OSErr (*filepath)(Handle text, std::string* posix) = nullptr;
    // Writes the whole text of the field the held descriptor names to the file in the format (a
    // four-character code); 0, or the writer's error. The descriptor stays held.
    int16_t (*fieldtext)(ObjectDescriptor* desc, const std::string& posix, OSType format) = nullptr;
    // Exports the card or the picture as the request says: 0, or an error; for kExportToVariable the
    // bytes for the variable in *data (the caller's), none when nothing was exported.
    int16_t (*image)(const ExportImageRequest* request, Handle* data) = nullptr;
    // The rectangle of the picture an image spot shows (its image rectangle); empty for none.
    void (*picturerect)(const uint8_t* spot, Rect* rect) = nullptr;
    // The capture command: puts the picture (taken over) into the spot the held descriptor names as
    // its picture data, redraws it and releases the descriptor (the setters' lowsetpicturedata); 0,
    // 112 for a spot that cannot show a picture, 37.
    int16_t (*setpicturedata)(ObjectDescriptor* desc, Handle picture, int16_t isdata) = nullptr;
};

// The modes of hilitespot: select the unselected, deselect the selected, repaint the selected's knobs.
inline constexpr int16_t kHiliteSelect = 0, kHiliteDeselect = 1, kHiliteRepaint = 2;

// The kinds of default script newscript makes: a card, background or window, a button, a menu item.
inline constexpr int16_t kNewScriptPlain = 0, kNewScriptButton = 1, kNewScriptMenuItem = 2;

// ---- the built-in functions ----

// The built-in functions' services of later subsystems (funRT.h).
struct FunctionHooks {
    // The file system: whether the name is a mounted volume.
    bool (*isvolume)(ConstStr255Param name) = nullptr;
    // The script of the object the reference text names, as a new handle (nil for none), and its
    // kind; the resolver's error, or 2 for the application or a shared project that is not open.
    int16_t (*objectscript)(Handle reference, Handle* script) = nullptr;
    // The multi-column list definition's column table of a list control (the handle it keeps in the
    // list's user handle), or nil when the list has none.
    Handle (*listcolumntable)(uint32_t list) = nullptr;
};

// ---- the setters ----

// The global setter's side effects that belong to later subsystems (globalsetRT.h): the field text
// extensions' and the mouse tools'. The card windows' and the offscreen buffer's are the drawing seam's,
// the menus' the menu bar seam's. The locale's re-read and the language check are the locale cache's own
// (localeChanged, languageIsAvailable), which the setter calls itself.
struct GlobalSetHooks {
    void (*resetglobaltabs)() = nullptr;  // rebuilds the text engine's global tab settings
    // allowDragAndDrop changed (the mouse tools): the drag handlers installed (on) or removed; the
    // result is the drag layer's, which the setter ignores.
    int16_t (*dragmanager)(int16_t on) = nullptr;
};

// The getters' upcalls.
struct GetterHooks {
    // Appends the text of an image spot's picture property (pictureInfo or one of its single
    // properties, by atom) for the 98-byte spot record, its last byte dropped.
    void (*pictureinfo)(const uint8_t* spot, Handle text, int16_t property) = nullptr;
    // Appends the text of a field's paragraph format (rulerInfo or one of its single properties, by
    // atom) at the selection of the text instance (a 32-bit instance id).
    void (*rulerinfo)(uint32_t we, Handle text, int16_t property) = nullptr;
    // The enabled state of one picture filter of a graphic (its 98-byte spot record): filter `number`
    // (from 1), or the one called `name` (a length-prefixed text) when it is not nil. 0 with *on set, 59
    // when the graphic has no such filter, 2 when its state cannot be read.
    int16_t (*filterenabled)(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t* on) = nullptr;
};

// The pictures subsystem's services to the picture setters.
struct PictureSetterHooks {
    // Applies a change request (a PictInfo whose changeMask names its fields) to the spot's picture
    // information: true when something was applied.
    bool (*applypictinfo)(uint8_t* spot, const PictInfo* request) = nullptr;
    // Fits the spot to its picture's size, its top-left corner kept.
    void (*fitspot)(uint8_t* spot) = nullptr;
    // Image data (PNG, JPEG, TIFF, GIF) made into a picture: 0 with the picture (the data disposed), or
    // an error with the data still the caller's.
    int16_t (*importdata)(Handle data, OSType type, Handle* picture) = nullptr;
    // Removes the spot's picture blocks.
    void (*deletepictinfo)(uint8_t* spot) = nullptr;
    // Moves the picture rectangles of a spot that took another spot's picture with its new bounds.
    void (*offsetpicturerects)(uint8_t* spot, const Rect* newrect) = nullptr;
    // Switches one picture filter of a graphic on or off, chosen as for the getters' filterenabled: 0
    // with *changed, or 59 when the graphic has no such filter.
    int16_t (*enablefilter)(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t on,
                            bool* changed) = nullptr;
};

// The picture filter forms of remove, enable and disable (the menu commands hand them over) and of the
// authoring program's edit: the command at its filter words ("filter" N or name, "[the] filters"),
// `op` kFilterRemove, kFilterEnable, kFilterDisable or kFilterEdit.
inline constexpr int16_t kFilterRemove = 0, kFilterEnable = 1, kFilterDisable = 2, kFilterEdit = 3;
struct FilterCommandHooks {
    int16_t (*filters)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                       int16_t op) = nullptr;
};

// What a field's text import hands back to the text setter: how the field takes the bytes, which the
// setter then owns and disposes. kImportedPlain is text whose encoding the setter sniffs, as a plain
// value's; kImportedRaw is put as it is; kImportedRTF is RTF parsed into the field's styled text, with
// `folder` (when not nil: a handle of the POSIX path of an RTFD package, the setter's to dispose) the
// place of its attachments; kImportedNothing leaves the field as it was.
inline constexpr int16_t kImportedNothing = 0;
inline constexpr int16_t kImportedPlain = 1;
inline constexpr int16_t kImportedRaw = 2;
inline constexpr int16_t kImportedRTF = 3;
struct ImportedText {
    int16_t kind = kImportedNothing;
    Handle bytes{};
    Handle folder{};
};

// The setters' single upcalls.
struct SetterHooks {
    // Applies a paragraph-format request to the text field the descriptor names (its chunk's paragraphs,
    // or its whole text): 0, 1, 11 or 210.
    int16_t (*applyrulerinfo)(const ObjectDescriptor* desc, const RulerInfo* request) = nullptr;
    // The content of a file (`isfile`: `source` is its path text) or of a data value (`source` its
    // bytes), taken over, in the format the text-import code names, as a text field is to take it: 0
    // with `out` filled, or a script error with nothing to take.
    int16_t (*importtext)(int16_t code, uint8_t explicittext, uint8_t isfile, Handle source,
                          ImportedText* out) = nullptr;
};

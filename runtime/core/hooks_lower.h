// The hook records of the value layer, the bridge, the record store and the object references: the
// upcalls these layers make to the layers above them, as fields of `mainglobals.hooks` (hooks.h).
//
// Every slot may be null: the caller then does what it does before anything is installed (each slot's
// comment names that fallback).
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct LongRect;
struct SpotRecord;
struct PictCacheEntry;
struct TempBuffer;
struct OpenFieldSelection;
struct ProjectContext;
struct ScriptContext;

// A text-engine instance, as the text engine seam names it (TextEngineSeam.h).
using WEReference = uint32_t;

// ---- the value layer: the shell's small services ----
using TickHook = void (*)(int32_t ticks);      // checkflush
using AbortHook = int16_t (*)(int32_t ticks);  // isabort: 48 to stop
// The date reader of the built-in functions: 0 when the cell reads as a date and time (*longdate set).
using LongDateHook = int16_t (*)(fred* cell, int64_t* longdate, int16_t uselocale);
// The message box's drawing: mode 0 replaces its text, mode 1 writes the status line.
using DrawMessageHook = void (*)(fred* cell, int16_t mode);

// The file type a dropped file's name gives by its extension (UTF-8 name; the control key held for the
// drop); 0 when none.
using DropTypeHook = uint32_t (*)(const char* name, bool control);

struct ValueHooks {
    TickHook flush = nullptr;               // mdelay's flush of pending window drawing
    AbortHook abort = nullptr;              // mdelay's cancel test
    LongDateHook longdate = nullptr;        // the built-in functions' date reader
    DrawMessageHook drawmessage = nullptr;  // the message box's drawing
    DropTypeHook droptype = nullptr;        // the file commands' type for a dropped file's name
};

// ---- the value layer: the allocation wrappers ----
// The memory-pressure purge: told the size of a request that failed or is about to be made; 0 when the
// caller may go on, non-zero when no room could be made.
using NoMemoryHook = int16_t (*)(int32_t bytes);

struct MemoryHooks {
    NoMemoryHook nomemory = nullptr;  // none: 0, go on
};

// ---- the value layer: the interpreter's dictionary and lexer ----
using KeywordHook = int16_t (*)(const uint8_t* text, int16_t length);  // stringtotoken
// Lexes a stop handle into the list, growing it; 0 or its error.
using LexHook = int16_t (*)(Handle stop, Handle list);

struct LexHooks {
    KeywordHook keyword = nullptr;  // the keyword id of a text, 4 for no keyword
    LexHook lex = nullptr;          // the interpreter's lexer
};

// ---- the value layer: the interpreter's expression evaluator ----
// Evaluates the expression at the atoms into the cleared cell and sets the count of atoms it used.
using ExpressionHook = int16_t (*)(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target,
                                   int32_t* count, fred* cell);
// The same for the offset functions (the target is the value cell of the running handler).
using ExpressionEvaluator = int16_t (*)(ScriptContext* ctx, const Atom* atoms, const uint8_t* script,
                                        fred* target, int32_t* used, fred* cell);

// Reads text where it lives: the bytes are valid only while the reader runs, and `used` counts the atoms
// the text's operand took. Its answer is the caller's.
using HeldTextReader = int16_t (*)(const uint8_t* bytes, int32_t length, int32_t used, void* data);
// The offset functions' haystack when it is a field named alone (its reference and nothing more before
// the next comma or closing bracket): the field's text is held where it lives while `reader` runs, and
// the reader's answer is answered. -1000, nothing read, for an operand of any other form or a reference
// that fails (the evaluator then reads the operand, with its own answer).
using HeldFieldHook = int16_t (*)(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target,
                                  HeldTextReader reader, void* data);

struct ExpressionHooks {
    ExpressionHook list = nullptr;         // listonewh
    ExpressionEvaluator offset = nullptr;  // offset and lineOffset
    HeldFieldHook heldfield = nullptr;     // offset and lineOffset over a field
};

// ---- the value layer: the chunk evaluator's one-byte scanners and the open field's selection ----
using OneByteCounter = int32_t (*)(fred* cell, int32_t start, int32_t end, int16_t type);
using OneByteLocator = void (*)(fred* cell, int32_t first, int32_t last, int32_t* start, int32_t* end,
                                int16_t type);
using OneByteWordFinder = int16_t (*)(const uint8_t* text, int32_t len, int32_t* end, int32_t* start);
using OpenFieldSelectionGetter = bool (*)(OpenFieldSelection* out);
using OpenFieldSelectionSetter = void (*)(int32_t start, int32_t end);  // sets it and redraws

struct ChunkHooks {
    // The chunk evaluator's scanners, with every character one byte.
    OneByteCounter counter = nullptr;
    OneByteLocator locator = nullptr;
    OneByteWordFinder wordfinder = nullptr;
    // The open field's selection, read and set (false when no field is open).
    OpenFieldSelectionGetter getselection = nullptr;
    OpenFieldSelectionSetter setselection = nullptr;
};

// ---- the value layer: the variables' services ----
using NameKeyHook = void (*)(ConstStr255Param name, uint32_t* key);  // getkey
// The value-cell handle of the variable "it" in a variable table, nil when none.
using ItCellFinder = Handle (*)(Handle vartable);

struct VariableHooks {
    NameKeyHook namekey = nullptr;  // the variables' name key
    ItCellFinder itcell = nullptr;  // the variable "it" of a table
};

// ---- the value layer: the record store's services to a put ----
struct RecordTextHooks {
    // Marks a cached record changed; 0 or the cache's error (fatal to the put).
    int16_t (*changevir)(ProjectContext* project, int32_t recordid) = nullptr;
    // The 'DIRT' flag of a text instance.
    void (*SetWERecDirtyFlag)(WEReference we, int16_t flag) = nullptr;
    // Loading and packing a spot's text in the newer form (fields) and the older form (other spots).
    void (*wenewunpacktext)(uint8_t* spot, WEReference we) = nullptr;
    void (*weunpacktext)(Handle packed, Handle* userprops, WEReference we, int16_t finish) = nullptr;
    void (*wenewpacktext)(uint8_t* spot, WEReference we) = nullptr;
    int16_t (*wepacktext)(Handle dest, Handle* userprops, WEReference we, int16_t fontnames) = nullptr;
    void (*WEInstallObjectHandlers)(WEReference we) = nullptr;
    // A configured text instance for a field with its text loaded, or 0.
    WEReference (*createwerec)(uint8_t* spot, const LongRect* dest, const LongRect* view) = nullptr;
};

// ---- the bridge ----
// Turns a calculation error into the result text (`nsdresult`).
using NSDResultHook = void (*)(int16_t error);
// The number format's digit counts (leading, trailing, optional) that formatting styles 1 and 2 pass.
using NumberFormatDigitsHook = void (*)(int16_t* lead, int16_t* trail, int16_t* pound);
// The exception reporter handed to the first bundle: (context, name, reason, file, function, line).
using BridgeExceptionReporter = void (*)(const void* context, const char* name, const char* reason,
                                         const char* path, const char* function, int line);

struct BridgeHooks {
    NSDResultHook nsdresult = nullptr;                    // the result text of a calculation error
    NumberFormatDigitsHook formatdigits = nullptr;        // the current number format's digit counts
    BridgeExceptionReporter exceptionreporter = nullptr;  // none: the program ends through checkerr
    // The result setter the calendar bundle hands the store's refusals to (the value layer's cfSetResult).
    int (*calendarresult)(CFStringRef text) = nullptr;
    // Rewrites an HFS path in the handle as a POSIX path in place (the file system's hfs2posix).
    void (*hfs2posix)(Handle path) = nullptr;
    // The dialogs' choosers the third bundle's open and save panels show (the dialogs' hostopenpanel
    // and hostsavepanel), handed to the bundle when it is bound.
    PanelCallbacks panels{};
};

// ---- the record store ----
// Evicts one entry of the compiled-script cache or the decoded-picture cache: 1 when something went.
using VirEvictHook = int16_t (*)();

struct StoreHooks {
    VirEvictHook cleanhier = nullptr;   // evicts a compiled script
    VirEvictHook cleanpicts = nullptr;  // evicts a decoded picture
    // Opens (1) or closes (0) a project's resource fork (the file system's doresources).
    int16_t (*doresources)(ProjectContext* project, int16_t open) = nullptr;
};

// Run-time objects a spot refers to while a card is shown (the record packer's).
struct SpotLiveHooks {
    // Hides and disposes a live native control (reference at 46) with the menus it carries.
    void (*disposecontrol)(uint8_t* spot) = nullptr;
    // setlistmode(spot, 0, 0): a list field that is stored into its record disposes its live list.
    void (*listmodeoff)(uint8_t* spot) = nullptr;
    // New_PictInfoHandle: a new picture record of the new record's values and an empty picture block
    // in the spot's picture list (made when missing); 1, or 0 when they cannot be allocated.
    int16_t (*newpictinfo)(uint8_t* spot) = nullptr;
    // SetPictInfoHandle: installs picture data (is-data non-zero) or a path and sizes the spot to it;
    // 0, or an error when the handle stays the caller's.
    int16_t (*setpictinfo)(uint8_t* spot, Handle picture, int16_t isdata) = nullptr;
    // The control builders (mousetools): the control of a native button spot whose kind has a builder
    // of its own (push button, bevel button, pop-up menu, tabs, data browser, segmented control, combo
    // box, search field), made hidden in the current card window; 0 when it cannot be made.
    uint32_t (*buildcontrol)(SpotRecord* spot) = nullptr;
    // The definition whose widget shows a native button spot of a kind without a builder (a slider's,
    // a round button's, …), or 0: the control then has no widget.
    int16_t (*controllook)(const SpotRecord* spot) = nullptr;
    // The builders' in-place change of a live combo box's list or a search field's search menu to the
    // spot's "popupData" (ReplaceControlItems).
    void (*replaceitems)(SpotRecord* spot, uint32_t control) = nullptr;
};

// ---- the object references ----
// Deletes an entry's offscreen buffer (the renderer's DeleteTempBuffer on the buffer's world).
using PictBufferHook = void (*)(uint8_t* buffer);
// The reference text of the most recently visited card (the card history's).
using RecentHook = int16_t (*)(Handle* text);
// The tables of the running handlers: the walker calls `visit` once for each level's variable table.
using VarTableVisitor = void (*)(Handle table, void* data);
using LevelTableWalker = void (*)(VarTableVisitor visit, void* data);
// The first spelling of a keyword id (the keyword dictionary's `tokentostring`).
using SpellingHook = ConstStringPtr (*)(int16_t id);
// newimagefile: writes the data as a new file of the type ('PICT' files led by 512 zero bytes) at the
// path the name's text gives (a bare name in the default folder): 0, 227 for a text that is no path,
// or 72 when the file cannot be written (the file system's reading of the name, then the picture
// layer's writer).
using NewImageFileHook = int16_t (*)(Handle name, Handle data, OSType type);
// A private host-order copy of the colour table with the id, from the project, the shared project or
// the application's defaults (the renderer's getclut); *out is the caller's to dispose.
using ClutHook = int16_t (*)(ProjectContext* project, int16_t id, Handle* out);

// The decoded-picture cache the picture code draws from (the runtime's, pictcacheRT.h, or a program's
// own): find a spot's entry (its index, the entry copied out, -1 when none), add an entry the picture
// code made (the cache owns it then: 0 or a memory error), and remove a spot's entry.
using PictFindHook = int16_t (*)(const SpotRecord* spot, PictCacheEntry* entry);
using PictAddHook = int16_t (*)(PictCacheEntry* entry);
using PictKillHook = void (*)(const SpotRecord* spot);
// How the picture code reads one flattened filter entry of a picture it makes ready to draw (the
// runtime's unFlattenFilterInfo, filtersRT.h, or a program's own): true with the data, the outs as
// that routine fills them.
using FilterReadHook = bool (*)(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled,
                                uint8_t* name, int32_t* datalength, Handle* data);

struct RefHooks {
    PictBufferHook deletebuffer = nullptr;     // deletes a decoded picture's offscreen buffer
    PictFindHook findpict = nullptr;           // the decoded-picture cache's lookup
    PictAddHook addpict = nullptr;             // its insertion
    PictKillHook killpict = nullptr;           // its removal of one spot's entry
    FilterReadHook unflattenfilter = nullptr;  // the reading of a filter entry as a picture is drawn
    RecentHook recent = nullptr;               // the recent card's reference text
    LevelTableWalker levelwalker = nullptr;    // visits every running handler's variable table
    SpellingHook spelling = nullptr;           // a keyword's first spelling
    NewImageFileHook newimagefile = nullptr;   // writes an image file
    ClutHook getclut = nullptr;                // a copy of a card's or background's colour table
};

// The expression evaluator's shape for the parts of an object reference: one operand from the atom,
// its atom count and an owned cell.
using RefEvaluator = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                                 int32_t* count, fred* value);
struct KeptSpot;
struct KeptCard;
struct RefEvaluators {
    RefEvaluator factor = nullptr;      // one factor
    RefEvaluator anyfact = nullptr;     // one factor, or the atom's own text
    RefEvaluator expression = nullptr;  // a whole expression
    // The spot part the running handler's form keeps for the one that begins at the atom, read on the
    // table; null for none.
    const KeptSpot* (*keptspot)(const Atom* atom, Handle vartable) = nullptr;
    // The card, background or window part kept for the one that begins at the atom; null for none.
    const KeptCard* (*keptcard)(const Atom* atom, Handle vartable) = nullptr;
};

// The RTF reader and writer of the field text extensions, for the layers below them (the text engine's
// "RTF " flavour, the rtfText property).
struct RTFHooks {
    // Reads the RTF data into the instance in place of [start, end): 0, or the reader's error (the
    // instance as it was).
    int32_t (*readhandle)(int32_t start, int32_t end, WEReference we, Handle rtf) = nullptr;
    // Writes [start, end) of the instance as RTF into the handle, which is emptied first: 0, or the
    // writer's error. With `finalmark` a last paragraph that does not end in a return gets its mark.
    int32_t (*writehandle)(int32_t start, int32_t end, WEReference we, Handle out, const char* footer,
                           int16_t finalmark) = nullptr;
    // Reads the RTF text of an RTFD package, as readhandle, with the package's folder (a POSIX path)
    // as the place of its attachments.
    int32_t (*readpackage)(int32_t start, int32_t end, WEReference we, Handle rtf,
                           const char* folder) = nullptr;
};

// The field text extensions' services to the text engine below them, which the engine's seam installs
// into a field's instance.
struct FieldExtHooks {
    // Gives a field's text instance the tab stops of the tab size (0: the global default); 0 or the
    // engine's error.
    int16_t (*installtabhooks)(WEReference we, int16_t tabsize) = nullptr;
    // Draws a run's extra underline style (the "unds" attribute of the run at the text's offset) from
    // the pen position before the run to the one after it; the pen is left at the end.
    void (*drawunderline)(const uint8_t* text, int32_t length, int16_t position, Point start, Point end,
                          WEReference we) = nullptr;
    // The embedded-object handler sets: pictures, TIFF images, links, and the scripted objects ('Iota'
    // and the older 'iota').
    void (*installpicture)(WEReference we) = nullptr;
    void (*installtiff)(WEReference we) = nullptr;
    void (*installlinks)(WEReference we) = nullptr;
    void (*installiota)(WEReference we) = nullptr;
    // The link type of an 'Iota' object's data handle ('TLnk', 'ILnk', 'ALnk'); 0 for one that is not a
    // link. The engine sizes a text link to its text when its run's style changes.
    OSType (*linktype)(Handle iotadata) = nullptr;
    // Reads RTF into [start, end) of the instance (the field extensions' reader): 0 or its error.
    int32_t (*readrtf)(int32_t start, int32_t end, WEReference we, Handle rtf) = nullptr;
};

// The hook records: every upcall by which a lower layer reaches a higher one. They are fields of the
// global record (`mainglobals.hooks`), grouped by the layer that calls them. The player builds each
// record whole, once, at start-up; nothing else writes them but tests, which restore what they change.
//
// A slot exists only once something fills it: a layer whose call has no implementation yet calls its
// own fallback directly, it does not keep an empty slot. What only tests set in place of the end of the
// process (the fatal hook, the quit catch) is no upcall: those are the core's test controls
// (fatalRT_testkit.h), not slots.
#pragma once
#include "runtime/core/hooks_lower.h"
#include "runtime/core/hooks_language.h"
#include "runtime/core/hooks_shell.h"

struct Hooks {
    // ---- the value layer, the bridge, the record store and the object references ----
    // (hooks_lower.h)
    ValueHooks value;
    MemoryHooks memory;
    LexHooks lex;
    ExpressionHooks expression;
    ChunkHooks chunk;
    VariableHooks variables;
    RecordTextHooks recordtext;
    BridgeHooks bridge;
    StoreHooks store;
    SpotLiveHooks spotlive;
    RefHooks refs;
    RefEvaluators refeval;
    RTFHooks rtf;            // the field text extensions' RTF reader and writer
    FieldExtHooks fieldext;  // the field text extensions' add-ons of the text engine

    // ---- the interpreter, the built-in commands and functions, and the properties ----
    // (hooks_language.h)
    EvalHooks eval;                    // the evaluator's properties, functions and objects
    InterpHooks interp;                // the sends' built-ins and services
    InterpreterHooks interpreter;      // the script cache's, the destinations' and the chunks' upcalls
    ErrorHooks error;                  // the script error report's shell services
    DebugHooks debug;                  // the script debugger's reports
    SenderHooks sender;                // the message box and the menus of the senders
    CommandHooks command;              // the built-in commands' later services
    ExportHooks exporting;             // the export command's writers and file names
    FunctionHooks function;            // the built-in functions' later services
    GlobalSetHooks globalset;          // the global setter's side effects
    GetterHooks getter;                // the getters' single upcalls
    PictureSetterHooks picturesetter;  // the picture setters' services
    FilterCommandHooks filtercommand;  // the filter forms of remove, enable and disable
    SetterHooks setter;                // the setters' single upcalls

    // ---- the text engine, the rendering, the shell and the fatal path ----
    // (hooks_shell.h)
    OffscreenHooks offscreen;        // rendering: the offscreen buffer
    SpotPictureHooks spotpicture;    // rendering: an image spot's picture
    FieldPictureHooks fieldpicture;  // field text extensions: the recompression of embedded pictures
    TextEngineHooks textengine;      // text engine: the field text under the mouse
    FieldRulerHooks fieldruler;      // rendering: the ruler image of a field's strip
    LoopHooks loop;                  // shell: the main loop and its dispatcher
    EditingHooks editing;            // shell: the authoring program's editing windows
    ToolHooks tools;                 // shell: the mouse tools' click dispatcher
    ClipboardHooks clipboards;       // shell: the clipboards the system clipboard exchange reads
    DropHooks drops;                 // mouse tools: the drop receive handler of card windows
    FatalServices fatal;             // the fatal path's services
    RenderShellHooks rendershell;    // rendering: event handler marks, the grow box after an effect

    // ---- the pictures ----
    // (hooks_shell.h)
    FilterEditorHooks filtereditor;  // the authoring program's picture-filter editor
};

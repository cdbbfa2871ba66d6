// The runtime's global state record. Every subsystem reads and writes its own fields here; no other
// global state exists but this record and the constant tables of the subsystems (the CTest
// no_mutable_globals checks the built libraries for any other writable object).
//
// The record holds the hook records and the installed seams, then one sub-record a library, named after
// it (mainglobals.valuecore, mainglobals.interpreter, ...; their records are in subsystems.h). Every
// field sits in the sub-record of the library that owns it: add a field to its owner's record. What
// only one library reads and writes sits in that library's own record instead (`mainglobals.own`),
// declared in the library's header (librarystate.h).
#pragma once
#include "runtime/core/hooks.h"
#include "runtime/core/librarystate.h"
#include "runtime/core/seams.h"
#include "runtime/core/subsystems.h"

// The shared part of the record: the hooks, the seams and the libraries' shared records. It is a plain
// value: a test may copy it whole and put it back (testing/state/keepstate.h).
struct SharedGlobals {
    // ---- the hook records (hooks.h), built whole by the player at start-up ----
    Hooks hooks{};
    // ---- the installed seams (seams.h), filled by the player at start-up ----
    Seams seams{};

    // ---- the libraries' records, in the order of the layers (subsystems.h) ----
    CoreState core{};
    CocoaBridgeState cocoabridge{};
    ValueCoreState valuecore{};
    RecordStoreState recordstore{};
    ObjectRefsState objectrefs{};
    InterpreterState interpreter{};
    CommandsState commands{};
    FunctionsState functions{};
    SettersState setters{};
    TextEngineState textengine{};
    RenderingState rendering{};
    AppShellState appshell{};
    FieldExtState fieldext{};
    MouseToolsState mousetools{};
    FileSystemState filesystem{};
    DialogMenusState dialogmenus{};
    PicturesIOState picturesio{};
    PlayerState player{};
};

struct MainGlobals : SharedGlobals {
    // ---- each library's own record, reached only through that library (librarystate.h) ----
    LibraryStates own{};
};

extern MainGlobals mainglobals;

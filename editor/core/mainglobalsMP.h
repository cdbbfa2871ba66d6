// The editor's global record, `editorglobals`: cleared at start-up and marked 'MANx'. The
// editor's code lives in namespace pellamy, so that its own builds of routines the runtime also has
// (its store's flushstar, its ProjectContext, its callback table) stand beside the runtime's in one
// program; the runtime's global record stays ::mainglobals.
//
// Every field sits in the record of the editor library that owns it (subsystemsMP.h). No other
// global state exists in the editor's libraries but this record and constant tables.
#pragma once
#include "editor/core/hooksMP.h"
#include "editor/core/subsystemsMP.h"

#include <cstdint>

namespace pellamy {

struct EditorGlobals {
    char mark[4] = {'M', 'A', 'N', 'x'};
    EditorCoreState core{};
    EditorStoreState store{};
    EditorShellState shell{};
    EditorBrowsersState browsers{};
    EditorCanvasState canvas{};
    EditorPaintState paint{};
    EditorLayoutState layout{};
    EditorScriptState script{};
    EditorUpropState uprop{};
    EditorAppearState appear{};
    EditorHooks hooks{};  // built whole by the start-up table (editor/pellamy/startupMP.cpp)
};

extern EditorGlobals editorglobals;

// Clears the record to its start-up state, mark included.
void cleareditorglobals();

// The core's own state.
inline EditorCoreOwn& coreown() {
    return editorglobals.core.own;
}

}  // namespace pellamy

// The editor's hook records: every upcall by which a lower editor library (core, store) reaches a
// higher one (shell, browsers). They are fields of the editor's global record (`mainglobals.hooks` in
// namespace pellamy), grouped by the library that calls them. The editor's start-up table
// (editor/shell/startupMP.cpp) builds each record whole, once; nothing else writes them but tests,
// which restore what they change.
//
// Each library adds its slots here, in a record of its own below, and the row that fills them to the
// start-up table. A slot exists only while the start-up table fills it; a call whose service is not
// built yet calls its own fallback directly.
#pragma once

namespace pellamy {

struct EditorHooks {};

}  // namespace pellamy

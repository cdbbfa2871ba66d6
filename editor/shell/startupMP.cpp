// The editor's start-up table (see startupMP.h). Rows are grouped by the library that owns the service,
// the runtime's libraries first in their layers' order, then the editor's own from core up, so that an
// install may rely on the ones above it in the table.
#include "editor/shell/startupMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/textengine/weseamRT.h"

namespace pellamy {

namespace {

const StartupInstall kStartupInstalls[] = {
    // ---- the runtime's libraries that the editor links ----
    // The value layer: the name key by which user properties are found.
    {"variablehooks", "valuecore",
     [] {
         ::mainglobals.hooks.variables = VariableHooks{.namekey = getkey};
         return int16_t(0);
     }},
    // The text engine as the record store's instance tags reach it.
    {"textengineseam", "textengine",
     [] {
         ::mainglobals.seams.textengine = &weengine();
         return int16_t(0);
     }},

    // ---- the editor's own libraries ----
    // The editor's hook records, built whole.
    {"editorhooks", "shell",
     [] {
         mainglobals.hooks = EditorHooks{
             .core = CoreHooks{.alert = plainalert},
         };
         return int16_t(0);
     }},
};

}  // namespace

std::span<const StartupInstall> startupinstalls() {
    return kStartupInstalls;
}

const StartupInstall* findstartupinstall(std::string_view name) {
    for (const StartupInstall& row : kStartupInstalls)
        if (name == row.name) return &row;
    return nullptr;
}

int16_t runinstalls(std::span<const StartupInstall> rows) {
    int16_t first = 0;
    for (const StartupInstall& row : rows)
        if (const int16_t err = row.install(); err && !first) first = err;
    return first;
}

int16_t runstartupinstalls() {
    return runinstalls(kStartupInstalls);
}

}  // namespace pellamy

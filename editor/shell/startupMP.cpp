// The editor's start-up table (see startupMP.h). Rows are grouped by the library that owns the service,
// the runtime's libraries first in their layers' order, then the editor's own from core up, so that an
// install may rely on the ones above it in the table.
#include "editor/shell/startupMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/resourcesMP.h"
#include "editor/shell/alertMP_store.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/progressMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/windowsMP.h"

namespace pellamy {

namespace {

const StartupInstall kStartupInstalls[] = {
    // ---- the runtime's libraries that the editor links ----

    // ---- the editor's own libraries ----
    // The editor's own resources (its string lists and menus) stand before the application's.
    {"editorresources", "core",
     [] {
         useeditorresources();
         return int16_t(0);
     }},
    // The runtime's allocation wrappers take the editor's exact policy; the accounting total starts high.
    {"editormemory", "core",
     [] {
         setupeditormemory();
         return int16_t(0);
     }},
    // The core: the alert of its file checks and fatal errors, the shell's standard alert.
    {"corehooks", "core",
     [] {
         mainglobals.hooks.core = CoreHooks{.alert = standardalert};
         return int16_t(0);
     }},
    // The shell: the window kinds' handlers (their modules, the browsers and editors, are not built
    // yet: each kind makes no window).
    {"windowhooks", "shell",
     [] {
         mainglobals.hooks.windows = WindowHooks{.runlist = nowindowmodule,
                                                 .runcard = nowindowmodule,
                                                 .runscript = nowindowmodule,
                                                 .runedit = nowindowmodule,
                                                 .runmenu = nowindowmodule};
         return int16_t(0);
     }},
    // The store's alert and progress window, the shell's.
    {"storehooks", "shell",
     [] {
         mainglobals.hooks.store = EditorStoreHooks{.cautionalert = storealert,
                                                    .initprogress = initprogress,
                                                    .kickprogress = kickprogress,
                                                    .dumprogress = dumprogress};
         return int16_t(0);
     }},
    // The shell: the callback table.
    {"initprocs", "shell",
     [] {
         initprocs();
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

// The editor's start-up table (see startupMP.h). Rows are grouped by the library that owns the service,
// the runtime's libraries first in their layers' order, then the editor's own from core up, so that an
// install may rely on the ones above it in the table.
#include "editor/pellamy/startupMP.h"

#include "editor/browsers/cardMP_window.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/resourcesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/alertMP_store.h"
#include "editor/shell/bridgeMP.h"
#include "editor/shell/crashinfoMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/workfileMP.h"
#include "editor/store/cacheMP.h"
#include "editor/uprop/upropMP.h"
#include "runtime/appshell/mainRT_open.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/progressMP.h"
#include "editor/shell/windowsMP.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/fieldext/underlineRT.h"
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
    // The field text extensions the text engine calls while it draws: the tab stops of an instance and
    // the extra underline styles of its runs (the property window's pane draws through them).
    {"fieldexthooks", "fieldext",
     [] {
         ::mainglobals.hooks.fieldext =
             FieldExtHooks{.installtabhooks = installtabhooks, .drawunderline = DrawRunUnderline};
         return int16_t(0);
     }},
    // The text engine as the record store's instance tags reach it.
    {"textengineseam", "textengine",
     [] {
         ::mainglobals.seams.textengine = &weengine();
         return int16_t(0);
     }},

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
         // A request the runtime's wrappers are about to make asks the editor's own check first.
         ::mainglobals.hooks.memory = MemoryHooks{.nomemory = nomemory};
         return int16_t(0);
     }},
    // The core: the alert of its file checks and fatal errors (the shell's standard alert), the bridge
    // bundles' log and whether both are loaded, and what the crash
    // log tells of the projects and windows.
    {"corehooks", "core",
     [] {
         mainglobals.hooks.core = CoreHooks{
             .alert = standardalert,
             .log = Log,
             .bothbundles =
                 [] { return bridgeslot(kFirstBundle) != nullptr && bridgeslot(kSecondBundle) != nullptr; },
             .crashprojects = crashprojects,
             .crashwindowproject = crashwindowproject,
         };
         return int16_t(0);
     }},
    // The shell: the window kinds' handlers (their modules, the browsers and editors, are not built
    // yet: each kind makes no window).
    {"windowhooks", "shell",
     [] {
         mainglobals.hooks.windows = WindowHooks{.runlist = nowindowmodule,
                                                 .runcard = runcard,
                                                 .runscript = nowindowmodule,
                                                 .runedit = nowindowmodule,
                                                 .runmenu = nowindowmodule};
         return int16_t(0);
     }},
    // The browsers: the editors a card browser opens (the layout and script editors are not built yet:
    // neither opens) and the user-property window.
    {"browserhooks", "browsers",
     [] {
         mainglobals.hooks.browsers = BrowserHooks{
             .openlayout = layoutnotopened, .openscript = scriptnotopened, .editprops = editpropsMP};
         return int16_t(0);
     }},
    // The store's alert, progress window and free space, and the record caches' purge.
    {"storehooks", "shell",
     [] {
         mainglobals.hooks.store = EditorStoreHooks{.cautionalert = storealert,
                                                    .initprogress = initprogress,
                                                    .kickprogress = kickprogress,
                                                    .dumprogress = dumprogress,
                                                    .availwork = availwork,
                                                    .availmem = ::availmem,
                                                    .askpassword = askprojectpassword};
         mainglobals.hooks.memory = EditorMemoryHooks{.purgemem = myPurgeMem};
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

int16_t runstartupinstalls() {
    return runinstalls(kStartupInstalls);
}

}  // namespace pellamy

// The authoring program's start-up table (see startupAU.h).
#include "authoring/startupAU.h"

#include "authoring/debugAU.h"
#include "authoring/filtersAU.h"
#include "authoring/scriptAU.h"
#include "authoring/watchAU.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/types/atomids.h"

#include <cstring>

namespace {

constexpr CommandRow kCommandRows[] = {
    {atom_edit, comedit, "comedit"},
};

// The rows that take the place of the player's of the same names.
constexpr StartupInstall kOwnRows[] = {
    // The command table: the player's row, then this program's rows (`edit`, a message word in the
    // player).
    {"commandtable", "commands",
     [] {
         int16_t first = findstartupinstall("commandtable")->install();
         if (const int16_t err = mergecommands(kCommandRows); err && !first) first = err;
         return first;
     }},
    // The script error report: the player's, with the failing script opened at its line after the
    // dialog.
    {"errorhooks", "interpreter",
     [] {
         mainglobals.hooks.error = ErrorHooks{
             .sendscripterror = sendscripterror,
             .alert = authoringerroralert,
             .quit = [] { quitall(); },
             .closealluserfiles = closealluserfiles,
         };
         return int16_t(0);
     }},
    // The debugger hears the executor and the sends.
    {"debughooks", "authoring",
     [] {
         mainglobals.hooks.debug = DebugHooks{.statement = debugstatement,
                                              .failed = debugfailed,
                                              .exited = debugexited,
                                              .message = debugmessage};
         return int16_t(0);
     }},
    // The picture-filter editor where the player has its stand-ins: the edit form of the filter forms
    // opens it.
    {"filtereditorhooks", "authoring",
     [] {
         mainglobals.hooks.filtereditor =
             FilterEditorHooks{.editfilters = openfilters, .editfilterbyidx = openfilterat};
         return int16_t(0);
     }},
    // The script windows and the watchers in the main loop, and a menu item's script opened by a
    // Shift-choice.
    {"editinghooks", "authoring",
     [] {
         mainglobals.hooks.editing = EditingHooks{.event = editingevent, .menuscript = editmenuscript};
         return int16_t(0);
     }},
};

// The rows of this program alone, after the player's.
constexpr StartupInstall kAddedRows[] = {
    // The editor's script window: its handler is the one window kind here; its settings are those a
    // person who chose colouring and line numbers has (the margin shows the breakpoints).
    {"scriptwindow", "authoring",
     [] {
         pellamy::editorglobals.hooks.windows = pellamy::WindowHooks{.runlist = pellamy::nowindowmodule,
                                                                     .runcard = pellamy::nowindowmodule,
                                                                     .runscript = pellamy::runscript,
                                                                     .runedit = pellamy::nowindowmodule,
                                                                     .runmenu = pellamy::nowindowmodule};
         pellamy::editorglobals.hooks.scripts = pellamy::ScriptWindowHooks{.linemarked = breakpointat};
         pellamy::EditorScriptState& s = pellamy::editorglobals.script;
         s.prefsread = 1;
         s.usesyntaxcolor = 1;
         s.showlinenumbers = 1;
         std::memcpy(s.colors, pellamy::defaultColors, sizeof s.colors);
         return int16_t(0);
     }},
};

}  // namespace

std::vector<StartupInstall> authoringinstalls() {
    return startupinstallsfrom(kOwnRows, {}, kAddedRows);
}

std::span<const CommandRow> authoringcommands() {
    return kCommandRows;
}

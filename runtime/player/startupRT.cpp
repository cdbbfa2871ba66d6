// The start-up table (see startupRT.h). Rows are grouped by the subsystem that owns the service, lower
// subsystems first, so that an install may rely on the ones above it in the table.
#include "runtime/player/startupRT.h"

#include "runtime/rendering/mainRT_clut.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/player/mainRT_terminal.h"

#include "runtime/commands/recentRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/convertRT.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/setters/globalsetRT.h"
#include "runtime/setters/setRT.h"

#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/textengine/plaintextRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/types/errors.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

// The two shapes of most rows: a call that cannot fail, and a hook handed to its setter.
template <auto Call> int16_t calling() {
    Call();
    return 0;
}
template <auto Set, auto Hook> int16_t installing() {
    Set(Hook);
    return 0;
}

// The value layer's lexer hook: the interpreter's lexer without a handler slot.
int16_t lexwithoutslot(Handle stop, Handle list) {
    return atomize(stop, list, nullptr);
}

const StartupInstall kStartupInstalls[] = {
    // The value layer: the number formats (and the bridge's digits hook), the decimal's result text.
    {"initnumberformats", "valuecore", calling<initnumberformats>},
    {"setnsdresulthook", "valuecore", installing<setnsdresulthook, nsdresult>},
    // The record store: the memory-pressure hook, and the record text services of the put layer.
    {"initvirRT", "recordstore", calling<initvirRT>},
    {"inittransMPtext", "recordstore", calling<inittransMPtext>},
    // Object references: the variables' "it" finder and name keys.
    {"initvarsRT", "objectrefs", calling<initvarsRT>},
    // Object references: the decoded-picture cache as the record cache's picture eviction.
    {"initpictcache", "objectrefs", calling<initpictcache>},
    // Object references: the release and the spot tests as the field seam (field editing is not
    // available yet).
    {"fieldseam", "objectrefs",
     [] {
         mainglobals.seams.field = &objreffields();
         return int16_t(0);
     }},
    // The interpreter: the keyword dictionary, then the value layer's keyword and lexer hooks.
    {"hashtokens", "interpreter", hashtokens},
    {"setkeywordhook", "interpreter", installing<setkeywordhook, stringtotoken>},
    {"setlexhook", "interpreter", installing<setlexhook, lexwithoutslot>},
    // The interpreter: the operand stack, the one-byte chunk scanners, then the evaluator as the value
    // layer's expression hooks and as the chunks' evaluator.
    {"initeval", "interpreter", initeval},
    {"installchunkers", "interpreter", calling<installchunkers>},
    {"installevalhooks", "interpreter", calling<installevalhooks>},
    // The interpreter: the evaluator reads the values of object references' parts; the resolver, the
    // safe release and the field and cell contents are the evaluator's object hooks.
    {"setrefevaluator", "interpreter",
     [] {
         const RefEvaluators evaluators{factor, anyfact, expression};
         setrefevaluator(&evaluators);
         return int16_t(0);
     }},
    {"setobjecthooks", "interpreter",
     [] {
         EvalHooks h = evalhooks();
         h.scanobj = scanobj;
         h.readobj = readobj;
         h.safewriteobj = safewriteobj;
         h.sourceobject = sourceobject;
         h.sourcecell = sourcecell;
         setevalhooks(&h);
         return int16_t(0);
     }},
    // The interpreter: the stack floor, the empty script and slot with the front and back script
    // entries, the owner-text work handle, the level stack, then the cache's and the sends' upcalls
    // (memory pressure, the evaluator's function sends, the walk over running handlers' variables).
    {"initstackfloor", "interpreter", calling<initstackfloor>},
    {"inithiers", "interpreter", calling<inithiers>},
    {"initface", "interpreter", initface},
    {"initlevels", "interpreter", calling<initlevels>},
    {"installhierhooks", "interpreter", calling<installhierhooks>},
    {"installsendhooks", "interpreter", calling<installsendhooks>},
    // The control structures: their queues, their statements in the executor's table and the queue
    // fitting after each handler; then the error position that every failing statement posts.
    {"initqueues", "interpreter", initqueues},
    {"installcontrol", "interpreter", calling<installcontrol>},
    {"installerrors", "interpreter", calling<installerrors>},
    // The senders: the current background of the background slots, function calls sent to objects, the
    // word target and the scriptError send; then the stale flags of the front and back scripts.
    {"installsenders", "interpreter", calling<installsenders>},
    {"installusings", "interpreter", calling<installusings>},
    // The rendering: the offscreen buffer empties the decoded-picture cache when it changes, and the
    // cache deletes its entries' buffers through the renderer (the world is the buffer's first field).
    {"setpurgepicthook", "rendering", installing<setpurgepicthook, purgepictbuffer>},
    {"setpictbufferdeletehook", "rendering",
     [] {
         setpictbufferdeletehook([](uint8_t* buffer) {
             GWorldPtr world;
             std::memcpy(&world, buffer, sizeof world);
             DeleteTempBuffer(&world);
             std::memcpy(buffer, &world, sizeof world);
         });
         return int16_t(0);
     }},
    // The text engine: the instances that fields load their text into while it changes.
    {"textengineseam", "textengine",
     [] {
         mainglobals.seams.textengine = &plaintextengine();
         return int16_t(0);
     }},
    // The file layer: paths and the search folders as the file seam that reference resolution uses.
    {"fileseam", "filesystem",
     [] {
         mainglobals.seams.file = &pathservices();
         return int16_t(0);
     }},
    // The built-in commands and functions: the dispatchers as the interpreter's last stop, and the
    // function dispatcher as the evaluator's direct calls; then the convert command, which the functions
    // serve for the command dispatcher.
    {"installcommands", "commands", installcommands},
    // The card history answers *recent card* for the object references.
    {"setrecenthook", "commands",
     [] {
         setrecenthook([](Handle* text) -> int16_t {
             getrecent(text);
             return validhandle(*text) ? int16_t(0) : int16_t(kErrNoSuchCard);
         });
         return int16_t(0);
     }},
    {"installfunctions", "functions", installfunctions},
    {"installconvert", "functions", installconvert},
    // The date reader of the value layer, and the locale cache built once the globals are set up.
    {"setlongdatehook", "functions", installing<setlongdatehook, getlongdatetime>},
    {"initlcache", "functions", calling<initlcache>},
    // The properties: `property` and the constants as the evaluator's hooks and the global properties
    // for get; then the set command in the command dispatcher.
    {"installgetters", "getters", installgetters},
    // The user properties: *the price of card 3* and the there-is-a-property test in the evaluator.
    {"installuserprops", "getters", installuserprops},
    {"installsetters", "setters", installsetters},
    // The global setter's side effects that the shell serves: the palette windows' transparency.
    {"installglobalsethooks", "appshell",
     [] {
         GlobalSetHooks hooks = globalsethooks();
         hooks.checkpalettealpha = checkpalettealpha;
         setglobalsethooks(&hooks);
         return int16_t(0);
     }},
    // The shell: the fatal path's services (the crash log, the release), then the terminal as the
    // message box and as the script error dialog while there is no screen.
    {"installfatalservices", "appshell", installfatalservices},
    {"messageboxseam", "player",
     [] {
         mainglobals.seams.messagebox = &terminalmessagebox();
         return int16_t(0);
     }},
    {"installterminal", "appshell", installterminal},
    // The window table behind the window seam, and go, save and revert behind the commands' hooks.
    {"windowseam", "appshell",
     [] {
         mainglobals.seams.window = &shellwindows();
         return int16_t(0);
     }},
    {"installwindowcommands", "appshell", installwindowcommands},
    // The card windows draw their cards with the rendering's card drawing, screen lock and erase.
    {"setcarddrawhooks", "appshell",
     [] {
         CardDrawHooks hooks;
         hooks.backspot = backspot;
         hooks.lockscreen = lockscreen;
         hooks.unlockscreen = unlockscreen;
         hooks.eraserect = myEraseRect;
         hooks.offscreenbounds = GetOffScreenBounds;
         setcarddrawhooks(&hooks);
         return int16_t(0);
     }},
    // The card drawing paints a window's theme background with the brush of its own window object.
    {"setcardthemehook", "appshell", installing<setcardthemehook, windowbrush>},
    // The card drawing puts a card window's port into card coordinates through the shell's clipup.
    {"setcardcliphook", "appshell", installing<setcardcliphook, clipup>},
    // The main loop's idle step keeps the offscreen buffer at the screen's depth. The loop's other hooks
    // (menus, dialogs, tooltips, printing, externals, sheets, wheel and gestures, disk and locale
    // events, the Apple event flag) are added here by the subsystems that will serve them.
    {"setloophooks", "appshell",
     [] {
         LoopHooks hooks = loophooks();
         hooks.resyncoffscreen = resyncoffscreen;
         setloophooks(&hooks);
         return int16_t(0);
     }},
    // The timed flush of the card windows' buffers, for the main loop, the waits and long scripts.
    {"installcheckflush", "appshell",
     [] {
         InterpHooks hooks = interphooks();
         hooks.checkflush = checkflush;
         setinterphooks(&hooks);
         setflushhook([](int32_t ticks) { checkflush(uint32_t(ticks)); });
         return int16_t(0);
     }},
    // The platform's file chooser behind the dialog seam (the open dialog of openfile).
    {"dialogseam", "appshell",
     [] {
         mainglobals.seams.dialog = &shelldialogs();
         return int16_t(0);
     }},
    // The services that have no subsystem yet: their seams answer "not available yet" until the
    // native controls, the clipboard and the media subsystems put their own in these rows.
    {"listseam", "seams",
     [] {
         mainglobals.seams.list = &pendinglists();
         return int16_t(0);
     }},
    {"clipboardseam", "seams",
     [] {
         mainglobals.seams.clipboard = &pendingclipboard();
         return int16_t(0);
     }},
    {"mediaseam", "seams",
     [] {
         mainglobals.seams.media = &pendingmedia();
         return int16_t(0);
     }},
    // Still served by their defaults, and added here by the subsystems that will serve them: the tool,
    // key map, beep, sound, movie, abort and port-font hooks of utilRT_words.h, the phrases and message-box
    // drawing hooks,
    // the locale codes and Help menu title hooks, the record cache's free-space and disk-warning hooks,
    // the offscreen buffer's window-redraw hook (setoffscreenredrawhook of offscreenRT.h), the built-in
    // commands' hooks
    // (setcommandhooks: start and stop listening, the waits' event pump,
    // sound and movies), the built-in functions' hooks (setfunctionhooks: the file probes of exists and
    // the script of the error object), and the interpreter's tick, sound and abort hooks
    // (setinterphooks), which the waits also use, and the senders' message-box and Dock menu hooks
    // (setsenderhooks: drawmessage, messageboxvisible, dockmenuline of senderRT.h).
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
    for (const StartupInstall& row : rows) {
        int16_t err = row.install();
        if (err && !first) first = err;
    }
    return first;
}

int16_t runstartupinstalls() {
    return runinstalls(kStartupInstalls);
}

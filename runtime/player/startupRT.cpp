// The start-up table (see startupRT.h). Rows are grouped by the subsystem that owns the service, lower
// subsystems first, so that an install may rely on the ones above it in the table.
#include "runtime/player/startupRT.h"

#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/rendering/effectRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/mclistRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/appshell/builtinsRT.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_textclip.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/media/builtinsRT.h"
#include "runtime/media/mediaseamRT.h"
#include "runtime/media/recordRT.h"
#include "runtime/osservices/builtinsRT.h"
#include "runtime/osservices/dialRT.h"
#include "runtime/osservices/osseamRT.h"
#include "runtime/osservices/sendaeRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/commands/clipRT.h"
#include "runtime/setters/builtinsRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/fieldext/builtinsRT.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/fieldext/rulerRT.h"
#include "runtime/fieldext/rulerinfoRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/fieldext/underlineRT.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/appshell/mainRT_menus.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/mousetools/builtinsRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/mousetools/mousetextRT.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/listclickRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/dropRT.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/mousetools/mouseRT.h"
#include "runtime/getters/selectedRT.h"
#include "runtime/fieldext/measureRT.h"
#include "runtime/mousetools/searchfieldRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/toolsRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/builtinsRT.h"
#include "runtime/dialogmenus/askRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/menubarseamRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/msgboxRT.h"
#include "runtime/dialogmenus/panelsRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/findRT_show.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/mainRT_setdraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_scrap.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainRT_wincommands.h"
#include "runtime/player/mainRT_abort.h"
#include "runtime/player/mainRT_crashlog.h"
#include "runtime/player/mainRT_terminal.h"

#include "runtime/commands/recentRT.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/builtinsRT.h"
#include "runtime/functions/convertRT.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/builtinsRT.h"
#include "runtime/getters/commpropRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/globalsetRT.h"
#include "runtime/setters/setRT.h"

#include "runtime/calendar/builtinsRT.h"
#include "runtime/calendar/calendarRT.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/picturesio/builtinsRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/filtereditRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/importclutRT.h"
#include "runtime/picturesio/pictextRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/printcardRT.h"
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/picturesio/spotpictRT.h"
#include "runtime/addressbook/builtinsRT.h"
#include "runtime/addressbook/pickerRT.h"
#include "runtime/filesystem/accesRT.h"
#include "runtime/externalhost/hostRT.h"
#include "runtime/filesystem/builtinsRT.h"
#include "runtime/filesystem/extractRT.h"
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/forksRT.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/prefsRT.h"
#include "runtime/filesystem/rtfmergeRT.h"
#include "runtime/filesystem/textimportRT.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/picturesio/textfileRT.h"
#include "runtime/valuecore/sniffRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/filesystem/volumesRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/weseamRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/types/errors.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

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

// The decoded-picture cache's buffer deletion: the renderer's DeleteTempBuffer on the buffer's world,
// which is the buffer's first field.
void deletepictbuffer(uint8_t* buffer) {
    GWorldPtr world;
    std::memcpy(&world, buffer, sizeof world);
    DeleteTempBuffer(&world);
    std::memcpy(buffer, &world, sizeof world);
}

// *recent card* for the object references: the card history's most recent card, kErrNoSuchCard when
// there is none.
int16_t recentcard(Handle* text) {
    getrecent(text);
    return validhandle(*text) ? int16_t(0) : int16_t(kErrNoSuchCard);
}

// The script of the object a reference text names (the error object's, for the error position): the
// value of "the script of" the reference, as a new handle.
int16_t referencescript(Handle reference, Handle* script) {
    *script = nilhandle;
    static const char kPrefix[] = "the script of ";
    Handle text = NewHandle(Size(sizeof kPrefix - 1));
    if (!HandleIsLive(text)) return kErrNoMemory;
    std::memcpy(HandlePtr(text), kPrefix, sizeof kPrefix - 1);
    HandAndHand(reference, text);
    Handle list = nilhandle;
    int16_t err = tokenize(text, &list);
    fred cell{};
    if (!err && HandleIsLive(list)) {
        int32_t used = 0;
        err = expression(nullptr, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), nilhandle, &used,
                         &cell);
    }
    if (!err) {
        Handle out = NewHandle(0);
        err = HandleIsLive(out) ? fredtohand(&cell, out) : kErrNoMemory;
        if (!err) *script = out;
        disposfred(&cell);
    }
    if (HandleIsLive(list)) DisposeHandle(list);
    DisposeHandle(text);
    return err;
}

// newimagefile for the object references, which name the file by a text: the file system reads the
// text as a path (a bare name in the default folder), then the picture layer writes the file; 227 for a
// text that names no path.
int16_t newimagefilenamed(Handle name, Handle data, OSType type) {
    std::string posix;
    if (userfilepath(name, &posix) != noErr) return kErrNoSuchPath;
    return newimagefile(posix, data, type);
}

}  // namespace

std::vector<std::span<const CommandRow>> linkedcommands() {
    return {kFunctionCommands, kSetterCommands,     kShellCommands, kMouseToolCommands, kDialogMenuCommands,
            kPicturesCommands, kFileSystemCommands, kMediaCommands, kOsServicesCommands};
}

std::vector<std::span<const FormRow>> linkedforms() {
    return {kFileSystemForms, kMediaForms, kCalendarForms};
}

std::vector<std::span<const FunctionRow>> linkedfunctions() {
    return {kGetterFunctions,     kFieldExtFunctions,   kDialogMenuFunctions, kMediaFunctions,
            kFileSystemFunctions, kOsServicesFunctions, kCalendarFunctions,   kAddressBookFunctions};
}

std::vector<std::span<const GetterRow>> linkedgetters() {
    return {kCalendarGetters};
}

std::vector<std::span<const SetterRow>> linkedsetters() {
    return {kCalendarSetters};
}

namespace {

const StartupInstall kStartupInstalls[] = {
    // The value layer: the number formats.
    {"initnumberformats", "valuecore", calling<initnumberformats>},
    // The bridge: the result text and the number format's digit counts of the value layer, the
    // fatal path's reporter of the bundles' exceptions, and the dialogs' choosers for the third
    // bundle's open and save panels.
    {"bridgehooks", "cocoabridge",
     [] {
         mainglobals.hooks.bridge =
             BridgeHooks{.nsdresult = nsdresult,
                         .formatdigits = formatdigits,
                         .exceptionreporter = doCocoaException,
                         .calendarresult = [](CFStringRef text) { return int(cfSetResult(text)); },
                         .hfs2posix = hfs2posix,
                         .panels = PanelCallbacks{kPanelCallbacksVersion, hostopenpanel, hostsavepanel}};
         return int16_t(0);
     }},
    // The value layer: the shell's timed flush of the card windows' buffers and the user abort for the
    // waits, the built-in functions' date reader, the terminal as the message box's drawing, and the
    // file commands' types of name extensions for dropped files.
    {"valuehooks", "valuecore",
     [] {
         mainglobals.hooks.value =
             ValueHooks{.flush = [](int32_t ticks) { checkflush(uint32_t(ticks)); },
                        .abort = [](int32_t ticks) { return isabort(uint32_t(ticks)); },
                        .longdate = getlongdatetime,
                        .drawmessage = drawmessagebox,
                        .droptype =
                            [](const char* name, bool control) {
                                Str255 s{};
                                const size_t n = std::min<size_t>(std::strlen(name), 255);
                                s[0] = uint8_t(n);
                                std::memcpy(s + 1, name, n);
                                return FileExtensionToType(s, DragKeys{.control = control});
                            }};
         return int16_t(0);
     }},
    // The value layer: the record cache's purge as the allocation wrappers' memory pressure.
    {"memoryhooks", "valuecore",
     [] {
         mainglobals.hooks.memory =
             MemoryHooks{.nomemory = [](int32_t bytes) { return virnomemory(uint32_t(bytes)); }};
         return int16_t(0);
     }},
    // The value layer: the interpreter's keyword dictionary and lexer, its evaluator for lists of
    // expressions and the offset functions, and its one-byte chunk scanners.
    {"lexhooks", "valuecore",
     [] {
         mainglobals.hooks.lex = LexHooks{.keyword = stringtotoken, .lex = lexwithoutslot};
         return int16_t(0);
     }},
    {"expressionhooks", "valuecore",
     [] {
         mainglobals.hooks.expression =
             ExpressionHooks{.list = listhook, .offset = offsethook, .heldfield = heldfieldhook};
         return int16_t(0);
     }},
    {"chunkhooks", "valuecore",
     [] {
         mainglobals.hooks.chunk = ChunkHooks{.counter = domestcountchar,
                                              .locator = domestchunkchar,
                                              .wordfinder = domestoneword,
                                              .getselection = openfieldselection,
                                              .setselection = setopenfieldselection};
         return int16_t(0);
     }},
    // The value layer: the variables' name key and finder of "it".
    {"variablehooks", "valuecore",
     [] {
         mainglobals.hooks.variables = VariableHooks{.namekey = getkey, .itcell = itcell};
         return int16_t(0);
     }},
    // The value layer: the record store's change mark and field-text packers for the put core and the
    // field loader.
    {"recordtexthooks", "valuecore",
     [] {
         mainglobals.hooks.recordtext = RecordTextHooks{.changevir = changevir,
                                                        .SetWERecDirtyFlag = SetWERecDirtyFlag,
                                                        .wenewunpacktext = wenewunpacktext,
                                                        .weunpacktext = weunpacktext,
                                                        .wenewpacktext = wenewpacktext,
                                                        .wepacktext = wepacktext,
                                                        .WEInstallObjectHandlers = WEInstallObjectHandlers,
                                                        .createwerec = createwerec};
         return int16_t(0);
     }},
    // The record store: the compiled-script cache's and the decoded-picture cache's evictions, and the
    // file system opens and closes a project's resource fork.
    {"storehooks", "recordstore",
     [] {
         mainglobals.hooks.store =
             StoreHooks{.cleanhier = evicthier, .cleanpicts = lowcleanpicts, .doresources = doresources};
         return int16_t(0);
     }},
    // Object references: the renderer makes and deletes the decoded-picture cache's buffers, the picture code
    // draws from that cache (reading filter entries with the runtime's reader), the card history
    // answers *recent card*, the invocation walks the running handlers' variable tables, the keyword
    // dictionary spells the reserved word a refused variable name is, and the picture layer writes the
    // print debug dump's image files, and the renderer copies the colour tables of a card that a
    // reference loads offscreen.
    {"refhooks", "objectrefs",
     [] {
         mainglobals.hooks.refs = RefHooks{.deletebuffer = deletepictbuffer,
                                           .findpict = findpictbuffer,
                                           .addpict = addpictentry,
                                           .killpict = killpictbuffer,
                                           .unflattenfilter = unFlattenFilterInfo,
                                           .recent = recentcard,
                                           .levelwalker = walklevels,
                                           .spelling = tokentostring,
                                           .newimagefile = newimagefilenamed,
                                           .getclut = getclut};
         return int16_t(0);
     }},
    // Object references: the evaluator reads the values of object references' parts, and the running
    // handler's form keeps the spot and card parts it read once.
    {"refevaluators", "objectrefs",
     [] {
         mainglobals.hooks.refeval = RefEvaluators{.factor = factor,
                                                   .anyfact = anyfact,
                                                   .expression = expression,
                                                   .keptspot = keptspot,
                                                   .keptcard = keptcard};
         return int16_t(0);
     }},
    // Object references: the release and the spot tests as the field seam (field editing is not
    // available yet).
    {"fieldseam", "objectrefs",
     [] {
         mainglobals.seams.field = &objreffields();
         return int16_t(0);
     }},
    // The interpreter: the keyword dictionary.
    {"hashtokens", "interpreter", hashtokens},
    // The interpreter: the operand stack, then the evaluator as the chunks' evaluator.
    {"initeval", "interpreter", initeval},
    // The evaluator's hooks: the constants, `property` and the user properties of the getters, the
    // built-in functions called directly, the field and cell contents, the object resolver with its
    // safe release, the function messages along the path, and the word target of the senders.
    {"evalhooks", "interpreter",
     [] {
         mainglobals.hooks.eval = EvalHooks{
             .constant = constant,
             .property = property,
             .userprop = userprop,
             .sysfun = sysfun,
             .sourceobject = sourceobject,
             .sourcecell = sourcecell,
             .sendfunction = sendfunction,
             .scanobj = scanobj,
             .readobj = readobj,
             .safewriteobj = safewriteobj,
             .lowuserprop = lowuserpropexists,
             .targettext = targetvalue,
         };
         return int16_t(0);
     }},
    // The interpreter: the stack floor, the empty script and slot with the front and back script
    // entries, the owner-text work handle and the level stack.
    {"initstackfloor", "interpreter", calling<initstackfloor>},
    {"inithiers", "interpreter", calling<inithiers>},
    {"initface", "interpreter", initface},
    {"initlevels", "interpreter", calling<initlevels>},
    // The control structures' queues.
    {"initqueues", "interpreter", initqueues},
    // The built-in commands and functions: each dispatcher's table takes its own library's rows, then
    // the rows of the libraries that implement more of them, in the order linkedcommands() and
    // linkedfunctions() give; the commands' forms (open movie, delete file ...) are those of the
    // libraries linkedforms() gives.
    {"commandtable", "commands",
     [] {
         initcommandtable();
         initformtable();
         int16_t first = 0;
         for (const std::span<const CommandRow> rows : linkedcommands())
             if (const int16_t err = mergecommands(rows); err && !first) first = err;
         for (const std::span<const FormRow> rows : linkedforms())
             if (const int16_t err = mergeforms(rows); err && !first) first = err;
         return first;
     }},
    {"functiontable", "functions",
     [] {
         initfunctiontable();
         int16_t first = 0;
         for (const std::span<const FunctionRow> rows : linkedfunctions())
             if (const int16_t err = mergefunctions(rows); err && !first) first = err;
         return first;
     }},
    // The property getters and setters: each table takes its own library's rows, then the rows of the
    // libraries that implement more of them, in the order linkedgetters() and linkedsetters() give.
    {"gettertable", "getters",
     [] {
         initgettertable();
         int16_t first = 0;
         for (const std::span<const GetterRow> rows : linkedgetters())
             if (const int16_t err = mergegetters(rows); err && !first) first = err;
         return first;
     }},
    {"settertable", "setters",
     [] {
         initsettertable();
         int16_t first = 0;
         for (const std::span<const SetterRow> rows : linkedsetters())
             if (const int16_t err = mergesetters(rows); err && !first) first = err;
         return first;
     }},
    // The sends' services: the built-in command and function dispatchers as the last stop of a message,
    // the error position that every failing statement posts, the timed flush of the card windows'
    // buffers and the update poll of a running script (the shell's), the user abort after each
    // statement, and the command dispatcher's rows, which the statement executor runs itself.
    {"interphooks", "interpreter",
     [] {
         mainglobals.hooks.interp = InterpHooks{
             .syscom = syscom,
             .sysfun = sysfun,
             .posterror = posterror,
             .checkflush = checkflush,
             .pollevents = pollevents,
             .drawleftdue = drawleftdue,
             .isabort = isabort,
             .isclick = isclick,
             .commandprocs = commandprocs(),
         };
         return int16_t(0);
     }},
    // The script cache's stale flags of the front and back scripts, the current background of the
    // background slots and function calls sent to objects (the senders), and the evaluator as the
    // chunks' numbers and sources.
    {"interpreterhooks", "interpreter",
     [] {
         mainglobals.hooks.interpreter = InterpreterHooks{
             .staleentry = markstale,
             .currentbackground = currentbackground,
             .objecteval = objecteval,
             .chunkexpression = expression,
             .chunkfactor = factor,
         };
         return int16_t(0);
     }},
    // The script error report: the senders' scriptError send, the error dialog (the runtime's alert on
    // a display, the terminal while there is no screen and for the terminal's own lines), and the
    // shell's quit sequence for its Quit button.
    {"errorhooks", "interpreter",
     [] {
         mainglobals.hooks.error = ErrorHooks{
             .sendscripterror = sendscripterror,
             .alert = erroralert,
             .quit = [] { quitall(); },
             .closealluserfiles = closealluserfiles,
         };
         return int16_t(0);
     }},
    // The script debugger's reports: the player has no debugger; its answers run every statement and
    // note nothing.
    {"debughooks", "interpreter",
     [] {
         mainglobals.hooks.debug = DebugHooks{.statement = nodebugstatement,
                                              .failed = nodebugfailed,
                                              .exited = nodebugexited,
                                              .message = nodebugmessage};
         return int16_t(0);
     }},
    // The senders show values on the terminal's message box while there is no screen.
    {"senderhooks", "interpreter",
     [] {
         mainglobals.hooks.sender = SenderHooks{.drawmessage = drawvalue, .dockmenuline = dockmenuline};
         return int16_t(0);
     }},
    // The rendering: the offscreen buffer empties the decoded-picture cache when it changes, and the
    // cache deletes its entries' buffers through the renderer (the world is the buffer's first field).
    {"offscreenhooks", "rendering",
     [] {
         mainglobals.hooks.offscreen = OffscreenHooks{.purgepictures = purgepictbuffer};
         return int16_t(0);
     }},
    // The rendering: graphics and image wells draw their pictures, and move their picture rectangles
    // when re-fitted, through the pictures subsystem.
    {"spotpicturehooks", "rendering",
     [] {
         mainglobals.hooks.spotpicture = SpotPictureHooks{.drawpictureinfo = DrawPictureInfo,
                                                          .offsetpicturerects = offsetpicturerects,
                                                          .pictureclickhit = PictureClickHit};
         return int16_t(0);
     }},
    // The field text extensions: pictures made of images put into field text, and image links written
    // into RTF, are recompressed at the picture-compression setting by the pictures subsystem.
    {"fieldpicturehooks", "fieldext",
     [] {
         mainglobals.hooks.fieldpicture =
             FieldPictureHooks{.compresspicture = compressPICT, .compresslinkimage = compressPICT};
         return int16_t(0);
     }},
    // The rendering: the control callbacks mark their platform event handlers through the shell, and
    // a visual effect played on a card change draws the card window's grow box again.
    {"rendershellhooks", "rendering",
     [] {
         mainglobals.hooks.rendershell =
             RenderShellHooks{.enter = enterCarbonEvent, .exit = exitCarbonEvent, .drawgrow = drawgrow};
         return int16_t(0);
     }},
    // The rendering: a field that shows its ruler draws the ruler's image in its strip.
    {"fieldrulerhooks", "rendering",
     [] {
         mainglobals.hooks.fieldruler = FieldRulerHooks{.drawruler = wefakerulercontrol};
         return int16_t(0);
     }},
    // The record store: the pictures subsystem makes image spots' picture records and installs their
    // pictures (an older file's rectangle graphic moving its picture into its picture information).
    {"spotlivehooks", "recordstore",
     [] {
         mainglobals.hooks.spotlive =
             SpotLiveHooks{.newpictinfo = makepictinfo, .setpictinfo = installpicture};
         return int16_t(0);
     }},
    // The record store: a list field stored into its record gives up its live list, and a released
    // native button its live control (the rendering's).
    {"listmodehooks", "recordstore",
     [] {
         mainglobals.hooks.spotlive.listmodeoff = [](uint8_t* spot) { setlistmode(spot, false, 0); };
         mainglobals.hooks.spotlive.disposecontrol = [](uint8_t* spot) {
             dumpspotcontrol(reinterpret_cast<SpotRecord*>(spot));
         };
         return int16_t(0);
     }},
    // The mouse tools' control builders make the live controls of the native button kinds that have
    // builders, and name the widget the other kinds show as.
    {"controlbuilders", "mousetools",
     [] {
         mainglobals.hooks.spotlive.buildcontrol = [](SpotRecord* spot) {
             return buildnativecontrol(spot, 0);
         };
         mainglobals.hooks.spotlive.controllook = nativecontrolproc;
         mainglobals.hooks.spotlive.replaceitems = [](SpotRecord* spot, uint32_t control) {
             ReplaceControlItems(spot, ControlRef(control));
         };
         return int16_t(0);
     }},
    // The getters: the pictureInfo text and its single properties of image spots, and the state of a
    // graphic's picture filters.
    {"getterhooks", "getters",
     [] {
         mainglobals.hooks.getter = GetterHooks{
             .pictureinfo = GetPictureInfo, .rulerinfo = rulerinfotext, .filterenabled = filterenabled};
         return int16_t(0);
     }},
    // The setters: the picture setters apply change requests, fit spots to their pictures, import image
    // data and remove pictures through the pictures subsystem.
    {"picturesetterhooks", "setters",
     [] {
         mainglobals.hooks.picturesetter = PictureSetterHooks{
             .applypictinfo = SetAltToPicInfo,
             .fitspot = fitspottopicture,
             .importdata = importpicturebytes,
             .deletepictinfo = DeletePictInfo,
             .offsetpicturerects = offsetpicturerects,
             .enablefilter = enablefilter,
         };
         return int16_t(0);
     }},
    // The menu commands: the filter forms of remove, enable and disable go to the picture filters.
    {"filtercommandhooks", "dialogmenus",
     [] {
         mainglobals.hooks.filtercommand = FilterCommandHooks{.filters = filtercommand};
         return int16_t(0);
     }},
    // The picture-filter editor of the authoring program: the player's opens nothing.
    {"filtereditorhooks", "picturesio",
     [] {
         mainglobals.hooks.filtereditor =
             FilterEditorHooks{.editfilters = editfilters, .editfilterbyidx = editfilterbyidx};
         return int16_t(0);
     }},
    // The text engine: the styled-text engine's instances, which fields load their text into while it
    // changes.
    // The field text extensions: the RTF reader and writer for the text engine and the properties.
    {"rtfhooks", "fieldext",
     [] {
         mainglobals.hooks.rtf = RTFHooks{.readhandle = RTFReadHandleCrutch,
                                          .writehandle = RTFWriteHandleCrutch,
                                          .readpackage = RTFDReadHandleFolder};
         return int16_t(0);
     }},
    // The field text extensions: the tab stops of fields, the extra underline styles of runs, and the
    // embedded-object handler sets the text engine's seam installs into a field's instance (pictures,
    // TIFF images, links and scripted objects).
    {"fieldexthooks", "fieldext",
     [] {
         mainglobals.hooks.fieldext = FieldExtHooks{
             .installtabhooks = installtabhooks,
             .drawunderline = DrawRunUnderline,
             .installpicture = [](WEReference we) { InstallPictureObject(we); },
             .installtiff = [](WEReference we) { InstallTIFFObject(we); },
             .installlinks = [](WEReference we) { InstallHyperlinkObjects(we); },
             .installiota = [](WEReference we) { InstallIotaObject(we); },
             .linktype = GetLinkTypeOfData,
             .readrtf = RTFReadHandleCrutch,
         };
         return int16_t(0);
     }},
    {"textengineseam", "textengine",
     [] {
         mainglobals.seams.textengine = &weengine();
         return int16_t(0);
     }},
    // The file layer: paths and the search folders as the file seam that reference resolution uses.
    {"fileseam", "filesystem",
     [] {
         mainglobals.seams.file = &pathservices();
         return int16_t(0);
     }},
    // The built-in commands' later services: the global properties of get (the getters), the file
    // forms of open, close, delete and new (the file system), the menus, the dialogs, the shell and the
    // rendering.
    {"commandhooks", "commands",
     [] {
         mainglobals.hooks.command = CommandHooks{
             .lowglobal = lowglobal,
             .lowreset = lowreset,
             .hideextension = fshideextension,
             .newscript = newscript,
             .sendnewspotmessage = sendnewspotmessage,
             .textotool = textotool,
             .objectuserprops = objectuserprops,
         };
         return int16_t(0);
     }},
    // The export command's writers are the pictures subsystem's, its file names the file system's.
    // The system clipboard reads the object and card clipboards of the edit commands, and draws spots
    // into pictures and cards and pictures into PDFs through the pictures subsystem.
    {"clipboardhooks", "appshell",
     [] {
         mainglobals.hooks.clipboards = ClipboardHooks{
             .objectclipboard = [] { return mainglobals.commands.objectclip; },
             .cardclip = cardclipref,
             .killall = killall,
             .setobjectclipboard = setobjectclip,
             .pictospot =
                 [](Handle picture, Handle* out) {
                     *out = pictospot(picture);
                     return HandleIsLive(*out) ? int16_t(0) : kErrNoMemory;
                 },
             .spotopic =
                 [](Handle spots, Handle* out) {
                     *out = spotopic(spots);
                     return HandleIsLive(*out) ? int16_t(0) : kErrNoMemory;
                 },
             // Copied spots go out as PDFs too: the card drawn with its spots over no background, or
             // the copied spots' picture.
             .cardpdf = [](const Rect* rect,
                           Handle* out) { return cardtopdf(std::string(), std::string(), rect, 1, out); },
             .picturepdf = picturetopdf,
         };
         return int16_t(0);
     }},
    {"exporthooks", "picturesio",
     [] {
         mainglobals.hooks.exporting = ExportHooks{
             .filepath = userfilepath,
             .fieldtext = exportfieldtext,
             .image = exportimage,
             .picturerect = exportpicturerect,
             .setpicturedata = lowsetpicturedata,
         };
         return int16_t(0);
     }},
    // Go, open, save, revert, close and quit work on the shell's window table.
    {"windowcommandseam", "appshell",
     [] {
         mainglobals.seams.windowcommand = &shellwindowcommands();
         return int16_t(0);
     }},
    // The locale cache, built at its first use once the globals are set up.
    {"initlcache", "functions", calling<deferlcache>},
    // The built-in functions: the error position reads the script of the error object.
    {"functionhooks", "functions",
     [] {
         mainglobals.hooks.function = FunctionHooks{
             .isvolume = isvolume, .objectscript = referencescript, .listcolumntable = mclisttable};
         return int16_t(0);
     }},
    // The global setter's side effects of the field text extensions and the mouse tools: the global tab
    // settings and the drag handlers.
    {"globalsethooks", "setters",
     [] {
         mainglobals.hooks.globalset =
             GlobalSetHooks{.resetglobaltabs = resetglobaltabs, .dragmanager = dragmanagerswitch};
         return int16_t(0);
     }},
    // The shell: the fatal path's services (the runtime's alert on a display, else the terminal's; the
    // crash log; the release; the offscreen buffer; the fade back in), then the terminal as the message
    // box while there is no screen.
    {"installfatalservices", "appshell",
     [] {
         mainglobals.hooks.fatal = FatalServices{
             .alert = fatalerroralert,
             .writerrlog = writerrlog,
             .dumpglobs = dumpglobs,
             .disposeoffscreen = DisposeOffScreen,
             .fadein = [] { lowfade(1, 0.5f, nullptr); },
         };
         return int16_t(0);
     }},
    {"messageboxseam", "player",
     [] {
         mainglobals.seams.messagebox = &terminalmessagebox();
         return int16_t(0);
     }},
    // The window table behind the window seam.
    {"windowseam", "appshell",
     [] {
         mainglobals.seams.window = &shellwindows();
         return int16_t(0);
     }},
    // The main loop: the lines typed on the terminal's message box beside the windows. Its services of
    // the subsystems built later (menus, dialogs, tooltips, wheel and gestures) are added to
    // its record here by the subsystems that serve them.
    {"loophooks", "player",
     [] {
         mainglobals.hooks.loop = LoopHooks{
             .checkdialogs =
                 [] {
                     checksheets();
                     checkdialogs();
                     checkaddresspicker();
                 },
             .checktooltip = checktooltip,
             .terminalline = terminalline,
             .activatefield = activatefield,
             .removevolume = removeVolumeFromList,
             .mousewheel = HandleFakeMouseWheelEvent,
             .mousegesture = HandleFakeMouseGestureEvent,
             .menukey = menukeychoice,
             .docommand = docommand,
             .controlevent = controluserevent,
             .GetRidOfThatSheetNow = GetRidOfThatSheetNow,
         };
         return int16_t(0);
     }},
    // The editing windows of the authoring program: the player has none, nor a script editor for a
    // menu item's script.
    {"editinghooks", "appshell",
     [] {
         mainglobals.hooks.editing =
             EditingHooks{.event = noeditingwindows,
                          .menuscript = [](const ObjectDescriptor*) { return int16_t(kErrNotHandled); }};
         return int16_t(0);
     }},
    // The card windows' clicks go to the mouse tools.
    {"toolhooks", "mousetools",
     [] {
         mainglobals.hooks.tools =
             ToolHooks{.handletools = handletools,
                       .recalcfldscroll =
                           [](Handle spots, int16_t index, uint32_t we) {
                               recalcfldscroll(spots, index, we, 0, 1, nullptr, nullptr, nullptr, nullptr);
                           },
                       .stilldown = stilldown,
                       .getmouse = getmouse,
                       // A card window shows a paint drag in the bitmap alone: no aids over it.
                       .painttrack = [](const Rect*) {},
                       .handlenavkeys = handlenavkeys,

                       .defineproperty =
                           [](Handle list, Handle* out, int16_t* changed, ConstStr255Param name) {
                               return comodproperty(list, out, changed, atom_define, name);
                           }};
         return int16_t(0);
     }},
    // The text engine's seam names the field text under the mouse through the mouse tools, and tells
    // them when it scrolled a field's text.
    {"textenginehooks", "textengine",
     [] {
         mainglobals.hooks.textengine = TextEngineHooks{.mousechunk = mousechunk,
                                                        .scrolled = PobjRTwescrollcallbackproc,
                                                        .dimtextcolour = dimfieldtextcolour};
         return int16_t(0);
     }},
    // The menu sets, empty, set 0 current; the setters of menu and item properties rebuild the bar
    // through the menu bar seam.
    {"initmenusets", "dialogmenus", calling<initmenusets>},
    // The setters' paragraph formats (the field text extensions) and text imports (the file system).
    {"setterhooks", "setters",
     [] {
         mainglobals.hooks.setter =
             SetterHooks{.applyrulerinfo = ApplyRulerInfoToRead, .importtext = importfieldtext};
         return int16_t(0);
     }},
    // The shell's field editing behind the field seam, the object references' spot tests and release
    // beside it.
    {"fieldeditseam", "appshell",
     [] {
         mainglobals.seams.field = &shellfields();
         return int16_t(0);
     }},
    // The menu bar and the message box window of the dialogs-and-menus subsystem behind their seam.
    {"menubarseam", "dialogmenus",
     [] {
         mainglobals.seams.menubar = &dialogmenubar();
         return int16_t(0);
     }},
    // The print jobs of the pictures subsystem behind the print seam.
    {"printseam", "picturesio",
     [] {
         mainglobals.seams.print = &picturejobs();
         return int16_t(0);
     }},
    // The rendering and the card windows behind the property setters' drawing seam.
    {"drawseam", "appshell",
     [] {
         mainglobals.seams.draw = &shelldrawing();
         return int16_t(0);
     }},
    // The runtime's dialogs behind the dialog seam: the open dialog of openfile, the message alerts and
    // the button, ask and chooser dialogs (on the terminal without a display).
    {"dialogseam", "dialogmenus",
     [] {
         mainglobals.seams.dialog = &runtimedialogs();
         return int16_t(0);
     }},
    // The services that have no subsystem yet: their seams answer "not available yet" until the
    // native controls and the media subsystems put their own in these rows.
    // The lists of list fields (and the controls the lower layers ask about) behind the list seam.
    {"listseam", "rendering",
     [] {
         mainglobals.seams.list = &fieldlists();
         return int16_t(0);
     }},
    // The system clipboard and the clipboard functions over the toolbox's scrap.
    {"clipboardseam", "appshell",
     [] {
         mainglobals.seams.clipboard = &shellclipboard();
         return int16_t(0);
     }},
    // Drags over the toolbox's drag layer, which follows the tools' mouse (a scripted one in scripts).
    {"dragseam", "mousetools",
     [] {
         mainglobals.seams.drag = &toolboxdrags();
         SetDragMouseSource(dragmousesource, nullptr);
         return int16_t(0);
     }},
    // A file dropped on the message box window puts its path into the box's line.
    {"messageboxdrop", "dialogmenus",
     [] {
         SetMessageWindowDropHandler(boxdroptext);
         return int16_t(0);
     }},
    // The list's own click follows the tools' mouse (a scripted one in scripts) and their wait.
    {"listclickmouse", "mousetools",
     [] {
         SetListClickMouse(listclickmouse());
         return int16_t(0);
     }},
    // Drops on card windows: the receive handler of the browse and pointer tools, the picture readers
    // that make dropped pictures and image files into pictures, and the picture of the spots a drag of
    // card windows carries.
    {"drophooks", "mousetools",
     [] {
         mainglobals.hooks.drops = DropHooks{
             .receive = MyDefaultReceiveHandler, .readpicture = importpicturebytes, .spotspicture = spotopic};
         return int16_t(0);
     }},
    // Sound playback, tunes, speech and speech recognition; movies are not built yet and answer as the
    // not-available seam does.
    {"mediaseam", "media",
     [] {
         mainglobals.seams.media = &playermedia();
         return int16_t(0);
     }},
    // Other programs' events, the program form of send and the dial command's port.
    {"osservicesseam", "osservices",
     [] {
         mainglobals.seams.osservices = &osservices();
         return int16_t(0);
     }},
    // The projects' externals: their tables, the message path's look-up and the idle step's unloading.
    {"externalsseam", "externalhost",
     [] {
         mainglobals.seams.externals = &externalhost();
         return int16_t(0);
     }},
    // Every slot of the hook records is filled above (tools/hookslots lists any that is not); a
    // service still to be built adds its slot with the row that fills it.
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

std::vector<StartupInstall> startupinstallsfrom(std::span<const StartupInstall> own,
                                                std::span<const std::string_view> dropped,
                                                std::span<const StartupInstall> added) {
    for (const StartupInstall& row : own)
        if (!findstartupinstall(row.name))
            throw std::logic_error(std::string("no start-up row to replace: ") + row.name);
    for (const std::string_view name : dropped)
        if (!findstartupinstall(name))
            throw std::logic_error("no start-up row to leave out: " + std::string(name));
    std::vector<StartupInstall> rows;
    for (const StartupInstall& row : kStartupInstalls) {
        const std::string_view name = row.name;
        if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
        const auto mine =
            std::find_if(own.begin(), own.end(), [&](const StartupInstall& r) { return name == r.name; });
        rows.push_back(mine != own.end() ? *mine : row);
    }
    rows.insert(rows.end(), added.begin(), added.end());
    return rows;
}

const StartupInstall* findstartupinstallfrom(std::span<const StartupInstall> own,
                                             std::span<const std::string_view> dropped,
                                             std::span<const StartupInstall> added, std::string_view name) {
    for (const std::span<const StartupInstall> rows : {own, added})
        for (const StartupInstall& row : rows)
            if (name == row.name) return &row;
    if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) return nullptr;
    return findstartupinstall(name);
}

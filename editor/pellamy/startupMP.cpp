// The editor's start-up table (see startupMP.h): the player's rows, with the editor's in the place of
// those of the same names and without those of the services the editor does not run, then the rows of
// the editor alone (the runtime's libraries first, then the editor's own from core up), so that an
// install may rely on the ones above it in the table.
#include "editor/pellamy/startupMP.h"

#include "editor/canvas/drawMP.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/browsers/menuMP_items.h"
#include "editor/browsers/menuMP_window.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/browsers/prefsdlgMP.h"
#include "editor/browsers/projMP_info.h"
#include "editor/browsers/projMP_open.h"
#include "editor/browsers/tilesMP.h"
#include "editor/browsers/winfoMP_size.h"
#include "editor/canvas/appearMP.h"
#include "editor/canvas/pictinfoMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/resourcesMP.h"
#include "editor/browsers/projMP_edit.h"
#include "editor/browsers/projMP_list.h"
#include "editor/browsers/projMP_window.h"
#include "editor/core/utilMP_files.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/layout/peditMP_pict.h"
#include "editor/layout/peditMP_view.h"
#include "editor/paint/alignMP.h"
#include "editor/paint/attribMP.h"
#include "editor/paint/clutMP.h"
#include "editor/paint/iconMP.h"
#include "editor/paint/patMP.h"
#include "editor/paint/picturebuffersMP.h"
#include "editor/paint/polyMP.h"
#include "editor/paint/paintMP.h"
#include "editor/shell/alertMP_store.h"
#include "editor/shell/bridgeMP.h"
#include "editor/shell/crashinfoMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/workfileMP.h"
#include "editor/store/cacheMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_edit.h"
#include "editor/uprop/upropMP.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/dropRT.h"
#include "runtime/mousetools/mousetextRT.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_scrap.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/progressMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/windowsMP.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/fieldext/rulerRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/fieldext/underlineRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/player/startupRT.h"
#include "runtime/textengine/weseamRT.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace pellamy {

namespace {

template <typename F> EditorProc procof(F* f) {
    return reinterpret_cast<EditorProc>(f);
}

// The private clipboards, emptied in the order the main loop wants: the layout editor's undo copy and
// object clipboard, the project browser's, the card browser's, the menu editor's.
void killclipboards() {
    pedit::killobjects();
    killfourclip();
    killcardclip();
    killitemclip();
}
// The system clipboard read into the layout editor's object clipboard.
void deskread() {
    pedit::readesk();
}

// The callback table's routines of the libraries above the shell.
void aboveshellprocs(EditorProc* table) {
    table[kCardScrollSlot] = procof(&scrollist);
    // The layout window's card scrolling, the project browser's list scrolling and mouse wheel, the
    // menu editor's mouse wheel, the colour table editor's filter and the colour pre-pass of a pasted
    // paint selection.
    table[8] = procof(&pedit::scrollcard);
    table[9] = procof(&fourscrollist);
    table[kProjectWheelSlot] = procof(&PfourRThandlemousewheelproc);
    table[kMenuWheelSlot] = procof(&PmenuRThandlemousewheelproc);
    table[29] = procof(&paint::patfilterclut);
    table[46] = procof(&pedit::PscrapMPgrabits);
    table[kTileFilterSlot] = procof(&filtertile);
    table[kSizeFilterSlot] = procof(&sizefiltertile);
    table[kTileRedrawSlot] = procof(&Pfiltertileredraw);
    table[kClutFilterSlot] = procof(&filterclut);
    table[kFontFilterSlot] = procof(&filterfont);
    table[kSoundDoneSlot] = procof(&callproc);
    table[kCardWheelSlot] = procof(&PcardRThandlemousewheelproc);
    table[kScriptWheelSlot] = procof(&PscriRThandlemousewheelproc);
    table[kScriptBarSlot] = procof(&txtscroll);
    table[kLayoutWheelSlot] = procof(&pedit::PeditRTwheelroutine);
    table[kLiveResizeSlot] = procof(&pedit::PeditRTRedrawCardForLiveResize);
    table[kSwipeSlot] = procof(&pedit::PeditRThandlegestureproc);
    table[kFieldBarSlot] = procof(&pedit::controllscroll);
    table[kFieldScrolledSlot] = procof(&pedit::PobjRTwescrollcallbackproc);
    table[kFieldColumnBarSlot] = procof(&pedit::hcontrollscroll);
    table[kFieldColumnScrolledSlot] = procof(&pedit::PobjRTwehorizontalscrollcallbackproc);
    table[kMatchProcSlot] = procof(&pellamy::matchproc);
    table[kSanityCheckedRectSlot] = procof(&pellamy::PdrawMPsanitycheckedrectproc);
    table[kFindBehindColorSlot] = procof(&pellamy::Pfindbehindcolor);
    table[kDetachSuiteMembersSlot] = procof(&DetachSuiteMembers);
    table[kComboBoxHandlerSlot] = procof(&PappMPComboBoxHandlerProc);
    table[kSearchFieldHandlerSlot] = procof(&PappMPSearchFieldHandlerProc);
    // The layout window's icon, shadow and drawing-mode choosers, the icon and cursor editors, the brush
    // and pattern editors (one filter), the script window's automatic text, and the drags over and into
    // the layout window.
    table[14] = procof(&pedit::iconfilter);
    table[16] = procof(&pedit::shadowfilter);
    table[17] = procof(&pedit::modefilter);
    table[23] = procof(&paint::iconfilter);
    table[24] = procof(&paint::cursorfilter);
    table[26] = procof(&paint::listfilter);
    table[28] = procof(&paint::listfilter);
    table[51] = procof(&PscriMPautotext);
    table[138] = procof(&MyDefaultTrackingHandler);
    table[139] = procof(&MyDefaultReceiveHandler);
}

// The rows that take the place of the player's of the same names.
const StartupInstall kOwnRows[] = {
    // The editor's store: its alert, progress window and free space, and the record caches' purge (the
    // player's record store hooks evict what the interpreter and the player's picture cache hold).
    {"storehooks", "shell",
     [] {
         editorglobals.hooks.store = EditorStoreHooks{.cautionalert = storealert,
                                                      .initprogress = initprogress,
                                                      .kickprogress = kickprogress,
                                                      .dumprogress = dumprogress,
                                                      .availwork = availwork,
                                                      .availmem = ::availmem,
                                                      .askpassword = askprojectpassword,
                                                      .livetext = getwe};
         // Memory pressure drops the decoded pictures first, least recently used first, then the
         // projects' cached records.
         editorglobals.hooks.memory = EditorMemoryHooks{.purgemem = [](int32_t bytes) {
             while (bytes >= editorglobals.hooks.store.availmem() / 2 && paint::cleanpicts()) {
             }
             return myPurgeMem(bytes);
         }};
         return int16_t(0);
     }},
    // The rendering, which draws the card in the layout window as the player draws it: the offscreen
    // buffer empties the editor's decoded-picture buffers when it changes.
    {"offscreenhooks", "rendering",
     [] {
         ::mainglobals.hooks.offscreen = OffscreenHooks{.purgepictures = paint::purgepictbuffer};
         return int16_t(0);
     }},
    // Pictures made of images put into field text are recompressed at the editor's own setting; image
    // links are written into RTF as they are.
    {"fieldpicturehooks", "fieldext",
     [] {
         ::mainglobals.hooks.fieldpicture =
             FieldPictureHooks{.compresspicture = pellamy::compressPICT, .compresslinkimage = keeppicture};
         return int16_t(0);
     }},
    // The record store: an older file's rectangle graphic moves its picture into a new picture info of
    // the runtime's, the picture kept as it was stored (no recompression on opening a project).
    {"spotlivehooks", "recordstore",
     [] {
         ::mainglobals.hooks.spotlive.newpictinfo = makepictinfo;
         ::mainglobals.hooks.spotlive.setpictinfo = [](uint8_t* spot, Handle picture, int16_t isdata) {
             return pellamy::SetPictInfoHandle(spot, picture, isdata, kNoPictCompression);
         };
         return int16_t(0);
     }},
    // The native buttons' live controls, which the rendering builds and draws: the layout window's
    // builders (the combo box without its list, the data browser a plain push button).
    {"controlbuilders", "mousetools",
     [] {
         ::mainglobals.hooks.spotlive.buildcontrol = buildeditorcontrol;
         ::mainglobals.hooks.spotlive.controllook = nativecontrolproc;
         ::mainglobals.hooks.spotlive.replaceitems = [](SpotRecord* spot, uint32_t control) {
             ReplaceControlItems(spot, ControlRef(control));
         };
         return int16_t(0);
     }},
    // The shell's main loop: the private clipboards of the libraries above it (the editor's, in the place
    // of the player's edit commands' clipboards).
    {"clipboardhooks", "browsers",
     [] {
         editorglobals.hooks.clipboards = ClipboardHooks{.killall = killclipboards, .readdesk = deskread};
         return int16_t(0);
     }},
    // The window seam as the runtime's drawing asks it in the editor: whether the layout window it
    // draws into is highlighted (its fields are then framed as in the player's active window).
    {"windowseam", "layout",
     [] {
         ::mainglobals.seams.window = &pedit::layoutwindows();
         return int16_t(0);
     }},
    // The editor's main loop, in the place of the player's: the layout palette's tool tip on every pass,
    // and its colour panel closed before a quit.
    {"loophooks", "layout",
     [] {
         editorglobals.hooks.loop =
             MainLoopHooks{.checktooltip = pedit::checktooltip, .closepopup = pedit::closepopup};
         return int16_t(0);
     }},
    // What the text engine calls back: the chunk under the mouse as the player finds it, and a field's
    // text scrolled by the engine itself (the caret kept in view), which the layout window's open field
    // follows.
    {"textenginehooks", "textengine",
     [] {
         ::mainglobals.hooks.textengine = TextEngineHooks{.mousechunk = mousechunk,
                                                          .scrolled = pedit::PobjRTwescrollcallbackproc,
                                                          .dimtextcolour = dimfieldtextcolour};
         return int16_t(0);
     }},
};

// The player's rows the editor leaves out: the editor runs no script, and its own shell stands in the
// place of the player's.
constexpr std::string_view kDroppedRows[] = {
    // The value layer's services of the player's shell and record cache (the editor's memory and drop
    // rows give the two it uses).
    "initnumberformats",
    "bridgehooks",
    "valuehooks",
    "memoryhooks",
    "recordtexthooks",
    // The interpreter, the built-in commands, functions, getters and setters with their services.
    "lexhooks",
    "expressionhooks",
    "chunkhooks",
    "refevaluators",
    "hashtokens",
    "initeval",
    "evalhooks",
    "initstackfloor",
    "inithiers",
    "initface",
    "initlevels",
    "initqueues",
    "commandtable",
    "functiontable",
    "gettertable",
    "settertable",
    "interphooks",
    "interpreterhooks",
    "errorhooks",
    "debughooks",
    "senderhooks",
    "commandhooks",
    "exporthooks",
    "windowcommandseam",
    "initlcache",
    "functionhooks",
    "globalsethooks",
    "setterhooks",
    "getterhooks",
    "picturesetterhooks",
    "filtercommandhooks",
    "filtereditorhooks",
    // The object references' and the record store's rows for the player's picture cache and live lists
    // (the editor's picture-cache row gives the part it uses).
    "refhooks",
    "listmodehooks",
    // The player's shell: field editing and RTF, files, the fatal path, the message box, windows and
    // editing windows, the tools, menus, print jobs, drawing, lists, drags and drops, media, other
    // programs' events and externals.
    "fieldseam",
    "rtfhooks",
    "fileseam",
    "installfatalservices",
    "messageboxseam",
    "editinghooks",
    "toolhooks",
    "initmenusets",
    "fieldeditseam",
    "menubarseam",
    "printseam",
    "drawseam",
    "listseam",
    "dragseam",
    "messageboxdrop",
    "listclickmouse",
    "drophooks",
    "mediaseam",
    "osservicesseam",
    "externalsseam",
};

// The rows of this program alone, after the player's.
const StartupInstall kAddedRows[] = {
    // The field text extensions the layout window's fields draw with are the player's (its
    // "fieldexthooks" row); their embedded objects behave as the layout window's.
    {"editorfieldobjects", "fieldext",
     [] {
         ::mainglobals.fieldext.editorobjects = 1;
         return int16_t(0);
     }},
    // The picture code draws the layout window's image graphics from the editor's picture buffers:
    // their worlds are the renderer's, made with the colour table of the card being edited (the layout
    // window's record, through the window seam) and deleted as the player's cache does, and their
    // filters are read with the editor's reader, which tells of a corrupt entry.
    {"pictcachehooks", "objectrefs",
     [] {
         ::mainglobals.hooks.refs.deletebuffer = [](uint8_t* buffer) {
             GWorldPtr world;
             std::memcpy(&world, buffer, sizeof world);
             ::DeleteTempBuffer(&world);
             std::memcpy(buffer, &world, sizeof world);
         };
         ::mainglobals.hooks.refs.findpict = paint::findpictbuffer;
         ::mainglobals.hooks.refs.addpict = paint::addpictbuffer;
         ::mainglobals.hooks.refs.killpict = paint::killpictbuffer;
         ::mainglobals.hooks.refs.unflattenfilter = pellamy::unFlattenFilterInfo;
         return int16_t(0);
     }},
    // Drops into layout windows: the drag layer as the runtime's drag readers reach it, and the types
    // of name extensions for dropped files.
    {"layoutdrops", "mousetools",
     [] {
         ::mainglobals.seams.drag = &toolboxdrags();
         ::mainglobals.hooks.value.droptype = [](const char* name, bool control) {
             Str255 s{};
             const size_t n = std::min<size_t>(std::strlen(name), 255);
             s[0] = uint8_t(n);
             std::memcpy(s + 1, name, n);
             return FileExtensionToType(s, DragKeys{.control = control});
         };
         return int16_t(0);
     }},
    // The scroll bars of the layout window's fields and lists, as wide as the player's, and the gray
    // that outlines empty objects. A text scrolled while the mouse drags a selection moves as far as
    // it is asked to, as the player's does by default (the text engine's fixed step is the player's
    // fieldScrollStep, which the editor has none of).
    {"renderingsettings", "rendering",
     [] {
         ::mainglobals.appshell.proportionalScrolling = 1;
         ::mainglobals.appshell.scrollbarwidth = kFieldScrollBarWidth;
         ::mainglobals.appshell.listscrollbarwidth = kListFieldScrollBarWidth;
         Pattern gray;
         GetQDGlobalsGray(&gray);
         std::memcpy(::mainglobals.appshell.graypattern, gray.pat, sizeof gray.pat);
         return int16_t(0);
     }},
    // The runtime's paint tools follow the mouse in the layout window, whose port is in card
    // coordinates while they run, and its guides follow their drags.
    {"painttoolmouse", "mousetools",
     [] {
         ::mainglobals.hooks.tools = ToolHooks{.stilldown = paint::paintstillheld,
                                               .getmouse = paint::paintpointer,
                                               .painttrack = paint::paintguides};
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
    // bundles' log, whether both are loaded and the second one's call stack, what the crash log tells
    // of the projects and windows, and what a fatal error releases before the quit.
    {"corehooks", "core",
     [] {
         editorglobals.hooks.core = CoreHooks{
             .alert = standardalert,
             .log = Log,
             .bothbundles =
                 [] { return bridgeslot(kFirstBundle) != nullptr && bridgeslot(kSecondBundle) != nullptr; },
             .callstack = bridgecallstack,
             .crashprojects = crashprojects,
             .crashwindowproject = crashwindowproject,
             .abortglobs = abortglobs,
             .dumpglobs = dumpglobs,
         };
         return int16_t(0);
     }},
    // The shell: the window kinds' handlers (the kinds whose modules are not built yet make no
    // window).
    {"windowhooks", "shell",
     [] {
         editorglobals.hooks.windows = WindowHooks{.runlist = runlist,
                                                   .runcard = runcard,
                                                   .runscript = runscript,
                                                   .runedit = pedit::runedit,
                                                   .runmenu = runmenu};
         return int16_t(0);
     }},
    // The browsers: the editors a card browser opens: the card layout and script editors and the
    // user-property window.
    {"browserhooks", "browsers",
     [] {
         editorglobals.hooks.browsers = BrowserHooks{.openlayout = pedit::openfrombrowser,
                                                     .openscript = openscriptwindow,
                                                     .editprops = editpropsMP,
                                                     .putdowntexts = pedit::putdowntexts};
         return int16_t(0);
     }},
    // The script window's margin: Pellamy marks no line.
    {"scriptwindowhooks", "wescript",
     [] {
         editorglobals.hooks.scripts = ScriptWindowHooks{.linemarked = nolinemark};
         return int16_t(0);
     }},
    // The layout window's size command: the object rectangle dialog.
    {"layouthooks", "layout",
     [] {
         editorglobals.hooks.layout = LayoutEditorHooks{.dlogrect = pedit::dlogrectbytes};
         return int16_t(0);
     }},
    // The layout window's paint tools and align command (the paint library).
    {"painthooks", "paint",
     [] {
         editorglobals.hooks.paint = PaintHooks{.handlepaint = paint::handlepaint,
                                                .paintcurs = paint::paintcurs,
                                                .putdownbits = paint::putdownbits,
                                                .bmapidle = paint::bmapidle,
                                                .dropselection = paint::dropselection,
                                                .bmapkey = paint::bmapkey,
                                                .paintedit = paint::paintedit,
                                                .togglefats = paint::togglefats,
                                                .flipaint = paint::flipaint,
                                                .rotpaint = paint::rotpaint,
                                                .invertbits = paint::invertbits,
                                                .purgepictbuffer = paint::purgepictbuffer,
                                                .alignobj = paint::alignobj,
                                                .chooseclut = paint::chooseclut,
                                                .editbrush = paint::editbrush,
                                                .editpat = paint::editpat,
                                                .makepoly = paint::makepoly,
                                                .editattrib = paint::editattrib};
         return int16_t(0);
     }},
    // The browsers: the project browser's operations (the stand-ins make or open nothing).
    {"projectbrowserhooks", "browsers",
     [] {
         editorglobals.hooks.projbrowser = ProjectBrowserHooks{.doedit = projMP::doedit,
                                                               .newind = newind,
                                                               .openwind = openwind,
                                                               .openmenu = openmenu,
                                                               .openxres = openxres,
                                                               .lowxres = lowxres,
                                                               .lowind = lowind,
                                                               .lowmenu = lowmenu,
                                                               .codewind = codewind,
                                                               .codemenu = codemenu,
                                                               .upropwind = upropwindrow,
                                                               .upropmenu = upropmenu,
                                                               .windowsize = windowsizerow,
                                                               .scriptfile = scriptfile,
                                                               .infofile = infofile,
                                                               .upropfile = upropfile,
                                                               .babymenu = babymenu};
         return int16_t(0);
     }},
    // The browsers: the editors the project browser opens (the icon, cursor and colour table editors
    // the paint library's) and the window size dialog.
    {"browsereditors", "browsers",
     [] {
         editorglobals.hooks.editors = BrowserEditorHooks{.dlogprop = dlogproptarget,
                                                          .windowinfosize = windowinfosize,
                                                          .editicon = paint::editicon,
                                                          .editcursor = paint::editcursor,
                                                          .editclut = paint::editclut};
         return int16_t(0);
     }},
    // The shell's menus: the preferences dialog, the edited card and the Help menu's Syntax Lookup.
    {"shellhooks", "browsers",
     [] {
         editorglobals.hooks.shell = EditorShellHooks{.dlogprefs = dlogprefs,
                                                      .editedcard = editedcard,
                                                      .scripthelp = scriptwindowhelp,
                                                      .syntaxlookup = doSyntaxLookup};
         return int16_t(0);
     }},
    // The shell: the callback table, with the routines of the libraries above it.
    {"initprocs", "shell",
     [] {
         editorglobals.hooks.procs = ProcHooks{.above = aboveshellprocs};
         initprocs();
         return int16_t(0);
     }},
};

}  // namespace

std::vector<StartupInstall> startupinstalls() {
    return ::startupinstallsfrom(kOwnRows, kDroppedRows, kAddedRows);
}

const StartupInstall* findstartupinstall(std::string_view name) {
    return ::findstartupinstallfrom(kOwnRows, kDroppedRows, kAddedRows, name);
}

int16_t runstartupinstalls() {
    return runinstalls(startupinstalls());
}

}  // namespace pellamy

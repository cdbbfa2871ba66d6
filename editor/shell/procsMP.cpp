// The editor's callback table (see procsMP.h). Each slot that has a routine is one line of build(); a
// routine that another library builds later adds its line here under its fixed number.
#include "editor/shell/procsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_lists.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/aeventsMP.h"
#include "editor/shell/dialogMP_items.h"
#include "platform/events/Events.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "runtime/appshell/mainRT_listkeys.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/shadowRT.h"
#include "runtime/textengine/weRT.h"

namespace pellamy {

namespace {

template <typename F> EditorProc proc(F* f) {
    return reinterpret_cast<EditorProc>(f);
}

// The answers of the slots whose routines serve what this system does otherwise (the platform's dialogs
// handle their own keys and redraws, the runtime's picture reader gathers a pasted picture's objects, the
// windows draw their own controls): each answers as a routine of its kind that does nothing of its own, so
// that a caller through the table always finds a routine. A filter leaves the event to the dialog's
// standard handling (it answers false), an event handler answers that it did not handle the event, and a
// drawing procedure, a control action or a redraw draws nothing.
bool nofilter(void*, InfoDialog*, const InfoDialogEvent&, int16_t*) {
    return false;
}
void noaction(ControlRef, int16_t) {}
void noredraw(const InfoDialog*) {}
void nouseritem(DialogRef, int16_t) {}
bool noautotext(WEReference) {
    return false;
}
OSStatus nothandled(EventHandlerCallRef, EventRef, void*) {
    return eventNotHandledErr;
}
void nocomment(int16_t, int16_t, Handle) {}
void notext(int16_t, const void*, Point, Point) {}
void noline(Point) {}
void norrect(GrafVerb, const Rect*, int16_t, int16_t) {}
void nooval(GrafVerb, const Rect*) {}
void noarc(GrafVerb, const Rect*, int16_t, int16_t) {}
void nopoly(GrafVerb, PolyHandle) {}
void norgn(GrafVerb, RgnHandle) {}
void nobits(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle) {}
void norect(GrafVerb, const Rect*) {}

// Fills the slots that have a routine; the others stay null.
void build(std::array<EditorProc, kProcTableSlots>& t) {
    t = {};
    // The standard dialog filter: the platform's dialogs take Escape, Return and Enter and redraw the
    // windows behind them themselves, so the standard filter leaves every event to them.
    t[kStandardFilterSlot] = proc(&nofilter);
    // Filters, control actions and redraws of dialogs and lists whose own code does the work (the
    // background info, replace background, menu item info, colour, text attributes, user-property and
    // new-property dialogs; the icon chooser's, menu editor's and user-property lists; the redraws of the
    // replace background, user-property, shadow and object info dialogs).
    for (const int16_t slot : {4, 5, 21, 25, 27, 63, 121}) t[size_t(slot)] = proc(&nofilter);
    for (const int16_t slot : {18, 20, 62, 119}) t[size_t(slot)] = proc(&noaction);
    for (const int16_t slot : {60, 64, 70, 71}) t[size_t(slot)] = proc(&noredraw);
    // The resource editors' white, black and gray swatches, and the frame of a dialog's user item.
    for (const int16_t slot : {57, 58, 59}) t[size_t(slot)] = proc(&nouseritem);
    t[52] = proc(&PdialogRTdrawBox);
    // The user-property editor's and the layout window's fields' automatic text hooks.
    for (const int16_t slot : {61, 67}) t[size_t(slot)] = proc(&noautotext);
    // The user-property editor's live resize, the inactive windows' transparency and the filling of Open
    // Recent as it opens: the window layer resizes, the desktop's compositor draws inactive windows, and
    // the menu is filled before it opens.
    for (const int16_t slot : {120, 122, 126}) t[size_t(slot)] = proc(&nothandled);
    // A pasted picture's objects are gathered by the runtime's picture reader: the bottlenecks of the
    // editor's own gathering draw nothing.
    t[33] = proc(&nocomment);
    t[36] = proc(&notext);
    t[37] = proc(&noline);
    t[38] = proc(&norrect);
    t[39] = proc(&nooval);
    t[40] = proc(&noarc);
    t[41] = proc(&nopoly);
    t[42] = proc(&norgn);
    t[43] = proc(&nobits);
    t[44] = proc(&nocomment);
    t[45] = proc(&norect);
    // The script colour settings dialog's buttons and its keeping the window behind it active.
    for (const int16_t slot : {141, 142, 143}) t[size_t(slot)] = proc(&nothandled);
    // The text engine's erase hook that erases nothing, and the embedded picture's stream routine.
    t[66] = proc(&_WEDontErase);
    t[87] = proc(&HandleStreamPicture);
    // The Apple event handlers: open application, open documents, quit, reopen application.
    t[kOpenAppSlot] = proc(&Psys7MPaevtoapp);
    t[kOpenDocsSlot] = proc(&Psys7MPaevtodoc);
    t[kQuitSlot] = proc(&Psys7MPaevtquit);
    t[kReopenAppSlot] = proc(&Psys7MPaevtrapp);
    // The idle routine while the editor waits for the user to bring it forward.
    t[34] = proc(&Psys7MPidleproc);
    // The project password dialog's filter, the bits bottleneck of picture information, and the
    // automatic indentation of script text.
    t[2] = proc(&PtransMPpassfilter);
    t[35] = proc(&PpdataRTstdbitsproc);
    t[81] = proc(&PscriRTautoindentproc);
    // Black-and-white colour matching of the renderer.
    t[55] = proc(&bwmatchproc);
    // The field text extensions: embedded pictures, TIFF images and Iota objects, tab stops, the older
    // embedded object form, and hyperlinks (the Iota routines without a stream routine).
    t[84] = proc(&HandleNewPicture);
    t[85] = proc(&HandleDisposePicture);
    t[86] = proc(&HandleDrawPicture);
    t[88] = proc(&HandleClickPicture);
    t[89] = proc(&HandleNewTIFF);
    t[90] = proc(&HandleDisposeTIFF);
    t[91] = proc(&HandleDrawTIFF);
    t[92] = proc(&HandleNewIota);
    t[93] = proc(&HandleDisposeIota);
    t[94] = proc(&HandleDrawIota);
    t[95] = proc(&HandleStreamIota);
    t[96] = proc(&HandleClickIota);
    t[109] = proc(&_WETabDrawText);
    t[110] = proc(&_WETabPixelToChar);
    t[111] = proc(&_WETabCharToPixel);
    t[112] = proc(&_WETabLineBreak);
    // The list dialogs: the mouse wheel and the type-select match.
    t[kListWheelSlot] = proc(&PcomaRTasklistmousewheelproc);
    // Textured (metal) windows: the rectangle and region erases that paint their background, and the
    // draw handler of their native controls.
    t[kMetalEraseRectSlot] = proc(&PobjRTmetaleraserectproc);
    t[kMetalEraseRgnSlot] = proc(&PobjRTmetalerasergnproc);
    t[kMetalControlSlot] = proc(&PdrawRTDrawMetalWindowControl);
    t[128] = proc(&HandleNewLegacyIota);
    t[129] = proc(&HandleDisposeLegacyIota);
    t[130] = proc(&HandleDrawLegacyIota);
    t[131] = proc(&HandleStreamLegacyIota);
    t[132] = proc(&HandleClickLegacyIota);
    t[133] = proc(&HandleNewIota);
    t[134] = proc(&HandleDisposeIota);
    t[135] = proc(&HandleDrawIota);
    t[136] = proc(&HandleClickIota);
    t[137] = proc(&PlistRTasklistmatchproc);
    editorglobals.hooks.procs.above(t.data());
}

}  // namespace

void initprocs() {
    build(editorglobals.shell.proctable);
}

EditorProc getproc(int16_t n) {
    if (n < 0 || n >= kProcTableSlots) return nullptr;
    return editorglobals.shell.proctable[size_t(n)];
}

}  // namespace pellamy

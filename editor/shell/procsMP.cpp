// The editor's callback table (see procsMP.h). Each slot that has a routine is one line of build(); a
// routine that another library builds later adds its line here under its fixed number.
#include "editor/shell/procsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_lists.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/aeventsMP.h"
#include "runtime/appshell/mainRT_listkeys.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/shadowRT.h"

namespace pellamy {

namespace {

template <typename F> EditorProc proc(F* f) {
    return reinterpret_cast<EditorProc>(f);
}

// Fills the slots that have a routine; the others stay null.
void build(std::array<EditorProc, kProcTableSlots>& t) {
    t = {};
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

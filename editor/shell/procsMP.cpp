// The editor's callback table (see procsMP.h). Each slot that has a routine is one row of kSlots; a
// routine that another library builds later adds its row here under its fixed number.
#include "editor/shell/procsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/rendering/shadowRT.h"

namespace pellamy {

namespace {

template <typename F> constexpr EditorProc proc(F* f) {
    return reinterpret_cast<EditorProc>(f);
}

struct ProcSlot {
    int16_t slot;
    EditorProc routine;
};

const ProcSlot kSlots[] = {
    // Black-and-white colour matching of the renderer.
    {55, proc(&bwmatchproc)},
    // The field text extensions: embedded pictures, TIFF images and Iota objects, tab stops, the older
    // embedded object form, and hyperlinks (the Iota routines without a stream routine).
    {84, proc(&HandleNewPicture)},
    {85, proc(&HandleDisposePicture)},
    {86, proc(&HandleDrawPicture)},
    {88, proc(&HandleClickPicture)},
    {89, proc(&HandleNewTIFF)},
    {90, proc(&HandleDisposeTIFF)},
    {91, proc(&HandleDrawTIFF)},
    {92, proc(&HandleNewIota)},
    {93, proc(&HandleDisposeIota)},
    {94, proc(&HandleDrawIota)},
    {95, proc(&HandleStreamIota)},
    {96, proc(&HandleClickIota)},
    {109, proc(&_WETabDrawText)},
    {110, proc(&_WETabPixelToChar)},
    {111, proc(&_WETabCharToPixel)},
    {112, proc(&_WETabLineBreak)},
    {128, proc(&HandleNewLegacyIota)},
    {129, proc(&HandleDisposeLegacyIota)},
    {130, proc(&HandleDrawLegacyIota)},
    {131, proc(&HandleStreamLegacyIota)},
    {132, proc(&HandleClickLegacyIota)},
    {133, proc(&HandleNewIota)},
    {134, proc(&HandleDisposeIota)},
    {135, proc(&HandleDrawIota)},
    {136, proc(&HandleClickIota)},
};

}  // namespace

void initprocs() {
    auto& table = mainglobals.shell.proctable;
    table = {};
    for (const ProcSlot& row : kSlots) table[size_t(row.slot)] = row.routine;
}

EditorProc getproc(int16_t n) {
    if (n < 0 || n >= kProcTableSlots) return nullptr;
    return mainglobals.shell.proctable[size_t(n)];
}

}  // namespace pellamy

// Colour tables of cards and backgrounds, the palette of the front window, the temporary 8-bit
// device and translucent palette windows.
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

#include <cstring>

namespace {

constexpr int32_t kDirectoryRecord = 3;  // the project's resource directory
constexpr OSType kClutType = FourCC("clut");
constexpr int16_t kPaletteStyle = 6, kCustomPaletteStyle = 9;
// The palette mode: the 16-bit word after the rectangle of a card or background record.
constexpr size_t kPaletteModeOffset = offsetof(CardObject, reserved14);

// Copies the bytes out instead of casting, so `at` need not be aligned for T. It checks no length:
// the block has to reach at + sizeof(T).
template <class T> T peek(const uint8_t* p, size_t at) {
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// Gives the table a new seed in its first four bytes, so that colours cached under the old seed
// are not taken for this table's. Without colour, or when the block is shorter than a table
// header, the bytes stay as they are.
void newseed(Handle ctab) {
    if (!mainglobals.rendering.hascolor || GetHandleSize(ctab) < kCTabHeader) return;
    int32_t seed = GetCTSeed();
    std::memcpy(HandlePtr(ctab), &seed, 4);
}

bool ispalettestyle(int16_t style) {
    return style == kPaletteStyle || style == kCustomPaletteStyle;
}

}  // namespace

// A record too short to hold the mode word reads as mode 0, which `buildpalette` treats as
// tolerant with tolerance 0.
int16_t palettemode(Handle record) {
    if (GetHandleSize(record) < int32_t(kPaletteModeOffset + 2)) return 0;
    return peek<int16_t>(HandlePtr(record), kPaletteModeOffset);
}

// Depths other than 2 and 4, such as 1, 8 or 32, share id 1000. `defaultclut` turns these ids back
// into depths, so the two mappings have to change together.
int16_t defclutid() {
    switch (getdepth()) {
    case 2:
        return 1002;
    case 4:
        return 1001;
    default:
        return 1000;
    }
}

// Searches the racks in directory order and stops at the first that holds the id. Answers 1 with a
// copy the caller owns, or 0 with *out nil. Each record fetched through the reader is given back
// through it on the normal paths.
int16_t readclut(const RecordReader& reader, int16_t id, Handle* out) {
    *out = nilhandle;
    Handle lib{};
    CHECKERR(reader.get(reader.project, kDirectoryRecord, &lib), "lowclut");
    int16_t racks = 0;
    if (GetHandleSize(lib) >= int32_t(sizeof(LibRecord)))
        racks = peek<int16_t>(HandlePtr(lib), offsetof(LibRecord, racks));
    for (int16_t i = 0; i < racks; i++) {
        size_t at = sizeof(LibRecord) + size_t(i) * sizeof(PageRef);
        // The rack count comes from the record itself, so it is checked against the real block
        // size before each entry is read.
        if (GetHandleSize(lib) < int32_t(at + sizeof(PageRef))) break;
        int32_t rackid = peek<int32_t>(HandlePtr(lib), at + offsetof(PageRef, recordid));
        Handle rack{};
        CHECKERR(reader.get(reader.project, rackid, &rack), "lowclut");
        int32_t resid = findinrack(rack, kClutType, id);
        // A rack without the table is given back before the next is fetched, so one rack at most
        // is held during the search.
        if (!resid) {
            CHECKERR(reader.put(reader.project, rackid), "lowclut");
            continue;
        }
        Handle xres{};
        CHECKERR(reader.get(reader.project, resid, &xres), "lowclut");
        Handle data{peek<uint32_t>(HandlePtr(xres), offsetof(XresObject, data))};
        Handle copy = data;
        // The byte swap is done on a copy because the record's data must keep its stored order;
        // swapped in place, it would be turned back on the next read. If copying fails, *out stays
        // nil, the records are still given back and the answer is 0, so `getclut` tries its next
        // source.
        if (HandleValid(data) && HandToHand(&copy) == noErr) {
            endianswapclut(HandlePtr(copy), uint32_t(GetHandleSize(copy)), 0);
            newseed(copy);
            *out = copy;
        }
        CHECKERR(reader.put(reader.project, resid), "lowclut");
        CHECKERR(reader.put(reader.project, rackid), "lowclut");
        CHECKERR(reader.put(reader.project, kDirectoryRecord), "lowclut");
        return *out ? 1 : 0;
    }
    CHECKERR(reader.put(reader.project, kDirectoryRecord), "lowclut");
    return 0;
}

// Binds `readclut` to the record store. The reader carries the project as a plain pointer, so both
// lambdas cast it back to the type passed in here.
int16_t lowclut(ProjectContext* project, int16_t id, Handle* out) {
    const RecordReader reader{
        project,
        [](void* p, int32_t record, Handle* h) { return getvir(static_cast<ProjectContext*>(p), record, h); },
        [](void* p, int32_t record) { return putvir(static_cast<ProjectContext*>(p), record); }};
    return readclut(reader, id, out);
}

// The 0 is no error code: `getclut` passes it on to say that the id was not found and a default
// table stands in.
int16_t defaultclut(Handle* out) {
    int16_t def = defclutid();
    Handle app = GetAppResourceHandle(kClutType, def);
    if (HandleValid(app)) {
        endianswapclut(HandlePtr(app), uint32_t(GetHandleSize(app)), 0);
        *out = app;
    } else {
        // Without the application's own table, the standard one of the depth serves.
        *out = GetCTable(def == 1002 ? 2 : def == 1001 ? 4 : 8);
    }
    newseed(*out);
    return 0;
}

// The project's own table wins over one with the same id in the shared project, and the default
// comes last. 1 means the id was found, 0 that *out is the default.
int16_t getclut(ProjectContext* project, int16_t id, Handle* out) {
    if (project && lowclut(project, id, out)) return 1;
    if (mainglobals.recordstore.sharedproject && lowclut(mainglobals.recordstore.sharedproject, id, out))
        return 1;
    return defaultclut(out);
}

void buildpalette() {
    if (!mainglobals.rendering.hascolor) return;
    const WindRecord* w = windowseam().topwindowrecord();
    if (!w || !w->window) return;
    int16_t cardmode = palettemode(w->cardata), backmode = palettemode(w->backdata);
    // The lower mode decides between card and background, and a tie goes to the card. With card
    // mode 2 and background mode 1, the background's table is used with tolerance 0x1000.
    int16_t mode = cardmode <= backmode ? cardmode : backmode;
    Handle table = cardmode <= backmode ? w->cardclut : w->backclut;
    if (!HandleValid(table)) return;
    // These values serve mode 2 and modes without a case below.
    int16_t usage = pmTolerant, tolerance = 0x2000;
    switch (mode) {
    case 0:
        tolerance = 0;
        break;
    case 1:
        tolerance = 0x1000;
        break;
    case 3:
        tolerance = 0x4000;
        break;
    case 4:
        usage = pmCourteous, tolerance = 0;
        break;
    default:
        break;
    }
    if (!HandleValid(mainglobals.rendering.palette256)) {
        mainglobals.rendering.palette256 = NewHandleClear(kPaletteEntries * int32_t(sizeof(ColorInfo)));
        if (!mainglobals.rendering.palette256) return;
    }
    int16_t count = CTabCount(table);
    // Entries past the end of the table are black, so a 16-colour table fills entries 0 to 15 and
    // the rest of the palette is black.
    auto entryof = [&](int16_t i) {
        RGBColor c{0, 0, 0};
        if (i < count) CTabEntry(table, i, &c);
        return c;
    };
    ColorInfo first;
    std::memcpy(&first, HandlePtr(mainglobals.rendering.palette256), sizeof first);
    // All entries are written with one usage and one tolerance, so the first entry answers for the
    // whole palette; only the colours need comparing one by one.
    bool same = first.ciUsage == usage && first.ciTolerance == tolerance;
    for (int16_t i = 0; same && i < kPaletteEntries; i++) {
        ColorInfo ci;
        std::memcpy(&ci, HandlePtr(mainglobals.rendering.palette256) + i * sizeof(ColorInfo), sizeof ci);
        RGBColor c = entryof(i);
        same = ci.ciRGB.red == c.red && ci.ciRGB.green == c.green && ci.ciRGB.blue == c.blue;
    }
    if (same) return;
    for (int16_t i = 0; i < kPaletteEntries; i++) {
        ColorInfo ci{entryof(i), usage, tolerance, {0, 0, 0}};
        std::memcpy(HandlePtr(mainglobals.rendering.palette256) + i * sizeof(ColorInfo), &ci, sizeof ci);
    }
    if (mainglobals.rendering.allowpalettes)
        windowseam().ActivatePalette(w->window);
    else
        windowseam().SetScreenColors(table);
}

// Works on the descriptor's window record by reference, so the new table handle lands in the
// descriptor too. An object that is neither card nor background gives kErrBadParameter, and no
// usable table gives kErrNoMemory, both before anything is changed.
int16_t applyclut(ObjectDescriptor* desc, int32_t id) {
    const bool back = desc->kind == kObjectBackground;
    if (!back && desc->kind != kObjectCard) return kErrBadParameter;
    WindRecord& w = desc->wind;
    Handle table{};
    getclut(w.path, int16_t(id), &table);
    if (!HandleValid(table)) return kErrNoMemory;
    Handle& own = back ? w.backclut : w.cardclut;
    const Handle spots = back ? w.backspots : w.cardspots;
    // The spots' colour indexes move to the nearest colours of the new table, drawn through it.
    const CTabHandle saved = mainglobals.rendering.curclut;
    // `addsearch` builds its device from curclut, so the new table must be in place first. The
    // remapping also needs the old colours in `own`, so it has to run before they are overwritten
    // below.
    mainglobals.rendering.curclut = table;
    addsearch(1);
    if (HandleValid(own) && HandleValid(spots)) changecolor(spots, 0, spotcount(spots), own);
    delsearch(1);
    mainglobals.rendering.curclut = saved;
    // The window record's table takes the new colours in place, so every copy of the record sees them.
    const Size n = GetHandleSize(table);
    if (HandleValid(own)) {
        SetHandleSize(own, n);
        if (MemError() == noErr) std::memcpy(HandlePtr(own), HandlePtr(table), size_t(n));
    } else {
        // A new handle is known only to this copy of the record until `putwind` hands the record
        // over below.
        own = NewHandle(n);
        if (HandleValid(own)) std::memcpy(HandlePtr(own), HandlePtr(table), size_t(n));
    }
    DisposeCTable(table);
    const Handle record = back ? w.backdata : w.cardata;
    const size_t at = back ? offsetof(BackObject, clutid) : offsetof(CardObject, clutid);
    if (HandleValid(record) && GetHandleSize(record) >= Size(at + sizeof id))
        std::memcpy(HandlePtr(record) + at, &id, sizeof id);
    // The record keeps the id and the remapped spots.
    checkerr(changevir(w.path, back ? w.backid : w.cardid), "mainRT_clut", "applyclut", __LINE__);
    if (w.window) {
        // The record goes back first because `buildpalette` reads the top window's record through
        // the seam; the redraw follows once the palette is up to date.
        windowseam().putwind(w.window, &w);
        buildpalette();
        if (mainglobals.seams.draw) mainglobals.seams.draw->drawedit(&w, nullptr);
    }
    return 0;
}

// Makes a temporary 8-bit device with curclut's colours current. The previous device is kept in a
// single slot, so calls must not nest, and each needs a `delsearch` with the same flag.
void addsearch(int16_t flag) {
    if (!flag || !mainglobals.rendering.hascolor) return;
    RenderingOwn& own = renderingown();
    own.curdev = GetGDevice();
    PixMapHandle port = GetPortPixMap(currport());
    PixMap pm{};
    if (port) {
        pm.baseAddr = port->baseAddr;
        pm.rowBytes = port->rowBytes;
        pm.rowBytesLong = PixRowBytes(port);
        pm.bounds = port->bounds;
    }
    // The flag bit in rowBytes is what marks the structure as a PixMap rather than a BitMap.
    pm.rowBytes = int16_t(pm.rowBytes | kPixMapFlag);
    pm.pixelSize = 8;
    pm.cmpCount = 1;
    pm.cmpSize = 8;
    // Resolutions are 16.16 fixed-point numbers, so 72 dots per inch is 72 << 16.
    pm.hRes = pm.vRes = 72 << 16;
    pm.pmTable = HandleValid(mainglobals.rendering.curclut) ? mainglobals.rendering.curclut : GetCTable(8);
    own.glodev = NewGDevice(&pm);  // takes its own copy of the table
    if (pm.pmTable != mainglobals.rendering.curclut) DisposeCTable(pm.pmTable);
    MakeITable(own.glodev, 4);
    SetGDevice(own.glodev);
    restcolor();
}

void delsearch(int16_t flag) {
    if (!flag || !mainglobals.rendering.hascolor) return;
    RenderingOwn& own = renderingown();
    // The former device becomes current before the temporary one is disposed, so the current
    // device never refers to a disposed one.
    SetGDevice(own.curdev);
    DisposeGDevice(own.glodev);
    own.glodev = 0;
    restcolor();
}

void checkwindowalpha(const WindRecord* record) {
    WindowSeam& ws = windowseam();
    if (!record || !record->window || !ispalettestyle(ws.windowstylecode(record->window))) return;
    // A paletteopacity of 0 leaves the window's alpha alone, even when the window has a
    // translucency of its own.
    if (mainglobals.rendering.paletteopacity == 0) return;
    if (ws.mouseinstructure(record->window)) return;
    int16_t own = 0;
    bool usesopacity = false;
    ws.windowtranslucency(record->window, &own, &usesopacity);
    int16_t p = usesopacity ? mainglobals.rendering.paletteopacity : own;
    // The setting is a percentage of transparency: 30 gives an alpha of 0.7, and 0 is fully
    // opaque.
    ws.SetWindowAlpha(record->window, float(100 - p) * 0.01f);
}

void checkpalettealpha() {
    WindowSeam& ws = windowseam();
    if (ws.inbackground() || !IsValidPort(currport())) return;
    WindowRef under = ws.windowundermouse();
    for (int16_t i = 0; i < ws.windowcount(); i++) {
        const WindRecord* r = ws.windowrecord(i);
        if (!r || !r->window || !ispalettestyle(ws.windowstylecode(r->window))) continue;
        float alpha = ws.GetWindowAlpha(r->window);
        int16_t own = 0;
        bool usesopacity = false;
        ws.windowtranslucency(r->window, &own, &usesopacity);
        float want;
        // Only windows that follow the global setting turn opaque under the mouse; one with its
        // own translucency keeps it wherever the mouse is.
        if (usesopacity)
            want = r->window == under ? 1.0f : float(100 - mainglobals.rendering.paletteopacity) * 0.01f;
        else
            want = float(100 - own) * 0.01f;
        if (want != alpha) ws.SetWindowAlpha(r->window, want);
    }
}

// Draws a run of text and, when groups are shown and the port's face has the group bit, a grey
// line beneath it. The length is capped at 32767 because `DrawText` takes a 16-bit count.
void PmainRTdrawgrouproc(int32_t offset, int32_t length, const uint8_t* text, Handle terec) {
    Point start;
    GetPen(&start);
    int16_t n = int16_t(length > 32767 ? 32767 : length);
    DrawText(text, int16_t(offset), n);
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(currport(), &font, &size, &face);
    if (!mainglobals.rendering.showgroups || !(face & kGroupFace)) return;
    if (offset == 1 || (text && text[0] == 13)) return;
    Point end;
    GetPen(&end);
    PenState saved;
    GetPenState(&saved);
    penstandard(GetQDGlobalsGray);
    PenSize(2, 2);
    // The pen hangs below its position, so with a baseline at 100 the 2-pixel line covers rows 102
    // and 103.
    MoveTo(start.h, int16_t(start.v + 2));
    Line(TextWidth(text, int16_t(offset), n), 0);
    SetPenState(&saved);
    // The pen has to finish at the end of the text, where the next run starts, not at the end of
    // the line.
    MoveTo(end.h, end.v);
}

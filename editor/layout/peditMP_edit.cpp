// The layout window's Edit menu, undo and the object clipboard (see peditMP_edit.h).
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_spotutil.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_select.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_pasteclut.h"
#include "editor/layout/peditMP_pict.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/toolbox/Windows.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/picturesio/spotpictRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
// The string lists of the Edit menu's texts and messages.
constexpr int16_t kLayoutTexts = 1004, kEditorTexts = 1000, kRedoTexts = 1007;
constexpr int16_t kUndoText = 3, kCantUndoText = 4, kRedoText = 12, kCantRedoText = 13;
constexpr int16_t kNoMemoryToCopy = 20, kNoMemoryToPaste = 21, kNoMemoryForPicture = 64,
                  kPictureTooLarge = 33, kAddPastedColours = 31;
// The multicolumn flag of list fields.
constexpr int32_t kMulticolumn = 0x40000000;
// No graphics exporter for the picture's TIFF.
constexpr int16_t kNoTiffExporter = -3002;

bool selected(Handle list, int32_t i) {
    return peek16(spotat(list, i), spotselectoff) != 0;
}
bool inclass(Handle list, int32_t i, int16_t cls) {
    return cls == kClassAll || (cls == kClassSelected) == selected(list, i);
}
bool anyselected(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++)
        if (selected(list, i)) return true;
    return false;
}

// A handle that exists for the list kept in the slot: made empty when missing.
Handle ensure(Handle* slot) {
    if (!HandleIsLive(*slot)) *slot = myNewHandle(0);
    return *slot;
}

// What the Edit commands work on: the open field's text, the open text graphic's, the bitmap being
// painted, else the layer objects.
enum class Target { objects, field, graphic, bitmap };
Target target() {
    if (openfield().index >= 0 && openfield().record) return Target::field;
    if (opengraph().index >= 0 && opengraph().record) return Target::graphic;
    if (openbmap().index >= 0 && HandleIsLive(openbmap().spots)) return Target::bitmap;
    return Target::objects;
}
// The live record of the open field or text graphic.
WEReference openrecord() {
    return target() == Target::field ? openfield().record : opengraph().record;
}
bool textopen() {
    return target() == Target::field || target() == Target::graphic;
}
// The pixel data of the bitmap being painted.
Handle paintbits() {
    const OpenObject& b = openbmap();
    if (b.index < 0 || b.index >= GetHandleSize(b.spots) / kSpot) return nilhandle;
    return peekhandle(HandlePtr(b.spots) + b.index * kSpot, spotdataoff);
}

// The card view in card coordinates.
Rect viewincard() {
    const Rect v = cardview();
    const Point tl = cardpoint(Point{v.top, v.left}), br = cardpoint(Point{v.bottom, v.right});
    return Rect{tl.v, tl.h, br.v, br.h};
}

// Invalidates the areas of objects [first, end) of the list, or of its selected ones, in the layout
// window (card coordinates).
void invalrange(Handle list, int32_t first, int32_t end, bool onlyselected) {
    if (!IsValidWindowRef(layoutstate().window)) return;
    clipup();
    for (int32_t i = first; i < end && i < listcount(list); i++)
        if (!onlyselected || selected(list, i)) pellamy::invalspot(list, int16_t(i));
    clipdown();
}
void invalselection(Handle list) {
    invalrange(list, 0, listcount(list), true);
}
void invalview() {
    if (!IsValidWindowRef(layoutstate().window)) return;
    Rect v = cardview();
    InvalWindowRect(layoutstate().window, &v);
}

// After a change to the open text: a multicolumn list field is set up as a table again; the open
// object is drawn again.
void textchanged() {
    if (target() == Target::field)
        calfieldrect(openfield().spots);
    else
        calgraphrect(opengraph().spots);
    const OpenObject& o = target() == Target::field ? openfield() : opengraph();
    if (target() == Target::field && o.index < GetHandleSize(o.spots) / kSpot) {
        SpotRecord spot;
        std::memcpy(&spot, HandlePtr(o.spots) + o.index * kSpot, sizeof spot);
        if ((spot.style == spotlistfield || spot.style == spotscrollinglist) && (spot.flags & kMulticolumn))
            initable(&spot, o.record);
    }
    invalrange(o.spots, o.index, o.index + 1, false);
}

// A field's or text graphic's live record in the canvas's cache goes with the object.
void forgetlive(Handle list, int32_t i) {
    SpotRecord spot;
    std::memcpy(&spot, spotat(list, i), sizeof spot);
    if (spot.kind == spotfieldkind || spot.style == spottextgraphic) weqcut(list, &spot);
}

void deselectall(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++) poke16(spotat(list, i), spotselectoff, 0);
}

// Moves object i by (dv, dh) without scaling its contents.
void offsetspot(Handle list, int32_t i, int16_t dv, int16_t dh) {
    Rect r;
    std::memcpy(&r, spotat(list, i) + spotboundsoff, sizeof r);
    OffsetRect(&r, dh, dv);
    mapspot(list, i, r, 0);
}

// Gives objects [first, end) new ids, in order, above every id of the list.
void renumber(Handle list, int32_t first) {
    for (int32_t i = first; i < listcount(list); i++) poke32(spotat(list, i), spotidoff, nextspotid(list));
}

// The byte size of the flavour on the system clipboard, 0 when it holds none.
Size scrapsize(ScrapFlavorType type) {
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    Size size = 0;
    return GetScrapFlavorSize(scrap, type, &size) == noErr ? size : 0;
}

// Remembers the system clipboard after the editor wrote to it, so that it is not read back as new.
void SaveScrapSeed() {
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    editorglobals.shell.scrapcount = scrap;
}

// The clipboard colour table becomes a copy of the layer's current one.
void keepclut() {
    EditorLayoutState& st = layoutstate();
    if (HandleIsLive(st.clipclut)) DisposeHandle(st.clipclut);
    st.clipclut = nilhandle;
    if (HandleIsLive(st.pen.clut)) handtonewh(st.pen.clut, &st.clipclut);
    st.clipfrompicture = 0;
}

}  // namespace

int32_t nextspotid(Handle list) {
    int32_t top = kFirstObjectId - 1;
    for (int32_t i = 0; i < listcount(list); i++) top = std::max(top, peek32(spotat(list, i), spotidoff));
    return top + 1;
}

int16_t copyspot(Handle source, Handle destination, int16_t cls) {
    if (!HandleIsLive(destination)) return nilHandleErr;
    const int32_t n = listcount(source);
    Handle picked = myNewHandle(0);
    if (!picked) return memFullErr;
    for (int32_t i = 0; i < n; i++) {
        if (!inclass(source, i, cls)) continue;
        const int32_t at = GetHandleSize(picked);
        SetHandleSize(picked, at + kSpot);
        if (MemError() != noErr) {
            DisposeHandle(picked);
            return memFullErr;
        }
        std::memcpy(HandlePtr(picked) + at, spotat(source, i), kSpot);
    }
    // The records picked share their blocks with the source until the copy replaces them.
    const Handle shallow = picked;
    if (int16_t err = pellamy::dupespot(&picked)) {
        DisposeHandle(shallow);
        return err;
    }
    if (picked != shallow) DisposeHandle(shallow);
    const int32_t at = GetHandleSize(destination), add = GetHandleSize(picked);
    SetHandleSize(destination, at + add);
    if (MemError() != noErr) {
        pellamy::dumpspot(picked);
        return memFullErr;
    }
    std::memcpy(HandlePtr(destination) + at, HandlePtr(picked), size_t(add));
    DisposeHandle(picked);
    return noErr;
}

namespace {

// Moves record i of the list into `into`, with what lives for it on screen forgotten, and closes the
// gap it leaves.
void takeout(Handle list, int32_t i, uint8_t* into) {
    std::memcpy(into, spotat(list, i), kSpot);
    forgetlive(list, i);
    const int32_t n = listcount(list);
    if (const int32_t after = n - i - 1; after > 0)
        std::memmove(spotat(list, i), spotat(list, i) + kSpot, size_t(after) * size_t(kSpot));
    SetHandleSize(list, (n - 1) * kSpot);
}

}  // namespace

int16_t dumpspot(Handle list, int16_t cls) {
    if (!HandleIsLive(list)) return noErr;
    Handle gone = myNewHandle(0);
    if (!gone) return memFullErr;
    for (int32_t i = listcount(list) - 1; i >= 0; i--) {
        if (!inclass(list, i, cls)) continue;
        const int32_t at = GetHandleSize(gone);
        SetHandleSize(gone, at + kSpot);
        if (MemError() != noErr) break;
        takeout(list, i, HandlePtr(gone) + at);
    }
    pellamy::dumpspot(gone);
    return MemError();
}

void squashutil(Handle list, int32_t index) {
    if (index < 0 || index >= listcount(list)) return;
    decodespot(list, index);
    invalrange(list, index, index + 1, false);
    Handle gone = myNewHandle(kSpot);
    if (!gone) return;
    takeout(list, index, HandlePtr(gone));
    pellamy::dumpspot(gone);
}

void killobjects() {
    EditorLayoutState& st = layoutstate();
    dumpspot(st.undocopy, kClassAll);
    dumpspot(st.objectclip, kClassAll);
    if (HandleIsLive(st.paintundobits)) DisposeHandle(st.paintundobits);
    st.paintundobits = nilhandle;
    if (HandleIsLive(st.clipclut)) DisposeHandle(st.clipclut);
    st.clipclut = nilhandle;
    st.undostate = kUndoNone;
}

void spotdo(Handle list) {
    EditorLayoutState& st = layoutstate();
    if (nomemory(2 * sizespot(list, kClassAll))) {
        st.undostate = kUndoNone;
        return;
    }
    st.undostate = kUndoSaved;
    st.undowindow = st.window;
    if (textopen()) return;
    if (target() == Target::bitmap) {
        st.paintundophase = 0;
        st.paintundowindow = st.window;
        const Handle bits = paintbits();
        if (!HandleIsLive(bits)) return;
        if (HandleIsLive(st.paintundobits)) DisposeHandle(st.paintundobits);
        st.paintundobits = nilhandle;
        handtonewh(bits, &st.paintundobits);
        return;
    }
    st.undophase = 0;
    dumpspot(ensure(&st.undocopy), kClassAll);
    copyspot(list, st.undocopy, kClassAll);
}

void spotnodo(Handle list) {
    EditorLayoutState& st = layoutstate();
    st.undostate = kUndoSaved;
    st.undowindow = st.window;
    if (textopen()) {
        WEUndo(openrecord());
        textchanged();
        return;
    }
    if (target() == Target::bitmap) {
        // The painted pixels and the saved ones change places inside their handles: the object and the
        // runtime's painting go on with the handle they hold, so that the strokes after an undo land in
        // the bitmap shown. The saved copy was made of these pixels, so the two are of one size.
        const Handle bits = paintbits();
        if (!HandleIsLive(bits) || !HandleIsLive(st.paintundobits)) return;
        const Size n = GetHandleSize(bits);
        if (GetHandleSize(st.paintundobits) != n) return;
        std::swap_ranges(HandlePtr(bits), HandlePtr(bits) + n, HandlePtr(st.paintundobits));
        // The selection, the lasso and the typed text belonged to the pixels given up.
        PaintState& paint = ::mainglobals.rendering.paint;
        paint.selecting = paint.lassoing = paint.texting = paint.newselect = 0;
        st.paintundophase = int16_t(st.paintundophase ? 0 : 1);
        drawopenbmap(openbmap().spots);
        invalview();
        return;
    }
    Handle held = myNewHandle(0);
    if (!held) return;
    ensure(&st.undocopy);
    copyspot(list, held, kClassAll);
    dumpspot(list, kClassAll);
    copyspot(st.undocopy, list, kClassAll);
    dumpspot(st.undocopy, kClassAll);
    copyspot(held, st.undocopy, kClassAll);
    dumpspot(held, kClassAll);
    DisposeHandle(held);
    st.undophase = int16_t(st.undophase ? 0 : 1);
    invalview();
}

void writedesk(Handle list) {
    if (nomemory(2 * sizespot(list, kClassAll))) {
        domessage(kLayoutTexts, kNoMemoryForPicture, kStopAlert);
        return;
    }
    Handle picked = myNewHandle(0);
    if (!picked) return;
    copyspot(list, picked, kClassSelected);
    PicHandle picture = spotopic(picked);
    dumpspot(picked, kClassAll);
    DisposeHandle(picked);
    ClearCurrentScrap();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    putPICTonScrapAndKill(scrap, picture);
    SaveScrapSeed();
}

int16_t putPICTonScrapAndKill(ScrapRef scrap, Handle picture) {
    if (!HandleIsLive(picture)) return 0;
    int16_t result = 0;
    const OSStatus put = PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone,
                                        GetHandleSize(picture), HandlePtr(picture));
    if (put != noErr) {
        result = int16_t(put);
    } else {
        std::string tiff;
        if (PictureToTIFF(picture, &tiff) != noErr) {
            result = kNoTiffExporter;
        } else if (const OSStatus t = PutScrapFlavor(scrap, kScrapFlavorTypeTIFF, kScrapFlavorMaskNone,
                                                     Size(tiff.size()), tiff.data());
                   t != noErr) {
            result = int16_t(t);
        }
    }
    DisposeHandle(picture);
    return result;
}

int16_t readesk() {
    EditorLayoutState& st = layoutstate();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    Size size = 0;
    if (GetScrapFlavorSize(scrap, kScrapFlavorTypePicture, &size) != noErr) size = 0;
    if (size <= 0) return 0;
    if (nomemory(4 * int32_t(size))) {
        domessage(kEditorTexts, kPictureTooLarge, kStopAlert);
        return 0;
    }
    dumpspot(ensure(&st.objectclip), kClassAll);
    Handle picture = myNewHandle(size);
    if (!picture) return 0;
    Size got = size;
    if (GetScrapFlavorData(scrap, kScrapFlavorTypePicture, &got, HandlePtr(picture)) != noErr) got = 0;
    SetHandleSize(picture, got);
    st.clipfrompicture = 0;
    Handle objects = got > 0 ? pedit::pictospot(picture) : nilhandle;
    DisposeHandle(picture);
    // The colour table the objects were read through (the one a pixel map of the picture brought,
    // else the default one) travels with them, so that a paste maps their colours to the card's or
    // offers the picture's table to the project.
    if (HandleIsLive(st.clipclut)) DisposeHandle(st.clipclut);
    st.clipclut = nilhandle;
    const Handle read = ::mainglobals.commands.clipclut;
    if (HandleIsLive(objects) && HandleIsLive(read) && GetHandleSize(read) > 0)
        handtonewh(read, &st.clipclut);
    if (HandleIsLive(objects)) {
        copyspot(objects, st.objectclip, kClassAll);
        pellamy::dumpspot(objects);
    }
    return listcount(st.objectclip) == 0 ? 1 : 0;
}

void spotcut(Handle list) {
    EditorLayoutState& st = layoutstate();
    killall();
    spotdo(list);
    if (textopen()) {
        WECut(openrecord());
        SetWERecDirtyFlag(openrecord(), 1);
        textchanged();
        SaveScrapSeed();
        return;
    }
    if (target() != Target::objects) return;
    writedesk(list);
    descriptspot(list);
    copyspot(list, ensure(&st.objectclip), kClassSelected);
    invalselection(list);
    dumpspot(list, kClassSelected);
    keepclut();
}

void spotcopy(Handle list) {
    EditorLayoutState& st = layoutstate();
    if (nomemory(2 * sizespot(list, kClassAll))) {
        domessage(kLayoutTexts, kNoMemoryToCopy, kStopAlert);
        return;
    }
    killall();
    if (textopen()) {
        WECopy(openrecord());
        SaveScrapSeed();
        return;
    }
    if (target() != Target::objects) return;
    writedesk(list);
    copyspot(list, ensure(&st.objectclip), kClassSelected);
    keepclut();
}

void spotclear(Handle list) {
    spotdo(list);
    if (textopen()) {
        WEDelete(openrecord());
        SetWERecDirtyFlag(openrecord(), 1);
        textchanged();
        return;
    }
    if (target() != Target::objects) return;
    descriptspot(list);
    invalselection(list);
    dumpspot(list, kClassSelected);
}

void spotpaste(Handle list) {
    EditorLayoutState& st = layoutstate();
    if (nomemory(2 * sizespot(st.objectclip, kClassAll))) {
        domessage(kLayoutTexts, kNoMemoryToPaste, kStopAlert);
        return;
    }
    spotdo(list);
    if (textopen()) {
        wepaste(openrecord());
        textchanged();
        return;
    }
    if (target() != Target::objects || !HandleIsLive(list)) return;
    invalselection(list);
    deselectall(list);
    const int32_t first = listcount(list);
    if (copyspot(ensure(&st.objectclip), list, kClassAll) != noErr) return;
    // Objects pasted out of sight come into the middle of the view; visible ones keep their places.
    Rect u, view = viewincard(), meet;
    pellamy::calcbounds(st.objectclip, &u, kClassAll);
    if (!SectRect(&u, &view, &meet)) {
        const int16_t dv = int16_t(((view.top + view.bottom) >> 1) - ((u.top + u.bottom) >> 1));
        const int16_t dh = int16_t(((view.left + view.right) >> 1) - ((u.left + u.right) >> 1));
        for (int32_t i = first; i < listcount(list); i++) offsetspot(list, i, dv, dh);
    }
    renumber(list, first);
    invalrange(list, first, listcount(list), false);
    // The pasted colour indexes belong to the clipboard's table: a picture's table may join the
    // project as the layer's own, else they take the nearest colours of the layer's table.
    if (HandleIsLive(st.clipclut) && GetHandleSize(st.clipclut) > 0) {
        if (!st.clipfrompicture || !dowarning(kLayoutTexts, kAddPastedColours, kCautionAlert) ||
            !addpasteclut(list, int16_t(first)))
            changecolor(list, int16_t(first), int16_t(listcount(list)), st.clipclut);
    }
}

void spotdupe(Handle list) {
    EditorLayoutState& st = layoutstate();
    if (nomemory(2 * (sizespot(list, kClassAll) + sizespot(list, kClassSelected)))) {
        domessage(kLayoutTexts, kNoMemoryToCopy, kStopAlert);
        return;
    }
    spotdo(list);
    Handle copies = myNewHandle(0);
    if (!copies) return;
    copyspot(list, copies, kClassSelected);
    Rect u;
    pellamy::calcbounds(copies, &u, kClassAll);
    const Point centre{int16_t((u.top + u.bottom) >> 1), int16_t((u.left + u.right) >> 1)};
    if (st.dupvalid) {
        st.dupdh = int16_t(centre.h - st.dupcentre.h);
        st.dupdv = int16_t(centre.v - st.dupcentre.v);
    } else {
        st.dupdh = st.dupdv = 5;
        st.dupvalid = 1;
    }
    for (int32_t i = 0; i < listcount(copies); i++) offsetspot(copies, i, st.dupdv, st.dupdh);
    invalselection(list);
    deselectall(list);
    const int32_t first = listcount(list);
    copyspot(copies, list, kClassAll);
    dumpspot(copies, kClassAll);
    DisposeHandle(copies);
    renumber(list, first);
    invalrange(list, first, listcount(list), false);
    st.dupcentre = centre;
}

void spotedit(Handle list, int16_t item) {
    EditorLayoutState& st = layoutstate();
    // The open bitmap's selection takes the clipboard items; Undo and Redo swap its pixels below.
    if (target() == Target::bitmap && (item == kEditCut || item == kEditCopy || item == kEditPaste ||
                                       item == kEditClear || item == kEditSelectAll)) {
        // The memory checks of the object commands hold for the pixels too; Cut and Copy empty the
        // clipboards and undo first, as they do for objects.
        if ((item == kEditCopy && nomemory(2 * sizespot(list, kClassAll))) ||
            (item == kEditPaste && nomemory(2 * sizespot(st.objectclip, kClassAll)))) {
            domessage(kLayoutTexts, item == kEditCopy ? kNoMemoryToCopy : kNoMemoryToPaste, kStopAlert);
            if (MenuRef edit = GetMenuHandle(kEditMenu)) spoteditflags(list, edit);
            return;
        }
        if (item == kEditCut || item == kEditCopy) killall();
        editorglobals.hooks.paint.paintedit(openbmap().spots, item);
        if (MenuRef edit = GetMenuHandle(kEditMenu)) spoteditflags(list, edit);
        return;
    }
    switch (item) {
    case kEditUndo:
        spotnodo(list);
        break;
    case kEditRedo:
        if (textopen()) {
            WERedo(openrecord());
            textchanged();
        } else {
            spotnodo(list);
        }
        break;
    case kEditCut:
        spotcut(list);
        break;
    case kEditCopy:
        spotcopy(list);
        break;
    case kEditPaste:
        spotpaste(list);
        break;
    case kEditClear:
        spotclear(list);
        break;
    case kEditDuplicate:
        spotdupe(list);
        return;
    case kEditSelectAll:
        if (textopen()) {
            textengine().WESetSelection(0, textengine().WEGetTextLength(openrecord()), openrecord());
            textchanged();
            return;
        }
        if (target() == Target::bitmap) return;
        for (int32_t i = 0; i < listcount(list); i++)
            if (!selected(list, i)) selone(list, i);
        invalselection(list);
        return;
    case kEditScripts:
        // In-place editing ends first; the object that was open stays selected.
        if (openfield().index >= 0) {
            selone(openfield().spots, openfield().index);
            putdownfield(openfield().spots);
        }
        if (opengraph().index >= 0) {
            selone(opengraph().spots, opengraph().index);
            putdowngraph(opengraph().spots);
        }
        for (int32_t i = 0; i < listcount(list); i++)
            if (selected(list, i) && codespot(list, i) != 0) break;
        return;
    case kEditInfo:
        infospot(list);
        return;
    case kEditLayerScript:
    case kEditLayerInfo: {
        const bool back = st.mirror.layer == kLayerBackground;
        const int16_t message = item == kEditLayerScript ? (back ? kMsgBgScript : kMsgOpenScript)
                                                         : (back ? kMsgBgInfo : kMsgOpenInfo);
        editorglobals.hooks.windows.runcard(message, back ? st.mirror.backid : st.mirror.cardid,
                                            st.mirror.opener);
        return;
    }
    default:
        return;
    }
    if (MenuRef edit = GetMenuHandle(kEditMenu)) spoteditflags(list, edit);
}

void spoteditflags(Handle list, MenuRef menu) {
    const EditorLayoutState& st = layoutstate();
    bool s = anyselected(list);
    bool p = listcount(st.objectclip) > 0;
    bool u = false, r = false;
    int16_t undotext = kCantUndoText, redotext = kCantRedoText;
    // A kept copy offers Undo in its first phase and Redo once it was undone.
    const auto offer = [&](int16_t phase) {
        if (phase == 0) {
            undotext = kUndoText;
            u = true;
        } else {
            redotext = kRedoText;
            r = true;
        }
    };
    const Target t = target();
    if (t == Target::field || t == Target::graphic) {
        const WEReference we = openrecord();
        int32_t start = 0, end = 0;
        textengine().WEGetSelection(&start, &end, we);
        s = s || start != end;
        p = p || scrapsize(kScrapFlavorTypeText) > 0 ||
            (t == Target::field && scrapsize(kScrapFlavorTypePicture) > 0);
        u = WEGetIndUndoInfo(1, we) != 0;
        r = WEGetIndUndoInfo(-1, we) != 0;
        if (u) undotext = kUndoText;
        if (r) redotext = kRedoText;
    } else if (t == Target::bitmap) {
        // The paint selection (the runtime's painting state) is what Cut, Copy and Clear take.
        const PaintState& paint = ::mainglobals.rendering.paint;
        s = s || paint.selecting || paint.lassoing;
        p = p || scrapsize(kScrapFlavorTypePicture) > 0;
        if (HandleIsLive(st.paintundobits) && st.paintundowindow == st.window) offer(st.paintundophase);
    } else if (st.undostate != kUndoNone && st.undowindow == st.window) {
        offer(st.undophase);
    }
    Str255 text;
    editorstring(kLayoutTexts, undotext, text);
    if (text[0]) SetMenuItemText(menu, kEditUndo, text);
    editorstring(kRedoTexts, redotext, text);
    if (text[0]) SetMenuItemText(menu, kEditRedo, text);
    comeditmenu(s, u, r, p);
    const bool editing = t != Target::objects;
    if (listcount(list) == 0) DisableMenuItem(menu, kEditSelectAll);
    if (!s && !editing) {
        DisableMenuItem(menu, kEditScripts);
        DisableMenuItem(menu, kEditInfo);
    }
    if (!editing && s) EnableMenuItem(menu, kEditDuplicate);
}

}  // namespace pellamy::pedit

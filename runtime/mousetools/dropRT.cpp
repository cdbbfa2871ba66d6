// The receive handler of card windows and the drops of the browse and pointer tools.
#include "runtime/mousetools/dropRT.h"

#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_textclip.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/newRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/dragtextRT.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/hfsflavorRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Puts the current port's drawing state back to plain: black on white, the normal pen with a black
// pattern, an empty background pattern and text drawn in OR mode.
void NormalizeColorAndPen() {
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    PenNormal();
    Pattern none{}, all{};
    std::memset(all.pat, 0xFF, sizeof all.pat);
    BackPat(&none);
    PenPat(&all);
    TextMode(srcOr);
}

constexpr char kModule[] = "dragRT";
constexpr OSType kFlavourSpot = FourCC("ZIRI"), kFlavourText = FourCC("TEXT"), kFlavourRTF = FourCC("RTF "),
                 kFlavourPicture = FourCC("PICT");
// The scratch and new-field instances' options.
constexpr uint32_t kDropInstanceOptions = 0x1000;
// The memory a pointer-tool drop wants free before each item.
constexpr int32_t kItemReserve = 30000;
// The spot drag flavour's descriptor kinds: one spot, a window whose selected spots are dragged.
constexpr int16_t kDescriptorSpot = 3, kDescriptorWindow = 6;
// A new field: centred on the drop point, and each further item this much right of and below it.
constexpr int16_t kFieldHalfWidth = 100, kFieldHalfHeight = 50, kCascade = 10;
// A window whose kind is a palette's keeps its field's selection shown.
constexpr int16_t kPaletteWindowKind = 115;
// File types a dropped file may have that the receivers tell apart.
constexpr OSType kTypeRTF = FourCC("RTF "), kTypeRTFD = FourCC("RTFD"), kTypePicture = FourCC("PICT");

DragStateRecord& ds() {
    return mousetoolsown().drag;
}

// The message as a Pascal string.
void pmessage(const char* text, Str255 out) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}

void emptyresult() {
    Handle& r = mainglobals.valuecore.resulttext;
    if (HandleIsLive(r)) SetHandleSize(r, 0);
}

// The result text of a handler that ended normally reads as true.
bool saidtrue() {
    Handle r = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(r) || GetHandleSize(r) == 0) return false;
    int16_t flag = 0;
    return handtobool(r, &flag) == 0 && flag;
}

// How a "mouseDrop" handler answered.
enum class Answer { ran, accept, ignore, stop };
struct DropReply {
    Answer answer = Answer::ran;
    int16_t err = 0;  // the script error or stop code, for doerror
    bool returnedtrue = false;
};

DropReply replyof(int16_t err) {
    DropReply r;
    r.err = err;
    if (err == kRunExitToTop) {
        const int16_t v = mainglobals.interpreter.dropverdict;
        r.answer = v == atom_accept ? Answer::accept : v == atom_ignore ? Answer::ignore : Answer::stop;
    } else if (err) {
        r.answer = Answer::stop;
    } else {
        r.returnedtrue = saidtrue();
    }
    return r;
}

DropReply sendtospot(Handle list, int16_t index, const char* text, WindowRef window) {
    Str255 m;
    pmessage(text, m);
    emptyresult();
    mainglobals.interpreter.dropverdict = 0;
    return replyof(spotsend(0, list, index, m, window));
}

DropReply sendtocard(const WindRecord& w, WindowRef window) {
    Str255 m;
    pmessage("mouseDrop", m);
    emptyresult();
    mainglobals.interpreter.dropverdict = 0;
    return replyof(w.theback ? backsend(m, window) : cardsend(m, 0, window));
}

DropReply sendtofield(Handle list, int16_t index, int32_t offset, WindowRef window) {
    char text[32];
    std::snprintf(text, sizeof text, "mouseDrop %ld", long(offset));
    return sendtospot(list, index, text, window);
}

Point dragmouse(DragRef drag) {
    Point p{0, 0};
    GetDragMouse(drag, &p, nullptr);
    return p;
}

DragAttributes dragattributes(DragRef drag) {
    DragAttributes a = 0;
    GetDragAttributes(drag, &a);
    return a;
}

// The option or control key at the mouse-down or the mouse-up of the drag.
bool dragkey(DragRef drag, uint16_t key) {
    int16_t now = 0, down = 0, up = 0;
    GetDragModifiers(drag, &now, &down, &up);
    return ((uint16_t(down) | uint16_t(up)) & key) != 0;
}

bool hasflavour(DragRef drag, DragItemRef item, OSType type) {
    FlavorFlags flags = 0;
    return GetFlavorFlags(drag, item, type, &flags) == noErr;
}

// A global point in the card coordinates of the window the record names.
Point tocardpoint(const WindRecord& w, Point global) {
    const Rect b = WindowBounds(w.window);
    const Point s{int16_t(GetControl32BitValue(w.vercontrol)), int16_t(GetControl32BitValue(w.horcontrol))};
    return Point{int16_t(global.v - b.top + s.v), int16_t(global.h - b.left + s.h)};
}

// The drop caret hidden.
void hidecaret() {
    DragStateRecord& d = ds();
    if (d.targetrec && d.caretoffset != -1) weDrawCaret(d.caretoffset, d.targetrec);
    d.caretoffset = -1;
}

void invalfields(Handle list, int16_t index) {
    const AppShellState& a = mainglobals.appshell;
    invalspot(list, index);
    if (a.openfield >= 0 && a.openfieldlist) invalspot(a.openfieldlist, a.openfield);
}

// ---- the browse tool: text into fields ----

// The collected text of a drop: its characters, style runs, embedded objects, paragraph formats and
// rulers.
struct Collected {
    Handle text{}, styl{}, soup{}, paras{}, rulers{};
    ~Collected() {
        for (Handle h : {text, styl, soup, paras, rulers}) DisposeHandle(h);
    }
};
constexpr OSType kFlavourParagraphs = FourCC("WEpf"), kFlavourRulers = FourCC("WEru");

// Every item collected into a scratch instance, then copied out; false when an item failed (the
// item's error reported) or nothing could be made.
bool collectdrop(DragRef drag, bool rtf, bool objects, Collected* out) {
    LongRect none{0, 0, 0, 0};
    WEReference scratch = 0;
    if (WENew(&none, &none, kDropInstanceOptions, &scratch) != noErr || !scratch) return false;
    WEFeatureFlag(featureNoRecalc, 1, scratch);
    // Pictures and links of the dragged text come along only for a target that allows objects.
    if (objects) {
        textengine().SetAllowObjectsFlag(scratch, true);
        WEInstallObjectHandlers(scratch);
    }
    uint16_t count = 0;
    CountDragItems(drag, &count);
    for (uint16_t i = 1; i <= count; i++) {
        if (rtf) {
            const int32_t end = WEGetTextLength(scratch);
            WESetSelection(end, end, scratch);
        }
        const int16_t err =
            rtf ? CollectOneRTFItemIntoWERec(drag, i, scratch) : CollectOneDraggedTextItem(drag, i, scratch);
        if (err) {
            WEDispose(scratch);
            doerror(err);
            return false;
        }
    }
    out->text = NewHandle(0);
    out->styl = NewHandle(0);
    out->soup = NewHandle(0);
    out->paras = NewHandle(0);
    out->rulers = NewHandle(0);
    const int32_t length = WEGetTextLength(scratch);
    OSErr err = WECopyRange(0, length, out->text, out->styl, out->soup, scratch);
    if (!err) err = WEStreamRange(0, length, kFlavourParagraphs, 0, out->paras, scratch);
    if (!err) err = WEStreamRange(0, length, kFlavourRulers, 0, out->rulers, scratch);
    WEDispose(scratch);
    return err == noErr;
}

// Sends the drop to the field and reads its handler's answer. True when the dropped data is to go
// into the field; otherwise *outcome is what the drop answers (an error is reported when `report`).
bool fieldtakesdrop(WindowRef window, Handle list, int16_t index, bool open, DragAttributes attributes,
                    bool report, bool* outcome) {
    DragStateRecord& d = ds();
    AppShellState& a = mainglobals.appshell;
    const int32_t wasopen = a.openfield;
    const Handle wasopenlist = a.openfieldlist;
    const DropReply r = sendtofield(list, index, d.insertposition, window);
    bool insert = false;
    *outcome = false;
    switch (r.answer) {
    case Answer::accept:
        insert = true;
        break;
    case Answer::ignore:
        *outcome = true;
        break;
    case Answer::stop:
        invalfields(list, index);
        hidecaret();
        if (report) doerror(r.err);
        return false;
    case Answer::ran:
        if (r.returnedtrue)
            *outcome = true;
        else
            insert = true;
        break;
    }
    if (open && (a.openfield != wasopen || a.openfieldlist != wasopenlist)) {
        invalfields(list, index);
        *outcome = true;
        return false;
    }
    if (a.openfield >= 0 && d.caretoffset != -1) {
        if (a.openfieldlist) invalspot(a.openfieldlist, a.openfield);
        hidecaret();
    }
    if (!insert) {
        invalfields(list, index);
        return false;
    }
    if (attributes & kDragHasLeftSenderWindow) hiliteremoval();
    return true;
}

// Whether a drag out of the open field, dropped back into it (`open`), lands on the field's own
// selection, which refuses the drop; otherwise *move is set when the drop moves what is dragged (the
// option key copies it).
bool refusedmove(DragRef drag, DragAttributes attributes, bool open, bool* move) {
    const DragStateRecord& d = ds();
    if (!open || !(attributes & kDragInsideSenderWindow) || d.isspot) return false;
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, mainglobals.appshell.openfieldtext);
    if (start != end && d.insertposition >= start && d.insertposition <= end) return true;
    *move = !dragkey(drag, kDragOptionKey);
    return false;
}

// Where a drop goes in the open field: the offset to insert at, and whether the drop is one undoable
// step.
struct FieldDrop {
    int32_t at = 0;
    bool group = false;
};

// Readies the field for the drop at the drop caret. A move is one undoable step when the field keeps
// undo (the removal and the insertion together), begun here, and the offset allows for the dragged
// text's removal. A field that is not open is opened (and marked changed when `markchanged`). False
// when the step cannot begin or the field cannot be opened.
bool openfordrop(WindowRef window, Handle list, int16_t index, bool open, bool move, bool markchanged,
                 FieldDrop* to) {
    AppShellState& a = mainglobals.appshell;
    to->at = ds().insertposition;
    to->group = move && WEFeatureFlag(featureUndo, weBitTest, a.openfieldtext) == 1;
    if (to->group && WEBeginAction(a.openfieldtext) != noErr) return false;
    if (move) {
        invalspot(list, index);
        weAdjustInsertPtForMove(&to->at);
    }
    if (!open) {
        if (a.openfield >= 0) putdownfield();
        if (putupfield(window, list, index) || a.openfield < 0 || !a.openfieldtext) return false;
        if (markchanged) {
            a.openfieldchanged = 1;
            SetWERecDirtyFlag(a.openfieldtext, 1);
        }
        invalspot(a.openfieldlist, a.openfield);
    }
    return true;
}

// The text or styled-text drop into the field under the mouse.
bool textdropintofield(WindowRef window, DragRef drag, bool rtf) {
    DragStateRecord& d = ds();
    AppShellState& a = mainglobals.appshell;
    Handle list{};
    int16_t index = -1;
    uint32_t we = 0;
    const Point mouse = dragmouse(drag);
    const bool open = DragIsInOpenField(mouse, &list, &index, &we);
    const bool other = !open && DragIsInOtherField(mouse, &list, &index, &we);
    if ((!open && !other) || !d.canaccept || (open && d.insertposition < 0)) return false;
    SetPort(GetWindowPort(window));
    NormalizeColorAndPen();
    const DragAttributes attributes = dragattributes(drag);
    bool move = false;
    if (refusedmove(drag, attributes, open, &move)) return false;
    Collected c;
    if (!collectdrop(drag, rtf, spothasflag(&d.targetobj, spotflagallowobjects), &c)) return false;
    if (GetHandleSize(c.text) == 0) return false;
    bool outcome = false;
    if (!fieldtakesdrop(window, list, index, open, attributes, true, &outcome)) return outcome;
    FieldDrop to;
    if (!openfordrop(window, list, index, open, move, false, &to)) return false;
    const int32_t at = to.at;
    const bool group = to.group;
    const WEReference field = a.openfieldtext;
    // An instance made only to show the drop caret lacks the handlers of the objects that may come.
    if (spothasflag(&d.targetobj, spotflagallowobjects)) WEInstallObjectHandlers(field);
    WESetSelection(at, at, field);
    if (rtf) setParsingRTF(1);
    HLock(c.text);
    const OSErr err = WEInsertFormattedText(HandlePtr(c.text), int32_t(GetHandleSize(c.text)), c.styl, c.soup,
                                            c.paras, c.rulers, field);
    HUnlock(c.text);
    if (rtf) setParsingRTF(0);
    if (group) WEEndAction(weAKDrag, field);
    if (err) return false;
    a.openfieldchanged = 1;
    SetWERecDirtyFlag(field, 1);
    if (!rtf) {
        int32_t start = 0, end = 0;
        WEGetSelection(&start, &end, field);
        WESetSelection(at, end, field);
    }
    if (window != a.currwind.window && WindowKind(window) != kPaletteWindowKind) {
        WEFeatureFlag(featureOutlineInactive, 1, field);
        WEDeactivate(field);
    }
    WECalText(field);
    if (rtf) WESelView(field);
    invalspot(a.openfieldlist, a.openfield);
    return true;
}

// The drop offered as "mouseDrop" to the target field, spot or card when it carries a favourite flavour.
bool favouritedrop(WindowRef window) {
    DragStateRecord& d = ds();
    if (!d.isfavorite || !d.canaccept) return false;
    DropReply r;
    if (d.targetrec && d.targetq && d.targetidx >= 0)
        r = sendtofield(d.targetq, d.targetidx, d.insertposition, window);
    else if (d.targetq && d.targetidx >= 0)
        r = sendtospot(d.targetq, d.targetidx, "mouseDrop", window);
    else
        r = sendtocard(d.targetdesk, window);
    switch (r.answer) {
    case Answer::accept:
    case Answer::ignore:
    case Answer::ran:
        return true;
    case Answer::stop:
        if (r.err != kRunExitToTop || mainglobals.interpreter.dropverdict != atom_refuse) doerror(r.err);
        return false;
    }
    return false;
}

// ---- the pointer tool ----

// The field of an item: 200 by 100 centred on the drop point, cascaded by the item's number.
Rect droppedfieldrect(Point drop, uint16_t index) {
    const int16_t step = int16_t(kCascade * (index - 1));
    return Rect{int16_t(drop.v - kFieldHalfHeight + step), int16_t(drop.h - kFieldHalfWidth + step),
                int16_t(drop.v + kFieldHalfHeight + step), int16_t(drop.h + kFieldHalfWidth + step)};
}

// A text instance laid out for the field rectangle.
WEReference fieldinstance(const Rect& r) {
    const int16_t bar = mainglobals.appshell.scrollbarwidth;
    LongRect view{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1 - bar};
    LongRect dest{r.top + 1, r.left + 3, r.bottom, r.right - bar};
    WEReference we = 0;
    if (WENew(&dest, &view, kDropInstanceOptions, &we) != noErr) return 0;
    return we;
}

// The receiving list and record of the target window: the background's while it is edited.
Handle targetlist(const WindRecord& w) {
    return w.theback ? w.backspots : w.cardspots;
}
int32_t targetrecord(const WindRecord& w) {
    return w.theback ? w.backid : w.cardid;
}

// Appends the spot to the list; its index, or -1 when memory is short.
int16_t appendspot(Handle list, const SpotRecord* s) {
    const int16_t index = spotcount(list);
    SetHandleSize(list, Size(index + 1) * Size(sizeof(SpotRecord)));
    if (MemError() != noErr || spotcount(list) != index + 1) return -1;
    putspotat(list, index, s);
    return index;
}

// A new scrolling field of the instance's text on the target card; the instance is disposed. A text
// that holds embedded objects (pictures of dropped styled text) makes a field that allows them, so
// that they stay with it.
int16_t newField(const WindRecord& w, WEReference we) {
    LongRect view;
    WEGetViewRect(&view, we);
    const AppShellState& a = mainglobals.appshell;
    Rect bounds{int16_t(view.top - 1 - a.penheight), int16_t(view.left - 1 - a.penwidth),
                int16_t(view.bottom + 1 + a.penheight),
                int16_t(view.right + 1 + a.scrollbarwidth + a.penwidth)};
    const Handle list = targetlist(w);
    SpotRecord s;
    newcreation(list, &s, spotscrollingfield, spotfieldkind, 1, &bounds);
    setspotid(&s, uniqueid(list, 0));
    WEObjectReference object = 0;
    // The object table ends with a marker entry of no object.
    if (WEGetObjectByIndex(we, 1, &object) && object) setspotflags(&s, spotflags(&s) | spotflagallowobjects);
    wenewpacktext(spotbytes(&s), we);
    WEDispose(we);
    const int16_t index = appendspot(list, &s);
    if (index < 0) return kErrNoMemory;
    checkerr(changevir(w.path, targetrecord(w)), kModule, "newField", __LINE__);
    invalspot(list, index);
    Str255 m;
    pmessage("newField", m);
    return spotsend(0, list, index, m, w.window);
}

// The picture of an item: its 'PICT' flavour, or the picture file or image file it names. 0 with the
// picture; kPassedOver for an item whose flavour cannot be read (it is passed over); else the error.
constexpr int16_t kPassedOver = 1;
// Below this a picture file holds only its header; the room a picture file's reading wants besides.
constexpr int32_t kPictFileHeader = 512, kPictFileReserve = 40000;
// The longest dropped file read as a picture.
constexpr int64_t kLongestPictureFile = int64_t(256) << 20;

int16_t readpicturebytes(Handle data, OSType type, Handle* out) {
    return mainglobals.hooks.drops.readpicture(data, type, out);
}

// The room the picture needs when drawn: width x height x 4 bytes.
bool pictureroom(Handle picture) {
    Rect r{};
    QDGetPictureBounds(PicHandle(picture), &r);
    const int64_t w = r.right - r.left, h = r.bottom - r.top;
    return w > 0 && h > 0 && nomemoryfor(w * h * 4) == 0;
}

// The dialogs of a picture drop whose picture cannot be had (a new picture graphic under the pointer
// tool, a picture graphic or a field under the browse tool): a picture that cannot be read or has no
// room to be drawn, a picture file that cannot be opened or holds only its header, and an image file
// that cannot be made into a picture.
struct PictureDialogs {
    bool field = false;    // a field (else a picture container) was to take the picture
    bool pointer = false;  // a new picture graphic under the pointer tool was to take it
    int16_t shown = 0;     // the dialog for the failure, 0 for none (the error is reported as it is)
};

int16_t droppedpicture(DragRef drag, DragItemRef item, Handle* out, PictureDialogs* dialogs = nullptr) {
    PictureDialogs none;
    if (!dialogs) dialogs = &none;
    int16_t& shown = dialogs->shown;
    shown = 0;
    Handle data{};
    OSType type = kTypePicture;
    bool image = false;
    if (hasflavour(drag, item, kFlavourPicture)) {
        Size size = 0;
        if (GetFlavorDataSize(drag, item, kFlavourPicture, &size) != noErr) return kPassedOver;
        if (size <= 0) return kErrBadDragItem;
        // Under the pointer tool a flavour without room says so in the picture dialog; the browse
        // tool's targets report the memory error itself.
        if (nomemory(int32_t(std::min<Size>(size, INT32_MAX))) || !(data = NewHandle(size))) {
            if (dialogs->pointer) shown = kErrPictureData;
            return kErrNoMemory;
        }
        Size got = size;
        if (GetFlavorData(drag, item, kFlavourPicture, HandlePtr(data), &got, 0) != noErr || got != size) {
            DisposeHandle(data);
            return kErrBadDragItem;
        }
    } else {
        DraggedFileInfo file;
        if (const int16_t err = draggedfile(drag, item, &file)) return err;
        type = droppedfiletype(file, false, false) == kTypePicture ? kTypePicture : 0;
        image = type != kTypePicture;
        // A file no image reader is found for is no picture: refused without a dialog.
        if (image && !hasimagereader(file.path, file.fileType)) return kErrNoImageImporter;
        std::ifstream in(file.path, std::ios::binary | std::ios::ate);
        if (file.folder || !in) {
            shown = image ? kErrExportFailed : kErrPictureFileNotOpened;
            return kErrBadImage;
        }
        const int64_t length = int64_t(in.tellg());
        if (length <= 0 || length > kLongestPictureFile || (!image && length <= kPictFileHeader)) {
            shown = image ? kErrExportFailed : kErrBadImage;
            return kErrBadImage;
        }
        if (nomemory(int32_t(length + kPictFileReserve)) || !(data = NewHandle(Size(length)))) {
            shown = image ? kErrExportFailed : kErrPictureData;
            return kErrNoMemory;
        }
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(HandlePtr(data)), length)) {
            DisposeHandle(data);
            shown = image ? kErrExportFailed : kErrPictureFileNotOpened;
            return kErrBadImage;
        }
    }
    Handle picture{};
    if (const int16_t err = readpicturebytes(data, type, &picture)) {
        DisposeHandle(data);
        // An image file whose reader cannot make a picture of its bytes (damaged, or of a kind its name
        // promises and its bytes are not) shows the image dialog.
        if (image || err != kErrNoImageImporter) shown = image ? kErrExportFailed : kErrPictureData;
        return err;
    }
    if (!pictureroom(picture)) {
        DisposeHandle(picture);
        // Only a field's image that has no room to be drawn is a memory failure.
        shown = image && !dialogs->field ? kErrExportFailed : kErrPictureData;
        return kErrBadImage;
    }
    *out = picture;
    return 0;
}

// The dropped picture as droppedpicture reads it, with a failure reported: its dialog when it has one,
// else the error (no image importer for the file is not reported). A passed-over flavour is not a
// failure.
int16_t takedroppedpicture(DragRef drag, DragItemRef item, Handle* out, PictureDialogs* dialogs) {
    const int16_t err = droppedpicture(drag, item, out, dialogs);
    if (err == 0 || err == kPassedOver) return err;
    if (dialogs->shown)
        showerrordialog(dialogs->shown);
    else if (err != kErrNoImageImporter)
        doerror(err);
    return err;
}

// A new picture graphic of the picture, centred on the drop point and cascaded by the item's number.
// The picture becomes the graphic's; the result of its "newGraphic" (an error there refuses the rest of
// the drop), or the error that stopped it.
int16_t newPictureGraphic(const WindRecord& w, uint16_t index, Point drop, Handle picture) {
    Rect frame{};
    QDGetPictureBounds(PicHandle(picture), &frame);
    OffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
    const int16_t width = frame.right, height = frame.bottom;
    const AppShellState& a = mainglobals.appshell;
    InsetRect(&frame, int16_t(-a.penwidth), int16_t(-a.penheight));
    const int16_t step = int16_t(kCascade * (index - 1));
    OffsetRect(&frame, int16_t(drop.h - width / 2 + step), int16_t(drop.v - height / 2 + step));
    const Handle list = targetlist(w);
    SpotRecord s;
    newcreation(list, &s, spotrectangle, spotgraphic, 1, &frame);
    setspotid(&s, uniqueid(list, 0));
    NormalizeColorAndPen();
    const int16_t at = appendspot(list, &s);
    if (at < 0) {
        DisposeHandle(picture);
        return kErrNoMemory;
    }
    checkerr(changevir(w.path, targetrecord(w)), kModule, "newPictureGraphic", __LINE__);
    PenNormal();
    ObjectDescriptor desc{};
    desc.kind = kDescriptorSpot;
    desc.wind = w;
    desc.spotindex = at;
    desc.spotowner = targetrecord(w);
    desc.spotlist = list;
    if (lowsetpicturedata(&desc, picture, 1)) {
        SetHandleSize(list, Size(at) * Size(sizeof(SpotRecord)));
        showerrordialog(kErrPictureData);
        return kErrDragNotAccepted;
    }
    invalspot(list, at);
    Str255 m;
    pmessage("newGraphic", m);
    return spotsend(0, list, at, m, w.window);
}

// Copies the spots the item's spot flavour names into the target list at the drop point.
bool duplicatespots(DragRef drag, DragItemRef item, Point drop) {
    DragStateRecord& d = ds();
    Size size = 0;
    if (GetFlavorDataSize(drag, item, kFlavourSpot, &size) != noErr) return true;
    if (size <= 0 || nomemory(int32_t(size))) {
        showerrordialog(kErrNoMemory);
        return false;
    }
    Handle h = NewHandle(size);
    if (!h) {
        showerrordialog(kErrNoMemory);
        return false;
    }
    ObjectDescriptor desc{};
    const bool read =
        GetFlavorData(drag, item, kFlavourSpot, HandlePtr(h), &size, 0) == noErr && unpackziri(h, &desc) == 0;
    DisposeHandle(h);
    if (!read) {
        doerror(kErrBadDragItem);
        return false;
    }
    const WindRecord& w = d.targetdesk;
    d.targetq = targetlist(w);
    const int16_t before = spotcount(d.targetq);
    bool ok = false;
    if (desc.kind == kDescriptorSpot) {
        if (clonespot(desc.spotlist, desc.spotindex, d.targetq) == 0 && spotcount(d.targetq) > before) {
            AlignNewObject(drop);
            ok = true;
        }
        // The source is drawn again, copied or not: the drag left it pressed.
        drawread(&desc);
    } else if (desc.kind == kDescriptorWindow && desc.spotlist) {
        SpotRecord s;
        for (int16_t i = 0; i < spotcount(desc.spotlist); i++) {
            if (!getspotat(desc.spotlist, i, &s) || !spotselect(&s) || !spothasflag(&s, spotflagallowdrag))
                continue;
            const int16_t n = spotcount(d.targetq);
            if (clonespot(desc.spotlist, i, d.targetq) != 0 || spotcount(d.targetq) == n) {
                ok = false;
                break;
            }
            AlignNewObject(drop);
            drawread(&desc);
            ok = true;
        }
    }
    if (d.duplicatingspot) {
        SpotRecord s;
        for (int16_t i = 0; i < spotcount(d.targetq); i++) {
            if (!getspotat(d.targetq, i, &s)) continue;
            setspotselect(&s, i < before ? 0 : (spottype(&s) == spotline ? 3 : 1));
            putspotat(d.targetq, i, &s);
        }
    }
    // A pointer-tool click whose "pointerDown" started this drag ends without touching the selection.
    mousetoolsown().dropinclick = 1;
    return ok;
}

// A dropped file by its type: the receiver that takes it, or none (the item is skipped).
using Receiver = bool (*)(WindowRef, DragRef, uint16_t, DragItemRef, Point);
Receiver filereceiver(DragRef drag, DragItemRef item) {
    DraggedFileInfo file;
    if (const int16_t err = draggedfile(drag, item, &file)) {
        // Damaged bytes are reported; a file that is gone is only passed over.
        if (err == kErrBadDragItem) doerror(err);
        return nullptr;
    }
    const bool control = dragkey(drag, kDragControlKey);
    const OSType type = droppedfiletype(file, false, control);
    if (type == kFileTypeHTML && control) return ReceiveTextDropInPointerWd;
    if (isplaintexttype(type)) return ReceiveTextDropInPointerWd;
    if (type == kTypeRTF || type == kTypeRTFD) return ReceiveRTFDropInPointerWd;
    if (!control && isdocumenttype(type)) return ReceiveRTFDropInPointerWd;
    if (type == kFileTypeFolder && isrtfdfolder(file)) return ReceiveRTFDropInPointerWd;
    if (type == kTypePicture || (!file.folder && hasimagereader(file.path, file.fileType)))
        return ReceivePictDropInPointerWd;
    return nullptr;
}

// The card window redrawn over its visible card area, and the knobs of its selected spots painted
// again over it (the redraw wipes them, and knobs are painted by exclusive-or: a selected copy left
// without its knobs would show them once it is deselected), with the window's record current for that
// moment.
void finalredraw(WindowRef window) {
    const WindRecord w = ds().targetdesk;
    Rect r{};
    GetWindowPortBounds(window, &r);
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    OffsetRect(&r, int16_t(GetControl32BitValue(w.horcontrol)), int16_t(GetControl32BitValue(w.vercontrol)));
    // Only a card that was drawn again lost its knobs: painting them over knobs still shown would take
    // them away.
    WindRecord drawn{};
    if (!w.window || !IsValidWindowRef(w.window) || mainglobals.appshell.windcount <= 0 ||
        !getwind(w.window, &drawn))
        return;
    drawedit(&w, &r);
    AppShellState& a = mainglobals.appshell;
    const WindRecord saved = a.currwind;
    a.currwind = w;
    GrafPtr port = 0;
    GetPort(&port);
    SetPort(GetWindowPort(w.window));
    drawact(w.backspots);
    drawact(w.cardspots);
    SetPort(port);
    a.currwind = saved;
}

bool pointerdrop(WindowRef window, DragRef drag) {
    DragStateRecord& d = ds();
    const WindRecord w = d.targetdesk;
    bool outcome = false;
    do {
        if (!d.canaccept) break;
        const Point drop = tocardpoint(w, dragmouse(drag));
        const DragAttributes attributes = dragattributes(drag);
        const bool inside = (attributes & kDragInsideSenderWindow) != 0;
        if (inside && !dragkey(drag, kDragOptionKey)) break;
        d.duplicatingspot = inside;
        SetThemeCursor(inside ? kThemeCopyArrowCursor : kThemeArrowCursor);
        if (!inside) {
            for (Handle list : {w.backspots, w.cardspots}) {
                SpotRecord s;
                for (int16_t i = 0; i < spotcount(list); i++)
                    if (getspotat(list, i, &s) && spotselect(&s)) {
                        setspotselect(&s, 0);
                        putspotat(list, i, &s);
                    }
            }
        }
        if (!mainglobals.interpreter.lockmessages) {
            const DropReply r = sendtocard(w, window);
            if (r.answer == Answer::ignore) {
                outcome = true;
                break;
            }
            if (r.answer == Answer::stop) {
                doerror(r.err);
                break;
            }
            if (r.answer == Answer::ran && r.returnedtrue) {
                outcome = true;
                break;
            }
        }
        uint16_t count = 0;
        CountDragItems(drag, &count);
        outcome = true;
        for (uint16_t i = 1; i <= count && outcome; i++) {
            if (nomemory(kItemReserve)) {
                outcome = false;
                break;
            }
            DragItemRef item = 0;
            if (GetDragItemReferenceNumber(drag, i, &item)) continue;
            if (hasflavour(drag, item, kFlavourSpot)) {
                outcome = duplicatespots(drag, item, drop);
                continue;
            }
            Receiver receiver = nullptr;
            if (hasflavour(drag, item, kFlavourRTF))
                receiver = ReceiveRTFDropInPointerWd;
            else if (hasflavour(drag, item, kFlavourText))
                receiver = ReceiveTextDropInPointerWd;
            else if (hasflavour(drag, item, kFlavourPicture))
                receiver = ReceivePictDropInPointerWd;
            else if (hasflavour(drag, item, kDragFlavorTypeHFS))
                receiver = filereceiver(drag, item);
            if (receiver) outcome = receiver(window, drag, i, item, drop);
        }
    } while (false);
    finalredraw(window);
    return outcome;
}

}  // namespace

bool ReceiveTextDropInPointerWd(WindowRef, DragRef drag, uint16_t index, DragItemRef, Point drop) {
    const Rect r = droppedfieldrect(drop, index);
    usetoolfont();
    WEReference we = fieldinstance(r);
    if (!we) return false;
    if (int16_t err = CollectOneDraggedTextItem(drag, index, we)) {
        WEDispose(we);
        doerror(err);
        return false;
    }
    newField(ds().targetdesk, we);
    return true;
}

bool ReceiveRTFDropInPointerWd(WindowRef, DragRef drag, uint16_t index, DragItemRef, Point drop) {
    WEReference we = fieldinstance(droppedfieldrect(drop, index));
    if (!we) return false;
    WEFeatureFlag(featureAllocHint, 1, we);
    WEFeatureFlag(featureNoRecalc, 1, we);
    // The styled text keeps its pictures and links as field objects; they belong to no field yet.
    textengine().SetAllowObjectsFlag(we, true);
    WEInstallObjectHandlers(we);
    AppShellState& a = mainglobals.appshell;
    a.receivinglist = nilhandle;
    a.receivingindex = -1;
    a.receivingwindow = 0;
    setParsingRTF(1);
    const int16_t err = CollectOneRTFItemIntoWERec(drag, index, we);
    setParsingRTF(0);
    if (err) {
        WEDispose(we);
        doerror(err);
        return false;
    }
    WEFeatureFlag(featureNoRecalc, 0, we);
    newField(ds().targetdesk, we);
    return true;
}

bool ReceivePictDropInPointerWd(WindowRef, DragRef drag, uint16_t index, DragItemRef item, Point drop) {
    Handle picture{};
    PictureDialogs dialogs;
    dialogs.pointer = true;
    const int16_t err = takedroppedpicture(drag, item, &picture, &dialogs);
    // A flavour whose size cannot be read is passed over.
    if (err == kPassedOver) return true;
    if (err) return false;
    return newPictureGraphic(ds().targetdesk, index, drop, picture) == 0;
}

namespace {

// The picture given to the picture graphic or image well under the mouse, after its "mouseDrop".
bool picturedropintocontainer(WindowRef window, DragRef drag, DragItemRef item, Handle list, int16_t index) {
    DragStateRecord& d = ds();
    Handle picture{};
    PictureDialogs dialogs;
    const int16_t err = takedroppedpicture(drag, item, &picture, &dialogs);
    if (err == kPassedOver) return true;
    if (err) return false;
    const DropReply r = sendtospot(list, index, "mouseDrop", window);
    if (r.answer == Answer::accept || (r.answer == Answer::ran && !r.returnedtrue)) {
        ObjectDescriptor desc = spotdescriptor(d.targetdesk, list, index);
        const int16_t set = lowsetpicturedata(&desc, picture, 1);
        if (set) doerror(set);
        invalspot(list, index);
        return set == 0;
    }
    DisposeHandle(picture);
    if (r.answer == Answer::stop && r.err != kRunExitToTop) doerror(r.err);
    return r.answer == Answer::ignore || r.answer == Answer::ran;
}

// The picture embedded in the field under the mouse at the drop caret, after the field's "mouseDrop
// <offset>". A picture dragged out of the open field and dropped back into it moves (unless the option
// key is down), as one undoable step when the field keeps undo; a drop onto its own selection changes
// nothing and is refused. A field that is not open is opened first. True when the drop was received.
bool picturedropintofield(WindowRef window, DragRef drag, DragItemRef item, Handle list, int16_t index,
                          bool open) {
    DragStateRecord& d = ds();
    AppShellState& a = mainglobals.appshell;
    const bool flavour = hasflavour(drag, item, kFlavourPicture);
    if (!flavour && !hasflavour(drag, item, kDragFlavorTypeHFS)) return true;
    const DragAttributes attributes = dragattributes(drag);
    bool move = false;
    if (flavour && refusedmove(drag, attributes, open, &move)) return false;
    Handle picture{};
    PictureDialogs dialogs;
    dialogs.field = true;
    if (const int16_t err = takedroppedpicture(drag, item, &picture, &dialogs)) return err == kPassedOver;
    // From here the picture is disposed of unless the field takes it.
    struct Owned {
        Handle h;
        ~Owned() { DisposeHandle(h); }
    } owned{picture};
    bool outcome = false;
    if (!fieldtakesdrop(window, list, index, open, attributes, flavour, &outcome)) return outcome;
    FieldDrop to;
    if (!openfordrop(window, list, index, open, move, true, &to)) return false;
    const int32_t at = to.at;
    const bool group = to.group;
    const WEReference field = a.openfieldtext;
    // The field's instance may be one made only to show the drop caret, without the handlers that make
    // a picture a field object: they are installed again (installing twice changes nothing).
    WEInstallObjectHandlers(field);
    WESetSelection(at, at, field);
    const OSErr err = embedpicture(picture, field);
    if (err == noErr) owned.h = nilhandle;
    a.openfieldchanged = 1;
    SetWERecDirtyFlag(field, 1);
    if (window != d.topwdbeforedrag && WindowKind(window) != kPaletteWindowKind) {
        WEFeatureFlag(featureOutlineInactive, 1, field);
        WEDeactivate(field);
    }
    WECalText(field);
    WESelView(field);
    // The field's scroll follows its grown text through its bar, then the text is drawn.
    updatewescrollbar(a.openfieldlist, a.openfield, nullptr, nullptr, nullptr, field);
    WEUpdate(nilhandle, field);
    invalspot(a.openfieldlist, a.openfield);
    if (group) WEEndAction(weAKDrag, field);
    return err == noErr;
}

}  // namespace

bool ReceivePictDropInBrowseWd(WindowRef window, DragRef drag) {
    DragStateRecord& d = ds();
    d.topwdbeforedrag = mainglobals.appshell.currwind.window;
    uint16_t count = 0;
    CountDragItems(drag, &count);
    bool outcome = false;
    DragItemRef item = 0;
    const Point mouse = dragmouse(drag);
    Handle list{};
    int16_t index = -1;
    uint32_t we = 0;
    if (count != 1 || GetDragItemReferenceNumber(drag, 1, &item) != noErr) {
        outcome = false;
    } else if (DragIsInPictureDataContainer(mouse, &list, &index)) {
        outcome = picturedropintocontainer(window, drag, item, list, index);
    } else {
        const bool open = DragIsInOpenField(mouse, &list, &index, &we);
        const bool other = !open && DragIsInOtherField(mouse, &list, &index, &we);
        if ((open || other) && d.canaccept && !(open && d.insertposition < 0) &&
            spothasflag(&d.targetobj, spotflagallowobjects))
            outcome = picturedropintofield(window, drag, item, list, index, open);
    }
    hiliteremoval();
    return outcome;
}

// A button style that takes a dropped icon: rectangle, round rectangle or polygon.
bool iconbuttonstyle(const SpotRecord* s) {
    return spotkind(s) == spotbutton && spottype(s) >= spotrectbutton && spottype(s) <= spotpolygon2;
}

// A button with an icon dragged onto a button that allows drops: the target hears "mouseDrop" and,
// unless its handler takes the drop over, gets the icon. 1 received, 0 refused, -1 no such target.
int16_t icondrop(WindowRef window, DragRef drag) {
    DragStateRecord& d = ds();
    const SpotRecord& dragged = d.dragspot;
    if (!d.isspot || !iconbuttonstyle(&dragged) || spoticonid(&dragged) == 0 || !d.iscardwindow) return -1;
    const WindRecord& w = d.targetdesk;
    const Point pt = tocardpoint(w, dragmouse(drag));
    d.targetobj = SpotRecord{};
    Handle lists[2] = {w.cardspots, w.backspots};
    const int first = w.theback ? 1 : 0;
    for (int l = first; l < 2; l++) {
        const Handle list = lists[l];
        SpotRecord s;
        for (int16_t i = int16_t(spotcount(list) - 1); i >= 0; i--) {
            if (list == d.dragread.spotlist && i == d.dragread.spotindex) continue;
            if (!getspotat(list, i, &s) || !lowinsidespot(&s, pt)) continue;
            if (!iconbuttonstyle(&s) || !spothasflag(&s, spotflagallowdrop)) return -1;
            d.targetobj = s;
            const DropReply r = sendtospot(list, i, "mouseDrop", window);
            if (r.answer == Answer::ignore || (r.answer == Answer::ran && r.returnedtrue)) return 1;
            if (r.answer == Answer::stop) {
                if (r.err != kRunExitToTop || mainglobals.interpreter.dropverdict != atom_refuse)
                    doerror(r.err);
                return 0;
            }
            if (!getspotat(list, i, &s)) return 0;
            setspoticonid(&s, spoticonid(&dragged));
            putspotat(list, i, &s);
            checkerr(changevir(w.path, l == 0 ? w.cardid : w.backid), kModule, "icondrop", __LINE__);
            invalspot(list, i);
            return 1;
        }
    }
    return -1;
}

namespace {

// The end of a browse-tool drop: the window's port current with a plain drawing state, and the window
// redrawn.
void finishdrop(WindowRef window) {
    if (window && IsValidWindowRef(window)) SetPort(GetWindowPort(window));
    NormalizeColorAndPen();
    drawinval();
}

}  // namespace

bool ReceiveDropInBrowseWd(WindowRef window, DragRef drag) {
    DragStateRecord& d = ds();
    if (!d.canaccept) return false;
    const int16_t icon = icondrop(window, drag);
    if (icon == 1) {
        finishdrop(window);
        return true;
    }
    bool received = false;
    if (icon == 0) {
        received = favouritedrop(window);
        finishdrop(window);
        return received;
    }
    if (d.dragflavor == kFlavourRTF)
        received = textdropintofield(window, drag, true);
    else if (d.dragflavor == kFlavourText)
        received = textdropintofield(window, drag, false);
    else if (d.dragflavor == kFlavourPicture)
        received = ReceivePictDropInBrowseWd(window, drag);
    if (!received) received = favouritedrop(window);
    finishdrop(window);
    return received;
}

OSErr MyDefaultReceiveHandler(WindowRef window, void*, DragRef drag) {
    DragStateRecord& d = ds();
    GrafPtr saved = 0;
    GetPort(&saved);
    if (window) SetPort(GetWindowPort(window));
    hiliteremoval();
    d.dropinprogress = 1;
    mainglobals.interpreter.receivingdrop = 1;
    mainglobals.interpreter.dropverdict = 0;
    d.current = drag;
    mainglobals.appshell.curdrag = int32_t(drag);
    bool outcome = false;
    d.iscardwindow = getwind(window, &d.targetdesk);
    if (d.iscardwindow) {
        const int16_t tool = d.targetdesk.thetool;
        if (tool == kToolBrowse || tool == kToolText)
            outcome = ReceiveDropInBrowseWd(window, drag);
        else if (tool == kToolUniversal || tool == kToolPointer)
            outcome = pointerdrop(window, drag);
    }
    mainglobals.interpreter.receivingdrop = 0;
    mainglobals.interpreter.dropverdict = 0;
    clearDragVars();
    SetPort(saved);
    if (!mainglobals.appshell.lockCursor && mainglobals.interpreter.isfront)
        SetThemeCursor(kThemeArrowCursor);
    return outcome ? noErr : dragNotAcceptedErr;
}

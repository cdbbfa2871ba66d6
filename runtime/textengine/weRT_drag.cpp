// Drag and drop of text through the drag seam: the drag an instance starts from its selection (its
// flavours' data made only when a receiver asks), the test of whether a drag can be dropped, the drop
// caret while a drag is tracked over the text, and the drop itself, which moves the text when the drag
// came from the same instance and copies it otherwise.
//
// A drag the engine starts holds one item whose reference is the instance; beside the promised
// flavours it carries the sender flavour "WE* " (the instance), by which a drop on the same instance
// is recognised.
#include "runtime/textengine/weRT_dragimage.h"

#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Turns a selection into promised flavours for a drag going out, and an arriving drag into
// inserted text or objects. On the way out _WEDrag gives the drag seam a list of types and
// _WESendFlavor as the routine that fills them. On the way in WETrackDrag settles acceptance when
// the drag enters the window and keeps the answer in a status bit, while WEReceiveDrag tests again
// and inserts item by item. The tracking calls share the instance's drop caret, its drop-area bit
// and clickStamp, which serves as the scroll timer outside the view. The record is fetched again
// after many engine calls, so a pointer to it should not be held across them.
constexpr OSType kFlavourText = FourCC("TEXT"), kFlavourUnicode = FourCC("utxt"),
                 kFlavourSoup = FourCC("SOUP");
constexpr uint16_t kModOption = 0x0800, kModControl = 0x1000;
// Ticks outside the view before the click loop scrolls toward the mouse.
constexpr uint32_t kDragScrollDelay = 10;

// The flavours of the paste table looked for beside the text, in the table's walk.
struct PasteStep {
    OSType flavour;
    // The row to go to next when the item has this flavour, and when it lacks it.
    int32_t present, absent;
};
// Each target lies below its own row, so the walk ends at the zero row. An item with "WEcf" and
// "WEst" goes 0, 1, 4 and passes over "styl" and "FISH"; one without "WEcf" goes from 0 to 2 and
// tries "styl" instead. "WEru" is asked for only after "WEpf" was found.
constexpr PasteStep kDropTable[] = {
    {FourCC("WEcf"), 1, 2}, {FourCC("WEst"), 4, 2}, {FourCC("styl"), 3, 4}, {FourCC("FISH"), 4, 4},
    {FourCC("WEpf"), 5, 6}, {FourCC("WEru"), 6, 6}, {kFlavourSoup, 7, 7},   {0, 0, 0},
};
constexpr int32_t kDropRows = int32_t(sizeof kDropTable / sizeof kDropTable[0]);

// Counts the key when it was held at the mouse-down or at the mouse-up; the current state is
// fetched but not used, so a key pressed and let go in mid-drag has no effect. If the modifiers
// can't be read the key counts as up.
bool modifierdown(DragRef drag, uint16_t key) {
    uint16_t now = 0, down = 0, up = 0;
    if (dragseam().GetDragModifiers(drag, &now, &down, &up) != noErr) return false;
    return ((down | up) & key) != 0;
}

// Releases its handle at the end of the scope, which covers the early returns below. It must not
// be copied, since both copies would release the same handle.
struct Owned {
    Handle h = nilhandle;
    ~Owned() { _WEForgetHandle(&h); }
};

// The local point of a global one in the instance's port.
Point local(const WERec* r, Point global) {
    windowseam().GlobalToLocal(r->hostPort, &global);
    return global;
}

// Unlike OffsetUnder in weRT_click.cpp, this does not move a point out of an auto-indented line's
// indentation. The edge goes with the offset to _WEOffsetInRange when a caller tests it against
// the selection.
int32_t offsetat(Point pt, int8_t* edge, WEReference we) {
    LongPt lp;
    WEPointToLongPoint(pt, &lp);
    return WEGetOffset(&lp, edge, we);
}

// The selection of a script field with its indentation made real: each line it holds the start of
// takes its indent level times the spaces a level ("TSIZ") before its text, so that another program
// gets the script as it is shown. A selection that begins at a line's start takes that line's
// indentation too. The levels are the ones the field's indentation routine gave its lines.
OSErr indentedselection(WEReference we, Handle out) {
    // With no indent size set the size is 0 and the text goes out without added spaces. The cap
    // bounds how much a line can grow.
    uint32_t size = 0;
    if (WEGetUserInfo(kWETagIndentSize, &size, we) != noErr) size = 0;
    size = std::min(size, kWEMaxIndentSize);
    const WERec* r = _WERecOf(we);
    const uint8_t* t = _WEText(r);
    const int32_t from = r->selFrom, to = r->selTo;
    std::string made;
    made.reserve(size_t(to - from));
    for (int32_t i = from; i < to; i++) {
        // With the text "on x\rbeep\rend x", four spaces a level and the middle line at level 2,
        // the selection 5..9 gives eight spaces and "beep", 12 bytes. The selection 6..9 starts
        // inside the line and gives just "eep".
        if (i == 0 || t[i - 1] == kCarriageReturn) {
            const int32_t level = _WELine(r, _WEOffsetToLine(r, i))->lineIndentCount;
            if (level > 0) made.append(size_t(level) * size, ' ');
        }
        made.push_back(char(t[i]));
    }
    if (OSErr err = DebugSetHandleSize(out, Size(made.size()))) return err;
    if (!made.empty()) std::memcpy(HandlePtr(out), made.data(), made.size());
    return noErr;
}

}  // namespace

bool _WEIsOptionDrag(DragRef drag) {
    return modifierdown(drag, kModOption);
}
bool _WEIsControlDrag(DragRef drag) {
    return modifierdown(drag, kModControl);
}

// Looks at the first item alone, which is enough because a drag started by _WEDrag has one. The
// reference compared is the one _WESendFlavor wrote. A missing flavour or one of another size
// means the drag is foreign, and WEReceiveDrag then copies instead of moving.
bool _WEIsWarpOriginatedDrag(DragRef drag, WEReference we) {
    DragSeam& ds = dragseam();
    DragItemRef item = 0;
    if (ds.GetDragItemReferenceNumber(drag, 1, &item) != noErr) return false;
    Owned sender;
    sender.h = DebugNewHandle(0);
    if (!sender.h || ds.GetFlavorData(drag, item, kWESenderFlavour, sender.h) != noErr) return false;
    if (GetHandleSize(sender.h) != Size(sizeof(WEReference))) return false;
    WEReference from = 0;
    std::memcpy(&from, HandlePtr(sender.h), sizeof from);
    return from == we;
}

// With a nil handle this asks whether the flavour is there without fetching its data;
// WECanAcceptDrag uses it so, with -1 as the drop offset. The translation hook gets its turn only
// when the drag lacks the flavour, and other errors go straight back to the caller.
OSErr _WEGetFlavor(DragRef drag, DragItemRef item, OSType type, Handle data, int32_t dropOffset,
                   WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    Handle probe = nilhandle;
    const OSErr err = dragseam().GetFlavorData(drag, item, type, HandleIsLive(data) ? data : probe);
    if (err == kErrBadFlavour && r->translateDragHook)
        return r->translateDragHook(drag, item, type, data, dropOffset, we);
    return err;
}

// On success the caller owns the handle. On failure the new handle is disposed and *data stays
// nil, so callers can go on to another flavour with nothing to release.
OSErr _WEExtractFlavor(DragRef drag, DragItemRef item, OSType type, int16_t allocFlags, Handle* data,
                       int32_t dropOffset, WEReference we) {
    *data = nilhandle;
    Handle h{};
    if (OSErr err = _WEAllocate(0, allocFlags, &h)) return err;
    if (OSErr err = _WEGetFlavor(drag, item, type, h, dropOffset, we)) {
        DebugDisposeHandle(h);
        return err;
    }
    *data = h;
    return noErr;
}

// The item reference is the instance itself, as TrackDrag was given it in _WEDrag, so no other
// context is needed to find the selection. The data is made from the selection at the moment of
// the request.
int16_t _WESendFlavor(OSType type, DragItemRef item, DragRef drag, Handle out) {
    const WEReference we = item;
    if (!_WERecOf(we)) return paramErr;
    if (!HandleIsLive(out)) return nilHandleErr;
    if (type == kWESenderFlavour) {
        if (OSErr err = DebugSetHandleSize(out, Size(sizeof we))) return err;
        std::memcpy(HandlePtr(out), &we, sizeof we);
        return noErr;
    }
    WEObjectReference object = 0;
    if (WEGetSelectedObject(&object, we) == noErr) {
        Handle data = DebugNewHandle(0);
        if (!data) return memFullErr;
        OSType objtype = 0;
        // The streaming call takes the handle and this flag by address and can change both, so the
        // handle is released afterwards only if the flag still says so.
        bool dispose = true;
        OSErr err = _WEStreamObject(kObjectDestDrag, &objtype, &data, &dispose, object);
        // A selected object answers for its own type alone; a request for another type is refused,
        // not filled with the wrong data.
        if (!err && objtype != type) err = kErrBadFlavour;
        if (!err) err = _WESplice(out, HandlePtr(data), int32_t(GetHandleSize(data)), 0);
        if (dispose) _WEForgetHandle(&data);
        return err;
    }
    // A script field's text that leaves its window goes with its indentation as spaces; within the
    // window the plain text moves.
    uint32_t attributes = 0;
    if (type == kFlavourText && _WEIsScriptField(_WERecOf(we)) &&
        dragseam().GetDragAttributes(drag, &attributes) == noErr && !(attributes & kDragInsideSenderWindow))
        return indentedselection(we, out);
    return WEStreamRange(-1, -1, type, type == kFlavourSoup ? uint32_t(kObjectDestDrag) : 0, out, we);
}

// One item with nothing usable rejects the whole drag. For each item text is tried first, then
// Unicode text, then the instance's object types in index order until _WEGetIndObjectType fails.
// An error other than kErrBadFlavour stops the search and rejects the drag.
bool WECanAcceptDrag(DragRef drag, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || _WEIsReadOnly(r)) return false;
    DragSeam& ds = dragseam();
    uint16_t items = 0;
    if (ds.CountDragItems(drag, &items) != noErr) return false;
    for (uint16_t i = 1; i <= items; i++) {
        DragItemRef item = 0;
        if (ds.GetDragItemReferenceNumber(drag, i, &item) != noErr) return false;
        OSErr err = _WEGetFlavor(drag, item, kFlavourText, nilhandle, -1, we);
        if (err == kErrBadFlavour) err = _WEGetFlavor(drag, item, kFlavourUnicode, nilhandle, -1, we);
        for (int32_t k = 0; err == kErrBadFlavour; k++) {
            OSType type = 0;
            if (_WEGetIndObjectType(k, &type, we) != noErr) return false;
            err = _WEGetFlavor(drag, item, type, nilhandle, -1, we);
        }
        if (err != noErr) return false;
    }
    return true;
}

bool WEDraggedToTrash(DragRef drag) {
    return dragseam().DraggedToTrash(drag);
}

// An offset of -1 means no drop caret. The same drawing call shows and removes the caret, so
// statusDragCaretShown must follow each call or a later one would leave a stray caret behind.
void _WEUpdateDragCaret(int32_t offset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    const uint32_t now = TickCount();
    if (offset == r->dragCaretAt) {
        // A caret that stays in place blinks here, one change each time more than kWECaretTicks
        // have passed. The unsigned difference stays right when the tick count wraps.
        if (offset != -1 && now - r->caretStamp > kWECaretTicks) {
            _WEDrawCaret(offset, 1, false, we);
            r = _WERecOf(we);
            r->statusWord ^= statusDragCaretShown;
            r->caretStamp = now;
        }
        return;
    }
    // The old caret is removed at its old offset, so this has to come before dragCaretAt is
    // overwritten at the end.
    if (r->statusWord & statusDragCaretShown) {
        _WEDrawCaret(r->dragCaretAt, 1, false, we);
        r = _WERecOf(we);
        r->statusWord &= ~statusDragCaretShown;
    }
    if (offset != -1) {
        _WEDrawCaret(offset, 1, false, we);
        r = _WERecOf(we);
        r->statusWord |= statusDragCaretShown;
        r->caretStamp = now;
    }
    r->dragCaretAt = offset;
}

// Takes the region less a copy of itself inset by one pixel, which leaves a border one pixel wide:
// a 10 by 4 rectangle loses its 8 by 2 inside and keeps 24 pixels. The source region is unchanged
// and the caller releases the outline.
OSErr _WEOutlineRgn(RgnHandle region, RgnHandle* outline) {
    *outline = nilhandle;
    RgnHandle inner = nilhandle, made = nilhandle;
    if (OSErr err = _WECreateNewRgn(&made)) return err;
    if (OSErr err = _WECreateNewRgn(&inner)) {
        _WEForgetRgn(&made);
        return err;
    }
    CopyRgn(region, made);
    CopyRgn(region, inner);
    InsetRgn(inner, 1, 1);
    DiffRgn(made, inner, made);
    _WEForgetRgn(&inner);
    *outline = made;
    return noErr;
}

// Returns kWENoDrag when the seam reports no movement, and WEClick then goes on as for an ordinary
// click. Any other result, errors included, ends the click there.
OSErr _WEDrag(Point hitPt, uint16_t modifiers, uint32_t, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    SetThemeCursor(kThemeArrowCursor);
    Point origin{0, 0};
    // Converting the global point 0,0 gives the negative of the port's position, so subtracting it
    // turns local into global. For a port 100 pixels from the left, origin.h is -100 and a click
    // at h 12 becomes 112.
    windowseam().GlobalToLocal(r->hostPort, &origin);
    const Point start{int16_t(hitPt.v - origin.v), int16_t(hitPt.h - origin.h)};
    DragSeam& ds = dragseam();
    if (!ds.WaitMouseMoved(start)) return kWENoDrag;
    // The promised flavours: the instance's list (the one object's own when one object is selected),
    // then the sender flavour.
    OSType flavours[kWEStandardFlavourCount + 1];
    int32_t count = 0;
    WEObjectReference object = 0;
    if (WEGetSelectedObject(&object, we) == noErr) {
        flavours[count++] = WEGetObjectType(object);
    } else {
        const bool mono = (r->featureWord & (1u << featureMonoStyled)) != 0;
        const OSType* list = mono ? _weMonoStyledFlavors : _weStandardFlavors;
        // The loop stops at kWEStandardFlavourCount entries, which keeps the last place of the
        // array free for the sender flavour.
        for (int32_t i = 0; list[i] && count < kWEStandardFlavourCount; i++) flavours[count++] = list[i];
    }
    flavours[count++] = kWESenderFlavour;
    RgnHandle hilite = WEGetHiliteRgn(-1, -1, we);
    if (!hilite) return memFullErr;
    OffsetRgn(hilite, int16_t(-origin.h), int16_t(-origin.v));
    RgnHandle outline = nilhandle;
    OSErr err = _WEOutlineRgn(hilite, &outline);
    r = _WERecOf(we);
    // The hook runs before there is a drag, hence the 0, and a nonzero result from it cancels the
    // drag.
    if (!err && r->preTrackDragHook) err = r->preTrackDragHook(0, we);
    DragRef drag = 0;
    if (!err) {
        // The selected text rides under the mouse, translucent, when it is small enough for a picture.
        GWorldPtr image = 0;
        RgnHandle imagergn = nilhandle;
        // A picture that can't be made is no error: the drag goes on with its outline.
        if (_WEMakeDragImage(&image, &imagergn, we) != noErr) image = 0;
        err = ds.TrackDrag(we, flavours, count, _WESendFlavor, outline, image, imagergn, start, modifiers,
                           &drag);
        if (image) DisposeGWorld(image);
        if (imagergn) DisposeRgn(imagergn);
        r = _WERecOf(we);
        r->currentDrag = 0;
        WEUpdate(nilhandle, we);
        r = _WERecOf(we);
        // Dropping on the trash deletes the text, unless the option key made the drag a copy or
        // the instance is read-only.
        if (!err && !_WEIsReadOnly(r) && WEDraggedToTrash(drag) && !_WEIsOptionDrag(drag)) err = WEDelete(we);
    }
    // Disposed only now because the trash and option tests above still ask the drag.
    if (drag) ds.DisposeDrag(drag);
    _WEForgetRgn(&outline);
    _WEForgetRgn(&hilite);
    return err;
}

OSErr WETrackDrag(int16_t message, DragRef drag, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    switch (message) {
    case kDragTrackingEnterWindow:
        // The flavours are examined once on entry; the passes inside the window read just the bit,
        // which the next entry decides afresh.
        if (WECanAcceptDrag(drag, we))
            _WERecOf(we)->statusWord |= statusDragAcceptable;
        else
            _WERecOf(we)->statusWord &= ~statusDragAcceptable;
        // Zero means that the scroll timer is not running.
        _WERecOf(we)->clickStamp = 0;
        return noErr;
    case kDragTrackingInWindow: {
        if (!(r->statusWord & statusDragAcceptable)) return noErr;
        DragSeam& ds = dragseam();
        uint32_t attributes = 0;
        Point mouse{};
        if (OSErr err = ds.GetDragAttributes(drag, &attributes)) return err;
        if (OSErr err = ds.GetDragMouse(drag, &mouse)) return err;
        const Point pt = local(r, mouse);
        if (PtInRgn(pt, r->viewRegion)) {
            // The drop area is marked only after the drag has left the window it came from, so a
            // short move within that window doesn't light it up. The bit is set even without a
            // hook, which keeps this to one call for each time the drag comes into the view.
            if (!(r->statusWord & statusDropAreaHilited) && (attributes & kDragHasLeftSenderWindow)) {
                if (r->hiliteDropAreaHook) r->hiliteDropAreaHook(drag, true, we);
                _WERecOf(we)->statusWord |= statusDropAreaHilited;
            }
            if (_WERecOf(we)->statusWord & statusCaretShown) _WEBlinkCaret(we);
            int8_t edge = 0;
            int32_t offset = offsetat(pt, &edge, we);
            r = _WERecOf(we);
            // No drop caret is shown over the drag's own selection, in step with WEReceiveDrag,
            // which refuses a drop there.
            if (_WEIsWarpOriginatedDrag(drag, we) && _WEOffsetInRange(offset, edge, r->selFrom, r->selTo))
                offset = -1;
            SetThemeCursor(kThemeArrowCursor);
            _WEUpdateDragCaret(offset, we);
            _WERecOf(we)->clickStamp = 0;
        } else {
            if (r->statusWord & statusDropAreaHilited) {
                if (r->hiliteDropAreaHook) r->hiliteDropAreaHook(drag, false, we);
                _WERecOf(we)->statusWord &= ~statusDropAreaHilited;
            }
            _WEUpdateDragCaret(-1, we);
            r = _WERecOf(we);
            const uint32_t now = TickCount();
            // The first pass outside the view starts the timer and later ones leave it running. If
            // it starts at tick 500, the hook is called on each pass from tick 511 until the mouse
            // comes back into the view, which sets the stamp to 0. The hook's answer is not used
            // here, unlike in WEClick.
            if (r->clickStamp == 0)
                r->clickStamp = now;
            else if (now - r->clickStamp > kDragScrollDelay && r->clickLoopHook)
                r->clickLoopHook(we);
            SetThemeCursor(kThemeArrowCursor);
        }
        return noErr;
    }
    case kDragTrackingLeaveWindow:
        if (r->statusWord & statusDropAreaHilited) {
            if (r->hiliteDropAreaHook) r->hiliteDropAreaHook(drag, false, we);
            _WERecOf(we)->statusWord &= ~statusDropAreaHilited;
        }
        _WEUpdateDragCaret(-1, we);
        SetThemeCursor(kThemeArrowCursor);
        return noErr;
    default:
        return noErr;
    }
}

// Takes the first form the item can supply: text with its companion flavours, then Unicode text,
// then an object. Any failure to get the text leads on to Unicode, but from there only
// kErrBadFlavour leads on to objects.
OSErr _WEReceiveDragItem(DragRef drag, DragItemRef item, int32_t dropOffset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    Owned text;
    OSErr err = _WEExtractFlavor(drag, item, kFlavourText, 0, &text.h, dropOffset, we);
    if (err == noErr) {
        // These keep the data alive until WEPut returns, while the handles array merely borrows
        // it. They are indexed by table row, whereas types and handles are packed by count, as the
        // walk skips rows.
        Owned found[kDropRows];
        OSType types[kDropRows];
        Handle handles[kDropRows];
        int32_t count = 0;
        // A mono-styled instance takes the text alone, so the table is not walked and count stays
        // 0.
        if (!(r->featureWord & (1u << featureMonoStyled)))
            for (int32_t row = 0; row < kDropRows && kDropTable[row].flavour;) {
                const PasteStep& p = kDropTable[row];
                if (_WEExtractFlavor(drag, item, p.flavour, 0, &found[row].h, dropOffset, we) == noErr) {
                    types[count] = p.flavour;
                    handles[count++] = found[row].h;
                    row = p.present;
                } else {
                    row = p.absent;
                }
            }
        return WEPut(dropOffset, dropOffset, HandlePtr(text.h), int32_t(GetHandleSize(text.h)),
                     kWEEncodingOwnText, 0, count, types, handles, we);
    }
    Owned units;
    err = _WEExtractFlavor(drag, item, kFlavourUnicode, 0, &units.h, dropOffset, we);
    if (err == noErr)
        return WEPut(dropOffset, dropOffset, HandlePtr(units.h), int32_t(GetHandleSize(units.h)),
                     kWEEncodingUnicode, kWEPutByteOrderMark, 0, nullptr, nullptr, we);
    if (err != kErrBadFlavour) return err;
    if (!(_WERecOf(we)->refValue & kRefObjectsAllowed)) return kErrBadFlavour;
    // The first type in the instance's index order that the item can deliver wins; running out of
    // types means that nothing fits.
    for (int32_t k = 0;; k++) {
        OSType type = 0;
        if (_WEGetIndObjectType(k, &type, we) != noErr) return kErrBadFlavour;
        Handle data = nilhandle;
        if (_WEExtractFlavor(drag, item, type, 0, &data, dropOffset, we) != noErr) continue;
        // The object takes the data over, also when it fails to be made with its placeholder in place.
        return _WEInsertObjectAtOffset(dropOffset, type, data, Point{0, 0}, we);
    }
}

OSErr WEReceiveDrag(DragRef drag, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    // Kept so that the edit count can be set from it at the end, however many steps the drop
    // takes.
    const int32_t edits = r->editCount;
    _WEUpdateDragCaret(-1, we);
    // Tested afresh, without relying on the bit that WETrackDrag left.
    if (!WECanAcceptDrag(drag, we)) return kErrBadFlavour;
    DragSeam& ds = dragseam();
    Point mouse{};
    if (OSErr err = ds.GetDragMouse(drag, &mouse)) return err;
    r = _WERecOf(we);
    const Point pt = local(r, mouse);
    if (!PtInRgn(pt, r->viewRegion)) return kErrDragNotAccepted;
    int8_t edge = 0;
    int32_t drop = offsetat(pt, &edge, we);
    r = _WERecOf(we);
    const bool fromhere = _WEIsWarpOriginatedDrag(drag, we);
    int32_t srcFrom = 0, srcTo = 0;
    bool move = false, before = false;
    const int32_t oldLength = r->textByteCount;
    if (fromhere) {
        if (_WEOffsetInRange(drop, edge, r->selFrom, r->selTo)) return kErrDragNotAccepted;
        srcFrom = r->selFrom;
        srcTo = r->selTo;
        move = !_WEIsOptionDrag(drag);
        // When the drop lies at or before the source, the inserted text pushes the source along,
        // and its offsets are corrected before it is deleted.
        before = drop <= srcFrom;
    }
    r->statusWord &= ~statusTypingStyleValid;
    // A move is an insertion and a deletion, and the action joins them for undo. A copy has just
    // the insertion and needs no group.
    const bool group = move && (r->featureWord & (1u << featureUndo));
    if (group)
        if (OSErr err = WEBeginAction(we)) return err;
    OSErr err = noErr;
    int32_t insFrom = drop, insTo = drop;
    // The steps sit in a lambda so that a return on error leaves only the lambda and still reaches
    // WEEndAction.
    [&] {
        _WEModify(drop, drop, 0, weAKDrag, kUndoTextChange, we);
        uint16_t items = 0;
        if ((err = ds.CountDragItems(drag, &items)) != noErr) return;
        for (uint16_t i = 1; i <= items; i++) {
            DragItemRef item = 0;
            if ((err = ds.GetDragItemReferenceNumber(drag, i, &item)) != noErr) return;
            WERec* rec = _WERecOf(we);
            const uint32_t saved = rec->featureWord;
            const int32_t lengthBefore = rec->textByteCount;
            // Undo is switched off while an item goes in, because the drop keeps its own undo
            // range through _WEModify and _WEAdjustUndoRange. The saved features go back before
            // the error is looked at, so a failed item doesn't leave them changed.
            rec->featureWord = (saved | (1u << featureNoRecalc)) & ~(1u << featureUndo);
            err = _WEReceiveDragItem(drag, item, drop, we);
            rec = _WERecOf(we);
            rec->featureWord = saved;
            if (err) return;
            int32_t length = rec->textByteCount - lengthBefore;
            insTo += length;
            if (saved & (1u << featureSmartCutPaste)) {
                const int16_t side = _WEIntelligentPaste(drop, insTo, we);
                // A negative side puts the space before the item, a positive one after it. For
                // "two" dropped at 4 with a space before it, insTo goes from 7 to 8 and insFrom
                // from 4 to 5, so the selection covers the word without the space, and the next
                // item would go in at 8.
                if (side != 0) {
                    const uint8_t space = ' ';
                    if ((err = _WEInsertText(side < 0 ? drop : insTo, &space, 1, we)) != noErr) return;
                    if (side < 0) {
                        if (i == 1) insFrom++;
                        insTo++;
                    }
                    length++;
                }
            }
            drop += length;
            _WEAdjustUndoRange(length, we);
        }
        if (move) {
            r = _WERecOf(we);
            // Measured from the whole text, so it includes added spaces as well as the items
            // themselves.
            const int32_t grown = r->textByteCount - oldLength;
            if (before) {
                srcFrom += grown;
                srcTo += grown;
            }
            // This is given the range by address and may change it, so it must come before the
            // undo record, the deletion and the length subtracted below.
            _WEIntelligentCut(&srcFrom, &srcTo, we);
            _WEModify(srcFrom, srcTo, 0, weAKDrag, kUndoTextChange, we);
            if ((err = _WEDeleteRange(srcFrom, srcTo, we)) != noErr) return;
            // The source lay in front of the drop, so deleting it pulls the new text back. With no
            // spaces adjusted, moving 0..3 to offset 8 inserts at 8..11 and ends with 5..8
            // selected.
            if (!before) {
                insFrom -= srcTo - srcFrom;
                insTo -= srcTo - srcFrom;
            }
        }
        r = _WERecOf(we);
        r->clickTally = 0;
        r->selFrom = insFrom;
        r->selTo = insTo;
        // Replaces whatever the inner calls counted: a copy is one edit, a move two.
        r->editCount = edits + 1 + (move ? 1 : 0);
        const int32_t n = r->textByteCount;
        // A move redraws from the earlier of the two places to the later. The source offsets date
        // from before the deletion and can lie past the end: moving 8..13 of a 13-byte text to 0
        // makes the source 13..18, which is cut to 13.
        if (!move)
            err = _WERedraw(insFrom, insTo, we);
        else if (insFrom <= srcFrom)
            err = _WERedraw(insFrom, std::min(srcTo, n), we);
        else
            err = _WERedraw(std::min(srcFrom, n), insTo, we);
    }();
    // Reached after a failure too, so an action that was begun does not stay open.
    if (group) WEEndAction(weAKDrag, we);
    return err;
}

// Success does not promise a picture: for an empty or too large selection, or when the offscreen
// world can't be made, *world stays 0 and the region is still returned. The caller disposes of
// both.
OSErr _WEMakeDragImage(GWorldPtr* world, RgnHandle* region, WEReference we) {
    *world = 0;
    *region = nilhandle;
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The global point of the port's local origin.
    Point origin{0, 0};
    windowseam().GlobalToLocal(r->hostPort, &origin);
    origin = Point{int16_t(-origin.v), int16_t(-origin.h)};
    RgnHandle hilite = WEGetHiliteRgn(-1, -1, we);
    if (!hilite) return memFullErr;
    Rect bounds;
    GetRegionBounds(hilite, &bounds);
    // Worked out in 64 bits so that a very large selection can't overflow and slip under the
    // limit.
    const int64_t area = int64_t(bounds.right - bounds.left) * int64_t(bounds.bottom - bounds.top);
    if (area > 0 && area <= int64_t(mainglobals.appshell.translucentDragLimit)) {
        // What the instance's port shows over the selection, its hilite included.
        GWorldPtr made = 0;
        // The world takes the selection's local bounds as its own, so the same rectangle serves as
        // source and destination of the copy.
        if (NewGWorld(&made, 32, &bounds, nilhandle, 0, 0) == noErr && made) {
            CopyBits(GetPortBitMapForCopyBits(r->hostPort), GetPortBitMapForCopyBits(made), &bounds, &bounds,
                     srcCopy, nilhandle);
            *world = made;
        }
    }
    // Moved to global coordinates only after its local bounds have been used for the copy.
    OffsetRgn(hilite, origin.h, origin.v);
    *region = hilite;
    return noErr;
}

// The scrolling text pane (see textpaneRT.h).
//
// The scroll bar counts lines: its maximum is the line count less one, so the last line can be
// scrolled to the top, and its value is the first line shown. The text's view is kept a whole number of
// lines tall, so that a scroll by lines never leaves part of a line at the bottom.
#include "runtime/fieldext/textpaneRT.h"
#include "runtime/fieldext/fieldextown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/Regions.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The selector under which STUPOpenControl gives the engine TPTEClickLoopProc, the routine it
// calls while a selection is being dragged.
constexpr OSType kSelClickLoop = FourCC("clik");
constexpr int32_t kClickLoopTicks = 3;

// The pane's colours and pen around a drawing: the pane's port, black on white.
struct PaneDrawing {
    GrafPtr savedport{};
    RGBColor fore{}, back{};
    PenState pen{};
    // The port is switched before anything is read, so the colours and pen saved here are those of
    // the pane's port and not of the port that was current before.
    explicit PaneDrawing(const STUPPaneData* p) {
        GetPort(&savedport);
        SetPort(p->port);
        GetForeColor(&fore);
        GetBackColor(&back);
        GetPenState(&pen);
        const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&black);
        RGBBackColor(&white);
        SetThemeBackground(kThemeBrushWhite, 32, true);
    }
    // Undoes the constructor in reverse. The colours and pen go back while the pane's port is
    // still current; restoring the caller's port first would write them into the wrong port.
    ~PaneDrawing() {
        RGBForeColor(&fore);
        RGBBackColor(&back);
        SetPenState(&pen);
        SetPort(savedport);
    }
    // A copy would restore the same saved state a second time, perhaps after other drawing had
    // begun.
    PaneDrawing(const PaneDrawing&) = delete;
    PaneDrawing& operator=(const PaneDrawing&) = delete;
};

// The height of the first line stands for every line of the pane. The floor of 1 matters because
// the result is used as a divisor here and in TPRecalculateTextParams.
int32_t lineheight(const STUPPaneData* p) {
    return std::max<int32_t>(WEGetHeight(0, 1, p->text), 1);
}

// The first line shown: how far the text is scrolled, in lines.
int32_t shownline(const STUPPaneData* p) {
    LongRect view{}, dest{};
    WEGetViewRect(&view, p->text);
    WEGetDestRect(&dest, p->text);
    return (view.top - dest.top) / lineheight(p);
}

// Counts whole lines only, as the division drops a remainder: a view 120 pixels tall with 12-pixel
// lines gives 10. TPScrollActionProc uses this as its page step.
int32_t viewlines(const STUPPaneData* p) {
    LongRect view{};
    WEGetViewRect(&view, p->text);
    return (view.bottom - view.top) / lineheight(p);
}

// The edit-text frame, with the focus ring drawn on or taken away.
void drawframe(const STUPPaneData* p, bool ring) {
    const PaneDrawing d(p);
    if (!ring) {
        // Without the ring the band it takes outside the frame is the window's background again.
        RgnHandle band = NewRgn(), inner = NewRgn();
        Rect outer = p->focusRect;
        // Negative insets grow the rectangle by 3 pixels on each side. Less the frame, which
        // STUPOpenControl sets to the same bounds, this leaves a band 3 pixels wide.
        InsetRect(&outer, -3, -3);
        RectRgn(band, &outer);
        RectRgn(inner, &p->frameRect);
        DiffRgn(band, inner, band);
        EraseRgn(band);
        DisposeRgn(band);
        DisposeRgn(inner);
    }
    DrawThemeEditTextFrame(&p->frameRect, p->active != 0);
    if (ring) DrawThemeFocusRect(&p->focusRect, p->active != 0);
}

// The text is active exactly while the pane is active and focused.
void syncactive(STUPPaneData* p) {
    const uint8_t now = (p->active && p->focused) ? 1 : 0;
    // The engine is told only of changes. Focusing a pane that is not active leaves textActive at
    // 0, and the later activation is what then wakes the text.
    if (now == p->textActive) return;
    p->textActive = now;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    if (now)
        WEActivate(p->text);
    else
        WEDeactivate(p->text);
    SetPort(saved);
}

// Scrolls the selection into view with the engine's automatic scrolling on for the while.
void selview(STUPPaneData* p) {
    // STUPOpenControl turns automatic scrolling off, and it is on only around calls that should
    // move the view: here and in TPPaneKeyDownProc.
    WEFeatureFlag(featureAutoScroll, 1, p->text);
    WESelView(p->text);
    WEFeatureFlag(featureAutoScroll, 0, p->text);
}

}  // namespace

// Finds the pane's data through the control's reference, or gives null. The pointer leads into a
// handle's block, which may move when memory is allocated, so callers fetch it again after calls
// into the engine instead of keeping it.
STUPPaneData* STUPPaneOf(ControlRef control) {
    if (!IsValidControlHandle(control)) return nullptr;
    const Handle h = Handle{GetControlReference(control)};
    if (!h || !HandleIsLive(h) || GetHandleSize(h) < Size(sizeof(STUPPaneData))) return nullptr;
    STUPPaneData* p = reinterpret_cast<STUPPaneData*>(HandlePtr(h));
    // The back link matters as well as the signature: the scroll bar's reference holds the same
    // data handle, and only this comparison keeps the bar from being taken for the pane itself.
    return p->signature == kSTUPSignature && p->pane == control ? p : nullptr;
}

OSStatus STUPCreateControl(WindowRef window, const Rect* bounds, ControlRef* control) {
    *control = NewControl(window, bounds, std::string(), true, 0, 0, 0, kControlUserPaneProc, 0);
    if (!*control) return paramErr;
    return STUPOpenControl(*control);
}

// Turns an existing control into a text pane: allocates its data, lays out its parts, then makes
// the scroll bar and the text instance. The pane starts active but unfocused.
OSStatus STUPOpenControl(ControlRef control) {
    if (!IsValidControlHandle(control)) return paramErr;
    // Cleared memory makes the text, scroll bar and region fields zero until they are filled, and
    // STUPCloseControl relies on that to skip what was never made.
    const Handle h = NewHandleClear(Size(sizeof(STUPPaneData)));
    if (!h) return memFullErr;
    SetControlReference(control, h.id);
    STUPPaneData* p = reinterpret_cast<STUPPaneData*>(HandlePtr(h));
    p->signature = kSTUPSignature;
    p->pane = control;
    p->window = GetControlOwner(control);
    p->port = GetWindowPort(p->window);
    p->focused = 0;
    p->active = 1;
    p->textActive = 0;
    Rect b{};
    GetControlBounds(control, &b);
    // The parts share the bounds from left to right. For bounds from 0 to 200 across, clicks count
    // as text up to 183, the text is shown from 2 to 180, and the scroll bar stands from 182 to
    // 198.
    p->hitRect = Rect{b.top, b.left, b.bottom, int16_t(b.right - 17)};
    p->viewRect = Rect{int16_t(b.top + 2), int16_t(b.left + 2), int16_t(b.bottom - 2), int16_t(b.right - 20)};
    p->scrollRect =
        Rect{int16_t(b.top + 2), int16_t(b.right - 18), int16_t(b.bottom - 2), int16_t(b.right - 2)};
    p->focusRect = b;
    p->frameRect = b;
    // The region to erase is the frame less the scroll bar, so that redrawing the text does not
    // wipe the bar.
    RgnHandle erase = NewRgn(), bar = NewRgn();
    RectRgn(erase, &p->frameRect);
    RectRgn(bar, &p->scrollRect);
    DiffRgn(erase, bar, erase);
    DisposeRgn(bar);
    // The bar carries the pane's data handle as its reference, because its action procedure is
    // given only the bar and must find the pane from it.
    const ControlRef sb =
        NewControl(p->window, &p->scrollRect, std::string(), true, 0, 0, 0, kControlScrollBarLiveProc, h.id);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    LongRect view{}, dest{};
    WERectToLongRect(&p->viewRect, &view);
    dest = view;
    dest.bottom = dest.top + kSTUPDestHeight;
    WEReference we = 0;
    const OSErr err = WENew(&dest, &view, 0, &we);
    SetPort(saved);
    p = STUPPaneOf(control);
    // Both are stored before the error is looked at, so that STUPCloseControl can free them if the
    // text instance could not be made.
    p->eraseRgn = erase;
    p->scrollBar = sb;
    if (err != noErr) {
        STUPCloseControl(control);
        return err;
    }
    p->text = we;
    // Redrawing is held back while the features and the click loop are set, and allowed again once
    // they are all in place.
    WEFeatureFlag(featureNoRedraw, 1, we);
    WEFeatureFlag(featureAutoScroll, 0, we);
    WEFeatureFlag(featureMonoStyled, 1, we);
    WEFeatureFlag(featureNoColor, 1, we);
    const WEClickLoopProcPtr loop = TPTEClickLoopProc;
    WESetInfo(kSelClickLoop, &loop, we);
    WEFeatureFlag(featureNoRedraw, 0, we);
    syncactive(p);
    TPRecalculateTextParams(p, true);
    return 0;
}

OSStatus STUPCloseControl(ControlRef control) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return 0;
    const Handle h = Handle{GetControlReference(control)};
    // A click may still be recorded against this pane. Forgetting it here keeps TPTEClickLoopProc
    // from looking up a handle that is about to be disposed.
    if (Handle& clicked = fieldextown().clickedpane; clicked == h) clicked = nilhandle;
    if (p->scrollBar) DisposeControl(p->scrollBar);
    if (p->text) WEDispose(p->text);
    p = reinterpret_cast<STUPPaneData*>(HandlePtr(h));
    if (p->eraseRgn) DisposeRgn(p->eraseRgn);
    DisposeHandle(h);
    // With the reference at 0, STUPPaneOf finds no pane any more, so closing the same control
    // again does nothing and returns 0.
    SetControlReference(control, 0);
    return 0;
}

OSStatus STUPDisposeControl(ControlRef control) {
    // The data goes first, since it can be reached only through the reference of the control that
    // the next call disposes.
    STUPCloseControl(control);
    DisposeControl(control);
    return 0;
}

bool IsSTUPControl(ControlRef control) {
    return STUPPaneOf(control) != nullptr;
}

// Resizes the caller's handle to the length of the text and copies the bytes into it. The engine's
// own text handle is only read, and an empty text gives a handle of size 0.
OSStatus STUPGetText(ControlRef control, Handle text) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p || !text) return paramErr;
    const Handle own = WEGetText(p->text);
    const Size n = validhandle(own) ? GetHandleSize(own) : 0;
    SetHandleSize(text, n);
    if (OSErr err = MemError()) return err;
    if (n > 0) std::memcpy(HandlePtr(text), HandlePtr(WEGetText(p->text)), size_t(n));
    return 0;
}

// Replaces the whole text by selecting all of it, deleting, and inserting the new bytes. A null
// pointer or a length of 0 or less leaves the pane empty.
OSStatus STUPSetText(ControlRef control, const uint8_t* text, int32_t length) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return paramErr;
    const WEReference we = p->text;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WESetSelection(0, WEGetTextLength(we), we);
    WEDelete(we);
    if (text && length > 0) WEInsert(text, length, nilhandle, nilhandle, we);
    SetPort(saved);
    TPRecalculateTextParams(STUPPaneOf(control), true);
    return 0;
}

OSStatus STUPSetFont(ControlRef control, int16_t font, int16_t size, int16_t face) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return paramErr;
    const WEReference we = p->text;
    // WESetStyle works on the selection, so the user's selection is kept here, widened to the
    // whole text for the change, and put back afterwards.
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    RunStyle style{};
    style.fontFamily = font;
    style.pointSize = size;
    style.faceBits = uint8_t(face);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WESetSelection(0, WEGetTextLength(we), we);
    WESetStyle(weDoFontFamily | weDoFaceMerge | weDoPointSize | weDoReplaceFace, &style, we);
    WESetSelection(start, end, we);
    WECalText(we);
    SetPort(saved);
    TPRecalculateTextParams(STUPPaneOf(control), true);
    return 0;
}

void STUPSetSelection(ControlRef control, int32_t start, int32_t end) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WESetSelection(start, end, p->text);
    selview(p);
    SetPort(saved);
    TPRecalculateTextParams(STUPPaneOf(control), false);
}

// Carries out one edit command, scrolls the selection into view and returns the scroll bar's
// value, the first line then shown. An unknown command changes no text but still does the rest; a
// control that is no pane gives 0.
int32_t STUPDoEditCommand(ControlRef control, int16_t command) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return 0;
    const WEReference we = p->text;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    switch (command) {
    case kSTUPCut:
        // The scrap is emptied before a cut or copy puts new content there. Paste needs the
        // scrap's content and clear does not touch it, so neither empties it.
        clipboardseam().ClearCurrentScrap();
        WECut(we);
        break;
    case kSTUPCopy:
        clipboardseam().ClearCurrentScrap();
        WECopy(we);
        break;
    case kSTUPPaste:
        WEPaste(we);
        break;
    case kSTUPClear:
        WEDelete(we);
        break;
    default:
        break;
    }
    p = STUPPaneOf(control);
    selview(p);
    SetPort(saved);
    TPRecalculateTextParams(p, false);
    return GetControl32BitValue(p->scrollBar);
}

OSStatus STUPFillControl(ControlRef control, int16_t resid) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return paramErr;
    const Handle stup = GetChainResource(kSTUPResource, resid);
    if (!stup || GetHandleSize(stup) < kSTUPResourceSize) {
        if (stup) DisposeHandle(stup);
        return resNotFound;
    }
    // The resource begins with four 16-bit numbers: font, size, face, and the ID of the text
    // resource to show.
    int16_t fields[4];
    std::memcpy(fields, HandlePtr(stup), sizeof fields);
    DisposeHandle(stup);
    // The text is looked up before the pane is touched, so a missing resource leaves the old font
    // and text in place.
    const Handle text = GetChainResource(kSTUPTextResource, fields[3]);
    if (!text) return resNotFound;
    STUPSetFont(control, fields[0], fields[1], fields[2]);
    // The bytes are copied so that the resource handle can be disposed before the engine is
    // called.
    const std::vector<uint8_t> bytes(HandlePtr(text), HandlePtr(text) + GetHandleSize(text));
    DisposeHandle(text);
    STUPSetText(control, bytes.data(), int32_t(bytes.size()));
    p = STUPPaneOf(control);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WESetSelection(0, 0, p->text);
    SetPort(saved);
    return 0;
}

// ---- the pane procedures ----

void TPRecalculateTextParams(STUPPaneData* p, bool full) {
    if (!p || !p->text) return;
    const WEReference we = p->text;
    const ControlRef sb = p->scrollBar;
    const int32_t lh = lineheight(p);
    // 25 lines give a maximum of 24, the number of the last line counted from 0; an empty count is
    // held at 0.
    const int32_t maximum = std::max<int32_t>(WECountLines(we) - 1, 0);
    if (GetControl32BitMaximum(sb) != maximum) SetControl32BitMaximum(sb, maximum);
    if (!full) {
        const int32_t value = shownline(p);
        if (GetControl32BitValue(sb) != value) SetControl32BitValue(sb, value);
        return;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WECalText(we);
    // The full view rectangle is invalidated, not the shortened one set below, so the strip left
    // under the last whole line is redrawn too.
    InvalWindowRect(p->window, &p->viewRect);
    // The view a whole number of lines tall.
    LongRect view{};
    WERectToLongRect(&p->viewRect, &view);
    const int32_t height = view.bottom - view.top;
    // A height of 125 with 12-pixel lines leaves a remainder of 5, so the view becomes 120 pixels,
    // exactly 10 lines.
    view.bottom -= height % lineheight(p);
    WESetViewRect(&view, we);
    if (GetControl32BitValue(sb) > maximum) SetControl32BitValue(sb, maximum);
    LongRect dest{};
    WEGetDestRect(&dest, we);
    // With the bar at 3 and 12-pixel lines the wanted offset is 36. If the text is at 0, the
    // scroll is 0 - 36 = -36, which moves the text up three lines.
    const int32_t offset = view.top - dest.top, wanted = GetControl32BitValue(sb) * lh;
    if (offset != wanted) WEScroll(0, offset - wanted, we);
    // The view size is given in lines, the same unit as the bar's value and maximum, so that a
    // proportional thumb matches the text.
    SetControlViewSize(sb, (view.bottom - view.top) / lh);
    SetPort(saved);
}

// Scrolls the text for a part of the bar. It serves both TrackControl and TPTEClickLoopProc, which
// calls it with the arrow parts when a selection is dragged out of the view.
void TPScrollActionProc(ControlRef scrollbar, int16_t part) {
    STUPPaneData* p = nullptr;
    const Handle h = Handle{GetControlReference(scrollbar)};
    if (HandleIsLive(h) && GetHandleSize(h) >= Size(sizeof(STUPPaneData)))
        p = STUPPaneOf(reinterpret_cast<STUPPaneData*>(HandlePtr(h))->pane);
    if (!p || p->scrollBar != scrollbar) return;
    // The old position is read from the text, not the bar. While the thumb is dragged the bar
    // already holds the new value, and comparing against that would never show a difference to
    // scroll by.
    const int32_t old = shownline(p), page = viewlines(p);
    int32_t value = old;
    switch (part) {
    case kControlUpButtonPart:
        value = old - 1;
        break;
    case kControlDownButtonPart:
        value = old + 1;
        break;
    case kControlPageUpPart:
        value = old - page;
        break;
    case kControlPageDownPart:
        value = old + page;
        break;
    case kControlIndicatorPart:
        value = GetControl32BitValue(scrollbar);
        break;
    default:
        return;
    }
    value = std::clamp<int32_t>(value, 0, GetControl32BitMaximum(scrollbar));
    if (value != old) {
        const PaneDrawing d(p);
        WEScroll(0, (old - value) * lineheight(p), p->text);
    }
    SetControl32BitValue(scrollbar, value);
}

void TPPaneDrawProc(ControlRef control, int16_t) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return;
    {
        // The block ends before the scroll bar is drawn, so the bar is drawn in the port's
        // restored colours rather than in black on white.
        const PaneDrawing d(p);
        EraseRgn(p->eraseRgn);
        WEUpdate(p->eraseRgn, p->text);
    }
    Draw1Control(p->scrollBar);
    p = STUPPaneOf(control);
    // The frame comes last because the region erased above covers it.
    drawframe(p, p->active && p->focused);
}

int16_t TPPaneHitTestProc(ControlRef control, Point where) {
    const STUPPaneData* p = STUPPaneOf(control);
    if (!p) return kControlNoPart;
    // The text is tested first, and that decides the one column both rectangles share. With bounds
    // from 0 to 200, column 182 lies in each and counts as text.
    if (PtInRect(where, &p->hitRect)) return kSTUPTextPart;
    if (PtInRect(where, &p->scrollRect)) return kSTUPScrollPart;
    return kControlNoPart;
}

int16_t TPPaneTrackingProc(ControlRef control, Point where, ControlActionUPP) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return kControlNoPart;
    // A click gives an unfocused pane the focus before it goes to the text.
    if (!p->focused) TPPaneFocusProc(control, kSTUPFocusPart);
    p = STUPPaneOf(control);
    if (PtInRect(where, &p->hitRect)) {
        SetThemeCursor(kThemeIBeamCursor);
        // The click loop is given only the text instance, so the pane being clicked is left in
        // shared state for it while WEClick runs, and cleared afterwards.
        fieldextown().clickedpane = Handle{GetControlReference(control)};
        GrafPtr saved;
        GetPort(&saved);
        SetPort(p->port);
        WEClick(where, GetCurrentKeyModifiers(), TickCount(), p->text);
        SetPort(saved);
        fieldextown().clickedpane = nilhandle;
        TPRecalculateTextParams(STUPPaneOf(control), false);
        return kSTUPTextPart;
    }
    if (PtInRect(where, &p->scrollRect)) {
        if (TestControl(p->scrollBar, where) == kControlIndicatorPart)
            fieldextown().thumbstart = GetControl32BitValue(p->scrollBar);
        TrackControl(p->scrollBar, where, TPScrollActionProc);
        return kSTUPScrollPart;
    }
    return kControlNoPart;
}

// Called repeatedly while the mouse drags a selection. It scrolls one line per call when the mouse
// is above or below the view, and returns whether the button is still down, which decides if the
// tracking goes on.
bool TPTEClickLoopProc(WEReference we) {
    const Handle h = fieldextown().clickedpane;
    if (!HandleIsLive(h) || GetHandleSize(h) < Size(sizeof(STUPPaneData))) return Button();
    STUPPaneData* p = STUPPaneOf(reinterpret_cast<STUPPaneData*>(HandlePtr(h))->pane);
    if (!p || p->text != we) return Button();
    // The scroll bar may be drawn on while the selection is dragged past the view.
    RgnHandle saved = NewRgn(), wider = NewRgn();
    GetClip(saved);
    RectRgn(wider, &p->scrollRect);
    UnionRgn(saved, wider, wider);
    SetClip(wider);
    Point mouse{};
    GetMouse(&mouse);
    GlobalToLocal(p->port, &mouse);
    // With a view from 2 to 98, a mouse at 1 scrolls up and one at 99 scrolls down; from 2 to 98
    // nothing scrolls.
    if (mouse.v < p->viewRect.top)
        TPScrollActionProc(p->scrollBar, kControlUpButtonPart);
    else if (mouse.v > p->viewRect.bottom)
        TPScrollActionProc(p->scrollBar, kControlDownButtonPart);
    if (WERec* r = _WERecOf(we)) r->clickStamp = TickCount();
    // Each call lasts about 3 ticks of a sixtieth of a second, which holds a dragged selection to
    // about 20 lines a second. Sleeping for quarter ticks avoids a busy wait.
    const uint32_t until = TickCount() + kClickLoopTicks;
    while (TickCount() < until) usleepfor(kMicrosecondsPerTick / 4);
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(wider);
    return Button();
}

// A focused pane gives the engine its idle time and sets the cursor wherever the mouse is. An
// unfocused one sets only the arrow, and only inside its frame, leaving the cursor alone
// elsewhere.
void TPPaneIdleProc(ControlRef control) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p || !p->active) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    Point mouse{};
    GetMouse(&mouse);
    GlobalToLocal(p->port, &mouse);
    if (p->focused) {
        uint32_t sleep = 0;
        WEIdle(&sleep, p->text);
        p = STUPPaneOf(control);
        SetThemeCursor(PtInRect(mouse, &p->hitRect) ? kThemeIBeamCursor : kThemeArrowCursor);
    } else if (PtInRect(mouse, &p->frameRect)) {
        SetThemeCursor(kThemeArrowCursor);
    }
    SetPort(saved);
}

int16_t TPPaneKeyDownProc(ControlRef control, int16_t, int16_t charCode, int16_t modifiers) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p || !p->focused) return kControlNoPart;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(p->port);
    WEFeatureFlag(featureAutoScroll, 1, p->text);
    // The cast through 8 bits drops the sign extension of characters above 127: a charCode of -114
    // reaches the engine as 142, not as 65422.
    WEKey(uint16_t(uint8_t(charCode)), uint16_t(modifiers), p->text);
    WEFeatureFlag(featureAutoScroll, 0, p->text);
    SetPort(saved);
    TPRecalculateTextParams(STUPPaneOf(control), false);
    return kSTUPTextPart;
}

void TPPaneActivateProc(ControlRef control, bool activating) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return;
    // The focus flag is left as it is, so a pane that was focused when its window went inactive
    // takes its text selection up again on activation.
    p->active = activating ? 1 : 0;
    syncactive(p);
    drawframe(p, p->focused != 0);
}

// The pane has a single part that can take the focus, so next and previous simply toggle it:
// moving in gives the focus, moving on gives it up. The focus part sets it, and any other action
// clears it. The result is 1 while focused and 0 otherwise.
int16_t TPPaneFocusProc(ControlRef control, int16_t action) {
    STUPPaneData* p = STUPPaneOf(control);
    if (!p) return 0;
    if (action == kSTUPFocusNext || action == kSTUPFocusPrevious)
        p->focused = p->focused ? 0 : 1;
    else
        p->focused = action == kSTUPFocusPart ? 1 : 0;
    syncactive(p);
    drawframe(p, p->active && p->focused);
    return p->focused ? 1 : 0;
}

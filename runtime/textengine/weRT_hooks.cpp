// The hooks of an instance: the invoke wrappers of every hook kind, the process-wide set of standard
// routines and their installation into empty hook slots, and the standard routines themselves.
//
// The standard set is a constant table here (the callback table's slots 323 to 334 hold the same
// routines for external code). The line-break routine is chosen by the number of enabled scripts each
// time the standard routines are installed, so an instance made after the system script changed gets
// the routine for its scripts.
#include "runtime/core/mainglobals.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextBreaks.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxScrollStep = 50;  // pixels one pass of the click loop scrolls at most

const WEStandardHooks kStandardHooks = {
    _WEStdDrawText,    _WEStdPixelToChar,    _WEStdCharToPixel, _WEStdLineBreak,
    _WERomanLineBreak, _WEStdWordBreak,      _WEStdCharByte,    _WEStdCharType,
    _WEStdClickLoop,   _WEStdHiliteDropArea, _WEStdErase,       _WEStdDrawTSMHilite,
};

template <class P> void fill(P* slot, P routine) {
    if (!*slot) *slot = routine;
}

}  // namespace

const WEStandardHooks& _WEStandardHooks() {
    return kStandardHooks;
}

void _WESetStandardHooks(WERec* r) {
    const WEStandardHooks& h = kStandardHooks;
    fill(&r->drawTextHook, h.drawText);
    fill(&r->pixelToCharHook, h.pixelToChar);
    fill(&r->charToPixelHook, h.charToPixel);
    fill(&r->lineBreakHook, GetScriptManagerVariable(smEnabled) < 2 ? h.romanLineBreak : h.stdLineBreak);
    fill(&r->wordBreakHook, h.wordBreak);
    fill(&r->charByteHook, h.charByte);
    fill(&r->charTypeHook, h.charType);
    fill(&r->clickLoopHook, h.clickLoop);
    fill(&r->hiliteDropAreaHook, h.hiliteDropArea);
    fill(&r->eraseHook, h.erase);
    fill(&r->drawTSMHiliteHook, h.drawTSMHilite);
}

// ---- the standard routines ----

uint8_t _WEUngroupPortFace(bool* grouped) {
    GrafPtr port;
    GetPort(&port);
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(port, &font, &size, &face);
    *grouped = (face & kGroupFace) != 0;
    if (*grouped) TextFace(uint8_t(face & ~kGroupFace));
    return face;
}

void _WEStdDrawText(const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference we) {
    if (!text || length <= 0 || !_WERecOf(we)) return;
    bool grouped = false;
    const uint8_t face = _WEUngroupPortFace(&grouped);
    Point start;
    GetPen(&start);
    // The slop is shared out among the spaces: the text is drawn from space to space, the pen moved on
    // by each space's share.
    auto draw = [&](int32_t a, int32_t b) {
        for (int32_t at = a; at < b;) {
            const int16_t chunk = int16_t(std::min<int32_t>(b - at, 32767));
            DrawText(text + at, 0, chunk);
            at += chunk;
        }
    };
    const int32_t total = slop ? int32_t(std::count(text, text + length, uint8_t(32))) : 0;
    int32_t from = 0, seen = 0;
    Fixed carried = 0;
    for (int32_t i = 0; total && i < length; i++) {
        if (text[i] != 32) continue;
        draw(from, i + 1);
        from = i + 1;
        seen++;
        carried += Fixed(int64_t(slop) * seen / total) - Fixed(int64_t(slop) * (seen - 1) / total);
        const int16_t whole = int16_t(carried >> 16);
        carried -= Fixed(whole) * kFixedOne;
        Move(whole, 0);
    }
    draw(from, length);
    // A run's extra underline style is drawn by the field text's underline routines, the pen then
    // back at the run's end.
    Point end;
    GetPen(&end);
    mainglobals.hooks.fieldext.drawunderline(text, length, position, start, end, we);
    MoveTo(end.h, end.v);
    if (grouped) {
        TextFace(face);
        if (mainglobals.rendering.showgroups && text[0] != kCarriageReturn)
            drawgroupline(start, int16_t(end.h - start.h));
    }
}

void drawgroupline(Point start, int16_t width) {
    PenState saved;
    GetPenState(&saved);
    Pattern white, gray;
    GetQDGlobalsWhite(&white);
    GetQDGlobalsGray(&gray);
    BackPat(&white);
    PenPat(&gray);
    PenSize(2, 2);
    MoveTo(start.h, int16_t(start.v + 2));
    Line(width, 0);
    SetPenState(&saved);
}

int16_t _WEStdPixelToChar(const uint8_t* text, int32_t length, Fixed slop, Fixed* width, bool* leadingEdge,
                          int16_t, int32_t, WEReference) {
    Fixed remaining = 0;
    const int32_t offset = _WEPixelToCharSlop(text, length, slop, *width, leadingEdge, &remaining);
    *width = Fixed((int64_t(remaining) + 0x8000) & ~int64_t(0xFFFF));
    return int16_t(std::min<int32_t>(offset, 32767));
}

int16_t _WEStdCharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset, int16_t, int16_t,
                          int16_t, WEReference) {
    return int16_t(std::clamp<int32_t>(FixRound(_WECharToPixel(text, length, slop, offset)), -32767, 32767));
}

void _WEStdWordBreak(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge, WEOffsetTable* breaks,
                     int16_t script, WEReference) {
    *breaks = WEOffsetTable{};
    int32_t start = 0, end = 0;
    TextWordBreaks(text, length, ScriptTextEncoding(script), offset, edge != 0, &start, &end);
    breaks->pairs[0] = WEOffsetPair{int16_t(start), int16_t(end)};
}

int16_t _WEStdCharByte(const uint8_t* text, int16_t offset, int16_t script, WEReference) {
    return CharacterByteType(text, offset, script);
}

int16_t _WEStdCharType(const uint8_t* text, int16_t offset, int16_t script, WEReference) {
    return CharacterType(text, offset, script);
}

void _WEAutoScrollStep(const WERec* r, Point mouse, int32_t topMargin, int32_t bottomMargin, int32_t* dh,
                       int32_t* dv) {
    const LongRect& v = r->viewBounds;
    const LongRect& d = r->destBounds;
    *dv = 0;
    const int32_t hiddenabove = v.top - d.top + topMargin;
    const int32_t room = topMargin + ((d.bottom - d.top) - (v.bottom - v.top)) + bottomMargin;
    if (mouse.v > v.bottom && hiddenabove < room)
        *dv = std::max({((v.bottom - mouse.v) >> 1) + 1, hiddenabove - room, -kMaxScrollStep});
    else if (mouse.v < v.top && hiddenabove > 0)
        *dv = std::min({((v.top - mouse.v) >> 1) + 1, hiddenabove, kMaxScrollStep});
    *dh = 0;
    const int32_t hiddenleft = v.left - d.left;
    const int32_t wide = (d.right - d.left) - (v.right - v.left);
    if (mouse.h > v.right && hiddenleft < wide)
        *dh = std::max({((v.right - mouse.h) >> 1) + 1, hiddenleft - wide, -kMaxScrollStep});
    else if (mouse.h < v.left && hiddenleft > 0)
        *dh = std::min({((v.left - mouse.h) >> 1) + 1, hiddenleft, kMaxScrollStep});
}

int32_t _WEUnicodeToTextFallbackProc(const uint16_t* source, uint32_t sourcebytes, uint32_t* read,
                                     uint8_t* out, uint32_t outbytes, uint32_t* written, void*, const void*) {
    constexpr uint16_t kObjectReplacement = 0xFFFC;
    constexpr uint8_t kObjectByte = 1;
    if (read) *read = 0;
    if (written) *written = 0;
    if (!source || sourcebytes != sizeof(uint16_t) || source[0] != kObjectReplacement)
        return kTECUnmappableElementErr;
    if (!out || outbytes < 1) return kTECFallbackBufferFullErr;
    out[0] = kObjectByte;
    if (read) *read = sizeof(uint16_t);
    if (written) *written = 1;
    return 0;
}

bool _WEStdClickLoop(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !(r->featureWord & (1u << featureAutoScroll))) return true;
    // The mouse past the view's edges scrolls the text towards it; the field's top and bottom margins
    // (none when the field has no margins property) let the text go that much further.
    Point mouse{};
    windowseam().GetMouse(&mouse);
    Rect margins{};
    int32_t size = 0;
    if (_WEPGetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &size, &margins, r) !=
            noErr ||
        size != int32_t(sizeof margins))
        margins = Rect{};
    int32_t dh = 0, dv = 0;
    _WEAutoScrollStep(r, mouse, margins.top, margins.bottom, &dh, &dv);
    if (dh || dv) {
        WEScroll(dh, dv, we);
        if (r->scrollHook) InvokeWEScrollUPP(we, r->scrollHook);
    }
    return true;
}

OSErr _WEStdHiliteDropArea(DragRef drag, bool show, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (show) {
        RgnHandle area{};
        if (OSErr err = _WECreateNewRgn(&area)) return err;
        Rect hilite;
        int32_t size = 0;
        if (_WEPGetProperty(kWEPropertyCreator, kWEPropDragHilite, int32_t(sizeof hilite), &size, &hilite,
                            r) == noErr &&
            size == int32_t(sizeof hilite))
            RectRgn(area, &hilite);
        else
            CopyRgn(r->viewRegion, area);
        // The ring goes inside the area, in the instance's own port.
        GrafPtr saved;
        GetPort(&saved);
        if (r->hostPort) SetPort(r->hostPort);
        dragseam().ShowDragHilite(drag, area, true);
        SetPort(saved);
        const uint8_t on = 1;
        WESetProperty(kWEPropertyCreator, kWEPropDragTracking, 1, &on, we);
        _WEForgetRgn(&area);
    } else {
        GrafPtr saved;
        GetPort(&saved);
        if (r->hostPort) SetPort(r->hostPort);
        dragseam().HideDragHilite(drag);
        SetPort(saved);
        WERemoveProperty(kWEPropertyCreator, kWEPropDragTracking, we);
    }
    return noErr;
}

void _WEDontErase(const Rect*, WEReference) {}

void _WEStdErase(const Rect* rect, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    Rect e = *rect;
    Rect view;
    WELongRectToRect(&r->viewBounds, &view);
    if (e.right < view.right) e.right = view.right;
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    EraseRect(&e);
}

void _WEStdDrawTSMHilite(const Rect* segment, int16_t hiliteStyle, WEReference) {
    if (hiliteStyle < 2 || hiliteStyle > 5) return;
    RGBColor saved;
    GetForeColor(&saved);
    RGBColor colour = kBlack;
    if (hiliteStyle <= 3) {
        // Grey: half way between the background colour and black.
        RGBColor back;
        GetBackColor(&back);
        colour = RGBColor{uint16_t(back.red / 2), uint16_t(back.green / 2), uint16_t(back.blue / 2)};
    }
    const int16_t thickness = (hiliteStyle == 2 || hiliteStyle == 4) ? 1 : 2;
    RGBForeColor(&colour);
    const Rect line{int16_t(segment->bottom - thickness), int16_t(segment->left + 1), segment->bottom,
                    int16_t(segment->right - 1)};
    PaintRect(&line);
    RGBForeColor(&saved);
}

// ---- the invoke wrappers ----

bool InvokeWEClickLoopUPP(WEReference we, WEClickLoopUPP upp) {
    return upp(we);
}
void InvokeWEScrollUPP(WEReference we, WEScrollUPP upp) {
    upp(we);
}
void InvokeWEDrawTextUPP(const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference we,
                         WEDrawTextUPP upp) {
    upp(text, length, slop, position, we);
}
int16_t InvokeWEPixelToCharUPP(const uint8_t* text, int32_t length, Fixed slop, Fixed* width,
                               bool* leadingEdge, int16_t position, int32_t callerValue, WEReference we,
                               WEPixelToCharUPP upp) {
    return upp(text, length, slop, width, leadingEdge, position, callerValue, we);
}
int16_t InvokeWECharToPixelUPP(const uint8_t* text, int32_t length, Fixed slop, int32_t offset,
                               int16_t direction, int16_t position, int16_t callerValue, WEReference we,
                               WECharToPixelUPP upp) {
    return upp(text, length, slop, offset, direction, position, callerValue, we);
}
void InvokeWEWordBreakUPP(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge,
                          WEOffsetTable* breaks, int16_t script, WEReference we, WEWordBreakUPP upp) {
    upp(text, length, offset, edge, breaks, script, we);
}
int16_t InvokeWECharByteUPP(const uint8_t* text, int16_t offset, int16_t script, WEReference we,
                            WECharByteUPP upp) {
    return upp(text, offset, script, we);
}
int16_t InvokeWECharTypeUPP(const uint8_t* text, int16_t offset, int16_t script, WEReference we,
                            WECharTypeUPP upp) {
    return upp(text, offset, script, we);
}
void InvokeWEEraseUPP(const Rect* r, WEReference we, WEEraseUPP upp) {
    upp(r, we);
}
void InvokeWEDrawTSMHiliteUPP(const Rect* segment, int16_t hiliteStyle, WEReference we,
                              WEDrawTSMHiliteUPP upp) {
    upp(segment, hiliteStyle, we);
}
void InvokeWETSMPreUpdateUPP(WEReference we, WETSMPreUpdateUPP upp) {
    upp(we);
}
void InvokeWETSMPostUpdateUPP(WEReference we, int32_t fixLength, int32_t inputAreaStart, int32_t inputAreaEnd,
                              int32_t pinRangeStart, int32_t pinRangeEnd, WETSMPostUpdateUPP upp) {
    upp(we, fixLength, inputAreaStart, inputAreaEnd, pinRangeStart, pinRangeEnd);
}
OSErr InvokeWEPreTrackDragUPP(DragRef drag, WEReference we, WEPreTrackDragUPP upp) {
    return upp(drag, we);
}
OSErr InvokeWETranslateDragUPP(DragRef drag, DragItemRef item, OSType flavour, Handle data,
                               int32_t dropOffset, WEReference we, WETranslateDragUPP upp) {
    return upp(drag, item, flavour, data, dropOffset, we);
}
OSErr InvokeWEHiliteDropAreaUPP(DragRef drag, bool show, WEReference we, WEHiliteDropAreaUPP upp) {
    return upp(drag, show, we);
}
OSErr InvokeWEFontIDToNameUPP(int16_t family, StringPtr name, WEFontIDToNameUPP upp) {
    return upp(family, name);
}
OSErr InvokeWEFontNameToIDUPP(ConstStr255Param name, int16_t oldFamily, int16_t* newFamily,
                              WEFontNameToIDUPP upp) {
    return upp(name, oldFamily, newFamily);
}
uint8_t InvokeWELineBreakUPP(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                             Fixed* width, int32_t* breakOffset, WEReference we, WELineBreakUPP upp) {
    return upp(text, textLength, runStart, runEnd, width, breakOffset, we);
}
void InvokeWEFluxUPP(int32_t offset, int32_t delta, WEReference we, WEFluxUPP upp) {
    upp(offset, delta, we);
}
OSErr InvokeWENewObjectUPP(Point* defaultSize, WEObjectReference object, WENewObjectUPP upp) {
    return upp(defaultSize, object);
}
OSErr InvokeWEDisposeObjectUPP(WEObjectReference object, WEDisposeObjectUPP upp) {
    return upp(object);
}
OSErr InvokeWEDrawObjectUPP(const Rect* destRect, WEObjectReference object, WEDrawObjectUPP upp) {
    return upp(destRect, object);
}
bool InvokeWEClickObjectUPP(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEObjectReference object,
                            WEClickObjectUPP upp) {
    return upp(hitPt, modifiers, clickTime, object);
}
OSErr InvokeWEStreamObjectUPP(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object,
                              WEStreamObjectUPP upp) {
    return upp(destKind, flavour, data, object);
}
OSErr InvokeWEHoverObjectUPP(int16_t mouseAction, Point mouseLoc, RgnHandle mouseRgn,
                             WEObjectReference object, WEHoverObjectUPP upp) {
    return upp(mouseAction, mouseLoc, mouseRgn, object);
}

// The text and chunk under the mouse pointer (see mousetextRT.h).
#include "runtime/mousetools/mousetextRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/toolutilRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMostText = 255;

// White space as the standard classification has it; bytes from 128 up never are.
bool blank(uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The spot under the pointer in the window of record `r` (card coordinates `p`): the open field when
// the pointer is inside it, else the frontmost card spot (unless the background is being edited), then
// background spot. -1 for none.
int16_t spotat(const WindRecord& r, Point p, Handle* list) {
    const AppShellState& a = mainglobals.appshell;
    const LiveObject& open = liveobjects().field;
    if (a.openfield >= 0 && a.openfieldtext && open.window == r.window &&
        ptinspot(a.openfieldlist, a.openfield, p)) {
        *list = a.openfieldlist;
        return a.openfield;
    }
    WindRecord& current = mainglobals.appshell.currwind;
    const WindRecord saved = current;
    current = r;
    const int16_t index = spotunder(p, list);
    current = saved;
    return index;
}

// The pointer in card coordinates of the card window under it whose tool is the browse tool.
bool pointer(WindRecord* r, Point* p) {
    Point global;
    GetMouse(&global);
    WindowRef window = 0;
    if (FindWindow(global, &window) != inContent || !window || !getwind(window, r) ||
        r->thetool != kToolBrowse)
        return false;
    const Rect b = WindowBounds(window);
    *p = Point{int16_t(global.v - b.top + GetControl32BitValue(r->vercontrol)),
               int16_t(global.h - b.left + GetControl32BitValue(r->horcontrol))};
    return true;
}

}  // namespace

int16_t mousechunk(int16_t form, Handle* text) {
    *text = nilhandle;
    WindRecord r{};
    Point p{};
    if (!pointer(&r, &p)) return 0;
    Handle list{};
    const int16_t index = spotat(r, p, &list);
    SpotRecord s;
    if (index < 0 || !getspotat(list, index, &s)) return 0;
    Handle reference = nilhandle;
    if (form == kMouseObject || form == kMouseChunk) {
        reference = NewHandle(0);
        if (!reference) return kErrNoMemory;
        ObjectDescriptor d{};
        d.kind = kObjectSpot;
        d.wind = r;
        d.spotindex = index;
        d.spotlist = list;
        if (buildspotid(&d, atom_long, reference)) {
            DisposeHandle(reference);
            return kErrNoMemory;
        }
        if (form == kMouseObject) {
            *text = reference;
            return 0;
        }
    }
    // The text's rectangles: a text graphic's bounds inside its pen, a text field's own geometry.
    const AppShellState& a = mainglobals.appshell;
    const int16_t style = spottype(&s);
    const bool textfield =
        spotkind(&s) == spotfieldkind && (style == spotfield || style == spotscrollingfield);
    const bool graphic = spotkind(&s) == spotgraphic && style == spottextgraphic;
    LongRect dest{}, view{};
    if (textfield) {
        ldestview(spotbytes(&s), &dest, &view);
    } else if (graphic) {
        Rect b = spotbounds(&s);
        if (spotshowpen(&s)) InsetRect(&b, spotpenwidth(&s), spotpenheight(&s));
        dest = view = LongRect{b.top, b.left, b.bottom, b.right};
    }
    const bool inview = p.v >= view.top && p.v < view.bottom && p.h >= view.left && p.h < view.right;
    if ((!textfield && !graphic) || !inview) {
        DisposeHandle(reference);
        return 0;
    }
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    bool temporary = false;
    if (a.openfield == index && a.openfieldlist == list && a.openfieldtext) {
        we = a.openfieldtext;
    } else if (textfield) {
        // A field whose text was not loaded keeps the instance it gets now.
        const uint32_t current = a.curtext;
        loadfield(spotbytes(&s));
        mainglobals.appshell.curtext = current;
        putspotat(list, index, &s);
        we = spottextinstance(&s);
    } else {
        // A text graphic is measured through an instance of its own for this call.
        const uint8_t saved = mainglobals.interpreter.lockmessages;
        mainglobals.interpreter.lockmessages = 1;
        we = createwerec(spotbytes(&s), &dest, &view);
        mainglobals.interpreter.lockmessages = saved;
        temporary = true;
        if (we && spothasflag(&s, spotflagdontwrap)) {
            te.SetDontWrapFlag(we, true);
            te.WEInstallCrOnlyHook(we);
            te.WECalText(we);
        }
    }
    if (!we) {
        DisposeHandle(reference);
        return 0;
    }
    int32_t selstart = 0, selend = 0;
    te.WEGetSelection(&selstart, &selend, we);
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    const LongPt at{p.v, p.h};
    int8_t edge = 0;
    const int32_t offset = te.WEGetOffset(&at, &edge, we);
    const int32_t length = te.WEGetTextLength(we);
    Handle whole = te.WEGetText(we);
    const uint8_t* bytes = HandleIsLive(whole) ? HandlePtr(whole) : nullptr;
    int16_t err = 0;
    // Past the last character there is no character under the pointer: every form answers empty.
    if (bytes && offset >= 0 && offset < length) {
        if (form == kMouseChar) {
            if (PtrToHand(bytes + offset, text, 1) != noErr) err = kErrNoMemory;
        } else {
            int32_t start = offset, end = offset + 1, extent = 0;
            if (groupedrange(we, start, end)) {
                while (end < length && groupedrange(we, start, end + 1)) end++;
                while (start > 0 && groupedrange(we, start - 1, end)) start--;
                extent = end - start;
            } else if (!blank(bytes[offset])) {
                while (end < length && !blank(bytes[end])) end++;
                while (start > 0 && !blank(bytes[start - 1])) start--;
                extent = end - start;
            }
            if (form == kMouseText) {
                if (extent && PtrToHand(bytes + start, text, std::min(extent, kMostText)) != noErr)
                    err = kErrNoMemory;
            } else {
                adjustclickchunk(&start, &end, whole);
                char head[64];
                const int n =
                    std::snprintf(head, sizeof head, "char %ld to %ld of ", long(start + 1), long(end));
                if (PtrToHand(head, text, n) != noErr ||
                    PtrAndHand(HandlePtr(reference), *text, GetHandleSize(reference)) != noErr)
                    err = kErrNoMemory;
            }
        }
    }
    if (err && *text) {
        DisposeHandle(*text);
        *text = nilhandle;
    }
    if (temporary) {
        te.WEDispose(we);
    } else {
        te.WESetSelection(selstart, selend, we);
        te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    }
    if (reference) DisposeHandle(reference);
    return err;
}

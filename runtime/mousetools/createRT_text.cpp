// The draw text tool and opening a text graphic for typing (see createRT_text.h).
#include "runtime/mousetools/createRT_text.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/createRT_track.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

// What a text graphic's creation may use before it starts.
constexpr int32_t kTextReserve = 1000;
// A drag that ends this close to its start (both ways) is a click: it makes no text graphic.
constexpr int16_t kTextSlack = 10;
// The option word of an open text graphic's instance.
constexpr uint32_t kGraphInstanceOptions = 4096;
// Flags of a new text graphic: visible, new text and autoDim.
constexpr int32_t kTextGraphicFlags = spotflagvisible | spotflagnewtext | spotflagautodim;

LiveObject& opengraph() {
    return liveobjects().graphic;
}

LongRect longof(const Rect& r) {
    return LongRect{r.top, r.left, r.bottom, r.right};
}

// The rectangle the open instance lays its text out in: the bounds, inset by the frame when it shows.
Rect textbox(const SpotRecord& s) {
    Rect r = spotbounds(&s);
    if (spotshowpen(&s)) InsetRect(&r, spotpenwidth(&s), spotpenheight(&s));
    return r;
}

// The click goes to the open text graphic's instance: the double-click check, then the engine's click
// with the event's modifiers and time. The graphic is drawn again and shown, so that the insertion point
// or the selection the click made appears at once.
void clickgraph(Point where) {
    const AppShellState& a = mainglobals.appshell;
    dclick(where, a.theevent.when);
    textengine().WEClick(where, uint16_t(a.theevent.modifiers), a.theevent.when, opengraph().text);
    redrawgraph();
}

// The frontmost text graphic of the list under the point; -1 when none.
int16_t hittextgraphic(Handle list, Point where) {
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0; i--) {
        SpotRecord s;
        if (getspotat(list, i, &s) && spottype(&s) == spottextgraphic && ptinspot(list, i, where)) return i;
    }
    return -1;
}

// An empty packed text in the current port's text style, aligned by the global textAlign: 0 with the
// handle (and the user properties it names its font in), or kErrNoMemory.
int16_t emptytext(const Rect& r, Handle* packed, Handle* userprops) {
    TextEngineSeam& te = textengine();
    const LongRect lr = longof(r);
    WEReference we = 0;
    if (te.WENew(&lr, &lr, kGraphInstanceOptions, &we) != 0 || !we) return kErrNoMemory;
    te.WESetAlignment(int8_t(mainglobals.appshell.textalign), we);
    *packed = DebugNewHandle(0);
    if (!validhandle(*packed)) {
        te.WEDispose(we);
        return kErrNoMemory;
    }
    wepacktext(*packed, userprops, we, 1);
    te.WEDispose(we);
    return 0;
}

}  // namespace

void putupgraph(Handle list, int16_t index) {
    GrafPtr port = 0;
    GetPort(&port);
    putdownfield();
    SetPort(port);
    LiveObject& g = opengraph();
    if (g.index >= 0) return;
    AppShellState& a = mainglobals.appshell;
    const WindRecord& c = a.currwind;
    SpotRecord s;
    if (!c.window || !getspotat(list, index, &s) || spottype(&s) != spottextgraphic) return;
    a.msgtextinactive = 1;
    hilitespot(list, kHiliteDeselect, 0);
    const Rect box = textbox(s);
    const Handle data = spotdata(&s);
    // An empty text keeps its style: the port takes it from the trailer before the instance is made.
    if (validhandle(data) && GetHandleSize(data) <= 16) fixtext(data);
    TextEngineSeam& te = textengine();
    const LongRect lr = longof(box);
    WEReference we = 0;
    if (te.WENew(&lr, &lr, kGraphInstanceOptions, &we) != 0 || !we) return;
    te.WESetPort(port, we);
    te.weconfigure(spothasflag(&s, spotflagdontwrap), false, false, false, false, we);
    Handle userprops = spotuserprops(&s);
    if (validhandle(data)) weunpacktext(data, &userprops, we, 1);
    if (userprops != spotuserprops(&s)) {
        setspotuserprops(&s, userprops);
        putspotat(list, index, &s);
    }
    te.WEActivate(we);
    g.list = list;
    g.index = index;
    g.text = we;
    g.window = c.window;
    a.readgraph = index;
    if (c.path)
        checkerr(changevir(c.path, list == c.backspots ? c.backid : c.cardid), "createRT", "putupgraph",
                 __LINE__);
    drawgraph();
}

int16_t PcreateRTweautotext() {
    return 1;
}

int16_t createdrawtext(Handle list, Point start, int16_t) {
    AppShellState& a = mainglobals.appshell;
    LiveObject& g = opengraph();
    if (g.index >= 0) {
        if (g.window == a.currwind.window && g.list == list && ptinspot(g.list, g.index, start)) {
            clickgraph(start);
            return kToolMadeNothing;
        }
        putdowngraph();
    }
    const int16_t hit = hittextgraphic(list, start);
    if (hit >= 0) {
        putupgraph(list, hit);
        if (g.index < 0) return kToolMadeNothing;
        clickgraph(start);
        FlushEvents(everyEvent);
        return kToolMadeNothing;
    }
    if (const int16_t err = creationmemory(kTextReserve)) return err;
    const FontInfo font = usetoolfont();
    const int16_t below = int16_t(font.descent + font.leading);
    const bool quartz = windowUsesQuartz(&a.currwind) != 0;
    PenNormal();
    PenMode(patXor);
    PenPat(reinterpret_cast<const Pattern*>(a.graypattern));
    // The caret box at the start point until the pointer moves.
    const Rect caret{int16_t(start.v - font.ascent), start.h, int16_t(start.v + below), start.h};
    Point last = start;
    Rect box = trackcreation(
        caret,
        [&](Point p) {
            last = p;
            Rect n = spanrect(start, p);
            if (!quartz) {  // one line high, at the pointer's line
                n.top = int16_t(p.v - font.ascent);
                n.bottom = int16_t(p.v + below);
            }
            return n;
        },
        [](const Rect& n) { FrameRect(&n); });
    PenNormal();
    if (last.v > start.v - kTextSlack && last.v < start.v + kTextSlack && last.h > start.h - kTextSlack &&
        last.h < start.h + kTextSlack)
        return kToolMadeNothing;
    if (box.right - box.left < font.widMax) box.right = int16_t(box.left + font.widMax);
    Handle packed{}, userprops{};
    if (const int16_t err = emptytext(box, &packed, &userprops)) return err;
    SpotRecord s;
    newcreation(list, &s, spottextgraphic, spotgraphic, 1, &box);
    setspotflags(&s, kTextGraphicFlags);
    setspotdata(&s, packed);
    setspotuserprops(&s, userprops);
    const int16_t made = lastcreate(list, &s);
    if (made == 0) putupgraph(list, int16_t(spotcount(list) - 1));
    return made;
}

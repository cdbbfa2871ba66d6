// The fill and pen panels (see peditMP_panels.h).
#include "editor/layout/peditMP_panels.h"

#include "editor/core/fatalMP.h"
#include "editor/core/messagesMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_view.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <cstdio>
#include <cstring>

namespace pellamy::pedit {

namespace {

constexpr const char* kModule = "peditMP_panels";
// The swatches' labels for no pattern, and the pattern grid's.
constexpr int16_t kLabelList = 1004, kGridNoneLabel = 1, kSwatchNoneLabel = 2;
// The grids: 16 x 16 colour cells of 8 pixels, 8 x 8 pattern cells of 16, eight pen sizes of 16; the
// sections' left edges in colour mode; the pen bars' rows.
constexpr int16_t kGridSize = 128, kColourCell = 8, kPatternCell = 16, kSizeCell = 16;
constexpr int16_t kColourA = 0, kColourPatterns = 130, kColourB = 260, kColourStrip = 390, kPlainStrip = 130;
constexpr int16_t kSizeRows[8] = {7, 23, 38, 54, 69, 85, 100, 116};
constexpr RGBColor kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr OSType kPanelRefCon = FourCC("popu");
// The panel's window: a plain window of its own, with no shadow and, as a plain window has, no title
// bar (which the desktop would otherwise draw over the card above the panel).
constexpr int16_t kPanelWindowClass = kPlainWindowClass;
constexpr uint32_t kPanelAttributes = kWindowNoShadowAttribute | kWindowNoTitleBarAttribute;

WindowRef thewindow() {
    return layoutstate().window;
}

// Pattern `index` of the project's pattern table (a count, then 8 bytes a pattern); false past its end.
bool tablepattern(Handle table, int16_t index, Pattern* p) {
    if (!HandleIsLive(table) || index < 0) return false;
    const Size at = 2 + Size(index) * 8;
    if (GetHandleSize(table) < at + 8) return false;
    std::memcpy(p->pat, HandlePtr(table) + at, 8);
    return true;
}

void drawlabel(const Rect& inner, int16_t item) {
    Str255 text;
    editorstring(kLabelList, item, text);
    TextFont(1);
    TextSize(12);
    TextFace(0);
    MoveTo(int16_t(inner.left + 5), int16_t(inner.top + 12));
    DrawString(text);
}

// The cell of column i and row j of a grid of square cells `left` pixels into the content.
Rect gridcell(const Rect& content, int16_t left, int16_t i, int16_t j, int16_t size) {
    return Rect{int16_t(content.top + j * size), int16_t(content.left + left + i * size),
                int16_t(content.top + (j + 1) * size), int16_t(content.left + left + (i + 1) * size)};
}

// Draws the panel's sections into the current port, content at (left, top).
void drawgrids(const Rect& content, bool colour, bool pen) {
    const LayoutPenState& st = layoutstate().pen;
    const int16_t patterns = colour ? kColourPatterns : 0;
    if (colour) {
        for (int16_t base : {kColourA, kColourB})
            for (int16_t i = 0; i < 16; i++)
                for (int16_t j = 0; j < 16; j++) {
                    const Rect c = gridcell(content, base, i, j, kColourCell);
                    PmForeColor(int16_t(16 * i + j));
                    PaintRect(&c);
                }
        RGBForeColor(&kBlack);
    }
    for (int16_t i = 0; i < 8; i++)
        for (int16_t j = 0; j < 8; j++) {
            const Rect c = gridcell(content, patterns, i, j, kPatternCell);
            const int16_t index = int16_t(8 * i + j);
            Pattern p;
            if (index == kNoPattern) {
                EraseRect(&c);
                Str255 text;
                editorstring(kLabelList, kGridNoneLabel, text);
                TextFont(1);
                TextSize(9);
                MoveTo(int16_t(c.left + 1), int16_t(c.bottom - 4));
                DrawString(text);
            } else if (tablepattern(st.patterns, index, &p)) {
                FillRect(&c, &p);
            }
            FrameRect(&c);
        }
    if (pen) {
        const int16_t left = colour ? kColourStrip : kPlainStrip;
        for (int16_t k = 1; k <= 8; k++) {
            const Rect bar{int16_t(content.top + kSizeRows[k - 1]), int16_t(content.left + left),
                           int16_t(content.top + kSizeRows[k - 1] + k),
                           int16_t(content.left + left + kSizeCell)};
            PaintRect(&bar);
        }
    }
}

// The mark of a chosen cell: a white 3-pixel frame around it and a black frame outside that.
void rectutil(const Rect& cell) {
    Rect r = cell;
    InsetRect(&r, -3, -3);
    PenSize(3, 3);
    RGBForeColor(&kWhite);
    FrameRect(&r);
    PenSize(1, 1);
    RGBForeColor(&kBlack);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
}

// The marks of the current choices: the colours' cells (colour mode), the pattern's and the size's.
void markchoices(const Rect& content, bool colour, bool pen) {
    const LayoutPenState& st = layoutstate().pen;
    auto mark = [&](int16_t left, int16_t index, int16_t cellsize, int16_t rows) {
        if (index < 0) return;
        const int16_t column = int16_t(index / rows), row = int16_t(index % rows);
        rectutil(Rect{int16_t(content.top + row * cellsize), int16_t(content.left + left + column * cellsize),
                      int16_t(content.top + (row + 1) * cellsize),
                      int16_t(content.left + left + (column + 1) * cellsize)});
    };
    if (colour) {
        mark(kColourA, pen ? st.penfore : st.fillfore, kColourCell, 16);
        mark(kColourB, pen ? st.penback : st.fillback, kColourCell, 16);
    }
    mark(colour ? kColourPatterns : 0, pen ? st.penpattern : st.fillpattern, kPatternCell, 8);
    if (pen) mark(colour ? kColourStrip : kPlainStrip, int16_t(st.pensize - 1), kSizeCell, 8);
}

}  // namespace

Rect fillswatch() {
    Rect p{};
    GetWindowPortBounds(thewindow(), &p);
    return Rect{int16_t(p.bottom - 15), int16_t(p.left - 1), int16_t(p.bottom + 1), int16_t(p.left + 39)};
}
Rect penswatch() {
    Rect r = fillswatch();
    OffsetRect(&r, 39, 0);
    return r;
}

namespace {

// A swatch's inside erased: false, the swatch framed and labelled as having none, when no pattern is
// chosen.
bool openswatch(const Rect& swatch, int16_t pattern, Rect* inner) {
    *inner = swatch;
    InsetRect(inner, 1, 1);
    EraseRect(inner);
    if (pattern != kNoPattern) return true;
    FrameRect(&swatch);
    drawlabel(*inner, kSwatchNoneLabel);
    return false;
}

// The swatch's frame, in black with the pen and colours back to normal.
void closeswatch(const Rect& swatch) {
    PenNormal();
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    FrameRect(&swatch);
}

}  // namespace

void fillpopup(const LayoutPenState& state) {
    const Rect swatch = fillswatch();
    Rect inner;
    if (!openswatch(swatch, state.fillpattern, &inner)) return;
    Pattern p;
    if (tablepattern(state.patterns, state.fillpattern, &p)) FillRect(&inner, &p);
    closeswatch(swatch);
}

void penpopup(const LayoutPenState& state) {
    const Rect swatch = penswatch();
    Rect inner;
    if (!openswatch(swatch, state.penpattern, &inner)) return;
    Pattern p;
    if (!tablepattern(state.patterns, state.penpattern, &p)) return;
    const int16_t size = state.pensize;
    Rect bar{int16_t((swatch.top + swatch.bottom) / 2 - size / 2), inner.left, 0, inner.right};
    bar.bottom = int16_t(bar.top + size);
    if (bar.top < inner.top) bar.top = inner.top;
    if (bar.bottom > inner.bottom) bar.bottom = inner.bottom;
    FillRect(&bar, &p);
    closeswatch(swatch);
}

void invalpopup() {
    const Rect f = fillswatch(), p = penswatch();
    InvalWindowRect(thewindow(), &f);
    InvalWindowRect(thewindow(), &p);
}

int16_t hitpopup(Point where) {
    const Rect f = fillswatch(), p = penswatch();
    if (PtInRect(where, &f)) {
        trackpopup(0);
        return 1;
    }
    if (PtInRect(where, &p)) {
        trackpopup(1);
        return 1;
    }
    return 0;
}

Rect panelrect(Point topleft, Point bottomright, bool colour, bool pen) {
    Rect r{int16_t(bottomright.v - 149), int16_t(topleft.h - 1), int16_t(bottomright.v - 14),
           int16_t(topleft.h + (colour ? 394 : 134))};
    if (pen) r.right = int16_t(r.right + 18);
    return r;
}

Rect panelcontent(const Rect& panel) {
    Rect c = panel;
    InsetRect(&c, 3, 3);
    c.top = int16_t(c.top + 1);
    c.left = int16_t(c.left + 1);
    return c;
}

int16_t panelcell(Point where, bool colour, bool pen, LayoutPenState* state, Rect* cell) {
    int16_t result = kPanelNone;
    auto inside = [&](int16_t left, int16_t width) {
        return where.h >= left && where.h < left + width && where.v >= 0 && where.v < kGridSize;
    };
    if (colour) {
        for (int16_t base : {kColourA, kColourB}) {
            if (!inside(base, kGridSize)) continue;
            const int16_t column = int16_t((where.h - base) / kColourCell),
                          row = int16_t(where.v / kColourCell);
            const int16_t index = int16_t(16 * column + row);
            const bool a = base == kColourA;
            result = a ? (pen ? kPanelPenFore : kPanelFillFore) : (pen ? kPanelPenBack : kPanelFillBack);
            int16_t* field =
                a ? (pen ? &state->penfore : &state->fillfore) : (pen ? &state->penback : &state->fillback);
            *field = index;
            *cell = Rect{int16_t(row * kColourCell), int16_t(base + column * kColourCell),
                         int16_t((row + 1) * kColourCell), int16_t(base + (column + 1) * kColourCell)};
        }
    }
    const int16_t patterns = colour ? kColourPatterns : 0;
    if (inside(patterns, kGridSize)) {
        const int16_t column = int16_t((where.h - patterns) / kPatternCell),
                      row = int16_t(where.v / kPatternCell);
        const int16_t index = int16_t(8 * column + row);
        if (pen) {
            state->penpattern = index;
            result = kPanelPenPattern;
        } else {
            state->fillpattern = index;
            result = kPanelFillPattern;
        }
        *cell = Rect{int16_t(row * kPatternCell), int16_t(patterns + column * kPatternCell),
                     int16_t((row + 1) * kPatternCell), int16_t(patterns + (column + 1) * kPatternCell)};
    }
    if (pen) {
        const int16_t strip = colour ? kColourStrip : kPlainStrip;
        if (inside(strip, kSizeCell)) {
            const int16_t row = int16_t(where.v / kSizeCell);
            state->pensize = int16_t(row + 1);
            result = kPanelPenSize;
            *cell = Rect{int16_t(row * kSizeCell), strip, int16_t((row + 1) * kSizeCell),
                         int16_t(strip + kSizeCell)};
        }
    }
    return result;
}

void paneltiptext(int16_t result, int16_t index, StringPtr text) {
    if ((result == kPanelPenPattern || result == kPanelFillPattern) && index == kNoPattern) {
        std::memcpy(text, "\x04None", 5);
        return;
    }
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%hd", int16_t(index + 1));
    text[0] = uint8_t(n);
    std::memcpy(text + 1, buffer, size_t(n));
}

// Whether two settings show the same in the swatches.
static bool samesettings(const LayoutPenState& a, const LayoutPenState& b) {
    return a.penpattern == b.penpattern && a.fillpattern == b.fillpattern && a.penfore == b.penfore &&
           a.fillfore == b.fillfore && a.penback == b.penback && a.fillback == b.fillback &&
           a.pensize == b.pensize;
}

namespace {

// A cell marked under the pointer fewer ticks ago than this keeps its mark as it is.
constexpr uint32_t kBlinkTicks = 6;
// A panel tip lives this many ticks, 6 pixels right of and below its cell.
constexpr uint32_t kPanelTipLife = 420;
constexpr int16_t kPanelTipOffset = 6;
constexpr uint16_t kKeyDownMask = uint16_t(1u << keyDown);
// The sticky panel waits this many ticks for an event.
constexpr uint32_t kStickySleep = 2;
constexpr Rect kNoCell{-10, -10, -10, -10};

// The index of the cell the result code's field now holds in the state.
int16_t cellindex(int16_t result, const LayoutPenState& s) {
    // The fields the results from the pen pattern to the fill's background set, in result order.
    static constexpr int16_t LayoutPenState::*kFields[] = {
        &LayoutPenState::penpattern, &LayoutPenState::fillpattern, &LayoutPenState::penfore,
        &LayoutPenState::fillfore,   &LayoutPenState::penback,     &LayoutPenState::fillback};
    if (result == kPanelPenSize) return int16_t(s.pensize - 1);
    if (result < kPanelPenPattern || result > kPanelFillBack) return -1;
    return s.*kFields[result - kPanelPenPattern];
}

// A frame `outside` pixels outside the cell in the panel, in xor: as thick as it is outside when
// `thick`, else of the panel's pen size.
void xorframe(WindowRef panel, const Rect& cell, int16_t outside, bool thick) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(panel));
    Rect r = cell;
    InsetRect(&r, int16_t(-outside), int16_t(-outside));
    if (thick) PenSize(outside, outside);
    PenMode(patXor);
    FrameRect(&r);
    PenNormal();
    Rect whole{};
    GetWindowPortBounds(panel, &whole);
    FlushWindowRect(panel, &whole);
    SetPort(saved);
}

// The mark of the cell under the pointer: a 3-pixel frame 3 pixels outside the cell, in xor, so that
// drawing it again takes it away.
void blinkie(WindowRef panel, const Rect& cell) {
    xorframe(panel, cell, 3, true);
}

void disposepaneltip() {
    EditorLayoutState& st = layoutstate();
    if (st.paneltip && IsValidWindowRef(st.paneltip)) DisposeWindow(st.paneltip);
    st.paneltip = 0;
}

// The panel's tip for the cell (panel coordinates): kept while it belongs to the cell of the last tip
// and is young enough, else disposed of; a new one is made for a cell of a layout window.
void checkpaneltip(WindowRef panel, int16_t index, const Rect& cell, int16_t result) {
    EditorLayoutState& st = layoutstate();
    const bool layout = st.kind == kLayoutEditor;
    if (st.paneltip) {
        if (layout && index == st.lastindex && IsValidWindowRef(st.paneltip) &&
            int32_t(TickCount() - st.paneltick) <= int32_t(kPanelTipLife))
            return;
        disposepaneltip();
        if (index == st.lastindex) return;  // it has had its time over this cell
    }
    if (!layout || index < 0) return;
    Str255 text;
    paneltiptext(result, index, text);
    const WindowRef tip = newtipwindow(text);
    if (!tip) return;
    st.paneltip = tip;
    st.paneltick = TickCount();
    Point corner{cell.bottom, cell.right};
    LocalToGlobal(GetWindowPort(panel), &corner);
    placetipwindow(tip, Point{int16_t(corner.v + kPanelTipOffset), int16_t(corner.h + kPanelTipOffset)},
                   tipwidth(tip));
    if (result != kPanelNone) {
        ShowWindow(tip);
        drawtipwindow(tip);
    }
}

// The frame that shows a section's choice in the sticky panel: one pixel outside the cell, in xor.
void choicemark(WindowRef panel, const Rect& cell) {
    xorframe(panel, cell, 1, false);
}

// The chosen settings become the current ones, shown in the swatches and given to the selected
// objects of the edited layer.
void applysettings(const LayoutPenState& chosen, int16_t result) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    st.pen = chosen;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(thewindow()));
    fillpopup(st.pen);
    penpopup(st.pen);
    clipup();
    setspotpen(d.layerspots, result);
    clipdown();
    SetPort(saved);
    checkerr(changevir(st.project, d.layerid), kModule, "trackpopup", __LINE__);
}

// Whether the sticky panel goes on: its flag set, its window the open panel, and no command key and
// no event of another program waiting.
bool stickyon(WindowRef panel) {
    EditorLayoutState& st = layoutstate();
    if (!st.panelopen || !IsValidWindowRef(panel) || panel != st.mirror.panel.window) return false;
    EventRecord e;
    if (EventAvail(kKeyDownMask, &e) && (e.modifiers & cmdKey)) return false;
    return !EventAvail(highLevelEventMask, &e);
}

}  // namespace

int16_t blinkpopup(WindowRef panel, Point where, const Rect& content, LayoutPenState* state, bool pen,
                   bool colour) {
    EditorLayoutState& st = layoutstate();
    Rect cell;
    const int16_t result = panelcell(Point{int16_t(where.v - content.top), int16_t(where.h - content.left)},
                                     colour, pen, state, &cell);
    if (result == kPanelNone) {
        if (!st.blinkonoff) blinkie(panel, st.sr);
        st.blinkonoff = 1;
        st.sr = kNoCell;
        st.lastindex = -1;
        disposepaneltip();
        return kPanelNone;
    }
    OffsetRect(&cell, content.left, content.top);
    if (!(EqualRect(&cell, &st.sr) && TickCount() - st.lastime < kBlinkTicks)) {
        if (!st.blinkonoff) blinkie(panel, st.sr);
        blinkie(panel, cell);
        st.blinkonoff = 0;
        st.sr = cell;
        st.lastime = TickCount();
    }
    const int16_t index = cellindex(result, *state);
    checkpaneltip(panel, index, cell, result);
    st.lastindex = index;
    return result;
}

void trackpopup(int16_t pen) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    const bool colour = HandleIsLive(st.pen.clut);
    // A shift-click keeps the panel open for several choices, one click each.
    const bool sticky = (GetCurrentKeyModifiers() & shiftKey) != 0;
    Rect port{};
    GetWindowPortBounds(thewindow(), &port);
    Point topleft{port.top, port.left}, bottomright{port.bottom, port.right};
    LocalToGlobal(GetWindowPort(thewindow()), &topleft);
    LocalToGlobal(GetWindowPort(thewindow()), &bottomright);
    const Rect panel = panelrect(topleft, bottomright, colour, pen != 0);
    const WindowRef window = CreateNewWindow(kPanelWindowClass, kPanelAttributes, -1, &panel);
    if (!window) return;
    SetWRefCon(window, kPanelRefCon);
    ShowWindow(window);
    d.panel.window = window;
    st.overlaywd = window;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(window));
    Rect local{0, 0, int16_t(panel.bottom - panel.top), int16_t(panel.right - panel.left)};
    EraseRect(&local);
    FrameRect(&local);
    Rect content = panelcontent(panel);
    OffsetRect(&content, int16_t(-panel.left), int16_t(-panel.top));
    drawgrids(content, colour, pen != 0);
    markchoices(content, colour, pen != 0);
    FlushWindowRect(window, &local);
    // The undo copy is taken before the choice, which goes to the selected objects at once.
    spotdo(d.layerspots);
    st.blinkonoff = 1;
    st.lastime = 0;
    st.sr = kNoCell;
    st.lastindex = -1;
    if (sticky) {
        // Each section's choice is framed; a click in a cell moves its section's frame there.
        Rect chosen[kPanelPenSize + 1] = {};
        bool framed[kPanelPenSize + 1] = {};
        st.panelopen = 1;
        while (stickyon(window)) {
            EventRecord e;
            if (!WaitNextEvent(uint16_t(mDownMask | osMask), &e, kStickySleep)) continue;
            if (e.what == osEvt && (e.message & 0xFF000000u) == suspendResumeMessage) break;
            if (e.what != mouseDown) continue;
            Point where = e.where;
            GlobalToLocal(GetWindowPort(window), &where);
            if (!PtInRect(where, &content)) break;
            LayoutPenState working = st.pen;
            const int16_t result = blinkpopup(window, where, content, &working, pen != 0, colour);
            if (result == kPanelNone) continue;
            Rect cell;
            LayoutPenState ignored = st.pen;
            panelcell(Point{int16_t(where.v - content.top), int16_t(where.h - content.left)}, colour,
                      pen != 0, &ignored, &cell);
            OffsetRect(&cell, content.left, content.top);
            if (framed[result]) choicemark(window, chosen[result]);
            choicemark(window, cell);
            chosen[result] = cell;
            framed[result] = true;
            if (!samesettings(working, st.pen)) applysettings(working, result);
            SetPort(GetWindowPort(window));
        }
        st.panelopen = 0;
    } else {
        LayoutPenState working = st.pen, shown = st.pen;
        int16_t result = kPanelNone;
        // The cell under the pointer is looked at once more where the button came up.
        for (bool held = true; held;) {
            held = WaitMouseUp();
            working = st.pen;
            Point mouse;
            GetMouse(&mouse);
            GlobalToLocal(GetWindowPort(window), &mouse);
            result = blinkpopup(window, mouse, content, &working, pen != 0, colour);
            if (!samesettings(working, shown)) {
                // The swatches preview the cell under the pointer; the current settings wait for the
                // release.
                SetPort(GetWindowPort(thewindow()));
                fillpopup(working);
                penpopup(working);
                SetPort(GetWindowPort(window));
                shown = working;
            }
        }
        if (result != kPanelNone) applysettings(working, result);
    }
    SetPort(saved);
    closepopup(window);
    fillpopup(st.pen);
    penpopup(st.pen);
}

void closepopup(WindowRef window) {
    EditorLayoutState& st = layoutstate();
    if (!window || !IsValidWindowRef(window) || GetWRefCon(window) != kPanelRefCon ||
        window != st.mirror.panel.window)
        return;
    DisposeWindow(window);
    st.mirror.panel = LayoutPanelState{};
    st.overlaywd = 0;
    if (st.paneltip && IsValidWindowRef(st.paneltip)) DisposeWindow(st.paneltip);
    st.paneltip = 0;
}

}  // namespace pellamy::pedit

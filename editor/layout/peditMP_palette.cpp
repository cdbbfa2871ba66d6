// The layout window's tool palette (see peditMP_palette.h).
#include "editor/layout/peditMP_palette.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/messagesMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_buttons.h"
#include "editor/layout/peditMP_draw.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_flip.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/layout/peditMP_spotutil.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace pellamy::pedit {

namespace {

constexpr const char* kModule = "peditMP_palette";

// The palettes of modes 3 to 7.
constexpr ModePalette kPalettes[] = {
    {1001, 11, 3000},  // graphics
    {1002, 14, 3001},  // paint
    {1004, 6, 3002},   // fields
    {1003, 19, 3003},  // buttons
    {1011, 10, 3004},  // indicators
};
constexpr RGBColor kPaletteGrey{0xCC00, 0xCC00, 0xCC00};
constexpr RGBColor kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
// The tip's colours, font and size, its lifetime, its delay and its offset from the slot's centre.
constexpr RGBColor kTipBack{65279, 65279, 50625};
constexpr int16_t kTipProc = 1104, kTipFont = 3, kTipSize = 9, kTipHeight = 15;
constexpr uint32_t kTipDelay = 30, kTipLife = 420;
// The paint tools' tips and, past the last tool's, the hint of the first drag.
constexpr int16_t kPaintTips = 3001, kPaintHint = 16;
// The mode popup: its menu, and how long the button is held before it opens.
constexpr int16_t kModeMenu = 901;
constexpr uint32_t kModeMenuTicks = 15;
// The paint palette's slots that a double click turns into a command: select all (the marquee), clear
// (select all, then the delete key), fat bits, text attributes (the text tool), the brush editor, and
// the pattern editor for every slot past the brush.
constexpr LayoutTool kToolPaintSelect = 2, kToolPaintLasso = 3, kToolPaintFat = 4, kToolPaintClear = 5,
                     kToolPaintText = 6, kToolPaintBrush = 7;
// The key that clears the painting's selection.
constexpr int16_t kClearKey = 8;
constexpr int16_t kBitmapStyle = 105, kLineStyle = 103;

WindowRef thewindow() {
    return layoutstate().window;
}

void setselected(Handle spots, int32_t i, int16_t value) {
    std::memcpy(spotat(spots, i) + offsetof(SpotRecord, selected), &value, sizeof value);
}

void deselectall() {
    Handle spots = mirror().layerspots;
    for (int32_t i = 0; i < listcount(spots); i++) setselected(spots, i, 0);
    Rect view = cardview();
    InvalWindowRect(thewindow(), &view);
}

// The paint tool of each slot of the paint palette (the paint library's numbers: 2 rectangular
// selection, 3 lasso, 4 pencil, 5 eraser, 6 text, 7 brush, 8 spray, 9 bucket, 10 line, 11 rectangle,
// 13 oval); the fat bits and clear slots are commands, no tools of the card.
constexpr int16_t kPaintSlotTools[] = {0, 1, 2, 3, 0, 0, 6, 7, 4, 9, 8, 5, 10, 11, 13};
int16_t painttool(LayoutTool slot) {
    return slot >= 0 && size_t(slot) < std::size(kPaintSlotTools) ? kPaintSlotTools[slot] : int16_t(0);
}

// What a click in the card does in each mode. In paint mode the arrow selects (with the tracking's XOR
// pen) and the other tools paint (the paint library's dispatch, reached through its hook).
void paintclick(Handle spots, Point card, LayoutTool tool) {
    if (tool != kToolArrow) {
        if (const int16_t paint = painttool(tool)) editorglobals.hooks.paint.handlepaint(spots, card, paint);
        return;
    }
    xorgraypen();
    selectspot(spots, card);
    PenNormal();
}
// A double click on a paint slot other than the arrow. The marquee selects all of the bitmap being
// painted and the eraser clears it; without one, the text tool opens the text attributes, the brush
// the brush editor, the fat bits slot toggles fat bits and any slot past the brush opens the pattern
// editor.
void paintdoubleclick(LayoutTool slot) {
    Handle spots = mirror().layerspots;
    const bool painting = openbmap().index >= 0;
    if (painting && (slot == kToolPaintSelect || slot == kToolPaintClear)) {
        spotedit(spots, kEditSelectAll);
        if (slot == kToolPaintClear) insertkey(kClearKey, spots);
        return;
    }
    if (slot == kToolPaintText)
        alt3case(kOptTextAttributes);
    else if (slot == kToolPaintBrush)
        alt3case(kOptBrushes);
    else if (slot == kToolPaintFat)
        alt3case(kOptFatBits);
    else if (slot > kToolPaintBrush)
        alt3case(kOptPatterns);
}

using ClickRoutine = void (*)(Handle spots, Point card, LayoutTool tool);
constexpr ClickRoutine kClickRoutines[] = {handledraw, paintclick, handlefield, handlebutton,
                                           handleindicator};

// The tip window placed 12 right of and 6 below the slot's centre.
void placetip(WindowRef tip, const Rect& slot, int16_t width) {
    Point centre{int16_t((slot.top + slot.bottom) / 2), int16_t((slot.left + slot.right) / 2)};
    LocalToGlobal(GetWindowPort(thewindow()), &centre);
    placetipwindow(tip, Point{int16_t(centre.v + 6), int16_t(centre.h + 12)}, width);
}

// The front window that is not a floating one (the tips are floating windows), 0 when none is shown.
WindowRef frontdocument() {
    for (WindowRef w : WindowsFrontToBack())
        if (IsWindowShown(w) && GetWindowClass(w) != kFloatingWindowClass) return w;
    return 0;
}

// Once a paint tool is over the card with no bitmap to paint in, a tip by the mouse says that the
// first drag makes the bitmap's frame. It goes as a palette tip goes: the mouse leaving the card, or
// its time over.
void painthint(Point where) {
    EditorLayoutState& st = layoutstate();
    if (st.painthinted || st.toolwind || frontdocument() != st.window) return;
    st.painthinted = true;
    Str255 text;
    editorstring(kPaintTips, kPaintHint, text);
    if (!text[0] || !(st.toolwind = newtipwindow(text))) return;
    st.lastoolrect = cardview();
    st.tipitem = -1;
    st.tipmode = st.mirror.mode;
    st.tooltick = TickCount();
    st.toolparentwind = st.window;
    placetip(st.toolwind, Rect{where.v, where.h, where.v, where.h}, tipwidth(st.toolwind));
    ShowWindow(st.toolwind);
    updatetooltip();
}

}  // namespace

ModePalette modepalette(int16_t mode) {
    if (mode < kFirstLayoutMode || mode > kLastLayoutMode) return ModePalette{0, 0, 0};
    return kPalettes[mode - kFirstLayoutMode];
}
int16_t palettepicture(int16_t mode) {
    return modepalette(mode).picture;
}

Rect slotrect(int16_t slot) {
    if (slot == 0) return Rect{-1, -1, 25, 21};
    return Rect{int16_t(18 * slot + 8), -1, int16_t(18 * slot + 27), 21};
}

int16_t hitslot(Point where, int16_t count) {
    for (int16_t s = 0; s <= count; s++) {
        const Rect r = slotrect(s);
        if (PtInRect(where, &r)) return s;
    }
    return -1;
}

void drawpalette(int16_t picture, LayoutTool tool) {
    Rect port{};
    GetWindowPortBounds(thewindow(), &port);
    const Rect strip{port.top, 0, int16_t(port.bottom - kScrollBarWidth), kStripWidth};
    RGBForeColor(&kPaletteGrey);
    PaintRect(&strip);
    RGBForeColor(&kBlack);
    MoveTo(20, port.top);
    LineTo(20, int16_t(port.bottom - kScrollBarWidth - 1));
    if (picture) {
        if (Handle pict = GetAppResourceHandle(kPictResourceType, picture)) {
            Rect frame;
            QDGetPictureBounds(pict, &frame);
            OffsetRect(&frame, int16_t(-1 - frame.left), int16_t(-1 - frame.top));
            DrawPicture(pict, &frame);
            DisposeHandle(pict);
        }
    }
    invertpalette(tool);
}

void invertpalette(LayoutTool tool) {
    Rect r = slotrect(tool);
    InsetRect(&r, 1, 1);
    Rect port{};
    GetWindowPortBounds(thewindow(), &port);
    const Rect strip{port.top, 0, int16_t(port.bottom - kScrollBarWidth), kStripWidth};
    SectRect(&r, &strip, &r);
    RGBColor saved;
    GetHiliteColor(&saved);
    HiliteColor(&kPaletteGrey);
    InvertRect(&r);
    HiliteColor(&saved);
}

void forcepalette(LayoutTool tool, LayoutTool current) {
    if (tool != 0 && tool != current) {
        layoutstate().dupvalid = 0;  // a duplicate after another tool steps from the original again
        invertpalette(current);
        invertpalette(tool);
    }
    mirror().tool = tool;
}

int16_t selectpalette(Point where, int16_t count, LayoutTool current) {
    if (count < 0) return 0;
    const int16_t s = hitslot(where, count);
    if (s < 0) return 0;
    if (s == 0)
        mirror().tool = 0;
    else
        forcepalette(s, current);
    return 1;
}

void invaltool(LayoutTool tool) {
    const Rect r = slotrect(tool);
    InvalWindowRect(thewindow(), &r);
}

void switchmode(int16_t mode) {
    LayoutEditorData& d = mirror();
    Rect port{};
    GetWindowPortBounds(thewindow(), &port);
    const Rect strip{port.top, 0, int16_t(port.bottom - kScrollBarWidth), kStripWidth};
    InvalWindowRect(thewindow(), &strip);
    savecase();
    flushMouseWheelEvents();
    flushMouseGestureEvents();
    d.tool = kToolArrow;
    layoutstate().painthinted = false;
    if (mode >= kFirstLayoutMode && mode <= kLastLayoutMode) {
        d.mode = mode;
        return;
    }
    const uint32_t clicked = TickCount();
    bool popup = (GetCurrentKeyModifiers() & controlKey) != 0;
    while (!popup && WaitMouseUp())
        if (TickCount() - clicked >= kModeMenuTicks) popup = true;
    if (popup) {
        MenuRef menu = loadmenu(kModeMenu, kModeMenu);
        if (!menu) return;
        for (int16_t i = 1; i <= 5; i++) CheckMenuItem(menu, i, i + 2 == d.mode);
        Point at{0, 0};
        LocalToGlobal(GetWindowPort(thewindow()), &at);
        const int32_t chosen = PopUpMenuSelect(menu, at.v, at.h, int16_t(d.mode - 2));
        const int16_t item = int16_t(chosen & 0xFFFF);
        if (item >= 1 && item <= 5) d.mode = int16_t(item + 2);
        return;
    }
    d.mode = d.mode >= kLastLayoutMode ? kFirstLayoutMode : int16_t(d.mode + 1);
}

void selone(Handle spots, int32_t index) {
    if (index < 0 || index >= listcount(spots)) return;
    const uint8_t* s = spotat(spots, index);
    const bool hidden = (peek32(s, offsetof(SpotRecord, flags)) & 1) == 0;
    if (hidden && mirror().showhidden != kShowHidden) return;
    setselected(spots, index, peek16(s, offsetof(SpotRecord, style)) == kLineStyle ? 3 : 1);
}

void selectkind(Handle spots, int16_t kind) {
    for (int32_t i = 0; i < listcount(spots); i++) setselected(spots, i, 0);
    for (int32_t i = 0; i < listcount(spots); i++) {
        const uint8_t* s = spotat(spots, i);
        const int16_t style = peek16(s, offsetof(SpotRecord, style));
        const bool match = kind == kKindBitmaps
                               ? style == kBitmapStyle
                               : peek16(s, offsetof(SpotRecord, kind)) == kind && style != kBitmapStyle;
        if (match) selone(spots, i);
    }
    Rect view = cardview();
    InvalWindowRect(thewindow(), &view);
}

void resetool() {
    LayoutEditorData& d = mirror();
    LayoutTool next = d.tool;
    switch (d.mode) {
    case kModeGraphics:
        if (d.tool != kToolText) next = kToolArrow;
        break;
    case kModePaint:
        // The marquee follows the selection the click left in the bitmap being painted.
        if (openbmap().index >= 0 && d.tool == kToolPaintSelect)
            next = ::mainglobals.rendering.paint.lassoing ? kToolPaintLasso : kToolPaintSelect;
        break;
    case kModeFields:
        // A field made with a field tool and now edited in place keeps the text tool.
        if (d.tool > kToolFieldText) next = openfield().index >= 0 ? kToolFieldText : kToolArrow;
        break;
    case kModeButtons:
    case kModeIndicators:
        next = kToolArrow;
        break;
    default:
        break;
    }
    if (next != d.tool) forcepalette(next, d.tool);
}

void contcase(Point where) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    if (hitpopup(where)) return;
    const ModePalette palette = modepalette(d.mode);
    const int16_t slot = hitslot(where, palette.tools);
    if (slot >= 1) {
        forcepalette(slot, d.tool);
        const bool twice = dclick(where, editorglobals.shell.event.when) != 0;
        switch (d.mode) {
        case kModeGraphics:
            deselectall();
            putdowngraph(opengraph().spots);
            if (twice && slot == kToolArrow) selectkind(d.layerspots, kKindGraphics);
            if (twice && slot == kToolText) alt3case(kOptTextAttributes);
            break;
        case kModePaint:
            // Choosing another tool puts down the selection, the lasso and the typed text of the open
            // bitmap; the arrow closes it.
            clipup();
            if (slot == kToolArrow)
                editorglobals.hooks.paint.putdownbits(d.layerspots);
            else
                editorglobals.hooks.paint.dropselection(d.layerspots);
            clipdown();
            if (slot == kToolArrow) {
                deselectall();
                if (twice) selectkind(d.layerspots, kKindBitmaps);
            } else if (twice) {
                paintdoubleclick(slot);
            }
            if (slot == kToolPaintText) {
                st.pen.penpattern = 11;
                st.pen.fillpattern = 0;
                st.pen.penfore = st.pen.fillfore = 255;
                st.pen.penback = st.pen.fillback = 0;
                invalpopup();
            }
            break;
        case kModeFields:
            deselectall();
            putdownfield(openfield().spots);
            if (twice && slot == kToolArrow) selectkind(d.layerspots, kKindFields);
            if (twice && slot == kToolFieldText) alt3case(kOptTextAttributes);
            break;
        default:
            deselectall();
            if (twice && slot == kToolArrow) selectkind(d.layerspots, kKindButtons);
            break;
        }
        return;
    }
    if (slot == 0) {
        d.tool = 0;
        invertpalette(0);
        switchmode(0);
        return;
    }
    const Point card = cardpoint(where);
    clipup();
    if (d.layer == kLayerBackground) {
        const Rect handle{int16_t(d.cardheight + 6), int16_t(d.cardwidth + 6), int16_t(d.cardheight + 12),
                          int16_t(d.cardwidth + 12)};
        if (PtInRect(card, &handle)) {
            resizecard(where);
            return;
        }
    }
    if (IsBugFixedShowContextualMenuClick(&editorglobals.shell.event))
        contextspot(d.layerspots, card);
    else
        kClickRoutines[d.mode - kFirstLayoutMode](d.layerspots, card, d.tool);
    flushMouseWheelEvents();
    flushMouseGestureEvents();
    checkerr(changevir(st.project, d.cardid), kModule, "contcase", __LINE__);
    checkerr(changevir(st.project, d.backid), kModule, "contcase", __LINE__);
    clipdown();
    invalpopup();
    getspotpen(d.layerspots);
    resetool();
}

void cursorcase(Point where) {
    LayoutEditorData& d = mirror();
    const Point card = cardpoint(where);
    const Rect view = cardview();
    SetThemeCursor(kThemeArrowCursor);
    if (PtInRect(where, &view)) {
        switch (d.mode) {
        case kModeGraphics:
            drawcurs(d.tool);
            break;
        case kModeFields:
            clipup();
            fieldcurs(d.tool, d.layerspots, card);
            clipdown();
            break;
        case kModeButtons:
        case kModeIndicators:
            buttoncurs(d.tool);
            break;
        case kModePaint:
            clipup();
            editorglobals.hooks.paint.paintcurs(painttool(d.tool), card);
            clipdown();
            if (d.tool != kToolArrow && openbmap().index < 0)
                painthint(where);
            else if (layoutstate().toolwind && layoutstate().tipitem < 0)
                cleartooltip();  // the hint goes once there is a bitmap to paint in
            break;
        default:
            break;
        }
    }
    if (!PtInRect(where, &view)) {
        ovldrawrulers();
        return;
    }
    if (card.h != layoutstate().oldloc.h || card.v != layoutstate().oldloc.v) {
        clipup();
        lockscreen();
        ovlshowguides(nilhandle, 0, Rect{card.v, card.h, card.v, card.h}, false);
        unlockscreen();
        clipdown();
        layoutstate().oldloc = card;
    }
}

void cleartooltip() {
    EditorLayoutState& st = layoutstate();
    if (st.toolwind && IsValidWindowRef(st.toolwind)) DisposeWindow(st.toolwind);
    st.toolwind = 0;
    st.toolparentwind = 0;
    st.tipitem = st.tipmode = -1;
}

int16_t checktooltip() {
    EditorLayoutState& st = layoutstate();
    const WindowRef front = frontdocument();
    const bool layoutfront =
        st.kind == kLayoutEditor && IsValidWindowRef(st.window) && editorglobals.shell.windcount;
    Point mouse;
    GetMouse(&mouse);
    if (layoutfront) GlobalToLocal(GetWindowPort(st.window), &mouse);
    if (st.toolwind) {
        // A tip of another mode's palette goes too: the mode slot clicked under a resting pointer
        // would otherwise keep naming the mode it left.
        const bool keep = layoutfront && front == st.toolparentwind && PtInRect(mouse, &st.lastoolrect) &&
                          int32_t(TickCount() - st.tooltick) <= int32_t(kTipLife) &&
                          (st.tipmode < 0 || st.tipmode == st.mirror.mode);
        if (!keep)
            cleartooltip();
        else
            updatetooltip();  // drawn again: the desktop may have placed or sized it anew meanwhile
        return 0;
    }
    st.tipitem = st.tipmode = -1;
    st.lastoolrect = Rect{};
    st.toolparentwind = 0;
    if (!layoutfront || front != st.window) return 0;
    const int16_t slot = hitslot(mouse, modepalette(st.mirror.mode).tools);
    if (slot < 0) return 0;
    Str255 text;
    editorstring(int16_t(2997 + st.mirror.mode), int16_t(slot + 1), text);
    st.lastoolrect = slotrect(slot);
    if (!text[0]) return 0;
    st.toolwind = newtipwindow(text);
    if (!st.toolwind) return 0;
    const int16_t width = tipwidth(st.toolwind);
    st.tipitem = slot;
    st.tipmode = st.mirror.mode;
    st.tooltick = TickCount() + kTipDelay;
    st.toolparentwind = front;
    placetip(st.toolwind, st.lastoolrect, width);
    ShowWindow(st.toolwind);
    updatetooltip();
    return 1;
}

void updatetooltip() {
    drawtipwindow(layoutstate().toolwind);
}

int16_t tipwidth(WindowRef tip) {
    const std::string title = WindowTitle(tip);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(tip));
    TextFont(kTipFont);
    TextSize(kTipSize);
    TextFace(0);
    const int16_t width =
        int16_t(TextWidth(title.data(), 0, int16_t(std::min<size_t>(title.size(), 255))) + 8);
    SetPort(saved);
    return width;
}

WindowRef newtipwindow(ConstStr255Param text) {
    const Rect r{0, 0, kTipHeight, 1};
    // A tip takes no clicks: a press meant for the card next to it goes through it.
    const WindowRef tip = CreateNewWindow(
        kFloatingWindowClass, kWindowIgnoreClicksAttribute | kWindowNoTitleBarAttribute, kTipProc, &r);
    if (tip) SetWindowTitle(tip, std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    return tip;
}

void placetipwindow(WindowRef tip, Point topleft, int16_t width) {
    Rect r{topleft.v, topleft.h, int16_t(topleft.v + kTipHeight), int16_t(topleft.h + width)};
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    const Rect area{int16_t(screen.top + 4 + kMenuBarHeight), int16_t(screen.left + 4),
                    int16_t(screen.bottom - 4), int16_t(screen.right - 4)};
    if (r.bottom > area.bottom) OffsetRect(&r, 0, int16_t(-(r.bottom - area.bottom) - 20));
    if (r.right > area.right) OffsetRect(&r, int16_t(-(r.right - area.right)), 0);
    SetWindowBounds(tip, &r);
}

void drawtipwindow(WindowRef tip) {
    if (!tip || !IsValidWindowRef(tip)) return;
    const std::string title = WindowTitle(tip);
    Str255 text;
    text[0] = uint8_t(std::min<size_t>(title.size(), 255));
    std::memcpy(text + 1, title.data(), text[0]);
    Rect r{};
    GetWindowPortBounds(tip, &r);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(tip));
    RGBBackColor(&kTipBack);
    EraseRect(&r);
    TextFont(kTipFont);
    TextSize(kTipSize);
    TextFace(0);
    PenMode(patCopy);
    MoveTo(4, 11);
    DrawString(text);
    RGBBackColor(&kWhite);
    // The tip reaches the screen now: the main loop draws no update of a window it does not list.
    FlushWindowRect(tip, &r);
    SetPort(saved);
}

}  // namespace pellamy::pedit

// The card browser's window (see cardMP_window.h): its private data, opening, closing, resizing, the
// drawing of its header and rows, scrolling and the selection primitive.
#include "editor/browsers/cardMP_window.h"

#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/pagedMP.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace pellamy {
namespace {

constexpr ResType kPictType = FourCC("PICT");
constexpr uint16_t kHeaderGrey = 0xCC00, kStripGrey = 0xAA00;
constexpr int16_t kListFont = 1, kListSize = 9;
constexpr Rect kHeaderPictureRect{2, 2, 39, 46};
// Vertical positions inside the 58-pixel header band. They have to stay below kHeaderHeight, since
// the list area starts there and a rule at 58 or lower would be erased by the first row.
constexpr int16_t kHeaderLine1 = 16, kHeaderLine2 = 32, kHeadingLine = 50, kRuleTop = 55, kRuleBottom = 57;
constexpr int16_t kMarkerRise = 5, kMarkerWidth = 5;
// The range the bar is created with. cardfixbar replaces the maximum with the real scroll range
// before the window is first drawn.
constexpr int32_t kBarRange = 32000;
// The clip region that draws everywhere.
constexpr Rect kOpenClip{-32000, -32000, 32000, 32000};

// Returns a reference to the one shared working copy, not a snapshot. A function that holds it
// sees other state as soon as loadcardcopy loads another window or a saved copy is put back.
CardBrowserData& card() {
    return editorglobals.browsers.card;
}

// The held window record counts too: drawing a row reads the card list through it, so a window
// whose record handle is not valid is treated as no window.
bool haswindow() {
    return card().window != 0 && IsValidWindowRef(card().window) && ishandlevalid(card().wind);
}

int32_t count() {
    return ishandlevalid(card().wind) ? cardentries() : 0;
}

// A position outside the flags reads as unselected, so a flags block shorter than the list, or
// none, does no harm.
uint8_t selected(int32_t p) {
    const Handle f = card().selflags;
    if (!ishandlevalid(f) || p < 0 || p >= int32_t(GetHandleSize(f))) return 0;
    return HandlePtr(f)[p];
}

// A position outside the flags is dropped silently. Call sizeflags first when the list may have
// grown.
void setselected(int32_t p, uint8_t on) {
    const Handle f = card().selflags;
    if (ishandlevalid(f) && p >= 0 && p < int32_t(GetHandleSize(f))) HandlePtr(f)[p] = on;
}

// Sizes the flags to the card count, new ones cleared.
void sizeflags() {
    CardBrowserData& c = card();
    const int32_t n = count();
    if (!ishandlevalid(c.selflags)) {
        c.selflags = myNewHandleClear(Size(n));
        if (!c.selflags) checkerr(memFullErr, "cardMP", "cardopen", __LINE__);
        return;
    }
    // There is one flag byte per card. Growing from 3 cards to 5 keeps bytes 0 to 2 and clears
    // bytes 3 and 4, which would otherwise hold whatever the resized block contained. Shrinking
    // just cuts the tail.
    const int32_t old = int32_t(GetHandleSize(c.selflags));
    if (old == n) return;
    mySetHandleSize(c.selflags, Size(n));
    checkerr(MemError(), "cardMP", "cardopen", __LINE__);
    if (n > old) std::memset(HandlePtr(c.selflags) + old, 0, size_t(n - old));
}

Rect portrect() {
    Rect r{};
    GetWindowPortBounds(card().window, &r);
    return r;
}

void setport() {
    SetPort(GetWindowPort(card().window));
}

// The part that rows may paint. At the new window's size, 240 high and 360 wide, it runs from 58
// to 225 down and from 0 to 345 across.
Rect listarea(const Rect& p) {
    return Rect{int16_t(p.top + kHeaderHeight), p.left, int16_t(p.bottom - kBottomStrip),
                int16_t(p.right - kBarWidth)};
}

// Counts whole rows, the shift being a division by 16, so kRowHeight has to agree with it. A
// 240-pixel window has 167 pixels of list, which gives 10 rows and 7 pixels of an eleventh. That
// partial row is why the drawing loops run to visrows inclusive.
int32_t visiblerows(const Rect& p) {
    return ((p.bottom - kBottomStrip) - (p.top + kHeaderHeight)) >> 4;
}

// Here r counts from the top row on screen, not from the start of the list. The right edge lies
// far beyond the window and the clip cuts it off.
Rect rowframe(const Rect& p, int32_t r) {
    const int16_t top = int16_t(p.top + kHeaderHeight + kRowHeight * r);
    return Rect{top, 0, int16_t(top + kRowHeight), kRowRight};
}

// Leaves out the row's first pixel line, where the grey separator is drawn. Highlights are
// inverted, so drawing and removing one must use exactly this rectangle.
Rect highlight(const Rect& p, int32_t r) {
    Rect h = rowframe(p, r);
    h.top++;
    return h;
}

// One pixel longer than the list area and one pixel past the window's right edge, so the bar's
// frame overlaps the grow box and the window's border.
Rect barrect(const Rect& p) {
    return Rect{int16_t(p.top + kHeaderHeight), int16_t(p.right - kBarWidth),
                int16_t(p.bottom - kBarWidth + 1), int16_t(p.right + 1)};
}

// The colour stays set in the port, so the drawing routines here go back to ink(0) after using a
// grey.
void ink(uint16_t grey) {
    const RGBColor c{grey, grey, grey};
    RGBForeColor(&c);
}

// Draws into the list area only while it lives, then draws everywhere again.
struct ListClip {
    // The port must already be the browser's, because ClipRect acts on the current one.
    ListClip() {
        const Rect area = listarea(portrect());
        ClipRect(&area);
    }
    // The earlier clip is not restored but opened fully. Two of these must therefore not be
    // nested: the end of the inner one would unclip the rest of the outer one.
    ~ListClip() { ClipRect(&kOpenClip); }
};

// What was drawn reaches the screen.
void shown(const Rect& r) {
    CGrafPtr port = GetWindowPort(card().window);
    QDAddRectToDirtyRegion(port, &r);
    // While screen updates are off the rectangle just stays in the dirty region, to go out with a
    // later flush such as the one at the end of cardopen.
    if (!screenupdatesoff()) QDFlushPortBuffer(port, nilhandle);
}

void drawnumber(int16_t h, int16_t v, int32_t n) {
    Str255 s;
    longtostring(n, s);
    MoveTo(h, v);
    DrawString(s);
}

void drawlabel(int16_t h, int16_t v, int16_t item) {
    Str255 s;
    editorstring(kBrowserMessages, item, s);
    MoveTo(h, v);
    DrawString(s);
}

// The name of a record for the list, the nameless text for none.
void listname(int32_t record, StringPtr name) {
    checkerr(namevir(card().project, record, name), "cardMP", "drawslot", __LINE__);
    if (needAsianEllipses()) ::asianizeStringEllipses(name, 1);
    if (name[0] == 0) editorstring(kEditorMessages, kNoNameText, name);
}

void drawheader(const Rect& p) {
    const Rect band{p.top, p.left, int16_t(p.top + kHeaderHeight), p.right};
    ink(kHeaderGrey);
    PaintRect(&band);
    // The handle is disposed after each drawing, so it is fetched again for the next one. Without
    // the picture the header's text and rules are still drawn.
    if (Handle pict = GetAppResourceHandle(kPictType, kHeaderPicture)) {
        DrawPicture(pict, &kHeaderPictureRect);
        DisposeHandle(pict);
    }
    ink(0);
    for (int16_t v : {kRuleTop, kRuleBottom}) {
        MoveTo(p.left, int16_t(p.top + v));
        LineTo(p.right, int16_t(p.top + v));
    }
    const CardBrowserData& c = card();
    drawlabel(kColumnCardId, kHeaderLine1, kLabelWindowNumber);
    Str255 s;
    longtostring(c.windnumber, s);
    // There is no MoveTo before this: the pen stands where the label ended, so the number follows
    // its label whatever the label's length.
    DrawString(s);
    drawlabel(kColumnName, kHeaderLine1, kLabelWindowId);
    longtostring(c.windid, s);
    DrawString(s);
    drawlabel(kColumnCardId, kHeaderLine2, kLabelProject);
    DrawString(c.project->legacyname);
    const int16_t columns[4] = {kColumnNumber, kColumnCardId, kColumnBackId, kColumnName};
    // The four headings are consecutive strings, items 9 to 12, in the order of the columns array.
    for (int16_t k = 0; k < 4; k++) drawlabel(columns[k], kHeadingLine, int16_t(kHeadingNumber + k));
}

// The grow box: the corner below the scroll bar, two overlapping squares.
void drawgrowbox(const Rect& p) {
    const Rect box{int16_t(p.bottom - kBottomStrip), int16_t(p.right - kBarWidth), p.bottom, p.right};
    EraseRect(&box);
    ink(kStripGrey);
    FrameRect(&box);
    const Rect small{int16_t(box.top + 3), int16_t(box.left + 3), int16_t(box.top + 9),
                     int16_t(box.left + 9)};
    const Rect large{int16_t(box.top + 5), int16_t(box.left + 5), int16_t(box.bottom - 3),
                     int16_t(box.right - 3)};
    // In a 15-pixel corner the large square covers 5 to 12 and the small one 3 to 9 in both
    // directions. The small one is drawn second, so its frame lies over the large one's.
    FrameRect(&large);
    FrameRect(&small);
    ink(0);
}

void placebar(const Rect& p) {
    const Rect r = barrect(p);
    SetControlBounds(card().scrollbar, &r);
}

bool hilited() {
    return FrontWindow() == card().window;
}

void setbarvalue(int32_t value) {
    const ControlRef bar = card().scrollbar;
    // When all cards fit, the bar has nothing to show and is left as it is; cardfixbar has already
    // made it inactive.
    if (card().visrows < count()) {
        HideControl(bar);
        SetControl32BitValue(bar, value);
        ShowControl(bar);
        Draw1Control(bar);
        shown(barrect(portrect()));
    }
}

// The handlers are kept as window properties: the wheel's is the routine the main loop calls with the
// wheel records over the window; the platform calls none of the others, so theirs is the window's kind.
void keephandler(OSType tag) {
    if (tag == kWheelTag) {
        const WheelProc wheel = PcardRThandlemousewheelproc;
        // The property's data is the routine's address itself, copied by value from the local
        // variable.
        SetWindowProperty(card().window, kRedrawCreator, tag, sizeof wheel, &wheel);
        return;
    }
    const uint32_t kind = kCardBrowser;
    SetWindowProperty(card().window, kRedrawCreator, tag, sizeof kind, &kind);
}

}  // namespace

// ---- the working copy ----

bool loadcardcopy(WindowRef window) {
    // The kind and the exact size are checked before anything is copied, so on false the working
    // copy is unchanged. Callers still save the copy first, since success overwrites it.
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kCardBrowser || !ishandlevalid(e.privatedata) ||
        GetHandleSize(e.privatedata) != Size(sizeof(CardBrowserRecord)))
        return false;
    CardBrowserRecord r;
    std::memcpy(&r, HandlePtr(e.privatedata), sizeof r);
    CardBrowserData& c = card();
    c.project = e.project;
    c.window = window;
    c.toprow = r.toprow, c.visrows = r.visrows, c.insertrow = r.insertrow;
    c.windrecord = r.windrecord, c.windnumber = r.windnumber, c.windid = r.windid;
    // Only the handle ids are kept in the private data, so the working copy and the record share
    // the same blocks. A changed flag is visible at once through both, while a changed toprow or
    // visrows is lost unless storecardcopy runs.
    c.wind = Handle{r.wind};
    c.selflags = Handle{r.selflags};
    c.scrollbar = r.scrollbar;
    return true;
}

int16_t editedcard(WindowRef layout, int32_t* windnumber, int32_t* cardnumber) {
    *windnumber = *cardnumber = 0;
    DeskEntry l, b;
    if (!getwind(layout, &l) || l.kind != kLayoutEditor || !ishandlevalid(l.privatedata) ||
        GetHandleSize(l.privatedata) < Size(kLayoutCardIdOffset + 4))
        return 1;
    // The layout editor's private data is read by offset, which is why its size was tested above
    // to reach past the card id.
    const int32_t windrecord = peek32(HandlePtr(l.privatedata), kLayoutWindowIdOffset);
    const int32_t cardrecord = peek32(HandlePtr(l.privatedata), kLayoutCardIdOffset);
    const WindowRef cards = haswind(kCardBrowser, l.project, windrecord, 0, 0);
    if (!cards || !getwind(cards, &b) || GetHandleSize(b.privatedata) != Size(sizeof(CardBrowserRecord)))
        return 1;
    // A local record is used in place of loadcardcopy, so this can be called while another
    // browser's message is being handled.
    CardBrowserRecord r;
    std::memcpy(&r, HandlePtr(b.privatedata), sizeof r);
    const PagedList list = pagelist(l.project, Handle{r.wind}, r.windrecord, "editedcard");
    CardListEntry e;
    // Any nonzero result of getrow ends the search. A card found at row 4 is reported as number 5.
    for (int32_t row = 0; getrow(list, row, &e) == 0; row++)
        if (e.cardrecord == cardrecord) {
            *windnumber = r.windnumber;
            *cardnumber = row + 1;
            return 0;
        }
    return 1;
}

void storecardcopy() {
    // Does nothing when the window is no longer listed. The project and the window are not
    // written, because loadcardcopy takes them from the list entry and its own argument.
    const CardBrowserData& c = card();
    DeskEntry e;
    if (!getwind(c.window, &e) || !ishandlevalid(e.privatedata) ||
        GetHandleSize(e.privatedata) != Size(sizeof(CardBrowserRecord)))
        return;
    const CardBrowserRecord r{c.toprow, c.visrows, c.insertrow,   c.windrecord, c.windnumber,
                              c.windid, c.wind.id, c.selflags.id, c.scrollbar};
    std::memcpy(HandlePtr(e.privatedata), &r, sizeof r);
}

// ---- drawing ----

void carddrawslot(int32_t r) {
    // The caller sets the port, font and clip. The row is erased before the position is tested, so
    // rows past the last card come out blank instead of keeping old pixels.
    if (!haswindow()) return;
    const CardBrowserData& c = card();
    const Rect p = portrect();
    const Rect row = rowframe(p, r);
    EraseRect(&row);
    const int32_t position = c.toprow + r;
    if (position < 0 || position >= count()) return;
    const CardListEntry e = entryat(position, "drawslot");
    const int16_t base = int16_t(row.top + kRowBaseline);
    ink(0);
    TextFace(bold);
    drawnumber(kColumnNumber, base, position + 1);
    TextFace(0);
    drawnumber(kColumnCardId, base, e.cardid);
    drawnumber(kColumnBackId, base, e.backid);
    Str255 name;
    listname(e.cardrecord, name);
    MoveTo(kColumnName, base);
    DrawString(name);
    ink(kHeaderGrey);
    MoveTo(0, row.top);
    LineTo(kRowRight, row.top);
    ink(0);
    // The highlight comes last because it inverts what is already there. The erase above removed
    // any earlier inversion, so a single one gives the right state.
    if (selected(position) && r >= 0 && r <= c.visrows) {
        const Rect h = highlight(p, r);
        InvertRect(&h);
    }
}

void carddrawinsert() {
    if (!haswindow()) return;
    const CardBrowserData& c = card();
    // insertrow names the gap above a card, so it may equal the card count. With 16-pixel rows,
    // insertrow 12 and toprow 10, d is 2, the marker starts at 85 and its tip is at 90, the line
    // between the second and third rows shown.
    const int32_t d = c.insertrow - c.toprow;
    if (d < 0 || d > c.visrows) return;
    const int16_t top = int16_t(portrect().top + kHeaderHeight - kMarkerRise + kRowHeight * d);
    const Point corners[3] = {Point{top, 0}, Point{int16_t(top + kMarkerRise), kMarkerWidth},
                              Point{int16_t(top + 2 * kMarkerRise), 0}};
    PolyHandle marker = NewPolyFromPoints(corners, 3);
    // Inverting makes the call its own undo: a second call with the same toprow and insertrow
    // removes the marker.
    InvertPoly(marker);
    KillPoly(marker);
}

void carddrawinterior() {
    if (!haswindow()) return;
    setport();
    const Rect p = portrect();
    {
        ListClip clip;
        for (int32_t r = 0; r <= card().visrows; r++) carddrawslot(r);
        // Drawn after the rows, whose erasing would wipe it, and only in the front window, so a
        // change of activation has to repaint its area (see carddrawact).
        if (hilited()) carddrawinsert();
    }
    shown(listarea(p));
}

void drawcardlist() {
    if (!haswindow()) return;
    setport();
    TextFont(kListFont);
    TextSize(kListSize);
    TextFace(0);
    const Rect p = portrect();
    drawheader(p);
    const Rect below{int16_t(p.top + kHeaderHeight), p.left, p.bottom, p.right};
    // Keeps the strip, the grow box and the scroll bar from painting over the finished header.
    ClipRect(&below);
    const Rect strip{int16_t(p.bottom - kBottomStrip), p.left, p.bottom, p.right};
    EraseRect(&strip);
    drawgrowbox(p);
    Draw1Control(card().scrollbar);
    ClipRect(&kOpenClip);
    carddrawinterior();
    ink(kStripGrey);
    MoveTo(p.left, strip.top);
    LineTo(int16_t(p.right - kBarWidth), strip.top);
    ink(0);
    shown(p);
}

void carddrawact() {
    if (!haswindow()) return;
    const CardBrowserData& c = card();
    // Activation changes the bar at once, but rows and marker are only marked invalid here; the
    // update message that follows redraws them through drawcardlist.
    cardfixbar();
    setport();
    invalbars();
    const Rect p = portrect();
    for (int32_t r = 0; r <= c.visrows; r++)
        if (selected(c.toprow + r)) {
            const Rect row = rowframe(p, r);
            InvalWindowRect(c.window, &row);
        }
    const int32_t d = c.insertrow - c.toprow;
    if (d >= 0 && d <= c.visrows) {
        const int16_t top = int16_t(p.top + kHeaderHeight - kMarkerRise + kRowHeight * d);
        const Rect marker{top, 0, int16_t(top + 2 * kMarkerRise), kMarkerWidth};
        InvalWindowRect(c.window, &marker);
    }
}

void cardfixbar() {
    if (!haswindow()) return;
    const CardBrowserData& c = card();
    const int32_t n = count();
    const ControlRef bar = c.scrollbar;
    // The maximum is the largest top row that still fills the window: 25 cards with 10 rows give
    // 15.
    SetControl32BitMaximum(bar, std::max<int32_t>(n - c.visrows, 0));
    // The second test also keeps the divisor below at 1 or more. A browser behind another window
    // gets an inactive bar even when its list is longer than the window.
    if (hilited() && c.visrows < n) {
        SetControl32BitValue(bar, c.toprow);
        SetControlViewSize(bar, c.visrows / (n - c.visrows));
        HiliteControl(bar, 0);
    } else {
        HiliteControl(bar, kControlInactivePart);
    }
    setport();
    Draw1Control(bar);
    shown(barrect(portrect()));
}

// ---- scrolling ----

void scrollist(uint32_t, int16_t part) {
    if (!haswindow()) return;
    CardBrowserData& c = card();
    const int32_t n = count();
    setport();
    const Rect area = listarea(portrect());
    switch (part) {
    case kControlUpButtonPart:
        if (c.toprow > 0) {
            ListClip clip;
            // The marker is inverted away before the pixels move and while toprow still has its
            // old value. Otherwise ScrollRect would carry it along and the second call would draw
            // another instead of moving it.
            carddrawinsert();
            ScrollRect(&area, 0, kRowHeight, nilhandle);
            c.toprow--;
            // Everything but the top row was moved by ScrollRect, so only the uncovered one is
            // drawn.
            carddrawslot(0);
            carddrawinsert();
        }
        break;
    case kControlDownButtonPart:
        if (c.toprow < n - c.visrows) {
            ListClip clip;
            carddrawinsert();
            ScrollRect(&area, 0, -kRowHeight, nilhandle);
            c.toprow++;
            // With 10 whole rows, row 9 was the cut-off row 10 before the scroll and has only its
            // upper pixels, so it is redrawn in full together with the new partial row 10.
            carddrawslot(c.visrows - 1);
            carddrawslot(c.visrows);
            carddrawinsert();
        }
        break;
    case kControlPageUpPart:
        // A page keeps one row in common: from top row 20 with 10 rows it goes to 11, and the old
        // top row is now the last whole one.
        c.toprow = std::max<int32_t>(c.toprow - c.visrows + 1, 0);
        carddrawinterior();
        break;
    case kControlPageDownPart:
        // The inner limit stops at the last full page: with 35 cards and 10 rows, 20 goes to 25,
        // not 29. The outer one covers lists shorter than the window.
        c.toprow = std::max<int32_t>(std::min<int32_t>(c.toprow + c.visrows - 1, n - c.visrows), 0);
        carddrawinterior();
        break;
    case kControlIndicatorPart: {
        const int32_t top =
            std::max<int32_t>(std::min<int32_t>(GetControl32BitValue(c.scrollbar), n - c.visrows), 0);
        // Dragging sends many calls with the same value; the interior is redrawn only when the top
        // row changes.
        if (top != c.toprow) {
            c.toprow = top;
            carddrawinterior();
        }
        break;
    }
    default:
        break;
    }
    shown(area);
    setbarvalue(c.toprow);
}

int32_t PcardRThandlemousewheelproc(const EventRecord* wheel) {
    // The message holds the axis (1 vertical) and the signed delta; the wheel turned towards the user
    // comes as a negative delta, which scrolls down.
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    return axis == 1 && cardwheel(wheel->where, delta, wheel->modifiers) ? 0 : int32_t(eventNotHandledErr);
}

bool cardwheel(Point where, int32_t delta, uint16_t modifiers) {
    WindowRef window = 0;
    if (FindWindow(where, &window) != inContent || delta == 0) return false;
    // The pointer may be over a browser other than the one being handled, so every way out from
    // here puts this copy back.
    const CardBrowserData saved = card();
    if (!loadcardcopy(window) || !ishandlevalid(card().wind)) {
        card() = saved;
        return false;
    }
    setport();
    Point local = where;
    GlobalToLocal(GetWindowPort(window), &local);
    Rect interior{};
    getinterior(&interior);
    if (!PtInRect(local, &interior)) {
        card() = saved;
        return false;
    }
    const bool option = modifiers & kOptionKey, command = modifiers & kCommandKey;
    // The keys multiply the wheel's rows: Option by 2, Command by 4, both by 8.
    const int32_t step = option && command ? 8 : command ? 4 : option ? 2 : 1;
    CardBrowserData& c = card();
    const int32_t n = count();
    // When the list fits nothing moves, but the turn still counts as handled. Each direction needs
    // just one limit: with 25 cards, 10 rows and top row 13, Command and a delta of -1 ask for 17
    // and get 15.
    if (c.visrows < n) {
        if (delta > 0)
            c.toprow = std::max<int32_t>(c.toprow - delta * step, 0);
        else
            c.toprow = std::min<int32_t>(c.toprow - delta * step, n - c.visrows);
        carddrawinterior();
        setbarvalue(c.toprow);
    }
    // Stored before the old copy is put back, since storecardcopy writes whatever the working copy
    // holds at that moment.
    storecardcopy();
    card() = saved;
    return true;
}

// ---- the selection ----

void cardrangelist(int32_t first, int32_t last) {
    // Done first so that each card has a flag; setselected would ignore the cards a grown list has
    // added.
    sizeflags();
    const CardBrowserData& c = card();
    const int32_t n = count();
    const bool drawn = haswindow();
    if (drawn) setport();
    // The clip is optional because its constructor reads the window's port, and the selection must
    // also work without a window.
    std::optional<ListClip> clip;
    if (drawn) clip.emplace();
    const Rect p = drawn ? portrect() : Rect{};
    for (int32_t k = 0; k < n; k++) {
        const uint8_t want = (k >= first && k <= last) ? 1 : 0;
        // Going from cards 2 to 5 to cards 4 to 7 flips only 2, 3, 6 and 7. Inverting an unchanged
        // row would show the opposite of its flag.
        if (selected(k) == want) continue;
        setselected(k, want);
        const int32_t r = k - c.toprow;
        if (drawn && r >= 0 && r <= c.visrows) {
            const Rect h = highlight(p, r);
            InvertRect(&h);
        }
    }
    clip.reset();
    if (drawn) shown(listarea(p));
}

void toggleselection(int32_t p) {
    // The flag changes even when the row is scrolled out of view; carddrawslot then shows it when
    // the row appears.
    setselected(p, selected(p) ? 0 : 1);
    const CardBrowserData& c = card();
    const int32_t r = p - c.toprow;
    if (!haswindow() || r < 0 || r > c.visrows) return;
    setport();
    ListClip clip;
    const Rect p2 = portrect();
    const Rect h = highlight(p2, r);
    InvertRect(&h);
    shown(h);
}

void revealrow(int32_t q) {
    CardBrowserData& c = card();
    const int32_t n = count();
    if (c.visrows >= n) return;
    // With 25 cards, 10 rows and top row 8, position 20 gives 12 and moves the top to 11, making
    // it the last whole row. Position 8 gives 0 and moves the top to 6, which leaves two rows
    // above it. Only the bar is redrawn here, not the rows.
    const int32_t d = q - c.toprow;
    if (d < 1)
        c.toprow = q - 2;
    else if (d >= c.visrows)
        c.toprow = q - c.visrows + 1;
    c.toprow = std::max<int32_t>(std::min<int32_t>(c.toprow, n - c.visrows), 0);
    if (haswindow()) setbarvalue(c.toprow);
}

// ---- opening, closing, resizing ----

int16_t cardopen(ProjectContext* project, const CardBrowserRequest* request) {
    if (nomemory(kBrowserMemory)) {
        browsermessage(kMsgNoMemoryToOpen);
        return 1;
    }
    if (isabort()) return 1;
    // The window record and its card list are read before anything is shown: a window damaged in the
    // file opens no browser.
    if (unreadablerecord(project,
                         checklistvir(project, request->windrecord, RecordKind::wind,
                                      offsetof(WindObject, pages), RecordKind::page, sizeof(CardListEntry))))
        return 1;
    // From here on each way out has to call unlockscreen, as the failure branch below does.
    lockscreen();
    const WindowRef window =
        CreateNewWindow(kDocumentWindowClass,
                        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute |
                            kWindowResizableAttribute | kWindowLiveResizeAttribute,
                        -1, &kNewBrowserBounds);
    if (!window) {
        unlockscreen();
        browsermessage(kMsgNoMemoryToOpen);
        return 1;
    }
    ControlRef root = 0;
    CreateRootControl(window, &root);
    // The bar starts with an empty rectangle, because its place depends on the window's final
    // size; placebar sets it further down.
    const Rect nobar{0, 0, 0, 0};
    const ControlRef bar =
        NewControl(window, &nobar, std::string(), true, 0, 0, kBarRange, kControlScrollBarLiveProc, 0);
    EmbedControl(bar, root);
    SetWindowKind(window, kCardBrowser);

    Handle data = myNewHandleClear(Size(sizeof(CardBrowserRecord)));
    if (!data) checkerr(memFullErr, "cardMP", "cardopen", __LINE__);
    DeskEntry e;
    e.kind = kCardBrowser;
    e.window = window;
    e.privatedata = data;
    e.project = project;
    // The list entry also carries the scroll bar, besides the copy in the private data.
    e.own1 = int32_t(bar);
    e.own2 = 0;
    // The entry must exist before the first storecardcopy, which finds the private data through
    // the window list.
    checkerr(addwind(&e), "cardMP", "cardopen", __LINE__);

    const CardBrowserData saved = card();
    CardBrowserData& c = card();
    // Starts from an empty copy so that no field of the browser saved above leaks into the new
    // one.
    c = CardBrowserData{};
    c.project = project;
    c.window = window;
    c.windrecord = request->windrecord;
    c.windnumber = request->windnumber;
    c.windid = request->windid;
    c.scrollbar = bar;
    // Empty for now: the card count is known only after the window record is loaded, and sizeflags
    // then grows the block.
    c.selflags = myNewHandleClear(0);
    if (!c.selflags) checkerr(memFullErr, "cardMP", "cardopen", __LINE__);

    std::string path;
    if (!project->untitled) FSRefMakePath(&project->store.fsref, &path);
    SetWindowProxyPath(window, path);
    // The record's handle stays in use for as long as the browser is open; closecard gives it back
    // with putvir.
    checkerr(getvir(project, c.windrecord, &c.wind), "cardMP", "cardopen", __LINE__);

    RectBE placed;
    std::memcpy(&placed, HandlePtr(c.wind) + offsetof(WindObject, rect2), sizeof placed);
    Rect bounds{placed.top, placed.left, placed.bottom, placed.right};
    // A window record without a usable saved rectangle opens at the default place.
    if (EmptyRect(&bounds)) bounds = kNewBrowserBounds;
    SetWindowBounds(window, &bounds);
    clampWindowToAvailablePositioningBounds(window, bounds);
    staggerwindow(window);

    maketitle(peekhandle(HandlePtr(c.wind), offsetof(WindObject, name)), kTitleCardBrowser, 0, window,
              c.windid);
    setport();
    TextFont(kListFont);
    TextSize(kListSize);
    const Rect p = portrect();
    // Measured only after the bounds have been set, clamped and staggered, since each of these can
    // change the port's size.
    c.visrows = visiblerows(p);
    sizeflags();
    placebar(p);
    // The insertion point starts behind the last card.
    c.insertrow = count();
    // Stored before the window is shown, so that a message handled meanwhile loads complete state
    // from the private data.
    storecardcopy();
    for (OSType tag : {kZoomTag, kWheelTag, kAlphaTag}) keephandler(tag);

    // Shown before the first drawing, so that it is the front window and draws its marker and bar.
    myTransitionWindow(window, true);
    BringToFront(window);
    cardfixbar();
    drawcardlist();
    unlockscreen();
    QDFlushPortBuffer(GetWindowPort(window), nilhandle);
    storecardcopy();
    card() = saved;
    buildwindmenu();
    return 0;
}

void closeeditors() {
    const CardBrowserData& c = card();
    // The list is walked again from the entry that took a closed one's place.
    DeskEntry e;
    // The index is advanced only at the end of the body. If entry 1 of three is closed, the third
    // moves to index 1 and is examined next.
    for (int16_t i = 0; windat(i, &e);) {
        bool mine = false;
        if (e.project == c.project && ishandlevalid(e.privatedata)) {
            const uint8_t* d = HandlePtr(e.privatedata);
            const Size size = GetHandleSize(e.privatedata);
            if (e.kind == kLayoutEditor && size >= kLayoutWindowIdOffset + 4)
                mine = peek32(d, kLayoutWindowIdOffset) == c.windrecord;
            else if (e.kind == kScriptEditor && size >= kScriptSecondIdOffset + 4) {
                // The kind is copied out, not read through a pointer, so its offset needs no
                // alignment. Scripts of other kinds of object are left open even when their second
                // id matches.
                int16_t kind = 0;
                std::memcpy(&kind, d + kScriptKindOffset, sizeof kind);
                mine = (kind == kObjectBackground || kind == kObjectCard) &&
                       peek32(d, kScriptSecondIdOffset) == c.windrecord;
            }
        }
        if (mine) {
            runmain(kMsgClose, 0, e.window);
            DeskEntry again;
            // If the same window is still at this index, it did not close. Stepping past it keeps
            // the loop from asking it forever.
            if (windat(i, &again) && again.window != e.window) continue;
        }
        i++;
    }
}

WindowRef cardlayout(const ProjectContext* project, int32_t cardrecord) {
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++)
        if (e.kind == kLayoutEditor && e.project == project && ishandlevalid(e.privatedata) &&
            GetHandleSize(e.privatedata) >= kLayoutCardIdOffset + 4 &&
            peek32(HandlePtr(e.privatedata), kLayoutCardIdOffset) == cardrecord)
            return e.window;
    return 0;
}

void closecardeditors(int32_t cardrecord, int32_t backrecord) {
    // Both are taken out of the working copy now, because closing editors runs other handlers and
    // the copy is loaded again only at the end.
    const WindowRef browser = card().window;
    ProjectContext* project = card().project;
    // Handlers run by the closings load their state from the private data, so it must be current.
    // The reload below then picks up whatever they stored.
    storecardcopy();
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e);) {
        bool mine = false;
        if (e.project == project && ishandlevalid(e.privatedata) && e.kind == kScriptEditor &&
            GetHandleSize(e.privatedata) >= kScriptIdOffset + 4) {
            int16_t kind = 0;
            std::memcpy(&kind, HandlePtr(e.privatedata) + kScriptKindOffset, sizeof kind);
            const int32_t id = peek32(HandlePtr(e.privatedata), kScriptIdOffset);
            mine =
                (kind == kObjectCard && id == cardrecord) || (kind == kObjectBackground && id == backrecord);
        }
        if (mine) {
            runmain(kMsgClose, 0, e.window);
            DeskEntry again;
            if (windat(i, &again) && again.window != e.window) continue;
        }
        i++;
    }
    if (const WindowRef layout = cardlayout(project, cardrecord)) runmain(kMsgClose, 0, layout);
    loadcardcopy(browser);
    if (IsValidWindowRef(browser)) SetPort(GetWindowPort(browser));
}

namespace {

void closecard() {
    CardBrowserData& c = card();
    Rect untiled{};
    // When this property exists, its rectangle is saved in the window record in place of the
    // current bounds, so the browser reopens where it was before tiling.
    if (GetWindowProperty(c.window, kZoomCreator, kTileTag, sizeof untiled, &untiled) == noErr) {
        RectBE r{untiled.top, untiled.left, untiled.bottom, untiled.right};
        std::memcpy(HandlePtr(c.wind) + offsetof(WindObject, rect2), &r, sizeof r);
        checkerr(changevir(c.project, c.windrecord), "cardMP", "cardclose", __LINE__);
    }
    // Must come before the working copy is cleared: the editors are recognised by its project and
    // window record.
    closeeditors();
    for (int16_t id = kFirstWindowMenu; id <= kLastWindowMenu; id++) deletemenu(id);
    deletedummy();
    redrawmenubar();
    for (OSType tag : {kWheelTag, kAlphaTag, kZoomTag}) RemoveWindowProperty(c.window, kRedrawCreator, tag);
    const WindowRef window = c.window;
    DeskEntry mineentry;
    // Copied before dumpwind drops the entry, because the private data handle is disposed further
    // down and is found only there.
    getwind(window, &mineentry);
    HideWindow(window);
    dumpwind(window);
    DisposeWindow(window);
    // Balances the getvir of cardopen. The wind handle is not used after this.
    checkerr(putvir(c.project, c.windrecord), "cardMP", "cardclose", __LINE__);
    DisposeHandle(c.selflags);
    DisposeHandle(mineentry.privatedata);
    // Kept because the next line clears the working copy, and purgevir needs the project.
    ProjectContext* project = c.project;
    c = CardBrowserData{};
    buildwindmenu();
    purgevir(project, INT32_MAX);
}

// The list, its rows and its bar at the window's size.
void layoutlist() {
    CardBrowserData& c = card();
    setport();
    const Rect p = portrect();
    InvalWindowRect(c.window, &p);
    // The row count comes first: the limit on the top row and the bar's range are both worked out
    // from it.
    c.visrows = visiblerows(p);
    placebar(p);
    const int32_t n = count();
    // A taller window must not leave blank rows under the last card. With 25 cards and top row 15,
    // growing from 10 to 14 rows brings the top row back to 11.
    if (n - c.visrows < c.toprow) c.toprow = std::max<int32_t>(n - c.visrows, 0);
    cardfixbar();
}

void resized() {
    CardBrowserData& c = card();
    disableupdates();
    const Rect global = WindowBounds(c.window);
    const RectBE r{global.top, global.left, global.bottom, global.right};
    // Each resize writes the global bounds into the window record, which is where cardopen reads
    // them for the next opening.
    std::memcpy(HandlePtr(c.wind) + offsetof(WindObject, rect2), &r, sizeof r);
    checkerr(changevir(c.project, c.windrecord), "cardMP", "runcard", __LINE__);
    layoutlist();
    enableupdates();
}

void activated(bool active) {
    setport();
    if (active) {
        TextFont(kListFont);
        TextSize(kListSize);
        cardmenus();
        // The list is laid out again only when widentomenubar returns true.
        if (widentomenubar(card().window)) layoutlist();
    } else {
        for (int16_t id = kFirstWindowMenu; id <= kLastWindowMenu; id++) deletemenu(id);
        deletedummy();
        redrawmenubar();
    }
    // Comes last because layoutlist may have changed the top row and the row count that decide
    // which areas are invalidated.
    carddrawact();
}

}  // namespace

void cardmenus() {
    installmenu(kBrowserMenuResource, kFirstWindowMenu);
    deletemenu(kFirstWindowMenu + 1);
    deletemenu(kLastWindowMenu);
    deletedummy();
    redrawmenubar();
}

// The other messages' handling lives with the commands (cardMP_window_commands.cpp).
int32_t cardmessage(int16_t message, intptr_t parameter);

int32_t runcard(int16_t message, intptr_t parameter, WindowRef window) {
    // Handled before the load, since no window is listed yet. cardopen saves and restores the
    // working copy itself.
    if (message == kMsgOpen) {
        const auto* open = reinterpret_cast<const BrowserOpenRequest*>(parameter);
        const int16_t result =
            open ? cardopen(open->project, static_cast<const CardBrowserRequest*>(open->request)) : 1;
        updatemodifieds();
        return result;
    }
    const CardBrowserData saved = card();
    // A window that is not a listed card browser gets 0 and nothing is changed.
    if (!loadcardcopy(window)) {
        card() = saved;
        return 0;
    }
    setport();
    int32_t result = 0;
    switch (message) {
    case kMsgClose:
        // Closing leaves without storecardcopy, because the private data no longer exists; only
        // the earlier copy is put back.
        closecard();
        card() = saved;
        updatemodifieds();
        return 0;
    case kMsgUpdate:
        disableupdates();
        drawcardlist();
        enableupdates();
        break;
    case kMsgResized:
        resized();
        break;
    case kMsgActivate:
        activated(true);
        break;
    case kMsgDeactivate:
        activated(false);
        break;
    default:
        result = cardmessage(message, parameter);
        break;
    }
    // The order matters: storing after the restore would write the earlier browser's state and
    // lose this message's changes.
    storecardcopy();
    card() = saved;
    updatemodifieds();
    return result;
}

Rect rowrect(int32_t position) {
    const CardBrowserData& c = card();
    if (!haswindow()) return Rect{};
    setport();
    const Rect p = portrect();
    // The position is not checked against the visible rows, so one scrolled out of view gives a
    // rectangle outside the list area. With 16-pixel rows, position 12 under top row 10 lies from
    // 90 to 106 in local coordinates.
    Rect r = rowframe(p, position - c.toprow);
    // rowframe's right edge is far outside the window, so the real edge of the list replaces it
    // before the conversion to global coordinates.
    r.right = int16_t(p.right - kBarWidth);
    LocalRectToGlobalRect(&r);
    return r;
}

}  // namespace pellamy

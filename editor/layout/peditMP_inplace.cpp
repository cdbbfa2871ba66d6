// Typing into fields and text graphics in place (see peditMP_inplace.h).
#include "editor/layout/peditMP_inplace.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/fieldtextMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/mousetools/rulerstripRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_words.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

// The text engine's features switched off while an object is open: inhibit recalculation, redraw.
constexpr int16_t kFeatureInhibitRecal = 9, kFeatureInhibitRedraw = 12;
constexpr int16_t kFeatureOff = 0;
// The message and item of the low-memory alert.
constexpr int16_t kMemoryList = 1004, kMemoryItem = 5;
// The keys insertkey acts on by themselves.
constexpr int16_t kDeleteKey = 8, kTabKey = 9, kEnterKey = 3;
constexpr int16_t kLeftKey = 28, kRightKey = 29, kUpKey = 30, kDownKey = 31;

InPlaceEditState& inplace() {
    return layoutstate().inplace;
}

// putupfield uses the same test to choose how a record is built from the object, and packinto how
// it is packed back. The two must agree, or a field would be read in a form it was not written in.
bool isfieldstyle(int16_t style) {
    return style == spotfield || style == spotscrollingfield;
}

// Packs the record into the object: the newer form for plain and scrolling fields, else the packed
// text with the font table refreshed when `fonts`.
void packinto(SpotRecord* s, WEReference we, int16_t fonts) {
    // The packing goes into the caller's copy of the record. A caller that read it from the list
    // must store it back with putspotat.
    if (spotkind(s) == spotfieldkind && isfieldstyle(spottype(s))) {
        pellamy::wenewpacktext(spotbytes(s), we);
        return;
    }
    Handle data = spotdata(s);
    // An object without text yet gets an empty handle first, so that wepacktext has somewhere to
    // put its result.
    if (!HandleIsLive(data)) {
        data = NewHandle(0);
        setspotdata(s, data);
    }
    // The properties are passed by address and may come back as another handle, hence the store
    // afterwards.
    Handle props = spotuserprops(s);
    pellamy::wepacktext(data, &props, we, fonts);
    setspotuserprops(s, props);
}

// The caret at the end of the text.
void caretend(WEReference we) {
    TextEngineSeam& te = textengine();
    const int32_t n = te.WEGetTextLength(we);
    te.WESetSelection(n, n, we);
}

// The menus set up for the window, as its message 15 does (the window is loaded: no message is sent
// from inside its handler).
void menustate() {
    if (IsValidWindowRef(layoutstate().window)) menucase();
}

// The first undo copy of a run of typed keys or nudges.
void startrun(Handle spots, int16_t state, bool again) {
    EditorLayoutState& st = layoutstate();
    // While the same kind of run goes on, nothing more is copied: typing three letters takes one
    // copy, and one undo covers them all. Opening or putting down an object sets kUndoNone, so the
    // next key begins a new run.
    if (st.undostate == state && !again) return;
    spotdo(spots);
    st.undostate = state;
    st.undowindow = st.window;
}

// Typing into a table field: the key typed, the columns widened when a cell outgrew them.
void tablekey(int16_t key, Handle spots, WEReference we) {
    TextEngineSeam& te = textengine();
    SpotRecord s;
    ::getspotat(spots, int16_t(openfield().index), &s);
    const int16_t pad = getColumnPad(&s);
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    Handle text = te.WEGetText(we);
    const int32_t length = te.WEGetTextLength(we);
    // Both the handle and its pointer are read afresh on each call, since typing can move the text
    // and the handle is fetched again after the key.
    const auto bytes = [&]() { return HandleIsLive(text) ? HandlePtr(text) : nullptr; };
    // The width of the cell around an offset, found by walking to the nearest tab or end of text
    // on both sides. In "ab", tab, "cde", offset 4 measures bytes 3 to 5. The port's current type
    // is used, so insertkey sets it beforehand.
    const auto cellwidth = [&](int32_t at) {
        const uint8_t* b = bytes();
        if (!b) return int32_t(0);
        int32_t from = at, to = at;
        while (from > 0 && b[from - 1] != kTabKey) from--;
        while (to < length && b[to] != kTabKey) to++;
        return int32_t(TextWidth(b, int16_t(from), int16_t(std::min<int32_t>(to - from, 32767))));
    };
    const int32_t column = GetWERecColumnWidth(we);
    // A character replacing a selection that spans cells just goes in, without measuring columns.
    // Delete and Tab are left out because the path below measures the whole table for them.
    if (start != end && key != kDeleteKey && key != kTabKey) {
        const uint8_t* b = bytes();
        if (b && std::find(b + start, b + end, uint8_t(kTabKey)) != b + end) {
            pellamy::wekey(uint8_t(key), we);
            return;
        }
    }
    uint8_t ch = uint8_t(key);
    // Decided before the key goes in, while the cell still has its old text. With a column of 60,
    // a pad of 8, a cell of 45 and a character of 7 wide, the sum reaches 60 and counts as
    // overflow.
    const bool overflow = cellwidth(start) + CharWidth(ch) + pad >= column;
    pellamy::wekey(ch, we);
    calfieldrect(spots);
    text = te.WEGetText(we);
    const int32_t now = te.WEGetTextLength(we);
    // Delete and Tab can change the number of columns or which cell is widest, so the whole text
    // is measured again. The width is set outright here, so columns can also become narrower.
    if (key == kDeleteKey || key == kTabKey || overflow) {
        int32_t rows = 0, columns = 0;
        int16_t widest = 0;
        if (bytes()) calcols(bytes(), now, &rows, &columns, &widest);
        const int32_t width = pad + widest;
        // The tab hooks and the column figures must be in place before WECalText, which lays the
        // lines out with them; the redraw comes last.
        te.WEInstallTabHooks(we, int16_t(width));
        SetWERecColumnWidth(we, width);
        WESetColumnCount(int16_t(columns), we);
        te.WECalText(we);
        te.WEUpdate(nilhandle, we);
        wefakecontrol(&s, we);
        return;
    }
    int32_t sel = 0;
    te.WEGetSelection(&sel, &end, we);
    const int32_t width = pad + cellwidth(sel);
    if (width > column) {
        te.WEInstallTabHooks(we, int16_t(width));
        SetWERecColumnWidth(we, width);
        te.WECalText(we);
        te.WEUpdate(nilhandle, we);
    }
}

// The arrow keys and Delete with nothing open: the selected objects nudged or removed.
void objectkey(int16_t key, Handle spots) {
    EditorLayoutState& st = layoutstate();
    if (key == kDeleteKey) {
        // With nothing selected no undo copy is taken. Otherwise the copy comes before the first
        // removal, and the loop below runs from the last index down, so that a removal does not
        // shift the objects still to be looked at.
        if (nextselected(spots, -1) < 0) return;
        spotdo(spots);
        hilitespot(spots, kHiliteRedraw, 1);
        // Each selected object goes with its script window (squashutil closes it).
        for (int32_t i = ::spotcount(spots) - 1; i >= 0; i--)
            if (spotselected(spots, i)) squashutil(spots, i);
        return;
    }
    int16_t dh = 0, dv = 0;
    const int16_t step = nudgestep(GetCurrentKeyModifiers());
    switch (key) {
    case kLeftKey:
        dh = int16_t(-step);
        break;
    case kRightKey:
        dh = step;
        break;
    case kUpKey:
        dv = int16_t(-step);
        break;
    case kDownKey:
        dv = step;
        break;
    default:
        return;
    }
    // Arrow keys pressed one after another share one undo copy, taken before the first move.
    if (st.undostate != kUndoNudging) {
        spotdo(spots);
        st.undostate = kUndoNudging;
        st.undowindow = st.window;
    }
    for (int32_t i = nextselected(spots, -1); i >= 0; i = nextselected(spots, i)) {
        if (spotlocked(spots, i)) continue;
        SpotRecord s;
        if (!::getspotat(spots, int16_t(i), &s)) continue;
        Rect r = spotbounds(&s);
        // The object is invalidated at its old place and again after mapspot at the new one;
        // without the first call its old image would stay on screen.
        invalspot(spots, int16_t(i));
        OffsetRect(&r, dh, dv);
        mapspot(spots, i, r, 0);
        invalspot(spots, int16_t(i));
    }
}

}  // namespace

// Where several modifiers are held the first test wins: Shift with Option gives the Shift step.
int16_t nudgestep(uint16_t modifiers) {
    if (modifiers & shiftKey) return kNudgeShift;
    if (modifiers & controlKey) return kNudgeControl;
    if (modifiers & optionKey) return kNudgeOption;
    if (modifiers & cmdKey) return kNudgeCommand;
    return kNudgePlain;
}

// Opens a field for typing. It does nothing when a field is already open, so the caller has to put
// that one down first.
void putupfield(Handle spots, int32_t index) {
    OpenObject& open = openfield();
    if (open.index >= 0) return;
    SpotRecord s;
    if (!::getspotat(spots, int16_t(index), &s) || spotkind(&s) != spotfieldkind) return;
    NormalizeThemeDrawingState();
    hilitespot(spots, kHiliteDeselectAll, 0);
    TextEngineSeam& te = textengine();
    // A live record that the object already has is reused and pointed at the current port; one is
    // built from the stored text only when there is none.
    WEReference we = getwe(spots, int16_t(index));
    GrafPtr port;
    GetPort(&port);
    if (we)
        te.WESetPort(port, we);
    else
        we = isfieldstyle(spottype(&s)) ? westupidestext(spots, int16_t(index))
                                        : westupidatext(spots, int16_t(index));
    // Without a record nothing is marked open, though the selection has already been dropped.
    if (!we) return;
    te.WEActivate(we);
    // The open object is noted before drawing, because drawopenfield is handed the list alone and
    // not the index.
    open.spots = spots;
    open.index = int16_t(index);
    open.record = we;
    inplace().fieldwindow = layoutstate().window;
    te.WEFeatureFlag(kFeatureInhibitRedraw, kFeatureOff, we);
    te.WEFeatureFlag(kFeatureInhibitRecal, kFeatureOff, we);
    drawopenfield(spots);
    layoutstate().undostate = kUndoNone;
    menustate();
}

// Closes the open field and stores its text. With no field open it returns at once, so it can be
// called without asking first; a null list means the one the field was opened from.
void putdownfield(Handle spots) {
    OpenObject& open = openfield();
    if (open.index < 0) return;
    if (!spots) spots = open.spots;
    // Copied out because open is a reference to the shared state, which is reset below while the
    // index is still needed.
    const int16_t index = open.index;
    if (WEReference we = open.record) {
        TextEngineSeam& te = textengine();
        te.WEDeactivate(we);
        caretend(we);
        SpotRecord s;
        if (::getspotat(spots, index, &s)) {
            packinto(&s, we, 1);
            ::putspotat(spots, index, &s);
        }
    }
    invalspot(spots, index);
    // Only the note of what is open is cleared. The live record is not disposed of here, and
    // putupfield asks getwe for one before building another.
    open = OpenObject{};
    inplace().fieldwindow = 0;
    layoutstate().undostate = kUndoNone;
    menustate();
}

void putupgraph(Handle spots, int32_t index) {
    OpenObject& open = opengraph();
    if (open.index >= 0) return;
    SpotRecord s;
    if (!::getspotat(spots, int16_t(index), &s) || spottype(&s) != spottextgraphic) return;
    hilitespot(spots, kHiliteDeselectAll, 0);
    // The stored text goes through fixtext before a record can be built from it.
    if (Handle data = spotdata(&s); HandleIsLive(data)) fixtext(data);
    TextEngineSeam& te = textengine();
    WEReference we = getwe(spots, int16_t(index));
    if (!we) we = westupidatext(spots, int16_t(index));
    if (!we) return;
    GrafPtr port;
    GetPort(&port);
    te.WESetPort(port, we);
    te.WEFeatureFlag(kFeatureInhibitRedraw, kFeatureOff, we);
    te.WEFeatureFlag(kFeatureInhibitRecal, kFeatureOff, we);
    te.WEActivate(we);
    open.spots = spots;
    open.index = int16_t(index);
    open.record = we;
    inplace().graphwindow = layoutstate().window;
    drawopengraph(spots);
    layoutstate().undostate = kUndoNone;
}

void putdowngraph(Handle spots) {
    OpenObject& open = opengraph();
    if (open.index < 0) return;
    if (!spots) spots = open.spots;
    const int16_t index = open.index;
    WEReference we = open.record;
    SpotRecord s;
    // Stays false unless the object was read and packed, so the removal below can rely on s being
    // filled in.
    bool empty = false;
    if (we && ::getspotat(spots, index, &s)) {
        TextEngineSeam& te = textengine();
        te.WEDeactivate(we);
        caretend(we);
        packinto(&s, we, 1);
        ::putspotat(spots, index, &s);
        empty = te.WEGetTextLength(we) == 0;
    }
    // The shared state is cleared before the object can be removed, so that it does not go on
    // naming an index that is gone.
    open = OpenObject{};
    inplace().graphwindow = 0;
    if (empty) {
        // An emptied text graphic goes, with its live record; no undo copy is taken for it.
        weqcut(spots, &s);
        squashutil(spots, index);
    } else {
        invalspot(spots, index);
    }
    layoutstate().undostate = kUndoNone;
}

// Stores the text of every live record in the list that has changes, not just the open one. It
// does not close anything: openfield() and opengraph() keep their entries. The result is 0 in all
// cases.
int16_t putdownwerecs(Handle spots) {
    if (!HandleIsLive(spots)) return 0;
    TextEngineSeam& te = textengine();
    for (int16_t i = 0; i < ::spotcount(spots); i++) {
        SpotRecord s;
        if (!::getspotat(spots, i, &s)) continue;
        if (spotkind(&s) != spotfieldkind && spottype(&s) != spottextgraphic) continue;
        const WEReference we = weqgetbyid(spots, spotid(&s));
        if (!we) continue;
        te.WEDeactivate(we);
        // An unchanged record is deactivated but not packed. The flag is cleared after packing, so
        // a second call has nothing to store again.
        if (!GetWERecDirtyFlag(we)) continue;
        caretend(we);
        packinto(&s, we, 1);
        ::putspotat(spots, i, &s);
        SetWERecDirtyFlag(we, 0);
    }
    return 0;
}

// Brings one object's record to rest and, when drop is set, removes it. The text is packed into
// the caller's spot, not into the list, so storing it there is up to the caller.
void putdownspotwerec(Handle spots, SpotRecord* spot, int16_t drop) {
    if (spotkind(spot) != spotfieldkind && spottype(spot) != spottextgraphic) return;
    const WEReference we = weqgetbyid(spots, spotid(spot));
    if (!we) return;
    // If the record is open it is put down the regular way first, which clears the shared state;
    // otherwise that state would still hold the record after weqcut.
    if (we == openfield().record) putdownfield(spots);
    if (we == opengraph().record) putdowngraph(spots);
    TextEngineSeam& te = textengine();
    // The put-down may have removed an emptied text graphic with its record.
    if (weqgetbyid(spots, spotid(spot)) != we) return;
    te.WEDeactivate(we);
    caretend(we);
    const int16_t dirty = GetWERecDirtyFlag(we);
    // The flag doubles as the fonts argument; it is nonzero here, so the font table is refreshed.
    if (dirty) packinto(spot, we, dirty);
    if (!drop) {
        if (dirty) SetWERecDirtyFlag(we, 0);
        return;
    }
    // The scroll bars are known through properties of the record, so they have to be disposed of
    // before weqcut takes it away.
    for (OSType tag : {kBarVertical, kBarHorizontal}) {
        ControlRef bar = 0;
        int32_t got = 0;
        // A record without such a bar gives an error or a null reference and is passed over.
        if (::WEGetProperty(kBarCreator, tag, sizeof bar, &got, &bar, we) == noErr && bar) {
            const Rect none{0, 0, 0, 0};
            SetControlBounds(bar, &none);
            HideControl(bar);
            DisposeControl(bar);
        }
    }
    weqcut(spots, spot);
}

void spotidle(int16_t argument) {
    TextEngineSeam& te = textengine();
    // The record is null when nothing is open, and the idle call is then skipped.
    if (WEReference we = openfield().record) te.WEIdle(we);
    if (WEReference we = opengraph().record) te.WEIdle(we);
    if (openbmap().index >= 0) editorglobals.hooks.paint.bmapidle(argument);
}

namespace {

// A key typed into an open record: the undoable typing run goes on (a delete over a selection starting
// a new one) and *start is where the selection starts; false, after the message, when memory is short
// for a typed character.
bool starttyping(Handle spots, int16_t key, WEReference we, int32_t* start) {
    int32_t end = 0;
    textengine().WEGetSelection(start, &end, we);
    // The undo copy has to precede the key. Delete over a selection forces a new one, so that undo
    // brings back the removed text without also taking back the typing before it.
    startrun(spots, kUndoTyping, key == kDeleteKey && *start != end);
    // Delete is let through when memory is short, since it makes the text smaller.
    if (key != kDeleteKey && nomemory(1)) {
        domessage(kMemoryList, kMemoryItem, 0);
        return false;
    }
    return true;
}

}  // namespace

void insertkey(int16_t key, Handle spots) {
    // The key goes to the first taker in this order: open bitmap, open field, open text graphic,
    // and last the selected objects.
    if (openbmap().index >= 0) {
        editorglobals.hooks.paint.bmapkey(openbmap().spots, key);
        return;
    }
    if (openfield().index >= 0 && openfield().record) {
        const WEReference we = openfield().record;
        int32_t start = 0;
        if (!starttyping(spots, key, we, &start)) return;
        // A table whose column width is fixed takes the key as any field does.
        if (GetWEIsTable(we) && !GetWEFixedColumnWidthFlag(we)) {
            // tablekey measures with the type set in the port, so the port's own font, size and
            // face are saved here and put back after it.
            GrafPtr port;
            GetPort(&port);
            int16_t font = 0, size = 0;
            uint8_t face = 0;
            GetPortTextStyle(port, &font, &size, &face);
            textstyleat(start, we);  // the cells measured in the type of the text being typed into
            tablekey(key, spots, we);
            TextFont(font);
            TextSize(size);
            TextFace(face);
            return;
        }
        pellamy::wekey(uint8_t(key), we);
        calfieldrect(spots);
        return;
    }
    if (opengraph().index >= 0 && opengraph().record) {
        // Enter closes a text graphic instead of being typed. In an open field it goes to the text
        // like other keys.
        if (key == kEnterKey) {
            putdowngraph(spots);
            return;
        }
        const WEReference we = opengraph().record;
        int32_t start = 0;
        if (!starttyping(spots, key, we, &start)) return;
        pellamy::wekey(uint8_t(key), we);
        calgraphrect(spots);
        return;
    }
    objectkey(key, spots);
}

// Fits the height of the open text graphic to its lines after a key; the top and the sides stay.
void calgraphrect(Handle spots) {
    OpenObject& open = opengraph();
    if (open.index < 0 || !open.record) return;
    if (!spots) spots = open.spots;
    SpotRecord s;
    if (!::getspotat(spots, open.index, &s)) return;
    TextEngineSeam& te = textengine();
    const WEReference we = open.record;
    Rect r = spotbounds(&s);
    int32_t height = 0;
    const int32_t lines = te.WECountLines(we);
    // Lines can differ in height, so the height at the start of each is added up. Three lines of
    // 12 under a top of 100 give a bottom of 136 when there is no frame.
    for (int32_t i = 0; i < lines; i++) {
        LongPt at;
        int16_t lh = 0;
        int32_t from = 0, to = 0;
        te.WEGetLineRange(i, &from, &to, we);
        te.WEGetPoint(from, 0, &at, &lh, we);
        height += lh;
    }
    const bool framed = spotshowpen(&s) != 0;
    int32_t bottom = r.top + height;
    if (framed) bottom += spotpenwidth(&s) + spotpenheight(&s);
    // Most keys do not change the number or height of lines, and then nothing is stored or
    // redrawn.
    if (bottom == r.bottom) return;
    // Invalidated with the old bounds here and with the new ones at the end, so that a graphic
    // that shrinks leaves nothing behind.
    invalspot(spots, open.index);
    // Rect holds 16-bit coordinates, so a very tall text stops at 32767 instead of wrapping to a
    // negative bottom.
    r.bottom = int16_t(std::min<int32_t>(bottom, 32767));
    setspotbounds(&s, r);
    ::putspotat(spots, open.index, &s);
    LongRect box{r.top, r.left, r.bottom, r.right};
    if (framed) {
        box.top += spotpenheight(&s), box.bottom -= spotpenheight(&s);
        box.left += spotpenwidth(&s), box.right -= spotpenwidth(&s);
    }
    // Both rectangles are the same, so the text fills exactly what is shown; the lines are then
    // computed for it.
    te.WESetDestRect(&box, we);
    te.WESetViewRect(&box, we);
    te.WECalText(we);
    invalspot(spots, open.index);
}

namespace {

// While a click is tracked in the open field, what it draws stays inside the field's frame and the
// card view; the port's clip before goes back afterwards. The port's origin is at the card.
class FrameClip {
  public:
    // The region must exist before GetClip, which copies the current clip into it.
    explicit FrameClip(const Rect& frame) : saved_(NewRgn()) {
        GetClip(saved_);
        Rect view = cardview(), bounds{}, clip{};
        GrafPtr port = 0;
        GetPort(&port);
        GetPortBounds(port, &bounds);
        OffsetRect(&view, bounds.left, bounds.top);
        // If the frame lies wholly outside the view the intersection is empty, and drawing is then
        // clipped away entirely.
        SectRect(&frame, &view, &clip);
        ClipRect(&clip);
    }
    ~FrameClip() {
        SetClip(saved_);
        DisposeRgn(saved_);
    }
    // A copy would dispose of the same region twice.
    FrameClip(const FrameClip&) = delete;
    FrameClip& operator=(const FrameClip&) = delete;

  private:
    RgnHandle saved_;
};

}  // namespace

// Handles a click in the open field. The bars and the ruler are tried before the text, and
// whichever takes the click ends the call.
void scrollclick(Handle spots, Point pt) {
    OpenObject& open = openfield();
    if (open.index < 0 || !open.record) return;
    SpotRecord s;
    if (!::getspotat(spots, open.index, &s)) return;
    TextEngineSeam& te = textengine();
    const WEReference we = open.record;
    const EventRecord& ev = editorglobals.shell.event;
    const bool ruler = fieldhasruler(spotbytes(&s));
    const int16_t style = spottype(&s);
    Rect bar, ruled;
    controlrect(spotbytes(&s), &bar);
    rulercontrolrect(spotbytes(&s), &ruled);
    const Rect frame = spotbounds(&s);
    // Answers whether the ruler took the click. The clip lasts just for the ruler's tracking, and
    // the record is marked changed so that putdownwerecs will pack it.
    const auto rulerclick = [&]() {
        if (!ruler || !PtInRect(pt, &ruled)) return false;
        FrameClip clip(frame);
        ::runrulercontrol(spots, pt);
        SetWERecDirtyFlag(we, 1);
        return true;
    };
    if (style == spotscrollingfield || style == spotscrollinglist) {
        if (ruler) SetWERecDirtyFlag(we, 1);
        if (fieldbarwidth(spotbytes(&s)) && PtInRect(pt, &bar)) {
            runcontrol(spots, pt);
            return;
        }
        Rect hbar;
        hbarrect(spotbytes(&s), &hbar);
        if (!EmptyRect(&hbar) && PtInRect(pt, &hbar)) {
            runhcontrol(spots, pt);
            return;
        }
        if (rulerclick()) return;
        // A multi-column list scrolls its columns too while the click drags past its sides.
        const bool across = !EmptyRect(&hbar);
        // This lives until the branch returns, so the text tracking and the calls after it are
        // clipped too.
        FrameClip clip(frame);
        controlup(spots, nullptr, nullptr, nullptr, 1);
        if (across) hcontrolup(spots, nullptr, nullptr, nullptr, 1);
        WEInstallScrollCallbackHook(we);
        if (across) WEInstallHorizontalScrollCallbackHook(we);
        dclick(pt, ev.when);
        // Set just around WEClick, which keeps control until the mouse button is released, so code
        // called from the scroll hooks meanwhile can see that a click is being tracked.
        layoutstate().fieldbars.tracking = 1;
        te.WEClick(pt, ev.modifiers, ev.when, we);
        layoutstate().fieldbars.tracking = 0;
        controldown(spots);
        if (across) hcontroldown(spots);
        if (ruler) wefakecontrol(&s, we);
        return;
    }
    dclick(pt, ev.when);
    if (rulerclick()) return;
    // The scrolling branch leaves its hooks installed, so they are taken off here before a click
    // in a field that does not scroll.
    WERemoveScrollCallbackHook(we);
    WERemoveHorizontalScrollCallbackHook(we);
    te.WEClick(pt, ev.modifiers, ev.when, we);
    if (ruler) wefakecontrol(&s, we);
}

void fieldcurs(LayoutTool tool, Handle spots, Point pt) {
    if (tool > 2) {
        SetThemeCursor(kThemeCrossCursor);
        return;
    }
    if (tool == 2) {
        // Searched from the last index down and ended at the first field under the point, so where
        // fields overlap the one with the higher index decides. Other objects are skipped and do
        // not hide a field.
        for (int32_t i = ::spotcount(spots) - 1; i >= 0; i--) {
            SpotRecord s;
            if (!::getspotat(spots, int16_t(i), &s) || spotkind(&s) != spotfieldkind ||
                !ptinspot(spots, i, pt))
                continue;
            Rect bar, hbar, ruled;
            controlrect(spotbytes(&s), &bar);
            hbarrect(spotbytes(&s), &hbar);
            rulercontrolrect(spotbytes(&s), &ruled);
            const int16_t style = spottype(&s);
            const bool scrolls = style == spotscrollingfield || style == spotscrollinglist;
            const bool onbar = (scrolls && fieldbarwidth(spotbytes(&s)) && PtInRect(pt, &bar)) ||
                               (!EmptyRect(&hbar) && PtInRect(pt, &hbar)) ||
                               (fieldhasruler(spotbytes(&s)) && PtInRect(pt, &ruled));
            SetThemeCursor(onbar ? kThemeArrowCursor : kThemeIBeamCursor);
            return;
        }
    }
    // Reached with a tool below 2, or with tool 2 when the point is over no field.
    SetThemeCursor(kThemeArrowCursor);
}

}  // namespace pellamy::pedit

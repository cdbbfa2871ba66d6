// Field editing sessions (see mainRT_field.h): opening and closing the open field, packing the text of
// fields back into their records, ending text-graphic editing and painting, the predicates on object
// references and the browse click into a field.
#include "runtime/appshell/mainRT_field.h"

#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/findRT_show.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_scrap.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_textclip.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kFocusRingOutset = 2;  // the focus ring lies this far outside a field's bounds

// These two kinds keep their text instance in the spot record between sessions, so code that packs
// or disposes kept instances tests for them first. List fields go a different way in
// putdownfieldutil.
bool istext(const SpotRecord& s) {
    return spottype(&s) == spotfield || spottype(&s) == spotscrollingfield;
}
bool islist(const SpotRecord& s) {
    return spottype(&s) == spotlistfield || spottype(&s) == spotscrollinglist;
}

AppShellState& shell() {
    return mainglobals.appshell;
}

// The open field as both the shell and the drawing keep it.
void setopen(Handle list, int16_t index, WEReference we, WindowRef window) {
    // The index, list and text are held twice, and readisfield mixes the two copies: it takes the
    // list and index from the shell and the window from the live object. Both must therefore
    // change together, here and in clearopen.
    shell().openfield = index;
    shell().openfieldtext = we;
    shell().openfieldlist = list;
    shell().curtext = we;
    LiveObject& live = liveobjects().field;
    live.list = list;
    live.index = index;
    live.text = we;
    live.window = window;
}

// No field is open; the list and the window stay for the closing message.
void clearopen() {
    // A negative index is what the rest of the code tests for "no open field". The
    // openfieldchanged flag is deliberately not touched here, because putdownfield reads it after
    // this has run to choose its message.
    shell().openfield = -1;
    shell().openfieldtext = 0;
    shell().curtext = 0;
    liveobjects().field.index = -1;
    liveobjects().field.text = 0;
}

// Makes the field at index of the list, in the window whose record is r, the open field: its colours,
// card and project, its locked text and its loaded text instance, with the window's port current.
// False when the spot cannot be read.
bool openfieldin(WindowRef window, const WindRecord& r, Handle list, int16_t index) {
    // A list other than the card's own spots is taken to be the background's, and so gets the
    // background's colours.
    liveobjects().fieldclut = list == r.cardspots ? r.cardclut : r.backclut;
    shell().openfieldcardid = r.cardid;
    shell().openfieldpath = r.path;
    SetPort(GetWindowPort(window));
    SpotRecord s;
    // The colours, card id, path and port have already been switched at this point, but a failed
    // read returns before setopen, so the open index keeps its earlier value.
    if (!getspotat(list, index, &s)) return false;
    shell().openfieldlocked = spothasflag(&s, spotflaglocktext) ? 1 : 0;
    // The loaded instance is not returned: it is picked up from curtext, which setopen below then
    // records as the open field's text.
    loadfield(spotbytes(&s));
    // s is a local copy, so an instance placed in a text field's record has to be written back or
    // spottextinstance would not find it later. A list field's copy is dropped, which keeps its
    // short-lived instance out of the stored record.
    if (istext(s)) putspotat(list, index, &s);
    setopen(list, index, shell().curtext, window);
    return true;
}

// Redraws the area (card coordinates, nullptr the whole card) of the window through its table record,
// which takes what it drew out of the update: nothing for a window without a record. The rest of a
// pending update stays, so that a window not drawn yet (just opened, or uncovered) is still drawn
// whole by its update after a field or text graphic of it opens or closes.
void redraw(WindowRef window, const Rect* area) {
    WindRecord r{};
    if (!window || !getwind(window, &r)) return;
    drawedit(&r, area);
}

void collapsetoend(WEReference we) {
    TextEngineSeam& te = textengine();
    const int32_t n = te.WEGetTextLength(we);
    // The text stays where it is shown: the end is not scrolled into view, so the field's stored scroll
    // keeps agreeing with its text.
    LongRect dest;
    te.WEGetDestRect(&dest, we);
    // Start and end are both the text length, which gives an empty selection after the last
    // character, or 0 to 0 in an empty text.
    te.WESetSelection(n, n, we);
    te.WESetDestRect(&dest, we);
}

// Builds the length-prefixed string that spotsend takes: "openField" becomes the byte 9 followed
// by its nine characters, without a closing zero. The length has to fit one byte, as the short
// literals passed in this module do.
int16_t sendtofield(const char* message, Handle list, int16_t index, WindowRef window) {
    Str255 m;
    const size_t n = std::strlen(message);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, message, n);
    return spotsend(0, list, index, m, window);
}

// Whether the descriptor names entry `index` of `list` in `window`.
bool names(const ObjectDescriptor* desc, Handle list, int16_t index, WindowRef window) {
    // The test for a non-negative index matters because a closed session keeps its list and window
    // and has index -1. Without it a descriptor with spotindex -1 could match a field that is no
    // longer open.
    return desc && desc->kind == kObjectSpot && index >= 0 && desc->spotindex == index &&
           desc->spotlist == list && desc->wind.window == window;
}

}  // namespace

// ---- opening and closing ----

void putupfieldutil(WindowRef window, Handle list, int16_t index) {
    // Opens the field without sending it a message, so it can also be used to reopen one. The list
    // and window are recorded before the steps that can fail; callers must look at openfield
    // afterwards to learn whether a field was opened.
    shell().msgtextinactive = 1;
    shell().openfieldchanged = 0;
    shell().openfieldlist = list;
    liveobjects().field.list = list;
    liveobjects().field.window = window;
    WindRecord r{};
    if (!window || !getwind(window, &r)) return;
    if (!openfieldin(window, r, list, index)) return;
    const WEReference we = shell().openfieldtext;
    ThemeDrawingState theme = 0;
    // The theme drawing state is saved and normalized so that the drawing below does not inherit
    // the caller's settings. It is put back at the end, where the true argument also disposes of
    // the saved state; a return added in between would have to do the same.
    GetThemeDrawingState(&theme);
    NormalizeThemeDrawingState();
    if (we) textengine().WEActivate(we);
    flushfield();
    Rect bounds;
    calcspot(list, index, &bounds);
    redraw(window, &bounds);
    SetThemeDrawingState(theme, true);
}

// Does nothing while a field is open, so a caller that wants to switch fields must close the old
// one first, as clickfield does. The result is that of the openField message, and 0 also stands
// for a field that could not be opened.
int16_t putupfield(WindowRef window, Handle list, int16_t index) {
    if (shell().openfield >= 0) return 0;
    putupfieldutil(window, list, index);
    if (shell().openfield < 0) return 0;
    // The handler of openField can run arbitrary script. The stamp is taken before the message and
    // compared after it, because once it has moved, the list and index held here may no longer
    // name the same field.
    const int16_t stamp = shell().changestamp;
    const int16_t result = sendtofield("openField", list, index, window);
    if (shell().changestamp != stamp) return result;
    // When the handler closed the field but changed nothing the stamp records, the field is opened
    // again. This goes through putupfieldutil, so openField is not sent a second time.
    if (shell().openfield < 0 && IsValidWindowRef(window)) putupfieldutil(window, list, index);
    return result;
}

// Closes the session without a message and leaves openfieldchanged for the caller. With no field
// open it returns at once, which lets putdownfield call it a second time without checking.
void putdownfieldutil() {
    if (shell().openfield < 0) return;
    // These are copied out first because clearopen wipes the index and the text, while the reload
    // and the redraw further down still need to know which field it was.
    const int16_t index = shell().openfield;
    const Handle list = shell().openfieldlist;
    const WindowRef window = liveobjects().field.window;
    const WEReference we = shell().openfieldtext;
    TextEngineSeam& te = textengine();
    SpotRecord s;
    const bool have = getspotat(list, index, &s);
    if (we) {
        te.WEDeactivate(we);
        collapsetoend(we);
    }
    // A list field's instance lives only while it is open: its text goes back and the instance with it.
    const bool listfield = have && islist(s);
    if (listfield && we) {
        // Either sign of an edit is enough to pack. The dirty flag covers text altered through
        // setfieldel in a locked field, where openfieldchanged is not set.
        if (shell().openfieldchanged || GetWERecDirtyFlag(we)) wenewpacktext(spotbytes(&s), we);
        te.WEDispose(we);
    }
    // Packing worked on the local copy s, so the stored record takes the result only with this
    // call. It comes before the list is loaded again below, which starts from a fresh read of the
    // record.
    if (have) putspotat(list, index, &s);
    clearopen();
    if (listfield && getspotat(list, index, &s)) {
        // The list is rebuilt after clearopen, when the field no longer counts as open, and from
        // the text that has just been packed.
        listseam().forcelistload(spotbytes(&s), 1);
        putspotat(list, index, &s);
    }
    Rect bounds;
    calcspot(list, index, &bounds);
    // A negative inset grows the rectangle, so the ring is erased along with the field: bounds of
    // top 10, left 20, bottom 50, right 120 become 8, 18, 52, 122.
    if (shell().showFocusRects) InsetRect(&bounds, -kFocusRingOutset, -kFocusRingOutset);
    if (IsValidWindowRef(window)) redraw(window, &bounds);
}

// Ends the session first and sends the message afterwards, so the handler runs with no field open.
// A changed field gets closeField, an unchanged one leaveField, and the message's result is
// returned; clickfield and putdownspotwerec stop when it is not zero.
int16_t putdownfield() {
    if (shell().openfield < 0) return 0;
    const int16_t index = shell().openfield;
    const Handle list = shell().openfieldlist;
    const WindowRef window = liveobjects().field.window;
    putdownfieldutil();
    int16_t result;
    if (shell().openfieldchanged) {
        // The path and card id are those openfieldin kept when the field was opened, so the change
        // is noted against that card even if the window has since moved on. This happens before
        // the handler runs.
        if (shell().openfieldpath)
            checkerr(changevir(shell().openfieldpath, shell().openfieldcardid), "mainRT", "putdownfield",
                     __LINE__);
        result = sendtofield("closeField", list, index, window);
    } else {
        result = sendtofield("leaveField", list, index, window);
    }
    // The handler may itself have opened a field, and this closes it without a further message.
    // The changed flag is then cleared so that it cannot leak into the next session.
    putdownfieldutil();
    shell().openfieldchanged = 0;
    return result;
}

// Pushes what the text engine has drawn out to the window: the view rectangle of the open field is
// added to the port's dirty region and that region is flushed. A missing text, field or valid
// window makes it a no-op, so callers need not check.
void flushfield() {
    const WEReference we = shell().openfieldtext;
    const WindowRef window = liveobjects().field.window;
    if (!we || shell().openfield < 0 || !window || !IsValidWindowRef(window)) return;
    const CGrafPtr port = GetWindowPort(window);
    LongRect v;
    textengine().WEGetViewRect(&v, we);
    Rect view{int16_t(v.top), int16_t(v.left), int16_t(v.bottom), int16_t(v.right)};
    InsetRect(&view, -kFocusRingOutset, -kFocusRingOutset);  // the caret may sit on the view's edge
    QDAddRectToDirtyRegion(port, &view);
    EconomyFlush(port, RgnHandle{});
}

// Drains all waiting input-method updates in one go. One that arrives with no field open, or for a
// window other than the open field's, has already been taken from the queue and is dropped, not
// kept for later.
void checkpreedit() {
    PreeditUpdate u;
    while (toolbox().takepreedit(&u)) {
        const WEReference we = shell().openfieldtext;
        if (!we || shell().openfield < 0 || u.window != liveobjects().field.window) continue;
        std::vector<WEHiliteRange> ranges;
        ranges.reserve(u.segments.size());
        for (const PreeditSegment& s : u.segments) ranges.push_back(WEHiliteRange{s.start, s.end, s.style});
        SetPort(GetWindowPort(u.window));
        WEHandlePreedit(u.text.data(), int32_t(u.text.size()), u.confirmed, u.caret, ranges.data(),
                        int32_t(ranges.size()), we);
        // Text still being composed marks the field too, not just confirmed text, since the
        // engine's text has been handed the update in both cases.
        setfieldel(we, 1);
        flushfield();
    }
}

// On false the output is left untouched. On true the text pointer leads straight into the engine's
// handle, not to a copy, so it must be used before anything that could edit the text or move the
// handle. It is null when the handle is not live, even though the length is still filled in.
bool openfieldselection(OpenFieldSelection* out) {
    const WEReference we = shell().openfieldtext;
    if (!we || shell().openfield < 0) return false;
    TextEngineSeam& te = textengine();
    te.WEGetSelection(&out->start, &out->end, we);
    Handle h = te.WEGetText(we);
    out->length = te.WEGetTextLength(we);
    out->text = HandleIsLive(h) ? HandlePtr(h) : nullptr;
    return true;
}

// The range is passed on as given, without clamping here. The update and flush follow at once so
// the new selection shows without waiting for the next idle.
void setopenfieldselection(int32_t start, int32_t end) {
    const WEReference we = shell().openfieldtext;
    if (!we || shell().openfield < 0) return;
    textengine().WESetSelection(start, end, we);
    textengine().WEUpdate(RgnHandle{}, we);
    flushfield();
}

// Gives the engine its time for the blinking caret, then flushes, because the caret drawn there
// would otherwise wait for some other flush to reach the screen.
void idlefield() {
    if (!shell().openfieldtext || shell().openfield < 0) return;
    textengine().WEIdle(shell().openfieldtext);
    flushfield();
}

// The same service for the text graphic. The engine gets its idle time even when the window is
// gone; only the flush depends on a valid one.
void idlegraphic() {
    const LiveObject& g = liveobjects().graphic;
    if (g.index < 0 || !g.text) return;
    const WEReference we = WEReference(g.text);
    textengine().WEIdle(we);
    if (!g.window || !IsValidWindowRef(g.window)) return;
    const CGrafPtr port = GetWindowPort(g.window);
    LongRect v;
    textengine().WEGetViewRect(&v, we);
    Rect view{int16_t(v.top), int16_t(v.left), int16_t(v.bottom), int16_t(v.right)};
    InsetRect(&view, -1, -1);  // the caret may sit on the view's edge
    QDAddRectToDirtyRegion(port, &view);
    EconomyFlush(port, RgnHandle{});
}

// Switches the look of the caret and selection while the session goes on: the field stays open,
// nothing is packed and no message is sent.
void activatefield(int16_t active) {
    const WEReference we = shell().openfieldtext;
    if (!we || shell().openfield < 0) return;
    if (active)
        textengine().WEActivate(we);
    else
        textengine().WEDeactivate(we);
}

int16_t setfieldel(WEReference we, int16_t flag) {
    // The shell's changed flag is meant for the open, unlocked field alone, and it later decides
    // between closeField and leaveField. The instance's dirty flag below is set in all cases, so
    // text altered in a locked field is still packed back, but that field closes with leaveField.
    if (we && we == shell().openfieldtext && shell().openfield >= 0 && !shell().openfieldlocked)
        shell().openfieldchanged = flag;
    SetWERecDirtyFlag(we, 1);
    return 0;
}

// ---- packing text back ----

int16_t putdownspotwerec(uint8_t* spot, int16_t dispose) {
    SpotRecord s;
    // s is a copy that serves to read the kind and the instance. Whatever has to last is written
    // through spot itself, in wenewpacktext and poke32.
    std::memcpy(&s, spot, sizeof s);
    const WEReference we = spottextinstance(&s);
    if (!istext(s) || !we) return 0;
    // The open field is closed with its message before its text is packed. A non-zero result from
    // that message stops here, with the text unpacked and the instance still in place.
    if (we == shell().openfieldtext && shell().openfield >= 0)
        if (int16_t err = putdownfield()) return err;
    collapsetoend(we);
    // The flag is read once before packing, so the choice below does not depend on what packing
    // does to it.
    const bool packed = GetWERecDirtyFlag(we) != 0;
    if (packed) wenewpacktext(spot, we);
    if (dispose) {
        textengine().WEDispose(we);
        // The reference in the raw record must go together with the instance, or a later
        // spottextinstance would hand out one that has been disposed of.
        poke32(spot, spottextinstanceoff, 0);
    } else if (packed) {
        SetWERecDirtyFlag(we, 0);
    }
    return 0;
}

// Packs the edited text of each text field in the list, sending no messages. With dispose set the
// instances go as well; without it they stay live and merely become clean, so a second call packs
// nothing again.
int16_t putdownwerecs(Handle list, int16_t dispose) {
    TextEngineSeam& te = textengine();
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s) || !istext(s)) continue;
        const WEReference we = spottextinstance(&s);
        if (!we) continue;
        te.WEDeactivate(we);
        if (GetWERecDirtyFlag(we)) {
            collapsetoend(we);
            wenewpacktext(spotbytes(&s), we);
            if (dispose) {
                te.WEDispose(we);
                setspottextinstance(&s, 0);
            } else {
                SetWERecDirtyFlag(we, 0);
            }
            // Written back even when the instance stays, since packing changed the local copy of
            // the record.
            putspotat(list, i, &s);
        } else if (dispose) {
            // An instance without edits is dropped without packing. The stored record loses its
            // reference before the instance is disposed of, so the record never points to a dead
            // one.
            setspottextinstance(&s, 0);
            putspotat(list, i, &s);
            te.WEDispose(we);
        }
        // The open field's instance may have been the one just disposed of; here we is merely
        // compared, not used. The whole session is then forgotten, list included, and neither
        // closeField nor leaveField is sent.
        if (dispose && we == shell().openfieldtext) {
            clearopen();
            shell().openfieldlist = nilhandle;
            liveobjects().field.list = nilhandle;
            shell().openfieldchanged = 0;
        }
    }
    return 0;
}

// Covers both the card and the background list of each window in the table and disposes of their
// instances. A record without a window is skipped, and the walk ends when windat finds no more.
void putdownallwerecs() {
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++) {
        if (!r.window) continue;
        putdownwerecs(r.cardspots, 1);
        putdownwerecs(r.backspots, 1);
        if (IsValidWindowRef(r.window)) EconomyFlush(GetWindowPort(r.window), RgnHandle{});
    }
}

// With dispose zero this saves typed text and leaves editing as it is, controls and lists
// included. With dispose set it takes everything down, in an order that matters: the live graphic
// and the open field first, then the instances they may rely on. The field is closed without a
// message.
void putdowncardwerecs(const WindRecord* record, int16_t dispose) {
    if (!record) return;
    // The text graphic being edited there keeps its typed text too: closed when the card goes, its text
    // packed into its record while it stays open otherwise.
    if (liveobjects().graphic.index >= 0 && liveobjects().graphic.window == record->window) {
        if (dispose)
            putdowngraph();
        else
            packgraph();
    }
    // The open field's instance may go: closing it first keeps its state from outliving it.
    if (dispose && shell().openfield >= 0 && liveobjects().field.window == record->window) putdownfieldutil();
    putdownwerecs(record->cardspots, dispose);
    putdownwerecs(record->backspots, dispose);
    // The live controls of the card that is left or closed: their values into their spots.
    if (dispose) {
        putdowncontrols(record->cardspots);
        putdowncontrols(record->backspots);
        // The list fields' lists go with the card too; shown again, the card makes them anew at their
        // first row and column.
        putdownlists(record->cardspots);
        putdownlists(record->backspots);
    }
}

// ---- text graphics and painting ----

void packgraph() {
    const LiveObject& g = liveobjects().graphic;
    SpotRecord s;
    if (g.index < 0 || !g.text || !getspotat(g.list, g.index, &s)) return;
    Handle data = spotdata(&s);
    // A graphic that has no data handle yet gets an empty one to pack into. If even that cannot be
    // made, the record is left as it was.
    if (!validhandle(data)) {
        data = DebugNewHandle(0);
        if (!validhandle(data)) return;
        setspotdata(&s, data);
    }
    // The text is packed whether or not it was edited, but the card or background is marked
    // changed only for an edit. The flag is therefore read before packing can affect it.
    const bool typed = GetWERecDirtyFlag(g.text) != 0;
    // wepacktext gets the address of this local and may put another handle there, so the value is
    // stored back into the record afterwards.
    Handle userprops = spotuserprops(&s);
    wepacktext(data, &userprops, g.text, 1);
    setspotuserprops(&s, userprops);
    putspotat(g.list, g.index, &s);
    WindRecord r{};
    // A graphic in the background's list counts as a change to the background, any other as a
    // change to the card. For a window whose record has no path nothing is marked.
    if (typed && g.window && getwind(g.window, &r) && r.path)
        checkerr(changevir(r.path, g.list == r.backspots ? r.backid : r.cardid), "mainRT", "packgraph",
                 __LINE__);
}

void putdowngraph() {
    LiveObject& g = liveobjects().graphic;
    if (g.index < 0) return;
    // g refers to the live object itself, which is reset further down, so the values needed after
    // that are copied here.
    const Handle list = g.list;
    const int16_t index = g.index;
    const WindowRef window = g.window;
    if (window) SetPort(GetWindowPort(window));
    // Must come before the instance is disposed of and the live object reset, because packgraph
    // reads the text, list and index from there.
    packgraph();
    invalspot(list, index);
    if (g.text) textengine().WEDispose(g.text);
    Rect bounds;
    calcspot(list, index, &bounds);
    g = LiveObject{};
    shell().readgraph = -1;
    // Drawn after the reset, so that the graphic is painted from its packed record and no longer
    // as a live text.
    if (IsValidWindowRef(window)) redraw(window, &bounds);
}

// Fits the graphic's height to its text after an edit; the width stays. Growing and shrinking are
// both handled, and an unchanged bottom returns early without a redraw.
void calgraphrect() {
    const LiveObject& g = liveobjects().graphic;
    SpotRecord s;
    if (g.index < 0 || !g.text || !getspotat(g.list, g.index, &s)) return;
    TextEngineSeam& te = textengine();
    LongRect dest;
    te.WEGetDestRect(&dest, g.text);
    const Rect old = spotbounds(&s);
    Rect bounds = old;
    const bool framed = spotshowpen(&s) != 0;
    // With top 100, a text 40 high and a pen of 1 by 1, the bottom becomes 140 and then 142 for
    // the frame. The inset below gives the text 101 to 141, which is its 40 again.
    bounds.bottom = int16_t(bounds.top + (dest.bottom - dest.top));
    if (framed) bounds.bottom = int16_t(bounds.bottom + spotpenwidth(&s) + spotpenheight(&s));
    if (bounds.bottom == old.bottom) return;
    Rect area;
    // Measured before the new bounds are stored, since calcspot works from the list and index and
    // would otherwise give the new area twice.
    calcspot(g.list, g.index, &area);
    setspotbounds(&s, bounds);
    putspotat(g.list, g.index, &s);
    Rect box = bounds;
    if (framed) InsetRect(&box, spotpenwidth(&s), spotpenheight(&s));
    const LongRect lr{box.top, box.left, box.bottom, box.right};
    te.WESetDestRect(&lr, g.text);
    te.WESetViewRect(&lr, g.text);
    // The lines are laid out again once both rectangles are set, so that the text is measured
    // against its new place.
    te.WECalText(g.text);
    // The graphic's area before and after, drawn again (the live graphic last, over the card).
    Rect now;
    calcspot(g.list, g.index, &now);
    // The union matters when the graphic shrinks: the strip it no longer covers has to be drawn as
    // card again.
    UnionRect(&area, &now, &area);
    WindRecord r{};
    if (g.window && getwind(g.window, &r)) drawedit(&r, &area);
}

void redrawgraph() {
    const LiveObject& g = liveobjects().graphic;
    if (g.index < 0) return;
    Rect bounds;
    calcspot(g.list, g.index, &bounds);
    WindRecord r{};
    if (g.window && getwind(g.window, &r)) drawedit(&r, &bounds);
}

// Ends painting and text-graphic editing, whichever is active. The result is that of putdownbmap,
// and 0 when there was no painting. The whole card is redrawn once at the end, and not at all when
// neither was active.
int16_t putdownmodes() {
    bool ended = false;
    int16_t result = 0;
    if (mainglobals.rendering.paint.paintspot >= 0) {
        result = putdownbmap();
        shell().readbmap = -1;
        ended = true;
    }
    if (liveobjects().graphic.index >= 0) {
        putdowngraph();
        ended = true;
    }
    if (ended) drawedit(&shell().currwind, nullptr);
    return result;
}

// ---- object references ----

int16_t readisfield(const ObjectDescriptor* desc) {
    // Between sessions the shell's index is -1, which names() rejects, so the list and window left
    // over from the last field cannot match.
    const LiveObject& f = liveobjects().field;
    return names(desc, shell().openfieldlist, shell().openfield, f.window) ? 1 : 0;
}

int16_t readisgraph(const ObjectDescriptor* desc) {
    const LiveObject& g = liveobjects().graphic;
    return names(desc, g.list, g.index, g.window) ? 1 : 0;
}

int16_t readisbmap(const ObjectDescriptor* desc) {
    const LiveObject& b = liveobjects().bitmap;
    return names(desc, b.list, b.index, b.window) ? 1 : 0;
}

// Answers 0 for anything but a text field with a loaded instance: another kind of object, a spot
// that cannot be read, or a list field, even one that is open.
WEReference getreadwerec(const ObjectDescriptor* desc) {
    SpotRecord s;
    if (!desc || desc->kind != kObjectSpot || !getspotat(desc->spotlist, desc->spotindex, &s) || !istext(s))
        return 0;
    return spottextinstance(&s);
}

int16_t readhaswerec(const ObjectDescriptor* desc) {
    // The window must still show the card the descriptor was made for. After a move to another
    // card its spot list no longer speaks for what is on screen, so the answer is 0 before the
    // spot is read.
    WindRecord r{};
    if (!desc || !desc->wind.window || !getwind(desc->wind.window, &r) || r.cardnum != desc->wind.cardnum)
        return 0;
    return getreadwerec(desc) ? 1 : 0;
}

int16_t drawread(const ObjectDescriptor* desc) {
    if (!desc || !desc->wind.window) return 0;
    WindRecord r{};
    if (!getwind(desc->wind.window, &r)) return 0;
    Rect area;
    if (desc->kind == kObjectSpot && desc->spotlist) {
        calcspot(desc->spotlist, desc->spotindex, &area);
    } else {
        area = validhandle(r.windata) ? getwindrect(r.windata) : Rect{};
        // Moves the window's rectangle to the origin to get card coordinates: top 50, left 80,
        // bottom 392, right 592 becomes 0, 0, 342, 512. A record without valid window data yields
        // an empty rectangle.
        OffsetRect(&area, int16_t(-area.left), int16_t(-area.top));
    }
    drawedit(&r, &area);
    return 0;
}

int16_t drawreadchanged(const ObjectDescriptor* desc) {
    // With a headless backend a changed spot is not drawn at once: its area is handed to leavedue.
    // Other backends, and descriptors that do not name a spot, take the direct way through
    // drawread.
    if (!toolbox().headless() || !desc || !desc->wind.window || desc->kind != kObjectSpot || !desc->spotlist)
        return drawread(desc);
    WindRecord r{};
    if (!getwind(desc->wind.window, &r)) return 0;
    Rect area;
    calcspot(desc->spotlist, desc->spotindex, &area);
    leavedue(desc->wind.window, area);
    return 0;
}

// ---- the open field for one operation ----

void setopenfield(WindowRef window, Handle list, int16_t index) {
    // Sets up the open-field state for a single operation, without message, activation or redraw.
    // It does not check for a field that is already open, whose state would be overwritten;
    // clearopenfield ends it.
    WindRecord r{};
    if (!window || !getwind(window, &r)) return;
    shell().openfieldchanged = 0;
    openfieldin(window, r, list, index);
}

void clearopenfield() {
    const int16_t index = shell().openfield;
    const Handle list = shell().openfieldlist;
    const WindowRef window = liveobjects().field.window;
    // Forgets the field without packing its text or disposing of its instance; an edited text
    // stays dirty in the instance. The field's place is redrawn afterwards, when it no longer
    // counts as open.
    clearopen();
    if (index < 0) return;
    Rect bounds;
    calcspot(list, index, &bounds);
    if (shell().showFocusRects) InsetRect(&bounds, -kFocusRingOutset, -kFocusRingOutset);
    if (IsValidWindowRef(window)) redraw(window, &bounds);
}

int16_t scrollfieldtext(Handle list, int16_t index, WEReference we, int32_t top, int32_t value) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot)) return 0;
    // Negative offsets become 0. There is no upper limit here, so the caller has to keep the value
    // within the text.
    value = std::max<int32_t>(value, 0);
    bool moved = getfieldscroll(spotbytes(&spot)) != value;
    if (moved) {
        setfieldscroll(spotbytes(&spot), value);
        putspotat(list, index, &spot);
    }
    if (we) {
        TextEngineSeam& te = textengine();
        LongRect dest;
        te.WEGetDestRect(&dest, we);
        // The stored scroll and the engine's text are compared separately, since either can
        // already be in place while the other lags. With top 100 and value 30 the text's top goes
        // to 70, its height unchanged.
        if (dest.top != top - value) {
            const int32_t height = dest.bottom - dest.top;
            dest.top = top - value;
            dest.bottom = dest.top + height;
            te.WESetDestRect(&dest, we);
            moved = true;
        }
    }
    if (!moved) return 0;
    Rect interior, area;
    getinterior(&interior);
    const Rect b = spotbounds(&spot);
    // Limited to the part of the field inside the card's interior, so a field lying wholly outside
    // is scrolled without a redraw. The return value still reports the move.
    if (SectRect(&b, &interior, &area)) drawedit(&shell().currwind, &area);
    return 1;
}

// ---- the browse click ----

int16_t clickfield(WindowRef window, Handle list, int16_t index, Point where, uint16_t modifiers) {
    int16_t result = 0;
    // Index, list and window must all match for the click to go to the session in progress.
    // Otherwise the old field is closed and the new one opened, with their messages.
    if (shell().openfield != index || shell().openfieldlist != list || liveobjects().field.window != window) {
        // A non-zero result from the closing message cancels the click, and the clicked field is
        // not opened.
        if (int16_t err = putdownfield()) return err;
        result = putupfield(window, list, index);
        // The openField handler may have closed this field or opened another, and a click must not
        // land in a text the user did not point at.
        if (shell().openfield != index || shell().openfieldlist != list) return result;
    }
    if (const WEReference we = shell().openfieldtext) {
        SetPort(GetWindowPort(window));
        // The time goes along so that the engine can tell double and triple clicks from single
        // ones.
        textengine().WEClick(where, modifiers, TickCount(), we);
        flushfield();
    }
    return result;
}

// ---- the seam ----

namespace {

// Moves the destination of a text field's kept instance so that its top lies the stored scroll above
// the top of the band the field shows its text in.
void followscroll(const uint8_t* spot) {
    SpotRecord s;
    std::memcpy(&s, spot, sizeof s);
    const WEReference we = spottextinstance(&s);
    if (!istext(s) || !we) return;
    TextEngineSeam& te = textengine();
    LongRect dest, view;
    te.WEGetDestRect(&dest, we);
    te.WEGetViewRect(&view, we);
    Rect margins;
    fldmargins(spot, &margins);
    // With the view's top at 100, a top margin of 4 and a scroll of 30, the text's top belongs at
    // 74.
    const int32_t top = view.top + margins.top - getfieldscroll(spot);
    if (dest.top == top) return;
    // The bottom is moved first, while dest.top still holds the old value. A text from 104 to 304
    // with a new top of 74 gets the bottom 274, so its height of 200 is kept.
    dest.bottom += top - dest.top;
    dest.top = top;
    te.WESetDestRect(&dest, we);
}

// The field seam: the editing is this module's, every other call the object references' own.
class ShellFields final : public FieldSeam {
  public:
    int16_t textedit(int16_t op, int16_t styled) override { return ::textedit(op, styled); }
    int16_t paintedit(int16_t op) override {
        const PaintState& p = mainglobals.rendering.paint;
        if (p.paintspot < 0) return 0;
        if (op == kTextPaste) {
            if (ScrapHasFlavor(kScrapFlavorTypePicture) <= 0) return 0;
            pastebits();
            return 1;
        }
        // Copy and cut need a selection, by rectangle or lasso; without one, and for operations
        // other than the three handled here, the caller gets 0.
        if ((op != kTextCopy && op != kTextCut) || !(p.selecting || p.lassoing)) return 0;
        copybits();
        SaveScrapSeed();
        if (op == kTextCut) clearbits();
        return 1;
    }
    int16_t putdownbmap() override { return ::putdownbmap(); }
    void putdowngraph() override { ::putdowngraph(); }
    int16_t putdownmodes() override { return ::putdownmodes(); }
    int16_t readisbmap(const ObjectDescriptor* desc) override { return ::readisbmap(desc); }
    int16_t readisgraph(const ObjectDescriptor* desc) override { return ::readisgraph(desc); }
    void packgraph() override { ::packgraph(); }
    void selview() override { ::selview(); }
    int16_t findputdown() override { return ::findputdown(); }
    void findshow(Handle list, int16_t index, int32_t begin, int32_t end) override {
        ::findshow(list, index, begin, end);
    }
    bool readisfield(const ObjectDescriptor* desc) override { return ::readisfield(desc) != 0; }
    int16_t putdownfield() override { return ::putdownfield(); }
    int16_t putupfield(WindowRef window, Handle list, int16_t index) override {
        return ::putupfield(window, list, index);
    }
    // The seam's version returns nothing, so a non-zero result from the closing message is not
    // passed on to the caller.
    void putdownspotwerec(uint8_t* spot, int16_t flag) override { ::putdownspotwerec(spot, flag); }
    void putdownallwerecs() override { ::putdownallwerecs(); }
    void drawread(const ObjectDescriptor* desc) override { ::drawread(desc); }
    // Goes to drawreadchanged and not to drawread, so that after a change a headless run can leave
    // the area due.
    void drawput(const ObjectDescriptor* desc) override { ::drawreadchanged(desc); }

    int32_t getfieldscroll(const uint8_t* spot) override { return inner().getfieldscroll(spot); }
    // A text field's kept instance follows its stored scroll, so that what it shows and what its bar
    // says agree.
    void setfieldscroll(uint8_t* spot, int32_t offset) override {
        // The scroll has to be stored first, since followscroll reads it back from the spot.
        inner().setfieldscroll(spot, offset);
        followscroll(spot);
    }
    void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) override {
        inner().ldestview(spot, dest, view);
    }
    void recalcfldscroll(Handle spots, int16_t index, WEReference we) override {
        // Taken from the tools hook table, unlike the neighbouring calls that go to inner().
        mainglobals.hooks.tools.recalcfldscroll(spots, index, we);
    }
    void resyncwerects(uint8_t* spot) override { inner().resyncwerects(spot); }
    void fldmargins(const uint8_t* spot, Rect* margins) override { inner().fldmargins(spot, margins); }
    void writeobj(ObjectDescriptor* desc) override { inner().writeobj(desc); }
    bool allowsobjects(const uint8_t* spot) override { return inner().allowsobjects(spot); }
    bool fieldisreadonly(const uint8_t* spot) override { return inner().fieldisreadonly(spot); }
    bool fieldismonostyle(const uint8_t* spot) override { return inner().fieldismonostyle(spot); }
    bool fieldcanscroll(const uint8_t* spot) override { return inner().fieldcanscroll(spot); }
    bool isversion4spot(const uint8_t* spot) override { return inner().isversion4spot(spot); }
    void setdirtyflag(int16_t flag) override { inner().setdirtyflag(flag); }
    int16_t lowdefineprop(Handle* list, ConstStr255Param name) override {
        return inner().lowdefineprop(list, name);
    }
    int16_t lowundefineprop(Handle* list, ConstStr255Param name) override {
        return inner().lowundefineprop(list, name);
    }

  private:
    static FieldSeam& inner() { return objreffields(); }
};
ShellFields gShellFields;

}  // namespace

void selview() {
    // Brings the start of the selection into view in the open field, scrolling just when its line
    // is not wholly visible. Without an open field, an instance or a readable spot nothing
    // happens.
    const WEReference we = WEReference(shell().openfieldtext);
    const Handle list = shell().openfieldlist;
    const int16_t index = shell().openfield;
    SpotRecord spot;
    if (!we || index < 0 || !getspotat(list, index, &spot)) return;
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    LongPt p{};
    int16_t lineheight = 0;
    te.WEGetPoint(start, 0, &p, &lineheight, we);
    LongRect dest{}, view{};
    te.WEGetDestRect(&dest, we);
    te.WEGetViewRect(&view, we);
    Rect margins;
    fldmargins(spotbytes(&spot), &margins);
    // The line's place under the field's stored scroll (the engine may have moved its text already).
    const int32_t value = getfieldscroll(spotbytes(&spot));
    const int32_t top = view.top + margins.top;
    // p.v less dest.top is the line's offset within the text, whatever the text's present
    // position. With a view from 100 to 200, no margins, scroll 0 and an offset of 250, the line
    // lies at 350.
    const int32_t line = top - value + (p.v - dest.top);
    const int32_t height = dest.bottom - dest.top;
    const int32_t visible = (view.bottom - view.top) - margins.top - margins.bottom;
    // Text shorter than the visible band gives a maximum of 0, which also keeps the clamp's bounds
    // in order.
    const int32_t maximum = std::max<int32_t>(0, height - visible);
    int32_t wanted = value;
    // Continuing that example, 350 lies below 200, so the line is centred: 350 - 150 + 0 = 200.
    // For a text 400 high the limit is 300, so 200 stands, the text's top goes to -100 and the
    // line shows at 150.
    if (line < view.top || line + lineheight > view.bottom)
        wanted = std::clamp<int32_t>(line - ((view.top + view.bottom) >> 1) + value, 0, maximum);
    // Both conditions are needed: a line already visible keeps the stored scroll, yet the engine
    // may have shifted its text, which is then pulled back into agreement.
    if (dest.top == top - wanted && wanted == value) return;
    setfieldscroll(spotbytes(&spot), wanted);
    LongRect moved = dest;
    moved.top = top - wanted;
    moved.bottom = moved.top + height;
    te.WESetDestRect(&moved, we);
    putspotat(list, index, &spot);
    const WindowRef window = liveobjects().field.window;
    WindRecord r{};
    Rect bounds = spotbounds(&spot);
    if (window && getwind(window, &r)) drawedit(&r, &bounds);
}

FieldSeam& shellfields() {
    return gShellFields;
}

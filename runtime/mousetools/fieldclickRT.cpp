// Browse and text-tool clicks in fields and lists (see fieldclickRT.h).
#include "runtime/mousetools/fieldclickRT.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/listclickRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/mousetools/toolutilRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A spot of the list with this flag is a multicolumn list: its horizontal bar scrolls too.
constexpr int32_t kMultiColumn = 0x40000000;
// A click on either of these bytes takes just that one character and leaves the click text empty
// (see clickchunkutil).
constexpr uint8_t kReturn = 13, kSpace = 32;

AppShellState& shell() {
    return mainglobals.appshell;
}

bool istext(const SpotRecord& s) {
    return spottype(&s) == spotfield || spottype(&s) == spotscrollingfield;
}

// The text becomes a Pascal string: a length byte, then the characters with no terminator.
// Anything past 255 bytes is cut, because the length has to fit in one byte. The raw result comes
// back, so callers pass it through result() where "not handled" must count as nothing.
int16_t sendto(Handle list, int16_t index, const char* text) {
    Str255 m;
    m[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
    std::memcpy(m + 1, text, m[0]);
    return spotsend(0, list, index, m, shell().currwind.window);
}
// A message's result as the click answers it: a handler's error; not handled is nothing.
int16_t result(int16_t r) {
    return r > 0 ? r : 0;
}

// Redraws the spot's bounds in the current card window.
void redrawspot(Handle list, int16_t index) {
    Rect bounds;
    calcspot(list, index, &bounds);
    drawedit(&shell().currwind, &bounds);
}

// The click in the open field, taken in the window's port; a click that lands in the text is then sent
// to the field as `message`.
int16_t clickopenfield(WindowRef window, Handle list, Point where, const char* message) {
    SetPort(GetWindowPort(window));
    int16_t clicked = 0;
    const int16_t r = scrollclick(list, where, &clicked);
    FlushEvents(everyEvent);
    if (r) return r;
    // The open field is looked up again after tracking and the message goes to that one, so a
    // field closed meanwhile gets none.
    if (!clicked || shell().openfield < 0) return 0;
    return result(sendto(shell().openfieldlist, shell().openfield, message));
}

// Replaces a click text by the bytes (an empty handle for none).
void settext(Handle* h, const void* bytes, size_t n) {
    // The old handle goes before the new bytes are copied, so `bytes` must not point into *h. With
    // n 0 the pointer is never read and may be null.
    if (*h) DisposeHandle(*h);
    *h = nilhandle;
    PtrToHand(n ? bytes : "", h, Size(n));
}

// The selection start..end of the instance is one run of grouped characters.

// The 1-based position among the instance's objects of the first one that `is(position, object)` holds
// for, with that object in *found; 0 when none does.
template <typename Test> int32_t findobject(WEReference we, Test is, WEObjectReference* found) {
    // The walk starts at -1, before the first character, and hands each hit's offset back in to
    // reach the next one. *found is written only on a match, so callers preset it to 0.
    int32_t offset = -1;
    for (int32_t n = 1;; n++) {
        WEObjectReference o = 0;
        offset = WEFindNextObject(offset, &o, we);
        if (offset < 0 || !o) return 0;
        if (is(n, o)) {
            *found = o;
            return n;
        }
    }
}

// The 1-based position of the object among the instance's objects, 0 when it is none of them.
int32_t objectnumber(WEReference we, WEObjectReference object) {
    WEObjectReference found = 0;
    return findobject(
        we, [object](int32_t, WEObjectReference o) { return o == object; }, &found);
}

// The object of that 1-based position, 0 when there is none.
WEObjectReference objectat(WEReference we, int32_t number) {
    WEObjectReference found = 0;
    findobject(
        we, [number](int32_t n, WEObjectReference) { return n == number; }, &found);
    return found;
}

// The high byte comes first: the shifts are 24, 16, 8 and 0, so 0x41424344 gives "ABCD".
std::string fourchars(OSType code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; i++) s[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

}  // namespace

// Tries three cases in order: a list, a press on the scroll bar of a scrolling field, and a field
// whose text is not locked. What remains is a locked field pressed on its text, answered with
// kErrNotHandled, which browsefieldclick takes as the cue to work out the clicked chunk.
int16_t fieldcontutil(Handle list, int16_t index, Point where) {
    SpotRecord s;
    if (!getspotat(list, index, &s) || spotkind(&s) != spotfieldkind) return kErrNotHandled;
    const WindowRef window = shell().currwind.window;
    Rect vbar, hbar;
    controlrect(spotbytes(&s), &vbar);
    hcontrolrect(spotbytes(&s), &hbar);
    // Taken before anything that can run a handler and compared after such steps. Once it differs,
    // the click stops rather than go on using `list` and `index`.
    const int16_t stamp = shell().changestamp;
    if (islist(spotbytes(&s))) {
        if (const int16_t r = result(sendto(list, index, "mouseDown"))) return r;
        if (shell().changestamp != stamp) return kErrMovedElsewhere;
        // The record is read again because the mouseDown handler may have changed the spot. If it
        // is gone or no longer a list, the click ends quietly.
        if (!getspotat(list, index, &s) || !islist(spotbytes(&s))) return 0;
        // The press tracks the list (its selection, a double click, its scrolling); the stored spot
        // keeps the list and the scrolls the press left. A press on a scroll bar tells only of a scroll.
        const bool onbar =
            spottype(&s) == spotscrollinglist &&
            (PtInRect(where, &vbar) || (spothasflag(&s, kMultiColumn) && PtInRect(where, &hbar)));
        if (!spotlist(spotbytes(&s))) forcelistload(spotbytes(&s), true);
        int16_t scrolled = 0;
        const int16_t doubled = activatethelist(&s, where, &scrolled, 0);
        SpotRecord stored;
        // Tracking worked on the copy `s`. Reading the spot afresh and moving over just the text
        // instance and the two scrolls keeps other changes stored meanwhile from being overwritten
        // by that older copy.
        if (getspotat(list, index, &stored)) {
            setspottextinstance(&stored, spottextinstance(&s));
            setfieldscroll(spotbytes(&stored), getfieldscroll(spotbytes(&s)));
            setfieldhscroll(spotbytes(&stored), getfieldhscroll(spotbytes(&s)));
            putspotat(list, index, &stored);
        }
        if (onbar) return scrolled ? result(sendto(list, index, "scrollField")) : 0;
        const int16_t r = result(sendto(list, index, doubled ? "doubleClickList" : "clickList"));
        // Comes after the message, and also when the handler gave an error, since `r` is held
        // until the return.
        updateclicktime(&s);
        return r;
    }
    // The field is opened only for the length of the scroll, with no clickInField sent. A field
    // already open is put down first, and an error or a card change from that ends the click
    // before this field is touched.
    if (spottype(&s) == spotscrollingfield && PtInRect(where, &vbar)) {
        const bool wasopen = shell().openfield >= 0;
        putdownmodes();
        if (wasopen)
            if (const int16_t r = result(putdownfield())) return r;
        if (shell().changestamp != stamp) return 0;
        // Stays set through opening, tracking and closing. There must be no return before it is
        // cleared below.
        mousetoolsown().scrollbarclick = 1;
        setopenfield(window, list, index);
        redrawspot(list, index);
        const int16_t r = scrollclick(list, where, nullptr);
        clearopenfield();
        if (shell().allowFieldRedraw) drawedit(&shell().currwind, nullptr);
        mousetoolsown().scrollbarclick = 0;
        return r;
    }
    // Puts down the old field, opens this one and passes the same click on into its text. The
    // stamp is checked after both steps, and openfield too, since putupfield can answer without
    // error and leave no field open.
    if (!spothasflag(&s, spotflaglocktext)) {
        putdownmodes();
        if (const int16_t r = result(putdownfield())) return r;
        if (shell().changestamp != stamp) return 0;
        if (const int16_t r = result(putupfield(window, list, index))) return r;
        if (shell().changestamp != stamp || shell().openfield < 0) return 0;
        return clickopenfield(window, list, where, "clickInField");
    }
    return kErrNotHandled;
}

// Turns the point into the click text, click line and click chunk, and notes any object that was
// hit. It measures in the first text instance available: the open field's, then the spot's own,
// then a temporary one built here. The first two are lent, so their port and redraw flag are put
// back at the end; the temporary one is disposed.
void clickchunkutil(Handle list, int16_t index, Point where) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    bool temporary = false;
    GrafPtr savedport = 0;
    if (shell().openfield == index && shell().openfieldlist == list && shell().openfieldtext) {
        we = shell().openfieldtext;
    } else if (istext(s) && spottextinstance(&s)) {
        we = spottextinstance(&s);
        savedport = te.WEGetPort(we);
        GrafPtr port;
        GetPort(&port);
        te.WESetPort(port, we);
    } else {
        LongRect dest, view;
        ldestview(spotbytes(&s), &dest, &view);
        // Messages are locked only while the instance is created. The former value is put back
        // instead of 0, so a lock set by a caller survives.
        const uint8_t saved = mainglobals.interpreter.lockmessages;
        mainglobals.interpreter.lockmessages = 1;
        we = createwerec(spotbytes(&s), &dest, &view);
        mainglobals.interpreter.lockmessages = saved;
        if (!we) return;
        temporary = true;
        if (spothasflag(&s, spotflagdontwrap)) {
            te.SetDontWrapFlag(we, true);
            te.WEInstallCrOnlyHook(we);
            te.WECalText(we);
        }
        putspotat(list, index, &s);
    }
    // The selections set below serve only for measuring, so they must not show on screen.
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    const LongPt point{where.v, where.h};
    int8_t edge = 0;
    const int32_t offset = te.WEGetOffset(&point, &edge, we);
    const int32_t length = te.WEGetTextLength(we);
    int32_t start = offset, end = offset + 1;
    // Cleared for each click, otherwise fieldobjectclick could act on the object of an earlier
    // one.
    mainglobals.mousetools.clickobject = 0;
    if (edge == kEdgeObject) {
        WEObjectReference object = 0;
        if (WEGetObjectAtOffset(offset, &object, we) == noErr && object)
            mainglobals.mousetools.clickobject = objectnumber(we, object);
    }
    // A click past the last character takes the last one: with length 5 and offset 5, 5..6 becomes
    // 4..5. In an empty text 0..1 becomes -1..0, and the clamp below makes it 0..0, an empty range
    // that skips the grouping and word steps.
    if (end > length) end = start, start = start - 1;
    start = std::max<int32_t>(start, 0);
    te.WESetSelection(start, end, we);
    te.WEUpdate(RgnHandle{}, we);
    Handle text = te.WEGetText(we);
    const uint8_t* bytes = HandleIsLive(text) ? HandlePtr(text) : nullptr;
    // Grows the range one character at a time while the whole of it is still one grouped run. If
    // 3..7 is grouped and the click gave 5..6, the end moves to 7 and then the start to 3.
    if (end > start && groupedrange(we, start, end)) {
        while (end < length && groupedrange(we, start, end + 1)) end++;
        while (start > 0 && groupedrange(we, start - 1, end)) start--;
    } else if (end > start && bytes && (bytes[start] == kReturn || bytes[start] == kSpace)) {
        // The click covers the one character.
    } else if (end > start) {
        int8_t ignored = 0;
        WEFindWord(te.WEGetOffset(&point, &ignored, we), kEdgeAt, &start, &end, we);
    }
    te.WESetSelection(start, end, we);
    FunctionsState& f = mainglobals.functions;
    // Only the click text is limited to 255 bytes; the click chunk still names the whole range.
    const int32_t n = std::min<int32_t>(end - start, 255);
    const bool blank = n == 1 && bytes && (bytes[start] == kReturn || bytes[start] == kSpace);
    settext(&f.clicktext, bytes ? bytes + start : nullptr, blank || !bytes || n < 0 ? 0 : size_t(n));
    // Fields are numbered among fields alone, counting this one. With fields at indexes 1 and 3
    // and other spots at 0 and 2, index 3 is field 2.
    int32_t fields = 0;
    for (int16_t i = 0; i <= index; i++) {
        SpotRecord o;
        if (getspotat(list, i, &o) && spotkind(&o) == spotfieldkind) fields++;
    }
    char owner[32];
    std::snprintf(owner, sizeof owner, "%s field %ld", list == shell().currwind.cardspots ? "card" : "bkgnd",
                  long(fields));
    int32_t line = 1;
    for (int32_t i = 0; bytes && i < start; i++)
        if (bytes[i] == mainglobals.valuecore.linedelimiter) line++;
    char out[96];
    std::snprintf(out, sizeof out, "line %ld of %s", long(line), owner);
    settext(&f.clickline, out, std::strlen(out));
    // Works on copies, so the range behind the click text stays as it was. Offsets count from 0
    // with the end excluded, while chunks count from 1 with the end included, so only the start
    // gets 1 added: 4..7 reads "char 5 to 7".
    int32_t first = start, last = end;
    adjustclickchunk(&first, &last, text);
    std::snprintf(out, sizeof out, "char %ld to %ld of %s", long(first + 1), long(last), owner);
    settext(&f.clickchunk, out, std::strlen(out));
    if (temporary) {
        te.WEDispose(we);
        return;
    }
    if (savedport) te.WESetPort(savedport, we);
    te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
}

// Relies on clickchunkutil having just run for the same field, since it reads the object position
// left in clickobject. That position is looked up again in the spot's own text instance; a spot
// without one gives kErrNotHandled.
int16_t fieldobjectclick(Handle list, int16_t index, Point) {
    MouseToolsState& t = mainglobals.mousetools;
    const int32_t number = t.clickobject;
    SpotRecord s;
    if (!number || !getspotat(list, index, &s) || !istext(s) || !spottextinstance(&s)) return kErrNotHandled;
    const WEReference we = spottextinstance(&s);
    const WEObjectReference object = objectat(we, number);
    if (!object) return kErrNotHandled;
    const OSType type = WEGetObjectType(object);
    const Handle data = WEGetObjectDataHandle(object);
    // The size is checked before the copy below, which reads a full IotaHeader from the handle.
    if ((type != iotatype && type != legacyiotatype) || !HandleIsLive(data) ||
        GetHandleSize(data) < Size(sizeof(IotaHeader)))
        return kErrNotHandled;
    IotaHeader iota;
    std::memcpy(&iota, HandlePtr(data), sizeof iota);
    int16_t r = 0;
    if (iota.subtype == kIotaKindPicture) {
        // A picture: its number, id and kind (its name is not sent).
        mainglobals.appshell.objectclicks = 1;
        char m[96];
        std::snprintf(m, sizeof m, "clickFieldObject %ld, %ld, \"%s\"", long(number), long(iota.objectid),
                      fourchars(iota.subtype).c_str());
        r = sendto(list, index, m);
    }
    if (iota.subtype == kIotaKindLink && TrackLink(iota, object)) {
        // A link released over itself that has an address: its number, then its id, kind, address and
        // (a text link) its text, each a value of the message.
        Handle values[5] = {};
        // Slot 0 is kept for the object's number, so the texts start at slot 1 and n + 1 values
        // are sent. With n 0 no message goes out.
        const int16_t n = int16_t(LinkClickTexts(iota, values + 1));
        if (n) {
            const std::string shown = std::to_string(number);
            PtrToHand(shown.data(), &values[0], Size(shown.size()));
            mainglobals.appshell.objectclicks++;
            // The length byte is 16, the letters in "clickFieldObject". The literal is split
            // because the "c" after \x10 would otherwise be read as another hex digit.
            static const uint8_t kMessage[] = "\x10"
                                              "clickFieldObject";
            r = spotsendvalues(0, list, index, kMessage, values, int16_t(n + 1), shell().currwind.window);
        }
        for (Handle h : values)
            if (HandleIsLive(h)) DisposeHandle(h);
    }
    // The count is raised before a message is sent. At 0 the click counts as not handled;
    // otherwise it is reset for the next click.
    if (mainglobals.appshell.objectclicks == 0) return kErrNotHandled;
    mainglobals.appshell.objectclicks = 0;
    return result(r);
}

// The text tool's click. A press on the scroll bar opens the field just for the scroll and closes
// it again, while a press elsewhere leaves it open for editing. The text field that was open is
// put down first in both cases.
int16_t textutil(Handle list, int16_t index, Point where) {
    const int16_t stamp = shell().changestamp;
    SpotRecord s;
    if (!getspotat(list, index, &s) || spotkind(&s) != spotfieldkind) return 0;
    const WindowRef window = shell().currwind.window;
    Rect bar;
    controlrect(spotbytes(&s), &bar);
    if (fieldcanscroll(spotbytes(&s)) && PtInRect(where, &bar)) {
        putdowntextfield();
        if (shell().changestamp != stamp) return 0;
        setopenfield(window, list, index);
        const int16_t style = spottype(&s);
        if ((style == spotlistfield || style == spotscrollinglist) && shell().openfieldtext)
            textengine().WEFeatureFlag(weFMonoStyled, weBitSet, shell().openfieldtext);
        redrawspot(list, index);
        int16_t clicked = 0;
        // The field is closed on the error path too, so a failed scroll does not leave it open.
        if (const int16_t r = scrollclick(list, where, &clicked)) {
            clearopenfield();
            return r;
        }
        int16_t r = 0;
        // Must come before clearopenfield, since the message is addressed through the open field's
        // list and index.
        if (clicked && shell().openfield >= 0)
            r = result(sendto(shell().openfieldlist, shell().openfield, "editText"));
        clearopenfield();
        if (shell().allowFieldRedraw) redrawspot(list, index);
        return r;
    }
    putdowntextfield();
    if (shell().changestamp != stamp) return 0;
    // A field still open after putdowntextfield is kept, and the click continues in it.
    if (shell().openfield < 0) {
        setopenfield(window, list, index);
        // The text tool edits locked fields too.
        shell().openfieldlocked = 0;
        shell().msgtextinactive = 1;
        if (shell().openfieldtext) textengine().WEActivate(shell().openfieldtext);
        redrawspot(list, index);
    }
    if (shell().changestamp != stamp || shell().openfield < 0) return 0;
    const int16_t style = spottype(&s);
    if ((style == spotlistfield || style == spotscrollinglist) && shell().openfieldtext) {
        textengine().WEFeatureFlag(weFMonoStyled, weBitSet, shell().openfieldtext);
        textengine().SetScrollBarFlag(shell().openfieldtext, fieldcanscroll(spotbytes(&s)) != 0);
    }
    return clickopenfield(window, list, where, "editText");
}

// Entry point for a browse click. An open field takes the click itself; any other goes to
// fieldcontutil, which handles lists, scroll bars and unlocked fields. A click in locked text
// falls through to the end, where its chunk is recorded and an object under it gets its message.
int16_t browsefieldclick(Handle list, int16_t index, Point where) {
    SpotRecord s;
    if (!getspotat(list, index, &s) || spotkind(&s) != spotfieldkind) return kErrNotHandled;
    // All three must match, because the same index can occur in another list or another window.
    const bool isopen = shell().openfield == index && shell().openfieldlist == list &&
                        liveobjects().field.window == shell().currwind.window;
    if (isopen) {
        Rect bar;
        controlrect(spotbytes(&s), &bar);
        // An open field that is locked takes only presses on its scroll bar here; a press on its
        // text goes on to the chunk step below.
        if (!shell().openfieldlocked || (spottype(&s) == spotscrollingfield && PtInRect(where, &bar))) {
            int16_t clicked = 0;
            if (const int16_t r = scrollclick(list, where, &clicked)) return r;
            if (!clicked || shell().openfield < 0) return 0;
            const int16_t r = sendto(shell().openfieldlist, shell().openfield, "clickInField");
            // Runs before the return even when the handler failed, which is why `r` is held first.
            dclick(where, TickCount());
            return result(r);
        }
    } else {
        const int16_t r = fieldcontutil(list, index, where);
        // Any other answer ends the click, including 0 and kErrMovedElsewhere.
        if (r != kErrNotHandled) return r;
    }
    FunctionsState& f = mainglobals.functions;
    // Emptied first because clickchunkutil can return early without setting them, which would
    // leave the values of the previous click.
    for (Handle* h : {&f.clicktext, &f.clickline, &f.clickchunk}) settext(h, nullptr, 0);
    clickchunkutil(list, index, where);
    return fieldobjectclick(list, index, where);
}

// The user's doings in live native controls (see searchfieldRT.h).
#include "runtime/mousetools/searchfieldRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns one widget event into changes of a spot record and messages to its script.
// controluserevent finds the spot of the control, reads its type and hands the event to the search
// field's handler, the combo box's handler or valuechange. These take the text or value from the
// live control, write it into a local copy of the SpotRecord, put the copy back and mark the card
// or background changed. A message can run a script, so a record fetched before one is fetched
// again afterwards. Between events the text at focus time and the click times stay in
// mousetoolsown(), and the committed text in the control's 'Name' property.
constexpr uint8_t kReturn = 13, kEnter = 3, kTab = 9;
// The room the text of an edit part leaves at the frame's sides, and at the left of a search field for
// its magnifier.
constexpr int16_t kEditMargin = 4, kSearchIconRoom = 20;
// Property tags under creatorDAVA: the first holds the committed text, which Escape in a combo box
// reads back, the second the part that has the focus.
const OSType kNameTag = FourCC("Name"), kFocusTag = FourCC("Focs");

// Cut to 255 bytes, the most a Str255 or the buffer in nameproperty has to hold.
std::string controltext(ControlRef c) {
    return GetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag).substr(0, 255);
}

// Byte 0 is the length and the text follows without a terminator, so a text of 300 bytes is stored
// as 255 and its first 255 bytes.
void pstring(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

// The caller owns the handle. An empty text gives a handle of size 0, which is not the same as a
// missing one; when the allocation fails the invalid handle is returned and nothing is copied.
Handle texthandle(const std::string& text) {
    const Handle h = NewHandle(Size(text.size()));
    if (validhandle(h) && !text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    return h;
}

// The record that holds the spot is marked changed: the card's for a card spot, else the background's.
void markchanged(Handle spots) {
    // The list is recognised by comparing handles, so spots must be the current window's own
    // cardspots or backspots and not a copy.
    const WindRecord& w = mainglobals.appshell.currwind;
    checkerr(changevir(w.path, spots == w.cardspots ? w.cardid : w.backid), "controlsRT", "changedspots",
             __LINE__);
}

// A spot's text handle set to the text (made when missing).
void settext(Handle* h, const std::string& text) {
    // The new handle goes back through h, so callers must store it in the record again.
    if (!validhandle(*h)) {
        *h = texthandle(text);
        return;
    }
    // The bytes are copied only after the resize succeeded, else a longer text would run past the
    // end of the block. An empty text leaves the handle at size 0.
    if (DebugSetHandleSize(*h, Size(text.size())) == noErr && !text.empty())
        std::memcpy(HandlePtr(*h), text.data(), text.size());
}

// Works on a copy of the record: the handle may be new, so it is set in the copy and the copy is
// put back. An index without a spot changes nothing. Marking the card or background changed is
// left to the caller.
void setname(Handle spots, int16_t index, const std::string& text) {
    SpotRecord s;
    if (!getspotat(spots, index, &s)) return;
    Handle h = spotname(&s);
    settext(&h, text);
    setspotname(&s, h);
    putspotat(spots, index, &s);
}

// Returns what spotsend returns; callers treat anything but 0 as an error to pass on.
int16_t send(Handle spots, int16_t index, const char* message) {
    Str255 m;
    pstring(message, m);
    return spotsend(0, spots, index, m, mainglobals.appshell.currwind.window);
}

// A message with the texts as its parameters, passed as values so that what the user typed reaches the
// handler as it is and is never read as script.
int16_t sendtexts(Handle spots, int16_t index, const char* message,
                  std::initializer_list<std::string> texts) {
    // Room for two parameters, so a caller may give at most two texts.
    Handle values[2] = {};
    int16_t n = 0;
    for (const std::string& t : texts) values[n++] = texthandle(t);
    Str255 m;
    pstring(message, m);
    const int16_t r = spotsendvalues(0, spots, index, m, values, n, mainglobals.appshell.currwind.window);
    // The handles made here are disposed of once the handler has run, whatever it returned.
    for (int16_t k = 0; k < n; k++)
        if (validhandle(values[k])) DisposeHandle(values[k]);
    return r;
}

bool scrollingwindow() {
    const Handle w = mainglobals.appshell.currwind.windata;
    // The size is checked before the style is read, so a window record that is missing or too
    // short counts as not scrolling.
    return validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
           peek16(HandlePtr(w), offsetof(WindObject, style)) == windscrolling;
}

void setfocusproperty(ControlRef c, int16_t part) {
    SetControlProperty(c, creatorDAVA, kFocusTag, sizeof part, &part);
}

void setnameproperty(ControlRef c, const std::string& text) {
    SetControlProperty(c, creatorDAVA, kNameTag, uint32_t(text.size()), text.data());
}

std::string nameproperty(ControlRef c) {
    char buffer[256];
    uint32_t size = 0;
    // A nonzero result means the property could not be read, and the committed text is then taken
    // as empty.
    if (GetControlProperty(c, creatorDAVA, kNameTag, sizeof buffer, &size, buffer)) return std::string();
    return std::string(buffer, size);
}

// Focus gained or lost, for both kinds: the text on gaining it is remembered; on losing it the text is
// committed into 'Name' (and, for a combo box, the spot's name), and the click's message tells whether
// it changed.
int16_t focus(const ControlUserEvent* e, Handle spots, int16_t index, std::string* original, bool combo) {
    const ControlRef c = e->control;
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (e->kind == kControlUserFocus) {
        setfocusproperty(c, kControlEditTextPart);
        // The focus is given straight back here, before the original text is remembered.
        if (scrollingwindow()) {
            ClearKeyboardFocus(window);
            return 0;
        }
        // The text is remembered at this moment for the comparison on blur: "x" now and "y" then
        // gives mouseUp, "x" both times mouseRelease.
        SetKeyboardFocus(window, c, kControlEditTextPart);
        *original = controltext(c);
        return 0;
    }
    setfocusproperty(c, kControlNoPart);
    const std::string text = controltext(c);
    setnameproperty(c, text);
    if (combo) {
        // The name is set before the message goes out, so a handler that asks for it gets the new
        // text.
        setname(spots, index, text);
        markchanged(spots);
    }
    // Compared before the remembered text is cleared, and both before the message, whose script
    // may move the focus again.
    const bool same = text == *original;
    original->clear();
    return send(spots, index, same ? "mouseRelease" : "mouseUp");
}

// Commits the combo box's text: 'Name' and the spot's name, the focus cleared.
void commitcombo(ControlRef c, Handle spots, int16_t index, const std::string& text) {
    // Does not mark the spot's record changed; each caller does that right after.
    setnameproperty(c, text);
    setname(spots, index, text);
    ClearKeyboardFocus(mainglobals.appshell.currwind.window);
}

// The value of a widget change goes into the spot, and the click's messages follow.
int16_t valuechange(const ControlUserEvent* e, Handle spots, int16_t index) {
    SpotRecord s;
    if (!getspotat(spots, index, &s)) return 0;
    const int16_t style = spottype(&s);
    // The old value must be read before the new one is written, as tabs and segments report both.
    const int16_t old = peek16(&s, spotcontrolvalueoff);
    const int16_t value = int16_t(GetControl32BitValue(e->control));
    // The value was taken from the control beforehand. An error from mouseDown ends the change
    // here: the spot keeps its old value and no mouseUp follows.
    if (const int16_t r = send(spots, index, "mouseDown")) return r;
    // The mouseDown handler may have altered or deleted the spot, so the copy is fetched again;
    // writing back the earlier one would undo what the script did.
    if (!getspotat(spots, index, &s) || spotid(&s) == 0) return 0;
    poke16(&s, spotcontrolvalueoff, value);
    // For on/off styles the hilite follows the value. A push bevel button has no lasting state, so
    // its flag is left alone.
    if (style == buttoncheckbox || style == buttonradio ||
        (style == buttonbevel && getBevelBtnBehavior(spotbytes(&s)) != kBevelPush))
        setspotflags(&s, value ? spotflags(&s) | spotflaghilite : spotflags(&s) & ~spotflaghilite);
    putspotat(spots, index, &s);
    markchanged(spots);
    // The new value comes first, then the old: going from tab 1 to tab 3 sends "mouseUp 3, 1", and
    // choosing item 2 of a popup sends "mouseUp 2". Other styles send a bare "mouseUp".
    char text[48] = "mouseUp";
    if (style == buttontabs || style == buttonsegmented)
        std::snprintf(text, sizeof text, "mouseUp %d, %d", int(value), int(old));
    else if (style == buttonpopupmenu ||
             (style == buttonbevel && getBevelBtnBehavior(spotbytes(&s)) == kBevelPopup))
        std::snprintf(text, sizeof text, "mouseUp %d", int(value));
    return send(spots, index, text);
}

}  // namespace

bool livecontrolspot(ControlRef control, Handle* spots, int16_t* index) {
    // controltospot returns 0 on success; the index is tested too, so a result without a spot
    // falls through to the search by reference.
    if (!controltospot(control, spots, index) && *index >= 0) return true;
    const WindRecord& w = mainglobals.appshell.currwind;
    // A control of another window is refused, since its reference could match an unrelated spot in
    // these lists.
    if (!IsValidControlHandle(control) || GetControlOwner(control) != w.window) return false;
    const int32_t ref = int32_t(GetControlReference(control));
    for (const Handle list : {w.cardspots, w.backspots}) {
        // A reference of -7 is looked for as id 7 among the background's spots. The card's list is
        // searched first and with the reference unchanged.
        const int32_t id = list == w.backspots && ref < 0 ? -ref : ref;
        const int32_t n = validhandle(list) ? GetHandleSize(list) / int32_t(sizeof(SpotRecord)) : 0;
        for (int32_t i = 0; i < n; i++) {
            SpotRecord s;
            if (getspotat(list, int16_t(i), &s) && spotid(&s) == id) {
                *spots = list;
                *index = int16_t(i);
                return true;
            }
        }
    }
    return false;
}

int16_t searchfieldevent(const ControlUserEvent* e, Handle spots, int16_t index) {
    const ControlRef c = e->control;
    MouseToolsOwn& t = mousetoolsown();
    int16_t r = 0;
    switch (e->kind) {
    case kControlUserFocus:
    case kControlUserBlur:
        return focus(e, spots, index, &t.searchoriginal, false);
    case kControlUserItem: {
        // A search menu item: its number and its text.
        const std::string item = GetControlDataText(c, int16_t(e->value), kControlItemTitleTag);
        return sendtexts(spots, index, "itemSelect", {std::to_string(e->value), item});
    }
    case kControlUserCancel: {
        // Read before the field is emptied, because both the focus and the message below depend on
        // whether there was text.
        const std::string had = controltext(c);
        SetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag, std::string());
        setnameproperty(c, std::string());
        // Escape thus works in two steps: the first empties the field, the second, finding it
        // empty, gives up the focus.
        if (had.empty()) ClearKeyboardFocus(mainglobals.appshell.currwind.window);
        SpotRecord s;
        if (getspotat(spots, index, &s)) {
            Handle h = spotdata(&s);
            settext(&h, std::string());
            setspotdata(&s, h);
            putspotat(spots, index, &s);
            markchanged(spots);
        }
        // The cancel button always stops the search; Escape only a search that had text.
        return e->part == kControlSearchCancelPart || !had.empty() ? send(spots, index, "stopSearch") : 0;
    }
    case kControlUserKey: {
        const std::string text = controltext(c);
        if (e->character == kReturn || e->character == kEnter)
            r = sendtexts(spots, index, "startSearch", {text});
        else if (e->character == kTab)
            return send(spots, index, "tabKey");
        else
            r = text.empty() ? send(spots, index, "stopSearch")
                             : sendtexts(spots, index, "preSearch", {text});
        // The typed text is kept in the spot after every key.
        SpotRecord s;
        // Stored after the message, even when that returned an error. Record and field text are
        // both read again, so whatever the handler did to them is kept.
        if (getspotat(spots, index, &s)) {
            Handle h = spotdata(&s);
            settext(&h, controltext(c));
            setspotdata(&s, h);
            putspotat(spots, index, &s);
            markchanged(spots);
        }
        return r;
    }
    default:
        return 0;
    }
}

int16_t comboboxevent(const ControlUserEvent* e, Handle spots, int16_t index) {
    const ControlRef c = e->control;
    MouseToolsOwn& t = mousetoolsown();
    switch (e->kind) {
    case kControlUserFocus:
    case kControlUserBlur:
        return focus(e, spots, index, &t.combooriginal, true);
    case kControlUserItem: {
        // A list item becomes the name; chosen twice within the double-click time it is committed.
        t.combolastclick = t.combothisclick;
        t.combothisclick = TickCount();
        const std::string item =
            GetControlDataText(c, int16_t(e->value), kControlItemTitleTag).substr(0, 255);
        SetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag, item);
        // Even a single choice changes the spot's name, but not the 'Name' property, so Escape can
        // still go back to the text committed before.
        setname(spots, index, item);
        if (t.combolastclick && t.combothisclick - t.combolastclick <= windowseam().GetDblTime())
            commitcombo(c, spots, index, item);
        markchanged(spots);
        return 0;
    }
    case kControlUserKey:
        if (e->character == kReturn || e->character == kEnter) {
            commitcombo(c, spots, index, controltext(c));
            markchanged(spots);
            return 0;
        }
        if (e->character == kTab) return send(spots, index, "tabKey");
        return 0;  // the widget edits the text
    case kControlUserCancel: {
        // Escape: the text of the last commit comes back.
        const std::string committed = nameproperty(c);
        SetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag, committed);
        setname(spots, index, committed);
        ClearKeyboardFocus(mainglobals.appshell.currwind.window);
        markchanged(spots);
        return 0;
    }
    case kControlUserAccept:
        commitcombo(c, spots, index, controltext(c));
        markchanged(spots);
        return 0;
    default:
        return 0;
    }
}

int16_t controluserevent(const ControlUserEvent* e) {
    Handle spots = nilhandle;
    int16_t index = -1;
    // On a null event or a control without a spot nothing is sent and 0 is returned.
    if (!e || !livecontrolspot(e->control, &spots, &index)) return 0;
    SpotRecord s;
    if (!getspotat(spots, index, &s)) return 0;
    switch (spottype(&s)) {
    case buttonsearchfield:
        return searchfieldevent(e, spots, index);
    case buttoncombobox:
        return comboboxevent(e, spots, index);
    default:
        // Focus, key and cancel events of the other controls are ignored; only a new value or a
        // chosen item counts.
        return e->kind == kControlUserValue || e->kind == kControlUserItem ? valuechange(e, spots, index) : 0;
    }
}

void fakeEditTextForOffscreenBuffer(ControlRef control) {
    const std::string text = GetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag);
    if (text.empty()) return;
    // Stays 0, the normal system font, if the control gives no size.
    int16_t size = 0;
    int32_t actual = 0;
    GetControlData(control, 0, kControlSizeTag, sizeof size, &size, &actual);
    Rect box;
    GetControlBounds(control, &box);
    box.left = int16_t(
        box.left + (GetControlProcID(control) == kControlSearchFieldProc ? kSearchIconRoom : kEditMargin));
    box.right = int16_t(box.right - kEditMargin);
    // A frame no wider than its margins, 24 pixels for a search field and 8 for a combo box, has
    // no room for text. This return comes before the port is touched.
    if (box.right <= box.left) return;
    GrafPtr port;
    GetPort(&port);
    int16_t font = 0, points = 0;
    uint8_t face = 0;
    GetPortTextStyle(port, &font, &points, &face);
    TextFont(0);
    TextSize(size ? kThemeSmallSystemFontSize : kThemeSystemFontSize);
    TextFace(0);
    FontInfo info{};
    GetFontInfo(&info);
    // The characters that fit, on the line centred in the frame.
    int16_t count = 0;
    // Measures one character more than is accepted so far. In 96 pixels with characters 7 wide, 13
    // take 91 and fit, 14 would take 98, so count stops at 13.
    while (count < int16_t(std::min<size_t>(text.size(), 255)) &&
           TextWidth(text.data(), 0, int16_t(count + 1)) <= box.right - box.left)
        count++;
    // Centres ascent and descent around the frame's middle: top 100, bottom 122, ascent 12 and
    // descent 3 give 111 + 4 = 115.
    const int16_t baseline = int16_t((box.top + box.bottom) / 2 + (info.ascent - info.descent) / 2);
    MoveTo(box.left, baseline);
    DrawText(text.data(), 0, count);
    TextFont(font);
    TextSize(points);
    TextFace(face);
}

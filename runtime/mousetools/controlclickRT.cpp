// Browse clicks on live native controls (see controlclickRT.h).
#include "runtime/mousetools/controlclickRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Carries one browse click on a spot's native control from the press to the release. controlclick
// describes the spot in the shared trackread, sends the press message, then follows the mouse
// either through TrackControl or by polling, copies the control's value into the spot's record and
// sends the closing message. It works on a local copy of the record, which reaches the list only
// through putspotat. Messages can run code that alters the lists, so after one it asks whether
// they changed before it reads the record again. A nonzero result from sendclick ends the click
// early.
MouseToolsState& tools() {
    return mainglobals.mousetools;
}

constexpr int16_t kLittleArrows = 217, kScrollBar224 = 224, kPlacard = 223, kListHeader = 226,
                  kWindowHeader = 225, kRelevanceBar = 216, kChasingArrows = 218;
// The parts of a combo box and a search field.
constexpr int16_t kComboMenuPart = 28, kSearchCancelPart = 30, kSearchMenuPart = 31;

ControlRef controlof(const SpotRecord& s) {
    return ControlRef(uint32_t(peek32(&s, spotcontroloff)));
}

// Card coordinates of the current card window to its window coordinates, where controls live.
Point towindow(Point p) {
    // Scrolling moves the card under the window: with the vertical bar at 120, card position 300
    // is window position 180.
    const WindRecord& c = mainglobals.appshell.currwind;
    return Point{int16_t(p.v - GetControl32BitValue(c.vercontrol)),
                 int16_t(p.h - GetControl32BitValue(c.horcontrol))};
}

// Takes the window path and the owner from trackread, so trackread must be filled before this is
// called and cleared only after the last call.
void markowner() {
    const ObjectDescriptor& t = tools().trackread;
    checkerr(changevir(t.wind.path, t.spotowner), "PbrowseRT", "contutil", __LINE__);
}

// The size is checked before the style is read, so a missing or short window record counts as not
// scrolling.
bool scrollingwindow() {
    const Handle w = mainglobals.appshell.currwind.windata;
    return validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
           peek16(HandlePtr(w), offsetof(WindObject, style)) == windscrolling;
}

// The part messages of combo boxes and search fields ("mouseDown text", ...), once a change of part.
int16_t partmessage(const ClickEntry* e, const char* verb, int16_t style, ControlRef control, int16_t part,
                    bool withoutside) {
    // Returns 0 without sending anything when the control and part are the ones already noted;
    // otherwise it returns what the handler gave.
    MouseToolsOwn& t = mousetoolsown();
    if (ControlRef(t.prevCtl) == control && t.prevCode == part) return 0;
    // "in" remains for a part that no test below names. No part at all is "out" only when the
    // caller asks for it, as the polling loop does; on a press or release it is "in". Part 30 of a
    // search field while the button is held gives "mouseStillDown cancel".
    const char* name = "in";
    if (part == kControlEditTextPart)
        name = "text";
    else if (part == kControlNoPart && withoutside)
        name = "out";
    else if (style == buttonsearchfield && part == kSearchCancelPart)
        name = "cancel";
    else if (style == buttonsearchfield && part == kSearchMenuPart)
        name = "menu";
    else if (style == buttoncombobox && part == kComboMenuPart)
        name = "menu";
    markowner();
    char text[48];
    std::snprintf(text, sizeof text, "%s %s", verb, name);
    t.prevCode = part;
    return sendclick(e, text);
}

bool partstyle(int16_t style) {
    return style == buttoncombobox || style == buttonsearchfield;
}

// The controls that do not track a press: inside is where the mouse is.
bool untracking(int16_t style) {
    switch (style) {
    case kPlacard:
    case kListHeader:
    case kWindowHeader:
    case buttonprogressbar:
    case kRelevanceBar:
    case buttonindeterminatebar:
    case buttonprimarygroup:
    case buttonsecondarygroup:
    case buttondatabrowser:
    case kChasingArrows:
        return true;
    default:
        return false;
    }
}

// The styles whose range and value are read back after a release outside.
bool readsoutside(int16_t style, bool menuvalue) {
    // Group boxes and bevel buttons count only when a menu item was chosen, since without one they
    // have no new value to fetch.
    switch (style) {
    case buttonscrollbar:
    case kLittleArrows:
    case kScrollBar224:
    case buttonpopupmenu:
    case buttonradio:
    case buttoncombobox:
    case buttonsearchfield:
        return true;
    case buttonprimarygroup:
    case buttonsecondarygroup:
    case buttonbevel:
        return menuvalue;
    default:
        return false;
    }
}

// The control keeps 32-bit numbers and the record 16-bit ones, so they are narrowed here. Only the
// caller's copy of the record changes.
void readrange(SpotRecord* s, ControlRef control, int32_t value) {
    poke16(s, spotcontrolminoff, int16_t(GetControl32BitMinimum(control)));
    poke16(s, spotcontrolmaxoff, int16_t(GetControl32BitMaximum(control)));
    poke16(s, spotcontrolvalueoff, int16_t(value));
}

// The text of the item of the control's menu (a pop-up's, a bevel button's) becomes the spot's name: the
// next build of its control selects that item again.
void nameitem(SpotRecord* s, ControlRef control, int32_t item) {
    uint32_t menu = 0;
    int32_t size = 0;
    // The name is left alone unless the control hands over a valid menu and the item lies within
    // it: in a menu of five, items 0 and 6 are ignored.
    if (GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) != noErr ||
        size != sizeof menu || !IsValidMenu(menu) || item < 1 || item > CountMenuItems(menu))
        return;
    Str255 text;
    GetMenuItemText(menu, int16_t(item), text);
    // A spot without a name gets an empty handle first. It is stored in the caller's copy of the
    // record, which the caller must put back in the list.
    Handle h = spotname(s);
    if (!validhandle(h)) {
        h = DebugNewHandle(0);
        setspotname(s, h);
    }
    // text[0] is the length byte of the Pascal string and is not copied. The pointer is taken
    // after the resize, which may move the block.
    if (validhandle(h) && DebugSetHandleSize(h, text[0]) == noErr)
        std::memcpy(HandlePtr(h), text + 1, text[0]);
    if (spothasflag(s, spotflagshowname)) SetControlTitle(control, text);
}

void sethilite(SpotRecord* s, bool on) {
    setspotflags(s, on ? spotflags(s) | spotflaghilite : spotflags(s) & ~spotflaghilite);
}

}  // namespace

// Returns 0 when the click has run its course, the nonzero result of a message that stopped it, or
// kToolListsChanged when the lists no longer match the click entry.
int16_t controlclick(const ClickEntry* e, Point where, int16_t sender) {
    MouseToolsState& t = tools();
    const WindRecord& c = mainglobals.appshell.currwind;
    // The list the entry came from decides whether the background or the card owns the spot, and
    // so which id markowner reports.
    const bool background = e->list == c.backspots;
    MouseToolsOwn& own = mousetoolsown();
    own.prevCtl = 0;
    own.prevCode = 0;
    ObjectDescriptor& read = t.trackread;
    read = ObjectDescriptor{};
    read.kind = kObjectSpot;
    read.wind = c;
    read.spotindex = e->index;
    read.spotowner = background ? c.backid : c.cardid;
    read.spotlist = e->list;
    own.curclick = &read;
    SpotRecord s;
    getspotat(e->list, e->index, &s);
    const int16_t style = spottype(&s);
    const bool autoh = spothasflag(&s, spotflagautohilite);
    // Combo boxes and search fields in a scrolling window are handled apart: their control is
    // taken down first, brought up again for the press, and followed by polling instead of
    // TrackControl.
    const bool parked = partstyle(style) && scrollingwindow();
    const auto changed = [&] { return clickchanged(e); };
    const auto end = [&](int16_t result) { return endclick(e, result); };
    int16_t pending = 0;
    if (parked) {
        docontroldown(&s);
        putspotat(e->list, e->index, &s);
    }
    bool untracked = parked || !autoh;
    if (!parked && autoh) {
        // The control is brought up only to learn which part was hit, then taken down before the
        // message goes out. A press that hits no part ends here with no "mouseDown" sent.
        docontrolup(&s, background);
        putspotat(e->list, e->index, &s);
        const int16_t part = TestControl(controlof(s), towindow(where));
        docontroldown(&s);
        putspotat(e->list, e->index, &s);
        if (part == kControlNoPart) return end(0);
        char text[32] = "mouseDown";
        if (style == kLittleArrows)
            std::snprintf(text, sizeof text, "mouseDown %s",
                          part == kControlUpButtonPart     ? "up"
                          : part == kControlDownButtonPart ? "down"
                                                           : "");
        if (const int16_t r = sendclick(e, text)) return end(r);
        // The change is tested before the record is read, because the list and index may no longer
        // lead to the same spot.
        if (changed()) return end(kToolListsChanged);
        getspotat(e->list, e->index, &s);
        if (isversion4spot(spotbytes(&s))) {
            docontrolup(&s, background);
            putspotat(e->list, e->index, &s);
        }
    } else {
        // These styles need their control up before the message, since the message names the part
        // under the mouse. The others get a plain "mouseDown" first.
        if (partstyle(style)) {
            docontrolup(&s, background);
            putspotat(e->list, e->index, &s);
            pending = partmessage(e, "mouseDown", style, controlof(s),
                                  TestControl(controlof(s), towindow(where)), false);
        } else if (const int16_t r = sendclick(e, "mouseDown")) {
            return end(r);
        }
        if (changed()) return end(kToolListsChanged);
        getspotat(e->list, e->index, &s);
        // A parked control was already brought up for its part message.
        if (!parked) {
            docontrolup(&s, background);
            putspotat(e->list, e->index, &s);
        }
    }
    const ControlRef control = controlof(s);
    mainglobals.functions.trackedcontrol = control;
    // An image well the theme draws wrongly is not tracked by its control.
    bool tracked = autoh && !parked && !(style == buttonimagewell && imagewellisbroken());
    untracked = !tracked;
    int16_t part = kControlNoPart;
    bool inside = true;
    if (tracked) {
        // TrackControl returns only a part, so a message result from during the press comes back
        // through trackerror, which is cleared before and read after.
        own.trackerror = 0;
        own.carbonnest++;
        part = TrackControl(control, towindow(where), partstyle(style) ? nullptr : PtoolRTtrackbtn);
        // The test keeps the nesting count from going below zero if it was reset during tracking.
        if (own.carbonnest > 0) own.carbonnest--;
        pending = own.trackerror;
        if (!pending && !changed()) {
            poke32(&s, spotcontroloff, int32_t(control));
            putspotat(e->list, e->index, &s);
            getspotat(e->list, e->index, &s);
            // Mixed-value controls are switched by hand: the highlight flips, and the value
            // becomes 2 when it is on and 0 when it is off. A radio control with sub controls is
            // left out, because its value is the index of the chosen button.
            if (part && spothasflag(&s, spotflagmixedvalue)) {
                uint16_t subs = 0;
                CountSubControls(control, &subs);
                if (style == buttoncheckbox || (style == buttonradio && subs == 0)) {
                    setspotflags(&s, spotflags(&s) ^ spotflaghilite);
                    const int16_t v = spothasflag(&s, spotflaghilite) ? 2 : 0;
                    poke16(&s, spotcontrolvalueoff, v);
                    SetControl32BitValue(control, v);
                    putspotat(e->list, e->index, &s);
                }
            }
        }
        inside = part != kControlNoPart;
    } else {
        // Sends "mouseStillDown" for as long as the button is held, unless a handler stops the
        // click. The loop may run no times at all if the button is already up.
        while (stilldown()) {
            Point p;
            if (sender == 2)
                getmouse(&p);
            else
                p = realmouse();
            inside = ptinspot(e->list, e->index, p) != 0;
            if (partstyle(style)) {
                pending =
                    partmessage(e, "mouseStillDown", style, control, TestControl(control, towindow(p)), true);
            } else if (const int16_t r = sendclick(e, "mouseStillDown")) {
                // The global must not keep naming this control after the click, so each early
                // return from the loop clears it first.
                mainglobals.functions.trackedcontrol = 0;
                return end(r);
            }
            if (changed()) {
                mainglobals.functions.trackedcontrol = 0;
                return end(kToolListsChanged);
            }
        }
        getspotat(e->list, e->index, &s);
        // Tested once more for the real mouse, as it may have moved since the last pass or the
        // loop may not have run.
        if (sender == 0) inside = ptinspot(e->list, e->index, realmouse()) != 0;
    }
    // The release point: the real mouse for sender 0, the start point for 1, the movement point
    // for any other.
    const Point now = sender == 0 ? realmouse() : (sender == 1 ? own.startpt : own.movept);
    mainglobals.functions.trackedcontrol = 0;
    if (pending) return end(pending);
    if (changed()) return end(kToolListsChanged);
    // Read before the control's new value overwrites it; tabs and segmented controls report both.
    const int16_t oldvalue = peek16(&s, spotcontrolvalueoff);
    int32_t menuvalue = 0;
    if (tracked) {
        // A changed value proves that a button was chosen, even when no part was returned.
        if (style == buttonradio && GetControl32BitValue(control) != oldvalue) inside = true;
        if (style == buttonbevel && getBevelBtnBehavior(spotbytes(&s)) == kBevelPopup)
            menuvalue = GetControl32BitValue(control);
        if (style == buttonpopupmenu) menuvalue = GetControl32BitValue(control);
        // A group box whose title is a pop-up has chosen an item of its menu.
        int16_t at = 0;
        // "\x09" is the length byte of the Pascal string: "popupData" has nine letters.
        if ((style == buttonprimarygroup || style == buttonsecondarygroup) &&
            validhandle(spotuserprops(&s)) &&
            findprop(spotuserprops(&s), &at, reinterpret_cast<ConstStr255Param>("\x09popupData")))
            menuvalue = GetControl32BitValue(control);
        // The returned part says nothing about where the mouse is for these styles, so the release
        // point is tested against the spot's bounds. A menu choice skips this test, since the
        // mouse may well be outside the spot then.
        if (untracking(style) && !menuvalue) {
            const Rect b = spotbounds(&s);
            inside = PtInRect(now, &b);
        }
        // This return goes round both docontroldown and end, so it clears trackread and curclick
        // itself. No mouseUp is sent on this path.
        if (partstyle(style)) {
            ShowControl(control);
            SetKeyboardFocus(c.window, control, kControlEditTextPart);
            t.trackread = ObjectDescriptor{};
            own.curclick = nullptr;
            return 0;  // the control stays up for typing
        }
        const bool scripted = own.scriptclick != 0;
        if (inside || scripted) {
            // The part is the number of the chosen tab or segment. It must go into the control
            // before readrange, which asks the control for its value: part 3 makes the record's
            // value 3.
            if (style == buttontabs || style == buttonsegmented) {
                poke16(&s, spotcontrolvalueoff, part);
                SetControl32BitValue(control, part);
            }
            if (menuvalue) nameitem(&s, control, menuvalue);
            readrange(&s, control, menuvalue ? menuvalue : GetControl32BitValue(control));
        } else if (readsoutside(style, menuvalue != 0)) {
            readrange(&s, control, menuvalue ? menuvalue : GetControl32BitValue(control));
        }
        // The range and value had to be read first, while the control was still up.
        docontroldown(&s);
        putspotat(e->list, e->index, &s);
        markowner();
        // When either flag was raised, the spot's control is discarded and the spot drawn again.
        // Both flags are then cleared so that the next click does not repeat this.
        if (own.controldump || mainglobals.rendering.trackedrebuilt) {
            invalspot(e->list, e->index);
            dumpspotcontrol(&s);
            putspotat(e->list, e->index, &s);
            drawread(&read);
            own.controldump = 0;
            mainglobals.rendering.trackedrebuilt = 0;
        }
    } else {
        docontroldown(&s);
        putspotat(e->list, e->index, &s);
    }
    // Leaving the spot before the release gives "mouseRelease" instead of "mouseUp", except in a
    // scripted click, which always counts as a release inside.
    if (!inside && !own.scriptclick) {
        if (const int16_t r = sendclick(e, "mouseRelease")) return end(r);
        if (changed()) return end(kToolListsChanged);
        getspotat(e->list, e->index, &s);
    } else if (untracked) {
        int16_t r = 0;
        if (partstyle(style)) {
            pending = partmessage(e, "mouseUp", style, control, TestControl(control, towindow(now)), false);
        } else {
            r = sendclick(e, "mouseUp");
        }
        if (r) return end(r);
        if (changed()) return end(kToolListsChanged);
        getspotat(e->list, e->index, &s);
    } else {
        const int16_t value = peek16(&s, spotcontrolvalueoff);
        const int32_t behaviour = getBevelBtnBehavior(spotbytes(&s));
        uint16_t subs = 0;
        CountSubControls(control, &subs);
        char text[48] = "mouseUp";
        if (style == buttontabs || style == buttonsegmented) {
            // The spot's area is redrawn with the screen locked, before the handler runs.
            lockscreen();
            Rect r;
            calcspot(e->list, e->index, &r);
            drawedit(&mainglobals.appshell.currwind, &r);
            unlockscreen();
            // The new value comes first, then the old: going from tab 1 to tab 3 sends "mouseUp 3,
            // 1".
            std::snprintf(text, sizeof text, "mouseUp %d, %d", int(value), int(oldvalue));
        } else if (style == buttonpopupmenu || style == buttonsearchfield ||
                   (style == buttonbevel && menuvalue)) {
            std::snprintf(text, sizeof text, "mouseUp %d", int(value));
        } else if (style == buttonradio && subs) {
            // The value is the index of the chosen button, counted from 1, and that button's title
            // becomes the spot's name. With a value of 2, the second button names the spot.
            ControlRef sub = 0;
            GetIndexedSubControl(control, uint16_t(value), &sub);
            Str255 title;
            GetControlTitle(sub, title);
            Handle h = spotname(&s);
            if (!validhandle(h)) {
                h = DebugNewHandle(0);
                setspotname(&s, h);
            }
            if (validhandle(h) && DebugSetHandleSize(h, title[0]) == noErr)
                std::memcpy(HandlePtr(h), title + 1, title[0]);
            putspotat(e->list, e->index, &s);
            markowner();
            std::snprintf(text, sizeof text, "mouseUp %d", int(value));
        } else if (style == buttonradio || style == buttoncheckbox ||
                   (style == buttonbevel && (behaviour == kBevelToggle || behaviour == kBevelSticky))) {
            // The highlight follows the value, any nonzero value being on, and is stored before
            // the message so that a handler finds the new state.
            sethilite(&s, value != 0);
            putspotat(e->list, e->index, &s);
            markowner();
        }
        if (const int16_t r = sendclick(e, text)) return end(r);
        if (changed()) return end(kToolListsChanged);
        getspotat(e->list, e->index, &s);
    }
    // The last write and redraw, reached after a release inside or outside. Pop-up menus are
    // written back but not redrawn here.
    if (!changed()) {
        putspotat(e->list, e->index, &s);
        markowner();
        if (style != buttonpopupmenu) drawread(&read);
    }
    return end(0);
}

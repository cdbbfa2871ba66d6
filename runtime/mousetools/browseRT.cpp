// The browse tool's click on a spot: entry, drawn buttons, classic pop-ups, double clicks and the
// clean-up (see browseRT.h).
#include "runtime/mousetools/browseRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/fieldclickRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/types/atomids.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

MouseToolsState& tools() {
    return mainglobals.mousetools;
}

constexpr MenuID kFirstPopUpMenuID = 20000;  // the pop-up menus of buttons take free ids from here
constexpr int16_t kPopUpArrowWidth = 15;     // the menu opens this far left of the button's frame

const uint8_t kPopupData[] = "\x09popupData";
const uint8_t kIconData[] = "\x08iconData";

bool hasprop(const SpotRecord& s, const uint8_t* name) {
    int16_t index = 0;
    const Handle props = spotuserprops(&s);
    return validhandle(props) && findprop(props, &index, name);
}

void pstring(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

// The press ends with the release over the spot: its press hilite is taken away and the spot no longer
// counts as pressed, so that the clean-up leaves alone a hilite the "mouseUp" handler sets.
void release(const ClickEntry* e) {
    invertutil(e->list, e->index, 0, 1);
    SpotRecord s;
    if (getspotat(e->list, e->index, &s) && spothasflag(&s, spotflagpressed)) {
        setspotflags(&s, spotflags(&s) & ~spotflagpressed);
        putspotat(e->list, e->index, &s);
    }
}

// The lines of the spot's "popupData" property, runs of returns counting as one.
std::vector<std::string> popuplines(const SpotRecord& s) {
    std::vector<std::string> lines;
    int16_t index = 0;
    const Handle props = spotuserprops(&s);
    if (!validhandle(props) || !findprop(props, &index, kPopupData)) return lines;
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(props) + size_t(index) * sizeof e, sizeof e);
    std::string line;
    for (char c : handletext(e.value)) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The button's pop-up menu from its "popupData", with a free id from 20000 up; *named the item whose
// text is the name (1 when none is). 0 when there is no such property.
MenuRef populatemenu(const SpotRecord& s, const std::string& name, int16_t* named) {
    *named = 1;
    if (!hasprop(s, kPopupData)) return 0;
    MenuID id = kFirstPopUpMenuID;
    while (GetMenuHandle(id) && id < INT16_MAX) id++;
    const MenuRef menu = NewMenu(id, reinterpret_cast<ConstStr255Param>("\x00"));
    if (!menu) return 0;
    const std::vector<std::string> lines = popuplines(s);
    for (size_t k = 0; k < lines.size(); k++) {
        Str255 item;
        pstring(lines[k], item);
        AppendMenu(menu, item);
        if (lines[k] == name && *named == 1) *named = int16_t(k + 1);
    }
    return menu;
}

bool equalnocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); k++)
        if (std::tolower(uint8_t(a[k])) != std::tolower(uint8_t(b[k]))) return false;
    return true;
}

// Where the menu opens (local coordinates) for the frame, by whether the title shows and matched.
Point menuplace(const SpotRecord& s, const Rect& f, bool shown, bool matched, bool icon, int16_t menuwidth) {
    Point at{f.top, int16_t(f.left - kPopUpArrowWidth)};
    FontInfo fi{};
    if (FetchFontInfo(spottextfont(&s), spottextsize(&s), uint8_t(spottextface(&s)), &fi) != noErr)
        return at;  // no font information: the menu opens at its start position
    const int16_t a = fi.ascent, d = fi.descent;
    const int16_t g = int16_t(((f.bottom - f.top) - (a + d)) >> 1);
    if (!icon) {
        if (shown && matched)
            at.v = int16_t(f.top + g - (((f.bottom - f.top) - (a + d)) % 2 ? 2 : 3));
        else if (shown)
            at.v = int16_t(f.top + g + a + d + 5);
        else
            at.v = f.bottom;
    } else {
        // The icon's gap above it is not measured: the menu opens as for an icon in the button's font
        // with no gap.
        at.h = int16_t(at.h - 3);
        if (shown && matched)
            at.v = int16_t(f.bottom - 6 - a + 2);
        else if (shown)
            at.v = int16_t(f.bottom + 1);
        else {
            at.h = int16_t(f.left + ((f.right - f.left) - menuwidth) / 2);
            at.v = int16_t(f.bottom + 1);
        }
    }
    return at;
}

// The classic pop-up after its "mouseDown": the menu, the chosen item as the button's name and
// "mouseUp" with the item's number. Answers -1 for a menu without items: the click goes on as a plain
// button's.
int16_t popupclick(const ClickEntry* e, int16_t* result) {
    SpotRecord s;
    getspotat(e->list, e->index, &s);
    const std::string name = handletext(spotname(&s)).substr(0, 255);
    const bool shown = spothasflag(&s, spotflagshowname) && !name.empty();
    const bool icon = peek32(&s, spoticonidoff) != 0 || hasprop(s, kIconData);
    int16_t named = 1;
    const MenuRef menu = populatemenu(s, name, &named);
    int16_t chosen = 0;
    if (menu) {
        if (CountMenuItems(menu) == 0) {
            DisposeMenu(menu);
            return -1;
        }
        InsertMenu(menu, kInsertHierarchicalMenu);
        Rect f = spotbounds(&s);
        InsetRect(&f, spotpenwidth(&s), spotpenheight(&s));
        Str255 text;
        GetMenuItemText(menu, named, text);
        const std::string itemtext(reinterpret_cast<const char*>(text + 1), text[0]);
        const bool matched = !name.empty() && equalnocase(name, itemtext);
        int16_t checked = 0;
        if (matched) {
            CheckMenuItem(menu, named, true);
            checked = named;
        }
        const Point at = menuplace(s, f, shown, matched, icon, int16_t(f.right - f.left));
        const Point global = cardtoglobal(at);
        chosen = int16_t(PopUpMenuSelect(menu, global.v, global.h, shown && matched ? checked : 0) & 0xFFFF);
        if (chosen) {
            ObjectDescriptor d{};
            d.kind = kObjectSpot;
            d.wind = mainglobals.appshell.currwind;
            d.spotindex = e->index;
            d.spotlist = e->list;
            d.spotowner = e->list == d.wind.backspots ? d.wind.backid : d.wind.cardid;
            mousetoolsown().curclick = &d;
            GetMenuItemText(menu, chosen, text);
            const std::string newname(reinterpret_cast<const char*>(text + 1), text[0]);
            Handle h = spotname(&s);
            if (!validhandle(h)) {
                h = DebugNewHandle(0);
                setspotname(&s, h);
            }
            if (validhandle(h) && DebugSetHandleSize(h, Size(newname.size())) == noErr)
                std::memcpy(HandlePtr(h), newname.data(), newname.size());
            putspotat(e->list, e->index, &s);
            const Rect old = spotbounds(&s);
            Rect r = old;
            r.right = int16_t(r.right + spotstringwidth(&s, newname) - spotstringwidth(&s, name));
            if (EmptyRect(&r)) r.right = int16_t(r.left + 4);
            mapspot(e->list, e->index, &r, 0);
            if (d.wind.window) {
                Rect both;
                UnionRect(&r, &old, &both);
                drawedit(&d.wind, &both);
            }
            checkerr(changevir(d.wind.path, d.spotowner), "PbrowseRT", "contutil", __LINE__);
            if (getspotat(e->list, e->index, &s)) pdqcheck(e->list, &s, atom_name);
            drawread(&d);
            mousetoolsown().curclick = &tools().trackread;
        }
    }
    if (menu) {
        DeleteMenu(GetMenuID(menu));
        DisposeMenu(menu);
    }
    if (!chosen && !mousetoolsown().scriptclick) {
        *result = sendclick(e, "mouseRelease");
        return 0;
    }
    release(e);
    char text[32];
    std::snprintf(text, sizeof text, "mouseUp %d", int(chosen));
    *result = sendclick(e, text);
    return 0;
}

bool classicpopup(const SpotRecord& s) {
    return spottype(&s) == spotrectbutton && spothasflag(&s, spotflagpoparrow) && hasprop(s, kPopupData);
}

// The release point: where the mouse went up (the simulated pointer for a scripted click).
Point releasepoint(int16_t sender) {
    if (sender == 1) return mousetoolsown().startpt;
    if (sender == 2) return mousetoolsown().movept;
    return realmouse();
}

// The drawn click: buttons that are no version-4 buttons, graphics and fields with locked text.
int16_t drawnclick(const ClickEntry* e, Point where, int16_t sender) {
    invertutil(e->list, e->index, 1, 0);
    int16_t result = sendclick(e, "mouseDown");
    if (result) return result;
    if (clickchanged(e)) return kToolListsChanged;
    SpotRecord s;
    if (getspotat(e->list, e->index, &s) && classicpopup(s)) {
        int16_t popped = 0;
        if (popupclick(e, &popped) == 0) return popped;
    }
    bool pressed = true;
    while (stilldown()) {
        Point p;
        if (sender == 2) {
            getmouse(&p);
        } else {
            p = releasepoint(sender);
        }
        const bool inside = ptinspot(e->list, e->index, p) != 0;
        if (!inside && pressed) {
            invertutil(e->list, e->index, 0, 0);
            pressed = false;
        } else if (inside && !pressed) {
            invertutil(e->list, e->index, 1, 0);
            pressed = true;
        }
        result = sendclick(e, "mouseStillDown");
        if (result) return result;
        if (clickchanged(e)) return kToolListsChanged;
    }
    const Point up = releasepoint(sender);
    if (!ptinspot(e->list, e->index, up) && !mousetoolsown().scriptclick) return sendclick(e, "mouseRelease");
    release(e);
    return sendclick(e, "mouseUp");
}

}  // namespace

bool clickchanged(const ClickEntry* entry) {
    const WindRecord& c = mainglobals.appshell.currwind;
    WindRecord now;
    return mainglobals.appshell.changestamp != entry->stamp || !c.window || !getwind(c.window, &now) ||
           now.cardflip != entry->cardflip || now.windflip != entry->windflip;
}

int16_t sendclick(const ClickEntry* entry, const char* text) {
    Str255 m;
    pstring(text, m);
    return spotsend(0, entry->list, entry->index, m, mainglobals.appshell.currwind.window);
}

int16_t endclick(const ClickEntry* e, int16_t result) {
    MouseToolsState& t = tools();
    const bool changed = mainglobals.appshell.changestamp != e->stamp;
    SpotRecord s;
    if (!(e->version4 && changed) && validhandle(e->list) && GetHandleSize(e->list) == e->size &&
        getspotat(e->list, e->index, &s) && spotid(&s) == e->id && spottype(&s) == e->style &&
        spothasflag(&s, spotflagpressed)) {
        setspotflags(&s, spotflags(&s) & ~(spotflagpressed | spotflaghilite));
        putspotat(e->list, e->index, &s);
        Rect r;
        calcspot(e->list, e->index, &r);
        drawedit(&mainglobals.appshell.currwind, &r);
    }
    const WindRecord& c = mainglobals.appshell.currwind;
    if (c.window && IsValidWindowRef(c.window)) SetPort(GetWindowPort(c.window));
    mousetoolsown().controldump = 0;
    t.trackread = ObjectDescriptor{};
    mousetoolsown().curclick = nullptr;
    return result;
}

int16_t contutil(Handle list, int16_t index, Point where, int16_t sender) {
    MouseToolsState& t = tools();
    SpotRecord s;
    if (!getspotat(list, index, &s)) return 0;
    ClickEntry e{list,
                 index,
                 mainglobals.appshell.changestamp,
                 int32_t(GetHandleSize(list)),
                 spotid(&s),
                 spottype(&s),
                 int16_t(isversion4spot(spotbytes(&s)) ? 1 : 0),
                 mainglobals.appshell.currwind.cardflip,
                 mainglobals.appshell.currwind.windflip};
    mousetoolsown().scrollbarclick = 0;
    const int16_t kind = spotkind(&s);
    // Fields are the field clicks' first: list fields, a scrolling field's bar and fields whose text is
    // not locked end there; a locked field goes on as a drawn spot.
    if (kind == spotfieldkind) {
        const int16_t field = fieldcontutil(list, index, where);
        if (field != kErrNotHandled) return field;
    }
    if (kind == spotbutton && spothasflag(&s, spotflagdisabled)) return 0;
    HidePen();
    clearclicks();
    if (kind == spotfieldkind && spothasflag(&s, spotflaglocktext)) clickchunkutil(list, index, where);
    ShowPen();
    const AppShellState& a = mainglobals.appshell;
    if (a.allowDoubleClick && dclick(where, a.theevent.when) && spottype(&s) != buttonscrollbar)
        return sendclick(&e, "mouseDoubleClick");
    mousetoolsown().controldump = 0;
    if (e.version4) return controlclick(&e, where, sender);
    if (mainglobals.appshell.changestamp != e.stamp) return endclick(&e, 0);
    // A click on an embedded object of a locked field goes to the object; when it sent its message the
    // click ends there.
    if (t.clickobject != 0) {
        const int16_t object = fieldobjectclick(list, index, where);
        if (object != kErrNotHandled) return endclick(&e, object);
    }
    return endclick(&e, drawnclick(&e, where, sender));
}

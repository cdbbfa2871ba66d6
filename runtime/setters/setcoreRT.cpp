// The shared back half of the spot setters (see setcoreRT.h).
#include "runtime/setters/setcoreRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Lists.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

// Carries a changed spot from its record to the screen. A setter takes the old drawn extent and
// the editing state first, writes the spot back into its list, marks the owning record, then
// refits or flushes native controls and redraws. The drawing helpers look up the window's live
// record again through showscard, so a change to a card not on screen is stored without being
// drawn. Other helpers measure text and switch list fields.
void markrecord(ProjectContext* project, int32_t record, const char* function, int line) {
    checkerr(changevir(project, record), kSetModule, function, line);
}

void markspot(const ObjectDescriptor* desc, const char* function, int line) {
    markrecord(desc->wind.path, desc->spotowner, function, line);
}

bool showscard(const ObjectDescriptor* desc, WindRecord* live) {
    return desc->wind.window && livewindrecord(desc->wind.window, live) &&
           live->cardnum == desc->wind.cardnum;
}

// The spot passed in decides visibility, but the show-invisibles flag comes from the live window's
// data.
bool spotredrawn(const ObjectDescriptor* desc, const SpotBytes& spot) {
    WindRecord live{};
    if (!showscard(desc, &live)) return false;
    if (spot.flags() & spotflagvisible) return true;
    const Handle w = live.windata;
    return validhandle(w) && (peek32(HandlePtr(w), offsetof(WindObject, flags)) & windshowinvisibles);
}

// Reads the spot list as it stands, so the old extent must be taken before the change is written
// and the new one after.
Rect spotextent(const ObjectDescriptor* desc) {
    Rect r{};
    drawseam().calcspot(desc->spotlist, desc->spotindex, &r);
    return r;
}

void redrawspot(const ObjectDescriptor* desc, const Rect& old) {
    WindRecord live{};
    if (!showscard(desc, &live)) return;
    const Rect now = spotextent(desc);
    Rect both = now;
    // With old 60,20,120,100 and now 170,60,230,140 (top, left, bottom, right) the union is
    // 60,20,230,140. An empty old extent is left out, since its zeros would stretch the union to
    // the origin.
    if (old.bottom > old.top && old.right > old.left) {
        both = Rect{std::min(old.top, now.top), std::min(old.left, now.left),
                    std::max(old.bottom, now.bottom), std::max(old.right, now.right)};
        // A spot that no longer draws has an empty extent now, so only the area it used to cover
        // is redrawn.
        if (now.bottom <= now.top || now.right <= now.left) both = old;
    }
    if (both.bottom <= both.top || both.right <= both.left) return;
    drawseam().drawedit(&live, &both);
}

void flushcontrols(const ObjectDescriptor* desc, bool all) {
    WindRecord live{};
    if (showscard(desc, &live)) drawseam().lowflush(desc, all);
}

bool fitcontrol(const ObjectDescriptor* desc, SpotBytes* s) {
    WindRecord live{};
    int16_t width = 0;
    if (!showscard(desc, &live) || !drawseam().controlwidth(desc, &width)) return false;
    readspot(desc, s);  // the font user properties may have changed it
    if (s->flags() & spotflagautowidth) {
        Rect r = s->bounds();
        // The left edge stays: left 20 and a wanted width of 75 give right 95.
        r.right = int16_t(r.left + width);
        s->setbounds(r);
        writespot(desc, *s);
    }
    return true;
}

bool editingfield(const ObjectDescriptor* desc) {
    return fieldseam().readisfield(desc);
}

// The flag must be sampled with editingfield while the descriptor is still held.
int16_t endedit(bool editing) {
    return editing ? fieldseam().putdownfield() : int16_t(0);
}

void switchlistmode(SpotBytes* s, const ObjectDescriptor* desc, bool on, int16_t style) {
    const WindowRef current = mainglobals.appshell.currwind.window;
    if (on && current && desc->wind.window == current) {
        drawseam().listmode(s->b, true, style);
        return;
    }
    if (!on) drawseam().listmode(s->b, false, 0);
    // Whatever the list mode left (another window, a tool that shows no lists): the list goes.
    const ListHandle list = uint32_t(s->w32(spottextinstanceoff));
    if (IsValidList(list)) LDispose(list);
    // Cleared so that the spot's record does not keep a reference to the disposed list.
    s->set32(spottextinstanceoff, 0);
    // On this path the draw seam was not given the style, so it is stored here.
    if (on) s->set16(spottypeoff, style);
}

int16_t spottextwidth(const SpotBytes& s, ConstStr255Param text) {
    GrafPtr port;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    // The text calls below change the current port, so its font, size and face are saved here and
    // put back after measuring.
    GetPortTextStyle(port, &font, &size, &face);
    TextFont(s.w16(spottextfontoff));
    TextSize(s.w16(spottextsizeoff));
    TextFace(uint8_t(s.w16(spottextfaceoff)));
    const int16_t w = StringWidth(text);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    return w;
}

void spotnametext(const SpotBytes& s, Str255 name) {
    name[0] = 0;
    const Handle h = peekhandle(s.b, spotnameoff);
    if (HandleValid(h)) {
        // The length byte holds at most 255: a 300-byte name is cut to 255, which fills the Str255
        // exactly.
        name[0] = uint8_t(std::min<Size>(GetHandleSize(h), 255));
        std::memcpy(name + 1, HandlePtr(h), name[0]);
    }
}

int16_t spotnamewidth(const SpotBytes& s) {
    Str255 name;
    spotnametext(s, name);
    return spottextwidth(s, name);
}

// The flag setter (see setflagRT.h).
#include "runtime/setters/setflagRT.h"

#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/flagpropRT.h"
#include "runtime/getters/flagtableRT.h"
#include "runtime/getters/geompropRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setwindRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kWriteOnly = 5;  // the text engine's read-only feature
constexpr int16_t kAutoWidthRoom = 4;

int16_t evalbool(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t* flag) {
    fred v{};
    int32_t used = 0;
    int16_t err = expression(context, atom, script, vartable, &used, &v);
    if (!err && !endatom(atom[used].id)) err = kErrExpectedEndOfLine;
    if (!err) err = fredtobool(&v, flag);
    disposfred(&v);
    return err;
}

// ---- the special forms ----

// *the visible of [the] menuBar to v*, *of msg [window|box] to v*.
// A phrase that names something else answers the resolver's error `front`.
int16_t visibleform(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t front) {
    int32_t which = 0, n = 0;
    if (int16_t err = visiblephrase(atom, front, &which, &n)) return err;
    if (which == atom_balloon) return front;
    if (atom[n].id != atom_to) return kErrChunkBadIndex;
    int16_t flag = 0;
    if (int16_t err = evalbool(context, atom + n + 1, script, vartable, &flag)) return err;
    MenuBarSeam& bar = menubarseam();
    if (which == atom_message)
        flag ? bar.showmes() : bar.hidemes();
    else
        flag ? bar.showmenu() : bar.hidemenu();
    return 0;
}

// *the disabled of filter f of graphic to v*: the graphic's picture filters.
// The filter is switched off for true, on for false; the graphic is redrawn when that changed it. 59
// when the graphic has no such filter.
int16_t filterform(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t front) {
    FilterChoice which;
    SpotBytes spot;
    int32_t reference = 0, n = 0;
    if (int16_t err =
            filterphrase(context, atom, script, vartable, front, kErrNotASpot, &which, &spot, &reference, &n))
        return err;
    if (atom[n].id != atom_to) return kErrChunkBadIndex;
    int16_t flag = 0;
    if (int16_t err = evalbool(context, atom + n + 1, script, vartable, &flag)) return err;
    // The graphic is held this time while its filter changes.
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = readobj(context, atom + reference, script, vartable, &used, &d)) return err;
    int16_t err = 0;
    if (d.kind != kObjectSpot || !readspot(&d, &spot))
        err = kErrNotASpot;
    else if (spot.kind() != spotgraphic)
        err = kErrNotAGraphic;
    bool changed = false;
    if (!err)
        err = mainglobals.hooks.picturesetter.enablefilter(
            spot.b, which.number, which.byname ? which.name : nullptr, flag ? 0 : 1, &changed);
    if (!err && changed) {
        markspot(&d, "setfilterdisable", __LINE__);
        SpotRecord r;
        std::memcpy(&r, spot.b, sizeof r);
        killpictbuffer(&r);
        fieldseam().drawread(&d);
    }
    writeobj(&d);
    return err;
}

// ---- records other than spots ----

int16_t setbit(Handle h, size_t off, int32_t bit, int16_t on) {
    if (!validhandle(h) || size_t(GetHandleSize(h)) < off + 4) return kErrBadParameter;
    const int32_t f = peek32(HandlePtr(h), off);
    poke32(HandlePtr(h), off, on ? f | bit : f & ~bit);
    return 0;
}

int16_t menuflag(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    const MenuLine& l = desc->menuline;
    if (prop == atom_vis) return kErrReadOnlyProperty;
    if (prop != atom_disabled && prop != atom_cantremove) return kErrBadParameter;
    if (int16_t err = setbit(l.menudata, offsetof(MenuObject, flags),
                             prop == atom_disabled ? menudisabled : menucantremove, on))
        return err;
    if (desc->flag != 1) markrecord(l.path, l.menurecord, "setflags", __LINE__);
    if (prop == atom_disabled && desc->flag == 1) {
        menubarseam().buildmenubar();
        menubarseam().drawmenubar();
    }
    return 0;
}

int16_t itemflag(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    const FlagBit* row = flagbit(kItemFlags, prop);
    if (!row) return kErrNoSuchProperty;
    const int32_t bit = row->bit;
    const MenuLine& l = desc->menuline;
    const size_t at = size_t(desc->index) * sizeof(MenuItemEntry);
    if (!validhandle(l.items) || desc->index < 0 ||
        at + sizeof(MenuItemEntry) > size_t(GetHandleSize(l.items)))
        return kErrNoSuchMenuItem;
    uint8_t* e = HandlePtr(l.items) + at;
    const int32_t f = peek32(e, offsetof(MenuItemEntry, flags));
    poke32(e, offsetof(MenuItemEntry, flags), on ? f | bit : f & ~bit);
    if (desc->flag != 1) markrecord(l.path, l.menurecord, "setflags", __LINE__);
    if (desc->flag == 1) menubarseam().buildmenubar();
    return 0;
}

int16_t cardflag(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    if (prop != atom_cantdelete) return kErrNoSuchProperty;
    if (int16_t err = setbit(desc->wind.cardata, offsetof(CardObject, flags), cardcantdelete, on)) return err;
    markrecord(desc->wind.path, desc->wind.cardid, "setflags", __LINE__);
    return 0;
}

// The window's content size as the text "width,height" in the user property of the object.
void referencesize(const ObjectDescriptor* desc, uint16_t kind, const Rect& content) {
    ObjectDescriptor d = *desc;
    d.kind = kind;
    Str255 name;
    cstrtopstr("referenceSize", name);
    if (lowuserprop(&d, name, nullptr) != 0) lowdefine(&d, name, int16_t(atom_define));
    Handle list{};
    if (objectuserprops(&d, &list) != 0 || !validhandle(list)) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", content.right - content.left, content.bottom - content.top);
    fred v{};
    if (textonewfred(text, &v) == 0) modproperty(list, name, &v);
    disposfred(&v);
}

int16_t backflag(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    const FlagBit* row = flagbit(kBackFlags, prop);
    if (!row) return kErrNoSuchProperty;
    const int32_t bit = row->bit;
    if (prop == atom_autoresize && on) {
        const Rect content = windobjectrect(desc->wind.windata);
        referencesize(desc, kObjectBackground, content);
        referencesize(desc, kObjectCard, content);
    }
    if (int16_t err = setbit(desc->wind.backdata, offsetof(BackObject, flags), bit, on)) return err;
    markrecord(desc->wind.path, desc->wind.backid, "setflags", __LINE__);
    return 0;
}

int16_t projectflag(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    ProjectContext* p = desc->wind.path;
    if (!p) return kErrBadParameter;
    switch (prop) {
    case atom_cantmodify:
        p->cantmodify = on;
        return 0;
    case atom_dontindexfields:
    case atom_dontindexscripts: {
        const uint32_t bit = prop == atom_dontindexfields ? kStarDontIndexFields : kStarDontIndexScripts;
        p->head.flags = on ? p->head.flags | bit : p->head.flags & ~bit;
        p->headchanged = 1;
        return 0;
    }
    default:
        return kErrNoSuchProperty;
    }
}

// `rebuild` is set when the window must be replaced to show the flag (see setflags).
int16_t windowflag(ObjectDescriptor* desc, int32_t prop, int16_t on, bool* rebuild) {
    WindRecord& w = desc->wind;
    if (prop == atom_vis) {
        if (!w.window) return kErrNoSuchWindow;
        drawseam().showwindow(&w, on);
        return 0;
    }
    if (int16_t err = windflags(desc, prop, on)) return err;
    markrecord(w.path, w.windid, "setflags", __LINE__);
    if (!w.window) return 0;
    WindRecord live = w;
    livewindrecord(w.window, &live);
    switch (prop) {
    case atom_autocenter:
    case atom_draggable:
    case atom_modified:
    case atom_dolimitwd:
    case atom_liveresize:
        return 0;
    case atom_showinvisibles:
    case atom_antialias:
        drawseam().drawedit(&live, nullptr);
        drawseam().setcontrolidleall();
        return 0;
    case atom_resizable:
        *rebuild = true;
        return 0;
    case atom_closebox:
    case atom_collapsible:
    case atom_zoombox: {
        // A palette's title bar keeps its boxes as it was made.
        int32_t palette = 0;
        if (atomcode(windowstylenames(), atom_palette, &palette) &&
            windowseam().windowstylecode(w.window) == palette) {
            *rebuild = true;
            return 0;
        }
        drawseam().resetwindow(&live);
        return 0;
    }
    default:
        drawseam().resetwindow(&live);
        return 0;
    }
}

// ---- spots ----

// Rebuilds the card's own hilites of the background's buttons that do not share theirs.
void unsharedhilites(ObjectDescriptor* desc) {
    const WindRecord& w = desc->wind;
    if (!validhandle(w.cardata) || GetHandleSize(w.cardata) < Size(sizeof(CardObject))) return;
    Handle list = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, altdata));
    if (validhandle(list)) deletealt(list, altunsharedhilites);
    Handle block = DebugNewHandle(0);
    if (!HandleIsLive(block)) return;
    const int16_t n =
        validhandle(w.backspots) ? int16_t(GetHandleSize(w.backspots) / Size(sizeof(SpotRecord))) : 0;
    for (int16_t i = 0; i < n; i++) {
        const uint8_t* s = HandlePtr(w.backspots) + size_t(i) * sizeof(SpotRecord);
        const int32_t flags = peek32(s, spotflagsoff);
        if (peek16(s, spotkindoff) != spotbutton || !(flags & spotflagpercardhilite)) continue;
        uint8_t entry[16] = {};
        poke32(entry, 0, peek32(s, spotidoff));
        poke32(entry, 4, 8);
        poke16(entry, 8, (flags & spotflaghilite) ? int16_t(spotflaghilite) : int16_t(0));
        poke16(entry, 10, isversion4spot(s) ? peek16(s, spotcontrolvalueoff) : int16_t(0));
        if (DebugPtrAndHand(entry, block, sizeof entry) != noErr) break;
    }
    if (GetHandleSize(block) == 0) {
        DebugDisposeHandle(block);
    } else {
        if (!validhandle(list)) {
            list = DebugNewHandle(0);
            if (HandleIsLive(list)) pokehandle(HandlePtr(w.cardata), offsetof(CardObject, altdata), list);
        }
        if (!validhandle(list) || setaltdata(list, block, altunsharedhilites) != 0) DebugDisposeHandle(block);
    }
    markrecord(w.path, w.cardid, "spotflags", __LINE__);
}

void setflag(SpotBytes* s, const FlagBit& f, int16_t on) {
    const bool set = (on != 0) != f.inverted;
    if (f.second) {
        s->b[spotflags2off] = uint8_t(set ? s->b[spotflags2off] | f.bit : s->b[spotflags2off] & ~f.bit);
    } else {
        const int32_t flags = s->flags();
        s->set32(spotflagsoff, set ? flags | f.bit : flags & ~f.bit);
    }
}

// The text instance of a plain or scrolling field that keeps one, or the open field's when this is it.
WEReference fieldinstance(const ObjectDescriptor* desc, const SpotBytes& s) {
    if (editingfield(desc)) return mainglobals.appshell.openfieldtext;
    if (s.kind() != spotfieldkind) return 0;
    return WEReference(s.w32(spottextinstanceoff));
}

// A field's kept text instance goes: the next drawing or edit builds it again from the record, with the
// record's wrapping, tabs and margins.
void dropinstance(SpotBytes* s) {
    if (s->kind() == spotfieldkind && (s->style() == spotfield || s->style() == spotscrollingfield) &&
        s->w32(spottextinstanceoff))
        fieldseam().putdownspotwerec(s->b, 1);
}

// The spot branch: the descriptor is held; it is released here.
// Whether the flag change builds a native button's control anew (its control reads the flag only
// when it is made): visible turned off on a control that takes idle time, default of a round-rect
// button, autoHilite of a check box or a radio button, autoBackground of a radio button, showName of
// a group box or a search field, popArrow, and any flag of a toggling or sticky bevel button.
bool rebuildscontrol(const SpotBytes& before, int16_t prop, bool on) {
    if (before.kind() != spotbutton || !isversion4spot(before.b)) return false;
    const int16_t style = before.style();
    if (prop == atom_visible) return !on && controlWantsIdle(before.b);
    if ((prop == atom_default && style == spotroundrectbutton) ||
        (prop == atom_autohilite && (style == buttoncheckbox || style == buttonradio)) ||
        (prop == atom_autobackground && style == buttonradio) ||
        (prop == atom_showname &&
         (style == buttonprimarygroup || style == buttonsecondarygroup || style == buttonsearchfield)) ||
        prop == atom_poparrow)
        return true;
    const int16_t behaviour = style == buttonbevel ? getBevelBtnBehavior(before.b) : int16_t(0);
    return behaviour == kBevelToggle || behaviour == kBevelSticky;
}

int16_t spotflags(ObjectDescriptor* desc, int32_t prop, int16_t on) {
    SpotBytes before;
    if (!readspot(desc, &before)) {
        writeobj(desc);
        return kErrNotASpot;
    }
    const Rect old = spotextent(desc);
    const bool editing = editingfield(desc);
    const bool background = desc->spotlist == desc->wind.backspots;
    SpotBytes s = before;
    const int16_t style = s.style();
    const bool textfield = s.kind() == spotfieldkind && (style == spotfield || style == spotscrollingfield);
    bool force = false;  // marked changed even when the record compares equal
    int16_t answer = 0;
    const FlagBit* f = flagbit(kSpotFlags, prop);
    if (prop == atom_usewarp) {
        // Stores nothing: every field draws through the styled-text engine.
    } else if (!f) {
        answer = kErrNoSuchProperty;
    } else if (prop == atom_sharedhilite) {
        if (s.kind() != spotbutton || !background)
            answer = kErrNotBackgroundButton;
        else
            setflag(&s, *f, on), force = true;
    } else if ((prop == atom_allowobjects || prop == atom_showruler) && !textfield) {
        answer = kErrNoSuchSetting;
    } else if (prop == atom_highlight && (style == buttonradio || style == buttoncheckbox) &&
               s.kind() == spotbutton) {
        setflag(&s, *f, on);
        const bool mixed = style == buttoncheckbox && (s.flags() & spotflagmixedvalue);
        s.set16(spotcontrolvalueoff, int16_t(on ? (mixed ? 2 : 1) : 0));
        force = true;
    } else if (prop == atom_autohilite && style == buttonradio && s.kind() == spotbutton) {
        setflag(&s, *f, on);
        force = true;
    } else if (prop == atom_poparrow) {
        setflag(&s, *f, on);
        Str255 name;
        cstrtopstr("popupData", name);
        if (on && style == buttonbevel) {
            if (lowuserprop(desc, name, nullptr) != 0) lowdefine(desc, name, int16_t(atom_define));
        } else {
            Handle list{};
            if (objectuserprops(desc, &list) == 0 && validhandle(list)) propkillifempty(list, name);
        }
        readspot(desc, &before);  // the user-property list may have moved to a new handle
        s.set32(spotuserpropsoff, before.w32(spotuserpropsoff));
        const bool changed = (before.flags() & spotflagpoparrow) != (s.flags() & spotflagpoparrow);
        if ((style == spotrectbutton || style == buttonbevel) && (s.flags() & spotflagautowidth) &&
            !s.w32(spoticonidoff) && changed) {
            WindowSeam& ws = windowseam();
            const int16_t font = s.w16(spottextfontoff), size = s.w16(spottextsizeoff);
            const uint8_t face = uint8_t(s.w16(spottextfaceoff));
            const int16_t room =
                int16_t(ws.CharWidthIn(' ', font, size, face) + ws.CharWidthIn('m', font, size, face));
            Rect r = s.bounds();
            r.right = int16_t(on ? r.right + room : r.right - room);
            if (r.right <= r.left) r.right = int16_t(r.left + kAutoWidthRoom);
            writespot(desc, s);
            drawseam().mapspot(desc->spotlist, desc->spotindex, &r, 0);
            readspot(desc, &s);
        }
        force = true;
    } else if (prop == atom_cantmodify) {
        setflag(&s, *f, on);
        if (const WEReference we = fieldinstance(desc, s); we && s.kind() == spotfieldkind)
            textengine().WEFeatureFlag(kWriteOnly, on ? weBitSet : weBitClear, we);
    } else {
        setflag(&s, *f, on);
        if (prop == atom_allowobjects || prop == atom_dontwrap || prop == atom_allowtabs ||
            prop == atom_widemargins || prop == atom_showruler) {
            if (editing && prop != atom_showruler) fieldseam().putdownfield();
            dropinstance(&s);
        }
        if (prop == atom_showruler) {
            fieldseam().resyncwerects(s.b);
            force = true;
        }
        // A list field's columns come from its multicolumn flag: a change switches it to list mode
        // again, and the fresh list takes its rows and columns from the text.
        if (prop == atom_multicolumn && s.kind() == spotfieldkind &&
            (style == spotlistfield || style == spotscrollinglist) &&
            (before.flags() & spotflagmulticolumn) != (s.flags() & spotflagmulticolumn))
            switchlistmode(&s, desc, true, style);
    }
    if (answer) {
        writeobj(desc);
        return answer;
    }
    writespot(desc, s);
    if (prop == atom_highlight && s.kind() == spotbutton && background && (s.flags() & spotflagpercardhilite))
        unsharedhilites(desc);
    SpotBytes after;
    readspot(desc, &after);
    const bool changed = std::memcmp(after.b, before.b, sizeof after.b) != 0;
    if (changed || force) markspot(desc, "spotflags", __LINE__);
    // A round-rect or bevel control whose width now follows its title is built again and takes the
    // width it wants; one that no longer follows it is built again at its width. A pop-up menu's
    // builder fits its width itself when it builds the control again.
    const bool fits = prop == atom_autowidth && s.kind() == spotbutton && isversion4spot(s.b) &&
                      (style == spotroundrectbutton || style == buttonbevel || style == buttonpopupmenu);
    const bool fitted =
        changed && fits && style != buttonpopupmenu && (s.flags() & spotflagvisible) && fitcontrol(desc, &s);
    if (!fitted && (changed || force) && (rebuildscontrol(before, prop, on) || (changed && fits)))
        flushcontrols(desc, true);
    if (changed || force) redrawspot(desc, old);
    writeobj(desc);
    return prop == atom_showruler ? int16_t(0) : endedit(editing);
}

}  // namespace

int16_t setflags(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    const int16_t front = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush);
    if (front) {
        if (prop == atom_vis) return visibleform(context, atom, script, vartable, front);
        if (prop == atom_disabled) return filterform(context, atom, script, vartable, front);
        return front;
    }
    fred value{};
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    int16_t on = 0;
    const int16_t err = fredtobool(&value, &on);
    disposfred(&value);
    if (err) {
        writeobj(&desc);
        return err;
    }
    int16_t answer = 0;
    bool rebuild = false;
    switch (desc.kind) {
    case kObjectSpot:
        return spotflags(&desc, prop, on);
    case kObjectWindow:
        answer = windowflag(&desc, prop, on, &rebuild);
        break;
    case kObjectMenu:
        answer = menuflag(&desc, prop, on);
        break;
    case kObjectMenuItem:
        answer = itemflag(&desc, prop, on);
        break;
    case kObjectCard:
        answer = cardflag(&desc, prop, on);
        break;
    case kObjectProject:
        answer = projectflag(&desc, prop, on);
        break;
    case kObjectBackground:
        answer = backflag(&desc, prop, on);
        break;
    default:
        answer = kErrBadParameter;
        break;
    }
    // The window is replaced once the descriptor no longer holds its records.
    const WindRecord window = desc.wind;
    writeobj(&desc);
    if (!answer && rebuild) answer = drawseam().rebuildwindow(&window, 0);
    return answer;
}

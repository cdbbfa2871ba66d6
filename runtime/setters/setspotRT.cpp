// The spot property setter (see setspotRT.h).
#include "runtime/setters/setspotRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/globalsetRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setwindRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// These caps feed the clamps below: a number out of range is pulled to the nearest limit and
// reported as success. A penWidth of 5000 is stored as 1000, a startAngle of 360 as 359.
constexpr int32_t kMaxPen = 1000, kMaxCorner = 1000, kMaxShadow = 1000, kMaxAngle = 359;
constexpr int16_t kSmallScrollBar = 11;
constexpr int16_t kDisclosureHeight = 21, kSmallDisclosureHeight = 14;

// What a rule asks of the frame besides the change itself.
struct Effect {
    bool force = false;    // written even when it compares equal
    bool rebuild = false;  // the native control is built again
};

// Looks the value's keyword up in a name table. A word the table lacks gives kErrColourRange
// whichever property is being set, and callers return on it before they store a code.
int16_t wordcode(fred* value, std::span<const CodeName> names, int32_t* code) {
    return atomcode(names, valuekeyword(value), code) ? int16_t(0) : kErrColourRange;
}

int16_t number(fred* value, int32_t* n) {
    return fredtolong(value, n);
}

bool native(const SpotBytes& s) {
    return isversion4spot(s.b) != 0;
}

// Whether the name is one of the user properties this control's style is configured by.
bool magicname(const SpotBytes& s, const char* name) {
    const int16_t style = s.style();
    if (!std::strcmp(name, "radioData")) return style == buttonradio;
    if (!std::strcmp(name, "checkbox")) return style == buttonprimarygroup || style == buttonsecondarygroup;
    if (!std::strcmp(name, "popupData"))
        return style == buttonbevel || style == buttonpopupmenu || style == buttonprimarygroup ||
               style == buttonsecondarygroup || style == buttoncombobox || style == buttonsearchfield;
    return false;
}

// Asks the object behind the descriptor, not the working copy of its record. The null result
// argument makes this a test of presence alone, where 0 from lowuserprop means found.
bool hasprop(const ObjectDescriptor* desc, const char* name) {
    Str255 s{};
    cstrtopstr(name, s);
    return lowuserprop(desc, s, nullptr) == 0;
}

// The button's title becomes line n of its user property.
void titlefrom(ObjectDescriptor* desc, SpotBytes* s, const char* name, int32_t n) {
    // The line's text goes into the title's own handle. When the button already has a title, the
    // record's bytes therefore stay the same, and the caller has to set `force` for the change to
    // be written and drawn.
    Str255 key{}, line{};
    cstrtopstr(name, key);
    getmagicupropitem(s->b, key, n, line, nullptr);
    Handle title = peekhandle(s->b, spotnameoff);
    if (!validhandle(title)) {
        title = DebugNewHandle(0);
        // With no memory for a title the button keeps none, and the setter goes on without an
        // error.
        if (!HandleIsLive(title)) return;
        pokehandle(s->b, spotnameoff, title);
    }
    stringtohand(line, title);
}

// A bevel button's menu items live in "popupData": a pop-up behaviour defines it empty when the
// button has none, the other behaviours remove an empty one; a non-empty one always stays.
void popupbehavior(ObjectDescriptor* desc, SpotBytes* s, int16_t behavior) {
    // Codes other than these four leave the button's user properties alone.
    if (behavior != kBevelPush && behavior != kBevelToggle && behavior != kBevelSticky &&
        behavior != kBevelPopup)
        return;
    Str255 name{};
    // A Pascal string keeps its length in the first byte: 9 for the nine letters of "popupData".
    name[0] = 9;
    std::memcpy(name + 1, "popupData", 9);
    if (behavior == kBevelPopup) {
        // A list that is already there is kept with its items, so setting the pop-up behaviour
        // twice loses nothing.
        if (lowuserprop(desc, name, nullptr) == 0) return;
        lowdefine(desc, name, int16_t(atom_define));
        SpotBytes now;
        // lowdefine works on the stored object, while `s` was read before it ran. The user
        // property handle is copied over from a fresh read, since writing `s` back with the old
        // field would lose the property just defined.
        if (readspot(desc, &now)) s->set32(spotuserpropsoff, now.w32(spotuserpropsoff));
        return;
    }
    Handle list{};
    if (objectuserprops(desc, &list) == 0 && validhandle(list)) propkillifempty(list, name);
}

// The bounds a control of the style takes at its new size.
void sizebounds(SpotBytes* s, bool small) {
    // The top left corner stays and one dimension is fixed by style and size: a small progress bar
    // with its top at 40 gets its bottom at 55, a normal one at 60. Styles not listed keep their
    // bounds.
    Rect r = s->bounds();
    switch (s->style()) {
    case buttonprogressbar:
    case buttonindeterminatebar:
        r.bottom = int16_t(r.top + (small ? 15 : 20));
        break;
    case buttonsearchfield:
        r.bottom = int16_t(r.top + (small ? 19 : 22));
        break;
    case buttoncombobox:
        r.bottom = int16_t(r.top + (small ? 18 : 21));
        break;
    case buttondisclosure:
        r.bottom = int16_t(r.top + (small ? kSmallDisclosureHeight : kDisclosureHeight));
        break;
    case buttonscrollbar: {
        // A normal bar is as wide as the shell's scroll bar setting but at least 15; a small one
        // is 11.
        const int16_t width =
            small ? kSmallScrollBar : int16_t(std::max<int16_t>(mainglobals.appshell.scrollbarwidth, 15));
        // The longer side tells the direction and is kept. A bar 16 wide and 100 high set to small
        // becomes 11 by 100; a square one counts as horizontal and has its height changed.
        if (r.right - r.left < r.bottom - r.top)
            r.right = int16_t(r.left + width);
        else
            r.bottom = int16_t(r.top + width);
        break;
    }
    default:
        return;
    }
    s->setbounds(r);
}

// A field's text instance goes when its geometry changes: the next drawing builds it from the record.
bool dropinstance(const ObjectDescriptor*, SpotBytes* s) {
    // True means an instance was really put down, and callers then force the write. Other kinds of
    // spot, a field without an instance, or no current window give false and change nothing here.
    // The call gets the working copy's bytes, which setspot writes back afterwards.
    if (s->kind() != spotfieldkind || !s->w32(spottextinstanceoff)) return false;
    if (!windowseam().currentwindowrecord()) return false;
    fieldseam().putdownspotwerec(s->b, 1);
    return true;
}

// Handles the properties that drawingrule passes on. Record fields are changed in the working copy
// `s`, which setspot stores only on a result of 0. Where a property belongs to certain styles, the
// style is tested before the value is read, so the wrong kind of control reports that rather than
// a bad value.
int16_t controlrule(ObjectDescriptor* desc, int32_t prop, fred* value, SpotBytes* s, Effect* e) {
    uint8_t* b = s->b;
    const int16_t style = s->style();
    int32_t n = 0, code = 0;
    switch (prop) {
    case atom_currentvalue:
    case atom_minimumvalue:
    case atom_maximumvalue: {
        if (!hasMinMaxValues(b)) return kErrNoControlValue;
        if (int16_t err = number(value, &n)) return err;
        // The record holds 16 bits: 40000 is stored as 32767, where a bare cast would wrap it to
        // -25536.
        n = std::clamp<int32_t>(n, SHRT_MIN, SHRT_MAX);
        // Forced because the value may change no more than the text inside the title's handle,
        // which a comparison of record bytes can't see.
        e->force = true;
        if (prop != atom_currentvalue) {
            s->set16(prop == atom_minimumvalue ? spotcontrolminoff : spotcontrolmaxoff, int16_t(n));
            return 0;
        }
        s->set16(spotcontrolvalueoff, int16_t(n));
        if (style == buttonbevel) {
            e->rebuild = true;
        } else if (style == buttonradio && magicname(*s, "radioData") && hasprop(desc, "radioData")) {
            // With three lines in "radioData", setting the value to 2 makes the second line the
            // title. The style is checked first, so a property of that name on another style is
            // ignored.
            titlefrom(desc, s, "radioData", n);
            e->rebuild = true;
        } else if (magicname(*s, "popupData") && hasprop(desc, "popupData")) {
            titlefrom(desc, s, "popupData", n);
            e->rebuild = true;
        } else if (magicname(*s, "checkbox") && hasprop(desc, "checkbox")) {
            e->rebuild = true;
        }
        return 0;
    }
    case atom_tickmarks:
        if (!native(*s) || style != buttonslider) return kErrNoSuchSetting;
        if (int16_t err = number(value, &n)) return err;
        b[spottickmarksoff] = uint8_t(n);
        e->rebuild = e->force = true;
        return 0;
    case atom_viewsize:
        if (!native(*s) || style != buttonscrollbar) return kErrNoSuchSetting;
        if (int16_t err = number(value, &n)) return err;
        s->set16(spotviewsizeoff, int16_t(std::clamp<int32_t>(n, SHRT_MIN, SHRT_MAX)));
        return 0;
    case atom_offsetcontents: {
        if (!native(*s) || style != buttonbevel) return kErrNoSuchSetting;
        int16_t flag = 0;
        if (int16_t err = fredtobool(value, &flag)) return err;
        setBevelButtonOffsetContent(b, flag);
        e->rebuild = true;
        return 0;
    }
    case atom_bevelstyle:
        if (!native(*s) || style != buttonbevel) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, bevelstylenames(), &code)) return err;
        setBevelStyle(b, int16_t(code));
        e->rebuild = true;
        return 0;
    case atom_behavior:
        // One property serves two styles with separate word tables. The bevel button's code fits
        // 16 bits; the data browser's is a four-byte OSType and must not be narrowed.
        if (native(*s) && style == buttonbevel) {
            if (int16_t err = wordcode(value, behaviornames(), &code)) return err;
            popupbehavior(desc, s, int16_t(code));
            setBevelBtnBehavior(b, int16_t(code));
        } else if (native(*s) && style == buttondatabrowser) {
            if (int16_t err = wordcode(value, browserviewnames(), &code)) return err;
            setDataBrowserBehavior(b, OSType(code));
        } else {
            return kErrNoSuchSetting;
        }
        e->rebuild = true;
        return 0;
    case atom_contenttype:
        if (!native(*s) || !hascontentype(b)) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, contenttypenames(), &code)) return err;
        setContentType(b, int16_t(code));
        e->rebuild = true;
        return 0;
    case atom_orientation:
        if (!native(*s) || !hasorientation(b)) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, orientationnames(style), &code)) return err;
        setOrientation(b, int16_t(code));
        e->rebuild = true;
        return 0;
    case atom_arrowsize:
    case atom_buttonsize:
    case atom_tabsize: {
        // On a plain or scrolling field tabSize is a number kept in one byte, so 300 becomes 255.
        // Anywhere else the same property falls through to the control sizes below, which take
        // words.
        if (prop == atom_tabsize && s->kind() == spotfieldkind &&
            (style == spotfield || style == spotscrollingfield)) {
            if (int16_t err = number(value, &n)) return err;
            b[spottabsizeoff] = uint8_t(std::clamp<int32_t>(n, 0, 255));
            // The field's instance (the open one while it is edited) takes the size at once, its tabs
            // on or not: its layout and the RTF written from it follow the field. 0 is the global default.
            const WEReference we = editingfield(desc) ? mainglobals.appshell.openfieldtext
                                                      : WEReference(s->w32(spottextinstanceoff));
            if (we) {
                TextEngineSeam& te = textengine();
                const int32_t size = b[spottabsizeoff] ? b[spottabsizeoff] : mainglobals.appshell.tabSize;
                // Redrawing is held off while the tab size and the line layout change, so no
                // half-updated text appears. The flag must be cleared again afterwards, or the
                // instance would stay without redraws.
                te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
                te.WESetUserInfo(kTagTabSize, size, we);
                te.WECalText(we);
                te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
                e->force = true;
            }
            return 0;
        }
        if (!native(*s) || !hasize(b)) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, controlsizenames(style), &code)) return err;
        setTabOrArrowOrBtnSize(b, int16_t(code));
        // The word itself is tested, not its code, because the table the code comes from depends
        // on the style.
        sizebounds(s, valuekeyword(value) == atom_small);
        e->rebuild = true;
        return 0;
    }
    case atom_icon: {
        Str255 text{};
        fredtotext(value, text);
        int32_t icon = 0;
        // A number is taken first, so "1234" is the icon number 1234. Other text must have exactly
        // four characters, which are packed with the first one highest: "ABCD" gives 0x41424344.
        if (fredtolong(value, &icon) != 0) {
            if (text[0] != 4) return kErrBadIcon;
            icon =
                int32_t(uint32_t(text[1]) << 24 | uint32_t(text[2]) << 16 | uint32_t(text[3]) << 8 | text[4]);
        }
        s->set32(spoticonidoff, icon);
        if (native(*s)) e->rebuild = e->force = true;
        return 0;
    }
    case atom_rulerunits:
        if (!fieldhasruler(b)) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, rulerunitnames(), &code)) return err;
        b[spotrulerunitsoff] = uint8_t(code);
        e->force = true;
        return 0;
    case atom_scrollbarsize:
        if (!hasbarsize(b)) return kErrNoSuchSetting;
        if (int16_t err = wordcode(value, barsizenames(), &code)) return err;
        // Setting the size it already has skips the resync, which is asked for only on a scrolling
        // field while there is a current window.
        if (getScrollBarSize(b) != code) {
            setScrollBarSize(b, int16_t(code));
            if (style == spotscrollingfield && windowseam().currentwindowrecord())
                fieldseam().resyncwerects(b);
        }
        return 0;
    default:
        return kErrNoSuchProperty;
    }
}

// The first stop for every property: it settles the drawing ones on the working copy and passes
// names it doesn't know to controlrule, which answers kErrNoSuchProperty if it doesn't know them
// either.
int16_t drawingrule(ObjectDescriptor* desc, int32_t prop, fred* value, SpotBytes* s, Effect* e) {
    uint8_t* b = s->b;
    const int16_t style = s->style();
    const bool graphic = s->kind() == spotgraphic;
    int32_t n = 0;
    int16_t flag = 0;
    switch (prop) {
    case atom_fillback:
    case atom_fillfore:
    case atom_penback:
    case atom_penfore: {
        if (int16_t err = number(value, &n)) return err;
        const size_t off = prop == atom_fillback   ? spotfillbackoff
                           : prop == atom_fillfore ? spotfillforeoff
                           : prop == atom_penback  ? spotpenbackoff
                                                   : spotpenforeoff;
        // Scripts count colours from 1 and the record from 0: 1 is stored as 0 and 256 as 255.
        b[off] = uint8_t(n - 1);
        return 0;
    }
    case atom_themefill:
    case atom_themepen:
        if (int16_t err = number(value, &n)) return err;
        b[prop == atom_themefill ? spotthemefilloff : spotthemepenoff] = uint8_t(n);
        return 0;
    case atom_filled:
        if (int16_t err = fredtobool(value, &flag)) return err;
        b[spotshowfilloff] = flag ? 1 : 0;
        return 0;
    case atom_showpen:
        if (int16_t err = fredtobool(value, &flag)) return err;
        // Compared as truth values, so a stored byte other than 1 still counts as on, and the text
        // instance is dropped only when the pen really goes on or off.
        if ((b[spotshowpenoff] != 0) != (flag != 0)) {
            b[spotshowpenoff] = flag ? 1 : 0;
            if (dropinstance(desc, s)) e->force = true;
        }
        return 0;
    case atom_linesize:
        if (int16_t err = number(value, &n)) return err;
        // One number sets both pen dimensions, and never less than 1: a lineSize of 0 stores 1 by
        // 1.
        n = std::clamp<int32_t>(n, 1, kMaxPen);
        s->set16(spotpenwidthoff, int16_t(n));
        s->set16(spotpenheightoff, int16_t(n));
        return 0;
    case atom_penwidth:
    case atom_penheight: {
        if (int16_t err = number(value, &n)) return err;
        n = std::clamp<int32_t>(n, 1, kMaxPen);
        const size_t off = prop == atom_penwidth ? spotpenwidthoff : spotpenheightoff;
        // Setting the same width or height again keeps the field's text instance.
        if (s->w16(off) != n) {
            s->set16(off, int16_t(n));
            if (dropinstance(desc, s)) e->force = true;
        }
        return 0;
    }
    case atom_fillpat:
    case atom_penpat: {
        if (native(*s)) return kErrNoSuchProperty;
        if (int16_t err = number(value, &n)) return err;
        n = std::clamp<int32_t>(n, 1, kPatternCount);
        uint8_t pattern[8];
        // The record takes the eight bytes of the pattern, not its number. If no pattern can be
        // read, the old one stays and the set still succeeds.
        if (getpattern(desc->wind.headata, int16_t(n), pattern))
            std::memcpy(b + (prop == atom_fillpat ? spotfillpatoff : spotpenpatoff), pattern, sizeof pattern);
        return 0;
    }
    case atom_ink: {
        int16_t mode = 0;
        if (int16_t err = fredtomode(value, s->kind(), style, &mode)) return err;
        s->set16(spotmodeoff, mode);
        return 0;
    }
    case atom_shadow: {
        // Graphics and the plain and polygon buttons take true or false: 1 or 0.
        const bool boolean =
            graphic || ((style == spotrectbutton || style == spotpolygon2) && s->kind() == spotbutton);
        // On these buttons a value that isn't true or false goes on to the word and number forms
        // below: true stores 1, 5 stores 5. A graphic stops at the next line with an error.
        if (boolean && fredtobool(value, &flag) == 0) {
            s->set16(spotshadowoff, flag ? 1 : 0);
            return 0;
        }
        if (graphic) return kErrNotTrueOrFalse;
        Str255 text{};
        fredtotext(value, text);
        const uint8_t none[] = {4, 'n', 'o', 'n', 'e'};
        if (myequalstring(text, none)) {
            s->set16(spotshadowoff, 0);
            return 0;
        }
        if (int16_t err = number(value, &n)) return err;
        s->set16(spotshadowoff, int16_t(std::clamp<int32_t>(n, 0, kMaxShadow)));
        return 0;
    }
    case atom_roundwidth:
    case atom_roundheight:
        if (!graphic || style != spotroundrect) return kErrNotRoundRect;
        if (int16_t err = number(value, &n)) return err;
        // A corner may have no height, but its width is at least 1.
        n = std::clamp<int32_t>(n, prop == atom_roundwidth ? 1 : 0, kMaxCorner);
        s->set16(prop == atom_roundwidth ? spotcornerwidthoff : spotcornerheightoff, int16_t(n));
        return 0;
    case atom_startangle:
    case atom_arcangle: {
        if (!graphic || style != spotarc) return kErrNotAnArc;
        if (int16_t err = number(value, &n)) return err;
        // An arc may start at 0 but spans at least 1 degree, so it can't vanish.
        n = std::clamp<int32_t>(n, prop == atom_startangle ? 0 : 1, kMaxAngle);
        s->set16(prop == atom_startangle ? spotstartangleoff : spotarcangleoff, int16_t(n));
        // The bounds are worked out from the full oval kept in the record, not from the present
        // bounds, which enclose just the arc and would no longer give the oval. The new angle must
        // already be stored, since both angles are read back from the record here.
        Rect oval, box;
        std::memcpy(&oval, b + spotarcovaloff, sizeof oval);
        drawseam().arcbounds(&oval, s->w16(spotstartangleoff), s->w16(spotarcangleoff), &box);
        s->setbounds(box);
        return 0;
    }
    case atom_selected:
        if (int16_t err = fredtobool(value, &flag)) return err;
        // A line graphic stores 3 where other spots store 1; setspot tests only for non-zero when
        // it paints the knobs.
        s->set16(spotselectoff, int16_t(!flag ? 0 : graphic && style == spotline ? 3 : 1));
        return 0;
    case atom_cursor:
        return 0;
    default:
        return controlrule(desc, prop, value, s, e);
    }
}

}  // namespace

int16_t setspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    const int16_t front = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush);
    // This result sends the whole statement to the global property setter, from the same first
    // atom. Other errors end the set before the value is evaluated.
    if (front == kErrChunkNoOf) return setglobal(context, atom, script, vartable, prop);
    if (front) return front;
    fred value{};
    // The value starts after the `count` atoms that dofront took for the object. Once this
    // succeeds, each way out below disposes the value and hands the descriptor to writeobj; a new
    // early return must do both.
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    // A window has a shadow too, kept in its flags rather than in a spot record, so it is settled
    // before the test that refuses anything but spots.
    if (prop == atom_shadow && desc.kind == kObjectWindow) {
        int16_t flag = 0;
        int16_t err = fredtobool(&value, &flag);
        disposfred(&value);
        if (!err) err = windflags(&desc, atom_shadow, flag);
        if (!err) markrecord(desc.wind.path, desc.wind.windid, "setspot", __LINE__);
        writeobj(&desc);
        return err;
    }
    if (desc.kind != kObjectSpot) {
        disposfred(&value);
        writeobj(&desc);
        return kErrNotASpot;
    }
    SpotBytes before, s;
    if (!readspot(&desc, &before)) {
        disposfred(&value);
        writeobj(&desc);
        return kErrNotASpot;
    }
    // The rules work on `s`, while `before` stays as read. It shows whether anything changed and
    // how the spot stood before.
    s = before;
    // Both are read before the write: the old extent tells the redraw which area the spot covered
    // when its bounds change, and the editing state is the one endedit needs at the end.
    const Rect old = spotextent(&desc);
    const bool editing = editingfield(&desc);
    Effect e;
    const int16_t err = drawingrule(&desc, prop, &value, &s, &e);
    disposfred(&value);
    // A set that changes nothing, such as a penWidth of 4 on a spot that has 4, neither marks the
    // record as changed nor redraws it, unless a rule asked for that.
    if (!err && (e.force || std::memcmp(s.b, before.b, sizeof s.b) != 0)) {
        writespot(&desc, s);
        markspot(&desc, "setspot", __LINE__);
        // Either state is enough: a spot that has just stopped being drawn must still be wiped,
        // and one that has just started must appear.
        if (spotredrawn(&desc, s) || spotredrawn(&desc, before)) redrawspot(&desc, old);
        // A spot selected by script shows its knobs, painted over the redraw that wiped the old ones.
        if (prop == atom_selected && s.w16(spotselectoff) != 0)
            drawseam().paintknobs(&desc.wind, desc.spotlist, desc.spotindex);
    }
    writeobj(&desc);
    // After an error the working copy is simply dropped, and the rule's error is returned without
    // calling endedit. Otherwise the result is endedit's, so a set that was stored can still
    // report an error from there.
    if (err) return err;
    return endedit(editing);
}

// The live controls of native-control button spots (see controlspotRT.h).
#include "runtime/rendering/controlspotRT.h"

#include "platform/events/Events.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ThemeControls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kPushHilitePart = 10, kRoundMaximum = 10, kToggleMaximum = 2, kDefaultViewSize = 10;
constexpr int16_t kRowHeight = 18, kRowPad = 4;
// The part a disclosure triangle remembers its last value under.
constexpr int16_t kTriangleLastPart = 4;

ControlRef controlof(const SpotRecord* s) {
    return ControlRef(uint32_t(peek32(s, spotcontroloff)));
}
void setcontrolof(SpotRecord* s, ControlRef c) {
    poke32(s, spotcontroloff, int32_t(c));
}

int16_t clamped(const SpotRecord* s) {
    int16_t v = peek16(s, spotcontrolminoff);
    const int16_t value = peek16(s, spotcontrolvalueoff), maximum = peek16(s, spotcontrolmaxoff);
    if (value > v) v = value;
    if (maximum < v) v = maximum;
    return v;
}

// The control size of a kind that has one: bits 8-9 of the style word (a progress or indeterminate bar
// tells only its large size apart). A round button's stored 0 is its large size, any other its normal.
int16_t controlsize(const SpotRecord* s) {
    constexpr int16_t kNormalSize = 0, kLargeSize = 2;
    if (spottype(s) == buttonround)
        return getTabOrArrowOrBtnSize(spotbytes(s)) == 0 ? kLargeSize : kNormalSize;
    return getTabOrArrowOrBtnSize(spotbytes(s));
}

// A stamp of the spot's settings that a refresh does not carry over: a change of any of them builds the
// control anew.
struct ConfigStamp {
    int16_t kind;
    int16_t width, height;  // a segmented control's: its builder centres it in the spot
    uint16_t styleword;
    uint8_t tickmarks, autohilite;
    int32_t icon;
    uint32_t userprops;  // a hash of the user properties the kind reads its content from
};

uint32_t propshash(const SpotRecord* s) {
    const Handle list = spotuserprops(s);
    uint32_t h = 2166136261u;
    if (!validhandle(list)) return h;
    const auto mix = [&](Handle b) {
        if (!validhandle(b)) return;
        const uint8_t* p = HandlePtr(b);
        for (Size i = 0; i < GetHandleSize(b); i++) h = (h ^ p[i]) * 16777619u;
        h = (h ^ 0xFF) * 16777619u;
    };
    const Size n = GetHandleSize(list) / Size(sizeof(UserPropEntry));
    for (Size i = 0; i < n; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
        mix(e.name);
        mix(e.value);
    }
    return h;
}

ConfigStamp stampof(const SpotRecord* s) {
    ConfigStamp st{};
    const Rect b = spotbounds(s);
    const bool sized = spottype(s) == buttonsegmented;
    st.kind = spottype(s);
    st.width = int16_t(sized ? b.right - b.left : 0);
    st.height = int16_t(sized ? b.bottom - b.top : 0);
    st.styleword = controlstyleword(spotbytes(s));
    st.tickmarks = spotbytes(s)[spottickmarksoff];
    st.autohilite = uint8_t(spothasflag(s, spotflagautohilite));
    st.icon = spoticonid(s);
    st.userprops = propshash(s);
    return st;
}

bool samestamp(ControlRef c, const ConfigStamp& want) {
    ConfigStamp have{};
    uint32_t size = 0;
    if (GetControlProperty(c, creatorDAVA, tagConf, sizeof have, &size, &have) != noErr) return false;
    return size == sizeof have && have.kind == want.kind && have.width == want.width &&
           have.height == want.height && have.styleword == want.styleword &&
           have.tickmarks == want.tickmarks && have.autohilite == want.autohilite && have.icon == want.icon &&
           have.userprops == want.userprops;
}

// Where the spot's builder placed its control (a pop-up at its best width, a segmented control at its
// best size), else the spot's bounds; card coordinates.
Rect placedrect(const SpotRecord* s) {
    Rect b = spotbounds(s);
    const ControlRef control = controlof(s);
    uint32_t size = 0;
    Rect placed;
    if (IsValidControlHandle(control) &&
        GetControlProperty(control, creatorDAVA, tagPlac, sizeof placed, &size, &placed) == noErr &&
        size == sizeof placed) {
        OffsetRect(&placed, b.left, b.top);
        b = placed;
    }
    return b;
}

// The card rectangle of the spot's control (placedrect) in the window's coordinates.
Rect windowrect(const SpotRecord* s) {
    const WindRecord& c = mainglobals.appshell.currwind;
    Rect b = placedrect(s);
    OffsetRect(&b, int16_t(-GetControl32BitValue(c.horcontrol)),
               int16_t(-GetControl32BitValue(c.vercontrol)));
    return b;
}

void title(const SpotRecord* s, Str255 out) {
    out[0] = 0;
    if (!spothasflag(s, spotflagshowname)) return;
    const Handle h = spotname(s);
    if (!validhandle(h)) return;
    out[0] = uint8_t(std::min<Size>(GetHandleSize(h), 255));
    std::memcpy(out + 1, HandlePtr(h), out[0]);
}

bool sametitle(ControlRef c, const Str255 t) {
    Str255 have;
    GetControlTitle(c, have);
    if (have[0] != t[0]) return false;
    for (int i = 1; i <= t[0]; i++)
        if (std::tolower(have[i]) != std::tolower(t[i])) return false;
    return true;
}

void park(ControlRef c) {
    SetControlBounds(c, &kEmptyControlRect);
    HideControl(c);
}

bool browsing() {
    return mainglobals.appshell.currwind.thetool == kToolBrowse;
}

bool mayanimate() {
    const WindRecord& c = mainglobals.appshell.currwind;
    if (!browsing() || renderingown().printing) return false;
    const Handle w = c.windata;
    if (validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
        (peek32(HandlePtr(w), offsetof(WindObject, flags)) & winddontidlecontrols))
        return false;
    return mainglobals.appshell.idleControls != 0;
}

// Whether the window's live controls take idle time: the browse tool, idleControls set, its
// dontIdleControls clear, and nothing being printed.
bool idles(const WindRecord& w) {
    if (w.thetool != kToolBrowse || !mainglobals.appshell.idleControls || renderingown().printing)
        return false;
    const Handle d = w.windata;
    return !(validhandle(d) && GetHandleSize(d) >= Size(sizeof(WindObject)) &&
             (peek32(HandlePtr(d), offsetof(WindObject, flags)) & winddontidlecontrols));
}

// Whether the spot is an indeterminate bar or chasing arrows whose live control animates: shown, not
// parked, its 'anim' data not false (none: it animates).
bool throbs(const SpotRecord& s) {
    const int16_t kind = spottype(&s);
    if (spotkind(&s) != spotbutton || (kind != buttonindeterminatebar && kind != buttonchasingarrows))
        return false;
    const ControlRef c = controlof(&s);
    if (!IsValidControlHandle(c) || !IsControlVisible(c)) return false;
    Rect b;
    GetControlBounds(c, &b);
    if (EmptyRect(&b)) return false;
    uint8_t anim = 1;
    int32_t size = 0;
    GetControlData(c, 0, kControlAnimatingTag, 1, &anim, &size);
    return anim != 0;
}

// The animation's turn: the next frame, drawn in each animating spot of the windows that idle; armed
// again while one animates.
void stepthrobbers(TMTask* task) {
    RenderingOwn& own = renderingown();
    own.throbberframe++;
    struct Due {
        WindRecord window;
        Rect area;
    };
    std::vector<Due> due;
    bool any = false;
    WindowSeam& ws = windowseam();
    for (int16_t i = 0, n = ws.windowcount(); i < n; i++) {
        const WindRecord* w = ws.windowrecord(i);
        if (!w || !w->window || !idles(*w)) continue;
        for (const Handle spots : {w->cardspots, w->backspots}) {
            if (!validhandle(spots)) continue;
            for (int16_t k = 0, count = spotcount(spots); k < count; k++) {
                SpotRecord s;
                if (!getspotat(spots, k, &s) || !throbs(s)) continue;
                any = true;
                if (!IsWindowShown(w->window)) continue;
                Rect r;
                drawseam().calcspot(spots, k, &r);
                due.push_back({*w, r});
            }
        }
    }
    if (any) PrimeTime(task, kThrobberStepMs);
    for (const Due& d : due) drawseam().drawedit(&d.window, &d.area);
}

// Arms the animation's timer unless it waits already.
void armthrobbers() {
    OwnedTimeTask& t = renderingown().throbber;
    if (!t.installed) {
        t.task.tmAddr = stepthrobbers;
        InsTime(&t.task);
        t.installed = true;
    }
    if (!t.task.armed) PrimeTime(&t.task, kThrobberStepMs);
}

// Whether a new control takes the spot's font: one with a title, except a round button (which shows
// none), and a radio button always (its group's buttons have titles of their own).
bool takesfont(int16_t kind, const Str255 t) {
    return (t[0] && kind != buttonround) || kind == buttonradio;
}

// The kinds whose controls their builders make (ctlbuildRT, through the hook slot).
bool hasbuilder(int16_t kind) {
    return kind == buttonpush || kind == buttonbevel || kind == buttonpopupmenu || kind == buttontabs ||
           kind == buttondatabrowser || kind == buttonsegmented || kind == buttoncombobox ||
           kind == buttonsearchfield || kind == buttonprimarygroup || kind == buttonsecondarygroup;
}

// The kinds the card draws alone: they live on the card between draws and animate there, so that a
// widget over them would hide what the card shows (the same on the desktop as headless).
bool cardonly(int16_t kind) {
    return kind == buttonprogressbar || kind == buttonindeterminatebar || kind == buttonchasingarrows;
}

// Disposes the menu a pop-up or bevel button control holds.
void disposemenu(ControlRef control) {
    uint32_t menu = 0;
    int32_t size = 0;
    if (GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) != noErr ||
        size != sizeof menu || !IsValidMenu(menu))
        return;
    const uint32_t none = 0;
    SetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof none, &none);
    DisposeMenu(menu);
}

// The non-empty lines of the spot's "radioData", each cut to 255 bytes; empty without the property.
std::vector<std::string> radiolines(const SpotRecord* s) {
    std::vector<std::string> lines;
    Handle value = nilhandle;
    const Handle props = spotuserprops(s);
    if (!validhandle(props) ||
        prophandutil(props, reinterpret_cast<ConstStr255Param>("\x09radioData"), &value) ||
        !validhandle(value))
        return lines;
    std::string line;
    const auto flush = [&] {
        if (!line.empty()) lines.push_back(line.substr(0, 255));
        line.clear();
    };
    const uint8_t* p = HandlePtr(value);
    for (Size i = 0; i < GetHandleSize(value); i++) {
        if (p[i] == '\r' || p[i] == '\n' || p[i] == 0)
            flush();
        else
            line += char(p[i]);
    }
    flush();
    return lines;
}

bool equalnocase(const std::string& a, const Str255 b) {
    if (a.size() != b[0]) return false;
    for (size_t k = 0; k < a.size(); k++)
        if (std::tolower(uint8_t(a[k])) != std::tolower(b[k + 1])) return false;
    return true;
}

// A radio group of the lines: a classic radio button a line, on when the line is the title (case
// ignored), each with the control size and the spot's reference; then the group's value is the spot's
// currentValue. A member that cannot be made ends the list. 0 when the group cannot be made.
ControlRef makeradiogroup(const SpotRecord* s, const std::vector<std::string>& lines, const Str255 t,
                          uint32_t refcon) {
    const WindowRef window = mainglobals.appshell.currwind.window;
    const ControlRef group =
        NewControl(window, &kEmptyControlRect, std::string(reinterpret_cast<const char*>(t + 1), t[0]), false,
                   0, 0, 0, kControlRadioGroupProc, refcon);
    if (!group) return 0;
    const int16_t size = controlsize(s);
    int32_t made = 0;
    for (const std::string& line : lines) {
        const ControlRef b = NewControl(window, &kEmptyControlRect, line, false, equalnocase(line, t) ? 1 : 0,
                                        0, 2, kControlRadioButtonProc, 0);
        if (!b) break;
        SetControlData(b, 0, kControlSizeTag, sizeof size, &size);
        SetControlReference(b, refcon);
        EmbedControl(b, group);
        made++;
    }
    SetControl32BitMaximum(group, made);
    SetControl32BitValue(group, peek16(s, spotcontrolvalueoff));
    return group;
}

uint16_t membersof(ControlRef c) {
    uint16_t n = 0;
    if (GetControlProcID(c) != kControlRadioGroupProc || CountSubControls(c, &n) != noErr) return 0;
    return n;
}

bool animates(int16_t kind) {
    return kind == buttonprogressbar || kind == buttonindeterminatebar || kind == buttonchasingarrows ||
           kind == buttoncombobox || kind == buttonsearchfield;
}

// The kinds whose creation fails when their size cannot be set.
bool sizecounts(int16_t kind) {
    return kind == buttoncheckbox || kind == buttonslider || kind == buttondisclosure ||
           kind == buttonscrollbar || kind == buttonprogressbar || kind == buttonindeterminatebar;
}

}  // namespace

int16_t controlprocfor(int16_t kind, bool autohilite) {
    switch (kind) {
    case buttonnone224:
    case buttonnone227:
        return 0;
    case buttoncheckbox:
        return autohilite ? kControlCheckBoxAutoToggleProc : kControlCheckBoxProc;
    case buttonradio:
        return autohilite ? kControlRadioButtonAutoToggleProc : kControlRadioButtonProc;
    case buttonscrollbar:
        return kControlScrollBarLiveProc;
    case buttonlittlearrows:
        return kControlLittleArrowsProc;
    default:
        if (kind == buttonpush || kind < kFirstControlKind || kind > kLastControlKind || kind == 202 ||
            kind == 208)
            return kControlPushButtonProc;
        return int16_t(kControlNativeKindProcBase + kind);
    }
}

PreparedValues preparedvalues(const SpotRecord* s) {
    PreparedValues p;
    const int16_t kind = spottype(s);
    const bool hilite = spothasflag(s, spotflaghilite);
    p.minimum = peek16(s, spotcontrolminoff);
    p.maximum = peek16(s, spotcontrolmaxoff);
    p.value = clamped(s);
    switch (kind) {
    case buttonpush:
        p.value = hilite ? kPushHilitePart : 0;
        p.maximum = int16_t(spoticonid(s));
        break;
    case buttonradio:
    case buttoncheckbox:
        p.value = hilite ? (spothasflag(s, spotflagmixedvalue) ? 2 : 1) : 0;
        p.maximum = kToggleMaximum;
        break;
    case buttonbevel: {
        const int16_t b = getBevelBtnBehavior(spotbytes(s));
        if (spothasflag(s, spotflagautohilite) && b != kBevelToggle && b != kBevelSticky)
            p.value = 0;
        else
            p.value = hilite ? 1 : 0;
        break;
    }
    case buttonpopupmenu:
        p.hilitepart = 0;
        break;
    case buttonround:
        p.value = hilite ? kRoundMaximum : 0;
        p.maximum = kRoundMaximum;
        break;
    case buttondisclosuretriangle:
        p.hilitepart = 1;
        break;
    case buttontabs:
    case buttonsegmented:
        p.minimum = 1;
        p.value = std::min<int16_t>(std::max<int16_t>(peek16(s, spotcontrolvalueoff), 1), p.maximum);
        break;
    default:
        if (kind == 202 || kind == 208 || kind == buttonnone224 || kind == buttonnone227 ||
            kind < kFirstControlKind || kind > kLastControlKind) {
            p.value = 0;
            p.hilitepart = 1;
        }
        break;
    }
    return p;
}

ControlRef docontrolup(SpotRecord* spot, int16_t background) {
    if (!spot) return 0;
    const WindRecord& c = mainglobals.appshell.currwind;
    if (!c.window || !IsValidWindowRef(c.window)) return 0;
    const int16_t kind = spottype(spot);
    if (!isversion4spot(spotbytes(spot))) make4spot(spotbytes(spot));
    // Tabs and segmented controls count their parts from 1.
    if (kind == buttontabs || kind == buttonsegmented) poke16(spot, spotcontrolminoff, 1);
    const bool autoh = spothasflag(spot, spotflagautohilite);
    // A radio button with usable "radioData" is a radio group of its lines.
    const std::vector<std::string> radio =
        kind == buttonradio ? radiolines(spot) : std::vector<std::string>();
    const int16_t proc = radio.empty() ? controlprocfor(kind, autoh) : kControlRadioGroupProc;
    if (!proc) return 0;
    const bool built = hasbuilder(kind);
    Str255 t;
    title(spot, t);
    const ConfigStamp stamp = stampof(spot);
    ControlRef control = controlof(spot);
    // A control of another window, of another look or built from other settings is made anew (a
    // builder's control has the definition its settings give, which the stamp covers).
    if (IsValidControlHandle(control) &&
        (GetControlOwner(control) != c.window || (!built && GetControlProcID(control) != proc) ||
         !samestamp(control, stamp))) {
        disposemenu(control);
        disposecontent(control);
        DisposeControl(control);
        control = 0;
        setcontrolof(spot, 0);
    }
    const bool refresh = IsValidControlHandle(control);
    Rect r = windowrect(spot);
    PreparedValues p = preparedvalues(spot);
    if (refresh) {
        if (!sametitle(control, t)) SetControlTitle(control, t);
        // The font may have changed since the control was made.
        if (takesfont(kind, t)) setcontrolfont(spot);
        SetControlBounds(control, &r);
        if (animates(kind)) {
            const uint8_t on = mayanimate() ? 1 : 0;
            SetControlProperty(control, creatorDAVA, tagAnim, 1, &on);
            if (on) setWindowHasIdlersFlag(c.window, 1);
        }
    } else if (built) {
        // The builder works on the spot: it may write its values and range, and its rectangle for the
        // control (kept on the control); the spot keeps its own rectangle.
        const int32_t id = spotid(spot);
        const Rect kept = spotbounds(spot);
        const int16_t dirty = getdirtyflag();
        control = mainglobals.hooks.spotlive.buildcontrol(spot);
        const Rect placed = spotbounds(spot);
        setspotbounds(spot, kept);
        setdirtyflag(dirty);
        if (!control) return 0;
        SetControlReference(control, uint32_t(background ? -id : id));
        setcontrolof(spot, control);
        if (takesfont(kind, t)) setcontrolfont(spot);
        if (!EqualRect(&placed, &kept)) {
            // Kept from the spot's top-left corner, so that it follows the spot when it moves.
            Rect from = placed;
            OffsetRect(&from, int16_t(-kept.left), int16_t(-kept.top));
            SetControlProperty(control, creatorDAVA, tagPlac, sizeof from, &from);
        }
        r = windowrect(spot);
        p = preparedvalues(spot);
        const Handle list = mainglobals.rendering.pass.drawlist;
        SetControlProperty(control, creatorDAVA, tagSHnd, sizeof list, &list);
        SetControlProperty(control, creatorDAVA, tagSpID, sizeof id, &id);
        SetControlProperty(control, creatorDAVA, tagConf, sizeof stamp, &stamp);
    } else {
        const int32_t id = spotid(spot);
        control = !radio.empty() ? makeradiogroup(spot, radio, t, uint32_t(background ? -id : id))
                                 : NewControl(c.window, &kEmptyControlRect,
                                              std::string(reinterpret_cast<const char*>(t + 1), t[0]), false,
                                              p.value, p.minimum, std::max(p.minimum, p.maximum), proc,
                                              uint32_t(background ? -id : id));
        if (!control) return 0;
        setcontrolof(spot, control);
        if (takesfont(kind, t)) setcontrolfont(spot);
        // A round button shows an icon family only; an image well any content its type names.
        const int16_t contenttype = hascontentype(spotbytes(spot)) ? getContentType(spotbytes(spot)) : 0;
        if (kind == buttonimagewell || (kind == buttonround && (contenttype == 0 || contenttype == 5)))
            setspotcontent(spot, control, contenttype);
        if (hasize(spotbytes(spot))) {
            const int16_t size = controlsize(spot);
            if (SetControlData(control, 0, kControlSizeTag, 2, &size) != noErr && sizecounts(kind)) {
                DisposeControl(control);
                return 0;
            }
        }
        // The widget the control shows as on the desktop, for the kinds whose definition keeps their
        // kind (proc id kControlNativeKindProcBase + kind).
        const int16_t look = !cardonly(kind) && !IsNativeControlProc(proc)
                                 ? mainglobals.hooks.spotlive.controllook(spot)
                                 : int16_t(0);
        if (look) SetControlData(control, 0, kControlLookTag, sizeof look, &look);
        setcontrolof(spot, control);
        SetControlBounds(control, &r);
        const Handle list = mainglobals.rendering.pass.drawlist;
        SetControlProperty(control, creatorDAVA, tagSHnd, sizeof list, &list);
        SetControlProperty(control, creatorDAVA, tagSpID, sizeof id, &id);
        SetControlProperty(control, creatorDAVA, tagConf, sizeof stamp, &stamp);
        // Chasing arrows draw over the window's theme background.
        if (kind == buttonchasingarrows) InstallControlDrawHandler(control, PdrawRTsetidlerBGproc, nullptr);
    }
    // An autoBackground control (and each button of its radio group) takes its background from the
    // spot it lies on; in a metal window every control draws with the erase the colour procedure chose.
    const ControlColorProcPtr colorproc =
        spothasflag(spot, spotflagautobackground) ? Pfindbehindcolor : ControlColorProcPtr(nullptr);
    SetControlColorProc(control, colorproc);
    for (uint16_t k = 1, n = membersof(control); k <= n; k++) {
        ControlRef member = 0;
        if (GetIndexedSubControl(control, k, &member) == noErr) SetControlColorProc(member, colorproc);
    }
    uint32_t metalsize = 0;
    int16_t metal = 0;
    if (IsMetalWindow(c.window) &&
        GetControlProperty(control, creatorDAVA, tagMetl, sizeof metal, &metalsize, &metal) != noErr) {
        InstallControlDrawHandler(control, PdrawRTDrawMetalWindowControl, nullptr);
        metal = 1;
        SetControlProperty(control, creatorDAVA, tagMetl, sizeof metal, &metal);
    }
    if (kind == buttonpush && spothasflag(spot, spotflagdefault) && !renderingown().effectrunning)
        SetPushButtonDefaultState(control, 1);
    if (kind == buttondisclosuretriangle)
        SetControlData(control, kTriangleLastPart, kControlTriangleLastValueTag, 2, &p.value);
    const uint16_t members = membersof(control);
    const bool ownvalue = kind == buttonpopupmenu || kind == buttoncombobox || kind == buttonsearchfield ||
                          (kind == buttonbevel && autoh) || members;
    if (!ownvalue) {
        SetControl32BitMinimum(control, p.minimum);
        SetControl32BitMaximum(control, std::max(p.minimum, p.maximum));
        SetControl32BitValue(control, p.value);
    }
    if (kind == buttonscrollbar) {
        const int16_t view = peek16(spot, spotviewsizeoff);
        SetControlViewSize(control, view ? view : kDefaultViewSize);
    }
    if (kind == buttonpush || kind == buttonbevel || kind == buttonround || kind == buttonimagewell)
        HiliteControl(control, spothasflag(spot, spotflaghilite) ? p.hilitepart : int16_t(0));
    const bool disabled = spothasflag(spot, spotflagdisabled);
    for (uint16_t k = 0; k <= members; k++) {
        ControlRef one = control;
        if (k && GetIndexedSubControl(control, k, &one) != noErr) continue;
        if (disabled)
            HiliteControl(one, kControlInactivePart);
        else if (!IsControlActive(one))
            ActivateControl(one);
    }
    if (spothasflag(spot, spotflagvisible)) SetControlBounds(control, &r);
    if (members) mapRadioGroupMembers(spot, members, &r);
    if (mainglobals.rendering.pass.capturing || background || !c.theback)
        ShowControl(control);
    else
        HideControl(control);
    SetControlProperty(control, creatorDAVA, tagRect, sizeof r, &r);
    if (kind == buttonindeterminatebar || kind == buttonchasingarrows) armthrobbers();
    return control;
}

void docontroldown(SpotRecord* spot) {
    if (!spot || !isversion4spot(spotbytes(spot))) return;
    const ControlRef control = controlof(spot);
    if (!IsValidControlHandle(control) || !GetControlOwner(control)) return;
    const WindRecord& c = mainglobals.appshell.currwind;
    const int16_t kind = spottype(spot);
    const Rect r = windowrect(spot);
    uint8_t off = 0;
    switch (kind) {
    case buttonpush: {
        const CGrafPtr port = GetWindowPort(GetControlOwner(control));
        const bool live = browsing() && !renderingown().effectrunning && spothasflag(spot, spotflagdefault) &&
                          (!port || GetPortPenVisibility(port) == 0);
        // Its drawn bounds, grown by 2 at the right and bottom, where they stand in the window (the
        // scroll bars are there).
        Rect d;
        lowcalc(spot, &d);
        d.right = int16_t(d.right + 2), d.bottom = int16_t(d.bottom + 2);
        const Rect card = spotbounds(spot);
        OffsetRect(&d, int16_t(r.left - card.left), int16_t(r.top - card.top));
        if (live && !touchesScrollbar(&c, &d)) {
            SetControlBounds(control, &r);
            return;
        }
        park(control);
        SetControlData(control, 0, kControlPushButtonDefaultTag, 1, &off);
        return;
    }
    case buttonpopupmenu:
        dumpspotcontrol(spot);
        return;
    case buttonbevel:
    case buttonround:
    case buttontabs:
    case buttonimagewell:
        park(control);
        return;
    case buttoncombobox:
    case buttonsearchfield: {
        // A text control stays live while it holds the window's keyboard focus (typing goes to it);
        // without the focus it is hidden where it stands.
        ControlRef focus = 0;
        GetKeyboardFocus(GetControlOwner(control), &focus);
        if (!controlWantsIdle(spotbytes(spot)) || focus != control) HideControl(control);
        return;
    }
    default:
        if (controlWantsIdle(spotbytes(spot)) && !touchesScrollbar(&c, &r)) return;
        park(control);
        if (kind == buttonradio) {
            uint16_t count = 0;
            CountSubControls(control, &count);
            if (count) mapRadioGroupMembers(spot, count, &kEmptyControlRect);
        }
        return;
    }
}

void dumpspotcontrol(SpotRecord* spot) {
    if (!spot || !isversion4spot(spotbytes(spot))) return;
    const ControlRef control = controlof(spot);
    if (!control) return;
    if (!IsValidControlHandle(control)) {
        setcontrolof(spot, 0);
        return;
    }
    if (control == mainglobals.functions.trackedcontrol) {
        docontroldown(spot);
        docontrolup(spot, int32_t(GetControlReference(control)) < 0);
        mainglobals.rendering.trackedrebuilt = 1;
        return;
    }
    const WindowRef owner = GetControlOwner(control);
    park(control);
    if (spottype(spot) != buttonpopupmenu && IsValidWindowRef(owner)) {
        const Rect r = windowrect(spot);
        InvalWindowRect(owner, &r);
    }
    setcontrolof(spot, 0);
    // The menu of a pop-up or bevel button goes with its control.
    disposemenu(control);
    disposecontent(control);
    DisposeControl(control);
}

void putdowncontrols(Handle spots) {
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotbutton || !isversion4spot(spotbytes(&s)))
            continue;
        const ControlRef control = controlof(&s);
        if (!control) continue;
        if (IsValidControlHandle(control)) {
            const int16_t kind = spottype(&s);
            // The toggles and the push and round buttons show their hilite, not their stored value.
            if ((kind != buttoncheckbox && kind != buttonradio && kind != buttonpush &&
                 kind != buttonround) ||
                membersof(control)) {
                poke16(&s, spotcontrolminoff, int16_t(GetControl32BitMinimum(control)));
                poke16(&s, spotcontrolmaxoff, int16_t(GetControl32BitMaximum(control)));
                poke16(&s, spotcontrolvalueoff, int16_t(GetControl32BitValue(control)));
            }
        }
        const ControlRef tracked = mainglobals.functions.trackedcontrol;
        if (control == tracked) mainglobals.functions.trackedcontrol = 0;
        dumpspotcontrol(&s);
        if (control == tracked) mainglobals.functions.trackedcontrol = tracked;
        putspotat(spots, i, &s);
    }
}

void mapRadioGroupMembers(const SpotRecord* spot, uint16_t count, const Rect* r) {
    const ControlRef group = controlof(spot);
    if (!count || !r || !IsValidControlHandle(group)) return;
    const int16_t m = std::max<int16_t>(int16_t(spottextsize(spot) + kRowPad), kRowHeight);
    const int16_t height = int16_t(r->bottom - r->top), width = int16_t(r->right - r->left);
    const bool shown = !EmptyRect(r);
    GrafPtr port = 0;
    GetPort(&port);
    const int16_t depth = port ? GetPixDepth(GetPortPixMap(port)) : int16_t(0);
    const auto place = [&](ControlRef b, Rect at) {
        SectRect(&at, r, &at);
        if (!shown) at = *r;
        SetControlBounds(b, &at);
        if (shown)
            ShowControl(b);
        else
            HideControl(b);
        // The group's background for the depth it is drawn at.
        SetUpControlBackground(group, depth, true);
    };
    if (height > m * 9 / 5) {
        const int16_t step = std::max<int16_t>(int16_t((height - m) / std::max<int>(count - 1, 1)), 0);
        for (uint16_t i = 1; i <= count; i++) {
            ControlRef b = 0;
            if (GetIndexedSubControl(group, i, &b) != noErr) continue;
            const int16_t top = int16_t(r->top + (i - 1) * step);
            place(b, Rect{top, r->left, int16_t(top + m), r->right});
        }
        return;
    }
    // Side by side: each button at its best width, the spare width shared out between them.
    int32_t sum = 0;
    const auto best = [&](ControlRef b) {
        Rect want{};
        GetBestControlRect(b, &want, nullptr);
        return int16_t(want.right - want.left);
    };
    for (uint16_t i = 1; i <= count; i++) {
        ControlRef b = 0;
        if (GetIndexedSubControl(group, i, &b) == noErr) sum += best(b);
    }
    const int16_t gap = count > 1 ? int16_t((width - sum) / (count - 1)) : int16_t(0);
    int16_t left = r->left;
    for (uint16_t i = 1; i <= count; i++) {
        ControlRef b = 0;
        if (GetIndexedSubControl(group, i, &b) != noErr) continue;
        const int16_t right = std::min<int16_t>(int16_t(left + best(b) + gap), r->right);
        place(b, Rect{r->top, left, r->bottom, right});
        left = right;
    }
}

// ---- window-wide hiding and idle animation ----

namespace {

constexpr int16_t kSquashedPopupHeight = 20;

// Reads spot i of the list and answers whether its control counts for the window-wide operations: a
// version-4 button with a control that is not the one a click is tracking. A control the platform lost
// is forgotten and the spot put back without it.
bool countingspotat(Handle spots, int16_t i, SpotRecord* s) {
    if (!getspotat(spots, i, s)) return false;
    if (spotkind(s) != spotbutton || !isversion4spot(spotbytes(s))) return false;
    const ControlRef c = controlof(s);
    if (!c || c == mainglobals.functions.trackedcontrol) return false;
    if (!IsValidControlHandle(c)) {
        setcontrolof(s, 0);
        putspotat(spots, i, s);
        return false;
    }
    return true;
}

bool showsall(const WindRecord& w) {
    const Handle d = w.windata;
    return validhandle(d) && GetHandleSize(d) >= Size(sizeof(WindObject)) &&
           (peek32(HandlePtr(d), offsetof(WindObject, flags)) & windshowinvisibles);
}

// Hides the counting controls of the list; whether any was hidden.
bool squashlist(Handle spots) {
    bool hid = false;
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!countingspotat(spots, i, &s)) continue;
        const ControlRef c = controlof(&s);
        Rect b;
        GetControlBounds(c, &b);
        const int16_t kind = spottype(&s);
        if (EmptyRect(&b) && kind != buttonradio) continue;
        if (kind == buttoncombobox || kind == buttonsearchfield) {
            HideControl(c);
        } else if (kind == buttonpopupmenu) {
            const Rect sb = spotbounds(&s);
            const Rect strip{kEmptyControlRect.top, kEmptyControlRect.left,
                             int16_t(kEmptyControlRect.top + kSquashedPopupHeight),
                             int16_t(kEmptyControlRect.left + (sb.right - sb.left))};
            SetControlBounds(c, &strip);
            HideControl(c);
        } else {
            park(c);
            uint16_t members = 0;
            if (kind == buttonradio && CountSubControls(c, &members) == noErr && members)
                mapRadioGroupMembers(&s, members, &kEmptyControlRect);
        }
        hid = true;
    }
    return hid;
}

}  // namespace

void SquashControls(WindowRef window) {
    if (!window) return;
    WindRecord& c = mainglobals.appshell.currwind;
    WindRecord saved = c;
    const bool swapped = c.window != window;
    if (swapped) {
        WindowSeam& ws = windowseam();
        const WindRecord* found = nullptr;
        for (int16_t i = 0; i < ws.windowcount() && !found; i++) {
            const WindRecord* r = ws.windowrecord(i);
            if (r && r->window == window) found = r;
        }
        if (!found) return;
        c = *found;
    }
    if (squashlist(c.cardspots) && c.path)
        checkerr(changevir(c.path, c.cardid), "controlsRT", "SquashControls", __LINE__);
    if (squashlist(c.backspots) && c.path)
        checkerr(changevir(c.path, c.backid), "controlsRT", "SquashControls", __LINE__);
    if (swapped) c = saved;
}

void UnsquashDefaults(const WindRecord* record, bool invalidate) {
    if (!record || !record->window || mainglobals.appshell.windcount == 0 ||
        mainglobals.appshell.activationredraw)
        return;
    const CGrafPtr port = GetWindowPort(record->window);
    Rect pb{};
    if (port) GetPortBounds(port, &pb);
    const bool all = showsall(*record);
    for (int list = 0; list < 2; list++) {
        const Handle spots = list ? record->backspots : record->cardspots;
        if (!validhandle(spots)) continue;
        const int16_t n = spotcount(spots);
        for (int16_t i = 0; i < n; i++) {
            SpotRecord s;
            if (!getspotat(spots, i, &s)) continue;
            if (!spothasflag(&s, spotflagvisible) && !all) continue;
            if (!controlWantsIdle(spotbytes(&s)) || controlof(&s) == mainglobals.functions.trackedcontrol)
                continue;
            if (!IsValidControlHandle(controlof(&s))) {
                setcontrolof(&s, 0);
                docontrolup(&s, list == 1);
                putspotat(spots, i, &s);
                if (!IsValidControlHandle(controlof(&s))) continue;
            }
            // Controls live in window coordinates: the spot's card rectangle less the scroll,
            // whatever the port's origin is now.
            const ControlRef ctl = controlof(&s);
            const Rect r = windowrect(&s);
            if (spottype(&s) != buttonrelevancebar && touchesScrollbar(record, &r)) continue;
            if (spottype(&s) == buttonpush && spothasflag(&s, spotflagdefault) &&
                !renderingown().effectrunning && record->thetool == kToolBrowse)
                SetPushButtonDefaultState(ctl, 1);
            SetControlBounds(ctl, &r);
            if (list == 1 || !record->theback)
                ShowControl(ctl);
            else
                HideControl(ctl);
            if (invalidate && spottype(&s) != buttonnone224) {
                Rect back = r;
                OffsetRect(&back, pb.left, pb.top);
                InvalWindowRect(record->window, &back);
            }
        }
    }
}

void SquashThrobbers(const WindRecord* record) {
    if (!record) return;
    const bool all = showsall(*record);
    for (const Handle spots : {record->cardspots, record->backspots}) {
        const int16_t n = spotcount(spots);
        for (int16_t i = 0; i < n; i++) {
            SpotRecord s;
            if (!countingspotat(spots, i, &s)) continue;
            if (!spothasflag(&s, spotflagvisible) && !all) continue;
            const ControlRef c = controlof(&s);
            const int16_t kind = spottype(&s);
            if (kind == buttoncombobox || kind == buttonsearchfield) {
                HideControl(c);
            } else if (!spothasflag(&s, spotflagdefault)) {
                Rect b;
                GetControlBounds(c, &b);
                if (!EmptyRect(&b)) park(c);
            }
        }
    }
}

void setcontrolidle(Handle spots, bool on) {
    if (renderingown().printing) return;
    const uint8_t flag = on ? 1 : 0;
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotbutton || spottype(&s) == buttonpush) continue;
        if (controlWantsIdle(spotbytes(&s))) SetControlData(controlof(&s), 0, kControlAnimatingTag, 1, &flag);
    }
    if (on) armthrobbers();
}

uint16_t throbberframe() {
    return renderingown().throbberframe;
}

bool drawradiogroup(const SpotRecord* spot, const ThemeControlInfo* info) {
    const ControlRef group = controlof(spot);
    const uint16_t members = membersof(group);
    if (!members || !info) return false;
    // The members lie in window coordinates; the card is drawn in its own.
    const Rect card = spotbounds(spot), window = windowrect(spot);
    const int16_t dv = int16_t(card.top - window.top), dh = int16_t(card.left - window.left);
    for (uint16_t k = 1; k <= members; k++) {
        ControlRef b = 0;
        if (GetIndexedSubControl(group, k, &b) != noErr || !IsControlVisible(b)) continue;
        Rect at;
        GetControlBounds(b, &at);
        OffsetRect(&at, dh, dv);
        Str255 t;
        GetControlTitle(b, t);
        ThemeControlInfo one = *info;
        one.title = t;
        one.mixed = false;
        one.minimum = 0, one.maximum = 2;
        one.value = GetControl32BitValue(b);
        if (one.state == kThemeStatePressed) one.state = kThemeStateActive;
        DrawThemeControl(kThemeControlRadio, &at, &one);
    }
    return true;
}

void CalculateOurOwnControlRect(ControlRef control, Rect* r, int16_t font, int16_t size) {
    *r = Rect{};
    if (!IsValidControlHandle(control)) return;
    const int16_t proc = GetControlProcID(control);
    const bool menukind = proc == kControlPopupButtonProc || (proc >= kControlBevelButtonSmallBevelProc &&
                                                              proc <= kControlBevelButtonLargeBevelProc);
    Str255 t;
    GetControlTitle(control, t);
    uint32_t menu = 0;
    int32_t got = 0;
    if (menukind &&
        (GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &got) != noErr ||
         !IsValidMenu(menu)))
        menu = 0;
    if (menukind && t[0] && (!menu || CountMenuItems(menu) == 0)) {
        // A menu of the title alone measures the button.
        if (!menu) {
            MenuID id = kFirstControlMenuID;
            while (GetMenuHandle(id) && id < INT16_MAX) id++;
            menu = NewMenu(id, t);
        }
        if (menu && CountMenuItems(menu) == 0) {
            AppendMenu(menu, t);
            SetMenuItemText(menu, 1, t);
            const uint32_t m = menu;
            SetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof m, &m);
        }
    }
    Rect best{};
    {
        const SavedTextStyle kept;
        TextFont(font);
        TextSize(size);
        if (menu) CheckMenuItem(menu, 1, true);
        GetBestControlRect(control, &best, nullptr);
        if (menu) CheckMenuItem(menu, 1, false);
    }
    *r = best;
    r->right = int16_t(r->left + std::max<int16_t>(kMinControlWidth, int16_t(best.right - best.left)));
}

int16_t browsercolumns(const SpotRecord* spot, ThemeBrowserColumn* columns, Str255* titles, int16_t room) {
    const ControlRef browser = controlof(spot);
    if (GetControlProcID(browser) != kControlDataBrowserProc) return 0;
    int16_t n = 0;
    // A column's data: title, property, type, flags, minimum and maximum widths, justification.
    constexpr size_t kFields = 7, kJustField = 6;
    for (int16_t k = 1; n < room; k++) {
        const std::string text = GetControlDataText(browser, k, kControlDataBrowserColumnTag);
        if (text.empty()) break;
        const std::vector<std::string> f = SplitAtTabs(text);
        if (f.size() < kFields) break;
        const size_t len = std::min<size_t>(f[0].size(), 255);
        titles[n][0] = uint8_t(len);
        std::memcpy(titles[n] + 1, f[0].data(), len);
        int16_t width = 0;
        GetDataBrowserListViewColumnWidth(browser, k, &width);
        columns[n] = ThemeBrowserColumn{titles[n], width, int16_t(std::atoi(f[kJustField].c_str()))};
        n++;
    }
    return n;
}

namespace {

struct ContentRecord {
    int16_t kind = 0;
    Handle handle;
};

bool readcontent(ControlRef control, ContentRecord* out) {
    uint8_t bytes[6] = {};
    int32_t size = 0;
    if (GetControlData(control, 0, kControlContentTag, sizeof bytes, bytes, &size) != noErr ||
        size != sizeof bytes)
        return false;
    std::memcpy(&out->kind, bytes, 2);
    std::memcpy(&out->handle.id, bytes + 2, 4);
    return out->kind != 0 && validhandle(out->handle);
}

void writecontent(ControlRef control, int16_t kind, Handle handle) {
    uint8_t bytes[6];
    std::memcpy(bytes, &kind, 2);
    std::memcpy(bytes + 2, &handle.id, 4);
    SetControlData(control, 0, kControlContentTag, sizeof bytes, bytes);
}

// The icon family of the id: the project's or the shared project's, else the application's 'icns'
// resource of its low 16 bits.
Handle iconfamily(int32_t id) {
    IconFamilyRef family = nilhandle;
    if (geticns(id, &family)) return family;
    const Handle res = GetChainResource(FourCC("icns"), int16_t(id & 0xFFFF));
    if (!res) return nilhandle;
    const int16_t ok = icnsfromdata(res, &family);
    DisposeHandle(res);
    return ok ? family : nilhandle;
}

}  // namespace

void setspotcontent(const SpotRecord* spot, ControlRef control, int16_t contenttype) {
    if (!spot || !IsValidControlHandle(control)) return;
    disposecontent(control);
    const int32_t icon = spoticonid(spot);
    if (!icon) return;
    int16_t kind = 0;
    Handle content = nilhandle;
    switch (contenttype) {
    case 0:
    case 5:
        content = iconfamily(icon), kind = kControlContentIconRef;
        break;
    case 1:
        content = iconfamily(icon), kind = kControlContentIconSuiteHandle;
        break;
    case 2: {
        kind = kControlContentCIconHandle;
        if (getcicon(icon, &content)) break;
        const Handle res = GetChainResource(FourCC("cicn"), int16_t(icon & 0xFFFF));
        if (res) {
            if (!handtocicon(res, &content)) content = nilhandle;
            DisposeHandle(res);
        }
        break;
    }
    case 3: {
        kind = kControlContentPictHandle;
        content = GetChainResource(FourCC("PICT"), int16_t(icon & 0xFFFF));
        Rect f;
        if (content) QDGetPictureBounds(content, &f);
        if (content && (f.left > f.right || f.top > f.bottom)) {
            if (f.left > f.right) f.left = f.right;
            if (f.top > f.bottom) f.top = f.bottom;
            QDSetPictureBounds(content, &f);
        }
        break;
    }
    case 4:
        kind = kControlContentPictHandle;
        content = GetIconAsPICT(spot);
        if (!content) content = GetIconResourceAsPICT(spot);
        break;
    default:
        break;
    }
    if (content) writecontent(control, kind, content);
    const Rect b = spotbounds(spot);
    if (content) setcontentimage(control, &b);
}

void disposecontent(ControlRef control) {
    ContentRecord c;
    if (!IsValidControlHandle(control) || !readcontent(control, &c)) return;
    writecontent(control, 0, nilhandle);
    SetControlData(control, 0, kControlContentImageTag, 0, nullptr);
    if (c.kind == kControlContentPictHandle)
        KillPicture(c.handle);
    else
        DisposeHandle(c.handle);
}

bool contentgraphic(ControlRef control, IconImage* image, PicHandle* picture) {
    ContentRecord c;
    if (!image || !picture || !IsValidControlHandle(control) || !readcontent(control, &c)) return false;
    switch (c.kind) {
    case kControlContentIconSuiteHandle:
    case kControlContentIconRef: {
        const uint8_t* data = HandlePtr(c.handle);
        return DecodeIconFamily(data, int32_t(GetHandleSize(c.handle)), kIconPictSide, image) == noErr;
    }
    case kControlContentCIconHandle:
        *image = ciconimage(c.handle);
        return image->width > 0;
    case kControlContentPictHandle:
        *picture = c.handle;
        return true;
    default:
        return false;
    }
}

namespace {

// Disposes of the control of the list's spot at the index when `all` or its kind is rebuilt from its
// items; optionally the spot is invalidated first.
void flushspot(Handle list, int16_t index, bool all, bool invalidate) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    if (invalidate) invalspot(list, index);
    if (spotkind(&s) != spotbutton || !isversion4spot(spotbytes(&s)) || !controlof(&s)) return;
    const int16_t kind = spottype(&s);
    if (!all && kind != buttontabs && kind != buttonpopupmenu) return;
    dumpspotcontrol(&s);
    putspotat(list, index, &s);
}

void flushlist(Handle list, bool all, bool invalidate) {
    if (!validhandle(list)) return;
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) flushspot(list, i, all, invalidate);
}

// The redraw after a flush: the pen level when the window's pen is hidden, else 0 after the redraw.
int16_t redrawafter(const ObjectDescriptor* desc) {
    if (!desc->wind.window || !IsValidWindowRef(desc->wind.window)) return 0;
    const CGrafPtr port = GetWindowPort(desc->wind.window);
    const int16_t pen = port ? GetPortPenVisibility(port) : int16_t(0);
    if (pen < 0) return pen;
    fieldseam().drawread(desc);
    return 0;
}

// Makes the object's window the current one, and its port the current port, for the scope.
struct InObjectWindow {
    CGrafPtr port = 0;
    GDHandle device{};
    const WindRecord wind = mainglobals.appshell.currwind;
    explicit InObjectWindow(const ObjectDescriptor* desc) {
        GetGWorld(&port, &device);
        mainglobals.appshell.currwind = desc->wind;
        SetPort(GetWindowPort(desc->wind.window));
    }
    ~InObjectWindow() {
        mainglobals.appshell.currwind = wind;
        SetGWorld(port, device);
    }
    InObjectWindow(const InObjectWindow&) = delete;
    InObjectWindow& operator=(const InObjectWindow&) = delete;
};

// Flushes the spot's control and builds it again from the spot as it now stands (read into `s`);
// the new control, or 0.
ControlRef rebuildcontrol(const ObjectDescriptor* desc, SpotRecord* s) {
    flushspot(desc->spotlist, desc->spotindex, true, true);
    getspotat(desc->spotlist, desc->spotindex, s);
    const Handle drawn = mainglobals.rendering.pass.drawlist;
    mainglobals.rendering.pass.drawlist = desc->spotlist;
    const ControlRef c = docontrolup(s, desc->spotlist == desc->wind.backspots);
    mainglobals.rendering.pass.drawlist = drawn;
    return c;
}

}  // namespace

int16_t lowflush(const ObjectDescriptor* desc, bool all) {
    if (!desc) return 0;
    switch (desc->kind) {
    case kObjectWindow:
        flushlist(desc->wind.cardspots, all, false);
        flushlist(desc->wind.backspots, all, false);
        return redrawafter(desc);
    case kObjectCard:
    case kObjectBackground:
        flushlist(desc->kind == kObjectCard ? desc->wind.cardspots : desc->wind.backspots, all, true);
        return redrawafter(desc);
    default: {
        if (!desc->wind.window || !IsValidWindowRef(desc->wind.window)) return 0;
        const InObjectWindow in(desc);
        flushspot(desc->spotlist, desc->spotindex, all, true);
        SpotRecord s;
        if (getspotat(desc->spotlist, desc->spotindex, &s) &&
            (spothasflag(&s, spotflagvisible) || showsall(desc->wind)))
            fieldseam().drawread(desc);
        return 0;
    }
    }
}

int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds) {
    if (!desc || !bounds || desc->kind != kObjectSpot || !desc->wind.window ||
        !IsValidWindowRef(desc->wind.window))
        return kMagicNotRebuilt;
    SpotRecord s;
    if (!getspotat(desc->spotlist, desc->spotindex, &s) || spotkind(&s) != spotbutton ||
        !isversion4spot(spotbytes(&s)))
        return kMagicNotRebuilt;
    const int16_t kind = spottype(&s);
    if (kind == buttonpopupmenu) return kMagicNotRebuilt;
    // A combo box or search field keeps its live control, with what is being typed into it.
    const bool text = kind == buttoncombobox || kind == buttonsearchfield;
    const ControlRef live = controlof(&s);
    if (text && (!IsValidControlHandle(live) || GetControlOwner(live) != desc->wind.window))
        return kMagicNotRebuilt;
    const InObjectWindow in(desc);
    int16_t answer = kMagicNotRebuilt;
    if (text) {
        mainglobals.hooks.spotlive.replaceitems(&s, live);
        // Stamped with the settings it now shows, so that the next draw refreshes it.
        const ConfigStamp stamp = stampof(&s);
        SetControlProperty(live, creatorDAVA, tagConf, sizeof stamp, &stamp);
        answer = kMagicItemsReplaced;
    } else if (rebuildcontrol(desc, &s)) {
        *bounds = placedrect(&s);
        docontroldown(&s);
        answer = kMagicBuiltAt;
    }
    putspotat(desc->spotlist, desc->spotindex, &s);
    return answer;
}

bool controlwidth(const ObjectDescriptor* desc, int16_t* width) {
    *width = 0;
    if (!desc || desc->kind != kObjectSpot || !desc->wind.window || !IsValidWindowRef(desc->wind.window))
        return false;
    SpotRecord s;
    if (!getspotat(desc->spotlist, desc->spotindex, &s) || !isversion4spot(spotbytes(&s))) return false;
    const InObjectWindow in(desc);
    const ControlRef c = rebuildcontrol(desc, &s);
    if (c) {
        // The font user properties settle the spot's font and size (an "aquaFont" names both).
        ControlFontStyleRec r{int16_t(kControlUseFontMask | kControlUseSizeMask), spottextfont(&s),
                              spottextsize(&s), 0};
        OverrideControlFont(&s, &r);
        Rect best{};
        CalculateOurOwnControlRect(c, &best, spottextfont(&s), spottextsize(&s));
        *width = int16_t(best.right - best.left);
        docontroldown(&s);
        putspotat(desc->spotlist, desc->spotindex, &s);
    }
    return *width > 0;
}

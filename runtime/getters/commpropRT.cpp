// The common properties of the selected spots (see commpropRT.h).
#include "runtime/getters/commpropRT.h"

#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/functions/sysfunRT.h"

#include <cstring>
#include <span>
#include <string_view>
#include <string>

namespace {

// The kinds among the selected spots, as the mask `workgroup` keeps them.
constexpr int16_t kGroupButtons = 1, kGroupFields = 2, kGroupGraphics = 4;

// The state of one call: the spot list examined, its count, the kinds mask and the text being built.
struct Work {
    Handle workspots{};
    int16_t workcount = 0;
    int16_t workgroup = 0;
    std::string worktext;
    Handle headata{};
};

// Which selections a rule applies to.
enum class Group : uint8_t { any, buttons, fields, graphics, nobutton, nofield, nographic };

// What a selected spot does for a rule: it takes part, it ends the rule (no line), or it is passed over.
enum class Takes : uint8_t { yes, ends, passed };

using Qualify = Takes (*)(const SpotBytes& s);
using Extract = int64_t (*)(const SpotBytes& s, const Work& w);
using Name = std::string (*)(const SpotBytes& first, int64_t value);

struct Rule {
    const char* name;
    Group group;
    Qualify qualify;  // nullptr: every selected spot takes part
    Extract value;
    Name write;  // nullptr: a number; see the writers below
    bool flag;   // written as true or false
};

Takes when(bool ok) {
    return ok ? Takes::yes : Takes::ends;
}

bool native(const SpotBytes& s) {
    return isversion4spot(s.b) != 0;
}

template <int32_t Bit> int64_t flagbitof(const SpotBytes& s, const Work&) {
    return (s.flags() & Bit) != 0;
}
template <size_t Off> int64_t word16(const SpotBytes& s, const Work&) {
    return s.w16(Off);
}
template <size_t Off> int64_t byte1(const SpotBytes& s, const Work&) {
    return s.b[Off] + 1;
}
template <size_t Off> int64_t patternof(const SpotBytes& s, const Work& w) {
    return patonum(w.headata, s.b + Off);
}

Takes notnative(const SpotBytes& s) {
    return when(!native(s));
}
template <int16_t Style> Takes style(const SpotBytes& s) {
    return when(s.style() == Style);
}
Takes textfield(const SpotBytes& s) {
    return when(s.style() == spotfield || s.style() == spotscrollingfield);
}

std::string named(std::span<const CodeName> names, int64_t code) {
    return codename(names, int32_t(code));
}

// The rules in the order of the lines.
const Rule kRules[] = {
    {"allowDrag", Group::any, nullptr, flagbitof<spotflagallowdrag>, nullptr, true},
    {"allowDrop", Group::any, nullptr, flagbitof<spotflagallowdrop>, nullptr, true},
    {"allowObjects", Group::fields, textfield, flagbitof<spotflagallowobjects>, nullptr, true},
    {"allowTabs", Group::fields, textfield, flagbitof<spotflagallowtabs>, nullptr, true},
    {"arcAngle", Group::graphics, style<spotarc>, word16<spotarcangleoff>, nullptr, false},
    {"arrowSize", Group::buttons, style<buttonpopuparrow>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getTabOrArrowOrBtnSize(s.b); },
     [](const SpotBytes&, int64_t v) -> std::string { return v == 1 ? "small" : "large"; }, false},
    {"autoBackground", Group::buttons, [](const SpotBytes& s) { return when(native(s)); },
     flagbitof<spotflagautobackground>, nullptr, true},
    {"autoDim", Group::any, nullptr, flagbitof<spotflagautodim>, nullptr, true},
    {"autoHilite", Group::buttons, nullptr, flagbitof<spotflagautohilite>, nullptr, true},
    {"autoTab", Group::fields, style<spotfield>, flagbitof<spotflagautotab>, nullptr, true},
    {"autoWidth", Group::buttons, nullptr, flagbitof<spotflagautowidth>, nullptr, true},
    {"behavior", Group::buttons, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelBtnBehavior(s.b); },
     [](const SpotBytes&, int64_t v) { return named(behaviornames(), v); }, false},
    {"bevelStyle", Group::buttons, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelStyle(s.b) & 0xFF; },
     [](const SpotBytes&, int64_t v) { return named(bevelstylenames(), v); }, false},
    {"bottom", Group::any, nullptr, word16<spotboundsoff + 4>, nullptr, false},
    {"buttonSize", Group::buttons, [](const SpotBytes& s) { return when(hasize(s.b)); },
     [](const SpotBytes& s, const Work&) -> int64_t {
         const int16_t size = getTabOrArrowOrBtnSize(s.b);
         const bool bar = s.style() == buttonprogressbar || s.style() == buttonindeterminatebar;
         return bar && size == 2 ? 0 : size;
     },
     [](const SpotBytes&, int64_t v) -> std::string { return v == 1   ? "small"
                                                             : v == 3 ? "mini"
                                                                      : "large"; },
     false},
    {"contentType", Group::buttons, [](const SpotBytes& s) { return when(hascontentype(s.b)); },
     [](const SpotBytes& s, const Work&) -> int64_t { return getContentType(s.b) & 0xFF; },
     [](const SpotBytes&, int64_t v) { return named(contenttypenames(), v); }, false},
    {"currentValue", Group::buttons, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolvalueoff>, nullptr, false},
    {"default", Group::buttons, nullptr, flagbitof<spotflagdefault>, nullptr, true},
    {"disabled", Group::buttons, nullptr, flagbitof<spotflagdisabled>, nullptr, true},
    {"dontSearch", Group::fields, nullptr, flagbitof<spotflagdontsearch>, nullptr, true},
    {"dontWrap", Group::nobutton,
     [](const SpotBytes& s) {
         if (s.kind() == spotfieldkind || s.style() == spottextgraphic) return Takes::yes;
         return Takes::passed;
     },
     flagbitof<spotflagdontwrap>, nullptr, true},
    {"fillBack", Group::any, notnative, byte1<spotfillbackoff>, nullptr, false},
    {"fillFore", Group::any, notnative, byte1<spotfillforeoff>, nullptr, false},
    {"fillPat", Group::any, notnative, patternof<spotfillpatoff>, nullptr, false},
    {"focusHilite", Group::any, nullptr, flagbitof<spotflagfocushilite>, nullptr, true},
    {"height", Group::any, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int16_t(s.bounds().bottom - s.bounds().top); },
     nullptr, false},
    {"hilite", Group::buttons, nullptr, flagbitof<spotflaghilite>, nullptr, true},
    {"icon", Group::buttons, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.w32(spoticonidoff); }, nullptr, false},
    {"ink", Group::graphics, nullptr, word16<spotmodeoff>,
     [](const SpotBytes&, int64_t v) -> std::string {
         fred cell{};
         std::string name = "unknown";
         if (modetonewfred(int16_t(v), 0, &cell) == 0) {
             Str255 s{};
             fredtotext(&cell, s);
             name.assign(reinterpret_cast<const char*>(s + 1), s[0]);
         }
         disposfred(&cell);
         return name;
     },
     false},
    {"kind", Group::any, nullptr, word16<spotkindoff>,
     [](const SpotBytes&, int64_t v) -> std::string {
         Str255 s{};
         return spotkindstring(int16_t(v), s) ? "" : std::string(reinterpret_cast<const char*>(s + 1), s[0]);
     },
     false},
    {"left", Group::any, nullptr, word16<spotboundsoff + 2>, nullptr, false},
    {"listStyle", Group::fields, [](const SpotBytes& s) { return when(islist(s.b)); },
     word16<spotliststyleoff>,
     [](const SpotBytes&, int64_t v) -> std::string {
         Str255 s{};
         liststylenames(int32_t(v), s);
         return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
     },
     false},
    {"locked", Group::any, nullptr, flagbitof<spotflaglocked>, nullptr, true},
    {"lockText", Group::fields, nullptr, flagbitof<spotflaglocktext>, nullptr, true},
    {"maximumValue", Group::buttons, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolmaxoff>, nullptr, false},
    {"minimumValue", Group::buttons, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolminoff>, nullptr, false},
    {"mixedValue", Group::buttons,
     [](const SpotBytes& s) { return when(s.style() == buttonradio || s.style() == buttoncheckbox); },
     flagbitof<spotflagmixedvalue>, nullptr, true},
    {"offsetContents", Group::buttons, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelButtonOffsetContent(s.b); }, nullptr,
     true},
    {"orientation", Group::buttons, [](const SpotBytes& s) { return when(hasorientation(s.b)); },
     [](const SpotBytes& s, const Work&) -> int64_t {
         return int64_t(s.style()) << 16 | (getOrientation(s.b) & 0xFF);
     },
     [](const SpotBytes&, int64_t v) { return named(orientationnames(int16_t(v >> 16)), v & 0xFF); }, false},
    {"penBack", Group::any, notnative, byte1<spotpenbackoff>, nullptr, false},
    {"penFore", Group::any, notnative, byte1<spotpenforeoff>, nullptr, false},
    {"penHeight", Group::any, notnative, word16<spotpenheightoff>, nullptr, false},
    {"penPat", Group::any, notnative, patternof<spotpenpatoff>, nullptr, false},
    {"penWidth", Group::any, notnative, word16<spotpenwidthoff>, nullptr, false},
    {"pictureData", Group::graphics,
     [](const SpotBytes& s) {
         const int16_t st = s.style();
         return when(st == spotrectangle || st == spotroundrect || st == spotoval || st == spotpolygon ||
                     st == spottextgraphic || st == spotarc);
     },
     [](const SpotBytes& s, const Work&) -> int64_t { return validhandle(peekhandle(s.b, spotpictaltoff)); },
     nullptr, true},
    {"points", Group::nofield, nullptr, nullptr, nullptr, false},  // written by the points rule
    {"popArrow", Group::buttons, nullptr, flagbitof<spotflagpoparrow>, nullptr, true},
    {"right", Group::any, nullptr, word16<spotboundsoff + 6>, nullptr, false},
    {"roundHeight", Group::graphics, style<spotroundrect>, word16<spotcornerheightoff>, nullptr, false},
    {"roundWidth", Group::graphics, style<spotroundrect>, word16<spotcornerwidthoff>, nullptr, false},
    {"scroll", Group::fields,
     [](const SpotBytes& s) {
         return when(s.style() == spotscrollingfield || s.style() == spotscrollinglist);
     },
     [](const SpotBytes& s, const Work&) -> int64_t { return fieldseam().getfieldscroll(s.b); }, nullptr,
     false},
    {"scrollBarSize", Group::fields, nullptr, nullptr, nullptr, false},  // written by its own rule
    {"shadow", Group::nographic, nullptr, word16<spotshadowoff>, nullptr, false},
    {"sharedHilite", Group::buttons, nullptr, nullptr, nullptr, true},  // only while the background is edited
    {"showFill", Group::any, notnative,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spotshowfilloff]; }, nullptr, true},
    {"showFrame", Group::fields, nullptr, flagbitof<spotflagshowframe>, nullptr, true},
    {"showLines", Group::fields, nullptr, flagbitof<spotflagshowlines>, nullptr, true},
    {"showName", Group::buttons, nullptr, flagbitof<spotflagshowname>, nullptr, true},
    {"showPen", Group::any, notnative,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spotshowpenoff]; }, nullptr, true},
    {"showRuler", Group::fields, textfield,
     [](const SpotBytes& s, const Work&) -> int64_t {
         return (s.b[spotflags2off] & spotflag2showruler) != 0;
     },
     nullptr, true},
    {"startAngle", Group::graphics, style<spotarc>, word16<spotstartangleoff>, nullptr, false},
    {"style", Group::any, nullptr, word16<spottypeoff>,
     [](const SpotBytes&, int64_t v) -> std::
                                         string {
                                             Str255 s{};
                                             return spotstylestring(int16_t(v), s)
                                                        ? ""
                                                        : std::string(reinterpret_cast<const char*>(s + 1),
                                                                      s[0]);
                                         },
     false},
    {"tabSize", Group::fields, style<spotfield>,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spottabsizeoff]; }, nullptr, false},
    {"themeFill", Group::graphics, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int8_t(s.b[spotthemefilloff]); }, nullptr,
     false},
    {"themePen", Group::graphics, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int8_t(s.b[spotthemepenoff]); }, nullptr, false},
    {"tickMarks", Group::buttons, style<buttonslider>,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spottickmarksoff]; }, nullptr, false},
    {"top", Group::any, nullptr, word16<spotboundsoff>, nullptr, false},
    {"width", Group::any, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int16_t(s.bounds().right - s.bounds().left); },
     nullptr, false},
    {"wideMargins", Group::fields, nullptr, flagbitof<spotflagwidemargins>, nullptr, true},
    {"viewSize", Group::buttons, style<buttonscrollbar>, word16<spotviewsizeoff>, nullptr, false},
    {"visible", Group::any, nullptr, flagbitof<spotflagvisible>, nullptr, true},
};
static_assert(std::size(kRules) == 71);

bool appliesto(Group g, int16_t mask) {
    switch (g) {
    case Group::any:
        return true;
    case Group::buttons:
        return mask == kGroupButtons;
    case Group::fields:
        return mask == kGroupFields;
    case Group::graphics:
        return mask == kGroupGraphics;
    case Group::nobutton:
        return !(mask & kGroupButtons);
    case Group::nofield:
        return !(mask & kGroupFields);
    case Group::nographic:
        return !(mask & kGroupGraphics);
    }
    return false;
}

SpotBytes spotat(const Work& w, int16_t i) {
    SpotBytes s;
    std::memcpy(s.b, HandlePtr(w.workspots) + size_t(i) * sizeof s.b, sizeof s.b);
    return s;
}

bool selected(const SpotBytes& s) {
    return s.w16(spotselectoff) != 0;
}

void line(Work& w, const char* name, bool agreed, const std::string& value) {
    w.worktext += name;
    w.worktext += ',';
    if (agreed) w.worktext += value;
    w.worktext += '\r';
}

// The text value of a line or polygon; false when it cannot be made.
bool pointstext(const SpotBytes& s, std::string* out) {
    if (s.style() == spotline) {
        *out = std::to_string(s.w16(spotlinestartoff + 2)) + "," + std::to_string(s.w16(spotlinestartoff)) +
               "," + std::to_string(s.w16(spotlineendoff + 2)) + "," + std::to_string(s.w16(spotlineendoff));
        return true;
    }
    fred cell{};
    const bool ok = buildpts(s.b, &cell) == 0;
    if (ok) {
        Handle h{};
        fredtotexthand(&cell, &h);
        out->assign(HandleIsLive(h) ? reinterpret_cast<const char*>(HandlePtr(h)) : "",
                    HandleIsLive(h) ? size_t(GetHandleSize(h)) : 0);
        if (HandleIsLive(h)) DisposeHandle(h);
    }
    disposfred(&cell);
    return ok;
}

void dopoints(Work& w) {
    bool any = false, agreed = true;
    std::string first;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        const int16_t st = s.style();
        if (st != spotline && st != spotpolygon && st != spotpolygon2) return;
        std::string text;
        if (!pointstext(s, &text)) return;
        if (!any)
            first = text;
        else if (text != first)
            agreed = false;
        any = true;
    }
    if (any) line(w, "points", agreed, first);
}

void doscrollbarsize(Work& w) {
    bool any = false, agreed = true;
    int16_t first = 0;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (s.style() != spotscrollingfield && s.style() != spotscrollinglist) return;
        if (!selected(s)) continue;
        const int16_t size = getScrollBarSize(s.b) & 0xFF;
        if (!any) first = size;
        agreed = agreed && size == first;
        any = true;
    }
    if (any) line(w, "scrollBarSize", agreed, codename(barsizenames(), first));
}

void dorule(Work& w, const Rule& r) {
    bool any = false, agreed = true;
    int64_t first = 0;
    SpotBytes firstspot{};
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        const Takes t = r.qualify ? r.qualify(s) : Takes::yes;
        if (t == Takes::ends) return;
        if (t == Takes::passed) continue;
        const int64_t v = r.value(s, w);
        if (!any) {
            first = v;
            firstspot = s;
        }
        agreed = agreed && v == first;
        any = true;
    }
    if (!any) return;
    std::string text;
    if (r.write)
        text = r.write(firstspot, first);
    else if (r.flag)
        text = first ? "true" : "false";
    else
        text = std::to_string(first);
    line(w, r.name, agreed, text);
}

}  // namespace

int16_t commonprops(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    fred* value) {
    Atom* arg = nullptr;
    bool paren = false;
    if (int16_t err = oneargumentat(atom, &arg, &paren)) return err;
    int32_t n = int32_t(arg - atom);
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + n, script, vartable, &used, &desc)) return err;
    n += used;
    if (paren && atom[n].id != atom_rightparn) {
        writeobj(&desc);
        return kErrNoCloseParen;
    }
    if (paren) n++;
    if (desc.kind != kObjectWindow) {
        writeobj(&desc);
        return kErrBadParameter;
    }
    const WindRecord& wr = desc.wind;
    Work w;
    w.headata = wr.headata;
    Handle copy{};
    if (wr.window && wr.thetool == kToolUniversal) {
        copy = wr.backspots;
        const bool copied = validhandle(copy) && DebugHandToHand(&copy) == noErr;
        if (!copied) copy = nilhandle;
        if (!copied || !validhandle(wr.cardspots) || DebugHandAndHand(wr.cardspots, copy) != noErr) {
            if (HandleIsLive(copy)) DebugDisposeHandle(copy);
            writeobj(&desc);
            return kErrNoMemory;
        }
        w.workspots = copy;
    } else {
        w.workspots = wr.theback ? wr.backspots : wr.cardspots;
    }
    w.workcount =
        validhandle(w.workspots) ? int16_t(GetHandleSize(w.workspots) / Size(sizeof(SpotRecord))) : 0;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        w.workgroup |= s.kind() == spotbutton      ? kGroupButtons
                       : s.kind() == spotfieldkind ? kGroupFields
                                                   : kGroupGraphics;
    }
    const bool editingback = wr.theback != 0;
    if (w.workcount && w.workgroup) {
        for (const Rule& r : kRules) {
            if (!appliesto(r.group, w.workgroup)) continue;
            if (r.value) {
                dorule(w, r);
            } else if (std::string_view(r.name) == "points") {
                dopoints(w);
            } else if (std::string_view(r.name) == "scrollBarSize") {
                doscrollbarsize(w);
            } else if (editingback) {  // sharedHilite
                // True when the hilite is shared, as the flag getter reads it: the bit marks a card's own.
                const Rule shared{"sharedHilite",
                                  Group::buttons,
                                  nullptr,
                                  [](const SpotBytes& s, const Work&) -> int64_t {
                                      return (s.flags() & spotflagpercardhilite) == 0;
                                  },
                                  nullptr,
                                  true};
                dorule(w, shared);
            }
        }
    }
    writeobj(&desc);
    if (HandleIsLive(copy)) DebugDisposeHandle(copy);
    *count = n;
    return charstonewfred(w.worktext.data(), int32_t(w.worktext.size()), value);
}

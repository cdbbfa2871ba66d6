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
    // Either the window's own list, which is only borrowed, or the joined copy that funcommon
    // makes and disposes of. The rules just read it.
    Handle workspots{};
    int16_t workcount = 0;
    // Bits are added per selected spot: a button and a field together give 1 | 2 = 3, which
    // appliesto tests against a rule's group.
    int16_t workgroup = 0;
    std::string worktext;
    // Handed to patonum, which turns a spot's pattern bytes into the number that is compared and
    // written.
    Handle headata{};
    bool editingback = false;
};

// Which selections a rule applies to.
enum class Group : uint8_t { any, buttons, fields, graphics, nobutton, nofield, nographic };

// What a selected spot does for a rule: it takes part, it ends the rule (no line), or it is passed over.
enum class Takes : uint8_t { yes, ends, passed };

using Qualify = Takes (*)(const SpotBytes& s);
using Extract = int64_t (*)(const SpotBytes& s, const Work& w);
using Name = std::string (*)(const SpotBytes& first, int64_t value);

// A failed test ends the rule instead of skipping the spot, so one unsuitable spot in the
// selection removes the whole line.
Takes when(bool ok) {
    return ok ? Takes::yes : Takes::ends;
}

bool native(const SpotBytes& s) {
    return isversion4spot(s.b) != 0;
}

// The offset or bit is a template argument, so each instance is a plain function whose address
// fits in the rule table. The comparison gives 0 or 1, whichever bit is tested.
template <int32_t Bit> int64_t flagbitof(const SpotBytes& s, const Work&) {
    return (s.flags() & Bit) != 0;
}
template <size_t Off> int64_t word16(const SpotBytes& s, const Work&) {
    return s.w16(Off);
}
// The stored byte counts from 0 and the written number from 1: a stored 0 is written as 1.
template <size_t Off> int64_t byte1(const SpotBytes& s, const Work&) {
    return s.b[Off] + 1;
}
template <size_t Off> int64_t patternof(const SpotBytes& s, const Work& w) {
    return patonum(w.headata, s.b + Off);
}

// A single native spot among the selected ones is enough to drop the fill and pen lines that use
// this test.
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

// What the qualifying selected spots hold for one property: whether there was one, whether all agreed,
// and the first one's value and record.
struct Common {
    // `agreed` starts true and means something only when `any` is set; callers test `any` first
    // and write no line without it.
    bool any = false;
    bool agreed = true;
    int64_t first = 0;
    SpotBytes firstspot{};
};

// Copies the record out of the handle's block, so callers keep no pointer into the block while
// they call other routines. The index is not checked here; the loops keep it below workcount.
SpotBytes spotat(const Work& w, int16_t i) {
    SpotBytes s;
    std::memcpy(s.b, HandlePtr(w.workspots) + size_t(i) * sizeof s.b, sizeof s.b);
    return s;
}

bool selected(const SpotBytes& s) {
    return s.w16(spotselectoff) != 0;
}

// The selected spots in list order: the first that does not qualify ends the property (no spot then);
// one passed over takes no part; the others are compared with the first.
Common walk(const Work& w, Qualify qualify, Extract value) {
    Common c;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        // A null test lets the selected spot take part whatever its style.
        const Takes t = qualify ? qualify(s) : Takes::yes;
        // Returns a fresh Common, so spots that qualified earlier are forgotten and the caller
        // sees `any` as false.
        if (t == Takes::ends) return Common{};
        if (t == Takes::passed) continue;
        const int64_t v = value(s, w);
        if (!c.any) {
            c.first = v;
            c.firstspot = s;
        }
        // Compares with the first value, not the previous one, and once false it stays false: 5,
        // 7, 5 ends with first 5 and agreed false.
        c.agreed = c.agreed && v == c.first;
        c.any = true;
    }
    return c;
}

// ---- the line writers: the value when the spots agreed, else nothing after the comma ----

void addstring(Work& w, const char* name, bool agreed, std::string_view value) {
    // Builds one line, such as "top,12" when the spots agree or "top," when they differ. The
    // return follows the last line too.
    w.worktext += name;
    w.worktext += ',';
    if (agreed) w.worktext += value;
    w.worktext += '\r';
}

void addnum(Work& w, const char* name, bool agreed, int32_t value) {
    addstring(w, name, agreed, std::to_string(value));
}

void addbool(Work& w, const char* name, bool agreed, bool value) {
    addstring(w, name, agreed, value ? "true" : "false");
}

// A number or truth line for the spots that qualify.
void numline(Work& w, const char* name, Qualify qualify, Extract value) {
    // Two outcomes must stay apart: no qualifying spot gives no line, while differing values give
    // the name and comma with nothing after them.
    const Common c = walk(w, qualify, value);
    if (c.any) addnum(w, name, c.agreed, int32_t(c.first));
}
void boolline(Work& w, const char* name, Qualify qualify, Extract value) {
    const Common c = walk(w, qualify, value);
    if (c.any) addbool(w, name, c.agreed, c.first != 0);
}

// ---- the properties that name or compute their values themselves ----

void doarrowsize(Work& w) {
    // The size codes are compared, not the words. Code 1 is written as small, and whatever else
    // the reader returns as large.
    const Common c = walk(w, style<buttonpopuparrow>, [](const SpotBytes& s, const Work&) -> int64_t {
        return getTabOrArrowOrBtnSize(s.b);
    });
    if (c.any) addstring(w, "arrowSize", c.agreed, c.first == 1 ? "small" : "large");
}

void dobuttonsize(Work& w) {
    const Common c = walk(
        w, [](const SpotBytes& s) { return when(hasize(s.b)); },
        [](const SpotBytes& s, const Work&) -> int64_t {
            // For the two progress bar styles code 2 is folded into 0. A bar with 2 and another
            // control with 0 then agree on large; unfolded, the differing codes would leave the
            // value empty.
            const int16_t size = getTabOrArrowOrBtnSize(s.b);
            const bool bar = s.style() == buttonprogressbar || s.style() == buttonindeterminatebar;
            return bar && size == 2 ? 0 : size;
        });
    // 1 is small, 3 is mini, and the remaining codes come out as large.
    if (c.any) addstring(w, "buttonSize", c.agreed, c.first == 1 ? "small" : c.first == 3 ? "mini" : "large");
}

void docontentype(Work& w) {
    // Only the low byte of the code is kept, both for the comparison and for the lookup of the
    // name.
    const Common c = walk(
        w, [](const SpotBytes& s) { return when(hascontentype(s.b)); },
        [](const SpotBytes& s, const Work&) -> int64_t { return getContentType(s.b) & 0xFF; });
    if (c.any) addstring(w, "contentType", c.agreed, named(contenttypenames(), c.first));
}

void doink(Work& w) {
    const Common c = walk(w, nullptr, word16<spotmodeoff>);
    if (!c.any) return;
    fred cell{};
    // Stays as the name when modetonewfred returns an error for the mode.
    std::string name = "unknown";
    if (modetonewfred(int16_t(c.first), 0, &cell) == 0) {
        Str255 s{};
        fredtotext(&cell, s);
        // The text is a Pascal string: its length is in byte 0 and its characters start at byte 1.
        name.assign(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    // Disposed after failure as well as success, which is why the cell starts out zeroed.
    disposfred(&cell);
    addstring(w, "ink", c.agreed, name);
}

// The orientation code with the style: a spot of another style differs even with the same code.
void doorientation(Work& w) {
    const Common c = walk(
        w, [](const SpotBytes& s) { return when(hasorientation(s.b)); },
        [](const SpotBytes& s, const Work&) -> int64_t {
            // Packs two values into one so that walk can compare them at once: style 3 with code 2
            // gives 3 << 16 | 2 = 196610. The writer below unpacks it, since the table of names
            // depends on the style.
            return int64_t(s.style()) << 16 | (getOrientation(s.b) & 0xFF);
        });
    if (c.any)
        addstring(w, "orientation", c.agreed,
                  named(orientationnames(int16_t(c.first >> 16)), c.first & 0xFF));
}

// The text value of a line or polygon; false when it cannot be made.
bool pointstext(const SpotBytes& s, std::string* out) {
    // A line's text comes straight from its record. In each point the second word is written
    // before the first, so the horizontal value precedes the vertical one.
    if (s.style() == spotline) {
        *out = std::to_string(s.w16(spotlinestartoff + 2)) + "," + std::to_string(s.w16(spotlinestartoff)) +
               "," + std::to_string(s.w16(spotlineendoff + 2)) + "," + std::to_string(s.w16(spotlineendoff));
        return true;
    }
    fred cell{};
    // A polygon goes through a cell and a text handle. Only an error from buildpts counts as
    // failure; if no live handle comes back, the text is empty and still takes part.
    const bool ok = buildpts(s.b, &cell) == 0;
    if (ok) {
        Handle h{};
        fredtotexthand(&cell, &h);
        out->assign(HandleIsLive(h) ? reinterpret_cast<const char*>(HandlePtr(h)) : "",
                    HandleIsLive(h) ? size_t(GetHandleSize(h)) : 0);
        if (HandleIsLive(h)) DisposeHandle(h);
    }
    // Reached on both paths, so the cell is released even when buildpts failed.
    disposfred(&cell);
    return ok;
}

void dopoints(Work& w) {
    // Has its own loop because walk compares integers and these values are texts. The rules are
    // the same: the first text is kept, and a different one clears `agreed`.
    bool any = false, agreed = true;
    std::string first;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        const int16_t st = s.style();
        // Another style in the selection ends the property without a line, even if lines or
        // polygons came before it.
        if (st != spotline && st != spotpolygon && st != spotpolygon2) return;
        std::string text;
        // A text that cannot be made also drops the line, rather than being taken for a
        // difference.
        if (!pointstext(s, &text)) return;
        if (!any)
            first = text;
        else if (text != first)
            agreed = false;
        any = true;
    }
    if (any) addstring(w, "points", agreed, first);
}

void doroundwidth(Work& w) {
    numline(w, "roundWidth", style<spotroundrect>, word16<spotcornerwidthoff>);
}

void doscroll(Work& w) {
    // The scroll position is asked of the field seam for each qualifying spot instead of being
    // read here from a record offset.
    numline(
        w, "scroll",
        [](const SpotBytes& s) {
            return when(s.style() == spotscrollingfield || s.style() == spotscrollinglist);
        },
        [](const SpotBytes& s, const Work&) -> int64_t { return fieldseam().getfieldscroll(s.b); });
}

// Every spot of the list, selected or not, must be a scrolling field.
void doscrollbarsize(Work& w) {
    // walk would skip unselected spots before testing them, so this property needs a loop of its
    // own, with the style test ahead of the selection test.
    bool any = false, agreed = true;
    int16_t first = 0;
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (s.style() != spotscrollingfield && s.style() != spotscrollinglist) return;
        if (!selected(s)) continue;
        const int16_t size = getScrollBarSize(s.b) & 0xFF;
        if (!any) first = size;
        // For the first selected spot the value was just set to its own size, so this comparison
        // can only fail from the second one on.
        agreed = agreed && size == first;
        any = true;
    }
    if (any) addstring(w, "scrollBarSize", agreed, codename(barsizenames(), first));
}

void doshadow(Work& w) {
    numline(w, "shadow", nullptr, word16<spotshadowoff>);
}

// Only while the background is edited. True when the hilite is shared, as the flag getter reads it: the
// bit marks a card's own.
void dosharedhilite(Work& w) {
    // While the card is edited the property has no line at all, not an empty value.
    if (!w.editingback) return;
    // The bit is inverted: set gives false, clear gives true.
    boolline(w, "sharedHilite", nullptr, [](const SpotBytes& s, const Work&) -> int64_t {
        return (s.flags() & spotflagpercardhilite) == 0;
    });
}

void doshowfill(Work& w) {
    // The value is a whole byte, not a bit in the flags; anything but 0 is written as true.
    boolline(w, "showFill", notnative,
             [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spotshowfilloff]; });
}

void doshowframe(Work& w) {
    boolline(w, "showFrame", nullptr, flagbitof<spotflagshowframe>);
}

void doshowlines(Work& w) {
    boolline(w, "showLines", nullptr, flagbitof<spotflagshowlines>);
}

void doshowname(Work& w) {
    boolline(w, "showName", nullptr, flagbitof<spotflagshowname>);
}

void doshowpen(Work& w) {
    boolline(w, "showPen", notnative,
             [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spotshowpenoff]; });
}

void doshowruler(Work& w) {
    // This bit is in the second flags byte, so flagbitof, which reads the main flags, cannot serve
    // here.
    boolline(w, "showRuler", textfield, [](const SpotBytes& s, const Work&) -> int64_t {
        return (s.b[spotflags2off] & spotflag2showruler) != 0;
    });
}

void dostartAngle(Work& w) {
    numline(w, "startAngle", style<spotarc>, word16<spotstartangleoff>);
}

void dostyle(Work& w) {
    // Style numbers are compared, and only the first one is turned into a name, after the walk.
    const Common c = walk(w, nullptr, word16<spottypeoff>);
    if (!c.any) return;
    Str255 s{};
    // spotstylestring returns 0 when it has filled in the name. Otherwise the value is empty and
    // the line looks the same as one for differing styles.
    const bool named = spotstylestring(int16_t(c.first), s) == 0;
    addstring(w, "style", c.agreed,
              named ? std::string_view(reinterpret_cast<const char*>(s + 1), s[0]) : "");
}

void dotabsize(Work& w) {
    numline(w, "tabSize", style<spotfield>,
            [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spottabsizeoff]; });
}

void dothemefill(Work& w) {
    // The byte is read as signed, so 0xFF is written as -1 and not as 255.
    numline(w, "themeFill", nullptr,
            [](const SpotBytes& s, const Work&) -> int64_t { return int8_t(s.b[spotthemefilloff]); });
}

void dothemepen(Work& w) {
    // Signed for the same reason as themeFill: bytes from 0x80 up are written as negative numbers.
    numline(w, "themePen", nullptr,
            [](const SpotBytes& s, const Work&) -> int64_t { return int8_t(s.b[spotthemepenoff]); });
}

void dotickmarks(Work& w) {
    numline(w, "tickMarks", style<buttonslider>,
            [](const SpotBytes& s, const Work&) -> int64_t { return s.b[spottickmarksoff]; });
}

void doviewsize(Work& w) {
    numline(w, "viewSize", style<buttonscrollbar>, word16<spotviewsizeoff>);
}

void dovisible(Work& w) {
    boolline(w, "visible", nullptr, flagbitof<spotflagvisible>);
}

// ---- the order of the lines ----

// A property written here, by its qualifying test and value (a number, or true or false, or a name the
// writer gives), or by a routine of its own.
struct Rule {
    // Starts the line when dorule writes it. A routine of its own passes its name to the line
    // writer itself, so a rename has to be made in both places.
    const char* name;
    // Tested by funcommon before the rule runs; a rule outside the selection's kinds never looks
    // at a spot.
    Group group;
    // When set, dorule calls it and ignores the four members after it.
    void (*own)(Work& w);
    Qualify qualify;  // nullptr: every selected spot takes part
    // Called only for spots that take part, so it may rely on what `qualify` has tested. It must
    // be set when `own` is null.
    Extract value;
    // Gets the first qualifying spot and its value. It runs even when the spots disagree, and its
    // text is then left out.
    Name write;  // nullptr: a number or a truth value
    // Looked at only when `write` is null.
    bool flag;   // written as true or false
};

// Keeps the rows with a routine short and leaves their unused members null.
constexpr Rule own(const char* name, Group group, void (*routine)(Work& w)) {
    return Rule{name, group, routine, nullptr, nullptr, nullptr, false};
}

// The rules in the order of the lines.
const Rule kRules[] = {
    {"allowDrag", Group::any, nullptr, nullptr, flagbitof<spotflagallowdrag>, nullptr, true},
    {"allowDrop", Group::any, nullptr, nullptr, flagbitof<spotflagallowdrop>, nullptr, true},
    {"allowObjects", Group::fields, nullptr, textfield, flagbitof<spotflagallowobjects>, nullptr, true},
    {"allowTabs", Group::fields, nullptr, textfield, flagbitof<spotflagallowtabs>, nullptr, true},
    {"arcAngle", Group::graphics, nullptr, style<spotarc>, word16<spotarcangleoff>, nullptr, false},
    own("arrowSize", Group::buttons, doarrowsize),
    {"autoBackground", Group::buttons, nullptr, [](const SpotBytes& s) { return when(native(s)); },
     flagbitof<spotflagautobackground>, nullptr, true},
    {"autoDim", Group::any, nullptr, nullptr, flagbitof<spotflagautodim>, nullptr, true},
    {"autoHilite", Group::buttons, nullptr, nullptr, flagbitof<spotflagautohilite>, nullptr, true},
    {"autoTab", Group::fields, nullptr, style<spotfield>, flagbitof<spotflagautotab>, nullptr, true},
    {"autoWidth", Group::buttons, nullptr, nullptr, flagbitof<spotflagautowidth>, nullptr, true},
    {"behavior", Group::buttons, nullptr, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelBtnBehavior(s.b); },
     [](const SpotBytes&, int64_t v) { return named(behaviornames(), v); }, false},
    {"bevelStyle", Group::buttons, nullptr, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelStyle(s.b) & 0xFF; },
     [](const SpotBytes&, int64_t v) { return named(bevelstylenames(), v); }, false},
    {"bottom", Group::any, nullptr, nullptr, word16<spotboundsoff + 4>, nullptr, false},
    own("buttonSize", Group::buttons, dobuttonsize),
    own("contentType", Group::buttons, docontentype),
    {"currentValue", Group::buttons, nullptr, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolvalueoff>, nullptr, false},
    {"default", Group::buttons, nullptr, nullptr, flagbitof<spotflagdefault>, nullptr, true},
    {"disabled", Group::buttons, nullptr, nullptr, flagbitof<spotflagdisabled>, nullptr, true},
    {"dontSearch", Group::fields, nullptr, nullptr, flagbitof<spotflagdontsearch>, nullptr, true},
    {"dontWrap", Group::nobutton, nullptr,
     [](const SpotBytes& s) {
         // The one rule that passes spots over: with a field and a rectangle selected, only the
         // field decides the value. A selection of rectangles alone has no qualifying spot and so
         // no line.
         if (s.kind() == spotfieldkind || s.style() == spottextgraphic) return Takes::yes;
         return Takes::passed;
     },
     flagbitof<spotflagdontwrap>, nullptr, true},
    {"fillBack", Group::any, nullptr, notnative, byte1<spotfillbackoff>, nullptr, false},
    {"fillFore", Group::any, nullptr, notnative, byte1<spotfillforeoff>, nullptr, false},
    {"fillPat", Group::any, nullptr, notnative, patternof<spotfillpatoff>, nullptr, false},
    {"focusHilite", Group::any, nullptr, nullptr, flagbitof<spotflagfocushilite>, nullptr, true},
    {"height", Group::any, nullptr, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int16_t(s.bounds().bottom - s.bounds().top); },
     nullptr, false},
    {"hilite", Group::buttons, nullptr, nullptr, flagbitof<spotflaghilite>, nullptr, true},
    {"icon", Group::buttons, nullptr, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return s.w32(spoticonidoff); }, nullptr, false},
    own("ink", Group::graphics, doink),
    {"kind", Group::any, nullptr, nullptr, word16<spotkindoff>,
     [](const SpotBytes&, int64_t v) -> std::string {
         // A nonzero return means there is no name for the kind, and the value is then empty.
         Str255 s{};
         return spotkindstring(int16_t(v), s) ? "" : std::string(reinterpret_cast<const char*>(s + 1), s[0]);
     },
     false},
    {"left", Group::any, nullptr, nullptr, word16<spotboundsoff + 2>, nullptr, false},
    {"listStyle", Group::fields, nullptr, [](const SpotBytes& s) { return when(islist(s.b)); },
     word16<spotliststyleoff>,
     [](const SpotBytes&, int64_t v) -> std::string {
         Str255 s{};
         liststylenames(int32_t(v), s);
         return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
     },
     false},
    {"locked", Group::any, nullptr, nullptr, flagbitof<spotflaglocked>, nullptr, true},
    {"lockText", Group::fields, nullptr, nullptr, flagbitof<spotflaglocktext>, nullptr, true},
    {"maximumValue", Group::buttons, nullptr, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolmaxoff>, nullptr, false},
    {"minimumValue", Group::buttons, nullptr, [](const SpotBytes& s) { return when(native(s)); },
     word16<spotcontrolminoff>, nullptr, false},
    {"mixedValue", Group::buttons, nullptr,
     [](const SpotBytes& s) { return when(s.style() == buttonradio || s.style() == buttoncheckbox); },
     flagbitof<spotflagmixedvalue>, nullptr, true},
    {"offsetContents", Group::buttons, nullptr, style<buttonbevel>,
     [](const SpotBytes& s, const Work&) -> int64_t { return getBevelButtonOffsetContent(s.b); }, nullptr,
     true},
    own("orientation", Group::buttons, doorientation),
    {"penBack", Group::any, nullptr, notnative, byte1<spotpenbackoff>, nullptr, false},
    {"penFore", Group::any, nullptr, notnative, byte1<spotpenforeoff>, nullptr, false},
    {"penHeight", Group::any, nullptr, notnative, word16<spotpenheightoff>, nullptr, false},
    {"penPat", Group::any, nullptr, notnative, patternof<spotpenpatoff>, nullptr, false},
    {"penWidth", Group::any, nullptr, notnative, word16<spotpenwidthoff>, nullptr, false},
    {"pictureData", Group::graphics, nullptr,
     [](const SpotBytes& s) {
         // One selected graphic outside these six styles drops the line. The value is true when
         // the spot holds a valid picture handle, so two different pictures still agree.
         const int16_t st = s.style();
         return when(st == spotrectangle || st == spotroundrect || st == spotoval || st == spotpolygon ||
                     st == spottextgraphic || st == spotarc);
     },
     [](const SpotBytes& s, const Work&) -> int64_t { return validhandle(peekhandle(s.b, spotpictaltoff)); },
     nullptr, true},
    own("points", Group::nofield, dopoints),
    {"popArrow", Group::buttons, nullptr, nullptr, flagbitof<spotflagpoparrow>, nullptr, true},
    {"right", Group::any, nullptr, nullptr, word16<spotboundsoff + 6>, nullptr, false},
    {"roundHeight", Group::graphics, nullptr, style<spotroundrect>, word16<spotcornerheightoff>, nullptr,
     false},
    own("roundWidth", Group::graphics, doroundwidth),
    own("scroll", Group::fields, doscroll),
    own("scrollBarSize", Group::fields, doscrollbarsize),
    own("shadow", Group::nographic, doshadow),
    own("sharedHilite", Group::buttons, dosharedhilite),
    own("showFill", Group::any, doshowfill),
    own("showFrame", Group::fields, doshowframe),
    own("showLines", Group::fields, doshowlines),
    own("showName", Group::buttons, doshowname),
    own("showPen", Group::any, doshowpen),
    own("showRuler", Group::fields, doshowruler),
    own("startAngle", Group::graphics, dostartAngle),
    own("style", Group::any, dostyle),
    own("tabSize", Group::fields, dotabsize),
    own("themeFill", Group::graphics, dothemefill),
    own("themePen", Group::graphics, dothemepen),
    own("tickMarks", Group::buttons, dotickmarks),
    {"top", Group::any, nullptr, nullptr, word16<spotboundsoff>, nullptr, false},
    {"width", Group::any, nullptr, nullptr,
     [](const SpotBytes& s, const Work&) -> int64_t { return int16_t(s.bounds().right - s.bounds().left); },
     nullptr, false},
    {"wideMargins", Group::fields, nullptr, nullptr, flagbitof<spotflagwidemargins>, nullptr, true},
    own("viewSize", Group::buttons, doviewsize),
    own("visible", Group::any, dovisible),
};
// Stops the build when a row is added or lost without this count being changed along with it.
static_assert(std::size(kRules) == 71);

// The first three kinds need the mask to be exactly their bit, the "no" kinds only need a bit to
// be absent. A button and a field give 3: neither buttons nor fields applies, but nographic does,
// since 3 & 4 is 0.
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
    // The switch handles all the enumerators; this return is for a value outside them, which
    // applies to nothing.
    return false;
}

// The line of a property written here.
void dorule(Work& w, const Rule& r) {
    // A routine does its own walk and writes its own line, so nothing below runs for it.
    if (r.own) return r.own(w);
    const Common c = walk(w, r.qualify, r.value);
    if (!c.any) return;
    // A name writer takes precedence over `flag`; with neither, the value is written as a number.
    if (r.write)
        addstring(w, r.name, c.agreed, r.write(c.firstspot, c.first));
    else if (r.flag)
        addbool(w, r.name, c.agreed, c.first != 0);
    else
        addnum(w, r.name, c.agreed, int32_t(c.first));
}

}  // namespace

// Resolves one window, picks the spot list to examine, notes which kinds are selected, then runs
// the fitting rules in table order. The lines they add to worktext become the value.
int16_t funcommon(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value) {
    // Held back until the text is built, so the error returns before that leave the caller's count
    // untouched.
    int32_t n = 0;
    ObjectDescriptor desc{};
    if (int16_t err = oneobject(context, atom, script, vartable, &n, &desc)) return err;
    // Once oneobject has succeeded, the descriptor goes through writeobj on every way out, this
    // refusal included.
    if (desc.kind != kObjectWindow) {
        writeobj(&desc);
        return kErrBadParameter;
    }
    const WindRecord& wr = desc.wind;
    Work w;
    w.headata = wr.headata;
    Handle copy{};
    // With the universal tool the spots of both layers are examined. They are joined in a
    // temporary list, background first: with 3 background and 2 card spots, the card's are at
    // indexes 3 and 4.
    if (wr.window && wr.thetool == kToolUniversal) {
        // DebugHandToHand replaces the handle it is given with a duplicate, so `copy` starts as
        // the window's own list and is ours only after success.
        copy = wr.backspots;
        const bool copied = validhandle(copy) && DebugHandToHand(&copy) == noErr;
        // If duplication failed, `copy` may still be the window's handle. Clearing it keeps the
        // cleanup below from disposing of the window's list.
        if (!copied) copy = nilhandle;
        if (!copied || !validhandle(wr.cardspots) || DebugHandAndHand(wr.cardspots, copy) != noErr) {
            if (HandleIsLive(copy)) DebugDisposeHandle(copy);
            writeobj(&desc);
            return kErrNoMemory;
        }
        w.workspots = copy;
    } else {
        // Only the layer being edited is examined, and its list is borrowed; `copy` stays nil, so
        // the disposal at the end does nothing.
        w.workspots = wr.theback ? wr.backspots : wr.cardspots;
    }
    // A list without a valid handle counts as empty. The division relies on SpotRecord having the
    // size of the bytes in SpotBytes, by which spotat steps.
    w.workcount =
        validhandle(w.workspots) ? int16_t(GetHandleSize(w.workspots) / Size(sizeof(SpotRecord))) : 0;
    // The mask must be complete before the first rule runs, because the groups depend on the whole
    // selection.
    for (int16_t i = 0; i < w.workcount; i++) {
        const SpotBytes s = spotat(w, i);
        if (!selected(s)) continue;
        // Whatever is neither a button nor a field counts as a graphic.
        w.workgroup |= s.kind() == spotbutton      ? kGroupButtons
                       : s.kind() == spotfieldkind ? kGroupFields
                                                   : kGroupGraphics;
    }
    // Must be set before the rules run, as sharedHilite writes its line only when it is true.
    w.editingback = wr.theback != 0;
    // With nothing selected no rule runs, and the script gets empty text, not an error.
    if (w.workcount && w.workgroup)
        for (const Rule& r : kRules)
            if (appliesto(r.group, w.workgroup)) dorule(w, r);
    // Comes after the last rule, because the rules read lists that belong to the window record in
    // the descriptor.
    writeobj(&desc);
    if (HandleIsLive(copy)) DebugDisposeHandle(copy);
    *count = n;
    // The text is in worktext and refers to no spot list, so the joined copy can already be gone
    // here.
    return charstonewfred(w.worktext.data(), int32_t(w.worktext.size()), value);
}

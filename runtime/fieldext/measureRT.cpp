// The field text measures and conversions (see measureRT.h).
#include "runtime/fieldext/measureRT.h"

#include "runtime/appshell/mainRT_field.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/functions/sysfunRT.h"

#include <cstdio>
#include <cstring>

namespace {

// The measured spot: a copy of its record and whether it is the open field.
struct Measured {
    SpotRecord spot{};
    bool open = false;
    int16_t tool = 0;        // the current tool of the object's window
    WEReference we = 0;      // the instance of its text (readtext)
    bool temporary = false;  // whether that instance was made for the measure
};

bool textfield(const SpotRecord& s) {
    return s.kind == spotfieldkind && (s.style == spotfield || s.style == spotscrollingfield);
}
bool listfield(const SpotRecord& s) {
    return s.kind == spotfieldkind && (s.style == spotlistfield || s.style == spotscrollinglist);
}

// The object of a one-argument form (the F of O, F of O, F(O)): 0 with the spot copied, *count past
// the form; the reference's error, 88 for a missing ")", 133 for an object that is no field or text
// graphic. The reference is released on every way out.
int16_t readmeasured(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     Measured* m) {
    int32_t n = 0;
    ObjectDescriptor desc{};
    if (int16_t err = oneobject(context, atom, text, vars, &n, &desc)) return err;
    const bool spot = desc.kind == kObjectSpot && validhandle(desc.spotlist) && desc.spotindex >= 0 &&
                      Size(desc.spotindex + 1) * Size(sizeof(SpotRecord)) <= GetHandleSize(desc.spotlist);
    if (spot) {
        std::memcpy(&m->spot, HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord),
                    sizeof m->spot);
        m->open = readisfield(&desc) != 0;
        m->tool = desc.wind.thetool;
    }
    writeobj(&desc);
    if (!spot || (m->spot.kind != spotfieldkind && m->spot.style != spottextgraphic))
        return kErrNotTextObject;
    *count = n;
    return 0;
}

// The instance that holds the spot's text: the open field's, a text field's live one, or a temporary
// one (*temporary) made from the stored text. 0 when none can be made.
WEReference instanceof (Measured * m, bool* temporary) {
    *temporary = false;
    if (m->open && mainglobals.appshell.openfieldtext) return mainglobals.appshell.openfieldtext;
    const WEReference live = WEReference(peek32(&m->spot, spottextinstanceoff));
    if (textfield(m->spot) && live && _WERecOf(live)) return live;
    LongRect dest{}, view{};
    if (m->spot.kind == spotfieldkind) {
        ldestview(reinterpret_cast<const uint8_t*>(&m->spot), &dest, &view);
    } else {
        // A text graphic lays its text out in its bounds, inside its pen when the pen is shown.
        const RectBE b = m->spot.bounds;
        int32_t ph = 0, pv = 0;
        if (reinterpret_cast<const uint8_t*>(&m->spot)[spotshowpenoff]) {
            ph = peek16(&m->spot, spotpenwidthoff);
            pv = peek16(&m->spot, spotpenheightoff);
        }
        dest = LongRect{b.top + pv, b.left + ph, b.bottom - pv, b.right - ph};
        view = dest;
    }
    SpotRecord copy = m->spot;
    poke32(&copy, spottextinstanceoff, 0);
    const WEReference we = createwerec(reinterpret_cast<uint8_t*>(&copy), &dest, &view);
    *temporary = we != 0;
    return we;
}

// The spot of a one-argument form (readmeasured) and the instance of its text (instanceof): 0, the
// reference's error, or kErrNoMemory when no instance can be made.
int16_t readtext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 Measured* m) {
    if (int16_t err = readmeasured(context, atom, text, vars, count, m)) return err;
    m->we = instanceof (m, &m->temporary);
    return m->we ? 0 : kErrNoMemory;
}

}  // namespace

int16_t funtextheightsum(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                         fred* value) {
    Measured m;
    if (int16_t err = readtext(context, atom, text, vars, count, &m)) return err;
    const WEReference we = m.we;
    if (m.temporary && listfield(m.spot)) {
        // A list keeps one item a line: only returns break its lines.
        WEInstallCrOnlyHook(we);
        WECalText(we);
    }
    const int32_t height = WEGetHeight(0, WECountLines(we), we);
    if (m.temporary) WEDispose(we);
    return longtonewfred(height, value);
}

int16_t funtextmargins(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value) {
    Measured m;
    if (int16_t err = readmeasured(context, atom, text, vars, count, &m)) return err;
    const SpotRecord& s = m.spot;
    const int32_t pw = peek16(&s, spotpenwidthoff), ph = peek16(&s, spotpenheightoff);
    int32_t left = pw, top = ph, right = pw, bottom = ph;  // a text graphic
    if (s.kind == spotfieldkind) {
        Rect mg{};
        fldmargins(reinterpret_cast<const uint8_t*>(&s), &mg);
        if (textfield(s)) {
            left = mg.left + 1, top = mg.top + 1, right = mg.right + 1, bottom = mg.bottom + 1;
        } else if (m.tool == kToolText) {
            left = pw - 1 + mg.left, top = ph + mg.top, right = pw + 1 + mg.right, bottom = ph + mg.bottom;
        } else {
            left = pw - 1 + mg.left, top = ph - 1 + mg.top, right = pw - 1 + mg.right,
            bottom = ph - 1 + mg.bottom;
            if (s.style == spotscrollinglist) right += mainglobals.appshell.scrollbarwidth;
        }
    }
    char out[64];
    const int n = std::snprintf(out, sizeof out, "%d,%d,%d,%d", int(left), int(top), int(right), int(bottom));
    return charstonewfred(out, int32_t(n), value);
}

int16_t funtextwidthmax(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        fred* value) {
    Measured m;
    if (int16_t err = readtext(context, atom, text, vars, count, &m)) return err;
    const WEReference we = m.we;
    WERec* r = _WERecOf(we);
    if (!r) {
        if (m.temporary) WEDispose(we);
        return kErrNoMemory;
    }
    const bool measured = (r->statusWord & statusMeasureWidest) != 0;
    r->statusWord |= statusMeasureWidest;
    WECalText(we);
    const int32_t widest = r->widestLine + 1;
    if (m.temporary)
        WEDispose(we);
    else if (!measured)
        r->statusWord &= ~statusMeasureWidest;
    return longtonewfred(widest, value);
}

int16_t funfieldrangeasunicode(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                               int32_t* count, fred* value) {
    const bool utf8 = atom[0].id == atom_fieldtoutf8;
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + 2, text, vars, &used, &desc)) return err;
    Measured m;
    const bool field = desc.kind == kObjectSpot && validhandle(desc.spotlist) && desc.spotindex >= 0 &&
                       Size(desc.spotindex + 1) * Size(sizeof(SpotRecord)) <= GetHandleSize(desc.spotlist);
    if (field) {
        std::memcpy(&m.spot, HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord),
                    sizeof m.spot);
        m.open = readisfield(&desc) != 0;
    }
    const bool inwindow = desc.wind.window != 0;
    writeobj(&desc);
    if (!field || m.spot.kind != spotfieldkind) return kErrNotTextField;
    int32_t i = 2 + used;
    int16_t mark = 0;
    int32_t first = 0, last = 0;
    bool hasrange = false;
    // Reads one argument expression at atom i into the number or the flag.
    const auto argument = [&](int32_t* n, int16_t* flag) -> int16_t {
        fred v{};
        int32_t u = 0;
        if (int16_t err = expression(context, atom + i, text, vars, &u, &v)) return err;
        i += u;
        const int16_t err = n ? fredtolong(&v, n) : fredtobool(&v, flag);
        disposfred(&v);
        return err;
    };
    if (atom[i].id == atom_comma) {
        i++;
        if (int16_t err = argument(nullptr, &mark)) return err;
        if (atom[i].id == atom_comma) {
            i++;
            if (int16_t err = argument(&first, nullptr)) return err;
            if (atom[i].id != atom_comma) return kErrNoComma;
            i++;
            if (int16_t err = argument(&last, nullptr)) return err;
            hasrange = true;
            if (first < 1 && first != -1) return kErrBadParameter;
            if (last < first && last != -1) return kErrBadParameter;
        }
    }
    if (atom[i].id != atom_rightparn) return kErrNoCloseParen;
    *count = i + 1;
    // The instance: the field's own when it is shown, else one made without sending any message.
    bool temporary = false;
    WEReference we = 0;
    if (m.open && mainglobals.appshell.openfieldtext) {
        we = mainglobals.appshell.openfieldtext;
    } else {
        const WEReference live = WEReference(peek32(&m.spot, spottextinstanceoff));
        if (inwindow && textfield(m.spot) && live && _WERecOf(live)) {
            we = live;
        } else {
            uint8_t& lock = mainglobals.interpreter.lockmessages;
            const uint8_t locked = lock;
            lock = 1;
            we = instanceof (&m, &temporary);
            lock = locked;
        }
    }
    if (!we) return kErrNoMemory;
    const int32_t start = hasrange ? (first > 0 ? first - 1 : -1) : 0;
    const int32_t end = hasrange && last != -1 ? last : (hasrange ? -1 : WEGetTextLength(we));
    Handle out = NewHandle(0);
    OSErr err = validhandle(out) ? noErr : OSErr(memFullErr);
    if (!err)
        err = WEGetTextRangeAsUnicode(start, end, out, nilhandle, nilhandle, 0,
                                      utf8 ? kWEUnicodeFormatUTF8 : kWEUnicodeFormatUTF16,
                                      mark ? kWEUnicodeByteOrderMark : 0, we);
    if (temporary) WEDispose(we);
    if (err) {
        if (validhandle(out)) DisposeHandle(out);
        return kErrNoMemory;
    }
    return givehandtonewfred(out, value);
}

// The style setter (see setstyleRT.h).
#include "runtime/setters/setstyleRT.h"

#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <cstring>

namespace {

// Used for both the corner width and the corner height when a graphic becomes a round rectangle;
// buttonstyle does not read it.
constexpr int16_t kNewCorner = 15;
constexpr int16_t kFieldShadow = 2;
constexpr int16_t kNewMaximum = 2;  // the maximum of a new radio button, check box or bevel
// Byte lengths in the packed list text: a 16-bit run count at offset 0, then kRun bytes for each
// style run, and a trailer in the last kTrailer bytes.
constexpr size_t kRun = 20, kTrailer = 14;

// Clears the slot after disposing, so a second call finds nothing live and does no harm. An empty
// slot is accepted.
void disposedata(SpotBytes* s) {
    const Handle data = peekhandle(s->b, spotdataoff);
    if (HandleIsLive(data)) DebugDisposeHandle(data);
    pokehandle(s->b, spotdataoff, nilhandle);
}

// Fills all 8 bytes of a QuickDraw pattern alike: 0x00 gives white, 0xFF gives black.
void setpattern(SpotBytes* s, size_t off, uint8_t fill) {
    std::memset(s->b + off, fill, 8);
}

// ---- graphics ----

int16_t graphicstyle(SpotBytes* s, int32_t word) {
    // Read before any case overwrites the type, because the cases below need to know whether the
    // data slot holds a polygon.
    const int16_t style = s->style();
    switch (word) {
    case atom_oval:
        disposedata(s);
        s->set16(spottypeoff, spotoval);
        break;
    case atom_rect:
        // Only a polygon's data is dropped here, unlike the oval and round rectangle cases, which
        // drop whatever the slot holds.
        if (style == spotpolygon) disposedata(s);
        s->set16(spottypeoff, spotrectangle);
        break;
    case atom_poly:
        // A polygon asked to become a polygon keeps its present points; the corners are used only
        // when another shape is converted.
        if (style != spotpolygon) {
            disposedata(s);
            const Handle poly = cornerpolygon(s->bounds());
            if (!poly) return kErrNoMemory;
            pokehandle(s->b, spotdataoff, poly);
        }
        s->set16(spottypeoff, spotpolygon);
        break;
    case atom_roundrect:
        disposedata(s);
        s->set16(spottypeoff, spotroundrect);
        s->set16(spotcornerwidthoff, kNewCorner);
        s->set16(spotcornerheightoff, kNewCorner);
        break;
    default:
        // Any other word leaves the graphic as it is.
        break;
    }
    // Runs for every word, even an unknown one. A selection value of 3 becomes 1, while 0 and 1
    // stay.
    if (s->w16(spotselectoff) > 1) s->set16(spotselectoff, 1);
    return 0;
}

// ---- buttons ----

struct ButtonWord {
    int32_t atom;
    int16_t style;
    // Compared with the record's present form in buttonstyle to decide whether make3spot or
    // make4spot has to run.
    bool native;
    const char* magic;  // the user property the style is configured by, defined for it
};
// Rectangle, opaque and transparent share one style; buttonstyle tells them apart by the word
// itself when it sets the fill and pen flags.
constexpr ButtonWord kButtonWords[] = {
    {atom_rect, spotrectbutton, false, nullptr},
    {atom_opaque, spotrectbutton, false, nullptr},
    {atom_transparent, spotrectbutton, false, nullptr},
    {atom_poly, spotpolygon2, false, nullptr},
    {atom_roundrect, spotroundrectbutton, true, nullptr},
    {atom_radiobutton, buttonradio, true, nullptr},
    {atom_checkbox, buttoncheckbox, true, nullptr},
    {atom_bevel, buttonbevel, true, nullptr},
    {atom_popupmenu, buttonpopupmenu, true, "popupData"},
    {atom_round, buttonround, true, nullptr},
    {atom_slider, buttonslider, true, nullptr},
    {atom_tabs, buttontabs, true, "tabData"},
    {atom_imagewell, buttonimagewell, true, nullptr},
    {atom_disclosure, buttondisclosure, true, nullptr},
    {atom_scrollbar, buttonscrollbar, true, nullptr},
    {atom_progressbar, buttonprogressbar, true, nullptr},
    {atom_indeterminatebar, buttonindeterminatebar, true, nullptr},
    {atom_relevancebar, 216, true, nullptr},
    {atom_littlearrows, 217, true, nullptr},
    {atom_chasingarrows, 218, true, nullptr},
    {atom_disclosuretriangle, 219, true, nullptr},
    {atom_primarygroup, buttonprimarygroup, true, nullptr},
    {atom_secondarygroup, buttonsecondarygroup, true, nullptr},
    {atom_popuparrow, buttonpopuparrow, true, nullptr},
    {atom_placard, 223, true, nullptr},
    {atom_windowheader, 225, true, nullptr},
    {atom_listheader, 226, true, nullptr},
    {atom_separator, 228, true, nullptr},
    {atom_databrowser, buttondatabrowser, true, nullptr},
    {atom_segmented, buttonsegmented, true, "segmentData"},
    {atom_combobox, buttoncombobox, true, nullptr},
    {atom_searchfield, buttonsearchfield, true, nullptr},
};

// The user property the present style is configured by, or nullptr.
const char* magicof(int16_t style) {
    // Covers more styles than the table's magic column. Bevel, popup arrow, combo box, search
    // field and radio buttons have a property that may be cleared when they are left, but none is
    // defined for them when they are entered.
    switch (style) {
    case buttonpopupmenu:
    case buttonpopuparrow:
    case buttonbevel:
    case buttoncombobox:
    case buttonsearchfield:
        return "popupData";
    case buttontabs:
        return "tabData";
    case buttonradio:
        return "radioData";
    case buttonsegmented:
        return "segmentData";
    default:
        return nullptr;
    }
}

// Tests the style the button has now, not the one asked for. 208, 224 and 227 are gaps in the
// ranges, so spotstyle refuses a button that has one of them.
bool buttonstyleknown(int16_t style) {
    return (style >= 200 && style <= 207) || (style >= 209 && style <= 223) || style == 225 || style == 226 ||
           (style >= 228 && style <= 232);
}

// A button record as a native control with its kind's first range and value and no live control yet;
// and back as a plain button: white fill, black pen.
void make4spot(SpotBytes* s) {
    ::make4spot(s->b);
}
// The leading :: is needed in both wrappers: an unqualified call would find the wrapper itself,
// which hides the global function.
void make3spot(SpotBytes* s) {
    ::make3spot(s->b);
}

// Works in a fixed order: the user properties are changed on the stored object through the
// descriptor, the copy picks up the resulting list, and only then are the copy's form, data, type
// and control values changed. The old style and form are saved first because later steps compare
// against them.
int16_t buttonstyle(ObjectDescriptor* desc, SpotBytes* s, int32_t word) {
    const ButtonWord* w = nullptr;
    for (const ButtonWord& b : kButtonWords)
        if (b.atom == word) w = &b;
    // An unknown word is refused before any property or data is touched.
    if (!w) return kErrNotListStyle;
    const int16_t old = s->style();
    const bool wasnative = isversion4spot(s->b) != 0;
    // The present style's empty configuration goes.
    if (const char* magic = magicof(old)) {
        Handle list{};
        Str255 name;
        cstrtopstr(magic, name);
        // A configuration with content stays with the button, so it is there again if the button
        // returns to this style.
        if (objectuserprops(desc, &list) == 0 && validhandle(list)) propkillifempty(list, name);
    }
    if (w->magic) {
        Str255 name;
        // Defined only when the lookup fails, so an existing configuration keeps its contents. A
        // popup menu set to popup menu again loses an empty popupData above and gets it back here.
        cstrtopstr(w->magic, name);
        if (lowuserprop(desc, name, nullptr) != 0) lowdefine(desc, name, int16_t(atom_define));
    }
    // The user-property list may have become another handle.
    SpotBytes now;
    // The copy was taken before the property calls. Without this refresh, spotstyle would write
    // the former list handle back over the new one.
    if (readspot(desc, &now)) s->set32(spotuserpropsoff, now.w32(spotuserpropsoff));
    // Has to come before the opaque and transparent words are applied, since going back to a plain
    // button resets fill and pen.
    if (!w->native && wasnative) make3spot(s);
    if (word == atom_opaque) {
        s->b[spotshowfilloff] = 1, s->b[spotshowpenoff] = 0;
        setpattern(s, spotfillpatoff, 0x00);
    } else if (word == atom_transparent) {
        s->b[spotshowfilloff] = 0, s->b[spotshowpenoff] = 0;
    }
    if (old == spotpolygon2 && w->style != spotpolygon2) disposedata(s);
    // Entering the polygon style from another one builds the corners; polygon to polygon skips
    // both this and the disposal above, so the points survive.
    if (w->style == spotpolygon2 && old != spotpolygon2) {
        disposedata(s);
        const Handle poly = cornerpolygon(s->bounds());
        if (!poly) return kErrNoMemory;
        pokehandle(s->b, spotdataoff, poly);
    }
    s->set16(spottypeoff, w->style);
    // Runs after the type is stored, because make4spot receives only the record's bytes and picks
    // the first range and value by kind. A change from one native style to another skips it, so a
    // slider turned into a progress bar keeps its value and range here.
    if (w->native && !wasnative) make4spot(s);
    // Placed after make4spot so that these values win over its first range, and applied even when
    // the button was native already.
    if (w->style == buttonradio || w->style == buttoncheckbox || w->style == buttonbevel) {
        s->set16(spotcontrolvalueoff, 0);
        s->set16(spotcontrolminoff, 0);
        s->set16(spotcontrolmaxoff, kNewMaximum);
        if (w->style == buttonbevel) setBevelBtnBehavior(s->b, kBevelPush);
    }
    return 0;
}

// ---- fields ----

// A list field's packed text without its style runs: the first run's font, size and style go into the
// trailer, which then marks the text as having none.
void droptextruns(SpotBytes* s) {
    // Text too short for the count and the trailer is left alone; so, below, is a run count under
    // 1 or one that would reach past the end of the handle.
    const Handle text = peekhandle(s->b, spotdataoff);
    if (!validhandle(text) || GetHandleSize(text) < Size(2 + kTrailer)) return;
    uint8_t* p = HandlePtr(text);
    const size_t size = size_t(GetHandleSize(text));
    const int16_t runs = peek16(p, 0);
    if (runs < 1 || 2 + size_t(runs) * kRun + kTrailer > size) return;
    uint8_t* trailer = p + size - kTrailer;
    // The first run starts at byte 2, right after the count. The trailer has to be filled in
    // before the move below, which carries it along.
    poke16(trailer, offsetof(TextTrailer, font), peek16(p, 2 + offsetof(StyleElement, font)));
    poke16(trailer, offsetof(TextTrailer, size), peek16(p, 2 + offsetof(StyleElement, size)));
    poke16(trailer, offsetof(TextTrailer, face), p[2 + offsetof(StyleElement, face)]);
    poke16(trailer, offsetof(TextTrailer, word2), -1);
    poke16(p, 0, 0);
    // With 2 runs in 100 bytes, start is 42: the last 58 bytes move to offset 2 and the handle
    // shrinks to 60, the trailer again being its last 14 bytes.
    const size_t start = 2 + size_t(runs) * kRun;
    std::memmove(p + 2, p + start, size - start);
    SetHandleSize(text, Size(size - (start - 2)));
}

// A text field's stored text in the older packed form that list fields keep: loaded into an instance
// and packed again with every style run and the font names.
void toolderform(SpotBytes* s) {
    // The size is arbitrary: the instance only carries the text from one form to the other and is
    // disposed at the end.
    LongRect dest{0, 0, 100, 100}, view = dest;
    const WEReference we = createwerec(s->b, &dest, &view);
    if (!we) return;
    Handle text = peekhandle(s->b, spotdataoff);
    Handle props = peekhandle(s->b, spotuserpropsoff);
    // A field without text gets an empty handle, so that wepacktext has one to pack into.
    if (!validhandle(text)) {
        text = DebugNewHandle(0);
        pokehandle(s->b, spotdataoff, text);
    }
    if (validhandle(text)) wepacktext(text, &props, we, 1);
    // wepacktext takes the property list by address and may replace it, so the result goes back
    // into the record.
    pokehandle(s->b, spotuserpropsoff, props);
    textengine().WEDispose(we);
}

int16_t fieldstyle(SpotBytes* s, int32_t word, const ObjectDescriptor* desc) {
    // Checked first, so that a refused word leaves the open edit, the live instance and the text
    // untouched.
    if (word != atom_rect && word != atom_opaque && word != atom_transparent && word != atom_shadow &&
        word != atom_scrolling && word != atom_list && word != atom_scrollinglist)
        return kErrNotListStyle;
    const int16_t old = s->style();
    const bool wasl = old == spotlistfield || old == spotscrollinglist;
    // Skipped for lists, whose slot holds a live list and not a text instance. An open edit is
    // closed before the instance is put down, and both happen before the stored text is converted
    // below.
    if (!wasl && s->w32(spottextinstanceoff)) {
        if (editingfield(desc)) fieldseam().putdownfield();
        fieldseam().putdownspotwerec(s->b, 1);
    }
    // A list field that stops being a list gives up its live list: the slot holds a text instance again.
    if (wasl && word != atom_list && word != atom_scrollinglist) switchlistmode(s, desc, false, 0);
    // Only these two words strip the runs; opaque, transparent and shadow leave the packed text as
    // it is.
    if (wasl && (word == atom_rect || word == atom_scrolling)) {
        droptextruns(s);
        clearalt(s->b);
    }
    switch (word) {
    case atom_opaque:
        s->b[spotshowfilloff] = 1, s->b[spotshowpenoff] = 0;
        setpattern(s, spotfillpatoff, 0x00);
        s->set16(spottypeoff, spotfield);
        break;
    case atom_transparent:
        s->b[spotshowfilloff] = 0, s->b[spotshowpenoff] = 0;
        s->set16(spottypeoff, spotfield);
        break;
    // The one word that sets the shadow and the pen size: a black pen of 1 by 1 and a shadow of 2.
    // The other words leave those values as they find them.
    case atom_shadow:
        s->b[spotshowfilloff] = 1, s->b[spotshowpenoff] = 1;
        setpattern(s, spotfillpatoff, 0x00);
        setpattern(s, spotpenpatoff, 0xFF);
        s->set16(spotpenwidthoff, 1);
        s->set16(spotpenheightoff, 1);
        s->set16(spotshadowoff, kFieldShadow);
        s->set16(spottypeoff, spotfield);
        break;
    case atom_scrolling:
        s->set16(spottypeoff, spotscrollingfield);
        break;
    case atom_list:
    case atom_scrollinglist:
        // A list changing to the other list style already has its text in the packed list form.
        // For a text field, toolderform must run before clearalt, since its style runs may be kept
        // beside the packed text and would be lost.
        if (!wasl) {
            toolderform(s);
            clearalt(s->b);
            s->set32(spotflagsoff, s->flags() & ~spotflagallowobjects);
        }
        // Switched to list mode: a fresh list of the new style, its rows and columns from the text.
        switchlistmode(s, desc, true, word == atom_list ? spotlistfield : spotscrollinglist);
        break;
    default:  // rectangle
        s->set16(spottypeoff, spotfield);
        break;
    }
    return 0;
}

// Picks the converter by the spot's kind and present style, lets it work on a copy, and stores the
// copy only when it succeeds.
int16_t spotstyle(ObjectDescriptor* desc, int32_t word) {
    SpotBytes before;
    if (!readspot(desc, &before)) return kErrNotASpot;
    // A native button's control goes before its style changes (a plain button keeps none); the next
    // draw builds the new style's.
    if (before.kind() == spotbutton && isversion4spot(before.b)) {
        // Flushing the control changes the stored record, so the bytes are read again; otherwise
        // the write at the end would bring back the old control's state.
        flushcontrols(desc, true);
        if (!readspot(desc, &before)) return kErrNotASpot;
    }
    SpotBytes s = before;
    // Taken before the change, so that the redraw also covers the area the spot used to occupy.
    const Rect old = spotextent(desc);
    const int16_t style = s.style();
    int16_t err = 0;
    // The four convertible shapes are tested first; the remaining styles from line to group are
    // refused with an error of their own.
    if (s.kind() == spotgraphic &&
        (style == spotrectangle || style == spotroundrect || style == spotoval || style == spotpolygon))
        err = graphicstyle(&s, word);
    else if (s.kind() == spotgraphic && style >= spotline && style <= spotgroup)
        err = kErrStyleFixed;
    else if (s.kind() == spotbutton && buttonstyleknown(style))
        err = buttonstyle(desc, &s, word);
    else if (s.kind() == spotfieldkind && style >= spotfield && style <= spotscrollinglist)
        err = fieldstyle(&s, word, desc);
    else
        err = kErrNotListStyle;
    if (err) return err;
    // Written before the redraw, which gets only the descriptor and the old extent and so has to
    // find the new style in the record.
    writespot(desc, s);
    markspot(desc, "setstyle", __LINE__);
    redrawspot(desc, old);
    return 0;
}

}  // namespace

Handle cornerpolygon(const Rect& r) {
    const Point corners[5] = {
        {r.top, r.left}, {r.top, r.right}, {r.bottom, r.right}, {r.bottom, r.left}, {r.top, r.left}};
    // 2 bytes of size, 8 of bounding rectangle and five points of 4 bytes make 30. The caller owns
    // the handle.
    const int16_t size = int16_t(10 + 4 * 5);
    Handle poly = DebugNewHandle(size);
    if (!HandleIsLive(poly)) return nilhandle;
    uint8_t* p = HandlePtr(poly);
    poke16(p, 0, size);
    std::memcpy(p + 2, &r, sizeof r);
    for (int i = 0; i < 5; i++) {
        // Vertical comes before horizontal. Point 0 lies at offsets 10 and 12, point 4 at 26 and
        // 28, which ends exactly at byte 30.
        poke16(p, size_t(10 + 4 * i), corners[i].v);
        poke16(p, size_t(12 + 4 * i), corners[i].h);
    }
    return poly;
}

// Resolves the object, evaluates the value from the atom where the object ended, and reduces it to
// a keyword. A window then has its record changed here, while a spot goes through spotstyle; any
// other object is refused.
int16_t setstyle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush)) return err;
    fred value{};
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    const int32_t word = valuekeyword(&value);
    disposfred(&value);
    int16_t answer = 0;
    bool editing = false;
    if (desc.kind == kObjectWindow) {
        int32_t code = 0;
        // The word must be a known window style name and the window record must be present; both
        // failures give the same error.
        if (!atomcode(windowstylenames(), word, &code) || !validhandle(desc.wind.windata)) {
            answer = kErrNoSuchProperty;
        } else {
            poke16(HandlePtr(desc.wind.windata), offsetof(WindObject, style), int16_t(code));
            markrecord(desc.wind.path, desc.wind.windid, "setstyle", __LINE__);
            // The window is replaced so that its new frame shows, once the descriptor is released.
            const WindRecord window = desc.wind;
            writeobj(&desc);
            // Uses the copy, since the descriptor is already released. A window that is not open
            // has only its record changed, and the answer is 0.
            return window.window ? drawseam().rebuildwindow(&window, 1) : int16_t(0);
        }
    } else if (desc.kind == kObjectSpot) {
        // Asked before spotstyle, because fieldstyle may put the open field down and the answer
        // would then be lost.
        editing = editingfield(&desc);
        answer = spotstyle(&desc, word);
    } else {
        answer = kErrBadParameter;
    }
    writeobj(&desc);
    // The edit is ended only after a successful change; an error is returned as it is.
    if (answer) return answer;
    return endedit(editing);
}

// Text attributes of the selection (see peditMP_textattr.h).
#include "editor/layout/peditMP_textattr.h"

#include "editor/canvas/drawMP.h"
#include "editor/canvas/appearMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_lists.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_props.h"
#include "editor/layout/peditMP_view.h"
#include "editor/layout/peditMP_spotutil.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

constexpr int32_t kNativeControlFlag = 0x200000, kMulticolumnFlag = 0x40000000, kAutoWidthFlag = 0x400;
constexpr int16_t kBevelButton = 205, kPopupButton = 206;
// The narrowest pop-up button that fits its width to its menu.
constexpr int16_t kPopupNarrowest = 24;
// The paragraph justification attribute and its values, in the order of the alignments -2 to 2.
constexpr OSType kJustification = FourCC("pjst");
constexpr OSType kJustifications[] = {FourCC("left"), FourCC("rght"), FourCC("deft"), FourCC("cent"),
                                      FourCC("full")};
// The style scrap: a 16-bit run count, then 20-byte runs.
constexpr int32_t kScrapHeader = 2, kRun = int32_t(sizeof(StyleElement));
// The user property that names a native button's font.
constexpr uint8_t kTextFontProperty[] = "\x0A__textFont";
// The shortcut keys.
struct Shortcut {
    char key;
    int16_t style;  // the style bit toggled, 0 none
};
constexpr Shortcut kStyleKeys[] = {{'b', 1},  {'i', 2},  {'u', 4},  {'o', 8},
                                   {'s', 16}, {'[', 32}, {']', 64}, {'g', 128}};

// The one attribute state that the functions here share. Its mask tells which of the other fields
// count: after reading, those the selection has in common; when applying, those to be written.
TextAttributeState& state() {
    return layoutstate().textattrs;
}
// Takes the bytes of a record where they lie in the list, so walking a list needs no copy of each
// record.
bool selected(const uint8_t* s) {
    return peek16(s, spotselectoff) != 0;
}
int16_t kindof(const uint8_t* s) {
    return peek16(s, spotkindoff);
}
int16_t styleof(const uint8_t* s) {
    return peek16(s, spottypeoff);
}
bool hastext(const uint8_t* s) {
    return kindof(s) == spotfieldkind || (kindof(s) == spotgraphic && styleof(s) == spottextgraphic);
}

// Any error, and any value outside the table, is answered as the default alignment.
int16_t alignmentof(WEReference we) {
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    OSType j = 0;
    if (te.WEGetOneAttribute(start, end, kJustification, &j, sizeof j, we) != noErr) return kAlignDefault;
    // The position in the table gives the alignment: "cent" is at 3, and 3 + (-2) = 1.
    for (int16_t i = 0; i < int16_t(std::size(kJustifications)); i++)
        if (kJustifications[i] == j) return int16_t(i + kAlignLeft);
    return kAlignDefault;
}

// The steps a size takes: the step when it keeps the size within the bounds, else the old size.
int16_t steppedsize(int16_t size) {
    const int32_t stepped = size + state().sizestep;
    return stepped >= kSmallestSize && stepped <= kLargestSize ? int16_t(stepped) : size;
}
// Bits in the mask come from the state and the others stay as they are: face 3 with mask 1 and
// style 0 becomes 2, the first bit cleared and the second kept.
uint8_t maskedface(uint8_t face) {
    const TextAttributeState& t = state();
    for (int16_t bit = 0; bit < 8; bit++) {
        const int16_t b = int16_t(1 << bit);
        if (t.mask & b) face = uint8_t((face & ~b) | (t.style & b));
    }
    return face;
}
void masked(int16_t* font, int16_t* size, uint8_t* face) {
    const TextAttributeState& t = state();
    *face = maskedface(*face);
    if (t.mask & kAttrFont) *font = t.font;
    // A pending step wins over a fixed size and starts from the run's own size, so runs of
    // different sizes keep their differences.
    if (t.sizestep)
        *size = steppedsize(*size);
    else if (t.mask & kAttrSize)
        *size = t.size;
}

// The style runs of the instance's selection (nil when there are none).
Handle selectionruns(WEReference we) {
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    Handle runs = myNewHandle(0);
    if (runs && te.WECopyRange(start, end, nilhandle, runs, nilhandle, we) != noErr) {
        DisposeHandle(runs);
        return nilhandle;
    }
    return runs;
}
// Trusts neither the handle nor the stored count: nil or a too short handle gives 0, and the count
// is cut to what fits. A 62-byte scrap holds (62 - 2) / 20 = 3 runs even when its header says 5.
int32_t runcount(Handle runs) {
    if (!HandleIsLive(runs) || GetHandleSize(runs) < kScrapHeader) return 0;
    const int32_t n = peek16(HandlePtr(runs), 0);
    return std::min(n, (GetHandleSize(runs) - kScrapHeader) / kRun);
}
// The runs start two bytes into the handle, so they are copied out and in as bytes and not
// addressed as structures.
StyleElement runat(Handle runs, int32_t i) {
    StyleElement e;
    std::memcpy(&e, HandlePtr(runs) + kScrapHeader + i * kRun, sizeof e);
    return e;
}
void setrun(Handle runs, int32_t i, const StyleElement& e) {
    std::memcpy(HandlePtr(runs) + kScrapHeader + i * kRun, &e, sizeof e);
}

// A temporary instance of an object without a live one: its text rectangles, configured as the field
// would be, its text loaded. 0 when none could be made.
WEReference tempinstance(uint8_t* s) {
    LongRect dest{}, view{};
    fieldseam().ldestview(s, &dest, &view);
    const WEReference we = createwerec(s, &dest, &view);
    if (we) textengine().WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    return we;
}
// Packs a temporary instance's text back into the object and disposes of it.
void packback(uint8_t* s, WEReference we) {
    const int16_t style = styleof(s);
    // Plain and scrolling fields have their own packing routine; list fields and text graphics are
    // packed into the record's data and property handles below.
    if (style == spotfield || style == spotscrollingfield) {
        wenewpacktext(s, we);
    } else {
        Handle props = peekhandle(s, spotuserpropsoff);
        Handle contents = peekhandle(s, spotdataoff);
        // Packing needs a handle to write into, so a missing one is made and stored in the record
        // first.
        if (!HandleIsLive(contents)) {
            contents = myNewHandle(0);
            pokehandle(s, spotdataoff, contents);
        }
        wepacktext(contents, &props, we, 1);
        // The properties were passed by address and may be another handle now, so the record takes
        // the value back.
        pokehandle(s, spotuserpropsoff, props);
    }
    textengine().WEDispose(we);
}

// The button's changed attributes, and what its kind of control needs after them.
void setbutton(Handle list, int32_t i) {
    uint8_t* s = spotat(list, i);
    int16_t font = peek16(s, spottextfontoff), size = peek16(s, spottextsizeoff),
            face = peek16(s, spottextfaceoff), align = peek16(s, spottextalignoff);
    applytobutton(&font, &size, &face, &align);
    poke16(s, spottextfontoff, font);
    poke16(s, spottextsizeoff, size);
    poke16(s, spottextfaceoff, face);
    poke16(s, spottextalignoff, align);
    if (peek32(s, spotflagsoff) & kNativeControlFlag) {
        // The native control's font is kept by name, in a property made when missing.
        Handle props = peekhandle(s, spotuserpropsoff);
        lowdefineprop(&props, kTextFontProperty);
        // The handle was passed by address and is written back at once, before the search that
        // uses it.
        pokehandle(s, spotuserpropsoff, props);
        int16_t at = -1;
        if (pellamy::findprop(props, &at, kTextFontProperty)) {
            UserPropEntry e;
            std::memcpy(&e, HandlePtr(props) + at * int32_t(sizeof e), sizeof e);
            Str255 name;
            GetFontName(font, name);
            if (HandleIsLive(e.value)) {
                // The value holds the characters without the length byte: a six-letter font name
                // makes a six-byte value.
                SetHandleSize(e.value, name[0]);
                if (MemError() == noErr && name[0]) std::memcpy(HandlePtr(e.value), name + 1, name[0]);
            }
        }
    }
    s = spotat(list, i);  // the property's making may have moved the list
    const int16_t style = styleof(s);
    if (style == kBevelButton) {
        // Rebuilt with the new font at its next drawing.
        SpotRecord rec;
        std::memcpy(&rec, s, sizeof rec);
        dumpspotcontrol(&rec);
        // The address is taken again after the control has been dealt with, not kept from before.
        std::memcpy(spotat(list, i), &rec, sizeof rec);
    } else if (style == kPopupButton) {
        // A pop-up takes the height its control wants in the new font, and its width when autoWidth.
        invalone(list, i);
        SpotRecord rec;
        std::memcpy(&rec, s, sizeof rec);
        const bool back = list == layoutstate().mirror.backspots;
        if (const ControlRef control = pellamy::docontrolup(&rec, back)) {
            ControlFontStyleRec fs{kControlUseFontMask | kControlUseSizeMask, font, size, 0};
            OverrideControlFont(&rec, &fs);
            Rect r;
            std::memcpy(&r, reinterpret_cast<const uint8_t*>(&rec) + spotboundsoff, sizeof r);
            // Remembered before the rectangle changes, since a pop-up without autoWidth must come
            // out exactly as wide as it was.
            const int16_t width = int16_t(r.right - r.left);
            Rect best = r;
            CalculateOurOwnControlRect(control, &best, font, size);
            r.top = best.top;
            r.bottom = best.bottom;
            // With left at 100 and a best right side of 110, autoWidth gives 124, because the
            // button may not be narrower than 24.
            r.right = (rec.flags & kAutoWidthFlag)
                          ? std::max<int16_t>(best.right, int16_t(r.left + kPopupNarrowest))
                          : int16_t(r.left + width);
            // Matches the docontrolup above, and so runs only when that gave a control.
            docontroldown(&rec);
            std::memcpy(reinterpret_cast<uint8_t*>(&rec) + spotboundsoff, &r, sizeof r);
        }
        std::memcpy(spotat(list, i), &rec, sizeof rec);
    }
    invalone(list, i);
}

}  // namespace

// Takes out of the mask what differs from the state; it never adds anything. The tests after the
// loop build on each other: another size also drops the font and the style bits, and another
// alignment drops all of these together.
void narrowattributes(int16_t font, int16_t size, int16_t style, int16_t align) {
    TextAttributeState& t = state();
    for (int16_t bit = 0; bit < 8; bit++) {
        const int16_t b = int16_t(1 << bit);
        // Style bits are judged one by one, so a shared bold survives a difference in italic.
        if ((style & b) != (t.style & b)) t.mask = int16_t(t.mask & ~b);
    }
    if (font != t.font) t.mask = int16_t(t.mask & ~(kAttrStyleBits | kAttrFont));
    if (size != t.size) t.mask = int16_t(t.mask & ~(kAttrStyleBits | kAttrFont | kAttrSize));
    if (align != t.align) t.mask = int16_t(t.mask & ~(kAttrStyleBits | kAttrFont | kAttrSize | kAttrAlign));
}

// Only the low byte of the style word is a face; the high byte is kept. With mask 1 and style 0,
// 0x0101 becomes 0x0100.
void applytobutton(int16_t* font, int16_t* size, int16_t* style, int16_t* align) {
    const TextAttributeState& t = state();
    *style = int16_t((*style & ~0xFF) | maskedface(uint8_t(*style)));
    if (t.mask & kAttrFont) *font = t.font;
    if (t.sizestep)
        *size = steppedsize(*size);
    else if (t.mask & kAttrSize)
        *size = t.size;
    if (t.mask & kAttrAlign) *align = t.align;
}

// Fills the state from one instance and marks everything as shared. It is the starting point that
// getregtxt then narrows.
void getonetxt(WEReference we) {
    TextEngineSeam& te = textengine();
    TextAttributeState& t = state();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    // An empty selection has no runs to copy, so the style is asked for directly.
    if (start == end) {
        int16_t mode = weDoAll;
        WETextStyle ts{};
        te.WEContinuousStyle(&mode, &ts, we);
        t.font = ts.tsFont, t.size = ts.tsSize, t.style = ts.tsFace;
    } else {
        Handle runs = selectionruns(we);
        // The first run alone supplies the values. With no runs at all, font, size and style keep
        // what the state held before.
        if (runcount(runs) > 0) {
            const StyleElement e = runat(runs, 0);
            t.font = e.font, t.size = e.size, t.style = e.face;
        }
        if (HandleIsLive(runs)) DisposeHandle(runs);
    }
    t.align = alignmentof(we);
    t.mask = kAttrAll;
    t.lineheight = -1;
    t.sizestep = 0;
}

// Compares the selection with the state without changing its values, so getonetxt or getfirst must
// have filled them before.
void getregtxt(WEReference we) {
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    const int16_t align = alignmentof(we);
    if (start == end) {
        int16_t mode = weDoAll;
        WETextStyle ts{};
        te.WEContinuousStyle(&mode, &ts, we);
        narrowattributes(ts.tsFont, ts.tsSize, ts.tsFace, align);
        return;
    }
    Handle runs = selectionruns(we);
    // Each run is compared separately, all with the one alignment read above; a nil handle counts
    // as no runs.
    for (int32_t i = 0; i < runcount(runs); i++) {
        const StyleElement e = runat(runs, i);
        narrowattributes(e.font, e.size, e.face, align);
    }
    if (HandleIsLive(runs)) DisposeHandle(runs);
}

// An empty mask means that nothing has been found yet, so the caller clears it first. A find
// inside a group sets it and thereby ends the outer loops too.
void getfirst(Handle list) {
    TextAttributeState& t = state();
    for (int32_t i = 0; i < listcount(list) && t.mask == 0; i++) {
        uint8_t* s = spotat(list, i);
        if (!selected(s)) continue;
        if (hastext(s)) {
            if (const WEReference live = getwe(list, int16_t(i))) {
                getonetxt(live);
            } else if (const WEReference we = tempinstance(s)) {
                getonetxt(we);
                // Only the temporary instance is disposed of; a live one stays with its object.
                textengine().WEDispose(we);
            }
        } else if (kindof(s) == spotbutton) {
            t.mask = kAttrAll;
            t.font = peek16(s, spottextfontoff);
            t.size = peek16(s, spottextsizeoff);
            t.style = peek16(s, spottextfaceoff);
            t.align = peek16(s, spottextalignoff);
            t.lineheight = -1;
            t.sizestep = 0;
        } else if (styleof(s) == spotgroup) {
            getfirst(peekhandle(s, spotdataoff));
        }
    }
}

// Visits all selected objects, the one getfirst used among them: its values came from a first run,
// and its later runs may still differ.
void getrest(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++) {
        uint8_t* s = spotat(list, i);
        if (!selected(s)) continue;
        if (hastext(s)) {
            if (const WEReference live = getwe(list, int16_t(i))) {
                getregtxt(live);
            } else if (const WEReference we = tempinstance(s)) {
                // A temporary instance is compared over its whole text, a live one over its own
                // selection.
                textengine().WESetSelection(0, textengine().WEGetTextLength(we), we);
                getregtxt(we);
                textengine().WEDispose(we);
            }
        } else if (kindof(s) == spotbutton) {
            narrowattributes(peek16(s, spottextfontoff), peek16(s, spottextsizeoff),
                             peek16(s, spottextfaceoff), peek16(s, spottextalignoff));
        } else if (styleof(s) == spotgroup) {
            getrest(peekhandle(s, spotdataoff));
        }
    }
}

// Settles what the attributes refer to: an open text object first, then an open bitmap, and only
// then the selected objects of the list.
void getspotfont(Handle list) {
    TextAttributeState& t = state();
    for (const OpenObject* open : {&openfield(), &opengraph()})
        if (open->index >= 0 && open->record) {
            // The first run sets the values and then all runs of the same selection narrow them,
            // so mixed text leaves only what it has in common.
            getonetxt(open->record);
            getregtxt(open->record);
            return;
        }
    if (openbmap().index >= 0) {
        t.mask = kAttrAll;
        return;
    }
    // Must be 0 before getfirst, which looks only as long as the mask is empty.
    t.mask = 0;
    getfirst(list);
    if (t.mask != 0)
        getrest(list);
    else
        t.mask = kAttrAll;
}

// Writes the state's masked attributes into the instance's selection. The alignment goes to the
// whole text, however little is selected.
void setregutil(Handle list, int32_t index, WEReference we) {
    TextEngineSeam& te = textengine();
    const TextAttributeState& t = state();
    // Read before the styles change, because an alignment is written further down even when the
    // mask leaves it out.
    const int16_t own = alignmentof(we);
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    if (start != end) {
        Handle runs = selectionruns(we);
        for (int32_t i = 0; i < runcount(runs); i++) {
            StyleElement e = runat(runs, i);
            masked(&e.font, &e.size, &e.face);
            FontInfo info{};
            te.myFetchFontInfo(e.font, e.size, e.face, &info);
            // A run carries its own line metrics, so they must follow the new font: ascent 12,
            // descent 3 and leading 1 make a height of 16.
            e.lineheight = int16_t(info.ascent + info.descent + info.leading);
            e.ascent = info.ascent;
            setrun(runs, i, e);
        }
        // The selected characters take the changed runs; the same range stays selected.
        if (HandleIsLive(runs)) {
            te.WESetSelection(start, end, we);
            te.WEUseStyleScrap(runs, we);
            DisposeHandle(runs);
        }
        te.WESetSelection(start, end, we);
    } else {
        int16_t mode = weDoAll;
        WETextStyle ts{};
        te.WEContinuousStyle(&mode, &ts, we);
        masked(&ts.tsFont, &ts.tsSize, &ts.tsFace);
        // The face is set to plain first, so that the complete style set next starts without old
        // face bits.
        WETextStyle plain = ts;
        plain.tsFace = 0;
        te.WESetStyle(weDoFace, &plain, we);
        te.WESetStyle(weDoAll, &ts, we);
    }
    const int16_t align = (t.mask & kAttrAlign) ? t.align : own;
    // Turns the alignment into a table position, held within the table: 1 - (-2) = 3 is "cent".
    const int16_t at = int16_t(std::clamp<int16_t>(align, kAlignLeft, kAlignFull) - kAlignLeft);
    te.WESetOneAttribute(0, te.WEGetTextLength(we), kJustification, &kJustifications[at], sizeof(OSType), we);
    SetWERecDirtyFlag(we, 1);
    // An index outside the list skips the table step; the text has been changed by then.
    if (index >= 0 && index < listcount(list)) {
        SpotRecord spot;
        std::memcpy(&spot, spotat(list, index), sizeof spot);
        // The columns of a list field are set up again, since its text now has other attributes.
        if ((spot.style == spotlistfield || spot.style == spotscrollinglist) &&
            (spot.flags & kMulticolumnFlag))
            initable(&spot, we);
    }
}

namespace {

// A text object's whole text changed in a temporary instance, then packed back.
void settempinstance(Handle list, int32_t i) {
    const WEReference we = tempinstance(spotat(list, i));
    if (!we) return;
    // Everything is selected first, because setregutil changes only what is selected.
    textengine().WESetSelection(0, textengine().WEGetTextLength(we), we);
    setregutil(list, i, we);
    // The record's address is taken anew here, after the changes, and the instance ends with this
    // call.
    packback(spotat(list, i), we);
}

// The object refits its text in its own bounds, invalidated before and after.
void refit(Handle list, int32_t i) {
    invalone(list, i);
    Rect r;
    std::memcpy(&r, spotat(list, i) + spotboundsoff, sizeof r);
    mapspot(list, i, r, 0);
    invalone(list, i);
}

// Every selected object of the list, and through selected groups every selected member, at any depth.
void setobjects(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++) {
        uint8_t* s = spotat(list, i);
        if (!selected(s)) continue;
        // getwe is asked only for objects with text; buttons and groups go straight on to their
        // own branches.
        if (const WEReference live = hastext(s) ? getwe(list, int16_t(i)) : 0) {
            // A live record keeps its selection; one that is not active has its whole text changed.
            TextEngineSeam& te = textengine();
            // The selection is saved because widening it to the whole text is only a means of
            // reaching all the characters; it is put back before the object is refitted.
            int32_t start = 0, end = 0;
            te.WEGetSelection(&start, &end, live);
            if (!te.WEIsActive(live)) te.WESetSelection(0, te.WEGetTextLength(live), live);
            setregutil(list, i, live);
            te.WESetSelection(start, end, live);
            refit(list, i);
        } else if (hastext(s)) {
            settempinstance(list, i);
            refit(list, i);
        } else if (kindof(s) == spotbutton) {
            setbutton(list, i);
        } else if (styleof(s) == spotgroup) {
            // A group's members are changed as objects of the layer, by their own selection.
            setobjects(peekhandle(s, spotdataoff));
            invalone(list, i);
        }
    }
}

}  // namespace

// Applies the state to a single target, chosen in the same order as in getspotfont. Where list
// objects are changed, spotdo comes before the first change.
void setspotfont(Handle list) {
    for (const OpenObject* open : {&openfield(), &opengraph()})
        if (open->index >= 0 && open->record) {
            spotdo(list);
            // Uses the open object's own list and index, which need not be the list passed in.
            setregutil(open->spots, open->index, open->record);
            if (open == &openfield())
                calfieldrect(open->spots);
            else
                calgraphrect(open->spots);
            invalone(open->spots, open->index);
            return;
        }
    // With a bitmap open the function ends here, so selected objects stay as they are.
    if (openbmap().index >= 0) {
        // Only the paint text being typed takes a size step; the paint tools draw it with the state.
        if (::mainglobals.rendering.paint.texting) {
            TextAttributeState& t = state();
            t.size = steppedsize(t.size);
            if (editorglobals.hooks.paint.bmapidle) editorglobals.hooks.paint.bmapidle(1);
        }
        return;
    }
    spotdo(list);
    setobjects(list);
}

// Reads the selection's attributes into the state, changes the one the key stands for, and writes
// the masked ones back. The order matters, as getspotfont overwrites the state and its mask.
void textshort(Handle list, int16_t key) {
    TextAttributeState& t = state();
    getspotfont(list);
    // The shortcuts come with shift held (mainloopMP's keydown), which on this desktop turns the comma
    // and full-stop keys into "<" and ">".
    const char c = key == '<' ? ',' : key == '>' ? '.' : char(key);
    if (c == ',') {
        // A step and not a size is set, so each run or button moves by one from its own size and
        // stops at the limits.
        t.sizestep = -1;
    } else if (c == '.') {
        t.sizestep = 1;
    } else if (c == 'p') {
        t.style = 0;
        // Replaces the mask instead of adding to it, so font, size and alignment are left alone in
        // every object.
        t.mask = kAttrStyleBits;
    } else if (c == 'l' || c == 'c' || c == 'r') {
        t.align = c == 'l' ? kAlignLeft : c == 'c' ? kAlignCentre : kAlignRight;
        t.mask = int16_t(t.mask | kAttrAlign);
    } else {
        for (const Shortcut& k : kStyleKeys)
            if (k.key == c) {
                // The toggle starts from the first object's style and holds for all: if that one
                // is bold, "b" takes bold from the whole selection; if it is plain, all of it
                // becomes bold.
                t.style = int16_t(t.style ^ k.style);
                // The bit may have been dropped because the objects differed; it is added back so
                // that the new value reaches them all.
                t.mask = int16_t(t.mask | k.style);
            }
    }
    setspotfont(list);
    // The state outlives this call, and a step left in it would be applied again by the next
    // change.
    t.sizestep = 0;
}

}  // namespace pellamy::pedit

// The text style getter (see textpropRT.h).
#include "runtime/getters/textpropRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

namespace {

// Answers the text properties of a spot or menu item, the ruler settings of a field and the RTF of
// a spot. The entry points work from a descriptor and choose a text engine instance: that of the
// open field, the one kept in the spot's record, or a temporary one built from stored text.
// Properties are read at the instance's selection, so the range is set first; afterwards a live
// instance gets its own selection back and a temporary one is disposed. Buttons and menu items
// need no instance and are answered from their records.
constexpr int32_t kWholeText = 0x7FFFFFFF;
constexpr uint32_t kInstanceAllotment = 4096;
constexpr uint8_t kReturn = 13;
// A menu item's style bits, bold to shadow, sit from bit 3 of its flags.
constexpr int32_t kItemStyleShift = 3, kItemStyleBits = 0x1F;
// The number of entries of a colour table that colour numbers index.
constexpr int16_t kClutEntries = 256;
// Colours compare on the top 10 bits of each component when no entry matches exactly.
constexpr uint16_t kColourTopBits = 0xFFC0;

struct CodeText {
    int32_t code;
    const char* text;
};
// The alignment names of a button's alignment code.
constexpr CodeText kButtonAligns[] = {
    {0, "default"}, {1, "center"}, {2, "full"}, {-1, "right"}, {-2, "left"}};
// The alignment names of the engine's alignment tags.
constexpr CodeText kAlignTags[] = {{FourCC("deft"), "default"},
                                   {FourCC("left"), "left"},
                                   {FourCC("rght"), "right"},
                                   {FourCC("cent"), "center"},
                                   {FourCC("full"), "full"}};

// Gives nullptr for a code that is not in the table, which lets callers add their own fallback
// with ?:.
const char* named(const CodeText* table, size_t n, int32_t code) {
    for (size_t i = 0; i < n; i++)
        if (table[i].code == code) return table[i].text;
    return nullptr;
}

// Fields of these two styles are unpacked with wenewunpacktext and may keep a live instance in
// their record. Text of other styles goes through weunpacktext.
bool istextstyle(int16_t style) {
    return style == spotfield || style == spotscrollingfield;
}

// The properties that only a rectangle or scrolling field has.
bool fieldonly(int16_t property) {
    return property == atom_strikethrough || property == atom_textbackgroundcolor ||
           property == atom_textink || property == atom_underscore || property == atom_verticalshift;
}

bool colorworld() {
    fred cell{};
    Str255 s{};
    // A global that cannot be read counts as true, so colours are still numbered.
    if (lowglobal(atom_colorworld, &cell) != 0) return true;
    fredtostring(&cell, s);
    disposfred(&cell);
    return s[0] == 4 && std::memcmp(s + 1, "true", 4) == 0;
}

// The colour's number in the table (1 to 256): an exact entry first, else one equal in the top 10 bits
// of each component; 0 when neither.
int32_t colournumber(Handle clut, const RGBColor& c) {
    // Without a valid table of the window's own, the standard 8-bit table is fetched. Only that
    // one is disposed at the end; clut stays with the caller.
    Handle table = HandleValid(clut) ? clut : GetCTable(8);
    int32_t found = 0;
    // The exact pass covers the whole table before the loose one starts, so an exact entry late in
    // the table wins over a near one earlier. In the loose pass 0x1234 matches 0x120F, as both
    // mask to 0x1200, but not 0x1240.
    for (int pass = 0; pass < 2 && !found; pass++) {
        const uint16_t mask = pass == 0 ? 0xFFFF : kColourTopBits;
        for (int16_t i = 0; i < kClutEntries && !found; i++) {
            RGBColor e;
            // A table with fewer than 256 entries ends the pass here.
            if (!CTabEntry(table, i, &e)) break;
            if ((e.red & mask) == (c.red & mask) && (e.green & mask) == (c.green & mask) &&
                (e.blue & mask) == (c.blue & mask))
                found = i + 1;
        }
    }
    if (table != clut) DisposeCTable(table);
    return found;
}

// Reads at the instance's current selection, which the caller must have set. Whatever error the
// engine gives, the caller sees one code.
int16_t attribute(WEReference we, OSType tag, void* value, int32_t size) {
    int32_t from = 0, to = 0;
    TextEngineSeam& te = textengine();
    te.WEGetSelection(&from, &to, we);
    const OSErr err = te.WEGetOneAttribute(from, to, tag, value, size, we);
    return err == 0 ? int16_t(0) : kErrTextEngineNotAvailable;
}

// Whether the attribute has one value over the selection; false also when the engine cannot tell.
bool continuous(WEReference we, OSType tag, int32_t size) {
    bool same = false;
    // With no values to compare, the call only asks whether the attribute is uniform. The
    // strikethrough case passes values as well, to learn which one it is.
    return textengine().WEMatchAttributes(-1, -1, tag, size, 0, nullptr, nullptr, &same, we) == 0 && same;
}

// The attribute over the selection into *value when it has one value there: true. False with "mixed" in
// out and *err 0 when it has several, or with the attribute's error in *err.
bool oneattribute(WEReference we, OSType tag, void* value, int32_t size, StringPtr out, int16_t* err) {
    *err = attribute(we, tag, value, size);
    if (*err) return false;
    // On false the callers return *err at once. For differing values that is 0, so "mixed" becomes
    // the property's answer, not a failure.
    if (continuous(we, tag, size)) return true;
    cstrtopstr("mixed", out);
    return false;
}

// Whether every style run over the selection has the same face: each face bit is set throughout it or
// nowhere in it.
bool oneface(WEReference we) {
    static constexpr OSType kFaceTags[] = {FourCC("bold"), FourCC("ital"), FourCC("undl"), FourCC("outl"),
                                           FourCC("shad"), FourCC("cond"), FourCC("pexp")};
    // Each face bit is an attribute of its own. Text that is bold throughout with one italic word
    // fails on the italic tag and reads as mixed, not as bold.
    for (const OSType tag : kFaceTags)
        if (!continuous(we, tag, 1)) return false;
    return true;
}

// A temporary instance holding a spot's stored text, configured as the spot is: 0, or kErrNoMemory.
// The caller disposes it.
int16_t makeWE(const uint8_t* spot, WEReference* out) {
    TextEngineSeam& te = textengine();
    Rect b;
    // The record arrives as plain bytes with no promised alignment, so the rectangle is copied out
    // before its fields are used.
    std::memcpy(&b, spot + spotboundsoff, sizeof b);
    const LongRect r{b.top, b.left, b.bottom, b.right};
    WEReference we = 0;
    if (te.WENew(&r, &r, kInstanceAllotment, &we) != 0 || !we) return kErrNoMemory;
    te.WEFeatureFlag(10, weBitSet, we);
    const int16_t style = peek16(spot, spottypeoff);
    te.weconfigure(fieldnowrap(spot) != 0, style == spotscrollingfield, true, fieldisreadonly(spot) != 0,
                   fieldismonostyle(spot) != 0, we);
    // The embedded objects of a field that allows them come back as the field shows them, so that its
    // RTF carries them too.
    if (allowsobjects(spot)) WEInstallObjectHandlers(we);
    givefieldtabsize(spot, we);
    uint8_t copy[sizeof(SpotRecord)];
    // Unpacking is given a local copy, so the bytes of the caller's record stay as they are.
    std::memcpy(copy, spot, sizeof copy);
    Handle userprops = peekhandle(copy, spotuserpropsoff);
    // The style decides which unpacker fits the stored text. A spot of another style without
    // stored data leaves the instance empty, and that is still a success.
    if (istextstyle(style))
        wenewunpacktext(copy, we);
    else if (HandleValid(peekhandle(copy, spotdataoff)))
        weunpacktext(peekhandle(copy, spotdataoff), &userprops, we, 1);
    *out = we;
    return 0;
}

// Reads the property of [start, end) of a spot's stored text through an instance made for it.
int16_t storedtext(const uint8_t* spot, int16_t property, StringPtr out, Handle clut, int32_t start,
                   int32_t end) {
    TextEngineSeam& te = textengine();
    WindowSeam& ws = windowseam();
    // Drawing is off while the instance is built and read, so this work does not show on screen.
    // Both ways out have to turn it on again.
    ws.HidePen();
    WEReference we = 0;
    if (int16_t err = makeWE(spot, &we)) {
        ws.ShowPen();
        return err;
    }
    // The end may be kWholeText or lie past the text, so it is cut to the length: for 12
    // characters, 0 to 0x7FFFFFFF becomes 0 to 12.
    te.WESetSelection(start, std::min(end, te.WEGetTextLength(we)), we);
    const int16_t err = werectostring(property, we, out, clut);
    te.WEDispose(we);
    ws.ShowPen();
    return err;
}

// Reads a live instance over the range (its whole text without a chunk), keeping its selection.
int16_t liveinstance(WEReference we, int16_t property, StringPtr out, Handle clut, bool chunk, int32_t start,
                     int32_t end) {
    TextEngineSeam& te = textengine();
    int32_t from = 0, to = 0;
    te.WEGetSelection(&from, &to, we);
    // When chunk is false the range is ignored and the instance is read at the selection it
    // already has, which is how the open field answers for the user's selection. To read a given
    // range, even the whole text, pass true.
    if (chunk) te.WESetSelection(start, std::min(end, te.WEGetTextLength(we)), we);
    const int16_t err = werectostring(property, we, out, clut);
    // The selection goes back before the error is returned, so a failed read does not move it
    // either.
    te.WESetSelection(from, to, we);
    return err;
}

int16_t buttontext(const SpotBytes& s, int16_t property, StringPtr out) {
    out[0] = 0;
    switch (property) {
    case atom_textalign:
        // An alignment code outside the table reads as "default".
        cstrtopstr(named(kButtonAligns, std::size(kButtonAligns), s.w16(spottextalignoff)) ?: "default", out);
        return 0;
    case atom_textcolor:
    case atom_textheight:
        // A button answers "0" for both of these, whatever its record holds.
        cstrtopstr("0", out);
        return 0;
    case atom_textsize:
        longtostring(s.w16(spottextsizeoff), out);
        return 0;
    case atom_textstyle:
        stylelist(s.w16(spottextfaceoff), out);
        return 0;
    case atom_textfont: {
        int16_t font = s.w16(spottextfontoff);
        // The system and application fonts are taken by number; only other fonts are looked up by
        // a remembered name. Without such a name the stored number stands.
        if (font != systemFont && font != applFont) {
            // A font remembered by name is found by that name on this machine (the system font when
            // it is not installed).
            Handle list = peekhandle(s.b, spotuserpropsoff), name{};
            // The key is a Pascal string: the length byte 0x0A, then the ten characters of
            // __textFont.
            const uint8_t* key = reinterpret_cast<const uint8_t*>("\x0A__textFont");
            if (HandleValid(list) && prophandutil(list, key, &name) == 0 && HandleIsLive(name) &&
                GetHandleSize(name) > 0) {
                Str255 n;
                // A Str255 has one length byte, so a longer name is cut to 255 characters.
                n[0] = uint8_t(std::min<Size>(GetHandleSize(name), 255));
                std::memcpy(n + 1, HandlePtr(name), n[0]);
                if (!windowseam().GetFNum(n, &font)) font = systemFont;
            }
        }
        windowseam().GetFontName(font, out);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace

int16_t werectostring(int16_t property, WEReference we, StringPtr out, Handle clut) {
    TextEngineSeam& te = textengine();
    out[0] = 0;
    // The mode goes in asking for every attribute and comes back with the bits of those that are
    // uniform over the selection. A field of ts may be used as the answer only when its bit is
    // still set; otherwise the property is mixed.
    int16_t mode = weDoAll;
    WETextStyle ts{};
    te.WEContinuousStyle(&mode, &ts, we);
    switch (property) {
    case atom_strikethrough: {
        // Struck through nowhere, everywhere, or over part of the selection.
        const uint8_t values[] = {0, 1};
        bool matches[2] = {false, false}, same = false;
        // Two values are tested in one call, and matches[1] belongs to the value 1. A selection
        // struck through from end to end gives same and matches[1] both true, hence "true"; one
        // struck through in part gives same false, hence "mixed".
        if (te.WEMatchAttributes(-1, -1, FourCC("strk"), 1, 2, values, matches, &same, we) != 0)
            return kErrTextEngineNotAvailable;
        cstrtopstr(!same ? "mixed" : matches[1] ? "true" : "false", out);
        return 0;
    }
    case atom_textalign: {
        OSType tag = FourCC("deft");
        int16_t err = 0;
        if (!oneattribute(we, FourCC("pjst"), &tag, 4, out, &err)) return err;
        // The tag is compared as a 32-bit code; one that is not in the table reads as "default".
        cstrtopstr(named(kAlignTags, std::size(kAlignTags), int32_t(tag)) ?: "default", out);
        return 0;
    }
    case atom_textbackgroundcolor:
    case atom_textcolor: {
        // This comes before the test for mixed colours, so with colour turned off even a selection
        // of several colours answers "Unknown".
        if (!colorworld()) {
            cstrtopstr("Unknown", out);
            return 0;
        }
        RGBColor c = ts.tsColor;
        // The style record carries only the text colour, so the background is read as an attribute
        // of its own: 6 bytes, three 16-bit components. Both then go through the same search for a
        // number.
        if (property == atom_textbackgroundcolor) {
            int16_t err = 0;
            if (!oneattribute(we, FourCC("pbcl"), &c, 6, out, &err)) return err;
        } else if (!(mode & weDoColor)) {
            cstrtopstr("mixed", out);
            return 0;
        }
        // Numbers start at 1, which leaves 0 free to mean that no entry is close enough.
        const int32_t n = colournumber(clut, c);
        if (n)
            longtostring(n, out);
        else
            cstrtopstr("Unknown", out);
        return 0;
    }
    case atom_textfont:
        if (mode & weDoFont)
            windowseam().GetFontName(ts.tsFont, out);
        else
            cstrtopstr("mixed", out);
        return 0;
    case atom_textheight: {
        // One line of text has its height; more lines, or none, are laid out automatically.
        const int32_t n = te.WEGetTextLength(we);
        const Handle text = te.WEGetText(we);
        // The line count is of lines as laid out, so a single paragraph that wraps also answers
        // "Auto". The search for a return then rules out text such as one word followed by a
        // return, even if it counts as one line.
        bool oneline = n > 0 && te.WECountLines(we) == 1 && HandleValid(text);
        if (oneline) oneline = std::memchr(HandlePtr(text), kReturn, size_t(n)) == nullptr;
        // The height comes from the metrics of one font at one size, so both must be uniform.
        // Ascent 12, descent 3 and leading 1 give "16".
        if (!oneline || !(mode & weDoFont) || !(mode & weDoSize)) {
            cstrtopstr("Auto", out);
            return 0;
        }
        FontInfo fi;
        te.myFetchFontInfo(ts.tsFont, ts.tsSize, ts.tsFace, &fi);
        longtostring(fi.ascent + fi.descent + fi.leading, out);
        return 0;
    }
    case atom_textink: {
        int16_t ink = 0, err = 0;
        if (!oneattribute(we, FourCC("pptm"), &ink, 2, out, &err)) return err;
        fred cell{};
        // The ink's name is made as a value cell, which is copied into out and then disposed here.
        // When no cell can be made, the error is returned as it is.
        if ((err = modetonewfred(ink, 0, &cell))) return err;
        fredtostring(&cell, out);
        disposfred(&cell);
        return 0;
    }
    case atom_textsize:
        if (mode & weDoSize)
            longtostring(ts.tsSize, out);
        else
            cstrtopstr("mixed", out);
        return 0;
    case atom_textstyle:
        if ((mode & weDoFace) && oneface(we))
            stylelist(ts.tsFace, out);
        else
            cstrtopstr("mixed", out);
        return 0;
    case atom_underscore: {
        OSType code = 0;
        int16_t err = 0;
        if (!oneattribute(we, FourCC("unds"), &code, 4, out, &err)) return err;
        // Code 0 is named before the table is searched, and the first name found is kept. A code
        // without a name reads as "unknown".
        const char* name = code == 0 ? "none" : nullptr;
        for (const UnderlineName& u : ustyles())
            if (!name && u.code == code) name = u.name;
        cstrtopstr(name ?: "unknown", out);
        return 0;
    }
    case atom_verticalshift: {
        int32_t shift = 0;
        int16_t err = 0;
        if (!oneattribute(we, FourCC("xshf"), &shift, 4, out, &err)) return err;
        // The shift is a fixed-point number with 16 fraction bits, and only its whole part is
        // given, rounded down: 0x00038000, which is 3.5, gives 3, and -1.5 gives -2.
        longtostring(shift >> 16, out);
        return 0;
    }
    default:
        return 0;
    }
}

int16_t proptext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    const bool the = atom->id == atom_the;
    const Atom* word = the ? atom + 1 : atom;
    const int16_t property = int16_t(word->id);
    // The form without an object uses two atoms, "the" and the property word. Without "the" it is
    // an error, not a read of the global.
    auto globalform = [&]() -> int16_t {
        *count = 2;
        return the ? lowglobal(property, value) : kErrGlobalWithoutThe;
    };
    if (word[1].id != atom_of) return globalform();
    ObjectDescriptor desc{};
    int32_t used = 0;
    // The object phrase starts two atoms after the property word, just past "of". The count covers
    // "the" when present, the property, "of" and the atoms used here: 3 + used with "the", 2 +
    // used without.
    int16_t err = propertyobject(context, const_cast<Atom*>(word) + 2, script, vartable, &used, &desc);
    // This one error means that what follows "of" names no object, so the phrase is read as the
    // global form; other errors go back to the caller.
    if (err == kErrChunkNoOf) return globalform();
    if (err) return err;
    *count = (the ? 3 : 2) + used;
    Str255 out{};
    if (desc.kind == kObjectMenuItem) {
        // Text style is the one text property a menu item answers; any other is a bad parameter.
        if (property != atom_textstyle || !HandleValid(desc.menuline.items)) {
            err = kErrBadParameter;
        } else {
            const uint8_t* entry =
                HandlePtr(desc.menuline.items) + size_t(desc.index) * sizeof(MenuItemEntry);
            // Flags of 0x28 shifted right by 3 give 5, the bits for bold and underline. The mask
            // drops the flags above the five style bits.
            stylelist((peek32(entry, offsetof(MenuItemEntry, flags)) >> kItemStyleShift) & kItemStyleBits,
                      out);
        }
    } else if (desc.kind != kObjectSpot) {
        err = kErrBadParameter;
    } else {
        SpotBytes s;
        readspot(&desc, &s);
        // Colour numbers depend on the table searched: a spot in the card's list uses the card's
        // table, any other the background's.
        const Handle clut = desc.spotlist == desc.wind.cardspots ? desc.wind.cardclut : desc.wind.backclut;
        const bool chunk = desc.chunkflag != 0;
        const bool editing = fieldseam().readisfield(&desc) && mainglobals.appshell.openfieldtext != 0;
        int32_t start = chunk ? desc.start : 0, end = chunk ? desc.end : kWholeText;
        // For a field that is not open, chunk positions count from the start of its packed text,
        // so the header is taken off to get text positions. With a 20-byte header, 25 to 30
        // becomes 5 to 10, and a position inside the header becomes 0. The open field's positions
        // already refer to its instance.
        if (chunk && !editing && s.kind() == spotfieldkind) {
            const int32_t header = packedtextstart(peekhandle(s.b, spotdataoff));
            start = std::max(start - header, int32_t(0));
            end = std::max(end - header, int32_t(0));
        }
        switch (s.kind()) {
        case spotgraphic:
            // Only a text graphic holds styled text, and it is read as a whole even when the
            // phrase names a chunk.
            if (s.style() != spottextgraphic)
                err = kErrNotTextGraphic;
            else if (fieldonly(property))
                err = kErrNoSuchProperty;
            else
                err = storedtext(s.b, property, out, clut, 0, kWholeText);
            break;
        case spotbutton:
            err = buttontext(s, property, out);
            break;
        case spotfieldkind:
            // The kind of property is checked first, then the source is chosen: the open field's
            // instance, the instance kept in the record, and last a temporary one. The kept
            // instance is passed true for chunk because start and end already span the whole text
            // when no chunk is named.
            if (fieldonly(property) && !istextstyle(s.style()))
                err = kErrNoSuchProperty;
            else if (editing)
                err =
                    liveinstance(mainglobals.appshell.openfieldtext, property, out, clut, chunk, start, end);
            else if (istextstyle(s.style()) && s.w32(spottextinstanceoff))
                err = liveinstance(WEReference(s.w32(spottextinstanceoff)), property, out, clut, true, start,
                                   end);
            else
                err = storedtext(s.b, property, out, clut, start, end);
            break;
        // A spot of any other kind leaves out empty, so the answer is an empty string without an
        // error.
        default:
            break;
        }
    }
    // This runs before the error is looked at, so a phrase that was resolved but failed later
    // passes through it too.
    writeobj(&desc);
    if (err) return err;
    return stringtonewfred(out, value);
}

int16_t rulertext(const ObjectDescriptor& desc, int16_t property, fred* value) {
    SpotBytes s;
    if (!readspot(&desc, &s)) return kErrNotASpot;
    // Ruler settings belong to rectangle and scrolling fields; a button, a graphic or a field of
    // another style is refused before drawing is turned off.
    if (s.kind() != spotfieldkind || !istextstyle(s.style())) return kErrNoSuchSetting;
    TextEngineSeam& te = textengine();
    const bool chunk = desc.chunkflag != 0;
    const bool editing = fieldseam().readisfield(&desc) && mainglobals.appshell.openfieldtext != 0;
    int32_t start = chunk ? desc.start : 0, end = chunk ? desc.end : kWholeText;
    // A chunk of a field that is not open counts from the start of its stored text, header included.
    if (chunk && !editing) {
        const int32_t header = packedtextstart(peekhandle(s.b, spotdataoff));
        start = std::max(start - header, int32_t(0));
        end = std::max(end - header, int32_t(0));
    }
    windowseam().HidePen();
    // An instance already in use is preferred. A zero in the record means that none is kept, and
    // one is then made from the stored text and disposed below.
    WEReference we = editing ? mainglobals.appshell.openfieldtext : WEReference(s.w32(spottextinstanceoff));
    const bool temporary = !we;
    int16_t err = temporary ? makeWE(s.b, &we) : int16_t(0);
    // From here on no step returns early: each one runs only while err is 0, so the clean-up at
    // the end is reached whatever fails.
    Handle text = err ? nilhandle : DebugNewHandle(0);
    if (!err && !text) err = kErrNoMemory;
    if (!err) {
        int32_t from = 0, to = 0;
        te.WEGetSelection(&from, &to, we);
        // The open field without a chunk reads at its own selection.
        if (chunk || !editing) te.WESetSelection(start, std::min(end, te.WEGetTextLength(we)), we);
        // The hook writes its answer into text while the range is selected. The selection is put
        // back before the result is turned into a value.
        mainglobals.hooks.getter.rulerinfo(we, text, property);
        te.WESetSelection(from, to, we);
        err = handtonewfred(text, value);
    }
    // Either of these may be missing after a failure, hence the tests. The handle is always
    // released here, while the instance goes only if it was made for this call.
    if (text) DebugDisposeHandle(text);
    if (temporary && we) te.WEDispose(we);
    windowseam().ShowPen();
    return err;
}

int16_t proprtf(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value) {
    const bool the = atom->id == atom_the;
    Atom* word = the ? atom + 1 : atom;
    // RTF has no global form, so a phrase without "of" is an error here, unlike in proptext.
    if (word[1].id != atom_of) return kErrChunkNoOf;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = readobj(context, word + 2, script, vartable, &used, &desc)) return err;
    *count = (the ? 3 : 2) + used;
    TextEngineSeam& te = textengine();
    WindowSeam& ws = windowseam();
    ws.HidePen();
    WEReference we = 0;
    bool temporary = false;
    int16_t err = 0;
    if (desc.kind == kObjectSpot) {
        SpotBytes s;
        readspot(&desc, &s);
        const bool editing = fieldseam().readisfield(&desc) && mainglobals.appshell.openfieldtext != 0;
        // The flag temporary becomes true only when makeWE succeeded. A borrowed instance thus
        // never reaches the disposal below, and after a failure there is nothing to dispose.
        if (s.kind() == spotfieldkind) {
            if (editing)
                we = mainglobals.appshell.openfieldtext;
            else if (istextstyle(s.style()) && s.w32(spottextinstanceoff))
                we = WEReference(s.w32(spottextinstanceoff));
            else
                temporary = (err = makeWE(s.b, &we)) == 0;
        } else if (s.kind() == spotgraphic) {
            if (s.style() != spottextgraphic)
                err = kErrNotTextGraphic;
            else
                temporary = (err = makeWE(s.b, &we)) == 0;
        }
    }
    writeobj(&desc);
    if (!err && !we) err = textonewfred("", value);  // a button or no spot: no styled text
    if (!err && we) {
        int32_t from = 0, to = 0;
        // A borrowed instance may be the one the user is editing, so its selection is kept and put
        // back after the writing.
        te.WEGetSelection(&from, &to, we);
        Handle rtf = NewHandle(0);
        if (!HandleValid(rtf)) {
            err = kErrNoMemory;
        } else {
            // The range runs from 0 to the text's length, so a chunk in the phrase does not narrow
            // the RTF.
            if (mainglobals.hooks.rtf.writehandle(0, te.WEGetTextLength(we), we, rtf, nullptr, 0) != 0)
                err = kErrRTFNotStreamed;
            else
                err = handtonewfred(rtf, value);
            // The handle belongs to this function and is released whether the writing succeeded or
            // not.
            DisposeHandle(rtf);
        }
        if (temporary)
            te.WEDispose(we);
        else
            te.WESetSelection(from, to, we);
    }
    ws.ShowPen();
    return err;
}

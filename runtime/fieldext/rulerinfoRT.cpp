// The ruler-info property of text fields (see rulerinfoRT.h).
#include "runtime/fieldext/rulerinfoRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"

#include <charconv>
#include <cstring>

namespace {

// One field of the property: its name, the engine's mask bit and the given bit of a request.
struct RulerField {
    int16_t atom;
    const char* name;
    // One bit serves both directions: writefield tests it in the mask that comes back from
    // WEContinuousRuler, and enginemode sets it in the mode handed to WESetRuler.
    uint32_t enginebit;
    uint32_t givenbit;
};
// In the order of the lines of "rulerInfo".
constexpr RulerField kRulerFields[] = {
    {atom_textalign, "textAlign", weDoAlignment, kRulerGivenAlignment},
    {atom_textdirection, "textDirection", weDoDirection, kRulerGivenDirection},
    {atom_borderstyle, "borderStyle", weDoBorderStyle, kRulerGivenBorder},
    {atom_leftindent, "leftIndent", weDoLeftIndent, kRulerGivenLeftIndent},
    {atom_rightindent, "rightIndent", weDoRightIndent, kRulerGivenRightIndent},
    {atom_firstlineindent, "firstLineIndent", weDoFirstLineIndent, kRulerGivenFirstIndent},
    {atom_linespacing, "lineSpacing", weDoLineSpacing, kRulerGivenLineSpacing},
    {atom_spacebefore, "spaceBefore", weDoSpaceBefore, kRulerGivenSpaceBefore},
    {atom_spaceafter, "spaceAfter", weDoSpaceAfter, kRulerGivenSpaceAfter},
};

// The words of the engine's tags of the enumerated fields.
struct TagWord {
    OSType tag;
    const char* word;
};
// "deft" stands for "left" here because tagword answers "default" for a direction before it
// searches this table.
constexpr TagWord kTagWords[] = {
    {FourCC("left"), "left"},        {FourCC("rght"), "right"}, {FourCC("deft"), "left"},
    {FourCC("cent"), "center"},      {FourCC("full"), "full"},  {FourCC("R->L"), "rightToLeft"},
    {FourCC("L->R"), "leftToRight"}, {FourCC("NONE"), "none"},  {FourCC("SLDL"), "thin"},
    {FourCC("DTDL"), "dotted"},      {FourCC("THKL"), "thick"},
};

// The word of a code through its tag table (position = code - bias); "unknown" outside the table. The
// default direction reads "default", the default alignment "left".
const char* tagword(const OSType* table, int32_t code, int32_t bias, bool direction) {
    // A tag table ends with a zero entry, so this count is the upper bound for the range check
    // below.
    int32_t n = 0;
    while (table[n]) n++;
    // The bias moves negative codes into the table: alignment -1 with bias 2 reads position 1, and
    // direction -1 with bias 1 reads position 0.
    const int32_t at = code + bias;
    if (at < 0 || at >= n) return "unknown";
    // This must come before the search, where the same tag would turn into "left".
    if (direction && table[at] == FourCC("deft")) return "default";
    for (const TagWord& t : kTagWords)
        if (t.tag == table[at]) return t.word;
    // A tag that is in the engine's table but has no word here reads the same as a code out of
    // range.
    return "unknown";
}

// The terminating zero is left out, so the handle's size is exactly the length of the text.
void append(Handle text, const char* s) {
    PtrAndHand(s, text, Size(std::strlen(s)));
}

// The value writers: with the name flag the name and "=" first, then the value's text, or "mixed" when
// it differs over the selection, then a return.
void getvaluestring(Handle text, const char* value, bool same, bool withname, const char* name) {
    if (withname) {
        append(text, name);
        append(text, "=");
    }
    // Callers format the value even when it differs over the selection; it is dropped here in
    // favour of "mixed".
    append(text, same ? value : "mixed");
    // Each value ends with a return, so lines can be written one after another;
    // GetRulerInfoFromWERec cuts the last one off.
    append(text, "\r");
}
void getalignmentstring(Handle text, int8_t value, bool same, bool withname, const char* name) {
    getvaluestring(text, tagword(_weAlignmentTags, value, 2, false), same, withname, name);
}
void getdirectionstring(Handle text, int8_t value, bool same, bool withname, const char* name) {
    getvaluestring(text, tagword(_weDirectionTags, value, 1, true), same, withname, name);
}
void getborderstring(Handle text, uint8_t value, bool same, bool withname, const char* name) {
    // The style is unsigned and the bias is 0, so just the upper bound of the table can reject it.
    getvaluestring(text, tagword(_weBorderStyleTags, value, 0, false), same, withname, name);
}
// The integral part of a 16.16 value (its high half, rounding toward minus infinity).
void getlongstring(Handle text, Fixed value, bool same, bool withname, const char* name) {
    char buf[16];
    // The shift keeps the sign and rounds down: -5.5 is stored as -360448 and gives -6. One byte
    // of the buffer is held back for the terminating zero.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, int32_t(value >> 16));
    *r.ptr = 0;
    getvaluestring(text, buf, same, withname, name);
}
// The lines per line: the stored extra spacing plus one, with four decimals and a full stop.
void getlinespacingstring(Handle text, Fixed value, bool same, bool withname, const char* name) {
    char buf[48];
    // An extra spacing of 0.5 is stored as 32768 and reads "1.5000"; 0 reads "1.0000". to_chars
    // ignores the locale, which keeps the decimal sign a full stop.
    const auto r =
        std::to_chars(buf, buf + sizeof buf - 1, double(value) / 65536.0 + 1.0, std::chars_format::fixed, 4);
    *r.ptr = 0;
    getvaluestring(text, buf, same, withname, name);
}

void writefield(Handle text, const RulerField& f, const RulerRecord& r, uint32_t mask, bool withname) {
    // A bit still set after WEContinuousRuler means the field has one value over the whole
    // selection.
    const bool same = (mask & f.enginebit) != 0;
    switch (f.atom) {
    case atom_textalign:
        return getalignmentstring(text, r.alignment, same, withname, f.name);
    case atom_textdirection:
        return getdirectionstring(text, r.paraDirection, same, withname, f.name);
    case atom_borderstyle:
        return getborderstring(text, r.borderStyle, same, withname, f.name);
    case atom_leftindent:
        return getlongstring(text, r.leftIndent, same, withname, f.name);
    case atom_rightindent:
        return getlongstring(text, r.rightIndent, same, withname, f.name);
    case atom_firstlineindent:
        return getlongstring(text, r.firstIndent, same, withname, f.name);
    case atom_linespacing:
        return getlinespacingstring(text, r.lineSpacing, same, withname, f.name);
    case atom_spacebefore:
        return getlongstring(text, r.spaceBefore, same, withname, f.name);
    // This branch serves atom_spaceafter, the one row of kRulerFields without its own case. A new
    // row needs a case above, or it would print the space after.
    default:
        return getlongstring(text, r.spaceAfter, same, withname, f.name);
    }
}

// The request's fields in the engine's format, and the engine's mode of the given ones.
uint32_t enginemode(const RulerInfo& info, RulerRecord* r) {
    *r = RulerRecord{};
    // All nine values are copied, given or not. The mode returned below decides which of them the
    // engine takes, so a value that was not given has no effect on the text.
    r->alignment = info.alignment;
    r->paraDirection = info.direction;
    r->borderStyle = info.borderStyle;
    r->leftIndent = info.leftIndent;
    r->rightIndent = info.rightIndent;
    r->firstIndent = info.firstIndent;
    r->lineSpacing = info.lineSpacing;
    r->spaceBefore = info.spaceBefore;
    r->spaceAfter = info.spaceAfter;
    uint32_t mode = 0;
    for (const RulerField& f : kRulerFields)
        if (info.givenMask & f.givenbit) mode |= f.enginebit;
    return mode;
}

}  // namespace

OSErr GetRulerInfoFromWERec(WEReference we, Handle text, int16_t property) {
    // The mask goes in as the fields asked about and comes back as those that are uniform over the
    // selection, so it has to be set afresh for each call.
    uint32_t mask = kRulerInfoFields;
    RulerRecord r{};
    WEContinuousRuler(&mask, &r, we);
    // atom_rulerinfo matches each row and writes names; a single property matches its own row and
    // writes the bare value; another atom matches none.
    for (const RulerField& f : kRulerFields)
        if (property == atom_rulerinfo || property == f.atom)
            writefield(text, f, r, mask, property == atom_rulerinfo);
    const Size n = GetHandleSize(text);
    // With a fresh handle and an atom outside the table there is no final return to cut, and the
    // size must not go below zero.
    if (n <= 0) return 0;
    SetHandleSize(text, n - 1);
    return MemError();
}

// The hook has no result, so the status of the final resize is dropped here.
void rulerinfotext(uint32_t we, Handle text, int16_t property) {
    GetRulerInfoFromWERec(WEReference(we), text, property);
}

bool ApplyRulerInfoToWERec(WEReference we, const RulerInfo* info) {
    bool given = false;
    if (info) {
        RulerRecord r;
        const uint32_t mode = enginemode(*info, &r);
        given = info->givenMask != 0;
        // An empty request still gets here, with mode 0, and changes no field.
        WESetRuler(mode, &r, we);
    }
    SetWERecDirtyFlag(we, 1);
    return given;
}

int16_t ApplyRulerInfoToRead(const ObjectDescriptor* desc, const RulerInfo* info) {
    if (desc->kind != kObjectSpot) return kErrNotASpot;
    // The record is a local copy that b addresses as bytes. Changes to it reach the field's list
    // through putspotat at the end.
    SpotRecord spot;
    if (!getspotat(desc->spotlist, desc->spotindex, &spot)) return kErrNotASpot;
    uint8_t* b = reinterpret_cast<uint8_t*>(&spot);
    const int16_t style = peek16(b, spottypeoff);
    if (peek16(b, spotkindoff) != spotfieldkind || (style != spotfield && style != spotscrollingfield))
        return kErrNoSuchSetting;
    const bool open = fieldseam().readisfield(desc);
    const bool chunk = desc->chunkflag != 0;
    WEReference we = 0;
    bool temporary = false;
    // The instance comes from one of three places, tried in order: the text being edited, the
    // spot's own live instance, or one built here from the stored text.
    if (open) {
        we = mainglobals.appshell.openfieldtext;
        if (!we) return kErrUnknownCommand;
    } else if (peek32(b, spottextinstanceoff)) {
        we = WEReference(peek32(b, spottextinstanceoff));
    } else {
        LongRect dest, view;
        ldestview(b, &dest, &view);
        we = createwerec(b, &dest, &view);
        if (!we) return kErrUnknownCommand;
        // This flag decides the ending: a temporary instance is packed back and disposed of, and
        // the other two stay alive and may be redrawn.
        temporary = true;
    }
    int32_t from = 0, to = 0;
    // The selection is saved now because the ruler call works on the selection, which is moved to
    // the range and put back afterwards.
    WEGetSelection(&from, &to, we);
    // The range: the chunk (a closed field's positions count from its stored text's start, header
    // included), the open field's selection, or the whole text.
    int32_t start = 0, end = WEGetTextLength(we);
    if (chunk) {
        start = desc->start, end = desc->end;
        if (!open) {
            // If the header takes 12 positions, a chunk from 20 to 25 becomes 8 to 13 in the
            // instance's text.
            const int32_t header = packedtextstart(peekhandle(b, spotdataoff));
            start -= header, end -= header;
        }
    } else if (open) {
        start = from, end = to;
    }
    // With the pen hidden, moving the selection and reformatting do not show on screen. ShowPen
    // must balance this call, since QuickDraw counts the hidden levels.
    HidePen();
    const bool scrolling = style == spotscrollingfield;
    WESetSelection(start, end, we);
    if (scrolling) WEFeatureFlag(featureNoRedraw, weBitSet, we);
    const bool given = ApplyRulerInfoToWERec(we, info);
    // The old selection is restored while the pen is still hidden, so the temporary one does not
    // show.
    WESetSelection(from, to, we);
    ShowPen();
    if (scrolling) WEFeatureFlag(featureNoRedraw, weBitClear, we);
    Rect margins;
    fldmargins(b, &margins);
    LongRect dest, view;
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    // The new layout can leave the text starting below the top margin or ending above the bottom
    // one. With view.top 100 and a top margin of 4, a dest.top of 110 passes the test. A temporary
    // instance is skipped because it is about to go.
    if (!temporary && (dest.top > view.top + margins.top || dest.bottom < view.bottom - margins.bottom)) {
        WESelView(we);
        if (desc->wind.window) _WERedraw(0, WEGetTextLength(we), we);
    }
    if (temporary) {
        // If no field was given, the stored text is still right and the list is left alone.
        if (given) {
            wenewpacktext(b, we);
            // The instance is disposed of below, so its id must not stay in the record; a later
            // call would take it for a live one.
            poke32(b, spottextinstanceoff, 0);
            putspotat(desc->spotlist, desc->spotindex, &spot);
        }
        // This has to follow the packing, which reads the text from the instance.
        WEDispose(we);
    }
    return 0;
}

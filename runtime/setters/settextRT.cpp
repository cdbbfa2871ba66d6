// The text property setters (see settextRT.h).
#include "runtime/setters/settextRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kWholeText = 0x7FFFFFFF;
constexpr uint32_t kInstanceAllotment = 4096;
// The mode bit of WESetStyle that replaces the face instead of adding to it.
constexpr int16_t weDoReplaceFace = 0x40;
// The transfer modes a text may take (textInk above it is refused), and the limit fredtomode reads to.
constexpr int16_t kTextInkLast = 7, kTextInkLimit = 106;
// The limits of the stored text sizes: fields and the default, and buttons.
constexpr int16_t kSmallestTextSize = -1, kSmallestButtonSize = -2;
// The global textHeight: automatic, and the range of a given one.
constexpr int16_t kAutoTextHeight = -1, kTextHeightMin = 5, kTextHeightMax = 200;
// A menu item's style bits sit from bit 3 of its flags; condense and extend have no place there.
constexpr int32_t kItemStyleShift = 3, kItemStyleMask = 0x1F << kItemStyleShift;
constexpr int16_t kCondenseExtend = 0x20 | 0x40;

struct StyleWord {
    int32_t atom;
    int16_t bit;
};
constexpr StyleWord kStyleWords[] = {
    {atom_bold, 0x01},   {atom_italic, 0x02},   {atom_underline, 0x04}, {atom_outline, 0x08},
    {atom_shadow, 0x10}, {atom_condense, 0x20}, {atom_extend, 0x40},    {atom_group, 0x80},
    {atom_plain, 0},     {atom_comma, 0},
};

constexpr struct {
    int16_t code;
    OSType tag;
} kAlignTags[] = {{kAlignLeft, FourCC("left")},
                  {kAlignRight, FourCC("rght")},
                  {kAlignDefault, FourCC("deft")},
                  {kAlignCenter, FourCC("cent")},
                  {kAlignFull, FourCC("full")}};

// The user property that names a button's font.
constexpr char kTextFontProperty[] = "\x0A__textFont";

bool named(ConstStr255Param s, const char* name) {
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    return myequalstring(s, n);
}

bool istextstyle(int16_t style) {
    return style == spotfield || style == spotscrollingfield;
}

// The colour of a 1-based index: entry (n - 1) modulo 256 of the table, the standard table's entry
// when the table has none (a table without the entry is never read past).
RGBColor indexcolour(Handle clut, int32_t n) {
    const int16_t entry = int16_t(((n - 1) % 256 + 256) % 256);
    RGBColor c{0, 0, 0};
    if (HandleValid(clut) && CTabEntry(clut, entry, &c)) return c;
    CTabHandle standard = GetCTable(8);
    if (!CTabEntry(standard, entry, &c)) c = RGBColor{0, 0, 0};
    DisposeCTable(standard);
    return c;
}

Str255& textof(Handle h, Str255& s) {
    s[0] = 0;
    if (HandleIsLive(h)) {
        const Size n = std::min<Size>(GetHandleSize(h), 255);
        s[0] = uint8_t(n);
        if (n) std::memcpy(s + 1, HandlePtr(h), size_t(n));
    }
    return s;
}

OSErr oneattribute(OSType tag, const void* value, int32_t size, WEReference we) {
    return textengine().WESetOneAttribute(-1, -1, tag, value, size, we);
}

// The colour table of the layer that holds the descriptor's spot.
Handle layerclut(const ObjectDescriptor* desc) {
    return desc->spotlist == desc->wind.cardspots ? desc->wind.cardclut : desc->wind.backclut;
}

// The range of a chunk of a stored field text, in characters: the descriptor's offsets less the style
// table in front of the packed text.
void chunkrange(const ObjectDescriptor* desc, const SpotBytes& s, bool editing, int32_t* start,
                int32_t* end) {
    *start = 0, *end = kWholeText;
    if (!desc->chunkflag) return;
    *start = desc->start, *end = desc->end;
    if (editing || s.kind() != spotfieldkind) return;
    const int32_t header = packedtextstart(peekhandle(s.b, spotdataoff));
    *start = std::max(*start - header, int32_t(0));
    *end = std::max(*end - header, int32_t(0));
}

// Applies the property to the selection of a live instance over the range (the whole text without a
// chunk), keeping its selection; the text is laid out again unless only its colour changed.
int16_t applylive(WEReference we, int16_t property, Handle value, Handle clut, bool chunk, int32_t start,
                  int32_t end) {
    TextEngineSeam& te = textengine();
    int32_t from = 0, to = 0;
    te.WEGetSelection(&from, &to, we);
    const int16_t inhibited = te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    if (chunk) te.WESetSelection(start, std::min(end, te.WEGetTextLength(we)), we);
    const int16_t err = westyletorec(property, we, value, clut);
    if (property != atom_textcolor) te.WECalText(we);
    te.WESetSelection(from, to, we);
    if (!inhibited) te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    if (!err) SetWERecDirtyFlag(we, 1);
    return err;
}

// ---- buttons ----

int16_t buttontext(SpotBytes* s, int16_t property, Handle value) {
    Str255 text;
    switch (property) {
    case atom_textcolor:
        return kErrNoTextColor;
    case atom_textfont: {
        int16_t font = 0;
        if (!windowseam().GetFNum(textof(value, text), &font)) font = 0;
        s->set16(spottextfontoff, font);
        if (font == systemFont || font == applFont) return 0;
        // The font is remembered by name as well, so that another machine finds it again.
        Handle list = peekhandle(s->b, spotuserpropsoff);
        const uint8_t* key = reinterpret_cast<const uint8_t*>(kTextFontProperty);
        if (int16_t err = fieldseam().lowdefineprop(&list, key)) return err;
        pokehandle(s->b, spotuserpropsoff, list);
        Str255 name;
        name[0] = 0;
        windowseam().GetFontName(font, name);
        Handle h = DebugNewHandle(name[0]);
        if (!HandleIsLive(h)) return kErrNoMemory;
        if (name[0]) std::memcpy(HandlePtr(h), name + 1, name[0]);
        fred cell{};
        int16_t err = handtonewfred(h, &cell);
        DebugDisposeHandle(h);
        if (!err) err = modproperty(list, key, &cell);
        disposfred(&cell);
        return err;
    }
    case atom_textalign: {
        int16_t code = 0;
        if (int16_t err = getalign(value, &code)) return err;
        s->set16(spottextalignoff, code);
        return 0;
    }
    case atom_textsize: {
        int32_t size = 0;
        if (int16_t err = handtolong(value, &size)) return err;
        s->set16(spottextsizeoff, int16_t(std::clamp<int32_t>(size, kSmallestButtonSize, 32767)));
        return 0;
    }
    case atom_textstyle: {
        int16_t face = 0;
        if (int16_t err = stylewords(value, &face)) return err;
        s->set16(spottextfaceoff, face);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- the global defaults ----

int16_t globaltext(int16_t property, Handle value) {
    RenderingState& r = mainglobals.rendering;
    Str255 text;
    switch (property) {
    case atom_textfont: {
        int16_t font = 0;
        if (!windowseam().GetFNum(textof(value, text), &font)) font = 0;
        r.textfont = font;
        return 0;
    }
    case atom_lossyconversionchar:
        if (!HandleIsLive(value) || GetHandleSize(value) == 0) return kErrBadParameter;
        mainglobals.valuecore.lossychar = HandlePtr(value)[0];
        return 0;
    case atom_textalign: {
        int16_t code = 0;
        if (int16_t err = getalign(value, &code)) return err;
        mainglobals.appshell.textalign = code;
        return 0;
    }
    case atom_textsize: {
        int32_t size = 0;
        if (int16_t err = handtolong(value, &size)) return err;
        r.textsize = int16_t(std::clamp<int32_t>(size, kSmallestTextSize, 32767));
        return 0;
    }
    case atom_textstyle: {
        int16_t face = 0;
        if (int16_t err = stylewords(value, &face)) return err;
        r.textstyle = face;
        return 0;
    }
    case atom_textheight: {
        textof(value, text);
        if (named(text, "auto")) {
            mainglobals.appshell.textheight = kAutoTextHeight;
            return 0;
        }
        int32_t h = 0;
        if (int16_t err = handtolong(value, &h)) return err;
        mainglobals.appshell.textheight = int16_t(std::clamp<int32_t>(h, kTextHeightMin, kTextHeightMax));
        return 0;
    }
    default:
        return kErrReadOnlyProperty;
    }
}

// ---- menu items ----

int16_t itemtext(ObjectDescriptor* desc, int16_t property, Handle value) {
    if (property != atom_textstyle) return kErrNoSuchProperty;
    int16_t face = 0;
    if (int16_t err = stylewords(value, &face)) return err;
    if (face & kCondenseExtend) return kErrNoSuchProperty;
    if (!HandleValid(desc->menuline.items)) return kErrBadParameter;
    uint8_t* entry = HandlePtr(desc->menuline.items) + size_t(desc->index) * sizeof(MenuItemEntry);
    const int32_t flags = peek32(entry, offsetof(MenuItemEntry, flags));
    // The group bit lies above the item's style bits and is left out of them.
    poke32(entry, offsetof(MenuItemEntry, flags),
           (flags & ~kItemStyleMask) | ((int32_t(face) << kItemStyleShift) & kItemStyleMask));
    checkerr(changevir(desc->menuline.path, desc->menuline.menurecord), kSetModule, "setextinfo", __LINE__);
    if (const auto changed = mainglobals.hooks.setter.menuchanged) changed(&desc->menuline);
    return 0;
}

// ---- fields and text graphics ----

int16_t fieldortext(ObjectDescriptor* desc, SpotBytes* s, int16_t property, Handle value) {
    const bool textfield = istextstyle(s->style());
    const bool editing = editingfield(desc) && mainglobals.appshell.openfieldtext != 0;
    if (s->kind() == spotfieldkind) {
        if (property == atom_liststyle) {
            if (textfield) return kErrNoSuchProperty;
            int16_t bits = 0;
            if (int16_t err = getliststyles(value, &bits)) return err;
            s->set16(spotliststyleoff, bits);
            return 0;
        }
        if (!textfield &&
            (property == atom_strikethrough || property == atom_textbackgroundcolor ||
             property == atom_textink || property == atom_underscore || property == atom_verticalshift))
            return kErrNoSuchProperty;
    } else if (s->style() != spottextgraphic) {
        return property == atom_textcolor ? kErrNoTextColor : kErrNotTextGraphic;
    }
    const Handle clut = layerclut(desc);
    int32_t start = 0, end = 0;
    chunkrange(desc, *s, editing, &start, &end);
    if (s->kind() != spotfieldkind) start = 0, end = kWholeText;  // a text graphic changes as a whole
    if (editing) {
        const WEReference we = mainglobals.appshell.openfieldtext;
        const int16_t err = applylive(we, property, value, clut, desc->chunkflag != 0, start, end);
        if (!err) mainglobals.appshell.openfieldchanged = 1;
        return err;
    }
    if (textfield && s->w32(spottextinstanceoff)) {
        const WEReference we = WEReference(s->w32(spottextinstanceoff));
        return applylive(we, property, value, clut, true, desc->chunkflag ? start : 0,
                         desc->chunkflag ? end : kWholeText);
    }
    return setspottextstyle(s->b, property, value, clut, start, end);
}

}  // namespace

int16_t stylewords(Handle value, int16_t* face) {
    if (!HandleIsLive(value) || GetHandleSize(value) == 0) {
        *face = 0;
        return 0;
    }
    Handle copy = value;
    if (HandToHand(&copy) != noErr) return kErrNoMemory;
    Handle list{};
    int16_t err = tokenize(copy, &list);
    int16_t gathered = 0;
    if (!err) {
        const Atom* atoms = reinterpret_cast<const Atom*>(HandlePtr(list));
        for (int32_t i = 0; atoms[i].id != atom_endofline && atoms[i].id != atom_endofhand; ++i) {
            const StyleWord* found = nullptr;
            for (const StyleWord& w : kStyleWords)
                if (w.atom == atoms[i].id) found = &w;
            if (!found) {
                err = kErrNotListStyle;
                break;
            }
            gathered = int16_t(gathered | found->bit);
        }
    }
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    DebugDisposeHandle(copy);
    if (!err) *face = gathered;
    return err;
}

int16_t westyletorec(int16_t property, WEReference we, Handle value, Handle clut) {
    TextEngineSeam& te = textengine();
    Str255 text;
    switch (property) {
    case atom_strikethrough: {
        int16_t on = 0;
        handtobool(value, &on);
        const uint8_t b = on ? 1 : 0;
        return oneattribute(FourCC("strk"), &b, 1, we);
    }
    case atom_textalign: {
        int16_t code = 0;
        if (int16_t err = getalign(value, &code)) return err;
        for (const auto& a : kAlignTags)
            if (a.code == code) return oneattribute(FourCC("pjst"), &a.tag, 4, we);
        return kErrBadParameter;
    }
    case atom_textbackgroundcolor: {
        int32_t n = 0;
        if (int16_t err = handtolong(value, &n)) return err;
        const RGBColor c = indexcolour(clut, n);
        if (OSErr err = oneattribute(FourCC("pbcl"), &c, 6, we)) return err;
        const int16_t mode = c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF ? 1 : 0;
        return oneattribute(FourCC("pptm"), &mode, 2, we);
    }
    case atom_textcolor: {
        int32_t n = 0;
        if (int16_t err = handtolong(value, &n)) return err;
        WETextStyle ts{};
        ts.tsColor = indexcolour(clut, n);
        return te.WESetStyle(weDoColor, &ts, we);
    }
    case atom_textfont: {
        WETextStyle ts{};
        if (!windowseam().GetFNum(textof(value, text), &ts.tsFont)) ts.tsFont = 0;
        return te.WESetStyle(weDoFont, &ts, we);
    }
    case atom_textheight:
        return kErrReadOnlyProperty;
    case atom_textink: {
        fred cell{};
        if (int16_t err = handtonewfred(value, &cell)) return err;
        int16_t mode = 0;
        int16_t err = fredtomode(&cell, 0, kTextInkLimit, &mode);
        disposfred(&cell);
        if (err) return err;
        if (mode > kTextInkLast) return kErrBadParameter;
        return oneattribute(FourCC("pptm"), &mode, 2, we);
    }
    case atom_textsize: {
        int32_t n = 0;
        if (int16_t err = handtolong(value, &n)) return err;
        WETextStyle ts{};
        ts.tsSize = int16_t(std::clamp<int32_t>(n, kSmallestTextSize, 32767));
        return te.WESetStyle(weDoSize, &ts, we);
    }
    case atom_textstyle: {
        int16_t face = 0;
        if (int16_t err = stylewords(value, &face)) return err;
        WETextStyle ts{};
        ts.tsFace = uint8_t(face);
        return te.WESetStyle(int16_t(weDoFace | weDoReplaceFace), &ts, we);
    }
    case atom_underscore: {
        textof(value, text);
        for (const UnderlineName& u : ustyles())
            if (named(text, u.name)) return oneattribute(FourCC("unds"), &u.code, 4, we);
        return kErrBadParameter;
    }
    case atom_verticalshift: {
        int32_t n = 0;
        if (int16_t err = handtolong(value, &n)) return err;
        const int32_t shift = int32_t(uint32_t(n) << 16);
        return oneattribute(FourCC("xshf"), &shift, 4, we);
    }
    default:
        return 0;
    }
}

int16_t setspottextstyle(uint8_t* spot, int16_t property, Handle value, Handle clut, int32_t start,
                         int32_t end) {
    TextEngineSeam& te = textengine();
    WindowSeam& ws = windowseam();
    const uint32_t live = peek32(spot, spottextinstanceoff);
    const int16_t style = peek16(spot, spottypeoff);
    Rect b;
    std::memcpy(&b, spot + spotboundsoff, sizeof b);
    const LongRect r{b.top, b.left, b.bottom, b.right};
    ws.HidePen();
    WEReference we = 0;
    if (te.WENew(&r, &r, kInstanceAllotment, &we) != 0 || !we) {
        ws.ShowPen();
        return kErrNoMemory;
    }
    Handle userprops = peekhandle(spot, spotuserpropsoff);
    Handle text = peekhandle(spot, spotdataoff);
    if (istextstyle(style)) {
        te.SetAllowObjectsFlag(we, allowsobjects(spot) != 0);
        if (allowsobjects(spot)) WEInstallObjectHandlers(we);
        wenewunpacktext(spot, we);
    } else if (HandleValid(text)) {
        if (style == spotlistfield || style == spotscrollinglist)
            te.WEFeatureFlag(weFMonoStyled, weBitSet, we);
        weunpacktext(text, &userprops, we, style == spotlistfield || style == spotscrollinglist ? 0 : 1);
    }
    te.WESetSelection(start, std::min(end, te.WEGetTextLength(we)), we);
    const int16_t err = westyletorec(property, we, value, clut);
    if (!err) {
        if (istextstyle(style)) {
            wenewpacktext(spot, we);
        } else {
            if (!HandleValid(text)) {
                text = DebugNewHandle(0);
                pokehandle(spot, spotdataoff, text);
            }
            if (HandleValid(text)) wepacktext(text, &userprops, we, 1);
            pokehandle(spot, spotuserpropsoff, userprops);
        }
    }
    if (istextstyle(style)) poke32(spot, spottextinstanceoff, int32_t(live));
    te.WEDispose(we);
    ws.ShowPen();
    return err;
}

int16_t setextinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPlain);
    Handle table = vartable;
    if (err == kErrChunkNoOf) {
        // The global form: *set [the] property to value*.
        int32_t n = atom[0].id == atom_the ? 2 : 1;
        if (atom[n].id != atom_to) return kErrChunkBadIndex;
        n++;
        Handle value{};
        int32_t used = 0;
        if ((err = listonewh(reinterpret_cast<ScriptContext*>(context), atom + n, script, &table, &used,
                             &value)))
            return err;
        if (atom[n + used].id != atom_endofline && atom[n + used].id != atom_endofhand)
            err = kErrExpectedEndOfLine;
        if (!err) err = globaltext(property, value);
        DebugDisposeHandle(value);
        return err;
    }
    if (err) return err;
    Handle value{};
    int32_t used = 0;
    if ((err = listonewh(reinterpret_cast<ScriptContext*>(context), atom + count, script, &table, &used,
                         &value)))
        return err;
    if (atom[count + used].id != atom_endofline && atom[count + used].id != atom_endofhand) {
        DebugDisposeHandle(value);
        return kErrExpectedEndOfLine;
    }
    if ((err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain))) {
        DebugDisposeHandle(value);
        return err;
    }
    if (desc.kind == kObjectMenuItem) {
        err = itemtext(&desc, property, value);
    } else if (desc.kind != kObjectSpot) {
        err = kErrBadParameter;
    } else {
        SpotBytes s;
        if (!readspot(&desc, &s)) {
            err = kErrNotASpot;
        } else {
            const Rect old = spotextent(&desc);
            switch (s.kind()) {
            case spotbutton:
                err = buttontext(&s, property, value);
                break;
            case spotfieldkind:
            case spotgraphic:
                err = fieldortext(&desc, &s, property, value);
                break;
            default:
                err = kErrBadParameter;
                break;
            }
            if (!err) {
                writespot(&desc, s);
                markspot(&desc, "setextinfo", __LINE__);
                redrawspot(&desc, old);
            }
        }
    }
    DebugDisposeHandle(value);
    writeobj(&desc);
    return err;
}

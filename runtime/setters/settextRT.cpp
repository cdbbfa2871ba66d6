// The text property setters (see settextRT.h).
#include "runtime/setters/settextRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "platform/foundation/CFCore.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/sniffRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Whether the descriptor names the text graphic being edited, whose live instance holds its text.
bool editinggraph(const ObjectDescriptor* desc) {
    const LiveObject& g = mainglobals.rendering.live.graphic;
    return g.index >= 0 && g.text != 0 && desc->kind == kObjectSpot && desc->spotlist == g.list &&
           desc->spotindex == g.index && desc->wind.window == g.window;
}

// The text graphic being edited is put down (its typed text packed into its record) before a script
// changes its text, which the closing would otherwise overwrite with the instance's.
void endgraphedit(const ObjectDescriptor* desc) {
    if (!editinggraph(desc)) return;
    fieldseam().putdowngraph();
}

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

constexpr WordBit kStyleWords[] = {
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
        int16_t at = -1;
        if (!validhandle(list) || !findprop(list, &at, key)) {
            Handle fresh{};
            int16_t changed = 0;
            if (int16_t err = comodproperty(list, &fresh, &changed, int16_t(atom_define), key)) return err;
            list = fresh;
        }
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

// A rectangle button whose width follows its name grows or shrinks by the change of its name's width
// when its font, size or face changes on a card that is shown (an empty one gets a width of 4).
void fitbutton(const ObjectDescriptor* desc, const SpotBytes& before, SpotBytes* s, int16_t property) {
    if (property != atom_textfont && property != atom_textsize && property != atom_textstyle) return;
    if (s->style() != spotrectbutton || !(s->flags() & spotflagautowidth) || isversion4spot(s->b)) return;
    WindRecord live{};
    if (!showscard(desc, &live)) return;
    Rect r = s->bounds();
    r.right = int16_t(r.right + spotnamewidth(*s) - spotnamewidth(before));
    if (r.right <= r.left) r.right = int16_t(r.left + 4);
    s->setbounds(r);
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
        if (sametext(text, "auto")) {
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
    menubarseam().menuchanged(&desc->menuline);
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
    } else if (editinggraph(desc)) {
        // The text graphic being edited stays open: its whole text takes the property in its instance
        // and the graphic is refitted to the text's new height, which the copy then takes up.
        const WEReference we = WEReference(mainglobals.rendering.live.graphic.text);
        if (int16_t err = applylive(we, property, value, layerclut(desc), true, 0, kWholeText)) return err;
        drawseam().calgraphrect();
        readspot(desc, s);
        return 0;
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
    if (!err) err = wordbits(reinterpret_cast<const Atom*>(HandlePtr(list)), kStyleWords, &gathered);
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
            if (sametext(text, u.name)) return oneattribute(FourCC("unds"), &u.code, 4, we);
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
            case spotbutton: {
                const SpotBytes before = s;
                err = buttontext(&s, property, value);
                if (!err) fitbutton(&desc, before, &s, property);
                break;
            }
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
                // A native control takes its font and alignment when it is built: it is built anew, and
                // one whose width follows its title takes the width it wants in the new font.
                if (s.kind() == spotbutton && isversion4spot(s.b) &&
                    (property == atom_textfont || property == atom_textsize || property == atom_textstyle ||
                     property == atom_textalign)) {
                    const int16_t style = s.style();
                    const bool fits =
                        style == buttonpopupmenu ||
                        ((style == buttonpush || style == buttonbevel) && (s.flags() & spotflagautowidth));
                    if (property == atom_textalign || !fits || !fitcontrol(&desc, &s))
                        flushcontrols(&desc, true);
                }
                redrawspot(&desc, old);
            }
        }
    }
    DebugDisposeHandle(value);
    writeobj(&desc);
    return err;
}

// ---- the text of a field ----

namespace {

struct FormatWord {
    int32_t atom;
    int16_t code;
};
// The format words of a source and their text-import codes.
constexpr FormatWord kFormatWords[] = {
    {atom_text, kImportText},        {atom_rtf, kImportRTF},
    {atom_rtfd, kImportRTFD},        {atom_html, kImportHTML},
    {atom_utxt, kImportUTF16},       {atom_utf8, kImportUTF8},
    {atom_raw, kImportRaw},          {atom_word_98, kImportWord},
    {atom_word_xml, kImportWordXML}, {atom_webarchive, kImportWebArchive},
    {atom_pdf, kImportPDF},
};

const FormatWord* formatword(int32_t atom) {
    for (const FormatWord& f : kFormatWords)
        if (f.atom == atom) return &f;
    return nullptr;
}

// The text field the object at the atom names: its descriptor (written back), its spot's bytes and the
// atoms the object took. kErrNotASpot when it names no spot, kErrNotTextField when the spot is no text
// field.
int16_t fronttextfield(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                       ObjectDescriptor* desc, SpotBytes* s, int32_t* count) {
    if (int16_t err = dofront(context, atom, script, vartable, count, desc, 1, kFrontPlain)) return err;
    const bool spot = desc->kind == kObjectSpot && readspot(desc, s);
    writeobj(desc);
    if (!spot) return kErrNotASpot;
    if (s->kind() != spotfieldkind || !istextstyle(s->style())) return kErrNotTextField;
    return 0;
}

// The value of the expression at `at`, which must end the line, as a new handle of its text.
int16_t valuetoend(HierSlot* context, Atom* at, const uint8_t* script, Handle vartable, Handle* out) {
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, at, script, vartable, &used, &value)) return err;
    if (!endatom(at[used].id)) {
        disposfred(&value);
        return kErrExpectedEndOfLine;
    }
    const int16_t err = fredtonewh(&value, out);
    disposfred(&value);
    return err;
}

// The value's bytes as MacRoman text: read in the encoding they look like (a byte-order mark dropped),
// line ends made returns. A new handle, or nil when memory is short.
Handle plaintext(Handle bytes) {
    const CFStringEncoding enc = sniffEncoding(bytes);
    Handle out{};
    if (enc != kCFStringEncodingMacRoman && GetHandleSize(bytes) > 0) {
        CFStringRef s = CFStringCreateWithBytes(nullptr, HandlePtr(bytes), GetHandleSize(bytes), enc, false);
        fred cell{};
        if (s && CFStringtonewfred(s, &cell) == 0) fredtonewh(&cell, &out);
        disposfred(&cell);
        if (s) CFRelease(s);
    }
    if (!out) {
        out = bytes;
        if (HandToHand(&out) != noErr) return nilhandle;
    }
    // CR LF pairs become CR, then every other LF.
    uint8_t* p = HandlePtr(out);
    const Size n = GetHandleSize(out);
    Size w = 0;
    for (Size r = 0; r < n; r++) {
        if (p[r] == '\r' && r + 1 < n && p[r + 1] == '\n') continue;
        p[w++] = p[r] == '\n' ? uint8_t('\r') : p[r];
    }
    SetHandleSize(out, w);
    return out;
}

// The target again, held, and its spot: 0, or the resolution's error with nothing held.
int16_t target(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, ObjectDescriptor* desc,
               SpotBytes* s) {
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, desc, 1, kFrontPlain)) return err;
    if (desc->kind != kObjectSpot || !readspot(desc, s)) {
        writeobj(desc);
        return kErrNotASpot;
    }
    return 0;
}

// Gives a field copy its new packed text (and the formatting streams beside it): the live instance goes,
// the record is marked and the field redrawn.
int16_t storefieldtext(ObjectDescriptor* desc, SpotBytes* s, const Rect& old, const char* function) {
    writespot(desc, *s);
    markspot(desc, function, __LINE__);
    redrawspot(desc, old);
    return 0;
}

// Puts the bytes into the field as its whole text in the first style of a fresh instance: read in the
// encoding they look like (`sniff`), or as they are.
int16_t plainintofield(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, Handle bytes,
                       bool sniff = true) {
    ObjectDescriptor desc{};
    SpotBytes s;
    if (int16_t err = target(context, atom, script, vartable, &desc, &s)) return err;
    const Rect old = spotextent(&desc);
    TextEngineSeam& te = textengine();
    const Rect b = s.bounds();
    const LongRect r{b.top, b.left, b.bottom, b.right};
    WEReference we = 0;
    if (te.WENew(&r, &r, kInstanceAllotment, &we) != 0 || !we) {
        writeobj(&desc);
        return kErrNoMemory;
    }
    int16_t err = fieldseam().putdownfield();
    Handle text = err ? nilhandle : sniff ? plaintext(bytes) : bytes;
    if (!sniff && text && HandToHand(&text) != noErr) text = nilhandle;
    if (!err && !text) err = kErrNoMemory;
    if (!err && GetHandleSize(text) > 0 && te.WEInsert(HandlePtr(text), GetHandleSize(text), we) != 0)
        err = kErrNoMemory;
    if (text) DebugDisposeHandle(text);
    if (!err) {
        // The spot may have moved while the open field was put down.
        readspot(&desc, &s);
        if (const WEReference live = WEReference(s.w32(spottextinstanceoff))) {
            te.WEDispose(live);
            s.set32(spottextinstanceoff, 0);
        }
        wenewpacktext(s.b, we);
        storefieldtext(&desc, &s, old, "setunicodetext");
    }
    te.WEDispose(we);
    writeobj(&desc);
    return err;
}

// The styled text of the source field: a copy of its packed text and of its formatting streams.
int16_t styledsource(HierSlot* context, Atom* ref, const uint8_t* script, Handle vartable, int32_t* used,
                     Handle* text, Handle* alt) {
    *text = nilhandle, *alt = nilhandle;
    ObjectDescriptor src{};
    if (int16_t err = readobj(context, ref, script, vartable, used, &src)) return err;
    SpotBytes s;
    int16_t err = 0;
    if (src.kind != kObjectSpot || !readspot(&src, &s))
        err = kErrNotASpot;
    else if (s.kind() != spotfieldkind || !istextstyle(s.style()))
        err = kErrNotTextField;
    if (!err) {
        const WEReference live = WEReference(s.w32(spottextinstanceoff));
        if (live && GetWERecDirtyFlag(live)) {
            wenewpacktext(s.b, live);
            writespot(&src, s);
        }
        Handle h = peekhandle(s.b, spotdataoff);
        if (HandleValid(h)) {
            *text = h;
            if (HandToHand(text) != noErr) *text = nilhandle, err = kErrNoMemory;
        }
        Handle a = peekhandle(s.b, spotpictaltoff);
        if (!err && HandleValid(a)) {
            *alt = a;
            if (dupealt(alt) != 0) *alt = nilhandle;
        }
    }
    writeobj(&src);
    return err;
}

int16_t styledintofield(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, Handle text,
                        Handle alt) {
    ObjectDescriptor desc{};
    SpotBytes s;
    int16_t err = target(context, atom, script, vartable, &desc, &s);
    if (err) {
        dumpalt(alt);
        return err;
    }
    const Rect old = spotextent(&desc);
    if ((err = fieldseam().putdownfield())) {
        writeobj(&desc);
        dumpalt(alt);
        return err;
    }
    readspot(&desc, &s);
    if (const WEReference live = WEReference(s.w32(spottextinstanceoff))) {
        textengine().WEDispose(live);
        s.set32(spottextinstanceoff, 0);
    }
    Handle copy = text;
    if (HandToHand(&copy) != noErr) {
        writeobj(&desc);
        dumpalt(alt);
        return kErrNoMemory;
    }
    const Handle former = peekhandle(s.b, spotdataoff);
    if (HandleValid(former)) DebugDisposeHandle(former);
    pokehandle(s.b, spotdataoff, copy);
    dumpalt(peekhandle(s.b, spotpictaltoff));
    pokehandle(s.b, spotpictaltoff, alt);
    storefieldtext(&desc, &s, old, "setstyledtext");
    writeobj(&desc);
    return 0;
}

// A file or a formatted value (`src` at its format word or at "file") read through the import hook and
// put into the field: as plain text, as it is, or parsed as RTF (an RTFD package's with its folder).
int16_t importintofield(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, Atom* src) {
    const FormatWord* word = src->id == atom_file ? nullptr : formatword(src->id);
    const int16_t code = word ? word->code : kImportText;
    const bool explicittext = word && word->atom == atom_text;
    Atom* kind = word ? src + 1 : src;
    Handle source{};
    int16_t err = valuetoend(context, kind + 1, script, vartable, &source);
    if (err) return err;
    const bool isfile = kind->id == atom_file;
    if (isfile && (!HandleIsLive(source) || GetHandleSize(source) == 0)) {
        if (HandleIsLive(source)) DebugDisposeHandle(source);
        putresultitem(kResultPictureMissing);
        return 0;
    }
    if (!source) return kErrNoMemory;
    ImportedText in;
    if ((err = mainglobals.hooks.setter.importtext(code, explicittext, isfile, source, &in))) return err;
    if (in.kind == kImportedNothing) {
        if (HandleIsLive(in.bytes)) DebugDisposeHandle(in.bytes);
        if (HandleIsLive(in.folder)) DebugDisposeHandle(in.folder);
        return 0;
    }
    if (in.kind != kImportedRTF) {
        err = plainintofield(context, atom, script, vartable, in.bytes, in.kind == kImportedPlain);
        DebugDisposeHandle(in.bytes);
        return err;
    }
    ObjectDescriptor desc{};
    SpotBytes s;
    if ((err = target(context, atom, script, vartable, &desc, &s))) {
        DebugDisposeHandle(in.bytes);
        if (HandleIsLive(in.folder)) DebugDisposeHandle(in.folder);
        return err;
    }
    if (!HandleIsLive(in.folder)) return rtfintofield(&desc, in.bytes);
    const std::string folder(reinterpret_cast<const char*>(HandlePtr(in.folder)));
    DebugDisposeHandle(in.folder);
    return rtfpackageintofield(&desc, in.bytes, folder.c_str());
}

}  // namespace

int16_t setfieldtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    SpotBytes s;
    int32_t count = 0;
    if (int16_t err = fronttextfield(context, atom, script, vartable, &desc, &s, &count)) return err;
    Atom* src = atom + count;
    // A format word names what the source is; "text of" is another field's styled text.
    bool styled = false;
    int32_t format = 0;
    // The atoms are read one at a time: the list ends at its end-of-line atom.
    const bool more = !endatom(src->id), more2 = more && !endatom(src[1].id);
    if (more2 && src->id == atom_the && src[1].id == atom_text && src[2].id == atom_of) {
        styled = true;
        src++;
    } else if (more && src->id == atom_text && src[1].id == atom_of) {
        styled = true;
    } else if (more && formatword(src->id)) {
        format = src->id;
        if (src[1].id != atom_file && src[1].id != atom_data) return kErrExpectedFile;
        // Plain text given as data is read here; files and the other formats through the import.
        if (src[1].id == atom_file || (format != atom_text && format != atom_utf8 && format != atom_utxt))
            return importintofield(context, atom, script, vartable, src);
        src += 2;
    } else if (more && src->id == atom_file) {
        return importintofield(context, atom, script, vartable, src);
    }
    Handle table = vartable;
    if (styled) {
        int32_t used = 0;
        Handle text{}, alt{};
        if (int16_t err = styledsource(context, src + 2, script, vartable, &used, &text, &alt)) return err;
        if (!endatom(src[2 + used].id)) {
            if (text) DebugDisposeHandle(text);
            dumpalt(alt);
            return kErrExpectedEndOfLine;
        }
        if (!text) {
            // A source without text empties the field.
            dumpalt(alt);
            Handle none = DebugNewHandle(0);
            const int16_t err = plainintofield(context, atom, script, vartable, none);
            DebugDisposeHandle(none);
            return err;
        }
        const int16_t err = styledintofield(context, atom, script, vartable, text, alt);
        DebugDisposeHandle(text);
        return err;
    }
    Handle bytes{};
    if (!format && src->id == atom_clipboard && endatom(src[1].id)) {
        if (int16_t err = clipboardseam().cliptext(&bytes)) return err;
        if (!bytes) {
            putresultitem(kResultNoClipboardText);
            return 0;
        }
    } else if (!format && src->id == atom_none && endatom(src[1].id)) {
        bytes = DebugNewHandle(0);
    } else {
        if (int16_t err = valuetoend(context, src, script, table, &bytes)) return err;
    }
    if (!bytes) return kErrNoMemory;
    const int16_t err = plainintofield(context, atom, script, vartable, bytes);
    DebugDisposeHandle(bytes);
    return err;
}

int16_t setrtftext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    SpotBytes s;
    int32_t count = 0;
    // Anything but a text field, a spot or not, is refused as one.
    if (int16_t err = fronttextfield(context, atom, script, vartable, &desc, &s, &count))
        return err == kErrNotASpot ? kErrNotTextField : err;
    Handle rtf{};
    int16_t err = valuetoend(context, atom + count, script, vartable, &rtf);
    if (err) return err;
    if (!rtf) return kErrNoMemory;
    if ((err = target(context, atom, script, vartable, &desc, &s))) {
        DebugDisposeHandle(rtf);
        return err;
    }
    return rtfintofield(&desc, rtf);
}

int16_t rtfintofield(ObjectDescriptor* desc, Handle rtf) {
    return rtfpackageintofield(desc, rtf, nullptr);
}

int16_t rtfpackageintofield(ObjectDescriptor* desc, Handle rtf, const char* folder) {
    SpotBytes s;
    int16_t err = 0;
    if ((err = fieldseam().putdownfield())) {
        DebugDisposeHandle(rtf);
        writeobj(desc);
        return err;
    }
    readspot(desc, &s);  // the spot may have moved while the open field was put down
    const Rect old = spotextent(desc);
    TextEngineSeam& te = textengine();
    const Rect b = s.bounds();
    const LongRect r{b.top, b.left, b.bottom, b.right};
    WEReference we = 0;
    if (te.WENew(&r, &r, kInstanceAllotment, &we) != 0 || !we) {
        DebugDisposeHandle(rtf);
        writeobj(desc);
        return kErrNoMemory;
    }
    // Configured as the field is, but writable while it is read: a locked field's text is still set.
    // Embedded objects are read only into a field that allows them, through its object handlers.
    const bool objects = allowsobjects(s.b) != 0;
    te.weconfigure(fieldnowrap(s.b) != 0, s.style() == spotscrollingfield, objects, false,
                   fieldismonostyle(s.b) != 0, we);
    if (objects) WEInstallObjectHandlers(we);
    const RTFHooks& rtfhooks = mainglobals.hooks.rtf;
    const int32_t result =
        folder ? rtfhooks.readpackage(0, 0, we, rtf, folder) : rtfhooks.readhandle(0, 0, we, rtf);
    DebugDisposeHandle(rtf);
    if (result != 0) {
        te.WEDispose(we);
        writeobj(desc);
        return result == memFullErr || result == memLockedErr ? kErrNoMemory : kErrRTFNotStreamed;
    }
    // Line feeds in the text are returns.
    if (Handle text = te.WEGetText(we); HandleValid(text)) {
        uint8_t* p = HandlePtr(text);
        for (Size i = 0, n = te.WEGetTextLength(we); i < n; i++)
            if (p[i] == '\n') p[i] = '\r';
    }
    // The RTF's default tab width (deftab, stored unless the shell is pasting) is the field's tab
    // size from now on, as the tabSize property would set it.
    if (int32_t tabsize = 0; te.WEGetUserInfo(kTagTabSize, &tabsize, we) == noErr)
        s.b[spottabsizeoff] = uint8_t(std::clamp<int32_t>(tabsize, 0, 255));
    if (const WEReference live = WEReference(s.w32(spottextinstanceoff))) {
        te.WEDispose(live);
        s.set32(spottextinstanceoff, 0);
    }
    wenewpacktext(s.b, we);
    te.WEDispose(we);
    // The record that holds the field is marked, card or background, so that the text is saved.
    storefieldtext(desc, &s, old, "setrtftext");
    writeobj(desc);
    return 0;
}

int16_t setextdata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain)) return err;
    SpotBytes s;
    const bool spot = desc.kind == kObjectSpot && readspot(&desc, &s);
    if (!spot) {
        writeobj(&desc);
        return kErrNotASpot;
    }
    if (s.style() != spottextgraphic) {
        writeobj(&desc);
        return kErrNotTextGraphicData;
    }
    endgraphedit(&desc);
    const Rect old = spotextent(&desc);
    Atom* src = atom + count;
    TextEngineSeam& te = textengine();
    Handle text = peekhandle(s.b, spotdataoff);
    if (!HandleValid(text)) {
        text = DebugNewHandle(0);
        pokehandle(s.b, spotdataoff, text);
    }
    int16_t err = 0;
    if (isfieldcont(src)) {
        // A field's styled text comes with its styles: the open field's edits too.
        ObjectDescriptor field{};
        int32_t used = 0;
        err = destination(context, src, script, vartable, &used, &field, 0, 0);
        if (!err && !endatom(src[used].id)) err = kErrExpectedEndOfLine;
        if (!err) {
            Handle props = peekhandle(s.b, spotuserpropsoff);
            if (fieldseam().readisfield(&field) && mainglobals.appshell.openfieldtext) {
                wepacktext(text, &props, mainglobals.appshell.openfieldtext,
                           mainglobals.appshell.openfieldchanged);
            } else if (field.kind == kObjectSpot) {
                // The field's stored text is read whole (its runs may be kept beside the packed text)
                // and packed again with every run, the form a text graphic keeps.
                SpotBytes f;
                readspot(&field, &f);
                const Rect b = f.bounds();
                const LongRect r{b.top, b.left, b.bottom, b.right};
                WEReference we = 0;
                windowseam().HidePen();
                if (te.WENew(&r, &r, kInstanceAllotment, &we) == 0 && we) {
                    wenewunpacktext(f.b, we);
                    SetHandleSize(text, 0);
                    wepacktext(text, &props, we, 1);
                    te.WEDispose(we);
                } else {
                    err = kErrNoMemory;
                }
                windowseam().ShowPen();
            }
            pokehandle(s.b, spotuserpropsoff, props);
        }
        fieldseam().writeobj(&field);
    } else {
        Handle chars{};
        err = valuetoend(context, src, script, vartable, &chars);
        if (!err) {
            // The new text takes the style of the graphic's first character.
            Rect b = s.bounds();
            const LongRect r{b.top, b.left, b.bottom, b.right};
            WEReference we = 0;
            windowseam().HidePen();
            if (te.WENew(&r, &r, kInstanceAllotment, &we) == 0 && we) {
                Handle props = peekhandle(s.b, spotuserpropsoff);
                weunpacktext(text, &props, we, 1);
                te.WEUseText(chars, we);
                chars = nilhandle;  // the instance owns it now
                te.WESetSelection(0, te.WEGetTextLength(we), we);
                wepacktext(text, &props, we, 1);
                pokehandle(s.b, spotuserpropsoff, props);
                te.WEDispose(we);
            } else {
                err = kErrNoMemory;
            }
            windowseam().ShowPen();
        }
        if (chars) DebugDisposeHandle(chars);
    }
    if (!err) {
        writespot(&desc, s);
        markspot(&desc, "setextdata", __LINE__);
        redrawspot(&desc, old);
    }
    writeobj(&desc);
    return err;
}

// The least text engine (see plaintextRT.h).
#include "runtime/textengine/plaintextRT.h"

#include "runtime/textengine/weRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr OSErr kParamErr = weNoInstanceErr;  // -50: a bad argument, a missing tag, no instance
constexpr int32_t kElement = int32_t(sizeof(StyleElement));
constexpr int16_t kDefaultFont = 3, kDefaultSize = 12;  // the application font, 12 points
constexpr uint8_t kReturn = 13;
// The field-flags word lives in the upper half of the reference value.
constexpr uint32_t kDontWrap = 0x10000, kScrollBar = 0x20000, kAllowObjects = 0x40000;
constexpr OSType kCreatorDAVA = FourCC("DAVA");
// The font table ("FISH"): a 16-byte header, 16-byte entries, then the padded names.
constexpr OSType kFontTableSignature = FourCC("FISH");
constexpr uint32_t kFontTableVersion = 0x01018000;
constexpr int32_t kFontTableHeader = 16, kFontTableEntry = 16;

static_assert(sizeof(StyleElement) == 20);

// The alignments of the paragraph alignment attribute 'pjst' and their codes.
constexpr std::pair<int8_t, OSType> kJust[] = {{0, FourCC("deft")},
                                               {-2, FourCC("left")},
                                               {-1, FourCC("rght")},
                                               {1, FourCC("cent")},
                                               {2, FourCC("full")}};

struct Instance {
    Handle text{};  // owned
    int32_t selfrom = 0, selto = 0;
    uint32_t features = 0;
    uint32_t refvalue = 0;  // the field's flags
    LongRect view{}, dest{};
    GrafPtr port = 0;
    int8_t alignment = 0;  // 0 left (and default), 1 centre, -1 right
    bool erase = true;     // the view is erased before the text draws
    int32_t modcount = 0;
    // The style runs: each element's start is the offset where its run begins; the first begins at 0,
    // later ones in order inside the text, and neighbours differ. An empty text keeps one run, the
    // style it types in.
    std::vector<StyleElement> runs;
    std::optional<StyleElement> typing;  // a style set at an insertion point, for the next insertion
    std::vector<std::pair<OSType, int32_t>> userinfo;
    std::map<std::pair<OSType, OSType>, std::vector<uint8_t>> properties;
};

// The registry: slot i holds generation g; an instance's id is g << 16 | (i + 1). The slots are a handle
// of the record (mainglobals.textengine.slots), made on first use; a slot owns its instance.
struct Slot {
    uint16_t generation;
    Instance* instance;  // null while the slot is free
};

size_t slotcount() {
    const Handle slots = mainglobals.textengine.slots;
    return validhandle(slots) ? size_t(GetHandleSize(slots)) / sizeof(Slot) : 0;
}

Slot& slotat(size_t index) {
    return reinterpret_cast<Slot*>(HandlePtr(mainglobals.textengine.slots))[index];
}

// A new free slot behind the others (generation 1); false when memory is short.
bool addslot() {
    Handle& slots = mainglobals.textengine.slots;
    if (!validhandle(slots)) slots = DebugNewHandle(0);
    if (!validhandle(slots)) return false;
    const size_t n = slotcount();
    if (DebugSetHandleSize(slots, Size((n + 1) * sizeof(Slot))) != noErr) return false;
    slotat(n) = Slot{1, nullptr};
    return true;
}

int32_t length(const Instance& in) {
    return validhandle(in.text) ? int32_t(GetHandleSize(in.text)) : 0;
}

Instance* lookup(WEReference we) {
    const uint32_t index = (we & 0xFFFF) - 1;
    if (we < 0x8000 || index >= slotcount()) return nullptr;
    const Slot& s = slotat(index);
    return s.instance && s.generation == (we >> 16) ? s.instance : nullptr;
}

void defaultmetrics(int16_t size, FontInfo* info) {
    const int16_t s = size > 0 ? size : kDefaultSize;
    info->ascent = int16_t((s * 3 + 3) / 4);
    info->descent = int16_t((s + 3) / 4);
    info->widMax = s;
    info->leading = 0;
}

StyleElement defaultstyle() {
    StyleElement e{};
    FontInfo fi;
    defaultmetrics(kDefaultSize, &fi);
    e.font = kDefaultFont;
    e.size = kDefaultSize;
    e.ascent = fi.ascent;
    e.lineheight = int16_t(fi.ascent + fi.descent + fi.leading);
    return e;
}

bool samestyle(const StyleElement& a, const StyleElement& b) {
    return a.font == b.font && a.face == b.face && a.size == b.size && a.red == b.red && a.green == b.green &&
           a.blue == b.blue;
}

// The run that holds the offset: the last one that begins at or before it.
size_t runat(const Instance& in, int32_t offset) {
    size_t i = 0;
    while (i + 1 < in.runs.size() && in.runs[i + 1].start <= offset) i++;
    return i;
}

// The style the text takes at an insertion point: the typing style, else that of the character
// before, else that of the first character.
StyleElement typingstyle(const Instance& in, int32_t at) {
    if (in.typing) return *in.typing;
    return in.runs[runat(in, at > 0 ? at - 1 : 0)];
}

// A stretch of text in one style, [from, to).
struct Segment {
    int32_t from, to;
    StyleElement style;
};

std::vector<Segment> segments(const Instance& in) {
    std::vector<Segment> out;
    const int32_t n = length(in);
    for (size_t i = 0; i < in.runs.size(); i++) {
        const int32_t to = i + 1 < in.runs.size() ? in.runs[i + 1].start : n;
        if (to > in.runs[i].start) out.push_back({in.runs[i].start, to, in.runs[i]});
    }
    return out;
}

// The runs from stretches that cover the text in order; `empty` is the style of a text without any.
void setsegments(Instance* in, const std::vector<Segment>& segs, const StyleElement& empty) {
    in->runs.clear();
    for (const Segment& g : segs) {
        if (g.to <= g.from) continue;
        if (!in->runs.empty() && samestyle(in->runs.back(), g.style)) continue;
        StyleElement e = g.style;
        e.start = g.from;
        in->runs.push_back(e);
    }
    if (in->runs.empty()) {
        StyleElement e = empty;
        e.start = 0;
        in->runs.push_back(e);
    }
}

// The runs after [start, end) of the old text gave way to n characters of the style.
void respliceruns(Instance* in, int32_t oldlength, int32_t start, int32_t end, int32_t n,
                  const StyleElement& style) {
    const StyleElement first = in->runs[runat(*in, start)];
    std::vector<Segment> segs, out;
    for (size_t i = 0; i < in->runs.size(); i++) {
        const int32_t to = i + 1 < in->runs.size() ? in->runs[i + 1].start : oldlength;
        segs.push_back({in->runs[i].start, to, in->runs[i]});
    }
    for (const Segment& g : segs)
        if (g.from < start) out.push_back({g.from, std::min(g.to, start), g.style});
    if (n > 0) out.push_back({start, start + n, style});
    const int32_t shift = n - (end - start);
    for (const Segment& g : segs)
        if (g.to > end) out.push_back({std::max(g.from, end) + shift, g.to + shift, g.style});
    // A text emptied keeps the style of its first deleted character.
    setsegments(in, out, first);
}

// Changes the style of [from, to) with `change`; an empty range changes the style an empty text
// types in, or the typing style at that point.
template <class Change> void restyle(Instance* in, int32_t from, int32_t to, Change change) {
    if (from >= to) {
        if (length(*in) == 0) {
            change(in->runs[0]);
            in->typing.reset();
        } else {
            StyleElement t = typingstyle(*in, from);
            change(t);
            in->typing = t;
        }
        return;
    }
    std::vector<Segment> out;
    for (const Segment& g : segments(*in)) {
        const int32_t a = std::max(g.from, from), b = std::min(g.to, to);
        if (a >= b) {
            out.push_back(g);
            continue;
        }
        if (g.from < a) out.push_back({g.from, a, g.style});
        Segment mid{a, b, g.style};
        change(mid.style);
        out.push_back(mid);
        if (b < g.to) out.push_back({b, g.to, g.style});
    }
    setsegments(in, out, in->runs[0]);
}

// The elements of a style scrap (16-bit count, 20-byte elements); none when it is damaged.
std::vector<StyleElement> scrapelements(Handle styles) {
    std::vector<StyleElement> out;
    if (!validhandle(styles) || GetHandleSize(styles) < 2) return out;
    int16_t count;
    std::memcpy(&count, HandlePtr(styles), 2);
    if (count < 1 || GetHandleSize(styles) < 2 + Size(count) * kElement) return out;
    for (int16_t i = 0; i < count; i++) {
        StyleElement e;
        std::memcpy(&e, HandlePtr(styles) + 2 + size_t(i) * kElement, sizeof e);
        out.push_back(e);
    }
    return out;
}

// Gives [from, to) the styles of a scrap, its element starts counted from `from`; a scrap given to an
// empty text sets the style it types in.
void takescrap(Instance* in, int32_t from, int32_t to, Handle styles) {
    const std::vector<StyleElement> elements = scrapelements(styles);
    if (elements.empty()) return;
    if (from >= to) {
        if (length(*in) == 0) {
            in->runs.assign(1, elements[0]);
            in->runs[0].start = 0;
            in->typing.reset();
        }
        return;
    }
    for (size_t i = 0; i < elements.size(); i++) {
        const int32_t a = std::max(from, from + elements[i].start);
        const int32_t b = i + 1 < elements.size() ? std::min(to, from + elements[i + 1].start) : to;
        if (a < b) restyle(in, a, b, [&](StyleElement& e) { e = elements[i]; });
    }
}

void pin(const Instance& in, int32_t* offset) {
    *offset = std::clamp(*offset, int32_t(0), length(in));
}

// Replaces [start, end) with the bytes, which take the style typed at start; 0 or a memory error (the
// text unchanged).
OSErr splice(Instance* in, int32_t start, int32_t end, const void* bytes, int32_t n) {
    if (!validhandle(in->text)) in->text = DebugNewHandle(0);
    if (!validhandle(in->text)) return kErrNoMemory;
    const StyleElement style = typingstyle(*in, start);
    const int32_t old = length(*in);
    const int32_t size = old - (end - start) + n;
    // The tail is kept aside: growing the block may move it.
    std::vector<uint8_t> tail(HandlePtr(in->text) + end, HandlePtr(in->text) + old);
    if (DebugSetHandleSize(in->text, size) != noErr) return kErrNoMemory;
    uint8_t* p = HandlePtr(in->text);
    if (n > 0) std::memcpy(p + start, bytes, size_t(n));
    if (!tail.empty()) std::memcpy(p + start + n, tail.data(), tail.size());
    respliceruns(in, old, start, end, n, style);
    if (n > 0) in->typing.reset();
    in->modcount++;
    return 0;
}

// The parts of a text style that the mode names, into a run's style.
void mergestyle(StyleElement* e, int16_t mode, const WETextStyle& style) {
    if (mode & weDoFont) e->font = style.tsFont;
    if (mode & weDoFace) e->face = style.tsFace;
    if (mode & weDoSize) {
        e->size = style.tsSize;
        FontInfo fi;
        defaultmetrics(e->size, &fi);
        e->ascent = fi.ascent;
        e->lineheight = int16_t(fi.ascent + fi.descent + fi.leading);
    }
    if (mode & weDoColor) {
        e->red = style.tsColor.red;
        e->green = style.tsColor.green;
        e->blue = style.tsColor.blue;
    }
}

WETextStyle textstyle(const StyleElement& e) {
    return WETextStyle{e.font, e.face, 0, e.size, RGBColor{e.red, e.green, e.blue}};
}

// The family name of a font id through the window seam (empty when unknown).
void fontname(int16_t font, Str255 name) {
    name[0] = 0;
    windowseam().GetFontName(font, name);
}

class PlainTextEngine : public TextEngineSeam {
  public:
    // ---- instances ----
    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override {
        *out = 0;
        auto in = std::make_unique<Instance>();
        in->text = DebugNewHandle(0);
        if (!validhandle(in->text)) return kErrNoMemory;
        in->dest = dest ? *dest : LongRect{};
        in->view = view ? *view : LongRect{};
        in->features = options;
        in->runs.assign(1, defaultstyle());
        size_t i = 0;
        while (i < slotcount() && slotat(i).instance) i++;
        if (i == slotcount() && (i >= 0xFFFF || !addslot())) {
            DebugDisposeHandle(in->text);
            return kErrNoMemory;
        }
        Slot& s = slotat(i);
        s.instance = in.release();
        *out = (uint32_t(s.generation) << 16) | uint32_t(i + 1);
        return 0;
    }
    void WEDispose(WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return;
        if (validhandle(in->text)) DebugDisposeHandle(in->text);
        Slot& s = slotat((we & 0xFFFF) - 1);
        delete s.instance;
        s.instance = nullptr;
        // Generations skip the values that would make an id fall below 0x8000 or be 0xFFFFFFFF.
        s.generation = uint16_t(s.generation == 0xFFFE ? 1 : s.generation + 1);
    }
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override {
        Instance* in = lookup(we);
        if (!in || feature < 0 || feature > 31) return 0;
        const uint32_t bit = uint32_t(1) << feature;
        const int16_t old = (in->features & bit) ? 1 : 0;
        if (action == weBitSet)
            in->features |= bit;
        else if (action == weBitClear)
            in->features &= ~bit;
        else if (action == weBitToggle)
            in->features ^= bit;
        return old;
    }
    void WESetPort(GrafPtr port, WEReference we) override {
        if (Instance* in = lookup(we)) in->port = port;
    }
    GrafPtr WEGetPort(WEReference we) override {
        const Instance* in = lookup(we);
        return in ? in->port : 0;
    }
    void WESetErase(bool erase, WEReference we) override {
        if (Instance* in = lookup(we)) in->erase = erase;
    }
    void WEUpdate(RgnHandle region, WEReference we) override;

    // ---- text and selection ----
    int32_t WEGetTextLength(WEReference we) override {
        const Instance* in = lookup(we);
        return in ? length(*in) : 0;
    }
    Handle WEGetText(WEReference we) override {
        const Instance* in = lookup(we);
        return in ? in->text : nilhandle;
    }
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override {
        const Instance* in = lookup(we);
        *start = in ? in->selfrom : 0;
        *end = in ? in->selto : 0;
    }
    void WESetSelection(int32_t start, int32_t end, WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return;
        pin(*in, &start);
        pin(*in, &end);
        if (end < start) std::swap(start, end);
        in->selfrom = start;
        in->selto = end;
    }
    OSErr WEDelete(WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return kParamErr;
        if (in->features & (uint32_t(1) << weFReadOnly)) return kErrWEReadOnly;
        if (in->selfrom == in->selto) return 0;
        if (OSErr err = splice(in, in->selfrom, in->selto, nullptr, 0)) return err;
        in->selto = in->selfrom;
        return 0;
    }
    OSErr WEInsert(const void* text, int32_t n, WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return kParamErr;
        if (in->features & (uint32_t(1) << weFReadOnly)) return kErrWEReadOnly;
        return WEPut(-1, -1, text, n, weTextAsIs, 0, 0, nullptr, nullptr, we);
    }
    OSErr WEUseText(Handle text, WEReference we) override {
        Instance* in = lookup(we);
        if (!in || !validhandle(text)) return kParamErr;
        if (in->text != text && validhandle(in->text)) DebugDisposeHandle(in->text);
        in->text = text;
        in->selfrom = in->selto = 0;
        // The new text is in the style of the old one's first character.
        in->runs.resize(1);
        in->typing.reset();
        in->modcount++;
        return 0;
    }
    OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t n, uint32_t encoding, uint32_t,
                int32_t flavourcount, const OSType* flavours, const Handle* data, WEReference we) override {
        Instance* in = lookup(we);
        if (!in || n < 0 || (n > 0 && !text)) return kParamErr;
        if (encoding != weTextAsIs) return kParamErr;
        if (start == -1) start = in->selfrom;
        if (end == -1) end = in->selto;
        pin(*in, &start);
        pin(*in, &end);
        if (end < start) return kParamErr;
        const int32_t from = in->selfrom, to = in->selto;
        if (OSErr err = splice(in, start, end, text, n)) return err;
        // The selection: after a range before it, it moves; over it, it becomes a point after the text;
        // an insertion at the insertion point moves past the text; otherwise it stays.
        if (start < to && from >= end) {
            in->selfrom = from + start + n - end;
            in->selto = to + start + n - end;
        } else if (start < to) {
            in->selfrom = in->selto = start + n;
        } else if (start == end && from == start && to == start) {
            in->selfrom = in->selto = start + n;
        }
        // Of the formatting flavours the plain engine takes the style scrap; it gives and takes no streams.
        for (int32_t i = 0; i < flavourcount && flavours && data; i++)
            if (flavours[i] == FourCC("styl")) takescrap(in, start, start + n, data[i]);
        return 0;
    }
    // Lays the text out as it draws: the destination's bottom becomes its top plus the text's height.
    void WECalText(WEReference we) override;
    void WEResetModCount(WEReference we) override {
        if (Instance* in = lookup(we)) in->modcount = 0;
    }
    int32_t WEGetModCount(WEReference we) override {
        const Instance* in = lookup(we);
        return in ? in->modcount : 0;
    }

    // ---- styles, streams and attributes ----
    OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle,
                      WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return kParamErr;
        pin(*in, &start);
        pin(*in, &end);
        if (end < start) std::swap(start, end);
        if (validhandle(text)) {
            if (DebugSetHandleSize(text, end - start) != noErr) return kErrNoMemory;
            if (end > start) std::memcpy(HandlePtr(text), HandlePtr(in->text) + start, size_t(end - start));
        }
        if (validhandle(styles)) {
            // One element a run that meets the range, its start counted from the range's; an empty range
            // gives the style typed there.
            std::vector<StyleElement> elements;
            for (const Segment& g : segments(*in))
                if (g.from < end && g.to > start) {
                    StyleElement e = g.style;
                    e.start = std::max(g.from - start, int32_t(0));
                    elements.push_back(e);
                }
            if (elements.empty()) {
                elements.push_back(typingstyle(*in, start));
                elements[0].start = 0;
            }
            const int16_t count = int16_t(std::min<size_t>(elements.size(), 32767));
            if (DebugSetHandleSize(styles, 2 + Size(count) * kElement) != noErr) return kErrNoMemory;
            std::memcpy(HandlePtr(styles), &count, 2);
            std::memcpy(HandlePtr(styles) + 2, elements.data(), size_t(count) * sizeof(StyleElement));
        }
        return 0;
    }
    OSErr WEStreamRange(int32_t, int32_t, OSType, uint32_t, Handle, WEReference) override {
        return kParamErr;
    }
    // The style of the selection's first character (of the insertion point for an empty selection);
    // *mode keeps the parts that every selected character shares, and true when those are all it asked.
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override {
        const Instance* in = lookup(we);
        if (!in) return false;
        if (in->selfrom >= in->selto) {
            *style = textstyle(typingstyle(*in, in->selfrom));
            return true;
        }
        const StyleElement first = in->runs[runat(*in, in->selfrom)];
        *style = textstyle(first);
        int16_t same = *mode;
        for (const Segment& g : segments(*in)) {
            if (g.to <= in->selfrom || g.from >= in->selto) continue;
            if (g.style.font != first.font) same &= ~weDoFont;
            if (g.style.face != first.face) same &= ~weDoFace;
            if (g.style.size != first.size) same &= ~weDoSize;
            if (g.style.red != first.red || g.style.green != first.green || g.style.blue != first.blue)
                same &= ~weDoColor;
        }
        const bool all = same == *mode;
        *mode = same;
        return all;
    }
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override {
        Instance* in = lookup(we);
        if (!in || !style) return kParamErr;
        restyle(in, in->selfrom, in->selto, [&](StyleElement& e) { mergestyle(&e, mode, *style); });
        return 0;
    }
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return kParamErr;
        takescrap(in, in->selfrom, in->selto, styles);
        return 0;
    }
    void WESetAlignment(int8_t alignment, WEReference we) override {
        if (Instance* in = lookup(we)) in->alignment = alignment;
    }
    OSErr WEGetOneAttribute(int32_t, int32_t, OSType tag, void* value, int32_t size,
                            WEReference we) override {
        const Instance* in = lookup(we);
        if (!in || !value) return kParamErr;
        if (tag != FourCC("pjst") || size < 4) return kParamErr;
        OSType j = FourCC("deft");
        for (const auto& [a, code] : kJust)
            if (a == in->alignment) j = code;
        std::memcpy(value, &j, 4);
        return 0;
    }
    // The plain engine keeps one alignment for the whole text and none of the other attributes.
    OSErr WESetOneAttribute(int32_t, int32_t, OSType tag, const void* value, int32_t size,
                            WEReference we) override {
        Instance* in = lookup(we);
        if (!in || !value) return kParamErr;
        if (tag != FourCC("pjst")) return kErrTextEngineNotAvailable;
        if (size < 4) return kParamErr;
        OSType j;
        std::memcpy(&j, value, 4);
        for (const auto& [a, code] : kJust)
            if (code == j) {
                in->alignment = a;
                return 0;
            }
        return kParamErr;
    }
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                        WEReference we) override {
        Instance* in = lookup(we);
        if (!in || size < 0 || (size > 0 && !value)) return kParamErr;
        const auto* b = static_cast<const uint8_t*>(value);
        in->properties[{creator, tag}] = std::vector<uint8_t>(b, b + size);
        return 0;
    }
    // The style typed at the insertion point.
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override {
        const Instance* in = lookup(we);
        if (!in) return false;
        *style = textstyle(typingstyle(*in, in->selfrom));
        return true;
    }
    uint32_t WEGetFieldFlags(WEReference we) override {
        const Instance* in = lookup(we);
        return in ? in->refvalue : 0;
    }

    // ---- fonts ----
    OSErr WEBuildFontTable(Handle dest, WEReference we) override;
    OSErr WEUpdateFontTable(Handle table, bool* changed) override;
    OSErr WEUpdateStyleScrap(Handle styles, Handle table) override;
    // The metrics of the installed font, as the styled-text engine measures it.
    void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) override {
        ::myFetchFontInfo(font, size, face, info);
    }

    // ---- rectangles ----
    void WEGetDestRect(LongRect* r, WEReference we) override {
        const Instance* in = lookup(we);
        *r = in ? in->dest : LongRect{};
    }
    void WESetDestRect(const LongRect* r, WEReference we) override {
        if (Instance* in = lookup(we)) in->dest = *r;
    }
    void WEGetViewRect(LongRect* r, WEReference we) override {
        const Instance* in = lookup(we);
        *r = in ? in->view : LongRect{};
    }
    void WESetViewRect(const LongRect* r, WEReference we) override {
        if (Instance* in = lookup(we)) in->view = *r;
    }

    // ---- user info ----
    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override {
        Instance* in = lookup(we);
        if (!in || tag == 0) return kParamErr;
        for (auto& [t, v] : in->userinfo)
            if (t == tag) {
                v = value;
                return 0;
            }
        in->userinfo.emplace_back(tag, value);
        return 0;
    }
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override {
        const Instance* in = lookup(we);
        if (!in) return kParamErr;
        for (const auto& [t, v] : in->userinfo)
            if (t == tag) {
                if (value) *value = v;
                return 0;
            }
        return kParamErr;
    }

    // ---- the shell's instance helpers ----
    OSErr weinsert(const void* text, int32_t n, WEReference we) override {
        Instance* in = lookup(we);
        if (!in) return kParamErr;
        const int16_t readonly = WEFeatureFlag(weFReadOnly, weBitClear, we);
        const int16_t smart = WEFeatureFlag(7, weBitClear, we);
        const OSErr err = WEInsert(text, n, we);
        WEFeatureFlag(weFReadOnly, readonly ? weBitSet : weBitClear, we);
        WEFeatureFlag(7, smart ? weBitSet : weBitClear, we);
        if (err == 0) WESetUserInfo(FourCC("DIRT"), 1, we);
        return err;
    }
    void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                     WEReference we) override {
        // An instance that wraps already is left as it is: nothing is stored for it.
        if (dontwrap || (WEGetFieldFlags(we) & kDontWrap)) SetDontWrapFlag(we, dontwrap);
        SetScrollBarFlag(we, scroll);
        SetAllowObjectsFlag(we, allowobjects);
        WEFeatureFlag(weFReadOnly, readonly ? weBitSet : weBitClear, we);
        WEFeatureFlag(weFMonoStyled, monostyle ? weBitSet : weBitClear, we);
    }
    void SetDontWrapFlag(WEReference we, bool flag) override {
        setflag(we, kDontWrap, flag);
        const int32_t v = flag;
        WESetProperty(kCreatorDAVA, FourCC("dont"), 4, &v, we);
    }
    void SetScrollBarFlag(WEReference we, bool flag) override { setflag(we, kScrollBar, flag); }
    void SetAllowObjectsFlag(WEReference we, bool flag) override {
        setflag(we, kAllowObjects, flag);
        const int32_t v = flag ? 2 : 1;
        WESetProperty(kCreatorDAVA, FourCC("ftyp"), 4, &v, we);
    }

    // The text is clipped to the destination rectangle; a view region plays no part.
    void WESetViewRgn(const Rect*, WEReference) override {}

    // ---- hooks and embedded objects: the plain engine draws its text as it is and holds no objects ----
    void WEInstallCrOnlyHook(WEReference) override {}
    void WEInstallTabHooks(WEReference, int16_t) override {}
    void WEInstallScrollCallbackHook(WEReference) override {}
    void InstallPictureObject(WEReference) override {}
    void InstallTIFFObject(WEReference) override {}
    void InstallHyperlinkObjects(WEReference) override {}
    void InstallIotaObject(WEReference) override {}
    bool WEGetObjectAt(int32_t, OSType*, Handle*, WEReference) override { return false; }
    uint32_t WEGetExtraFlags(WEReference) override { return 0; }
    // The field's margins (top, left, bottom, right) are kept as the property 'marg'; the text itself
    // is placed by the field's rectangles, which the field code sets.
    void SetFieldMargins(const uint8_t* spot, WEReference we) override {
        if (!spot || !lookup(we)) return;
        Rect m;
        fieldseam().fldmargins(spot, &m);
        const int16_t v[4] = {m.top, m.left, m.bottom, m.right};
        WESetProperty(kCreatorDAVA, FourCC("marg"), sizeof v, v, we);
    }

    // ---- the line table: one line, at level 0, of one-byte text ----
    int32_t WECountLines(WEReference we) override { return lookup(we) ? 1 : 0; }
    int16_t WEGetLineLevel(int32_t, WEReference) override { return 0; }
    void WESetLineLevel(int32_t, int16_t, WEReference) override {}
    int16_t WEGetAutoIndentSize(WEReference) override { return 0; }
    bool WEIsTwoByte(WEReference) override { return false; }
    // The text is drawn whole by each update; there is no view to mark.
    void WEInvalidateView(WEReference) override {}

    // ---- positions and undo: places in the lines as they are drawn; nothing is recorded for undo ----
    // The top of the offset's line and its left edge there, and the line's height.
    void WEGetPoint(int32_t offset, int16_t, LongPt* where, int16_t* lineheight, WEReference we) override;
    // The first character of the line at the point's height.
    int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) override;
    // The line table's one line is the whole text.
    void WEGetLineRange(int32_t, int32_t* start, int32_t* end, WEReference we) override {
        *start = 0;
        *end = lookup(we) ? length(*lookup(we)) : 0;
    }
    int16_t WEGetUndoInfo(bool* redo, WEReference) override {
        *redo = false;
        return 0;
    }
    // No hit testing: the mouse is over no field text the engine can name.
    int16_t mousechunk(int16_t, Handle* text) override {
        *text = nilhandle;
        return 0;
    }
    // No typing, clicking or caret: the text changes only through the editing calls above.
    void WEKey(uint16_t, uint16_t, WEReference) override {}
    void WEClick(Point, uint16_t, uint32_t, WEReference) override {}
    void WEActivate(WEReference) override {}
    void WEDeactivate(WEReference) override {}
    bool WEIsActive(WEReference) override { return false; }
    void WEIdle(WEReference) override {}

  private:
    static void setflag(WEReference we, uint32_t bit, bool on) {
        Instance* in = lookup(we);
        if (!in) return;
        in->refvalue = on ? (in->refvalue | bit) : (in->refvalue & ~bit);
    }
};

// The lines of the text: [start, end) ranges, broken at returns and, when wrapping, after the last
// space that keeps the line within the width (a word longer than the width is broken where it no
// longer fits).
std::vector<std::pair<int32_t, int32_t>> breaklines(const std::vector<uint8_t>& text, int32_t width,
                                                    bool wrap) {
    std::vector<std::pair<int32_t, int32_t>> lines;
    const int32_t n = int32_t(text.size());
    int32_t start = 0;
    while (start <= n) {
        int32_t end = start;
        while (end < n && text[size_t(end)] != kReturn) end++;
        // The paragraph [start, end) is wrapped into lines.
        int32_t from = start;
        while (wrap && from < end) {
            int32_t fit = from, lastspace = -1;
            while (fit < end && TextWidth(text.data(), int16_t(from), int16_t(fit + 1 - from)) <= width) {
                if (text[size_t(fit)] == ' ') lastspace = fit;
                fit++;
            }
            if (fit >= end) break;
            int32_t cut = lastspace >= from ? lastspace + 1 : std::max(fit, from + 1);
            lines.emplace_back(from, cut);
            from = cut;
        }
        lines.emplace_back(from, end);
        if (end >= n) break;
        start = end + 1;
    }
    return lines;
}

// The font table of the whole text: the header, one entry a font family in the order of first use
// {family, family, text encoding 0, 0, name offset}, then the names (a length byte and the characters,
// padded with zeros to a multiple of 4 bytes), each named through the window seam.
OSErr PlainTextEngine::WEBuildFontTable(Handle dest, WEReference we) {
    const Instance* in = lookup(we);
    if (!in || !validhandle(dest)) return kParamErr;
    std::vector<int16_t> families;
    for (const StyleElement& e : in->runs)
        if (std::find(families.begin(), families.end(), e.font) == families.end()) families.push_back(e.font);
    std::vector<uint8_t> table(size_t(kFontTableHeader + kFontTableEntry * int32_t(families.size())), 0);
    const uint32_t header[4] = {kFontTableSignature, kFontTableVersion, uint32_t(families.size()), 0};
    std::memcpy(table.data(), header, sizeof header);
    for (size_t i = 0; i < families.size(); i++) {
        Str255 name;
        fontname(families[i], name);
        const uint32_t offset = uint32_t(table.size());
        const size_t padded = (size_t(name[0]) + 4) & ~size_t(3);
        table.insert(table.end(), name, name + name[0] + 1);
        table.resize(offset + padded, 0);
        uint8_t* entry = table.data() + kFontTableHeader + kFontTableEntry * int32_t(i);
        const int16_t ids[2] = {families[i], families[i]};
        const uint32_t words[3] = {0, 0, offset};
        std::memcpy(entry, ids, sizeof ids);
        std::memcpy(entry + 4, words, sizeof words);
    }
    if (DebugSetHandleSize(dest, Size(table.size())) != noErr) return kErrNoMemory;
    std::memcpy(HandlePtr(dest), table.data(), table.size());
    return 0;
}

// Maps each entry's name to this machine's family through the window seam, into the entry's second
// field; a name the machine cannot place keeps its written family. *changed when any family moved.
OSErr PlainTextEngine::WEUpdateFontTable(Handle table, bool* changed) {
    if (changed) *changed = false;
    if (!validhandle(table)) return kParamErr;
    const Size size = GetHandleSize(table);
    if (size < kFontTableHeader) return kParamErr;
    uint32_t header[4];
    std::memcpy(header, HandlePtr(table), sizeof header);
    if (header[0] != kFontTableSignature || (header[1] >> 24) != 1) return kParamErr;
    const int32_t count = int32_t(header[2]);
    if (count <= 0) return 0;
    if (size < kFontTableHeader + Size(count) * kFontTableEntry) return kParamErr;
    for (int32_t i = 0; i < count; i++) {
        uint8_t* entry = HandlePtr(table) + kFontTableHeader + kFontTableEntry * i;
        int16_t ids[2];
        uint32_t offset;
        std::memcpy(ids, entry, sizeof ids);
        std::memcpy(&offset, entry + 12, 4);
        if (offset >= uint32_t(size) || offset + 1 + HandlePtr(table)[offset] > uint32_t(size)) continue;
        Str255 name;
        std::memcpy(name, HandlePtr(table) + offset, size_t(HandlePtr(table)[offset]) + 1);
        int16_t local = ids[0];
        if (name[0] == 0 || !windowseam().GetFNum(name, &local)) local = ids[0];
        ids[1] = local;
        std::memcpy(HandlePtr(table) + kFontTableHeader + kFontTableEntry * i, ids, sizeof ids);
        if (changed && ids[1] != ids[0]) *changed = true;
    }
    return 0;
}

// The styled-text engine rewrites the scrap: every element whose family the mapped table moved, entry
// by entry.
OSErr PlainTextEngine::WEUpdateStyleScrap(Handle styles, Handle table) {
    return ::WEUpdateStyleScrap(styles, table);
}

void PlainTextEngine::WEUpdate(RgnHandle region, WEReference we) {
    Instance* in = lookup(we);
    if (!in || (in->features & (uint32_t(1) << weFInhibitRedraw))) return;
    // The characters are copied first: the region calls below may allocate and so move the text.
    const std::vector<uint8_t> text(HandlePtr(in->text), HandlePtr(in->text) + length(*in));
    const StyleElement style = in->runs[0];  // the text is drawn in its first character's style
    const bool wrap = (in->refvalue & kDontWrap) == 0;
    GrafPtr saved;
    GetPort(&saved);
    if (in->port) SetPort(in->port);
    const Rect dest{int16_t(in->dest.top), int16_t(in->dest.left), int16_t(in->dest.bottom),
                    int16_t(in->dest.right)};
    // Clip to the destination (and the region), keeping the port's own clip.
    RgnHandle oldclip = NewRgn(), clip = NewRgn();
    GetClip(oldclip);
    RectRgn(clip, &dest);
    if (region) SectRgn(clip, region, clip);
    SectRgn(clip, oldclip, clip);
    SetClip(clip);
    if (in->erase) EraseRect(&dest);
    TextFont(style.font);
    TextSize(style.size);
    TextFace(style.face);
    TextMode(srcOr);
    const RGBColor colour{style.red, style.green, style.blue};
    RGBForeColor(&colour);
    FontInfo fi;
    GetFontInfo(&fi);
    const int16_t lineheight = int16_t(fi.ascent + fi.descent + fi.leading);
    const int32_t width = dest.right - dest.left;
    int32_t v = dest.top + fi.ascent;
    for (const auto& [a, b] : breaklines(text, width, wrap)) {
        if (v - fi.ascent >= dest.bottom) break;
        int32_t e = b;
        while (e > a && text[size_t(e - 1)] == ' ') e--;  // trailing spaces take no room
        const int16_t count = int16_t(e - a);
        const int16_t w = count > 0 ? TextWidth(text.data(), int16_t(a), count) : int16_t(0);
        int32_t h = dest.left;
        if (in->alignment == 1) h = dest.left + (width - w) / 2;
        if (in->alignment == -1) h = dest.right - w;
        MoveTo(int16_t(h), int16_t(v));
        if (count > 0) DrawText(text.data(), int16_t(a), count);
        v += lineheight;
    }
    SetClip(oldclip);
    DisposeRgn(oldclip);
    DisposeRgn(clip);
    SetPort(saved);
}

// The instance's lines as drawn, in its first style's font, with the line height; the port's text
// settings are put back.
struct Drawn {
    std::vector<std::pair<int32_t, int32_t>> lines;
    std::vector<uint8_t> text;
    int32_t lineheight = 0;
    int32_t width = 0;  // of the text from the start of the line of `upto` to it
};
Drawn drawnlines(const Instance& in, int32_t upto = -1) {
    Drawn d;
    d.text.assign(HandlePtr(in.text), HandlePtr(in.text) + length(in));
    const StyleElement style = in.runs[0];
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    GrafPtr port;
    GetPort(&port);
    GetPortTextStyle(port, &font, &size, &face);
    TextFont(style.font);
    TextSize(style.size);
    TextFace(style.face);
    FontInfo fi;
    GetFontInfo(&fi);
    d.lineheight = fi.ascent + fi.descent + fi.leading;
    d.lines = breaklines(d.text, in.dest.right - in.dest.left, (in.refvalue & kDontWrap) == 0);
    if (upto >= 0) {
        size_t i = 0;
        while (i + 1 < d.lines.size() && d.lines[i + 1].first <= upto) i++;
        const int32_t from = d.lines[i].first, to = std::clamp(upto, from, d.lines[i].second);
        if (to > from) d.width = TextWidth(d.text.data(), int16_t(from), int16_t(to - from));
    }
    TextFont(font);
    TextSize(size);
    TextFace(face);
    return d;
}

void PlainTextEngine::WEGetPoint(int32_t offset, int16_t, LongPt* where, int16_t* lineheight,
                                 WEReference we) {
    *where = LongPt{}, *lineheight = 0;
    const Instance* in = lookup(we);
    if (!in) return;
    const Drawn d = drawnlines(*in, std::max(offset, int32_t(0)));
    size_t i = 0;
    while (i + 1 < d.lines.size() && d.lines[i + 1].first <= offset) i++;
    where->v = in->dest.top + int32_t(i) * d.lineheight;
    where->h = in->dest.left + d.width;
    *lineheight = int16_t(d.lineheight);
}

int32_t PlainTextEngine::WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) {
    *edge = 0;
    const Instance* in = lookup(we);
    if (!in) return 0;
    const Drawn d = drawnlines(*in);
    if (d.lineheight <= 0 || where->v < in->dest.top) return 0;
    const size_t i = size_t((where->v - in->dest.top) / d.lineheight);
    *edge = 1;
    return i < d.lines.size() ? d.lines[i].first : length(*in);
}

void PlainTextEngine::WECalText(WEReference we) {
    Instance* in = lookup(we);
    if (!in) return;
    const Drawn d = drawnlines(*in);
    in->dest.bottom = in->dest.top + int32_t(d.lines.size()) * d.lineheight;
}

PlainTextEngine gEngine;

}  // namespace

TextEngineSeam& plaintextengine() {
    return gEngine;
}

void setfieldflags(WEReference we, uint32_t flags) {
    if (Instance* in = lookup(we)) in->refvalue = flags;
}

int32_t weinstancecount() {
    int32_t n = 0;
    for (size_t i = 0; i < slotcount(); i++)
        if (slotat(i).instance) n++;
    return n;
}

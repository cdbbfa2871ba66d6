// Distinct styles and font tables: the distinct character styles and paragraph formats of a range, the
// "FISH" table of the font families a range uses (by number and name), mapping a received table's
// names to this machine's family numbers, rewriting a "styl" scrap through a mapped table, and the name
// mapping the style streams and the encoding routines share.
//
// Font family numbers are this machine's own; names travel. Names are length-prefixed strings.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMark = 0x80000000u;  // the top bit of a reference count marks a chosen entry
constexpr uint32_t kFontTableVersionLow = 0x01000000, kFontTableVersionHigh = 0x01FFFFFF;
constexpr uint32_t kScriptOfEncodingLimit = 32;

struct FontTableHeader {
    OSType signature;
    uint32_t version;
    int32_t count;
    int32_t reserved;
};
struct FontTableEntry {
    int16_t written, mapped;
    uint32_t encoding;
    int32_t reserved;
    int32_t nameOffset;
};
static_assert(sizeof(FontTableHeader) == kFontTableHeaderSize &&
              sizeof(FontTableEntry) == kFontTableEntrySize);

// Marks the entries the runs [first, last] use; the number newly marked.
template <class Entry> void markruns(Handle runs, int32_t first, int32_t last, Handle table, int32_t* count) {
    for (int32_t i = first; i <= last; i++) {
        RunEntry run;
        std::memcpy(&run, HandlePtr(runs) + size_t(i) * sizeof run, sizeof run);
        Entry* e = reinterpret_cast<Entry*>(HandlePtr(table)) + run.index;
        uint32_t c;
        std::memcpy(&c, e, 4);
        if (!(c & kMark)) {
            c |= kMark;
            std::memcpy(e, &c, 4);
            (*count)++;
        }
    }
}

// The collection shared by styles and rulers: Entry is the table entry, Item the list item (an index
// and the record that follows the entry's count).
template <class Entry, class Item>
OSErr collect(Handle runs, Handle table, int32_t total, int32_t first, int32_t last, Handle list,
              int32_t* count) {
    *count = 0;
    if (last - first == -1) last = first;
    markruns<Entry>(runs, first, last, table, count);
    const OSErr err = DebugSetHandleSize(list, Size(*count) * Size(sizeof(Item)));
    int32_t written = 0;
    for (int32_t i = 0; i < total; i++) {
        Entry* e = reinterpret_cast<Entry*>(HandlePtr(table)) + i;
        uint32_t c;
        std::memcpy(&c, e, 4);
        if (!(c & kMark)) continue;
        c &= ~kMark;
        std::memcpy(e, &c, 4);
        if (err != noErr) continue;
        Item item;
        item.index = i;
        std::memcpy(reinterpret_cast<uint8_t*>(&item) + 4, reinterpret_cast<const uint8_t*>(e) + 4,
                    sizeof(Item) - 4);
        std::memcpy(HandlePtr(list) + size_t(written) * sizeof item, &item, sizeof item);
        written++;
    }
    return err;
}

// The application font of a script: Geneva for Roman, the first font of a two-byte script's block.
int16_t scriptappfont(ScriptCode script) {
    return script == smRoman ? GetAppFont() : ScriptFirstFont(script);
}

// The family a name has here; a name that is not installed becomes the application font of the
// script its encoding names (or of the system script when that script is not enabled).
int16_t mapname(ConstStr255Param name, uint32_t encoding) {
    int16_t family = 0;
    GetFNum(name, &family);
    if (family != 0) return family;
    Str255 zero;
    GetFontName(0, zero);
    if (DebugEqualString(name, zero, false, true)) return 0;
    ScriptCode script = (encoding & 0xFF) < kScriptOfEncodingLimit ? ScriptCode(encoding & 0xFF) : smRoman;
    if (!ScriptIsEnabled(script)) script = GetSystemScript();
    return scriptappfont(script);
}

}  // namespace

OSErr _WEGetUniqueStyles(int32_t start, int32_t end, Handle list, int32_t* count, WEReference we) {
    *count = 0;
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(list)) return nilHandleErr;
    return collect<StyleTableEntry, WEUniqueStyle>(r->styleRunTable, r->styleTable, r->styleTotal,
                                                   _WEOffsetToRun(r, start), _WEOffsetToRun(r, end - 1), list,
                                                   count);
}

OSErr _WEGetUniqueRulers(int32_t start, int32_t end, Handle list, int32_t* count, WEReference we) {
    *count = 0;
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(list)) return nilHandleErr;
    return collect<RulerTableEntry, WEUniqueRuler>(r->paraRunTable, r->rulerTable, r->rulerTotal,
                                                   _WEOffsetToParaRun(r, start),
                                                   _WEOffsetToParaRun(r, end - 1), list, count);
}

OSErr WEBuildFontTable(Handle table, WEFontIDToNameUPP hook, WEReference we) {
    return _WEBuildFontTableForRange(0, WEGetTextLength(we), table, hook, we);
}

OSErr _WEBuildFontTableForRange(int32_t start, int32_t end, Handle table, WEFontIDToNameUPP hook,
                                WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(table)) return nilHandleErr;
    if (!hook) hook = r->fontFamilyToNameHook;
    Handle list = DebugNewHandle(0);
    int32_t count = 0;
    OSErr err = _WEGetUniqueStyles(start, end, list, &count, we);
    std::vector<WEUniqueStyle> styles(size_t(err == noErr ? count : 0));
    if (!styles.empty()) std::memcpy(styles.data(), HandlePtr(list), styles.size() * sizeof(WEUniqueStyle));
    DebugDisposeHandle(list);
    if (err) return err;
    const FontTableHeader header{kFontTableSignature, kFontTableVersion, 0, 0};
    if ((err = DebugSetHandleSize(table, Size(sizeof header)))) return err;
    std::memcpy(HandlePtr(table), &header, sizeof header);
    int32_t entryat = kFontTableHeaderSize, nameoffset = kFontTableHeaderSize, entries = 0;
    for (size_t i = 0; i < styles.size(); i++) {
        const int16_t family = styles[i].style.ts.fontFamily;
        if (family == -1) continue;
        Str255 name;
        std::memset(name, 0, sizeof name);
        GetFontName(family, name);
        if (hook)
            if ((err = hook(family, name))) return err;
        const int32_t padded = (int32_t(name[0]) + 4) & ~3;
        if ((err = _WESplice(table, name, padded, -1))) return err;
        const FontTableEntry entry{family, family, styles[i].style.ts.textEncoding, 0, nameoffset};
        if ((err = _WESplice(table, &entry, int32_t(sizeof entry), entryat))) return err;
        entryat += kFontTableEntrySize;
        nameoffset += padded;
        entries++;
        for (size_t k = i + 1; k < styles.size(); k++)
            if (styles[k].style.ts.fontFamily == family) styles[k].style.ts.fontFamily = -1;
    }
    FontTableHeader done = header;
    done.count = entries;
    std::memcpy(HandlePtr(table), &done, sizeof done);
    for (int32_t i = 0; i < entries; i++) {
        FontTableEntry e;
        uint8_t* p = HandlePtr(table) + kFontTableHeaderSize + size_t(i) * kFontTableEntrySize;
        std::memcpy(&e, p, sizeof e);
        e.nameOffset += kFontTableEntrySize * entries;
        std::memcpy(p, &e, sizeof e);
    }
    return noErr;
}

OSErr WEUpdateFontTable(Handle table, WEFontNameToIDUPP hook, bool* changed) {
    if (!HandleIsLive(table)) return nilHandleErr;
    const Size size = GetHandleSize(table);
    if (size < kFontTableHeaderSize) return kErrAECorruptData;
    FontTableHeader h;
    std::memcpy(&h, HandlePtr(table), sizeof h);
    if (h.signature != kFontTableSignature) return kErrAECorruptData;
    if (h.version < kFontTableVersionLow || h.version > kFontTableVersionHigh) return kErrAENewerVersion;
    if (h.count <= 0) return noErr;
    if (int64_t(size) < kFontTableHeaderSize + int64_t(kFontTableEntrySize) * h.count)
        return kErrAECorruptData;
    bool moved = false;
    OSErr err = noErr;
    for (int32_t i = 0; i < h.count && err == noErr; i++) {
        uint8_t* p = HandlePtr(table) + kFontTableHeaderSize + size_t(i) * kFontTableEntrySize;
        FontTableEntry e;
        std::memcpy(&e, p, sizeof e);
        // A name that lies outside the table is damage: the table is refused from there on.
        if (e.nameOffset < 0 || e.nameOffset >= size ||
            e.nameOffset + 1 + HandlePtr(table)[e.nameOffset] > size) {
            err = kErrAECorruptData;
            break;
        }
        Str255 name;
        std::memcpy(name, HandlePtr(table) + e.nameOffset, size_t(HandlePtr(table)[e.nameOffset]) + 1);
        int16_t family = e.mapped;
        err = _WEMapFontName(name, e.written, e.encoding, hook, &family);
        e.mapped = family;
        std::memcpy(HandlePtr(table) + kFontTableHeaderSize + size_t(i) * kFontTableEntrySize, &e, sizeof e);
        if (e.mapped != e.written) moved = true;
    }
    if (changed) *changed = moved;
    return err;
}

OSErr WEUpdateStyleScrap(Handle styl, Handle table) {
    if (!HandleIsLive(styl) || !HandleIsLive(table) || GetHandleSize(styl) < 2 ||
        GetHandleSize(table) < kFontTableHeaderSize)
        return noErr;
    int16_t count;
    std::memcpy(&count, HandlePtr(styl), 2);
    if (count <= 0) return noErr;
    const int32_t elements = std::min<int32_t>(count, int32_t((GetHandleSize(styl) - 2) / kStylElementSize));
    FontTableHeader h;
    std::memcpy(&h, HandlePtr(table), sizeof h);
    const int32_t entries =
        h.count <= 0
            ? 0
            : std::min<int32_t>(h.count,
                                int32_t((GetHandleSize(table) - kFontTableHeaderSize) / kFontTableEntrySize));
    for (int32_t i = 0; i < entries; i++) {
        FontTableEntry e;
        std::memcpy(&e, HandlePtr(table) + kFontTableHeaderSize + size_t(i) * kFontTableEntrySize, sizeof e);
        if (e.mapped == e.written) continue;
        for (int32_t k = 0; k < elements; k++) {
            uint8_t* p = HandlePtr(styl) + 2 + size_t(k) * kStylElementSize + offsetof(StyleElement, font);
            int16_t font;
            std::memcpy(&font, p, 2);
            if (font == e.written) std::memcpy(p, &e.mapped, 2);
        }
    }
    return noErr;
}

OSErr _WEMapFontName(ConstStr255Param name, int16_t written, uint32_t encoding, WEFontNameToIDUPP hook,
                     int16_t* family) {
    *family = mapname(name, encoding);
    return hook ? hook(name, written, family) : noErr;
}

// The typed data stream that carries character styles ("WEst") and paragraph formats ("WEru"): the
// writer that appends a list of records of keyed, typed items into one handle, the in-place readers
// that walk it, and the parsers that make arrays of text styles and paragraph formats of the two
// streams for laying over inserted text.
//
// Every read is checked against the handle's size, so a damaged stream is refused rather than read
// past its end.
#include "platform/quickdraw/QDText.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Turns a range of an instance's text into flavour handles, and style and ruler streams back into
// arrays. WEStreamRange pins the range and picks a builder by flavour; for WEst and WEru, uniques
// gathers the distinct entries and buildlist writes a record for each through a WEStream. That
// stream tracks its open containers by offset, so calls must nest: open, list, record, items, then
// the closes in reverse. The parsers walk the same layout through descriptors, which hold a type
// and an offset and own nothing. Objects they make hang on the returned style array, which
// _WEForgetStyleArray releases together with them.
constexpr OSType kTypeList = FourCC("list"), kTypeRecord = FourCC("reco");
// The stream header holds 24 at byte 8, the list type at 12, the record count at 16 and a zero
// word at 20. A record header is type, length, item count and a zero word; an item is key, type
// and length, then data padded to an even size. A record's length counts the bytes after the
// length word, so it starts at 8, and a one-byte item adds 12 + 1 + 1 = 14, making 22.
constexpr int32_t kStreamHeader = 24, kRecordHeader = 16, kItemHeader = 12, kGrowStep = 256;
// The keys of the face bits, bit 0 first.
constexpr OSType kFaceKeys[8] = {FourCC("bold"), FourCC("ital"), FourCC("undl"), FourCC("outl"),
                                 FourCC("shad"), FourCC("cond"), FourCC("pexp"), FourCC("grup")};

// Makes room for n more bytes, growing in steps of 256.
OSErr reserve(WEStream* s, int32_t n) {
    if (s->capacity - s->length >= n) return noErr;
    // Rounds the total up to a multiple of 256: with length 250 and n 12, 262 is needed and the
    // capacity becomes 512. The handle stays larger than its contents until _WEStream_Close trims
    // it.
    const int32_t capacity = (s->length + n + kGrowStep - 1) / kGrowStep * kGrowStep;
    if (OSErr err = DebugSetHandleSize(s->handle, capacity)) return err;
    s->capacity = capacity;
    return noErr;
}

// A length of 0 succeeds without touching `bytes`, so an empty item may come with a null pointer.
// The handle's address is taken after reserve, because resizing can move the block. On a failure
// the stream's length is unchanged.
OSErr append(WEStream* s, const void* bytes, int32_t n) {
    if (n <= 0) return noErr;
    if (OSErr err = reserve(s, n)) return err;
    std::memcpy(HandlePtr(s->handle) + s->length, bytes, size_t(n));
    s->length += n;
    return noErr;
}

// Adds delta to the 32-bit word `at` bytes into the innermost open container's header.
void bumpcontainer(WEStream* s, int32_t at, int32_t delta) {
    if (s->depth < 0) return;
    // The header is found by its offset on each call, since a kept pointer would go stale once the
    // stream grows and its block moves.
    uint8_t* p = HandlePtr(s->handle) + s->containerOffsets[s->depth] + at;
    poke32(p, 0, peek32(p, 0) + delta);
}

// The container header a descriptor names: for the whole stream 8 bytes into it (so that the count
// and the reserved word sit where a record's do), else the record at the offset; nullptr when the
// handle is too short for it.
const uint8_t* containerof(const WEDataDesc* d) {
    if (!HandleIsLive(d->handle)) return nullptr;
    const Size size = GetHandleSize(d->handle);
    // With offset 0 the base is byte 8, so base + 8 is the count at byte 16 and base + 16 the
    // first record at byte 24. No record can have offset 0 itself, because the stream header comes
    // before it.
    const int32_t at = d->offset == 0 ? 8 : d->offset;
    if (at < 0 || Size(at) + kRecordHeader > size) return nullptr;
    return HandlePtr(d->handle) + at;
}

}  // namespace

// The extra entry holds a 0 that ends the list, so it can be walked without its count.
const OSType _weStandardFlavors[kWEStandardFlavourCount + 1] = {
    FourCC("RTF "), FourCC("TEXT"), FourCC("styl"), FourCC("FISH"), FourCC("WEpf"),
    FourCC("WEru"), FourCC("WEcf"), FourCC("WEst"), FourCC("SOUP"), 0};
const OSType _weMonoStyledFlavors[2] = {FourCC("TEXT"), 0};

// ---- the writer ----

OSErr _WEStream_Open(Handle h, WEStream* s) {
    *s = WEStream{};
    // A depth of -1 means no container is open, and the first list takes slot 0. The handle is not
    // resized here: writing starts at length 0, over whatever the handle held before.
    s->depth = -1;
    s->handle = h;
    return HandleIsLive(h) ? noErr : nilHandleErr;
}

// Writes the 24-byte header with a count and reserved word of 0, then makes the list the innermost
// container. The depth moves on after the append has succeeded, so a failed open leaves the
// stream's nesting as it was.
OSErr _WEStream_OpenList(WEStream* s) {
    if (s->depth + 1 >= kWEStreamDepth) return paramErr;
    uint8_t header[kStreamHeader] = {};
    poke32(header, 8, kStreamHeader);
    poke32(header, 12, int32_t(kTypeList));
    const int32_t at = s->length;
    if (OSErr err = append(s, header, kStreamHeader)) return err;
    s->containerOffsets[++s->depth] = at;
    return noErr;
}

// Opens a record inside the innermost container, which must be a list: the count is bumped at byte
// 16, where a list header keeps it and a record header does not.
OSErr _WEStream_OpenRecord(WEStream* s, OSType type) {
    if (s->depth < 0 || s->depth + 1 >= kWEStreamDepth) return paramErr;
    // Room is made before the list's count goes up. The append below then has nothing left to fail
    // on, and the count cannot include a record whose header was never written.
    if (OSErr err = reserve(s, kRecordHeader)) return err;
    bumpcontainer(s, 16, 1);
    uint8_t header[kRecordHeader] = {};
    poke32(header, 0, int32_t(type));
    // The length begins at 8 for the count and reserved words that follow it;
    // _WEStream_WriteKeyDesc adds the size of each item.
    poke32(header, 4, 8);
    const int32_t at = s->length;
    if (OSErr err = append(s, header, kRecordHeader)) return err;
    s->containerOffsets[++s->depth] = at;
    return noErr;
}

// Appends one keyed item to the innermost container, which must be a record, since the count and
// length are bumped at a record header's offsets 8 and 4. The item's own length word keeps the
// unpadded size, so a reader gets the exact data length and rounds up by itself to find the next
// item.
OSErr _WEStream_WriteKeyDesc(WEStream* s, OSType key, OSType type, const void* data, int32_t length) {
    if (s->depth < 0 || length < 0) return paramErr;
    uint8_t header[kItemHeader];
    poke32(header, 0, int32_t(key));
    poke32(header, 4, int32_t(type));
    poke32(header, 8, length);
    if (OSErr err = append(s, header, kItemHeader)) return err;
    if (OSErr err = append(s, data, length)) return err;
    const int32_t pad = length & 1;
    if (pad) {
        const uint8_t zero = 0;
        if (OSErr err = append(s, &zero, 1)) return err;
    }
    // The header is updated after all the item's bytes are in. If an append fails part way, the
    // record's count and length still describe just the items that were completed.
    bumpcontainer(s, 8, 1);
    bumpcontainer(s, 4, kItemHeader + length + pad);
    return noErr;
}

// Nothing has to be written on closing, because the count and length are kept current as items go
// in. Closing makes the enclosing list innermost again, which the next _WEStream_OpenRecord relies
// on.
OSErr _WEStream_CloseRecord(WEStream* s) {
    if (s->depth >= 0) s->depth--;
    return noErr;
}

OSErr _WEStream_CloseList(WEStream* s) {
    return _WEStream_CloseRecord(s);
}

// Trims the growth slack so that the handle's size equals the stream's length. The handle stays
// with the caller; the stream just lets go of it and must be opened again before further use.
OSErr _WEStream_Close(WEStream* s) {
    if (!s || !HandleIsLive(s->handle)) return nilHandleErr;
    const OSErr err = DebugSetHandleSize(s->handle, s->length);
    s->handle = nilhandle;
    s->capacity = s->length = 0;
    return err;
}

// ---- the readers ----

OSErr _WEDataDesc_CountItems(const WEDataDesc* d, int32_t* count) {
    *count = 0;
    if (d->type != kTypeList && d->type != kTypeRecord) return kErrAEWrongDataType;
    const uint8_t* c = containerof(d);
    if (!c) return kErrAECorruptData;
    *count = peek32(c, 8);
    // The count is the raw word from the stream and may be negative or larger than the data, so
    // callers check its sign and rely on _WEDataDesc_GetNthItem to notice when the records run
    // out.
    return noErr;
}

// Finds an item by walking from the container's first one, as sizes vary and there is no index
// table. `index` counts from 0. The resulting descriptor points at the item's type word, with the
// length 4 bytes on and the data 8 bytes on, which is also how a record starts, so a record found
// in a list can be walked by the same call.
OSErr _WEDataDesc_GetNthItem(const WEDataDesc* d, int32_t index, OSType* key, WEDataDesc* item) {
    if (d->type != kTypeList && d->type != kTypeRecord) return kErrAEWrongDataType;
    const uint8_t* c = containerof(d);
    if (!c) return kErrAECorruptData;
    if (peek32(c, 12) != 0) return kErrAEBadContainer;
    // Compared as unsigned, a negative index turns into a very large one and is refused by the
    // same test.
    if (uint32_t(index) >= uint32_t(peek32(c, 8))) return kErrAENoSuchItem;
    // Items of a record have a key before their type and items of a list have none. The walk keeps
    // `at` on the type word in both cases.
    const int32_t keysize = d->type == kTypeRecord ? 4 : 0;
    const uint8_t* base = HandlePtr(d->handle);
    int64_t size = GetHandleSize(d->handle);
    // A record's items lie inside the record: its length word bounds them as the handle does.
    if (d->offset != 0) {
        // A record at 24 with length 22 ends at 24 + 8 + 22 = 54, and its items may not reach past
        // that even if the handle goes on. The sum is done in 64 bits so that a huge length word
        // cannot wrap around.
        const int64_t extent = int64_t(d->offset) + 8 + int64_t(peek32(c, 4));
        if (peek32(c, 4) < 8 || extent > size) return kErrAECorruptData;
        size = extent;
    }
    int64_t at = (c - base) + kRecordHeader + keysize;
    for (int32_t i = 0;; i++) {
        // The type and length words must fit before either is read. This is tested for the wanted
        // item too, ahead of the break.
        if (at < 0 || at + 8 > size) return kErrAECorruptData;
        if (i == index) break;
        const int64_t length = peek32(base + at, 4);
        if (length < 0) return kErrAECorruptData;
        // From one type word to the next are 8 bytes of type and length, the data, its padding
        // and, in a record, the next item's key. For one byte of data in a record that is 4 + 8 +
        // 1 = 13, rounded up to 14; a record of length 22 in a list steps 30, from 24 to 54.
        int64_t step = keysize + 8 + length;
        if (step & 1) step++;
        at += step;
    }
    const int64_t length = peek32(base + at, 4);
    // The loop has checked the lengths of the items passed over, not that of the item it stopped
    // at, so this one's data is bounded here.
    if (length < 0 || at + 8 + length > size) return kErrAECorruptData;
    if (key) *key = keysize ? OSType(peek32(base + at - 4, 0)) : 0;
    *item = WEDataDesc{OSType(peek32(base, at)), d->handle, int32_t(at)};
    return noErr;
}

// Looks at the items in stream order and stops at the first with the key, so a duplicate further
// on is not seen. If no item matches, `item` is left describing the last one examined, and it
// counts only when noErr is returned.
OSErr _WEDataDesc_GetKeyItem(const WEDataDesc* d, OSType key, WEDataDesc* item) {
    if (d->type != kTypeRecord) return kErrAEWrongDataType;
    const uint8_t* c = containerof(d);
    if (!c) return kErrAECorruptData;
    // A damaged record is refused before its count is looked at, an empty one included.
    if (peek32(c, 12) != 0) return kErrAEBadContainer;
    const int32_t count = peek32(c, 8);
    if (count <= 0) return kErrAENoSuchItem;
    for (int32_t i = 0; i < count; i++) {
        OSType k = 0;
        if (OSErr err = _WEDataDesc_GetNthItem(d, i, &k, item)) return err;
        if (k == key) return noErr;
    }
    return kErrAENoSuchItem;
}

// Gives the address of the data inside the handle, not a copy, so it holds just as long as the
// block neither moves nor goes away. Offset 0 stands for the whole handle; any other offset is an
// item whose length word is checked against the handle's size. On failure the result is null and
// the length 0.
const uint8_t* _WEDataDesc_GetData(const WEDataDesc* d, int32_t* length) {
    if (length) *length = 0;
    if (!HandleIsLive(d->handle)) return nullptr;
    if (d->offset == 0) {
        if (length) *length = int32_t(GetHandleSize(d->handle));
        return HandlePtr(d->handle);
    }
    const Size size = GetHandleSize(d->handle);
    if (d->offset < 0 || Size(d->offset) + 8 > size) return nullptr;
    const int32_t n = peek32(HandlePtr(d->handle) + d->offset, 4);
    if (n < 0 || Size(d->offset) + 8 + n > size) return nullptr;
    if (length) *length = n;
    return HandlePtr(d->handle) + d->offset + 8;
}

// `length` gets the item's full size even when the buffer is smaller and the copy is cut short: a
// 10-byte item with a capacity of 4 copies 4 bytes and reports 10. If the data cannot be read, the
// buffer is untouched and the length is 0.
void _WEDataDesc_CopyData(const WEDataDesc* d, int32_t* length, void* buffer, int32_t capacity) {
    int32_t n = 0;
    const uint8_t* data = _WEDataDesc_GetData(d, &n);
    if (length) *length = n;
    if (buffer && data && capacity > 0) std::memcpy(buffer, data, size_t(std::min(n, capacity)));
}

// ---- the parsers ----

namespace {

// A parsed style's object: a descriptor that belongs to no instance, holding a copy of the item's data,
// until the style is laid over text (which makes the instance's own object of it) or forgotten.
OSErr looseobject(OSType type, const uint8_t* data, int32_t n, int16_t allocFlags,
                  WEObjectReference* object) {
    *object = 0;
    Handle copy{};
    if (OSErr err = _WEAllocate(n, allocFlags, &copy)) return err;
    if (n > 0) std::memcpy(HandlePtr(copy), data, size_t(n));
    Handle h{};
    if (OSErr err = _WEAllocate(Size(sizeof(WEObjectDesc)), 1, &h)) {
        // The data copy has no owner yet when the descriptor cannot be allocated, so it is
        // released here.
        DebugDisposeHandle(copy);
        return err;
    }
    WEObjectDesc* d = reinterpret_cast<WEObjectDesc*>(HandlePtr(h));
    d->objectType = type;
    d->objectData = copy;
    d->handlerIndex = -1;
    // A default size stands until an "objs" item gives the real one; a stream without that item
    // keeps it.
    d->objectHeight = d->objectWidth = kWEDefaultObjectSide;
    *object = h.id;
    return noErr;
}

// Releases the data and then the descriptor, but leaves alone an object that has an owner, since
// an instance has taken it and still uses it.
void forgetloose(WEObjectReference object) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d || d->objectOwner != 0) return;
    Handle data = d->objectData;
    _WEForgetHandle(&data);
    DebugDisposeHandle(Handle{object});
}

// Frees the loose objects of styles parsed so far (on a failure of the parse).
struct LooseStyles {
    std::vector<RunStyle> styles;
    bool kept = false;
    ~LooseStyles() {
        if (!kept)
            for (const RunStyle& ts : styles) forgetloose(ts.embeddedObject);
    }
};

}  // namespace

// Frees a style array from _WEParseStyleScrap along with the loose objects its styles refer to.
// Disposing of the handle by itself would leak them. Objects that an instance has meanwhile taken
// over are spared by forgetloose.
void _WEForgetStyleArray(Handle* styles) {
    if (!HandleIsLive(*styles)) {
        *styles = nilhandle;
        return;
    }
    const int32_t n = int32_t(GetHandleSize(*styles) / Size(sizeof(RunStyle)));
    for (int32_t i = 0; i < n; i++) {
        RunStyle ts;
        std::memcpy(&ts, HandlePtr(*styles) + size_t(i) * sizeof ts, sizeof ts);
        forgetloose(ts.embeddedObject);
    }
    _WEForgetHandle(styles);
}

// Builds one RunStyle for each record of the stream, in stream order. Items with other keys, or
// too short for their field, are passed over and the default stays; an unreadable item, a font
// name without an encoding or an element that is not a record fails the whole parse. `styles` is
// set at the very end, so on an error it is nil. An empty list gives an array of size 0.
OSErr _WEParseStyleScrap(Handle stream, Handle* styles, int16_t allocFlags, WEFontNameToIDUPP hook) {
    *styles = nilhandle;
    if (!HandleIsLive(stream)) return nilHandleErr;
    const WEDataDesc list{kTypeList, stream, 0};
    int32_t count = 0;
    if (OSErr err = _WEDataDesc_CountItems(&list, &count)) return err;
    if (count < 0) return kErrAECorruptData;
    LooseStyles parsed;
    std::vector<RunStyle>& out = parsed.styles;
    // The array grows by one for each record actually found, so an inflated count allocates
    // nothing up front; the walk fails at the end of the data.
    for (int32_t i = 0; i < count; i++) {
        WEDataDesc record{};
        if (OSErr err = _WEDataDesc_GetNthItem(&list, i, nullptr, &record)) return err;
        if (record.type != kTypeRecord) return kErrAECorruptData;
        // The style joins the array before its items are read, so an object made for a half-parsed
        // style is also freed if a later item fails. Nothing more is pushed while `ts` refers to
        // it.
        out.push_back(RunStyle{});
        RunStyle& ts = out.back();
        // White and pattern 1 are what _WEAddStyleToStream leaves out, so a missing item has to
        // mean exactly these. The encoding of all ones marks that none has been read yet.
        ts.backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        ts.patternCode = 1;
        ts.textEncoding = 0xFFFFFFFF;
        // Holds the font number from "fnt#" for the name lookup; it stays -1 if that item is
        // missing or comes after the name. The number alone does not set the style's family.
        int16_t written = -1;
        const OSErr err = _WEDataDesc_ForEachItem(
            &record, [&](OSType key, OSType type, const uint8_t* data, int32_t n) -> OSErr {
                if (!data) return kErrAECorruptData;
                // Copying into a zeroed buffer lets the fields be read without caring about the
                // data's alignment or reading past a short item.
                uint8_t value[8] = {};
                std::memcpy(value, data, size_t(std::min(n, int32_t(sizeof value))));
                bool done = false;
                for (int b = 0; b < 8 && !done; b++)
                    if (key == kFaceKeys[b]) {
                        // The key's position is its bit: "undl" is at 2 and sets 4. A false or
                        // empty item leaves the bit clear.
                        if (n > 0 && value[0]) ts.faceBits |= uint8_t(1u << b);
                        done = true;
                    }
                if (done) return noErr;
                if (key == FourCC("strk")) {
                    if (n > 0 && value[0]) ts.extraFaceBits |= 1;
                } else if (key == FourCC("colr") && n >= 6) {
                    std::memcpy(&ts.textColor, value, 6);
                } else if (key == FourCC("pbcl") && n >= 6) {
                    std::memcpy(&ts.backColor, value, 6);
                } else if (key == FourCC("pptm") && n >= 2) {
                    std::memcpy(&ts.patternCode, value, 2);
                } else if (key == FourCC("unds") && n >= 2) {
                    std::memcpy(&ts.underlineStyle, value, 2);
                } else if (key == FourCC("ptxe") && n >= 4) {
                    std::memcpy(&ts.textEncoding, value, 4);
                } else if ((key == FourCC("ptsz") || key == FourCC("xshf")) && n >= 4) {
                    // These are 16.16 fixed numbers and the upper half is kept: 12.5 is 0x000C8000
                    // and gives 12, while -3 is 0xFFFD0000 and gives -3.
                    const int16_t whole = int16_t(peek32(value, 0) >> 16);
                    (key == FourCC("ptsz") ? ts.pointSize : ts.baselineShift) = whole;
                } else if (key == FourCC("fnt#") && n >= 2) {
                    std::memcpy(&written, value, 2);
                } else if (key == FourCC("font")) {
                    // The name is found in the encoding written before it.
                    if (ts.textEncoding == 0xFFFFFFFF || n > 255) return kErrAECorruptData;
                    // The name becomes a Pascal string, a length byte followed by the characters,
                    // which is why more than 255 bytes are refused above.
                    Str255 name;
                    name[0] = uint8_t(n);
                    std::memcpy(name + 1, data, size_t(n));
                    if (OSErr err = _WEMapFontName(name, written, ts.textEncoding, hook, &ts.fontFamily))
                        return err;
                } else if (key == FourCC("obj ")) {
                    // A second "obj " item in one record replaces the first, whose object would
                    // otherwise be lost with its memory. The reference is cleared at once so that
                    // it cannot be freed twice.
                    forgetloose(ts.embeddedObject);
                    ts.embeddedObject = 0;
                    if (OSErr err = looseobject(type, data, n, allocFlags, &ts.embeddedObject)) return err;
                } else if (key == FourCC("objs") && n >= 4) {
                    // Size and baseline go into the object already made, so these items take
                    // effect only after "obj ", the order in which _WEAddObjectToStream writes
                    // them. Height comes before width.
                    if (WEObjectDesc* d = _WEObjectOf(ts.embeddedObject)) {
                        std::memcpy(&d->objectHeight, value, 2);
                        std::memcpy(&d->objectWidth, value + 2, 2);
                    }
                } else if (key == FourCC("objb") && n >= 2) {
                    if (WEObjectDesc* d = _WEObjectOf(ts.embeddedObject))
                        std::memcpy(&d->objectBaseline, value, 2);
                }
                return noErr;
            });
        if (err) return err;
    }
    Handle h = DebugNewHandle(Size(out.size() * sizeof(RunStyle)));
    if (!h) return memFullErr;
    if (!out.empty()) std::memcpy(HandlePtr(h), out.data(), out.size() * sizeof(RunStyle));
    // From here the array in the handle answers for the loose objects. The flag is set after the
    // last step that can fail, so up to then the destructor still frees them.
    parsed.kept = true;
    *styles = h;
    return noErr;
}

// Builds one RulerRecord for each record, with the same refusal of damaged lists as the style
// parser. It is more lenient about items: one that is unreadable, shorter than 4 bytes or of
// another type than "enum" or "fixd" is skipped. Rulers hold no objects, so nothing besides the
// array itself needs freeing.
OSErr _WEParseRulerScrap(Handle stream, Handle* rulers) {
    *rulers = nilhandle;
    if (!HandleIsLive(stream)) return nilHandleErr;
    const WEDataDesc list{kTypeList, stream, 0};
    int32_t count = 0;
    if (OSErr err = _WEDataDesc_CountItems(&list, &count)) return err;
    if (count < 0) return kErrAECorruptData;
    std::vector<RulerRecord> out;
    const OSType kEnum = FourCC("enum"), kFixed = FourCC("fixd");
    for (int32_t i = 0; i < count; i++) {
        WEDataDesc record{};
        if (OSErr err = _WEDataDesc_GetNthItem(&list, i, nullptr, &record)) return err;
        if (record.type != kTypeRecord) return kErrAECorruptData;
        RulerRecord ruler{};
        // Direction 1 is the value for which _WEAddRulerToStream writes no "LDIR", so it has to be
        // the default here.
        ruler.paraDirection = 1;
        const OSErr err = _WEDataDesc_ForEachItem(&record, [&](OSType key, OSType type, const uint8_t* data,
                                                               int32_t n) {
            if (!data || n < 4) return noErr;
            const int32_t v = peek32(data, 0);
            if (type == kEnum) {
                if (key == FourCC("BBRD")) {
                    if (OSType(v) == FourCC("SLDL")) ruler.borderStyle = 1;
                    if (OSType(v) == FourCC("DTDL")) ruler.borderStyle = 2;
                    if (OSType(v) == FourCC("THKL")) ruler.borderStyle = 3;
                } else if (key == FourCC("LDIR")) {
                    if (OSType(v) == FourCC("L->R")) ruler.paraDirection = 0;
                    if (OSType(v) == FourCC("R->L")) ruler.paraDirection = -1;
                } else if (key == FourCC("pjst")) {
                    const int32_t code = [&] {
                        // The tag's position less 2 is the alignment: the tag at 1 gives -1. A tag
                        // that is not in the table counts as position 2 and gives 0. The table
                        // ends with a 0.
                        for (int32_t c = 0; _weAlignmentTags[c]; c++)
                            if (_weAlignmentTags[c] == OSType(v)) return c;
                        return 2;  // "deft"
                    }();
                    ruler.alignment = int8_t(code - 2);
                }
            } else if (type == kFixed) {
                const struct {
                    OSType key;
                    Fixed RulerRecord::*field;
                } measures[] = {
                    {FourCC("fidt"), &RulerRecord::firstIndent}, {FourCC("ledg"), &RulerRecord::lineSpacing},
                    {FourCC("lein"), &RulerRecord::leftIndent},  {FourCC("riin"), &RulerRecord::rightIndent},
                    {FourCC("spaf"), &RulerRecord::spaceAfter},  {FourCC("spbe"), &RulerRecord::spaceBefore}};
                // Measures keep their whole fixed value, fraction included, unlike the point size
                // of a style.
                for (const auto& m : measures)
                    if (m.key == key) ruler.*m.field = v;
            }
            return noErr;
        });
        if (err) return err;
        out.push_back(ruler);
    }
    Handle h = DebugNewHandle(Size(out.size() * sizeof(RulerRecord)));
    if (!h) return memFullErr;
    if (!out.empty()) std::memcpy(HandlePtr(h), out.data(), out.size() * sizeof(RulerRecord));
    *rulers = h;
    return noErr;
}

// ---- the builders ----

namespace {

// Collects the distinct styles or rulers of a range as plain values, so callers hold no handle
// while they write. `Unique` must match `rulers`, WEUniqueRuler for true and WEUniqueStyle for
// false, because the entries are copied as raw bytes. On an error the vector is left empty.
template <class Unique>
OSErr uniques(int32_t start, int32_t end, bool rulers, std::vector<Unique>* out, WEReference we) {
    Handle list = DebugNewHandle(0);
    if (!list) return memFullErr;
    int32_t n = 0;
    const OSErr err =
        rulers ? _WEGetUniqueRulers(start, end, list, &n, we) : _WEGetUniqueStyles(start, end, list, &n, we);
    out->assign(size_t(err == noErr ? n : 0), Unique{});
    if (!out->empty()) std::memcpy(out->data(), HandlePtr(list), out->size() * sizeof(Unique));
    DebugDisposeHandle(list);
    return err;
}

// The run flavour of one run table over [start, end) into `out`, the runs `first` to `last`: an entry a
// run, its start from the range's, its index the position of its style (ruler) among the distinct ones
// of the range (`rulers` for the paragraph formats), which are listed in table order.
template <class Unique>
OSErr buildruns(Handle runtable, int32_t first, int32_t last, int32_t start, int32_t end, bool rulers,
                Handle out, WEReference we) {
    if (!HandleIsLive(out)) return nilHandleErr;
    std::vector<Unique> distinct;
    if (OSErr err = uniques(start, end, rulers, &distinct, we)) return err;
    // For an empty range between two runs `last` is one less than `first`, which makes the count
    // 0.
    const int32_t n = std::max(last - first + 1, int32_t(0));
    if (OSErr err = DebugSetHandleSize(out, Size(n) * Size(sizeof(RunEntry)))) return err;
    for (int32_t i = 0; i < n; i++) {
        RunEntry e;
        std::memcpy(&e, HandlePtr(runtable) + size_t(first + i) * sizeof e, sizeof e);
        // The first run may begin before the range, so its start is set to 0. With runs at 0, 10
        // and 20 and a range of 5 to 25, the starts come out as 0, 5 and 15.
        e.runStart = i == 0 ? 0 : e.runStart - start;
        int32_t position = 0;
        // Turns the index in the instance's table into a position in the list written by the
        // matching WEst or WEru flavour. If the range uses table entries 3 and 7, runs of 7, 3, 7
        // become 1, 0, 1.
        for (size_t k = 0; k < distinct.size(); k++)
            if (distinct[k].index == e.index) position = int32_t(k);
        e.index = position;
        std::memcpy(HandlePtr(out) + size_t(i) * sizeof e, &e, sizeof e);
    }
    return noErr;
}

// Array references of five characters make the compiler insist on four-letter keys and types, the
// fifth being the closing zero.
OSErr writeitem(WEStream* s, const char (&key)[5], const char (&type)[5], const void* data, int32_t n) {
    return _WEStream_WriteKeyDesc(s, FourCC(key), FourCC(type), data, n);
}

// A stream of one list of records into `out`, a record for each distinct style (or ruler, `rulers`) of
// [start, end) in table order: `items` writes a record's items.
template <class Unique, class Items>
OSErr buildlist(int32_t start, int32_t end, bool rulers, Handle out, WEReference we, Items items) {
    // The distinct entries are fetched before the stream is opened, so a failure there leaves
    // `out` untouched. A failure later on returns with `out` partly written and untrimmed; its
    // contents count only on noErr.
    std::vector<Unique> distinct;
    if (OSErr err = uniques(start, end, rulers, &distinct, we)) return err;
    WEStream s;
    if (OSErr err = _WEStream_Open(out, &s)) return err;
    if (OSErr err = _WEStream_OpenList(&s)) return err;
    for (const Unique& u : distinct) {
        if (OSErr err = _WEStream_OpenRecord(&s, kTypeRecord)) return err;
        if (OSErr err = items(u, &s)) return err;
        _WEStream_CloseRecord(&s);
    }
    _WEStream_CloseList(&s);
    return _WEStream_Close(&s);
}

}  // namespace

OSErr _WEBuildCharFormatScrap(int32_t start, int32_t end, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The last run is the one that holds the range's last character; an empty range inside a run (or on
    // an empty text) gives that run's entry, one on the boundary of two runs none.
    return buildruns<WEUniqueStyle>(r->styleRunTable, _WEOffsetToRun(r, start), _WEOffsetToRun(r, end - 1),
                                    start, end, false, out, we);
}

OSErr _WEBuildParaFormatScrap(int32_t start, int32_t end, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    return buildruns<WEUniqueRuler>(r->paraRunTable, _WEOffsetToParaRun(r, start),
                                    _WEOffsetToParaRun(r, end - 1), start, end, true, out, we);
}

// Writes a style as the items of the record now open. Encoding and font number go before the name
// because the parser needs both when it reaches "font". Face bits that are off and values equal to
// the parser's defaults are left out, so a change to a default must be made on both sides.
OSErr _WEAddStyleToStream(const RunStyle* ts, WEFontIDToNameUPP hook, WEStream* s) {
    if (OSErr err = writeitem(s, "ptxe", "long", &ts->textEncoding, 4)) return err;
    if (OSErr err = writeitem(s, "fnt#", "shor", &ts->fontFamily, 2)) return err;
    Str255 name;
    name[0] = 0;
    GetFontName(ts->fontFamily, name);
    // The hook runs after GetFontName and gets the same buffer, so it can replace the name found
    // there.
    if (hook) hook(ts->fontFamily, name);
    if (OSErr err = writeitem(s, "font", "TEXT", name + 1, name[0])) return err;
    const int32_t size = int32_t(ts->pointSize) << 16;
    if (OSErr err = writeitem(s, "ptsz", "fixd", &size, 4)) return err;
    const uint8_t on = 1;
    for (int b = 0; b < 8; b++)
        if (ts->faceBits & (1u << b))
            if (OSErr err = _WEStream_WriteKeyDesc(s, kFaceKeys[b], FourCC("bool"), &on, 1)) return err;
    // The extra styles but the last, which is never written.
    constexpr OSType kExtraKeys[7] = {FourCC("strk"), FourCC("dstr"), FourCC("smcp"), FourCC("alcp"),
                                      FourCC("lowc"), FourCC("hidn"), FourCC("embo")};
    for (int b = 0; b < 7; b++)
        if (ts->extraFaceBits & (1u << b))
            if (OSErr err = _WEStream_WriteKeyDesc(s, kExtraKeys[b], FourCC("bool"), &on, 1)) return err;
    const RGBColor& c = ts->textColor;
    if (c.red || c.green || c.blue)
        if (OSErr err = writeitem(s, "colr", "cRGB", &c, 6)) return err;
    const RGBColor& b = ts->backColor;
    if (b.red != 0xFFFF || b.green != 0xFFFF || b.blue != 0xFFFF)
        if (OSErr err = writeitem(s, "pbcl", "cRGB", &b, 6)) return err;
    if (ts->patternCode != 1)
        if (OSErr err = writeitem(s, "pptm", "shor", &ts->patternCode, 2)) return err;
    if (ts->baselineShift != 0) {
        // A shift may be negative: -3 times 65536 is 0xFFFD0000, whose upper half the parser reads
        // back as -3.
        const int32_t shift = int32_t(ts->baselineShift) * kFixedOne;
        if (OSErr err = writeitem(s, "xshf", "fixd", &shift, 4)) return err;
    }
    if (ts->underlineStyle != 0)
        if (OSErr err = writeitem(s, "unds", "shor", &ts->underlineStyle, 2)) return err;
    return noErr;
}

// Writes a ruler as the items of the record now open. The alignment is always written; a direction
// of 1, measures of 0 and a border of 0 are left out and come back as the parser's defaults.
OSErr _WEAddRulerToStream(const RulerRecord* ruler, WEStream* s) {
    if (ruler->paraDirection != 1) {
        const OSType dir = ruler->paraDirection == 0    ? FourCC("L->R")
                           : ruler->paraDirection == -1 ? FourCC("R->L")
                                                        : FourCC("deft");
        if (OSErr err = writeitem(s, "LDIR", "enum", &dir, 4)) return err;
    }
    const int32_t code = ruler->alignment + 2;
    // The range test keeps an unexpected alignment from reading outside the tag table; such a
    // value is written as "deft" and parsed back as 0.
    const OSType just = code >= 0 && code <= 4 ? _weAlignmentTags[code] : FourCC("deft");
    if (OSErr err = writeitem(s, "pjst", "enum", &just, 4)) return err;
    const struct {
        const char (&key)[5];
        Fixed value;
    } measures[] = {{"ledg", ruler->lineSpacing}, {"lein", ruler->leftIndent},  {"riin", ruler->rightIndent},
                    {"fidt", ruler->firstIndent}, {"spbe", ruler->spaceBefore}, {"spaf", ruler->spaceAfter}};
    for (const auto& m : measures)
        if (m.value != 0)
            if (OSErr err = writeitem(s, m.key, "fixd", &m.value, 4)) return err;
    if (ruler->borderStyle != 0) {
        // A border style other than 2 or 3 is written as "SLDL", which reads back as 1.
        const OSType border = ruler->borderStyle == 2   ? FourCC("DTDL")
                              : ruler->borderStyle == 3 ? FourCC("THKL")
                                                        : FourCC("SLDL");
        if (OSErr err = writeitem(s, "BBRD", "enum", &border, 4)) return err;
    }
    return noErr;
}

// The items of a style's embedded object: its data as the stream handler gives it for the destination
// kind, its size and, when not 0, its baseline.
OSErr _WEAddObjectToStream(int16_t destKind, WEObjectReference object, WEStream* s) {
    {
        WEStreamedObject o;
        if (OSErr err = _WEStreamObjectData(destKind, object, &o)) return err;
        // Growing the stream moves only the stream's own block, so the data's address stays good.
        const void* bytes = o.length > 0 ? HandlePtr(o.data) : nullptr;
        if (OSErr err = _WEStream_WriteKeyDesc(s, FourCC("obj "), o.type, bytes, o.length)) return err;
    }
    const Point size = WEGetObjectSize(object);
    // The vertical measure goes first, matching the parser, which takes height from the first two
    // bytes and width from the next two.
    const int16_t qdpt[2] = {size.v, size.h};
    if (OSErr e = writeitem(s, "objs", "QDpt", qdpt, 4)) return e;
    const int16_t baseline = WEGetObjectBaseline(object);
    if (baseline != 0)
        if (OSErr e = writeitem(s, "objb", "shor", &baseline, 2)) return e;
    return noErr;
}

// Object items follow the style's own in the same record, and just when `flags` has
// kWEStreamObjects; without it a style with an object is written as plain formatting. The low part
// of `flags` carries the destination kind for the object's data.
OSErr _WEBuildStyleScrap(int32_t start, int32_t end, uint32_t flags, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    return buildlist<WEUniqueStyle>(start, end, false, out, we, [&](const WEUniqueStyle& u, WEStream* s) {
        if (OSErr err = _WEAddStyleToStream(&u.style.ts, r->fontFamilyToNameHook, s)) return err;
        if ((flags & kWEStreamObjects) && u.style.ts.embeddedObject)
            return _WEAddObjectToStream(int16_t(flags & kWEStreamKindMask), u.style.ts.embeddedObject, s);
        return OSErr(noErr);
    });
}

OSErr _WEBuildRulerScrap(int32_t start, int32_t end, Handle out, WEReference we) {
    if (!_WERecOf(we)) return paramErr;
    return buildlist<WEUniqueRuler>(start, end, true, out, we, [](const WEUniqueRuler& u, WEStream* s) {
        return _WEAddRulerToStream(&u.ruler, s);
    });
}

// Fills `out` with one flavour of the range, replacing its contents. `out` must be a live handle
// that the caller owns. `flags` matters for WEst and SOUP alone, and a flavour with no case here
// gives kErrBadFlavour.
OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t flags, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(out)) return nilHandleErr;
    // The range is pinned once, before the builders see it, as several of them use end - start as
    // a size and do not check it themselves.
    if (OSErr err = _WEPinRange(r, &start, &end)) return err;
    switch (flavour) {
    case FourCC("TEXT"):
        if (OSErr err = DebugSetHandleSize(out, end - start)) return err;
        if (end > start) std::memcpy(HandlePtr(out), _WEText(r) + start, size_t(end - start));
        return noErr;
    case FourCC("styl"):
        return _WEBuildTextEditStyleScrap(start, end, out, we);
    case FourCC("FISH"):
        return _WEBuildFontTableForRange(start, end, out, r->fontFamilyToNameHook, we);
    case FourCC("WEcf"):
        return _WEBuildCharFormatScrap(start, end, out, we);
    case FourCC("WEpf"):
        return _WEBuildParaFormatScrap(start, end, out, we);
    case FourCC("WEst"):
        return _WEBuildStyleScrap(start, end, flags, out, we);
    case FourCC("WEru"):
        return _WEBuildRulerScrap(start, end, out, we);
    case FourCC("SOUP"):
        return _WEBuildSoup(start, end, int16_t(flags & kWEStreamKindMask), out, we);
    case FourCC("STXT"):
        return _WEBuildSTXT(start, end, out, we);
    case FourCC("utxt"):
        return WEGetTextRangeAsUnicode(start, end, out, nilhandle, nilhandle, 0, kWEUnicodeFormatUTF16, 0,
                                       we);
    case FourCC("utf8"):
        return WEGetTextRangeAsUnicode(start, end, out, nilhandle, nilhandle, 0, kWEUnicodeFormatUTF8, 0, we);
    case FourCC("RTF "): {
        // Rich text is written by the field code's writer (a failure beyond the engine's errors is a
        // flavour it could not make).
        const int32_t err = mainglobals.hooks.rtf.writehandle(start, end, we, out, nullptr, 0);
        return err == 0 ? noErr : err == memFullErr ? memFullErr : kErrBadFlavour;
    }
    default:
        return kErrBadFlavour;
    }
}

OSErr _WEBuildSoup(int32_t start, int32_t end, int16_t destKind, Handle out, WEReference we) {
    if (!HandleIsLive(out)) return nilHandleErr;
    // Each object is appended to what the handle holds, so it is emptied first. A range without
    // objects gives an empty handle and noErr.
    if (OSErr err = DebugSetHandleSize(out, 0)) return err;
    WEObjectReference object = 0;
    // The search looks past the offset it is given, so starting at start - 1 includes an object at
    // `start` itself. Offsets are stored relative to the range: an object at 12 in a range from 10
    // is written at 2.
    for (int32_t at = WEFindNextObject(start - 1, &object, we); at >= 0 && at < end;
         at = WEFindNextObject(at, &object, we))
        if (OSErr err = _WEAppendObjectToSoup(out, object, destKind, at - start)) return err;
    return noErr;
}

OSErr _WEBuildSTXT(int32_t start, int32_t end, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(out)) return nilHandleErr;
    Handle styl = DebugNewHandle(0);
    if (!styl) return memFullErr;
    // The style data is built first because its size is needed to size `out`. Errors are carried
    // along in `err` instead of returning, so that `styl` is disposed of on all paths.
    OSErr err = _WEBuildTextEditStyleScrap(start, end, styl, we);
    // The text is padded to an even size while its true length goes into the header. For "abc" t
    // is 3 and padded 4, so with 20 bytes of head the tail starts at 24 and the style data at 36.
    // kSTXTFixedBytes has to cover the 20 bytes of head and 12 of tail.
    const int32_t t = end - start, padded = t + (t & 1);
    const int32_t n = int32_t(GetHandleSize(styl));
    if (!err) err = DebugSetHandleSize(out, padded + n + kSTXTFixedBytes);
    if (!err) {
        uint8_t* p = HandlePtr(out);
        // Clearing the block first gives the padding byte after an odd text a defined value of 0.
        std::memset(p, 0, size_t(padded + n + kSTXTFixedBytes));
        const int32_t head[5] = {2, 0, int32_t(FourCC("ktxt")), int32_t(FourCC("TEXT")), t};
        std::memcpy(p, head, sizeof head);
        if (t > 0) std::memcpy(p + sizeof head, _WEText(r) + start, size_t(t));
        const int32_t tail[3] = {int32_t(FourCC("ksty")), int32_t(FourCC("styl")), n};
        std::memcpy(p + sizeof head + padded, tail, sizeof tail);
        std::memcpy(p + sizeof head + padded + sizeof tail, HandlePtr(styl), size_t(n));
    }
    DebugDisposeHandle(styl);
    return err;
}

// Each handle is optional and is skipped when it is not live. They are filled in order and the
// first error ends the call, so the earlier ones may already hold new contents when it fails.
OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styl, Handle soup, WEReference we) {
    if (HandleIsLive(text))
        if (OSErr err = WEStreamRange(start, end, FourCC("TEXT"), 0, text, we)) return err;
    if (HandleIsLive(styl))
        if (OSErr err = WEStreamRange(start, end, FourCC("styl"), 0, styl, we)) return err;
    if (HandleIsLive(soup))
        if (OSErr err = WEStreamRange(start, end, FourCC("SOUP"), uint32_t(kObjectDestCopy), soup, we))
            return err;
    return noErr;
}

// Picture filters (see filtersRT.h).
#include "runtime/picturesio/filtersRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Byte offsets of the fields that sit in front of the name's characters and so stay fixed. The
// data length follows the name and moves with it: for a three-letter name it is at 10 + 1 + 3 =
// 14, and the data at 18.
constexpr size_t kCountSize = 2;
constexpr size_t kEntrySizeAt = 0, kEffectAt = 4, kReservedAt = 8, kEnabledAt = 9, kNameAt = 10;
constexpr size_t kMinEntry = 14;  // an entry must be longer than this to be read at all

// A list must at least hold its count, since the callers read those two bytes next. A list of
// exactly two bytes passes: it is a list with no entries.
bool listok(Handle filters) {
    return filters && HandleValid(filters) && HandlePtr(filters) &&
           GetHandleSize(filters) >= Size(kCountSize);
}

// The size of the entry at the offset, 0 when it does not lie whole within the list.
int32_t entrysize(Handle filters, int32_t at) {
    // Zero doubles as the stop signal of the list walks, which add the returned size to their
    // offset. Refusing sizes under 15 makes each step of such a walk move forward.
    const Size size = GetHandleSize(filters);
    if (at < 0 || at + 4 > size) return 0;
    const int32_t n = peek32(HandlePtr(filters), at);
    return n >= kFilterEntryFixed && at + n <= size ? n : 0;
}

// The entry's name copied out: false when the entry is too short to hold it.
bool entryname(Handle filters, int32_t at, int32_t n, Str255 name) {
    if (n <= int32_t(kMinEntry)) return false;
    const uint8_t* p = HandlePtr(filters) + at;
    const uint8_t len = p[kNameAt];
    // The name's last byte must lie inside the entry. In an entry of 20 bytes a length byte of 200
    // gives 10 + 1 + 200 > 20, so the answer is false and `name` is left as it was.
    if (int32_t(kNameAt) + 1 + len > n) return false;
    std::memcpy(name, p + kNameAt, size_t(len) + 1);
    return true;
}

// Replaces the list's bytes by `bytes`: 0, or kErrNoMemory with the list as it was.
int16_t replacebytes(Handle filters, const std::vector<uint8_t>& bytes) {
    // The new bytes go into the handle that already exists, so whoever holds it sees the edited
    // list. filtercommand and applypicturefilters depend on this: they store nothing back after
    // removing an entry.
    return PtrToXHand(bytes.data(), filters, Size(bytes.size())) == noErr ? int16_t(0) : kErrNoMemory;
}

// The list edits work on such a copy and write it back in one step with replacebytes, so a failure
// on the way leaves the list untouched. The handle is not checked here; the caller must pass a
// valid one.
std::vector<uint8_t> bytesof(Handle h) {
    const uint8_t* p = HandlePtr(h);
    return std::vector<uint8_t>(p, p + GetHandleSize(h));
}

// A nil or invalid *filters is replaced by a new list of two zero bytes, which reads as a count of
// 0. The new handle belongs to the caller, even when the edit that follows fails.
int16_t makelist(Handle* filters) {
    if (*filters && HandleValid(*filters)) return 0;
    *filters = NewHandleClear(Size(kCountSize));
    return *filters ? int16_t(0) : kErrNoMemory;
}

// ---- the effects ----

// A 3 x 3 convolution of the colour channels (alpha kept), with a divisor and an offset.
void convolve(uint8_t* pixels, int32_t w, int32_t h, int32_t rowbytes, const int32_t k[9], int32_t divisor,
              int32_t offset) {
    // The sums must read the picture as it was. Reading from `pixels` would mix channels already
    // written into the sums of the pixels to the right and below.
    std::vector<uint8_t> src(pixels, pixels + size_t(rowbytes) * size_t(h));
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            for (int32_t ch = 0; ch < 3; ch++) {
                int32_t sum = 0;
                for (int32_t j = -1; j <= 1; j++)
                    for (int32_t i = -1; i <= 1; i++) {
                        // Neighbours outside the picture are replaced by the nearest pixel inside
                        // it: at x = 0 the left neighbour is column 0 again. This needs w and h of
                        // at least 1, which applyfiltereffect checks.
                        const int32_t sx = std::clamp(x + i, 0, w - 1), sy = std::clamp(y + j, 0, h - 1);
                        sum += k[(j + 1) * 3 + (i + 1)] *
                               src[size_t(sy) * size_t(rowbytes) + size_t(sx) * 4 + size_t(ch)];
                    }
                // The division truncates and comes before the offset; the clamp keeps the result
                // within a byte. A lone white dot under the edge kernel sums to 8 * 255 = 2040 and
                // is stored as 255.
                pixels[size_t(y) * size_t(rowbytes) + size_t(x) * 4 + size_t(ch)] =
                    uint8_t(std::clamp(sum / divisor + offset, 0, 255));
            }
}

// One effect that is a weighted sum of a pixel and its eight neighbours. The weights run row by
// row from the top left, with the pixel itself at kernel[4].
struct Effect {
    OSType type;
    int32_t kernel[9];
    int32_t divisor, offset;
};
// The weights' sum over the divisor decides what happens to an evenly coloured area. Blur has 16 /
// 16, sharpen and emboss sum to 1, so such an area stays as it is; edge sums to 0 and turns it
// black. A row added here is picked up by both filterdrawn and applyfiltereffect.
const Effect kEffects[] = {
    {FourCC("blur"), {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0},
    {FourCC("shrp"), {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0},
    {FourCC("edge"), {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0},
    {FourCC("embs"), {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 0},
};
// Solarize works on each channel by itself and has no kernel, so it stays out of the table, and
// filterdrawn and applyfiltereffect each test for it separately.
constexpr OSType kSolarize = FourCC("solr");

}  // namespace

// The name and data are copied, so the caller keeps `data` and may dispose of it afterwards. A nil
// or invalid `data` counts as zero bytes; such an entry can be stored in a list, but
// readfilterentry answers kFilterEntryUnread for it.
Handle flattenFilterInfo(OSType effect, int16_t enabled, ConstStr255Param name, Handle data) {
    const int32_t datalen = data && HandleValid(data) ? int32_t(GetHandleSize(data)) : 0;
    const int32_t total = int32_t(name[0]) + datalen + kFilterEntryFixed;
    Handle h = NewHandleClear(total);
    if (!h) return nilhandle;
    uint8_t* p = HandlePtr(h);
    // The reserved byte is not written and stays 0 from the cleared allocation. A three-letter
    // name with 4 data bytes gives a total of 3 + 4 + 15 = 22.
    poke32(p, kEntrySizeAt, total);
    poke32(p, kEffectAt, int32_t(effect));
    p[kEnabledAt] = enabled ? 1 : 0;
    std::memcpy(p + kNameAt, name, size_t(name[0]) + 1);
    poke32(p, kNameAt + 1 + name[0], datalen);
    if (datalen) std::memcpy(p + kFilterEntryFixed + name[0], HandlePtr(data), size_t(datalen));
    return h;
}

// The effect type, reserved and enabled bytes are filled once the handle is longer than 14 bytes and
// its total size matches; the name once it also fits (of a name that runs past the entry, the bytes
// inside it); the data length and data only on success.
int16_t readfilterentry(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                        int32_t* datalength, Handle* data) {
    *effect = 0, *reserved = 0, *enabled = 0, name[0] = 0, *datalength = 0, *data = nilhandle;
    if (!entry || !HandleValid(entry) || !HandlePtr(entry) || GetHandleSize(entry) <= Size(kMinEntry))
        return kFilterEntryUnread;
    const uint8_t* p = HandlePtr(entry);
    const int32_t size = int32_t(GetHandleSize(entry));
    // The stored total must equal the handle's size exactly, or none of the other fields is taken
    // from the entry.
    if (peek32(p, kEntrySizeAt) != size) return kFilterEntryUnread;
    *effect = OSType(peek32(p, kEffectAt));
    *reserved = p[kReservedAt];
    *enabled = p[kEnabledAt] ? 1 : 0;
    const int32_t namelen = p[kNameAt];
    // A name that runs past the end is cut to the bytes present. With an entry of 20 bytes and a
    // length byte of 30, 30 + 15 > 20, and min(30, 20 - 10 - 1) = 9 characters are handed out with
    // the length set to 9.
    if (namelen + kFilterEntryFixed > size) {
        const int32_t inside = std::min(namelen, size - int32_t(kNameAt) - 1);
        name[0] = uint8_t(inside);
        std::memcpy(name + 1, p + kNameAt + 1, size_t(inside));
        return kFilterEntryCorrupt;
    }
    std::memcpy(name, p + kNameAt, size_t(namelen) + 1);
    const int32_t datalen = peek32(p, kNameAt + 1 + namelen);
    // The room left cannot be negative after the check on the name. A length smaller than the room
    // is accepted. When the length is refused here, effect, enabled state and name have already
    // been filled in.
    if (datalen <= 0 || datalen > size - kFilterEntryFixed - namelen) return kFilterEntryUnread;
    // Running out of memory gives the same answer as an entry without data, so the caller cannot
    // tell the two apart.
    Handle d = NewHandle(datalen);
    if (!d) return kFilterEntryUnread;
    std::memcpy(HandlePtr(d), p + kFilterEntryFixed + namelen, size_t(datalen));
    *datalength = datalen;
    *data = d;
    return kFilterEntryRead;
}

bool unFlattenFilterInfo(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                         int32_t* datalength, Handle* data) {
    return readfilterentry(entry, effect, reserved, enabled, name, datalength, data) == kFilterEntryRead;
}

// The callers in this file edit the returned handle in place and do not dispose of it; it stays
// part of the picture's alternate data.
Handle GetPictFilterHandle(Handle list) {
    if (!list || !HandleValid(list)) return nilhandle;
    return getaltdata(list, altpictfilters);
}

// With a nil or invalid `list` nothing is stored, and `filters` stays with the caller.
void SetPictFilterHandle(Handle list, Handle filters) {
    if (!list || !HandleValid(list)) return;
    if (filters)
        setaltdata(list, filters, altpictfilters);
    else
        deletealt(list, altpictfilters);
}

// The count is returned as stored and is not compared with the entries present. That is why the
// walks over the list also stop at the first entry whose size reads 0.
int16_t countfilters(Handle filters) {
    if (!listok(filters)) return 0;
    int16_t n;
    std::memcpy(&n, HandlePtr(filters), 2);
    return n;
}

// Walks from entry to entry, since their sizes differ. With entries of 20 and 21 bytes, index 1
// gives 22 and index 2, equal to the count, gives 43, the end of the list. The answer 0 cannot be
// an entry, as the first one starts at 2; it means no entries or an index above the count. A
// negative index gives the first entry's offset, so callers test for it themselves.
int32_t getfilteroffsetbyidx(Handle filters, int16_t index) {
    const int16_t n = countfilters(filters);
    if (!listok(filters) || n <= 0 || index > n) return 0;
    int32_t at = int32_t(kCountSize);
    for (int16_t i = 0; i < index; i++) {
        const int32_t size = entrysize(filters, at);
        if (!size) break;
        at += size;
    }
    return at;
}

// `entry` must be a valid handle; its bytes are appended without a look at their form. The limit
// is tested before anything is copied, so a full list keeps its size.
int16_t addfilter(Handle* filters, Handle entry) {
    if (int16_t err = makelist(filters)) return err;
    const int16_t n = countfilters(*filters);
    if (n >= kMaxFilters) return kErrTooManyFilters;
    std::vector<uint8_t> bytes = bytesof(*filters);
    const std::vector<uint8_t> add = bytesof(entry);
    bytes.insert(bytes.end(), add.begin(), add.end());
    const int16_t count = int16_t(n + 1);
    // The count is raised in the copy, so that count and entries reach the list together.
    std::memcpy(bytes.data(), &count, 2);
    return replacebytes(*filters, bytes);
}

int16_t setfilterbyidx(Handle* filters, Handle entry, int16_t index) {
    if (int16_t err = makelist(filters)) return err;
    // A negative index appends as well, and the limit of addfilter then applies. Below this line
    // the number of entries stays the same, so the count is not touched.
    if (index < 0 || index >= countfilters(*filters)) return addfilter(filters, entry);
    const int32_t at = getfilteroffsetbyidx(*filters, index);
    const int32_t size = entrysize(*filters, at);
    std::vector<uint8_t> bytes = bytesof(*filters);
    const std::vector<uint8_t> add = bytesof(entry);
    // The old bytes go first and the new ones enter at the same offset; the two may differ in
    // length, and the entries behind shift with their contents unchanged.
    bytes.erase(bytes.begin() + at, bytes.begin() + at + size);
    bytes.insert(bytes.begin() + at, add.begin(), add.end());
    return replacebytes(*filters, bytes);
}

Handle getfilterbyidx(Handle filters, int16_t index) {
    if (!listok(filters) || index < 0 || index >= countfilters(filters)) return nilhandle;
    const int32_t at = getfilteroffsetbyidx(filters, index);
    const int32_t size = entrysize(filters, at);
    if (!size) return nilhandle;
    Handle h = nilhandle;
    // The copy is a separate block, so the caller can dispose of it or edit the list without one
    // affecting the other. Nil can also mean that the copy could not be allocated.
    if (PtrToHand(HandlePtr(filters) + at, &h, size) != noErr) return nilhandle;
    return h;
}

bool filternametoidx(Handle filters, ConstStr255Param name, int16_t* index) {
    *index = -1;
    const int16_t n = countfilters(filters);
    int32_t at = int32_t(kCountSize);
    for (int16_t i = 0; i < n; i++) {
        const int32_t size = entrysize(filters, at);
        if (!size) break;
        Str255 here;
        // An entry whose name does not fit is passed over but still counts, so the index found
        // agrees with the one the other operations use.
        if (entryname(filters, at, size, here) && myequalstring(here, name)) {
            *index = i;
            return true;
        }
        at += size;
    }
    return false;
}

// Nil stands both for a name not found and for a copy that could not be made.
Handle getfilterbyname(Handle filters, ConstStr255Param name) {
    int16_t index = -1;
    return filternametoidx(filters, name, &index) ? getfilterbyidx(filters, index) : nilhandle;
}

// Lowering the count hides the entries at the end without freeing their bytes; setting it back
// shows them again.
void setfiltercount(Handle filters, int16_t count) {
    if (!filters || !HandleValid(filters) || GetHandleSize(filters) < Size(kCountSize)) return;
    std::memcpy(HandlePtr(filters), &count, kCountSize);
}

Handle getfilters(const ObjectDescriptor* desc) {
    SpotRecord spot;
    // The order matters: getspotat fills `spot`, and the tests after it read that record.
    if (desc->kind != kObjectSpot || !getspotat(desc->spotlist, desc->spotindex, &spot) ||
        spotkind(&spot) != spotgraphic || spottype(&spot) == spotline)
        return nilhandle;
    return GetPictFilterHandle(spotpictalt(&spot));
}

// A negative index is taken as the first entry. An index past the end empties `name`, while
// without a list, or with an unreadable entry, `name` is left as it was.
bool filteridxtoname(Handle filters, int16_t index, Str255 name) {
    if (!listok(filters)) return false;
    if (index >= countfilters(filters)) {
        name[0] = 0;
        return false;
    }
    const int32_t at = getfilteroffsetbyidx(filters, std::max<int16_t>(index, 0));
    return entryname(filters, at, entrysize(filters, at), name);
}

// Since 0 also answers an index outside the list, a caller that must know whether an entry went
// has to test the range first, as filtercommand does.
int16_t killfilterbyidx(Handle filters, int16_t index) {
    if (!listok(filters) || index < 0 || index >= countfilters(filters)) return 0;
    const int32_t at = getfilteroffsetbyidx(filters, index);
    const int32_t size = entrysize(filters, at);
    std::vector<uint8_t> bytes = bytesof(filters);
    bytes.erase(bytes.begin() + at, bytes.begin() + at + size);
    const int16_t count = int16_t(countfilters(filters) - 1);
    std::memcpy(bytes.data(), &count, 2);
    return replacebytes(filters, bytes);
}

bool enablefilterbyidx(Handle filters, int16_t index, int16_t on) {
    if (!listok(filters) || index < 0 || index >= countfilters(filters)) return false;
    const int32_t at = getfilteroffsetbyidx(filters, index);
    // This also catches an entry that does not lie whole within the list, whose size reads 0. The
    // switch itself is a single byte changed in place, so nothing is allocated.
    if (entrysize(filters, at) <= int32_t(kEnabledAt)) return false;
    HandlePtr(filters)[at + int32_t(kEnabledAt)] = on ? 1 : 0;
    return true;
}

// *on is 0 on failure too, so the return value must be tested to tell a filter that is off from
// one that is not there.
bool getfilterenablebyidx(Handle filters, int16_t index, int16_t* on) {
    *on = 0;
    if (!listok(filters) || index < 0 || index >= countfilters(filters)) return false;
    const int32_t at = getfilteroffsetbyidx(filters, index);
    if (entrysize(filters, at) <= int32_t(kEnabledAt)) return false;
    *on = HandlePtr(filters)[at + int32_t(kEnabledAt)] ? 1 : 0;
    return true;
}

void getfilterstring(Handle text, int16_t withkey, const char* key, Handle filters) {
    const int16_t n = countfilters(filters);
    if (n <= 0) return;
    std::vector<uint8_t> line;
    if (withkey) {
        line.insert(line.end(), key, key + std::strlen(key));
        line.push_back('=');
    }
    int32_t at = int32_t(kCountSize);
    for (int16_t i = 0; i < n; i++) {
        const int32_t size = entrysize(filters, at);
        if (!size) break;
        Str255 name;
        // The comma depends on the position, not on the name: an entry whose name cannot be read
        // leaves an empty place between two commas.
        if (i) line.push_back(',');
        if (entryname(filters, at, size, name)) line.insert(line.end(), name + 1, name + 1 + name[0]);
        at += size;
    }
    line.push_back('\r');
    PtrAndHand(line.data(), text, Size(line.size()));
}

bool filterdrawn(OSType effect) {
    if (effect == kSolarize) return true;
    return std::any_of(std::begin(kEffects), std::end(kEffects),
                       [&](const Effect& e) { return e.type == effect; });
}

bool applyfiltereffect(OSType effect, uint8_t* pixels, int32_t width, int32_t height, int32_t rowbytes) {
    // An empty picture answers false even for an effect that is drawn here.
    if (width <= 0 || height <= 0) return false;
    if (effect == kSolarize) {
        // Channels above the middle are turned over.
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                for (int32_t ch = 0; ch < 3; ch++) {
                    uint8_t& v = pixels[size_t(y) * size_t(rowbytes) + size_t(x) * 4 + size_t(ch)];
                    // 200 becomes 55 and 255 becomes 0, while 127 and below stay. The fourth byte
                    // of each pixel is not visited.
                    if (v > 127) v = uint8_t(255 - v);
                }
        return true;
    }
    for (const Effect& e : kEffects)
        if (e.type == effect) {
            convolve(pixels, width, height, rowbytes, e.kernel, e.divisor, e.offset);
            return true;
        }
    return false;
}

void applypicturefilters(const uint8_t* spot, const TempBuffer* buffer) {
    const Handle list = spotpictalt(reinterpret_cast<const SpotRecord*>(spot));
    const Handle filters = GetPictFilterHandle(list);
    // These tests come before LockPixels, so leaving here needs no unlocking.
    if (!listok(filters) || buffer->depth != 32) return;
    PixMapHandle pm = GetGWorldPixMap(buffer->world);
    if (!pm || !LockPixels(pm)) return;
    const int32_t w = buffer->bounds.right - buffer->bounds.left,
                  h = buffer->bounds.bottom - buffer->bounds.top;
    // The count is read anew on each pass because a removal lowers it, and `i` moves on only past
    // an entry that was read. If entry 1 of three is removed, the former entry 2 is handled next,
    // again as index 1.
    for (int16_t i = 0; i < countfilters(filters);) {
        Handle entry = getfilterbyidx(filters, i);
        OSType effect;
        uint8_t reserved;
        int16_t enabled;
        Str255 name;
        int32_t datalen;
        Handle data;
        const bool read = mainglobals.hooks.refs.unflattenfilter(entry, &effect, &reserved, &enabled, name,
                                                                 &datalen, &data);
        if (entry) DisposeHandle(entry);
        if (!read) {
            // An entry that cannot be read goes; the next one takes its index.
            if (killfilterbyidx(filters, i) != 0) break;
            continue;
        }
        // The effects drawn here take no parameters, so the data handle made by the reader is
        // released unused.
        DisposeHandle(data);
        if (enabled && effect) applyfiltereffect(effect, GetPixBaseAddr(pm), w, h, PixRowBytes(pm));
        i++;
    }
    UnlockPixels(pm);
}

int16_t filtercommand(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t op) {
    // A leading "the" is skipped; it is accepted before "filter" as well as before "filters".
    Atom* a = atom->id == atom_the ? atom + 1 : atom;
    bool all = false, byname = false;
    int32_t number = 0;
    Str255 name{};
    if (a->id == atom_filters) {
        all = true;
        a++;
    } else if (a->id == atom_filter) {
        a++;
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, a, script, vars, &used, &v)) return err;
        a += used;
        // A number is tried first, and the text is asked for only if that fails. The value is
        // disposed of on both the failing and the normal way out.
        if (fredtolong(&v, &number) != 0) {
            byname = true;
            const int16_t err = fredtostring(&v, name);
            if (err) {
                disposfred(&v);
                return err;
            }
        }
        disposfred(&v);
    } else {
        return errorword(kErrBadParameter, a, script);
    }
    if (a->id != atom_of) return kErrChunkNoOf;
    a++;
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, script, vars, &used, &d)) return err;
    SpotRecord spot;
    if (d.kind != kObjectSpot || !getspotat(d.spotlist, d.spotindex, &spot) ||
        spotkind(&spot) != spotgraphic || spottype(&spot) == spotline) {
        // Once scanobj has succeeded, each return from here on passes the descriptor to writeobj
        // first; a new return must do the same.
        writeobj(&d);
        return kErrBadParameter;
    }
    const Handle list = spotpictalt(&spot);
    Handle filters = getfilters(&d);
    bool changed = false;
    int16_t index = -1;
    if (!all) {
        if (byname)
            filternametoidx(filters, name, &index);
        else
            index = int16_t(std::clamp<int32_t>(number - 1, -1, kMaxFilters));
    }
    if (op == kFilterEdit) {
        // The editor writes its changes into the spot itself; the player's opens nothing.
        const FilterEditorHooks& editor = mainglobals.hooks.filtereditor;
        const int16_t err = all ? editor.editfilters(&d) : editor.editfilterbyidx(&d, index);
        writeobj(&d);
        return err;
    }
    if (op == kFilterRemove) {
        if (all) {
            SetPictFilterHandle(list, nilhandle);
            changed = true;
        } else if (index >= 0 && index < countfilters(filters)) {
            // The range is tested first because killfilterbyidx answers 0 for an index outside the
            // list, which would pass for a change.
            changed = killfilterbyidx(filters, index) == 0;
        }
    } else {
        // Any operation other than edit, remove and enable is carried out as disable.
        const int16_t on = op == kFilterEnable ? 1 : 0;
        if (!filters) {
            changed = !byname;  // no filter list: the spot still counts as changed
        } else if (all) {
            for (int16_t i = 0; i < countfilters(filters); i++) enablefilterbyidx(filters, i, on);
            changed = true;
        } else if (index >= 0) {
            changed = enablefilterbyidx(filters, index, on);
        }
    }
    if (changed) {
        checkerr(changevir(d.wind.path, d.spotowner), "filtersRT", "filtercommand", __LINE__);
        // The picture buffer is dropped before the drawing, so that the graphic is not drawn from
        // pixels made with the former filters.
        killpictbuffer(&spot);
        fieldseam().drawread(&d);
    }
    writeobj(&d);
    return 0;
}

namespace {

// The index in the graphic's filter list of filter `number` (from 1), or of the one called `name` when
// it is not nil: 0 with *filters and *index, or kErrMessageBoxObject when there is no such filter.
int16_t findfilter(const uint8_t* spot, int32_t number, const uint8_t* name, Handle* filters,
                   int16_t* index) {
    SpotRecord r;
    // A byte pointer promises no alignment, so the record is copied out. The copy holds the same
    // alternate data handle, so edits through *filters reach the graphic's own list.
    std::memcpy(&r, spot, sizeof r);
    *filters = GetPictFilterHandle(spotpictalt(&r));
    if (!*filters) return kErrMessageBoxObject;
    int16_t i = -1;
    if (name) {
        if (!filternametoidx(*filters, name, &i)) return kErrMessageBoxObject;
    } else {
        // The same clamp as in filtercommand: number 0 or below ends as -1 and is refused by the
        // range test that follows.
        i = int16_t(std::clamp<int32_t>(number - 1, -1, kMaxFilters));
    }
    if (i < 0 || i >= countfilters(*filters)) return kErrMessageBoxObject;
    *index = i;
    return 0;
}

}  // namespace

// *on is left as it was when no such filter is found, and is 0 when the filter is there but its
// state cannot be read.
int16_t filterenabled(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t* on) {
    Handle filters{};
    int16_t index = 0;
    if (int16_t err = findfilter(spot, number, name, &filters, &index)) return err;
    return getfilterenablebyidx(filters, index, on) ? int16_t(0) : kErrBadParameter;
}

// *changed tells that the enabled byte was written, not that it differs from before: switching on
// a filter that is already on also gives true.
int16_t enablefilter(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t on, bool* changed) {
    *changed = false;
    Handle filters{};
    int16_t index = 0;
    if (int16_t err = findfilter(spot, number, name, &filters, &index)) return err;
    *changed = enablefilterbyidx(filters, index, on);
    return 0;
}

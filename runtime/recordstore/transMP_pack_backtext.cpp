// The texts and per-card settings of a background's spots that are stored in each card: moving them
// from the card's background-text list into the background's fields, making the list of a new card, and
// storing the extras (field streams, unshared hilites) into the card's alternate data.
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

using namespace packcore;

namespace {

constexpr int32_t kEmptyText = 2 + textrailersize;  // 16
constexpr int32_t kElement = sizeof(StyleElement);

// Works on a stack copy because the list's block may move whenever something allocates. A change
// to the copy reaches the list only through putspot.
void getspot(Handle list, int32_t i, uint8_t* out) {
    std::memcpy(out, HandlePtr(list) + size_t(i) * kSpot, kSpot);
}
void putspot(Handle list, int32_t i, const uint8_t* in) {
    std::memcpy(HandlePtr(list) + size_t(i) * kSpot, in, kSpot);
}

// The entry of a BackTextList at `off`: its spot id and text length, when the entry fits the list.
bool backtextentry(Handle list, int32_t size, int32_t off, int32_t* id, int32_t* len) {
    // The sums are done in 64 bits, so a huge stored length cannot wrap round and seem to fit.
    // With size 24 and off 0, a length of 16 fits exactly and 17 is refused.
    if (off < 0 || int64_t(off) + 8 > size) return false;
    *id = peek32(HandlePtr(list), size_t(off));
    *len = peek32(HandlePtr(list), size_t(off) + 4);
    return *len >= 0 && int64_t(off) + 8 + *len <= size;
}

}  // namespace

void emptypackedtext(uint8_t out[16]) {
    std::memset(out, 0, kEmptyText);
    uint8_t* t = out + 2;
    poke16(t, offsetof(TextTrailer, just), -2);
    poke16(t, offsetof(TextTrailer, word2), -1);
    writedefaultail(t);
    // Written after writedefaultail, so the colour ends as zero whatever that call stores in the
    // trailer.
    poke32(t, offsetof(TextTrailer, color), 0);
}

// A failure on one field does not stop the walk: the remaining fields still get their texts, and
// the last error met is the one answered.
int16_t putbacktext(Handle backspots, Handle backtexts) {
    if (!validhandle(backspots)) return noErr;
    int32_t n = GetHandleSize(backspots) / kSpot;
    uint8_t s[kSpot];
    int16_t result = noErr;
    for (int32_t i = 0; i < n; i++) {
        getspot(backspots, i, s);
        if (peek16(s, offsetof(SpotRecord, kind)) != spotfieldkind) continue;
        Handle contents = peekhandle(s, offsetof(SpotRecord, contents));
        if (!validhandle(contents)) {
            contents = DebugNewHandle(0);
            if (!contents) {
                result = memFullErr;
                continue;
            }
            // The new handle goes into the list before it is filled, so the spot already owns it
            // if a later step fails.
            pokehandle(s, offsetof(SpotRecord, contents), contents);
            putspot(backspots, i, s);
        }
        int32_t spotid = peek32(s, offsetof(SpotRecord, id));
        bool found = false;
        if (validhandle(backtexts)) {
            int32_t size = GetHandleSize(backtexts), off = 0, id, len;
            // An entry that runs past the end of the list ends the search.
            while (off < size - 1 && backtextentry(backtexts, size, off, &id, &len)) {
                if (id == spotid) {
                    // Resize first, then take both addresses: the resize may move blocks.
                    if (OSErr err = DebugSetHandleSize(contents, len)) {
                        result = err;
                    } else if (len) {
                        std::memcpy(HandlePtr(contents), HandlePtr(backtexts) + off + 8, size_t(len));
                    }
                    // Set even when the resize failed, so the field is not then given the empty
                    // text. Later entries with the same id are ignored.
                    found = true;
                    break;
                }
                off += 8 + len;
            }
        }
        if (!found) {
            uint8_t empty[kEmptyText];
            emptypackedtext(empty);
            if (OSErr err = DebugPtrToXHand(empty, contents, kEmptyText)) result = err;
        }
        // Read again because the calls above may allocate; writing back the earlier copy could
        // undo a change made to the record meanwhile. The list is reloaded only once the new text
        // is in place.
        getspot(backspots, i, s);
        if (islistfield(s)) {
            forcelistload(s, 1);
            putspot(backspots, i, s);
        }
    }
    return result;
}

// The two handles must differ, since dest is emptied before source is read. A failed append leaves
// in dest the entries made so far.
int16_t cleanbacktext(Handle source, Handle dest) {
    if (!validhandle(dest)) return noErr;
    SetHandleSize(dest, 0);
    if (!validhandle(source)) return noErr;
    int32_t size = GetHandleSize(source), off = 0, id, len;
    while (off < size && backtextentry(source, size, off, &id, &len)) {
        uint8_t entry[8 + kEmptyText];
        poke32(entry, 0, id);
        poke32(entry, 4, kEmptyText);
        uint8_t* text = entry + 8;
        emptypackedtext(text);
        // Taken afresh on each pass, as the append that ends the pass may move the source block.
        const uint8_t* src = HandlePtr(source) + off + 8;
        // A shorter text cannot hold a run count and a trailer, so its entry keeps the default
        // trailer.
        if (len >= kEmptyText) {
            // The entry's own trailer, in the style its text began with.
            std::memcpy(text + 2, src + len - textrailersize, textrailersize);
            int16_t runs = peek16(src, 0);
            // The first style element follows the 2-byte run count; the length must cover it and
            // the trailer before its fields are read.
            if (runs >= 1 && len >= 2 + kElement + textrailersize) {
                poke16(text + 2, offsetof(TextTrailer, font), peek16(src, 2 + offsetof(StyleElement, font)));
                poke16(text + 2, offsetof(TextTrailer, size), peek16(src, 2 + offsetof(StyleElement, size)));
                // The face is a single byte in the style element but a 16-bit word in the trailer.
                poke16(text + 2, offsetof(TextTrailer, face), src[2 + offsetof(StyleElement, face)]);
            }
        }
        if (OSErr err = DebugPtrAndHand(entry, dest, sizeof entry)) return err;
        off += 8 + len;
    }
    return noErr;
}

int16_t getbacktextextras(Handle backspots, Handle* cardalt) {
    if (!cardalt) return noErr;
    if (validhandle(*cardalt) && GetHandleSize(*cardalt) >= 8) {
        deletealt(*cardalt, altbacktextextras);
        deletealt(*cardalt, altunsharedhilites);
    }
    Handle extras = DebugNewHandle(0), hilites = DebugNewHandle(0);
    if (!extras || !hilites) {
        DebugDisposeHandle(extras);
        DebugDisposeHandle(hilites);
        return memFullErr;
    }
    int32_t n = validhandle(backspots) ? GetHandleSize(backspots) / kSpot : 0;
    int32_t pos = 0, cap = 0;
    uint8_t s[kSpot];
    int16_t err = noErr;
    for (int32_t i = 0; i < n && !err; i++) {
        getspot(backspots, i, s);
        int16_t style = peek16(s, offsetof(SpotRecord, style));
        Handle alt2 = peekhandle(s, offsetof(SpotRecord, altdata2));
        if ((style != spotfield && style != spotscrollingfield) || !validhandle(alt2)) continue;
        // The field's second alternate data, flattened without giving up its blocks.
        int32_t at = pos;
        if ((err = append32(extras, &pos, &cap, peek32(s, offsetof(SpotRecord, id))))) break;
        if ((err = append32(extras, &pos, &cap, 0))) break;
        if ((err = flatalts(extras, &pos, &cap, alt2, true))) break;
        poke32(HandlePtr(extras), size_t(at) + 4, pos - at - 8);
    }
    // Cuts off the spare room the appends asked for. Without any field entry the size becomes 0,
    // which the storing loop below takes as nothing to store.
    if (!err) SetHandleSize(extras, pos);
    for (int32_t i = 0; i < n && !err; i++) {
        getspot(backspots, i, s);
        int32_t flags = peek32(s, offsetof(SpotRecord, flags));
        if (peek16(s, offsetof(SpotRecord, kind)) != spotbutton || !(flags & spotflagpercardhilite)) continue;
        // Sixteen bytes: the id, the length 8, the hilite word (64 or 0), the value word, and four
        // bytes left zero.
        uint8_t entry[16] = {};
        poke32(entry, 0, peek32(s, offsetof(SpotRecord, id)));
        poke32(entry, 4, 8);
        poke16(entry, 8, (flags & spotflaghilite) ? 64 : 0);
        poke16(entry, 10, isv4button(s) ? peek16(s, offsetof(SpotRecord, value34)) : 0);
        err = DebugPtrAndHand(entry, hilites, sizeof entry);
    }
    if (err) {
        DebugDisposeHandle(extras);
        DebugDisposeHandle(hilites);
        return err;
    }
    bool any = false;
    for (auto [block, kind] :
         {std::pair{extras, int32_t(altbacktextextras)}, std::pair{hilites, int32_t(altunsharedhilites)}}) {
        if (GetHandleSize(block) == 0) {
            DebugDisposeHandle(block);
            continue;
        }
        any = true;
        if (!validhandle(*cardalt)) {
            *cardalt = DebugNewHandle(0);
            if (!*cardalt) {
                DebugDisposeHandle(block);
                err = memFullErr;
                continue;
            }
        }
        // On success the list owns the block, so it is disposed here only on failure. An error
        // with one kind does not keep the other from being stored.
        if (int16_t e = setaltdata(*cardalt, block, kind)) {
            DebugDisposeHandle(block);
            err = e;
        }
    }
    // The deletions at the start may have left a list too short for one 8-byte entry. It is
    // released and the caller's handle cleared, so the card does not keep an empty list.
    if (!any && *cardalt && (!validhandle(*cardalt) || GetHandleSize(*cardalt) < 8)) {
        dumpalt(*cardalt);
        *cardalt = nilhandle;
    }
    return err;
}

// Byte order of stored records and their sub-blocks (see endianswapackedMP.h). Pure functions over byte
// blocks: nothing here allocates, frees or looks at handles.
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/endianswapMP_walk.h"
#include "runtime/recordstore/transMP_lists.h"

namespace swapwalk {

namespace {

// These sizes fix the stride of each list's entry array and where its sub-blocks begin, so they
// must equal the stored sizes exactly.
constexpr uint32_t kSpotSize = sizeof(SpotRecord);
constexpr uint32_t kItemSize = sizeof(MenuItemEntry);
constexpr uint32_t kPropSize = sizeof(UserPropEntry);
constexpr uint32_t kAltSize = sizeof(AltEntry);
constexpr uint32_t kTrailerSize = sizeof(TextTrailer);

// `slot` is a byte offset into the fixed part. The word is compared raw, because zero reads as
// zero in both byte orders, so the answer is the same before and after that word is converted.
bool present(const uint8_t* fixed, uint8_t slot) {
    return load32(fixed + slot) != 0;
}

// The blocks of `order` from `pos` on, within `limit` bytes of `base`; *pos ends after the last one.
// `stopatend`: a block boundary at the limit ends the walk (the remaining blocks are absent).
int16_t walkorder(std::span<const OrderedBlock> order, const uint8_t* fixed, uint8_t* base, uint32_t limit,
                  uint32_t* pos, const Walk& w, bool card, bool stopatend) {
    for (const OrderedBlock& b : order) {
        // An absent optional block takes no bytes, so `pos` stays put. A block not marked optional
        // is expected whatever its slot holds.
        if (b.optional && !present(fixed, b.slot)) continue;
        if (stopatend && *pos == limit) break;
        uint32_t taken;
        // The block gets only the bytes left before `limit`. Since `taken` never exceeds them,
        // `*pos` cannot pass `limit` and the subtraction cannot wrap.
        if (int16_t err = walkblock(b.form, base + *pos, limit - *pos, w, &taken, card)) return err;
        *pos += taken;
    }
    return 0;
}

// The count in the last two bytes of a list's data: converted, and answered in host order.
int16_t trailingcount(uint8_t* data, uint32_t len, const Walk& w) {
    // The count is read before the swap below; afterwards the bytes may be in the other order, so
    // callers must use the returned value. They must also have checked that `len` is at least 2.
    int16_t n = int16_t(host16(data + len - 2, w));
    swap16(data + len - 2, w);
    return n;
}

// The n entries of `size` bytes at the start of a list's data, then their sub-blocks, then the count:
// `entry` is given each entry, the end of the sub-blocks (the count's place) and the place of the next
// sub-block, which it moves past what it takes. Nothing for a count of 0 or less; kErrDamagedRecord
// when the entries do not fit, else the first error `entry` answers.
template <class Entry>
int16_t walkentries(uint8_t* data, uint32_t len, int16_t n, uint32_t size, Entry entry) {
    if (n <= 0) return 0;
    const uint32_t limit = len - 2;
    // With 42-byte menu items, a count of 3 and a `len` of 200, the limit is 198, the entries fill
    // bytes 0 to 125 and the first sub-block starts at 126. A count of 5 would need 210 bytes and
    // is refused.
    if (size * uint32_t(n) > limit) return kErrDamagedRecord;
    uint32_t pos = size * uint32_t(n);
    for (int16_t i = 0; i < n; i++)
        if (int16_t err = entry(data + size * uint32_t(i), limit, &pos)) return err;
    return 0;
}

}  // namespace

// Both walks come through here for the length word, and it is read before it is converted, so
// `*length` and `*taken` come out the same in each. On an error neither is set.
int16_t subblock(uint8_t* p, uint32_t avail, const Walk& w, uint32_t* length, uint32_t* taken) {
    if (avail < 4) return kErrDamagedRecord;
    int32_t n = int32_t(host32(p, w));
    // The sign test comes first, because a negative length would turn into a huge unsigned one.
    // With 20 bytes available the largest length accepted is 16.
    if (n < 0 || uint32_t(n) > avail - 4) return kErrDamagedRecord;
    swap32(p, w);
    *length = uint32_t(n);
    // A length of 5 takes 4 + 5 + 1 pad = 10 bytes. If only 9 are available the data still fits,
    // so `*taken` becomes 9 and the walk ends exactly at the limit.
    uint64_t t = uint64_t(subblocksize(uint32_t(n)));
    *taken = t > avail ? avail : uint32_t(t);
    return 0;
}

// The length word is dealt with first, then the data by its form. `taken` is set before the data
// is looked at, so it may hold a value even when the answer is an error.
int16_t walkblock(BlockForm form, uint8_t* p, uint32_t avail, const Walk& w, uint32_t* taken, bool card) {
    uint32_t len;
    if (int16_t err = subblock(p, avail, w, &len, taken)) return err;
    uint8_t* data = p + 4;
    switch (form) {
    // Only the length word is converted for these two. What a contents block holds depends on its
    // spot's style and kind, which are not known here, so walkspotlist handles that form itself.
    case BlockForm::plain:
    case BlockForm::contents:
        return 0;
    case BlockForm::script:
        return walkscriptdata(data, len, w);
    case BlockForm::patterns:
        if (len == 0) return 0;
        // Just the leading 16-bit number is converted; the bytes after it stay as they are. An
        // empty block is accepted, but a single byte cannot hold the number.
        if (len < 2) return kErrDamagedRecord;
        swap16(data, w);
        return 0;
    case BlockForm::brushes:
        if (len == 0) return 0;
        // Sixteen 16-bit numbers need 32 bytes. Bytes beyond them are left alone.
        if (len < 32) return kErrDamagedRecord;
        if (w.apply) flip16s(data, 16);
        return 0;
    case BlockForm::userprops:
        return walkpropsdata(data, len, w);
    case BlockForm::altdata:
        return walkaltsdata(data, len, w);
    case BlockForm::items:
        return walkitemsdata(data, len, w);
    case BlockForm::spots:
        return walkspotlist(data, len, w, card);
    case BlockForm::backtexts:
        return walkbacktexts(data, len, w);
    }
    return kErrDamagedRecord;
}

// The numbers sit in a ScriptTail at the very end of the data, so they are located from `len`; the
// bytes before the tail are not touched. Empty data is valid and has no tail.
int16_t walkscriptdata(uint8_t* data, uint32_t len, const Walk& w) {
    if (len == 0) return 0;
    if (len < sizeof(ScriptTail)) return kErrDamagedRecord;
    if (w.apply) flip16s(data + len - sizeof(ScriptTail), 12);
    return 0;
}

int16_t walktextdata(uint8_t* data, uint32_t len, const Walk& w) {
    if (len == 0) return 0;
    // The style runs, laid out as a style scrap, then the trailer.
    if (len < kTrailerSize) return kErrDamagedRecord;
    // The style runs get the length without the trailer, so their walk cannot run into it.
    if (int16_t err = walkstyl(data, len - kTrailerSize, w)) return err;
    if (!w.apply) return 0;
    uint8_t* t = data + len - kTrailerSize;
    // Five 16-bit numbers fill trailer bytes 0 to 9, and the 32-bit number follows at 10.
    flip16s(t, 5);
    flip32(t + 10);
    return 0;
}

int16_t walkbacktexts(uint8_t* data, uint32_t len, const Walk& w) {
    uint32_t padded = len + (len & 1);
    // The condition lets one spare byte end an even-sized block: with `len` 24, a record ending at
    // 23 stops the loop. With `len` 23 the loop stops at 23, but a record ending at 22 goes round
    // again and is refused for lack of an 8-byte header.
    for (uint32_t off = 0; off + 1 < padded;) {
        if (len - off < 8) return kErrDamagedRecord;
        int32_t t = int32_t(host32(data + off + 4, w));
        if (t < 0 || uint32_t(t) > len - off - 8) return kErrDamagedRecord;
        // The text length is already held in `t`, so the record's two header words can be
        // converted after its text.
        if (int16_t err = walktextdata(data + off + 8, uint32_t(t), w)) return err;
        swap32(data + off, w);
        swap32(data + off + 4, w);
        off += 8 + uint32_t(t);  // records are not padded
    }
    return 0;
}

int16_t walkpropsdata(uint8_t* data, uint32_t len, const Walk& w) {
    // Unlike script or text data, an empty list still carries its count, so a length of 0 is
    // damaged.
    if (len < 2) return kErrDamagedRecord;
    const int16_t n = trailingcount(data, len, w);
    // Each entry owns two consecutive blocks with no presence test, so two entries are followed by
    // name, value, name, value. Skipping one would shift the blocks of all later entries.
    return walkentries(data, len, n, kPropSize, [&](uint8_t* e, uint32_t limit, uint32_t* pos) -> int16_t {
        for (int part = 0; part < 2; part++) {  // the name, then the value
            uint32_t taken;
            if (int16_t err = walkblock(BlockForm::plain, data + *pos, limit - *pos, w, &taken, false))
                return err;
            *pos += taken;
        }
        if (w.apply) flip32s(e, 3);
        return 0;
    });
}

int16_t walkaltsdata(uint8_t* data, uint32_t len, const Walk& w) {
    // Alternate data can hold objects and streams that nest further, so the depth is tested on
    // entry to bound the recursion. Depth 48 is still walked, 49 is refused.
    if (w.depth > kMaxDepth) return kErrDamagedRecord;
    if (len < 2) return kErrDamagedRecord;
    uint16_t count = uint16_t(trailingcount(data, len, w));
    // A count with a zero low byte and a non-zero high byte was written in the other order by an older
    // writer: the list is passed over.
    if ((count & 0xFF00) && !(count & 0x00FF)) return 0;
    // A count of 0x0300 has been passed over above, while 0x0301 is walked as 769 entries. Its own
    // two bytes are converted in both cases, so the opposite direction reads the same count and
    // makes the same choice. From 0x8000 up the cast turns negative and no entry is walked.
    return walkentries(data, len, int16_t(count), kAltSize,
                       [&](uint8_t* e, uint32_t limit, uint32_t* pos) -> int16_t {
                           // The kind must be taken before the entry is converted below, since it
                           // selects how the block's content is walked.
                           int32_t kind = int32_t(host32(e, w));
                           // Only an entry with a non-zero presence word has a block (flattened lists keep
                           // entries without one).
                           if (load32(e + 4) != 0) {
                               uint32_t s, taken;
                               if (int16_t err = subblock(data + *pos, limit - *pos, w, &s, &taken))
                                   return err;
                               // The content starts after the 4-byte length word and gets the data
                               // length `s`, without the pad byte; `taken` includes both and moves
                               // to the next block.
                               if (int16_t err = walkaltcontent(kind, data + *pos + 4, s, w.deeper()))
                                   return err;
                               *pos += taken;
                           }
                           if (w.apply) flip32s(e, 2);
                           return 0;
                       });
}

// The kind selects the layout of the content. Kinds not listed are accepted with their bytes
// unchanged, so an unfamiliar entry does not make the whole record fail.
int16_t walkaltcontent(int32_t kind, uint8_t* data, uint32_t len, const Walk& w) {
    switch (kind) {
    case altpictinfo:
        if (len < kPictInfoSize) return kErrDamagedRecord;
        if (w.apply) flippictinfo(data);
        return 0;
    case altpictfilters:
        return walkpictrans(data, len, w);
    case altpictmatrix:
        if (len < 36) return kErrDamagedRecord;
        if (w.apply) flip32s(data, 9);
        return 0;
    case altfonttable:
        return walkfontable(data, len, w);
    case altobjects:
        return walksoup(data, len, w);
    case altparaformats:
    case altcharformats:
        // Whole 8-byte entries of two 32-bit numbers are converted. A length of 20 gives 20 / 8 *
        // 2 = 4 numbers, and the last 4 bytes are left.
        if (w.apply) flip32s(data, len / 8 * 2);
        return 0;
    case altrulers:
    case altstyles: {
        // A stream that is not of the stream form is left as it is.
        int16_t r = walkstream(data, len, w);
        return r == kErrDamagedRecord ? r : 0;
    }
    case altprintrecord:
        if (len < kPrintRecordSize) return kErrDamagedRecord;
        if (w.apply) flipprint(data);
        return 0;
    case altbacktextextras:
        return walkbacktextextras(data, len, w);
    case altunsharedhilites:
        return walkunsharedhilites(data, len, w);
    default:
        return 0;
    }
}

int16_t walkbacktextextras(uint8_t* data, uint32_t len, const Walk& w) {
    for (uint32_t off = 0; off < len;) {
        if (len - off < 4) return kErrDamagedRecord;
        uint32_t taken;
        // Each item is a 32-bit word followed by an alternate-data block with its own length word.
        // `taken` covers that length word and any pad: 6 data bytes take 10, so the next item
        // starts 14 bytes on.
        if (int16_t err = walkblock(BlockForm::altdata, data + off + 4, len - off - 4, w, &taken, false))
            return err;
        swap32(data + off, w);
        off += 4 + taken;
    }
    return 0;
}

int16_t walkunsharedhilites(uint8_t* data, uint32_t len, const Walk& w) {
    for (uint32_t off = 0; off < len;) {
        if (len - off < 8) return kErrDamagedRecord;
        int32_t d = int32_t(host32(data + off + 4, w));
        // At least 8 bytes must follow the two header words, because four 16-bit numbers are
        // converted there. Any bytes of `d` beyond those 8 are skipped unconverted.
        if (d < 8 || uint32_t(d) > len - off - 8) return kErrDamagedRecord;
        if (w.apply) {
            flip32s(data + off, 2);
            flip16s(data + off + 8, 4);
        }
        off += 8 + uint32_t(d);
    }
    return 0;
}

int16_t walkpictrans(uint8_t* data, uint32_t len, const Walk& w) {
    if (len < 2) return kErrDamagedRecord;
    int16_t k = int16_t(host16(data, w));
    swap16(data, w);
    uint32_t off = 2;
    // A negative count walks nothing. Bytes left over after the last entry are neither checked nor
    // changed.
    for (int16_t i = 0; i < k; i++) {
        // size E, a 32-bit number, two bytes, a short string, a 32-bit number
        if (len - off < 11) return kErrDamagedRecord;
        uint32_t p = data[off + 10];
        if (len - off < 15 + p) return kErrDamagedRecord;
        int32_t e = int32_t(host32(data + off, w));
        // The fixed parts take 4 + 4 + 2 + 1 + 4 = 15 bytes, plus the string. With a 5-byte string
        // the size must be at least 20 and the last number lies at offset 16. The lower bound also
        // guarantees that `off` advances.
        if (e < int32_t(15 + p) || uint32_t(e) > len - off) return kErrDamagedRecord;
        if (w.apply) {
            flip32s(data + off, 2);
            flip32(data + off + 11 + p);
        }
        off += uint32_t(e);
    }
    return 0;
}

int16_t walkspotlist(uint8_t* data, uint32_t len, const Walk& w, bool card) {
    if (w.depth > kMaxDepth) return kErrDamagedRecord;
    // Records, padded sub-blocks and the count: a spot list is always of even length.
    if (len < 2 || (len & 1)) return kErrDamagedRecord;
    const int16_t n = trailingcount(data, len, w);
    return walkentries(data, len, n, kSpotSize, [&](uint8_t* r, uint32_t limit, uint32_t* at) -> int16_t {
        uint32_t& pos = *at;
        // Style, kind and flags are taken now, in host order, because they steer the content walk
        // and flipspot needs them at the end.
        int16_t style = int16_t(host16(r, w));
        int16_t kind = int16_t(host16(r + 2, w));
        uint32_t flags = host32(r + 10, w);
        for (const OrderedBlock& b : storedspotorder()) {
            // The presence word is tested for each block here, without looking at `optional` as
            // walkorder does.
            if (!present(r, b.slot)) continue;
            uint32_t taken;
            if (b.form != BlockForm::contents) {
                if (int16_t err = walkblock(b.form, data + pos, limit - pos, w, &taken, card)) return err;
                pos += taken;
                continue;
            }
            uint32_t clen;
            if (int16_t err = subblock(data + pos, limit - pos, w, &clen, &taken)) return err;
            uint8_t* c = data + pos + 4;
            int16_t err = 0;
            // The order of the tests matters: a group is walked as a nested list and a bitmap left
            // as bytes, even on a card where the kind would mean a field. Only then does the
            // card's field kind select text. Styles matching no test keep their content unchanged.
            if (style == spotgroup)
                err = walkspotlist(c, clen, w.deeper(), card);
            else if (style == spotbitmap)
                err = 0;
            else if ((card && kind == spotfieldkind) || style == spottextgraphic)
                err = walktextdata(c, clen, w);
            else if (style == spotpolygon || style == spotpolygon2)
                err = walkpolygon(c, clen, w);
            if (err) return err;
            pos += taken;
        }
        if (w.apply) flipspot(r, style, kind, flags);
        return 0;
    });
}

int16_t walkitemsdata(uint8_t* data, uint32_t len, const Walk& w) {
    if (len < 2 || (len & 1)) return kErrDamagedRecord;
    const int16_t n = trailingcount(data, len, w);
    return walkentries(data, len, n, kItemSize, [&](uint8_t* item, uint32_t limit, uint32_t* pos) -> int16_t {
        // The presence words come from the item, while the blocks lie in the list's shared area
        // after all the items. A block that is marked present must fit; reaching the limit early
        // is an error here.
        if (int16_t err = walkorder(storeditemorder(), item, data, limit, pos, w, false, false)) return err;
        if (w.apply) flipitem(item);
        return 0;
    });
}

int16_t walkiota(uint8_t* p, uint32_t avail, const Walk& w, bool legacy) {
    if (w.depth > kMaxDepth) return kErrDamagedRecord;
    if (avail < sizeof(IotaHeader)) return kErrDamagedRecord;
    uint32_t pos = sizeof(IotaHeader);
    // Header and blocks share one base, with the blocks starting right after the header. The
    // blocks are walked one level deeper, so an iota nested in alternate data counts towards the
    // depth limit.
    if (int16_t err = walkorder(storediotaorder(legacy), p, p, avail, &pos, w.deeper(), false, false))
        return err;
    if (w.apply) flip32s(p, 8);
    return 0;
}

int16_t walkobject(int16_t kind, uint8_t* rec, uint32_t size, const Walk& w) {
    uint32_t fixed = uint32_t(fixedpartsize(kind));
    // A fixed size of 0 means the kind has no fixed layout to walk.
    if (fixed == 0 || size < fixed) return kErrDamagedRecord;
    int16_t pages = 0;
    if (kind == int16_t(RecordKind::wind)) {
        pages = int16_t(host16(rec + offsetof(WindObject, pages), w));
        if (pages < 0) return kErrDamagedRecord;
        // A window's page references lie between its fixed part and its blocks, so the first
        // block's place depends on the page count, which is read before anything is converted.
        fixed += sizeof(PageRef) * uint32_t(pages);
        if (size < fixed) return kErrDamagedRecord;
    }
    uint32_t pos = fixed;
    bool card = kind == int16_t(RecordKind::card);
    // The record may end at any block boundary, and the blocks after that count as absent even if
    // their slots are set. The fixed part is converted only after this walk.
    if (int16_t err = walkorder(storedorder(kind), rec, rec, size, &pos, w, card, true)) return err;
    if (!w.apply) return 0;
    if (kind == int16_t(RecordKind::wind)) return endianswapwind(rec, size, w.dir);
    flipfixed(kind, rec);
    return 0;
}

int16_t walklib(uint8_t* rec, uint32_t size, const Walk& w) {
    if (size < sizeof(LibRecord)) return kErrDamagedRecord;
    int16_t racks = int16_t(host16(rec + offsetof(LibRecord, racks), w));
    // The sum is made in 64 bits, so a large rack count cannot wrap round and pass the test.
    if (racks < 0 || sizeof(LibRecord) + sizeof(PageRef) * uint64_t(racks) > size) return kErrDamagedRecord;
    return w.apply ? endianswaplib(rec, size, w.dir) : 0;
}

int16_t walkpage(uint8_t* rec, uint32_t size, const Walk& w) {
    if (size < 2) return kErrDamagedRecord;
    if (w.apply) {
        flip16(rec);
        // The entry count comes from the record's size, not from a stored count; trailing bytes
        // too few for an entry stay unchanged.
        flipwords(rec + 2, (size - 2) / pagerecordentry);
    }
    return 0;
}

int16_t walkrack(uint8_t* rec, uint32_t size, const Walk& w) {
    if (size < 2) return kErrDamagedRecord;
    if (w.apply) {
        flip16(rec);
        // Four 32-bit numbers are converted for each whole entry that fits after the leading
        // 16-bit word.
        flip32s(rec + 2, (size - 2) / rackrecordentry * 4);
    }
    return 0;
}

int16_t walkrecord(uint8_t* rec, uint32_t size, const Walk& w) {
    if (size < 2) return kErrDamagedRecord;
    // The first two bytes name the kind in the walk's source order, so reading a record with the
    // wrong direction normally gives an unknown kind and is refused.
    int16_t kind = int16_t(host16(rec, w));
    switch (kind) {
    case int16_t(RecordKind::lib):
        return walklib(rec, size, w);
    case int16_t(RecordKind::page):
        return walkpage(rec, size, w);
    case int16_t(RecordKind::rack):
        return walkrack(rec, size, w);
    default:
        return isrecordkind(kind) ? walkobject(kind, rec, size, w) : kErrDamagedRecord;
    }
}

}  // namespace swapwalk

using namespace swapwalk;

namespace {

// Both walks write `taken`, and a checking walk may set it before finding damage further in, so it
// is handed out only on success; after an error `*outsize` is 0.
int16_t swapblock(BlockForm form, uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    uint32_t taken = 0;
    *outsize = 0;
    int16_t err =
        checkthenconvert(dir, [&](const Walk& w) { return walkblock(form, p, avail, w, &taken, false); });
    if (err == 0) *outsize = taken;
    return err;
}

}  // namespace

// The record is converted in place, and `size` must cover its fixed part and its blocks together,
// since the blocks are found by walking on from the fixed part.
int16_t endianswapackedrecord(uint8_t* rec, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkrecord(rec, size, w); });
}

// Only the length word changes; the data is treated as plain bytes.
int16_t endianswapackedobj(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::plain, p, avail, outsize, dir);
}
int16_t endianswapackedscript(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::script, p, avail, outsize, dir);
}
int16_t endianswapackeduprops(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::userprops, p, avail, outsize, dir);
}
int16_t endianswapackedalts(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::altdata, p, avail, outsize, dir);
}
int16_t endianswapackedpatterns(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::patterns, p, avail, outsize, dir);
}

int16_t endianswapackedbrushes(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir) {
    return swapblock(BlockForm::brushes, p, avail, outsize, dir);
}

// Here the caller decides whether the pad byte counts, so the size is worked out from `len` rather
// than from `taken`: 5 bytes of text give 10 with `pad` and 9 without.
int16_t endianswapfieldata(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t pad, int16_t dir) {
    uint32_t len = 0;
    *outsize = 0;
    int16_t err = checkthenconvert(dir, [&](const Walk& w) {
        uint32_t taken;
        if (int16_t e = subblock(p, avail, w, &len, &taken)) return e;
        return walktextdata(p + 4, len, w);
    });
    if (err == 0) *outsize = 4 + len + ((pad && (len & 1)) ? 1 : 0);
    return err;
}

// `data` starts at the first spot record, with no length word before it, and `len` must end right
// after the count. `card` must match the owner, as it decides whether field contents are walked as
// text.
int16_t endianswapackedspots(uint8_t* data, uint32_t len, int16_t dir, int16_t card) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkspotlist(data, len, w, card != 0); });
}

// No size is answered, and bytes after the last block are not looked at.
int16_t endianswapackediota(uint8_t* p, uint32_t avail, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkiota(p, avail, w, false); });
}

int16_t endianswapackedlegacyiota(uint8_t* p, uint32_t avail, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkiota(p, avail, w, true); });
}

// As with the converters below, `data` points past any length word and `len` is the exact data
// length, which is what ends the walk.
int16_t endianswapwebacktext(uint8_t* data, uint32_t len, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkbacktexts(data, len, w); });
}

int16_t endianswapwebacktextextras(uint8_t* data, uint32_t len, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkbacktextextras(data, len, w); });
}

int16_t endianswapunsharedhilites(uint8_t* data, uint32_t len, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkunsharedhilites(data, len, w); });
}

int16_t endianswapictrans(uint8_t* data, uint32_t len, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkpictrans(data, len, w); });
}

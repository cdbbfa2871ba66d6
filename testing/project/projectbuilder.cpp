// The in-memory project builder (see projectbuilder.h).
#include "testing/project/projectbuilder.h"
#include "runtime/types/errors.h"

#include "platform/memory/Memory.h"
#include "platform/quickdraw/PaintCoding.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/recordstore/transMP_lists.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <memory>

namespace tvproject {

namespace {

// Host-order output with sub-blocks.
struct Out {
    Bytes b;
    void raw(const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    }
    void raw(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); }
    void s16(int16_t v) { raw(&v, 2); }
    void s32(int32_t v) { raw(&v, 4); }
    // The length counts only the data, not the zero byte that follows odd-sized data. Three bytes
    // take eight in all: four of length, three of data, one of padding. An empty block still
    // writes its four-byte length, which keeps "present but empty" apart from "absent".
    void block(const Bytes& data) {
        s32(int32_t(data.size()));
        raw(data);
        if (data.size() & 1) b.push_back(0);
    }
};

// These four helpers copy through memcpy because fields sit at offsets such as 6 or 14, where a
// 32-bit access need not be aligned. They neither check nor grow the buffer, so the caller must
// have sized it to reach past the field.
void put16(Bytes& b, size_t off, int16_t v) {
    std::memcpy(b.data() + off, &v, 2);
}
void put32(Bytes& b, size_t off, int32_t v) {
    std::memcpy(b.data() + off, &v, 4);
}
int16_t get16(const Bytes& b, size_t off) {
    int16_t v;
    std::memcpy(&v, b.data() + off, 2);
    return v;
}
int32_t get32(const Bytes& b, size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

// Same order as the present array in storedspots: name, contents, script, object, props, alt,
// alt2. The two are matched by index, so change them together. The blocks themselves are written
// in a different order.
constexpr size_t kSpotSlots[] = {58, 62, 66, 82, 86, 90, 94};

// A small deterministic generator: sizes and bytes vary from card to card.
struct Gen {
    // The whole state of the generator. Every draw advances it, so adding, removing or reordering
    // a draw changes all the values generated after it.
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of a generator modulo 2^32 repeat with short periods, so the lowest eight
        // are dropped; results stay below 2^24.
        return s >> 8;
    }
    // Both ends are included, and hi must not be below lo: range(0, 3) takes next() % 4 and can
    // give 0, 1, 2 or 3.
    int32_t range(int32_t lo, int32_t hi) { return lo + int32_t(next() % uint32_t(hi - lo + 1)); }
    Bytes fill(size_t n) {
        Bytes b(n);
        for (auto& c : b) c = uint8_t(next());
        return b;
    }
    std::string word(size_t n) {
        std::string w;
        for (size_t i = 0; i < n; i++) w.push_back(char('a' + next() % 26));
        return w;
    }
};

// The stored form of a paint bitmap of the spot's bounds: rows of a few kinds (uniform, a copy of an
// earlier row, a small change of the row above, noise) coded by the paint coder, so that unpacking and
// packing it again gives the same bytes.
Bytes codedbitmap(Gen& g, const Spot& s, int16_t kind) {
    // The bounds are read back from the record, so they must be set before the bitmap is made and
    // must not change afterwards, or the coded rows no longer fit the spot.
    const Rect r{get16(s.rec, 14), get16(s.rec, 16), get16(s.rec, 18), get16(s.rec, 20)};
    PaintGeometry geo;
    if (!PaintGeometryOf(&r, kind, &geo)) return {};
    const size_t n = size_t(geo.rowbytes);
    Bytes rows(size_t(geo.rows) * n);
    for (size_t y = 0; y < size_t(geo.rows); y++) {
        uint8_t* row = rows.data() + y * n;
        // The copying shapes need a row above, so row 0 is forced to the uniform one.
        const int32_t shape = y ? g.range(0, 3) : 0;
        if (shape == 0) {
            std::memset(row, g.range(0, 255), n);
        } else if (shape == 1) {
            // Reaches back at most 15 rows and never before the first: row 4 copies one of rows 0
            // to 3, row 40 one of rows 25 to 39.
            std::memcpy(row, row - n * size_t(g.range(1, int32_t(std::min<size_t>(y, 15)))), n);
        } else if (shape == 2) {
            std::memcpy(row, row - n, n);
            // The mask is never zero, so exactly one byte differs from the row above.
            row[size_t(g.range(0, int32_t(n) - 1))] ^= uint8_t(g.range(1, 255));
        } else {
            for (size_t x = 0; x < n; x++) row[x] = uint8_t(g.next());
        }
    }
    // Clearing comes after all rows are built and before encoding, so the coded bytes describe the
    // cleared rows and not the raw noise.
    if (kind == kPaintColour)
        clearquick(rows.data(), geo.rowbytes, geo.width, geo.rows);
    else
        clearimage(rows.data(), geo.rowbytes, geo.width, geo.rows);
    // The buffer is first sized to the coder's upper bound, then cut to the length PaintEncode
    // returns.
    Bytes out(PaintCodedBound(geo)), scratch(n);
    out.resize(PaintEncode(kind, geo, rows.data(), scratch.data(), out.data()));
    return out;
}

// Lays out all fixed item records first, then each item's blocks in item order, then the item
// count in the last two bytes.
Bytes storeditems(const std::vector<Item>& items) {
    Out o;
    for (const Item& it : items) {
        Bytes e = it.rec;
        // Slots 18 and 22 stand for the name and the script. Both blocks are written for each
        // item, even when empty, so these slots are set without a test.
        put32(e, 18, 1);
        put32(e, 22, 1);
        // The flags written here must agree with the blocks written in the second loop; a slot set
        // to 1 without its block would shift everything after it.
        for (uint8_t slot : {26, 34, 38}) put32(e, slot, it.blocks.count(slot) ? 1 : 0);
        put32(e, 30, it.props ? 1 : 0);
        o.raw(e);
    }
    for (const Item& it : items) {
        o.block(it.name);
        o.block(it.script);
        for (uint8_t slot : {26, 34, 38})
            if (auto f = it.blocks.find(slot); f != it.blocks.end()) o.block(f->second);
        // The properties come last among an item's blocks, although their slot, 30, lies between
        // 26 and 34.
        if (it.props) o.block(storedprops(*it.props));
    }
    o.s16(int16_t(items.size()));
    return o.b;
}

}  // namespace

// Builds a length-prefixed string for getkey: one length byte and up to 255 characters fill the
// 256-byte buffer. Longer names are cut, so names that agree in their first 255 bytes get the same
// key.
int32_t namekey(std::string_view name) {
    uint8_t s[256];
    size_t n = name.size() > 255 ? 255 : name.size();
    s[0] = uint8_t(n);
    std::memcpy(s + 1, name.data(), n);
    uint32_t key;
    getkey(s, &key);
    return int32_t(key);
}

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// ---- spots and records ----

Spot::Spot(int16_t style, int16_t kind, int32_t id) {
    // The setters write in place, so rec must already have its full size when the constructor body
    // runs.
    set16(0, style);
    set16(2, kind);
    set32(6, id);
}
Spot& Spot::set16(size_t off, int16_t v) {
    put16(rec, off, v);
    return *this;
}
Spot& Spot::set32(size_t off, int32_t v) {
    put32(rec, off, v);
    return *this;
}
// Stored as top, left, bottom, right at 14, 16, 18 and 20, the order in which codedbitmap reads
// them back.
Spot& Spot::bounds(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return set16(14, top).set16(16, left).set16(18, bottom).set16(20, right);
}
int16_t Spot::style() const {
    return get16(rec, 0);
}
int16_t Spot::kind() const {
    return get16(rec, 2);
}
int32_t Spot::id() const {
    return get32(rec, 6);
}
uint32_t Spot::flagword() const {
    return uint32_t(get32(rec, 10));
}

// Writes into fixed without growing it, which is why the record makers below assign fixed before
// their first set call.
Record& Record::set16(size_t off, int16_t v) {
    put16(fixed, off, v);
    return *this;
}
Record& Record::set32(size_t off, int32_t v) {
    put32(fixed, off, v);
    return *this;
}

// Twelve bytes per property (name key and two presence words), then the name and value blocks,
// then the count. A property "n" with a two-byte value takes 12 + 6 + 6 + 2 = 26 bytes; an empty
// list is just the two-byte zero count.
Bytes storedprops(const PropList& props) {
    Out o;
    for (const Prop& p : props) {
        o.s32(namekey(p.name));
        o.s32(1);
        o.s32(1);
    }
    for (const Prop& p : props) {
        o.block(bytes(p.name));
        o.block(p.value);
    }
    o.s16(int16_t(props.size()));
    return o.b;
}

// Eight bytes per entry, kind and presence, then the blocks of those entries that have one, then
// the count. One entry with a four-byte block takes 8 + 8 + 2 = 18 bytes.
Bytes storedalts(const AltList& alts) {
    Out o;
    for (const Alt& a : alts) {
        o.s32(a.kind);
        o.s32(a.block ? 1 : 0);
    }
    for (const Alt& a : alts)
        if (a.block) o.block(*a.block);
    o.s16(int16_t(alts.size()));
    return o.b;
}

Bytes storedspots(const std::vector<Spot>& spots) {
    Out o;
    // Holds the contents for each spot by index, so that a group's members are serialised once, in
    // the first pass, and reused when the blocks are written in the second.
    std::vector<std::optional<Bytes>> contents;
    for (const Spot& s : spots) {
        std::optional<Bytes> c = s.contents;
        // A group's members are stored as a nested spot list in its contents block, to any depth.
        // They replace contents set directly on the group; a group without members keeps what was
        // set.
        if (s.style() == spotgroup && !s.members.empty()) c = storedspots(s.members);
        contents.push_back(c);
        // Works on a copy, so the caller's spot keeps its own slot values.
        Bytes r = s.rec;
        const bool present[] = {bool(s.name),  bool(c),     bool(s.script), bool(s.object),
                                bool(s.props), bool(s.alt), bool(s.alt2)};
        for (size_t k = 0; k < 7; k++) put32(r, kSpotSlots[k], present[k] ? 1 : 0);
        o.raw(r);
    }
    for (size_t i = 0; i < spots.size(); i++) {
        const Spot& s = spots[i];
        // This order is part of the layout and is not the slot order: contents precede the name,
        // and props follow alt and alt2 although their slot, 86, comes before 90 and 94.
        if (contents[i]) o.block(*contents[i]);
        if (s.name) o.block(*s.name);
        if (s.script) o.block(*s.script);
        if (s.object) o.block(*s.object);
        if (s.alt) o.block(storedalts(*s.alt));
        if (s.alt2) o.block(storedalts(*s.alt2));
        if (s.props) o.block(storedprops(*s.props));
    }
    o.s16(int16_t(spots.size()));
    return o.b;
}

// The kind in the first two bytes selects the slot list from storedorder. That list drives both
// passes: one marks the slots in a copy of the fixed part, the other writes the blocks in the same
// order.
Bytes stored(const Record& r) {
    int16_t kind = get16(r.fixed, 0);
    Bytes fixed = r.fixed;
    auto present = [&](const OrderedBlock& b) {
        // A required block counts as present even when the record has no data for it; the default
        // case below then writes it with length zero, so slot and block still agree.
        if (!b.optional) return true;
        if (b.form == BlockForm::userprops) return bool(r.props);
        if (b.form == BlockForm::altdata) return bool(r.alts);
        return r.blocks.count(b.slot) > 0;
    };
    for (const OrderedBlock& b : storedorder(kind)) put32(fixed, b.slot, present(b) ? 1 : 0);
    Out o;
    // The fixed part is copied into the output here, so its slots must be final by now.
    o.raw(fixed);
    for (const OrderedBlock& b : storedorder(kind)) {
        if (!present(b)) continue;
        switch (b.form) {
        case BlockForm::userprops:
            o.block(storedprops(*r.props));
            break;
        case BlockForm::altdata:
            o.block(storedalts(*r.alts));
            break;
        case BlockForm::spots:
            o.block(storedspots(r.spots));
            break;
        case BlockForm::items:
            o.block(storeditems(r.items));
            break;
        default: {
            auto f = r.blocks.find(b.slot);
            o.block(f == r.blocks.end() ? Bytes() : f->second);
        }
        }
    }
    return o.b;
}

// ---- building blocks ----

Bytes script(std::string_view text, int16_t insertion) {
    Out o;
    o.raw(text.data(), text.size());
    // Twelve 16-bit words, 24 bytes, follow the text directly, with the insertion value fifth. No
    // text length is stored and no padding is added: the text is whatever precedes the last 24
    // bytes, and script("") gives 24 bytes, not none.
    for (int16_t w : {int16_t(13), int16_t(4), int16_t(9), int16_t(2), insertion, int16_t(0), int16_t(0),
                      int16_t(0), int16_t(60), int16_t(20), int16_t(322), int16_t(492)})
        o.s16(w);
    return o.b;
}

// Run count, 20 bytes per run, the bare text, then a 14-byte tail. "ab" with one run takes 2 + 20
// + 2 + 14 = 38 bytes, and the text length follows only from the total.
Bytes packedtext(std::string_view text, const std::vector<Run>& runs, int16_t just) {
    Out o;
    o.s16(int16_t(runs.size()));
    for (const Run& r : runs) {
        o.s32(r.start);
        o.s16(12);
        o.s16(9);
        o.s16(r.font);
        // In a run the face is a single byte followed by a zero; in the tail it fills a 16-bit
        // word.
        o.b.push_back(r.face);
        o.b.push_back(0);
        o.s16(r.size);
        o.s16(0);
        o.s16(0);
        o.s16(0);
    }
    o.raw(text.data(), text.size());
    // The tail repeats the style of the first run, or uses font 3, size 12 and face 0 when there
    // are no runs.
    int16_t font = runs.empty() ? 3 : runs[0].font, size = runs.empty() ? 12 : runs[0].size;
    int16_t face = runs.empty() ? 0 : runs[0].face;
    o.s16(just);
    o.s16(12);
    o.s16(font);
    o.s16(size);
    o.s16(face);
    o.s32(0);
    return o.b;
}

// Entries follow one another as id, length and bytes, with neither a count nor padding, unlike
// Out::block. A three-byte text takes 11 bytes and the next entry starts at the odd offset right
// after it.
Bytes backtexts(const std::vector<std::pair<int32_t, Bytes>>& entries) {
    Out o;
    for (const auto& [id, text] : entries) {
        o.s32(id);
        o.s32(int32_t(text.size()));
        o.raw(text);
    }
    return o.b;
}

Bytes polygon(const std::vector<std::pair<int16_t, int16_t>>& points) {
    Out o;
    // The limits start reversed so that the first point replaces them all. Points {1,2}, {30,40},
    // {5,60} give the box 1, 2, 30, 60.
    int16_t top = 0x7FFF, left = 0x7FFF, bottom = -0x7FFF, right = -0x7FFF;
    for (auto [v, h] : points) {
        top = std::min(top, v), left = std::min(left, h), bottom = std::max(bottom, v),
        right = std::max(right, h);
    }
    // The size counts itself and the box, ten bytes, plus four per point: 22 for three points. It
    // is a signed 16-bit word, which holds up to 8189 points.
    o.s16(int16_t(10 + 4 * points.size()));
    for (int16_t w : {top, left, bottom, right}) o.s16(w);
    for (auto [v, h] : points) {
        o.s16(v);
        o.s16(h);
    }
    return o.b;
}

Record headrecord() {
    Record r;
    r.fixed = Bytes(42, 0);
    r.set16(0, 0).set16(2, 60).set16(4, 40).set16(6, 256).set16(8, 290);
    r.blocks[14] = script("");
    Out pats;
    // The two eight-byte patterns follow: one with all bits set, then one whose rows alternate
    // 0x55 and 0xAA.
    pats.s16(2);
    for (int i = 0; i < 8; i++) pats.b.push_back(0xFF);
    for (int i = 0; i < 8; i++) pats.b.push_back(uint8_t(i % 2 ? 0xAA : 0x55));
    r.blocks[18] = pats.b;
    Out brushes;
    for (int16_t i = 0; i < 16; i++) brushes.s16(int16_t(i * 3));
    r.blocks[22] = brushes.b;
    return r;
}

Record windrecord(const std::vector<std::pair<int16_t, int32_t>>& pages) {
    Record r;
    // The page list is part of the fixed area: its count is at 64 and entry i starts at 66 + 6 *
    // i, a 16-bit word and then a 32-bit one. With two pages the area is 78 bytes and the second
    // entry lies at 72 and 74.
    r.fixed = Bytes(66 + 6 * pages.size(), 0);
    r.set16(0, 4).set16(2, 0).set32(4, 15).set32(16, 100);
    r.set16(24, 60).set16(26, 100).set16(28, 360).set16(30, 500);
    r.set16(32, 120).set16(34, 100).set16(36, 300).set16(38, 350);
    r.set16(64, int16_t(pages.size()));
    for (size_t i = 0; i < pages.size(); i++) {
        r.set16(66 + 6 * i, pages[i].first);
        r.set32(68 + 6 * i, pages[i].second);
    }
    r.blocks[44] = script("");
    r.blocks[40] = bytes("main");
    return r;
}

Record menurecord() {
    Record r;
    r.fixed = Bytes(46, 0);
    r.set16(0, 5).set16(6, 60).set16(8, 40).set16(10, 256).set16(12, 290);
    r.blocks[22] = script("");
    r.blocks[18] = bytes("Menu");
    return r;
}

Record xresrecord(std::string_view name, const Bytes& data) {
    Record r;
    r.fixed = Bytes(14, 0);
    r.set16(0, 6);
    r.blocks[10] = data;
    r.blocks[6] = bytes(name);
    return r;
}

Record cardrecord(std::string_view name) {
    Record r;
    r.fixed = Bytes(56, 0);
    r.set16(0, 7).set16(6, 44).set16(8, 4).set16(10, 337).set16(12, 500);
    r.blocks[28] = script("");
    // Starts out empty; makeproject replaces it with the card's background texts when the project
    // has backgrounds.
    r.blocks[36] = Bytes();
    r.blocks[24] = bytes(name);
    return r;
}

Record backrecord(std::string_view name) {
    Record r;
    r.fixed = Bytes(52, 0);
    r.set16(0, 8).set16(6, 300).set16(8, 400);
    r.blocks[28] = script("");
    r.blocks[24] = bytes(name);
    return r;
}

// Complete as returned, so it is not passed through stored: a 16-byte head and six bytes per rack,
// 22 bytes for one rack.
Bytes librecord(int32_t entries, int32_t nextid, const std::vector<std::pair<int16_t, int32_t>>& racks) {
    Out o;
    o.s16(1);
    o.s32(entries);
    o.s32(nextid);
    o.s32(0);
    o.s16(int16_t(racks.size()));
    for (auto [n, id] : racks) {
        o.s16(n);
        o.s32(id);
    }
    return o.b;
}

namespace {

// A record of the kind followed by rows of `width` 32-bit words, each row padded with zeros.
Bytes rowsrecord(int16_t kind, const std::vector<std::vector<int32_t>>& rows, size_t width) {
    Out o;
    o.s16(kind);
    // Words beyond the width are dropped. No row count is stored; it follows from the record's
    // length, two bytes plus four times the width per row.
    for (const auto& r : rows)
        for (size_t k = 0; k < width; k++) o.s32(k < r.size() ? r[k] : 0);
    return o.b;
}

}  // namespace

Bytes rackrecord(const std::vector<std::vector<int32_t>>& books) {
    return rowsrecord(3, books, 4);
}

// Each entry is 64 bytes. makeproject supplies eight words and the rest are zero, so a full page
// of 100 cards takes 2 + 6400 bytes.
Bytes pagerecord(const std::vector<std::vector<int32_t>>& entries) {
    return rowsrecord(2, entries, 16);
}

// ---- generated projects ----

std::vector<Spot> samplespots(int32_t firstid, bool onbackground, uint32_t seed) {
    // Both arguments enter the start state, and the multiplication spreads neighbouring seeds
    // apart, which matters because makeproject passes seed + c for card c.
    Gen g{seed * 2654435761u + uint32_t(firstid)};
    // Ids are handed out in sequence: 22 top-level spots and three inside the group use firstid to
    // firstid + 24. Backgrounds start 100 apart, so their ranges do not meet.
    int32_t id = firstid;
    std::vector<Spot> out;
    // The reference points into out and is invalid once a later push_back reallocates, so finish
    // each spot before calling add again.
    auto add = [&](int16_t style, int16_t kind) -> Spot& {
        Spot s(style, kind, id++);
        // The ranges do not overlap, so bottom exceeds top and right exceeds left, and the bitmaps
        // have an area to code.
        s.bounds(int16_t(g.range(0, 200)), int16_t(g.range(0, 300)), int16_t(g.range(201, 400)),
                 int16_t(g.range(301, 500)));
        // Preserved bytes of the record vary; the run-time references stay zero.
        Bytes mid = g.fill(36);
        // Fills 22 to 57; the later fills cover 70 to 77 and, except for fields, 78 to 81. The
        // gaps at 58 to 69 and from 82 on hold the slots that storedspots overwrites.
        std::memcpy(s.rec.data() + 22, mid.data(), 36);
        Bytes tail = g.fill(8);
        std::memcpy(s.rec.data() + 70, tail.data(), 8);
        if (kind != spotfieldkind) {
            Bytes more = g.fill(4);
            std::memcpy(s.rec.data() + 78, more.data(), 4);
        }
        s.set16(4, 0);
        out.push_back(s);
        return out.back();
    };
    auto text = [&](int32_t n) { return g.word(size_t(n)); };

    Spot& rect = add(spotrectangle, spotgraphic);
    rect.flags(spotflagpictinfo);
    Bytes info(102, 0);
    put32(info, 0, 0);
    rect.alt2 = AltList{{1, info}, {2, g.fill(size_t(g.range(20, 41)))}};
    // In C++17 the right side of an assignment is evaluated first, so the text is drawn before add
    // draws the bounds and filler. Splitting such a line with add first would change the generated
    // data.
    add(101, spotgraphic).name = bytes(text(g.range(1, 9)));
    add(102, spotgraphic).script = script("on mouseUp\r  beep\rend mouseUp" + text(g.range(0, 3)));
    add(103, spotgraphic).object = g.fill(size_t(g.range(1, 12)));
    add(spotpolygon, spotgraphic).contents = polygon({{1, 2}, {30, 40}, {5, 60}});
    Spot& colour = add(spotbitmap, spotgraphic);
    // add left random bytes at 70, so the word is set to agree with the coder used: 1 for the
    // colour bitmap, 0 for the one-bit one.
    colour.set16(70, 1);
    colour.contents = codedbitmap(g, colour, kPaintColour);
    Spot& mono = add(spotbitmap, spotgraphic);
    mono.set16(70, 0);
    mono.contents = codedbitmap(g, mono, kPaintOneBit);
    add(spottextgraphic, spotgraphic).contents = packedtext(text(g.range(0, 7)), {{0, 4, 14, 1}}, 1);
    add(107, spotgraphic).alt = AltList{{alttransparency, Bytes{0, 0, 0, 30}}};
    Spot& group = add(spotgroup, spotgraphic);
    {
        Spot inner(101, spotgraphic, id++);
        inner.name = bytes("inner");
        // These three are built directly and not with add, so they appear only inside the group
        // and consume ids but no random draws.
        Spot nested(spotgroup, spotgraphic, id++);
        Spot leaf(102, spotgraphic, id++);
        leaf.script = script("on idle\rend idle");
        // push_back copies, so the leaf must be in nested before nested goes into the group.
        nested.members.push_back(leaf);
        group.members.push_back(inner);
        group.members.push_back(nested);
        group.name = bytes("group");
    }

    Spot& button = add(200, spotbutton);
    button.name = bytes("OK");
    button.script = script("on mouseUp\r  go next\rend mouseUp", 11);
    button.props = PropList{{"colour", bytes("red")}, {"n", bytes(text(g.range(0, 5)))}};
    add(202, spotbutton).contents = polygon({{0, 0}, {10, 10}});
    add(203, spotbutton).name = bytes("radio");
    add(204, spotbutton).name = bytes("check");
    Spot& popup = add(206, spotbutton);
    // These offsets lie within the random filler, so they are given fixed values after add.
    popup.flags(spotflagversion4).set16(34, 5).set32(46, 0);
    popup.name = bytes("popup");
    popup.contents = bytes("one\rtwo\rthree");
    Spot& percard = add(205, spotbutton);
    // makeproject looks for this flag on background buttons to write a separate hilite state for
    // cards.
    percard.flags(spotflagpercardhilite | spotflaghilite);
    Spot& combo = add(231, spotbutton);
    combo.flags(spotflagversion4).set32(46, 0);
    add(232, spotbutton).flags(spotflagversion4).set32(46, 0);

    for (int16_t st : {int16_t(spotfield), int16_t(spotscrollingfield), int16_t(spotlistfield),
                       int16_t(spotscrollinglist)}) {
        Spot& f = add(st, spotfieldkind);
        f.set32(78, 0);
        if (st == spotscrollinglist) f.flags(spotflaglistconverted);
        if (onbackground) {
            // Present but empty: the text of a background field belongs to each card and is stored
            // in the card's block 36.
            f.contents = Bytes();
        } else {
            f.contents = packedtext(text(g.range(0, 40)), {{0, 4, 12, 0}, {3, 20, 18, 1}});
            if (st == spotfield)
                f.alt2 =
                    AltList{{altparaformats, g.fill(16)}, {altcharformats, g.fill(8)}, {alt106, g.fill(5)}};
            f.props = PropList{{"note", bytes(text(g.range(1, 6)))}};
        }
        f.name = bytes("field " + std::to_string(st));
    }
    return out;
}

Project makeproject(const Shape& shape) {
    Project p;
    int32_t next = 0;
    // An id is an index into p.records. The order of these calls therefore fixes the record order:
    // head 0, libs 1 to 4, racks 5 to 7, window 8, then the pages. With 250 cards and two
    // backgrounds, pages are 9 to 11, backgrounds 12 and 13, cards 14 to 263.
    auto take = [&](std::vector<int32_t>& v, int32_t n) {
        for (int32_t i = 0; i < n; i++) v.push_back(next++);
    };
    int32_t head = next++;
    take(p.libs, 4);
    take(p.racks, 3);
    take(p.windows, 1);
    // Rounds up to pages of 100 cards: 100 cards need one page, 101 need two, none need none.
    int32_t npages = (shape.cards + 99) / 100;
    take(p.pages, npages);
    take(p.backgrounds, shape.backgrounds);
    take(p.cards, shape.cards);
    take(p.menus, shape.menus);
    take(p.resources, shape.resources);
    p.records.resize(size_t(next));

    Record h = headrecord();
    h.blocks[26] = bytes("preserved");
    h.props = PropList{{"author", bytes("tests")}};
    p.records[size_t(head)] = stored(h);

    // The third argument of the books below is one past the highest id in use: the single window
    // has id 100, so 101 comes next; menus count from 100 and resources from 128.
    p.records[size_t(p.libs[0])] = librecord(1, 101, {{1, p.racks[0]}});
    p.records[size_t(p.libs[1])] =
        librecord(shape.menus, 100 + shape.menus, {{int16_t(shape.menus), p.racks[1]}});
    p.records[size_t(p.libs[2])] =
        librecord(shape.resources, 128 + shape.resources, {{int16_t(shape.resources), p.racks[2]}});
    p.records[size_t(p.libs[3])] = librecord(0, 100, {});
    // The key must come from the same name that windrecord stores in block 40; the menu, resource
    // and card keys depend on their records' names in the same way.
    p.records[size_t(p.racks[0])] = rackrecord({{p.windows[0], 100, namekey("main"), 0}});
    std::vector<std::vector<int32_t>> menubooks, resbooks;
    for (int32_t i = 0; i < shape.menus; i++)
        menubooks.push_back({p.menus[size_t(i)], 100 + i, namekey("Menu"), 0});
    for (int32_t i = 0; i < shape.resources; i++)
        resbooks.push_back(
            {p.resources[size_t(i)], 128 + i, namekey("res" + std::to_string(i)), int32_t(FourCC("STR "))});
    p.records[size_t(p.racks[1])] = rackrecord(menubooks);
    p.records[size_t(p.racks[2])] = rackrecord(resbooks);

    std::vector<std::pair<int16_t, int32_t>> pagerefs;
    for (int32_t k = 0; k < npages; k++) {
        int32_t first = k * 100, last = std::min(shape.cards, first + 100);
        std::vector<std::vector<int32_t>> entries;
        for (int32_t c = first; c < last; c++) {
            // The test also avoids a division by zero when there are no backgrounds. The card loop
            // below must pick the background by the same c % shape.backgrounds.
            int32_t b = shape.backgrounds ? c % shape.backgrounds : 0;
            entries.push_back({p.cards[size_t(c)], shape.backgrounds ? p.backgrounds[size_t(b)] : 0, 1000 + c,
                               2000 + b, 0, namekey("card " + std::to_string(c)), 0, 0});
        }
        p.records[size_t(p.pages[size_t(k)])] = pagerecord(entries);
        // The window record lists each page with its card count, so the pages are built first. 250
        // cards give counts of 100, 100 and 50.
        pagerefs.push_back({int16_t(last - first), p.pages[size_t(k)]});
    }
    Record w = windrecord(pagerefs);
    w.set32(8, shape.cards).set32(12, shape.backgrounds);
    w.alts = AltList{{altshadowblur, Bytes{0x40, 0, 0, 0}},
                     {altshadowoffset, Bytes{0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0}}};
    w.blocks[48] = bytes("odd");
    p.records[size_t(p.windows[0])] = stored(w);

    // Kept because the cards' texts and extras refer to background spots by id and must use the
    // very spots that were stored.
    std::vector<std::vector<Spot>> backspots;
    for (int32_t b = 0; b < shape.backgrounds; b++) {
        Record r = backrecord("background " + std::to_string(b));
        r.spots = samplespots(5000 + 100 * b, true, shape.seed);
        if (b % 2) r.props = PropList{{"kind", bytes("bg")}};
        r.blocks[36] = bytes("x");
        backspots.push_back(r.spots);
        p.records[size_t(p.backgrounds[size_t(b)])] = stored(r);
    }

    for (int32_t c = 0; c < shape.cards; c++) {
        Record r = cardrecord("card " + std::to_string(c));
        r.set32(2, c % 2).set32(16, c % 3);
        r.spots = samplespots(10 + (c % 5), false, shape.seed + uint32_t(c));
        // Leaves one to seven spots: card 1 keeps two, card 13 keeps seven.
        if (c % 4 == 1) r.spots.resize(size_t(c % 7) + 1);  // some cards hold only a few spots
        if (shape.backgrounds) {
            const auto& bg = backspots[size_t(c % shape.backgrounds)];
            std::vector<std::pair<int32_t, Bytes>> texts;
            Out extras, hilites;
            for (const Spot& s : bg) {
                // Each top-level background field gets this card's text, keyed by the field's spot
                // id.
                if (s.kind() == spotfieldkind)
                    texts.push_back(
                        {s.id(), packedtext("text of card " + std::to_string(c), {{0, 4, 12, 0}})});
                if (s.style() == spotfield && c % 3 == 0) {
                    Bytes alts = storedalts({{altparaformats, Bytes(8, uint8_t(c))}});
                    extras.s32(s.id());
                    // Same id, length and bytes layout as backtexts, without padding between
                    // entries.
                    extras.s32(int32_t(alts.size()));
                    extras.raw(alts);
                }
                if (s.kind() == spotbutton && (s.flagword() & spotflagpercardhilite)) {
                    hilites.s32(s.id());
                    // Eight is the byte length of the four words that follow, the first of which
                    // carries the state: 64 on odd cards.
                    hilites.s32(8);
                    hilites.s16(c % 2 ? 64 : 0);
                    for (int k = 0; k < 3; k++) hilites.s16(0);
                }
            }
            r.blocks[36] = backtexts(texts);
            AltList alts;
            if (!extras.b.empty()) alts.push_back({altbacktextextras, extras.b});
            if (c % 2 && !hilites.b.empty()) alts.push_back({altunsharedhilites, hilites.b});
            // The list stays unset when there is nothing to hold. Card 0 has extras only, card 1
            // hilites only, card 2 neither and card 3 both.
            if (!alts.empty()) r.alts = alts;
        }
        // The different divisors vary which optional parts occur together; card 0 has them all.
        if (c % 5 == 0) r.props = PropList{{"visited", bytes("true")}, {"count", bytes(std::to_string(c))}};
        if (c % 7 == 0) r.blocks[40] = bytes("seven");
        if (c % 11 == 0) r.blocks[52] = Bytes();
        if (c % 2 == 0) r.blocks[28] = script("on openCard\r  put " + std::to_string(c) + "\rend openCard");
        p.records[size_t(p.cards[size_t(c)])] = stored(r);
    }

    for (int32_t m = 0; m < shape.menus; m++) {
        Record r = menurecord();
        for (int32_t i = 0; i < 3; i++) {
            Item it;
            put16(it.rec, 0, int16_t('A' + i));
            put32(it.rec, 2, 1 + i);
            put32(it.rec, 10, i == 1 ? itemdivideline : 0);
            it.name = bytes("Item " + std::to_string(i));
            it.script = script(i ? "on menuPick\rend menuPick" : "", 14);
            // Each item covers another case: the first has properties, the second is the dividing
            // line, the third has an extra block.
            if (i == 2) it.blocks[34] = bytes("odd");
            if (i == 0) it.props = PropList{{"tag", bytes("first")}};
            r.items.push_back(it);
        }
        if (m == 1) r.blocks[30] = bytes("kept");
        p.records[size_t(p.menus[size_t(m)])] = stored(r);
    }
    for (int32_t x = 0; x < shape.resources; x++) {
        Bytes data = bytes("\x05hello world");
        // Each resource is one byte longer than the one before, so both even and padded odd blocks
        // occur: 12 bytes, then 13. The length byte 5 covers "hello"; what follows is trailing
        // data.
        data.resize(data.size() + size_t(x));
        p.records[size_t(p.resources[size_t(x)])] = stored(xresrecord("res" + std::to_string(x), data));
    }
    return p;
}

int16_t writeproject(const Project& p, int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    if (int16_t err = createstar(vrefnum, dirid, name)) return err;
    auto ctx = std::make_unique<ProjectContext>();
    if (int16_t err = openstar(vrefnum, dirid, name, ctx.get())) return err;
    int16_t err = 0;
    for (size_t i = 0; i < p.records.size() && !err; i++) {
        const Bytes& r = p.records[i];
        Handle h = NewHandle(Size(r.size()));
        if (!r.empty()) std::memcpy(HandlePtr(h), r.data(), r.size());
        // The builders write host order, so the record is converted in its handle before it is
        // added.
        err = endianswapackedstar(h, 1);
        int32_t id = -1;
        if (!err) err = addstar(ctx.get(), &id, h);
        // Records refer to each other by index, so the store must give each one the id equal to
        // its position; any other id would break those references.
        if (!err && id != int32_t(i)) err = kErrBadId;
        // Runs after a failure too, since the loop owns the handle.
        DisposeHandle(h);
    }
    ctx->headchanged = 1;
    int16_t ferr = flushstar(ctx.get());
    int16_t cerr = closestar(ctx.get());
    // Flush and close run even when adding failed, and the earliest error is the one returned.
    return err ? err : ferr ? ferr : cerr;
}

namespace {

// Big-endian, as resource forks and AppleDouble files require, unlike the host-order Out. Bits
// above the low 16 are dropped.
void add16(Bytes* b, uint32_t v) {
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}
void add32(Bytes* b, uint32_t v) {
    add16(b, v >> 16);
    add16(b, v & 0xFFFF);
}

}  // namespace

Bytes makeresourcefork(const std::vector<ForkResource>& resources) {
    // The fixed part of the map is the 16-byte header copy, eight reserved bytes and two 16-bit
    // offsets: 28 bytes.
    constexpr uint32_t kHeader = 16, kMapFixed = 28;
    Bytes data, names;
    std::vector<uint32_t> offsets, nameat;
    for (const ForkResource& r : resources) {
        // Taken before the length is written, so the offset leads to the four-byte length and
        // counts from the start of the data area.
        offsets.push_back(uint32_t(data.size()));
        add32(&data, uint32_t(r.bytes.size()));
        data.insert(data.end(), r.bytes.begin(), r.bytes.end());
        if (r.name.empty()) {
            // 0xFFFF marks a resource without a name.
            nameat.push_back(0xFFFF);
        } else {
            nameat.push_back(uint32_t(names.size()));
            names.push_back(uint8_t(std::min<size_t>(r.name.size(), 255)));
            // names.back() is the length byte just pushed, so at most 255 characters are copied.
            names.insert(names.end(), r.name.begin(), r.name.begin() + names.back());
        }
    }
    std::vector<uint32_t> types;
    for (const ForkResource& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    Bytes typelist, refs;
    // Counts are stored less one in this format, so an empty list is 0xFFFF.
    add16(&typelist, types.empty() ? 0xFFFF : uint32_t(types.size() - 1));
    // Reference lists are located from the start of the type list, past its count and eight bytes
    // per type. With two types the first list is at 18; if it holds three 12-byte references, the
    // second is at 54.
    const size_t refsat = 2 + types.size() * 8;
    for (uint32_t t : types) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < resources.size(); i++)
            if (resources[i].type == t) mine.push_back(i);
        add32(&typelist, t);
        add16(&typelist, uint32_t(mine.size() - 1));
        add16(&typelist, uint32_t(refsat + refs.size()));
        for (size_t i : mine) {
            add16(&refs, uint16_t(resources[i].id));
            add16(&refs, nameat[i]);
            // The top byte of this word holds the attributes and the lower three the offset, so
            // data offsets must stay below 2^24.
            add32(&refs, offsets[i]);
            add32(&refs, 0);
        }
    }
    const uint32_t typelistat = kMapFixed, namelistat = uint32_t(kMapFixed + typelist.size() + refs.size());
    const uint32_t maplen = uint32_t(namelistat + names.size());
    const uint32_t mapat = kHeader + uint32_t(data.size());
    Bytes fork;
    for (int pass = 0; pass < 2; pass++) {  // the header, then its copy at the map's start
        if (pass == 1) fork.insert(fork.end(), data.begin(), data.end());
        add32(&fork, kHeader);
        add32(&fork, mapat);
        add32(&fork, uint32_t(data.size()));
        add32(&fork, maplen);
    }
    for (int i = 0; i < 8; i++) fork.push_back(0);  // kept for the platform, and the attributes
    add16(&fork, typelistat);
    add16(&fork, namelistat);
    fork.insert(fork.end(), typelist.begin(), typelist.end());
    fork.insert(fork.end(), refs.begin(), refs.end());
    fork.insert(fork.end(), names.begin(), names.end());
    return fork;
}

bool writeresourcesidecar(const std::string& path, const Bytes& fork) {
    // "dir/a" becomes "dir/._a", and a bare "a" becomes "._a".
    const size_t slash = path.rfind('/');
    const std::string sidecar =
        slash == std::string::npos ? "._" + path : path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
    // Keep the sidecar's other entries (the Finder information) and put the fork in front of them.
    Bytes old;
    {
        // A missing sidecar reads as empty and yields a file with only the fork. The inner scope
        // closes the stream before the same path is opened for writing.
        std::ifstream in(sidecar, std::ios::binary);
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Entry {
        uint32_t id;
        Bytes data;
    };
    std::vector<Entry> entries{{2, fork}};
    // Hides the host-order get32 above: the sidecar is big-endian. The caller must make sure that
    // four bytes are there.
    auto get32 = [&](size_t at) {
        return uint32_t(old[at]) << 24 | uint32_t(old[at + 1]) << 16 | uint32_t(old[at + 2]) << 8 |
               old[at + 3];
    };
    // The size test comes first because the 26-byte head, ending with the entry count, must exist
    // before any of it is read.
    if (old.size() >= 26 && get32(0) == 0x00051607) {
        const size_t count = size_t(old[24] << 8 | old[25]);
        for (size_t i = 0; i < count && 26 + i * 12 + 12 <= old.size(); i++) {
            const uint32_t id = get32(26 + i * 12), at = get32(30 + i * 12), len = get32(34 + i * 12);
            // Entry 2 is the old resource fork, which the new one replaces. Entries reaching past
            // the end of the file are left out, and the 64-bit sum keeps at + len from wrapping.
            if (id == 2 || uint64_t(at) + len > old.size()) continue;
            entries.push_back({id, Bytes(old.begin() + at, old.begin() + at + len)});
        }
    }
    Bytes out;
    add32(&out, 0x00051607);
    add32(&out, 0x00020000);
    for (int i = 0; i < 16; i++) out.push_back(0);
    add16(&out, uint32_t(entries.size()));
    // Data begins after the head and the 12-byte descriptors, at 50 for two entries. Each
    // descriptor then moves the offset on by its data size, so the data must be written in the
    // same order.
    uint32_t at = uint32_t(26 + entries.size() * 12);
    for (const Entry& e : entries) {
        add32(&out, e.id);
        add32(&out, at);
        add32(&out, uint32_t(e.data.size()));
        at += uint32_t(e.data.size());
    }
    for (const Entry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    std::ofstream o(sidecar, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(o);
}

}  // namespace tvproject

// Hand-built stored records, resources and flavours (see recordfixtures.h).
#include "testing/bytes/recordfixtures.h"

#include <stdexcept>

namespace fixtures {

namespace {

// The 32-bit presence words of bytes 58 to 69 of a spot record are never converted.
void rawword(Builder& b, bool present) {
    // Raw bytes keep the stored form in both orders: a present part gives 00 00 00 01 even in a
    // little-endian builder, where s32(1) would give 01 00 00 00.
    b.raw({0, 0, 0, uint8_t(present ? 1 : 0)});
}

}  // namespace

// The tail follows the text without padding, so odd text puts its numbers at an odd offset. The
// length counts text and tail but not the pad: 25 characters give 49, then one 0xEE byte.
void script(Builder& b, const std::string& text, int16_t first) {
    b.begin().raw(text).s16s({first, 3, 12, 4, 11, 0, 0, 0, 60, 20, 322, 492}).end(0xEE);
}

// A run takes 20 bytes and the trailer 14. Nothing aligns the trailer: with runs {0, 5} and "Hello
// world" it starts at 2 + 40 + 11 = 53, and the data ends at 67. Length and padding are left to
// the caller.
Builder packedtext(Order o, const std::vector<int32_t>& runstarts, const std::string& chars, int16_t just) {
    Builder d(o);
    d.s16(int16_t(runstarts.size()));
    int16_t font = 20;
    for (int32_t start : runstarts) {
        d.s32(start).s16(16).s16(12).s16(font++).u8(0x01).u8(0).s16(12).rgb(0xFFFF, 0x1234, 0);
    }
    d.raw(chars);
    d.s16(just).s16(0x0301).s16(3).s16(12).s16(1).u32(0x3FF << 10);
    return d;
}

// A 12-byte table entry per property comes first, then the blocks, then the count, so a reader has
// to take the count from the last two bytes. Properties {a, 1} and {bb, 22} give a length of 24 +
// 4 x 6 + 2 = 50; no properties give 2.
void userprops(Builder& b, const std::vector<std::pair<std::string, std::string>>& props) {
    b.begin();
    int32_t key = 0x11223344;
    for (size_t i = 0; i < props.size(); i++) b.s32(key + int32_t(i)).s32(1).s32(1);
    for (const auto& [name, value] : props) b.block(name, 0xAA).block(value, 0xAB);
    b.s16(int16_t(props.size()));
    b.end();
}

// Table first and count last, as in userprops. An absent entry keeps its table place and is
// counted, but has no block: five entries with one absent give a count of 5 and four blocks. The
// 0x1000 marks presence and is not the content's length.
void alternates(Builder& b, const std::vector<Alt>& alts) {
    b.begin();
    for (const Alt& a : alts) b.s32(a.kind).s32(a.present ? 0x1000 : 0);
    for (const Alt& a : alts)
        if (a.present) b.block(a.content, 0xAC);
    b.s16(int16_t(alts.size()));
    b.end();
}

Builder pictinfo(Order o) {
    Builder d(o);
    d.s32(0);  // storage mode
    d.rect(0, 0, 100, 200).rect(1, 2, 3, 4).rect(5, 6, 7, 8);
    d.s32s({0x01020304, 0x05060708, -2});
    // From this 40 on, the small 16-bit values equal their own byte offsets: 4 + 24 + 12 bytes
    // precede it, and the final 100 lies at 100. Adding or resizing a field breaks that match for
    // those after it.
    d.s16(40).rgb(0xFF00, 0x00FF, 0x8080);
    d.u32(0x3FC00000);                  // a float: 1.5
    // Written through u32 because loading a signalling NaN as a float can set its quiet bit and
    // change the stored bits.
    d.s16(52).u32(0x7F800001).s16(58);  // a signalling NaN
    d.point(60, 62).s16s({64, 66, 68}).rect(70, 72, 74, 76).rect(78, 80, 82, 84);
    d.point(86, 88).point(90, 92).point(94, 96).point(98, 100);
    return d;
}

// An entry's size counts its own four bytes and any spare bytes. The first is 23 long, so the
// second starts at the odd offset 2 + 23 = 25; it is 15 long, with an empty name and no spare
// bytes, and ends at 40.
Builder pictfilters(Order o) {
    Builder d(o);
    d.s16(2);
    // entry: size, a number, two bytes, a short string, a number (and spare bytes to its size)
    d.s32(4 + 4 + 2 + 1 + 5 + 4 + 3).s32(0x0A0B0C0D).raw({0x55, 0x66}).pstr("blurs").s32(-7).raw("xyz");
    d.s32(4 + 4 + 2 + 1 + 0 + 4).s32(9).raw({1, 2}).pstr("").s32(0x01000000);
    return d;
}

Builder matrix(Order o) {
    Builder d(o);
    d.s32s({0x10000, 0, 0, 0, 0x10000, 0, 30, 40, 0x40000000});
    return d;
}

Builder fonttable(Order o) {
    Builder d(o);
    d.s32s({0, 7, 2, 99});
    d.s16(3).s16(4).s32s({0x100, 0x200, 0x300});
    d.s16(5).s16(6).s32s({-1, -2, -3});
    return d;
}

// A record is 24 bytes plus its text, whose length is the fourth number. The first takes 24 + 5 =
// 29 bytes, so the second starts at an odd offset.
Builder soup(Order o) {
    Builder d(o);
    d.s32s({1, 2, 3}).s32(5).s16s({10, 11, 12, 13}).raw("odd!!");  // no padding after odd data
    d.s32s({4, 5, 6}).s32(2).s16s({14, 15, 16, 17}).raw("ab");
    return d;
}

// With 2 units and 4 trailing bytes the numbers are 1, -1, 4, -2, then four 0x5A bytes, too few
// for another unit. `trailing` must not be negative, as the cast to size_t would make it huge.
Builder formatunits(Order o, int units, int trailing) {
    Builder d(o);
    for (int i = 0; i < units; i++) d.s32(i * 3 + 1).s32(-(i + 1));
    d.fill(size_t(trailing), 0x5A);
    return d;
}

Builder stream(Order o, bool oddend) {
    Builder d(o);
    // The fifth number counts the 'reco' records. A record's third number counts its items, and an
    // item's length leaves out its pad byte. The stream is 210 bytes long, or 243 with the odd
    // tail.
    d.s32(0).s32(0).s32(0x77).fourcc("list").s32(oddend ? 3 : 2).s32(0x99);
    // record 1: four items, the 'bool' one of odd length followed by its pad byte
    d.fourcc("reco").s32(1).s32(4).s32(0);
    // The type is 'long' but the length is 2, so the width has to come from the length: the data
    // is 34 12 in little-endian order.
    d.fourcc("kfnt").fourcc("long").s32(2).s16(0x1234);
    d.fourcc("kbol").fourcc("bool").s32(1).u8(1).u8(0xCD);
    d.fourcc("kcol").fourcc("cRGB").s32(6).rgb(1, 2, 3);
    d.fourcc("kodd").fourcc("TEXT").s32(3).raw("abc").u8(0xCD);
    // record 2: a rectangle, a point and an embedded object with a data block
    d.fourcc("reco").s32(2).s32(3).s32(0);
    d.fourcc("krec").fourcc("crec").s32(8).rect(1, 2, 3, 4);
    d.fourcc("kpnt").fourcc("QDpt").s32(4).point(5, 6);
    Builder iota(o);
    iota.fourcc("Iota").s32(77).fourcc("PICT").s32(1).s32(0).s32(0).s32(0).s32(0).block("picture", 0);
    d.fourcc("kobj").fourcc("Iota").s32(int32_t(iota.size())).append(iota);
    // record 3: an odd-length item that ends the stream, with no pad byte after it
    if (oddend) d.fourcc("reco").s32(3).s32(1).s32(0).fourcc("knam").fourcc("TEXT").s32(5).raw("tail.");
    return d;
}

Builder printrecord(Order o) {
    Builder d(o);
    // The parts add up to 2 + 14 + 8 + 8 + 14 + 16 + 20 + 38 = 120 bytes. No lengths are stored,
    // so resizing one part shifts those after it.
    d.s16(3);
    d.s16s({1, 72, 72}).rect(0, 0, 730, 550);         // printer information
    d.rect(-18, -18, 774, 594);                       // paper
    d.s16s({2, 11, 8}).raw({0xB1, 0xB2});             // style
    d.s16s({1, 72, 72}).rect(0, 0, 730, 550);         // printer information again
    d.s16s({4, 5, 6, 7, 8}).raw({1, 2, 3, 4, 5, 6});  // band information
    d.s16s({1, 9999, 1}).raw({0xC1, 0xC2}).s32(0x0A0B0C0D).s32(-5).s16(3).raw({0xD1, 0xD2});  // job
    for (int16_t i = 0; i < 19; i++) d.s16(int16_t(0x100 + i));
    return d;
}

Builder backtextextras(Order o) {
    Builder d(o);
    // No count is stored for these entries; they run to the end of the data, here 58 + 10 = 68
    // bytes. The second has an empty alternate block: a length of 2 and a count of 0.
    d.s32(501);
    alternates(d, {{104, formatunits(o, 1, 0)}, {102, formatunits(o, 2, 0)}});
    d.s32(502);
    alternates(d, {});
    return d;
}

Builder unsharedhilites(Order o) {
    Builder d(o);
    d.s32(601).s32(8).s16s({64, 0, 0, 0});
    d.s32(602).s32(8).s16s({0, 3, 0, 0});
    return d;
}

// Appends the fixed part alone. A presence flag promises a block that the caller must append after
// the last record of the list, in record order.
void spotrecord(Builder& b, const Spot& s) {
    size_t start = b.size();
    b.s16(s.style).s16(s.kind).s16(1).s32(s.id).u32(s.flags).rect(10, 20, 110, 220);
    b.raw({0, 1, 0, 1, 0, 255, 0, 255, 0, 0, 40, 0});  // bytes 22 to 33
    // Bytes 34 to 49: numbers mixed with raw bytes for a spot like card spot 5 (kind 1, flags
    // 0x200040), otherwise raw bytes throughout. Both branches must write 16 bytes.
    if (s.kind == 1 && (s.flags & 0x200000)) {
        b.s16s({5, 0, 10, 0}).raw({0x42, 0x43}).s16(9).raw({0x46, 0x47, 0x48, 0x49});
    } else {
        b.fill(16, 0x77);  // patterns
    }
    b.s16s({1, 1, 0, 2});
    rawword(b, s.name);
    rawword(b, s.contents);
    rawword(b, s.script);
    // Bytes 70 to 81 depend on the kind, and each branch must write 12. For kind 2 the style
    // matters too: 302 and 303 have two 16-bit numbers, 72 and 74, where other styles have one
    // 32-bit number.
    switch (s.kind) {
    case 1:
        b.s16s({70, 72, 74, 76}).s32(0x78787878);
        break;
    case 2:
        if (s.style == 302 || s.style == 303)
            b.s16s({70, 72, 74, 76}).raw({0x78, 0x79, 0x80, 0x81});
        else
            b.s16(70).s32(0x72727272).s16(76).raw({0x78, 0x79, 0x80, 0x81});
        break;
    case 0:
        b.s16(1).s16(72).point(74, 76).point(78, 80);
        break;
    default:
        b.fill(12, 0x70);
        break;
    }
    // Unlike the three raw words at 58, these four at 82 follow the builder's order.
    b.s32(s.object ? 1 : 0).s32(s.props ? 1 : 0).s32(s.alt ? 1 : 0).s32(s.alt2 ? 1 : 0);
    if (b.size() - start != 98) throw std::logic_error("spot record is not 98 bytes");
}

// ---- records ----

Bytes headrecord(Order o) {
    Builder b(o);
    b.s16(0).rect(60, 40, 256, 290).s32(0);
    // The bare numbers are the offsets of presence words, which run from 14 to 38 here. The blocks
    // follow another order: the one for 38 comes before the properties, whose word is at 30.
    b.s32s({1, 1, 1, 1, 1, 0, 1});  // script, patterns, brushes, 26, properties, 34 absent, 38
    script(b, "on openProject\rend openProject\r");
    b.begin().s16(2).fill(8, 0xF0).fill(8, 0x0F).end();
    b.begin();
    for (int16_t i = 0; i < 16; i++) b.s16(int16_t(i * 100));
    b.raw("more brush bytes").end();
    b.block("slot 26", 0x26);
    b.block("slot 38 data", 0x38);
    userprops(b, {{"previewCard", "none"}, {"x", "odd"}});
    return b.take();
}

Bytes windowrecord(Order o) {
    Builder b(o);
    b.s16(4).s16(8).s32(15).s32(250).s32(3).s32(353);
    b.s16(0x0102).s16(20).rect(100, 200, 400, 600).rect(120, 100, 300, 350);
    b.s32s({1, 1, 1, 1, 1, 0});  // name, script, 48, properties, alternate data, 60 absent
    b.s16(3);
    // The 3 above counts these 6-byte entries. Their first numbers add up to the 250 at offset 8,
    // so change them together.
    b.s16(100).s32(20).s16(100).s32(21).s16(50).s32(22);
    script(b, "on openWindow\r  go next card\rend openWindow\r");
    b.block("window block 48");
    alternates(b, {{400, Builder(o).raw({0x3F, 0x80, 0, 0})},
                   {401, Builder(o).raw({0x40, 0, 0, 0, 0xC0, 0, 0, 0})}});
    userprops(b, {{"kind", "main"}});
    b.block("Main Window");
    return b.take();
}

Bytes menurecord(Order o) {
    Builder b(o);
    b.s16(5).s32(2).rect(60, 40, 256, 290).s32(0);
    b.s32s({1, 1, 1, 0, 1, 1, 0});  // name, script, items, 30, properties, 38, 42
    script(b, "on menuPick\rend menuPick\r");
    b.begin();  // items
    struct Item {
        int16_t key;
        int32_t id;
        int32_t flags;
        bool b26, props;
        const char* name;
    };
    const Item items[] = {{'N', 1, 0x100, false, false, "New"},
                          {'O', 2, 0x1 | 0x4, true, true, "Open..."},
                          {0, 3, 0x2, false, false, "-"}};
    for (const Item& it : items) {
        // An item record is 42 bytes, with presence words from offset 18; b26 sets the one at 26.
        // The records come first, then each item's blocks in the same order, then the count.
        b.s16(it.key).s32(it.id).s32(0).s32(it.flags).s32(0);
        b.s32(1).s32(1).s32(it.b26 ? 1 : 0).s32(it.props ? 1 : 0).s32(0).s32(0);
    }
    for (const Item& it : items) {
        b.block(it.name, 0x11);
        script(b, std::string("on menuItem ") + it.name + "\r", 14);
        if (it.b26) b.block("item 26");
        if (it.props) userprops(b, {{"tip", "opens a file"}});
    }
    b.s16(3);
    b.end();
    b.block("menu 38");
    userprops(b, {{"menuProp", "1"}});
    b.block("File");
    return b.take();
}

Bytes cardrecord(Order o) {
    Builder b(o);
    b.s16(7).s32(1).rect(44, 4, 337, 500).s16(0).s32(128).s32(0);
    b.s32s({1, 1, 1, 1, 1, 1, 1, 0});  // name, script, spots, backtexts, 40, properties, alt, 52 absent
    script(b, "on openCard\rend openCard\r");

    // Six 98-byte records, then their blocks in record order, then the count. Within a spot,
    // contents come before the name, script, second alternate data and properties, as spot 2
    // shows.
    b.begin();                                                            // spot list
    spotrecord(b, {.style = 108, .kind = 0, .id = 1, .contents = true});  // group
    spotrecord(b, {.style = 300,
                   .kind = 2,
                   .id = 2,
                   .flags = 0x800,
                   .name = true,
                   .contents = true,
                   .script = true,
                   .props = true,
                   .alt2 = true});                                        // field
    spotrecord(b, {.style = 104, .kind = 0, .id = 3, .contents = true});  // polygon
    spotrecord(b,
               {.style = 100, .kind = 0, .id = 4, .flags = 0x80000000, .alt = true, .alt2 = true});  // image
    spotrecord(b, {.style = 200,
                   .kind = 1,
                   .id = 5,
                   .flags = 0x200000 | 0x40,
                   .name = true,
                   .object = true});                                      // native button
    spotrecord(b, {.style = 302, .kind = 2, .id = 6, .contents = true});  // list field
    // group 1: a group holding a rectangle and a field
    b.begin();
    // The contents of group 1 are a spot list of the same shape. Spot 11 is itself a group, so the
    // list of 21 and 22 lies one level deeper; spot 12 has no flags set and adds no block.
    spotrecord(b, {.style = 108, .kind = 0, .id = 11, .contents = true});
    spotrecord(b, {.style = 100, .kind = 0, .id = 12});
    b.begin();
    spotrecord(b, {.style = 100, .kind = 0, .id = 21, .name = true});
    spotrecord(b, {.style = 301, .kind = 2, .id = 22, .contents = true});
    b.block("inner rect");
    b.block(packedtext(o, {}, "deep text"));
    b.s16(2).end();
    b.s16(2).end();
    // field 2
    b.block(packedtext(o, {0, 5}, "Hello world"));
    b.block("Field Two", 0x12);
    script(b, "on mouseUp\rend mouseUp\r");
    alternates(b, {{100, fonttable(o)},
                   {101, soup(o)},
                   {102, formatunits(o, 2, 4)},
                   {103, stream(o)},
                   {104, formatunits(o, 3, 0)},
                   {105, stream(o, true)},
                   {5, Builder(o).raw("kind five")}});
    userprops(b, {{"__textFont", "Geneva"}});
    // polygon 3
    {
        Builder poly(o);
        // The first number is the polygon's size and counts itself: 2 + 8 + 12 = 22.
        poly.s16(10 + 3 * 4).rect(0, 0, 50, 60).point(0, 0).point(50, 0).point(25, 60);
        b.block(poly);
    }
    // image 4: transparency, then the picture information, picture, filters and matrix
    alternates(b, {{402, Builder(o).raw({0, 0, 0, 30})}});
    alternates(b, {{1, pictinfo(o)},
                   {0, Builder(o), false},
                   {2, Builder(o).raw("PICTDATA.")},
                   {3, pictfilters(o)},
                   {4, matrix(o)}});
    // button 5
    b.block("Go");
    b.block("object block");
    // list field 6
    b.block(packedtext(o, {}, "one\ttwo\rthree\tfour"));
    b.s16(6);
    b.end();

    b.begin();  // background texts: an odd-length text moves the next record to an odd offset
    {
        Builder t1 = packedtext(o, {}, "odd");
        // Length and text are written by hand, with no pad byte as block() would add. This text is
        // 2 + 3 + 14 = 19 bytes, so the next entry starts at 8 + 19 = 27.
        b.s32(301).s32(int32_t(t1.size())).append(t1);
        Builder t2 = packedtext(o, {0, 2}, "text");
        b.s32(302).s32(int32_t(t2.size())).append(t2);
    }
    b.end();
    b.block("card block 40");
    alternates(b, {{107, printrecord(o)}, {200, backtextextras(o)}, {201, unsharedhilites(o)}});
    userprops(b, {{"a", "1"}, {"bb", "22"}});
    b.block("Card One");
    return b.take();
}

Bytes backrecord(Order o) {
    Builder b(o);
    b.s16(8).s32(2).s16(293).s16(496).s16s({0, 0, 0}).s32(0).s32(0);
    b.s32s({1, 1, 1, 1, 1, 0, 0});  // name, script, spots, 36, properties, 44, 48
    script(b, "");
    b.begin();
    spotrecord(b, {.style = 300, .kind = 2, .id = 1, .contents = true});  // a field: contents left alone
    spotrecord(b, {.style = 106, .kind = 0, .id = 2, .contents = true});  // a text graphic: converted
    spotrecord(b, {.style = 108, .kind = 0, .id = 3, .contents = true});  // a group with a field
    // A field's contents are packed text in the builder's order in cardrecord, but the same raw
    // bytes in both orders here. Spot 31 repeats this inside the group, so the difference must
    // hold at depth too.
    b.block(Builder(o).raw({0, 1, 0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    b.block(packedtext(o, {0}, "label"));
    b.begin();
    spotrecord(b, {.style = 301, .kind = 2, .id = 31, .contents = true});
    b.block(Builder(o).raw({0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    b.s16(1).end();
    b.s16(3);
    b.end();
    b.block("bg 36");
    userprops(b, {});
    b.block("Background");
    return b.take();
}

Bytes librecord(Order o) {
    Builder b(o);
    b.s16(1).s32(450).s32(512).s32(0).s16(2);
    b.s16(400).s32(10).s16(50).s32(11);
    return b.take();
}

Bytes rackrecord(Order o) {
    Builder b(o);
    b.s16(3);
    b.s32(20).s32(100).s32(0x1234).s32(0);
    b.s32(21).s32(101).s32(0x5678).fourcc("snd ");
    b.s32(22).s32(102).s32(-1).fourcc("cicn");
    return b.take();
}

Bytes pagerecord(Order o, int entries) {
    Builder b(o);
    b.s16(2);
    for (int i = 0; i < entries; i++) {
        // An entry is 64 bytes: eight numbers in the builder's order, then eight hint words. The 2
        // at the front does not vary with `entries`.
        b.s32s({30 + i, 40, 1000 + i, 2000, 0, 0x0F0F0000 + i, 0, 4096 * (i + 1)});
        // The hints lie in the file as in memory; the first entry's is converted once per entry, so it
        // comes out converted only for an odd count.
        for (int k = 0; k < 8; k++) {
            uint32_t v = 0x01020300u + uint32_t(k) + uint32_t(i) * 0x10000000u;
            uint8_t le[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            uint8_t be[4] = {le[3], le[2], le[1], le[0]};
            // Pairs of reversals cancel out: with 3 entries the first hint word, 00 03 02 01, ends
            // as 01 02 03 00; with 2 it is unchanged.
            bool converted = o == Order::little && i == 0 && (entries & 1);
            b.raw(converted ? be : le, 4);
        }
    }
    return b.take();
}

Bytes xresrecord(Order o) {
    Builder b(o);
    b.s16(6).s32(0).s32(1).s32(1);
    b.block(Builder(o).raw({0x00, 0x00, 0x00, 0x02, 0x12, 0x34, 0x56}), 0x99);  // stays big-endian
    b.block("myicon");
    return b.take();
}

// ---- resources ----

Bytes clut(Order o, int16_t countword) {
    Builder b(o);
    b.s32(0x00010203).s16(0x8000).s16(countword);
    // The count word is one less than the number of entries: 0 gives one entry, 1 gives two, and
    // -1 leaves just the 8-byte head.
    for (int i = 0; i <= countword; i++) b.s16(int16_t(i)).rgb(uint16_t(0x1111 * i), 0xABCD, 0x0102);
    return b.take();
}

Bytes cicon(Order o) {
    Builder b(o);
    // pixel map
    b.s32(0).s16(int16_t(0x8000 | 4)).rect(0, 0, 16, 16).s16(0).s16(0).s32(0).s32(0x00480000).s32(0x00480000);
    b.s16(0).s16(2).s16(1).s16(2).s32(0).s32(0).s32(0);
    // mask and icon bitmaps: 16 rows of 2 bytes each, the data handle
    b.s32(0).s16(2).rect(0, 0, 16, 16).s32(0).s16(2).rect(0, 0, 16, 16).s32(0);
    b.fill(32, 0xFF).fill(32, 0x81);  // mask bits, bitmap bits
    // colour table at 82 + (2 + 2) x 16 = 146
    b.s32(0).s16(0).s16(1).s16(0).rgb(0xFFFF, 0xFFFF, 0xFFFF).s16(1).rgb(0, 0, 0);
    b.fill(16 * 4 / 2, 0x1B);  // pixel bits
    return b.take();
}

Bytes sound(Order o, Sound kind) {
    Builder b(o);
    b.s16(2).s16(0).s16(2);                 // format 2, reference count, two commands
    // Three 16-bit numbers and two 8-byte commands put the header at 6 + 16 = 22, the offset given
    // here.
    b.s16(int16_t(0x8051)).s16(0).s32(22);  // bufferCmd: the sound header at 22
    b.s16(0).s16(0).s32(0);
    if (kind == Sound::eight) {
        b.s32(0).s32(8).u32(0x56EE8BA3).s32(0).s32(8).u8(0x00).u8(60);
        b.raw({0x80, 0x81, 0x7F, 0x00, 0xFF, 0x10, 0x20, 0x30});
        return b.take();
    }
    int32_t channels = kind == Sound::stereo16 ? 2 : 1;
    b.s32(0).s32(channels).u32(0xAC440000).s32(0).s32(0).u8(0xFF).u8(60);
    b.s32(3);                                        // frames
    // Five separate words: in little-endian order each is reversed in place, not the ten bytes as
    // a whole.
    b.u16(0x400E).u16(0xAC44).u16(0).u16(0).u16(0);  // 80-bit sample rate
    // These fields complete a 64-byte header, so the samples start at 22 + 64 = 86.
    b.s32(0).s32(0).s32(0).s16(16).s16(0).s32(0).s32(0).s32(0);
    // samples: mono 1, 2, 3; stereo (L, R) = (0x0102, 0x0A0B), (0x0304, 0x0C0D), (0x0506, 0x0E0F)
    if (channels == 1)
        b.s16s({1, 2, 3});
    else
        b.s16s({0x0102, 0x0A0B, 0x0304, 0x0C0D, 0x0506, 0x0E0F});
    return b.take();
}

}  // namespace fixtures

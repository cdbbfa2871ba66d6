// Graphic spots of a project manifest (see manifest.h for the lines and their options).
#include "testing/project/manifest_graphics.h"

#include "runtime/rendering/portsRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace tvproject {

namespace {

// Turns the words of one graphic line into a Spot, and closes a group once its members are known.
// Small tables map option words to codes, and numeric options are range-checked before they are
// narrowed to the record's 8 or 16 bits. readgraphic sets the defaults, walks the option and value
// pairs in any order, then settles what the style needs: a derived rectangle, polygon data, packed
// text or coded pixels. Bitmap files are read into Pixels, cut to the rect and coded by
// bitmapcontents. Errors travel back as text, an empty string meaning success, and the output Spot
// is assigned only on success.
struct StyleName {
    const char* name;
    int16_t style;
};
// The names are matched exactly, case included. readgraphic's message for an unknown style spells
// out the same list by hand, so a style added here has to be added there too.
constexpr StyleName kStyles[] = {
    {"rectangle", spotrectangle}, {"roundRect", spotroundrect}, {"oval", spotoval},        {"line", spotline},
    {"polygon", spotpolygon},     {"bitmap", spotbitmap},       {"text", spottextgraphic}, {"arc", spotarc},
    {"group", spotgroup},
};

struct PatternName {
    const char* name;
    // Eight bytes that pattern() copies unchanged into the record's pen or fill pattern.
    uint8_t bytes[8];
};
// The black entry must stay first: readgraphic takes kPatterns[0] as the pen and fill pattern of a
// new graphic without looking it up by name.
constexpr PatternName kPatterns[] = {
    {"black", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"white", {0, 0, 0, 0, 0, 0, 0, 0}},
    {"gray", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {"ltgray", {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {"dkgray", {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
};

// The flag options: each "on" or "off".
struct FlagName {
    const char* name;
    int32_t bit;
};
// readgraphic searches this table last, after its own chain of option names, so a flag named like
// one of those options would never be reached. A new flag needs only a row here.
constexpr FlagName kFlags[] = {
    {"visible", spotflagvisible},   {"disabled", spotflagdisabled}, {"autodim", spotflagautodim},
    {"dontwrap", spotflagdontwrap}, {"locked", spotflaglocked},     {"focushilite", spotflagfocushilite},
};

// A list of n whole numbers in [lo, hi] separated by commas ("10,20"); false for anything else.
bool numbers(const std::string& text, size_t n, int32_t lo, int32_t hi, int32_t* out) {
    // Splitting at the commas always gives one part more than there are commas: "10,20" gives two
    // parts, "10," gives "10" and an empty one, and an empty text gives one empty part. The empty
    // parts are refused below, so a missing number is an error and not a zero.
    std::vector<std::string> parts;
    size_t pos = 0;
    for (size_t end; (end = text.find(',', pos)) != std::string::npos; pos = end + 1)
        parts.push_back(text.substr(pos, end - pos));
    parts.push_back(text.substr(pos));
    if (parts.size() != n) return false;
    for (size_t i = 0; i < n; i++) {
        char* stop = nullptr;
        const long v = std::strtol(parts[i].c_str(), &stop, 10);
        // strtol stops at the first character it cannot use, so anything left at stop, as in
        // "12x", makes the list bad. The range test is done on the long, before the cast, so an
        // oversized value is refused and not wrapped.
        if (parts[i].empty() || *stop || v < lo || v > hi) return false;
        // Numbers before a bad one have already been stored by the time the answer is false, so a
        // caller must not use the array after a failure; readgraphic gives up on the line at once.
        out[i] = int32_t(v);
    }
    return true;
}

bool onoff(const std::string& v, bool* out) {
    if (v == "on") return *out = true, true;
    if (v == "off") return *out = false, true;
    return false;
}

bool pattern(const std::string& v, uint8_t* out) {
    // Names are tried before hex digits. None of the names is 16 characters long, so the two forms
    // cannot be confused.
    for (const PatternName& p : kPatterns)
        if (v == p.name) return std::memcpy(out, p.bytes, 8), true;
    if (v.size() != 16) return false;
    for (size_t i = 0; i < 8; i++) {
        unsigned b;
        // Both characters are tested first because sscanf's %x would also accept a leading space
        // or sign, so that a pair such as "+5" would otherwise pass as a byte.
        if (!std::isxdigit(uint8_t(v[2 * i])) || !std::isxdigit(uint8_t(v[2 * i + 1])) ||
            std::sscanf(v.substr(2 * i, 2).c_str(), "%2x", &b) != 1)
            return false;
        out[i] = uint8_t(b);
    }
    return true;
}

void putrect(Spot* s, size_t off, const int32_t* r) {
    // Writes four 16-bit fields in a row in the order top, left, bottom, right. The cast drops
    // high bits silently, so the values must already lie in -32768 to 32767, as the option checks
    // see to.
    for (size_t k = 0; k < 4; k++) s->set16(off + 2 * k, int16_t(r[k]));
}
void putpoint(Spot* s, size_t off, int32_t v, int32_t h) {
    // The vertical coordinate comes first and the horizontal one two bytes after it, the same
    // order as in the manifest's "from" and "points" values.
    s->set16(off, int16_t(v));
    s->set16(off + 2, int16_t(h));
}

// ---- paint bitmaps ----

struct Pixels {
    // Once a reader has succeeded, values holds width times height entries, and pixel (x, y) is at
    // y * width + x with no padding. Row padding is added only in bitmapcontents.
    int32_t width = 0, height = 0;
    std::vector<uint8_t> values;  // one a pixel, rows top first: 0 or 1 at one bit, indexes at eight
};

// The next netpbm token, skipping white space and '#' comments.
bool pbmtoken(std::istream& in, std::string* tok) {
    tok->clear();
    int c;
    while ((c = in.get()) != EOF) {
        if (c == '#') {
            // Eats the comment up to and including its line end, then the outer loop goes on
            // skipping, so several comment lines in a row are passed over.
            while ((c = in.get()) != EOF && c != '\n') {
            }
        } else if (!std::isspace(c)) {
            break;
        }
    }
    if (c == EOF) return false;
    // The character that ends the token is only peeked at and stays in the stream. readnetpbm
    // relies on this for the raw forms, where exactly one white-space character stands between the
    // header and the first pixel byte.
    do {
        tok->push_back(char(c));
    } while ((c = in.peek()) != EOF && !std::isspace(c) && c != '#' && in.get());
    return true;
}

std::string readnetpbm(const std::string& path, const std::string& file, Pixels* px) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read bitmap file " + file;
    std::string magic, t;
    if (!pbmtoken(in, &magic) || magic.size() != 2 || magic[0] != 'P' || !std::strchr("1245", magic[1]))
        return file + ": not a PBM or PGM file (P1, P2, P4 or P5)";
    // The magic digit settles two independent things: P1 and P4 hold bits and have no maximum
    // value in the header, P2 and P5 hold greys; P4 and P5 are raw bytes, P1 and P2 are written as
    // text.
    const bool bits = magic[1] == '1' || magic[1] == '4', raw = magic[1] == '4' || magic[1] == '5';
    int32_t w = 0, h = 0, maxval = 1;
    // The 4096 limit on each side keeps the pixel array at 16,777,216 bytes or fewer, and is
    // tested before the array is allocated.
    if (!pbmtoken(in, &t) || (w = std::atoi(t.c_str())) <= 0 || !pbmtoken(in, &t) ||
        (h = std::atoi(t.c_str())) <= 0 || w > 4096 || h > 4096)
        return file + ": bad width or height";
    if (!bits && (!pbmtoken(in, &t) || (maxval = std::atoi(t.c_str())) <= 0 || maxval > 255))
        return file + ": the maximum grey must be 1 to 255";
    px->width = w, px->height = h;
    px->values.assign(size_t(w) * size_t(h), 0);
    if (raw) {
        in.get();  // the single white-space character after the header
        if (bits) {
            // Each raw bit row starts on a new byte, so its length is rounded up: 4 pixels take 1
            // byte and 9 take 2. The bits are unpacked from the high end, so a byte 0x90 in a
            // 4-pixel row gives 1, 0, 0, 1.
            const size_t rowbytes = size_t(w + 7) / 8;
            std::vector<uint8_t> row(rowbytes);
            for (int32_t y = 0; y < h; y++) {
                if (!in.read(reinterpret_cast<char*>(row.data()), std::streamsize(rowbytes)))
                    return file + ": the pixels end early";
                for (int32_t x = 0; x < w; x++)
                    px->values[size_t(y) * size_t(w) + size_t(x)] = (row[size_t(x) / 8] >> (7 - x % 8)) & 1;
            }
        } else if (!in.read(reinterpret_cast<char*>(px->values.data()), std::streamsize(px->values.size()))) {
            return file + ": the pixels end early";
        }
        return "";
    }
    for (uint8_t& v : px->values) {
        if (bits) {
            int c;
            // Bits are read a character at a time and not as tokens, because the pixels of a P1
            // file may touch: "0110" is four pixels, just like "0 1 1 0".
            while ((c = in.get()) != EOF && std::isspace(c)) {
            }
            if (c != '0' && c != '1') return file + ": the pixels end early or are not 0 and 1";
            v = uint8_t(c - '0');
        } else {
            if (!pbmtoken(in, &t)) return file + ": the pixels end early";
            const int n = std::atoi(t.c_str());
            if (n < 0 || n > maxval) return file + ": a pixel is above the maximum grey";
            v = uint8_t(n);
        }
    }
    return "";
}

// Rows of hex digits, one row a line ('#' lines and spaces ignored): at one bit each digit is four
// pixels, the leftmost in its high bit; at eight bits each two digits are one pixel's colour index.
std::string readhexrows(const std::string& path, const std::string& file, int16_t depth, Pixels* px) {
    std::ifstream in(path);
    if (!in) return "cannot read bitmap file " + file;
    std::string line;
    std::vector<std::vector<uint8_t>> rows;
    // number counts every line of the file, blank and comment lines included, so that the line in
    // an error message is the one an editor shows.
    for (int number = 1; std::getline(in, line); number++) {
        std::string digits;
        for (char c : line)
            if (!std::isspace(uint8_t(c))) digits.push_back(c);
        // White space is gone by now, so an indented '#' line counts as a comment too, and so does
        // a line of spaces as an empty one.
        if (digits.empty() || digits[0] == '#') continue;
        std::vector<uint8_t> row;
        for (size_t i = 0; i < digits.size(); i += depth == 1 ? 1 : 2) {
            unsigned v;
            const std::string part = digits.substr(i, depth == 1 ? 1 : 2);
            // At eight bits an odd count of digits leaves a last part of one digit, which the size
            // test refuses. Otherwise the digit "A" at one bit becomes the pixels 1, 0, 1, 0, and
            // "A5" at eight bits becomes the one index 165.
            if (part.size() != (depth == 1 ? 1u : 2u) || !std::isxdigit(uint8_t(part[0])) ||
                !std::isxdigit(uint8_t(part.back())) || std::sscanf(part.c_str(), "%x", &v) != 1)
                return file + ":" + std::to_string(number) + ": not a row of hex digits";
            if (depth == 1)
                for (int b = 3; b >= 0; b--) row.push_back(uint8_t((v >> b) & 1));
            else
                row.push_back(uint8_t(v));
        }
        rows.push_back(row);
    }
    if (rows.empty()) return file + ": no rows";
    px->height = int32_t(rows.size());
    px->width = int32_t(rows[0].size());
    px->values.clear();
    for (size_t y = 0; y < rows.size(); y++) {
        // The first row sets the width for the whole image. Rows of unequal length would break the
        // y * width + x addressing of Pixels, so they are refused.
        if (int32_t(rows[y].size()) != px->width) return file + ": the rows differ in length";
        px->values.insert(px->values.end(), rows[y].begin(), rows[y].end());
    }
    return "";
}

bool endswith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The length test has to come first: for a text shorter than the tail, s.size() - n would wrap
    // round to a huge position. The comparison minds case.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The stored contents of a bitmap: the pixel rows at the depth, padded to the row bytes of the bounds,
// through the record store's bitmap coder.
std::string bitmapcontents(const Pixels& px, const Rect& bounds, int16_t depth, Bytes* out) {
    int32_t size;
    int16_t rowbytes;
    // The size and row bytes come from the bounds, not from px, so the image must not be wider or
    // taller than the bounds; readgraphic checks the height and cuts the width before it calls
    // this.
    calcsizewidth(&bounds, &size, &rowbytes, depth);
    // Starting from zeros matters twice: the one-bit branch only ORs pixels in, and the padding at
    // the end of each row stays 0. At one bit, pixel 9 lands in byte 1 of its row as bit 6.
    Bytes rows(size_t(size), 0);
    for (int32_t y = 0; y < px.height; y++)
        for (int32_t x = 0; x < px.width; x++) {
            const uint8_t v = px.values[size_t(y) * size_t(px.width) + size_t(x)];
            uint8_t* row = rows.data() + size_t(y) * size_t(rowbytes);
            if (depth == 1)
                row[x / 8] |= uint8_t((v ? 1 : 0) << (7 - x % 8));
            else
                row[x] = v;
        }
    Handle data = NewHandle(Size(rows.size()));
    if (!data) return "no memory for the bitmap";
    if (!rows.empty()) std::memcpy(HandlePtr(data), rows.data(), rows.size());
    Handle coded;
    const int16_t err = packbits(data, &bounds, depth == 8 ? 1 : 0, &coded);
    // The source handle is disposed before err is looked at, so it is released on success and on
    // failure alike. The coded handle is read only when there was no error, and is disposed once
    // its bytes are copied to out.
    DisposeHandle(data);
    if (err) return "the bitmap cannot be coded (error " + std::to_string(err) + ")";
    out->assign(HandlePtr(coded), HandlePtr(coded) + GetHandleSize(coded));
    DisposeHandle(coded);
    return "";
}

// The polygon points "V,H/V,H/...".
bool points(const std::string& text, std::vector<std::pair<int16_t, int16_t>>* out) {
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, '/')) {
        int32_t p[2];
        // Appends to out without clearing it, so the caller empties the list first.
        if (!numbers(part, 2, -32768, 32767, p)) return false;
        out->push_back({int16_t(p[0]), int16_t(p[1])});
    }
    return out->size() >= 2;
}

}  // namespace

std::string readgraphic(const std::string& folder, const std::vector<std::string>& w, Spot* out) {
    if (w.size() < 3) return "a graphic needs a style and a name";
    int16_t style = 0;
    // style stays 0 when no name matches, which is why 0 serves as the sign of an unknown style.
    for (const StyleName& s : kStyles)
        if (w[1] == s.name) style = s.style;
    if (!style)
        return "unknown graphic style \"" + w[1] +
               "\" (rectangle, roundRect, oval, line, polygon, bitmap, text, arc or group)";
    Spot s(style, spotgraphic, 0);
    s.name = bytes(w[2]);
    // A new graphic: visible, its pen shown, black pen on white, a white fill, a one-pixel pen, copy.
    int32_t flags = spotflagvisible;
    s.rec[spotshowpenoff] = 1;
    s.rec[spotpenforeoff] = 255;
    s.rec[spotpenbackoff] = 0;
    s.rec[spotfillforeoff] = 0;
    s.rec[spotfillbackoff] = 255;
    std::memcpy(s.rec.data() + spotpenpatoff, kPatterns[0].bytes, 8);
    std::memcpy(s.rec.data() + spotfillpatoff, kPatterns[0].bytes, 8);
    s.set16(spotpenwidthoff, 1).set16(spotpenheightoff, 1);

    bool hasrect = false, hasoval = false, hasline = false;
    int32_t rect[4] = {0, 0, 0, 0}, line[4] = {0, 0, 0, 0};
    int16_t depth = 1;
    std::string bitmapfile, text;
    int32_t textstyle[3] = {3, 12, 0};
    std::vector<std::pair<int16_t, int16_t>> poly;
    auto only = [&](std::initializer_list<int16_t> styles, const std::string& option) -> std::string {
        // Guards the options that belong to certain styles. It answers a ready error text, which
        // the branches below store in err and return unless it is empty.
        if (std::find(styles.begin(), styles.end(), style) == styles.end())
            return "\"" + option + "\" does not apply to " + w[1] + " graphics";
        return "";
    };
    // w[0] is the word "graphic", w[1] the style and w[2] the name, so pairs begin at 3. An option
    // left without its value is reported before w[i + 1] is touched.
    for (size_t i = 3; i < w.size(); i += 2) {
        const std::string& o = w[i];
        if (i + 1 >= w.size()) return "\"" + o + "\" needs a value";
        const std::string& v = w[i + 1];
        int32_t n[4];
        bool b;
        std::string err;
        if (o == "rect") {
            // The rect waits in a local because it may still be derived from a line's ends or a
            // polygon's points. Equal edges are accepted, only reversed ones are not.
            if (!numbers(v, 4, -32768, 32767, rect) || rect[0] > rect[2] || rect[1] > rect[3])
                return "bad rectangle \"" + v + "\" (top,left,bottom,right)";
            hasrect = true;
        } else if (o == "pen" || o == "fill") {
            if (!onoff(v, &b)) return "\"" + o + "\" is on or off";
            s.rec[o == "pen" ? spotshowpenoff : spotshowfilloff] = b ? 1 : 0;
        } else if (o == "penfore" || o == "penback" || o == "fillfore" || o == "fillback") {
            if (!numbers(v, 1, 0, 255, n)) return "\"" + o + "\" is a colour index 0 to 255";
            const size_t off = o == "penfore"    ? spotpenforeoff
                               : o == "penback"  ? spotpenbackoff
                               : o == "fillfore" ? spotfillforeoff
                                                 : spotfillbackoff;
            s.rec[off] = uint8_t(n[0]);
        } else if (o == "penpat" || o == "fillpat") {
            if (!pattern(v, s.rec.data() + (o == "penpat" ? spotpenpatoff : spotfillpatoff)))
                return "\"" + o + "\" is 16 hex digits or black, white, gray, ltgray, dkgray";
        } else if (o == "pensize") {
            if (!numbers(v, 2, 0, 1000, n)) return "\"pensize\" is WIDTH,HEIGHT";
            s.set16(spotpenwidthoff, int16_t(n[0])).set16(spotpenheightoff, int16_t(n[1]));
        } else if (o == "shadow" || o == "mode" || o == "themefill" || o == "themepen") {
            // Among these four names only the theme ones begin with 't'. They are kept in one
            // signed byte, hence the narrower range: -2 is stored as 0xFE and reads back as -2
            // through int8_t.
            const bool theme = o[0] == 't';
            if (!numbers(v, 1, theme ? -128 : -32768, theme ? 127 : 32767, n))
                return "\"" + o + "\" needs a number";
            if (o == "shadow") s.set16(spotshadowoff, int16_t(n[0]));
            if (o == "mode") s.set16(spotmodeoff, int16_t(n[0]));
            if (theme) s.rec[o == "themefill" ? spotthemefilloff : spotthemepenoff] = uint8_t(int8_t(n[0]));
        } else if (o == "corner") {
            if (!(err = only({spotroundrect}, o)).empty()) return err;
            if (!numbers(v, 2, 0, 32767, n)) return "\"corner\" is WIDTH,HEIGHT";
            s.set16(spotcornerwidthoff, int16_t(n[0])).set16(spotcornerheightoff, int16_t(n[1]));
        } else if (o == "angles") {
            if (!(err = only({spotarc}, o)).empty()) return err;
            if (!numbers(v, 2, -32768, 32767, n)) return "\"angles\" is START,ARC";
            s.set16(spotstartangleoff, int16_t(n[0])).set16(spotarcangleoff, int16_t(n[1]));
        } else if (o == "oval") {
            if (!(err = only({spotarc}, o)).empty()) return err;
            if (!numbers(v, 4, -32768, 32767, n) || n[0] > n[2] || n[1] > n[3])
                return "bad oval \"" + v + "\" (top,left,bottom,right)";
            // Goes straight into the record, as nothing else can change it; hasoval stops the rect
            // from being copied over it further down.
            putrect(&s, spotarcovaloff, n);
            hasoval = true;
        } else if (o == "from") {
            if (!(err = only({spotline}, o)).empty()) return err;
            if (!numbers(v, 4, -32768, 32767, line)) return "\"from\" is V,H,V,H (start, then end)";
            hasline = true;
        } else if (o == "points") {
            if (!(err = only({spotpolygon}, o)).empty()) return err;
            // Cleared so that a second "points" on the line replaces the first instead of adding
            // to it.
            poly.clear();
            if (!points(v, &poly)) return "\"points\" is V,H/V,H/... with at least two points";
        } else if (o == "text") {
            if (!(err = only({spottextgraphic}, o)).empty()) return err;
            text = v;
            std::replace(text.begin(), text.end(), '|', '\r');
        } else if (o == "textstyle") {
            if (!(err = only({spottextgraphic}, o)).empty()) return err;
            if (!numbers(v, 3, 0, 32767, textstyle)) return "\"textstyle\" is FONT,SIZE,FACE";
        } else if (o == "pixels") {
            if (!(err = only({spotbitmap}, o)).empty()) return err;
            bitmapfile = v;
        } else if (o == "depth") {
            if (!(err = only({spotbitmap}, o)).empty()) return err;
            if (v != "1" && v != "8") return "\"depth\" is 1 or 8";
            depth = int16_t(v[0] - '0');
        } else {
            bool known = false;
            for (const FlagName& f : kFlags)
                if (o == f.name) {
                    if (!onoff(v, &b)) return "\"" + o + "\" is on or off";
                    flags = b ? flags | f.bit : flags & ~f.bit;
                    known = true;
                }
            if (!known) return "unknown option \"" + o + "\"";
        }
    }
    s.flags(uint32_t(flags));

    // Rectangles the style can give itself: a line's from its ends, a polygon's from its points.
    if (style == spotline) {
        if (!hasline) return "a line needs \"from V,H,V,H\"";
        putpoint(&s, spotlinestartoff, line[0], line[1]);
        putpoint(&s, spotlineendoff, line[2], line[3]);
        if (!hasrect) {
            // The ends may run in any direction, so each edge takes the smaller or larger of the
            // two: "from 40,10,5,90" gives the rect 5,10,40,90, while the start and end points
            // keep their order.
            rect[0] = std::min(line[0], line[2]), rect[1] = std::min(line[1], line[3]);
            rect[2] = std::max(line[0], line[2]), rect[3] = std::max(line[1], line[3]);
            hasrect = true;
        }
    }
    if (style == spotpolygon) {
        if (poly.empty()) return "a polygon needs \"points V,H/V,H/...\"";
        s.contents = polygon(poly);
        if (!hasrect) {
            int16_t r[4];
            // The polygon data begins with a 16-bit size followed by the box of the points as four
            // 16-bit numbers, so the box is copied from byte 2.
            std::memcpy(r, s.contents->data() + 2, 8);
            std::copy(r, r + 4, rect);
            hasrect = true;
        }
    }
    if (style == spotgroup) {
        // The bounds are written only when a rect was given. finishgroup takes bounds that are all
        // 0 as a sign that it has to work them out, and it can do so only after the members have
        // been read.
        if (hasrect) putrect(&s, spotboundsoff, rect);
        *out = s;
        return "";
    }
    if (!hasrect) return w[1] + " graphics need a rect";
    putrect(&s, spotboundsoff, rect);
    if (style == spotarc && !hasoval) putrect(&s, spotarcovaloff, rect);
    if (style == spottextgraphic && !text.empty())
        s.contents =
            packedtext(text, {{0, int16_t(textstyle[0]), int16_t(textstyle[1]), uint8_t(textstyle[2])}});
    if (style == spotbitmap) {
        if (bitmapfile.empty()) return "a bitmap needs \"pixels FILE\"";
        Pixels px;
        const std::string path = folder + "/" + bitmapfile;
        // The file ending alone picks the reader. Only the hex reader needs the depth, since a
        // netpbm header already says how its pixels are laid out.
        std::string err = endswith(bitmapfile, ".pbm") || endswith(bitmapfile, ".pgm")
                              ? readnetpbm(path, bitmapfile, &px)
                              : readhexrows(path, bitmapfile, depth, &px);
        if (!err.empty()) return err;
        const int32_t width = rect[3] - rect[1], height = rect[2] - rect[0];
        // Extra columns are allowed but extra rows are not, because a row of one-bit hex digits
        // can only be a multiple of four pixels wide: a rect 10 wide needs three digits, which
        // give 12.
        if (px.width < width || px.height != height)
            return bitmapfile + " is " + std::to_string(px.width) + " by " + std::to_string(px.height) +
                   " pixels; the rect is " + std::to_string(width) + " by " + std::to_string(height);
        // A PGM used at one bit brings values up to 255, so every non-zero value is made 1 here.
        if (depth == 1)
            for (uint8_t& p : px.values) p = p ? 1 : 0;
        if (px.width > width) {  // hex rows of one bit come in fours: drop the extra columns
            // bitmapcontents walks px.width columns through rows sized for the rect, so columns
            // left in place could spill into the next row or past the end.
            Pixels cut;
            cut.width = width, cut.height = height;
            for (int32_t y = 0; y < height; y++)
                for (int32_t x = 0; x < width; x++) cut.values.push_back(px.values[size_t(y * px.width + x)]);
            px = cut;
        }
        s.set16(spotcolorbitsoff, depth == 8 ? 1 : 0);
        Rect bounds{int16_t(rect[0]), int16_t(rect[1]), int16_t(rect[2]), int16_t(rect[3])};
        Bytes contents;
        if (!(err = bitmapcontents(px, bounds, depth, &contents)).empty()) return err;
        s.contents = contents;
    }
    *out = s;
    return "";
}

std::string finishgroup(Spot* g) {
    // Tested before the bounds, so an empty group is an error even when it has a rect of its own.
    if (g->members.empty()) return "a group needs at least one member";
    int16_t r[4];
    std::memcpy(r, g->rec.data() + spotboundsoff, 8);
    if (r[0] || r[1] || r[2] || r[3]) return "";  // its own rect
    // The start values are reversed on purpose, so the first member replaces all four. Members
    // 10,10,20,20 and 30,5,40,15 give 10,5,40,20. A nested group must have been finished before
    // its outer one, since its bounds are read here.
    r[0] = r[1] = 32767, r[2] = r[3] = -32768;
    for (const Spot& m : g->members) {
        int16_t b[4];
        std::memcpy(b, m.rec.data() + spotboundsoff, 8);
        r[0] = std::min(r[0], b[0]), r[1] = std::min(r[1], b[1]);
        r[2] = std::max(r[2], b[2]), r[3] = std::max(r[3], b[3]);
    }
    for (size_t k = 0; k < 4; k++) g->set16(spotboundsoff + 2 * k, r[k]);
    return "";
}

}  // namespace tvproject

// Text through fontconfig, FreeType and HarfBuzz: the family table, the font cache, shaping MacRoman
// text into whole-pixel advances, and the coverage mask of the faces.
//
// A line is rendered only where it can be seen: its mask covers the part of the text's box inside the
// port's clip area (with a margin for the outline and shadow edges), and a glyph wholly outside that
// part is not rendered at all. Glyphs of small sizes are rendered whole once and kept in a cache of
// bounded entries and bytes; larger ones are rendered straight into the visible window each time, so a
// huge size costs what is seen, not what the whole glyph would cover.
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/LayerState.h"

#include "platform/quickdraw/FontFamilies.h"
#include "platform/quickdraw/QDInternal.h"
#include "platform/text/TextEncoding.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include <hb-ft.h>
#include <hb.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace qdi;

namespace {

using qdfonts::Family;
using qdfonts::kFamilies;
constexpr int16_t kApplFont = qdfonts::kApplFont;  // the application font: Geneva
constexpr int16_t kApplFamily = qdfonts::kApplFamily;
constexpr int16_t kFirstInstalled = 1024;
constexpr int16_t kDefaultSize = 12;

// A loaded font: the FreeType face at a pixel size, and what the face bits must synthesise.
struct Loaded {
    FT_Face face = nullptr;
    bool fakebold = false, fakeitalic = false;
    std::string file;  // the font file and the face's index in it
    int32_t index = 0;
    // The characters of the font's bytes: Symbol's and Zapf Dingbats' own, MacRoman for any other
    // Roman family (the table lives in the font cache, which outlives every Loaded).
    const uint16_t* characters = nullptr;
};

// A rendered glyph's coverage and where it sits against its origin.
struct GlyphBits {
    int32_t left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> a;
};

constexpr size_t kMaxCachedGlyphs = 8192;
constexpr size_t kMaxCachedGlyphBytes = size_t(8) << 20;  // coverage bytes of all kept glyphs
constexpr int16_t kLargestCachedSize = 128;               // larger sizes are rendered clipped, uncached
// The slant of the synthesised italic, as a 16.16 shear.
constexpr FT_Fixed kItalicShear = 0x3800;

}  // namespace

struct PlatQuickDrawState::Fonts {
    FT_Library ft = nullptr;
    bool fc = false;
    std::map<std::string, int16_t> extra;  // installed families given numbers on request
    std::map<std::string, FT_Face> faces;  // by file, index and size
    std::map<FT_Face, hb_font_t*> shapers;
    std::map<std::tuple<int16_t, int16_t, uint8_t>, Loaded> loaded;  // by font, size and bold/italic
    std::map<std::tuple<FT_Face, uint32_t, bool, bool>, GlyphBits> glyphs;
    size_t glyphbytes = 0;  // the coverage bytes the glyph cache holds
    uint16_t macroman[256] = {};
    uint16_t symbol[256] = {};
    uint16_t dingbats[256] = {};
    // The fonts of this process beyond the installed ones, each container's in the order added: each
    // font's bytes in a memory file of the process's own (memfd), which nothing else can open and
    // which goes with the process however it ends, and the path the font is opened by.
    struct ProcessFont {
        int fd = -1;
        std::string file;  // /proc/self/fd/N
    };
    std::map<std::string, std::vector<ProcessFont>> processfonts;
    // The memory files of removed containers, kept open until the process ends: a font's path must
    // never name another font later, as it would if its descriptor's number were given out again
    // (the toolkit's font caches know fonts by their path).
    std::vector<int> retired;
    // Families numbered while their fonts were there whose fonts are gone since (a closed project's):
    // their names find no number until their fonts come back, under the number they had.
    std::set<std::string> withdrawn;
    Fonts();
    ~Fonts();
};

PlatQuickDrawState::Fonts::Fonts() {
    FT_Init_FreeType(&ft);
    fc = FcInit();
    const auto fill = [](TextEncoding encoding, uint16_t* table) {
        for (int b = 0; b < 256; b++) {
            uint8_t byte = uint8_t(b);
            std::u16string u;
            table[b] = TextDecodeToUTF16(encoding, &byte, 1, &u) && !u.empty() ? u[0] : 0xFFFD;
        }
    };
    fill(kTextEncodingMacRoman, macroman);
    fill(kTextEncodingMacSymbol, symbol);
    fill(kTextEncodingMacDingbats, dingbats);
}
PlatQuickDrawState::Fonts::~Fonts() {
    for (auto& [f, hb] : shapers) hb_font_destroy(hb);
    for (auto& [k, f] : faces) FT_Done_Face(f);
    if (ft) FT_Done_FreeType(ft);
    if (fc) FcFini();  // gives back fontconfig's caches, which the leak checker would report
    for (auto& [container, files] : processfonts)
        for (const ProcessFont& f : files) close(f.fd);
    for (int fd : retired) close(fd);
}

namespace {

using Fonts = PlatQuickDrawState::Fonts;
Fonts& fonts() {
    return *platquickdraw.fonts.get([] { return std::make_unique<Fonts>(); });
}

std::string pstr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
bool sameword(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The installed family name of a family number.
std::string familyof(int16_t id) {
    if (id == kApplFont) id = kApplFamily;
    for (const Family& f : kFamilies)
        if (f.id == id) return f.installed;
    for (auto& [name, n] : fonts().extra)
        if (n == id) return name;
    return kFamilies[qdfonts::kFallbackIndex]
        .installed;  // unknown numbers draw in the application font's family
}

Loaded match(int16_t font, int16_t size, uint8_t face);

// The font for a family, size and face, matched once and kept.
Loaded load(int16_t font, int16_t size, uint8_t face) {
    Fonts& fs = fonts();
    if (size <= 0) size = kDefaultSize;
    auto key = std::make_tuple(font, size, uint8_t(face & (bold | italic)));
    auto it = fs.loaded.find(key);
    if (it != fs.loaded.end()) return it->second;
    Loaded l = match(font, size, face);
    Str255 name;
    GetFontName(font, name);
    const std::string family = pstr(name);
    l.characters = sameword(family, "Symbol")          ? fs.symbol
                   : sameword(family, "Zapf Dingbats") ? fs.dingbats
                                                       : fs.macroman;
    if (l.face) fs.loaded[key] = l;
    return l;
}

Loaded match(int16_t font, int16_t size, uint8_t face) {
    Fonts& fs = fonts();
    Loaded out;
    if (!fs.ft || !fs.fc) return out;
    std::string family = familyof(font);
    bool wantbold = face & bold, wantitalic = face & italic;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, wantbold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, wantitalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match) return out;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    std::string path = file ? reinterpret_cast<const char*>(file) : "";
    FcPatternDestroy(match);
    if (path.empty()) return out;
    out.fakebold = wantbold && weight < FC_WEIGHT_DEMIBOLD;
    out.fakeitalic = wantitalic && slant == FC_SLANT_ROMAN;
    std::string key = path + "#" + std::to_string(index) + "@" + std::to_string(size);
    auto it = fs.faces.find(key);
    if (it == fs.faces.end()) {
        FT_Face f = nullptr;
        if (FT_New_Face(fs.ft, path.c_str(), index, &f)) return out;
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(size));
        it = fs.faces.emplace(key, f).first;
    }
    out.face = it->second;
    out.file = path;
    out.index = index;
    return out;
}

// One shaped glyph: its id and its pen position in whole pixels from the text's start.
struct Glyph {
    uint32_t gid;
    int32_t x;
};

// Extra advance of every character for the face bits.
int32_t faceextra(uint8_t face, bool fakebold) {
    int32_t e = 0;
    if (fakebold) e += 1;
    if (face & outline) e += 1;
    if (face & shadow) e += 2;
    if (face & condense) e -= 1;
    if (face & extend) e += 1;
    return e;
}

// Shapes the bytes with kerning and ligatures off, so that a text's width is the sum of its
// characters' widths; answers the total width.
int32_t shapecodes(const Loaded& f, uint8_t face, const uint32_t* cps, int32_t count,
                   std::vector<Glyph>* glyphs) {
    if (glyphs) glyphs->clear();
    if (!f.face || count <= 0) return 0;
    Fonts& fs = fonts();
    hb_font_t*& hb = fs.shapers[f.face];
    if (!hb) hb = hb_ft_font_create_referenced(f.face);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, cps, count, 0, count);
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buf, hb_language_from_string("en", -1));
    hb_feature_t off[3];
    hb_feature_from_string("-kern", -1, &off[0]);
    hb_feature_from_string("-liga", -1, &off[1]);
    hb_feature_from_string("-clig", -1, &off[2]);
    hb_shape(hb, buf, off, 3);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    int32_t extra = faceextra(face, f.fakebold);
    int32_t x = 0;
    for (unsigned i = 0; i < n; i++) {
        if (glyphs) glyphs->push_back({info[i].codepoint, x});
        x += std::max(0, int32_t((pos[i].x_advance + 32) >> 6) + extra);
    }
    hb_buffer_destroy(buf);
    return x;
}

int32_t shape(const Loaded& f, uint8_t face, const uint8_t* text, int32_t count, std::vector<Glyph>* glyphs) {
    if (count <= 0) {
        if (glyphs) glyphs->clear();
        return 0;
    }
    Fonts& fs = fonts();
    std::vector<uint32_t> cps(static_cast<size_t>(count));
    const uint16_t* characters = f.characters ? f.characters : fs.macroman;
    for (int32_t i = 0; i < count; i++) cps[size_t(i)] = characters[text[i]];
    return shapecodes(f, face, cps.data(), count, glyphs);
}

// The font's vertical extent and widest advance in whole pixels, in 32 bits: at the largest sizes they
// pass what a FontInfo field holds.
struct Extent {
    int32_t ascent = 0, descent = 0, widmax = 0, leading = 0;
};
Extent extent(const Loaded& f) {
    Extent e;
    if (!f.face) return e;
    const FT_Size_Metrics& m = f.face->size->metrics;
    e.ascent = int32_t((m.ascender + 63) >> 6);
    e.descent = int32_t((-m.descender + 63) >> 6);
    e.widmax = int32_t((m.max_advance + 63) >> 6);
    e.leading = std::max<int32_t>(0, int32_t((m.height + 63) >> 6) - e.ascent - e.descent);
    return e;
}

int16_t clamp16(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

void metrics(const Loaded& f, FontInfo* fi) {
    *fi = FontInfo{};
    if (!f.face) return;
    const Extent e = extent(f);
    fi->ascent = clamp16(e.ascent);
    fi->descent = clamp16(e.descent);
    fi->widMax = clamp16(e.widmax);
    fi->leading = clamp16(e.leading);
}

// The coverage of the glyphs, the faces applied, over a box from (left, top) relative to the pen.
struct Mask {
    int32_t left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> a;
    uint8_t& at(int32_t x, int32_t y) { return a[size_t(y) * size_t(w) + size_t(x)]; }
};

// Loads a glyph into the face's slot, slanted and emboldened as the font needs; false when it cannot be.
bool loadglyph(const Loaded& f, uint32_t gid) {
    FT_Matrix shear{0x10000, f.fakeitalic ? kItalicShear : 0, 0, 0x10000};
    FT_Set_Transform(f.face, &shear, nullptr);
    FT_Error err = FT_Load_Glyph(f.face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
    FT_Set_Transform(f.face, nullptr, nullptr);
    if (err) return false;
    FT_GlyphSlot slot = f.face->glyph;
    if (f.fakebold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    return true;
}

// A glyph's coverage, rendered once and kept. The cache is emptied when it reaches its count of glyphs
// or of bytes; a pointer it answers is valid until the next call.
const GlyphBits* glyphbits(const Loaded& f, uint32_t gid) {
    Fonts& fs = fonts();
    auto key = std::make_tuple(f.face, gid, f.fakebold, f.fakeitalic);
    auto it = fs.glyphs.find(key);
    if (it != fs.glyphs.end()) return &it->second;
    if (!loadglyph(f, gid)) return nullptr;
    FT_GlyphSlot slot = f.face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    GlyphBits g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = int32_t(bm.width);
    g.h = int32_t(bm.rows);
    g.a.resize(size_t(g.w) * size_t(g.h));
    for (int32_t y = 0; y < g.h; y++)
        for (int32_t x = 0; x < g.w; x++)
            g.a[size_t(y) * size_t(g.w) + size_t(x)] = bm.buffer[int64_t(y) * bm.pitch + x];
    if (fs.glyphs.size() >= kMaxCachedGlyphs || fs.glyphbytes + g.a.size() > kMaxCachedGlyphBytes) {
        fs.glyphs.clear();
        fs.glyphbytes = 0;
    }
    fs.glyphbytes += g.a.size();
    return &(fs.glyphs[key] = std::move(g));
}

// A pixel box, [x0, x1) × [y0, y1); y grows downwards.
struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Box meet(const Box& a, const Box& b) {
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Renders the part of a glyph's coverage inside `window` (pixels from the glyph's origin, y down) into
// *out, uncached. The outline is moved by whole pixels only, so each pixel gets the coverage the
// whole glyph's rendering gives it.
bool glyphwindow(const Loaded& f, uint32_t gid, const Box& window, GlyphBits* out) {
    if (!loadglyph(f, gid) || f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline* outline = &f.face->glyph->outline;
    FT_BBox cb;
    FT_Outline_Get_CBox(outline, &cb);
    // The glyph's pixels, y down: rows from the top of its box.
    const Box ink{int32_t(cb.xMin >> 6), int32_t(-((cb.yMax + 63) >> 6)), int32_t((cb.xMax + 63) >> 6),
                  int32_t(-(cb.yMin >> 6))};
    const Box b = meet(ink, window);
    *out = GlyphBits{};
    if (b.empty()) return true;
    out->left = b.x0;
    out->top = -b.y0;
    out->w = b.x1 - b.x0;
    out->h = b.y1 - b.y0;
    out->a.assign(size_t(out->w) * size_t(out->h), 0);
    // The bitmap's bottom-left corner is the outline's origin: the box's bottom-left pixel goes there.
    FT_Outline_Translate(outline, -FT_Pos(b.x0) * 64, FT_Pos(b.y1) * 64);
    FT_Bitmap bm;
    FT_Bitmap_Init(&bm);
    bm.rows = unsigned(out->h);
    bm.width = unsigned(out->w);
    bm.pitch = out->w;
    bm.buffer = out->a.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(fonts().ft, outline, &bm) == 0;
}

// How far, in whole pixels from a glyph's origin, any glyph of the font may reach: the face's box
// scaled, widened by the slant, the emboldening and an em on either side for fonts whose box is short.
void inkreach(const Loaded& f, int32_t* left, int32_t* right) {
    const FT_Size_Metrics& m = f.face->size->metrics;
    const int64_t x0 = FT_MulFix(f.face->bbox.xMin, m.x_scale), x1 = FT_MulFix(f.face->bbox.xMax, m.x_scale);
    const int64_t y0 = FT_MulFix(f.face->bbox.yMin, m.y_scale), y1 = FT_MulFix(f.face->bbox.yMax, m.y_scale);
    const int64_t slant = f.fakeitalic ? (std::max(std::abs(y0), std::abs(y1)) * kItalicShear) >> 16 : 0;
    const int64_t em = int64_t(m.x_ppem) * 64;
    *left = int32_t((std::min<int64_t>(x0, 0) - slant - em) >> 6) - 2;
    *right = int32_t((std::max<int64_t>(x1, 0) + slant + em + 63) >> 6) + 2 + (f.fakebold ? 1 : 0);
}

// The coverage of the glyphs within `visible` (pixels from the pen, y down), the faces applied. The mask
// covers the text's box met with `visible` grown by the margin the outline and shadow edges look
// across; it is empty when that is.
void render(const Loaded& f, uint8_t face, const std::vector<Glyph>& glyphs, int32_t width,
            const Box& visible, Mask* m) {
    const Extent e = extent(f);
    const int32_t pad = 3, margin = 3;
    const Box whole{-pad, -e.ascent - pad, width + pad + e.widmax / 2, e.descent + pad};
    const Box b =
        meet(whole, Box{visible.x0 - margin, visible.y0 - margin, visible.x1 + margin, visible.y1 + margin});
    *m = Mask{};
    if (b.empty()) return;
    m->left = b.x0;
    m->top = b.y0;
    m->w = b.x1 - b.x0;
    m->h = b.y1 - b.y0;
    m->a.assign(size_t(m->w) * size_t(m->h), 0);
    const bool cached = f.face->size->metrics.y_ppem <= kLargestCachedSize;
    int32_t reachleft = 0, reachright = 0;
    inkreach(f, &reachleft, &reachright);
    GlyphBits window;
    for (const Glyph& g : glyphs) {
        if (int64_t(g.x) + reachright <= b.x0 || int64_t(g.x) + reachleft >= b.x1) continue;
        const GlyphBits* bits = nullptr;
        if (cached) {
            bits = glyphbits(f, g.gid);
        } else if (glyphwindow(f, g.gid, Box{b.x0 - g.x, b.y0, b.x1 - g.x, b.y1}, &window)) {
            bits = &window;
        }
        if (!bits) continue;
        int32_t ox = g.x + bits->left - m->left, oy = -bits->top - m->top;
        for (int32_t y = 0; y < bits->h; y++)
            for (int32_t x = 0; x < bits->w; x++) {
                int32_t tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= m->w || ty >= m->h) continue;
                uint8_t v = bits->a[size_t(y) * size_t(bits->w) + size_t(x)];
                m->at(tx, ty) = std::max(m->at(tx, ty), v);
            }
    }
    if (face & (outline | shadow)) {
        // Edges only: the glyphs grown by a pixel, less the glyphs; the shadow adds the grown glyphs
        // moved one pixel right and down.
        std::vector<uint8_t> solid(m->a.size());
        for (size_t i = 0; i < solid.size(); i++) solid[i] = m->a[i] >= 128;
        auto on = [&](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < m->w && y < m->h && solid[size_t(y) * size_t(m->w) + size_t(x)];
        };
        auto grown = [&](int32_t x, int32_t y) {
            for (int32_t dy = -1; dy <= 1; dy++)
                for (int32_t dx = -1; dx <= 1; dx++)
                    if (on(x + dx, y + dy)) return true;
            return false;
        };
        for (int32_t y = 0; y < m->h; y++)
            for (int32_t x = 0; x < m->w; x++) {
                bool edge = grown(x, y) || ((face & shadow) && grown(x - 1, y - 1));
                m->at(x, y) = edge && !on(x, y) ? 255 : 0;
            }
    }
    if (face & underline) {
        // The underline runs along the row below the baseline, under the whole advance.
        const int32_t y = 1 - m->top;
        if (y >= 0 && y < m->h)
            for (int32_t x = std::max(0, -m->left); x < width - m->left && x < m->w; x++) m->at(x, y) = 255;
    }
}

Loaded portfont() {
    Port* p = current();
    return load(p->txFont, p->txSize, p->txFace);
}

}  // namespace

void TextFont(int16_t font) {
    current()->txFont = font;
}
void TextFace(uint8_t face) {
    current()->txFace = face;
}
void TextSize(int16_t size) {
    current()->txSize = size;
}
void TextMode(int16_t mode) {
    current()->txMode = mode;
}
void GetPortTextStyle(CGrafPtr id, int16_t* font, int16_t* size, uint8_t* face) {
    Port* p = port(id);
    if (!p) p = current();
    *font = p->txFont;
    *size = p->txSize;
    *face = p->txFace;
}
int16_t GetPortTextMode(CGrafPtr id) {
    Port* p = port(id);
    return p ? p->txMode : srcOr;
}

void DrawText(const void* text, int16_t first, int16_t count) {
    if (!text || count <= 0 || first < 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    if (Port* p = current(); p && p->procs.textProc) {
        p->procs.textProc(count, bytes, Point{1, 1}, Point{1, 1});
        return;
    }
    StdText(count, bytes, Point{1, 1}, Point{1, 1});
}

void StdText(int16_t count, const void* text, Point, Point) {
    if (!text || count <= 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(text);
    Port* p = current();
    Loaded f = portfont();
    std::vector<Glyph> glyphs;
    int32_t width = shape(f, p->txFace, bytes, count, &glyphs);
    Point pen;
    GetPen(&pen);
    pictext(bytes, count, pen);
    if (f.face && p->pnVis >= 0 && p->pm.baseAddr) {
        int16_t mode = p->txMode;
        if (mode == srcCopy) {
            const Extent e = extent(f);
            eraseclipped(Rect{clamp16(int32_t(pen.v) - e.ascent), pen.h, clamp16(int32_t(pen.v) + e.descent),
                              clamp16(int64_t(pen.h) + width)});
        }
        const pixman_box32_t clip = clipextents();
        Mask m;
        render(f, p->txFace, glyphs, width,
               Box{clip.x1 - pen.h, clip.y1 - pen.v, clip.x2 - pen.h, clip.y2 - pen.v}, &m);
        bool smooth = mode == srcOr || mode == srcCopy;
        coverageblit(m.a.data(), m.w, m.h, pen.h + m.left, pen.v + m.top, smooth, mode);
    }
    MoveTo(int16_t(pen.h + width), pen.v);
}

void DrawString(ConstStr255Param s) {
    DrawText(s + 1, 0, s[0]);
}
void DrawChar(uint8_t c) {
    DrawText(&c, 0, 1);
}

int16_t TextWidth(const void* text, int16_t first, int16_t count) {
    if (!text || count <= 0 || first < 0) return 0;
    Port* p = current();
    int32_t w = shape(portfont(), p->txFace, static_cast<const uint8_t*>(text) + first, count, nullptr);
    return int16_t(std::min<int32_t>(w, 32767));
}
int16_t StringWidth(ConstStr255Param s) {
    return TextWidth(s + 1, 0, s[0]);
}
int16_t CharWidth(uint8_t c) {
    return TextWidth(&c, 0, 1);
}
int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face) {
    return int16_t(shape(load(font, size, face), face, &c, 1, nullptr));
}
void GetFontInfo(FontInfo* info) {
    metrics(portfont(), info);
}
OSErr FetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) {
    const Loaded f = load(font, size, face);
    metrics(f, info);
    return f.face ? noErr : kFontNotFoundErr;
}
OSErr CharWidthsIn(int16_t font, int16_t size, uint8_t face, int16_t widths[256]) {
    const Loaded f = load(font, size, face);
    for (int b = 0; b < 256; b++) {
        const uint8_t c = uint8_t(b);
        widths[b] = int16_t(std::min<int32_t>(shape(f, face, &c, 1, nullptr), 32767));
    }
    return f.face ? noErr : kFontNotFoundErr;
}
int16_t UnicodeCharWidthIn(uint32_t code, int16_t font, int16_t size, uint8_t face) {
    return int16_t(std::min<int32_t>(shapecodes(load(font, size, face), face, &code, 1, nullptr), 32767));
}

void GetFNum(ConstStr255Param name, int16_t* familyID) {
    std::string n = pstr(name);
    *familyID = 0;
    for (const Family& f : kFamilies)
        if (sameword(n, f.name)) {
            *familyID = f.id;
            return;
        }
    Fonts& fs = fonts();
    for (auto& [fam, id] : fs.extra)
        if (sameword(n, fam.c_str())) {
            if (!fs.withdrawn.count(fam)) *familyID = id;
            return;
        }
    if (!fs.fc || n.empty()) return;
    // An installed family answers with a number of its own.
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(n.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    if (set && set->nfont > 0) {
        int16_t id = int16_t(kFirstInstalled + int16_t(fs.extra.size()));
        fs.extra[n] = id;
        *familyID = id;
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
}

void GetFontName(int16_t familyID, StringPtr name) {
    name[0] = 0;
    std::string n;
    int16_t id = familyID == kApplFont ? kApplFamily : familyID;
    for (const Family& f : kFamilies)
        if (f.id == id) n = f.name;
    if (n.empty())
        for (auto& [fam, fid] : fonts().extra)
            if (fid == id) n = fam;
    n = n.substr(0, 255);
    name[0] = uint8_t(n.size());
    std::memcpy(name + 1, n.data(), n.size());
}

int16_t GetSysFont() {
    return qdfonts::kSystemFamily;
}
int16_t GetAppFont() {
    return kApplFamily;
}

bool RealFont(int16_t familyID, int16_t size) {
    return load(familyID, size, 0).face != nullptr;
}

std::string InstalledFontFamily(int16_t familyID) {
    return familyof(familyID);
}

OSErr TextGlyphRun(const void* text, int16_t count, TextGlyphs* run) {
    *run = TextGlyphs{};
    Port* p = current();
    Loaded f = portfont();
    if (!f.face) return kFontNotFoundErr;
    std::vector<Glyph> glyphs;
    run->width = shape(f, p->txFace, static_cast<const uint8_t*>(text), count, &glyphs);
    run->file = f.file;
    run->index = f.index;
    run->size = p->txSize > 0 ? p->txSize : kDefaultSize;
    run->fakebold = f.fakebold;
    run->fakeitalic = f.fakeitalic;
    for (const Glyph& g : glyphs) run->glyphs.push_back(TextGlyphs::Glyph{g.gid, g.x});
    return noErr;
}

namespace {

// A memory file holding the bytes, readable by its path while its descriptor is open: -1 when it
// cannot be made.
int memoryfile(const std::vector<uint8_t>& bytes) {
    const int fd = memfd_create("tolvane-font", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    if (done == bytes.size()) return fd;
    close(fd);
    return -1;
}

// Forgets what was matched and loaded from the files, so that every family is matched again against
// the fonts there are now, and notes which numbered families have fonts no longer.
void forgetmatches(Fonts& fs, const std::vector<std::string>& gone) {
    fs.loaded.clear();
    fs.withdrawn.clear();
    for (auto& [family, id] : fs.extra) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pat, os);
        if (!set || set->nfont == 0) fs.withdrawn.insert(family);
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
    }
    for (auto it = fs.faces.begin(); it != fs.faces.end();) {
        const bool drop = std::any_of(gone.begin(), gone.end(), [&](const std::string& file) {
            return it->first.compare(0, file.size() + 1, file + "#") == 0;
        });
        if (!drop) {
            ++it;
            continue;
        }
        const FT_Face face = it->second;
        if (auto hb = fs.shapers.find(face); hb != fs.shapers.end()) {
            hb_font_destroy(hb->second);
            fs.shapers.erase(hb);
        }
        for (auto g = fs.glyphs.begin(); g != fs.glyphs.end();) {
            if (std::get<0>(g->first) == face) {
                fs.glyphbytes -= g->second.a.size();
                g = fs.glyphs.erase(g);
            } else {
                ++g;
            }
        }
        FT_Done_Face(face);
        it = fs.faces.erase(it);
    }
}

}  // namespace

OSErr AddProcessFonts(const std::string& container, const std::vector<std::vector<uint8_t>>& fonts) {
    Fonts& fs = ::fonts();
    if (!fs.fc) return kFontNotFoundErr;
    if (fs.processfonts.count(container)) return noErr;
    std::vector<Fonts::ProcessFont> files;
    for (const std::vector<uint8_t>& bytes : fonts) {
        Fonts::ProcessFont f;
        f.fd = memoryfile(bytes);
        if (f.fd < 0) continue;
        f.file = "/proc/self/fd/" + std::to_string(f.fd);
        // fontconfig takes only a file it can read as a font.
        if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.file.c_str())))
            files.push_back(f);
        else
            close(f.fd);
    }
    if (files.empty()) return kFontNotFoundErr;
    fs.processfonts[container] = files;
    forgetmatches(fs, {});
    return noErr;
}

bool RemoveProcessFonts(const std::string& container) {
    if (!platquickdraw.fonts.built()) return false;
    Fonts& fs = ::fonts();
    auto it = fs.processfonts.find(container);
    if (it == fs.processfonts.end()) return false;
    const std::vector<Fonts::ProcessFont> gone = it->second;
    fs.processfonts.erase(it);
    // fontconfig removes application fonts only all at once: the other containers' are added again.
    FcConfigAppFontClear(nullptr);
    for (auto& [other, files] : fs.processfonts)
        for (const Fonts::ProcessFont& f : files)
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.file.c_str()));
    std::vector<std::string> paths;
    for (const Fonts::ProcessFont& f : gone) paths.push_back(f.file);
    forgetmatches(fs, paths);
    for (const Fonts::ProcessFont& f : gone) fs.retired.push_back(f.fd);
    return true;
}

std::vector<std::string> ProcessFontFiles() {
    std::vector<std::string> out;
    if (!platquickdraw.fonts.built()) return out;
    for (auto& [container, files] : fonts().processfonts)
        for (const Fonts::ProcessFont& f : files) out.push_back(f.file);
    return out;
}
